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
  std::vector<std::unique_ptr<TRodiziziCodeFoldingRange>>& spare = AAllCodeFoldingRanges->FSpare;
  std::unique_ptr<TRodiziziCodeFoldingRange> range;
  if (spare.empty())
    range.reset(new TRodiziziCodeFoldingRange());
  else
  {
    range = std::move(spare.back());
    spare.pop_back();
    range->Reset();
  }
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

// As new, its (empty) list of sub-ranges kept.
void TRodiziziCodeFoldingRange::Reset()
{
  FCollapsed = false;
  FParentCollapsed = false;
  FCollapsedBy = -1;
  FIsExtraTokenFound = false;
  FCollapseMarkRect = QRect();
  FGuideLineOffset = 0;
  FParentList = nullptr;
  FDoomed = false;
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

void TRodiziziCodeFoldingRange::MoveBy(int ACount)
{
  FFromLine += ACount;
  FToLine += ACount;
}

void TRodiziziCodeFoldingRange::Widen(int ACount)
{
  FToLine += ACount;
}

void TRodiziziCodeFoldingRange::SetParentCollapsedOfSubCodeFoldingRanges(bool AParentCollapsed, int ACollapsedBy)
{
  for (int i = 0; i < FSubCodeFoldingRanges->Count(); ++i)
  {
    TRodiziziCodeFoldingRange* range = FSubCodeFoldingRanges->Items(i);
    range->SetParentCollapsedOfSubCodeFoldingRanges(AParentCollapsed, ACollapsedBy);
    if (range->FCollapsedBy == -1 || range->FCollapsedBy == ACollapsedBy)
    {
      range->FParentCollapsed = AParentCollapsed;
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
  FSpare.clear();
  Clear();
  while (!FAllList.empty())
  {
    const std::unique_ptr<TRodiziziCodeFoldingRange> doomed = std::move(FAllList.back());
    FAllList.pop_back();
  }
}

void TRodiziziAllCodeFoldingRanges::Delete(TRodiziziCodeFoldingRange* ARange)
{
  const auto found = std::find_if(FAllList.rbegin(), FAllList.rend(),
    [ARange](const std::unique_ptr<TRodiziziCodeFoldingRange>& AEntry) { return AEntry.get() == ARange; });
  if (found == FAllList.rend())
    return;
  // Freed once out of the flat list: its destructor takes it out of its other list.
  const std::unique_ptr<TRodiziziCodeFoldingRange> doomed = std::move(*found);
  FAllList.erase(std::next(found).base());
}

void TRodiziziAllCodeFoldingRanges::DeleteWhere(const std::function<bool(const TRodiziziCodeFoldingRange&)>& ADoomed)
{
  std::vector<std::unique_ptr<TRodiziziCodeFoldingRange>> doomed;
  std::vector<TRodiziziCodeFoldingRanges*> parents;
  std::vector<std::unique_ptr<TRodiziziCodeFoldingRange>> kept;
  kept.reserve(FAllList.size());
  for (std::unique_ptr<TRodiziziCodeFoldingRange>& range : FAllList)
    if (ADoomed(*range))
    {
      if (range->FParentList)
        parents.push_back(range->FParentList);
      doomed.push_back(std::move(range));
    }
    else
      kept.push_back(std::move(range));
  if (doomed.empty())
  {
    FAllList = std::move(kept);
    return;
  }
  FAllList = std::move(kept);
  // Out of their lists first, each list compacted once, so that freeing them is cheap.
  std::sort(parents.begin(), parents.end());
  parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
  for (const std::unique_ptr<TRodiziziCodeFoldingRange>& range : doomed)
    range->FDoomed = true;
  for (TRodiziziCodeFoldingRanges* list : parents)
    std::erase_if(list->FList, [](const TRodiziziCodeFoldingRange* ARange) { return ARange->FDoomed; });
  // Out of every list, as freeing would leave them, they wait for the scan that follows;
  // the spare ones that no scan took since the last time go.
  for (const std::unique_ptr<TRodiziziCodeFoldingRange>& range : doomed)
  {
    range->FParentList = nullptr;
    range->FSubCodeFoldingRanges->Clear();
  }
  FSpare = std::move(doomed);
  // Taken from the back: the first made is taken first, so that a scan lays its ranges
  // out in memory in the order it made them before.
  std::reverse(FSpare.begin(), FSpare.end());
}

TRodiziziCodeFoldingRange* TRodiziziAllCodeFoldingRanges::Items(int AIndex) const noexcept
{
  return AIndex >= 0 && AIndex < AllCount() ? FAllList[std::size_t(AIndex)].get() : nullptr;
}
