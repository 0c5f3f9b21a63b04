/*
 * Loads, recolours and scales small pictures, and draws them as glyphs. A glyph can hold an
 * internal picture and a bitmap, each with its own mask colour, and drawing turns pixels of that
 * colour transparent. Setters notify through OnChange only when the value differs, Assign notifies
 * every time, and ChangeScale does not notify.
 */
#include "rodizizi/control/Rodizizi.Glyph.h"

#include "platform/Scale.h"

#include <QHash>
#include <QPainter>

QImage LoadRodiziziBitmap(const QString& AName)
{
  // Every editor takes the same few pictures: each is decoded once and then shared.
  static QHash<QString, QImage> pictures;
  auto found = pictures.constFind(AName);
  // A picture that fails to load is stored as a null image too, so it is not tried again.
  if (found == pictures.constEnd())
    // Resource names of the original platform ignore letter case; ours are upper case.
    found = pictures.insert(AName, QImage(QStringLiteral(":/rodizizi/") + AName.toUpper() + QStringLiteral(".png")));
  return *found;
}

QImage ReplacedColor(const QImage& AImage, TColor AColor, QRgb AReplacement)
{
  QImage image = AImage.convertToFormat(QImage::Format_ARGB32);
  if (AColor == clNone)
    return image;
  const QRgb color = ColorToQColor(AColor).rgb() & RGB_MASK;
  for (int y = 0; y < image.height(); ++y)
  {
    // scanLine detaches the image from shared data, so the caller's picture and the cached one
    // keep their pixels.
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] & RGB_MASK) == color)
        line[x] = AReplacement;
  }
  return image;
}

QImage ScaledWhole(const QImage& AImage, int AMultiplier, int ADivider)
{
  if (AImage.isNull())
    return AImage;
  const int width = MulDivWhole(AImage.width(), AMultiplier, ADivider);
  const int height = MulDivWhole(AImage.height(), AMultiplier, ADivider);
  if (width == AImage.width() && height == AImage.height())
    return AImage;
  // Fast transformation picks existing pixels without blending, so the mask colour stays exact and
  // can still be matched after scaling.
  return AImage.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

TRodiziziGlyph::TRodiziziGlyph(const QString& AName, TColor AMaskColor)
  : FInternalMaskColor(AName.isEmpty() ? clNone : AMaskColor)
{
  if (!AName.isEmpty())
    FInternalGlyph = LoadRodiziziBitmap(AName);
}

void TRodiziziGlyph::SetLeft(int AValue)
{
  if (FLeft == AValue)
    return;
  FLeft = AValue;
  DoChange();
}

void TRodiziziGlyph::SetMaskColor(TColor AValue)
{
  if (FMaskColor == AValue)
    return;
  FMaskColor = AValue;
  DoChange();
}

void TRodiziziGlyph::SetVisible(bool AValue)
{
  if (FVisible == AValue)
    return;
  FVisible = AValue;
  DoChange();
}

void TRodiziziGlyph::Draw(QPainter& ACanvas, int X, int Y, int ALineHeight) const
{
  const QImage& picture = Picture();
  if (picture.isNull())
    return;
  // A 16-pixel picture in a 20-pixel line moves down by 2; a line height of 0 leaves Y as given.
  if (ALineHeight != 0)
    Y += qAbs(picture.height() - ALineHeight) / 2;
  // The replacement 0 has zero alpha, which makes the masked pixels fully transparent.
  ACanvas.drawImage(X, Y, ReplacedColor(picture, FBitmap.isNull() ? FInternalMaskColor : FMaskColor, 0));
}

void TRodiziziGlyph::ChangeScale(int AMultiplier, int ADivider)
{
  FInternalGlyph = ScaledWhole(FInternalGlyph, AMultiplier, ADivider);
  FBitmap = ScaledWhole(FBitmap, AMultiplier, ADivider);
}

void TRodiziziGlyph::Assign(const TRodiziziGlyph& ASource)
{
  // The internal picture is copied only when both glyphs have one, so a glyph without one does not
  // gain it here.
  if (!ASource.FInternalGlyph.isNull() && !FInternalGlyph.isNull())
    FInternalGlyph = ASource.FInternalGlyph;
  FInternalMaskColor = ASource.FInternalMaskColor;
  FVisible = ASource.FVisible;
  FBitmap = ASource.FBitmap;
  FMaskColor = ASource.FMaskColor;
  FLeft = ASource.FLeft;
  DoChange();
}

void TRodiziziGlyph::DoChange()
{
  if (OnChange)
    OnChange(this);
}
