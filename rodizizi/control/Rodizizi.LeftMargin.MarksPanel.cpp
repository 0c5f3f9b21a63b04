/*
 * Keeps the visibility and width of the marks panel and reports changes to them through OnChange.
 */
#include "rodizizi/control/Rodizizi.LeftMargin.MarksPanel.h"

#include "platform/Scale.h"

#include <QtGlobal>

void TRodiziziLeftMarginMarksPanel::SetVisible(bool AValue)
{
  if (StoreChanged(FVisible, AValue))
    DoChange();
}

void TRodiziziLeftMarginMarksPanel::SetWidth(int AValue)
{
  // Clamped before the comparison: -5 on a stored 0 is no change and stays silent.
  if (StoreChanged(FWidth, qMax(AValue, 0)))
    DoChange();
}

void TRodiziziLeftMarginMarksPanel::Assign(const TRodiziziLeftMarginMarksPanel& ASource)
{
  FVisible = ASource.FVisible;
  FWidth = ASource.FWidth;
  DoChange();
}

void TRodiziziLeftMarginMarksPanel::ChangeScale(int AMultiplier, int ADivider)
{
  // Follows the full factor: 20 at 3/2 becomes 30.
  FWidth = MulDiv(FWidth, AMultiplier, ADivider);
}

void TRodiziziLeftMarginMarksPanel::DoChange()
{
  if (OnChange)
    OnChange(this);
}
