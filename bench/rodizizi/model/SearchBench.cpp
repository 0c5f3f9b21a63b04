// Searches a text of 100 million characters in 1,000,000 lines, as the editor joins its lines, for a
// plain word (with and without case), a whole word and a regular expression. Throughput is given in
// characters (items) and in bytes of the UTF-16 text.
#include "rodizizi/model/Rodizizi.Search.Normal.h"
#include "rodizizi/model/Rodizizi.Search.RegularExpressions.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr int LineCount = 1000 * 1000;
constexpr int LineLength = 99;

// Lines of words from a small vocabulary; every 1000th line holds "needle", and "needles" and
// "pineneedle" appear as near misses for the whole-word search.
const QString& Text()
{
  static const QString text = [] {
    static const char* const Words[] = {"select", "from", "where", "table", "index", "order", "group",
                                        "value", "column", "trigger", "commit", "needles", "pineneedle"};
    std::mt19937 random(42);
    QString result;
    result.reserve(qsizetype(LineCount) * (LineLength + 1));
    for (int line = 0; line < LineCount; ++line)
    {
      QString row = line % 1000 == 0 ? QStringLiteral("needle ") : QString();
      while (row.size() < LineLength)
        row += QLatin1String(Words[random() % std::size(Words)]) + u' ';
      row.truncate(LineLength);
      result += row;
      result += u'\n';
    }
    return result;
  }();
  return text;
}

void Run(benchmark::State& AState, TRodiziziSearchBase& AEngine)
{
  const QString& text = Text();
  int count = 0;
  for (auto _ : AState)
  {
    count = AEngine.SearchAll(text);
    benchmark::DoNotOptimize(count);
  }
  AState.counters["results"] = count;
  AState.SetItemsProcessed(int64_t(AState.iterations()) * text.size());
  AState.SetBytesProcessed(int64_t(AState.iterations()) * text.size() * int64_t(sizeof(QChar)));
}

void PlainSearch(benchmark::State& AState)
{
  TRodiziziNormalSearch engine(false, QStringLiteral("\n"));
  engine.SetCaseSensitive(AState.range(0) != 0);
  engine.SetPattern(QStringLiteral("needle"));
  Run(AState, engine);
}

void WholeWordSearch(benchmark::State& AState)
{
  TRodiziziNormalSearch engine(false, QStringLiteral("\n"));
  engine.SetCaseSensitive(true);
  engine.SetWholeWordsOnly(true);
  engine.SetPattern(QStringLiteral("needle"));
  Run(AState, engine);
}

void RegularExpressionSearch(benchmark::State& AState)
{
  TRodiziziRegexSearch engine;
  engine.SetCaseSensitive(AState.range(0) != 0);
  engine.SetPattern(QStringLiteral("\\bne+dle\\b"));
  Run(AState, engine);
}

// The anchor of the regular-expression search: the same pattern in one call of the library over
// the whole text, which nothing can cut short or cancel.
void RegularExpressionOneCall(benchmark::State& AState)
{
  QRegularExpression::PatternOptions options = QRegularExpression::MultilineOption;
  if (AState.range(0) == 0)
    options |= QRegularExpression::CaseInsensitiveOption;
  QRegularExpression expression(QStringLiteral("\\bne+dle\\b"), options);
  expression.optimize();
  const QString& text = Text();
  int count = 0;
  for (auto _ : AState)
  {
    count = 0;
    for (QRegularExpressionMatchIterator i = expression.globalMatch(text); i.hasNext(); i.next())
      ++count;
    benchmark::DoNotOptimize(count);
  }
  AState.counters["results"] = count;
  AState.SetItemsProcessed(int64_t(AState.iterations()) * text.size());
  AState.SetBytesProcessed(int64_t(AState.iterations()) * text.size() * int64_t(sizeof(QChar)));
}

} // namespace

BENCHMARK(PlainSearch)->ArgName("CaseSensitive")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeWordSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(RegularExpressionSearch)->ArgName("CaseSensitive")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(RegularExpressionOneCall)->ArgName("CaseSensitive")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
