// The hex editor's core on a 256 MB file, each operation beside the plain operation it
// stands for: loading beside reading the file, a byte inserted or deleted at the start
// beside one memmove of the data, a nibble inserted at the start beside a shifting loop,
// a pattern near the end beside memmem, and 100 MB deleted, undone and redone beside a
// memmove of the data. Memory is reported as the growth of the peak resident set over
// what the process held before the operation.
#include "hexeditor/HexEditor.Editor.Core.h"
#include "hexeditor/HexEditor.Editor.UndoStorage.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{

constexpr qint64 FileSize = 256 * 1024 * 1024;
constexpr qint64 Deleted = 100 * 1024 * 1024;
constexpr qint64 PatternAt = FileSize - 1000;
constexpr char Pattern[] = "\x01nEEdle\x02";
constexpr double MiB = 1024.0 * 1024.0;

void EnsureApplication()
{
  static int argc = 1;
  static char name[] = "HexCoreBench";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance())
    new QCoreApplication(argc, argv);
}

// Pseudo-random bytes with the pattern once, near the end; written once per run.
const QString& BenchFile()
{
  static QTemporaryDir folder;
  static const QString name = [] {
    const QString file = folder.filePath(QStringLiteral("bench.bin"));
    QByteArray data(FileSize, Qt::Uninitialized);
    quint64 state = 0x9E3779B97F4A7C15ull;
    for (qint64 i = 0; i < FileSize; i += 8)
    {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      std::memcpy(data.data() + i, &state, 8);
    }
    std::memcpy(data.data() + PatternAt, Pattern, 8);
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(data);
    return file;
  }();
  return name;
}

// The resident set and its peak, in bytes, from the kernel's status of this process.
qint64 StatusBytes(const char* AKey)
{
  QFile status(QStringLiteral("/proc/self/status"));
  status.open(QIODevice::ReadOnly);
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(AKey))
      return line.mid(int(std::strlen(AKey))).trimmed().split(' ').value(0).toLongLong() * 1024;
  return 0;
}

// Starts a new peak at the present resident set and returns it.
qint64 StartPeak()
{
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly))
    clear.write("5");
  return StatusBytes("VmRSS:");
}

double PeakGrowthMiB(qint64 AStart)
{
  return double(StatusBytes("VmHWM:") - AStart) / MiB;
}

// A loaded editor whose data has been written once by the program, like the anchors'
// blocks: the first write to memory that the system filled costs a fault per page,
// which belongs to neither side of a comparison.
std::unique_ptr<THexEditorCore> LoadedEditor()
{
  EnsureApplication();
  auto editor = std::make_unique<THexEditorCore>();
  editor->LoadFromFile(BenchFile());
  const char byte = 0;
  editor->InsertBuffer(&byte, 1, 0, QString(), false);
  editor->DeleteSelection();
  editor->ResetUndo();
  return editor;
}

struct TBlock
{
  explicit TBlock(qint64 ASize) : Data(static_cast<char*>(std::malloc(std::size_t(ASize))))
  {
    std::memset(Data, 0x5A, std::size_t(ASize));
  }
  ~TBlock() { std::free(Data); }
  TBlock(const TBlock&) = delete;
  TBlock& operator=(const TBlock&) = delete;
  char* Data;
};

// ---- Loading ----------------------------------------------------------------------

void BM_LoadFromFile(benchmark::State& AState)
{
  EnsureApplication();
  BenchFile();
  THexEditorCore editor;
  double peak = 0;
  for (auto _ : AState)
  {
    AState.PauseTiming();
    editor.CreateEmptyFile(QString());
    const qint64 start = StartPeak();
    AState.ResumeTiming();
    editor.LoadFromFile(BenchFile());
    AState.PauseTiming();
    peak = qMax(peak, PeakGrowthMiB(start));
    AState.ResumeTiming();
  }
  AState.counters["PeakMB"] = peak;
  AState.counters["PeakOverFileMB"] = peak - double(FileSize) / MiB;
  AState.SetBytesProcessed(AState.iterations() * FileSize);
}

void BM_QFileRead(benchmark::State& AState)
{
  BenchFile();
  double peak = 0;
  for (auto _ : AState)
  {
    const qint64 start = StartPeak();
    QFile file(BenchFile());
    file.open(QIODevice::ReadOnly);
    QByteArray data = file.readAll();
    benchmark::DoNotOptimize(data.data());
    AState.PauseTiming();
    peak = qMax(peak, PeakGrowthMiB(start));
    data.clear();
    AState.ResumeTiming();
  }
  AState.counters["PeakMB"] = peak;
  AState.SetBytesProcessed(AState.iterations() * FileSize);
}

// ---- A byte at the start ----------------------------------------------------------

void BM_InsertByteAt0(benchmark::State& AState)
{
  auto editor = LoadedEditor();
  const char byte = 'x';
  for (auto _ : AState)
    editor->InsertBuffer(&byte, 1, 0, QString(), false);
}

void BM_DeleteByteAt0(benchmark::State& AState)
{
  auto editor = LoadedEditor();
  for (auto _ : AState)
  {
    editor->SelectRange(0, 0);
    editor->DeleteSelection();
  }
}

void BM_Memmove256MB(benchmark::State& AState)
{
  TBlock block(FileSize + 1);
  for (auto _ : AState)
  {
    std::memmove(block.Data + 1, block.Data, std::size_t(FileSize));
    benchmark::ClobberMemory();
  }
  AState.SetBytesProcessed(AState.iterations() * FileSize);
}

// ---- A nibble at the start --------------------------------------------------------

void BM_InsertNibbleAt0(benchmark::State& AState)
{
  auto editor = LoadedEditor();
  for (auto _ : AState)
    editor->InsertNibble(0, true);
}

void BM_ShiftingLoop256MB(benchmark::State& AState)
{
  TBlock block(FileSize + 1);
  auto* data = reinterpret_cast<quint8*>(block.Data);
  for (auto _ : AState)
  {
    data[FileSize] = quint8(data[FileSize - 1] << 4);
    for (qint64 i = FileSize - 1; i > 0; --i)
      data[i] = quint8((data[i - 1] << 4) | (data[i] >> 4));
    data[0] >>= 4;
    benchmark::ClobberMemory();
  }
}

// ---- Searching --------------------------------------------------------------------

void BM_FindNearTheEnd(benchmark::State& AState)
{
  auto editor = LoadedEditor();
  const QString pattern = QString::fromLatin1(Pattern, 8);
  int found = -1;
  for (auto _ : AState)
    found = editor->Find(pattern.constData(), 8, 0, editor->DataSize() - 1, false);
  if (found != PatternAt)
    AState.SkipWithError("the pattern was not found where it is");
}

void BM_Memmem(benchmark::State& AState)
{
  auto editor = LoadedEditor();
  const char* data = editor->DataStorage().Memory();
  const void* found = nullptr;
  for (auto _ : AState)
  {
    found = memmem(data, std::size_t(FileSize), Pattern, 8);
    benchmark::DoNotOptimize(found);
  }
  if (static_cast<const char*>(found) - data != PatternAt)
    AState.SkipWithError("the pattern was not found where it is");
}

// ---- 100 MB deleted, undone and redone --------------------------------------------

enum TDeletePhase
{
  dpDelete,
  dpUndo,
  dpRedo
};

void BM_Delete100MB(benchmark::State& AState)
{
  const auto phase = TDeletePhase(AState.range(0));
  auto editor = LoadedEditor();
  double peak = 0;
  double undoStore = 0;
  double undoCapacity = 0;
  for (auto _ : AState)
  {
    AState.PauseTiming();
    editor->SelectRange(0, int(Deleted - 1));
    qint64 start = StartPeak();
    if (phase == dpDelete)
      AState.ResumeTiming();
    editor->DeleteSelection();
    if (phase == dpDelete)
      AState.PauseTiming();
    undoStore = double(editor->UndoStorage().Size()) / MiB;
    undoCapacity = double(editor->UndoStorage().Capacity()) / MiB;
    if (phase == dpUndo)
    {
      start = StartPeak();
      AState.ResumeTiming();
    }
    editor->Undo();
    if (phase == dpUndo)
      AState.PauseTiming();
    if (phase == dpRedo)
    {
      start = StartPeak();
      AState.ResumeTiming();
      editor->Redo();
      AState.PauseTiming();
      editor->Undo();
    }
    peak = qMax(peak, PeakGrowthMiB(start));
    if (editor->DataSize() != FileSize)
      AState.SkipWithError("the data did not come back");
    AState.ResumeTiming();
  }
  AState.counters["UndoStoreMB"] = undoStore;
  AState.counters["UndoCapacityMB"] = undoCapacity;
  AState.counters["PeakGrowthMB"] = peak;
}

}

BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_QFileRead)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_InsertByteAt0)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_DeleteByteAt0)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Memmove256MB)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_InsertNibbleAt0)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_ShiftingLoop256MB)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_FindNearTheEnd)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Memmem)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Delete100MB)->Arg(dpDelete)->Arg(dpUndo)->Arg(dpRedo)->Unit(benchmark::kMillisecond)->Iterations(6);
