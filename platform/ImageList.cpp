/*
 * Makes icons that are drawn by a function instead of loaded from a picture, and keeps a list of
 * icons by index. PaintedIcon wraps the painter in an icon engine; each request for a pixmap or a
 * paint ends in scaledPixmap, which fits the size, looks in the engine's store and calls the
 * painter only for a new size or mode.
 */
#include "platform/ImageList.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <cmath>

namespace {

class TPaintedIconEngine : public QIconEngine
{
public:
  TPaintedIconEngine(const QSize& ASize, TIconPainter APaint, bool AOwnModes)
    : FSize(ASize), FPaint(std::move(APaint)), FOwnModes(AOwnModes)
  {
  }

  // Never larger than the icon was made: a view asking for more gets it unstretched, as
  // it would from a picture.
  QSize actualSize(const QSize& ASize, QIcon::Mode, QIcon::State) override
  {
    // An icon made as 16x16 gives 8x8 for a request of 8x12, and stays 16x16 for 32x32.
    if (FSize.width() > ASize.width() || FSize.height() > ASize.height())
      return FSize.scaled(ASize, Qt::KeepAspectRatio);
    return FSize;
  }

  QPixmap pixmap(const QSize& ASize, QIcon::Mode AMode, QIcon::State AState) override
  {
    return scaledPixmap(ASize, AMode, AState, 1.0);
  }

  // ASize counts the screen's pixels.
  QPixmap scaledPixmap(const QSize& ASize, QIcon::Mode AMode, QIcon::State AState, qreal AScale) override
  {
    // The limit applies to logical pixels, so the request is divided by the scale first. At scale
    // 1.5, 48 screen pixels are 32 logical ones; a 16 pixel icon stays at 16 and is painted with
    // 24 screen pixels.
    const QSize logical = actualSize((QSizeF(ASize) / AScale).toSize(), AMode, AState);
    const QSize device(int(std::lround(logical.width() * AScale)), int(std::lround(logical.height() * AScale)));
    // The state is not part of the key, because the painter is never told it.
    const QString key = QStringLiteral("%1,%2,%3").arg(device.width()).arg(device.height()).arg(int(AMode));
    auto found = FPixmaps.constFind(key);
    if (found == FPixmaps.constEnd())
      found = FPixmaps.insert(key, Painted(device, AMode));
    QPixmap result = *found;
    // Set on the copy, so the stored pixmap stays free of any one scale.
    result.setDevicePixelRatio(AScale);
    return result;
  }

  void paint(QPainter* APainter, const QRect& ARect, QIcon::Mode AMode, QIcon::State AState) override
  {
    const qreal scale = APainter->device()->devicePixelRatioF();
    APainter->drawPixmap(ARect, scaledPixmap(ARect.size() * scale, AMode, AState, scale));
  }

  QIconEngine* clone() const override { return new TPaintedIconEngine(*this); }

private:
  QPixmap Painted(const QSize& ADevice, QIcon::Mode AMode) const
  {
    // Unless the painter draws its own modes, disabled and selected icons are painted as normal
    // ones and then altered by the application's style.
    const bool derived = !FOwnModes && (AMode == QIcon::Disabled || AMode == QIcon::Selected);
    QPixmap pixmap(ADevice);
    pixmap.fill(Qt::transparent);
    {
      // The block ends the painter before the pixmap is returned or handed to the style.
      QPainter painter(&pixmap);
      // The painter function works in the coordinates of FSize, whatever the real pixel count.
      painter.scale(qreal(ADevice.width()) / FSize.width(), qreal(ADevice.height()) / FSize.height());
      FPaint(painter, derived ? QIcon::Normal : AMode);
    }
    if (!derived)
      return pixmap;
    QStyleOption option;
    option.palette = QApplication::palette();
    return QApplication::style()->generatedIconPixmap(AMode, pixmap, &option);
  }

  QSize FSize;
  TIconPainter FPaint;
  bool FOwnModes;
  // By size in the screen's pixels and mode: a view paints its icons on every repaint.
  QHash<QString, QPixmap> FPixmaps;
};

} // namespace

QIcon PaintedIcon(const QSize& ASize, TIconPainter APaint, bool AOwnModes)
{
  // The QIcon takes ownership of the engine.
  return QIcon(new TPaintedIconEngine(ASize, std::move(APaint), AOwnModes));
}

TCustomImageList::TCustomImageList(QObject* AOwner, const QSize& ASize) : QObject(AOwner), FSize(ASize)
{
}

int TCustomImageList::Add(const QIcon& AImage)
{
  FImages.append(AImage);
  return Count() - 1;
}

QIcon TCustomImageList::Icon(int AIndex) const
{
  // An index out of range, such as -1 for no image, gives a null icon.
  return AIndex >= 0 && AIndex < Count() ? FImages.at(AIndex) : QIcon();
}
