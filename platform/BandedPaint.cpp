#include "platform/BandedPaint.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

namespace {

// Below the raster engine's threshold: the bar's edges are drawn line by line.
constexpr int BandRows = 64;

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

class TBandedPaintStyle : public QProxyStyle
{
public:
  void drawComplexControl(ComplexControl AControl, const QStyleOptionComplex* AOption, QPainter* APainter,
                          const QWidget* AWidget) const override
  {
    const QRect& rect = AOption->rect;
    if (AControl != CC_ScrollBar || !JoinsBands(*APainter, rect))
    {
      QProxyStyle::drawComplexControl(AControl, AOption, APainter, AWidget);
      return;
    }
    for (int top = rect.top(); top <= rect.bottom(); top += BandRows)
    {
      QImage band(rect.width(), qMin(BandRows, rect.bottom() + 1 - top), QImage::Format_ARGB32_Premultiplied);
      band.fill(Qt::transparent);
      QPainter painter(&band);
      TakeState(*APainter, painter);
      painter.translate(-rect.left(), -top);
      QProxyStyle::drawComplexControl(AControl, AOption, &painter, AWidget);
      painter.end();
      APainter->drawImage(QPoint(rect.left(), top), band);
    }
  }

private:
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
