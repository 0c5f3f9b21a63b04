// The progress window's gauge in a long loop: 10,000,000 steps over a range of
// 10,000,000, next to bare loops that add the same amounts and compute the same
// percentage. The window handles its messages at most once a second, and only when the
// shown percentage moved; the pumps are counted.
#include "bench/WidgetBench.h"
#include "controls/RoRuvazo.Dialog.Progress.h"
#include "platform/Gauge.h"
#include "tests/support/PumpCounter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <benchmark/benchmark.h>

namespace {

constexpr int Steps = 10'000'000;

void GaugeAddProgress(benchmark::State& AState)
{
  int pumps = 0;
  double seconds = 0;
  for (auto _ : AState)
  {
    AState.PauseTiming();
    TProgressDialog dialog(nullptr, 0, Steps, QStringLiteral("Writing INSERT statements"), false, false);
    dialog.ProgressBar->hide();
    dialog.Gauge->show();
    dialog.show();
    QCoreApplication::processEvents();
    TPumpCounter counter;
    QElapsedTimer clock;
    AState.ResumeTiming();
    clock.start();
    for (int i = 0; i < Steps; ++i)
      dialog.GaugeAddProgress(1);
    seconds += double(clock.nsecsElapsed()) / 1e9;
    pumps += counter.Count;
    benchmark::DoNotOptimize(dialog.Gauge->PercentDone());
  }
  AState.counters["pumps"] = benchmark::Counter(pumps, benchmark::Counter::kAvgIterations);
  AState.counters["pumps_per_second"] = seconds > 0 ? pumps / seconds : 0;
  AState.SetItemsProcessed(AState.iterations() * Steps);
}

// The work the dialog's call stands on, with nothing around it: the running progress
// and its percentage of the range, noting each change of the percentage. ARange is the
// range as the loop knows it: a constant the compiler folds into the division, or a
// value known only at run time, as a gauge's range is.
[[gnu::always_inline]] inline void BareLoop(benchmark::State& AState, qint64 ARange)
{
  for (auto _ : AState)
  {
    qint64 progress = 0;
    qint64 shown = -1;
    qint64 changes = 0;
    for (int i = 0; i < Steps; ++i)
    {
      benchmark::DoNotOptimize(progress += 1);
      const qint64 percent = progress * 100 / ARange;
      if (percent != shown)
      {
        shown = percent;
        ++changes;
      }
    }
    benchmark::DoNotOptimize(changes);
  }
  AState.SetItemsProcessed(AState.iterations() * Steps);
}

void BareLoopConstantRange(benchmark::State& AState)
{
  BareLoop(AState, Steps);
}

void BareLoopRunTimeRange(benchmark::State& AState)
{
  qint64 range = Steps;
  benchmark::DoNotOptimize(range);
  BareLoop(AState, range);
}

BENCHMARK(GaugeAddProgress)->Unit(benchmark::kMillisecond);
BENCHMARK(BareLoopConstantRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BareLoopRunTimeRange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  return RunWidgetBenchmarks(argc, argv);
}
