// Opens a query of 1,000,000 rows with fetch-all into the data set and reports time and
// heap bytes per row beside the bytes of the row's values, for four short columns and for
// six wider ones; then measures how long an item model takes to show the first 100 rows
// of the short query, and scrolling the model over all fetched rows.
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

struct TBenchTable
{
  const char* File;
  const char* Columns;
  const char* Values;
  const char* Query;
};

const TBenchTable Tables[] = {
  {"dataset.fdb", "id integer not null primary key, code varchar(8), qty smallint, price numeric(9, 2)",
   ":i, 'C' || mod(:i, 100000), mod(:i, 1000), :i / 100.0", "select id, code, qty, price from t order by id"},
  {"wide.fdb",
   "id integer not null primary key, name varchar(30), amount numeric(15, 2), created timestamp, qty integer, note varchar(40)",
   ":i, 'Name ' || :i, :i / 100.0, dateadd(:i second to timestamp '2026-01-01'), mod(:i, 1000), 'Note for row number ' || :i",
   "select id, name, amount, created, qty, note from t order by id"},
};
const char* const Query = Tables[0].Query;

QString& DatabasePath(size_t ATable = 0)
{
  static QString paths[std::size(Tables)];
  return paths[ATable];
}

void CreateTables()
{
  for (size_t i = 0; i < std::size(Tables); ++i)
  {
    DatabasePath(i) = BenchFile(Tables[i].File);
    CreateBenchTable(DatabasePath(i), QLatin1String(Tables[i].Columns), QLatin1String(Tables[i].Values), RowCount);
  }
}

// The bytes of a row's values as the server sends them: the width of each fixed-size
// column, and the average length of each VARCHAR.
double ValueBytesPerRow(TIBCConnection& AConnection, const char* AQuery)
{
  TIBCSQL select(&AConnection);
  select.SetSQL(QLatin1String(AQuery));
  select.Prepare();
  double bytes = 0;
  for (int i = 0; i < select.FieldCount(); ++i)
  {
    const TIBCSQLField& field = select.Fields(i);
    if (field.DataType() != TIBCDataType::VarChar)
    {
      bytes += field.Size();
      continue;
    }
    TIBCSQL average(&AConnection);
    average.SetSQL(QStringLiteral("select avg(cast(octet_length(%1) as double precision)) from t").arg(field.Name()));
    average.Execute();
    average.Fetch();
    bytes += average.Fields(0).AsFloat();
  }
  return bytes;
}

size_t HeapInUse()
{
  malloc_trim(0);
  return mallinfo2().uordblks;
}

// Argument: the index of the table.
void BM_FetchAllIntoDataSet(benchmark::State& AState)
{
  const TBenchTable& table = Tables[size_t(AState.range(0))];
  auto connection = ConnectBench(DatabasePath(size_t(AState.range(0))));
  const double valueBytes = ValueBytesPerRow(*connection, table.Query);
  double bytesPerRow = 0;
  for (auto _ : AState)
  {
    AState.PauseTiming();
    const size_t before = HeapInUse();
    AState.ResumeTiming();
    TIBCQuery query(connection.get());
    query.SetSQL(QString::fromLatin1(table.Query));
    query.SetFetchAll(true);
    query.Open();
    AState.PauseTiming();
    if (query.RecordCount() != RowCount)
      AState.SkipWithError("not every row was fetched");
    bytesPerRow = double(HeapInUse() - before) / RowCount;
    query.Close();
    AState.ResumeTiming();
  }
  AState.SetLabel(table.Query);
  AState.counters["bytes/row"] = bytesPerRow;
  AState.counters["value bytes/row"] = valueBytes;
  AState.counters["bytes/value byte"] = bytesPerRow / valueBytes;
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

BENCHMARK(BM_FetchAllIntoDataSet)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(0)->Arg(1);
BENCHMARK(BM_FirstHundredRowsThroughModel)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ScrollModelOverAllRows)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
  return RunFirebirdBenchmarks(argc, argv, CreateTables);
}
