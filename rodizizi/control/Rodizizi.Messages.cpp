// TCustomRodizizi: what the control answers as a window: the scroll bars' actions with
// the vertical scroll hint, Tab kept in the editor, file and text drops, the search
// messages, copying another editor's settings, scaling for the screen's density and
// the step after loading.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.ActiveLine.h"
#include "rodizizi/control/Rodizizi.Caret.h"
#include "rodizizi/control/Rodizizi.CodeFolding.h"
#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.Glyph.h"
#include "rodizizi/control/Rodizizi.LeftMargin.h"
#include "rodizizi/control/Rodizizi.MatchingPairs.h"
#include "rodizizi/control/Rodizizi.Minimap.h"
#include "rodizizi/control/Rodizizi.RightMargin.h"
#include "rodizizi/control/Rodizizi.Ruler.h"
#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.SpecialChars.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/control/Rodizizi.UnknownChars.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/model/Rodizizi.CompletionProposal.h"
#include "rodizizi/model/Rodizizi.HighlightLine.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Replace.h"
#include "rodizizi/model/Rodizizi.Search.h"
#include "rodizizi/model/Rodizizi.SyncEdit.h"
#include "rodizizi/model/Rodizizi.Undo.h"
#include "rodizizi/model/Rodizizi.Utils.h"

#include "platform/Convert.h"
#include "platform/Scale.h"
#include "platform/StringList.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QUrl>
#include <algorithm>

namespace {

// A 16-bit scroll bar of the original platform; larger ranges map proportionally.
constexpr qint64 ThumbRangeLimit = 32767;
// Pixels between the hint and the edges of the text area, also added on both sides of the hint's
// text.
constexpr int HintSpacing = 4;

}  // namespace

// Scroll bars

void TCustomRodizizi::WireMessages()
{
  // Qt emits actionTriggered with the slider position already moved but the bar's value not yet
  // updated, so the handlers read sliderPosition() for a dragged thumb.
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int AAction) { VerticalScrollAction(AAction); });
  connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int AAction) { HorizontalScrollAction(AAction); });
  // Releasing the thumb is not a slider action, so it needs its own signal; without it IsScrolling
  // would stay set after a drag.
  connect(verticalScrollBar(), &QAbstractSlider::sliderReleased, this, [this] { EndScroll(Qt::Vertical); });
  connect(horizontalScrollBar(), &QAbstractSlider::sliderReleased, this, [this] { EndScroll(Qt::Horizontal); });
  // The viewport covers the text area and is the widget under the pointer, so it has to accept
  // drops for the drag handlers below to be called.
  viewport()->setAcceptDrops(true);
}

int TCustomRodizizi::ThumbToTopLine(int APosition) const
{
  // The range is held in 64 bits, so that adding the visible lines cannot overflow.
  qint64 max = FLineNumbers.Count;
  // Past the end of the file the last line can stand at the top: 100 lines with 30 visible give a
  // range of 129.
  if (Scroll()->Options().Contains(soPastEndOfFileMarker))
    max += FLineNumbers.VisibleCount - 1;
  if (max <= ThumbRangeLimit)
    return APosition + 1;
  const qint64 position = std::min<qint64>(std::abs(qint64(APosition)), ThumbRangeLimit);
  return MulDiv(int(max), int(position), int(ThumbRangeLimit));
}

QString TCustomRodizizi::ScrollHintText(TRodiziziScrollHintFormat AFormat, int ATopLine, int AVisibleCount,
                                        int ARowCount)
{
  if (AFormat == shfTopLineOnly)
    return QStringLiteral("Top line: %1").arg(ATopLine);
  return QStringLiteral("%1 - %2").arg(ATopLine).arg(ATopLine + std::min(AVisibleCount, ARowCount - ATopLine));
}

void TCustomRodizizi::VerticalScrollAction(int AAction)
{
  CloseCompletionProposal();
  const QScrollBar* bar = verticalScrollBar();
  // Steps and pages count from the editor's own top line, not from the bar's position; only a
  // dragged thumb is read from the bar.
  const int top = FLineNumbers.TopLine;
  switch (AAction)
  {
    case QAbstractSlider::SliderSingleStepSub:
      SetTopLine(top - 1);
      break;
    case QAbstractSlider::SliderSingleStepAdd:
      SetTopLine(top + 1);
      break;
    case QAbstractSlider::SliderPageStepSub:
      SetTopLine(top - FLineNumbers.VisibleCount);
      break;
    case QAbstractSlider::SliderPageStepAdd:
      SetTopLine(top + FLineNumbers.VisibleCount);
      break;
    case QAbstractSlider::SliderToMinimum:
      SetTopLine(1);
      break;
    case QAbstractSlider::SliderToMaximum:
      SetTopLine(FLineNumbers.Count);
      break;
    case QAbstractSlider::SliderMove:
      // Stays set over all moves of one drag, until EndScroll clears it on release.
      FScrollHelper.IsScrolling = true;
      SetTopLine(ThumbToTopLine(bar->sliderPosition()));
      // The hint comes after SetTopLine, because its text is built from the new top line.
      if (Scroll()->Options().Contains(soShowVerticalScrollHint))
        ShowVerticalScrollHint();
      // Paints at once instead of waiting for the event loop, so the text keeps up with the thumb.
      // FinishScrollAction relies on this and does not invalidate after a move.
      viewport()->repaint();
      break;
    default:
      break;
  }
  FinishScrollAction(AAction, Qt::Vertical);
}

// A moved thumb has repainted already.
void TCustomRodizizi::FinishScrollAction(int AAction, Qt::Orientation AOrientation)
{
  if (AAction != QAbstractSlider::SliderMove)
    Invalidate();
  // The bars are updated before OnScroll runs, so a handler is called when the scroll is complete.
  UpdateScrollBars();
  if (OnScroll)
    OnScroll(this, AOrientation);
}

// A page is the text area's width; the far right is the end of the scroll range.
void TCustomRodizizi::HorizontalScrollAction(int AAction)
{
  CloseCompletionProposal();
  const int position = FScrollHelper.HorizontalPosition;
  // The last reachable pixel, held at 0 when there is nothing to scroll; the paging and far right
  // cases take the page width off it.
  const int max = std::max(GetHorizontalScrollMax() - 1, 0);
  switch (AAction)
  {
    case QAbstractSlider::SliderSingleStepSub:
      SetHorizontalScrollPosition(position - CharWidth());
      break;
    case QAbstractSlider::SliderSingleStepAdd:
      SetHorizontalScrollPosition(position + CharWidth());
      break;
    case QAbstractSlider::SliderPageStepSub:
      SetHorizontalScrollPosition(position - FScrollHelper.PageWidth);
      break;
    case QAbstractSlider::SliderPageStepAdd:
      // The last page is not overshot: with max 999, a page of 300 and position 500, the target is
      // 699 and not 800.
      SetHorizontalScrollPosition(std::min(position + FScrollHelper.PageWidth, std::max(max - FScrollHelper.PageWidth, 0)));
      break;
    case QAbstractSlider::SliderToMinimum:
      SetHorizontalScrollPosition(0);
      break;
    case QAbstractSlider::SliderToMaximum:
      SetHorizontalScrollPosition(std::max(max - FScrollHelper.PageWidth, 0));
      break;
    case QAbstractSlider::SliderMove:
    {
      FScrollHelper.IsScrolling = true;
      const int value = horizontalScrollBar()->sliderPosition();
      // The same proportional mapping as for the vertical thumb: with max 65534, slider value 1000
      // becomes pixel 2000.
      SetHorizontalScrollPosition(max <= ThumbRangeLimit ? value : MulDiv(max, value, int(ThumbRangeLimit)));
      viewport()->repaint();
      break;
    }
    default:
      break;
  }
  FinishScrollAction(AAction, Qt::Horizontal);
}

// Runs when a thumb is released. OnScroll is called once more here, now with IsScrolling cleared,
// after the calls made for the single moves.
void TCustomRodizizi::EndScroll(Qt::Orientation AOrientation)
{
  FScrollHelper.IsScrolling = false;
  if (AOrientation == Qt::Vertical && Scroll()->Options().Contains(soShowVerticalScrollHint))
    HideMovingHint();
  if (OnScroll)
    OnScroll(this, AOrientation);
}

void TCustomRodizizi::ShowVerticalScrollHint()
{
  const QString text = ScrollHintText(Scroll()->Hint()->Format, FLineNumbers.TopLine, FLineNumbers.VisibleCount,
                                      FLineNumbers.Count);
  int top = HintSpacing;
  if (Scroll()->Options().Contains(soHintFollows))
  {
    const QScrollBar* bar = verticalScrollBar();
    // The bar's maximum excludes the last page, so the page step is added to get the full length.
    // At least 1 keeps the division below defined for an empty bar.
    const int range = std::max(bar->maximum() + bar->pageStep(), 1);
    const int track = height() - 2 * FSystemMetrics.VerticalScroll;
    QLabel* hint = GetScrollHintWindow();
    // The text has to be set before sizeHint() is asked, or the height would be that of the
    // previous hint.
    hint->setText(text);
    // The thumb's share of the track, moved down by half the hint: position 500 of 1000 on a track
    // of 400 with a hint 20 high gives 200 + 10 - 2 = 208.
    top = int(std::lround(double(bar->sliderPosition()) / range * track)) + hint->sizeHint().height() / 2 - 2;
  }
  ShowMovingHint(text, top);
}

// The one hint window stands at the top right of the text, ATop pixels down.
void TCustomRodizizi::ShowMovingHint(const QString& AText, int ATop)
{
  QLabel* hint = GetScrollHintWindow();
  hint->setText(AText);
  // The text on one line while it fits the hint's maximum width, wrapped beyond it.
  const QMargins margins = hint->contentsMargins();
  const int textWidth = hint->fontMetrics().horizontalAdvance(AText) + 2 * (hint->margin() + HintSpacing)
                        + margins.left() + margins.right();
  const int width = std::min(textWidth, hint->maximumWidth());
  // The height depends on the width chosen, since text wrapped at the maximum width needs more
  // lines. The size must be final before the position is worked out from it.
  hint->resize(width, hint->heightForWidth(width));
  const QPoint local(viewport()->width() - hint->width() - HintSpacing, ATop);
  // The label is placed as a window of its own, in screen coordinates, so the viewport point is
  // converted.
  hint->move(viewport()->mapToGlobal(local));
  hint->show();
  hint->raise();
}

void TCustomRodizizi::HideMovingHint()
{
  GetScrollHintWindow()->hide();
}

// Focus: Tab stays in the editor while it takes tabs.

bool TCustomRodizizi::focusNextPrevChild(bool ANext)
{
  // Answering false tells Qt that focus did not move, and the Tab key then goes on to the editor's
  // key handling.
  if (Tabs()->WantTabs())
    return false;
  return QAbstractScrollArea::focusNextPrevChild(ANext);
}

// Drops: local files go to OnDropFiles and other links to OnDropNonLocalURLs; text
// dragged from an editor or another program moves the caret and goes in where it is
// dropped.

namespace {

// One local file among the links is enough; dropEvent sorts the rest.
bool HasLocalFiles(const QMimeData* AData)
{
  const QList<QUrl> urls = AData->urls();
  return std::any_of(urls.begin(), urls.end(), [](const QUrl& AUrl) { return AUrl.isLocalFile(); });
}

}  // namespace

// OnDropFiles and eoDropFiles are required for links as well: a handler for non-local links alone
// does not make the editor accept them.
bool TCustomRodizizi::AcceptsFileDrop(const QDropEvent* AEvent) const
{
  const QMimeData* data = AEvent->mimeData();
  // Links alone with a plain text of their own go in as that text (hasText() counts the
  // links themselves as text).
  return OnDropFiles && Options().Contains(eoDropFiles) &&
         (HasLocalFiles(data) ||
          (OnDropNonLocalURLs && data->hasUrls() && !data->hasFormat(QStringLiteral("text/plain"))));
}

// A drag with the editors' own type counts as text whatever else it carries. Other text counts
// only if the data is not taken as a file drop. Read-only blocks text but not files.
bool TCustomRodizizi::AcceptsTextDrag(const QDropEvent* AEvent) const
{
  const QMimeData* data = AEvent->mimeData();
  return !ReadOnly() && (data->hasFormat(TextDragMimeType()) || (data->hasText() && !AcceptsFileDrop(AEvent)));
}

QString TCustomRodizizi::TextDragMimeType()
{
  // The type marks text dragged from an editor, so the side that starts a drag and the test in
  // AcceptsTextDrag must use the same string.
  return QStringLiteral("application/x-rodizizi-text");
}

void TCustomRodizizi::dragEnterEvent(QDragEnterEvent* AEvent)
{
  if (AcceptsTextDrag(AEvent))
  {
    // Entering is handled like a move, so the caret jumps to the pointer at once and not only on
    // the next movement.
    dragMoveEvent(AEvent);
    return;
  }
  if (AcceptsFileDrop(AEvent))
    AEvent->acceptProposedAction();
  else
    AEvent->ignore();
}

void TCustomRodizizi::dragMoveEvent(QDragMoveEvent* AEvent)
{
  if (!AcceptsTextDrag(AEvent))
  {
    if (AcceptsFileDrop(AEvent))
      AEvent->acceptProposedAction();
    return;
  }
  AEvent->acceptProposedAction();
  const QPoint point = AEvent->position().toPoint();
  // The caret itself shows where the text would go in, so each move changes the text position.
  SetTextPosition(PixelsToTextPosition(point.x(), point.y()));
  // Only a drag that started in this editor scrolls it near the edges; text from elsewhere just
  // moves the caret.
  if (DragSourceOf(AEvent->mimeData()) == this)
    ComputeScrollDeltas(point);
  UpdateCaret();
  Invalidate();
}

void TCustomRodizizi::dragLeaveEvent(QDragLeaveEvent*)
{
  // Without a drag of its own the editor has nothing to restore, and the caret stays where the
  // foreign drag last put it.
  if (!FState.Flags.Contains(sfDragging))
    return;
  FScrollHelper.Timer->stop();
  // Puts the caret back where the mouse button went down, undoing the moves made while the pointer
  // was over the text.
  SetTextPosition(PixelsToTextPosition(FMouse.Down.x(), FMouse.Down.y()));
  Invalidate();
}

void TCustomRodizizi::dropEvent(QDropEvent* AEvent)
{
  // Stopped before any branch, so that scrolling ends however the drop turns out.
  FScrollHelper.Timer->stop();
  if (AcceptsTextDrag(AEvent))
  {
    AEvent->acceptProposedAction();
    const QPoint point = AEvent->position().toPoint();
    DragDrop(DragSourceOf(AEvent->mimeData()), AEvent->mimeData()->text(), point.x(), point.y(), AEvent->modifiers());
    return;
  }
  // Text was handled above, so from here on only links matter, and these need both the handler and
  // the option.
  if (!OnDropFiles || !Options().Contains(eoDropFiles))
  {
    AEvent->ignore();
    return;
  }
  TStringList files;
  QList<QUrl> others;
  for (const QUrl& url : AEvent->mimeData()->urls())
    if (url.isLocalFile())
      files.Add(url.toLocalFile());
    else
      others.append(url);
  // Without a handler the other links are discarded, so a drop of one file and one web link still
  // delivers the file.
  if (!OnDropNonLocalURLs)
    others.clear();
  // Nothing is left to hand over, so the drop is refused and the source does not take it as done.
  if (files.Count() == 0 && others.isEmpty())
  {
    AEvent->ignore();
    return;
  }
  AEvent->acceptProposedAction();
  // The list lives on this method's stack: a handler must copy the names it wants to keep after it
  // returns.
  if (files.Count() > 0)
    OnDropFiles(this, AEvent->position().toPoint(), &files);
  if (!others.isEmpty())
    OnDropNonLocalURLs(this, others);
}

// The search messages go through the one message function.

bool TCustomRodizizi::AskSearchWrapAround()
{
  // The placeholder becomes an empty line between the two sentences. Any answer but yes counts as
  // no, including a dialog that is just closed.
  return ShowMessageDialog(QStringLiteral("Search match not found.%1Restart search from the beginning of the file?")
                             .arg(QStringLiteral("\r\n\r\n")),
                           mtConfirmation, mbYes | mbNo)
         == mrYes;
}

void TCustomRodizizi::ShowSearchStringNotFound()
{
  ShowMessageDialog(QStringLiteral("Search string '%1' not found").arg(Search()->SearchText()), mtInformation, mbOK);
}

TRodiziziReplaceAction TCustomRodizizi::DoOnReplaceText(const TRodiziziReplaceTextParams& AParams)
{
  // Cancel is the answer when no handler is set, or when the handler leaves the action untouched.
  TRodiziziReplaceAction action = raCancel;
  if (OnReplaceText)
    OnReplaceText(this, AParams, action);
  return action;
}

// Copying another editor's settings

void TCustomRodizizi::Assign(const QObject* ASource)
{
  // A null source also fails the cast and is reported as "nil". The exception comes before the
  // first setting is copied, so a failed call leaves this editor unchanged.
  const auto* source = dynamic_cast<const TCustomRodizizi*>(ASource);
  if (!source)
    throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2")
                          .arg(ASource ? QString::fromLatin1(ASource->metaObject()->className()) : QStringLiteral("nil"),
                               QStringLiteral("TCustomRodizizi")));
  // Each settings object is copied into this editor's own one, not shared, so the two editors can
  // be changed apart afterwards. A new settings object has to be added to this list to be copied;
  // the text is not part of it.
  ActiveLine()->Assign(*source->ActiveLine());
  SetBorderStyle(source->BorderStyle());
  SetBorderWidth(source->BorderWidth());
  Caret()->Assign(*source->Caret());
  CodeFolding()->Assign(*source->CodeFolding());
  Colors()->Assign(*source->Colors());
  CompletionProposal()->Assign(*source->CompletionProposal());
  Cursor = source->Cursor;
  setEnabled(source->isEnabled());
  Fonts()->Assign(*source->Fonts());
  FontStyles()->Assign(*source->FontStyles());
  FHighlightLine->Assign(*source->HighlightLine());
  LeftMargin()->Assign(*source->LeftMargin());
  SetLineSpacing(source->LineSpacing());
  // This takes over Active and AutoComplete only; the editor keeps its own matching pair options.
  MatchingPairs()->Assign(*source->MatchingPairs());
  Minimap()->Assign(*source->Minimap());
  TRodiziziOptionObjects::SetOptions(source->Options());
  SetOvertypeMode(source->OvertypeMode());
  setContextMenuPolicy(source->contextMenuPolicy());
  SetReadOnly(source->GetReadOnly());
  Replace()->Assign(*source->Replace());
  RightMargin()->Assign(*source->RightMargin());
  Ruler()->Assign(*source->Ruler());
  Scroll()->Assign(*source->Scroll());
  Search()->Assign(*source->Search());
  Selection()->Assign(*source->Selection());
  SpecialChars()->Assign(*source->SpecialChars());
  SyncEdit()->Assign(*source->SyncEdit());
  Tabs()->Assign(*source->Tabs());
  setFocusPolicy(source->focusPolicy());
  Undo()->Assign(*source->Undo());
  UnknownChars()->Assign(*source->UnknownChars());
  // Read straight from the other editor's state, which a member of the same class may do.
  FState.WantReturns = source->FState.WantReturns;
  WordWrap()->Assign(*source->WordWrap());
}

// Screen density

void TCustomRodizizi::ChangeScale(int AMultiplier, int ADivider, bool AIsDpiChange)
{
  if (InDesign())
    return;
  if (AIsDpiChange || AMultiplier != ADivider)
    ChangeObjectScale(AMultiplier, ADivider);
}

void TCustomRodizizi::ChangeObjectScale(int AMultiplier, int ADivider)
{
  // Equal factors would change nothing, and a divider of 0 cannot scale. Otherwise sizes change by
  // the quotient: 144 over 96 makes them one and a half times as large.
  if (AMultiplier == ADivider || ADivider == 0)
    return;
  // Taken as a text position before any size changes, since pixel positions lose their meaning
  // once the fonts are scaled; ScaledKeeping receives it at the end.
  const TRodiziziTextPosition caret = TextPosition();
  Fonts()->ChangeScale(AMultiplier, ADivider, true);
  LeftMargin()->ChangeScale(AMultiplier, ADivider);
  ActiveLine()->Indicator()->ChangeScale(AMultiplier, ADivider);
  Scroll()->Indicator()->ChangeScale(AMultiplier, ADivider);
  SyncEdit()->Activator()->ChangeScale(AMultiplier, ADivider);
  WordWrap()->Indicator()->ChangeScale(AMultiplier, ADivider);
  Ruler()->ChangeScale(AMultiplier, ADivider);
  CodeFolding()->ChangeScale(AMultiplier, ADivider);
  CompletionProposal()->ChangeScale(AMultiplier, ADivider);
  Minimap()->ChangeScale(AMultiplier, ADivider);
  Search()->Map().ChangeScale(AMultiplier, ADivider);
  ScaledKeeping(caret);
}

// Only a change of the logical density scales; a new screen of the same density does not.
void TCustomRodizizi::FollowScreenDpi()
{
  const QScreen* current = screen();
  if (!current)
    return;
  const int dpi = qRound(current->logicalDotsPerInch());
  // A stored density of 0 means that no screen has been followed yet: the first call only records
  // the value. Going from 96 to 144 later scales by 144 over 96.
  if (FSystemMetrics.LogicalDpi != 0 && dpi != FSystemMetrics.LogicalDpi)
    ChangeScale(dpi, FSystemMetrics.LogicalDpi, true);
  // Stored after scaling, because the call above needs the old density as its divider.
  FSystemMetrics.LogicalDpi = dpi;
  // The former connection is cut first; otherwise every call would add one more, and a screen the
  // editor has left could still trigger this method.
  disconnect(FSystemMetrics.DpiConnection);
  FSystemMetrics.DpiConnection =
    connect(current, &QScreen::logicalDotsPerInchChanged, this, [this] { FollowScreenDpi(); });
}

// After loading

void TCustomRodizizi::Loaded()
{
  // In design mode neither the highlighter's rules nor the margin width is set up here.
  if (InDesign())
    return;
  FHighlighter->LoadFromJSON();
  // The width is worked out after the highlighter's load call, as the last step.
  UpdateLeftMarginWidth();
}
