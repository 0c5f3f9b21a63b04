/*
 * Setters call OnChange only when StoreChanged returns true, whereas Assign and ChangeScale notify
 * without comparing, once the fields are in place.
 */
#include "rodizizi/control/Rodizizi.Ruler.h"

#include "platform/Scale.h"

void TRodiziziRuler::SetHeight(int AValue)
{
  if (StoreChanged(FHeight, AValue))
    DoChange();
}

void TRodiziziRuler::SetVisible(bool AValue)
{
  if (StoreChanged(FVisible, AValue))
    DoChange();
}

void TRodiziziRuler::Assign(const TRodiziziRuler& ASource)
{
  Cursor = ASource.Cursor;
  FHeight = ASource.FHeight;
  FVisible = ASource.FVisible;
  Options = ASource.Options;
  DoChange();
}

void TRodiziziRuler::ChangeScale(int AMultiplier, int ADivider)
{
  // A zero divider leaves the height as it is and notifies nobody.
  if (ADivider == 0)
    return;
  FHeight = MulDiv(FHeight, AMultiplier, ADivider);
  DoChange();
}

void TRodiziziRuler::DoChange()
{
  if (OnChange)
    OnChange(this);
}
