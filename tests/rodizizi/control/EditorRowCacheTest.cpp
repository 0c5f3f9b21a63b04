/*
 * Checks the map between the rows on screen and the lines of the text, as folds and word wrap
 * change it, and the widths and pixel positions that build on it. Rows and line numbers count from
 * 1 here, while text positions and line flags count lines from 0. Changes to text, folds or wrap
 * make the map due for a rebuild, which a row lookup carries out; some tests therefore look up a
 * row before reading the row count. While a text or a highlighter definition loads, the old rows
 * stay in place.
 */
#include "tests/rodizizi/control/EditorFixture.h"

#include "rodizizi/control/Rodizizi.LeftMargin.h"
#include "rodizizi/control/Rodizizi.LeftMargin.LineNumbers.h"
#include "rodizizi/control/Rodizizi.PaintHelper.h"
#include "rodizizi/control/Rodizizi.RightMargin.h"
#include "rodizizi/control/Rodizizi.Ruler.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.KeyCommands.h"
#include "rodizizi/model/Rodizizi.Utils.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <numeric>

namespace {

// Both line numbers count from 1 and are inclusive; AFromLine stays visible as the row of the
// block. The range is returned so that a test can expand it again.
TRodiziziCodeFoldingRange* Collapse(TCustomRodizizi& AEditor, int AFromLine, int AToLine)
{
  TRodiziziAllCodeFoldingRanges* all = AEditor.AllCodeFoldingRanges();
  TRodiziziCodeFoldingRange* range = all->Add(all, AFromLine, 0, 0, nullptr, AToLine);
  AEditor.CodeFoldingCollapse(range);
  return range;
}

// Wraps at the right margin's column, so that the wrap width is a whole number of cells.
void WrapAtColumn(TCustomRodizizi& AEditor, int AColumn)
{
  AEditor.RightMargin()->SetPosition(AColumn);
  AEditor.WordWrap()->SetWidth(wwwRightMargin);
  AEditor.WordWrap()->SetActive(true);
}

// The rows of every line: for each line its rows' lengths.
std::vector<std::vector<int>> RowLengths(TCustomRodizizi& AEditor)
{
  // The per-row lengths are indexed by row number from 1, the result by line from 0, hence the
  // subtraction. A line hidden by a fold would keep an empty list.
  std::vector<std::vector<int>> lines(std::size_t(AEditor.Lines()->Count()));
  for (int row = 1; row <= AEditor.LineNumbersCount(); ++row)
    lines[std::size_t(AEditor.RowToLineNumber(row) - 1)].push_back(AEditor.WordWrapLineLength()[std::size_t(row)]);
  return lines;
}

}  // namespace

TEST(RodiziziRowCache, WithoutFoldsOrWrapEveryRowIsItsLine)
{
  TEditorFixture f;
  f.Editor->SetText(TEditorFixture::NumberedLines(20));
  EXPECT_EQ(f.Editor->LineNumbersCount(), 20);
  for (int n = 1; n <= 20; ++n)
  {
    EXPECT_EQ(f.Editor->RowToLineNumber(n), n);
    EXPECT_EQ(f.Editor->LineNumberToRow(n), n);
  }
  // Beyond the rows and lines the numbers map to themselves.
  EXPECT_EQ(f.Editor->RowToLineNumber(25), 25);
  EXPECT_EQ(f.Editor->RowToLineNumber(0), 0);
  EXPECT_EQ(f.Editor->LineNumberToRow(30), 30);
  EXPECT_EQ(f.Editor->LineNumbersCount(), 20);
}

TEST(RodiziziRowCache, CollapsedRangesHideTheirLinesButTheFirst)
{
  struct TCase
  {
    std::vector<std::pair<int, int>> Collapsed;
    int Rows;
    std::vector<std::pair<int, int>> RowToLine;
    std::vector<std::pair<int, int>> LineToRow;
  };
  const TCase cases[] = {
    {{{5, 9}}, 16, {{5, 5}, {6, 10}, {16, 20}}, {{7, 7}, {5, 5}, {10, 6}, {20, 16}}},
    {{{5, 9}, {12, 14}}, 14, {{6, 10}, {8, 12}, {9, 15}}, {{13, 13}, {15, 9}, {12, 8}}},
    {{{3, 10}, {5, 7}}, 13, {{3, 3}, {4, 11}}, {{6, 6}, {11, 4}}},
    {{{5, 5}}, 20, {{5, 5}, {6, 6}}, {{6, 6}}},
    {{{18, 25}}, 18, {{18, 18}}, {{19, 19}, {20, 20}}},
  };
  for (const TCase& c : cases)
  {
    TEditorFixture f;
    f.Editor->SetText(TEditorFixture::NumberedLines(20));
    for (const auto& [from, to] : c.Collapsed)
      Collapse(*f.Editor, from, to);
    EXPECT_EQ(f.Editor->RowToLineNumber(1), 1);
    EXPECT_EQ(f.Editor->LineNumbersCount(), c.Rows) << c.Collapsed.front().first;
    for (const auto& [row, line] : c.RowToLine)
      EXPECT_EQ(f.Editor->RowToLineNumber(row), line) << "row " << row;
    for (const auto& [line, row] : c.LineToRow)
      EXPECT_EQ(f.Editor->LineNumberToRow(line), row) << "line " << line;
  }
}

TEST(RodiziziRowCache, ExpandingARangeShowsItsLinesAgain)
{
  TEditorFixture f;
  f.Editor->SetText(TEditorFixture::NumberedLines(20));
  TRodiziziCodeFoldingRange* range = Collapse(*f.Editor, 5, 9);
  EXPECT_EQ(f.Editor->RowToLineNumber(6), 10);
  f.Editor->CodeFoldingExpand(range);
  EXPECT_EQ(f.Editor->RowToLineNumber(6), 6);
  EXPECT_EQ(f.Editor->LineNumbersCount(), 20);
}

TEST(RodiziziRowCache, NoRowsWithoutAParentWhileStreamingOrWhileADefinitionLoads)
{
  {
    // Without a parent no rows are built: the count is 0, numbers map to themselves and each y
    // tried gives row 1.
    Rodizizi::TRodizizi orphan;
    orphan.SetText(TEditorFixture::NumberedLines(10));
    EXPECT_EQ(orphan.LineNumbersCount(), 0);
    EXPECT_EQ(orphan.RowToLineNumber(5), 5);
    EXPECT_EQ(orphan.LineNumberToRow(5), 5);
    EXPECT_EQ(orphan.YToRow(0), 1);
    EXPECT_EQ(orphan.YToRow(500), 1);
  }
  {
    TEditorFixture f;
    f.Editor->SetText(TEditorFixture::NumberedLines(10));
    // While the highlighter is loading, setting a text of 4 lines leaves the 10 rows of the old
    // one.
    f.Editor->Highlighter()->SetLoading(true);
    f.Editor->SetText(TEditorFixture::NumberedLines(4));
    EXPECT_EQ(f.Editor->LineNumbersCount(), 10);
    f.Editor->Highlighter()->SetLoading(false);
  }
  {
    TEditorFixture f;
    f.Editor->SetText(TEditorFixture::NumberedLines(10));
    // The rows are due for a rebuild.
    f.Editor->CodeFoldingExpand(Collapse(*f.Editor, 2, 4));
    TRodiziziLines& lines = *f.Editor->Lines();
    // The value -1 cannot be a row count, so the check below also proves that the handler ran
    // during the load.
    int rowsWhileLoading = -1;
    auto inserted = lines.OnInserted;
    // The lookup is made in the middle of the load, when a rebuild is already due and would see a
    // partly filled text. The handler that was there before is called last, so the insertion is
    // still passed on.
    lines.OnInserted = [&](TStrings* ASender, int AIndex, int ACount) {
      f.Editor->RowToLineNumber(1);
      rowsWhileLoading = f.Editor->LineNumbersCount();
      inserted(ASender, AIndex, ACount);
    };
    QByteArray bytes("a\nb\nc\n");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    lines.LoadFromStream(buffer);
    EXPECT_EQ(rowsWhileLoading, 10);
    // The rebuild that was put off is done by the next lookup.
    f.Editor->RowToLineNumber(1);
    EXPECT_EQ(f.Editor->LineNumbersCount(), lines.Count());
  }
}

TEST(RodiziziRowCache, CompareModeCountsPlaceholderLinesByLineWhateverIsFolded)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  editor.SetText(TEditorFixture::NumberedLines(10));
  editor.LeftMargin()->LineNumbers()->SetOption(lnoCompareMode, true);
  editor.Lines()->IncludeFlag(2, sfEmptyLine);
  editor.Lines()->IncludeFlag(5, sfEmptyLine);
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {5, 1}, {6, 2}, {10, 2}, {11, 0}};
  for (bool folded : {false, true})
  {
    if (folded)
      Collapse(editor, 2, 7);
    else
      editor.CodeFoldingExpand(Collapse(editor, 1, 1));
    // Folding or expanding only makes the rows due; this lookup rebuilds them before the offsets
    // are read. The one-line range of the unfolded pass hides nothing and serves to cause that
    // rebuild.
    editor.RowToLineNumber(1);
    for (const auto& [line, offset] : expected)
      EXPECT_EQ(editor.GetCompareLineNumberOffsetCache(line), offset) << "line " << line << " folded " << folded;
  }
  editor.LeftMargin()->LineNumbers()->SetOption(lnoCompareMode, false);
  EXPECT_EQ(editor.GetCompareLineNumberOffsetCache(6), 0);
}

TEST(RodiziziRowCache, WordWrapSplitsLinesIntoRows)
{
  struct TCase
  {
    const char* Text;
    int Column;
    std::vector<int> Lengths;
  };
  // A row ends after a space if it fits: at 8 "foo bar " holds it, at 7 it starts the next row,
  // giving 7 and 4. A word too long for a row is cut one cell short of the column, so 25 letters
  // at 10 give 9, 9 and 7. A row takes at least one character, which is why column 1 still makes
  // progress.
  const TCase cases[] = {
    {"short", 10, {5}},
    {"foo bar baz", 8, {8, 3}},
    {"foo bar baz", 7, {7, 4}},
    {"foo bar baz", 4, {4, 4, 3}},
    {"aaaaaaaaaaaaaaaaaaaaaaaaa", 10, {9, 9, 7}},
    {"a", 1, {1}},
    {"abc", 1, {1, 1, 1}},
  };
  for (const TCase& c : cases)
  {
    TEditorFixture f;
    WrapAtColumn(*f.Editor, c.Column);
    // The text stands between two empty lines, which take one row each.
    f.Editor->SetText(QStringLiteral("\n%1\n\n").arg(QString::fromUtf8(c.Text)));
    const auto rows = RowLengths(*f.Editor);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], std::vector<int>{0});
    EXPECT_EQ(rows[1], c.Lengths) << c.Text << " at " << c.Column;
    EXPECT_EQ(rows[2], std::vector<int>{0});
    // The first and last rows are the empty lines, so the rows between belong to the text. It has
    // no tabs, which makes the length in columns equal to the length in characters.
    for (int row = 2; row <= f.Editor->LineNumbersCount() - 1; ++row)
      EXPECT_EQ(f.Editor->WordWrapLineViewLength()[std::size_t(row)], c.Lengths[std::size_t(row - 2)]);
  }
}

TEST(RodiziziRowCache, WrappedRowsCountTabsInColumnsAndFollowTheFoldsAndLines)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  editor.Tabs()->SetWidth(4);
  WrapAtColumn(editor, 10);
  editor.SetText(QStringLiteral("\tab cd ef gh\nline two\nthe third line is long"));
  EXPECT_EQ(editor.RowToLineNumber(1), 1);
  EXPECT_EQ(editor.WordWrapLineLength()[1], 7);
  EXPECT_EQ(editor.WordWrapLineViewLength()[1], 10);
  EXPECT_EQ(editor.LineNumberToRow(2), 3);
  EXPECT_EQ(editor.LineNumberToRow(3), 4);
  EXPECT_EQ(editor.RowToLineNumber(editor.LineNumbersCount()), 3);
  // The collapsed block shows in one row, whatever its first line's width.
  Collapse(editor, 1, 2);
  EXPECT_EQ(editor.LineNumberToRow(3), 2);
  EXPECT_EQ(editor.LineNumberToRow(2), 2);
}

// A collapsed block above a wrapped line can bring a later row of that line to the row
// number equal to the line number: the caret still goes to the line's first row.
TEST(RodiziziRowCache, ALineBelowACollapsedBlockStartsOnItsFirstRow)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  WrapAtColumn(editor, 10);
  // Rows: "a", the block 2-4, three rows of line 5, "z".
  editor.SetText(QStringLiteral("a\nb\nc\nd\n") + QString(25, QLatin1Char('y')) + QStringLiteral("\nz"));
  Collapse(editor, 2, 4);
  ASSERT_EQ(editor.RowToLineNumber(5), 5);
  ASSERT_EQ(editor.LineNumbersCount(), 6);
  EXPECT_EQ(editor.LineNumberToRow(5), 3);
  EXPECT_EQ(editor.LineNumberToRow(6), 6);
  EXPECT_EQ(editor.TextToViewPosition({1, 4}).Row, 3);
  editor.SetTextPosition({1, 4});
  EXPECT_EQ(editor.ViewPosition().Row, 3);
  EXPECT_EQ(editor.TextPosition().Char, 1);
  EXPECT_EQ(editor.TextPosition().Line, 4);
}

// A collapsed block shows in one row however long its first line: word wrap leaves no
// empty rows under it for the caret to go into.
TEST(RodiziziRowCache, ACollapsedBlockTakesOneRowUnderWordWrap)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  WrapAtColumn(editor, 10);
  editor.SetText(QStringLiteral("a\n") + QString(25, QLatin1Char('y')) + QStringLiteral("\nb\nc\nz"));
  Collapse(editor, 2, 4);
  EXPECT_EQ(editor.RowToLineNumber(2), 2);
  EXPECT_EQ(editor.RowToLineNumber(3), 5);
  EXPECT_EQ(editor.LineNumbersCount(), 3);
  editor.SetTextPosition({1, 4});
  editor.CommandProcessor(TKeyCommands::Up, QChar(), nullptr);
  EXPECT_EQ(editor.TextPosition().Line, 1);
  EXPECT_EQ(editor.ViewPosition().Row, 2);
  editor.CommandProcessor(TKeyCommands::Up, QChar(), nullptr);
  EXPECT_EQ(editor.TextPosition().Line, 0);
}

TEST(RodiziziRowCache, WrappingNeverSplitsACharacter)
{
  // Each text repeats a character made of several code units, so that a row cut by units alone
  // would often fall inside one.
  const QString cases[] = {
    QStringLiteral("e\u0301").repeated(30),
    QString::fromUtf8("\xF0\x9F\x98\x80").repeated(30),
    QStringLiteral("a\u0300\u0301\u0302b ").repeated(12),
    QStringLiteral("x") + QString::fromUtf8("\xF0\x9F\x98\x80\xCC\x81").repeated(20),
  };
  for (int column : {1, 3, 7})
    for (const QString& text : cases)
    {
      TEditorFixture f;
      WrapAtColumn(*f.Editor, column);
      f.Editor->SetText(text);
      int start = 0;
      const auto rows = RowLengths(*f.Editor);
      // The start of each row is the sum of the lengths before it. It must be neither the second
      // half of a surrogate pair nor a combining mark, and the final sum shows that no unit was
      // lost or counted twice.
      for (int length : rows[0])
      {
        EXPECT_GE(length, 1);
        const QChar first = text.at(start);
        EXPECT_FALSE(first.isLowSurrogate()) << "row at " << start;
        EXPECT_NE(first.category(), QChar::Mark_NonSpacing) << "row at " << start;
        start += length;
      }
      EXPECT_EQ(start, text.size());
    }
}

// Hostile lines are laid out to their end, whatever the rows look like.
TEST(RodiziziRowCache, BadInputIsLaidOut)
{
  const QString cases[] = {
    QString(10 * 1024 * 1024, QLatin1Char('x')),
    QStringLiteral("a") + QString(100000, QChar(0x0301)),
    QString(QChar(0xD800)) + QStringLiteral("ab") + QString(QChar(0xDC00)) + QString(QChar(0xDBFF)),
    QStringLiteral("\x01\x02\x1A\x1F\t\u200Bx").repeated(50),
    QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 abc ").repeated(40),
  };
  for (bool wordWrap : {true, false})
    for (const QString& text : cases)
    {
      TEditorFixture f;
      if (wordWrap)
        WrapAtColumn(*f.Editor, 40);
      f.Editor->SetText(text);
      if (wordWrap)
      {
        const auto rows = RowLengths(*f.Editor);
        // The rows together cover the line exactly, whatever they hold.
        EXPECT_EQ(std::accumulate(rows[0].begin(), rows[0].end(), 0), text.size());
      }
      // The position directly after the last character, the furthest caret place on the line. The
      // pixel calls below have no expected result; they have to return for such input.
      const TRodiziziTextPosition end{int(text.size()) + 1, 0};
      const TRodiziziViewPosition view = f.Editor->TextToViewPosition(end);
      EXPECT_EQ(f.Editor->ViewToTextPosition(view).Line, 0);
      f.Editor->PixelsToTextPosition(f.Editor->viewport()->width() - 1, 0);
      f.Editor->ViewPositionToPixels(view);
    }
}

TEST(RodiziziRowCache, TheWrapWidthFollowsTheMarginAndThePage)
{
  TEditorFixture f(400, 200);
  TCustomRodizizi& editor = *f.Editor;
  const QString text(60, QLatin1Char('w'));
  editor.SetText(text);
  // No width is set, so the wrap follows the page: the first row must fit into PageWidth, and
  // widening the editor must leave fewer rows.
  editor.WordWrap()->SetActive(true);
  const int pageRows = editor.LineNumbersCount();
  EXPECT_GT(pageRows, 1);
  EXPECT_LE(editor.WordWrapLineViewLength()[1] * editor.CharWidth(), editor.PageWidth());
  f.Window.resize(800, 200);
  editor.resize(800, 200);
  EXPECT_LT(editor.LineNumbersCount(), pageRows);
  WrapAtColumn(editor, 20);
  editor.RowToLineNumber(1);
  // At column 20 an unbroken word is cut after 19 letters, so 60 letters give rows of 19, 19, 19
  // and 3.
  EXPECT_EQ(editor.LineNumbersCount(), 4);
  editor.WordWrap()->SetActive(false);
  EXPECT_EQ(editor.LineNumbersCount(), 1);
}

TEST(RodiziziRowCache, TokenWidths)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  editor.Tabs()->SetWidth(4);
  const int cw = editor.CharWidth();
  // The name is counted in cells for one-byte codes and measured for the others.
  auto box = [&](QChar AChar) {
    const QString name = GetControlCharName(AChar);
    return (AChar.unicode() <= 255 ? int(name.size()) * cw : editor.PaintHelper()->TextWidth(name)) + 3;
  };
  struct TCase
  {
    QString Token;
    int ColumnsBefore;
    TRodiziziOption Option;
    bool OptionOn;
    int Width;
  };
  // A tab's width depends on the columns before it: with 1 before it takes 3, and with 2 before
  // the first of two tabs takes 2 and the second a full 4. Control and zero-width characters take
  // no width at all while their option is off.
  const TCase cases[] = {
    {QStringLiteral("abc"), 0, eoShowNullCharacters, true, 3 * cw},
    {QStringLiteral("   "), 0, eoShowNullCharacters, true, 3 * cw},
    {QStringLiteral("\t"), 0, eoShowNullCharacters, true, 4 * cw},
    {QStringLiteral("\t"), 1, eoShowNullCharacters, true, 3 * cw},
    {QStringLiteral("\t\t"), 2, eoShowNullCharacters, true, 2 * cw + 4 * cw},
    {QStringLiteral("\x1A"), 0, eoShowNullCharacters, true, box(QChar(26))},
    {QStringLiteral("\x1A\x1A"), 0, eoShowNullCharacters, false, 0},
    {QStringLiteral("\x01\x01"), 0, eoShowControlCharacters, true, 2 * box(QChar(1))},
    {QStringLiteral("\x1F"), 0, eoShowControlCharacters, false, 0},
    {QStringLiteral("\u200B"), 0, eoShowZeroWidthSpaces, true, box(QChar(0x200B))},
    {QStringLiteral("\u200B"), 0, eoShowZeroWidthSpaces, false, 0},
    {QString(), 0, eoShowNullCharacters, true, 0},
  };
  for (const TCase& c : cases)
  {
    // The editor is shared by the cases and keeps earlier settings, so each case sets the option
    // it depends on.
    editor.SetOption(c.Option, c.OptionOn);
    EXPECT_EQ(editor.GetTokenWidth(c.Token, int(c.Token.size()), c.ColumnsBefore), c.Width)
      << c.Token.toStdString() << " option " << c.Option << " " << c.OptionOn;
  }
  EXPECT_EQ(editor.GetTokenWidth(QStringLiteral("abc"), 0, 0), 0);
  // The second argument limits how much of the token is measured: 2 of the 6 characters here.
  EXPECT_EQ(editor.GetTokenWidth(QStringLiteral("abcdef"), 2, 0), 2 * cw);
  // Wide characters are measured in the font.
  const QString wide = QStringLiteral("\u4E2D\u6587");
  EXPECT_EQ(editor.GetTokenWidth(wide, 2, 0), editor.PaintHelper()->TextWidth(wide));
  // With the last argument on, the two wide characters count as one cell each instead of being
  // measured.
  EXPECT_EQ(editor.GetTokenWidth(wide, 2, 0, true), 2 * cw);
}

TEST(RodiziziRowCache, ViewPositionsAndPixels)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  editor.SetText(QStringLiteral("abcdef\nxy"));
  const int left = editor.LeftMarginWidth();
  const int cw = editor.CharWidth();
  const int lh = editor.LineHeight();
  EXPECT_EQ(editor.ViewPositionToPixels({1, 1}), QPoint(left, 0));
  EXPECT_EQ(editor.ViewPositionToPixels({5, 1}), QPoint(left + 4 * cw, 0));
  EXPECT_EQ(editor.ViewPositionToPixels({10, 2}), QPoint(left + 9 * cw, lh));

  struct TClick
  {
    int X;
    int Y;
    TRodiziziViewPosition View;
  };
  // The last 4 pixels of a cell already belong to the next column: 5 pixels before the edge gives
  // column 3, 4 pixels before gives column 4. Clicks left of the text give column 1, and those
  // below the last row stay on it. Right of the text the column runs on.
  const TClick clicks[] = {
    {left, 0, {1, 1}},
    {left + 2 * cw, 1, {3, 1}},
    {left + 2 * cw + cw - 5, 0, {3, 1}},
    {left + 2 * cw + cw - 4, 0, {4, 1}},
    {left - 1, 0, {1, 1}},
    {5, lh + 1, {1, 2}},
    {left + 10 * cw, lh, {11, 2}},
    {left + cw, 50 * lh, {2, 2}},
  };
  for (const TClick& c : clicks)
    EXPECT_EQ(editor.PixelsToViewPosition(c.X, c.Y), c.View) << c.X << "," << c.Y;
  EXPECT_EQ(editor.PixelsToTextPosition(left + 10 * cw, lh), (TRodiziziTextPosition{11, 1}));
  EXPECT_EQ(editor.YToRow(-5), 1);
  EXPECT_EQ(editor.YToRow(lh), 2);

  // With word wrap a click right of a row's text lands after its last character.
  WrapAtColumn(editor, 4);
  // "abcdef" is cut into "abc" and "def", so the click on row 1 stops at character 4 and the one
  // on row 2 at 7. Before wrapping, a click that far right gave character 11.
  EXPECT_EQ(editor.PixelsToTextPosition(left + 10 * cw, 0), (TRodiziziTextPosition{4, 0}));
  EXPECT_EQ(editor.PixelsToTextPosition(left + 10 * cw, lh), (TRodiziziTextPosition{7, 0}));
  EXPECT_EQ(editor.ViewPositionToPixels({2, 2}), QPoint(left + cw, lh));
}

TEST(RodiziziRowCache, TheRulerMovesTheRowsDown)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  editor.SetText(QStringLiteral("a\nb\nc"));
  editor.Ruler()->SetVisible(true);
  const int ruler = editor.Ruler()->Height();
  // The rows start below the ruler, so its height is part of y in both directions; leaving it out
  // of one would shift clicks against the drawn text.
  EXPECT_EQ(editor.ViewPositionToPixels({1, 2}).y(), ruler + editor.LineHeight());
  EXPECT_EQ(editor.PixelsToViewPosition(editor.LeftMarginWidth(), ruler + editor.LineHeight()).Row, 2);
}
