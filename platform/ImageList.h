#pragma once

#include <QIcon>
#include <vector>

// Images of one size that menus and buttons name by their index.
class TCustomImageList
{
public:
  int Count() const noexcept { return int(FItems.size()); }
  // The index of the added image.
  int Add(const QIcon& AIcon);
  // An empty icon for an index the list does not hold.
  QIcon Icon(int AIndex) const;

private:
  std::vector<QIcon> FItems;
};
