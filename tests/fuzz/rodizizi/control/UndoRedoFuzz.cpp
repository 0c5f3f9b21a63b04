// Bytes become edits of the editor (typing, replacing a normal or a column selection,
// deleting, pasting several lines, replacing between two positions), undos and redos,
// at positions anywhere in or beyond the text. Afterwards, with everything redone,
// undoing everything must give the first text and caret back and redoing everything the
// last text, with the kept count of visible characters true at each end.
#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Undo.h"
#include "tests/fuzz/rodizizi/control/EditorFuzz.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

const QString Pieces[] = {QStringLiteral("x"),    QStringLiteral("select"),     QStringLiteral("a\nb"),
                          QStringLiteral("\r\n"), QStringLiteral("\t"),         QStringLiteral("one\r\ntwo\nthree"),
                          QStringLiteral("  "),   QStringLiteral("p\n\nq\n"),   QStringView(u"\U0001F600").toString(),
                          QString()};

int CountVisible(const QString& AText)
{
  return int(std::count_if(AText.begin(), AText.end(), [](QChar C) { return C.unicode() > 32; }));
}

// A line from -1 to two past the last, a character from 0 to eight past the line end.
TRodiziziTextPosition Position(TCustomRodizizi& AEditor, TFuzzBytes& ABytes)
{
  const int line = ABytes.Next() % (AEditor.Lines()->Count() + 3) - 1;
  return {ABytes.Next() % (AEditor.Lines()->StringLength(line) + 9), line};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
  TCustomRodizizi& editor = FuzzEditor();
  TFuzzBytes bytes(AData, ASize);
  FuzzSettings(editor, bytes.Next());
  // CR LF and LF mixed. A lone CR is left out: a line ending in CR followed by an empty
  // line ending in LF reads back from the recorded text as one CR LF break.
  const QString original = QStringLiteral("select a,\tb\r\nfrom t\n\twhere x = 1\r\nend");
  FuzzSteps().clear();
  editor.Selection()->SetMode(smNormal);
  editor.SetText(original);
  TRodiziziTextPosition originalCaret = editor.TextPosition();
  bool recorded = false;

  for (int steps = 0; !bytes.AtEnd() && steps < 64; ++steps)
  {
    const int op = bytes.Next() % 8;
    FuzzSteps() += "op " + std::to_string(op) + " on [" + FuzzShown(editor.Text()) + "]\n";
    if (op == 6)
    {
      editor.DoUndo();
      continue;
    }
    if (op == 7)
    {
      editor.DoRedo();
      continue;
    }
    editor.Selection()->SetMode(op == 2 ? smColumn : smNormal);
    editor.SetTextPosition(Position(editor, bytes));
    if (op == 1 || op == 2 || op == 3)
    {
      editor.SetSelectionBeginPosition(editor.TextPosition());
      editor.SetSelectionEndPosition(Position(editor, bytes));
    }
    const QString& piece = Pieces[std::size_t(bytes.Next()) % std::size(Pieces)];
    // Undoing everything puts the caret where the first recorded edit found it.
    const bool first = !editor.CanUndo();
    const TRodiziziTextPosition caret = editor.TextPosition();
    const TRodiziziTextPosition selectionBegin = editor.SelectionBeginPosition();
    const TRodiziziTextPosition selectionEnd = editor.SelectionEndPosition();
    FuzzSteps() += "  caret " + std::to_string(caret.Char) + "," + std::to_string(caret.Line) + " selection "
               + std::to_string(selectionBegin.Char) + "," + std::to_string(selectionBegin.Line) + " - "
               + std::to_string(selectionEnd.Char) + "," + std::to_string(selectionEnd.Line) + " text ["
               + FuzzShown(piece) + "]\n";
    if (op == 5)
    {
      const TRodiziziTextPosition begin = Position(editor, bytes);
      const TRodiziziTextPosition end = Position(editor, bytes);
      FuzzSteps() += "  between " + std::to_string(begin.Char) + "," + std::to_string(begin.Line) + " - "
                 + std::to_string(end.Char) + "," + std::to_string(end.Line) + "\n";
      editor.SetTextBetween(begin, end, piece);
    }
    else
      editor.SetSelectedText(op == 3 ? QString() : piece);
    if (first && editor.CanUndo())
    {
      originalCaret = caret;
      recorded = true;
    }
  }

  // What undos among the edits took back comes back first: that is the last text.
  while (editor.CanRedo())
    editor.DoRedo();
  const QString final = editor.Text();
  FuzzRequire(editor.CharacterCount() == CountVisible(final), "undo and redo", "the kept count after the edits");
  while (editor.CanUndo())
    editor.DoUndo();
  FuzzSteps() += "undone [" + FuzzShown(editor.Text()) + "]\n";
  FuzzRequire(editor.Text() == original, "undo and redo", "the first text after undoing all");
  FuzzRequire(!recorded || editor.TextPosition() == originalCaret, "undo and redo", "the first caret after undoing all");
  FuzzRequire(editor.CharacterCount() == CountVisible(original), "undo and redo", "the kept count after undoing all");
  while (editor.CanRedo())
    editor.DoRedo();
  FuzzRequire(editor.Text() == final, "undo and redo", "the last text after redoing all");
  FuzzRequire(editor.CharacterCount() == CountVisible(final), "undo and redo", "the kept count after redoing all");
  return 0;
}
