/*
 * Joins the editor core to a Qt scroll area: Qt's events come in here, are turned into cells, keys
 * and characters, and go on to the core, whose changes come back as repaints and scroll bar
 * updates. The core counts rows and columns with the fixed ones included, while the scroll bars
 * start at 0. The caret is drawn by this code and exists between gaining and losing the focus. A
 * mouse selection runs from press to release, with a timer to scroll while the pointer is outside
 * the cells. Flags guard the places where a handler can cause itself to be called again.
 */
#include "hexeditor/HexEditor.Editor.h"

#include "hexeditor/HexEditor.Editor.Painter.h"
#include "platform/MessageDialog.h"
#include "platform/Scale.h"

#include <QCursor>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyleHints>
#include <QWheelEvent>

namespace
{

const char DefaultBookmarkBitmap[] = ":/hexeditor/HEXEDITORBOOKMARKIMAGES.png";
const char FallbackFontName[] = "DejaVu Sans Mono";
// Enough for the characters of every byte and many Unicode characters.
constexpr qsizetype MaxCachedTexts = 4096;
const char SInvalidBookmarkBitmap[] = "The bookmark bitmap must be 126 x 14 pixels (nine images of 14 x 14)";

// Where the key of a digit reports the shifted symbol instead (Ctrl+Shift+1 comes as
// Ctrl+Shift+!), the key's place on the keyboard still tells the digit.
int DigitKey(const QKeyEvent& AEvent)
{
  // Works for 1 to 9; other keys come back unchanged. Scan code 12, for example, gives Key_1 + 2,
  // which is Key_3.
  const int key = AEvent.key();
  if (key >= Qt::Key_1 && key <= Qt::Key_9)
    return key;
  const QString platform = QGuiApplication::platformName();
  const quint32 scanCode = AEvent.nativeScanCode();
  // The evdev key codes of the digits 1 .. 9, as X11 and Wayland report them.
  if ((platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))) && scanCode >= 10
      && scanCode <= 18)
    return Qt::Key_1 + int(scanCode - 10);
  return key;
}

// The font database resolves a family's aliases through fontconfig at every question,
// which costs more than the rest of an editor's construction; the answer stays the same.
bool HasFontFamily(const QString& AName)
{
  // Shared by all editors of the process, so a family name is looked up once however many editors
  // use it.
  static QHash<QString, bool> known;
  auto family = known.constFind(AName);
  if (family == known.constEnd())
    family = known.insert(AName, QFontDatabase::hasFamily(AName));
  return *family;
}

}

TCustomHexEditor::TCustomHexEditor(QWidget* AParent) : QAbstractScrollArea(AParent)
{
  setFocusPolicy(Qt::StrongFocus);
  // Without this attribute Qt delivers no input method events, and composed characters would not
  // reach inputMethodEvent.
  setAttribute(Qt::WA_InputMethodEnabled);
  // Every pixel is painted, so nothing is erased first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
  // Moves must arrive without a pressed button too, as the cursor shape depends on what lies below
  // the pointer.
  viewport()->setMouseTracking(true);
  viewport()->setCursor(Qt::IBeamCursor);
  verticalScrollBar()->setSingleStep(1);
  horizontalScrollBar()->setSingleStep(1);
  connect(&FCaretTimer, &QTimer::timeout, this, [this] { BlinkCaret(); });
  FSelectionTimer.setInterval(60);
  connect(&FSelectionTimer, &QTimer::timeout, this, [this] { SelectionTimer(); });
  LoadBookmarkImages(QPixmap(QString::fromLatin1(DefaultBookmarkBitmap)));
  FFont.SetName(QStringLiteral("Courier New"));
  FFont.SetSize(9);
  // Connected after the name and size are set, so that the setup calls FontChanged once,
  // explicitly, and not for each property.
  FFont.OnChange = [this](TPersistent*) { FontChanged(); };
  FontChanged();
  // The font has set the size of a character by now; with the viewport's size known as well, the
  // scroll ranges are worked out again.
  SetClientSize(viewport()->width(), viewport()->height());
  UpdateScrollBars();
}

TCustomHexEditor::~TCustomHexEditor()
{
  // FFont may still report a change while it is being torn down, and FontChanged must not run on a
  // half-destroyed editor.
  FFont.OnChange = nullptr;
}

// ---- Font and bookmark images -----------------------------------------------------

void TCustomHexEditor::FontChanged()
{
  FQFont = FFont.ToQFont();
  if (!HasFontFamily(FFont.Name()))
    FQFont.setFamily(QString::fromLatin1(FallbackFontName));
  FQFont.setStyleHint(QFont::TypeWriter);
  // Both caches hold results measured with the previous font and would give wrong sizes and
  // layouts if kept.
  FShrunkFontSizes.clear();
  FTextCache.clear();
  setFont(FQFont);
  const QFontMetrics metrics(FQFont);
  // The width of "w" is the column width, which wider characters are shrunk to fit. The two extra
  // pixels of height are spacing that CaretRect takes off again.
  SetCharSize(metrics.horizontalAdvance(QLatin1Char('w')), metrics.height() + 2);
  CaretShapeChanged();
  UpdateScrollBars();
  viewport()->update();
}

int TCustomHexEditor::ShrunkFontPixelSize(QChar AChar)
{
  // Measuring is costly, so the result is kept per UTF-16 code until the font changes.
  const auto known = FShrunkFontSizes.constFind(AChar.unicode());
  if (known != FShrunkFontSizes.constEnd())
    return *known;
  QFont font = FQFont;
  int size = FFont.Size();
  // Tries one point less at a time until the character fits the column or 1 point is reached.
  // Points become pixels through the resolution: 6 points at 96 pixels per inch are 6 * 96 / 72 =
  // 8 pixels.
  while (size >= 2 && QFontMetrics(font).horizontalAdvance(AChar) > CharWidth())
    font.setPixelSize(qMax(1, MulDiv(--size, FFont.PixelsPerInch(), 72)));
  return *FShrunkFontSizes.insert(AChar.unicode(), font.pixelSize());
}

// The reference points into the cache, which a later call may empty, so it must be used before the
// next text is asked for.
const QStaticText& TCustomHexEditor::CachedText(const QString& AText)
{
  auto known = FTextCache.find(AText);
  if (known != FTextCache.end())
    return *known;
  // A full cache is emptied as a whole, which bounds its memory without tracking the age of the
  // entries.
  if (FTextCache.size() >= MaxCachedTexts)
    FTextCache.clear();
  QStaticText text(AText);
  // The default format guesses, and data that happens to look like markup would be laid out as
  // rich text.
  text.setTextFormat(Qt::PlainText);
  text.prepare(QTransform(), FQFont);
  return *FTextCache.insert(AText, text);
}

void TCustomHexEditor::SetBookmarkBitmap(const QPixmap& AValue)
{
  // A null pixmap restores the built-in images. One of the wrong size raises before anything is
  // replaced, so the current images stay in use.
  if (AValue.isNull())
  {
    LoadBookmarkImages(QPixmap(QString::fromLatin1(DefaultBookmarkBitmap)));
    return;
  }
  if (AValue.size() != QSize(BookmarkImageSize * BookmarkImageCount, BookmarkImageSize))
    throw EHexEditor(QString::fromLatin1(SInvalidBookmarkBitmap));
  LoadBookmarkImages(AValue);
}

void TCustomHexEditor::LoadBookmarkImages(const QPixmap& ABitmap)
{
  FBookmarkBitmap = ABitmap;
  // In this format each pixel is one QRgb, which the cast of the scan lines below relies on.
  QImage strip = ABitmap.toImage().convertToFormat(QImage::Format_ARGB32);
  // The top left pixel gives the transparent colour for the whole strip: each pixel equal to it,
  // in all nine images, is cleared.
  const QRgb mask = strip.pixel(0, 0);
  for (int y = 0; y < strip.height(); ++y)
  {
    auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
    for (int x = 0; x < strip.width(); ++x)
      if (line[x] == mask)
        line[x] = qRgba(0, 0, 0, 0);
  }
  // Image i starts at x = i * 14, so image 2 covers the columns 28 to 41.
  for (int i = 0; i < BookmarkImageCount; ++i)
    FBookmarkImages[std::size_t(i)] =
      QPixmap::fromImage(strip.copy(i * BookmarkImageSize, 0, BookmarkImageSize, BookmarkImageSize));
  viewport()->update();
}

// ---- Painting ---------------------------------------------------------------------

void TCustomHexEditor::Paint(QPainter& ACanvas, const QRect& ARect)
{
  // The content is painted first, because the caret inverts the pixels already there. Hiding the
  // caret therefore needs no drawing of its own: the area is repainted and the inversion left out.
  THexEditorPainter(*this, ACanvas, ARect).Paint();
  const QRect caret = CaretRect();
  if (!FCaretOn || !caret.intersects(ARect))
    return;
  ACanvas.save();
  // An exclusive or with white flips each colour bit, which keeps the character below a full-cell
  // caret readable.
  ACanvas.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  ACanvas.fillRect(caret, Qt::white);
  ACanvas.restore();
}

void TCustomHexEditor::paintEvent(QPaintEvent* AEvent)
{
  QPainter painter(viewport());
  // An exception must not pass through the event loop: it is shown as an error instead.
  try
  {
    Paint(painter, AEvent->rect());
  }
  catch (const Exception& error)
  {
    ReportPaintError(error.Message());
  }
  catch (const std::exception& error)
  {
    ReportPaintError(QString::fromLocal8Bit(error.what()));
  }
}

void TCustomHexEditor::ReportPaintError(const QString& AMessage)
{
  // A failing paint may be repeated many times before the message is handled. While one report is
  // pending, further ones are dropped, so that dialogs do not pile up.
  if (FPaintErrorPending)
    return;
  FPaintErrorPending = true;
  // Queued, so that the dialog opens from the event loop after the paint event has ended and its
  // painter is gone.
  QMetaObject::invokeMethod(
    this,
    [this, AMessage] {
      // Clears the flag on each way out, an exception included; otherwise no later paint error
      // would be shown.
      const auto done = qScopeGuard([this] { FPaintErrorPending = false; });
      TMessageDlgRequest request;
      request.Text = AMessage;
      request.DlgType = mtError;
      request.Buttons = mbOK;
      const QSize size = MeasureMessageDlg(AMessage, mtError, mbOK);
      // The position is the dialog's top left corner, so half its measured size is taken off the
      // window's centre: 150 and 50 pixels for a box of 300 x 100.
      request.Position = window()->frameGeometry().center() - QPoint(size.width() / 2, size.height() / 2);
      MessageDlgPos(request);
    },
    Qt::QueuedConnection);
}

void TCustomHexEditor::Invalidate()
{
  viewport()->update();
  UpdateScrollBars();
}

void TCustomHexEditor::changeEvent(QEvent* AEvent)
{
  QAbstractScrollArea::changeEvent(AEvent);
  if (AEvent->type() == QEvent::PaletteChange || AEvent->type() == QEvent::EnabledChange)
    viewport()->update();
}

// ---- Scrolling and size -----------------------------------------------------------

void TCustomHexEditor::UpdateScrollBars()
{
  // Showing or hiding a bar resizes the viewport, which may change the ranges again.
  if (FUpdatingScrollBars)
  {
    // A nested call changes no bar itself; it asks the outer call's loop for another pass.
    FScrollBarsDirty = true;
    return;
  }
  FUpdatingScrollBars = true;
  const auto done = qScopeGuard([this] { FUpdatingScrollBars = false; });
  // Repeats while a pass has caused a nested update. The limit of four ends the case where a bar's
  // appearance makes it unnecessary and its removal makes it necessary again.
  for (int pass = 0; pass < 4; ++pass)
  {
    FScrollBarsDirty = false;
    QScrollBar* vertical = verticalScrollBar();
    // The bar counts scrollable rows from 0, so a value of 0 stands for TopRow() equal to
    // FixedRows. scrollContentsBy adds the fixed rows back.
    vertical->setRange(0, MaxTopRow() - FixedRows);
    vertical->setPageStep(VisibleRowCount());
    vertical->setValue(TopRow() - FixedRows);
    QScrollBar* horizontal = horizontalScrollBar();
    // Where the leftmost column's limit is below FixedCols, the maximum keeps the range at 0
    // instead of negative.
    horizontal->setRange(0, qMax(FixedCols, MaxLeftCol()) - FixedCols);
    horizontal->setPageStep(VisibleColCount());
    horizontal->setValue(LeftCol() - FixedCols);
    if (!FScrollBarsDirty)
      break;
  }
}

void TCustomHexEditor::scrollContentsBy(int, int)
{
  // Values set by UpdateScrollBars come from the core's own position; sending them back while the
  // ranges are half updated could move the view.
  if (FUpdatingScrollBars)
    return;
  SetTopRow(verticalScrollBar()->value() + FixedRows);
  SetLeftCol(horizontalScrollBar()->value() + FixedCols);
}

void TCustomHexEditor::TopLeftChanged()
{
  UpdateScrollBars();
  viewport()->update();
  THexEditorCore::TopLeftChanged();
}

void TCustomHexEditor::SizeChanged()
{
  UpdateScrollBars();
  viewport()->update();
  THexEditorCore::SizeChanged();
}

void TCustomHexEditor::resizeEvent(QResizeEvent* AEvent)
{
  QAbstractScrollArea::resizeEvent(AEvent);
  // The core gets the new size first, so that fitting the bytes per row and the scroll ranges are
  // based on it.
  SetClientSize(viewport()->width(), viewport()->height());
  FitBytesPerRow();
  UpdateScrollBars();
  viewport()->update();
  // The caret follows once the scroll area has laid out its bars.
  QMetaObject::invokeMethod(this, [this] { UpdateCaretPosition(); }, Qt::QueuedConnection);
}

void TCustomHexEditor::wheelEvent(QWheelEvent* AEvent)
{
  // A wheel turn with a modifier held is left to the scroll area's standard handling.
  if (AEvent->modifiers() != Qt::NoModifier)
  {
    QAbstractScrollArea::wheelEvent(AEvent);
    return;
  }
  // A page for each notch; finer wheels add up to notches.
  FWheelDelta += AEvent->angleDelta().y();
  // A notch is 120 units, and the rest is kept for the next event: three events of -50 make -150,
  // which scrolls one page down and leaves -30. A page is one row less than the visible rows, so
  // with 20 visible rows the view moves by 19 and one row stays in sight.
  for (; FWheelDelta <= -120; FWheelDelta += 120)
    SetTopRow(qMin(qMax(FixedRows, RowCount() - VisibleRowCount()), TopRow() + VisibleRowCount() - 1));
  for (; FWheelDelta >= 120; FWheelDelta -= 120)
    SetTopRow(qMax(FixedRows, TopRow() - VisibleRowCount() + 1));
  UpdateCaretPosition();
  AEvent->accept();
}

// ---- Caret ------------------------------------------------------------------------

THexEditorCaretKind TCustomHexEditor::EffectiveCaretKind() const
{
  // An explicitly chosen kind wins. Automatic choice shows the mode: a line at the bottom for a
  // read-only view, a bar on the left for inserting, the full cell for overwriting.
  if (CaretKind() != ckAuto)
    return CaretKind();
  if (ReadOnlyView())
    return ckBottom;
  return InsertMode() ? ckLeft : ckFull;
}

QRect TCustomHexEditor::CaretRect() const
{
  // An empty rectangle makes the repaint requests that use it do nothing while there is no caret.
  if (!FCaretCreated)
    return QRect();
  const int width = CharWidth();
  // The two pixels of row spacing are left out: a cell of 8 x 18 gives a caret 16 high, and the
  // bottom kind is an 8 x 2 line that starts 14 below the top.
  const int height = qMax(1, CharHeight() - 2);
  switch (EffectiveCaretKind())
  {
    case ckLeft:
      return QRect(FCaretPoint, QSize(qMin(2, width), height));
    case ckBottom:
      return QRect(FCaretPoint.x(), FCaretPoint.y() + qMax(0, height - 2), width, qMin(2, height));
    default:
      return QRect(FCaretPoint, QSize(width, height));
  }
}

void TCustomHexEditor::CreateCaret()
{
  // Set before UpdateCaretPosition, as PlaceCaret does nothing without a caret.
  FCaretCreated = true;
  FCaretOn = true;
  const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
  // The flash time covers a whole on and off cycle, so 1000 ms toggles the caret each 500 ms. With
  // 0 the timer is not started and the caret stays on.
  if (flashTime > 0)
    FCaretTimer.start(flashTime / 2);
  UpdateCaretPosition();
  viewport()->update(CaretRect());
}

void TCustomHexEditor::DestroyCaret()
{
  // Requested while the caret still exists; once FCaretCreated is false, CaretRect is empty and
  // the last image would stay on screen.
  viewport()->update(CaretRect());
  FCaretTimer.stop();
  FCaretCreated = false;
  FCaretOn = false;
}

void TCustomHexEditor::BlinkCaret()
{
  FCaretOn = !FCaretOn;
  viewport()->update(CaretRect());
}

void TCustomHexEditor::CaretShapeChanged()
{
  // The whole cell is repainted, because it covers both the old shape and the new one.
  if (FCaretCreated)
    viewport()->update(QRect(FCaretPoint, QSize(CharWidth(), CharHeight())));
}

void TCustomHexEditor::UpdateCaretPosition()
{
  // The rectangle is empty when the current cell is scrolled out of view. The caret then goes to a
  // point outside the viewport, and column -1 leaves the active field as it is.
  const QRect cell = CellRect(Col(), Row());
  if (!cell.isEmpty())
    PlaceCaret(cell.topLeft(), Col());
  else
    PlaceCaret(QPoint(-50, -50), -1);
}

void TCustomHexEditor::PlaceCaret(const QPoint& APoint, int AColumn)
{
  if (!hasFocus() || !FCaretCreated)
    return;
  // Moving between the hex and the character field changes which one counts as active, so the
  // whole viewport is repainted and not just the caret.
  if (AColumn >= 0 && GetIsCharFieldCol(AColumn) != FCharFieldActive)
  {
    FCharFieldActive = !FCharFieldActive;
    viewport()->update();
  }
  // The old place is repainted before the caret moves and the new place after it; CaretRect
  // follows FCaretPoint, so the order matters.
  viewport()->update(CaretRect());
  FCaretPoint = APoint;
  // A moved caret shows at once and blinks from there.
  FCaretOn = true;
  // Restarting gives the moved caret a full visible phase. An inactive timer stays off, so a caret
  // that does not blink does not start to.
  if (FCaretTimer.isActive())
    FCaretTimer.start();
  viewport()->update(CaretRect());
}

void TCustomHexEditor::focusInEvent(QFocusEvent* AEvent)
{
  QAbstractScrollArea::focusInEvent(AEvent);
  CreateCaret();
  viewport()->update();
}

void TCustomHexEditor::focusOutEvent(QFocusEvent* AEvent)
{
  QAbstractScrollArea::focusOutEvent(AEvent);
  DestroyCaret();
  // The release may go to another window, so selecting ends here; otherwise the timer would go on
  // moving the selection.
  SetSelecting(false);
  EndGridSelecting();
  viewport()->update();
}

bool TCustomHexEditor::CanFocus() const
{
  return isVisible() && isEnabled() && window()->isEnabled();
}

// ---- Keys -------------------------------------------------------------------------

bool TCustomHexEditor::event(QEvent* AEvent)
{
  // Qt's own handling uses Tab to move the focus before keyPressEvent is reached, so the key is
  // taken out here when the editor wants it.
  if (AEvent->type() == QEvent::KeyPress && WantTabs())
  {
    auto* key = static_cast<QKeyEvent*>(AEvent);
    const Qt::KeyboardModifiers modifiers =
      key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Shift+Tab arrives as Backtab. With Ctrl, Alt or Meta the key keeps its usual meaning; other
    // modifiers, such as the keypad's, were masked out above.
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier))
    {
      keyPressEvent(key);
      return true;
    }
  }
  return QAbstractScrollArea::event(AEvent);
}

void TCustomHexEditor::KeyDown(int AKey, Qt::KeyboardModifiers AShift)
{
  // The press of a modifier key counts that key as held.
  switch (AKey)
  {
    case Qt::Key_Shift:
      AShift |= Qt::ShiftModifier;
      break;
    case Qt::Key_Control:
      AShift |= Qt::ControlModifier;
      break;
    case Qt::Key_Alt:
      AShift |= Qt::AltModifier;
      break;
    case Qt::Key_Meta:
      AShift |= Qt::MetaModifier;
      break;
    default:
      break;
  }
  if (OnKeyDown)
    OnKeyDown(this, AKey, AShift);
  // A key that is 0 once the handler has run is not passed to the core.
  if (AKey != 0)
    THexEditorCore::KeyDown(AKey, AShift);
}

void TCustomHexEditor::keyPressEvent(QKeyEvent* AEvent)
{
  const Qt::KeyboardModifiers modifiers = AEvent->modifiers();
  const bool command = modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  // The key is handled before its text is typed. Digits are recovered from the keyboard position
  // just for Ctrl combinations, so that plain typing keeps the key Qt reported.
  KeyDown(modifiers & Qt::ControlModifier ? DigitKey(*AEvent) : AEvent->key(), modifiers);
  // Delete brings no character to type; Escape goes on to the dialog.
  if (!command && AEvent->key() != Qt::Key_Delete)
    TypeText(AEvent->text());
  // An ignored event travels on to the parent widget; all other keys stop here, whether or not
  // they had an effect.
  if (AEvent->key() == Qt::Key_Escape)
    AEvent->ignore();
  else
    AEvent->accept();
}

void TCustomHexEditor::inputMethodEvent(QInputMethodEvent* AEvent)
{
  // Just the committed text is typed; text still being composed changes no data.
  TypeText(AEvent->commitString());
  AEvent->accept();
}

QVariant TCustomHexEditor::inputMethodQuery(Qt::InputMethodQuery AQuery) const
{
  switch (AQuery)
  {
    case Qt::ImEnabled:
      return !ReadOnlyView();
    case Qt::ImCursorRectangle:
      // The caret point is relative to the viewport, while Qt expects widget coordinates, hence
      // the viewport's offset.
      return QRect(FCaretPoint + viewport()->pos(), QSize(CharWidth(), CharHeight()));
    default:
      return QAbstractScrollArea::inputMethodQuery(AQuery);
  }
}

void TCustomHexEditor::TypeText(const QString& AText)
{
  // Goes by UTF-16 units, so a character above U+FFFF arrives as two surrogates, each with its own
  // OnKeyPress.
  for (QChar c : AText)
  {
    if (OnKeyPress)
      OnKeyPress(this, c);
    TypeChar(c);
  }
}

// ---- Mouse ------------------------------------------------------------------------

TGridCoord TCustomHexEditor::AdjustMouseCell(QPoint& APoint) const
{
  TGridCoord cell = MouseCoord(APoint.x(), APoint.y());
  // In insert mode the caret stands between bytes: a point in the right half of a cell
  // means the next one.
  if (!InsertModeOn() || cell.X < FixedCols || cell.Y < FixedRows)
    return cell;
  const int half = CharWidth() / 2;
  const int lastCol = ColCount() - 1;
  // The last column of either field is left out, since its right neighbour is not the next byte of
  // that field. With cells 8 wide and a column starting at 80, x = 84 already means the next
  // column.
  if (APoint.x() >= ColumnLeft(cell.X) + half && cell.X != lastCol && cell.X != LastHexCol())
  {
    ++cell.X;
    APoint.setX(ColumnLeft(cell.X) + 1);
  }
  // Right of the middle of a field's last column, the place after it is the first column of that
  // field one row down. A step made just above does not trigger this as well, because it left the
  // point 1 pixel into its new cell.
  if ((cell.X == lastCol || cell.X == LastHexCol()) && APoint.x() > ColumnLeft(cell.X) + half
      && cell.Y + 1 < RowCount())
  {
    cell = {cell.X == lastCol ? FirstCharCol() : FixedCols, cell.Y + 1};
    APoint = QPoint(ColumnLeft(cell.X), APoint.y() + RowHeight());
  }
  return cell;
}

bool TCustomHexEditor::IsPointInSelection(int AX, int AY) const
{
  if (!HasSelection() || DataSize() == 0)
    return false;
  const TGridCoord cell = MouseCoord(AX, AY);
  if (cell.X < FixedCols || cell.Y < FixedRows)
    return false;
  const int position = GetPositionAtCursor(cell.X, cell.Y);
  // The last row can have cells past the end of the data; these belong to no selection.
  return position < DataSize() && IsSelected(position);
}

bool TCustomHexEditor::IsPointInFixedArea(int AX, int AY) const
{
  const TGridCoord cell = MouseCoord(AX, AY);
  return cell.X < FixedCols || cell.Y < FixedRows;
}

bool TCustomHexEditor::MouseOverSelection() const
{
  const QPoint point = viewport()->mapFromGlobal(QCursor::pos());
  return IsPointInSelection(point.x(), point.y());
}

void TCustomHexEditor::mousePressEvent(QMouseEvent* AEvent)
{
  MousePress(AEvent, false);
}

void TCustomHexEditor::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
  MousePress(AEvent, true);
}

void TCustomHexEditor::MousePress(QMouseEvent* AEvent, bool ADoubleClick)
{
  const QPoint pointer = AEvent->position().toPoint();
  QPoint point = pointer;
  FLastMousePoint = pointer;
  SetSelecting(false);
  FResetOnUp = false;
  const bool left = AEvent->button() == Qt::LeftButton;
  // A left press is moved to the nearest gap between bytes in insert mode, and the point with it;
  // OnMouseDown below receives that adjusted point. Other buttons keep the cell under the pointer.
  const TGridCoord cell = left ? AdjustMouseCell(point) : MouseCoord(point.x(), point.y());
  // Tested with the raw pointer, since the adjusted point may already lie in a cell outside the
  // selection.
  const bool overSelection = IsPointInSelection(pointer.x(), pointer.y());
  const bool gridSkipped = overSelection || cell.X < FixedCols || cell.Y < FixedRows;
  // A press on the selection or the fixed area sets the focus but leaves the current cell alone.
  // For buttons other than the left, the cell -1, -1 makes GridMouseDown stop after the focus.
  if (gridSkipped)
  {
    if (CanFocus())
      setFocus(Qt::MouseFocusReason);
  }
  else
    GridMouseDown(left ? cell : TGridCoord{-1, -1}, ADoubleClick);
  // Runs after GridMouseDown has moved to the pressed cell, so the new selection starts there. A
  // double click clears the old selection without starting to select.
  if (left && !overSelection && cell.X >= FixedCols && cell.Y >= FixedRows)
  {
    ResetSelection(true);
    if (!ADoubleClick)
      SetSelecting(true);
  }
  // A press inside the selection may not be a plain click, so clearing is put off to the release
  // and depends on the pointer staying in this cell.
  if (left && overSelection)
  {
    FPressedCell = cell;
    FResetOnUp = true;
  }
  // Where the grid was skipped, the handler is called just if the editor could take the focus.
  if (OnMouseDown && (!gridSkipped || hasFocus()))
    OnMouseDown(this, AEvent->button(), AEvent->modifiers(), point.x(), point.y());
  AEvent->accept();
}

// The grid's own press: the focus, then for a left press on a cell the current cell and
// the selecting state that lasts until the release.
void TCustomHexEditor::GridMouseDown(const TGridCoord& ACell, bool ADoubleClick)
{
  if (CanFocus() && !hasFocus())
    setFocus(Qt::MouseFocusReason);
  if (ADoubleClick || ACell.X < FixedCols || ACell.Y < FixedRows)
    return;
  // The current cell is set before the state and its timer start, so that the first tick already
  // works from the pressed cell.
  MoveColRow(ACell.X, ACell.Y, true);
  FGridSelecting = true;
  FSelectionTimer.start();
}

void TCustomHexEditor::GridMouseMove(const TGridCoord& ACell)
{
  // A move within the current cell is dropped, so small pointer movements and timer ticks at the
  // edge of the data cause no work.
  if (ACell.X >= FixedCols && ACell.Y >= FixedRows && (ACell.X != Col() || ACell.Y != Row()))
    MoveColRow(ACell.X, ACell.Y, true);
}

void TCustomHexEditor::EndGridSelecting()
{
  FGridSelecting = false;
  FSelectionTimer.stop();
}

void TCustomHexEditor::mouseMoveEvent(QMouseEvent* AEvent)
{
  const QPoint pointer = AEvent->position().toPoint();
  FLastMousePoint = pointer;
  if (AEvent->buttons() == Qt::LeftButton)
  {
    QPoint point = pointer;
    const TGridCoord cell = AdjustMouseCell(point);
    if (FGridSelecting)
      GridMouseMove(cell);
    // Leaving the pressed cell clears the flag for good; coming back to it does not set it again.
    FResetOnUp = FResetOnUp && cell == FPressedCell;
  }
  UpdateMouseCursor(pointer, AEvent->buttons(), AEvent->modifiers());
}

void TCustomHexEditor::mouseReleaseEvent(QMouseEvent* AEvent)
{
  QPoint point = AEvent->position().toPoint();
  FLastMousePoint = point;
  const TGridCoord cell = AdjustMouseCell(point);
  // The last move may not have reached the release point, so the selection is extended to it
  // before selecting ends.
  if (FGridSelecting)
  {
    GridMouseMove(cell);
    EndGridSelecting();
  }
  // A click in the selection without leaving its cell: now the selection is dropped and the caret
  // goes to the clicked cell.
  if (FResetOnUp)
  {
    FResetOnUp = false;
    ResetSelection(true);
    if (cell.X >= FixedCols && cell.Y >= FixedRows)
      MoveColRow(cell.X, cell.Y, true);
  }
}

// While a left press selects, a pointer beyond the cells scrolls a row or a column
// towards it at every tick, and the selection follows.
void TCustomHexEditor::SelectionTimer()
{
  if (!FGridSelecting)
    return;
  const QPoint pointer = FLastMousePoint;
  // Clamped into the cell area first, so that a pointer beyond one edge still gives a usable cell
  // along the other axis.
  QPoint inside(qBound(FixedWidth(), pointer.x(), ClientWidth() - 1),
                qBound(FixedHeight(), pointer.y(), ClientHeight() - 1));
  TGridCoord cell = AdjustMouseCell(inside);
  if (cell.X < FixedCols || cell.Y < FixedRows)
    cell = {Col(), Row()};
  // Picks the row just outside the view: with TopRow() 10 and 20 visible rows, 10 to 29 are shown,
  // and a pointer below them selects row 30. Columns work the same way.
  if (pointer.y() < FixedHeight())
    cell.Y = TopRow() - 1;
  else if (pointer.y() >= ClientHeight())
    cell.Y = TopRow() + VisibleRowCount();
  if (pointer.x() < FixedWidth())
    cell.X = LeftCol() - 1;
  else if (pointer.x() >= ClientWidth())
    cell.X = LeftCol() + VisibleColCount();
  // At the first or last row or column the target stays on the grid, and GridMouseMove ignores it
  // once the current cell is there.
  cell.X = qBound(FixedCols, cell.X, ColCount() - 1);
  cell.Y = qBound(FixedRows, cell.Y, RowCount() - 1);
  GridMouseMove(cell);
}

void TCustomHexEditor::UpdateMouseCursor(const QPoint& APoint, Qt::MouseButtons AButtons,
                                         Qt::KeyboardModifiers AModifiers)
{
  // The arrow needs no button and no modifier held, so the text cursor stays during a drag even
  // when the pointer crosses the selection.
  const bool arrow = AButtons == Qt::NoButton && AModifiers == Qt::NoModifier
                  && (IsPointInSelection(APoint.x(), APoint.y()) || IsPointInFixedArea(APoint.x(), APoint.y()));
  const Qt::CursorShape shape = arrow ? Qt::ArrowCursor : Qt::IBeamCursor;
  // This runs at each mouse move, so the cursor is set just when its shape differs.
  if (viewport()->cursor().shape() != shape)
    viewport()->setCursor(shape);
}
