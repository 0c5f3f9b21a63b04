// Sorting 100,000 lines of the editor (natural order, ignoring case) with its undo
// records, beside std::stable_sort of the same lines in a QStringList with the same
// comparison. And the keyword upper-case command over a 1 MB SQL script in lower case,
// beside one whole-word regular-expression replace pass per keyword over the same text.
#include "bench/WidgetBench.h"
#include "bench/rodizizi/SqlScript.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Lines.h"

#include <QRegularExpression>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <utility>
#include <vector>

namespace {

const int LineCount = 100000;
const TRodiziziSortOptions NaturalIgnoreCase{soAsc, soNatural, soIgnoreCase};

// Words with numbers in them and mixed case, in a fixed pseudo-random order.
const QStringList& Lines()
{
  static const QStringList lines = [] {
    static const char* const words[] = {"Table", "column", "INDEX", "view", "Trigger", "proc", "Domain", "seq"};
    QStringList result;
    result.reserve(LineCount);
    quint32 seed = 12345;
    for (int i = 0; i < LineCount; ++i)
    {
      seed = seed * 1103515245u + 12345u;
      result << QStringLiteral("%1_%2 item%3").arg(QLatin1String(words[seed % 8])).arg(seed % 1000).arg(seed >> 20);
    }
    return result;
  }();
  return lines;
}

// An editor in a shown window, as the user has it.
struct TShownEditor
{
  TShownEditor()
  {
    Window.resize(600, 700);
    Editor = new Rodizizi::TRodizizi(&Window);
    Editor->setGeometry(0, 0, 600, 700);
    Window.show();
  }
  QWidget Window;
  Rodizizi::TRodizizi* Editor;
};

void BM_EditorSortNatural(benchmark::State& state)
{
  TShownEditor shown;
  Rodizizi::TRodizizi* editor = shown.Editor;
  const QString text = Lines().join(QStringLiteral("\r\n"));
  for (auto _ : state)
  {
    state.PauseTiming();
    editor->SetText(text);
    state.ResumeTiming();
    editor->Sort(NaturalIgnoreCase);
  }
}
BENCHMARK(BM_EditorSortNatural)->Unit(benchmark::kMillisecond);

void BM_StableSortAnchor(benchmark::State& state)
{
  TRodiziziLines options;
  options.SetSortOptions(NaturalIgnoreCase);
  const auto compare = options.SortComparison();
  for (auto _ : state)
  {
    state.PauseTiming();
    QStringList lines = Lines();
    lines.detach();
    state.ResumeTiming();
    std::stable_sort(lines.begin(), lines.end(),
                     [&compare](const QString& A, const QString& B) { return compare(A, B) < 0; });
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(BM_StableSortAnchor)->Unit(benchmark::kMillisecond);

const QString& LowerCaseScript()
{
  static const QString text = [] {
    QStringList lines;
    qsizetype size = 0;
    for (int i = 0; size < 1024 * 1024; ++i)
    {
      lines << SqlScriptLine(i).toLower();
      size += lines.last().size() + 1;
    }
    return lines.join(QLatin1Char('\n'));
  }();
  return text;
}

void BM_EditorKeywordUpperCase(benchmark::State& state)
{
  TShownEditor shown;
  Rodizizi::TRodizizi* editor = shown.Editor;
  BuildSqlRules(*editor->Highlighter());
  editor->Highlighter()->SetLoaded(true);
  for (auto _ : state)
  {
    state.PauseTiming();
    editor->SetText(LowerCaseScript());
    // The keyword commands, as the case commands, work only with a selection.
    editor->SetTextPositionAndSelection({7, 0}, {1, 0}, {7, 0});
    state.ResumeTiming();
    editor->CommandProcessor(TCustomRodizizi::KeywordUpperCase, QChar(), nullptr);
  }
  state.counters["changed"] = double(editor->Text() != LowerCaseScript());
}
BENCHMARK(BM_EditorKeywordUpperCase)->Unit(benchmark::kMillisecond);

void BM_RegexKeywordUpperCaseAnchor(benchmark::State& state)
{
  std::vector<std::pair<QRegularExpression, QString>> passes;
  for (const char* keyword : Keywords)
    passes.emplace_back(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(keyword)),
                                           QRegularExpression::CaseInsensitiveOption),
                        QString::fromLatin1(keyword));
  for (auto _ : state)
  {
    state.PauseTiming();
    QString text = LowerCaseScript();
    text.detach();
    state.ResumeTiming();
    for (const auto& [expression, upper] : passes)
      text.replace(expression, upper);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_RegexKeywordUpperCaseAnchor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  return RunWidgetBenchmarks(argc, argv);
}
