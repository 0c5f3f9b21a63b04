// Replays a fuzz target's seed inputs, then mutations of them, so that every test run
// exercises the target briefly without libFuzzer. CTest passes a fixed --seed=N, so its runs
// repeat; run by hand without it, the mutations start from a random seed, which is printed
// first so that a failure can be replayed. --mutations=N sets how many run; --seconds=N stops
// them earlier once that much time has passed, which keeps the slow targets' share of a test run
// small while the sequence of inputs stays the one the seed gives.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize);

namespace {

std::vector<QByteArray> Seeds()
{
  std::vector<QByteArray> seeds{QByteArray()};
  const QDir corpus(QStringLiteral(REREDURE_FUZZ_CORPUS));
  for (const QString& name : corpus.entryList(QDir::Files, QDir::Name))
  {
    QFile file(corpus.filePath(name));
    if (file.open(QIODevice::ReadOnly))
      seeds.push_back(file.readAll());
  }
  return seeds;
}

QByteArray Mutate(QByteArray AData, std::mt19937& ARandom)
{
  const int edits = 1 + int(ARandom() % 8);
  for (int i = 0; i < edits; ++i)
  {
    const int at = AData.isEmpty() ? 0 : int(ARandom() % AData.size());
    switch (ARandom() % 4)
    {
      case 0: if (!AData.isEmpty()) AData[at] = char(ARandom()); break;
      case 1: AData.insert(at, char(ARandom())); break;
      case 2: AData.remove(at, 1 + int(ARandom() % 4)); break;
      default: AData.insert(at, AData.mid(int(ARandom() % (AData.size() + 1)), 16)); break;
    }
  }
  return AData;
}

void Run(const QByteArray& AData)
{
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(AData.constData()), std::size_t(AData.size()));
}

// The value of "--<AName>=N" among the arguments, AMissing without one.
unsigned long Option(const QStringList& AArguments, const QString& AName, unsigned long AMissing)
{
  const QString prefix = QStringLiteral("--") + AName + u'=';
  for (const QString& argument : AArguments)
    if (argument.startsWith(prefix))
      return argument.mid(prefix.size()).toULong();
  return AMissing;
}

} // namespace

int main(int argc, char* argv[])
{
  // The widget application, so that targets may make widgets; drawn offscreen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  const auto seed = std::uint32_t(Option(arguments, QStringLiteral("seed"), std::random_device()()));
  const auto mutations = Option(arguments, QStringLiteral("mutations"), 5000);
  const auto seconds = Option(arguments, QStringLiteral("seconds"), 0);
  std::printf("mutation seed %u\n", seed);
  std::fflush(stdout);
  const std::vector<QByteArray> seeds = Seeds();
  for (const QByteArray& input : seeds)
    Run(input);
  std::mt19937 random(seed);
  QElapsedTimer clock;
  clock.start();
  unsigned long ran = 0;
  for (; ran < mutations && (seconds == 0 || clock.elapsed() < qint64(seconds) * 1000); ++ran)
    Run(Mutate(seeds[random() % seeds.size()], random));
  std::printf("%zu seeds and %lu mutations ran\n", seeds.size(), ran);
  return 0;
}
