/*
 * Checks the regular expression engine and the wildcard engine that shares its interface, by
 * comparing offset and length of the matches. Beyond plain results, the tests cover searches that
 * end early, by match limit, time limit or cancellation: matches found so far stay and the status
 * says where the search stopped. A long comparison with QRegularExpression's own global search
 * shows that splitting a search into windows does not change its results.
 */
#include "platform/ListErrors.h"
#include "rodizizi/model/Rodizizi.Search.RegularExpressions.h"
#include "rodizizi/model/Rodizizi.Search.Wildcard.h"

#include <QElapsedTimer>

#include <random>

#include <gtest/gtest.h>

namespace {

// The offset counts from 1 and both numbers are in UTF-16 code units, so a character outside the
// basic plane has length 2.
struct TMatch
{
  int Offset;
  int Length;
  bool operator==(const TMatch&) const = default;
};

// Runs a new search and copies its results, so the engine's status read afterwards belongs to this
// search.
std::vector<TMatch> Matches(TRodiziziRegexSearch& AEngine, const QString& AText)
{
  const int count = AEngine.SearchAll(AText);
  std::vector<TMatch> result;
  for (int i = 0; i < count; ++i)
    result.push_back({AEngine.GetResult(i), AEngine.GetLength(i)});
  return result;
}

// GoogleTest finds this function through the namespace of TMatch, so the two must stay together;
// failures then show pairs such as (2,2) and not raw bytes.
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
  // "a*" could also match nothing before the "b"s of "baab", but empty matches are dropped and
  // only (2,2) is left. In "xa\nxb\r\nxc" the anchor matches after each line feed, at 1, 4 and 8.
  const TCase cases[] = {
    {"b+", "abbcb", true, {{2, 2}, {5, 1}}},
    {"^x", "xa\nxb\r\nxc", true, {{1, 1}, {4, 1}, {8, 1}}},
    {"a$", "ba\nca", true, {{2, 1}, {5, 1}}},
    {"X", "x X", false, {{1, 1}, {3, 1}}},
    {"X", "x X", true, {{3, 1}}},
    {"a*", "baab", true, {{2, 2}}},
    {"o\\nt", "o\nt", true, {{1, 3}}},
    {"z", "abc", true, {}},
    // Letters of every script are word characters.
    {"\\w+", "привет, çà", true, {{1, 6}, {9, 2}}},
    {"\\bмир\\b", "мир миру", true, {{1, 3}}},
  };
  for (const TCase& c : cases)
  {
    TRodiziziRegexSearch engine;
    engine.SetCaseSensitive(c.CaseSensitive);
    // The literals are UTF-8 and are converted before the search, so offsets count UTF-16 units
    // and not bytes: "привет, çà" has its second word at 9.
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
  // The expected text is taken from Qt itself, so the test does not depend on the wording of the
  // message.
  EXPECT_EQ(engine.Status(), QRegularExpression(QStringLiteral("(")).errorString());
  EXPECT_FALSE(engine.Status().isEmpty());
  // GetLength throws for an index without a result, while GetResult answers 0 for the same index.
  EXPECT_THROW(engine.GetLength(0), EArgumentOutOfRangeException);
  EXPECT_EQ(engine.GetResult(0), 0);

  engine.SetPattern(QStringLiteral("b"));
  EXPECT_EQ(engine.SearchAll(QStringLiteral("a(b")), 1);
  EXPECT_TRUE(engine.Status().isEmpty());
  engine.Clear();
  EXPECT_EQ(engine.ResultCount(), 0);
  EXPECT_THROW(engine.GetLength(0), EArgumentOutOfRangeException);
}

TEST(RodiziziRegexSearch, PathologicalPatternEndsQuicklyAndSaysSo)
{
  TRodiziziRegexSearch engine;
  engine.SetCaseSensitive(true);
  // The trailing "b" defeats the library's required-character shortcut, so the backtracking is real.
  const QString text = QStringLiteral("b\n") + QString(30000, u'a') + u'\n' + QString(30000, u'a') + QStringLiteral("c b");
  // The last pattern asks for a "b" directly at a line end, which nothing can satisfy, so the
  // number of matches is bounded below by no check and above by 1.
  for (const char* pattern : {"(a+)+b", "(a|a)*b", "(?:a*)*b", "(\\w+\\s?)*$b"})
  {
    engine.SetPattern(QString::fromUtf8(pattern));
    QElapsedTimer timer;
    timer.start();
    // Only the leading "b" may match; the first run of "a" gives up at the match limit.
    EXPECT_LE(engine.SearchAll(text), 1) << pattern;
    EXPECT_LT(timer.elapsed(), 20000) << pattern;
    EXPECT_TRUE(engine.Status().startsWith(QStringLiteral("Search cut short"))) << pattern;
  }
  // The match found before the limit stays, the trailing "b" is never reached, and the status names
  // where the search gave up.
  engine.SetPattern(QStringLiteral("(?:a*)*b"));
  EXPECT_EQ(Matches(engine, text), (std::vector<TMatch>{{1, 1}}));
  // Offset 2 is the first position behind the match at 1, from where the long run of "a" was
  // tried.
  EXPECT_EQ(engine.Status(),
            QStringLiteral("Search cut short: the regular expression exceeded its match limit after offset 2"));
  // The same pattern on a text without the trap searches to the end.
  EXPECT_EQ(Matches(engine, QStringLiteral("aab b")), (std::vector<TMatch>{{1, 3}, {5, 1}}));
  // A search that reaches the end of its text must clear the message left by the one before.
  EXPECT_TRUE(engine.Status().isEmpty());
}

namespace {

// Lines whose every start position costs the pattern "(a+)+b" millions of steps, after three
// lines it matches at once.
QString CostlyText(int ALines)
{
  QString text = QStringLiteral("ab\nab\nab\n");
  for (int i = 0; i < ALines; ++i)
    text += QString(22, u'a') + u'\n';
  // The run of 22 "a" can be split into groups in 2^21, about two million, ways, all of which fail
  // at the line feed. The closing "b" keeps the character the pattern requires in the text behind
  // every line; alone it is no match, as the pattern needs an "a" before it.
  return text + u'b';
}

// The costly lines add no matches, so this list holds for any number of them.
const std::vector<TMatch> CostlyTextMatches{{1, 2}, {4, 2}, {7, 2}};

} // namespace

TEST(RodiziziRegexSearch, WholeSearchStopsAtItsTimeLimit)
{
  TRodiziziRegexSearch engine;
  EXPECT_EQ(engine.TimeLimit(), TRodiziziRegexSearch::DefaultTimeLimit);
  engine.SetCaseSensitive(true);
  engine.SetPattern(QStringLiteral("(a+)+b"));
  engine.SetTimeLimit(300);
  QElapsedTimer timer;
  timer.start();
  // Searched whole, the 10,000 lines take minutes.
  const std::vector<TMatch> found = Matches(engine, CostlyText(10000));
  // Ten times the limit leaves room for a slow machine and still fails if the search runs on.
  EXPECT_LT(timer.elapsed(), 3000);
  EXPECT_EQ(found, CostlyTextMatches) << "the matches found before stay";
  // Only the start of the message is compared, because the offset reached depends on the speed of
  // the machine.
  EXPECT_TRUE(engine.Status().startsWith(
    QStringLiteral("Search cut short: the search ran out of its time limit of 300 ms after offset ")))
    << engine.Status().toStdString();
}

TEST(RodiziziRegexSearch, CallerCancelsARunningSearch)
{
  TRodiziziRegexSearch engine;
  engine.SetCaseSensitive(true);
  engine.SetPattern(QStringLiteral("(a+)+b"));
  // With 0 the search still runs until the callback stops it, so 0 does not mean an immediate end.
  engine.SetTimeLimit(0);
  int queries = 0;
  // The third question is answered with yes. The count must then stay at 3: after a cancellation
  // the engine does not ask again.
  engine.OnQueryCancel = [&] { return ++queries == 3; };
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(Matches(engine, CostlyText(10000)), CostlyTextMatches);
  EXPECT_EQ(queries, 3);
  EXPECT_LT(timer.elapsed(), 3000);
  EXPECT_TRUE(engine.Status().startsWith(QStringLiteral("Search cut short: the search was canceled after offset ")))
    << engine.Status().toStdString();

  // A search that ends before the first question is not asked.
  queries = 0;
  EXPECT_EQ(Matches(engine, CostlyText(0)), CostlyTextMatches);
  EXPECT_EQ(queries, 0);
  EXPECT_TRUE(engine.Status().isEmpty());
}

// A search goes on from window to window of start positions; whatever the windows, it finds
// what one call over the whole text finds.
TEST(RodiziziRegexSearch, FindsWhatOneSearchOfTheWholeTextFinds)
{
  // Many of these depend on text outside the match itself, by lookbehind, lookahead, word
  // boundaries or anchors, or run over a line feed. They would give other results if a window were
  // searched as if it were a text of its own.
  const char* const patterns[] = {
    "a+", "a*", "b?", "\\bab", "b$", "^a", "a\\nb", "(?<=a)b", "a(?=\\n)", "[ab]{2,3}", "a|b+", "(a)\\1",
    "\\w+", "a.*?b", "(?s)a.{3}b", "^$", "\\x{1F600}", ".\\b", "(*UCP)\\w\\b", "\\Qa.b", "(?x) a b # spaced",
    "(?i)AB", "\\Ka", "(?m)a$\\n^b",
  };
  // The C++ standard fixes the output of mt19937 for a seed, so the random texts are the same on
  // every platform. Three of the nine pieces are "a", which makes runs of it common.
  std::mt19937 random(7);
  const QStringList pieces{QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("b"),
                           QStringLiteral(" "), QStringLiteral("."), QStringLiteral("\n"), QStringLiteral("\u00E9"),
                           QString::fromUcs4(U"\U0001F600")};
  // Matches right before, at and after where the windows of start positions end, and random texts.
  QStringList texts;
  for (int before : {4095, 4096, 4097, 4608, 8192})
    texts << QString(before, u'x') + QStringLiteral("ab\na");
  // Each of these characters takes two units, so "ab" starts behind 8192 units and a window could
  // end inside a pair.
  texts << QString::fromUcs4(U"\U0001F600").repeated(4096) + QStringLiteral("ab");
  for (int round = 0; round < 4; ++round)
  {
    QString text;
    const int length = 3000 + int(random() % 9000);
    while (text.size() < length)
      text += pieces[qsizetype(random() % pieces.size())];
    texts << text;
  }
  for (qsizetype t = 0; t < texts.size(); ++t)
    for (size_t p = 0; p < std::size(patterns); ++p)
    {
      // With and without case, by turns.
      const bool caseSensitive = (t + qsizetype(p)) % 2 == 0;
      SCOPED_TRACE(std::string(patterns[p]) + (caseSensitive ? "" : " without case"));
      TRodiziziRegexSearch engine;
      engine.SetCaseSensitive(caseSensitive);
      engine.SetPattern(QString::fromUtf8(patterns[p]));
      // The reference uses the options the engine is expected to work with: multi-line anchors,
      // Unicode classes and case by flag.
      QRegularExpression whole(QString::fromUtf8(patterns[p]),
                                     QRegularExpression::MultilineOption | QRegularExpression::UseUnicodePropertiesOption |
                                       (caseSensitive ? QRegularExpression::NoPatternOption
                                                      : QRegularExpression::CaseInsensitiveOption));
      ASSERT_TRUE(whole.isValid()) << whole.errorString().toStdString();
      whole.optimize();
      std::vector<TMatch> expected;
      for (QRegularExpressionMatchIterator i = whole.globalMatch(texts[t]); i.hasNext();)
        if (const QRegularExpressionMatch match = i.next(); match.capturedLength() > 0)
          expected.push_back({int(match.capturedStart() + 1), int(match.capturedLength())});
      EXPECT_EQ(Matches(engine, texts[t]), expected);
      EXPECT_TRUE(engine.Status().isEmpty()) << engine.Status().toStdString();
    }
}

TEST(RodiziziRegexSearch, UnpairedSurrogatesKeepOffsets)
{
  // The library refuses text that is not valid UTF-16; the search must still find the matches around
  // a lone surrogate, at their offsets in the text.
  TRodiziziRegexSearch engine;
  engine.SetCaseSensitive(true);
  engine.SetPattern(QStringLiteral("b."));
  // The literal is split after D800 because the following "b" is a hexadecimal digit and would be
  // read as part of the escape. The dot takes the lone surrogate as one unit and the valid pair as
  // two, hence the lengths 2, 3 and 2.
  const QString text = QStringView(u"ab\xD800" u"b\U0001D400 b\xDC00").toString();
  EXPECT_EQ(Matches(engine, text), (std::vector<TMatch>{{2, 2}, {4, 3}, {8, 2}}));
  EXPECT_TRUE(engine.Status().isEmpty()) << engine.Status().toStdString();
}

TEST(RodiziziRegexSearch, CaseSensitivityTogglesIgnoreCase)
{
  TRodiziziRegexSearch engine;
  EXPECT_TRUE(engine.Options().Contains(roIgnoreCase));
  EXPECT_TRUE(engine.Options().Contains(roMultiLine));
  // Leaving out empty matches is a default option of the engine, as are ignoring case and
  // multi-line anchors.
  EXPECT_TRUE(engine.Options().Contains(roNotEmpty));
  engine.SetCaseSensitive(true);
  EXPECT_FALSE(engine.Options().Contains(roIgnoreCase));
  engine.SetCaseSensitive(false);
  EXPECT_TRUE(engine.Options().Contains(roIgnoreCase));
}

TEST(RodiziziWildcardSearch, TranslatesAndSearches)
{
  // "?" becomes an optional character and not a required one. Brackets, braces and the plus sign
  // pass through unchanged and keep their meaning as a regular expression, while parentheses, the
  // bar and the anchors are escaped.
  const std::pair<const char*, const char*> translations[] = {
    {"*.txt", ".*[.]txt"}, {"a?c", "a.?c"}, {"#1", "[0-9]1"}, {"a\\b", "a\\\\b"},
    {"(x|y)", "\\(x\\|y\\)"}, {"^a$", "\\^a\\$"}, {"[ab]+{2}", "[ab]+{2}"}};
  for (const auto& [wildcard, expected] : translations)
    EXPECT_EQ(WildCardToRegExpr(QString::fromUtf8(wildcard)), QString::fromUtf8(expected)) << wildcard;

  TRodiziziWildcardSearch engine;
  engine.SetPattern(QStringLiteral("a?c"));
  // Pattern gives the translated expression, not the wildcard that was set.
  EXPECT_EQ(engine.Pattern(), QStringLiteral("a.?c"));
  EXPECT_EQ(Matches(engine, QStringLiteral("ac abc")), (std::vector<TMatch>{{1, 2}, {4, 3}}));
  engine.SetPattern(QStringLiteral("#1"));
  EXPECT_EQ(Matches(engine, QStringLiteral("a1 21 x1")), (std::vector<TMatch>{{4, 2}}));
  engine.SetPattern(QStringLiteral("f(1).c"));
  // The dot and the parentheses are literal, so "f(1)xc" is passed over and only the text at 8
  // matches.
  EXPECT_EQ(Matches(engine, QStringLiteral("f(1)xc f(1).c")), (std::vector<TMatch>{{8, 6}}));
}
