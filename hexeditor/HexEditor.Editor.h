#pragma once

#include "hexeditor/HexEditor.Editor.Core.h"
#include "platform/Font.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QPixmap>
#include <QPoint>
#include <QStaticText>
#include <QTimer>
#include <array>
#include <functional>

class TCustomHexEditor;
class THexEditorPainter;

using THexEditorDrawCellEvent = std::function<void(TCustomHexEditor* ASender, QPainter* ACanvas, int ACol, int ARow,
                                                   QString& AWideText, const QRect& ARect, bool& ADefaultDraw)>;
// AKey set to 0 drops the key.
using THexEditorKeyEvent = std::function<void(TCustomHexEditor* ASender, int& AKey, Qt::KeyboardModifiers AShift)>;
using THexEditorKeyPressEvent = std::function<void(TCustomHexEditor* ASender, QChar& AKey)>;
using THexEditorMouseEvent = std::function<void(TCustomHexEditor* ASender, Qt::MouseButton AButton,
                                                Qt::KeyboardModifiers AShift, int AX, int AY)>;

// The hex editor control: the core's grid shown in a scroll area that paints the
// offset column, the ruler and the hex and character panes cell by cell, with a painted
// caret, selection by keys and mouse, and scrolling by whole rows and columns.
class TCustomHexEditor : public QAbstractScrollArea, public THexEditorCore
{
  Q_OBJECT

public:
  static constexpr int BookmarkImageSize = 14;
  static constexpr int BookmarkImageCount = 9;

  explicit TCustomHexEditor(QWidget* AParent = nullptr);
  ~TCustomHexEditor() override;

  // "Courier New" 9 by default; a face that is not installed shows as "DejaVu Sans Mono".
  TFont& Font() noexcept { return FFont; }
  const TFont& Font() const noexcept { return FFont; }

  // Nine images of 14 x 14 pixels side by side; the colour of the top-left pixel is
  // transparent. A null picture brings back the built-in one.
  const QPixmap& BookmarkBitmap() const noexcept { return FBookmarkBitmap; }
  void SetBookmarkBitmap(const QPixmap& AValue);

  // Paints the cells that meet ARect (client coordinates of the viewport) and the caret.
  // An exception of OnDrawCell passes to the caller; the canvas is left as it was.
  virtual void Paint(QPainter& ACanvas, const QRect& ARect);
  // The data cell being painted, for OnDrawCell: -1 while other cells are painted.
  int DrawDataPosition() const noexcept { return FDrawDataPosition; }
  bool IsDrawDataSelected() const noexcept { return FIsDrawDataSelected; }
  // Whether the character pane has the active-pane colours.
  bool CharFieldActive() const noexcept { return FCharFieldActive; }

  // The caret's shape in viewport coordinates as it is painted; empty without focus.
  QRect CaretRect() const;

  bool IsPointInSelection(int AX, int AY) const;
  bool IsPointInFixedArea(int AX, int AY) const;
  bool MouseOverSelection() const;
  bool CanFocus() const;

  void KeyDown(int AKey, Qt::KeyboardModifiers AShift) override;

  THexEditorDrawCellEvent OnDrawCell;
  THexEditorKeyEvent OnKeyDown;
  THexEditorKeyPressEvent OnKeyPress;
  THexEditorMouseEvent OnMouseDown;

protected:
  bool event(QEvent* AEvent) override;
  void paintEvent(QPaintEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void changeEvent(QEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void inputMethodEvent(QInputMethodEvent* AEvent) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery AQuery) const override;
  void focusInEvent(QFocusEvent* AEvent) override;
  void focusOutEvent(QFocusEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void wheelEvent(QWheelEvent* AEvent) override;
  void scrollContentsBy(int ADx, int ADy) override;

  void Invalidate() override;
  void UpdateCaretPosition() override;
  void CaretShapeChanged() override;
  void TopLeftChanged() override;
  void SizeChanged() override;

private:
  friend class THexEditorPainter;

  void FontChanged();
  // The text laid out once for the font; painting writes many cells of few texts.
  const QStaticText& CachedText(const QString& AText);
  // The pixel size at which a character of the Unicode pane fits its cell: the font's
  // size lowered a point at a time.
  int ShrunkFontPixelSize(QChar AChar);
  void LoadBookmarkImages(const QPixmap& ABitmap);
  void UpdateScrollBars();
  void TypeText(const QString& AText);

  // The caret.
  void CreateCaret();
  void DestroyCaret();
  void PlaceCaret(const QPoint& APoint, int AColumn);
  void BlinkCaret();
  THexEditorCaretKind EffectiveCaretKind() const;

  // The mouse.
  TGridCoord AdjustMouseCell(QPoint& APoint) const;
  void MousePress(QMouseEvent* AEvent, bool ADoubleClick);
  void GridMouseDown(const TGridCoord& ACell, bool ADoubleClick);
  void GridMouseMove(const TGridCoord& ACell);
  void EndGridSelecting();
  void SelectionTimer();
  void UpdateMouseCursor(const QPoint& APoint, Qt::MouseButtons AButtons, Qt::KeyboardModifiers AModifiers);
  void ReportPaintError(const QString& AMessage);

  TFont FFont;
  QFont FQFont;
  QHash<char16_t, int> FShrunkFontSizes;
  QHash<QString, QStaticText> FTextCache;
  QPixmap FBookmarkBitmap;
  std::array<QPixmap, BookmarkImageCount> FBookmarkImages;

  int FDrawDataPosition = -1;
  bool FIsDrawDataSelected = false;
  bool FCharFieldActive = false;

  bool FCaretCreated = false;
  bool FCaretOn = false;
  QPoint FCaretPoint{-50, -50};
  QTimer FCaretTimer;

  // The grid's selecting state of a left-button press, with the timer that scrolls
  // while the pointer is outside the cells.
  bool FGridSelecting = false;
  QTimer FSelectionTimer;
  QPoint FLastMousePoint;
  bool FResetOnUp = false;
  TGridCoord FPressedCell{-1, -1};
  int FWheelDelta = 0;

  bool FUpdatingScrollBars = false;
  bool FScrollBarsDirty = false;
  bool FPaintErrorPending = false;
};
