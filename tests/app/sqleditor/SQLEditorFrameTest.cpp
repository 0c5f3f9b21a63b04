/*
 * Drives the SQL editor frame much as a user does, with key presses, actions and changed options,
 * against an embedded Firebird database. The fixture prepares settings, data module and
 * connection, and makes the frame on the first call of Frame(), so a test can set options or ini
 * values before that. ShownFrame() makes the frame visible, which creates the first editor tab,
 * and Run() and Active() need such a tab. Later option changes reach the open tabs through
 * SetOptions(). Results are read from the widgets and queries of the tab, from the history table
 * or from the ini file.
 */
#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.Form.Main.TabSheet.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.PageControl.h"
#include "controls/MyControl.Panel.h"
#include "platform/Action.h"
#include "rodizizi/control/Rodizizi.Colors.h"
#include "platform/DataSet.Fields.h"
#include "platform/Encoding.h"
#include "platform/Firebird.Query.h"
#include "platform/Firebird.Script.h"
#include "platform/Skin.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/app/core/TabLayoutChecks.h"
#include "tests/support/FirebirdTestDatabase.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/Pictures.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

using SQLEditor::TsTabSheet;

namespace {


// A widget on a tool bar shows while the bar's action for it is visible.
bool ToolBarShows(QToolBar& ABar, QWidget* AWidget)
{
  // The visibility of the action is asked and not that of the widget, because a widget on a tab in
  // the background is not visible even when its bar would show it.
  for (QAction* action : ABar.actions())
    if (ABar.widgetForAction(action) == AWidget)
      return action->isVisible();
  // A widget that is not on the bar counts as not shown.
  return false;
}

// A settings folder, the options at their defaults, the data module, an embedded
// database with a table, and a frame on a shown host window.
class SQLEditorFrameTest : public ::testing::Test
{
protected:
  // Members are constructed before this body runs, so the settings folder and the database already
  // exist. The table is made through RunOnce on another connection, which leaves no open work on
  // FConnection.
  SQLEditorFrameTest()
  {
    OptionsContainer()->ReadIniFile();
    FStore = std::make_unique<TMainDataModule>();
    FConnection = Connect();
    RunOnce(QStringLiteral("create table T (ID integer)"));
    FHost.resize(1000, 700);
    new QHBoxLayout(&FHost);
    FHost.layout()->setContentsMargins(0, 0, 0, 0);
  }
  // The frame goes first, because it was given FConnection and FObjectsQuery. Left to FHost, its
  // parent, it would be destroyed only after this body, when the connection is already gone.
  ~SQLEditorFrameTest() override
  {
    delete FFrame;
    FConnection.reset();
    FStore.reset();
    FreeOptionsContainer();
  }

  // Gives the caller a new open connection to the test database. Database, user, encoding and
  // default transaction are all set before connecting.
  std::unique_ptr<TConnection> Connect()
  {
    auto connection = std::make_unique<TConnection>();
    connection->SetDatabase(FDatabase.Path());
    connection->SetUsername(FDatabase.User());
    connection->SetEncoding(TEncoding::UTF8());
    connection->SetDefaultTransaction(CreateTransaction(*connection, true));
    connection->Connect();
    return connection;
  }

  // Runs and commits a statement on a connection of its own.
  void RunOnce(const QString& ASQL)
  {
    // The commit makes the work visible to other connections, and the connection ends with the
    // function. The script is declared after the connection, so it is destroyed before it.
    // Splitting the text into lines lets a caller put "set term" commands on lines of their own.
    const auto connection = Connect();
    TIBCTransaction& transaction = *CreateTransaction(*connection, false);
    TIBCScript script(connection.get());
    script.SetTransaction(&transaction);
    script.SQL() = ASQL.split(QLatin1Char('\n'));
    script.Execute();
    transaction.Commit();
  }

  // Makes the frame on first use, and again after a test has deleted it and set FFrame to null.
  // The host window is shown here, but the frame has no editor tab until ShownFrame() makes it
  // visible.
  TSQLEditorFrame& Frame()
  {
    if (!FFrame)
    {
      FFrame = new TSQLEditorFrame(&FHost, FConnection.get(), &FObjectsQuery);
      FHost.layout()->addWidget(FFrame);
      FHost.show();
    }
    return *FFrame;
  }
  // Events are processed so that the layout has settled before a test measures or looks at
  // widgets.
  TSQLEditorFrame& ShownFrame()
  {
    Frame().SetVisible(true);
    QApplication::processEvents();
    return *FFrame;
  }
  // Dereferences the active tab, so ShownFrame() or CreateEditorTab must have made one before.
  TsTabSheet& Active() { return *Frame().GetActiveEditorTab(); }

  // Types the text into the active editor and runs it with Ctrl+Enter.
  void Run(const QString& ASQL, const QKeySequence& AKeys = QKeySequence(Qt::CTRL | Qt::Key_Return))
  {
    // Replaces what the editor held. The focus has to be in the editor for the shortcut to work,
    // and only the first key combination of the sequence is sent.
    Active().FEditor->SetText(ASQL);
    Active().FEditor->setFocus();
    QTest::keyClick(Active().FEditor, AKeys[0].key(), AKeys[0].keyboardModifiers());
    QApplication::processEvents();
  }

  // Reads the first column of the current row, so it fits a statement such as "select count(*)"
  // that has just run in the tab.
  int ResultCount(TsTabSheet& ATab) { return ATab.FQuery->Fields(0).AsInteger(); }

  TSettingsTestFolder FFolder;
  TFirebirdTestDatabase FDatabase;
  std::unique_ptr<TMainDataModule> FStore;
  std::unique_ptr<TConnection> FConnection;
  // Has neither connection nor SQL unless a test sets them before the frame is made, as the test
  // of the side grid does.
  TIBCQuery FObjectsQuery;
  QWidget FHost;
  // A plain pointer to a child of FHost. A test that deletes the frame must set this to null in
  // the same step, as std::exchange does, or Frame() would return a dead object and the destructor
  // would delete it twice.
  TSQLEditorFrame* FFrame = nullptr;
};

} // namespace

// Object names carry a leading blank and ".sql" for untitled tabs, captions carry neither. The
// number counts all tabs made so far: Untitled1 is followed by query.sql as the second, so the
// next new one is Untitled3.
TEST_F(SQLEditorFrameTest, FirstShowMakesOneUntitledTabAndEveryTabCounts)
{
  EXPECT_EQ(Frame().EditorTabCount(), 0) << "no tab before the first show";
  ShownFrame();
  ASSERT_EQ(Frame().EditorTabCount(), 1);
  EXPECT_EQ(Active().objectName(), QStringLiteral(" Untitled1.sql"));
  EXPECT_EQ(Active().Caption(), QStringLiteral("Untitled1"));
  EXPECT_EQ(Frame().PageControl->Pages(1), Frame().TabSheetAddFile) << "the button tab stays last";
  Frame().SetVisible(false);
  Frame().SetVisible(true);
  EXPECT_EQ(Frame().EditorTabCount(), 1) << "a later show makes none";

  const QString file = FFolder.Path(QStringLiteral("query.sql"));
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("select 1 from rdb$database");
  out.close();
  TsTabSheet* loaded = Frame().CreateEditorTab(file);
  EXPECT_EQ(loaded->objectName(), QStringLiteral("query.sql"));
  EXPECT_EQ(loaded->FEditor->Text(), QStringLiteral("select 1 from rdb$database"));
  QTest::keyClick(loaded->FEditor, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(Active().objectName(), QStringLiteral(" Untitled3.sql")) << "Ctrl+N; the file counted too";
  EXPECT_EQ(Frame().PageControl->Pages(3), Frame().TabSheetAddFile);

  TMessageCapture messages;
  // A file that cannot be found still gets its tab, with empty text and one message that names the
  // file.
  TsTabSheet* missing = Frame().CreateEditorTab(FFolder.Path(QStringLiteral("gone.sql")));
  EXPECT_EQ(missing->objectName(), QStringLiteral("gone.sql"));
  EXPECT_EQ(missing->FEditor->Text(), QString());
  EXPECT_TRUE(messages.OnlyText().contains(QStringLiteral("gone.sql")));
  EXPECT_EQ(Frame().EditorTabCount(), 4);
}

TEST_F(SQLEditorFrameTest, HiddenFrameActsOnNoShortcut)
{
  ShownFrame();
  Frame().SetVisible(false);
  // Triggered directly, the actions get past any shortcut handling, so the frame itself has to
  // ignore them while hidden. The same trigger after showing adds a tab, which proves that the
  // action works at all.
  Frame().ActionNew->trigger();
  Active().FEditor->SetText(QStringLiteral("insert into T values (1)"));
  Frame().ActionRun->trigger();
  EXPECT_EQ(Frame().EditorTabCount(), 1);
  EXPECT_FALSE(Active().FUpdatesPending) << "nothing ran";
  Frame().SetVisible(true);
  Frame().ActionNew->trigger();
  EXPECT_EQ(Frame().EditorTabCount(), 2);
}

// Tab A inserts without committing and tab B counts 0 rows; after A's commit B counts 1. This
// needs a separate transaction for each tab, and a commit that touches the active tab alone.
TEST_F(SQLEditorFrameTest, EachTabWorksOnItsOwnTransaction)
{
  ShownFrame();
  TsTabSheet& a = Active();
  EXPECT_EQ(a.FQuery->Transaction(), a.FTransaction);
  EXPECT_EQ(a.FQueryDataCount->Transaction(), a.FTransaction);
  EXPECT_EQ(a.FSQLScript->Transaction(), a.FTransaction);
  EXPECT_FALSE(a.FTransaction->ReadOnly());
  EXPECT_FALSE(Frame().ActionCommit->isEnabled());
  Run(QStringLiteral("insert into T values (1)"));
  EXPECT_TRUE(a.FUpdatesPending);
  EXPECT_TRUE(Frame().ActionCommit->isEnabled());

  Frame().ActionNew->trigger();
  TsTabSheet& b = Active();
  EXPECT_NE(b.FTransaction, a.FTransaction);
  Run(QStringLiteral("select count(*) from T"));
  EXPECT_EQ(ResultCount(b), 0) << "tab A's row is not committed";
  EXPECT_FALSE(Frame().ActionCommit->isEnabled()) << "B's reading is no work to commit yet";

  // Commit works on the active tab, so A must be brought to the front first.
  Frame().PageControl->SetActivePage(&a);
  Frame().ActionCommit->trigger();
  EXPECT_FALSE(a.FUpdatesPending);
  Frame().PageControl->SetActivePage(&b);
  Run(QStringLiteral("select count(*) from T"));
  EXPECT_EQ(ResultCount(b), 1);
}

// Takes each pair of stored texts through a whole life of the frame. "-5", "abc" and an empty text
// are read as 0, while 999999 is kept as it is: at this stage no upper limit applies.
TEST_F(SQLEditorFrameTest, LayoutKeysAreReadAtCreationAndWrittenAtDestruction)
{
  const struct
  {
    const char* Bottom;
    const char* History;
    int WantBottom;
    int WantHistory;
  } cases[] = {{"120", "80", 120, 80}, {"-5", "abc", 0, 0}, {"999999", "", 999999, 0}};
  for (const auto& c : cases)
  {
    {
      // The block ends the ini object before the frame is made and reads the keys.
      TIniFile ini(FFolder.IniFile());
      ini.WriteString(QStringLiteral("SQLEditor"), QStringLiteral("PanelBottomHeight"), QLatin1String(c.Bottom));
      ini.WriteString(QStringLiteral("SQLEditor"), QStringLiteral("SQLHistoryHeight"), QLatin1String(c.History));
      ini.WriteString(QStringLiteral("SQLEditor"), QStringLiteral("DBGridWidth"), QStringLiteral("300"));
    }
    ShownFrame();
    EXPECT_EQ(Frame().PanelBottomHeight(), c.WantBottom) << c.Bottom;
    EXPECT_EQ(Frame().SQLHistoryHeight(), c.WantHistory) << c.History;
    EXPECT_EQ(Frame().DBGrid->width(), 300);
    // Destroying the frame is what writes the keys, so the file is opened again only afterwards.
    delete std::exchange(FFrame, nullptr);
    TIniFile ini(FFolder.IniFile());
    // The default of -1 differs from all wanted values, so a key that was not written cannot pass
    // as 0.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("SQLEditor"), QStringLiteral("PanelBottomHeight"), -1), c.WantBottom);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("SQLEditor"), QStringLiteral("SQLHistoryHeight"), -1), c.WantHistory);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("SQLEditor"), QStringLiteral("DBGridWidth"), -1), 300);
  }
}

// Needs no frame, as both functions are static. A stored height of 0 or less gives the default
// share: for a panel of 400 that is 400 / 4 = 100 and 400 / 3 = 133, rounded down. A positive
// height is kept up to half the panel, so 199 stays and 500 becomes 200. A panel without height
// gives 0.
TEST(SQLEditorFrameSizes, HistoryGetsAQuarterAndResultAThirdNeverMoreThanHalf)
{
  const struct
  {
    int Stored, Panel, History, Result;
  } cases[] = {{0, 400, 100, 133}, {150, 400, 150, 150}, {199, 400, 199, 199}, {200, 400, 200, 200},
               {500, 400, 200, 200}, {-20, 400, 100, 133}, {0, 0, 0, 0}};
  for (const auto& c : cases)
  {
    EXPECT_EQ(TSQLEditorFrame::SQLHistoryGridHeight(c.Stored, c.Panel), c.History) << c.Stored << " " << c.Panel;
    EXPECT_EQ(TSQLEditorFrame::ResultPanelHeight(c.Stored, c.Panel), c.Result) << c.Stored << " " << c.Panel;
  }
}

TEST_F(SQLEditorFrameTest, NewTabShowsOnlyStripEditorSearchBarAndStatusBar)
{
  for (const bool searchVisible : {false, true})
  {
    // SetOptions() is not called here, so the option has to take effect when ActionNew makes the
    // tab.
    OptionsContainer()->SetSearchVisible(searchVisible);
    ShownFrame();
    Frame().ActionNew->trigger();
    QApplication::processEvents();
    TsTabSheet& tab = Active();
    EXPECT_TRUE(tab.FSplitViewEditor->isVisible());
    EXPECT_TRUE(tab.FEditor->isVisible());
    EXPECT_EQ(tab.FPanelSearch->isVisible(), searchVisible);
    EXPECT_TRUE(tab.FEditor->StatusPanelCursor()->isVisible());
    for (QWidget* hidden : std::initializer_list<QWidget*>{tab.FPanelBottom, tab.FSQLHistoryGrid, tab.FResultRodizizi,
                                                            tab.FResultPlanRodizizi, tab.FPanelGrid})
      EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    // Handle 1 is the one in front of the second widget; handle 0 of a QSplitter is always hidden
    // and would prove nothing.
    EXPECT_FALSE(tab.FResultSplitter->handle(1)->isVisible());
    EXPECT_FALSE(tab.FSQLHistoryGridSplitter->handle(1)->isVisible());
    SavePicture(Frame(), QStringLiteral("sqleditor-new-tab-search-%1.png").arg(searchVisible ? "on" : "off"));
    // Two letters and a Shift+Left select one character, hence the "[1]" at the end of the cursor
    // panel. Typing also marks the tab as modified, which the "~" in its caption shows.
    QTest::keyClicks(tab.FEditor, QStringLiteral("ab"));
    QTest::keyClick(tab.FEditor, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_TRUE(tab.FEditor->StatusPanelCursor()->text().endsWith(QStringLiteral(" [1]")))
      << tab.FEditor->StatusPanelCursor()->text().toStdString();
    EXPECT_EQ(tab.Caption(), QStringLiteral("Untitled%1~").arg(Frame().NumberOfNewEditor())) << "modified";
  }
}

// A caret far down a long text and a long run message each stay whole and apart, and a
// message longer than the bar never widens the editor.
TEST_F(SQLEditorFrameTest, StatusBarPanelsKeepTheirTextsApart)
{
  ShownFrame();
  TsTabSheet& tab = Active();
  tab.FEditor->SetText(QString(99999, u'\n') + QString(999, u'x'));
  tab.FEditor->setFocus();
  tab.FEditor->MoveCaretToEnd();
  QTest::keyClick(tab.FEditor, Qt::Key_Home);
  QTest::keyClick(tab.FEditor, Qt::Key_End, Qt::ShiftModifier);
  QLabel& cursor = *tab.FEditor->StatusPanelCursor();
  QLabel& message = *tab.FEditor->StatusPanelMessage();
  ASSERT_EQ(cursor.text(), QStringLiteral("100000: 1000 [999]"));
  message.setText(QStringLiteral("Done in 1:02:03.456  -  From 2026-12-18 23:59:58.123 to 2026-12-19 01:02:01.579 ") +
                  QString(40, u'~'));
  QApplication::processEvents();
  // The text must fit inside the label's contents, or it would be cut off.
  EXPECT_GE(cursor.contentsRect().width(), cursor.fontMetrics().horizontalAdvance(cursor.text()));
  EXPECT_GE(cursor.width(), 100);
  EXPECT_GT(message.x(), cursor.geometry().right() + 1) << "no gap between the panels";
  SavePicture(*cursor.parentWidget(), QStringLiteral("sqleditor-status-bar-long.png"));
  // The bar's minimum width may exceed the cursor panel by less than 100 pixels, so the long
  // message cannot force the window to grow.
  EXPECT_LT(cursor.parentWidget()->minimumSizeHint().width(), cursor.width() + 100);
}

TEST_F(SQLEditorFrameTest, HistoryGridAndResultPanelTakeTheirShareOfThePanels)
{
  ShownFrame();
  TsTabSheet& tab = Active();
  Run(QStringLiteral("select rdb$relation_name from rdb$relations"));
  ASSERT_TRUE(tab.FPanelBottom->isVisible());
  // No height is stored yet, so the default share of a third applies. The tolerance leaves room
  // for rounding and for the splitter.
  EXPECT_NEAR(tab.FPanelBottom->height(), tab.Panel->height() / 3, 2);
  EXPECT_TRUE(tab.FPanelGrid->isVisible());
  EXPECT_TRUE(tab.FResultSplitter->handle(1)->isVisible());
  EXPECT_GT(tab.FResultGrid->View().model()->rowCount(), 10);
  EXPECT_TRUE(tab.FLabelRecordCount->text().startsWith(QStringLiteral("Record count: ")))
    << tab.FLabelRecordCount->text().toStdString();

  QTest::keyClick(tab.FEditor, Qt::Key_H, Qt::ControlModifier);
  QApplication::processEvents();
  ASSERT_TRUE(tab.FSQLHistoryGrid->isVisible());
  EXPECT_NEAR(tab.FSQLHistoryGrid->height(), tab.FPanelEditor->height() / 4, 2);
  EXPECT_EQ(Frame().MemTableSQLHistory.RecordCount(), 1) << "the statement that ran";
  EXPECT_EQ(SkinSection(*tab.FSpeedButtonSQLHistory), QStringLiteral("SELBTN_LIGHT"));
  SavePicture(Frame(), QStringLiteral("sqleditor-history-and-result.png"));

  tab.FSQLHistoryGrid->hide();
  tab.FPanelBottom->hide();
  tab.FSQLHistoryGrid->hide();
  // The frame writes its own heights when it is destroyed, so it must be gone before the ini file
  // is changed, or it would overwrite the 5000.
  delete std::exchange(FFrame, nullptr);
  {
    TIniFile ini(FFolder.IniFile());
    ini.WriteInteger(QStringLiteral("SQLEditor"), QStringLiteral("SQLHistoryHeight"), 5000);
    ini.WriteInteger(QStringLiteral("SQLEditor"), QStringLiteral("PanelBottomHeight"), 5000);
  }
  ShownFrame();
  Run(QStringLiteral("select 1 from rdb$database"));
  QTest::keyClick(Active().FEditor, Qt::Key_H, Qt::ControlModifier);
  QApplication::processEvents();
  // 5000 is far more than either panel has, so both heights come down to half of it, by the same
  // limit that the size functions apply.
  EXPECT_NEAR(Active().FSQLHistoryGrid->height(), Active().FPanelEditor->height() / 2, 4) << "a huge height clamps";
  EXPECT_LE(Active().FPanelBottom->height(), Active().Panel->height() / 2 + 2);
}

// Run starts with two shortcuts, Ctrl with either Enter key, and a valid second one makes three.
// "None", an empty text and a name that cannot be read as a key add nothing and leave the hint as
// plain "Run".
TEST_F(SQLEditorFrameTest, SecondRunShortcutAddsAKeyAndNamesItInTheHint)
{
  ShownFrame();
  const struct
  {
    const char* Option;
    const char* Hint;
    int Shortcuts;
  } cases[] = {{"F9", "Run (F9)", 3}, {"None", "Run", 2}, {"Ctrl+Shift+E", "Run (Ctrl+Shift+E)", 3},
               {"Bogus+Key+", "Run", 2}, {"", "Run", 2}};
  for (const auto& c : cases)
  {
    OptionsContainer()->SetSecondarySQLRunShortcut(QLatin1String(c.Option));
    Frame().SetOptions();
    EXPECT_EQ(Frame().ActionRun->Hint(), QLatin1String(c.Hint)) << c.Option;
    EXPECT_EQ(Frame().ActionRun->shortcuts().size(), c.Shortcuts) << c.Option;
  }

  OptionsContainer()->SetSecondarySQLRunShortcut(QStringLiteral("F9"));
  Frame().SetOptions();
  Run(QStringLiteral("insert into T values (1)"), QKeySequence(Qt::Key_F9));
  EXPECT_EQ(Frame().MemTableSQLHistory.RecordCount(), 1) << "F9 ran";
  Run(QStringLiteral("insert into T values (2)"));
  EXPECT_EQ(Frame().MemTableSQLHistory.RecordCount(), 2) << "Ctrl+Enter still runs";
  // The numeric pad's Enter is a key of its own and comes with the keypad modifier, so it has to
  // be sent in exactly this form.
  Run(QStringLiteral("insert into T values (3)"), QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter)));
  EXPECT_EQ(Frame().MemTableSQLHistory.RecordCount(), 3) << "so does Ctrl with the Enter of the numeric pad";
}

TEST_F(SQLEditorFrameTest, OptionsReachTheButtonTabAndEveryTab)
{
  ShownFrame();
  Frame().ActionNew->trigger();
  const struct
  {
    // The order of the rows matters. Value 3 follows 2, so it really changes image 35 back to 46,
    // while 7 and -1 follow a 46 and would also pass if they changed nothing. The lines after the
    // loop settle it: 7 set after 1 leaves image 1.
    int Option, Image;
  } images[] = {{0, 46}, {1, 1}, {2, 35}, {3, 46}, {7, 46}, {-1, 46}};
  for (const auto& c : images)
  {
    OptionsContainer()->SetFileNewFileButtonImage(c.Option);
    Frame().SetOptions();
    EXPECT_EQ(Frame().TabSheetAddFile->ImageIndex(), c.Image) << c.Option;
  }
  OptionsContainer()->SetFileNewFileButtonImage(1);
  Frame().SetOptions();
  OptionsContainer()->SetFileNewFileButtonImage(7);
  Frame().SetOptions();
  EXPECT_EQ(Frame().TabSheetAddFile->ImageIndex(), 1) << "a value that names none leaves the image";

  OptionsContainer()->SetFileShowNewFileButtonHint(false);
  OptionsContainer()->SetFileShowNewFileButton(false);
  Frame().SetOptions();
  EXPECT_EQ(Frame().TabSheetAddFile->toolTip(), QString());
  EXPECT_FALSE(Frame().TabSheetAddFile->TabVisible());

  // History buttons go with the option, an open grid stays.
  QTest::keyClick(Active().FEditor, Qt::Key_H, Qt::ControlModifier);
  OptionsContainer()->SetSQLHistoryEnabled(false);
  Frame().SetOptions();
  for (int i = 0; i < Frame().EditorTabCount(); ++i)
  {
    const TsTabSheet& tab = *Frame().EditorTab(i);
    // Tabs in the background are checked as well, which is why the state on the tool bar is asked
    // and not isVisible().
    EXPECT_FALSE(ToolBarShows(*tab.FSplitViewEditor, tab.FSpeedButtonSQLHistory)) << i;
    EXPECT_FALSE(tab.FSpeedButtonSQLHistorySplitter->isVisible()) << i;
  }
  EXPECT_TRUE(Active().FSQLHistoryGrid->isVisible());

  // The search bar goes above the editor for any value but 0.
  OptionsContainer()->SetSearchVisible(true);
  Frame().ActionNew->trigger();
  // Going from 1 to 0 to 2 makes the bar move at both changes, so a position left over from the
  // step before would fail.
  for (const int align : {1, 0, 2})
  {
    OptionsContainer()->SetSearchBarAlign(align);
    Frame().SetOptions();
    QApplication::processEvents();
    TsTabSheet& tab = Active();
    EXPECT_EQ(tab.FPanelSearch->y() < tab.FEditor->y(), align != 0) << align;
  }
}

// Every editor of every tab takes the theme of the option when the options are applied:
// a theme file, the same file written anew, and a built-in theme.
TEST_F(SQLEditorFrameTest, AThemeChangeReachesEveryEditorOfEveryTab)
{
  ShownFrame();
  Frame().ActionNew->trigger();
  Frame().ActionNew->trigger();
  ASSERT_EQ(Frame().EditorTabCount(), 3);
  ASSERT_TRUE(QDir().mkpath(GetThemesPath()));
  const QString file = GetThemesPath() + QStringLiteral("Shared.json");
  const struct
  {
    // "Shared" comes twice with different colours, so a theme remembered by its name alone would
    // fail the second row.
    const char* Theme;
    QByteArray Text;  // of the theme file, none for a built-in theme
    TColor Background;
  } cases[] = {
    {"Shared", R"({"Theme": {"Colors": {"EditorBackground": "$00123456"}}})", TColor(0x00123456)},
    {"Shared", R"({"Theme": {"Colors": {"EditorBackground": "$00654321"}}})", TColor(0x00654321)},
    {"Twilight", QByteArray(), clBlack},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Text.isEmpty() ? c.Theme : c.Text.constData());
    if (!c.Text.isEmpty())
    {
      // The file object ends with this block, which closes the file and writes out its buffer
      // before SetOptions() makes the editors load the theme.
      QFile theme(file);
      ASSERT_TRUE(theme.open(QIODevice::WriteOnly | QIODevice::Truncate));
      theme.write(c.Text);
    }
    OptionsContainer()->SetDefaultColorTheme(QLatin1String(c.Theme));
    Frame().SetOptions();
    for (int i = 0; i < Frame().EditorTabCount(); ++i)
    {
      const TsTabSheet& tab = *Frame().EditorTab(i);
      // Each tab has three editors, the SQL text, the result text and the plan, so nine are
      // checked for every theme.
      for (const SQLEditor::TRodizizi* editor : {tab.FEditor, tab.FResultRodizizi, tab.FResultPlanRodizizi})
        EXPECT_EQ(editor->Colors()->EditorBackground(), c.Background) << i;
    }
  }
}

TEST_F(SQLEditorFrameTest, FlatLookOnAndOff)
{
  ShownFrame();
  // Gives the tab a result first, so the look of the grid is checked and pictured with data in it.
  Run(QStringLiteral("select rdb$relation_name from rdb$relations"));
  // Switching on and then off again shows that turning the option off also takes back the frames,
  // skin sections and document mode that turning it on had set.
  for (const bool flat : {true, false})
  {
    OptionsContainer()->SetHighlightActiveTabDatabase(flat);
    Frame().SetOptions();
    QApplication::processEvents();
    TsTabSheet& tab = Active();
    EXPECT_EQ(tab.FPanelHighlight->isVisible(), flat);
    EXPECT_EQ(tab.FEditor->BorderStyle(), flat ? bsNone : bsSingle);
    EXPECT_EQ(tab.FResultGrid->View().frameShape(), flat ? QFrame::NoFrame : QFrame::StyledPanel);
    EXPECT_EQ(SkinSection(*tab.FPanelEditor), flat ? QStringLiteral("PANEL") : QString());
    EXPECT_EQ(SkinSection(Frame()), flat ? QStringLiteral("PANEL_LOW") : QString());
    EXPECT_EQ(Frame().PageControl->documentMode(), flat);
    SavePicture(Frame(), flat ? QStringLiteral("sqleditor-flat-on.png") : QStringLiteral("sqleditor-flat-off.png"));
  }
}

// Uses a procedure that leaves a trace: P inserts a row into LOG_T before each suspend, so the
// size of that table tells how many rows have been produced, and whether the statement was started
// again.
TEST_F(SQLEditorFrameTest, ChangedFetchSettingsNeverRunTheStatementAgain)
{
  RunOnce(QStringLiteral("create table LOG_T (N integer)"));
  // With "set term" the semicolons inside the body no longer end the statement, and the last line
  // restores them.
  RunOnce(QStringLiteral("set term ^ ;\ncreate procedure P returns (N integer) as begin N = 0; while (N < 30) do "
                         "begin insert into LOG_T values (:N); suspend; N = N + 1; end end^\nset term ; ^"));
  OptionsContainer()->SetSQLEditorFetchAllEnabled(false);
  OptionsContainer()->SetSQLEditorFetchRowsCount(5);
  ShownFrame();
  TsTabSheet& tab = Active();
  TIBCQuery written(FConnection.get());
  // Reading in the tab's own transaction is what makes the rows visible, since the tab has not
  // committed them.
  written.SetTransaction(tab.FTransaction);
  written.SetSQL(QStringLiteral("select count(*) from LOG_T"));
  const auto writtenRows = [&written] {
    written.Open();
    const int rows = written.Fields(0).AsInteger();
    written.Close();
    return rows;
  };
  Run(QStringLiteral("select N from P"));
  EXPECT_EQ(tab.FQuery->RecordCount(), 5);
  EXPECT_EQ(tab.FLabelRecordCount->text(), QStringLiteral("Fetch count: 5 of 30")) << "the count query counted all";
  // Taken after the run, so it already includes the rows logged by the count query and by the
  // first fetch. What is added later comes from the change of options alone.
  const int before = writtenRows();
  // Leaves an edit pending; running the statement again would lose it.
  tab.FQuery->Edit();
  tab.FQuery->Fields(0).SetAsInteger(99);
  tab.FQuery->Post();

  OptionsContainer()->SetSQLEditorFetchAllEnabled(true);
  Frame().SetOptions();
  EXPECT_EQ(tab.FQuery->RecordCount(), 30) << "fetch-all reads the rest";
  EXPECT_EQ(tab.FLabelRecordCount->text(), QStringLiteral("Record count: 30"));
  EXPECT_TRUE(tab.FQuery->UpdatesPending()) << "the pending edit stays";
  OptionsContainer()->SetSQLEditorFetchAllEnabled(false);
  Frame().SetOptions();
  EXPECT_EQ(tab.FQuery->RecordCount(), 30) << "off keeps what is fetched";
  // Reading on from row 5 to row 30 logs 25 rows. A second run of the statement would log all 30
  // again.
  EXPECT_EQ(writtenRows(), before + 25) << "the rest of the rows, and no second run";
}

TEST_F(SQLEditorFrameTest, SearchRunsOnceAfterAPauseInTyping)
{
  OptionsContainer()->SetSearchVisible(true);
  OptionsContainer()->SetSearchSearchOnTypingDelayInterval(500);
  ShownFrame();
  QTest::qWait(1200); // the frame's first tick
  TsTabSheet& tab = Active();
  tab.FEditor->SetText(QStringLiteral("select abc from abc\nwhere abc = 1"));
  tab.FEditor->Search()->SetOption(soSearchOnTyping, true);
  QSignalSpy fired(Frame().SearchOnTypingTimer(), &QTimer::timeout);
  QElapsedTimer sinceLastKey;
  // The pauses of 50 ms are much shorter than the delay of 500 ms, so each key has to restart the
  // timer. The time is measured from the last key, with some room on both sides for timer
  // inaccuracy.
  for (const char key : {'a', 'b', 'c'})
  {
    QTest::keyClick(tab.FEditSearchText, key);
    sinceLastKey.start();
    QTest::qWait(50);
  }
  EXPECT_TRUE(tab.FLabelSearchResult->text().isEmpty()) << "not yet";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !tab.FLabelSearchResult->text().isEmpty(); }, 2000));
  EXPECT_GE(sinceLastKey.elapsed(), 450);
  EXPECT_LE(sinceLastKey.elapsed(), 900);
  // Waits longer than another full delay, so a second search that was still pending would be
  // counted.
  QTest::qWait(600);
  EXPECT_EQ(fired.count(), 1);
  EXPECT_EQ(tab.FLabelSearchResult->text(), QStringLiteral("3 matches found"));

  OptionsContainer()->SetSearchSearchOnTypingDelayInterval(0);
  // Backspace leaves "ab", which also occurs three times, so the label looks the same as before.
  // The second timeout counted below is what proves that a new search ran.
  QTest::keyClick(tab.FEditSearchText, Qt::Key_Backspace);
  QTest::qWait(20);
  EXPECT_EQ(tab.FLabelSearchResult->text(), QStringLiteral("3 matches found")) << "a delay of 0 searches at once";
  EXPECT_EQ(fired.count(), 2);
}

TEST_F(SQLEditorFrameTest, HistoryGridTakesEnterAndCtrlEnterWhileItHasTheFocus)
{
  ShownFrame();
  // 38 + 1100 + 9 characters make 1147, more than the hint shows, so the cut at 1024 falls into
  // the run of blanks.
  const QString longSQL = QStringLiteral("select 1 from rdb$database where 1 = 1") + QString(1100, QLatin1Char(' ')) +
                          QStringLiteral("and 2 = 2");
  Run(longSQL);
  TsTabSheet& tab = Active();
  const int results = tab.FResultGrid->View().model()->rowCount();
  QTest::keyClick(tab.FEditor, Qt::Key_H, Qt::ControlModifier);
  QApplication::processEvents();
  QTableView& view = tab.FSQLHistoryGrid->View();
  view.setFocus();
  QApplication::processEvents();
  // Two enabled actions with the same shortcut would be ambiguous in Qt and neither would be
  // triggered, so Run has to let go of its keys while the grid has the focus.
  EXPECT_EQ(Frame().ActionRun->shortcuts().size(), 0) << "Run gives up Ctrl+Enter";
  EXPECT_EQ(Frame().ActionSQLHistoryAddToClearedSQLEditor->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
  EXPECT_EQ(Frame().ActionSQLHistoryAddToSQLEditor->shortcut(), QKeySequence(Qt::Key_Return));

  tab.FEditor->SetText(QStringLiteral("something else"));
  view.setFocus();
  // Sent from the numeric pad, although the action lists Ctrl with the main Enter key: the grid
  // has to accept both.
  QTest::keyClick(&view, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
  QApplication::processEvents();
  EXPECT_EQ(tab.FEditor->Text(), longSQL.trimmed()) << "a cleared editor with the entry";
  EXPECT_EQ(Frame().MemTableSQLHistory.RecordCount(), 1) << "nothing ran";
  // The unchanged history and result show that the key moved the entry into the editor without
  // running it.
  EXPECT_EQ(tab.FResultGrid->View().model()->rowCount(), results);
  EXPECT_TRUE(tab.FEditor->hasFocus());
  EXPECT_EQ(Frame().ActionRun->shortcuts().size(), 2) << "the focus loss gives Ctrl+Enter back, of both Enter keys";
  EXPECT_TRUE(Frame().ActionSQLHistoryAddToClearedSQLEditor->shortcut().isEmpty());

  // The hint of the SQL column shows 1024 characters and "...".
  const QRect cell = view.visualRect(view.model()->index(0, 1));
  QHelpEvent help(QEvent::ToolTip, cell.center(), view.viewport()->mapToGlobal(cell.center()));
  // The event is sent straight to the viewport, so the hint is there at once and needs neither a
  // mouse nor a waiting time.
  QApplication::sendEvent(view.viewport(), &help);
  ASSERT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), longSQL.left(1024) + QStringLiteral("..."));
  // The tooltip belongs to the whole application and would otherwise stay open for the tests that
  // follow.
  QToolTip::hideText();
}

TEST_F(SQLEditorFrameTest, LostConnectionGivesAClearMessage)
{
  ShownFrame();
  // The path names a database that does not exist, so an attempt to connect again fails as well
  // and the run has to end in an error.
  FConnection->Disconnect();
  FConnection->SetDatabase(FFolder.Path(QStringLiteral("moved.fdb")));
  TMessageCapture messages;
  Run(QStringLiteral("select 1 from rdb$database"));
  // The statement's error goes to the text view, as every server message does.
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_FALSE(Active().FResultRodizizi->Text().isEmpty());
  EXPECT_TRUE(Active().FResultRodizizi->isVisible());
  EXPECT_EQ(Active().FEditor->StatusPanelMessage()->text(), QStringLiteral("Error."));
}

TEST_F(SQLEditorFrameTest, ConnectionTabMakesTheEditorForItsView)
{
  TMyPageControl pages;
  // The page control is the parent and deletes the tab, together with the frame in it, at the end
  // of the test, before the fixture is taken down.
  auto* tab = new Main::TsTabSheet(&pages);
  tab->SetSQLEditorFrameVisible(true);
  auto* frame = dynamic_cast<TSQLEditorFrame*>(tab->ExistingView(stsSQLEditor));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame, tab->SQLEditorFrame());
  EXPECT_EQ(frame->EditorTabCount(), 1);
  tab->SetSQLEditorFrameVisible(false);
  // The page control is never shown, so isVisible() would be false in any case. isVisibleTo() asks
  // whether the frame would show if its tab did.
  EXPECT_FALSE(frame->isVisibleTo(tab));
  tab->SQLEditorFrameSetOptions();
  tab->SQLEditorFrameCloseQueries();
  EXPECT_FALSE(frame->MemTableSQLHistory.Active());
}

TEST_F(SQLEditorFrameTest, SideGridListsTheUserObjectsByKind)
{
  RunOnce(QStringLiteral("create view V as select ID from T"));
  RunOnce(QStringLiteral("create sequence S"));
  // Fetches a named piece of SQL from the data module, which must therefore exist before this is
  // called.
  const auto text = [this](const char* AName) { return FStore->MultiStringHolder.GetStringByName(QLatin1String(AName)); };
  FObjectsQuery.SetConnection(FConnection.get());
  // The base statement carries marker comments that are replaced by the parts for functions,
  // packages and system objects. The query must be complete before ShownFrame() is called, as the
  // frame fills the grid from it when it is first shown.
  FObjectsQuery.SetSQL(text("DBObjectsSQL")
                         .replace(QLatin1String("/*FUNCTIONS*/"), text("DBObjectsSQLFunctions"))
                         .replace(QLatin1String("/*PACKAGES*/"), text("DBObjectsSQLPackages"))
                         .replace(QLatin1String("/*SYSTEMOBJECTS*/"), text("DBSystemObjectsSQL")));
  TMemTable& rows = ShownFrame().MemTableDBGrid;
  QStringList listed;
  // Turns each row into "kind:name". The exact comparison checks the order of the kinds too, and
  // shows that no system object is listed.
  for (rows.First(); !rows.Eof(); rows.Next())
    listed << rows.FieldByName(QStringLiteral("DATA")).AsString() + QLatin1Char(':') +
                rows.FieldByName(QStringLiteral("NAME")).AsString().trimmed();
  EXPECT_EQ(listed, (QStringList{QStringLiteral("Tables:T"), QStringLiteral("Views:V"), QStringLiteral("Sequences:S")}));
  EXPECT_TRUE(FObjectsQuery.ParamByName(QStringLiteral("FILTER")).IsNull()) << "the filter goes back to null";
  EXPECT_FALSE(FObjectsQuery.Active());
  EXPECT_TRUE(Frame().DBGrid->isVisible());
  OptionsContainer()->SetSQLEditorShowObjectTree(false);
  Frame().SetOptions();
  EXPECT_FALSE(Frame().DBGrid->isVisible());
}

namespace {

// Changes the stored options only; the tabs follow when SetOptions() is called afterwards.
void SetFileTabOptions(const TTabOptionValues& AValues)
{
  TOptionsContainer& options = *OptionsContainer();
  options.SetFileTabHeight(AValues.Height);
  options.SetFileTabMargin(AValues.Margin);
  options.SetFileTabSpacing(AValues.Spacing);
  options.SetFileBoldActiveTab(AValues.Bold);
  options.SetFileEnlargeActiveTab(AValues.Enlarge);
  options.SetFileMultiLine(AValues.MultiLine);
}

} // namespace

TEST_F(SQLEditorFrameTest, TabOptionsSizeTheFileTabs)
{
  ShownFrame();
  Frame().ActionNew->trigger();
  Frame().ActionNew->trigger();
  ASSERT_EQ(Frame().EditorTabCount(), 3);
  TPageControl& pages = *Frame().PageControl;
  // The shared checks choose the values and call this function to apply them. Events are processed
  // so that the bar has its new size when they measure it.
  CheckTabOptions(pages, [&](const TTabOptionValues& AValues) {
    SetFileTabOptions(AValues);
    Frame().SetOptions();
    QApplication::processEvents();
  });
  EXPECT_TRUE(pages.tabBar()->styleSheet().isEmpty()) << "the style draws the tabs";
  CheckMultiLineTabs(pages, [&](const TTabOptionValues& AValues) {
    SetFileTabOptions(AValues);
    Frame().SetOptions();
    QApplication::processEvents();
  });

  QTabBar& bar = *pages.tabBar();
  EXPECT_FALSE(bar.tabIcon(0).isNull());
  EXPECT_FALSE(bar.tabIcon(Frame().TabSheetAddFile->PageIndex()).isNull());
  EXPECT_EQ(pages.TabRect(*Frame().TabSheetAddFile).width(), ImageTabWidth(pages, 3));
  const int withImage = DrawnTab(pages, 0).width();
  OptionsContainer()->SetFileShowImage(false);
  Frame().SetOptions();
  EXPECT_TRUE(bar.tabIcon(0).isNull());
  // Without its image a tab loses the width of the icon and the gap of 4 pixels beside it, so an
  // icon 16 pixels wide would make it 20 narrower.
  EXPECT_EQ(DrawnTab(pages, 0).width(), withImage - bar.iconSize().width() - 4);
}

TEST_F(SQLEditorFrameTest, FileTabPictures)
{
  TSkinManager skin;
  skin.SetActive(true);
  FHost.resize(1000, 300);
  FHost.show();
  ShownFrame();
  Frame().ActionNew->trigger();
  Frame().ActionNew->trigger();
  TPageControl& pages = *Frame().PageControl;
  pages.SetActivePageIndex(0);
  for (const QString& name : {QStringLiteral("Fluent Night"), QStringLiteral("Windows 11")})
  {
    skin.SetSkinName(name);
    // Gives a plain file name, such as "windows11" for "Windows 11".
    const QString file = QString(name).remove(QLatin1Char(' ')).toLower();
    SetFileTabOptions(TTabOptionValues{20, 3, 6, false, false});
    Frame().SetOptions();
    SavePicture(FHost, QStringLiteral("file-tabs-%1-default.png").arg(file));
    SetFileTabOptions(TTabOptionValues{30, 10, 2, true, true});
    OptionsContainer()->SetFileShowCloseButton(2);
    Frame().SetOptions();
    SavePicture(FHost, QStringLiteral("file-tabs-%1-changed.png").arg(file));
    // The page count includes the button tab, so that one must lie wholly inside the bar too, even
    // with the larger height and margin.
    for (int i = 0; i < pages.PageCount(); ++i)
      EXPECT_TRUE(pages.tabBar()->rect().contains(pages.tabBar()->tabRect(i))) << "nothing is cut off";
    OptionsContainer()->SetFileShowCloseButton(1);
    SetFileTabOptions(TTabOptionValues{20, 3, 6, true, false, true});
    Frame().SetOptions();
    // Narrows the window so that the tabs no longer fit in one row. The width and the active page
    // are set back at the end, so the second skin starts from the same state.
    FHost.resize(620, 300);
    pages.SetActivePageIndex(1);
    SavePicture(FHost, QStringLiteral("file-tabs-%1-multiline.png").arg(file));
    EXPECT_GT(pages.tabBar()->height(), DrawnTab(pages, 1).height()) << "more than one row";
    pages.SetActivePageIndex(0);
    FHost.resize(1000, 300);
  }
}
