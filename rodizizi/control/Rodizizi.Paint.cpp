// TCustomRodizizi: the paint pass. The viewport is painted in one pass in a fixed
// order: the ruler, the text rows, what lies over them (right margin, guide lines,
// sync-edit frames, carets), then the margins left of the text, so that they cover text
// scrolled to the left, the maps and the shadows, then the user's own painting. Only the
// rows inside the damaged rectangle are tokenized and drawn.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.Caret.NonBlinking.h"
#include "rodizizi/control/Rodizizi.Caret.h"
#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.Minimap.h"
#include "rodizizi/control/Rodizizi.PaintHelper.h"
#include "rodizizi/control/Rodizizi.Ruler.h"
#include "rodizizi/model/Rodizizi.Lines.h"

#include <QPaintEvent>
#include <QPainter>

void TCustomRodizizi::paintEvent(QPaintEvent* AEvent)
{
  if (FPaintLock > 0 || FHighlighter->Loading())
    return;
  QPainter canvas(viewport());
  canvas.setClipRect(AEvent->rect());
  Paint(canvas);
}

void TCustomRodizizi::Paint(QPainter& ACanvas)
{
  if (FLines->ShowProgress())
  {
    if (OnLoadingProgress)
      OnLoadingProgress(this);
    else if (parentWidget())
      PaintProgress(ACanvas);
    return;
  }
  if (Caret()->NonBlinking()->Active())
    HideCaret();
  FPaintHelper->BeginDrawing(&ACanvas);
  struct TEnd
  {
    TCustomRodizizi* Editor;
    ~TEnd()
    {
      Editor->FLast.TopLine = Editor->FLineNumbers.TopLine;
      Editor->FLast.LineNumberCount = Editor->FLineNumbers.Count;
      Editor->FPaintHelper->EndDrawing();
    }
  } end{this};

  if (FLineNumbers.ResetCache)
    CreateLineNumbersCache();
  const QRect client = viewport()->rect();
  const QRect dirty = ACanvas.hasClipping() ? ACanvas.clipBoundingRect().toAlignedRect() & client : client;
  const int rulerHeight = Ruler()->Visible() ? Ruler()->Height() : 0;
  const int lineHeight = std::max(LineHeight(), 1);
  ACanvas.setBackground(ColorToQColor(Colors()->EditorBackground()));
  if (Ruler()->Visible() && dirty.top() < rulerHeight)
    PaintRuler(ACanvas);
  FPaintHelper->SetBaseFont(Fonts()->Text());

  const int topLine = FLineNumbers.TopLine;
  const TPaintRows rows{topLine, std::clamp(topLine + FLineNumbers.VisibleCount, 1, std::max(1, FLineNumbers.Count)),
                        topLine + FLineNumbers.VisibleCount};
  const int firstDirty = topLine + std::max(dirty.top() - rulerHeight, 0) / lineHeight;
  const int lastDirty = topLine + std::max(dirty.bottom() - rulerHeight, 0) / lineHeight;
  const QRect textRect(FLeftMarginWidth - FScrollHelper.HorizontalPosition, rulerHeight,
                       client.width() - FLeftMarginWidth + FScrollHelper.HorizontalPosition,
                       dirty.bottom() + 1 - rulerHeight);
  PaintLines(ACanvas, textRect, std::max(firstDirty, topLine), std::min(lastDirty, rows.Last));
  const TPaintRows dirtyRows{std::max(firstDirty, topLine), std::min(lastDirty, rows.Last),
                             std::min(lastDirty, rows.LastUnclamped)};
  PaintOverlays(ACanvas, client, dirtyRows);
  PaintMargins(ACanvas, client, dirtyRows);
  if (OnPaint)
  {
    ACanvas.setFont(Fonts()->Text()->ToQFont());
    ACanvas.setBackground(ColorToQColor(Colors()->EditorBackground()));
    OnPaint(this, &ACanvas);
  }
}

// The minimap is kept in a picture of its own. While nothing scrolled, the row count
// stayed and the selection lies within the visible rows, only the band of the visible
// rows is painted again into it; the rows below keep their picture.
void TCustomRodizizi::PaintMinimap(QPainter& ACanvas, const QRect& AClient)
{
  const QRect rect(FMinimapHelper.Left, AClient.top(), FMinimapHelper.Right - FMinimapHelper.Left, AClient.height());
  if (rect.width() <= 0 || rect.height() <= 0)
    return;
  FPaintHelper->SetBaseFont(Fonts()->Minimap());
  const int charHeight = std::max(Minimap()->CharHeight, 1);
  const int topLine = FLineNumbers.TopLine;
  const int count = FLineNumbers.Count;
  QImage& buffer = FMinimapHelper.BufferBitmap;
  const bool selectionInView = !SelectionAvailable()
                               || (SelectionBeginPosition().Line + 1 >= topLine
                                   && SelectionEndPosition().Line + 1 <= topLine + FLineNumbers.VisibleCount);
  const bool cached = !Minimap()->Dragging && buffer.size() == rect.size() && FLast.TopLine == topLine
                      && FLast.LineNumberCount == count && selectionInView;
  int firstRow = std::max(1, Minimap()->TopLine);
  int lastRow = std::min(count, firstRow + AClient.height() / std::max(1, charHeight - 1));
  QRect band = rect;
  if (cached)
  {
    firstRow = topLine;
    lastRow = std::min(count, topLine + FLineNumbers.VisibleCount);
    band.setTop((topLine - Minimap()->TopLine) * charHeight);
    band.setBottom(std::min(band.bottom(), (lastRow - Minimap()->TopLine + 1) * charHeight - 1));
  }
  else
    buffer = QImage(rect.size(), QImage::Format_RGB32);
  {
    QPainter painter(&buffer);
    painter.translate(-rect.left(), -rect.top());
    painter.setClipRect(band);
    PaintLines(painter, band, firstRow, lastRow, true);
    if (Minimap()->Indicator()->Options.Contains(ioUseBlending))
      PaintMinimapIndicator(painter, rect);
  }
  ACanvas.drawImage(rect.topLeft(), buffer);
  FPaintHelper->SetBaseFont(Fonts()->Text());
}
