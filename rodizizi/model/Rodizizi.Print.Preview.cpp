/*
 * Shows one page of a print object as a scaled sheet in a scrollable viewport. SizeChanged works
 * out the sheet size, the total size with borders and the centring offset from the scale mode, and
 * UpdateScrollbars passes the result to the bars. Bar actions, keys and the wheel either move
 * FScrollPosition, which runs from 0 down to negative values, or change FPageNumber. paintEvent
 * then places the sheet by these values and PaintPage lets the print object draw into it.
 */
#include "rodizizi/model/Rodizizi.Print.Preview.h"

#include "platform/Scale.h"
#include "rodizizi/model/Rodizizi.Print.PrinterInfo.h"
#include "rodizizi/model/Rodizizi.Print.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// The free border around the sheet on each side.
constexpr int Border = 12;
// Qt gives wheel turns in eighths of a degree, so the usual 15-degree step arrives as 120.
constexpr int WheelNotch = 120;

}  // namespace

TRodiziziPrintPreview::TRodiziziPrintPreview(QWidget* AParent) : QAbstractScrollArea(AParent)
{
  resize(200, 120);
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::Box);
  // Qt does not erase the viewport before a paint event with this attribute, so paintEvent has to
  // cover the whole clip area itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // actionTriggered reports user actions and not setValue calls, and it comes before the bar takes
  // its new value, which lets the handlers replace Qt's own step.
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this](int AAction) { HorizontalAction(AAction); });
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int AAction) { VerticalAction(AAction); });
}

TRodiziziPrintPreview::~TRodiziziPrintPreview() = default;

// Creates the print object on first use. Code that must not create one tests FEditorPrint directly
// instead.
TRodiziziPrint* TRodiziziPrintPreview::EditorPrint()
{
  if (!FEditorPrint)
    FEditorPrint = new TRodiziziPrint(this);
  return FEditorPrint;
}

void TRodiziziPrintPreview::SetEditorPrint(TRodiziziPrint* AValue)
{
  FEditorPrint = AValue;
}

void TRodiziziPrintPreview::SetBorderStyle(TBorderStyle AValue)
{
  FBorderStyle = AValue;
  setFrameShape(AValue == bsSingle ? QFrame::Box : QFrame::NoFrame);
}

void TRodiziziPrintPreview::SetColor(TColor AValue)
{
  FColor = AValue;
  viewport()->update();
}

void TRodiziziPrintPreview::SetPageBackgroundColor(TColor AValue)
{
  if (FPageBackgroundColor == AValue)
    return;
  FPageBackgroundColor = AValue;
  viewport()->update();
}

int TRodiziziPrintPreview::PageCount()
{
  return EditorPrint()->PageCount();
}

// Converts printer pixels to screen pixels of the same physical length: 4800 pixels at 600 per
// inch are 8 inches, or 768 pixels on a 96 dpi screen. FEditorPrint must be set, which SizeChanged
// checks before it calls this or the two ratio helpers.
QSize TRodiziziPrintPreview::PageSizeAt100()
{
  TRodiziziPrinterInfo* info = FEditorPrint->PrinterInfo();
  return {MulDiv(info->PhysicalWidth(), logicalDpiX(), info->XPixPerInch()),
          MulDiv(info->PhysicalHeight(), logicalDpiY(), info->YPixPerInch())};
}

int TRodiziziPrintPreview::HeightForWidth(int AWidth)
{
  TRodiziziPrinterInfo* info = FEditorPrint->PrinterInfo();
  return MulDiv(AWidth, info->PhysicalHeight(), info->PhysicalWidth());
}

int TRodiziziPrintPreview::WidthForHeight(int AHeight)
{
  TRodiziziPrinterInfo* info = FEditorPrint->PrinterInfo();
  return MulDiv(AHeight, info->PhysicalWidth(), info->PhysicalHeight());
}

void TRodiziziPrintPreview::SizeChanged()
{
  if (!FEditorPrint)
    return;
  const QSize client = viewport()->size();
  switch (FScaleMode)
  {
    case pscWholePage:
    {
      // Fits the sheet to the height first and falls back to the width. For a 2:3 sheet, a 524 x
      // 624 client leaves 500 x 600, and height 600 needs width 400, so the sheet becomes 400 x
      // 600. A client 324 wide leaves 300, too narrow for 400, so the height shrinks to 450.
      FPageSize = QSize(client.width() - 2 * Border, client.height() - 2 * Border);
      const int width = WidthForHeight(FPageSize.height());
      if (width < FPageSize.width())
        FPageSize.setWidth(width);
      else
        FPageSize.setHeight(HeightForWidth(FPageSize.width()));
      break;
    }
    case pscPageWidth:
      FPageSize.setWidth(client.width() - 2 * Border);
      FPageSize.setHeight(HeightForWidth(FPageSize.width()));
      break;
    case pscUserScaled:
    {
      const QSize size = PageSizeAt100();
      FPageSize = QSize(MulDiv(size.width(), FScalePercent, 100), MulDiv(size.height(), FScalePercent, 100));
      break;
    }
  }
  FVirtualSize = FPageSize + QSize(2 * Border, 2 * Border);
  // Space left over in the client is split evenly: a total width of 424 in a client of 524 moves
  // the sheet from 12 to 62.
  FVirtualOffset = QPoint(Border, Border);
  if (FVirtualSize.width() < client.width())
    FVirtualOffset.rx() += (client.width() - FVirtualSize.width()) / 2;
  if (FVirtualSize.height() < client.height())
    FVirtualOffset.ry() += (client.height() - FVirtualSize.height()) / 2;
  UpdateScrollbars();
  FScrollPosition = QPoint();
}

// A bar that cannot scroll is disabled rather than hidden.
void TRodiziziPrintPreview::UpdateScrollbars()
{
  // While the flag is set, both action handlers return at once, so changes made here are not taken
  // for user scrolling.
  FUpdatingScrollbars = true;
  const QSize client = viewport()->size();
  const auto set = [](QScrollBar* ABar, int AMin, int AMax, int APage, int APosition) {
    // The range goes first because setValue clamps to it. The inner max keeps the range valid when
    // the content is smaller than the client and AMax is negative.
    ABar->setRange(AMin, std::max(AMin, AMax));
    ABar->setPageStep(APage);
    ABar->setValue(APosition);
    ABar->setEnabled(AMax > AMin);
  };
  setHorizontalScrollBarPolicy(FScaleMode == pscUserScaled ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // In whole-page mode the vertical bar counts pages from 1; in the other modes it counts pixels,
  // with the sign of FScrollPosition turned round.
  if (FScaleMode == pscWholePage)
    set(verticalScrollBar(), 1, FEditorPrint ? FEditorPrint->PageCount() : 1, 1, FPageNumber);
  else
    set(verticalScrollBar(), 0, FVirtualSize.height() - client.height(), client.height(), -FScrollPosition.y());
  if (FScaleMode == pscUserScaled)
    set(horizontalScrollBar(), 0, FVirtualSize.width() - client.width(), client.width(), -FScrollPosition.x());
  FUpdatingScrollbars = false;
}

void TRodiziziPrintPreview::ScrollHorzTo(int X)
{
  // With a viewport of 400 and a total width of 1000, X stays within -600 and 0. When everything
  // fits, the lower bound is zero or more and the outer min forces X to 0.
  X = std::min(0, std::max(X, viewport()->width() - FVirtualSize.width()));
  if (X == FScrollPosition.x())
    return;
  FScrollPosition.setX(X);
  UpdateScrollbars();
  viewport()->update();
}

void TRodiziziPrintPreview::ScrollVertTo(int Y)
{
  Y = std::min(0, std::max(Y, viewport()->height() - FVirtualSize.height()));
  if (Y == FScrollPosition.y())
    return;
  FScrollPosition.setY(Y);
  UpdateScrollbars();
  viewport()->update();
}

void TRodiziziPrintPreview::resizeEvent(QResizeEvent* AEvent)
{
  QAbstractScrollArea::resizeEvent(AEvent);
  SizeChanged();
}

void TRodiziziPrintPreview::ScaleChanged()
{
  if (OnScaleChange)
    OnScaleChange(this);
}

void TRodiziziPrintPreview::SetScaleMode(TRodiziziPreviewScale AValue)
{
  if (FScaleMode != AValue)
  {
    FScaleMode = AValue;
    // An old scroll position has no meaning at the new sheet size, so the view returns to the top
    // left corner.
    FScrollPosition = QPoint();
    SizeChanged();
    UpdateScrollbars();
    ScaleChanged();
    viewport()->update();
  }
}

void TRodiziziPrintPreview::SetScalePercent(int AValue)
{
  // With the percentage unchanged, a switch of mode may still be needed, and SetScaleMode does the
  // layout for it.
  if (FScalePercent == AValue)
    SetScaleMode(pscUserScaled);
  else
  {
    // Mode and percentage must both be set before SizeChanged, which reads them.
    FScaleMode = pscUserScaled;
    FScrollPosition = QPoint();
    FScalePercent = AValue;
    SizeChanged();
    UpdateScrollbars();
    viewport()->update();
  }
  ScaleChanged();
}

// Has the print object update its pages, then lays out the sheet again. A user-scaled percentage
// is restored afterwards, while in the other modes FScalePercent stays at 100.
void TRodiziziPrintPreview::UpdatePreview()
{
  const TRodiziziPreviewScale mode = FScaleMode;
  const int percent = FScalePercent;
  FScalePercent = 100;
  if (FEditorPrint)
    FEditorPrint->UpdatePages(nullptr);
  SizeChanged();
  viewport()->update();
  FScaleMode = mode;
  if (mode == pscUserScaled)
    FScalePercent = percent;
  SizeChanged();
  // The page count may have dropped: page 8 of what are now 5 pages becomes 5, and a count of 0
  // gives page 1. PageCount creates the print object when there is none.
  FPageNumber = std::max(1, std::min(FPageNumber, PageCount()));
  PreviewPage();
  UpdateScrollbars();
}

void TRodiziziPrintPreview::PreviewPage()
{
  if (OnPreviewPage)
    OnPreviewPage(this, FPageNumber);
}

// Takes the number as given, so callers do the clamping. OnPreviewPage is raised even when the
// number stays the same.
void TRodiziziPrintPreview::SetPageNumber(int AValue)
{
  FPageNumber = AValue;
  PreviewPage();
  // Only in whole-page mode does the bar show the page number.
  if (FScaleMode == pscWholePage)
    UpdateScrollbars();
  viewport()->update();
}

void TRodiziziPrintPreview::FirstPage()
{
  SetPageNumber(1);
}

void TRodiziziPrintPreview::LastPage()
{
  SetPageNumber(FEditorPrint ? FEditorPrint->PageCount() : FPageNumber);
}

void TRodiziziPrintPreview::NextPage()
{
  // On the last page the number stays, yet SetPageNumber still reports and repaints; ChangePageBy
  // skips both in that case.
  SetPageNumber(FEditorPrint ? std::min(FPageNumber + 1, FEditorPrint->PageCount()) : FPageNumber + 1);
}

void TRodiziziPrintPreview::PreviousPage()
{
  SetPageNumber(FEditorPrint ? std::max(1, FPageNumber - 1) : FPageNumber - 1);
}

// The status bar follows every page change, so paging by keys and scroll bar raises
// OnPreviewPage as well.
void TRodiziziPrintPreview::ChangePageBy(int ADelta)
{
  const int page = std::max(1, std::min(FPageNumber + ADelta, PageCount()));
  if (page != FPageNumber)
    SetPageNumber(page);
}

void TRodiziziPrintPreview::Print()
{
  if (!FEditorPrint)
    return;
  FEditorPrint->Print(1, -1);
  UpdatePreview();
}

void TRodiziziPrintPreview::HorizontalAction(int AAction)
{
  if (FUpdatingScrollbars || FScaleMode == pscWholePage)
    return;
  const int width = viewport()->width();
  switch (AAction)
  {
    case QAbstractSlider::SliderSingleStepSub: ScrollHorzFor(width / 10); break;
    case QAbstractSlider::SliderSingleStepAdd: ScrollHorzFor(-width / 10); break;
    case QAbstractSlider::SliderPageStepSub: ScrollHorzFor(width / 2); break;
    case QAbstractSlider::SliderPageStepAdd: ScrollHorzFor(-width / 2); break;
    // FScrollPosition is the negated bar position, so a bar at 150 puts the sheet at -150.
    case QAbstractSlider::SliderMove: ScrollHorzTo(-horizontalScrollBar()->sliderPosition()); break;
    case QAbstractSlider::SliderToMinimum: ScrollHorzTo(0); break;
    // Deliberately past the end; ScrollHorzTo clamps it to the last valid position.
    case QAbstractSlider::SliderToMaximum: ScrollHorzTo(-FVirtualSize.width()); break;
    default: break;
  }
  // Qt takes the slider position as the new value once this handler returns. Setting it back to
  // the current value drops Qt's own step and keeps the position chosen above.
  horizontalScrollBar()->setSliderPosition(horizontalScrollBar()->value());
}

void TRodiziziPrintPreview::VerticalAction(int AAction)
{
  if (FUpdatingScrollbars)
    return;
  const int height = viewport()->height();
  switch (AAction)
  {
    case QAbstractSlider::SliderSingleStepSub: ScrollVertFor(height / 10); break;
    case QAbstractSlider::SliderSingleStepAdd: ScrollVertFor(-height / 10); break;
    // Page steps turn pages in each scale mode, while single steps scroll by a tenth of the
    // viewport.
    case QAbstractSlider::SliderPageStepSub: ChangePageBy(-1); break;
    case QAbstractSlider::SliderPageStepAdd: ChangePageBy(1); break;
    case QAbstractSlider::SliderMove: ScrollVertTo(-verticalScrollBar()->sliderPosition()); break;
    case QAbstractSlider::SliderToMinimum: ScrollVertTo(0); break;
    case QAbstractSlider::SliderToMaximum: ScrollVertTo(-FVirtualSize.height()); break;
    default: break;
  }
  UpdateScrollbars();
  verticalScrollBar()->setSliderPosition(verticalScrollBar()->value());
}

void TRodiziziPrintPreview::keyPressEvent(QKeyEvent* AEvent)
{
  const int width = viewport()->width();
  const int height = viewport()->height();
  switch (AEvent->key())
  {
    case Qt::Key_PageUp: ChangePageBy(-1); break;
    case Qt::Key_PageDown: ChangePageBy(1); break;
    case Qt::Key_Left: ScrollHorzFor(width / 10); break;
    case Qt::Key_Right: ScrollHorzFor(-width / 10); break;
    case Qt::Key_Up: ScrollVertFor(height / 10); break;
    case Qt::Key_Down: ScrollVertFor(-height / 10); break;
    // Other keys go to the base class, and the early return leaves it to decide whether the event
    // is accepted.
    default: QAbstractScrollArea::keyPressEvent(AEvent); return;
  }
  viewport()->update();
  AEvent->accept();
}

void TRodiziziPrintPreview::wheelEvent(QWheelEvent* AEvent)
{
  // Fine-grained devices send less than a full step at a time, so the rest is kept between events:
  // three turns of 50 add up to 150, which gives one step and leaves 30.
  FWheelAccumulator += AEvent->angleDelta().y();
  const bool control = AEvent->modifiers().testFlag(Qt::ControlModifier);
  while (std::abs(FWheelAccumulator) >= WheelNotch)
  {
    const bool forward = FWheelAccumulator > 0;
    FWheelAccumulator -= forward ? WheelNotch : -WheelNotch;
    // With Ctrl held the wheel turns pages, but on the first page going back, or on the last going
    // forward, it falls through to scrolling.
    if (forward && control && FPageNumber > 1)
      PreviousPage();
    else if (forward)
      ScrollVertFor(WheelNotch);
    else if (control && FPageNumber < PageCount())
      NextPage();
    else
      ScrollVertFor(-WheelNotch);
  }
  AEvent->accept();
}

void TRodiziziPrintPreview::mousePressEvent(QMouseEvent* AEvent)
{
  if (OnMouseDown)
    OnMouseDown(this, AEvent->button(), AEvent->modifiers(), int(AEvent->position().x()), int(AEvent->position().y()));
  AEvent->accept();
}

QRect TRodiziziPrintPreview::SheetRect() const
{
  const int left = FVirtualOffset.x() + FScrollPosition.x();
  // The vertical offset is left out in whole-page mode, where the bar selects pages.
  const int top = FVirtualOffset.y() + (FScaleMode == pscWholePage ? 0 : FScrollPosition.y());
  // The extra pixel makes room for the outline: drawRect with a one-pixel pen covers one pixel
  // more than the rectangle's width and height, which is why paintEvent takes it off again.
  return {left, top, FPageSize.width() + 1, FPageSize.height() + 1};
}

void TRodiziziPrintPreview::paintEvent(QPaintEvent* AEvent)
{
  const QRect clip = AEvent->rect();
  if (clip.isEmpty())
    return;
  QPainter painter(viewport());
  const QColor background = ColorToQColor(FColor);
  painter.setPen(QPen(Qt::black, 1));
  if (!FEditorPrint)
  {
    painter.fillRect(clip, background);
    painter.setBrush(ColorToQColor(FPageBackgroundColor));
    painter.drawRect(QRect(QPoint(12, 12), QPoint(41, 54)));
    return;
  }
  const QRect sheet = SheetRect();
  // The background is filled around the sheet and not beneath it, so no pixel is painted twice and
  // flicker is avoided.
  QRegion outside(clip);
  outside -= sheet;
  for (const QRect& rect : outside)
    painter.fillRect(rect, background);
  painter.setBrush(ColorToQColor(FPageBackgroundColor));
  painter.drawRect(sheet.adjusted(0, 0, -1, -1));
  painter.setClipRect(sheet);
  PaintPage(painter, sheet);
}

// The printer's coordinates are mapped onto the sheet, with their origin at the corner
// of the printable area.
void TRodiziziPrintPreview::PaintPage(QPainter& APainter, const QRect& ASheet)
{
  TRodiziziPrinterInfo* info = FEditorPrint->PrinterInfo();
  // The sizes are divisors in the scaling below, so a printer without a valid sheet size draws no
  // page content.
  if (info->PhysicalWidth() <= 0 || info->PhysicalHeight() <= 0)
    return;
  // For a left margin of 100 on a sheet 5000 wide, shown 500 wide, the origin lies 10 pixels
  // inside the sheet.
  const int left = ASheet.left() + MulDiv(info->LeftMargin(), FPageSize.width(), info->PhysicalWidth());
  const int top = ASheet.top() + MulDiv(info->TopMargin(), FPageSize.height(), info->PhysicalHeight());
  APainter.save();
  APainter.setRenderHint(QPainter::Antialiasing);
  APainter.setRenderHint(QPainter::TextAntialiasing);
  // The window and viewport have the full sheet's size, which sets the scale, while the viewport's
  // corner is moved to the printable area. Printer coordinate 0, 0 thus lands where the printer
  // would start.
  APainter.setWindow(0, 0, info->PhysicalWidth(), info->PhysicalHeight());
  APainter.setViewport(left, top, FPageSize.width(), FPageSize.height());
  // Set after the mapping because the rectangle is in printer pixels. IntersectClip keeps the
  // sheet clip from paintEvent in force as well.
  APainter.setClipRect(QRect(0, 0, info->PrintableWidth(), info->PrintableHeight()), Qt::IntersectClip);
  FEditorPrint->PrintToCanvas(&APainter, FPageNumber);
  APainter.restore();
}
