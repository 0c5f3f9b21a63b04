/*
 * Checks the workspace of a database connection: the grouped list of objects on the left, the bar
 * of buttons for opened objects and the frames those buttons show. The tests drive real widgets
 * against Firebird databases through a host that builds the window and fills the list while it is
 * constructed. Opening goes from a list row to a button and on to its frame;
 * PreviousQuickAccessButton tells which object is on show, SelectedQuickAccessButton which button
 * is hovered. The fixture renews options, settings folder and SQL texts for each of its tests but
 * shares two databases, so a test that commits changes to a shared one undoes them. A
 * TMessageCapture has to exist before the step whose messages it should catch.
 */
#include "app/workspace/Reredure.Frame.Database.h"
#include "app/workspace/Reredure.Frame.Database.Sequences.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/workspace/Reredure.Frame.Database.Base.h"
#include "app/workspace/Reredure.Frame.Database.Data.h"
#include "app/workspace/Reredure.Frame.Database.Tables.h"
#include "app/workspace/Reredure.Frame.Database.Views.h"
#include "app/workspace/Reredure.Workspace.Images.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.IniFile.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.PageControl.h"
#include "controls/MyControl.Panel.h"
#include "platform/Action.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/DataSet.Fields.h"
#include "platform/Firebird.Query.h"
#include "platform/ImageList.h"
#include "platform/MemTable.h"
#include "platform/Skin.h"
#include "rodizizi/control/Rodizizi.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/app/workspace/WorkspaceDatabases.h"
#include "tests/app/workspace/WorkspaceHost.h"
#include "tests/support/FilterCalls.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/Pictures.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QSplitter>
#include <QTableView>
#include <QContextMenuEvent>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Every widget on show paints: none is left with its painting held.
void ExpectEveryShownWidgetPaints(QWidget& AWindow)
{
  // Only visible widgets count, so frames and pages hidden behind the current one are passed over.
  // In Qt a widget with updates disabled disables its children too, so one held parent is reported
  // once for itself and once for each visible child.
  for (const QWidget* widget : AWindow.findChildren<QWidget*>())
    if (widget->isVisible())
      EXPECT_TRUE(widget->updatesEnabled()) << widget->metaObject()->className();
}

// Holds what a workspace needs around it. The databases are created once for the suite, while the
// settings folder, the options and the two data modules are fresh in each test, so a test may
// change an option or an SQL text without restoring it.
class DatabaseFrameTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    // The suite's hooks are static, so the databases live in static raw pointers; release() hands
    // over the ownership and TearDownTestSuite deletes them.
    FixtureDatabase = CreateWorkspaceFixtureDatabase().release();
    // May stay null when the example script is not installed; deleting null at the end does
    // nothing.
    EmployeeDatabase = CreateEmployeeDatabase().release();
  }
  static void TearDownTestSuite()
  {
    // The exchange clears the pointer as it deletes, so no static is left pointing at a deleted
    // database.
    delete std::exchange(FixtureDatabase, nullptr);
    delete std::exchange(EmployeeDatabase, nullptr);
  }

  // The members are constructed before this body runs, so the settings folder and both data
  // modules already exist when the options are read.
  DatabaseFrameTest() { OptionsContainer()->ReadIniFile(); }
  // The body runs before the members are destroyed, so the options are freed while the settings
  // folder is still there.
  ~DatabaseFrameTest() override { FreeOptionsContainer(); }

  static TFirebirdTestDatabase* FixtureDatabase;
  static TFirebirdTestDatabase* EmployeeDatabase;
  // Members are built in this order and destroyed in reverse: the folder comes first and outlives
  // both data modules.
  TSettingsTestFolder FFolder;
  TMainDataModule FMainDataModule;
  TSQLGeneratorDataModule FGenerator;
};

TFirebirdTestDatabase* DatabaseFrameTest::FixtureDatabase = nullptr;
TFirebirdTestDatabase* DatabaseFrameTest::EmployeeDatabase = nullptr;

// The connection goes, and connecting again fails.
void LoseConnection(TConnection& AConnection)
{
  // The order matters: the open connection is dropped first, then the path is changed, so the next
  // attempt to connect goes to a file in a folder that does not exist. Its name, gone.fdb, is what
  // the tests look for in the messages.
  AConnection.Disconnect();
  AConnection.SetDatabase(QStringLiteral("/nonexistent/folder/gone.fdb"));
}

// QIcon has no comparison of its own; copies that share their data have the same cache key, so
// equal keys show that a cell got the very icon of this index.
qint64 IconKey(int AIndex)
{
  return VirtualImageListSmall().Icon(AIndex).cacheKey();
}

// Each case names an object, the group it must stand in and the image its row must show. The
// fixture's awkward names are among them: quotes, Cyrillic, lower case, blanks and one of 31
// characters.
TEST_F(DatabaseFrameTest, TheListGroupsEveryKindWithItsImageAndCount)
{
  TWorkspaceHost host(*FixtureDatabase);
  TDatabaseFrame& workspace = *host.Workspace;
  const struct
  {
    const char* Name;
    // The group's number in the list, from 0 for tables up to 13 in these cases. It is needed
    // beside the name because one name can occur twice: LOG_ENTRY is a table in group 0 and an
    // index in group 10.
    int Pos;
    // Index into the small image list. It does not follow from the group alone: group 0 has 21 for
    // CUSTOMER but 68 for the two GTT tables.
    int Image;
  } cases[] = {
    {"CUSTOMER", 0, 21}, {"GTT_SESSION", 0, 68}, {"GTT_TRANSACTION", 0, 68}, {"V_CUSTOMER", 1, 22}, {"P_CUSTOMERS", 2, 23},
    {"F_DOUBLE", 3, 24}, {"PK_TOOLS", 4, 25}, {"T_CUSTOMER_BI", 5, 26}, {"T_CONNECT", 5, 26}, {"Mixed Trigger", 5, 26},
    {"S_IDS", 6, 27}, {"E_FAIL", 7, 28}, {"R_READER", 8, 29}, {"FIRSTNAME", 9, 30}, {"IX_ORDER_QUANTITY", 10, 31},
    {"LOG_ENTRY", 10, 31}, {"LOG_ENTRY", 0, 21}, {"PK_DOCUMENT", 11, 32}, {"FK_DOCUMENT_CUSTOMER", 11, 32},
    {"U_ABS", 12, 33}, {"UNICODE_NOCASE_X", 13, 34}, {"Quote\"d Table", 0, 21}, {"Таблица", 0, 21},
    {"A_THIRTY_ONE_CHARACTER_NAME_XYZ", 0, 21}, {"lower table", 0, 21}, {"V_DOCUMENT_BI", 5, 26},
  };
  const TDBGridColumn& nameColumn = *workspace.DBGrid->Columns().FindColumn(QStringLiteral("NAME"));
  for (const auto& c : cases)
  {
    // A name missing from that group gives a negative row, so the check below stops the test
    // before the grid is asked about a row that is not there.
    const int row = host.Row(QString::fromUtf8(c.Name), c.Pos);
    ASSERT_GE(row, 0) << c.Name;
    TDBGridCellParams params;
    workspace.DBGrid->OnGetCellParams(*workspace.DBGrid, row, nameColumn, params);
    EXPECT_EQ(params.Image.cacheKey(), IconKey(c.Image)) << c.Name;
  }
  for (const int pos : {0, 5, 10})
  {
    // The first name of the group must be the row that carries the group's band, for the band's
    // parameters are asked for by that row.
    const int first = host.Row(host.Names(pos).value(0), pos);
    ASSERT_TRUE(workspace.DBGrid->RowStartsGroup(first)) << pos;
    TDBGridGroupRowParams params;
    workspace.DBGrid->OnGetGroupRowParams(*workspace.DBGrid, first, params);
    // Indexed by group number, with only the three groups visited by the loop filled in. The band
    // joins caption and row count, so a group of 12 tables would read "Tables (12)".
    const char* const groups[] = {"Tables", "", "", "", "", "Triggers", "", "", "", "", "Indices"};
    EXPECT_EQ(params.Text, QStringLiteral("%1 (%2)").arg(QLatin1String(groups[pos])).arg(host.Names(pos).size()));
    EXPECT_EQ(params.Image.cacheKey(), IconKey(TDatabaseFrame::ObjectImageIndex(pos)));
  }
  // Group 20 holds the system tables, which the next fixture test turns on through the options.
  EXPECT_TRUE(host.Names(20).isEmpty()) << "no system objects unless asked";
}

// On a screen at 150 % or 200 % the list's images are drawn at the screen's pixels, not
// stretched from 16: the kinds' images, user and system, the tab's database, the script
// and the bars' symbols.
TEST(WorkspaceImages, DrawnAtTheScreensScale)
{
  // Needs no database or options, hence a plain TEST. An icon with only a 16-pixel picture would
  // give back 16 x 16; here 1.5 must give 24 x 24 pixels and 2.0 must give 32 x 32.
  for (const int index : {6, 7, 21, 26, 34, 39, 46, 77, 91})
    for (const qreal scale : {1.5, 2.0})
    {
      SCOPED_TRACE(testing::Message() << index << " at " << scale);
      const QPixmap pixmap = VirtualImageListSmall().Icon(index).pixmap(QSize(16, 16), scale);
      EXPECT_EQ(pixmap.size(), QSize(16, 16) * scale);
    }
}

TEST_F(DatabaseFrameTest, SystemObjectsComeWithTheirOwnImagesAndColoursWhenAsked)
{
  // Both options are set before the host is built, because the host loads the list during its
  // construction.
  OptionsContainer()->SetShowSystemObjects(true);
  OptionsContainer()->SetSystemObjectColor(QStringLiteral("clRed"));
  TWorkspaceHost host(*FixtureDatabase);
  TDatabaseFrame& workspace = *host.Workspace;
  const int row = host.Row(QStringLiteral("RDB$RELATIONS"), 20);
  ASSERT_GE(row, 0);
  TDBGridCellParams cell;
  workspace.DBGrid->OnGetCellParams(*workspace.DBGrid, row, *workspace.DBGrid->Columns().FindColumn(QStringLiteral("NAME")), cell);
  EXPECT_EQ(cell.Image.cacheKey(), IconKey(77));
  const int first = host.Row(host.Names(20).value(0), 20);
  TDBGridGroupRowParams band;
  workspace.DBGrid->OnGetGroupRowParams(*workspace.DBGrid, first, band);
  // A row of system tables shows image 77, while the band above it shows 77 + 14 = 91. The band is
  // also drawn in the colour chosen in the options, here clRed.
  EXPECT_EQ(band.Image.cacheKey(), IconKey(77 + 14));
  EXPECT_EQ(band.Font, QColor(Qt::red));
  EXPECT_TRUE(band.Text.startsWith(QStringLiteral("System Tables (")));
}

TEST_F(DatabaseFrameTest, PackagedRoutinesAreNotListedAsStandaloneOnes)
{
  TWorkspaceHost host(*FixtureDatabase);
  const QStringList procedures = host.Names(2);
  EXPECT_TRUE(procedures.contains(QStringLiteral("P_CUSTOMERS")));
  // These names belong to routines inside packages. Only the package itself, PK_TOOLS, may be
  // listed, in group 4; the same holds for the function TWICE below.
  for (const char* packaged : {"NOTHING", "LATER", "P_IN", "P_OF_CYRILLIC"})
    EXPECT_FALSE(procedures.contains(QLatin1String(packaged))) << packaged;
  EXPECT_FALSE(host.Names(3).contains(QStringLiteral("TWICE")));
  EXPECT_TRUE(host.Names(4).contains(QStringLiteral("PK_TOOLS")));
}

TEST_F(DatabaseFrameTest, TheObjectListSQLReplacesEachMarkerOnce)
{
  // The query text is replaced by a bare row of markers, with the functions' marker in it twice,
  // so that counting the markers left over shows exactly what was replaced.
  TStringList& functions = FMainDataModule.MultiStringHolder.GetItemByName(QStringLiteral("DBObjectsSQL"))->Strings();
  functions.SetText(QStringLiteral("A /*FUNCTIONS*/ B /*FUNCTIONS*/ /*PACKAGES*/ /*SYSTEMOBJECTS*/"));
  // The marker text is no query a server can run, and the host tries it as it fills its list. The
  // capture has to stand before the host to take the resulting message.
  TMessageCapture boxes;
  TWorkspaceHost host(*FixtureDatabase);
  const QString with = host.Workspace->GetObjectsSQL(true);
  // Asked for with the new parts, the first of the two function markers is replaced and the second
  // stays, which leaves 1. Without them, below, both stay, which leaves 2.
  EXPECT_EQ(with.count(QStringLiteral("/*FUNCTIONS*/")), 1) << "only the first occurrence";
  EXPECT_FALSE(with.contains(QStringLiteral("/*PACKAGES*/")));
  // System objects are not turned on in this test, so their marker is left in the text, where SQL
  // reads it as a comment.
  EXPECT_TRUE(with.contains(QStringLiteral("/*SYSTEMOBJECTS*/")));
  EXPECT_EQ(host.Workspace->GetObjectsSQL(false).count(QStringLiteral("/*FUNCTIONS*/")), 2);
}

TEST_F(DatabaseFrameTest, AServerRefusingTheNewPartsGetsTheListWithoutThemAndNoMessage)
{
  // A column that does not exist makes the server refuse the query with the functions' part, as a
  // server too old to know that part would. The list must then be loaded again without it.
  FMainDataModule.MultiStringHolder.GetItemByName(QStringLiteral("DBObjectsSQLFunctions"))->Strings().SetText(
    QStringLiteral("UNION SELECT 3, 'Functions', X.NO_SUCH_COLUMN, -1, NULL FROM RDB$FUNCTIONS X"));
  TMessageCapture boxes;
  TWorkspaceHost host(*FixtureDatabase);
  EXPECT_TRUE(boxes.Messages().empty());
  EXPECT_TRUE(host.Names(3).isEmpty());
  EXPECT_TRUE(host.Names(4).isEmpty()) << "packages go with the functions";
  // The tables prove that a second query did run: the list was not simply left empty after the
  // refusal.
  EXPECT_FALSE(host.Names(0).isEmpty());
}

TEST_F(DatabaseFrameTest, AFailingListShowsTheProfileAndTheTrimmedMessageAndKeepsWhatWasRead)
{
  TWorkspaceHost host(*FixtureDatabase, QStringLiteral("sales"));
  // The first load succeeds with the proper query; only then is the text broken, so the failure
  // hits a list that already has rows.
  const int rows = host.Workspace->MemTable->RecordCount();
  ASSERT_GT(rows, 0);
  FMainDataModule.MultiStringHolder.GetItemByName(QStringLiteral("DBObjectsSQL"))->Strings().SetText(QStringLiteral("SELECT broken"));
  TMessageCapture boxes;
  host.Workspace->GetConnectionItems();
  const QString text = boxes.OnlyText();
  // The message opens with the profile's name given to the host, then an empty line, then the
  // server's text with its trailing line breaks cut off.
  EXPECT_TRUE(text.startsWith(QStringLiteral("Connection \"sales\" error: \r\n\r\n"))) << text.toStdString();
  EXPECT_FALSE(text.endsWith(QLatin1Char('\n')));
  // The broken query yields no row, and the rows of the earlier load are gone too: a failed
  // refresh must not leave old objects looking current.
  EXPECT_EQ(host.Workspace->MemTable->RecordCount(), 0);
  EXPECT_TRUE(host.Workspace->MemTable->ReadOnly()) << "the list is read-only again";
}

TEST_F(DatabaseFrameTest, TheSearchPanelsRefreshButtonListsWhatWasMadeMeanwhile)
{
  TWorkspaceHost host(*FixtureDatabase);
  const QString name = QStringLiteral("MADE_MEANWHILE");
  // Created behind the list's back over the same connection; the check that follows shows that the
  // list does not notice until it is refreshed.
  RunFirebirdTestScript(*host.Connection, QStringLiteral("CREATE TABLE MADE_MEANWHILE (ID INTEGER);\nCOMMIT;"));
  EXPECT_FALSE(host.Names(0).contains(name));
  auto* refresh = host.Workspace->DBGrid->SearchPanel().findChild<QToolButton*>(QStringLiteral("ButtonRefresh"));
  ASSERT_NE(refresh, nullptr);
  EXPECT_TRUE(refresh->isVisibleTo(host.Workspace));
  QTest::mouseClick(refresh, Qt::LeftButton);
  EXPECT_TRUE(host.Names(0).contains(name));
  // The database is shared with the other tests of the suite, so the table must go again.
  RunFirebirdTestScript(*host.Connection, QStringLiteral("DROP TABLE MADE_MEANWHILE;\nCOMMIT;"));
}

// A refresh while the search filters the list shows every object again and sorts and
// filters the list once, not after each object it took in, which took seconds on a
// database of thousands of objects. A filter on the list counts the passes.
TEST_F(DatabaseFrameTest, ARefreshWhileTheSearchFiltersListsEveryObjectInOnePass)
{
  TWorkspaceHost host(*FixtureDatabase);
  TMemTable& table = *host.Workspace->MemTable;
  // Reads the names in the order shown, under whatever filter is in force, so two calls compare
  // both content and sorting.
  const auto rows = [&table] {
    QStringList names;
    for (int i = 0; i < table.RecordCount(); ++i)
      names.append(table.RecordText(i, table.FieldByName(QStringLiteral("NAME")).Index(), false));
    return names;
  };
  const QStringList listed = rows();
  int filtered = 0;
  // The counter goes up by one each time the table's filter is asked about a row, which makes the
  // number of passes measurable without timing.
  CountFilterCalls(table, filtered);
  TDBGridSearchPanel& search = host.Workspace->DBGrid->SearchPanel();
  search.Edit().setText(QStringLiteral("CUST"));
  search.ApplySearchFilter();
  // Makes sure the search really hides rows; otherwise the refresh would have no filter to clear
  // and the test would prove nothing.
  ASSERT_LT(table.RecordCount(), listed.size());
  // The search has just run the filter over the rows itself; without this reset those calls would
  // be charged to the refresh.
  filtered = 0;
  QTest::mouseClick(search.findChild<QToolButton*>(QStringLiteral("ButtonRefresh")), Qt::LeftButton);
  EXPECT_EQ(search.Edit().text(), QString());
  EXPECT_EQ(rows(), listed);
  // With 100 rows one pass makes at most 100 calls, while filtering again after each row taken in
  // would make 1 + 2 + ... + 100 = 5050.
  EXPECT_LE(filtered, listed.size()) << "one pass over the rows at most";
}

// The caption and image stand left-aligned; the close glyph's room at the right must not push
// the image out over the button's left edge.
TEST_F(DatabaseFrameTest, AButtonShowsItsWholeImage)
{
  TWorkspaceHost host(*FixtureDatabase);
  TQuickAccessButton* button = host.Open(QStringLiteral("CUSTOMER"), 0);
  ASSERT_NE(button, nullptr);
  // Lets the pending layout and paint events run, so that the button has its final size when it is
  // grabbed.
  QCoreApplication::processEvents();
  const QImage picture = button->grab().toImage();
  picture.save(QDir::temp().filePath(QStringLiteral("workspace_quick_access_button.png")));
  // The table image is a blue square on the grey bevel.
  for (int x = 0; x < 2; ++x)
    for (int y = 0; y < picture.height(); ++y)
    {
      const QColor pixel = picture.pixelColor(x, y);
      // Grey has equal channels, so blue minus red is about 0 on the bevel, while a blue pixel
      // gives a large difference. Anything from 60 up in the two leftmost columns means the image
      // has slid to the edge.
      ASSERT_LT(pixel.blue() - pixel.red(), 60) << "image pixels at the left edge, " << x << "," << y;
    }
}

TEST_F(DatabaseFrameTest, ARightClickOnAButtonShowsItsMenu)
{
  TWorkspaceHost host(*FixtureDatabase);
  for (const char* name : {"CUSTOMER", "Order"})
    host.Open(QString::fromUtf8(name), 0);
  TQuickAccessButton& button = *host.Button(QStringLiteral("CUSTOMER"));
  QStringList items;
  // The menu runs its own event loop while it is open, so sendEvent below returns only after it
  // has closed. The timer, queued beforehand, fires inside that loop; code placed after sendEvent
  // would come too late to read or close the menu.
  QTimer::singleShot(0, &button, [&items] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // Without a menu the item list stays empty, and the comparison at the end fails instead of the
    // test crashing here.
    if (!menu)
      return;
    for (QAction* action : menu->actions())
      items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // Triggers "Close" before dismissing the menu, which also shows which button the menu acts on.
    menu->actions().constFirst()->trigger();
    menu->close();
  });
  // The pointer has to enter the button first, as that makes it the hovered one. Order was opened
  // last and is current, so without the hover "Close" would take Order and leave CUSTOMER.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button.mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(&button, &enter);
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), button.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&button, &click);
  EXPECT_EQ(items, (QStringList{"Close", "Close all", "Close all other", "-", "Refresh object"}));
  EXPECT_EQ(host.Captions(), QStringList{QStringLiteral("Order")});
}

TEST_F(DatabaseFrameTest, ACommitThatFailsAsTheObjectsCloseIsReportedAndTheOthersAreStillAsked)
{
  // Set before any object is opened, as the tables' frames should come up on their data page.
  OptionsContainer()->SetDefaultTableTab(QStringLiteral("Data"));
  TWorkspaceHost host(*FixtureDatabase);
  // Opens a table and posts a new row without committing, so its transaction is still pending when
  // the object is closed. The static_cast holds only for objects of group 0, whose frames are
  // TDatabaseTablesFrame.
  const auto insert = [&host](const QString& AName, const QVariant& AId) {
    host.Open(AName, 0);
    TDataPage& page = static_cast<TDatabaseTablesFrame*>(host.Button(AName)->DatabaseBaseFrame())->DataPage();
    page.ActionInsert->trigger();
    page.QueryData().FieldByName(QStringLiteral("ID")).SetValue(AId);
    page.ActionPost->trigger();
  };
  insert(QStringLiteral("lower table"), 42);
  insert(QStringLiteral("LOG_ENTRY"), QVariant());  // its ID may not be null
  TMessageCapture boxes;
  // The answers are used in the order of the boxes: yes to committing LOG_ENTRY, OK on the error
  // this raises, yes to committing "lower table". LOG_ENTRY, opened last, is asked about first.
  boxes.Answer(mrYes);
  boxes.Answer(mrOk);
  boxes.Answer(mrYes);
  host.Workspace->CloseQueries();
  ASSERT_EQ(boxes.Messages().size(), 3u);
  EXPECT_EQ(boxes.Messages()[0].Text, QStringLiteral("Commit transaction in \"LOG_ENTRY\" data?"));
  EXPECT_TRUE(boxes.Messages()[1].Text.contains(QStringLiteral("\"ID\""))) << boxes.Messages()[1].Text.toStdString();
  EXPECT_EQ(boxes.Messages()[2].Text, QStringLiteral("Commit transaction in \"lower table\" data?"));
  // Both objects are closed, the one whose commit failed as well.
  EXPECT_TRUE(host.Captions().isEmpty());
  // The row with ID 42 was really committed, so it is deleted over a separate connection to leave
  // the shared table as it was.
  auto other = OpenGeneratorConnection(*FixtureDatabase);
  RunFirebirdTestScript(*other, QStringLiteral("DELETE FROM \"lower table\" WHERE ID = 42;\nCOMMIT;"));
}

// A button is identified by caption and image together. The table and the index LOG_ENTRY
// therefore get one each, with images 21 and 31, while opening the table a second time returns its
// first button and brings its frame back to the front.
TEST_F(DatabaseFrameTest, OneButtonPerNameAndImage)
{
  TWorkspaceHost host(*FixtureDatabase);
  TQuickAccessButton* table = host.Open(QStringLiteral("LOG_ENTRY"), 0);
  TQuickAccessButton* index = host.Open(QStringLiteral("LOG_ENTRY"), 10);
  EXPECT_NE(table, index);
  EXPECT_EQ(host.Open(QStringLiteral("LOG_ENTRY"), 0), table) << "opening again activates the button";
  ASSERT_EQ(host.Workspace->Buttons().size(), 2u);
  EXPECT_EQ(table->ImageIndex(), 21);
  EXPECT_EQ(index->ImageIndex(), 31);
  EXPECT_TRUE(table->Action()->isChecked());
  EXPECT_FALSE(index->Action()->isChecked());
  EXPECT_TRUE(host.Workspace->PanelPageScrollerObjects->isVisible());
  EXPECT_TRUE(table->DatabaseBaseFrame()->isVisible());
  EXPECT_FALSE(index->DatabaseBaseFrame()->isVisible());
}

// More objects open than the bar is wide: the button of the object on show is in sight,
// whether it was just made or brought back from out of sight.
TEST_F(DatabaseFrameTest, TheBarScrollsTheCurrentButtonIntoSight)
{
  TWorkspaceHost host(*EmployeeDatabase);
  // Narrow enough that the buttons of the tables cannot all fit; the width is checked further
  // down, before the scrolling is judged.
  host.Window.resize(700, 500);
  QApplication::processEvents();
  const QWidget* viewport = host.Workspace->PageScrollerObjects->viewport();
  // The button's rectangle is translated into the viewport's coordinates, where scrolling has
  // already been taken into account. It must lie wholly inside: a button cut off at the edge does
  // not count as in sight.
  const auto inSight = [viewport](const TQuickAccessButton& AButton) {
    const QRect shown(AButton.mapTo(viewport, QPoint(0, 0)), AButton.size());
    return viewport->rect().contains(shown);
  };
  const QStringList names = host.Names(0);
  ASSERT_GE(names.size(), 8);
  for (const QString& name : names)
  {
    const TQuickAccessButton* button = host.Open(name, 0);
    ASSERT_NE(button, nullptr);
    // Scrolling depends on the button's final place, which is known only after the layout events
    // have run.
    QApplication::processEvents();
    EXPECT_TRUE(inSight(*button)) << "opened " << name.toStdString();
  }
  ASSERT_GT(host.Workspace->PanelButtons->width(), viewport->width()) << "the buttons are wider than the bar";
  // After the loop above the bar stands at its right end. The first name forces it all the way
  // left, the last all the way right, and the middle one tests a stop in between.
  for (const QString& name : {names.first(), names.last(), names.at(names.size() / 2)})
  {
    TQuickAccessButton* button = host.Button(name);
    host.Workspace->PanelButtonsClick(*button);
    QApplication::processEvents();
    EXPECT_TRUE(inSight(*button)) << "activated " << name.toStdString();
  }
  // No button is hovered, so this closes the current one, and its neighbour becomes current
  // without a click of its own.
  host.Workspace->ActionClose->trigger();
  QApplication::processEvents();
  ASSERT_NE(host.Workspace->PreviousQuickAccessButton(), nullptr);
  EXPECT_TRUE(inSight(*host.Workspace->PreviousQuickAccessButton())) << "the neighbour of a closed button";
}

// Three tables are opened in the order CUSTOMER, Order, TYPES for each case. The close action
// takes the hovered button if there is one, otherwise the current one. Closing the current button
// passes its place to the button added before it, or to the next one if it was the first.
TEST_F(DatabaseFrameTest, ClosingFollowsTheNeighbourRules)
{
  const struct
  {
    const char* Current;
    const char* Hovered;  // empty: none
    const char* Remaining;
    const char* NewCurrent;
  } cases[] = {
    {"CUSTOMER", "", "Order,TYPES", "Order"},       // the first added: the one after it
    {"TYPES", "", "CUSTOMER,Order", "Order"},       // the one added before it
    {"Order", "", "CUSTOMER,TYPES", "CUSTOMER"},
    {"Order", "TYPES", "CUSTOMER,Order", "Order"},  // not current: nothing else changes
    {"TYPES", "CUSTOMER", "Order,TYPES", "TYPES"},
  };
  for (const auto& c : cases)
  {
    // A new host for each case, so that no button, hover or current object is carried over.
    TWorkspaceHost host(*FixtureDatabase);
    for (const char* name : {"CUSTOMER", "Order", "TYPES"})
      host.Open(QString::fromUtf8(name), 0);
    host.Workspace->PanelButtonsClick(*host.Button(QString::fromUtf8(c.Current)));
    // With TYPES current and CUSTOMER hovered, for instance, the close takes CUSTOMER, and TYPES
    // remains on show.
    if (*c.Hovered)
      host.Hover(*host.Button(QString::fromUtf8(c.Hovered)));
    host.Workspace->ActionClose->trigger();
    EXPECT_EQ(host.Captions().join(QLatin1Char(',')), QString::fromUtf8(c.Remaining)) << c.Current << c.Hovered;
    ASSERT_NE(host.Workspace->PreviousQuickAccessButton(), nullptr);
    EXPECT_EQ(host.Workspace->PreviousQuickAccessButton()->text(), QString::fromUtf8(c.NewCurrent)) << c.Current << c.Hovered;
    EXPECT_TRUE(host.Workspace->PreviousQuickAccessButton()->DatabaseBaseFrame()->isVisible());
    if (*c.Hovered)
    {
      EXPECT_EQ(host.Workspace->SelectedQuickAccessButton(), nullptr) << "a closed button is no longer the hovered one";
    }
  }
}

TEST_F(DatabaseFrameTest, TheLastCloseHidesTheBarAndShowsTheCaption)
{
  TWorkspaceHost host(*FixtureDatabase);
  host.Open(QStringLiteral("CUSTOMER"), 0);
  host.Workspace->ActionClose->trigger();
  EXPECT_TRUE(host.Workspace->Buttons().empty());
  EXPECT_FALSE(host.Workspace->PanelPageScrollerObjects->isVisible());
  EXPECT_EQ(host.Workspace->PreviousQuickAccessButton(), nullptr);
  EXPECT_TRUE(host.Workspace->LabelContent->isVisible());
  EXPECT_EQ(host.Workspace->LabelContent->text(), QStringLiteral("Select the database object from the tree on the left"));
  // With no button left the action finds neither a hovered nor a current one and must simply do
  // nothing.
  host.Workspace->ActionClose->trigger();  // nothing left to close
}

TEST_F(DatabaseFrameTest, CloseAllOtherKeepsTheHoveredButtonAndCloseAllKeepsNone)
{
  TWorkspaceHost host(*FixtureDatabase);
  for (const char* name : {"CUSTOMER", "Order", "TYPES", "DOCUMENT"})
    host.Open(QString::fromUtf8(name), 0);
  // DOCUMENT, opened last, is the current one. Hovering Order makes the action keep Order instead,
  // and since the current object is closed with the others, Order has to come on show.
  host.Hover(*host.Button(QStringLiteral("Order")));
  host.Workspace->ActionCloseAllOther->trigger();
  EXPECT_EQ(host.Captions(), QStringList{QStringLiteral("Order")});
  ASSERT_NE(host.Workspace->PreviousQuickAccessButton(), nullptr);
  EXPECT_EQ(host.Workspace->PreviousQuickAccessButton()->text(), QStringLiteral("Order"));
  EXPECT_TRUE(host.Workspace->PreviousQuickAccessButton()->DatabaseBaseFrame()->isVisible());
  host.Workspace->ActionCloseAll->trigger();
  EXPECT_TRUE(host.Workspace->Buttons().empty());
  EXPECT_FALSE(host.Workspace->PanelPageScrollerObjects->isVisible());
}

TEST_F(DatabaseFrameTest, TheAllObjectsMenuSortsByImageThenByNameIgnoringCase)
{
  TWorkspaceHost host(*FixtureDatabase);
  host.Open(QStringLiteral("V_CUSTOMER"), 1);
  host.Open(QStringLiteral("TYPES"), 0);
  host.Open(QStringLiteral("lower table"), 0);
  host.Open(QStringLiteral("CUSTOMER"), 0);
  // The menu is filled by its popup handler, so the handler has to run before the items are read.
  host.Workspace->PopupMenuButtonsPopup();
  QStringList items;
  for (const QAction* item : host.Workspace->PopupMenuButtons->actions())
    items.append(item->text());
  // Tables (image 21) come before the view (22) although V_CUSTOMER was opened first. Among the
  // tables case is ignored: compared by character codes, "TYPES" would stand before "lower table".
  EXPECT_EQ(items, QStringList({QStringLiteral("CUSTOMER"), QStringLiteral("lower table"), QStringLiteral("TYPES"),
                                QStringLiteral("V_CUSTOMER")}));
  host.Workspace->PopupMenuButtons->actions().at(2)->trigger();
  EXPECT_EQ(host.Workspace->PreviousQuickAccessButton()->text(), QStringLiteral("TYPES"));
}

// The table LOG_ENTRY and its index LOG_ENTRY share a caption; "A&B" keeps its "&".
TEST_F(DatabaseFrameTest, AnAllObjectsMenuItemShowsItsOwnObject)
{
  // A database of its own, because the test needs exactly these objects and creates them itself.
  TFirebirdTestDatabase database;
  RunFirebirdTestScript(*OpenGeneratorConnection(database), QStringLiteral("CREATE TABLE LOG_ENTRY (A INTEGER);\n"
                                                                           "CREATE INDEX LOG_ENTRY ON LOG_ENTRY (A);\n"
                                                                           "CREATE TABLE \"A&B\" (A INTEGER);\nCOMMIT;"));
  TWorkspaceHost host(database);
  TQuickAccessButton* table = host.Open(QStringLiteral("LOG_ENTRY"), 0);
  TQuickAccessButton* index = host.Open(QStringLiteral("LOG_ENTRY"), 10);
  TQuickAccessButton* ampersand = host.Open(QStringLiteral("A&B"), 0);
  // The menu's order: by image, then by name.
  for (const auto& [at, button] : {std::pair{1, table}, std::pair{2, index}, std::pair{0, ampersand}, std::pair{1, table}})
  {
    // Filled anew in each round, as a user opening the menu again would cause; the items of the
    // round before are not reused.
    host.Workspace->PopupMenuButtonsPopup();
    const QList<QAction*> items = host.Workspace->PopupMenuButtons->actions();
    ASSERT_EQ(items.size(), 3);
    // Qt takes a single "&" in a menu text as the mark of a shortcut letter and hides it, so the
    // item has to carry "&&" for "A&B" to be shown.
    EXPECT_EQ(items.at(at)->text(), QString(button->text()).replace(QLatin1Char('&'), QLatin1String("&&")));
    items.at(at)->trigger();
    EXPECT_EQ(host.Workspace->PreviousQuickAccessButton(), button) << at;
    EXPECT_TRUE(button->DatabaseBaseFrame()->isVisible()) << at;
  }
}

TEST_F(DatabaseFrameTest, DraggedButtonsGoAfterATargetFromTheLeftAndBeforeOneFromTheRight)
{
  TWorkspaceHost host(*FixtureDatabase);
  for (const char* name : {"CUSTOMER", "Order", "TYPES"})
    host.Open(QString::fromUtf8(name), 0);
  // The drop is judged by the buttons' positions, which are valid only once the layout has run.
  // The same is needed again after the first drop has moved them.
  QCoreApplication::processEvents();
  host.Window.grab().save(QStringLiteral("/tmp/workspace_three_buttons.png"));
  const auto centre = [&host](const char* AName) { return host.Button(QString::fromUtf8(AName))->geometry().center(); };
  // CUSTOMER comes from the left of Order and lands after it. In the second drop TYPES comes from
  // the right of Order and lands before it.
  host.Workspace->ButtonDragDrop(*host.Button(QStringLiteral("CUSTOMER")), centre("Order"));
  EXPECT_EQ(host.Captions(), QStringList({QStringLiteral("Order"), QStringLiteral("CUSTOMER"), QStringLiteral("TYPES")}));
  QCoreApplication::processEvents();
  host.Workspace->ButtonDragDrop(*host.Button(QStringLiteral("TYPES")), centre("Order"));
  EXPECT_EQ(host.Captions(), QStringList({QStringLiteral("TYPES"), QStringLiteral("Order"), QStringLiteral("CUSTOMER")}));
  // The closing order stays the order of adding.
  host.Workspace->PanelButtonsClick(*host.Button(QStringLiteral("CUSTOMER")));
  host.Workspace->ActionClose->trigger();
  EXPECT_EQ(host.Workspace->PreviousQuickAccessButton()->text(), QStringLiteral("Order"));
}

TEST_F(DatabaseFrameTest, TheListWidthSurvivesARestartPerProfile)
{
  {
    // The inner block ends the first host before the ini file is read, so the width has been saved
    // by then, as at the end of a real session.
    TWorkspaceHost host(*FixtureDatabase, QStringLiteral("sales"));
    host.Workspace->Splitter->setSizes({321, 600});
  }
  TIniFile ini(FFolder.IniFile());
  // The key is "DBGridWidth" followed directly by the profile's name, which is how each profile
  // keeps its own width. The profile "other" has no such key yet and gets 250.
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("Database"), QStringLiteral("DBGridWidthsales"), 0), 321);
  TWorkspaceHost again(*FixtureDatabase, QStringLiteral("sales"));
  EXPECT_EQ(again.Workspace->Splitter->sizes().value(0), 321);
  TWorkspaceHost other(*FixtureDatabase, QStringLiteral("other"));
  EXPECT_EQ(other.Workspace->Splitter->sizes().value(0), 250);
}

TEST_F(DatabaseFrameTest, SelectDBObjectFromAFrameTrimsTheNameAndOpensIt)
{
  TWorkspaceHost host(*FixtureDatabase);
  TQuickAccessButton* customer = host.Open(QStringLiteral("CUSTOMER"), 0);
  // The blanks in front and the tab behind must be trimmed, since the name is then compared
  // exactly: "v_customer" below finds nothing and the number of buttons stays at 2.
  customer->DatabaseBaseFrame()->SelectDBObject(QStringLiteral("  V_CUSTOMER\t"));
  ASSERT_NE(host.Workspace->PreviousQuickAccessButton(), customer);
  EXPECT_EQ(host.Workspace->PreviousQuickAccessButton()->text(), QStringLiteral("V_CUSTOMER"));
  host.Workspace->SelectDBObject(QStringLiteral("v_customer"));
  EXPECT_EQ(host.Workspace->Buttons().size(), 2u) << "names are matched exactly";
}

TEST_F(DatabaseFrameTest, AFrameThatFailsToLoadShowsTheMessageAndTheNextClickRetries)
{
  TWorkspaceHost host(*FixtureDatabase);
  TQuickAccessButton* customer = host.Open(QStringLiteral("CUSTOMER"), 0);
  // Kept so that the connection can be repaired later, after LoseConnection has overwritten the
  // path.
  const QString database = host.Connection->Database();
  LoseConnection(*host.Connection);
  {
    TMessageCapture boxes;
    host.Open(QStringLiteral("V_CUSTOMER"), 1);
    // The table shown again in its place cannot reopen its rows, which the lost
    // connection closed, and says so first; then the failed load's own message.
    ASSERT_EQ(boxes.Messages().size(), 2u);
    for (const TMessageDlgRequest& message : boxes.Messages())
      EXPECT_TRUE(message.Text.contains(QStringLiteral("gone.fdb"))) << message.Text.toStdString();
  }
  TQuickAccessButton* view = host.Button(QStringLiteral("V_CUSTOMER"));
  ASSERT_NE(view, nullptr);
  // The failed object keeps its button, but without a frame. The missing frame is what makes the
  // next click try to load it again.
  EXPECT_EQ(view->DatabaseBaseFrame(), nullptr);
  EXPECT_EQ(host.Workspace->PreviousQuickAccessButton(), customer) << "the shown object stays";
  EXPECT_TRUE(customer->DatabaseBaseFrame()->isVisible());
  // A load that fails halfway must still release any painting it held back, or the window would
  // stay frozen after the message.
  ExpectEveryShownWidgetPaints(host.Window);
  host.Connection->SetDatabase(database);
  host.Connection->Connect();
  // The list's current row shows another object: the frame follows the button's image.
  host.Workspace->MemTable->Locate(QStringLiteral("NAME"), QStringLiteral("CUSTOMER"));
  view->Action()->trigger();
  ASSERT_NE(view->DatabaseBaseFrame(), nullptr);
  // The list's current row is the table CUSTOMER by now, so a frame chosen by that row would be
  // one for tables. Only the button's own image leads to the frame for views.
  EXPECT_NE(dynamic_cast<TDatabaseViewsFrame*>(view->DatabaseBaseFrame()), nullptr);
  EXPECT_EQ(view->DatabaseBaseFrame()->ObjectName(), QStringLiteral("V_CUSTOMER"));
}

TEST_F(DatabaseFrameTest, SwitchingAmongOpenedObjectsKeepsTheirFrames)
{
  TWorkspaceHost host(*FixtureDatabase);
  const QStringList names = host.Names(0).mid(0, 10);
  for (const QString& name : names)
    host.Open(name, 0);
  // The frames' addresses are noted after opening and compared after two rounds of switching: an
  // equal pointer means the frame was kept, not built again.
  std::vector<TDatabaseBaseFrame*> frames;
  for (TQuickAccessButton* button : host.Workspace->Buttons())
    frames.push_back(button->DatabaseBaseFrame());
  for (int round = 0; round < 2; ++round)
    for (TQuickAccessButton* button : host.Workspace->Buttons())
    {
      host.Workspace->PanelButtonsClick(*button);
      ExpectEveryShownWidgetPaints(host.Window);
    }
  for (size_t i = 0; i < frames.size(); ++i)
    EXPECT_EQ(host.Workspace->Buttons()[i]->DatabaseBaseFrame(), frames[i]);
  // Hiding and showing the workspace is another path on which painting could be left held, as is
  // closing a hovered button below.
  host.Workspace->SetVisible(false);
  host.Workspace->SetVisible(true);
  ExpectEveryShownWidgetPaints(host.Window);
  host.Hover(*host.Workspace->Buttons().front());
  host.Workspace->ActionCloseExecute();
  ExpectEveryShownWidgetPaints(host.Window);
}

TEST_F(DatabaseFrameTest, AConnectionLostBeforeTheListFillsShowsOneMessage)
{
  TWorkspaceHost host(*FixtureDatabase, QStringLiteral("lost"));
  // The host has already filled its list at this point, so it is the explicit reload that meets
  // the lost connection.
  LoseConnection(*host.Connection);
  TMessageCapture boxes;
  host.Workspace->GetConnectionItems();
  EXPECT_TRUE(boxes.OnlyText().startsWith(QStringLiteral("Connection \"lost\" error: \r\n\r\n")));
  // The failed reload has emptied the list, so even a name the database does have cannot be found,
  // and no button is made for it.
  host.Workspace->SelectDBObject(QStringLiteral("CUSTOMER"));  // finds nothing, opens nothing
  EXPECT_TRUE(host.Workspace->Buttons().empty());
}

// Every object of the database opens in a frame whose pages all show.
void OpenEveryObject(TWorkspaceHost& AHost)
{
  TMemTable& table = *AHost.Workspace->MemTable;
  const int rows = table.RecordCount();
  ASSERT_GT(rows, 0);
  for (int row = 0; row < rows; ++row)
  {
    // Record numbers start at 1, the loop at 0.
    table.SetRecNo(row + 1);
    const QString name = table.FieldByName(QStringLiteral("NAME")).AsString();
    const int pos = table.FieldByName(QStringLiteral("POS")).AsInteger();
    AHost.Workspace->OpenObject();
    TQuickAccessButton* button = AHost.Workspace->PreviousQuickAccessButton();
    ASSERT_NE(button, nullptr) << name.toStdString();
    ASSERT_EQ(button->text(), name);
    TDatabaseBaseFrame& frame = *button->DatabaseBaseFrame();
    for (int page = 0; page < frame.PageControl->PageCount(); ++page)
    {
      if (!frame.PageControl->Pages(page)->TabVisible())
        continue;
      frame.PageControl->SetActivePageIndex(page);
      // Calls the page's change handler directly, so that the checks below look at the page after
      // its content has been asked for.
      frame.PageControlChange();
      EXPECT_TRUE(frame.PageControl->ActivePage()->isVisible());
      for (QWidget* child : frame.PageControl->ActivePage()->findChildren<QWidget*>())
      {
        // Grids that are hidden within a page are left out, since only a grid on show has to have
        // its data open.
        if (auto* grid = dynamic_cast<TMyDBGrid*>(child); grid && grid->isVisible())
        {
          EXPECT_TRUE(grid->DataSet()->Active()) << name.toStdString() << " " << frame.PageControl->ActivePage()->Caption().toStdString();
        }
      }
    }
    if (frame.TabSheetSource->TabVisible())
    {
      EXPECT_FALSE(frame.RodiziziSource->Text().trimmed().isEmpty()) << name.toStdString() << " " << pos;
    }
  }
  // One button for each row: no object was skipped, and no two rows ended up sharing a button.
  EXPECT_EQ(int(AHost.Workspace->Buttons().size()), rows);
}

TEST_F(DatabaseFrameTest, EveryObjectOfTheFixtureOpensWithEveryPage)
{
  // Placed before the host, so that messages raised while the list loads count as well as those
  // raised by the pages.
  TMessageCapture boxes;
  TWorkspaceHost host(*FixtureDatabase);
  OpenEveryObject(host);
  EXPECT_TRUE(boxes.Messages().empty());
}

TEST_F(DatabaseFrameTest, EveryObjectOfEmployeeOpensWithEveryPage)
{
  if (!EmployeeDatabase)
    GTEST_SKIP() << "the example database script is not installed";
  TMessageCapture boxes;
  TWorkspaceHost host(*EmployeeDatabase, QStringLiteral("employee"));
  EXPECT_EQ(host.Names(0).size(), 10);
  OpenEveryObject(host);
  EXPECT_TRUE(boxes.Messages().empty());
}

// Double quotes delimit texts in dialect 1: the list and the frames name no column or
// sequence in them.
TEST_F(DatabaseFrameTest, EveryObjectOfADialectOneDatabaseOpensWithEveryPage)
{
  // QTemporaryDir replaces the six X with characters of its own and removes the folder when it is
  // destroyed. Declared first, it outlives the host, whose database file lies inside it.
  const QTemporaryDir folder(TFirebirdTestEnvironment::Folder() + QStringLiteral("/dialect1-XXXXXX"));
  TMessageCapture boxes;
  TWorkspaceHost host(CreateDialectOneDatabase(folder.filePath(QStringLiteral("dialect1.fdb"))), QStringLiteral("dialect1"));
  EXPECT_EQ(host.Names(0), QStringList(QStringLiteral("T")));
  EXPECT_EQ(host.Names(1), QStringList(QStringLiteral("V")));
  OpenEveryObject(host);
  auto* sequence = dynamic_cast<TDatabaseSequencesFrame*>(host.Open(QStringLiteral("S_NEXT"), 6)->DatabaseBaseFrame());
  ASSERT_NE(sequence, nullptr);
  // Writes a value and reads it back through the frame, so both statements have to work without
  // putting the sequence's name in double quotes. KEY tries the same with a word of the SQL
  // language as the name.
  sequence->ChangeSequenceValue(42);
  EXPECT_EQ(sequence->SequenceValue(), 42);
  auto* keyword = dynamic_cast<TDatabaseSequencesFrame*>(host.Open(QStringLiteral("KEY"), 6)->DatabaseBaseFrame());
  ASSERT_NE(keyword, nullptr);
  keyword->ChangeSequenceValue(7);
  EXPECT_EQ(keyword->SequenceValue(), 7);
  // Reports each message by its text, which tells more than a failed check for an empty list.
  for (const TMessageDlgRequest& message : boxes.Messages())
    ADD_FAILURE() << message.Text.toStdString();
}

TEST_F(DatabaseFrameTest, CommentsAreDrawnAfterTheNameWhateverTheirMarkupOrLines)
{
  TWorkspaceHost host(*FixtureDatabase);
  TDBGrid& grid = *host.Workspace->DBGrid;
  const TDBGridColumn& column = *grid.Columns().FindColumn(QStringLiteral("NAME"));
  // Runs the list's drawing handler on a white canvas and tells whether it changed any pixel. The
  // name itself is not drawn by the handler, so a row without a comment leaves the canvas as it
  // was.
  const auto drawn = [&](const QString& AName, int APos) {
    QImage canvas(400, 20, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QImage blank = canvas;
    {
      // The block ends the painter before the image is compared. The copy taken above is
      // unaffected by the painting, since QImage separates shared data on the first write.
      QPainter painter(&canvas);
      grid.OnDrawColumnCell(grid, painter, QRect(0, 0, 400, 20), AName, host.Row(AName, APos), column, TDBGridCellParams());
    }
    return canvas != blank;
  };
  EXPECT_TRUE(drawn(QStringLiteral("DOCUMENT"), 0));
  EXPECT_TRUE(drawn(QStringLiteral("V_DOCUMENT"), 1));
  EXPECT_TRUE(drawn(QStringLiteral("GTT_SESSION"), 0)) << "a comment in Cyrillic";
  EXPECT_FALSE(drawn(QStringLiteral("TYPES"), 0)) << "no comment, nothing drawn";
  // Changed with the host already built: the handler has to look at the option at each drawing,
  // not just when the list is loaded.
  OptionsContainer()->SetShowObjectComment(false);
  EXPECT_FALSE(drawn(QStringLiteral("DOCUMENT"), 0));
}

// The contrast ratio of two colours as the accessibility guidelines reckon it: 1 for
// alike colours, 21 for black on white.
double ContrastRatio(const QColor& AColor, const QColor& AOther)
{
  // Turns each channel from its stored value into linear light and weighs green most and blue
  // least, as the eye does. The 0.05 is included here: black gives 0.05 and white 1.05, and 1.05 /
  // 0.05 = 21.
  const auto luminance = [](const QColor& AValue) {
    const auto channel = [](double AChannel) {
      return AChannel <= 0.03928 ? AChannel / 12.92 : std::pow((AChannel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(AValue.redF()) + 0.7152 * channel(AValue.greenF()) + 0.0722 * channel(AValue.blueF()) + 0.05;
  };
  const double a = luminance(AColor);
  const double b = luminance(AOther);
  // The lighter colour goes on top, so the order of the arguments does not matter and the result
  // is never below 1.
  return qMax(a, b) / qMin(a, b);
}

// How far painted text stands out from its row: the row's colour is the commonest pixel
// of the area, and the text's the one farthest from it.
double TextContrast(const QImage& AImage, const QRect& AArea)
{
  // Cut to the image, because reading a pixel outside it is not valid. The area must still overlap
  // the image, as the commonest pixel is taken from what remains.
  const QRect text = AArea.intersected(AImage.rect());
  std::map<QRgb, int> counts;
  for (int y = text.top(); y <= text.bottom(); ++y)
    for (int x = text.left(); x <= text.right(); ++x)
      ++counts[AImage.pixel(x, y)];
  const QRgb background = std::max_element(counts.begin(), counts.end(), [](const auto& A, const auto& B) {
                            return A.second < B.second;
                          })->first;
  // Starts at the ratio of alike colours, so an area of a single colour gives 1. Smoothed letter
  // edges lie between text and row colour; taking the largest ratio picks the solid core of the
  // strokes.
  double contrast = 1;
  for (const auto& [pixel, count] : counts)
    contrast = qMax(contrast, ContrastRatio(QColor(pixel), QColor(background)));
  return contrast;
}

// The current row keeps its selection while the focus is elsewhere; in every skin its
// name must still read easily, and its comment, in the colour comments have on the other
// rows, must still stand out.
TEST_F(DatabaseFrameTest, TheUnfocusedSelectionIsReadableInEverySkin)
{
  for (const QString& skinName : SkinNames())
  {
    SCOPED_TRACE(skinName.toStdString());
    // Built before the host and destroyed after it in each pass, so the workspace lives entirely
    // under one skin.
    TSkinManager skin;
    skin.SetSkinName(skinName);
    skin.SetActive(true);
    TWorkspaceHost host(*FixtureDatabase);
    // Declared after the host, so it is destroyed first and takes itself out of the window. The
    // other way round the window would delete a child that lives on the stack.
    QLineEdit elsewhere;
    host.Window.layout()->addWidget(&elsewhere);
    elsewhere.show();
    TMyDBGrid& grid = *host.Workspace->DBGrid;
    const int row = host.Row(QStringLiteral("CUSTOMER"), 0);
    host.Workspace->MemTable->SetRecNo(row + 1);
    host.Window.activateWindow();
    elsewhere.setFocus();
    QApplication::processEvents();
    // The premise of the test: with the focus still inside the grid the selection would be painted
    // in its focused colours.
    ASSERT_FALSE(grid.isAncestorOf(QApplication::focusWidget()));
    QTableView& view = grid.View();
    const QImage image = view.viewport()->grab().toImage();
    SavePicture(image, QStringLiteral("e2eskin_unfocused_selection_%1.png").arg(skinName));
    const QRect cell = view.visualRect(view.model()->index(row, grid.Columns().FindColumn(QStringLiteral("NAME"))->Index()));
    // The name starts 21 pixels into the cell, after the image, and its end is measured with the
    // view's own font, so the row can be split into name and comment.
    const int nameEnd = cell.left() + 21 + view.fontMetrics().horizontalAdvance(QStringLiteral("CUSTOMER"));
    // 4.5 is the ratio the accessibility guidelines ask for text of normal size. The comment is
    // meant to be fainter than the name and only has to reach 2.5; its area starts 4 pixels after
    // the name so that no letter of the name is counted with it.
    EXPECT_GE(TextContrast(image, QRect(QPoint(cell.left() + 21, cell.top()), QPoint(nameEnd, cell.bottom()))), 4.5);
    EXPECT_GE(TextContrast(image, QRect(QPoint(nameEnd + 4, cell.top()), cell.bottomRight())), 2.5);
  }
}

} // namespace

namespace {

// A click of the left button on the button's close glyph, as the user makes it: the
// pointer comes over the button first.
void ClickCloseGlyph(TQuickAccessButton& AButton)
{
  const QPoint glyph = AButton.CloseGlyphRect().center();
  QTest::mouseMove(&AButton, glyph);
  QTest::mouseClick(&AButton, Qt::LeftButton, {}, glyph);
  QApplication::processEvents();
}

} // namespace

// Each button draws a close glyph left of its menu arrow; a click on it closes that
// button as the middle button does, a click beside it only activates the button.
TEST_F(DatabaseFrameTest, TheCloseGlyphOfAButtonClosesItLikeTheMiddleButton)
{
  TWorkspaceHost host(*FixtureDatabase);
  for (const char* name : {"CUSTOMER", "Order", "TYPES"})
    host.Open(QString::fromUtf8(name), 0);
  QApplication::processEvents();
  for (TQuickAccessButton* button : host.Workspace->Buttons())
  {
    const QRect glyph = button->CloseGlyphRect();
    EXPECT_TRUE(button->rect().contains(glyph)) << button->text().toStdString();
    // The caption ends before the glyph: its text fits left of it.
    EXPECT_GT(glyph.left(), button->fontMetrics().horizontalAdvance(button->text()) + 16) << button->text().toStdString();
  }
  SavePicture(host.Window, QStringLiteral("workspace_three_buttons.png"));

  // Beside the glyph: the button becomes current, nothing closes.
  TQuickAccessButton& customer = *host.Button(QStringLiteral("CUSTOMER"));
  // Eight pixels from the left edge is over the image, well away from the glyph.
  QTest::mouseClick(&customer, Qt::LeftButton, {}, QPoint(8, customer.height() / 2));
  EXPECT_EQ(host.Workspace->PreviousQuickAccessButton(), &customer);
  EXPECT_EQ(host.Captions().size(), 3);

  // A button that is not current goes alone; the current one and its frame stay.
  ClickCloseGlyph(*host.Button(QStringLiteral("TYPES")));
  EXPECT_EQ(host.Captions(), (QStringList{QStringLiteral("CUSTOMER"), QStringLiteral("Order")}));
  EXPECT_EQ(host.Workspace->PreviousQuickAccessButton(), &customer);
  EXPECT_TRUE(customer.DatabaseBaseFrame()->isVisible());

  // The current one, added first: the one added after it takes its place.
  ClickCloseGlyph(customer);
  EXPECT_EQ(host.Captions(), QStringList{QStringLiteral("Order")});
  ASSERT_NE(host.Workspace->PreviousQuickAccessButton(), nullptr);
  EXPECT_EQ(host.Workspace->PreviousQuickAccessButton()->text(), QStringLiteral("Order"));
  EXPECT_TRUE(host.Workspace->PreviousQuickAccessButton()->DatabaseBaseFrame()->isVisible());

  // Pressed on the glyph and released beside it: nothing happens, as with any button.
  TQuickAccessButton& order = *host.Button(QStringLiteral("Order"));
  // The press alone must not close: the release at (4, 4) is outside the glyph, which lets the
  // user change their mind.
  QTest::mousePress(&order, Qt::LeftButton, {}, order.CloseGlyphRect().center());
  QTest::mouseRelease(&order, Qt::LeftButton, {}, QPoint(4, 4));
  QApplication::processEvents();
  EXPECT_EQ(host.Captions(), QStringList{QStringLiteral("Order")});

  // The middle button anywhere on it closes it all the same; the last close shows the caption.
  QTest::mouseClick(&order, Qt::MiddleButton, {}, QPoint(8, order.height() / 2));
  QApplication::processEvents();
  EXPECT_TRUE(host.Workspace->Buttons().empty());
  EXPECT_TRUE(host.Workspace->LabelContent->isVisible());
}
