// Bookmarks and marks stay on the text of their line while lines move, are cut out,
// pasted and split, and while those changes are undone and redone, driven by keys.
#include "EditorFixture.h"
#include "EditorKeys.h"
#include "FoldDefinitions.h"

#include "rodizizi/control/Rodizizi.CodeFolding.h"
#include "rodizizi/control/Rodizizi.Marks.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QSet>

#include <vector>

namespace {

using TPos = TRodiziziTextPosition;

const Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
const Qt::KeyboardModifiers CtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
const TKey MoveDown{Qt::Key_Down, CtrlShift};
const TKey MoveUp{Qt::Key_Up, CtrlShift};
const TKey UndoKey{Qt::Key_Z, Ctrl};
const TKey RedoKey{Qt::Key_Z, CtrlShift};

// The text of the line each marker of a list stands on, in list order.
QStringList MarkedTexts(const TCustomRodizizi& AEditor, const TRodiziziMarkList& AList)
{
  QStringList texts;
  for (int i = 0; i < AList.Count(); ++i)
    texts << AEditor.Lines()->Strings(AList.Items(i)->Line);
  return texts;
}

struct TFollowCase
{
  const char* Name;
  int CaretLine;
  std::vector<TKey> Keys;
};

// Bookmarks on "line 3" and "line 4" and a mark on "line 4" of eight numbered lines:
// whatever moves those lines, the markers stay on their texts.
TEST(MarksFollowText, MarkersGoWithTheLinesThatMoveAndBackOnUndoAndRedo)
{
  const TFollowCase cases[] = {
    {"DownFromTheMarkedLine", 2, {MoveDown}},
    {"UpFromTheMarkedLine", 3, {MoveUp}},
    {"DownPastTheMarkedLine", 1, {MoveDown}},
    {"UpPastTheMarkedLine", 4, {MoveUp}},
    {"DownTwice", 2, {MoveDown, MoveDown}},
    {"DownToTheLastLine", 3, {MoveDown, MoveDown, MoveDown, MoveDown}},
    {"UpToTheFirstLine", 3, {MoveUp, MoveUp, MoveUp}},
    {"DownThenUndo", 2, {MoveDown, UndoKey}},
    {"UpThenUndo", 3, {MoveUp, UndoKey}},
    {"DownUndoRedo", 2, {MoveDown, UndoKey, RedoKey}},
    {"UpUndoRedo", 3, {MoveUp, UndoKey, RedoKey}},
    {"ToTheLastLineAndAllUndone", 3, {MoveDown, MoveDown, MoveDown, MoveDown, UndoKey, UndoKey, UndoKey, UndoKey}},
    {"ToTheLastLineUndoneAndRedone",
     3,
     {MoveDown, MoveDown, MoveDown, MoveDown, UndoKey, UndoKey, UndoKey, UndoKey, RedoKey, RedoKey, RedoKey, RedoKey}},
  };
  for (const TFollowCase& c : cases)
  {
    SCOPED_TRACE(c.Name);
    TEditorFixture f;
    f.Editor->SetText(TEditorFixture::NumberedLines(8));
    f.Editor->SetBookmark(0, {1, 2});
    f.Editor->SetBookmark(1, {1, 3});
    f.Editor->SetMark(0, {1, 3}, 0, clNone);
    f.Editor->SetTextPosition({1, c.CaretLine});
    for (const TKey& key : c.Keys)
      Press(*f.Editor, key);
    QStringList bookmarked = MarkedTexts(*f.Editor, *f.Editor->Bookmarks());
    bookmarked.sort();
    EXPECT_EQ(bookmarked, (QStringList{"line 3", "line 4"}));
    EXPECT_EQ(MarkedTexts(*f.Editor, *f.Editor->Marks()), QStringList{"line 4"});
    TPos position;
    ASSERT_TRUE(f.Editor->GetBookmark(1, position));
    EXPECT_EQ(f.Editor->Lines()->Strings(position.Line), QStringLiteral("line 4"));
  }
}

struct TEditCase
{
  const char* Name;
  TPos SelectionBegin;
  TPos SelectionEnd;
  std::vector<TKey> Keys;
  // What bookmarks 0 and 1 and the mark stand on afterwards.
  QStringList Expected;
};

// On eight numbered lines with bookmark 0 on "line 3", and bookmark 1 and a mark on line
// AMarkedLine (from 0), selects and presses what the case says: the texts of the lines
// bookmarks 0 and 1 and the mark then stand on.
QStringList MarkedTextsAfter(const TEditCase& ACase, int AMarkedLine)
{
  TEditorFixture f;
  f.Editor->SetText(TEditorFixture::NumberedLines(8));
  f.Editor->SetBookmark(0, {1, 2});
  f.Editor->SetBookmark(1, {1, AMarkedLine});
  f.Editor->SetMark(0, {1, AMarkedLine}, 0, clNone);
  f.Editor->SetTextPositionAndSelection(ACase.SelectionEnd, ACase.SelectionBegin, ACase.SelectionEnd);
  for (const TKey& key : ACase.Keys)
    Press(*f.Editor, key);
  QStringList marked;
  for (int index : {0, 1})
  {
    TPos position;
    if (f.Editor->GetBookmark(index, position))
      marked << f.Editor->Lines()->Strings(position.Line);
    else
      marked << QStringLiteral("(bookmark %1 gone)").arg(index);
  }
  return marked << MarkedTexts(*f.Editor, *f.Editor->Marks());
}

// Bookmark 0 on "line 3", bookmark 1 and a mark on "line 6" of eight numbered lines.
// A marker on a line that goes stands on the line that takes its place; a line joined
// to the one before it takes its markers there; a line pushed down whole takes them along.
TEST(MarksFollowText, MarkersStayOnTheirTextWhenLinesAreCutJoinedAndSplit)
{
  const TKey enter{Qt::Key_Return};
  const TKey backspace{Qt::Key_Backspace};
  const TKey del{Qt::Key_Delete};
  const TKey deleteLine{Qt::Key_Y, Ctrl};
  const TKey paste{Qt::Key_V, Ctrl};
  const TEditCase cases[] = {
    {"DeleteAnotherLine", {1, 3}, {1, 3}, {deleteLine}, {"line 3", "line 6", "line 6"}},
    {"DeleteTheMarkedLine", {1, 2}, {1, 2}, {deleteLine}, {"line 4", "line 6", "line 6"}},
    {"DeleteWholeLinesAbove", {1, 3}, {1, 5}, {del}, {"line 3", "line 6", "line 6"}},
    {"DeleteWholeLinesAboveUndone", {1, 3}, {1, 5}, {del, UndoKey}, {"line 3", "line 6", "line 6"}},
    {"DeleteWholeLinesAboveRedone", {1, 3}, {1, 5}, {del, UndoKey, RedoKey}, {"line 3", "line 6", "line 6"}},
    {"DeleteFromTheMiddleOfALine", {3, 3}, {3, 5}, {del}, {"line 3", "line 6", "line 6"}},
    {"BackspaceJoinsTheMarkedLine", {1, 5}, {1, 5}, {backspace}, {"line 3", "line 5line 6", "line 5line 6"}},
    {"DeleteJoinsTheMarkedLine", {7, 4}, {7, 4}, {del}, {"line 3", "line 5line 6", "line 5line 6"}},
    {"JoinUndoneAndRedone", {7, 4}, {7, 4}, {del, UndoKey, RedoKey}, {"line 3", "line 5line 6", "line 5line 6"}},
    {"EnterAtTheStartOfTheMarkedLine", {1, 2}, {1, 2}, {enter}, {"line 3", "line 6", "line 6"}},
    {"EnterUndoneAndRedone", {1, 2}, {1, 2}, {enter, UndoKey, RedoKey}, {"line 3", "line 6", "line 6"}},
    {"EnterInsideTheMarkedLine", {3, 2}, {3, 2}, {enter}, {"li", "line 6", "line 6"}},
    {"PasteLinesAtTheStartOfTheMarkedLine", {1, 2}, {1, 2}, {paste}, {"line 3", "line 6", "line 6"}},
    {"PasteLinesOverLinesAbove", {1, 3}, {1, 5}, {paste}, {"line 3", "line 6", "line 6"}},
    {"PasteLinesOverSeveralLinesUndone", {1, 3}, {1, 5}, {paste, UndoKey}, {"line 3", "line 6", "line 6"}},
  };
  QApplication::clipboard()->setText(QStringLiteral("a\nb\nc\n"));
  for (const TEditCase& c : cases)
  {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(MarkedTextsAfter(c, 5), c.Expected);
  }
}

// Bookmark 0 on "line 3", bookmark 1 and a mark on "line 4" of eight numbered lines.
// Undoing an edit that took lines out puts every marker back on the line it stood on,
// and redoing it puts them where the edit had left them.
TEST(MarksFollowText, UndoPutsTheMarkersOfRemovedLinesBack)
{
  const TKey backspace{Qt::Key_Backspace};
  const TKey del{Qt::Key_Delete};
  const TKey deleteLine{Qt::Key_Y, Ctrl};
  const QStringList original{"line 3", "line 4", "line 4"};
  const TEditCase cases[] = {
    {"DeleteTheBookmarkedLine", {1, 2}, {1, 2}, {deleteLine, UndoKey}, original},
    {"DeleteTheLineWithTheMark", {1, 3}, {1, 3}, {deleteLine, UndoKey}, original},
    {"DeleteBothMarkedLines", {1, 2}, {1, 2}, {deleteLine, deleteLine, UndoKey, UndoKey}, original},
    {"DeleteRedone", {1, 2}, {1, 2}, {deleteLine, UndoKey, RedoKey}, {"line 4", "line 4", "line 4"}},
    {"DeleteRedoneAndUndoneAgain", {1, 2}, {1, 2}, {deleteLine, UndoKey, RedoKey, UndoKey}, original},
    {"BackspaceJoin", {1, 3}, {1, 3}, {backspace, UndoKey}, original},
    {"BackspaceJoinRedoneAndUndoneAgain", {1, 3}, {1, 3}, {backspace, UndoKey, RedoKey, UndoKey}, original},
    {"DeleteJoin", {7, 2}, {7, 2}, {del, UndoKey}, original},
    {"SelectionAcrossTheMarkedLines", {3, 2}, {3, 4}, {del, UndoKey}, original},
    {"SelectionOfWholeLines", {1, 2}, {1, 4}, {del, UndoKey}, original},
    {"SelectionRedoneAndUndoneAgain", {1, 2}, {1, 4}, {del, UndoKey, RedoKey, UndoKey}, original},
    {"CutWholeLines", {1, 2}, {1, 4}, {{Qt::Key_X, Ctrl}, UndoKey}, original},
  };
  for (const TEditCase& c : cases)
  {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(MarkedTextsAfter(c, 3), c.Expected);
  }
}

// A bookmark taken off after an edit stays off when the edit is undone, and one set
// in its place is not moved by the undo.
TEST(MarksFollowText, UndoLeavesABookmarkSetAfterTheEditAlone)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  editor.SetText(TEditorFixture::NumberedLines(8));
  editor.SetBookmark(0, {1, 2});
  editor.SetTextPosition({1, 2});
  Press(editor, {Qt::Key_Y, Ctrl});
  editor.SetTextPosition({1, 5});
  Press(editor, {Qt::Key_1, CtrlShift});
  TPos position;
  ASSERT_TRUE(editor.GetBookmark(0, position));
  ASSERT_EQ(editor.Lines()->Strings(position.Line), QStringLiteral("line 7"));
  Press(editor, UndoKey);
  ASSERT_EQ(editor.Lines()->Strings(2), QStringLiteral("line 3"));
  ASSERT_TRUE(editor.GetBookmark(0, position));
  EXPECT_EQ(editor.Lines()->Strings(position.Line), QStringLiteral("line 7"));
  EXPECT_EQ(editor.Bookmarks()->Count(), 1);
}

// A bookmark set on a line that an edit added goes to the line that takes its place
// when the edit is undone, and back onto the added line when it is redone.
TEST(MarksFollowText, RedoPutsTheMarkersOfAddedLinesBack)
{
  struct TCase
  {
    const char* Name;
    TPos Caret;
    TKey Key;
    int AddedLine;
  };
  const TCase cases[] = {
    {"PastedLines", {1, 2}, {Qt::Key_V, Ctrl}, 3},
    {"LineBreakAtTheEnd", {7, 2}, {Qt::Key_Return}, 3},
    {"LineBreakInside", {3, 2}, {Qt::Key_Return}, 3},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Name);
    TEditorFixture f;
    TCustomRodizizi& editor = *f.Editor;
    editor.SetText(TEditorFixture::NumberedLines(8));
    QApplication::clipboard()->setText(QStringLiteral("a\nb\nc\n"));
    editor.SetTextPosition(c.Caret);
    Press(editor, c.Key);
    const QString added = editor.Lines()->Strings(c.AddedLine);
    editor.SetBookmark(0, {1, c.AddedLine});
    editor.SetBookmark(1, {1, c.AddedLine + 3});
    const QString below = editor.Lines()->Strings(c.AddedLine + 3);
    Press(editor, UndoKey);
    ASSERT_EQ(editor.Text(), TEditorFixture::NumberedLines(8));
    Press(editor, RedoKey);
    TPos position;
    ASSERT_TRUE(editor.GetBookmark(0, position));
    EXPECT_EQ(position.Line, c.AddedLine);
    EXPECT_EQ(editor.Lines()->Strings(position.Line), added);
    ASSERT_TRUE(editor.GetBookmark(1, position));
    EXPECT_EQ(editor.Lines()->Strings(position.Line), below);
  }
}

// Deleting the empty lines leaves the bookmarks of the lines that stay on them, and
// undo puts those of the empty lines back on them, the last line's included.
TEST(MarksFollowText, UndoOfDeletingEmptyLinesPutsTheirMarkersBack)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  const QString text = QStringLiteral("a\n\nb\n  \nc\n ");
  editor.SetText(text);
  ASSERT_EQ(editor.Lines()->Count(), 6);
  const int lines[] = {1, 2, 3, 4, 5};
  for (int line : lines)
    editor.SetBookmark(line, {1, line});
  editor.DeleteEmptyLines();
  ASSERT_EQ(editor.Text(), QStringLiteral("a\nb\nc"));
  TPos position;
  ASSERT_TRUE(editor.GetBookmark(2, position));
  EXPECT_EQ(position.Line, 1);
  ASSERT_TRUE(editor.GetBookmark(4, position));
  EXPECT_EQ(position.Line, 2);
  Press(editor, UndoKey);
  ASSERT_EQ(editor.Text(), text);
  for (int line : lines)
  {
    ASSERT_TRUE(editor.GetBookmark(line, position));
    EXPECT_EQ(position.Line, line);
  }
}

// A line moved into a collapsed block, or a collapsed block's first line moved, opens
// the block: the moved line stays in sight with the caret and its bookmark on it, and
// what is typed next lands there.
TEST(MarksFollowText, ALineMovedIntoACollapsedBlockStaysInSight)
{
  struct TCase
  {
    const char* Name;
    int CaretLine;
    TKey Key;
    int MovedTo;
  };
  const TCase cases[] = {
    {"UpFromBelowTheBlock", 4, MoveUp, 3},
    {"DownOntoTheBlock", 0, MoveDown, 1},
    {"TheBlocksFirstLineUp", 1, MoveUp, 0},
    {"TheBlocksFirstLineDown", 1, MoveDown, 2},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Name);
    TEditorFixture f;
    TCustomRodizizi& editor = *f.Editor;
    FoldDefinitions::Braces(*editor.Highlighter());
    editor.CodeFolding()->SetVisible(true);
    editor.SetText(QStringLiteral("above\nblock {\n  inside\n}\nbelow\nend"));
    editor.RescanCodeFoldingRanges();
    TRodiziziCodeFoldingRange* block = editor.CollapsableFoldRangeForLine(2);
    ASSERT_NE(block, nullptr);
    editor.CodeFoldingCollapse(block);
    const QString moved = editor.Lines()->Strings(c.CaretLine);
    editor.SetBookmark(0, {1, c.CaretLine});
    editor.SetTextPosition({1, c.CaretLine});
    Press(editor, c.Key);
    EXPECT_EQ(editor.Lines()->Strings(c.MovedTo), moved);
    EXPECT_EQ(editor.TextPosition().Line, c.MovedTo);
    EXPECT_EQ(editor.RowToLineNumber(editor.ViewPosition().Row), c.MovedTo + 1);
    EXPECT_EQ(editor.Bookmarks()->First()->Line, c.MovedTo);
    Press(editor, {Qt::Key_X, Qt::NoModifier, QStringLiteral("x")});
    EXPECT_EQ(editor.Lines()->Strings(c.MovedTo), QStringLiteral("x") + moved);
  }
}

// Sorting lines takes every marker along with its line's text; of equal lines each
// keeps one, and lines outside the sorted range keep theirs. Undo and redo of the sort
// take them back and again.
TEST(MarksFollowText, SortedLinesTakeTheirMarkersAlong)
{
  struct TCase
  {
    const char* Name;
    QString Text;
    TPos SelectionEnd;
    TRodiziziSortOptions Options;
  };
  const TCase cases[] = {
    {"AscendingSelection", QStringLiteral("d\nb\na\nc\nz"), {1, 4}, {soAsc}},
    {"DescendingWholeText", QStringLiteral("d\nb\na\nc\nz"), {1, 0}, {soDesc}},
    {"EqualLines", QStringLiteral("b\na\nb\nc\nb"), {1, 4}, {soDesc}},
  };
  const std::vector<TKey> afterSort[] = {{}, {UndoKey}, {UndoKey, RedoKey}};
  for (const TCase& c : cases)
  {
    for (const std::vector<TKey>& keys : afterSort)
    {
      SCOPED_TRACE(c.Name);
      SCOPED_TRACE(keys.size());
      TEditorFixture f;
      TCustomRodizizi& editor = *f.Editor;
      editor.SetText(c.Text);
      const QStringList before = c.Text.split(QLatin1Char('\n'));
      for (int line = 0; line < 5; ++line)
        editor.SetBookmark(line, {1, line});
      editor.SetMark(0, {1, 2}, 0, clNone);
      editor.SetTextPositionAndSelection(c.SelectionEnd, {1, 0}, c.SelectionEnd);
      editor.Sort(c.Options);
      for (const TKey& key : keys)
        Press(editor, key);
      QSet<int> lines;
      for (int index = 0; index < 5; ++index)
      {
        TPos position;
        ASSERT_TRUE(editor.GetBookmark(index, position));
        EXPECT_EQ(editor.Lines()->Strings(position.Line), before.at(index)) << index;
        lines << position.Line;
      }
      EXPECT_EQ(lines.size(), 5);
      EXPECT_EQ(MarkedTexts(editor, *editor.Marks()), QStringList{before.at(2)});
      if (keys.size() == 1)
        EXPECT_EQ(editor.Text(), c.Text);
      else
        EXPECT_EQ(editor.Lines()->Strings(4), c.SelectionEnd.Line == 4 ? before.at(4) : QStringLiteral("a"));
    }
  }
}

}  // namespace
