/*
 * Drives a hex editor widget with synthetic key, mouse, wheel and input method events, then reads
 * back its caret, selection, scroll position and data. Load gives the fixture's Editor its bytes
 * and CaretTo places the caret before the events go in. Mouse and wheel events go to the viewport,
 * typed text to the widget itself. GoogleTest builds a new fixture for each test, but the cases of
 * a table share one Editor, so those loops switch the modes back after each case. Data cells start
 * at grid row 2 and column 2, so a byte's grid row is 2 plus its row in the data.
 */
#include "tests/hexeditor/HexEditorWidgetUtils.h"

#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>

namespace
{

using TKeys = std::vector<std::pair<int, Qt::KeyboardModifiers>>;

class HexEditorInput : public THexEditorWidgetTest
{
protected:
  // The keys go out in the order given, so each one starts from where the key before left the
  // caret.
  void Keys(const TKeys& AKeys)
  {
    for (const auto& [key, modifiers] : AKeys)
      Key(key, modifiers);
  }

  // Where AFrom lies matters: a press on an unselected byte starts a new selection, while a press
  // on a selected one leaves the selection alone during the drag. The release comes at the same
  // point as the move, so ATo decides the last cell.
  void Drag(const QPoint& AFrom, const QPoint& ATo)
  {
    QTest::mousePress(Editor.viewport(), Qt::LeftButton, Qt::NoModifier, AFrom);
    QTest::mouseMove(Editor.viewport(), ATo);
    QTest::mouseRelease(Editor.viewport(), Qt::LeftButton, Qt::NoModifier, ATo);
  }

  // ADelta is the vertical angle in eighths of a degree, 120 for a notch of a common wheel; a
  // negative value scrolls towards the end of the data. The pixel delta is left null, so the angle
  // is all the editor has to go by. The event is handled before the call returns.
  void Wheel(int ADelta, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
  {
    const QPointF inside(50, 50);
    QWheelEvent wheel(inside, Editor.viewport()->mapToGlobal(inside), QPoint(), QPoint(0, ADelta), Qt::NoButton,
                      AModifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Editor.viewport(), &wheel);
  }

  // The point in the right half of the character of a cell.
  QPoint RightHalf(int ACol, int ARow) const
  {
    // The distance comes from the character width, not from the cell, because the last digit of a
    // column group has a wider cell. With characters of 8 pixels the point lies 5 pixels into the
    // cell, where the centre of a 16 pixel cell would be at the character's edge.
    return QPoint(Editor.ColumnLeft(ACol) + Editor.CharWidth() / 2 + 1, Editor.CellRect(ACol, ARow).center().y());
  }
};

}

TEST_F(HexEditorInput, ShiftWithArrowsSelectsWholeUnits)
{
  for (const TShiftSelectCase& c : ShiftSelectCases)
  {
    SCOPED_TRACE(c.Name);
    Load(Counting(20));
    Editor.SetBytesPerUnit(c.Unit);
    Editor.SetInsertMode(c.Insert);
    // The modes are set before the caret is placed, since a position behind the last byte exists
    // in insert mode only.
    CaretTo(c.From);
    for (int i = 0; i < c.Presses; ++i)
      Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Editor.SelStart(), c.SelStart);
    EXPECT_EQ(Editor.SelEnd(), c.SelEnd);
    Key(Qt::Key_Left);
    EXPECT_FALSE(Editor.HasSelection()) << "a plain move ends it";
    Editor.SetInsertMode(false);
    Editor.SetBytesPerUnit(1);
  }
}

TEST_F(HexEditorInput, KeysMoveTheCaret)
{
  struct TCase
  {
    const char* Name;
    int Size;
    // Runs after Load, so that CaretTo finds the data its position refers to.
    std::function<void()> Setup;
    TKeys Keys;
    int Position;
    bool InCharField;
    // Compared in the hex pane only; cases that end in the character pane just hold false here.
    bool SecondDigit;
  } cases[] = {
    {"Left on the first digit of byte 0 stays", 20, [&] { CaretTo(0); }, {{Qt::Key_Left, {}}}, 0, false, false},
    {"Left on a second digit goes to the first", 20, [&] { CaretTo(0, true); }, {{Qt::Key_Left, {}}}, 0, false,
     false},
    {"Left on a first digit goes to the byte before", 20, [&] { CaretTo(1); }, {{Qt::Key_Left, {}}}, 0, false, true},
    {"Right goes nibble by nibble", 20, [&] { CaretTo(4); }, {{Qt::Key_Right, {}}, {Qt::Key_Right, {}}}, 5, false,
     false},
    {"End on a partial last row", 20, [&] { CaretTo(17); }, {{Qt::Key_End, {}}}, 19, false, true},
    {"End in the character pane", 20, [&] { CaretTo(2, false, true); }, {{Qt::Key_End, {}}}, 15, true, false},
    {"Ctrl+End in insert mode goes to the append position", 20, [&] { Editor.SetInsertMode(true); },
     {{Qt::Key_End, Qt::ControlModifier}}, 20, false, false},
    {"Home and Ctrl+Home", 40, [&] { CaretTo(37, true); }, {{Qt::Key_Home, {}}}, 32, false, false},
    {"Ctrl+Home", 40, [&] { CaretTo(37, false, true); }, {{Qt::Key_Home, Qt::ControlModifier}}, 0, true, false},
    {"Up and Down keep the column", 40, [&] { CaretTo(21, true); }, {{Qt::Key_Down, {}}, {Qt::Key_Down, {}}}, 37,
     false, true},
    {"Down stops at the last row", 40, [&] { CaretTo(33); }, {{Qt::Key_Down, {}}}, 33, false, false},
    {"Tab goes to the other pane", 40, [&] { CaretTo(21, true); }, {{Qt::Key_Tab, {}}}, 21, true, false},
    {"Shift+Tab too", 40, [&] { CaretTo(21, false, true); }, {{Qt::Key_Backtab, Qt::ShiftModifier}}, 21, false, false},
    {"Ctrl+T too", 40, [&] { CaretTo(21, false, true); }, {{Qt::Key_T, Qt::ControlModifier}}, 21, false, false},
    {"Ctrl+Right goes to the row's last column", 40, [&] { CaretTo(18); }, {{Qt::Key_Right, Qt::ControlModifier}},
     31, true, false},
  };
  // In the case of two Downs the caret starts on the second digit of byte 21. The first press goes
  // to 21 + 16 = 37; the second would reach 53, beyond the 40 bytes, so 37 and the digit are kept.
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Name);
    Load(Counting(c.Size));
    c.Setup();
    Keys(c.Keys);
    EXPECT_EQ(Editor.CaretPosition(), c.Position);
    EXPECT_EQ(Editor.InCharField(), c.InCharField);
    if (!c.InCharField)
    {
      // Digits alternate from column 2 on, so an odd distance means a second digit. Byte 19 is the
      // fourth of its row: its second digit is in column 2 + 3 * 2 + 1 = 9, and 9 - 2 is odd.
      EXPECT_EQ((Editor.Col() - 2) % 2 == 1, c.SecondDigit);
    }
    Editor.SetInsertMode(false);
  }
}

TEST_F(HexEditorInput, PageDownOnTheLastPage)
{
  Load(Counting(1000));
  const int visible = Editor.VisibleRowCount();
  ASSERT_GT(visible, 5);
  for (int i = 0; i < 10; ++i)
    Key(Qt::Key_PageDown);
  // 1000 bytes take 63 rows of 16, which makes 65 with the two rows above the data. Paging further
  // must not scroll past the point where the last row is at the bottom.
  EXPECT_EQ(Editor.TopRow(), Editor.RowCount() - visible);
  EXPECT_EQ(Editor.Row(), Editor.RowCount() - 1);
  // The scroll bar counts from the first data row, so its value is the top row less 2. The value 3
  // set further down gives row 5 in the same way.
  EXPECT_EQ(Editor.verticalScrollBar()->value(), Editor.TopRow() - 2) << "the scroll bar follows";
  Key(Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(Editor.Row(), Editor.TopRow());
  Editor.verticalScrollBar()->setValue(3);
  EXPECT_EQ(Editor.TopRow(), 5) << "and leads";
}

TEST_F(HexEditorInput, Bookmarks)
{
  Load(Counting(40));
  int changes = 0;
  Editor.OnBookmarkChanged = [&](THexEditorCore*) { ++changes; };
  CaretTo(7, false, true);
  // The digit key is one more than the bookmark's index: 1 stands for bookmark 0, 9 for bookmark
  // 8. With Shift the key sets the bookmark, without it the caret jumps there.
  Key(Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Editor.Bookmark(0).Position, 7);
  EXPECT_TRUE(Editor.Bookmark(0).InCharField);
  CaretTo(30);
  Key(Qt::Key_1, Qt::ControlModifier);
  EXPECT_EQ(Editor.CaretPosition(), 7);
  EXPECT_TRUE(Editor.InCharField()) << "in the bookmark's pane";
  // This depends on the jump before: the caret is now on byte 7 in the character pane, exactly the
  // bookmarked place, so the key removes the bookmark instead of setting it.
  Key(Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Editor.Bookmark(0).Position, -1) << "the same place again clears it";
  // Position 90 is beyond the 40 bytes. It is the jump that finds this out: it drops the bookmark
  // and leaves the caret on byte 3.
  Editor.SetBookmark(0, THexEditorBookmark{90, false});
  CaretTo(3);
  Key(Qt::Key_1, Qt::ControlModifier);
  EXPECT_EQ(Editor.Bookmark(0).Position, -1) << "beyond the data it goes";
  EXPECT_EQ(Editor.CaretPosition(), 3);
  Key(Qt::Key_9, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Editor.Bookmark(8).Position, 3);
  // The five are the setting, the clearing, the direct SetBookmark, the drop of position 90 and
  // the setting of bookmark 8. A successful jump does not count.
  EXPECT_EQ(changes, 5);
  EXPECT_EQ(HexEditorError([&] { Editor.SetBookmarkValues(10, 1, false); }), QStringLiteral("Invalid bookmark index"));
  EXPECT_EQ(HexEditorError([&] { Editor.SetBookmarkBitmap(QPixmap(14, 14)); }),
            QStringLiteral("The bookmark bitmap must be 126 x 14 pixels (nine images of 14 x 14)"));
}

TEST_F(HexEditorInput, Typing)
{
  struct TCase
  {
    const char* Name;
    std::function<void()> Setup;
    QString Text;
    QByteArray Data;
    int Caret;
  } cases[] = {
    {"hex digits overwrite nibble by nibble", [&] { CaretTo(1); }, QStringLiteral("a5"), Bytes({0x3F, 0xA5, 0x3F}),
     2},
    {"no other keys in the hex pane", [&] { CaretTo(1); }, QStringLiteral("xg-"), Bytes({0x3F, 0x3F, 0x3F}), 1},
    {"characters in the character pane", [&] { CaretTo(0, false, true); }, QStringLiteral("Hi"),
     Bytes({'H', 'i', 0x3F}), 2},
    {"a digit inserted in insert mode", [&] {
       Editor.SetInsertMode(true);
       CaretTo(1);
     },
     QStringLiteral("7"), Bytes({0x3F, 0x70, 0x3F, 0x3F}), 1},
    {"nothing in a read-only view", [&] {
       Editor.SetReadOnlyView(true);
       CaretTo(0);
     },
     QStringLiteral("12"), Bytes({0x3F, 0x3F, 0x3F}), 0},
  };
  // In insert mode the first digit makes a new byte with a low nibble of 0, so "7" puts 0x70
  // before the old byte 1. The caret stays on byte 1, ready for the second digit.
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Name);
    Load(Bytes({0x3F, 0x3F, 0x3F}));
    c.Setup();
    QTest::keyClicks(&Editor, c.Text);
    EXPECT_EQ(Editor.AsText().toHex(), c.Data.toHex());
    EXPECT_EQ(Editor.CaretPosition(), c.Caret);
    Editor.SetInsertMode(false);
    Editor.SetReadOnlyView(false);
  }
  Load(Bytes({0x3F, 0x3F, 0x3F}));
  CaretTo(1);
  QTest::keyClicks(&Editor, QStringLiteral("a"));
  EXPECT_TRUE(Editor.ByteChanged(1));
  // Byte 1 has its digits in columns 4 and 5, as 2 + 1 * 2 + 1 = 5. One typed digit moves the
  // caret by one digit, not by a byte.
  EXPECT_EQ(Editor.Col(), 5) << "on the second digit";
}

TEST_F(HexEditorInput, DeletingKeys)
{
  Load(Counting(10));
  CaretTo(4);
  Key(Qt::Key_Delete);
  EXPECT_EQ(Editor.DataSize(), 10) << "Delete alone does nothing in overwrite mode, and types nothing";
  EXPECT_EQ(Editor.AsText(), Counting(10));
  // With Ctrl the byte at the caret goes even in overwrite mode, here 04.
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(Editor.DataSize(), 9);
  Editor.SetInsertMode(true);
  CaretTo(4);
  // Backspace takes the byte before the caret. 04 is already gone, so byte 3 is still 03, and
  // after its removal 02 is followed by 05.
  Key(Qt::Key_Backspace);
  EXPECT_EQ(Editor.AsText().toHex(), QByteArray("0001020506070809"));
  // Both ends belong to the range, so Delete removes 00 and 01 and not the byte at the caret.
  Editor.SelectRange(0, 1);
  Key(Qt::Key_Delete);
  EXPECT_EQ(Editor.AsText().toHex(), QByteArray("020506070809"));
}

TEST_F(HexEditorInput, KeyEventsComeFirst)
{
  Load(Counting(10));
  CaretTo(2);
  std::vector<int> keys;
  // The key comes by reference, and setting it to 0 drops it. It is recorded before that, which is
  // why End is in the list although it moves nothing.
  Editor.OnKeyDown = [&](TCustomHexEditor*, int& AKey, Qt::KeyboardModifiers) {
    keys.push_back(AKey);
    if (AKey == Qt::Key_End)
      AKey = 0;
  };
  Editor.OnKeyPress = [](TCustomHexEditor*, QChar& AKey) {
    if (AKey == QLatin1Char('x'))
      AKey = QLatin1Char('f');
  };
  Key(Qt::Key_End);
  EXPECT_EQ(Editor.CaretPosition(), 2) << "a key dropped by the handler";
  QTest::keyClicks(&Editor, QStringLiteral("x"));
  EXPECT_EQ(Editor.GetDataAt(2), 0xF2) << "a character changed by the handler";
  // After writing a digit the editor steps on with a Right key of its own, and that key passes
  // through the handler as well.
  EXPECT_EQ(keys, (std::vector<int>{Qt::Key_End, Qt::Key_X, Qt::Key_Right})) << "the move after typing too";
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("0"));
  QApplication::sendEvent(&Editor, &commit);
  // The caret is on the second digit of byte 2 after the typed "f", so the committed "0" replaces
  // the low nibble: 0xF2 becomes 0xF0.
  EXPECT_EQ(Editor.GetDataAt(2), 0xF0) << "a composed character is typed";
}

TEST_F(HexEditorInput, Mouse)
{
  Load(Counting(40));

  // A drag selects from the pressed byte to the one under the pointer.
  Drag(Centre(2, false), Centre(6, false, true));
  EXPECT_EQ(Editor.SelStart(), 2);
  EXPECT_EQ(Editor.SelEnd(), 6);

  // Pressed on the selection and dragged off, it stays.
  Drag(Centre(4, false), Centre(9, false));
  EXPECT_EQ(Editor.SelStart(), 2);
  EXPECT_EQ(Editor.SelEnd(), 6);

  // Released in the pressed cell, it goes, and the caret goes there.
  Click(Centre(4, false, true));
  EXPECT_FALSE(Editor.HasSelection());
  EXPECT_EQ(Editor.CaretPosition(), 4);
  // The click was on the second digit of byte 4, in column 2 + 4 * 2 + 1 = 11.
  EXPECT_EQ(Editor.Col(), 11);

  // A click between the panes goes to the row's last digit.
  Click(Editor.CellRect(Editor.GapCol(), 3).center());
  EXPECT_EQ(Editor.Row(), 3);
  EXPECT_EQ(Editor.Col(), Editor.LastHexCol());

  // The right half of a row's last digit: the next row's start in insert mode only.
  Click(RightHalf(Editor.LastHexCol(), 2));
  EXPECT_EQ(Editor.Row(), 2);
  EXPECT_EQ(Editor.Col(), Editor.LastHexCol());
  Editor.SetInsertMode(true);
  Click(RightHalf(Editor.LastHexCol(), 2));
  EXPECT_EQ(Editor.CaretPosition(), 16);
  EXPECT_EQ(Editor.Col(), 2);
  Click(RightHalf(2, 2));
  EXPECT_EQ(Editor.Col(), 3) << "between the digits";
  Click(RightHalf(Editor.ColCount() - 1, 2));
  // The same rule holds in the character pane: right of byte 15 the caret goes to byte 16 and
  // stays in that pane.
  EXPECT_EQ(Editor.CaretPosition(), 16);
  EXPECT_TRUE(Editor.InCharField());

  // A click in the offset column changes nothing.
  Click(QPoint(5, Editor.CellRect(2, 4).center().y()));
  EXPECT_EQ(Editor.CaretPosition(), 16);
}

TEST_F(HexEditorInput, MouseCursorShowsWhatAPressWouldDo)
{
  Load(Counting(40));
  Editor.SelectRange(2, 6);
  QTest::mouseMove(Editor.viewport(), Centre(4, false));
  EXPECT_EQ(Editor.viewport()->cursor().shape(), Qt::ArrowCursor);
  QTest::mouseMove(Editor.viewport(), Centre(20, false));
  EXPECT_EQ(Editor.viewport()->cursor().shape(), Qt::IBeamCursor);
  // This point is in the offset column, where a click does not place the caret.
  QTest::mouseMove(Editor.viewport(), QPoint(5, 5));
  EXPECT_EQ(Editor.viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(HexEditorInput, SelectingScrollsTowardsThePointer)
{
  Load(Counting(4000));
  const QPoint start = Centre(0, false);
  QTest::mousePress(Editor.viewport(), Qt::LeftButton, Qt::NoModifier, start);
  // The pointer rests 20 pixels below the viewport and sends no further moves, so the scrolling
  // from here on has to come from the timer.
  QTest::mouseMove(Editor.viewport(), QPoint(start.x(), Editor.viewport()->height() + 20));
  // A busy machine may hold the timer back: wait for a few ticks, however late.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Editor.TopRow() > 4; }, 10000));
  QTest::mouseRelease(Editor.viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(start.x(), Editor.viewport()->height() + 20));
  EXPECT_GT(Editor.TopRow(), 2);
  EXPECT_EQ(Editor.SelStart(), 0);
  // The selection must reach at least the first byte of the last visible row. With 20 visible rows
  // and top row 5 that is (5 - 2 + 19) * 16 = 352.
  EXPECT_GE(Editor.SelEnd(), (Editor.TopRow() - 2 + Editor.VisibleRowCount() - 1) * 16);
  const int top = Editor.TopRow();
  QTest::qWait(200);
  EXPECT_EQ(Editor.TopRow(), top) << "not after the release";
}

TEST_F(HexEditorInput, Wheel)
{
  Load(Counting(1000));
  CaretTo(3);
  const int visible = Editor.VisibleRowCount();
  Wheel(-120);
  // A notch scrolls by one row less than a page, so one row of the old view stays in sight.
  EXPECT_EQ(Editor.TopRow(), 2 + visible - 1);
  EXPECT_EQ(Editor.CaretPosition(), 3) << "the caret's cell stays";
  Wheel(-60);
  EXPECT_EQ(Editor.TopRow(), 2 + visible - 1) << "half a notch";
  // The two halves add up to a full notch, so the rest of the first one must have been kept.
  Wheel(-60);
  EXPECT_EQ(Editor.TopRow(), qMin(2 + 2 * (visible - 1), Editor.RowCount() - visible));
  // Three notches up are more than the two steps down, so the view has to stop at the first data
  // row.
  Wheel(360);
  EXPECT_EQ(Editor.TopRow(), 2);
  for (int i = 0; i < 100; ++i)
    Wheel(-120);
  EXPECT_EQ(Editor.TopRow(), Editor.RowCount() - visible);
  Wheel(120, Qt::ShiftModifier);
  EXPECT_EQ(Editor.CaretPosition(), 3);
}

TEST_F(HexEditorInput, SelectionChangesInOnePassGiveOneEvent)
{
  Load(Counting(100));
  // Delivers whatever Load left pending, so that it is not counted below.
  QCoreApplication::processEvents();
  int events = 0;
  Editor.OnSelectionChanged = [&](THexEditorCore*) { ++events; };
  for (int i = 0; i < 5; ++i)
    Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Down);
  EXPECT_EQ(events, 0);
  // The notice waits for the event loop. Five extensions and the Down that ends the selection are
  // therefore reported together, once.
  QCoreApplication::processEvents();
  EXPECT_EQ(events, 1);
}

TEST_F(HexEditorInput, FocusLossEndsSelecting)
{
  Load(Counting(100));
  QTest::keyPress(&Editor, Qt::Key_Shift);
  EXPECT_TRUE(Editor.Selecting());
  Editor.clearFocus();
  EXPECT_FALSE(Editor.Selecting());
  QTest::keyRelease(&Editor, Qt::Key_Shift);
}

TEST_F(HexEditorInput, TabLeavesWithoutWantTabs)
{
  QWidget form;
  auto* layout = new QHBoxLayout(&form);
  // No parent is needed: the layout hands both widgets to the form, which deletes them when it
  // goes out of scope.
  auto* editor = new TCustomHexEditor;
  auto* edit = new QLineEdit;
  layout->addWidget(editor);
  layout->addWidget(edit);
  form.show();
  QApplication::setActiveWindow(&form);
  // hasFocus is true only in the active window, so the checks below mean nothing before this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  ::Load(*editor, Counting(40));
  editor->setFocus();
  QTest::keyClick(editor, Qt::Key_Tab);
  EXPECT_TRUE(editor->hasFocus());
  EXPECT_TRUE(editor->InCharField());
  // Until here Tab switched panes and the focus stayed; now the key is left to Qt, which moves on
  // to the line edit.
  editor->SetWantTabs(false);
  QTest::keyClick(editor, Qt::Key_Tab);
  EXPECT_TRUE(edit->hasFocus());
}

TEST_F(HexEditorInput, AutoBytesPerRowRefitsOnResize)
{
  Load(Counting(600));
  Editor.SetBytesPerColumn(1);
  Editor.SetAutoBytesPerRow(true);
  int previous = 0;
  for (int width : {60, 250, 333, 500, 761, 1200, 2500, 9000})
  {
    SCOPED_TRACE(width);
    Editor.resize(width, 300);
    QCoreApplication::processEvents();
    const int bytes = Editor.BytesPerRow();
    EXPECT_EQ(bytes % 2, 0);
    EXPECT_GE(bytes, 2);
    EXPECT_GE(bytes, previous);
    previous = bytes;
    const int rowRight = Editor.ColumnLeft(Editor.ColCount() - 1) + Editor.ColWidths(Editor.ColCount() - 1);
    // Two bytes are the minimum and are kept even where they do not fit, so the width is checked
    // only above that.
    if (bytes > 2)
    {
      EXPECT_LE(rowRight, Editor.viewport()->width()) << "the row fits";
    }
    // Two bytes more add four digits (6w) and two characters (2w + 2); the fitting
    // keeps 8 pixels free and leaves out the last column's extra width w.
    if (bytes < 256)
    {
      // The sum is 8w + 2 for the two bytes, less w, plus 8, which gives 7w + 10. At 256 bytes the
      // limit holds the row back, not the width, so that case is left out.
      EXPECT_GT(rowRight + 7 * Editor.CharWidth() + 10, Editor.viewport()->width()) << "and no longer one would";
    }
  }
  EXPECT_EQ(previous, 256);
}
