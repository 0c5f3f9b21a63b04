#include "platform/BandedPaint.h"

#include <QApplication>
#include <QDataStream>
#include <QIODevice>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QRegion>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <list>
#include <vector>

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

// Has ADraw paint ARect band by band, each band into an image of its own, and within a
// band square by square: each square is drawn under a clip, which leaves the lines whole
// (a line cut at the image's edge may lose its corner pixel).
template <typename TDraw>
std::vector<QImage> DrawBands(const QPainter& AFrom, const QRect& ARect, const TDraw& ADraw)
{
  std::vector<QImage> bands;
  for (int top = ARect.top(); top <= ARect.bottom(); top += BandRows)
  {
    QImage& band =
      bands.emplace_back(ARect.width(), qMin(BandRows, ARect.bottom() + 1 - top), QImage::Format_ARGB32_Premultiplied);
    band.fill(Qt::transparent);
    QPainter painter(&band);
    TakeState(AFrom, painter);
    painter.translate(-ARect.left(), -top);
    for (int left = ARect.left(); left <= ARect.right(); left += BandRows)
    {
      painter.setClipRect(QRect(left, top, BandRows, BandRows) & ARect);
      ADraw(painter);
    }
  }
  return bands;
}

// Lays the bands of ARect down square by square: a line is laid down pixel by pixel, so a
// long one across goes to the thread pool, and over a painter clipped to a ring (a window's
// children cut out of it) a wide band's rows would each go in two pieces. Squares the
// painter would not change are left out.
void LayBands(QPainter& APainter, const QRect& ARect, const std::vector<QImage>& ABands)
{
  const QRegion paintable = PaintableRegion(APainter, ARect);
  for (int top = ARect.top(); top <= ARect.bottom(); top += BandRows)
    for (int left = ARect.left(); left <= ARect.right(); left += BandRows)
      if (const QRect square = QRect(left, top, BandRows, BandRows) & ARect; paintable.intersects(square))
        APainter.drawImage(square.topLeft(), ABands[size_t((top - ARect.top()) / BandRows)],
                           square.translated(-ARect.left(), -top));
}

// What a drawing depends on besides the style: the option's fields and the painter's state
// the style may read. Two drawings of the same key give the same pixels.
QByteArray PictureKey(int AKind, const QStyleOption& AOption, const QPainter& APainter)
{
  QByteArray key;
  QDataStream out(&key, QIODevice::WriteOnly);
  out << AKind << AOption.type << AOption.version << AOption.rect << quint32(AOption.state) << int(AOption.direction)
      << AOption.palette.cacheKey() << int(AOption.palette.currentColorGroup()) << APainter.pen() << APainter.brush()
      << APainter.brushOrigin() << APainter.font().key() << APainter.background() << int(APainter.backgroundMode())
      << int(APainter.layoutDirection()) << int(APainter.renderHints());
  if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(&AOption))
    out << quint32(slider->subControls) << quint32(slider->activeSubControls) << int(slider->orientation)
        << slider->minimum << slider->maximum << slider->sliderPosition << slider->sliderValue << slider->singleStep
        << slider->pageStep << slider->upsideDown << int(slider->tickPosition) << slider->tickInterval
        << slider->notchTarget << slider->dialWrapping << quint32(slider->keyboardModifiers);
  else if (const auto* frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(&AOption))
    out << frame->lineWidth << frame->midLineWidth << int(frame->shape) << frame->tabBarSize
        << frame->rightCornerWidgetSize << frame->leftCornerWidgetSize << frame->tabBarRect << frame->selectedTabRect;
  else
    return {};
  return key;
}

class TBandedPaintStyle : public QProxyStyle
{
public:
  void drawComplexControl(ComplexControl AControl, const QStyleOptionComplex* AOption, QPainter* APainter,
                          const QWidget* AWidget) const override
  {
    Draw(AControl == CC_ScrollBar, AControl, *AOption, *APainter,
         [&](QPainter& ATo) { QProxyStyle::drawComplexControl(AControl, AOption, &ATo, AWidget); });
  }

  void drawPrimitive(PrimitiveElement AElement, const QStyleOption* AOption, QPainter* APainter,
                     const QWidget* AWidget) const override
  {
    Draw(AElement == PE_FrameTabWidget, -1 - int(AElement), *AOption, *APainter,
         [&](QPainter& ATo) { QProxyStyle::drawPrimitive(AElement, AOption, &ATo, AWidget); });
  }

private:
  struct TPicture
  {
    QByteArray Key;
    std::vector<QImage> Bands;
  };

  // ADraw paints on APainter, in bands where AInBands asks for them and they join. The
  // pictures last drawn so are kept: a window paints its bars and frame again as they were,
  // and opens again as it was.
  template <typename TDraw>
  void Draw(bool AInBands, int AKind, const QStyleOption& AOption, QPainter& APainter, const TDraw& ADraw) const
  {
    const QByteArray key =
      AInBands && JoinsBands(APainter, AOption.rect) ? PictureKey(AKind, AOption, APainter) : QByteArray();
    if (key.isEmpty())
      return ADraw(APainter);
    auto found = std::find_if(FPictures.begin(), FPictures.end(), [&](const TPicture& APicture) { return APicture.Key == key; });
    if (found == FPictures.end())
    {
      if (FPictures.size() == KeptPictures)
        FPictures.pop_back();
      FPictures.push_front({key, DrawBands(APainter, AOption.rect, ADraw)});
    }
    else if (found != FPictures.begin())
      FPictures.splice(FPictures.begin(), FPictures, found);
    LayBands(APainter, AOption.rect, FPictures.front().Bands);
  }

  // Bands pay only where ARect is tall, and join into the pixels drawn in one piece only
  // under Fusion and where the painter lays an image down pixel for pixel.
  bool JoinsBands(const QPainter& APainter, const QRect& ARect) const
  {
    return ARect.height() > BandRows && baseStyle()->name() == QLatin1String("fusion") &&
           APainter.device()->devicePixelRatio() == 1 && WholePixelShift(APainter.deviceTransform()) &&
           APainter.opacity() == 1 && APainter.compositionMode() == QPainter::CompositionMode_SourceOver;
  }

  // A window's two bars and frame, as a few windows show them.
  static constexpr size_t KeptPictures = 8;
  mutable std::list<TPicture> FPictures;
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
