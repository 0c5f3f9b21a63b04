// The editor's search-all over a text of about 100 million characters in 1,000,000 lines,
// for a word found on every 1000th line and for one found on every line (1,000,000
// hits), beside the search engine alone over the same joined text in the same run.
// "engine" is the engine's own search; "search_all" is the whole editor call: joining
// the lines, the engine, and turning the hits into text positions.
#include "bench/WidgetBench.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Search.Normal.h"

#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

constexpr int LineCount = 1000 * 1000;
constexpr int LineLength = 99;

QString BenchText()
{
  static const char* const Words[] = {"select", "from", "where", "table", "index", "order", "group", "value"};
  QString text;
  text.reserve(qsizetype(LineCount) * (LineLength + 1));
  for (int line = 0; line < LineCount; ++line)
  {
    QString row = line % 1000 == 0 ? QStringLiteral("needle ") : QStringLiteral("every ");
    for (int word = line; row.size() < LineLength; ++word)
      row += QLatin1String(Words[word % std::size(Words)]) + u' ';
    row.truncate(LineLength);
    text += row;
    text += u'\n';
  }
  return text;
}

TCustomRodizizi& Editor()
{
  static QWidget* window = [] {
    auto* result = new QWidget;
    result->resize(600, 400);
    auto* editor = new Rodizizi::TRodizizi(result);
    editor->setObjectName(QStringLiteral("editor"));
    editor->setGeometry(0, 0, 600, 400);
    result->show();
    editor->SetText(BenchText());
    return result;
  }();
  return *window->findChild<TCustomRodizizi*>(QStringLiteral("editor"));
}

void BM_Engine(benchmark::State& AState, const QString& APattern)
{
  const QString text = Editor().Lines()->Text();
  TRodiziziNormalSearch engine(false, QStringLiteral("\n"));
  engine.SetPattern(APattern);
  int hits = 0;
  for (auto _ : AState)
    hits = engine.SearchAll(text);
  AState.counters["hits"] = hits;
}

void BM_JoinLines(benchmark::State& AState)
{
  for (auto _ : AState)
    benchmark::DoNotOptimize(Editor().Lines()->Text());
}

void BM_SearchAll(benchmark::State& AState, const QString& APattern)
{
  TCustomRodizizi& editor = Editor();
  editor.Search()->SetSearchText(APattern);
  for (auto _ : AState)
    editor.SearchAll();
  AState.counters["hits"] = double(editor.Search()->Items().size());
}

BENCHMARK_CAPTURE(BM_Engine, rare, QStringLiteral("needle"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchAll, rare, QStringLiteral("needle"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Engine, every_line, QStringLiteral("every"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchAll, every_line, QStringLiteral("every"))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JoinLines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  return RunWidgetBenchmarks(argc, argv, [] { delete Editor().window(); });
}
