/*
 * Stores the tab settings and notifies through DoChange when a setter changes one or Assign has
 * copied them.
 */
#include "rodizizi/control/Rodizizi.Tabs.h"

#include <algorithm>

void TRodiziziTabs::SetOptions(const TRodiziziTabOptions& AValue)
{
  if (StoreChanged(FOptions, AValue))
    DoChange();
}

void TRodiziziTabs::SetWantTabs(bool AValue)
{
  if (StoreChanged(FWantTabs, AValue))
    DoChange();
}

void TRodiziziTabs::SetWidth(int AValue)
{
  // The value is clamped before it is compared, so asking for 300 when the width is 256 changes
  // nothing.
  if (StoreChanged(FWidth, std::clamp(AValue, 1, 256)))
    DoChange();
}

void TRodiziziTabs::Assign(const TRodiziziTabs& ASource)
{
  FOptions = ASource.FOptions;
  FWantTabs = ASource.FWantTabs;
  FWidth = ASource.FWidth;
  DoChange();
}

void TRodiziziTabs::DoChange()
{
  if (OnChange)
    OnChange(this);
}
