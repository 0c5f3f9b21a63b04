// Collapsing and expanding fold ranges by line, by level and all at once, walking the
// caret between folds, and rescans that keep collapsed blocks, on SQL text scanned by
// the control's own fold scanner.
#include "tests/rodizizi/control/EditorFixture.h"
#include "tests/rodizizi/control/EditorTestAccess.h"
#include "tests/rodizizi/control/FoldDefinitions.h"

#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.KeyCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Ranges (1-based lines): A 4-14 holds B 5-6, C 7-10 (holding D 8-9) and E 11-12;
// F 16-17 follows at A's level.
const char* const NestedText = "x\nx\nx\n"
                               "BEGIN\n"
                               "  BEGIN\n  END\n"
                               "  BEGIN\n    BEGIN\n    END\n  END\n"
                               "  BEGIN\n  END\n"
                               "  x\n"
                               "END\n"
                               "x\n"
                               "BEGIN\nEND\n"
                               "x";

class FoldingFixture : public TEditorFixture
{
public:
  explicit FoldingFixture(const QString& AText = QString::fromLatin1(NestedText)) : TEditorFixture(500, 400)
  {
    Editor->CodeFolding()->SetVisible(true);
    FoldDefinitions::Load(QStringLiteral("sql"), *Editor);
    Editor->SetText(AText);
    Editor->RescanCodeFoldingRanges();
  }

  int Level(int ALine) const
  {
    const TRodiziziCodeFoldingRange* range = Editor->CodeFoldingRangeForLine(ALine);
    return range ? range->FoldRangeLevel() : -1;
  }

  // The start lines of the collapsed ranges, in the flat list's order.
  QList<int> Collapsed() const
  {
    QList<int> lines;
    const TRodiziziAllCodeFoldingRanges& all = *Editor->AllCodeFoldingRanges();
    for (int i = 0; i < all.AllCount(); ++i)
      if (all.Items(i)->Collapsed())
        lines << all.Items(i)->FromLine();
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  void Save(const QString& AName) const
  {
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/editor-pictures");
    QDir().mkpath(folder);
    Editor->grab().save(folder + QLatin1Char('/') + AName + QStringLiteral(".png"));
  }
};

TEST(FoldingOperations, TheScannerFindsTheNestedRanges)
{
  FoldingFixture f;
  for (const auto& [from, to] : std::vector<std::pair<int, int>>{{4, 14}, {5, 6}, {7, 10}, {8, 9}, {11, 12}, {16, 17}})
  {
    const TRodiziziCodeFoldingRange* range = f.Editor->CodeFoldingRangeForLine(from);
    ASSERT_NE(range, nullptr) << from;
    EXPECT_EQ(range->ToLine(), to) << from;
  }
  EXPECT_EQ(f.Level(4), f.Level(16));
  EXPECT_EQ(f.Level(5), f.Level(4) + 1);
  EXPECT_EQ(f.Level(8), f.Level(4) + 2);
}

TEST(FoldingOperations, CollapseAllAndExpandAllOverLineRanges)
{
  struct TCase
  {
    int From;
    int To;
    QList<int> Collapsed;
  };
  const TCase cases[] = {
    {-1, -1, {4, 5, 7, 8, 11, 16}},
    {5, 9, {5, 7, 8}},
    {16, -1, {16}},
    {-1, 4, {4}},
    // Outside the text nothing is touched and nothing fails.
    {0, 0, {}},
    {-7, -3, {}},
    {100, 2000, {}},
    {18, 18, {}},
  };
  for (const TCase& c : cases)
  {
    FoldingFixture f;
    f.Editor->SetTextPosition({2, 1});
    f.Editor->CollapseAll(c.From, c.To);
    EXPECT_EQ(f.Collapsed(), c.Collapsed) << c.From << ".." << c.To;
    EXPECT_EQ(f.Editor->TextPosition().Line, 1);
    EXPECT_EQ(f.Editor->TextPosition().Char, 2);
    f.Editor->ExpandAll(c.From, c.To);
    EXPECT_TRUE(f.Collapsed().isEmpty()) << c.From << ".." << c.To;
  }
}

TEST(FoldingOperations, CollapsedRowsHideTheBlockAndExpandAllShowsItAgain)
{
  FoldingFixture f;
  f.Editor->CollapseAll();
  // Rows 1-3 are lines 1-3, row 4 the collapsed block 4-14, then line 15.
  EXPECT_EQ(f.Editor->RowToLineNumber(4), 4);
  EXPECT_EQ(f.Editor->RowToLineNumber(5), 15);
  EXPECT_EQ(f.Editor->RowToLineNumber(6), 16);
  EXPECT_EQ(f.Editor->RowToLineNumber(7), 18);
  f.Save(QStringLiteral("folding-collapsed-all"));
  f.Editor->ExpandAll();
  // Nested ranges come out too, also after a rescan that left them out of the lookups.
  EXPECT_TRUE(f.Collapsed().isEmpty());
  EXPECT_EQ(f.Editor->RowToLineNumber(5), 5);
  f.Editor->CollapseAll();
  f.Editor->RescanCodeFoldingRanges();
  f.Editor->ExpandAll();
  EXPECT_TRUE(f.Collapsed().isEmpty());
}

TEST(FoldingOperations, CollapseAllWithoutRangesKeepsTheCaret)
{
  FoldingFixture f(TEditorFixture::NumberedLines(30));
  f.Editor->SetTextPosition({4, 20});
  f.Editor->CollapseAll();
  f.Editor->ExpandAll();
  EXPECT_EQ(f.Editor->TextPosition().Line, 20);
  EXPECT_EQ(f.Editor->TextPosition().Char, 4);
  EXPECT_EQ(f.Editor->AllCodeFoldingRanges()->AllCount(), 0);
}

// Folding the block the caret stands in puts the caret on the block's row, and drops a
// selection that reached into the hidden lines: what is typed next lands where the user
// sees the caret and the hidden lines stay as they were.
TEST(FoldingOperations, FoldingTheCaretsBlockKeepsCaretAndSelectionOutOfTheHiddenLines)
{
  using TPos = TRodiziziTextPosition;
  struct TCase
  {
    const char* Name;
    std::function<void(TCustomRodizizi&)> Fold;
    TPos Begin;
    TPos Caret;
    TPos Expected;
    bool KeepsSelection;
  };
  const TCase cases[] = {
    {"all, caret inside a nested block", [](TCustomRodizizi& e) { e.CollapseAll(); }, {3, 7}, {3, 7}, {3, 3}, false},
    {"all, selection inside", [](TCustomRodizizi& e) { e.CollapseAll(); }, {1, 5}, {4, 8}, {4, 3}, false},
    {"all, selection from above into the block", [](TCustomRodizizi& e) { e.CollapseAll(); }, {1, 1}, {2, 4},
     {2, 3}, false},
    {"all, selection over the whole block", [](TCustomRodizizi& e) { e.CollapseAll(); }, {1, 1}, {1, 14}, {1, 14},
     true},
    {"by level, caret in a block one level down", [](TCustomRodizizi& e) { e.CollapseAllByLevel(1, 1); }, {5, 7},
     {5, 7}, {5, 6}, false},
    {"one range from the program", [](TCustomRodizizi& e) { e.CodeFoldingCollapse(e.CodeFoldingRangeForLine(11)); },
     {3, 11}, {3, 11}, {3, 10}, false},
  };
  for (const TCase& c : cases)
  {
    FoldingFixture f;
    TCustomRodizizi& editor = *f.Editor;
    const QString text = editor.Text();
    editor.SetTextPositionAndSelection(c.Caret, c.Begin, c.Caret);
    c.Fold(editor);
    EXPECT_EQ(editor.TextPosition().Line, c.Expected.Line) << c.Name;
    EXPECT_EQ(editor.TextPosition().Char, c.Expected.Char) << c.Name;
    EXPECT_EQ(editor.SelectionAvailable(), c.KeepsSelection) << c.Name;
    if (c.KeepsSelection)
      continue;
    editor.CommandProcessor(TKeyCommands::Char, QLatin1Char('#'), nullptr);
    QStringList lines = text.split(QLatin1Char('\n'));
    lines[c.Expected.Line].insert(c.Expected.Char - 1, QLatin1Char('#'));
    EXPECT_EQ(editor.Text(), lines.join(QLatin1Char('\n'))) << c.Name;
  }
}

// Unfolding a block above the caret moves the caret's line down the rows: the caret
// stays on its line, so that what is typed next goes where it was, and the view does
// not jump to it.
TEST(FoldingOperations, UnfoldingABlockAboveKeepsTheCaretOnItsLine)
{
  struct TCase
  {
    const char* Name;
    std::function<void(FoldingFixture&)> Unfold;
  };
  const TCase cases[] = {
    {"all", [](FoldingFixture& f) { f.Editor->ExpandAll(); }},
    {"by level", [](FoldingFixture& f) { f.Editor->ExpandAllByLevel(0, 9); }},
    {"one range from the program", [](FoldingFixture& f) { f.Editor->CodeFoldingExpand(f.Editor->CodeFoldingRangeForLine(4)); }},
    {"a click on the hint indicator",
     [](FoldingFixture& f) {
       f.Editor->viewport()->repaint();
       const QRect mark =
         f.Editor->CodeFoldingRangeForLine(4)->CollapseMarkRect().translated(-f.Editor->LeftMarginWidth(), 0);
       QTest::mouseClick(f.Editor->viewport(), Qt::LeftButton, {}, mark.center());
     }},
    {"folding switched off", [](FoldingFixture& f) { f.Editor->CodeFolding()->SetVisible(false); }},
  };
  for (const TCase& c : cases)
  {
    FoldingFixture f;
    TCustomRodizizi& editor = *f.Editor;
    const QString text = editor.Text();
    editor.CollapseAll();
    editor.SetTextPosition({1, 17});
    const int topLine = editor.TopLine();
    c.Unfold(f);
    ASSERT_FALSE(editor.CodeFoldingRangeForLine(4) && editor.CodeFoldingRangeForLine(4)->Collapsed()) << c.Name;
    EXPECT_EQ(editor.TextPosition().Line, 17) << c.Name;
    EXPECT_EQ(editor.ViewPosition().Row, editor.LineNumberToRow(18)) << c.Name;
    EXPECT_EQ(editor.TopLine(), topLine) << c.Name;
    editor.CommandProcessor(TKeyCommands::Char, QLatin1Char('#'), nullptr);
    EXPECT_EQ(editor.Text(), text.left(text.size() - 1) + QStringLiteral("#x")) << c.Name;
  }
}

TEST(FoldingOperations, LevelsCountFromTheFirstRangeMet)
{
  struct TCase
  {
    int From;
    int To;
    QList<int> Collapsed;
  };
  const TCase cases[] = {
    {0, 0, {4, 16}},
    {1, 1, {5, 7, 11}},
    {2, 2, {8}},
    {1, 2, {5, 7, 8, 11}},
    {3, 9, {}},
    {1, 0, {}},
  };
  for (const TCase& c : cases)
  {
    FoldingFixture f;
    f.Editor->CollapseAllByLevel(c.From, c.To);
    EXPECT_EQ(f.Collapsed(), c.Collapsed) << c.From << ".." << c.To;
  }
}

// With lines 5 to 10 selected the level of the range on line 5 is the base, and only
// the ranges starting on those lines change.
TEST(FoldingOperations, ByLevelWorksOnTheSelectedLinesOnly)
{
  FoldingFixture f;
  f.Editor->CollapseAll();
  f.Editor->SetTextPositionAndSelection({5, 9}, {1, 4}, {5, 9});
  f.Editor->ExpandAllByLevel(0, 9);
  EXPECT_EQ(f.Collapsed(), (QList<int>{4, 11, 16}));

  FoldingFixture g;
  g.Editor->SetTextPositionAndSelection({5, 9}, {1, 4}, {5, 9});
  g.Editor->CollapseAllByLevel(0, 0);
  EXPECT_EQ(g.Collapsed(), (QList<int>{5, 7}));
  // The selection ended in a line the fold hid, which drops it: selected again.
  EXPECT_FALSE(g.Editor->SelectionAvailable());
  g.Editor->SetTextPositionAndSelection({5, 9}, {1, 4}, {5, 9});
  g.Editor->CollapseAllByLevel(1, 1);
  EXPECT_EQ(g.Collapsed(), (QList<int>{5, 7, 8}));
}

TEST(FoldingOperations, LineCommandsCollapseAndExpandTheCaretLinesRange)
{
  FoldingFixture f;
  f.Editor->SetTextPosition({1, 6});
  f.Editor->CommandProcessor(TKeyCommands::FoldingCollapseLine, QChar(), nullptr);
  EXPECT_EQ(f.Collapsed(), QList<int>{7});
  f.Editor->CommandProcessor(TKeyCommands::FoldingCollapseLine, QChar(), nullptr);
  EXPECT_EQ(f.Collapsed(), QList<int>{7});
  f.Editor->FoldingExpandLine();
  EXPECT_TRUE(f.Collapsed().isEmpty());
  // No range starts on line 2; hidden folding does nothing.
  f.Editor->SetTextPosition({1, 1});
  f.Editor->FoldingCollapseLine();
  EXPECT_TRUE(f.Collapsed().isEmpty());
  f.Editor->SetTextPosition({1, 3});
  f.Editor->CodeFolding()->SetVisible(false);
  f.Editor->FoldingCollapseLine();
  EXPECT_TRUE(f.Collapsed().isEmpty());
}

TEST(FoldingOperations, GoingToTheNextAndPreviousFold)
{
  struct TCase
  {
    TRodiziziCommand Command;
    int From;
    int To;
  };
  const TCase cases[] = {
    {TKeyCommands::FoldingGoToNext, 0, 3},     {TKeyCommands::FoldingGoToNext, 3, 4},
    {TKeyCommands::FoldingGoToNext, 11, 15},   {TKeyCommands::FoldingGoToNext, 15, 17},
    {TKeyCommands::FoldingGoToNext, 17, 17},   {TKeyCommands::FoldingGoToPrevious, 0, 0},
    {TKeyCommands::FoldingGoToPrevious, 2, 0}, {TKeyCommands::FoldingGoToPrevious, 14, 10},
    {TKeyCommands::FoldingGoToPrevious, 4, 3},
  };
  for (const TCase& c : cases)
  {
    FoldingFixture f;
    f.Editor->SetTextPosition({1, c.From});
    f.Editor->CommandProcessor(c.Command, QChar(), nullptr);
    EXPECT_EQ(f.Editor->TextPosition().Line, c.To) << c.Command << " from " << c.From;
  }
  // Scanned text without ranges: to the last or the first line; with nothing scanned
  // the caret moves one line.
  FoldingFixture plain(TEditorFixture::NumberedLines(5));
  plain.Editor->SetTextPosition({2, 2});
  plain.Editor->FoldingGoToNext();
  EXPECT_EQ(plain.Editor->TextPosition().Line, 4);
  plain.Editor->FoldingGoToPrevious();
  EXPECT_EQ(plain.Editor->TextPosition().Line, 0);
  plain.Editor->ClearCodeFoldings();
  plain.Editor->SetTextPosition({2, 2});
  plain.Editor->FoldingGoToNext();
  EXPECT_EQ(plain.Editor->TextPosition().Line, 3);
  plain.Editor->FoldingGoToPrevious();
  plain.Editor->FoldingGoToPrevious();
  EXPECT_EQ(plain.Editor->TextPosition().Line, 1);
}

TEST(FoldingOperations, RescanKeepsCollapsedBlocksWithoutDuplicates)
{
  FoldingFixture f;
  const int count = f.Editor->AllCodeFoldingRanges()->AllCount();
  f.Editor->SetTextPosition({1, 6});
  f.Editor->FoldingCollapseLine();
  TRodiziziCodeFoldingRange* collapsed = f.Editor->CodeFoldingRangeForLine(7);
  f.Editor->RescanCodeFoldingRanges();
  f.Editor->RescanCodeFoldingRanges();
  EXPECT_EQ(f.Editor->AllCodeFoldingRanges()->AllCount(), count);
  EXPECT_EQ(f.Editor->CodeFoldingRangeForLine(7), collapsed);
  EXPECT_EQ(f.Collapsed(), QList<int>{7});
  EXPECT_EQ(f.Editor->RowToLineNumber(8), 11);
}

TEST(FoldingOperations, ClearingTheRangesWaitsForTheReplaceLock)
{
  FoldingFixture f;
  TRodiziziTestAccess::SetReplaceLock(*f.Editor, true);
  f.Editor->ClearCodeFoldings();
  EXPECT_GT(f.Editor->AllCodeFoldingRanges()->AllCount(), 0);
  EXPECT_NE(f.Editor->CodeFoldingRangeForLine(4), nullptr);
  TRodiziziTestAccess::SetReplaceLock(*f.Editor, false);
  f.Editor->ClearCodeFoldings();
  EXPECT_EQ(f.Editor->AllCodeFoldingRanges()->AllCount(), 0);
  EXPECT_EQ(f.Editor->CodeFoldingRangeForLine(4), nullptr);
}

TEST(FoldingOperations, ClampedPositionStaysOnTheText)
{
  FoldingFixture f(TEditorFixture::NumberedLines(3));
  f.Editor->SetTextPositionClamped({2, 40});
  EXPECT_EQ(f.Editor->TextPosition().Line, 2);
  EXPECT_EQ(f.Editor->TextPosition().Char, 2);
}

}  // namespace
