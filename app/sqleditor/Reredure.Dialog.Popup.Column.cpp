/*
 * Shows a searchable list of a grid's columns and appends the picked name to the filter box.
 * Execute positions the pop-up, and showEvent fills it, sizes it and keeps it on the screen.
 * Typing triggers ActionSearch, which hands the text to a proxy filter over the names and selects
 * the first match. Enter or a double click in the list leads to Pick, which writes the name and
 * closes. The grid and the filter box are held by QPointer, since either may be destroyed while
 * the pop-up exists.
 */
#include "app/sqleditor/Reredure.Dialog.Popup.Column.h"

#include "common/RoRuvazo.Utils.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.Utils.h"
#include "controls/RoRuvazo.Popup.h"
#include "controls/RoRuvazo.Popup.List.h"
#include "platform/DBGrid.Columns.h"
#include "platform/Firebird.Literals.h"
#include "platform/Forms.h"
#include "platform/Skin.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int ListMargin = 2;
constexpr int TextMargin = 4;
constexpr int ExtraWidth = 80;

// Only the letters a to z change: the search compares as the user typed otherwise.
QString AsciiUpper(QString AText)
{
  for (QChar& c : AText)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
      c = QChar(c.unicode() - 32);
  return AText;
}

// The name as the filter box reads a column: bare when it is a letter, "_" or "$" and
// then letters, digits, "_" and "$", and not one of the filter's own words; else in
// double quotes.
QString FilterName(const QString& AName)
{
  // Compared in upper case, so a column named Like is quoted just as LIKE is. ORDER_ID stays bare,
  // while 2ND and Order Date get quotes.
  static const QStringList words{QStringLiteral("AND"),  QStringLiteral("FALSE"), QStringLiteral("IN"),
                                 QStringLiteral("IS"),   QStringLiteral("LIKE"),  QStringLiteral("NOT"),
                                 QStringLiteral("NULL"), QStringLiteral("OR"),    QStringLiteral("TRUE")};
  const auto bare = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); };
  if (!AName.isEmpty() && !AName.front().isDigit() && std::all_of(AName.begin(), AName.end(), bare) &&
      !words.contains(AsciiUpper(AName)))
    return AName;
  return SQLDelimitedIdentifier(AName);
}

class TColumnFilter : public QSortFilterProxyModel
{
public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

  // The text is folded once here, so filterAcceptsRow folds only the names. Without the
  // invalidation the proxy would go on showing the rows of the previous search.
  void SetSearchText(const QString& AText)
  {
    FSearchText = AsciiUpper(AText);
    invalidateRowsFilter();
  }

protected:
  // Matches anywhere in the name: "dat" finds ORDER_DATE. An empty search accepts every row.
  bool filterAcceptsRow(int ARow, const QModelIndex& AParent) const override
  {
    return FSearchText.isEmpty() ||
           AsciiUpper(sourceModel()->index(ARow, 0, AParent).data().toString()).contains(FSearchText);
  }

private:
  QString FSearchText;
};

} // namespace

TPopupColumnDialog::TPopupColumnDialog(TMyDBGrid* ADBGrid, QComboBox* AComboBox)
  : TMyForm(nullptr, Qt::Popup)
  , FDBGrid(ADBGrid)
  , FComboBox(AComboBox)
{
  // The dialog must therefore be made with new, and a pointer to it must not be used after it
  // closes.
  setAttribute(Qt::WA_DeleteOnClose);
  SetSkinSection(*this, QStringLiteral("FORM"));
  resize(336, 279);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);

  ButtonedEdit = new QLineEdit(this);
  ButtonedEdit->setObjectName(QStringLiteral("ButtonedEdit"));
  QAction* search = ButtonedEdit->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::LeadingPosition);
  search->setEnabled(false);
  ActionClear = ButtonedEdit->addAction(style()->standardIcon(QStyle::SP_LineEditClearButton), QLineEdit::TrailingPosition);
  ActionClear->setVisible(false);
  connect(ActionClear, &QAction::triggered, this, [this] { ButtonedEdit->clear(); });
  ActionSearch = new QAction(this);
  connect(ActionSearch, &QAction::triggered, this, [this] { ActionSearchExecute(); });
  // Clearing the box emits textChanged too, so ActionClear needs no search call of its own.
  connect(ButtonedEdit, &QLineEdit::textChanged, ActionSearch, &QAction::trigger);
  ButtonedEdit->installEventFilter(this);
  layout->addWidget(ButtonedEdit);

  FNames = new QStringListModel(this);
  FFilter = new TColumnFilter(this);
  FFilter->setSourceModel(FNames);
  VirtualDrawTree = new QListView(this);
  VirtualDrawTree->setObjectName(QStringLiteral("VirtualDrawTree"));
  VirtualDrawTree->setModel(FFilter);
  VirtualDrawTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  VirtualDrawTree->setSelectionMode(QAbstractItemView::SingleSelection);
  VirtualDrawTree->setMouseTracking(true);
  VirtualDrawTree->setSpacing(0);
  VirtualDrawTree->setContentsMargins(ListMargin, ListMargin, ListMargin, ListMargin);
  // A view does not own its delegate; having the view as parent is what frees it.
  VirtualDrawTree->setItemDelegate(new TPopupListDelegate(*this, TextMargin, VirtualDrawTree));
  VirtualDrawTree->installEventFilter(this);
  connect(VirtualDrawTree, &QListView::doubleClicked, this, [this] { Pick(); });
  layout->addWidget(VirtualDrawTree, 1);

  ActionClose = new QAction(this);
  connect(ActionClose, &QAction::triggered, this, &QWidget::close);
  addAction(ActionClose);
}

void TPopupColumnDialog::Execute()
{
  if (!FDBGrid || !FComboBox)
    return;
  // mapTo requires the filter box to be a descendant of the grid.
  const QPoint corner = FComboBox->mapTo(FDBGrid, QPoint(0, FComboBox->height() + 3));
  CloseOtherPopups(this);
  move(FDBGrid->mapToGlobal(corner));
  show();
}

void TPopupColumnDialog::showEvent(QShowEvent* AEvent)
{
  // Qt sends this event just before the window appears, so the list is filled and sized by then.
  FormShow();
  TMyForm::showEvent(AEvent);
}

void TPopupColumnDialog::FormShow()
{
  ActionClose->setShortcut(QKeySequence(Qt::Key_Escape));
  QStringList names;
  if (FDBGrid)
    for (const auto& column : FDBGrid->Columns())
      names.append(column->FieldName());
  // Names that differ only in case compare equal and keep the grid's column order.
  std::stable_sort(names.begin(), names.end(), [](const QString& A, const QString& B) {
    return QString::localeAwareCompare(A.toLower(), B.toLower()) < 0;
  });
  FNames->setStringList(names);
  const QFontMetrics metrics(CanvasFont(font(), TSkinManager::Default()));
  int widest = 0;
  for (const QString& name : names)
    widest = std::max(widest, metrics.horizontalAdvance(name));
  const int rowHeight = TPopupListDelegate::RowHeight(metrics);
  const int border = VirtualDrawTree->frameWidth();
  // The lone 2 is the layout's margin of 1 at top and bottom. Ten rows of 20, a search box of 24
  // and a frame of 1 give 200 + 24 + 2 + 2 + 4 = 232, before the cap below.
  int height = rowHeight * int(names.size()) + ButtonedEdit->sizeHint().height() + 2 * border + 2 + 2 * ListMargin;
  const QWidget* parent = ApplicationMainForm() ? ApplicationMainForm() : (FDBGrid ? FDBGrid->window() : nullptr);
  if (parent)
    height = std::min(height, parent->height());
  resize(widest + ExtraWidth, height);
  KeepOnScreen();
  SelectFirstVisible();
  ButtonedEdit->setFocus();
}

void TPopupColumnDialog::KeepOnScreen()
{
  // Below a box low on a screen-high window, the list would run off the screen and hide
  // its last names: the pop-up moves up (and left) until it fits.
  const QScreen* screen = QGuiApplication::screenAt(pos());
  // screenAt gives null for a point outside every screen.
  if (!screen)
    screen = this->screen();
  const QRect area = screen->availableGeometry();
  QRect shown(pos(), QSize(std::min(width(), area.width()), std::min(height(), area.height())));
  // The size was cut to the screen above, so moving is enough. With the screen's bottom at 1039, a
  // pop-up 300 high at top 900 ends at 1199 and moves up to top 740.
  shown.moveBottom(std::min(shown.bottom(), area.bottom()));
  shown.moveRight(std::min(shown.right(), area.right()));
  shown.moveTopLeft(QPoint(std::max(shown.left(), area.left()), std::max(shown.top(), area.top())));
  setGeometry(shown);
}

void TPopupColumnDialog::ActionSearchExecute()
{
  const QString text = ButtonedEdit->text();
  ActionClear->setVisible(!text.trimmed().isEmpty());
  // The cast holds because the constructor creates FFilter as a TColumnFilter; the header knows
  // only the base class.
  static_cast<TColumnFilter*>(FFilter)->SetSearchText(text);
  SelectFirstVisible();
}

void TPopupColumnDialog::SelectFirstVisible()
{
  if (FFilter->rowCount() > 0)
    VirtualDrawTree->setCurrentIndex(FFilter->index(0, 0));
  else
    VirtualDrawTree->clearSelection();
}

void TPopupColumnDialog::Pick()
{
  // With no match nothing is selected, and Pick just closes. Otherwise the name goes after the
  // existing text: "ID = 1 AND " becomes "ID = 1 AND ORDER_ID", with the cursor at its end.
  const QModelIndexList selected = VirtualDrawTree->selectionModel()->selectedIndexes();
  if (!selected.isEmpty() && FComboBox)
  {
    FComboBox->setEditText(FComboBox->currentText() + FilterName(selected.first().data().toString()));
    FComboBox->setFocus();
    if (QLineEdit* edit = FComboBox->lineEdit())
    {
      edit->deselect();
      edit->setCursorPosition(int(edit->text().size()));
    }
  }
  close();
}

bool TPopupColumnDialog::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  if (AEvent->type() == QEvent::KeyPress)
  {
    const int key = static_cast<QKeyEvent*>(AEvent)->key();
    if (AWatched == ButtonedEdit && key == Qt::Key_Down)
    {
      VirtualDrawTree->setFocus();
      return true;
    }
    if (AWatched == VirtualDrawTree && (key == Qt::Key_Return || key == Qt::Key_Enter))
    {
      Pick();
      return true;
    }
  }
  return TMyForm::eventFilter(AWatched, AEvent);
}
