#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QSize>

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
