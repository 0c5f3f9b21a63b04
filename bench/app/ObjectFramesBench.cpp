// The frames of the 500 tables of the workspace benchmark's database, each opened and
// every page of it shown (the source built), next to isql-fb printing each table, its
// indices and its trigger with its SHOW commands, in one run. (isql-fb's SHOW TRIGGERS
// takes a trigger's name, and a name it cannot find makes it exit with 1.)
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/workspace/Reredure.Frame.Database.Tables.h"
#include "bench/WidgetBench.h"
#include "bench/app/WorkspaceBenchDatabase.h"
#include "common/RoRuvazo.FileUtils.h"
#include "controls/MyControl.PageControl.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Opens the table's frame, shows each of its pages and the nested ones, and closes it.
void ShowTableFrame(QWidget& AWindow, TConnection& AConnection, const QString& AName)
{
  std::unique_ptr<TDatabaseTablesFrame> frame(TDatabaseBaseFrame::Create<TDatabaseTablesFrame>(&AWindow, &AConnection, AName));
  frame->SetVisible(true);
  for (int i = 0; i < frame->PageControl->PageCount(); ++i)
  {
    frame->PageControl->SetActivePageIndex(i);
    frame->PageControlChange();
  }
  TTabSheet* holder = frame->Page(frame->Kind().NestedCaption);
  TPageControl& constraints = *frame->Page(QStringLiteral("Checks"))->PageControl();
  for (int i = 0; i < constraints.PageCount(); ++i)
  {
    frame->PageControl->SetActivePage(holder);
    frame->PageControlChange();
    constraints.SetActivePageIndex(i);
    frame->PageControlNestedChange();
  }
  frame->CloseQueries();
}

void BM_TableFrames(benchmark::State& AState)
{
  const std::unique_ptr<TConnection> connection = ConnectWorkspaceBench();
  TSQLGeneratorDataModule generator;
  QWidget window;
  window.resize(1000, 700);
  window.show();
  for (auto _ : AState)
    for (int i = 0; i < WorkspaceBenchTables; ++i)
      ShowTableFrame(window, *connection, QStringLiteral("T_%1").arg(i));
}

void BM_IsqlFbShowTables(benchmark::State& AState)
{
  const QString input = BenchFile("showtables.sql");
  QFile file(input);
  if (!file.exists() && file.open(QIODevice::WriteOnly))
    for (int i = 0; i < WorkspaceBenchTables; ++i)
      file.write(QStringLiteral("SHOW TABLE T_%1; SHOW INDEX T_%1; SHOW TRIGGER TR_%1;\n").arg(i).toLatin1());
  file.close();
  TimeCommand(AState, QStringLiteral("isql-fb -q -user SYSDBA -ch UTF8 '%1' -i '%2' > /dev/null 2>&1")
                        .arg(WorkspaceBenchDatabasePath(), input)
                        .toLocal8Bit());
}

BENCHMARK(BM_TableFrames)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_IsqlFbShowTables)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
  return RunWorkspaceBenchmarks(argc, argv);
}
