// TCustomRodizizi: moving the caret line up and down, and the bookmark and mark
// commands with the list operations they run on.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.LeftMargin.Marks.h"
#include "rodizizi/control/Rodizizi.LeftMargin.h"
#include "rodizizi/control/Rodizizi.Marks.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.Undo.h"
#include "rodizizi/model/Rodizizi.Undo.Item.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Bookmark images: one per numbered bookmark, the last one for all the others.
const int LastBookmarkImage = 9;

bool MarkBefore(const TRodiziziMark& AMark, const TRodiziziTextPosition& APosition)
{
  return AMark.Line < APosition.Line || (AMark.Line == APosition.Line && AMark.Char < APosition.Char);
}

bool MarkAfter(const TRodiziziMark& AMark, const TRodiziziTextPosition& APosition)
{
  return AMark.Line > APosition.Line || (AMark.Line == APosition.Line && AMark.Char > APosition.Char);
}

std::unique_ptr<TRodiziziMark> NewMark(QWidget* AEditor, int AIndex, const TRodiziziTextPosition& APosition,
                                       int AImageIndex)
{
  auto mark = std::make_unique<TRodiziziMark>(AEditor);
  mark->Index = AIndex;
  mark->Line = APosition.Line;
  mark->Char = APosition.Char;
  mark->ImageIndex = AImageIndex;
  mark->Visible = true;
  return mark;
}

// The line that an item takes out or puts in whole: from the start of a line to the
// start of the next, or the last line with the break before it; -1 for any other item.
int WholeLineOf(const TRodiziziUndoItem& AItem)
{
  const TRodiziziTextPosition& begin = AItem.ChangeBeginPosition;
  const TRodiziziTextPosition& end = AItem.ChangeEndPosition;
  if (AItem.ChangeSelectionMode != smNormal || end.Line != begin.Line + 1)
    return -1;
  return begin.Char == 1 && end.Char == 1 ? begin.Line : end.Line;
}

}  // namespace

// Line moves

void TCustomRodizizi::InsertLine(int ALineNumber, const QString& AValue)
{
  const int line = std::clamp(ALineNumber, 1, FLines->Count() + 1) - 1;
  {
    TRodiziziUndoBlock block(*FUndoList);
    const TRodiziziTextPosition caret = TextPosition();
    FUndoList->AddChange(crCaret, caret, caret, caret, QString(), smNormal);
    FLineNumbers.ResetCache = true;
    FLines->Insert(line, AValue);
    // The inserted text is the line and the break that joins it to its neighbour.
    if (line > 0)
      AddInsertUndo(caret, {FLines->StringLength(line - 1) + 1, line - 1}, {int(AValue.size()) + 1, line}, QString(),
                    smNormal);
    else if (FLines->Count() > 1)
      AddInsertUndo(caret, {1, 0}, {1, 1}, QString(), smNormal);
    else
      AddInsertUndo(caret, {1, 0}, {int(AValue.size()) + 1, 0}, QString(), smNormal);
  }
  RescanCodeFoldingRanges();
  ScanMatchingPair();
}

void TCustomRodizizi::MoveCaretLine(int ADirection)
{
  const TRodiziziTextPosition caret = TextPosition();
  const int line = caret.Line;
  // A line that went into a collapsed block would vanish with the caret on it: the
  // blocks that hide either line, or begin on the one passed, open first.
  ExpandRangesHiding(std::min(line, line + ADirection), std::max(line, line + ADirection));
  if (TRodiziziCodeFoldingRange* passed = CollapsableFoldRangeForLine(line + ADirection + 1);
      passed && passed->Collapsed())
    CodeFoldingExpand(passed);
  TRodiziziTextPosition begin = SelectionBeginPosition();
  TRodiziziTextPosition end = SelectionEndPosition();
  TRodiziziUndoBlock block(*FUndoList);
  const QString text = LineText(line);
  const int upper = std::min(line, line + ADirection);
  const TRodiziziStringFlags upperFlags = FLines->Items()[size_t(upper)].Flags;
  const TRodiziziStringFlags lowerFlags = FLines->Items()[size_t(upper + 1)].Flags;
  const bool lowerIsLast = upper + 1 == FLines->Count() - 1;
  const TRodiziziTextPosition moved{caret.Char, line + ADirection};
  ExchangeLineMarks(line, moved.Line, [this, &moved, &text] {
    DoDeleteLine();
    FLineNumbers.ResetCache = true;
    FLines->Insert(moved.Line, text);
  });
  // Each line keeps its own break; the one before the last line stays where it is, as
  // the last line has none of its own.
  FLines->SetLineBreakFlags(upper, lowerIsLast ? upperFlags : lowerFlags);
  FLines->SetLineBreakFlags(upper + 1, lowerIsLast ? lowerFlags : upperFlags);
  // Undo takes out the line with its own break, or the last line with the break before
  // it, and so leaves every other break as it was.
  if (moved.Line < FLines->Count() - 1)
    AddInsertUndo(caret, {1, moved.Line}, {1, moved.Line + 1}, QString(), smNormal);
  else
    AddInsertUndo(caret, {FLines->StringLength(moved.Line - 1) + 1, moved.Line - 1},
                  {int(text.size()) + 1, moved.Line}, QString(), smNormal);
  RescanCodeFoldingRanges();
  ScanMatchingPair();
  // A selection starting on the moved line goes with it; one on the line it passes
  // goes the other way.
  const int shift = begin.Line == line ? ADirection : begin.Line == moved.Line ? -ADirection : 0;
  begin.Line += shift;
  end.Line += shift;
  SetTextPositionAndSelection(moved, begin, end);
}

void TCustomRodizizi::DoMoveLineDown()
{
  if (!ReadOnly() && TextPosition().Line < FLines->Count() - 1)
    MoveCaretLine(1);
}

void TCustomRodizizi::DoMoveLineUp()
{
  if (!ReadOnly() && TextPosition().Line > 0)
    MoveCaretLine(-1);
}

void TCustomRodizizi::ExchangeLineMarks(int AFirst, int ASecond, const std::function<void()>& AChange)
{
  TRodiziziMarks onFirst;
  TRodiziziMarks onSecond;
  const std::vector<TRodiziziMarkList*> lists = SharedMarkLists();
  for (const TRodiziziMarkList* list : lists)
    for (int i = 0; i < list->Count(); ++i)
      if (TRodiziziMark* mark = list->Items(i); mark->Line == AFirst || mark->Line == ASecond)
        (mark->Line == AFirst ? onFirst : onSecond).push_back(mark);
  AChange();
  for (TRodiziziMark* mark : onFirst)
    mark->Line = ASecond;
  for (TRodiziziMark* mark : onSecond)
    mark->Line = AFirst;
  for (TRodiziziMarkList* list : lists)
    list->SortByLine();
}

std::vector<const TRodiziziUndoItem*> TCustomRodizizi::StepTextChanges(const TRodiziziUndoList& AList) const
{
  std::vector<const TRodiziziUndoItem*> changes;
  int index = AList.ItemCount() - 1;
  if (index >= 0 && AList.Items(index)->ChangeReason == crGroupBreak)
    --index;
  if (index < 0 || !Undo()->Options().Contains(uoGroupUndo))
    return changes;
  const int block = AList.Items(index)->ChangeBlockNumber;
  for (; block != 0 && index >= 0 && AList.Items(index)->ChangeBlockNumber == block; --index)
    if (AList.Items(index)->ChangeReason <= crUnindent)
      changes.push_back(AList.Items(index));
  return changes;
}

// A step that takes one line out whole and puts one in whole beside it, in one block,
// is a line move, whichever way it runs.
std::optional<std::pair<int, int>> TCustomRodizizi::LinesExchangedByStep(const TRodiziziUndoList& AList) const
{
  int taken = -1;
  int put = -1;
  const std::vector<const TRodiziziUndoItem*> changes = StepTextChanges(AList);
  for (const TRodiziziUndoItem* item : changes)
    if (item->ChangeReason == crDelete)
      taken = WholeLineOf(*item);
    else if (item->ChangeReason == crInsert)
      put = WholeLineOf(*item);
  if (changes.size() != 2 || taken < 0 || put < 0 || std::abs(taken - put) != 1)
    return std::nullopt;
  return std::make_pair(taken, put);
}

// Bookmarks

void TCustomRodizizi::SetBookmark(int AIndex, const TRodiziziTextPosition& ATextPosition, int AImageIndex)
{
  if (ATextPosition.Line < 0 || ATextPosition.Line >= std::max(FLines->Count(), 1))
    return;
  if (TRodiziziMark* old = FBookmarkList->Find(AIndex))
    DeleteBookmark(old);
  FBookmarkList->Add(
    NewMark(this, AIndex, ATextPosition, AImageIndex >= 0 ? AImageIndex : std::min(AIndex, LastBookmarkImage)));
  FBookmarkList->SortByLine();
  if (OnAfterBookmarkPlaced)
    OnAfterBookmarkPlaced(this, AIndex, AImageIndex, ATextPosition);
  Invalidate();
}

void TCustomRodizizi::DeleteBookmark(TRodiziziMark* ABookmark)
{
  if (!ABookmark)
    return;
  const std::unique_ptr<TRodiziziMark> removed = FBookmarkList->Extract(ABookmark);
  if (OnAfterDeleteBookmark)
    OnAfterDeleteBookmark(this, removed.get());
  Invalidate();
}

bool TCustomRodizizi::DeleteBookmark(int ALine, int AIndex)
{
  TRodiziziMarks marks;
  FBookmarkList->GetMarksForLine(ALine, marks);
  bool found = false;
  for (TRodiziziMark* mark : marks)
  {
    found = found || mark->Index == AIndex;
    DeleteBookmark(mark);
  }
  return found;
}

void TCustomRodizizi::GoToBookmark(int AIndex)
{
  TRodiziziTextPosition position;
  if (!GetBookmark(AIndex, position))
    return;
  GoToLineAndSetPosition(position.Line, position.Char, rpMiddle);
  SetSelectionBeginPosition(TextPosition());
  Invalidate();
}

// A SetBookmark command toggles its bookmark on the line and replaces any other.
void TCustomRodizizi::DoSetBookmark(TRodiziziCommand ACommand, const TRodiziziTextPosition* APosition)
{
  const TRodiziziTextPosition position = APosition ? *APosition : TextPosition();
  const int index = ACommand - TKeyCommands::SetBookmark1;
  if (!DeleteBookmark(position.Line, index))
    SetBookmark(index, position);
}

void TCustomRodizizi::ToggleBookmark(int AIndex)
{
  if (AIndex == -1)
    DoToggleBookmark();
  else
    DoSetBookmark(TKeyCommands::SetBookmark1 + AIndex, nullptr);
}

// Removes the caret line's bookmark, or adds one numbered after the highest; with an
// image the line's bookmark is replaced by one with that image.
void TCustomRodizizi::DoToggleBookmark(int AImageIndex)
{
  const TRodiziziTextPosition caret = TextPosition();
  int highest = -1;
  for (int i = 0; i < FBookmarkList->Count(); ++i)
  {
    TRodiziziMark* bookmark = FBookmarkList->Items(i);
    highest = std::max(highest, bookmark->Index);
    if (bookmark->Line == caret.Line)
    {
      DeleteBookmark(bookmark);
      if (AImageIndex == -1)
        return;
      break;
    }
  }
  SetBookmark(highest >= 9 ? highest + 1 : 10, caret, AImageIndex);
}

void TCustomRodizizi::GoToNextBookmark()
{
  const TRodiziziTextPosition caret = TextPosition();
  for (int i = 0; i < FBookmarkList->Count(); ++i)
    if (MarkAfter(*FBookmarkList->Items(i), caret))
      return GoToBookmark(FBookmarkList->Items(i)->Index);
  if (FBookmarkList->Count() > 0)
    GoToBookmark(FBookmarkList->First()->Index);
}

void TCustomRodizizi::GoToPreviousBookmark()
{
  const TRodiziziTextPosition caret = TextPosition();
  for (int i = FBookmarkList->Count() - 1; i >= 0; --i)
    if (MarkBefore(*FBookmarkList->Items(i), caret))
      return GoToBookmark(FBookmarkList->Items(i)->Index);
  if (FBookmarkList->Count() > 0)
    GoToBookmark(FBookmarkList->Last()->Index);
}

// Marks

void TCustomRodizizi::SetMark(int AIndex, const TRodiziziTextPosition& ATextPosition, int AImageIndex, TColor AColor)
{
  if (ATextPosition.Line < 0 || ATextPosition.Line >= std::max(FLines->Count(), 1))
    return;
  if (TRodiziziMark* old = FMarkList->Find(AIndex))
    DeleteMark(old);
  std::unique_ptr<TRodiziziMark> mark = NewMark(this, AIndex, ATextPosition, AImageIndex);
  mark->Background = AColor;
  // The handler keeps the mark out by clearing it; the mark stays this list's to free.
  TRodiziziMark* placed = mark.get();
  if (OnBeforeMarkPlaced)
    OnBeforeMarkPlaced(this, placed);
  if (placed)
  {
    FMarkList->Add(std::move(mark));
    FMarkList->SortByLine();
  }
  if (OnAfterMarkPlaced)
    OnAfterMarkPlaced(this);
  Invalidate();
}

void TCustomRodizizi::DeleteMark(TRodiziziMark* AMark)
{
  if (!AMark)
    return;
  if (OnBeforeDeleteMark)
    OnBeforeDeleteMark(this, AMark);
  FMarkList->Extract(AMark);
  if (OnAfterDeleteMark)
    OnAfterDeleteMark(this);
  Invalidate();
}

void TCustomRodizizi::DoToggleMark()
{
  const TRodiziziTextPosition caret = TextPosition();
  int highest = -1;
  for (int i = 0; i < FMarkList->Count(); ++i)
  {
    TRodiziziMark* mark = FMarkList->Items(i);
    if (mark->Line == caret.Line)
      return DeleteMark(mark);
    highest = std::max(highest, mark->Index);
  }
  SetMark(highest + 1, caret, LeftMargin()->Marks()->DefaultImageIndex, clNone);
}
