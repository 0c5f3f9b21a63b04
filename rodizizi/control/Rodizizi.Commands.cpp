// TCustomRodizizi: the routing of the caret, line, bookmark, clipboard, insertion, case
// and comment commands to their routines.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.LeftMargin.Bookmarks.h"
#include "rodizizi/control/Rodizizi.LeftMargin.h"
#include "rodizizi/model/Rodizizi.SyncEdit.h"

namespace {

// Relies on the numbering of the commands: the selecting ones must stay together between these
// two.
bool IsSelectionCommand(TRodiziziCommand ACommand)
{
  return ACommand >= TKeyCommands::SelectionLeft && ACommand <= TKeyCommands::SelectionGoToXY;
}

}  // namespace

// Returns true for each command that belongs here, even when the caret could not move, so that
// ExecuteEditorCommand does not offer it to the other groups. False means that the command is not
// a movement.
bool TCustomRodizizi::ExecuteMovementCommand(TRodiziziCommand ACommand, void* AData)
{
  // The selecting and the plain form of a command share one case; this flag tells the routines
  // whether to extend the selection.
  const bool selection = IsSelectionCommand(ACommand);
  const TRodiziziSyncEdit& syncEdit = *SyncEdit();
  switch (ACommand)
  {
    case TKeyCommands::Left:
    case TKeyCommands::SelectionLeft:
      // During a sync edit the caret may not leave the edited word. With an edit from 5 to 9, Left
      // does nothing at 5 and Right nothing at 9, yet both count as handled.
      if (!syncEdit.Visible() || TextPosition().Char > syncEdit.EditBeginPosition.Char)
        MoveCaretHorizontally(-1, selection);
      return true;
    case TKeyCommands::Right:
    case TKeyCommands::SelectionRight:
      if (!syncEdit.Visible() || TextPosition().Char < syncEdit.EditEndPosition.Char)
        MoveCaretHorizontally(1, selection);
      return true;
    case TKeyCommands::Up:
    case TKeyCommands::SelectionUp:
      MoveCaretVertically(-1, selection);
      return true;
    case TKeyCommands::Down:
    case TKeyCommands::SelectionDown:
      MoveCaretVertically(1, selection);
      return true;
    case TKeyCommands::LineBegin:
    case TKeyCommands::SelectionLineBegin:
      DoLineBegin(selection);
      return true;
    case TKeyCommands::LineEnd:
    case TKeyCommands::SelectionLineEnd:
      DoLineEnd(selection);
      return true;
    // The paging routines get the command itself, as it holds both the direction and whether to
    // select.
    case TKeyCommands::PageUp:
    case TKeyCommands::PageDown:
    case TKeyCommands::SelectionPageUp:
    case TKeyCommands::SelectionPageDown:
      DoPageUpOrDown(ACommand);
      return true;
    case TKeyCommands::PageLeft:
    case TKeyCommands::PageRight:
    case TKeyCommands::SelectionPageLeft:
    case TKeyCommands::SelectionPageRight:
      DoPageLeftOrRight(ACommand);
      return true;
    case TKeyCommands::PageTop:
    case TKeyCommands::PageBottom:
    case TKeyCommands::SelectionPageTop:
    case TKeyCommands::SelectionPageBottom:
      DoPageTopOrBottom(ACommand);
      return true;
    case TKeyCommands::EditorTop:
    case TKeyCommands::SelectionEditorTop:
      DoEditorTop(selection);
      return true;
    case TKeyCommands::EditorBottom:
    case TKeyCommands::SelectionEditorBottom:
      DoEditorBottom(selection);
      return true;
    case TKeyCommands::GoToXY:
    case TKeyCommands::SelectionGoToXY:
      // The data must point to a text position. Without data the command is handled but does
      // nothing.
      if (AData)
        MoveCaretAndSelection(TextPosition(), *static_cast<const TRodiziziTextPosition*>(AData), selection);
      return true;
    case TKeyCommands::ScrollUp:
    case TKeyCommands::ScrollDown:
      DoScrollUpOrDown(ACommand);
      return true;
    default:
      return false;
  }
}

bool TCustomRodizizi::ExecuteBookmarkCommand(TRodiziziCommand ACommand, void* AData)
{
  // With the shortcuts off, the numbered bookmark commands do nothing but are still reported as
  // handled. Toggling and going to the next or previous bookmark do not depend on it.
  const bool shortCuts = LeftMargin()->Bookmarks()->ShortCuts;
  if (ACommand == TKeyCommands::ToggleBookmark)
    DoToggleBookmark();
  else if (ACommand >= TKeyCommands::GoToBookmark1 && ACommand <= TKeyCommands::GoToBookmark9)
  {
    // Bookmark indexes count from 0, so GoToBookmark1 leads to index 0. The subtraction, like the
    // range tests, needs the nine commands numbered in sequence.
    if (shortCuts)
      GoToBookmark(ACommand - TKeyCommands::GoToBookmark1);
  }
  else if (ACommand >= TKeyCommands::SetBookmark1 && ACommand <= TKeyCommands::SetBookmark9)
  {
    // The data may be null; DoSetBookmark then takes the caret's position.
    if (shortCuts)
      DoSetBookmark(ACommand, static_cast<const TRodiziziTextPosition*>(AData));
  }
  else if (ACommand == TKeyCommands::GoToNextBookmark)
    GoToNextBookmark();
  else if (ACommand == TKeyCommands::GoToPreviousBookmark)
    GoToPreviousBookmark();
  else
    return false;
  return true;
}

// The text commands; those that must not change a read-only text test it here, the
// clipboard and line moves test it themselves.
bool TCustomRodizizi::ExecuteTextCommand(TRodiziziCommand ACommand, void* AData)
{
  // A command that a read-only text refuses still returns true, so it does not come out as
  // unknown.
  const bool editable = !ReadOnly();
  switch (ACommand)
  {
    case TKeyCommands::Cut:
      DoCutToClipboard();
      return true;
    case TKeyCommands::Paste:
      DoPasteFromClipboard();
      return true;
    case TKeyCommands::MoveLineUp:
      DoMoveLineUp();
      return true;
    case TKeyCommands::MoveLineDown:
      DoMoveLineDown();
      return true;
    case TKeyCommands::ImeStr:
      // The data must point to a QString, the text to insert.
      if (editable && AData)
        InsertText(*static_cast<const QString*>(AData));
      return true;
    case TKeyCommands::Tab:
      if (editable)
        DoTab();
      return true;
    case TKeyCommands::ShiftTab:
      if (editable)
        DoShiftTab();
      return true;
    case TKeyCommands::LineComment:
      if (editable)
        DoLineComment();
      return true;
    case TKeyCommands::BlockComment:
      if (editable)
        DoBlockComment();
      return true;
    // Folding changes what is shown and not the text, so these commands work in a read-only editor
    // too.
    case TKeyCommands::FoldingCollapseLine:
      FoldingCollapseLine();
      return true;
    case TKeyCommands::FoldingExpandLine:
      FoldingExpandLine();
      return true;
    case TKeyCommands::FoldingGoToNext:
      FoldingGoToNext();
      return true;
    case TKeyCommands::FoldingGoToPrevious:
      FoldingGoToPrevious();
      return true;
    default:
      // The case commands are recognised by their range of numbers, from UpperCase to
      // KeywordTitleCase. Anything outside it is no text command.
      if (ACommand < TKeyCommands::UpperCase || ACommand > KeywordTitleCase)
        return false;
      if (editable)
        DoChangeCase(ACommand);
      return true;
  }
}

// The groups are asked in turn, and the first that knows the command ends the search. False means
// that none of them handled it.
bool TCustomRodizizi::ExecuteEditorCommand(TRodiziziCommand ACommand, void* AData)
{
  return ExecuteMovementCommand(ACommand, AData) || ExecuteBookmarkCommand(ACommand, AData)
         || ExecuteTextCommand(ACommand, AData);
}
