#pragma once

#include "platform/Color.h"
#include "rodizizi/control/Rodizizi.h"

#include <QAbstractScrollArea>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <functional>

class TRodiziziPrint;

enum TRodiziziPreviewScale { pscWholePage, pscPageWidth, pscUserScaled };

class TRodiziziPrintPreview;
using TRodiziziPreviewPageEvent = std::function<void(TRodiziziPrintPreview* ASender, int APageNumber)>;
using TRodiziziPreviewNotifyEvent = std::function<void(TRodiziziPrintPreview* ASender)>;
using TRodiziziPreviewMouseEvent =
  std::function<void(TRodiziziPrintPreview* ASender, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, int X, int Y)>;

// Shows one page of a print component at a time as a sheet on a background: the whole
// sheet, the sheet's width, or a percentage of its real size, with scroll bars, keys,
// the wheel and page navigation. The page is drawn by the print component itself, with
// its device pixels mapped onto the sheet.
class TRodiziziPrintPreview : public QAbstractScrollArea
{
public:
  explicit TRodiziziPrintPreview(QWidget* AParent = nullptr);
  ~TRodiziziPrintPreview() override;

  // Made on first read and owned by the preview; a component set from outside is kept
  // until it is destroyed.
  TRodiziziPrint* EditorPrint();
  void SetEditorPrint(TRodiziziPrint* AValue);

  TBorderStyle BorderStyle() const noexcept { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle AValue);
  TColor Color() const noexcept { return FColor; }
  void SetColor(TColor AValue);
  TColor PageBackgroundColor() const noexcept { return FPageBackgroundColor; }
  void SetPageBackgroundColor(TColor AValue);
  TRodiziziPreviewScale ScaleMode() const noexcept { return FScaleMode; }
  void SetScaleMode(TRodiziziPreviewScale AValue);
  int ScalePercent() const noexcept { return FScalePercent; }
  void SetScalePercent(int AValue);
  int PageNumber() const noexcept { return FPageNumber; }
  int PageCount();

  // Lays the document out again for the screen and repaints.
  void UpdatePreview();
  void FirstPage();
  void LastPage();
  void NextPage();
  void PreviousPage();
  // Prints every page, then lays the document out for the screen again.
  void Print();

  virtual void ScrollHorzTo(int X);
  virtual void ScrollVertTo(int Y);
  void ScrollHorzFor(int DX) { ScrollHorzTo(FScrollPosition.x() + DX); }
  void ScrollVertFor(int DY) { ScrollVertTo(FScrollPosition.y() + DY); }
  virtual void SizeChanged();
  virtual void UpdateScrollbars();

  // The sheet on screen, the scrollable area around it, where the sheet starts before
  // scrolling, and the scroll offset (0 or negative).
  QSize PageSize() const noexcept { return FPageSize; }
  QSize VirtualSize() const noexcept { return FVirtualSize; }
  QPoint VirtualOffset() const noexcept { return FVirtualOffset; }
  QPoint ScrollPosition() const noexcept { return FScrollPosition; }
  int WheelAccumulator() const noexcept { return FWheelAccumulator; }
  // The sheet's rectangle in the client area as painting draws it.
  QRect SheetRect() const;

  TRodiziziPreviewPageEvent OnPreviewPage;
  TRodiziziPreviewNotifyEvent OnScaleChange;
  TRodiziziPreviewMouseEvent OnMouseDown;

protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void wheelEvent(QWheelEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void scrollContentsBy(int, int) override {}

private:
  QSize PageSizeAt100();
  int HeightForWidth(int AWidth);
  int WidthForHeight(int AHeight);
  void SetPageNumber(int AValue);
  void ScaleChanged();
  void PreviewPage();
  void HorizontalAction(int AAction);
  void VerticalAction(int AAction);
  void ChangePageBy(int ADelta);
  void PaintPage(QPainter& APainter, const QRect& ASheet);

  QPointer<TRodiziziPrint> FEditorPrint;
  TBorderStyle FBorderStyle = bsSingle;
  TColor FColor = clAppWorkSpace;
  TColor FPageBackgroundColor = clWhite;
  TRodiziziPreviewScale FScaleMode = pscUserScaled;
  int FScalePercent = 100;
  int FPageNumber = 1;
  QSize FPageSize;
  QSize FVirtualSize;
  QPoint FVirtualOffset;
  QPoint FScrollPosition;
  int FWheelAccumulator = 0;
  // Scroll bar values set here are not taken for the user's moves.
  bool FUpdatingScrollbars = false;
};
