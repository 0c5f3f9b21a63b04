/*
 * Tests the frames that show one database object each, against a real Firebird server. A frame is
 * made on a connection for a kind and a name, a page is shown, which loads its data, and the
 * grid's texts or the source editor are then compared with what the scripts created. Tests of
 * navigation use a whole workspace host instead and double-click grid rows to see which object
 * opens. Changes made elsewhere are played by a second connection. Most tests share one fixture
 * database, so what they alter there has to be put back where others read it.
 */
#include "app/workspace/Reredure.Frame.Database.Kind.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/workspace/Reredure.Frame.Database.Queries.h"
#include "app/workspace/Reredure.Frame.Database.Sequences.h"
#include "app/workspace/Reredure.Frame.Database.Tables.h"
#include "app/workspace/Reredure.Frame.Database.Views.h"
#include "common/Reredure.Options.Container.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.PageControl.h"
#include "controls/RoRuvazo.Dialog.InputQuery.h"
#include "controls/MyControl.Edit.h"
#include "platform/Action.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/DataSet.Fields.h"
#include "platform/Exception.h"
#include "platform/Firebird.Query.h"
#include "rodizizi/control/Rodizizi.DBRodizizi.h"
#include "rodizizi/control/Rodizizi.h"
#include "tests/app/core/ModalDialogs.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/app/workspace/WorkspaceDatabases.h"
#include "tests/app/workspace/WorkspaceHost.h"
#include "tests/app/workspace/UserWalk.h"
#include "tests/support/MessageCapture.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// One value of the first row of a statement on the connection.
QVariant SelectValue(TConnection& AConnection, const QString& ASQL)
{
  TIBCQuery query(&AConnection);
  query.SetSQL(ASQL);
  query.Open();
  // No row gives an invalid QVariant, whose text is empty and for which isNull is true, so a
  // caller cannot tell a missing row from a NULL value.
  return query.IsEmpty() ? QVariant() : query.Fields(0).Value();
}

// Takes one statement without its terminator and commits it, so that other attachments see the
// change. A routine whose body holds semicolons needs SET TERM and has to go through
// RunFirebirdTestScript directly.
void Execute(TConnection& AConnection, const QString& ASQL)
{
  RunFirebirdTestScript(AConnection, ASQL + QStringLiteral(";\nCOMMIT;"));
}

// The field's texts of every row of the page's grid.
QStringList Column(TDatabaseKindFrame& AFrame, const QString& APage, const QString& AField)
{
  QStringList texts;
  // Reads the page's data set, so the page must have been shown or be the frame's active one.
  // Fields the grid has no column for can be read as well.
  TDataSet* dataSet = AFrame.Grid(APage)->DataSet();
  // Rows are read by number and not by moving the cursor. The tests use the resulting index as the
  // row of the grid's view when they choose a cell to click.
  for (int row = 0; row < dataSet->RecordCount(); ++row)
    texts << dataSet->RecordText(row, dataSet->FieldByName(AField).Index(), false);
  return texts;
}

// One fixture database serves the suite, while connection, frames, options and data modules are
// new for each test. Tests that change LOG_ENTRY or S_BIG restore them, since the database
// outlives the test.
class ObjectFramesTest : public ::testing::Test
{
protected:
  // The static pointer takes over ownership from the smart pointer, and TearDownTestSuite deletes
  // it.
  static void SetUpTestSuite() { FixtureDatabase = CreateWorkspaceFixtureDatabase().release(); }
  static void TearDownTestSuite() { delete std::exchange(FixtureDatabase, nullptr); }

  ObjectFramesTest()
  {
    OptionsContainer()->ReadIniFile();
    Connection = OpenGeneratorConnection(*FixtureDatabase);
  }
  ~ObjectFramesTest() override
  {
    // Closes the frames while the connection and the options still exist. A frame made on a
    // connection local to a test is not covered by this order, so such tests close its queries or
    // the frames themselves.
    Frames.Close();
    FreeOptionsContainer();
  }

  template <class T>
  T& Make(const QString& AName, TConnection* AConnection = nullptr)
  {
    return Frames.Make<T>(AConnection ? *AConnection : *Connection, AName);
  }
  // Maps a kind to its frame class, so that the tables of cases can name kinds instead of types. A
  // null connection stands for the fixture's.
  TDatabaseKindFrame& MakeKind(TDBObjectType AKind, const QString& AName, TConnection* AConnection = nullptr)
  {
    switch (AKind)
    {
    case otTable: return Make<TDatabaseTablesFrame>(AName, AConnection);
    case otView: return Make<TDatabaseViewsFrame>(AName, AConnection);
    case otProcedure: return Make<TDatabaseProceduresFrame>(AName, AConnection);
    case otFunction: return Make<TDatabaseFunctionsFrame>(AName, AConnection);
    case otPackage: return Make<TDatabasePackagesFrame>(AName, AConnection);
    case otTrigger: return Make<TDatabaseTriggersFrame>(AName, AConnection);
    case otSequence: return Make<TDatabaseSequencesFrame>(AName, AConnection);
    case otException: return Make<TDatabaseExceptionsFrame>(AName, AConnection);
    case otRole: return Make<TDatabaseRolesFrame>(AName, AConnection);
    case otDomain: return Make<TDatabaseDomainsFrame>(AName, AConnection);
    case otIndex: return Make<TDatabaseIndicesFrame>(AName, AConnection);
    case otConstraint: return Make<TDatabaseConstraintsFrame>(AName, AConnection);
    case otUDF: return Make<TDatabaseUDFsFrame>(AName, AConnection);
    // Collations have no case of their own: whatever is not listed above ends here, so a kind
    // added later gets a collation frame until it has its own case.
    default: return Make<TDatabaseCollationsFrame>(AName, AConnection);
    }
  }

  static TFirebirdTestDatabase* FixtureDatabase;
  TSettingsTestFolder FFolder;
  TMainDataModule FMainDataModule;
  TSQLGeneratorDataModule FGenerator;
  std::unique_ptr<TConnection> Connection;
  TFrameWindow Frames;
};

TFirebirdTestDatabase* ObjectFramesTest::FixtureDatabase = nullptr;

// Feeds made-up catalogue values to the SQL expression that names a type, so types and broken
// codes that no fixture column has can be checked as well.
TEST_F(ObjectFramesTest, TypeTextsByCode)
{
  struct TCase
  {
    int Type, SubType, Precision, Scale, Length, BytesPerCharacter;
    const char* Text;
  };
  // The scale is stored negative: 16 with sub type 1, precision 18 and scale -2 gives NUMERIC(18,
  // 2). Character lengths are in bytes and are divided by the bytes per character: 40 / 4 gives
  // CHAR(10), and 41 / 4 is cut to VARCHAR(10). An unknown code such as 99 is shown as a number
  // instead of failing.
  const TCase cases[] = {
    {7, 0, 0, 0, 2, 1, "SMALLINT"},
    {8, 0, 0, 0, 4, 1, "INTEGER"},
    {16, 0, 0, 0, 8, 1, "BIGINT"},
    {26, 0, 0, 0, 16, 1, "INT128"},
    {16, 1, 18, -2, 8, 1, "NUMERIC(18, 2)"},
    {8, 2, 9, -3, 4, 1, "DECIMAL(9, 3)"},
    {26, 1, 38, -4, 16, 1, "NUMERIC(38, 4)"},
    {9, 0, 0, 0, 8, 1, "QUAD"},
    {24, 0, 0, 0, 8, 1, "DECFLOAT(16)"},
    {25, 0, 0, 0, 16, 1, "DECFLOAT(32)"},
    {14, 0, 0, 0, 40, 4, "CHAR(10)"},
    {37, 0, 0, 0, 41, 4, "VARCHAR(10)"},
    {40, 0, 0, 0, 10, 1, "CSTRING(10)"},
    {28, 0, 0, 0, 8, 1, "TIME WITH TIME ZONE"},
    {29, 0, 0, 0, 12, 1, "TIMESTAMP WITH TIME ZONE"},
    {45, 0, 0, 0, 8, 1, "BLOB_ID"},
    {261, 0, 0, 0, 8, 1, "BLOB SUB_TYPE BINARY"},
    {261, 1, 0, 0, 8, 1, "BLOB SUB_TYPE TEXT"},
    {261, 6, 0, 0, 8, 1, "BLOB SUB_TYPE FORMAT"},
    {261, 9, 0, 0, 8, 1, "BLOB SUB_TYPE CUSTOM"},
    {99, 0, 0, 0, 8, 1, "RDB$FIELD_TYPE: 99?"},
  };
  for (const TCase& c : cases)
  {
    // The derived tables f and cs carry the catalogue's column names, as the expression reads its
    // values through these two aliases. Each selects from rdb$database, which has one row, so the
    // cross join yields exactly one.
    const QString sql =
      QStringLiteral("SELECT %1 FROM (SELECT %2 AS rdb$field_type, %3 AS rdb$field_sub_type, %4 AS rdb$field_precision, "
                     "%5 AS rdb$field_scale, %6 AS rdb$field_length FROM rdb$database) f "
                     "CROSS JOIN (SELECT %7 AS rdb$bytes_per_character FROM rdb$database) cs")
        .arg(FieldTypeSQL(QStringLiteral("f"), QStringLiteral("cs"), false))
        .arg(c.Type)
        .arg(c.SubType)
        .arg(c.Precision)
        .arg(c.Scale)
        .arg(c.Length)
        .arg(c.BytesPerCharacter);
    EXPECT_EQ(SelectValue(*Connection, sql).toString(), QLatin1String(c.Text)) << c.Type << "/" << c.SubType;
  }
}

// Checks the expression on bare codes first, then through the Triggers page of a real table.
TEST_F(ObjectFramesTest, TriggerTypeTexts)
{
  // With 1 added, the lowest bit says BEFORE or AFTER and each two bits above it name an event. 17
  // + 1 is 10010 in binary: 0 is BEFORE, 01 INSERT, 10 UPDATE. 28 + 1 is 11101: 1 is AFTER, 10
  // UPDATE, 11 DELETE. 7 + 1 leaves the first event empty and 8197 is past the last database
  // event, so both give NULL.
  const std::pair<int, const char*> cases[] = {{1, "BEFORE INSERT"},
                                               {6, "AFTER DELETE"},
                                               {17, "BEFORE INSERT OR UPDATE"},
                                               {28, "AFTER UPDATE OR DELETE"},
                                               {113, "BEFORE INSERT OR UPDATE OR DELETE"},
                                               {8192, "ON CONNECT"},
                                               {8196, "ON TRANSACTION ROLLBACK"},
                                               {7, nullptr},
                                               {8197, nullptr}};
  for (const auto& [code, text] : cases)
  {
    const QVariant value = SelectValue(
      *Connection, QStringLiteral("SELECT %1 FROM (SELECT %2 AS code FROM rdb$database) t").arg(TriggerTypeSQL(QStringLiteral("t.code"))).arg(code));
    if (text)
    {
      EXPECT_EQ(value.toString(), QLatin1String(text)) << code;
    }
    else
    {
      // A case without a text expects SQL NULL, which is not the same as an empty string.
      EXPECT_TRUE(value.isNull()) << code;
    }
  }
  TDatabaseTablesFrame& customer = Make<TDatabaseTablesFrame>(QStringLiteral("CUSTOMER"));
  ShowObjectPage(customer, QStringLiteral("Triggers"));
  EXPECT_EQ(Column(customer, QStringLiteral("Triggers"), QStringLiteral("TRIGGER_TYPE")),
            QStringList({QStringLiteral("BEFORE INSERT"), QStringLiteral("AFTER UPDATE OR DELETE")}));
  // The second trigger is inactive and is listed all the same.
  EXPECT_EQ(Column(customer, QStringLiteral("Triggers"), QStringLiteral("TRIGGER_ACTIVE")),
            QStringList({QStringLiteral("1"), QStringLiteral("0")}));
}

// Reads the Columns page of DOCUMENT, whose columns between them cover a primary key, a foreign
// key, a unique key, an identity, an array and a computed column.
TEST_F(ObjectFramesTest, ColumnsShowKeysTypesArraysAndTheIdentitySequence)
{
  TDatabaseTablesFrame& document = Make<TDatabaseTablesFrame>(QStringLiteral("DOCUMENT"));
  ShowObjectPage(document, QStringLiteral("Columns"));
  const QString page = QStringLiteral("Columns");
  EXPECT_EQ(Column(document, page, QStringLiteral("FIELD_NAME")),
            QStringList({"GUID", "CUSTOMER_ID", "SERIAL", "BODY", "SCAN", "SCORES", "PAGES", "DOUBLED"}));
  // An array shows its bounds after the element type, as SCORES does with INTEGER [1:10].
  EXPECT_EQ(Column(document, page, QStringLiteral("FIELD_TYPE")),
            QStringList({"CHAR(16)", "INTEGER", "INTEGER", "BLOB SUB_TYPE TEXT", "BLOB SUB_TYPE BINARY", "INTEGER [1:10]",
                         "INTEGER", "BIGINT"}));
  // The key flags are "1" or empty, one per column in the order of the names above: GUID is the
  // primary key, CUSTOMER_ID refers to another table and SERIAL is unique.
  EXPECT_EQ(Column(document, page, QStringLiteral("FIELD_PRIMARY_KEY")), QStringList({"1", "", "", "", "", "", "", ""}));
  EXPECT_EQ(Column(document, page, QStringLiteral("FIELD_FOREIGN_KEY")), QStringList({"", "1", "", "", "", "", "", ""}));
  EXPECT_EQ(Column(document, page, QStringLiteral("FIELD_UNIQUE")), QStringList({"", "", "1", "", "", "", "", ""}));
  EXPECT_EQ(Column(document, page, QStringLiteral("FIELD_NOT_NULL_CONSTRAINT")).first(), QStringLiteral("NOT NULL"));
  EXPECT_EQ(Column(document, page, QStringLiteral("FIELD_CHARSET")).first(), QStringLiteral("OCTETS"));
  // Row 2 is SERIAL, the identity column. The server makes its sequence and names it, so just the
  // RDB$ prefix can be relied on.
  EXPECT_TRUE(Column(document, page, QStringLiteral("FIELD_GENERATOR")).at(2).startsWith(QStringLiteral("RDB$")));
  EXPECT_EQ(Column(document, page, QStringLiteral("FIELD_COMPUTED")).last(), QStringLiteral("(PAGES * 2)"));
  // The grid shows the columns of the page, titled, and not the helpers.
  TMyDBGrid& grid = *document.Grid(page);
  EXPECT_EQ(grid.Columns().Items(4).Title().Caption(), QStringLiteral("Column Name"));
  // The data set has more fields than the grid has columns. A field added to the query for
  // internal use must not raise this count.
  EXPECT_EQ(grid.Columns().Count(), 13);
}

// Uses a database of its own, as the table is made up for this one question and would otherwise
// show up in the shared fixture.
TEST_F(ObjectFramesTest, DefaultsTakeTheColumnsOwnWholeAndLoseOnlyTheLeadingKeyword)
{
  TFirebirdTestDatabase database;
  auto connection = OpenGeneratorConnection(database);
  // A falls back to the default of its domain, and B has its own, which wins. C holds the word
  // DEFAULT inside the literal, where it must survive. D is 200 characters long, so a shortened
  // text would show, and E has no default at all.
  RunFirebirdTestScript(*connection, QStringLiteral(
    "CREATE DOMAIN D_TEXT AS VARCHAR(300) DEFAULT 'domain';\n"
    "CREATE TABLE T (A D_TEXT, B D_TEXT DEFAULT 'own', C VARCHAR(20) DEFAULT 'DEFAULT X', "
    "D VARCHAR(300) DEFAULT '%1', E INTEGER);\n"
    "COMMIT;").arg(QString(200, u'x')));
  TDatabaseTablesFrame& frame = Make<TDatabaseTablesFrame>(QStringLiteral("T"), connection.get());
  ShowObjectPage(frame, QStringLiteral("Columns"));
  EXPECT_EQ(Column(frame, QStringLiteral("Columns"), QStringLiteral("FIELD_DEFAULT_VALUE")),
            QStringList({"'domain'", "'own'", "'DEFAULT X'", u'\'' + QString(200, u'x') + u'\'', ""}));
  EXPECT_EQ(Column(frame, QStringLiteral("Columns"), QStringLiteral("FIELD_DOMAIN")), QStringList({"D_TEXT", "D_TEXT", "", "", ""}));
  // The connection and the database are local and go before the fixture closes its frames, so the
  // queries are closed here.
  frame.CloseQueries();
}

// System objects have fewer pages than user objects of the same kind: CUSTOMER has eight,
// RDB$RELATIONS five, without Constraints, Triggers and Source.
TEST_F(ObjectFramesTest, PagesByKindAndSystemName)
{
  // The name is taken from the catalogue instead of being written down, since which system
  // triggers exist is up to the server. The first in name order keeps the choice stable.
  const QString systemTrigger =
    SelectValue(*Connection, QStringLiteral("SELECT FIRST 1 TRIM(rdb$trigger_name) FROM rdb$triggers "
                                            "WHERE rdb$trigger_name STARTING WITH 'RDB$' ORDER BY 1"))
      .toString();
  ASSERT_FALSE(systemTrigger.isEmpty());
  struct TCase
  {
    TDBObjectType Kind;
    QString Name;
    QStringList Pages;
  };
  const QStringList system{"Columns", "Indices", "Data", "Dependencies", "Grants"};
  const TCase cases[] = {
    {otTable, "CUSTOMER", {"Columns", "Constraints", "Indices", "Triggers", "Data", "Dependencies", "Source", "Grants"}},
    {otTable, "RDB$RELATIONS", system},
    {otTable, "MON$ATTACHMENTS", system},
    {otDomain, "D_CODE", {"Properties", "Dependencies", "Source"}},
    {otDomain, "RDB$FIELD_NAME", {"Properties", "Dependencies"}},
    {otTrigger, "T_CUSTOMER_BI", {"Properties", "Dependencies", "Source"}},
    {otTrigger, systemTrigger, {"Properties", "Dependencies"}},
    {otSequence, "S_42", {"Properties", "Dependencies", "Source", "Grants"}},
    {otSequence, "RDB$BACKUP_HISTORY", {"Properties", "Grants"}},
    {otConstraint, "CK_CUSTOMER_ID", {"Checks"}},
    {otConstraint, "PK_CUSTOMER", {"Primary Key"}},
    {otConstraint, "FK_DOCUMENT_CUSTOMER", {"Foreign Keys"}},
    {otConstraint, "UQ_CUSTOMER_NAME", {"Uniques"}},
    {otUDF, "U_ABS", {"Parameters"}},
    {otCollation, "lower collation", {"Source"}},
    {otPackage, "PK_TOOLS", {"Header", "Body", "Description", "Dependencies", "Source", "Grants"}},
    {otFunction, "F_DOUBLE", {"Parameters", "Description", "Dependencies", "Source", "Grants"}},
    {otProcedure, "P_CUSTOMERS", {"Parameters", "Description", "Dependencies", "Source", "Grants"}},
    {otException, "E_FAIL", {"Properties", "Dependencies", "Source"}},
    {otRole, "R_READER", {"Properties", "Dependencies", "Source"}},
    {otIndex, "IX_ORDER_QUANTITY", {"Properties", "Source"}},
  };
  // One capture spans all cases, so a message from a page of any kind fails the check at the end.
  TMessageCapture boxes;
  for (const TCase& c : cases)
  {
    TDatabaseKindFrame& frame = MakeKind(c.Kind, c.Name);
    EXPECT_EQ(VisiblePageCaptions(frame), c.Pages) << c.Name.toStdString();
    // Every shown page opens its data without a message.
    for (const QString& caption : c.Pages)
      ShowObjectPage(frame, caption);
  }
  // The streamed text is evaluated just when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(boxes.Messages().empty()) << boxes.Messages().front().Text.toStdString();
}

TEST_F(ObjectFramesTest, DefaultTabsMatchTheirCaptionExactly)
{
  struct TCase
  {
    // A pointer to the option's setter, so each case picks which kind's default tab it sets before
    // the frame is made.
    void (TOptionsContainer::*Set)(const QString&);
    QString Value;
    TDBObjectType Kind;
    QString Name;
    QString Active;
  };
  // A value that names no visible page falls back to the first page. This happens for "Indices",
  // which an index frame does not have, for "source" in lower case, and for Triggers on a system
  // table, where that page is hidden.
  const TCase cases[] = {
    {&TOptionsContainer::SetDefaultIndexTab, "Indices", otIndex, "IX_ORDER_QUANTITY", "Properties"},
    {&TOptionsContainer::SetDefaultIndexTab, "Source", otIndex, "IX_ORDER_QUANTITY", "Source"},
    {&TOptionsContainer::SetDefaultFunctionTab, "Source", otFunction, "F_DOUBLE", "Source"},
    {&TOptionsContainer::SetDefaultFunctionTab, "source", otFunction, "F_DOUBLE", "Parameters"},
    {&TOptionsContainer::SetDefaultTableTab, "Data", otTable, "CUSTOMER", "Data"},
    {&TOptionsContainer::SetDefaultTableTab, "Triggers", otTable, "CUSTOMER", "Triggers"},
    {&TOptionsContainer::SetDefaultTableTab, "Triggers", otTable, "RDB$RELATIONS", "Columns"},
    {&TOptionsContainer::SetDefaultSequenceTab, "Grants", otSequence, "S_42", "Grants"},
    {&TOptionsContainer::SetDefaultPackageTab, "Body", otPackage, "PK_TOOLS", "Body"},
  };
  for (const TCase& c : cases)
  {
    (OptionsContainer()->*c.Set)(c.Value);
    TDatabaseKindFrame& frame = MakeKind(c.Kind, c.Name);
    EXPECT_EQ(frame.PageControl->ActivePage()->Caption(), c.Active) << c.Value.toStdString();
    // When Source is the opening page it must be filled at once, though nobody has switched to it.
    if (c.Active == QLatin1String("Source"))
    {
      EXPECT_TRUE(frame.RodiziziSource->Text().startsWith(QStringLiteral("CREATE "))) << frame.RodiziziSource->Text().toStdString();
    }
  }
}

TEST_F(ObjectFramesTest, SourceOfEveryKindIsAsRecorded)
{
  // With REREDURE_UPDATE_GOLDEN=1 the test writes the files instead (read the diff before
  // committing them).
  const std::pair<TDBObjectType, const char*> objects[] = {
    {otTable, "CUSTOMER"},        {otTable, "DOCUMENT"},        {otTable, "LOG_ENTRY"},     {otTable, "Quote\"d Table"},
    {otDomain, "D_CODE"},         {otTrigger, "T_CUSTOMER_BI"}, {otSequence, "S_42"},       {otSequence, "Mixed Sequence"},
    {otException, "E_FAIL"},      {otRole, "R_READER"},         {otIndex, "IX_ORDER_QUANTITY"}, {otPackage, "PK_TOOLS"},
    {otFunction, "F_DOUBLE"},     {otProcedure, "P_CUSTOMERS"}, {otCollation, "lower collation"}};
  const QString folder = QStringLiteral(REREDURE_TEST_DATA "/app/workspace/source/");
  QDir().mkpath(folder);
  for (const auto& [kind, name] : objects)
  {
    TDatabaseKindFrame& frame = MakeKind(kind, QString::fromUtf8(name));
    // If Source is already the opening page it has been filled while the frame was made and need
    // not be shown again.
    if (frame.TabSheetSource != frame.PageControl->ActivePage())
      ShowObjectPage(frame, QStringLiteral("Source"));
    const QString text = frame.RodiziziSource->Text();
    // Every character but ASCII letters, digits and the underscore becomes an underscore in the
    // file name, so Quote"d Table is recorded as Quote_d_Table. Two objects of one kind whose
    // names differ just in such characters would share a file.
    QFile golden(folder + TSQLGeneratorDataModule::ObjectTypeToString(kind) + u'.' +
                 QString::fromUtf8(name).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_")) +
                 QStringLiteral(".sql"));
    if (qEnvironmentVariableIntValue("REREDURE_UPDATE_GOLDEN") == 1)
    {
      // A failing ASSERT leaves the test at once, so the objects after it are neither written nor
      // compared in that run.
      ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
      golden.write(text.toUtf8());
      continue;
    }
    // Opened without text mode, as for writing, so the CRLF line ends of the source are compared
    // byte for byte and not translated.
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
    EXPECT_EQ(text, QString::fromUtf8(golden.readAll())) << name;
  }
}

TEST_F(ObjectFramesTest, TableSourceStartsWithTheDropAndIndexesOnlyWhatNoConstraintOwns)
{
  TDatabaseTablesFrame& log = Make<TDatabaseTablesFrame>(QStringLiteral("LOG_ENTRY"));
  ShowObjectPage(log, QStringLiteral("Source"));
  // The DROP is a comment, so running the whole source creates the table without first removing
  // one that exists.
  EXPECT_TRUE(log.RodiziziSource->Text().startsWith(QStringLiteral("-- DROP TABLE LOG_ENTRY;\r\n\r\nCREATE TABLE")))
    << log.RodiziziSource->Text().toStdString();
  EXPECT_EQ(log.RodiziziSource->Text().count(QStringLiteral("CREATE INDEX")), 1);
  TDatabaseTablesFrame& quoted = Make<TDatabaseTablesFrame>(QStringLiteral("Quote\"d Table"));
  ShowObjectPage(quoted, QStringLiteral("Source"));
  // A quote inside a name is doubled within the quotes, in the commented DROP as in any statement.
  EXPECT_TRUE(quoted.RodiziziSource->Text().startsWith(QStringLiteral("-- DROP TABLE \"Quote\"\"d Table\";\r\n\r\nCREATE TABLE")));
  TDatabaseTablesFrame& document = Make<TDatabaseTablesFrame>(QStringLiteral("DOCUMENT"));
  ShowObjectPage(document, QStringLiteral("Source"));
  // DOCUMENT has a primary, a foreign and a unique key, each with an index the server keeps for
  // it. Creating these again beside their constraints would be wrong, so none may appear.
  EXPECT_FALSE(document.RodiziziSource->Text().contains(QStringLiteral("CREATE INDEX")));
  EXPECT_TRUE(document.RodiziziSource->Text().endsWith(
    QStringLiteral("\r\n\r\nGRANT SELECT, INSERT, UPDATE, DELETE, REFERENCES ON TABLE DOCUMENT TO SYSDBA WITH GRANT OPTION;")));
  // The generator's setting for scripts stays as it was.
  FGenerator.SetShowEmptyGrants(true);
  // Leaving the page and coming back makes the source anew. The generator must have its
  // ShowEmptyGrants setting afterwards as it was set above.
  ShowObjectPage(document, QStringLiteral("Columns"));
  ShowObjectPage(document, QStringLiteral("Source"));
  EXPECT_TRUE(FGenerator.ShowEmptyGrants());
  // Rebuilt on every visit: a new comment shows the next time.
  auto other = OpenGeneratorConnection(*FixtureDatabase);
  Execute(*other, QStringLiteral("COMMENT ON TABLE LOG_ENTRY IS 'Rotated daily'"));
  ShowObjectPage(log, QStringLiteral("Columns"));
  ShowObjectPage(log, QStringLiteral("Source"));
  EXPECT_TRUE(log.RodiziziSource->Text().contains(QStringLiteral("Rotated daily")));
  // Takes the comment off again: the recorded source of LOG_ENTRY is compared in another test on
  // the same database.
  Execute(*other, QStringLiteral("COMMENT ON TABLE LOG_ENTRY IS NULL"));
}

// The source editors of the frames share the SQL rules, and paint the source as an editor
// that reads them into rules of its own does.
TEST_F(ObjectFramesTest, SourceEditorsShareTheirRulesAndPaintAsWithOwnOnes)
{
  TDatabaseTablesFrame& shared = Make<TDatabaseTablesFrame>(QStringLiteral("CUSTOMER"));
  ShowObjectPage(shared, QStringLiteral("Source"));
  TDatabaseTablesFrame& own = Make<TDatabaseTablesFrame>(QStringLiteral("CUSTOMER"));
  ShowObjectPage(own, QStringLiteral("Source"));
  const TRodiziziRange* rules = shared.RodiziziSource->Highlighter()->MainRules();
  // Without this, two highlighters that had loaded nothing could pass the comparison of their
  // rules.
  ASSERT_GT(shared.RodiziziSource->Highlighter()->AttributeCount(), 0);
  EXPECT_EQ(own.RodiziziSource->Highlighter()->MainRules(), rules);

  // Both loaded again, as the options do, one into rules of its own; each painted once
  // before, as the first painting after a load measures the lines anew.
  own.RodiziziSource->OnAdditionalKeywords = [](TCustomRodizizi*, const QString&, TStrings*) {};
  const auto reloaded = [&](Rodizizi::TRodizizi& AEditor) {
    FMainDataModule.SetEditorHighlighter(&AEditor, QStringLiteral("SQL"));
    AEditor.grab();
    return AEditor.grab().toImage();
  };
  const QImage ownPicture = reloaded(*own.RodiziziSource);
  const QImage sharedPicture = reloaded(*shared.RodiziziSource);
  // Confirms that the two editors really use different rules. If they still shared them, equal
  // pictures would prove nothing.
  EXPECT_NE(own.RodiziziSource->Highlighter()->MainRules(), shared.RodiziziSource->Highlighter()->MainRules());
  EXPECT_EQ(sharedPicture, ownPicture);
}

// Drops a table from a second attachment while a frame shows it. Refresh and the other pages must
// then cope with a name the catalogue no longer has.
TEST_F(ObjectFramesTest, AnObjectDroppedElsewhereLeavesTheFrameUsable)
{
  auto other = OpenGeneratorConnection(*FixtureDatabase);
  Execute(*other, QStringLiteral("CREATE TABLE SHORT_LIVED (ID INTEGER, \"x y\" VARCHAR(10))"));
  // Opened on its catalogue pages: rows shown on the Data page keep the table in use,
  // and no other attachment can drop a table in use.
  OptionsContainer()->SetDefaultTableTab(QStringLiteral("Columns"));
  TDatabaseTablesFrame& frame = Make<TDatabaseTablesFrame>(QStringLiteral("SHORT_LIVED"));
  ShowObjectPage(frame, QStringLiteral("Columns"));
  EXPECT_EQ(Column(frame, QStringLiteral("Columns"), QStringLiteral("FIELD_NAME")), QStringList({"ID", "x y"}));
  Execute(*other, QStringLiteral("DROP TABLE SHORT_LIVED"));
  TMessageCapture boxes;
  // The refresh finds no rows and empties the grid instead of raising an error.
  frame.RefreshQueries();
  EXPECT_TRUE(Column(frame, QStringLiteral("Columns"), QStringLiteral("FIELD_NAME")).isEmpty());
  ShowObjectPage(frame, QStringLiteral("Source"));
  // What remains is the commented DROP, which needs just the name. No CREATE TABLE without columns
  // is made up.
  EXPECT_EQ(frame.RodiziziSource->Text(), QStringLiteral("-- DROP TABLE SHORT_LIVED;\r\n"));
  ShowObjectPage(frame, QStringLiteral("Indices"));
  // The query for a missing table still opens, with no rows.
  EXPECT_TRUE(frame.Grid(QStringLiteral("Indices"))->DataSet()->Active());
  EXPECT_TRUE(boxes.Messages().empty());
}

// A routine dropped by another attachment has no source to show: its frame shows an
// empty Source page, not a CREATE of a routine that no longer exists.
TEST_F(ObjectFramesTest, ARoutineDroppedElsewhereShowsNoMadeUpSource)
{
  struct TCase
  {
    TDBObjectType Kind;
    const char* Create;
    const char* Drop;
  };
  const TCase cases[] = {
    {otProcedure, "CREATE PROCEDURE SHORT_PROC (A INTEGER) RETURNS (B INTEGER) AS BEGIN B = A; SUSPEND; END",
     "DROP PROCEDURE SHORT_PROC"},
    {otFunction, "CREATE FUNCTION SHORT_FUNC (A INTEGER) RETURNS INTEGER AS BEGIN RETURN A; END",
     "DROP FUNCTION SHORT_FUNC"},
  };
  auto other = OpenGeneratorConnection(*FixtureDatabase);
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Drop);
    // The body contains semicolons, so the terminator is changed around it. Execute would not do
    // here.
    RunFirebirdTestScript(*other, QStringLiteral("SET TERM ^;\n%1^\nSET TERM ;^\nCOMMIT;\n").arg(QLatin1String(c.Create)));
    // The name is the part from the third word on: "DROP PROCEDURE SHORT_PROC" gives SHORT_PROC.
    const QString name = QString::fromLatin1(c.Drop).section(u' ', 2);
    TDatabaseKindFrame& frame = MakeKind(c.Kind, name);
    ShowObjectPage(frame, QStringLiteral("Source"));
    // Makes sure there was a source before the drop, so that an empty page afterwards means
    // something.
    ASSERT_TRUE(frame.RodiziziSource->Text().contains(name)) << frame.RodiziziSource->Text().toStdString();
    ShowObjectPage(frame, QStringLiteral("Parameters"));
    // The procedure has A and B. The function has A and its result, which is listed as a parameter
    // too.
    EXPECT_EQ(Column(frame, QStringLiteral("Parameters"), QStringLiteral("PARAMETER_NAME")).size(), 2);
    Execute(*other, QLatin1String(c.Drop));
    TMessageCapture boxes;
    frame.RefreshQueries();
    EXPECT_TRUE(Column(frame, QStringLiteral("Parameters"), QStringLiteral("PARAMETER_NAME")).isEmpty());
    ShowObjectPage(frame, QStringLiteral("Source"));
    EXPECT_EQ(frame.RodiziziSource->Text().trimmed(), QString());
    // After the refresh each remaining page is visited as well, since each runs its own query for
    // the routine that is gone.
    for (const QString& caption : VisiblePageCaptions(frame))
      ShowObjectPage(frame, caption);
    EXPECT_TRUE(boxes.Messages().empty());
  }
}

// A domain, exception or role dropped by another attachment: its Source page makes up
// no CREATE for it (an empty type, an empty message, a role that is gone).
TEST_F(ObjectFramesTest, ADomainExceptionOrRoleDroppedElsewhereShowsNoMadeUpSource)
{
  struct TCase
  {
    TDBObjectType Kind;
    const char* Create;
    const char* Drop;
  };
  // None of these has a body, so Execute can create them without changing the terminator.
  const TCase cases[] = {
    {otDomain, "CREATE DOMAIN SHORT_DOMAIN AS INTEGER", "DROP DOMAIN SHORT_DOMAIN"},
    {otException, "CREATE EXCEPTION SHORT_EXCEPTION 'gone soon'", "DROP EXCEPTION SHORT_EXCEPTION"},
    {otRole, "CREATE ROLE SHORT_ROLE", "DROP ROLE SHORT_ROLE"},
  };
  auto other = OpenGeneratorConnection(*FixtureDatabase);
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Drop);
    Execute(*other, QLatin1String(c.Create));
    const QString name = QString::fromLatin1(c.Drop).section(u' ', 2);
    TDatabaseKindFrame& frame = MakeKind(c.Kind, name);
    ShowObjectPage(frame, QStringLiteral("Source"));
    ASSERT_TRUE(frame.RodiziziSource->Text().contains(QStringLiteral("CREATE"))) << frame.RodiziziSource->Text().toStdString();
    Execute(*other, QLatin1String(c.Drop));
    TMessageCapture boxes;
    frame.RefreshQueries();
    // Going to Properties first makes the next visit to Source a new one, which rebuilds the text
    // from what the catalogue holds by then.
    ShowObjectPage(frame, QStringLiteral("Properties"));
    ShowObjectPage(frame, QStringLiteral("Source"));
    // Looks for CREATE alone, so other text such as a commented DROP may stay on the page.
    EXPECT_FALSE(frame.RodiziziSource->Text().contains(QStringLiteral("CREATE"))) << frame.RodiziziSource->Text().toStdString();
    EXPECT_TRUE(boxes.Messages().empty());
  }
}

// Breaks the connection between two visits to the Source page. The failed rebuild must leave the
// old text in the editor and report the error once.
TEST_F(ObjectFramesTest, AGeneratorErrorKeepsThePreviousSourceAndShowsTheMessage)
{
  TDatabaseKindFrame& frame = MakeKind(otDomain, QStringLiteral("D_CODE"));
  ShowObjectPage(frame, QStringLiteral("Source"));
  const QString before = frame.RodiziziSource->Text();
  ASSERT_TRUE(before.startsWith(QStringLiteral("CREATE DOMAIN D_CODE")));
  ShowObjectPage(frame, QStringLiteral("Properties"));
  // The path is kept because the connection belongs to the fixture and has to work again when the
  // frames are closed.
  const QString database = Connection->Database();
  Connection->Disconnect();
  // Pointing at a file that does not exist makes any attempt of the generator to connect again
  // fail.
  Connection->SetDatabase(database + QStringLiteral(".missing"));
  TMessageCapture boxes;
  ShowObjectPage(frame, QStringLiteral("Source"));
  EXPECT_EQ(frame.RodiziziSource->Text(), before);
  EXPECT_EQ(boxes.Messages().size(), 1u);
  Connection->SetDatabase(database);
  Connection->Connect();
}

TEST_F(ObjectFramesTest, NamesThatNeedCareAndUndecodableTextsOpen)
{
  // Database and connection both use the character set NONE, so the server does not say how the
  // bytes of a text are to be read.
  TFirebirdTestDatabase database(QStringLiteral("NONE"));
  auto connection = OpenGeneratorConnection(database, QStringLiteral("NONE"));
  QString source = QStringLiteral("CREATE PROCEDURE \"proc \"\"1\"\"\" AS\nDECLARE X INTEGER;\nBEGIN\n");
  // Grows the body past 1,048,576 characters, to show that a long source arrives whole.
  while (source.size() < 1024 * 1024)
    source += QStringLiteral("  X = 1; /* filler filler filler filler filler filler filler filler */\n");
  source += QStringLiteral("END");
  RunFirebirdTestScript(*connection, QStringLiteral("SET TERM ^;\n%1^\nSET TERM ;^\nCOMMIT;\n").arg(source));
  // The comment with the accented letter is written through a WIN1252 connection, while the frame
  // later reads it through the NONE connection.
  auto utf8 = OpenGeneratorConnection(database, QStringLiteral("WIN1252"));
  RunFirebirdTestScript(*utf8, QStringLiteral("COMMENT ON PROCEDURE \"proc \"\"1\"\"\" IS 'caf\u00e9';\nCOMMIT;\n"));
  utf8.reset();
  TMessageCapture boxes;
  // The frame takes the plain name, proc "1", and not the quoted form of the script, where each
  // inner quote is doubled.
  TDatabaseProceduresFrame& frame = Make<TDatabaseProceduresFrame>(QStringLiteral("proc \"1\""), connection.get());
  for (const QString& caption : VisiblePageCaptions(frame))
    ShowObjectPage(frame, caption);
  EXPECT_GT(frame.RodiziziSource->Text().size(), 1024 * 1024);
  EXPECT_TRUE(frame.RodiziziSource->Text().contains(QStringLiteral("CREATE OR ALTER PROCEDURE \"proc \"\"1\"\"\"")))
    << frame.RodiziziSource->Text().left(300).toStdString();
  frame.CloseQueries();
  // Turns each captured message into a failure with its own text, which tells more than a wrong
  // count.
  for (const TMessageDlgRequest& box : boxes.Messages())
    ADD_FAILURE() << box.Text.toStdString();
}

// Starts from the Indices page of a table and expects the index in the row to open in a frame of
// its own.
TEST_F(ObjectFramesTest, ADoubleClickOnANavigatingGridOpensTheObject)
{
  TWorkspaceHost host(*FixtureDatabase);
  host.Open(QStringLiteral("CUSTOMER"), 0);
  // A cast to a reference throws if the frame has another type, so the test stops here instead of
  // going on with the wrong frame.
  auto& frame = dynamic_cast<TDatabaseTablesFrame&>(*host.Workspace->PreviousQuickAccessButton()->DatabaseBaseFrame());
  ShowObjectPage(frame, QStringLiteral("Indices"));
  TMyDBGrid& grid = *frame.Grid(QStringLiteral("Indices"));
  // The click below goes to row 0, so the test first makes sure which index stands there.
  ASSERT_EQ(Column(frame, QStringLiteral("Indices"), QStringLiteral("INDEX_NAME")).first(), QStringLiteral("IX_CUSTOMER_UPPER"));
  QTableView& view = grid.View();
  const QRect cell = view.visualRect(view.model()->index(0, 1));
  // A single click comes before the double click, as it does when a user makes one.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(host.Workspace->PreviousQuickAccessButton()->text(), QStringLiteral("IX_CUSTOMER_UPPER"));
  EXPECT_NE(dynamic_cast<TDatabaseIndicesFrame*>(host.Workspace->PreviousQuickAccessButton()->DatabaseBaseFrame()), nullptr);
}

// A column of no domain of its own names nothing: the double click neither opens an
// object nor reads the object list again, which would drop the list's search.
TEST_F(ObjectFramesTest, ADoubleClickOnARowNamingNothingLeavesTheListAsItIs)
{
  TWorkspaceHost host(*FixtureDatabase);
  TQuickAccessButton* customer = host.Open(QStringLiteral("CUSTOMER"), 0);
  auto& frame = dynamic_cast<TDatabaseTablesFrame&>(*customer->DatabaseBaseFrame());
  TDBGridSearchPanel& search = host.Workspace->DBGrid->SearchPanel();
  // The search is there as a witness: reading the object list again would clear it, and the last
  // check would notice.
  search.Edit().setText(QStringLiteral("CUST"));
  search.ApplySearchFilter();
  const QString page = QStringLiteral("Columns");
  ShowObjectPage(frame, page);
  // Finds the first column without a domain. A null QString equals an empty text, and indexOf
  // gives -1 when there is none, which the next line catches.
  const int row = int(Column(frame, page, QStringLiteral("FIELD_DOMAIN")).indexOf(QString()));
  ASSERT_GE(row, 0);
  QTableView& view = frame.Grid(page)->View();
  const QRect cell = view.visualRect(view.model()->index(row, 0));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cell.center());
  // The same button is still the latest one and no second one was added, so nothing was opened.
  EXPECT_EQ(host.Workspace->PreviousQuickAccessButton(), customer);
  EXPECT_EQ(host.Workspace->Buttons().size(), 1u);
  EXPECT_EQ(search.Edit().text(), QStringLiteral("CUST"));
}

// A computed column's field and a system table while system objects are hidden are left
// out of the object list: their rows open nothing and leave the list's search alone,
// while a row naming an object made after the list was read opens it.
TEST_F(ObjectFramesTest, ADoubleClickOnARowNamingAnObjectOutOfTheListLeavesTheListAsItIs)
{
  TFirebirdTestDatabase database;
  RunFirebirdTestScript(*OpenGeneratorConnection(database), QStringLiteral(R"SQL(
CREATE TABLE C2 (A INTEGER, B COMPUTED BY (A + 1));
CREATE VIEW VS AS SELECT RDB$RELATION_ID AS R FROM RDB$DATABASE;
COMMIT;)SQL"));
  TWorkspaceHost host(database);
  ASSERT_EQ(host.Row(QStringLiteral("RDB$DATABASE"), 20), -1) << "system objects are hidden";
  const struct
  {
    const char* Name;
    TDBObjectType Kind;
    // A prefix, not a whole name: "RDB$" finds the domain the server made for the computed column,
    // whatever number it carries.
    const char* Row;
    // Null means that the double click must open nothing.
    const char* Opened;
  } cases[] = {
    {"C2", otTable, "RDB$", nullptr},
    {"VS", otView, "RDB$DATABASE", nullptr},
    {"C2", otTable, "C2_LATER", "C2_LATER"},
  };
  // Created after the host has read its list, so the trigger is in the database but not in the
  // list, unlike the names that are left out on purpose.
  RunFirebirdTestScript(*OpenGeneratorConnection(database), QStringLiteral(R"SQL(
SET TERM ^;
CREATE TRIGGER C2_LATER FOR C2 BEFORE INSERT AS BEGIN NEW.A = 1; END^
SET TERM ;^
COMMIT;)SQL"));
  TDBGridSearchPanel& search = host.Workspace->DBGrid->SearchPanel();
  const QString page = QStringLiteral("Dependencies");
  for (const auto& test : cases)
  {
    // The search of the case before would hide the next object, so it is cancelled before that
    // object is opened.
    search.CancelSearchFilter();
    TQuickAccessButton* button = host.Open(QLatin1String(test.Name), test.Kind);
    auto& frame = dynamic_cast<TDatabaseKindFrame&>(*button->DatabaseBaseFrame());
    search.Edit().setText(QLatin1String(test.Name));
    search.ApplySearchFilter();
    // Counted after the case's own object is open, so that just the double click can change the
    // number.
    const size_t buttons = host.Workspace->Buttons().size();
    ShowObjectPage(frame, page);
    const QStringList names = Column(frame, page, QStringLiteral("NAME"));
    const auto found = std::find_if(names.begin(), names.end(),
                                    [&test](const QString& AName) { return AName.startsWith(QLatin1String(test.Row)); });
    ASSERT_NE(found, names.end()) << test.Row << ": " << names.join(u',').toStdString();
    QTableView& view = frame.Grid(page)->View();
    const QRect cell = view.visualRect(view.model()->index(int(found - names.begin()), 0));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    if (test.Opened)
    {
      EXPECT_EQ(host.Workspace->PreviousQuickAccessButton()->text(), QLatin1String(test.Opened));
      // Where an object opens, the list may have been read again, so the checks that nothing moved
      // do not apply.
      continue;
    }
    EXPECT_EQ(host.Workspace->PreviousQuickAccessButton(), button) << test.Row;
    EXPECT_EQ(host.Workspace->Buttons().size(), buttons) << test.Row;
    EXPECT_EQ(search.Edit().text(), QLatin1String(test.Name)) << test.Row;
  }
}

// A row the list's search hides opens with the search cleared, without the list being
// read again for it: a table made since stays out of the list until a refresh.
TEST_F(ObjectFramesTest, OpeningAnObjectTheSearchHidesOnlyClearsTheSearch)
{
  TFirebirdTestDatabase database;
  RunFirebirdTestScript(*OpenGeneratorConnection(database),
                        QStringLiteral("CREATE TABLE SHOWN (A INTEGER);\nCREATE TABLE HIDDEN (A INTEGER);\nCOMMIT;"));
  TWorkspaceHost host(database);
  // LATER serves as a marker: if opening HIDDEN read the list again, it would appear among the
  // names at the end.
  RunFirebirdTestScript(*OpenGeneratorConnection(database), QStringLiteral("CREATE TABLE LATER (A INTEGER);\nCOMMIT;"));
  TDBGridSearchPanel& search = host.Workspace->DBGrid->SearchPanel();
  search.Edit().setText(QStringLiteral("SHOWN"));
  search.ApplySearchFilter();
  // The search has to hide the table first, or the rest would pass without testing anything.
  ASSERT_EQ(host.Row(QStringLiteral("HIDDEN"), otTable), -1) << "the search hides it";
  host.Workspace->SelectDBObject(QStringLiteral("HIDDEN"), otTable);
  ASSERT_TRUE(host.Workspace->PreviousQuickAccessButton());
  EXPECT_EQ(host.Workspace->PreviousQuickAccessButton()->text(), QStringLiteral("HIDDEN"));
  EXPECT_TRUE(search.Edit().text().isEmpty());
  // Both tables known at the start are back and LATER is absent, so the search was cleared and the
  // list was not read again.
  EXPECT_EQ(host.Names(otTable), (QStringList{"HIDDEN", "SHOWN"}));
}

// The server's triggers of a check constraint, which the object list leaves out, stand
// for the constraint: their rows opened nothing.
TEST_F(ObjectFramesTest, ADoubleClickOnACheckTriggerOpensItsConstraint)
{
  TWorkspaceHost host(*FixtureDatabase);
  TQuickAccessButton* document = host.Open(QStringLiteral("DOCUMENT"), 0);
  auto& frame = dynamic_cast<TDatabaseTablesFrame&>(*document->DatabaseBaseFrame());
  const QString page = QStringLiteral("Dependencies");
  ShowObjectPage(frame, page);
  const QStringList names = Column(frame, page, QStringLiteral("NAME"));
  const QStringList checks = names.filter(QRegularExpression(QStringLiteral("^CHECK_")));
  // The server keeps a check constraint with two triggers, one for inserts and one for updates, so
  // DOCUMENT's single constraint is listed twice.
  ASSERT_EQ(checks.size(), 2) << names.join(u',').toStdString();
  for (const QString& check : checks)
  {
    // The round before left the constraint's frame in front, so the table's frame is brought back
    // before its grid is clicked.
    host.Workspace->PanelButtonsClick(*document);
    QTableView& view = frame.Grid(page)->View();
    const QRect cell = view.visualRect(view.model()->index(int(names.indexOf(check)), 0));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    const auto* opened = dynamic_cast<TDatabaseKindFrame*>(host.Workspace->PreviousQuickAccessButton()->DatabaseBaseFrame());
    ASSERT_NE(opened, nullptr) << check.toStdString();
    // Both triggers must lead to the constraint itself, by its own name and kind.
    EXPECT_EQ(opened->ObjectName(), QStringLiteral("CK_DOCUMENT_PAGES")) << check.toStdString();
    EXPECT_EQ(opened->Kind().Kind, otConstraint) << check.toStdString();
  }
}

// The role's rows for the procedure, the function and the package SHARED each open
// their own object, not the first object of that name.
TEST_F(ObjectFramesTest, ADoubleClickOnARolesPrivilegeOpensThatKindOfObject)
{
  const auto database = CreateSharedGranteeDatabase();
  TWorkspaceHost host(*database);
  TQuickAccessButton* roleButton = host.Open(QStringLiteral("SHARED"), otRole);
  auto& role = dynamic_cast<TDatabaseKindFrame&>(*roleButton->DatabaseBaseFrame());
  const QString page = QStringLiteral("Dependencies");
  ShowObjectPage(role, page);
  // Rows 1 to 3 are the three objects named SHARED. Row 0 belongs to another object, so it is
  // skipped here and in the loop below.
  ASSERT_EQ(Column(role, page, QStringLiteral("RELATION_NAME")).mid(1, 3), QStringList({"SHARED", "SHARED", "SHARED"}));
  QTableView& view = role.Grid(page)->View();
  for (const auto& [row, kind] : {std::pair{1, otProcedure}, std::pair{2, otFunction}, std::pair{3, otPackage}})
  {
    // Brings the role's frame back, since each double click puts the opened object in front.
    host.Workspace->PanelButtonsClick(*roleButton);
    const QRect cell = view.visualRect(view.model()->index(row, 0));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    const auto* opened = dynamic_cast<TDatabaseKindFrame*>(host.Workspace->PreviousQuickAccessButton()->DatabaseBaseFrame());
    ASSERT_NE(opened, nullptr) << row;
    EXPECT_EQ(opened->ObjectName(), QStringLiteral("SHARED")) << row;
    // All three names are equal, so it is the kind that tells whether the right row was followed.
    EXPECT_EQ(opened->Kind().Kind, kind) << row;
  }
}

// A row naming an object opens the object of the row's kind, not the first object of
// that name in the list (a table sorts before a trigger, a procedure before a function,
// an index before its constraint).
TEST_F(ObjectFramesTest, ADoubleClickOnARowOpensTheObjectOfItsKind)
{
  struct TCase
  {
    const char* Name;
    TDBObjectType Kind;
    const char* Page;
    const char* Field;
    const char* Target;
    // The kinds to be opened by the rows that name the target, in the order of those rows.
    std::vector<TDBObjectType> Opened;
  };
  // The first five cases use TWIN, a name shared by routines and a package, and the DUO cases a
  // table that shares its name with a domain and a trigger. PK_DUO is expected to open as a
  // constraint and not as the index of that name.
  const TCase cases[] = {
    {"TR", otTrigger, "Dependencies", "RELATION_NAME", "TWIN", {otProcedure, otFunction}},
    {"CALLER", otProcedure, "Dependencies", "NAME", "TWIN", {otProcedure, otFunction}},
    {"SEQ", otSequence, "Dependencies", "DEPENDENT_NAME", "TWIN", {otPackage, otProcedure}},
    {"V", otView, "Dependencies", "NAME", "TWIN", {otProcedure}},
    {"T", otTable, "Dependencies", "OBJECT_NAME", "TWIN", {otProcedure, otFunction}},
    {"DUO", otTable, "Columns", "FIELD_DOMAIN", "DUO", {otDomain}},
    {"DUO", otTable, "Triggers", "TRIGGER_NAME", "DUO", {otTrigger}},
    {"DUO", otTable, "Primary Key", "PK_NAME", "PK_DUO", {otConstraint}},
  };
  const auto database = CreateSharedDependencyDatabase();
  TWorkspaceHost host(*database);
  for (const TCase& test : cases)
  {
    const QString where = QStringLiteral("%1 %2").arg(QLatin1String(test.Name), QLatin1String(test.Page));
    TQuickAccessButton* button = host.Open(QLatin1String(test.Name), test.Kind);
    auto& frame = dynamic_cast<TDatabaseKindFrame&>(*button->DatabaseBaseFrame());
    const QString page = QLatin1String(test.Page);
    ShowObjectPage(frame, page);
    const QStringList names = Column(frame, page, QLatin1String(test.Field));
    std::vector<TDBObjectType> opened;
    for (int row = 0; row < names.size(); ++row)
    {
      // Other rows of the page are passed over. The row number still counts them, so it matches
      // the view.
      if (names.at(row) != QLatin1String(test.Target))
        continue;
      host.Workspace->PanelButtonsClick(*button);
      QTableView& view = frame.Grid(page)->View();
      const QRect cell = view.visualRect(view.model()->index(row, 0));
      QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
      QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cell.center());
      const auto* target = dynamic_cast<TDatabaseKindFrame*>(host.Workspace->PreviousQuickAccessButton()->DatabaseBaseFrame());
      ASSERT_NE(target, nullptr) << where.toStdString();
      EXPECT_EQ(target->ObjectName(), QLatin1String(test.Target)) << where.toStdString();
      opened.push_back(target->Kind().Kind);
    }
    // Comparing the whole list catches a missing or an extra row as well as a wrong kind.
    EXPECT_EQ(opened, test.Opened) << where.toStdString();
  }
}

// The package TWIN uses only SEQ and the function TWIN only T, though the procedure
// TWIN uses both and has dependents of its own.
TEST_F(ObjectFramesTest, DependenciesLeaveOutThoseOfObjectsOfTheSameName)
{
  const auto database = CreateSharedDependencyDatabase();
  const auto connection = OpenGeneratorConnection(*database);
  // Each case gives the kind, the field that holds the names on that kind's page, and the names
  // expected there.
  for (const auto& [kind, field, names] :
       {std::tuple{otPackage, "RELATION_NAME", QStringList{"SEQ"}}, std::tuple{otFunction, "NAME", QStringList{"CALLER", "T", "TR"}}})
  {
    TDatabaseKindFrame& frame = MakeKind(kind, QStringLiteral("TWIN"), connection.get());
    ShowObjectPage(frame, QStringLiteral("Dependencies"));
    // The function's result has a domain the server names.
    QStringList listed = Column(frame, QStringLiteral("Dependencies"), QLatin1String(field)).filter(QRegularExpression(QStringLiteral("^(?!RDB\\$)")));
    // The filter above keeps names that do not start with RDB$. Sorting makes the check
    // independent of the order in the grid.
    listed.sort();
    EXPECT_EQ(listed, names) << kind;
  }
}

// A member of a package is listed by its package and opens the package: by its own name
// it opened the standalone function of that name, or nothing.
TEST_F(ObjectFramesTest, ADependencyOnAPackagedRoutineNamesAndOpensItsPackage)
{
  struct TCase
  {
    const char* Name;
    TDBObjectType Kind;
    const char* Field;
    // The text of the row: a member of a package appears as package, dot and routine.
    const char* Row;
    const char* Opened;
    TDBObjectType OpenedKind;
  };
  // USES_BOTH appears twice on purpose. It uses the packaged F and the standalone F, so its page
  // has a row for each, and the two must open different objects.
  const TCase cases[] = {
    {"USER_P", otProcedure, "NAME", "PKG.F", "PKG", otPackage},
    {"TR", otTrigger, "RELATION_NAME", "PKG.F", "PKG", otPackage},
    {"V", otView, "NAME", "PKG.P", "PKG", otPackage},
    {"USES_BOTH", otPackage, "RELATION_NAME", "PKG.F", "PKG", otPackage},
    {"USES_BOTH", otPackage, "RELATION_NAME", "F", "F", otFunction},
  };
  const auto database = CreatePackagedRoutineDatabase();
  TWorkspaceHost host(*database);
  const QString page = QStringLiteral("Dependencies");
  for (const TCase& test : cases)
  {
    const std::string where = std::string(test.Name) + " " + test.Row;
    TQuickAccessButton* button = host.Open(QLatin1String(test.Name), test.Kind);
    auto& frame = dynamic_cast<TDatabaseKindFrame&>(*button->DatabaseBaseFrame());
    ShowObjectPage(frame, page);
    // The whole text has to match, so looking for "F" does not stop at "PKG.F".
    const int row = int(Column(frame, page, QLatin1String(test.Field)).indexOf(QLatin1String(test.Row)));
    ASSERT_GE(row, 0) << where << ": " << Column(frame, page, QLatin1String(test.Field)).join(u',').toStdString();
    QTableView& view = frame.Grid(page)->View();
    const QRect cell = view.visualRect(view.model()->index(row, 0));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    const auto* opened = dynamic_cast<TDatabaseKindFrame*>(host.Workspace->PreviousQuickAccessButton()->DatabaseBaseFrame());
    ASSERT_NE(opened, nullptr) << where;
    EXPECT_EQ(opened->ObjectName(), QLatin1String(test.Opened)) << where;
    EXPECT_EQ(opened->Kind().Kind, test.OpenedKind) << where;
  }
}

// USER_P and TR use the package's F, not the standalone one; USE_T the function T, not
// the table T; the trigger V, not the view V, uses the table T.
TEST_F(ObjectFramesTest, AnObjectsDependenciesAreNotThoseOfAnotherOfItsName)
{
  const auto database = CreatePackagedRoutineDatabase();
  const auto connection = OpenGeneratorConnection(*database);
  // Each of these names also belongs to another object. F must list USER_Q and USES_BOTH but not
  // USER_P or TR, whose F is the one in the package.
  for (const auto& [kind, name, names] : {std::tuple{otFunction, "F", QStringList{"USER_Q", "USES_BOTH"}},
                                          std::tuple{otTable, "T", QStringList{"TR", "V"}},
                                          std::tuple{otView, "V", QStringList{"PKG.P"}}})
  {
    TDatabaseKindFrame& frame = MakeKind(kind, QLatin1String(name), connection.get());
    ShowObjectPage(frame, QStringLiteral("Dependencies"));
    // The function's result has a domain the server names.
    QStringList listed = Column(frame, QStringLiteral("Dependencies"), QStringLiteral("NAME")).filter(QRegularExpression(QStringLiteral("^(?!RDB\\$)")));
    listed.sort();
    EXPECT_EQ(listed, names) << name;
  }
}

// The server records what a domain's check reads as the domain's: a table, database or
// DDL trigger of a domain's name uses only the table T, the domains' checks only CHECKED,
// and the domain "Same name" types the column of TYPED.
TEST_F(ObjectFramesTest, ATriggerAndADomainOfOneNameListOnlyTheirOwnDependencies)
{
  TFirebirdTestDatabase database;
  const auto connection = OpenGeneratorConnection(database);
  // Trigger and domain share each of the three names but read different tables: the triggers use T
  // and the domains' checks use CHECKED. A mix-up of the two kinds therefore shows at once.
  RunFirebirdTestScript(*connection, QStringLiteral(R"SQL(
CREATE TABLE T (A INTEGER);
CREATE TABLE CHECKED (A INTEGER);
CREATE DOMAIN "Same name" AS INTEGER CHECK (VALUE > (SELECT COUNT(*) FROM CHECKED));
CREATE DOMAIN ON_CONNECT AS INTEGER CHECK (VALUE > (SELECT COUNT(*) FROM CHECKED));
CREATE DOMAIN BEFORE_DDL AS INTEGER CHECK (VALUE > (SELECT COUNT(*) FROM CHECKED));
CREATE TABLE TYPED (A "Same name");
SET TERM ^;
CREATE TRIGGER "Same name" FOR T BEFORE INSERT AS BEGIN NEW.A = 1; END^
CREATE TRIGGER ON_CONNECT ON CONNECT AS DECLARE X INTEGER; BEGIN SELECT COUNT(*) FROM T INTO X; END^
CREATE TRIGGER BEFORE_DDL BEFORE CREATE TABLE AS DECLARE X INTEGER; BEGIN SELECT COUNT(*) FROM T INTO X; END^
SET TERM ;^
COMMIT;)SQL"));
  // Covers a trigger on a table, one on connecting and one on DDL, then the domain that shares the
  // first name.
  for (const auto& [kind, name, names] : {std::tuple{otTrigger, "Same name", QStringList{"T"}},
                                          std::tuple{otTrigger, "ON_CONNECT", QStringList{"T"}},
                                          std::tuple{otTrigger, "BEFORE_DDL", QStringList{"T"}},
                                          std::tuple{otDomain, "Same name", QStringList{"TYPED"}}})
  {
    TDatabaseKindFrame& frame = MakeKind(kind, QLatin1String(name), connection.get());
    ShowObjectPage(frame, QStringLiteral("Dependencies"));
    EXPECT_EQ(Column(frame, QStringLiteral("Dependencies"), QStringLiteral("RELATION_NAME")), names) << name;
  }
}

// Closes a frame that holds a posted but uncommitted row change, once answering No and once Yes.
TEST_F(ObjectFramesTest, ClosingWithPendingRowChangesAsksOnceAndNoDiscards)
{
  // The rows are read by the statement below, not by the Data page's own.
  OptionsContainer()->SetDefaultTableTab(QStringLiteral("Columns"));
  // No comes first because it must find the row as the fixture made it. After Yes the message is a
  // different one.
  for (const int answer : {mrNo, mrYes})
  {
    TDatabaseTablesFrame& frame = Make<TDatabaseTablesFrame>(QStringLiteral("LOG_ENTRY"));
    TIBCQuery& data = frame.QueryData();
    data.SetSQL(QStringLiteral("SELECT ID, MESSAGE FROM LOG_ENTRY WHERE ID = 1"));
    // The query is the test's own, so it has to be told which table to update and which column
    // identifies the row.
    data.SetUpdatingTable(QStringLiteral("LOG_ENTRY"));
    data.SetKeyFields(QStringLiteral("ID"));
    data.Open();
    data.Edit();
    // The answer is part of the text, so a value left over from the No round could not pass for
    // that of the Yes round.
    data.FieldByName(QStringLiteral("MESSAGE")).SetAsString(QStringLiteral("changed %1").arg(answer));
    data.Post();
    TMessageCapture boxes;
    boxes.Answer(answer);
    frame.CloseQueries();
    // OnlyText stands for the "once" in the test's name: closing asks a single question.
    EXPECT_EQ(boxes.OnlyText(), QStringLiteral("Commit transaction in \"LOG_ENTRY\" data?"));
    EXPECT_EQ(frame.DataTransaction(), nullptr);
    // A new connection reads committed data alone, so it shows whether the change was written or
    // discarded.
    auto other = OpenGeneratorConnection(*FixtureDatabase);
    EXPECT_EQ(SelectValue(*other, QStringLiteral("SELECT MESSAGE FROM LOG_ENTRY WHERE ID = 1")).toString(),
              answer == mrNo ? QStringLiteral("Entry 1") : QStringLiteral("changed %1").arg(answer));
  }
  // The Yes round changed the shared fixture row, and this puts it back.
  Execute(*Connection, QStringLiteral("UPDATE LOG_ENTRY SET MESSAGE = 'Entry 1' WHERE ID = 1"));
}

// Sequences.

TEST_F(ObjectFramesTest, TheRestartStatementFollowsTheServerVersion)
{
  EXPECT_EQ(SequenceRestartSQL(QStringLiteral("\"S\""), 100, 1, 3), QStringLiteral("ALTER SEQUENCE \"S\" RESTART WITH 100"));
  EXPECT_EQ(SequenceRestartSQL(QStringLiteral("\"S\""), 100, 1, 4), QStringLiteral("ALTER SEQUENCE \"S\" RESTART WITH 101"));
  EXPECT_EQ(SequenceRestartSQL(QStringLiteral("\"S\""), 100, 5, 5), QStringLiteral("ALTER SEQUENCE \"S\" RESTART WITH 105"));
  EXPECT_EQ(SequenceRestartSQL(QStringLiteral("\"S\""), std::numeric_limits<qint64>::max(), 1, 3),
            QStringLiteral("ALTER SEQUENCE \"S\" RESTART WITH 9223372036854775807"));
  // At the largest 64-bit value adding the increment would overflow, so an exception is raised
  // instead of a wrapped value. Version 3 adds nothing and accepts the same value in the check
  // before.
  EXPECT_THROW(SequenceRestartSQL(QStringLiteral("\"S\""), std::numeric_limits<qint64>::max(), 1, 4), Exception);
  // Pins the server the suite runs on, as the expected values of the sequence tests that follow
  // depend on it.
  EXPECT_EQ(ServerMajorVersion(*Connection), 3);
}

TEST_F(ObjectFramesTest, OnFirebird3TheSequenceShowsTheValueEntered)
{
  auto other = OpenGeneratorConnection(*FixtureDatabase);
  Execute(*other, QStringLiteral("CREATE SEQUENCE \"seq \"\"q\"\"\""));
  auto& frame = Make<TDatabaseSequencesFrame>(QStringLiteral("seq \"q\""));
  EXPECT_EQ(frame.SequenceValue(), 0);
  frame.ChangeSequenceValue(100);
  EXPECT_EQ(frame.SequenceValue(), 100);
  // Taking the next value gives 101, so 100 counts as already used. It also moves the sequence on,
  // and the next change starts from there.
  EXPECT_EQ(SelectValue(*other, QStringLiteral("SELECT NEXT VALUE FOR \"seq \"\"q\"\"\" FROM rdb$database")).toLongLong(), 101);
  frame.ChangeSequenceValue(-9000000000000000000);
  EXPECT_EQ(frame.SequenceValue(), -9000000000000000000);
  // Read without showing the page again, so the change itself must have refreshed the grid.
  EXPECT_EQ(Column(frame, QStringLiteral("Properties"), QStringLiteral("SEQUENCE_VALUE")).first(),
            QStringLiteral("-9000000000000000000"));
}

TEST_F(ObjectFramesTest, TheChangeDialogTakesA64BitValueAndCancelDoesNothing)
{
  auto& frame = Make<TDatabaseSequencesFrame>(QStringLiteral("S_BIG"));
  EXPECT_EQ(frame.SequenceValue(), 9000000000000000000);
  // The handler is set up before the action starts, because the action does not return until its
  // dialog is closed.
  WhenModalShown([](QWidget& ADialog) {
    auto& dialog = static_cast<TInputQueryDialog&>(ADialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Sequence value"));
    EXPECT_EQ(dialog.EditValue->text(), QStringLiteral("9000000000000000000"));
    dialog.EditValue->selectAll();
    // Twenty digits are more than a 64-bit value can hold, whose largest is 9223372036854775807,
    // so OK has to stay disabled.
    QTest::keyClicks(dialog.EditValue, QStringLiteral("99999999999999999999"));
    EXPECT_FALSE(dialog.ButtonOK->isEnabled()) << dialog.EditValue->text().toStdString();
    dialog.EditValue->clear();
    QTest::keyClicks(dialog.EditValue, QStringLiteral("9000000000000000007"));
    EXPECT_TRUE(dialog.ButtonOK->isEnabled());
    dialog.ButtonOK->click();
  });
  frame.ActionChangeSequenceValueExecute();
  EXPECT_EQ(frame.SequenceValue(), 9000000000000000007);
  WhenModalShown([](QWidget& ADialog) {
    auto& dialog = static_cast<TInputQueryDialog&>(ADialog);
    dialog.EditValue->setText(QStringLiteral("5"));
    dialog.ButtonCancel->click();
  });
  frame.ActionChangeSequenceValueExecute();
  EXPECT_EQ(frame.SequenceValue(), 9000000000000000007);
  // GEN_ID with a step of 0 reads the value without moving the sequence.
  EXPECT_EQ(SelectValue(*Connection, QStringLiteral("SELECT GEN_ID(S_BIG, 0) FROM rdb$database")).toLongLong(),
            9000000000000000007);
  // S_BIG belongs to the shared database and the first check of this test expects this value, so
  // it is put back.
  frame.ChangeSequenceValue(9000000000000000000);
}

TEST_F(ObjectFramesTest, AFailingChangeShowsTheServersMessageAndKeepsTheFrame)
{
  auto other = OpenGeneratorConnection(*FixtureDatabase);
  Execute(*other, QStringLiteral("CREATE SEQUENCE S_GONE"));
  auto& frame = Make<TDatabaseSequencesFrame>(QStringLiteral("S_GONE"));
  // Dropped after the frame was opened, so the frame still offers the change and the error comes
  // from the server.
  Execute(*other, QStringLiteral("DROP SEQUENCE S_GONE"));
  {
    TMessageCapture boxes;
    WhenModalShown([](QWidget& ADialog) {
      auto& dialog = static_cast<TInputQueryDialog&>(ADialog);
      dialog.EditValue->setText(QStringLiteral("7"));
      dialog.ButtonOK->click();
    });
    frame.ActionChangeSequenceValueExecute();
    EXPECT_TRUE(boxes.OnlyText().contains(QStringLiteral("S_GONE"))) << boxes.OnlyText().toStdString();
    // The grid still shows the old value: a failed change must not refresh it as a successful one
    // does.
    EXPECT_EQ(Column(frame, QStringLiteral("Properties"), QStringLiteral("SEQUENCE_VALUE")), QStringList({"0"}))
      << "not refreshed";
  }
  // A refresh of the user's own and a visit to another page still work, although the sequence is
  // gone.
  frame.ActionRefreshExecute();
  ShowObjectPage(frame, QStringLiteral("Grants"));
  EXPECT_TRUE(frame.Grid(QStringLiteral("Grants"))->DataSet()->Active());
}

// Several objects named SHARED each have a grantee of their own. A query that looked just at the
// name would list the grantees of all of them on every page.
TEST_F(ObjectFramesTest, GrantsShowOnlyThePrivilegesOfTheObjectsOwnKind)
{
  const auto database = CreateSharedNameDatabase();
  auto connection = OpenGeneratorConnection(*database);
  struct TCase
  {
    TDBObjectType Kind;
    const char* Page;
    const char* Field;
    QStringList Expected;
  };
  const TCase cases[] = {
    {otTable, "Grants", "PRIVILEGE_USER", {"ON_TABLE", "SYSDBA"}},
    {otPackage, "Grants", "PRIVILEGE_USER", {"ON_PACKAGE", "SYSDBA"}},
    {otFunction, "Grants", "PRIVILEGE_USER", {"ON_FUNCTION", "SYSDBA"}},
    {otSequence, "Grants", "PRIVILEGE_USER", {"ON_SEQUENCE", "SYSDBA"}},
    {otRole, "Dependencies", "PRIVILEGE", {"INSERT"}},
  };
  for (const TCase& test : cases)
  {
    TDatabaseKindFrame& frame = MakeKind(test.Kind, QStringLiteral("SHARED"), connection.get());
    ShowObjectPage(frame, QLatin1String(test.Page));
    EXPECT_EQ(Column(frame, QLatin1String(test.Page), QLatin1String(test.Field)), test.Expected) << test.Kind;
  }
  // The frames use a connection local to this test, so they are closed before it goes.
  Frames.Close();
}

// Each grantee named SHARED keeps a row of its own, with its privileges in the grids'
// order, in the order of the kind codes as on the Source page; the role lists its
// EXECUTE on the procedure, the function and the package SHARED as three rows. A
// privilege on some columns only names them; a right to change the metadata is named
// as the statement that grants it names it.
TEST_F(ObjectFramesTest, GranteesSharingANameKeepTheirOwnRows)
{
  const auto database = CreateSharedGranteeDatabase();
  auto connection = OpenGeneratorConnection(*database);
  // The owner holds every table privilege, and this row ends up in each table and view case below.
  const QString owner = QStringLiteral("SYSDBA | SELECT, INSERT, UPDATE, DELETE, REFERENCES");
  struct TCase
  {
    TDBObjectType Kind;
    const char* Name;
    const char* Page;
    const char* Field;
    QStringList Expected;
  };
  // Each text is one row, the name and its privileges. T_GRANTED has six rows for SHARED because
  // grantees of different kinds bear that name, and V_SHARED has two for the same reason. Columns
  // follow the privilege they limit: COLUMNIST may update A and B but refer just to A.
  const TCase cases[] = {
    {otTable, "T_GRANTED", "Grants", "PRIVILEGE_USER",
     {"SHARED | SELECT", "SHARED | INSERT", "SHARED | INSERT, UPDATE, DELETE", "SHARED | SELECT, REFERENCES",
      "SHARED | UPDATE", "SHARED | DELETE", owner, "V_SHARED | SELECT", "V_SHARED | SELECT, DELETE"}},
    {otView, "V_GRANTED", "Grants", "PRIVILEGE_USER", {"SHARED | SELECT", "SHARED | UPDATE, DELETE", owner}},
    {otTable, "T_COLUMNS", "Grants", "PRIVILEGE_USER",
     {"COLUMNIST | UPDATE (A, B), REFERENCES (A)", "READER | SELECT, UPDATE (B)", "SHARED | UPDATE (A)", owner}},
    {otProcedure, "P_GRANTED", "Grants", "PRIVILEGE_USER", {"SHARED | EXECUTE", "SHARED | EXECUTE", "SYSDBA | EXECUTE"}},
    {otFunction, "F_GRANTED", "Grants", "PRIVILEGE_USER", {"SHARED | EXECUTE", "SHARED | EXECUTE", "SYSDBA | EXECUTE"}},
    {otPackage, "PK_GRANTED", "Grants", "PRIVILEGE_USER", {"SHARED | EXECUTE", "SHARED | EXECUTE", "SYSDBA | EXECUTE"}},
    {otSequence, "S_GRANTED", "Grants", "PRIVILEGE_USER", {"SHARED | USAGE", "SHARED | USAGE", "SYSDBA | USAGE"}},
    {otRole, "SHARED", "Dependencies", "RELATION_NAME",
     {"F_GRANTED | EXECUTE", "SHARED | EXECUTE", "SHARED | EXECUTE", "SHARED | EXECUTE", "S_GRANTED | USAGE",
      "T_COLUMNS | UPDATE (A)", "T_GRANTED | SELECT, REFERENCES", "V_GRANTED | UPDATE, DELETE"}},
    {otRole, "R_DDL", "Dependencies", "RELATION_NAME",
     {"SQL$PROCEDURES | DROP ANY", "SQL$PROCEDURES | ALTER ANY", "SQL$TABLES | CREATE"}},
  };
  for (const TCase& test : cases)
  {
    TDatabaseKindFrame& frame = MakeKind(test.Kind, QLatin1String(test.Name), connection.get());
    const QString page = QLatin1String(test.Page);
    ShowObjectPage(frame, page);
    const QStringList names = Column(frame, page, QLatin1String(test.Field));
    const QStringList privileges = Column(frame, page, QStringLiteral("PRIVILEGE"));
    QStringList rows;
    for (qsizetype row = 0; row < names.size(); ++row)
      rows << names[row] + QStringLiteral(" | ") + privileges[row];
    // Names and privileges are joined row by row before comparing, so the right privileges beside
    // the wrong grantee fail too.
    EXPECT_EQ(rows, test.Expected) << test.Name;
  }
  Frames.Close();
}

// The bar starts closed at a width of 40 and opens to 104 with captions beside the pictures. The
// hint names what the next click will do, not the present state.
TEST_F(ObjectFramesTest, TheSplitViewShowsAndHidesItsCaptions)
{
  auto& frame = Make<TDatabaseSequencesFrame>(QStringLiteral("S_42"));
  EXPECT_EQ(frame.SplitView->width(), 40);
  EXPECT_EQ(frame.ActionSplitViewShowHide->Hint(), QStringLiteral("Show captions"));
  // Closed, the bar shows pictures only: a button without one would show its caption cut.
  for (const QToolButton* button : {frame.ButtonChange, frame.ButtonRefresh, frame.ButtonSplitViewShowHide})
    EXPECT_FALSE(button->icon().isNull()) << button->text().toStdString();
  frame.ActionSplitViewShowHide->trigger();
  EXPECT_EQ(frame.SplitView->width(), 104);
  EXPECT_EQ(frame.ActionSplitViewShowHide->Hint(), QStringLiteral("Hide captions"));
  EXPECT_EQ(frame.ButtonChange->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
  // The same action closes the bar again, back to the width it started with.
  frame.ActionSplitViewShowHide->trigger();
  EXPECT_EQ(frame.SplitView->width(), 40);
}

} // namespace
