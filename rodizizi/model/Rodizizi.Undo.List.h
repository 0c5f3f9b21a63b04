#pragma once

#include "rodizizi/model/Rodizizi.Undo.Item.h"

#include <functional>
#include <memory>
#include <vector>

// A stack of undo items; the editor keeps one for undo and one for redo.
class TRodiziziUndoList
{
public:
  using TNotifyEvent = std::function<void(TRodiziziUndoList* ASender)>;

  TRodiziziUndoList() = default;
  TRodiziziUndoList(const TRodiziziUndoList&) = delete;
  TRodiziziUndoList& operator=(const TRodiziziUndoList&) = delete;

  void AddChange(TRodiziziChangeReason AReason, const TRodiziziTextPosition& ACaretPosition,
                 const TRodiziziTextPosition& ASelectionBeginPosition,
                 const TRodiziziTextPosition& ASelectionEndPosition, const QString& AChangeText,
                 TRodiziziSelectionMode SelectionMode, int AChangeBlockNumber = 0);
  // Takes ownership; a null item is ignored.
  void PushItem(std::unique_ptr<TRodiziziUndoItem> AItem);
  // Hands the top item to the caller; null on an empty list.
  std::unique_ptr<TRodiziziUndoItem> PopItem();
  TRodiziziUndoItem* PeekItem() const;
  void BeginBlock(int AChangeBlockNumber = 0);
  void EndBlock();
  void AddGroupBreak();
  void Clear();
  void Lock() noexcept { ++FLockCount; }
  void Unlock() noexcept;
  bool Locked() const noexcept { return FLockCount > 0; }
  TRodiziziChangeReason LastChangeReason() const;
  int LastChangeBlockNumber() const;
  QString LastChangeString() const;
  void Assign(const TRodiziziUndoList& ASource);

  int BlockCount() const noexcept { return FBlockCount; }
  bool CanUndo() const noexcept { return !FItems.empty(); }
  bool Changed() const noexcept { return FChanged; }
  void SetChanged(bool AValue) noexcept { FChanged = AValue; }
  int ChangeCount() const noexcept { return FChangeCount; }
  bool InsideRedo() const noexcept { return FInsideRedo; }
  void SetInsideRedo(bool AValue) noexcept { FInsideRedo = AValue; }
  bool InsideUndoBlock() const noexcept { return FInsideUndoBlock; }
  void SetInsideUndoBlock(bool AValue) noexcept { FInsideUndoBlock = AValue; }
  int ItemCount() const noexcept { return static_cast<int>(FItems.size()); }
  // 0 is the oldest item; an index outside the list raises EListError.
  TRodiziziUndoItem* Items(int AIndex) const;
  // Replaces the item at the index and hands the old one to the caller.
  std::unique_ptr<TRodiziziUndoItem> SetItems(int AIndex, std::unique_ptr<TRodiziziUndoItem> AItem);

  TNotifyEvent OnAddedUndo;

private:
  void CheckIndex(int AIndex) const;

  std::vector<std::unique_ptr<TRodiziziUndoItem>> FItems;
  int FBlockCount = 0;
  int FBlockNumber = 10;
  int FChangeBlockNumber = 0;
  bool FChanged = false;
  int FChangeCount = 0;
  bool FInsideRedo = false;
  bool FInsideUndoBlock = false;
  int FInsideUndoBlockCount = 0;
  int FLockCount = 0;
};

// Opens a block for its lifetime, so that it is closed also when an exception passes.
class TRodiziziUndoBlock
{
public:
  explicit TRodiziziUndoBlock(TRodiziziUndoList& AList, int AChangeBlockNumber = 0) : FList(AList)
  {
    FList.BeginBlock(AChangeBlockNumber);
  }
  ~TRodiziziUndoBlock() { FList.EndBlock(); }
  TRodiziziUndoBlock(const TRodiziziUndoBlock&) = delete;
  TRodiziziUndoBlock& operator=(const TRodiziziUndoBlock&) = delete;

private:
  TRodiziziUndoList& FList;
};

// What one undo or redo command takes from a list. The caller applies each item: ApplyItem pops
// the top item, applies it and records its reverse on the other list.
struct TRodiziziUndoWalk
{
  TRodiziziUndoList& List;
  TRodiziziUndoList& OtherList;
  bool GroupUndo = true;
  std::function<void()> ApplyItem;

  void Undo();
  void Redo();

private:
  void Walk();
};
