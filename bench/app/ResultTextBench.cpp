// The result text view: a query of 100,000 rows of ten mixed columns read and rendered as
// a text table, beside isql-fb printing the same rows as a table (SET LIST OFF) to
// /dev/null, on one embedded database in one run. The text is built once per result;
// "render ms" is the share of the rendering alone.
#include "app/sqleditor/Reredure.Frame.SQLEditor.ResultPanel.h"
#include "bench/platform/FirebirdBench.h"
#include "platform/Firebird.Query.h"

#include <QApplication>
#include <QFile>
#include <stdexcept>

namespace {

const int Rows = 100000;

const char Columns[] = "id integer not null primary key, qty smallint, big bigint, price numeric(18, 2), "
                       "name varchar(60), note varchar(200), created date, stamp timestamp, flag boolean, "
                       "ratio double precision";

const char Values[] = ":i, mod(:i, 1000), :i * 1000003, :i / 100.0, 'Name ' || mod(:i, 9973) || ' O''Brien', "
                      "'line one' || ascii_char(13) || ascii_char(10) || 'it''s line ' || :i, "
                      "dateadd(mod(:i, 3000) day to date '2020-01-01'), "
                      "dateadd(:i second to timestamp '2020-01-01 00:00:00'), mod(:i, 2) = 0, :i / 7.0";

const char Select[] = "SELECT * FROM T";

void BM_ResultAsText(benchmark::State& AState)
{
  const auto connection = ConnectBench(BenchFile("results.fdb"));
  double renderSeconds = 0;
  qsizetype length = 0;
  for (auto _ : AState)
  {
    TIBCQuery query(connection.get());
    query.SetFetchAll(true);
    query.SetSQL(QLatin1String(Select));
    query.Open();
    const auto start = std::chrono::steady_clock::now();
    const QString text = SQLEditor::ResultAsText(query);
    renderSeconds += SecondsSince(start);
    length = text.size();
    benchmark::DoNotOptimize(text.constData());
  }
  AState.counters["render ms"] = renderSeconds * 1000 / double(AState.iterations());
  AState.counters["text MB"] = double(length) * 2 / 1e6;
  AState.SetItemsProcessed(AState.iterations() * Rows);
}

void BM_IsqlListOff(benchmark::State& AState)
{
  const QString script = BenchFile("select.sql");
  QFile file(script);
  if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray("SET LIST OFF;\n") + Select + ";\n") < 0)
    throw std::runtime_error("cannot write the isql script");
  file.close();
  const QByteArray command = QStringLiteral("isql-fb -q -user SYSDBA -ch UTF8 -i '%1' -o /dev/null '%2'")
                               .arg(script, BenchFile("results.fdb"))
                               .toLocal8Bit();
  TimeCommand(AState, command);
  AState.SetItemsProcessed(AState.iterations() * Rows);
}

BENCHMARK(BM_ResultAsText)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_IsqlListOff)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
  // The rendering shows the hourglass, which needs a GUI application.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  return RunFirebirdBenchmarks(argc, argv, [] {
    CreateBenchTable(BenchFile("results.fdb"), QLatin1String(Columns), QLatin1String(Values), Rows)->Disconnect();
  });
}
