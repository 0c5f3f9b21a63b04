/*
 * Sends key presses and clipboard pastes to a grid over five rows in memory and checks where they
 * end up: in the row selection, in the search box or in a cell editor. The helpers open an editor
 * with F2 and then feed it key by key or by Ctrl+V, because the two are checked differently: a
 * typed character is refused on its own, a pasted text as a whole. Keys reach the view only when
 * the window is active and the view has the focus, so the set-up waits for the first and then sets
 * the second.
 */
#include "tests/controls/MyDBGridFixture.h"

#include "platform/DataSet.h"
#include "tests/support/LocaleScope.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace {

class MyDBGridKeysTest : public MyDBGridTest
{
protected:
  void SetUp() override
  {
    // The base class builds the table and the grid that the lines below use, so it has to run
    // first.
    MyDBGridTest::SetUp();
    AddRows(5);
    FGrid->show();
    FGrid->activateWindow();
    // Focus counts only in an active window. Without the wait the first keys and the hasFocus
    // checks would depend on how fast the window comes up.
    ASSERT_TRUE(QTest::qWaitForWindowActive(FGrid.get()));
    View().setFocus();
  }

  // Starts editing the current row's cell of a field with F2.
  QLineEdit* EditCell(const char* AFieldName)
  {
    // F2 edits the current cell, so the column is chosen first; the row is whichever one the table
    // stands on. Callers check the result before they use it.
    FGrid->SetSelectedIndex(ColumnOf(AFieldName));
    QTest::keyClick(&View(), Qt::Key_F2);
    return FGrid->InplaceEditor();
  }
  void Type(QLineEdit& AEditor, const QString& AKeys)
  {
    // One key press per character, so each meets the editor's check alone. Only Latin-1 characters
    // can be sent this way.
    for (const QChar c : AKeys)
      QTest::keyClick(&AEditor, c.toLatin1());
  }
  void Paste(QLineEdit& AEditor, const QString& AText)
  {
    QApplication::clipboard()->setText(AText);
    // With everything selected, an accepted paste replaces the old text and a refused one leaves
    // it whole.
    AEditor.selectAll();
    QTest::keyClick(&AEditor, Qt::Key_V, Qt::ControlModifier);
  }
};

} // namespace

// Space and Shift+Space switch the current row 3 off and leave 4; Ctrl+A takes the five rows,
// Ctrl+Shift+A turns 3 and 4 into 1, 2 and 5, and Ctrl+D empties the selection. Without the check
// boxes 3 and 4 must stay chosen after every key.
TEST_F(MyDBGridKeysTest, SelectionKeysWorkOnlyWithRowCheckBoxes)
{
  struct TCase
  {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    QList<int> Selected;
  };
  // Row 3 and row 4 chosen before each key; the current row is row 3.
  const TCase cases[] = {
    {Qt::Key_Space, Qt::NoModifier, {4}},
    {Qt::Key_Space, Qt::ShiftModifier, {4}},
    {Qt::Key_A, Qt::ControlModifier, {1, 2, 3, 4, 5}},
    {Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, {1, 2, 5}},
    {Qt::Key_D, Qt::ControlModifier, {}},
  };
  // Read-only, so that a key the toolkit leaves alone does not start an editor.
  FGrid->SetReadOnly(true);
  for (const bool checkBoxes : {true, false})
  {
    FGrid->SetIndicatorOptions(checkBoxes ? TDBGridIndicatorOptions{gioShowRowIndicatorEh, gioShowRowselCheckboxesEh}
                                          : TDBGridIndicatorOptions{gioShowRowIndicatorEh});
    for (const TCase& c : cases)
    {
      FGrid->Selection().Clear();
      // 4 comes before 3 so that the table ends on row 3, the row the Space cases act on.
      for (int id : {4, 3})
      {
        FTable.Locate(QStringLiteral("ID"), id);
        FGrid->SetCurrentRowSelected(true);
      }
      QTest::keyClick(&View(), c.Key, c.Modifiers);
      EXPECT_EQ(SelectedIds(), checkBoxes ? c.Selected : (QList<int>{3, 4})) << checkBoxes << " " << c.Key;
      EXPECT_FALSE(FGrid->EditorMode());
    }
  }
}

TEST_F(MyDBGridKeysTest, CtrlFIsSwallowedAndTypingStartsTheSearchInARowSelectGrid)
{
  FGrid->SetSearchPanelVisible(true);
  QTest::keyClick(&View(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_FALSE(FGrid->EditorMode());
  EXPECT_EQ(FGrid->SearchPanel().SearchingText(), QString());

  // Without row selection a letter edits the cell.
  FGrid->SetSelectedIndex(ColumnOf("NAME"));
  QTest::keyClick(&View(), Qt::Key_A);
  ASSERT_TRUE(FGrid->EditorMode());
  EXPECT_EQ(FGrid->InplaceEditor()->text(), QStringLiteral("a"));
  QTest::keyClick(FGrid->InplaceEditor(), Qt::Key_Escape);
  EXPECT_FALSE(FGrid->EditorMode());

  FGrid->SetOptions(FGrid->Options() + dgRowSelect);
  View().setFocus();
  // A letter pressed with Ctrl is a shortcut and not typing, so it must not start a search.
  QTest::keyClick(&View(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(FGrid->SearchPanel().SearchingText(), QString());
  QTest::keyClick(&View(), Qt::Key_3);
  EXPECT_EQ(FGrid->SearchPanel().SearchingText(), QStringLiteral("3"));
  EXPECT_EQ(ShownIds(), QList<int>{3});
  QLineEdit& box = FGrid->SearchPanel().Edit();
  // The box has taken over the focus with the cursor behind the 3 and nothing selected; a selected
  // 3 would be overwritten by the next key.
  EXPECT_TRUE(box.hasFocus());
  EXPECT_FALSE(box.hasSelectedText());
  EXPECT_EQ(box.cursorPosition(), 1);
  // Typing goes on in the search box.
  QTest::keyClick(&box, Qt::Key_X);
  // "3x" fits no row. Typing in the box may filter with a delay, so this waits, while the first
  // key above had filtered at once.
  EXPECT_TRUE(QTest::qWaitFor([this] { return ShownIds().isEmpty(); }));
  // Escape does two things: it drops the search, so the five rows are back, and returns the focus
  // to the view.
  QTest::keyClick(&box, Qt::Key_Escape);
  EXPECT_EQ(ShownIds(), (QList<int>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(View().hasFocus());

  // Without a visible search panel the letter goes nowhere.
  FGrid->SetSearchPanelVisible(false);
  QTest::keyClick(&View(), Qt::Key_R);
  EXPECT_EQ(FGrid->SearchPanel().SearchingText(), QString());
  EXPECT_FALSE(FGrid->EditorMode());
}

TEST_F(MyDBGridKeysTest, AFloatCellTakesOnlyANumberTypedOrPasted)
{
  // Where the comma is the decimal separator.
  const TLocaleScope locale(QStringLiteral("de_DE"));
  QLineEdit* editor = EditCell("PRICE");
  ASSERT_TRUE(editor);
  // Characters are checked one by one, not the number as a whole: the minus is let through
  // although "1,5-" is no number.
  Type(*editor, QStringLiteral("1,5, x-"));
  // The blank, the second comma and the letter are refused; a point is not.
  EXPECT_EQ(editor->text(), QStringLiteral("1,5-"));
  editor->clear();
  Type(*editor, QStringLiteral("1,5."));
  EXPECT_EQ(editor->text(), QStringLiteral("1,5."));

  // A paste is not thinned out as typing is: "1 5" does not become "15" but is refused, and the 7
  // stays.
  for (const char* refused : {"1,5,6", "abc", "1 5", "12e3,4,"})
  {
    editor->setText(QStringLiteral("7"));
    Paste(*editor, QLatin1String(refused));
    EXPECT_EQ(editor->text(), QStringLiteral("7")) << refused;
  }
  Paste(*editor, QStringLiteral("2,25"));
  EXPECT_EQ(editor->text(), QStringLiteral("2,25"));
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !FGrid->EditorMode(); }));
  EXPECT_DOUBLE_EQ(FTable.FieldByName(QStringLiteral("PRICE")).AsFloat(), 2.25);

  // Other cells take a blank and a comma as they come; an integer cell refuses letters.
  struct TCase
  {
    const char* Field;
    const char* Typed;
    const char* Text;
  };
  // The integer cell drops the x and the blank of "4x2 " and keeps "42".
  for (const TCase& c : {TCase{"NAME", "a, b,c", "a, b,c"}, TCase{"CODE", "x y", "x y"}, TCase{"ID", "4x2 ", "42"}})
  {
    editor = EditCell(c.Field);
    ASSERT_TRUE(editor);
    editor->clear();
    Type(*editor, QLatin1String(c.Typed));
    EXPECT_EQ(editor->text(), QLatin1String(c.Text)) << c.Field;
    // Escape leaves the editor without posting, so the next field starts with the row unchanged.
    QTest::keyClick(editor, Qt::Key_Escape);
  }
}

// With no editor open, Ctrl+V on the view opens one for the current cell and puts the clipboard
// text through the same check as a paste inside the editor.
TEST_F(MyDBGridKeysTest, PasteInTheGridGoesToTheCellEditor)
{
  FGrid->SetSelectedIndex(ColumnOf("PRICE"));
  QApplication::clipboard()->setText(QStringLiteral("3,5"));
  QTest::keyClick(&View(), Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(FGrid->EditorMode());
  EXPECT_EQ(FGrid->InplaceEditor()->text(), QStringLiteral("3,5"));
  QTest::keyClick(FGrid->InplaceEditor(), Qt::Key_Escape);

  QApplication::clipboard()->setText(QStringLiteral("1,2,3"));
  QTest::keyClick(&View(), Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(FGrid->EditorMode());
  // The editor opens even though the text is refused. The added rows set no PRICE, so without the
  // paste the editor is empty.
  EXPECT_EQ(FGrid->InplaceEditor()->text(), QString());
  QTest::keyClick(FGrid->InplaceEditor(), Qt::Key_Escape);

  // A read-only grid shows no editor for it.
  FGrid->SetReadOnly(true);
  QApplication::clipboard()->setText(QStringLiteral("4"));
  QTest::keyClick(&View(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_FALSE(FGrid->EditorMode());
}
