/*
 * Tests the database search view by driving its real controls against live Firebird databases and
 * reading back what its grid holds. The fixture keeps two databases for the whole suite, while
 * each test opens its own workspace host and places a view beside it with MakeFind. Search then
 * types a text and presses Enter, Groups reads the captions of the grid's bands, and Names reads
 * the rows of one kind straight from the memory table. Tests of opening a hit look at the
 * workspace's quick access button, and captured message boxes show whether a search stayed silent.
 * MakeFind has to run before the other helpers, which use Find unchecked.
 */
#include "app/workspace/Reredure.Frame.Find.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "common/Reredure.Options.Container.h"
#include "controls/MyComponent.MultiStringHolder.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.Panel.h"
#include "platform/DBGrid.h"
#include "platform/DataSet.Fields.h"
#include "platform/Firebird.Query.h"
#include "platform/MemTable.h"
#include "platform/StringList.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/app/workspace/WorkspaceDatabases.h"
#include "tests/app/workspace/WorkspaceHost.h"
#include "tests/support/MessageCapture.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// One value of the first row of a statement on the connection.
int SelectCount(TConnection& AConnection, const QString& ASQL)
{
  // The statement has to return a row, since the first field is read without a check for an empty
  // result. The query lives only for this call, so it is gone before the view under test runs its
  // own statements.
  TIBCQuery query(&AConnection);
  query.SetSQL(ASQL);
  query.Open();
  return query.Fields(0).AsInteger();
}

// The constructor's body runs once the members exist, so the options are read with the settings
// folder already in place. The destructor's body runs before the members go, so the options are
// freed while that folder still stands.
class FindFrameTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    // The suite takes over ownership from the smart pointers here and gives it up in
    // TearDownTestSuite. The employee database may come back null, which the test using it has to
    // check.
    FixtureDatabase = CreateWorkspaceFixtureDatabase().release();
    EmployeeDatabase = CreateEmployeeDatabase().release();
  }
  static void TearDownTestSuite()
  {
    // Deleting a null pointer does nothing, so a missing employee database needs no case of its
    // own.
    delete std::exchange(FixtureDatabase, nullptr);
    delete std::exchange(EmployeeDatabase, nullptr);
  }

  FindFrameTest() { OptionsContainer()->ReadIniFile(); }
  ~FindFrameTest() override { FreeOptionsContainer(); }

  // A search view beside the workspace of the host, as the connection tab has it.
  TFindFrame& MakeFind(TWorkspaceHost& AHost)
  {
    // Putting the view into the window's layout makes it a child of that window, which deletes it
    // along with itself. A test that needs it gone earlier deletes it and sets Find to null.
    Find = new TFindFrame(&AHost.Window, AHost.Connection.get(), AHost.Workspace);
    AHost.Window.layout()->addWidget(Find);
    Find->SetVisible(true);
    return *Find;
  }

  // The tests read the results right after this returns, so they rely on the key press running the
  // whole search and not merely starting it. The text replaces what an earlier search left in the
  // box.
  void Search(const QString& AText)
  {
    Find->ComboEditFind->setText(AText);
    QTest::keyClick(Find->ComboEditFind, Qt::Key_Return);
  }

  // The group texts in the order the grid shows them, as their bands draw them.
  QStringList Groups() const
  {
    // Row numbers of the memory table are passed to the grid as they are, so both have to keep the
    // same order. The caption comes from the grid's own handler and includes the count, as in
    // "Tables (1)".
    QStringList groups;
    for (int row = 0; row < Find->MemTable->RecordCount(); ++row)
      if (Find->DBGrid->RowStartsGroup(row))
      {
        TDBGridGroupRowParams params;
        Find->DBGrid->OnGetGroupRowParams(*Find->DBGrid, row, params);
        groups << params.Text;
      }
    return groups;
  }
  // AGroup is the bare DATA value, such as "Tables", not the caption with its count. An unknown
  // group gives an empty list, and the names come in the order of the table's rows.
  QStringList Names(const QString& AGroup) const
  {
    QStringList names;
    TMemTable& table = *Find->MemTable;
    for (int row = 0; row < table.RecordCount(); ++row)
      if (table.RecordText(row, table.FieldByName(QStringLiteral("DATA")).Index(), false) == AGroup)
        names << table.RecordText(row, table.FieldByName(QStringLiteral("NAME")).Index(), false);
    return names;
  }

  // Shared by the tests of the suite, so a test that needs other objects creates a database of its
  // own instead of altering these.
  static TFirebirdTestDatabase* FixtureDatabase;
  static TFirebirdTestDatabase* EmployeeDatabase;
  // Members are built in the order declared and destroyed in reverse, so the folder is there
  // before the data modules and outlasts them.
  TSettingsTestFolder FFolder;
  TMainDataModule FMainDataModule;
  TSQLGeneratorDataModule FGenerator;
  // Set by MakeFind and owned by the host's window. It is not reset when a host goes, so it may be
  // used only while the host it was made for lives.
  TFindFrame* Find = nullptr;
};

TFirebirdTestDatabase* FindFrameTest::FixtureDatabase = nullptr;
TFirebirdTestDatabase* FindFrameTest::EmployeeDatabase = nullptr;

TEST_F(FindFrameTest, TheGroupsComeInKindOrderWithTheirCounts)
{
  ASSERT_NE(EmployeeDatabase, nullptr) << "the example employee script is not installed";
  TWorkspaceHost host(*EmployeeDatabase, QStringLiteral("employee"));
  MakeFind(host);
  EXPECT_FALSE(Find->PanelGrid->isVisible()) << "before the first search only the box shows";
  // Catches message boxes from here on, so that the last check can prove that none of the searches
  // raised one.
  TMessageCapture boxes;
  struct TCase
  {
    QString Text;
    QStringList Groups;
  };
  const QStringList cust{"Tables (1)",     "Table Columns (3)", "Table Column Domain (2)", "Procedure Source (2)",
                         "Triggers (1)",   "Trigger Source (1)", "Sequences (1)",           "Exceptions (2)",
                         "Domains (1)",    "Indices (2)"};
  // Blanks and control characters around the text are dropped and case is ignored, so the first
  // three texts give the same groups. Quotes go through as plain characters. An underscore stands
  // for any one character: "cu_t" matches "cust" and so gives the same list. The literal with \x01
  // is split because the c of "cust" would otherwise be read as another hex digit.
  const TCase cases[] = {
    {QStringLiteral("cust"), cust},
    {QStringLiteral("  CUST \t"), cust},
    {QStringLiteral("\x01" "cust\x02"), cust},
    {QStringLiteral("phone_l"), {"Views (1)"}},
    {QStringLiteral("o'brien\"x"), {}},
    {QStringLiteral("cu_t"), cust},
  };
  for (const TCase& c : cases)
  {
    // The same view serves all the cases, so the text with quotes, which finds nothing, also shows
    // that the groups of the search before it are cleared.
    Search(c.Text);
    EXPECT_EQ(Groups(), c.Groups) << c.Text.toStdString() << ": " << Groups().join(u'|').toStdString();
  }
  Search(QStringLiteral("cust"));
  EXPECT_EQ(Names(QStringLiteral("Tables")), QStringList({"CUSTOMER"}));
  EXPECT_TRUE(Names(QStringLiteral("Table Columns")).contains(QStringLiteral("CUSTOMER.CUST_NO")));
  const QStringList sources = Names(QStringLiteral("Procedure Source"));
  // Stops the test unless there are two rows, because sources[0] below would otherwise read past
  // the end of the list.
  ASSERT_EQ(sources.size(), 2);
  EXPECT_TRUE(sources[0].startsWith(QStringLiteral("PROCEDURE MAIL_LABEL ... AS "))) << sources[0].toStdString();
  for (const QString& source : sources)
    EXPECT_FALSE(source.contains(u'\n') || source.contains(u'\r')) << "the source on one line";
  EXPECT_TRUE(Find->PanelGrid->isVisible());
  EXPECT_TRUE(Find->DBGrid->isVisible());
  EXPECT_EQ(Find->PanelFind->height(), Find->ComboEditFind->height() + 10) << "the box sits in a top bar";
  EXPECT_TRUE(boxes.Messages().empty());
}

TEST_F(FindFrameTest, AnEmptyTextOrAWildcardMatchesEveryRowOfEveryPart)
{
  TWorkspaceHost host(*FixtureDatabase);
  MakeFind(host);
  // The expected counts come from the system tables, so the test holds when the fixture gains
  // objects. A relation without view BLR is a table, and COALESCE counts a NULL system flag as a
  // user's object.
  const int tables = SelectCount(*host.Connection, QStringLiteral("SELECT COUNT(*) FROM rdb$relations WHERE rdb$view_blr IS NULL "
                                                                  "AND COALESCE(rdb$system_flag, 0) = 0"));
  // For a view's column rdb$base_field names the column it is drawn from, so asking for NULL
  // leaves such columns out of the count.
  const int columns = SelectCount(*host.Connection, QStringLiteral("SELECT COUNT(*) FROM rdb$relation_fields "
                                                                   "WHERE COALESCE(rdb$system_flag, 0) = 0 AND rdb$base_field IS NULL"));
  // Once its blanks are trimmed the third text is empty too, so it has to act like the first.
  for (const QString& text : {QString(), QStringLiteral("%"), QStringLiteral(" \t ")})
  {
    Search(text);
    const QStringList groups = Groups();
    ASSERT_FALSE(groups.isEmpty());
    EXPECT_EQ(groups.first(), QStringLiteral("Tables (%1)").arg(tables)) << text.toStdString();
    EXPECT_EQ(groups.at(1), QStringLiteral("Table Columns (%1)").arg(columns));
    // The two kinds of rows of functions and of packages share a group, named after its first row.
    for (const char* group : {"Views", "Procedures", "Function", "Package", "Triggers", "Sequences", "Exceptions",
                              "Roles", "Domains", "Indices", "Constraints", "UDFs"})
      EXPECT_TRUE(std::any_of(groups.begin(), groups.end(),
                              [group](const QString& AText) { return AText.startsWith(QLatin1String(group)); }))
        << group;
  }
}

TEST_F(FindFrameTest, NothingFoundHidesTheGridAndSaysSo)
{
  TWorkspaceHost host(*FixtureDatabase);
  MakeFind(host);
  TMessageCapture boxes;
  for (const QString& text : {QStringLiteral("no such name anywhere"), QString(8191, u'x'), QStringLiteral("a'b\"c;--")})
  {
    // Brings the grid back before each text, so that finding it hidden afterwards is the work of
    // the search under test and not left over from the round before.
    Search(QStringLiteral("CUSTOMER"));
    ASSERT_TRUE(Find->DBGrid->isVisible());
    Search(text);
    EXPECT_FALSE(Find->DBGrid->isVisible()) << text.size();
    EXPECT_TRUE(Find->LabelGrid->isVisible());
    EXPECT_EQ(Find->LabelGrid->text(), QStringLiteral("Data not found."));
    EXPECT_EQ(Find->MemTable->RecordCount(), 0);
  }
  // The streamed part is evaluated only when the check fails, that is, when there is a message, so
  // front() is never called on an empty list.
  EXPECT_TRUE(boxes.Messages().empty()) << boxes.Messages().front().Text.toStdString();
  // Longer than the statement takes: the server's message, once, and the view stays usable.
  Search(QString(10000, u'x'));
  ASSERT_EQ(boxes.Messages().size(), 1u);
  EXPECT_TRUE(boxes.Messages().front().Text.contains(QStringLiteral("truncation")));
  EXPECT_FALSE(Find->DBGrid->isVisible());
  Search(QStringLiteral("CUSTOMER"));
  EXPECT_TRUE(Find->DBGrid->isVisible());
}

TEST_F(FindFrameTest, AServerRefusingTheNewPartsIsAskedAgainWithoutThem)
{
  TWorkspaceHost host(*FixtureDatabase);
  MakeFind(host);
  // With false the stored statement comes back as it is, its two markers being mere SQL comments
  // that a server skips. With true the parts for functions and packages stand in their places.
  EXPECT_EQ(Find->GetSearchSQL(false), Find->MultiStringHolder->GetStringByName(QStringLiteral("FindSQL")));
  EXPECT_TRUE(Find->GetSearchSQL(false).contains(QStringLiteral("\r\n/*FUNCTIONS*/\r\n/*PACKAGES*/\r\n")));
  const QString full = Find->GetSearchSQL(true);
  EXPECT_FALSE(full.contains(QStringLiteral("/*FUNCTIONS*/")) || full.contains(QStringLiteral("/*PACKAGES*/")));
  EXPECT_LT(full.indexOf(QStringLiteral("'Functions'")), full.indexOf(QStringLiteral("'Packages'")));
  TMessageCapture boxes;
  // Shows first that the full statement finds the function, so that its absence after the change
  // below can only come from the parts being left out.
  Search(QStringLiteral("F_DOUBLE"));
  EXPECT_EQ(Names(QStringLiteral("Functions")), QStringList({"F_DOUBLE"}));
  // Parts that the server cannot run stand for those an older server does not know.
  Find->MultiStringHolder->GetStringsByName(QStringLiteral("DBObjectsSQLFunctions"))
    ->SetText(QStringLiteral("UNION -- Not supported < 3.0\nSELECT 8, 'Functions', NAME, NAME FROM no_such_table"));
  Search(QStringLiteral("F_DOUBLE"));
  EXPECT_TRUE(Names(QStringLiteral("Functions")).isEmpty());
  EXPECT_TRUE(Names(QStringLiteral("Function Source")).isEmpty());
  // The other kinds still have to be found by the second attempt, and the refusal of the first one
  // must not reach the user as a message.
  Search(QStringLiteral("CUSTOMER"));
  EXPECT_EQ(Groups().first(), QStringLiteral("Tables (1)"));
  EXPECT_TRUE(boxes.Messages().empty());
}

// A packaged routine is found in its package's source, which opens the package: the
// workspace lists it nowhere else.
TEST_F(FindFrameTest, APackagedRoutineIsFoundInItsPackageOnly)
{
  TWorkspaceHost host(*FixtureDatabase);
  MakeFind(host);
  // LATER gives a row for the header of its package and none among the procedures, whereas TWICE
  // does get a row among the functions, with the package's name in front.
  Search(QStringLiteral("LATER"));
  EXPECT_TRUE(Names(QStringLiteral("Procedures")).isEmpty());
  EXPECT_EQ(Names(QStringLiteral("Package Header Source")).size(), 1);
  Search(QStringLiteral("TWICE"));
  EXPECT_EQ(Names(QStringLiteral("Functions")), QStringList({"PK_TOOLS.TWICE"}));
  EXPECT_EQ(Names(QStringLiteral("Package Body Source")).size(), 1);
  Search(QStringLiteral("P_CUSTOMERS"));
  EXPECT_EQ(Names(QStringLiteral("Procedures")), QStringList({"P_CUSTOMERS"}));
}

TEST_F(FindFrameTest, AHitOpensItsObjectInTheWorkspace)
{
  TWorkspaceHost host(*FixtureDatabase);
  MakeFind(host);
  Search(QStringLiteral("MESSAGE"));
  // Also guards the loop below, which has no bound of its own and ends only because this row is
  // known to exist.
  ASSERT_EQ(Names(QStringLiteral("Table Columns")), QStringList({"LOG_ENTRY.MESSAGE"}));
  // A double click on the column's row opens its table.
  QTableView& view = Find->DBGrid->View();
  int row = 0;
  while (Find->MemTable->RecordText(row, Find->MemTable->FieldByName(QStringLiteral("NAME")).Index(), false) !=
         QLatin1String("LOG_ENTRY.MESSAGE"))
    ++row;
  const QModelIndex index = view.model()->index(row, Find->MemTable->FieldByName(QStringLiteral("NAME")).Index());
  // visualRect gives viewport coordinates, which is why the clicks go to the viewport and not to
  // the view.
  const QRect cell = view.visualRect(index);
  // Qt's item views take a double click as such only on the cell that was pressed last, so a plain
  // click has to come first.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cell.center());
  ASSERT_NE(host.Workspace->PreviousQuickAccessButton(), nullptr);
  EXPECT_EQ(host.Workspace->PreviousQuickAccessButton()->text(), QStringLiteral("LOG_ENTRY"));
  // Enter on a domain's row opens the domain.
  Search(QStringLiteral("D_CODE"));
  // Enter acts on the current record, and the text may have hits in other groups, so the domain's
  // row is made current first.
  ASSERT_TRUE(Find->MemTable->Locate(QStringLiteral("DATA"), QStringLiteral("Domains")));
  QTest::keyClick(&view, Qt::Key_Return);
  EXPECT_EQ(host.Workspace->PreviousQuickAccessButton()->text(), QStringLiteral("D_CODE"));
}

// Check constraints went unfound (their triggers are the system's), and the other
// constraints were listed by their indices' names, so that an unnamed one showed as
// RDB$PRIMARY1 and opened nothing, and a named one opened its index.
TEST_F(FindFrameTest, ConstraintsAreFoundByTheirNamesAndOpenAsConstraints)
{
  TWorkspaceHost host(*FixtureDatabase);
  MakeFind(host);
  // The check constraint is missing from the indices expected below because no index stands behind
  // it, while the primary, foreign and unique ones have an index of the same name.
  Search(QStringLiteral("_DOCUMENT"));
  EXPECT_EQ(Names(QStringLiteral("Constraints")),
            QStringList({"CK_DOCUMENT_PAGES", "FK_DOCUMENT_CUSTOMER", "PK_DOCUMENT", "UQ_DOCUMENT_SERIAL"}));
  EXPECT_EQ(Names(QStringLiteral("Indices")), QStringList({"FK_DOCUMENT_CUSTOMER", "PK_DOCUMENT", "UQ_DOCUMENT_SERIAL"}));
  // INTEG_ begins the names the server gives to unnamed constraints. Those for NOT NULL are left
  // out of the count, as the view does not list them.
  const int unnamed = SelectCount(*host.Connection, QStringLiteral("SELECT COUNT(*) FROM rdb$relation_constraints "
                                                                   "WHERE rdb$constraint_name STARTING WITH 'INTEG_' "
                                                                   "AND rdb$constraint_type <> 'NOT NULL'"));
  // With no unnamed constraint in the fixture the comparison below would pass without showing
  // anything.
  ASSERT_GT(unnamed, 0);
  Search(QStringLiteral("INTEG"));
  EXPECT_EQ(Names(QStringLiteral("Constraints")).size(), unnamed);
  Search(QStringLiteral("RDB$PRIMARY"));
  for (const QString& name : Names(QStringLiteral("Constraints")))
    EXPECT_TRUE(name.startsWith(QStringLiteral("INTEG_"))) << name.toStdString();

  // The constraint and its index share this name, so the button's text is the same for both and
  // only its image, 32 or 31, tells which of them was opened.
  Search(QStringLiteral("PK_DOCUMENT"));
  struct TCase
  {
    const char* Group;
    int Image;
  };
  for (const TCase& c : {TCase{"Constraints", 32}, TCase{"Indices", 31}})
  {
    ASSERT_TRUE(Find->MemTable->Locate(QStringLiteral("DATA"), QLatin1String(c.Group))) << c.Group;
    QTest::keyClick(&Find->DBGrid->View(), Qt::Key_Return);
    ASSERT_NE(host.Workspace->PreviousQuickAccessButton(), nullptr);
    EXPECT_EQ(host.Workspace->PreviousQuickAccessButton()->text(), QStringLiteral("PK_DOCUMENT"));
    EXPECT_EQ(host.Workspace->PreviousQuickAccessButton()->ImageIndex(), c.Image) << c.Group;
  }
}

// Through a connection without a character set the typed text was upper-cased as bytes,
// so that no lower-case non-Latin letter ever matched a name or a source.
TEST_F(FindFrameTest, NonLatinTextsAreFoundInAnyCaseWhateverTheConnectionsCharacterSet)
{
  // A database of its own, since the script adds objects that the shared fixture's tests do not
  // expect.
  TFirebirdTestDatabase database;
  RunFirebirdTestScript(*OpenGeneratorConnection(database),
                        QStringLiteral("CREATE TABLE \"Таблица\" (\"Ключ\" INTEGER);\n"
                                       "SET TERM ^;\n"
                                       "CREATE PROCEDURE P_GREET RETURNS (R VARCHAR(20)) AS BEGIN R = 'Привет'; SUSPEND; END^\n"
                                       "SET TERM ;^\n"
                                       "COMMIT;\n"));
  TMessageCapture boxes;
  // The same objects are searched through each character set, so the expected names do not depend
  // on how the connection carries its text.
  for (const char* charset : {"NONE", "UTF8", "WIN1251"})
  {
    TWorkspaceHost host(OpenGeneratorConnection(database, QLatin1String(charset)), QStringLiteral("international"));
    MakeFind(host);
    for (const QString& text : {QStringLiteral("таб"), QStringLiteral("ТАБЛ"), QStringLiteral("Таблица")})
    {
      Search(text);
      EXPECT_EQ(Names(QStringLiteral("Tables")), QStringList({"Таблица"})) << charset << " " << text.toStdString();
    }
    Search(QStringLiteral("ключ"));
    EXPECT_EQ(Names(QStringLiteral("Table Columns")), QStringList({"Таблица.Ключ"})) << charset;
    Search(QStringLiteral("ПРИВЕТ"));
    EXPECT_EQ(Names(QStringLiteral("Procedure Source")).size(), 1) << charset;
    // The view ends its queries and goes while the host's connection is still there. Each round
    // makes a new host, so Find must not keep pointing at the old view.
    Find->CloseQueries();
    delete std::exchange(Find, nullptr);
  }
  EXPECT_TRUE(boxes.Messages().empty()) << boxes.Messages().front().Text.toStdString();
}

// A UTF8 database whose sources hold Japanese, searched through a WIN1252 profile: the
// server could not hand such a source's snippet over in that character set, and the
// whole search failed, even for a word of plain letters.
TEST_F(FindFrameTest, SourcesTheConnectionCannotCarryAreFoundInTheirOwnLetters)
{
  struct TCase
  {
    const char* Group;
    const char* Word;
    const char* Object;
    const char* Snippet;
  };
  // The 300 ideographs come first so that the shown snippet ends among them. The 70000 letters
  // after them take the source past 64 KB, so it cannot be read as one short string.
  const QString longComment = QStringLiteral("/* LONG_WORD %1 %2 */").arg(QString(300, QChar(0x5B57)), QString(70000, u'x'));
  // The snippets show how line breaks are flattened: in P1 a CR LF and two spaces follow BEGIN,
  // and three spaces are expected, so the pair of characters becomes one space.
  const TCase cases[] = {
    {"Procedure Source", "PROC_WORD", "P1", "PROCEDURE P1 ... AS BEGIN   /* PROC_WORD 手続き */ END"},
    {"Function Source", "FUNC_WORD", "F1", "FUNCTION F1 ... AS BEGIN /* FUNC_WORD 関数 */ RETURN 1; END"},
    {"Package Header Source", "HEAD_WORD", "PK1", "PACKAGE PK1 ... AS BEGIN /* HEAD_WORD 頭部 */ PROCEDURE Q1; END"},
    {"Package Body Source", "BODY_WORD", "PK1", "PACKAGE PK1 ... AS BEGIN PROCEDURE Q1 AS BEGIN /* BODY_WORD 本体 */ END END"},
    {"Trigger Source", "TRIG_WORD", "TR1", "TRIGGER TR1 ... AS BEGIN /* TRIG_WORD 触発 */ END"},
  };
  TFirebirdTestDatabase database;
  // The names of the table and its column use letters that WIN1252 has, unlike the Japanese in the
  // sources, so only the sources go beyond what the searching connection can carry.
  RunFirebirdTestScript(*OpenGeneratorConnection(database),
                        QStringLiteral("CREATE TABLE \"Ñandú\" (\"Größe\" INTEGER);\n"
                                       "SET TERM ^;\n"
                                       "CREATE PROCEDURE P1 AS BEGIN\r\n  /* PROC_WORD 手続き */\nEND^\n"
                                       "CREATE FUNCTION F1 RETURNS INTEGER AS BEGIN /* FUNC_WORD 関数 */ RETURN 1; END^\n"
                                       "CREATE PACKAGE PK1 AS BEGIN /* HEAD_WORD 頭部 */ PROCEDURE Q1; END^\n"
                                       "CREATE PACKAGE BODY PK1 AS BEGIN PROCEDURE Q1 AS BEGIN /* BODY_WORD 本体 */ END END^\n"
                                       "CREATE TRIGGER TR1 FOR \"Ñandú\" BEFORE INSERT AS BEGIN /* TRIG_WORD 触発 */ END^\n"
                                       "CREATE PROCEDURE P_LONG AS BEGIN %1 END^\n"
                                       "SET TERM ;^\n"
                                       "COMMIT;\n")
                          .arg(longComment));
  TMessageCapture boxes;
  TWorkspaceHost host(OpenGeneratorConnection(database, QStringLiteral("WIN1252")), QStringLiteral("west"));
  MakeFind(host);
  for (const TCase& c : cases)
  {
    Search(QString::fromLatin1(c.Word).toLower());
    EXPECT_EQ(Names(QLatin1String(c.Group)), QStringList(QString::fromUtf8(c.Snippet))) << c.Word;
    ASSERT_TRUE(Find->MemTable->Locate(QStringLiteral("DATA"), QLatin1String(c.Group))) << c.Word;
    // The NAME column holds the snippet for a source, so the object it belongs to is kept apart in
    // OBJECTNAME.
    EXPECT_EQ(Find->MemTable->FieldByName(QStringLiteral("OBJECTNAME")).AsString(), QLatin1String(c.Object));
  }
  Search(QStringLiteral("long_word"));
  const QString snippet = QStringLiteral("PROCEDURE P_LONG ... AS BEGIN %1 END").arg(longComment).left(250);
  EXPECT_EQ(Names(QStringLiteral("Procedure Source")), QStringList(snippet)) << "250 letters of the source";
  Search(QStringLiteral("ñandú"));
  EXPECT_EQ(Names(QStringLiteral("Tables")), QStringList(QStringLiteral("Ñandú")));
  Search(QStringLiteral("größe"));
  EXPECT_EQ(Names(QStringLiteral("Table Columns")), QStringList(QStringLiteral("Ñandú.Größe")));
  // The two procedures are P1 and P_LONG. Q1 has no row of its own here because its text is part
  // of the package.
  Search(QString());
  EXPECT_EQ(Names(QStringLiteral("Procedure Source")).size(), 2) << "an empty text reads every source";
  EXPECT_EQ(Names(QStringLiteral("Package Body Source")).size(), 1);
  EXPECT_TRUE(boxes.Messages().empty()) << boxes.Messages().front().Text.toStdString();

  // A word the profile's character set cannot carry is refused as such; a profile in
  // UTF8 finds it.
  Search(QStringLiteral("手続き"));
  ASSERT_EQ(boxes.Messages().size(), 1u);
  EXPECT_EQ(boxes.Messages().front().Text, QStringLiteral("The text cannot be written in the character set WIN1252"));
  EXPECT_FALSE(Find->DBGrid->isVisible());
  // Find is about to be set to a view in another window, so the first one is deleted while Find
  // still points to it.
  delete std::exchange(Find, nullptr);
  TWorkspaceHost unicode(OpenGeneratorConnection(database), QStringLiteral("unicode"));
  MakeFind(unicode);
  Search(QStringLiteral("手続き"));
  EXPECT_EQ(Names(QStringLiteral("Procedure Source")), QStringList(QString::fromUtf8(cases[0].Snippet)));
  // The count is still the one from the refused search, so the UTF8 profile raised no message.
  EXPECT_EQ(boxes.Messages().size(), 1u);
}

// A function of a package was listed as a function of its own, which the object list
// does not hold: opening it opened nothing.
TEST_F(FindFrameTest, AFunctionOfAPackageShowsItsPackageAndOpensIt)
{
  TWorkspaceHost host(*FixtureDatabase);
  MakeFind(host);
  struct TCase
  {
    QString Text;
    QString Name;
    QString Package;
  };
  // The second package has a mixed-case name with a space, so the name has to reach the workspace
  // exactly as stored, neither upper-cased nor cut at the blank.
  const TCase cases[] = {{QStringLiteral("twice"), QStringLiteral("PK_TOOLS.TWICE"), QStringLiteral("PK_TOOLS")},
                         {QStringLiteral("F_IN"), QStringLiteral("Pk Mixed.F_IN"), QStringLiteral("Pk Mixed")}};
  for (const TCase& c : cases)
  {
    Search(c.Text);
    ASSERT_EQ(Names(QStringLiteral("Functions")), QStringList({c.Name})) << c.Text.toStdString();
    ASSERT_TRUE(Find->MemTable->Locate(QStringLiteral("DATA"), QStringLiteral("Functions")));
    QTest::keyClick(&Find->DBGrid->View(), Qt::Key_Return);
    ASSERT_NE(host.Workspace->PreviousQuickAccessButton(), nullptr) << c.Text.toStdString();
    EXPECT_EQ(host.Workspace->PreviousQuickAccessButton()->text(), c.Package);
    EXPECT_EQ(host.Workspace->PreviousQuickAccessButton()->ImageIndex(), TFindFrame::GetObjectImageIndex(9));
  }
  // A function outside any package keeps its plain name, without a prefix.
  Search(QStringLiteral("F_DOUBLE"));
  EXPECT_EQ(Names(QStringLiteral("Functions")), QStringList({"F_DOUBLE"}));
}

// The table PKG comes first in the object list, where the package's function opened it.
TEST_F(FindFrameTest, AFunctionOfAPackageOpensThePackageWhateverSharesItsName)
{
  const auto database = CreatePackagedRoutineDatabase();
  TWorkspaceHost host(*database);
  MakeFind(host);
  Search(QStringLiteral("F"));
  ASSERT_EQ(Names(QStringLiteral("Functions")), QStringList({"F", "PKG.F"}));
  // The last number is the workspace's kind, from which the expected image is taken: 4 for the
  // package and 3 for the function. The image matters because the table PKG would give the button
  // the same text.
  for (const auto& [name, opened, kind] : {std::tuple{"PKG.F", "PKG", 4}, std::tuple{"F", "F", 3}})
  {
    // Both rows have the same DATA value, so the name is needed as a second key to reach PKG.F
    // behind F.
    ASSERT_TRUE(Find->MemTable->Locate(QStringLiteral("DATA;NAME"), QVariantList{QStringLiteral("Functions"), QLatin1String(name)}));
    QTest::keyClick(&Find->DBGrid->View(), Qt::Key_Return);
    ASSERT_NE(host.Workspace->PreviousQuickAccessButton(), nullptr) << name;
    EXPECT_EQ(host.Workspace->PreviousQuickAccessButton()->text(), QLatin1String(opened)) << name;
    EXPECT_EQ(host.Workspace->PreviousQuickAccessButton()->ImageIndex(), TDatabaseFrame::ObjectImageIndex(kind)) << name;
  }
}

TEST_F(FindFrameTest, ASecondEnterOrAClosedTabDuringTheSearchIsSafe)
{
  TWorkspaceHost host(*FixtureDatabase);
  MakeFind(host);
  int opened = 0;
  // Counts how often the result is opened, so a search started inside another would show as 2.
  Find->QueryData->AfterOpen = [&opened](TDataSet&) { ++opened; };
  Find->ComboEditFind->setText(QStringLiteral("CUSTOMER"));
  // The Enter arrives while the search lets the pending messages through.
  QCoreApplication::postEvent(Find->ComboEditFind, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
  Find->Search();
  EXPECT_EQ(opened, 1) << "no nested search";
  EXPECT_EQ(Groups().first(), QStringLiteral("Tables (1)"));
  // The tab goes while the search waits for the pending messages.
  TFindFrame* find = Find;
  // The timer fires as soon as the search lets events through. The lambda keeps its own copy of
  // the pointer, so it does not depend on Find.
  QTimer::singleShot(0, [find] {
    find->CloseQueries();
    delete find;
  });
  // The view is deleted during this call, so Search has to return without touching its members
  // again. Find is cleared afterwards because it still holds the old address.
  find->Search();
  Find = nullptr;
}

} // namespace
