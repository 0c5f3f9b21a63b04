#include "common/Reredure.Utils.h"
#include "rodizizi/control/Rodizizi.CodeFolding.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Search.h"
#include "tests/app/core/MainActionsFixture.h"
#include "tests/support/QStringPrint.h"

#include <QClipboard>

namespace {

using TPosition = TRodiziziTextPosition;

// One default key of the editor pressed in the SQL editor: the text and the caret (or the
// selection from Anchor to Caret) it meets, and what the user sees after it.
struct TKeyRow
{
  const char* Name;
  Qt::Key Key;
  Qt::KeyboardModifiers Modifiers;
  QString Text;
  TPosition Anchor;
  TPosition Caret;
  QString Expected;
  TPosition ExpectedAnchor;
  TPosition ExpectedCaret;
  // The clipboard after the key, which held "CLIP" before it.
  QString Clipboard = QStringLiteral("CLIP");
};

// A SQL text with a character outside the basic plane: 'x' and the emoji between them.
const QString Emoji = QStringLiteral("select 'x\U0001F600' from rdb$database");
const QString Script = QStringLiteral("select id, name\n  from employee\nwhere id = 1;");

// A position as the failure messages print it: (char, line).
std::pair<int, int> At(const TPosition& APosition)
{
  return {APosition.Char, APosition.Line};
}

void PrintTo(const TKeyRow& ARow, std::ostream* AStream)
{
  *AStream << ARow.Name;
}

QString LinesOf(SQLEditor::TRodizizi& AEditor)
{
  QStringList lines;
  for (int i = 0; i < AEditor.Lines()->Count(); ++i)
    lines.append(AEditor.Lines()->Strings(i));
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

// The main window with one database open and its SQL editor shown; the keys go to the
// editor as the user's keyboard sends them, past the window's and the frame's shortcuts.
class EditorKeyTableTest : public MainActionsTest, public ::testing::WithParamInterface<TKeyRow>
{
protected:
  SQLEditor::TRodizizi& OpenEditor()
  {
    const QString file = CreateDatabase(QStringLiteral("keys.fdb"));
    OpenFiles({file});
    Form().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Form()));
    QTest::keyClick(&Form(), Qt::Key_F12);
    SQLEditor::TRodizizi& editor = *Tab(0)->SQLEditorFrame()->GetActiveEditorTab()->FEditor;
    editor.setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), &editor);
    return editor;
  }
  // The text as the user starts from: loaded, not modified, with the caret and selection.
  static void Prepare(SQLEditor::TRodizizi& AEditor, const QString& AText, TPosition AAnchor, TPosition ACaret)
  {
    AEditor.SetText(AText);
    AEditor.SetModified(false);
    AEditor.SetTextPositionAndSelection(ACaret, AAnchor, ACaret);
  }
  static void Press(Qt::Key AKey, Qt::KeyboardModifiers AModifiers = {})
  {
    QTest::keyClick(QApplication::focusWidget(), AKey, AModifiers);
    QCoreApplication::processEvents();
  }
};

TEST_P(EditorKeyTableTest, TheKeyDoesWhatItsCommandSaysAndUndoTakesItBack)
{
  const TKeyRow& row = GetParam();
  SQLEditor::TRodizizi& editor = OpenEditor();
  QApplication::clipboard()->setText(QStringLiteral("CLIP"));
  Prepare(editor, row.Text, row.Anchor, row.Caret);
  const QString before = LinesOf(editor);
  Press(row.Key, row.Modifiers);
  EXPECT_EQ(LinesOf(editor), row.Expected);
  EXPECT_EQ(At(editor.TextPosition()), At(row.ExpectedCaret));
  if (row.ExpectedAnchor == row.ExpectedCaret)
    EXPECT_FALSE(editor.SelectionAvailable()) << editor.SelectedText().toStdString();
  else
  {
    const bool forward = row.ExpectedAnchor.Line < row.ExpectedCaret.Line
                         || (row.ExpectedAnchor.Line == row.ExpectedCaret.Line && row.ExpectedAnchor.Char < row.ExpectedCaret.Char);
    EXPECT_EQ(At(editor.SelectionBeginPosition()), At(forward ? row.ExpectedAnchor : row.ExpectedCaret));
    EXPECT_EQ(At(editor.SelectionEndPosition()), At(forward ? row.ExpectedCaret : row.ExpectedAnchor));
  }
  EXPECT_EQ(QApplication::clipboard()->text(), row.Clipboard);
  const bool edited = row.Expected != before;
  EXPECT_EQ(editor.Modified(), edited);
  SQLEditor::TsTabSheet& tab = *Tab(0)->SQLEditorFrame()->GetActiveEditorTab();
  EXPECT_EQ(tab.Caption(), GetFileTabCaption(tab.objectName(), edited)) << "the tab shows the change";
  if (edited)
  {
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(LinesOf(editor), before) << "undo";
    EXPECT_FALSE(editor.Modified()) << "undo";
    EXPECT_EQ(tab.Caption(), GetFileTabCaption(tab.objectName(), false));
  }
}

// Insert switches to overwrite, where a typed character takes the place of the one at the
// caret, and back.
TEST_F(EditorKeyTableTest, InsertSwitchesBetweenInsertingAndOverwriting)
{
  SQLEditor::TRodizizi& editor = OpenEditor();
  Prepare(editor, Script, {1, 0}, {1, 0});
  Press(Qt::Key_Insert);
  QTest::keyClicks(&editor, QStringLiteral("S"));
  EXPECT_EQ(LinesOf(editor), QStringLiteral("Select id, name\n  from employee\nwhere id = 1;"));
  Press(Qt::Key_Insert);
  QTest::keyClicks(&editor, QStringLiteral("E"));
  EXPECT_EQ(LinesOf(editor), QStringLiteral("SEelect id, name\n  from employee\nwhere id = 1;"));
  Press(Qt::Key_Z, Qt::ControlModifier);
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(LinesOf(editor), Script);
}

// The numbered bookmarks are set with Ctrl+Shift and a digit (the key that gives "!" with
// Shift on the user's keyboard) and gone to with Ctrl and the digit; Ctrl+F2 toggles one
// on the caret line, F2 and Shift+F2 walk them. None of them changes the text.
TEST_F(EditorKeyTableTest, BookmarkKeysSetToggleAndWalk)
{
  SQLEditor::TRodizizi& editor = OpenEditor();
  Prepare(editor, Script, {3, 0}, {3, 0});
  Press(Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier);
  TPosition mark;
  ASSERT_TRUE(editor.GetBookmark(0, mark)) << "Ctrl+Shift+1 set bookmark 1";
  EXPECT_EQ(At(mark), At({3, 0}));
  editor.SetTextPosition({5, 2});
  Press(Qt::Key_1, Qt::ControlModifier);
  EXPECT_EQ(At(editor.TextPosition()), At({3, 0})) << "Ctrl+1 went to it";
  editor.SetTextPosition({5, 2});
  Press(Qt::Key_F2, Qt::ControlModifier);
  editor.SetTextPosition({1, 1});
  Press(Qt::Key_F2);
  EXPECT_EQ(At(editor.TextPosition()), At({5, 2})) << "F2 went to the next bookmark";
  Press(Qt::Key_F2, Qt::ShiftModifier);
  EXPECT_EQ(At(editor.TextPosition()), At({3, 0})) << "Shift+F2 went to the previous one";
  editor.SetTextPosition({5, 2});
  Press(Qt::Key_F2, Qt::ControlModifier);
  Press(Qt::Key_F2);
  EXPECT_EQ(At(editor.TextPosition()), At({3, 0})) << "Ctrl+F2 took the bookmark of line 3 away";
  Press(Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_FALSE(editor.GetBookmark(0, mark)) << "Ctrl+Shift+1 again took bookmark 1 away";
  EXPECT_EQ(LinesOf(editor), Script);
  EXPECT_FALSE(editor.Modified());
}

// Shift+Down after an edit that moved the caret selects from where the caret stands,
// not from where it stood before the edit.
TEST_F(EditorKeyTableTest, ShiftDownAfterAnEditSelectsFromTheCaret)
{
  struct TEdit
  {
    const char* Name;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    TPosition Caret;
    TPosition End;
  };
  const TEdit edits[] = {
    {"Tab", Qt::Key_Tab, Qt::NoModifier, {5, 1}, {5, 2}},
    {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, {1, 1}, {1, 2}},
    {"Ctrl+/", Qt::Key_Slash, Qt::ControlModifier, {3, 2}, {14, 2}},
    {"Ctrl+Shift+Up", Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier, {3, 0}, {3, 1}},
  };
  SQLEditor::TRodizizi& editor = OpenEditor();
  for (const TEdit& edit : edits)
  {
    Prepare(editor, Script, {3, 1}, {3, 1});
    Press(edit.Key, edit.Modifiers);
    ASSERT_EQ(At(editor.TextPosition()), At(edit.Caret)) << edit.Name;
    Press(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(At(editor.SelectionBeginPosition()), At(edit.Caret)) << edit.Name;
    EXPECT_EQ(At(editor.SelectionEndPosition()), At(edit.End)) << edit.Name;
    Press(Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(At(editor.SelectionBeginPosition()), At(edit.Caret)) << edit.Name << " then Shift+PageDown";
  }
}

// With code folding shown, Ctrl+Alt+Left and Right collapse and expand the block that
// starts on the caret line, Ctrl+Alt+Down and Up go to the next and the previous line
// that starts one; none of them changes the text.
TEST_F(EditorKeyTableTest, FoldingKeysCollapseExpandAndWalkTheBlocks)
{
  SQLEditor::TRodizizi& editor = OpenEditor();
  OptionsContainer()->SetShowCodeFolding(true);
  Tab(0)->SQLEditorFrame()->ApplyOptionsToEditorTabs();
  const QString block = QStringLiteral("execute block as\nbegin\n  if (1 = 1) then\n  begin\n    exit;\n  end\nend");
  Prepare(editor, block, {1, 0}, {1, 0});
  ASSERT_TRUE(editor.CodeFolding()->Visible());
  editor.RescanCodeFoldingRanges();
  Press(Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(At(editor.TextPosition()), At({1, 1}));
  Press(Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(At(editor.TextPosition()), At({1, 3}));
  Press(Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(At(editor.TextPosition()), At({1, 1}));
  Press(Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier);
  TRodiziziCodeFoldingRange* range = editor.CodeFoldingRangeForLine(2);
  ASSERT_NE(range, nullptr);
  EXPECT_TRUE(range->Collapsed());
  Press(Qt::Key_Right, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_FALSE(range->Collapsed());
  EXPECT_EQ(LinesOf(editor), block);
  EXPECT_FALSE(editor.Modified());
}

// F3 and Shift+F3 find the next and the previous hit of the search bar's text from the
// caret in the editor: the caret stands after a hit found forwards and before one found
// backwards, so Shift+F3 right after F3 first puts it before the same hit.
TEST_F(EditorKeyTableTest, F3AndShiftF3FindTheNextAndThePreviousHit)
{
  SQLEditor::TRodizizi& editor = OpenEditor();
  Prepare(editor, Script, {1, 0}, {1, 0});
  Press(Qt::Key_F, Qt::ControlModifier);
  Press(Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("id"));
  QCoreApplication::processEvents();
  ASSERT_EQ(Tab(0)->SQLEditorFrame()->GetActiveEditorTab()->FEditSearchText->text(), QStringLiteral("id"));
  // The bar searches once the typing pauses.
  ASSERT_TRUE(QTest::qWaitFor([&editor] { return editor.Search()->SearchText() == QStringLiteral("id"); }));
  editor.setFocus();
  editor.SetTextPositionAndSelection({1, 0}, {1, 0}, {1, 0});
  Press(Qt::Key_F3);
  EXPECT_EQ(editor.SelectedText(), QStringLiteral("id"));
  EXPECT_EQ(At(editor.SelectionBeginPosition()), At({8, 0}));
  Press(Qt::Key_F3);
  EXPECT_EQ(At(editor.SelectionBeginPosition()), At({7, 2}));
  Press(Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(At(editor.TextPosition()), At({7, 2})) << "the caret goes before the hit it stood after";
  Press(Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(At(editor.SelectionBeginPosition()), At({8, 0}));
  EXPECT_EQ(At(editor.TextPosition()), At({8, 0}));
  EXPECT_EQ(LinesOf(editor), Script);
  EXPECT_FALSE(editor.Modified());
}

// Ctrl+F fills the search box with the word at the caret, selected, so that what the
// user types next replaces it; Ctrl+F again from the editor does the same.
TEST_F(EditorKeyTableTest, WhatIsTypedAfterCtrlFReplacesTheWordTheSearchBoxTook)
{
  SQLEditor::TRodizizi& editor = OpenEditor();
  QLineEdit& box = *Tab(0)->SQLEditorFrame()->GetActiveEditorTab()->FEditSearchText;
  for (const TPosition& caret : {TPosition{3, 0}, TPosition{5, 1}})
  {
    Prepare(editor, Script, caret, caret);
    editor.setFocus();
    Press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), &box);
    QTest::keyClicks(&box, QStringLiteral("id"));
    EXPECT_EQ(box.text(), QStringLiteral("id"));
  }
}

// The colours follow a comment toggle at once: the lines that a block comment takes in,
// or that a commented-out "/*" gives back, are highlighted as they now stand.
TEST_F(EditorKeyTableTest, TheHighlightingFollowsACommentToggleOverLines)
{
  struct TToggle
  {
    const char* Name;
    QString Text;
    TPosition Anchor;
    TPosition Caret;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    // A word on a later line, and one whose highlighting it must then share.
    TPosition Word;
    TPosition Like;
  };
  const TToggle toggles[] = {
    {"Ctrl+Shift+/", Script, {1, 0}, {5, 1}, Qt::Key_Question, Qt::ControlModifier | Qt::ShiftModifier, {5, 1}, {5, 0}},
    {"Ctrl+/", QStringLiteral("/* note\nselect 1 from rdb$database\n*/\nselect 2 from rdb$database"), {1, 0}, {1, 0}, Qt::Key_Slash,
     Qt::ControlModifier, {2, 1}, {2, 3}},
  };
  SQLEditor::TRodizizi& editor = OpenEditor();
  const auto attribute = [&editor](const TPosition& APosition) {
    QString token;
    TRodiziziRangeType type = Types::ttUnspecified;
    int start = 0;
    TRodiziziHighlighterAttribute* found = nullptr;
    EXPECT_TRUE(editor.GetTokenAtTextPosition(APosition, token, type, start, found));
    return found;
  };
  for (const TToggle& toggle : toggles)
  {
    Prepare(editor, toggle.Text, toggle.Anchor, toggle.Caret);
    Press(toggle.Key, toggle.Modifiers);
    EXPECT_EQ(attribute(toggle.Word), attribute(toggle.Like)) << toggle.Name;
  }
}

// Each of the nine numbered bookmarks, set with Ctrl+Shift and its digit (arriving as the
// character Shift gives on that key, or as the digit itself) and gone to with Ctrl and it.
TEST_F(EditorKeyTableTest, EachNumberedBookmarkHasItsKeys)
{
  const Qt::Key shifted[] = {Qt::Key_Exclam,     Qt::Key_At,        Qt::Key_NumberSign, Qt::Key_Dollar,   Qt::Key_Percent,
                             Qt::Key_AsciiCircum, Qt::Key_Ampersand, Qt::Key_Asterisk,   Qt::Key_ParenLeft};
  SQLEditor::TRodizizi& editor = OpenEditor();
  QString text;
  for (int i = 0; i < 10; ++i)
    text += QStringLiteral("select %1 from rdb$database;\n").arg(i);
  Prepare(editor, text, {1, 0}, {1, 0});
  for (int n = 1; n <= 9; ++n)
  {
    editor.SetTextPosition({3, n});
    const Qt::Key key = n % 2 ? shifted[n - 1] : Qt::Key(Qt::Key_0 + n);
    Press(key, Qt::ControlModifier | Qt::ShiftModifier);
    TPosition mark;
    ASSERT_TRUE(editor.GetBookmark(n - 1, mark)) << "Ctrl+Shift+" << n;
    EXPECT_EQ(At(mark), At({3, n})) << "Ctrl+Shift+" << n;
  }
  for (int n = 1; n <= 9; ++n)
  {
    editor.SetTextPosition({1, 0});
    Press(Qt::Key(Qt::Key_0 + n), Qt::ControlModifier);
    EXPECT_EQ(At(editor.TextPosition()), At({3, n})) << "Ctrl+" << n;
  }
  EXPECT_FALSE(editor.Modified());
}

// Ctrl+Backspace and Ctrl+Delete in the search box delete a word of the search text; the
// SQL text, which the frame's word deletions act on from the editor, stays as it is.
TEST_F(EditorKeyTableTest, TheWordDeletionKeysInTheSearchBoxEditTheSearchText)
{
  SQLEditor::TRodizizi& editor = OpenEditor();
  QLineEdit& box = *Tab(0)->SQLEditorFrame()->GetActiveEditorTab()->FEditSearchText;
  const std::pair<Qt::Key, QString> keys[] = {{Qt::Key_Backspace, QStringLiteral(" loy")}, {Qt::Key_Delete, QStringLiteral("emp ")}};
  for (const auto& [key, left] : keys)
  {
    Prepare(editor, Script, {1, 0}, {1, 0});
    editor.setFocus();
    Press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), &box);
    QTest::keyClicks(&box, QStringLiteral("emp loy"));
    box.setCursorPosition(key == Qt::Key_Backspace ? 3 : 4);
    Press(key, Qt::ControlModifier);
    EXPECT_EQ(box.text(), left);
    EXPECT_EQ(LinesOf(editor), Script);
    EXPECT_FALSE(editor.Modified());
  }
}

namespace {

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers Alt = Qt::AltModifier;
constexpr Qt::KeyboardModifiers CtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers CtrlAlt = Qt::ControlModifier | Qt::AltModifier;

// The caret before the p of "employee", with no selection, and the rows that start there.
constexpr TPosition Mid{10, 1};

const TKeyRow Rows[] = {
  {"Down", Qt::Key_Down, None, Script, Mid, Mid, Script, {10, 2}, {10, 2}},
  {"CtrlEnd", Qt::Key_End, Ctrl, Script, Mid, Mid, Script, {14, 2}, {14, 2}},
  {"CtrlHome", Qt::Key_Home, Ctrl, Script, Mid, Mid, Script, {1, 0}, {1, 0}},
  {"Left", Qt::Key_Left, None, Script, Mid, Mid, Script, {9, 1}, {9, 1}},
  {"Home", Qt::Key_Home, None, Script, Mid, Mid, Script, {3, 1}, {3, 1}},
  {"End", Qt::Key_End, None, Script, Mid, Mid, Script, {16, 1}, {16, 1}},
  {"CtrlPageDown", Qt::Key_PageDown, Ctrl, Script, Mid, Mid, Script, {10, 2}, {10, 2}},
  {"PageDown", Qt::Key_PageDown, None, Script, Mid, Mid, Script, {14, 2}, {14, 2}},
  {"CtrlPageUp", Qt::Key_PageUp, Ctrl, Script, Mid, Mid, Script, {10, 0}, {10, 0}},
  {"PageUp", Qt::Key_PageUp, None, Script, Mid, Mid, Script, {10, 0}, {10, 0}},
  {"Right", Qt::Key_Right, None, Script, Mid, Mid, Script, {11, 1}, {11, 1}},
  {"CtrlDown", Qt::Key_Down, Ctrl, Script, Mid, Mid, Script, Mid, Mid},
  {"CtrlUp", Qt::Key_Up, Ctrl, Script, Mid, Mid, Script, Mid, Mid},
  {"AltDown", Qt::Key_Down, Alt, Script, Mid, Mid, Script, Mid, {10, 2}},
  {"ShiftDown", Qt::Key_Down, Shift, Script, Mid, Mid, Script, Mid, {10, 2}},
  {"CtrlShiftEnd", Qt::Key_End, CtrlShift, Script, Mid, Mid, Script, Mid, {14, 2}},
  {"CtrlShiftHome", Qt::Key_Home, CtrlShift, Script, Mid, Mid, Script, Mid, {1, 0}},
  {"AltLeft", Qt::Key_Left, Alt, Script, Mid, Mid, Script, Mid, {9, 1}},
  {"ShiftLeft", Qt::Key_Left, Shift, Script, Mid, Mid, Script, Mid, {9, 1}},
  {"ShiftHome", Qt::Key_Home, Shift, Script, Mid, Mid, Script, Mid, {3, 1}},
  {"ShiftEnd", Qt::Key_End, Shift, Script, Mid, Mid, Script, Mid, {16, 1}},
  {"CtrlShiftPageDown", Qt::Key_PageDown, CtrlShift, Script, Mid, Mid, Script, Mid, {10, 2}},
  {"ShiftPageDown", Qt::Key_PageDown, Shift, Script, Mid, Mid, Script, Mid, {14, 2}},
  {"CtrlShiftPageUp", Qt::Key_PageUp, CtrlShift, Script, Mid, Mid, Script, Mid, {10, 0}},
  {"ShiftPageUp", Qt::Key_PageUp, Shift, Script, Mid, Mid, Script, Mid, {10, 0}},
  {"AltRight", Qt::Key_Right, Alt, Script, Mid, Mid, Script, Mid, {11, 1}},
  {"ShiftRight", Qt::Key_Right, Shift, Script, Mid, Mid, Script, Mid, {11, 1}},
  {"AltUp", Qt::Key_Up, Alt, Script, Mid, Mid, Script, Mid, {10, 0}},
  {"ShiftUp", Qt::Key_Up, Shift, Script, Mid, Mid, Script, Mid, {10, 0}},
  {"CtrlShiftLeft", Qt::Key_Left, CtrlShift, Script, Mid, Mid, Script, Mid, {8, 1}},
  {"CtrlShiftRight", Qt::Key_Right, CtrlShift, Script, Mid, Mid, Script, Mid, {16, 1}},
  {"Up", Qt::Key_Up, None, Script, Mid, Mid, Script, {10, 0}, {10, 0}},
  {"CtrlLeft", Qt::Key_Left, Ctrl, Script, Mid, Mid, Script, {8, 1}, {8, 1}},
  {"CtrlRight", Qt::Key_Right, Ctrl, Script, Mid, Mid, Script, {16, 1}, {16, 1}},
  {"Delete", Qt::Key_Delete, None, Script, Mid, Mid, QStringLiteral("select id, name\n  from emloyee\nwhere id = 1;"), Mid, Mid},
  {"Backspace", Qt::Key_Backspace, None, Script, Mid, Mid, QStringLiteral("select id, name\n  from eployee\nwhere id = 1;"), {9, 1}, {9, 1}},
  {"ShiftBackspace", Qt::Key_Backspace, Shift, Script, Mid, Mid, QStringLiteral("select id, name\n  from eployee\nwhere id = 1;"), Mid, Mid},
  {"Enter", Qt::Key_Return, None, Script, Mid, Mid, QStringLiteral("select id, name\n  from em\n  ployee\nwhere id = 1;"), {3, 2}, {3, 2}},
  {"Tab", Qt::Key_Tab, None, Script, Mid, Mid, QStringLiteral("select id, name\n  from em ployee\nwhere id = 1;"), {11, 1}, {11, 1}},
  {"ShiftTab", Qt::Key_Backtab, Shift, Script, {3, 1}, {3, 1}, QStringLiteral("select id, name\nfrom employee\nwhere id = 1;"), {1, 1}, {1, 1}},
  {"CtrlShiftZ", Qt::Key_Z, CtrlShift, Script, Mid, Mid, Script, Mid, Mid},
  {"CtrlX", Qt::Key_X, Ctrl, Script, {3, 1}, {7, 1}, QStringLiteral("select id, name\n   employee\nwhere id = 1;"), {3, 1}, {3, 1}, QStringLiteral("from")},
  {"ShiftDelete", Qt::Key_Delete, Shift, Script, {3, 1}, {7, 1}, QStringLiteral("select id, name\n   employee\nwhere id = 1;"), {3, 1}, {3, 1}, QStringLiteral("from")},
  {"CtrlC", Qt::Key_C, Ctrl, Script, {3, 1}, {7, 1}, Script, {3, 1}, {7, 1}, QStringLiteral("from")},
  {"CtrlInsert", Qt::Key_Insert, Ctrl, Script, {3, 1}, {7, 1}, Script, {3, 1}, {7, 1}, QStringLiteral("from")},
  {"CtrlV", Qt::Key_V, Ctrl, Script, Mid, Mid, QStringLiteral("select id, name\n  from emCLIPployee\nwhere id = 1;"), {14, 1}, {14, 1}},
  {"ShiftInsert", Qt::Key_Insert, Shift, Script, Mid, Mid, QStringLiteral("select id, name\n  from emCLIPployee\nwhere id = 1;"), {14, 1}, {14, 1}},
  {"CtrlA", Qt::Key_A, Ctrl, Script, Mid, Mid, Script, {1, 0}, {14, 2}},
  {"CtrlShiftI", Qt::Key_I, CtrlShift, Script, {1, 0}, {5, 1}, QStringLiteral("  select id, name\n    from employee\nwhere id = 1;"), {3, 0}, {7, 1}},
  {"CtrlShiftU", Qt::Key_U, CtrlShift, Script, {1, 0}, {5, 1}, QStringLiteral("select id, name\nfrom employee\nwhere id = 1;"), {1, 0}, {3, 1}},
  {"CtrlW", Qt::Key_W, Ctrl, Script, Mid, Mid, QStringLiteral("select id, name\n  from em\nwhere id = 1;"), Mid, Mid},
  {"CtrlShiftBackspace", Qt::Key_Backspace, CtrlShift, Script, {8, 1}, {8, 1}, QStringLiteral("select id, name\n  fromemployee\nwhere id = 1;"), {7, 1}, {7, 1}},
  {"CtrlShiftDelete", Qt::Key_Delete, CtrlShift, Script, {7, 1}, {7, 1}, QStringLiteral("select id, name\n  fromemployee\nwhere id = 1;"), {7, 1}, {7, 1}},
  {"CtrlBackspace", Qt::Key_Backspace, Ctrl, Script, Mid, Mid, QStringLiteral("select id, name\n  from ployee\nwhere id = 1;"), {8, 1}, {8, 1}},
  {"CtrlDelete", Qt::Key_Delete, Ctrl, Script, Mid, Mid, QStringLiteral("select id, name\n  from em\nwhere id = 1;"), Mid, Mid},
  {"CtrlM", Qt::Key_M, Ctrl, Script, Mid, Mid, QStringLiteral("select id, name\n  from employee\n\nwhere id = 1;"), Mid, Mid},
  {"CtrlShiftUp", Qt::Key_Up, CtrlShift, Script, Mid, Mid, QStringLiteral("  from employee\nselect id, name\nwhere id = 1;"), {10, 0}, {10, 0}},
  {"CtrlShiftDown", Qt::Key_Down, CtrlShift, Script, Mid, Mid, QStringLiteral("select id, name\nwhere id = 1;\n  from employee"), {10, 2}, {10, 2}},
  {"CtrlY", Qt::Key_Y, Ctrl, Script, Mid, Mid, QStringLiteral("select id, name\nwhere id = 1;"), {1, 1}, {1, 1}},
  {"CtrlShiftY", Qt::Key_Y, CtrlShift, Script, Mid, Mid, QStringLiteral("select id, name\n  from em\nwhere id = 1;"), Mid, Mid},
  {"CtrlSlash", Qt::Key_Slash, Ctrl, Script, Mid, Mid, QStringLiteral("select id, name\n--  from employee\nwhere id = 1;"), {10, 2}, {10, 2}},
  {"CtrlShiftSlash", Qt::Key_Question, CtrlShift, Script, {3, 1}, {7, 1}, QStringLiteral("select id, name\n  /*from employee*/\nwhere id = 1;"), {3, 1}, {7, 1}},
  {"CtrlAltDown", Qt::Key_Down, CtrlAlt, Script, Mid, Mid, Script, Mid, Mid},
  {"CtrlAltUp", Qt::Key_Up, CtrlAlt, Script, Mid, Mid, Script, Mid, Mid},
  {"CtrlAltLeft", Qt::Key_Left, CtrlAlt, Script, Mid, Mid, Script, Mid, Mid},
  {"CtrlAltRight", Qt::Key_Right, CtrlAlt, Script, Mid, Mid, Script, Mid, Mid},
  // At the ends of the text, which has no line break after its last line.
  {"CtrlShiftUpOnTheLastLine", Qt::Key_Up, CtrlShift, Script, {5, 2}, {5, 2}, QStringLiteral("select id, name\nwhere id = 1;\n  from employee"), {5, 1}, {5, 1}},
  {"CtrlShiftDownOnTheLastLine", Qt::Key_Down, CtrlShift, Script, {5, 2}, {5, 2}, Script, {5, 2}, {5, 2}},
  {"CtrlShiftUpOnTheFirstLine", Qt::Key_Up, CtrlShift, Script, {5, 0}, {5, 0}, Script, {5, 0}, {5, 0}},
  {"CtrlYOnTheLastLine", Qt::Key_Y, Ctrl, Script, {5, 2}, {5, 2}, QStringLiteral("select id, name\n  from employee"), {1, 1}, {1, 1}},
  {"CtrlSlashAtTheEnd", Qt::Key_Slash, Ctrl, Script, {14, 2}, {14, 2}, QStringLiteral("select id, name\n  from employee\n--where id = 1;"), {14, 2}, {14, 2}},
  {"CtrlSlashOnAnEmptyLastLine", Qt::Key_Slash, Ctrl, QStringLiteral("select 1;\n\n"), {1, 1}, {1, 1}, QStringLiteral("select 1;\n--"), {1, 1}, {1, 1}},
  {"CtrlShiftSlashAtTheEnd", Qt::Key_Question, CtrlShift, Script, {14, 2}, {14, 2}, QStringLiteral("select id, name\n  from employee\n/*where id = 1;*/"), {14, 2}, {14, 2}},
  {"CtrlShiftSlashOnAnEmptyLastLine", Qt::Key_Question, CtrlShift, QStringLiteral("select 1;\n\n"), {1, 1}, {1, 1}, QStringLiteral("select 1;\n/**/"), {1, 1}, {1, 1}},
  {"CtrlWAtTheEnd", Qt::Key_W, Ctrl, Script, {14, 2}, {14, 2}, Script, {14, 2}, {14, 2}},
  {"DeleteAtTheEnd", Qt::Key_Delete, None, Script, {14, 2}, {14, 2}, Script, {14, 2}, {14, 2}},
  {"CtrlMOnTheLastLine", Qt::Key_M, Ctrl, Script, {5, 2}, {5, 2}, QStringLiteral("select id, name\n  from employee\nwhere id = 1;\n"), {5, 2}, {5, 2}},
  {"EnterAtTheEnd", Qt::Key_Return, None, Script, {14, 2}, {14, 2}, QStringLiteral("select id, name\n  from employee\nwhere id = 1;\n"), {1, 3}, {1, 3}},
  // The program's case keys on a selection that ends the text.
  {"CtrlUOverTheWholeText", Qt::Key_U, Ctrl, Script, {1, 0}, {14, 2}, QStringLiteral("SELECT ID, NAME\n  FROM EMPLOYEE\nWHERE ID = 1;"), {1, 0}, {14, 2}},
  {"CtrlLOnTheLastWord", Qt::Key_L, Ctrl, QStringLiteral("SELECT 1 FROM RDB$DATABASE"), {15, 0}, {27, 0}, QStringLiteral("SELECT 1 FROM rdb$database"), {15, 0}, {27, 0}},
  // A selection over several lines.
  {"TabOverLines", Qt::Key_Tab, None, Script, {1, 0}, {5, 1}, QStringLiteral("  select id, name\n    from employee\nwhere id = 1;"), {3, 0}, {7, 1}},
  {"CtrlSlashOverLines", Qt::Key_Slash, Ctrl, Script, {3, 0}, {5, 1}, QStringLiteral("--select id, name\n--  from employee\nwhere id = 1;"), {3, 0}, {5, 1}},
  {"CtrlShiftDownWithASelection", Qt::Key_Down, CtrlShift, Script, {3, 1}, {7, 1}, QStringLiteral("select id, name\nwhere id = 1;\n  from employee"), {3, 2}, {7, 2}},
  // Lines that end or join.
  {"CtrlShiftDownOverAnEmptyLastLine", Qt::Key_Down, CtrlShift, QStringLiteral("select 1;\n\n"), {3, 0}, {3, 0}, QStringLiteral("\nselect 1;"), {3, 1}, {3, 1}},
  {"CtrlShiftUpOfAnEmptyLastLine", Qt::Key_Up, CtrlShift, QStringLiteral("select 1;\n\n"), {1, 1}, {1, 1}, QStringLiteral("\nselect 1;"), {1, 0}, {1, 0}},
  {"CtrlYOnTheOnlyLine", Qt::Key_Y, Ctrl, QStringLiteral("select 1;"), {3, 0}, {3, 0}, QString(), {1, 0}, {1, 0}},
  {"CtrlWAtALineEnd", Qt::Key_W, Ctrl, Script, {16, 0}, {16, 0}, QStringLiteral("select id, name  from employee\nwhere id = 1;"), {16, 0}, {16, 0}},
  // Word deletions other than Ctrl+W keep to the line.
  {"CtrlDeleteAtALineEnd", Qt::Key_Delete, Ctrl, Script, {16, 0}, {16, 0}, Script, {16, 0}, {16, 0}},
  {"CtrlBackspaceAtALineStart", Qt::Key_Backspace, Ctrl, Script, {1, 2}, {1, 2}, Script, {1, 2}, {1, 2}},
  {"DeleteAtALineEnd", Qt::Key_Delete, None, Script, {16, 0}, {16, 0}, QStringLiteral("select id, name  from employee\nwhere id = 1;"), {16, 0}, {16, 0}},
  {"BackspaceAtALineStart", Qt::Key_Backspace, None, Script, {1, 1}, {1, 1}, QStringLiteral("select id, name  from employee\nwhere id = 1;"), {16, 0}, {16, 0}},
  {"CtrlShiftYAtALineEnd", Qt::Key_Y, CtrlShift, Script, {16, 0}, {16, 0}, Script, {16, 0}, {16, 0}},
  // A character outside the basic plane is two code units that go as one.
  {"RightOverAnEmoji", Qt::Key_Right, None, Emoji, {10, 0}, {10, 0}, Emoji, {12, 0}, {12, 0}},
  {"LeftOverAnEmoji", Qt::Key_Left, None, Emoji, {12, 0}, {12, 0}, Emoji, {10, 0}, {10, 0}},
  {"DeleteBeforeAnEmoji", Qt::Key_Delete, None, Emoji, {10, 0}, {10, 0}, QStringLiteral("select 'x' from rdb$database"), {10, 0}, {10, 0}},
  {"BackspaceAfterAnEmoji", Qt::Key_Backspace, None, Emoji, {12, 0}, {12, 0}, QStringLiteral("select 'x' from rdb$database"), {10, 0}, {10, 0}},
  {"ShiftRightOverAnEmoji", Qt::Key_Right, Shift, Emoji, {10, 0}, {10, 0}, Emoji, {10, 0}, {12, 0}},
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(DefaultKeys, EditorKeyTableTest, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<TKeyRow>& AInfo) { return std::string(AInfo.param.Name); });
