// TCustomRodizizi: showing another control's text, and following that control away.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/model/Rodizizi.KeyboardHandler.h"
#include "rodizizi/model/Rodizizi.SyncEdit.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"

#include <algorithm>
#include <iterator>
#include <utility>

void TCustomRodizizi::ChainEditor(TCustomRodizizi* AEditor)
{
  // An editor that shows another's text leads to the one that owns it: the text goes
  // when that one goes.
  while (AEditor->FChainedEditor)
    AEditor = AEditor->FChainedEditor;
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
  if (!FChainedEditor)
    return UnhookEditorLines();
  disconnect(FChainedEditor, &QObject::destroyed, this, nullptr);
  std::vector<TCustomRodizizi*>& chainedBy = FChainedEditor->FChainedBy;
  const auto self = std::find(chainedBy.begin(), chainedBy.end(), this);
  // The editor chained after this one calls on this one's handlers: from now on it calls
  // on those this one called on, and the unhook leaves the line store and the lists with
  // the handlers they have.
  TCustomRodizizi* next = std::next(self) != chainedBy.end() ? *std::next(self) : nullptr;
  chainedBy.erase(self);
  FChainedEditor = nullptr;
  if (next)
    next->FEvents = std::exchange(FEvents, {.OnChainLinesChanged = FLines->OnChange,
                                            .OnChainLinesChanging = FLines->OnChanging,
                                            .OnChainLinesCleared = FLines->OnCleared,
                                            .OnChainLinesDeleted = FLines->OnDeleted,
                                            .OnChainLinesInserted = FLines->OnInserted,
                                            .OnChainLinesPutted = FLines->OnPutted,
                                            .OnChainRedoAdded = FRedoList->OnAddedUndo,
                                            .OnChainUndoAdded = FUndoList->OnAddedUndo});
  UnhookEditorLines();
}

// The editor whose text this one showed has freed its lines and lists already: they
// are left alone, and what stood on that text goes with it.
void TCustomRodizizi::ChainedEditorDestroyed()
{
  FChainedEditor = nullptr;
  FEvents = TRodiziziEvents();
  FLines = FOriginal.Lines;
  FUndoList = FOriginal.UndoList.get();
  FRedoList = FOriginal.RedoList.get();
  FHighlighter->SetLines(FLines);
  FreeMultiCarets();
  // A sync edit's undo block was opened on the lists that are gone: there is none to close.
  SyncEdit()->InEditor = false;
  SyncEdit()->SetVisible(false);
  FState.SearchResultsStale = true;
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
