/*
 * Checks that keyword lookup ignores letter case and rejects near misses, and that assigning a new
 * list replaces the old one.
 */
#include "app/core/Reredure.KeywordSet.h"

#include <gtest/gtest.h>

namespace {

TEST(KeywordSet, FindsEveryWordInAnyCaseAndNothingElse)
{
  // SELECT appears twice, so a duplicate must not disturb lookups. PRIMARY KEY holds a space:
  // neither of its halves nor PRIMARY_KEY may match below.
  const QStringList words = {QStringLiteral("SELECT"), QStringLiteral("SET"),     QStringLiteral("SELECT"),
                             QStringLiteral("RDB$DB_KEY"), QStringLiteral("A"),   QStringLiteral("PRIMARY KEY"),
                             QStringLiteral("CURRENT_TRANSACTION"), QStringLiteral("X1")};
  TKeywordSet set;
  set.Assign(words);
  for (const char* found : {"SELECT", "select", "SeLeCt", "SET", "set", "rdb$db_key", "A", "a",
                            "CURRENT_TRANSACTION", "Current_Transaction", "X1", "x1"})
    EXPECT_TRUE(set.ContainsPlainName(QString::fromLatin1(found))) << found;
  // Same length and the same first and last two characters as a word, prefixes, suffixes,
  // and "_" against the "$" or digit that folds near it.
  for (const char* missing : {"SELXCT", "SEECT", "SELECTS", "SELEC", "ELECT", "SE", "B", "RDB_DB_KEY",
                              "RDB$DB$KEY", "X2", "XQ", "CURRENT_TRANSACTIO", "PRIMARY", "KEY", "PRIMARY_KEY"})
    EXPECT_FALSE(set.ContainsPlainName(QString::fromLatin1(missing))) << missing;
}

TEST(KeywordSet, EmptyAndReassignedSets)
{
  TKeywordSet set;
  // A set that was never assigned must already answer false.
  EXPECT_FALSE(set.ContainsPlainName(QStringLiteral("SELECT")));
  set.Assign({QStringLiteral("SELECT")});
  // No Clear in between: SELECT must vanish and UPDATE be found, so the lists are not merged.
  set.Assign({QStringLiteral("UPDATE")});
  EXPECT_FALSE(set.ContainsPlainName(QStringLiteral("SELECT")));
  EXPECT_TRUE(set.ContainsPlainName(QStringLiteral("update")));
  // A list with no plain name still has to drop UPDATE.
  set.Assign({QStringLiteral("NOT PLAIN")});
  EXPECT_FALSE(set.ContainsPlainName(QStringLiteral("UPDATE")));
  set.Clear();
  EXPECT_FALSE(set.ContainsPlainName(QStringLiteral("UPDATE")));
}

}  // namespace
