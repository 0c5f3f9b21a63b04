// Every action a user reaches in the main window, state by state: each enabled one is
// triggered as its menu shows it, and none may crash, hang, show an empty box or window,
// or let an exception out.
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"
#include "app/workspace/Reredure.Frame.Database.h"
#include "platform/DataSet.Fields.h"
#include "platform/MemTable.h"
#include "tests/app/core/ActionWalk.h"
#include "tests/app/core/MainActionsFixture.h"
#include "tests/app/core/ModalDialogs.h"
#include "tests/app/core/SQLGeneratorDatabases.h"

#include <QSet>

namespace {

std::string Lines(const QStringList& ALines)
{
  return ALines.join(QLatin1Char('\n')).toStdString();
}

class ActionWalkTest : public MainActionsTest
{
protected:
  // The object frames' source pages ask the program's SQL generator.
  TSQLGeneratorDataModule FGenerator;

  // Actions that end the state walked or reach beyond this computer, each tested on its
  // own: the window's close, closing and disconnecting the connection, the update check,
  // and the programs started outside.
  bool LeavesTheState(const QAction& AAction)
  {
    TMainForm& form = Form();
    const QSet<const QAction*> skipped{form.ActionClose,          form.ActionCloseConnection,     form.ActionCloseAllOtherConnections,
                                       form.ActionDisconnectConnection, form.ActionReconnectConnection, form.ActionCheckForUpdates,
                                       form.ActionOpenCommandPrompt,  form.ActionOpenFileExplorer};
    const QSet<const QAction*> views{form.ActionViewDBObjects, form.ActionViewSQLEditor, form.ActionViewFind, form.ActionViewDocument,
                                     form.ActionViewSource,    form.ActionViewInfo,      form.ActionViewDataPump};
    // Closing the object or the editor tab, and moving to another view, end the state too.
    static const QStringList leaving{QStringLiteral("Close"), QStringLiteral("Close all"), QStringLiteral("Close all other"),
                                     QStringLiteral("Show SQL editor"), QStringLiteral("Show DB object")};
    return skipped.contains(&AAction) ||
           (FKeepTheView && (views.contains(&AAction) || leaving.contains(ActionWalk::Caption(AAction))));
  }
  TActionWalk Walk()
  {
    Form().UpdateActions();
    TActionWalk walk = WalkActions(Form(), [this](const QAction& AAction) { return LeavesTheState(AAction); });
    EXPECT_EQ(walk.Faults, QStringList()) << Lines(walk.Shown);
    return walk;
  }
  // Whether the walk leaves the view in front: the view actions are walked in the states
  // without a connection.
  bool FKeepTheView = true;

  // A copy of the workspace's fixture database, opened in a tab of the window.
  Main::TsTabSheet& OpenFixture()
  {
    const QString file = FilePath(QStringLiteral("walk.fdb"));
    {
      const auto connection = EmbeddedFileConnection(file);
      connection->Options().Charset = QStringLiteral("UTF8");
      connection->CreateDatabase();
      RunFirebirdTestScript(*connection, GeneratorFixtureScript() + u'\n' +
                                           QString::fromUtf8(ReadTestFile(QStringLiteral(REREDURE_TEST_DATA "/app/workspace/Fixture.sql"))));
    }
    AddProfile(file);
    const int before = TabCount();
    OpenFiles({file});
    EXPECT_EQ(TabCount(), before + 1);
    Form().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Form()));
    QCoreApplication::processEvents();
    return *Tab(TabCount() - 1);
  }
  // The names of the first object of each kind in the tab's object list, with the kind.
  static std::vector<std::pair<QString, int>> FirstOfEachKind(TDatabaseFrame& AWorkspace)
  {
    std::vector<std::pair<QString, int>> objects;
    TMemTable& table = *AWorkspace.MemTable;
    const int pos = table.FieldByName(QStringLiteral("POS")).Index();
    const int name = table.FieldByName(QStringLiteral("NAME")).Index();
    QSet<int> kinds;
    for (int row = 0; row < table.RecordCount(); ++row)
      if (const int kind = table.RecordValue(row, pos).toInt(); !kinds.contains(kind))
      {
        kinds.insert(kind);
        objects.emplace_back(table.RecordText(row, name, false), row);
      }
    return objects;
  }
};

TEST_F(ActionWalkTest, WithoutAConnectionTheConnectionsActionsAreDisabledAndTheOthersWork)
{
  FKeepTheView = false;
  TMainForm& form = Form();
  const TActionWalk walk = Walk();
  // The keys of the views are in reach, and off.
  for (const char* caption : {"DB Objects", "SQL Editor", "Find", "Info"})
    EXPECT_TRUE(walk.Disabled.contains(QLatin1String(caption))) << caption;
  for (TAction* action : {form.ActionViewDocument, form.ActionViewSource, form.ActionViewDataPump, form.ActionCloseConnection,
                          form.ActionCloseAllOtherConnections})
    EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
  EXPECT_TRUE(walk.Triggered.contains(QStringLiteral("Options..."))) << Lines(walk.Triggered);
  EXPECT_EQ(TabCount(), 0);
}

TEST_F(ActionWalkTest, TheOptionsWindow)
{
  TActionWalk walk;
  bool walked = false;
  WhenModalShown([&walk, &walked](QWidget& AOptions) {
    walk = WalkActions(AOptions);
    walked = true;
    static_cast<QDialog&>(AOptions).reject();
  });
  Form().ActionOptions->trigger();
  ASSERT_TRUE(walked);
  EXPECT_EQ(walk.Faults, QStringList()) << Lines(walk.Shown);
  EXPECT_FALSE(walk.Triggered.isEmpty());
}

TEST_F(ActionWalkTest, ADisconnectedTabOffersReconnectAndNoWorkOnTheDatabase)
{
  TMainForm& form = Form();
  Main::TsTabSheet& tab = OpenFixture();
  QTest::keyClick(&form, Qt::Key_F12);
  form.ActionDisconnectConnection->trigger();
  ASSERT_FALSE(tab.Connection()->Connected());
  FKeepTheView = false;
  Walk();
  form.PopupMenuConnection->aboutToShow();
  EXPECT_TRUE(form.ActionReconnectConnection->isEnabled());
  EXPECT_FALSE(form.ActionDisconnectConnection->isEnabled());
  EXPECT_FALSE(tab.Connection()->Connected());
}

// A view chosen on a disconnected tab cannot show: the user is told so and how to get
// it back, and the view chosen shows after the reconnect.
TEST_F(ActionWalkTest, AViewChosenOnADisconnectedTabSaysWhyItShowsNothing)
{
  TMainForm& form = Form();
  Main::TsTabSheet& tab = OpenFixture();
  form.ActionDisconnectConnection->trigger();
  ASSERT_FALSE(tab.Connection()->Connected());
  {
    TMessageCapture messages;
    QTest::keyClick(&form, Qt::Key_F12);
    EXPECT_EQ(messages.OnlyText(), QStringLiteral("The connection \"walk\" is disconnected: its views show again after "
                                                  "\"Reconnect connection\" in the menu of its tab."));
  }
  EXPECT_EQ(ShownViews(tab), std::vector<TSelectedTabSheet>{});
  form.ActionReconnectConnection->trigger();
  EXPECT_EQ(ShownViews(tab), std::vector<TSelectedTabSheet>{stsSQLEditor});
}

TEST_F(ActionWalkTest, ConnectedWithNothingOpenedAndEachViewInFront)
{
  TMainForm& form = Form();
  Main::TsTabSheet& tab = OpenFixture();
  Walk();
  for (const Qt::Key key : {Qt::Key_F6, Qt::Key_F1})
  {
    QTest::keyClick(&form, key);
    Walk();
  }
  for (TAction* view : {form.ActionViewDocument, form.ActionViewSource, form.ActionViewDataPump})
  {
    view->trigger();
    Walk();
  }
  EXPECT_TRUE(tab.Connection()->Connected());
}

TEST_F(ActionWalkTest, AFrameOfEachKindInFront)
{
  TMainForm& form = Form();
  Main::TsTabSheet& tab = OpenFixture();
  TDatabaseFrame& workspace = *tab.DatabaseFrame();
  for (const auto& [name, row] : FirstOfEachKind(workspace))
  {
    SCOPED_TRACE(name.toStdString());
    QTest::keyClick(&form, Qt::Key_F11);
    workspace.MemTable->SetRecNo(row + 1);
    workspace.OpenObject();
    Walk();
  }
  EXPECT_TRUE(tab.Connection()->Connected());
  // Escape at Refresh's commit question keeps the row the walk inserted: closed, the
  // table's work is asked about and rolled back.
  OptionsContainer()->SetAskConfirmationForClosingConnection(false);
  TMessageCapture closing;
  closing.Answer(mrNo);
  form.ActionCloseConnection->trigger();
  EXPECT_EQ(closing.Messages().size(), 1u);
  EXPECT_EQ(TabCount(), 0);
}

TEST_F(ActionWalkTest, TheSQLEditorEmptyWithTextSelectionResultAndTransaction)
{
  TMainForm& form = Form();
  Main::TsTabSheet& tab = OpenFixture();
  QTest::keyClick(&form, Qt::Key_F12);
  TSQLEditorFrame& editor = *tab.SQLEditorFrame();
  const auto text = [&editor](const QString& AText) {
    SQLEditor::TsTabSheet& editorTab = *editor.GetActiveEditorTab();
    editorTab.FEditor->SetText(AText);
    editorTab.FEditor->setFocus();
    return &editorTab;
  };
  {
    SCOPED_TRACE("empty");
    text(QString());
    Walk();
  }
  {
    SCOPED_TRACE("text");
    text(QStringLiteral("select * from LOG_ENTRY"));
    Walk();
  }
  {
    SCOPED_TRACE("selection");
    text(QStringLiteral("select * from LOG_ENTRY"))->FEditor->SelectAll();
    Walk();
  }
  {
    SCOPED_TRACE("keys");
    text(QStringLiteral("select * from LOG_ENTRY"));
    const auto focus = [&editor] { return static_cast<QWidget*>(editor.GetActiveEditorTab()->FEditor); };
    int pressed = 0;
    EXPECT_EQ(PressShortcuts(pressed, form, focus, [this](const QAction& AAction) { return LeavesTheState(AAction); }), QStringList());
    EXPECT_GE(pressed, 20);
  }
  {
    SCOPED_TRACE("result");
    RunInSQLEditor(tab, QStringLiteral("select * from LOG_ENTRY"));
    Walk();
  }
  {
    SCOPED_TRACE("transaction");
    RunInSQLEditor(tab, QStringLiteral("update LOG_ENTRY set MESSAGE = MESSAGE where ID = 1"));
    Walk();
  }
}

// The actions act on the editor tab and the connection tab in front: the work of the
// others stays as it was.
TEST_F(ActionWalkTest, TheActionsLeaveTheTabsBehindAlone)
{
  TMainForm& form = Form();
  OpenFiles({CreateDatabase(QStringLiteral("behind.fdb"), QStringLiteral("CREATE TABLE T (I INTEGER)"))});
  Main::TsTabSheet& behind = *Tab(0);
  SQLEditor::TsTabSheet& otherConnection = RunInSQLEditor(behind, QStringLiteral("insert into T values (1)"));
  ASSERT_TRUE(otherConnection.FTransaction->Active());
  Main::TsTabSheet& front = OpenFixture();
  ASSERT_EQ(TabCount(), 2);
  ASSERT_EQ(form.PageControl->ActivePage(), Tab(1));
  SQLEditor::TsTabSheet& otherEditor = RunInSQLEditor(*Tab(1), QStringLiteral("update LOG_ENTRY set MESSAGE = 'x' where ID = 1"));
  ASSERT_TRUE(otherEditor.FTransaction->Active());
  TSQLEditorFrame& editor = *Tab(1)->SQLEditorFrame();
  editor.ActionNew->trigger();
  ASSERT_NE(editor.GetActiveEditorTab(), &otherEditor);
  editor.GetActiveEditorTab()->FEditor->SetText(QStringLiteral("select * from LOG_ENTRY"));
  Walk();
  EXPECT_TRUE(otherEditor.FTransaction->Active());
  EXPECT_TRUE(otherEditor.FUpdatesPending);
  EXPECT_EQ(otherEditor.FEditor->Text(), QStringLiteral("update LOG_ENTRY set MESSAGE = 'x' where ID = 1"));
  EXPECT_TRUE(otherConnection.FTransaction->Active());
  EXPECT_TRUE(otherConnection.FUpdatesPending);
  EXPECT_EQ(otherConnection.FEditor->Text(), QStringLiteral("insert into T values (1)"));
  EXPECT_TRUE(front.Connection()->Connected());
  // Closed, the tabs' work is rolled back. (The options window the walk opened read the
  // settings file again.)
  OptionsContainer()->SetAskConfirmationForClosingConnection(false);
  TMessageCapture closing;
  for (int i = 0; i < 2; ++i)
  {
    closing.Answer(mrNo);
    form.ActionCloseConnection->trigger();
  }
  EXPECT_EQ(TabCount(), 0);
}

} // namespace
