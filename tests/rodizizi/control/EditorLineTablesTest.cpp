// The row cache and the per-line fold lookups follow inserted and deleted lines without
// a rebuild where they can: after every command of a seeded random session they must
// equal what a rebuild from the text and the ranges gives.
#include "tests/rodizizi/control/EditorFixture.h"
#include "tests/rodizizi/control/EditorTestAccess.h"
#include "tests/rodizizi/control/FoldDefinitions.h"

#include "rodizizi/control/Rodizizi.CodeFolding.h"
#include "rodizizi/control/Rodizizi.RightMargin.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.KeyCommands.h"
#include "rodizizi/model/Rodizizi.Lines.h"

#include <QRandomGenerator>
#include <algorithm>
#include <string>
#include <gtest/gtest.h>

namespace {

using TLineTables = TRodiziziTestAccess::TLineTables;

struct TSessionCase
{
  const char* Name;
  const char* Definition;
  bool TreeLine;
  bool Collapse;
  bool WordWrap;
};

std::ostream& operator<<(std::ostream& AStream, const TSessionCase& ACase)
{
  return AStream << ACase.Name;
}

const char* const Words[] = {"begin", "end", "{", "}", "#region", "#endregion", "x := 1;", "  ", "case a", "'", "--"};

QString StartText(int ALines)
{
  static const char* const Lines[] = {"begin", "  a := 1;", "  {", "  }", "#region", "", "  b;", "#endregion", "end", "", "x"};
  QStringList lines;
  for (int i = 0; i < ALines; ++i)
    lines << QString::fromLatin1(Lines[i % std::size(Lines)]);
  return lines.join(QLatin1Char('\n'));
}

// The tables as readers see them: a pending rebuild of the rows is done first, as every
// reader of the rows does.
TLineTables Settled(TCustomRodizizi& AEditor)
{
  AEditor.RowToLineNumber(1);
  return TRodiziziTestAccess::LineTables(AEditor);
}

// Runs a random command and names it.
std::string RunCommand(TCustomRodizizi& AEditor, QRandomGenerator& ARandom)
{
  const int lines = std::max(AEditor.Lines()->Count(), 1);
  switch (ARandom.bounded(14))
  {
    case 0:
    case 1:
    case 2:
      AEditor.CommandProcessor(TKeyCommands::LineBreak, QChar(), nullptr);
      return "line break";
    case 3:
      AEditor.CommandProcessor(TKeyCommands::Backspace, QChar(), nullptr);
      return "backspace";
    case 4:
      AEditor.CommandProcessor(TKeyCommands::DeleteChar, QChar(), nullptr);
      return "delete char";
    case 5:
      AEditor.CommandProcessor(TKeyCommands::DeleteLine, QChar(), nullptr);
      return "delete line";
    case 6:
      AEditor.CommandProcessor(TKeyCommands::InsertLine, QChar(), nullptr);
      return "insert line";
    case 7:
    {
      const bool undo = ARandom.bounded(2) == 0;
      AEditor.CommandProcessor(undo ? TKeyCommands::Undo : TKeyCommands::Redo, QChar(), nullptr);
      return undo ? "undo" : "redo";
    }
    case 8:
    {
      const TRodiziziTextPosition caret{1 + int(ARandom.bounded(6)), int(ARandom.bounded(lines))};
      AEditor.SetTextPosition(caret);
      return "caret to line " + std::to_string(caret.Line);
    }
    case 9:
      if (!TRodiziziTestAccess::FoldRescanPending(AEditor))
        return "nothing";
      AEditor.RescanCodeFoldingRanges();
      return "rescan";
    default:
    {
      const QString word = QString::fromLatin1(Words[ARandom.bounded(int(std::size(Words)))]);
      for (QChar c : word)
        AEditor.CommandProcessor(TKeyCommands::Char, c, nullptr);
      return "typing " + word.toStdString();
    }
  }
}

// Collapses or expands the range starting on a random line, when one starts there.
std::string ToggleFold(TCustomRodizizi& AEditor, QRandomGenerator& ARandom)
{
  TRodiziziCodeFoldingRange* range =
    AEditor.CollapsableFoldRangeForLine(1 + int(ARandom.bounded(std::max(AEditor.Lines()->Count(), 1))));
  if (!range)
    return std::string();
  const bool collapsed = range->Collapsed();
  collapsed ? AEditor.CodeFoldingExpand(range) : AEditor.CodeFoldingCollapse(range);
  return (collapsed ? "expand " : "collapse ") + std::to_string(range->FromLine()) + "-" + std::to_string(range->ToLine()) + ", ";
}

// The first line on which two tables differ.
template <typename T>
int FirstDifference(const std::vector<T>& A, const std::vector<T>& B)
{
  const auto [a, b] = std::mismatch(A.begin(), A.end(), B.begin(), B.end());
  return int(a - A.begin());
}

// The ranges whose flags say they are folded, counted one by one.
int CountFolded(const TRodiziziAllCodeFoldingRanges& AAll)
{
  int count = 0;
  for (int i = 0; i < AAll.AllCount(); ++i)
    count += int(AAll.Items(i)->Collapsed() || AAll.Items(i)->ParentCollapsed());
  return count;
}

// Folding shown with the SQL definition over the text, its ranges scanned.
void ShowSqlFolds(TCustomRodizizi& AEditor, bool ATreeLine, const QString& AText)
{
  AEditor.CodeFolding()->SetVisible(true);
  TRodiziziCodeFoldingOptions options = AEditor.CodeFolding()->Options();
  options.Toggle(cfoShowTreeLine, ATreeLine);
  AEditor.CodeFolding()->SetOptions(options);
  FoldDefinitions::Load(QStringLiteral("sql"), AEditor);
  AEditor.Highlighter()->SetLoaded(true);
  AEditor.SetText(AText);
  AEditor.RescanCodeFoldingRanges();
}

class EditorLineTables : public testing::TestWithParam<TSessionCase>
{
};

}  // namespace

TEST_P(EditorLineTables, FollowEditsAsARebuildWould)
{
  const TSessionCase& session = GetParam();
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  editor.CodeFolding()->SetVisible(true);
  TRodiziziCodeFoldingOptions options = editor.CodeFolding()->Options();
  options.Toggle(cfoShowTreeLine, session.TreeLine);
  editor.CodeFolding()->SetOptions(options);
  if (session.Definition[0])
  {
    FoldDefinitions::Load(QString::fromLatin1(session.Definition), editor);
    editor.Highlighter()->SetLoaded(true);
  }
  if (session.WordWrap)
  {
    editor.RightMargin()->SetPosition(20);
    editor.WordWrap()->SetWidth(wwwRightMargin);
    editor.WordWrap()->SetActive(true);
  }
  editor.SetText(StartText(60));
  editor.RescanCodeFoldingRanges();
  editor.SetTextPosition({3, 20});

  for (quint32 seed : {1u, 2u, 3u})
  {
    QRandomGenerator random(seed);
    // Collapsing and expanding leave the fold lookups as they are until lines come or go.
    bool toggled = false;
    for (int step = 0; step < 300; ++step)
    {
      std::string done;
      if (session.Collapse && random.bounded(10) == 0)
      {
        done = ToggleFold(editor, random);
        toggled = toggled || !done.empty();
      }
      const int lines = editor.Lines()->Count();
      done += RunCommand(editor, random);
      const TRodiziziAllCodeFoldingRanges& all = *editor.AllCodeFoldingRanges();
      ASSERT_EQ(all.FoldedCount(), CountFolded(all)) << done << ", seed " << seed << " step " << step;
      toggled = toggled && editor.Lines()->Count() == lines;
      if (toggled)
        continue;
      const TLineTables followed = Settled(editor);
      const TLineTables rebuilt = TRodiziziTestAccess::RebuiltLineTables(editor);
      const std::string at = done + ", seed " + std::to_string(seed) + " step " + std::to_string(step) + ", line ";
      ASSERT_TRUE(followed.Rows == rebuilt.Rows) << "rows: " << at << FirstDifference(followed.Rows, rebuilt.Rows);
      ASSERT_TRUE(followed.FirstRows == rebuilt.FirstRows) << "first rows: " << at << FirstDifference(followed.FirstRows, rebuilt.FirstRows);
      ASSERT_EQ(followed.RowCount, rebuilt.RowCount) << at;
      ASSERT_TRUE(followed.From == rebuilt.From) << "ranges from: " << at << FirstDifference(followed.From, rebuilt.From);
      ASSERT_TRUE(followed.To == rebuilt.To) << "ranges to: " << at << FirstDifference(followed.To, rebuilt.To);
      ASSERT_TRUE(followed.TreeLine == rebuilt.TreeLine) << "tree line: " << at << FirstDifference(followed.TreeLine, rebuilt.TreeLine);
      ASSERT_EQ(followed.Exists, rebuilt.Exists) << at;
      // The flag may stay set for a range since deleted: the walk then finds nothing.
      ASSERT_TRUE(followed.PreviousLineEnds || !rebuilt.PreviousLineEnds) << at;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sessions, EditorLineTables,
                         testing::Values(TSessionCase{"NoRanges", "", false, false, false},
                                         TSessionCase{"Sql", "sql", false, false, false},
                                         TSessionCase{"SqlCollapsed", "sql", false, true, false},
                                         TSessionCase{"BracesTreeLine", "braces", true, true, false},
                                         TSessionCase{"SqlTreeLine", "sql", true, false, false},
                                         TSessionCase{"SqlTreeLineCollapsed", "sql", true, true, false},
                                         TSessionCase{"BracesCollapsed", "braces", false, true, false},
                                         TSessionCase{"SqlWrapped", "sql", false, true, true}),
                         [](const testing::TestParamInfo<TSessionCase>& AInfo) { return std::string(AInfo.param.Name); });

// Typing on after a range that ends on the line before its close token asks for a rescan,
// and typing in a text without such ranges does not.
TEST(EditorLineTablesFolds, RescanOnlyWhereARangeEndsOnThePreviousLine)
{
  struct TCase
  {
    const char* Text;
    int CaretLine;
    bool Rescan;
  };
  const TCase cases[] = {
    {"#region\na\n\n#endregion\nx", 4, true},
    {"#region\na\n\n#endregion\n{\n}\nx", 6, false},
    {"{\na\n}\nx", 3, false},
    {"x\ny\nz", 2, false},
  };
  for (const TCase& test : cases)
  {
    TEditorFixture f;
    TCustomRodizizi& editor = *f.Editor;
    editor.CodeFolding()->SetVisible(true);
    FoldDefinitions::Load(QStringLiteral("braces"), editor);
    editor.Highlighter()->SetLoaded(true);
    editor.SetText(QString::fromLatin1(test.Text));
    editor.RescanCodeFoldingRanges();
    editor.SetTextPosition({2, test.CaretLine});
    editor.CommandProcessor(TKeyCommands::LineBreak, QChar(), nullptr);
    EXPECT_EQ(TRodiziziTestAccess::FoldRescanPending(editor), test.Rescan) << test.Text;
  }
}

// A range inside a collapsed one leaves the lookups when lines come or go while it is
// hidden; once expanded, the next line break enters it again, as a rebuild would.
TEST(EditorLineTablesFolds, ExpandedInnerRangesReturnWithTheNextLineBreak)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  ShowSqlFolds(editor, false, QStringLiteral("begin\n  begin\n    x;\n  end\nend\ny\nz"));
  TRodiziziCodeFoldingRange* outer = editor.CodeFoldingRangeForLine(1);
  ASSERT_TRUE(outer);
  ASSERT_TRUE(editor.CodeFoldingRangeForLine(2));
  editor.CodeFoldingCollapse(outer);
  editor.SetTextPosition({2, 6});
  editor.CommandProcessor(TKeyCommands::LineBreak, QChar(), nullptr);
  EXPECT_FALSE(editor.CodeFoldingRangeForLine(2));
  editor.CodeFoldingExpand(outer);
  editor.CommandProcessor(TKeyCommands::LineBreak, QChar(), nullptr);
  const TLineTables followed = Settled(editor);
  ASSERT_TRUE(editor.CodeFoldingRangeForLine(2));
  EXPECT_TRUE(followed == TRodiziziTestAccess::RebuiltLineTables(editor));
}

// Line breaks at every place of a text with nested, adjacent and unclosed ranges keep the
// tree line as a rebuild draws it, also where a break splits a range's first or last line.
TEST(EditorLineTablesFolds, LineBreaksAroundRangesKeepTheTreeLine)
{
  const QString text = QStringLiteral("x\nbegin\n  begin\n    y;\n  end\nend\nbegin end\nbegin\n  z;\nend\ncase a\nbegin\nq");
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (int line = 0; line < lines.size(); ++line)
    for (int character = 1; character <= lines.at(line).size() + 1; ++character)
    {
      TEditorFixture f;
      TCustomRodizizi& editor = *f.Editor;
      ShowSqlFolds(editor, true, text);
      ASSERT_TRUE(editor.CodeFoldingTreeLineForLine(4));
      editor.SetTextPosition({character, line});
      for (int breaks = 0; breaks < 2; ++breaks)
      {
        editor.CommandProcessor(TKeyCommands::LineBreak, QChar(), nullptr);
        const TLineTables followed = Settled(editor);
        const TLineTables rebuilt = TRodiziziTestAccess::RebuiltLineTables(editor);
        ASSERT_TRUE(followed.TreeLine == rebuilt.TreeLine)
          << "break " << breaks << " at " << character << "," << line << ", line " << FirstDifference(followed.TreeLine, rebuilt.TreeLine);
        ASSERT_TRUE(followed == rebuilt) << "break " << breaks << " at " << character << "," << line;
      }
    }
}

namespace {

// Each range's first and last line, in line order.
std::vector<std::pair<int, int>> RangeLines(const TCustomRodizizi& AEditor)
{
  std::vector<std::pair<int, int>> lines;
  const TRodiziziAllCodeFoldingRanges& all = *AEditor.AllCodeFoldingRanges();
  for (int i = 0; i < all.AllCount(); ++i)
    lines.emplace_back(all.Items(i)->FromLine(), all.Items(i)->ToLine());
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace

// Statements typed line after line in the middle of the text, then before and after that
// place: the ranges moved along have the lines a scan of the new text finds, with and
// without a collapsed range (which moves the ranges one by one).
TEST(EditorLineTablesFolds, TypedLinesMoveTheRangesToWhereAScanFindsThem)
{
  for (const bool collapse : {false, true})
  {
    TEditorFixture f;
    TCustomRodizizi& editor = *f.Editor;
    ShowSqlFolds(editor, true, StartText(60));
    if (collapse)
      editor.CodeFoldingCollapse(editor.CodeFoldingRangeForLine(45));
    // Blank lines of the text, so that no typed character touches a fold token.
    for (const int line : {27, 9, 59, 33})
    {
      editor.SetTextPosition({1, line});
      for (int statement = 0; statement < 3; ++statement)
      {
        for (QChar c : QStringLiteral("x := 1;"))
          editor.CommandProcessor(TKeyCommands::Char, c, nullptr);
        editor.CommandProcessor(TKeyCommands::LineBreak, QChar(), nullptr);
      }
    }
    ASSERT_FALSE(TRodiziziTestAccess::FoldRescanPending(editor));
    EXPECT_EQ(editor.AllCodeFoldingRanges()->FoldedCount(), collapse ? 1 : 0);
    TEditorFixture scanned;
    ShowSqlFolds(*scanned.Editor, true, editor.Text());
    EXPECT_EQ(RangeLines(editor), RangeLines(*scanned.Editor)) << "collapsed: " << collapse;
    EXPECT_TRUE(Settled(editor) == TRodiziziTestAccess::RebuiltLineTables(editor)) << "collapsed: " << collapse;
  }
}
