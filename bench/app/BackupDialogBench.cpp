// Backs up a database of about 100 MB with its output shown, once through the backup
// dialog's run (a progress window that handles the pending messages and adds each
// output line to its memo) and once through gbak -v, in one run (gbak's own
// "-se service_mgr" crashes on the embedded engine, so gbak backs up directly); and adds 1000, 10000 and 100000 lines to the progress window's memo, to show
// that adding lines costs the same per line however many there are.
#include "app/core/Reredure.Dialog.Backup.h"
#include "bench/WidgetBench.h"
#include "bench/platform/FirebirdBench.h"
#include "controls/RoRuvazo.Dialog.Progress.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int RowCount = 520000;

void CreateDatabase()
{
  CreateRandomTextDatabase(BenchFile("source.fdb"), RowCount);
}

// Presses OK in the progress window once its run has ended.
void CloseFinishedProgress()
{
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* progress = dynamic_cast<TProgressDialog*>(widget);
        progress && progress->isVisible() && progress->ProgressBar->maximum() > 0 && !progress->Closed())
      progress->Button->click();
}

void BM_DialogBackup(benchmark::State& AState)
{
  QTimer closer;
  closer.setInterval(0);
  QObject::connect(&closer, &QTimer::timeout, [] { CloseFinishedProgress(); });
  closer.start();
  for (auto _ : AState)
  {
    QFile::remove(BenchFile("dialog.fbk"));
    const auto start = std::chrono::steady_clock::now();
    TIBCBackupService service;
    SetUpService(service, TServiceLogin{QString(), QString(), QString(), QString(), QStringLiteral("SYSDBA"), QStringLiteral("x")});
    service.SetDatabase(BenchFile("source.fdb"));
    RunService(
      service,
      [&service](const TServiceOutput& AOutput) {
        service.BackupFile() = QStringList{BenchFile("dialog.fbk")};
        service.ServiceStart();
        AOutput.Read();
      },
      {QStringLiteral("Backup in progress..."), QStringLiteral("Backup completed."), QStringLiteral("Backup cancelled."),
       QStringLiteral("Backup failed.")},
      true, {}, BenchFile("source.fdb"), {});
    AState.SetIterationTime(SecondsSince(start));
  }
  AState.counters["MB"] = double(QFileInfo(BenchFile("source.fdb")).size()) / 1e6;
  AState.counters["backup MB"] = double(QFileInfo(BenchFile("dialog.fbk")).size()) / 1e6;
}

void BM_GbakBackup(benchmark::State& AState)
{
  const QByteArray command =
    QStringLiteral("gbak -b -v -user SYSDBA '%1' '%2' > /dev/null").arg(BenchFile("source.fdb"), BenchFile("gbak.fbk")).toLocal8Bit();
  TimeCommand(AState, command, [] { QFile::remove(BenchFile("gbak.fbk")); });
}

void BM_MemoLines(benchmark::State& AState)
{
  const QString line = QStringLiteral("gbak:    writing data for table T, 20000 records written");
  for (auto _ : AState)
  {
    TProgressDialog progress(nullptr, QStringLiteral("Backup in progress..."), true, true);
    progress.show();
    for (int i = 0; i < AState.range(0); ++i)
    {
      QCoreApplication::processEvents();
      progress.AddMemo(line);
    }
    benchmark::DoNotOptimize(progress.Memo->blockCount());
  }
  AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}

BENCHMARK(BM_DialogBackup)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_GbakBackup)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_MemoLines)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
  UseOffscreenPlatform();
  QApplication application(argc, argv);
  return RunFirebirdBenchmarks(argc, argv, CreateDatabase);
}
