/*
 * Answers whether a text position lies in the edited word or its block, and reports changed
 * settings through OnChange.
 */
#include "rodizizi/model/Rodizizi.SyncEdit.h"

namespace
{

// The end is exclusive: a word from character 3 to 6 holds 3, 4 and 5, and equal ends hold
// nothing.
bool InRange(const TRodiziziTextPosition& ABegin, const TRodiziziTextPosition& AEnd, const TRodiziziTextPosition& AAt)
{
  return CompareTextPositions(ABegin, AAt) <= 0 && CompareTextPositions(AAt, AEnd) < 0;
}

}

void TRodiziziSyncEdit::SetOption(TRodiziziSyncEditOption AOption, bool AEnabled)
{
  if (static_cast<int>(AOption) > 7)
    return;
  FOptions.Toggle(AOption, AEnabled);
}

void TRodiziziSyncEdit::SetVisible(bool AValue)
{
  FVisible = AValue;
  if (OnChange)
    OnChange(this);
}

void TRodiziziSyncEdit::Assign(const TRodiziziSyncEdit& ASource)
{
  FActive = ASource.FActive;
  FShortCut = ASource.FShortCut;
  // Copies into the existing glyph, so pointers from Activator stay valid.
  FActivator->Assign(*ASource.FActivator);
  if (OnChange)
    OnChange(this);
}

bool TRodiziziSyncEdit::IsTextPositionInEdit(const TRodiziziTextPosition& ATextPosition) const
{
  return InRange(EditBeginPosition, EditEndPosition, ATextPosition);
}

bool TRodiziziSyncEdit::IsTextPositionInBlock(const TRodiziziTextPosition& ATextPosition) const
{
  return InRange(BlockBeginPosition, BlockEndPosition, ATextPosition);
}
