// The fold scanner beside the highlighter's tokenizer over the same lines, in one run:
// a rescan and a first scan of the 1,000,000-line SQL script with the SQL fold
// definition, and the scan of a markup file of about 100 MB whose every row tag has its
// own attributes (so that each adds a fold item). And the matching-pair search from an unmatched BEGIN on line 1 of
// the script, with the line counts kept from the search before and without them, beside
// a keystroke and repaint of QPlainTextEdit holding the same script.
#include "bench/WidgetBench.h"
#include "bench/rodizizi/SqlScript.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "tests/rodizizi/control/FoldDefinitions.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

namespace {

const qint64 MarkupBytes = 100LL * 1000 * 1000;

QStringList MakeScript()
{
  return SqlScriptLines(ScriptLineCount);
}

QStringList MakeMarkup()
{
  QStringList lines;
  qint64 bytes = 0;
  for (int i = 0; bytes < MarkupBytes; ++i)
  {
    lines << QStringLiteral("<row id=\"%1\" name='n%1'><v>text %1</v></row>").arg(i);
    bytes += lines.back().size() + 1;
  }
  return lines;
}

const QStringList& Script()
{
  static const QStringList script = MakeScript();
  return script;
}

const QStringList& Markup()
{
  static const QStringList markup = MakeMarkup();
  return markup;
}

void Tokenize(benchmark::State& AState, const QStringList& ALines)
{
  TRodiziziHighlighter highlighter(nullptr);
  BuildSqlRules(highlighter);
  std::vector<TRodiziziRange*> ranges(std::size_t(ALines.size()));
  for (auto _ : AState)
  {
    highlighter.ResetRange();
    for (qsizetype line = 0; line < ALines.size(); ++line)
    {
      highlighter.SetLine(ALines.at(line));
      while (!highlighter.EndOfLine())
      {
        benchmark::DoNotOptimize(highlighter.TokenAttribute());
        highlighter.Next();
      }
      ranges[std::size_t(line)] = highlighter.Range();
    }
  }
  AState.counters["lines"] = double(ALines.size());
}

// A shown editor holding the text with the named fold definition.
struct TShownEditor
{
  explicit TShownEditor(const QString& ADefinition, const QStringList& ALines, const QString& AFirstLine = QString())
  {
    Window.resize(800, 600);
    Editor = new Rodizizi::TRodizizi(&Window);
    Editor->setGeometry(0, 0, 800, 600);
    Window.show();
    QApplication::processEvents();
    Editor->CodeFolding()->SetVisible(true);
    FoldDefinitions::Load(ADefinition, *Editor);
    QString text = ALines.join(QLatin1Char('\n'));
    if (!AFirstLine.isEmpty())
      text.prepend(AFirstLine + QLatin1Char('\n'));
    Editor->SetText(text);
  }

  QWidget Window;
  Rodizizi::TRodizizi* Editor;
};

void BM_TokenizeScript(benchmark::State& AState)
{
  Tokenize(AState, Script());
}

void BM_FoldRescanScript(benchmark::State& AState)
{
  TShownEditor shown(QStringLiteral("sql"), Script());
  for (auto _ : AState)
    shown.Editor->RescanCodeFoldingRanges();
  AState.counters["ranges"] = double(shown.Editor->AllCodeFoldingRanges()->AllCount());
}

// The scan of a text that has no ranges yet, as loading a file meets it: every range is
// built anew, with no lookups around it.
void BM_FoldFreshScanScript(benchmark::State& AState)
{
  TShownEditor shown(QStringLiteral("sql"), Script());
  for (auto _ : AState)
  {
    AState.PauseTiming();
    shown.Editor->ClearCodeFoldings();
    AState.ResumeTiming();
    shown.Editor->ScanCodeFoldingRanges();
  }
  AState.counters["ranges"] = double(shown.Editor->AllCodeFoldingRanges()->AllCount());
}

void BM_TokenizeMarkup(benchmark::State& AState)
{
  Tokenize(AState, Markup());
}

// The first scan adds a fold item per distinct tag; a rescan finds them in place.
void BM_FoldScanMarkup(benchmark::State& AState)
{
  TShownEditor shown(QStringLiteral("markup"), Markup());
  for (auto _ : AState)
    shown.Editor->RescanCodeFoldingRanges();
  AState.counters["ranges"] = double(shown.Editor->AllCodeFoldingRanges()->AllCount());
  AState.counters["items"] = double(shown.Editor->Highlighter()->CodeFoldingRegions()[0]->Count());
}

// With AFresh every search reads the lines again, as one without kept line counts does.
void MatchingPairUnmatchedBegin(benchmark::State& AState, bool AFresh)
{
  TShownEditor shown(QStringLiteral("sql"), Script(), QStringLiteral("BEGIN"));
  TRodiziziHighlighter& highlighter = *shown.Editor->Highlighter();
  auto keywords = std::make_unique<TRodiziziKeyList>();
  keywords->SetTokenType(Types::ttReservedWord);
  for (const char* word : Keywords)
    keywords->KeyList().Add(QString::fromLatin1(word));
  highlighter.MainRules()->AddKeyList(std::move(keywords));
  highlighter.MatchingPairs() = {{QStringLiteral("begin"), QStringLiteral("end")}};
  highlighter.SetLoaded(true);
  TRodiziziMatchingPairMatch match;
  for (auto _ : AState)
  {
    if (AFresh)
    {
      AState.PauseTiming();
      shown.Editor->ClearMatchingPair();
      AState.ResumeTiming();
    }
    benchmark::DoNotOptimize(shown.Editor->GetMatchingToken({1, 1}, match));
  }
  if (shown.Editor->GetMatchingToken({1, 1}, match) != trOpenTokenFound)
    AState.SkipWithError("the BEGIN of line 1 should have no partner");
}

void BM_MatchingPairUnmatchedBegin(benchmark::State& AState)
{
  MatchingPairUnmatchedBegin(AState, false);
}

void BM_MatchingPairUnmatchedBeginFresh(benchmark::State& AState)
{
  MatchingPairUnmatchedBegin(AState, true);
}

void BM_PlainTextKeystroke(benchmark::State& AState)
{
  QPlainTextEdit edit;
  edit.resize(800, 600);
  edit.setPlainText(Script().join(QLatin1Char('\n')));
  edit.show();
  QApplication::processEvents();
  for (auto _ : AState)
  {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&edit, &press);
    QApplication::sendEvent(&edit, &release);
    edit.viewport()->repaint();
  }
}

}  // namespace

BENCHMARK(BM_TokenizeScript)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FoldRescanScript)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FoldFreshScanScript)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TokenizeMarkup)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FoldScanMarkup)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MatchingPairUnmatchedBegin)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MatchingPairUnmatchedBeginFresh)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainTextKeystroke)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
  return RunWidgetBenchmarks(argc, argv);
}
