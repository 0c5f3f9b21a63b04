// The operations on lines, the selection and the whole text: each changes the text as
// a user expects and one undo gives back the text and the caret.
#include "tests/rodizizi/control/EditorFixture.h"
#include "tests/rodizizi/control/EditorKeys.h"
#include "tests/rodizizi/control/HighlighterTestFiles.h"

#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"

#include <QApplication>
#include <QClipboard>
#include <gtest/gtest.h>

namespace {

using TPos = TRodiziziTextPosition;

// Both comment kinds, a string that may hold comment marks, and one keyword.
const char* const CommentRules = R"({"Highlighter": {"MainRules": {"Attributes": {"Element": "Editor"},
  "SubRules": {"Range": [
    {"Type": "BlockComment", "Attributes": {"Element": "Comment"},
     "TokenRange": {"Open": "/*", "Close": "*/", "OpenBreakType": "Any", "CloseBreakType": "Any"}},
    {"Type": "LineComment", "Attributes": {"Element": "Comment"}, "Properties": {"CloseOnEndOfLine": true},
     "TokenRange": {"Open": "--", "OpenBreakType": "Any"}},
    {"Type": "String", "Attributes": {"Element": "String"}, "Properties": {"CloseOnEndOfLine": true},
     "TokenRange": {"Open": "'", "Close": "'", "OpenBreakType": "Any", "CloseBreakType": "Any"}}],
   "KeyList": [{"Type": "ReservedWord", "Words": ["select"], "Attributes": {"Element": "ReservedWord"}}]}}}})";

// Holds an editor with the given text and the focus. Lines() splits at the default line break, so
// the tests that use it build their text with Joined, while tests with other breaks compare
// Text().
class TextOperationsFixture : public TEditorFixture
{
public:
  explicit TextOperationsFixture(const QString& AText) : TEditorFixture(500, 300)
  {
    Editor->SetText(AText);
    Editor->SetFocus();
  }

  // Leaves the caret at AEnd, which is the caret position that undo has to bring back in the tests
  // that select first.
  void Select(const TPos& ABegin, const TPos& AEnd) { Editor->SetTextPositionAndSelection(AEnd, ABegin, AEnd); }
  QString Text() const { return Editor->Lines()->GetTextStr(); }
  QStringList Lines() const { return Text().split(Editor->Lines()->DefaultLineBreak()); }
  // One undo step back, and a redo forward again.
  void ExpectOneUndoStep(const QString& ABefore, const QString& AAfter, const TPos& ACaret)
  {
    // Undo, redo and undo again, so that a redo which damages the undo records is noticed as well.
    // The editor is left with ABefore, and a caller can go on from there.
    Editor->DoUndo();
    EXPECT_EQ(Text(), ABefore) << "after undo";
    EXPECT_EQ(Editor->TextPosition(), ACaret) << "caret after undo";
    Editor->DoRedo();
    EXPECT_EQ(Text(), AAfter) << "after redo";
    Editor->DoUndo();
    EXPECT_EQ(Text(), ABefore) << "after the second undo";
  }
};

QString Joined(const QStringList& ALines)
{
  return ALines.join(QStringLiteral("\r\n"));
}

TEST(TextOperations, SortingTheLinesOfTheSelectionOrOfTheText)
{
  struct TCase
  {
    const char* Name;
    TRodiziziSortOptions Options;
    QStringList Before;
    TPos Begin;
    TPos End;
    QStringList After;
  };
  // Equal begin and end mean no selection, and the whole text is sorted. In natural order the
  // numbers count by value, so x9 comes before x10, where a comparison by characters would put it
  // last. A selection inside a single line leaves nothing to reorder.
  const TCase cases[] = {
    {"whole text", {soAsc}, {"pear", "apple", "fig"}, {1, 0}, {1, 0}, {"apple", "fig", "pear"}},
    {"descending", {soDesc}, {"b", "c", "a"}, {1, 0}, {1, 0}, {"c", "b", "a"}},
    {"natural", {soAsc, soNatural}, {"x10", "x9", "x100"}, {1, 0}, {1, 0}, {"x9", "x10", "x100"}},
    {"ignore case", {soAsc, soIgnoreCase}, {"b", "A", "c"}, {1, 0}, {1, 0}, {"A", "b", "c"}},
    // A selection that ends at the start of line 5 sorts lines 1 to 4.
    {"up to line 4", {soAsc}, {"z", "d", "c", "b", "a", "0"}, {2, 1}, {1, 5}, {"z", "a", "b", "c", "d", "0"}},
    {"inside one line", {soAsc}, {"b", "a"}, {1, 0}, {2, 0}, {"b", "a"}},
  };
  for (const TCase& c : cases)
  {
    TextOperationsFixture f(Joined(c.Before));
    f.Select(c.Begin, c.End);
    f.Editor->Lines()->SetLineState(0, lsNormal);
    // Taken after Select and before Sort, which may move both the caret and the selection.
    const TPos caret = f.Editor->TextPosition();
    f.Editor->Sort(c.Options);
    EXPECT_EQ(f.Lines(), c.After) << c.Name;
    EXPECT_EQ(f.Editor->Lines()->SortOptions(), c.Options) << c.Name;
    // Also holds for the case that sorts nothing: the texts before and after are equal there.
    f.ExpectOneUndoStep(Joined(c.Before), Joined(c.After), caret);
  }
}

// The sorted text keeps its own line breaks, and undo gives back the very text it had.
TEST(TextOperations, SortKeepsTheLineBreaksOfTheText)
{
  struct TCase
  {
    const char* Name;
    const char* Before;
    TPos Begin;
    TPos End;
    const char* After;
  };
  // Breaks belong to the place in the text, not to the words that move. In the mixed case "c" CR
  // "b" LF "a" becomes "a" CR "b" LF "c": the CR stays behind the first line although "c" has left
  // it.
  const TCase cases[] = {
    {"LF", "c\nb\na", {1, 0}, {1, 0}, "a\nb\nc"},
    {"CR LF", "c\r\nb\r\na", {1, 0}, {1, 0}, "a\r\nb\r\nc"},
    {"mixed", "c\rb\na", {1, 0}, {1, 0}, "a\rb\nc"},
    {"selected lines", "z\nc\nb\na", {1, 1}, {2, 3}, "z\na\nb\nc"},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Name);
    TextOperationsFixture f(QString::fromUtf8(c.Before));
    f.Select(c.Begin, c.End);
    const TPos caret = f.Editor->TextPosition();
    f.Editor->Sort({soAsc});
    EXPECT_EQ(f.Text(), QString::fromUtf8(c.After));
    f.ExpectOneUndoStep(QString::fromUtf8(c.Before), QString::fromUtf8(c.After), caret);
  }
}

TEST(TextOperations, SortMarksTheSortedLinesAndSelectsWholeLines)
{
  TextOperationsFixture f(Joined({"z", "d", "c", "b", "a", "0"}));
  // Reset first, so that a modified state found later can only come from the sort.
  for (int i = 0; i < 6; ++i)
    f.Editor->Lines()->SetLineState(i, lsNormal);
  f.Select({2, 1}, {1, 5});
  f.Editor->Sort({soAsc});
  EXPECT_EQ(f.Editor->SelectionBeginPosition(), (TPos{1, 1}));
  EXPECT_EQ(f.Editor->SelectionEndPosition(), (TPos{2, 4}));
  const TRodiziziLineState expected[] = {lsNormal, lsModified, lsModified, lsModified, lsModified, lsNormal};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(f.Editor->Lines()->LineState(i), expected[i]) << i;
}

TEST(TextOperations, RandomOrderKeepsTheLinesAndEmptyTextsSortToNothing)
{
  QStringList lines;
  for (int i = 0; i < 200; ++i)
    lines << QString::number(i);
  TextOperationsFixture f(Joined(lines));
  f.Editor->Sort({soRandom});
  QStringList shuffled = f.Lines();
  // With 200 different lines the chance that a shuffle returns the same order is negligible, so
  // the check does not fail by luck.
  EXPECT_NE(shuffled, lines);
  // Both lists are sorted as strings to compare their contents without their order; this shows
  // that no line was lost or doubled.
  std::sort(shuffled.begin(), shuffled.end());
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(shuffled, lines);

  // The braces matter: with round brackets this would declare a function instead of an object.
  TextOperationsFixture empty{QString()};
  empty.Editor->Sort({soAsc});
  empty.Editor->TrimText(tsBoth);
  EXPECT_EQ(empty.Text(), QString());
}

TEST(TextOperations, TrimmingTheLinesOfTheSelectionOrOfTheText)
{
  struct TCase
  {
    TRodiziziTrimStyle Style;
    bool Selected;
    QStringList After;
  };
  const QStringList before{"  a  ", "\tb\t", " c "};
  const TCase cases[] = {
    {tsBoth, false, {"a", "b", "c"}},
    {tsLeft, false, {"a  ", "b\t", "c "}},
    {tsRight, false, {"  a", "\tb", " c"}},
    {tsBoth, true, {"  a  ", "b", "c"}},
  };
  for (const TCase& c : cases)
  {
    TextOperationsFixture f(Joined(before));
    if (c.Selected)
      f.Select({1, 1}, {3, 2});
    const TPos caret = f.Editor->TextPosition();
    f.Editor->TrimText(c.Style);
    EXPECT_EQ(f.Lines(), c.After) << c.Style;
    // White space is not counted as characters, so the count is 3 even where one side keeps its
    // spaces or tabs.
    EXPECT_EQ(f.Editor->CharacterCount(), 3);
    f.ExpectOneUndoStep(Joined(before), Joined(c.After), caret);
  }
}

TEST(TextOperations, ColumnModeSortsAndTrimsTheBlock)
{
  TextOperationsFixture f(Joined({"1c", "2b", "3a"}));
  f.Editor->Selection()->SetActiveMode(smColumn);
  f.Editor->Selection()->SetMode(smColumn);
  // The block is the second column of all three lines. Only its letters are sorted and written
  // back, so the digits 1, 2 and 3 stay where they are.
  f.Select({2, 0}, {3, 2});
  f.Editor->Sort({soAsc});
  EXPECT_EQ(f.Lines(), (QStringList{"1a", "2b", "3c"}));
  f.Editor->DoUndo();
  EXPECT_EQ(f.Lines(), (QStringList{"1c", "2b", "3a"}));
}

TEST(TextOperations, BlankLinesAtTheBeginningAndTheEnd)
{
  struct TCase
  {
    QStringList Before;
    QStringList Beginning;
    QStringList End;
  };
  // Lines with only spaces or tabs count as blank. The empty line between "a" and "b" stays, as it
  // is at neither end. A text of blank lines alone shrinks to a single empty line, since a text
  // has no fewer.
  const TCase cases[] = {
    {{"", " \t", "a", "", "b", "  ", "\t"}, {"a", "", "b", "  ", "\t"}, {"", " \t", "a", "", "b"}},
    {{"a", "b"}, {"a", "b"}, {"a", "b"}},
    {{" ", "", " "}, {""}, {""}},
  };
  for (const TCase& c : cases)
  {
    TextOperationsFixture f(Joined(c.Before));
    f.Editor->TrimBeginning();
    EXPECT_EQ(f.Lines(), c.Beginning);
    // Both trims start from the same text, so the result of TrimBeginning is thrown away here and
    // only TrimEnd is undone below.
    f.Editor->SetText(Joined(c.Before));
    f.Editor->TrimEnd();
    EXPECT_EQ(f.Lines(), c.End);
    if (c.End != c.Before)
    {
      f.Editor->DoUndo();
      EXPECT_EQ(f.Lines(), c.Before);
    }
  }
}

// Only blank lines go: a caret above them stays, one among them goes to the end of
// what is left.
TEST(TextOperations, TrimmingTheEndKeepsTheCaretAboveIt)
{
  TextOperationsFixture f(Joined({"a", "bc", "", " "}));
  f.Editor->SetTextPosition({2, 0});
  f.Editor->TrimEnd();
  EXPECT_EQ(f.Editor->TextPosition(), (TPos{2, 0}));
  f.Editor->SetText(Joined({"a", "bc", "", " "}));
  f.Editor->SetTextPosition({1, 3});
  f.Editor->TrimEnd();
  EXPECT_EQ(f.Editor->TextPosition(), (TPos{3, 1}));
}

TEST(TextOperations, DeletingLines)
{
  struct TCase
  {
    int Line;
    int Count;
    QStringList After;
  };
  const QStringList before{"one", "two", "three", "four"};
  // Lines are counted from 1 here, unlike in a text position: {2, 1} removes "two". A count that
  // reaches past the end is cut off, so {4, 9} removes only "four".
  const TCase cases[] = {
    {2, 1, {"one", "three", "four"}},
    {1, 2, {"three", "four"}},
    {3, 2, {"one", "two"}},
    {4, 9, {"one", "two", "three"}},
    // The whole text leaves one empty line.
    {1, 4, {""}},
    {1, 100, {""}},
    // Outside the text, or no lines: nothing.
    {0, 1, before},
    {-3, 2, before},
    {5, 1, before},
    {2, 0, before},
    {2, -4, before},
  };
  for (const TCase& c : cases)
  {
    TextOperationsFixture f(Joined(before));
    // The caret stands in "two", which some cases delete; undo has to bring it back to {3, 1} in
    // those as well.
    f.Editor->SetTextPosition({3, 1});
    f.Editor->DeleteLines(c.Line, c.Count);
    EXPECT_EQ(f.Lines(), c.After) << c.Line << "," << c.Count;
    if (c.After != before)
      f.ExpectOneUndoStep(Joined(before), Joined(c.After), {3, 1});
  }
}

TEST(TextOperations, InsertingAndReplacingLines)
{
  struct TCase
  {
    int Line;
    QStringList After;
  };
  const TCase cases[] = {{1, {"x", "a", "b", "c"}}, {2, {"a", "x", "b", "c"}}, {4, {"a", "b", "c", "x"}},
                         {1000, {"a", "b", "c", "x"}}};
  for (const TCase& c : cases)
  {
    TextOperationsFixture f(Joined({"a", "b", "c"}));
    f.Editor->SetTextPosition({2, 1});
    f.Editor->InsertLine(c.Line, QStringLiteral("x"));
    EXPECT_EQ(f.Lines(), c.After) << c.Line;
    EXPECT_EQ(f.Editor->TextPosition(), (TPos{2, 1}));
    f.ExpectOneUndoStep(Joined({"a", "b", "c"}), Joined(c.After), {2, 1});
  }

  TextOperationsFixture f(Joined({"a", "b", "c"}));
  f.Editor->ReplaceLine(2, QStringLiteral("bee"), {});
  EXPECT_EQ(f.Lines(), (QStringList{"a", "bee", "c"}));
  EXPECT_FALSE(f.Editor->Lines()->Items()[1].Flags.Contains(sfEmptyLine));
  f.Editor->DoUndo();
  EXPECT_EQ(f.Lines(), (QStringList{"a", "b", "c"}));
  // A placeholder line of the compare mode carries its flag until replaced again.
  f.Editor->ReplaceLine(3, QString(), {sfEmptyLine});
  EXPECT_TRUE(f.Editor->Lines()->Items()[2].Flags.Contains(sfEmptyLine));
  f.Editor->ReplaceLine(3, QStringLiteral("c"), {});
  EXPECT_FALSE(f.Editor->Lines()->Items()[2].Flags.Contains(sfEmptyLine));
  // Numbers outside the three lines are ignored; unlike InsertLine, nothing is clamped to the
  // nearest line.
  for (int line : {0, -1, 4, 1000})
    f.Editor->ReplaceLine(line, QStringLiteral("no"), {});
  EXPECT_EQ(f.Lines(), (QStringList{"a", "b", "c"}));
}

TEST(TextOperations, DeletingEmptyLinesAndWhiteSpace)
{
  const QStringList before{"a b", "", "  \t", "c\td", " "};
  TextOperationsFixture f(Joined(before));
  f.Editor->SetTextPosition({2, 3});
  f.Editor->DeleteEmptyLines();
  EXPECT_EQ(f.Lines(), (QStringList{"a b", "c\td"}));
  EXPECT_EQ(f.Editor->TextPosition().Line, 1);
  f.ExpectOneUndoStep(Joined(before), Joined({"a b", "c\td"}), {2, 3});

  // The text is back to its first state here. Without a selection the whole text is treated and
  // line breaks count as white space, so everything ends up in one line.
  f.Editor->DeleteWhitespace();
  EXPECT_EQ(f.Text(), QStringLiteral("abcd"));
  EXPECT_EQ(f.Editor->TextPosition(), (TPos{1, 0}));
  f.Editor->DoUndo();
  EXPECT_EQ(f.Lines(), before);

  // The selection runs from behind the first "a" to in front of the "d". Of it only "b" and "c"
  // remain, which joins the outer parts to "abcd"; the last line lies outside and keeps its space.
  f.Select({2, 0}, {3, 3});
  f.Editor->DeleteWhitespace();
  EXPECT_EQ(f.Lines(), (QStringList{"abcd", " "}));

  f.Editor->SetReadOnly(true);
  const QString kept = f.Text();
  f.Editor->DeleteEmptyLines();
  f.Editor->DeleteWhitespace();
  EXPECT_EQ(f.Text(), kept);
}

TEST(TextOperations, DeletingComments)
{
  struct TCase
  {
    QStringList Before;
    QStringList After;
  };
  // Only the comment itself goes. The space before it stays, and so do the breaks inside a block
  // comment, which leaves "two" as an empty line and keeps the line count. The dashes in the third
  // case are part of a string and no comment.
  const TCase cases[] = {
    {{"select a -- note", "from t"}, {"select a ", "from t"}},
    {{"a /* one", "two", "three */ b", "c"}, {"a ", "", " b", "c"}},
    {{"x = '--not a comment'"}, {"x = '--not a comment'"}},
    {{"-- only", "/* comments */"}, {"", ""}},
  };
  for (const TCase& c : cases)
  {
    TextOperationsFixture f(Joined(c.Before));
    // What is a comment is decided by the highlighter's rules, so the definition must be loaded
    // before DeleteComments.
    LoadDefinition(*f.Editor, QString::fromLatin1(CommentRules));
    f.Editor->SetTextPosition({2, 1});
    f.Editor->DeleteComments();
    EXPECT_EQ(f.Lines(), c.After) << c.Before.join(u'|').toStdString();
    // The caret goes to the start even if no comment was found; only undoing a real change takes
    // it back to where it was.
    EXPECT_EQ(f.Editor->TextPosition(), (TPos{1, 0}));
    if (c.After != c.Before)
    {
      f.Editor->DoUndo();
      EXPECT_EQ(f.Lines(), c.Before);
      EXPECT_EQ(f.Editor->TextPosition(), (TPos{2, 1}));
    }
  }
}

// Clearing is one undo step that gives back the text and the caret, from the command
// as from the method.
TEST(TextOperations, ClearIsUndoneInOneStep)
{
  const QString before = Joined({"one", "two", "three"});
  TextOperationsFixture f(before);
  f.Editor->SetTextPosition({3, 2});
  f.Editor->Clear();
  EXPECT_EQ(f.Text(), QString());
  EXPECT_EQ(f.Editor->HorizontalScrollPosition(), 0);
  // Ends with the text restored, which gives the command below something to clear.
  f.ExpectOneUndoStep(before, QString(), {3, 2});

  f.Editor->CommandProcessor(TKeyCommands::Clear, QChar(), nullptr);
  EXPECT_EQ(f.Text(), QString());
  // Undoes through the keyboard, so the key binding is covered along with the command.
  Press(*f.Editor, {Qt::Key_Z, Qt::ControlModifier});
  EXPECT_EQ(f.Text(), before);

  f.Editor->SetReadOnly(true);
  // The command has to respect read-only by itself; the text stays as it was.
  f.Editor->CommandProcessor(TKeyCommands::Clear, QChar(), nullptr);
  EXPECT_EQ(f.Text(), before);
}

TEST(TextOperations, DeletingTheSelection)
{
  TextOperationsFixture f(QStringLiteral("hello world"));
  // Nothing is selected yet, and the call must leave the text alone.
  f.Editor->DeleteSelection();
  EXPECT_EQ(f.Text(), QStringLiteral("hello world"));
  // Char 6 is the space and 12 the end of the line, so " world" goes with its leading space.
  f.Select({6, 0}, {12, 0});
  f.Editor->DeleteSelection();
  EXPECT_EQ(f.Text(), QStringLiteral("hello"));
  f.Editor->DoUndo();
  EXPECT_EQ(f.Text(), QStringLiteral("hello world"));
}

// A column block goes one step and leaves spaces where it was.
TEST(TextOperations, MovingAColumnBlock)
{
  struct TCase
  {
    TRodiziziMoveDirection Direction;
    TPos Begin;
    TPos End;
    QStringList After;
    TPos NewBegin;
    TPos NewEnd;
  };
  const QStringList before{"abcdef", "ghijkl", "mnopqr", "stuvwx"};
  const TCase cases[] = {
    {mdRight, {2, 1}, {4, 2}, {"abcdef", "g hikl", "m noqr", "stuvwx"}, {3, 1}, {5, 2}},
    {mdLeft, {2, 1}, {4, 2}, {"abcdef", "hi jkl", "no pqr", "stuvwx"}, {1, 1}, {3, 2}},
    {mdUp, {2, 1}, {4, 2}, {"ahidef", "gnojkl", "m  pqr", "stuvwx"}, {2, 0}, {4, 1}},
    {mdDown, {2, 1}, {4, 2}, {"abcdef", "g  jkl", "mhipqr", "snovwx"}, {2, 2}, {4, 3}},
    // Nothing at the edges or without a width.
    {mdUp, {2, 0}, {4, 1}, before, {2, 0}, {4, 1}},
    {mdLeft, {1, 1}, {3, 2}, before, {1, 1}, {3, 2}},
    {mdDown, {2, 2}, {4, 3}, before, {2, 2}, {4, 3}},
    {mdRight, {3, 1}, {3, 2}, before, {3, 1}, {3, 2}},
  };
  for (const TCase& c : cases)
  {
    TextOperationsFixture f(Joined(before));
    // The mode is set before Select, so that the two positions are taken as corners of a block and
    // not as a run of text.
    f.Editor->Selection()->SetMode(smColumn);
    f.Editor->Selection()->SetActiveMode(smColumn);
    f.Select(c.Begin, c.End);
    f.Editor->MoveSelection(c.Direction);
    EXPECT_EQ(f.Lines(), c.After) << c.Direction;
    // The selection travels with the block, so a further move would go on from the new place. At
    // an edge it stays as it was.
    EXPECT_EQ(f.Editor->SelectionBeginPosition(), c.NewBegin) << c.Direction;
    EXPECT_EQ(f.Editor->SelectionEndPosition(), c.NewEnd) << c.Direction;
    if (c.After != before)
    {
      EXPECT_EQ(f.Editor->UndoList()->PeekItem()->ChangeBlockNumber, 6);
      f.Editor->DoUndo();
      EXPECT_EQ(f.Lines(), before) << c.Direction;
    }
  }
}

// Repeated calls cycle upper, lower, swapped, sentence, title, a step that changes
// nothing, and upper again; another selection starts over.
TEST(TextOperations, ToggleSelectedCaseCycles)
{
  TextOperationsFixture f(QStringLiteral("abc def"));
  f.Select({1, 0}, {4, 0});
  // Swapping "abc" gives "ABC" again, and for one word sentence case and title case look the same.
  // The three equal entries are therefore three separate steps, the last of them the one that
  // changes nothing.
  const QStringList expected{"ABC", "abc", "ABC", "Abc", "Abc", "Abc", "ABC", "abc"};
  for (const QString& step : expected)
  {
    f.Editor->ToggleSelectedCase();
    EXPECT_EQ(f.Text().left(3), step);
    // The selection must survive each step, because the next call goes on in the cycle only for
    // the same selection.
    EXPECT_EQ(f.Editor->SelectedText(), step);
  }
  f.Select({5, 0}, {8, 0});
  f.Editor->ToggleSelectedCase();
  EXPECT_EQ(f.Text(), QStringLiteral("abc DEF"));
  // With an argument the caller picks the form: 2 turns "DEF" into "def" and 4 turns "def" into
  // "Def".
  f.Editor->ToggleSelectedCase(2);
  EXPECT_EQ(f.Text(), QStringLiteral("abc def"));
  f.Editor->ToggleSelectedCase(4);
  EXPECT_EQ(f.Text(), QStringLiteral("abc Def"));
  // Takes back only the last call, so each change of case is an undo step of its own.
  f.Editor->DoUndo();
  EXPECT_EQ(f.Text(), QStringLiteral("abc def"));
  f.Editor->SetReadOnly(true);
  f.Editor->ToggleSelectedCase(0);
  EXPECT_EQ(f.Text(), QStringLiteral("abc def"));
}

TEST(TextOperations, WordAndCharacterCounts)
{
  struct TCase
  {
    const char* Text;
    int Words;
    int Characters;
  };
  // Characters are counted without white space: 2 + 3 + 2 = 7 in the first case. A piece with a
  // digit or an underscore in it, such as "x1y" or "a_b", is no word, while punctuation merely
  // ends one. Letters beyond ASCII count as letters.
  const TCase cases[] = {
    {"ab x1y cd", 2, 7}, {"", 0, 0}, {"  \t ", 0, 0}, {"one, two; (three)", 3, 15}, {"é ü", 2, 2}, {"a_b c", 1, 4},
  };
  for (const TCase& c : cases)
  {
    TextOperationsFixture f(QString::fromUtf8(c.Text));
    EXPECT_EQ(f.Editor->WordCount(), c.Words) << c.Text;
    EXPECT_EQ(f.Editor->CharacterCount(), c.Characters) << c.Text;
  }
  TextOperationsFixture f(QStringLiteral("ab cd ef"));
  // Selects "cd ef". With true the counts are taken from the selection, which gives two words and
  // four characters.
  f.Select({4, 0}, {9, 0});
  EXPECT_EQ(f.Editor->WordCount(true), 2);
  EXPECT_EQ(f.Editor->CharacterCount(true), 4);
  // The count of the whole text is kept until it is reset.
  EXPECT_EQ(f.Editor->CharacterCount(), 6);
  // The new line has ten characters, so the 6 that follows can only be the kept count. Code that
  // writes through Lines() has to call ResetCharacterCount to see the new value.
  f.Editor->Lines()->Put(0, QStringLiteral("abcdefghij"));
  EXPECT_EQ(f.Editor->CharacterCount(), 6);
  f.Editor->ResetCharacterCount();
  EXPECT_EQ(f.Editor->CharacterCount(), 10);
}

TEST(TextOperations, PastingIntoAReadOnlyEditorChangesNothing)
{
  TextOperationsFixture f(QStringLiteral("kept text"));
  f.Editor->SetReadOnly(true);
  // The clipboard must hold text and something must be selected; otherwise a paste would have
  // little to change and the test would show nothing.
  QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
  f.Select({1, 0}, {5, 0});
  // Taken after Select, so that records made by moving the caret do not disturb the comparison.
  const int items = f.Editor->UndoList()->ItemCount();
  // Three ways lead to a paste: Ctrl+V, the command itself and Shift+Insert. Each has to be
  // refused without touching the text, the undo list or the modified state.
  Press(*f.Editor, {Qt::Key_V, Qt::ControlModifier});
  f.Editor->CommandProcessor(TKeyCommands::Paste, QChar(), nullptr);
  Press(*f.Editor, {Qt::Key_Insert, Qt::ShiftModifier});
  EXPECT_EQ(f.Text(), QStringLiteral("kept text"));
  EXPECT_EQ(f.Editor->UndoList()->ItemCount(), items);
  EXPECT_FALSE(f.Editor->Modified());
  EXPECT_FALSE(f.Editor->CanPaste());
}

}  // namespace
