// Opens a query of 1,000,000 rows of four short columns with fetch-all into the data
// set and reports time and heap bytes per row; then measures how long an item model
// takes to show the first 100 rows of the same query, and scrolling the model over all
// fetched rows.
#include "bench/platform/FirebirdBench.h"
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

void CreateTable()
{
  CreateBenchTable(DatabasePath(), QStringLiteral("id integer not null primary key, code varchar(8), qty smallint, price numeric(9, 2)"),
                   QStringLiteral(":i, 'C' || mod(:i, 100000), mod(:i, 1000), :i / 100.0"), RowCount);
}

size_t HeapInUse()
{
  malloc_trim(0);
  return mallinfo2().uordblks;
}

void BM_FetchAllIntoDataSet(benchmark::State& AState)
{
  auto connection = ConnectBench(DatabasePath());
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
  auto connection = ConnectBench(DatabasePath());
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
  auto connection = ConnectBench(DatabasePath());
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
  return RunFirebirdBenchmarks(argc, argv, [] {
    DatabasePath() = BenchFile("dataset.fdb");
    CreateTable();
  });
}
