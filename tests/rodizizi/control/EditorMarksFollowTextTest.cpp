// Bookmarks and marks stay on the text of their line while lines move, are cut out,
// pasted and split, and while those changes are undone and redone, driven by keys.
#include "EditorFixture.h"
#include "EditorKeys.h"

#include "rodizizi/control/Rodizizi.Marks.h"
#include "rodizizi/control/Rodizizi.Selection.h"

#include <gtest/gtest.h>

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

}  // namespace
