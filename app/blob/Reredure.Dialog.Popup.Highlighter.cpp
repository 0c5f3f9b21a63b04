/*
 * Builds a pop-up with an edit above a sorted list, where the user narrows the names by typing and
 * picks one. Each show asks the owner for the name in use, rebuilds the list, selects that name,
 * filters by the text in the edit and fits the window to the rows. Key presses in the edit and the
 * list pass through one event filter; Enter in the list, like a double click there, hands the
 * selected name to the owner's callback and closes the pop-up.
 */
#include "app/blob/Reredure.Dialog.Popup.Highlighter.h"

#include "controls/MyControl.Utils.h"
#include "platform/Skin.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int HighlighterTextMargin = 2;

} // namespace

TPopupHighlighterDialog::TPopupHighlighterDialog(QWidget* AOwner) : TPopupListForm(AOwner)
{
  resize(336, 279);
  QVBoxLayout* layout = ListLayout();
  layout->setSpacing(0);
  // A parent too small for the rows limits the height; the list then scrolls.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  ButtonedEdit = new QLineEdit;
  ButtonedEdit->setFixedHeight(21);
  ButtonedEdit->setClearButtonEnabled(true);
  ButtonedEdit->installEventFilter(this);
  layout->addWidget(ButtonedEdit);
  connect(ButtonedEdit, &QLineEdit::textChanged, this, [this] { FilterHighlighterList(); });

  VirtualDrawTree = new QListWidget;
  VirtualDrawTree->setFrameShape(QFrame::NoFrame);
  VirtualDrawTree->setMouseTracking(true);
  VirtualDrawTree->setItemDelegate(new TPopupListDelegate(*this, HighlighterTextMargin, VirtualDrawTree));
  VirtualDrawTree->setSortingEnabled(true);
  VirtualDrawTree->installEventFilter(this);
  layout->addWidget(VirtualDrawTree);
  connect(VirtualDrawTree, &QListWidget::itemDoubleClicked, this, [this] { Choose(); });
}

void TPopupHighlighterDialog::showEvent(QShowEvent* AEvent)
{
  TPopupListForm::showEvent(AEvent);
  QString selected;
  if (OnGetSelectedHighlighter)
    OnGetSelectedHighlighter(selected);
  FillHighlighterList(selected);
}

void TPopupHighlighterDialog::FillHighlighterList(const QString& ASelected)
{
  VirtualDrawTree->clear();
  const QFontMetrics metrics(CanvasFont(font(), TSkinManager::Default()));
  const int rowHeight = TPopupListDelegate::RowHeight(metrics);
  int widest = 0;
  // Kept as an item pointer, not a row number, because sorting can move the rows.
  QListWidgetItem* selected = nullptr;
  for (const QString& name : FHighlighters)
  {
    auto* item = new QListWidgetItem(name, VirtualDrawTree);
    if (name == ASelected)
      selected = item;
    widest = std::max(widest, metrics.horizontalAdvance(name));
  }
  VirtualDrawTree->sortItems();
  if (selected)
  {
    VirtualDrawTree->setCurrentItem(selected);
    VirtualDrawTree->scrollToItem(selected, QAbstractItemView::PositionAtCenter);
  }
  // The edit keeps its text from the last show and sends no change signal for it, so the new rows
  // are filtered here.
  FilterHighlighterList();
  // All names count, filtered out or not: four rows of 20 give 80, plus 21 for the edit, 0 for the
  // absent frame and 2, so 103.
  int height = int(FHighlighters.size()) * rowHeight + ButtonedEdit->height() + 2 * VirtualDrawTree->frameWidth() + 2;
  if (const QWidget* parent = parentWidget() ? parentWidget()->window() : nullptr)
    height = std::min(height, parent->height() - QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight) - 10);
  resize(widest + 80, height);
  ButtonedEdit->setFocus(Qt::PopupFocusReason);
}

void TPopupHighlighterDialog::FilterHighlighterList()
{
  // Both sides are raised to upper case: "s" keeps JSON and SQL and hides Text and XML. An empty
  // edit shows all rows.
  const QString text = ButtonedEdit->text().toUpper();
  for (int i = 0; i < VirtualDrawTree->count(); ++i)
  {
    QListWidgetItem* item = VirtualDrawTree->item(i);
    item->setHidden(!text.isEmpty() && !item->text().toUpper().contains(text));
  }
}

// Up and Down move the selection from the edit, hidden rows included, as the list's own
// sibling order has them; the key still reaches the edit.
void TPopupHighlighterDialog::ButtonedEditKeyDown(int AKey)
{
  const int row = VirtualDrawTree->currentRow();
  // A current row alone is not enough: it must also be selected, as in Choose.
  if (row < 0 || !VirtualDrawTree->currentItem()->isSelected())
    return;
  if (AKey == Qt::Key_Up && row > 0)
  {
    VirtualDrawTree->setFocus(Qt::OtherFocusReason);
    VirtualDrawTree->setCurrentRow(row - 1);
  }
  else if (AKey == Qt::Key_Down && row + 1 < VirtualDrawTree->count())
    VirtualDrawTree->setCurrentRow(row + 1);
}

// The callback runs before the close; with nothing selected the pop-up just closes.
void TPopupHighlighterDialog::Choose()
{
  const QListWidgetItem* item = VirtualDrawTree->currentItem();
  if (item && item->isSelected() && OnSelectHighlighter)
    OnSelectHighlighter(item->text());
  close();
}

bool TPopupHighlighterDialog::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  if (AEvent->type() == QEvent::KeyPress)
  {
    const int key = static_cast<QKeyEvent*>(AEvent)->key();
    if (AWatched == ButtonedEdit && (key == Qt::Key_Up || key == Qt::Key_Down))
      ButtonedEditKeyDown(key);
    else if (AWatched == VirtualDrawTree && (key == Qt::Key_Return || key == Qt::Key_Enter))
    {
      Choose();
      // Consumed, so the list does not handle Enter as well.
      return true;
    }
    if (key == Qt::Key_Escape)
    {
      ActionClose->trigger();
      return true;
    }
  }
  return TPopupListForm::eventFilter(AWatched, AEvent);
}
