/*
 * Checks the completion proposal model: its starting values, what copying carries over, how its
 * width scales, and its list of snippets. Two helpers serve the snippet checks. One fills an item
 * with values derived from a seed and the other compares two items field by field, so a test can
 * fill, copy and compare. Each test builds its own objects, so the tests share no state and can
 * run in any order.
 */
#include "platform/Exception.h"
#include "rodizizi/model/Rodizizi.CompletionProposal.h"

#include <gtest/gtest.h>

namespace {

// Packs the option set into an integer so that a test can compare the whole set with one number.
// The enumerator's value is its bit position, so reordering the enum changes the result. An option
// outside the range cpoAutoInvoke to cpoShowShadow would go unnoticed.
int OptionBits(TRodiziziCompletionProposalOptions AOptions)
{
  int result = 0;
  for (int option = cpoAutoInvoke; option <= cpoShowShadow; ++option)
    if (AOptions.Contains(TRodiziziCompletionProposalOption(option)))
      result |= 1 << option;
  return result;
}

// The six coordinates run from ASeed + 1 to ASeed + 6, so no two are equal within one item and a
// copy that swaps row and column shows up. ExecuteWith only alternates between 0 and 1, so seeds 3
// and 7 share the value 1.
void FillSnippet(TRodiziziCompletionProposalSnippetItem& AItem, int ASeed)
{
  AItem.SetDescription(QStringLiteral("description %1").arg(ASeed));
  AItem.SetExecuteWith(quint8(ASeed % 2));
  AItem.SetGroupName(QStringLiteral("group %1").arg(ASeed));
  AItem.SetKeyword(QStringLiteral("keyword%1").arg(ASeed));
  AItem.Position()->SetActive(true);
  AItem.Position()->SetColumn(ASeed + 1);
  AItem.Position()->SetRow(ASeed + 2);
  AItem.Selection()->SetActive(true);
  AItem.Selection()->SetFromColumn(ASeed + 3);
  AItem.Selection()->SetFromRow(ASeed + 4);
  AItem.Selection()->SetToColumn(ASeed + 5);
  AItem.Selection()->SetToRow(ASeed + 6);
  // Seed 1 gives Ctrl+B and seed 3 gives Ctrl+D. The sum stays a capital letter only for seeds 0
  // to 25.
  AItem.SetShortCut(TShortCut(scCtrl | ('A' + ASeed)));
  AItem.SetSnippet({QStringLiteral("line %1").arg(ASeed), QStringLiteral("{SelectedText}")});
}

// Uses EXPECT and not ASSERT, so one run reports all the fields that differ. A property added to
// the item needs a line here and in FillSnippet, or a copy that forgets it still passes.
void ExpectSameSnippet(const TRodiziziCompletionProposalSnippetItem& AActual,
  const TRodiziziCompletionProposalSnippetItem& AExpected)
{
  EXPECT_EQ(AActual.Description(), AExpected.Description());
  EXPECT_EQ(AActual.ExecuteWith(), AExpected.ExecuteWith());
  EXPECT_EQ(AActual.GroupName(), AExpected.GroupName());
  EXPECT_EQ(AActual.Keyword(), AExpected.Keyword());
  EXPECT_EQ(AActual.Position()->Active(), AExpected.Position()->Active());
  EXPECT_EQ(AActual.Position()->Column(), AExpected.Position()->Column());
  EXPECT_EQ(AActual.Position()->Row(), AExpected.Position()->Row());
  EXPECT_EQ(AActual.Selection()->Active(), AExpected.Selection()->Active());
  EXPECT_EQ(AActual.Selection()->FromColumn(), AExpected.Selection()->FromColumn());
  EXPECT_EQ(AActual.Selection()->FromRow(), AExpected.Selection()->FromRow());
  EXPECT_EQ(AActual.Selection()->ToColumn(), AExpected.Selection()->ToColumn());
  EXPECT_EQ(AActual.Selection()->ToRow(), AExpected.Selection()->ToRow());
  EXPECT_EQ(AActual.ShortCut(), AExpected.ShortCut());
  EXPECT_EQ(AActual.Snippet(), AExpected.Snippet());
}

} // namespace

TEST(RodiziziCompletionProposal, StartsWithItsDefaults)
{
  const TRodiziziCompletionProposal proposal;
  EXPECT_TRUE(proposal.Active());
  EXPECT_EQ(proposal.CloseChars(), QStringLiteral("()[]. "));
  EXPECT_EQ(proposal.KeywordCase(), kcLowerCase);
  // 54 is 2 + 4 + 16 + 32, so bits 1, 2, 4 and 5 are set and only the options with those values
  // start switched on.
  EXPECT_EQ(OptionBits(proposal.Options()), 54);
  // 16416 is 16384 for Ctrl plus 32 for the space key.
  EXPECT_EQ(proposal.ShortCut(), 16416);
  EXPECT_EQ(ShortCutToText(proposal.ShortCut()), QStringLiteral("Ctrl+Space"));
  EXPECT_FALSE(proposal.Visible());
  EXPECT_EQ(proposal.VisibleLines(), 8);
  EXPECT_EQ(proposal.Width(), 260);
  EXPECT_EQ(proposal.MinHeight(), 0);
  EXPECT_TRUE(proposal.Snippets()->Active());
  EXPECT_EQ(proposal.Snippets()->Items()->Count(), 0);
  EXPECT_FALSE(proposal.Trigger()->Active());
  EXPECT_EQ(proposal.Trigger()->Chars(), QStringLiteral("."));
  EXPECT_EQ(proposal.Trigger()->Interval(), 300);

  const TRodiziziCompletionProposalSnippetItem item;
  EXPECT_EQ(item.ExecuteWith(), 255);
  EXPECT_EQ(item.ShortCut(), scNone);
  EXPECT_TRUE(item.Snippet().isEmpty());
  EXPECT_EQ(item.DisplayName(), QStringLiteral("(unnamed)"));
}

// The source gets values that differ from the defaults, so a copied field can be told from an
// untouched one. The last four checks hold what Assign leaves alone: keyword case, both minimum
// sizes and visibility.
TEST(RodiziziCompletionProposal, AssignCopiesTheSharedSettingsOnly)
{
  TRodiziziCompletionProposal source;
  source.SetActive(false);
  source.SetCloseChars(QStringLiteral(";"));
  source.SetKeywordCase(kcUpperCase);
  source.SetMinHeight(5);
  source.SetMinWidth(6);
  source.SetOption(cpoAutoInvoke, true);
  source.SetOption(cpoFiltered, false);
  source.SetShortCut(scCtrl | 'J');
  source.Trigger()->SetActive(true);
  source.Trigger()->SetChars(QStringLiteral(".:"));
  source.Trigger()->SetInterval(50);
  source.SetVisible(true);
  source.SetVisibleLines(12);
  source.SetWidth(400);
  source.Snippets()->SetActive(false);
  FillSnippet(*source.Snippets()->Items()->Add(), 1);

  TRodiziziCompletionProposal target;
  // This item has to disappear: Assign replaces the target's list instead of appending to it, so
  // the count below is 1 and not 2.
  target.Snippets()->Items()->Add()->SetKeyword(QStringLiteral("old"));
  target.Assign(source);
  EXPECT_FALSE(target.Active());
  EXPECT_EQ(target.CloseChars(), QStringLiteral(";"));
  EXPECT_EQ(target.Options(), source.Options());
  EXPECT_EQ(target.ShortCut(), scCtrl | 'J');
  EXPECT_TRUE(target.Trigger()->Active());
  EXPECT_EQ(target.Trigger()->Chars(), QStringLiteral(".:"));
  EXPECT_EQ(target.Trigger()->Interval(), 50);
  EXPECT_EQ(target.VisibleLines(), 12);
  EXPECT_EQ(target.Width(), 400);
  EXPECT_FALSE(target.Snippets()->Active());
  // ASSERT ends the test on a wrong count, because reading an index past the end throws.
  ASSERT_EQ(target.Snippets()->Items()->Count(), 1);
  ExpectSameSnippet(*target.Snippets()->Items(0), *source.Snippets()->Items(0));
  EXPECT_NE(target.Snippets()->Items(0), source.Snippets()->Items(0));

  EXPECT_EQ(target.KeywordCase(), kcLowerCase);
  EXPECT_EQ(target.MinHeight(), 0);
  EXPECT_EQ(target.MinWidth(), 0);
  EXPECT_FALSE(target.Visible());
}

TEST(RodiziziCompletionProposal, ChangeScaleRoundsTheWidth)
{
  struct TCase
  {
    int Width, Multiplier, Divider, Expected;
  };
  // 5 * 3 / 2 is 7.5 and gives 8, where plain integer division would give 7. A divider of 0 leaves
  // the width unchanged.
  const TCase cases[] = {{260, 3, 2, 390}, {260, 96, 96, 260}, {5, 3, 2, 8}, {260, 1, 0, 260}};
  for (const TCase& c : cases)
  {
    TRodiziziCompletionProposal proposal;
    proposal.SetWidth(c.Width);
    proposal.ChangeScale(c.Multiplier, c.Divider);
    EXPECT_EQ(proposal.Width(), c.Expected) << c.Width << "*" << c.Multiplier << "/" << c.Divider;
  }
}

TEST(RodiziziCompletionProposalSnippets, ItemsCopyAndFindKeywords)
{
  TRodiziziCompletionProposalSnippets snippets;
  TRodiziziCompletionProposalSnippetItems& items = *snippets.Items();
  EXPECT_EQ(items.Owner(), &snippets);
  items.Add()->SetKeyword(QStringLiteral("SELECT"));
  items.Insert(0)->SetKeyword(QStringLiteral("first"));
  EXPECT_EQ(items.Items(0)->Keyword(), QStringLiteral("first"));
  // The lookup ignores case but needs the whole keyword.
  EXPECT_TRUE(items.DoesKeywordExist(QStringLiteral("select")));
  EXPECT_FALSE(items.DoesKeywordExist(QStringLiteral("sel")));
  // The list holds two items here, so both indexes are out of range. The failed Insert adds
  // nothing, as the later counts of 2 show.
  EXPECT_THROW(items.Insert(3), EStringListError);
  EXPECT_THROW(items.Items(2), EStringListError);

  // The target's own corners and caret position are overwritten, not kept.
  TRodiziziCompletionProposalSnippetItem source;
  FillSnippet(source, 3);
  // Seed 7 sets the coordinates to 8 to 13 while the source has 4 to 9, so each one must change in
  // the copy.
  FillSnippet(*items.Items(1), 7);
  items.SetItems(1, source);
  ExpectSameSnippet(*items.Items(1), source);
  EXPECT_EQ(items.Items(1)->DisplayName(), QStringLiteral("keyword3"));

  TRodiziziCompletionProposalSnippets copy;
  copy.SetItems(items);
  ASSERT_EQ(copy.Items()->Count(), 2);
  ExpectSameSnippet(*copy.Items(1), source);
  // Deleting from the copy must not shorten the original, which shows that the two lists are
  // independent.
  copy.Items()->Delete(0);
  EXPECT_EQ(items.Count(), 2);
}
