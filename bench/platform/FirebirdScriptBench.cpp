// Runs a script of 100,000 single-row INSERTs on an embedded database, once through
// the script runner and once through isql-fb, each on its own copy of the same empty
// database, and reports both times (connecting included).
#include "bench/platform/FirebirdBench.h"
#include "platform/Firebird.Connection.h"
#include "platform/Firebird.Script.h"

#include <QFile>
#include <stdexcept>

namespace {

constexpr int RowCount = 100000;

void CreateTemplate()
{
  auto connection = CreateBenchDatabase(BenchFile("template.fdb"));
  TIBCScript script(connection.get());
  script.SQL() << QStringLiteral("create table t (id integer primary key, name varchar(30), amount numeric(15, 2));")
               << QStringLiteral("commit;");
  script.Execute();
  connection->Disconnect();
}

QStringList ScriptLines()
{
  QStringList lines;
  lines.reserve(RowCount + 1);
  for (int i = 0; i < RowCount; ++i)
    lines << QStringLiteral("INSERT INTO T (ID, NAME, AMOUNT) VALUES (%1, 'Name %1', %2.%3);").arg(i).arg(i / 100).arg(i % 100, 2, 10, QLatin1Char('0'));
  lines << QStringLiteral("COMMIT;");
  return lines;
}

QString FreshCopy(const char* AName)
{
  const QString path = BenchFile(AName);
  QFile::remove(path);
  if (!QFile::copy(BenchFile("template.fdb"), path))
    throw std::runtime_error("cannot copy the template database");
  return path;
}

void CheckRowCount(const QString& APath, benchmark::State& AState)
{
  auto connection = NewBenchConnection(APath);
  connection->Connect();
  TIBCSQL count(connection.get());
  count.SetSQL(QStringLiteral("select count(*) from t"));
  count.Execute();
  if (!count.Fetch() || count.Fields(0).AsInteger() != RowCount)
    AState.SkipWithError("the script did not insert every row");
}

void BM_ScriptRunner(benchmark::State& AState)
{
  const QStringList lines = ScriptLines();
  const QString path = FreshCopy("runner.fdb");
  for (auto _ : AState)
  {
    const auto start = std::chrono::steady_clock::now();
    auto connection = NewBenchConnection(path);
    connection->Connect();
    TIBCScript script(connection.get());
    script.SQL() = lines;
    script.Execute();
    connection->Disconnect();
    AState.SetIterationTime(SecondsSince(start));
  }
  CheckRowCount(path, AState);
  AState.counters["statements/s"] = benchmark::Counter(double(RowCount), benchmark::Counter::kIsRate);
}

void BM_IsqlFb(benchmark::State& AState)
{
  const QString script = BenchFile("inserts.sql");
  QFile file(script);
  if (!file.open(QIODevice::WriteOnly) || file.write((ScriptLines().join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0)
    throw std::runtime_error("cannot write the isql script");
  file.close();
  const QString path = FreshCopy("isql.fdb");
  const QByteArray command = QStringLiteral("isql-fb -q -bail -user SYSDBA -ch UTF8 -i '%1' '%2' > /dev/null").arg(script, path).toLocal8Bit();
  TimeCommand(AState, command);
  CheckRowCount(path, AState);
  AState.counters["statements/s"] = benchmark::Counter(double(RowCount), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ScriptRunner)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_IsqlFb)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
  return RunFirebirdBenchmarks(argc, argv, CreateTemplate);
}
