/*
 * Draws the rows of a pop-up list in skin colours and runs the life cycle of the window around it.
 * Showing the window clears the cancel flag and arms the Escape shortcut; Escape sets the flag and
 * closes the window; hiding disarms the shortcut and passes the flag to OnPopupClose.
 */
#include "controls/RoRuvazo.Popup.List.h"

#include "common/RoRuvazo.Utils.h"
#include "controls/MyControl.Utils.h"
#include "platform/Skin.h"

#include <QAction>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int PopupBorderWidth = 1;

} // namespace

TPopupListDelegate::TPopupListDelegate(QWidget& AForm, int ATextMargin, QObject* AParent)
  : QStyledItemDelegate(AParent)
  , FForm(AForm)
  , FTextMargin(ATextMargin)
{
}

void TPopupListDelegate::paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const
{
  QStyleOptionViewItem option = AOption;
  SetVirtualTreeCellColors(QStringLiteral("EDIT"), option);
  // The background is filled before the test for an empty name, so a blank row still gets its cell
  // colour.
  APainter->fillRect(option.rect, option.backgroundBrush);
  const QString name = AIndex.data().toString();
  if (name.isEmpty())
    return;
  SetCanvasFont(*APainter, FForm.font(), TSkinManager::Default());
  APainter->setPen(option.palette.color(QPalette::Text));
  APainter->drawText(option.rect.adjusted(FTextMargin, 0, -FTextMargin, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     name);
}

QSize TPopupListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& AIndex) const
{
  // Measures with the font that paint selects, so the reported width fits the drawn name plus both
  // margins.
  const QFontMetrics metrics(CanvasFont(FForm.font(), TSkinManager::Default()));
  return QSize(metrics.horizontalAdvance(AIndex.data().toString()) + 2 * FTextMargin, RowHeight(metrics));
}

TPopupListForm::TPopupListForm(QWidget* AOwner) : TMyForm(AOwner, Qt::Popup)
{
  SetSkinSection(*this, QStringLiteral("FORM"));
  // A line around the list sets it apart from the window below it.
  FListLayout = new QVBoxLayout(this);
  FListLayout->setContentsMargins(PopupBorderWidth, PopupBorderWidth, PopupBorderWidth, PopupBorderWidth);

  ActionClose = new QAction(this);
  ActionClose->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(ActionClose);
  connect(ActionClose, &QAction::triggered, this, [this] {
    // Set before close(), because closing hides the window and hideEvent then hands the flag to
    // OnPopupClose.
    FEscClose = true;
    close();
  });
}

void TPopupListForm::showEvent(QShowEvent* AEvent)
{
  TMyForm::showEvent(AEvent);
  FEscClose = false;
  ActionClose->setShortcut(QKeySequence(Qt::Key_Escape));
}

void TPopupListForm::hideEvent(QHideEvent* AEvent)
{
  TMyForm::hideEvent(AEvent);
  ActionClose->setShortcut(QKeySequence());
  if (OnPopupClose)
    OnPopupClose(FEscClose);
}

void TPopupListForm::paintEvent(QPaintEvent* AEvent)
{
  TMyForm::paintEvent(AEvent);
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Dark));
  // A one-pixel pen draws the right and bottom edges one pixel outside the given rectangle, so it
  // is shrunk to keep them visible.
  painter.drawRect(rect().adjusted(0, 0, -PopupBorderWidth, -PopupBorderWidth));
}
