/*
 * Stores the look of the end-of-line mark and reports changes through DoChange, which does nothing
 * until a handler is set. The setters notify when StoreChanged reports a change.
 */
#include "rodizizi/control/Rodizizi.SpecialChars.LineBreak.h"

void TRodiziziSpecialCharsLineBreak::SetColor(TColor AValue)
{
  if (StoreChanged(FColor, AValue))
    DoChange();
}

void TRodiziziSpecialCharsLineBreak::SetStyle(TRodiziziSpecialCharsLineBreakStyle AValue)
{
  if (StoreChanged(FStyle, AValue))
    DoChange();
}

void TRodiziziSpecialCharsLineBreak::SetVisible(bool AValue)
{
  if (StoreChanged(FVisible, AValue))
    DoChange();
}

// Notifies once after the last field is copied, even if nothing differs; the handler itself is not
// copied.
void TRodiziziSpecialCharsLineBreak::Assign(const TRodiziziSpecialCharsLineBreak& ASource)
{
  FColor = ASource.FColor;
  FStyle = ASource.FStyle;
  FVisible = ASource.FVisible;
  DoChange();
}

void TRodiziziSpecialCharsLineBreak::DoChange()
{
  if (OnChange)
    OnChange(this);
}
