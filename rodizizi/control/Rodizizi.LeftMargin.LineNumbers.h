#pragma once

#include "platform/Persistent.h"
#include "platform/Set.h"

enum TRodiziziLeftMarginLineNumberOption { lnoIntens, lnoLeadingZeros, lnoAfterLastLine, lnoCompareMode };
using TRodiziziLeftMarginLineNumberOptions = TSet<TRodiziziLeftMarginLineNumberOption>;

// The line numbers of the left margin.
class TRodiziziLeftMarginLineNumbers : public TPersistent
{
public:
  // The least number of digit places, kept within 2..12; also the places in use.
  int DigitCount() const noexcept { return FDigitCount; }
  void SetDigitCount(int AValue);
  TRodiziziLeftMarginLineNumberOptions Options() const { return FOptions; }
  void SetOptions(const TRodiziziLeftMarginLineNumberOptions& AValue);
  // The number shown for the first line; a negative one is 0.
  int StartFrom() const noexcept { return FStartFrom; }
  void SetStartFrom(int AValue);
  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool AValue);
  void SetOption(TRodiziziLeftMarginLineNumberOption AOption, bool AEnabled) { FOptions.Toggle(AOption, AEnabled); }
  void Assign(const TRodiziziLeftMarginLineNumbers& ASource);

  // The digit places in use, kept by the margin's AutosizeDigitCount.
  int AutosizeDigitCount = 4;
  TNotifyEvent OnChange;

private:
  void DoChange();

  int FDigitCount = 4;
  TRodiziziLeftMarginLineNumberOptions FOptions{lnoIntens};
  int FStartFrom = 1;
  bool FVisible = true;
};
