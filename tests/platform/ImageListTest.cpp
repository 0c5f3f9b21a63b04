#include "platform/ImageList.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

// The left half of a 16 × 16 icon in black, the right half empty.
QIcon HalfIcon()
{
  return PaintedIcon(QSize(16, 16), [](QPainter& APainter, QIcon::Mode) { APainter.fillRect(QRect(0, 0, 8, 16), Qt::black); });
}

// The alpha of each pixel of the picture's middle row.
std::vector<int> MiddleRow(const QPixmap& APixmap)
{
  const QImage image = APixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  std::vector<int> alpha;
  for (int x = 0; x < image.width(); ++x)
    alpha.push_back(qAlpha(image.pixel(x, image.height() / 2)));
  return alpha;
}

// At each screen scale the icon has as many pixels as the screen gives it and its edge
// falls between two of them: drawn once at 16 pixels and stretched, it would be smeared
// over a grey column at 150 % and have 16 pixels at 200 %.
TEST(PaintedIconTest, DrawnAtTheScreensPixels)
{
  const QIcon icon = HalfIcon();
  for (const qreal scale : {1.0, 1.25, 1.5, 2.0, 3.0})
  {
    SCOPED_TRACE(scale);
    const QPixmap pixmap = icon.pixmap(QSize(16, 16), scale);
    const int side = int(16 * scale);
    ASSERT_EQ(pixmap.size(), QSize(side, side));
    EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(16, 16));
    std::vector<int> expected(side, 0);
    std::fill(expected.begin(), expected.begin() + side / 2, 255);
    EXPECT_EQ(MiddleRow(pixmap), expected);
  }
}

// A painter on a picture of the screen's scale, as a view paints its items.
TEST(PaintedIconTest, PaintsSharpOntoAScaledDevice)
{
  QPixmap target(QSize(24, 24));
  target.setDevicePixelRatio(1.5);
  target.fill(Qt::transparent);
  {
    QPainter painter(&target);
    HalfIcon().paint(&painter, QRect(0, 0, 16, 16));
  }
  std::vector<int> expected(24, 0);
  std::fill(expected.begin(), expected.begin() + 12, 255);
  EXPECT_EQ(MiddleRow(target), expected);
}

// Asked for more room than it was made for, it keeps its size, as a picture would.
TEST(PaintedIconTest, KeepsItsSizeInALargerPlace)
{
  const QIcon icon = HalfIcon();
  EXPECT_EQ(icon.actualSize(QSize(32, 32)), QSize(16, 16));
  EXPECT_EQ(icon.pixmap(QSize(32, 32), 1.0).size(), QSize(16, 16));
  EXPECT_EQ(icon.actualSize(QSize(8, 8)), QSize(8, 8));
}

// The disabled look: the style's, made from the normal picture, unless the icon draws
// its own.
TEST(PaintedIconTest, DisabledLookFromTheStyleOrItsOwn)
{
  std::vector<QIcon::Mode> asked;
  const auto paint = [&asked](QPainter& APainter, QIcon::Mode AMode) {
    asked.push_back(AMode);
    APainter.fillRect(QRect(0, 0, 16, 16), AMode == QIcon::Disabled ? Qt::red : Qt::black);
  };
  const QIcon derived = PaintedIcon(QSize(16, 16), paint);
  const QImage greyed = derived.pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage();
  EXPECT_EQ(asked, std::vector<QIcon::Mode>{QIcon::Normal});
  EXPECT_NE(greyed.pixelColor(4, 4), QColor(Qt::black)) << "the style greys it";
  EXPECT_NE(greyed.pixelColor(4, 4), QColor(Qt::red));

  asked.clear();
  const QIcon own = PaintedIcon(QSize(16, 16), paint, true);
  EXPECT_EQ(own.pixmap(QSize(16, 16), 2.0, QIcon::Disabled).toImage().pixelColor(4, 4), QColor(Qt::red));
  EXPECT_EQ(asked, std::vector<QIcon::Mode>{QIcon::Disabled});
}

}
