/*
 * A search box that tells its owner, through the optional callbacks OnApplyFilter and OnLeave,
 * when to filter and when to take the focus back. Typing restarts a single-shot timer, so the
 * filter is applied once the typing pauses; Enter applies it at once. The panel does no filtering
 * itself: the owner reads SearchingText.
 */
#include "platform/DBGrid.SearchPanel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

TDBGridSearchPanel::TDBGridSearchPanel(QWidget* AParent)
  : QWidget(AParent), FEdit(new QLineEdit(this)), FTypingTimer(new QTimer(this))
{
  FTypingTimer->setSingleShot(true);
  FTypingTimer->setInterval(TypingPause);
  QObject::connect(FTypingTimer, &QTimer::timeout, this, &TDBGridSearchPanel::ApplySearchFilter);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(FEdit);
  layout->addStretch();
  FEdit->setPlaceholderText(QStringLiteral("Search..."));
  FEdit->setClearButtonEnabled(true);
  FEdit->setMinimumWidth(200);
  FEdit->installEventFilter(this);
  QObject::connect(FEdit, &QLineEdit::textChanged, this, [this] {
    if (FFilterOnTyping && !FSettingText)
      FTypingTimer->start();
  });
}

QString TDBGridSearchPanel::SearchingText() const
{
  return FEdit->text();
}

// setText emits textChanged before it returns, so the flag keeps a text set by code from starting
// the typing timer.
void TDBGridSearchPanel::SetSearchingText(const QString& AValue)
{
  FSettingText = true;
  FEdit->setText(AValue);
  FSettingText = false;
}

void TDBGridSearchPanel::ApplySearchFilter()
{
  // A pause still running would otherwise apply the same text a second time.
  FTypingTimer->stop();
  if (OnApplyFilter)
    OnApplyFilter();
}

void TDBGridSearchPanel::CancelSearchFilter()
{
  SetSearchingText(QString());
  ApplySearchFilter();
}

void TDBGridSearchPanel::SetFocusToEdit()
{
  FEdit->setFocus(Qt::OtherFocusReason);
}

void TDBGridSearchPanel::ClearSelection()
{
  FEdit->deselect();
  FEdit->setCursorPosition(int(FEdit->text().size()));
}

bool TDBGridSearchPanel::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  if (AWatched != FEdit || AEvent->type() != QEvent::KeyPress)
    return false;
  const auto* key = static_cast<QKeyEvent*>(AEvent);
  switch (key->key())
  {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    ApplySearchFilter();
    return true;
  case Qt::Key_Escape:
    CancelSearchFilter();
    // Escape clears the filter and then leaves the box as Down does; Down keeps the text.
    [[fallthrough]];
  case Qt::Key_Down:
    if (OnLeave)
      OnLeave();
    return true;
  default:
    return false;
  }
}

QToolButton* TDBGridSearchPanel::AddRefreshButton(const QIcon& AIcon)
{
  auto* button = new QToolButton(this);
  button->setObjectName(QStringLiteral("ButtonRefresh"));
  button->setAutoRaise(true);
  button->setToolTip(QStringLiteral("Refresh"));
  button->setIcon(AIcon);
  // Added after the stretch, so the button sits at the panel's far end.
  layout()->addWidget(button);
  return button;
}
