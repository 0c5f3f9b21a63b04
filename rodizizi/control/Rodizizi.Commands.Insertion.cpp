// TCustomRodizizi: cut and paste, the insertion of a text at the caret, Tab and
// Shift+Tab, and sync edit: starting and ending the mode and copying the edited word to
// its twins.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/model/Rodizizi.SyncEdit.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"
#include "rodizizi/model/Rodizizi.Utils.h"

#include <algorithm>

// Clipboard

// The texts of the extra carets' selections: pieces on one line joined directly, a CR
// LF between lines.
QString TCustomRodizizi::MultiCaretSelectionsText()
{
  QString text;
  if (!FMultiEdit.Carets || !FMultiEdit.SelectionAvailable)
    return text;
  // A line of -1 means that no piece has been taken yet, so the text never starts with a line
  // break. Carets whose lines lie further apart still get a single break between their pieces.
  int line = -1;
  for (const TRodiziziMultiEditCaret& caret : *FMultiEdit.Carets)
  {
    const TRodiziziTextPosition anchor = caret.SelectionBegin;
    const int at = ViewToTextPosition(caret.ViewPosition).Char;
    if (line >= 0 && anchor.Line != line)
      text += QStringLiteral("\r\n");
    line = anchor.Line;
    // The anchor may lie on either side of the caret, so the smaller Char is the start and the
    // distance is the length. With the anchor at 7 and the caret at 3 this is mid(2, 4), as Char
    // counts from 1 and mid from 0. The piece is read from the anchor's line alone.
    text += LineText(anchor.Line).mid(std::min(at, anchor.Char) - 1, std::abs(at - anchor.Char));
  }
  return text;
}

void TCustomRodizizi::DoCutToClipboard()
{
  if (ReadOnly() || !(SelectionAvailable() || FMultiEdit.SelectionAvailable))
    return;
  const std::shared_ptr<IAutoCursor> cursor = SetAutoCursor(Qt::WaitCursor);
  TRodiziziUndoBlock block(*FUndoList);
  // The copy has to come before SetSelectedTextEmpty, which removes the text it reads.
  CopyTextToClipboard(FMultiEdit.SelectionAvailable ? MultiCaretSelectionsText() : SelectedText());
  // Sync edit keeps the caret and the selection inside the edited word: its twins lose
  // what the word loses.
  const bool syncEdit = SyncEdit()->Visible() && !FMultiEdit.SelectionAvailable;
  // The difference is negative: a selection from 3 to 6 moves the word's end back by 3. It is
  // taken while the selection still stands. DoSyncEdit, run after the removal, then reads the
  // shortened word between the moved bounds.
  if (syncEdit)
    SyncEdit()->MoveEndPositionChar(SelectionBeginPosition().Char - SelectionEndPosition().Char);
  SetSelectedTextEmpty();
  if (syncEdit)
    DoSyncEdit();
}

void TCustomRodizizi::DoPasteFromClipboard()
{
  if (ReadOnly())
    return;
  const QString text = GetClipboardText();
  // The edited word of sync edit and its twins stay on their lines.
  if (SyncEdit()->Visible() && (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))))
    return;
  const std::shared_ptr<IAutoCursor> cursor = SetAutoCursor(Qt::WaitCursor);
  DoInsertText(text);
  RescanCodeFoldingRanges();
  EnsureCursorPositionVisible();
}

// Insertion

void TCustomRodizizi::InsertText(const QString& AText)
{
  DoInsertText(AText);
}

void TCustomRodizizi::DoInsertText(const QString& AText)
{
  if (FMultiEdit.SelectionAvailable)
  {
    // Selections of the extra carets are replaced in one call, which skips the sync edit and paste
    // steps below.
    SetSelectedTextEmpty(AText);
    return;
  }
  TRodiziziSyncEdit& syncEdit = *SyncEdit();
  // The caret and the selection are read up front, because the undo records need the positions
  // from before PutSelectedText changes the text.
  const TRodiziziTextPosition caret = TextPosition();
  const TRodiziziTextPosition begin = SelectionBeginPosition();
  const TRodiziziTextPosition end = SelectionEndPosition();
  const TRodiziziSelectionMode mode = Selection()->Mode();
  {
    TRodiziziUndoBlock block(*FUndoList);
    FUndoList->AddChange(crCaret, caret, begin, end, QString(), Selection()->ActiveMode());
    // Start of the inserted text for the paste record: the caret, or the start of the selection
    // when one is replaced.
    TRodiziziTextPosition insertBegin = caret;
    if (SelectionAvailable())
    {
      AddDeleteUndo(caret, begin, end, SelectionText(false), Selection()->ActiveMode());
      FPosition.SelectionBegin = begin;
      FPosition.SelectionEnd = end;
      // The word grows by the new text less the selection it replaces: 5 characters over a
      // selection from 4 to 7 give 4 + 5 - 7 = 2.
      if (syncEdit.Visible())
        syncEdit.MoveEndPositionChar(begin.Char + int(AText.size()) - end.Char);
      insertBegin = begin;
    }
    else
    {
      Selection()->SetActiveMode(mode);
      if (syncEdit.Visible())
        syncEdit.MoveEndPositionChar(int(AText.size()));
    }
    PutSelectedText(mode, AText, true, caret);
    FPosition.SelectionBegin = FPosition.SelectionEnd;
    // A column block records each of its rows itself.
    if (mode == smNormal && !AText.isEmpty())
    {
      FCharacterCount.Value += CountVisibleCharacters(AText);
      // The end of the pasted range is the caret as it stands after PutSelectedText, so this
      // record cannot be made earlier.
      FUndoList->AddChange(crPaste, caret, insertBegin, TextPosition(), QString(), mode);
      TrimInsertedLines(insertBegin.Line, TextPosition().Line);
    }
  }
  // The twins are updated after the text is in the line and the word's end has been moved, as
  // DoSyncEdit copies whatever lies between the word's bounds.
  if (syncEdit.Visible())
    DoSyncEdit();
  RescanHighlighterRanges();
  EnsureCursorPositionVisible();
  Invalidate();
}

// Tab and Shift+Tab

// The text that a Tab puts at the position: to the next tab stop, or to the previous
// line's indent on a blank line; past the end of a line, the columns up to the caret.
QString TCustomRodizizi::GetTabText(TRodiziziTextPosition& APosition)
{
  const int tabWidth = std::max(Tabs()->Width(), 1);
  const bool tabsToSpaces = Tabs()->Options().Contains(toTabsToSpaces);
  const int column = FViewPosition.Column;
  const QString& text = LineText(APosition.Line);
  const int pastEnd = std::max(column - FLines->ExpandedStringLengths(APosition.Line), 1);
  int width = pastEnd == 1 ? tabWidth : pastEnd;
  if (Tabs()->Options().Contains(toPreviousLineIndent) && IsBlankText(text))
  {
    int previous = APosition.Line - 1;
    // Empty lines are passed over, but a line of blanks counts as the previous line. If none is
    // found, the index ends at -1 and the indent is 0.
    while (previous >= 0 && LineText(previous).isEmpty())
      --previous;
    const int indent = previous >= 0 ? TypingIndentWidth(LineText(previous), tabsToSpaces) : 0;
    // Just the missing part is added: a previous indent of 8 on a line that already has 2 gives 6.
    if (APosition.Char < indent)
      width = indent - TypingIndentWidth(text, tabsToSpaces);
  }
  // The position is the caller's own variable. Moving it to the line's end makes DoTab insert
  // there, so that the returned text fills the gap up to the caret.
  if (pastEnd > 1)
    APosition.Char = int(text.size()) + 1;
  // The difference of indents is negative when the blank line is already indented deeper than the
  // previous one.
  width = std::max(width, 0);
  if (tabsToSpaces)
  {
    // Shortens the width to reach a tab stop: with a tab width of 4 at column 7, 4 - 6 % 4 leaves
    // 2 spaces and the caret lands on column 9. At least one space is inserted.
    if (FLines->Columns())
      width = std::max(width - (column - 1) % tabWidth, 1);
    return QString(width, QLatin1Char(' '));
  }
  // A width of 10 with tabs of 4 gives two tabs and two spaces.
  return QString(width / tabWidth, QLatin1Char('\t')) + QString(width % tabWidth, QLatin1Char(' '));
}

void TCustomRodizizi::DoTab()
{
  // A selection within one line is not indented as a block; the tab replaces it below.
  if (SelectionAvailable() && FPosition.SelectionBegin.Line != FPosition.SelectionEnd.Line
      && Tabs()->Options().Contains(toSelectedBlockIndent))
  {
    DoBlockIndent();
    return;
  }
  TRodiziziUndoBlock block(*FUndoList, TabBlock);
  if (SelectionAvailable())
  {
    AddDeleteUndo(TextPosition(), SelectionBeginPosition(), SelectionEndPosition(), SelectionText(false),
                  Selection()->ActiveMode());
    PutSelectedText(Selection()->ActiveMode(), QString(), true, TextPosition());
  }
  // A copy of the caret, since GetTabText may move it. It is read after the selected text has been
  // removed.
  TRodiziziTextPosition at = TextPosition();
  const QString tab = GetTabText(at);
  if (tab.isEmpty())
    return;
  FLineNumbers.ResetCache = true;
  FLines->Put(at.Line, QString(LineText(at.Line)).insert(at.Char - 1, tab));
  const TRodiziziTextPosition end{at.Char + int(tab.size()), at.Line};
  SetTextPosition(end);
  EnsureCursorPositionVisible();
  AddInsertUndo(at, at, end, QString(), Selection()->ActiveMode());
  FCharacterCount.Value += CountVisibleCharacters(tab);
  FUndoList->AddChange(crSelection, end, end, end, QString(), Selection()->ActiveMode());
}

void TCustomRodizizi::DoShiftTab()
{
  if (Tabs()->Options().Contains(toSelectedBlockIndent) && SelectionAvailable())
  {
    DoBlockUnindent();
    return;
  }
  const bool tabsToSpaces = Tabs()->Options().Contains(toTabsToSpaces);
  const int width = tabsToSpaces ? std::max(Tabs()->Width(), 1) : 1;
  const TRodiziziTextPosition caret = TextPosition();
  // Stops at the line's start: with a width of 4, a caret at 7 goes to 3 and one at 3 goes to 1.
  const int to = std::max(caret.Char - width, 1);
  if (to == caret.Char)
    return;
  const QString& text = LineText(caret.Line);
  const QString removed = text.mid(to - 1, width);
  // Nothing is removed unless the whole width is spaces, or the one character is a tab. As the
  // start is clamped, the run checked can reach beyond a caret near the line's start.
  if (removed != (tabsToSpaces ? QString(width, QLatin1Char(' ')) : QStringLiteral("\t")))
    return;
  FLineNumbers.ResetCache = true;
  FLines->Put(caret.Line, QString(text).remove(to - 1, width));
  const TRodiziziTextPosition moved{to, caret.Line};
  SetTextPosition(moved);
  AddDeleteUndo(caret, moved, {to + width, caret.Line}, removed, smNormal, ShiftTabBlock);
}

// Sync edit

void TCustomRodizizi::SyncEditChanged()
{
  TRodiziziSyncEdit& syncEdit = *SyncEdit();
  syncEdit.ClearSyncItems();
  if (syncEdit.Visible())
  {
    WordWrap()->SetActive(false);
    // A selected word starts the editing. Any other selection is remembered as the block that
    // limits the twins of a word chosen later, and no selection aborts the mode.
    if (SelectionAvailable() && IsWordSelected())
      StartSyncEdit();
    else if (!SelectionAvailable())
      syncEdit.Abort();
    else
    {
      syncEdit.BlockSelected = true;
      syncEdit.BlockBeginPosition = SelectionBeginPosition();
      syncEdit.BlockEndPosition = SelectionEndPosition();
      syncEdit.Abort();
      ClearSelection();
    }
  }
  else
  {
    syncEdit.BlockSelected = false;
    if (syncEdit.InEditor)
    {
      // InEditor tells that StartSyncEdit has opened an undo block, so EndBlock is called here
      // once for that BeginBlock and not when no word was being edited.
      syncEdit.InEditor = false;
      FUndoList->EndBlock();
    }
  }
  Invalidate();
}

// The selected word and its twins, within the chosen block when there is one.
void TCustomRodizizi::StartSyncEdit()
{
  TRodiziziSyncEdit& syncEdit = *SyncEdit();
  // This block stays open after the method returns, until SyncEditChanged ends it, so the edits
  // made to the word meanwhile fall within it.
  FUndoList->BeginBlock();
  syncEdit.InEditor = true;
  syncEdit.EditBeginPosition = SelectionBeginPosition();
  syncEdit.EditEndPosition = SelectionEndPosition();
  // The width the twins still have in the text. DoSyncEdit measures the word's change against it.
  syncEdit.EditWidth = syncEdit.EditEndPosition.Char - syncEdit.EditBeginPosition.Char;
  FindAllOccurrences(SelectionText(false), syncEdit.SyncItems, syncEdit.Options().Contains(seCaseSensitive), true);
  // The edited word is itself among the occurrences and must go, or it would be treated as its own
  // twin.
  syncEdit.SyncItems.removeIf([&syncEdit](const TRodiziziTextPosition& AItem) {
    return AItem == syncEdit.EditBeginPosition || (syncEdit.BlockSelected && !syncEdit.IsTextPositionInBlock(AItem));
  });
}

// Copies the word being edited to every twin; twins on the edited line before the word
// move the word, those after it move with it.
void TCustomRodizizi::DoSyncEdit()
{
  TRodiziziSyncEdit& syncEdit = *SyncEdit();
  const int editLine = syncEdit.EditBeginPosition.Line;
  const QString edited = LineText(editLine).mid(syncEdit.EditBeginPosition.Char - 1,
                                                syncEdit.EditEndPosition.Char - syncEdit.EditBeginPosition.Char);
  // Growth since the last run: "foo" edited to "food" gives 1.
  const int delta = int(edited.size()) - syncEdit.EditWidth;
  TRodiziziTextPosition caret = TextPosition();
  FLines->BeginUpdate();
  for (qsizetype i = 0; i < syncEdit.SyncItems.size(); ++i)
  {
    // In "foo food foo", with the middle word edited from "foo", the first twin lies before it, so
    // its replacement moves the word from 5 to 6. The last twin, at 9, moves once for the first
    // twin and once for the word, to 11.
    TRodiziziTextPosition& item = syncEdit.SyncItems[i];
    if (item.Line == editLine && item.Char < syncEdit.EditBeginPosition.Char)
    {
      syncEdit.MoveBeginPositionChar(delta);
      syncEdit.MoveEndPositionChar(delta);
      caret.Char += delta;
    }
    else if (item.Line == editLine && item.Char > syncEdit.EditBeginPosition.Char)
      item.Char += delta;
    const QString& text = LineText(item.Line);
    const QString old = text.mid(item.Char - 1, syncEdit.EditWidth);
    // An equal twin has the old width, so the delta is 0 and no later position needs to move.
    if (old == edited)
      continue;
    FUndoList->AddChange(crDelete, caret, item, {item.Char + syncEdit.EditWidth, item.Line}, QString(),
                         Selection()->ActiveMode());
    FUndoList->AddChange(crInsert, caret, item, {item.Char + int(edited.size()), item.Line}, old,
                         Selection()->ActiveMode());
    FCharacterCount.Value += CountVisibleCharacters(edited) - CountVisibleCharacters(old);
    FLines->Put(item.Line, text.left(item.Char - 1) + edited + text.mid(item.Char - 1 + syncEdit.EditWidth));
    // Later twins on this line shift by the change just made. The loop ends at the first item on
    // another line, so it relies on the items of a line standing together in ascending order.
    for (qsizetype k = i + 1; k < syncEdit.SyncItems.size() && syncEdit.SyncItems[k].Line == item.Line; ++k)
      syncEdit.SyncItems[k].Char += delta;
  }
  FLines->EndUpdate();
  FLineNumbers.ResetCache = true;
  // The twins now have the new width, which the next run starts from.
  syncEdit.EditWidth = syncEdit.EditEndPosition.Char - syncEdit.EditBeginPosition.Char;
  SetTextPosition(caret);
}
