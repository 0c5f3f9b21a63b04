#include "app/blob/Reredure.Dialog.Popup.Highlighter.h"

#include "common/RoRuvazo.Utils.h"
#include "controls/MyControl.Utils.h"
#include "platform/Skin.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int HighlighterTextMargin = 2;
constexpr int HighlighterBorderWidth = 1;

// A row in the skinned cell colours: the name on one line, centred in height.
class THighlighterDelegate : public QStyledItemDelegate
{
public:
  THighlighterDelegate(QWidget& AForm, QObject* AParent) : QStyledItemDelegate(AParent), FForm(AForm) {}

  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
  {
    QStyleOptionViewItem option = AOption;
    SetVirtualTreeCellColors(QStringLiteral("EDIT"), option);
    APainter->fillRect(option.rect, option.backgroundBrush);
    SetCanvasFont(*APainter, FForm.font(), TSkinManager::Default());
    APainter->setPen(option.palette.color(QPalette::Text));
    const QString name = AIndex.data().toString();
    if (!name.isEmpty())
      APainter->drawText(option.rect.adjusted(HighlighterTextMargin, 0, -HighlighterTextMargin, 0),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
  }

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& AIndex) const override
  {
    const QFontMetrics metrics(CanvasFont(FForm.font(), TSkinManager::Default()));
    return QSize(metrics.horizontalAdvance(AIndex.data().toString()) + 2 * HighlighterTextMargin, RowHeight(metrics));
  }

  // The text height of "Tg" and 4 pixels.
  static int RowHeight(const QFontMetrics& AMetrics) { return AMetrics.height() + 4; }

private:
  QWidget& FForm;
};

} // namespace

TPopupHighlighterDialog::TPopupHighlighterDialog(QWidget* AOwner) : TMyForm(AOwner, Qt::Popup)
{
  SetSkinSection(*this, QStringLiteral("FORM"));
  resize(336, 279);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(HighlighterBorderWidth, HighlighterBorderWidth, HighlighterBorderWidth, HighlighterBorderWidth);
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
  VirtualDrawTree->setItemDelegate(new THighlighterDelegate(*this, VirtualDrawTree));
  VirtualDrawTree->setSortingEnabled(true);
  VirtualDrawTree->installEventFilter(this);
  layout->addWidget(VirtualDrawTree);
  connect(VirtualDrawTree, &QListWidget::itemDoubleClicked, this, [this] { Choose(); });

  ActionClose = new QAction(this);
  ActionClose->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(ActionClose);
  connect(ActionClose, &QAction::triggered, this, [this] {
    FEscClose = true;
    close();
  });
}

void TPopupHighlighterDialog::showEvent(QShowEvent* AEvent)
{
  TMyForm::showEvent(AEvent);
  FEscClose = false;
  ActionClose->setShortcut(QKeySequence(Qt::Key_Escape));
  QString selected;
  if (OnGetSelectedHighlighter)
    OnGetSelectedHighlighter(selected);
  FillHighlighterList(selected);
}

void TPopupHighlighterDialog::FillHighlighterList(const QString& ASelected)
{
  VirtualDrawTree->clear();
  const QFontMetrics metrics(CanvasFont(font(), TSkinManager::Default()));
  const int rowHeight = THighlighterDelegate::RowHeight(metrics);
  int widest = 0;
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
  FilterHighlighterList();
  int height = int(FHighlighters.size()) * rowHeight + ButtonedEdit->height() + 2 * VirtualDrawTree->frameWidth() + 2;
  if (const QWidget* parent = parentWidget() ? parentWidget()->window() : nullptr)
    height = std::min(height, parent->height() - QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight) - 10);
  resize(widest + 80, height);
  ButtonedEdit->setFocus(Qt::PopupFocusReason);
}

void TPopupHighlighterDialog::FilterHighlighterList()
{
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
      return true;
    }
    if (key == Qt::Key_Escape)
    {
      ActionClose->trigger();
      return true;
    }
  }
  return TMyForm::eventFilter(AWatched, AEvent);
}

void TPopupHighlighterDialog::paintEvent(QPaintEvent* AEvent)
{
  TMyForm::paintEvent(AEvent);
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(rect().adjusted(0, 0, -HighlighterBorderWidth, -HighlighterBorderWidth));
}

void TPopupHighlighterDialog::hideEvent(QHideEvent* AEvent)
{
  TMyForm::hideEvent(AEvent);
  ActionClose->setShortcut(QKeySequence());
  if (OnPopupClose)
    OnPopupClose(FEscClose);
}
