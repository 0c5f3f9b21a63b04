/*
 * Checks the plain text engine against tables of known offsets and against a slow reference search
 * over random texts. The shared path sets the flags and the pattern on an engine, calls SearchAll
 * and collects the offsets, which count UTF-16 code units from 1. Further tests cover the engine's
 * state between searches: case changes, the status text and stepping with FindFirst and Next. The
 * last tests compare a search line by line with one over the joined text and show which patterns
 * allow the former.
 */
#include "rodizizi/model/Rodizizi.Search.Normal.h"

#include <gtest/gtest.h>

namespace {

// The offsets are read back from the engine by index after SearchAll, so they belong to the latest
// search only. An empty list stands for no match.
QList<int> Offsets(TRodiziziSearchBase& AEngine, const QString& AText)
{
  AEngine.SearchAll(AText);
  QList<int> result;
  for (int i = 0; i < AEngine.ResultCount(); ++i)
    result.append(AEngine.GetResult(i));
  return result;
}

// Pattern and Text end at their first null unit, because QString::fromUtf16 gets no length for
// them; a case with an embedded null cannot be written in this table.
struct TCase
{
  const char16_t* Pattern;
  const char16_t* Text;
  bool CaseSensitive;
  bool WholeWords;
  QList<int> Expected;
};

// A new engine for each case keeps flags and results from leaking into the next one. The status
// must stay empty even where nothing is found, as with "toolongpattern" in "short": no match is
// not an error.
void ExpectOffsets(const TCase& ACase)
{
  TRodiziziNormalSearch engine(false, QStringLiteral("\n"));
  engine.SetCaseSensitive(ACase.CaseSensitive);
  engine.SetWholeWordsOnly(ACase.WholeWords);
  engine.SetPattern(QString::fromUtf16(ACase.Pattern));
  EXPECT_EQ(Offsets(engine, QString::fromUtf16(ACase.Text)), ACase.Expected) << QString::fromUtf16(ACase.Pattern).toStdString();
  EXPECT_TRUE(engine.Status().isEmpty());
}

// Compares code unit for code unit in the lower-case form, then applies the whole-word rule.
QList<int> BruteForce(const QString& APattern, const QString& AText, bool ACaseSensitive, bool AWholeWords)
{
  // QChar sees one code unit at a time, so half of a surrogate pair is no letter and counts as a
  // word boundary.
  const auto isWordChar = [](QChar AChar) {
    return AChar.unicode() >= 0x21 && !AChar.isSpace() && (AChar.isLetter() || AChar.isDigit() || AChar == u'_');
  };
  const QString pattern = ACaseSensitive ? APattern : RodiziziLowerCase(APattern);
  // Hits are found in the lowered text but their neighbours are read from AText, which works only
  // while lower-casing keeps the length of the text.
  const QString text = ACaseSensitive ? AText : RodiziziLowerCase(AText);
  QList<int> result;
  // APattern must hold at least one unit: with an empty one, end equals at and the loop would not
  // advance. A text shorter than the pattern skips the loop and gives an empty list.
  for (qsizetype at = 0; at + pattern.size() <= text.size();)
  {
    const qsizetype end = at + pattern.size();
    if (QStringView(text).mid(at, pattern.size()) == pattern &&
        (!AWholeWords || ((at == 0 || !isWordChar(AText[at - 1])) && (end == AText.size() || !isWordChar(AText[end])))))
    {
      // Going on at the end of a hit rules out overlaps: "aa" in "aaaa" hits at 0, goes on at 2
      // and hits again, giving 1 and 3. A hit refused by the whole-word rule moves on by one unit
      // only.
      result.append(static_cast<int>(at + 1));
      at = end;
    }
    else
      ++at;
  }
  return result;
}

} // namespace

TEST(RodiziziNormalSearch, FindsEveryOccurrenceWithoutOverlap)
{
  // In "ab ab_x (ab)" the underscore is a word character, so the whole-word search drops offset 4,
  // while the parentheses leave 10 standing. In "abcabcabcab" the "abcab" at 4 overlaps the hit at
  // 1 to 5, so the next one reported is 7.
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
    {u"ša", u"aša ša", true, false, {2, 5}},
  };
  for (const TCase& c : cases)
    ExpectOffsets(c);
}

TEST(RodiziziNormalSearch, MatchesBruteForceOnRandomTexts)
{
  // Small alphabets with case variants (K, k and the Kelvin sign; the three forms of DŽ) give many
  // partial matches; texts longer than the vector step also reach the scalar tail.
  const char16_t alphabet[] = u"abAB c_\u0161\u0160kK\u212A\u01C4\u01C5\u01C6";
  // The array size counts the closing null, which must not be drawn as a letter.
  const int letters = static_cast<int>(std::size(alphabet)) - 1;
  // A fixed seed repeats the same sequence on each run with the same C library, so a failing round
  // can be reproduced.
  std::srand(7);
  for (int round = 0; round < 2000; ++round)
  {
    // Even rounds draw from the first five units only, "abAB" and the space, which makes hits
    // frequent; odd rounds use the whole alphabet. The text may be empty, the pattern has 1 to 5
    // units.
    QString text, pattern;
    for (int i = std::rand() % 120; i > 0; --i)
      text.append(QChar(alphabet[std::rand() % (round % 2 ? letters : 5)]));
    for (int i = 1 + std::rand() % 5; i > 0; --i)
      pattern.append(QChar(alphabet[std::rand() % (round % 2 ? letters : 5)]));
    const bool caseSensitive = round % 3 == 0;
    // Whole words are on in rounds 1, 5, 9 and so on, which are odd and so include the underscore.
    // With case sensitivity on in every third round, both flags meet in all four combinations
    // within 12 rounds.
    const bool wholeWords = round % 4 == 1;
    TRodiziziNormalSearch engine(false, QStringLiteral("\n"));
    engine.SetCaseSensitive(caseSensitive);
    engine.SetWholeWordsOnly(wholeWords);
    engine.SetPattern(pattern);
    ASSERT_EQ(Offsets(engine, text), BruteForce(pattern, text, caseSensitive, wholeWords))
      << text.toStdString() << " / " << pattern.toStdString() << " case " << caseSensitive << " words " << wholeWords;
  }
}

// The final sigma is its own lower-case form, so "σας" is no hit for "σασ". "ß" matches "ẞ" but
// not "ss", because no unit expands to two. The letter U+1D400 takes two units, which puts the
// second hit of its case at 5.
TEST(RodiziziNormalSearch, CaseInsensitiveOffsetsStayThoseOfTheText)
{
  // Every code unit is compared through its own lower-case form, which is one code unit long: 'İ'
  // and 'ß' stay themselves, so offsets after them are offsets in the text.
  const TCase cases[] = {
    {u"x", u"İx ix", false, false, {2, 5}},
    {u"İx", u"i\u0307x İX ix", false, false, {5}},
    {u"ß", u"ßẞss", false, false, {1, 2}},
    {u"straße", u"STRASSE Straße STRAẞE", false, false, {9, 16}},
    {u"k", u"kK\u212Ax", false, false, {1, 2, 3}},
    {u"\u212A", u"kK\u212Ax", false, false, {1, 2, 3}},
    {u"\u212A", u"kK\u212Ax", true, false, {3}},
    {u"å", u"Å\u212Båa", false, false, {1, 2, 3}},
    {u"\u01C4", u"\u01C4\u01C5\u01C6", false, false, {1, 2, 3}},
    {u"σασ", u"ΣΑΣ σας", false, false, {1}},
    {u"ΣΑΣ", u"σας ΣΑΣ σασ", false, false, {5, 9}},
    {u"\U0001D400b", u"\U0001D400B \U0001D400b", false, false, {1, 5}},
    {u"ÄB", u"äb_ ÄB äB.", false, true, {5, 8}},
    {u"NEEDLE", u"a needle, NEEDLES and Needle.", false, true, {3, 23}},
  };
  for (const TCase& c : cases)
    ExpectOffsets(c);
}

TEST(RodiziziNormalSearch, CaseInsensitiveSearchFindsEveryCodeUnitOfALowerCaseForm)
{
  // A text of every code unit that lower-cases to another one, and of those lower-case forms: a search
  // for each form must find exactly the code units that lower-case to it.
  QString text;
  // The counter is wider than 16 bits because a char16_t would wrap to 0 after 0xFFFF and the loop
  // would never end.
  for (char32_t unit = 0; unit <= 0xFFFF; ++unit)
    if (const QString lower = RodiziziLowerCase(QString(QChar(char16_t(unit)))); lower != QString(QChar(char16_t(unit))))
      text += QChar(char16_t(unit)) + lower;
  const QString lowered = RodiziziLowerCase(text);
  TRodiziziNormalSearch engine(false, QStringLiteral("\n"));
  // The text is built from pairs of a unit and its lower-case form, so stepping by two from 1
  // visits the second unit of each pair once.
  for (qsizetype i = 1; i < lowered.size(); i += 2)
  {
    engine.SetPattern(lowered.mid(i, 1));
    QList<int> expected;
    // A pattern of one unit cannot overlap itself, so going on at the next unit lists each
    // occurrence.
    for (qsizetype at = lowered.indexOf(lowered[i]); at >= 0; at = lowered.indexOf(lowered[i], at + 1))
      expected.append(static_cast<int>(at + 1));
    ASSERT_EQ(Offsets(engine, text), expected) << std::hex << int(lowered[i].unicode());
  }
}

TEST(RodiziziNormalSearch, FindsMatchesAcrossTheVectorSteps)
{
  // Matches at every distance from the start and from the end of a long text, so that the vector
  // scan and the tail after it each meet the first and the last character of a match.
  for (int length = 40; length < 80; ++length)
    for (int at = 0; at + 3 <= length; at += 5)
    {
      // The match moves by 5 while the length grows by 1, so over the lengths its distance from
      // the end also passes through the values between those steps.
      QString text(length, u'.');
      text.replace(at, 3, QStringLiteral("aXb"));
      for (const bool caseSensitive : {true, false})
      {
        TRodiziziNormalSearch engine(false, QStringLiteral("\n"));
        engine.SetCaseSensitive(caseSensitive);
        engine.SetPattern(QStringLiteral("aXb"));
        ASSERT_EQ(Offsets(engine, text), QList<int>{at + 1}) << length << " " << at;
      }
    }
}

TEST(RodiziziNormalSearch, CaseChangeAppliesToTheNextSearch)
{
  TRodiziziNormalSearch engine(false, QStringLiteral("\n"));
  engine.SetPattern(QStringLiteral("ABC"));
  EXPECT_EQ(Offsets(engine, QStringLiteral("abc ABC")), (QList<int>{1, 5}));
  // The pattern is not set again here: the engine has to apply the new case rule to the pattern it
  // already holds. Before this call it ignores case, which is its default.
  engine.SetCaseSensitive(true);
  EXPECT_EQ(Offsets(engine, QStringLiteral("abc ABC")), (QList<int>{5}));
  // A pattern differing only in case replaces the old one.
  engine.SetPattern(QStringLiteral("abc"));
  EXPECT_EQ(Offsets(engine, QStringLiteral("abc ABC")), (QList<int>{1}));
  // Guards against a setter that compares old and new pattern without case and would keep "ABC".
  EXPECT_EQ(engine.Pattern(), QStringLiteral("abc"));
  EXPECT_EQ(engine.GetLength(0), 3);
  EXPECT_EQ(engine.Count(), 1);
}

TEST(RodiziziNormalSearch, ExtendedEscapes)
{
  // The first constructor argument turns on the escapes. The doubled backslash is C++ notation;
  // the engine receives a backslash and a letter.
  TRodiziziNormalSearch engine(true, QStringLiteral("\n"));
  engine.SetCaseSensitive(true);
  engine.SetPattern(QStringLiteral("a\\tb"));
  EXPECT_EQ(Offsets(engine, QStringLiteral("ab a\tb")), (QList<int>{4}));
  engine.SetPattern(QStringLiteral("x\\ny"));
  // Only the "x" at 2 is followed directly by a line feed; at the second "x" a carriage return
  // stands between.
  EXPECT_EQ(Offsets(engine, QStringLiteral("ax\nyb\nx\r\ny")), (QList<int>{2}));
  engine.SetPattern(QStringLiteral("a\\0"));
  // The length 4 is passed because the null inside the text would otherwise end it after "ba".
  EXPECT_EQ(Offsets(engine, QString::fromUtf16(u"ba\u0000a", 4)), (QList<int>{2}));

  TRodiziziNormalSearch plain(false, QStringLiteral("\n"));
  plain.SetPattern(QStringLiteral("a\\tb"));
  // Without escapes the backslash is an ordinary character, so the hit is the spelled-out text at
  // 1 and not the real tab further on.
  EXPECT_EQ(Offsets(plain, QStringLiteral("a\\tb a\tb")), (QList<int>{1}));
}

TEST(RodiziziNormalSearch, EmptyPatternReportsItsStatus)
{
  TRodiziziNormalSearch engine(false, QStringLiteral("\n"));
  // The second round shows that the status is reported again by a repeated search and not just by
  // the first one.
  for (int round = 0; round < 2; ++round)
  {
    EXPECT_EQ(Offsets(engine, QStringLiteral("text")), QList<int>{});
    EXPECT_EQ(engine.Status(), QStringLiteral("Pattern is empty"));
  }
  // An index outside the results gives 0 instead of an exception; as offsets start at 1, 0 cannot
  // be taken for a match.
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
  // Next answers 0 once the matches are used up. Walking does not consume them, so Count still
  // gives 2 afterwards.
  EXPECT_EQ(engine.Next(), 0);
  EXPECT_TRUE(engine.Finished());
  EXPECT_EQ(engine.Count(), 2);
}

TEST(RodiziziNormalSearch, SearchingLineByLineFindsWhatTheJoinedTextFinds)
{
  // Lines joined by line feeds; hits at line starts and ends and whole words at the edges.
  const char16_t alphabet[] = u"abAB c_\u0161kK\u212A";
  const int letters = static_cast<int>(std::size(alphabet)) - 1;
  std::srand(11);
  for (int round = 0; round < 1000; ++round)
  {
    QStringList lines;
    for (int line = 1 + std::rand() % 6; line > 0; --line)
    {
      QString text;
      for (int i = std::rand() % 40; i > 0; --i)
        text.append(QChar(alphabet[std::rand() % letters]));
      lines << text;
    }
    QString pattern;
    // The pattern comes from the first five units, none of them a line break, so FindsWithinLines
    // has to hold for each round.
    for (int i = 1 + std::rand() % 3; i > 0; --i)
      pattern.append(QChar(alphabet[std::rand() % 5]));
    TRodiziziNormalSearch engine(false, QStringLiteral("\n"));
    engine.SetCaseSensitive(round % 3 == 0);
    engine.SetWholeWordsOnly(round % 4 == 1);
    engine.SetPattern(pattern);
    ASSERT_TRUE(engine.FindsWithinLines());
    QList<int> perLine;
    int lineStart = 0;
    for (const QString& line : lines)
    {
      // FindInLine counts from 0 and gives a negative value when nothing is left. Resuming behind
      // the hit keeps the same rule against overlaps as SearchAll.
      for (qsizetype at = engine.FindInLine(line, 0); at >= 0; at = engine.FindInLine(line, at + pattern.size()))
        perLine.append(lineStart + int(at) + 1);
      // The 1 stands for the line feed. For the lines "ab" and "cab" the second starts at 3, so
      // its "ab" at 1 becomes 3 + 1 + 1 = 5, its offset in "ab\ncab".
      lineStart += int(line.size()) + 1;
    }
    ASSERT_EQ(perLine, Offsets(engine, lines.join(QLatin1Char('\n'))))
      << lines.join(QLatin1Char('|')).toStdString() << " / " << pattern.toStdString();
  }
}

TEST(RodiziziNormalSearch, PatternsWithLineBreaksOrNullsSearchTheJoinedText)
{
  // WithinLines is false where the pattern contains a line break, a null or U+001A, whether typed
  // directly or, with Extended, written as an escape. A tab does not prevent the search by line.
  const struct
  {
    bool Extended;
    const char16_t* Pattern;
    bool WithinLines;
  } cases[] = {
    {false, u"a b", true},     {true, u"a\\tb", true},    {true, u"a\\nb", false}, {true, u"a\\0", false},
    {false, u"a\rb", false},   {false, u"a\u2028", false}, {false, u"\u001A", false},
  };
  for (const auto& c : cases)
  {
    TRodiziziNormalSearch engine(c.Extended, QStringLiteral("\r\n"));
    engine.SetPattern(QString::fromUtf16(c.Pattern));
    EXPECT_EQ(engine.FindsWithinLines(), c.WithinLines) << QString::fromUtf16(c.Pattern).toStdString();
  }
}
