#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QSize>

#include <functional>

class QPainter;

// Images of one size that controls show by index.
class TCustomImageList : public QObject
{
public:
  explicit TCustomImageList(QObject* AOwner = nullptr, const QSize& ASize = QSize(16, 16));

  int Width() const noexcept { return FSize.width(); }
  int Height() const noexcept { return FSize.height(); }
  int Count() const noexcept { return int(FImages.size()); }
  // Adds the image and returns its index.
  int Add(const QIcon& AImage);
  // The image at the index; a null icon outside the list.
  QIcon Icon(int AIndex) const;

private:
  QSize FSize;
  QList<QIcon> FImages;
};

// Paints an icon of the size it was made with; the painter is already scaled from that
// size to the screen's pixels, so the same strokes give a sharp picture at every scale.
using TIconPainter = std::function<void(QPainter& APainter, QIcon::Mode AMode)>;

// An icon of ASize drawn by APaint whenever it is shown at a new size or pixel ratio:
// a picture drawn once at 96 dots per inch is blurred at 150 % and coarse at 200 %. The
// disabled and selected looks come from the style unless AOwnModes, when APaint draws
// them itself.
QIcon PaintedIcon(const QSize& ASize, TIconPainter APaint, bool AOwnModes = false);
