// The text the generator writes for a whole database runs into a fresh database and gives
// the same metadata, on the fixture database and on Debian's employee database.
#include "app/core/Reredure.DataModule.Main.h"
#include "tests/app/core/SQLGeneratorFamilies.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/sqlformatter/FormatterTokens.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>

namespace {

std::string Report(const TRoundTripResult& AResult)
{
  return (AResult.Differences.join(u'\n') + QStringLiteral("\n\n") + AResult.Text.join(u'\n')).toStdString();
}

class SQLGeneratorRoundTrip : public ::testing::Test
{
protected:
  TSettingsTestFolder FFolder;
  TMainDataModule FMain;
  TSQLGeneratorDataModule FGenerator;
};

TEST_F(SQLGeneratorRoundTrip, FixtureDatabase)
{
  const std::unique_ptr<TFirebirdTestDatabase> database = CreateGeneratorFixtureDatabase();
  const TRoundTripResult result = RunRoundTrip(FGenerator, *database, GeneratorFamilies());
  EXPECT_TRUE(result.Differences.isEmpty()) << Report(result);
  EXPECT_TRUE(result.Text.contains(QStringLiteral("GRANT R_READER TO USER_U WITH ADMIN OPTION;")));
  EXPECT_TRUE(result.Text.contains(QStringLiteral("COMMENT ON COLLATION UNICODE_NOCASE_X IS 'Case-blind';")));
  for (const char* line : {"ALTER INDEX IX_ITEM_INACTIVE INACTIVE;", "CREATE SEQUENCE S_STEP START WITH 15 INCREMENT BY 5;",
                           "RETURNS INTEGER NOT NULL DETERMINISTIC", "  G           INTEGER = 5,"})
    EXPECT_TRUE(result.Text.contains(QLatin1String(line))) << line;
}

// With "Format source SQL" on, every statement passes through the formatter: the text
// still makes the same database. The sources of routines, triggers and views are stored
// as the formatter laid them out, so they differ only in layout and case.
TEST_F(SQLGeneratorRoundTrip, FormattedTextMakesTheSameDatabase)
{
  const std::unique_ptr<TFirebirdTestDatabase> database = CreateGeneratorFixtureDatabase();
  FGenerator.SetFormatSQL(true);
  const TRoundTripResult result = RunRoundTrip(FGenerator, *database, GeneratorFamilies());
  std::map<QString, QStringList> original, copy;
  static const QRegularExpression side(QStringLiteral("^([^:]+): (.*) \\(only in the (original|copy)\\)$"),
                                       QRegularExpression::DotMatchesEverythingOption);
  for (const QString& difference : result.Differences)
  {
    const QRegularExpressionMatch match = side.match(difference);
    ASSERT_TRUE(match.hasMatch()) << difference.toStdString();
    (match.captured(3) == QStringLiteral("original") ? original : copy)[match.captured(1)] =
      ComparableTokens(match.captured(2));
  }
  EXPECT_GE(original.size(), 15u) << "every routine, trigger and view has its source laid out anew";
  EXPECT_EQ(original.size(), copy.size()) << Report(result);
  for (const auto& [object, tokens] : original)
    if (object != QStringLiteral("table Order"))
    {
      EXPECT_EQ(copy[object], tokens) << object.toStdString();
    }
  EXPECT_TRUE(result.Text.contains(QStringLiteral("GRANT R_READER TO USER_U WITH ADMIN OPTION;"))) << Report(result);
}

TEST_F(SQLGeneratorRoundTrip, EmployeeDatabase)
{
  const std::unique_ptr<TFirebirdTestDatabase> database = CreateEmployeeDatabase();
  if (!database)
    GTEST_SKIP() << "firebird3.0-examples is not installed";
  const TRoundTripResult result = RunRoundTrip(FGenerator, *database, GeneratorFamilies());
  EXPECT_TRUE(result.Differences.isEmpty()) << Report(result);
  EXPECT_FALSE(result.Text.filter(QStringLiteral("GRANT ")).isEmpty());
}

// Objects named in Russian, German and Japanese, with blanks and in mixed case, and texts
// with emoji in their sources, make the same database again.
TEST_F(SQLGeneratorRoundTrip, NamesAndTextsInOtherScripts)
{
  const TFirebirdTestDatabase database;
  RunFirebirdTestScript(*OpenGeneratorConnection(database),
                        QString::fromUtf8(ReadTestFile(QStringLiteral(REREDURE_TEST_DATA "/app/intl/Fixture.sql"))));
  const TRoundTripResult result = RunRoundTrip(FGenerator, database, GeneratorFamilies());
  EXPECT_TRUE(result.Differences.isEmpty()) << Report(result);
  for (const char* line : {"CREATE TABLE \"Клиенты\"", "COMMENT ON TABLE \"Клиенты\" IS '«Клиенты» фирмы';",
                           "CREATE OR ALTER EXCEPTION \"Ошибка\" 'Ошибка 😀 Größe 顧客';",
                           "GRANT SELECT ON TABLE \"Клиенты\" TO ROLE \"Роль\";"})
    EXPECT_TRUE(result.Text.contains(QString::fromUtf8(line))) << line << '\n' << Report(result);
}

// What a column takes from its domain stays the domain's, what it overrides its own; a
// BLOB keeps its segment size and a message its blanks.
TEST_F(SQLGeneratorRoundTrip, DomainColumnsSegmentSizesAndMessages)
{
  const TFirebirdTestDatabase database;
  RunFirebirdTestScript(*OpenGeneratorConnection(database), QStringLiteral(
    "CREATE DOMAIN D_TEXT AS VARCHAR(10) CHARACTER SET WIN1252 DEFAULT 'x' COLLATE PXW_INTL;\n"
    "CREATE DOMAIN D_NUMBER AS INTEGER DEFAULT 3;\n"
    "CREATE DOMAIN D_MEMO AS BLOB SUB_TYPE TEXT SEGMENT SIZE 100;\n"
    "CREATE TABLE T (\n"
    "  A D_TEXT,\n"
    "  B D_TEXT COLLATE WIN_PTBR,\n"
    "  C D_TEXT DEFAULT 'y' COLLATE WIN1252,\n"
    "  D D_NUMBER,\n"
    "  E D_NUMBER DEFAULT 4,\n"
    "  F D_MEMO,\n"
    "  G BLOB SUB_TYPE TEXT SEGMENT SIZE 200,\n"
    "  H BLOB SUB_TYPE BINARY SEGMENT SIZE 300 ,\n"
    "  I VARCHAR(5) DEFAULT 'q');\n"
    "CREATE EXCEPTION E_PADDED '  two blanks on each side  ';\n"));
  const TRoundTripResult result = RunRoundTrip(FGenerator, database, GeneratorFamilies());
  EXPECT_TRUE(result.Differences.isEmpty()) << Report(result);
  for (const char* line : {"  A D_TEXT,", "  B D_TEXT COLLATE WIN_PTBR,", "  C D_TEXT DEFAULT 'y' COLLATE WIN1252,",
                           "  D D_NUMBER,", "  E D_NUMBER DEFAULT 4,", "  G BLOB SUB_TYPE TEXT SEGMENT SIZE 200,",
                           "  H BLOB SUB_TYPE BINARY SEGMENT SIZE 300,",
                           "CREATE DOMAIN D_MEMO AS BLOB SUB_TYPE TEXT SEGMENT SIZE 100;",
                           "CREATE OR ALTER EXCEPTION E_PADDED '  two blanks on each side  ';"})
    EXPECT_TRUE(result.Text.contains(QLatin1String(line))) << line << '\n' << Report(result);
}

// A family that writes nothing in place of the extract's grants loses them, and the
// comparison names each lost privilege by its object.
TEST_F(SQLGeneratorRoundTrip, ListsWhatTheCopyLacksByName)
{
  const std::unique_ptr<TFirebirdTestDatabase> database = CreateGeneratorFixtureDatabase();
  TRoundTripFamily silent = GrantsFamily();
  silent.Generate = [](TSQLGeneratorDataModule&, TConnection&, TStrings&) {};
  const TRoundTripResult result = RunRoundTrip(FGenerator, *database, {silent});
  EXPECT_TRUE(result.Text.isEmpty());
  EXPECT_TRUE(result.Differences.contains(
    QStringLiteral("privilege R_READER 13: USER_V|8|SYSDBA|M|0|<null> (only in the original)")))
    << Report(result);
  EXPECT_TRUE(result.Differences.filter(QStringLiteral("only in the copy")).isEmpty());
}

} // namespace
