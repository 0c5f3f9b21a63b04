#include "app/core/Reredure.Form.Main.h"

#include "app/core/Reredure.Dialog.DownloadURL.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.Messages.h"
#include "platform/Action.h"
#include "tests/app/core/HttpsTestServer.h"
#include "tests/app/core/MainFormFixture.h"
#include "tests/app/core/ModalDialogs.h"
#include "tests/app/core/ProgramEnd.h"
#include "tests/app/core/UpdateCheckOnServer.h"
#include "tests/support/CurrentFolderScope.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Pictures.h"

#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTcpServer>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <thread>
#include <sys/stat.h>

namespace {

using MainFormTest = MainFormFixture;

const QString Options = QStringLiteral("Options");
// Holds one profile GUID per open tab under the keys 0, 1, 2 and so on, in tab order.
const QString OpenConnections = QStringLiteral("OpenConnections");

// Starts the program itself offscreen, with a lock folder of the embedded engine of its own.
bool StartProgram(QProcess& AChild, const QTemporaryDir& AFirebird, const QStringList& AArguments)
{
  // The child starts from the test's own environment, so that library and search paths still reach
  // it; the two entries below are set on top.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("FIREBIRD_LOCK"), AFirebird.path());
  AChild.setProcessEnvironment(environment);
  // The child's output goes straight to the test's own, so its messages show up in the test log.
  AChild.setProcessChannelMode(QProcess::ForwardedChannels);
  AChild.start(QStringLiteral(REREDURE_EXECUTABLE), AArguments);
  // True says only that the process exists. It may not have its signal handlers yet, so a caller
  // waits with WaitUntilItTakes before it sends a signal.
  return AChild.waitForStarted();
}

// Whether the running program has taken the signal, waiting up to a minute for it.
bool WaitUntilItTakes(const QProcess& AChild, int ASignal)
{
  const QString status = QStringLiteral("/proc/%1/status").arg(AChild.processId());
  const auto takes = [&status, ASignal] {
    QFile file(status);
    // A process that is gone has no status file; that counts as not taking the signal, and the
    // wait below then runs its full minute.
    if (!file.open(QIODevice::ReadOnly))
      return false;
    const QByteArray text = file.readAll();
    const qsizetype at = text.indexOf("SigCgt:");
    // SigCgt is a hexadecimal mask of the signals the process catches, with signal n at bit n - 1.
    // SIGTERM is 15, so its bit is 14 and the mask must contain 0x4000. The 7 skips the label
    // itself, and trimming removes the tab after it.
    return at >= 0 && (text.mid(at + 7, text.indexOf('\n', at) - at - 7).trimmed().toULongLong(nullptr, 16) & (1ull << (ASignal - 1)));
  };
  // 600 rounds of 100 ms make the minute.
  for (int i = 0; i < 600 && !takes(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Asked afresh, since the loop may have ended by its count and not by the answer.
  return takes();
}

TEST(MainFormLayout, KeyNamesEveryMonitorInOrder)
{
  // The key joins one part per monitor with colons: index, DPI, whether it is primary, then left,
  // top, width and height. The second rectangle of a monitor does not enter it: the first case has
  // 1040 there, yet the key says 1080. Negative coordinates are kept, and no monitors give an
  // empty key.
  const struct
  {
    std::vector<TMonitorInfo> Monitors;
    const char* Key;
  } cases[] = {
    {{{96, true, QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)}}, "0=96DPI(True,0,0,1920,1080)"},
    {{{96, true, QRect(0, 0, 1920, 1080), {}}, {120, false, QRect(-1280, -200, 1280, 1024), {}}},
     "0=96DPI(True,0,0,1920,1080):1=120DPI(False,-1280,-200,1280,1024)"},
    {{}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MonitorLayoutKey(c.Monitors), QLatin1String(c.Key));
}

TEST(MainFormLayout, NearestMonitorSharesMostOrLiesClosest)
{
  // Two monitors side by side that meet at x = 1920; the second ends at x = 3200.
  const std::vector<TMonitorInfo> monitors = {{96, true, QRect(0, 0, 1920, 1080), {}},
                                              {96, false, QRect(1920, 0, 1280, 1024), {}}};
  EXPECT_EQ(MonitorNearestRect(monitors, QRect(100, 100, 800, 600)), 0);
  // Spans x 1800 to 2600: 120 pixels lie on the first monitor and 680 on the second, so the second
  // wins although the left edge is on the first.
  EXPECT_EQ(MonitorNearestRect(monitors, QRect(1800, 100, 800, 600)), 1);
  // No overlap with either from here on, so the distance decides: 5000 is right of both and nearer
  // to the second, -5000 is left of both and nearer to the first.
  EXPECT_EQ(MonitorNearestRect(monitors, QRect(5000, 300, 800, 600)), 1);
  EXPECT_EQ(MonitorNearestRect(monitors, QRect(-5000, 300, 800, 600)), 0);
  // Without monitors there is no index to give, and -1 says so.
  EXPECT_EQ(MonitorNearestRect({}, QRect(0, 0, 10, 10)), -1);
}

TEST_F(MainFormTest, FirstStartTakesFourFifthsOfThePrimaryScreenAndOpensTheConnectionManager)
{
  const QSize screen = QGuiApplication::primaryScreen()->size();
  TMainForm& form = CreateForm();
  // Rounded to the nearest whole pixel and not cut off: a screen 1366 wide gives 1092.8 and so
  // 1093, and the left edge is then (1366 - 1093) / 2 = 136.
  const int width = int(std::nearbyint(0.8 * screen.width()));
  const int height = int(std::nearbyint(0.8 * screen.height()));
  EXPECT_EQ(form.geometry(), QRect((screen.width() - width) / 2, (screen.height() - height) / 2, width, height));
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Reredure"));
  // One showing with an empty GUID. An empty vector would mean that the connection manager never
  // opened.
  EXPECT_EQ(Tabs().DialogGUIDs, std::vector<QString>{QString()});
  EXPECT_TRUE(form.ProgramStarted());
  SavePicture(form, QStringLiteral("reredure_mainwin_first_start.png"));

  // The placement is written by the close, so the reads below depend on it. The closed window
  // still exists, because the fixture owns it, and can be asked for its geometry.
  ASSERT_TRUE(CloseForm());
  const QString layout = form.MonitorLayoutKey();
  EXPECT_EQ(layout, MonitorLayoutKey(Monitors()));
  EXPECT_EQ(ReadSetting(layout, QStringLiteral("Left")), QString::number(form.geometry().left()));
  EXPECT_EQ(ReadSetting(layout, QStringLiteral("Top")), QString::number(form.geometry().top()));
  EXPECT_EQ(ReadSetting(layout, QStringLiteral("Width")), QString::number(width));
  EXPECT_EQ(ReadSetting(layout, QStringLiteral("Height")), QString::number(height));
  // The version is the application version that the fixture sets, which a later start reads to
  // recognize an upgrade.
  EXPECT_EQ(ReadSetting(QStringLiteral("Reredure"), QStringLiteral("Version")), QStringLiteral("15.0.0"));
}

TEST_F(MainFormTest, PlacementComesBackOnlyForTheSameArrangementOfMonitors)
{
  // The section is named after the monitors the test really runs on, so the test holds on any
  // screen.
  const QString layout = MonitorLayoutKey(Monitors());
  WriteSetting(layout, QStringLiteral("Left"), QStringLiteral("30"));
  WriteSetting(layout, QStringLiteral("Top"), QStringLiteral("40"));
  WriteSetting(layout, QStringLiteral("Width"), QStringLiteral("500"));
  WriteSetting(layout, QStringLiteral("Height"), QStringLiteral("300"));
  // A placement stored for an arrangement that is not the present one: its Left of 1000 must
  // neither be used nor be changed.
  const QString other = QStringLiteral("0=96DPI(True,0,0,3840,2160)");
  WriteSetting(other, QStringLiteral("Left"), QStringLiteral("1000"));
  EXPECT_EQ(CreateForm().geometry(), QRect(30, 40, 500, 300));

  Form().setGeometry(60, 50, 520, 310);
  ASSERT_TRUE(CloseForm());
  // The close writes the moved window to the section of the present arrangement only; the other
  // one keeps its 1000.
  EXPECT_EQ(ReadSetting(layout, QStringLiteral("Left")), QStringLiteral("60"));
  EXPECT_EQ(ReadSetting(layout, QStringLiteral("Width")), QStringLiteral("520"));
  EXPECT_EQ(ReadSetting(other, QStringLiteral("Left")), QStringLiteral("1000"));
}

TEST_F(MainFormTest, OlderPositionAndSizeSectionsWinOnceAndAreErased)
{
  WriteSetting(QStringLiteral("Position"), QStringLiteral("Top"), QStringLiteral("10"));
  WriteSetting(QStringLiteral("Position"), QStringLiteral("Left"), QStringLiteral("20"));
  WriteSetting(QStringLiteral("Size"), QStringLiteral("Height"), QStringLiteral("300"));
  WriteSetting(QStringLiteral("Size"), QStringLiteral("Width"), QStringLiteral("400"));
  // A competing placement under the newer key: were it to win, the window would stand at x = 99
  // and not at 20.
  WriteSetting(MonitorLayoutKey(Monitors()), QStringLiteral("Left"), QStringLiteral("99"));
  EXPECT_EQ(CreateForm().geometry(), QRect(20, 10, 400, 300));
  // Checked before the close, so it is the start that erases both sections. A later start then
  // finds only the section of the monitor arrangement.
  EXPECT_FALSE(SectionExists(QStringLiteral("Position")));
  EXPECT_FALSE(SectionExists(QStringLiteral("Size")));
  ASSERT_TRUE(CloseForm());
  // The placement taken over from the older sections replaces the 99 and so lasts beyond their
  // removal.
  EXPECT_EQ(ReadSetting(MonitorLayoutKey(Monitors()), QStringLiteral("Left")), QStringLiteral("20"));
}

TEST_F(MainFormTest, UnreadableOrOffScreenPlacementEndsInsideTheScreen)
{
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  const QString layout = MonitorLayoutKey(Monitors());
  // Each value is judged by itself: the unreadable Top and the zero Width fall back to their
  // defaults, the far Left is pulled in, and the usable Height stays.
  WriteSetting(layout, QStringLiteral("Top"), QStringLiteral("abc"));
  WriteSetting(layout, QStringLiteral("Left"), QStringLiteral("-5000"));
  WriteSetting(layout, QStringLiteral("Width"), QStringLiteral("0"));
  WriteSetting(layout, QStringLiteral("Height"), QStringLiteral("200"));
  const QRect frame = CreateForm().frameGeometry();
  // The frame includes the title bar and borders, so the whole window has to fit the work area and
  // not just its contents.
  EXPECT_TRUE(work.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
  // The default Top centres a window of the default height, not one of the stored 200: with a work
  // area 800 high it is (800 - 640) / 2 = 80, not 300.
  EXPECT_EQ(Form().geometry().top(), (work.height() - int(std::nearbyint(0.8 * work.height()))) / 2);
  EXPECT_EQ(Form().geometry().width(), int(std::nearbyint(0.8 * QGuiApplication::primaryScreen()->size().width())));
  EXPECT_EQ(Form().geometry().height(), 200);
}

// A start that changes nothing leaves the settings file alone: a folder the user cannot
// write would otherwise answer every start with an error.
TEST_F(MainFormTest, AStartThatChangesNothingLeavesTheSettingsFileUnwritten)
{
  // The first run writes what a fresh settings folder lacks, such as the version, so that the
  // second start has nothing left to change.
  CreateForm();
  ASSERT_TRUE(CloseForm());
  // A save that replaces the file gives it a new inode even when the text is the same, which a
  // comparison of the contents alone would miss.
  const auto inode = [this] {
    struct stat info {};
    return ::stat(QFile::encodeName(Folder().IniFile()).constData(), &info) == 0 ? info.st_ino : ino_t(0);
  };
  const ino_t written = inode();
  // Zero stands for a failed stat. Without this check two failures would compare equal and the
  // test would pass on a file that is not there.
  ASSERT_NE(written, ino_t(0));
  const QByteArray before = ReadTestFile(Folder().IniFile());
  TMessageCapture capture;
  CreateForm();
  EXPECT_EQ(inode(), written) << "the file was replaced";
  EXPECT_EQ(ReadTestFile(Folder().IniFile()), before);
  EXPECT_TRUE(capture.Messages().empty());
}

// A settings file that is no UTF-8 is read at many places in a run: the user is told
// once, and the file stays as it was.
TEST_F(MainFormTest, AnUndecodableSettingsFileIsToldOfOnceAndKept)
{
  // The byte E9 opens a longer sequence in UTF-8 and cannot be followed by a line end, so the text
  // does not decode, although the lines before it are plain ASCII.
  const QByteArray latin1 = "[Options]\r\nCloseMinimizes=False\r\nName=caf\xE9\r\n";
  {
    QFile file(Folder().IniFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(latin1);
  }
  TMessageCapture capture;
  // The fixture has read the options before this file existed; they are read again here so that
  // the bad file is met while the capture is in place.
  OptionsContainer()->ReadIniFile();
  CreateForm();
  ASSERT_TRUE(CloseForm());
  ASSERT_EQ(capture.Messages().size(), 1u);
  EXPECT_TRUE(capture.Messages()[0].Text.startsWith(
    QStringLiteral("The file \"%1\" cannot be read").arg(QDir::toNativeSeparators(Folder().IniFile()))))
    << capture.Messages()[0].Text.toStdString();
  // The close normally writes the placement and version; here it must not, or the rest of the
  // user's text would be lost with the byte that does not decode.
  EXPECT_EQ(ReadTestFile(Folder().IniFile()), latin1);
}

TEST_F(MainFormTest, VersionFourteenDropsTheOldTabHeightsOnce)
{
  // Only a version that begins with "14." counts as an upgrade. The dot keeps out 140.1.0, the
  // start of the text keeps out A14.2.0, and an empty version is no upgrade either.
  const struct
  {
    const char* Version;
    bool Upgraded;
  } cases[] = {{"14.2.0", true}, {"14.", true}, {"15.0.0", false}, {"A14.2.0", false}, {"140.1.0", false}, {"", false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Version);
    // Written anew in each round, because the close of the round before has left 15.0.0 here.
    WriteSetting(QStringLiteral("Reredure"), QStringLiteral("Version"), QLatin1String(c.Version));
    WriteSetting(Options, QStringLiteral("ConnectionTabHeight"), QStringLiteral("31"));
    WriteSetting(Options, QStringLiteral("FileTabHeight"), QStringLiteral("25"));
    CreateForm();
    // After an upgrade the stored 31 and 25 are gone and the heights are back at 26 and 20;
    // otherwise the stored ones stay in force.
    EXPECT_EQ(OptionsContainer()->ConnectionTabHeight(), c.Upgraded ? 26 : 31);
    EXPECT_EQ(OptionsContainer()->FileTabHeight(), c.Upgraded ? 20 : 25);
    EXPECT_EQ(ReadSetting(Options, QStringLiteral("ConnectionTabHeight")), c.Upgraded ? QStringLiteral("<none>") : QStringLiteral("31"));
    EXPECT_EQ(ReadSetting(Options, QStringLiteral("FileTabHeight")), c.Upgraded ? QStringLiteral("<none>") : QStringLiteral("25"));
    ASSERT_TRUE(CloseForm());
    // This is what makes it happen once: the next start finds 15.0.0 and leaves any heights the
    // user sets from now on.
    EXPECT_EQ(ReadSetting(QStringLiteral("Reredure"), QStringLiteral("Version")), QStringLiteral("15.0.0"));
  }
}

// The settings file is not saved again when a close finds the same window, tabs and
// skin: a settings folder that cannot be written then shows no error at each close.
TEST_F(MainFormTest, ACloseThatChangesNothingLeavesTheSettingsFileAlone)
{
  AddProfile(QStringLiteral("/db/sales.fdb"));
  AddProfile(QStringLiteral("/db/hr.fdb"));
  TMainForm& form = CreateForm();
  form.OpenDatabaseFiles({QStringLiteral("/db/sales.fdb"), QStringLiteral("/db/hr.fdb")});
  ASSERT_TRUE(CloseForm());
  // The second window reopens the two tabs the first one saved, so its close finds the same state
  // as the file. The count is asserted because a window without tabs would have something to
  // change.
  CreateForm();
  ASSERT_EQ(Tabs().Opened.size(), 2u);
  struct stat before{};
  ASSERT_EQ(::stat(QFile::encodeName(Folder().IniFile()).constData(), &before), 0);
  const QByteArray text = ReadTestFile(Folder().IniFile());
  ASSERT_TRUE(CloseForm());
  struct stat after{};
  ASSERT_EQ(::stat(QFile::encodeName(Folder().IniFile()).constData(), &after), 0);
  // The inode tells a file saved anew with equal text from one left alone.
  EXPECT_EQ(after.st_ino, before.st_ino) << "the file was saved anew";
  EXPECT_EQ(ReadTestFile(Folder().IniFile()), text);
}

TEST_F(MainFormTest, OpenTabsAreSavedAndReopenedWithTheActiveOne)
{
  const QString sales = AddProfile(QStringLiteral("/db/sales.fdb"));
  const QString hr = AddProfile(QStringLiteral("/db/hr.fdb"));
  TMainForm& form = CreateForm();
  // The same file twice gives two tabs on one profile, so the pages are sales, sales, hr.
  form.OpenDatabaseFiles({QStringLiteral("/db/sales.fdb"), QStringLiteral("/db/sales.fdb")});
  form.OpenDatabaseFiles({QStringLiteral("/db/hr.fdb")});
  // The second sales tab is active, but the file keeps only its profile's GUID, which cannot tell
  // it from the first.
  form.PageControl->SetActivePageIndex(1);
  ASSERT_TRUE(CloseForm());
  EXPECT_EQ(ReadSetting(OpenConnections, QStringLiteral("0")), sales);
  EXPECT_EQ(ReadSetting(OpenConnections, QStringLiteral("1")), sales);
  EXPECT_EQ(ReadSetting(OpenConnections, QStringLiteral("2")), hr);
  EXPECT_EQ(ReadSetting(Options, QStringLiteral("ActiveConnection")), sales);

  // Both tabs of the one profile come back, and the first tab of the active profile.
  WriteSetting(Options, QStringLiteral("ActiveConnection"), hr);
  CreateForm();
  const std::vector<QString> reopened = {QStringLiteral("/db/sales.fdb"), QStringLiteral("/db/sales.fdb"), QStringLiteral("/db/hr.fdb")};
  EXPECT_EQ(Tabs().Opened, reopened);
  EXPECT_EQ(Form().PageControl->ActivePageIndex(), 2);
  // The three connection tabs and the "New connection" page at the end.
  EXPECT_EQ(Form().PageControl->PageCount(), 4);
  EXPECT_TRUE(Tabs().DialogGUIDs.empty());
  SavePicture(Form(), QStringLiteral("reredure_mainwin_reopened_tabs.png"));
}

TEST_F(MainFormTest, ReopenedTabsStartAtTheFirstWithoutAnActiveConnectionAndSkipUnknownProfiles)
{
  const QString sales = AddProfile(QStringLiteral("/db/sales.fdb"));
  const QString hr = AddProfile(QStringLiteral("/db/hr.fdb"));
  WriteSetting(OpenConnections, QStringLiteral("0"), sales);
  // A GUID without a profile. It leaves a gap in the opened tabs but does not end the reading, so
  // the entry under 2 is still reached.
  WriteSetting(OpenConnections, QStringLiteral("1"), QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
  WriteSetting(OpenConnections, QStringLiteral("2"), hr);
  CreateForm();
  EXPECT_EQ(Tabs().Opened, (std::vector<QString>{QStringLiteral("/db/sales.fdb"), QStringLiteral("/db/hr.fdb")}));
  EXPECT_EQ(Form().PageControl->ActivePageIndex(), 0);
}

// A hand-edited profile whose colour names none cannot be opened: it is reported by
// name, and the other saved tabs and files open all the same, at the start (the rest of
// which goes on) and when files are dropped or handed over.
TEST_F(MainFormTest, AProfileThatMakesNoConnectionIsReportedAndTheOthersOpen)
{
  SaveTabsWithADamagedProfileBetween();
  const QString report = QStringLiteral("Couldn't open connection \"damaged - @damaged.fdb\".\r\n\r\n'purplish' is not a valid colour");
  {
    TMessageCapture boxes;
    CreateForm({QStringLiteral("reredure"), QStringLiteral("/db/new.fdb")});
    // The saved tabs come first and the file of the command line after them; the failed profile in
    // the middle stops neither.
    EXPECT_EQ(Tabs().Opened, (std::vector<QString>{QStringLiteral("/db/sales.fdb"), QStringLiteral("/db/hr.fdb"),
                                                   QStringLiteral("/db/new.fdb")}));
    EXPECT_EQ(boxes.OnlyText(), report);
    EXPECT_TRUE(Form().ActionViewDBObjects->isEnabled()) << "the actions followed the tabs";
  }
  TMessageCapture boxes;
  Form().OpenDatabaseFiles({QStringLiteral("/db/damaged.fdb"), QStringLiteral("/db/hr.fdb")});
  EXPECT_EQ(Tabs().Opened.back(), QStringLiteral("/db/hr.fdb"));
  // Three tabs from the start and one more for hr, which is opened again although it already has a
  // tab.
  EXPECT_EQ(Tabs().Opened.size(), 4u);
  EXPECT_EQ(boxes.OnlyText(), report);
}

TEST_F(MainFormTest, WithoutSavedTabsNothingReopensButTheActiveConnectionIsStillWritten)
{
  const QString sales = AddProfile(QStringLiteral("/db/sales.fdb"));
  WriteSetting(Options, QStringLiteral("ConnectionSaveTabs"), QStringLiteral("False"));
  WriteSetting(OpenConnections, QStringLiteral("0"), sales);
  CreateForm();
  // The option does not stop a start from reopening tabs that are already in the file. It takes
  // effect at the close, which removes the section, so the next start has nothing to reopen.
  EXPECT_EQ(Tabs().Opened.size(), 1u);
  ASSERT_TRUE(CloseForm());
  EXPECT_FALSE(SectionExists(OpenConnections));
  EXPECT_EQ(ReadSetting(Options, QStringLiteral("ActiveConnection")), sales);

  CreateForm();
  EXPECT_TRUE(Tabs().Opened.empty());
  EXPECT_EQ(Tabs().DialogGUIDs.size(), 1u);
}

TEST_F(MainFormTest, CommandLineOpensOnlyItsDatabaseFilesAddingTheirProfiles)
{
  // The program name, the switch and the text file are passed over; the database extension is
  // recognized in capitals too.
  CreateForm({QStringLiteral("reredure"), QStringLiteral("-mi"), QStringLiteral("/db/A.GDB"), QStringLiteral("readme.txt")});
  EXPECT_EQ(Tabs().Opened, std::vector<QString>{QStringLiteral("/db/A.GDB")});
  EXPECT_TRUE(Tabs().DialogGUIDs.empty());
  QUuid guid;
  EXPECT_TRUE(Store().FindConnection(QStringLiteral("/db/A.GDB"), guid));
  // The added profile is already in the settings file, not just in memory, and is named after the
  // file without its folder and extension.
  EXPECT_EQ(ReadSetting(QStringLiteral("Connections"), QStringLiteral("ALIAS1")), QStringLiteral("A"));

  // A second opening of the same file finds its profile instead of adding one.
  Form().OpenDatabaseFiles({QStringLiteral("/db/A.GDB")});
  EXPECT_EQ(Store().MemTableConnections.RecordCount(), 1);
}

// A file named relative to the folder the program starts in is kept by its full path,
// so that the profile still opens from any other folder and is found again.
TEST_F(MainFormTest, CommandLineFileNamedRelativeToTheStartFolderIsStoredByItsFullPath)
{
  // Creates an empty file that the relative name can refer to; the temporary closes it at the end
  // of the statement.
  QFile(Folder().Path(QStringLiteral("Sales.fdb"))).open(QIODevice::WriteOnly);
  const QString fullPath = QFileInfo(Folder().Path(QStringLiteral("Sales.fdb"))).absoluteFilePath();
  {
    // The folder is current just while the window starts, so the checks after the block do not
    // lean on it.
    const TCurrentFolderScope current(QFileInfo(fullPath).path());
    CreateForm({QStringLiteral("reredure"), QStringLiteral("Sales.fdb")});
  }
  EXPECT_EQ(Tabs().Opened, std::vector<QString>{fullPath});
  EXPECT_EQ(ReadSetting(QStringLiteral("Connections"), QStringLiteral("DATABASE1")), fullPath);
  Form().OpenDatabaseFiles({fullPath});
  // Opening by the full path finds the profile that the relative name made; a second record would
  // mean it was stored under another spelling.
  EXPECT_EQ(Store().MemTableConnections.RecordCount(), 1);
}

TEST_F(MainFormTest, ConnectionManagerOpensAfterTheShowOnlyWhenNothingIsOpenAndTheOptionAllows)
{
  WriteSetting(Options, QStringLiteral("OpenMainFormWhenNoConnections"), QStringLiteral("True"));
  CreateForm();
  EXPECT_TRUE(Tabs().DialogGUIDs.empty());

  WriteSetting(Options, QStringLiteral("OpenMainFormWhenNoConnections"), QStringLiteral("False"));
  // Created hidden and shown by a plain show, because the fixture's Show also processes events and
  // would run the queued call before the check in between.
  CreateForm({}, false);
  Form().show();
  // The window is shown before the connection manager opens.
  EXPECT_TRUE(Tabs().DialogGUIDs.empty());
  // Delivers the call that the show has queued, and with it the connection manager.
  QCoreApplication::processEvents();
  EXPECT_EQ(Tabs().DialogGUIDs.size(), 1u);
}

TEST_F(MainFormTest, TextsHandedOverBeforeTheFirstShowAreHandledInOrderAfterIt)
{
  TMainForm& form = CreateForm({QStringLiteral("reredure")}, false);
  form.WMWindowStateNormal();
  form.WMCopyData(QStringLiteral("/db/one.fdb"));
  form.WMCopyData(QStringLiteral("select 1 from rdb$database"));
  form.WMCopyData(QStringLiteral("/db/Two.FDB"));
  // Before the first show the texts are only kept: nothing is opened, and CopyDataFileName stays
  // empty until a text is really handled.
  EXPECT_TRUE(Tabs().Opened.empty());
  EXPECT_TRUE(form.CopyDataFileName().isEmpty());

  Show();
  EXPECT_EQ(Tabs().Opened, (std::vector<QString>{QStringLiteral("/db/one.fdb"), QStringLiteral("/db/Two.FDB")}));
  ASSERT_EQ(Tabs().Inserted.size(), 1u);
  // The statement goes to the tab that was active when its turn came. It arrived between the two
  // files, so that is "one", not the last tab.
  EXPECT_EQ(Tabs().Inserted[0], std::make_pair(QStringLiteral("one"), QStringLiteral("select 1 from rdb$database")));
  EXPECT_EQ(form.CopyDataFileName(), QStringLiteral("/db/Two.FDB"));
  // The handed-over files have opened connections by the time this is decided, so the manager is
  // not needed.
  EXPECT_TRUE(Tabs().DialogGUIDs.empty());
  EXPECT_TRUE(form.isVisible());
}

TEST_F(MainFormTest, TextsArrivingWhileOneIsHandledWaitTheirTurn)
{
  TMainForm& form = CreateForm();
  // As if a login window's event loop let the next texts in.
  Tabs().OnOpened = [&form](const QString& ADatabase) {
    if (ADatabase == QLatin1String("/db/one.fdb"))
    {
      form.WMCopyData(QStringLiteral("/db/three.fdb"));
      form.WMCopyData(QStringLiteral("select 3 from rdb$database"));
    }
  };
  form.WMCopyData(QStringLiteral("/db/one.fdb"));
  form.WMCopyData(QStringLiteral("/db/two.fdb"));
  // The texts that arrive while one.fdb is being opened are finished before its call returns, so
  // two.fdb, sent after that, comes last.
  EXPECT_EQ(Tabs().Opened, (std::vector<QString>{QStringLiteral("/db/one.fdb"), QStringLiteral("/db/three.fdb"),
                                                 QStringLiteral("/db/two.fdb")}));
  ASSERT_EQ(Tabs().Inserted.size(), 1u);
  // Had the statement been inserted on arrival, it would have gone into "one"; waiting behind
  // three.fdb it finds "three" active.
  EXPECT_EQ(Tabs().Inserted[0].first, QStringLiteral("three"));
}

TEST_F(MainFormTest, TextWithoutAConnectionTabIsDroppedAndTheWindowComesBack)
{
  TMainForm& form = CreateForm();
  form.showMinimized();
  form.WMCopyData(QStringLiteral("select 1 from rdb$database"));
  EXPECT_TRUE(Tabs().Inserted.empty());
  EXPECT_TRUE(Tabs().Opened.empty());
  EXPECT_FALSE(form.isMinimized());
  // The dropped text is still noted as the last one handled, which sets it apart from a text that
  // is waiting.
  EXPECT_EQ(form.CopyDataFileName(), QStringLiteral("select 1 from rdb$database"));
}

TEST_F(MainFormTest, TextsHandedOverUnderModalWindowsWaitForTheLastToCloseOrGo)
{
  TMainForm& form = CreateForm();
  // Shown without exec, so the test keeps control while the window blocks the program. Each dialog
  // belongs to the form and not to the one below it, so deleting the outer one leaves the inner
  // one alive.
  const auto showModal = [&form] {
    auto* dialog = new QDialog(&form);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    return dialog;
  };
  QDialog* outer = showModal();
  form.WMCopyData(QStringLiteral("/db/one.fdb"));
  QDialog* inner = showModal();
  form.WMCopyData(QStringLiteral("/db/two.fdb"));
  inner->hide();
  QCoreApplication::processEvents();
  // Closing the inner window is not enough, since the outer one is still up.
  EXPECT_TRUE(Tabs().Opened.empty());
  // The outer window goes without being hidden first.
  delete outer;
  // The waiting texts are handled from the event loop some time after the last modal window is
  // gone, so the test waits for both.
  EXPECT_TRUE(QTest::qWaitFor([this] { return Tabs().Opened.size() == 2; }, 5000));
  EXPECT_EQ(Tabs().Opened, (std::vector<QString>{QStringLiteral("/db/one.fdb"), QStringLiteral("/db/two.fdb")}));
  delete inner;
  form.WMCopyData(QStringLiteral("/db/three.fdb"));
  // With no modal window left a text is handled within the call, without waiting for the event
  // loop.
  EXPECT_EQ(Tabs().Opened.size(), 3u);
}

TEST_F(MainFormTest, FurtherStartBringsTheWindowBackFromTheTaskBarAndFromTheTray)
{
  TMainForm& form = CreateForm();
  // The answer is fixed, so the test does not depend on a desktop with a tray.
  form.OnSystemTrayAvailable = [] { return true; };
  for (const bool tray : {false, true})
    // The restore may also come before the minimize has gone on into the tray.
    for (const bool settled : {true, false})
    {
      SCOPED_TRACE(std::string(tray ? "tray" : "task bar") + (settled ? "" : ", restored at once"));
      OptionsContainer()->SetMinimizeToSystemTray(tray);
      form.showMinimized();
      if (settled)
      {
        // A window minimized to the task bar still counts as visible in Qt, while one in the tray
        // is hidden; so visible must differ from tray in both rounds.
        QTRY_VERIFY(form.isVisible() != tray);
        ASSERT_EQ(form.TrayIcon->isVisible(), tray);
      }
      form.WMWindowStateNormal();
      // Lets a minimize that is still on its way finish after the restore; it must not take the
      // window into the tray again.
      QCoreApplication::processEvents();
      EXPECT_TRUE(form.isVisible());
      EXPECT_FALSE(form.isMinimized());
      EXPECT_FALSE(form.TrayIcon->isVisible());
    }
  OptionsContainer()->SetMinimizeToSystemTray(false);
}

TEST_F(MainFormTest, CloseThatMinimizesStillWritesTheSettings)
{
  WriteSetting(Options, QStringLiteral("CloseMinimizes"), QStringLiteral("True"));
  const QString sales = AddProfile(QStringLiteral("/db/sales.fdb"));
  CreateForm().OpenDatabaseFiles({QStringLiteral("/db/sales.fdb")});
  // The close is refused, as the window stays, yet the settings are written all the same.
  EXPECT_FALSE(CloseForm());
  EXPECT_TRUE(Form().isMinimized());
  EXPECT_EQ(ReadSetting(OpenConnections, QStringLiteral("0")), sales);
}

// A request to end from the session or a terminal closes the window, where a close only
// minimizes it, and writes the settings as any close does.
TEST_F(MainFormTest, ARequestToEndClosesAWindowWhoseCloseMinimizes)
{
  WriteSetting(Options, QStringLiteral("CloseMinimizes"), QStringLiteral("True"));
  const QString sales = AddProfile(QStringLiteral("/db/sales.fdb"));
  CreateForm().OpenDatabaseFiles({QStringLiteral("/db/sales.fdb")});
  Form().EndRequested();
  // Both checks are needed: a minimized window is still visible to Qt, so not being visible is
  // what proves a real close.
  EXPECT_FALSE(Form().isVisible());
  EXPECT_FALSE(Form().isMinimized());
  EXPECT_EQ(ReadSetting(OpenConnections, QStringLiteral("0")), sales);
}

// A request to end while an error box is up ends the program as a close by the user does.
TEST_F(MainFormTest, ARequestToEndWhileAnErrorBoxIsUpEndsTheProgram)
{
  const QString sales = AddProfile(QStringLiteral("/db/sales.fdb"));
  CreateForm().OpenDatabaseFiles({QStringLiteral("/db/sales.fdb")});
  // Without a handler the error appears as a real message box with its own event loop, which is
  // the situation under test. The handler of the tests is kept to be put back.
  const TMessageDlgHandler testBoxes = SetMessageDlgHandler(nullptr);
  bool boxShown = false;
  WhenModalShown([&](QWidget& ABox) {
    boxShown = qobject_cast<QMessageBox*>(&ABox) != nullptr;
    // Called from inside the loop of the box, so the request has to end that loop as well as the
    // program's.
    Form().EndRequested();
  });
  // Deferred so that the box comes up once the event loop below is running.
  QTimer::singleShot(0, [] { ShowErrorMessage(QStringLiteral("Cannot read the file.")); });
  EXPECT_EQ(RunUntilTheProgramEnds(20000), 0) << "the program did not end";
  SetMessageDlgHandler(testBoxes);
  EXPECT_TRUE(boxShown);
  EXPECT_FALSE(Form().isVisible());
  EXPECT_EQ(ReadSetting(OpenConnections, QStringLiteral("0")), sales) << "the close wrote the settings";

  // Nothing of the end is left to end a later event loop, such as a later test's dialog.
  QTest::qWait(1500);
  QDialog next;
  QTimer::singleShot(50, &next, &QDialog::accept);
  // A leftover end would break off this exec before the timer accepts it, and the result would be
  // Rejected.
  EXPECT_EQ(next.exec(), QDialog::Accepted);
}

// The program is asked to end while an error box of its first show is up, before its
// event loop runs: the box closes, nothing more is opened, and the program ends instead
// of running on without a window.
TEST_F(MainFormTest, ARequestToEndWhileABoxOfTheFirstShowIsUpEndsTheProgram)
{
  const char* guids[] = {"{11111111-2222-4333-8444-555555555555}", "{21111111-2222-4333-8444-555555555555}"};
  // Profiles are numbered from 1 and saved tabs from 0, hence the i + 1. Both profiles are broken,
  // so going on after the first box would bring up a second one.
  for (int i = 0; i < 2; ++i)
  {
    const QString n = QString::number(i + 1);
    WriteSetting(QStringLiteral("Connections"), QStringLiteral("GUID") + n, QLatin1String(guids[i]));
    WriteSetting(QStringLiteral("Connections"), QStringLiteral("ALIAS") + n, QStringLiteral("broken ") + n);
    WriteSetting(QStringLiteral("Connections"), QStringLiteral("COLOR") + n, QStringLiteral("notacolour"));
    WriteSetting(OpenConnections, QString::number(i), QLatin1String(guids[i]));
  }
  WriteSetting(QStringLiteral("Connections"), QStringLiteral("Count"), QStringLiteral("2"));
  // Keeps the connection manager from opening, so it cannot be what holds up the end.
  WriteSetting(Options, QStringLiteral("OpenMainFormWhenNoConnections"), QStringLiteral("True"));
  WriteSetting(Options, QStringLiteral("ConnectionSaveTabs"), QStringLiteral("True"));
  QTemporaryDir firebird;
  QProcess child;
  ASSERT_TRUE(StartProgram(child, firebird,
                           {QStringLiteral("-mi"), QStringLiteral("-inipath=") + Folder().Path(QString()), QStringLiteral("/db/later.fdb")}));
  // Runs on a failed assertion too, so no program is left behind; its end is awaited before its
  // lock folder is removed.
  const auto finish = qScopeGuard([&child] {
    child.kill();
    child.waitForFinished();
  });
  // The program takes the request once it has its handler; the box of the first
  // profile comes right after.
  ASSERT_TRUE(WaitUntilItTakes(child, SIGTERM));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_EQ(::kill(pid_t(child.processId()), SIGTERM), 0);
  ASSERT_TRUE(child.waitForFinished(30000)) << "the program runs on";
  // A program cut off by the signal would count as crashed, so a normal exit shows that it ended
  // by its own handler.
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0);
  // The test never writes this key, so finding it proves that the close went through.
  EXPECT_NE(ReadSetting(QStringLiteral("Reredure"), QStringLiteral("Version")), QStringLiteral("<none>")) << "the close wrote the settings";
  // Opening later.fdb would have added a profile and made the count 3.
  EXPECT_EQ(ReadSetting(QStringLiteral("Connections"), QStringLiteral("Count")), QStringLiteral("2")) << "the file of the command line was not opened";
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(ReadSetting(OpenConnections, QString::number(i)), QLatin1String(guids[i])) << "the tabs to reopen were kept";
}

// A desktop session that ends sends SIGHUP right after SIGTERM: the program ends as it
// does on SIGTERM alone, writing its settings, instead of being cut off before the close.
TEST_F(MainFormTest, TheEndOfTheSessionWritesTheSettings)
{
  WriteSetting(Options, QStringLiteral("OpenMainFormWhenNoConnections"), QStringLiteral("True"));
  QTemporaryDir firebird;
  QProcess child;
  ASSERT_TRUE(StartProgram(child, firebird, {QStringLiteral("-mi"), QStringLiteral("-inipath=") + Folder().Path(QString())}));
  const auto finish = qScopeGuard([&child] {
    child.kill();
    child.waitForFinished();
  });
  ASSERT_TRUE(WaitUntilItTakes(child, SIGTERM));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_EQ(::kill(pid_t(child.processId()), SIGTERM), 0);
  // SIGHUP ends a process by default, so the normal exit below shows that it is taken while the
  // first request is still being carried out.
  ASSERT_EQ(::kill(pid_t(child.processId()), SIGHUP), 0);
  ASSERT_TRUE(child.waitForFinished(30000)) << "the program runs on";
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0);
  EXPECT_NE(ReadSetting(QStringLiteral("Reredure"), QStringLiteral("Version")), QStringLiteral("<none>")) << "the close wrote the settings";
}

// The program is asked to end while a box of its first show is up, before the tabs of
// the last session are back: the next start reopens every one of them and the active one.
TEST_F(MainFormTest, ARequestToEndBeforeTheTabsAreReopenedKeepsThemForTheNextStart)
{
  const QStringList saved = SaveTabsWithADamagedProfileBetween();
  const QString& hr = saved.at(2);
  WriteSetting(Options, QStringLiteral("ConnectionSaveTabs"), QStringLiteral("True"));
  WriteSetting(Options, QStringLiteral("ActiveConnection"), hr);

  {
    int boxes = 0;
    // Stands for the user's box: the end is requested while it is up, and then it is answered.
    const TMessageDlgHandler previous = SetMessageDlgHandler([&](const TMessageDlgRequest&) {
      ++boxes;
      Form().EndRequested();
      return mrOk;
    });
    const auto restore = qScopeGuard([&] { SetMessageDlgHandler(previous); });
    // Shown directly, because the fixture's Show waits for the window to be exposed, and this one
    // closes during its own show. The box is counted right afterwards, so the tabs are reopened
    // within show and not from the queue.
    CreateForm({QStringLiteral("reredure")}, false).show();
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(Form().Ended());
    EXPECT_FALSE(Form().isVisible());
  }
  // The file keeps all three entries, the damaged one included, although the start never got
  // through them; saving just the tabs open at that moment would lose the rest.
  for (qsizetype i = 0; i < saved.size(); ++i)
    EXPECT_EQ(ReadSetting(OpenConnections, QString::number(i)), saved.at(i)) << i;
  EXPECT_EQ(ReadSetting(Options, QStringLiteral("ActiveConnection")), hr);

  TMessageCapture boxes;
  CreateForm();
  EXPECT_EQ(Tabs().Opened, (std::vector<QString>{QStringLiteral("/db/sales.fdb"), QStringLiteral("/db/hr.fdb")}));
  // The damaged profile gets no tab, so hr is at index 1 although it is saved under 2.
  EXPECT_EQ(Form().PageControl->ActivePageIndex(), 1);
  EXPECT_EQ(boxes.Messages().size(), 1u);
}

// Runs the test again in a child process whose offscreen platform has two monitors:
// a primary 1920 x 1080 and a 1280 x 1024 to its right.
TEST_F(MainFormTest, PlacementOnTwoMonitors)
{
  // The variable marks the child. Without it the test starts itself again and leaves the checks to
  // that run.
  if (!qEnvironmentVariableIsSet("REREDURE_TWO_MONITORS"))
  {
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"screens": [
      {"name": "primary", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
      {"name": "right", "x": 1920, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    // The text has to be on disk before the child reads it.
    file.close();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    environment.insert(QStringLiteral("REREDURE_TWO_MONITORS"), QStringLiteral("1"));
    // With sharding inherited, the one filtered test could fall to another shard; the child would
    // then run nothing and still report success.
    environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=MainFormTest.PlacementOnTwoMonitors")});
    ASSERT_TRUE(child.waitForFinished(120000));
    // The child's exit code carries its test result, so a failed check there fails the test here.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    return;
  }

  ASSERT_EQ(QGuiApplication::screens().size(), 2);
  const QString layout = QStringLiteral("0=96DPI(True,0,0,1920,1080):1=96DPI(False,1920,0,1280,1024)");
  EXPECT_EQ(MonitorLayoutKey(Monitors()), layout);
  // Four fifths of the primary monitor alone, not of both: 1920 gives 1536 with (1920 - 1536) / 2
  // = 192 beside it, and 1080 gives 864 with 108 above.
  EXPECT_EQ(CreateForm().geometry(), QRect(192, 108, 1536, 864));

  WriteSetting(layout, QStringLiteral("Left"), QStringLiteral("2100"));
  WriteSetting(layout, QStringLiteral("Top"), QStringLiteral("100"));
  WriteSetting(layout, QStringLiteral("Width"), QStringLiteral("800"));
  WriteSetting(layout, QStringLiteral("Height"), QStringLiteral("600"));
  // From x 2100 to 2900 it lies wholly on the right monitor, which spans 1920 to 3200, so it is
  // taken as stored.
  EXPECT_EQ(CreateForm().geometry(), QRect(2100, 100, 800, 600));
  EXPECT_EQ(Form().screen(), QGuiApplication::screens().at(1));

  // Off every monitor to the right: pulled into the nearest one.
  WriteSetting(layout, QStringLiteral("Left"), QStringLiteral("9000"));
  const QRect frame = CreateForm().frameGeometry();
  EXPECT_TRUE(QGuiApplication::screens().at(1)->availableGeometry().contains(frame));
}

} // namespace

namespace {

// The main window of MainFormFixture looking for its updates on the test's own server.
class MainFormUpdateCheckTest : public MainFormFixture
{
protected:
  // Counts since the list was last cleared, so a show and the close after it add up.
  qsizetype VersionRequests() const { return Server.Requests.count("/newversioncheckqvx.php"); }
  static QStringList Texts(const TMessageCapture& AMessages)
  {
    QStringList texts;
    for (const TMessageDlgRequest& message : AMessages.Messages())
      texts << message.Text;
    return texts;
  }

  THttpsTestServer Server;

private:
  // Declared after Server because it is built from it; members are destroyed in reverse, so it
  // also goes first.
  TUpdateCheckOnServer FOnServer{Server};
};

} // namespace

// The automatic checks of the first show and of the close ask the version page only
// when their options say so, and say something only of a newer version.
TEST_F(MainFormUpdateCheckTest, TheFirstShowAndTheCloseCheckOnlyWhenTheirOptionsSay)
{
  // Version 16.0.0 comes from the page and is newer than the 15.0.0 that the fixture gives the
  // program.
  const QString newer =
    QStringLiteral("A new version 16.0.0 of Reredure is available.\r\n\r\nWould you like to download it from the Internet?");
  struct TCase
  {
    const char* AtStartup;
    const char* WhenClosing;
    QByteArray Answer;
    qsizetype ShowRequests;
    QStringList ShowMessages;
    // The requests of the close alone, to be added to those of the show.
    qsizetype CloseRequests;
    QStringList CloseMessages;
  };
  // The line end after the version does not matter. An equal version, a page of HTML that merely
  // contains a newer one and an empty answer are all asked for but bring no message; with both
  // options off nothing is asked.
  const TCase cases[] = {
    {"True", "False", "16.0.0\r\n", 1, {newer}, 0, {}},
    {"False", "True", "16.0.0", 0, {}, 1, {newer}},
    {"True", "True", "15.0.0", 1, {}, 1, {}},
    {"True", "True", "<html><body>16.0.0</body></html>", 1, {}, 1, {}},
    {"True", "False", "", 1, {}, 0, {}},
    {"False", "False", "16.0.0", 0, {}, 0, {}},
  };
  for (const TCase& c : cases)
  {
    const std::string label = std::string(c.AtStartup) + "/" + c.WhenClosing + " " + c.Answer.toStdString();
    WriteSetting(Options, QStringLiteral("CheckForUpdatesAtStartup"), QLatin1String(c.AtStartup));
    WriteSetting(Options, QStringLiteral("CheckForUpdatesWhenClosing"), QLatin1String(c.WhenClosing));
    WriteSetting(Options, QStringLiteral("OpenMainFormWhenNoConnections"), QStringLiteral("True"));
    Server.Set("/newversioncheckqvx.php", {200, "OK", c.Answer, {}, true});
    // Starts the count of each case at zero.
    Server.Requests.clear();
    {
      // The question is left unanswered: No.
      TMessageCapture messages;
      CreateForm();
      EXPECT_EQ(VersionRequests(), c.ShowRequests) << label;
      EXPECT_EQ(Texts(messages), c.ShowMessages) << label;
    }
    // A second capture, so that a question of the show is not counted for the close.
    TMessageCapture messages;
    // The question left at No does not hold up the close.
    EXPECT_TRUE(CloseForm()) << label;
    EXPECT_EQ(VersionRequests(), c.ShowRequests + c.CloseRequests) << label;
    EXPECT_EQ(Texts(messages), c.CloseMessages) << label;
  }
}

// A version page that cannot be reached keeps neither the first show nor the close
// from going on, and says nothing.
TEST_F(MainFormUpdateCheckTest, AnUnreachablePageKeepsTheWindowGoingSilently)
{
  // A fatal failure inside the helper would end only the helper; the macro ends the test as well,
  // before it could ask a page that can be reached.
  ASSERT_NO_FATAL_FAILURE(TUpdateCheckOnServer::PointAtUnreachablePage());
  WriteSetting(Options, QStringLiteral("CheckForUpdatesAtStartup"), QStringLiteral("True"));
  WriteSetting(Options, QStringLiteral("CheckForUpdatesWhenClosing"), QStringLiteral("True"));
  WriteSetting(Options, QStringLiteral("OpenMainFormWhenNoConnections"), QStringLiteral("True"));
  TMessageCapture messages;
  CreateForm();
  EXPECT_TRUE(Form().isVisible());
  EXPECT_TRUE(CloseForm());
  EXPECT_FALSE(Form().isVisible());
  EXPECT_TRUE(messages.Messages().empty());
}
