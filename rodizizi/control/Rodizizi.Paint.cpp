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
#include "rodizizi/control/Rodizizi.PaintLines.h"
#include "rodizizi/control/Rodizizi.Ruler.h"
#include "rodizizi/model/Rodizizi.Lines.h"

#include <QList>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <cstdlib>
#include <cstring>

void TCustomRodizizi::paintEvent(QPaintEvent* AEvent)
{
  if (FPaintLock > 0 || FHighlighter->Loading())
    return;
  // A search that failed or was cut short (a regular expression at its limits) is not run
  // again at every keystroke; finding runs it.
  if (SearchStatus().isEmpty())
    RefreshSearchResults();
  QPainter canvas(viewport());
  canvas.setClipRect(AEvent->rect());
  Paint(canvas);
}

void TCustomRodizizi::Paint(QPainter& ACanvas)
{
  if (FLines->ShowProgress())
  {
    // The viewport paints opaquely: a pixel left unpainted would show whatever its
    // buffer held before, such as the text of an earlier load.
    ACanvas.fillRect(viewport()->rect(), ColorToQColor(Colors()->EditorBackground()));
    if (OnLoadingProgress)
      OnLoadingProgress(this);
    else if (parentWidget())
      PaintProgress(ACanvas);
    return;
  }
  if (Caret()->NonBlinking()->Active())
    HideCaret();
  FollowScrolledCaret();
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
// rows is painted again into it, and not even that while nothing the band shows changed
// (BandState); the rows below keep their picture. A scroll that
// changed nothing else (no text, no selection, no caret move, no bookmarks or results
// shown in the minimap) moves the rows it keeps and paints those that came in and the
// band it shows; the band it left gets back the rows it covered, kept from the scroll
// before, or is painted again where there is no such copy.
void TCustomRodizizi::PaintMinimap(QPainter& ACanvas, const QRect& AClient)
{
  const QRect rect(FMinimapHelper.Left, AClient.top(), FMinimapHelper.Right - FMinimapHelper.Left, AClient.height());
  if (rect.width() <= 0 || rect.height() <= 0)
    return;
  FPaintHelper->SetBaseFont(Fonts()->Minimap());
  const int charHeight = std::max(Minimap()->CharHeight, 1);
  const int topLine = FLineNumbers.TopLine;
  const int count = FLineNumbers.Count;
  const int minimapTop = Minimap()->TopLine;
  TRodiziziMinimapHelper& helper = FMinimapHelper;
  QImage& buffer = helper.BufferBitmap;
  const bool selection = SelectionAvailable();
  const bool selectionInView = !selection
                               || (SelectionBeginPosition().Line + 1 >= topLine
                                   && SelectionEndPosition().Line + 1 <= topLine + FLineNumbers.VisibleCount);
  const bool kept = !Minimap()->Dragging && buffer.size() == rect.size() && FLast.LineNumberCount == count;
  const bool cached = kept && FLast.TopLine == topLine && selectionInView;
  const int shift = (minimapTop - helper.PaintedTopLine) * charHeight;
  const bool scrolled = kept && !cached && !helper.ChangedSincePainted && !selection && !helper.PaintedWithSelection
                        && !FMultiEdit.Carets && FPosition.Text == helper.PaintedCaret
                        && !Minimap()->Options.Contains(moShowBookmarks)
                        && !Minimap()->Options.Contains(moShowSearchResults) && std::abs(shift) < rect.height();
  // Blending lays the band over rows painted as all others; without it the band's rows
  // are painted in its colour, and a scroll keeps a copy of what they cover.
  const bool blending = Minimap()->Indicator()->Options.Contains(ioUseBlending);
  // Pixel rows of the picture to paint again; each part paints the rows that meet it.
  QList<QRect> parts;
  const auto bandAt = [&](int ATopLine) {
    return QRect(rect.left(), rect.top() + (ATopLine - minimapTop) * charHeight, rect.width(),
                 (FLineNumbers.VisibleCount + 1) * charHeight)
           & rect;
  };
  const TRodiziziMinimapHelper::TBandState band = MinimapBandState();
  // Rows the application paints or colours itself may change with anything.
  const bool bandCurrent = helper.BandCurrent && band == helper.PaintedBand && !FMultiEdit.Carets
                           && !Minimap()->Options.Contains(moShowSearchResults) && !OnAfterLinePaint
                           && !OnCustomLineColors && !OnCustomTokenAttribute;
  QRect shownBand;
  bool keepUnshadedBand = false;
  if (cached)
  {
    if (!bandCurrent)
    {
      shownBand = bandAt(topLine);
      // Rows the application paints are kept outside the band as well; anything else
      // that changed what the band shows may have changed what it covers.
      if (!helper.BandCurrent || band != helper.PaintedBand)
        helper.UnshadedBand = QImage();
    }
  }
  else if (scrolled)
  {
    const qsizetype lineBytes = buffer.bytesPerLine();
    uchar* bits = buffer.bits();
    const int keptRows = rect.height() - std::abs(shift);
    if (shift > 0)
    {
      std::memmove(bits, bits + shift * lineBytes, std::size_t(keptRows * lineBytes));
      parts.append(QRect(rect.left(), rect.top() + keptRows, rect.width(), shift));
    }
    else if (shift < 0)
    {
      std::memmove(bits - shift * lineBytes, bits, std::size_t(keptRows * lineBytes));
      parts.append(QRect(rect.left(), rect.top(), rect.width(), -shift));
    }
    const QImage& copy = helper.UnshadedBand;
    if (!blending && !copy.isNull())
    {
      // Where the copy's rows left the picture, rows came in and are painted.
      const int y = helper.UnshadedBandY - minimapTop * charHeight;
      for (int row = std::max(y, 0); row < std::min(y + copy.height(), rect.height()); ++row)
        std::memcpy(buffer.scanLine(row), copy.constScanLine(row - y), std::size_t(lineBytes));
    }
    else
      parts.append(bandAt(FLast.TopLine));
    shownBand = bandAt(topLine);
    keepUnshadedBand = !blending && !shownBand.isEmpty();
    helper.UnshadedBand = QImage();
    helper.UnshadedBandY = shownBand.top() - rect.top() + minimapTop * charHeight;
  }
  else
  {
    buffer = QImage(rect.size(), QImage::Format_RGB32);
    parts.append(rect);
    helper.ChangedSincePainted = false;
    helper.UnshadedBand = QImage();
  }
  if (!parts.isEmpty() || !shownBand.isEmpty())
  {
    QPainter painter(&buffer);
    painter.translate(-rect.left(), -rect.top());
    QRegion painted;
    const auto paint = [&](const QRect& APart, bool AShadeBand) {
      if (APart.isEmpty())
        return;
      // Rows start at whole multiples of the row height from the top.
      const int firstRow = std::max(1, minimapTop + (APart.top() - rect.top()) / charHeight);
      const int lastRow = std::min(count, minimapTop + (APart.bottom() - rect.top()) / charHeight);
      painter.setClipRect(APart);
      TLinePainter(*this, painter, true, AShadeBand).PaintRows(APart, firstRow, lastRow);
      painted += APart;
    };
    for (const QRect& part : parts)
      paint(part, !keepUnshadedBand);
    if (keepUnshadedBand)
      helper.UnshadedBand = buffer.copy(shownBand.translated(-rect.left(), -rect.top()));
    paint(shownBand, true);
    if (blending)
    {
      painter.setClipRegion(painted);
      PaintMinimapIndicator(painter, rect);
    }
  }
  helper.PaintedTopLine = minimapTop;
  helper.PaintedCaret = FPosition.Text;
  helper.PaintedWithSelection = selection;
  helper.BandCurrent = true;
  helper.PaintedBand = band;
  ACanvas.drawImage(rect.topLeft(), buffer);
  FPaintHelper->SetBaseFont(Fonts()->Text());
}

// What the band's rows show besides their text and the options whose changes repaint
// the control: the caret's row, the selection, the matching pair, the focus colours and
// the options set on the minimap directly.
TCustomRodizizi::TRodiziziMinimapHelper::TBandState TCustomRodizizi::MinimapBandState() const
{
  const TRodiziziMinimapOptions& options = Minimap()->Options;
  const TRodiziziMinimapIndicatorOptions& indicator = Minimap()->Indicator()->Options;
  int bits = 0;
  for (const TRodiziziMinimapOption option : {moShowBookmarks, moShowSearchResults, moShowSelection, moShowSpecialChars})
    bits = bits * 2 + (options.Contains(option) ? 1 : 0);
  for (const TRodiziziMinimapIndicatorOption option : {ioInvertBlending, ioShowBorder, ioUseBlending})
    bits = bits * 2 + (indicator.Contains(option) ? 1 : 0);
  return {FPosition.Text,
          FPosition.SelectionBegin,
          FPosition.SelectionEnd,
          FMatchingPair.CurrentMatch.OpenTokenPos,
          FMatchingPair.CurrentMatch.CloseTokenPos,
          int(FMatchingPair.Current),
          bits,
          hasFocus()};
}
