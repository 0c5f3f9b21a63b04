// Fetches 1,000,000 rows of four columns from an embedded database, once through the
// access layer and once through isql-fb with its output going to /dev/null, and reports
// rows per second for both.
#include "bench/platform/FirebirdBench.h"
#include "platform/Firebird.Connection.h"
#include "platform/Firebird.Error.h"
#include "platform/Firebird.Statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <ibase.h>
#include <stdexcept>

namespace {

constexpr int RowCount = 1000000;
const char Query[] = "select id, name, amount, created from t";

QString& DatabasePath()
{
  static QString path;
  return path;
}

void CreateDatabase(const QString& APath)
{
  CreateBenchTable(APath, QStringLiteral("id integer, name varchar(30), amount numeric(15, 2), created timestamp"),
                   QStringLiteral(":i, 'Name ' || :i, :i / 100.0, dateadd(:i second to timestamp '2026-01-01')"), RowCount);
}

void ReportRows(benchmark::State& AState, qint64 ARows)
{
  AState.SetItemsProcessed(ARows);
  AState.counters["rows/s"] = benchmark::Counter(double(ARows), benchmark::Counter::kIsRate);
}

// Runs the query on a new connection for every iteration and hands each row to
// AReadRow, which returns a number that keeps the reads from being optimised away.
template <typename TReadRow>
void FetchAll(benchmark::State& AState, TReadRow AReadRow)
{
  qint64 rows = 0;
  for (auto _ : AState)
  {
    auto connection = ConnectBench(DatabasePath());
    TIBCSQL select(connection.get());
    select.SetSQL(QString::fromLatin1(Query));
    select.Execute();
    qint64 checksum = 0;
    for (; select.Fetch(); ++rows)
      checksum += AReadRow(select);
    benchmark::DoNotOptimize(checksum);
  }
  ReportRows(AState, rows);
}

// Reads every column as its own type.
void BM_AccessLayerTyped(benchmark::State& AState)
{
  FetchAll(AState, [](TIBCSQL& ARow) {
    return ARow.Fields(0).AsInteger() + ARow.Fields(1).AsString().size() + ARow.Fields(2).AsDecimal().Value +
           ARow.Fields(3).AsDateTime().time().second();
  });
}

// Turns every column into text, as a result grid or isql does.
void BM_AccessLayerText(benchmark::State& AState)
{
  FetchAll(AState, [](TIBCSQL& ARow) {
    qint64 length = 0;
    for (int i = 0; i < ARow.FieldCount(); ++i)
      length += ARow.Fields(i).AsString().size();
    return length;
  });
}

void BM_IsqlFb(benchmark::State& AState)
{
  const QString script = QFileInfo(DatabasePath()).dir().filePath(QStringLiteral("fetch.sql"));
  QFile file(script);
  if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(Query) + ";\n") < 0)
    throw std::runtime_error("cannot write the isql script");
  file.close();
  const QByteArray command =
    QStringLiteral("isql-fb -q -user SYSDBA -ch UTF8 -i '%1' '%2' > /dev/null").arg(script, DatabasePath()).toLocal8Bit();
  TimeCommand(AState, command);
  ReportRows(AState, qint64(RowCount) * AState.iterations());
}

BENCHMARK(BM_AccessLayerTyped)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AccessLayerText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IsqlFb)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
  return RunFirebirdBenchmarks(argc, argv, [] {
    DatabasePath() = BenchFile("fetch.fdb");
    CreateDatabase(DatabasePath());
  });
}
