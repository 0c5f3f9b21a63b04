#pragma once

#include "platform/Color.h"

#include <QColor>
#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <vector>

class QPainter;
class TCustomHexEditor;

// One paint of a hex editor: the ruler, the offset cells and the data cells of the
// rows that meet the damaged rectangle, the areas beyond the cells and the grid lines,
// each cell filled, then its character written on its text background. The canvas
// state and the editor's DrawDataPosition are restored also when OnDrawCell raises.
class THexEditorPainter
{
public:
  THexEditorPainter(TCustomHexEditor& AEditor, QPainter& ACanvas, const QRect& ADirty);
  ~THexEditorPainter();
  THexEditorPainter(const THexEditorPainter&) = delete;
  THexEditorPainter& operator=(const THexEditorPainter&) = delete;

  void Paint();

private:
  struct TCellColors
  {
    TColor Fill;
    TColor TextBackground;
    TColor Text;
  };

  struct TColumn
  {
    int Col;
    int Left;
    int Width;
  };

  QColor Resolve(TColor AColor) const;
  void PaintRuler();
  void PaintRow(int ARow, int ATop);
  void PaintOffsetCell(int ARow, const QRect& ACell, bool ACaretRow);
  void PaintDataCell(int ACol, int ARow, int APosition, const QRect& ACell, bool ACaretRow);
  void PaintRowGridLines(const QRect& ARow);
  void PaintOutside();
  void PaintGridLines();
  TCellColors DataCellColors(int ACol, int APosition, bool ACaretRow, bool ASelected) const;
  bool IsCaretMirror(int ACol) const;
  QString DataCellText(int ACol, int APosition) const;
  // Fills the cell and writes the text on its text background, unless OnDrawCell says
  // otherwise; a data cell shows the first character of the text OnDrawCell returns.
  void DrawCell(int ACol, int ARow, const QRect& ACell, QString AText, const TCellColors& AColors, bool AData);
  void DrawText(const QRect& ACharRect, const QString& AText, bool ARightAligned, bool AShrink);

  TCustomHexEditor& FEditor;
  QPainter& FCanvas;
  QRect FDirty;
  bool FFocused;
  int FDataSize;
  int FClientWidth;
  int FClientHeight;
  int FRowHeight;
  int FCharWidth;
  QFontMetrics FMetrics;
  // The columns shown: the two fixed ones, then those from LeftCol on.
  std::vector<TColumn> FColumns;
  int FCellsRight = 0;
};
