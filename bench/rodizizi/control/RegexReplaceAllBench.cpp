// A regular-expression replace-all with group references over a script of INSERT lines,
// every line one match, then its undo step, beside a QPlainTextEdit doing the same: its
// document's find with the same expression, each match replaced inside one edit block,
// then its undo.
#include "bench/ReplaceAllScript.h"
#include "bench/WidgetBench.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Replace.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

// Times a regex replace-all plus its undo in two editors, each hosted by this struct in a shown
// 800 by 600 window. Both benchmarks build the same text from their argument, reload it untimed
// before each pass, then time the replacing and the undo together. After the loop the text must
// equal the original, or the run is reported as an error.
struct TShown
{
  explicit TShown(QWidget* AChild)
  {
    Window.resize(800, 600);
    // The window takes ownership here and deletes the child with itself, so AChild must come from
    // new. Parenting before show() makes the child appear with the window.
    AChild->setParent(&Window);
    AChild->setGeometry(0, 0, 800, 600);
    Window.show();
    QApplication::processEvents();
  }
  QWidget Window;
};

void BM_RegexReplaceAllAndUndo(benchmark::State& AState)
{
  auto* editor = new Rodizizi::TRodizizi(nullptr);
  TShown shown(editor);
  const QString text = ReplaceAllScriptText(int(AState.range(0)));
  editor->Replace()->SetOptions({roReplaceAll, roEntireScope});
  editor->Replace()->SetEngine(seRegularExpression);
  int replaced = 0;
  for (auto _ : AState)
  {
    AState.PauseTiming();
    editor->SetText(text);
    AState.ResumeTiming();
    replaced = editor->ReplaceText(ReplaceAllPattern, ReplaceAllReplacement, true, 0);
    editor->DoUndo();
  }
  if (editor->Text() != text)
    AState.SkipWithError("the undo did not bring the text back");
  AState.counters["replaced"] = replaced;
}
BENCHMARK(BM_RegexReplaceAllAndUndo)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_PlainTextEditAnchor(benchmark::State& AState)
{
  auto* edit = new QPlainTextEdit;
  TShown shown(edit);
  const QString text = ReplaceAllScriptText(int(AState.range(0)));
  const QRegularExpression expression(ReplaceAllPattern, QRegularExpression::CaseInsensitiveOption);
  int replaced = 0;
  for (auto _ : AState)
  {
    AState.PauseTiming();
    edit->setPlainText(text);
    AState.ResumeTiming();
    QTextDocument& document = *edit->document();
    QTextCursor edits(&document);
    edits.beginEditBlock();
    // Reset on each pass, so the counter reports one pass and not the sum.
    replaced = 0;
    // insertText leaves the cursor behind the new text, so the next search never rereads a
    // replacement. A null cursor ends the loop.
    for (QTextCursor found = document.find(expression); !found.isNull(); found = document.find(expression, found))
    {
      // find() returns only a cursor, so the selection is matched again to get group 1.
      const QRegularExpressionMatch match = expression.match(found.selectedText());
      found.insertText(QStringLiteral("nm %1 x").arg(match.captured(1)));
      ++replaced;
    }
    edits.endEditBlock();
    // The closed edit block makes this single undo revert every replacement.
    document.undo();
  }
  if (edit->toPlainText() != text)
    AState.SkipWithError("the undo did not bring the text back");
  AState.counters["replaced"] = replaced;
}
BENCHMARK(BM_PlainTextEditAnchor)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  return RunWidgetBenchmarks(argc, argv);
}
