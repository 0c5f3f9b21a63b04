/*
 * Holds how the minimap's mark of the visible rows is blended and which options are set, and tells
 * its owner of changes. A new alpha and every Assign go through DoChange, which passes the object
 * itself to OnChange, or does nothing while no handler is set.
 */
#pragma once

#include "platform/Persistent.h"
#include "platform/Set.h"

#include <QtGlobal>

enum TRodiziziMinimapIndicatorOption { ioInvertBlending, ioShowBorder, ioUseBlending };
using TRodiziziMinimapIndicatorOptions = TSet<TRodiziziMinimapIndicatorOption>;

// The translucent mark of the visible rows in the minimap.
class TRodiziziMinimapIndicator : public TPersistent
{
public:
  quint8 AlphaBlending() const noexcept { return FAlphaBlending; }
  void SetAlphaBlending(quint8 AValue)
  {
    if (StoreChanged(FAlphaBlending, AValue))
      DoChange();
  }
  void SetOption(TRodiziziMinimapIndicatorOption AOption, bool AEnabled) { Options.Toggle(AOption, AEnabled); }
  void Assign(const TRodiziziMinimapIndicator& ASource)
  {
    FAlphaBlending = ASource.FAlphaBlending;
    Options = ASource.Options;
    DoChange();
  }

  TRodiziziMinimapIndicatorOptions Options;
  TNotifyEvent OnChange;

private:
  void DoChange()
  {
    if (OnChange)
      OnChange(this);
  }

  quint8 FAlphaBlending = 96;
};
