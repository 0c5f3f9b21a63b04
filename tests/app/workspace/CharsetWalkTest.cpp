// A Western European database in WIN1252, opened by profiles of each character set a
// user may choose for it: the list, the sources, the Data page and what it writes, and a
// text the connection cannot carry refused whole.
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"
#include "app/workspace/Reredure.Document.Builder.h"
#include "app/workspace/Reredure.Frame.Database.Data.h"
#include "app/workspace/Reredure.Frame.Database.DataPump.h"
#include "app/workspace/Reredure.Frame.Database.Source.h"
#include "app/workspace/Reredure.Frame.Database.h"
#include "app/workspace/Reredure.Frame.Database.Tables.h"
#include "app/workspace/Reredure.Frame.Find.h"
#include "common/Reredure.Options.Container.h"
#include "controls/MyControl.DBGrid.h"
#include "platform/Action.h"
#include "platform/DataSet.Fields.h"
#include "platform/Firebird.Query.h"
#include "platform/MemTable.h"
#include "rodizizi/control/Rodizizi.DBRodizizi.h"
#include "rodizizi/control/Rodizizi.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/app/workspace/UserWalk.h"
#include "tests/app/workspace/WorkspaceHost.h"
#include "tests/support/MessageCapture.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A connection to the database file at APath as a profile of that character set makes it
// (NONE connects as UTF8, as the profiles' connections do).
std::unique_ptr<TConnection> CharsetConnection(const QString& APath, const QString& ACharset)
{
  // Only sets the connection up. The caller goes on with Connect for an existing file or
  // CreateDatabase for a new one.
  auto connection = std::make_unique<TConnection>();
  connection->SetDatabase(APath);
  connection->SetUsername(QStringLiteral("SYSDBA"));
  connection->Options().Protocol = TIBCProtocol::Local;
  connection->Options().Charset = ACharset;
  // UTF8 and NONE turn the Unicode option on; the other names leave it off.
  connection->Options().UseUnicode = ACharset == QLatin1String("UTF8") || ACharset == QLatin1String("NONE");
  TEncoding* encoding = GetCharsetEncoding(ACharset);
  // A name for which no encoding is found falls back to UTF-8, so the connection is given an
  // encoding in every case.
  connection->SetEncoding(encoding ? encoding : TEncoding::UTF8());
  return connection;
}

// The database file AFile in AFolder, made in that character set and filled by AScript.
QString CreateWalkDatabase(const QTemporaryDir& AFolder, const QString& AFile, const QString& ACharset, const QString& AScript)
{
  // The script runs on a connection of the database's own character set, so its texts arrive as
  // written. The connection ends with this function and the file stays, so AScript has to commit
  // its own work.
  const QString path = AFolder.filePath(AFile);
  const std::unique_ptr<TConnection> creator = CharsetConnection(path, ACharset);
  creator->CreateDatabase();
  RunFirebirdTestScript(*creator, AScript);
  return path;
}

// The texts of the field on the object's page, as its grid shows them; none when the
// page's query did not open.
QStringList PageTexts(TDatabaseKindFrame& AFrame, const char* APage, int AQuery, const char* AField)
{
  // The page is shown first, since that is what opens its query. EXPECT rather than ASSERT
  // follows, because ASSERT cannot be used in a function that returns a value. The rows are read
  // from first to last, which leaves the query at its end.
  ShowObjectPage(AFrame, QLatin1String(APage));
  TIBCQuery& query = AFrame.Query(AQuery);
  EXPECT_TRUE(query.Active()) << APage;
  QStringList shown;
  if (query.Active())
    for (query.First(); !query.Eof(); query.Next())
      shown << query.FieldByName(QLatin1String(AField)).DisplayText();
  return shown;
}

// The first column of the first row as bytes, with no conversion to text. No row, a null and an
// empty value all give an empty array, so callers use it where a value is expected.
QByteArray StoredBytes(TConnection& AConnection, const QString& ASQL)
{
  TIBCQuery query(&AConnection);
  query.SetSQL(ASQL);
  query.Open();
  return query.IsEmpty() || query.Fields(0).IsNull() ? QByteArray() : query.Fields(0).AsBytes();
}

// The parameter is the character set of the profile. One database serves the whole suite, so a
// test that changes its row has to put it back for the next parameter.
class CharsetWalkTest : public ::testing::TestWithParam<const char*>
{
protected:
  static void SetUpTestSuite()
  {
    // QTemporaryDir replaces the X letters with a unique ending, so runs do not meet in one
    // folder.
    Folder = new QTemporaryDir(TFirebirdTestEnvironment::Folder() + QStringLiteral("/charset-XXXXXX"));
    DatabasePath = CreateWalkDatabase(*Folder, QStringLiteral("west.fdb"), QStringLiteral("WIN1252"), QStringLiteral(
      "CREATE DOMAIN \"Größe\" AS VARCHAR(20) CHECK (VALUE <> 'Ñandú');\n"
      "CREATE TABLE \"Ñandú\" (ID INTEGER NOT NULL PRIMARY KEY, \"Größe\" \"Größe\", NAME VARCHAR(40), "
      "NOTE BLOB SUB_TYPE TEXT, CONSTRAINT \"Prüfung\" CHECK (NAME <> 'Ärger'));\n"
      "COMMENT ON TABLE \"Ñandú\" IS 'Descripción del ñandú';\n"
      "COMMENT ON COLUMN \"Ñandú\".\"Größe\" IS 'Größe in Metern';\n"
      "INSERT INTO \"Ñandú\" VALUES (1, 'groß', 'Ñandú café', 'crème brûlée');\n"
      "SET TERM ^;\n"
      "CREATE PROCEDURE \"Grüße\" (A VARCHAR(10)) RETURNS (B VARCHAR(40)) AS BEGIN B = 'Grüße ' || A; SUSPEND; END^\n"
      "SET TERM ;^\n"
      "COMMIT;"));
  }
  // exchange sets the pointer to null as it hands the folder over, so a later set-up starts clean.
  // Deleting the folder object removes the database files in it.
  static void TearDownTestSuite() { delete std::exchange(Folder, nullptr); }

  CharsetWalkTest()
  {
    // Members are constructed before this body, so the settings folder is in place when the
    // options are read.
    OptionsContainer()->ReadIniFile();
    OptionsContainer()->SetDBObjectsFetchAllEnabled(false);
  }
  // The body runs before the members are destroyed, so the options are freed while the settings
  // folder is still there.
  ~CharsetWalkTest() override { FreeOptionsContainer(); }

  static std::unique_ptr<TConnection> Connect(const QString& ACharset)
  {
    auto connection = CharsetConnection(DatabasePath, ACharset);
    connection->Connect();
    return connection;
  }

  static QTemporaryDir* Folder;
  static QString DatabasePath;
  // Declaration order is construction order: the settings folder comes before the data modules and
  // goes after them.
  TSettingsTestFolder Settings;
  TMainDataModule FMainDataModule;
  TSQLGeneratorDataModule FGenerator;
};

QTemporaryDir* CharsetWalkTest::Folder = nullptr;
QString CharsetWalkTest::DatabasePath;

TEST_P(CharsetWalkTest, TheWorkspaceShowsAndWritesTheTextsAsStored)
{
  const QString charset = QString::fromLatin1(GetParam());
  // Made before the host, so messages shown while the workspace opens are caught too.
  TMessageCapture boxes;
  TWorkspaceHost host(Connect(charset), QStringLiteral("west ") + charset);
  // The kinds 0, 2 and 9 are the tables, procedures and domains of the script in SetUpTestSuite;
  // the host looks objects up by name and kind.
  EXPECT_EQ(host.Names(0), QStringList(QStringLiteral("Ñandú")));
  EXPECT_EQ(host.Names(2), QStringList(QStringLiteral("Grüße")));
  EXPECT_EQ(host.Names(9), QStringList(QStringLiteral("Größe")));
  // The cast to a reference throws if the object opened in a frame of another type, so the test
  // stops there instead of reading a wrong frame.
  auto& procedure = dynamic_cast<TDatabaseKindFrame&>(*host.Open(QStringLiteral("Grüße"), 2)->DatabaseBaseFrame());
  ShowObjectPage(procedure, QStringLiteral("Source"));
  EXPECT_TRUE(procedure.RodiziziSource->Text().contains(QStringLiteral("B = 'Grüße ' || A;"))) << procedure.RodiziziSource->Text().toStdString();
  auto& table = dynamic_cast<TDatabaseTablesFrame&>(*host.Open(QStringLiteral("Ñandú"), 0)->DatabaseBaseFrame());
  ShowObjectPage(table, QStringLiteral("Source"));
  const QString source = table.RodiziziSource->Text();
  // Names, descriptions and a check's text all come back in one script, so a wrong conversion of
  // any of them shows, whichever system column it was read from.
  for (const char* part : {"CREATE TABLE \"Ñandú\"", "\"Größe\" \"Größe\"", "'Descripción del ñandú'", "'Größe in Metern'",
                           "CONSTRAINT \"Prüfung\" CHECK (NAME <> 'Ärger')"})
    EXPECT_TRUE(source.contains(QString::fromUtf8(part))) << part << "\n" << source.toStdString();
  ShowObjectPage(table, QStringLiteral("Data"));
  TDataPage& page = table.DataPage();
  TIBCQuery& data = page.QueryData();
  // The fields below can be read only from an open query, so the test ends here if it did not
  // open.
  ASSERT_TRUE(data.Active());
  EXPECT_EQ(data.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("Ñandú café"));
  EXPECT_EQ(data.FieldByName(QStringLiteral("Größe")).AsString(), QStringLiteral("groß"));
  EXPECT_EQ(data.FieldByName(QStringLiteral("NOTE")).AsString(), QStringLiteral("crème brûlée"));

  // A second connection in the database's own set sees only what was committed, not what the page
  // merely holds.
  const std::unique_ptr<TConnection> reader = Connect(QStringLiteral("WIN1252"));
  const auto stored = [&](const char* AColumn) {
    // The cast to a binary BLOB makes the server hand over the column's bytes as stored, with no
    // conversion to the reader's set.
    return StoredBytes(*reader, QStringLiteral("SELECT CAST(%1 AS BLOB SUB_TYPE BINARY) FROM \"Ñandú\"").arg(QLatin1String(AColumn)));
  };
  // The name of the character set makes the text differ from run to run, so a row left by an
  // earlier parameter cannot pass for this one. Its letters all exist in WIN1252.
  const QString text = QStringLiteral("Señor Ü «%1»").arg(charset);
  data.Edit();
  data.FieldByName(QStringLiteral("NAME")).SetAsString(text);
  data.FieldByName(QStringLiteral("NOTE")).SetAsString(text);
  page.ActionPost->trigger();
  // Post writes the row in the page's transaction and Commit makes it visible to the reader.
  page.ActionCommit->trigger();
  // The expected bytes come from the database's set whatever the profile is, since the stored form
  // must not depend on who wrote it.
  const QByteArray bytes = GetCharsetEncoding(QStringLiteral("WIN1252"))->GetBytes(text);
  EXPECT_EQ(stored("NAME"), bytes);
  EXPECT_EQ(stored("NOTE"), bytes);
  EXPECT_EQ(WalkTexts(boxes), QStringList());

  // Japanese in a WIN1252 column: the post is refused, and the BLOB set beside it stays
  // as it was.
  data.Edit();
  data.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("漢字"));
  data.FieldByName(QStringLiteral("NOTE")).SetAsString(QStringLiteral("new note"));
  page.ActionPost->trigger();
  page.ActionCommit->trigger();
  // The list of messages was empty before this step, so the single one expected here belongs to
  // the refused post.
  const QStringList shown = WalkTexts(boxes);
  ASSERT_EQ(shown.size(), 1);
  // Either wording will do. A connection that can carry the letters leaves the refusal to the
  // server, and one that cannot has the text refused before it is sent.
  EXPECT_TRUE(shown.front().contains(QStringLiteral("Cannot transliterate character between character sets")) ||
              shown.front().contains(QStringLiteral("cannot be written in the character set")))
    << shown.front().toStdString();
  EXPECT_EQ(stored("NAME"), bytes);
  EXPECT_EQ(stored("NOTE"), bytes);
  // After the refusal the edit is still pending, so it is dropped before the transaction is rolled
  // back.
  data.Cancel();
  page.ActionRollback->trigger();
  // Puts the first values back, because the next parameter runs on the same file and expects them.
  RunFirebirdTestScript(*reader, QStringLiteral("UPDATE \"Ñandú\" SET NAME = 'Ñandú café', NOTE = 'crème brûlée';\nCOMMIT;"));
}

// The last two are other names for sets earlier in the list, so names outside the usual spelling
// have to work as well.
INSTANTIATE_TEST_SUITE_P(Charsets, CharsetWalkTest, ::testing::Values("WIN1252", "NONE", "UTF8", "ISO8859_1", "win_1252", "LATIN1"));

// A UTF8 database with Latin names, one table described in Japanese, opened by a WIN1252
// profile: isql-fb -ch WIN1252 lists its tables, and the workspace lists them with their
// descriptions as the database keeps them.
TEST_F(CharsetWalkTest, ADescriptionTheConnectionCannotCarryLeavesTheListWhole)
{
  // The test runs once and without a parameter, so GetParam must not be used in it. Its database
  // gets a file of its own in the shared folder.
  const QString path = Folder->filePath(QStringLiteral("japanese comment.fdb"));
  {
    // The scope closes the UTF8 connection before the WIN1252 one opens the file.
    const std::unique_ptr<TConnection> creator = CharsetConnection(path, QStringLiteral("UTF8"));
    creator->CreateDatabase();
    RunFirebirdTestScript(*creator, QStringLiteral("CREATE TABLE ARCHIV (ID INTEGER);\nCREATE TABLE KUNDEN (ID INTEGER);\n"
                                                   "CREATE TABLE LAGER (ID INTEGER);\nCOMMENT ON TABLE KUNDEN IS 'Kunden 顧客';\n"
                                                   "COMMENT ON TABLE LAGER IS 'Lager für Größe';\n"
                                                   "COMMENT ON TABLE ARCHIV IS '%1';\nCOMMIT;")
                                      .arg(QString(3000, QChar(0xFC))));
  }
  TMessageCapture boxes;
  // WIN1252 holds the letters of the description of LAGER but not the Japanese ones of KUNDEN, so
  // the two show both cases in one list.
  std::unique_ptr<TConnection> connection = CharsetConnection(path, QStringLiteral("WIN1252"));
  connection->Connect();
  TWorkspaceHost host(std::move(connection), QStringLiteral("west"));
  EXPECT_EQ(host.Names(0), QStringList({QStringLiteral("ARCHIV"), QStringLiteral("KUNDEN"), QStringLiteral("LAGER")}));
  const auto comment = [&](const QString& AName) {
    // Reads the description from the row the list shows for a table, without moving the list's
    // current record.
    TMemTable& list = *host.Workspace->MemTable;
    return list.RecordValue(host.Row(AName, 0), list.FieldByName(QStringLiteral("COMMENT")).Index()).toString();
  };
  EXPECT_EQ(comment(QStringLiteral("KUNDEN")), QStringLiteral("Kunden 顧客"));
  EXPECT_EQ(comment(QStringLiteral("LAGER")), QStringLiteral("Lager für Größe"));
  // The table has 3000 letters of description and the list keeps the first 512.
  EXPECT_EQ(comment(QStringLiteral("ARCHIV")), QString(512, QChar(0xFC))) << "a long description begins the list's";
  // The documentation is built from the statement that gives the workspace its objects, on the
  // same connection, so it faces the same limit of the character set.
  TDocumentBuilder builder(*host.Connection, host.Workspace->GetObjectsSQL(true));
  const QString document = builder.CreateDocument(false).join(u'\n');
  EXPECT_TRUE(document.contains(QStringLiteral("<p>Lager für Größe</p>"))) << document.toStdString();
  EXPECT_TRUE(document.contains(QStringLiteral("<p>Kunden 顧客</p>"))) << document.toStdString();
  EXPECT_EQ(WalkTexts(boxes), QStringList());
}

// A UTF8 database whose column, parameter, index, trigger, routine, package and role
// descriptions are in Japanese, opened by a WIN1252 profile: each object's frame opens
// and shows its description in its own letters, and so does the documentation where it
// has them.
TEST_F(CharsetWalkTest, DescriptionsTheConnectionCannotCarryShowInEachFrameAndTheDocument)
{
  const QString path = Folder->filePath(QStringLiteral("japanese descriptions.fdb"));
  {
    const std::unique_ptr<TConnection> creator = CharsetConnection(path, QStringLiteral("UTF8"));
    creator->CreateDatabase();
    // Written through a UTF8 connection, so the Japanese is stored whole and any loss found below
    // comes from reading it.
    RunFirebirdTestScript(*creator, QStringLiteral(
      "CREATE TABLE T1 (ID INTEGER, C1 INTEGER);\n"
      "CREATE INDEX IX1 ON T1 (C1);\n"
      "CREATE VIEW V1 AS SELECT C1 FROM T1;\n"
      "CREATE ROLE R1;\n"
      "SET TERM ^;\n"
      "CREATE TRIGGER TR1 FOR T1 BEFORE INSERT AS BEGIN END^\n"
      "CREATE PROCEDURE P1 (A INTEGER) AS BEGIN END^\n"
      "CREATE FUNCTION F1 (A INTEGER) RETURNS INTEGER AS BEGIN RETURN A; END^\n"
      "CREATE PACKAGE PK1 AS BEGIN PROCEDURE Q1; END^\n"
      "CREATE PACKAGE BODY PK1 AS BEGIN PROCEDURE Q1 AS BEGIN END END^\n"
      "SET TERM ;^\n"
      "COMMENT ON COLUMN T1.C1 IS '列顧客';\n"
      "COMMENT ON INDEX IX1 IS '索引顧客';\n"
      "COMMENT ON TRIGGER TR1 IS '触発顧客';\n"
      "COMMENT ON COLUMN V1.C1 IS '眺め顧客';\n"
      "COMMENT ON PROCEDURE P1 IS '手続き顧客';\n"
      "COMMENT ON PROCEDURE PARAMETER P1.A IS '引数顧客';\n"
      "COMMENT ON FUNCTION PARAMETER F1.A IS '関数顧客';\n"
      "COMMENT ON PACKAGE PK1 IS '包み顧客';\n"
      "COMMENT ON ROLE R1 IS '役割顧客';\n"
      "COMMIT;"));
  }
  TMessageCapture boxes;
  std::unique_ptr<TConnection> connection = CharsetConnection(path, QStringLiteral("WIN1252"));
  connection->Connect();
  TWorkspaceHost host(std::move(connection), QStringLiteral("east"));
  // Query is the number of the query behind the page and Field the column in it that holds the
  // description. One page may have several rows, so Text has to be among them and not in a certain
  // one.
  struct TCase
  {
    const char* Name;
    int Kind;
    const char* Page;
    int Query;
    const char* Field;
    const char* Text;
    // False for the two Description pages, whose texts are not looked for in the documentation.
    bool Documented = true;
  };
  const TCase cases[] = {
    {"T1", otTable, "Columns", 0, "FIELD_DESCRIPTION", "列顧客"},
    {"T1", otTable, "Indices", 5, "DESCRIPTION", "索引顧客"},
    {"T1", otTable, "Triggers", 6, "TRIGGER_DESCRIPTION", "触発顧客"},
    {"V1", otView, "Columns", 0, "FIELD_DESCRIPTION", "眺め顧客"},
    {"P1", otProcedure, "Parameters", 0, "PARAMETER_DESCRIPTION", "引数顧客"},
    {"P1", otProcedure, "Description", 1, "DESCRIPTION", "手続き顧客", false},
    {"F1", otFunction, "Parameters", 0, "PARAMETER_DESCRIPTION", "関数顧客"},
    {"PK1", otPackage, "Description", 0, "DESCRIPTION", "包み顧客", false},
    {"TR1", otTrigger, "Properties", 0, "TRIGGER_DESCRIPTION", "触発顧客"},
    {"R1", otRole, "Properties", 0, "DESCRIPTION", "役割顧客"},
    {"IX1", otIndex, "Properties", 0, "DESCRIPTION", "索引顧客"},
  };
  for (const TCase& test : cases)
  {
    SCOPED_TRACE(std::string(test.Name) + " " + test.Page);
    TQuickAccessButton* button = host.Open(QLatin1String(test.Name), test.Kind);
    ASSERT_TRUE(button);
    auto& frame = dynamic_cast<TDatabaseKindFrame&>(*button->DatabaseBaseFrame());
    // Comes before the query is checked, as showing the page is what opens it.
    ShowObjectPage(frame, QLatin1String(test.Page));
    TIBCQuery& query = frame.Query(test.Query);
    ASSERT_TRUE(query.Active());
    const QString expected = QString::fromUtf8(test.Text);
    QStringList shown;
    for (query.First(); !query.Eof(); query.Next())
      shown << query.FieldByName(QLatin1String(test.Field)).DisplayText();
    EXPECT_TRUE(shown.contains(expected)) << shown.join(u'|').toStdString();
    // The comparison is by text, not by pointer. This page also shows the description in an editor
    // tied to the field, and the editor must hold the same text as the query.
    if (test.Page == std::string_view("Description"))
      for (QWidget* child : frame.Page(QLatin1String(test.Page))->findChildren<QWidget*>())
      if (const auto* editor = dynamic_cast<Rodizizi::TDBRodizizi*>(child))
        EXPECT_EQ(editor->Text(), expected);
  }
  TDocumentBuilder builder(*host.Connection, host.Workspace->GetObjectsSQL(true));
  const QString document = builder.CreateDocument(false).join(u'\n');
  // The document is built once after the loop and searched for each text, so a failure here names
  // the text and not a frame.
  for (const TCase& test : cases)
    if (test.Documented)
      EXPECT_TRUE(document.contains(QString::fromUtf8(test.Text))) << test.Text;
  EXPECT_EQ(WalkTexts(boxes), QStringList());
}

// A UTF8 database whose sources hold Japanese, opened by a WIN1252 profile: each kind of
// object frame shows them in their own letters, on its pages and in the script of its
// Source page, and so does the documentation; a procedure's source of a megabyte comes
// whole.
TEST_F(CharsetWalkTest, SourcesTheConnectionCannotCarryShowInEachFrameAndTheDocument)
{
  const QString path = Folder->filePath(QStringLiteral("japanese sources.fdb"));
  // The comment is a megabyte of x with a word on either side. A source cut short would lose
  // "Ende", and its letters fit WIN1252, so this source can go into a script where the Japanese
  // ones cannot.
  const QString bigComment = QStringLiteral("/* Größe %1 Ende */").arg(QString(1024 * 1024, u'x'));
  {
    const std::unique_ptr<TConnection> creator = CharsetConnection(path, QStringLiteral("UTF8"));
    creator->CreateDatabase();
    RunFirebirdTestScript(*creator, QStringLiteral(
      "CREATE DOMAIN D1 AS VARCHAR(20) CHARACTER SET UTF8 DEFAULT '既定' CHECK (VALUE <> '禁止');\n"
      "CREATE TABLE T1 (ID INTEGER, C1 VARCHAR(20) CHARACTER SET UTF8 DEFAULT '初期', C2 COMPUTED BY (C1 || '計算'), "
      "CONSTRAINT CK1 CHECK (C1 <> '検査'));\n"
      "CREATE INDEX IX1 ON T1 COMPUTED BY (C1 || '索引');\n"
      "CREATE VIEW V1 AS SELECT C1 || '眺め' AS C FROM T1;\n"
      "SET TERM ^;\n"
      "CREATE TRIGGER TR1 FOR T1 BEFORE INSERT AS BEGIN NEW.C1 = '触発'; END^\n"
      "CREATE PROCEDURE P1 RETURNS (R VARCHAR(20) CHARACTER SET UTF8) AS BEGIN R = '手続き'; SUSPEND; END^\n"
      "CREATE FUNCTION F1 RETURNS VARCHAR(20) CHARACTER SET UTF8 AS BEGIN RETURN '関数'; END^\n"
      "CREATE PACKAGE PK1 AS BEGIN PROCEDURE Q1; /* 頭部 */ END^\n"
      "CREATE PACKAGE BODY PK1 AS BEGIN PROCEDURE Q1 AS BEGIN /* 本体 */ END END^\n"
      "SET TERM ;^\n"
      "COMMIT;"));
    // Run as a single statement beside the script. A CREATE takes effect for other connections
    // only once it is committed, so the transaction is committed if it is still open.
    TIBCSQL procedure(creator.get());
    procedure.SetSQL(QStringLiteral("CREATE PROCEDURE P_BIG AS BEGIN %1 END").arg(bigComment));
    procedure.Execute();
    if (creator->DefaultTransaction()->Active())
      creator->DefaultTransaction()->Commit();
  }
  TMessageCapture boxes;
  std::unique_ptr<TConnection> connection = CharsetConnection(path, QStringLiteral("WIN1252"));
  connection->Connect();
  TWorkspaceHost host(std::move(connection), QStringLiteral("east"));
  // What each frame's page shows of the source, what the generator writes of it on the
  // frame's Source page, and what the documentation holds: a routine's, a view's or a
  // trigger's source the connection's set cannot carry is a comment line in a script.
  struct TCase
  {
    const char* Name;
    int Kind;
    const char* Page;
    int Query;
    const char* Field;
    const char* Shown;
    const char* Script;
    const char* Documented;
  };
  // Parts of the comment lines that replace a source in a script. The page of a trigger still
  // shows the real text, so the trigger rows expect the Japanese in Shown and this text in Script.
  const char* const trigger = "encode trigger source, connection has wrong charset";
  const char* const view = "encode view source, connection has wrong charset";
  const char* const procedure = "encode procedure source, connection has wrong charset";
  const char* const function = "encode function source, connection has wrong charset";
  // Defaults, computed columns, checks, index expressions and package parts expect their own
  // letters in all three places. For the view, procedure P1 and function the documentation holds
  // the script's comment line too, while for triggers it holds the source.
  const TCase cases[] = {
    {"T1", otTable, "Columns", 0, "FIELD_DEFAULT_VALUE", "初期", "初期", "初期"},
    {"T1", otTable, "Columns", 0, "FIELD_COMPUTED", "計算", "計算", "計算"},
    {"T1", otTable, "Checks", 3, "TRIGGER_SOURCE", "検査", "検査", "検査"},
    {"T1", otTable, "Indices", 5, "EXPRESSION_SOURCE", "索引", "索引", "索引"},
    {"T1", otTable, "Triggers", 6, "TRIGGER_SOURCE", "触発", trigger, "触発"},
    {"V1", otView, nullptr, 0, nullptr, nullptr, view, view},
    {"P1", otProcedure, nullptr, 0, nullptr, nullptr, procedure, procedure},
    {"P_BIG", otProcedure, nullptr, 0, nullptr, nullptr, "Größe", "Größe"},
    {"F1", otFunction, nullptr, 0, nullptr, nullptr, function, function},
    {"PK1", otPackage, "Header", 0, "HEADER", "頭部", "頭部", "頭部"},
    {"PK1", otPackage, "Body", 0, "BODY", "本体", "本体", "本体"},
    {"TR1", otTrigger, "Properties", 0, "TRIGGER_SOURCE", "触発", trigger, "触発"},
    {"D1", otDomain, "Properties", 0, "FIELD_DEFAULT_VALUE", "既定", "既定", "既定"},
    {"D1", otDomain, "Properties", 0, "FIELD_CHECK", "禁止", "禁止", "禁止"},
    {"IX1", otIndex, "Properties", 0, "EXPRESSION_SOURCE", "索引", "索引", "索引"},
    {"CK1", otConstraint, "Checks", 2, "TRIGGER_SOURCE", "検査", nullptr, "検査"},
  };
  for (const TCase& test : cases)
  {
    SCOPED_TRACE(std::string(test.Name) + " " + test.Documented);
    TQuickAccessButton* button = host.Open(QLatin1String(test.Name), test.Kind);
    ASSERT_TRUE(button);
    auto& frame = dynamic_cast<TDatabaseKindFrame&>(*button->DatabaseBaseFrame());
    if (test.Page)
    {
      const QStringList shown = PageTexts(frame, test.Page, test.Query, test.Field);
      EXPECT_TRUE(shown.join(u'|').contains(QString::fromUtf8(test.Shown))) << shown.join(u'|').toStdString();
    }
    if (!test.Script)
      continue;
    ShowObjectPage(frame, QStringLiteral("Source"));
    // A failure prints only the first 2000 characters, because the source of P_BIG runs to a
    // megabyte.
    EXPECT_TRUE(frame.RodiziziSource->Text().contains(QString::fromUtf8(test.Script)))
      << frame.RodiziziSource->Text().left(2000).toStdString();
  }
  // The loop looked only for one word of this source; here the comment is compared from its first
  // character to its last.
  const auto& big = dynamic_cast<TDatabaseKindFrame&>(*host.Open(QStringLiteral("P_BIG"), otProcedure)->DatabaseBaseFrame());
  EXPECT_TRUE(big.RodiziziSource->Text().contains(bigComment)) << "the megabyte source whole";

  TDocumentBuilder builder(*host.Connection, host.Workspace->GetObjectsSQL(true));
  const QString document = builder.CreateDocument(false).join(u'\n');
  for (const TCase& test : cases)
    EXPECT_TRUE(document.contains(QString::fromUtf8(test.Documented))) << "document: " << test.Documented;

  TOptionsContainer& options = *OptionsContainer();
  // Filter and file are turned off, so the script goes straight to the frame's editor, and
  // procedures are turned on, so a source with Japanese is part of it.
  options.SetSourceShowObjectFilter(false);
  options.SetSourceSaveToFile(false);
  options.SetSourceCreateProcedures(true);
  QWidget window;
  auto* source = TDatabaseBaseFrame::Create<TSourceFrame>(&window, host.Connection.get(), QString());
  // Showing the frame is what runs the script.
  source->SetVisible(true);
  // The database's script is written in the profile's character set, which cannot hold
  // the Japanese: the run says so and leaves no script that looks complete.
  EXPECT_TRUE(source->RodiziziSource->Text().isEmpty());
  EXPECT_EQ(WalkTexts(boxes), QStringList(QStringLiteral("The text cannot be written in the character set WIN1252")));
}

// A UTF8 database with objects named in Cyrillic and Greek beside plain ones, opened by
// profiles of character sets that can carry both, one of them or neither.
struct TNamesCase
{
  const char* Charset;
  bool Cyrillic;
  bool Greek;
};

// GoogleTest finds this function by the type of its argument, so it stays in the namespace of
// TNamesCase. Failures then name the character set instead of printing raw bytes.
void PrintTo(const TNamesCase& ACase, std::ostream* AStream)
{
  *AStream << ACase.Charset;
}

// Tests here only read the database, so one file serves every parameter with nothing to put back.
class ForeignNamesTest : public ::testing::TestWithParam<TNamesCase>
{
protected:
  static void SetUpTestSuite()
  {
    Folder = new QTemporaryDir(TFirebirdTestEnvironment::Folder() + QStringLiteral("/names-XXXXXX"));
    // Made in UTF8, which holds both alphabets, so each name is stored whole and only the
    // connection of the case limits what can be sent.
    DatabasePath = CreateWalkDatabase(*Folder, QStringLiteral("names.fdb"), QStringLiteral("UTF8"), QStringLiteral(
      "CREATE TABLE \"ТАБЛИЦА\" (\"КОЛОНКА\" INTEGER);\n"
      "CREATE TABLE \"Ωμέγα\" (ID INTEGER);\n"
      "CREATE TABLE ORDERS (ID INTEGER, NOTE VARCHAR(20));\n"
      "INSERT INTO ORDERS VALUES (7, 'sieben');\n"
      "CREATE VIEW V_ORDERS AS SELECT ID FROM ORDERS;\n"
      "COMMENT ON TABLE ORDERS IS 'Bestellungen';\n"
      "COMMENT ON TABLE \"ТАБЛИЦА\" IS 'Таблица';\n"
      // Plain names whose columns, keys, triggers and parameters are not.
      "CREATE TABLE PARTS (ID INTEGER NOT NULL PRIMARY KEY, \"ЦЕНА\" INTEGER, \"Τιμή\" VARCHAR(10), "
      "CONSTRAINT \"УНИКАЛЬНО\" UNIQUE (\"ЦЕНА\"));\n"
      "CREATE VIEW V_PARTS AS SELECT \"Τιμή\" FROM PARTS;\n"
      "SET TERM ^;\n"
      "CREATE PROCEDURE \"ПРОЦЕДУРА\" AS BEGIN END^\n"
      "CREATE PROCEDURE P_PLAIN AS BEGIN END^\n"
      "CREATE TRIGGER \"ТРИГГЕР\" FOR PARTS BEFORE INSERT AS BEGIN END^\n"
      "CREATE FUNCTION F_PARAMS (\"ВХОД\" INTEGER) RETURNS INTEGER AS BEGIN RETURN \"ВХОД\"; END^\n"
      "SET TERM ;^\n"
      "COMMIT;"));
  }
  static void TearDownTestSuite() { delete std::exchange(Folder, nullptr); }

  ForeignNamesTest() { OptionsContainer()->ReadIniFile(); }
  ~ForeignNamesTest() override { FreeOptionsContainer(); }

  // Takes its own copy and returns it sorted. Comparisons sort both sides, since the order of the
  // foreign names in a list is not what is tested.
  static QStringList Sorted(QStringList AList)
  {
    AList.sort();
    return AList;
  }

  // The workspace on a connection of the case's character set.
  static std::unique_ptr<TWorkspaceHost> Host()
  {
    std::unique_ptr<TConnection> connection = CharsetConnection(DatabasePath, QLatin1String(GetParam().Charset));
    connection->Connect();
    return std::make_unique<TWorkspaceHost>(std::move(connection), QStringLiteral("names"));
  }

  // Whether the case's character set holds the letters of the name.
  static bool Carried(const char* AName)
  {
    // Looks at the first letter only, which is enough because every name asked about keeps to one
    // alphabet. Under WIN1251 "ТАБЛИЦА" gives true and "Ωμέγα" false; a plain name gives true
    // under every set. The name must not be empty.
    const bool greek = QString::fromUtf8(AName).front().script() == QChar::Script_Greek;
    const bool cyrillic = QString::fromUtf8(AName).front().script() == QChar::Script_Cyrillic;
    return (!greek || GetParam().Greek) && (!cyrillic || GetParam().Cyrillic);
  }

  static QTemporaryDir* Folder;
  static QString DatabasePath;
  TSettingsTestFolder Settings;
  TMainDataModule FMainDataModule;
  TSQLGeneratorDataModule FGenerator;
};

QTemporaryDir* ForeignNamesTest::Folder = nullptr;
QString ForeignNamesTest::DatabasePath;

TEST_P(ForeignNamesTest, TheListAndTheSearchHoldEveryObjectAndOpenWhatTheConnectionCanName)
{
  const TNamesCase& test = GetParam();
  const QString charset = QLatin1String(test.Charset);
  TMessageCapture boxes;
  std::unique_ptr<TConnection> connection = CharsetConnection(DatabasePath, charset);
  connection->Connect();
  TWorkspaceHost host(std::move(connection), QStringLiteral("names"));
  // The same four tables are expected whatever the set, since a name that cannot be sent can still
  // be listed.
  EXPECT_EQ(Sorted(host.Names(otTable)),
            Sorted({QStringLiteral("ORDERS"), QStringLiteral("PARTS"), QStringLiteral("Ωμέγα"), QStringLiteral("ТАБЛИЦА")}));
  EXPECT_EQ(Sorted(host.Names(otView)), QStringList({QStringLiteral("V_ORDERS"), QStringLiteral("V_PARTS")}));
  EXPECT_EQ(Sorted(host.Names(otProcedure)), Sorted({QStringLiteral("P_PLAIN"), QStringLiteral("ПРОЦЕДУРА")}));
  EXPECT_EQ(WalkTexts(boxes), QStringList());

  TQuickAccessButton* orders = host.Open(QStringLiteral("ORDERS"), otTable);
  ASSERT_TRUE(orders && orders->DatabaseBaseFrame());
  auto& table = dynamic_cast<TDatabaseKindFrame&>(*orders->DatabaseBaseFrame());
  ShowObjectPage(table, QStringLiteral("Columns"));
  QStringList columns;
  // Reads on from the row at which the page opened its query, without going back to the first.
  for (TIBCQuery& query = table.Query(0); !query.Eof(); query.Next())
    columns << query.FieldByName(QStringLiteral("FIELD_NAME")).AsString();
  EXPECT_EQ(columns, QStringList({QStringLiteral("ID"), QStringLiteral("NOTE")}));

  // An object whose name the connection cannot send is refused with its reason, and the
  // object shown stays.
  const auto shownSince = [&](qsizetype AFrom) { return WalkTexts(boxes).mid(AFrom); };
  const std::pair<const char*, bool> foreign[] = {{"ТАБЛИЦА", test.Cyrillic}, {"Ωμέγα", test.Greek}};
  for (const auto& [name, carried] : foreign)
  {
    SCOPED_TRACE(name);
    const qsizetype shown = WalkTexts(boxes).size();
    // The object on show before the attempt; a refused open has to hand back this same button.
    TQuickAccessButton* const current = host.Workspace->PreviousQuickAccessButton();
    TQuickAccessButton* button = host.Open(QString::fromUtf8(name), otTable);
    if (carried)
    {
      ASSERT_TRUE(button && button->text() == QString::fromUtf8(name) && button->DatabaseBaseFrame());
      EXPECT_EQ(shownSince(shown), QStringList());
      continue;
    }
    EXPECT_EQ(button, current);
    // No button may be left behind for an object that did not open.
    EXPECT_EQ(host.Button(QString::fromUtf8(name)), nullptr);
    EXPECT_EQ(shownSince(shown),
              QStringList(QStringLiteral("\"%1\" cannot be opened: its name has letters the character set %2 of "
                                         "the connection cannot hold.").arg(QString::fromUtf8(name), charset)));
  }
  const qsizetype shown = WalkTexts(boxes).size();
  // A plain procedure still opens after the refusals, and its button becomes the current one.
  ASSERT_TRUE(host.Open(QStringLiteral("P_PLAIN"), otProcedure)->DatabaseBaseFrame());

  TFindFrame find(&host.Window, host.Connection.get(), host.Workspace);
  find.SetVisible(true);
  // An empty search text finds every object, so the result can be compared with known rows.
  find.ComboEditFind->setText(QString());
  QTest::keyClick(find.ComboEditFind, Qt::Key_Return);
  QStringList found;
  TMemTable& results = *find.MemTable;
  // Each result becomes "group:name>object". A column is found under its own name but belongs to
  // its table: "Table Columns:ORDERS.NOTE>ORDERS".
  for (int row = 0; row < results.RecordCount(); ++row)
    found << results.RecordText(row, results.FieldByName(QStringLiteral("DATA")).Index(), false) + u':' +
               results.RecordText(row, results.FieldByName(QStringLiteral("NAME")).Index(), false) + u'>' +
               results.RecordText(row, results.FieldByName(QStringLiteral("OBJECTNAME")).Index(), false);
  for (const char* row : {"Tables:ТАБЛИЦА>ТАБЛИЦА", "Tables:Ωμέγα>Ωμέγα", "Tables:ORDERS>ORDERS",
                          "Table Columns:ТАБЛИЦА.КОЛОНКА>ТАБЛИЦА", "Table Columns:ORDERS.NOTE>ORDERS",
                          "Procedures:ПРОЦЕДУРА>ПРОЦЕДУРА", "Views:V_ORDERS>V_ORDERS"})
    EXPECT_TRUE(found.contains(QString::fromUtf8(row))) << row << "\n" << found.join(u'\n').toStdString();
  // Locate makes the row current, and OpenFoundObject then opens the object of that row.
  ASSERT_TRUE(results.Locate(QStringLiteral("NAME"), QStringLiteral("V_ORDERS")));
  find.OpenFoundObject();
  ASSERT_TRUE(host.Workspace->PreviousQuickAccessButton());
  EXPECT_EQ(host.Workspace->PreviousQuickAccessButton()->text(), QStringLiteral("V_ORDERS"));
  EXPECT_EQ(shownSince(shown), QStringList());
  find.CloseQueries();

  // The SQL editor's object list reads the same statement.
  TSQLEditorFrame editor(&host.Window, host.Connection.get(), &host.Query);
  QStringList listed;
  // POS holds the kind of an object, so only the tables are kept for the comparison with the
  // workspace's list.
  for (int row = 0; row < editor.MemTableDBGrid.RecordCount(); ++row)
    if (editor.MemTableDBGrid.RecordValue(row, editor.MemTableDBGrid.FieldByName(QStringLiteral("POS")).Index()).toInt() == otTable)
      listed << editor.MemTableDBGrid.RecordText(row, editor.MemTableDBGrid.FieldByName(QStringLiteral("NAME")).Index(), false);
  EXPECT_EQ(Sorted(listed), Sorted(host.Names(otTable)));
  EXPECT_EQ(shownSince(shown), QStringList());
}

// Objects named in letters the connection's character set cannot hold keep their place
// in the documentation, each section saying why it has nothing more; every other object
// is documented whole, its columns, keys and parameters in their own letters.
TEST_P(ForeignNamesTest, TheDocumentHoldsEveryObjectAndSaysWhichItCannotRead)
{
  const QString charset = QLatin1String(GetParam().Charset);
  TMessageCapture boxes;
  const std::unique_ptr<TWorkspaceHost> host = Host();
  TDocumentBuilder builder(*host->Connection, host->Workspace->GetObjectsSQL(true));
  const QString document = builder.CreateDocument(false).join(u'\n');
  EXPECT_EQ(WalkTexts(boxes), QStringList());
  QStringList outline;
  // Only the entries of level 1 name objects. What follows the first space of the caption is the
  // name, in capitals as in the headings, so the names below are raised to capitals before the
  // search.
  for (const TDocumentOutlineItem& item : builder.Outline())
    if (item.Level == 1)
      outline << item.Caption.section(u' ', 1);
  // The section of the object's first heading, up to the next heading.
  const auto section = [&](const char* AName) {
    // The space in front makes the match exact: " PARTS</h3>" is not found in the heading of
    // V_PARTS, where an underscore stands before PARTS.
    const QString heading =
      u' ' + TDocumentBuilder::HTMLEscape(QString::fromUtf8(AName).toUpper()) + QLatin1String("</h3>");
    const qsizetype start = document.indexOf(heading);
    // With no heading the section is empty, so a check for a part in it fails, while a check that
    // the notice is absent passes; the outline is tested apart for that reason.
    if (start < 0)
      return QString();
    const qsizetype end = document.indexOf(QRegularExpression(QStringLiteral("<h[23]>")), start);
    // Starts after the heading and ends before the next h2 or h3. The length is the distance
    // between them less the heading itself, and -1 takes the rest of the document for the last
    // section.
    return document.mid(start + heading.size(), end < 0 ? -1 : end - start - heading.size());
  };
  for (const char* name : {"ТАБЛИЦА", "Ωμέγα", "ПРОЦЕДУРА", "ТРИГГЕР", "УНИКАЛЬНО"})
  {
    SCOPED_TRACE(name);
    EXPECT_TRUE(outline.contains(QString::fromUtf8(name).toUpper())) << outline.join(u' ').toStdString();
    // Escaped like the document, because the notice has quotation marks in it.
    const QString unread = TDocumentBuilder::HTMLEscape(
      QStringLiteral("\"%1\" cannot be read: its name has letters the character set %2 of the connection cannot hold.")
        .arg(QString::fromUtf8(name), charset));
    // The notice has to be there exactly when the set cannot hold the name, so a notice too many
    // fails as well as one too few.
    EXPECT_EQ(section(name).contains(unread), !Carried(name)) << section(name).toStdString();
  }
  // Expected under every set. These objects have plain names, so the connection can ask for them,
  // and the foreign names inside them arrive only as data.
  const std::pair<const char*, const char*> documented[] = {
    {"ORDERS", "<td>NOTE</td>"},        {"PARTS", "<td>ЦЕНА</td>"},      {"PARTS", "<td>Τιμή</td>"},
    {"PARTS", "<td>УНИКАЛЬНО</td>"},    {"PARTS", "<td>ТРИГГЕР</td>"},    {"PARTS", "<td>V_PARTS</td>"},
    {"V_PARTS", "<td>Τιμή</td>"},       {"V_PARTS", "CREATE VIEW V_PARTS"}, {"F_PARAMS", "<td>ВХОД</td>"},
    {"F_PARAMS", "FUNCTION F_PARAMS"}};
  for (const auto& [name, part] : documented)
    EXPECT_TRUE(section(name).contains(QString::fromUtf8(part))) << name << ": " << part << "\n" << section(name).toStdString();
  // The content of the Cyrillic table can be asked for only where its name can be sent.
  if (Carried("ТАБЛИЦА"))
  {
    for (const char* part : {"<p>Таблица</p>", "<td>КОЛОНКА</td>"})
      EXPECT_TRUE(section("ТАБЛИЦА").contains(QString::fromUtf8(part))) << part;
  }
}

// An object with a plain name shows on each page the names it holds that the
// connection's character set cannot, in their own letters.
TEST_P(ForeignNamesTest, EachPageOfAPlainObjectShowsTheNamesItHolds)
{
  TMessageCapture boxes;
  const std::unique_ptr<TWorkspaceHost> host = Host();
  struct TCase
  {
    const char* Object;
    int Kind;
    const char* Page;
    int Query;
    const char* Field;
    // Names that must be among the column's values; further rows do not matter.
    std::vector<const char*> Shown;
  };
  // The same expectations hold for every character set, since each page is asked for by a plain
  // object name and the foreign names come back in its rows.
  const TCase cases[] = {
    {"PARTS", otTable, "Columns", 0, "FIELD_NAME", {"ID", "ЦЕНА", "Τιμή"}},
    {"PARTS", otTable, "Uniques", 4, "UNIQUE_NAME", {"УНИКАЛЬНО"}},
    {"PARTS", otTable, "Uniques", 4, "TABLE_COLUMN", {"ЦЕНА"}},
    {"PARTS", otTable, "Indices", 5, "INDEX_NAME", {"УНИКАЛЬНО"}},
    {"PARTS", otTable, "Indices", 5, "FIELD_NAMES", {"ЦЕНА"}},
    {"PARTS", otTable, "Triggers", 6, "TRIGGER_NAME", {"ТРИГГЕР"}},
    {"PARTS", otTable, "Dependencies", 7, "NAME", {"V_PARTS"}},
    {"PARTS", otTable, "Dependencies", 7, "FIELDS", {"Τιμή"}},
    {"V_PARTS", otView, "Columns", 0, "FIELD_NAME", {"Τιμή"}},
    {"F_PARAMS", otFunction, "Parameters", 0, "PARAMETER_NAME", {"ВХОД"}},
  };
  for (const TCase& test : cases)
  {
    SCOPED_TRACE(std::string(test.Object) + " " + test.Page + " " + test.Field);
    TQuickAccessButton* button = host->Open(QLatin1String(test.Object), test.Kind);
    ASSERT_TRUE(button && button->DatabaseBaseFrame());
    const QStringList shown =
      PageTexts(dynamic_cast<TDatabaseKindFrame&>(*button->DatabaseBaseFrame()), test.Page, test.Query, test.Field);
    for (const char* name : test.Shown)
      EXPECT_TRUE(shown.contains(QString::fromUtf8(name))) << name << ": " << shown.join(u'|').toStdString();
  }
  auto& parts = dynamic_cast<TDatabaseKindFrame&>(*host->Open(QStringLiteral("PARTS"), otTable)->DatabaseBaseFrame());
  // The dependent view opens from its row.
  ShowObjectPage(parts, QStringLiteral("Dependencies"));
  TIBCQuery& dependencies = parts.Query(7);
  // Counts the rows up to V_PARTS to find its place in the grid. The end is tested before the
  // field is read, and the check after the loop stops the test if the view is not listed.
  int row = 0;
  for (dependencies.First();
       !dependencies.Eof() && dependencies.FieldByName(QStringLiteral("NAME")).DisplayText() != QLatin1String("V_PARTS");
       dependencies.Next())
    ++row;
  ASSERT_FALSE(dependencies.Eof());
  QTableView& view = parts.Grid(QStringLiteral("Dependencies"))->View();
  const QRect cell = view.visualRect(view.model()->index(row, 1));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
  // Follows the plain click on the same cell, as a user's double click does, and has to open the
  // view.
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(host->Workspace->PreviousQuickAccessButton()->text(), QStringLiteral("V_PARTS"));
  // The statement of a Data page names the columns: the rows of PARTS and V_PARTS stay
  // unread where the connection cannot send those names, and the page says so.
  const QStringList shown = WalkTexts(boxes);
  // PARTS has a Cyrillic and a Greek column and gives one message if either cannot be sent;
  // V_PARTS has only the Greek one. So WIN1252 gives 2, WIN1251 also 2, WIN1253 only 1, and UTF8
  // and NONE give 0.
  EXPECT_EQ(shown.size(), qsizetype(!Carried("ЦЕНА") || !Carried("Τιμή")) + qsizetype(!Carried("Τιμή")));
  for (const QString& box : shown)
    EXPECT_TRUE(box.startsWith(QStringLiteral("The text cannot be written in the character set %1").arg(QLatin1String(GetParam().Charset))))
      << box.toStdString();
}

// The data pump and the source script hold every object the connection can name; those
// it cannot are named in one message, not dropped without a word.
TEST_P(ForeignNamesTest, TheScriptsNameTheObjectsTheyLeaveOut)
{
  const QString charset = QLatin1String(GetParam().Charset);
  TOptionsContainer& options = *OptionsContainer();
  options.SetDataPumpSaveToFile(false);
  options.SetDataPumpShowTableFilter(false);
  options.SetSourceSaveToFile(false);
  options.SetSourceShowObjectFilter(false);
  // With these kinds turned off, the source script can leave out only the procedure, which keeps
  // its message to a single name.
  for (auto setter : {&TOptionsContainer::SetSourceCreateTables, &TOptionsContainer::SetSourceCreateViews,
                      &TOptionsContainer::SetSourceCreateFunctions, &TOptionsContainer::SetSourceCreateForeignKeys,
                      &TOptionsContainer::SetSourceCreateTriggers, &TOptionsContainer::SetSourceCreateChecks})
    (options.*setter)(false);
  // The names a message on what was left out lists, one a line after its first line.
  const auto leftOut = [&](const QStringList& ABoxes) {
    const QString head = QStringLiteral("These objects are left out: their names have letters the character set %1 of the "
                                        "connection cannot hold.\r\n\r\n")
                           .arg(charset);
    // Anything but one message with this first part is returned as it came, so the comparison
    // fails and prints what was shown. No message at all gives an empty list, which is right for a
    // set that holds every name.
    if (ABoxes.size() != 1 || !ABoxes.front().startsWith(head))
      return ABoxes;
    return Sorted(ABoxes.front().mid(head.size()).split(QLatin1String("\r\n")));
  };
  // Builds the expected list from the names the set cannot hold, in quotation marks as the message
  // has them. Under WIN1251 only "Ωμέγα" is left of the three passed last.
  const auto quoted = [this](std::initializer_list<const char*> ANames) {
    QStringList names;
    for (const char* name : ANames)
      if (!Carried(name))
        names << u'"' + QString::fromUtf8(name) + u'"';
    return Sorted(names);
  };
  const std::unique_ptr<TWorkspaceHost> host = Host();
  // Declared after the host, so the window and the frames made in it go before the connection they
  // use.
  QWidget window;
  {
    // A capture of its own for the source script, so that its messages do not mix with those of
    // the data pump.
    TMessageCapture boxes;
    auto* source = TDatabaseBaseFrame::Create<TSourceFrame>(&window, host->Connection.get(), QString());
    source->SetVisible(true);
    const QString script = source->RodiziziSource->Text();
    EXPECT_TRUE(script.contains(QStringLiteral("PROCEDURE P_PLAIN"))) << script.toStdString();
    // The procedure is in the script exactly when its name can be sent; when it is not, the
    // message on the next line has to name it.
    EXPECT_EQ(script.contains(QStringLiteral("PROCEDURE \"ПРОЦЕДУРА\"")), Carried("ПРОЦЕДУРА")) << script.toStdString();
    EXPECT_EQ(leftOut(WalkTexts(boxes)), quoted({"ПРОЦЕДУРА"}));
  }
  TMessageCapture boxes;
  auto* pump = TDatabaseBaseFrame::Create<TDataPumpFrame>(&window, host->Connection.get(), QString());
  pump->SetVisible(true);
  const QString script = pump->RodiziziSource->Text();
  // A plain table is written with its data under every set, whatever else is left out.
  EXPECT_TRUE(script.contains(QStringLiteral("INSERT INTO ORDERS (ID, NOTE) VALUES (7, 'sieben');"))) << script.toStdString();
  QStringList shown = WalkTexts(boxes);
  // A plain table whose columns the connection cannot name fails on its own.
  if (!Carried("ЦЕНА") || !Carried("Τιμή"))
  {
    ASSERT_FALSE(shown.isEmpty());
    // Taken off the list, so only the message on the objects left out remains for the last check.
    EXPECT_TRUE(shown.takeFirst().startsWith(QLatin1String("Table PARTS: "))) << shown.join(u'\n').toStdString();
  }
  EXPECT_EQ(leftOut(shown), quoted({"ТРИГГЕР", "Ωμέγα", "ТАБЛИЦА"}));
}

// Four sets cover the combinations of the two flags, and the other two repeat one of them by
// another route. The last argument names each test after its set, so these names have to be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Charsets, ForeignNamesTest,
                         ::testing::Values(TNamesCase{"WIN1252", false, false}, TNamesCase{"ISO8859_1", false, false},
                                           TNamesCase{"WIN1251", true, false}, TNamesCase{"WIN1253", false, true},
                                           TNamesCase{"NONE", true, true}, TNamesCase{"UTF8", true, true}),
                         [](const ::testing::TestParamInfo<TNamesCase>& AInfo) { return std::string(AInfo.param.Charset); });

} // namespace
