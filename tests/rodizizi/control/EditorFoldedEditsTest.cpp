// Edits a user makes on and around a collapsed block: the hidden lines stay unless a
// selection ends on the block's row, which takes them in, and undoing all the edits
// gives the text back as it was.
#include "tests/rodizizi/control/EditorFixture.h"
#include "tests/rodizizi/control/EditorKeys.h"
#include "tests/rodizizi/control/FoldDefinitions.h"
#include "tests/support/QStringPrint.h"

#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.KeyCommands.h"
#include "rodizizi/model/Rodizizi.Lines.h"

#include <gtest/gtest.h>

#include <functional>

namespace FoldedEdits {

const QString Text = QStringLiteral("x\nBEGIN\n  a;\n  b;\nEND\ny");

// One edit and its expected text. Positions are {character, line}, with characters counted from 1
// and lines from 0, so {6, 1} is just after the N of BEGIN.
struct TFoldedCase
{
  const char* Name;
  // Equal to Caret when the case starts without a selection; otherwise the selection runs from
  // here to Caret.
  TRodiziziTextPosition Begin;
  TRodiziziTextPosition Caret;
  std::vector<TKey> Keys;
  QString Edited;
};

// GoogleTest finds this overload through the type's namespace and prints the case by name in its
// messages, in place of the raw bytes of the struct.
void PrintTo(const TFoldedCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }

class RodiziziFoldedEdits : public ::testing::TestWithParam<TFoldedCase>
{
};

TEST_P(RodiziziFoldedEdits, HiddenLinesStayAndUndoGivesTheTextBack)
{
  const TFoldedCase& c = GetParam();
  TEditorFixture f(500, 300);
  TCustomRodizizi& editor = *f.Editor;
  // The order matters: the ranges are computed from the loaded definition and the current text,
  // and CollapseAll can only close ranges that the rescan has found.
  editor.CodeFolding()->SetVisible(true);
  FoldDefinitions::Load(QStringLiteral("sql"), editor);
  // The expected texts are joined with "\n", so Text() has to give the same line break on each
  // platform.
  editor.Lines()->SetLineBreak(lbLF);
  editor.SetText(Text);
  editor.RescanCodeFoldingRanges();
  editor.CollapseAll();
  // This lookup counts lines from 1, unlike the text positions, so 2 is the BEGIN line. Without a
  // collapsed range there the edits would run on plain text and prove nothing about folding.
  ASSERT_TRUE(editor.CodeFoldingRangeForLine(2) && editor.CodeFoldingRangeForLine(2)->Collapsed());
  editor.SetTextPositionAndSelection(c.Caret, c.Begin, c.Caret);
  for (const TKey& key : c.Keys)
    Press(editor, key);
  EXPECT_EQ(editor.Text(), c.Edited);
  // Undoes until nothing is left, since a case may record more than one step. This also relies on
  // SetText leaving no step of its own, or the loop would go back past the starting text.
  while (editor.CanUndo())
    editor.DoUndo();
  EXPECT_EQ(editor.Text(), Text);
}

const TKey Enter{Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")};
const TKey Backspace{Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b")};
const TKey Delete{Qt::Key_Delete};
const TKey X{Qt::Key_X, Qt::NoModifier, QStringLiteral("x")};

// A caret edit at the fold row works on the neighbouring line of the text, hidden or not: Delete
// after BEGIN joins it with "  a;", and Backspace before y joins y to END. Moving a line likewise
// swaps it with one text line, so BEGIN changes places with "  a;". A selection ending on the fold
// row is different: from {1, 0} to {3, 1} it covers "x", its line break and all of BEGIN to END,
// so typing x leaves "x\ny".
INSTANTIATE_TEST_SUITE_P(
  Edits, RodiziziFoldedEdits,
  ::testing::Values(
    TFoldedCase{"TypingAtTheEndOfTheFoldLine", {6, 1}, {6, 1}, {X}, "x\nBEGINx\n  a;\n  b;\nEND\ny"},
    TFoldedCase{"EnterAtTheEndOfTheFoldLine", {6, 1}, {6, 1}, {Enter}, "x\nBEGIN\n\n  a;\n  b;\nEND\ny"},
    TFoldedCase{"EnterAtTheStartOfTheFoldLine", {1, 1}, {1, 1}, {Enter}, "x\n\nBEGIN\n  a;\n  b;\nEND\ny"},
    TFoldedCase{"DeleteAtTheEndOfTheFoldLine", {6, 1}, {6, 1}, {Delete}, "x\nBEGIN  a;\n  b;\nEND\ny"},
    TFoldedCase{"DeleteAtTheEndOfTheLineAbove", {2, 0}, {2, 0}, {Delete}, "xBEGIN\n  a;\n  b;\nEND\ny"},
    TFoldedCase{"BackspaceAtTheStartOfTheFoldLine", {1, 1}, {1, 1}, {Backspace}, "xBEGIN\n  a;\n  b;\nEND\ny"},
    TFoldedCase{"BackspaceAtTheStartOfTheLineBelow", {1, 5}, {1, 5}, {Backspace}, "x\nBEGIN\n  a;\n  b;\nENDy"},
    TFoldedCase{"DeleteTheFoldLine", {1, 1}, {1, 1}, {{Qt::Key_Y, Qt::ControlModifier}}, "x\n  a;\n  b;\nEND\ny"},
    TFoldedCase{"DeleteASelectionOverTheFold", {1, 0}, {1, 5}, {Delete}, "y"},
    TFoldedCase{"TypeOverASelectionEndingInsideTheFoldLineTakesTheBlock", {1, 0}, {3, 1}, {X}, "x\ny"},
    TFoldedCase{"DeleteASelectionEndingOnTheFoldLineByShiftDownTakesTheBlock", {1, 0}, {1, 0},
                {{Qt::Key_Down, Qt::ShiftModifier}, Delete}, "\ny"},
    TFoldedCase{"DeleteASelectionToTheEndOfTheFoldLine", {2, 0}, {6, 1}, {Delete}, "x\ny"},
    TFoldedCase{"MoveTheFoldLineDown", {1, 1}, {1, 1}, {{Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier}},
                "x\n  a;\nBEGIN\n  b;\nEND\ny"},
    TFoldedCase{"MoveTheLineBelowUp", {1, 5}, {1, 5}, {{Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier}},
                "x\nBEGIN\n  a;\n  b;\ny\nEND"}));

// An undo or redo whose change lies in the lines of a collapsed block unfolds it, so that
// the user sees what changed and the caret stands where the change was: typing next
// goes there, not into another line.
TEST(RodiziziFoldedUndo, UndoAndRedoInsideACollapsedBlockUnfoldIt)
{
  struct TCase
  {
    const char* Name;
    bool Redo;
  };
  for (const TCase& c : {TCase{"undo", false}, TCase{"redo", true}})
  {
    TEditorFixture f(500, 300);
    TCustomRodizizi& editor = *f.Editor;
    editor.CodeFolding()->SetVisible(true);
    FoldDefinitions::Load(QStringLiteral("sql"), editor);
    editor.Lines()->SetLineBreak(lbLF);
    editor.SetText(Text);
    editor.RescanCodeFoldingRanges();
    // The end of "  a;", so the typed x makes it "  a;x" and moves the caret from character 5 to
    // 6.
    editor.SetTextPosition({5, 2});
    Press(editor, X);
    ASSERT_EQ(editor.Text(), QStringLiteral("x\nBEGIN\n  a;x\n  b;\nEND\ny"));
    // Redo needs an undone step, so the x is taken back here, while the block is still open.
    if (c.Redo)
      editor.DoUndo();
    editor.SetTextPosition({1, 5});
    editor.CollapseAll();
    ASSERT_TRUE(editor.CodeFoldingRangeForLine(2)->Collapsed()) << c.Name;
    if (c.Redo)
      editor.DoRedo();
    else
      editor.DoUndo();
    EXPECT_FALSE(editor.CodeFoldingRangeForLine(2)->Collapsed()) << c.Name;
    EXPECT_EQ(editor.TextPosition().Line, 2) << c.Name;
    // Redo puts the x back and leaves the caret after it, at 6; undo removes it and leaves the
    // caret at 5.
    EXPECT_EQ(editor.TextPosition().Char, c.Redo ? 6 : 5) << c.Name;
    EXPECT_EQ(editor.ViewPosition().Row, 3) << c.Name;
    Press(editor, TKey{Qt::Key_Y, Qt::NoModifier, QStringLiteral("y")});
    EXPECT_EQ(editor.Text(), c.Redo ? QStringLiteral("x\nBEGIN\n  a;xy\n  b;\nEND\ny")
                                    : QStringLiteral("x\nBEGIN\n  a;y\n  b;\nEND\ny"))
      << c.Name;
  }
}

// Text put in place of the selection (a completion, a snippet, a formatted statement, a
// replacement) with a collapsed block in the text leaves the caret after the new text,
// where the next keystroke goes.
TEST(RodiziziFoldedUndo, TextSetWithACollapsedBlockLeavesTheCaretAfterIt)
{
  struct TCase
  {
    const char* Name;
    std::function<void(TCustomRodizizi&)> Set;
    QString Typed;
  };
  const TCase cases[] = {
    {"selected text below the block",
     [](TCustomRodizizi& e) {
       // Selects the y, which "QQ" then replaces.
       e.SetTextPositionAndSelection({2, 5}, {1, 5}, {2, 5});
       e.SetSelectedText(QStringLiteral("QQ"));
     },
     QStringLiteral("x\nBEGIN\n  a;\n  b;\nEND\nQQ#")},
    {"a replacement inside the block",
     [](TCustomRodizizi& e) {
       // The search starts from the top of the text, and its match lies on a hidden line of the
       // collapsed block.
       e.SetTextPosition({1, 0});
       e.ReplaceText(QStringLiteral("b;"), QStringLiteral("QQ;"), false, 0);
     },
     QStringLiteral("x\nBEGIN\n  a;\n  QQ;#\nEND\ny")},
  };
  for (const TCase& c : cases)
  {
    TEditorFixture f(500, 300);
    TCustomRodizizi& editor = *f.Editor;
    editor.CodeFolding()->SetVisible(true);
    FoldDefinitions::Load(QStringLiteral("sql"), editor);
    editor.Lines()->SetLineBreak(lbLF);
    editor.SetText(Text);
    editor.RescanCodeFoldingRanges();
    editor.CollapseAll();
    c.Set(editor);
    // The character occurs nowhere else in the text, so its place in the result shows where the
    // caret really was.
    Press(editor, TKey{Qt::Key_NumberSign, Qt::NoModifier, QStringLiteral("#")});
    EXPECT_EQ(editor.Text(), c.Typed) << c.Name;
  }
}

}  // namespace FoldedEdits
