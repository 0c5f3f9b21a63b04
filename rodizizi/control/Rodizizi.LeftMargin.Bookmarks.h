#pragma once

#include "platform/Persistent.h"

class TCustomImageList;

// The bookmark column of the left margin.
class TRodiziziLeftMarginBookmarks : public TPersistent
{
public:
  // Not owned; the editor forgets it when the list goes away.
  TCustomImageList* Images() const noexcept { return FImages; }
  void SetImages(TCustomImageList* AValue);
  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool AValue);
  void Assign(const TRodiziziLeftMarginBookmarks& ASource);
  // The offset by the whole part of the factor only, as it goes with the images.
  void ChangeScale(int AMultiplier, int ADivider);

  // Pixels.
  int LeftMargin = 2;
  bool ShortCuts = true;
  TNotifyEvent OnChange;

private:
  void DoChange();

  TCustomImageList* FImages = nullptr;
  bool FVisible = true;
};
