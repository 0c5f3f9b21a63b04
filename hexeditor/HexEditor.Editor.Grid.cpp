/*
 * Keeps the column widths, row heights, current cell and scroll position of a grid, and works out
 * from them which cells show and where. Changes to the row count, column count, client size,
 * default row height or whole width list run through ClampTopLeft, which pulls the scroll position
 * back into range. MoveColRow asks SelectCell first, then stores the cell, scrolls if asked and
 * reports the move. Derived classes learn of changes through the virtual hooks, which do nothing
 * here.
 */
#include "hexeditor/HexEditor.Editor.Grid.h"

#include "platform/Exception.h"

#include <QString>
#include <utility>

THexEditorGrid::THexEditorGrid() : FColWidths(FixedCols + 1, 0)
{
}

THexEditorGrid::~THexEditorGrid() = default;

int THexEditorGrid::ColWidths(int ACol) const
{
  return ACol >= 0 && ACol < ColCount() ? FColWidths[std::size_t(ACol)] : 0;
}

void THexEditorGrid::SetColWidths(int ACol, int AWidth)
{
  if (ACol < 0 || ACol >= ColCount() || FColWidths[std::size_t(ACol)] == AWidth)
    return;
  FColWidths[std::size_t(ACol)] = qMax(0, AWidth);
  SizeChanged();
}

void THexEditorGrid::SetColWidths(std::vector<int> AWidths)
{
  // A short list is padded with zero widths and a long one is cut, so this call cannot alter the
  // column count.
  AWidths.resize(FColWidths.size(), 0);
  for (int& width : AWidths)
    width = qMax(0, width);
  if (AWidths == FColWidths)
    return;
  FColWidths = std::move(AWidths);
  // Scroll limits depend on the widths, so TopLeftChanged may be called before SizeChanged, with
  // the new widths already in place.
  ClampTopLeft();
  SizeChanged();
}

int THexEditorGrid::RowHeights(int ARow) const
{
  if (ARow >= 0 && ARow < FixedRows)
    return FFixedRowHeights[ARow];
  return FDefaultRowHeight;
}

void THexEditorGrid::SetRowHeights(int ARow, int AHeight)
{
  if (ARow < 0 || ARow >= FixedRows || FFixedRowHeights[ARow] == AHeight)
    return;
  FFixedRowHeights[ARow] = qMax(0, AHeight);
  SizeChanged();
}

void THexEditorGrid::SetDefaultRowHeight(int AHeight)
{
  AHeight = qMax(1, AHeight);
  if (AHeight == FDefaultRowHeight)
    return;
  FDefaultRowHeight = AHeight;
  ClampTopLeft();
  SizeChanged();
}

void THexEditorGrid::SetColCount(int ACount)
{
  // At least one scrolling column remains, which gives FCol and FLeftCol a valid place; added
  // columns start with width 0.
  ACount = qMax(FixedCols + 1, ACount);
  FColWidths.resize(std::size_t(ACount), 0);
  if (FCol >= ACount)
    FCol = ACount - 1;
  ClampTopLeft();
}

void THexEditorGrid::SetRowCount(int ACount)
{
  FRowCount = qMax(FixedRows + 1, ACount);
  if (FRow >= FRowCount)
    FRow = FRowCount - 1;
  ClampTopLeft();
}

void THexEditorGrid::SetClientSize(int AWidth, int AHeight)
{
  FClientWidth = qMax(0, AWidth);
  FClientHeight = qMax(0, AHeight);
  ClampTopLeft();
}

int THexEditorGrid::FixedWidth() const
{
  return ColWidths(0) + ColWidths(1);
}

int THexEditorGrid::FixedHeight() const
{
  return FFixedRowHeights[0] + FFixedRowHeights[1];
}

int THexEditorGrid::VisibleRowCount() const
{
  // With 100 pixels of client height, 20 of fixed rows and rows of 15, 80 / 15 gives 5 whole rows.
  // The bound below lowers this near the last row and raises it to 1 when nothing fits.
  const int rows = (FClientHeight - FixedHeight()) / FDefaultRowHeight;
  return qBound(1, rows, qMax(1, FRowCount - FTopRow));
}

int THexEditorGrid::VisibleColCount() const
{
  int width = FClientWidth - FixedWidth();
  int count = 0;
  for (int c = FLeftCol; c < ColCount() && width >= ColWidths(c); ++c)
  {
    width -= ColWidths(c);
    ++count;
  }
  return qMax(1, count);
}

int THexEditorGrid::MaxTopRow() const
{
  // With 102 rows and room for 10, the limit is 92, so that rows 92 to 101 fill the view.
  const int rows = qMax(1, (FClientHeight - FixedHeight()) / FDefaultRowHeight);
  return qMax(FixedRows, FRowCount - rows);
}

int THexEditorGrid::MaxLeftCol() const
{
  int width = FClientWidth - FixedWidth();
  int col = ColCount();
  // Walks back from the last column while whole columns fit; if not even the last one fits, col
  // stays at ColCount and the return brings it back to the last column.
  while (col > FixedCols && width >= ColWidths(col - 1))
    width -= ColWidths(--col);
  return qMin(col, ColCount() - 1);
}

void THexEditorGrid::ClampTopLeft()
{
  const int top = qBound(FixedRows, FTopRow, MaxTopRow());
  const int left = qBound(FixedCols, FLeftCol, qMax(FixedCols, MaxLeftCol()));
  if (top == FTopRow && left == FLeftCol)
    return;
  // Both are stored before the single notification, so an override sees a consistent position.
  FTopRow = top;
  FLeftCol = left;
  TopLeftChanged();
}

void THexEditorGrid::SetTopRow(int ARow)
{
  ARow = qBound(FixedRows, ARow, MaxTopRow());
  if (ARow == FTopRow)
    return;
  FTopRow = ARow;
  TopLeftChanged();
}

void THexEditorGrid::SetLeftCol(int ACol)
{
  ACol = qBound(FixedCols, ACol, qMax(FixedCols, MaxLeftCol()));
  if (ACol == FLeftCol)
    return;
  FLeftCol = ACol;
  TopLeftChanged();
}

QRect THexEditorGrid::CellRect(int ACol, int ARow) const
{
  if (ACol < 0 || ACol >= ColCount() || ARow < 0 || ARow >= FRowCount)
    return QRect();
  if ((ACol >= FixedCols && (ACol < FLeftCol || ACol >= FLeftCol + VisibleColCount()))
      || (ARow >= FixedRows && (ARow < FTopRow || ARow >= FTopRow + VisibleRowCount())))
    return QRect();
  int x = 0;
  for (int c = 0; c < qMin(ACol, FixedCols); ++c)
    x += ColWidths(c);
  // Adds nothing for a fixed column, whose index is below FLeftCol.
  for (int c = FLeftCol; c < ACol; ++c)
    x += ColWidths(c);
  const int y = ARow < FixedRows ? (ARow == 0 ? 0 : FFixedRowHeights[0])
                                 : FixedHeight() + (ARow - FTopRow) * FDefaultRowHeight;
  return QRect(x, y, ColWidths(ACol), RowHeights(ARow));
}

void THexEditorGrid::ScrollInView(int ACol, int ARow)
{
  // A row above the view becomes the top row; one below becomes the last whole row: with room for
  // 10, row 50 gives top row 41.
  if (ARow < FTopRow)
    SetTopRow(ARow);
  else if (ARow >= FTopRow + VisibleRowCount())
    SetTopRow(ARow - qMax(1, (FClientHeight - FixedHeight()) / FDefaultRowHeight) + 1);
  if (ACol < FLeftCol)
    SetLeftCol(ACol);
  else if (ACol >= FLeftCol + VisibleColCount())
  {
    // The leftmost column that still shows the cell whole at the right edge.
    int width = FClientWidth - FixedWidth() - ColWidths(ACol);
    int left = ACol;
    while (left > FixedCols && width >= ColWidths(left - 1))
      width -= ColWidths(--left);
    SetLeftCol(left);
  }
}

void THexEditorGrid::MoveColRow(int ACol, int ARow, bool AShow)
{
  if (ACol < FixedCols || ACol >= ColCount() || ARow < FixedRows || ARow >= FRowCount)
    throw Exception(QStringLiteral("Grid index out of range"));
  if (!SelectCell(ACol, ARow))
    return;
  // Stored before scrolling, so TopLeftChanged already sees the new current cell.
  FCol = ACol;
  FRow = ARow;
  if (AShow)
    ScrollInView(ACol, ARow);
  CurrentCellChanged();
}

bool THexEditorGrid::SelectCell(int, int)
{
  return true;
}

void THexEditorGrid::TopLeftChanged()
{
}

void THexEditorGrid::SizeChanged()
{
}

void THexEditorGrid::CurrentCellChanged()
{
}
