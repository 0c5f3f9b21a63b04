/*
 * Stores the caret shapes of the two typing modes. A setter calls OnChange only for a new shape,
 * Assign once after copying both.
 */
#include "rodizizi/control/Rodizizi.Caret.Styles.h"

void TRodiziziCaretStyles::SetInsert(TRodiziziCaretStyle AValue)
{
  if (StoreChanged(FInsert, AValue))
    DoChange();
}

void TRodiziziCaretStyles::SetOverwrite(TRodiziziCaretStyle AValue)
{
  if (StoreChanged(FOverwrite, AValue))
    DoChange();
}

void TRodiziziCaretStyles::Assign(const TRodiziziCaretStyles& ASource)
{
  FOverwrite = ASource.FOverwrite;
  FInsert = ASource.FInsert;
  DoChange();
}

void TRodiziziCaretStyles::DoChange()
{
  if (OnChange)
    OnChange(this);
}
