// The per-line fold lookups, ranges and marks following inserted and deleted lines, fold
// keywords at the caret and the matching-pair search, on a parented editor.
#include "tests/rodizizi/control/EditorFixture.h"
#include "tests/rodizizi/control/FoldDefinitions.h"
#include "tests/rodizizi/model/HighlighterTestRules.h"

#include "rodizizi/control/Rodizizi.Marks.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

class FoldFixture : public TEditorFixture
{
public:
  // Folding is switched on here, so the tests built on this fixture need no setup of their own for
  // it.
  FoldFixture() { Editor->CodeFolding()->SetVisible(true); }

  // Puts a range straight into the top list without the scanner, even when its lines lie inside
  // another range. The per-line lookups do not follow by themselves in these tests: call
  // UpdateFoldingLookups before asking them.
  TRodiziziCodeFoldingRange* AddRange(int AFrom, int ATo, TRodiziziCodeFoldingRegionItem* AItem = nullptr)
  {
    TRodiziziAllCodeFoldingRanges* all = Editor->AllCodeFoldingRanges();
    return all->Add(all, AFrom, 0, 0, AItem, ATo);
  }

  TRodiziziMark* AddMark(TRodiziziMarkList& AList, int ALine)
  {
    auto mark = std::make_unique<TRodiziziMark>(Editor);
    mark->Line = ALine;
    // The pointer is taken before the move, which leaves the unique_ptr empty. The list owns the
    // mark from then on, so the result must not be used after the list has dropped it.
    TRodiziziMark* result = mark.get();
    AList.Add(std::move(mark));
    return result;
  }

  QString Ranges() const
  {
    QStringList result;
    const TRodiziziAllCodeFoldingRanges& all = *Editor->AllCodeFoldingRanges();
    for (int i = 0; i < all.AllCount(); ++i)
      result << QStringLiteral("%1-%2").arg(all.Items(i)->FromLine()).arg(all.Items(i)->ToLine());
    return result.join(QLatin1Char(' '));
  }
};

TEST(FoldLookups, OneLineRangesShowOnlyWhenTheyEndOnThePreviousLine)
{
  FoldFixture f;
  f.Editor->SetText(TEditorFixture::NumberedLines(10));
  TRodiziziCodeFoldingRegion region;
  TRodiziziCodeFoldingRegionItem* plain = region.Add(QStringLiteral("A"), QStringLiteral("B"));
  TRodiziziCodeFoldingRegionItem* previous = region.Add(QStringLiteral("C"), QStringLiteral("D"));
  previous->SetTokenEndIsPreviousLine(true);
  f.AddRange(3, 3, plain);
  f.AddRange(5, 5, previous);
  f.Editor->UpdateFoldingLookups();
  EXPECT_EQ(f.Editor->CodeFoldingRangeForLine(3), nullptr);
  ASSERT_NE(f.Editor->CodeFoldingRangeForLine(5), nullptr);
  EXPECT_EQ(f.Editor->CodeFoldingRangeForLineTo(5), f.Editor->CodeFoldingRangeForLine(5));
  EXPECT_TRUE(f.Editor->FoldingExists());
}

TEST(FoldLookups, FirstRangeOfALineWinsAndTheLookupsAnswerOutsideTheText)
{
  FoldFixture f;
  f.Editor->SetText(TEditorFixture::NumberedLines(10));
  TRodiziziCodeFoldingRange* first = f.AddRange(2, 6);
  f.AddRange(2, 4);
  TRodiziziCodeFoldingRange* inner = f.AddRange(3, 5);
  f.Editor->UpdateFoldingLookups();
  EXPECT_EQ(f.Editor->CodeFoldingRangeForLine(2), first);
  EXPECT_EQ(f.Editor->CodeFoldingRangeForLineTo(6), first);
  EXPECT_EQ(f.Editor->CodeFoldingRangeStartAtOrAbove(4), inner);
  EXPECT_EQ(f.Editor->CodeFoldingRangeStartAtOrAbove(1), nullptr);
  EXPECT_EQ(f.Editor->CodeFoldingRangeStartAtOrAbove(1000), inner);
  for (int line : {-1, 0, 11, 1000})
  {
    EXPECT_EQ(f.Editor->CodeFoldingRangeForLine(line), nullptr) << line;
    EXPECT_EQ(f.Editor->CodeFoldingRangeForLineTo(line), nullptr) << line;
    EXPECT_FALSE(f.Editor->CodeFoldingTreeLineForLine(line)) << line;
  }
  // Tree lines run between the first range's lines, its end line not marked.
  const std::vector<bool> tree{false, false, false, true, true, true, false, false, false, false, false};
  for (int line = 1; line <= 10; ++line)
    EXPECT_EQ(f.Editor->CodeFoldingTreeLineForLine(line), tree[std::size_t(line)]) << line;
}

TEST(FoldLookups, InsertedLinesMoveAndWidenRangesButNotCollapsedOnes)
{
  struct TCase
  {
    bool Collapsed;
    const char* Expected;
  };
  // Expected holds the ranges before the insertion, which are the same in both cases; only the
  // result after it depends on the collapsed state.
  for (const TCase& c : {TCase{false, "10-20 2-8 4-4"}, TCase{true, "10-20 2-8 4-4"}})
  {
    FoldFixture f;
    f.Editor->SetText(TEditorFixture::NumberedLines(30));
    f.AddRange(10, 20);
    TRodiziziCodeFoldingRange* outer = f.AddRange(2, 8);
    f.AddRange(4, 4);
    EXPECT_EQ(f.Ranges().toStdString(), c.Expected);
    outer->SetCollapsed(c.Collapsed);
    // Two lines inserted before line 4 (index 3).
    f.Editor->Lines()->Insert(3, QStringLiteral("x"));
    f.Editor->Lines()->Insert(3, QStringLiteral("y"));
    // Both cases move 10-20 to 12-22 and 4-4 to 6-6, as the new lines stand above them. The range
    // 2-8 has them inside: open it grows to 2-10, collapsed it keeps its end.
    EXPECT_EQ(f.Ranges().toStdString(), c.Collapsed ? "12-22 2-8 6-6" : "12-22 2-10 6-6");
  }
}

TEST(FoldLookups, DeletedLinesTakeTheirRangesAlongAndShiftTheRest)
{
  FoldFixture f;
  // The definition has to be in place before the text, because the ranges are read right after
  // SetText without a rescan.
  FoldDefinitions::Load(QStringLiteral("sql"), *f.Editor);
  f.Editor->SetText(QStringLiteral("BEGIN\n  x;\nEND\nBEGIN\n  BEGIN\n  END\n  y;\nEND\nz"));
  EXPECT_EQ(f.Ranges().toStdString(), "1-3 4-8 5-6");
  // Lines 5 and 6 (indexes 4 and 5) go: the inner range with them; the outer one shrinks.
  f.Editor->Lines()->DeleteLines(4, 2);
  EXPECT_EQ(f.Ranges().toStdString(), "1-3 4-6");
  EXPECT_EQ(f.Editor->CodeFoldingRangeForLine(5), nullptr);
  // The closing line of the first range goes: it ends on the line above at the latest.
  f.Editor->Lines()->Delete(2);
  // The edits only adjust line numbers and do not look at the text again. The range 1-3 loses its
  // last line and becomes 1-2, and 4-6 moves up by one to 3-5.
  EXPECT_EQ(f.Ranges().toStdString(), "1-2 3-5");
  // A rescan finds the first BEGIN without its END now.
  f.Editor->RescanCodeFoldingRanges();
  EXPECT_EQ(f.Ranges().toStdString(), "1-1 3-5");
}

TEST(FoldLookups, CollapsedRangesSurviveARescan)
{
  FoldFixture f;
  FoldDefinitions::Load(QStringLiteral("sql"), *f.Editor);
  f.Editor->SetText(QStringLiteral("BEGIN\n  BEGIN\n  END\nEND\nBEGIN\nEND"));
  TRodiziziCodeFoldingRange* first = f.Editor->CodeFoldingRangeForLine(1);
  ASSERT_NE(first, nullptr);
  f.Editor->CodeFoldingCollapse(first);
  f.Editor->Lines()->Insert(5, QStringLiteral("BEGIN"));
  f.Editor->Lines()->Insert(6, QStringLiteral("END"));
  f.Editor->RescanCodeFoldingRanges();
  // The rescan has to keep the collapsed range object itself, not make an equal one, or the
  // pointers held from before would no longer be valid.
  EXPECT_EQ(f.Editor->CodeFoldingRangeForLine(1), first);
  EXPECT_TRUE(first->Collapsed());
  EXPECT_EQ(first->SubCodeFoldingRanges()->Count(), 1);
  EXPECT_EQ(f.Ranges().toStdString(), "1-4 2-3 5-8 6-7");
  EXPECT_EQ(f.Editor->RowToLineNumber(2), 5);
}

TEST(FoldLookups, ClosingKeywordAtTheCaretHighlightsTheRangeEndingThere)
{
  FoldFixture f;
  FoldDefinitions::Load(QStringLiteral("sql"), *f.Editor);
  f.Editor->Highlighter()->SetLoaded(true);
  f.Editor->SetText(QStringLiteral("begin\n  x;\nend\n"));
  // Starts as true so that the false below can only come from the call. The second call then has
  // to turn it back.
  bool open = true;
  // Inside "end" on the third line, as characters count from 1 and lines from 0. The lower case
  // text matches the definition's upper case tokens.
  f.Editor->SetTextPosition({2, 2});
  EXPECT_TRUE(f.Editor->IsKeywordAtCaretPosition(&open));
  EXPECT_FALSE(open);
  f.Editor->UpdateHighlightedFoldRange();
  EXPECT_EQ(f.Editor->HighlightedFoldRange(), f.Editor->CodeFoldingRangeForLine(1));
  f.Editor->SetTextPosition({4, 0});
  EXPECT_TRUE(f.Editor->IsKeywordAtCaretPosition(&open));
  EXPECT_TRUE(open);
  f.Editor->SetTextPosition({3, 1});
  EXPECT_FALSE(f.Editor->IsKeywordAtCaretPosition());
  EXPECT_TRUE(f.Editor->IsKeywordAtCaretPositionOrAfter({1, 2}));
  EXPECT_FALSE(f.Editor->IsKeywordAtCaretPositionOrAfter({1, 1}));
}

// Line events

TEST(LineEvents, MarksFollowDeletedAndInsertedLines)
{
  FoldFixture f;
  f.Editor->SetText(TEditorFixture::NumberedLines(10));
  std::vector<TRodiziziMark*> marks;
  for (int line : {3, 5, 6, 7, 9})
    marks.push_back(f.AddMark(*f.Editor->Marks(), line));
  f.Editor->Lines()->DeleteLines(5, 2);
  std::vector<int> lines;
  for (TRodiziziMark* mark : marks)
    lines.push_back(mark->Line);
  // Marks count lines from 0, and indexes 5 and 6 were deleted. The marks on them stay at 5, where
  // the mark from 7 arrives too; 9 becomes 7, and 3 is above the change.
  EXPECT_EQ(lines, (std::vector<int>{3, 5, 5, 5, 7}));

  TRodiziziMark* below = f.AddMark(*f.Editor->Bookmarks(), 4);
  TRodiziziMark* above = f.AddMark(*f.Editor->Bookmarks(), 3);
  // A mark on the line where the insertion starts moves down with it, from 4 to 7, while the one
  // just above stays.
  f.Editor->Lines()->InsertLines(4, 3, true);
  EXPECT_EQ(below->Line, 7);
  EXPECT_EQ(above->Line, 3);

  // With every line gone the marks stand on the first line, not before it.
  f.Editor->Lines()->DeleteLines(0, f.Editor->Lines()->Count());
  EXPECT_EQ(below->Line, 0);
  EXPECT_EQ(marks.back()->Line, 0);
}

TEST(LineEvents, LoadingAFileMovesNoMarks)
{
  FoldFixture f;
  // Loading into a store with lines clears it, and the marks with it.
  f.Editor->Lines()->Clear();
  // Added after the clearing, so it can only be moved by the load itself. Were the twenty loaded
  // lines treated as inserted above it, it would end up at 24.
  TRodiziziMark* mark = f.AddMark(*f.Editor->Bookmarks(), 4);
  QByteArray data = TEditorFixture::NumberedLines(20).toUtf8();
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  f.Editor->Lines()->LoadFromStream(buffer);
  EXPECT_EQ(f.Editor->Lines()->Count(), 20);
  EXPECT_EQ(mark->Line, 4);
}

TEST(LineEvents, ClearingTheLinesDropsFoldsMarksAndUndo)
{
  FoldFixture f;
  FoldDefinitions::Load(QStringLiteral("sql"), *f.Editor);
  f.Editor->SetText(QStringLiteral("BEGIN\nEND\nx"));
  f.AddMark(*f.Editor->Marks(), 1);
  f.Editor->SetTextPosition({2, 2});
  f.Editor->Lines()->Clear();
  EXPECT_EQ(f.Editor->AllCodeFoldingRanges()->AllCount(), 0);
  EXPECT_EQ(f.Editor->Marks()->Count(), 0);
  EXPECT_EQ(f.Editor->TextPosition().Line, 0);
  EXPECT_FALSE(f.Editor->Modified());
}

// Matching pairs

class MatchingFixture : public FoldFixture
{
public:
  // Builds the rules in code: the pair tokens are also listed as highlighter tokens, since the
  // search works on tokens. The pairs are in lower case and the rules in upper case because case
  // does not matter here. The quote opens and closes with the same text.
  MatchingFixture()
  {
    TRodiziziHighlighter& highlighter = *Editor->Highlighter();
    NameMainRules(highlighter);
    AddKeyList(*highlighter.MainRules(), QStringLiteral("Keyword"), {QStringLiteral("BEGIN"), QStringLiteral("END")});
    AddKeyList(*highlighter.MainRules(), QStringLiteral("Symbol"),
               {QStringLiteral("("), QStringLiteral(")"), QStringLiteral("\"")}, Types::ttSymbol);
    highlighter.MatchingPairs() = {{QStringLiteral("("), QStringLiteral(")")},
                                   {QStringLiteral("begin"), QStringLiteral("end")},
                                   {QStringLiteral("\""), QStringLiteral("\"")}};
    highlighter.SetLoaded(true);
  }

  // Writes the result number, then each token with its character and line. ARow counts from 1 but
  // the lines in the answer from 0, and a side that was not found reads "@0,0". Every arg call
  // fills the lowest marker left, so a token with a percent sign and digit would upset the ones
  // after it.
  QString Match(int AColumn, int ARow)
  {
    TRodiziziMatchingPairMatch match;
    const TRodiziziMatchingTokenResult result = Editor->GetMatchingToken({AColumn, ARow}, match);
    return QStringLiteral("%1 %2@%3,%4 %5@%6,%7")
      .arg(int(result))
      .arg(match.OpenToken).arg(match.OpenTokenPos.Char).arg(match.OpenTokenPos.Line)
      .arg(match.CloseToken).arg(match.CloseTokenPos.Char).arg(match.CloseTokenPos.Line);
  }
};

TEST(MatchingPairs, PartnersAcrossLinesAndWithinOne)
{
  MatchingFixture f;
  f.Editor->SetText(QStringLiteral("((a)\nBEGIN\n  begin x end\n  say \"hi\" there\nEND\nBEGIN"));
  struct TCase
  {
    int Column;
    int Row;
    TRodiziziMatchingTokenResult Result;
    const char* Expected;
  };
  const TCase cases[] = {
    // After the closing parenthesis: the second opening one.
    {5, 1, trCloseAndOpenTokenFound, "(@2,0 )@4,0"},
    // On the first opening parenthesis: no partner on any line.
    {1, 1, trOpenTokenFound, "(@1,0 @0,0"},
    {2, 2, trOpenAndCloseTokenFound, "begin@1,1 end@1,4"},
    {2, 5, trCloseAndOpenTokenFound, "BEGIN@1,1 end@1,4"},
    {12, 3, trCloseAndOpenTokenFound, "begin@3,2 end@11,2"},
    // The second quote on its line closes, its partner on the same line.
    {11, 4, trCloseAndOpenTokenFound, "\"@7,3 \"@10,3"},
    {8, 4, trOpenAndCloseTokenFound, "\"@7,3 \"@10,3"},
    {2, 6, trOpenTokenFound, "begin@1,5 @0,0"},
    // A word that is no pair token, and the end of a line.
    {6, 4, trNotFound, "@0,0 @0,0"},
    {30, 2, trNotFound, "@0,0 @0,0"},
  };
  for (const TCase& c : cases)
  {
    const QString expected = QStringLiteral("%1 %2").arg(int(c.Result)).arg(QString::fromLatin1(c.Expected));
    EXPECT_EQ(f.Match(c.Column, c.Row).toStdString(), expected.toStdString()) << c.Column << "," << c.Row;
  }
}

// Lines outside ASCII take the plain comparison without case; mixed case and long
// lines in between are still passed over or searched as before.
TEST(MatchingPairs, LinesOutsideAsciiAndInMixedCase)
{
  MatchingFixture f;
  f.Editor->SetText(QString::fromUtf8("BEGIN\nna\xC3\xAFve 'b\xC3\xA9gin'\n") + QString(500, QLatin1Char('x'))
                    + QStringLiteral("\nbEgIn\n  EnD\n\xC3\xA9 eNd"));
  // The inner pair on indexes 3 and 4 is stepped over, and the accented word is not taken for a
  // begin. In the QStringLiteral the two hex escapes are two characters, not one decoded letter,
  // so eNd starts at character 4.
  EXPECT_EQ(f.Match(1, 1).toStdString(), "4 begin@1,0 end@4,5");
  EXPECT_EQ(f.Match(1, 4).toStdString(), "4 begin@1,3 end@3,4");
}

// The search keeps what each line holds of the pair tokens between calls: after edits
// of every kind, and after a comment opened above changes how later lines tokenize, it
// answers as a search that starts afresh.
TEST(MatchingPairs, KeptLineCountsFollowEdits)
{
  MatchingFixture warm;
  MatchingFixture cold;
  // This AddRange is the free function that adds a highlighter rule, not the fixture's method for
  // fold ranges. Both editors need the same rule, or their answers could differ for reasons other
  // than the kept counts.
  for (MatchingFixture* f : {&warm, &cold})
    AddRange(*f->Editor->Highlighter()->MainRules(), QStringLiteral("Comment"), QStringLiteral("/*"),
             QStringLiteral("*/"), Types::ttBlockComment);
  const QStringList pieces = {QStringLiteral("begin"), QStringLiteral("END"), QStringLiteral("x"),
                              QStringLiteral("("), QStringLiteral(")"), QStringLiteral("/*"), QStringLiteral("*/")};
  // A fixed seed repeats the same texts and edits on every run, so a failing step can be reached
  // again. Adding or removing a draw changes all that follow it.
  QRandomGenerator random(45);
  const auto line = [&] {
    QStringList words;
    for (int i = int(random.bounded(4)); i > 0; --i)
      words << pieces[int(random.bounded(int(pieces.size())))];
    return words.join(QLatin1Char(' '));
  };
  QStringList text;
  // Only every fiftieth line gets zero to three random pieces; the rest hold a plain x, which
  // leaves long stretches without pair tokens for the search to pass over.
  for (int i = 0; i < 1500; ++i)
    text << (i % 50 == 0 ? line() : QStringLiteral("x"));
  text[0] = QStringLiteral("begin (");
  for (MatchingFixture* f : {&warm, &cold})
  {
    f->Editor->SetText(text.join(QLatin1Char('\n')));
    f->Editor->RescanHighlighterRanges();
  }
  for (int step = 0; step < 60; ++step)
  {
    const int count = warm.Editor->Lines()->Count();
    // Place and value are drawn once, outside the loop over the two editors, so that both get the
    // same edit and keep equal texts.
    const int at = int(random.bounded(count));
    const QString value = line();
    for (MatchingFixture* f : {&warm, &cold})
    {
      TRodiziziLines& lines = *f->Editor->Lines();
      switch (step % 3)
      {
        case 0: lines.SetStrings(at, value); break;
        case 1: lines.Insert(at, value); break;
        case 2: lines.Delete(std::max(at, 1)); break;
      }
      f->Editor->RescanHighlighterRanges();
    }
    // Only this editor forgets what the search has kept, after the edit and before the probes, so
    // it answers afresh while the other relies on its kept counts.
    cold.Editor->ClearMatchingPair();
    // The opening tokens of line 1 and a closing token on some line further down.
    const int last = warm.Editor->Lines()->Count() - 1;
    const int probe = int(random.bounded(last + 1));
    // One past the parenthesis: at index 4 it is character 5, and the caret goes to column 6.
    // Without one indexOf gives -1 and the sum is 1, which the max below raises to 2.
    const int closing = int(warm.Editor->Lines()->Strings(probe).indexOf(QLatin1Char(')'))) + 2;
    // In "begin (" column 2 lies inside the word and column 8 right after the parenthesis, the two
    // opening tokens of the first line.
    for (const auto& [column, row] : {std::pair{2, 1}, std::pair{8, 1}, std::pair{std::max(closing, 2), probe + 1}})
      ASSERT_EQ(warm.Match(column, row).toStdString(), cold.Match(column, row).toStdString())
        << "step " << step << " at " << column << "," << row;
  }
}

}  // namespace
