/*
 * Keeps undo items as a stack and replays them in groups. Recording runs through AddChange, which
 * stamps each item with a block number and passes it to PushItem, where the listener is notified.
 * BeginBlock and EndBlock decide that number, so items of one command can later be recognised as
 * belonging together. The walk lets ApplyItem take items off one list until the next no longer
 * belongs to the group, and carries group breaks across to the other list.
 */
#include "rodizizi/model/Rodizizi.Undo.List.h"

#include "platform/ListErrors.h"

namespace
{

// Relies on the declaration order of the reasons: whatever lies from crInsert to crUnindent counts
// as a text change.
bool IsTextChange(TRodiziziChangeReason AReason)
{
  return AReason >= crInsert && AReason <= crUnindent;
}

}

void TRodiziziUndoList::AddChange(TRodiziziChangeReason AReason, const TRodiziziTextPosition& ACaretPosition,
                                  const TRodiziziTextPosition& ASelectionBeginPosition,
                                  const TRodiziziTextPosition& ASelectionEndPosition, const QString& AChangeText,
                                  TRodiziziSelectionMode SelectionMode, int AChangeBlockNumber)
{
  if (FLockCount > 0)
    return;
  const bool isChange = IsTextChange(AReason);
  // The flag can only be raised here, so a caret or selection item recorded after a text change
  // does not clear it.
  if (!FChanged)
    FChanged = isChange;
  if (isChange)
    ++FChangeCount;
  auto item = std::make_unique<TRodiziziUndoItem>();
  // An explicit number wins over the open block; with neither, the item keeps 0.
  if (AChangeBlockNumber != 0)
    item->ChangeBlockNumber = AChangeBlockNumber;
  else if (FInsideUndoBlock)
    item->ChangeBlockNumber = FChangeBlockNumber;
  item->ChangeReason = AReason;
  item->ChangeSelectionMode = SelectionMode;
  item->ChangeCaretPosition = ACaretPosition;
  item->ChangeBeginPosition = ASelectionBeginPosition;
  item->ChangeEndPosition = ASelectionEndPosition;
  item->ChangeString = AChangeText;
  PushItem(std::move(item));
}

void TRodiziziUndoList::PushItem(std::unique_ptr<TRodiziziUndoItem> AItem)
{
  if (!AItem)
    return;
  // A group break is a mere separator, so it goes on the stack without telling the listener.
  const bool notify = AItem->ChangeReason != crGroupBreak;
  FItems.push_back(std::move(AItem));
  if (notify && OnAddedUndo)
    OnAddedUndo(this);
}

std::unique_ptr<TRodiziziUndoItem> TRodiziziUndoList::PopItem()
{
  if (FItems.empty())
    return nullptr;
  std::unique_ptr<TRodiziziUndoItem> item = std::move(FItems.back());
  FItems.pop_back();
  FChanged = IsTextChange(item->ChangeReason);
  if (FChanged)
    --FChangeCount;
  return item;
}

TRodiziziUndoItem* TRodiziziUndoList::PeekItem() const
{
  return FItems.empty() ? nullptr : FItems.back().get();
}

void TRodiziziUndoList::BeginBlock(int AChangeBlockNumber)
{
  ++FBlockCount;
  // A nested block belongs to the outer one and keeps its number.
  if (FInsideUndoBlock)
    return;
  // Automatic numbers are raised before use and start at 11, since FBlockNumber begins at 10.
  // Clear leaves the counter alone, so they do not start over.
  FChangeBlockNumber = AChangeBlockNumber != 0 ? AChangeBlockNumber : ++FBlockNumber;
  // The depth at which the block opened lets EndBlock tell the outermost close from a nested one.
  FInsideUndoBlockCount = FBlockCount;
  FInsideUndoBlock = true;
}

void TRodiziziUndoList::EndBlock()
{
  // Must be compared before the count drops: with a block opened at depth 1 and another nested in
  // it, the close at depth 2 keeps the flag and the one at depth 1 clears it.
  if (FInsideUndoBlockCount == FBlockCount)
    FInsideUndoBlock = false;
  --FBlockCount;
}

void TRodiziziUndoList::AddGroupBreak()
{
  // Block items are held together by their number and need no break, and two breaks never follow
  // each other through this method. An empty list does take one.
  if (LastChangeBlockNumber() != 0 || (!FItems.empty() && LastChangeReason() == crGroupBreak))
    return;
  AddChange(crGroupBreak, {0, 0}, {0, 0}, {0, 0}, QString(), smNormal, 0);
}

void TRodiziziUndoList::Clear()
{
  FItems.clear();
  FBlockCount = 0;
  FChangeCount = 0;
}

void TRodiziziUndoList::Unlock() noexcept
{
  if (FLockCount > 0)
    --FLockCount;
}

TRodiziziChangeReason TRodiziziUndoList::LastChangeReason() const
{
  return FItems.empty() ? crNothing : FItems.back()->ChangeReason;
}

int TRodiziziUndoList::LastChangeBlockNumber() const
{
  return FItems.empty() ? 0 : FItems.back()->ChangeBlockNumber;
}

QString TRodiziziUndoList::LastChangeString() const
{
  return FItems.empty() ? QString() : FItems.back()->ChangeString;
}

void TRodiziziUndoList::Assign(const TRodiziziUndoList& ASource)
{
  if (&ASource == this)
    return;
  // Items are copied into new objects, as each list owns its own. They go straight into the
  // vector, so OnAddedUndo is not raised.
  Clear();
  for (const auto& sourceItem : ASource.FItems)
  {
    auto item = std::make_unique<TRodiziziUndoItem>();
    item->Assign(*sourceItem);
    FItems.push_back(std::move(item));
  }
  FInsideUndoBlock = ASource.FInsideUndoBlock;
  FBlockCount = ASource.FBlockCount;
  FChangeBlockNumber = ASource.FChangeBlockNumber;
  FLockCount = ASource.FLockCount;
  FInsideRedo = ASource.FInsideRedo;
}

void TRodiziziUndoList::CheckIndex(int AIndex) const
{
  if (AIndex < 0 || AIndex >= ItemCount())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
}

TRodiziziUndoItem* TRodiziziUndoList::Items(int AIndex) const
{
  CheckIndex(AIndex);
  return FItems[AIndex].get();
}

std::unique_ptr<TRodiziziUndoItem> TRodiziziUndoList::SetItems(int AIndex, std::unique_ptr<TRodiziziUndoItem> AItem)
{
  CheckIndex(AIndex);
  // After the swap the parameter holds the old item, which the return hands over.
  std::swap(FItems[AIndex], AItem);
  return AItem;
}

void TRodiziziUndoWalk::Undo()
{
  // The break lies above the items to undo and must go first. On the other list it lands beneath
  // their reversed items, which is why Redo looks for it after its walk.
  if (List.LastChangeReason() == crGroupBreak)
  {
    List.PopItem();
    OtherList.AddGroupBreak();
  }
  Walk();
}

void TRodiziziUndoWalk::Redo()
{
  Walk();
  if (List.LastChangeReason() == crGroupBreak)
  {
    List.PopItem();
    OtherList.AddGroupBreak();
  }
}

void TRodiziziUndoWalk::Walk()
{
  const TRodiziziUndoItem* top = List.PeekItem();
  if (!top)
    return;
  // Taken by value, because ApplyItem pops the item and top must not be used after that.
  const int blockNumber = top->ChangeBlockNumber;
  const QString changeString = top->ChangeString;
  TRodiziziChangeReason reason = top->ChangeReason;
  bool paste = reason == crPaste;
  for (;;)
  {
    const int count = List.ItemCount();
    ApplyItem();
    // An item that was not taken off would be applied forever.
    if (List.ItemCount() >= count)
      return;
    top = List.PeekItem();
    if (!top || !GroupUndo)
      return;
    const bool samePaste = paste && top->ChangeString == changeString;
    // Without a block the reason must repeat: two crInsert items go together, but crInsert next to
    // crUnindent stops the walk. With a shared number such as 11 the reasons may differ.
    const bool sameBlock = top->ChangeBlockNumber == blockNumber && (top->ChangeReason == reason || blockNumber != 0);
    if (!samePaste && !sameBlock)
      return;
    // The reason moves along with each item, while the block number and string stay those of the
    // first.
    reason = top->ChangeReason;
    paste = reason == crPaste;
  }
}
