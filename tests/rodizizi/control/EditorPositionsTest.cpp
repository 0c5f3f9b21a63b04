/*
 * Checks the conversion between text positions, whose Char counts from 1 and Line from 0, and view
 * positions, whose Column and Row both count from 1. The cases set tabs, word wrap and folds
 * first, because these move a character away from the column and row it would otherwise have. Both
 * directions are tested separately, since several columns can lead to one character. Later tests
 * apply the same positions to word bounds, the selection, the mouse pointer and the caret,
 * including values at the limits of int.
 */
#include "tests/rodizizi/control/EditorFixture.h"

#include "rodizizi/control/Rodizizi.Marks.h"
#include "rodizizi/control/Rodizizi.RightMargin.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"

#include <QCursor>
#include <limits>
#include <gtest/gtest.h>

namespace {

// With AColumns on, a tab runs to the next multiple of AWidth; off, it takes AWidth columns
// wherever it starts. For "ab\tc" at width 4 the c lands in column 5 or column 7. The options are
// read, changed and set back as a whole, so the other flags keep their values.
void SetTabs(TCustomRodizizi& AEditor, int AWidth, bool AColumns)
{
  AEditor.Tabs()->SetWidth(AWidth);
  TRodiziziTabOptions options = AEditor.Tabs()->Options();
  options.Toggle(toColumns, AColumns);
  AEditor.Tabs()->SetOptions(options);
}

}  // namespace

TEST(RodiziziPositions, TextAndViewPositionsConvertBothWays)
{
  struct TCase
  {
    const char* Name;
    QString Text;
    bool Columns;
    TRodiziziTextPosition Text1;
    TRodiziziViewPosition View;
  };
  // Past the end of a line each further character counts as one column, so {6, 0} in "abc" stays
  // column 6. In "\tx" the tab fills columns 1 to 4 and x stands in column 5.
  const TCase toView[] = {
    {"tab to its column", QStringLiteral("\tx"), true, {2, 0}, {5, 1}},
    {"after the tab", QStringLiteral("\tx"), true, {3, 0}, {6, 1}},
    {"tab inside a stop", QStringLiteral("ab\tc"), true, {4, 0}, {5, 1}},
    {"tab as four columns", QStringLiteral("ab\tc"), false, {4, 0}, {7, 1}},
    {"past the end", QStringLiteral("abc"), true, {6, 0}, {6, 1}},
    {"second line", QStringLiteral("abc\n\tx"), true, {3, 1}, {6, 2}},
  };
  for (const TCase& c : toView)
  {
    TEditorFixture f;
    SetTabs(*f.Editor, 4, c.Columns);
    f.Editor->SetText(c.Text);
    EXPECT_EQ(f.Editor->TextToViewPosition(c.Text1), c.View) << c.Name;
  }

  const TCase toText[] = {
    {"column 1", QStringLiteral("\tx"), true, {1, 0}, {1, 1}},
    {"inside the tab 2", QStringLiteral("\tx"), true, {2, 0}, {2, 1}},
    {"inside the tab 3", QStringLiteral("\tx"), true, {2, 0}, {3, 1}},
    {"inside the tab 5", QStringLiteral("\tx"), true, {2, 0}, {5, 1}},
    {"after x", QStringLiteral("\tx"), true, {3, 0}, {6, 1}},
    {"past the end", QStringLiteral("abc"), true, {8, 0}, {8, 1}},
    {"combining mark", QStringLiteral("e\u0301x"), true, {3, 0}, {2, 1}},
    {"two marks", QStringLiteral("a\u0300\u0301b"), true, {4, 0}, {2, 1}},
    {"low surrogate", QString::fromUtf8("\xF0\x9F\x98\x80x"), true, {3, 0}, {2, 1}},
    {"tabs of four", QStringLiteral("ab\tc"), false, {4, 0}, {7, 1}},
  };
  for (const TCase& c : toText)
  {
    TEditorFixture f;
    SetTabs(*f.Editor, 4, c.Columns);
    f.Editor->SetText(c.Text);
    EXPECT_EQ(f.Editor->ViewToTextPosition(c.View), c.Text1) << c.Name;
  }
}

TEST(RodiziziPositions, WrappedAndFoldedLinesConvert)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  editor.RightMargin()->SetPosition(8);
  editor.WordWrap()->SetWidth(wwwRightMargin);
  editor.WordWrap()->SetActive(true);
  // At column 8 the first line becomes "foo bar " and "baz", so character 11, the z, is column 3
  // of row 2. The second line then starts on row 3.
  editor.SetText(QStringLiteral("foo bar baz\nnext"));
  ASSERT_EQ(editor.LineNumbersCount(), 3);
  const std::pair<TRodiziziTextPosition, TRodiziziViewPosition> cases[] = {
    {{1, 0}, {1, 1}}, {{8, 0}, {8, 1}}, {{11, 0}, {3, 2}}, {{12, 0}, {4, 2}}, {{2, 1}, {2, 3}},
  };
  for (const auto& [text, view] : cases)
  {
    EXPECT_EQ(editor.TextToViewPosition(text), view) << text.Char << "," << text.Line;
    EXPECT_EQ(editor.ViewToTextPosition(view), text) << view.Column << "," << view.Row;
  }
  // The place between two rows is the end of the first; column 1 of the second row is
  // the character after those on the first.
  EXPECT_EQ(editor.TextToViewPosition({9, 0}), (TRodiziziViewPosition{9, 1}));
  // Here the two directions are not inverses: {9, 0} goes to the end of row 1, but column 1 of row
  // 2 comes back as {9, 0}. A round trip through the text position therefore moves the view
  // position up a row.
  EXPECT_EQ(editor.ViewToTextPosition({1, 2}), (TRodiziziTextPosition{9, 0}));
  // A column past a row's end stays on the line; past the line's end it is clamped.
  EXPECT_EQ(editor.ViewToTextPosition({9, 2}), (TRodiziziTextPosition{12, 0}));
  // Character 15 lies beyond the 11 characters of the line and still belongs to its last row.
  EXPECT_EQ(editor.TextToViewPosition({15, 0}).Row, 2);

  // A tab at the start of a continuation row: a column inside its span is the
  // character after it, on that row.
  editor.Tabs()->SetWidth(4);
  editor.RightMargin()->SetPosition(5);
  editor.SetText(QStringLiteral("abcde\txy"));
  ASSERT_EQ(editor.LineNumbersCount(), 2);
  // The tab is measured from the start of the line, not of the row: five columns stand before it,
  // the next stop is at 8, so it takes 3. With x and y the row is 5 columns long.
  EXPECT_EQ(editor.WordWrapLineViewLength()[2], 5);
  const std::pair<TRodiziziViewPosition, TRodiziziTextPosition> tabCases[] = {
    {{1, 2}, {6, 0}}, {{2, 2}, {7, 0}}, {{3, 2}, {7, 0}}, {{4, 2}, {7, 0}}, {{5, 2}, {8, 0}},
  };
  for (const auto& [view, text] : tabCases)
    EXPECT_EQ(editor.ViewToTextPosition(view), text) << view.Column;
  EXPECT_EQ(editor.TextToViewPosition({7, 0}), (TRodiziziViewPosition{4, 2}));

  editor.WordWrap()->SetActive(false);
  editor.SetText(TEditorFixture::NumberedLines(6));
  TRodiziziAllCodeFoldingRanges* all = editor.AllCodeFoldingRanges();
  editor.CodeFoldingCollapse(all->Add(all, 2, 0, 0, nullptr, 4));
  // A hidden line keeps its own number as its row: line index 2 is line number 3 and gives row 3.
  // Line index 4, the first below the block, is also shown on row 3, and the way back finds that
  // visible line.
  EXPECT_EQ(editor.TextToViewPosition({1, 2}), (TRodiziziViewPosition{1, 3}));
  EXPECT_EQ(editor.TextToViewPosition({1, 4}), (TRodiziziViewPosition{1, 3}));
  EXPECT_EQ(editor.ViewToTextPosition({1, 3}), (TRodiziziTextPosition{1, 4}));
}

TEST(RodiziziPositions, AWrappedTextWithoutRowsConvertsUnwrapped)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  editor.SetText(QStringLiteral("\tabcdefghijkl"));
  // With the editor hidden, turning on word wrap builds no wrapped rows. The position stays on row
  // 1 despite the margin at 4, and the tab's two columns put character 10 in column 11.
  editor.setVisible(false);
  editor.RightMargin()->SetPosition(4);
  editor.WordWrap()->SetWidth(wwwRightMargin);
  editor.WordWrap()->SetActive(true);
  EXPECT_EQ(editor.TextToViewPosition({10, 0}), (TRodiziziViewPosition{11, 1}));
}

TEST(RodiziziPositions, WordBounds)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  editor.SetText(QStringLiteral("foo bar\nfoo_bar\na.b\nfoo\u03BBbar x\n\n!?"));
  struct TCase
  {
    TRodiziziTextPosition At;
    TRodiziziTextPosition Start;
    TRodiziziTextPosition End;
  };
  // A break character belongs to neither word: from the space in "foo bar" the start goes back to
  // 1 and the end forward to 8. The underscore and the Greek letter join their neighbours, while
  // "!?" is taken as one run. On an empty line, or a line outside the text, the position comes
  // back unchanged.
  const TCase cases[] = {
    {{6, 0}, {5, 0}, {8, 0}},
    {{5, 0}, {5, 0}, {8, 0}},
    {{4, 0}, {1, 0}, {8, 0}},
    {{2, 0}, {1, 0}, {4, 0}},
    {{1, 0}, {1, 0}, {4, 0}},
    {{9, 0}, {5, 0}, {9, 0}},
    {{5, 1}, {1, 1}, {8, 1}},
    {{3, 2}, {3, 2}, {4, 2}},
    {{5, 3}, {1, 3}, {8, 3}},
    {{1, 4}, {1, 4}, {1, 4}},
    {{2, 5}, {1, 5}, {3, 5}},
    {{3, 9}, {3, 9}, {3, 9}},
    {{0, 0}, {1, 0}, {0, 0}},
  };
  for (const TCase& c : cases)
  {
    EXPECT_EQ(editor.WordStart(c.At), c.Start) << c.At.Char << "," << c.At.Line;
    EXPECT_EQ(editor.WordEnd(c.At), c.End) << c.At.Char << "," << c.At.Line;
  }
  // A character the highlighter excludes from the breaks joins words.
  editor.Highlighter()->SetExludedWordBreakCharacters(TRodiziziCharSet{quint8('.')});
  // With the dot excluded, "a.b" is one word from 1 to 4; in the table above, b was a word of its
  // own starting at 3.
  EXPECT_EQ(editor.WordEnd({1, 2}), (TRodiziziTextPosition{4, 2}));
  EXPECT_EQ(editor.WordStart({3, 2}), (TRodiziziTextPosition{1, 2}));
  EXPECT_FALSE(editor.IsWordBreakChar(QChar(0x2014)));
  EXPECT_TRUE(editor.IsWordBreakChar(QChar(0xA7)));
  EXPECT_FALSE(editor.IsWordBreakChar(QLatin1Char('_')));
}

TEST(RodiziziPositions, PositionsInTheSelection)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  editor.SetText(QStringLiteral("abcdef\nghijkl\nmnopqr"));
  EXPECT_FALSE(editor.IsTextPositionInSelection({1, 0}));
  editor.SetSelectionBeginPosition({2, 0});
  editor.SetSelectionEndPosition({3, 1});
  // The begin is inside and the end is not: {2, 0} counts, {3, 1} does not. On the first line
  // everything from the begin onwards counts.
  const std::pair<TRodiziziTextPosition, bool> normal[] = {
    {{1, 0}, false}, {{2, 0}, true}, {{6, 0}, true}, {{1, 1}, true}, {{2, 1}, true}, {{3, 1}, false}, {{1, 2}, false},
  };
  for (const auto& [position, inside] : normal)
    EXPECT_EQ(editor.IsTextPositionInSelection(position), inside) << position.Char << "," << position.Line;

  editor.Selection()->SetMode(smColumn);
  editor.SetSelectionBeginPosition({4, 2});
  editor.SetSelectionEndPosition({2, 0});
  const std::pair<TRodiziziTextPosition, bool> column[] = {
    {{1, 1}, false}, {{2, 1}, true}, {{3, 7}, true}, {{4, 0}, false},
  };
  for (const auto& [position, inside] : column)
    EXPECT_EQ(editor.IsTextPositionInSelection(position), inside) << position.Char << "," << position.Line;
}

TEST(RodiziziPositions, TheTextPositionUnderThePointer)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  editor.SetText(QStringLiteral("abc\nxy"));
  const int left = editor.LeftMarginWidth();
  const int cw = editor.CharWidth();
  const int lh = editor.LineHeight();
  struct TCase
  {
    QPoint At;
    bool Found;
    TRodiziziTextPosition Position;
  };
  // Right of the text the two lines differ: on the first line the column is still reported, as
  // character 21, while on the last line nothing is found, even directly after "xy".
  const TCase cases[] = {
    {{left + cw, 1}, true, {2, 0}},
    {{left + 20 * cw, 1}, true, {21, 0}},
    {{left + cw, lh + 1}, true, {2, 1}},
    {{left + 20 * cw, lh + 1}, false, {}},
    {{left + 2 * cw, lh + 1}, false, {}},
    {{-5, 1}, false, {}},
  };
  for (const TCase& c : cases)
  {
    QCursor::setPos(editor.viewport()->mapToGlobal(c.At));
    // The pointer has to have really moved, or the lookup below would answer for another place;
    // the test stops here if it has not.
    ASSERT_EQ(editor.viewport()->mapFromGlobal(QCursor::pos()), c.At);
    TRodiziziTextPosition position;
    EXPECT_EQ(editor.GetTextPositionOfMouse(position), c.Found) << c.At.x() << "," << c.At.y();
    if (c.Found)
    {
      EXPECT_EQ(position, c.Position);
    }
  }
}

TEST(RodiziziPositions, SmallMembers)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  // The row decides before the column, so {9, 1} comes before {1, 2}.
  EXPECT_LT(TCustomRodizizi::CompareViewPositions({9, 1}, {1, 2}), 0);
  EXPECT_GT(TCustomRodizizi::CompareViewPositions({3, 2}, {1, 2}), 0);
  EXPECT_EQ(TCustomRodizizi::CompareViewPositions({3, 2}, {3, 2}), 0);

  EXPECT_EQ(editor.CreateHighlighterStream(QStringLiteral("SQL")), nullptr);
  QString asked;
  editor.OnCreateHighlighterStream = [&](TCustomRodizizi*, const QString& AName, QIODevice*& AStream) {
    asked = AName;
    AStream = nullptr;
  };
  editor.CreateHighlighterStream(QStringLiteral("JSON"));
  EXPECT_EQ(asked, QStringLiteral("JSON"));

  editor.SetReadOnly(true);
  EXPECT_TRUE(editor.ReadOnly());
  EXPECT_FALSE(editor.IsCommentChar(QLatin1Char('-')));

  TRodiziziTextPosition position{7, 7};
  // A missing bookmark leaves the caller's position untouched, which the odd starting value {7, 7}
  // makes visible.
  EXPECT_FALSE(editor.GetBookmark(3, position));
  EXPECT_EQ(position, (TRodiziziTextPosition{7, 7}));
  auto bookmark = std::make_unique<TRodiziziMark>(&editor);
  bookmark->Index = 3;
  bookmark->Char = 2;
  bookmark->Line = 5;
  // Ownership passes to the list and the local pointer is empty afterwards, so the fields are
  // filled in before this call.
  editor.Bookmarks()->Add(std::move(bookmark));
  EXPECT_TRUE(editor.GetBookmark(3, position));
  EXPECT_EQ(position, (TRodiziziTextPosition{2, 5}));
}

// Positions far outside the text convert without overflow or a walk over them, and the
// caret setters clamp them.
TEST(RodiziziPositions, ExtremePositionsAreClamped)
{
  const int huge = std::numeric_limits<int>::max();
  const int tiny = std::numeric_limits<int>::min();
  for (bool wordWrap : {false, true})
  {
    TEditorFixture f;
    TCustomRodizizi& editor = *f.Editor;
    if (wordWrap)
    {
      editor.RightMargin()->SetPosition(5);
      editor.WordWrap()->SetWidth(wwwRightMargin);
      editor.WordWrap()->SetActive(true);
    }
    // Three lines: one with a tab, one very long, and one whose x stands between two unpaired
    // surrogates. The line bounds 0 and 2 checked below follow from this.
    editor.SetText(QStringLiteral("\tab\n") + QString(100000, QLatin1Char('q')) + QStringLiteral("\n")
                   + QString(QChar(0xDC00)) + QStringLiteral("x") + QString(QChar(0xD800)));
    const TRodiziziTextPosition texts[] = {{huge, 0}, {tiny, 0}, {1, huge}, {1, tiny}, {huge, huge}, {50000, 1}, {2, 2}};
    for (const TRodiziziTextPosition& text : texts)
    {
      const TRodiziziViewPosition view = editor.TextToViewPosition(text);
      editor.ViewPositionToPixels(view);
      editor.SetTextPosition(text);
      const TRodiziziTextPosition caret = editor.TextPosition();
      EXPECT_GE(caret.Line, 0);
      EXPECT_LE(caret.Line, 2);
      EXPECT_GE(caret.Char, 1);
      EXPECT_LE(caret.Char, editor.Lines()->StringLength(caret.Line) + 1);
    }
    const TRodiziziViewPosition views[] = {{huge, 1}, {tiny, 1}, {1, huge}, {1, tiny}, {huge, huge}, {0, 0}};
    for (const TRodiziziViewPosition& view : views)
    {
      editor.ViewToTextPosition(view);
      editor.ViewPositionToPixels(view);
      editor.SetViewPosition(view);
      EXPECT_GE(editor.ViewPosition().Row, 1);
      EXPECT_LE(editor.ViewPosition().Row, editor.LineNumbersCount());
    }
    // The tab makes each later column one greater than its character, so adding to the largest int
    // would overflow; the result stops at that value instead.
    EXPECT_EQ(editor.TextToViewPosition({huge, 0}).Column, huge);
    // The tab takes two columns: column 5 is character 4.
    EXPECT_EQ(editor.ViewToTextPosition({huge, 1}).Char, wordWrap ? 4 : huge - 1);
    for (const QPoint& point : {QPoint(huge, huge), QPoint(tiny, tiny), QPoint(huge, 0), QPoint(0, tiny)})
    {
      const TRodiziziTextPosition text = editor.PixelsToTextPosition(point.x(), point.y());
      EXPECT_GE(text.Line, 0);
      EXPECT_GE(editor.YToRow(point.y()), 1);
    }
    // The lone surrogates are characters of their own.
    EXPECT_EQ(editor.ViewToTextPosition(editor.TextToViewPosition({2, 2})), (TRodiziziTextPosition{2, 2}));
  }
}

TEST(RodiziziPositions, TheControlTakesTheFocusOnlyWhenItCan)
{
  TEditorFixture f;
  auto* other = new QWidget(&f.Window);
  other->setFocusPolicy(Qt::StrongFocus);
  other->show();
  // The focus starts on another widget, so that the editor having it at the end can only come from
  // SetFocus.
  other->setFocus();
  f.Editor->setEnabled(false);
  EXPECT_FALSE(f.Editor->CanFocus());
  f.Editor->SetFocus();
  EXPECT_FALSE(f.Editor->hasFocus());
  f.Editor->setEnabled(true);
  EXPECT_TRUE(f.Editor->CanFocus());
  f.Editor->SetFocus();
  EXPECT_TRUE(f.Editor->hasFocus());
}
