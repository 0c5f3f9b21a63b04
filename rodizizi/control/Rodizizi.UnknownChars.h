#pragma once

#include "platform/Persistent.h"

// Characters the text font cannot show.
class TRodiziziUnknownChars : public TPersistent
{
public:
  // One 8-bit character, shown in their place.
  char ReplaceChar = '?';
  TNotifyEvent OnChange;

  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool AValue)
  {
    if (StoreChanged(FVisible, AValue) && OnChange)
      OnChange(this);
  }
  // Copies both values; notifies nobody.
  void Assign(const TRodiziziUnknownChars& ASource)
  {
    ReplaceChar = ASource.ReplaceChar;
    FVisible = ASource.FVisible;
  }

private:
  bool FVisible = true;
};
