/*
 * Drives the modal login form with simulated keys and mouse clicks while a connection is being
 * opened, and checks what the form shows, how it counts attempts and what the opening reports. The
 * tests put a profile in an in-memory table, build a connection from it and hand a script to
 * Login, whose timer runs it while Connect is held up in the form. The outcome then comes back as
 * an optional error, and the connection itself is examined. Tests that log in for real skip
 * themselves without a server; the others use a path or port that needs none.
 */
#include "app/core/Reredure.Dialog.Connect.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "common/Reredure.Options.Container.h"
#include "platform/Firebird.Error.h"
#include "tests/app/core/ServerTestDatabase.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/support/MessageCapture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using TLoginScript = std::function<void(Connect::TConnectDialog&)>;

// Opens a connection of a profile without a stored password, so that the login form
// asks for it; AScript drives the form once it shows.
class DialogConnectTest : public ::testing::Test
{
protected:
  // Full opacity is the starting point, so the 1.0 expected by the first test does not depend on
  // what the options held before.
  void SetUp() override { OptionsContainer()->SetAlphaBlendValue(255); }
  void TearDown() override { OptionsContainer()->SetAlphaBlendValue(FSavedAlphaBlend); }

  // Appends and posts one record, then builds the connection from the table. The GUID is fixed, so
  // a second call in the same test would add another record with the same one.
  std::unique_ptr<TConnection> Profile(const QString& AServer, const QString& APort, const QString& ADatabase)
  {
    FStore.MemTableConnections.Append();
    FStore.FConnectionFieldGUID->SetAsString(QStringLiteral("{7A0E2B5C-0D44-4F6B-8E21-3C9D5A1B7F60}"));
    FStore.FConnectionFieldSERVER->SetAsString(AServer);
    FStore.FConnectionFieldPORT->SetAsString(APort);
    FStore.FConnectionFieldDATABASE->SetAsString(ADatabase);
    FStore.FConnectionFieldUSERNAME->SetAsString(QStringLiteral("SYSDBA"));
    FStore.FConnectionFieldCHARSET->SetAsString(QStringLiteral("UTF8"));
    FStore.MemTableConnections.Post();
    return CreateConnection(FStore.MemTableConnections);
  }

  // Connects, running the script in the login form; the error the opening raised, if any.
  std::optional<EDAError> Login(TConnection& AConnection, const TLoginScript& AScript)
  {
    // Connect does not return until the form is closed, so the script cannot simply follow that
    // call. The timer goes on ticking in the form's modal loop and reaches the form from there.
    bool ran = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* form = qobject_cast<Connect::TConnectDialog*>(QApplication::activeModalWidget());
      if (!form || ran)
        return;
      // Limits the script to one run: the timer is not stopped, and a form still modal at a later
      // tick would otherwise be driven again.
      ran = true;
      AScript(*form);
    });
    poll.start();
    try
    {
      AConnection.Connect();
    }
    catch (const EDAError& e)
    {
      // Checked on the failing and on the succeeding path, since an opening that went past the
      // form would skip the script and with it the expectations inside.
      EXPECT_TRUE(ran) << "the login form did not show";
      return e;
    }
    EXPECT_TRUE(ran) << "the login form did not show";
    return std::nullopt;
  }

  // Clearing comes first because a failed attempt leaves its text in the field; a second one would
  // otherwise send "wrong1wrong2". The key click is delivered synchronously, so callers can check
  // the outcome on the next line.
  static void Attempt(Connect::TConnectDialog& AForm, const QString& APassword)
  {
    AForm.EditPassword->clear();
    QTest::keyClicks(AForm.EditPassword, APassword);
    QTest::keyClick(AForm.EditPassword, Qt::Key_Return);
  }

  static void Save(QWidget& AWidget, const char* AName)
  {
    AWidget.grab().save(QStringLiteral("/tmp/reredure_%1.png").arg(QLatin1String(AName)));
  }

  // Members are built from top to bottom and destroyed in reverse, so the settings folder is in
  // place before the data module is created and outlives it.
  TSettingsTestFolder FFolder;
  TMainDataModule FStore;
  TServerTestDatabase FServer;
  // Read while the fixture is being constructed, which is before SetUp overwrites the option.
  int FSavedAlphaBlend = OptionsContainer()->AlphaBlendValue();
};

// A piece of the server's own text for a rejected login, looked for with contains because more
// text may surround it.
constexpr QLatin1StringView WrongPasswordMessage("Your user name and password are not defined");

} // namespace

TEST_F(DialogConnectTest, PrefilledUserPutsTheCaretInThePasswordAndTheTypedValuesConnect)
{
  SKIP_WITHOUT_SERVER(FServer);
  const auto connection = Profile(QStringLiteral("localhost"), QString(), FServer.Path());
  ASSERT_TRUE(connection->LoginPrompt());
  const auto error = Login(*connection, [&](Connect::TConnectDialog& AForm) {
    EXPECT_EQ(AForm.windowTitle(), QStringLiteral("Connect"));
    EXPECT_EQ(AForm.LabelUsername->text(), QStringLiteral("Username"));
    EXPECT_EQ(AForm.LabelPassword->text(), QStringLiteral("Password"));
    EXPECT_EQ(AForm.EditUsername->text(), QStringLiteral("SYSDBA"));
    EXPECT_EQ(AForm.EditPassword->text(), QString());
    EXPECT_EQ(AForm.EditPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(AForm.focusWidget(), AForm.EditPassword);
    EXPECT_EQ(AForm.Retries(), 3);
    EXPECT_DOUBLE_EQ(AForm.windowOpacity(), 1.0);
    // These three characters are there for the picture; they are cleared again so that the
    // password sent is just the one typed next.
    QTest::keyClicks(AForm.EditPassword, QStringLiteral("abc"));
    Save(AForm, "login_open");
    AForm.EditPassword->clear();
    QTest::keyClicks(AForm.EditPassword, FServer.Password());
    QTest::mouseClick(AForm.ButtonOK, Qt::LeftButton);
  });
  // The streamed part is evaluated when the expectation fails, that is when error holds a value,
  // so dereferencing it here is in order.
  EXPECT_FALSE(error) << error->Message().toStdString();
  EXPECT_TRUE(connection->Connected());
  EXPECT_EQ(connection->Username(), QStringLiteral("SYSDBA"));
  EXPECT_EQ(connection->Password(), FServer.Password());
}

TEST_F(DialogConnectTest, ThreeWrongPasswordsEndTheFormAndTheOpeningFailsWithTheServersMessage)
{
  SKIP_WITHOUT_SERVER(FServer);
  TMessageCapture boxes;
  const auto connection = Profile(QStringLiteral("localhost"), QString(), FServer.Path());
  const auto error = Login(*connection, [&](Connect::TConnectDialog& AForm) {
    // After attempt 1 there is one box and Retries is 2; after attempt 2, two boxes and 1; after
    // attempt 3, three boxes and 0, and the form has closed by itself, which lets Connect return.
    for (int attempt = 1; attempt <= 3; ++attempt)
    {
      Attempt(AForm, QStringLiteral("wrong%1").arg(attempt));
      EXPECT_EQ(int(boxes.Messages().size()), attempt);
      EXPECT_EQ(AForm.Retries(), 3 - attempt);
      EXPECT_EQ(AForm.isVisible(), attempt < 3) << attempt;
      if (attempt == 1)
      {
        EXPECT_EQ(AForm.EditPassword->text(), QStringLiteral("wrong1")) << "what was typed stays";
        EXPECT_EQ(AForm.EditUsername->text(), QStringLiteral("SYSDBA"));
        Save(AForm, "login_failed");
      }
    }
  });
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->Message().contains(WrongPasswordMessage)) << error->Message().toStdString();
  EXPECT_TRUE(dynamic_cast<const EDAError*>(&*error));
  ASSERT_EQ(boxes.Messages().size(), 3u);
  for (const TMessageDlgRequest& box : boxes.Messages())
  {
    EXPECT_EQ(box.DlgType, mtError);
    EXPECT_TRUE(box.Text.contains(WrongPasswordMessage)) << box.Text.toStdString();
  }
  EXPECT_FALSE(connection->Connected());
  // The connection keeps the last password tried even though the opening failed.
  EXPECT_EQ(connection->Password(), QStringLiteral("wrong3"));
}

TEST_F(DialogConnectTest, FailedAttemptShowsTheServersMessageInABoxOverTheFormThatStaysOpen)
{
  SKIP_WITHOUT_SERVER(FServer);
  const auto connection = Profile(QStringLiteral("localhost"), QString(), FServer.Path());
  QString boxText;
  Connect::TConnectDialog* form = nullptr;
  bool formVisibleUnderBox = false;
  // The real error box: the form's OK handler shows it modally, so it is closed from a
  // timer, after the picture of both windows as the user sees them.
  const TMessageDlgHandler testHandler = SetMessageDlgHandler({});
  // Puts the previous handler back on any way out of the test, including a failed ASSERT, which
  // returns early.
  const auto restore = qScopeGuard([&] { SetMessageDlgHandler(testHandler); });
  QTimer closeBox;
  closeBox.setInterval(10);
  // Fires inside the box's own modal loop, while the script is still waiting in Attempt. Ticks
  // that find the login form or nothing as the active modal widget fail the cast and return. A
  // filled boxText marks the box as dealt with.
  QObject::connect(&closeBox, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || !boxText.isEmpty())
      return;
    boxText = box->text();
    formVisibleUnderBox = form ? form->isVisible() : false;
    // The picture covers both frames, and subtracting its top left corner turns screen positions
    // into picture positions: with the area starting at (100, 80), a form at (120, 110) is drawn
    // at (20, 30).
    const QRect area = box->frameGeometry().united(form ? form->frameGeometry() : QRect());
    QImage screen(area.size(), QImage::Format_RGB32);
    screen.fill(Qt::darkGray);
    QPainter painter(&screen);
    if (form)
      painter.drawPixmap(form->geometry().topLeft() - area.topLeft(), form->grab());
    painter.drawPixmap(box->geometry().topLeft() - area.topLeft(), box->grab());
    painter.end();
    screen.save(QStringLiteral("/tmp/reredure_login_failed_message.png"));
    // Return ends the box's loop, and with it the OK handler that Attempt is waiting for.
    QTest::keyClick(box, Qt::Key_Return);
  });
  closeBox.start();
  const auto error = Login(*connection, [&](Connect::TConnectDialog& AForm) {
    // While the box is up it is the active modal widget, so the timer above can reach the form
    // through this pointer alone.
    form = &AForm;
    Attempt(AForm, QStringLiteral("Typed9pw"));
    EXPECT_TRUE(AForm.isVisible());
    EXPECT_EQ(AForm.EditPassword->text(), QStringLiteral("Typed9pw"));
    // One failed attempt leaves the form open, so the script has to close it or Connect would go
    // on waiting.
    AForm.reject();
  });
  ASSERT_TRUE(error);
  EXPECT_TRUE(boxText.contains(WrongPasswordMessage)) << boxText.toStdString();
  EXPECT_FALSE(boxText.contains(QStringLiteral("Typed9pw"))) << "the typed password is not shown";
  EXPECT_TRUE(formVisibleUnderBox);
}

TEST_F(DialogConnectTest, SecondAttemptConnects)
{
  SKIP_WITHOUT_SERVER(FServer);
  TMessageCapture boxes;
  const auto connection = Profile(QStringLiteral("localhost"), QString(), FServer.Path());
  const auto error = Login(*connection, [&](Connect::TConnectDialog& AForm) {
    Attempt(AForm, QStringLiteral("wrong"));
    EXPECT_TRUE(AForm.isVisible());
    Attempt(AForm, FServer.Password());
  });
  EXPECT_FALSE(error) << error->Message().toStdString();
  EXPECT_TRUE(connection->Connected());
  EXPECT_TRUE(boxes.OnlyText().contains(WrongPasswordMessage));
  EXPECT_EQ(connection->Password(), FServer.Password());
}

TEST_F(DialogConnectTest, CancelMakesTheOpeningFail)
{
  // No attempt is made before the cancel, so the database need not exist and no server is needed.
  const auto connection = Profile(QStringLiteral("localhost"), QString(), QStringLiteral("/nowhere/never.fdb"));
  const auto error = Login(*connection, [&](Connect::TConnectDialog& AForm) {
    QTest::keyClicks(AForm.EditPassword, QStringLiteral("typed"));
    QTest::mouseClick(AForm.ButtonCancel, Qt::LeftButton);
  });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Message(), QStringLiteral("The login was cancelled."));
  EXPECT_FALSE(connection->Connected());
}

TEST_F(DialogConnectTest, EscapeCancelsToo)
{
  const auto connection = Profile(QStringLiteral("localhost"), QString(), QStringLiteral("/nowhere/never.fdb"));
  const auto error = Login(*connection, [&](Connect::TConnectDialog& AForm) {
    QTest::keyClick(AForm.EditPassword, Qt::Key_Escape);
  });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Message(), QStringLiteral("The login was cancelled."));
}

TEST_F(DialogConnectTest, UnreachableServerCountsAsAFailedAttemptAndCancelStillEnds)
{
  TMessageCapture boxes;
  // Nothing is expected to listen on port 1 of the local machine, so the client library reports a
  // network error. That costs one retry, from 3 to 2, just as a wrong password does.
  const auto connection = Profile(QStringLiteral("127.0.0.1"), QStringLiteral("1"), QStringLiteral("/nowhere/never.fdb"));
  const auto error = Login(*connection, [&](Connect::TConnectDialog& AForm) {
    Attempt(AForm, QStringLiteral("secret"));
    EXPECT_TRUE(AForm.isVisible());
    EXPECT_EQ(AForm.Retries(), 2);
    QTest::mouseClick(AForm.ButtonCancel, Qt::LeftButton);
  });
  EXPECT_TRUE(boxes.OnlyText().contains(QStringLiteral("Unable to complete network request to host"))) << boxes.OnlyText().toStdString();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Message(), QStringLiteral("The login was cancelled."));
}

TEST_F(DialogConnectTest, FormIsTranslucentByTheOption)
{
  OptionsContainer()->SetAlphaBlendValue(200);
  const auto connection = Profile(QStringLiteral("localhost"), QString(), QStringLiteral("/nowhere/never.fdb"));
  // Set after the connection was built from its profile. The form still shows, now with the
  // password filled in, and the focus moves to the user name.
  connection->SetPassword(QStringLiteral("stored"));
  double opacity = 0;
  Login(*connection, [&](Connect::TConnectDialog& AForm) {
    opacity = AForm.windowOpacity();
    EXPECT_EQ(AForm.EditPassword->text(), QStringLiteral("stored"));
    EXPECT_EQ(AForm.focusWidget(), AForm.EditUsername) << "a stored password leaves the caret in the user name";
    AForm.reject();
  });
  // 200 / 255 is about 0.784; the tolerance leaves room for rounding of the opacity.
  EXPECT_NEAR(opacity, 200 / 255.0, 0.01);
}
