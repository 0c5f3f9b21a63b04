/*
 * Carries the shadow's setters, its copy and its notification. A setter raises OnChange only when
 * StoreChanged reports a new value, while Assign writes the fields directly and raises it once at
 * the end, even when nothing differed.
 */
#include "rodizizi/control/Rodizizi.Minimap.Shadow.h"

void TRodiziziMinimapShadow::SetAlphaBlending(quint8 AValue)
{
  if (StoreChanged(FAlphaBlending, AValue))
    DoChange();
}

void TRodiziziMinimapShadow::SetColor(TColor AValue)
{
  if (StoreChanged(FColor, AValue))
    DoChange();
}

void TRodiziziMinimapShadow::SetVisible(bool AValue)
{
  if (StoreChanged(FVisible, AValue))
    DoChange();
}

void TRodiziziMinimapShadow::SetWidth(int AValue)
{
  if (StoreChanged(FWidth, AValue))
    DoChange();
}

void TRodiziziMinimapShadow::Assign(const TRodiziziMinimapShadow& ASource)
{
  FAlphaBlending = ASource.FAlphaBlending;
  FColor = ASource.FColor;
  FVisible = ASource.FVisible;
  DoChange();
}

void TRodiziziMinimapShadow::DoChange()
{
  if (OnChange)
    OnChange(this);
}
