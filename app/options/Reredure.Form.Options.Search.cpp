/*
 * Finds options by text and offers the matches as rows of buttons in a pop-up. A run starts in
 * Execute: Filter copies the matching entries from FSearchList to FFilterList and measures them,
 * LayoutResults builds the rows and sizes the window from those measures, and PlaceAboveEdit then
 * moves it by its final height, so the three must run in that order. A click goes through
 * ResultClick to the callback, which can read the page and the control from the button's
 * properties.
 */
#include "app/options/Reredure.Form.Options.Search.h"


#include "platform/ImageList.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int EditGap = 3;

} // namespace

TOptionsSearchForm::TOptionsSearchForm(QWidget* AOwner)
  : QWidget(AOwner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
    FOwner(AOwner),
    FScrollBox(new QScrollArea),
    FPanelItems(new QWidget),
    FItemsLayout(new QVBoxLayout(FPanelItems))
{
  setObjectName(QStringLiteral("OptionsSearchForm"));
  // Showing the list does not activate its window, so typing can go on in the edit.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFont(QFont(QStringLiteral("Segoe UI"), 9));
  resize(800, 464);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("PanelSearch"));
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setFrameShadow(QFrame::Sunken);
  panel->setAutoFillBackground(true);
  panel->setBackgroundRole(QPalette::Base);
  outer->addWidget(panel);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(3, 3, 3, 3);
  FScrollBox->setFrameShape(QFrame::NoFrame);
  FScrollBox->setWidgetResizable(true);
  // The rows stand on the panel's colour.
  FScrollBox->viewport()->setAutoFillBackground(false);
  FItemsLayout->setContentsMargins(0, 0, 0, 0);
  FItemsLayout->setSpacing(0);
  FItemsLayout->setAlignment(Qt::AlignTop);
  FPanelItems->setObjectName(QStringLiteral("PanelItems"));
  FScrollBox->setWidget(FPanelItems);
  layout->addWidget(FScrollBox);
}

void TOptionsSearchForm::GetData()
{
  FSearchList.clear();
}

bool TOptionsSearchForm::Filter()
{
  FFilterList.clear();
  FTextWidth = 0;
  FCaptionWidth = 0;
  const QString text = FEdit ? FEdit->text() : QString();
  if (text.trimmed().isEmpty())
    return false;
  // The text and the entries lower-cased alike, so that capitals of any script match.
  const QLocale locale = QLocale::system();
  // Only the test for emptiness trims. A needle " tab" keeps its space and matches "Show tabs" but
  // not "Tabs".
  const QString needle = locale.toLower(text);
  for (const TSearchItem& item : FSearchList)
    if (locale.toLower(item.Text).contains(needle) || locale.toLower(item.Caption).contains(needle))
    {
      FTextWidth = qMax(FTextWidth, fontMetrics().horizontalAdvance(item.Text));
      FCaptionWidth = qMax(FCaptionWidth, fontMetrics().horizontalAdvance(item.Caption));
      FFilterList.push_back(item);
    }
  return !FFilterList.empty();
}

void TOptionsSearchForm::LayoutResults()
{
  FScrollBox->setUpdatesEnabled(false);
  // The group column below takes 22 + FCaptionWidth, which leaves 28 pixels over the widest text
  // for padding and margins: 200 + 90 + 50 makes 340, of which 112 go to the column.
  resize(FTextWidth + FCaptionWidth + 50, height());
  // On an empty layout this is takeAt(-1), which returns null and ends the loop.
  while (QLayoutItem* item = FItemsLayout->takeAt(FItemsLayout->count() - 1))
  {
    // A layout item does not own its widget, so both are deleted. The row takes its buttons with
    // it: a button pointer must not be kept from one search to the next.
    delete item->widget();
    delete item;
  }
  int rowsHeight = 0;
  for (std::size_t first = 0; first < FFilterList.size();)
  {
    // A group is a run of neighbours with the same Index: 4, 4, 7 gives two rows, but 4, 7, 4
    // gives three. The entries of a page must therefore stand together in FSearchList.
    std::size_t last = first;
    while (last + 1 < FFilterList.size() && FFilterList[last + 1].Index == FFilterList[first].Index)
      ++last;
    auto* row = new QWidget(FPanelItems);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto* group = new QToolButton(row);
    group->setEnabled(false);
    group->setAutoRaise(true);
    group->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    group->setFixedWidth(22 + FCaptionWidth);
    group->setText(FFilterList[first].Caption);
    if (FImageList16)
      group->setIcon(FImageList16->Icon(FFilterList[first].ImageIndex));
    rowLayout->addWidget(group, 0, Qt::AlignTop);
    auto* results = new QWidget(row);
    auto* resultsLayout = new QVBoxLayout(results);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    resultsLayout->setSpacing(0);
    for (std::size_t i = first; i <= last; ++i)
    {
      auto* button = new QPushButton(results);
      button->setFlat(true);
      button->setStyleSheet(QStringLiteral("text-align: left; padding: 2px 4px;"));
      button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      button->setText(QLatin1Char(' ') + FFilterList[i].Text);
      button->setProperty(OptionsSearchIndexProperty, FFilterList[i].Index);
      button->setProperty(OptionsSearchControlProperty, FFilterList[i].ControlName);
      connect(button, &QPushButton::clicked, this, [this, button] { ResultClick(button); });
      resultsLayout->addWidget(button);
      rowsHeight += button->sizeHint().height();
    }
    rowLayout->addWidget(results, 1);
    FItemsLayout->addWidget(row);
    first = last + 1;
  }
  // The 6 is the panel layout's margins, 3 above and 3 below. Ten buttons of 24 need 246, which
  // fits under half of an owner 658 high (329); twenty need 486, so the list stays at 329 and
  // scrolls.
  const int half = FOwner ? FOwner->height() / 2 : rowsHeight + 6;
  resize(width(), rowsHeight + 6 < half ? rowsHeight + 6 : half);
  FScrollBox->setUpdatesEnabled(true);
}

void TOptionsSearchForm::PlaceAboveEdit()
{
  if (!FEdit)
    return;
  const QPoint editTop = FEdit->mapToGlobal(QPoint(0, 0));
  // The bottom edge ends EditGap above the edit: with the edit at y 600 and a height of 246 the
  // list starts at 351.
  move(editTop.x(), editTop.y() - EditGap - height());
}

void TOptionsSearchForm::Execute(QWidget* AOwner)
{
  FOwner = AOwner;
  if (!Filter())
  {
    hide();
    return;
  }
  LayoutResults();
  PlaceAboveEdit();
  if (isHidden())
  {
    show();
    // Only on the change from hidden to shown; a list already open is just laid out anew.
    if (FEdit && FEdit->isVisible() && FEdit->isEnabled())
      FEdit->setFocus(Qt::OtherFocusReason);
  }
}

void TOptionsSearchForm::ResultClick(QObject* AButton)
{
  if (FOnClickResult)
    FOnClickResult(AButton);
  hide();
}

void TOptionsSearchForm::keyPressEvent(QKeyEvent* AEvent)
{
  if (AEvent->key() == Qt::Key_Escape)
  {
    hide();
    // The cleared text keeps a later run from bringing the list back, as Filter refuses an empty
    // one.
    if (FEdit)
      FEdit->clear();
    return;
  }
  QWidget::keyPressEvent(AEvent);
}
