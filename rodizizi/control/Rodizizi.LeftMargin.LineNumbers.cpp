/*
 * Keeps the line number settings and reports changes through OnChange, with Assign reporting once
 * after copying everything.
 */
#include "rodizizi/control/Rodizizi.LeftMargin.LineNumbers.h"

#include <algorithm>

void TRodiziziLeftMarginLineNumbers::SetDigitCount(int AValue)
{
  // The value is clamped before the comparison, so asking for 20 when 12 is stored changes nothing
  // and notifies nobody.
  if (!StoreChanged(FDigitCount, std::clamp(AValue, 2, 12)))
    return;
  // The places in use restart from the new minimum, before the handler runs and can read them.
  AutosizeDigitCount = FDigitCount;
  DoChange();
}

void TRodiziziLeftMarginLineNumbers::SetOptions(const TRodiziziLeftMarginLineNumberOptions& AValue)
{
  if (StoreChanged(FOptions, AValue))
    DoChange();
}

void TRodiziziLeftMarginLineNumbers::SetStartFrom(int AValue)
{
  if (FStartFrom == AValue)
    return;
  FStartFrom = std::max(AValue, 0);
  DoChange();
}

void TRodiziziLeftMarginLineNumbers::SetVisible(bool AValue)
{
  if (StoreChanged(FVisible, AValue))
    DoChange();
}

void TRodiziziLeftMarginLineNumbers::Assign(const TRodiziziLeftMarginLineNumbers& ASource)
{
  AutosizeDigitCount = ASource.AutosizeDigitCount;
  FDigitCount = ASource.FDigitCount;
  FOptions = ASource.FOptions;
  FStartFrom = ASource.FStartFrom;
  FVisible = ASource.FVisible;
  DoChange();
}

void TRodiziziLeftMarginLineNumbers::DoChange()
{
  if (OnChange)
    OnChange(this);
}
