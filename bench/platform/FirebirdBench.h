#pragma once

// What the Firebird benchmarks share: a temporary folder for their databases and the
// embedded engine's lock files, timing of external tools, and the program's main.
#include "platform/Firebird.Connection.h"
#include "platform/Firebird.Statement.h"
#include "platform/Firebird.Transaction.h"
#include "platform/StandardInput.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ibase.h>
#include <sys/resource.h>

inline QDir& BenchFolder()
{
  static QDir folder;
  return folder;
}

inline QString BenchFile(const char* AName)
{
  return BenchFolder().filePath(QLatin1String(AName));
}

// A connection to a benchmark database as SYSDBA in UTF8, not yet connected.
inline std::unique_ptr<TIBCConnection> NewBenchConnection(const QString& APath)
{
  auto connection = std::make_unique<TIBCConnection>();
  connection->SetDatabase(APath);
  connection->SetUsername(QStringLiteral("SYSDBA"));
  connection->Options().Charset = QStringLiteral("UTF8");
  return connection;
}

// Creates the database (page size 8192) and leaves the connection to it open. Forced
// writes are off: set-ups commit statement by statement, and a synchronous write of every
// commit made them take minutes; the setting is the file's, so the tools run beside our
// code on the same file write alike.
inline std::unique_ptr<TIBCConnection> CreateBenchDatabase(const QString& APath)
{
  auto connection = NewBenchConnection(APath);
  connection->SetParams(QStringList{QStringLiteral("PAGE_SIZE 8192"), QStringLiteral("force_write=0")});
  connection->CreateDatabase();
  return connection;
}

// Creates the database with one table t (columns AColumns) and fills it in the engine
// with ARows rows of AValues, in which :i is the row number; the connection stays open.
// Runs one statement in the connection's default transaction.
inline void ExecuteBenchSQL(TIBCConnection& AConnection, const QString& ASQL)
{
  TIBCSQL statement(&AConnection);
  statement.SetSQL(ASQL);
  statement.Execute();
}

// Commits what the default transaction still holds; statements that committed by
// themselves left it inactive.
inline void CommitBench(TIBCConnection& AConnection)
{
  if (AConnection.DefaultTransaction()->Active())
    AConnection.DefaultTransaction()->Commit();
}

inline std::unique_ptr<TIBCConnection> CreateBenchTable(const QString& APath, const QString& AColumns,
                                                         const QString& AValues, int ARows)
{
  auto connection = CreateBenchDatabase(APath);
  TIBCSQL statement(connection.get());
  statement.SetSQL(QStringLiteral("create table t (%1)").arg(AColumns));
  statement.Execute();
  statement.SetSQL(QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                                  "insert into t values (%2); i = i + 1; end end")
                     .arg(ARows)
                     .arg(AValues));
  statement.Execute();
  return connection;
}

// A database of ARows rows of random texts, so that record compression cannot shrink
// the data: 520000 rows make about 100 MB.
inline void CreateRandomTextDatabase(const QString& APath, int ARows)
{
  CreateBenchTable(APath, QStringLiteral("id integer primary key, code char(36), note varchar(100), amount numeric(15, 2)"),
                   QStringLiteral(":i, uuid_to_char(gen_uuid()), uuid_to_char(gen_uuid()) || uuid_to_char(gen_uuid()), :i / 100.0"),
                   ARows)
    ->Disconnect();
}

inline std::unique_ptr<TIBCConnection> ConnectBench(const QString& APath)
{
  auto connection = NewBenchConnection(APath);
  connection->Connect();
  return connection;
}

inline double SecondsSince(std::chrono::steady_clock::time_point AStart)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - AStart).count();
}

// The processor time of the children that ended, user and system, in seconds.
inline double ChildrenCPUSeconds()
{
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs a shell command once per iteration and times it; ABefore runs untimed first. The
// command's processor time per run is the counter cpu_ms.
inline void TimeCommand(benchmark::State& AState, const QByteArray& ACommand, const std::function<void()>& ABefore = {})
{
  double cpu = 0;
  for (auto _ : AState)
  {
    if (ABefore)
      ABefore();
    const double cpuBefore = ChildrenCPUSeconds();
    const auto start = std::chrono::steady_clock::now();
    if (std::system(ACommand.constData()) != 0)
    {
      AState.SkipWithError("the command failed");
      return;
    }
    AState.SetIterationTime(SecondsSince(start));
    cpu += ChildrenCPUSeconds() - cpuBefore;
  }
  AState.counters["cpu_ms"] = cpu * 1000 / double(AState.iterations());
}

// The tools the benchmarks start inherit the lock folder, so that every process uses
// the same lock table of the engine. ATearDown lets go of what the benchmarks kept open
// before the engine shuts down.
inline int RunFirebirdBenchmarks(int argc, char** argv, const std::function<void()>& ASetUp,
                                 const std::function<void()>& ATearDown = {})
{
  DetachStandardInput();
  benchmark::Initialize(&argc, argv);
  QTemporaryDir folder;
  qputenv("FIREBIRD_LOCK", folder.path().toLocal8Bit());
  qputenv("FIREBIRD_TMP", folder.path().toLocal8Bit());
  BenchFolder() = QDir(folder.path());
  ASetUp();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (ATearDown)
    ATearDown();
  fb_shutdown(0, fb_shutrsn_app_stopped);
  return 0;
}
