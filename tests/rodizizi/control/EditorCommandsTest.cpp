/*
 * Drives an editor through key presses, commands and direct calls, then checks the text, caret,
 * selection, undo list, search hits and clipboard that result. A test loads text and caret with
 * Start, may widen that to a selection with Select, acts, and reads the state back, often pressing
 * undo at the end to see whether one step restores the text. Positions are written {character,
 * line}, with characters counted from one and lines from zero, so {3, 0} stands behind "ab" on the
 * first line. Settings such as the search engine, tab options or comment definition have to be in
 * place before the action that reads them. Table tests run one body over many rows.
 */
#include "EditorFixture.h"
#include "EditorKeys.h"
#include "EditorTestAccess.h"
#include "HighlighterTestFiles.h"

#include "rodizizi/control/Rodizizi.Marks.h"
#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/model/Rodizizi.Encoding.h"
#include "rodizizi/model/Rodizizi.Highlighter.Comments.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.SyncEdit.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <functional>

namespace {

const Qt::KeyboardModifiers CtrlMod = Qt::ControlModifier;
const Qt::KeyboardModifiers CtrlShiftMod = Qt::ControlModifier | Qt::ShiftModifier;
const TKey UndoKey{Qt::Key_Z, CtrlMod};

// Language with both comment kinds and two keywords, as a definition describes them.
const char* const CommentDefinition = R"({"Highlighter": {"MainRules": {"Attributes": {"Element": "Editor"},
  "SubRules": {"Range": [
    {"Type": "BlockComment", "Attributes": {"Element": "Comment"},
     "TokenRange": {"Open": "/*", "Close": "*/", "OpenBreakType": "Any", "CloseBreakType": "Any"}},
    {"Type": "LineComment", "Attributes": {"Element": "Comment"}, "Properties": {"CloseOnEndOfLine": true},
     "TokenRange": {"Open": "--", "OpenBreakType": "Any"}}],
   "KeyList": [{"Type": "ReservedWord", "Words": ["select", "from"], "Attributes": {"Element": "ReservedWord"}}]}}}})";

// GoogleTest constructs a new object of this class for each test, and with it a new Fixture, so a
// test need not undo the settings it makes there. The clipboard belongs to the application and
// outlives the test, which is why tests put their own text on it before a paste that should insert
// something.
class EditorCommandsTest : public ::testing::Test
{
protected:
  void SetUp() override { Editor().SetText(QString()); }
  TCustomRodizizi& Editor() { return *Fixture.Editor; }
  // The text goes in first because the position refers to the new lines. Passing one position as
  // caret, begin and end leaves an empty selection. Tests that compare Items() with a fixed number
  // rely on this call leaving the undo list empty.
  void Start(const QString& AText, const TRodiziziTextPosition& ACaret)
  {
    Editor().SetText(AText);
    Editor().SetTextPositionAndSelection(ACaret, ACaret, ACaret);
  }
  // The caret is placed at AEnd, so a plain or shifted arrow key afterwards starts from the end of
  // the selection, not from its begin.
  void Select(const TRodiziziTextPosition& ABegin, const TRodiziziTextPosition& AEnd)
  {
    Editor().SetTextPositionAndSelection(AEnd, ABegin, AEnd);
  }
  int Items() const { return Fixture.Editor->UndoList()->ItemCount(); }
  // Counts back from the newest item: 0 is the last one, 2 the third last. The list must hold more
  // than AFromEnd items, or the computed index turns negative, so callers check Items() first or
  // know that something was recorded.
  TRodiziziChangeReason Reason(int AFromEnd) const
  {
    return Fixture.Editor->UndoList()->Items(Items() - 1 - AFromEnd)->ChangeReason;
  }
  // Runs with whatever engine, options and range the editor holds at that moment, so set those
  // before the call. The hits are returned by value, and a list kept by the caller stays as it is
  // when a later search replaces the editor's own.
  QList<TRodiziziSearchItem> SearchFor(const QString& AText)
  {
    Editor().Search()->SetSearchText(AText);
    Editor().SearchAll();
    return Editor().Search()->Items();
  }

  TEditorFixture Fixture;
};

// Caret moves

struct TMoveCase
{
  const char* Name;
  QString Text;
  TRodiziziTextPosition Caret;
  // Pressed one after the other on the same editor, so a second key starts from where the first
  // one left the caret.
  std::vector<TKey> Keys;
  TRodiziziTextPosition Expected;
  // Size of the undo list after the last key, which is also the number added because Start leaves
  // the list empty. It does not simply count caret changes: Left at {1, 0} stays there and still
  // records one item, while Right at the end of the last line records none.
  int ItemsAdded;
};

class EditorCaretMoveTest : public EditorCommandsTest, public ::testing::WithParamInterface<TMoveCase>
{
};

TEST_P(EditorCaretMoveTest, MovesTheCaretAndRecordsEachMove)
{
  const TMoveCase& c = GetParam();
  Start(c.Text, c.Caret);
  for (const TKey& key : c.Keys)
    Press(Editor(), key);
  EXPECT_EQ(Editor().TextPosition(), c.Expected);
  EXPECT_EQ(Editor().Text(), c.Text);
  EXPECT_EQ(Items(), c.ItemsAdded);
  // Without this guard the row that records nothing would ask for the item at index -1.
  if (c.ItemsAdded > 0)
  {
    EXPECT_EQ(Reason(0), crCaret);
  }
}

// The accent row holds "e" and a combining mark, two characters drawn as one, so a single Right
// goes from 1 to 3. For "ab  " the first End stops at 3, behind the b, and the second at 5, behind
// the spaces. Going down from {4, 0} is cut to 3 on "ef" and stays at 3 on "ghij", so the earlier
// column 4 is not taken up again.
INSTANTIATE_TEST_SUITE_P(
  Keys, EditorCaretMoveTest,
  ::testing::Values(
    TMoveCase{"RightAtTheEndOfTheLastLine", "ab", {3, 0}, {{Qt::Key_Right}}, {3, 0}, 0},
    TMoveCase{"LeftAtTheStart", "ab", {1, 0}, {{Qt::Key_Left}}, {1, 0}, 1},
    TMoveCase{"RightAtALineEndWraps", "ab\ncd", {3, 0}, {{Qt::Key_Right}}, {1, 1}, 1},
    TMoveCase{"LeftAtALineStartWraps", "ab\ncd", {1, 1}, {{Qt::Key_Left}}, {3, 0}, 1},
    TMoveCase{"RightOverACombiningAccent", QStringLiteral("e\u0301x"), {1, 0}, {{Qt::Key_Right}}, {3, 0}, 1},
    TMoveCase{"LeftOverACombiningAccent", QStringLiteral("e\u0301x"), {3, 0}, {{Qt::Key_Left}}, {1, 0}, 1},
    TMoveCase{"LineEndGoesToTheTextEndFirst", "ab  ", {1, 0}, {{Qt::Key_End}}, {3, 0}, 1},
    TMoveCase{"LineEndThenToTheLineEnd", "ab  ", {1, 0}, {{Qt::Key_End}, {Qt::Key_End}}, {5, 0}, 2},
    TMoveCase{"LineBeginGoesToTheIndentFirst", "  ab", {5, 0}, {{Qt::Key_Home}}, {3, 0}, 1},
    TMoveCase{"LineBeginThenToColumnOne", "  ab", {5, 0}, {{Qt::Key_Home}, {Qt::Key_Home}}, {1, 0}, 2},
    TMoveCase{"DownStopsAtAShortLinesEnd", "abcd\nef\nghij", {4, 0}, {{Qt::Key_Down}, {Qt::Key_Down}}, {3, 2}, 2},
    TMoveCase{"DownOnTheLastRowGoesToItsEnd", "ab\ncde", {1, 1}, {{Qt::Key_Down}}, {4, 1}, 1},
    TMoveCase{"EditorBottomOfOneLine", "abc", {1, 0}, {{Qt::Key_End, CtrlMod}}, {4, 0}, 1},
    TMoveCase{"EditorTop", "ab\ncd", {2, 1}, {{Qt::Key_Home, CtrlMod}}, {1, 0}, 1}),
  TCaseName());

// Shift+Right takes the caret from {2, 0} to {3, 0} and Shift+Down on to {3, 1}, while the begin
// stays at {2, 0}.
TEST_F(EditorCommandsTest, SelectionMovesExtendFromTheAnchorAndPlainMovesCollapse)
{
  Start("abc\ndef", {2, 0});
  Press(Editor(), {Qt::Key_Right, Qt::ShiftModifier});
  Press(Editor(), {Qt::Key_Down, Qt::ShiftModifier});
  EXPECT_EQ(Editor().SelectionBeginPosition(), (TRodiziziTextPosition{2, 0}));
  EXPECT_EQ(Editor().SelectionEndPosition(), (TRodiziziTextPosition{3, 1}));
  EXPECT_EQ(Reason(0), crSelection);
  // A plain Left drops the selection and still moves one character from the caret, from {3, 1} to
  // {2, 1}. It does not jump to the begin of the selection.
  Press(Editor(), {Qt::Key_Left});
  EXPECT_FALSE(Editor().SelectionAvailable());
  EXPECT_EQ(Editor().TextPosition(), (TRodiziziTextPosition{2, 1}));
}

TEST_F(EditorCommandsTest, PastEndOfLineGoesIntoVirtualSpace)
{
  Start("ab\ncd", {3, 0});
  // With this option off, Right at {3, 0} would wrap to {1, 1}, as in the table above. With it on,
  // the caret goes to 4, one further than the end of "ab".
  Editor().Scroll()->SetOption(soPastEndOfLine, true);
  Press(Editor(), {Qt::Key_Right});
  EXPECT_EQ(Editor().TextPosition(), (TRodiziziTextPosition{4, 0}));
}

TEST_F(EditorCommandsTest, HalfPageDownMovesAndScrollsHalfTheRows)
{
  Start(TEditorFixture::NumberedLines(200), {1, 0});
  Editor().Scroll()->SetOption(soHalfPage, true);
  const int half = Editor().VisibleLineCount() / 2;
  // A half of 0 or 1 could not be told apart from no move or from a move by a single row, so the
  // test stops on a window that small.
  ASSERT_GT(half, 1);
  Press(Editor(), {Qt::Key_PageDown});
  EXPECT_EQ(Editor().TextPosition().Line, half);
  EXPECT_EQ(Editor().TopLine(), 1 + half);
  Press(Editor(), {Qt::Key_PageUp});
  EXPECT_EQ(Editor().TextPosition().Line, 0);
  EXPECT_EQ(Editor().TopLine(), 1);
}

TEST_F(EditorCommandsTest, ScrollDownWithTheCaretOnTheTopRowTakesItAlong)
{
  Start(TEditorFixture::NumberedLines(200), {1, 0});
  Press(Editor(), {Qt::Key_Down, CtrlMod});
  EXPECT_EQ(Editor().TopLine(), 2);
  EXPECT_EQ(Editor().TextPosition().Line, 1);
}

// Line moves and bookmarks

TEST_F(EditorCommandsTest, MoveLineDownSwapsTheLinesAndUndoesInOneStep)
{
  Start(TEditorFixture::NumberedLines(5), {3, 3});
  const QString before = Editor().Text();
  Press(Editor(), {Qt::Key_Down, CtrlShiftMod});
  EXPECT_EQ(Editor().Lines()->Strings(3), QStringLiteral("line 5"));
  EXPECT_EQ(Editor().Lines()->Strings(4), QStringLiteral("line 4"));
  EXPECT_EQ(Editor().TextPosition(), (TRodiziziTextPosition{3, 4}));
  Press(Editor(), UndoKey);
  EXPECT_EQ(Editor().Text(), before);
  // Sets the caret afresh, so the upward move does not depend on where undo left it.
  Editor().SetTextPosition({1, 3});
  Press(Editor(), {Qt::Key_Up, CtrlShiftMod});
  EXPECT_EQ(Editor().Lines()->Strings(2), QStringLiteral("line 4"));
  EXPECT_EQ(Editor().Lines()->Strings(3), QStringLiteral("line 3"));
}

// A moved line takes its own break along; the break before the last line stays where it
// is, as the last line has none of its own. Undo gives back every break as it was.
TEST_F(EditorCommandsTest, MovedLinesKeepTheirOwnBreaks)
{
  struct TCase
  {
    const char* Name;
    // Index of the line the caret is put on, counted from zero: 1 is "b" and 3 is the last line,
    // "d".
    int Line;
    Qt::Key Key;
    QString Expected;
  };
  // Three different breaks in one text, so a break that is swapped or made uniform shows up in the
  // comparison. Moving "b" below "c" gives "c\rb\n", each with its own break, while exchanging "c"
  // and "d" gives "d\rc", where the \r stays between them.
  const QString mixed = QStringLiteral("a\r\nb\nc\rd");
  const TCase cases[] = {
    {"DownPastAMiddleLine", 1, Qt::Key_Down, QStringLiteral("a\r\nc\rb\nd")},
    {"UpPastAMiddleLine", 2, Qt::Key_Up, QStringLiteral("a\r\nc\rb\nd")},
    {"DownToTheLastLine", 2, Qt::Key_Down, QStringLiteral("a\r\nb\nd\rc")},
    {"UpFromTheLastLine", 3, Qt::Key_Up, QStringLiteral("a\r\nb\nd\rc")},
    {"UpToTheFirstLine", 1, Qt::Key_Up, QStringLiteral("b\na\r\nc\rd")},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Name);
    Start(mixed, {1, c.Line});
    Press(Editor(), {c.Key, CtrlShiftMod});
    EXPECT_EQ(Editor().Text(), c.Expected);
    Press(Editor(), UndoKey);
    EXPECT_EQ(Editor().Text(), mixed);
  }
}

// Up on the first line and Down on the last have no neighbour to swap with. The count of zero also
// covers the SetTextPosition between them: placing the caret from code adds no undo item.
TEST_F(EditorCommandsTest, MovingPastTheEdgesChangesAndRecordsNothing)
{
  Start(TEditorFixture::NumberedLines(3), {1, 0});
  Press(Editor(), {Qt::Key_Up, CtrlShiftMod});
  Editor().SetTextPosition({1, 2});
  Press(Editor(), {Qt::Key_Down, CtrlShiftMod});
  EXPECT_EQ(Editor().Text(), TEditorFixture::NumberedLines(3));
  EXPECT_EQ(Items(), 0);
}

// The begin position is the telling check here. The selected word "line" occurs on all four lines
// and would read the same if the selection had stayed behind.
TEST_F(EditorCommandsTest, ASelectionOnTheMovedLineMovesWithIt)
{
  Start(TEditorFixture::NumberedLines(4), {1, 1});
  Select({1, 1}, {5, 1});
  Press(Editor(), {Qt::Key_Down, CtrlShiftMod});
  EXPECT_EQ(Editor().SelectionBeginPosition(), (TRodiziziTextPosition{1, 2}));
  EXPECT_EQ(Editor().SelectedText(), QStringLiteral("line"));
}

TEST_F(EditorCommandsTest, SetBookmarkTogglesItsOwnAndReplacesAnother)
{
  Start(TEditorFixture::NumberedLines(5), {1, 1});
  TRodiziziMarkList& bookmarks = *Editor().Bookmarks();
  const TKey setBookmark3{Qt::Key_3, CtrlShiftMod};
  Press(Editor(), setBookmark3);
  ASSERT_EQ(bookmarks.Count(), 1);
  // Index counts from zero while the keys count from one, so key 3 sets index 2.
  EXPECT_EQ(bookmarks.Items(0)->Index, 2);
  Press(Editor(), setBookmark3);
  EXPECT_EQ(bookmarks.Count(), 0);
  // Key 5 puts another bookmark on the same line, and key 3 then takes its place. The count stays
  // at one because a line holds a single bookmark set this way.
  Press(Editor(), {Qt::Key_5, CtrlShiftMod});
  Press(Editor(), setBookmark3);
  ASSERT_EQ(bookmarks.Count(), 1);
  EXPECT_EQ(bookmarks.Items(0)->Index, 2);
  // Leaves the bookmarked line first, so that the jump with Ctrl+3 is visible as a change of
  // position.
  Editor().SetTextPosition({1, 4});
  Press(Editor(), {Qt::Key_3, CtrlMod});
  EXPECT_EQ(Editor().TextPosition(), (TRodiziziTextPosition{1, 1}));
}

TEST_F(EditorCommandsTest, ToggleBookmarkNumbersAfterTheHighestAndNextWraps)
{
  Start(TEditorFixture::NumberedLines(6), {1, 0});
  Editor().SetBookmark(0, {1, 0});
  Editor().SetBookmark(12, {3, 2});
  Editor().SetTextPosition({2, 4});
  Press(Editor(), {Qt::Key_F2, CtrlMod});
  ASSERT_EQ(Editor().Bookmarks()->Count(), 3);
  // The highest index in use is 12, so the new bookmark gets 13, although lower numbers are free.
  EXPECT_EQ(Editor().Bookmarks()->Last()->Index, 13);
  Press(Editor(), {Qt::Key_F2, CtrlMod});
  EXPECT_EQ(Editor().Bookmarks()->Count(), 2);
  Editor().SetBookmark(1, {1, 3});
  Editor().SetTextPosition({1, 5});
  Press(Editor(), {Qt::Key_F2});
  EXPECT_EQ(Editor().TextPosition(), (TRodiziziTextPosition{1, 0}));
  Press(Editor(), {Qt::Key_F2});
  EXPECT_EQ(Editor().TextPosition(), (TRodiziziTextPosition{3, 2}));
  Press(Editor(), {Qt::Key_F2, Qt::ShiftModifier});
  EXPECT_EQ(Editor().TextPosition(), (TRodiziziTextPosition{1, 0}));
  Press(Editor(), {Qt::Key_F2, Qt::ShiftModifier});
  EXPECT_EQ(Editor().TextPosition(), (TRodiziziTextPosition{1, 3}));
}

// One above the highest index would be 5, yet the result is 10: toggling does not hand out an
// index below ten.
TEST_F(EditorCommandsTest, ToggleBookmarkWithOnlyNumberedOnesAddsIndexTen)
{
  Start(TEditorFixture::NumberedLines(3), {1, 2});
  Editor().SetBookmark(4, {1, 0});
  Editor().ToggleBookmark();
  EXPECT_EQ(Editor().Bookmarks()->Last()->Index, 10);
}

TEST_F(EditorCommandsTest, ToggleMarkAddsAndRemovesTheCaretLinesMark)
{
  Start(TEditorFixture::NumberedLines(3), {1, 1});
  Editor().DoToggleMark();
  ASSERT_EQ(Editor().Marks()->Count(), 1);
  EXPECT_EQ(Editor().Marks()->Items(0)->Line, 1);
  Editor().DoToggleMark();
  EXPECT_EQ(Editor().Marks()->Count(), 0);
}

// Search-all

TEST_F(EditorCommandsTest, AHitSpanningALineBreakEndsOnTheNextLine)
{
  // The \s+ in the pattern matches the line break, so the hit runs from the b at {3, 0} to behind
  // the c at {2, 1}. An end position names the place after the last character of the hit.
  Start("xab\ncdab", {1, 0});
  Editor().Search()->SetEngine(seRegularExpression);
  const QList<TRodiziziSearchItem> items = SearchFor(QStringLiteral("b\\s+c"));
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items[0].BeginTextPosition, (TRodiziziTextPosition{3, 0}));
  EXPECT_EQ(items[0].EndTextPosition, (TRodiziziTextPosition{2, 1}));
  // Going back to the plain engine must give a new result list, with the second "ab" at 3 to 5 on
  // the line where the earlier hit ended.
  Editor().Search()->SetEngine(seNormal);
  const QList<TRodiziziSearchItem> plain = SearchFor(QStringLiteral("ab"));
  ASSERT_EQ(plain.size(), 2);
  EXPECT_EQ(plain[1].BeginTextPosition, (TRodiziziTextPosition{3, 1}));
  EXPECT_EQ(plain[1].EndTextPosition, (TRodiziziTextPosition{5, 1}));
}

// Patterns without line breaks search the lines one by one; the others the joined text.
TEST_F(EditorCommandsTest, SearchAllFindsHitsAtLineEdgesWithEveryLineBreak)
{
  // Pattern "AB" finds "ab", so case is ignored here, and "xab" drops out as it is no whole word.
  // In "aaaaa" the hits start at 1 and 3, and the fifth letter is left over, not joined with the
  // next line. The extended engine reads the two characters \t as one tab, so that hit ends at 4,
  // and its \n also matches a \r\n break.
  const struct
  {
    const char* Name;
    QString Text;
    TRodiziziSearchEngine Engine;
    QString Pattern;
    bool WholeWords;
    QList<TRodiziziSearchItem> Expected;
  } cases[] = {
    {"crlf_whole_words", QStringLiteral("ab\r\nab ab\r\n\r\nxab"), seNormal, QStringLiteral("AB"), true,
     {{{1, 0}, {3, 0}}, {{1, 1}, {3, 1}}, {{4, 1}, {6, 1}}}},
    {"line_ends", QStringLiteral("xab\nab\rab"), seNormal, QStringLiteral("ab"), false,
     {{{2, 0}, {4, 0}}, {{1, 1}, {3, 1}}, {{1, 2}, {3, 2}}}},
    {"no_overlap", QStringLiteral("aaaaa\naa"), seNormal, QStringLiteral("aa"), false,
     {{{1, 0}, {3, 0}}, {{3, 0}, {5, 0}}, {{1, 1}, {3, 1}}}},
    {"extended_tab", QStringLiteral("a\tb\na\tb"), seExtended, QStringLiteral("a\\tb"), false,
     {{{1, 0}, {4, 0}}, {{1, 1}, {4, 1}}}},
    {"extended_break", QStringLiteral("xab\r\ncd"), seExtended, QStringLiteral("b\\nc"), false,
     {{{3, 0}, {2, 1}}}},
  };
  for (const auto& c : cases)
  {
    Start(c.Text, {1, 0});
    Editor().Search()->SetEngine(c.Engine);
    // Set in each round, as the editor is the same one and the value of the row before would
    // otherwise still apply.
    Editor().Search()->SetOption(soWholeWordsOnly, c.WholeWords);
    const QList<TRodiziziSearchItem> items = SearchFor(c.Pattern);
    // The loop below indexes Expected by the number of hits found, so unequal sizes have to stop
    // the test here.
    ASSERT_EQ(items.size(), c.Expected.size()) << c.Name;
    for (qsizetype i = 0; i < items.size(); ++i)
    {
      EXPECT_EQ(items[i].BeginTextPosition, c.Expected[i].BeginTextPosition) << c.Name << " " << i;
      EXPECT_EQ(items[i].EndTextPosition, c.Expected[i].EndTextPosition) << c.Name << " " << i;
    }
  }
}

TEST_F(EditorCommandsTest, InSelectionNormalModeKeepsHitsInsideTheRange)
{
  Start("ab ab\nab ab\nab ab\nab", {1, 0});
  TRodiziziSearchInSelection& range = Editor().Search()->InSelection();
  range.SelectionBeginPosition = {4, 0};
  range.SelectionEndPosition = {3, 2};
  TRodiziziTestAccess::SetSearchInSelectionActive(Editor(), true);
  QList<TRodiziziTextPosition> begins;
  for (const TRodiziziSearchItem& item : SearchFor(QStringLiteral("ab")))
    begins << item.BeginTextPosition;
  EXPECT_EQ(begins, (QList<TRodiziziTextPosition>{{4, 0}, {1, 1}, {4, 1}, {1, 2}}));
}

TEST_F(EditorCommandsTest, IgnoringCommentsDropsHitsInLineAndBlockComments)
{
  LoadDefinition(Editor(), QString::fromUtf8(CommentDefinition));
  Start("x -- x\n/* x\nx */ x\n/*x*/x", {1, 0});
  Editor().Search()->SetOption(soIgnoreComments, true);
  QList<TRodiziziTextPosition> begins;
  for (const TRodiziziSearchItem& item : SearchFor(QStringLiteral("x")))
    begins << item.BeginTextPosition;
  // The hit right after a block comment's close is no comment.
  EXPECT_EQ(begins, (QList<TRodiziziTextPosition>{{1, 0}, {6, 2}, {6, 3}}));
  // The same search without the option counts the four commented hits as well: three plus four is
  // seven.
  Editor().Search()->SetOption(soIgnoreComments, false);
  EXPECT_EQ(SearchFor(QStringLiteral("x")).size(), 7);
}

TEST_F(EditorCommandsTest, InSelectionColumnModeKeepsHitsInsideTheRectangleOrOnInnerLines)
{
  Start("ab ab ab\nab ab ab\nab ab ab", {1, 0});
  Editor().Selection()->SetActiveMode(smColumn);
  TRodiziziSearchInSelection& range = Editor().Search()->InSelection();
  range.SelectionBeginPosition = {4, 0};
  range.SelectionEndPosition = {6, 2};
  TRodiziziTestAccess::SetSearchInSelectionActive(Editor(), true);
  QList<TRodiziziTextPosition> begins;
  for (const TRodiziziSearchItem& item : SearchFor(QStringLiteral("ab")))
    begins << item.BeginTextPosition;
  EXPECT_EQ(begins, (QList<TRodiziziTextPosition>{{4, 0}, {1, 1}, {4, 1}, {7, 1}, {4, 2}}));
}

TEST_F(EditorCommandsTest, FindAllOccurrencesFoldsTurkishLetters)
{
  Start(QStringLiteral("\u015f\u0131l SIL sil xSIL"), {1, 0});
  QList<TRodiziziTextPosition> found;
  Editor().FindAllOccurrences(QStringLiteral("SIL"), found, false, true);
  EXPECT_EQ(found, (QList<TRodiziziTextPosition>{{1, 0}, {5, 0}, {9, 0}}));
  found.clear();
  Editor().FindAllOccurrences(QStringLiteral("SIL"), found, true, false);
  EXPECT_EQ(found, (QList<TRodiziziTextPosition>{{5, 0}, {14, 0}}));
}

TEST_F(EditorCommandsTest, NearSearchTakesPatternCharactersLiterally)
{
  Start("axb one c\na.b two c", {1, 0});
  Editor().Search()->NearOperator().Enabled = true;
  const QList<TRodiziziSearchItem> items = SearchFor(QStringLiteral("a.b NEAR c"));
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items[0].BeginTextPosition, (TRodiziziTextPosition{1, 1}));
  Editor().Search()->SetEngine(seRegularExpression);
  EXPECT_EQ(SearchFor(QStringLiteral("a.b NEAR c")).size(), 2);
  // A pattern that is no valid expression gives an empty result, not an exception.
  EXPECT_TRUE(SearchFor(QStringLiteral("(((")).isEmpty());
}

// Case and codings

TEST_F(EditorCommandsTest, UpperCaseIsOneUndoStepAndKeepsTheSelection)
{
  Start("abc\ndef\nghi", {1, 0});
  // The selection starts behind the "a" and ends behind the "g", so those edges must be respected:
  // "a" and "hi" keep their case.
  Select({2, 0}, {2, 2});
  Editor().CommandProcessor(TKeyCommands::UpperCase, QChar(), nullptr);
  EXPECT_EQ(Editor().Text(), QStringLiteral("aBC\nDEF\nGhi"));
  EXPECT_EQ(Editor().SelectionBeginPosition(), (TRodiziziTextPosition{2, 0}));
  EXPECT_EQ(Editor().SelectionEndPosition(), (TRodiziziTextPosition{2, 2}));
  Press(Editor(), UndoKey);
  EXPECT_EQ(Editor().Text(), QStringLiteral("abc\ndef\nghi"));
}

struct TCaseCase
{
  const char* Name;
  TRodiziziCommand Command;
  QString Text;
  QString Expected;
};

class EditorCaseTest : public EditorCommandsTest, public ::testing::WithParamInterface<TCaseCase>
{
};

TEST_P(EditorCaseTest, ConvertsTheSelection)
{
  const TCaseCase& c = GetParam();
  Start(c.Text, {1, 0});
  // The end lies behind the last character, hence the plus one: six characters give {7, 0}.
  Select({1, 0}, {int(c.Text.size()) + 1, 0});
  Editor().CommandProcessor(c.Command, QChar(), nullptr);
  EXPECT_EQ(Editor().Text(), c.Expected);
}

// Alternating counts letters and skips the space: a, B, c, then D and e. Sentence case raises the
// first character of the selection, so with a leading space in that place the h stays small.
INSTANTIATE_TEST_SUITE_P(
  Commands, EditorCaseTest,
  ::testing::Values(TCaseCase{"Lower", TKeyCommands::LowerCase, "AbC dE", "abc de"},
                    TCaseCase{"Alternating", TKeyCommands::AlternatingCase, "AbC dE", "aBc De"},
                    TCaseCase{"Sentence", TKeyCommands::SentenceCase, "hELLO wORLD", "Hello world"},
                    TCaseCase{"SentenceWithALeadingSpace", TKeyCommands::SentenceCase, " hELLO", " hello"},
                    TCaseCase{"Title", TKeyCommands::TitleCase, "hELLO wORLD", "Hello World"}),
  TCaseName());

// The block covers characters 2 and 3 of both lines, as the end 4 is not included. The column mode
// is set before the selection is made, otherwise the range would run as flowing text through the
// end of the first line.
TEST_F(EditorCommandsTest, UpperCaseBlockConvertsTheColumnBlock)
{
  Start("abcd\nefgh", {1, 0});
  Editor().Selection()->SetActiveMode(smColumn);
  Select({2, 0}, {4, 1});
  Editor().CommandProcessor(TKeyCommands::UpperCaseBlock, QChar(), nullptr);
  EXPECT_EQ(Editor().Text(), QStringLiteral("aBCd\neFGh"));
}

TEST_F(EditorCommandsTest, KeywordLowerCaseChangesEveryWholeKeyword)
{
  LoadDefinition(Editor(), QString::fromUtf8(CommentDefinition));
  Start("SELECT a FROM b\nSelect FROMx", {1, 0});
  // The selection covers the "a" alone, yet keywords in the whole text change. "FROMx" stays,
  // since it merely begins with a keyword.
  Select({8, 0}, {9, 0});
  Editor().CommandProcessor(TCustomRodizizi::KeywordLowerCase, QChar(), nullptr);
  EXPECT_EQ(Editor().Text(), QStringLiteral("select a from b\nselect FROMx"));
  // Part of the contract is also what the command leaves behind: these Replace options, the plain
  // engine and no search hits.
  EXPECT_EQ(Editor().Replace()->Options(), (TRodiziziReplaceOptions{roReplaceAll, roWholeWordsOnly}));
  EXPECT_EQ(Editor().Replace()->Engine(), seNormal);
  EXPECT_TRUE(Editor().Search()->Items().isEmpty());
  Press(Editor(), UndoKey);
  EXPECT_EQ(Editor().Text(), QStringLiteral("SELECT a FROM b\nSelect FROMx"));
}

TEST_F(EditorCommandsTest, EncodeWithoutASelectionCodesTheWholeTextAndDecodeRestoresIt)
{
  const QString text = QStringLiteral("first line\nsecond \u00e4 line");
  Start(text, {1, 0});
  Editor().Encode(eBase64);
  EXPECT_EQ(Editor().Text(), Base64NoLineBreaksEncoding()->Encode(text));
  // Selects the coded text explicitly, so decoding does not depend on what selection Encode left.
  Editor().SelectAll();
  Editor().Decode(eBase64);
  EXPECT_EQ(Editor().Text(), text);
  for (TRodiziziCoding coding : {eBase32, eBase85, eBase91, eHex, eOctal, eRotate13, eURL, eHTML, eBase64WithLineBreaks})
  {
    // The brackets, ampersand, quotes and spaces give the URL and HTML codings something to
    // change. The inequality check needs that, and it keeps a coding that does nothing from
    // passing as a good round trip.
    Editor().SetText(QStringLiteral("a <b> & 'c'"));
    Editor().Encode(coding);
    EXPECT_NE(Editor().Text(), QStringLiteral("a <b> & 'c'")) << coding;
    Editor().SelectAll();
    Editor().Decode(coding);
    EXPECT_EQ(Editor().Text(), QStringLiteral("a <b> & 'c'")) << coding;
  }
}

TEST_F(EditorCommandsTest, HexOfUTF16TextIsLittleEndian)
{
  Start("Az", {1, 0});
  // The hex coding works on the bytes of the text's encoding, so this has to be set before Encode.
  // In little-endian UTF-16 the low byte comes first: "A" is 41 00.
  Editor().Lines()->SetEncoding(TEncoding::Unicode());
  Editor().Encode(eHex);
  EXPECT_EQ(Editor().Text(), HexLittleEndianEncoding()->Encode(QStringLiteral("Az")));
}

TEST_F(EditorCommandsTest, AFailingDecodeLeavesTheTextAndRaises)
{
  Start("not ascii85", {1, 0});
  EXPECT_ANY_THROW(Editor().Decode(eBase85));
  EXPECT_EQ(Editor().Text(), QStringLiteral("not ascii85"));
  // Checked after the exception, so an undo block still open from the failed call would show here.
  EXPECT_EQ(Editor().UndoList()->BlockCount(), 0);
}

// Clipboard, insertion and TabKey

TEST_F(EditorCommandsTest, PasteOverASelectionIsOneBlockOfCaretDeleteAndPaste)
{
  Start("hello world", {1, 0});
  Select({7, 0}, {12, 0});
  // The lone \r counts as a line break, so the paste makes two lines and the caret ends behind
  // "now" at {4, 1}.
  QGuiApplication::clipboard()->setText(QStringLiteral("there\rnow"));
  Press(Editor(), {Qt::Key_V, CtrlMod});
  EXPECT_EQ(Editor().Text(), QStringLiteral("hello there\rnow"));
  EXPECT_EQ(Editor().Lines()->Count(), 2);
  EXPECT_EQ(Editor().TextPosition(), (TRodiziziTextPosition{4, 1}));
  ASSERT_GE(Items(), 3);
  EXPECT_EQ(Reason(2), crCaret);
  EXPECT_EQ(Reason(1), crDelete);
  EXPECT_EQ(Reason(0), crPaste);
  // The paste item spans {7, 0} to {4, 1}, the range of the inserted text, which is what undo has
  // to take out before the deleted "world" can come back.
  const TRodiziziUndoItem& paste = *Editor().UndoList()->Items(Items() - 1);
  EXPECT_EQ(paste.ChangeBeginPosition, (TRodiziziTextPosition{7, 0}));
  EXPECT_EQ(paste.ChangeEndPosition, (TRodiziziTextPosition{4, 1}));
  Press(Editor(), UndoKey);
  EXPECT_EQ(Editor().Text(), QStringLiteral("hello world"));
}

TEST_F(EditorCommandsTest, CutPutsTheSelectionOnTheClipboard)
{
  Start("one two", {1, 0});
  Select({1, 0}, {5, 0});
  Press(Editor(), {Qt::Key_X, CtrlMod});
  EXPECT_EQ(Editor().Text(), QStringLiteral("two"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("one "));
  // In read-only mode neither key may touch the text, although there is a selection that Cut could
  // remove.
  Editor().SetReadOnly(true);
  Select({1, 0}, {4, 0});
  Press(Editor(), {Qt::Key_X, CtrlMod});
  Press(Editor(), {Qt::Key_V, CtrlMod});
  EXPECT_EQ(Editor().Text(), QStringLiteral("two"));
  Editor().SetReadOnly(false);
}

TEST_F(EditorCommandsTest, ColumnModePastesABlock)
{
  Start("abc\ndef\nghi", {2, 0});
  Editor().Selection()->SetMode(smColumn);
  // Each clipboard line goes to a line of its own at the caret's character: X into "abc" and Y
  // into "def", both at 2. The third line is not reached.
  QGuiApplication::clipboard()->setText(QStringLiteral("X\nY"));
  Press(Editor(), {Qt::Key_V, CtrlMod});
  EXPECT_EQ(Editor().Text(), QStringLiteral("aXbc\ndYef\nghi"));
  Press(Editor(), UndoKey);
  EXPECT_EQ(Editor().Text(), QStringLiteral("abc\ndef\nghi"));
}

TEST_F(EditorCommandsTest, InsertTextKeepsANulCharacter)
{
  Start("ab", {2, 0});
  // The zero character is joined on separately to sit in the middle of the string. Code that
  // treats it as a terminator would lose it and the y, and the caret would not get from 2 to 5.
  Editor().InsertText(QStringLiteral("x") + QChar(0) + QStringLiteral("y"));
  EXPECT_EQ(Editor().Text(), QStringLiteral("ax") + QChar(0) + QStringLiteral("yb"));
  EXPECT_EQ(Editor().TextPosition(), (TRodiziziTextPosition{5, 0}));
}

struct TTabCase
{
  const char* Name;
  QString Text;
  TRodiziziTextPosition Caret;
  TRodiziziTabOptions Options;
  TKey Key;
  QString Expected;
  TRodiziziTextPosition ExpectedCaret;
};

class EditorTabTest : public EditorCommandsTest, public ::testing::WithParamInterface<TTabCase>
{
};

TEST_P(EditorTabTest, InsertsOrRemovesOneTabStep)
{
  const TTabCase& c = GetParam();
  // Width and options are set before Start, and one undo must bring back the row's text, whether
  // the key inserted or removed something.
  Editor().Tabs()->SetWidth(4);
  Editor().Tabs()->SetOptions(c.Options);
  Start(c.Text, c.Caret);
  Press(Editor(), c.Key);
  EXPECT_EQ(Editor().Text(), c.Expected);
  EXPECT_EQ(Editor().TextPosition(), c.ExpectedCaret);
  Press(Editor(), UndoKey);
  EXPECT_EQ(Editor().Text(), c.Text);
}

const TKey TabKey{Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")};
const TKey BacktabKey{Qt::Key_Backtab, Qt::ShiftModifier};

// With a width of 4 the next stop after column 3 is column 5, so two spaces go in, not four. The
// row with the empty line takes over the eight spaces of the line above and lands on 9. Shift+Tab
// at character 2 removes the full step of four spaces, including those behind the caret, and
// leaves the caret at 1.
INSTANTIATE_TEST_SUITE_P(
  Keys, EditorTabTest,
  ::testing::Values(
    TTabCase{"SpacesToTheNextColumn", "abcd", {3, 0}, {toTabsToSpaces, toColumns}, TabKey, "ab  cd", {5, 0}},
    TTabCase{"ATabCharacter", "abcd", {3, 0}, {toColumns}, TabKey, "ab\tcd", {4, 0}},
    TTabCase{"PreviousLineIndent", "        x\n\ny", {1, 1}, {toTabsToSpaces, toPreviousLineIndent}, TabKey,
             "        x\n        \ny", {9, 1}},
    TTabCase{"ShiftTabRemovesFourSpaces", "    ab", {2, 0}, {toTabsToSpaces}, BacktabKey, "ab", {1, 0}},
    TTabCase{"ShiftTabRemovesATab", "\tab", {2, 0}, {}, BacktabKey, "ab", {1, 0}}),
  TCaseName());

// Two spaces are less than one step of four, so nothing is removed, and no undo item is left for a
// key without effect.
TEST_F(EditorCommandsTest, ShiftTabWithoutATabStepBeforeTheCaretDoesNothing)
{
  Editor().Tabs()->SetWidth(4);
  Editor().Tabs()->SetOptions({toTabsToSpaces});
  Start("  ab", {3, 0});
  Press(Editor(), BacktabKey);
  EXPECT_EQ(Editor().Text(), QStringLiteral("  ab"));
  EXPECT_EQ(Items(), 0);
}

// Comments

TEST_F(EditorCommandsTest, LineCommentTogglesAtColumnOneAndMovesDown)
{
  // The "--" mark comes from this definition, so it is loaded before the key is pressed.
  LoadDefinition(Editor(), QString::fromUtf8(CommentDefinition));
  Start("    x\n    y", {6, 0});
  const TKey lineComment{Qt::Key_Slash, CtrlMod};
  Press(Editor(), lineComment);
  EXPECT_EQ(Editor().Lines()->Strings(0), QStringLiteral("--    x"));
  EXPECT_EQ(Editor().TextPosition(), (TRodiziziTextPosition{6, 1}));
  // The first press moved the caret to the next line, so it is put back before the second press
  // can take the mark off again.
  Editor().SetTextPosition({1, 0});
  Press(Editor(), lineComment);
  EXPECT_EQ(Editor().Text(), QStringLiteral("    x\n    y"));
  // A mark behind the indent is recognised too, and removing it leaves the two spaces before it in
  // place.
  Editor().SetText(QStringLiteral("  --x"));
  Press(Editor(), lineComment);
  EXPECT_EQ(Editor().Text(), QStringLiteral("  x"));
  Press(Editor(), UndoKey);
  EXPECT_EQ(Editor().Text(), QStringLiteral("  --x"));
}

TEST_F(EditorCommandsTest, BlockCommentWrapsTheSelectedLinesAndASecondRunUnwraps)
{
  LoadDefinition(Editor(), QString::fromUtf8(CommentDefinition));
  Start("  a\nb\n  c", {1, 0});
  // The open mark goes behind the indent of the first line and the close mark to the end of the
  // last one. The selection's end stays at {4, 2}, before the close mark, and the second press has
  // to find the marks from there.
  Select({1, 0}, {4, 2});
  const TKey blockComment{Qt::Key_Slash, CtrlShiftMod};
  Press(Editor(), blockComment);
  EXPECT_EQ(Editor().Text(), QStringLiteral("  /*a\nb\n  c*/"));
  EXPECT_EQ(Editor().SelectionEndPosition(), (TRodiziziTextPosition{4, 2}));
  Press(Editor(), blockComment);
  EXPECT_EQ(Editor().Text(), QStringLiteral("  a\nb\n  c"));
  // Takes back just the unwrapping, so wrapping and unwrapping are separate undo steps.
  Press(Editor(), UndoKey);
  EXPECT_EQ(Editor().Text(), QStringLiteral("  /*a\nb\n  c*/"));
  Editor().SetText(QStringLiteral("/*a */ "));
  Press(Editor(), blockComment);
  EXPECT_EQ(Editor().Text(), QStringLiteral("a */ "));
}

// Sync edit

TEST_F(EditorCommandsTest, SyncEditCopiesTheWordToItsTwinsAndUndoesInOneStep)
{
  Start("foo bar foo", {1, 0});
  Select({1, 0}, {4, 0});
  Press(Editor(), {Qt::Key_J, CtrlShiftMod});
  ASSERT_TRUE(Editor().SyncEdit()->Visible());
  // SyncItems lists the other places of the word and leaves out the selected one at {1, 0}.
  EXPECT_EQ(Editor().SyncEdit()->SyncItems, (QList<TRodiziziTextPosition>{{9, 0}}));
  Press(Editor(), {Qt::Key_X, Qt::NoModifier, QStringLiteral("x")});
  EXPECT_EQ(Editor().Text(), QStringLiteral("x bar x"));
  Press(Editor(), {Qt::Key_Y, Qt::NoModifier, QStringLiteral("y")});
  EXPECT_EQ(Editor().Text(), QStringLiteral("xy bar xy"));
  // Up would leave the edited word, so the caret stays behind "xy" at 3.
  Press(Editor(), {Qt::Key_Up});
  EXPECT_EQ(Editor().TextPosition(), (TRodiziziTextPosition{3, 0}));
  QGuiApplication::clipboard()->setText(QStringLiteral("a\r\nb"));
  Press(Editor(), {Qt::Key_V, CtrlMod});
  EXPECT_EQ(Editor().Text(), QStringLiteral("xy bar xy"));
  // Return ends the sync edit here and puts no line break into the text.
  Press(Editor(), {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")});
  EXPECT_FALSE(Editor().SyncEdit()->Visible());
  EXPECT_EQ(Editor().Text(), QStringLiteral("xy bar xy"));
  // One undo goes back past both typed letters to the text from before the sync edit.
  Press(Editor(), UndoKey);
  EXPECT_EQ(Editor().Text(), QStringLiteral("foo bar foo"));
}

TEST_F(EditorCommandsTest, SyncEditOfAMiddleTwinMovesTheWordWithTheOnesBeforeIt)
{
  Start("ab ab ab", {1, 0});
  Select({4, 0}, {6, 0});
  Press(Editor(), {Qt::Key_J, CtrlShiftMod});
  // Left drops the selection and goes from 6 to 5, between a and b, so Backspace removes the a in
  // all three words.
  Press(Editor(), {Qt::Key_Left});
  Press(Editor(), {Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b")});
  EXPECT_EQ(Editor().Text(), QStringLiteral("b b b"));
  Press(Editor(), {Qt::Key_Z, Qt::NoModifier, QStringLiteral("z")});
  EXPECT_EQ(Editor().Text(), QStringLiteral("zb zb zb"));
  // The word before the edited one changes length as well. Its loss of a letter moves the edited
  // word's begin from 4 to 3, and the typed z moves it back to 4, with the caret behind the z at
  // 5.
  EXPECT_EQ(Editor().SyncEdit()->EditBeginPosition, (TRodiziziTextPosition{4, 0}));
  EXPECT_EQ(Editor().TextPosition(), (TRodiziziTextPosition{5, 0}));
}

// Cut and Paste are the clipboard keys that sync edit lets through: the twins follow
// them as they follow typing, and a text of several lines (whatever its line breaks) is
// not pasted into the word.
TEST_F(EditorCommandsTest, SyncEditTwinsFollowCutAndPaste)
{
  Start("foo bar foo", {1, 0});
  Select({1, 0}, {4, 0});
  Press(Editor(), {Qt::Key_J, CtrlShiftMod});
  // Left goes to 3, and Shift+Right then selects the last "o" of the word, so the cut takes one
  // letter and not the whole word.
  Press(Editor(), {Qt::Key_Left});
  Press(Editor(), {Qt::Key_Right, Qt::ShiftModifier});
  Press(Editor(), {Qt::Key_X, CtrlMod});
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("o"));
  EXPECT_EQ(Editor().Text(), QStringLiteral("fo bar fo"));
  QGuiApplication::clipboard()->setText(QStringLiteral("zz"));
  Press(Editor(), {Qt::Key_V, CtrlMod});
  EXPECT_EQ(Editor().Text(), QStringLiteral("fozz bar fozz"));
  for (const QString& lines : {QStringLiteral("a\nb"), QStringLiteral("a\rb"), QStringLiteral("a\r\nb")})
  {
    QGuiApplication::clipboard()->setText(lines);
    Press(Editor(), {Qt::Key_V, CtrlMod});
    EXPECT_EQ(Editor().Text(), QStringLiteral("fozz bar fozz"));
    // Calls the editor directly, without a key event, so the rule against several lines must hold
    // inside the paste itself and not just in the key handling.
    Editor().PasteFromClipboard();
    EXPECT_EQ(Editor().Text(), QStringLiteral("fozz bar fozz")) << "pasted by the host";
  }
  // Selects the last z, which the direct call to CutToClipboard then has to remove from both
  // words.
  Press(Editor(), {Qt::Key_Left, Qt::ShiftModifier});
  Editor().CutToClipboard();
  EXPECT_EQ(Editor().Text(), QStringLiteral("foz bar foz")) << "cut by the host";
  Press(Editor(), {Qt::Key_Y, Qt::NoModifier, QStringLiteral("y")});
  EXPECT_EQ(Editor().Text(), QStringLiteral("fozy bar fozy"));
  // Ends the sync edit first. The single undo after it takes back the cuts, the paste and the
  // typing together.
  Press(Editor(), {Qt::Key_Escape});
  Press(Editor(), UndoKey);
  EXPECT_EQ(Editor().Text(), QStringLiteral("foo bar foo"));
}

TEST_F(EditorCommandsTest, SyncEditWithASelectionOfManyWordsChoosesTheBlock)
{
  Start("w w\nw w", {1, 0});
  // "w w" holds more than one word, so it becomes the block to work in and editing does not start
  // yet.
  Select({1, 0}, {4, 0});
  Press(Editor(), {Qt::Key_J, CtrlShiftMod});
  EXPECT_FALSE(Editor().SyncEdit()->Visible());
  EXPECT_TRUE(Editor().SyncEdit()->BlockSelected);
  // Choosing one word inside the block starts the editing. The twin at {3, 0} is inside the block,
  // while the two on the second line lie outside it and are not listed.
  Select({1, 0}, {2, 0});
  Press(Editor(), {Qt::Key_J, CtrlShiftMod});
  EXPECT_EQ(Editor().SyncEdit()->SyncItems, (QList<TRodiziziTextPosition>{{3, 0}}));
  Press(Editor(), {Qt::Key_Escape});
  EXPECT_FALSE(Editor().SyncEdit()->Visible());
}

}  // namespace
