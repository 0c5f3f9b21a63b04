// TCustomRodizizi: going to lines, selecting everything, the update lock, focus, one
// option at a time, zoom, and the events the control answers before the standard
// handling: Alt+Backspace, resizing and painting.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.ActiveLine.h"
#include "rodizizi/control/Rodizizi.CodeFolding.Hint.h"
#include "rodizizi/control/Rodizizi.CodeFolding.Hint.Indicator.h"
#include "rodizizi/control/Rodizizi.CodeFolding.GuideLines.h"
#include "rodizizi/control/Rodizizi.CodeFolding.h"
#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.Glyph.h"
#include "rodizizi/control/Rodizizi.LeftMargin.Bookmarks.h"
#include "rodizizi/control/Rodizizi.LeftMargin.LineState.h"
#include "rodizizi/control/Rodizizi.LeftMargin.Marks.h"
#include "rodizizi/control/Rodizizi.LeftMargin.MarksPanel.h"
#include "rodizizi/control/Rodizizi.LeftMargin.h"
#include "rodizizi/control/Rodizizi.Minimap.h"
#include "rodizizi/control/Rodizizi.PaintHelper.h"
#include "rodizizi/control/Rodizizi.Ruler.h"
#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.CompletionProposal.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Search.h"
#include "rodizizi/model/Rodizizi.SyncEdit.h"

#include "platform/Scale.h"

#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <limits>
#include <ranges>

namespace {

// The scale multiplier of an unzoomed control: zoom percentages are relative to it.
const int UnzoomedMultiplier = 100;
// Zoom clamps to this range in percent. The floor above zero also matters because FZoomDivider
// uses 0 to mean "never zoomed" and serves as a divisor afterwards.
const int MinimumZoom = 10;
const int MaximumZoom = 1000;

// Alt+Backspace is an undo key on the original platform; here it must reach no shortcut.
// Its key press goes to the key-down walk only, never as a character.
bool IsAltBackspace(const QEvent* AEvent)
{
  // The cast holds only for key events, so callers check the event type first; event() passes
  // nothing but ShortcutOverride. Further modifiers may be held too: Shift+Alt+Backspace also
  // matches.
  const auto* key = static_cast<const QKeyEvent*>(AEvent);
  return key->key() == Qt::Key_Backspace && key->modifiers().testFlag(Qt::AltModifier);
}

// Integer division drops the fraction and the result is at least 1: 250 gives 2, 150 gives 1, and
// 50 gives 1 instead of 0, so it can be used as a divisor.
int WholeFactor(int AMultiplier)
{
  return std::max(AMultiplier / UnzoomedMultiplier, 1);
}

}  // namespace

// Update lock

void TCustomRodizizi::BeginUpdate()
{
  IncPaintLock();
  FLines->BeginUpdate();
}

// Undoes BeginUpdate in reverse: the lines finish while the paint lock is still held, so whatever
// they trigger is painted once, when the lock is released.
void TCustomRodizizi::EndUpdate()
{
  FLines->EndUpdate();
  DecPaintLock();
}

void TCustomRodizizi::DecPaintLock()
{
  // A call without a matching IncPaintLock is ignored, so the count never drops below zero here.
  if (FPaintLock <= 0)
    return;
  // Locks nest, and only the outermost release refreshes the control. The caret is updated only if
  // sfCaretChanged was noted in the meantime.
  if (--FPaintLock == 0)
  {
    UpdateScrollBars();
    if (FState.Flags.Contains(sfCaretChanged))
      UpdateCaret();
    Invalidate();
  }
}

// Going to lines

void TCustomRodizizi::GoToLine(int ALine)
{
  // ALine counts from 1 and text positions from 0. Subtracting in 64 bits keeps the smallest int
  // from overflowing.
  SetTextPosition({1, int(std::max<qint64>(qint64(ALine) - 1, std::numeric_limits<int>::min()))});
  SetSelectionBeginPosition(TextPosition());
  Invalidate();
}

// Unlike GoToLine, ALine counts from 0 here. Folds are opened first because the caret's row, from
// which the top line is worked out, depends on which lines are folded away.
void TCustomRodizizi::GoToLineAndSetPosition(int ALine, int AChar, TRodiziziResultPosition AResultPosition)
{
  if (CodeFolding()->Visible())
    for (int i = 0; i < FCodeFoldings.AllRanges->AllCount(); ++i)
    {
      TRodiziziCodeFoldingRange* range = FCodeFoldings.AllRanges->Items(i);
      if (range->FromLine() > qint64(ALine) + 1)
        break;
      // The caret is placed anew below: not kept through each unfold.
      if (range->Collapsed() && range->FromLine() < qint64(ALine) + 1)
        SetFoldRangeCollapsed(range, false, false);
    }
  SetTextPosition({AChar, ALine});
  const int row = FViewPosition.Row;
  // Without a row count yet, it is worked out from the viewport: a height of 600 with rows of 20
  // and a visible ruler gives 30 - 1 = 29.
  if (FLineNumbers.VisibleCount == 0)
    FLineNumbers.VisibleCount =
      std::max(viewport()->height() / std::max(LineHeight(), 1) - (Ruler()->Visible() ? 1 : 0), 0);
  const int visible = FLineNumbers.VisibleCount;
  switch (AResultPosition)
  {
    // With the caret on row 100 and 30 visible rows, the top becomes 71 for the bottom position,
    // 86 for the middle and 100 for the top. Near the start of the text the first two stop at row
    // 1.
    case rpBottom:
      SetTopLine(std::max(row - visible + 1, 1));
      break;
    case rpMiddle:
      SetTopLine(std::max(row - visible / 2 + 1, 1));
      break;
    case rpTop:
      SetTopLine(row);
      break;
  }
  // The selection starts from the position actually reached, read back after the move, not from
  // the arguments.
  SetSelectionBeginPosition(TextPosition());
  Invalidate();
}

// Finds the line whose stored OriginalLineNumber equals ALine and goes to its present index, which
// may differ after editing. Does nothing if no line carries that number.
void TCustomRodizizi::GoToOriginalLineAndSetPosition(int ALine, int AChar, const QString& AText,
                                                     TRodiziziResultPosition AResultPosition)
{
  auto find = [&] {
    const TRodiziziLineRecords& records = FLines->Items();
    const int count = FLines->Count();
    // A binary search, so the records must be in ascending order of OriginalLineNumber. With no
    // number that high the result equals count, hence the bounds check before the record is read.
    const int found = *std::ranges::partition_point(std::views::iota(0, count), [&](int AIndex) {
      return records[std::size_t(AIndex)].OriginalLineNumber < ALine;
    });
    return found < count && records[std::size_t(found)].OriginalLineNumber == ALine ? found : -1;
  };
  int index = find();
  if (index < 0)
    return;
  // AText is what the caller expects on that line. A mismatch, ignoring case, reloads the file and
  // searches again, but only while there are no unsaved changes, which a reload would discard. An
  // empty AText skips the comparison.
  if (!AText.isEmpty() && !Modified() && FLines->Get(index).compare(AText, Qt::CaseInsensitive) != 0)
  {
    LoadFromFile(FullFilename());
    index = find();
    if (index < 0)
      return;
  }
  GoToLineAndSetPosition(index, AChar, AResultPosition);
}

// Selection in one step

void TCustomRodizizi::SetTextPositionAndSelection(const TRodiziziTextPosition& ATextPosition,
                                                  const TRodiziziTextPosition& ABlockBeginPosition,
                                                  const TRodiziziTextPosition& ABlockEndPosition)
{
  // Runs on every way out of the method. The selection mode goes back before the lock is released,
  // so the repaint that follows already sees the restored mode.
  struct TRestore
  {
    TCustomRodizizi* Editor;
    TRodiziziSelectionMode Mode;
    ~TRestore()
    {
      Editor->Selection()->SetActiveMode(Mode);
      Editor->DecPaintLock();
    }
  } restore{this, Selection()->ActiveMode()};
  IncPaintLock();
  SetTextPosition(ATextPosition);
  SetSelectionBeginPosition(ABlockBeginPosition);
  SetSelectionEndPosition(ABlockEndPosition);
}

void TCustomRodizizi::SelectAll()
{
  const int lastLine = std::max(FLines->Count() - 1, 0);
  // In normal mode the selection ends after the last line's text; in the other modes it reaches as
  // far as the longest line. Characters count from 1, so a last line of 3 characters ends at 4.
  const int lastChar = Selection()->Mode() == smNormal ? FLines->StringLength(lastLine) : FLines->GetLengthOfLongestLine();
  const TRodiziziTextPosition end{lastChar + 1, lastLine};
  // The earlier value is kept and put back, so a caller that had already set the flag finds it
  // unchanged.
  const bool executing = std::exchange(FState.ExecutingSelectionCommand, true);
  SetTextPositionAndSelection(TextPosition(), {1, 0}, end);
  FState.ExecutingSelectionCommand = executing;
  FreeMultiCarets();
  SetTextPosition(end);
  Invalidate();
}

// Focus and options

bool TCustomRodizizi::CanFocus() const
{
  return !InDesign() && isEnabled() && isVisible();
}

void TCustomRodizizi::SetFocus()
{
  if (CanFocus())
    setFocus();
}

void TCustomRodizizi::SetOption(TRodiziziOption AOption, bool AEnabled)
{
  // Works on a copy of the set, then stores it through the base class by name, which bypasses
  // virtual dispatch.
  TRodiziziOptions options = Options();
  options.Toggle(AOption, AEnabled);
  TRodiziziOptionObjects::SetOptions(options);
}

// Zoom: every length the control scales is computed from its size before the first
// zoom, so that zooming back and forth never drifts. A length changed while zoomed
// counts as a zoomed size.

void TCustomRodizizi::CaptureZoomBase()
{
  // Each entry starts with base and zoomed size equal to the current one. The value is read before
  // the getter is moved into the list. The captured pointers stay valid because the option objects
  // are never replaced.
  auto add = [this](std::function<int()> AGet, std::function<void(int)> ASet, bool AWhole = false) {
    const int value = AGet();
    FZoomedLengths.push_back({std::move(AGet), std::move(ASet), AWhole, value, value});
  };
  for (TFont* font : {Fonts()->CodeFoldingHint(), Fonts()->CompletionProposal(), Fonts()->LineNumbers(),
                      Fonts()->Minimap(), Fonts()->Ruler(), Fonts()->Text()})
    add([font] { return font->Size(); }, [font](int AValue) { font->SetSize(std::max(AValue, 1)); });
  TRodiziziLeftMargin* margin = LeftMargin();
  add([margin] { return margin->Width(); }, [margin](int AValue) { margin->SetWidth(AValue); });
  // Entries marked true grow by whole factors only, as the glyphs do: 8 stays 8 at 150 percent and
  // becomes 16 at 250.
  add([margin] { return margin->Bookmarks()->LeftMargin; }, [margin](int AValue) { margin->Bookmarks()->LeftMargin = AValue; },
      true);
  add([margin] { return margin->Marks()->LeftMargin; }, [margin](int AValue) { margin->Marks()->LeftMargin = AValue; }, true);
  add([margin] { return margin->Marks()->OverlappingOffset; },
      [margin](int AValue) { margin->Marks()->OverlappingOffset = AValue; }, true);
  add([margin] { return margin->LineState()->Width(); }, [margin](int AValue) { margin->LineState()->SetWidth(AValue); },
      true);
  add([margin] { return margin->MarksPanel()->Width(); }, [margin](int AValue) { margin->MarksPanel()->SetWidth(AValue); });
  TRodiziziRuler* ruler = Ruler();
  add([ruler] { return ruler->Height(); }, [ruler](int AValue) { ruler->SetHeight(AValue); });
  TRodiziziCodeFolding* folding = CodeFolding();
  add([folding] { return folding->GuideLines()->Padding; }, [folding](int AValue) { folding->GuideLines()->Padding = AValue; });
  add([folding] { return folding->Padding(); }, [folding](int AValue) { folding->SetPadding(AValue); });
  add([folding] { return folding->Width(); }, [folding](int AValue) { folding->SetWidth(AValue); });
  TRodiziziCompletionProposal* proposal = CompletionProposal();
  add([proposal] { return proposal->Width(); }, [proposal](int AValue) { proposal->SetWidth(AValue); });
  TRodiziziMinimap* minimap = Minimap();
  add([minimap] { return minimap->Width(); }, [minimap](int AValue) { minimap->SetWidth(AValue); });
  TRodiziziSearchMap* searchMap = &Search()->Map();
  add([searchMap] { return searchMap->Width(); }, [searchMap](int AValue) { searchMap->SetWidth(AValue); });
}

QList<TRodiziziGlyph*> TCustomRodizizi::ZoomedGlyphs() const
{
  return {ActiveLine()->Indicator(), Scroll()->Indicator(), SyncEdit()->Activator(), WordWrap()->Indicator(),
          CodeFolding()->Hint()->Indicator()->Glyph()};
}

void TCustomRodizizi::Zoom(int APercentage)
{
  // FZoomDivider keeps the multiplier in effect until the end of this method, since both the
  // lengths and the glyphs need the old one to undo the previous zoom.
  FZoomPercentage = std::clamp(APercentage, MinimumZoom, MaximumZoom);
  const TRodiziziTextPosition caret = TextPosition();
  IncPaintLock();
  struct TUnlock
  {
    TCustomRodizizi* Editor;
    ~TUnlock() { Editor->DecPaintLock(); }
  } unlock{this};

  if (FZoomDivider == 0)
  {
    FZoomDivider = UnzoomedMultiplier;
    CaptureZoomBase();
  }
  const int multiplier = MulDiv(FZoomPercentage, UnzoomedMultiplier, 100);
  for (TRodiziziZoomedLength& length : FZoomedLengths)
  {
    const int current = length.Get();
    // A size that differs from the one last set was changed from outside and is taken back to its
    // unzoomed value: 60 set at 200 percent gives a base of 30, then 45 at 150 percent.
    if (current != length.Zoomed)
      length.Base = length.Whole ? current / WholeFactor(FZoomDivider) : MulDiv(current, UnzoomedMultiplier, FZoomDivider);
    length.Zoomed =
      length.Whole ? length.Base * WholeFactor(multiplier) : MulDiv(length.Base, multiplier, UnzoomedMultiplier);
    length.Set(length.Zoomed);
    // Read back because a setter may adjust the value. A font of size 4 at 10 percent is raised to
    // 1; without this, the next zoom would take that 1 for an outside change and lose the base of
    // 4.
    length.Zoomed = length.Get();
  }
  // Pictures scale by whole factors only; going back divides by the factor they got.
  const int oldFactor = WholeFactor(FZoomDivider);
  const int newFactor = WholeFactor(multiplier);
  if (oldFactor != newFactor)
    for (TRodiziziGlyph* glyph : ZoomedGlyphs())
    {
      // From 200 to 300 percent, the picture is first brought back from factor 2 to 1, then
      // enlarged to 3.
      glyph->ChangeScale(UnzoomedMultiplier, oldFactor * UnzoomedMultiplier);
      glyph->ChangeScale(newFactor * UnzoomedMultiplier, UnzoomedMultiplier);
    }
  FZoomDivider = multiplier;
  // Still under the paint lock, so the control repaints only after everything has its new size.
  ScaledKeeping(caret);
}

// Events

bool TCustomRodizizi::event(QEvent* AEvent)
{
  switch (AEvent->type())
  {
    case QEvent::ShortcutOverride:
      if (IsAltBackspace(AEvent))
      {
        // Accepting the override keeps every shortcut away from the key.
        AEvent->accept();
        return true;
      }
      break;
    case QEvent::ScreenChangeInternal:
    case QEvent::Show:
      FollowScreenDpi();
      break;
    case QEvent::InputMethod:
      if (FCompletionProposalPopupWindow)
        UpdateCompletionProposalPosition();
      break;
    default:
      break;
  }
  return QAbstractScrollArea::event(AEvent);
}

bool TCustomRodizizi::viewportEvent(QEvent* AEvent)
{
  if (AEvent->type() == QEvent::Resize)
  {
    // The standard handling comes first, so sizes are recomputed after the scroll area has dealt
    // with the resize.
    const bool handled = QAbstractScrollArea::viewportEvent(AEvent);
    SizeOrFontChanged(false);
    return handled;
  }
  return QAbstractScrollArea::viewportEvent(AEvent);
}
