#pragma once

#include "common/RoRuvazo.Types.h"
#include "platform/Gauge.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QEventLoop;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TMyPanel;

// The width of the progress windows.
constexpr int ProgressClientWidth = 569;

// What a progress window holds while it exists, in place of a modal loop: the window
// that was active when it was made is disabled, and the hourglass shows. Both are given
// back when it goes, however it goes (an exception of the caller's work included), and
// the window's control that had the focus has it again.
// When the owner of the work or the disabled window is destroyed meanwhile (code that
// ran while messages were pumped closed it), AOnGone runs.
class TProgressModality : public QObject
{
public:
  TProgressModality(QWidget* AOwner, std::function<void()> AOnGone);
  ~TProgressModality() override;

  // The hourglass goes now rather than at the end.
  void RestoreCursor();
  // The window disabled at the start; null when there was none or it is gone.
  QWidget* PreviousWindow() const { return FPreviousWindow; }

private:
  QPointer<QWidget> FPreviousWindow;
  // The control of that window that had the focus, which disabling the window took.
  QPointer<QWidget> FPreviousFocus;
  bool FCursorSet = false;
};

// Handles the pending messages once, when at least 1000 ms of the tick count have passed
// since ATickCount, which then takes the new count. The difference is taken unsigned, so
// that the count wrapping past 2^32 ms changes nothing.
void RefreshMessages(quint32& ATickCount);

// The progress window of a long operation: a message, a bar (a marquee while the range is
// empty) or a percentage gauge, optionally an output memo and a button that reads
// "Cancel", then "OK" once the user cancelled or the work completed, and closes the
// window's wait when pressed. The work runs in the caller, which tests Cancelled
// between its steps; the window never closes or frees itself.
class TProgressDialog : public TMyForm
{
public:
  TProgressDialog(QWidget* AOwner, int AMin, int AMax, const QString& AProgressMessage, bool AShowOutput,
                  bool AShowButton);
  TProgressDialog(QWidget* AOwner, const QString& AProgressMessage, bool AShowOutput, bool AShowButton);
  ~TProgressDialog() override;

  // The user pressed Cancel, or the work's owner went away.
  bool Cancelled() const noexcept { return FCancelled; }
  // OK was pressed after the work, or the work's owner went away.
  bool Closed() const noexcept { return FClosed; }
  int Min() const noexcept { return FMin; }
  void SetMin(int AValue);
  int Max() const noexcept { return FMax; }
  void SetMax(int AValue);
  int Value() const noexcept { return FValue; }
  // Moves the bar only while it is no marquee.
  void SetValue(int AValue);
  const QString& ProgressMessage() const noexcept { return FProgressMessage; }
  void SetProgressMessage(const QString& AValue);
  // The value, and the message when it is not empty.
  void SetProgress(int AValue, const QString& AProgressMessage);
  void AddMemo(const QString& AText);
  // Adds to the gauge; when that moved its percentage, handles the pending messages at
  // most once a second. Inline: long loops call it on every step.
  void GaugeAddProgress(int AAddValue)
  {
    if (Gauge->AddProgress(AAddValue))
      GaugePercentMoved();
  }
  // The work is done: the button reads "OK".
  void Completed();
  // A full bar, a marquee no longer.
  void Maximized();
  // The work stopped short of its end: a marquee no longer, the bar stands at the value
  // the work reached (empty for a marquee's), so that it does not look done.
  void Stopped();
  // Handles messages, waiting for each, until OK is pressed or the application quits.
  // After the program was asked to end while the window was up (the window holds that
  // off), it handles the pending messages once, which shows the last state, and returns.
  void WaitUntilClosed();
  void ActionCancelExecute();
  void ActionOKExecute();

  TMyPanel* PanelProgress = nullptr;
  TGauge* Gauge = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QLabel* LabelProgress = nullptr;
  TMyPanel* PanelOutput = nullptr;
  QPlainTextEdit* Memo = nullptr;
  TMyPanel* PanelButton = nullptr;
  QPushButton* Button = nullptr;
  QAction* ActionCancel = nullptr;
  QAction* ActionOK = nullptr;

protected:
  void showEvent(QShowEvent* AEvent) override;
  void closeEvent(QCloseEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void GaugePercentMoved();
  void UpdateBarStyle();
  void EndMarquee();
  void BindButton(QAction* AAction);
  void OwnerGone();

  bool FCancelled = false;
  bool FClosed = false;
  bool FQuitRequested = false;
  int FMin = 0;
  int FMax = 0;
  int FValue = 0;
  bool FMarquee = false;
  QString FProgressMessage;
  quint32 FTickCount = 0;
  qint64 FGaugePercentDone = 0;
  QPointer<QWidget> FOwner;
  QAction* FButtonAction = nullptr;
  QEventLoop* FWaitLoop = nullptr;
  std::unique_ptr<TProgressModality> FModality;
};

// Shows the progress window centred on AOwner's window, else on the main form, else on
// the screen.
void CentreProgressWindow(QWidget& AWindow, const QWidget* AOwner);
