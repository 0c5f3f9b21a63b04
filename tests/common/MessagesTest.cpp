/*
 * Checks the message functions on two levels. With a TMessageCapture in place, a call is recorded
 * as a request with caption, type, buttons, text and position, and gets its result without a user.
 * Other tests hand a request to CreateMessageDlg and show the real box, to compare its size, place
 * and colours with what was measured or requested.
 */
#include "common/RoRuvazo.Messages.h"
#include "tests/support/MessageCapture.h"

#include "platform/Skin.h"

#include <QAbstractButton>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

TEST(Messages, CaptionsTypesAndButtons)
{
  // Show makes the call; the remaining members are what the recorded request must hold, with Name
  // marking the failing case.
  struct TCase
  {
    const char* Name;
    std::function<void()> Show;
    const char* Caption;
    TMsgDlgType DlgType;
    TMsgDlgButtons Buttons;
    const char* Text;
  };
  // The plain functions must pass a percent sign through untouched, as in LIKE '100%'. Only the
  // Fmt ones format: "%s: %.3d%%" with "n" and 7 gives "n: 007%".
  const TCase cases[] = {
    {"error", [] { ShowErrorMessage(QStringLiteral("LIKE '100%' failed")); }, "Error", mtError, mbOK,
     "LIKE '100%' failed"},
    {"error fmt", [] { ShowErrorMessageFmt(QStringLiteral("Unexpected response %d - %s"), {404, QStringLiteral("Not Found")}); },
     "Error", mtError, mbOK, "Unexpected response 404 - Not Found"},
    {"info", [] { ShowInfoMessage(QStringLiteral("Done")); }, "Information", mtInformation, mbOK, "Done"},
    {"info fmt", [] { ShowInfoMessageFmt(QStringLiteral("%s: %.3d%%"), {QStringLiteral("n"), 7}); }, "Information",
     mtInformation, mbOK, "n: 007%"},
    {"yes or no", [] { AskYesOrNo(QStringLiteral("Sure?")); }, "Confirmation", mtConfirmation, mbYes | mbNo, "Sure?"},
    {"save", [] { AskSaveChanges(false); }, "Confirmation", mtConfirmation, mbYes | mbNo, "Save changes?"},
    {"save cancel", [] { AskSaveChanges(true, QStringLiteral("Keep?")); }, "Confirmation", mtConfirmation,
     mbYes | mbNo | mbCancel, "Keep?"},
    {"custom", [] { MessageDialog(QStringLiteral("Mine"), QStringLiteral("t"), mtWarning, mbOK | mbCancel); }, "Mine",
     mtWarning, mbOK | mbCancel, "t"},
  };
  for (const TCase& c : cases)
  {
    // A new capture for each case, so exactly one message is expected and index 0 is this case's
    // own.
    TMessageCapture capture;
    c.Show();
    ASSERT_EQ(capture.Messages().size(), 1u) << c.Name;
    const TMessageDlgRequest& r = capture.Messages()[0];
    EXPECT_EQ(r.Caption, QLatin1String(c.Caption)) << c.Name;
    EXPECT_EQ(r.DlgType, c.DlgType) << c.Name;
    EXPECT_EQ(r.Buttons, c.Buttons) << c.Name;
    EXPECT_EQ(r.Text, QString::fromUtf8(c.Text)) << c.Name;
  }
}

TEST(Messages, Results)
{
  TMessageCapture capture;
  // No answer has been set yet, so these two calls show the results of a dismissed box: mrCancel
  // where Cancel exists, and false for a yes or no question.
  EXPECT_EQ(AskSaveChanges(true), mrCancel) << "Escape on a box with Cancel";
  EXPECT_FALSE(AskYesOrNo(QStringLiteral("?")));
  capture.Answer(mrYes);
  EXPECT_TRUE(AskYesOrNo(QStringLiteral("?")));
  capture.Answer(mrNo);
  EXPECT_EQ(AskSaveChanges(false), mrNo);
}

TEST(Messages, CentredOnTheScreenWithoutAnyForm)
{
  TMessageCapture capture;
  ShowInfoMessage(QStringLiteral("early"));
  // Text, type and buttons must equal those of the call above, since the measured size stands for
  // that box.
  const QSize size = MeasureMessageDlg(QStringLiteral("early"), mtInformation, mbOK);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Not QRect::center(), which for a width of 1920 starting at 0 gives 959 instead of 960. With
  // integer halves a box 301 wide then starts at 960 - 150 = 810.
  const QPoint centre(screen.left() + screen.width() / 2, screen.top() + screen.height() / 2);
  EXPECT_EQ(capture.Messages()[0].Position, QPoint(centre.x() - size.width() / 2, centre.y() - size.height() / 2));
}

// The box is centred from this size, so it must be the size the box takes once shown,
// whose long lines wrap.
TEST(Messages, MeasuredSizeIsTheShownBoxsSize)
{
  // A short line, a text with its own line break, 400 letters with no place to break, and 540
  // characters that can wrap between words.
  const QString texts[] = {
    QStringLiteral("early"),
    QStringLiteral("Unsuccessful execution caused by an unavailable resource.\nunavailable database"),
    QString(400, QLatin1Char('w')),
    QStringLiteral("one word ").repeated(60),
  };
  for (const QString& text : texts)
  {
    TMessageDlgRequest request;
    request.Text = text;
    request.DlgType = mtError;
    request.Buttons = mbOK;
    const std::unique_ptr<QMessageBox> box = CreateMessageDlg(request);
    box->show();
    // The size is compared only after the window is exposed, when the layout of the shown box has
    // been done.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    EXPECT_EQ(MeasureMessageDlg(text, mtError, mbOK), box->size()) << text.left(40).toStdString();
  }
}

TEST(Messages, ErrorBoxIsDrawnInTheSkinsColoursWhereItWasPlaced)
{
  TMessageCapture capture;
  ShowErrorMessage(QStringLiteral("Unsuccessful execution caused by an unavailable resource.\nunavailable database"));
  ASSERT_EQ(capture.Messages().size(), 1u);
  // The captured request, position included, is used again to build a real box under each skin.
  const TMessageDlgRequest request = capture.Messages()[0];

  TSkinManager skin;
  for (const char* name : {"Windows 11", "Windows 11 Dark"})
  {
    skin.SetSkinName(QLatin1String(name));
    skin.SetActive(true);
    const std::unique_ptr<QMessageBox> box = CreateMessageDlg(request);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    EXPECT_EQ(box->pos(), request.Position);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Error"));
    const QImage image = box->grab().toImage();
    const bool dark = IsDarkSkinName(QLatin1String(name));
    image.save(QDir::temp().filePath(dark ? QStringLiteral("reredure-error-box-dark.png")
                                          : QStringLiteral("reredure-error-box-light.png")));
    // A point near the bottom left corner, where plain window background is expected rather than
    // text or a button.
    EXPECT_EQ(image.pixelColor(2, image.height() - 2), skin.Palette().color(QPalette::Window)) << name;
    // Lightness runs from 0 to 255, so 128 splits dark from light. This also catches a palette
    // that matches the box but belongs to the wrong kind of skin.
    EXPECT_EQ(image.pixelColor(2, image.height() - 2).lightness() < 128, dark) << name;
    const QList<QAbstractButton*> buttons = box->buttons();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(box->buttonRole(buttons[0]), QMessageBox::AcceptRole);
  }
  skin.SetActive(false);
}
