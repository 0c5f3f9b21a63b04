/*
 * Checks how the undo and redo lists record changes and give them back as steps. Add fills a list
 * with changes at fixed positions, and a block number of 0 leaves the numbering to the list.
 * UndoStep runs one walk, whose callback pops the newest item, notes its reason and pushes the
 * item onto the other list, so a test can compare the reasons taken, newest first, with what
 * should form one step. Other tests pin down state that outlives a single change: the block
 * counter, the change count, the lock depth and the options.
 */
#include "platform/ListErrors.h"
#include "rodizizi/model/Rodizizi.Undo.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"

#include <gtest/gtest.h>

namespace {

void Add(TRodiziziUndoList& AList, TRodiziziChangeReason AReason, int ABlockNumber = 0, const QString& AText = {})
{
  AList.AddChange(AReason, {1, 0}, {1, 0}, {2, 0}, AText, smNormal, ABlockNumber);
}

// Undoes one step and answers the reasons it took, moving each item to the redo list.
std::vector<TRodiziziChangeReason> UndoStep(TRodiziziUndoList& AUndo, TRodiziziUndoList& ARedo, bool AGroup = true)
{
  std::vector<TRodiziziChangeReason> taken;
  TRodiziziUndoWalk walk{AUndo, ARedo, AGroup, [&] {
    auto item = AUndo.PopItem();
    // The reason has to be read before the item is handed over, since the redo list owns it after
    // the move.
    taken.push_back(item->ChangeReason);
    ARedo.PushItem(std::move(item));
  }};
  walk.Undo();
  return taken;
}

} // namespace

TEST(RodiziziUndoList, NewListIsEmpty)
{
  TRodiziziUndoList list;
  EXPECT_FALSE(list.CanUndo());
  EXPECT_EQ(list.LastChangeReason(), crNothing);
  EXPECT_EQ(list.LastChangeBlockNumber(), 0);
  EXPECT_EQ(list.LastChangeString(), QString());
  EXPECT_EQ(list.ItemCount(), 0);
  // Taking from an empty list answers null, while asking for an item by index throws.
  EXPECT_EQ(list.PopItem(), nullptr);
  EXPECT_EQ(list.PeekItem(), nullptr);
  EXPECT_THROW(list.Items(0), EListError);
}

// The first block without a number of its own gets 11. Clear empties the list but leaves the
// counter, so the next such block gets 12 and items recorded before and after a Clear can't share
// a number. A number given to BeginBlock, here 7, is used as it is.
TEST(RodiziziUndoList, BlockCounterSurvivesClear)
{
  TRodiziziUndoList list;
  {
    TRodiziziUndoBlock block(list);
    EXPECT_TRUE(list.InsideUndoBlock());
    Add(list, crInsert);
  }
  EXPECT_FALSE(list.InsideUndoBlock());
  EXPECT_EQ(list.LastChangeBlockNumber(), 11);
  list.Clear();
  list.BeginBlock(0);
  Add(list, crInsert);
  list.EndBlock();
  list.BeginBlock(7);
  Add(list, crInsert);
  list.EndBlock();
  EXPECT_EQ(list.BlockCount(), 0);
  EXPECT_EQ(list.Items(0)->ChangeBlockNumber, 12);
  EXPECT_EQ(list.Items(1)->ChangeBlockNumber, 7);
}

// A number passed with the change wins, even inside a block (5 and 4). Otherwise the open block
// gives its number, or 0 if none is open. The nested BeginBlock(3) keeps the outer 11 and uses up
// no number, so the last block gets 12.
TEST(RodiziziUndoList, BlockNumbersInOrderOfAdding)
{
  TRodiziziUndoList list;
  Add(list, crInsert, 5);
  Add(list, crInsert);
  list.BeginBlock(0);
  Add(list, crInsert);
  list.BeginBlock(3);
  Add(list, crDelete);
  list.EndBlock();
  Add(list, crDelete, 4);
  list.EndBlock();
  Add(list, crCaret);
  list.BeginBlock(0);
  Add(list, crInsert);
  list.EndBlock();
  std::vector<int> numbers;
  for (int i = 0; i < list.ItemCount(); ++i)
    numbers.push_back(list.Items(i)->ChangeBlockNumber);
  EXPECT_EQ(numbers, (std::vector<int>{5, 0, 11, 11, 4, 0, 12}));
}

// Caret moves don't add to ChangeCount: of the four items the insert and the delete count, which
// gives 2.
TEST(RodiziziUndoList, ChangedAndChangeCount)
{
  TRodiziziUndoList list;
  Add(list, crCaret);
  EXPECT_FALSE(list.Changed());
  Add(list, crInsert);
  Add(list, crCaret);
  Add(list, crDelete, 0, QStringLiteral("x"));
  EXPECT_EQ(list.ChangeCount(), 2);
  EXPECT_TRUE(list.Changed());
  EXPECT_EQ(list.LastChangeString(), QStringLiteral("x"));
  auto item = list.PopItem();
  EXPECT_EQ(item->ChangeReason, crDelete);
  EXPECT_EQ(list.ChangeCount(), 1);
  EXPECT_TRUE(list.Changed());
  // This pops the second caret move. Changed turns false although the insert is still in the list
  // and still counted, so Changed can't be replaced by a test for ChangeCount above 0.
  list.PopItem();
  EXPECT_FALSE(list.Changed());
  EXPECT_EQ(list.ChangeCount(), 1);
  list.Clear();
  EXPECT_EQ(list.ChangeCount(), 0);
}

TEST(RodiziziUndoList, GroupBreaksAndNotification)
{
  TRodiziziUndoList list;
  int added = 0;
  list.OnAddedUndo = [&](TRodiziziUndoList* ASender) {
    EXPECT_EQ(ASender, &list);
    ++added;
  };
  list.AddGroupBreak();
  // A break directly after another break is dropped, so the list still holds one item.
  list.AddGroupBreak();
  EXPECT_EQ(list.ItemCount(), 1);
  EXPECT_EQ(list.LastChangeReason(), crGroupBreak);
  Add(list, crCaret);
  list.AddGroupBreak();
  EXPECT_EQ(list.ItemCount(), 3);
  Add(list, crInsert, 3);
  // The insert before it carries block number 3, and no break is added after an item that belongs
  // to a block.
  list.AddGroupBreak();
  EXPECT_EQ(list.ItemCount(), 4);
  list.PushItem(nullptr);
  EXPECT_EQ(list.ItemCount(), 4);
  // Four items went in, two of them breaks, yet the handler ran twice: a listener can't count
  // items by its calls.
  EXPECT_EQ(added, 2);
}

TEST(RodiziziUndoList, LockingNests)
{
  TRodiziziUndoList list;
  list.Lock();
  list.Lock();
  list.Unlock();
  Add(list, crInsert);
  list.AddGroupBreak();
  EXPECT_EQ(list.ItemCount(), 0);
  EXPECT_FALSE(list.Changed());
  list.Unlock();
  // The lock is already released here, so these two calls are surplus. They must not push the
  // depth below zero, or the single Lock further down would fail to stop the next change.
  list.Unlock();
  list.Unlock();
  Add(list, crInsert);
  EXPECT_EQ(list.ItemCount(), 1);
  list.Lock();
  Add(list, crInsert);
  EXPECT_EQ(list.ItemCount(), 1);
}

TEST(RodiziziUndoList, AssignCopiesItemsDeeply)
{
  TRodiziziUndoList source;
  source.AddChange(crPaste, {3, 1}, {1, 1}, {5, 2}, QStringLiteral("abc"), smColumn, 9);
  Add(source, crCaret);
  Add(source, crDelete);
  source.BeginBlock(0);
  source.Lock();
  source.SetInsideRedo(true);

  TRodiziziUndoList target;
  Add(target, crInsert);
  // Assign replaces what the target held and also takes over the open block, the lock and the redo
  // flag. It doesn't count the copied items as changes: the source has a paste and a delete, but
  // the target's ChangeCount is 0.
  target.Assign(source);
  ASSERT_EQ(target.ItemCount(), 3);
  EXPECT_EQ(target.ChangeCount(), 0);
  for (int i = 0; i < 3; ++i)
    EXPECT_NE(target.Items(i), source.Items(i));
  const TRodiziziUndoItem& copy = *target.Items(0);
  EXPECT_EQ(copy.ChangeReason, crPaste);
  EXPECT_EQ(copy.ChangeCaretPosition, (TRodiziziTextPosition{3, 1}));
  EXPECT_EQ(copy.ChangeBeginPosition, (TRodiziziTextPosition{1, 1}));
  EXPECT_EQ(copy.ChangeEndPosition, (TRodiziziTextPosition{5, 2}));
  EXPECT_EQ(copy.ChangeString, QStringLiteral("abc"));
  EXPECT_EQ(copy.ChangeSelectionMode, smColumn);
  EXPECT_EQ(copy.ChangeBlockNumber, 9);
  EXPECT_TRUE(target.InsideUndoBlock());
  EXPECT_EQ(target.BlockCount(), 1);
  EXPECT_TRUE(target.InsideRedo());
  // Dropped, because the lock came along with the copy. After Unlock the next change goes in and
  // gets 11, the number of the block copied from the source.
  Add(target, crInsert);
  EXPECT_EQ(target.ItemCount(), 3);
  target.Unlock();
  Add(target, crInsert);
  EXPECT_EQ(target.LastChangeBlockNumber(), 11);

  auto replacement = std::make_unique<TRodiziziUndoItem>();
  replacement->ChangeReason = crIndent;
  // SetItems passes the replaced item back to the caller, who owns it from then on.
  auto old = target.SetItems(1, std::move(replacement));
  EXPECT_EQ(old->ChangeReason, crCaret);
  EXPECT_EQ(target.Items(1)->ChangeReason, crIndent);
  EXPECT_THROW(target.SetItems(9, nullptr), EListError);
}

// Unblocked neighbours with the same reason form one step, so insert, insert, delete is undone as
// the delete alone and then both inserts.
TEST(RodiziziUndoList, GroupingWalk)
{
  TRodiziziUndoList undo, redo;
  Add(undo, crInsert);
  Add(undo, crInsert);
  Add(undo, crDelete);
  EXPECT_EQ(UndoStep(undo, redo), (std::vector<TRodiziziChangeReason>{crDelete}));
  EXPECT_EQ(UndoStep(undo, redo), (std::vector<TRodiziziChangeReason>{crInsert, crInsert}));
  EXPECT_TRUE(UndoStep(undo, redo).empty());

  // A block is one step whatever its reasons; a group break ends a run of unblocked items.
  undo.Clear();
  Add(undo, crInsert);
  undo.AddGroupBreak();
  Add(undo, crInsert);
  undo.BeginBlock(0);
  Add(undo, crDelete);
  Add(undo, crInsert);
  undo.EndBlock();
  EXPECT_EQ(UndoStep(undo, redo), (std::vector<TRodiziziChangeReason>{crInsert, crDelete}));
  EXPECT_EQ(UndoStep(undo, redo), (std::vector<TRodiziziChangeReason>{crInsert}));
  EXPECT_EQ(undo.LastChangeReason(), crGroupBreak);
  redo.Clear();
  // The walk moves the break to the redo list itself, without the callback, so the break is
  // missing from the reasons but lies below the insert in redo. Redo was cleared first so that its
  // count of 2 covers this step alone.
  EXPECT_EQ(UndoStep(undo, redo), (std::vector<TRodiziziChangeReason>{crInsert}));
  EXPECT_EQ(redo.ItemCount(), 2);
  EXPECT_EQ(redo.Items(0)->ChangeReason, crGroupBreak);

  // Pastes of one text go together even across blocks; without grouping every item is a step.
  undo.Clear();
  Add(undo, crPaste, 1, QStringLiteral("p"));
  Add(undo, crPaste, 2, QStringLiteral("p"));
  Add(undo, crInsert);
  Add(undo, crInsert);
  EXPECT_EQ(UndoStep(undo, redo, false), (std::vector<TRodiziziChangeReason>{crInsert}));
  EXPECT_EQ(UndoStep(undo, redo), (std::vector<TRodiziziChangeReason>{crInsert}));
  EXPECT_EQ(UndoStep(undo, redo), (std::vector<TRodiziziChangeReason>{crPaste, crPaste}));
}

// Redo takes both inserts and then the break beneath them, which leaves the break on top of the
// undo list, where it closes the group again.
TEST(RodiziziUndoList, RedoWalkMovesTheTrailingBreak)
{
  TRodiziziUndoList undo, redo;
  redo.AddGroupBreak();
  Add(redo, crInsert);
  Add(redo, crInsert);
  TRodiziziUndoWalk walk{redo, undo, true, [&] { undo.PushItem(redo.PopItem()); }};
  walk.Redo();
  EXPECT_EQ(redo.ItemCount(), 0);
  ASSERT_EQ(undo.ItemCount(), 3);
  EXPECT_EQ(undo.LastChangeReason(), crGroupBreak);

  // A caller that takes nothing off the list ends the walk instead of looping.
  Add(redo, crInsert);
  TRodiziziUndoWalk stuck{redo, undo, true, [] {}};
  stuck.Redo();
  EXPECT_EQ(redo.ItemCount(), 1);
}

TEST(RodiziziUndo, Options)
{
  TRodiziziUndo undo;
  EXPECT_EQ(undo.Options(), TRodiziziUndoOptions{uoGroupUndo});
  undo.SetOption(uoUndoAfterSave, true);
  undo.SetOption(uoGroupUndo, false);
  TRodiziziUndo copy;
  // Assign replaces the options instead of merging them: the uoGroupUndo that the copy started
  // with is gone.
  copy.Assign(undo);
  EXPECT_EQ(copy.Options(), TRodiziziUndoOptions{uoUndoAfterSave});
}
