// Undo and redo of a regular-expression replace-all in an SQL editor tab, every line of
// a script of INSERT lines one match, beside a QPlainTextEdit undoing and redoing the
// same replacements made inside one edit block, in one run, for a script of 20,000 lines
// and one of 250,000. The tab's caption, actions and status bar follow the editor's
// changes: their cost is what this measures, and whether it grows with the script.
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"
#include "bench/ReplaceAllScript.h"
#include "bench/app/BenchProgram.h"
#include "bench/WidgetBench.h"
#include "platform/Firebird.Query.h"
#include "rodizizi/model/Rodizizi.Replace.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

void BM_SQLEditorUndoRedoReplaceAll(benchmark::State& AState)
{
  TIBCQuery objects;
  TSQLEditorFrame frame(nullptr, nullptr, &objects);
  frame.resize(1000, 700);
  frame.show();
  frame.SetVisible(true);
  QApplication::processEvents();
  SQLEditor::TRodizizi& editor = *frame.GetActiveEditorTab()->FEditor;
  const QString text = ReplaceAllScriptText(int(AState.range(0)));
  editor.SetText(text);
  editor.Replace()->SetOptions({roReplaceAll, roEntireScope});
  editor.Replace()->SetEngine(seRegularExpression);
  editor.ReplaceText(ReplaceAllPattern, ReplaceAllReplacement, true, 0);
  for (auto _ : AState)
  {
    editor.DoUndo();
    editor.DoRedo();
  }
  editor.DoUndo();
  if (editor.Text() != text)
    AState.SkipWithError("the undo did not bring the text back");
}
BENCHMARK(BM_SQLEditorUndoRedoReplaceAll)->Arg(20000)->Arg(250000)->Unit(benchmark::kMillisecond);

void BM_PlainTextEditAnchor(benchmark::State& AState)
{
  QPlainTextEdit edit;
  edit.resize(1000, 700);
  edit.show();
  const QString text = ReplaceAllScriptText(int(AState.range(0)));
  edit.setPlainText(text);
  const QRegularExpression expression(ReplaceAllPattern);
  QTextDocument& document = *edit.document();
  QTextCursor edits(&document);
  edits.beginEditBlock();
  for (QTextCursor found = document.find(expression); !found.isNull(); found = document.find(expression, found))
    found.insertText(QStringLiteral("nm %1 x").arg(expression.match(found.selectedText()).captured(1)));
  edits.endEditBlock();
  for (auto _ : AState)
  {
    document.undo();
    document.redo();
  }
  document.undo();
  if (edit.toPlainText() != text)
    AState.SkipWithError("the undo did not bring the text back");
}
BENCHMARK(BM_PlainTextEditAnchor)->Arg(20000)->Arg(250000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  TBenchProgram program(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
