/*
 * Paints a grid's column titles, filter cells and row indicator, and turns mouse input on them
 * into calls on the grid. The title header and the indicator keep no grid data: captions, check
 * marks, sort markers, filter texts and row states are read from FGrid at each paint. Painting and
 * hit testing share the same rectangle functions, so a click lands on what was drawn. The filter
 * editor is a line edit laid over its cell, and its text goes back to the grid when it closes. The
 * indicator instead filters the events of the vertical header's viewport and paints in the
 * header's place.
 */
#include "platform/DBGrid.Header.h"

#include "platform/DBGrid.h"
#include "platform/DataSet.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QTableView>

namespace {

// Sizes in pixels, used both for painting and for the layout or hit tests that must agree with it.
constexpr int HeaderCheckBoxSize = 13;
constexpr int FilterButtonWidth = 15;
constexpr int IndicatorMarkWidth = 11;
constexpr int IndicatorCheckWidth = 17;

// The option is always marked enabled, so the box looks the same whether or not the widget is
// enabled.
void DrawCheckBox(QPainter& APainter, const QWidget& AWidget, const QRect& ARect, bool AChecked)
{
  QStyleOptionButton option;
  option.rect = ARect;
  option.state = QStyle::State_Enabled | (AChecked ? QStyle::State_On : QStyle::State_Off);
  option.palette = AWidget.palette();
  AWidget.style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &APainter, &AWidget);
}

// Only the raised background is drawn, as the option gets no text; callers paint their content
// over it.
void DrawHeaderCell(QPainter& APainter, const QWidget& AWidget, const QRect& ARect)
{
  QStyleOptionHeader option;
  option.initFrom(&AWidget);
  option.rect = ARect;
  option.state |= QStyle::State_Raised;
  AWidget.style()->drawControl(QStyle::CE_HeaderSection, &option, &APainter, &AWidget);
}

// A solid triangle pointing down (or up), centred in the rectangle.
void DrawTriangle(QPainter& APainter, const QRect& ARect, bool AUp, const QColor& AColor)
{
  // At most 7 pixels wide, which gives a height of (7 + 1) / 2 = 4; a narrower rectangle shrinks
  // both.
  const int width = qMin(ARect.width(), 7);
  const int height = (width + 1) / 2;
  const int left = ARect.center().x() - width / 2;
  const int top = ARect.center().y() - height / 2;
  QPolygon triangle;
  if (AUp)
    triangle << QPoint(left, top + height) << QPoint(left + width, top + height) << QPoint(left + width / 2, top);
  else
    triangle << QPoint(left, top) << QPoint(left + width, top) << QPoint(left + width / 2, top + height);
  // Pen and brush are put back afterwards, since callers go on drawing with the same painter.
  APainter.save();
  APainter.setPen(Qt::NoPen);
  APainter.setBrush(AColor);
  APainter.drawPolygon(triangle);
  APainter.restore();
}

} // namespace

// --- TDBGridTitle -----------------------------------------------------------------------

TDBGridTitle::TDBGridTitle(TDBGrid& AGrid) : QHeaderView(Qt::Horizontal), FGrid(AGrid)
{
  // The base class must not treat clicks as its own: mouseReleaseEvent decides what a click is and
  // Clicked sends it on.
  setSectionsClickable(false);
  setHighlightSections(false);
  // Moves have to arrive without a button held, or FHotSection could not follow the pointer.
  setMouseTracking(true);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// FResizeMode stands for the mode of all sections, so the mode has to be changed through here; a
// direct call to setSectionResizeMode would leave it stale and a later change could be skipped.
void TDBGridTitle::SetResizeMode(QHeaderView::ResizeMode AMode)
{
  if (AMode == FResizeMode)
    return;
  FResizeMode = AMode;
  setSectionResizeMode(AMode);
}

// The filter row adds the height of a grid row plus 2 pixels, one above and one below the editor.
// With a title height of 20 and a row height of 18 the header asks for 40, and the editor gets 18.
QSize TDBGridTitle::sizeHint() const
{
  const int height = FGrid.TitleHeight() + (FGrid.FilterRowVisible() ? FGrid.RowHeight() + 2 : 0);
  return QSize(length(), height);
}

// In viewport coordinates, so it moves with horizontal scrolling and can be compared with mouse
// positions directly.
QRect TDBGridTitle::SectionRect(int ASection) const
{
  return QRect(sectionViewportPosition(ASection), 0, sectionSize(ASection), viewport()->height());
}

// Centred in the title part only, not in the whole section, so the box stays put when the filter
// row is shown.
QRect TDBGridTitle::CheckBoxRect(int ASection) const
{
  const QRect section = SectionRect(ASection);
  return QRect(section.left() + 3, (FGrid.TitleHeight() - HeaderCheckBoxSize) / 2, HeaderCheckBoxSize, HeaderCheckBoxSize);
}

// Takes what the title height leaves of the viewport, so its height is only meaningful while the
// filter row is shown.
QRect TDBGridTitle::FilterRect(int ASection) const
{
  const QRect section = SectionRect(ASection);
  return QRect(section.left(), FGrid.TitleHeight(), section.width(), section.height() - FGrid.TitleHeight());
}

// Lies at the right end inside the cell's one-pixel border. QRect's right edge is inclusive, hence
// the + 1: with an inner right edge of 98 the button covers 84 to 98, which is 15 pixels.
QRect TDBGridTitle::FilterButtonRect(int ASection) const
{
  const QRect filter = FilterRect(ASection).adjusted(1, 1, -1, -1);
  return QRect(filter.right() - FilterButtonWidth + 1, filter.top(), FilterButtonWidth, filter.height());
}

// The caption gets what the other parts leave. For a section from 0 to 99 the text starts as 3 to
// 96; a check box moves its left edge to 3 + 13 + 3 = 19, and a sort marker then moves its right
// edge to 86. The caption must therefore be drawn after both and is elided to the remaining width.
void TDBGridTitle::paintSection(QPainter* APainter, const QRect& ARect, int ALogicalIndex) const
{
  // The logical index of a section is used as the column's index, so a section without a column
  // paints nothing.
  if (ALogicalIndex < 0 || ALogicalIndex >= FGrid.Columns().Count())
    return;
  const TDBGridColumn& column = FGrid.Columns().Items(ALogicalIndex);
  QRect title(ARect.left(), ARect.top(), ARect.width(), FGrid.TitleHeight());
  DrawHeaderCell(*APainter, *this, title);
  QRect text = title.adjusted(3, 0, -3, 0);
  if (FGrid.TitleCheckBoxes())
  {
    DrawCheckBox(*APainter, *this, CheckBoxRect(ALogicalIndex).translated(0, ARect.top()), column.Title().Checked());
    text.setLeft(text.left() + HeaderCheckBoxSize + 3);
  }
  PaintSortMarker(*APainter, text, ALogicalIndex);
  APainter->setPen(palette().color(QPalette::ButtonText));
  APainter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(column.Title().Caption(), Qt::ElideRight, text.width()));
  if (FGrid.FilterRowVisible())
    PaintFilterCell(*APainter, QRect(ARect.left(), FGrid.TitleHeight(), ARect.width(), ARect.height() - FGrid.TitleHeight()),
                    ALogicalIndex);
}

// ARect is both input and output: its right edge is moved left past whatever is drawn, so that the
// caption does not run into it. A column that is not sorted leaves it unchanged.
void TDBGridTitle::PaintSortMarker(QPainter& APainter, QRect& ARect, int ALogicalIndex) const
{
  const TDBGridColumnTitle& title = FGrid.Columns().Items(ALogicalIndex).Title();
  if (title.SortMarker() == smNone)
    return;
  const QRect marker(ARect.right() - 8, ARect.top(), 9, ARect.height());
  DrawTriangle(APainter, marker, title.SortMarker() == smAscending, palette().color(QPalette::ButtonText));
  ARect.setRight(marker.left() - 2);
  // The level number is shown only when at least two columns are sorted; with one it would tell
  // nothing.
  int sorted = 0;
  for (const auto& column : FGrid.Columns())
    sorted += column->Title().SortMarker() != smNone ? 1 : 0;
  if (sorted < 2)
    return;
  // Which sort level the column is, in a small font beside the marker.
  QFont small = font();
  small.setPointSizeF(qMax(5.0, small.pointSizeF() * 0.7));
  APainter.save();
  APainter.setFont(small);
  APainter.setPen(palette().color(QPalette::ButtonText));
  const QString number = QString::number(title.SortIndex());
  const int width = QFontMetrics(small).horizontalAdvance(number);
  APainter.drawText(QRect(ARect.right() - width, ARect.top(), width + 1, ARect.height()), Qt::AlignRight | Qt::AlignVCenter, number);
  APainter.restore();
  // With a right edge of 86 and a number 6 pixels wide, the number takes 80 to 86 and the caption
  // may reach 78.
  ARect.setRight(ARect.right() - width - 2);
}

void TDBGridTitle::PaintFilterCell(QPainter& APainter, const QRect& ARect, int ALogicalIndex) const
{
  // drawRect with a thin pen reaches one pixel beyond the rectangle's width and height, so the
  // cell is made smaller to keep its border inside the section.
  const QRect cell = ARect.adjusted(0, 0, -1, -1);
  APainter.fillRect(cell, palette().color(QPalette::Base));
  APainter.setPen(palette().color(QPalette::Mid));
  APainter.drawRect(cell);
  QRect text = cell.adjusted(3, 0, -2, 0);
  if (ALogicalIndex == FHotSection)
  {
    // FilterButtonRect works from the section's place in the viewport; the shift moves the button
    // along when the section is painted at another x, and is zero when it is painted in place.
    const QRect button = FilterButtonRect(ALogicalIndex).translated(ARect.left() - SectionRect(ALogicalIndex).left(), 0);
    DrawHeaderCell(APainter, *this, button);
    DrawTriangle(APainter, button, false, palette().color(QPalette::ButtonText));
    text.setRight(button.left() - 2);
  }
  APainter.setPen(palette().color(QPalette::Text));
  const QString filter = FGrid.ColumnFilterText(FGrid.Columns().Items(ALogicalIndex));
  APainter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(filter, Qt::ElideRight, text.width()));
}

// Tells whether a press at this x would grab a section's edge rather than click the title. With a
// grip of 4 and a section from 100 to 150, x from 146 on counts, and so does 100 to 103, which
// belongs to the edge shared with the section before; the first visible position has no such
// neighbour.
bool TDBGridTitle::OnSectionHandle(int AX) const
{
  // SetResizeMode gives all sections one mode, so the first one answers for the rest. Fixed
  // sections have no handles, and their edges stay clickable.
  if (sectionResizeMode(0) == QHeaderView::Fixed)
    return false;
  const int section = logicalIndexAt(AX);
  if (section < 0)
    return false;
  const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
  const int left = sectionViewportPosition(section);
  const int right = left + sectionSize(section);
  return right - AX <= grip || (AX - left < grip && visualIndex(section) > 0);
}

void TDBGridTitle::mousePressEvent(QMouseEvent* AEvent)
{
  FPressPos = AEvent->position().toPoint();
  // Tested at the press, because dragging the edge moves it and the release position would no
  // longer tell that a resize was going on.
  FPressOnHandle = OnSectionHandle(FPressPos.x());
  QHeaderView::mousePressEvent(AEvent);
}

// A click is a left release near its press that did not begin on a handle. A pointer that
// travelled the drag distance or more counts as a drag and does nothing here.
void TDBGridTitle::mouseReleaseEvent(QMouseEvent* AEvent)
{
  QHeaderView::mouseReleaseEvent(AEvent);
  const QPoint pos = AEvent->position().toPoint();
  if (AEvent->button() == Qt::LeftButton && !FPressOnHandle &&
      (pos - FPressPos).manhattanLength() < QApplication::startDragDistance())
    Clicked(pos, AEvent->modifiers());
}

// The order matters: a position in the filter row is settled first and never reaches the title,
// and a hit on the check box toggles it without also sorting or choosing the column.
void TDBGridTitle::Clicked(const QPoint& APos, Qt::KeyboardModifiers AModifiers)
{
  const int section = logicalIndexAt(APos.x());
  if (section < 0 || section >= FGrid.Columns().Count())
    return;
  if (FGrid.FilterRowVisible() && APos.y() >= FGrid.TitleHeight())
  {
    if (FilterButtonRect(section).contains(APos))
      FGrid.FilterValuesMenu(section, mapToGlobal(FilterButtonRect(section).bottomLeft()));
    else
      EditFilter(section);
    return;
  }
  // Two pixels of slack on each side make the 13-pixel box a 17-pixel target.
  if (FGrid.TitleCheckBoxes() && CheckBoxRect(section).adjusted(-2, -2, 2, 2).contains(APos))
  {
    TDBGridColumnTitle& title = FGrid.Columns().Items(section).Title();
    title.SetChecked(!title.Checked());
    return;
  }
  FGrid.TitleClick(section, AModifiers);
}

void TDBGridTitle::mouseMoveEvent(QMouseEvent* AEvent)
{
  QHeaderView::mouseMoveEvent(AEvent);
  const QPoint pos = AEvent->position().toPoint();
  // Only a position in the filter row makes a section hot; over the titles it is -1, which hides
  // the button again.
  const int hot = FGrid.FilterRowVisible() && pos.y() >= FGrid.TitleHeight() ? logicalIndexAt(pos.x()) : -1;
  // Repainting only on a change keeps plain pointer moves within one cell cheap.
  if (hot != FHotSection)
  {
    FHotSection = hot;
    viewport()->update();
  }
}

// No move event arrives once the pointer is outside, so the button has to be taken away here.
void TDBGridTitle::leaveEvent(QEvent* AEvent)
{
  QHeaderView::leaveEvent(AEvent);
  if (FHotSection >= 0)
  {
    FHotSection = -1;
    viewport()->update();
  }
}

// An editor still open is closed first and its text applied, so there is at most one. That happens
// even when ASection turns out to be out of range.
void TDBGridTitle::EditFilter(int ASection)
{
  CloseFilterEditor(true);
  if (ASection < 0 || ASection >= FGrid.Columns().Count())
    return;
  FFilterSection = ASection;
  FFilterEditor = new QLineEdit(viewport());
  FFilterEditor->setFrame(false);
  FFilterEditor->setGeometry(FilterRect(ASection).adjusted(1, 1, -1, -1));
  FFilterEditor->setText(FGrid.ColumnFilterText(FGrid.Columns().Items(ASection)));
  FFilterEditor->selectAll();
  // The event filter catches Escape before the line edit sees it; Enter and loss of focus both
  // arrive through editingFinished.
  FFilterEditor->installEventFilter(this);
  QObject::connect(FFilterEditor, &QLineEdit::editingFinished, this, [this] { CloseFilterEditor(true); });
  FFilterEditor->show();
  FFilterEditor->setFocus(Qt::MouseFocusReason);
}

// Hiding the editor or moving the focus can emit editingFinished, which calls this method again.
// The text is therefore read first and FFilterSection set to -1 before anything else happens: the
// nested call returns at once, so a text is not applied twice, nor applied after Escape dropped
// it.
void TDBGridTitle::CloseFilterEditor(bool AApply)
{
  if (!FFilterEditor || FFilterSection < 0)
    return;
  const int section = FFilterSection;
  const QString text = FFilterEditor->text();
  FFilterSection = -1;
  FFilterEditor->removeEventFilter(this);
  FFilterEditor->hide();
  // Deleted later, because this may run inside the editor's own signal or key event.
  FFilterEditor->deleteLater();
  FFilterEditor = nullptr;
  FGrid.View().setFocus(Qt::OtherFocusReason);
  // Applied last, when the editor's state is already cleared, so the grid's reaction finds no
  // editor open. The column is looked up again by index and skipped if the index is past the end.
  if (AApply && section < FGrid.Columns().Count())
    FGrid.SetColumnFilterText(FGrid.Columns().Items(section), text);
}

bool TDBGridTitle::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  if (AWatched == FFilterEditor && AEvent->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Escape)
  {
    CloseFilterEditor(false);
    return true;
  }
  return QHeaderView::eventFilter(AWatched, AEvent);
}

// --- TDBGridIndicator --------------------------------------------------------------------

TDBGridIndicator::TDBGridIndicator(TDBGrid& AGrid, QHeaderView& AHeader)
  : QObject(&AHeader), FGrid(AGrid), FHeader(AHeader), FViewport(AHeader.viewport())
{
  // The indicator is a child of the header and goes with it. Row heights are fixed against
  // dragging here, and the minimum of 1 keeps the header from enforcing a taller row than the grid
  // sets.
  FHeader.setSectionsClickable(false);
  FHeader.setHighlightSections(false);
  FHeader.setSectionResizeMode(QHeaderView::Fixed);
  FHeader.setMinimumSectionSize(1);
  FViewport->installEventFilter(this);
}

// Both parts give 2 + 11 + 17 = 30 and check boxes alone 19. With neither the sum would be 2, so
// the column is held at 13, the width it has with the marker alone.
int TDBGridIndicator::Width() const
{
  const TDBGridIndicatorOptions options = FGrid.IndicatorOptions();
  const int width = 2 + (options.Contains(gioShowRowIndicatorEh) ? IndicatorMarkWidth : 0) +
                    (options.Contains(gioShowRowselCheckboxesEh) ? IndicatorCheckWidth : 0);
  return qMax(width, IndicatorMarkWidth + 2);
}

bool TDBGridIndicator::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  // Kept from the start: the viewport still sends events while the header is destroyed,
  // when the header can no longer be asked for it.
  if (AWatched != FViewport)
    return false;
  switch (AEvent->type())
  {
  case QEvent::Paint:
    Paint(static_cast<QPaintEvent*>(AEvent)->rect());
    // Returning true keeps the header from painting its own sections over this.
    return true;
  case QEvent::MouseButtonPress:
    MousePress(*static_cast<QMouseEvent*>(AEvent));
    return true;
  // The header's own moves, releases and double clicks would select or resize rows.
  case QEvent::MouseButtonRelease:
  case QEvent::MouseMove:
  case QEvent::MouseButtonDblClick:
    return true;
  default:
    return false;
  }
}

// Only the rows touching ARect are painted. visualIndexAt gives -1 below the last row, so a
// rectangle reaching past it runs to the last section. If it starts there too, the loop runs over
// all rows, which leaves bottom at the real end: three unscrolled rows of 20 pixels give 59, and
// the empty area starts at 60.
void TDBGridIndicator::Paint(const QRect& ARect) const
{
  // As the header paints its sections, then what lies below the last one.
  if (FHeader.count() == 0)
    return;
  QPainter painter(FHeader.viewport());
  const int width = FHeader.viewport()->width();
  const int height = FHeader.viewport()->height();
  const int first = FHeader.visualIndexAt(ARect.top());
  const int last = FHeader.visualIndexAt(ARect.bottom());
  int bottom = -1;
  for (int visual = qMax(first, 0); visual <= (last < 0 ? FHeader.count() - 1 : last); ++visual)
  {
    const int logical = FHeader.logicalIndex(visual);
    if (FHeader.isSectionHidden(logical))
      continue;
    const QRect section(0, FHeader.sectionViewportPosition(logical), width, FHeader.sectionSize(logical));
    painter.save();
    PaintSection(painter, section, logical);
    painter.restore();
    bottom = section.bottom();
  }
  if (bottom >= ARect.bottom())
    return;
  QStyleOption option;
  option.initFrom(&FHeader);
  // The header is vertical, and styles draw the empty area by this flag.
  option.state &= ~QStyle::State_Horizontal;
  option.rect = QRect(0, bottom + 1, width, height - bottom - 1);
  FHeader.style()->drawControl(QStyle::CE_HeaderEmptyArea, &option, &painter, &FHeader);
}

// The section's logical index serves as the row number for the current row and the bookmark alike.
// Without an active data set only the background is drawn.
void TDBGridIndicator::PaintSection(QPainter& APainter, const QRect& ARect, int ALogicalIndex) const
{
  DrawHeaderCell(APainter, FHeader, ARect);
  const TDataSet* dataSet = FGrid.DataSet();
  if (!dataSet || !dataSet->Active())
    return;
  const TDBGridIndicatorOptions options = FGrid.IndicatorOptions();
  QRect mark(ARect.left() + 1, ARect.top(), IndicatorMarkWidth, ARect.height());
  if (options.Contains(gioShowRowIndicatorEh))
  {
    if (ALogicalIndex == FGrid.CurrentRow())
    {
      const QColor color = FHeader.palette().color(QPalette::ButtonText);
      if (dataSet->State() == dsBrowse)
      {
        // A solid triangle pointing right at the current row.
        const int top = mark.center().y() - 4;
        const QPolygon triangle{QPoint(mark.left() + 3, top), QPoint(mark.left() + 3, top + 8), QPoint(mark.left() + 7, top + 4)};
        APainter.save();
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(color);
        APainter.drawPolygon(triangle);
        APainter.restore();
      }
      else
      {
        APainter.setPen(color);
        APainter.drawText(mark, Qt::AlignCenter, dataSet->State() == dsInsert ? QStringLiteral("*") : QStringLiteral("I"));
      }
    }
    // The check box follows the marker's space, on rows without a marker too, so the boxes line
    // up. From a left edge of 0 the space starts at 1, moves to 12, and the box covers 14 to 26.
    mark.translate(IndicatorMarkWidth, 0);
  }
  if (options.Contains(gioShowRowselCheckboxesEh))
  {
    const QRect box(mark.left() + (IndicatorCheckWidth - HeaderCheckBoxSize) / 2, ARect.center().y() - HeaderCheckBoxSize / 2,
                    HeaderCheckBoxSize, HeaderCheckBoxSize);
    DrawCheckBox(APainter, FHeader, box, FGrid.Selection().Rows().Contains(dataSet->RowBookmark(ALogicalIndex)));
  }
}

// With check boxes shown, a click anywhere in the row's indicator toggles through the grid, not
// just one on the box, and the modifiers are not passed on. A click below the last row does
// nothing.
void TDBGridIndicator::MousePress(const QMouseEvent& AEvent) const
{
  const int row = FHeader.logicalIndexAt(AEvent.position().toPoint().y());
  if (AEvent.button() != Qt::LeftButton || row < 0)
    return;
  if (FGrid.IndicatorOptions().Contains(gioShowRowselCheckboxesEh))
    FGrid.RowCheckBoxClick(row);
  else
    FGrid.ViewClicked(row, AEvent.modifiers());
}

// --- TDBGridIndicatorTitleWidget -------------------------------------------------------------

TDBGridIndicatorTitleWidget::TDBGridIndicatorTitleWidget(TDBGrid& AGrid, QWidget* AParent) : QWidget(AParent), FGrid(AGrid)
{
}

void TDBGridIndicatorTitleWidget::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  DrawHeaderCell(painter, *this, rect());
  if (FGrid.IndicatorTitle().ShowDropDownSign)
    DrawTriangle(painter, rect(), false, palette().color(QPalette::ButtonText));
}

// The grid gets the cell's lower left corner in screen coordinates, so the menu can open right
// under it.
void TDBGridIndicatorTitleWidget::mousePressEvent(QMouseEvent* AEvent)
{
  if (AEvent->button() == Qt::LeftButton)
    FGrid.IndicatorTitleClick(mapToGlobal(rect().bottomLeft()));
}
