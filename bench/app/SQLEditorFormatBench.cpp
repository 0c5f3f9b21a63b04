// The SQL editor's Format with the connection's names: a 100 KB script formatted with
// 50,000 column and 5,000 table names in the frame's lists, next to the same script
// formatted with the lists empty, in one run. The names should cost little: the ratio
// of the two is the number to watch.
#include "app/core/Reredure.DataModule.Main.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"
#include "bench/app/BenchProgram.h"
#include "bench/WidgetBench.h"
#include "common/RoRuvazo.FileUtils.h"
#include "platform/Firebird.Query.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Options.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const char ScriptBlock[] =
  "select c.id, c.name, c.city, t_17.amount from customer c\r\n"
  "  left join table_17 t_17 on t_17.customer_id = c.id and t_17.column_42 > 0\r\n"
  "where c.name like 'A%' and c.column_4242 in (1, 2, 3) order by c.name;\r\n"
  "update table_4999 set column_49999 = 1, note = 'x' where id = 42;\r\n";

QString Script()
{
  QString script;
  while (script.size() < 100 * 1024)
    script += QString::fromLatin1(ScriptBlock);
  return script;
}

TSQLEditorFrame& Frame()
{
  static TIBCQuery* objects = new TIBCQuery;
  static TSQLEditorFrame* frame = new TSQLEditorFrame(nullptr, nullptr, objects);
  return *frame;
}

void Format(benchmark::State& AState, bool ANames)
{
  TSQLEditorFrame& frame = Frame();
  frame.FColumnNames.clear();
  frame.FTableNames.clear();
  if (ANames)
  {
    for (int i = 0; i < 50000; ++i)
      frame.FColumnNames.append(QStringLiteral("COLUMN_%1;Column in table TABLE_%2").arg(i).arg(i % 5000));
    for (int i = 0; i < 5000; ++i)
      frame.FTableNames.append(QStringLiteral("TABLE_%1;Table").arg(i));
  }
  const QString script = Script();
  for (auto _ : AState)
    benchmark::DoNotOptimize(frame.FormatEditorSQL(script));
  AState.SetBytesProcessed(AState.iterations() * script.size() * 2);
}

void BM_FormatWithNames(benchmark::State& AState) { Format(AState, true); }
void BM_FormatWithEmptyLists(benchmark::State& AState) { Format(AState, false); }

BENCHMARK(BM_FormatWithEmptyLists)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FormatWithNames)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
  TBenchProgram program(argc, argv);
  SQLFormatterOptionsContainer()->ReadIniFile();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete &Frame();
  return 0;
}
