/*
 * Drives a real main window through opening, switching, disconnecting, reconnecting and closing
 * connection tabs, with database files of the embedded engine and with Firebird servers. A test
 * adds profiles to the store, turns their GUIDs into connections and hands these to the window;
 * what comes out is read from the captions, the shown views, the captured message boxes and the
 * saved settings. The later fixtures build on the first: some answer login forms from timers while
 * the opening call is still waiting, others end attachments or stop a whole server under an open
 * tab. The options are shared by the process, so tests set them back, and the window has to go
 * before the store and before a server's test database is dropped.
 */
#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.Dialog.Connect.h"
#include "app/core/Reredure.Dialog.Connection.h"
#include "app/core/Reredure.Form.Main.TabSheet.h"
#include "app/core/Reredure.Form.Main.h"
#include "app/sqleditor/Reredure.Dialog.Replace.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"
#include "app/workspace/Reredure.Frame.Database.Data.h"
#include "app/workspace/Reredure.Frame.Database.Tables.h"
#include "app/workspace/Reredure.Frame.Database.h"
#include "app/workspace/Reredure.Frame.Find.h"
#include "common/Reredure.Options.Container.h"
#include "common/Reredure.Utils.h"
#include "common/RoRuvazo.IniFile.h"
#include "common/RoRuvazo.Utils.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.PageControl.h"
#include "controls/MyControl.Panel.h"
#include "controls/RoRuvazo.Dialog.Progress.h"
#include "platform/Action.h"
#include "platform/DataSet.Fields.h"
#include "platform/Firebird.Query.h"
#include "platform/Firebird.Transaction.h"
#include "platform/MessageDialog.h"
#include "platform/Skin.h"
#include "platform/StringList.h"
#include "tests/app/core/TestProfiles.h"
#include "tests/app/core/ModalDialogs.h"
#include "tests/app/core/PrivateServer.h"
#include "tests/app/core/ProgramEnd.h"
#include "tests/app/core/ServerTestDatabase.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/Pictures.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <deque>
#include <gtest/gtest.h>

namespace {

// Records the range of every progress window as it shows.
class TProgressWatch : public QObject
{
public:
  // A filter on the application object sees the events of every widget, so the progress window is
  // caught without knowing who makes it. Just the windows shown during the life of this object are
  // recorded.
  TProgressWatch() { qApp->installEventFilter(this); }
  ~TProgressWatch() override { qApp->removeEventFilter(this); }
  std::vector<std::pair<int, int>> Ranges;
  QStringList Messages;

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override
  {
    // The range and the text are read at the moment of showing, so the program has to set them
    // before it shows the window.
    if (AEvent->type() == QEvent::Show)
      if (auto* progress = dynamic_cast<TProgressDialog*>(AWatched))
      {
        Ranges.emplace_back(progress->Min(), progress->Max());
        Messages.append(progress->ProgressMessage());
      }
    // False lets the event go on to its receiver; the watch must not change what the program does.
    return false;
  }
};

// Counts the paint events of a widget.
class TPaintCount : public QObject
{
public:
  // The filter sits on this one widget, so paint events sent to its children are not counted.
  // Count is public so that a test can set it back to zero between two steps.
  explicit TPaintCount(QWidget& AWidget) { AWidget.installEventFilter(this); }
  int Count = 0;

protected:
  bool eventFilter(QObject*, QEvent* AEvent) override
  {
    if (AEvent->type() == QEvent::Paint)
      ++Count;
    return false;
  }
};

// A settings folder, a connection store, database files made through the embedded
// engine in a folder of the test, and a shown main window with the real connection tabs.
class ConnectionTabsTest : public ::testing::Test
{
protected:
  // FFolder is already built when this body runs, so the options are read from the test's own
  // settings, and the store is made after them.
  ConnectionTabsTest()
  {
    QCoreApplication::setApplicationVersion(QStringLiteral("15.0.0"));
    OptionsContainer()->ReadIniFile();
    FStore = std::make_unique<TMainDataModule>();
  }
  // The window works on the store and goes first. The options are freed after both, and the
  // members that hold the folders are destroyed after this body.
  ~ConnectionTabsTest() override
  {
    FForm.reset();
    FStore.reset();
    FreeOptionsContainer();
    QCoreApplication::setApplicationVersion(QString());
  }

  TMainDataModule& Store() { return *FStore; }

  // A new database file in the test's folder.
  QString CreateDatabase(const QString& AName)
  {
    // Disconnects again so that the file exists but nothing holds it when a tab opens it. The
    // returned path is the one the connection itself uses.
    const auto connection = EmbeddedFileConnection(FFiles.filePath(AName));
    connection->CreateDatabase();
    connection->Disconnect();
    return connection->Database();
  }

  // The SQL editor of the first tab, after a run that left work open in it.
  TSQLEditorFrame& LeaveWorkOpen()
  {
    // Needs an open tab. The statement runs but is not committed, so the transaction stays open
    // and a later close or disconnect has something to ask about. The tests check this by the
    // Commit action being enabled.
    Form().ActionViewSQLEditor->trigger();
    TSQLEditorFrame& frame = *Tab(0)->SQLEditorFrame();
    frame.GetActiveEditorTab()->FEditor->SetText(QStringLiteral("create table T (ID integer)"));
    frame.ActionRun->trigger();
    QApplication::processEvents();
    return frame;
  }

  // A profile shown in the title with a stored password; its GUID.
  QString AddProfile(const QString& AProfile, const QString& ADatabase, const QString& AServer = QString(),
                     const QString& APassword = QStringLiteral("masterkey"), const QString& APort = QString())
  {
    // With the default password no login form appears. Tests that want one pass an empty string
    // instead.
    return AddTestProfile(Store(), AProfile, ADatabase, AServer, APassword, APort);
  }

  // Builds lines of the form number=GUID, such as "0=" and "1=" for two profiles, the same form
  // the OpenConnections section of the settings has. A GUID may stand in the list more than once
  // and gives a tab each time.
  TMainForm::TConnections Connections(const QStringList& AGUIDs)
  {
    TStringList lines;
    for (qsizetype i = 0; i < AGUIDs.size(); ++i)
      lines.Add(QString::number(i) + QLatin1Char('=') + AGUIDs.at(i));
    return Store().CreateConnections(lines);
  }

  // The main window made and shown; its first show reopens the saved tabs and opens
  // the files of the command line.
  void ShowForm(const QStringList& ACommandLine = {QStringLiteral("reredure")})
  {
    // Everything up to the show call has to be set before it: the first show reopens the saved
    // tabs and opens the files of CommandLine, and it needs the connection tabs in place to do so.
    OptionsContainer()->SetOpenMainFormWhenNoConnections(true);
    FForm = std::make_unique<TMainForm>();
    FForm->CommandLine = ACommandLine;
    FForm->UseConnectionTabs();
    FForm->show();
  }

  // Makes the window on the first call. A test that prepares saved tabs or options must do so
  // before it calls this, directly or through Open, Tab or TabCount. After FForm is reset the next
  // call makes a new window.
  TMainForm& Form()
  {
    if (!FForm)
    {
      ShowForm();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
      QCoreApplication::processEvents();
    }
    return *FForm;
  }

  // As the connection manager, the reopening and the dropped files do: the actions follow.
  void Open(const QStringList& AGUIDs)
  {
    Form().CreateConnectionTabs(Connections(AGUIDs));
    Form().UpdateActions();
  }

  Main::TsTabSheet* Tab(int AIndex) { return qobject_cast<Main::TsTabSheet*>(Form().PageControl->Pages(AIndex)); }
  // One page less than the control has, because the last page is "New connection" and holds no
  // connection.
  int TabCount() { return Form().PageControl->PageCount() - 1; }
  QStringList Captions()
  {
    QStringList captions;
    for (int i = 0; i < TabCount(); ++i)
      captions.append(Tab(i)->Caption());
    return captions;
  }
  // The views of the tab that are shown.
  std::vector<TSelectedTabSheet> ShownViews(Main::TsTabSheet& ATab)
  {
    // ExistingView does not make a view, so asking changes nothing. isVisibleTo leaves out whether
    // the tab itself is on the screen, so an empty result for an inactive tab means that its views
    // were hidden themselves.
    std::vector<TSelectedTabSheet> shown;
    for (int view = stsDatabase; view <= stsSource; ++view)
      if (QWidget* frame = ATab.ExistingView(TSelectedTabSheet(view)); frame && frame->isVisibleTo(&ATab))
        shown.push_back(TSelectedTabSheet(view));
    return shown;
  }

  TSettingsTestFolder FFolder;
  QTemporaryDir FFiles;
  std::unique_ptr<TMainDataModule> FStore;
  std::unique_ptr<TMainForm> FForm;
};

// Index 1 is the first tab of a profile and gets no number; from there the number is one less than
// the index, so index 3 shows "(2)". The user name is put before the profile, and is left out when
// just the server is shown, even with the option on.
TEST(ConnectionTabCaption, FollowsTheProfilesFlagsTheUserOptionAndTheIndex)
{
  const bool savedUser = OptionsContainer()->ConnectionShowUser();
  const struct
  {
    bool Profile, Server, User;
    int Index;
    const char* Caption;
  } cases[] = {
    {true, false, false, 1, "sales"},
    {true, false, false, 3, "sales (2)"},
    {true, true, false, 2, "sales (srv) (1)"},
    {false, true, false, 1, "srv"},
    {false, false, false, 1, ""},
    {false, false, false, 2, " (1)"},
    {true, false, true, 1, "SYSDBA@sales"},
    {false, true, true, 1, "srv"},
  };
  TMainForm form;
  for (const auto& c : cases)
  {
    TConnection connection;
    connection.SetProfile(QStringLiteral("sales"));
    connection.SetServer(QStringLiteral("srv"));
    connection.SetUsername(QStringLiteral("SYSDBA"));
    connection.SetProfileShowInTitle(c.Profile);
    connection.SetServerShowInTitle(c.Server);
    connection.SetIndex(c.Index);
    OptionsContainer()->SetConnectionShowUser(c.User);
    EXPECT_EQ(form.GetConnectionTabCaption(connection), QLatin1String(c.Caption)) << c.Caption;
  }
  OptionsContainer()->SetConnectionShowUser(savedUser);
}

// Hiding all views is what a tab goes through when it is not active, so it must not make them;
// otherwise every tab would carry every view.
TEST(ConnectionTabSheet, ViewsAreMadeOnFirstUseAndHidingMakesNone)
{
  TMyPageControl pages;
  auto* tab = new Main::TsTabSheet(&pages);
  for (int view = stsDatabase; view <= stsSource; ++view)
    tab->SetViewVisible(TSelectedTabSheet(view), false);
  for (int view = stsDatabase; view <= stsSource; ++view)
    EXPECT_EQ(tab->ExistingView(TSelectedTabSheet(view)), nullptr) << view;

  // One call makes two views, the find view and the database view it depends on. The SQL editor
  // stays unmade.
  TFindFrame* find = tab->FindFrame();
  ASSERT_NE(tab->ExistingView(stsDatabase), nullptr) << "the find view opens objects through the database view";
  EXPECT_EQ(tab->ExistingView(stsFind), find);
  EXPECT_EQ(tab->FindFrame(), find) << "made once";
  EXPECT_EQ(tab->ExistingView(stsSQLEditor), nullptr);

  tab->SetFindFrameVisible(true);
  EXPECT_TRUE(find->isVisibleTo(tab));
  tab->SetFindFrameVisible(false);
  EXPECT_EQ(tab->ExistingView(stsFind), find) << "hiding keeps the view";
  EXPECT_FALSE(find->isVisibleTo(tab));

  // Every getter call leaves the one-NUL hint, also after someone changed it.
  find->setToolTip(QStringLiteral("changed"));
  // A hint that is not empty keeps Qt from passing the tool tip event on to the parent, and a
  // single NUL character has no text to show.
  EXPECT_EQ(tab->FindFrame()->toolTip(), QString(QChar(0)));
  EXPECT_EQ(tab->DatabaseFrame()->toolTip(), QString(QChar(0)));
  EXPECT_TRUE(tab->DBObjectsQuery()->UniDirectional());
  EXPECT_TRUE(tab->DBObjectsQuery()->ReadOnly());
  EXPECT_FALSE(tab->DBObjectsQuery()->AutoCommit());
}

// Qt passes a tool tip event that a widget ignores up to its parent, here towards the tab, whose
// hint is a database path. The view's own hint has to stop it on the way.
TEST(ConnectionTabSheet, NoHintShowsOverAViewEvenWhenTheTabHasOne)
{
  QWidget window;
  window.resize(400, 300);
  TMyPageControl pages(&window);
  pages.resize(400, 300);
  auto* tab = new Main::TsTabSheet(&pages);
  tab->setToolTip(QStringLiteral("/db/sales.fdb"));
  tab->SetFindFrameVisible(true);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QWidget* label = tab->FindFrame()->LabelGrid;
  const QPoint pos = label->rect().center();
  // The event is made by hand, so the test does not depend on the mouse pointer or on the delay
  // before a hint appears.
  QHelpEvent event(QEvent::ToolTip, pos, label->mapToGlobal(pos));
  QApplication::sendEvent(label, &event);
  QCoreApplication::processEvents();
  EXPECT_FALSE(QToolTip::isVisible()) << QToolTip::text().toStdString();
}

// The result is a piece of the window title: the path, then the tab's caption in brackets without
// the blanks around it. It stays empty until the database view has been made.
TEST(ConnectionTabSheet, TitleCaptionNeedsTheDatabaseViewAndTrimsTheCaption)
{
  TMyPageControl pages;
  auto* tab = new Main::TsTabSheet(&pages);
  auto connection = std::make_unique<TConnection>();
  connection->SetDatabase(QStringLiteral("C:\\db\\sales.fdb"));
  tab->SetConnection(std::move(connection));
  tab->SetCaption(QStringLiteral("  sales  "));
  EXPECT_EQ(tab->GetCaption(), QString());
  tab->DatabaseFrame();
  EXPECT_EQ(tab->GetCaption(), QStringLiteral("  -  C:\\db\\sales.fdb  [sales]"));
}

// Three tabs of one profile get the indexes 1, 2 and 3, shown as no number, (1) and (2). After (1)
// is closed the next tab becomes (3): the new index is one above the highest in use, and a gap is
// not filled.
TEST_F(ConnectionTabsTest, TabsOfOneProfileAreNumberedAndANewOneTakesOneMoreThanTheHighest)
{
  const QString sales = AddProfile(QStringLiteral("sales"), CreateDatabase(QStringLiteral("sales.fdb")));
  TMessageCapture boxes;
  Open({sales});
  Open({sales});
  Open({sales});
  EXPECT_EQ(Captions(), QStringList({QStringLiteral("sales"), QStringLiteral("sales (1)"), QStringLiteral("sales (2)")}));
  // Page 3 follows the three tabs 0 to 2, so new tabs are put in front of it.
  EXPECT_EQ(Form().PageControl->Pages(3), Form().TabSheetAddConnection) << "New connection stays last";
  EXPECT_EQ(Form().PageControl->ActivePage(), Tab(2)) << "the newest tab is active";
  EXPECT_EQ(Form().windowTitle(), QStringLiteral("Reredure  -  %1  [sales (2)]").arg(FFiles.filePath(QStringLiteral("sales.fdb"))));

  boxes.Answer(mrYes);
  Form().CloseConnectionTab(Tab(1));
  ASSERT_EQ(boxes.Messages().size(), 1u);
  // The question names the tab by its caption, followed by the user and the file name without its
  // folder.
  EXPECT_EQ(boxes.Messages()[0].Text, QStringLiteral("Close connection \"sales (1) - SYSDBA@sales.fdb\"?"));
  EXPECT_EQ(Captions(), QStringList({QStringLiteral("sales"), QStringLiteral("sales (2)")}));
  EXPECT_EQ(Form().GetOpenConnections().size(), 2u);

  Open({sales});
  EXPECT_EQ(Captions(), QStringList({QStringLiteral("sales"), QStringLiteral("sales (2)"), QStringLiteral("sales (3)")}));

  // A "No" keeps the tab.
  boxes.Answer(mrNo);
  // Called without a tab, it closes the active one, after the same question.
  Form().CloseConnectionTab();
  EXPECT_EQ(TabCount(), 3);
}

// The failing profile stands between two good ones, so the test shows both that the earlier tab
// stays and that the later one is still opened.
TEST_F(ConnectionTabsTest, AFailingConnectionIsReportedAndSkippedWhileTheOthersOpen)
{
  const QString first = AddProfile(QStringLiteral("first"), CreateDatabase(QStringLiteral("first.fdb")));
  // Nothing listens on port 1 of the loopback address.
  const QString second = AddProfile(QStringLiteral("second"), QStringLiteral("/srv/db/second.fdb"), QStringLiteral("127.0.0.1"),
                                    QStringLiteral("masterkey"), QStringLiteral("1"));
  const QString third = AddProfile(QStringLiteral("third"), CreateDatabase(QStringLiteral("third.fdb")));
  TMessageCapture boxes;
  TProgressWatch progress;
  Open({first, second, third});

  EXPECT_EQ(Captions(), QStringList({QStringLiteral("first"), QStringLiteral("third")}));
  ASSERT_EQ(boxes.Messages().size(), 1u);
  const TMessageDlgRequest& box = boxes.Messages()[0];
  EXPECT_EQ(box.DlgType, mtError);
  const QString head = QStringLiteral("Couldn't open connection \"second - SYSDBA@second.fdb\".\r\n\r\n");
  EXPECT_TRUE(box.Text.startsWith(head)) << box.Text.toStdString();
  // What follows the fixed first line is the reason given by the database layer. Its wording is
  // not checked here, just that there is one and that it has no blanks or line ends around it.
  const QString reason = box.Text.mid(head.size());
  EXPECT_FALSE(reason.isEmpty());
  EXPECT_EQ(reason, reason.trimmed()) << "the server's message is trimmed";
  // The range counts the connections asked for, including the one that fails.
  EXPECT_EQ(progress.Ranges, (std::vector<std::pair<int, int>>{{0, 3}}));
  EXPECT_EQ(progress.Messages, QStringList({QStringLiteral("Creating connections...")}));
  EXPECT_TRUE(Form().isEnabled()) << "the progress window gave the main window back";
  // A window that was merely hidden would still be in this list, so the check covers that it was
  // destroyed.
  for (QWidget* window : QApplication::topLevelWidgets())
    EXPECT_EQ(dynamic_cast<TProgressDialog*>(window), nullptr) << "the progress window is gone";

  // The recorded request is turned into a real box here, just to take its picture.
  TMessageDlgRequest request = box;
  const auto dialog = CreateMessageDlg(request);
  SavePicture(*dialog, QStringLiteral("tabs_error_box.png"));
}

// The first call opens one connection and shows no progress window. The second opens two at once,
// and the range 0 to 2 counts those two without the tab that is already there.
TEST_F(ConnectionTabsTest, ProgressShowsForTwoOrMoreConnections)
{
  const QString guid = AddProfile(QStringLiteral("one"), CreateDatabase(QStringLiteral("one.fdb")));
  TProgressWatch progress;
  Open({guid});
  EXPECT_TRUE(progress.Ranges.empty()) << "none for one connection";
  Open({guid, guid});
  EXPECT_EQ(progress.Ranges, (std::vector<std::pair<int, int>>{{0, 2}}));
  EXPECT_EQ(TabCount(), 3);
}

// The progress range counts the tabs to be closed, one less than the tabs open: 4 tabs give 0 to 3
// and 20 give 0 to 19. With 2 tabs a single one is closed, and no progress window appears.
TEST_F(ConnectionTabsTest, CloseAllOtherConnectionsAsksAndKeepsOnlyTheActiveTab)
{
  const QString guid = AddProfile(QStringLiteral("many"), CreateDatabase(QStringLiteral("many.fdb")));
  const struct
  {
    int Tabs;
    std::vector<std::pair<int, int>> Progress;
  } cases[] = {{2, {}}, {4, {{0, 3}}}, {20, {{0, 19}}}};
  for (const auto& c : cases)
  {
    Open(QStringList(c.Tabs, guid));
    ASSERT_EQ(TabCount(), c.Tabs);
    // The second tab is kept, so a tab before it has to go and, in the larger cases, tabs after it
    // too.
    Form().PageControl->SetActivePageIndex(1);
    const QString kept = Tab(1)->Caption();
    TMessageCapture boxes;
    TProgressWatch progress;
    boxes.Answer(mrYes);
    Form().ActionCloseAllOtherConnections->trigger();
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].Text, QStringLiteral("Close all other connections?"));
    EXPECT_EQ(progress.Ranges, c.Progress) << c.Tabs;
    ASSERT_EQ(TabCount(), 1) << c.Tabs;
    EXPECT_EQ(Tab(0)->Caption(), kept);
    EXPECT_EQ(Form().PageControl->ActivePage(), Tab(0));
    EXPECT_EQ(Form().GetOpenConnections().size(), 1u);
    EXPECT_FALSE(Form().ActionCloseAllOtherConnections->isEnabled());
    EXPECT_TRUE(Form().ActionCloseConnection->isEnabled());
    // Each round must start without tabs, so the last one is closed here without a question. The
    // option is turned on again because the next round counts on being asked.
    OptionsContainer()->SetAskConfirmationForClosingConnection(false);
    Form().CloseConnectionTab();
    OptionsContainer()->SetAskConfirmationForClosingConnection(true);
  }
}

// The "New connection" page is still in the control, but it must not become the active page when
// the last connection goes.
TEST_F(ConnectionTabsTest, ClosingTheLastTabLeavesNoActivePageAndEveryViewActionDisabled)
{
  const QString guid = AddProfile(QStringLiteral("last"), CreateDatabase(QStringLiteral("last.fdb")));
  Open({guid});
  EXPECT_TRUE(Form().ActionViewDBObjects->isEnabled());
  EXPECT_TRUE(Form().SpeedButtonInfo->isEnabled());
  OptionsContainer()->SetAskConfirmationForClosingConnection(false);
  Form().ActionCloseConnection->trigger();
  OptionsContainer()->SetAskConfirmationForClosingConnection(true);
  EXPECT_EQ(TabCount(), 0);
  EXPECT_EQ(Form().PageControl->ActivePage(), nullptr);
  EXPECT_EQ(Form().GetActiveConnectionTab(), nullptr);
  EXPECT_EQ(Form().windowTitle(), QStringLiteral("Reredure"));
  // These actions work on the active connection, so without one they all have to be disabled.
  for (TAction* action : {Form().ActionViewDBObjects, Form().ActionViewSQLEditor, Form().ActionViewFind, Form().ActionViewDocument,
                          Form().ActionViewSource, Form().ActionViewDataPump, Form().ActionViewInfo, Form().ActionCloseConnection,
                          Form().ActionCloseAllOtherConnections})
    EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
  EXPECT_FALSE(Form().SpeedButtonSQLEditor->isEnabled());
}

// Open leaves the last new tab active, so beta shows its database view while alpha has not shown a
// view yet. The test then goes back and forth to see that each tab remembers its own view.
TEST_F(ConnectionTabsTest, EachTabShowsItsOwnViewAndOnlyTheActiveTabShowsAny)
{
  const QString a = AddProfile(QStringLiteral("alpha"), CreateDatabase(QStringLiteral("alpha.fdb")));
  const QString b = AddProfile(QStringLiteral("beta"), CreateDatabase(QStringLiteral("beta.fdb")));
  Open({a, b});
  Main::TsTabSheet& alpha = *Tab(0);
  Main::TsTabSheet& beta = *Tab(1);
  EXPECT_EQ(ShownViews(beta), std::vector<TSelectedTabSheet>{stsDatabase}) << "the database view comes with the tab";
  EXPECT_EQ(ShownViews(alpha), std::vector<TSelectedTabSheet>{});
  EXPECT_EQ(alpha.ExistingView(stsSQLEditor), nullptr);

  // Clicks in the middle of the tab's rectangle on the tab bar, so that the switch goes the way a
  // user's click does.
  QTest::mouseClick(Form().PageControl->tabBar(), Qt::LeftButton, {}, Form().PageControl->TabRect(alpha).center());
  ASSERT_EQ(Form().PageControl->ActivePage(), &alpha);
  // A shortcut is handled just in the active window, so the test waits for that before it sends
  // F12.
  Form().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
  QTest::keyClick(&Form(), Qt::Key_F12);
  EXPECT_EQ(ShownViews(alpha), std::vector<TSelectedTabSheet>{stsSQLEditor});
  EXPECT_TRUE(Form().SpeedButtonSQLEditor->isChecked());
  EXPECT_FALSE(Form().SpeedButtonDatabase->isChecked());
  // The window's default skin, "Fluent Night", is dark.
  EXPECT_EQ(SkinSection(*Form().SpeedButtonSQLEditor), QStringLiteral("SELBTN_DARK"));
  // The speed buttons follow the view of the active tab: the chosen one has the skin section for a
  // selected button, the others the plain one.
  EXPECT_EQ(SkinSection(*Form().SpeedButtonDatabase), QStringLiteral("LBTN"));
  EXPECT_EQ(alpha.ExistingView(stsFind), nullptr) << "hidden views are not made";
  EXPECT_EQ(alpha.TabSkin(), QStringLiteral("HLTAB"));
  EXPECT_EQ(beta.TabSkin(), QStringLiteral("HLTAB_NOBORDER"));

  QTest::mouseClick(Form().PageControl->tabBar(), Qt::LeftButton, {}, Form().PageControl->TabRect(beta).center());
  EXPECT_EQ(ShownViews(beta), std::vector<TSelectedTabSheet>{stsDatabase});
  EXPECT_EQ(ShownViews(alpha), std::vector<TSelectedTabSheet>{});
  EXPECT_TRUE(Form().SpeedButtonDatabase->isChecked());
  EXPECT_FALSE(Form().SpeedButtonSQLEditor->isChecked());

  // Changes the view of beta alone; alpha, which is not active, has to keep the SQL editor as its
  // own last view.
  QTest::mouseClick(Form().SpeedButtonInfo, Qt::LeftButton);
  EXPECT_EQ(ShownViews(beta), std::vector<TSelectedTabSheet>{stsInfo});
  EXPECT_EQ(beta.SelectedTabSheet(), stsInfo);

  QTest::mouseClick(Form().PageControl->tabBar(), Qt::LeftButton, {}, Form().PageControl->TabRect(alpha).center());
  EXPECT_EQ(ShownViews(alpha), std::vector<TSelectedTabSheet>{stsSQLEditor}) << "coming back shows the view shown last";
  EXPECT_TRUE(Form().SpeedButtonSQLEditor->isChecked());
  EXPECT_FALSE(Form().SpeedButtonInfo->isChecked());
}

// The replace dialog exists once for the program and works on the editor it was opened for, so it
// has to go when another tab comes to the front.
TEST_F(ConnectionTabsTest, AnotherTabBecomingActiveClosesTheReplaceDialog)
{
  const QString a = AddProfile(QStringLiteral("alpha"), CreateDatabase(QStringLiteral("alpha.fdb")));
  const QString b = AddProfile(QStringLiteral("beta"), CreateDatabase(QStringLiteral("beta.fdb")));
  Open({a, b});
  Form().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
  QTest::keyClick(&Form(), Qt::Key_F12);
  // Beta was opened last and is active, so F12 has made the SQL editor in that tab.
  auto& editor = static_cast<TSQLEditorFrame&>(*Tab(1)->ExistingView(stsSQLEditor));
  editor.ShowReplaceDialog();
  // The QPointer turns null when the dialog is destroyed, so the test can tell closed from freed.
  QPointer<TReplaceDialog> dialog = TReplaceDialog::Instance();
  ASSERT_NE(dialog, nullptr);

  QTest::mouseClick(Form().PageControl->tabBar(), Qt::LeftButton, {}, Form().PageControl->TabRect(*Tab(1)).center());
  EXPECT_EQ(TReplaceDialog::Instance(), dialog) << "clicking the active tab changes nothing";

  QTest::mouseClick(Form().PageControl->tabBar(), Qt::LeftButton, {}, Form().PageControl->TabRect(*Tab(0)).center());
  EXPECT_EQ(TReplaceDialog::Instance(), nullptr);
  // The dialog is deleted later, by an event that waits in the queue. It is sent here on purpose,
  // because no event loop returns within the test to do it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull()) << "the closed dialog is freed";
}

// A tab counts as out of use when it is disabled, and SelectView then shows nothing. The tab still
// remembers its selected view, so the same call after the reconnect brings the SQL editor back.
TEST_F(ConnectionTabsTest, ADisconnectedTabShowsNoViewUntilReconnected)
{
  const QString guid = AddProfile(QStringLiteral("gone"), CreateDatabase(QStringLiteral("gone.fdb")));
  Open({guid});
  Main::TsTabSheet& tab = *Tab(0);
  Form().ActionViewSQLEditor->trigger();
  tab.Connection()->Disconnect();
  tab.setEnabled(false);
  Form().SelectView(tab.SelectedTabSheet());
  EXPECT_EQ(ShownViews(tab), std::vector<TSelectedTabSheet>{});
  // With no view left, the highlight strip stays at the top of the tab.
  tab.layout()->activate();
  EXPECT_EQ(tab.PanelHighlight()->geometry().top(), 0);
  SavePicture(Form(), QStringLiteral("tabs_disconnected.png"));
  tab.Connection()->Connect();
  tab.setEnabled(true);
  Form().SelectView(tab.SelectedTabSheet());
  EXPECT_EQ(ShownViews(tab), std::vector<TSelectedTabSheet>{stsSQLEditor});
}

// The stored colour name "clRed" has to arrive as the tab's font colour, while a profile without a
// colour leaves the font to the skin.
TEST_F(ConnectionTabsTest, ThreeHighlightedTabsWithTheirColours)
{
  const QString a = AddProfile(QStringLiteral("sales"), CreateDatabase(QStringLiteral("sales.fdb")));
  const QString b = AddProfile(QStringLiteral("stock"), CreateDatabase(QStringLiteral("stock.fdb")));
  Store().MemTableConnections.Locate(QStringLiteral("GUID"), b);
  Store().ConnectionEdit();
  Store().FConnectionFieldCOLOR->SetAsString(QStringLiteral("clRed"));
  Store().ConnectionPost();
  // The program's own sections over a skin, as the main window sets them up.
  TSkinManager skin;
  skin.SetSkinName(QStringLiteral("Light"));
  skin.SetExtraSections(GetSkinPatchSections(skin, true, QString(), QString()) + QStringLiteral("\r\n\r\n") +
                        GetMainSkinPatchSections(skin, true, QString(), QString()));
  skin.SetActive(true);
  // The first profile is opened again after another one. Its number counts the tabs of that
  // profile and not the position, so the third tab is "sales (1)".
  Open({a, b, a});
  EXPECT_EQ(Captions(), QStringList({QStringLiteral("sales"), QStringLiteral("stock"), QStringLiteral("sales (1)")}));
  EXPECT_FALSE(Tab(0)->FontColor().isValid()) << "no colour keeps the skin's";
  EXPECT_EQ(Tab(1)->FontColor(), QColor(Qt::red));
  ASSERT_NE(Tab(2)->PanelHighlight(), nullptr);
  EXPECT_TRUE(Tab(2)->PanelHighlight()->isVisibleTo(Tab(2)));
  EXPECT_EQ(SkinSection(*Tab(2)->PanelHighlight()), QStringLiteral("HLPANEL"));
  Form().resize(900, 500);
  QCoreApplication::processEvents();
  SavePicture(Form(), QStringLiteral("tabs_three_highlighted.png"));
  Form().ActionViewSQLEditor->trigger();
  SavePicture(Form(), QStringLiteral("tabs_sql_editor_placeholder.png"));
}

// Opening and activating tabs change many things at once. The brackets hold the painting back
// until the end, so the number of paint events must not grow with the number of tabs.
TEST_F(ConnectionTabsTest, EveryTabUpdateBracketRepaintsThePagesOnce)
{
  const QString guid = AddProfile(QStringLiteral("paint"), CreateDatabase(QStringLiteral("paint.fdb")));
  Open({guid});
  QCoreApplication::processEvents();
  // The count starts after the waiting events have been handled, so the painting of the first tab
  // is not part of it.
  TPaintCount paints(*Form().PageControl);
  Open({guid, guid, guid});
  // One bracket around the creation, one of the activation after it.
  EXPECT_EQ(paints.Count, 2);
  paints.Count = 0;
  Form().ActivateTab();
  EXPECT_EQ(paints.Count, 1);
  paints.Count = 0;
  // ActivateTab has a bracket of its own. Inside an outer one it must not paint; the single
  // repaint comes when the outer bracket ends.
  Form().BeginTabsUpdate();
  Form().ActivateTab();
  EXPECT_EQ(paints.Count, 0) << "nothing inside a bracket";
  Form().EndTabsUpdate();
  EXPECT_EQ(paints.Count, 1);
}

// The file is removed while two tabs are attached to it. One is closed by closing all others and
// one by itself, so both ways have to get along without the file and without a message.
TEST_F(ConnectionTabsTest, ADatabaseFileDeletedWhileItsTabIsOpenStillCloses)
{
  const QString file = CreateDatabase(QStringLiteral("deleted.fdb"));
  const QString guid = AddProfile(QStringLiteral("deleted"), file);
  Open({guid, guid});
  ASSERT_EQ(TabCount(), 2);
  ASSERT_TRUE(QFile::remove(file));
  TMessageCapture boxes;
  OptionsContainer()->SetAskConfirmationForClosingConnection(false);
  Form().CloseAllOtherConnections();
  Form().CloseConnectionTab();
  OptionsContainer()->SetAskConfirmationForClosingConnection(true);
  EXPECT_EQ(TabCount(), 0);
  EXPECT_TRUE(boxes.Messages().empty());
}

// A text handed over that names no database file goes into the SQL editor, which is made and shown
// if it was not there. The second text lands behind the first, since the caret stays after what
// was put in, and no further editor tab is made.
TEST_F(ConnectionTabsTest, TextsGoToTheCaretOfTheActiveSQLEditorTab)
{
  const QString guid = AddProfile(QStringLiteral("text"), CreateDatabase(QStringLiteral("text.fdb")));
  Open({guid});
  TMessageCapture boxes;
  Form().WMCopyData(QStringLiteral("select 1 from rdb$database"));
  EXPECT_TRUE(boxes.Messages().empty());
  EXPECT_EQ(ShownViews(*Tab(0)), std::vector<TSelectedTabSheet>{stsSQLEditor});
  EXPECT_TRUE(Form().SpeedButtonSQLEditor->isChecked());
  TSQLEditorFrame& frame = *Tab(0)->SQLEditorFrame();
  ASSERT_EQ(frame.EditorTabCount(), 1);
  EXPECT_EQ(frame.GetActiveEditorTab()->FEditor->Text(), QStringLiteral("select 1 from rdb$database"));
  Form().WMCopyData(QStringLiteral(" -- more"));
  EXPECT_EQ(frame.GetActiveEditorTab()->FEditor->Text(), QStringLiteral("select 1 from rdb$database -- more"));
  EXPECT_EQ(frame.EditorTabCount(), 1);
}

// The active tab is the middle one of three, so it can be neither the first nor the last by chance
// when it comes back.
TEST_F(ConnectionTabsTest, TabsReopenAtTheFirstShowAndTheActiveOneIsRemembered)
{
  const QString a = AddProfile(QStringLiteral("alpha"), CreateDatabase(QStringLiteral("alpha.fdb")));
  const QString b = AddProfile(QStringLiteral("beta"), CreateDatabase(QStringLiteral("beta.fdb")));
  Store().WriteConnections();
  OptionsContainer()->SetConnectionSaveTabs(true);
  Open({a, b, a});
  Form().PageControl->SetActivePageIndex(1);
  // Closing the window writes the open tabs to the settings. The window is then destroyed, because
  // tabs are reopened at the first show of a new one.
  ASSERT_TRUE(Form().close());
  FForm.reset();

  // Reads back what the close has written, as a new start of the program would, before Form makes
  // the second window.
  OptionsContainer()->ReadIniFile();
  Form();
  EXPECT_EQ(Captions(), QStringList({QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("alpha (1)")}));
  EXPECT_EQ(Form().PageControl->ActivePage(), Tab(1));
  EXPECT_EQ(ShownViews(*Tab(1)), std::vector<TSelectedTabSheet>{stsDatabase});
  EXPECT_EQ(ShownViews(*Tab(0)), std::vector<TSelectedTabSheet>{});
  EXPECT_TRUE(Form().windowTitle().endsWith(QStringLiteral("beta.fdb  [beta]"))) << Form().windowTitle().toStdString();
  EXPECT_TRUE(Form().ActionCloseAllOtherConnections->isEnabled());
  EXPECT_TRUE(Form().SpeedButtonDatabase->isChecked());
  SavePicture(Form(), QStringLiteral("tabs_reopened.png"));
}

TEST_F(ConnectionTabsTest, AProfileChosenInTheConnectionManagerOpensATab)
{
  const QString guid = AddProfile(QStringLiteral("chosen"), CreateDatabase(QStringLiteral("chosen.fdb")));
  Store().WriteConnections();
  // The window reaches the connection manager through this hook, so the test connects the two
  // itself.
  Form().OnExecuteConnectionDialog = [](TMainForm::TConnections& AConnections, const QString& AGUID) {
    return ConnectionDialog()->Execute(AConnections, AGUID);
  };
  // Armed before the dialog is shown, as ShowConnectionDialog does not return until the dialog is
  // closed. The GUID passed to it selects the profile, so pressing OK is enough.
  WhenModalShown([](QWidget& AWidget) { QTest::mouseClick(dynamic_cast<TConnectionDialog&>(AWidget).ButtonOK, Qt::LeftButton); });
  Form().ShowConnectionDialog(guid);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Captions(), QStringList({QStringLiteral("chosen")}));
  EXPECT_TRUE(Tab(0)->Connection()->Connected());
  EXPECT_EQ(ShownViews(*Tab(0)), std::vector<TSelectedTabSheet>{stsDatabase});
  EXPECT_TRUE(Form().ActionViewDBObjects->isEnabled());
}

// A profile on the server without a stored password: the login form asks.
class ConnectionTabsLoginTest : public ConnectionTabsTest
{
protected:
  // Runs AScript on the login form when it shows.
  void WhenLogin(std::function<void(Connect::TConnectDialog&)> AScript)
  {
    // The call that opens the connection waits inside the login form's own event loop. A timer
    // still fires there, so it can find the form and work on it while the test's code is held up.
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, AScript] {
      auto* form = qobject_cast<Connect::TConnectDialog*>(QApplication::activeModalWidget());
      if (!form)
        return;
      // Stopped before the script runs, because the script can let events through, and another
      // tick would then start it a second time on the same form.
      poll->stop();
      poll->deleteLater();
      AScript(*form);
    });
    poll->start();
  }
  static void Attempt(Connect::TConnectDialog& AForm, const QString& APassword)
  {
    // Cleared first, since the same form stays up after a failed attempt and new characters would
    // be added to the old password.
    AForm.EditPassword->clear();
    QTest::keyClicks(AForm.EditPassword, APassword);
    QTest::keyClick(AForm.EditPassword, Qt::Key_Return);
  }

  // The tabs let their server connections go before the server's database is dropped.
  ~ConnectionTabsLoginTest() override { FForm.reset(); }

  // Members go before the destructor of the base class runs, so this fixture resets the window in
  // its own destructor and does not leave it to the base.
  TServerTestDatabase FServer;
};

// While the login form is up, the connections are half made. A text handed over must wait, and
// closing the window or a tab must do nothing until the opening is finished.
TEST_F(ConnectionTabsLoginTest, TheLoginGoesIntoTheStoreAndNothingClosesMeanwhile)
{
  SKIP_WITHOUT_SERVER(FServer);
  const QString local = AddProfile(QStringLiteral("local"), CreateDatabase(QStringLiteral("local.fdb")));
  const QString remote = AddProfile(QStringLiteral("remote"), FServer.Path(), QStringLiteral("localhost"), QString());
  Open({local});
  // Made after the first Open, so it sees the progress window of the two connections opened
  // together.
  TProgressWatch progress;
  TMessageCapture boxes;
  bool closed = true;
  // Runs inside the second Open below. It tries each way of closing and then logs in, so the
  // results can be checked after Open has returned.
  WhenLogin([&](Connect::TConnectDialog& AForm) {
    Form().WMCopyData(QStringLiteral("select 2 from rdb$database"));
    EXPECT_TRUE(boxes.Messages().empty()) << "a handed-over text waits for the tabs";
    closed = Form().close();
    // The confirmation is turned off so that a close that went through would do so at once and
    // show up in the captions, instead of stopping at a question.
    OptionsContainer()->SetAskConfirmationForClosingConnection(false);
    Form().CloseConnectionTab(Tab(0));
    Form().CloseAllOtherConnections();
    OptionsContainer()->SetAskConfirmationForClosingConnection(true);
    Attempt(AForm, FServer.Password());
  });
  Open({remote, local});
  EXPECT_FALSE(closed) << "the window stays while the login form is up";
  EXPECT_TRUE(Form().isVisible());
  EXPECT_EQ(Captions(), QStringList({QStringLiteral("local"), QStringLiteral("remote"), QStringLiteral("local (1)")}));
  EXPECT_EQ(progress.Ranges, (std::vector<std::pair<int, int>>{{0, 2}}));
  EXPECT_TRUE(boxes.Messages().empty());
  // The text handed over during the login goes to the tab that is active once all are made, not to
  // the one that was active when it arrived.
  auto* active = qobject_cast<Main::TsTabSheet*>(Form().PageControl->ActivePage());
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->SQLEditorFrame()->GetActiveEditorTab()->FEditor->Text(), QStringLiteral("select 2 from rdb$database"))
    << "then it is handled";
  // A login that worked is kept in the profile, which had no password before.
  ASSERT_TRUE(Store().MemTableConnections.Locate(QStringLiteral("GUID"), remote));
  EXPECT_EQ(Store().FConnectionFieldUSERNAME->AsString(), QStringLiteral("SYSDBA"));
  EXPECT_EQ(Store().FConnectionFieldPASSWORD->AsString(), FServer.Password());
}

// All three attempts are made on one and the same form. Each gives a message of its own, and when
// the last has failed a fourth says that the connection could not be opened.
TEST_F(ConnectionTabsLoginTest, AWrongPasswordToTheLastRetryIsReportedAndNoTabRemains)
{
  SKIP_WITHOUT_SERVER(FServer);
  const QString remote = AddProfile(QStringLiteral("remote"), FServer.Path(), QStringLiteral("localhost"), QString());
  TMessageCapture boxes;
  WhenLogin([](Connect::TConnectDialog& AForm) {
    for (int attempt = 1; attempt <= 3; ++attempt)
      Attempt(AForm, QStringLiteral("wrong%1").arg(attempt));
  });
  Open({remote});
  EXPECT_EQ(TabCount(), 0);
  ASSERT_EQ(boxes.Messages().size(), 4u) << "three failed attempts, then the opening";
  const QString text = boxes.Messages().back().Text;
  EXPECT_TRUE(text.startsWith(QStringLiteral("Couldn't open connection \"remote - SYSDBA@%1\".\r\n\r\n")
                                .arg(QFileInfo(FServer.Path()).fileName())))
    << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Your user name and password are not defined"))) << text.toStdString();
  ASSERT_TRUE(Store().MemTableConnections.Locate(QStringLiteral("GUID"), remote));
  EXPECT_EQ(Store().FConnectionFieldPASSWORD->AsString(), QString()) << "a failed login is not stored";
}

// Profiles of local database files without a stored password, so that a login form
// asks for each; the embedded engine takes any password.
class ConnectionTabsLocalLoginTest : public ConnectionTabsTest
{
protected:
  using TLoginScript = std::function<void(Connect::TConnectDialog&)>;

  // Scripts no login form used do not answer the forms of the tests that follow.
  ~ConnectionTabsLocalLoginTest() override
  {
    // The timers belong to the application and would outlive the test. One that has finished is
    // already gone, and its pointer is null, which delete accepts.
    for (const QPointer<QTimer>& answering : FAnswering)
      delete answering;
  }

  // Answers the login forms as they show, each with the next script; what answers them
  // until all are answered.
  QPointer<QTimer> AnswerLogins(std::vector<TLoginScript> AScripts)
  {
    auto* poll = new QTimer(qApp);
    FAnswering.emplace_back(poll);
    poll->setInterval(10);
    // The scripts and the last answered form are shared pointers because the timer's function
    // keeps them from one tick to the next, long after this method has returned.
    auto scripts = std::make_shared<std::deque<TLoginScript>>(AScripts.begin(), AScripts.end());
    auto answered = std::make_shared<QPointer<QWidget>>();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, scripts, answered] {
      auto* form = qobject_cast<Connect::TConnectDialog*>(QApplication::activeModalWidget());
      // The answered form can still be the modal window at the next tick, for instance while its
      // script runs. Without this check it would use up a script meant for the next form.
      if (!form || form == *answered || !form->isVisible())
        return;
      *answered = form;
      // The script is taken out of the queue before it runs, because it can let events through in
      // which the next login form appears and takes the following script. After the last one is
      // taken the timer stops; front must not be called on an empty queue.
      const TLoginScript script = std::move(scripts->front());
      scripts->pop_front();
      if (scripts->empty())
      {
        poll->stop();
        poll->deleteLater();
      }
      script(*form);
    });
    poll->start();
    return poll;
  }
  static void Cancel(Connect::TConnectDialog& AForm) { QTest::mouseClick(AForm.ButtonCancel, Qt::LeftButton); }
  static void Login(Connect::TConnectDialog& AForm)
  {
    QTest::keyClicks(AForm.EditPassword, QStringLiteral("any"));
    QTest::keyClick(AForm.EditPassword, Qt::Key_Return);
  }

  // Neither a server nor a password is set, so the embedded engine opens the file and the program
  // has to ask for a login first.
  QString AddLoginProfile(const QString& AProfile)
  {
    return AddProfile(AProfile, CreateDatabase(AProfile + QStringLiteral(".fdb")), QString(), QString());
  }

  // The tabs the next main window reopens at its first show.
  void SaveOpenConnections(const QStringList& AGUIDs)
  {
    // Has to be called before the window is first shown. The section is written by hand in the
    // form the program reads, "0", "1" and so on as keys with a GUID as the value, so no window
    // has to be opened and closed to prepare it.
    Store().WriteConnections();
    OptionsContainer()->SetConnectionSaveTabs(true);
    TIniFile ini(FFolder.IniFile());
    for (qsizetype i = 0; i < AGUIDs.size(); ++i)
      ini.WriteString(QStringLiteral("OpenConnections"), QString::number(i), AGUIDs.at(i));
  }
  QStringList ReadOpenConnections()
  {
    // Opens the file anew each time, so it sees what the last close of the window wrote. The GUIDs
    // come in the order of the section, which is the order of the tabs.
    TIniFile ini(FFolder.IniFile());
    TStringList lines;
    ini.ReadSectionValues(QStringLiteral("OpenConnections"), lines);
    QStringList guids;
    for (int i = 0; i < lines.Count(); ++i)
      guids.append(lines.ValueFromIndex(i));
    return guids;
  }

private:
  std::vector<QPointer<QTimer>> FAnswering;
};

// Cancelling a login is the user's choice, not an error: it shows no box and leaves no
// empty tab. A tab of the last session whose login was cancelled at the start still
// reopens, in its place, at the next start.
TEST_F(ConnectionTabsLocalLoginTest, CancelledLoginsLeaveNoTabButTheLastSessionsTabsReopenNextTime)
{
  const QString alpha = AddLoginProfile(QStringLiteral("alpha"));
  const QString beta = AddLoginProfile(QStringLiteral("beta"));
  const QString gamma = AddProfile(QStringLiteral("gamma"), CreateDatabase(QStringLiteral("gamma.fdb")));
  SaveOpenConnections({alpha, beta, gamma});
  TMessageCapture boxes;
  // Two scripts are enough for three profiles, as gamma has a stored password and asks for
  // nothing.
  AnswerLogins({Cancel, Cancel});
  Form();
  // The text after the check is evaluated just when the check fails, and then there is a first
  // message to print.
  EXPECT_TRUE(boxes.Messages().empty()) << boxes.Messages().front().Text.toStdString();
  ASSERT_EQ(Captions(), QStringList{QStringLiteral("gamma")});
  EXPECT_TRUE(Tab(0)->Connection()->Connected());
  EXPECT_EQ(ShownViews(*Tab(0)), std::vector<TSelectedTabSheet>{stsDatabase});
  ASSERT_TRUE(Form().close());
  // Gamma alone was open at the close, but the two cancelled profiles keep their places in front
  // of it.
  EXPECT_EQ(ReadOpenConnections(), QStringList({alpha, beta, gamma}));
  FForm.reset();

  // Only alpha cancelled. A login cancelled as the connection manager opens a connection
  // leaves no tab either, and nothing to reopen; a tab the user opens for alpha is saved
  // in place of the one kept.
  OptionsContainer()->ReadIniFile();
  AnswerLogins({Cancel, Login});
  Form();
  ASSERT_EQ(Captions(), QStringList({QStringLiteral("beta"), QStringLiteral("gamma")}));
  // This login belongs to a tab the user opens, not to one from the last session, so cancelling it
  // leaves the captions as they were.
  AnswerLogins({Cancel});
  Open({alpha});
  EXPECT_EQ(Captions(), QStringList({QStringLiteral("beta"), QStringLiteral("gamma")}));
  AnswerLogins({Login});
  Open({alpha});
  EXPECT_EQ(Captions(), QStringList({QStringLiteral("beta"), QStringLiteral("gamma"), QStringLiteral("alpha")}));
  EXPECT_TRUE(boxes.Messages().empty());
  ASSERT_TRUE(Form().close());
  // Alpha was first in the list while it was merely kept. Now it is saved once, at the place of
  // its real tab, which is the last.
  EXPECT_EQ(ReadOpenConnections(), QStringList({beta, gamma, alpha}));
}

// A login cancelled at a reconnect leaves the tab as it was, disconnected and without a
// box; a login given connects it.
TEST_F(ConnectionTabsLocalLoginTest, ALoginCancelledAtAReconnectLeavesTheTabDisconnected)
{
  const QString alpha = AddLoginProfile(QStringLiteral("alpha"));
  TMessageCapture boxes;
  AnswerLogins({Login});
  Open({alpha});
  ASSERT_EQ(TabCount(), 1);
  // A login is asked for again at every reconnect of this profile, although the first opening was
  // given one; without that the Cancel below would have no form to answer.
  Form().ActionDisconnectConnection->trigger();
  ASSERT_FALSE(Tab(0)->Connection()->Connected());
  ASSERT_TRUE(Form().ActionReconnectConnection->isEnabled());
  AnswerLogins({Cancel});
  Form().ActionReconnectConnection->trigger();
  EXPECT_TRUE(boxes.Messages().empty());
  // The tab stays in the control, but disabled and without a view, and can be reconnected again.
  EXPECT_FALSE(Tab(0)->isEnabled());
  EXPECT_EQ(ShownViews(*Tab(0)), std::vector<TSelectedTabSheet>{});
  AnswerLogins({Login});
  Form().ActionReconnectConnection->trigger();
  EXPECT_TRUE(boxes.Messages().empty());
  EXPECT_TRUE(Tab(0)->Connection()->Connected());
  EXPECT_EQ(ShownViews(*Tab(0)), std::vector<TSelectedTabSheet>{stsDatabase});
}

// The session or a terminal asks the program to end while a login form is up over the
// connections reopening at the start: once they are open, the window closes and the
// program ends.
TEST_F(ConnectionTabsLocalLoginTest, ARequestToEndWhileALoginIsUpEndsTheProgramOnceTheTabsAreMade)
{
  const QString alpha = AddLoginProfile(QStringLiteral("alpha"));
  const QString beta = AddProfile(QStringLiteral("beta"), CreateDatabase(QStringLiteral("beta.fdb")));
  SaveOpenConnections({alpha, beta});
  TMessageCapture boxes;
  bool visibleAfterRequest = false;
  // The request to end comes from inside the login form's loop, during the first show of the
  // window. The window has to stay visible until that form is answered.
  AnswerLogins({[&](Connect::TConnectDialog& AForm) {
    FForm->EndRequested();
    visibleAfterRequest = FForm->isVisible();
    Login(AForm);
  }});
  // The window is shown from a timer so that it happens inside the running event loop, which is
  // the loop the program has to end.
  QTimer::singleShot(0, [this] { ShowForm(); });
  EXPECT_EQ(RunUntilTheProgramEnds(60000), 0) << "the program did not end";
  EXPECT_TRUE(visibleAfterRequest) << "the login form is answered first";
  // The window is hidden but not yet destroyed, so its tabs can still be looked at after the end
  // of the program.
  EXPECT_EQ(Captions(), QStringList({QStringLiteral("alpha"), QStringLiteral("beta")}));
  EXPECT_FALSE(Form().isVisible());
  EXPECT_TRUE(boxes.Messages().empty());
  // The saved tabs must come through an end in the middle of reopening just as they do through a
  // normal close.
  EXPECT_EQ(ReadOpenConnections(), QStringList({alpha, beta})) << "the close wrote the settings";
}

// The same request with more tabs to reopen after the one whose login is up, and a
// database file named on the command line: no other login is asked for, the file does
// not open, the tabs are kept for the next start, and the program ends.
TEST_F(ConnectionTabsLocalLoginTest, ARequestToEndWhileALoginIsUpAsksForNoOtherLogin)
{
  const QString alpha = AddLoginProfile(QStringLiteral("alpha"));
  const QString beta = AddLoginProfile(QStringLiteral("beta"));
  const QString named = CreateDatabase(QStringLiteral("named.fdb"));
  SaveOpenConnections({alpha, beta});
  TMessageCapture boxes;
  int logins = 0;
  const auto endAndLogin = [&](Connect::TConnectDialog& AForm) {
    ++logins;
    FForm->EndRequested();
    Login(AForm);
  };
  // Not expected to run. If a second login were asked for, this would answer and count it, so the
  // test would fail on the number instead of waiting for a form nobody answers.
  const auto login = [&](Connect::TConnectDialog& AForm) {
    ++logins;
    Login(AForm);
  };
  AnswerLogins({endAndLogin, login});
  QTimer::singleShot(0, [this, named] { ShowForm({QStringLiteral("reredure"), named}); });
  EXPECT_EQ(RunUntilTheProgramEnds(60000), 0) << "the program did not end";
  EXPECT_EQ(logins, 1);
  // Beta gets its tab, so that it is saved for the next start, but it is not connected. The file
  // from the command line gets no tab at all.
  EXPECT_EQ(Captions(), QStringList({QStringLiteral("alpha"), QStringLiteral("beta")}));
  EXPECT_FALSE(Tab(1)->Connection()->Connected());
  EXPECT_FALSE(Form().isVisible());
  EXPECT_TRUE(boxes.Messages().empty());
  EXPECT_EQ(ReadOpenConnections(), QStringList({alpha, beta}));
}

// Of the files a further start handed over, the one whose login is up when the program is
// asked to end is opened; the others are not, as the program ends.
TEST_F(ConnectionTabsLocalLoginTest, FilesHandedOverAfterARequestToEndAreNotOpened)
{
  // Alpha asks for a login, during which the request to end comes. Beta has a stored password and
  // would open without any question, so if it is missing, that is due to the request.
  AddLoginProfile(QStringLiteral("alpha"));
  const QString beta = CreateDatabase(QStringLiteral("beta.fdb"));
  AddProfile(QStringLiteral("beta"), beta);
  Store().WriteConnections();
  Form();
  TMessageCapture boxes;
  AnswerLogins({[this](Connect::TConnectDialog& AForm) {
    FForm->EndRequested();
    Login(AForm);
  }});
  // Both files are handed over in one timer call, the second after the call for the first has
  // returned.
  QTimer::singleShot(0, [this, beta] {
    Form().WMCopyData(FFiles.filePath(QStringLiteral("alpha.fdb")));
    Form().WMCopyData(beta);
  });
  EXPECT_EQ(RunUntilTheProgramEnds(60000), 0) << "the program did not end";
  EXPECT_EQ(Captions(), QStringList({QStringLiteral("alpha")}));
  EXPECT_FALSE(Form().isVisible());
  EXPECT_TRUE(boxes.Messages().empty());
}

// A further start hands a database file over while the close asks about open work: the
// file opens, and the window stays with it instead of closing over it.
TEST_F(ConnectionTabsTest, AFileHandedOverWhileTheCloseAsksOpensAndKeepsTheWindow)
{
  const QString alpha = AddProfile(QStringLiteral("alpha"), CreateDatabase(QStringLiteral("alpha.fdb")));
  const QString handed = CreateDatabase(QStringLiteral("handed.fdb"));
  AddProfile(QStringLiteral("handed"), handed);
  Open({alpha});
  TSQLEditorFrame& frame = LeaveWorkOpen();
  ASSERT_TRUE(frame.ActionCommit->isEnabled()) << "the work is open";

  // The question is a real modal window, under which the text arrives.
  QStringList questions;
  // Stands in for the question and shows a real modal window, so that the text arrives while the
  // close waits in a nested event loop.
  const TMessageDlgHandler previous = SetMessageDlgHandler([&](const TMessageDlgRequest& ARequest) {
    questions.append(ARequest.Text);
    QDialog question(&Form());
    // The timer is bound to the dialog, so it fires inside exec. It hands the file over first and
    // then closes the dialog.
    QTimer::singleShot(0, &question, [&] {
      Form().WMCopyData(handed);
      question.accept();
    });
    question.exec();
    // No ends the open transaction without a commit, so the second close further down has nothing
    // left to ask.
    return mrNo;
  });
  // The handler uses local variables of this test, so the old one is put back on every way out,
  // including a failed ASSERT.
  const auto restore = qScopeGuard([&] { SetMessageDlgHandler(previous); });
  // The answer alone would have let the window close. False shows that the file that arrived in
  // the meantime kept it open.
  EXPECT_FALSE(Form().close());
  EXPECT_EQ(questions, QStringList({QStringLiteral("Commit transaction in \"Untitled1\"?")}));
  // The file is opened after the close has been given up, so the test lets events run for up to
  // five seconds until the second tab is there.
  EXPECT_TRUE(QTest::qWaitFor([this] { return TabCount() == 2; }, 5000));
  EXPECT_EQ(Captions(), QStringList({QStringLiteral("alpha"), QStringLiteral("handed")}));
  EXPECT_TRUE(Form().isVisible());
  EXPECT_FALSE(frame.ActionCommit->isEnabled()) << "the work was ended as answered";

  EXPECT_TRUE(Form().close()) << "nothing is left to ask about";
  EXPECT_EQ(questions.size(), 1);
}

// The program is asked to end again while the close asks about open work: the question
// stays with the user, over the window, and the program ends once it is answered.
TEST_F(ConnectionTabsTest, ASecondRequestToEndWhileTheCloseAsksLeavesTheQuestionToTheUser)
{
  const QString alpha = AddProfile(QStringLiteral("alpha"), CreateDatabase(QStringLiteral("alpha.fdb")));
  Open({alpha});
  TSQLEditorFrame& frame = LeaveWorkOpen();
  ASSERT_TRUE(frame.ActionCommit->isEnabled()) << "the work is open";

  // Without a handler the program shows its real message box, which has to be on the screen for
  // the second request to arrive over it.
  const TMessageDlgHandler testBoxes = SetMessageDlgHandler(nullptr);
  const auto restore = qScopeGuard([&] { SetMessageDlgHandler(testBoxes); });
  QString question;
  bool stillAsked = false;
  bool windowStays = false;
  // Runs when the question of the first request is up. It sends the second request, waits a little
  // so that a wrong reaction has time to happen, and then looks at the box and the window before
  // it answers.
  WhenModalShown([&](QWidget& ABox) {
    auto& box = static_cast<QMessageBox&>(ABox);
    question = box.text();
    FForm->EndRequested();
    QTest::qWait(100);
    stillAsked = box.isVisible();
    windowStays = Form().isVisible();
    box.button(QMessageBox::Yes)->click();
  });
  QTimer::singleShot(0, [this] { FForm->EndRequested(); });
  EXPECT_EQ(RunUntilTheProgramEnds(60000), 0) << "the program did not end";
  EXPECT_EQ(question, QStringLiteral("Commit transaction in \"Untitled1\"?"));
  EXPECT_TRUE(stillAsked);
  EXPECT_TRUE(windowStays);
  EXPECT_FALSE(Form().isVisible());
  EXPECT_FALSE(frame.ActionCommit->isEnabled()) << "the work was committed as answered";
}

// The program is asked to end while a close of the user's asks about open work: the
// question stays; the user's Cancel keeps the window, and then the request asks again.
TEST_F(ConnectionTabsTest, ARequestToEndWhileTheUsersCloseAsksComesAfterTheAnswer)
{
  const QString alpha = AddProfile(QStringLiteral("alpha"), CreateDatabase(QStringLiteral("alpha.fdb")));
  Open({alpha});
  TSQLEditorFrame& frame = LeaveWorkOpen();
  ASSERT_TRUE(frame.ActionCommit->isEnabled()) << "the work is open";

  const TMessageDlgHandler testBoxes = SetMessageDlgHandler(nullptr);
  const auto restore = qScopeGuard([&] { SetMessageDlgHandler(testBoxes); });
  bool stillAsked = false;
  bool askedAgain = false;
  // The first box comes from the user's own close, the second from the request to end, which has
  // waited for the answer.
  WhenModalShown([&](QWidget& AFirst) {
    FForm->EndRequested();
    QTest::qWait(100);
    stillAsked = AFirst.isVisible();
    // Armed before Cancel is pressed, as the next question can appear as soon as the first is
    // gone.
    WhenModalShown([&](QWidget& ASecond) {
      askedAgain = true;
      static_cast<QMessageBox&>(ASecond).button(QMessageBox::No)->click();
    });
    static_cast<QMessageBox&>(AFirst).button(QMessageBox::Cancel)->click();
  });
  // Cancel makes the user's close fail, so the call returns false even though the program ends
  // soon afterwards.
  QTimer::singleShot(0, [this] { EXPECT_FALSE(FForm->close()); });
  EXPECT_EQ(RunUntilTheProgramEnds(60000), 0) << "the program did not end";
  EXPECT_TRUE(stillAsked);
  EXPECT_TRUE(askedAgain);
  EXPECT_FALSE(Form().isVisible());
  EXPECT_FALSE(frame.ActionCommit->isEnabled()) << "the work was rolled back as answered";
}

// A server that takes the network connection and never answers is reported as one that
// cannot be reached, after a while, instead of holding the window for good; a time the
// profile's parameters give is kept.
TEST_F(ConnectionTabsTest, AServerThatNeverAnswersIsReportedInsteadOfHoldingTheWindow)
{
  // Port 0 lets the system pick a free port. The listening socket takes the connection without any
  // code of the test running, and nothing is sent back, which is what a hanging server looks like
  // to the client.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
  // The limits are in milliseconds and leave room above the expected wait. Without a parameter the
  // program's own time has to end the attempt within 30 seconds; with the profile's 2 seconds it
  // has to be over within 10.
  const std::pair<QString, qint64> cases[] = {{QString(), 30000}, {QStringLiteral("connect_timeout=2"), 10000}};
  for (const auto& [params, limit] : cases)
  {
    SCOPED_TRACE(params.toStdString());
    const QString guid = AddProfile(QStringLiteral("silent"), QStringLiteral("/data/silent.fdb"), QStringLiteral("127.0.0.1"),
                                    QStringLiteral("masterkey"), QString::number(silent.serverPort()));
    ASSERT_TRUE(Store().MemTableConnections.Locate(QStringLiteral("GUID"), guid));
    Store().MemTableConnections.Edit();
    Store().FConnectionFieldPARAMS->SetAsString(params);
    Store().MemTableConnections.Post();
    TMessageCapture boxes;
    QElapsedTimer timer;
    timer.start();
    Open({guid});
    EXPECT_LT(timer.elapsed(), limit);
    EXPECT_EQ(TabCount(), 0);
    const QString text = boxes.OnlyText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Couldn't open connection \"silent - SYSDBA@"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("connection rejected by remote interface"))) << text.toStdString();
  }
}

// The tabs of an administrator who works on the test run's Firebird server.
class ServerUseTest : public ConnectionTabsTest
{
protected:
  // The tabs are let go here, before the member FServer is destroyed and its database dropped.
  ~ServerUseTest() override { FForm.reset(); }

  QString AddServerProfile(const QString& AServer, const QString& APort)
  {
    return AddProfile(QStringLiteral("remote"), FServer.Path(), AServer, FServer.Password(), APort);
  }
  // Hides the base method that takes a list, so that tests can pass a single GUID; the base one is
  // called by its full name.
  void Open(const QString& AGUID) { ConnectionTabsTest::Open({AGUID}); }

  // The server ends every other attachment to the database, as an administrator who
  // deletes them from the monitoring tables does.
  void EndOtherAttachments() const
  {
    // Uses a connection of its own, which the condition on current_connection leaves out, so the
    // tabs lose their attachments while this one can still commit. The objects declared last are
    // destroyed first: the statement, the transaction, then the connection.
    TIBCConnection connection;
    connection.SetServer(QStringLiteral("localhost"));
    connection.SetDatabase(FServer.Path());
    connection.SetUsername(QStringLiteral("SYSDBA"));
    connection.SetPassword(FServer.Password());
    connection.Connect();
    TIBCTransaction transaction(&connection);
    transaction.StartTransaction();
    TIBCSQL statement(&connection);
    statement.SetTransaction(&transaction);
    statement.SetSQL(QStringLiteral("delete from mon$attachments where mon$attachment_id <> current_connection"));
    statement.Execute();
    transaction.Commit();
  }

  void RunInEditor(const QString& ASQL) { RunInEditor(0, ASQL); }
  void RunInEditor(int ATab, const QString& ASQL)
  {
    // Works on the given tab, whether or not it is the active one. What the text changes stays
    // uncommitted until the test triggers Commit on that frame.
    TSQLEditorFrame& frame = *Tab(ATab)->SQLEditorFrame();
    frame.GetActiveEditorTab()->FEditor->SetText(ASQL);
    frame.ActionRun->trigger();
    QApplication::processEvents();
  }

  TServerTestDatabase FServer;
};

// Joined into the failure output, so that a box nobody expected can be read there.
QStringList Texts(const TMessageCapture& ABoxes)
{
  QStringList texts;
  for (const TMessageDlgRequest& box : ABoxes.Messages())
    texts.append(box.Text);
  return texts;
}

TEST_F(ServerUseTest, EveryFormOfServerAndPortReachesTheServer)
{
  SKIP_WITHOUT_SERVER(FServer);
  // The port may be left out, given in its own field or written behind the server's name with a
  // slash. The tabs add up over the rounds, so four are open at the end.
  const std::pair<const char*, const char*> forms[] = {
    {"localhost", ""}, {"localhost", "3050"}, {"127.0.0.1", "3050"}, {"127.0.0.1/3050", ""}};
  for (const auto& [server, port] : forms)
  {
    SCOPED_TRACE(std::string(server) + " port " + port);
    TMessageCapture boxes;
    Open(AddServerProfile(QLatin1String(server), QLatin1String(port)));
    EXPECT_TRUE(boxes.Messages().empty()) << Texts(boxes).join(u'|').toStdString();
  }
  ASSERT_EQ(TabCount(), int(std::size(forms)));
  for (int i = 0; i < TabCount(); ++i)
    EXPECT_TRUE(Tab(i)->Connection()->Connected());
}

TEST_F(ServerUseTest, AProfileThatCannotReachItsDatabaseIsReportedAtOnceWithTheReason)
{
  SKIP_WITHOUT_SERVER(FServer);
  // Asks the system for a free port and closes it at once, which gives a port number where nothing
  // listens.
  QTcpServer unused;
  ASSERT_TRUE(unused.listen(QHostAddress::LocalHost, 0));
  const QString closedPort = QString::number(unused.serverPort());
  unused.close();
  struct TCase
  {
    QString Server, Port, Database, Reason;
  };
  // The cases fail one step later each time: nothing listens on the port, the name has no address,
  // and the server answers but the file is missing. Names ending in ".invalid" are reserved and do
  // not resolve.
  const TCase cases[] = {
    {QStringLiteral("127.0.0.1"), closedPort, FServer.Path(), QStringLiteral("Unable to complete network request to host \"127.0.0.1\"")},
    {QStringLiteral("nosuchhost.invalid"), QString(), FServer.Path(), QStringLiteral("Failed to locate host machine")},
    {QStringLiteral("localhost"), QStringLiteral("3050"), FServer.Path() + QStringLiteral(".missing"),
     QStringLiteral("I/O error during \"open\" operation for file \"%1.missing\"").arg(FServer.Path())},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Server.toStdString());
    TMessageCapture boxes;
    QElapsedTimer timer;
    timer.start();
    Open(AddProfile(QStringLiteral("remote"), c.Database, c.Server, FServer.Password(), c.Port));
    // None of these cases should wait for a time limit, so ten seconds is a wide margin.
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_EQ(TabCount(), 0);
    const QString text = boxes.OnlyText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Couldn't open connection \"remote - SYSDBA@"))) << text.toStdString();
    EXPECT_TRUE(text.contains(c.Reason)) << text.toStdString();
  }
}

// The tab still takes itself for connected, as the loss shows just when the view asks the server
// for something. It has to be told in one box, and the view is selected all the same.
TEST_F(ServerUseTest, TheInformationViewOfALostConnectionShowsTheLossAndTheProgramGoesOn)
{
  SKIP_WITHOUT_SERVER(FServer);
  Open(AddServerProfile(QStringLiteral("localhost"), QStringLiteral("3050")));
  ASSERT_EQ(TabCount(), 1);
  EndOtherAttachments();
  TMessageCapture boxes;
  EXPECT_NO_THROW(Form().ActionViewInfo->trigger());
  EXPECT_EQ(boxes.OnlyText(), QStringLiteral("connection shutdown"));
  EXPECT_EQ(Tab(0)->SelectedTabSheet(), stsInfo);
  SavePicture(Form(), QStringLiteral("e2eremote_info_of_a_lost_connection.png"));
}

TEST_F(ServerUseTest, ATabWhoseAttachmentTheServerEndedDisconnectsAndReconnectsWithoutAQuestion)
{
  SKIP_WITHOUT_SERVER(FServer);
  Open(AddServerProfile(QStringLiteral("localhost"), QStringLiteral("3050")));
  Form().ActionViewSQLEditor->trigger();
  // This work is open when the attachment ends. The server drops it, so the disconnect has nothing
  // to ask about, and the count at the end is 0 because the table was not committed.
  RunInEditor(QStringLiteral("create table T (ID integer)"));
  EndOtherAttachments();
  TMessageCapture boxes;
  Form().UpdateActions();
  Form().ActionDisconnectConnection->trigger();
  EXPECT_FALSE(Tab(0)->Connection()->Connected());
  Form().UpdateActions();
  Form().ActionReconnectConnection->trigger();
  EXPECT_TRUE(Tab(0)->Connection()->Connected());
  EXPECT_TRUE(boxes.Messages().empty()) << Texts(boxes).join(u'|').toStdString();
  RunInEditor(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'T'"));
  EXPECT_EQ(Tab(0)->SQLEditorFrame()->GetActiveEditorTab()->FQuery->Fields(0).AsInteger(), 0) << "the table went with the attachment";
}

TEST_F(ServerUseTest, ProfilesOfEveryCharsetWriteAndReadTheSameTextOfAWin1251DatabaseAndSeeEachOthersCommits)
{
  TServerTestDatabase cyrillic(QStringLiteral("WIN1251"));
  SKIP_WITHOUT_SERVER(cyrillic);
  // The tabs let the database go before it is dropped.
  const auto closeTabs = qScopeGuard([this] { FForm.reset(); });
  const std::pair<QString, QString> profiles[] = {{QStringLiteral("WIN1251"), QStringLiteral("Привет")},
                                                  {QStringLiteral("UTF8"), QStringLiteral("Ёжик")},
                                                  {QStringLiteral("NONE"), QStringLiteral("Щука")}};
  for (const auto& [charset, word] : profiles)
  {
    const QString guid = AddProfile(charset, cyrillic.Path(), QStringLiteral("localhost"), cyrillic.Password(), QStringLiteral("3050"));
    ASSERT_TRUE(Store().MemTableConnections.Locate(QStringLiteral("GUID"), guid));
    Store().MemTableConnections.Edit();
    Store().FConnectionFieldCHARSET->SetAsString(charset);
    Store().MemTableConnections.Post();
    Open(guid);
  }
  ASSERT_EQ(TabCount(), 3);
  TMessageCapture boxes;
  // Runs the text in the SQL editor of the tab; the first column of the rows read.
  const auto run = [this](int ATab, const QString& ASQL) {
    // The view action works on the active tab, so the tab is brought to the front before its SQL
    // editor is asked for.
    Form().PageControl->SetActivePage(Tab(ATab));
    Form().ActivateTab();
    Form().ActionViewSQLEditor->trigger();
    RunInEditor(ATab, ASQL);
    TIBCQuery& query = *Tab(ATab)->SQLEditorFrame()->GetActiveEditorTab()->FQuery;
    QStringList values;
    // Statements that return no rows, such as create and insert, leave the query inactive, and the
    // result is then an empty list.
    if (query.Active())
      for (query.First(); !query.Eof(); query.Next())
        values.append(query.Fields(0).AsString());
    return values;
  };
  // The table is committed at once, because the two other tabs have attachments of their own and
  // could not see it otherwise.
  run(0, QStringLiteral("create table T (ID integer, NAME varchar(10))"));
  Tab(0)->SQLEditorFrame()->ActionCommit->trigger();
  for (int i = 0; i < 3; ++i)
  {
    run(i, QStringLiteral("insert into T values (%1, '%2')").arg(i).arg(profiles[i].second));
    Tab(i)->SQLEditorFrame()->ActionCommit->trigger();
  }
  const QStringList words{profiles[0].second, profiles[1].second, profiles[2].second};
  // Each tab reads the words written by all three, so both the translation of the characters and
  // the commits of the others are checked.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(run(i, QStringLiteral("select NAME from T order by ID")), words) << profiles[i].first.toStdString();
  // Read through the UTF8 profile, the words still take 6, 4 and 4 bytes, one for each letter.
  // Stored as UTF-8 the same words would take 12, 8 and 8.
  EXPECT_EQ(run(1, QStringLiteral("select octet_length(NAME) from T order by ID")),
            (QStringList{QStringLiteral("6"), QStringLiteral("4"), QStringLiteral("4")}))
    << "one byte a letter: stored in the database's character set";
  EXPECT_TRUE(boxes.Messages().empty()) << Texts(boxes).join(u'|').toStdString();
}

// A server of the test's own goes away under an open tab and comes back.
class ServerGoneTest : public ServerUseTest
{
protected:
  // A database on the test's own server and a profile for it, opened in as many tabs.
  void OpenOwnDatabase(int ATabs = 1)
  {
    // Makes the database directly, without the window, and disconnects again, so that the
    // attachments left are those of the tabs. The profile is filled from the same connection, so
    // both name the same server and file.
    TIBCConnection connection;
    connection.SetServer(QStringLiteral("127.0.0.1"));
    connection.SetPort(QString::number(FOwnServer.Port()));
    connection.SetDatabase(FOwnServer.DatabasePath(QStringLiteral("own.fdb")));
    connection.SetUsername(QStringLiteral("SYSDBA"));
    connection.SetPassword(FOwnServer.Password());
    connection.Options().Charset = QStringLiteral("UTF8");
    connection.CreateDatabase();
    connection.Disconnect();
    const QString guid = AddProfile(QStringLiteral("own"), connection.Database(), connection.Server(), connection.Password(), connection.Port());
    for (int i = 0; i < ATabs; ++i)
      Open(guid);
  }

  // A table B of one row in a database of the test's own server, made and committed
  // through the SQL editor of its one tab.
  void OpenOwnTable()
  {
    OpenOwnDatabase();
    Form().ActionViewSQLEditor->trigger();
    RunInEditor(QStringLiteral("create table B (ID integer not null primary key, NAME varchar(20))"));
    // Firebird lets a new table be used by other statements once its creation is committed, so the
    // insert needs this step first.
    Tab(0)->SQLEditorFrame()->ActionCommit->trigger();
    RunInEditor(QStringLiteral("insert into B values (1, 'one')"));
    Tab(0)->SQLEditorFrame()->ActionCommit->trigger();
  }

  // The Data page of table B, opened in the workspace of the one tab.
  TDataPage& OpenDataPage()
  {
    // Leads the workspace to the page as a user would: the list of objects is read so that B can
    // be found, selecting B makes its frame, and the Data page is then brought to the front.
    // Callers call this again after a reconnect instead of keeping the reference.
    Form().ActionViewDBObjects->trigger();
    Tab(0)->DatabaseFrame()->GetConnectionItems();
    Tab(0)->DatabaseFrame()->SelectDBObject(QStringLiteral("B"));
    TDatabaseTablesFrame* frame = nullptr;
    for (QWidget* widget : Tab(0)->DatabaseFrame()->findChildren<QWidget*>())
      if (auto* tables = dynamic_cast<TDatabaseTablesFrame*>(widget))
        frame = tables;
    EXPECT_NE(frame, nullptr);
    frame->PageControl->SetActivePage(frame->Page(QStringLiteral("Data")));
    frame->PageControlChange();
    return frame->DataPage();
  }

  // With the server gone, Disconnect asks the question about the grid edit, answered
  // yes, and tells that the commit could not reach the server.
  void ExpectDisconnectAsksAndTellsTheLoss(const QString& AQuestion)
  {
    FOwnServer.Stop();
    TMessageCapture boxes;
    boxes.Answer(mrYes);
    Form().UpdateActions();
    EXPECT_NO_THROW(Form().ActionDisconnectConnection->trigger());
    EXPECT_FALSE(Tab(0)->Connection()->Connected());
    // The order matters: first the question, then the error once the commit has failed. The failed
    // commit must not keep the tab connected.
    ASSERT_EQ(boxes.Messages().size(), 2u) << Texts(boxes).join(u'|').toStdString();
    EXPECT_EQ(boxes.Messages()[0].Text, AQuestion);
    EXPECT_EQ(boxes.Messages()[1].DlgType, mtError);
    EXPECT_TRUE(boxes.Messages()[1].Text.contains(QStringLiteral("connection"))) << boxes.Messages()[1].Text.toStdString();
  }

  TPrivateServer FOwnServer;
};

// Goes through the whole course: disconnect without a server, a reconnect that fails and tells
// why, then one that works after the server is back.
TEST_F(ServerGoneTest, TheTabDisconnectsFromAServerThatIsGoneAndReconnectsWhenItIsBackWithTheTypedTextKept)
{
  SKIP_WITHOUT_PRIVATE_SERVER(FOwnServer);
  OpenOwnDatabase();
  ASSERT_EQ(TabCount(), 1);
  Form().ActionViewSQLEditor->trigger();
  RunInEditor(QStringLiteral("create table T (ID integer)"));
  // Kept as a reference over the whole test, which works because disconnecting leaves the editor
  // tab and its text in place.
  SQLEditor::TsTabSheet& editor = *Tab(0)->SQLEditorFrame()->GetActiveEditorTab();
  ASSERT_TRUE(Tab(0)->SQLEditorFrame()->ActionCommit->isEnabled()) << "the work is open";
  // Put into the editor but not run, so it exists nowhere but in the window and would be lost if
  // the editor were made anew.
  const QString typed = QStringLiteral("select count(*) from rdb$relations");
  editor.FEditor->SetText(typed);

  FOwnServer.Stop();
  {
    TMessageCapture boxes;
    Form().UpdateActions();
    ASSERT_TRUE(Form().ActionDisconnectConnection->isEnabled());
    EXPECT_NO_THROW(Form().ActionDisconnectConnection->trigger());
    SavePicture(Form(), QStringLiteral("e2eremote_disconnected_from_a_gone_server.png"));
    EXPECT_FALSE(Tab(0)->Connection()->Connected());
    EXPECT_FALSE(Tab(0)->isEnabled());
    // Although a transaction was open, no question comes: with the server gone there is nothing
    // left that an answer could commit.
    EXPECT_TRUE(boxes.Messages().empty()) << "the work went with the server: " << Texts(boxes).join(u'|').toStdString();
    Form().UpdateActions();
    ASSERT_TRUE(Form().ActionReconnectConnection->isEnabled());
    Form().ActionReconnectConnection->trigger();
    // The one box is that of the failed reconnect. The tab stays disabled, ready for another try.
    EXPECT_TRUE(boxes.OnlyText().contains(QStringLiteral("Unable to complete network request"))) << boxes.OnlyText().toStdString();
    EXPECT_FALSE(Tab(0)->isEnabled());
  }

  ASSERT_TRUE(FOwnServer.Start());
  TMessageCapture boxes;
  Form().ActionReconnectConnection->trigger();
  EXPECT_TRUE(boxes.Messages().empty()) << Texts(boxes).join(u'|').toStdString();
  EXPECT_TRUE(Tab(0)->Connection()->Connected());
  EXPECT_TRUE(Tab(0)->isEnabled());
  EXPECT_EQ(editor.FEditor->Text(), typed);
  // Running the kept text proves that the editor's query works over the new connection, not just
  // that the tab looks connected.
  Tab(0)->SQLEditorFrame()->ActionRun->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(editor.FEditor->StatusPanelMessage()->text().startsWith(QStringLiteral("Done in")))
    << editor.FResultRodizizi->Text().toStdString();
  EXPECT_FALSE(Tab(0)->SQLEditorFrame()->ActionCommit->isEnabled()) << "the work went with the server";
  SavePicture(Form(), QStringLiteral("e2eremote_reconnected.png"));
}

TEST_F(ServerGoneTest, ClosingTheTabOfAServerThatIsGoneAsksNothingAboutWorkThatCannotBeCommitted)
{
  SKIP_WITHOUT_PRIVATE_SERVER(FOwnServer);
  // Two tabs, as there are two ways to close one: the first goes by itself, the other together
  // with the window.
  OpenOwnDatabase(2);
  ASSERT_EQ(TabCount(), 2);
  for (int i = 0; i < 2; ++i)
  {
    Form().PageControl->SetActivePage(Tab(i));
    Form().ActivateTab();
    Form().ActionViewSQLEditor->trigger();
    // Each tab creates a table of its own, T0 and T1, and leaves it uncommitted, so both have work
    // that would normally be asked about.
    RunInEditor(i, QStringLiteral("create table T%1 (ID integer)").arg(i));
    ASSERT_TRUE(Tab(i)->SQLEditorFrame()->ActionCommit->isEnabled()) << "the work is open";
  }
  FOwnServer.Stop();
  // Turns off the general question about closing a tab, so any box still captured would be about
  // the lost work.
  OptionsContainer()->SetAskConfirmationForClosingConnection(false);
  TMessageCapture boxes;
  Form().CloseConnectionTab(Tab(1));
  EXPECT_EQ(TabCount(), 1);
  EXPECT_TRUE(boxes.Messages().empty()) << "a commit could only fail: " << Texts(boxes).join(u'|').toStdString();
  EXPECT_TRUE(Form().close()) << "the window closes the last tab the same way";
  EXPECT_TRUE(boxes.Messages().empty()) << Texts(boxes).join(u'|').toStdString();
  OptionsContainer()->SetAskConfirmationForClosingConnection(true);
}

// Unlike an open transaction, an edited row is held in the program and is still there when the
// server is gone. So the user is asked, and then told that it could not be saved.
TEST_F(ServerGoneTest, AGridEditOfAServerThatIsGoneIsStillAskedAboutAndItsLossTold)
{
  SKIP_WITHOUT_PRIVATE_SERVER(FOwnServer);
  OpenOwnTable();
  TDataPage& page = OpenDataPage();
  page.QueryData().First();
  page.QueryData().Edit();
  page.QueryData().FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("edited"));
  // Post keeps the change in the query and does not send it to the table, which is why updates are
  // still pending afterwards.
  page.ActionPost->trigger();
  ASSERT_TRUE(page.QueryData().UpdatesPending());

  ExpectDisconnectAsksAndTellsTheLoss(QStringLiteral("Commit transaction in \"B\" data?"));
}

// Each Refresh of a Data page whose server went away tells the loss once; the page
// reads its rows again once the server is back and the tab reconnected.
TEST_F(ServerGoneTest, RefreshingTheDataOfAServerThatIsGoneTellsTheLossOnce)
{
  SKIP_WITHOUT_PRIVATE_SERVER(FOwnServer);
  OpenOwnTable();
  // Four ways to the same refresh, three of them through other parts of the window. Any of them
  // could pass the failure on twice, so each is tried with a server that has just gone.
  const std::pair<const char*, std::function<void(TDataPage&)>> refreshes[] = {
    {"the page's", [](TDataPage& APage) { APage.ActionRefresh->trigger(); }},
    {"the workspace's object", [this](TDataPage&) { Tab(0)->DatabaseFrame()->ActionRefreshObject->trigger(); }},
    {"the workspace's list",
     [this](TDataPage&) { Tab(0)->DatabaseFrame()->findChild<QToolButton*>(QStringLiteral("ButtonRefresh"))->click(); }},
    {"F5 in the grid", [this](TDataPage& APage) {
       // The key reaches the grid just when the window is active and the grid has the focus.
       Form().activateWindow();
       EXPECT_TRUE(QTest::qWaitForWindowActive(&Form()));
       APage.DBGridData->View().setFocus();
       QTest::keyClick(&APage.DBGridData->View(), Qt::Key_F5);
     }}};
  for (const auto& [name, refresh] : refreshes)
  {
    SCOPED_TRACE(name);
    TDataPage& page = OpenDataPage();
    ASSERT_EQ(page.QueryData().RecordCount(), 1);
    FOwnServer.Stop();
    {
      TMessageCapture boxes;
      EXPECT_NO_THROW(refresh(page));
      // A second box could come later, from an event still in the queue, so the test waits half a
      // second before it counts.
      QTest::qWait(500);
      ASSERT_EQ(boxes.Messages().size(), 1u) << Texts(boxes).join(u'|').toStdString();
      EXPECT_EQ(boxes.Messages()[0].DlgType, mtError);
      EXPECT_TRUE(boxes.Messages()[0].Text.contains(QStringLiteral("connection"))) << boxes.Messages()[0].Text.toStdString();
    }
    // Every round ends with the server running and the tab connected again, because the next one
    // stops the server anew.
    ASSERT_TRUE(FOwnServer.Start());
    TMessageCapture boxes;
    // Answers yes to whatever the disconnect may ask, so that the round cannot get stuck there;
    // the boxes are printed just if the reconnect fails.
    boxes.Answer(mrYes);
    Form().UpdateActions();
    Form().ActionDisconnectConnection->trigger();
    Form().UpdateActions();
    Form().ActionReconnectConnection->trigger();
    ASSERT_TRUE(Tab(0)->Connection()->Connected()) << Texts(boxes).join(u'|').toStdString();
    // The page is looked up again after the reconnect. It has to read the committed row from the
    // server, and not show an empty or an old result.
    TDataPage& again = OpenDataPage();
    again.ActionRefresh->trigger();
    EXPECT_TRUE(again.QueryData().Active());
    EXPECT_EQ(again.QueryData().RecordCount(), 1);
    EXPECT_EQ(again.QueryData().FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("one"));
  }
  SavePicture(Form(), QStringLiteral("e2eleft_data_refreshed_after_the_server_came_back.png"));
}

// The same rule as for the Data page, for rows edited in the result of a select. The question
// names the editor tab here, "Untitled1", where the Data page gives the table's name.
TEST_F(ServerGoneTest, AResultGridEditOfAServerThatIsGoneIsStillAskedAboutAndItsLossTold)
{
  SKIP_WITHOUT_PRIVATE_SERVER(FOwnServer);
  OpenOwnTable();
  RunInEditor(QStringLiteral("select * from B"));
  TIBCQuery& result = *Tab(0)->SQLEditorFrame()->GetActiveEditorTab()->FQuery;
  result.First();
  result.Edit();
  result.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("edited"));
  result.Post();
  ASSERT_TRUE(result.UpdatesPending());

  ExpectDisconnectAsksAndTellsTheLoss(QStringLiteral("Commit transaction in \"Untitled1\"?"));
}

} // namespace
