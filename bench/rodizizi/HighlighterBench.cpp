// The tokenizer over a script of 1,000,000 SQL lines, with an SQL rule set built the
// way a definition describes it: keywords, numbers, strings, quoted names, line
// comments and block comments that run over several lines. Each line starts from the
// range stored for the line before it, and its end range is stored, as the editor does.
#include "bench/rodizizi/SqlScript.h"
#include "rodizizi/model/Rodizizi.Highlighter.h"

#include <QStringList>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

const QStringList& Script()
{
  static const QStringList script = SqlScriptLines(ScriptLineCount);
  return script;
}

void BM_TokenizeScript(benchmark::State& AState)
{
  const QStringList& script = Script();
  TRodiziziHighlighter highlighter(nullptr);
  BuildSqlRules(highlighter);
  std::vector<TRodiziziRange*> ranges(std::size_t(script.size()));
  qint64 tokens = 0;
  for (auto _ : AState)
  {
    highlighter.ResetRange();
    for (qsizetype line = 0; line < script.size(); ++line)
    {
      highlighter.SetLine(script.at(line));
      while (!highlighter.EndOfLine())
      {
        benchmark::DoNotOptimize(highlighter.TokenAttribute());
        ++tokens;
        highlighter.Next();
      }
      ranges[std::size_t(line)] = highlighter.Range();
    }
  }
  AState.counters["lines/s"] = benchmark::Counter(double(script.size()) * double(AState.iterations()), benchmark::Counter::kIsRate);
  AState.counters["tokens/line"] = double(tokens) / (double(script.size()) * double(AState.iterations()));
  if (ranges.back() != highlighter.MainRules())
    AState.SkipWithError("the script does not end in the main rules");
}

}  // namespace

BENCHMARK(BM_TokenizeScript)->Unit(benchmark::kMillisecond)->MinTime(3.0);
