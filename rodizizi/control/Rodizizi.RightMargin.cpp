/*
 * Keeps the position and visibility of the right margin and calls OnChange when a setter stores a
 * different value, or once after Assign has copied the settings.
 */
#include "rodizizi/control/Rodizizi.RightMargin.h"

void TRodiziziRightMargin::SetPosition(int AValue)
{
  if (StoreChanged(FPosition, AValue))
    DoChange();
}

void TRodiziziRightMargin::SetVisible(bool AValue)
{
  if (StoreChanged(FVisible, AValue))
    DoChange();
}

void TRodiziziRightMargin::Assign(const TRodiziziRightMargin& ASource)
{
  FVisible = ASource.FVisible;
  FPosition = ASource.FPosition;
  Options = ASource.Options;
  Cursor = ASource.Cursor;
  DoChange();
}

void TRodiziziRightMargin::DoChange()
{
  if (OnChange)
    OnChange(this);
}
