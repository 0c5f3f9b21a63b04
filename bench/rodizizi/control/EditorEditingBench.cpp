// The editor's caret and selection as character indexes at the last line of the
// 1,000,000-line script, beside joining its text once (Lines.Text); a top-line step with
// its scroll-bar update on 1,000 and on 1,000,000 lines; replacing the whole of a 1 MB
// SQL text as Format does (select all, set the selected text), then undoing and redoing
// it, beside QPlainTextEdit doing the same; and adding carets in row order, 1,000 and
// 10,000 of them, beside appending as many cursors to a plain list.
#include "bench/WidgetBench.h"
#include "bench/rodizizi/SqlScript.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Lines.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

const int WindowWidth = 600;
const int WindowHeight = 700;

QString Script(int ALineCount)
{
  QStringList lines;
  lines.reserve(ALineCount);
  for (int i = 0; i < ALineCount; ++i)
    lines << SqlScriptLine(i) + QStringLiteral(" /* %1 */").arg(i);
  return lines.join(QStringLiteral("\r\n"));
}

// About 1 MB of script, and the same text as a formatter would give it back: every
// line indented and upper-cased, so that no line stays as it was.
const QString& MegabyteScript()
{
  static const QString text = Script(16000);
  return text;
}

const QString& FormattedScript()
{
  static const QString text = [] {
    QStringList lines = MegabyteScript().split(QStringLiteral("\r\n"));
    for (QString& line : lines)
      line = QStringLiteral("  ") + line.toUpper();
    return lines.join(QStringLiteral("\r\n"));
  }();
  return text;
}

// Shown editors, one per line count, kept for the whole run.
struct TShownEditor
{
  std::unique_ptr<QWidget> Window;
  Rodizizi::TRodizizi* Editor = nullptr;
};

std::map<int, TShownEditor>& Editors()
{
  static std::map<int, TShownEditor> editors;
  return editors;
}

Rodizizi::TRodizizi& ShownEditor(int ALineCount)
{
  TShownEditor& shown = Editors()[ALineCount];
  if (!shown.Editor)
  {
    shown.Window = std::make_unique<QWidget>();
    shown.Window->resize(WindowWidth, WindowHeight);
    shown.Editor = new Rodizizi::TRodizizi(shown.Window.get());
    shown.Editor->setGeometry(0, 0, WindowWidth, WindowHeight);
    shown.Window->show();
    QApplication::processEvents();
    if (ALineCount > 0)
      shown.Editor->SetText(Script(ALineCount));
  }
  return *shown.Editor;
}

// Caret and selection as indexes

void BM_CaretIndexAndSelectionStartAtLastLine(benchmark::State& AState)
{
  Rodizizi::TRodizizi& editor = ShownEditor(ScriptLineCount);
  const int last = editor.Lines()->Count() - 1;
  editor.SetTextPosition({5, last});
  editor.SetSelectionBeginPosition({3, last});
  editor.SetSelectionEndPosition({9, last});
  for (auto _ : AState)
  {
    benchmark::DoNotOptimize(editor.CaretIndex());
    benchmark::DoNotOptimize(editor.SelectionStart());
  }
}

void BM_LinesTextJoinedOnce(benchmark::State& AState)
{
  Rodizizi::TRodizizi& editor = ShownEditor(ScriptLineCount);
  for (auto _ : AState)
    benchmark::DoNotOptimize(editor.Lines()->Text());
}

// One step of the top line with the scroll bars set from it, at either file size.
void BM_TopLineStep(benchmark::State& AState)
{
  Rodizizi::TRodizizi& editor = ShownEditor(int(AState.range(0)));
  const int middle = editor.LineNumbersCount() / 2;
  int step = 0;
  for (auto _ : AState)
  {
    editor.SetTopLine(middle + (step++ & 1));
    editor.UpdateScrollBars();
  }
}

// Replacing the whole text, undoing and redoing it

// As Format does: one undo block, so that one undo takes the whole replacement back.
void ReplaceAll(Rodizizi::TRodizizi& AEditor)
{
  AEditor.BeginUndoBlock();
  AEditor.SelectAll();
  AEditor.SetSelectedText(FormattedScript());
  AEditor.EndUndoBlock();
}

enum TStep { stReplace, stUndo, stRedo };

void EditorStep(benchmark::State& AState, TStep AStep)
{
  Rodizizi::TRodizizi& editor = ShownEditor(0);
  for (auto _ : AState)
  {
    AState.PauseTiming();
    editor.SetText(MegabyteScript());
    if (AStep != stReplace)
      ReplaceAll(editor);
    if (AStep == stRedo)
      editor.DoUndo();
    AState.ResumeTiming();
    switch (AStep)
    {
      case stReplace: ReplaceAll(editor); break;
      case stUndo: editor.DoUndo(); break;
      case stRedo: editor.DoRedo(); break;
    }
  }
  if (editor.Text() != (AStep == stUndo ? MegabyteScript() : FormattedScript()))
    AState.SkipWithError("the text is not what the step should leave");
}

void BM_EditorReplaceAll(benchmark::State& AState) { EditorStep(AState, stReplace); }
void BM_EditorUndoReplaceAll(benchmark::State& AState) { EditorStep(AState, stUndo); }
void BM_EditorRedoReplaceAll(benchmark::State& AState) { EditorStep(AState, stRedo); }

void PlainTextStep(benchmark::State& AState, TStep AStep)
{
  QWidget window;
  window.resize(WindowWidth, WindowHeight);
  auto* edit = new QPlainTextEdit(&window);
  edit->setGeometry(0, 0, WindowWidth, WindowHeight);
  window.show();
  QApplication::processEvents();
  const auto replace = [edit] {
    edit->selectAll();
    edit->textCursor().insertText(FormattedScript());
  };
  for (auto _ : AState)
  {
    AState.PauseTiming();
    edit->setPlainText(MegabyteScript());
    if (AStep != stReplace)
      replace();
    if (AStep == stRedo)
      edit->undo();
    AState.ResumeTiming();
    switch (AStep)
    {
      case stReplace: replace(); break;
      case stUndo: edit->undo(); break;
      case stRedo: edit->redo(); break;
    }
  }
}

void BM_PlainTextReplaceAll(benchmark::State& AState) { PlainTextStep(AState, stReplace); }
void BM_PlainTextUndoReplaceAll(benchmark::State& AState) { PlainTextStep(AState, stUndo); }
void BM_PlainTextRedoReplaceAll(benchmark::State& AState) { PlainTextStep(AState, stRedo); }

// Adding carets row by row

void BM_AddCaretsInRowOrder(benchmark::State& AState)
{
  const int count = int(AState.range(0));
  Rodizizi::TRodizizi& editor = ShownEditor(10000);
  const QString text = editor.Text();
  for (auto _ : AState)
  {
    for (int row = 1; row <= count; ++row)
      editor.AddCaret({3, row});
    AState.PauseTiming();
    if (editor.MultiCaretCount() != count)
      AState.SkipWithError("a caret was lost");
    // The carets on vanished rows go, and with one left the extra carets end.
    editor.SetText(QStringLiteral("x"));
    editor.RemoveDuplicateMultiCarets();
    editor.SetText(text);
    AState.ResumeTiming();
  }
  AState.SetComplexityN(count);
}

// What a plain list of text cursors takes for the same rows of a QPlainTextEdit.
void BM_PlainTextCursorsInRowOrder(benchmark::State& AState)
{
  const int count = int(AState.range(0));
  QPlainTextEdit edit;
  edit.setPlainText(Script(10000));
  QTextDocument* document = edit.document();
  for (auto _ : AState)
  {
    QList<QTextCursor> cursors;
    for (int row = 0; row < count; ++row)
    {
      QTextCursor cursor(document->findBlockByNumber(row));
      cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 2);
      cursors << cursor;
    }
    benchmark::DoNotOptimize(cursors.size());
  }
  AState.SetComplexityN(count);
}

}  // namespace

BENCHMARK(BM_CaretIndexAndSelectionStartAtLastLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesTextJoinedOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TopLineStep)->Arg(1000)->Arg(ScriptLineCount)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditorReplaceAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorUndoReplaceAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorRedoReplaceAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTextReplaceAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTextUndoReplaceAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTextRedoReplaceAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddCaretsInRowOrder)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTextCursorsInRowOrder)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  return RunWidgetBenchmarks(argc, argv, [] { Editors().clear(); });
}
