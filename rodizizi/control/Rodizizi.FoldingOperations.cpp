// TCustomRodizizi: collapsing and expanding the fold ranges by line, by level and all at
// once, and walking the caret from one fold to the next.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"

#include <algorithm>

namespace {

// Only the flags: the callers bring the caches and the view up to date once.
void SetCollapsedFlags(TRodiziziCodeFoldingRange& ARange, bool ACollapsed)
{
  ARange.SetCollapsed(ACollapsed);
  ARange.SetParentCollapsedOfSubCodeFoldingRanges(ACollapsed, ARange.FoldRangeLevel());
}

// Whether the range's state is the opposite of the wanted one and it can be folded.
bool Changes(const TRodiziziCodeFoldingRange* ARange, bool ACollapse)
{
  return ARange && ARange->Collapsed() != ACollapse && ARange->Collapsable();
}

}  // namespace

void TCustomRodizizi::CollapseAll(int AFromLineNumber, int AToLineNumber)
{
  const TRodiziziTextPosition caret = TextPosition();
  ClearMatchingPair();
  FLineNumbers.ResetCache = true;
  const int first = std::max(AFromLineNumber == -1 ? 1 : AFromLineNumber, 1);
  const int last = AToLineNumber == -1 ? FLines->Count() : AToLineNumber;
  for (int line = first; line <= last && std::size_t(line) < FCodeFoldings.RangeFromLine.size(); ++line)
    if (TRodiziziCodeFoldingRange* range = CodeFoldingRangeForLine(line); Changes(range, true))
      SetCollapsedFlags(*range, true);
  UpdateHighlightedFoldRange();
  UpdateScrollBars();
  SetTextPositionClamped(caret);
}

// Ranges inside an expanded one come into the lookups only when they are rebuilt: the
// walk repeats until a pass finds nothing more to expand.
void TCustomRodizizi::ExpandAll(int AFromLineNumber, int AToLineNumber)
{
  ClearMatchingPair();
  FLineNumbers.ResetCache = true;
  const int first = std::max(AFromLineNumber, 1);
  const int last = AToLineNumber == -1 ? FLines->Count() : AToLineNumber;
  for (bool expanded = true; expanded;)
  {
    expanded = false;
    for (int line = first; line <= last && std::size_t(line) < FCodeFoldings.RangeFromLine.size(); ++line)
      if (TRodiziziCodeFoldingRange* range = CodeFoldingRangeForLine(line); Changes(range, false))
      {
        SetCollapsedFlags(*range, false);
        expanded = true;
      }
    if (expanded)
      UpdateFoldingLookups();
    if (!CodeFolding()->Visible())
      break;
  }
  CreateLineNumbersCache(true);
  UpdateScrollBars();
  Invalidate();
}

void TCustomRodizizi::CollapseAllByLevel(int AFromLevel, int AToLevel)
{
  FoldAllByLevel(AFromLevel, AToLevel, true);
}

void TCustomRodizizi::ExpandAllByLevel(int AFromLevel, int AToLevel)
{
  FoldAllByLevel(AFromLevel, AToLevel, false);
}

// Levels are counted from the first range met on the lines of the selection, or of the
// whole text.
void TCustomRodizizi::FoldAllByLevel(int AFromLevel, int AToLevel, bool ACollapse)
{
  int first = 1;
  int last = FLines->Count();
  if (SelectionAvailable())
  {
    first = SelectionBeginPosition().Line + 1;
    last = SelectionEndPosition().Line + 1;
  }
  const TRodiziziTextPosition caret = TextPosition();
  ClearMatchingPair();
  FLineNumbers.ResetCache = true;
  int baseLevel = -1;
  for (int line = first; line <= last && std::size_t(line) < FCodeFoldings.RangeFromLine.size(); ++line)
  {
    TRodiziziCodeFoldingRange* range = CodeFoldingRangeForLine(line);
    if (!range)
      continue;
    if (baseLevel < 0)
      baseLevel = range->FoldRangeLevel();
    const int level = range->FoldRangeLevel() - baseLevel;
    if (level >= AFromLevel && level <= AToLevel && Changes(range, ACollapse))
    {
      SetCollapsedFlags(*range, ACollapse);
      FCodeFoldings.Expanded = FCodeFoldings.Expanded || !ACollapse;
    }
  }
  if (ACollapse)
  {
    UpdateHighlightedFoldRange();
    UpdateScrollBars();
    SetTextPositionClamped(caret);
    return;
  }
  CreateLineNumbersCache(true);
  UpdateScrollBars();
  Invalidate();
}

void TCustomRodizizi::FoldingCollapseLine()
{
  if (!CodeFolding()->Visible() || FLines->Count() == 0)
    return;
  TRodiziziCodeFoldingRange* range = CollapsableFoldRangeForLine(TextPosition().Line + 1);
  if (range && !range->Collapsed())
    CodeFoldingCollapse(range);
  Invalidate();
}

void TCustomRodizizi::FoldingExpandLine()
{
  if (!CodeFolding()->Visible() || FLines->Count() == 0)
    return;
  TRodiziziCodeFoldingRange* range = CollapsableFoldRangeForLine(TextPosition().Line + 1);
  if (range && range->Collapsed())
    CodeFoldingExpand(range);
  Invalidate();
}

void TCustomRodizizi::FoldingGoToNext()
{
  if (!CodeFolding()->Visible())
    return;
  const TRodiziziTextPosition caret = TextPosition();
  const int lastLine = std::max(FLines->Count() - 1, 0);
  int line = std::min(caret.Line + 1, lastLine);
  if (!FCodeFoldings.RangeFromLine.empty())
    while (line < lastLine && !CodeFoldingRangeForLine(line + 1))
      ++line;
  SetTextPosition({caret.Char, line});
  Invalidate();
}

void TCustomRodizizi::FoldingGoToPrevious()
{
  if (!CodeFolding()->Visible())
    return;
  const TRodiziziTextPosition caret = TextPosition();
  int line = std::max(caret.Line - 1, 0);
  if (!FCodeFoldings.RangeFromLine.empty())
    while (line > 0 && !CodeFoldingRangeForLine(line + 1))
      --line;
  SetTextPosition({caret.Char, line});
  Invalidate();
}

void TCustomRodizizi::SetTextPositionClamped(const TRodiziziTextPosition& ATextPosition)
{
  SetTextPosition({ATextPosition.Char, std::min(ATextPosition.Line, std::max(FLines->Count() - 1, 0))});
}
