/*
 * Keeps the minimap's own settings and owns its indicator and shadow, which live as long as it
 * does. One handler serves all three objects, so its sender can be any of them.
 */
#include "rodizizi/control/Rodizizi.Minimap.h"

#include "platform/Scale.h"

TRodiziziMinimap::TRodiziziMinimap()
  : FIndicator(std::make_unique<TRodiziziMinimapIndicator>()), FShadow(std::make_unique<TRodiziziMinimapShadow>())
{
}

TRodiziziMinimap::~TRodiziziMinimap() = default;

void TRodiziziMinimap::SetAlign(TRodiziziMinimapAlign AValue)
{
  if (StoreChanged(FAlign, AValue))
    DoChange();
}

void TRodiziziMinimap::SetVisible(bool AValue)
{
  if (StoreChanged(FVisible, AValue))
    DoChange();
}

void TRodiziziMinimap::SetWidth(int AValue)
{
  if (StoreChanged(FWidth, qMax(AValue, 0)))
    DoChange();
}

void TRodiziziMinimap::SetOnChange(const TNotifyEvent& AValue)
{
  FOnChange = AValue;
  FIndicator->OnChange = AValue;
  FShadow->OnChange = AValue;
}

void TRodiziziMinimap::Assign(const TRodiziziMinimap& ASource)
{
  FAlign = ASource.FAlign;
  // The shadow raises its own OnChange here, before the fields below are copied.
  FShadow->Assign(*ASource.FShadow);
  Options = ASource.Options;
  FVisible = ASource.FVisible;
  FWidth = ASource.FWidth;
  Cursor = ASource.Cursor;
  DoChange();
}

void TRodiziziMinimap::ChangeScale(int AMultiplier, int ADivider)
{
  // A zero divider leaves the width as it is. Otherwise 140 scaled by 144 over 96 becomes 210.
  if (ADivider == 0)
    return;
  FWidth = MulDiv(FWidth, AMultiplier, ADivider);
  DoChange();
}

void TRodiziziMinimap::DoChange()
{
  if (FOnChange)
    FOnChange(this);
}
