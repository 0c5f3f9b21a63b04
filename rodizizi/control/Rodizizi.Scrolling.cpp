// TCustomRodizizi: the horizontal position, the scroll bars, minimap click scrolling,
// wheel-click and drag auto-scrolling, the scroll and minimap shadows and bitmaps, the
// shared scroll hint, the left margin's autosizing and the reactions to the scroll,
// minimap and word-wrap options.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.Glyph.h"
#include "rodizizi/control/Rodizizi.LeftMargin.LineNumbers.h"
#include "rodizizi/control/Rodizizi.LeftMargin.h"
#include "rodizizi/control/Rodizizi.Minimap.Indicator.h"
#include "rodizizi/control/Rodizizi.Minimap.Shadow.h"
#include "rodizizi/control/Rodizizi.Minimap.h"
#include "rodizizi/control/Rodizizi.PaintHelper.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.RightMargin.h"
#include "rodizizi/control/Rodizizi.Scroll.Shadow.h"
#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Search.h"

#include "platform/Scale.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {

// The range a 16-bit scroll bar of the original platform could hold; larger ranges are
// scaled into it, so that positions map the same way on every platform.
constexpr qint64 ScrollRangeLimit = 32767;
constexpr int ScrollHintMaximumWidth = 200;

// Maps 0..AMax onto 0..32767. Half the divider is added first, so the division rounds to nearest:
// 50000 of 100000 gives (50000 * 32767 + 50000) / 100000 = 16384. A maximum below 1 counts as 1,
// which keeps the division defined.
int ScaledTo(qint64 AValue, qint64 AMax)
{
  const qint64 divider = std::max<qint64>(AMax, 1);
  return int(std::clamp<qint64>((AValue * ScrollRangeLimit + divider / 2) / divider, 0, ScrollRangeLimit));
}

// Setting a policy lays the bars out and repaints them even when it stays the same.
void SetScrollBarPolicy(QAbstractScrollArea& AArea, Qt::Orientation AOrientation, Qt::ScrollBarPolicy APolicy)
{
  if (AOrientation == Qt::Horizontal && AArea.horizontalScrollBarPolicy() != APolicy)
    AArea.setHorizontalScrollBarPolicy(APolicy);
  else if (AOrientation == Qt::Vertical && AArea.verticalScrollBarPolicy() != APolicy)
    AArea.setVerticalScrollBarPolicy(APolicy);
}

}  // namespace

// Positions

void TCustomRodizizi::SetHorizontalScrollPosition(int AValue)
{
  // With a parent but no horizontal bar the position cannot be changed here; without a parent the
  // value is taken whatever the bars are.
  if (parentWidget() && (Scroll()->Bars() == ssNone || Scroll()->Bars() == ssVertical))
    return;
  // Wrapped text has no horizontal position, so word wrap forces 0, as a negative value does.
  const int value = WordWrap()->Active() || AValue < 0 ? 0 : AValue;
  if (value == FScrollHelper.HorizontalPosition)
    return;
  // Stored before the bars are updated, because UpdateScrollBars reads it and puts it back to 0
  // when the text fits the page.
  FScrollHelper.HorizontalPosition = value;
  UpdateScrollBars();
  Invalidate();
}

// Takes the widest of the current position, the longest line and the page, in 64 bits so that
// length times character width cannot overflow an int. With 200 characters of 8 pixels and a page
// of 600 the result is 1600, or 2200 when soPastEndOfLine adds a page.
int TCustomRodizizi::GetHorizontalScrollMax()
{
  qint64 result = std::max<qint64>(FScrollHelper.HorizontalPosition, qint64(FLines->GetLengthOfLongestLine()) * CharWidth());
  result = std::max<qint64>(result, FScrollHelper.PageWidth);
  if (Scroll()->Options().Contains(soPastEndOfLine))
    result += FScrollHelper.PageWidth;
  return int(std::min<qint64>(result, std::numeric_limits<int>::max()));
}

TCustomRodizizi::TRodiziziScrollBarRange TCustomRodizizi::ScaledScrollRange(qint64 AMax, qint64 APage,
                                                                             qint64 APosition)
{
  // All three values shrink by the same factor, which keeps the thumb in proportion: a maximum of
  // 65534, page 40 and position 1000 become 32767, 20 and 500. Up to the limit they pass through
  // unscaled.
  if (AMax > ScrollRangeLimit)
    return {int(ScrollRangeLimit), ScaledTo(APage, AMax), ScaledTo(APosition, AMax)};
  return {int(std::max<qint64>(AMax, 0)), int(APage), int(APosition)};
}

// A bar shows while it is needed; while the minimap is dragged it stays as it is and
// is only disabled when not needed.
void TCustomRodizizi::ShowScrollBar(Qt::Orientation AOrientation, bool ANeeded, bool AKeepShown)
{
  QScrollBar* bar = AOrientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
  bar->setEnabled(ANeeded);
  if (AKeepShown)
    return;
  SetScrollBarPolicy(*this, AOrientation, ANeeded ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

// Derives both bars from the position, page size and row count, and corrects the positions too: an
// axis whose content fits goes back to its start. It returns early without a parent, under a paint
// lock, or while lines stream or the highlighter loads.
void TCustomRodizizi::UpdateScrollBars()
{
  if (!parentWidget() || FPaintLock > 0 || FLines->Streaming() || FHighlighter->Loading())
    return;
  const TScrollStyle bars = Scroll()->Bars();
  QScrollBar* horizontal = horizontalScrollBar();
  QScrollBar* vertical = verticalScrollBar();
  const bool dragging = Minimap()->Dragging;
  // Setting a range or value makes the scroll area call scrollContentsBy, which would move the
  // view again from half-updated bars; the flag makes it return at once. The guard restores the
  // former value on every return path, so a nested call leaves the flag set for the outer one.
  const bool settingBars = std::exchange(FScrollHelper.SettingBars, true);
  struct TDone
  {
    bool& Flag;
    bool Value;
    ~TDone() { Flag = Value; }
  } done{FScrollHelper.SettingBars, settingBars};

  if (bars == ssNone || FLines->Count() == 0)
  {
    SetScrollBarPolicy(*this, Qt::Horizontal, Qt::ScrollBarAlwaysOff);
    SetScrollBarPolicy(*this, Qt::Vertical, Qt::ScrollBarAlwaysOff);
    return;
  }
  if ((bars == ssHorizontal || bars == ssBoth) && !WordWrap()->Active())
  {
    const qint64 max = std::max(GetHorizontalScrollMax() - 1, 0);
    // Before the page has a width nothing is known to be wider than it.
    FScrollHelper.HorizontalVisible = FScrollHelper.PageWidth > 0 && FScrollHelper.PageWidth < max;
    if (!FScrollHelper.HorizontalVisible)
      FScrollHelper.HorizontalPosition = 0;
    const TRodiziziScrollBarRange range = ScaledScrollRange(max, FScrollHelper.PageWidth, FScrollHelper.HorizontalPosition);
    ShowScrollBar(Qt::Horizontal, FScrollHelper.HorizontalVisible, dragging);
    // The bar's maximum is the last position at which a whole page still fits: text 1600 wide
    // gives a max of 1599, and with a page of 600 the bar runs from 0 to 999.
    horizontal->setRange(0, FScrollHelper.HorizontalVisible ? std::max(range.Max - range.Page, 0) : 0);
    horizontal->setPageStep(std::max(range.Page, 1));
    horizontal->setValue(range.Position);
  }
  else
  {
    // With wrapping on or no horizontal bar there is no way to scroll back, so the position must
    // not stay behind.
    FScrollHelper.HorizontalPosition = 0;
    SetScrollBarPolicy(*this, Qt::Horizontal, Qt::ScrollBarAlwaysOff);
  }

  if (bars == ssVertical || bars == ssBoth)
  {
    // The extra rows let the last line reach the top of the view. For 100 rows with 30 visible the
    // bar runs from 0 to 70, so the last top line is 71; with soPastEndOfFileMarker max is 129,
    // the bar runs to 99 and the last top line is 100.
    qint64 max = FLineNumbers.Count;
    if (Scroll()->Options().Contains(soPastEndOfFileMarker))
      max += FLineNumbers.VisibleCount - 1;
    // An unscaled bar counts from 0 while TopLine counts from 1, hence the subtraction; the scaled
    // range takes TopLine itself.
    const TRodiziziScrollBarRange range =
      max > ScrollRangeLimit ? ScaledScrollRange(max, FLineNumbers.VisibleCount, FLineNumbers.TopLine)
                             : ScaledScrollRange(max, FLineNumbers.VisibleCount, FLineNumbers.TopLine - 1);
    FScrollHelper.VerticalVisible = FLineNumbers.VisibleCount < range.Max;
    if (!FScrollHelper.VerticalVisible)
      FLineNumbers.TopLine = 1;
    ShowScrollBar(Qt::Vertical, FScrollHelper.VerticalVisible, dragging);
    vertical->setRange(0, FScrollHelper.VerticalVisible ? std::max(range.Max - range.Page, 0) : 0);
    vertical->setPageStep(std::max(range.Page, 1));
    vertical->setValue(FScrollHelper.VerticalVisible ? range.Position : 0);
  }
  else
    SetScrollBarPolicy(*this, Qt::Vertical, Qt::ScrollBarAlwaysOff);
}

// A moved scroll bar moves the view; the scaled vertical range maps back proportionally.
void TCustomRodizizi::scrollContentsBy(int, int)
{
  if (FScrollHelper.SettingBars)
    return;
  // A bar that is not needed is disabled with its range set to 0..0, so its value says nothing
  // about the view and is not read.
  if (verticalScrollBar()->isEnabled())
  {
    SetTopLine(ThumbToTopLine(verticalScrollBar()->value()));
  }
  if (horizontalScrollBar()->isEnabled())
  {
    // The same maximum as in UpdateScrollBars, so that the scaling can be reversed: with 65534,
    // thumb value 500 gives 500 * 65534 / 32767 = 1000. The product is taken in 64 bits because it
    // can exceed an int.
    const qint64 max = std::max(GetHorizontalScrollMax() - 1, 0);
    const int value = horizontalScrollBar()->value();
    SetHorizontalScrollPosition(max > ScrollRangeLimit ? int(qint64(value) * max / ScrollRangeLimit) : value);
  }
  Invalidate();
}

void TCustomRodizizi::SetTopLineFromMinimap(int Y)
{
  const int height = std::max(Minimap()->CharHeight, 1);
  const int offset = std::max(Y / height - FMinimapHelper.ClickOffsetY, 0);
  const int minimapRows = Minimap()->VisibleLineCount;
  const int visible = FLineNumbers.VisibleCount;
  const int count = FLineNumbers.Count;
  int top = std::max(int(double(count - minimapRows) / std::max(minimapRows - visible, 1) * offset), 1);
  // Keeps the minimap from starting beyond its last full page. When the whole text fits in the
  // minimap the difference is zero or negative, the formula above yields 1, and no cap applies.
  if (count - minimapRows > 0 && count - minimapRows < top)
    top = count - minimapRows;
  Minimap()->TopLine = top;
  const int topLine = std::max(top + offset, 1);
  if (topLine == FLineNumbers.TopLine)
    return;
  SetTopLine(topLine);
  UpdateMinimapTopLine();
  // Paints at once instead of waiting for the event loop, so the view keeps up with the mouse.
  viewport()->repaint();
}

// Wheel-click and drag scrolling

// 0 up, then clockwise to 7 up-left; -1 in the neutral zone around the anchor, where
// nothing moves.
int TCustomRodizizi::GetMouseScrollCursorIndex() const
{
  return ScrollCursorIndexAt(viewport()->mapFromGlobal(QCursor::pos()));
}

// The neutral zone is lopsided: it reaches the indicator's width to the left and its height above
// the anchor, but only 4 pixels to the right and below. With the anchor at (100, 100) and a 16 by
// 16 indicator it spans 84 to 104 both ways, so (110, 80) gives 1, up-right.
int TCustomRodizizi::ScrollCursorIndexAt(const QPoint& APoint) const
{
  const QPoint& point = APoint;
  const QPoint anchor = FMouse.ScrollingPoint;
  const int left = anchor.x() - Scroll()->Indicator()->Width();
  const int right = anchor.x() + 4;
  const int top = anchor.y() - Scroll()->Indicator()->Height();
  const int bottom = anchor.y() + 4;
  const int x = point.x();
  const int y = point.y();
  if (y < top)
    return x < left ? 7 : x > right ? 1 : 0;
  if (y > bottom)
    return x < left ? 5 : x > right ? 3 : 4;
  return x < left ? 6 : x > right ? 2 : -1;
}

// Measures the step for the next timer tick and starts or stops the timer that goes with the mode.
// Wheel-click scrolling measures from the anchor and uses FMouse.ScrollTimer; drag scrolling
// measures how far the mouse is outside the text area and uses FScrollHelper.Timer. Both handlers
// call this again after each move, so the speed follows the mouse.
void TCustomRodizizi::ComputeScrollDeltas(const QPoint& APoint)
{
  // Both are divisors below, so they are at least 1.
  const int charWidth = std::max(CharWidth(), 1);
  const int lineHeight = std::max(LineHeight(), 1);
  QPoint& delta = FScrollHelper.Delta;
  if (FMouse.IsScrolling)
  {
    if (!viewport()->rect().contains(APoint))
    {
      FMouse.ScrollTimer->stop();
      return;
    }
    const int index = ScrollCursorIndexAt(APoint);
    const QPoint distance = APoint - FMouse.ScrollingPoint;
    // The division truncates, so without the extra 1 a mouse just outside the neutral zone would
    // not scroll at all: with 8-pixel characters a distance of 6 gives 0 + 1 = 1, and 40 gives 5 +
    // 1 = 6. To the left, -20 gives -2 - 1 = -3.
    delta.setX(index >= 1 && index <= 3   ? distance.x() / charWidth + 1
               : index >= 5 && index <= 7 ? distance.x() / charWidth - 1
                                          : 0);
    delta.setY(index == 0 || index == 1 || index == 7 ? distance.y() / lineHeight - 1
               : index >= 3 && index <= 5            ? distance.y() / lineHeight + 1
                                                     : 0);
    // An active timer is left running: starting it again would restart its interval, and steady
    // mouse movement could hold back the next tick.
    if (delta.isNull())
      FMouse.ScrollTimer->stop();
    else if (!FMouse.ScrollTimer->isActive())
      FMouse.ScrollTimer->start();
    return;
  }
  // Drag scrolling lasts only while a mouse button is down or sfDragging is set; otherwise the
  // timer stops here.
  const bool capture = QGuiApplication::mouseButtons() != Qt::NoButton || FState.Flags.Contains(sfDragging);
  if (!capture)
  {
    FScrollHelper.Timer->stop();
    return;
  }
  QRect rect(FLeftMarginWidth, 0, FLeftMarginWidth + FScrollHelper.PageWidth + 4,
             lineHeight * FLineNumbers.VisibleCount);
  rect = RemoveMapsFromRect(rect);
  if (FBorderStyle == bsNone)
    rect.adjust(2, 2, -2, -2);
  const int x = APoint.x();
  const int y = APoint.y();
  // Zero inside the area, then one step at once and another for each full character or line beyond
  // the edge: 20 pixels above the top with 16-pixel lines gives -1 - 1 = -2.
  delta.setX(x < rect.left() ? (x - rect.left()) / charWidth - 1
             : x > rect.right() ? (x - rect.right()) / charWidth + 1
                                : 0);
  delta.setY(y < rect.top() ? (y - rect.top()) / lineHeight - 1
             : y > rect.bottom() ? (y - rect.bottom()) / lineHeight + 1
                                 : 0);
  if (delta.isNull())
    FScrollHelper.Timer->stop();
  else if (!FScrollHelper.Timer->isActive())
    FScrollHelper.Timer->start();
}

// The horizontal delta counts characters, as it was measured.
void TCustomRodizizi::ScrollByDeltas()
{
  const QPoint delta = FScrollHelper.Delta;
  if (delta.x() != 0)
    SetHorizontalScrollPosition(FScrollHelper.HorizontalPosition + delta.x() * CharWidth());
  if (delta.y() != 0)
  {
    // Shift turns each row of the delta into a page: a delta of 2 with 30 visible rows moves 60
    // rows.
    const bool shift = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    SetTopLine(FLineNumbers.TopLine + delta.y() * (shift ? FLineNumbers.VisibleCount : 1));
  }
}

// Applies the deltas measured last, with both axes moved under one paint lock, then measures again
// from the current mouse position. That second step also stops the timer once the mouse is back in
// the neutral zone.
void TCustomRodizizi::MouseScrollTimerHandler()
{
  IncPaintLock();
  ScrollByDeltas();
  DecPaintLock();
  ComputeScrollDeltas(viewport()->mapFromGlobal(QCursor::pos()));
}

// One tick of drag scrolling: the view moves first, then the caret follows the mouse, and the
// selection follows the caret while a button is held. The position is computed after the move,
// since the same pixel then lies over another row.
void TCustomRodizizi::AutoScrollTimerHandler()
{
  IncPaintLock();
  {
    // Ends with the inner block, so the lock is released before the deltas are measured again,
    // even if something in the block throws.
    struct TUnlock
    {
      TCustomRodizizi* Editor;
      ~TUnlock() { Editor->DecPaintLock(); }
    } unlock{this};
    ScrollByDeltas();
    const QPoint point = viewport()->mapFromGlobal(QCursor::pos());
    TRodiziziViewPosition position = PixelsToViewPosition(point.x(), point.y());
    // The mouse may be above the first row or below the last; an empty text still gives row 1.
    position.Row = std::clamp(position.Row, 1, std::max(FLineNumbers.Count, 1));
    // Below the viewport the caret goes behind the end of its line, one column past the expanded
    // length, whatever the mouse's x is. The line index counts from 0, hence the - 1.
    if (point.y() > viewport()->height())
      position.Column = FLines->ExpandedStringLengths(RowToLineNumber(position.Row) - 1) + 1;
    if (FScrollHelper.Delta.y() < 0)
      position.Row = FLineNumbers.TopLine;
    else if (FScrollHelper.Delta.y() > 0)
      position.Row = std::min(FLineNumbers.TopLine + FLineNumbers.VisibleCount - 1, std::max(FLineNumbers.Count, 1));
    // An unchanged position is left alone, and wheel-click scrolling moves the view without the
    // caret.
    if (!FMouse.IsScrolling && !(position == FViewPosition))
    {
      SetViewPosition(position);
      if (QGuiApplication::mouseButtons() != Qt::NoButton)
        SetSelectionEndPosition(TextPosition());
    }
  }
  ComputeScrollDeltas(viewport()->mapFromGlobal(QCursor::pos()));
}

// Shadows

// Alpha i of a strip W wide: (W - i) / W falling, i / W rising; its byte takes the
// fourth power, so that the shadow fades fast.
void TCustomRodizizi::FillShadowAlphas(TRodiziziShadowHelper& AShadow, int AWidth, bool ARising)
{
  AShadow.AlphaArray.resize(std::size_t(AWidth));
  if (AWidth != AShadow.AlphaByteArrayLength)
  {
    AShadow.AlphaByteArrayLength = AWidth;
    AShadow.AlphaByteArray.resize(std::size_t(AWidth));
  }
  // A falling strip of width 4 has the alphas 1, 0.75, 0.5 and 0.25 with the bytes 255, 81, 16 and
  // 1; the rising one starts at 0 and ends at 0.75.
  for (int x = 0; x < AWidth; ++x)
  {
    const float alpha = ARising ? float(x) / float(AWidth) : float(AWidth - x) / float(AWidth);
    AShadow.AlphaArray[std::size_t(x)] = alpha;
    AShadow.AlphaByteArray[std::size_t(x)] = quint8(std::min(std::lround(std::pow(alpha, 4.0f) * 255.0f), 255L));
  }
}

// The image is replaced only when its width changes, but the alphas are filled on each call. A
// width of at least 1 is needed because a QImage without width is null, which here means that no
// bitmap exists.
void TCustomRodizizi::CreateScrollShadow()
{
  TRodiziziShadowHelper& shadow = FScrollHelper.Shadow;
  shadow.BlendFunction.SourceConstantAlpha = Scroll()->Shadow()->AlphaBlending();
  const int width = std::max(Scroll()->Shadow()->Width(), 1);
  if (shadow.Bitmap.isNull() || shadow.Bitmap.width() != width)
    shadow.Bitmap = QImage(width, 1, QImage::Format_ARGB32_Premultiplied);
  FillShadowAlphas(shadow, width, false);
}

void TCustomRodizizi::FreeScrollShadowBitmap()
{
  FScrollHelper.Shadow.Bitmap = QImage();
}

// Only the height of ARect counts; the width is that of the shorter array, so neither is read past
// its end. An empty array or a height of zero or less leaves a null image.
void TCustomRodizizi::FillShadowBitmap(const QRect& ARect, QImage& ABitmap, const TRodiziziArrayOfSingle& AAlphaArray,
                                       const std::vector<quint8>& AAlphaByteArray, TColor AColor)
{
  const int width = int(std::min(AAlphaArray.size(), AAlphaByteArray.size()));
  const int height = std::max(ARect.height(), 0);
  if (width == 0 || height == 0)
  {
    ABitmap = QImage();
    return;
  }
  ABitmap = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
  const QColor color = ColorToQColor(AColor);
  for (int y = 0; y < height; ++y)
  {
    auto* line = reinterpret_cast<QRgb*>(ABitmap.scanLine(y));
    for (int x = 0; x < width; ++x)
    {
      const float alpha = AAlphaArray[std::size_t(x)];
      line[x] = qRgba(int(std::lround(color.red() * alpha)), int(std::lround(color.green() * alpha)),
                      int(std::lround(color.blue() * alpha)), AAlphaByteArray[std::size_t(x)]);
    }
  }
}

QLabel* TCustomRodizizi::GetScrollHintWindow()
{
  static QPointer<QLabel> hint;
  if (!hint)
  {
    hint = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    hint->setMaximumWidth(ScrollHintMaximumWidth);
    hint->setWordWrap(true);
    // Keeps the keyboard focus in the editor when the hint appears.
    hint->setAttribute(Qt::WA_ShowWithoutActivating);
    // A static pointer would leave the widget alive after the application object, which Qt does
    // not allow, so it is deleted during the application's shutdown. QPointer turns null when the
    // label is destroyed, so the delete is harmless if that has already happened.
    qAddPostRoutine([] { delete hint.data(); });
  }
  return hint;
}

// Minimap bitmaps

void TCustomRodizizi::GetMinimapLeftRight(int& ALeft, int& ARight) const
{
  const int width = Minimap()->GetWidth();
  if (Minimap()->Align() == maRight)
  {
    ALeft = viewport()->width() - width;
    ARight = viewport()->width();
  }
  else
  {
    ALeft = 0;
    ARight = width;
  }
  // The search map lies outside the minimap on its side of the view: with both at the right, a
  // viewport of 800, a minimap of 100 and a map of 10, the result is 690 to 790.
  const int shift = Search()->Map().Align() == saRight ? -Search()->Map().GetWidth() : Search()->Map().GetWidth();
  ALeft += shift;
  ARight += shift;
}

bool TCustomRodizizi::MinimapBitmapsExist() const
{
  return FMinimapHelper.BufferCreated || !FMinimapHelper.Indicator.Bitmap.isNull()
         || !FMinimapHelper.Shadow.Bitmap.isNull();
}

bool TCustomRodizizi::FreeMinimapBitmaps()
{
  // Asked before the images are dropped, since afterwards the answer would be false.
  // MinimapChanged uses it to skip the new layout when a hidden minimap had nothing to free.
  const bool existed = MinimapBitmapsExist();
  FMinimapHelper.BufferCreated = false;
  FMinimapHelper.BufferBitmap = QImage();
  FMinimapHelper.UnshadedBand = QImage();
  FMinimapHelper.Indicator.Bitmap = QImage();
  FMinimapHelper.Shadow.Bitmap = QImage();
  return existed;
}

// Prepares the bitmaps of a visible minimap or frees those of a hidden one, then lays the editor
// out again. A minimap that was hidden and stays hidden returns early and costs no layout.
void TCustomRodizizi::MinimapChanged()
{
  if (Minimap()->Visible())
  {
    // Also makes MinimapBitmapsExist true, so that hiding the minimap later is noticed even if it
    // has neither indicator nor shadow bitmap.
    FMinimapHelper.BufferCreated = true;
    ClearMinimapBuffer();
    if (Minimap()->Indicator()->Options.Contains(ioUseBlending) && FMinimapHelper.Indicator.Bitmap.isNull())
      FMinimapHelper.Indicator.Bitmap = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    const TRodiziziMinimapShadow* shadowOptions = Minimap()->Shadow();
    if (shadowOptions->Visible())
    {
      TRodiziziShadowHelper& shadow = FMinimapHelper.Shadow;
      shadow.BlendFunction.SourceConstantAlpha = shadowOptions->AlphaBlending();
      const int width = std::max(shadowOptions->Width(), 1);
      if (shadow.Bitmap.isNull() || shadow.Bitmap.width() != width)
        shadow.Bitmap = QImage(width, 1, QImage::Format_ARGB32_Premultiplied);
      FillShadowAlphas(shadow, width, Minimap()->Align() == maRight);
    }
  }
  else if (!FreeMinimapBitmaps())
    return;
  FLeftMarginWidth = CalculateLeftMarginWidth();
  SizeOrFontChanged(true);
  Invalidate();
}

// Option reactions

void TCustomRodizizi::ScrollChanged()
{
  // The bitmap exists only while the shadow is shown; hiding it gives the memory back.
  if (Scroll()->Shadow()->Visible())
    CreateScrollShadow();
  else
    FreeScrollShadowBitmap();
  UpdateScrollBars();
  Invalidate();
}

void TCustomRodizizi::SearchChanged(TRodiziziSearchChanges AEvent)
{
  switch (AEvent)
  {
    case scEngineUpdate:
      UpdateSearchEngine(Search()->Engine());
      if (OnSearchEngineChanged)
        OnSearchEngineChanged(this);
      break;
    case scInSelectionActive:
      // The range searched in takes the selected words whole; the selection gives way.
      if (TRodiziziSearchInSelection& inSelection = Search()->InSelection(); inSelection.Active())
      {
        // Both ends are taken before the selection collapses to the caret, as they are computed
        // from it.
        inSelection.SelectionBeginPosition = GetPreviousBreakPosition(SelectionBeginPosition());
        inSelection.SelectionEndPosition = GetNextBreakPosition(SelectionEndPosition());
        FPosition.SelectionBegin = TextPosition();
        FPosition.SelectionEnd = FPosition.SelectionBegin;
      }
      break;
    case scVisible:
      SizeOrFontChanged(false);
      break;
    case scRefresh:
    case scSearch:
      break;
  }
  FLeftMarginWidth = CalculateLeftMarginWidth();
  ClearMinimapBuffer();
  Invalidate();
}

void TCustomRodizizi::UpdateLeftMarginWidth()
{
  if (!parentWidget() || !LeftMargin()->Autosize())
    return;
  if (LeftMargin()->LineNumbers()->Visible())
    LeftMargin()->AutosizeDigitCount(FLines->Count());
  // The line numbers may use another font, so it is set just to measure their character width; the
  // text font goes back right after, as the helper is shared.
  FPaintHelper->SetBaseFont(Fonts()->LineNumbers());
  FLeftMarginCharWidth = FPaintHelper->CharWidth();
  const int width = LeftMargin()->RealLeftMarginWidth(FLeftMarginCharWidth);
  FPaintHelper->SetBaseFont(Fonts()->Text());
  if (width != LeftMargin()->Width())
  {
    // The handler is copied and detached while the width is set, so that the margin does not
    // report a change that is being handled here, and is put back afterwards.
    const auto handler = LeftMargin()->OnChange();
    LeftMargin()->SetOnChange(nullptr);
    LeftMargin()->SetWidth(width);
    LeftMargin()->SetOnChange(handler);
    // A different margin leaves a different page width. Wrapped rows depend on that width, so only
    // with word wrap must the row cache be rebuilt.
    FScrollHelper.PageWidth = CalculatePageWidth();
    if (WordWrap()->Active())
    {
      FLineNumbers.ResetCache = true;
      UpdateScrollBars();
    }
  }
  FLeftMarginWidth = CalculateLeftMarginWidth();
}

void TCustomRodizizi::WordWrapStateChanged(bool ANewState)
{
  if (ANewState == WordWrap()->Active())
    return;
  // Caret visibility and top line are noted before anything moves. The caret is brought into view
  // at the end only if it was visible at the start, so a view scrolled away from it stays there.
  const bool caretInView = CaretInView();
  const int topLine = FLineNumbers.TopLine;
  if (ANewState)
  {
    FScrollHelper.HorizontalPosition = 0;
    if (WordWrap()->Width() == wwwRightMargin)
      RightMargin()->SetVisible(true);
  }
  // Lines count from 1, so 0 makes the stored value differ from the one SetTopLine is about to
  // receive, even though the line is the same.
  FLineNumbers.TopLine = 0;
  SetTopLine(topLine);
  if (Scroll()->Options().Contains(soPastEndOfLine))
  {
    // The end is saved first so that setting the beginning cannot lose it.
    const TRodiziziTextPosition end = FPosition.SelectionEnd;
    SetSelectionBeginPosition(FPosition.SelectionBegin);
    SetSelectionEndPosition(end);
  }
  if (caretInView)
    EnsureCursorPositionVisible();
}
