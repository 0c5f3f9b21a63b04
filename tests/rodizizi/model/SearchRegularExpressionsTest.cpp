#include "platform/ListErrors.h"
#include "rodizizi/model/Rodizizi.Search.RegularExpressions.h"
#include "rodizizi/model/Rodizizi.Search.Wildcard.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

struct TMatch
{
  int Offset;
  int Length;
  bool operator==(const TMatch&) const = default;
};

std::vector<TMatch> Matches(TRodiziziRegexSearch& AEngine, const QString& AText)
{
  const int count = AEngine.SearchAll(AText);
  std::vector<TMatch> result;
  for (int i = 0; i < count; ++i)
    result.push_back({AEngine.GetResult(i), AEngine.GetLength(i)});
  return result;
}

void PrintTo(const TMatch& AMatch, std::ostream* AStream)
{
  *AStream << "(" << AMatch.Offset << "," << AMatch.Length << ")";
}

} // namespace

TEST(RodiziziRegexSearch, ReportsOffsetsAndLengths)
{
  struct TCase
  {
    const char* Pattern;
    const char* Text;
    bool CaseSensitive;
    std::vector<TMatch> Expected;
  };
  const TCase cases[] = {
    {"b+", "abbcb", true, {{2, 2}, {5, 1}}},
    {"^x", "xa\nxb\r\nxc", true, {{1, 1}, {4, 1}, {8, 1}}},
    {"a$", "ba\nca", true, {{2, 1}, {5, 1}}},
    {"X", "x X", false, {{1, 1}, {3, 1}}},
    {"X", "x X", true, {{3, 1}}},
    {"a*", "baab", true, {{2, 2}}},
    {"o\\nt", "o\nt", true, {{1, 3}}},
    {"z", "abc", true, {}},
  };
  for (const TCase& c : cases)
  {
    TRodiziziRegexSearch engine;
    engine.SetCaseSensitive(c.CaseSensitive);
    engine.SetPattern(QString::fromUtf8(c.Pattern));
    EXPECT_EQ(Matches(engine, QString::fromUtf8(c.Text)), c.Expected) << c.Pattern;
    EXPECT_TRUE(engine.Status().isEmpty()) << engine.Status().toStdString();
  }
}

TEST(RodiziziRegexSearch, InvalidPatternGivesTheLibraryMessage)
{
  TRodiziziRegexSearch engine;
  engine.SetPattern(QStringLiteral("("));
  EXPECT_EQ(engine.SearchAll(QStringLiteral("a(b")), 0);
  EXPECT_EQ(engine.Status(), QRegularExpression(QStringLiteral("(")).errorString());
  EXPECT_FALSE(engine.Status().isEmpty());
  EXPECT_THROW(engine.GetLength(0), EArgumentOutOfRangeException);
  EXPECT_EQ(engine.GetResult(0), 0);

  engine.SetPattern(QStringLiteral("b"));
  EXPECT_EQ(engine.SearchAll(QStringLiteral("a(b")), 1);
  EXPECT_TRUE(engine.Status().isEmpty());
  engine.Clear();
  EXPECT_EQ(engine.ResultCount(), 0);
  EXPECT_THROW(engine.GetLength(0), EArgumentOutOfRangeException);
}

TEST(RodiziziRegexSearch, PathologicalPatternEndsQuickly)
{
  TRodiziziRegexSearch engine;
  engine.SetCaseSensitive(true);
  // The leading "b" defeats the library's required-character shortcut, so the backtracking is real.
  const QString text = QStringLiteral("b\n") + QString(30000, u'a') + u'\n' + QString(30000, u'a') + u'c';
  for (const char* pattern : {"(a+)+b", "(a|a)*b", "(?:a*)*b", "(\\w+\\s?)*$b"})
  {
    engine.SetPattern(QString::fromUtf8(pattern));
    QElapsedTimer timer;
    timer.start();
    // Only the leading "b" may match; the runs of "a" give up at the match limit.
    EXPECT_LE(engine.SearchAll(text), 1) << pattern;
    EXPECT_LT(timer.elapsed(), 20000) << pattern;
  }
}

TEST(RodiziziRegexSearch, CaseSensitivityTogglesIgnoreCase)
{
  TRodiziziRegexSearch engine;
  EXPECT_TRUE(engine.Options().Contains(roIgnoreCase));
  EXPECT_TRUE(engine.Options().Contains(roMultiLine));
  EXPECT_TRUE(engine.Options().Contains(roNotEmpty));
  engine.SetCaseSensitive(true);
  EXPECT_FALSE(engine.Options().Contains(roIgnoreCase));
  engine.SetCaseSensitive(false);
  EXPECT_TRUE(engine.Options().Contains(roIgnoreCase));
}

TEST(RodiziziWildcardSearch, TranslatesAndSearches)
{
  const std::pair<const char*, const char*> translations[] = {
    {"*.txt", ".*[.]txt"}, {"a?c", "a.?c"}, {"#1", "[0-9]1"}, {"a\\b", "a\\\\b"},
    {"(x|y)", "\\(x\\|y\\)"}, {"^a$", "\\^a\\$"}, {"[ab]+{2}", "[ab]+{2}"}};
  for (const auto& [wildcard, expected] : translations)
    EXPECT_EQ(WildCardToRegExpr(QString::fromUtf8(wildcard)), QString::fromUtf8(expected)) << wildcard;

  TRodiziziWildcardSearch engine;
  engine.SetPattern(QStringLiteral("a?c"));
  EXPECT_EQ(engine.Pattern(), QStringLiteral("a.?c"));
  EXPECT_EQ(Matches(engine, QStringLiteral("ac abc")), (std::vector<TMatch>{{1, 2}, {4, 3}}));
  engine.SetPattern(QStringLiteral("#1"));
  EXPECT_EQ(Matches(engine, QStringLiteral("a1 21 x1")), (std::vector<TMatch>{{4, 2}}));
  engine.SetPattern(QStringLiteral("f(1).c"));
  EXPECT_EQ(Matches(engine, QStringLiteral("f(1)xc f(1).c")), (std::vector<TMatch>{{8, 6}}));
}
