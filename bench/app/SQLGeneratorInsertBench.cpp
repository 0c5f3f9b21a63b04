// The SQL generator's INSERT statements of a table of 1,000,000 rows and 10 columns of an
// embedded database, beside isql-fb writing the rows of the same SELECT to a file, in one
// run. Besides the wall time: the processor seconds each side spent (both run the
// embedded engine; on a busy machine these are the steadier figures), the size of the
// generated text in UTF-8, how far the process's resident memory rose above where it
// stood before the run, and how much more than before the first run it still holds
// once the text is freed.
#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "bench/app/BenchProgram.h"
#include "bench/ProcessMemory.h"
#include "bench/platform/FirebirdBench.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.FileUtils.h"
#include "platform/StringList.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>
#include <sys/resource.h>

namespace {

constexpr int RowCount = 1000000;

const char Columns[] = "id integer not null primary key, code varchar(12), name varchar(40), qty smallint, "
                       "big bigint, price numeric(12, 2), ratio double precision, created date, "
                       "stamp timestamp, flag boolean";

QString& DatabasePath()
{
  static QString path;
  return path;
}

double ProcessorSeconds(int AWho)
{
  rusage usage{};
  getrusage(AWho, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_CreateTableInsert(benchmark::State& AState)
{
  TConnection connection;
  connection.SetDatabase(DatabasePath());
  connection.SetUsername(QStringLiteral("SYSDBA"));
  connection.Options().Protocol = TIBCProtocol::Local;
  connection.Options().Charset = QStringLiteral("UTF8");
  connection.Connect();
  TSQLGeneratorDataModule generator;
  const double before = ProcessorSeconds(RUSAGE_SELF);
  double textMB = 0;
  double memoryMB = 0;
  double keptMB = 0;
  const double start = ProcessMemoryMB("VmRSS:");
  for (auto _ : AState)
  {
    const double resident = ProcessMemoryMB("VmRSS:");
    ResetPeakMemory();
    qint64 bytes = 0;
    {
      TStringList strings;
      generator.CreateTableInsert(connection, QStringLiteral("T"), strings, nullptr);
      memoryMB = ProcessMemoryMB("VmHWM:") - resident;
      AState.PauseTiming();
      for (int i = 0; i < strings.Count(); ++i)
        bytes += strings.Strings(i).toUtf8().size() + 2;
      AState.ResumeTiming();
    }
    keptMB = ProcessMemoryMB("VmRSS:") - start;
    textMB = double(bytes) / 1e6;
  }
  AState.counters["CPU s"] = ProcessorSeconds(RUSAGE_SELF) - before;
  AState.counters["text MB"] = textMB;
  AState.counters["memory rise MB"] = memoryMB;
  AState.counters["memory kept MB"] = keptMB;
  AState.SetItemsProcessed(AState.iterations() * RowCount);
}

void BM_IsqlToFile(benchmark::State& AState)
{
  const QString script = BenchFile("select.sql");
  QFile file(script);
  if (!file.open(QIODevice::WriteOnly) || file.write("SELECT * FROM T;\n") < 0)
    throw std::runtime_error("cannot write the isql script");
  file.close();
  const QByteArray command = QStringLiteral("isql-fb -q -user SYSDBA -ch UTF8 -i '%1' -o '%2' '%3'")
                               .arg(script, BenchFile("isql.txt"), DatabasePath())
                               .toLocal8Bit();
  const double before = ProcessorSeconds(RUSAGE_CHILDREN);
  TimeCommand(AState, command);
  AState.counters["CPU s"] = ProcessorSeconds(RUSAGE_CHILDREN) - before;
  AState.counters["file MB"] = double(QFile(BenchFile("isql.txt")).size()) / 1e6;
  AState.SetItemsProcessed(AState.iterations() * RowCount);
}

BENCHMARK(BM_CreateTableInsert)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_IsqlToFile)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
  TBenchProgram program(argc, argv);
  OptionsContainer()->SetDataPumpIgnoreBLOBs(true);
  return RunFirebirdBenchmarks(argc, argv, [] {
    DatabasePath() = BenchFile("insert.fdb");
    CreateBenchTable(DatabasePath(), QLatin1String(Columns),
                     QStringLiteral(":i, 'C' || :i, 'Name ' || mod(:i, 9973) || ' O''Brien; \"x\"', mod(:i, 1000), "
                                    ":i * 1000003, :i / 100.0, :i / 7e0, dateadd(mod(:i, 3000) day to date '2020-01-01'), "
                                    "dateadd(:i second to timestamp '2020-01-01 00:00:00'), mod(:i, 2) = 0"),
                     RowCount)
      ->Disconnect();
  });
}
