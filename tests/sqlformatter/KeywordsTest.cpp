/*
 * Checks the keyword tables against fixed expectations for each SQL dialect. InitializeKeywords
 * builds one dialect's dictionary from word to type, and the tests examine it through its counts,
 * through FindKeyword and through the text from KeywordsText. One test reads the raw KeywordTable
 * rows instead. The tests share only the constant counts below and can run in any order.
 */
#include "sqlformatter/RoRuvazo.SQL.Formatter.Keywords.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <array>

namespace {

struct TDialectCounts
{
  TDatabase Database;
  std::array<int, 4> ByType; // operator, function, data type, other
  int Total;
};

// Each total is the sum of its four type counts, for example 18 + 75 + 22 + 233 = 348 for
// Firebird, so a keyword added, removed or retyped means changing both.
const TDialectCounts DialectCounts[] = {
  {dbFirebird, {18, 75, 22, 233}, 348},  {dbInformix, {11, 94, 30, 616}, 751},
  {dbInterbase, {13, 26, 21, 236}, 296}, {dbMariaDB, {10, 16, 39, 186}, 251},
  {dbMySQL, {14, 39, 52, 648}, 753},     {dbOracle, {12, 22, 19, 302}, 355},
  {dbPostgreSQL, {12, 67, 30, 520}, 629}, {dbSQLite, {8, 13, 1, 126}, 148},
  {dbStandard, {12, 65, 25, 262}, 364},  {dbSybase, {13, 14, 27, 265}, 319},
  {dbTransact, {10, 26, 7, 150}, 193},
};

TEST(Keywords, CountsPerDialectAndType)
{
  for (const TDialectCounts& expected : DialectCounts)
  {
    const TKeywordDictionary keywords = InitializeKeywords(expected.Database);
    std::array<int, 4> byType{};
    // The type serves as the array index, so the enumerators must run from 0 to 3 in the order of
    // ByType; a fifth type needs a larger array.
    for (TKeywordType type : keywords)
      ++byType[type];
    EXPECT_EQ(byType, expected.ByType) << "dialect " << int(expected.Database);
    EXPECT_EQ(keywords.size(), expected.Total) << "dialect " << int(expected.Database);
  }
}

TEST(Keywords, TableEntriesAreWellFormed)
{
  const QRegularExpression word(QStringLiteral("^[A-Z0-9_]{1,32}$"));
  QSet<QString> distinct;
  int entries = 0;
  for (const TKeywordTableEntry& entry : KeywordTable())
  {
    const QString keyword = QString::fromLatin1(entry.Keyword);
    // These two contain a hyphen or a dollar sign, which the pattern rejects.
    const bool special = keyword == QStringLiteral("END-EXEC") || keyword == QStringLiteral("RDB$DB_KEY");
    EXPECT_TRUE(special || word.match(keyword).hasMatch()) << entry.Keyword;
    EXPECT_NE(entry.Databases, 0) << entry.Keyword;
    // Databases holds one bit per dialect, numbered by TDatabase; a bit above dbTransact would
    // belong to no dialect.
    EXPECT_EQ(entry.Databases >> (dbTransact + 1), 0) << entry.Keyword;
    distinct.insert(keyword);
    ++entries;
  }
  EXPECT_EQ(entries, 1680);
  // Three fewer than the rows, because a word may occupy more than one row.
  EXPECT_EQ(distinct.size(), 1677);
}

TEST(Keywords, LookupUpperCasesTheWord)
{
  const TKeywordDictionary firebird = InitializeKeywords(dbFirebird);
  for (const char* word : {"select", "Select", "SELECT"})
    EXPECT_EQ(FindKeyword(firebird, QString::fromLatin1(word)), ktOtherKeyword) << word;
  // Keys are stored in upper case, so the folding happens in FindKeyword and a direct lookup must
  // fold first.
  EXPECT_FALSE(firebird.contains(QStringLiteral("select")));
  EXPECT_EQ(FindKeyword(firebird, QStringLiteral("RDB$RELATIONS")), std::nullopt);
  EXPECT_EQ(FindKeyword(firebird, QStringLiteral("rdb$db_key")), ktOtherKeyword);
}

struct TLookup
{
  TDatabase Database;
  const char* Word;
  // Empty when the word is not a keyword of that dialect.
  std::optional<TKeywordType> Type;
};

TEST(Keywords, TypesDifferByWordAndDialect)
{
  const TLookup lookups[] = {
    {dbFirebird, "TRUE", ktFunctionKeyword},     {dbFirebird, "FALSE", ktOtherKeyword},
    {dbFirebird, "LIST", ktFunctionKeyword},     {dbMySQL, "LIST", ktOtherKeyword},
    {dbInformix, "LIST", ktOtherKeyword},        {dbFirebird, "YEAR", ktOtherKeyword},
    {dbMySQL, "YEAR", ktFunctionKeyword},        {dbTransact, "VALUE", ktFunctionKeyword},
    {dbFirebird, "VALUE", ktOtherKeyword},       {dbFirebird, "BIN_XOR", ktOperatorKeyword},
    {dbFirebird, "VARCHAR", ktDataTypeKeyword},  {dbFirebird, "EXCEPT", std::nullopt},
    {dbSQLite, "INTEGER", std::nullopt},         {dbStandard, "END-EXEC", ktOtherKeyword},
    {dbSybase, "ACTIVE", ktOperatorKeyword},     {dbMariaDB, "ANY", std::nullopt},
  };
  for (const TLookup& lookup : lookups)
    EXPECT_EQ(FindKeyword(InitializeKeywords(lookup.Database), QString::fromLatin1(lookup.Word)), lookup.Type)
      << lookup.Word << " in dialect " << int(lookup.Database);
}

TEST(Keywords, TextIsSortedByCodeUnitWithoutTrailingBreak)
{
  const QString text = KeywordsText(InitializeKeywords(dbFirebird));
  EXPECT_TRUE(text.startsWith(QStringLiteral("ABS\r\nACCENT\r\nACOS\r\n")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nYEARDAY")));
  const QStringList lines = text.split(QStringLiteral("\r\n"));
  // A trailing break would add an empty last element and give 349.
  EXPECT_EQ(lines.size(), 348);
  // By code unit 'A' (65) sorts before '_' (95), which a locale-aware sort need not keep.
  EXPECT_LT(lines.indexOf(QStringLiteral("CHARACTER_LENGTH")), lines.indexOf(QStringLiteral("CHAR_LENGTH")));
  EXPECT_EQ(lines.indexOf(QStringLiteral("RDB$DB_KEY")) + 1, lines.indexOf(QStringLiteral("READ")));
  EXPECT_EQ(KeywordsText(TKeywordDictionary()), QString());
}

} // namespace
