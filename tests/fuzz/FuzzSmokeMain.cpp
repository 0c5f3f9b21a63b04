// Replays a fuzz target's seed inputs, then deterministic mutations of them, so that
// every test run exercises the target briefly without libFuzzer.
#include <QApplication>
#include <QDir>
#include <QFile>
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

} // namespace

int main(int argc, char* argv[])
{
  // The widget application, so that targets may make widgets; drawn offscreen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const std::vector<QByteArray> seeds = Seeds();
  for (const QByteArray& seed : seeds)
    Run(seed);
  std::mt19937 random(20261214);
  constexpr int Mutations = 5000;
  for (int i = 0; i < Mutations; ++i)
    Run(Mutate(seeds[random() % seeds.size()], random));
  std::printf("%zu seeds and %d mutations ran\n", seeds.size(), Mutations);
  return 0;
}
