#include "platform/ImageList.h"

int TCustomImageList::Add(const QIcon& AIcon)
{
  FItems.push_back(AIcon);
  return Count() - 1;
}

QIcon TCustomImageList::Icon(int AIndex) const
{
  return AIndex >= 0 && AIndex < Count() ? FItems[size_t(AIndex)] : QIcon();
}
