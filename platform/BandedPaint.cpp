#include "platform/BandedPaint.h"

#include <QApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QRegion>
#include <QStyleOption>
#include <QWidget>

namespace {

// The most rows below the raster engine's threshold of 96 spans: the bar's edges are drawn
// line by line, a span a row. Each band draws the whole control again under its clip, so
// the fewer bands the better.
constexpr int BandRows = 95;

bool WholePixelShift(const QTransform& ATransform)
{
  return ATransform.type() <= QTransform::TxTranslate && ATransform.dx() == qRound(ATransform.dx()) &&
         ATransform.dy() == qRound(ATransform.dy());
}

// What the style may find set on the painter it is given.
void TakeState(const QPainter& AFrom, QPainter& ATo)
{
  ATo.setPen(AFrom.pen());
  ATo.setBrush(AFrom.brush());
  ATo.setBrushOrigin(AFrom.brushOrigin());
  ATo.setFont(AFrom.font());
  ATo.setBackground(AFrom.background());
  ATo.setBackgroundMode(AFrom.backgroundMode());
  ATo.setLayoutDirection(AFrom.layoutDirection());
  ATo.setRenderHints(AFrom.renderHints());
}

// What APainter may still change, in its own coordinates.
QRegion PaintableRegion(const QPainter& APainter, const QRect& ARect)
{
  QRegion region(ARect);
  if (const QRegion system = APainter.paintEngine()->systemClip(); !system.isEmpty())
    region &= APainter.deviceTransform().inverted().map(system);
  if (APainter.hasClipping())
    region &= APainter.clipRegion();
  return region;
}

// Has ADraw paint ARect band by band, each band into an image laid down in place, and
// square by square: a line is laid down pixel by pixel, so a long one across goes to the
// thread pool, and over a painter clipped to a ring (a window's children cut out of it) a
// wide band's rows would each go in two pieces. Each square is drawn under a clip, which
// leaves the lines whole: a line cut at the image's edge may lose its corner pixel. Squares
// the painter would not change are left out.
template <typename TDraw>
void DrawInBands(QPainter& APainter, const QRect& ARect, const TDraw& ADraw)
{
  const QRegion paintable = PaintableRegion(APainter, ARect);
  for (int top = ARect.top(); top <= ARect.bottom(); top += BandRows)
  {
    const int rows = qMin(BandRows, ARect.bottom() + 1 - top);
    QList<QRect> squares;
    for (int left = ARect.left(); left <= ARect.right(); left += BandRows)
      if (const QRect square(left, top, qMin(BandRows, ARect.right() + 1 - left), rows); paintable.intersects(square))
        squares << square;
    if (squares.isEmpty())
      continue;
    QImage band(ARect.width(), rows, QImage::Format_ARGB32_Premultiplied);
    band.fill(Qt::transparent);
    QPainter painter(&band);
    TakeState(APainter, painter);
    painter.translate(-ARect.left(), -top);
    for (const QRect& square : squares)
    {
      painter.setClipRect(square);
      ADraw(painter);
    }
    painter.end();
    for (const QRect& square : squares)
      APainter.drawImage(square.topLeft(), band, square.translated(-ARect.left(), -top));
  }
}

class TBandedPaintStyle : public QProxyStyle
{
public:
  void drawComplexControl(ComplexControl AControl, const QStyleOptionComplex* AOption, QPainter* APainter,
                          const QWidget* AWidget) const override
  {
    Draw(AControl == CC_ScrollBar, *APainter, AOption->rect,
         [&](QPainter& ATo) { QProxyStyle::drawComplexControl(AControl, AOption, &ATo, AWidget); });
  }

  void drawPrimitive(PrimitiveElement AElement, const QStyleOption* AOption, QPainter* APainter,
                     const QWidget* AWidget) const override
  {
    Draw(AElement == PE_FrameTabWidget, *APainter, AOption->rect,
         [&](QPainter& ATo) { QProxyStyle::drawPrimitive(AElement, AOption, &ATo, AWidget); });
  }

private:
  // ADraw paints on APainter, in bands where AInBands asks for them and they join.
  template <typename TDraw>
  void Draw(bool AInBands, QPainter& APainter, const QRect& ARect, const TDraw& ADraw) const
  {
    if (AInBands && JoinsBands(APainter, ARect))
      DrawInBands(APainter, ARect, ADraw);
    else
      ADraw(APainter);
  }

  // Bands pay only where ARect is tall, and join into the pixels drawn in one piece only
  // under Fusion and where the painter lays an image down pixel for pixel.
  bool JoinsBands(const QPainter& APainter, const QRect& ARect) const
  {
    return ARect.height() > BandRows && baseStyle()->name() == QLatin1String("fusion") &&
           APainter.device()->devicePixelRatio() == 1 && WholePixelShift(APainter.deviceTransform()) &&
           APainter.opacity() == 1 && APainter.compositionMode() == QPainter::CompositionMode_SourceOver;
  }
};

TBandedPaintStyle& BandedPaintStyle()
{
  static QPointer<TBandedPaintStyle> style;
  if (!style)
  {
    style = new TBandedPaintStyle;
    style->setParent(QCoreApplication::instance());
  }
  return *style;
}

} // namespace

void PaintInBands(QWidget& AWidget)
{
  AWidget.setStyle(&BandedPaintStyle());
}
