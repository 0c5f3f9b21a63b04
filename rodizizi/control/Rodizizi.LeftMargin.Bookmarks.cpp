/*
 * Keeps the settings of the bookmark column and reports through OnChange: the setters when
 * StoreChanged finds a new value, Assign once after all fields are copied, scaling not at all.
 */
#include "rodizizi/control/Rodizizi.LeftMargin.Bookmarks.h"

#include "platform/Scale.h"

void TRodiziziLeftMarginBookmarks::SetImages(TCustomImageList* AValue)
{
  if (StoreChanged(FImages, AValue))
    DoChange();
}

void TRodiziziLeftMarginBookmarks::SetVisible(bool AValue)
{
  if (StoreChanged(FVisible, AValue))
    DoChange();
}

void TRodiziziLeftMarginBookmarks::Assign(const TRodiziziLeftMarginBookmarks& ASource)
{
  // Only the pointer is copied, so both objects then refer to the same list.
  FImages = ASource.FImages;
  LeftMargin = ASource.LeftMargin;
  ShortCuts = ASource.ShortCuts;
  FVisible = ASource.FVisible;
  DoChange();
}

void TRodiziziLeftMarginBookmarks::ChangeScale(int AMultiplier, int ADivider)
{
  LeftMargin = MulDivWhole(LeftMargin, AMultiplier, ADivider);
}

void TRodiziziLeftMarginBookmarks::DoChange()
{
  if (OnChange)
    OnChange(this);
}
