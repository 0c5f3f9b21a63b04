/*
 * Keeps the settings of the mark column; setters report a changed value through OnChange and
 * Assign reports once at the end.
 */
#include "rodizizi/control/Rodizizi.LeftMargin.Marks.h"

#include "platform/Scale.h"

void TRodiziziLeftMarginMarks::SetImages(TCustomImageList* AValue)
{
  if (StoreChanged(FImages, AValue))
    DoChange();
}

void TRodiziziLeftMarginMarks::SetVisible(bool AValue)
{
  if (StoreChanged(FVisible, AValue))
    DoChange();
}

void TRodiziziLeftMarginMarks::Assign(const TRodiziziLeftMarginMarks& ASource)
{
  DefaultImageIndex = ASource.DefaultImageIndex;
  // The list is shared with the source, not duplicated.
  FImages = ASource.FImages;
  LeftMargin = ASource.LeftMargin;
  OverlappingOffset = ASource.OverlappingOffset;
  FShortCuts = ASource.FShortCuts;
  FVisible = ASource.FVisible;
  DoChange();
}

void TRodiziziLeftMarginMarks::ChangeScale(int AMultiplier, int ADivider)
{
  // Both offsets are scaled alike and without a notification, so the caller has to see to any
  // repaint.
  LeftMargin = MulDivWhole(LeftMargin, AMultiplier, ADivider);
  OverlappingOffset = MulDivWhole(OverlappingOffset, AMultiplier, ADivider);
}

void TRodiziziLeftMarginMarks::DoChange()
{
  if (OnChange)
    OnChange(this);
}
