#pragma once

#include <QRect>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class TRodiziziAllCodeFoldingRange;
class TRodiziziAllCodeFoldingRanges;
class TRodiziziCodeFoldingRange;
class TRodiziziCodeFoldingRegionItem;

// A list of fold ranges that it does not own. A range stands in exactly one such list (the
// top-level list or its parent's sub-ranges); when the range is freed it leaves that list,
// and when the list goes or is cleared its ranges forget it, so no list ever holds a freed range.
class TRodiziziCodeFoldingRanges
{
public:
  TRodiziziCodeFoldingRanges() = default;
  TRodiziziCodeFoldingRanges(const TRodiziziCodeFoldingRanges&) = delete;
  TRodiziziCodeFoldingRanges& operator=(const TRodiziziCodeFoldingRanges&) = delete;
  virtual ~TRodiziziCodeFoldingRanges();

  // Creates a range, appends it here and to the owner's flat list, which owns it.
  TRodiziziCodeFoldingRange* Add(TRodiziziAllCodeFoldingRanges* AAllCodeFoldingRanges, int AFromLine,
    int AIndentLevel, int AFoldRangeLevel, TRodiziziCodeFoldingRegionItem* ARegionItem, int AToLine);
  // Empties the list; the ranges stay alive in the flat list.
  void Clear();
  int Count() const noexcept { return int(FList.size()); }
  // An index outside the list raises the list-index error.
  TRodiziziCodeFoldingRange* Items(int AIndex) const;

private:
  friend class TRodiziziCodeFoldingRange;
  friend class TRodiziziAllCodeFoldingRanges;
  void Remove(const TRodiziziCodeFoldingRange* ARange);

  std::vector<TRodiziziCodeFoldingRange*> FList;
};

// One foldable range of the text. Lines count from 1.
class TRodiziziCodeFoldingRange
{
public:
  TRodiziziCodeFoldingRange(const TRodiziziCodeFoldingRange&) = delete;
  TRodiziziCodeFoldingRange& operator=(const TRodiziziCodeFoldingRange&) = delete;
  ~TRodiziziCodeFoldingRange();

  // Spans more than one line, or ends on the line before its close token.
  bool Collapsable() const;
  void MoveBy(int ACount);
  void Widen(int ACount);
  // Marks the whole subtree as hidden (or shown) by the collapsed range of level
  // ACollapsedBy; ranges hidden by another collapsed range keep that range's mark.
  void SetParentCollapsedOfSubCodeFoldingRanges(bool AParentCollapsed, int ACollapsedBy);

  int FromLine() const noexcept;
  void SetFromLine(int AValue);
  int ToLine() const noexcept;
  void SetToLine(int AValue);
  int IndentLevel() const noexcept { return FIndentLevel; }
  void SetIndentLevel(int AValue) { FIndentLevel = AValue; }
  int FoldRangeLevel() const noexcept { return FFoldRangeLevel; }
  void SetFoldRangeLevel(int AValue) { FFoldRangeLevel = AValue; }
  // None for ranges found by text folding.
  TRodiziziCodeFoldingRegionItem* RegionItem() const noexcept { return FRegionItem; }
  void SetRegionItem(TRodiziziCodeFoldingRegionItem* AValue) { FRegionItem = AValue; }
  bool Collapsed() const noexcept { return FCollapsed; }
  void SetCollapsed(bool AValue) { SetFolded(AValue, FParentCollapsed); }
  bool ParentCollapsed() const noexcept { return FParentCollapsed; }
  void SetParentCollapsed(bool AValue) { SetFolded(FCollapsed, AValue); }
  int CollapsedBy() const noexcept { return FCollapsedBy; }
  void SetCollapsedBy(int AValue) { FCollapsedBy = AValue; }
  bool IsExtraTokenFound() const noexcept { return FIsExtraTokenFound; }
  void SetIsExtraTokenFound(bool AValue) { FIsExtraTokenFound = AValue; }
  const QRect& CollapseMarkRect() const noexcept { return FCollapseMarkRect; }
  void SetCollapseMarkRect(const QRect& AValue) { FCollapseMarkRect = AValue; }
  int GuideLineOffset() const noexcept { return FGuideLineOffset; }
  void SetGuideLineOffset(int AValue) { FGuideLineOffset = AValue; }
  TRodiziziCodeFoldingRanges* SubCodeFoldingRanges() const noexcept { return &FSubCodeFoldingRanges; }
  TRodiziziAllCodeFoldingRanges* AllCodeFoldingRanges() const noexcept { return FAllCodeFoldingRanges; }

private:
  friend class TRodiziziCodeFoldingRanges;
  friend class TRodiziziAllCodeFoldingRanges;
  TRodiziziCodeFoldingRange() = default;
  bool Folded() const noexcept { return FCollapsed || FParentCollapsed; }
  // Both flags at once, keeping the owner's count of folded ranges.
  void SetFolded(bool ACollapsed, bool AParentCollapsed);

  // Stored lines: the owner's pending shift still applies to them.
  int FFromLine = 0;
  int FToLine = 0;
  int FIndentLevel = 0;
  int FFoldRangeLevel = 0;
  TRodiziziCodeFoldingRegionItem* FRegionItem = nullptr;
  bool FCollapsed = false;
  bool FParentCollapsed = false;
  int FCollapsedBy = -1;
  bool FIsExtraTokenFound = false;
  QRect FCollapseMarkRect;
  int FGuideLineOffset = 0;
  // In place rather than allocated: a scan of a large text makes millions of ranges.
  mutable TRodiziziCodeFoldingRanges FSubCodeFoldingRanges;
  TRodiziziAllCodeFoldingRanges* FAllCodeFoldingRanges = nullptr;
  // The list the range stands in beside the flat list; null once that list is gone.
  TRodiziziCodeFoldingRanges* FParentList = nullptr;
  // Picked by DeleteWhere and about to go.
  bool FDoomed = false;
};

// The top-level ranges (the inherited list) and, in the flat list, every range of the tree
// in the order of creation; the flat list owns them all.
class TRodiziziAllCodeFoldingRanges : public TRodiziziCodeFoldingRanges
{
public:
  TRodiziziAllCodeFoldingRanges() = default;
  ~TRodiziziAllCodeFoldingRanges() override;

  // Empties the top-level list and frees every range, the last created first.
  void ClearAll();
  // Frees the range and takes it out of every list; nothing happens for a range not listed.
  void Delete(TRodiziziCodeFoldingRange* ARange);
  // Frees every range the test picks, in one pass over the lists however many they are.
  void DeleteWhere(const std::function<bool(const TRodiziziCodeFoldingRange&)>& ADoomed);
  int AllCount() const noexcept { return int(FAllList.size()); }
  // The flat list; none for an index outside it.
  TRodiziziCodeFoldingRange* Items(int AIndex) const noexcept;
  // Moves every line number from ALine on by ACount (above 0), as ACount lines go in
  // before line ALine and no range is folded. No range is visited while the insertions
  // follow one another into the lines the pending shift opened; one elsewhere settles
  // the pending shift first. Reading a range gives its shifted lines; changing one
  // settles.
  void ShiftLines(int ALine, int ACount);
  // Writes a pending shift into every range.
  void SettleShift();
  // The ranges that are collapsed or hidden in a collapsed one.
  int FoldedCount() const noexcept { return FFoldedCount; }

private:
  friend class TRodiziziCodeFoldingRanges;
  friend class TRodiziziCodeFoldingRange;
  // AKey is the stored line that decides whether the shift moves ALine: a range's end
  // moves with its start, and so does an end stored before its start.
  int Shifted(int ALine, int AKey) const noexcept { return FShift != 0 && AKey >= FShiftFrom ? ALine + FShift : ALine; }

  std::vector<std::unique_ptr<TRodiziziCodeFoldingRange>> FAllList;
  // The pending shift: stored lines from FShiftFrom on lie FShift further down.
  int FShiftFrom = 0;
  int FShift = 0;
  int FFoldedCount = 0;
};

inline int TRodiziziCodeFoldingRange::FromLine() const noexcept
{
  return FAllCodeFoldingRanges->Shifted(FFromLine, FFromLine);
}

inline int TRodiziziCodeFoldingRange::ToLine() const noexcept
{
  return FAllCodeFoldingRanges->Shifted(FToLine, std::max(FFromLine, FToLine));
}
