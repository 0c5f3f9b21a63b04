// TCustomRodizizi: the mouse in each zone of the control: the text (caret, drag
// selection, double and triple click, dragging the selection, links), the left margin
// (bookmark panel, folding column, OnLeftMarginClick), the minimap and the search map,
// the ruler and the right margin, extra carets, the wheel and wheel-click scrolling.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.Caret.MultiEdit.h"
#include "rodizizi/control/Rodizizi.Caret.h"
#include "rodizizi/control/Rodizizi.CodeFolding.Hint.Indicator.h"
#include "rodizizi/control/Rodizizi.CodeFolding.Hint.h"
#include "rodizizi/control/Rodizizi.CompletionProposal.PopupWindow.h"
#include "rodizizi/control/Rodizizi.CodeFolding.h"
#include "rodizizi/control/Rodizizi.Glyph.h"
#include "rodizizi/control/Rodizizi.LeftMargin.Bookmarks.h"
#include "rodizizi/control/Rodizizi.LeftMargin.MarksPanel.h"
#include "rodizizi/control/Rodizizi.LeftMargin.h"
#include "rodizizi/control/Rodizizi.Marks.h"
#include "rodizizi/control/Rodizizi.MatchingPairs.h"
#include "rodizizi/control/Rodizizi.Minimap.h"
#include "rodizizi/control/Rodizizi.RightMargin.h"
#include "rodizizi/control/Rodizizi.Ruler.h"
#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.KeyboardHandler.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Search.h"
#include "rodizizi/model/Rodizizi.SyncEdit.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"

#include "platform/ShortCutQt.h"

#include <QApplication>
#include <QDrag>
#include <QElapsedTimer>
#include <QMimeData>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <limits>

namespace {

// One notch of a standard wheel.
constexpr int WheelDelta = 120;
// Within this many pixels of the right margin's line the pointer is on it.
constexpr int RightMarginGrip = 3;
// The pointer counts as in the text from this many pixels inside the left margin.
constexpr int TextZoneOverlap = 4;

// Milliseconds counted from the first call, so only the difference of two results means anything.
// Being unsigned, that difference stays right when the 32-bit count wraps after about 49.7 days.
quint32 TickCount()
{
  static QElapsedTimer clock;
  if (!clock.isValid())
    clock.start();
  // 0 stands for "no double click"; the clock starts past it.
  return quint32(clock.elapsed()) + 1;
}

}  // namespace

// Qt events

void TCustomRodizizi::mousePressEvent(QMouseEvent* AEvent)
{
  const QPoint point = AEvent->position().toPoint();
  MouseDown(AEvent->button(), QtModifiersToShiftState(AEvent->modifiers()), false, point.x(), point.y());
  AEvent->accept();
}

// The platform reports the second press of a double click as its own event: the double
// click runs first, then the press.
void TCustomRodizizi::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
  const QPoint point = AEvent->position().toPoint();
  // DblClick selects the word at the caret the first press set. On a text row the MouseDown that
  // follows, with ADouble true, only notes time and row and returns before it would move the
  // caret, so the word stays selected.
  if (AEvent->button() == Qt::LeftButton)
    DblClick(point.x());
  MouseDown(AEvent->button(), QtModifiersToShiftState(AEvent->modifiers()), true, point.x(), point.y());
  AEvent->accept();
}

void TCustomRodizizi::mouseMoveEvent(QMouseEvent* AEvent)
{
  const QPoint point = AEvent->position().toPoint();
  MouseMove(AEvent->buttons(), QtModifiersToShiftState(AEvent->modifiers()), point.x(), point.y());
  AEvent->accept();
}

void TCustomRodizizi::mouseReleaseEvent(QMouseEvent* AEvent)
{
  const QPoint point = AEvent->position().toPoint();
  MouseUp(AEvent->button(), QtModifiersToShiftState(AEvent->modifiers()), point.x(), point.y());
  AEvent->accept();
}

// Sideways wheels move the horizontal bar as the base class does.
void TCustomRodizizi::wheelEvent(QWheelEvent* AEvent)
{
  const QPoint delta = AEvent->angleDelta();
  // While the completion popup is open it gets the vertical turn, and the text behind it does not
  // scroll.
  if (FCompletionProposalPopupWindow && delta.y() != 0)
  {
    FCompletionProposalPopupWindow->MouseWheel(QtModifiersToShiftState(AEvent->modifiers()), delta.y());
    AEvent->accept();
    return;
  }
  if (delta.y() == 0)
  {
    QAbstractScrollArea::wheelEvent(AEvent);
    return;
  }
  if (DoMouseWheel(QtModifiersToShiftState(AEvent->modifiers()), delta.y()))
    AEvent->accept();
  else
    AEvent->ignore();
}

// Zones

bool TCustomRodizizi::OverSearchMap(int X) const
{
  const TRodiziziSearchMap& map = Search()->Map();
  if (!map.Visible())
    return false;
  // In a viewport 800 wide a map of 12 pixels on the right takes X from 789 on, and on the left X
  // up to 12.
  return map.Align() == saRight ? X > viewport()->width() - map.GetWidth() : X <= map.GetWidth();
}

// Press

void TCustomRodizizi::MouseDown(Qt::MouseButton AButton, TShiftState AShift, bool ADouble, int X, int Y)
{
  CloseCompletionProposal();
  if (AButton == Qt::LeftButton)
  {
    // MouseMove measures from this point whether the pointer has gone far enough to start a text
    // drag or a minimap drag.
    FMouse.Down.setX(X);
    if (!Ruler()->Visible() || Y > Ruler()->Height())
      FMouse.Down.setY(Y);
    if (Minimap()->Visible())
      ClearMinimapBuffer();
    // Ctrl without Alt adds carets. The first such press also registers the caret already there,
    // so one press gives two. Over a link Ctrl has another meaning, opening it on release, hence
    // the OverURI test.
    const bool ctrl = AShift.Contains(ssCtrl) && !AShift.Contains(ssAlt);
    if (ctrl && !ReadOnly() && Caret()->MultiEdit()->Active() && !FMouse.OverURI)
    {
      const TRodiziziViewPosition position = PixelsToViewPosition(X, Y);
      if (AShift.Contains(ssShift))
        AddMultipleCarets(position);
      else
      {
        if (!FMultiEdit.Carets)
          AddCaret(FViewPosition);
        AddCaret(position);
      }
      Invalidate();
      return;
    }
    // Any other left press drops the extra carets, whichever zone it falls in, before the zones
    // see it.
    if (FMultiEdit.Carets)
    {
      FreeMultiCarets();
      Invalidate();
    }
  }
  // The maps and margins come before SetFocus, so a press they take whole does not reach the focus
  // call here or the caret code below.
  if (MouseDownOnMapsOrMargins(AButton, AShift, X, Y))
    return;
  SetFocus();
  // With a left margin of 60 pixels, X from 56 on belongs to the text. The test near the end of
  // this method is the exact opposite, so 55 and below go to DoLeftMarginClick and no press counts
  // for both.
  if (X + TextZoneOverlap >= FLeftMarginWidth)
  {
    if (Ruler()->Visible() && Y <= Ruler()->Height())
    {
      // The caret goes to the pointed column of its own row. With roShowGuideLine Moving stays on:
      // MouseMove then updates the hint, and MouseUp sets the final column and hides it.
      SetViewPosition(RulerViewPosition(X));
      FRulerMovePosition = -1;
      Ruler()->Moving = Ruler()->Options.Contains(roShowGuideLine);
      ShowRulerMovingHint(X, Y);
      return;
    }
    if (!MouseDownInText(AButton, AShift, ADouble, X, Y))
      return;
  }
  if (Scroll()->Options().Contains(soWheelClickMove))
  {
    // The middle button starts scrolling relative to this point, and from then on MouseMove only
    // feeds ComputeScrollDeltas. The mode outlasts the release: it takes a later press that gets
    // this far, with whatever button, to end it.
    if (AButton == Qt::MiddleButton && !FMouse.IsScrolling)
    {
      FMouse.IsScrolling = true;
      FMouse.ScrollingPoint = {X, Y};
      Invalidate();
      return;
    }
    if (FMouse.IsScrolling)
    {
      FMouse.IsScrolling = false;
      FMouse.ScrollTimer->stop();
      Invalidate();
      return;
    }
  }
  if (X + TextZoneOverlap < FLeftMarginWidth && (!Ruler()->Visible() || Y > Ruler()->Height()))
    DoLeftMarginClick(AButton, AShift, X, Y);
  if (MatchingPairs()->Active)
    ScanMatchingPair();
}

// The zones that take a press whole: the search map, the sync-edit activator and the
// edited word, the minimap, the right margin's line and the collapsed-block indicator.
bool TCustomRodizizi::MouseDownOnMapsOrMargins(Qt::MouseButton AButton, TShiftState, int X, int Y)
{
  if (OverSearchMap(X))
  {
    SearchMapClick(Y);
    return true;
  }
  TRodiziziSyncEdit& syncEdit = *SyncEdit();
  if (!ReadOnly() && syncEdit.Active())
  {
    // A press in the marks panel, on the row where the selection ends, hits the activator and
    // switches sync editing on for that selection.
    if (syncEdit.Activator()->Visible() && !syncEdit.Visible() && SelectionAvailable()
        && X < LeftMargin()->MarksPanel()->Width() && YToRow(Y) == TextToViewPosition(SelectionEndPosition()).Row)
    {
      syncEdit.SetVisible(true);
      return true;
    }
    const TRodiziziTextPosition position = PixelsToTextPosition(X, Y);
    if (syncEdit.BlockSelected && !syncEdit.IsTextPositionInBlock(position))
      syncEdit.SetVisible(false);
    // Inside the edited word the press just moves the caret and sync editing goes on. Anywhere
    // else it is switched off and the press continues to the zones below, so it still has its
    // usual effect.
    if (syncEdit.Visible() && syncEdit.IsTextPositionInEdit(position))
    {
      SetTextPosition(position);
      SetSelectionBeginPosition(position);
      return true;
    }
    if (syncEdit.Visible())
      syncEdit.SetVisible(false);
  }
  int minimapLeft = 0;
  int minimapRight = 0;
  GetMinimapLeftRight(minimapLeft, minimapRight);
  if (Minimap()->Visible() && !Minimap()->Dragging && X >= minimapLeft && X <= minimapRight)
  {
    MinimapClick(Y);
    Invalidate();
    return true;
  }
  if (AButton != Qt::LeftButton)
    return false;
  // The margin's column turned into a pixel: column 80 at 8 pixels a character, behind a left
  // margin of 60, is 700 unscrolled and 600 when scrolled by 100. The strict comparison below
  // makes 698 to 702 the grip. MouseMove repeats this formula, so the two must stay alike.
  const int marginX = RightMargin()->Position() * CharWidth() + FLeftMarginWidth - FScrollHelper.HorizontalPosition;
  if (RightMargin()->Visible() && RightMargin()->Options.Contains(rmoMouseMove) && std::abs(marginX - X) < RightMarginGrip)
  {
    // Only the dragged pixel position changes during the move; the margin's column is set in
    // MouseUp.
    RightMargin()->Moving = true;
    FRightMarginMovePosition = marginX;
    return true;
  }
  if (CodeFolding()->Visible() && CodeFolding()->Hint()->Indicator()->Visible
      && CodeFolding()->Options().Contains(cfoExpandByHintClick) && FLines->Count() > 0
      && ExpandByCollapseMarkClick({X, Y}))
  {
    FState.Flags.Include(sfCodeFoldingCollapseMarkClicked);
    HideCodeFoldingHint();
    Invalidate();
    return true;
  }
  return false;
}

// False where the press ends here: the second press of a double click, a triple click
// and a right click that leaves the caret.
bool TCustomRodizizi::MouseDownInText(Qt::MouseButton AButton, TShiftState AShift, bool ADouble, int X, int Y)
{
  // Read before the caret moves, because the branches below ask about the selection as it was when
  // the button went down.
  const bool selectionAvailable = SelectionAvailable();
  const TRodiziziTextPosition position = PixelsToTextPosition(X, Y);
  // This row is not limited to the text: with top row 90, an offset of 15 and 100 rows it is 105,
  // which means below the last row. DblClick later reads DownInText and selects no word there.
  const int row = FLineNumbers.TopLine + YToRowOffset(Y);
  FMouse.DownInText = row <= FLineNumbers.Count;
  if (!FMouse.DownInText)
  {
    const int lastLine = std::max(FLines->Count() - 1, 0);
    // Char counts from 1 and Line from 0, while rows count from 1. After five lines, the last with
    // 11 characters, the end is {12, 4}.
    const TRodiziziTextPosition end{FLines->StringLength(lastLine) + 1, lastLine};
    SetTextPositionAndSelection(end, end, end);
    return true;
  }
  FKeyboardHandler->ExecuteMouseDown(this, AButton, AShift, X, Y);
  if (AButton == Qt::LeftButton && ADouble)
  {
    // Time and row are kept for the triple click test of the next press. Returning false leaves
    // the word selected by DblClick untouched.
    FLast.DblClick = TickCount();
    FLast.Row = row;
    return false;
  }
  if (AButton == Qt::LeftButton && Selection()->Options().Contains(soTripleClickRowSelect) && AShift.IsEmpty()
      && FLast.DblClick != 0)
  {
    // With a double click at 5000, a limit of 500 and a press at 5300 on the same row, the whole
    // line is selected. A press too late or on another row clears the time, so it and those after
    // it count as single ones.
    if (TickCount() - FLast.DblClick < FDoubleClickTime && row == FLast.Row)
    {
      SelectLine();
      Invalidate();
      return false;
    }
    FLast.DblClick = 0;
  }
  if (AButton == Qt::LeftButton)
  {
    // The previous press's line, found through its row, loses the blanks its edit left.
    if (FLast.Row >= 1 && FLast.Row <= FLines->Count())
    {
      const int line = RowToLineNumber(FLast.Row) - 1;
      TrimLinesOfLastEdit(line, line);
    }
    FLast.Row = row;
    // The caret and the selection are recorded before SetTextPosition changes them, and the break
    // keeps this record out of the group of the edits before it.
    if (FUndoList->CanUndo())
      FUndoList->AddGroupBreak();
    FUndoList->AddChange(crCaret, TextPosition(), FPosition.SelectionBegin, FPosition.SelectionEnd, QString(),
                         Selection()->ActiveMode());
    SetTextPosition(position);
    // MouseMove selects or drags text only while this is set. MouseUp, DblClick and the end of a
    // text drag clear it.
    FMouse.Captured = true;
    FState.Flags.Exclude(sfWaitForDragging);
    // A press inside the selection may be the start of dragging it, so the selection must survive
    // for now. The flag makes this method return early below. MouseMove starts the drag once the
    // pointer has moved far enough, and if it never does, MouseUp collapses the selection to the
    // clicked place.
    if (selectionAvailable && Options().Contains(eoDragDropEditing) && X > FLeftMarginWidth
        && Selection()->Mode() == smNormal && IsTextPositionInSelection(position))
      FState.Flags.Include(sfWaitForDragging);
  }
  else if (AButton == Qt::RightButton)
  {
    // A right click keeps the caret unless the option lets it move, and inside a selection it
    // keeps both, so the selected text is still there afterwards.
    if (!Caret()->Options().Contains(coRightMouseClickMove)
        || (selectionAvailable && IsTextPositionInSelection(position)))
      return false;
    Invalidate();
    FPosition.SelectionEnd = FPosition.SelectionBegin;
    SetTextPosition(position);
  }
  if (FState.Flags.Contains(sfDblClicked) || FState.Flags.Contains(sfWaitForDragging))
    return true;
  // With Shift the selection keeps its beginning and only its end follows to the caret.
  if (AShift.Contains(ssShift))
  {
    SetSelectionEndPosition(TextPosition());
    return true;
  }
  // The first press without Alt after AltDown was set puts back the saved selection mode and the
  // saved soPastEndOfLine option, then clears AltDown so that this happens once.
  if (Selection()->Options().Contains(soALTSetsColumnMode) && FState.AltDown && !AShift.Contains(ssAlt)
      && !AShift.Contains(ssCtrl))
  {
    Selection()->SetMode(FSaveSelectionMode);
    Scroll()->SetOption(soPastEndOfLine, FSaveScrollOption);
    FState.AltDown = false;
  }
  SetTextPosition(position);
  SetSelectionBeginPosition(position);
  if (selectionAvailable)
    SetSelectionEndPosition(position);
  return true;
}

// Move

void TCustomRodizizi::MouseMove(Qt::MouseButtons AButtons, TShiftState AShift, int X, int Y)
{
  // QDrag can run its own event loop inside StartTextDrag, so moves may arrive while the text is
  // being dragged. They must not select anything.
  if (FState.Flags.Contains(sfDragging))
    return;
  if (Caret()->MultiEdit()->Active() && hasFocus())
  {
    // The shift state is compared as a whole, so Ctrl or Ctrl with Shift shows the ghost caret but
    // a further Alt does not. It is repainted only when it reaches another position.
    const bool ctrl = AShift == TShiftState{ssCtrl} || AShift == TShiftState{ssShift, ssCtrl};
    if (ctrl && !FMouse.OverURI && Caret()->MultiEdit()->Options().Contains(meoShowGhost))
    {
      const TRodiziziViewPosition position = PixelsToViewPosition(X, Y);
      if (position.Row <= FLines->Count() && !(position == FMultiEdit.Position))
      {
        FMultiEdit.Position = position;
        Invalidate();
      }
    }
    // With extra carets placed, a move does nothing more: no drag selection, no hints and no
    // cursor update.
    if (FMultiEdit.Carets)
      return;
  }
  if (FMouse.IsScrolling)
  {
    ComputeScrollDeltas({X, Y});
    return;
  }
  int minimapLeft = 0;
  int minimapRight = 0;
  GetMinimapLeftRight(minimapLeft, minimapRight);
  // A press on the minimap becomes a drag only after VerticalDrag pixels up or down, so a slightly
  // shaky click does not scroll. From then on each move sets the top line.
  if (Minimap()->Clicked && X > minimapLeft && X < minimapRight)
  {
    if (Minimap()->Dragging)
      SetTopLineFromMinimap(Y);
    else if (AButtons.testFlag(Qt::LeftButton) && std::abs(Y - FMouse.Down.y()) >= FSystemMetrics.VerticalDrag)
      Minimap()->Dragging = true;
    return;
  }
  if (OverSearchMap(X))
    return;
  if (!AShift.Contains(ssCtrl))
    FMouse.OverURI = false;

  TRodiziziRightMargin& margin = *RightMargin();
  if (margin.Visible() && margin.Options.Contains(rmoMouseMove))
  {
    const int marginX = margin.Position() * CharWidth() + FLeftMarginWidth - FScrollHelper.HorizontalPosition;
    margin.MouseOver = std::abs(marginX - X) < RightMarginGrip;
    if (margin.Moving)
    {
      if (X > FLeftMarginWidth)
        FRightMarginMovePosition = X;
      if (margin.Options.Contains(rmoShowMovingHint))
        ShowRightMarginMovingHint();
      Invalidate();
      return;
    }
  }
  if (Ruler()->Moving && X > FLeftMarginWidth && Y <= Ruler()->Height())
  {
    ShowRulerMovingHint(X, Y);
    return;
  }
  FRulerMovePosition = -1;
  // The folding hint is for a pointer that merely hovers, with no button and no modifier key down.
  if (AButtons == Qt::NoButton && AShift.IsEmpty() && CodeFolding()->Visible() && CodeFolding()->Hint()->Visible
      && CodeFolding()->Hint()->Indicator()->Visible)
    ShowCodeFoldingHint(X, Y);
  UpdateMouseCursor();

  if (!FMouse.Captured)
    return;
  if (FState.Flags.Contains(sfWaitForDragging))
  {
    // Either axis is enough. The flag is cleared before the drag begins, so MouseUp does not take
    // it for a plain click later.
    if (std::abs(FMouse.Down.x() - X) >= FSystemMetrics.HorizontalDrag
        || std::abs(FMouse.Down.y() - Y) >= FSystemMetrics.VerticalDrag)
    {
      FState.Flags.Exclude(sfWaitForDragging);
      StartTextDrag();
    }
    return;
  }
  if (AButtons.testFlag(Qt::LeftButton) && QPoint(X, Y) != FLast.MouseMovePoint
      && (!Ruler()->Visible() || Y > Ruler()->Height()))
    DragSelect(X, Y);
}

// The selection follows the pointer; auto-scroll holds the axis it is scrolling.
void TCustomRodizizi::DragSelect(int X, int Y)
{
  FLast.MouseMovePoint = {X, Y};
  TRodiziziViewPosition view = PixelsToViewPosition(X, Y);
  view.Row = std::clamp(view.Row, 1, std::max(FLineNumbers.Count, 1));
  if (FScrollHelper.Delta.x() != 0)
    view.Column = FViewPosition.Column;
  if (FScrollHelper.Delta.y() != 0)
    view.Row = FViewPosition.Row;
  // A press that folded or unfolded a block can leave this flag set. The first drag step then
  // leaves the selection alone and clears the flag below, and the next step selects again.
  if (!FState.Flags.Contains(sfCodeFoldingCollapseMarkClicked))
  {
    TRodiziziTextPosition position = ViewToTextPosition(view);
    // The row was clamped to the text above, so it falls short of the raw row when the pointer is
    // below the end: 100 against 105, for example.
    if (view.Row < FLineNumbers.TopLine + YToRowOffset(Y))
    {
      // Below the last row: the end of the last line, but only inside the control.
      if (viewport()->rect().contains(X, Y))
      {
        position.Char = FLines->Count() > 0 ? FLines->StringLength(position.Line) + 1 : 1;
        if (!(TextPosition() == position))
          SetTextPosition(position);
        if (!(FPosition.SelectionEnd == position))
          SetSelectionEndPosition(position);
      }
    }
    else
    {
      if (!(TextPosition() == position))
      {
        if (FUndoList->CanUndo())
          FUndoList->AddGroupBreak();
        SetTextPosition(position);
      }
      // The flag is up just for the call below, and only if the end of the selection really
      // changes.
      FState.ExecutingSelectionCommand = !(FPosition.SelectionEnd == position);
      SetSelectionEndPosition(position);
      FState.ExecutingSelectionCommand = false;
    }
  }
  ComputeScrollDeltas({X, Y});
  FState.Flags.Include(sfInSelection);
  FState.Flags.Exclude(sfCodeFoldingCollapseMarkClicked);
  Invalidate();
}

// The selection travels as plain text to other programs and in a type of its own to
// editors. The drop itself belongs to the editor it lands on.
void TCustomRodizizi::StartTextDrag()
{
  FState.Flags.Include(sfDragging);
  // The QDrag takes ownership of the data, so it is not deleted here.
  auto* data = new QMimeData;
  const QString text = SelectedText();
  data->setText(text);
  data->setData(TextDragMimeType(), text.toUtf8());
  NameAsDragSource(*data);
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  // The call returns when the drag is over. A read-only editor offers just a copy, as its text
  // must not be moved away.
  drag->exec(ReadOnly() ? Qt::CopyAction : Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
  FScrollHelper.Timer->stop();
  FState.Flags.Exclude(sfDragging);
  FMouse.Captured = false;
}

// Release

void TCustomRodizizi::MouseUp(Qt::MouseButton AButton, TShiftState AShift, int X, int Y)
{
  // Cleared ahead of the early returns below, so every release ends a minimap press, wherever the
  // pointer is.
  Minimap()->Clicked = false;
  Minimap()->Dragging = false;
  FState.Flags.Exclude(sfInSelection);
  FKeyboardHandler->ExecuteMouseUp(this, AButton, AShift, X, Y);
  if (CodeFolding()->Visible())
    UpdateHighlightedFoldRange();

  // A link opens on release, not on press. An OnLinkClick handler replaces the built-in OpenLink.
  // The early return skips the common clean-up, which is why the capture is dropped here too.
  if (FMouse.OverURI && AButton == Qt::LeftButton && X > FLeftMarginWidth)
  {
    QString token;
    TRodiziziRangeType type = Types::ttUnspecified;
    int start = 0;
    TRodiziziHighlighterAttribute* attribute = nullptr;
    if (GetTokenAtTextPosition(PixelsToTextPosition(X, Y), token, type, start, attribute))
    {
      if (OnLinkClick)
        OnLinkClick(this, token);
      else
        OpenLink(token);
    }
    FMouse.Captured = false;
    return;
  }
  if (RightMargin()->Moving && RightMargin()->Options.Contains(rmoMouseMove))
  {
    RightMargin()->Moving = false;
    if (RightMargin()->Options.Contains(rmoShowMovingHint))
      HideMovingHint();
    // The reverse of the pixel formula in MouseDownOnMapsOrMargins. Integer division drops a
    // partial column: pixel 705 behind a margin of 60 gives 645 / 8, so column 80. The lower limit
    // of 1 avoids a division by zero.
    RightMargin()->SetPosition((FRightMarginMovePosition + FScrollHelper.HorizontalPosition - FLeftMarginWidth)
                               / std::max(CharWidth(), 1));
    if (OnRightMarginMouseUp)
      OnRightMarginMouseUp(this);
    Invalidate();
    return;
  }
  if (Ruler()->Moving)
  {
    SetViewPosition(RulerViewPosition(X));
    HideMovingHint();
    Ruler()->Moving = false;
    Invalidate();
    return;
  }
  FMouse.ScrollTimer->stop();
  FScrollHelper.Timer->stop();
  FMouse.Captured = false;
  // The press was inside the selection but no drag followed, so it was a click after all: the
  // caret goes there and the selection collapses. With Shift its beginning stays. After a double
  // click this is skipped, to keep the word selected.
  if (FState.Flags.Contains(sfWaitForDragging) && !FState.Flags.Contains(sfDblClicked))
  {
    const TRodiziziTextPosition position = PixelsToTextPosition(X, Y);
    SetTextPosition(position);
    if (!AShift.Contains(ssShift))
      SetSelectionBeginPosition(position);
    SetSelectionEndPosition(position);
    ClearMinimapBuffer();
    FState.Flags.Exclude(sfWaitForDragging);
  }
  FState.Flags.Exclude(sfDblClicked);
}

// Double and triple click

void TCustomRodizizi::DblClick(int X)
{
  // Only maps on the matching side count, and GetWidth of a hidden minimap is 0. With a margin of
  // 50, a folding column of 14 and a left minimap of 140, the text starts at 204, and a double
  // click left of that selects no word.
  const int leftMaps = (Minimap()->Align() == maLeft ? Minimap()->GetWidth() : 0)
                       + (Search()->Map().Align() == saLeft ? Search()->Map().GetWidth() : 0);
  const int rightMaps = (Minimap()->Align() == maRight ? Minimap()->GetWidth() : 0)
                        + (Search()->Map().Align() == saRight ? Search()->Map().GetWidth() : 0);
  const int left = LeftMargin()->GetWidth() + CodeFolding()->GetWidth() + leftMaps;
  if (X < left || X > viewport()->width() - rightMaps)
    return;
  if (Selection()->Visible() && FMouse.DownInText)
    SelectWordAtTextPosition(TextPosition());
  FState.Flags.Include(sfDblClicked);
  // Without this, a small move before the release would run DragSelect and replace the selected
  // word.
  FMouse.Captured = false;
}

void TCustomRodizizi::SelectLine()
{
  const TRodiziziTextPosition caret = TextPosition();
  SetSelectionBeginPosition({1, caret.Line});
  // The end lies just past the last character, so the selection stays within the line. Clearing
  // the double click time makes a fourth press an ordinary one.
  SetSelectionEndPosition({FLines->StringLength(caret.Line) + 1, caret.Line});
  FLast.DblClick = 0;
  if (OnCaretChanged)
    OnCaretChanged(this, caret.Char, caret.Line, 0);
}

// Wheel

bool TCustomRodizizi::DoMouseWheel(TShiftState AShift, int AWheelDelta)
{
  int lines = 0;
  if (AShift.Contains(ssCtrl) && !AShift.Contains(ssAlt))
  {
    lines = FLineNumbers.VisibleCount;
    if (Scroll()->Options().Contains(soHalfPage))
      lines /= 2;
  }
  else
  {
    lines = QApplication::wheelScrollLines();
    if (lines < 0)
      lines = FLineNumbers.VisibleCount;
  }
  // Fine wheels send parts of a notch, which add up here: three turns of 40 make one notch, and a
  // turn of 150 makes one and leaves 30. With 3 lines a notch, turning up from top row 50 leads to
  // 47. The remainder keeps its sign for downward turns.
  FMouse.WheelAccumulator += AWheelDelta;
  const int notches = FMouse.WheelAccumulator / WheelDelta;
  FMouse.WheelAccumulator %= WheelDelta;
  // The product is taken in 64 bits and clamped, so a huge turn cannot overflow the int.
  if (notches != 0)
    SetTopLine(int(std::clamp<qint64>(qint64(FLineNumbers.TopLine) - qint64(notches) * lines, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
  if (OnScroll)
    OnScroll(this, Qt::Vertical);
  Invalidate();
  return true;
}

// The left margin

void TCustomRodizizi::DoLeftMarginClick(Qt::MouseButton AButton, TShiftState AShift, int X, int Y)
{
  const int row = YToRow(Y);
  const int line = RowToLineNumber(row);
  SetTextPosition(ViewToTextPosition({1, row}));
  if (AShift.Contains(ssShift))
    SetSelectionEndPosition(TextPosition());
  else
  {
    SetSelectionBeginPosition(TextPosition());
    SetSelectionEndPosition(FPosition.SelectionBegin);
  }
  const TRodiziziLeftMarginMarksPanel& panel = *LeftMargin()->MarksPanel();
  // The caret was just sent to the pressed row. If the pointer is still further down than the
  // caret's row, the press was below it and no mark is toggled.
  if (LeftMargin()->Bookmarks()->Visible() && X < panel.Width()
      && YToRowOffset(Y) <= FViewPosition.Row - FLineNumbers.TopLine)
  {
    if (AButton == Qt::LeftButton && panel.Options.Contains(bpoToggleBookmarkByClick))
      CommandProcessor(TKeyCommands::ToggleBookmark, QChar(), nullptr);
    else if (AButton == Qt::LeftButton && panel.Options.Contains(bpoToggleMarkByClick))
      DoToggleMark();
    else if (AButton == Qt::RightButton && panel.Options.Contains(bpoShowBookmarkColorsPopup))
      ShowBookmarkColorsPopup(X, Y);
  }

  // The folding column is the rightmost part of the left margin: with 64 pixels in all and 14 for
  // folding it covers 50 to 64.
  const int foldingLeft = FLeftMarginWidth - CodeFolding()->GetWidth();
  if (CodeFolding()->Visible() && X >= foldingLeft && X <= FLeftMarginWidth && FLines->Count() > 0)
  {
    TRodiziziCodeFoldingRange* range = CollapsableFoldRangeForLine(line);
    if (!range && CodeFolding()->Options().Contains(cfoShowCollapseMarkAtTheEnd))
    {
      range = CodeFoldingRangeForLineTo(line);
      if (range)
      {
        const TRodiziziTextPosition first{1, int(range->FromLine()) - 1};
        SetTextPositionAndSelection(first, first, first);
        FState.Flags.Include(sfCodeFoldingCollapseMarkClicked);
      }
    }
    if (range)
    {
      if (range->Collapsed())
        CodeFoldingExpand(range);
      else
        CodeFoldingCollapse(range);
      Invalidate();
      return;
    }
  }
  // Reached only if no block was folded or unfolded. The handler gets the line counted from 0 and
  // the first mark found on it, or null if it has none.
  if (OnLeftMarginClick && line - 1 >= 0 && line - 1 < FLines->Count())
  {
    TRodiziziMark* mark = nullptr;
    for (int i = 0; i < FMarkList->Count() && !mark; ++i)
      if (FMarkList->Items(i)->Line == line - 1)
        mark = FMarkList->Items(i);
    OnLeftMarginClick(this, AButton, X, Y, line - 1, mark);
  }
}

// The maps

// Far from the view, the view travels there in steps of a fifth of the way.
void TCustomRodizizi::MinimapClick(int Y)
{
  Minimap()->Clicked = true;
  // With Y at 240, rows 4 pixels high and the minimap starting at row 1, the press means row 61.
  // The inner limit of 1 covers a CharHeight that is still 0.
  int row = std::max(Y / std::max(Minimap()->CharHeight, 1) + Minimap()->TopLine, 1);
  const int top = FLineNumbers.TopLine;
  const int visible = FLineNumbers.VisibleCount;
  if (row < top || row > top + visible)
  {
    row -= visible / 2;
    // From top row 1 with 40 rows visible, a press on row 500 aims for 480 to centre it. The step
    // is 95, the view passes 96, 191, 286, 381 and 476, and the last call sets 480. The break
    // stops the loop if the top row no longer moves.
    const int step = std::abs(row - top) / 5;
    while (step > 0 && std::abs(FLineNumbers.TopLine - row) > step)
    {
      const int before = FLineNumbers.TopLine;
      SetTopLine(before + (row > before ? step : -step));
      Invalidate();
      if (FLineNumbers.TopLine == before)
        break;
    }
    SetTopLine(row);
  }
  else
    SetViewPosition({FViewPosition.Column, row});
  // Taken after any scrolling: row 61 with top row 50 gives 11, and a jump that reached its goal
  // gives 0.
  FMinimapHelper.ClickOffsetY = row - FLineNumbers.TopLine;
}

// The bottom edge would ask for the line after the last one.
void TCustomRodizizi::SearchMapClick(int Y)
{
  const int count = std::max(FLines->Count(), 1);
  const double rowHeight = double(viewport()->height()) / count;
  const int line = std::clamp(int(std::lround(Y / rowHeight)), 0, count - 1);
  GoToLineAndSetPosition(line, 1, rpMiddle);
}

// Ruler and right margin

// The ruler counts columns: the column under X on the caret's row, whose characters the
// caret moves over, not the character of the row that happens to lie under the ruler.
TRodiziziViewPosition TCustomRodizizi::RulerViewPosition(int X)
{
  return PixelsAndRowToViewPosition(X, FViewPosition.Row);
}

void TCustomRodizizi::ShowRulerMovingHint(int X, [[maybe_unused]] int Y)
{
  const int column = RulerViewPosition(X).Column;
  // Columns count from 1: column 11 at 8 pixels behind a margin of 60, unscrolled, puts the guide
  // at 140, and the hint says 10.
  FRulerMovePosition = (column - 1) * CharWidth() + FLeftMarginWidth - FScrollHelper.HorizontalPosition;
  ShowMovingHint(QStringLiteral("Position: %1").arg(column - 1), Ruler()->Height() + 4);
  Invalidate();
}

void TCustomRodizizi::ShowRightMarginMovingHint()
{
  // The same calculation as in MouseUp, so the hint shows the column a release would set now.
  const int position =
    (FRightMarginMovePosition + FScrollHelper.HorizontalPosition - FLeftMarginWidth) / std::max(CharWidth(), 1);
  ShowMovingHint(QStringLiteral("Position: %1").arg(position), 4);
}
