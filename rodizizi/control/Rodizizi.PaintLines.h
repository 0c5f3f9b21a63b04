#pragma once

#include "rodizizi/control/Rodizizi.h"

#include <QFont>
#include <QPainter>
#include <QRect>
#include <QStringView>
#include <array>

// Paints a band of view rows: the row loop and the colour of every token (in
// Rodizizi.PaintLines.cpp), the runs they merge into, their selection, search results
// and special characters (in Rodizizi.PaintRuns.cpp). One painter per band.
class TCustomRodizizi::TLinePainter
{
public:
  // AShadeBand false paints the minimap's visible rows as the rows outside them.
  TLinePainter(TCustomRodizizi& AEditor, QPainter& ACanvas, bool AMinimap, bool AShadeBand = true);

  void PaintRows(QRect ARect, int AFirstRow, int ALastRow);

private:
  using TTokenHelper = TCustomRodizizi::TRodiziziTokenHelper;

  // What one token of the highlighter brings to its run.
  struct TTokenValues
  {
    TColor Foreground = clNone;
    TColor Background = clNone;
    TColor Border = clNone;
    TFontStyles Style;
    TRodiziziUnderline Underline = ulNone;
    TColor UnderlineColor = clNone;
    bool CustomBackground = false;
  };

  // Rows and colours.
  void PrepareSelection();
  void PrepareSearchCursor(int AFirstRow);
  int PaintLine(int ARow, int ALastRow, QRect& ARowRect);
  void BeginRow(const QRect& ARowRect, int ARow);
  void RowSelection(int ALimit);
  void PaintRowTokens(int ARowEnd);
  void EndRow();
  void ReplaceCollapsedText(int ALineNumber);
  int FindOpenTokenEnd(const QString& AOpenLine, const QString& AToken);
  TColor GetLineBackgroundColor(bool AInSyncEdit = false, bool AInSearchSelection = false) const;
  void PrepareToken(QStringView AToken, int APosition, bool ARightToLeft);
  void MarkMatchingPair(int APosition, TTokenValues& AValues) const;
  bool IsSimilarTerm(QStringView AToken) const;
  void AddTokenToRun(QStringView AToken, int APosition, TTokenValues AValues, bool ARightToLeft);
  TColor SpecialCharColor() const;
  bool InSearchSelection(const TRodiziziTextPosition& APosition) const;
  bool HasBookmark(int ALine) const;

  // Runs.
  struct TRunSelection
  {
    int Start = 0;
    int End = 0;
    bool Selected = false;
    bool StartsUnselected = false;
    bool EndsUnselected = false;
  };
  TRunSelection RunSelection() const;
  void PaintTokenRun(bool AEndOfRow);
  void DrawPart(QStringView AText, int AWidth);
  void FillRestOfRow(const TRunSelection& ASelection);
  void FillPart(int AWidth, bool ASelected);
  void SetDrawingColors(bool ASelected, bool AForce);
  int RunWidth(QStringView AText, int ACount);
  bool InVisibleMinimapRows() const;
  bool VisibleInItsArea(QRect& ARect) const;
  void DrawTokenText(QStringView AText, QRect ARect, const QRect* ABitmapPart = nullptr);
  void DrawText(QStringView AText, const QRect& ARect, int ATextLeft, const QRect* ABitmapPart);
  QFont DrawingFont(QStringView AText);
  void UseFont(const QFont& AFont);
  void UsePen(const QColor& AColor);
  int Ascent() const;
  void MeasureOverhang(QChar ALast);
  void DrawUnderline(const QRect& ARect);
  void DrawSpecialChars(QStringView AText, const QRect& ARect);
  void PaintControlCharacters(QStringView AText, QRect ARect);
  void PaintSearchResults(QStringView AText, const QRect& ARect);
  void PaintLineBreak(const QRect& ARect, bool ASelected);

  TCustomRodizizi& FEditor;
  QPainter& FCanvas;
  const bool FMinimap;
  const bool FShadeBand;
  int FLineHeight = 0;
  int FRulerHeight = 0;
  bool FFocused = false;

  // The selection of the band.
  bool FSelectionAvailable = false;
  TRodiziziTextPosition FSelectionBegin;
  TRodiziziTextPosition FSelectionEnd;
  TRodiziziSelectionMode FSelectionMode = smNormal;
  QString FSelectedText;
  QString FWordAtSelectionEnd;
  bool FHighlightSimilarTerms = false;
  TRodiziziMatchingPairMatch FMatch;

  // The row being painted.
  QRect FRowRect;
  int FRow = 0;
  QRect FRunRect;
  QRect FLineBreakRect;
  int FLine = 0;
  QString FText;
  int FRowStart = 0;
  int FRowLength = 0;
  bool FRowHasSelection = false;
  int FRowSelectionStart = 0;
  int FRowSelectionEnd = 0;
  bool FRowWhollySelected = false;
  bool FRowPartlySelected = false;
  bool FCaretLine = false;
  bool FCollapsed = false;
  TColor FMarkColor = clNone;
  bool FMinimapBookmark = false;
  bool FUseCustomColors = false;
  TColor FCustomForeground = clNone;
  TColor FCustomBackground = clNone;
  TColor FRowForeground = clNone;
  TColor FRowBackground = clNone;
  int FColumns = 0;
  int FSearchCursor = -1;
  bool FLastRunSelected = false;
  int FLastRunEnd = 0;

  // The run being collected and the colours it is drawn in.
  TTokenHelper FRun;
  TColor FForeground = clNone;
  TColor FBackground = clNone;
  // The colours the run's text is drawn in; the canvas gets them as it draws.
  TColor FDrawForeground = clNone;
  TColor FDrawBackground = clNone;
  // Per style: the font whose characters below 256 advance by exactly one cell.
  std::array<QFont, 16> FSpacedFonts;
  quint16 FSpacedFontsMade = 0;
  // The font last given to the canvas, and the canvas's own copy of it.
  QFont FFontGiven;
  QFont FCanvasFont;
  bool FFontGivenKnown = false;
  bool FDrawnWhollySelected = false;
};
