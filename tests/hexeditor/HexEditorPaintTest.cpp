/*
 * Renders the editor into an image and compares single pixels with the colours the editor itself
 * reports. Table cases go through Check, which loads fresh data, runs the case's Setup, takes one
 * picture and reads each probe from it; other settings outlive a case, so the loops undo them. The
 * remaining tests pick their own sample points, hook OnDrawCell to see or change what is painted,
 * or repaint the viewport to see how much is drawn. Rows 0 and 1 lie above the data: with 16 bytes
 * per row, byte 40 is on row 40 / 16 + 2 = 4.
 */
#include "tests/hexeditor/HexEditorWidgetUtils.h"
#include "hexeditor/HexEditor.Editor.Utils.h"
#include "tests/support/MessageCapture.h"

#include <QPainter>
#include <functional>
#include <set>

namespace
{

using TColorOf = std::function<QColor(const THexEditorColors&)>;

// The getter is bound here but called only when a probe is compared, with the colours of the
// editor under test. The tables can thus be built before the editor is set up.
TColorOf Plain(TColor (THexEditorColors::*AGetter)() const)
{
  return [AGetter](const THexEditorColors& AColors) { return ToQColor((AColors.*AGetter)()); };
}

// Greys the TColor first and converts it afterwards, as ColorToGray works on TColor and not on
// QColor.
TColorOf Grey(TColor (THexEditorColors::*AGetter)() const)
{
  return [AGetter](const THexEditorColors& AColors) { return ToQColor(ColorToGray((AColors.*AGetter)())); };
}

// The two points of one cell can differ: at the last selected byte the text has the selection's
// colour, while the space up to the next column has the pane's.
enum TPart
{
  // The left end of the cell's bottom pixel row: the text background.
  ptText,
  // Right of the character in a wide cell: the cell's fill.
  ptFill
};

struct TProbe
{
  // Byte offset into the data. It may lie past the data's end, but its cell must be in view.
  int Position;
  bool InCharField;
  // Tells the two hex digits of a byte apart; probes of the character field leave it false.
  bool SecondDigit;
  TPart Part;
  // Called after the picture is taken, with the editor's current colours.
  TColorOf Expected;
};

struct TPaintCase
{
  const char* Name;
  // Runs after Check has loaded 64 bytes and set one byte per column, so it may replace either.
  std::function<void(TCustomHexEditor&)> Setup;
  std::vector<TProbe> Probes;
};

class HexEditorPaint : public THexEditorWidgetTest
{
protected:
  // The probes share one picture, so a case describes a single state. Data and column width are
  // renewed on each call; what else Setup changes stays in Editor until the caller resets it.
  void Check(const TPaintCase& ACase)
  {
    SCOPED_TRACE(ACase.Name);
    Load(Counting(64));
    // One byte per column group makes the second digit of every byte a wide cell.
    Editor.SetBytesPerColumn(1);
    ACase.Setup(Editor);
    const QImage picture = Picture();
    for (const TProbe& probe : ACase.Probes)
    {
      SCOPED_TRACE(testing::Message() << "position " << probe.Position << (probe.InCharField ? " char" : " hex")
                                      << (probe.SecondDigit ? " second digit" : "")
                                      << (probe.Part == ptFill ? " fill" : " text"));
      const QRect cell = Cell(probe.Position, probe.InCharField, probe.SecondDigit);
      // An empty rectangle has no pixel to read. The assertion leaves Check only: the remaining
      // probes of this case are dropped and the caller's loop goes on with the next case.
      ASSERT_FALSE(cell.isEmpty());
      const QColor actual = probe.Part == ptFill ? FillAt(picture, cell) : TextBackgroundAt(picture, cell);
      // The names have the form #rrggbb, which keeps alpha out of the comparison and makes a
      // failure readable.
      EXPECT_EQ(actual.name(), probe.Expected(Editor.Colors()).name());
    }
  }

  // The same as a user's move, without a key.
  static void MoveTo(TCustomHexEditor& AEditor, int APosition, bool AInCharField = false, bool ASecondDigit = false)
  {
    // GetCursorAtPos gives the column of the first digit; the second digit is one column to the
    // right.
    TGridCoord cell = AEditor.GetCursorAtPos(APosition, AInCharField);
    AEditor.DoMoveColRow(cell.X + (ASecondDigit ? 1 : 0), cell.Y, true);
  }
};

}

TEST_F(HexEditorPaint, SelectionColours)
{
  const auto active = Plain(&THexEditorColors::ActiveFieldBackground);
  const auto selection = Plain(&THexEditorColors::SelectionBackground);
  // SelectRange includes both ends, so 2 to 4 covers three bytes. They are on row 2 and a caret at
  // 40 is on row 4, so unselected cells show the pane's colour and not that of the caret's row.
  // The space behind byte 4 leads to the unselected byte 5 and does not count as selected.
  const TPaintCase cases[] = {
    {"a selection fills the wide part of its cells but the last",
     [](TCustomHexEditor& AEditor) {
       MoveTo(AEditor, 40);
       AEditor.SelectRange(2, 4);
     },
     {{2, false, true, ptFill, selection},
      {3, false, true, ptFill, selection},
      {4, false, true, ptFill, active},
      {4, false, true, ptText, selection},
      {5, false, true, ptText, active},
      {3, true, false, ptText, selection},
      {4, true, false, ptText, selection}}},
    {"hidden without the focus",
     [](TCustomHexEditor& AEditor) {
       MoveTo(AEditor, 40);
       AEditor.SelectRange(2, 4);
       AEditor.SetHideSelection(true);
       // The loss of the focus makes the setting take effect: the cells then look as if nothing
       // were selected.
       AEditor.clearFocus();
     },
     {{3, false, true, ptFill, active}, {3, false, false, ptText, active}}},
    {"grey without the focus",
     [](TCustomHexEditor& AEditor) {
       MoveTo(AEditor, 40);
       AEditor.SelectRange(2, 4);
       AEditor.SetGraySelectionIfNotFocused(true);
       AEditor.clearFocus();
     },
     {{3, false, true, ptFill, Grey(&THexEditorColors::SelectionBackground)},
      {4, false, false, ptText, Grey(&THexEditorColors::SelectionBackground)}}},
    {"grey only without the focus",
     [](TCustomHexEditor& AEditor) {
       MoveTo(AEditor, 40);
       AEditor.SelectRange(2, 4);
       // The focus is kept here, so the setting alone must not change the colour.
       AEditor.SetGraySelectionIfNotFocused(true);
     },
     {{3, false, true, ptFill, selection}}},
    {"the caret's row keeps the selection",
     [](TCustomHexEditor& AEditor) {
       // Byte 1 shares row 2 with the selection: the selected bytes keep their colour, and byte 6
       // outside it takes that of the row.
       MoveTo(AEditor, 1);
       AEditor.SelectRange(2, 4);
     },
     {{3, false, true, ptFill, selection}, {6, false, false, ptText, Plain(&THexEditorColors::ActiveRowBackground)}}},
  };
  for (const TPaintCase& c : cases)
  {
    Check(c);
    // Some cases end without the focus and with a setting still on. Left so, the case that expects
    // the normal colour while focused would be painted grey.
    Editor.setFocus();
    Editor.SetHideSelection(false);
    Editor.SetGraySelectionIfNotFocused(false);
  }
}

TEST_F(HexEditorPaint, CaretRowChangesAndPanes)
{
  const auto row = Plain(&THexEditorColors::ActiveRowBackground);
  const auto background = Plain(&THexEditorColors::Background);
  const auto selected = Plain(&THexEditorColors::SelectedBackground);
  const TPaintCase cases[] = {
    {"cells past the data keep the background, on the caret's row its own",
     [](TCustomHexEditor& AEditor) {
       // 40 bytes end in the middle of row 4, which holds 32 to 39; cells 41 and 45 are on the
       // same row behind them. The caret is on row 2, so they get the plain background.
       AEditor.SetDataSize(40);
       MoveTo(AEditor, 2);
     },
     {{41, false, false, ptText, background}, {45, true, false, ptText, background}, {5, false, true, ptFill, row}}},
    {"past the data on the caret's row",
     [](TCustomHexEditor& AEditor) {
       AEditor.SetDataSize(40);
       // Byte 35 is on row 4, so the empty cells behind the data now take the colour of the
       // caret's row.
       MoveTo(AEditor, 35);
     },
     {{41, false, false, ptText, row}, {45, true, false, ptText, row}}},
    {"a changed byte on the caret's row keeps its background",
     [](TCustomHexEditor& AEditor) {
       // Bytes 17, 20 and 21 share row 3. Byte 21 proves that the row is coloured, while the
       // changed byte 20 stands out in both fields.
       MoveTo(AEditor, 17);
       AEditor.SetByteChanged(20, true);
     },
     {{20, false, false, ptText, Plain(&THexEditorColors::ChangedBackground)},
      {20, true, false, ptText, Plain(&THexEditorColors::ChangedBackground)},
      {21, false, false, ptText, row}}},
    {"the mirror of a digit is its character",
     [](TCustomHexEditor& AEditor) { MoveTo(AEditor, 5, false, true); },
     {{5, true, false, ptText, selected}, {6, true, false, ptText, row}}},
    {"the mirror of a character is both its digits",
     [](TCustomHexEditor& AEditor) { MoveTo(AEditor, 5, true); },
     {{5, false, false, ptText, selected},
      {5, false, true, ptText, selected},
      {5, false, true, ptFill, selected},
      {6, false, false, ptText, row}}},
    {"the mirror of a Unicode character is its four digits",
     [](TCustomHexEditor& AEditor) {
       ::Load(AEditor, QByteArray("A\0", 2).repeated(32));
       // Replaces the column width set by Check, because a character takes two bytes here. The one
       // at 4 is made of bytes 4 and 5, hence four digit cells in the mirror's colour, while byte
       // 6 belongs to the next character.
       AEditor.SetBytesPerColumn(2);
       AEditor.SetUnicodeChars(true);
       MoveTo(AEditor, 4, true);
     },
     {{4, false, false, ptText, selected},
      {4, false, true, ptText, selected},
      {5, false, false, ptText, selected},
      {5, false, true, ptText, selected},
      {6, false, false, ptText, row}}},
    {"the caret's pane has the active colours",
     [](TCustomHexEditor& AEditor) { MoveTo(AEditor, 40, true); },
     {{3, true, false, ptText, Plain(&THexEditorColors::ActiveFieldBackground)},
      {3, false, false, ptText, background},
      {3, false, true, ptFill, background}}},
  };
  for (const TPaintCase& c : cases)
  {
    Check(c);
    // Check renews the data and the bytes per column but not this, and the case after the Unicode
    // one probes single-byte characters.
    Editor.SetUnicodeChars(false);
  }
}

TEST_F(HexEditorPaint, OffsetColumnAndBookmarks)
{
  Load(Counting(100));
  // Byte 3 puts bookmark 0 on row 2, and byte 20 puts bookmark 9 on row 3.
  Editor.SetBookmarkValues(0, 3, false);
  Editor.SetBookmarkValues(9, 20, false);
  CaretTo(40);
  const QImage picture = Picture();
  const THexEditorColors& colors = Editor.Colors();
  // The cell in column 0 of a row. The caret at 40 makes row 4 the active one; row 5 serves as an
  // ordinary row.
  const auto gutter = [&](int ARow) { return Editor.CellRect(0, ARow); };
  EXPECT_EQ(picture.pixelColor(gutter(4).left() + 1, gutter(4).bottom()), ToQColor(colors.LeftMarginActiveBackground()));
  EXPECT_EQ(picture.pixelColor(gutter(5).left() + 1, gutter(5).bottom()), ToQColor(colors.LeftMarginBackground()));
  // The middle of the first image, and where image 9 would be: there is none.
  const auto imageMiddle = [&](int ARow) {
    return picture.pixelColor(gutter(ARow).left() + 3 + 7, gutter(ARow).center().y());
  };
  EXPECT_NE(imageMiddle(2), ToQColor(colors.LeftMarginBackground()));
  EXPECT_EQ(imageMiddle(3), ToQColor(colors.LeftMarginBackground()));
  // Column 1 is not drawn: the row's background shows.
  EXPECT_EQ(picture.pixelColor(Editor.ColWidths(0) + 2, gutter(4).top()), ToQColor(colors.ActiveRowBackground()));
  // Row 5 is not the caret's, so the same spot has the plain background.
  EXPECT_EQ(picture.pixelColor(Editor.ColWidths(0) + 2, gutter(5).top()), ToQColor(colors.Background()));
}

TEST_F(HexEditorPaint, DigitColoursByColumnGroup)
{
  // The same digits everywhere leave colour as the only difference between the cells. The caret at
  // 31 is on row 3, away from the probed bytes on row 2.
  Load(QByteArray(32, char(0x88)));
  CaretTo(31);
  const QImage picture = Picture();
  // One pixel of the exact colour within the first character's width is enough, since the digit's
  // colour shows only where its strokes are.
  const auto hasColour = [&](const QRect& ACell, TColor AColor) {
    for (int y = ACell.top(); y <= ACell.bottom(); ++y)
      for (int x = ACell.left(); x < ACell.left() + Editor.CharWidth(); ++x)
        if (picture.pixelColor(x, y) == ToQColor(AColor))
          return true;
    return false;
  };
  const THexEditorColors& colors = Editor.Colors();
  // Two bytes per column group: bytes 0 and 1 are the first group, 2 and 3 the second.
  EXPECT_TRUE(hasColour(Cell(1, false), colors.OddColumn()));
  EXPECT_TRUE(hasColour(Cell(2, false), colors.EvenColumn()));
  EXPECT_FALSE(hasColour(Cell(2, false), colors.OddColumn()));
  // Byte 4 opens the third group, 4 / 2 = 2, where the colours start over with the odd one.
  EXPECT_TRUE(hasColour(Cell(4, false), colors.OddColumn()));
}

TEST_F(HexEditorPaint, GridLines)
{
  Load(Counting(40));
  Editor.SetDrawGridLines(true);
  CaretTo(0);
  const QImage picture = Picture();
  const QColor grid = ToQColor(Editor.Colors().Grid());
  // With 40 bytes, position 45 is an empty cell on the last data row.
  const QRect pastData = Cell(45, false);
  EXPECT_EQ(picture.pixelColor(pastData.left() + 1, pastData.bottom()), grid) << "also past the data";
  const QRect gap = Editor.CellRect(Editor.GapCol(), 3);
  EXPECT_EQ(picture.pixelColor(gap.left(), gap.top()), grid);
  // The last pixel of column 0 carries the line that ends the offset column.
  EXPECT_EQ(picture.pixelColor(Editor.ColWidths(0) - 1, gap.top()), grid);
  Editor.SetDrawGridLines(false);
  // The same pixel in a new picture shows that the colour came from the line and not from the
  // cell.
  EXPECT_NE(Picture().pixelColor(pastData.left() + 1, pastData.bottom()), grid);
}

TEST_F(HexEditorPaint, DrawCellHandler)
{
  Load(Counting(64));
  CaretTo(40);
  std::vector<int> positions;
  Editor.OnDrawCell = [&](TCustomHexEditor* AEditor, QPainter*, int ACol, int ARow, QString& AText, const QRect&,
                          bool& ADefaultDraw) {
    // Gives the byte being painted, or -1 for a cell without one, such as an offset. It has to be
    // asked inside the handler, as it is -1 again after painting.
    positions.push_back(AEditor->DrawDataPosition());
    // Columns 0 and 1 are left out of the condition, so the offset of this row is still drawn.
    if (ARow == 2 && AEditor->GetPositionAtCursor(ACol, ARow) == 3 && ACol >= 2)
      ADefaultDraw = false;
    if (ARow == 2 && AEditor->GetPositionAtCursor(ACol, ARow) == 4 && AEditor->GetIsCharFieldCol(ACol))
      AText.clear();
  };
  const QImage picture = Picture();
  // Byte 3 shows the plain background where its neighbour 5 shows the active field's: the row is
  // filled before its cells, and a refused cell leaves that fill as it is.
  EXPECT_EQ(TextBackgroundAt(picture, Cell(3, false)), ToQColor(Editor.Colors().Background()))
    << "an undrawn cell shows the row's background";
  EXPECT_EQ(TextBackgroundAt(picture, Cell(3, true)), ToQColor(Editor.Colors().Background()));
  EXPECT_EQ(TextBackgroundAt(picture, Cell(5, false)), ToQColor(Editor.Colors().ActiveFieldBackground()));
  const QRect empty = Cell(4, true);
  // The caret is in the hex field, so characters stand on the plain background and a single pixel
  // of another colour counts as ink.
  bool inked = false;
  for (int x = empty.left(); x < empty.left() + Editor.CharWidth(); ++x)
    for (int y = empty.top(); y <= empty.bottom(); ++y)
      inked = inked || picture.pixelColor(x, y) != ToQColor(Editor.Colors().Background());
  EXPECT_FALSE(inked) << "character #0 leaves only the background";
  EXPECT_NE(std::find(positions.begin(), positions.end(), -1), positions.end()) << "offset cells";
  EXPECT_NE(std::find(positions.begin(), positions.end(), 63), positions.end());
  EXPECT_EQ(Editor.DrawDataPosition(), -1);
}

TEST_F(HexEditorPaint, OnlyTheDamagedRowsArePainted)
{
  Load(Counting(4096));
  std::set<int> rows;
  Editor.OnDrawCell = [&](TCustomHexEditor*, QPainter*, int, int ARow, QString&, const QRect&, bool&) {
    rows.insert(ARow);
  };
  Picture();
  // More than ten rows in a full picture mean that rows 7 to 9 are in view; otherwise the exact
  // sets below could not be reached.
  ASSERT_GT(rows.size(), 10u);
  rows.clear();
  const QRect damaged = Editor.CellRect(4, 7);
  // repaint() runs the paint event before it returns, so the rows can be compared at once;
  // update() would only queue it.
  Editor.viewport()->repaint(damaged);
  EXPECT_EQ(rows, std::set<int>{7});
  rows.clear();
  // The union is the bounding rectangle of rows 7 and 9 and so takes in row 8 between them.
  Editor.viewport()->repaint(damaged.united(Editor.CellRect(4, 9)));
  EXPECT_EQ(rows, (std::set<int>{7, 8, 9}));
}

TEST_F(HexEditorPaint, ThrowingDrawCellHandler)
{
  Load(Counting(64));
  // Changes the pen for each cell, so the painter's state is already altered when byte 20 makes
  // the handler throw.
  Editor.OnDrawCell = [](TCustomHexEditor* AEditor, QPainter* ACanvas, int, int, QString&, const QRect&, bool&) {
    ACanvas->setPen(Qt::red);
    if (AEditor->DrawDataPosition() == 20)
      throw EHexEditor(QStringLiteral("handler failed"));
  };
  QImage image(Editor.viewport()->size(), QImage::Format_RGB32);
  QPainter painter(&image);
  const QPen pen = painter.pen();
  // Called directly, Paint passes the exception on to its caller, but must first put back the draw
  // position and the painter's state.
  EXPECT_THROW(Editor.Paint(painter, image.rect()), EHexEditor);
  EXPECT_EQ(Editor.DrawDataPosition(), -1);
  EXPECT_TRUE(painter.isActive());
  EXPECT_EQ(painter.pen(), pen) << "the canvas as it was";
  painter.end();

  // Painted by the window system, the error shows in a box and the widget goes on.
  TMessageCapture capture;
  // Exceptions must not travel through Qt's event handling, so on this path the widget has to
  // catch the error itself.
  Editor.viewport()->repaint();
  Editor.OnDrawCell = nullptr;
  // The handler is gone by now, so a paint event that runs here cannot raise a second message.
  QCoreApplication::processEvents();
  EXPECT_EQ(capture.OnlyText(), QStringLiteral("handler failed"));
  EXPECT_EQ(TextBackgroundAt(Picture(), Cell(20, false)), ToQColor(Editor.Colors().ActiveFieldBackground()));
}

TEST_F(HexEditorPaint, CaretShapes)
{
  // The digit 1 leaves the left and right pixel columns of its cell free.
  Load(QByteArray(64, char(0x11)));
  const QRect cell = Cell(20, false);
  const QColor row = ToQColor(Editor.Colors().ActiveRowBackground());
  // A caret pixel is the complement of what lies below it, channel by channel: 240 becomes 15.
  const QColor inverted(255 - row.red(), 255 - row.green(), 255 - row.blue());
  const int w = Editor.CharWidth();
  const int h = Editor.CharHeight();
  struct TCase
  {
    const char* Name;
    std::function<void()> Setup;
    // Both points are offsets from the cell's top left corner, one that the caret covers and one
    // that it leaves. They lie in columns free of the digit, so a pixel has either the row's
    // colour or its inverse.
    QPoint InvertedAt;
    QPoint PlainAt;
  } cases[] = {
    {"overwrite: the whole cell but two rows", [] {}, {w - 1, 1}, {w - 1, h - 2}},
    {"insert: a bar at the left", [&] { Editor.SetInsertMode(true); }, {0, 1}, {w - 1, 1}},
    {"read-only: two rows at the bottom", [&] { Editor.SetReadOnlyView(true); }, {w - 1, h - 4}, {w - 1, 1}},
    {"a fixed kind", [&] { Editor.SetCaretKind(ckLeft); }, {0, h - 4}, {w - 1, h - 4}},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Name);
    c.Setup();
    CaretTo(20);
    const QImage picture = Picture();
    EXPECT_EQ(picture.pixelColor(cell.topLeft() + c.InvertedAt), inverted);
    EXPECT_EQ(picture.pixelColor(cell.topLeft() + c.PlainAt), row);
    // All three settings are reset, whichever the case changed; a caret kind left fixed would
    // overrule the shape that follows from the mode.
    Editor.SetInsertMode(false);
    Editor.SetReadOnlyView(false);
    Editor.SetCaretKind(ckAuto);
  }
  // The row keeps its colour without the focus; only the caret goes, from the picture and from
  // CaretRect alike.
  Editor.clearFocus();
  EXPECT_TRUE(Editor.CaretRect().isEmpty());
  EXPECT_EQ(Picture().pixelColor(cell.topLeft() + QPoint(w - 1, 1)), row) << "no caret without the focus";
}

TEST_F(HexEditorPaint, CaretBlinks)
{
  Load(QByteArray(64, char(0x11)));
  CaretTo(20);
  // The digit leaves this pixel free and the overwrite caret covers it, so its colour alone tells
  // whether the caret is shown.
  const QPoint inside = Cell(20, false).topLeft() + QPoint(Editor.CharWidth() - 1, 1);
  const QColor row = ToQColor(Editor.Colors().ActiveRowBackground());
  // The flash time is the length of a whole cycle, shown and hidden, so one state is to last about
  // 100 ms.
  QGuiApplication::styleHints()->setCursorFlashTime(200);
  // Giving the focus up and taking it again lets the blinking start anew after the time was
  // changed.
  Editor.clearFocus();
  Editor.setFocus();
  // Holds true for hidden and false for shown; two elements mean that both states occurred, in
  // whatever order.
  std::set<bool> seen;
  // A busy machine may hold the timer back: look until both states were seen.
  EXPECT_TRUE(QTest::qWaitFor(
    [&] {
      seen.insert(Picture().pixelColor(inside) == row);
      return seen.size() == 2;
    },
    10000))
    << "shown and hidden in turn";
}
