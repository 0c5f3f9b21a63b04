#pragma once

#include "platform/Set.h"

enum TRodiziziMatchingPairOption { mpoHighlightAfterToken, mpoHighlightUnmatched, mpoUnderline, mpoUseMatchedColor };
using TRodiziziMatchingPairOptions = TSet<TRodiziziMatchingPairOption>;

// How matching brackets and keywords are found and shown; the editor reads it when it
// paints, so nothing here notifies.
class TRodiziziMatchingPairs
{
public:
  bool Active = true;
  bool AutoComplete = false;
  TRodiziziMatchingPairOptions Options{mpoUseMatchedColor};

  void SetOption(TRodiziziMatchingPairOption AOption, bool AEnabled) { Options.Toggle(AOption, AEnabled); }
  // Copies Active and AutoComplete; the options stay.
  void Assign(const TRodiziziMatchingPairs& ASource)
  {
    Active = ASource.Active;
    AutoComplete = ASource.AutoComplete;
  }
};
