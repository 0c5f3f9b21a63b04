// TCustomRodizizi: the overview elements of the paint pass: the ruler above the text,
// the band of visible rows over the minimap and the search map beside the text.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.Minimap.h"
#include "rodizizi/control/Rodizizi.Ruler.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/model/Rodizizi.Search.Base.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Rounded to the nearest whole number, halves to the even one.
int RoundEven(double AValue)
{
  return int(std::nearbyint(AValue));
}

using TSearchItems = QList<TRodiziziSearchItem>;

// The first result from AFrom on whose line is ALine or later. A million results do not
// fit the caches: the search starts where the results left would put the line if they
// were spread evenly, and widens from there until the answer is bracketed.
TSearchItems::const_iterator FirstFromLine(TSearchItems::const_iterator AFrom, TSearchItems::const_iterator AEnd,
                                           int ALine)
{
  const auto before = [ALine](const TRodiziziSearchItem& AItem) { return AItem.BeginTextPosition.Line < ALine; };
  if (AFrom == AEnd || !before(*AFrom))
    return AFrom;
  const qsizetype count = AEnd - AFrom;
  const qint64 lines = qint64((AEnd - 1)->BeginTextPosition.Line) - AFrom->BeginTextPosition.Line + 1;
  const qsizetype guess = qsizetype(std::clamp<qint64>(
    qint64(ALine - AFrom->BeginTextPosition.Line) * count / std::max<qint64>(lines, 1), 1, count - 1));
  auto low = AFrom + 1;
  auto high = AEnd;
  if (before(AFrom[guess]))
  {
    low = AFrom + guess + 1;
    for (qsizetype step = 1; low != AEnd; step *= 2)
    {
      high = AEnd - low > step ? low + step : AEnd;
      if (high == AEnd || !before(*high))
        break;
      low = high + 1;
    }
  }
  else
  {
    high = AFrom + guess;
    for (qsizetype step = 1; high - low > 0; step *= 2)
    {
      const auto probe = high - low > step ? high - step : low;
      if (before(*probe))
      {
        low = probe + 1;
        break;
      }
      high = probe;
    }
  }
  return std::partition_point(low, high, before);
}

}  // namespace

void TCustomRodizizi::PaintRuler(QPainter& ACanvas)
{
  const int width = viewport()->width();
  const int b = Ruler()->Height() - 1;
  const int w = std::max(CharWidth(), 1);
  const int scroll = FScrollHelper.HorizontalPosition;
  ACanvas.save();
  ACanvas.fillRect(QRect(0, 0, width, b), ColorToQColor(Colors()->RulerBackground()));
  ACanvas.fillRect(QRect(0, b, width, 1), ColorToQColor(Colors()->RulerBorder()));
  const int caretX = w * (FViewPosition.Column - 1) + FLeftMarginWidth - scroll;
  if (Ruler()->Options.Contains(roShowSelection) && SelectionAvailable())
  {
    const int selectionX = w * (SelectionBeginPosition().Char - 1) + FLeftMarginWidth - scroll;
    ACanvas.fillRect(QRect(QPoint(std::min(selectionX, caretX), 0), QPoint(std::max(selectionX, caretX) - 1, b - 1)),
                     ColorToQColor(Colors()->RulerSelection()));
    ACanvas.fillRect(QRect(selectionX, 0, 1, b), ColorToQColor(Colors()->SelectionBackground()));
  }
  const QColor lines = ColorToQColor(Colors()->RulerLines());
  ACanvas.setFont(Fonts()->Ruler()->ToQFont());
  ACanvas.setPen(ColorToQColor(Colors()->RulerNumbers()));
  int column = scroll / w;
  int x = FLeftMarginWidth - scroll % w;
  for (int i = FScrollHelper.PageWidth / w + 11; i > 0; --i, ++column, x += w)
  {
    if (column % 10 != 0)
    {
      ACanvas.fillRect(QRect(x, b - 2, 1, 2), lines);
      continue;
    }
    ACanvas.fillRect(QRect(x, b - 4, 1, 4), lines);
    const QString number = QString::number(column);
    const int textWidth = int(number.size()) * w;
    ACanvas.drawText(QRect(x - textWidth / 2, 0, textWidth, b), Qt::AlignHCenter | Qt::AlignTop, number);
  }
  ACanvas.fillRect(QRect(caretX, 0, 1, b), lines);
  ACanvas.restore();
}

// The band of the rows the text area shows: shaded, or with inverted blending the rest
// shaded and the band left clear.
void TCustomRodizizi::PaintMinimapIndicator(QPainter& ACanvas, const QRect& ARect)
{
  const int charHeight = std::max(Minimap()->CharHeight, 1);
  const int y = (FLineNumbers.TopLine - Minimap()->TopLine) * charHeight;
  const int height = FLineNumbers.VisibleCount * charHeight;
  const QColor color = ColorToQColor(Colors()->MinimapVisibleRows());
  const TRodiziziMinimapIndicatorOptions options = Minimap()->Indicator()->Options;
  ACanvas.save();
  ACanvas.setOpacity(Minimap()->Indicator()->AlphaBlending() / 255.0);
  if (options.Contains(ioInvertBlending))
  {
    if (y > 0)
      ACanvas.fillRect(QRect(ARect.left(), ARect.top(), ARect.width(), y - ARect.top()), color);
    ACanvas.fillRect(QRect(ARect.left(), y + height, ARect.width(), viewport()->height() - y - height), color);
  }
  else
    ACanvas.fillRect(QRect(ARect.left(), y, ARect.width(), height), color);
  ACanvas.setOpacity(1);
  if (options.Contains(ioShowBorder))
  {
    ACanvas.setPen(color);
    ACanvas.setBrush(Qt::NoBrush);
    ACanvas.drawRect(QRect(ARect.left(), y, ARect.width() - 1, height - 1));
  }
  ACanvas.restore();
}

void TCustomRodizizi::PaintSearchMap(QPainter& ACanvas, const QRect& ARect)
{
  if (Search()->Items().isEmpty() && !Selection()->Options().Contains(soHighlightSimilarTerms))
    return;
  const double scale = double(viewport()->height()) / std::max(1, FLines->Count());
  const TColor background =
    Colors()->SearchMapBackground() != clNone ? Colors()->SearchMapBackground() : Colors()->EditorBackground();
  ACanvas.fillRect(ARect, ColorToQColor(background));
  // The map is one of lines, the view one of rows: folds and wrapped lines tell them apart.
  const int rows = std::max(FLineNumbers.Count, 1);
  auto lineOfRow = [this, rows](int ARow) {
    return ARow < 1 ? ARow : ARow <= rows ? RowToLineNumber(ARow) : RowToLineNumber(rows) + ARow - rows;
  };
  const int top = RoundEven((lineOfRow(FLineNumbers.TopLine) - 1) * scale);
  const int bottom =
    std::max(top + 1, RoundEven(lineOfRow(FLineNumbers.TopLine + FLineNumbers.VisibleCount - 1) * scale));
  ACanvas.fillRect(QRect(ARect.left(), top, ARect.width(), bottom - top), ColorToQColor(Colors()->EditorBackground()));
  const QColor mark = Colors()->SearchMapForeground() != clNone ? ColorToQColor(Colors()->SearchMapForeground())
                                                                 : palette().color(QPalette::Highlight);
  // Results come in text order: of the many that share a pixel row one mark is enough,
  // and the search jumps to the first result of the first line that lands lower.
  const TSearchItems& items = Search()->Items();
  for (auto item = items.begin(); item != items.end();)
  {
    const int y = RoundEven(item->BeginTextPosition.Line * scale);
    ACanvas.fillRect(QRect(ARect.left(), y, ARect.width(), 2), mark);
    int line = std::max(item->BeginTextPosition.Line + 1, int((y + 0.5) / scale) - 1);
    while (RoundEven(line * scale) <= y)
      ++line;
    item = FirstFromLine(item + 1, items.end(), line);
  }
  if (Search()->Map().Options().Contains(moShowActiveLine))
  {
    const TColor active =
      Colors()->SearchMapActiveLine() != clNone ? Colors()->SearchMapActiveLine() : Colors()->ActiveLineBackground();
    ACanvas.fillRect(QRect(ARect.left(), RoundEven((lineOfRow(FViewPosition.Row) - 1) * scale), ARect.width(), 2),
                     ColorToQColor(active));
  }
}
