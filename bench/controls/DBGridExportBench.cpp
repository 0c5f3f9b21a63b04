// SaveAs of a grid with no row chosen, over a query of 10 columns of an embedded
// database that the grid has fetched 100 rows of: every row of the statement written to
// CSV, JSON, grid data and .xlsx, and as INSERT statements of the table (read anew,
// through the grid's filter). Beside it isql-fb runs the same SELECT with its output going
// to a file. Rows per second of wall time, the processor seconds each side spent (the
// grid's process runs the embedded engine as isql-fb does; on a busy machine these are
// the steadier figures), and the process's peak resident memory after each run:
// the 100,000-row runs go first, so an export that holds its rows would raise the peak
// in the 1,000,000-row runs.
#include "bench/WidgetBench.h"
#include "bench/platform/FirebirdBench.h"
#include "controls/MyControl.DBGrid.h"
#include "platform/DataSource.h"
#include "platform/FileDialogs.h"
#include "platform/Firebird.Query.h"
#include "platform/MessageDialog.h"

#include <QApplication>
#include <QFile>
#include <sys/resource.h>

namespace {

constexpr int MaxRows = 1000000;

QString& DatabasePath()
{
  static QString path;
  return path;
}

QString Select(qint64 ARows)
{
  return QStringLiteral("select * from t where id < %1").arg(ARows);
}

double ProcessorSeconds(int AWho)
{
  rusage usage{};
  getrusage(AWho, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double PeakMegabytes()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

void BM_GridSaveAs(benchmark::State& AState, int AFilterIndex, const char* AExtension)
{
  const qint64 rows = AState.range(0);
  auto connection = ConnectBench(DatabasePath());
  TIBCQuery query(connection.get());
  query.SetSQL(Select(rows));
  query.SetFetchRows(100);
  const bool sql = QLatin1String(AExtension) == QLatin1String(".sql");
  if (sql)
  {
    query.SetFilter(QStringLiteral("ID < %1").arg(rows));
    query.SetFiltered(true);
  }
  query.Open();
  TDataSource source(&query);
  TMyDBGrid grid;
  grid.SetDataSource(&source);
  if (sql)
    grid.SetTableName(QStringLiteral("T"));
  const QString fileName = BenchFile("export") + QLatin1String(AExtension);
  SetFileDialogHandler([&](const TFileDialogRequest&) { return TFileDialogAnswer{true, fileName, AFilterIndex}; });
  std::string failure;
  SetMessageDlgHandler([&](const TMessageDlgRequest& ARequest) {
    failure = ARequest.Text.toStdString();
    AState.SkipWithError(failure.c_str());
    return mrOk;
  });
  const double before = ProcessorSeconds(RUSAGE_SELF);
  for (auto _ : AState)
  {
    QString name;
    grid.SaveAs(name, QString(), 0, false);
  }
  AState.counters["CPU s"] = ProcessorSeconds(RUSAGE_SELF) - before;
  AState.SetItemsProcessed(AState.iterations() * rows);
  AState.counters["file MB"] = double(QFile(fileName).size()) / 1e6;
  AState.counters["peak RSS MB"] = PeakMegabytes();
  query.Close();
}

void BM_IsqlToFile(benchmark::State& AState)
{
  const qint64 rows = AState.range(0);
  const QString script = BenchFile("select.sql");
  QFile file(script);
  if (!file.open(QIODevice::WriteOnly) || file.write((Select(rows) + QLatin1String(";\n")).toUtf8()) < 0)
    throw std::runtime_error("cannot write the isql script");
  file.close();
  const QByteArray command = QStringLiteral("isql-fb -q -user SYSDBA -ch UTF8 -i '%1' -o '%2' '%3'")
                               .arg(script, BenchFile("isql.txt"), DatabasePath())
                               .toLocal8Bit();
  const double before = ProcessorSeconds(RUSAGE_CHILDREN);
  TimeCommand(AState, command);
  AState.counters["CPU s"] = ProcessorSeconds(RUSAGE_CHILDREN) - before;
  AState.SetItemsProcessed(AState.iterations() * rows);
  AState.counters["file MB"] = double(QFile(BenchFile("isql.txt")).size()) / 1e6;
}

void Sizes(benchmark::internal::Benchmark* ABenchmark)
{
  ABenchmark->Arg(100000)->Arg(MaxRows)->Unit(benchmark::kMillisecond)->Iterations(1);
}

BENCHMARK_CAPTURE(BM_GridSaveAs, csv, 3, ".csv")->Apply(Sizes)->UseRealTime();
BENCHMARK_CAPTURE(BM_GridSaveAs, json, 5, ".json")->Apply(Sizes)->UseRealTime();
BENCHMARK_CAPTURE(BM_GridSaveAs, gd, 1, ".gd")->Apply(Sizes)->UseRealTime();
BENCHMARK_CAPTURE(BM_GridSaveAs, xlsx, 8, ".xlsx")->Apply(Sizes)->UseRealTime();
BENCHMARK_CAPTURE(BM_GridSaveAs, sql, 9, ".sql")->Apply(Sizes)->UseRealTime();
BENCHMARK(BM_IsqlToFile)->Apply(Sizes)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
  UseOffscreenPlatform();
  QApplication application(argc, argv);
  return RunFirebirdBenchmarks(argc, argv, [] {
    DatabasePath() = BenchFile("export.fdb");
    CreateBenchTable(DatabasePath(),
                     QStringLiteral("id integer not null primary key, code varchar(12), name varchar(40), qty smallint, "
                                    "big bigint, price numeric(12, 2), ratio double precision, created date, "
                                    "stamp timestamp, flag boolean"),
                     QStringLiteral(":i, 'C' || :i, 'Name ' || mod(:i, 9973) || ' O''Brien; \"x\"', mod(:i, 1000), "
                                    ":i * 1000003, :i / 100.0, :i / 7e0, dateadd(mod(:i, 3000) day to date '2020-01-01'), "
                                    "dateadd(:i second to timestamp '2020-01-01 00:00:00'), mod(:i, 2) = 0"),
                     MaxRows);
  });
}
