// The data pump view writing the script of a table of ten mixed columns to a file, beside
// isql-fb fetching the same rows to /dev/null and gbak backing the database up, in one
// run, at 100,000 and 1,000,000 rows. Besides the rows per second: the processor seconds
// each side spent, the size of the script, and how far the process's resident memory
// rose above where it stood before the run (it must not grow with the rows).
#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/workspace/Reredure.Frame.Database.DataPump.h"
#include "bench/app/BenchProgram.h"
#include "bench/ProcessMemory.h"
#include "bench/platform/FirebirdBench.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.FileUtils.h"
#include "platform/Encoding.h"
#include "platform/FileDialogs.h"
#include "platform/MessageDialog.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>
#include <sys/resource.h>

namespace {

// One table definition and one set of row expressions fill two databases, which main creates and
// disconnects in the callback it passes to the runner. Each benchmark takes its row count as
// argument and finds its database through DatabasePath(). The pump runs inside this process and is
// measured with the process's own usage figures, while isql-fb and gbak are child processes
// measured through the usage of children.
const char Columns[] = "id integer not null primary key, qty smallint, big bigint, price numeric(18, 2), "
                       "name varchar(60), note varchar(200), created date, stamp timestamp, flag boolean, "
                       "memo blob sub_type text";

// The values are chosen to exercise the script writer: quotes of both kinds, a line break inside a
// string, and numbers beyond 32 bits. For :i = 1 the price is 0.01, the stamp is one second past
// midnight and the flag is false. The doubled quotes are SQL escapes, so the stored name holds
// O'Brien with a single one.
const char Values[] = ":i, mod(:i, 1000), :i * 1000003, :i / 100.0, 'Name ' || mod(:i, 9973) || ' O''Brien \"x\"', "
                      "'line one' || ascii_char(13) || ascii_char(10) || 'it''s line ' || :i, "
                      "dateadd(mod(:i, 3000) day to date '2020-01-01'), "
                      "dateadd(:i second to timestamp '2020-01-01 00:00:00'), mod(:i, 2) = 0, "
                      "'memo ' || :i";

// Filling and measuring both go through this function, so a row count always leads to the same
// file.
QString DatabasePath(int ARows)
{
  return BenchFile(ARows >= 1000000 ? "pump1m.fdb" : "pump100k.fdb");
}

// Adds user and system time: 1 s + 300,000 µs and 2 s + 400,000 µs give 3.7. For RUSAGE_CHILDREN
// the system counts only children that have ended and been waited for.
double ProcessorSeconds(int AWho)
{
  rusage usage{};
  getrusage(AWho, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_DataPumpToFile(benchmark::State& AState)
{
  const int rows = int(AState.range(0));
  TConnection connection;
  connection.SetDatabase(DatabasePath(rows));
  connection.SetUsername(QStringLiteral("SYSDBA"));
  connection.Options().Protocol = TIBCProtocol::Local;
  connection.Options().Charset = QStringLiteral("UTF8");
  connection.SetEncoding(TEncoding::UTF8());
  connection.Connect();
  const QString script = BenchFile("pump.sql");
  // The handler answers the file dialog with the script's path, so the export runs without a user.
  SetFileDialogHandler([&script](const TFileDialogRequest&) { return TFileDialogAnswer{true, script, 1}; });
  const double before = ProcessorSeconds(RUSAGE_SELF);
  double memoryMB = 0;
  for (auto _ : AState)
  {
    // The resident size is read before the run and the peak is reset, so that the difference taken
    // afterwards is the rise within this iteration alone. The counter keeps the last iteration's
    // value.
    const double resident = ProcessMemoryMB("VmRSS:");
    ResetPeakMemory();
    QWidget owner;
    // Creating the frame is the whole measured work: no further call starts the export, and the
    // script is complete enough to be sized once the loop ends.
    delete TDatabaseBaseFrame::Create<TDataPumpFrame>(&owner, &connection, QString());
    memoryMB = ProcessMemoryMB("VmHWM:") - resident;
  }
  // Covers all iterations together, two as registered, and is not divided by their number.
  AState.counters["CPU s"] = ProcessorSeconds(RUSAGE_SELF) - before;
  AState.counters["script MB"] = double(QFile(script).size()) / 1e6;
  AState.counters["memory rise MB"] = memoryMB;
  AState.SetItemsProcessed(AState.iterations() * rows);
}

void BM_IsqlToDevNull(benchmark::State& AState)
{
  const int rows = int(AState.range(0));
  const QString script = BenchFile("select.sql");
  QFile file(script);
  if (!file.open(QIODevice::WriteOnly) || file.write("SELECT * FROM T;\n") < 0)
    throw std::runtime_error("cannot write the isql script");
  file.close();
  const QByteArray command = QStringLiteral("isql-fb -q -user SYSDBA -ch UTF8 -i '%1' -o /dev/null '%2'")
                               .arg(script, DatabasePath(rows))
                               .toLocal8Bit();
  const double before = ProcessorSeconds(RUSAGE_CHILDREN);
  TimeCommand(AState, command);
  AState.counters["CPU s"] = ProcessorSeconds(RUSAGE_CHILDREN) - before;
  AState.SetItemsProcessed(AState.iterations() * rows);
}

void BM_GbakBackup(benchmark::State& AState)
{
  const int rows = int(AState.range(0));
  const QByteArray command =
    QStringLiteral("gbak -b -user SYSDBA '%1' '%2'").arg(DatabasePath(rows), BenchFile("pump.fbk")).toLocal8Bit();
  const double before = ProcessorSeconds(RUSAGE_CHILDREN);
  // The callback deletes the backup file, so that backups do not pile up from one run to the next.
  TimeCommand(AState, command, [] { QFile::remove(BenchFile("pump.fbk")); });
  AState.counters["CPU s"] = ProcessorSeconds(RUSAGE_CHILDREN) - before;
  AState.SetItemsProcessed(AState.iterations() * rows);
}

BENCHMARK(BM_DataPumpToFile)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_IsqlToDevNull)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
BENCHMARK(BM_GbakBackup)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
  TBenchProgram program(argc, argv);
  TSQLGeneratorDataModule generator;
  // Only the rows: the data pump's other sections cost nothing on one table.
  TOptionsContainer& options = *OptionsContainer();
  // Saving to a file is what brings up the file dialog that the benchmark's handler answers.
  options.SetDataPumpSaveToFile(true);
  options.SetDataPumpShowTableFilter(false);
  options.SetDataPumpDisableChecks(false);
  options.SetDataPumpDisableForeignKeys(false);
  options.SetDataPumpDisableTriggers(false);
  options.SetDataPumpUpdateSequences(false);
  options.SetDataPumpIgnoreBLOBs(false);
  return RunFirebirdBenchmarks(argc, argv, [] {
    // Disconnecting each database after filling it leaves the file free for isql-fb and gbak to
    // open.
    for (const int rows : {100000, 1000000})
      CreateBenchTable(DatabasePath(rows), QLatin1String(Columns), QLatin1String(Values), rows)->Disconnect();
  });
}
