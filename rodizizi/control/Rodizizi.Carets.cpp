// TCustomRodizizi: the caret, painted by the control and blinking on a timer in the
// shape of the caret style, the extra carets of multi-editing, scrolling the caret into
// view, the pointer shape, drawn caret cells and opening links.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.Caret.MultiEdit.h"
#include "rodizizi/control/Rodizizi.Caret.NonBlinking.h"
#include "rodizizi/control/Rodizizi.Caret.Offsets.h"
#include "rodizizi/control/Rodizizi.Caret.h"
#include "rodizizi/control/Rodizizi.CodeFolding.Hint.h"
#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.LeftMargin.LineNumbers.h"
#include "rodizizi/control/Rodizizi.LeftMargin.h"
#include "rodizizi/control/Rodizizi.Minimap.h"
#include "rodizizi/control/Rodizizi.PaintHelper.h"
#include "rodizizi/control/Rodizizi.RightMargin.h"
#include "rodizizi/control/Rodizizi.Ruler.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/model/Rodizizi.KeyboardHandler.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Search.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QInputMethod>
#include <QPainter>
#include <QStyleHints>
#include <QUrl>
#include <algorithm>
#include <set>

namespace {

// Half the platform's flash period: the caret is shown, then hidden, for that long.
int CaretBlinkInterval()
{
  // A flash time of 1000 ms gives 500 ms for each phase. Zero means no blinking, and the callers
  // then leave their timers stopped.
  return QGuiApplication::styleHints()->cursorFlashTime() / 2;
}

// The comparison is case-sensitive, so the caller passes the scheme in lower case.
bool IsOpenableScheme(const QString& AScheme)
{
  return AScheme == QLatin1String("http") || AScheme == QLatin1String("https") || AScheme == QLatin1String("ftp")
         || AScheme == QLatin1String("mailto");
}

}  // namespace

// The caret

TRodiziziCaretStyle TCustomRodizizi::CurrentCaretStyle() const
{
  return FOvertypeMode == omInsert ? Caret()->Styles()->Insert() : Caret()->Styles()->Overwrite();
}

// Works out the caret's size and offset from its style and the character cell, then shows it
// afresh. It has to run again when one of these changes, since UpdateCaret only reuses the stored
// size and offset.
void TCustomRodizizi::RecreateCaret()
{
  if (FMultiEdit.Carets)
    return;
  const TRodiziziCaretStyle style = CurrentCaretStyle();
  FCaretHelper.Offset = {Caret()->Offsets()->Left(), Caret()->Offsets()->Top()};
  const int height = LineHeight();
  const int width = CharWidth();
  switch (style)
  {
    case csVerticalLine:
      FCaretHelper.Size = {2, height};
      break;
    case csThinVerticalLine:
      FCaretHelper.Size = {1, height};
      break;
    case csHorizontalLine:
    case csThinHorizontalLine:
      FCaretHelper.Size = {width, style == csHorizontalLine ? 2 : 1};
      // setY replaces the vertical offset stored above, so the configured top offset is added
      // again here; the half block below adds to the stored value instead.
      FCaretHelper.Offset.setY(height + Caret()->Offsets()->Top());
      break;
    case csHalfBlock:
      // With a line height of 20 the block is 10 pixels high and starts 10 pixels down, covering
      // the lower half of the cell.
      FCaretHelper.Size = {width, height / 2};
      FCaretHelper.Offset.ry() += height / 2;
      break;
    case csBlock:
      FCaretHelper.Size = {width, height};
      break;
  }
  // Hiding first clears sfCaretVisible and stops the timer. Without it ShowCaretIfAllowed would
  // return early, and the new shape would not start with a full visible phase.
  HideCaret();
  if (hasFocus() || FCaretHelper.ShowAlways)
    UpdateCaret();
}

void TCustomRodizizi::ShowCaretIfAllowed()
{
  // sfCaretVisible says that the caret is switched on, not that it is in its lit phase; BlinkOn
  // holds the phase. A caret already switched on keeps its running timer.
  if (!Caret()->Visible() || Caret()->NonBlinking()->Active() || FState.Flags.Contains(sfCaretVisible))
    return;
  FState.Flags.Include(sfCaretVisible);
  FCaretHelper.BlinkOn = true;
  if (!FCaretHelper.BlinkTimer)
  {
    FCaretHelper.BlinkTimer = new TRodiziziTimer(this);
    connect(FCaretHelper.BlinkTimer, &QTimer::timeout, this, [this] { CaretBlinkTimerHandler(); });
  }
  // The interval is read at each showing, so a changed platform setting counts from the next one.
  // If it is zero the timer stays stopped and BlinkOn stays true, which gives a steady caret.
  const int interval = CaretBlinkInterval();
  if (interval > 0)
  {
    FCaretHelper.BlinkTimer->setInterval(interval);
    FCaretHelper.BlinkTimer->Restart();
  }
  viewport()->update(FCaretHelper.Rect);
}

void TCustomRodizizi::HideCaret()
{
  // The timer is stopped before the flag is tested, so it cannot go on running for a caret that is
  // already hidden.
  if (FCaretHelper.BlinkTimer)
    FCaretHelper.BlinkTimer->stop();
  if (!FState.Flags.Contains(sfCaretVisible))
    return;
  FState.Flags.Exclude(sfCaretVisible);
  viewport()->update(FCaretHelper.Rect);
}

void TCustomRodizizi::CaretBlinkTimerHandler()
{
  FCaretHelper.BlinkOn = !FCaretHelper.BlinkOn;
  viewport()->update(FCaretHelper.Rect);
}

// A caret past the end of a wrapped row stands at the start of the next one.
TRodiziziViewPosition TCustomRodizizi::CaretCellPosition() const
{
  TRodiziziViewPosition position = FViewPosition;
  const std::vector<int>& viewLength = FWordWrapLine.ViewLength;
  // With a view length of 10 in row 3, column 11 is the row's end and stays, while column 13
  // becomes column 3 of row 4. In an empty row any column past 1 falls back to 1, and the last row
  // is left as it is because no row follows it.
  if (WordWrap()->Active() && position.Row >= 1 && position.Row < int(viewLength.size()))
  {
    const int length = viewLength[std::size_t(position.Row)];
    if (length == 0 && position.Column > length + 1)
      position.Column = length + 1;
    else if (length > 0 && position.Column > length + 1 && position.Row + 1 < int(viewLength.size()))
      position = {position.Column - length, position.Row + 1};
  }
  return position;
}

QRect TCustomRodizizi::SystemCaretRect()
{
  const QPoint pixels = ViewPositionToPixels(CaretCellPosition());
  const TRodiziziCaretStyle style = CurrentCaretStyle();
  // The bar styles stand on the cell's left edge; the styles that cover a cell's width start one
  // pixel further right, as in DrawCaret.
  const bool cell = style != csVerticalLine && style != csThinVerticalLine;
  return QRect(QPoint(pixels.x() + FCaretHelper.Offset.x() + (cell ? 1 : 0), pixels.y() + FCaretHelper.Offset.y()),
               FCaretHelper.Size);
}

// The view scrolls without moving the caret in the text (to a bookmark, a line, by
// the bars): the caret goes where its text is drawn now.
void TCustomRodizizi::FollowScrolledCaret()
{
  if (Caret()->NonBlinking()->Active() || FMultiEdit.Carets || FPaintLock > 0
      || !(hasFocus() || FCaretHelper.ShowAlways))
    return;
  // UpdateCaret turns the lit phase on, so calling it for a caret that has not moved would disturb
  // the blinking.
  if (SystemCaretRect() != FCaretHelper.Rect)
    UpdateCaret();
}

// Moves the painted caret to the current position, shows or hides it there, and reports the move
// to the input method and to OnCaretChanged.
void TCustomRodizizi::UpdateCaret()
{
  if (FMultiEdit.Carets)
  {
    HideCaret();
    return;
  }
  if (FPaintLock > 0 || !(hasFocus() || FCaretHelper.ShowAlways))
  {
    // The update cannot be done now, so the flag records that one is owed; the next call that gets
    // past this test clears it.
    FState.Flags.Include(sfCaretChanged);
    return;
  }
  FState.Flags.Exclude(sfCaretChanged);

  const TRodiziziViewPosition position = CaretCellPosition();
  // The old place is repainted before Rect is overwritten, or the caret's last image would stay on
  // the screen.
  viewport()->update(FCaretHelper.Rect);
  FCaretHelper.Rect = SystemCaretRect();
  const int x = FCaretHelper.Rect.x();
  const int y = FCaretHelper.Rect.y();
  // Only the top left corner is tested, so a caret cut off at the right or bottom edge is still
  // shown.
  if (TextRect().contains(x, y))
  {
    ShowCaretIfAllowed();
    // ShowCaretIfAllowed does nothing for a caret that is already on, so the phase is set here
    // too: a caret moved during its hidden phase is seen at once.
    FCaretHelper.BlinkOn = true;
    viewport()->update(FCaretHelper.Rect);
  }
  else
    HideCaret();
  if (QInputMethod* inputMethod = QGuiApplication::inputMethod(); inputMethod && hasFocus())
    inputMethod->update(Qt::ImCursorRectangle);

  // The event is raised only when the cell differs from the last one reported. That cell is stored
  // before the call, so a handler that leads back here without moving the caret does not raise it
  // again.
  if (position == FLast.ViewPosition)
    return;
  FLast.ViewPosition = position;
  if (OnCaretChanged)
  {
    const int line = FPosition.Text.Line + LeftMargin()->LineNumbers()->StartFrom();
    const int offset =
      LeftMargin()->LineNumbers()->Options().Contains(lnoCompareMode) ? GetCompareLineNumberOffsetCache(line) : 0;
    OnCaretChanged(this, FPosition.Text.Char, line, offset);
  }
}

// The client rectangle without the maps, right of the left margin and the folding column.
QRect TCustomRodizizi::TextRect() const
{
  QRect rect = RemoveMapsFromRect(viewport()->rect());
  rect.setLeft(rect.left() + LeftMargin()->GetWidth() + CodeFolding()->GetWidth());
  return rect;
}

void TCustomRodizizi::SetAlwaysShowCaret(bool AValue)
{
  if (FCaretHelper.ShowAlways == AValue)
    return;
  FCaretHelper.ShowAlways = AValue;
  // With the focus the caret is shown regardless of this setting, so storing the value is enough.
  if (hasFocus())
    return;
  if (AValue)
    RecreateCaret();
  else
    HideCaret();
}

bool TCustomRodizizi::CaretInView()
{
  return viewport()->rect().contains(ViewPositionToPixels(FViewPosition));
}

QVariant TCustomRodizizi::inputMethodQuery(Qt::InputMethodQuery AQuery) const
{
  switch (AQuery)
  {
    case Qt::ImCursorRectangle:
      // The caret rectangle is relative to the viewport, while the query is answered in the
      // coordinates of the whole widget; hence the viewport's own position is added.
      return QRectF(viewport()->geometry().topLeft() + FCaretHelper.Rect.topLeft(), QSizeF(FCaretHelper.Rect.size()));
    case Qt::ImFont:
      return Fonts()->Text()->ToQFont();
    // The caret's line is the text around it.
    case Qt::ImSurroundingText:
      return LineText(FPosition.Text.Line);
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
      // Char counts from 1 and Qt from 0, so char 3 gives 2. The caret may stand past the end of
      // the text: char 12 in a line of 5 characters gives 5. Cursor and anchor are equal, so no
      // selection is reported.
      return std::min(FPosition.Text.Char - 1, int(LineText(FPosition.Text.Line).size()));
    default:
      return QAbstractScrollArea::inputMethodQuery(AQuery);
  }
}

void TCustomRodizizi::focusInEvent(QFocusEvent* AEvent)
{
  QAbstractScrollArea::focusInEvent(AEvent);
  RecreateCaret();
  // A hidden selection is painted while the editor has the focus.
  if (!Selection()->Visible() && SelectionAvailable())
    Invalidate();
}

void TCustomRodizizi::focusOutEvent(QFocusEvent* AEvent)
{
  QAbstractScrollArea::focusOutEvent(AEvent);
  CloseCompletionProposal();
  FScrollHelper.Timer->stop();
  // Row -1 means that there is no such position. DrawCaret takes any other value as multi-editing
  // and picks its colours and style by it.
  if (FMultiEdit.Position.Row != -1)
  {
    FMultiEdit.Position.Row = -1;
    Invalidate();
  }
  if (!FCaretHelper.ShowAlways)
    HideCaret();
}

// The caret's place

void TCustomRodizizi::MoveCaretToBeginning()
{
  // Char counts from 1 and the line from 0. Both ends are set to the same place, which leaves an
  // empty selection.
  FPosition.SelectionBegin = {1, 0};
  FPosition.SelectionEnd = FPosition.SelectionBegin;
  SetTextPosition(FPosition.SelectionBegin);
}

void TCustomRodizizi::MoveCaretToEnd()
{
  // An empty text has a count of 0, and the maximum keeps the line at 0 instead of -1.
  const int line = std::max(FLines->Count() - 1, 0);
  FPosition.SelectionBegin = {FLines->StringLength(line) + 1, line};
  FPosition.SelectionEnd = FPosition.SelectionBegin;
  SetTextPosition(FPosition.SelectionBegin);
}

TCustomRodizizi::TDeferredScroll::TDeferredScroll(TCustomRodizizi& AEditor) : FEditor(AEditor)
{
  ++FEditor.FState.ScrollDeferred;
}

TCustomRodizizi::TDeferredScroll::~TDeferredScroll()
{
  // Guards may be nested: only the last one to go scrolls, and only if a scroll was asked for
  // meanwhile. However many requests came in, they end in a single scroll to the final caret
  // position.
  if (--FEditor.FState.ScrollDeferred > 0 || !FEditor.FState.ScrollPending)
    return;
  FEditor.FState.ScrollPending = false;
  FEditor.EnsureCursorPositionVisible();
}

// Scrolls just far enough to show the caret's row, or towards the middle on request. With 20
// visible rows from row 1, row 25 makes row 6 the top one, so that the caret stands in the last
// visible row.
void TCustomRodizizi::EnsureCursorPositionVisible(bool AForceToMiddle, bool AEvenIfVisible)
{
  if (FScrollHelper.PageWidth <= 0 || !parentWidget())
    return;
  if (FState.ScrollDeferred > 0)
  {
    FState.ScrollPending = true;
    return;
  }
  // The paint lock is released by the destructor of the local guard, so it is undone on every way
  // out of the method, an exception included.
  IncPaintLock();
  struct TUnlock
  {
    TCustomRodizizi* Editor;
    ~TUnlock() { Editor->DecPaintLock(); }
  } unlock{this};

  const int x = ViewPositionToPixels(FViewPosition).x();
  const int left = FLeftMarginWidth;
  FScrollHelper.PageWidth = CalculatePageWidth();
  const int row = FViewPosition.Row;
  const int top = FLineNumbers.TopLine;
  const int visible = FLineNumbers.VisibleCount;
  // With 20 visible rows, a caret in row 100 below the view asks for top row 89, and one above the
  // view for 91. Near the start, as in row 5, the result would be negative and row 1 is taken. A
  // row already in view moves only with AEvenIfVisible.
  if (AForceToMiddle)
  {
    if (row < top - 1)
      SetTopLine(row - visible / 2 < 0 ? 1 : row - visible / 2 + 1);
    else if (row > top + visible - 2)
      SetTopLine(row - visible + visible / 2 - 1);
    else if (AEvenIfVisible)
      SetTopLine(row - visible / 2 + 1);
  }
  else if (row < top)
    SetTopLine(row);
  else if (row > top + std::max(visible, 1) - 1)
    SetTopLine(row - visible + 1);

  // A caret outside the page is brought to its middle: with x 900, left 50, a page width of 400
  // and no scrolling yet, the new position is 650, which puts the caret at 250. A caret exactly on
  // the left edge scrolls the text fully back.
  if (x < left || x >= left + FScrollHelper.PageWidth)
    SetHorizontalScrollPosition(x + FScrollHelper.HorizontalPosition - left - FScrollHelper.PageWidth / 2);
  else if (x == left)
    SetHorizontalScrollPosition(0);
}

// Extra carets

void TCustomRodizizi::AddCaret(const TRodiziziViewPosition& AViewPosition)
{
  if (AViewPosition.Row > FLineNumbers.Count || AViewPosition.Row < 1 || AViewPosition.Column < 1)
    return;
  // The first extra caret starts multi-editing: it creates the list and the blink timer that all
  // extra carets share.
  if (!FMultiEdit.Carets)
  {
    FMultiEdit.Draw = true;
    FMultiEdit.Carets = std::make_unique<std::vector<TRodiziziMultiEditCaret>>();
    FMultiEdit.SelectionAvailable = false;
    FMultiEdit.Timer = new TRodiziziTimer(this);
    // The interval is kept at 1 or more, but the timer is started only if the platform blinks at
    // all. Otherwise Draw stays true and the carets are steady.
    FMultiEdit.Timer->setInterval(std::max(CaretBlinkInterval(), 1));
    connect(FMultiEdit.Timer, &QTimer::timeout, this, [this] { MultiCaretTimerHandler(); });
    if (CaretBlinkInterval() > 0)
      FMultiEdit.Timer->start();
  }
  std::vector<TRodiziziMultiEditCaret>& carets = *FMultiEdit.Carets;
  // The list is ordered by this comparison. The binary search relies on that order, and inserting
  // at the place found keeps it.
  const auto before = [](const TRodiziziMultiEditCaret& ACaret, const TRodiziziViewPosition& AValue) {
    return CompareViewPositions(ACaret.ViewPosition, AValue) < 0;
  };
  // Carets mostly come in row order: appending then costs no search, so adding stays linear.
  const auto place = carets.empty() || before(carets.back(), AViewPosition)
                       ? carets.end()
                       : std::lower_bound(carets.begin(), carets.end(), AViewPosition, before);
  // Two carets on one cell would apply an edit twice, so a position already in the list is
  // ignored.
  if (place != carets.end() && place->ViewPosition == AViewPosition)
    return;
  // The anchor starts where the caret stands, so a selection command reads a real one.
  carets.insert(place, {AViewPosition, ViewToTextPosition(AViewPosition)});
  HideCaret();
  Invalidate();
}

// Fills a column of carets between the last extra caret, or the main caret if there is none, and
// the given row. From column 5 in row 3 to row 6 it asks for rows 3 to 6, all in column 5; the
// column of the argument is not used.
void TCustomRodizizi::AddMultipleCarets(const TRodiziziViewPosition& AViewPosition)
{
  if (FViewPosition.Row > FLineNumbers.Count)
    return;
  // This is a copy, because AddCaret may reallocate the list while the loop still needs the
  // column.
  const TRodiziziViewPosition from =
    FMultiEdit.Carets && !FMultiEdit.Carets->empty() ? FMultiEdit.Carets->back().ViewPosition : FViewPosition;
  const int first = std::min(from.Row, AViewPosition.Row);
  const int last = std::max(from.Row, AViewPosition.Row);
  for (int row = first; row <= last; ++row)
    AddCaret({from.Column, row});
}

void TCustomRodizizi::RemoveDuplicateMultiCarets()
{
  if (!FMultiEdit.Carets)
    return;
  std::vector<TRodiziziMultiEditCaret>& carets = *FMultiEdit.Carets;
  std::set<std::pair<int, int>> seen;
  const int rows = FLineNumbers.Count;
  std::erase_if(carets, [&](const TRodiziziMultiEditCaret& ACaret) {
    const TRodiziziViewPosition& position = ACaret.ViewPosition;
    // The insertion fails for a cell seen before, so the first caret on a cell stays and later
    // ones go. This works without relying on the order of the list. Carets below the last row go
    // as well.
    return !seen.insert({position.Row, position.Column}).second || position.Row > rows;
  });
  // A single caret is no multi-editing, so the extra carets are given up altogether.
  if (carets.size() <= 1)
    FreeMultiCarets();
  Invalidate();
}

void TCustomRodizizi::MultiCaretTimerHandler()
{
  FMultiEdit.Draw = !FMultiEdit.Draw;
  // The carets may stand in rows all over the view, so the whole of it is repainted.
  Invalidate();
}

// Drawn carets

void TCustomRodizizi::DrawCaret(QPainter& ACanvas, const TRodiziziViewPosition& AViewPosition)
{
  const QPoint pixels = ViewPositionToPixels(AViewPosition);
  const int width = std::max(CharWidth(), 1);
  const int height = std::max(LineHeight(), 1);
  const bool multiEdit = FMultiEdit.Carets || FMultiEdit.Position.Row != -1;
  const TColor foreground =
    multiEdit ? Colors()->CaretMultiEditForeground() : Colors()->CaretNonBlinkingForeground();
  const TColor background =
    multiEdit ? Colors()->CaretMultiEditBackground() : Colors()->CaretNonBlinkingBackground();
  const TRodiziziCaretStyle style = multiEdit ? Caret()->MultiEdit()->Style() : CurrentCaretStyle();

  int x = pixels.x() + 1;
  int top = 0;
  int sliceWidth = width;
  int sliceHeight = height;
  switch (style)
  {
    case csVerticalLine:
    case csThinVerticalLine:
      x = pixels.x();
      sliceWidth = style == csVerticalLine ? 2 : 1;
      break;
    case csHorizontalLine:
    case csThinHorizontalLine:
      sliceHeight = style == csHorizontalLine ? 2 : 1;
      // For a line height of 20 and the 2 pixel line, the slice starts at 18 and so covers the
      // bottom of the cell.
      top = height - sliceHeight;
      break;
    case csHalfBlock:
      top = height / 2;
      sliceHeight = height / 2;
      break;
    case csBlock:
      break;
  }

  // The cell is drawn whole off screen and only the slice of the style is copied from it, so the
  // part of the character under the caret appears in the caret's foreground colour.
  QImage cell(width, height, QImage::Format_ARGB32_Premultiplied);
  cell.fill(ColorToQColor(background));
  const QString& text = LineText(RowToLineNumber(AViewPosition.Row) - 1);
  const int column = AViewPosition.Column;
  // Past the end of the text there is no character to draw, and the slice is plain background.
  if (column >= 1 && column <= text.size())
  {
    QPainter painter(&cell);
    painter.setFont(Fonts()->Text()->ToQFont());
    painter.setPen(ColorToQColor(foreground));
    const bool vertical = style == csVerticalLine || style == csThinVerticalLine;
    const int ascent = painter.fontMetrics().ascent();
    // A bar starts one pixel left of the other styles, so its character is drawn one pixel further
    // right; the character lands on the same pixels either way.
    painter.drawText(QPoint(vertical ? 1 : 0, ascent), QString(text.at(column - 1)));
  }
  ACanvas.drawImage(QPoint(x + Caret()->Offsets()->Left(), pixels.y() + top + Caret()->Offsets()->Top()), cell,
                    QRect(0, top, sliceWidth, sliceHeight));
}

// Takes exactly one of three ways: the extra carets, the non-blinking caret or the blinking one.
// The first two are left out while there is a selection.
void TCustomRodizizi::PaintCarets(QPainter& ACanvas)
{
  if (FMultiEdit.Carets)
  {
    if (!FMultiEdit.Draw || SelectionAvailable())
      return;
    const int top = FLineNumbers.TopLine;
    // The upper bound includes one row more than VisibleCount, so a caret in a row cut off at the
    // bottom is drawn too.
    for (const TRodiziziMultiEditCaret& caret : *FMultiEdit.Carets)
      if (caret.ViewPosition.Row >= top && caret.ViewPosition.Row <= top + FLineNumbers.VisibleCount)
        DrawCaret(ACanvas, caret.ViewPosition);
    return;
  }
  if (Caret()->NonBlinking()->Active() && (hasFocus() || FCaretHelper.ShowAlways) && !SelectionAvailable())
  {
    DrawCaret(ACanvas, FViewPosition);
    return;
  }
  if (FState.Flags.Contains(sfCaretVisible) && FCaretHelper.BlinkOn)
  {
    // The caret inverts what lies under it, as the platform's text carets do.
    ACanvas.save();
    // Difference with white turns a channel value of 30 into 225. The mode is restored afterwards,
    // or later painting on this canvas would be inverted as well.
    ACanvas.setCompositionMode(QPainter::CompositionMode_Difference);
    ACanvas.fillRect(FCaretHelper.Rect, Qt::white);
    ACanvas.restore();
  }
}

// Links

std::function<bool(const QUrl&)>& TCustomRodizizi::LinkOpener()
{
  // The function is static and handed out by reference, so assigning another one changes how links
  // are opened for all editors.
  static std::function<bool(const QUrl&)> opener = [](const QUrl& AUrl) { return QDesktopServices::openUrl(AUrl); };
  return opener;
}

// Only a web or mail link of the text is opened, never a program or a file.
void TCustomRodizizi::OpenLink(const QString& AURI)
{
  QString text = AURI.trimmed();
  // Without a scheme such a text would fail the scheme test below, so it is completed first.
  if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
    text.prepend(QLatin1String("http://"));
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid() || !IsOpenableScheme(url.scheme().toLower()))
    return;
  // A mail link has no host part and is exempt; the other schemes need one.
  if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0 && url.host().isEmpty())
    return;
  LinkOpener()(url);
}

// The pointer

void TCustomRodizizi::UpdateMouseCursor()
{
  // While scrolling without a matching scroll pointer, the present one is left alone.
  if (FMouse.IsScrolling && GetMouseScrollCursorIndex() < 0)
    return;
  viewport()->setCursor(MouseCursorAt(viewport()->mapFromGlobal(QCursor::pos()) + QPoint(4, 0)));
}

QCursor TCustomRodizizi::MouseCursorAt(const QPoint& APoint)
{
  if (FMouse.IsScrolling)
  {
    const int index = GetMouseScrollCursorIndex();
    return index >= 0 ? FMouse.ScrollCursors[std::size_t(index)] : viewport()->cursor();
  }
  // The maps that stand on the left push the margin to the right: with 100 pixels of maps, a
  // margin of 40 and a folding column of 16, the margin's pointer applies for x from 101 to 155.
  const int leftMaps = (Minimap()->Align() == maLeft ? Minimap()->GetWidth() : 0)
                       + (Search()->Map().Align() == saLeft ? Search()->Map().GetWidth() : 0);
  int minimapLeft = 0;
  int minimapRight = 0;
  GetMinimapLeftRight(minimapLeft, minimapRight);
  const int searchMapWidth = Search()->Map().GetWidth();
  const int x = APoint.x();
  const bool overSearchMap = Search()->Map().Visible()
                             && (Search()->Map().Align() == saRight ? x > viewport()->width() - searchMapWidth
                                                                     : x <= searchMapWidth);
  if (x > leftMaps && x < leftMaps + LeftMargin()->GetWidth() + CodeFolding()->GetWidth())
    return LeftMargin()->Cursor;
  if (Minimap()->Visible() && x >= minimapLeft && x <= minimapRight)
    return Minimap()->Cursor;
  if (overSearchMap)
    return Search()->Map().Cursor();
  const TRodiziziTextPosition position = PixelsToTextPosition(x, APoint.y());
  TCursor shape = Cursor;
  // The first case that fits wins, so the arrow over a selection that can be dragged goes before a
  // link's hand. It needs all mouse buttons up.
  if (Options().Contains(eoDragDropEditing) && QGuiApplication::mouseButtons() == Qt::NoButton && SelectionAvailable()
      && IsTextPositionInSelection(position))
    shape = Qt::ArrowCursor;
  else if (RightMargin()->Moving || RightMargin()->MouseOver)
    shape = RightMargin()->Cursor;
  else if (Ruler()->Visible() && APoint.y() < Ruler()->Height())
    shape = Ruler()->Cursor;
  else if (FMouse.OverURI)
    shape = Qt::PointingHandCursor;
  else if (CodeFolding()->MouseOverHint)
    shape = CodeFolding()->Hint()->Cursor;
  // The added handlers run last, once the built-in choice is made and before the pointer is built
  // from it.
  FKeyboardHandler->ExecuteMouseCursor(this, position, shape);
  return QCursor(shape);
}
