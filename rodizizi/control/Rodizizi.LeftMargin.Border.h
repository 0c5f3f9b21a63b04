#pragma once

#include "platform/Persistent.h"

enum TRodiziziLeftMarginBorderStyle { mbsNone, mbsMiddle, mbsRight };

// The line between the left margin and the text.
class TRodiziziLeftMarginBorder : public TPersistent
{
public:
  TRodiziziLeftMarginBorderStyle Style() const noexcept { return FStyle; }
  // Notifies even when the style is unchanged.
  void SetStyle(TRodiziziLeftMarginBorderStyle AValue)
  {
    FStyle = AValue;
    DoChange();
  }
  void Assign(const TRodiziziLeftMarginBorder& ASource) { SetStyle(ASource.FStyle); }

  TNotifyEvent OnChange;

private:
  void DoChange()
  {
    if (OnChange)
      OnChange(this);
  }

  TRodiziziLeftMarginBorderStyle FStyle = mbsNone;
};
