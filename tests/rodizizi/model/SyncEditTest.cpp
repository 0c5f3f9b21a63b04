/*
 * Checks the state kept for synchronized editing: its defaults, the tests for whether a position
 * lies in the edited word or in the block, its notifications and its activator picture. Positions
 * are set directly as fields and then queried or shifted. The Assign tests show that only part of
 * the state is copied.
 */
#include "rodizizi/model/Rodizizi.SyncEdit.h"

#include <gtest/gtest.h>

TEST(RodiziziSyncEdit, Defaults)
{
  TRodiziziSyncEdit syncEdit;
  EXPECT_TRUE(syncEdit.Active());
  EXPECT_FALSE(syncEdit.Visible());
  EXPECT_EQ(syncEdit.Options(), TRodiziziSyncEditOptions{seCaseSensitive});
  EXPECT_EQ(syncEdit.ShortCut(), 24650);
  EXPECT_FALSE(syncEdit.BlockSelected);
  EXPECT_FALSE(syncEdit.InEditor);
  EXPECT_EQ(syncEdit.EditWidth, 0);
  EXPECT_EQ(syncEdit.BlockBeginPosition, (TRodiziziTextPosition{0, 0}));
}

TEST(RodiziziSyncEdit, PositionsInEditAndBlock)
{
  TRodiziziSyncEdit syncEdit;
  syncEdit.EditBeginPosition = {5, 2};
  syncEdit.EditEndPosition = {9, 2};
  syncEdit.BlockBeginPosition = {3, 1};
  syncEdit.BlockEndPosition = {2, 4};
  // Both ranges include their beginning and exclude their end: (5,2) is in the edit, (9,2) is not.
  // In the block the character matters only on the first and last line, so (6,3) is inside
  // although the block ends at character 2.
  const std::tuple<TRodiziziTextPosition, bool, bool> cases[] = {
    {{5, 2}, true, true}, {{8, 2}, true, true}, {{9, 2}, false, true}, {{4, 2}, false, true},
    {{6, 1}, false, true}, {{6, 3}, false, true}, {{2, 1}, false, false}, {{3, 1}, false, true},
    {{1, 4}, false, true}, {{2, 4}, false, false}};
  for (const auto& [position, inEdit, inBlock] : cases)
  {
    EXPECT_EQ(syncEdit.IsTextPositionInEdit(position), inEdit) << position.Char << "," << position.Line;
    EXPECT_EQ(syncEdit.IsTextPositionInBlock(position), inBlock) << position.Char << "," << position.Line;
  }
  // The argument is a difference and the line stays as it is: 9 - 3 = 6 here, and 5 + 2 = 7 for
  // the beginning below.
  syncEdit.MoveEndPositionChar(-3);
  EXPECT_EQ(syncEdit.EditEndPosition, (TRodiziziTextPosition{6, 2}));
  syncEdit.MoveBeginPositionChar(2);
  EXPECT_EQ(syncEdit.EditBeginPosition, (TRodiziziTextPosition{7, 2}));
}

TEST(RodiziziSyncEdit, NotificationsAndAssign)
{
  TRodiziziSyncEdit syncEdit;
  int changes = 0;
  syncEdit.OnChange = [&](TRodiziziSyncEdit* ASender) {
    EXPECT_EQ(ASender, &syncEdit);
    ++changes;
  };
  syncEdit.SetVisible(false);
  syncEdit.SetVisible(false);
  // SetVisible notifies even when the value stays the same.
  EXPECT_EQ(changes, 2);
  syncEdit.SetVisible(true);
  syncEdit.Abort();
  EXPECT_FALSE(syncEdit.Visible());
  // Showing and aborting together add one notification, not two.
  EXPECT_EQ(changes, 3);

  TRodiziziSyncEdit source;
  source.SetOptions({});
  source.SetActive(false);
  source.SetShortCut(scCtrl | 'K');
  source.EditWidth = 4;
  syncEdit.Assign(source);
  EXPECT_EQ(changes, 4);
  EXPECT_FALSE(syncEdit.Active());
  EXPECT_EQ(syncEdit.ShortCut(), scCtrl | 'K');
  // Options and EditWidth are not copied: the source has no options and a width of 4, yet the
  // target keeps its own values.
  EXPECT_EQ(syncEdit.Options(), TRodiziziSyncEditOptions{seCaseSensitive});
  EXPECT_EQ(syncEdit.EditWidth, 0);

  syncEdit.SetOption(seCaseSensitive, false);
  EXPECT_TRUE(syncEdit.Options().IsEmpty());
  syncEdit.SyncItems = {{1, 0}, {4, 2}};
  syncEdit.ClearSyncItems();
  EXPECT_TRUE(syncEdit.SyncItems.isEmpty());
}

TEST(RodiziziSyncEdit, ActivatorIsTheBuiltInGlyphAndAssignCopiesIt)
{
  TRodiziziSyncEdit syncEdit;
  EXPECT_EQ(syncEdit.Activator()->Width(), 16);
  EXPECT_EQ(syncEdit.Activator()->Height(), 16);
  EXPECT_TRUE(syncEdit.Activator()->Visible());
  EXPECT_EQ(syncEdit.Activator()->Left(), 2);

  TRodiziziSyncEdit source;
  source.Activator()->SetVisible(false);
  source.Activator()->SetLeft(5);
  // A size other than the built-in 16 by 16 makes it visible in the width which picture Assign has
  // left in place.
  QImage own(8, 8, QImage::Format_RGB32);
  own.fill(Qt::red);
  source.Activator()->SetBitmap(own);
  syncEdit.Assign(source);
  EXPECT_FALSE(syncEdit.Activator()->Visible());
  EXPECT_EQ(syncEdit.Activator()->Left(), 5);
  EXPECT_EQ(syncEdit.Activator()->Width(), 8) << "the user's picture wins over the built-in one";
  // Assign copies the contents, and each object keeps an activator of its own, so later changes to
  // the source do not reach the target through a shared pointer.
  EXPECT_NE(syncEdit.Activator(), source.Activator());
}
