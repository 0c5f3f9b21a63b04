// The main data module's shared services at scale, each beside its anchor in one run:
// identifier quoting of 1,000,000 names next to a bare QSet lookup of the same names
// upper-cased; and the object list with system objects on an embedded database of 300
// objects of every kind, connected, opened and fetched, next to isql-fb running the same
// statement with its output to /dev/null.
#include "app/core/Reredure.DataModule.Main.h"
#include "bench/app/BenchProgram.h"
#include "bench/platform/FirebirdBench.h"
#include "common/RoRuvazo.FileUtils.h"
#include "platform/Firebird.Query.h"
#include "platform/Firebird.Transaction.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

// Two pairs of benchmarks share the module that main publishes through Module(). The quoting pair
// runs over one cached list of names, once through the module's quoting method and once through a
// plain hash set. The object list pair runs one statement, put together by ObjectListSQL() from
// the module's stored texts, through the access layer and through isql-fb. Both read the database
// that DatabasePath() fills on its first call. Module() has to be set before any of these helpers
// is called, as they use the pointer unchecked.
constexpr int NameCount = 1000000;
constexpr int ObjectsPerKind = 300;

// Returns a reference to the pointer so that main can assign it. The module itself belongs to the
// TBenchProgram in main, and this pointer does not own it.
TMainDataModule*& Module()
{
  static TMainDataModule* module = nullptr;
  return module;
}

void CreateObjects(const QString& APath);

// Made on first use, so that the quoting benchmarks run alone without it.
const QString& DatabasePath()
{
  // The initialiser of a static runs once, so later calls return the path without making the
  // objects again.
  static const QString path = [] {
    const QString file = BenchFile("objects.fdb");
    CreateObjects(file);
    return file;
  }();
  return path;
}

// Mostly stored upper-case names, some keywords and some mixed-case names, as a
// generated script meets them.
const QStringList& Names()
{
  static const QStringList names = [] {
    const QStringList keywords = Module()->Keywords()->ToStringList();
    QStringList result;
    result.reserve(NameCount);
    for (int i = 0; i < NameCount; ++i)
    {
      // Of every twenty names one is a keyword, one is mixed-case and eighteen are plain
      // upper-case: 50,000, 50,000 and 900,000 of the million. Keywords are taken in turn and wrap
      // round, so i = 40 gives the keyword at index 2. The keyword list must not be empty, or the
      // modulo divides by zero.
      if (i % 20 == 0)
        result << keywords.at(i / 20 % keywords.size());
      else if (i % 20 == 1)
        result << QStringLiteral("Customer_%1").arg(i);
      else
        result << QStringLiteral("CUSTOMER_ORDER_%1").arg(i);
    }
    return result;
  }();
  return names;
}

void BM_AddDoubleQuatationMarks(benchmark::State& AState)
{
  // Fetching the list before the loop keeps building a million strings out of the timing.
  const QStringList& names = Names();
  for (auto _ : AState)
    for (const QString& name : names)
      benchmark::DoNotOptimize(Module()->AddDoubleQuatationMarks(name, true, true));
  AState.SetItemsProcessed(AState.iterations() * names.size());
}

void BM_QSetLookup(benchmark::State& AState)
{
  const QStringList keywords = Module()->Keywords()->ToStringList();
  const QSet<QString> set(keywords.cbegin(), keywords.cend());
  // The names are upper-cased ahead of the loop, so that only the hashing and the lookup are
  // timed.
  QStringList upper;
  for (const QString& name : Names())
    upper << name.toUpper();
  for (auto _ : AState)
    for (const QString& name : upper)
      benchmark::DoNotOptimize(set.contains(name));
  AState.SetItemsProcessed(AState.iterations() * upper.size());
}

QString Text(const char* AName)
{
  return Module()->MultiStringHolder.GetStringByName(QLatin1String(AName));
}

// The object list as the workspace builds it for a Firebird 3 client with system objects.
QString ObjectListSQL()
{
  // The markers are SQL comments, so the base text stays valid even where one is not replaced. The
  // replacements run in order on the growing text, so a marker inside an inserted part is still
  // seen by the replacements after it.
  return Text("DBObjectsSQL")
    .replace(QLatin1String("/*FUNCTIONS*/"), Text("DBObjectsSQLFunctions"))
    .replace(QLatin1String("/*PACKAGES*/"), Text("DBObjectsSQLPackages"))
    .replace(QLatin1String("/*SYSTEMOBJECTS*/"), Text("DBSystemObjectsSQL"));
}

// With 300 collations dealt out in turn over these twenty sets, each set gets fifteen; i = 0 and i
// = 20 both use WIN1250.
const QString CollationCharsets[] = {
  QStringLiteral("WIN1250"),   QStringLiteral("WIN1251"),   QStringLiteral("WIN1252"),   QStringLiteral("WIN1253"),
  QStringLiteral("WIN1254"),   QStringLiteral("WIN1255"),   QStringLiteral("WIN1256"),   QStringLiteral("WIN1257"),
  QStringLiteral("WIN1258"),   QStringLiteral("ISO8859_1"), QStringLiteral("ISO8859_2"), QStringLiteral("ISO8859_3"),
  QStringLiteral("ISO8859_4"), QStringLiteral("ISO8859_5"), QStringLiteral("ISO8859_6"), QStringLiteral("ISO8859_7"),
  QStringLiteral("ISO8859_8"), QStringLiteral("ISO8859_9"), QStringLiteral("ISO8859_13"), QStringLiteral("DOS437"),
};

// Works in two passes: first the objects that stand alone, then each table with what is built on
// it. Committing once per round keeps each transaction to a handful of statements.
void CreateObjects(const QString& APath)
{
  const std::unique_ptr<TIBCConnection> connection = CreateBenchDatabase(APath);
  for (int i = 0; i < ObjectsPerKind; ++i)
  {
    const QString n = QString::number(i);
    ExecuteBenchSQL(*connection, QStringLiteral("create domain d_%1 integer").arg(n));
    ExecuteBenchSQL(*connection, QStringLiteral("create sequence s_%1").arg(n));
    ExecuteBenchSQL(*connection, QStringLiteral("create exception e_%1 'failed'").arg(n));
    ExecuteBenchSQL(*connection, QStringLiteral("create role r_%1").arg(n));
    // An engine takes only so many collations per character set.
    const QString charset = CollationCharsets[i % std::size(CollationCharsets)];
    ExecuteBenchSQL(*connection, QStringLiteral("create collation c_%1 for %2 from %2").arg(n, charset));
    ExecuteBenchSQL(*connection, QStringLiteral("declare external function u_%1 double precision returns double precision "
                                        "by value entry_point 'IB_UDF_abs' module_name 'ib_udf'").arg(n));
    CommitBench(*connection);
  }
  for (int i = 0; i < ObjectsPerKind; ++i)
  {
    const QString n = QString::number(i);
    ExecuteBenchSQL(*connection, QStringLiteral("create table t_%1 (id integer not null constraint pk_%1 primary key, "
                                        "v integer constraint ck_%1 check (v > 0))").arg(n));
    ExecuteBenchSQL(*connection, QStringLiteral("comment on table t_%1 is 'Table %1'").arg(n));
    // The table is committed before the index, view and trigger that refer to it are created.
    CommitBench(*connection);
    ExecuteBenchSQL(*connection, QStringLiteral("create index ix_%1 on t_%1 (v)").arg(n));
    ExecuteBenchSQL(*connection, QStringLiteral("create view v_%1 as select id from t_%1").arg(n));
    ExecuteBenchSQL(*connection, QStringLiteral("create trigger tr_%1 for t_%1 before insert as begin end").arg(n));
    ExecuteBenchSQL(*connection, QStringLiteral("create procedure p_%1 returns (x integer) as begin x = 1; suspend; end").arg(n));
    ExecuteBenchSQL(*connection, QStringLiteral("create function f_%1 (x integer) returns integer as begin return x; end").arg(n));
    ExecuteBenchSQL(*connection, QStringLiteral("create package k_%1 as begin function g (x integer) returns integer; end").arg(n));
    CommitBench(*connection);
  }
  // The engine is embedded, so the file has to be released here before isql-fb, a separate
  // process, can open it.
  connection->Disconnect();
}

void BM_ObjectListAccessLayer(benchmark::State& AState)
{
  const QString sql = ObjectListSQL();
  qint64 rows = 0;
  for (auto _ : AState)
  {
    // A new connection is made in every iteration, so the time covers attaching, preparing,
    // fetching and detaching, as a run of isql-fb does.
    const std::unique_ptr<TIBCConnection> connection = ConnectBench(DatabasePath());
    TIBCQuery query(connection.get());
    query.SetSQL(sql);
    query.SetFetchAll(true);
    // Clearing the parameter sends NULL, which matches the literal NULL put into the isql-fb
    // script.
    query.ParamByName(QStringLiteral("FILTER")).Clear();
    query.Open();
    // Reset in each iteration, so the counter reports the rows of one pass and not their sum.
    rows = 0;
    for (; !query.Eof(); query.Next())
    {
      benchmark::DoNotOptimize(query.Fields(2).AsString());
      ++rows;
    }
    query.Close();
    connection->Disconnect();
  }
  AState.counters["rows"] = double(rows);
}

void BM_ObjectListIsqlFb(benchmark::State& AState)
{
  const QString script = BenchFile("objects.sql");
  QFile file(script);
  QString sql = ObjectListSQL();
  // A script run by isql-fb has nothing to bind a parameter to, so the placeholder is replaced in
  // the text.
  sql.replace(QLatin1String(":FILTER"), QLatin1String("NULL"));
  if (!file.open(QIODevice::WriteOnly) || file.write(sql.toUtf8() + ";\n") < 0)
    throw std::runtime_error("cannot write the isql script");
  file.close();
  TimeCommand(AState, QStringLiteral("isql-fb -q -user SYSDBA -ch UTF8 -i '%1' '%2' > /dev/null")
                        .arg(script, DatabasePath())
                        .toLocal8Bit());
}

BENCHMARK(BM_AddDoubleQuatationMarks)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_QSetLookup)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ObjectListAccessLayer)->Unit(benchmark::kMillisecond)->Iterations(10);
// The work happens in a child process, so the benchmark uses the time reported to it for each
// iteration instead of its own clock.
BENCHMARK(BM_ObjectListIsqlFb)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
  TBenchProgram program(argc, argv);
  // Set before the run, since the benchmarks reach the module only through this pointer.
  Module() = &program.Module();
  return RunFirebirdBenchmarks(argc, argv, [] {});
}
