// The DDL of a whole database through the SQL generator's CreateObject, with and without
// the formatter pass, next to isql-fb -x extracting the same database, in one run. The
// database holds 300 objects of every kind the generator writes.
#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/core/Reredure.Encoding.h"
#include "bench/app/BenchProgram.h"
#include "bench/platform/FirebirdBench.h"
#include "common/RoRuvazo.FileUtils.h"
#include "platform/StringList.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Statement templates get the numbers 0 to 299, so objects that belong together share one: ix_7,
// v_7, tr_7 and p_7 all rest on t_7.
constexpr int ObjectsPerKind = 300;

// Fills a new database in dependency order: domains come before the tables and procedures that use
// them, tables before their indexes, views, triggers and procedures, and a package header before
// its body. Moving a kind ahead of what it names makes its statements fail.
void CreateObjects(const QString& APath)
{
  const std::unique_ptr<TIBCConnection> connection = CreateBenchDatabase(APath);
  // QString::arg replaces every %1 in the template with the same number: for i = 7, "ix_%1 on
  // t_%1" becomes "ix_7 on t_7".
  const auto each = [&](const char* ASQL) {
    for (int i = 0; i < ObjectsPerKind; ++i)
      ExecuteBenchSQL(*connection, QString::fromLatin1(ASQL).arg(i));
    // One commit per kind, so the next kind builds on objects that are already committed.
    CommitBench(*connection);
  };
  // An engine takes only so many collations per character set: spread them over several.
  const char* const charsets[] = {"WIN1250", "WIN1251", "WIN1252", "WIN1253", "WIN1254", "WIN1255", "WIN1256",
                                  "WIN1257", "WIN1258", "ISO8859_1", "ISO8859_2", "ISO8859_3", "ISO8859_4",
                                  "ISO8859_5", "ISO8859_6", "ISO8859_7", "ISO8859_8", "ISO8859_9", "ISO8859_13", "DOS437"};
  for (int i = 0; i < ObjectsPerKind; ++i)
  {
    // The 20 character sets are taken in turn, which gives 15 collations to each. For i = 25, 25 %
    // 20 = 5 picks WIN1255.
    const QString charset = QLatin1String(charsets[i % std::size(charsets)]);
    // The first arg fills %1, the lowest marker, and the second fills both %2. This second value
    // is why the loop does not go through each, and why it needs a commit of its own.
    ExecuteBenchSQL(*connection, QStringLiteral("create collation c_%1 for %2 from %2 pad space").arg(i).arg(charset));
  }
  CommitBench(*connection);
  each("create domain d_%1 varchar(20) default 'x' not null check (value <> '')");
  each("create sequence s_%1 increment by 2");
  // The doubled apostrophe is stored as a single one, so the generated DDL has to double it again.
  each("create exception e_%1 'It''s failed number %1'");
  each("create role r_%1");
  // The primary key brings an index of its own, which the index query returns besides ix_%1.
  // Columns with a plain type get implicit domains named RDB$ and a number; the domain query
  // leaves those out.
  each("create table t_%1 (id integer not null constraint pk_%1 primary key, code d_%1, "
       "v numeric(15, 2) constraint ck_%1 check (v > 0), note varchar(200) character set win1252)");
  each("create descending index ix_%1 on t_%1 (v, code)");
  each("create view v_%1 as select id, code from t_%1");
  each("create trigger tr_%1 for t_%1 before insert as begin new.v = coalesce(new.v, 1); end");
  each("create procedure p_%1 (a integer, b d_%1, c varchar(10) = 'x') returns (x integer, y varchar(20)) as "
       "begin for select id, code from t_%1 where id > :a into :x, :y do suspend; end");
  each("create function f_%1 (x integer not null) returns integer deterministic as begin return x * 2; end");
  each("create package k_%1 as begin function g (x integer) returns integer; procedure q (a integer); end");
  // The packaged g and q also have rows in the function and procedure system tables. The IS NULL
  // tests on rdb$package_name keep them from being listed a second time as standalone objects.
  each("create package body k_%1 as begin function g (x integer) returns integer as begin return x; end "
       "procedure q (a integer) as begin end end");
  connection->Disconnect();
}

// The static is initialised on the first call only, so later callers get the finished file's path.
// If the creation throws, the static stays unset and the next call tries again.
const QString& DatabasePath()
{
  static const QString path = [] {
    const QString file = BenchFile("objects.fdb");
    CreateObjects(file);
    return file;
  }();
  return path;
}

// The user's objects of every kind the generator writes, as the object list gives them.
const std::pair<TDBObjectType, const char*> ObjectKinds[] = {
  {otCollation, "SELECT rdb$collation_name FROM rdb$collations WHERE COALESCE(rdb$system_flag, 0) = 0"},
  {otDomain, "SELECT rdb$field_name FROM rdb$fields WHERE COALESCE(rdb$system_flag, 0) = 0 "
             "AND rdb$field_name NOT STARTING WITH 'RDB$'"},
  {otSequence, "SELECT rdb$generator_name FROM rdb$generators WHERE COALESCE(rdb$system_flag, 0) = 0"},
  {otException, "SELECT rdb$exception_name FROM rdb$exceptions WHERE COALESCE(rdb$system_flag, 0) = 0"},
  {otRole, "SELECT rdb$role_name FROM rdb$roles WHERE COALESCE(rdb$system_flag, 0) = 0"},
  {otTable, "SELECT rdb$relation_name FROM rdb$relations WHERE COALESCE(rdb$system_flag, 0) = 0 AND rdb$view_blr IS NULL"},
  {otView, "SELECT rdb$relation_name FROM rdb$relations WHERE COALESCE(rdb$system_flag, 0) = 0 "
           "AND rdb$view_blr IS NOT NULL"},
  {otIndex, "SELECT rdb$index_name FROM rdb$indices WHERE COALESCE(rdb$system_flag, 0) = 0"},
  {otTrigger, "SELECT rdb$trigger_name FROM rdb$triggers WHERE COALESCE(rdb$system_flag, 0) = 0"},
  {otProcedure, "SELECT rdb$procedure_name FROM rdb$procedures WHERE COALESCE(rdb$system_flag, 0) = 0 "
                "AND rdb$package_name IS NULL"},
  {otFunction, "SELECT rdb$function_name FROM rdb$functions WHERE COALESCE(rdb$system_flag, 0) = 0 "
               "AND rdb$package_name IS NULL"},
  {otPackage, "SELECT rdb$package_name FROM rdb$packages WHERE COALESCE(rdb$system_flag, 0) = 0"},
};

void Generate(benchmark::State& AState, bool AFormatSQL)
{
  // Fetched ahead of the timed loop, so that creating the database can never fall into a
  // measurement.
  const QString path = DatabasePath();
  TSQLGeneratorDataModule generator;
  generator.SetFormatSQL(AFormatSQL);
  qint64 lines = 0;
  for (auto _ : AState)
  {
    // Connecting and disconnecting are part of each timed pass, as isql-fb also has to attach on
    // each of its runs.
    TConnection connection;
    connection.SetDatabase(path);
    connection.SetUsername(QStringLiteral("SYSDBA"));
    connection.Options().Charset = QStringLiteral("UTF8");
    connection.SetEncoding(GetCharsetEncoding(QStringLiteral("UTF8")));
    connection.Connect();
    // Every CreateObject call of a pass gets this same list, and the next pass starts with an
    // empty one.
    TStringList text;
    for (const auto& [kind, sql] : ObjectKinds)
    {
      TIBCSQL names(&connection);
      names.SetSQL(QLatin1String(sql));
      names.Execute();
      // Firebird pads the names in its system tables with blanks, hence the trimming. The names
      // query stays open while CreateObject works on the same connection.
      while (names.Fetch())
        generator.CreateObject(connection, names.Fields(0).AsString().trimmed(), kind, QString(), text);
    }
    // Overwritten on each pass, so the counter shows the lines of one script and not a sum over
    // the iterations.
    lines = text.Count();
    connection.Disconnect();
  }
  AState.counters["lines"] = double(lines);
}

void BM_CreateObject(benchmark::State& AState)
{
  Generate(AState, false);
}

void BM_CreateObjectFormatSQL(benchmark::State& AState)
{
  Generate(AState, true);
}

void BM_IsqlFbExtract(benchmark::State& AState)
{
  TimeCommand(AState, QStringLiteral("isql-fb -x -user SYSDBA -ch UTF8 '%1' > /dev/null").arg(DatabasePath()).toLocal8Bit());
}

// Wall time is what compares with the manually set time of the isql-fb run, whose work happens in
// another process and would not show in this one's processor time.
BENCHMARK(BM_CreateObject)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_IsqlFbExtract)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
// A single iteration, so this figure is one measurement and not a mean like the other two.
BENCHMARK(BM_CreateObjectFormatSQL)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
  TBenchProgram program(argc, argv);
  return RunFirebirdBenchmarks(argc, argv, [] { DatabasePath(); });
}
