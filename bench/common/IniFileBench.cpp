// The settings file at scale: 100,000 lines in 5,000 sections, opened and read by
// name, looked up, and written back whole; and a list of 100,000 items (the SQL history's
// form) written and read back, beside a plain read of the same file.
#include "common/RoRuvazo.IniFile.h"
#include "platform/StringList.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr int Sections = 5000;
constexpr int KeysPerSection = 18;  // with the header and a blank line: 20 lines each
constexpr int Reads = 10000;

QString SectionName(int AIndex)
{
  return QStringLiteral("Section%1").arg(AIndex);
}

QString KeyName(int AIndex)
{
  return QStringLiteral("Key%1").arg(AIndex);
}

// The file, written once per run.
const QString& BenchFile()
{
  static QTemporaryDir folder;
  static const QString name = [] {
    const QString file = folder.filePath(QStringLiteral("bench.ini"));
    QByteArray text("\xEF\xBB\xBF");
    for (int s = 0; s < Sections; ++s)
    {
      text += "[" + SectionName(s).toUtf8() + "]\r\n";
      for (int k = 0; k < KeysPerSection; ++k)
        text += KeyName(k).toUtf8() + "=value " + QByteArray::number(s * KeysPerSection + k) + "\r\n";
      text += "\r\n";
    }
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(text);
    return file;
  }();
  return name;
}

struct TLookup
{
  QString Section;
  QString Key;
};

const std::vector<TLookup>& Lookups()
{
  static const std::vector<TLookup> lookups = [] {
    std::mt19937 random(6);
    std::vector<TLookup> l;
    for (int i = 0; i < Reads; ++i)
      l.push_back({SectionName(int(random() % Sections)), KeyName(int(random() % KeysPerSection))});
    return l;
  }();
  return lookups;
}

void OpenAndRead(benchmark::State& AState)
{
  const QString& file = BenchFile();
  const std::vector<TLookup>& lookups = Lookups();
  for (auto _ : AState)
  {
    TIniFile ini(file);
    for (const TLookup& l : lookups)
      benchmark::DoNotOptimize(ini.ReadString(l.Section, l.Key, QString()));
    if (ini.Count() != Sections * (KeysPerSection + 2))
      AState.SkipWithError("wrong line count");
  }
  AState.counters["lines"] = Sections * (KeysPerSection + 2);
  AState.counters["reads"] = Reads;
}

// One ReadString on a loaded file whose sections were all reached once.
void Lookup(benchmark::State& AState)
{
  TIniFile ini(BenchFile());
  const std::vector<TLookup>& lookups = Lookups();
  for (int s = 0; s < Sections; ++s)
    ini.ReadString(SectionName(s), KeyName(KeysPerSection - 1), QString());
  std::size_t i = 0;
  for (auto _ : AState)
  {
    const TLookup& l = lookups[i++ % lookups.size()];
    benchmark::DoNotOptimize(ini.ReadString(l.Section, l.Key, QString()));
  }
}

// A whole file written back after one change.
void FullWrite(benchmark::State& AState)
{
  QTemporaryDir folder;
  const QString copy = folder.filePath(QStringLiteral("copy.ini"));
  QFile::copy(BenchFile(), copy);
  TIniFile ini(copy);
  int n = 0;
  for (auto _ : AState)
  {
    ini.WriteString(SectionName(2500), KeyName(3), QString::number(++n));
    ini.UpdateFile();
  }
}

constexpr int ListItems = 100000;

QStringList LongList()
{
  QStringList values;
  for (int i = 0; i < ListItems; ++i)
    values << QStringLiteral("select %1 from rdb$database where a = '[x]'").arg(i);
  return values;
}

// The list written into a file of its own, then read back from it.
void LongListWrittenAndRead(benchmark::State& AState)
{
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("history.ini"));
  const TStringList values(LongList());
  for (auto _ : AState)
  {
    {
      TIniFile ini(file);
      ini.WriteStrings(QStringLiteral("History"), QStringLiteral("SQL"), values);
    }
    TIniFile ini(file);
    TStringList read;
    ini.ReadStrings(QStringLiteral("History"), QStringLiteral("SQL"), read);
    if (read.Count() != ListItems)
      AState.SkipWithError("wrong item count");
  }
}

// Anchor: the same file read and cut into lines, and the same text written.
void LongListPlainReadAndWrite(benchmark::State& AState)
{
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("history.ini"));
  {
    TIniFile ini(file);
    ini.WriteStrings(QStringLiteral("History"), QStringLiteral("SQL"), TStringList(LongList()));
  }
  QFile in(file);
  in.open(QIODevice::ReadOnly);
  const QByteArray bytes = in.readAll();
  in.close();
  const QString copy = folder.filePath(QStringLiteral("copy.ini"));
  for (auto _ : AState)
  {
    QFile out(copy);
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
    out.close();
    QFile back(copy);
    back.open(QIODevice::ReadOnly);
    const QStringList lines = QString::fromUtf8(back.readAll()).split(QStringLiteral("\r\n"));
    if (lines.size() < ListItems)
      AState.SkipWithError("wrong line count");
  }
}

} // namespace

BENCHMARK(LongListWrittenAndRead)->Unit(benchmark::kMillisecond);
BENCHMARK(LongListPlainReadAndWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenAndRead)->Unit(benchmark::kMillisecond);
BENCHMARK(Lookup)->Unit(benchmark::kNanosecond);
BENCHMARK(FullWrite)->Unit(benchmark::kMillisecond);
