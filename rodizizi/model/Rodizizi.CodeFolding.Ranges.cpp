#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"

#include "platform/ListErrors.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Regions.h"

#include <algorithm>

TRodiziziCodeFoldingRanges::~TRodiziziCodeFoldingRanges()
{
  Clear();
}

TRodiziziCodeFoldingRange* TRodiziziCodeFoldingRanges::Add(TRodiziziAllCodeFoldingRanges* AAllCodeFoldingRanges,
  int AFromLine, int AIndentLevel, int AFoldRangeLevel, TRodiziziCodeFoldingRegionItem* ARegionItem, int AToLine)
{
  // The new range's lines are the text's lines as they are now.
  AAllCodeFoldingRanges->SettleShift();
  std::unique_ptr<TRodiziziCodeFoldingRange> range(new TRodiziziCodeFoldingRange());
  range->FFromLine = AFromLine;
  range->FIndentLevel = AIndentLevel;
  range->FFoldRangeLevel = AFoldRangeLevel;
  range->FRegionItem = ARegionItem;
  range->FToLine = AToLine;
  range->FAllCodeFoldingRanges = AAllCodeFoldingRanges;
  range->FParentList = this;
  FList.push_back(range.get());
  AAllCodeFoldingRanges->FAllList.push_back(std::move(range));
  return FList.back();
}

void TRodiziziCodeFoldingRanges::Clear()
{
  for (TRodiziziCodeFoldingRange* range : FList)
    range->FParentList = nullptr;
  FList.clear();
}

TRodiziziCodeFoldingRange* TRodiziziCodeFoldingRanges::Items(int AIndex) const
{
  CheckListIndex(AIndex, Count());
  return FList[std::size_t(AIndex)];
}

void TRodiziziCodeFoldingRanges::Remove(const TRodiziziCodeFoldingRange* ARange)
{
  // Ranges mostly go from the end of their list.
  const auto found = std::find(FList.rbegin(), FList.rend(), ARange);
  if (found != FList.rend())
    FList.erase(std::next(found).base());
}

TRodiziziCodeFoldingRange::~TRodiziziCodeFoldingRange()
{
  if (FParentList)
    FParentList->Remove(this);
}

bool TRodiziziCodeFoldingRange::Collapsable() const
{
  return FFromLine < FToLine
    || (FFromLine == FToLine && FRegionItem && FRegionItem->TokenEndIsPreviousLine());
}

void TRodiziziCodeFoldingRange::SetFromLine(int AValue)
{
  FAllCodeFoldingRanges->SettleShift();
  FFromLine = AValue;
}

void TRodiziziCodeFoldingRange::SetToLine(int AValue)
{
  FAllCodeFoldingRanges->SettleShift();
  FToLine = AValue;
}

void TRodiziziCodeFoldingRange::MoveBy(int ACount)
{
  FAllCodeFoldingRanges->SettleShift();
  FFromLine += ACount;
  FToLine += ACount;
}

void TRodiziziCodeFoldingRange::Widen(int ACount)
{
  FAllCodeFoldingRanges->SettleShift();
  FToLine += ACount;
}

void TRodiziziCodeFoldingRange::SetFolded(bool ACollapsed, bool AParentCollapsed)
{
  const bool was = Folded();
  FCollapsed = ACollapsed;
  FParentCollapsed = AParentCollapsed;
  FAllCodeFoldingRanges->FFoldedCount += int(Folded()) - int(was);
}

void TRodiziziCodeFoldingRange::SetParentCollapsedOfSubCodeFoldingRanges(bool AParentCollapsed, int ACollapsedBy)
{
  for (int i = 0; i < FSubCodeFoldingRanges.Count(); ++i)
  {
    TRodiziziCodeFoldingRange* range = FSubCodeFoldingRanges.Items(i);
    range->SetParentCollapsedOfSubCodeFoldingRanges(AParentCollapsed, ACollapsedBy);
    if (range->FCollapsedBy == -1 || range->FCollapsedBy == ACollapsedBy)
    {
      range->SetFolded(range->FCollapsed, AParentCollapsed);
      range->FCollapsedBy = AParentCollapsed ? ACollapsedBy : -1;
    }
  }
}

TRodiziziAllCodeFoldingRanges::~TRodiziziAllCodeFoldingRanges()
{
  ClearAll();
}

void TRodiziziAllCodeFoldingRanges::ClearAll()
{
  Clear();
  while (!FAllList.empty())
  {
    const std::unique_ptr<TRodiziziCodeFoldingRange> doomed = std::move(FAllList.back());
    FAllList.pop_back();
  }
  FShift = 0;
  FFoldedCount = 0;
}

void TRodiziziAllCodeFoldingRanges::Delete(TRodiziziCodeFoldingRange* ARange)
{
  const auto found = std::find_if(FAllList.rbegin(), FAllList.rend(),
    [ARange](const std::unique_ptr<TRodiziziCodeFoldingRange>& AEntry) { return AEntry.get() == ARange; });
  if (found == FAllList.rend())
    return;
  // Freed once out of the flat list: its destructor takes it out of its other list.
  const std::unique_ptr<TRodiziziCodeFoldingRange> doomed = std::move(*found);
  FFoldedCount -= int(doomed->Folded());
  FAllList.erase(std::next(found).base());
}

void TRodiziziAllCodeFoldingRanges::DeleteWhere(const std::function<bool(const TRodiziziCodeFoldingRange&)>& ADoomed)
{
  // In place, without lists of the doomed and the kept: a rescan of a large text drops
  // millions of ranges, and vectors of that size come fresh from the system each time.
  bool any = false;
  for (const std::unique_ptr<TRodiziziCodeFoldingRange>& range : FAllList)
    if (ADoomed(*range))
    {
      range->FDoomed = true;
      FFoldedCount -= int(range->Folded());
      any = true;
    }
  if (!any)
    return;
  // Out of their lists first, each list compacted once, so that freeing them is cheap: a
  // list is compacted at the first doomed range that still stands in it, which leaves
  // none of its doomed ranges standing in it. A doomed range's sub-ranges leave it too,
  // so that no list reaches a freed range.
  for (const std::unique_ptr<TRodiziziCodeFoldingRange>& range : FAllList)
  {
    if (!range->FDoomed)
      continue;
    if (range->FParentList)
      std::erase_if(range->FParentList->FList, [](TRodiziziCodeFoldingRange* AListed) {
        if (!AListed->FDoomed)
          return false;
        AListed->FParentList = nullptr;
        return true;
      });
    range->FSubCodeFoldingRanges.Clear();
  }
  std::erase_if(FAllList, [](const std::unique_ptr<TRodiziziCodeFoldingRange>& ARange) { return ARange->FDoomed; });
}

void TRodiziziAllCodeFoldingRanges::ShiftLines(int ALine, int ACount)
{
  // Lines going in among or right after the lines the pending shift opened, which start
  // no range: the stored lines this shift moves are the ones the pending one moves.
  if (FShift != 0 && ALine >= FShiftFrom && ALine - FShiftFrom <= FShift)
  {
    FShift += ACount;
    return;
  }
  SettleShift();
  FShiftFrom = ALine;
  FShift = ACount;
}

void TRodiziziAllCodeFoldingRanges::SettleShift()
{
  if (FShift == 0)
    return;
  for (const std::unique_ptr<TRodiziziCodeFoldingRange>& range : FAllList)
  {
    const int from = range->FromLine();
    const int to = range->ToLine();
    range->FFromLine = from;
    range->FToLine = to;
  }
  FShift = 0;
}

TRodiziziCodeFoldingRange* TRodiziziAllCodeFoldingRanges::Items(int AIndex) const noexcept
{
  return AIndex >= 0 && AIndex < AllCount() ? FAllList[std::size_t(AIndex)].get() : nullptr;
}
