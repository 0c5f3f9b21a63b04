#include "platform/ImageList.h"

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
  return AIndex >= 0 && AIndex < Count() ? FImages.at(AIndex) : QIcon();
}
