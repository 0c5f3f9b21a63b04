/*
 * Combines the general settings for special characters with two owned parts, one for line breaks
 * and one for the selection. Changes in any of the three reach the same handler, as SetOnChange
 * hands it to the parts as well.
 */
#include "rodizizi/control/Rodizizi.SpecialChars.h"

TRodiziziSpecialChars::TRodiziziSpecialChars()
  : FLineBreak(std::make_unique<TRodiziziSpecialCharsLineBreak>()),
    FSelection(std::make_unique<TRodiziziSpecialCharsSelection>())
{
}

TRodiziziSpecialChars::~TRodiziziSpecialChars() = default;

void TRodiziziSpecialChars::SetColor(TColor AValue)
{
  if (StoreChanged(FColor, AValue))
    DoChange();
}

void TRodiziziSpecialChars::SetOptions(const TRodiziziSpecialCharsOptions& AValue)
{
  if (FOptions == AValue)
    return;
  TRodiziziSpecialCharsOptions options = AValue;
  // Given scoTextColor, scoMiddleColor and scoShowOnlyInSelection, this stores the first and the
  // last.
  if (options.Contains(scoTextColor))
    options.Exclude(scoMiddleColor);
  if (options.Contains(scoMiddleColor))
    options.Exclude(scoTextColor);
  FOptions = options;
  DoChange();
}

void TRodiziziSpecialChars::SetStyle(TRodiziziSpecialCharsStyle AValue)
{
  if (StoreChanged(FStyle, AValue))
    DoChange();
}

void TRodiziziSpecialChars::SetVisible(bool AValue)
{
  if (StoreChanged(FVisible, AValue))
    DoChange();
}

void TRodiziziSpecialChars::SetOnChange(const TNotifyEvent& AValue)
{
  FOnChange = AValue;
  FLineBreak->OnChange = AValue;
  FSelection->OnChange = AValue;
}

void TRodiziziSpecialChars::Assign(const TRodiziziSpecialChars& ASource)
{
  FColor = ASource.FColor;
  // The parts notify from their own Assign, so a handler set here runs three times in one copy,
  // the first time before the options are taken over.
  FLineBreak->Assign(*ASource.FLineBreak);
  FOptions = ASource.FOptions;
  FSelection->Assign(*ASource.FSelection);
  FVisible = ASource.FVisible;
  DoChange();
}

void TRodiziziSpecialChars::DoChange()
{
  if (FOnChange)
    FOnChange(this);
}
