/*
 * Follows the stored formatter options from an ini file into the container shared by the whole
 * process, from there into the options of one run, and on to the formatted text. Tests write an
 * ini file into a temporary folder, read it into the container and compare its getters, the result
 * of CreateFormatterOptions or the output of Format. Because the container outlives a single test,
 * TearDown frees it, and settings have to be loaded before Format is called.
 */
#include "sqlformatter/RoRuvazo.SQL.Formatter.Options.h"

#include "tests/support/QStringPrint.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

namespace {

class FormatterOptionsTest : public ::testing::Test
{
protected:
  // A failed ASSERT here makes GoogleTest skip the test body, so no test runs without a usable
  // folder.
  void SetUp() override
  {
    ASSERT_TRUE(FFolder.isValid());
    FFileName = FFolder.filePath(QStringLiteral("Reredure.ini"));
  }
  // Without this, values read by one test would still be in the container when the next starts,
  // and ContainerStartsEmptyAndIsOnePerProcess would depend on the test order.
  void TearDown() override { FreeSQLFormatterOptionsContainer(); }

  // The bytes go out unchanged, since the file is not opened in text mode, and the file is closed
  // when the helper returns, before a test reads it. A failed ASSERT leaves only this helper, not
  // the calling test.
  void WriteIni(const QByteArray& AText)
  {
    QFile file(FFileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AText);
  }

  // The empty object list means that no name counts as a table or column, so plain names take the
  // label setting.
  QString Format(const QString& ASQL)
  {
    return FormatSQLText(ASQL, dbFirebird, TDBObjectList());
  }

  QTemporaryDir FFolder;
  QString FFileName;
};

} // namespace

TEST_F(FormatterOptionsTest, ContainerStartsEmptyAndIsOnePerProcess)
{
  TSQLFormatterOptionsContainer* container = SQLFormatterOptionsContainer();
  EXPECT_EQ(container, SQLFormatterOptionsContainer());
  EXPECT_FALSE(container->AlignKeywordsRightInStatements());
  EXPECT_EQ(container->IndentLength(), 0);
  EXPECT_EQ(container->CapitalizationLabels(), 0);
}

TEST_F(FormatterOptionsTest, AnEmptySectionGivesTheDefaults)
{
  WriteIni("[SQLFormatter]\r\n");
  TSQLFormatterOptionsContainer* c = SQLFormatterOptionsContainer();
  // ReadIniFile returns the keys whose text it could not use. A missing key is no error and gets
  // its default.
  EXPECT_TRUE(c->ReadIniFile(FFileName).isEmpty());
  EXPECT_TRUE(c->AlignKeywordsRightInStatements());
  EXPECT_TRUE(c->ExpandCommaLists());
  EXPECT_FALSE(c->ExpandInLists());
  EXPECT_FALSE(c->ExpandInsertStatements());
  EXPECT_TRUE(c->TrailingCommas());
  EXPECT_EQ(c->IndentLength(), 2);
  EXPECT_EQ(c->CapitalizationKeywords(), 0);
  EXPECT_EQ(c->CapitalizationParameters(), 0);
  EXPECT_EQ(c->CapitalizationTables(), 1);

  const std::unique_ptr<TSQLFormatterOptions> options = CreateFormatterOptions();
  EXPECT_EQ(options->IndentString(), QStringLiteral("  "));
  EXPECT_FALSE(options->ExpandInLists());
  EXPECT_FALSE(options->ExpandInsertStatements());
  EXPECT_EQ(options->MaxLineWidth(), 999);
  EXPECT_EQ(options->NewClauseLinebreaks(), 1);
  EXPECT_EQ(options->NewStatementLinebreaks(), 2);
  EXPECT_EQ(options->SpacesPerTab(), 2);
  EXPECT_EQ(options->FCaseLabel, 1);
  EXPECT_EQ(options->FCaseParameter, 0);

  // Keywords and parameters come out in upper case (setting 0) and names in lower case (setting
  // 1), while the string stays as typed. The line between the two statements holds the two blanks
  // of the indentation.
  EXPECT_EQ(Format(QStringLiteral("insert into t (a, b) values (:a, 'x'); select a from t where a in (1, 2)")),
            QStringLiteral("INSERT INTO t (a, b) VALUES (:A, 'x');\r\n  \r\nSELECT a\r\n  FROM t\r\n WHERE a IN (1, 2)"));
}

TEST_F(FormatterOptionsTest, WritesTheSectionInDeclarationOrder)
{
  WriteIni("");
  TSQLFormatterOptionsContainer* c = SQLFormatterOptionsContainer();
  c->ReadIniFile(FFileName);
  c->SetIndentUseTab(true);
  c->SetCapitalizationViews(3);
  c->WriteIniFile(FFileName);

  QFile file(FFileName);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QStringList keys;
  QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  // Only the end of the line is compared, which allows for characters in front of the section
  // name.
  EXPECT_TRUE(lines.takeFirst().endsWith(QStringLiteral("[SQLFormatter]")));
  for (const QString& line : lines)
    keys.append(line.section(u'=', 0, 0));
  EXPECT_EQ(keys, QStringList({"AlwaysVisible", "SelectSQLHighlighter", "AlignKeywordsRightInStatements",
                               "BreakJoinOnSections", "ExpandBetweenConditions", "ExpandBooleanExpressions",
                               "ExpandCaseStatements", "ExpandCommaLists", "ExpandInLists",
                               "ExpandJoinOnBooleanExpressions", "SpaceAfterComma", "TrailingCommas",
                               "ExpandInsertStatements", "ExpandGroupByClause", "ExpandOrderByClause", "IndentLength",
                               "IndentUseTab", "RightPadColumnNames", "CapitalizationColumns", "CapitalizationDomains",
                               "CapitalizationFunctions", "CapitalizationKeywords", "CapitalizationLabels",
                               "CapitalizationPackages", "CapitalizationParameters", "CapitalizationProcedures",
                               "CapitalizationSystemTables", "CapitalizationTables", "CapitalizationViews"}));
  EXPECT_TRUE(lines.contains(QStringLiteral("IndentUseTab=True")));
  EXPECT_TRUE(lines.contains(QStringLiteral("CapitalizationViews=3")));

  // Dropping the container proves that the values checked next come from the file and not from
  // memory.
  FreeSQLFormatterOptionsContainer();
  SQLFormatterOptionsContainer()->ReadIniFile(FFileName);
  EXPECT_TRUE(SQLFormatterOptionsContainer()->IndentUseTab());
  EXPECT_EQ(SQLFormatterOptionsContainer()->CapitalizationViews(), 3);
}

TEST_F(FormatterOptionsTest, BooleansReadFromDigitsAndBadTextsAreReported)
{
  WriteIni("[SQLFormatter]\r\nTrailingCommas=0\r\nExpandInLists=1\r\nIndentLength=four\r\n");
  TSQLFormatterOptionsContainer* c = SQLFormatterOptionsContainer();
  // The text "four" is no number, so its key is reported and the length stays at the default 2,
  // while the other two keys are still taken.
  EXPECT_EQ(c->ReadIniFile(FFileName), QStringList{QStringLiteral("IndentLength")});
  EXPECT_FALSE(c->TrailingCommas());
  EXPECT_TRUE(c->ExpandInLists());
  EXPECT_EQ(c->IndentLength(), 2);
}

TEST_F(FormatterOptionsTest, IndentLengthZeroGivesNoIndentation)
{
  WriteIni("[SQLFormatter]\r\nIndentLength=0\r\n");
  SQLFormatterOptionsContainer()->ReadIniFile(FFileName);
  // Only the indentation unit disappears. The column b still gets its 5 alignment blanks, where
  // the default length of 2 gives 2 + 5 = 7.
  EXPECT_EQ(Format(QStringLiteral("select a, b from t")), QStringLiteral("SELECT a,\r\n     b\r\n  FROM t"));
}

// The options page takes any number as indent length: one far beyond a real indentation
// is kept to the widest that formatting allows, instead of writing lines of millions of
// blanks (which took minutes and gigabytes, or overflowed), and one below 0 indents nothing.
TEST_F(FormatterOptionsTest, IndentLengthOutOfReasonIsKeptInBounds)
{
  const QString sql = QStringLiteral("select a from t where b in (select c from u where d = 1 and e in (select f from v))");
  const struct
  {
    qint32 Stored;
    qsizetype Used;
  } cases[] = {{-5, 0}, {0, 0}, {3, 3}, {MaxIndentLength, MaxIndentLength}, {MaxIndentLength + 1, MaxIndentLength},
               {10000000, MaxIndentLength}, {std::numeric_limits<qint32>::max(), MaxIndentLength}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Stored);
    // Resets the other settings in each round, so that the indent length is the only difference
    // between the cases.
    TIniPersist::NoIniFile(*SQLFormatterOptionsContainer());
    SQLFormatterOptionsContainer()->SetIndentLength(c.Stored);
    const QString indent = CreateFormatterOptions()->IndentString();
    ASSERT_EQ(indent.size(), c.Used);
    EXPECT_EQ(indent.count(u' '), c.Used);
    // The limit grows with the permitted width and the length of the SQL, not with the stored
    // number, so a stored 10000000 that reached the nested lines would exceed it.
    EXPECT_LT(Format(sql).size(), 20 * (MaxIndentLength + sql.size()));
  }
}

TEST_F(FormatterOptionsTest, TabsReplaceIndentationUnitsOutsideLiterals)
{
  WriteIni("[SQLFormatter]\r\nIndentLength=4\r\nIndentUseTab=True\r\n");
  SQLFormatterOptionsContainer()->ReadIniFile(FFileName);
  // Column "c    d" starts after 4 + 5 = 9 blanks, which become two tabs and one blank. The two
  // blanks before FROM are less than a unit and stay, as do the four blanks inside the quotes.
  EXPECT_EQ(Format(QStringLiteral("select 'a    b', \"c    d\" from t where x in (select y from u where z = 'e    f')")),
            QStringLiteral("SELECT 'a    b',\r\n\t\t \"c    d\"\r\n  FROM t\r\n WHERE x IN (SELECT y\r\n\t\t\t   FROM u\r\n\t\t\t  WHERE z = 'e    f')"));
  // Alignment runs become tabs too, four blanks at a time.
  EXPECT_EQ(Format(QStringLiteral("select case when a = 1 then 2 end from t")),
            QStringLiteral("SELECT CASE \r\n\t\t   WHEN a = 1 THEN 2\r\n\t\t END\r\n  FROM t"));
}

TEST_F(FormatterOptionsTest, NoChangeKeepsNamesAsTyped)
{
  WriteIni("[SQLFormatter]\r\nCapitalizationTables=3\r\nCapitalizationKeywords=3\r\n");
  SQLFormatterOptionsContainer()->ReadIniFile(FFileName);
  const QStringList tables{QStringLiteral("ORDERS")};
  TDBObjectList list;
  list.Initialize();
  list.TableList = &tables;
  // OrDeRs matches the listed ORDERS ignoring case and so takes the table setting 3, which keeps
  // it as typed. A is in no list and falls to the label setting, which makes it lower case.
  EXPECT_EQ(FormatSQLText(QStringLiteral("Select A From OrDeRs"), dbFirebird, list),
            QStringLiteral("Select a\r\n  From OrDeRs"));
  EXPECT_EQ(Format(QString()), QString());
}
