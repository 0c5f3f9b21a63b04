/*
 * Checks where keys, seeks and direct moves leave the caret and the selection, on the editor core
 * without a widget. Keys go straight to KeyDown(), and the Shift state, which the core asks for
 * through a virtual method, is supplied by the test class. The expected cells follow from the
 * grid: 16 bytes in a row, two columns to a byte, and both columns and rows starting at 2. A
 * byte's first digit thus stands in column 2 + 2 * (position % 16). The last test shows that
 * selection events wait for the event loop.
 */
#include "tests/hexeditor/HexEditorTestUtils.h"

#include <QCoreApplication>

namespace
{

// The key state comes from the test instead of the keyboard.
class TKeyStateEditor : public THexEditorCore
{
public:
  // Stands in for the real Shift key and mouse button, so a test must set it back to false, or
  // later plain moves would extend the selection.
  bool ShiftDown = false;

protected:
  bool ShiftOrLeftButtonDown() const override { return ShiftDown; }
};

class HexEditorCaret : public THexEditorFixture<TKeyStateEditor>
{
protected:
  void Key(int AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier) { Editor.KeyDown(AKey, AModifiers); }

  // Shift pressed, then the key pressed with it.
  void ShiftKey(int AKey, int ATimes = 1)
  {
    // Set before the Shift key itself is sent, so that the state already holds when the core
    // handles that key. The modifier is passed as well, since a handler can look at either.
    Editor.ShiftDown = true;
    Key(Qt::Key_Shift, Qt::ShiftModifier);
    for (int i = 0; i < ATimes; ++i)
      Key(AKey, Qt::ShiftModifier);
    Editor.ShiftDown = false;
  }
};

}

TEST_F(HexEditorCaret, ShiftSelectsWholeUnits)
{
  // From byte 3, two presses bring the caret to 5. Overwrite mode selects 3 to 5 with the caret's
  // byte, insert mode 3 to 4, as the caret there stands between bytes. With units of four, byte 5
  // belongs to the unit 4 to 7, and one press takes in 8 to 11 as well.
  struct TCase
  {
    const char* Name;
    bool Insert;
    int Unit;
    int From;
    int Presses;
    int SelStart;
    int SelEnd;
  } cases[] = {
    {"overwrite includes both ends", false, 1, 3, 2, 3, 5},
    {"insert stops before the caret", true, 1, 3, 2, 3, 4},
    {"units of four", false, 4, 5, 1, 4, 11},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Name);
    Load(Editor, Counting(20));
    Editor.SetBytesPerUnit(c.Unit);
    Editor.SetInsertMode(c.Insert);
    CaretTo(c.From);
    ShiftKey(Qt::Key_Right, c.Presses);
    EXPECT_EQ(Editor.SelStart(), c.SelStart);
    EXPECT_EQ(Editor.SelEnd(), c.SelEnd);
    // A plain move ends the selection.
    Key(Qt::Key_Left);
    EXPECT_FALSE(Editor.HasSelection());
    // Mode and unit size are put back by hand, so that the next case starts from the defaults.
    Editor.SetInsertMode(false);
    Editor.SetBytesPerUnit(1);
  }
}

TEST_F(HexEditorCaret, LeftAndRightGoNibbleByNibble)
{
  Load(Editor, Counting(20));
  CaretTo(0);
  Key(Qt::Key_Left);
  EXPECT_EQ(Editor.Col(), 2) << "nothing before the first digit";
  CaretTo(0, true);
  Key(Qt::Key_Left);
  EXPECT_EQ(Editor.Col(), 2);
  // Byte 1 starts in column 4, so one step left reaches column 3, the second digit of byte 0, and
  // two steps right end in column 5.
  CaretTo(1);
  Key(Qt::Key_Left);
  EXPECT_EQ(Editor.Col(), 3);
  Key(Qt::Key_Right);
  Key(Qt::Key_Right);
  EXPECT_EQ(Editor.Col(), 5);
  CaretTo(19, true);
  Key(Qt::Key_Right);
  EXPECT_EQ(Editor.CaretPosition(), 19) << "no move past the last byte";
  Key(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(Editor.Col(), 2);
  // In the character pane a byte has a single cell, so one press moves a whole byte.
  CaretTo(2, false, true);
  Key(Qt::Key_Right);
  EXPECT_EQ(Editor.CaretPosition(), 3);
  EXPECT_TRUE(Editor.InCharField());
}

TEST_F(HexEditorCaret, HomeEndAndPages)
{
  Load(Editor, Counting(20));
  CaretTo(17);
  Key(Qt::Key_End);
  EXPECT_EQ(Editor.CaretPosition(), 19);
  // Byte 19 is the fourth in its row, so its digits stand in columns 8 and 9.
  EXPECT_EQ(Editor.Col(), 2 * 3 + 3) << "the second digit of the last byte";
  Key(Qt::Key_Home);
  EXPECT_EQ(Editor.CaretPosition(), 16);
  Key(Qt::Key_Up);
  EXPECT_EQ(Editor.CaretPosition(), 0);
  Key(Qt::Key_Up);
  EXPECT_EQ(Editor.Row(), 2);
  Editor.SetInsertMode(true);
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(Editor.CaretPosition(), 20) << "the append position";
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(Editor.CaretPosition(), 0);

  // 1000 bytes fill 62 rows and half of another, so the view of 25 rows must scroll.
  Load(Editor, Counting(1000));
  Editor.SetInsertMode(false);
  const int visible = Editor.VisibleRowCount();
  ASSERT_EQ(visible, 25);
  for (int i = 0; i < 5; ++i)
    Key(Qt::Key_PageDown);
  // Five pages are more than the data has, so the view stops with the last row at its lower edge.
  EXPECT_EQ(Editor.TopRow(), Editor.RowCount() - visible);
  EXPECT_EQ(Editor.Row(), Editor.RowCount() - 1);
  Key(Qt::Key_PageUp);
  // A page moves the view by 24 rows, one less than it shows: from RowCount() - 25 to RowCount() -
  // 49. One row stays in sight.
  EXPECT_EQ(Editor.TopRow(), Editor.RowCount() - 2 * visible + 1);
  // With Ctrl the caret goes to the first or last row in view and the view itself stays.
  Key(Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(Editor.Row(), Editor.TopRow());
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(Editor.Row(), Editor.TopRow() + visible - 1);
}

TEST_F(HexEditorCaret, PanesAndModes)
{
  Load(Editor, Counting(40));
  CaretTo(21, true);
  Key(Qt::Key_Tab);
  EXPECT_TRUE(Editor.InCharField());
  EXPECT_EQ(Editor.CaretPosition(), 21);
  // Ctrl+T comes back to the hex pane at the first digit, although the caret left from the second
  // one. Byte 21 is the sixth in its row: 2 + 2 * 5 = 12.
  Key(Qt::Key_T, Qt::ControlModifier);
  EXPECT_FALSE(Editor.InCharField());
  EXPECT_EQ(Editor.Col(), 12) << "the first digit of the byte";
  Key(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_FALSE(Editor.InCharField());
  Key(Qt::Key_Insert);
  EXPECT_TRUE(Editor.InsertMode());
  Key(Qt::Key_Insert);
  EXPECT_FALSE(Editor.InsertMode());
  // A cell past the data is refused and the caret goes to the last byte.
  Editor.DoMoveColRow(20, 4, true);
  EXPECT_EQ(Editor.CaretPosition(), 39);
  // The gap column is no place for the caret.
  Editor.DoMoveColRow(Editor.GapCol(), 2, true);
  EXPECT_EQ(Editor.CaretPosition(), 39);
}

TEST_F(HexEditorCaret, Bookmarks)
{
  Load(Editor, Counting(40));
  CaretTo(7);
  // Ctrl+Shift with a digit sets a bookmark and Ctrl alone jumps to it. Key 1 belongs to index 0.
  Key(Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Editor.Bookmark(0).Position, 7);
  EXPECT_TRUE(Editor.BookmarksFound());
  CaretTo(30);
  Key(Qt::Key_1, Qt::ControlModifier);
  EXPECT_EQ(Editor.CaretPosition(), 7);
  Key(Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Editor.Bookmark(0).Position, -1) << "the same place again clears it";
  // Position 90 lies past the 40 bytes. Jumping there clears the bookmark and leaves the caret
  // where it was.
  Editor.SetBookmark(0, THexEditorBookmark{90, false});
  CaretTo(3);
  Key(Qt::Key_1, Qt::ControlModifier);
  EXPECT_EQ(Editor.Bookmark(0).Position, -1);
  EXPECT_EQ(Editor.CaretPosition(), 3);
  // Valid indices run from 0 to 9; the first value outside on either side throws.
  EXPECT_EQ(HexEditorError([&] { Editor.SetBookmarkValues(10, 1, false); }), QStringLiteral("Invalid bookmark index"));
  EXPECT_EQ(HexEditorError([&] { Editor.Bookmark(-1); }), QStringLiteral("Invalid bookmark index"));
  Editor.SetBookmarkValues(9, 5, true);
  Editor.ClearBookmarks();
  EXPECT_FALSE(Editor.BookmarksFound());
}

TEST_F(HexEditorCaret, SeekAndSelectionProperties)
{
  Load(Editor, Counting(10));
  // The second argument picks the origin: 0 the start, 1 the caret, 2 the end. Targets outside the
  // data are held at its first or last byte, so -5 gives 0 and 3 past the end gives 9; from there
  // -2 gives 7.
  EXPECT_EQ(Editor.Seek(-5, 0), 0);
  EXPECT_EQ(Editor.Seek(3, 2), 9);
  EXPECT_EQ(Editor.Seek(-2, 1), 7);
  EXPECT_EQ(Editor.CaretPosition(), 7);
  // The data size itself is accepted as an end and cut to the last byte, 9; one more, 11, is
  // refused. The start is the caret's byte, 7.
  Editor.SetSelectionEnd(Editor.DataSize());
  EXPECT_EQ(Editor.SelStart(), 7);
  EXPECT_EQ(Editor.SelEnd(), 9);
  EXPECT_EQ(Editor.SelectionStart(), 7);
  EXPECT_EQ(Editor.SelectionEnd(), 9);
  EXPECT_EQ(HexEditorError([&] { Editor.SetSelectionEnd(11); }), QStringLiteral("Invalid selection end"));
  Editor.SetSelectionStart(2);
  Editor.SetSelectedCount(3);
  EXPECT_EQ(Editor.SelectedCount(), 3);
  EXPECT_EQ(Editor.SelectionAsText(), Counting(10).mid(2, 3));
  Editor.SelectAll();
  EXPECT_EQ(Editor.SelectedCount(), 10);
  EXPECT_EQ(Editor.CaretPosition(), 9);
  Load(Editor, QByteArray());
  // Empty data has no position to go to, which Seek() reports as -1.
  EXPECT_EQ(Editor.Seek(1, 0), -1);
  Editor.SelectAll();
  EXPECT_FALSE(Editor.HasSelection());
}

TEST_F(HexEditorCaret, SelectionChangesComeAsOneEvent)
{
  Load(Editor, Counting(10));
  // Drains what the load may have posted; otherwise it could reach the handler set below and be
  // counted.
  QCoreApplication::processEvents();
  int events = 0;
  Editor.OnSelectionChanged = [&](THexEditorCore*) { ++events; };
  Editor.SelectRange(1, 2);
  Editor.SelectRange(2, 3);
  CaretTo(5);
  Editor.InsertBuffer("a", 1, 0, QString(), false);
  EXPECT_EQ(events, 0) << "deferred";
  QCoreApplication::processEvents();
  EXPECT_EQ(events, 1);
  // A change after the delivery must post a new event, so the pending state has to be cleared each
  // time.
  Editor.SelectRange(0, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(events, 2);
}
