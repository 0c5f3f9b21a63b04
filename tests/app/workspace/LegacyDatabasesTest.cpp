// Databases as they are found in the wild, opened as their users open them: dialect 1
// databases, whose double quotes delimit texts.
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/workspace/Reredure.Frame.Database.Data.h"
#include "app/workspace/Reredure.Frame.Database.DataPump.h"
#include "app/workspace/Reredure.Frame.Database.Info.h"
#include "app/workspace/Reredure.Frame.Database.Kind.h"
#include "app/workspace/Reredure.Frame.Database.Sequences.h"
#include "app/workspace/Reredure.Frame.Database.Source.h"
#include "app/workspace/Reredure.Frame.Database.Tables.h"
#include "app/workspace/Reredure.Frame.Database.Views.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.ResultPanel.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"
#include "app/workspace/Reredure.Document.Builder.h"
#include "platform/Firebird.Transaction.h"
#include "common/Reredure.Options.Container.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.PageControl.h"
#include "platform/Action.h"
#include "platform/DataSet.Fields.h"
#include "platform/Exception.h"
#include "platform/Firebird.Query.h"
#include "rodizizi/control/Rodizizi.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/app/workspace/ExtractDifferences.h"
#include "tests/app/workspace/WorkspaceHost.h"
#include "tests/app/workspace/UserWalk.h"
#include "tests/support/MessageCapture.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A new, empty dialect 1 database at APath, connected in dialect 1.
std::unique_ptr<TConnection> NewDialectOneDatabase(const QString& APath)
{
  auto connection = DialectOneConnection(APath);
  connection->CreateDatabase();
  return connection;
}

// Each test has a folder of its own, so several can name their database d1.fdb without meeting.
// The usual path of a test is to make a database from a script, open a frame on it, work through
// the frame's actions, and read the outcome back from the database or from the frame's text.
class LegacyDatabasesTest : public ::testing::Test
{
protected:
  LegacyDatabasesTest()
  {
    OptionsContainer()->ReadIniFile();
    // The scripts are wanted in the frames' text, where the tests read them, and not in files.
    OptionsContainer()->SetSourceSaveToFile(false);
    OptionsContainer()->SetDataPumpSaveToFile(false);
  }
  // Closes the frames while the options still exist, and does so even when an ASSERT has ended the
  // test early.
  ~LegacyDatabasesTest() override
  {
    Frames.Close();
    FreeOptionsContainer();
  }
  // Frames for the whole database, such as the source script and the data pump, are given an empty
  // name; frames for one object are given the object's name.
  template <class T>
  T& Make(TConnection& AConnection, const QString& AName)
  {
    return Frames.Make<T>(AConnection, AName);
  }

  // The script the view of type T shows for a new dialect 1 database at APath that
  // AScript fills; the database is left without a connection.
  template <class T>
  QString DialectOneScript(const QString& APath, const QString& AScript)
  {
    auto connection = NewDialectOneDatabase(APath);
    RunFirebirdTestScript(*connection, AScript);
    // The profile is set before the script frame is made, as in the other tests that build one.
    connection->SetProfile(QStringLiteral("d1"));
    const QString text = Make<T>(*connection, QString()).RodiziziSource->Text();
    // The text has been copied by now. The frame is closed while its connection is still alive,
    // because the connection ends when this returns.
    Frames.Close();
    return text;
  }
  // A SQL editor on the connection, shown on the host, with AObjects as its object list.
  static std::unique_ptr<TSQLEditorFrame> ShowSQLEditor(QWidget& AHost, TConnection& AConnection, TIBCQuery& AObjects)
  {
    AConnection.SetDefaultTransaction(CreateTransaction(AConnection, true));
    AHost.resize(1000, 700);
    // A layout constructed with a widget as its parent installs itself there, which is why
    // AHost.layout() below is not null.
    new QHBoxLayout(&AHost);
    // The frame is a child of AHost in Qt's sense and is held by the unique_ptr as well. It has to
    // be destroyed before the host, or the host would delete it and the pointer would delete it
    // again. Callers therefore declare the host first and the returned frame after it.
    auto frame = std::make_unique<TSQLEditorFrame>(&AHost, &AConnection, &AObjects);
    AHost.layout()->addWidget(frame.get());
    AHost.show();
    frame->SetVisible(true);
    return frame;
  }
  // Puts the script into a SQL editor on the connection, runs it with Ctrl+Enter and
  // commits with the editor's Commit; gives the editor's status line and the end of its log.
  static QString RunInSQLEditor(TConnection& AConnection, const QString& AScript)
  {
    // A query with neither connection nor SQL, since running a script needs no object list.
    TIBCQuery objects;
    QWidget host;
    const std::unique_ptr<TSQLEditorFrame> frame = ShowSQLEditor(host, AConnection, objects);
    SQLEditor::TsTabSheet& tab = *frame->GetActiveEditorTab();
    tab.FEditor->SetText(AScript);
    host.activateWindow();
    // Key presses go to the widget with the focus, which needs an active window. This is an EXPECT
    // because ASSERT works only in functions that return void.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
    tab.FEditor->setFocus();
    QTest::keyClick(tab.FEditor, Qt::Key_Return, Qt::ControlModifier);
    QApplication::processEvents();
    // Read before the commit, so that it is the outcome of the script and not of a later command.
    const QString status = tab.FEditor->StatusPanelMessage()->text();
    // The commit is what lets other attachments, such as that of isql, see the new objects.
    if (frame->ActionCommit->isEnabled())
      frame->ActionCommit->trigger();
    // The status stands first so that callers can test how the result starts. The last 3000
    // characters of the log follow to explain a failure.
    return status + u'\n' + tab.FResultRodizizi->Text().right(3000);
  }
  // The differences of isql's extracts of two databases no connection is attached to.
  static QStringList ExtractDifferences(const QString& ACopy, const QString& AOriginal)
  {
    // The copy is given first: in the result, a line with + is found only in the copy, and a line
    // with - only in the original. The extracts are normalised before they are compared.
    return DifferentLines(Lines(NormalisedExtract(ExtractDDL(ACopy, QStringLiteral("SYSDBA")))),
                          Lines(NormalisedExtract(ExtractDDL(AOriginal, QStringLiteral("SYSDBA")))));
  }

  TSettingsTestFolder Settings;
  TMainDataModule FMainDataModule;
  TSQLGeneratorDataModule FGenerator;
  // Declared before Frames and so destroyed after it: the frame window is gone before the folder
  // with the databases is removed.
  QTemporaryDir Folder{TFirebirdTestEnvironment::Folder() + QStringLiteral("/legacy-XXXXXX")};
  TFrameWindow Frames;
};

// Words the program's SQL definition knows but Firebird does not reserve name columns of
// a dialect 1 database, where a double-quoted name would be read as a text.
const char* const DialectOneKeywordColumns =
  "CREATE TABLE KEYWORDS (ID INTEGER NOT NULL PRIMARY KEY, DATA VARCHAR(10), KEY VARCHAR(10), "
  "D DATE, AMOUNT NUMERIC(15,2), SIZE INTEGER);\n"
  "INSERT INTO KEYWORDS VALUES (1, 'da''ta', 'key', '2024-02-29 13:14:15', 12.5, 3);\n"
  "COMMIT;\n";

// DATA, KEY and SIZE must go unquoted into the page's statements. In dialect 1 a quoted "DATA"
// would be the text DATA and not the value of the column, which the comparisons with the stored
// values would show.
TEST_F(LegacyDatabasesTest, ADialectOneDataPageShowsAndWritesColumnsNamedLikeKeywords)
{
  auto connection = NewDialectOneDatabase(Folder.filePath(QStringLiteral("d1.fdb")));
  RunFirebirdTestScript(*connection, QString::fromLatin1(DialectOneKeywordColumns));
  TMessageCapture boxes;
  auto& frame = Make<TDatabaseTablesFrame>(*connection, QStringLiteral("KEYWORDS"));
  ShowObjectPage(frame, QStringLiteral("Data"));
  TDataPage& page = frame.DataPage();
  TIBCQuery& data = page.QueryData();
  ASSERT_TRUE(data.Active());
  EXPECT_EQ(data.FieldByName(QStringLiteral("DATA")).AsString(), QStringLiteral("da'ta"));
  EXPECT_EQ(data.FieldByName(QStringLiteral("KEY")).AsString(), QStringLiteral("key"));
  EXPECT_EQ(data.FieldByName(QStringLiteral("SIZE")).AsInteger(), 3);
  EXPECT_EQ(page.LabelRecordCount->text(), QStringLiteral("Record count: 1"));
  WalkPicture(Frames.Window, QStringLiteral("d1_data"));
  // Changes two columns and leaves KEY alone; the value read back shows both changes and the
  // untouched key.
  data.Edit();
  data.FieldByName(QStringLiteral("DATA")).SetAsString(QStringLiteral("changed"));
  data.FieldByName(QStringLiteral("AMOUNT")).SetAsString(QStringLiteral("7.25"));
  page.ActionPost->trigger();
  page.ActionCommit->trigger();
  EXPECT_EQ(WalkValue(*connection, QStringLiteral("SELECT DATA || ' ' || AMOUNT || ' ' || KEY FROM KEYWORDS")).toString(),
            QStringLiteral("changed 7.25 key"));
  // No sequence is attached to this table, so the test gives the new row its key itself.
  page.ActionInsert->trigger();
  data.FieldByName(QStringLiteral("ID")).SetAsInteger(2);
  data.FieldByName(QStringLiteral("KEY")).SetAsString(QStringLiteral("second"));
  page.ActionPost->trigger();
  page.ActionCommit->trigger();
  EXPECT_EQ(WalkValue(*connection, QStringLiteral("SELECT KEY FROM KEYWORDS WHERE ID = 2")).toString(), QStringLiteral("second"));
  for (const QString& text : WalkTexts(boxes))
    ADD_FAILURE() << text.toStdString();
}

// The next value of a sequence was asked for by its name in double quotes, which dialect 1
// reads as a text: every new row got an error box and 0 for its key.
TEST_F(LegacyDatabasesTest, ADialectOneTableFillsItsKeyFromTheAttachedSequenceAndItsIdentity)
{
  // The generator stands at 41, so the next value is 42, while the identity column N starts at 1.
  auto connection = NewDialectOneDatabase(Folder.filePath(QStringLiteral("keyed.fdb")));
  RunFirebirdTestScript(*connection, QStringLiteral("CREATE GENERATOR G_KEYED;\nSET GENERATOR G_KEYED TO 41;\n"
                                                    "CREATE TABLE KEYED (ID INTEGER NOT NULL PRIMARY KEY, "
                                                    "N INTEGER GENERATED BY DEFAULT AS IDENTITY, S VARCHAR(10));\n"
                                                    "COMMIT;\n"));
  TMessageCapture boxes;
  auto& frame = Make<TDatabaseTablesFrame>(*connection, QStringLiteral("KEYED"));
  ShowObjectPage(frame, QStringLiteral("Data"));
  TDataPage& page = frame.DataPage();
  // Attached before the insert, because the key is filled in when the insert begins.
  page.SetAttachedSequence(QStringLiteral("ID"), QStringLiteral("G_KEYED"));
  page.ActionInsert->trigger();
  TIBCQuery& data = page.QueryData();
  // Both values are checked before the post: the user sees them in the new row, and they are not
  // merely put in by the database on saving.
  EXPECT_EQ(data.FieldByName(QStringLiteral("ID")).AsInteger(), 42);
  EXPECT_EQ(data.FieldByName(QStringLiteral("N")).AsInteger(), 1);
  data.FieldByName(QStringLiteral("S")).SetAsString(QStringLiteral("new"));
  page.ActionPost->trigger();
  page.ActionCommit->trigger();
  // The stored row has the same 42 and 1 that were shown, so posting did not draw a second value
  // from either source.
  EXPECT_EQ(WalkValue(*connection, QStringLiteral("SELECT ID || ' ' || N || ' ' || S FROM KEYED")).toString(),
            QStringLiteral("42 1 new"));
  for (const QString& text : WalkTexts(boxes))
    ADD_FAILURE() << text.toStdString();
}

// Dialect 1 adds whole numbers as floating-point values: a key position listed as text
// came out as "1.000000000000000", too long for the columns page's cast.
TEST_F(LegacyDatabasesTest, ADialectOneTablesKeyPositionsShowAsWholeNumbers)
{
  auto connection = NewDialectOneDatabase(Folder.filePath(QStringLiteral("keys.fdb")));
  RunFirebirdTestScript(*connection, QStringLiteral("CREATE TABLE P (ID INTEGER NOT NULL PRIMARY KEY);\n"
                                                    "CREATE TABLE C (ID INTEGER NOT NULL PRIMARY KEY, P_ID INTEGER "
                                                    "REFERENCES P (ID), CODE INTEGER, UNIQUE (ID, CODE));\n"
                                                    "COMMIT;\n"));
  TMessageCapture boxes;
  // The host takes the connection over, so from here on it is reached through host.Connection.
  TWorkspaceHost host(std::move(connection), QStringLiteral("d1"));
  auto& frame = Make<TDatabaseTablesFrame>(*host.Connection, QStringLiteral("C"));
  ShowObjectPage(frame, QStringLiteral("Columns"));
  TDataSet& columns = *frame.Grid(QStringLiteral("Columns"))->DataSet();
  QStringList keys;
  // For each column of C this joins its position in a foreign key and its position in a unique key
  // with a slash. ID is first in UNIQUE (ID, CODE) and gives "/1", P_ID is first in its foreign
  // key and gives "1/", and CODE is second in the unique key and gives "/2". Rows are read by
  // number, without moving the grid's cursor.
  for (int row = 0; row < columns.RecordCount(); ++row)
    keys << columns.RecordText(row, columns.FieldByName(QStringLiteral("FIELD_FOREIGN_KEY")).Index(), false) + u'/' +
              columns.RecordText(row, columns.FieldByName(QStringLiteral("FIELD_UNIQUE")).Index(), false);
  EXPECT_EQ(keys, QStringList({QStringLiteral("/1"), QStringLiteral("1/"), QStringLiteral("/2")}));

  // The document of the database is checked for the same numbers. Finding P_ID first shows that
  // the columns of the table are in it, so the absence of ".000" means something.
  const QString document =
    TDocumentBuilder::JoinLines(TDocumentBuilder(*host.Connection, host.Query.SQL()).CreateDocument(false));
  EXPECT_TRUE(document.contains(QStringLiteral("P_ID"))) << document.toStdString();
  EXPECT_FALSE(document.contains(QStringLiteral(".000"))) << document.toStdString();
  for (const QString& text : WalkTexts(boxes))
    ADD_FAILURE() << text.toStdString();
}

// Takes the pump's script from one database and runs it in a second one made from the same
// statements. The target already holds the row with ID 1, so the script also has to work on a
// table where that key exists.
TEST_F(LegacyDatabasesTest, TheDataPumpOfADialectOneDatabaseCopiesColumnsNamedLikeKeywords)
{
  auto connection = NewDialectOneDatabase(Folder.filePath(QStringLiteral("d1.fdb")));
  RunFirebirdTestScript(*connection, QString::fromLatin1(DialectOneKeywordColumns));
  connection->SetProfile(QStringLiteral("d1"));
  TMessageCapture boxes;
  const QString pumped = Make<TDataPumpFrame>(*connection, QString()).RodiziziSource->Text();
  // The apostrophe in da'ta must be doubled in the script, or the literal would end after da.
  EXPECT_TRUE(pumped.contains(QStringLiteral("'da''ta'"))) << pumped.toStdString();
  auto target = NewDialectOneDatabase(Folder.filePath(QStringLiteral("d1b.fdb")));
  RunFirebirdTestScript(*target, QString::fromLatin1(DialectOneKeywordColumns));
  // An error of the script becomes a failure with its message, and the checks below still run.
  try
  {
    RunFirebirdTestScript(*target, pumped + QStringLiteral("\nCOMMIT;\n"));
  }
  catch (const Exception& e)
  {
    ADD_FAILURE() << e.Message().toStdString();
  }
  // AMOUNT was inserted as 12.5; it reads 12.50 because the column has two decimals.
  EXPECT_EQ(WalkValue(*target, QStringLiteral("SELECT DATA || ' ' || KEY || ' ' || SIZE || ' ' || AMOUNT FROM KEYWORDS")).toString(),
            QStringLiteral("da'ta key 3 12.50"));
  for (const QString& text : WalkTexts(boxes))
    ADD_FAILURE() << text.toStdString();
}

// Objects of every kind named like words of the SQL definition that Firebird does not
// reserve, beside plain names.
const char* const DialectOneKeywordObjects =
  "CREATE DOMAIN TYPE AS VARCHAR(10) CHECK (VALUE <> '');\n"
  "CREATE TABLE DATA (KEY INTEGER NOT NULL PRIMARY KEY, SIZE INTEGER, TYPE TYPE, AMOUNT VARCHAR(10) DEFAULT 'x', "
  "NAME VARCHAR(10));\n"
  "CREATE TABLE SIZE (ID INTEGER NOT NULL PRIMARY KEY, DATA INTEGER CONSTRAINT DATA REFERENCES DATA (KEY), "
  "CONSTRAINT SIZE CHECK (DATA > 0));\n"
  "CREATE INDEX LENGTH ON DATA (SIZE, TYPE);\n"
  "CREATE SEQUENCE KEY;\n"
  "CREATE EXCEPTION DATA 'bad data';\n"
  "CREATE VIEW KEY (KEY, SIZE) AS SELECT KEY, SIZE FROM DATA;\n"
  "SET TERM ^;\n"
  "CREATE PROCEDURE TYPE (KEY INTEGER) RETURNS (DATA INTEGER) AS BEGIN DATA = KEY; SUSPEND; END^\n"
  "CREATE TRIGGER SIZE FOR DATA BEFORE INSERT AS BEGIN IF (NEW.KEY IS NULL) THEN NEW.KEY = GEN_ID(KEY, 1); END^\n"
  "SET TERM ;^\n"
  "CREATE ROLE DATA;\n"
  "GRANT SELECT ON DATA TO DATA;\n"
  "GRANT EXECUTE ON PROCEDURE TYPE TO USER KEY;\n"
  "COMMENT ON TABLE DATA IS 'rows';\n"
  "COMMENT ON COLUMN DATA.SIZE IS 'how big';\n"
  "COMMIT;\n";

// A round trip: the source script of one database is run in an empty one, and isql's extracts of
// both are compared. isql is a witness apart from the program, so a mistake made alike in writing
// and in reading a name cannot hide.
TEST_F(LegacyDatabasesTest, TheSourceScriptOfADialectOneDatabaseMakesTheSameObjectsInTheSQLEditor)
{
  const QString original = Folder.filePath(QStringLiteral("d1.fdb"));
  const QString copy = Folder.filePath(QStringLiteral("d1copy.fdb"));
  TMessageCapture boxes;
  const QString script = DialectOneScript<TSourceFrame>(original, QString::fromLatin1(DialectOneKeywordObjects));
  // The connection to the copy is a temporary that ends with this statement, and DialectOneScript
  // has already left the original. Both files are therefore free of connections when they are
  // extracted.
  const QString run = RunInSQLEditor(*NewDialectOneDatabase(copy), script);
  EXPECT_TRUE(run.startsWith(QLatin1String("Done in "))) << run.toStdString() << "\n" << script.toStdString();
  const QStringList differences = ExtractDifferences(copy, original);
  EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString();
  for (const QString& text : WalkTexts(boxes))
    ADD_FAILURE() << text.toStdString();
}

// The DDL pages of the objects' views, run one after the other as the user copies them.
TEST_F(LegacyDatabasesTest, TheDDLPagesOfADialectOneDatabasesObjectsMakeTheSameObjectsInTheSQLEditor)
{
  const QString original = Folder.filePath(QStringLiteral("d1.fdb"));
  const QString copy = Folder.filePath(QStringLiteral("d1copy.fdb"));
  QStringList texts;
  {
    auto connection = NewDialectOneDatabase(original);
    RunFirebirdTestScript(*connection, QString::fromLatin1(DialectOneKeywordObjects));
    // Shows the Source page before reading the text, then adds the text to the script in the order
    // of the calls.
    const auto ddl = [&](TDatabaseKindFrame& AFrame) {
      ShowObjectPage(AFrame, QStringLiteral("Source"));
      texts << AFrame.RodiziziSource->Text();
    };
    // The order is that of dependence, as the texts are run one after the other: the role before
    // the table whose grant names it, the domain before the table that uses it, DATA before SIZE,
    // which references it, and the sequence before the trigger that draws from it.
    ddl(Make<TDatabaseRolesFrame>(*connection, QStringLiteral("DATA")));
    ddl(Make<TDatabaseDomainsFrame>(*connection, QStringLiteral("TYPE")));
    ddl(Make<TDatabaseExceptionsFrame>(*connection, QStringLiteral("DATA")));
    ddl(Make<TDatabaseSequencesFrame>(*connection, QStringLiteral("KEY")));
    ddl(Make<TDatabaseTablesFrame>(*connection, QStringLiteral("DATA")));
    ddl(Make<TDatabaseTablesFrame>(*connection, QStringLiteral("SIZE")));
    // The table's page holds its index.
    ddl(Make<TDatabaseIndicesFrame>(*connection, QStringLiteral("LENGTH")));
    // The index's text is taken out again and only compared, since running it after the table's
    // own page would create the index twice. With it gone the list holds role, domain, exception,
    // sequence, DATA and SIZE, so texts[4] is the page of the table DATA.
    const QString index = texts.takeLast().trimmed();
    EXPECT_EQ(index, QStringLiteral("CREATE INDEX LENGTH ON DATA (SIZE, TYPE);"));
    EXPECT_TRUE(texts[4].contains(index)) << texts[4].toStdString();
    ddl(Make<TDatabaseViewsFrame>(*connection, QStringLiteral("KEY")));
    ddl(Make<TDatabaseProceduresFrame>(*connection, QStringLiteral("TYPE")));
    ddl(Make<TDatabaseTriggersFrame>(*connection, QStringLiteral("SIZE")));
    WalkPicture(Frames.Window, QStringLiteral("d1_trigger_ddl"));
    // Closed before the block ends, because the frames use the connection that ends with it.
    Frames.Close();
  }
  TMessageCapture boxes;
  const QString script = texts.join(u'\n');
  const QString run = RunInSQLEditor(*NewDialectOneDatabase(copy), script);
  // The status line starts like this when the script ran through; otherwise the log and the whole
  // script are printed.
  EXPECT_TRUE(run.startsWith(QLatin1String("Done in "))) << run.toStdString() << "\n" << script.toStdString();
  const QStringList differences = ExtractDifferences(copy, original);
  EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString() << "\n" << script.toStdString();
  for (const QString& text : WalkTexts(boxes))
    ADD_FAILURE() << text.toStdString();
}

// Rows of the objects above, and a table whose key and check the system named.
const char* const DialectOneKeywordRows =
  "CREATE TABLE PLAIN (ID INTEGER REFERENCES DATA (KEY), CHECK (ID > 0));\n"
  "INSERT INTO DATA (KEY, SIZE, TYPE, NAME) VALUES (5, 10, 'a', 'five');\n"
  "INSERT INTO DATA (SIZE, TYPE) VALUES (20, 'b');\n"
  "INSERT INTO SIZE VALUES (1, 5);\n"
  "INSERT INTO PLAIN VALUES (5);\n"
  "COMMIT;\n";

// The data pump drops the checks and foreign keys, switches the triggers off, empties
// the tables, fills them, and puts all of it back.
TEST_F(LegacyDatabasesTest, TheDataPumpOfADialectOneDatabaseTakesOffAndPutsBackConstraintsAndTriggersNamedLikeKeywords)
{
  // The options are set before the pump's frame is made, because the script is composed for that
  // frame. Together they make the pump write statements for constraints, triggers and sequences
  // beside those for rows.
  TOptionsContainer& options = *OptionsContainer();
  options.SetDataPumpEmptyTables(true);
  options.SetDataPumpDisableChecks(true);
  options.SetDataPumpDisableForeignKeys(true);
  options.SetDataPumpDisableTriggers(true);
  options.SetDataPumpUpdateSequences(true);
  const QString schema = QString::fromLatin1(DialectOneKeywordObjects) + QString::fromLatin1(DialectOneKeywordRows);
  const QString original = Folder.filePath(QStringLiteral("d1.fdb"));
  const QString copy = Folder.filePath(QStringLiteral("d1copy.fdb"));
  TMessageCapture boxes;
  // In the original, the first row of DATA has the key 5. The second gives none, so the trigger
  // takes GEN_ID(KEY, 1) and the row gets 1. The sequence is left at 1, which is the value the
  // copy must end with.
  const QString pumped = DialectOneScript<TDataPumpFrame>(original, schema);
  {
    // The block ends the connection to the copy before isql extracts it.
    auto target = NewDialectOneDatabase(copy);
    // The copy has the objects, other rows, and the sequence elsewhere.
    RunFirebirdTestScript(*target, schema + QStringLiteral("DELETE FROM PLAIN;\nDELETE FROM SIZE;\n"
                                                           "UPDATE DATA SET NAME = 'other';\n"
                                                           "INSERT INTO DATA (SIZE) VALUES (30);\nCOMMIT;\n"));
    const QString run = RunInSQLEditor(*target, pumped);
    EXPECT_TRUE(run.startsWith(QLatin1String("Done in "))) << run.toStdString() << "\n" << pumped.toStdString();
    // The copy began with the keys 5, 1 and 2, the last from the extra insert, and with the name
    // 'other'. Only an emptied and refilled table gives this list: row 2 is gone and 'five' is
    // back. A null would make the whole concatenation null, and LIST skips nulls, so COALESCE
    // keeps the row without a name.
    EXPECT_EQ(WalkValue(*target, QStringLiteral("SELECT LIST(KEY || ':' || SIZE || ':' || TYPE || ':' || "
                                                "COALESCE(NAME, '-')) FROM (SELECT * FROM DATA ORDER BY KEY)"))
                .toString(),
              QStringLiteral("1:20:b:-,5:10:a:five"));
    // Reads the one row of SIZE, the one row of PLAIN and the sequence. GEN_ID with a step of 0
    // gives the current value without moving it: the extra insert had taken it to 2, and the pump
    // has to set it back to 1.
    EXPECT_EQ(WalkValue(*target, QStringLiteral("SELECT (SELECT DATA FROM SIZE) || ' ' || (SELECT ID FROM PLAIN) || ' ' || "
                                                "GEN_ID(KEY, 0) FROM RDB$DATABASE"))
                .toString(),
              QStringLiteral("5 5 1"));
  }
  // The engine keeps the value a sequence was restarted with as its start.
  EXPECT_EQ(ExtractDifferences(copy, original).join(u'\n'),
            QStringLiteral("+CREATE GENERATOR KEY START WITH 1;\n-CREATE GENERATOR KEY;"));
  for (const QString& text : WalkTexts(boxes))
    ADD_FAILURE() << text.toStdString();
}

// Each row of the navigation of the source script and of the data pump's script finds
// its statement in the text.
TEST_F(LegacyDatabasesTest, TheNavigationOfADialectOneDatabasesScriptsFindsEveryStatement)
{
  auto connection = NewDialectOneDatabase(Folder.filePath(QStringLiteral("d1.fdb")));
  RunFirebirdTestScript(*connection,
                        QString::fromLatin1(DialectOneKeywordObjects) + QString::fromLatin1(DialectOneKeywordRows));
  connection->SetProfile(QStringLiteral("d1"));
  // The casts give both frames one pointer type, which the list in braces needs. The two frames
  // differ only in the script they make, so one loop serves both.
  for (TScriptFrame* frame : {static_cast<TScriptFrame*>(&Make<TSourceFrame>(*connection, QString())),
                              static_cast<TScriptFrame*>(&Make<TDataPumpFrame>(*connection, QString()))})
  {
    const QString text = frame->RodiziziSource->Text();
    TMemTable& rows = *frame->MemTableDBGrid;
    int found = 0;
    for (rows.First(); !rows.Eof(); rows.Next())
    {
      // The pattern is the one the frame itself uses to find a statement. Rows without a pattern
      // are skipped, as they have nothing to find.
      const QString pattern = rows.FieldByName(QStringLiteral("REGEX")).AsString().trimmed();
      if (pattern.isEmpty())
        continue;
      // Matching ignores letter case, so a pattern need not repeat the case used in the script.
      const bool match = QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption).match(text).hasMatch();
      found += match;
      EXPECT_TRUE(match) << rows.FieldByName(QStringLiteral("NAME")).AsString().toStdString() << ": "
                         << pattern.toStdString();
    }
    // Without a lower bound the test would pass on a navigation that has no rows, or none with a
    // pattern.
    EXPECT_GE(found, 10) << text.toStdString();
  }
}

// The SQL editor's commands on the objects of a dialect 1 database, run where they are put.
TEST_F(LegacyDatabasesTest, TheSQLEditorsCommandsWriteNamesLikeKeywordsAsADialectOneDatabaseReadsThem)
{
  auto connection = NewDialectOneDatabase(Folder.filePath(QStringLiteral("d1.fdb")));
  RunFirebirdTestScript(*connection, QString::fromLatin1(DialectOneKeywordObjects));
  TIBCQuery objects(connection.get());
  const TMyMultiStringHolder& holder = MainDataModule()->MultiStringHolder;
  // The SQL of the object list has places for functions and packages, marked by comments; both are
  // filled in here, so the editor gets the full query.
  objects.SetSQL(holder.GetStringByName(QStringLiteral("DBObjectsSQL"))
                   .replace(QStringLiteral("/*FUNCTIONS*/"), holder.GetStringByName(QStringLiteral("DBObjectsSQLFunctions")))
                   .replace(QStringLiteral("/*PACKAGES*/"), holder.GetStringByName(QStringLiteral("DBObjectsSQLPackages"))));
  QWidget host;
  // Declared after the host, the query and the connection, so it is destroyed before the three of
  // them.
  const std::unique_ptr<TSQLEditorFrame> frame = ShowSQLEditor(host, *connection, objects);
  // Lets work posted while the editor was being shown finish before the object list is searched.
  QApplication::processEvents();
  TMessageCapture boxes;
  SQLEditor::TsTabSheet& tab = *frame->GetActiveEditorTab();
  // Moves the object list to a name and runs an action on it. The editor is cleared in between, so
  // the text returned is only what that command wrote. Locate goes by name alone, while the schema
  // has a table, an exception and a role called DATA; the checks below need it to stop at the
  // table.
  const auto command = [&](const QString& AName, TAction* AAction) {
    EXPECT_TRUE(frame->MemTableDBGrid.Locate(QStringLiteral("NAME"), AName)) << AName.toStdString();
    tab.FEditor->Clear();
    AAction->Execute();
    return tab.FEditor->Text();
  };
  // The statement stays in the editor and is run below by Ctrl+Enter, so the database itself
  // confirms that it can read the name. This has to come before the next command, which clears the
  // editor.
  EXPECT_EQ(command(QStringLiteral("LENGTH"), frame->ActionSetStatisticsIndex), QStringLiteral("SET STATISTICS INDEX LENGTH;"));
  host.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
  tab.FEditor->setFocus();
  QTest::keyClick(tab.FEditor, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(tab.FEditor->StatusPanelMessage()->text().startsWith(QLatin1String("Done in ")))
    << tab.FResultRodizizi->Text().toStdString();
  // Only the part with the name of the table is compared; which column follows is left open. A
  // quoted "DATA" would fail here.
  EXPECT_TRUE(command(QStringLiteral("DATA"), frame->ActionAlterColumnDrop).startsWith(QLatin1String("ALTER TABLE DATA DROP ")))
    << tab.FEditor->Text().toStdString();
  EXPECT_TRUE(command(QStringLiteral("DATA"), frame->ActionCreateIndex).contains(QLatin1String(" ON DATA (")))
    << tab.FEditor->Text().toStdString();
  WalkPicture(host, QStringLiteral("d1_sqleditor_commands"));
  for (const QString& text : WalkTexts(boxes))
    ADD_FAILURE() << text.toStdString();
}

} // namespace

namespace {

// Names that need quotes in dialect 3: a reserved word, mixed case with a blank, a double
// quote inside, 31 bytes.
TEST_F(LegacyDatabasesTest, NamesThatNeedQuotesEditAndGoThroughTheScriptsAndBack)
{
  // Unlike the tests above this one works in dialect 3, where a name in double quotes is an
  // identifier. It edits rows through the page, then makes the whole database again from the
  // source script and the data pump's script.
  TFirebirdTestDatabase database;
  auto connection = OpenGeneratorConnection(database);
  RunFirebirdTestScript(*connection, QStringLiteral(
    "CREATE TABLE \"ORDER\" (\"VALUE\" INTEGER NOT NULL PRIMARY KEY, \"Mixed Case\" VARCHAR(10), \"a\"\"q\" VARCHAR(10), "
    "\"ThirtyOneBytesLongColumnName_xy\" INTEGER);\n"
    "CREATE TABLE \"ThirtyOneBytesLongTableName_xyz\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"ORDER\" INTEGER REFERENCES \"ORDER\");\n"
    "CREATE SEQUENCE \"Seq q\"\"\";\n"
    "CREATE INDEX \"ix order\" ON \"ORDER\" (\"Mixed Case\");\n"
    "CREATE VIEW \"view\" AS SELECT \"VALUE\", \"a\"\"q\" FROM \"ORDER\";\n"
    "SET TERM ^;\n"
    "CREATE TRIGGER \"trg ORDER\" FOR \"ORDER\" BEFORE INSERT AS BEGIN NEW.\"a\"\"q\" = COALESCE(NEW.\"a\"\"q\", 'x'); END^\n"
    "CREATE PROCEDURE \"proc\" (\"IN\" INTEGER) RETURNS (\"OUT\" INTEGER) AS BEGIN \"OUT\" = \"IN\"; SUSPEND; END^\n"
    "SET TERM ;^\n"
    "INSERT INTO \"ORDER\" VALUES (1, 'one', 'q1', 31);\n"
    "INSERT INTO \"ThirtyOneBytesLongTableName_xyz\" VALUES (1, 1);\n"
    "COMMIT;\n"));
  TMessageCapture boxes;
  auto& frame = Make<TDatabaseTablesFrame>(*connection, QStringLiteral("ORDER"));
  // Opening the pages in turn makes each of them run its own statements on a table called ORDER;
  // an error in one would show up as a message box.
  for (const QString& caption : VisiblePageCaptions(frame))
    ShowObjectPage(frame, caption);
  ShowObjectPage(frame, QStringLiteral("Data"));
  TDataPage& page = frame.DataPage();
  TIBCQuery& data = page.QueryData();
  // One row is edited and one inserted before a single commit. The new row gets only its key, so
  // "Mixed Case" stays null and shows as '-', and the trigger fills the column a"q with 'x'. That
  // gives "2:-:x" below.
  data.Edit();
  data.FieldByName(QStringLiteral("Mixed Case")).SetAsString(QStringLiteral("changed"));
  page.ActionPost->trigger();
  page.ActionInsert->trigger();
  data.FieldByName(QStringLiteral("VALUE")).SetAsInteger(2);
  page.ActionPost->trigger();
  page.ActionCommit->trigger();
  // Kept in a variable because the same query is run again on the target, where it has to give the
  // same answer.
  const QString rows = QStringLiteral("SELECT LIST(\"VALUE\" || ':' || COALESCE(\"Mixed Case\", '-') || ':' || \"a\"\"q\") "
                                      "FROM (SELECT * FROM \"ORDER\" ORDER BY 1)");
  EXPECT_EQ(WalkValue(*connection, rows).toString(), QStringLiteral("1:changed:q1,2:-:x"));
  WalkPicture(Frames.Window, QStringLiteral("order_data"));
  ShowObjectPage(frame, QStringLiteral("Source"));
  // The name of the index has to keep its quotes and its lower case, or the statement would make a
  // different index or none.
  EXPECT_TRUE(frame.RodiziziSource->Text().contains(QStringLiteral("CREATE INDEX \"ix order\" ON \"ORDER\" (\"Mixed Case\");")));
  // The second table has a name of 31 bytes and a column called ORDER that references the first
  // table, so its pages have to join the two by names that need quotes.
  auto& other = Make<TDatabaseTablesFrame>(*connection, QStringLiteral("ThirtyOneBytesLongTableName_xyz"));
  for (const QString& caption : VisiblePageCaptions(other))
    ShowObjectPage(other, caption);
  connection->SetProfile(QStringLiteral("awk"));
  // The scripts are made after the commit, so the pump carries the edited row and the new one.
  const QString ddl = Make<TSourceFrame>(*connection, QString()).RodiziziSource->Text();
  const QString pumped = Make<TDataPumpFrame>(*connection, QString()).RodiziziSource->Text();
  for (const QString& text : WalkTexts(boxes))
    ADD_FAILURE() << text.toStdString();
  TFirebirdTestDatabase target;
  auto targetConnection = OpenGeneratorConnection(target);
  try
  {
    // The tables have to exist before the rows can go in, so the source script runs first. The
    // comparison is inside the try as well, because after a failed script it could throw on a
    // missing table.
    RunFirebirdTestScript(*targetConnection, ddl);
    RunFirebirdTestScript(*targetConnection, pumped + QStringLiteral("\nCOMMIT;\n"));
    EXPECT_EQ(WalkValue(*targetConnection, rows).toString(), QStringLiteral("1:changed:q1,2:-:x"));
  }
  catch (const Exception& e)
  {
    ADD_FAILURE() << e.Message().toStdString() << "\n" << ddl.toStdString() << pumped.toStdString();
  }
}

} // namespace

namespace {

// Rows of a result are written back by statements of the data layer's own.
TEST_F(LegacyDatabasesTest, RowsEditedInTheSQLEditorOfADialectOneDatabaseAreSaved)
{
  auto connection = NewDialectOneDatabase(Folder.filePath(QStringLiteral("d1.fdb")));
  RunFirebirdTestScript(*connection, QString::fromLatin1(DialectOneKeywordColumns));
  // The editor is given a connection that already has its default transaction, as in
  // ShowSQLEditor.
  connection->SetDefaultTransaction(CreateTransaction(*connection, true));
  TIBCQuery objects;
  QWidget host;
  host.resize(1000, 700);
  new QHBoxLayout(&host);
  auto* frame = new TSQLEditorFrame(&host, connection.get(), &objects);
  // The guard deletes the frame before the host goes, since it was declared later, and does so as
  // well when an ASSERT leaves the test early. Without it the frame would be left to the host,
  // which outlives the guard.
  const auto free = qScopeGuard([frame] { delete frame; });
  host.layout()->addWidget(frame);
  host.show();
  frame->SetVisible(true);
  TMessageCapture boxes;
  SQLEditor::TsTabSheet& tab = *frame->GetActiveEditorTab();
  // In dialect 1 the text in double quotes is a literal, so the apostrophe in it is not doubled.
  // In dialect 3 the same condition would name a column da'ta and the statement would fail.
  tab.FEditor->SetText(QStringLiteral("select ID, DATA, AMOUNT from KEYWORDS where DATA = \"da'ta\""));
  host.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
  tab.FEditor->setFocus();
  QTest::keyClick(tab.FEditor, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_TRUE(tab.FQuery->Active()) << tab.FResultRodizizi->Text().toStdString();
  ASSERT_EQ(tab.FQuery->RecordCount(), 1) << "double quotes delimit a text";
  // The fields are changed on the query of the result itself. The post makes the data layer write
  // the row back by its own UPDATE, which has to name DATA in a way that dialect 1 reads as a
  // column.
  tab.FQuery->Edit();
  tab.FQuery->FieldByName(QStringLiteral("DATA")).SetAsString(QStringLiteral("edited"));
  tab.FQuery->FieldByName(QStringLiteral("AMOUNT")).SetAsString(QStringLiteral("99.5"));
  tab.FQuery->Post();
  frame->ActionCommit->trigger();
  WalkPicture(host, QStringLiteral("d1_sqleditor"));
  for (const QString& text : WalkTexts(boxes))
    ADD_FAILURE() << text.toStdString();
  // A second attachment shows that the change was committed and not just kept in the result. The
  // 99.5 that was typed reads 99.50 because AMOUNT has two decimals.
  auto reader = DialectOneConnection(connection->Database());
  reader->Connect();
  EXPECT_EQ(WalkValue(*reader, QStringLiteral("SELECT DATA || ' ' || AMOUNT FROM KEYWORDS")).toString(),
            QStringLiteral("edited 99.50"));
}

// A result of a table without a key is written back by its rows' DB_KEY, as the hex
// editor of the SQL editor's result writes it.
TEST_F(LegacyDatabasesTest, AResultOfATableWithoutAKeyIsWrittenBackByItsDbKeyInDialectOne)
{
  // The column B8 holds eight bytes, the same length as the RDB$DB_KEY of a table, and is an
  // OCTETS column like it. The row's key and the value to be written are thus of the same kind,
  // and the write must not confuse them.
  auto connection = NewDialectOneDatabase(Folder.filePath(QStringLiteral("d1.fdb")));
  RunFirebirdTestScript(*connection, QStringLiteral("CREATE TABLE NOKEY (DATA VARCHAR(10), B8 CHAR(8) CHARACTER SET OCTETS);\n"
                                                    "INSERT INTO NOKEY VALUES ('first', x'0000000000000000');\n"
                                                    "COMMIT;\n"));
  TIBCQuery query(connection.get());
  // RDB$DB_KEY is selected together with the data because nothing else identifies a row of this
  // table.
  query.SetSQL(QStringLiteral("select RDB$DB_KEY, DATA, B8 from NOKEY"));
  query.Open();
  // Has to succeed before the edit, as it prepares the query to write this field back by the row's
  // DB_KEY.
  ASSERT_TRUE(SQLEditor::PrepareKeyedWriteBack(query, query.FieldByName(QStringLiteral("B8"))));
  query.Edit();
  // Only the first byte changes, from 00 to ff. The zero bytes after it have to be kept, which
  // would fail if the value were cut at the first of them.
  query.FieldByName(QStringLiteral("B8")).SetAsBytes(QByteArray::fromHex("ff00000000000000"));
  query.Post();
  connection->DefaultTransaction()->Commit();
  auto reader = DialectOneConnection(connection->Database());
  reader->Connect();
  // DATA was not edited, so it must still hold 'first' after the row is written back.
  EXPECT_EQ(WalkValue(*reader, QStringLiteral("SELECT DATA FROM NOKEY")).toString(), QStringLiteral("first"));
  EXPECT_EQ(WalkValue(*reader, QStringLiteral("SELECT B8 FROM NOKEY")).toByteArray(), QByteArray::fromHex("ff00000000000000"));
}

TEST_F(LegacyDatabasesTest, TheInformationViewOfADialectOneDatabaseListsItsWritingTransactions)
{
  auto connection = NewDialectOneDatabase(Folder.filePath(QStringLiteral("d1.fdb")));
  RunFirebirdTestScript(*connection, QString::fromLatin1(DialectOneKeywordColumns));
  auto other = DialectOneConnection(connection->Database());
  other->Connect();
  // A transaction of the second attachment, neither committed nor rolled back until the end, gives
  // the view something to list. The query is declared after it and so is destroyed first, also
  // when an ASSERT ends the test early.
  TIBCTransaction writing(other.get(), TIBCIsolationLevel::ReadCommitted);
  TIBCQuery busy(other.get());
  // Set before the query is opened, so that the statement runs in this transaction and not in the
  // default one.
  busy.SetTransaction(&writing);
  busy.SetSQL(QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS"));
  // Left open while the view is built, so that the statement still belongs to a running
  // transaction when the view looks for it.
  busy.Open();
  TMessageCapture boxes;
  auto& frame = Make<TDatabaseInfoFrame>(*connection, QString());
  // The transactions are read after their page has been made the active one.
  frame.PageControl->SetActivePage(frame.TabSheetTransactions);
  TIBCQuery& transactions = frame.QueryTransactions();
  ASSERT_TRUE(transactions.Active());
  QStringList statements;
  // Collects the SQL column of the listed rows. The view may list transactions of its own
  // connection too, so the check asks only that the other one's statement is among them.
  for (int row = 0; row < transactions.RecordCount(); ++row)
    statements << transactions.RecordValue(row, transactions.FieldByName(QStringLiteral("SQL")).Index()).toString();
  EXPECT_TRUE(statements.contains(QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS"))) << statements.join(u'|').toStdString();
  WalkPicture(Frames.Window, QStringLiteral("d1_information"));
  for (const QString& text : WalkTexts(boxes))
    ADD_FAILURE() << text.toStdString();
  // The query is closed before its transaction is rolled back, so no open result is left behind in
  // a transaction that has ended.
  busy.Close();
  writing.Rollback();
}

} // namespace
