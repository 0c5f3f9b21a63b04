#include "platform/Exception.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Regions.h"
#include "rodizizi/model/Rodizizi.SkipRegions.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

TEST(RodiziziCodeFoldingRegions, ItemsCarryTokensAndDefaults)
{
  TRodiziziCodeFoldingRegion region;
  EXPECT_EQ(region.EscapeChar(), QChar());
  TRodiziziCodeFoldingRegionItem* item = region.Add(QStringLiteral("BEGIN"), QStringLiteral("END"));
  EXPECT_EQ(item->OpenTokenLength(), 5);
  EXPECT_EQ(item->CloseTokenLength(), 3);
  EXPECT_TRUE(item->BreakCharFollows());
  EXPECT_FALSE(item->ShowGuideLine());
  EXPECT_FALSE(item->TokenEndIsPreviousLine());
  EXPECT_TRUE(region.Contains(QStringLiteral("BEGIN"), QStringLiteral("END")));
  EXPECT_FALSE(region.Contains(QStringLiteral("begin"), QStringLiteral("end")));
  EXPECT_EQ(region.Items(0), item);
  EXPECT_THROW(region.Items(1), EStringListError);

  item->SetSkipIfFoundAfterOpenTokenArrayCount(3);
  EXPECT_EQ(item->SkipIfFoundAfterOpenTokenArray(), QStringList({QString(), QString(), QString()}));
  item->SetSkipIfFoundAfterOpenTokenArrayCount(1);
  EXPECT_EQ(item->SkipIfFoundAfterOpenTokenArrayCount(), 1);

  TRodiziziSkipRegionItem* skip = region.SkipRegions()->Add(QStringLiteral("/*"), QStringLiteral("*/"));
  EXPECT_EQ(skip->RegionType(), ritUnspecified);
  EXPECT_FALSE(skip->SkipEmptyChars());
  EXPECT_EQ(skip->SkipIfNextCharIsNot(), QChar());
  EXPECT_TRUE(region.SkipRegions()->Contains(QStringLiteral("/*"), QStringLiteral("*/")));
  EXPECT_FALSE(region.SkipRegions()->Contains(QStringLiteral("/*"), QStringLiteral("*)")));
  EXPECT_EQ(region.SkipRegions()->SkipRegionItems(0), skip);
}

TEST(RodiziziCodeFoldingRanges, CollapsableNeedsTwoLinesOrAnEndBeforeTheCloseToken)
{
  TRodiziziCodeFoldingRegion region;
  TRodiziziCodeFoldingRegionItem* item = region.Add(QStringLiteral("BEGIN"), QStringLiteral("END"));
  TRodiziziAllCodeFoldingRanges all;
  TRodiziziCodeFoldingRange* oneLine = all.Add(&all, 5, 0, 0, item, 5);
  TRodiziziCodeFoldingRange* textFolding = all.Add(&all, 5, 0, 0, nullptr, 5);
  EXPECT_FALSE(oneLine->Collapsable());
  item->SetTokenEndIsPreviousLine(true);
  EXPECT_TRUE(oneLine->Collapsable());
  EXPECT_FALSE(textFolding->Collapsable());
  textFolding->Widen(2);
  EXPECT_TRUE(textFolding->Collapsable());
  textFolding->MoveBy(-3);
  EXPECT_EQ(textFolding->FromLine(), 2);
  EXPECT_EQ(textFolding->ToLine(), 4);
  EXPECT_EQ(textFolding->CollapsedBy(), -1);
  EXPECT_EQ(textFolding->AllCodeFoldingRanges(), &all);
}

namespace {

// outer (level 0) > inner (level 1) > leaf (level 2), lines 1 to 10.
struct TTree
{
  TRodiziziAllCodeFoldingRanges All;
  TRodiziziCodeFoldingRange* Outer = All.Add(&All, 1, 0, 0, nullptr, 10);
  TRodiziziCodeFoldingRange* Inner = Outer->SubCodeFoldingRanges()->Add(&All, 2, 2, 1, nullptr, 8);
  TRodiziziCodeFoldingRange* Leaf = Inner->SubCodeFoldingRanges()->Add(&All, 3, 4, 2, nullptr, 5);

  static void Collapse(TRodiziziCodeFoldingRange* ARange, bool ACollapsed)
  {
    ARange->SetCollapsed(ACollapsed);
    ARange->SetParentCollapsedOfSubCodeFoldingRanges(ACollapsed, ARange->FoldRangeLevel());
  }
};

} // namespace

TEST(RodiziziCodeFoldingRanges, CollapseKeepsTheMarkOfTheInnerCollapsedRange)
{
  TTree tree;
  ASSERT_EQ(tree.All.AllCount(), 3);
  EXPECT_EQ(tree.All.Count(), 1);

  TTree::Collapse(tree.Inner, true);
  EXPECT_TRUE(tree.Leaf->ParentCollapsed());
  EXPECT_EQ(tree.Leaf->CollapsedBy(), 1);

  TTree::Collapse(tree.Outer, true);
  EXPECT_EQ(tree.Inner->CollapsedBy(), 0);
  EXPECT_EQ(tree.Leaf->CollapsedBy(), 1);

  TTree::Collapse(tree.Outer, false);
  EXPECT_FALSE(tree.Inner->ParentCollapsed());
  EXPECT_EQ(tree.Inner->CollapsedBy(), -1);
  EXPECT_TRUE(tree.Leaf->ParentCollapsed());
  EXPECT_EQ(tree.Leaf->CollapsedBy(), 1);

  TTree::Collapse(tree.Inner, false);
  EXPECT_FALSE(tree.Leaf->ParentCollapsed());
  EXPECT_EQ(tree.Leaf->CollapsedBy(), -1);
}

TEST(RodiziziCodeFoldingRanges, FlatListOwnsEveryRangeInCreationOrder)
{
  TTree tree;
  EXPECT_EQ(tree.All.Items(0), tree.Outer);
  EXPECT_EQ(tree.All.Items(2), tree.Leaf);
  EXPECT_EQ(tree.All.Items(3), nullptr);
  EXPECT_EQ(tree.All.Items(-1), nullptr);
  const TRodiziziCodeFoldingRanges& topLevel = tree.All;
  EXPECT_EQ(topLevel.Items(0), tree.Outer);
  EXPECT_THROW(topLevel.Items(1), EStringListError);

  TRodiziziAllCodeFoldingRanges other;
  TRodiziziCodeFoldingRange* stranger = other.Add(&other, 1, 0, 0, nullptr, 2);
  tree.All.Delete(stranger);
  EXPECT_EQ(tree.All.AllCount(), 3);
  EXPECT_EQ(other.AllCount(), 1);

  tree.All.ClearAll();
  EXPECT_EQ(tree.All.AllCount(), 0);
  EXPECT_EQ(tree.All.Count(), 0);
  tree.All.ClearAll();
}

// A range freed through the flat list must leave its parent's sub-ranges, or collapsing the
// parent would touch freed memory (the sanitizer reports it as a use after free).
TEST(RodiziziCodeFoldingRanges, DeletedRangeIsGoneFromEveryList)
{
  TTree tree;
  tree.All.Delete(tree.Inner);
  EXPECT_EQ(tree.All.AllCount(), 2);
  EXPECT_EQ(tree.Outer->SubCodeFoldingRanges()->Count(), 0);
  TTree::Collapse(tree.Outer, true);
  TTree::Collapse(tree.Outer, false);

  // The freed range's children stay owned by the flat list and can still be freed and moved.
  EXPECT_EQ(tree.All.Items(1), tree.Leaf);
  tree.Leaf->MoveBy(1);
  tree.All.Delete(tree.Leaf);
  EXPECT_EQ(tree.All.AllCount(), 1);

  tree.All.Delete(tree.Outer);
  EXPECT_EQ(tree.All.Count(), 0);
  EXPECT_EQ(tree.All.AllCount(), 0);
}

TEST(RodiziziCodeFoldingRanges, ClearedListLeavesItsRangesFreeable)
{
  TTree tree;
  tree.Outer->SubCodeFoldingRanges()->Clear();
  tree.All.Clear();
  EXPECT_EQ(tree.All.AllCount(), 3);
  tree.All.Delete(tree.Inner);
  tree.All.Delete(tree.Outer);
  EXPECT_EQ(tree.All.Items(0), tree.Leaf);
}

namespace {

// The number of ranges whose flags say they are folded, counted one by one.
int CountFolded(const TRodiziziAllCodeFoldingRanges& AAll)
{
  int count = 0;
  for (int i = 0; i < AAll.AllCount(); ++i)
    count += int(AAll.Items(i)->Collapsed() || AAll.Items(i)->ParentCollapsed());
  return count;
}

} // namespace

TEST(RodiziziCodeFoldingRanges, FoldedCountFollowsCollapsingExpandingAndDeleting)
{
  TTree tree;
  EXPECT_EQ(tree.All.FoldedCount(), 0);
  TTree::Collapse(tree.Inner, true);
  EXPECT_EQ(tree.All.FoldedCount(), 2);
  TTree::Collapse(tree.Outer, true);
  EXPECT_EQ(tree.All.FoldedCount(), 3);
  // Setting a flag to what it is changes nothing.
  tree.Inner->SetCollapsed(true);
  tree.Leaf->SetParentCollapsed(true);
  EXPECT_EQ(tree.All.FoldedCount(), 3);
  TTree::Collapse(tree.Outer, false);
  EXPECT_EQ(tree.All.FoldedCount(), 2);
  EXPECT_EQ(tree.All.FoldedCount(), CountFolded(tree.All));

  tree.All.Delete(tree.Leaf);
  EXPECT_EQ(tree.All.FoldedCount(), 1);
  TTree::Collapse(tree.Outer, true);
  EXPECT_EQ(tree.All.FoldedCount(), 2);
  tree.All.DeleteWhere([](const TRodiziziCodeFoldingRange& ARange) { return ARange.FromLine() == 2; });
  EXPECT_EQ(tree.All.FoldedCount(), 1);
  EXPECT_EQ(tree.All.FoldedCount(), CountFolded(tree.All));
  tree.All.ClearAll();
  EXPECT_EQ(tree.All.FoldedCount(), 0);
  tree.All.Add(&tree.All, 1, 0, 0, nullptr, 3)->SetCollapsed(true);
  EXPECT_EQ(tree.All.FoldedCount(), 1);
}

namespace {

struct TLines
{
  int From;
  int To;
  bool operator==(const TLines&) const = default;
};

// Ranges of every kind beside an insertion point: before it, around it, starting on it,
// after it, and one whose end lies before its start.
std::vector<TRodiziziCodeFoldingRange*> AddShiftRanges(TRodiziziAllCodeFoldingRanges& AAll)
{
  std::vector<TRodiziziCodeFoldingRange*> ranges;
  for (const TLines lines : {TLines{1, 3}, TLines{2, 30}, TLines{5, 9}, TLines{6, 6}, TLines{10, 12}, TLines{11, 4},
                             TLines{12, 20}, TLines{25, 26}, TLines{30, 0}})
    ranges.push_back(AAll.Add(&AAll, lines.From, 0, 0, nullptr, lines.To));
  return ranges;
}

std::vector<TLines> LinesOf(const std::vector<TRodiziziCodeFoldingRange*>& ARanges)
{
  std::vector<TLines> lines;
  for (const TRodiziziCodeFoldingRange* range : ARanges)
    lines.push_back({range->FromLine(), range->ToLine()});
  return lines;
}

// Lines going in before ALine, range by range: a start from ALine on moves, and so does
// an end from there on or one whose range starts there.
void ShiftEachRange(const std::vector<TRodiziziCodeFoldingRange*>& ARanges, int ALine, int ACount)
{
  for (TRodiziziCodeFoldingRange* range : ARanges)
    if (range->FromLine() >= ALine)
      range->MoveBy(ACount);
    else if (range->ToLine() >= ALine)
      range->Widen(ACount);
}

} // namespace

// A series of insertions, each where the one before left the caret, then elsewhere: the
// pending shift gives the lines that moving each range gives.
TEST(RodiziziCodeFoldingRanges, PendingShiftGivesTheLinesOfMovingEachRange)
{
  struct TInsertion
  {
    int Line;
    int Count;
  };
  const std::vector<TInsertion> insertions = {{10, 1}, {11, 1}, {12, 2}, {12, 1}, {15, 3}, {10, 1}, {40, 2},
                                              {1, 1},  {2, 1},  {3, 1},  {12, 1}, {11, 1}, {50, 5}, {55, 1}};
  TRodiziziAllCodeFoldingRanges lazy;
  TRodiziziAllCodeFoldingRanges eager;
  const std::vector<TRodiziziCodeFoldingRange*> lazyRanges = AddShiftRanges(lazy);
  const std::vector<TRodiziziCodeFoldingRange*> eagerRanges = AddShiftRanges(eager);
  for (std::size_t i = 0; i < insertions.size(); ++i)
  {
    lazy.ShiftLines(insertions[i].Line, insertions[i].Count);
    ShiftEachRange(eagerRanges, insertions[i].Line, insertions[i].Count);
    ASSERT_EQ(LinesOf(lazyRanges), LinesOf(eagerRanges)) << "after insertion " << i;
  }
  // Changing a range settles the pending shift first; a range added now has its lines as given.
  lazyRanges[4]->Widen(2);
  eagerRanges[4]->Widen(2);
  TRodiziziCodeFoldingRange* added = lazy.Add(&lazy, 13, 0, 0, nullptr, 14);
  lazy.ShiftLines(13, 1);
  ShiftEachRange(eagerRanges, 13, 1);
  EXPECT_EQ(LinesOf(lazyRanges), LinesOf(eagerRanges));
  EXPECT_EQ((TLines{added->FromLine(), added->ToLine()}), (TLines{14, 15}));
  lazy.SettleShift();
  EXPECT_EQ(LinesOf(lazyRanges), LinesOf(eagerRanges));
}

// Ranges that DeleteWhere picks are gone from every list; the next Adds make ranges with
// none of their state, and a range kept under one of them can still be freed.
TEST(RodiziziCodeFoldingRanges, PickedRangesComeBackAsNew)
{
  TTree tree;
  tree.Leaf->SetCollapsed(true);
  TTree::Collapse(tree.Outer, true);
  tree.Outer->SetIsExtraTokenFound(true);
  tree.Outer->SetGuideLineOffset(7);
  tree.Outer->SetCollapseMarkRect(QRect(1, 2, 3, 4));
  tree.All.DeleteWhere([](const TRodiziziCodeFoldingRange& ARange) { return ARange.FoldRangeLevel() < 2; });
  ASSERT_EQ(tree.All.AllCount(), 1);
  EXPECT_EQ(tree.All.Count(), 0);
  EXPECT_EQ(tree.All.Items(0), tree.Leaf);

  TRodiziziCodeFoldingRegionItem item;
  TRodiziziCodeFoldingRange* first = tree.All.Add(&tree.All, 20, 1, 0, &item, 30);
  TRodiziziCodeFoldingRange* second = first->SubCodeFoldingRanges()->Add(&tree.All, 21, 2, 1, nullptr, 22);
  TRodiziziCodeFoldingRange* third = tree.All.Add(&tree.All, 40, 3, 0, nullptr, 41);
  EXPECT_EQ(tree.All.AllCount(), 4);
  for (TRodiziziCodeFoldingRange* range : {first, second, third})
  {
    EXPECT_FALSE(range->Collapsed());
    EXPECT_FALSE(range->ParentCollapsed());
    EXPECT_EQ(range->CollapsedBy(), -1);
    EXPECT_FALSE(range->IsExtraTokenFound());
    EXPECT_EQ(range->GuideLineOffset(), 0);
    EXPECT_TRUE(range->CollapseMarkRect().isNull());
    EXPECT_EQ(range->AllCodeFoldingRanges(), &tree.All);
  }
  EXPECT_EQ(first->FromLine(), 20);
  EXPECT_EQ(first->ToLine(), 30);
  EXPECT_EQ(first->RegionItem(), &item);
  EXPECT_EQ(first->SubCodeFoldingRanges()->Count(), 1);
  EXPECT_EQ(second->SubCodeFoldingRanges()->Count(), 0);
  EXPECT_EQ(third->SubCodeFoldingRanges()->Count(), 0);
  EXPECT_EQ(tree.All.Count(), 2);

  // The kept leaf left its freed parent's list; it and the new ones free cleanly.
  tree.All.Delete(tree.Leaf);
  tree.All.Delete(second);
  EXPECT_EQ(first->SubCodeFoldingRanges()->Count(), 0);
  tree.All.DeleteWhere([](const TRodiziziCodeFoldingRange&) { return true; });
  EXPECT_EQ(tree.All.AllCount(), 0);
  tree.All.ClearAll();
}

namespace {

// A random forest of ranges, some of them also standing in a list outside the owner's
// tree, made the same way from one seed; a range's FromLine names it.
struct TRandomForest
{
  explicit TRandomForest(unsigned ASeed)
  {
    std::mt19937 random(ASeed);
    std::vector<TRodiziziCodeFoldingRange*> ranges;
    const int count = 1 + int(random() % 60);
    for (int line = 1; line <= count; ++line)
    {
      const unsigned where = random() % 8;
      TRodiziziCodeFoldingRanges* list = where == 0 ? &Outside
        : where < 3 || ranges.empty() ? &All
        : ranges[random() % ranges.size()]->SubCodeFoldingRanges();
      ranges.push_back(list->Add(&All, line, 0, 0, nullptr, line));
    }
  }

  static std::vector<int> Names(const TRodiziziCodeFoldingRanges& AList)
  {
    std::vector<int> names;
    for (int i = 0; i < AList.Count(); ++i)
      names.push_back(AList.Items(i)->FromLine());
    return names;
  }

  // Every list with the names of its ranges: the flat list, the top-level list, the
  // outside list, and each range's sub-ranges.
  std::vector<std::vector<int>> Shape() const
  {
    std::vector<std::vector<int>> shape{{}, Names(All), Names(Outside)};
    for (int i = 0; i < All.AllCount(); ++i)
    {
      shape[0].push_back(All.Items(i)->FromLine());
      shape.push_back(Names(*All.Items(i)->SubCodeFoldingRanges()));
    }
    return shape;
  }

  // Declared first so that it outlives the ranges listed in it.
  TRodiziziCodeFoldingRanges Outside;
  TRodiziziAllCodeFoldingRanges All;
};

}  // namespace

// However the picked ranges lie in the lists, all at once leaves the lists as freeing
// them one by one does.
TEST(RodiziziCodeFoldingRanges, DeleteWhereLeavesWhatSingleDeletesLeave)
{
  for (unsigned seed = 1; seed <= 300; ++seed)
  {
    TRandomForest picked(seed);
    TRandomForest single(seed);
    std::mt19937 random(seed * 7919u);
    const unsigned share = random() % 5;
    std::vector<bool> doomed(std::size_t(picked.All.AllCount()) + 1);
    for (std::size_t line = 1; line < doomed.size(); ++line)
      doomed[line] = random() % 4 < share;
    picked.All.DeleteWhere([&doomed](const TRodiziziCodeFoldingRange& ARange) {
      return doomed[std::size_t(ARange.FromLine())];
    });
    for (int i = single.All.AllCount() - 1; i >= 0; --i)
      if (doomed[std::size_t(single.All.Items(i)->FromLine())])
        single.All.Delete(single.All.Items(i));
    ASSERT_EQ(picked.Shape(), single.Shape()) << "seed " << seed;
  }
}

// The index follows the items added since it was last asked for, and keeps items of one
// open token in the order they were added.
TEST(RodiziziCodeFoldingRegions, ItemIndexFollowsAddedItems)
{
  TRodiziziCodeFoldingRegion region;
  const auto key = [](const QString& AToken) {
    quint64 hash = 0;
    for (QChar c : AToken)
      hash = TRodiziziFoldItemIndex::HashStep(hash, c.unicode());
    return TRodiziziFoldItemIndex::Key(hash, int(AToken.size()));
  };
  // Every guess, right or wrong, gives the items that the table does.
  const auto found = [&region, &key](const QString& AToken) {
    std::vector<int> items;
    const TRodiziziFoldItemIndex& index = region.ItemIndex();
    for (int i = index.First(key(AToken)); i >= 0; i = index.Next(i))
      items.push_back(i);
    for (int guess : {-1, 0, 1, 2, 500, 1001, 1002, 1003, 5000})
      EXPECT_EQ(index.First(key(AToken), guess), items.empty() ? -1 : items.front())
        << AToken.toStdString() << " guessing " << guess;
    return items;
  };
  EXPECT_TRUE(found(QStringLiteral("BEGIN")).empty());
  region.Add(QStringLiteral("BEGIN"), QStringLiteral("END"));
  region.Add(QString(), QStringLiteral("X"));
  EXPECT_EQ(found(QStringLiteral("BEGIN")), std::vector<int>({0}));
  for (int i = 0; i < 1000; ++i)
    region.Add(QStringLiteral("<T%1>").arg(i), QStringLiteral("</T%1>").arg(i));
  region.Add(QStringLiteral("BEGIN"), QStringLiteral("FINISH"));
  EXPECT_EQ(found(QStringLiteral("BEGIN")), std::vector<int>({0, 1002}));
  EXPECT_EQ(found(QStringLiteral("<T999>")), std::vector<int>({1001}));
  EXPECT_TRUE(found(QStringLiteral("<T1000>")).empty());
  EXPECT_TRUE(found(QString()).empty());
  std::vector<int> lengths;
  for (const TRodiziziFoldItemIndex::TLength& length : region.ItemIndex().Lengths())
    lengths.push_back(length.Length);
  EXPECT_EQ(lengths, std::vector<int>({4, 5, 6}));
  const TRodiziziFoldItemIndex::TLength& five = region.ItemIndex().Lengths()[1];
  EXPECT_TRUE(five.Last.Has('N'));
  EXPECT_TRUE(five.Last.Has('>'));
  EXPECT_FALSE(region.ItemIndex().Lengths()[0].Last.Has('N'));
  EXPECT_FALSE(five.Last.Has(0x100));
  // "BEGIN" and "<T10>" to "<T99>".
  EXPECT_TRUE(five.Second.Has('E'));
  EXPECT_TRUE(five.Second.Has('T'));
  EXPECT_FALSE(five.Second.Has('1'));
  EXPECT_TRUE(five.BeforeLast.Has('I'));
  for (char digit = '0'; digit <= '9'; ++digit)
    EXPECT_TRUE(five.BeforeLast.Has(ushort(digit))) << digit;
  EXPECT_FALSE(five.BeforeLast.Has('>'));
}
