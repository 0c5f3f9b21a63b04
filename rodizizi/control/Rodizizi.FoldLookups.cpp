// TCustomRodizizi: what the control keeps beside the fold ranges so that painting, the
// margin and the commands ask per line in constant time; ranges following inserted and
// deleted lines; fold keywords and comments at the caret.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.Highlighter.Comments.h"

#include <algorithm>

namespace {

// Whether the text at APos begins with the upper-case token, the text folded to upper case.
bool BeginsWithToken(const QString& AText, qsizetype APos, const QString& AToken)
{
  if (AToken.isEmpty() || APos < 0 || APos + AToken.size() > AText.size())
    return false;
  for (qsizetype i = 0; i < AToken.size(); ++i)
    if (TCustomRodizizi::FoldUpper(AText[APos + i].unicode()) != AToken[i].unicode())
      return false;
  return true;
}

inline bool IsKeywordBoundaryChar(ushort AChar) noexcept
{
  return (AChar >= '0' && AChar <= '9') || (AChar >= 'A' && AChar <= 'Z');
}

}  // namespace

bool TCustomRodizizi::ListedInLookups(const TRodiziziCodeFoldingRange* ARange)
{
  return ARange && !ARange->ParentCollapsed()
    && (ARange->FromLine() != ARange->ToLine() || (ARange->RegionItem() && ARange->RegionItem()->TokenEndIsPreviousLine()));
}

void TCustomRodizizi::EnterRangesInLookups()
{
  auto& fromLine = FCodeFoldings.RangeFromLine;
  auto& toLine = FCodeFoldings.RangeToLine;
  const std::size_t n = fromLine.size();
  FCodeFoldings.Exists = false;
  FCodeFoldings.PreviousLineEnds = false;
  const TRodiziziAllCodeFoldingRanges& all = *FCodeFoldings.AllRanges;
  // From the last to the first: of ranges sharing a line the first in the list stays.
  for (int i = all.AllCount() - 1; i >= 0; --i)
  {
    TRodiziziCodeFoldingRange* range = all.Items(i);
    if (!ListedInLookups(range) || range->FromLine() < 1 || std::size_t(range->FromLine()) >= n)
      continue;
    fromLine[std::size_t(range->FromLine())] = range;
    FCodeFoldings.Exists = true;
    if (range->Collapsable() && range->ToLine() >= 0 && std::size_t(range->ToLine()) < n)
    {
      toLine[std::size_t(range->ToLine())] = range;
      FCodeFoldings.PreviousLineEnds =
        FCodeFoldings.PreviousLineEnds || (range->RegionItem() && range->RegionItem()->TokenEndIsPreviousLine());
    }
  }
}

void TCustomRodizizi::UpdateFoldingLookups()
{
  if (!CodeFolding()->Visible())
    return;
  const std::size_t n = std::size_t(FLines->Count()) + 1;
  const bool treeLine = CodeFolding()->Options().Contains(cfoShowTreeLine);
  FCodeFoldings.Expanded = false;
  FCodeFoldings.TreeLine.clear();
  if (treeLine)
    FCodeFoldings.TreeLine.assign(n, false);
  auto& fromLine = FCodeFoldings.RangeFromLine;
  auto& toLine = FCodeFoldings.RangeToLine;
  fromLine.assign(n, nullptr);
  toLine.assign(n, nullptr);
  EnterRangesInLookups();
  if (!treeLine)
    return;
  for (std::size_t line = 1; line < n;)
  {
    const TRodiziziCodeFoldingRange* range = fromLine[line];
    if (!range)
    {
      ++line;
      continue;
    }
    const std::size_t end = TreeLineEnd(*range);
    for (std::size_t marked = line + 1; marked < end; ++marked)
      FCodeFoldings.TreeLine[marked] = true;
    line = std::max(end, line + 1);
  }
}

// The line before which the tree line of a range that the walk above meets stops: its
// last line while the lookups end it there, else the end of the text.
std::size_t TCustomRodizizi::TreeLineEnd(const TRodiziziCodeFoldingRange& ARange) const
{
  const std::size_t n = FCodeFoldings.RangeToLine.size();
  const std::size_t last = std::size_t(std::max(ARange.ToLine(), 0));
  return last < n && FCodeFoldings.RangeToLine[last] == &ARange ? last : n;
}

// Whether the lookups, moved along, give what a rebuild would after lines went in: no
// range was expanded since they were built (its inner ranges are missing), and none is
// collapsed (a collapsed range does not widen).
bool TCustomRodizizi::LookupsFollowInsertion(int, int) const
{
  return !FCodeFoldings.Expanded && FCodeFoldings.AllRanges->FoldedCount() == 0;
}

void TCustomRodizizi::ShiftFoldingLookups(int ALine, int ACount)
{
  if (!CodeFolding()->Visible())
    return;
  auto& fromLine = FCodeFoldings.RangeFromLine;
  auto& toLine = FCodeFoldings.RangeToLine;
  auto& tree = FCodeFoldings.TreeLine;
  const std::size_t n = std::size_t(FLines->Count()) + 1;
  const bool treeLine = CodeFolding()->Options().Contains(cfoShowTreeLine);
  const bool sized = fromLine.size() + std::size_t(std::max(ACount, 0)) == n + std::size_t(std::max(-ACount, 0))
                     && toLine.size() == fromLine.size() && (!treeLine || tree.size() == fromLine.size());
  if (sized && FCodeFoldings.AllRanges->AllCount() == 0)
  {
    // Without ranges every entry is empty wherever the lines went.
    FCodeFoldings.Exists = false;
    FCodeFoldings.PreviousLineEnds = false;
    fromLine.resize(n, nullptr);
    toLine.resize(n, nullptr);
    if (treeLine)
      tree.resize(n, false);
    return;
  }
  // An insertion moves every entry from ALine on, as it moves the ranges, unless a fold
  // is collapsed: collapsing leaves the lookups as they were until lines come or go. A
  // deletion's clipped ends are rebuilt.
  if (!sized || ACount <= 0 || ALine < 1 || std::size_t(ALine) > fromLine.size() || !LookupsFollowInsertion(ALine, ACount))
  {
    UpdateFoldingLookups();
    return;
  }
  fromLine.insert(std::size_t(ALine), std::size_t(ACount), nullptr);
  toLine.insert(std::size_t(ALine), std::size_t(ACount), nullptr);
  if (!treeLine)
    return;
  // The new lines lie inside the range around the line above them, or inside the range
  // that starts there when the walk of the rebuild takes it.
  const std::size_t above = std::size_t(ALine) - 1;
  bool inside = above >= 1 && tree[above];
  if (!inside && above >= 1 && fromLine[above])
    inside = TreeLineEnd(*fromLine[above]) >= std::size_t(ALine + ACount);
  tree.insert(std::size_t(ALine), std::size_t(ACount), inside);
}

TRodiziziCodeFoldingRange* TCustomRodizizi::CodeFoldingRangeForLine(int ALine) const
{
  const auto& fromLine = FCodeFoldings.RangeFromLine;
  return ALine >= 1 && std::size_t(ALine) < fromLine.size() ? fromLine[std::size_t(ALine)] : nullptr;
}

TRodiziziCodeFoldingRange* TCustomRodizizi::CollapsableFoldRangeForLine(int ALine) const
{
  TRodiziziCodeFoldingRange* range = CodeFoldingRangeForLine(ALine);
  return range && range->Collapsable() ? range : nullptr;
}

TRodiziziCodeFoldingRange* TCustomRodizizi::CodeFoldingRangeForLineTo(int ALine) const
{
  const auto& toLine = FCodeFoldings.RangeToLine;
  if (ALine < 1 || std::size_t(ALine) >= toLine.size())
    return nullptr;
  TRodiziziCodeFoldingRange* range = toLine[std::size_t(ALine)];
  return range && range->ToLine() == ALine && !range->ParentCollapsed() ? range : nullptr;
}

TRodiziziCodeFoldingRange* TCustomRodizizi::CodeFoldingRangeStartAtOrAbove(int ALine) const
{
  const auto& fromLine = FCodeFoldings.RangeFromLine;
  for (int line = std::min(ALine, int(fromLine.size()) - 1); line >= 1; --line)
    if (fromLine[std::size_t(line)])
      return fromLine[std::size_t(line)];
  return nullptr;
}

bool TCustomRodizizi::CodeFoldingTreeEndForLine(int ALine) const
{
  const auto& toLine = FCodeFoldings.RangeToLine;
  return ALine >= 0 && std::size_t(ALine) < toLine.size() && toLine[std::size_t(ALine)];
}

bool TCustomRodizizi::CodeFoldingTreeLineForLine(int ALine) const
{
  const auto& treeLine = FCodeFoldings.TreeLine;
  return ALine >= 0 && std::size_t(ALine) < treeLine.size() && treeLine[std::size_t(ALine)];
}

bool TCustomRodizizi::FoldingOnCurrentLine() const
{
  return CodeFoldingRangeForLine(FPosition.Text.Line + 1) != nullptr;
}

bool TCustomRodizizi::ExpandByCollapseMarkClick(const QPoint& APoint)
{
  TRodiziziCodeFoldingRange* range = CollapsableFoldRangeForLine(RowToLineNumber(YToRow(APoint.y())));
  if (!range || !range->Collapsed())
    return false;
  const QRect mark = range->CollapseMarkRect().translated(-FLeftMarginWidth, 0);
  if (mark.right() <= FLeftMarginWidth || !mark.contains(APoint))
    return false;
  CodeFoldingExpand(range);
  return true;
}

namespace {

void MoveSubRanges(const TRodiziziCodeFoldingRanges& ARanges, int ACount)
{
  for (int i = 0; i < ARanges.Count(); ++i)
  {
    TRodiziziCodeFoldingRange* range = ARanges.Items(i);
    range->MoveBy(ACount);
    MoveSubRanges(*range->SubCodeFoldingRanges(), ACount);
  }
}

}  // namespace

void TCustomRodizizi::ShiftCodeFoldingRanges(int ALine, int ACount)
{
  TRodiziziAllCodeFoldingRanges& all = *FCodeFoldings.AllRanges;
  // With nothing folded, lines going in move every line number from ALine on alike: the
  // ranges follow without being visited, while the typing stays in one place.
  if (ACount > 0 && all.FoldedCount() == 0)
  {
    all.ShiftLines(ALine, ACount);
    return;
  }
  all.SettleShift();
  for (int i = 0; i < all.AllCount(); ++i)
  {
    TRodiziziCodeFoldingRange* range = all.Items(i);
    if (range->ParentCollapsed())
      continue;
    if (range->FromLine() > ALine)
    {
      range->MoveBy(ACount);
      if (range->Collapsed())
        MoveSubRanges(*range->SubCodeFoldingRanges(), ACount);
    }
    else if (range->FromLine() == ALine)
      range->MoveBy(ACount);
    else if (range->ToLine() >= ALine && (ACount < 0 || !range->Collapsed()))
      // A range that ended in the deleted lines now ends on the line above them.
      range->SetToLine(std::max(range->FromLine(),
                                ACount < 0 && range->ToLine() < ALine - ACount ? ALine - 1 : range->ToLine() + ACount));
  }
}

void TCustomRodizizi::CodeFoldingLinesDeleted(int ALine, int ACount)
{
  EndFoldScanBesideLoad();
  const int last = ALine + ACount - 1;
  const auto doomed = [ALine, last](const TRodiziziCodeFoldingRange& ARange) {
    return ARange.FromLine() >= ALine && ARange.FromLine() <= last;
  };
  for (TRodiziziLineLookup<TRodiziziCodeFoldingRange*>* lookup : {&FCodeFoldings.RangeFromLine, &FCodeFoldings.RangeToLine})
    lookup->ForEach([&doomed](TRodiziziCodeFoldingRange*& ARange) {
      if (ARange && doomed(*ARange))
        ARange = nullptr;
    });
  if (FHighlightedFoldRange && doomed(*FHighlightedFoldRange))
    FHighlightedFoldRange = nullptr;
  FCodeFoldings.AllRanges->DeleteWhere(doomed);
  ShiftCodeFoldingRanges(ALine, -ACount);
  LeftMarginChanged();
}

void TCustomRodizizi::UpdateHighlightedFoldRange()
{
  bool openKeyword = false;
  TRodiziziCodeFoldingRange* range = nullptr;
  if (IsKeywordAtCaretPosition(&openKeyword))
    range = openKeyword ? CodeFoldingRangeForLine(FPosition.Text.Line + 1)
                        : CodeFoldingRangeForLineTo(FPosition.Text.Line + 1);
  FHighlightedFoldRange = range;
}

// Fold keywords and comments at the caret

bool TCustomRodizizi::IsKeywordAtCaretPosition(bool* AOpenKeyword)
{
  if (!CodeFolding()->Visible() || CodeFolding()->TextFolding()->Active || FHighlighter->CodeFoldingRangeCount() == 0
      || !FHighlighter->Loaded())
    return false;
  const QString& text = LineText(FPosition.Text.Line);
  if (IsBlankText(text))
    return false;
  qsizetype pos = std::clamp<qsizetype>(FPosition.Text.Char - 2, 0, text.size() - 1);
  if (FHighlighter->FoldTags())
    while (pos > 0 && pos < text.size() && text[pos] != QLatin1Char('<') && text[pos] != QLatin1Char('>'))
      --pos;
  else if (pos < text.size() && !IsWordBreakChar(text[pos]))
    while (pos > 0 && !IsWordBreakChar(text[pos - 1]))
      --pos;
  for (const std::unique_ptr<TRodiziziCodeFoldingRegion>& region : FHighlighter->CodeFoldingRegions())
    for (int i = 0; region && i < region->Count(); ++i)
    {
      const TRodiziziCodeFoldingRegionItem& item = *region->Items(i);
      const qsizetype from = item.BeginWithBreakChar() ? pos - 1 : pos;
      const bool open = BeginsWithToken(text, from, item.OpenToken())
        || BeginsWithToken(text, from, item.OpenTokenCanBeFollowedBy());
      if (open || BeginsWithToken(text, from, item.CloseToken()))
      {
        if (AOpenKeyword)
          *AOpenKeyword = open;
        return true;
      }
    }
  return false;
}

bool TCustomRodizizi::IsKeywordAtCaretPositionOrAfter(const TRodiziziTextPosition& ATextPosition)
{
  if (!CodeFolding()->Visible() || CodeFolding()->TextFolding()->Active || FHighlighter->CodeFoldingRangeCount() == 0)
    return false;
  const QString& text = LineText(ATextPosition.Line);
  if (IsBlankText(text))
    return false;
  qsizetype start = ATextPosition.Char <= 1 ? 0 : std::min<qsizetype>(ATextPosition.Char - 2, text.size());
  if (start < text.size() && !IsWordBreakChar(text[start]))
    while (start > 0 && !IsWordBreakChar(text[start - 1]))
      --start;
  if (!FHighlighter->Loaded())
    return false;
  const auto boundary = [&text](qsizetype APos) { return APos < 0 || APos >= text.size() || !IsKeywordBoundaryChar(text[APos].unicode()); };
  for (const std::unique_ptr<TRodiziziCodeFoldingRegion>& region : FHighlighter->CodeFoldingRegions())
    for (int i = 0; region && i < region->Count(); ++i)
    {
      const TRodiziziCodeFoldingRegionItem& item = *region->Items(i);
      qsizetype pos = std::max<qsizetype>(item.BeginWithBreakChar() ? start - 1 : start, 0);
      while (pos < text.size())
      {
        while (pos < text.size() && (text[pos] == QLatin1Char(' ') || text[pos] == QLatin1Char('\t') || text[pos].unicode() == 26))
          ++pos;
        for (const QString* token : {&item.OpenToken(), &item.CloseToken()})
          if (BeginsWithToken(text, pos, *token) && boundary(pos - 1) && boundary(pos + token->size()))
            return true;
        // On to the character after the next one that is no digit or capital.
        while (pos < text.size() && IsKeywordBoundaryChar(text[pos].unicode()))
          ++pos;
        ++pos;
      }
    }
  return false;
}

bool TCustomRodizizi::IsCommentAtCaretPosition()
{
  const TRodiziziHighlighterComments& comments = *FHighlighter->Comments();
  if (!CodeFolding()->Visible() || CodeFolding()->TextFolding()->Active
      || (!comments.BlockCommentsFound() && !comments.LineCommentsFound()) || !FHighlighter->Loaded())
    return false;
  const QString& text = LineText(FPosition.Text.Line);
  const qsizetype at = FPosition.Text.Char - 2;
  if (at < 0 || at >= text.size() || !IsCommentChar(text[at]))
    return false;
  qsizetype first = at;
  qsizetype last = at;
  while (first > 0 && IsCommentChar(text[first - 1]))
    --first;
  while (last + 1 < text.size() && IsCommentChar(text[last + 1]))
    ++last;
  const QString run = text.mid(first, last - first + 1);
  for (const TRodiziziArrayOfString* tokens : {&comments.BlockComments(), &comments.LineComments()})
    for (const QString& token : *tokens)
      if (!token.isEmpty() && run.startsWith(token))
        return true;
  return false;
}
