/*
 * Cuts single cells out of picture strips and paints them. A pool keyed by upper-case resource
 * name holds each strip with a usage count: the constructor takes a share, the destructor gives it
 * back, and the last one removes the strip. Drawing works on a copy of the cell, whereas scaling
 * replaces the pooled strip for everyone who shares it.
 */
#include "rodizizi/control/Rodizizi.InternalImage.h"

#include "platform/Scale.h"
#include "rodizizi/control/Rodizizi.Glyph.h"

#include <QPainter>

#include <memory>
#include <vector>

namespace {

struct TInternalResource
{
  int UsageCount = 0;
  QString Name;
  // Held by pointer so that the picture keeps its address when the vector grows or erases an
  // entry; every image stores that address.
  std::unique_ptr<QImage> Bitmap;
};

std::vector<TInternalResource>& InternalResources()
{
  static std::vector<TInternalResource> resources;
  return resources;
}

QImage* TakeStrip(const QString& AName)
{
  const QString name = AName.toUpper();
  for (TInternalResource& resource : InternalResources())
    if (resource.Name == name)
    {
      ++resource.UsageCount;
      return resource.Bitmap.get();
    }
  InternalResources().push_back({1, name, std::make_unique<QImage>(LoadRodiziziBitmap(AName))});
  return InternalResources().back().Bitmap.get();
}

void ReleaseStrip(const QImage* AStrip)
{
  auto& resources = InternalResources();
  for (auto it = resources.begin(); it != resources.end(); ++it)
    if (it->Bitmap.get() == AStrip)
    {
      // Erasing invalidates the iterator, so the loop has to end here.
      if (--it->UsageCount == 0)
        resources.erase(it);
      return;
    }
}

} // namespace

TRodiziziInternalImage::TRodiziziInternalImage(const QString& AName, int ACount)
  : FCount(ACount), FImages(TakeStrip(AName))
{
  // Rounds to the nearest width: a strip of 153 pixels with 14 cells gives (153 + 7) / 14 = 11,
  // not 10. A count of 0 leaves Width at 0 and avoids the division.
  if (ACount > 0)
    Width = (FImages->width() + ACount / 2) / ACount;
  Height = FImages->height();
}

TRodiziziInternalImage::~TRodiziziInternalImage()
{
  ReleaseStrip(FImages);
}

void TRodiziziInternalImage::Draw(QPainter& ACanvas, int ANumber, int X, int Y, int ALineHeight,
                                  TColor ATransparentColor) const
{
  if (ANumber < 0 || ANumber >= FCount)
    return;
  QRect source(ANumber * Width, 0, Width, Height);
  QPoint target(X, Y);
  // A cell 16 high on a line of 10 is read from its row 3 on; on a line of 20 it moves down 2
  // pixels.
  if (ALineHeight < Height)
    source = QRect(ANumber * Width, (Height - ALineHeight) / 2, Width, ALineHeight);
  else
    target.ry() += (ALineHeight - Height) / 2;
  const QImage cell = ReplacedColor(FImages->copy(source), ATransparentColor, ACanvas.brush().color().rgba());
  ACanvas.drawImage(target, cell);
}

QImage TRodiziziInternalImage::GetBitmap(int AImageIndex, TColor ABackgroundColor) const
{
  QImage bitmap(Width, Height, QImage::Format_RGB32);
  bitmap.fill(ColorToQColor(ABackgroundColor));
  QPainter painter(&bitmap);
  // Draw puts the brush colour in place of fuchsia, so those pixels merge with the background.
  painter.setBrush(ColorToQColor(ABackgroundColor));
  Draw(painter, AImageIndex, 0, 0, Height, clFuchsia);
  return bitmap;
}

void TRodiziziInternalImage::ChangeScale(int AMultiplier, int ADivider)
{
  if (ADivider == 0)
    return;
  Width = MulDivWhole(Width, AMultiplier, ADivider);
  const int height = MulDivWhole(FImages->height(), AMultiplier, ADivider);
  if (!FImages->isNull() && (Width * FCount != FImages->width() || height != FImages->height()))
    *FImages = FImages->scaled(Width * FCount, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  Height = FImages->height();
}

int TRodiziziInternalImage::UsageCount(const QString& AName)
{
  const QString name = AName.toUpper();
  for (const TInternalResource& resource : InternalResources())
    if (resource.Name == name)
      return resource.UsageCount;
  return 0;
}
