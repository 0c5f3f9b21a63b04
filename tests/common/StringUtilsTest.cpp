/*
 * Checks that MatchString accepts a text only if it equals one of the values as a whole, with or
 * without regard to case.
 */
#include "common/RoRuvazo.StringUtils.h"

#include <gtest/gtest.h>

TEST(StringUtils, MatchStringFindsTheTextAmongTheValues)
{
  const auto match = [](const QString& AText, bool ACaseSensitive) {
    return MatchString(AText, {QStringLiteral("FROM"), QStringLiteral("Where"), QStringLiteral("Café")}, ACaseSensitive);
  };
  EXPECT_TRUE(match(QStringLiteral("FROM"), true));
  EXPECT_FALSE(match(QStringLiteral("from"), true));
  EXPECT_TRUE(match(QStringLiteral("from"), false));
  EXPECT_TRUE(match(QStringLiteral("wHERE"), false));
  // Ignoring case covers accented letters, but an accent still makes a different letter.
  EXPECT_TRUE(match(QStringLiteral("CAFÉ"), false));
  EXPECT_FALSE(match(QStringLiteral("CAFE"), false));
  EXPECT_FALSE(match(QStringLiteral("FRO"), false));
  EXPECT_FALSE(match(QStringLiteral("FROM "), false));
  EXPECT_FALSE(match(QString(), false));
  EXPECT_FALSE(MatchString(QStringLiteral("x"), {}, false));
  // An empty text matches only an empty value.
  EXPECT_TRUE(MatchString(QString(), {QString()}, true));
}
