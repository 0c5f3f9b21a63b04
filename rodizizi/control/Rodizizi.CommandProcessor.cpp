// TCustomRodizizi: the one road of every command. The host's events and the hooked
// handlers see, change or cancel it, folds open where it edits, extra carets replay it,
// ExecuteCommand routes it to its routine, and the after-command step follows.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.CodeFolding.h"
#include "rodizizi/control/Rodizizi.MatchingPairs.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.TextFolding.h"
#include "rodizizi/model/Rodizizi.CompletionProposal.Snippets.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.MacroRecorder.h"
#include "rodizizi/model/Rodizizi.SyncEdit.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"
#include "rodizizi/model/Rodizizi.Utils.h"

#include <QRegularExpression>
#include <algorithm>
#include <initializer_list>

namespace {

bool IsOneOf(TRodiziziCommand ACommand, std::initializer_list<TRodiziziCommand> ACommands)
{
  return std::find(ACommands.begin(), ACommands.end(), ACommand) != ACommands.end();
}

// Both ends belong to the range. The test compares the numeric values of the ids, so an id given a
// value between two ends joins the group without being named here; renumbering the ids changes
// what the callers below select.
bool InRange(TRodiziziCommand ACommand, TRodiziziCommand AFirst, TRodiziziCommand ALast)
{
  return ACommand >= AFirst && ACommand <= ALast;
}

// The commands before which the collapsed folds they may edit open.
bool ExpandsFolds(TRodiziziCommand ACommand)
{
  using namespace TKeyCommands;
  // The same list serves twice: CommandProcessor opens folds by it before the command, and
  // DoOnCommandProcessed asks for a rescan by it when text folding is active.
  return IsOneOf(ACommand, {Backspace, Clear, DeleteChar, DeleteLine, DeleteWord, DeleteWordBackward,
                            DeleteWordForward, LineBreak, Char, Text, ImeStr, Cut, Paste, BlockIndent,
                            BlockUnindent, Tab});
}

// After these the matching pair at the caret is searched again.
bool MovesOrEdits(TRodiziziCommand ACommand)
{
  using namespace TKeyCommands;
  return InRange(ACommand, Left, WordRight) || ACommand == PageUp || ACommand == PageDown
         || InRange(ACommand, PageTop, GoToXY) || InRange(ACommand, Backspace, DeleteLine)
         || InRange(ACommand, DeleteWord, Text) || ACommand == Undo || ACommand == Redo || ACommand == Paste
         || InRange(ACommand, BlockIndent, ShiftTab);
}

// The commands that count as changes, whether or not they changed anything.
bool ChangesText(TRodiziziCommand ACommand)
{
  using namespace TKeyCommands;
  return InRange(ACommand, Backspace, Text) || ACommand == ImeStr || ACommand == Undo || ACommand == Redo
         || ACommand == Cut || ACommand == Paste || InRange(ACommand, BlockIndent, ShiftTab)
         || InRange(ACommand, UpperCase, TCustomRodizizi::KeywordTitleCase) || ACommand == MoveLineUp
         || ACommand == MoveLineDown || ACommand == LineComment || ACommand == BlockComment;
}

// The commands that extra carets repeat; the others do nothing while carets exist.
bool ReplayedAtCarets(TRodiziziCommand ACommand)
{
  using namespace TKeyCommands;
  // Undo, and Copy over the carets' selections, are not in this list because ReplayAtMultiCarets
  // deals with them itself.
  return IsOneOf(ACommand, {Left, Right, LineBegin, LineEnd, SelectionLeft, SelectionRight, SelectionLineBegin,
                            SelectionLineEnd, Backspace, Char, Cut, Paste, Tab});
}

}  // namespace

// The command hooks

void TCustomRodizizi::DoProcessCommand(TRodiziziCommand& ACommand, QChar& AChar, void* AData)
{
  // Ids from UserFirst upward go to the user event alone, the lower ones to the general event.
  // ACommand and AChar are references, so what a handler leaves in them is what the rest of
  // CommandProcessor works with.
  if (ACommand > TKeyCommands::UserFirst - 1)
  {
    if (OnProcessUserCommand)
      OnProcessUserCommand(this, ACommand, AChar, AData);
  }
  else if (OnProcessCommand)
    OnProcessCommand(this, ACommand, AChar, AData);
  TCustomEditorMacroRecorder* recorder = MacroRecorder();
  // The macro takes the command as the host's event left it, before the hooked handlers run. A
  // cancelled command is not recorded, nor are the recorder's own record and playback commands,
  // which would otherwise end up inside the macro they control.
  if (recorder && recorder->State() == msRecording && ACommand != TKeyCommands::None
      && ACommand != recorder->RecordCommandID() && ACommand != recorder->PlaybackCommandID())
    recorder->AddEvent(ACommand, AChar, AData);
}

TRodiziziMacroRecorder* TCustomRodizizi::MacroRecorder() const
{
  // The cast is unchecked. It fits what SetMacroRecorder stores, since that accepts only this
  // type, and it yields null while no recorder is set.
  return static_cast<TRodiziziMacroRecorder*>(FMacroRecorder.data());
}

void TCustomRodizizi::SetMacroRecorder(TRodiziziMacroRecorder* AValue)
{
  FMacroRecorder = AValue;
}

// Runs twice for a command: before it with AAfterProcessing false, and after it with true. In
// either pass a handler that reports the command as handled turns it into None for the steps that
// follow; after the command that means DoOnCommandProcessed and the DoChange test see None.
void TCustomRodizizi::NotifyHookedCommandHandlers(bool AAfterProcessing, TRodiziziCommand& ACommand, QChar& AChar,
                                                  void* AData)
{
  if (!FHookedCommandHandlers || FHookedCommandHandlers->empty())
    return;
  // Those registered when the call began, as long as they stay registered.
  std::vector<TRodiziziHookedCommandMethod> events;
  // The methods are copied because a handler may register or unregister during the loop, and a
  // push_back or erase on the live vector would invalidate its iterators.
  events.reserve(FHookedCommandHandlers->size());
  for (const std::unique_ptr<TRodiziziHookedCommandHandler>& handler : *FHookedCommandHandlers)
    events.push_back(handler->Event());
  // One flag is shared by the whole round, and setting it does not stop the loop: the handlers
  // after it still run. The lookup before each call skips a handler that an earlier one has just
  // unregistered, while one registered meanwhile waits for the next round.
  bool handled = false;
  for (const TRodiziziHookedCommandMethod& event : events)
    if (event.Invoke && FindHookedCommandEvent(event) >= 0)
      event.Invoke(this, AAfterProcessing, handled, ACommand, AChar, AData);
  if (handled)
    ACommand = TKeyCommands::None;
}

void TCustomRodizizi::RegisterCommandHandler(const TRodiziziHookedCommandMethod& AHookedCommandEvent,
                                             void* AHandlerData)
{
  if (!AHookedCommandEvent.Invoke)
    return;
  if (!FHookedCommandHandlers)
    FHookedCommandHandlers = std::make_unique<std::vector<std::unique_ptr<TRodiziziHookedCommandHandler>>>();
  // A method is held once. Registering it again changes nothing, so the AHandlerData of the first
  // registration stays.
  if (FindHookedCommandEvent(AHookedCommandEvent) < 0)
    FHookedCommandHandlers->push_back(
      std::make_unique<TRodiziziHookedCommandHandler>(AHookedCommandEvent, AHandlerData));
}

void TCustomRodizizi::UnregisterCommandHandler(const TRodiziziHookedCommandMethod& AHookedCommandEvent)
{
  if (!AHookedCommandEvent.Invoke)
    return;
  const int index = FindHookedCommandEvent(AHookedCommandEvent);
  // A method that was not registered gives a negative index and is ignored.
  if (index >= 0)
    FHookedCommandHandlers->erase(FHookedCommandHandlers->begin() + index);
}

void TCustomRodizizi::CommandProcessor(TRodiziziCommand ACommand, QChar AChar, void* AData)
{
  // A None left by the host's events skips the hooked handlers, the folds and the execution, but
  // DoOnCommandProcessed below still runs with it.
  DoProcessCommand(ACommand, AChar, AData);
  if (ACommand != TKeyCommands::None)
  {
    NotifyHookedCommandHandlers(false, ACommand, AChar, AData);
    if (CodeFolding()->Visible())
    {
      // Asked before the command runs, because the answer depends on the selection and on the word
      // at the caret, which the command may remove. The flag is set anew here, to true or false;
      // DoOnCommandProcessed afterwards only raises it.
      FCodeFoldings.Rescan = CommandMayChangeFolds(ACommand, AChar);
      if (ExpandsFolds(ACommand))
        ExpandFoldsForEdit();
    }
    if (FMultiEdit.Carets && !FMultiEdit.Carets->empty())
    {
      // On false the second round of hooked handlers, DoOnCommandProcessed and DoChange are all
      // skipped.
      if (!ReplayAtMultiCarets(ACommand, AChar, AData))
        return;
    }
    else if (ACommand != TKeyCommands::None && ACommand < TKeyCommands::UserFirst)
      ExecuteCommand(ACommand, AChar, AData);
    NotifyHookedCommandHandlers(true, ACommand, AChar, AData);
  }
  DoOnCommandProcessed(ACommand, AChar, AData);
  if (ChangesText(ACommand))
    DoChange();
}

// The collapsed folds that start on the selected lines, or on the caret's line, open; a
// fold opened on the last line takes the selection's end to the end of its block.
void TCustomRodizizi::ExpandFoldsForEdit()
{
  const auto collapsedOn = [this](int ALine) {
    TRodiziziCodeFoldingRange* range = CodeFoldingRangeForLine(ALine + 1);
    return range && range->Collapsed() ? range : nullptr;
  };
  if (!SelectionAvailable())
  {
    if (TRodiziziCodeFoldingRange* range = collapsedOn(TextPosition().Line))
      CodeFoldingExpand(range);
    return;
  }
  // Both ends are copied before a fold opens and written back at the end, so the selection that
  // the command then edits does not depend on what the opening did to it.
  const TRodiziziTextPosition begin = SelectionBeginPosition();
  TRodiziziTextPosition end = SelectionEndPosition();
  TRodiziziCodeFoldingRange* last = nullptr;
  for (int line = begin.Line; line <= end.Line; ++line)
    if (TRodiziziCodeFoldingRange* range = collapsedOn(line))
    {
      CodeFoldingExpand(range);
      if (line == end.Line)
        last = range;
    }
  if (last)
  {
    end.Line += last->ToLine() - last->FromLine();
    end.Char = FLines->StringLength(end.Line) + 1;
  }
  FPosition.SelectionBegin = begin;
  FPosition.SelectionEnd = end;
}

// Multiple carets

// One undo block holds the command at every caret. Copy and Tab over the carets'
// selections end the command here: false.
bool TCustomRodizizi::ReplayAtMultiCarets(TRodiziziCommand ACommand, QChar AChar, void* AData)
{
  {
    // The inner braces close this block before duplicates are removed and the view is redrawn; the
    // early return closes it as well.
    TRodiziziUndoBlock block(*FUndoList, MultiCaretBlock);
    const TRodiziziTextPosition first = ViewToTextPosition(FMultiEdit.Carets->front().ViewPosition);
    FUndoList->AddChange(crMultiCaret, first, first, first, QString(), smNormal);
    // Copy runs once for the selections together, not once per caret; Tab changes nothing here.
    if (FMultiEdit.SelectionAvailable && (ACommand == TKeyCommands::Copy || ACommand == TKeyCommands::Tab))
    {
      if (ACommand == TKeyCommands::Copy)
        ExecuteCommand(ACommand, AChar, AData);
      return false;
    }
    if (ACommand == TKeyCommands::Undo)
    {
      // The carets go first, so the undo runs as it would with a single caret.
      FreeMultiCarets();
      ExecuteCommand(ACommand, AChar, AData);
    }
    else if (ReplayedAtCarets(ACommand))
    {
      if (ACommand == TKeyCommands::Backspace || ACommand == TKeyCommands::Char || ACommand == TKeyCommands::Cut
          || ACommand == TKeyCommands::Paste || ACommand == TKeyCommands::Tab)
        EditAtMultiCarets(ACommand, AChar, AData);
      else
        MoveMultiCarets(ACommand);
      // Raised once per command, not per caret, and before duplicates are removed, so a handler
      // may still find two carets on one spot.
      if (OnMultiCaretChanged)
        OnMultiCaretChanged(this);
    }
  }
  // Carets can meet after a command: two on the same row both stand at column 1 after LineBegin.
  RemoveDuplicateMultiCarets();
  Invalidate();
  return true;
}

void TCustomRodizizi::MoveMultiCarets(TRodiziziCommand ACommand)
{
  using namespace TKeyCommands;
  std::vector<TRodiziziMultiEditCaret>& carets = *FMultiEdit.Carets;
  if (IsOneOf(ACommand, {SelectionLeft, SelectionRight, SelectionLineBegin, SelectionLineEnd})
      && !FMultiEdit.SelectionAvailable)
  {
    // The first selecting move anchors each caret where it stands. Later ones find
    // SelectionAvailable set and keep those anchors, so the selections grow from their starting
    // points.
    for (TRodiziziMultiEditCaret& caret : carets)
      caret.SelectionBegin = ViewToTextPosition(caret.ViewPosition);
    FMultiEdit.SelectionAvailable = true;
  }
  else if (ACommand == Left || ACommand == Right)
    FMultiEdit.SelectionAvailable = false;
  for (TRodiziziMultiEditCaret& caret : carets)
  {
    // Moves stay on the caret's row: to the left they stop at column 1, to the right they have no
    // limit and may pass the end of the line. For the line end, an expanded length of 12 gives
    // column 13.
    TRodiziziViewPosition& position = caret.ViewPosition;
    if (ACommand == Left || ACommand == SelectionLeft)
      position.Column = std::max(position.Column - 1, 1);
    else if (ACommand == Right || ACommand == SelectionRight)
      ++position.Column;
    else if (ACommand == LineBegin || ACommand == SelectionLineBegin)
      position.Column = 1;
    else
      position.Column = FLines->ExpandedStringLengths(RowToLineNumber(position.Row) - 1) + 1;
  }
}

// The command runs at each caret from the last to the first, so that an edit never
// moves the carets still to come. Each caret then stands where its edit left the caret;
// the carets after it on its row shift with it, those on later rows by the lines it
// added or removed. Over selections one run replaces them all.
void TCustomRodizizi::EditAtMultiCarets(TRodiziziCommand ACommand, QChar AChar, void* AData)
{
  // The shifting below relies on the list being in text order, with the carets at higher indexes
  // lying later in the text.
  std::vector<TRodiziziMultiEditCaret>& carets = *FMultiEdit.Carets;
  const std::size_t count = carets.size();
  for (std::size_t i = count; i-- > 0;)
  {
    const TRodiziziViewPosition before = carets[i].ViewPosition;
    // The line count and the selection flag are read before the command, which may change both.
    const int lines = FLines->Count();
    const bool selections = FMultiEdit.SelectionAvailable;
    SetViewPosition(before);
    ExecuteCommand(ACommand, AChar, AData);
    // If the command freed the carets or changed their number, the reference and the indexes no
    // longer hold, so the loop must stop before touching them.
    if (!FMultiEdit.Carets || FMultiEdit.Carets->size() != count || selections)
      return;
    const TRodiziziViewPosition after = TextToViewPosition(TextPosition());
    carets[i].ViewPosition = after;
    carets[i].SelectionBegin = TextPosition();
    for (std::size_t j = i + 1; j < count; ++j)
    {
      TRodiziziViewPosition& later = carets[j].ViewPosition;
      if (later.Row == before.Row)
      {
        // With carets at columns 5 and 9 of one row, typing a character first takes the 9 to 10;
        // then the 5 becomes 6 and its shift of 1 takes the 10 to 11. When Backspace at column 1
        // joins a row to the one above, the carets behind it take the new row as well.
        later.Column += after.Column - before.Column;
        later.Row = after.Row;
      }
      else
        later.Row += FLines->Count() - lines;
    }
  }
}

bool TCustomRodizizi::CommandMayChangeFolds(TRodiziziCommand ACommand, QChar AChar)
{
  if (IsOneOf(ACommand, {TKeyCommands::Cut, TKeyCommands::Paste, TKeyCommands::DeleteLine}))
    return true;
  if (SelectionAvailable() && IsOneOf(ACommand, {TKeyCommands::LineBreak, TKeyCommands::Backspace, TKeyCommands::Char}))
    return true;
  // An edit at a keyword may break it or turn it into another word, and with that open or close a
  // range.
  if (IsOneOf(ACommand, {TKeyCommands::Char, TKeyCommands::Backspace, TKeyCommands::Tab, TKeyCommands::DeleteChar, TKeyCommands::LineBreak}) && IsKeywordAtCaretPosition())
    return true;
  if (ACommand == TKeyCommands::Backspace && IsCommentAtCaretPosition())
    return true;
  // The sets are asked by byte, so the range check must come before the cast: without it U+0128
  // would be cut to 0x28 and taken for an opening parenthesis.
  return ACommand == TKeyCommands::Char && AChar.unicode() < 256
         && (FHighlighter->SkipOpenKeyChars().Contains(quint8(AChar.unicode()))
             || FHighlighter->SkipCloseKeyChars().Contains(quint8(AChar.unicode())));
}

void TCustomRodizizi::DoOnCommandProcessed(TRodiziziCommand ACommand, QChar AChar, void* AData)
{
  const TRodiziziTextPosition caret = TextPosition();
  const bool folding = CodeFolding()->Visible();
  const bool textFolding = CodeFolding()->TextFolding()->Active;
  if (folding)
  {
    // CommandMayChangeFolds saw the text before the edit; this second look finds a keyword that
    // the edit has just completed, for instance by its last letter.
    if (IsOneOf(ACommand, {TKeyCommands::Char, TKeyCommands::Backspace, TKeyCommands::DeleteChar, TKeyCommands::LineBreak}) && IsKeywordAtCaretPositionOrAfter(caret))
      FCodeFoldings.Rescan = true;
    else if (FHighlighter->FoldTags() && ACommand == TKeyCommands::Char && AChar == QLatin1Char('>'))
      FCodeFoldings.Rescan = true;
  }
  if (MatchingPairs()->Active && !SyncEdit()->Visible() && MovesOrEdits(ACommand))
    ScanMatchingPair();
  if (CodeFolding()->GuideLines()->Visible && IsOneOf(ACommand, {TKeyCommands::Backspace, TKeyCommands::DeleteChar, TKeyCommands::Undo, TKeyCommands::Redo, TKeyCommands::Cut, TKeyCommands::Paste}))
    UpdateHighlightedFoldRange();
  // ACommand is this method's own copy, so nothing done to it here reaches the ChangesText test in
  // CommandProcessor.
  if (OnCommandProcessed)
    OnCommandProcessed(this, ACommand, AChar, AData);
  if (folding && !textFolding && (ACommand == TKeyCommands::Char || ACommand == TKeyCommands::LineBreak) && ClosesPreviousLineRange(caret.Line))
    FCodeFoldings.Rescan = true;
  if (folding && textFolding
      && ExpandsFolds(ACommand))
    FCodeFoldings.Rescan = true;
}

// Whether the range that the walk up from the caret's line meets first ends there and
// counts its end on the line before its close token. The walk stops at the tables' end.
bool TCustomRodizizi::ClosesPreviousLineRange(int ALine) const
{
  if (!FCodeFoldings.PreviousLineEnds)
    return false;
  const auto& to = FCodeFoldings.RangeToLine;
  const auto& from = FCodeFoldings.RangeFromLine;
  // The start is held to the last index both tables have: with 10 and 8 entries and ALine 12 the
  // walk begins at 7. An empty table gives -1 and the loop does not run. Entry 0 is not read.
  for (int index = std::min<int>(ALine, int(std::min(to.size(), from.size())) - 1); index > 0; --index)
  {
    // A range that starts here is met before one that ends, so there is nothing just closed above
    // the caret.
    if (from[std::size_t(index)])
      return false;
    if (const TRodiziziCodeFoldingRange* range = to[std::size_t(index)])
      return range->RegionItem() && range->RegionItem()->TokenEndIsPreviousLine();
  }
  return false;
}

// Routes an id to its routine; an id without one does nothing.
void TCustomRodizizi::ExecuteCommand(TRodiziziCommand ACommand, QChar AChar, void* AData)
{
  const bool editable = !ReadOnly();
  // The destructor lowers the flag on whatever way the method is left, an exception included.
  struct TSelectionCommand
  {
    bool& Executing;
    ~TSelectionCommand() { Executing = false; }
  } selectionCommand{FState.ExecutingSelectionCommand};
  FState.ExecutingSelectionCommand = InRange(ACommand, 100, TKeyCommands::SelectAll);
  switch (ACommand)
  {
    case TKeyCommands::WordLeft:
    case TKeyCommands::SelectionWordLeft:
      DoWordLeft(ACommand);
      break;
    case TKeyCommands::WordRight:
    case TKeyCommands::SelectionWordRight:
      DoWordRight(ACommand);
      break;
    case TKeyCommands::SelectionWord:
      SelectWordAtCaret();
      break;
    case TKeyCommands::SelectAll:
      SelectAll();
      break;
    case TKeyCommands::ScrollLeft:
    case TKeyCommands::ScrollRight:
      SetHorizontalScrollPosition(HorizontalScrollPosition() + (ACommand == TKeyCommands::ScrollLeft ? -1 : 1));
      // repaint draws at once, where update would wait for the event loop.
      viewport()->repaint();
      break;
    case TKeyCommands::Copy:
      CopyToClipboard();
      break;
    case TKeyCommands::SearchNext:
      FindNext();
      break;
    case TKeyCommands::SearchPrevious:
      FindPrevious();
      break;
    case TKeyCommands::Undo:
      DoUndo();
      break;
    case TKeyCommands::Redo:
      DoRedo();
      break;
    case TKeyCommands::BlockIndent:
    case TKeyCommands::BlockUnindent:
      if (editable)
        ACommand == TKeyCommands::BlockIndent ? DoBlockIndent() : DoBlockUnindent();
      break;
    case TKeyCommands::InsertMode:
    case TKeyCommands::OverwriteMode:
    case TKeyCommands::ToggleMode:
      // Toggling goes from insert to overwrite, and from any other state to insert.
      SetOvertypeMode(ACommand == TKeyCommands::InsertMode ? omInsert
                      : ACommand == TKeyCommands::OverwriteMode ? omOverwrite
                      : FOvertypeMode == omInsert ? omOverwrite : omInsert);
      break;
    default:
      // The editor commands are tried first and also run in a read-only control. What they do not
      // take reaches the editing commands only when the text may be changed.
      if (!ExecuteEditorCommand(ACommand, AData) && editable)
        ExecuteEditingCommand(ACommand, AChar);
      break;
  }
  Invalidate();
}

void TCustomRodizizi::ExecuteEditingCommand(TRodiziziCommand ACommand, QChar AChar)
{
  // Nothing below tests ReadOnly; ExecuteCommand has done so before calling.
  switch (ACommand)
  {
    case TKeyCommands::Backspace:
      DoBackspace();
      break;
    case TKeyCommands::DeleteChar:
      DoDeleteChar();
      break;
    case TKeyCommands::DeleteBeginningOfLine:
    case TKeyCommands::DeleteEndOfLine:
    case TKeyCommands::DeleteWhitespaceBackward:
    case TKeyCommands::DeleteWhitespaceForward:
    case TKeyCommands::DeleteWord:
    case TKeyCommands::DeleteWordBackward:
    case TKeyCommands::DeleteWordForward:
      DoDeleteTextRange(ACommand);
      break;
    case TKeyCommands::DeleteLine:
      if (FLines->Count() > 0)
        DoDeleteLine();
      break;
    case TKeyCommands::LineBreak:
      // A snippet that Enter triggers takes the place of the line break; the break is made only if
      // none was inserted.
      if (!TryInsertSnippet(TRodiziziCompletionProposalSnippetItem::ExecuteWithEnter, TextPosition()))
        DoLineBreak(true);
      break;
    case TKeyCommands::InsertLine:
      DoInsertLine();
      break;
    case TKeyCommands::Clear:
      Clear();
      break;
    case TKeyCommands::Char:
      // A space that sets off a snippet is not typed itself. The break leaves the switch only, so
      // the sync edit step below still follows.
      if (AChar == QLatin1Char(' ')
          && TryInsertSnippet(TRodiziziCompletionProposalSnippetItem::ExecuteWithSpace, TextPosition()))
        break;
      // Control codes are dropped: 9 and 127 insert nothing, 32 is the lowest that passes.
      if (AChar.unicode() >= 32 && AChar.unicode() != 127)
        DoChar(AChar);
      break;
    default:
      break;
  }
  // This has to follow the switch, since the edit must already be in the text when DoSyncEdit
  // runs.
  if (SyncEdit()->Visible() && (ACommand == TKeyCommands::Char || ACommand == TKeyCommands::Backspace))
    DoSyncEdit();
}
