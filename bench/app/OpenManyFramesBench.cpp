// The object workspace opening 150 tables of the workspace benchmark's database one
// after another, each painted before the next is opened: once keeping every frame open,
// and once, the anchor in the same run, closing each before the next. Opening a table
// should not cost more the more frames are open. "first50" and "last50" are the
// milliseconds of the first and the last 50 openings.
#include "app/workspace/Reredure.Frame.Database.h"
#include "bench/WidgetBench.h"
#include "bench/app/BenchWorkspace.h"
#include "bench/app/WorkspaceBenchDatabase.h"
#include "platform/Firebird.Query.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

constexpr int OpenedTables = 150;

void OpenTables(benchmark::State& AState, bool AKeepOpen)
{
  TBenchWorkspace bench;
  double first = 0, last = 0;
  for (auto _ : AState)
  {
    double total = 0;
    for (int i = 0; i < OpenedTables; ++i)
    {
      QElapsedTimer timer;
      timer.start();
      bench.Workspace->SelectDBObject(QStringLiteral("T_%1").arg(i), 0);
      QApplication::processEvents();
      const double seconds = double(timer.nsecsElapsed()) / 1e9;
      total += seconds;
      if (i < 50)
        first += seconds;
      else if (i >= OpenedTables - 50)
        last += seconds;
      if (!AKeepOpen)
        bench.Workspace->ActionCloseAllExecute();
    }
    AState.SetIterationTime(total);
    bench.Workspace->ActionCloseAllExecute();
    QApplication::processEvents();
  }
  AState.counters["first50"] = first * 1000 / double(AState.iterations());
  AState.counters["last50"] = last * 1000 / double(AState.iterations());
}

void BM_OpenKeepingFrames(benchmark::State& AState)
{
  OpenTables(AState, true);
}

void BM_OpenClosingFrames(benchmark::State& AState)
{
  OpenTables(AState, false);
}

BENCHMARK(BM_OpenKeepingFrames)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
BENCHMARK(BM_OpenClosingFrames)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
  return RunWorkspaceBenchmarks(argc, argv);
}
