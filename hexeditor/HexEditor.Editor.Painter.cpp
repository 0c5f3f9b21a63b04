/*
 * Paints the part of a hex editor that lies in a damaged rectangle. The constructor lays out the
 * visible columns from left to right once, and the row, ruler and edge painting then work from
 * that list. Paint clears the background, draws the ruler and the rows, and ends with the areas
 * beyond the cells and the outer grid lines, since each later step covers pixels of an earlier
 * one. A cell's position leads to its text and colors, and DrawCell, which lets OnDrawCell take
 * part, puts them on the canvas. The object holds the canvas state from construction to
 * destruction, so it should live for one paint only.
 */
#include "hexeditor/HexEditor.Editor.Painter.h"

#include "hexeditor/HexEditor.Editor.h"
#include "hexeditor/HexEditor.Editor.Utils.h"

#include <QFontMetrics>
#include <QPainter>

THexEditorPainter::THexEditorPainter(TCustomHexEditor& AEditor, QPainter& ACanvas, const QRect& ADirty)
  : FEditor(AEditor), FCanvas(ACanvas), FDirty(ADirty), FFocused(AEditor.hasFocus()), FDataSize(AEditor.DataSize()),
    FClientWidth(AEditor.ClientWidth()), FClientHeight(AEditor.ClientHeight()), FRowHeight(AEditor.RowHeight()),
    FCharWidth(AEditor.CharWidth()), FMetrics(AEditor.FQFont)
{
  FCanvas.save();
  FCanvas.setFont(FEditor.FQFont);
  // Columns are packed from x = 0: the fixed ones whatever the scroll position, then the scrolled
  // ones from LeftCol until one starts at or beyond the client width. The last column may
  // therefore be cut by the window edge, and FCellsRight may exceed FClientWidth.
  int left = 0;
  for (int col = 0; col < THexEditorGrid::FixedCols; ++col)
  {
    FColumns.push_back({col, left, FEditor.ColWidths(col)});
    left += FEditor.ColWidths(col);
  }
  for (int col = FEditor.LeftCol(); col < FEditor.ColCount() && left < FClientWidth; ++col)
  {
    FColumns.push_back({col, left, FEditor.ColWidths(col)});
    left += FEditor.ColWidths(col);
  }
  FCellsRight = left;
}

THexEditorPainter::~THexEditorPainter()
{
  // PaintDataCell resets these two itself on its normal way out; this repeats it for the case
  // where an exception from OnDrawCell skipped those lines.
  FEditor.FDrawDataPosition = -1;
  FEditor.FIsDrawDataSelected = false;
  FCanvas.restore();
}

QColor THexEditorPainter::Resolve(TColor AColor) const
{
  // A TColor keeps red in its lowest byte, then green, then blue, so 0x0000FF gives pure red.
  // ColorToRGB comes first because the shifts need a plain RGB value.
  const TColor rgb = ColorToRGB(AColor, &FEditor.palette());
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

void THexEditorPainter::Paint()
{
  FCanvas.fillRect(FDirty, Resolve(FEditor.Colors().Background()));
  if (FEditor.ShowRuler() && FDirty.top() < FEditor.RowHeights(0))
    PaintRuler();
  const int dataTop = FEditor.FixedHeight();
  // The first row is the one that holds the top of the damage. With data starting at y = 20, rows
  // 16 high and damage from y = 60, (60 - 20) / 16 = 2 rows are skipped and painting starts at y =
  // 52. qMax keeps damage that begins in the ruler from giving a row above TopRow.
  const int firstRow = FEditor.TopRow() + qMax(0, (FDirty.top() - dataTop) / FRowHeight);
  for (int row = firstRow, top = dataTop + (firstRow - FEditor.TopRow()) * FRowHeight;
       row < FEditor.RowCount() && top < FClientHeight && top <= FDirty.bottom(); ++row, top += FRowHeight)
    PaintRow(row, top);
  // Must follow the rows: the caret row's highlight is filled over the whole client width, and
  // this fill cuts it off at FCellsRight. The grid lines come after it because they run through
  // the same areas.
  PaintOutside();
  PaintGridLines();
}

void THexEditorPainter::PaintRuler()
{
  const THexEditorColors& colors = FEditor.Colors();
  const int height = FEditor.RowHeights(0);
  const QString& ruler = FEditor.RulerText();
  for (const TColumn& column : FColumns)
  {
    const QRect cell(column.Left, 0, column.Width, height);
    TCellColors cellColors{colors.LeftMarginBackground(), colors.LeftMarginBackground(), colors.LeftMarginForeground()};
    QString text;
    // Ruler characters are indexed from the first data column, so column 2 shows ruler[0]. Columns
    // after LastHexCol get no text, apart from the blanks of the gap.
    if (column.Col == FEditor.GapCol())
      text = QStringLiteral("  ");
    else if (column.Col >= THexEditorGrid::FixedCols && column.Col <= FEditor.LastHexCol()
             && column.Col - 2 < ruler.size())
      text = ruler.at(column.Col - 2);
    // Only a cell with text is highlighted, so a caret in a column without ruler text leaves the
    // ruler plain.
    if (column.Col == FEditor.Col() && !text.isEmpty())
    {
      cellColors.TextBackground = colors.SelectedBackground();
      cellColors.Text = colors.SelectedForeground();
    }
    DrawCell(column.Col, 0, cell, text, cellColors, false);
  }
}

void THexEditorPainter::PaintRow(int ARow, int ATop)
{
  const bool caretRow = ARow == FEditor.Row();
  const QRect row(0, ATop, FClientWidth, FRowHeight);
  if (caretRow)
    FCanvas.fillRect(row, Resolve(FEditor.Colors().ActiveRowBackground()));
  PaintOffsetCell(ARow, QRect(0, ATop, FColumns[0].Width, FRowHeight), caretRow);
  for (std::size_t i = THexEditorGrid::FixedCols; i < FColumns.size(); ++i)
  {
    const TColumn& column = FColumns[i];
    // QRect::right() is the last pixel inside the rectangle, while Left + Width is the first pixel
    // after the column, hence > in one test and <= in the other.
    if (column.Col == FEditor.GapCol() || column.Left > FDirty.right() || column.Left + column.Width <= FDirty.left())
      continue;
    const int position = FEditor.GetPositionAtCursor(column.Col, ARow);
    // The last row may be only partly filled; cells past the end of the data keep the background
    // already painted.
    if (position < FDataSize)
      PaintDataCell(column.Col, ARow, position, QRect(column.Left, ATop, column.Width, FRowHeight), caretRow);
  }
  if (FEditor.DrawGridLines())
    PaintRowGridLines(row);
}

void THexEditorPainter::PaintOffsetCell(int ARow, const QRect& ACell, bool ACaretRow)
{
  if (ACell.width() <= 0)
    return;
  const THexEditorColors& colors = FEditor.Colors();
  const TColor background = ACaretRow ? colors.LeftMarginActiveBackground() : colors.LeftMarginBackground();
  const TColor foreground = ACaretRow ? colors.LeftMarginActiveForeground() : colors.LeftMarginForeground();
  // Data rows start at grid row 2: with 16 bytes per row, row 3 starts at offset 16. The product
  // is formed in 64 bits so that it cannot overflow an int.
  const qint64 rowStart = qint64(ARow - 2) * FEditor.BytesPerRow();
  DrawCell(0, ARow, ACell, FEditor.GetOffsetString(quint32(rowStart)), {background, background, foreground}, false);
  const THexEditorBookmarks& bookmarks = FEditor.Bookmarks();
  for (std::size_t i = 0; i < bookmarks.size() && i < FEditor.FBookmarkImages.size(); ++i)
  {
    const int position = bookmarks[i].Position;
    // An image is drawn when its bookmark falls in this row's half-open byte range, centered
    // vertically and over the offset text, which is already there. Several bookmarks in one row
    // are drawn at the same spot, the one with the highest index on top.
    if (position >= rowStart && position < rowStart + FEditor.BytesPerRow())
      FCanvas.drawPixmap(ACell.left() + 3, ACell.top() + (ACell.height() - TCustomHexEditor::BookmarkImageSize) / 2,
                         FEditor.FBookmarkImages[i]);
  }
}

void THexEditorPainter::PaintDataCell(int ACol, int ARow, int APosition, const QRect& ACell, bool ACaretRow)
{
  const bool selected = FEditor.IsSelected(APosition);
  // The position and selection state are published on the editor while the cell is drawn, so that
  // they are available during OnDrawCell, which is given only the column and row.
  FEditor.FDrawDataPosition = APosition;
  FEditor.FIsDrawDataSelected = selected;
  DrawCell(ACol, ARow, ACell, DataCellText(ACol, APosition), DataCellColors(ACol, APosition, ACaretRow, selected),
           true);
  FEditor.FDrawDataPosition = -1;
  FEditor.FIsDrawDataSelected = false;
}

THexEditorPainter::TCellColors THexEditorPainter::DataCellColors(int ACol, int APosition, bool ACaretRow,
                                                                 bool ASelected) const
{
  // Fill colors the whole cell including the space after the character, TextBackground just the
  // character's own box. The steps below run from weakest to strongest: pane or changed colors,
  // selection, caret row, caret mirror.
  const THexEditorColors& colors = FEditor.Colors();
  const bool inChars = FEditor.GetIsCharFieldCol(ACol);
  const bool lastCol = ACol == FEditor.LastHexCol() || ACol == FEditor.ColCount() - 1;
  const bool active = inChars == FEditor.FCharFieldActive;
  TCellColors result;
  // The last column of each pane keeps the plain background in Fill, so the active pane's color
  // does not spill into the space after it.
  result.Fill = active && !lastCol ? colors.ActiveFieldBackground() : colors.Background();
  // In Unicode mode one character cell stands for two bytes, so a change to either marks it.
  const bool changed =
    FEditor.ByteChanged(APosition) || (FEditor.UnicodeChars() && inChars && FEditor.ByteChanged(APosition + 1));
  if (changed)
  {
    result.Text = colors.ChangedForeground();
    result.TextBackground = colors.ChangedBackground();
  }
  else
  {
    result.TextBackground = active ? colors.ActiveFieldBackground() : colors.Background();
    // Two digit columns make a byte, so groups change color every 2 * BytesPerColumn columns. With
    // two bytes per column, columns 2 to 5 give 0 and take OddColumn, and columns 6 to 9 give 1
    // and take EvenColumn.
    const bool oddGroup = (ACol - 2) / (2 * FEditor.BytesPerColumn()) % 2 == 0;
    result.Text = inChars ? colors.Foreground() : (oddGroup ? colors.OddColumn() : colors.EvenColumn());
  }
  if (ASelected && !(FEditor.HideSelection() && !FFocused))
  {
    const bool gray = FEditor.GraySelectionIfNotFocused() && !FFocused;
    const auto shade = [gray](TColor AColor) { return gray ? ColorToGray(AColor) : AColor; };
    // The byte at SelEnd keeps its unselected Fill, so the highlight ends with its character
    // instead of running on into the space behind it.
    if (!lastCol && APosition != FEditor.SelEnd())
      result.Fill = shade(colors.SelectionBackground());
    result.TextBackground = shade(colors.SelectionBackground());
    result.Text = shade(colors.SelectionForeground());
  }
  if (ACaretRow)
  {
    // Changed and selected cells keep their own colors in the caret row; the mirror cell below
    // overrides both.
    if (!changed && !ASelected)
      result.Fill = result.TextBackground = colors.ActiveRowBackground();
    if (IsCaretMirror(ACol))
    {
      result.Fill = result.TextBackground = colors.SelectedBackground();
      result.Text = colors.SelectedForeground();
    }
  }
  return result;
}

// The cell in the other pane that stands for the caret's byte: the character of a digit,
// or the digits of a character (four in Unicode mode).
bool THexEditorPainter::IsCaretMirror(int ACol) const
{
  const int caretCol = FEditor.Col();
  const int mirror = FEditor.OtherPaneColumn(caretCol);
  if (!FEditor.GetIsCharFieldCol(caretCol))
    return ACol == mirror;
  return ACol >= mirror && ACol <= mirror + (FEditor.UnicodeChars() ? 3 : 1);
}

QString THexEditorPainter::DataCellText(int ACol, int APosition) const
{
  if (FEditor.GetIsCharFieldCol(ACol))
    return QString(FEditor.DisplayedChar(APosition));
  const quint8 byte = FEditor.GetDataAt(APosition);
  // Even offsets from column 2 hold a byte's first digit. Byte 0x3A shows 3 then A, and A then 3
  // when SwapNibbles reverses the choice.
  const bool highNibble = ((ACol - 2) % 2 == 0) != FEditor.SwapNibbles();
  return QString(FEditor.DigitChars().at(highNibble ? byte >> 4 : byte & 0x0F));
}

void THexEditorPainter::DrawCell(int ACol, int ARow, const QRect& ACell, QString AText, const TCellColors& AColors,
                                 bool AData)
{
  const bool offset = ACol == 0 && ARow >= THexEditorGrid::FixedRows;
  // An offset uses its whole cell; other cells write in a box at most one character wide at the
  // left, and the rest of the cell is spacing.
  const QRect charRect = offset ? ACell : QRect(ACell.topLeft(), QSize(qMin(FCharWidth, ACell.width()), ACell.height()));
  const QColor fill = Resolve(AColors.Fill);
  const QColor textColor = Resolve(AColors.Text);
  if (FEditor.OnDrawCell)
  {
    // Brush and pen are set before the handler runs so that it can draw with the cell's colors. If
    // it clears defaultDraw, nothing more is painted, not even the cell's fill.
    FCanvas.setBrush(fill);
    FCanvas.setPen(textColor);
    bool defaultDraw = true;
    QString wideText = AText;
    FEditor.OnDrawCell(&FEditor, &FCanvas, ACol, ARow, wideText, charRect, defaultDraw);
    if (!defaultDraw)
      return;
    // An empty result for a data cell becomes character 0, which DrawText skips, so the cell is
    // filled but stays blank.
    AText = AData ? QString(wideText.isEmpty() ? QChar(0) : wideText.at(0)) : wideText;
  }
  FCanvas.fillRect(ACell, fill);
  FCanvas.fillRect(charRect, Resolve(AColors.TextBackground));
  FCanvas.setPen(textColor);
  DrawText(charRect, AText, offset, AData && FEditor.UnicodeChars() && FEditor.GetIsCharFieldCol(ACol));
}

void THexEditorPainter::DrawText(const QRect& ACharRect, const QString& AText, bool ARightAligned, bool AShrink)
{
  if (AText.isEmpty() || AText == QChar(0))
    return;
  // A cell's single character comes laid out from the cache; the few longer texts
  // (offsets) are laid out as they are written.
  const QStaticText* cached = AText.size() == 1 ? &FEditor.CachedText(AText) : nullptr;
  int width = cached ? qRound(cached->size().width()) : FMetrics.horizontalAdvance(AText);
  // A Unicode character wider than its cell is written in a smaller size.
  const bool shrink = AShrink && width > FCharWidth;
  if (shrink)
  {
    QFont font = FEditor.FQFont;
    font.setPixelSize(FEditor.ShrunkFontPixelSize(AText.at(0)));
    FCanvas.setFont(font);
    width = QFontMetrics(font).horizontalAdvance(AText);
  }
  // Right-aligned text ends 4 pixels before the edge. In a cell from x = 0 to 79, text 48 wide
  // starts at 80 - 4 - 48 = 28.
  const int x = ARightAligned ? ACharRect.right() + 1 - 4 - width : ACharRect.left();
  const bool clip = x < ACharRect.left() || x + width > ACharRect.right() + 1;
  if (clip)
  {
    FCanvas.save();
    FCanvas.setClipRect(ACharRect, Qt::IntersectClip);
  }
  // The cached layout belongs to the normal font, so shrunk text is drawn directly. drawStaticText
  // takes the top left corner but drawText the baseline, hence the added ascent.
  if (cached && !shrink)
    FCanvas.drawStaticText(QPoint(x, ACharRect.top()), *cached);
  else
    FCanvas.drawText(QPoint(x, ACharRect.top() + FCanvas.fontMetrics().ascent()), AText);
  if (clip)
    FCanvas.restore();
  // Needed even after the restore above: the save was made with the smaller font already set, so
  // restoring brings that font back.
  if (shrink)
    FCanvas.setFont(FEditor.FQFont);
}

void THexEditorPainter::PaintRowGridLines(const QRect& ARow)
{
  FCanvas.setPen(Resolve(FEditor.Colors().Grid()));
  const int bottom = ARow.bottom();
  // The line lies on the row's last pixel and starts at the second column, which leaves the offset
  // cells without one.
  FCanvas.drawLine(FColumns[1].Left, bottom, FCellsRight - 1, bottom);
  for (const TColumn& column : FColumns)
  {
    if (column.Col == FEditor.GapCol())
      FCanvas.drawLine(column.Left, ARow.top(), column.Left, bottom);
    else if (column.Col == FEditor.ColCount() - 1)
      FCanvas.drawLine(column.Left + column.Width - 1, ARow.top(), column.Left + column.Width - 1, bottom);
  }
}

void THexEditorPainter::PaintOutside()
{
  const THexEditorColors& colors = FEditor.Colors();
  const QColor background = Resolve(colors.Background());
  const QColor margin = Resolve(colors.LeftMarginBackground());
  const int fixedHeight = FEditor.FixedHeight();
  if (FCellsRight < FClientWidth)
  {
    FCanvas.fillRect(QRect(FCellsRight, 0, FClientWidth - FCellsRight, FClientHeight), background);
    // Repaints the ruler strip over the background just filled, so the ruler's color reaches the
    // right edge of the window.
    FCanvas.fillRect(QRect(FCellsRight, 0, FClientWidth - FCellsRight, fixedHeight), margin);
  }
  // Computed in 64 bits: 200,000,000 rows of 16 pixels come to 3,200,000,000, more than an int
  // holds. The cast to int below is reached only when the value is under the client height.
  const qint64 rowsBottom = fixedHeight + qint64(FEditor.RowCount() - FEditor.TopRow()) * FRowHeight;
  if (rowsBottom < FClientHeight)
  {
    const int top = int(rowsBottom);
    FCanvas.fillRect(QRect(0, top, FClientWidth, FClientHeight - top), background);
    FCanvas.fillRect(QRect(0, top, FColumns[0].Width, FClientHeight - top), margin);
  }
}

void THexEditorPainter::PaintGridLines()
{
  const int gutter = FColumns[0].Width;
  const int fixedHeight = FEditor.FixedHeight();
  FCanvas.setPen(Resolve(FEditor.Colors().Grid()));
  if (FEditor.DrawGridLines() && gutter > 0)
    FCanvas.drawLine(gutter - 1, fixedHeight, gutter - 1, FClientHeight - 1);
  // With the 3D gutter the line under the ruler starts at x = 0; with plain grid lines it starts
  // at the gutter's right edge.
  if (FEditor.ShowRuler() && (FEditor.DrawGutter3D() || FEditor.DrawGridLines()))
    FCanvas.drawLine(FEditor.DrawGutter3D() ? 0 : gutter - 1, fixedHeight - 1, FClientWidth - 1, fixedHeight - 1);
}
