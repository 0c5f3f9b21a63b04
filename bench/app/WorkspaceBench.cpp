// The object workspace filling its list of a database of 500 tables with their indices
// and triggers, views and procedures, until the list is painted, next to isql-fb
// printing the same objects with its SHOW commands, in one run.
#include "app/core/Reredure.DataModule.Main.h"
#include "app/workspace/Reredure.Frame.Database.h"
#include "bench/WidgetBench.h"
#include "bench/app/BenchWorkspace.h"
#include "bench/app/WorkspaceBenchDatabase.h"
#include "bench/platform/FirebirdBench.h"
#include "common/RoRuvazo.FileUtils.h"
#include "controls/MyControl.DBGrid.h"
#include "platform/Firebird.Query.h"
#include "platform/MemTable.h"

#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_GetConnectionItems(benchmark::State& AState)
{
  TBenchWorkspace bench;
  for (auto _ : AState)
  {
    bench.Workspace->GetConnectionItems();
    bench.Workspace->DBGrid->View().viewport()->repaint();
  }
  AState.counters["rows"] = double(bench.Workspace->MemTable->RecordCount());
}

void BM_IsqlFbShow(benchmark::State& AState)
{
  const QString input = BenchFile("show.sql");
  QFile file(input);
  if (!file.exists() && file.open(QIODevice::WriteOnly))
    file.write("SHOW TABLES; SHOW VIEWS; SHOW PROCEDURES; SHOW FUNCTIONS; SHOW PACKAGES; SHOW TRIGGERS; "
               "SHOW GENERATORS; SHOW EXCEPTIONS; SHOW ROLES; SHOW DOMAINS; SHOW INDEX; SHOW COLLATIONS; "
               "SHOW COMMENTS;\n");
  file.close();
  // isql-fb ends with 1 when a kind has no objects.
  TimeCommand(AState, QStringLiteral("isql-fb -q -user SYSDBA -ch UTF8 '%1' -i '%2' > /dev/null 2>&1 || test $? -eq 1")
                        .arg(WorkspaceBenchDatabasePath(), input)
                        .toLocal8Bit());
}

BENCHMARK(BM_GetConnectionItems)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_IsqlFbShow)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
  return RunWorkspaceBenchmarks(argc, argv);
}
