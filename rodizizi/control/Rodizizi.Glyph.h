#pragma once

#include "platform/Color.h"
#include "platform/Persistent.h"

#include <QImage>
#include <memory>
#include <QString>

class QPainter;

// The picture of a built-in bitmap resource by name (letter case ignored); a null
// image when there is none.
QImage LoadRodiziziBitmap(const QString& AName);

// One transparent picture: the user's Bitmap when set, else the built-in picture of a
// bitmap resource.
class TRodiziziGlyph : public TPersistent
{
public:
  // Without a resource name there is no built-in picture.
  explicit TRodiziziGlyph(const QString& AName = QString(), TColor AMaskColor = clNone);

  int Left() const noexcept { return FLeft; }
  void SetLeft(int AValue);
  // The transparent colour of Bitmap.
  TColor MaskColor() const noexcept { return FMaskColor; }
  void SetMaskColor(TColor AValue);
  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool AValue);
  const QImage& Bitmap() const noexcept { return FBitmap; }
  // Copies the picture; notifies nobody.
  void SetBitmap(const QImage& AValue) { FBitmap = AValue; }
  // The size of the picture Draw uses, 0 without one.
  int Width() const noexcept { return Picture().width(); }
  int Height() const noexcept { return Picture().height(); }

  // Draws the picture at (X, Y), centred on a line of ALineHeight pixels unless that is
  // 0. Visible and Left are the caller's business.
  void Draw(QPainter& ACanvas, int X, int Y, int ALineHeight = 0) const;
  // Resizes both pictures by the whole part of the factor only.
  void ChangeScale(int AMultiplier, int ADivider);
  void Assign(const TRodiziziGlyph& ASource);

  TNotifyEvent OnChange;

private:
  void DoChange();
  const QImage& Picture() const noexcept { return FBitmap.isNull() ? FInternalGlyph : FBitmap; }

  QImage FBitmap;
  QImage FInternalGlyph;
  TColor FInternalMaskColor;
  int FLeft = 2;
  TColor FMaskColor = clNone;
  bool FVisible = true;
};

// The picture with every pixel of the colour replaced, 0 making it transparent;
// unchanged for clNone.
QImage ReplacedColor(const QImage& AImage, TColor AColor, QRgb AReplacement);
// The picture resized to the whole part of the factor, each pixel repeated: blending
// would make the pixels of the transparent colour at its edges opaque.
QImage ScaledWhole(const QImage& AImage, int AMultiplier, int ADivider);
