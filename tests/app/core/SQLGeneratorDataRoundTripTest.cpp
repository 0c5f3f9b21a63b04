// The data pump's statements run back: every table's rows, written as INSERT
// statements, go into a fresh database with the same DDL and give the same rows.
#include "app/core/Reredure.DataModule.SQLGenerator.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "common/Reredure.Options.Container.h"
#include "tests/app/core/SQLGeneratorFamilies.h"
#include "tests/app/core/SQLGeneratorTableRows.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/platform/FirebirdTestConnection.h"
#include "tests/support/QStringPrint.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace {

// Rows of the generator fixture's tables with the values that are hard to write back.
void FillFixture(const TFirebirdTestDatabase& ADatabase)
{
  // Each row stands for something a literal can get wrong: quotes, lone and paired line breaks,
  // comment signs, characters outside the column's set, type limits and large BLOBs.
  // FixtureDatabase relies on the number of rows added here: four in TYPES, two in "Order" and two
  // in MEMOS.
  const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(ADatabase);
  // The same text goes into both columns but is stored in different bytes: the euro sign takes one
  // byte in WIN1252 and three in UTF8. Both must come back as the same characters.
  ExecuteCommitted(*connection, QStringLiteral("CREATE TABLE MEMOS (ID INTEGER, M BLOB SUB_TYPE TEXT CHARACTER SET WIN1252, "
                                               "L BLOB SUB_TYPE TEXT CHARACTER SET UTF8)"));
  // The texts hold UTF-8 characters, so the loop body reads them with fromUtf8. The first TYPES
  // row sits at the limits of its types, such as -32768 for SMALLINT, and the last leaves every
  // column it can NULL.
  for (const char* sql : {
         "INSERT INTO MEMOS VALUES (1, 'Größe €', 'Größe €')",
         "INSERT INTO CUSTOMER (ID, \"FirstName\", \"BOOLEAN\", NOTE, NAME, CITY, REMARK) VALUES "
         "(1, 'João', 1, 'O''Brien' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'two' || ASCII_CHAR(10) || 'three' "
         "|| ASCII_CHAR(13) || 'four', 'Ωμέγα ☃', 'Köln', NULL)",
         "INSERT INTO CUSTOMER (ID, NAME) VALUES (2, '2; \"q\" -- no comment /* no */')",
         "INSERT INTO \"Order\" (\"Id\", CUSTOMER_ID, \"Amount\", QUANTITY, \"with \"\"quote\"\"\", \"has blank\", "
         "\"Ünïcode\") VALUES (7, 1, -12345678901234.56, 3, 'a\"b', 'c d', 'ü')",
         "INSERT INTO \"Order\" (CUSTOMER_ID) VALUES (2)",
         "INSERT INTO TYPES (C_SMALLINT, C_INTEGER, C_BIGINT, C_NUMERIC, C_NUMERIC_SMALL, C_DECIMAL, C_FLOAT, C_DOUBLE, "
         "C_DATE, C_TIME, C_TIMESTAMP, C_BOOLEAN, C_CHAR, C_CHAR_UTF8, C_VARCHAR, C_VARCHAR_OCTETS, C_BLOB_TEXT) VALUES "
         "(-32768, 2147483647, -9223372036854775808, 9999999999999999.99, -999.9, 0.001, 3.4028234e38, "
         "1.7976931348623157e308, '0001-01-01', '23:59:59.9999', '9999-12-31 23:59:59.9999', TRUE, 'Ñandú', '€uro', "
         "'', x'00FF10', 'line' || ASCII_CHAR(10) || 'Größe')",
         "INSERT INTO TYPES (C_FLOAT, C_DOUBLE, C_TIME, C_TIMESTAMP, C_BOOLEAN, C_CHAR) VALUES "
         "(0.1, -1e-300, '00:00:00', '2024-01-31 00:00:00', FALSE, '')",
         "INSERT INTO TYPES (C_SMALLINT) VALUES (NULL)"})
    ExecuteCommitted(*connection, QString::fromUtf8(sql));
  // BLOBs of several megabytes, binary and text.
  TIBCSQL large(connection.get());
  // These values go in as parameters, so they reach the database without being written as literals
  // first. Only the generator under test has to turn them into text.
  large.SetSQL(QStringLiteral("INSERT INTO TYPES (C_INTEGER, C_BLOB_BINARY, C_BLOB_CUSTOM, C_BLOB_TEXT, C_DOUBLE) "
                              "VALUES (5, :BIN, :CUSTOM, :MEMO, :DP)"));
  QByteArray bytes(3 * 1024 * 1024, '\0');
  // 7 and 251 share no factor, so the pattern runs through all values from 0 to 250 before it
  // repeats: i = 35 gives 245, i = 36 gives 252 % 251 = 1. A piece lost or moved therefore shows
  // in the comparison.
  for (qsizetype i = 0; i < bytes.size(); ++i)
    bytes[i] = char(i * 7 % 251);
  large.ParamByName(QStringLiteral("BIN")).SetValue(bytes);
  // The length is given because the bytes hold a zero: without it the array would end after the
  // second byte.
  large.ParamByName(QStringLiteral("CUSTOM")).SetValue(QByteArray("\x01\x02\x00\x03", 4));
  large.ParamByName(QStringLiteral("MEMO")).SetValue(QString(300000, QChar(0x00E9)));
  // Below the smallest number Firebird reads as a literal.
  large.ParamByName(QStringLiteral("DP")).SetValue(4.9406564584124654e-324);
  large.Execute();
  large.Close();
  // Texts longer than one literal, with line breaks and characters beyond 16 bits.
  QString text;
  // Each round adds a line break and a character that takes two QChars, and every seventh round
  // adds a lone LF and a quote. Round 0 ends in "0", LF and a quote, round 1 just in "1".
  for (int i = 0; i < 1500; ++i)
    text += QStringLiteral("ä\r\n😀 ") + QString::number(i) + (i % 7 == 0 ? QStringLiteral("\n'") : QString());
  large.SetSQL(QStringLiteral("INSERT INTO MEMOS VALUES (2, :M, :L)"));
  // WIN1252 has no such character, so it is removed from a copy for M. The text itself stays whole
  // for L, which is UTF8.
  large.ParamByName(QStringLiteral("M")).SetValue(QString(text).remove(QStringLiteral("😀")));
  large.ParamByName(QStringLiteral("L")).SetValue(text);
  large.Execute();
  large.Close();
  // Rows left uncommitted would be invisible to the connections opened later to read them.
  if (connection->DefaultTransaction()->Active())
    connection->DefaultTransaction()->Commit();
}

// Writes every table of the source as INSERT statements, runs the source's DDL into a
// fresh database, drops its foreign keys and checks and makes its triggers inactive,
// as the data pump does, runs the statements, and gives the tables whose rows differ.
QStringList DataRoundTrip(const TFirebirdTestDatabase& ASource)
{
  TSQLGeneratorDataModule& generator = *SQLGeneratorDataModule();
  const QString extract = ExtractDDL(ASource);
  // Declared outside the blocks below, as it must outlive the connection that fills it and still
  // be there when its rows are read.
  const TFirebirdTestDatabase copy;
  TStringList inserts;
  {
    // The statements of all tables gather in one list, and the connection closes with the block
    // before the copy is filled. The null pointer stands for no progress dialog.
    const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(ASource);
    for (const QString& table : RoundTripNames(*connection, QString::fromLatin1(PumpedTablesSQL)))
      generator.CreateTableInsert(*connection, table, inserts, nullptr);
  }
  {
    const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(copy);
    // Only what holds data matters here: the extract's comments and privileges stay out.
    RunFirebirdTestScript(*connection, extract, [](const QString& AStatement) {
      return StatementStartsWith(AStatement, "COMMENT ON ") || StatementStartsWith(AStatement, "GRANT ");
    });
    // This has to come after the DDL, which creates the constraints, and before the INSERT
    // statements. With foreign keys in place a child table written before its parent would be
    // refused, and active triggers could change the rows on their way in.
    RunFirebirdTestScript(*connection, DropCopyConstraints(generator, *connection, true).join(QStringLiteral("\r\n")));
    EXPECT_TRUE(RoundTripNames(*connection, QString::fromLatin1(CopyForeignKeysSQL).arg(QString())).isEmpty());
    // The list also holds the COMMIT lines that the fixture's options ask for, so they run as part
    // of the script.
    RunFirebirdTestScript(*connection, inserts.ToStringList().join(QStringLiteral("\r\n")));
  }
  const std::map<QString, QStringList> original = TableRows(ASource);
  const std::map<QString, QStringList> copied = TableRows(copy);
  QStringList differences;
  // A difference reads like "TYPES: 4 rows, copy 3", with -1 when the copy lacks the table. Equal
  // counts can appear too, since the rows themselves are compared, in order.
  for (const auto& [table, rows] : original)
  {
    // A table that has rows must be named somewhere in the statements.
    EXPECT_TRUE(rows.isEmpty() || inserts.ToStringList().join(u'\n').contains(table)) << table.toStdString();
    // The count is tested first because at() throws for a missing key.
    if (copied.count(table) == 0 || copied.at(table) != rows)
      differences << table + QStringLiteral(": ") + QString::number(rows.size()) + QStringLiteral(" rows, copy ") +
                       QString::number(copied.count(table) ? copied.at(table).size() : -1);
  }
  return differences;
}

// Runs the round trip with BLOBs included and frequent commits. The options are shared with other
// tests of the process, so TearDown sets them again.
class SQLGeneratorDataRoundTrip : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // With BLOBs ignored the generator writes NULL for them, and every table with a filled BLOB
    // would differ.
    OptionsContainer()->SetDataPumpIgnoreBLOBs(false);
    OptionsContainer()->SetDataPumpCommitFrequency(true);
    // A commit after every two rows puts COMMIT lines between the INSERT statements even of a
    // table as small as TYPES.
    OptionsContainer()->SetDataPumpCommitFrequencyValue(2);
  }
  void TearDown() override
  {
    OptionsContainer()->SetDataPumpIgnoreBLOBs(true);
    OptionsContainer()->SetDataPumpCommitFrequency(false);
  }

  // Members are built in this order and destroyed in reverse, so the settings folder is there
  // before the modules and goes after them.
  TSettingsTestFolder FFolder;
  TMainDataModule FMain;
  TSQLGeneratorDataModule FGenerator;
};

} // namespace

TEST_F(SQLGeneratorDataRoundTrip, FixtureDatabase)
{
  const std::unique_ptr<TFirebirdTestDatabase> source = CreateGeneratorFixtureDatabase();
  FillFixture(*source);
  // The counts are checked before the round trip, so that it cannot pass merely because the
  // fixture was left unfilled.
  const std::map<QString, QStringList> rows = TableRows(*source);
  EXPECT_EQ(rows.at(QStringLiteral("TYPES")).size(), 4);
  EXPECT_EQ(rows.at(QStringLiteral("Order")).size(), 2);
  EXPECT_EQ(rows.at(QStringLiteral("MEMOS")).size(), 2);
  EXPECT_EQ(DataRoundTrip(*source), QStringList());
}

TEST_F(SQLGeneratorDataRoundTrip, EmployeeDatabase)
{
  const std::unique_ptr<TFirebirdTestDatabase> source = CreateEmployeeDatabase();
  if (!source)
    GTEST_SKIP() << "firebird3.0-examples is not installed";
  // The count shows that the sample database really came with its data before its copy is
  // compared.
  EXPECT_EQ(TableRows(*source).at(QStringLiteral("EMPLOYEE")).size(), 42);
  EXPECT_EQ(DataRoundTrip(*source), QStringList());
}
