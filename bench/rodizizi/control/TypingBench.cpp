// Typing "/*" at the start of line 1 of the 1,000,000-line SQL script, as key events
// through the shown editor with its repaint, beside QPlainTextEdit holding the same text
// and taking the same keys. And the highlighter states rescanned from line 1 once "/*"
// stands there, in a script whose comments are left out so that the new one runs to
// the end, beside the highlighter tokenizing those lines.
#include "bench/WidgetBench.h"
#include "bench/rodizizi/SqlScript.h"
#include "rodizizi/control/Rodizizi.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <benchmark/benchmark.h>

namespace {

const int WindowWidth = 800;
const int WindowHeight = 600;

void SendKey(QWidget* AWidget, Qt::Key AKey, const QString& AText)
{
  QKeyEvent press(QEvent::KeyPress, AKey, Qt::NoModifier, AText);
  QKeyEvent release(QEvent::KeyRelease, AKey, Qt::NoModifier, AText);
  QApplication::sendEvent(AWidget, &press);
  QApplication::sendEvent(AWidget, &release);
}

void TypeCommentOpener(QWidget* AWidget)
{
  SendKey(AWidget, Qt::Key_Slash, QStringLiteral("/"));
  SendKey(AWidget, Qt::Key_Asterisk, QStringLiteral("*"));
}

// The script without its block comments: "/*" typed on line 1 then opens a comment that
// no later line closes.
QStringList ScriptWithoutBlockComments()
{
  QStringList lines = SqlScriptLines(ScriptLineCount);
  for (QString& line : lines)
    if (line.contains(QLatin1String("/*")) || line.contains(QLatin1String("*/")))
      line = QStringLiteral("-- audit rows");
  return lines;
}

struct TShownEditor
{
  explicit TShownEditor(const QStringList& ALines)
  {
    Window.resize(WindowWidth, WindowHeight);
    Editor = new Rodizizi::TRodizizi(&Window);
    Editor->setGeometry(0, 0, WindowWidth, WindowHeight);
    BuildSqlRules(*Editor->Highlighter());
    Editor->Highlighter()->SetLoaded(true);
    Window.show();
    QApplication::processEvents();
    Editor->SetText(ALines.join(QLatin1Char('\n')));
    Editor->RescanHighlighterRanges();
    Editor->setFocus();
  }

  QWidget Window;
  Rodizizi::TRodizizi* Editor;
};

void BM_EditorTypesCommentOpener(benchmark::State& AState)
{
  TShownEditor shown(SqlScriptLines(ScriptLineCount));
  const QString first = shown.Editor->Lines()->Strings(0);
  for (auto _ : AState)
  {
    AState.PauseTiming();
    shown.Editor->SetTextPosition({1, 0});
    AState.ResumeTiming();
    TypeCommentOpener(shown.Editor);
    shown.Editor->viewport()->repaint();
    AState.PauseTiming();
    if (shown.Editor->Lines()->Strings(0) != QStringLiteral("/*") + first)
      AState.SkipWithError("the keys did not type \"/*\"");
    while (shown.Editor->Lines()->Strings(0) != first && shown.Editor->CanUndo())
      shown.Editor->DoUndo();
    AState.ResumeTiming();
  }
}

void BM_PlainTextTypesCommentOpener(benchmark::State& AState)
{
  QWidget window;
  window.resize(WindowWidth, WindowHeight);
  auto* edit = new QPlainTextEdit(&window);
  edit->setGeometry(0, 0, WindowWidth, WindowHeight);
  edit->setPlainText(SqlScriptLines(ScriptLineCount).join(QLatin1Char('\n')));
  window.show();
  QApplication::processEvents();
  edit->setFocus();
  const QString first = SqlScriptLine(0);
  for (auto _ : AState)
  {
    AState.PauseTiming();
    edit->moveCursor(QTextCursor::Start);
    AState.ResumeTiming();
    TypeCommentOpener(edit);
    edit->viewport()->repaint();
    AState.PauseTiming();
    if (edit->document()->firstBlock().text() != QStringLiteral("/*") + first)
      AState.SkipWithError("the keys did not type \"/*\"");
    while (edit->document()->firstBlock().text() != first && edit->document()->isUndoAvailable())
      edit->undo();
    AState.ResumeTiming();
  }
}

void BM_EditorRescansOpenComment(benchmark::State& AState)
{
  TShownEditor shown(ScriptWithoutBlockComments());
  TRodiziziLines& lines = *shown.Editor->Lines();
  const QString first = lines.Strings(0);
  int rescanned = 0;
  for (auto _ : AState)
  {
    AState.PauseTiming();
    lines.SetStrings(0, QStringLiteral("/*") + first);
    AState.ResumeTiming();
    rescanned = shown.Editor->RescanHighlighterRangesFrom(0) + 1;
    AState.PauseTiming();
    lines.SetStrings(0, first);
    shown.Editor->RescanHighlighterRangesFrom(0);
    AState.ResumeTiming();
  }
  AState.counters["lines"] = rescanned;
  if (rescanned != lines.Count())
    AState.SkipWithError("the comment did not run to the end");
}

void BM_TokenizeScriptWithoutBlockComments(benchmark::State& AState)
{
  const QStringList lines = ScriptWithoutBlockComments();
  TRodiziziHighlighter highlighter(nullptr);
  BuildSqlRules(highlighter);
  for (auto _ : AState)
  {
    highlighter.ResetRange();
    for (const QString& line : lines)
    {
      highlighter.SetLine(line);
      while (!highlighter.EndOfLine())
      {
        benchmark::DoNotOptimize(highlighter.TokenAttribute());
        highlighter.Next();
      }
    }
  }
  AState.counters["lines"] = double(lines.size());
}

}  // namespace

// Each step is undone outside the timing, which costs far more than the step: a set
// count keeps the run short.
BENCHMARK(BM_EditorTypesCommentOpener)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_PlainTextTypesCommentOpener)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_EditorRescansOpenComment)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TokenizeScriptWithoutBlockComments)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
  return RunWidgetBenchmarks(argc, argv);
}
