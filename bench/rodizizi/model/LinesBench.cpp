// The line store at scale: a 100 MB text of 1,000,000 lines, loaded and saved in UTF-8
// and in UTF-16, and the longest-line query after one edit. The "PeakMB" counter is
// the growth of the process's peak memory over the size before the first load.
#include "rodizizi/model/Rodizizi.Encoding.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "bench/ProcessMemory.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <map>

namespace {

constexpr int LineCount = 1000000;
constexpr int LineBytes = 100;  // with its CR LF

QString LineText(int AIndex)
{
  QString text = QStringLiteral("%1 SELECT field_é, € FROM table WHERE id = ").arg(AIndex, 7, 10, QLatin1Char('0'));
  return text.leftJustified(LineBytes - 2 - 3, QLatin1Char('x'));  // é and € take three more UTF-8 bytes
}

// Written line by line, so that making the file costs no memory of its own.
const QString& BenchFile(TEncoding* AEncoding, const QString& AName)
{
  static QTemporaryDir folder;
  static std::map<QString, QString> files;
  auto found = files.find(AName);
  if (found != files.end())
    return found->second;
  const QString name = folder.filePath(AName);
  QFile out(name);
  out.open(QIODevice::WriteOnly);
  out.write(AEncoding->GetPreamble());
  for (int i = 0; i < LineCount; ++i)
    out.write(AEncoding->GetBytes(LineText(i) + QStringLiteral("\r\n")));
  return files.emplace(AName, name).first->second;
}

void Load(TRodiziziLines& ALines, const QString& AFile)
{
  QFile in(AFile);
  in.open(QIODevice::ReadOnly);
  ALines.LoadFromStream(in);
}

void BM_Load(benchmark::State& AState, TEncoding* AEncoding, const char* AName)
{
  const QString& file = BenchFile(AEncoding, QString::fromLatin1(AName));
  double peak = 0;
  for (auto _ : AState)
  {
    const double before = ProcessMemoryMB("VmRSS:");
    ResetPeakMemory();
    {
      TRodiziziLines lines;
      Load(lines, file);
      benchmark::DoNotOptimize(lines.Count());
      peak = std::max(peak, ProcessMemoryMB("VmHWM:") - before);
    }
  }
  const double fileMB = double(QFile(file).size()) / 1048576.0;
  AState.counters["FileMB"] = fileMB;
  AState.counters["PeakMB"] = peak;
  AState.counters["PeakPerFile"] = peak / fileMB;
}

void BM_Save(benchmark::State& AState, TEncoding* AEncoding, const char* AName)
{
  const QString& file = BenchFile(AEncoding, QString::fromLatin1(AName));
  const QString target = file + QStringLiteral(".saved");
  const double before = ProcessMemoryMB("VmRSS:");
  ResetPeakMemory();
  TRodiziziLines lines;
  Load(lines, file);
  for (auto _ : AState)
  {
    QFile out(target);
    out.open(QIODevice::WriteOnly);
    lines.SaveToStream(out);
  }
  AState.counters["PeakPerFile"] = (ProcessMemoryMB("VmHWM:") - before) / (double(QFile(file).size()) / 1048576.0);
  QFile saved(target);
  saved.open(QIODevice::ReadOnly);
  QFile original(file);
  original.open(QIODevice::ReadOnly);
  AState.counters["Same"] = saved.readAll() == original.readAll() ? 1 : 0;
}

void BM_LongestLineAfterOneEdit(benchmark::State& AState)
{
  TRodiziziLines lines;
  Load(lines, BenchFile(UTF8WithoutBOMEncoding(), QStringLiteral("utf8.txt")));
  lines.GetLengthOfLongestLine();
  int line = 0;
  for (auto _ : AState)
  {
    line = (line + 7919) % LineCount;
    lines.Put(line, lines.Get(line) + QLatin1Char('y'));
    benchmark::DoNotOptimize(lines.GetLengthOfLongestLine());
  }
}

}  // namespace

BENCHMARK_CAPTURE(BM_Load, UTF8, UTF8WithoutBOMEncoding(), "utf8.txt")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Load, UTF16, TEncoding::Unicode(), "utf16.txt")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Save, UTF8, UTF8WithoutBOMEncoding(), "utf8.txt")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Save, UTF16, TEncoding::Unicode(), "utf16.txt")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LongestLineAfterOneEdit)->Unit(benchmark::kMicrosecond);
