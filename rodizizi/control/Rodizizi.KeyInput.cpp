// TCustomRodizizi: keys and typed text become commands. A key press runs the key-down
// walk (key map, two-key bindings, the handler chains) and, unless a command ran, sends
// its characters down the character path; input-method text arrives as one command.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.Caret.MultiEdit.h"
#include "rodizizi/control/Rodizizi.Caret.h"
#include "rodizizi/control/Rodizizi.CodeFolding.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.TextFolding.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.KeyboardHandler.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.SyncEdit.h"
#include "rodizizi/model/Rodizizi.Utils.h"

#include "platform/ShortCutQt.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <algorithm>
#include <iterator>

namespace {

bool IsArrowKey(quint16 AKey)
{
  return AKey >= vkLeft && AKey <= vkDown;
}

template <std::size_t N>
bool OneOf(TRodiziziCommand ACommand, const TRodiziziCommand (&ACommands)[N])
{
  return std::find(std::begin(ACommands), std::end(ACommands), ACommand) != std::end(ACommands);
}

// The commands that pass while sync edit is shown (Paste takes no text of several lines
// then); LineBreak is decided apart.
constexpr TRodiziziCommand SyncEditCommands[] = {
  TKeyCommands::Left,      TKeyCommands::Right, TKeyCommands::SelectionLeft, TKeyCommands::SelectionRight,
  TKeyCommands::Backspace, TKeyCommands::Char,  TKeyCommands::Copy,          TKeyCommands::Cut,
  TKeyCommands::Paste};

}  // namespace

// Key events

void TCustomRodizizi::keyPressEvent(QKeyEvent* AEvent)
{
  // Without WantReturns Enter belongs to the dialog around the editor.
  if (!FState.WantReturns && (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter))
  {
    AEvent->ignore();
    return;
  }
  quint16 key = QtKeyToVirtualKey(AEvent->key(), AEvent->modifiers());
  KeyDown(key, QtModifiersToShiftState(AEvent->modifiers()));
  AEvent->accept();
  const bool altBackspace = AEvent->key() == Qt::Key_Backspace && AEvent->modifiers().testFlag(Qt::AltModifier);
  if (FState.Flags.Contains(sfIgnoreNextChar) || altBackspace)
  {
    // The key's characters belong to the command it ran or to the key that was swallowed.
    FState.Flags.Exclude(sfIgnoreNextChar);
    return;
  }
  for (QChar c : AEvent->text())
    DoKeyPressW(c);
}

void TCustomRodizizi::keyReleaseEvent(QKeyEvent* AEvent)
{
  quint16 key = QtKeyToVirtualKey(AEvent->key(), AEvent->modifiers());
  KeyUp(key, QtModifiersToShiftState(AEvent->modifiers()));
  AEvent->accept();
}

TRodiziziCommand TCustomRodizizi::TranslateKeyCode(quint16 ACode, TShiftState AShift)
{
  TRodiziziCommand command = TKeyCommands::None;
  int index = FKeyCommands->FindKeyCodes(FLast.Key, FLast.ShiftState, ACode, AShift);
  if (index < 0)
    index = FKeyCommands->FindKeyCode(ACode, AShift);
  if (index >= 0)
    command = FKeyCommands->Items(index)->Command();
  if (command != TKeyCommands::None || ACode < 30 || ACode > 145)
  {
    FLast.Key = 0;
    FLast.ShiftState = TShiftState();
  }
  else
  {
    FLast.Key = ACode;
    FLast.ShiftState = AShift;
  }
  return command;
}

// A key without a virtual-key code (0) still types its text: nothing here consumes a key
// before the walk, as a key-down event handler could on the original platform.
void TCustomRodizizi::KeyDown(quint16& AKey, TShiftState AShift)
{
  // Typing stops once the text has reached its maximum length.
  if (FMaxLength > 0 && AKey != vkBack && !IsArrowKey(AKey) && FLines->GetTextLength() >= FMaxLength)
  {
    FState.Flags.Include(sfIgnoreNextChar);
    AKey = 0;
    return;
  }
  const bool alt = AShift.Contains(ssAlt);
  const bool ctrl = AShift.Contains(ssCtrl);
  if (Selection()->Options().Contains(soALTSetsColumnMode) && alt && !ctrl && !FState.AltDown)
  {
    FSaveSelectionMode = Selection()->Mode();
    FSaveScrollOption = Scroll()->Options().Contains(soPastEndOfLine);
    Scroll()->SetOption(soPastEndOfLine, true);
    Selection()->SetMode(smColumn);
    FState.AltDown = true;
    FPosition.SelectionBegin = TextPosition();
  }
  if (Caret()->MultiEdit()->Active() && FMultiEdit.Carets && (AKey == vkReturn || AKey == vkEscape))
  {
    FreeMultiCarets();
    Invalidate();
    return;
  }
  if (SyncEditKeyDown(AKey, AShift))
    return;
  FKeyboardHandler->ExecuteKeyDown(this, AKey, AShift);
  if (ctrl && !alt && FState.URIOpener)
    FMouse.OverURI = PointerOnLink();
  TRodiziziCommand command = SyncEditFilter(TranslateKeyCode(AKey, AShift));
  if (command != TKeyCommands::None)
  {
    AKey = 0;
    FState.Flags.Include(sfIgnoreNextChar);
    CommandProcessor(command, QChar(), nullptr);
  }
  else
    FState.Flags.Exclude(sfIgnoreNextChar);
  if (Selection()->Options().Contains(soALTSetsColumnMode) && !alt && !ctrl && FState.AltDown)
  {
    // The block drawn with Alt, even one with no width yet, stays a block for what is
    // typed over it: read as a normal selection it would run across the lines and take
    // them all away.
    const bool block = FPosition.SelectionBegin != FPosition.SelectionEnd;
    Selection()->SetMode(FSaveSelectionMode);
    if (block)
      Selection()->SetActiveMode(smColumn);
    Scroll()->SetOption(soPastEndOfLine, FSaveScrollOption);
    FState.AltDown = false;
  }
  if (CompletionProposalKeyDown(AKey, AShift))
    return;
  RestartFoldRescanDelay();
}

// Sync edit hides on Enter and Escape and is shown or hidden by its shortcut.
bool TCustomRodizizi::SyncEditKeyDown(quint16& AKey, TShiftState AShift)
{
  TRodiziziSyncEdit& syncEdit = *SyncEdit();
  if (!syncEdit.Active())
    return false;
  quint16 key = 0;
  TShiftState shift;
  ShortCutToKey(syncEdit.ShortCut(), key, shift);
  if (syncEdit.Visible() && (AKey == vkReturn || AKey == vkEscape))
    syncEdit.SetVisible(false);
  else if (AKey == key && AShift == shift)
    syncEdit.SetVisible(!syncEdit.Visible());
  else
    return false;
  AKey = 0;
  Invalidate();
  return true;
}

TRodiziziCommand TCustomRodizizi::SyncEditFilter(TRodiziziCommand ACommand)
{
  TRodiziziSyncEdit& syncEdit = *SyncEdit();
  if (!syncEdit.Visible() || OneOf(ACommand, SyncEditCommands))
    return ACommand;
  if (ACommand == TKeyCommands::LineBreak)
  {
    syncEdit.SetVisible(false);
    return ACommand;
  }
  return TKeyCommands::None;
}

bool TCustomRodizizi::PointerOnLink()
{
  const QPoint point = viewport()->mapFromGlobal(QCursor::pos());
  QString token;
  TRodiziziRangeType type = Types::ttUnspecified;
  int start = 0;
  TRodiziziHighlighterAttribute* attribute = nullptr;
  return GetTokenAtTextPosition(PixelsToTextPosition(point.x(), point.y()), token, type, start, attribute)
         && (type == Types::ttMailtoLink || type == Types::ttWebLink);
}

void TCustomRodizizi::RestartFoldRescanDelay()
{
  if (CodeFolding()->Visible() && FCodeFoldings.Rescan)
    FCodeFoldings.DelayTimer->Restart();
}

void TCustomRodizizi::KeyUp(quint16& AKey, TShiftState AShift)
{
  FMouse.OverURI = false;
  if (CodeFolding()->Visible())
    UpdateHighlightedFoldRange();
  FKeyboardHandler->ExecuteKeyUp(this, AKey, AShift);
  if (FMultiEdit.Position.Row != -1)
  {
    FMultiEdit.Position.Row = -1;
    Invalidate();
  }
  RestartFoldRescanDelay();
}

// The character path

void TCustomRodizizi::DoKeyPressW(QChar AKey)
{
  CompletionProposalTriggerChar(AKey);
  if (OnKeyPress)
    OnKeyPress(this, AKey);
  if (!AKey.isNull())
    KeyPressW(AKey);
}

void TCustomRodizizi::KeyPressW(QChar AKey)
{
  if (FState.Flags.Contains(sfIgnoreNextChar))
  {
    FState.Flags.Exclude(sfIgnoreNextChar);
    return;
  }
  FKeyboardHandler->ExecuteKeyPress(this, AKey);
  CommandProcessor(TKeyCommands::Char, AKey, nullptr);
}

// The input method

void TCustomRodizizi::inputMethodEvent(QInputMethodEvent* AEvent)
{
  QString text = AEvent->commitString();
  if (!text.isEmpty())
    CommandProcessor(TKeyCommands::ImeStr, QChar(), &text);
  AEvent->accept();
}
