/*
 * Holds the visibility of the active line and its indicator glyph, which starts hidden. One
 * handler serves both, so a change to either reaches the same owner. Assign copies the settings
 * but keeps the target's handler.
 */
#include "rodizizi/control/Rodizizi.ActiveLine.h"

TRodiziziActiveLine::TRodiziziActiveLine()
  : FIndicator(std::make_unique<TRodiziziGlyph>(QStringLiteral("RODIZIZIACTIVELINE"), clFuchsia))
{
  FIndicator->SetVisible(false);
}

void TRodiziziActiveLine::SetVisible(bool AValue)
{
  if (StoreChanged(FVisible, AValue))
    DoChange();
}

void TRodiziziActiveLine::SetOnChange(const TNotifyEvent& AValue)
{
  FOnChange = AValue;
  FIndicator->OnChange = AValue;
}

void TRodiziziActiveLine::Assign(const TRodiziziActiveLine& ASource)
{
  FVisible = ASource.FVisible;
  FIndicator->Assign(*ASource.FIndicator);
  DoChange();
}

void TRodiziziActiveLine::DoChange()
{
  if (FOnChange)
    FOnChange(this);
}
