// Formatting must not change what a script means: apart from white space and the changes
// the options ask for (the case of words and numbers, the padding and tabs of comments),
// the tokens of the output are the tokens of the input. Checked over a corpus of Firebird
// scripts under every option set of FormatterOptionSets.h.
#include "sqlformatter/RoRuvazo.SQL.Formatter.Options.h"

#include "FormatterOptionSets.h"
#include "FormatterRuns.h"
#include "FormatterTokens.h"
#include "tests/support/QStringPrint.h"
#include "common/RoRuvazo.IniPersist.h"
#include "platform/Firebird.Params.h"
#include "platform/Firebird.Query.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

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

class FormatterCorpusTest : public ::testing::TestWithParam<TOptionSet>
{
protected:
  void SetUp() override { UseOptionSet(GetParam()); }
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

// The formatter's fuzz seeds hold the inputs that once lost or changed a token (broken
// ones among them): they keep their tokens under every option set too.
TEST_P(FormatterCorpusTest, FuzzSeedsKeepEveryToken)
{
  const QDir seeds(QStringLiteral(REREDURE_TEST_DATA "/../fuzz/corpus/Formatter"));
  const QStringList files = seeds.entryList(QDir::Files, QDir::Name);
  ASSERT_GE(files.size(), 10);
  for (const QString& name : files)
  {
    SCOPED_TRACE(name.toStdString());
    const QString input = ReadText(seeds.filePath(name));
    EXPECT_EQ(ComparableTokens(FormatSQLText(input, dbFirebird, TDBObjectList())), ComparableTokens(input));
  }
}

// Statements written and freed while the text is parsed give the text of the whole tree.
TEST_P(FormatterCorpusTest, WritingWhileParsingGivesTheTextOfTheWholeTree)
{
  const QDir seeds(QStringLiteral(REREDURE_TEST_DATA "/../fuzz/corpus/Formatter"));
  QStringList files;
  for (const QString& name : QDir(CorpusFolder()).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
    files.append(CorpusFolder() + u'/' + name);
  for (const QString& name : seeds.entryList(QDir::Files, QDir::Name))
    files.append(seeds.filePath(name));
  for (const QString& file : files)
  {
    SCOPED_TRACE(file.toStdString());
    const auto [whole, streamed] = FormatBothWays(ReadText(file));
    EXPECT_EQ(streamed, whole);
  }
}

// The SQL editor asks for the values of a statement's ":name" parameters and "&name"
// macros before it runs it: formatting keeps them, their names' case aside.
TEST_P(FormatterCorpusTest, KeepsTheParametersAndMacrosTheEditorAsksFor)
{
  QStringList inputs{QStringLiteral("select &cols from &tab where &cond and a = :a order by &ord"),
                     QStringLiteral("select a from t where b = :b &more and c=:c and d = ?"),
                     QStringLiteral("update t set a = :a, b = :\"Q b\" where c in (&list) and d=&d"),
                     QStringLiteral("insert into &t (a) values (:a) returning &r"),
                     QStringLiteral("select a from t where b = :1 and c = :'s q' and d=:2 or e = :\"E\"")};
  for (const QString& name : QDir(CorpusFolder()).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
    inputs.append(ReadText(CorpusFolder() + u'/' + name));
  const auto names = [](const QString& ASQL) {
    const TParsedSQL parsed = ParseSQLParameters(ASQL);
    QStringList result{parsed.Positional ? QStringLiteral("positional") : QStringLiteral("named")};
    for (const QString& name : parsed.Names)
      result.append(QStringLiteral("parameter ") + name.toUpper());
    TMacros macros;
    macros.Scan(ASQL);
    for (int i = 0; i < macros.Count(); ++i)
      result.append(QStringLiteral("macro ") + macros.Items(i).Name().toUpper());
    return result.join(QStringLiteral(", ")).toStdString();
  };
  for (const QString& input : inputs)
  {
    SCOPED_TRACE(input.left(60).toStdString());
    const QString output = FormatSQLText(input, dbFirebird, TDBObjectList());
    EXPECT_EQ(names(output), names(input)) << output.toStdString();
  }
}

// A CR LF pair is one line break: the same script with CR LF lays out as its LF copy. Only
// the line breaks that the text holds inside comments and literals stay as they were.
TEST_P(FormatterCorpusTest, CrLfLaysOutAsLf)
{
  const auto toLf = [](QString AText) { return AText.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); };
  QStringList inputs{QStringLiteral("select a, 'x' -- c\nfrom t"), QStringLiteral("select f(a\n) -- c\nfrom t"),
                     QStringLiteral("select (a, /* b\n c */ d) from t"), QStringLiteral("select a\n\n-- c\nfrom t")};
  for (const QString& name : QDir(CorpusFolder()).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
    inputs.append(toLf(ReadText(CorpusFolder() + u'/' + name)));
  for (const QString& lf : inputs)
  {
    SCOPED_TRACE(lf.left(60).toStdString());
    QString crlf = lf;
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    EXPECT_EQ(toLf(FormatSQLText(crlf, dbFirebird, TDBObjectList())), toLf(FormatSQLText(lf, dbFirebird, TDBObjectList())));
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
