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
  KeepCaretAfterFolding(caret, true);
}

// Ranges inside an expanded one come into the lookups only when they are rebuilt: the
// walk repeats until a pass finds nothing more to expand.
void TCustomRodizizi::ExpandAll(int AFromLineNumber, int AToLineNumber)
{
  const TRodiziziTextPosition caret = TextPosition();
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
  KeepCaretAfterFolding(caret, false);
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
    KeepCaretAfterFolding(caret, true);
    return;
  }
  CreateLineNumbersCache(true);
  KeepCaretAfterFolding(caret, false);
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

// The 0-based line whose row shows ALine: the first line of the outermost collapsed
// range that hides it, else the line itself.
int TCustomRodizizi::ShownLineOf(int ALine) const
{
  int shown = ALine;
  const TRodiziziAllCodeFoldingRanges& all = *FCodeFoldings.AllRanges;
  for (int i = 0; i < all.AllCount(); ++i)
  {
    const TRodiziziCodeFoldingRange* range = all.Items(i);
    if (range->Collapsed() && ALine >= range->FromLine() && ALine < range->ToLine())
      shown = std::min(shown, range->FromLine() - 1);
  }
  return shown;
}

// Unfolds the collapsed ranges that hide any of the 0-based lines, so that a change made
// there shows and the caret can stand in it.
void TCustomRodizizi::ExpandRangesHiding(int AFirstLine, int ALastLine)
{
  const TRodiziziAllCodeFoldingRanges& all = *FCodeFoldings.AllRanges;
  if (all.FoldedCount() == 0)
    return;
  for (int i = 0; i < all.AllCount(); ++i)
    if (TRodiziziCodeFoldingRange* range = all.Items(i);
        range->Collapsed() && AFirstLine < range->ToLine() && ALastLine >= range->FromLine())
      CodeFoldingExpand(range);
}

// Drops the ranges before text is set in place of the selection. Collapsed ones hid rows
// that the caret's place is counted in: the rows are laid out again at once and the
// caret kept on its text, so that the change and the caret after it land where shown.
void TCustomRodizizi::ClearCodeFoldingsKeepingCaret()
{
  if (FState.ReplaceLock || FCodeFoldings.AllRanges->FoldedCount() == 0)
  {
    ClearCodeFoldings();
    return;
  }
  const TRodiziziTextPosition caret = TextPosition();
  ClearCodeFoldings();
  CreateLineNumbersCache(true);
  KeepCaretAfterFolding(caret, false);
}

// Folds move lines to other rows, and the caret is kept as a row: it is put back on its
// place in the text, or on the row of the block that now hides that place, so that what
// is typed next goes where the caret shows. A selection reaching into hidden lines is
// dropped for the same reason.
void TCustomRodizizi::KeepCaretAfterFolding(const TRodiziziTextPosition& ACaret, bool AScroll)
{
  TRodiziziTextPosition caret{ACaret.Char, std::clamp(ACaret.Line, 0, std::max(FLines->Count() - 1, 0))};
  const int shown = ShownLineOf(caret.Line);
  const TRodiziziTextPosition begin = FPosition.SelectionBegin;
  const TRodiziziTextPosition end = FPosition.SelectionEnd;
  const bool hidesSelection = ShownLineOf(begin.Line) != begin.Line || ShownLineOf(end.Line) != end.Line;
  if (shown != caret.Line)
    caret = {std::min(caret.Char, FLines->StringLength(shown) + 1), shown};
  if (hidesSelection || shown != ACaret.Line)
  {
    SetSelectionBeginPosition(caret);
    SetSelectionEndPosition(caret);
  }
  if (AScroll)
  {
    SetTextPosition(caret);
    return;
  }
  FPosition.Text = caret;
  FViewPosition = TextToViewPosition(caret);
  FState.Flags.Include(sfCaretChanged);
  UpdateCaret();
}

void TCustomRodizizi::SetTextPositionClamped(const TRodiziziTextPosition& ATextPosition)
{
  SetTextPosition({ATextPosition.Char, std::min(ATextPosition.Line, std::max(FLines->Count() - 1, 0))});
}
