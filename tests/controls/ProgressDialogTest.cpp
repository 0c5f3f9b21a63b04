#include "controls/Reredure.Dialog.DoubleProgress.h"
#include "controls/RoRuvazo.Dialog.Progress.h"
#include "platform/Gauge.h"
#include "platform/TickCount.h"
#include "tests/support/PumpCounter.h"
#include "tests/support/QStringPrint.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The tick count, as the test sets it.
class TFakeClock
{
public:
  TFakeClock()
  {
    FPrevious = SetTickCountSource([this] { return Now; });
  }
  ~TFakeClock() { SetTickCountSource(FPrevious); }
  quint32 Now = 0;

private:
  TTickCountSource FPrevious;
};

// An active window, as the work's owner.
class ProgressDialogTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FOwner = new QWidget;
    FOwner->setGeometry(50, 50, 800, 500);
    FOwner->show();
    FOwner->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FOwner));
  }

  void TearDown() override { delete FOwner; }

  QPointer<QWidget> FOwner;
};

void Save(QWidget& AWidget, const char* AName)
{
  QCoreApplication::processEvents();
  AWidget.grab().save(QDir::temp().filePath(QLatin1String(AName)));
}

} // namespace

TEST_F(ProgressDialogTest, DisablesTheActiveWindowWhileItExists)
{
  {
    TProgressDialog dialog(FOwner, QStringLiteral("Reading"), false, true);
    EXPECT_FALSE(FOwner->isEnabled());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Please wait"));
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(dialog.parentWidget(), nullptr);
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    dialog.show();
    dialog.close();
    EXPECT_TRUE(dialog.isVisible()) << "the window never closes itself";
  }
  EXPECT_TRUE(FOwner->isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // The caller's work throws: the window is enabled again all the same.
  try
  {
    TDoubleProgressDialog dialog(0, 10, QStringLiteral("Tables"));
    EXPECT_FALSE(FOwner->isEnabled());
    throw std::runtime_error("work failed");
  }
  catch (const std::runtime_error&)
  {
  }
  EXPECT_TRUE(FOwner->isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // With no active window nothing is disabled.
  FOwner->hide();
  QApplication::setActiveWindow(nullptr);
  ASSERT_EQ(QApplication::activeWindow(), nullptr);
  QWidget bystander;
  bystander.show();
  {
    TProgressDialog dialog(nullptr, QStringLiteral("Reading"), false, false);
    EXPECT_TRUE(bystander.isEnabled());
  }
  EXPECT_TRUE(bystander.isEnabled());
}

// Disabling the window takes the focus from its control; the control has it back when
// the progress window goes, so that the keys the user presses next reach it (a
// shortcut of the view that was working, a refresh pressed again).
TEST_F(ProgressDialogTest, GivesTheFocusBackToTheControlThatHadIt)
{
  auto* edit = new QPlainTextEdit(FOwner);
  edit->show();
  edit->setFocus();
  ASSERT_TRUE(edit->hasFocus());
  {
    TProgressDialog dialog(FOwner, QStringLiteral("Reading"), false, true);
    dialog.show();
    EXPECT_FALSE(edit->hasFocus());
  }
  FOwner->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(FOwner));
  EXPECT_EQ(FOwner->focusWidget(), edit);
  EXPECT_TRUE(edit->hasFocus());

  // A control that went away meanwhile gets nothing.
  {
    TProgressDialog dialog(FOwner, QStringLiteral("Reading"), false, true);
    delete edit;
  }
  EXPECT_EQ(FOwner->focusWidget(), nullptr);
}

// After a modal dialog closes, the window system hands the activation back later, and while
// another program has the focus there is no active window at all: the main form is still
// the one to disable, or keys reach it under the progress window.
TEST_F(ProgressDialogTest, DisablesTheMainFormWhenNoWindowIsActive)
{
  QMainWindow mainForm;
  mainForm.show();
  FOwner->hide();
  QApplication::setActiveWindow(nullptr);
  ASSERT_EQ(QApplication::activeWindow(), nullptr);
  {
    TProgressDialog dialog(nullptr, QStringLiteral("Backup in progress..."), true, true);
    EXPECT_FALSE(mainForm.isEnabled());
  }
  EXPECT_TRUE(mainForm.isEnabled());

  mainForm.hide();
  {
    TProgressDialog dialog(nullptr, QStringLiteral("Backup in progress..."), true, true);
    EXPECT_TRUE(mainForm.isEnabled()) << "a hidden main form is no active form";
  }
}

TEST_F(ProgressDialogTest, BarGaugeAndMessages)
{
  TProgressDialog marquee(FOwner, QStringLiteral("Backing up"), true, true);
  EXPECT_TRUE(marquee.ProgressBar->isVisibleTo(&marquee));
  EXPECT_FALSE(marquee.Gauge->isVisibleTo(&marquee));
  EXPECT_EQ(marquee.ProgressBar->maximum(), 0) << "a marquee";
  marquee.SetValue(40);
  EXPECT_EQ(marquee.Value(), 40);
  EXPECT_EQ(marquee.ProgressBar->maximum(), 0);
  marquee.SetProgress(41, QString());
  EXPECT_EQ(marquee.ProgressMessage(), QStringLiteral("Backing up"));
  marquee.SetProgress(42, QStringLiteral("gbak:writing data"));
  EXPECT_EQ(marquee.LabelProgress->text(), QStringLiteral("gbak:writing data"));
  marquee.AddMemo(QStringLiteral("gbak:readied database for backup"));
  marquee.AddMemo(QStringLiteral("gbak:writing domains"));
  EXPECT_EQ(marquee.Memo->toPlainText(), QStringLiteral("gbak:readied database for backup\ngbak:writing domains"));
  marquee.show();
  Save(marquee, "reredure-progress-output.png");
  EXPECT_EQ(marquee.height(), 291);
  marquee.Maximized();
  EXPECT_GT(marquee.ProgressBar->maximum(), marquee.ProgressBar->minimum());
  EXPECT_EQ(marquee.ProgressBar->value(), marquee.ProgressBar->maximum());

  TProgressDialog ranged(FOwner, 0, 200, QStringLiteral("Writing INSERT statements"), false, false);
  EXPECT_EQ(ranged.ProgressBar->maximum(), 200);
  ranged.SetValue(50);
  EXPECT_EQ(ranged.ProgressBar->value(), 50);
  ranged.Maximized();
  // A limit set to the value it has leaves the bar alone.
  ranged.SetMax(200);
  EXPECT_EQ(ranged.ProgressBar->value(), 200);
  ranged.SetMax(300);
  EXPECT_EQ(ranged.ProgressBar->value(), 50);
  ranged.SetMin(300);
  EXPECT_EQ(ranged.ProgressBar->maximum(), 0) << "an empty range makes it a marquee";

  // Work that stopped short of its end: a bar that stands where the work stopped.
  TProgressDialog stopped(FOwner, QStringLiteral("Restore in progress..."), true, true);
  stopped.Stopped();
  EXPECT_GT(stopped.ProgressBar->maximum(), stopped.ProgressBar->minimum()) << "a marquee no longer";
  EXPECT_EQ(stopped.ProgressBar->value(), stopped.ProgressBar->minimum());
  TProgressDialog stoppedRanged(FOwner, 0, 200, QStringLiteral("Writing INSERT statements"), false, false);
  stoppedRanged.SetValue(50);
  stoppedRanged.Stopped();
  EXPECT_EQ(stoppedRanged.ProgressBar->maximum(), 200);
  EXPECT_EQ(stoppedRanged.ProgressBar->value(), 50);

  TProgressDialog gauge(FOwner, 0, 400, QStringLiteral("Exporting"), false, true);
  gauge.ProgressBar->hide();
  gauge.Gauge->show();
  gauge.GaugeAddProgress(100);
  EXPECT_EQ(gauge.Gauge->PercentDone(), 25);
  EXPECT_EQ(gauge.Gauge->text(), QStringLiteral("25%"));
  gauge.show();
  Save(gauge, "reredure-progress-gauge.png");
  EXPECT_EQ(gauge.height(), 58 + 40) << "without output the window shrinks to progress and button";
}

TEST_F(ProgressDialogTest, ButtonReadsCancelThenOkThenCloses)
{
  {
    TProgressDialog dialog(FOwner, QStringLiteral("Restoring"), true, true);
    dialog.show();
    EXPECT_EQ(dialog.Button->text(), QStringLiteral("Cancel"));
    QTest::mouseClick(dialog.Button, Qt::LeftButton);
    EXPECT_TRUE(dialog.Cancelled());
    EXPECT_FALSE(dialog.Closed());
    EXPECT_EQ(dialog.Button->text(), QStringLiteral("OK"));
    QTest::mouseClick(dialog.Button, Qt::LeftButton);
    EXPECT_TRUE(dialog.Closed());
  }

  TProgressDialog completed(FOwner, QStringLiteral("Restoring"), true, true);
  completed.show();
  completed.Completed();
  EXPECT_EQ(completed.Button->text(), QStringLiteral("OK"));
  EXPECT_FALSE(completed.Cancelled());
  QTimer::singleShot(0, [&completed] { QTest::mouseClick(completed.Button, Qt::LeftButton); });
  completed.WaitUntilClosed();
  EXPECT_TRUE(completed.Closed());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "waiting shows the normal cursor";
}

TEST_F(ProgressDialogTest, WaitingEndsWhenTheApplicationQuits)
{
  TProgressDialog dialog(FOwner, QStringLiteral("Restoring"), true, true);
  bool waited = false;
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(10, [] { QCoreApplication::quit(); });
    dialog.WaitUntilClosed();
    waited = true;
  });
  QCoreApplication::exec();
  EXPECT_TRUE(waited);
  EXPECT_FALSE(dialog.Closed());
}

// The program is asked to end while the window is up, as a backup runs: the window holds
// the quit off, and once the work is done the wait shows the last message and returns
// without OK.
TEST_F(ProgressDialogTest, AQuitWhileTheWindowIsUpEndsTheWaitThatFollows)
{
  bool waitedForOK = false;
  QString shown;
  QTimer::singleShot(0, [&] {
    {
      TProgressDialog dialog(FOwner, QStringLiteral("Backup in progress..."), true, true);
      dialog.show();
      QCoreApplication::quit();
      dialog.SetProgressMessage(QStringLiteral("Backup completed."));
      dialog.Completed();
      QTimer look;
      look.callOnTimeout([&] { shown = dialog.isVisible() ? dialog.LabelProgress->text() : QString(); });
      look.start(0);
      QTimer pressOK;
      pressOK.callOnTimeout([&] {
        waitedForOK = true;
        QTest::mouseClick(dialog.Button, Qt::LeftButton);
      });
      pressOK.start(3000);
      dialog.WaitUntilClosed();
      EXPECT_FALSE(dialog.Closed());
    }
    // As the program does once the window is gone.
    QCoreApplication::quit();
  });
  QCoreApplication::exec();
  EXPECT_FALSE(waitedForOK);
  EXPECT_EQ(shown, QStringLiteral("Backup completed."));
}

TEST_F(ProgressDialogTest, PumpsOnlyWhenThePercentageMovedAndASecondPassed)
{
  TFakeClock clock;
  clock.Now = 0xFFFFFC00u;  // 1024 ms before the count wraps
  TProgressDialog dialog(FOwner, 0, 1000, QStringLiteral("Data pump"), false, true);
  TPumpCounter pumps;
  dialog.GaugeAddProgress(10);  // 1 %
  EXPECT_EQ(pumps.Count, 0);
  clock.Now += 999;
  dialog.GaugeAddProgress(10);
  EXPECT_EQ(pumps.Count, 0) << "less than a second";
  clock.Now += 1;
  dialog.GaugeAddProgress(5);
  EXPECT_EQ(pumps.Count, 0) << "the percentage did not move";
  dialog.GaugeAddProgress(5);
  EXPECT_EQ(pumps.Count, 1);
  // Past the wrap of the count: 976 - 0xFFFFFFE8 is 1000 as an unsigned difference.
  clock.Now = 0xFFFFFC00u + 1000 + 1000;
  dialog.GaugeAddProgress(10);
  EXPECT_EQ(pumps.Count, 2);
  clock.Now += 60000;
  dialog.GaugeAddProgress(1);
  EXPECT_EQ(pumps.Count, 2) << "no percentage change, no pump, whatever the time";

  // The two-gauge window follows the same rule for each gauge.
  TDoubleProgressDialog twice(0, 4, QStringLiteral("Tables"));
  twice.Gauge2->SetMaxValue(100);
  clock.Now += 5000;
  twice.Gauge1AddProgress(1);
  EXPECT_EQ(pumps.Count, 3);
  twice.Gauge2AddProgress(1);
  EXPECT_EQ(pumps.Count, 3) << "pumped less than a second ago";
  clock.Now += 1000;
  twice.Gauge2AddProgress(0);
  EXPECT_EQ(pumps.Count, 3);
  twice.Gauge2AddProgress(1);
  EXPECT_EQ(pumps.Count, 4);
  clock.Now += 1000;
  twice.RefreshBar();
  EXPECT_EQ(pumps.Count, 5);
}

TEST_F(ProgressDialogTest, SurvivesItsOwnerBeingFreedDuringAPump)
{
  TFakeClock clock;
  TProgressDialog dialog(FOwner, 0, 100, QStringLiteral("Closing connections"), false, true);
  // Something the pump runs closes the window that owns the work.
  QMetaObject::invokeMethod(qApp, [this] { delete FOwner.data(); }, Qt::QueuedConnection);
  clock.Now = 2000;
  dialog.GaugeAddProgress(1);
  EXPECT_TRUE(FOwner.isNull());
  EXPECT_TRUE(dialog.Cancelled());
  EXPECT_TRUE(dialog.Closed());
  dialog.WaitUntilClosed();  // returns at once
}

// A dialog of the window is closed, and freed later, by a handler that ran before the
// window system's activation of it arrived; Qt activates it all the same, hidden, so it is
// the active window when the work starts. The window the user sees is the one to disable,
// and the dialog freed by the work's pump cancels nothing.
TEST_F(ProgressDialogTest, AClosedDialogWaitingToBeFreedIsNoActiveForm)
{
  QPointer<TMyForm> closed = new TMyForm(FOwner);
  QTimer::singleShot(0, closed, [&closed] {
    closed->accept();
    closed->Release();
  });
  closed->ShowModal();
  ASSERT_FALSE(closed.isNull());
  ASSERT_EQ(QApplication::activeWindow(), closed.data());
  TFakeClock clock;
  TProgressDialog dialog(nullptr, 0, 100, QStringLiteral("Generating source..."), false, true);
  EXPECT_FALSE(FOwner->isEnabled());
  clock.Now = 2000;
  dialog.GaugeAddProgress(1);
  EXPECT_TRUE(closed.isNull());
  EXPECT_FALSE(dialog.Cancelled());
  EXPECT_FALSE(FOwner->isEnabled());
}

TEST_F(ProgressDialogTest, DoubleProgress)
{
  TDoubleProgressDialog dialog(0, 3, QStringLiteral("Table 1 of 3: EMPLOYEE"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Please wait"));
  EXPECT_EQ(dialog.Gauge1->MaxValue(), 3);
  EXPECT_EQ(dialog.LabelProgress1->text(), QStringLiteral("Table 1 of 3: EMPLOYEE"));
  dialog.Gauge1AddProgress(1);
  dialog.Gauge2->SetMaxValue(42);
  dialog.Gauge2AddProgress(21);
  dialog.SetProgress2Message(QStringLiteral("Row 21 of 42"));
  dialog.show();
  Save(dialog, "reredure-progress-double.png");
  EXPECT_EQ(dialog.Gauge1->text(), QStringLiteral("33%"));
  EXPECT_EQ(dialog.Gauge2->text(), QStringLiteral("50%"));
  QTest::mouseClick(dialog.Button, Qt::LeftButton);
  EXPECT_TRUE(dialog.Cancelled());
  EXPECT_EQ(dialog.Button->text(), QStringLiteral("Cancel"));

  TDoubleProgressDialog empty(QStringLiteral("Preparing"));
  EXPECT_EQ(empty.Gauge1->MaxValue(), 0);
  EXPECT_EQ(empty.Gauge1->PercentDone(), 0);
}
