#pragma once

#include "platform/Color.h"

#include <QImage>
#include <QString>

class QPainter;

// A bitmap resource cut into a row of equal cells. The strip of a resource name is
// loaded once and shared by every image of that name, whatever its letter case.
class TRodiziziInternalImage
{
public:
  TRodiziziInternalImage(const QString& AName, int ACount);
  TRodiziziInternalImage(const TRodiziziInternalImage&) = delete;
  TRodiziziInternalImage& operator=(const TRodiziziInternalImage&) = delete;
  virtual ~TRodiziziInternalImage();

  // Draws cell ANumber at (X, Y), cut to its middle band on a lower line and centred
  // on a taller one; ATransparentColor becomes the painter's brush unless it is clNone.
  // A cell number out of range draws nothing.
  void Draw(QPainter& ACanvas, int ANumber, int X, int Y, int ALineHeight, TColor ATransparentColor) const;
  // One cell on ABackgroundColor, a new picture of the caller's.
  QImage GetBitmap(int AImageIndex, TColor ABackgroundColor) const;
  // Cells and strip by the whole part of the factor only; the shared strip is resized
  // in place, so images made later read it at that size.
  virtual void ChangeScale(int AMultiplier, int ADivider);

  // How many images share the strip of the name; 0 when it is not loaded.
  static int UsageCount(const QString& AName);

  int Width = 0;
  int Height = 0;

private:
  int FCount;
  QImage* FImages;
};
