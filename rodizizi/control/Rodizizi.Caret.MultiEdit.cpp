/*
 * Passes changes of the multi-caret settings on to OnChange. The setters call it only when
 * StoreChanged reports a difference; Assign copies all three settings first and then calls it
 * once, without comparing.
 */
#include "rodizizi/control/Rodizizi.Caret.MultiEdit.h"

void TRodiziziCaretMultiEdit::SetActive(bool AValue)
{
  if (StoreChanged(FActive, AValue))
    DoChange();
}

void TRodiziziCaretMultiEdit::SetOptions(const TRodiziziCaretMultiEditOptions& AValue)
{
  if (StoreChanged(FOptions, AValue))
    DoChange();
}

void TRodiziziCaretMultiEdit::SetStyle(TRodiziziCaretStyle AValue)
{
  if (StoreChanged(FStyle, AValue))
    DoChange();
}

void TRodiziziCaretMultiEdit::Assign(const TRodiziziCaretMultiEdit& ASource)
{
  FActive = ASource.FActive;
  FOptions = ASource.FOptions;
  FStyle = ASource.FStyle;
  DoChange();
}

void TRodiziziCaretMultiEdit::DoChange()
{
  if (OnChange)
    OnChange(this);
}
