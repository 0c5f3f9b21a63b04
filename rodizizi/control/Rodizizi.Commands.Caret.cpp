// TCustomRodizizi: the caret movement commands and their selection twins, and scrolling
// by a line. Every move ends in MoveCaretAndSelection, which records it for undo.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/model/Rodizizi.Undo.Item.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"

#include <algorithm>
#include <optional>

// Whether the caret may not stop before the code unit at APos: it belongs to the
// character before it, or it is not shown.
bool TCustomRodizizi::CaretSkipsUnit(QStringView AText, qsizetype APos) const
{
  if (ContinuesCharacter(AText, APos))
    return true;
  const ushort code = AText[APos].unicode();
  if (code == 26)
    return !Options().Contains(eoShowNullCharacters);
  if (code < 32 && code != 0 && code != '\t' && code != '\n' && code != '\r')
    return !Options().Contains(eoShowControlCharacters);
  return code == 0x200B && !Options().Contains(eoShowZeroWidthSpaces);
}

// Edits that move the caret leave an empty selection where they began: a selection
// that a move starts is anchored at the caret. A column block that spans lines but has
// no width yet, its end at the caret, is one being drawn: it keeps its anchor.
void TCustomRodizizi::AnchorEmptySelectionAtCaret(const TRodiziziTextPosition& ACaret)
{
  const bool columnBeingDrawn = Selection()->ActiveMode() == smColumn
                                && FPosition.SelectionBegin.Line != FPosition.SelectionEnd.Line
                                && FPosition.SelectionEnd == ACaret;
  if (!SelectionAvailable() && !columnBeingDrawn)
  {
    FPosition.SelectionBegin = ACaret;
    FPosition.SelectionEnd = ACaret;
  }
}

namespace {

// The text change the undo list ends with, if any: an edit may close its step with the
// caret or the selection it leaves.
const TRodiziziUndoItem* LastEdit(const TRodiziziUndoList& AList)
{
  const int count = AList.ItemCount();
  if (count == 0)
    return nullptr;
  const TRodiziziUndoItem* last = AList.Items(count - 1);
  if (last->ChangeReason > crUnindent && last->ChangeBlockNumber != 0 && count > 1
      && AList.Items(count - 2)->ChangeBlockNumber == last->ChangeBlockNumber)
    last = AList.Items(count - 2);
  return last->ChangeReason <= crUnindent ? last : nullptr;
}

}  // namespace

// A caret move to another line trims the line left and the line reached only where the
// edit just made lies, recorded with that edit so that undo gives the blanks back. Other
// lines keep their blanks: a plain move changes no text and keeps what Redo holds.
void TCustomRodizizi::TrimLinesOfLastEdit(int ALeft, int AReached)
{
  const TRodiziziUndoItem* last = LastEdit(*FUndoList);
  if (!Options().Contains(eoTrimTrailingSpaces) || !last || FRedoList->CanUndo())
    return;
  // A deletion leaves its text closed up at its begin.
  const int first = std::min(last->ChangeBeginPosition.Line, last->ChangeEndPosition.Line);
  const int end = last->ChangeReason == crDelete ? first : std::max(last->ChangeBeginPosition.Line,
                                                                     last->ChangeEndPosition.Line);
  // In the edit's block, or without one as the edit was, so that one undo takes both.
  std::optional<TRodiziziUndoBlock> block;
  if (last->ChangeBlockNumber != 0)
    block.emplace(*FUndoList, last->ChangeBlockNumber);
  for (const int line : {ALeft, AReached})
    if (line >= first && line <= end)
      TrimLinesRecorded(line, line);
}

void TCustomRodizizi::MoveCaretHorizontally(int X, bool ASelectionCommand)
{
  const TRodiziziTextPosition caret = TextPosition();
  AnchorEmptySelectionAtCaret(caret);
  const bool confined = !(Scroll()->Options().Contains(soPastEndOfLine) && !WordWrap()->Active());
  const QString& text = LineText(caret.Line);
  const int length = int(text.size());
  TRodiziziTextPosition target = caret;
  if (confined && X < 0 && caret.Char <= 1 && caret.Line > 0)
    target = {FLines->StringLength(caret.Line - 1) + 1, caret.Line - 1};
  else if (confined && X > 0 && caret.Char > length)
  {
    if (caret.Line >= FLines->Count() - 1)
      return;
    target = {1, caret.Line + 1};
  }
  else
  {
    target.Char = std::max(caret.Char + X, 1);
    if (confined && X > 0)
      target.Char = std::min(target.Char, length + 1);
    while (target.Char > 1 && target.Char <= length && CaretSkipsUnit(text, target.Char - 1))
      target.Char += X > 0 ? 1 : -1;
  }
  if (!ASelectionCommand && target.Line != caret.Line)
    TrimLinesOfLastEdit(caret.Line, target.Line);
  MoveCaretAndSelection(FPosition.SelectionBegin, target, ASelectionCommand);
}

// In view coordinates, so that the caret keeps its column across rows.
void TCustomRodizizi::MoveCaretVertically(int Y, bool ASelectionCommand)
{
  if (FLineNumbers.ResetCache)
    CreateLineNumbersCache();
  AnchorEmptySelectionAtCaret(TextPosition());
  TRodiziziViewPosition view = FViewPosition;
  view.Row += Y;
  TRodiziziTextPosition target;
  if (view.Row > FLineNumbers.Count)
  {
    const int line = std::max(RowToLineNumber(std::max(FLineNumbers.Count, 1)) - 1, 0);
    target = {FLines->StringLength(line) + 1, line};
  }
  else
  {
    view.Row = std::max(view.Row, 1);
    target = ViewToTextPosition(view);
  }
  if (!ASelectionCommand && target.Line != FPosition.SelectionBegin.Line)
    TrimLinesOfLastEdit(FPosition.SelectionBegin.Line, target.Line);
  MoveCaretAndSelection(FPosition.SelectionBegin, target, ASelectionCommand);
  // Where a wrapped line breaks, the end of one row and the start of the next are the
  // same place in the text; the caret stays on the row it moved to.
  if (view.Row <= FLineNumbers.Count && view.Row != FViewPosition.Row && ViewToTextPosition(view) == TextPosition())
    SetViewPosition(view);
}

// The first press goes to the first non-blank character, the next to column 1.
void TCustomRodizizi::DoLineBegin(bool ASelectionCommand)
{
  const TRodiziziTextPosition caret = TextPosition();
  int indent = 0;
  if (Options().Contains(eoAutoIndent))
  {
    const QString& text = LineText(caret.Line);
    while (indent < text.size() && text.at(indent).unicode() <= 32)
      ++indent;
  }
  MoveCaretAndSelection(caret, {indent + 1 < caret.Char ? indent + 1 : 1, caret.Line}, ASelectionCommand);
}

// The first press goes to the end of the text, the next to the end of the line with
// its trailing blanks.
void TCustomRodizizi::DoLineEnd(bool ASelectionCommand)
{
  const TRodiziziTextPosition caret = TextPosition();
  const QString& text = LineText(caret.Line);
  int textEnd = int(text.size());
  while (textEnd > 0 && text.at(textEnd - 1).unicode() <= 32)
    --textEnd;
  const int target = caret.Char < textEnd + 1 ? textEnd + 1 : int(text.size()) + 1;
  MoveCaretAndSelection(caret, {target, caret.Line}, ASelectionCommand);
}

void TCustomRodizizi::DoEditorTop(bool ASelectionCommand)
{
  MoveCaretAndSelection(TextPosition(), {1, 0}, ASelectionCommand);
}

void TCustomRodizizi::DoEditorBottom(bool ASelectionCommand)
{
  const int line = std::max(FLines->Count() - 1, 0);
  MoveCaretAndSelection(TextPosition(), {FLines->StringLength(line) + 1, line}, ASelectionCommand);
}

void TCustomRodizizi::DoPageUpOrDown(TRodiziziCommand ACommand)
{
  int rows = FLineNumbers.VisibleCount;
  if (Scroll()->Options().Contains(soHalfPage))
    rows >>= 1;
  const bool up = ACommand == TKeyCommands::PageUp || ACommand == TKeyCommands::SelectionPageUp;
  if (up)
    rows = -rows;
  SetTopLine(FLineNumbers.TopLine + rows);
  MoveCaretVertically(rows, ACommand == TKeyCommands::SelectionPageUp || ACommand == TKeyCommands::SelectionPageDown);
}

void TCustomRodizizi::DoPageTopOrBottom(TRodiziziCommand ACommand)
{
  const bool top = ACommand == TKeyCommands::PageTop || ACommand == TKeyCommands::SelectionPageTop;
  const int row = top ? FLineNumbers.TopLine : FLineNumbers.TopLine + FLineNumbers.VisibleCount - 1;
  const int lastRow = std::max(FLineNumbers.Count, 1);
  const TRodiziziTextPosition target = ViewToTextPosition({FViewPosition.Column, std::clamp(row, 1, lastRow)});
  MoveCaretAndSelection(TextPosition(), target,
                        ACommand == TKeyCommands::SelectionPageTop || ACommand == TKeyCommands::SelectionPageBottom);
}

void TCustomRodizizi::DoPageLeftOrRight(TRodiziziCommand ACommand)
{
  const int firstColumn = FScrollHelper.HorizontalPosition / std::max(CharWidth(), 1);
  const int columns = std::max(GetRightEdgeColumn(FViewPosition.Row) - 1 - firstColumn, 1);
  const bool left = ACommand == TKeyCommands::PageLeft || ACommand == TKeyCommands::SelectionPageLeft;
  MoveCaretHorizontally(left ? -columns : columns,
                        ACommand == TKeyCommands::SelectionPageLeft || ACommand == TKeyCommands::SelectionPageRight);
}

// With the caret off screen the command only brings it into view.
void TCustomRodizizi::DoScrollUpOrDown(TRodiziziCommand ACommand)
{
  const int row = FViewPosition.Row;
  const int top = FLineNumbers.TopLine;
  if (top <= row && row < top + FLineNumbers.VisibleCount)
  {
    if (ACommand == TKeyCommands::ScrollUp)
    {
      SetTopLine(top - 1);
      const int lastVisible = FLineNumbers.TopLine + FLineNumbers.VisibleCount - 1;
      if (row > lastVisible)
        MoveCaretVertically(lastVisible - row, false);
    }
    else
    {
      SetTopLine(top + 1);
      if (row < FLineNumbers.TopLine)
        MoveCaretVertically(FLineNumbers.TopLine - row, false);
    }
  }
  EnsureCursorPositionVisible();
}
