/*
 * Runs a table of editing scenarios against a fresh editor each and checks that the undo history
 * can be walked fully back and fully forward. A scenario holds a start text, a selection, its mode
 * and a list of steps; the steps are closures built by small helpers and called later, once the
 * editor exists. The parameterized test sets the options, loads the text, places the selection,
 * runs the steps, then compares the text after the edits, after undoing everything and after
 * redoing everything. A separate test checks that moving the caret alone neither trims lines nor
 * drops a pending redo.
 */
#include "EditorFixture.h"
#include "EditorKeys.h"
#include "tests/support/QStringPrint.h"

#include "tests/support/CaseName.h"
#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/model/Rodizizi.KeyCommands.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Undo.h"
#include "platform/Encoding.h"
#include "rodizizi/model/Rodizizi.Highlighter.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTest>
#include <functional>
#include <optional>
#include <vector>

// Edits a user makes on texts with trailing blanks and tabs: undoing them all gives
// back the text as it was, every character and line break, and the caret; redoing them
// all gives the edited text again.
namespace UndoRoundTrip {

using TStep = std::function<void(TCustomRodizizi&)>;

// The text is the carriage return that a Return key press carries, while the expected texts show a
// line feed: the editor turns the key into its own line break.
const TKey Enter{Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")};
const TKey Backspace{Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b")};
const TKey Delete{Qt::Key_Delete, Qt::NoModifier, QString()};
const TKey Up{Qt::Key_Up};
const TKey Down{Qt::Key_Down};

// The closure keeps its own copy of the keys. The table is built long before a step runs, so a
// captured reference would point to a vector that is gone by then.
TStep Keys(std::vector<TKey> AKeys)
{
  return [AKeys](TCustomRodizizi& AEditor) {
    for (const TKey& key : AKeys)
      Press(AEditor, key);
  };
}

TStep Type(const QString& AText)
{
  return [AText](TCustomRodizizi& AEditor) {
    // Qt's codes for letters equal their upper-case character codes, so 'x' becomes 0x58,
    // Qt::Key_X. The string still carries the character as written, so lower case reaches the text
    // as lower case.
    for (QChar c : AText)
      Press(AEditor, {c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key(c.toUpper().unicode()), Qt::NoModifier, QString(c)});
  };
}

// These carets come on top of the one the case sets through Caret. They are view positions:
// TypingAtSeveralCarets gives rows 1 to 3 for a text whose lines are 0 to 2 in text positions.
TStep Carets(std::vector<TRodiziziViewPosition> APositions)
{
  return [=](TCustomRodizizi& AEditor) {
    for (const TRodiziziViewPosition& position : APositions)
      AEditor.AddCaret(position);
  };
}

// Goes straight to the selection without any key press; with nothing selected the text is put in
// at the caret. In column mode each line of AText belongs to a line of its own.
TStep Replace(const QString& AText)
{
  return [=](TCustomRodizizi& AEditor) { AEditor.SetSelectedText(AText); };
}

TStep Command(TRodiziziCommand ACommand)
{
  // Names the command directly, so a case does not depend on which key is bound to it. The
  // commands used here need neither a character nor extra data.
  return [=](TCustomRodizizi& AEditor) { AEditor.CommandProcessor(ACommand, QChar(), nullptr); };
}

// The SQL language definition, whose comment tokens the comment commands use.
void LoadSQL(TCustomRodizizi& AEditor)
{
  // The adjacent literals are joined at compile time, so the macro has to expand to a string
  // literal.
  QFile file(QStringLiteral(REREDURE_TEST_DATA "/../../resources/highlighters/SQL.json"));
  // A failed ASSERT leaves only this function, not the test that called it. The remaining steps
  // would still run, without the language loaded.
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  AEditor.Highlighter()->LoadFromStream(&file, QStringLiteral("SQL"));
}

// Tabs typed as spaces, and a line break that indents as the line above.
void TabsToSpaces(TCustomRodizizi& AEditor)
{
  // The test body turns both options off before the steps run, so this has to be a step itself and
  // stand ahead of the keys that depend on it.
  AEditor.Tabs()->SetOption(toTabsToSpaces, true);
  AEditor.SetOption(eoAutoIndent, true);
}

// Saved with undo kept after the save, as the application does by default.
void Save(TCustomRodizizi& AEditor)
{
  AEditor.Undo()->SetOption(uoUndoAfterSave, true);
  QBuffer buffer;
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
  AEditor.SaveToStream(&buffer, TEncoding::UTF8());
  // Text() is read after the save, so blanks trimmed by then must be missing from both sides. In
  // BackspaceThenSave two backspaces turn "ab\t\tcd" into "ab\t\t", and the expected text after
  // the save is "ab".
  EXPECT_EQ(QString::fromUtf8(buffer.data()), AEditor.Text()) << "the file holds the text shown";
}

TStep Paste(const QString& AText)
{
  return [=](TCustomRodizizi& AEditor) { AEditor.InsertText(AText); };
}

// A left click at APosition, as a user moves the caret with the mouse.
TStep Click(TRodiziziTextPosition APosition)
{
  return [=](TCustomRodizizi& AEditor) {
    // The offset moves the point off the corner, one pixel to the right and half a line down, so
    // that rounding cannot make the click land on a neighbouring line or character.
    const QPoint at =
      AEditor.ViewPositionToPixels(AEditor.TextToViewPosition(APosition)) + QPoint(1, AEditor.LineHeight() / 2);
    QTest::mouseClick(AEditor.viewport(), Qt::LeftButton, {}, at);
  };
}

// Characters count from 1 and lines from 0, and a caret stands before its character. In "ab"
// followed by the three blanks, {3, 0} is before the first blank and {6, 0} is after the last one.
struct TRoundTripCase
{
  const char* Name;
  QString Text;
  // The selection the edits start from: from Begin to the caret, in Mode.
  TRodiziziTextPosition Begin;
  TRodiziziTextPosition Caret;
  TRodiziziSelectionMode Mode;
  // Switches eoTrimTrailingSpaces for the whole case, the undo and redo included.
  bool Trim;
  std::vector<TStep> Steps;
  // Expected twice: after the last step and again after everything has been redone.
  QString Edited;
  // Where undoing a command that puts text at each line's start leaves the caret: where
  // it took the first text away.
  std::optional<TRodiziziTextPosition> CaretAfterUndo = std::nullopt;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failure would show the raw bytes of the case.
void PrintTo(const TRoundTripCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }

// The caret as the user reads it.
std::string Where(const TRodiziziTextPosition& APosition)
{
  return "char " + std::to_string(APosition.Char) + " line " + std::to_string(APosition.Line);
}

// Keeps no state; every case makes its own editor in the test body, so no history passes from one
// case to the next.
class RodiziziUndoRoundTrip : public ::testing::TestWithParam<TRoundTripCase>
{
};

TEST_P(RodiziziUndoRoundTrip, UndoAllGivesTheTextBackAndRedoAllTheEdit)
{
  const TRoundTripCase& c = GetParam();
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  editor.SetOption(eoTrimTrailingSpaces, c.Trim);
  editor.SetOption(eoAutoIndent, false);
  editor.Tabs()->SetWidth(4);
  editor.Tabs()->SetOption(toTabsToSpaces, false);
  // Some cases start past the end of the line: TypingAtSeveralCarets puts the caret at character 6
  // of a line with four characters, and the typing has to fill the gap with a space.
  editor.Scroll()->SetOption(soPastEndOfLine, true);
  // Breaks made by the edits must match the line feeds in the table, or the comparisons would fail
  // on the break alone.
  editor.Lines()->SetLineBreak(lbLF);
  editor.SetText(c.Text);
  editor.Selection()->SetMode(c.Mode);
  // The selection runs from Begin to the caret; where both are equal nothing is selected.
  editor.SetTextPositionAndSelection(c.Caret, c.Begin, c.Caret);
  for (const TStep& step : c.Steps)
    step(editor);
  EXPECT_EQ(editor.Text(), c.Edited);
  // Extra carets go before undo; where the caret then stands is not the one caret's.
  const bool oneCaret = editor.MultiCaretCount() == 0;
  // Pressed in every case, also with a single caret, so Escape itself must not change the text or
  // the history.
  Press(editor, {Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")});
  // One step may be recorded as several undo items, so the loop runs until the list is empty. It
  // ends only if each DoUndo uses up at least one item.
  while (editor.CanUndo())
    editor.DoUndo();
  EXPECT_EQ(editor.Text(), c.Text);
  if (oneCaret)
  {
    // Most cases expect the starting caret back; CaretAfterUndo replaces it where the case gives
    // one. Comparing strings makes a failure show character and line.
    EXPECT_EQ(Where(editor.TextPosition()), Where(c.CaretAfterUndo.value_or(c.Caret)));
  }
  while (editor.CanRedo())
    editor.DoRedo();
  EXPECT_EQ(editor.Text(), c.Edited);
}

// Three characters, but not always three columns: with tabs of width 4 the tab fills one column
// after "a  " and four after "ab  ".
const QString Blanks = QStringLiteral("  \t");

// With trimming on, the edited text alone does not show what undo must restore.
// DeleteTheLastWordCharacter removes "x" from "a\t\tx", the two tabs then trail and go too,
// leaving "a"; undo has to bring back all three characters. LineComment runs its command twice and
// ends with the start text, so there the history is tested rather than the edit. TabAsSpaces
// starts at column 3 with width 4, so the tab becomes two spaces and "x" follows at column 5. A
// new case needs a unique name, since the name identifies the generated test.
INSTANTIATE_TEST_SUITE_P(
  Edits, RodiziziUndoRoundTrip,
  ::testing::Values(
    TRoundTripCase{"EnterAfterTrailingBlanks", "ab" + Blanks + "\ncd", {6, 0}, {6, 0}, smNormal, true, {Keys({Enter})},
                   "ab\n\ncd"},
    TRoundTripCase{"EnterBeforeTrailingBlanks", "ab" + Blanks + "\ncd", {3, 0}, {3, 0}, smNormal, true,
                   {Keys({Enter})}, "ab\n\ncd"},
    TRoundTripCase{"DeleteBeforeTrailingBlanks", "a\t\tx" + Blanks + "y\nz", {8, 0}, {8, 0}, smNormal, true,
                   {Keys({Delete})}, "a\t\tx\nz"},
    TRoundTripCase{"DeleteTheLastWordCharacter", "a\t\tx\nz", {4, 0}, {4, 0}, smNormal, true, {Keys({Delete})},
                   "a\nz"},
    TRoundTripCase{"BackspaceJoinsALineWithBlanks", "ab\ncd" + Blanks, {1, 1}, {1, 1}, smNormal, true,
                   {Keys({Backspace})}, "abcd"},
    TRoundTripCase{"ReplaceBySeveralLines", "ab" + Blanks + "\ncd", {2, 0}, {3, 0}, smNormal, true,
                   {Replace("1\n2")}, "a1\n2\ncd"},
    TRoundTripCase{"ReplaceBySeveralLinesUntrimmed", "ab" + Blanks + "\ncd", {2, 0}, {3, 0}, smNormal, false,
                   {Replace("1 \n2\t")}, "a1 \n2\t" + Blanks + "\ncd"},
    TRoundTripCase{"ColumnBlockAppendsLines", "ab" + Blanks, {3, 0}, {3, 0}, smColumn, true, {Replace("X\nY")},
                   "abX\nY"},
    TRoundTripCase{"TypingAtSeveralCarets", "a" + Blanks + "\nb" + Blanks + "\nc", {6, 0}, {6, 0}, smNormal, false,
                   {Carets({{6, 1}, {6, 2}, {6, 3}}), Type("xy")}, "a" + Blanks + " xy\nb" + Blanks + " xy\nc    xy"},
    TRoundTripCase{"TypingAtSeveralTrimmingCarets", "a" + Blanks + "\nb" + Blanks + "\nc", {2, 0}, {2, 0}, smNormal,
                   true, {Carets({{2, 1}, {2, 2}, {2, 3}}), Type("x ")}, "ax " + Blanks + "\nbx " + Blanks + "\ncx "},
    TRoundTripCase{"BackspaceAtSeveralCarets", "a" + Blanks + "\nb" + Blanks + "\nc", {5, 0}, {5, 0}, smNormal, true,
                   {Carets({{5, 1}, {5, 2}}), Keys({Backspace, Backspace})}, "a \nb \nc"},
    TRoundTripCase{"TypingOverAColumnBlock", "ab" + Blanks + "cd\nef" + Blanks + "gh", {3, 0}, {6, 1}, smColumn, true,
                   {Type("-")}, "ab-cd\nefgh"},
    TRoundTripCase{"DeletingAColumnBlock", "ab" + Blanks + "\nef" + Blanks + "gh", {3, 0}, {6, 1}, smColumn, true,
                   {Keys({Delete})}, "ab\nefgh"},
    TRoundTripCase{"BackspaceOverAColumnBlock", "ab" + Blanks + "\nef" + Blanks + "gh", {2, 0}, {6, 1}, smColumn,
                   false, {Keys({Backspace})}, "a\negh"},
    TRoundTripCase{"PastingAColumnBlock", "ab" + Blanks + "\nef" + Blanks + "gh", {3, 0}, {3, 0}, smColumn, true,
                   {Paste("1 \n2\t")}, "ab1 " + Blanks + "\nef2\t" + Blanks + "gh"},
    TRoundTripCase{"PastingAColumnBlockPastTheEnd", "ab" + Blanks, {3, 0}, {3, 0}, smColumn, true,
                   {Paste("1\n2\n3")}, "ab1\n2\n3"},
    TRoundTripCase{"MoveLineUp", "a" + Blanks + "\nb" + Blanks, {2, 1}, {2, 1}, smNormal, true,
                   {Command(TKeyCommands::MoveLineUp)}, "b" + Blanks + "\na" + Blanks},
    TRoundTripCase{"MoveLineDown", "a" + Blanks + "\nb" + Blanks + "\nc ", {1, 0}, {2, 1}, smNormal, true,
                   {Command(TKeyCommands::MoveLineDown)}, "a" + Blanks + "\nc \nb" + Blanks},
    TRoundTripCase{"DeleteLine", "a" + Blanks + "\nb" + Blanks + "\nc", {2, 1}, {2, 1}, smNormal, true,
                   {Command(TKeyCommands::DeleteLine)}, "a" + Blanks + "\nc"},
    TRoundTripCase{"DeleteEndOfLine", "ab" + Blanks + "x" + Blanks, {3, 0}, {3, 0}, smNormal, true,
                   {Command(TKeyCommands::DeleteEndOfLine)}, "ab"},
    TRoundTripCase{"LineComment", "a" + Blanks + "\n\tb" + Blanks, {1, 0}, {2, 1}, smNormal, true,
                   {LoadSQL, Command(TKeyCommands::LineComment), Command(TKeyCommands::LineComment)},
                   "a" + Blanks + "\n\tb" + Blanks, TRodiziziTextPosition{1, 0}},
    TRoundTripCase{"BlockIndentAndUnindent", "a" + Blanks + "\n\tb" + Blanks, {1, 0}, {3, 1}, smNormal, true,
                   {Command(TKeyCommands::BlockIndent), Command(TKeyCommands::BlockIndent),
                    Command(TKeyCommands::BlockUnindent)},
                   "\ta" + Blanks + "\n\t\tb" + Blanks, TRodiziziTextPosition{1, 0}},
    TRoundTripCase{"UpperCase", "ab" + Blanks + "\ncd" + Blanks, {1, 0}, {6, 1}, smNormal, true,
                   {Command(TKeyCommands::UpperCase)}, "AB\nCD"},
    TRoundTripCase{"SelectAllAndType", "ab" + Blanks + "\ncd" + Blanks, {1, 0}, {6, 1}, smNormal, true,
                   {Command(TKeyCommands::SelectAll), Type("x")}, "x"},
    TRoundTripCase{"CutOverLines", "ab" + Blanks + "\ncd" + Blanks, {3, 0}, {2, 1}, smNormal, true,
                   {Command(TKeyCommands::Cut)}, "abd" + Blanks},
    TRoundTripCase{"TabAndShiftTab", "ab" + Blanks + "\ncd", {3, 0}, {3, 0}, smNormal, true,
                   {Keys({{Qt::Key_Tab, Qt::NoModifier, "\t"}}), Keys({{Qt::Key_Backtab, Qt::ShiftModifier}})},
                   "ab" + Blanks + "\ncd"},
    TRoundTripCase{"TabAsSpaces", "ab" + Blanks + "\n\tcd", {3, 0}, {3, 0}, smNormal, false,
                   {TabsToSpaces, Keys({{Qt::Key_Tab, Qt::NoModifier, "\t"}}), Type("x")},
                   "ab  x" + Blanks + "\n\tcd"},
    TRoundTripCase{"EnterIndentsWithSpaces", "ab\n\tcd" + Blanks, {4, 1}, {4, 1}, smNormal, true,
                   {TabsToSpaces, Keys({Enter}), Type("x")}, "ab\n\tcd\n    x"},
    TRoundTripCase{"BackspaceUnindentsSpaces", "ab\n        cd\t", {9, 1}, {9, 1}, smNormal, false,
                   {TabsToSpaces, Keys({Backspace})}, "ab\n    cd\t"},
    TRoundTripCase{"DeleteWordOverBlanks", "ab" + Blanks + "\ncd", {3, 0}, {3, 0}, smNormal, true,
                   {Command(TKeyCommands::DeleteWord)}, "abcd"},
    TRoundTripCase{"DeleteWordBackwardAtTheStartOfTheText", "(", {1, 0}, {1, 0}, smNormal, true,
                   {Command(TKeyCommands::DeleteWordBackward)}, "("},
    TRoundTripCase{"DeleteWordBackwardAtAWordStart", "ab" + Blanks + "cd", {6, 0}, {6, 0}, smNormal, true,
                   {Command(TKeyCommands::DeleteWordBackward)}, "cd"},
    TRoundTripCase{"DeleteWordBackwardAfterLeadingBlanks", "ab\n" + Blanks + "cd", {4, 1}, {4, 1}, smNormal,
                   false, {Command(TKeyCommands::DeleteWordBackward)}, "ab\ncd"},
    TRoundTripCase{"EnterOnSeveralLines", "ab" + Blanks + "\ncd" + Blanks, {6, 0}, {6, 0}, smNormal, true,
                   {Keys({Enter, Enter}), Type("x "), Keys({Enter})}, "ab\n\nx\n\ncd" + Blanks},
    TRoundTripCase{"BackspaceThenDown", "ab\t\tc\nx", {6, 0}, {6, 0}, smNormal, true, {Keys({Backspace, Down})},
                   "ab\nx"},
    TRoundTripCase{"TypingBlanksThenUp", "x\nab\t", {4, 1}, {4, 1}, smNormal, true, {Type("  "), Keys({Up})},
                   "x\nab"},
    TRoundTripCase{"BackspaceThenAClickOnAnotherLine", "ab\t\tc\nx", {6, 0}, {6, 0}, smNormal, true,
                   {Click({6, 0}), Keys({Backspace}), Click({2, 1})}, "ab\nx"},
    TRoundTripCase{"BackspaceThenSave", "ab\t\tcd", {7, 0}, {7, 0}, smNormal, true,
                   {Keys({Backspace, Backspace}), Save}, "ab"}),
  TCaseName());

// Lines the user did not just edit keep their trailing blanks when the caret passes
// them, so the text stays unmodified and Redo still gives back what was undone.
TEST(RodiziziTrimOnCaretMove, APlainMoveLeavesUntouchedLinesModifiedAndRedoAsTheyWere)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  editor.SetOption(eoTrimTrailingSpaces, true);
  const QString text = "a" + Blanks + "\nb" + Blanks + "\nc";
  editor.SetText(text);
  editor.SetTextPositionAndSelection({2, 2}, {2, 2}, {2, 2});
  // Typing and undoing leaves the text as it was but with one change waiting to be redone, which
  // the caret moves below must not discard.
  Type("x")(editor);
  editor.DoUndo();
  // Cleared here so that only the moves that follow could set it again.
  editor.SetModified(false);
  ASSERT_TRUE(editor.CanRedo());
  Press(editor, Up);
  Press(editor, Up);
  Press(editor, Down);
  EXPECT_EQ(editor.Text(), text);
  EXPECT_FALSE(editor.Modified());
  EXPECT_TRUE(editor.CanRedo());
  editor.DoRedo();
  EXPECT_EQ(editor.Text(), "a" + Blanks + "\nb" + Blanks + "\ncx");
}

}  // namespace UndoRoundTrip
