/*
 * Keeps the settings of the line state bar, whose visibility and width report changes through
 * OnChange.
 */
#include "rodizizi/control/Rodizizi.LeftMargin.LineState.h"

#include "platform/Scale.h"

void TRodiziziLeftMarginLineState::SetVisible(bool AValue)
{
  if (StoreChanged(FVisible, AValue))
    DoChange();
}

void TRodiziziLeftMarginLineState::SetWidth(int AValue)
{
  if (StoreChanged(FWidth, AValue))
    DoChange();
}

void TRodiziziLeftMarginLineState::Assign(const TRodiziziLeftMarginLineState& ASource)
{
  // Written straight to the fields, so that the handler runs once, when all four values are in
  // place.
  Align = ASource.Align;
  ShowOnlyModified = ASource.ShowOnlyModified;
  FVisible = ASource.FVisible;
  FWidth = ASource.FWidth;
  DoChange();
}

void TRodiziziLeftMarginLineState::ChangeScale(int AMultiplier, int ADivider)
{
  // Bypasses SetWidth, so scaling does not call OnChange.
  FWidth = MulDivWhole(FWidth, AMultiplier, ADivider);
}

void TRodiziziLeftMarginLineState::DoChange()
{
  if (OnChange)
    OnChange(this);
}
