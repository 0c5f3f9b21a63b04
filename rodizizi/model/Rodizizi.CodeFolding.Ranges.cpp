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
  const auto found = std::find(FList.begin(), FList.end(), ARange);
  if (found != FList.end())
    FList.erase(found);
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

TRodiziziCodeFoldingRange* TRodiziziAllCodeFoldingRanges::Items(int AIndex) const noexcept
{
  return AIndex >= 0 && AIndex < AllCount() ? FAllList[std::size_t(AIndex)].get() : nullptr;
}
