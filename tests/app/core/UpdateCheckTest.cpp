/*
 * Tests the update check against a local HTTPS server: reading the version answer, naming
 * packages, the messages for manual and automatic checks, the package choice and the download. The
 * fixture points the global HTTP and update settings at that server, so a test first sets what the
 * server answers under a path and then calls the program. Message boxes, the save dialog and the
 * modal package dialog are answered by handlers, which must be in place before the call that opens
 * them. Tests that open the download dialog close it and deliver its deferred deletion themselves.
 */
#include "app/core/Reredure.Dialog.ConfirmDownload.h"
#include "app/core/Reredure.Dialog.DownloadURL.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "controls/MyControl.ProgressBar.h"
#include "platform/FileDialogs.h"
#include "platform/MessageDialog.h"
#include "tests/app/core/HttpsTestServer.h"
#include "tests/app/core/ModalDialogs.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/app/core/UpdateCheckOnServer.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/Pictures.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The server answers the version page; the program trusts the server's certificate and
// looks for its updates there.
class UpdateCheckTest : public ::testing::Test
{
protected:
  UpdateCheckTest()
  {
    // The members are built before this body runs, so the settings folder already exists when the
    // options are read.
    OptionsContainer()->ReadIniFile();
  }
  ~UpdateCheckTest() override
  {
    // The handlers capture locals of a test by reference, so none may stay registered after it.
    SetFileDialogHandler(nullptr);
    // Runs before the members are destroyed, so the options are freed while the settings folder
    // still exists.
    FreeOptionsContainer();
  }

  // The path must match the one TUpdateCheckOnServer puts into VersionPage.
  void AnswerVersion(const QByteArray& ABody) { Server.Set("/newversioncheckqvx.php", {200, "OK", ABody, {}, true}); }

  TSettingsTestFolder Folder;
  THttpsTestServer Server;

private:
  // Must stay declared after Server: its constructor asks Server for the certificate and the URLs,
  // and being destroyed first it restores the settings while the server still exists.
  TUpdateCheckOnServer FOnServer{Server};
};

} // namespace

TEST(UpdateCheckVersion, OnlyATrimmedDottedVersionOfDigitsCounts)
{
  // Pairs of answer and expected version, where QString() stands for a rejected answer.
  // Surrounding white space is dropped, but anything else besides digits and single dots rejects
  // the whole answer. 99999999999 consists of digits, yet exceeds 2147483647, the largest 32-bit
  // signed number.
  const std::pair<QString, QString> cases[] = {
    {QStringLiteral("2.5.10"), QStringLiteral("2.5.10")},
    {QStringLiteral("2.5.10\r\n"), QStringLiteral("2.5.10")},
    {QStringLiteral("  16 "), QStringLiteral("16")},
    {QString(), QString()},
    {QStringLiteral("<html><body>2.5.10</body></html>"), QString()},
    {QStringLiteral("99999999999.1"), QString()},
    {QStringLiteral("2..5"), QString()},
    {QStringLiteral("2.5.x"), QString()},
    {QStringLiteral("-1.0"), QString()},
  };
  for (const auto& [answer, expected] : cases)
    EXPECT_EQ(ParseVersionAnswer(answer), expected) << answer.toStdString();
}

TEST(UpdateCheckPackages, FileNamesAndEndings)
{
  EXPECT_EQ(PackageFileName(QStringLiteral("Reredure"), pkDebian), QStringLiteral("Reredure64.deb"));
  // Spaces in the product name drop out of the file name.
  EXPECT_EQ(PackageFileName(QStringLiteral("Re re dure"), pkArchive), QStringLiteral("Reredure64.tar.gz"));
  EXPECT_EQ(PackageFileName(QStringLiteral("Reredure"), pkAppImage), QStringLiteral("Reredure64.AppImage"));
  EXPECT_EQ(PackageFileEnding(PackageNone), QString());
  EXPECT_EQ(PackageFileEnding(PackageCancelled), QString());
}

TEST_F(UpdateCheckTest, ReadURLTextReadsOnlyHttpsAnswersOfStatus200AndAtMost64KiB)
{
  AnswerVersion("2.5.10\n");
  EXPECT_EQ(ReadURLText(UpdateCheckSettings().VersionPage), QStringLiteral("2.5.10\n"));
  EXPECT_EQ(ReadURLText(Server.Url(QStringLiteral("/nothing"))), QString());
  // The server offers 10 MiB, and the text is cut at 64 * 1024 = 65536 characters instead of being
  // refused.
  Server.Set("/big", {200, "OK", QByteArray(10 * 1024 * 1024, '7'), {}, true});
  EXPECT_EQ(ReadURLText(Server.Url(QStringLiteral("/big"))).size(), 65536);
  Server.Set("/nolength", {200, "OK", "3.0.0", {}, false});
  EXPECT_EQ(ReadURLText(Server.Url(QStringLiteral("/nolength"))), QStringLiteral("3.0.0"));
  // Plain HTTP is never asked.
  QUrl plain = Server.Url(QStringLiteral("/newversioncheckqvx.php"));
  plain.setScheme(QStringLiteral("http"));
  // An empty text could also come from a request that failed, so the server's count of requests is
  // compared as well.
  const qsizetype before = Server.Requests.size();
  EXPECT_EQ(ReadURLText(plain), QString());
  EXPECT_EQ(Server.Requests.size(), before);
}

TEST_F(UpdateCheckTest, RedirectsAreFollowedOnlyOnTheSameHost)
{
  AnswerVersion("4.0.0");
  Server.Set("/same", {302, "Found", {}, {{"Location", "/newversioncheckqvx.php"}}, true});
  EXPECT_EQ(ReadURLText(Server.Url(QStringLiteral("/same"))), QStringLiteral("4.0.0"));
  QUrl elsewhere = Server.Url(QStringLiteral("/newversioncheckqvx.php"));
  // Only the host name in the URL changes; path and port still are those of the test server.
  elsewhere.setHost(QStringLiteral("localhost"));
  Server.Set("/away", {302, "Found", {}, {{"Location", elsewhere.toEncoded()}}, true});
  EXPECT_EQ(ReadURLText(Server.Url(QStringLiteral("/away"))), QString());
  // The one request is that of the redirect from /same; /away added none.
  EXPECT_EQ(Server.Requests.count("/newversioncheckqvx.php"), 1);
}

TEST_F(UpdateCheckTest, UntrustedCertificateGivesNoAnswer)
{
  AnswerVersion("4.0.0");
  // The server still answers with a valid version, so only the missing trust can empty the text.
  // The fixture restores the setting afterwards.
  HTTPSettings().ExtraCACertificates.clear();
  EXPECT_EQ(ReadURLText(UpdateCheckSettings().VersionPage), QString());
}

TEST_F(UpdateCheckTest, ManualAndAutomaticChecksAgainstTheAnswer)
{
  struct TCase
  {
    QByteArray Answer;
    bool Manual;
    // Empty when no message may appear at all.
    QString Expected;
  };
  const QString latest = QStringLiteral("You are using the latest version.");
  const QString newer = QStringLiteral("A new version 2.5.10 of Reredure is available.\r\n\r\nWould you like to download it from the Internet?");
  const QString unknown = QStringLiteral("The newest version could not be read from %1.").arg(UpdateCheckSettings().VersionPage.toString());
  // The parts compare as numbers: 2.5.10 is newer than 2.5.9 because 10 > 9, although as text it
  // would sort before it. An up-to-date or unreadable answer is reported only to a manual check.
  const TCase cases[] = {
    {"2.5.10", true, newer},         {"2.5.10", false, newer},      {"2.5.10\r\n", false, newer},
    {"2.5.9", true, latest},         {"2.5.9", false, QString()},   {"", true, unknown},
    {"", false, QString()},          {"<html>2.6</html>", true, unknown}, {"<html>2.6</html>", false, QString()},
  };
  for (const TCase& c : cases)
  {
    AnswerVersion(c.Answer);
    // A fresh capture for each case, since OnlyText expects a single message.
    TMessageCapture capture;
    CheckForNewVersion(QStringLiteral("Reredure"), QStringLiteral("2.5.9"), c.Manual);
    if (c.Expected.isEmpty())
      EXPECT_TRUE(capture.Messages().empty()) << c.Answer.toStdString();
    else
      EXPECT_EQ(capture.OnlyText(), c.Expected) << c.Answer.toStdString();
  }
}

TEST_F(UpdateCheckTest, AnUnreachablePageSaysNothingAutomaticallyAndNamesThePageManually)
{
  // A failed ASSERT inside the helper only leaves the helper; this wrapper ends the test too.
  ASSERT_NO_FATAL_FAILURE(TUpdateCheckOnServer::PointAtUnreachablePage());
  {
    TMessageCapture capture;
    CheckForNewVersion(QStringLiteral("Reredure"), QStringLiteral("1.0.0"), false);
    EXPECT_TRUE(capture.Messages().empty());
  }
  TMessageCapture capture;
  CheckForNewVersion(QStringLiteral("Reredure"), QStringLiteral("1.0.0"), true);
  ASSERT_EQ(capture.Messages().size(), 1u);
  EXPECT_EQ(capture.Messages()[0].Text,
            QStringLiteral("The newest version could not be read from %1.").arg(UpdateCheckSettings().VersionPage.toString()));
  EXPECT_EQ(capture.Messages()[0].DlgType, mtError);
}

TEST_F(UpdateCheckTest, PackageDialogKeepsItsChoiceAndPlace)
{
  {
    TIniFile ini(Folder.IniFile());
    // 2 preselects the AppImage button, and the archive button chosen below is stored as 0.
    ini.WriteInteger(QStringLiteral("ConfirmDownloadDialog"), QStringLiteral("Checked"), 2);
  }
  WhenModalShown([](QWidget& ADialog) {
    auto& dialog = static_cast<TConfirmDownloadDialog&>(ADialog);
    EXPECT_TRUE(dialog.RadioButtonAppImage->isChecked());
    SavePicture(dialog, QStringLiteral("update_package_dialog.png"));
    dialog.RadioButtonArchive->click();
    dialog.ButtonOK->click();
  });
  EXPECT_EQ(TConfirmDownloadDialog::ClassShowModal(nullptr), pkArchive);
  TIniFile ini(Folder.IniFile());
  // The default of -1 tells a missing entry from a stored 0.
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("ConfirmDownloadDialog"), QStringLiteral("Checked"), -1), 0);
  for (const char* key : {"Left", "Top", "Width", "Height"})
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("ConfirmDownloadDialog"), QLatin1String(key))) << key;

  WhenModalShown([](QWidget& ADialog) { static_cast<TConfirmDownloadDialog&>(ADialog).ButtonCancel->click(); });
  EXPECT_EQ(TConfirmDownloadDialog::ClassShowModal(nullptr), PackageCancelled);
}

TEST_F(UpdateCheckTest, ANewerVersionIsDownloadedWhereTheUserSavesItAndNeverRun)
{
  AnswerVersion("16.0.0\n");
  // Larger than the 65536 characters at which ReadURLText cuts, so the download must not share
  // that limit.
  const QByteArray package(300000, 'p');
  Server.Set("/downloads/Reredure64.deb", {200, "OK", package, {}, true});
  const QString target = Folder.Path(QStringLiteral("saved/Reredure64.deb"));
  TFileDialogRequest asked;
  SetFileDialogHandler([&](const TFileDialogRequest& ARequest) {
    asked = ARequest;
    return TFileDialogAnswer{true, target, ARequest.FilterIndex};
  });
  // OK without choosing a button takes the preselected package, here the Debian one.
  WhenModalShown([](QWidget& ADialog) { static_cast<TConfirmDownloadDialog&>(ADialog).ButtonOK->click(); });
  TMessageCapture capture;
  // The answers are used in order: yes to downloading, no to showing the file in the file manager.
  capture.Answer(mrYes);
  capture.Answer(mrNo);
  CheckForNewVersion(QStringLiteral("Reredure"), QStringLiteral("15.0.0"), true);

  EXPECT_EQ(asked.FileName, QStringLiteral("Reredure64.deb"));
  EXPECT_EQ(asked.FilterIndex, 2);
  EXPECT_EQ(asked.DefaultExt, QStringLiteral("deb"));
  QFile saved(target);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), package);
  // The saved package must not be executable by its owner.
  EXPECT_FALSE(saved.permissions() & QFileDevice::ExeUser);
  ASSERT_EQ(capture.Messages().size(), 2u);
  EXPECT_EQ(capture.Messages()[1].Text, QStringLiteral("The new version was saved as %1.\r\n\r\nShow it in the file manager?").arg(target));
  TDownloadURLDialog* dialog = DownloadURLDialog();
  EXPECT_EQ(dialog->LabelInformation->text(), QStringLiteral("Done."));
  EXPECT_EQ(dialog->ProgressBar->Progress(), 100);
  EXPECT_TRUE(dialog->ButtonOK->isVisible());
  SavePicture(*dialog, QStringLiteral("update_download_dialog.png"));
  dialog->ButtonOK->click();
  // No event loop runs here, so the dialog's deferred deletion is delivered by hand before the
  // fixture goes.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A package saved onto a disk that is full: the file holds a small package back until it
// is closed, and the failure shows there instead of a package reported as saved.
TEST_F(UpdateCheckTest, ADownloadOntoAFullDiskIsReported)
{
  const TFullDevice full;
  Server.Set("/downloads/Reredure64.deb", {200, "OK", QByteArray(1000, 'p'), {}, true});
  SetFileDialogHandler([&](const TFileDialogRequest& ARequest) { return TFileDialogAnswer{true, full.Path(), ARequest.FilterIndex}; });
  TMessageCapture capture;
  TDownloadURLDialog* dialog = DownloadURLDialog();
  // Calling Open directly skips the version check and the package choice.
  dialog->Open(QStringLiteral("Reredure64.deb"), Server.Url(QStringLiteral("/downloads/Reredure64.deb")));
  EXPECT_TRUE(capture.OnlyText().contains(QStringLiteral("No space left on device"))) << capture.OnlyText().toStdString();
  // The path must still be the device afterwards, not a regular file put in its place.
  EXPECT_TRUE(full.IsDevice());
  dialog->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(UpdateCheckTest, AFailedDownloadIsReportedAndTheDialogStillEnds)
{
  const QString target = Folder.Path(QStringLiteral("Reredure64.tar.gz"));
  SetFileDialogHandler([&](const TFileDialogRequest& ARequest) { return TFileDialogAnswer{true, target, ARequest.FilterIndex}; });
  TMessageCapture capture;
  TDownloadURLDialog* dialog = DownloadURLDialog();
  // No answer is set for this path, hence the 404. Open returns the chosen name even so, and the
  // file created for the download stays behind empty.
  EXPECT_EQ(dialog->Open(QStringLiteral("Reredure64.tar.gz"), Server.Url(QStringLiteral("/downloads/Reredure64.tar.gz"))), target);
  EXPECT_EQ(capture.OnlyText(), QStringLiteral("Unexpected response 404 - Not Found"));
  EXPECT_TRUE(QFileInfo::exists(target));
  EXPECT_EQ(QFileInfo(target).size(), 0);
  EXPECT_EQ(dialog->LabelInformation->text(), QStringLiteral("Done."));
  dialog->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // A cancelled save dialog closes the download dialog and gives no name.
  SetFileDialogHandler([](const TFileDialogRequest&) { return TFileDialogAnswer{}; });
  EXPECT_EQ(DownloadURLDialog()->Open(QStringLiteral("x.deb"), Server.Url(QStringLiteral("/x.deb"))), QString());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
