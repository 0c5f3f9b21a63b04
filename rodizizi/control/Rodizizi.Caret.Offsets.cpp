/*
 * Stores the two caret offsets and calls OnChange when a setter changes one; Assign calls it once,
 * even for equal values.
 */
#include "rodizizi/control/Rodizizi.Caret.Offsets.h"

void TRodiziziCaretOffsets::SetLeft(int AValue)
{
  if (StoreChanged(FLeft, AValue))
    DoChange();
}

void TRodiziziCaretOffsets::SetTop(int AValue)
{
  if (StoreChanged(FTop, AValue))
    DoChange();
}

void TRodiziziCaretOffsets::Assign(const TRodiziziCaretOffsets& ASource)
{
  FLeft = ASource.FLeft;
  FTop = ASource.FTop;
  DoChange();
}

void TRodiziziCaretOffsets::DoChange()
{
  if (OnChange)
    OnChange(this);
}
