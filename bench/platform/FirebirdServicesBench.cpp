// Backs up and restores a database of about 100 MB, once through the backup and
// restore services (verbose output read line by line, as the dialogs do) and once
// through gbak -v, and reports the times.
#include "bench/platform/FirebirdBench.h"
#include "platform/Firebird.Connection.h"
#include "platform/Firebird.Services.h"
#include "platform/Firebird.Statement.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr int RowCount = 520000;

void CreateDatabase()
{
  CreateRandomTextDatabase(BenchFile("source.fdb"), RowCount);
}

// Draining the output is what makes the timing cover the whole job, since starting a service does
// not wait for it to finish. The character sum gives the reads a result the compiler must keep.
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
  // Assigning replaces the whole parameter list, so any further parameter has to be added after
  // this call.
  AService.Params() = QStringList{QStringLiteral("USER_NAME=SYSDBA"), QStringLiteral("PASSWORD=")};
  AService.SetVerbose(true);
}

void BM_ServiceBackup(benchmark::State& AState)
{
  for (auto _ : AState)
  {
    // Deleting the previous output stays outside the measured time because the clock starts on the
    // next line.
    QFile::remove(BenchFile("service.fbk"));
    const auto start = std::chrono::steady_clock::now();
    TIBCBackupService backup;
    Credentials(backup);
    backup.SetDatabase(BenchFile("source.fdb"));
    backup.BackupFile() << BenchFile("service.fbk");
    backup.Attach();
    backup.ServiceStart();
    ReadToEnd(backup);
    AState.SetIterationTime(SecondsSince(start));
  }
  // The size is that of the source database, not of the backup, in units of 1,000,000 bytes.
  AState.counters["MB"] = double(QFileInfo(BenchFile("source.fdb")).size()) / 1e6;
}

// Restores the service.fbk that BM_ServiceBackup leaves behind, so that benchmark has to run
// first.
void BM_ServiceRestore(benchmark::State& AState)
{
  for (auto _ : AState)
  {
    QFile::remove(BenchFile("service-restored.fdb"));
    const auto start = std::chrono::steady_clock::now();
    TIBCRestoreService restore;
    Credentials(restore);
    restore.BackupFile() << BenchFile("service.fbk");
    restore.Database() << BenchFile("service-restored.fdb");
    restore.Attach();
    restore.ServiceStart();
    ReadToEnd(restore);
    AState.SetIterationTime(SecondsSince(start));
  }
}

// AOutput must name the same file that AArguments tells gbak to write: TimeCommand deletes it,
// untimed, before each run.
void RunGbak(benchmark::State& AState, const QString& AArguments, const char* AOutput)
{
  const QByteArray command = QStringLiteral("gbak %1 -v -user SYSDBA > /dev/null").arg(AArguments).toLocal8Bit();
  TimeCommand(AState, command, [AOutput] { QFile::remove(BenchFile(AOutput)); });
}

void BM_GbakBackup(benchmark::State& AState)
{
  RunGbak(AState, QStringLiteral("-b '%1' '%2'").arg(BenchFile("source.fdb"), BenchFile("gbak.fbk")), "gbak.fbk");
}

void BM_GbakRestore(benchmark::State& AState)
{
  RunGbak(AState, QStringLiteral("-c '%1' '%2'").arg(BenchFile("gbak.fbk"), BenchFile("gbak-restored.fdb")), "gbak-restored.fdb");
}

// Benchmarks run in the order of registration, which puts each backup before the restore that
// reads its file. A filter that selects a restore must select its backup too.
BENCHMARK(BM_ServiceBackup)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_GbakBackup)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_ServiceRestore)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_GbakRestore)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
  return RunFirebirdBenchmarks(argc, argv, CreateDatabase);
}
