// The data page of a large table, next to isql-fb, in one run: the page until its first
// 500 rows are painted (isql-fb: SELECT FIRST 500 and SELECT COUNT(1)); 1,000,000 rows
// fetched (isql-fb printing them to /dev/null); 10,000 edited rows committed, the
// page's first block of that size (isql-fb running the same updates). The table's size comes from DATAPAGE_BENCH_ROWS
// (10,000,000 when unset).
#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/workspace/Reredure.Frame.Database.Data.h"
#include "app/workspace/Reredure.Frame.Database.Tables.h"
#include "bench/ProcessMemory.h"
#include "bench/app/BenchProgram.h"
#include "bench/platform/FirebirdBench.h"
#include "common/Reredure.Options.Container.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.PageControl.h"
#include "platform/DataSet.Fields.h"

#include <QFile>
#include <QLabel>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

constexpr int FetchedRows = 1000000;
constexpr int EditedRows = 10000;

int TableRows()
{
  const int rows = qEnvironmentVariableIntValue("DATAPAGE_BENCH_ROWS");
  return rows > 0 ? rows : 10000000;
}

// The rows go in by one statement in the engine, and the key's index is built once they
// are all in: kept up row by row, it made the fill about a third slower.
const QString& DatabasePath()
{
  static const QString path = [] {
    const QString file = BenchFile("datapage.fdb");
    const auto start = std::chrono::steady_clock::now();
    auto connection = CreateBenchTable(file, QStringLiteral("id bigint not null, code varchar(20), amount numeric(15, 2), note varchar(40)"),
                                       QStringLiteral(":i, 'C' || :i, :i / 100.0, 'row number ' || :i"), TableRows());
    ExecuteBenchSQL(*connection, QStringLiteral("alter table t add constraint pk_t primary key (id)"));
    CommitBench(*connection);
    connection->Disconnect();
    fprintf(stderr, "table of %d rows made in %.1f s\n", TableRows(), SecondsSince(start));
    return file;
  }();
  return path;
}

std::unique_ptr<TConnection> Connect()
{
  return ConnectAppBench(DatabasePath());
}

// The frame of the table with its Data page shown and painted.
std::unique_ptr<TDatabaseTablesFrame> ShowDataPage(QWidget& AWindow, TConnection& AConnection)
{
  std::unique_ptr<TDatabaseTablesFrame> frame(TDatabaseBaseFrame::Create<TDatabaseTablesFrame>(&AWindow, &AConnection, QStringLiteral("T")));
  frame->resize(AWindow.size());
  frame->SetVisible(true);
  frame->PageControl->SetActivePage(frame->Page(QStringLiteral("Data")));
  frame->PageControlChange();
  frame->DataPage().DBGridData->View().viewport()->repaint();
  return frame;
}

QString Script(const char* AName, const QString& AText)
{
  const QString file = BenchFile(AName);
  QFile out(file);
  if (out.open(QIODevice::WriteOnly))
    out.write(AText.toUtf8());
  return file;
}

QByteArray Isql(const QString& AScript)
{
  return QStringLiteral("isql-fb -q -user SYSDBA -ch UTF8 '%1' -i '%2' > /dev/null 2>&1").arg(DatabasePath(), AScript).toLocal8Bit();
}

void BM_DataPageFirstRows(benchmark::State& AState)
{
  const std::unique_ptr<TConnection> connection = Connect();
  QWidget window;
  window.resize(1200, 700);
  window.show();
  for (auto _ : AState)
  {
    std::unique_ptr<TDatabaseTablesFrame> frame = ShowDataPage(window, *connection);
    AState.PauseTiming();
    if (frame->DataPage().LabelRecordCount->text() != QStringLiteral("Fetch count: 500 of %1").arg(TableRows()))
      AState.SkipWithError("the page did not show the first block against the total");
    frame->CloseQueries();
    frame.reset();
    AState.ResumeTiming();
  }
}

void BM_IsqlFbFirstRows(benchmark::State& AState)
{
  TimeCommand(AState, Isql(Script("first.sql", QStringLiteral("SELECT FIRST 500 * FROM T;\nSELECT COUNT(1) FROM T;\n"))));
}

void BM_DataPageFetch(benchmark::State& AState)
{
  const std::unique_ptr<TConnection> connection = Connect();
  QWidget window;
  window.resize(1200, 700);
  window.show();
  double peak = 0;
  for (auto _ : AState)
  {
    AState.PauseTiming();
    std::unique_ptr<TDatabaseTablesFrame> frame = ShowDataPage(window, *connection);
    TIBCQuery& data = frame->DataPage().QueryData();
    ResetPeakMemory();
    const double before = ProcessMemoryMB("VmRSS:");
    AState.ResumeTiming();
    while (data.RecordCount() < FetchedRows && data.FetchMore())
    {
    }
    AState.PauseTiming();
    peak = std::max(peak, ProcessMemoryMB("VmHWM:") - before);
    if (data.RecordCount() < FetchedRows)
      AState.SkipWithError("fewer rows than asked for");
    frame->CloseQueries();
    frame.reset();
    AState.ResumeTiming();
  }
  AState.counters["rows_MB"] = peak;
}

void BM_IsqlFbFetch(benchmark::State& AState)
{
  TimeCommand(AState, Isql(Script("fetch.sql", QStringLiteral("SELECT FIRST %1 * FROM T;\n").arg(FetchedRows))));
}

void BM_DataPageCommit(benchmark::State& AState)
{
  const std::unique_ptr<TConnection> connection = Connect();
  QWidget window;
  window.resize(1200, 700);
  window.show();
  OptionsContainer()->SetDBObjectsFetchAllEnabled(false);
  OptionsContainer()->SetDBObjectsFetchRowsCount(EditedRows);
  int round = 0;
  for (auto _ : AState)
  {
    AState.PauseTiming();
    std::unique_ptr<TDatabaseTablesFrame> frame = ShowDataPage(window, *connection);
    TDataPage& page = frame->DataPage();
    TIBCQuery& data = page.QueryData();
    ++round;
    if (data.RecordCount() < EditedRows)
    {
      static std::string message;
      message = QStringLiteral("the page fetched %1 rows, fewer than are to be edited").arg(data.RecordCount()).toStdString();
      AState.SkipWithError(message.c_str());
      break;
    }
    // The first block only: a step past its last row would fetch the next one.
    data.First();
    for (int row = 0; row < EditedRows; ++row)
    {
      if (row > 0)
        data.Next();
      data.Edit();
      data.FieldByName(QStringLiteral("NOTE")).SetAsString(QStringLiteral("edited %1").arg(round));
      data.Post();
    }
    AState.ResumeTiming();
    page.CommitData();
    AState.PauseTiming();
    if (data.UpdatesPending() || data.RecordCount() < EditedRows)
    {
      AState.SkipWithError("the commit left changes pending or the page lost its rows");
      break;
    }
    frame->CloseQueries();
    frame.reset();
    AState.ResumeTiming();
  }
}

void BM_IsqlFbCommit(benchmark::State& AState)
{
  QString text;
  for (int i = 0; i < EditedRows; ++i)
    text += QStringLiteral("UPDATE T SET NOTE = 'isql %1' WHERE ID = %1;\n").arg(i);
  text += QStringLiteral("COMMIT;\n");
  TimeCommand(AState, Isql(Script("commit.sql", text)));
}

BENCHMARK(BM_DataPageFirstRows)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_IsqlFbFirstRows)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_DataPageFetch)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_IsqlFbFetch)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_DataPageCommit)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_IsqlFbCommit)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
  TBenchProgram program(argc, argv);
  TSQLGeneratorDataModule generator;
  // The measures are of the page fetching in blocks of 500 rows, which the settings
  // file of a new user does not hold (it fetches all).
  OptionsContainer()->SetDBObjectsFetchAllEnabled(false);
  OptionsContainer()->SetDBObjectsFetchRowsCount(500);
  return RunFirebirdBenchmarks(argc, argv, [] { DatabasePath(); });
}
