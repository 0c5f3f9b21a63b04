// TCustomRodizizi: what the paint pass draws over the text and beside it: the right
// margin, the edges being moved, the wheel-click scroll point, the sync-edit frames,
// the two shadows and the loading progress bar; and the order of the margins.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.Caret.MultiEdit.h"
#include "rodizizi/control/Rodizizi.Caret.h"
#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.LeftMargin.h"
#include "rodizizi/control/Rodizizi.Minimap.h"
#include "rodizizi/control/Rodizizi.RightMargin.h"
#include "rodizizi/control/Rodizizi.Ruler.h"
#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.SyncEdit.h"

#include <QPainter>
#include <cmath>

// The line stands a fixed number of character cells into the text, so it moves as the text scrolls
// sideways: at position 80, with cells of 8 pixels, a left margin of 50 and a scroll of 100, x is
// 80 * 8 + 50 - 100 = 590.
void TCustomRodizizi::PaintRightMargin(QPainter& ACanvas, const QRect& ATextRect)
{
  const int x = RightMargin()->Position() * CharWidth() + FLeftMarginWidth - FScrollHelper.HorizontalPosition;
  // QRect::right() is the last pixel column inside the rectangle, so a line exactly there is still
  // drawn. Without the left test a line scrolled out of the text would be painted over the
  // margins.
  if (x < ATextRect.left() || x > ATextRect.right())
    return;
  const int top = Ruler()->Visible() ? Ruler()->Height() : 0;
  ACanvas.fillRect(QRect(x, top, 1, viewport()->height() - top), ColorToQColor(Colors()->RightMargin()));
}

// X is a viewport pixel and is used as given, with no correction for scrolling. The canvas state
// is saved because the dotted pen would otherwise carry over to whatever is painted next.
void TCustomRodizizi::PaintMovingEdge(QPainter& ACanvas, int X, TColor AColor)
{
  ACanvas.save();
  QPen pen(ColorToQColor(AColor), 1, Qt::DotLine);
  ACanvas.setPen(pen);
  ACanvas.setBrush(Qt::NoBrush);
  ACanvas.drawLine(X, Ruler()->Visible() ? Ruler()->Height() : 0, X, viewport()->height());
  ACanvas.restore();
}

void TCustomRodizizi::PaintMouseScrollPoint(QPainter& ACanvas)
{
  const TRodiziziGlyph& glyph = *Scroll()->Indicator();
  const QPoint& point = FMouse.ScrollingPoint;
  glyph.Draw(ACanvas, point.x() - glyph.Width() / 2, point.y() - glyph.Width() / 2);
}

// A frame round the edited word and round each of its copies, in the rows their lines
// show in.
void TCustomRodizizi::PaintSyncEditBorders(QPainter& ACanvas)
{
  TRodiziziSyncEdit& syncEdit = *SyncEdit();
  // The length of the edited word serves for its copies too, so they are taken to be equally long.
  // Subtracting only Char holds as long as the word begins and ends on one line.
  const int width = syncEdit.EditEndPosition.Char - syncEdit.EditBeginPosition.Char;
  const int lineHeight = LineHeight();
  ACanvas.save();
  ACanvas.setBrush(Qt::NoBrush);
  auto frame = [&](const TRodiziziTextPosition& APosition) {
    const TRodiziziViewPosition view = TextToViewPosition(APosition);
    const int left = ViewPositionToPixels(view).x();
    const int right = ViewPositionToPixels({view.Column + width, view.Row}).x();
    // A one-pixel outline covers one pixel more than the size given to drawRect, so both sizes
    // lose one: five cells of 8 pixels give 40, a rectangle of 39 and a frame 40 wide. For an
    // empty word the width stays at 0 instead of becoming -1.
    ACanvas.drawRect(QRect(left, RowTop(view.Row), std::max(right - left, 1) - 1, lineHeight - 1));
  };
  ACanvas.setPen(ColorToQColor(Colors()->SyncEditEditBorder()));
  frame(syncEdit.EditBeginPosition);
  ACanvas.setPen(ColorToQColor(Colors()->SyncEditWordBorder()));
  // This is the row just below the VisibleCount rows, so copies on its line get their frames as
  // well.
  const int lastLine = RowToLineNumber(FLineNumbers.TopLine + FLineNumbers.VisibleCount);
  const int firstLine = RowToLineNumber(FLineNumbers.TopLine);
  for (const TRodiziziTextPosition& item : syncEdit.SyncItems)
  {
    // Item lines count from zero and RowToLineNumber from one, hence the + 1. Stopping here relies
    // on SyncItems being in line order; a visible copy listed after a lower one would get no
    // frame.
    if (item.Line + 1 > lastLine)
      break;
    if (item.Line + 1 >= firstLine)
      frame(item);
  }
  ACanvas.restore();
}

// The shadow falls from the rectangle's left edge, or from its right one.
void TCustomRodizizi::PaintShadow(QPainter& ACanvas, const QRect& ARect, TRodiziziShadowHelper& AShadow, TColor AColor,
                                  bool AAtRight)
{
  // The image is kept between paints and its height decides whether it still fits; AColor matters
  // only when it is filled anew.
  if (AShadow.Bitmap.height() != ARect.height())
    FillShadowBitmap(ARect, AShadow.Bitmap, AShadow.AlphaArray, AShadow.AlphaByteArray, AColor);
  if (!AShadow.Bitmap.isNull())
    ACanvas.drawImage(AAtRight ? ARect.right() + 1 - AShadow.Bitmap.width() : ARect.left(), ARect.top(), AShadow.Bitmap);
}

void TCustomRodizizi::PaintProgress(QPainter& ACanvas)
{
  const int height = viewport()->height();
  // At 50 percent of an 800 pixel viewport this is 400 - 8 = 392, a bar from 4 that is 388 wide.
  // At 2 percent the bar is 4 wide, and at 1 percent right is 0 and nothing is drawn.
  const int right = int(std::nearbyint(FLines->ProgressPosition() / 100.0 * viewport()->width())) - 8;
  if (right > 4)
    ACanvas.fillRect(QRect(4, height - 14, right - 4, 8), ColorToQColor(Colors()->LeftMarginLineNumbers()));
}

// The areas left of the text, the maps and the shadows, over the painted rows.
void TCustomRodizizi::PaintMargins(QPainter& ACanvas, const QRect& AClient, const TPaintRows& ARows)
{
  const int rulerHeight = Ruler()->Visible() ? Ruler()->Height() : 0;
  QRect area(AClient.left(), AClient.top() + rulerHeight, 0, AClient.height() - rulerHeight);
  // Maps aligned left push the margins to the right; the area has no width until a margin sets it.
  area.moveLeft((Minimap()->Align() == maLeft ? Minimap()->GetWidth() : 0)
                + (Search()->Map().Align() == saLeft ? Search()->Map().GetWidth() : 0));
  if (LeftMargin()->Visible())
  {
    area.setWidth(LeftMargin()->GetWidth());
    PaintLeftMargin(ACanvas, area, ARows);
  }
  if (CodeFolding()->Visible())
  {
    area = QRect(area.left() + LeftMargin()->GetWidth(), area.top(), CodeFolding()->GetWidth(), area.height());
    PaintCodeFolding(ACanvas, area, ARows);
  }
  if (Minimap()->Visible())
    PaintMinimap(ACanvas, AClient);
  TRodiziziSearchMap& map = Search()->Map();
  if (map.Visible())
    PaintSearchMap(ACanvas, map.Align() == saRight ? QRect(AClient.width() - map.GetWidth(), 0, map.GetWidth(), AClient.height())
                                                   : QRect(0, 0, map.GetWidth(), AClient.height()));
  if (Minimap()->Visible() && Minimap()->Shadow()->Visible())
  {
    // FLeftMarginWidth is where the text starts; taking off both margins gives the x where they
    // begin, so the shadow of a left minimap falls over them. It must therefore be painted after
    // them.
    const int left = FLeftMarginWidth - LeftMargin()->GetWidth() - CodeFolding()->GetWidth();
    const int right = AClient.width() - Minimap()->GetWidth() - map.GetWidth() - 2;
    PaintShadow(ACanvas, QRect(left, AClient.top(), right - left, AClient.height()), FMinimapHelper.Shadow,
                Minimap()->Shadow()->Color(), Minimap()->Align() == maRight);
  }
  // The shadow shows only while some text is scrolled out of sight to the left.
  if (Scroll()->Shadow()->Visible() && FScrollHelper.HorizontalPosition != 0)
    PaintShadow(ACanvas, QRect(FLeftMarginWidth, rulerHeight, FScrollHelper.PageWidth, AClient.height() - rulerHeight),
                FScrollHelper.Shadow, Scroll()->Shadow()->Color(), false);
}

// Over the text rows: the right margin, the guide lines, the sync-edit frames, the
// drawn carets and the edges being moved.
void TCustomRodizizi::PaintOverlays(QPainter& ACanvas, const QRect& AClient, const TPaintRows& ARows)
{
  if (RightMargin()->Visible())
  {
    const QRect text = RemoveMapsFromRect(AClient);
    PaintRightMargin(ACanvas, QRect(QPoint(FLeftMarginWidth, text.top()), text.bottomRight()));
  }
  if (CodeFolding()->Visible() && !CodeFolding()->TextFolding()->Active && CodeFolding()->GuideLines()->Visible)
    PaintGuideLines(ACanvas, {ARows.First, std::min(ARows.LastUnclamped, FLineNumbers.Count), ARows.LastUnclamped});
  if (SyncEdit()->Active() && SyncEdit()->Visible())
    PaintSyncEditBorders(ACanvas);
  if (Caret()->Visible())
  {
    PaintCarets(ACanvas);
    if (FState.Flags.Contains(sfDragging))
      DrawCaret(ACanvas, FViewPosition);
    // A row of -1 means there is no multi-edit position to show.
    if (!FCompletionProposalPopupWindow && Caret()->MultiEdit()->Active() && FMultiEdit.Position.Row != -1)
      DrawCaret(ACanvas, FMultiEdit.Position);
  }
  if (RightMargin()->Moving)
    PaintMovingEdge(ACanvas, FRightMarginMovePosition, Colors()->RightMovingEdge());
  if (Ruler()->Moving)
    PaintMovingEdge(ACanvas, FRulerMovePosition, Colors()->RulerMovingEdge());
  if (FMouse.IsScrolling)
    PaintMouseScrollPoint(ACanvas);
}
