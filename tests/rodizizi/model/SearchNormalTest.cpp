#include "rodizizi/model/Rodizizi.Search.Normal.h"

#include <gtest/gtest.h>

namespace {

QList<int> Offsets(TRodiziziSearchBase& AEngine, const QString& AText)
{
  AEngine.SearchAll(AText);
  QList<int> result;
  for (int i = 0; i < AEngine.ResultCount(); ++i)
    result.append(AEngine.GetResult(i));
  return result;
}

struct TCase
{
  const char16_t* Pattern;
  const char16_t* Text;
  bool CaseSensitive;
  bool WholeWords;
  QList<int> Expected;
};

} // namespace

TEST(RodiziziNormalSearch, FindsEveryOccurrenceWithoutOverlap)
{
  const TCase cases[] = {
    {u"aa", u"aaaa", false, false, {1, 3}},
    {u"ab", u"ab ab_x (ab)", false, true, {1, 10}},
    {u"ab", u"ab ab_x (ab)", false, false, {1, 4, 10}},
    {u"ÄBC", u"äbc ÄBC", false, false, {1, 5}},
    {u"ÄBC", u"äbc ÄBC", true, false, {5}},
    {u"toolongpattern", u"short", false, false, {}},
    {u"x", u"x", true, true, {1}},
    {u"needle", u"haystack with a needle and another needle", true, false, {17, 36}},
    {u"abcab", u"abcabcabcab", true, false, {1, 7}},
    {u"word", u"words sword word.", false, true, {13}},
    {u"é", u"ÉéE", false, false, {1, 2}},
    // The low byte of U+0161 is that of 'a': a shared shift entry only shortens jumps.
    {u"ša", u"aša ša", true, false, {2, 5}},
  };
  for (const TCase& c : cases)
  {
    TRodiziziNormalSearch engine(false, QStringLiteral("\n"));
    engine.SetCaseSensitive(c.CaseSensitive);
    engine.SetWholeWordsOnly(c.WholeWords);
    engine.SetPattern(QString::fromUtf16(c.Pattern));
    EXPECT_EQ(Offsets(engine, QString::fromUtf16(c.Text)), c.Expected) << QString::fromUtf16(c.Pattern).toStdString();
    EXPECT_TRUE(engine.Status().isEmpty());
  }
}

TEST(RodiziziNormalSearch, MatchesBruteForceOnRandomTexts)
{
  // Small alphabets give many partial matches, the hard case for the skip loop.
  std::srand(7);
  for (int round = 0; round < 300; ++round)
  {
    QString text, pattern;
    for (int i = std::rand() % 60; i > 0; --i)
      text.append(QChar(u"ab c\u0161"[std::rand() % 5]));
    for (int i = 1 + std::rand() % 4; i > 0; --i)
      pattern.append(QChar(u"ab c\u0161"[std::rand() % 5]));
    QList<int> expected;
    for (qsizetype at = text.indexOf(pattern); at >= 0; at = text.indexOf(pattern, at + pattern.size()))
      expected.append(static_cast<int>(at + 1));
    TRodiziziNormalSearch engine(false, QStringLiteral("\n"));
    engine.SetCaseSensitive(true);
    engine.SetPattern(pattern);
    ASSERT_EQ(Offsets(engine, text), expected) << text.toStdString() << " / " << pattern.toStdString();
  }
}

TEST(RodiziziNormalSearch, CaseChangeAppliesToTheNextSearch)
{
  TRodiziziNormalSearch engine(false, QStringLiteral("\n"));
  engine.SetPattern(QStringLiteral("ABC"));
  EXPECT_EQ(Offsets(engine, QStringLiteral("abc ABC")), (QList<int>{1, 5}));
  engine.SetCaseSensitive(true);
  EXPECT_EQ(Offsets(engine, QStringLiteral("abc ABC")), (QList<int>{5}));
  // A pattern differing only in case replaces the old one.
  engine.SetPattern(QStringLiteral("abc"));
  EXPECT_EQ(Offsets(engine, QStringLiteral("abc ABC")), (QList<int>{1}));
  EXPECT_EQ(engine.Pattern(), QStringLiteral("abc"));
  EXPECT_EQ(engine.GetLength(0), 3);
  EXPECT_EQ(engine.Count(), 1);
}

TEST(RodiziziNormalSearch, ExtendedEscapes)
{
  TRodiziziNormalSearch engine(true, QStringLiteral("\n"));
  engine.SetCaseSensitive(true);
  engine.SetPattern(QStringLiteral("a\\tb"));
  EXPECT_EQ(Offsets(engine, QStringLiteral("ab a\tb")), (QList<int>{4}));
  engine.SetPattern(QStringLiteral("x\\ny"));
  EXPECT_EQ(Offsets(engine, QStringLiteral("ax\nyb\nx\r\ny")), (QList<int>{2}));
  engine.SetPattern(QStringLiteral("a\\0"));
  EXPECT_EQ(Offsets(engine, QString::fromUtf16(u"ba\u0000a", 4)), (QList<int>{2}));

  TRodiziziNormalSearch plain(false, QStringLiteral("\n"));
  plain.SetPattern(QStringLiteral("a\\tb"));
  EXPECT_EQ(Offsets(plain, QStringLiteral("a\\tb a\tb")), (QList<int>{1}));
}

TEST(RodiziziNormalSearch, EmptyPatternReportsItsStatus)
{
  TRodiziziNormalSearch engine(false, QStringLiteral("\n"));
  for (int round = 0; round < 2; ++round)
  {
    EXPECT_EQ(Offsets(engine, QStringLiteral("text")), QList<int>{});
    EXPECT_EQ(engine.Status(), QStringLiteral("Pattern is empty"));
  }
  EXPECT_EQ(engine.GetResult(0), 0);
  EXPECT_EQ(engine.GetResult(-1), 0);
  engine.SetPattern(QStringLiteral("t"));
  EXPECT_EQ(Offsets(engine, QStringLiteral("text")), (QList<int>{1, 4}));
  EXPECT_TRUE(engine.Status().isEmpty());
  EXPECT_EQ(Offsets(engine, QString()), QList<int>{});
}

TEST(RodiziziNormalSearch, FindFirstAndNextWalkTheMatches)
{
  TRodiziziNormalSearch engine(false, QStringLiteral("\n"));
  engine.SetPattern(QStringLiteral("ab"));
  EXPECT_EQ(engine.FindFirst(QStringLiteral("ab ab")), 1);
  EXPECT_FALSE(engine.Finished());
  EXPECT_EQ(engine.Next(), 4);
  EXPECT_EQ(engine.Next(), 0);
  EXPECT_TRUE(engine.Finished());
  EXPECT_EQ(engine.Count(), 2);
}
