// Opens a query of 1,000,000 rows of four short columns with fetch-all into the data
// set and reports time and heap bytes per row; then measures how long an item model
// takes to show the first 100 rows of the same query, and scrolling the model over all
// fetched rows.
#include "platform/DataSetModel.h"
#include "platform/Firebird.Connection.h"
#include "platform/Firebird.Error.h"
#include "platform/Firebird.Query.h"
#include "platform/Firebird.Statement.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ibase.h>
#include <malloc.h>
#include <stdexcept>

namespace {

constexpr int RowCount = 1000000;
const char Query[] = "select id, code, qty, price from t order by id";

QString& DatabasePath()
{
  static QString path;
  return path;
}

std::unique_ptr<TIBCConnection> Connect()
{
  auto connection = std::make_unique<TIBCConnection>();
  connection->SetDatabase(DatabasePath());
  connection->SetUsername(QStringLiteral("SYSDBA"));
  connection->Options().Charset = QStringLiteral("UTF8");
  connection->Connect();
  return connection;
}

void CreateTable()
{
  const QByteArray sql =
    QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8").arg(DatabasePath()).toUtf8();
  ISC_STATUS_ARRAY status{};
  isc_db_handle database = 0;
  isc_tr_handle transaction = 0;
  isc_dsql_execute_immediate(status, &database, &transaction, 0, sql.constData(), SQL_DIALECT_V6, nullptr);
  if (FirebirdStatusFailed(status))
    throw std::runtime_error("cannot create the benchmark database");
  isc_detach_database(status, &database);

  auto connection = Connect();
  TIBCSQL statement(connection.get());
  statement.SetSQL(QStringLiteral("create table t (id integer not null primary key, code varchar(8), qty smallint, price numeric(9, 2))"));
  statement.Execute();
  statement.SetSQL(QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                                  "insert into t values (:i, 'C' || mod(:i, 100000), mod(:i, 1000), :i / 100.0); "
                                  "i = i + 1; end end")
                     .arg(RowCount));
  statement.Execute();
}

size_t HeapInUse()
{
  malloc_trim(0);
  return mallinfo2().uordblks;
}

void BM_FetchAllIntoDataSet(benchmark::State& AState)
{
  auto connection = Connect();
  double bytesPerRow = 0;
  for (auto _ : AState)
  {
    AState.PauseTiming();
    const size_t before = HeapInUse();
    AState.ResumeTiming();
    TIBCQuery query(connection.get());
    query.SetSQL(QString::fromLatin1(Query));
    query.SetFetchAll(true);
    query.Open();
    AState.PauseTiming();
    if (query.RecordCount() != RowCount)
      AState.SkipWithError("not every row was fetched");
    bytesPerRow = double(HeapInUse() - before) / RowCount;
    query.Close();
    AState.ResumeTiming();
  }
  AState.counters["bytes/row"] = bytesPerRow;
  AState.counters["rows/s"] = benchmark::Counter(double(RowCount) * double(AState.iterations()), benchmark::Counter::kIsRate);
}

// Open, then the 100 rows a view shows first, every cell's display text.
void BM_FirstHundredRowsThroughModel(benchmark::State& AState)
{
  auto connection = Connect();
  for (auto _ : AState)
  {
    TIBCQuery query(connection.get());
    query.SetSQL(QString::fromLatin1(Query));
    query.SetFetchRows(100);
    TDataSetModel model(&query);
    query.Open();
    qint64 length = 0;
    for (int row = 0; row < 100; ++row)
      for (int column = 0; column < model.columnCount(); ++column)
        length += model.data(model.index(row, column)).toString().size();
    benchmark::DoNotOptimize(length);
    AState.PauseTiming();
    query.Close();
    AState.ResumeTiming();
  }
}

// Every cell of every fetched row, as a view scrolled from top to bottom reads them.
void BM_ScrollModelOverAllRows(benchmark::State& AState)
{
  auto connection = Connect();
  TIBCQuery query(connection.get());
  query.SetSQL(QString::fromLatin1(Query));
  query.SetFetchAll(true);
  TDataSetModel model(&query);
  query.Open();
  for (auto _ : AState)
  {
    qint64 length = 0;
    for (int row = 0; row < model.rowCount(); ++row)
      for (int column = 0; column < model.columnCount(); ++column)
        length += model.data(model.index(row, column)).toString().size();
    benchmark::DoNotOptimize(length);
  }
  AState.counters["rows/s"] = benchmark::Counter(double(RowCount) * double(AState.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_FetchAllIntoDataSet)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FirstHundredRowsThroughModel)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ScrollModelOverAllRows)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  QTemporaryDir folder;
  qputenv("FIREBIRD_LOCK", folder.path().toLocal8Bit());
  qputenv("FIREBIRD_TMP", folder.path().toLocal8Bit());
  DatabasePath() = QDir(folder.path()).filePath(QStringLiteral("dataset.fdb"));
  CreateTable();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fb_shutdown(0, fb_shutrsn_app_stopped);
  return 0;
}
