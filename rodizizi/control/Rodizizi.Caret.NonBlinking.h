#pragma once

#include "platform/Persistent.h"

// A caret drawn by the editor that does not blink, in the colour set's non-blinking colours.
class TRodiziziCaretNonBlinking : public TPersistent
{
public:
  bool Active() const noexcept { return FActive; }
  void SetActive(bool AValue)
  {
    if (StoreChanged(FActive, AValue))
      DoChange();
  }
  void Assign(const TRodiziziCaretNonBlinking& ASource)
  {
    FActive = ASource.FActive;
    DoChange();
  }

  TNotifyEvent OnChange;

private:
  void DoChange()
  {
    if (OnChange)
      OnChange(this);
  }

  bool FActive = false;
};
