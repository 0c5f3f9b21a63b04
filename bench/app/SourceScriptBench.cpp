// The source view writing the whole script of a database of 2,000 tables, 5,000 indices,
// 3,000 triggers, 1,000 procedures and 500 views to a file, beside isql-fb extracting the
// same database's DDL to /dev/null, in one run. Besides the time: how far the process's
// resident memory rose during the run (it must not grow with the script) and the
// script's size.
#include "app/core/Reredure.Connections.h"
#include "app/workspace/Reredure.Frame.Database.Source.h"
#include "bench/app/BenchProgram.h"
#include "bench/ProcessMemory.h"
#include "bench/app/WorkspaceBenchDatabase.h"
#include "common/Reredure.Options.Container.h"
#include "platform/FileDialogs.h"

#include <QFile>

namespace {

// Must stay at 2,000 or more: the halved counts below have to reach 1,000, and the procedures
// numbered up to 999 each select from the table of the same number.
constexpr int Tables = 2000;

void CreateSourceBenchObjects(const QString& APath)
{
  const std::unique_ptr<TIBCConnection> connection = CreateBenchDatabase(APath);
  // Runs the template for 0 to ACount - 1, then commits the batch if a transaction is still open.
  const auto each = [&](int ACount, const char* ASQL) {
    for (int i = 0; i < ACount; ++i)
      ExecuteBenchSQL(*connection, QString::fromLatin1(ASQL).arg(i));
    if (connection->DefaultTransaction()->Active())
      connection->DefaultTransaction()->Commit();
  };
  // Each table's key is an index: 2,000, and 3,000 more below.
  each(Tables, "create table t_%1 (id integer not null constraint pk_%1 primary key, code varchar(20), "
               "v numeric(15, 2), note varchar(100))");
  each(Tables, "create index ix_code_%1 on t_%1 (code)");
  // Only t_0 to t_999 get this index: 2,000 keys + 2,000 on code + 1,000 here make 5,000.
  each(Tables / 2, "create descending index ix_v_%1 on t_%1 (v)");
  each(Tables, "create trigger tr_bi_%1 for t_%1 before insert as begin new.v = coalesce(new.v, 1); end");
  // The first 1,000 tables get a second trigger, 3,000 in all.
  each(Tables / 2, "create trigger tr_bu_%1 for t_%1 before update as begin if (new.v < 0) then new.v = 0; end");
  each(1000, "create procedure p_%1 (a integer) returns (x integer) as begin "
             "for select id from t_%1 where id > :a into :x do suspend; end");
  each(500, "create view v_%1 as select id, code from t_%1");
  connection->Disconnect();
}

const QString& SourceBenchDatabasePath()
{
  static const QString path = [] {
    const QString file = BenchFile("source.fdb");
    CreateSourceBenchObjects(file);
    return file;
  }();
  return path;
}

void BM_SourceScriptToFile(benchmark::State& AState)
{
  // Connected once, outside the timed loop, so the iterations measure the source view without the
  // attach.
  TConnection connection;
  connection.SetDatabase(SourceBenchDatabasePath());
  connection.SetUsername(QStringLiteral("SYSDBA"));
  connection.Options().Charset = QStringLiteral("UTF8");
  connection.SetEncoding(GetCharsetEncoding(QStringLiteral("UTF8")));
  connection.SetProfile(QStringLiteral("bench"));
  connection.Connect();
  const QString script = BenchFile("source.sql");
  // Answers the save dialog with the script's path, so the run waits for no user. The lambda holds
  // a reference to the local script and must not outlive this function.
  SetFileDialogHandler([&script](const TFileDialogRequest&) { return TFileDialogAnswer{true, script, 1}; });
  OptionsContainer()->SetSourceSaveToFile(true);
  double memoryMB = 0;
  for (auto _ : AState)
  {
    const double resident = ProcessMemoryMB("VmRSS:");
    // VmHWM is a high-water mark. Without the reset it would still hold the peak of earlier work,
    // such as creating the database, and the rise would come out too large.
    ResetPeakMemory();
    QWidget owner;
    // The frame is deleted in the statement that creates it, and before its owner, so each
    // iteration covers its whole life.
    delete TDatabaseBaseFrame::Create<TSourceFrame>(&owner, &connection, QString());
    // The peak still counts memory that was freed with the frame. The value of the last iteration
    // is the one reported.
    memoryMB = ProcessMemoryMB("VmHWM:") - resident;
  }
  AState.counters["script MB"] = double(QFile(script).size()) / 1e6;
  AState.counters["memory rise MB"] = memoryMB;
  // Drops the handler while script still exists; left installed, it would refer to a destroyed
  // string.
  SetFileDialogHandler({});
}

void BM_IsqlExtractToDevNull(benchmark::State& AState)
{
  const QByteArray command =
    QStringLiteral("isql-fb -x -user SYSDBA -ch UTF8 '%1' > /dev/null").arg(SourceBenchDatabasePath()).toLocal8Bit();
  TimeCommand(AState, command);
}

BENCHMARK(BM_SourceScriptToFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_IsqlExtractToDevNull)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
  TBenchProgram program(argc, argv);
  // Lives through the whole benchmark run and is destroyed before program, which is declared ahead
  // of it.
  TSQLGeneratorDataModule generator;
  return RunFirebirdBenchmarks(argc, argv, [] { SourceBenchDatabasePath(); });
}
