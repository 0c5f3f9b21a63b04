/*
 * Checks how the editor finds, selects and steps over words, measures and trims blanks, rescans
 * highlighter states and looks up hooked command handlers. Each test makes its own TEditorFixture,
 * calls the editor directly and compares the position, text or index it gives. Positions are
 * written {character, line}, with characters counted from 1 and lines from 0, so a caret behind a
 * line's last character stands at the line's length plus 1. Where a test runs a table of cases,
 * they share one editor, and the loop sets again whatever a case depends on.
 */
#include "EditorFixture.h"
#include "EditorTestAccess.h"

#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/model/Rodizizi.KeyCommands.h"
#include "rodizizi/model/Rodizizi.Lines.h"

#include <gtest/gtest.h>

TEST(RodiziziWords, WordAtAPosition)
{
  TEditorFixture f;
  f.Editor->SetText(QStringView(u"foo_bar baz\nx = 3.14;\na\U0001F600b c\n$var").toString());
  struct TCase
  {
    TRodiziziTextPosition Position;
    bool RealNumbers;
    bool Prefix;
    QString Word;
  };
  const TCase cases[] = {
    {{5, 0}, false, false, QStringLiteral("foo_bar")},
    {{8, 0}, false, false, QString()},
    {{9, 0}, false, false, QStringLiteral("baz")},
    {{8, 1}, true, false, QStringLiteral("3.14")},
    {{8, 1}, false, false, QStringLiteral("14")},
    {{3, 2}, false, false, QStringView(u"a\U0001F600b").toString()},
    {{4, 2}, false, false, QStringView(u"a\U0001F600b").toString()},
    {{3, 3}, false, true, QStringLiteral("$var")},
    {{3, 3}, false, false, QStringLiteral("var")},
    {{0, 0}, false, false, QString()},
    {{99, 0}, false, false, QString()},
    {{1, 9}, false, false, QString()},
    {{1, -1}, false, false, QString()},
  };
  for (const TCase& c : cases)
  {
    f.Editor->Selection()->SetOption(soExpandRealNumbers, c.RealNumbers);
    f.Editor->Selection()->SetOption(soExpandPrefix, c.Prefix);
    EXPECT_EQ(f.Editor->WordAtTextPosition(c.Position), c.Word) << c.Position.Char << "," << c.Position.Line;
  }
  f.Editor->SetTextPosition({2, 0});
  EXPECT_EQ(f.Editor->WordAtCursor(), QStringLiteral("foo_bar"));
  // The true also selects the word found. The cursor stood in foo_bar, so the selected baz shows
  // that the given position counts.
  EXPECT_EQ(f.Editor->WordAtTextPosition({10, 0}, true), QStringLiteral("baz"));
  EXPECT_EQ(f.Editor->SelectedText(), QStringLiteral("baz"));
  EXPECT_TRUE(f.Editor->IsWordSelected());
}

TEST(RodiziziWords, SelectingAWord)
{
  TEditorFixture f;
  f.Editor->SetText(QStringLiteral("let x = 3.14e5 + y;"));
  f.Editor->Selection()->SetOption(soExpandRealNumbers, true);
  f.Editor->SelectWordAtTextPosition({11, 0});
  EXPECT_EQ(f.Editor->SelectedText(), QStringLiteral("3.14e5"));
  // A number with a point in it is no word to IsWordSelected, although the call before selected it
  // as a whole.
  EXPECT_FALSE(f.Editor->IsWordSelected());
  f.Editor->SelectWordAtTextPosition({2, 0});
  EXPECT_EQ(f.Editor->SelectedText(), QStringLiteral("let"));
  EXPECT_EQ(f.Editor->TextPosition(), (TRodiziziTextPosition{4, 0}));
  EXPECT_TRUE(f.Editor->IsWordSelected());
  // Beyond the line: the caret goes to its end, nothing is selected.
  f.Editor->SelectWordAtTextPosition({40, 0});
  // The line has 19 characters, so its end is character 20.
  EXPECT_EQ(f.Editor->TextPosition(), (TRodiziziTextPosition{20, 0}));
  EXPECT_FALSE(f.Editor->SelectionAvailable());
}

TEST(RodiziziWords, WordStepsAcrossLines)
{
  TEditorFixture f;
  f.Editor->SetText(QStringLiteral("foo bar\n\n  baz\nqux"));
  struct TCase
  {
    TRodiziziCommand Command;
    TRodiziziTextPosition From;
    TRodiziziTextPosition To;
  };
  const TCase cases[] = {
    {TKeyCommands::WordRight, {1, 0}, {5, 0}},
    {TKeyCommands::WordRight, {5, 0}, {8, 0}},
    {TKeyCommands::WordRight, {8, 0}, {3, 2}},
    {TKeyCommands::WordRight, {4, 3}, {1, 0}},
    {TKeyCommands::WordRight, {1, 3}, {4, 3}},
    {TKeyCommands::WordLeft, {1, 0}, {4, 3}},
    {TKeyCommands::WordLeft, {6, 0}, {5, 0}},
    {TKeyCommands::WordLeft, {8, 0}, {5, 0}},
    // A word that starts the line is the target of a caret at character 2.
    {TKeyCommands::WordLeft, {2, 3}, {1, 3}},
    {TKeyCommands::WordLeft, {1, 3}, {6, 2}},
    {TKeyCommands::WordLeft, {2, 2}, {1, 1}},
    // Blanks and an empty line are passed over.
    {TKeyCommands::WordLeft, {3, 2}, {5, 0}},
  };
  for (const TCase& c : cases)
  {
    f.Editor->SetTextPosition(c.From);
    // Moves the selection's begin along with the caret, so that no case starts with a selection
    // left by the one before.
    f.Editor->SetSelectionBeginPosition(c.From);
    if (c.Command == TKeyCommands::WordRight)
      f.Editor->DoWordRight(c.Command);
    else
      f.Editor->DoWordLeft(c.Command);
    EXPECT_EQ(f.Editor->TextPosition(), c.To) << c.Command << " from " << c.From.Char << "," << c.From.Line;
  }
  f.Editor->SetTextPosition({1, 0});
  f.Editor->SetSelectionBeginPosition({1, 0});
  f.Editor->DoWordRight(TKeyCommands::SelectionWordRight);
  // The selecting step ends right behind foo, at character 4, where the plain step from the same
  // place goes on to character 5.
  EXPECT_EQ(f.Editor->SelectedText(), QStringLiteral("foo"));
}

TEST(RodiziziWords, BreakPositionsWidenToWholeWords)
{
  TEditorFixture f;
  f.Editor->SetText(QStringLiteral("alpha beta"));
  // alpha covers characters 1 to 5 and beta 7 to 10. Inside a word the position moves to its edge:
  // 3 gives 6, and 9 gives 11 forwards or 7 backwards. A position already at an edge stays, as
  // does one on a line that does not exist.
  EXPECT_EQ(f.Editor->GetNextBreakPosition({3, 0}), (TRodiziziTextPosition{6, 0}));
  EXPECT_EQ(f.Editor->GetNextBreakPosition({7, 0}), (TRodiziziTextPosition{7, 0}));
  EXPECT_EQ(f.Editor->GetNextBreakPosition({9, 0}), (TRodiziziTextPosition{11, 0}));
  EXPECT_EQ(f.Editor->GetNextBreakPosition({1, 0}), (TRodiziziTextPosition{1, 0}));
  EXPECT_EQ(f.Editor->GetPreviousBreakPosition({9, 0}), (TRodiziziTextPosition{7, 0}));
  EXPECT_EQ(f.Editor->GetPreviousBreakPosition({6, 0}), (TRodiziziTextPosition{6, 0}));
  EXPECT_EQ(f.Editor->GetPreviousBreakPosition({40, 3}), (TRodiziziTextPosition{40, 3}));
}

TEST(RodiziziWords, LineQueries)
{
  TEditorFixture f;
  f.Editor->Tabs()->SetWidth(4);
  EXPECT_TRUE(f.Editor->OnlyWhiteSpaceBefore({3, 0}, u" \tx", 5));
  EXPECT_FALSE(f.Editor->OnlyWhiteSpaceBefore({4, 0}, u" \tx", 5));
  EXPECT_TRUE(f.Editor->OnlyWhiteSpaceBefore({4, 0}, u"abc", 0));
  // With tabs of width 4 the blank takes column 1, the tab fills up to 4 and the second blank
  // makes 5. The 1 as second argument lets just the first of the two tabs count, 4 instead of 8.
  EXPECT_EQ(f.Editor->GetLeadingExpandedLength(u" \t x"), 5);
  EXPECT_EQ(f.Editor->GetLeadingExpandedLength(u"\t\tx", 1), 4);
  // The flag chooses between columns, here 4, and characters, here 2. With eoAutoIndent off the
  // count is 0.
  EXPECT_EQ(f.Editor->GetLeadingSpaceCount(u" \tx", true), 4);
  EXPECT_EQ(f.Editor->GetLeadingSpaceCount(u" \tx", false), 2);
  f.Editor->SetOption(eoAutoIndent, false);
  EXPECT_EQ(f.Editor->GetLeadingSpaceCount(u" \tx", true), 0);

  f.Editor->SetText(QStringLiteral("a  \nb\t \nc"));
  f.Editor->TrimLineTrailingSpaces(0);
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("a  \nb\t \nc"));
  f.Editor->TrimLineTrailingSpaces(0, true);
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("a\nb\t \nc"));
  f.Editor->TrimTrailingSpaces();
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("a\nb\nc"));
}

// A rescan goes on while the stored states change and stops at the first that stays.
TEST(RodiziziWords, HighlighterRescanStopsWhereTheStatesAgree)
{
  TEditorFixture f;
  f.Editor->SetText(TEditorFixture::NumberedLines(10));
  f.Editor->RescanHighlighterRanges();
  void* state = f.Editor->Lines()->Ranges(0);
  // The steps below use nullptr as a state that differs from the real one, which needs the real
  // one not to be null.
  ASSERT_NE(state, nullptr);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(f.Editor->Lines()->Ranges(i), state);
  EXPECT_EQ(f.Editor->RescanHighlighterRangesFrom(2), 2);
  f.Editor->Lines()->SetRanges(4, nullptr);
  f.Editor->Lines()->SetRanges(5, nullptr);
  EXPECT_EQ(f.Editor->RescanHighlighterRangesFrom(4), 6);
  EXPECT_EQ(f.Editor->Lines()->Ranges(5), state);
  EXPECT_EQ(f.Editor->RescanHighlighterRangesFrom(10), 10);
  f.Editor->Lines()->SetRanges(9, nullptr);
  EXPECT_EQ(f.Editor->RescanHighlighterRangesFrom(9), 9);
}

// The lookup goes from the latest registration back and takes both the method and its
// object into account.
TEST(RodiziziWords, HookedCommandHandlersAreFoundByMethodAndObject)
{
  TEditorFixture f;
  int first = 0;
  int second = 0;
  // The addresses of the two ints serve just as distinct values for code and data.
  const auto method = [](const void* ACode, const void* AData) {
    return TRodiziziHookedCommandMethod{ACode, AData, {}};
  };
  EXPECT_EQ(f.Editor->FindHookedCommandEvent(method(&first, &first)), -1);
  TRodiziziTestAccess::AddHookedCommandHandler(*f.Editor, method(&first, &first));
  TRodiziziTestAccess::AddHookedCommandHandler(*f.Editor, method(&second, &first));
  TRodiziziTestAccess::AddHookedCommandHandler(*f.Editor, method(&first, &first));
  struct TCase
  {
    const void* Code;
    const void* Data;
    int Expected;
  };
  // Entries 0 and 2 hold the same pair, and the lookup gives 2. Sharing only the code or only the
  // data is no match.
  const TCase cases[] = {
    {&first, &first, 2},
    {&second, &first, 1},
    {&first, &second, -1},
    {nullptr, nullptr, -1},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(f.Editor->FindHookedCommandEvent(method(c.Code, c.Data)), c.Expected);
}
