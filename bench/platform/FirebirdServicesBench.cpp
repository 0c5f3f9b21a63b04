// Backs up and restores a database of about 100 MB, once through the backup and
// restore services (verbose output read line by line, as the dialogs do) and once
// through gbak -v, and reports the times.
#include "platform/Firebird.Connection.h"
#include "platform/Firebird.Services.h"
#include "platform/Firebird.Statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace {

constexpr int RowCount = 520000;

QDir& Folder()
{
  static QDir folder;
  return folder;
}

QString FilePath(const char* AName)
{
  return Folder().filePath(QLatin1String(AName));
}

void CreateDatabase()
{
  TIBCConnection connection;
  connection.SetDatabase(FilePath("source.fdb"));
  connection.SetUsername(QStringLiteral("SYSDBA"));
  connection.Options().Charset = QStringLiteral("UTF8");
  connection.SetParams(QStringList{QStringLiteral("PAGE_SIZE 8192")});
  connection.CreateDatabase();
  TIBCSQL statement(&connection);
  statement.SetSQL(QStringLiteral("create table t (id integer primary key, code char(36), note varchar(100), amount numeric(15, 2))"));
  statement.Execute();
  // Random texts, so that record compression cannot shrink the data.
  statement.SetSQL(QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                                  "insert into t values (:i, uuid_to_char(gen_uuid()), uuid_to_char(gen_uuid()) || uuid_to_char(gen_uuid()), :i / 100.0); "
                                  "i = i + 1; end end")
                     .arg(RowCount));
  statement.Execute();
  connection.Disconnect();
}

double Seconds(std::chrono::steady_clock::time_point AStart)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - AStart).count();
}

void ReadToEnd(TIBCService& AService)
{
  qint64 characters = 0;
  while (!AService.Eof())
    characters += AService.GetNextLine().size();
  benchmark::DoNotOptimize(characters);
  AService.Detach();
}

void Credentials(TIBCService& AService)
{
  AService.Params() = QStringList{QStringLiteral("USER_NAME=SYSDBA"), QStringLiteral("PASSWORD=")};
  AService.SetVerbose(true);
}

void BM_ServiceBackup(benchmark::State& AState)
{
  for (auto _ : AState)
  {
    QFile::remove(FilePath("service.fbk"));
    const auto start = std::chrono::steady_clock::now();
    TIBCBackupService backup;
    Credentials(backup);
    backup.SetDatabase(FilePath("source.fdb"));
    backup.BackupFile() << FilePath("service.fbk");
    backup.Attach();
    backup.ServiceStart();
    ReadToEnd(backup);
    AState.SetIterationTime(Seconds(start));
  }
  AState.counters["MB"] = double(QFileInfo(FilePath("source.fdb")).size()) / 1e6;
}

void BM_ServiceRestore(benchmark::State& AState)
{
  for (auto _ : AState)
  {
    QFile::remove(FilePath("service-restored.fdb"));
    const auto start = std::chrono::steady_clock::now();
    TIBCRestoreService restore;
    Credentials(restore);
    restore.BackupFile() << FilePath("service.fbk");
    restore.Database() << FilePath("service-restored.fdb");
    restore.Attach();
    restore.ServiceStart();
    ReadToEnd(restore);
    AState.SetIterationTime(Seconds(start));
  }
}

void RunGbak(benchmark::State& AState, const QString& AArguments, const char* ARemove)
{
  const QByteArray command = QStringLiteral("gbak %1 -v -user SYSDBA > /dev/null").arg(AArguments).toLocal8Bit();
  for (auto _ : AState)
  {
    QFile::remove(FilePath(ARemove));
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.constData()) != 0)
    {
      AState.SkipWithError("gbak failed");
      return;
    }
    AState.SetIterationTime(Seconds(start));
  }
}

void BM_GbakBackup(benchmark::State& AState)
{
  RunGbak(AState, QStringLiteral("-b '%1' '%2'").arg(FilePath("source.fdb"), FilePath("gbak.fbk")), "gbak.fbk");
}

void BM_GbakRestore(benchmark::State& AState)
{
  RunGbak(AState, QStringLiteral("-c '%1' '%2'").arg(FilePath("gbak.fbk"), FilePath("gbak-restored.fdb")), "gbak-restored.fdb");
}

BENCHMARK(BM_ServiceBackup)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_GbakBackup)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_ServiceRestore)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_GbakRestore)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  QTemporaryDir folder;
  // gbak inherits the lock folder, so that both processes share the engine's lock table.
  qputenv("FIREBIRD_LOCK", folder.path().toLocal8Bit());
  qputenv("FIREBIRD_TMP", folder.path().toLocal8Bit());
  Folder() = QDir(folder.path());
  CreateDatabase();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fb_shutdown(0, fb_shutrsn_app_stopped);
  return 0;
}
