// The hex editor widget, shown on the offscreen platform, beside its anchors in one
// run, each pair measured in the same iteration: a 256 MB file opened until the first
// paint beside a plain read of the file, and frames (a key, then a paint) of 1,000
// page-downs, a jump to the end and one back, at 256 MB beside the same at 1 MB, as
// painting must not depend on the data's size. Memory is the growth of the peak
// resident set over what the process held before.
#include "hexeditor/HexEditor.Editor.h"
#include "bench/hexeditor/HexBenchUtils.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace
{

using HexBench::MiB;
using HexBench::PeakGrowthMiB;
using HexBench::StartPeak;

constexpr qint64 LargeSize = 256 * 1024 * 1024;
constexpr qint64 SmallSize = 1024 * 1024;
constexpr int PageDowns = 1000;

void EnsureApplication()
{
  static int argc = 1;
  static char name[] = "HexWidgetBench";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance())
    return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  new QApplication(argc, argv);
}

// Pseudo-random bytes, written once per run and size.
QString BenchFile(qint64 ASize)
{
  static QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("bench-%1.bin").arg(ASize));
  if (!QFile::exists(file))
    HexBench::WriteFile(file, HexBench::RandomBytes(ASize));
  return file;
}

std::unique_ptr<TCustomHexEditor> ShownEditor()
{
  EnsureApplication();
  auto editor = std::make_unique<TCustomHexEditor>();
  editor->resize(900, 700);
  editor->show();
  editor->setFocus();
  QCoreApplication::processEvents();
  return editor;
}

// Two editors side by side in one window, so that neither is painted as the window
// behind the other. The application comes first.
struct TEditorPair
{
  TEditorPair()
  {
    auto* layout = new QHBoxLayout(&Window);
    layout->addWidget(Small = new TCustomHexEditor);
    layout->addWidget(Large = new TCustomHexEditor);
    Window.resize(1800, 700);
    Window.show();
    QCoreApplication::processEvents();
  }

  QWidget Window;
  TCustomHexEditor* Small;
  TCustomHexEditor* Large;
};

void Press(TCustomHexEditor& AEditor, int AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
{
  QKeyEvent press(QEvent::KeyPress, AKey, AModifiers);
  QApplication::sendEvent(&AEditor, &press);
}

// Milliseconds of a steady clock, for the side measured beside the timed one.
class TStopwatch
{
public:
  TStopwatch() : FStart(std::chrono::steady_clock::now()) {}
  double Milliseconds() const
  {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - FStart).count();
  }

private:
  std::chrono::steady_clock::time_point FStart;
};

// ---- Opening a file until the first paint -----------------------------------------

// Each iteration reads the file plainly (the anchor, beside the timing) and then opens
// it in a shown editor until the first paint (timed), so that both meet the same load
// of the machine.
void BM_OpenUntilFirstPaint(benchmark::State& AState)
{
  const QString file = BenchFile(LargeSize);
  double peak = 0;
  double readMs = 0;
  double openMs = 0;
  for (auto _ : AState)
  {
    AState.PauseTiming();
    {
      const TStopwatch read;
      QFile in(file);
      in.open(QIODevice::ReadOnly);
      QByteArray data = in.readAll();
      benchmark::DoNotOptimize(data.data());
      readMs += read.Milliseconds();
    }
    auto editor = ShownEditor();
    const qint64 start = StartPeak();
    AState.ResumeTiming();
    const TStopwatch open;
    editor->LoadFromFile(file);
    editor->viewport()->repaint();
    openMs += open.Milliseconds();
    AState.PauseTiming();
    peak = qMax(peak, PeakGrowthMiB(start));
    editor.reset();
    AState.ResumeTiming();
  }
  const double n = double(AState.iterations());
  AState.counters["OpenMs"] = openMs / n;
  AState.counters["ReadMs"] = readMs / n;
  AState.counters["OpenPerRead"] = openMs / readMs;
  AState.counters["PeakOverFileMB"] = peak - double(LargeSize) / MiB;
}

// ---- Frames -----------------------------------------------------------------------

// A frame is a key, then a paint of the viewport: 1,000 page-downs, Ctrl+End and
// Ctrl+Home, again and again. Each iteration makes the same frame in an editor of
// 1 MB and in one of 256 MB (the one timed), the two in turns first, as the first
// finds the processor's caches filled by the other.
void BM_Frame(benchmark::State& AState)
{
  EnsureApplication();
  TEditorPair editors;
  TCustomHexEditor* small = editors.Small;
  TCustomHexEditor* large = editors.Large;
  small->LoadFromFile(BenchFile(SmallSize));
  large->LoadFromFile(BenchFile(LargeSize));
  const auto frame = [](TCustomHexEditor& AEditor, int AStep) {
    if (AStep < PageDowns)
      Press(AEditor, Qt::Key_PageDown);
    else
      Press(AEditor, AStep == PageDowns ? Qt::Key_End : Qt::Key_Home, Qt::ControlModifier);
    AEditor.viewport()->repaint();
  };
  frame(*small, PageDowns + 1);
  frame(*large, PageDowns + 1);
  double smallUs = 0;
  double largeUs = 0;
  int step = 0;
  for (auto _ : AState)
  {
    const auto timeSmall = [&] {
      AState.PauseTiming();
      const TStopwatch watch;
      frame(*small, step);
      smallUs += watch.Milliseconds() * 1000;
      AState.ResumeTiming();
    };
    if (step % 2 == 0)
      timeSmall();
    const TStopwatch watch;
    frame(*large, step);
    largeUs += watch.Milliseconds() * 1000;
    if (step % 2 == 1)
      timeSmall();
    step = (step + 1) % (PageDowns + 2);
  }
  if (small->TopRow() != large->TopRow())
    AState.SkipWithError("the two editors did not scroll alike");
  const double n = double(AState.iterations());
  AState.counters["Frame1MBUs"] = smallUs / n;
  AState.counters["Frame256MBUs"] = largeUs / n;
  AState.counters["LargePerSmall"] = largeUs / smallUs;
  AState.counters["VisibleRows"] = large->VisibleRowCount();
}

}

BENCHMARK(BM_OpenUntilFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond)->Iterations(3 * (PageDowns + 2));
