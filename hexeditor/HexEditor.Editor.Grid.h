#pragma once

#include <QRect>
#include <vector>

struct TGridCoord
{
  int X = 0;
  int Y = 0;
  bool operator==(const TGridCoord&) const = default;
};

// The cell geometry the hex editor stands on, without a window: columns with their own
// widths, data rows of one height below two fixed rows of their own heights, two fixed
// columns, the current cell, the scrolled top-left cell and the client area that shows
// them. Only the two fixed rows keep a height of their own, so a grid of millions of
// rows costs no memory per row.
class THexEditorGrid
{
public:
  static constexpr int FixedCols = 2;
  static constexpr int FixedRows = 2;

  THexEditorGrid();
  virtual ~THexEditorGrid();
  THexEditorGrid(const THexEditorGrid&) = delete;
  THexEditorGrid& operator=(const THexEditorGrid&) = delete;

  int ColCount() const noexcept { return int(FColWidths.size()); }
  int RowCount() const noexcept { return FRowCount; }
  int ColWidths(int ACol) const;
  void SetColWidths(int ACol, int AWidth);
  // Every column at once, with one notification; the list holds ColCount widths.
  void SetColWidths(std::vector<int> AWidths);
  // Rows 0 and 1 have their own heights; every other row has the default height.
  int RowHeights(int ARow) const;
  void SetRowHeights(int ARow, int AHeight);
  int DefaultRowHeight() const noexcept { return FDefaultRowHeight; }
  void SetDefaultRowHeight(int AHeight);

  int Col() const noexcept { return FCol; }
  int Row() const noexcept { return FRow; }
  int TopRow() const noexcept { return FTopRow; }
  int LeftCol() const noexcept { return FLeftCol; }
  // Kept within the rows and columns that can scroll into the top-left place.
  void SetTopRow(int ARow);
  void SetLeftCol(int ACol);

  int ClientWidth() const noexcept { return FClientWidth; }
  int ClientHeight() const noexcept { return FClientHeight; }
  void SetClientSize(int AWidth, int AHeight);
  // The scrolling rows and columns fully shown from the top-left cell, at least 1.
  int VisibleRowCount() const;
  int VisibleColCount() const;
  // The cell's rectangle in client coordinates; empty when the cell is not shown.
  QRect CellRect(int ACol, int ARow) const;

  // Makes the cell current when SelectCell accepts it; with AShow it is scrolled into
  // view. A fixed cell or one outside the grid raises "Grid index out of range".
  void MoveColRow(int ACol, int ARow, bool AShow);

protected:
  void SetColCount(int ACount);
  void SetRowCount(int ACount);

  virtual bool SelectCell(int ACol, int ARow);
  // After TopRow or LeftCol changed.
  virtual void TopLeftChanged();
  // After a column width or a row height changed.
  virtual void SizeChanged();
  // After a move of the current cell, also to the same cell.
  virtual void CurrentCellChanged();

private:
  int MaxTopRow() const;
  int MaxLeftCol() const;
  int FixedWidth() const;
  int FixedHeight() const;
  void ScrollInView(int ACol, int ARow);
  void ClampTopLeft();

  std::vector<int> FColWidths;
  int FRowCount = FixedRows + 1;
  int FFixedRowHeights[FixedRows] = {0, 0};
  int FDefaultRowHeight = 1;
  int FCol = FixedCols;
  int FRow = FixedRows;
  int FTopRow = FixedRows;
  int FLeftCol = FixedCols;
  int FClientWidth = 0;
  int FClientHeight = 0;
};
