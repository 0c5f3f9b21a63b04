/*
 * Keeps a progress window responsive while work runs in the GUI thread. TProgressModality disables
 * the active window and sets the wait cursor; the work reports through the setters and the gauge,
 * and RefreshMessages handles waiting events at most once a second. Through these come Cancel, the
 * loss of the owner and a request to quit, which leave flags for later. After the work, Completed
 * turns the button into OK, and WaitUntilClosed runs a local event loop until OK or one of the
 * other endings stops it.
 */
#include "controls/RoRuvazo.Dialog.Progress.h"

#include "common/RoRuvazo.Utils.h"
#include "controls/MyControl.Panel.h"
#include "platform/Forms.h"
#include "platform/TickCount.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int ProgressHeight = 58;
// The 58 and 40 repeat ProgressHeight and ButtonPanelHeight, so the three panels together are 58 +
// 193 + 40 = 291 high. Change them together.
constexpr int OutputHeight = 291 - 58 - 40;
constexpr int ButtonPanelHeight = 40;
constexpr QRect GaugeBounds(12, 12, 551, 14);
constexpr int PumpInterval = 1000;

// Qt gives the window under a closed modal dialog the activation only when the window system
// says so, later, and has none while another program has the focus: the main form is the
// application's active form then. A dialog closed before the window system's activation of
// it arrived is activated all the same, hidden, and stays the active window until it is
// freed, which the work's first pump does: the shown window it belongs to is the active form.
QWidget* ActiveForm()
{
  if (QWidget* active = ActiveOwner())
    return active;
  QWidget* mainForm = ApplicationMainForm();
  return mainForm && mainForm->isVisible() ? mainForm : nullptr;
}

} // namespace

// --- TProgressModality ----------------------------------------------------------

TProgressModality::TProgressModality(QWidget* AOwner, std::function<void()> AOnGone)
  : FPreviousWindow(ActiveForm())
  , FPreviousFocus(FPreviousWindow ? FPreviousWindow->focusWidget() : nullptr)
{
  // The progress window is not modal to Qt, so disabling this window keeps the user out of it
  // while events are handled. Its focus widget was noted in the initializer list, before disabling
  // could move the focus.
  if (FPreviousWindow)
    FPreviousWindow->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  FCursorSet = true;
  // If the owner is also the previous window, it is connected twice, so the callback must bear
  // being called twice.
  for (QObject* watched : {static_cast<QObject*>(AOwner), static_cast<QObject*>(FPreviousWindow.data())})
    if (watched)
      connect(watched, &QObject::destroyed, this, [AOnGone] { AOnGone(); });
}

TProgressModality::~TProgressModality()
{
  if (FPreviousWindow)
  {
    FPreviousWindow->setEnabled(true);
    // Focus goes back only if the window has none by now, so a focus set in the meantime is kept.
    if (FPreviousFocus && !FPreviousWindow->focusWidget() && FPreviousFocus->isEnabled())
      FPreviousFocus->setFocus();
  }
  RestoreCursor();
}

void TProgressModality::RestoreCursor()
{
  // Override cursors form a stack, and a second restore would take off a cursor set by someone
  // else. The flag lets both WaitUntilClosed and the destructor call this.
  if (FCursorSet)
    QApplication::restoreOverrideCursor();
  FCursorSet = false;
}

void RefreshMessages(quint32& ATickCount)
{
  const quint32 now = GetTickCount();
  // The unsigned difference stays right when the tick count wraps: from 4294967000 to 704 it is
  // 296 + 704 = 1000, so events are handled.
  if (quint32(now - ATickCount) < PumpInterval)
    return;
  // Stored before the events run, so a handler that gets back here within the second returns at
  // once instead of nesting.
  ATickCount = now;
  QCoreApplication::processEvents();
}

void CentreProgressWindow(QWidget& AWindow, const QWidget* AOwner)
{
  const QWidget* around = AOwner ? AOwner->window() : ApplicationMainForm();
  QRect area;
  // A main form that is the progress window itself cannot serve as the centre, so the screen is
  // used.
  if (around && around != &AWindow)
    area = around->frameGeometry();
  else if (const QScreen* screen = QGuiApplication::primaryScreen())
    area = screen->geometry();
  const QSize size = AWindow.frameGeometry().size();
  AWindow.move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

// --- TProgressDialog ------------------------------------------------------------

TProgressDialog::TProgressDialog(QWidget* AOwner, int AMin, int AMax, const QString& AProgressMessage, bool AShowOutput,
                                 bool AShowButton)
  // No parent: the dialog must outlive an owner that the work's messages may close.
  : TMyForm(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
    FOwner(AOwner)
{
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The window takes the size of its visible panels, so it is lower without the output or the
  // button panel.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  PanelProgress = new TMyPanel;
  PanelProgress->setFixedSize(ProgressClientWidth, ProgressHeight);
  Gauge = new TGauge(PanelProgress);
  Gauge->setGeometry(GaugeBounds);
  Gauge->SetSuffix(QStringLiteral("%"));
  // Gauge and bar occupy the same rectangle, so one of them starts hidden.
  Gauge->hide();
  ProgressBar = new QProgressBar(PanelProgress);
  ProgressBar->setGeometry(GaugeBounds);
  ProgressBar->setTextVisible(false);
  LabelProgress = new QLabel(PanelProgress);
  LabelProgress->setGeometry(GaugeBounds.left(), GaugeBounds.bottom() + 6, GaugeBounds.width(), 18);
  layout->addWidget(PanelProgress);

  PanelOutput = new TMyPanel;
  auto* output = new QVBoxLayout(PanelOutput);
  output->setContentsMargins(6, 0, 6, 0);
  Memo = new QPlainTextEdit;
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  output->addWidget(Memo);
  PanelOutput->setFixedSize(ProgressClientWidth, OutputHeight);
  PanelOutput->setVisible(AShowOutput);
  layout->addWidget(PanelOutput);

  PanelButton = new TMyPanel;
  PanelButton->setFixedSize(ProgressClientWidth, ButtonPanelHeight);
  auto* buttons = new QHBoxLayout(PanelButton);
  Button = new QPushButton;
  Button->setFixedSize(DialogButtonSize);
  buttons->addWidget(Button, 0, Qt::AlignCenter);
  PanelButton->setVisible(AShowButton);
  layout->addWidget(PanelButton);

  ActionCancel = new QAction(QStringLiteral("Cancel"), this);
  ActionOK = new QAction(QStringLiteral("OK"), this);
  connect(ActionCancel, &QAction::triggered, this, [this] { ActionCancelExecute(); });
  connect(ActionOK, &QAction::triggered, this, [this] { ActionOKExecute(); });
  // Connected once and resolved at the click: BindButton can turn Cancel into OK without touching
  // the connection.
  connect(Button, &QPushButton::clicked, this, [this] {
    if (FButtonAction)
      FButtonAction->trigger();
  });
  BindButton(ActionCancel);

  FModality = std::make_unique<TProgressModality>(AOwner, [this] { OwnerGone(); });
  qApp->installEventFilter(this);
  SetFormCaption(*this, QStringLiteral("Please wait"));
  SetMin(AMin);
  SetValue(AMin);
  SetMax(AMax);
  SetProgressMessage(AProgressMessage);
  // The setters return early for a value already held, so the style is set here in any case.
  UpdateBarStyle();
  FTickCount = GetTickCount();
}

TProgressDialog::TProgressDialog(QWidget* AOwner, const QString& AProgressMessage, bool AShowOutput, bool AShowButton)
  : TProgressDialog(AOwner, 0, 0, AProgressMessage, AShowOutput, AShowButton)
{
  ProgressBar->show();
  Gauge->hide();
  FTickCount = GetTickCount();
}

TProgressDialog::~TProgressDialog()
{
  // The dialog can be destroyed by an event inside its own wait loop, which then has to end.
  if (FWaitLoop)
    FWaitLoop->quit();
  // Enables the caller's window again while this one still exists, ahead of the other members'
  // destruction.
  FModality.reset();
}

void TProgressDialog::OwnerGone()
{
  // The first flag tells the work to stop, the second keeps WaitUntilClosed from waiting for an OK
  // afterwards.
  FCancelled = true;
  FClosed = true;
  if (FWaitLoop)
    FWaitLoop->quit();
}

void TProgressDialog::SetMin(int AValue)
{
  if (FMin == AValue)
    return;
  FMin = AValue;
  Gauge->SetMinValue(AValue);
  UpdateBarStyle();
}

void TProgressDialog::SetMax(int AValue)
{
  if (FMax == AValue)
    return;
  FMax = AValue;
  Gauge->SetMaxValue(AValue);
  UpdateBarStyle();
}

void TProgressDialog::SetValue(int AValue)
{
  if (FValue == AValue)
    return;
  FValue = AValue;
  // A bar without a range has no place for a value; FValue keeps it until UpdateBarStyle sets a
  // real range.
  if (!FMarquee)
    ProgressBar->setValue(AValue);
}

void TProgressDialog::SetProgressMessage(const QString& AValue)
{
  if (FProgressMessage == AValue)
    return;
  FProgressMessage = AValue;
  LabelProgress->setText(AValue);
  LabelProgress->repaint();
}

void TProgressDialog::SetProgress(int AValue, const QString& AProgressMessage)
{
  SetValue(AValue);
  // An empty message leaves the previous one standing, so the work can move the bar alone.
  if (!AProgressMessage.isEmpty())
    SetProgressMessage(AProgressMessage);
}

void TProgressDialog::AddMemo(const QString& AText)
{
  Memo->appendPlainText(AText);
}

void TProgressDialog::GaugePercentMoved()
{
  if (Gauge->PercentDone() == FGaugePercentDone)
    return;
  FGaugePercentDone = Gauge->PercentDone();
  RefreshMessages(FTickCount);
}

void TProgressDialog::UpdateBarStyle()
{
  // Equal limits mean that the amount of work is unknown, and Qt shows a range of 0 to 0 as a busy
  // bar.
  FMarquee = FMin == FMax;
  if (FMarquee)
    ProgressBar->setRange(0, 0);
  else
  {
    ProgressBar->setRange(FMin, FMax);
    ProgressBar->setValue(FValue);
  }
}

// With both limits 0 the range becomes 0 to 1, so Maximized shows a full bar at 1 and Stopped an
// empty one at 0.
void TProgressDialog::EndMarquee()
{
  FMarquee = false;
  // An empty range shows as a bar of one step.
  ProgressBar->setRange(FMin, FMax == FMin ? FMin + 1 : FMax);
}

void TProgressDialog::Maximized()
{
  EndMarquee();
  ProgressBar->setValue(ProgressBar->maximum());
}

void TProgressDialog::Stopped()
{
  EndMarquee();
  ProgressBar->setValue(FMin == FMax ? FMin : FValue);
}

void TProgressDialog::Completed()
{
  BindButton(ActionOK);
}

void TProgressDialog::ActionCancelExecute()
{
  FCancelled = true;
  // The button becomes OK at once, so a second click may set FClosed while the work is still
  // winding up.
  BindButton(ActionOK);
}

void TProgressDialog::ActionOKExecute()
{
  FClosed = true;
  if (FWaitLoop)
    FWaitLoop->quit();
}

void TProgressDialog::BindButton(QAction* AAction)
{
  FButtonAction = AAction;
  Button->setText(AAction->text());
}

void TProgressDialog::WaitUntilClosed()
{
  // The work is over, so the wait cursor goes now, while the previous window stays disabled until
  // the dialog is freed.
  FModality->RestoreCursor();
  // With a quit under way nobody is waited for; one round of events is handled and the caller goes
  // on.
  if (FQuitRequested)
  {
    QCoreApplication::processEvents();
    return;
  }
  // OK may have been pressed, or the owner lost, during the work; no later event would then end
  // the loop.
  if (FClosed || QCoreApplication::closingDown())
    return;
  QEventLoop loop;
  FWaitLoop = &loop;
  // Tells after the loop whether the dialog still exists, as its members must not be written once
  // it was freed inside.
  const QPointer<TProgressDialog> self(this);
  connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
  loop.exec();
  if (self)
    FWaitLoop = nullptr;
}

void TProgressDialog::showEvent(QShowEvent* AEvent)
{
  TMyForm::showEvent(AEvent);
  CentreProgressWindow(*this, FOwner);
}

void TProgressDialog::closeEvent(QCloseEvent* AEvent)
{
  // Only the caller ends the window, by freeing it.
  AEvent->ignore();
}

bool TProgressDialog::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  // The program is asked to end. A visible window that refuses to close holds the quit
  // off, so the work ends first; nobody may be left to press OK for it then.
  if (AWatched == qApp && AEvent->type() == QEvent::Quit)
  {
    // The request is noted here and still passed on to the base class, not swallowed.
    FQuitRequested = true;
    if (FWaitLoop)
      FWaitLoop->quit();
  }
  return TMyForm::eventFilter(AWatched, AEvent);
}
