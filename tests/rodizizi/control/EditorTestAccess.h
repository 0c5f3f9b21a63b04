/*
 * Gives the tests static functions that read or write the inner state of a TCustomRodizizi, or
 * call its inner routines directly. The setters change just the state they name, so a test must
 * set up the surrounding conditions itself, such as a timer or an existing caret list. Snapshots
 * from LineTables are copies taken at one moment, which lets a test compare what edits left behind
 * with what RebuiltLineTables builds afterwards.
 */
#pragma once

#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Search.Base.h"

#include <vector>

// The state that only mouse input, file saving and the command routines of the control
// set, reached by the tests directly.
struct TRodiziziTestAccess
{
  static void SetInSelection(TCustomRodizizi& AEditor, bool AValue)
  {
    AEditor.FState.Flags.Toggle(sfInSelection, AValue);
  }
  static void SetSaved(TCustomRodizizi& AEditor, bool AValue) { AEditor.FFile.Saved = AValue; }
  static void StartMouseScrolling(TCustomRodizizi& AEditor, const QPoint& AAnchor)
  {
    // Sets the flag and the anchor but starts no timer, so MouseScrollTimerActive answers as it
    // did before the call.
    AEditor.FMouse.IsScrolling = true;
    AEditor.FMouse.ScrollingPoint = AAnchor;
  }
  static bool MouseScrollTimerActive(const TCustomRodizizi& AEditor) { return AEditor.FMouse.ScrollTimer->isActive(); }
  static void SetOverURI(TCustomRodizizi& AEditor, bool AValue) { AEditor.FMouse.OverURI = AValue; }
  static QCursor MouseCursorAt(TCustomRodizizi& AEditor, const QPoint& APoint) { return AEditor.MouseCursorAt(APoint); }
  // Puts a caret record in as a command that moved the carets would leave it.
  static void AppendCaret(TCustomRodizizi& AEditor, const TRodiziziViewPosition& APosition)
  {
    AEditor.FMultiEdit.Carets->push_back({APosition, {APosition.Column, APosition.Row - 1}});
  }
  static void SetMultiCaretSelections(TCustomRodizizi& AEditor, bool AValue)
  {
    AEditor.FMultiEdit.SelectionAvailable = AValue;
  }
  static bool MultiCaretTimerActive(const TCustomRodizizi& AEditor)
  {
    // An editor may have no caret timer yet; a null pointer counts as not active.
    return AEditor.FMultiEdit.Timer && AEditor.FMultiEdit.Timer->isActive();
  }
  static void ComputeScrollDeltas(TCustomRodizizi& AEditor, const QPoint& APoint) { AEditor.ComputeScrollDeltas(APoint); }
  static void InsertTextAtCaret(TCustomRodizizi& AEditor, const QString& AText) { AEditor.InsertTextAtCaret(AText); }
  static bool UndoRedoRunning(const TCustomRodizizi& AEditor) { return AEditor.FState.UndoRedo; }
  static void PaintCarets(TCustomRodizizi& AEditor, QPainter& ACanvas) { AEditor.PaintCarets(ACanvas); }
  // Registers a hooked-command handler as the command processor's registration does.
  static void AddHookedCommandHandler(TCustomRodizizi& AEditor, const TRodiziziHookedCommandMethod& AEvent)
  {
    // The list starts as a null pointer, so the first registration creates it and later ones
    // append to the same list.
    if (!AEditor.FHookedCommandHandlers)
      AEditor.FHookedCommandHandlers =
        std::make_unique<std::vector<std::unique_ptr<TRodiziziHookedCommandHandler>>>();
    AEditor.FHookedCommandHandlers->push_back(std::make_unique<TRodiziziHookedCommandHandler>(AEvent, nullptr));
  }
  static void AddHookedCommandHandler(TCustomRodizizi& AEditor, const TRodiziziHookedCommandEvent& AEvent)
  {
    // Wraps the plain event in a method record with two null pointers, so that both overloads
    // register along one path.
    AddHookedCommandHandler(AEditor, TRodiziziHookedCommandMethod{nullptr, nullptr, AEvent});
  }
  static bool FoldRescanPending(const TCustomRodizizi& AEditor) { return AEditor.FCodeFoldings.Rescan; }
  static int GuideLineRangesVisited(const TCustomRodizizi& AEditor)
  {
    return AEditor.FCodeFoldings.GuideLineRangesVisited;
  }
  // Changes whenever anything is painted into the minimap's picture.
  static qint64 MinimapPictureKey(const TCustomRodizizi& AEditor) { return AEditor.FMinimapHelper.BufferBitmap.cacheKey(); }
  // The row cache and the per-line fold lookups: as edits left them, or rebuilt from scratch.
  struct TLineTables
  {
    std::vector<int> Rows;
    std::vector<int> FirstRows;
    int RowCount = 0;
    // These are plain pointers into the editor's fold ranges. Equality compares addresses, so two
    // snapshots match only if they refer to the same range objects, not merely to equal ones.
    std::vector<TRodiziziCodeFoldingRange*> From;
    std::vector<TRodiziziCodeFoldingRange*> To;
    std::vector<char> TreeLine;
    bool Exists = false;
    bool PreviousLineEnds = false;
    bool operator==(const TLineTables&) const = default;
  };
  static TLineTables LineTables(const TCustomRodizizi& AEditor)
  {
    // Filled by position: the order here must follow the order in which TLineTables declares its
    // fields.
    return {AEditor.FLineNumbers.Cache,          AEditor.FLineNumbers.FirstRows,     AEditor.FLineNumbers.Count,
            AEditor.FCodeFoldings.RangeFromLine.ToVector(), AEditor.FCodeFoldings.RangeToLine.ToVector(),
            AEditor.FCodeFoldings.TreeLine.ToVector(),
            AEditor.FCodeFoldings.Exists,        AEditor.FCodeFoldings.PreviousLineEnds};
  }
  static TLineTables RebuiltLineTables(TCustomRodizizi& AEditor)
  {
    // Overwrites the editor's own tables, so a test has to take its LineTables snapshot before
    // this call; afterwards the state left by the edits is gone.
    AEditor.CreateLineNumbersCache(true);
    AEditor.UpdateFoldingLookups();
    return LineTables(AEditor);
  }
  static bool Dragging(const TCustomRodizizi& AEditor) { return AEditor.FState.Flags.Contains(sfDragging); }
  static bool MouseScrolling(const TCustomRodizizi& AEditor) { return AEditor.FMouse.IsScrolling; }
  static bool FoldDelayTimerActive(const TCustomRodizizi& AEditor) { return AEditor.FCodeFoldings.DelayTimer->isActive(); }
  static void SetReplaceLock(TCustomRodizizi& AEditor, bool AValue) { AEditor.FState.ReplaceLock = AValue; }
  static bool ReplaceLock(const TCustomRodizizi& AEditor) { return AEditor.FState.ReplaceLock; }
  // After this SearchEngine must not be called until the editor has an engine again, since it
  // dereferences the pointer.
  static void DropSearchEngine(TCustomRodizizi& AEditor) { AEditor.FSearchEngine.reset(); }
  static TRodiziziSearchBase& SearchEngine(TCustomRodizizi& AEditor) { return *AEditor.FSearchEngine; }
  // The in-selection search range without the selection it is normally taken from.
  static void SetSearchInSelectionActive(TCustomRodizizi& AEditor, bool AValue)
  {
    TRodiziziSearchInSelection& range = AEditor.Search()->InSelection();
    // The handler is copied, detached while the range is switched and then put back, so the switch
    // itself notifies nobody but later changes do.
    const auto handler = range.OnChange;
    range.OnChange = nullptr;
    range.SetActive(AValue);
    range.OnChange = handler;
  }
};
