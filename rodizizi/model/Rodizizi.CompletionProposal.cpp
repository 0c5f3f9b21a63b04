/*
 * Copies and adjusts the settings of a completion list, with snippets and trigger copied into the
 * objects already owned.
 */
#include "rodizizi/model/Rodizizi.CompletionProposal.h"

#include <cmath>

void TRodiziziCompletionProposal::Assign(const TRodiziziCompletionProposal& ASource)
{
  FActive = ASource.FActive;
  FCloseChars = ASource.FCloseChars;
  FSnippets->Assign(*ASource.FSnippets);
  FOptions = ASource.FOptions;
  FShortCut = ASource.FShortCut;
  FTrigger->Assign(*ASource.FTrigger);
  FVisibleLines = ASource.FVisibleLines;
  FWidth = ASource.FWidth;
}

void TRodiziziCompletionProposal::ChangeScale(int AMultiplier, int ADivider)
{
  // A resolution of zero is no resolution: keep the width rather than divide by it.
  if (ADivider == 0)
    return;
  // A width of 260 scaled by 144 / 96 becomes 390. Working in double avoids integer overflow in
  // the product and rounds to the nearest pixel.
  FWidth = int(std::lround(double(FWidth) * AMultiplier / ADivider));
}

void TRodiziziCompletionProposal::SetOption(TRodiziziCompletionProposalOption AOption, bool AEnabled)
{
  FOptions.Toggle(AOption, AEnabled);
}
