// TCustomRodizizi: showing another control's text, and following that control away.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/model/Rodizizi.KeyboardHandler.h"

#include <algorithm>

void TCustomRodizizi::ChainEditor(TCustomRodizizi* AEditor)
{
  HookEditorLines(AEditor->Lines(), AEditor->UndoList(), AEditor->RedoList());
  RebuildFoldingAndCaches();
  FChainedEditor = AEditor;
  AEditor->FChainedBy.push_back(this);
  connect(AEditor, &QObject::destroyed, this, [this] { ChainedEditorDestroyed(); });
  SetTextPositionClamped(TextPosition());
  UpdateScrollBars();
  Invalidate();
}

void TCustomRodizizi::RemoveChainedEditor()
{
  if (FChainedEditor)
  {
    disconnect(FChainedEditor, &QObject::destroyed, this, nullptr);
    std::erase(FChainedEditor->FChainedBy, this);
  }
  FChainedEditor = nullptr;
  UnhookEditorLines();
}

// The editor whose text this one showed has freed its lines and lists already: they
// are left alone.
void TCustomRodizizi::ChainedEditorDestroyed()
{
  FChainedEditor = nullptr;
  FEvents = TRodiziziEvents();
  FLines = FOriginal.Lines;
  FUndoList = FOriginal.UndoList.get();
  FRedoList = FOriginal.RedoList.get();
  FHighlighter->SetLines(FLines);
  RebuildFoldingAndCaches();
  SetTextPositionAndSelection({1, 0}, {1, 0}, {1, 0});
  UpdateScrollBars();
  Invalidate();
}

// A change of the shared text is a change of every editor that shows it.
void TCustomRodizizi::ChainedChange()
{
  std::vector<TCustomRodizizi*> partners = FChainedBy;
  if (FChainedEditor)
    partners.push_back(FChainedEditor);
  for (TCustomRodizizi* partner : partners)
    if (partner->OnChange)
      partner->OnChange(partner);
}

// Key bindings and the handler chains of other code.

void TCustomRodizizi::AddKeyCommand(TRodiziziCommand ACommand, TShiftState AShift, quint16 AKey,
                                    TShiftState ASecondaryShift, quint16 ASecondaryKey)
{
  TRodiziziKeyCommand* binding = FKeyCommands->NewItem();
  binding->SetCommand(ACommand);
  binding->SetKey(AKey);
  binding->SetShiftState(AShift);
  binding->SetSecondaryKey(ASecondaryKey);
  binding->SetSecondaryShiftState(ASecondaryShift);
}

void TCustomRodizizi::AddKeyDownHandler(const TKeyEvent& AHandler) { FKeyboardHandler->AddKeyDownHandler(AHandler); }
void TCustomRodizizi::RemoveKeyDownHandler(const TKeyEvent& AHandler) { FKeyboardHandler->RemoveKeyDownHandler(AHandler); }
void TCustomRodizizi::AddKeyPressHandler(const TRodiziziKeyPressWEvent& AHandler)
{
  FKeyboardHandler->AddKeyPressHandler(AHandler);
}
void TCustomRodizizi::RemoveKeyPressHandler(const TRodiziziKeyPressWEvent& AHandler)
{
  FKeyboardHandler->RemoveKeyPressHandler(AHandler);
}
void TCustomRodizizi::AddKeyUpHandler(const TKeyEvent& AHandler) { FKeyboardHandler->AddKeyUpHandler(AHandler); }
void TCustomRodizizi::RemoveKeyUpHandler(const TKeyEvent& AHandler) { FKeyboardHandler->RemoveKeyUpHandler(AHandler); }
void TCustomRodizizi::AddMouseDownHandler(const TMouseEvent& AHandler) { FKeyboardHandler->AddMouseDownHandler(AHandler); }
void TCustomRodizizi::RemoveMouseDownHandler(const TMouseEvent& AHandler)
{
  FKeyboardHandler->RemoveMouseDownHandler(AHandler);
}
void TCustomRodizizi::AddMouseUpHandler(const TMouseEvent& AHandler) { FKeyboardHandler->AddMouseUpHandler(AHandler); }
void TCustomRodizizi::RemoveMouseUpHandler(const TMouseEvent& AHandler) { FKeyboardHandler->RemoveMouseUpHandler(AHandler); }
void TCustomRodizizi::AddMouseCursorHandler(const TRodiziziMouseCursorEvent& AHandler)
{
  FKeyboardHandler->AddMouseCursorHandler(AHandler);
}
void TCustomRodizizi::RemoveMouseCursorHandler(const TRodiziziMouseCursorEvent& AHandler)
{
  FKeyboardHandler->RemoveMouseCursorHandler(AHandler);
}
