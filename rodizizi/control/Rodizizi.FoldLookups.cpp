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
  std::vector<TRodiziziCodeFoldingRange*>& fromLine = FCodeFoldings.RangeFromLine;
  std::vector<TRodiziziCodeFoldingRange*>& toLine = FCodeFoldings.RangeToLine;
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
  FCodeFoldings.TreeLine.clear();
  if (treeLine)
    FCodeFoldings.TreeLine.assign(n, false);
  std::vector<TRodiziziCodeFoldingRange*>& fromLine = FCodeFoldings.RangeFromLine;
  std::vector<TRodiziziCodeFoldingRange*>& toLine = FCodeFoldings.RangeToLine;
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
    const std::size_t last = std::size_t(std::max(range->ToLine(), 0));
    const std::size_t end = last < n && toLine[last] == range ? last : n;
    for (std::size_t marked = line + 1; marked < end; ++marked)
      FCodeFoldings.TreeLine[marked] = true;
    line = std::max(end, line + 1);
  }
}

void TCustomRodizizi::ShiftFoldingLookups(int ALine, int ACount)
{
  if (!CodeFolding()->Visible())
    return;
  std::vector<TRodiziziCodeFoldingRange*>& fromLine = FCodeFoldings.RangeFromLine;
  std::vector<TRodiziziCodeFoldingRange*>& toLine = FCodeFoldings.RangeToLine;
  const std::size_t n = std::size_t(FLines->Count()) + 1;
  const bool treeLine = CodeFolding()->Options().Contains(cfoShowTreeLine);
  const bool sized = fromLine.size() + std::size_t(std::max(ACount, 0)) == n + std::size_t(std::max(-ACount, 0))
                     && toLine.size() == fromLine.size() && (!treeLine || FCodeFoldings.TreeLine.size() == fromLine.size());
  if (sized && FCodeFoldings.AllRanges->AllCount() == 0)
  {
    // Without ranges every entry is empty wherever the lines went.
    FCodeFoldings.Exists = false;
    FCodeFoldings.PreviousLineEnds = false;
    fromLine.resize(n, nullptr);
    toLine.resize(n, nullptr);
    if (treeLine)
      FCodeFoldings.TreeLine.resize(n, false);
    return;
  }
  // An insertion moves every entry from ALine on, as it moves the ranges, unless a fold
  // is collapsed: collapsing leaves the lookups as they were until lines come or go. The
  // tree lines and a deletion's clipped ends are rebuilt.
  bool movesAlong = sized && ACount > 0 && !treeLine && ALine >= 1 && std::size_t(ALine) <= fromLine.size();
  const TRodiziziAllCodeFoldingRanges& all = *FCodeFoldings.AllRanges;
  for (int i = 0; movesAlong && i < all.AllCount(); ++i)
    movesAlong = !all.Items(i)->Collapsed() && !all.Items(i)->ParentCollapsed();
  if (!movesAlong)
  {
    UpdateFoldingLookups();
    return;
  }
  fromLine.insert(fromLine.begin() + ALine, std::size_t(ACount), nullptr);
  toLine.insert(toLine.begin() + ALine, std::size_t(ACount), nullptr);
  // Ranges that an expansion brought back since the last rebuild take their lines again.
  EnterRangesInLookups();
}

TRodiziziCodeFoldingRange* TCustomRodizizi::CodeFoldingRangeForLine(int ALine) const
{
  const std::vector<TRodiziziCodeFoldingRange*>& fromLine = FCodeFoldings.RangeFromLine;
  return ALine >= 1 && std::size_t(ALine) < fromLine.size() ? fromLine[std::size_t(ALine)] : nullptr;
}

TRodiziziCodeFoldingRange* TCustomRodizizi::CollapsableFoldRangeForLine(int ALine) const
{
  TRodiziziCodeFoldingRange* range = CodeFoldingRangeForLine(ALine);
  return range && range->Collapsable() ? range : nullptr;
}

TRodiziziCodeFoldingRange* TCustomRodizizi::CodeFoldingRangeForLineTo(int ALine) const
{
  const std::vector<TRodiziziCodeFoldingRange*>& toLine = FCodeFoldings.RangeToLine;
  if (ALine < 1 || std::size_t(ALine) >= toLine.size())
    return nullptr;
  TRodiziziCodeFoldingRange* range = toLine[std::size_t(ALine)];
  return range && range->ToLine() == ALine && !range->ParentCollapsed() ? range : nullptr;
}

TRodiziziCodeFoldingRange* TCustomRodizizi::CodeFoldingRangeStartAtOrAbove(int ALine) const
{
  const std::vector<TRodiziziCodeFoldingRange*>& fromLine = FCodeFoldings.RangeFromLine;
  for (int line = std::min(ALine, int(fromLine.size()) - 1); line >= 1; --line)
    if (fromLine[std::size_t(line)])
      return fromLine[std::size_t(line)];
  return nullptr;
}

bool TCustomRodizizi::CodeFoldingTreeEndForLine(int ALine) const
{
  const std::vector<TRodiziziCodeFoldingRange*>& toLine = FCodeFoldings.RangeToLine;
  return ALine >= 0 && std::size_t(ALine) < toLine.size() && toLine[std::size_t(ALine)];
}

bool TCustomRodizizi::CodeFoldingTreeLineForLine(int ALine) const
{
  const std::vector<bool>& treeLine = FCodeFoldings.TreeLine;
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
  const TRodiziziAllCodeFoldingRanges& all = *FCodeFoldings.AllRanges;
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
  const int last = ALine + ACount - 1;
  const auto doomed = [ALine, last](const TRodiziziCodeFoldingRange& ARange) {
    return ARange.FromLine() >= ALine && ARange.FromLine() <= last;
  };
  for (std::vector<TRodiziziCodeFoldingRange*>* lookup : {&FCodeFoldings.RangeFromLine, &FCodeFoldings.RangeToLine})
    for (TRodiziziCodeFoldingRange*& range : *lookup)
      if (range && doomed(*range))
        range = nullptr;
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
