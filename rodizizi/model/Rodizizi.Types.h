#pragma once

#include "platform/Set.h"

// Records and enumerations shared by the editor component and everybody who drives it.

// A position as displayed: 1-based column with tabs expanded, 1-based display row after
// collapsed folds and word wrap.
struct TRodiziziViewPosition
{
  int Column = 0;
  int Row = 0;

  bool operator==(const TRodiziziViewPosition&) const = default;
};

// A position in the text: 1-based character (code unit) in the line, 0-based line.
struct TRodiziziTextPosition
{
  int Char = 0;
  int Line = 0;

  bool operator==(const TRodiziziTextPosition&) const = default;
};

enum TRodiziziLineBreak { lbCRLF, lbLF, lbCR };

// Behaviour switches of the completion proposal.
enum TRodiziziCompletionProposalOption
{
  cpoAutoInvoke,
  cpoAutoConstraints,
  cpoAddHighlighterKeywords,
  cpoCaseSensitive,
  cpoFiltered,
  cpoParseItemsFromText,
  cpoShowShadow
};
using TRodiziziCompletionProposalOptions = TSet<TRodiziziCompletionProposalOption>;

// Letter case of the keywords the completion list inserts.
enum TRodiziziCompletionProposalKeywordCase { kcUpperCase, kcLowerCase, kcSentenceCase };
