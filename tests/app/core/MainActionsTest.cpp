/*
 * Drives the application's main window with keys, clicks and triggered actions, and checks the
 * outcome in the widgets, the options, the settings files and the databases on disk. The fixture's
 * Form() gives the window, OpenFiles or the files handed to Form() give connection tabs, and
 * Tab(i) and TabCount() read them back. Modal windows and message boxes are answered by a script,
 * a message capture or a replaced handler, which has to be in place before the action that opens
 * the box. Options are state shared through OptionsContainer(), so a test sets them ahead of the
 * step that reads them, and several tests read the INI file again to see what was stored. Tests
 * about open work compare the captured questions with what a query finds committed in the database
 * file.
 */
#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.Dialog.About.h"
#include "app/core/Reredure.Dialog.Backup.h"
#include "app/core/Reredure.Dialog.Restore.h"
#include "app/core/Reredure.Dialog.Database.Create.h"
#include "app/core/Reredure.Form.Main.TabSheet.h"
#include "app/core/Reredure.Form.Main.h"
#include "app/options/Reredure.Dialog.Snippet.Edit.h"
#include "app/options/Reredure.Form.Options.Pages.h"
#include "app/options/Reredure.Form.Options.h"
#include "app/options/Reredure.Frame.Options.Base.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"
#include "app/workspace/Reredure.Frame.Database.Data.h"
#include "app/workspace/Reredure.Frame.Database.Tables.h"
#include "app/workspace/Reredure.Frame.Database.h"
#include "app/workspace/Reredure.Frame.Database.Base.h"
#include "app/workspace/Reredure.Frame.Find.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "common/RoRuvazo.License.h"
#include "controls/MyControl.ComboBox.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.Edit.h"
#include "controls/MyControl.PageControl.h"
#include "controls/MyControl.Panel.h"
#include "platform/Action.h"
#include "platform/DataSet.Fields.h"
#include "platform/DateTimeFormat.h"
#include "platform/Firebird.Query.h"
#include "platform/MemTable.h"
#include "platform/Skin.h"
#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/model/Rodizizi.CompletionProposal.Snippets.h"
#include "rodizizi/model/Rodizizi.CompletionProposal.h"
#include "rodizizi/model/Rodizizi.Highlighter.Colors.h"
#include "rodizizi/model/Rodizizi.Highlighter.h"
#include "rodizizi/control/Rodizizi.LeftMargin.LineNumbers.h"
#include "rodizizi/control/Rodizizi.LeftMargin.h"
#include "rodizizi/control/Rodizizi.RightMargin.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/control/Rodizizi.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Options.h"
#include "tests/app/core/MainActionsFixture.h"
#include "tests/app/core/ProgramEnd.h"
#include "tests/app/core/ModalDialogs.h"
#include "tests/app/core/OptionsDialogDriving.h"
#include "tests/app/core/ServiceDialogFixture.h"
#include "tests/app/core/TestProfiles.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/app/core/TabLayoutChecks.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/Pictures.h"

#include <QCheckBox>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUuid>
#include <QAction>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSysInfo>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include <stdexcept>

namespace {

// Walks the entries from top to bottom and writes a separator as "-", so that one comparison of
// lists covers the wording, the order and the grouping of a menu at once.
QStringList MenuTexts(const QMenu& AMenu)
{
  QStringList texts;
  for (const QAction* action : AMenu.actions())
    texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
  return texts;
}

// Whether the condition holds within ten seconds, events processed meanwhile. (A QTRY
// macro would end a failing test as passed: it returns without telling the test
// framework.)
bool Eventually(const std::function<bool()>& ACondition)
{
  // The limit is 10000 milliseconds. Each round waits 20 of them with events running, so timers
  // and queued calls of the window get their turn; a plain sleep would keep the awaited change
  // from happening.
  const QDeadlineTimer deadline(10000);
  while (!ACondition() && !deadline.hasExpired())
    QTest::qWait(20);
  // Asked once more, because the loop may have ended at the deadline while the condition came true
  // during the last wait. A condition is therefore evaluated at least twice, even when it holds at
  // once, and must bear being repeated.
  return ACondition();
}

// Whether a program started apart writes the file within ten seconds.
bool FileAppears(const QString& APath)
{
  // Looks only at whether the file exists, not at what it holds. That is why the scripts in these
  // tests write under a .tmp name and rename the result: once the file can be seen it is complete.
  return Eventually([&APath] { return QFileInfo::exists(APath); });
}

// The Data page of table T, opened in the tab's workspace.
TDataPage& OpenTableData(Main::TsTabSheet& ATab)
{
  // Set ahead of the selection below, which is what opens the table: the page is meant to be in
  // front from the start.
  OptionsContainer()->SetDefaultTableTab(QStringLiteral("Data"));
  TDatabaseFrame& workspace = *ATab.DatabaseFrame();
  workspace.SelectDBObject(QStringLiteral("T"));
  // Thrown and not asserted: the ASSERT macros leave with a plain return and so cannot be used in
  // a function that returns a reference. GoogleTest reports the exception as a failure of the
  // calling test.
  if (workspace.Buttons().empty())
    throw std::runtime_error("the table T did not open");
  // The object selected last has the last button. The cast is unchecked, so it holds only while T
  // is a table; with another kind of object under that name it would be undefined behaviour.
  return static_cast<TDatabaseTablesFrame*>(workspace.Buttons().back()->DatabaseBaseFrame())->DataPage();
}

} // namespace

// Captions, order and separators of the three menus come first, then the view keys without a tab
// and with one. A caption that is changed in the window has to be changed in these lists too.
TEST_F(MainActionsTest, ActionsMenusAndShortcuts)
{
  TMainForm& form = Form();
  EXPECT_EQ(MenuTexts(*form.PopupMenu),
            QStringList({"Open connection...", "Close connection", "Close all other connections", "-", "Create new database...", "-",
                         "Backup...", "Restore...", "-", "Options...", "-", "Check for updates", "About Reredure", "-", "Close"}));
  EXPECT_EQ(MenuTexts(*form.PopupMenuConnection),
            QStringList({"Open connection...", "Close connection", "Close all other connections", "-", "Disconnect connection",
                         "Reconnect connection", "-", "Backup...", "Restore...", "-", "Open command prompt", "Open file explorer"}));
  EXPECT_EQ(MenuTexts(*form.PopupMenuTrayIcon), QStringList({"Close"}));
  EXPECT_EQ(form.ActionClose->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
  EXPECT_EQ(form.ActionDisconnectConnection->ImageIndex(), 106);
  EXPECT_EQ(form.ActionCreateNewDatabase->Hint(), QStringLiteral("Create new database"));

  // Without a connection tab the view keys do nothing.
  for (TAction* action : {form.ActionViewDBObjects, form.ActionViewSQLEditor, form.ActionViewFind, form.ActionViewInfo})
    EXPECT_FALSE(action->isEnabled());
  // No expectation follows: the key press just has to pass without a tab it could act on.
  QTest::keyClick(&form, Qt::Key_F12);

  OpenFiles({CreateDatabase(QStringLiteral("keys.fdb"))});
  // Ends the test here if the tab did not open, since Tab(0) is dereferenced on the next line.
  ASSERT_EQ(TabCount(), 1);
  Main::TsTabSheet& tab = *Tab(0);
  // F11, the key of the workspace, stands last on purpose. A fresh tab already shows the
  // workspace, so pressing it first would pass without any switch having taken place.
  const std::pair<Qt::Key, TSelectedTabSheet> keys[] = {
    {Qt::Key_F12, stsSQLEditor}, {Qt::Key_F6, stsFind}, {Qt::Key_F1, stsInfo}, {Qt::Key_F11, stsDatabase}};
  for (const auto& [key, view] : keys)
  {
    QTest::keyClick(&form, key);
    // The chosen view and the views that are visible are checked separately: a switch that forgot
    // to hide the view before it would still give the right choice but two entries in ShownViews.
    EXPECT_EQ(tab.SelectedTabSheet(), view);
    EXPECT_EQ(ShownViews(tab), std::vector<TSelectedTabSheet>{view});
  }
  // popup() returns at once, whereas exec() would block until the menu is closed; only so can the
  // wait and the picture follow while the menu is open.
  form.PopupMenu->popup(form.mapToGlobal(QPoint(10, 30)));
  EXPECT_TRUE(QTest::qWaitForWindowExposed(form.PopupMenu));
  SavePicture(*form.PopupMenu, QStringLiteral("main_menu.png"));
  form.PopupMenu->close();
  SavePicture(form, QStringLiteral("main_window.png"));
}

// A database file named on the command line opens at the first show, and the object
// list of its tab has the keys: the workspace takes them when the tab shows it.
TEST_F(MainActionsTest, TheFirstShowGivesTheActiveTabsObjectListTheFocus)
{
  TMainForm& form = Form({CreateDatabase(QStringLiteral("first.fdb"))});
  ASSERT_EQ(TabCount(), 1);
  // The grid hands its focus to the table view inside it.
  EXPECT_EQ(form.focusWidget(), &Tab(0)->DatabaseFrame()->DBGrid->View());
}

// The button and the action have to do the same thing: the button closes the captions and the
// action opens them again. Image 8 and "Show captions" belong to the closed state, image 7 to the
// open one.
TEST_F(MainActionsTest, SplitViewToggleChangesImageHintAndWidth)
{
  TMainForm& form = Form();
  ASSERT_TRUE(form.SplitViewOpened());
  EXPECT_EQ(form.ActionSplitViewShowHide->Hint(), QStringLiteral("Hide captions"));
  // Measured instead of written as a number, so the test asks only for a smaller width when closed
  // and for exactly the old one when opened again.
  const int opened = form.SplitView->width();
  form.SpeedButtonOpenClose->click();
  EXPECT_FALSE(form.SplitViewOpened());
  EXPECT_EQ(form.ActionSplitViewShowHide->ImageIndex(), 8);
  EXPECT_EQ(form.ActionSplitViewShowHide->Hint(), QStringLiteral("Show captions"));
  EXPECT_LT(form.SplitView->width(), opened);
  SavePicture(form, QStringLiteral("main_split_closed.png"));
  form.ActionSplitViewShowHide->trigger();
  EXPECT_TRUE(form.SplitViewOpened());
  EXPECT_EQ(form.ActionSplitViewShowHide->ImageIndex(), 7);
  EXPECT_EQ(form.SplitView->width(), opened);
}

// Takes one tab through disconnect, a change to another tab and back, and reconnect. The SQL
// editor is chosen beforehand so that the view that returns can be told from the workspace, which
// a fresh tab would show anyway.
TEST_F(MainActionsTest, DisconnectAndReconnect)
{
  OpenFiles({CreateDatabase(QStringLiteral("dis.fdb")), CreateDatabase(QStringLiteral("other.fdb"))});
  ASSERT_EQ(TabCount(), 2);
  TMainForm& form = Form();
  form.PageControl->SetActivePageIndex(0);
  Main::TsTabSheet& tab = *Tab(0);
  form.ActionViewSQLEditor->trigger();
  // Called by hand because the enabled states are read right below and the test gives the event
  // loop no turn in between.
  form.UpdateActions();
  EXPECT_TRUE(form.ActionDisconnectConnection->isEnabled());
  EXPECT_FALSE(form.ActionReconnectConnection->isEnabled());
  form.ActionDisconnectConnection->trigger();
  EXPECT_FALSE(tab.Connection()->Connected());
  EXPECT_TRUE(ShownViews(tab).empty());
  EXPECT_FALSE(form.ActionDisconnectConnection->isEnabled());
  EXPECT_TRUE(form.ActionReconnectConnection->isEnabled());
  // Away and back again: making the tab active must not bring out the views of a connection that
  // is closed.
  form.PageControl->SetActivePageIndex(1);
  form.PageControl->SetActivePageIndex(0);
  EXPECT_TRUE(ShownViews(tab).empty());
  form.ActionReconnectConnection->trigger();
  EXPECT_TRUE(tab.Connection()->Connected());
  EXPECT_EQ(ShownViews(tab), std::vector<TSelectedTabSheet>{stsSQLEditor});
  EXPECT_TRUE(form.ActionDisconnectConnection->isEnabled());
}

// The same clicks are made with both options untouched and then with both set. The middle click
// goes through real mouse events, the double click first through the handler and at the end
// through the mouse.
TEST_F(MainActionsTest, TabsCloseByDoubleAndMiddleClickOnlyWhenTheOptionsSay)
{
  OpenFiles({CreateDatabase(QStringLiteral("t1.fdb")), CreateDatabase(QStringLiteral("t2.fdb"))});
  ASSERT_EQ(TabCount(), 2);
  TMainForm& form = Form();
  QTabBar& bar = *form.PageControl->tabBar();
  const auto middle = [&](int AIndex) { QTest::mouseClick(&bar, Qt::MiddleButton, {}, bar.tabRect(AIndex).center()); };
  middle(0);
  // The handler gets the tab's index directly. Neither it nor the middle click above may close a
  // tab as long as the options have not been set.
  form.PageControlDblClick(0);
  EXPECT_EQ(TabCount(), 2);
  OptionsContainer()->SetConnectionCloseTabByMiddleClick(true);
  OptionsContainer()->SetConnectionCloseTabByDblClick(true);
  // With the connections at 0 and 1, index 2 of the bar is the tab for a new connection, which
  // TabCount() does not count. A middle click there must close nothing, even with the option set.
  middle(2);
  EXPECT_EQ(TabCount(), 2);
  // Index 1 is t2.fdb, so t1.fdb has to be the one left; the path is compared because the count
  // alone would not show which of the two went.
  middle(1);
  ASSERT_EQ(TabCount(), 1);
  EXPECT_EQ(Tab(0)->Connection()->Database(), FilePath(QStringLiteral("t1.fdb")));
  QTest::mouseDClick(&bar, Qt::LeftButton, {}, bar.tabRect(0).center());
  EXPECT_EQ(TabCount(), 0);
}

TEST_F(MainActionsTest, DroppedFolderOpensItsDatabaseFilesOneLevelDeepAndAMoveBecomesNone)
{
  // Creates both levels in one call. CreateDatabase below is given paths inside them, so the
  // folders have to exist first.
  QDir(FilePath(QString())).mkpath(QStringLiteral("drop/sub"));
  const QString a = CreateDatabase(QStringLiteral("drop/a.fdb"));
  CreateDatabase(QStringLiteral("drop/sub/c.fdb"));
  QFile text(FilePath(QStringLiteral("drop/b.txt")));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.close();
  // A variable, because DropFiles changes the action. The program a file is dragged from deletes
  // it after a completed move, so the move has to come back as IgnoreAction or the user would lose
  // the database just opened.
  Qt::DropAction action = Qt::MoveAction;
  Form().DropFiles({FilePath(QStringLiteral("drop"))}, action);
  EXPECT_EQ(action, Qt::IgnoreAction);
  // Three files lie in the dropped folder, and one tab opens: a.fdb counts, b.txt is no database
  // file, and c.fdb lies one level too deep in sub.
  ASSERT_EQ(TabCount(), 1);
  EXPECT_EQ(Tab(0)->Connection()->Database(), a);
  EXPECT_TRUE(QFileInfo::exists(a));
  // Unlike a move, a copy is handed back unchanged, as it costs the source nothing. The text file
  // dropped by itself adds no tab to the one already open.
  Qt::DropAction copy = Qt::CopyAction;
  Form().DropFiles({FilePath(QStringLiteral("drop/b.txt"))}, copy);
  EXPECT_EQ(copy, Qt::CopyAction);
  EXPECT_EQ(TabCount(), 1);
}

// Files dropped on the window open once the drop is over: a box shown inside the drop
// would hold the program the files came from until it is closed.
TEST_F(MainActionsTest, DroppedDatabasesOpenAfterTheDropIsOver)
{
  const QString good = CreateDatabase(QStringLiteral("good.fdb"));
  const QString broken = FilePath(QStringLiteral("broken.fdb"));
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a database");
  file.close();
  AddProfile(broken);
  TMainForm& form = Form();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(good), QUrl::fromLocalFile(broken)});
  // True only while the drop event is being handled. The message handler stores its value for each
  // box, so a box shown from inside the drop would turn up as true in the list.
  bool dropping = false;
  std::vector<bool> shownWhileDropping;
  const TMessageDlgHandler previous = SetMessageDlgHandler([&](const TMessageDlgRequest&) {
    shownWhileDropping.push_back(dropping);
    return int(mrOk);
  });
  const QPoint at = form.rect().center();
  // A drag has to be accepted before Qt delivers a drop, so both events are played. sendEvent
  // handles them before it returns, which makes the flag around the drop exact.
  QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  dropping = true;
  QApplication::sendEvent(&form, &drop);
  dropping = false;
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(drop.dropAction(), Qt::IgnoreAction) << "the source keeps its files";
  // The drop has only put the opening off; it happens here, with the flag down again. Without this
  // turn of the event loop there would be neither a tab nor a message to check.
  QApplication::processEvents();
  // Put back ahead of the ASSERT that may leave the test, because the handler refers to local
  // variables of this function and must not be called after they are gone.
  SetMessageDlgHandler(previous);
  ASSERT_EQ(TabCount(), 1);
  EXPECT_EQ(Tab(0)->Connection()->Database(), good);
  EXPECT_EQ(shownWhileDropping, std::vector<bool>{false}) << "the broken file is told of after the drop";
}

// One database among ten thousand empty text files: the folder has to be sorted through without a
// tab or a message for each of the others.
TEST_F(MainActionsTest, ADroppedFolderOfManyFilesOpensOnlyItsDatabases)
{
  QDir(FilePath(QString())).mkpath(QStringLiteral("many"));
  for (int i = 0; i < 10000; ++i)
  {
    // Made inside the loop so that its destructor closes the file each round; ten thousand files
    // open at the same time would exceed the usual limit of a process.
    QFile file(FilePath(QStringLiteral("many/f%1.txt").arg(i)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  CreateDatabase(QStringLiteral("many/z.fdb"));
  Qt::DropAction action = Qt::CopyAction;
  Form().DropFiles({FilePath(QStringLiteral("many"))}, action);
  EXPECT_EQ(TabCount(), 1);
}

// Three combinations are played through: a tray without the option, a tray with the option, and
// the option without a tray. Only the second may hide the window.
TEST_F(MainActionsTest, MinimizeGoesToTheTrayOnlyWithTheOptionAndATray)
{
  TMainForm& form = Form();
  // Whether a tray exists is asked through a function that can be replaced, so the test runs the
  // same on a desktop without one.
  form.OnSystemTrayAvailable = [] { return true; };
  form.showMinimized();
  QCoreApplication::processEvents();
  // Qt counts a minimized window as visible; only a hidden one is not. That is what tells plain
  // minimizing from going to the tray here and in the checks below.
  EXPECT_TRUE(form.isVisible());
  form.showNormal();
  OptionsContainer()->SetMinimizeToSystemTray(true);
  form.showMinimized();
  // Waited for and not read at once, because the window need not be hidden by the time
  // showMinimized() returns.
  ASSERT_TRUE(Eventually([&form] { return !form.isVisible(); }));
  // The tray icon is all that is left to bring the window back: it must show.
  EXPECT_FALSE(form.TrayIcon->icon().isNull());
  EXPECT_TRUE(form.TrayIcon->isVisible());
  form.TrayIconClick();
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.isMinimized());
  EXPECT_FALSE(form.TrayIcon->isVisible());
  // The option is still on. Without a tray there would be no icon to bring a hidden window back,
  // so the window has to stay minimized.
  form.OnSystemTrayAvailable = [] { return false; };
  form.showMinimized();
  QCoreApplication::processEvents();
  EXPECT_TRUE(form.isVisible());
}

// The two actions open a folder, so they need a database given by a local path. "employee" is a
// bare name without a folder, and both have to go off with it.
TEST_F(MainActionsTest, CommandPromptAndFileExplorerFollowTheDatabaseFile)
{
  OpenFiles({CreateDatabase(QStringLiteral("local.fdb"))});
  TMainForm& form = Form();
  form.UpdateActions();
  EXPECT_TRUE(form.ActionOpenCommandPrompt->isEnabled());
  EXPECT_TRUE(form.ActionOpenFileExplorer->isEnabled());
  Tab(0)->Connection()->SetDatabase(QStringLiteral("employee"));
  form.UpdateActions();
  EXPECT_FALSE(form.ActionOpenCommandPrompt->isEnabled());
  EXPECT_FALSE(form.ActionOpenFileExplorer->isEnabled());
}

TEST_F(MainActionsTest, ATerminalThatCannotStartIsReported)
{
  const QString file = CreateDatabase(QStringLiteral("terminal.fdb"));
  TMainForm& form = Form({file});
  // The environment belongs to the whole process, so the old value is kept and goes back as soon
  // as the action has run.
  const QByteArray savedTerminal = qgetenv("TERMINAL");
  qputenv("TERMINAL", "/nonexistent/terminal");
  TMessageCapture messages;
  form.UpdateActions();
  form.ActionOpenCommandPrompt->trigger();
  // Restored before the first assertion that can leave the test. qgetenv gives an empty result for
  // a variable that is not set, so an empty value is removed afterwards instead of staying behind
  // as a variable that is defined but empty.
  qputenv("TERMINAL", savedTerminal);
  if (savedTerminal.isEmpty())
    qunsetenv("TERMINAL");
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].DlgType, mtError);
  EXPECT_EQ(messages.Messages()[0].Text,
            QStringLiteral("No terminal could be started in %1. The environment variable TERMINAL names the "
                           "terminal program to use; without it x-terminal-emulator is started.")
              .arg(QFileInfo(file).absolutePath()));
}

// The file manager opens through xdg-open on the database's folder; when xdg-open cannot
// start, the user is told so.
TEST_F(MainActionsTest, FileExplorerOpensTheFolderOrTellsWhyNot)
{
  const QString file = CreateDatabase(QStringLiteral("explorer.fdb"));
  TMainForm& form = Form({file});
  form.UpdateActions();
  QTemporaryDir bin;
  const QString record = bin.filePath(QStringLiteral("record.txt"));
  QFile opener(bin.filePath(QStringLiteral("xdg-open")));
  ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
  // The script writes its arguments, one to a line, under a .tmp name and renames the file at the
  // end. arg() fills each %1 in the text, so the one path serves all three places, and printf's %s
  // is left alone because it is no numbered marker.
  opener.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\n").arg(record).toUtf8());
  opener.close();
  // A file just written carries no right to be executed, and without it the script could not be
  // started.
  opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QTemporaryDir empty;
  const QByteArray savedPath = qgetenv("PATH");
  // Runs on each way out of the test, the assertions included. A PATH left pointing at an empty
  // folder would keep later tests from finding any program.
  const auto restore = qScopeGuard([&] { qputenv("PATH", savedPath); });
  TMessageCapture messages;

  // The folder goes in front of the old PATH, not in its place: the script is found before an
  // installed xdg-open, and its own mv is still found as well.
  qputenv("PATH", bin.path().toUtf8() + ':' + savedPath);
  form.ActionOpenFileExplorer->trigger();
  ASSERT_TRUE(FileAppears(record));
  QFile result(record);
  ASSERT_TRUE(result.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(result.readAll()), QFileInfo(file).absolutePath() + QLatin1Char('\n'));
  EXPECT_TRUE(messages.Messages().empty());

  // Only an empty folder is searched now, so xdg-open cannot be found whether or not the machine
  // has one. The capture was empty until here, which makes the one message below the answer to
  // this second trigger.
  qputenv("PATH", empty.path().toUtf8());
  form.ActionOpenFileExplorer->trigger();
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].DlgType, mtError);
  EXPECT_EQ(messages.Messages()[0].Text,
            QStringLiteral("The file manager could not be opened on %1: xdg-open could not be started.")
              .arg(QFileInfo(file).absolutePath()));
}

// Folder names made of shell syntax have to arrive as plain working folders. If the path went
// through a shell, the $( ) and the backquotes would run their touch, and the quotes or the
// semicolon would break the command apart.
TEST(MainTerminal, HostileFolderNamesOpenAsThemselves)
{
  QTemporaryDir folder;
  const QString record = folder.filePath(QStringLiteral("record.txt"));
  const QString script = folder.filePath(QStringLiteral("terminal.sh"));
  QFile file(script);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Records the working folder first and then each argument on a line of its own. Where to write
  // comes from the variable RECORD, which keeps the path out of the argument list that is being
  // checked.
  file.write("#!/bin/sh\n{ pwd; printf '%s\\n' \"$@\"; } > \"$RECORD.tmp\" && mv \"$RECORD.tmp\" \"$RECORD\"\n");
  file.close();
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QByteArray savedTerminal = qgetenv("TERMINAL");
  // The variable may hold arguments after the program. The record therefore has to show --working
  // as the one argument, and the folder only as the place the program runs in.
  qputenv("TERMINAL", (script + QStringLiteral(" --working")).toUtf8());
  qputenv("RECORD", record.toUtf8());
  for (const QString& name : {QStringLiteral("with blanks"), QStringLiteral("quo'te\"s"), QStringLiteral("semi;colon"),
                              QStringLiteral("$(touch pwned)"), QStringLiteral("`touch pwned`")})
  {
    const QString target = folder.filePath(name);
    ASSERT_TRUE(QDir().mkpath(target));
    // Without this, FileAppears would be content with the record of the folder before and the
    // comparison would read old text.
    QFile::remove(record);
    ASSERT_TRUE(OpenTerminal(target));
    ASSERT_TRUE(FileAppears(record)) << name.toStdString();
    QFile result(record);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    // For the first name the record is the path ending in "/with blanks", a line end, "--working"
    // and another line end. A name split at its blank would show up as a wrong folder or as extra
    // lines.
    EXPECT_EQ(QString::fromUtf8(result.readAll()), target + QStringLiteral("\n--working\n")) << name.toStdString();
  }
  // Looks for the file that an executed touch would have left in the temporary folder or in the
  // test's own working folder.
  EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("pwned"))));
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("pwned")));
  qputenv("TERMINAL", savedTerminal);
  if (savedTerminal.isEmpty())
    qunsetenv("TERMINAL");
  qunsetenv("RECORD");
}

// Without any settings file entries the window has to come up with the defaults, and the close has
// to write them out, so that the file afterwards names the skin and the saturation in use.
TEST_F(MainActionsTest, SkinDefaultsWithoutSettings)
{
  TMainForm& form = Form();
  const TSkinSettings& s = form.SkinSettings();
  EXPECT_EQ(form.SkinManager().SkinName(), QStringLiteral("Fluent Night"));
  EXPECT_EQ(form.SkinManager().Saturation(), 10);
  EXPECT_TRUE(form.SkinManager().Active());
  EXPECT_TRUE(s.ExtendedBorders && s.AllowAeroBluring && s.AllowOuterEffects);
  // The highlighted tabs are on by default, and then glowing is off.
  EXPECT_FALSE(s.AllowGlowing);
  EXPECT_EQ(s.ArrowStyle, 0);
  EXPECT_EQ(s.OptimizingPriority, 0);
  EXPECT_EQ(s.FontMode, 0);
  EXPECT_EQ(form.TitleBarSpacing->width(), 6);
  // The settings are written as the window closes, so the file is worth reading only from here on.
  ASSERT_TRUE(form.close());
  TIniFile ini(Folder().IniFile());
  EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("SelectedSkin"), QString()), QStringLiteral("Fluent Night"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("SkinSaturation"), QString()), QStringLiteral("10"));
}

// Each key stands by itself: "lots" is no number and leaves the saturation at 10, and the arrow
// style 9 comes out as 0, while the hue of 40 beside them is taken over.
TEST_F(MainActionsTest, SkinKeysAreReadAndTextForNumbersKeepsTheDefault)
{
  {
    // Kept in a scope of its own so that the writing object is gone before the options read the
    // same file.
    TIniFile ini(Folder().IniFile());
    ini.WriteString(QStringLiteral("Options"), QStringLiteral("SelectedSkin"), QStringLiteral("Windows 11 Light"));
    ini.WriteString(QStringLiteral("Options"), QStringLiteral("SkinSaturation"), QStringLiteral("lots"));
    ini.WriteString(QStringLiteral("Options"), QStringLiteral("SkinHueOffset"), QStringLiteral("40"));
    ini.WriteString(QStringLiteral("Options"), QStringLiteral("SkinAllowGlowing"), QStringLiteral("True"));
    ini.WriteString(QStringLiteral("Options"), QStringLiteral("SkinExtendedBorders"), QStringLiteral("False"));
    ini.WriteString(QStringLiteral("Options"), QStringLiteral("ArrowStyle"), QStringLiteral("9"));
    // Glowing stays off while the active tab is highlighted, as the defaults show. The highlight
    // has to be switched off here or the SkinAllowGlowing key above would have no visible effect.
    ini.WriteString(QStringLiteral("Options"), QStringLiteral("HighlightActiveTabDatabase"), QStringLiteral("False"));
  }
  // Has to come before the first call of Form(), which makes the window from the values read here.
  OptionsContainer()->ReadIniFile();
  TMainForm& form = Form();
  EXPECT_EQ(form.SkinManager().SkinName(), QStringLiteral("Windows 11 Light"));
  EXPECT_EQ(form.SkinManager().Saturation(), 10);
  EXPECT_EQ(form.SkinManager().HueOffset(), 40);
  EXPECT_TRUE(form.SkinSettings().AllowGlowing);
  EXPECT_EQ(form.SkinSettings().ArrowStyle, 0);
  // A Windows 11 skin has a spacing of 8 where the default Fluent Night has 6, so the title bar
  // followed the skin that was read.
  EXPECT_EQ(form.TitleBarSpacing->width(), 8);
}

// A file edited by hand: the skin's colours are brought into the skin page's ranges,
// and an unknown skin is refused with a message, keeping the default one.
TEST_F(MainActionsTest, HandEditedSkinKeysAreClampedAndAnUnknownSkinRefused)
{
  {
    // Each number lies outside its range, and each is moved to the nearest end and not replaced by
    // the default: hue 500 becomes 360, saturation -300 becomes -100, brightness 101 becomes 100
    // and the opacity 0 becomes 50.
    TIniFile ini(Folder().IniFile());
    ini.WriteString(QStringLiteral("Options"), QStringLiteral("SelectedSkin"), QStringLiteral("../../etc/passwd"));
    ini.WriteString(QStringLiteral("Options"), QStringLiteral("SkinHueOffset"), QStringLiteral("500"));
    ini.WriteString(QStringLiteral("Options"), QStringLiteral("SkinSaturation"), QStringLiteral("-300"));
    ini.WriteString(QStringLiteral("Options"), QStringLiteral("SkinBrightness"), QStringLiteral("101"));
    ini.WriteString(QStringLiteral("Options"), QStringLiteral("AlphaBlendValue"), QStringLiteral("0"));
  }
  OptionsContainer()->ReadIniFile();
  // In place before the window is made, because the unknown skin is reported while Form() builds
  // it.
  TMessageCapture messages;
  TMainForm& form = Form();
  EXPECT_EQ(messages.OnlyText(), QStringLiteral("The skin \"../../etc/passwd\" is unknown; the skin \"Fluent Night\" is used."));
  EXPECT_EQ(form.SkinManager().SkinName(), QStringLiteral("Fluent Night"));
  EXPECT_EQ(form.SkinManager().HueOffset(), 360);
  EXPECT_EQ(form.SkinManager().Saturation(), -100);
  EXPECT_EQ(form.SkinManager().Brightness(), 100);
  // No window turns invisible.
  EXPECT_EQ(OptionsContainer()->AlphaBlendValue(), 50);
  // 50 of 255 is about 0.196. A tolerance is used because the opacity is a fraction that need not
  // come back exactly.
  EXPECT_NEAR(form.windowOpacity(), 50 / 255.0, 0.01);
}

// The skin pages change the skin manager; the window writes what it holds at close.
TEST_F(MainActionsTest, SkinManagerSettingsAreWrittenAtClose)
{
  // The changes go straight to the skin manager and not to the options. That the file holds them
  // afterwards shows that the close reads the manager's state.
  TMainForm& form = Form();
  TSkinManager& skin = form.SkinManager();
  skin.SetArrowStyle(arsSolid1);
  skin.SetOptimizingPriority(opMemory);
  skin.SetExtendedBorders(false);
  skin.SetAllowAeroBluring(false);
  skin.SetBlendOnMoving(true);
  skin.SetMainFont(fmCustom, QStringLiteral("DejaVu Serif"));
  ASSERT_TRUE(form.close());
  TIniFile ini(Folder().IniFile());
  const auto key = [&](const char* AKey) { return ini.ReadString(QStringLiteral("Options"), QLatin1String(AKey), QString()); };
  // The enumerators are stored as numbers: arsSolid1 as 3, opMemory as 1 and fmCustom as 2.
  // Changing the order of one of these enumerations would change what settings files already
  // written mean.
  EXPECT_EQ(key("ArrowStyle"), QStringLiteral("3"));
  EXPECT_EQ(key("OptimizingPriority"), QStringLiteral("1"));
  EXPECT_EQ(key("SkinExtendedBorders"), QStringLiteral("False"));
  EXPECT_EQ(key("SkinAllowAeroBluring"), QStringLiteral("False"));
  EXPECT_EQ(key("SkinBlendOnMoving"), QStringLiteral("True"));
  EXPECT_EQ(key("SkinFontMode"), QStringLiteral("2"));
  EXPECT_EQ(key("SkinFont"), skin.MainFontName());
  // Takes the custom font off again; the file has been written and read by then, so the checks are
  // not touched.
  skin.SetMainFont(fmDefault);
}

// 120 dots per inch are 1.25 times 96, and fractions are cut off: 8 becomes 10, 14 becomes 17 from
// 17.5, and 6 becomes 7 from 7.5. The flag widens only the Windows 11 skin, from 8 to 14; Fluent
// Night keeps its 6.
TEST(MainTitleBar, SpacingItemByTheSkinAndThePixelDensity)
{
  EXPECT_EQ(TitleBarSpacingWidth(QStringLiteral("Windows 11 Dark"), false, 96), 8);
  EXPECT_EQ(TitleBarSpacingWidth(QStringLiteral("Windows 11 Dark"), false, 120), 10);
  EXPECT_EQ(TitleBarSpacingWidth(QStringLiteral("Windows 11 Dark"), true, 96), 14);
  EXPECT_EQ(TitleBarSpacingWidth(QStringLiteral("Windows 11 Dark"), true, 120), 17);
  EXPECT_EQ(TitleBarSpacingWidth(QStringLiteral("Fluent Night"), true, 96), 6);
  EXPECT_EQ(TitleBarSpacingWidth(QStringLiteral("Fluent Night"), false, 120), 7);
}

// The separators are taken out of the format texts, and what a format does not give comes from the
// locale. In these formats nn are the minutes, since mm is the month.
TEST(MainGridFormats, TimeAndDateFormatsGiveTheirSeparators)
{
  const QLocale locale(QLocale::English, QLocale::UnitedStates);
  const TFormatSettings locale_ = TFormatSettings::FromLocale(locale);
  // With no date format given, the short date stays the locale's own, which is why it is compared
  // with FromLocale. The short time is the long one without its seconds: "hh:nn:ss" gives "hh:nn".
  TFormatSettings s = GridFormatSettings(QString(), QStringLiteral("hh:nn:ss"), locale);
  EXPECT_EQ(s.TimeSeparator, QLatin1Char(':'));
  EXPECT_EQ(s.ShortTimeFormat, QStringLiteral("hh:nn"));
  EXPECT_EQ(s.LongTimeFormat, QStringLiteral("hh:nn:ss"));
  EXPECT_EQ(s.ShortDateFormat, locale_.ShortDateFormat);
  // "hh.nn" has no seconds that could be left out, and the short time is then empty while the long
  // one carries the text. Code that uses the short form has to be ready for that.
  s = GridFormatSettings(QStringLiteral("dd.mm.yyyy"), QStringLiteral("hh.nn"), locale);
  EXPECT_EQ(s.ShortTimeFormat, QString());
  EXPECT_EQ(s.LongTimeFormat, QStringLiteral("hh.nn"));
  EXPECT_EQ(s.TimeSeparator, QLatin1Char('.'));
  EXPECT_EQ(s.DateSeparator, QLatin1Char('.'));
  EXPECT_EQ(s.ShortDateFormat, QStringLiteral("dd.mm.yyyy"));
}

// Three runs of the options action tell apart what a confirmed change costs: options that touch
// neither lists nor skin, then options that touch both, then a cancelled window.
TEST_F(MainActionsTest, OptionsReachEveryTabAndReloadObjectListsOnlyForSystemObjects)
{
  OpenFiles({CreateDatabase(QStringLiteral("o1.fdb")), CreateDatabase(QStringLiteral("o2.fdb"))});
  TMainForm& form = Form();
  int reloads = 0;
  for (int i = 0; i < 2; ++i)
  {
    // Each tab gets a small query that is opened before the counter is attached, so this first
    // opening is not counted and only a reload by the options action can raise the number.
    TIBCQuery& query = *Tab(i)->DBObjectsQuery();
    query.SetSQL(QStringLiteral("select rdb$relation_name from rdb$relations"));
    query.Open();
    query.AfterOpen = [&reloads](TDataSet&) { ++reloads; };
  }
  const int rebuilds = form.SkinRebuilds();
  // Takes the place of the options window: it changes the options and returns true, as OK would,
  // so that the work the action does afterwards is tested without a dialog.
  form.OnExecuteOptionsDialog = [] {
    OptionsContainer()->SetStayOnTop(false);
    OptionsContainer()->SetConnectionShowHint(false);
    return true;
  };
  form.ActionOptions->trigger();
  // Neither option here concerns the object lists or the skin. A reload would run a query in each
  // tab, so it must not happen for nothing.
  EXPECT_EQ(reloads, 0);
  EXPECT_EQ(Tab(0)->toolTip(), QString());
  EXPECT_EQ(form.SkinRebuilds(), rebuilds);
  form.OnExecuteOptionsDialog = [] {
    OptionsContainer()->SetShowSystemObjects(!OptionsContainer()->ShowSystemObjects());
    OptionsContainer()->SetConnectionShowHint(true);
    OptionsContainer()->SetHighlightActiveTabUseSkinColors(false);
    OptionsContainer()->SetHighlightActiveTabBackgroundColor(QStringLiteral("clRed"));
    OptionsContainer()->SetCSVSeparator(QLatin1Char(','));
    return true;
  };
  form.ActionOptions->trigger();
  // One reload for each of the two tabs, but a single rebuild of the skin, although two of the
  // highlight options were changed together.
  EXPECT_EQ(reloads, 2);
  // A blank in the path is shown as an underscore in the hint. The expected text is made the same
  // way, since the test folder's own path may hold a blank.
  EXPECT_EQ(Tab(0)->toolTip(), QString(Tab(0)->Connection()->Database()).replace(QLatin1Char(' '), QLatin1Char('_')));
  EXPECT_EQ(form.SkinRebuilds(), rebuilds + 1);
  TIniFile ini(Folder().IniFile());
  EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("CSVSeparator"), QString()), QStringLiteral(","));
  // A cancelled dialog changes nothing.
  form.OnExecuteOptionsDialog = [] {
    OptionsContainer()->SetShowSystemObjects(!OptionsContainer()->ShowSystemObjects());
    return false;
  };
  // The option has been turned over although the window says it was cancelled. The returned false
  // alone has to keep the lists from loading again, so the count stays at 2.
  form.ActionOptions->trigger();
  EXPECT_EQ(reloads, 2);
}

// OK of the options window writes the settings file and the snippets file each on its
// own: a failure of the one is told and the other is written all the same.
TEST_F(MainActionsTest, ConfirmedOptionsWriteEachFileDespiteAFailureOfTheOther)
{
  TMainForm& form = Form();
  const QString settings = Folder().IniFile();
  const QString snippets = GetSettingsFileName(sfkSnippets);
  // Opens the file anew on each call and so reads what is on disk at that moment. The default text
  // tells an absent entry from one whose description is empty.
  const auto readSnippet = [&snippets] {
    TIniFile ini(snippets, TEncoding::Unicode());
    return ini.ReadString(QStringLiteral("Snippet0"), QStringLiteral("Description"), QStringLiteral("<none>"));
  };
  const auto confirm = [&form](const QString& ADescription, const QString& ASeparator) {
    // The stored function refers to the arguments of this call. It is good only for the trigger
    // right below, and the next call of confirm replaces it before the action runs again.
    form.OnExecuteOptionsDialog = [&] {
      TSnippetRecord snippet;
      snippet.Description = ADescription;
      snippet.Snippet = QStringList{QStringLiteral("select 1 from rdb$database")};
      *OptionsContainer()->SnippetList() = {snippet};
      OptionsContainer()->SetCSVSeparator(ASeparator.at(0));
      return true;
    };
    form.ActionOptions->trigger();
  };

  // A folder in the settings file's place cannot be opened.
  QFile::remove(settings);
  ASSERT_TRUE(QDir().mkdir(settings));
  {
    TMessageCapture capture;
    confirm(QStringLiteral("first"), QStringLiteral(","));
    EXPECT_TRUE(capture.OnlyText().startsWith(QStringLiteral("Cannot open file"))) << capture.OnlyText().toStdString();
  }
  EXPECT_EQ(readSnippet(), QStringLiteral("first"));
  // Only once the folder is gone can the settings file be written in the second half, where the
  // snippets file is the one that fails.
  ASSERT_TRUE(QDir().rmdir(settings));

  // A description of two lines is no value of the snippets file.
  {
    TMessageCapture capture;
    confirm(QStringLiteral("two\nlines"), QStringLiteral(";"));
    EXPECT_TRUE(capture.OnlyText().contains(QStringLiteral("a line break"))) << capture.OnlyText().toStdString();
  }
  // The refused description leaves the snippets file as it was after the first OK, while the
  // separator confirmed with it did reach the settings file: the two failures do not depend on
  // each other.
  EXPECT_EQ(readSnippet(), QStringLiteral("first"));
  TIniFile ini(settings);
  EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("CSVSeparator"), QString()), QStringLiteral(";"));
}

// 8 shifted by 30 bits are 8,589,934,592 bytes, which divided by 1024 are 8,388,608 KB. The shift
// needs qint64 because the value does not fit into 32 bits. The two locales differ only in the
// grouping sign.
TEST(AboutTexts, MemoryGroupedByTheLocale)
{
  EXPECT_EQ(MemoryAvailableText(QStringLiteral("Linux"), qint64(8) << 30, QLocale(QLocale::English, QLocale::UnitedStates)),
            QStringLiteral("Memory available to Linux: 8,388,608 KB"));
  EXPECT_EQ(MemoryAvailableText(QStringLiteral("Linux"), qint64(8) << 30, QLocale(QLocale::German, QLocale::Germany)),
            QStringLiteral("Memory available to Linux: 8.388.608 KB"));
  EXPECT_GT(AvailablePhysicalMemory(), 0);
}

TEST_F(MainActionsTest, AboutShowsVersionAndTheLicenceOpensLinksOnlyWithCtrl)
{
  Form();
  // Registered before the action is triggered further down. The dialog is modal, so everything
  // done with it has to happen inside this function, which ends it by pressing OK.
  WhenModalShown([](QWidget& ADialog) {
    auto& about = static_cast<TAboutDialog&>(ADialog);
    EXPECT_EQ(about.LabelVersion->text(), QStringLiteral("Version 15.0.0 (%1-bit)").arg(QSysInfo::WordSize));
    EXPECT_TRUE(about.LabelMemoryAvailable->text().startsWith(QStringLiteral("Memory available to Linux: ")));
    EXPECT_TRUE(about.LabelMemoryAvailable->text().endsWith(QStringLiteral(" KB")));
    EXPECT_TRUE(about.LabelCopyright->text().contains(QStringLiteral("Reredure developers")));
    ASSERT_FALSE(about.ImageProduct->pixmap().isNull());
    EXPECT_EQ(about.ImageProduct->pixmap().size(), QSize(64, 64));
    SavePicture(about, QStringLiteral("about.png"));
    // Nested for the same reason: the licence window opens from the button of the about box, and
    // its own function has to be waiting before that button is pressed.
    WhenModalShown([](QWidget& ALicense) {
      auto& license = static_cast<TLicenseForm&>(ALicense);
      EXPECT_TRUE(license.Editor->ReadOnly());
      const QStringList lines = license.Editor->Text().split(QRegularExpression(QStringLiteral("\r?\n")));
      EXPECT_EQ(lines.value(0), QStringLiteral("MIT License"));
      SavePicture(license, QStringLiteral("license.png"));
      // The editor takes the skin's edit colours.
      EXPECT_EQ(license.Editor->Colors()->EditorBackground(), TSkinManager::Default()->GetActiveEditColor());
      QList<QUrl> opened;
      // The opener is shared by the editors, not held by this one. It is exchanged so that a click
      // stores the address in the list instead of starting a browser.
      const auto saved = TCustomRodizizi::LinkOpener();
      TCustomRodizizi::LinkOpener() = [&](const QUrl& AUrl) {
        opened << AUrl;
        return true;
      };
      const int line = int(lines.indexOf(QRegularExpression(QStringLiteral(".*https://.*"))));
      ASSERT_GE(line, 0);
      // Four characters on lies inside "https" and not on its edge. The check below then asks for
      // more than 4, which rules out both an address at column 0 and one that was not found, where
      // the sum would be 3.
      const int column = int(lines.value(line).indexOf(QStringLiteral("https://"))) + 4;
      ASSERT_GT(column, 4);
      Rodizizi::TRodizizi& editor = *license.Editor;
      // The text position is turned into a view position and that into pixels. One pixel to the
      // right and half a line down bring the point from the corner of the character into its cell.
      const QPoint at = editor.ViewPositionToPixels(editor.TextToViewPosition({column, line})) + QPoint(1, editor.LineHeight() / 2);
      QWidget* surface = editor.viewport();
      QTest::mouseMove(surface, at);
      QTest::mouseClick(surface, Qt::LeftButton, {}, at);
      EXPECT_TRUE(opened.isEmpty());
      // A key event carries no position, so a handler for Ctrl can learn where the pointer is only
      // from the cursor itself. The simulated moves above do not replace that.
      QCursor::setPos(surface->mapToGlobal(at));
      QTest::keyPress(&editor, Qt::Key_Control, Qt::ControlModifier);
      QTest::mouseClick(surface, Qt::LeftButton, Qt::ControlModifier, at);
      QTest::keyRelease(&editor, Qt::Key_Control);
      // Put back before the count is asserted, because the recording function refers to the local
      // list.
      TCustomRodizizi::LinkOpener() = saved;
      ASSERT_EQ(opened.size(), 1);
      EXPECT_EQ(opened[0].toString(), QStringLiteral("https://opensource.org/license/mit"));
      license.ButtonOK->click();
    });
    about.ButtonLicense->click();
    about.ButtonOK->click();
  });
  Form().ActionAbout->trigger();
}

// The dialog answered as a user does, the database made on the embedded engine in the
// test's folder; the two boxes say whether the profile is kept and whether it opens.
TEST_F(MainActionsTest, CreateNewDatabaseAddsAndOpensItsProfileAsTheBoxesSay)
{
  TMainForm& form = Form();
  // With these two options a name typed without a folder ends up in the test's own folder, and the
  // expected path adds only .fdb to it.
  OptionsContainer()->SetConnectionDefaultDirectoryLatest(true);
  OptionsContainer()->SetConnectionDefaultLatestDirectory(FilePath(QString()));
  OptionsContainer()->SetAlphaBlendValue(255);
  struct TCase
  {
    const char* Name;
    bool Add;
    bool Open;
  };
  // The four combinations of the two boxes. The running number of tabs goes 1, 2, 2, 2, as only
  // the first two cases open their database.
  const TCase cases[] = {{"both", true, true}, {"open-only", false, true}, {"add-only", true, false}, {"neither", false, false}};
  // Reads the raw text of the settings file, so a path is found wherever it stands, in whatever
  // section. A file that cannot be opened counts as empty.
  const auto settingsText = [this] {
    QFile ini(Folder().IniFile());
    return ini.open(QIODevice::ReadOnly) ? QString::fromUtf8(ini.readAll()) : QString();
  };
  int tabs = 0;
  for (const TCase& c : cases)
  {
    const QString file = FilePath(QLatin1String(c.Name) + QStringLiteral(".fdb"));
    TMessageCapture messages;
    {
      TModalScript<TDatabaseCreateDialog> script([&](TDatabaseCreateDialog& ADialog) {
        Type(ADialog.EditFilename, QLatin1String(c.Name));
        Type(ADialog.EditPassword, QStringLiteral("masterkey"));
        ADialog.CheckBoxAddConnection->setChecked(c.Add);
        ADialog.CheckBoxOpenConnection->setChecked(c.Open);
        QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
      });
      form.ActionCreateNewDatabase->trigger();
      // The expectations on the dialog live inside the script. If the dialog never came up they
      // would not run at all, and this is the line that would tell.
      EXPECT_TRUE(script.Ran()) << c.Name;
    }
    EXPECT_TRUE(QFile::exists(file)) << c.Name;
    if (c.Open)
    {
      ++tabs;
      EXPECT_TRUE(messages.Messages().empty()) << c.Name << ": opening it says enough";
    }
    else
      EXPECT_EQ(messages.OnlyText(), QStringLiteral("Database \"%1\" created.").arg(file)) << c.Name;
    ASSERT_EQ(TabCount(), tabs) << c.Name;
    if (c.Open)
    {
      Main::TsTabSheet& tab = *Tab(tabs - 1);
      EXPECT_EQ(form.PageControl->ActivePage(), &tab) << c.Name;
      EXPECT_EQ(tab.Connection()->Database(), file);
      EXPECT_TRUE(tab.Connection()->Connected());
      EXPECT_TRUE(form.ActionCloseConnection->isEnabled()) << "the actions follow the new tab";
    }
    // Opening needs a profile, so either box puts one into the table in memory, but only the first
    // box has it written. In the case "open-only" the table therefore has the file and the
    // settings file does not.
    EXPECT_EQ(Store().MemTableConnections.Locate(QStringLiteral("DATABASE"), file), c.Add || c.Open) << c.Name;
    EXPECT_EQ(settingsText().contains(file), c.Add) << c.Name << ": only a profile to keep is written";
  }
  // The tab of the first case is still in front of the row: later databases were placed behind it
  // and none took its place.
  EXPECT_EQ(Tab(0)->Connection()->Database(), FilePath(QStringLiteral("both.fdb")));

  // Cancel makes nothing.
  TMessageCapture messages;
  {
    TModalScript<TDatabaseCreateDialog> script([](TDatabaseCreateDialog& ADialog) {
      Type(ADialog.EditFilename, QStringLiteral("cancelled"));
      QTest::mouseClick(ADialog.ButtonCancel, Qt::LeftButton);
    });
    form.ActionCreateNewDatabase->trigger();
    EXPECT_TRUE(script.Ran());
  }
  // The file name had been typed before Cancel was pressed, so what is checked is that no file, no
  // tab and no message came of it.
  EXPECT_FALSE(QFile::exists(FilePath(QStringLiteral("cancelled.fdb"))));
  EXPECT_EQ(TabCount(), tabs);
  EXPECT_TRUE(messages.Messages().empty());
}

// The close closes the queries of every tab's workspace, search and SQL editor; open
// work in an editor is asked about first.
TEST_F(MainActionsTest, TheCloseClosesEveryTabsQueriesAskingAboutOpenWork)
{
  const QString file = CreateDatabase(QStringLiteral("close.fdb"), QStringLiteral("CREATE TABLE T (ID INTEGER)"));
  TMainForm& form = Form({file});
  ASSERT_EQ(TabCount(), 1);
  Main::TsTabSheet& tab = *Tab(0);
  QTest::keyClick(&form, Qt::Key_F6);
  TFindFrame& find = *tab.FindFrame();
  find.ComboEditFind->setText(QStringLiteral("T"));
  QTest::keyClick(find.ComboEditFind, Qt::Key_Return);
  ASSERT_TRUE(find.MemTable->Active());
  SQLEditor::TsTabSheet& editorTab = RunInSQLEditor(tab, QStringLiteral("INSERT INTO T VALUES (7)"));
  // The object list and the search are seen to be open first; that they are closed afterwards
  // would otherwise prove nothing.
  ASSERT_TRUE(tab.DatabaseFrame()->MemTable->Active());

  TMessageCapture messages;
  // The insert in the editor has not been committed, so one question comes, and its answer is laid
  // ready before the close asks it.
  messages.Answer(mrYes);
  EXPECT_TRUE(form.close());
  EXPECT_EQ(messages.OnlyText(), QStringLiteral("Commit transaction in \"Untitled1\"?"));
  // close() ends the window's work but does not delete it, so the frames and queries of the tab
  // can still be looked at.
  EXPECT_FALSE(tab.DatabaseFrame()->MemTable->Active());
  EXPECT_FALSE(find.MemTable->Active());
  EXPECT_FALSE(editorTab.FQuery->Active());
  EXPECT_EQ(Committed(file, QStringLiteral("SELECT COUNT(*) FROM T WHERE ID = 7")), QStringLiteral("1"))
    << "the insert was committed";
}

// Cancel (or Escape) at a commit question keeps the window open with the work of that
// page or tab and of those not asked yet; the work answered before it is ended as
// answered.
TEST_F(MainActionsTest, CancellingACommitQuestionKeepsTheWindowAndTheWorkNotEnded)
{
  const QString file = CreateDatabase(QStringLiteral("cancel.fdb"), QStringLiteral("CREATE TABLE T (ID INTEGER)"));
  TMainForm& form = Form({file});
  Main::TsTabSheet& tab = *Tab(0);
  TDataPage& page = OpenTableData(tab);
  // Two pieces of work are opened in different places: row 1 in the Data page and row 2 in the SQL
  // editor. The close asks about the page first and about the editor after it.
  page.ActionInsert->trigger();
  page.QueryData().FieldByName(QStringLiteral("ID")).SetAsInteger(1);
  page.ActionPost->trigger();
  SQLEditor::TsTabSheet& editorTab = RunInSQLEditor(tab, QStringLiteral("INSERT INTO T VALUES (2)"));
  // LIST gives its values in the order it receives them, so the inner query sorts them and "1,2"
  // is a fixed text to compare with.
  const auto committed = [&file] {
    return Committed(file, QStringLiteral("SELECT LIST(ID) FROM (SELECT ID FROM T ORDER BY ID)"));
  };

  TMessageCapture messages;
  // No answer is laid ready, and the question then ends like Cancel. The editor is not even asked
  // about, so there is one message, and neither piece of work is touched.
  EXPECT_FALSE(form.close());
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].Text, QStringLiteral("Commit transaction in \"T\" data?"));
  EXPECT_TRUE(messages.Messages()[0].Buttons & mbCancel);
  EXPECT_TRUE(page.QueryData().UpdatesPending());
  EXPECT_TRUE(editorTab.FUpdatesPending);
  EXPECT_EQ(committed(), QString());

  // Answers are used up in the order given: Yes commits row 1 from the page, Cancel stops at the
  // editor. Messages add up over the attempts, one before and two now, so the editor's question
  // stands at index 2.
  messages.Answer(mrYes);
  messages.Answer(mrCancel);
  EXPECT_FALSE(form.close());
  ASSERT_EQ(messages.Messages().size(), 3u);
  EXPECT_EQ(messages.Messages()[2].Text, QStringLiteral("Commit transaction in \"Untitled1\"?"));
  EXPECT_TRUE(messages.Messages()[2].Buttons & mbCancel);
  EXPECT_TRUE(editorTab.FUpdatesPending);
  EXPECT_EQ(committed(), QStringLiteral("1"));

  // The page has no work left, so a single Yes for the editor is enough this time and the window
  // closes with both rows in the table.
  messages.Answer(mrYes);
  EXPECT_TRUE(form.close());
  EXPECT_EQ(committed(), QStringLiteral("1,2"));
}

// Disconnecting asks about the work the connection takes with it, the data pages' and
// the SQL editor tabs', and does as answered; a commit that fails keeps the connection.
// The views stay, for the reconnect.
TEST_F(MainActionsTest, DisconnectAsksAboutOpenWorkAndKeepsTheViewsForTheReconnect)
{
  const QString file =
    CreateDatabase(QStringLiteral("disconnect.fdb"), QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL)"));
  TMainForm& form = Form({file});
  Main::TsTabSheet& tab = *Tab(0);
  TDataPage& page = OpenTableData(tab);
  page.ActionInsert->trigger();
  page.QueryData().FieldByName(QStringLiteral("ID")).SetValue(QVariant());  // it may not be null
  page.ActionPost->trigger();
  // The post only keeps the row in the page, so the null passes here. The database refuses it when
  // the commit sends it, which gives the test a commit that is bound to fail.
  ASSERT_TRUE(page.QueryData().UpdatesPending());
  SQLEditor::TsTabSheet& editorTab = RunInSQLEditor(tab, QStringLiteral("INSERT INTO T VALUES (2)"));
  TSQLEditorFrame& editor = *tab.SQLEditorFrame();
  const auto committed = [&file] { return Committed(file, QStringLiteral("SELECT LIST(ID) FROM T")); };

  TMessageCapture messages;
  // The first Yes is for the page, the OK for the box telling that ID may not be null, and the
  // second Yes for the editor. A failure in the page does not keep the editor from being asked.
  messages.Answer(mrYes);
  messages.Answer(mrOk);
  messages.Answer(mrYes);
  form.UpdateActions();
  form.ActionDisconnectConnection->trigger();
  ASSERT_EQ(messages.Messages().size(), 3u);
  EXPECT_EQ(messages.Messages()[0].Text, QStringLiteral("Commit transaction in \"T\" data?"));
  EXPECT_TRUE(messages.Messages()[1].Text.contains(QStringLiteral("\"ID\""))) << messages.Messages()[1].Text.toStdString();
  EXPECT_EQ(messages.Messages()[2].Text, QStringLiteral("Commit transaction in \"Untitled1\"?"));
  EXPECT_TRUE(tab.Connection()->Connected()) << "the failed commit keeps the connection";
  EXPECT_TRUE(page.QueryData().UpdatesPending());
  // The editor's row is committed although the disconnect did not take place: each piece of work
  // is ended by its own answer.
  EXPECT_EQ(committed(), QStringLiteral("2"));

  // Only the page still has work, since the editor's was committed above. No drops the row that
  // cannot be stored, and with nothing left to lose the connection closes.
  messages.Answer(mrNo);
  form.ActionDisconnectConnection->trigger();
  ASSERT_EQ(messages.Messages().size(), 4u);
  EXPECT_EQ(messages.Messages()[3].Text, QStringLiteral("Commit transaction in \"T\" data?"));
  EXPECT_FALSE(tab.Connection()->Connected());
  EXPECT_EQ(committed(), QStringLiteral("2"));

  form.UpdateActions();
  form.ActionReconnectConnection->trigger();
  EXPECT_TRUE(tab.Connection()->Connected());
  // Compared by address: the frame and the editor tab have to be the same objects as before, not
  // new ones made for the reconnect, or the text typed in them would be gone.
  EXPECT_EQ(tab.SQLEditorFrame(), &editor);
  EXPECT_EQ(editor.GetActiveEditorTab(), &editorTab);
  EXPECT_EQ(ShownViews(tab), std::vector<TSelectedTabSheet>{stsSQLEditor});
  EXPECT_EQ(messages.Messages().size(), 4u);
}

// Closing a tab, the other tabs or the window asks about the work first: a commit that
// fails keeps the tab with its work and the window open; No lets the work go, and the tab.
TEST_F(MainActionsTest, ACommitThatFailsAsTabsCloseKeepsTheTabAndItsWork)
{
  const QString file = CreateDatabase(QStringLiteral("closing.fdb"), QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL)"));
  const QString other = CreateDatabase(QStringLiteral("other.fdb"));
  TMainForm& form = Form({file, other});
  OptionsContainer()->SetDefaultTableTab(QStringLiteral("Data"));
  ASSERT_EQ(TabCount(), 2);
  Main::TsTabSheet& tab = *Tab(0);
  // Each entry is one way of losing the first tab. The loop meets all of them with the same work,
  // whose commit fails, so the expectations after the close are shared.
  const struct
  {
    const char* Name;
    std::function<void()> Close;
  } closes[] = {
    {"the tab", [&form] { form.ActionCloseConnection->trigger(); }},
    {"the other tabs",
     [&form] {
       // The second tab is brought to the front, so the tab with the open work is one of the
       // others that the action closes.
       form.PageControl->SetActivePageIndex(1);
       form.ActivateTab();
       form.ActionCloseAllOtherConnections->trigger();
     }},
    {"the window", [&form] { EXPECT_FALSE(form.close()); }},
  };
  for (const auto& close : closes)
  {
    SCOPED_TRACE(close.Name);
    // Each round starts from the same place, because the one before may have left another tab in
    // front.
    form.PageControl->SetActivePage(&tab);
    form.ActivateTab();
    form.ActionViewDBObjects->trigger();
    tab.DatabaseFrame()->SelectDBObject(QStringLiteral("T"));
    auto& frame = *static_cast<TDatabaseTablesFrame*>(tab.DatabaseFrame()->Buttons().back()->DatabaseBaseFrame());
    // The page is chosen by its name, and its change handler is called, instead of relying on
    // whatever page the frame was left on.
    frame.PageControl->SetActivePage(frame.Page(QStringLiteral("Data")));
    frame.PageControlChange();
    TDataPage& page = frame.DataPage();
    page.ActionInsert->trigger();
    page.QueryData().FieldByName(QStringLiteral("ID")).SetValue(QVariant());  // it may not be null
    page.ActionPost->trigger();
    ASSERT_TRUE(page.QueryData().UpdatesPending());
    TMessageCapture messages;
    // One answer, for the question. The second message is the error that names the column ID,
    // which shows that the commit was tried and refused.
    messages.Answer(mrYes);
    form.UpdateActions();
    close.Close();
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0].Text, QStringLiteral("Commit transaction in \"T\" data?"));
    EXPECT_TRUE(messages.Messages()[1].Text.contains(QStringLiteral("\"ID\""))) << messages.Messages()[1].Text.toStdString();
    EXPECT_EQ(TabCount(), 2);
    // The address is compared as well as the count: a tab closed and opened again would also give
    // two tabs, but without the work.
    EXPECT_EQ(Tab(0), &tab);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(page.QueryData().UpdatesPending()) << "the work is kept";
    // Drops the row that cannot be stored, so that the next round and the check after the loop
    // begin without open work.
    page.ActionRollback->trigger();
  }
  // Nothing open: the tab closes without a question.
  TMessageCapture messages;
  form.PageControl->SetActivePage(&tab);
  form.ActivateTab();
  form.UpdateActions();
  form.ActionCloseConnection->trigger();
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_EQ(TabCount(), 1);
}

// The backup disconnects the connections to its database: the work open in them is
// asked about first and ended as answered. A commit that fails keeps the connection
// and the work, and no backup runs; the work is asked about again the next time.
TEST_F(MainActionsTest, BackupAsksAboutTheOpenWorkOfTheConnectionsItDisconnects)
{
  // The table F takes -1 when the insert runs and refuses it only at the commit. That gives an
  // open transaction whose commit fails.
  const QString file = CreateDatabaseRefusingNegatives(QStringLiteral("backup.fdb"));
  TMainForm& form = Form({file});
  Main::TsTabSheet& tab = *Tab(0);
  const QString backup = FilePath(QStringLiteral("backup.fbk"));
  // The cases build on one another. The 7 is committed and stays, the 8 is dropped by No, and the
  // -1 fails to commit, so no backup runs. The last case runs no statement and is asked about that
  // same -1 again; after No the backup goes through. The table holds just the 7 after each of
  // them.
  const struct
  {
    const char* SQL;  // none: the work left by the case before
    int Answer;
    const char* Message;
    const char* Committed;
  } cases[] = {
    {"INSERT INTO F VALUES (7)", mrYes, "Backup completed.", "7"},
    {"INSERT INTO F VALUES (8)", mrNo, "Backup completed.", "7"},
    {"INSERT INTO F VALUES (-1)", mrYes, "Backup failed.", "7"},
    {nullptr, mrNo, "Backup completed.", "7"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.SQL ? c.SQL : "the work left");
    // A file left by the case before would make the check for a written backup pass by itself.
    QFile::remove(backup);
    if (c.SQL)
      RunInSQLEditor(tab, QLatin1String(c.SQL));
    SQLEditor::TsTabSheet& editorTab = *tab.SQLEditorFrame()->GetActiveEditorTab();
    ASSERT_TRUE(editorTab.FTransaction->Active());
    TMessageCapture messages;
    messages.Answer(c.Answer);
    EXPECT_EQ(RunServiceAction<TBackupDialog>(*form.ActionBackupConnection,
                                              [&](TBackupDialog& ADialog) { Type(ADialog.ComboBoxBackup->lineEdit(), backup); }),
              QLatin1String(c.Message));
    ASSERT_EQ(messages.Messages().size(), 1u) << "the question, and no error of a service";
    EXPECT_EQ(messages.Messages()[0].Text, QStringLiteral("Commit transaction in \"Untitled1\"?"));
    EXPECT_EQ(Committed(file, QStringLiteral("SELECT LIST(I) FROM F")), QLatin1String(c.Committed));
    const bool ran = QLatin1String(c.Message) == QLatin1String("Backup completed.");
    EXPECT_EQ(QFile::exists(backup), ran);
    // After a completed backup the transaction has ended, by commit or by rollback. It is still
    // active only in the case that failed, which the next case depends on.
    EXPECT_EQ(editorTab.FTransaction->Active(), !ran) << "the work whose commit failed is kept";
    EXPECT_TRUE(tab.Connection()->Connected());
  }
}

// A tab the user disconnected before a backup or a restore: the connection the service
// opens again afterwards shows its views, and the tab's menu offers Disconnect, as after
// Reconnect.
TEST_F(MainActionsTest, ATabDisconnectedBeforeABackupOrRestoreShowsItsViewsWhenItsConnectionOpensAgain)
{
  const QString file = CreateDatabase(QStringLiteral("apart.fdb"));
  const QString backup = FilePath(QStringLiteral("apart.fbk"));
  TMainForm& form = Form({file});
  Main::TsTabSheet& tab = *Tab(0);
  // The pairs come with the backup first, and the restore reads the file which that backup wrote,
  // so the order of the two rounds matters.
  for (const auto& [name, service] : BackupThenRestore(form, file, backup))
  {
    SCOPED_TRACE(name);
    // Chosen before the disconnect, so that the view shown after the service can be told from the
    // workspace of a fresh tab.
    QTest::keyClick(&form, Qt::Key_F12);
    form.ActionDisconnectConnection->trigger();
    ASSERT_FALSE(tab.Connection()->Connected());
    ASSERT_EQ(ShownViews(tab), std::vector<TSelectedTabSheet>{});
    EXPECT_EQ(service(), (std::string(name) == "backup" ? QStringLiteral("Backup completed.") : QStringLiteral("Restore completed.")));
    ASSERT_TRUE(tab.Connection()->Connected());
    EXPECT_TRUE(tab.isEnabled());
    EXPECT_EQ(ShownViews(tab), std::vector<TSelectedTabSheet>{stsSQLEditor});
    // Sends the signal the menu gives when a user opens it, so that its actions are brought up to
    // date before their states are read.
    form.PopupMenuConnection->aboutToShow();
    EXPECT_FALSE(form.ActionReconnectConnection->isEnabled());
    EXPECT_TRUE(form.ActionDisconnectConnection->isEnabled());
  }
}

// The program is asked to end while a backup runs: the backup completes, the connection
// is not opened again behind the closed window, and the program ends.
TEST_F(MainActionsTest, ARequestToEndWhileABackupRunsEndsTheProgramOnceItIsDone)
{
  const QString file = CreateDatabase(QStringLiteral("ending.fdb"));
  TMainForm& form = Form({file});
  QString message;
  // Started from the event loop that RunUntilTheProgramEnds runs below. Called directly, the
  // backup would be over before that loop began, and there would be no running program to end.
  QTimer::singleShot(0, [&] {
    message = RunServiceAction<TBackupDialog>(
      *form.ActionBackupConnection,
      [&](TBackupDialog& ADialog) { Type(ADialog.ComboBoxBackup->lineEdit(), FilePath(QStringLiteral("ending.fbk"))); },
      [&form](TProgressDialog&) { form.EndRequested(); });
  });
  // The message is filled in by the function above while this call runs, so it can be compared
  // only afterwards. The limit is 60 seconds.
  EXPECT_EQ(RunUntilTheProgramEnds(60000), 0) << "the program did not end";
  EXPECT_EQ(message, QStringLiteral("Backup completed."));
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(Tab(0)->Connection()->Connected()) << "opened again behind the closed window";
}

// The program is asked to end while a backup runs, and nobody is there to press OK: once
// the backup is done its window shows the result and goes by itself, and the program
// ends.
TEST_F(MainActionsTest, ARequestToEndWhileABackupRunsNeedsNoOKToEndTheProgram)
{
  const QString file = CreateDatabase(QStringLiteral("unattended.fdb"));
  const QString backup = FilePath(QStringLiteral("unattended.fbk"));
  TMainForm& form = Form({file});
  QString message;
  // As in the test above, but with false as the last argument, so that nobody presses OK in the
  // progress window.
  QTimer::singleShot(0, [&] {
    message = RunServiceAction<TBackupDialog>(
      *form.ActionBackupConnection, [&](TBackupDialog& ADialog) { Type(ADialog.ComboBoxBackup->lineEdit(), backup); },
      [&form](TProgressDialog&) { form.EndRequested(); }, false);
  });
  // Giving up ends the wait for OK too: the program must have ended well before.
  QTimer patience;
  // Its 20 seconds lie below the 25 seconds the run may take. If it is still active when the run
  // returns, the program ended by itself and not because the waiting was given up.
  patience.setSingleShot(true);
  patience.start(20000);
  EXPECT_EQ(RunUntilTheProgramEnds(25000), 0);
  EXPECT_TRUE(patience.isActive()) << "the program waited for OK";
  EXPECT_EQ(message, QStringLiteral("Backup completed."));
  EXPECT_GT(QFileInfo(backup).size(), 0);
  EXPECT_FALSE(form.isVisible());
}

// A backup closes every connection to its database; another tab on it than the one in
// front shows that it is disconnected, as after Disconnect, and Reconnect opens it again.
TEST_F(MainActionsTest, AnotherTabWhoseConnectionABackupClosedShowsItIsDisconnected)
{
  const QString file = CreateDatabase(QStringLiteral("twice.fdb"));
  TMainForm& form = Form({file});
  // The same file a second time gives a tab with a connection of its own. It comes to the front,
  // so the backup is started from tab 1 and tab 0 is the one behind.
  OpenFiles({file});
  ASSERT_EQ(TabCount(), 2);
  Main::TsTabSheet& behind = *Tab(0);
  ASSERT_EQ(form.PageControl->ActivePage(), Tab(1));
  EXPECT_EQ(RunServiceAction<TBackupDialog>(*form.ActionBackupConnection,
                                            [&](TBackupDialog& ADialog) {
                                              Type(ADialog.ComboBoxBackup->lineEdit(), FilePath(QStringLiteral("twice.fbk")));
                                            }),
            QStringLiteral("Backup completed."));
  // The service opens only the connection of the tab it was started from; the one behind stays
  // closed until the user asks for it.
  EXPECT_TRUE(Tab(1)->Connection()->Connected());
  ASSERT_FALSE(behind.Connection()->Connected());
  form.PageControl->SetActivePage(&behind);
  QCoreApplication::processEvents();
  EXPECT_FALSE(behind.isEnabled());
  EXPECT_EQ(ShownViews(behind), std::vector<TSelectedTabSheet>{});
  form.PopupMenuConnection->aboutToShow();
  form.ActionReconnectConnection->trigger();
  EXPECT_TRUE(behind.Connection()->Connected());
  EXPECT_EQ(ShownViews(behind), std::vector<TSelectedTabSheet>{stsDatabase});
}

// The attachment of the tab was ended by an administrator: its open work went with it,
// so the backup and the restore ask nothing about it, as Disconnect does, and run; the
// tab's connection opens again afterwards, the typed text kept.
TEST_F(MainActionsTest, BackupAndRestoreRunOverATabWhoseAttachmentWasEnded)
{
  const QString file = CreateDatabaseRefusingNegatives(QStringLiteral("ended.fdb"));
  const QString backup = FilePath(QStringLiteral("ended.fbk"));
  TMainForm& form = Form({file});
  Main::TsTabSheet& tab = *Tab(0);
  for (const auto& [name, service] : BackupThenRestore(form, file, backup))
  {
    SCOPED_TRACE(name);
    SQLEditor::TsTabSheet& editorTab = RunInSQLEditor(tab, QStringLiteral("INSERT INTO F VALUES (5)"));
    ASSERT_TRUE(editorTab.FTransaction->Active());
    // The text is replaced after the statement has run, so it can have come from nowhere but the
    // editor when it is read again at the end.
    editorTab.FEditor->SetText(QStringLiteral("typed"));
    // Deleting rows from MON$ATTACHMENTS makes Firebird end those attachments. The condition
    // spares the connection that runs the statement, so the tab's attachment goes without the
    // program having closed it.
    ExecuteIn(file, {QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION")});
    TMessageCapture messages;
    // Laid ready in case a box does come up; the loop below then sees to it that it was not a
    // question.
    messages.Answer(mrYes);
    EXPECT_EQ(service(), (std::string(name) == "backup" ? QStringLiteral("Backup completed.") : QStringLiteral("Restore completed.")));
    // No question; at most the loss, as the server tells it.
    for (const TMessageDlgRequest& message : messages.Messages())
    {
      EXPECT_EQ(message.DlgType, mtError);
      EXPECT_EQ(message.Text, QStringLiteral("connection shutdown"));
    }
    EXPECT_TRUE(tab.Connection()->Connected());
    EXPECT_TRUE(tab.Connection()->Alive());
    EXPECT_FALSE(editorTab.FTransaction->Active()) << "the work went with the attachment";
    EXPECT_EQ(editorTab.FEditor->Text(), QStringLiteral("typed"));
    // The row with 5 was never committed, so the server dropped it with the attachment, in the
    // backup's round as in the restore's.
    EXPECT_EQ(Committed(file, QStringLiteral("SELECT COUNT(*) FROM F")), QStringLiteral("0"));
  }
  EXPECT_TRUE(QFile::exists(backup));
}

// A table open in the workspace, only its Data page shown: the connection opens again
// after the backup and the restore without an error, and the page shows the rows.
TEST_F(MainActionsTest, ATableOpenInTheWorkspaceOpensAgainAfterABackupOrRestore)
{
  const QString file = CreateDatabase(QStringLiteral("shown.fdb"), QStringLiteral("CREATE TABLE T (ID INTEGER)"));
  // Inserted before the window opens the file, so the row is in the database for the page, for the
  // backup and for the restore made from it.
  ExecuteIn(file, {QStringLiteral("INSERT INTO T VALUES (1)")});
  const QString backup = FilePath(QStringLiteral("shown.fbk"));
  TMainForm& form = Form({file});
  Main::TsTabSheet& tab = *Tab(0);
  TDataPage& page = OpenTableData(tab);
  for (const auto& [name, service] : BackupThenRestore(form, file, backup))
  {
    SCOPED_TRACE(name);
    TMessageCapture messages;
    EXPECT_EQ(service(), (std::string(name) == "backup" ? QStringLiteral("Backup completed.") : QStringLiteral("Restore completed.")));
    // No box at all is allowed here. Each one is reported with its text, which says more than a
    // wrong count would.
    for (const TMessageDlgRequest& message : messages.Messages())
      ADD_FAILURE() << message.Text.toStdString();
    EXPECT_TRUE(tab.Connection()->Connected());
    EXPECT_EQ(page.QueryData().RecordCount(), 1);
  }
}

// A block that writes and returns rows ran in the SQL editor, and its work was committed
// or rolled back as answered: the connection opening again after a backup or a restore
// does not run it a second time.
TEST_F(MainActionsTest, ABackupOrRestoreDoesNotRunTheSQLEditorsLastStatementAgain)
{
  const QString file = CreateDatabase(QStringLiteral("again.fdb"), QStringLiteral("CREATE TABLE F (I INTEGER)"));
  const QString backup = FilePath(QStringLiteral("again.fbk"));
  TMainForm& form = Form({file});
  Main::TsTabSheet& tab = *Tab(0);
  // Four rounds, each adding a row that is committed or rolled back. The first commits its row,
  // and the backup holds that one. In the second a further row is committed, making two, and the
  // restore brings the table back to one. The rounds with No add nothing.
  for (const int answer : {mrYes, mrNo})
    for (const auto& [name, service] : BackupThenRestore(form, file, backup))
    {
      SCOPED_TRACE(std::string(name) + (answer == mrYes ? " after a commit" : " after a rollback"));
      // The block both inserts and hands a row back through SUSPEND, so to the editor it is a
      // query with a result. Opening that query again to refresh it would insert once more.
      SQLEditor::TsTabSheet& editorTab = RunInSQLEditor(
        tab, QStringLiteral("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN INSERT INTO F VALUES (1); N = 1; SUSPEND; END"));
      ASSERT_TRUE(editorTab.FTransaction->Active());
      TMessageCapture messages;
      messages.Answer(answer);
      EXPECT_EQ(service(), (std::string(name) == "backup" ? QStringLiteral("Backup completed.") : QStringLiteral("Restore completed.")));
      EXPECT_FALSE(editorTab.FTransaction->Active()) << "nothing ran on the tab's transaction since its work ended";
      // Commits whatever might have run unseen. Without it a second insert would still be
      // uncommitted and would not show in the count below.
      tab.SQLEditorFrame()->ActionCommit->trigger();
      // The first run's row, committed before the first backup, which every restore brings back.
      EXPECT_EQ(Committed(file, QStringLiteral("SELECT COUNT(*) FROM F")), QStringLiteral("1"));
    }
}

// The database is moved away while the backup runs, so the connection it closed cannot
// open again.
TEST_F(MainActionsTest, AConnectionThatCannotOpenAgainAfterABackupShowsWhyAndWaitsForReconnect)
{
  const QString file = CreateDatabaseRefusingNegatives(QStringLiteral("again.fdb"));
  const QString moved = FilePath(QStringLiteral("moved.fdb"));
  TMainForm& form = Form({file});
  Main::TsTabSheet& tab = *Tab(0);
  TMessageCapture messages;
  EXPECT_EQ(RunServiceAction<TBackupDialog>(
              *form.ActionBackupConnection,
              [&](TBackupDialog& ADialog) { Type(ADialog.ComboBoxBackup->lineEdit(), FilePath(QStringLiteral("again.fbk"))); },
              [&](TProgressDialog&) { ASSERT_TRUE(QFile::rename(file, moved)); }),
            QStringLiteral("Backup completed."));
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].DlgType, mtError);
  EXPECT_TRUE(messages.Messages()[0].Text.contains(QStringLiteral("again.fdb"))) << messages.Messages()[0].Text.toStdString();
  EXPECT_FALSE(tab.Connection()->Connected());
  EXPECT_FALSE(tab.isEnabled());
  EXPECT_TRUE(form.ActionReconnectConnection->isEnabled());

  // With the file back in its place a plain Reconnect is enough, and the count of messages stays
  // at the one from before.
  ASSERT_TRUE(QFile::rename(moved, file));
  form.ActionReconnectConnection->trigger();
  EXPECT_TRUE(tab.Connection()->Connected());
  EXPECT_TRUE(tab.isEnabled());
  EXPECT_EQ(messages.Messages().size(), 1u);
}

// The restore asks as the backup does; a commit that fails leaves the database as it is.
TEST_F(MainActionsTest, RestoreAsksAboutTheOpenWorkOfTheConnectionsItDisconnects)
{
  const QString file = CreateDatabaseRefusingNegatives(QStringLiteral("restore.fdb"));
  const QString backup = FilePath(QStringLiteral("restore.fbk"));
  // Made while F is still empty, and the row 3 is added only afterwards. A count of 1 thus means
  // that the database was left alone, a count of 0 that it was restored.
  BackUpDatabase(file, backup);
  ExecuteIn(file, {QStringLiteral("INSERT INTO F VALUES (3)")});
  TMainForm& form = Form({file});
  Main::TsTabSheet& tab = *Tab(0);
  SQLEditor::TsTabSheet& editorTab = RunInSQLEditor(tab, QStringLiteral("INSERT INTO F VALUES (-1)"));
  // Both cases meet the same insert of -1. Yes cannot commit it, so the restore stops and the work
  // stays; No then drops it, and the restore runs.
  const struct
  {
    int Answer;
    const char* Message;
    const char* Count;
  } cases[] = {
    {mrYes, "Restore failed.", "1"},
    {mrNo, "Restore completed.", "0"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Message);
    TMessageCapture messages;
    messages.Answer(c.Answer);
    EXPECT_EQ(RunServiceAction<TRestoreDialog>(*form.ActionRestoreConnection,
                                               [&](TRestoreDialog& ADialog) {
                                                 Type(ADialog.ComboBoxBackup->lineEdit(), backup);
                                                 Type(ADialog.ComboBoxRestore->lineEdit(), file);
                                               }),
              QLatin1String(c.Message));
    ASSERT_EQ(messages.Messages().size(), 1u) << "the question, and no error of a service";
    EXPECT_EQ(messages.Messages()[0].Text, QStringLiteral("Commit transaction in \"Untitled1\"?"));
    EXPECT_EQ(Committed(file, QStringLiteral("SELECT COUNT(*) FROM F")), QLatin1String(c.Count));
    EXPECT_TRUE(tab.Connection()->Connected());
  }
  EXPECT_FALSE(editorTab.FTransaction->Active());
}

namespace {

// The row of the memory table whose field holds the text; -1 when none does.
int RowOf(TMemTable& ATable, const QString& AField, const QString& AText)
{
  // The field is looked up once and the rows are then read by number. The first match wins if
  // several rows hold the text.
  const int field = ATable.FieldByName(AField).Index();
  for (int row = 0; row < ATable.RecordCount(); ++row)
    if (ATable.RecordText(row, field, false) == AText)
      return row;
  return -1;
}

} // namespace

// A double click on a search hit opens its object and switches the tab to the workspace.
TEST_F(MainActionsTest, ADoubleClickOnASearchHitOpensItInTheWorkspace)
{
  TMainForm& form = FormOnCustomerDatabase(QStringLiteral("hits.fdb"));
  ASSERT_EQ(TabCount(), 1);
  Main::TsTabSheet& tab = *Tab(0);
  QTest::keyClick(&form, Qt::Key_F6);
  ASSERT_EQ(ShownViews(tab), std::vector<TSelectedTabSheet>{stsFind});
  TFindFrame& find = *tab.FindFrame();
  find.ComboEditFind->setText(QStringLiteral("CUST_NO"));
  QTest::keyClick(find.ComboEditFind, Qt::Key_Return);
  const int row = RowOf(*find.MemTable, QStringLiteral("NAME"), QStringLiteral("CUSTOMER.CUST_NO"));
  ASSERT_GE(row, 0);
  QTableView& view = find.DBGrid->View();
  // The row and the field's index are used as the cell of the view, which holds as long as the
  // grid shows the rows and columns in the order of the table.
  const QRect cell = view.visualRect(view.model()->index(row, find.MemTable->FieldByName(QStringLiteral("NAME")).Index()));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(tab.SelectedTabSheet(), stsDatabase);
  EXPECT_EQ(ShownViews(tab), std::vector<TSelectedTabSheet>{stsDatabase});
  TDatabaseFrame& workspace = *tab.DatabaseFrame();
  // Asserted, because the button is dereferenced right below to read the name of the opened
  // object.
  ASSERT_NE(workspace.PreviousQuickAccessButton(), nullptr);
  EXPECT_EQ(workspace.PreviousQuickAccessButton()->text(), QStringLiteral("CUSTOMER"));
  SavePicture(form, QStringLiteral("main_search_hit_opened.png"));
}

// "Show SQL editor" of the object list switches the tab to the SQL editor with the
// object of the list's current row selected in the editor's own list.
TEST_F(MainActionsTest, ShowSQLEditorFromTheObjectListSelectsTheObjectThere)
{
  TMainForm& form = FormOnCustomerDatabase(QStringLiteral("show.fdb"));
  ASSERT_EQ(TabCount(), 1);
  Main::TsTabSheet& tab = *Tab(0);
  TDatabaseFrame& workspace = *tab.DatabaseFrame();
  EXPECT_TRUE(workspace.PopupMenuGrid->actions().contains(workspace.ActionShowSQLEditor));
  EXPECT_EQ(workspace.ActionShowSQLEditor->text(), QStringLiteral("Show SQL editor"));
  EXPECT_EQ(workspace.ActionShowSQLEditor->ImageIndex(), 11);
  // Two objects one after the other: in the second round the editor's list already stands on the
  // view and has to move to the table.
  for (const QString& name : {QStringLiteral("V_CUSTOMER"), QStringLiteral("CUSTOMER")})
  {
    // The round before ended in the SQL editor, so the workspace has to come back before its list
    // can be clicked.
    QTest::keyClick(&form, Qt::Key_F11);
    const int row = RowOf(*workspace.MemTable, QStringLiteral("NAME"), name);
    ASSERT_GE(row, 0) << name.toStdString();
    QTableView& view = workspace.DBGrid->View();
    const QModelIndex index = view.model()->index(row, workspace.MemTable->FieldByName(QStringLiteral("NAME")).Index());
    // A row outside the visible part has a rectangle outside the viewport, and a click at its
    // centre would miss it.
    view.scrollTo(index);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(index).center());
    // Makes sure the click has moved the current record; otherwise the action would be tested with
    // the wrong object.
    ASSERT_EQ(workspace.MemTable->FieldByName(QStringLiteral("NAME")).AsString(), name);
    workspace.ActionShowSQLEditor->trigger();
    EXPECT_EQ(tab.SelectedTabSheet(), stsSQLEditor) << name.toStdString();
    EXPECT_EQ(ShownViews(tab), std::vector<TSelectedTabSheet>{stsSQLEditor});
    EXPECT_EQ(tab.SQLEditorFrame()->MemTableDBGrid.FieldByName(QStringLiteral("NAME")).AsString(), name);
  }
}

TEST_F(MainActionsTest, OptionsDialogReachesOpenEditorsAndCancelLeavesThem)
{
  TMainForm& form = Form();
  OpenFiles({CreateDatabase(QStringLiteral("opts.fdb"))});
  QTest::keyClick(&form, Qt::Key_F12);
  TCustomRodizizi& editor = *Tab(0)->SQLEditorFrame()->GetActiveEditorTab()->FEditor;
  // A click turns the box over, so the expected state is the opposite of the one found here,
  // whatever the default is.
  const bool lineNumbers = editor.LeftMargin()->LineNumbers()->Visible();
  // The function works on the open dialog and has to end it with one of its buttons. The editor
  // was open before, so it shows whether the confirmed values reach it without being made anew.
  RunOptionsDialog(form, [](TOptionsForm& ADialog) {
    TypeInto(OptionsPage(ADialog, 43), "SpinEditWidth", QStringLiteral("7"));
    TypeInto(OptionsPage(ADialog, 34), "SpinEditPosition", QStringLiteral("100"));
    ClickInto(OptionsPage(ADialog, 31), "CheckBoxLineNumbersVisible");
    SavePicture(ADialog, QStringLiteral("e2eopts_leftmargin.png"));
    QTest::mouseClick(ADialog.ButtonOK(), Qt::LeftButton);
  });
  EXPECT_EQ(editor.Tabs()->Width(), 7);
  EXPECT_EQ(editor.RightMargin()->Position(), 100);
  EXPECT_EQ(editor.LeftMargin()->LineNumbers()->Visible(), !lineNumbers);
  EXPECT_EQ(OptionsContainer()->TabWidth(), 7);
  {
    TIniFile ini(Folder().IniFile());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("TabWidth"), QString()), QStringLiteral("7"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("RightMarginPosition"), QString()), QStringLiteral("100"));
  }
  // Cancel keeps what was confirmed, in the open editor, the options and the file.
  RunOptionsDialog(form, [](TOptionsForm& ADialog) {
    TypeInto(OptionsPage(ADialog, 43), "SpinEditWidth", QStringLiteral("3"));
    ClickInto(OptionsPage(ADialog, 31), "CheckBoxLineNumbersVisible");
    QTest::mouseClick(ADialog.ButtonCancel(), Qt::LeftButton);
  });
  EXPECT_EQ(editor.Tabs()->Width(), 7);
  EXPECT_EQ(OptionsContainer()->TabWidth(), 7);
  EXPECT_EQ(editor.LeftMargin()->LineNumbers()->Visible(), !lineNumbers);
  TIniFile ini(Folder().IniFile());
  EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("TabWidth"), QString()), QStringLiteral("7"));
  // A new editor tab takes them too.
  Tab(0)->SQLEditorFrame()->ActionNew->trigger();
  TCustomRodizizi& second = *Tab(0)->SQLEditorFrame()->GetActiveEditorTab()->FEditor;
  EXPECT_NE(&second, &editor);
  EXPECT_EQ(second.Tabs()->Width(), 7);
  EXPECT_EQ(second.RightMargin()->Position(), 100);
}

TEST_F(MainActionsTest, OptionsDialogFontsAndSQLEditorTabsReachTheOpenEditorAndAreKeptAfterARestart)
{
  TMainForm& form = Form();
  OpenFiles({CreateDatabase(QStringLiteral("fonts.fdb"))});
  QTest::keyClick(&form, Qt::Key_F12);
  TSQLEditorFrame& frame = *Tab(0)->SQLEditorFrame();
  TCustomRodizizi& editor = *frame.GetActiveEditorTab()->FEditor;
  RunOptionsDialog(form, [](TOptionsForm& ADialog) {
    TMyOptionsBaseFrame& fonts = OptionsPage(ADialog, 45);
    // Clicked only when it is not ticked yet, since a click would otherwise take the tick away and
    // the size would no longer count for all colour themes.
    if (!fonts.findChild<QCheckBox*>(QStringLiteral("CheckBoxUseSameSettingsForAllColorThemes"))->isChecked())
      ClickInto(fonts, "CheckBoxUseSameSettingsForAllColorThemes");
    TypeInto(fonts, "SpinEditText", QStringLiteral("15"));
    SavePicture(ADialog, QStringLiteral("e2eopts_fonts.png"));
    TMyOptionsBaseFrame& tabs = OptionsPage(ADialog, 42);
    SavePicture(ADialog, QStringLiteral("e2eopts_editortabs.png"));
    ClickInto(tabs, "CheckBoxNewFileButtonVisible");
    QTest::mouseClick(ADialog.ButtonOK(), Qt::LeftButton);
  });
  EXPECT_EQ(editor.Fonts()->Text()->Size(), 15);
  EXPECT_EQ(OptionsContainer()->TextFontSize(), 15);
  // The box was turned over from a state the test does not look at, so the new value is taken from
  // the options and compared with the tab and, below, with the file.
  const bool newButton = OptionsContainer()->FileShowNewFileButton();
  EXPECT_EQ(frame.TabSheetAddFile->TabVisible(), newButton);
  // Read again from the file, as the next start reads it.
  FreeOptionsContainer();
  // The old container is gone, so the values seen from here on can come only from the file or from
  // the defaults, not from what the dialog left in memory.
  OptionsContainer()->ReadIniFile();
  EXPECT_TRUE(OptionsContainer()->UseSameFontSettingsForAllColorThemes());
  EXPECT_EQ(OptionsContainer()->TextFontSize(), 15);
  EXPECT_EQ(OptionsContainer()->FileShowNewFileButton(), newButton);
}

TEST_F(MainActionsTest, OptionsDialogFormatterSettingsReachTheOpenEditorsFormatOnlyWhenConfirmed)
{
  TMainForm& form = Form();
  OpenFiles({CreateDatabase(QStringLiteral("format.fdb"))});
  QTest::keyClick(&form, Qt::Key_F12);
  TSQLEditorFrame& frame = *Tab(0)->SQLEditorFrame();
  const QString sql = QStringLiteral("select rdb$relation_id, rdb$relation_name from rdb$relations");
  const QString before = frame.FormatEditorSQL(sql);
  // Turns the box over and leaves by the button handed in, so that the runs with Cancel and with
  // OK differ in nothing else.
  const auto toggleCommaLists = [](TOptionsForm& ADialog, QPushButton* AButton) {
    ClickInto(OptionsPage(ADialog, 47), "CheckBoxExpandCommaLists");
    SavePicture(ADialog, QStringLiteral("e2eopts_formatter.png"));
    QTest::mouseClick(AButton, Qt::LeftButton);
  };
  RunOptionsDialog(form, [&](TOptionsForm& ADialog) { toggleCommaLists(ADialog, ADialog.ButtonCancel()); });
  EXPECT_EQ(frame.FormatEditorSQL(sql), before);
  EXPECT_TRUE(SQLFormatterOptionsContainer()->ExpandCommaLists());
  // Cancel left the option on, so the same click turns it off again, and this time OK keeps it.
  RunOptionsDialog(form, [&](TOptionsForm& ADialog) { toggleCommaLists(ADialog, ADialog.ButtonOK()); });
  EXPECT_FALSE(SQLFormatterOptionsContainer()->ExpandCommaLists());
  EXPECT_NE(frame.FormatEditorSQL(sql), before);
  TIniFile ini(Folder().IniFile());
  EXPECT_EQ(ini.ReadString(QStringLiteral("SQLFormatter"), QStringLiteral("ExpandCommaLists"), QString()), QStringLiteral("False"));
}

TEST_F(MainActionsTest, OptionsDialogThemeAndEditorSettingsReachTheObjectSourcePage)
{
  const QString file = CreateDatabase(QStringLiteral("theme.fdb"), QStringLiteral("CREATE TABLE T (ID INTEGER)"));
  TMainForm& form = Form({file});
  Main::TsTabSheet& tab = *Tab(0);
  // Opened before the dialog, so that there is an editor with the object's source which the
  // confirmed settings have to reach.
  tab.DatabaseFrame()->SelectDBObject(QStringLiteral("T"));
  ASSERT_FALSE(tab.DatabaseFrame()->Buttons().empty());
  TCustomRodizizi& source = *tab.DatabaseFrame()->Buttons().back()->DatabaseBaseFrame()->RodiziziSource;
  QTest::keyClick(&form, Qt::Key_F12);
  TCustomRodizizi& editor = *tab.SQLEditorFrame()->GetActiveEditorTab()->FEditor;
  const auto before = editor.Highlighter()->Colors()->Elements();
  SavePicture(form, QStringLiteral("e2eopts_main_before_theme.png"));
  QString theme;
  RunOptionsDialog(form, [&theme](TOptionsForm& ADialog) {
    TMyOptionsBaseFrame& page = OptionsPage(ADialog, 44);
    auto* box = page.findChild<QComboBox*>(QStringLiteral("ComboBoxTheme"));
    ASSERT_NE(box, nullptr);
    ASSERT_GT(box->count(), 1);
    // Takes an entry that differs from the current one: 1 when the first is chosen, otherwise 0.
    // The check above makes sure there are two to choose from.
    box->setCurrentIndex(box->currentIndex() == 0 ? 1 : 0);
    theme = box->currentText();
    SavePicture(ADialog, QStringLiteral("e2eopts_theme.png"));
    TypeInto(OptionsPage(ADialog, 43), "SpinEditWidth", QStringLiteral("5"));
    QTest::mouseClick(ADialog.ButtonOK(), Qt::LeftButton);
  });
  EXPECT_EQ(OptionsContainer()->DefaultColorTheme(), theme);
  // The theme's colours, as an editor made now gets them.
  Rodizizi::TRodizizi fresh;
  MainDataModule()->SetEditorHighlighterColorTheme(&fresh);
  // Shows that the two themes really differ. With equal colours the comparisons below would pass
  // even if nothing had reached the open editors.
  EXPECT_NE(fresh.Highlighter()->Colors()->Elements(), before);
  EXPECT_EQ(editor.Highlighter()->Colors()->Elements(), fresh.Highlighter()->Colors()->Elements());
  EXPECT_EQ(source.Highlighter()->Colors()->Elements(), fresh.Highlighter()->Colors()->Elements());
  EXPECT_EQ(source.Tabs()->Width(), 5);
  SavePicture(form, QStringLiteral("e2eopts_main_after_theme.png"));
}

TEST_F(MainActionsTest, OptionsDialogSnippetAddedReachesTheOpenEditorAndItsFile)
{
  TMainForm& form = Form();
  OpenFiles({CreateDatabase(QStringLiteral("snippets.fdb"))});
  QTest::keyClick(&form, Qt::Key_F12);
  TCustomRodizizi& editor = *Tab(0)->SQLEditorFrame()->GetActiveEditorTab()->FEditor;
  const auto addSnippet = [](TOptionsForm& ADialog, const QString& AKeyword) {
    TMyOptionsBaseFrame& page = OptionsPage(ADialog, 29);
    // Waits for the snippet window that ActionAdd opens below. The keyword is captured as a copy,
    // so the function does not depend on the argument when it runs.
    WhenModalShown([AKeyword](QWidget& AEdit) {
      auto& edit = static_cast<TSnippetEditDialog&>(AEdit);
      edit.EditKeyword->setText(AKeyword);
      edit.EditDescription->setText(QStringLiteral("Select all"));
      edit.Rodizizi->SetText(QStringLiteral("SELECT * FROM "));
      SavePicture(edit, QStringLiteral("e2eopts_snippet_edit.png"));
      // The button that accepts the snippet in this dialog goes by the name ButtonFind.
      QTest::mouseClick(edit.ButtonFind, Qt::LeftButton);
    });
    page.findChild<QAction*>(QStringLiteral("ActionAdd"))->trigger();
    SavePicture(ADialog, QStringLiteral("e2eopts_snippets.png"));
  };
  RunOptionsDialog(form, [&](TOptionsForm& ADialog) {
    addSnippet(ADialog, QStringLiteral("selall"));
    QTest::mouseClick(ADialog.ButtonOK(), Qt::LeftButton);
  });
  // Collects the keywords from the open editor each time it is called, so the same function serves
  // after OK and after Cancel.
  const auto keywords = [&editor] {
    QStringList list;
    const auto* items = editor.CompletionProposal()->Snippets()->Items();
    for (int i = 0; i < items->Count(); ++i)
      list << items->Items(i)->Keyword();
    return list;
  };
  EXPECT_EQ(keywords(), QStringList{QStringLiteral("selall")});
  ASSERT_TRUE(QFile::exists(GetSettingsFileName(sfkSnippets)));
  // A snippet added and cancelled is gone from the editor, the options and the file.
  RunOptionsDialog(form, [&](TOptionsForm& ADialog) {
    addSnippet(ADialog, QStringLiteral("other"));
    QTest::mouseClick(ADialog.ButtonCancel(), Qt::LeftButton);
  });
  EXPECT_EQ(keywords(), QStringList{QStringLiteral("selall")});
  // Cancel has to bring the options back too, not only the editor: the second snippet had been
  // added in the dialog before it was cancelled.
  ASSERT_EQ(OptionsContainer()->SnippetList()->size(), 1u);
  FreeOptionsContainer();
  OptionsContainer()->ReadIniFile();
  ASSERT_EQ(OptionsContainer()->SnippetList()->size(), 1u);
  EXPECT_EQ(OptionsContainer()->SnippetList()->front().Keyword, QStringLiteral("selall"));
  EXPECT_EQ(OptionsContainer()->SnippetList()->front().Snippet.join(QLatin1Char('\n')), QStringLiteral("SELECT * FROM "));
}

TEST_F(MainActionsTest, OptionsDialogSnippetsFileThatCannotBeWrittenIsReported)
{
  TMainForm& form = Form();
  // An empty record is added and its keyword filled in afterwards, so there is a snippet to be
  // written when OK is pressed.
  OptionsContainer()->SnippetList()->push_back(TSnippetRecord{});
  OptionsContainer()->SnippetList()->back().Keyword = QStringLiteral("kept");
  // A folder where the snippets file should be.
  ASSERT_TRUE(QDir().mkpath(GetSettingsFileName(sfkSnippets)));
  TMessageCapture messages;
  RunOptionsDialog(form, [](TOptionsForm& ADialog) { QTest::mouseClick(ADialog.ButtonOK(), Qt::LeftButton); });
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_TRUE(messages.OnlyText().contains(QDir::toNativeSeparators(GetSettingsFileName(sfkSnippets)))) << messages.OnlyText().toStdString();
  // The failed write must not cost the user the snippet: it stays in the options although no file
  // holds it.
  EXPECT_EQ(OptionsContainer()->SnippetList()->size(), 1u);
}

TEST_F(MainActionsTest, OptionsDialogEditorFontsThatAreNotInstalledGiveAnInstalledFixedPitchFont)
{
  TMainForm& form = Form();
  OpenFiles({CreateDatabase(QStringLiteral("fonts2.fdb"))});
  QTest::keyClick(&form, Qt::Key_F12);
  TCustomRodizizi& editor = *Tab(0)->SQLEditorFrame()->GetActiveEditorTab()->FEditor;
  editor.SetText(QStringLiteral("SELECT 1 FROM RDB$DATABASE\n-- a comment\n"));
  // The name typed over the text font's name; none keeps the stored "Consolas", which
  // is no font of this system.
  const struct
  {
    std::optional<QString> Typed;
    bool Kept;
  } cases[] = {{std::nullopt, false}, {QString(), false}, {QStringLiteral("DejaVu Serif"), true}};
  for (const auto& c : cases)
  {
    RunOptionsDialog(form, [&c](TOptionsForm& ADialog) {
      TMyOptionsBaseFrame& fonts = OptionsPage(ADialog, 45);
      if (!fonts.findChild<QCheckBox*>(QStringLiteral("CheckBoxUseSameSettingsForAllColorThemes"))->isChecked())
        ClickInto(fonts, "CheckBoxUseSameSettingsForAllColorThemes");
      if (c.Typed)
      {
        auto* box = fonts.findChild<QComboBox*>(QStringLiteral("FontComboBoxText"));
        // Typed with key events, as a user would: select all, delete, then the new name. For the
        // empty text keyClicks sends nothing, and only the deletion remains.
        box->lineEdit()->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(box->lineEdit(), *c.Typed);
      }
      QTest::mouseClick(ADialog.ButtonOK(), Qt::LeftButton);
    });
    const QString name = editor.Fonts()->Text()->Name();
    SCOPED_TRACE(OptionsContainer()->TextFontName().toStdString() + " gave " + name.toStdString());
    EXPECT_TRUE(QFontDatabase::hasFamily(name));
    // A font found as a replacement has to be of fixed pitch, as code needs it. The name the user
    // chose is respected although it is proportional, so the expectation is turned round there.
    EXPECT_EQ(QFontDatabase::isFixedPitch(name), !c.Kept);
    if (c.Kept)
    {
      EXPECT_EQ(name, *c.Typed);
    }
    SavePicture(form, QStringLiteral("e2eopts_font_%1.png").arg(c.Typed ? c.Typed->isEmpty() ? QStringLiteral("empty") : *c.Typed : QStringLiteral("stored")));
  }
}

TEST_F(MainActionsTest, OptionsDialogFilterRowsReachTheOpenResultAndDataGrids)
{
  const QString file = CreateDatabase(QStringLiteral("grids.fdb"), QStringLiteral("CREATE TABLE T (ID INTEGER)"));
  ExecuteIn(file, {QStringLiteral("INSERT INTO T VALUES (1)")});
  TMainForm& form = Form({file});
  Main::TsTabSheet& tab = *Tab(0);
  TDataPage& page = OpenTableData(tab);
  SQLEditor::TsTabSheet& editorTab = RunInSQLEditor(tab, QStringLiteral("SELECT ID FROM T"));
  // The state of both grids is noted first, as the clicks below turn the options over and the open
  // grids have to show the opposite.
  const bool resultFilter = editorTab.FResultGrid->FilterRowVisible();
  const bool dataFilter = page.DBGridData->FilterRowVisible();
  RunOptionsDialog(form, [](TOptionsForm& ADialog) {
    ClickInto(OptionsPage(ADialog, 26), "CheckBoxShowDataGridColumnFilter");
    ClickInto(OptionsPage(ADialog, 8), "CheckBoxShowFilter");
    SavePicture(ADialog, QStringLiteral("e2eopts_columns.png"));
    QTest::mouseClick(ADialog.ButtonOK(), Qt::LeftButton);
  });
  EXPECT_EQ(editorTab.FResultGrid->FilterRowVisible(), !resultFilter);
  EXPECT_EQ(page.DBGridData->FilterRowVisible(), !dataFilter);
  SavePicture(form, QStringLiteral("e2eopts_main_filters.png"));
}

TEST_F(MainActionsTest, OptionsDialogOpensAgainOnThePageAndInTheSizeItWasLeft)
{
  TMainForm& form = Form();
  QSize size;
  RunOptionsDialog(form, [&size](TOptionsForm& ADialog) {
    QTreeWidget& tree = *ADialog.VirtualDrawTreeOptions();
    QTreeWidgetItem* editor = tree.findItems(QStringLiteral("SQL Editor"), Qt::MatchExactly).value(0);
    ASSERT_NE(editor, nullptr);
    // An item inside a closed branch has no rectangle on the screen, so the branch is opened
    // before "Ruler" can be clicked.
    editor->setExpanded(true);
    QTreeWidgetItem* ruler = nullptr;
    for (int i = 0; i < editor->childCount(); ++i)
      if (editor->child(i)->text(0) == QLatin1String("Ruler"))
        ruler = editor->child(i);
    ASSERT_NE(ruler, nullptr);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(ruler).center());
    // A size that differs from the one it opened with; otherwise the second opening could pass
    // with its usual size.
    ADialog.resize(ADialog.width() + 40, ADialog.height() + 30);
    size = ADialog.size();
    QTest::mouseClick(ADialog.ButtonOK(), Qt::LeftButton);
  });
  RunOptionsDialog(form, [&size](TOptionsForm& ADialog) {
    ASSERT_TRUE(ADialog.SelectedNode());
    EXPECT_EQ(ADialog.SelectedNode()->Caption, QStringLiteral("Ruler"));
    EXPECT_TRUE(OptionsPageOf(35, &ADialog)->isVisible());
    EXPECT_EQ(ADialog.size(), size);
    SavePicture(ADialog, QStringLiteral("e2eopts_reopened.png"));
    QTest::mouseClick(ADialog.ButtonCancel(), Qt::LeftButton);
  });
}

namespace {

// Changes the options as the options window would and confirms it with OK.
void ConfirmOptions(TMainForm& AForm, const std::function<void(TOptionsContainer&)>& AChange)
{
  // The stored function refers to AChange, which lives only as long as this call. It serves the
  // trigger below, and the next call replaces it.
  AForm.OnExecuteOptionsDialog = [&AChange] {
    AChange(*OptionsContainer());
    return true;
  };
  AForm.ActionOptions->trigger();
  // Gives the layout its turn, since the callers measure tabs and take pictures right after this
  // returns.
  QApplication::processEvents();
}

// Hands the values over one by one. A field added to TTabOptionValues has no effect in these tests
// until it is passed on here as well.
void SetConnectionTabOptions(TOptionsContainer& AOptions, const TTabOptionValues& AValues)
{
  AOptions.SetConnectionTabHeight(AValues.Height);
  AOptions.SetConnectionTabMargin(AValues.Margin);
  AOptions.SetConnectionTabSpacing(AValues.Spacing);
  AOptions.SetConnectionBoldActiveTab(AValues.Bold);
  AOptions.SetConnectionEnlargeActiveTab(AValues.Enlarge);
  AOptions.SetConnectionMultiLine(AValues.MultiLine);
}

// Plays the help event Qt sends when the pointer rests on a tab, and returns the hint that shows,
// or an empty text if none came up. A hint from an earlier call is put away first so that it is
// not taken for this one.
QString TabHint(QTabBar& ABar, int AIndex)
{
  QToolTip::hideText();
  const QPoint pos = ABar.tabRect(AIndex).center();
  QHelpEvent event(QEvent::ToolTip, pos, ABar.mapToGlobal(pos));
  QCoreApplication::sendEvent(&ABar, &event);
  QApplication::processEvents();
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

TEST_F(MainActionsTest, TabOptionsSizeTheConnectionTabs)
{
  OpenFiles({CreateDatabase(QStringLiteral("sales.fdb")), CreateDatabase(QStringLiteral("stock.fdb")),
             CreateDatabase(QStringLiteral("staff.fdb"))});
  ASSERT_EQ(TabCount(), 3);
  TMainForm& form = Form();
  // The shared check is given a function that applies its values through a confirmed options
  // action, so the tabs are measured after the same path a user's change takes.
  CheckTabOptions(*form.PageControl, [&](const TTabOptionValues& AValues) {
    ConfirmOptions(form, [&](TOptionsContainer& AOptions) { SetConnectionTabOptions(AOptions, AValues); });
  });

  // Sizes follow the pixel density.
  ConfirmOptions(form, [](TOptionsContainer& AOptions) {
    // 144 dots per inch are 1.5 times 96: the height of 26 becomes 39 and the spacing of 6 becomes
    // 9.
    AOptions.SetScaling(2);
    AOptions.SetPixelsPerInch(144);
  });
  EXPECT_EQ(DrawnTab(*form.PageControl, 0).height(), 39);
  // QRect's right() is the last pixel that still belongs to the tab, so one more has to be taken
  // off to get the pixels between the two tabs.
  EXPECT_EQ(DrawnTab(*form.PageControl, 1).left() - DrawnTab(*form.PageControl, 0).right() - 1, 9);
  ConfirmOptions(form, [](TOptionsContainer& AOptions) { AOptions.SetScaling(0); });
  EXPECT_EQ(DrawnTab(*form.PageControl, 0).height(), 26);

  CheckMultiLineTabs(*form.PageControl, [&](const TTabOptionValues& AValues) {
    ConfirmOptions(form, [&](TOptionsContainer& AOptions) { SetConnectionTabOptions(AOptions, AValues); });
  });
}

TEST_F(MainActionsTest, ConnectionTabsShowTheirImagesAndHints)
{
  OpenFiles({CreateDatabase(QStringLiteral("image one.fdb")), CreateDatabase(QStringLiteral("image2.fdb"))});
  ASSERT_EQ(TabCount(), 2);
  TMainForm& form = Form();
  TPageControl& pages = *form.PageControl;
  QTabBar& bar = *pages.tabBar();
  TTabSheet& add = *form.TabSheetAddConnection;
  EXPECT_EQ(Tab(0)->ImageIndex(), 6);
  EXPECT_FALSE(bar.tabIcon(0).isNull());
  EXPECT_EQ(add.ImageIndex(), 1);
  EXPECT_FALSE(bar.tabIcon(add.PageIndex()).isNull());
  EXPECT_EQ(pages.TabRect(add).width(), ImageTabWidth(pages, 3)) << "the new-connection tab is its image and the margins";
  ConfirmOptions(form, [](TOptionsContainer& AOptions) { AOptions.SetConnectionShowHint(true); });
  // "image one.fdb" has a blank in its name, which makes the replacement by an underscore visible
  // in the hint.
  EXPECT_EQ(TabHint(bar, 0), QString(Tab(0)->Connection()->Database()).replace(QLatin1Char(' '), QLatin1Char('_')));
  EXPECT_EQ(TabHint(bar, add.PageIndex()), QStringLiteral("New connection"));

  const int withImage = DrawnTab(pages, 0).width();
  ConfirmOptions(form, [](TOptionsContainer& AOptions) {
    AOptions.SetConnectionShowImage(false);
    AOptions.SetConnectionTabMargin(8);
  });
  EXPECT_EQ(Tab(0)->ImageIndex(), -1);
  EXPECT_TRUE(bar.tabIcon(0).isNull());
  // The image goes and 4 pixels with it, while the margin grows from 3 to 8, which is 5 on each
  // side and 10 in all.
  EXPECT_EQ(DrawnTab(pages, 0).width(), withImage - bar.iconSize().width() - 4 + 10);
  EXPECT_EQ(pages.TabRect(add).width(), ImageTabWidth(pages, 8));

  // The option's value is not the image's index but is translated: 2 gives 35, 3 and 5 give 6, and
  // 0, 1 and -1 give 1. The tab has an image in each case, since it has nothing else to show.
  const struct
  {
    int Option, Image;
  } images[] = {{2, 35}, {3, 6}, {5, 6}, {0, 1}, {-1, 1}, {1, 1}};
  for (const auto& c : images)
  {
    ConfirmOptions(form, [&c](TOptionsContainer& AOptions) { AOptions.SetConnectionNewButtonImage(c.Option); });
    EXPECT_EQ(add.ImageIndex(), c.Image) << c.Option;
    EXPECT_FALSE(bar.tabIcon(add.PageIndex()).isNull()) << c.Option;
  }
}

TEST_F(MainActionsTest, ARightClickChoosesAConnectionTabOnlyWhenTheOptionSays)
{
  OpenFiles({CreateDatabase(QStringLiteral("r1.fdb")), CreateDatabase(QStringLiteral("r2.fdb"))});
  TMainForm& form = Form();
  QTabBar& bar = *form.PageControl->tabBar();
  for (const bool select : {false, true})
  {
    ConfirmOptions(form, [select](TOptionsContainer& AOptions) { AOptions.SetConnectionRightClickSelect(select); });
    // Back to the first tab in each round, so that a right click on the second shows whether it
    // changed the page.
    form.PageControl->SetActivePageIndex(0);
    QTest::mouseClick(&bar, Qt::RightButton, {}, bar.tabRect(1).center());
    EXPECT_EQ(form.PageControl->ActivePageIndex(), select ? 1 : 0) << select;
  }
}

TEST_F(MainActionsTest, ConnectionTabPictures)
{
  OpenFiles({CreateDatabase(QStringLiteral("sales.fdb")), CreateDatabase(QStringLiteral("stock.fdb")),
             CreateDatabase(QStringLiteral("staff.fdb"))});
  TMainForm& form = Form();
  form.resize(900, 400);
  // Gives the middle tab a colour of its own, so that the pictures show it beside tabs with the
  // usual text.
  Tab(1)->SetFontColor(QColor(0xc0, 0x39, 0x2b));
  form.PageControl->SetActivePageIndex(0);
  TTabOptionValues changed;
  changed.Height = 34;
  changed.Margin = 12;
  changed.Spacing = 2;
  changed.Bold = true;
  changed.Enlarge = true;
  for (const QString& skin : {QStringLiteral("Fluent Night"), QStringLiteral("Windows 11")})
  {
    form.SkinManager().SetSkinName(skin);
    const QString name = QString(skin).remove(QLatin1Char(' ')).toLower();
    // The values stand for a height of 26, a margin of 3 and a spacing of 6, followed by the bold
    // and enlarge switches. They are set again for each skin, because the round before ended with
    // other values.
    ConfirmOptions(form, [](TOptionsContainer& AOptions) { SetConnectionTabOptions(AOptions, TTabOptionValues{26, 3, 6, true, false}); });
    SavePicture(form, QStringLiteral("connection-tabs-%1-default.png").arg(name));
    ConfirmOptions(form, [&](TOptionsContainer& AOptions) {
      SetConnectionTabOptions(AOptions, changed);
      AOptions.SetConnectionShowCloseButton(2);
      AOptions.SetConnectionNewButtonImage(2);
    });
    SavePicture(form, QStringLiteral("connection-tabs-%1-changed.png").arg(name));
    QTabBar& bar = *form.PageControl->tabBar();
    // Goes over all pages, the tab for a new connection included. Taller and enlarged tabs must
    // still fit into the bar.
    for (int i = 0; i < form.PageControl->PageCount(); ++i)
      EXPECT_TRUE(bar.rect().contains(bar.tabRect(i))) << "nothing is cut off";
    ConfirmOptions(form, [](TOptionsContainer& AOptions) {
      SetConnectionTabOptions(AOptions, TTabOptionValues{26, 3, 6, true, false, true});
      AOptions.SetConnectionShowCloseButton(1);
      AOptions.SetConnectionNewButtonImage(0);
    });
    // Half the width, so that the three connections no longer fit side by side and the bar has to
    // use a second row, which its height then shows.
    form.resize(450, 400);
    form.PageControl->SetActivePageIndex(1);
    SavePicture(form, QStringLiteral("connection-tabs-%1-multiline.png").arg(name));
    EXPECT_GT(bar.height(), DrawnTab(*form.PageControl, 1).height()) << "more than one row";
    form.PageControl->SetActivePageIndex(0);
    // The next skin starts again from the wide window with the first tab in front, so the pictures
    // of the two skins can be compared.
    form.resize(900, 400);
  }
}
