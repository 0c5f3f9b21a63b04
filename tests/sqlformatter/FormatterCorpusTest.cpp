// Formatting must not change what a script means: apart from white space and the changes
// the options ask for (the case of words and numbers, the padding and tabs of comments),
// the tokens of the output are the tokens of the input. Checked over a corpus of Firebird
// scripts under every option set below.
#include "sqlformatter/RoRuvazo.SQL.Formatter.Options.h"

#include "FormatterTokens.h"
#include "tests/support/QStringPrint.h"
#include "common/RoRuvazo.IniPersist.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>

namespace {

QString CorpusFolder()
{
  return QStringLiteral(REREDURE_TEST_DATA "/sqlformatter/corpus");
}

QString ReadText(const QString& AFileName)
{
  QFile file(AFileName);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AFileName.toStdString();
  return QString::fromUtf8(file.readAll());
}

struct TOptionSet
{
  const char* Name;
  std::function<void(TSQLFormatterOptionsContainer&)> Change;
};

const TOptionSet OptionSets[] = {
  {"Defaults", [](TSQLFormatterOptionsContainer&) {}},
  {"LeadingCommasAndTabs",
   [](TSQLFormatterOptionsContainer& c) {
     c.SetTrailingCommas(false);
     c.SetSpaceAfterComma(true);
     c.SetIndentLength(4);
     c.SetIndentUseTab(true);
   }},
  {"EverythingExpanded",
   [](TSQLFormatterOptionsContainer& c) {
     c.SetBreakJoinOnSections(true);
     c.SetExpandInLists(true);
     c.SetExpandInsertStatements(true);
     c.SetExpandGroupByClause(true);
     c.SetExpandOrderByClause(true);
     c.SetCapitalizationKeywords(2);
     c.SetCapitalizationLabels(0);
   }},
  {"NothingExpanded",
   [](TSQLFormatterOptionsContainer& c) {
     c.SetAlignKeywordsRightInStatements(false);
     c.SetExpandBetweenConditions(false);
     c.SetExpandBooleanExpressions(false);
     c.SetExpandCaseStatements(false);
     c.SetExpandCommaLists(false);
     c.SetExpandJoinOnBooleanExpressions(false);
     c.SetRightPadColumnNames(false);
     c.SetIndentLength(0);
     c.SetCapitalizationKeywords(1);
     c.SetCapitalizationParameters(3);
   }},
};

class FormatterCorpusTest : public ::testing::TestWithParam<TOptionSet>
{
protected:
  void SetUp() override
  {
    TIniPersist::NoIniFile(*SQLFormatterOptionsContainer());
    GetParam().Change(*SQLFormatterOptionsContainer());
  }
  void TearDown() override { FreeSQLFormatterOptionsContainer(); }
};

} // namespace

TEST_P(FormatterCorpusTest, KeepsEveryToken)
{
  const QStringList files = QDir(CorpusFolder()).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
  ASSERT_GE(files.size(), 5);
  for (const QString& name : files)
  {
    SCOPED_TRACE(name.toStdString());
    const QString input = ReadText(CorpusFolder() + u'/' + name);
    const QString output = FormatSQLText(input, dbFirebird, TDBObjectList());
    EXPECT_FALSE(output.startsWith(QStringLiteral("-- ERRORS"))) << "a valid script parses without errors";
    EXPECT_EQ(ComparableTokens(output), ComparableTokens(input)) << ::testing::PrintToString(output);
    EXPECT_EQ(FormatSQLText(output, dbFirebird, TDBObjectList()).isEmpty(), output.isEmpty());
  }
}

// The formatted corpus under the persisted defaults lies beside it in "formatted"; with
// REREDURE_UPDATE_GOLDEN=1 the test writes those files instead (read the diff before
// committing).
TEST(FormatterGolden, CorpusFormatsAsRecorded)
{
  TIniPersist::NoIniFile(*SQLFormatterOptionsContainer());
  const QString folder = QStringLiteral(REREDURE_TEST_DATA "/sqlformatter/formatted/");
  for (const QString& name : QDir(CorpusFolder()).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
  {
    SCOPED_TRACE(name.toStdString());
    const QString output = FormatSQLText(ReadText(CorpusFolder() + u'/' + name), dbFirebird, TDBObjectList());
    QFile golden(folder + name);
    if (qEnvironmentVariableIntValue("REREDURE_UPDATE_GOLDEN") == 1)
    {
      ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
      golden.write(output.toUtf8());
      continue;
    }
    EXPECT_EQ(output, ReadText(golden.fileName()));
  }
  FreeSQLFormatterOptionsContainer();
}

INSTANTIATE_TEST_SUITE_P(Formatter, FormatterCorpusTest, ::testing::ValuesIn(OptionSets),
                         [](const ::testing::TestParamInfo<TOptionSet>& AInfo) { return std::string(AInfo.param.Name); });
