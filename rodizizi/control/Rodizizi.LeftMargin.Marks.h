#pragma once

#include "platform/Persistent.h"

class TCustomImageList;

// The mark column of the left margin.
class TRodiziziLeftMarginMarks : public TPersistent
{
public:
  // Not owned; the editor forgets it when the list goes away.
  TCustomImageList* Images() const noexcept { return FImages; }
  void SetImages(TCustomImageList* AValue);
  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool AValue);
  void Assign(const TRodiziziLeftMarginMarks& ASource);
  // The offsets by the whole part of the factor only, as they go with the images.
  void ChangeScale(int AMultiplier, int ADivider);

  int DefaultImageIndex = -1;
  // Pixels.
  int LeftMargin = 2;
  int OverlappingOffset = 4;
  TNotifyEvent OnChange;

private:
  void DoChange();

  TCustomImageList* FImages = nullptr;
  bool FShortCuts = true;
  bool FVisible = true;
};
