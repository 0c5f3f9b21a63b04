/*
 * Stores the colour and visibility used within the selection, and notifies through DoChange when a
 * setter changes a value or Assign has copied both.
 */
#include "rodizizi/control/Rodizizi.SpecialChars.Selection.h"

void TRodiziziSpecialCharsSelection::SetColor(TColor AValue)
{
  if (StoreChanged(FColor, AValue))
    DoChange();
}

void TRodiziziSpecialCharsSelection::SetVisible(bool AValue)
{
  if (StoreChanged(FVisible, AValue))
    DoChange();
}

void TRodiziziSpecialCharsSelection::Assign(const TRodiziziSpecialCharsSelection& ASource)
{
  FColor = ASource.FColor;
  FVisible = ASource.FVisible;
  DoChange();
}

void TRodiziziSpecialCharsSelection::DoChange()
{
  if (OnChange)
    OnChange(this);
}
