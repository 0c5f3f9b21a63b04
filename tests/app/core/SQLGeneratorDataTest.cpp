/*
 * Checks the SQL that the generator writes for a Firebird database: statement skeletons,
 * templates, value literals and the data pump's INSERT lists. One database of small tables is
 * built for the suite and shared, while each test has its own modules, settings folder and
 * connection. Rows a test adds outlive it, so tests delete them at the end or, as with VALS,
 * before the next insert. Most expected texts are compared exactly, down to blanks and CR LF. Some
 * of the generated statements are also run on the server and judged by their effect.
 */
#include "app/core/Reredure.DataModule.SQLGenerator.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "common/Reredure.Options.Container.h"
#include "controls/Reredure.Dialog.DoubleProgress.h"
#include "platform/Firebird.Error.h"
#include "platform/Gauge.h"
#include "platform/StringList.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Options.h"
#include "tests/app/core/SQLGeneratorDatabases.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/platform/FirebirdTestConnection.h"
#include "tests/support/QStringPrint.h"

#include <QLocale>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>

namespace {

// The tables are chosen for their shape: computed columns, a key of two columns, no key at all,
// and names that need quotes. The order of the columns in VALS matters, because tests pick
// literals by position: 7 to 9 are DT, TM and TS, 12 is VC, 14 and 15 are MEMO and BIN. A new
// column belongs at the end, and the lists of 16 literals grow with it.
const char Tables[] = R"SQL(
CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), TOTAL COMPUTED BY (ID * 2));
CREATE TABLE AB (A INTEGER NOT NULL, B INTEGER NOT NULL, C VARCHAR(5), CONSTRAINT PK_AB PRIMARY KEY (A, B));
CREATE TABLE NOKEY (X INTEGER, Y INTEGER);
CREATE TABLE FIRSTCOMPUTED (DOUBLED COMPUTED BY (8), V INTEGER, W INTEGER);
CREATE TABLE "Mixed" ("Id" INTEGER NOT NULL PRIMARY KEY, "lower" INTEGER, "SELECT" INTEGER,
  CONSTRAINT "Check b" CHECK ("lower" > 0), CONSTRAINT CK_A CHECK ("SELECT" > 0));
CREATE TABLE CHILD (ID INTEGER, "Mixed_Id" INTEGER, CONSTRAINT "Fk child" FOREIGN KEY ("Mixed_Id") REFERENCES "Mixed" ("Id"));
CREATE TABLE EMPTY_ONE (ID INTEGER);
CREATE TABLE "Spaced" ("key col" INTEGER NOT NULL PRIMARY KEY, "first name" VARCHAR(20), "ключ" INTEGER, "2nd" INTEGER);
CREATE TABLE ROWS250 (ID INTEGER, PADDING VARCHAR(10));
CREATE TABLE VALS (
  S SMALLINT, I INTEGER, B BIGINT, N NUMERIC(18, 4), D DECIMAL(9, 2), F FLOAT, DP DOUBLE PRECISION,
  DT DATE, TM TIME, TS TIMESTAMP, BO BOOLEAN, C CHAR(5), VC VARCHAR(80), OCT CHAR(4) CHARACTER SET OCTETS,
  MEMO BLOB SUB_TYPE TEXT, BIN BLOB SUB_TYPE BINARY);
CREATE INDEX "idx ""quoted""" ON ROWS250 (ID);
CREATE INDEX "idx" ON ROWS250 (PADDING);
)SQL";

// The generator on a database of small tables, built once for all of its tests.
class SQLGeneratorData : public ::testing::Test
{
protected:
  // Runs once, before the first fixture object is made, whose FConnection already needs the
  // database.
  static void SetUpTestSuite()
  {
    Database() = std::make_unique<TFirebirdTestDatabase>();
    const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(*Database());
    RunFirebirdTestScript(*connection, QString::fromUtf8(Tables));
    // Gives the rows (1, 'r1') to (250, 'r250'). The block has semicolons of its own and goes to
    // the server as one statement. Both indexes of the table exist already and were built while it
    // was empty, which the statistics test relies on.
    ExecuteCommitted(*connection, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                                                 "WHILE (I <= 250) DO BEGIN INSERT INTO ROWS250 VALUES (:I, 'r' || :I); "
                                                 "I = I + 1; END END"));
  }
  static void TearDownTestSuite() { Database().reset(); }
  // Returns a reference to the owning pointer, so the suite's set-up can fill it and its tear-down
  // can empty it. The pointer is created at the first call.
  static std::unique_ptr<TFirebirdTestDatabase>& Database()
  {
    static std::unique_ptr<TFirebirdTestDatabase> database;
    return database;
  }

  void SetUp() override
  {
    // The options outlive a test, so every test starts from the same ones: no commits and BLOBs
    // written as NULL. The value of 100 has no effect until a test switches the commits on.
    TOptionsContainer& options = *OptionsContainer();
    options.SetDataPumpCommitFrequency(false);
    options.SetDataPumpCommitFrequencyValue(100);
    options.SetDataPumpIgnoreBLOBs(true);
  }

  // What CreateTableInsert appends to a list that holds one line already, and its result.
  std::pair<QStringList, bool> Inserts(const QString& ATable, TDoubleProgressDialog* ADialog = nullptr)
  {
    TStringList strings;
    // This line must still be first afterwards, which shows that the generator appends and does
    // not clear the list. It is taken off below, so callers count from the first generated line.
    strings.Add(QStringLiteral("-- before"));
    // The result is false for an empty table, and true once rows are written, even when the user
    // cancels part of the way.
    const bool result = FGenerator.CreateTableInsert(*FConnection, ATable, strings, ADialog);
    QStringList lines = strings.ToStringList();
    EXPECT_EQ(lines.takeFirst(), QStringLiteral("-- before"));
    return {lines, result};
  }

  // The value literals of one row of VALS, inserted by ASQL.
  QStringList Literals(const QString& AInsert)
  {
    // VALS is emptied first, so the query below finds just the row inserted here and no test
    // depends on what another left behind.
    ExecuteCommitted(*FConnection, QStringLiteral("DELETE FROM VALS"));
    ExecuteCommitted(*FConnection, AInsert);
    TIBCQuery query(FConnection.get());
    query.SetSQL(QStringLiteral("SELECT * FROM VALS"));
    query.Open();
    QStringList literals;
    // SELECT * gives the fields in the order of the table, so the index of a literal is the
    // position of its column in VALS.
    for (int i = 0; i < query.FieldCount(); ++i)
      literals << TSQLGeneratorDataModule::FieldValueToSQL(query.Fields(i));
    return literals;
  }

  TSettingsTestFolder FFolder;
  TMainDataModule FMain;
  TSQLGeneratorDataModule FGenerator;
  // Opened while the fixture object is built, before SetUp runs. Being the last member, it is
  // closed before the modules are destroyed.
  std::unique_ptr<TConnection> FConnection = OpenGeneratorConnection(*Database());
};

} // namespace

TEST_F(SQLGeneratorData, StatementSkeletonsLineUpTheirKeyWords)
{
  // SELECT lists computed columns, INSERT and UPDATE leave them out. UPDATE and DELETE look for
  // the row by :OLD_ parameters, so a key can be changed from its old value to a new one. Without
  // a primary key there is no WHERE, and UPDATE then still ends in a line break while DELETE does
  // not. WHERE and AND end in the same column as the key words above them: the sixth under SELECT
  // and UPDATE, the eleventh under DELETE FROM.
  const struct
  {
    const char* Table;
    TSQLStatementType Type;
    const char* Text;
  } cases[] = {
    {"T", sstSelect, "SELECT\r\n  ID, \r\n  NAME, \r\n  TOTAL\r\n FROM T\r\n WHERE ID = :ID"},
    {"T", sstInsert, "INSERT INTO T (\r\n  ID, \r\n  NAME\r\n)\r\nVALUES (\r\n  :ID, \r\n  :NAME\r\n)"},
    {"T", sstUpdate, "UPDATE T SET\r\n  ID = :ID, \r\n  NAME = :NAME\r\n WHERE ID = :OLD_ID"},
    {"T", sstDelete, "DELETE FROM T\r\n      WHERE ID = :OLD_ID"},
    {"AB", sstSelect, "SELECT\r\n  A, \r\n  B, \r\n  C\r\n FROM AB\r\n WHERE A = :A\r\n   AND B = :B"},
    {"AB", sstUpdate, "UPDATE AB SET\r\n  A = :A, \r\n  B = :B, \r\n  C = :C\r\n WHERE A = :OLD_A\r\n   AND B = :OLD_B"},
    {"AB", sstDelete, "DELETE FROM AB\r\n      WHERE A = :OLD_A\r\n        AND B = :OLD_B"},
    {"NOKEY", sstSelect, "SELECT\r\n  X, \r\n  Y\r\n FROM NOKEY"},
    {"NOKEY", sstUpdate, "UPDATE NOKEY SET\r\n  X = :X, \r\n  Y = :Y\r\n"},
    {"NOKEY", sstDelete, "DELETE FROM NOKEY"},
    {"FIRSTCOMPUTED", sstInsert, "INSERT INTO FIRSTCOMPUTED (\r\n  V, \r\n  W\r\n)\r\nVALUES (\r\n  :V, \r\n  :W\r\n)"},
    {"FIRSTCOMPUTED", sstUpdate, "UPDATE FIRSTCOMPUTED SET\r\n  V = :V, \r\n  W = :W\r\n"},
    // Value names keep their case bare, keywords (LOWER, SELECT) stay quoted; the key's parameter is
    // upper-cased.
    {"Mixed", sstInsert,
     "INSERT INTO \"Mixed\" (\r\n  \"Id\", \r\n  \"lower\", \r\n  \"SELECT\"\r\n)\r\nVALUES (\r\n  :Id, \r\n  :\"lower\", \r\n"
     "  :\"SELECT\"\r\n)"},
    {"Mixed", sstUpdate,
     "UPDATE \"Mixed\" SET\r\n  \"Id\" = :Id, \r\n  \"lower\" = :lower, \r\n  \"SELECT\" = :SELECT\r\n"
     " WHERE \"Id\" = :OLD_ID"},
    // A name that is more than letters, digits, "_" and "$" stands quoted after its colon.
    {"Spaced", sstSelect,
     "SELECT\r\n  \"key col\", \r\n  \"first name\", \r\n  \"ключ\", \r\n  \"2nd\"\r\n FROM \"Spaced\"\r\n"
     " WHERE \"key col\" = :\"KEY COL\""},
    {"Spaced", sstUpdate,
     "UPDATE \"Spaced\" SET\r\n  \"key col\" = :\"key col\", \r\n  \"first name\" = :\"first name\", \r\n"
     "  \"ключ\" = :ключ, \r\n  \"2nd\" = :\"2nd\"\r\n WHERE \"key col\" = :\"OLD_KEY COL\""},
    {"Spaced", sstDelete, "DELETE FROM \"Spaced\"\r\n      WHERE \"key col\" = :\"OLD_KEY COL\""},
  };
  // The second call to Statement is part of the failure message and runs only when the comparison
  // fails.
  for (const auto& c : cases)
    EXPECT_EQ(FGenerator.Statement(*FConnection, QString::fromUtf8(c.Table), c.Type), QString::fromUtf8(c.Text))
      << c.Table << ' ' << c.Type << '\n' << FGenerator.Statement(*FConnection, QString::fromUtf8(c.Table), c.Type).toStdString();
}

TEST_F(SQLGeneratorData, SkeletonsOfATableWithBlanksInItsNamesRunWithTheirParameters)
{
  // The keys are the names as the parameters report them, without quotes. The old key equals the
  // new one, so UPDATE finds the row that INSERT wrote and keeps its key.
  const std::map<QString, QString> values = {{QStringLiteral("key col"), QStringLiteral("7")},
                                             {QStringLiteral("first name"), QStringLiteral("Ann")},
                                             {QString::fromUtf8("ключ"), QStringLiteral("3")},
                                             {QStringLiteral("2nd"), QStringLiteral("2")},
                                             {QStringLiteral("OLD_KEY COL"), QStringLiteral("7")}};
  // Fills the parameters by name, so the order in which a skeleton uses them does not matter. Only
  // the first name differs from run to run.
  const auto run = [&](TSQLStatementType AType, const QString& AFirstName) {
    TIBCSQL statement(FConnection.get());
    statement.SetSQL(FGenerator.Statement(*FConnection, QStringLiteral("Spaced"), AType));
    for (int i = 0; i < statement.Params().Count(); ++i)
    {
      TIBCParam& param = statement.Params().Items(i);
      // A parameter with an unexpected name ends this lambda before anything is executed, but not
      // the test itself.
      ASSERT_TRUE(values.count(param.Name())) << param.Name().toStdString();
      param.SetAsString(param.Name() == QLatin1String("first name") ? AFirstName : values.at(param.Name()));
    }
    statement.Execute();
    statement.Close();
    FConnection->DefaultTransaction()->Commit();
  };
  run(sstInsert, QStringLiteral("Ann"));
  run(sstUpdate, QStringLiteral("Bob"));
  // The columns come in table order: key col, first name, ключ and 2nd. Bob in place of Ann shows
  // that UPDATE hit the row.
  EXPECT_EQ(TableRows(*FConnection, QStringLiteral("\"Spaced\"")), QStringList{QStringLiteral("7|Bob|3|2")});
  // DELETE has the old key as its only parameter, so the name given here is not used. It also
  // leaves the shared table empty again.
  run(sstDelete, QString());
  EXPECT_TRUE(TableRows(*FConnection, QStringLiteral("\"Spaced\"")).isEmpty());
}

TEST_F(SQLGeneratorData, DataPumpStatementsQuoteTheirNames)
{
  TStringList strings, items;
  FGenerator.DeleteFrom(*FConnection, QStringLiteral("Mixed"), strings);
  FGenerator.DropForeignKey(*FConnection, QStringLiteral("Fk child"), QStringLiteral("CHILD"), strings);
  // DropChecks appends a statement for each check to the first list and its name to the second,
  // and tells whether it found one. NOKEY has none, so its call gives false and adds nothing to
  // either list.
  EXPECT_TRUE(FGenerator.DropChecks(*FConnection, QStringLiteral("Mixed"), strings, &items));
  EXPECT_FALSE(FGenerator.DropChecks(*FConnection, QStringLiteral("NOKEY"), strings, &items));
  // CK_A comes before "Check b" although the table declares it second: the checks are in order of
  // name, and a capital K sorts before a small h. The NOT NULL of "Id" is not among them.
  EXPECT_EQ(strings.ToStringList(),
            (QStringList{"DELETE FROM \"Mixed\";", "ALTER TABLE CHILD DROP CONSTRAINT \"Fk child\";",
                         "ALTER TABLE \"Mixed\" DROP CONSTRAINT CK_A;",
                         "ALTER TABLE \"Mixed\" DROP CONSTRAINT \"Check b\";"}));
  // The names are quoted here just as in the statements.
  EXPECT_EQ(items.ToStringList(), (QStringList{"CK_A", "\"Check b\""}));

  // Formatted, each statement is still one item.
  FGenerator.SetFormatSQL(true);
  // A new list, so that its count tells about the formatted statement alone. Line breaks set by
  // the formatter must not split it into several items.
  TStringList formatted;
  FGenerator.DeleteFrom(*FConnection, QStringLiteral("Mixed"), formatted);
  FGenerator.SetFormatSQL(false);
  ASSERT_EQ(formatted.Count(), 1);
  // The expected text comes from the formatter itself, given the table name, so this test does not
  // fix the style of the layout. The list of tables is static because the returned object holds
  // only a pointer to it, which must stay valid after the lambda ends.
  EXPECT_EQ(formatted.Strings(0), FormatSQLText(QStringLiteral("DELETE FROM \"Mixed\";"), dbFirebird, [] {
              static const QStringList tables{QStringLiteral("Mixed")};
              TDBObjectList lists;
              lists.TableList = &tables;
              return lists;
            }()));
}

TEST_F(SQLGeneratorData, StatisticsAndTemplates)
{
  // Firebird turns unquoted names into upper case, so idx needs its quotes and IDX_A does not. The
  // same rule decides about the table names below, while the placeholder column_name is always
  // quoted.
  EXPECT_EQ(TSQLGeneratorDataModule::SetStatisticsIndex(QStringLiteral("idx"), 3), QStringLiteral("SET STATISTICS INDEX \"idx\";"));
  EXPECT_EQ(TSQLGeneratorDataModule::SetStatisticsIndex(QStringLiteral("IDX_A"), 3), QStringLiteral("SET STATISTICS INDEX IDX_A;"));
  EXPECT_EQ(FGenerator.CreateIndex(QStringLiteral("T"), 3),
            QStringLiteral("CREATE [UNIQUE] [ASC[ENDING] | DESC[ENDING]] INDEX \"index-name\" ON T (col [, col ...]);"));
  EXPECT_EQ(FGenerator.AlterColumnDrop(QStringLiteral("Mixed"), 3), QStringLiteral("ALTER TABLE \"Mixed\" DROP \"column_name\""));
  EXPECT_EQ(FGenerator.AlterColumnAdd(QStringLiteral("T"), 3),
            QStringLiteral("ALTER TABLE T ADD \"column_name\" <datatype>\r\n--  {GENERATED ALWAYS AS | COMPUTED BY} (expression)"));
  EXPECT_EQ(FGenerator.AlterColumnSetDefault(QStringLiteral("T"), 3),
            QStringLiteral("ALTER TABLE T ALTER COLUMN \"column_name\" SET DEFAULT <default>"));
  EXPECT_EQ(FGenerator.AlterColumnDropDefault(QStringLiteral("T"), 3),
            QStringLiteral("ALTER TABLE T ALTER COLUMN \"column_name\" DROP DEFAULT"));
  EXPECT_EQ(FGenerator.AlterColumnPosition(QStringLiteral("T"), 3),
            QStringLiteral("ALTER TABLE T ALTER COLUMN \"column_name\" POSITION <newpos>"));
  EXPECT_EQ(FGenerator.DropUser(), QStringLiteral("DROP USER username"));
  // Of the longer templates only the beginning, the end or the number of lines is fixed: four line
  // breaks make five lines for CREATE USER. Their wording in between may change without breaking
  // this test.
  EXPECT_TRUE(FGenerator.CreateUser().startsWith(QStringLiteral("CREATE USER ")));
  EXPECT_TRUE(FGenerator.CreateUser().endsWith(QStringLiteral("   [GRANT ADMIN ROLE]")));
  EXPECT_EQ(FGenerator.CreateUser().count(QStringLiteral("\r\n")), 4);
  EXPECT_TRUE(FGenerator.CreateView().endsWith(QStringLiteral("\r\n\r\n/* <full_column_list>  ::=  (colname [, colname ...]) */")));
  EXPECT_TRUE(FGenerator.CreateTable().startsWith(QStringLiteral("CREATE TABLE \"table_name\"\r\n(\r\n")));
  EXPECT_TRUE(FGenerator.CreateTable().endsWith(QStringLiteral("*/")));
  EXPECT_TRUE(FGenerator.MergeStatement().endsWith(QStringLiteral("   WHEN NOT MATCHED THEN INSERT [(<columns>)] VALUES (<values>)")));
}

TEST_F(SQLGeneratorData, StatisticsBlockRunsForEveryIndexName)
{
  // The block finds the index names on the server and builds a statement for each, so a double
  // quote inside a name has to be doubled there or the block would fail.
  ExecuteCommitted(*FConnection, TSQLGeneratorDataModule::RecalculateStatisticsForAllIndexes());
  // Every index, the one whose name holds a double quote too, has been measured anew:
  // 250 distinct values.
  EXPECT_EQ(QueryText(*FConnection, QStringLiteral("SELECT CAST(1 / RDB$STATISTICS AS INTEGER) FROM RDB$INDICES "
                                                    "WHERE RDB$INDEX_NAME = 'idx \"quoted\"'")),
            QStringLiteral("250"));
  EXPECT_EQ(QueryText(*FConnection, QStringLiteral("SELECT CAST(1 / RDB$STATISTICS AS INTEGER) FROM RDB$INDICES "
                                                    "WHERE RDB$INDEX_NAME = 'idx'")),
            QStringLiteral("250"));
}

TEST_F(SQLGeneratorData, FieldValuesAsLiterals)
{
  // A locale with a decimal comma does not reach the numbers.
  const QLocale saved;
  // The default locale holds for the whole process, so it is set back as soon as the literals are
  // made and before they are compared.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const QStringList values = Literals(QStringLiteral(
    "INSERT INTO VALS VALUES (-7, 2147483647, -9223372036854775808, -12345678901234.5678, 0.05, 1.5, 0.1, "
    "'2024-01-31', '13:05:09.7891', '2024-01-31 00:00:00', TRUE, 'ab', 'O''Brien' || ASCII_CHAR(13) || ASCII_CHAR(10) "
    "|| 'x' || ASCII_CHAR(10) || 'y', x'00FF', 'memo', x'0102')"));
  QLocale::setDefault(saved);
  // A timestamp at midnight is written as a date alone. The CHAR(5) value loses its padding
  // blanks, while CHAR(4) OCTETS shows its padding as zero bytes: x'00FF' becomes x'00FF0000'.
  // Both BLOBs are NULL because SetUp has them ignored, although the row holds data.
  EXPECT_EQ(values, (QStringList{"-7", "2147483647", "-9223372036854775808", "-12345678901234.5678", "0.05", "1.5", "0.1",
                                 "'2024-01-31'", "'13:05:09.7891'", "'2024-01-31'", "True", "'ab'",
                                 "'O''Brien' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'x' || ASCII_CHAR(10) || 'y'",
                                 "x'00FF0000'", "NULL", "NULL"}));
  OptionsContainer()->SetDataPumpIgnoreBLOBs(false);
  const QStringList withBlobs = Literals(QStringLiteral(
    "INSERT INTO VALS (TM, TS, MEMO, BIN) VALUES ('00:00:00', '2024-01-31 08:05:09.1234', 'é', x'00FF')"));
  // These are TM, TS and BO. A TIME at midnight keeps its text, unlike the time part of a
  // timestamp, and BO is NULL because the INSERT does not name it.
  EXPECT_EQ(withBlobs.mid(8, 3), (QStringList{"'00:00:00'", "'2024-01-31 08:05:09.1234'", "NULL"}));
  // These are MEMO and BIN: text becomes a plain literal, binary data a hexadecimal one cast to
  // BLOB.
  EXPECT_EQ(withBlobs.mid(14), (QStringList{"'é'", "CAST(x'00FF' AS BLOB)"}));
  // NULL in every type.
  EXPECT_EQ(Literals(QStringLiteral("INSERT INTO VALS (S) VALUES (NULL)")), QStringList(16, QStringLiteral("NULL")));
}

TEST_F(SQLGeneratorData, DatesTimesAndQuotesAtTheirEdges)
{
  // The first year, the smallest fraction, a year of two digits and quotes at both
  // ends of a text.
  const QStringList values = Literals(QStringLiteral(
    "INSERT INTO VALS (DT, TM, TS, VC) VALUES ('0001-01-01', '00:00:00.0001', '0099-12-31 23:59:59.999', "
    "'''x''''y''')"));
  // Years always take four digits, and a fraction, when there is one, four as well: .999 becomes
  // .9990.
  EXPECT_EQ(values.mid(7, 3), (QStringList{"'0001-01-01'", "'00:00:00.0001'", "'0099-12-31 23:59:59.9990'"}));
  // The stored text is 'x''y' with its four quotes. Each is doubled and two more enclose the
  // literal, which makes ten.
  EXPECT_EQ(values[12], QStringLiteral("'''x''''y'''"));
}

// The script runners read a NUL character as the end of the script, and the editor
// takes the line separator for a line break: they are joined in, like a line break.
TEST_F(SQLGeneratorData, ANulCharacterAndTheLineSeparatorAreJoinedInAsCharacters)
{
  // The text is cut at each NUL and every piece is written as a literal, an empty one as ''. That
  // explains the '' between the two NULs and the one after the last. The piece "b" with its line
  // break ends in '' of its own before the next NUL.
  const QStringList values = Literals(QStringLiteral(
    "INSERT INTO VALS (VC) VALUES ('a' || ASCII_CHAR(0) || ASCII_CHAR(0) || 'b' || ASCII_CHAR(10) || ASCII_CHAR(0))"));
  EXPECT_EQ(values[12], QStringLiteral("'a' || ASCII_CHAR(0) || '' || ASCII_CHAR(0) || 'b' || ASCII_CHAR(10) || '' || "
                                       "ASCII_CHAR(0) || ''"));
  // E2 80 A8 are the UTF-8 bytes of the line separator, U+2028. The _UTF8 prefix tells the server
  // how to read them, whatever character set the connection uses.
  EXPECT_EQ(Literals(QStringLiteral("INSERT INTO VALS (VC) VALUES ('a' || _UTF8 x'E280A8' || 'b')"))[12],
            QStringLiteral("'a' || _UTF8 x'E280A8' || 'b'"));
}

TEST_F(SQLGeneratorData, CommitsAfterEverySoManyRows)
{
  OptionsContainer()->SetDataPumpCommitFrequency(true);
  const auto [lines, result] = Inserts(QStringLiteral("ROWS250"));
  EXPECT_TRUE(result);
  // 250 rows at 100 a commit give two commits, and each adds three lines: a blank one, COMMIT; and
  // another blank one.
  ASSERT_EQ(lines.size(), 250 + 2 * 3);
  EXPECT_EQ(lines[0], QStringLiteral("INSERT INTO ROWS250 (ID, PADDING) VALUES (1, 'r1');"));
  EXPECT_EQ(lines.mid(100, 4), (QStringList{"", "COMMIT;", "", "INSERT INTO ROWS250 (ID, PADDING) VALUES (101, 'r101');"}));
  // The second commit starts at 100 rows + 3 lines + 100 rows = 203.
  EXPECT_EQ(lines.mid(203, 4), (QStringList{"", "COMMIT;", "", "INSERT INTO ROWS250 (ID, PADDING) VALUES (201, 'r201');"}));
  // The 50 rows left after the second commit get none of their own: the list ends with an INSERT.
  EXPECT_EQ(lines.last(), QStringLiteral("INSERT INTO ROWS250 (ID, PADDING) VALUES (250, 'r250');"));

  // A frequency below 1 from a hand-edited settings file writes no commits.
  for (int frequency : {0, -5})
  {
    // The commits are still switched on here, so it is the value alone that has to suppress them.
    // A zero must not end up as a divisor either.
    OptionsContainer()->SetDataPumpCommitFrequencyValue(frequency);
    EXPECT_EQ(Inserts(QStringLiteral("ROWS250")).first.size(), 250) << frequency;
  }
  OptionsContainer()->SetDataPumpCommitFrequency(false);
  // Now the value is valid and the switch is off, so the 250 lines show that the switch decides.
  OptionsContainer()->SetDataPumpCommitFrequencyValue(100);
  EXPECT_EQ(Inserts(QStringLiteral("ROWS250")).first.size(), 250);
}

TEST_F(SQLGeneratorData, EmptyTablesComputedColumnsAndTheFallback)
{
  // An empty table still leaves a line in the script, as an SQL comment, and the result tells the
  // caller that no rows were written.
  EXPECT_EQ(Inserts(QStringLiteral("EMPTY_ONE")), std::make_pair(QStringList{"-- TABLE EMPTY_ONE IS EMPTY"}, false));
  ExecuteCommitted(*FConnection, QStringLiteral("INSERT INTO FIRSTCOMPUTED (V, W) VALUES (4, NULL)"));
  ExecuteCommitted(*FConnection, QStringLiteral("INSERT INTO \"Mixed\" VALUES (1, 2, 3)"));
  // DOUBLED is computed and cannot be inserted, so it is left out even though it is the table's
  // first column.
  EXPECT_EQ(Inserts(QStringLiteral("FIRSTCOMPUTED")).first, QStringList{"INSERT INTO FIRSTCOMPUTED (V, W) VALUES (4, NULL);"});
  EXPECT_EQ(Inserts(QStringLiteral("Mixed")).first,
            QStringList{"INSERT INTO \"Mixed\" (\"Id\", \"lower\", \"SELECT\") VALUES (1, 2, 3);"});

  // A listed column the table no longer has: all of its columns are read instead.
  FGenerator.QueryDataPumpColumns.SetSQL(QStringLiteral("SELECT 'GONE' AS NAME FROM RDB$DATABASE WHERE :OBJECT_NAME IS NOT NULL"));
  // The fallback reads computed columns as well, hence DOUBLED with its value 8. The replaced
  // query belongs to this test's own generator and does not reach the other tests.
  EXPECT_EQ(Inserts(QStringLiteral("FIRSTCOMPUTED")).first,
            QStringList{"INSERT INTO FIRSTCOMPUTED (DOUBLED, V, W) VALUES (8, 4, NULL);"});
  // Both tables belong to the shared database and are emptied for the tests that follow.
  ExecuteCommitted(*FConnection, QStringLiteral("DELETE FROM FIRSTCOMPUTED"));
  ExecuteCommitted(*FConnection, QStringLiteral("DELETE FROM \"Mixed\""));
}

TEST_F(SQLGeneratorData, AFailingQueryLeavesWithTheServersMessage)
{
  TStringList strings;
  strings.Add(QStringLiteral("-- before"));
  try
  {
    // The error has to leave the generator as an exception: reaching the next line counts as a
    // failure.
    FGenerator.CreateTableInsert(*FConnection, QStringLiteral("NO_SUCH_TABLE"), strings, nullptr);
    ADD_FAILURE() << "no error";
  }
  catch (const EIBCError& e)
  {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Table unknown"))) << e.Message().toStdString();
  }
  // Nothing was appended before the query failed, so a caller's script holds no half-written
  // table.
  EXPECT_EQ(strings.ToStringList(), QStringList{"-- before"});
}

TEST_F(SQLGeneratorData, TheDialogShowsTheRowsAndCancelKeepsThoseWritten)
{
  TDoubleProgressDialog dialog(QStringLiteral("Generating"));
  dialog.show();
  const auto [lines, result] = Inserts(QStringLiteral("ROWS250"), &dialog);
  EXPECT_TRUE(result);
  EXPECT_EQ(lines.size(), 250);
  EXPECT_EQ(dialog.Progress2Message(), QStringLiteral("Generating table \"ROWS250\" data..."));
  // The gauge runs to the number of rows in the table, which the generator therefore has to know
  // before it writes them.
  EXPECT_EQ(dialog.Gauge2->MaxValue(), 250);
  dialog.grab().save(QStringLiteral("/tmp/sqlgenerator-data-progress.png"));

  // Cancelled while the rows are written: the rows so far stay, and the result is true.
  ExecuteCommitted(*FConnection, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                                                 "WHILE (I <= 5000) DO BEGIN INSERT INTO NOKEY VALUES (:I, NULL); "
                                                 "I = I + 1; END END"));
  TDoubleProgressDialog cancelled(QStringLiteral("Generating"));
  cancelled.show();
  // The dialog handles the pending messages once a second has passed since it last
  // did, at the first advance of its gauge.
  QTest::qWait(1100);
  // The timer fires only when messages are handled, which next happens inside CreateTableInsert,
  // so the cancel arrives while rows are being written. With the dialog as its context the call is
  // dropped should the dialog be gone.
  QTimer::singleShot(0, &cancelled, [&cancelled] { cancelled.ActionCancelExecute(); });
  const auto [some, cancelledResult] = Inserts(QStringLiteral("NOKEY"), &cancelled);
  // NOKEY belongs to the shared database, so its 5000 rows go before the results are checked.
  ExecuteCommitted(*FConnection, QStringLiteral("DELETE FROM NOKEY"));
  EXPECT_TRUE(cancelledResult);
  // How many rows are written before the cancel is noticed depends on the gauge's steps, so only
  // the bounds are checked: some rows, but not all.
  EXPECT_GT(some.size(), 0);
  EXPECT_LT(some.size(), 5000);
}
