/*
 * Keeps the selection settings and passes changes on to OnChange through DoChange. The setters
 * notify when StoreChanged reports a change, while Assign notifies even if nothing differs.
 */
#include "rodizizi/control/Rodizizi.Selection.h"

void TRodiziziSelection::SetActiveMode(TRodiziziSelectionMode AValue)
{
  if (StoreChanged(FActiveMode, AValue))
    DoChange();
}

void TRodiziziSelection::SetMode(TRodiziziSelectionMode AValue)
{
  // Setting the stored mode again returns here, so an active mode that was switched separately
  // stays in force.
  if (FMode == AValue)
    return;
  FMode = AValue;
  SetActiveMode(AValue);
  DoChange();
}

void TRodiziziSelection::SetOptions(const TRodiziziSelectionOptions& AValue)
{
  if (StoreChanged(FOptions, AValue))
    DoChange();
}

void TRodiziziSelection::SetVisible(bool AValue)
{
  if (StoreChanged(FVisible, AValue))
    DoChange();
}

void TRodiziziSelection::Assign(const TRodiziziSelection& ASource)
{
  FActiveMode = ASource.FActiveMode;
  FMode = ASource.FMode;
  FOptions = ASource.FOptions;
  FVisible = ASource.FVisible;
  DoChange();
}

void TRodiziziSelection::DoChange()
{
  if (OnChange)
    OnChange(this);
}
