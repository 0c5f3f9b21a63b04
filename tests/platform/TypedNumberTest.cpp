/*
 * Checks how a number typed by the user is read under different locales, and what the refusal
 * says. TypedNumberText gives the trimmed text with a point as decimal mark, or nothing when a
 * separator is out of place; TypedNumberSeparatorMessage words the error for the locale in force.
 */
#include "platform/TypedNumber.h"

#include "tests/support/LocaleScope.h"

#include <gtest/gtest.h>

namespace {

TEST(TypedNumberTest, TheLocalesDecimalSeparatorAndThePointMarkTheDecimalsAndNothingElseDoes)
{
  // Read is null where the text must be refused. Refusing matters for "1,5" under en_US: dropping
  // the comma as a group separator would silently give 15.
  const struct
  {
    const char* Locale;
    const char* Typed;
    const char* Read;
  } cases[] = {
    {"en_US", " -12.75 ", "-12.75"},
    {"en_US", "1e3", "1e3"},
    {"C", "3.25", "3.25"},
    // A group separator, or a comma where the locale has none, is no decimal mark.
    {"en_US", "1,000", nullptr},
    {"en_US", "1,5", nullptr},
    {"C", "3,25", nullptr},
    {"en_US", "1.2.3", nullptr},
    {"de_DE", "3,25", "3.25"},
    {"de_DE", "-1234.5", "-1234.5"},
    {"de_DE", "1,5e3", "1.5e3"},
    {"de_DE", "1.234,5", nullptr},
    {"de_DE", "1,2,3", nullptr},
    {"fr_FR", "0,7", "0.7"},
    {"fr_FR", "1\u202f234,5", nullptr},
    {"de_CH", "1\u2019234.5", nullptr},
    {"de_CH", "1234.5", "1234.5"},
  };
  for (const auto& c : cases)
  {
    // Lives for one pass, so each case is read under its own locale.
    const TLocaleScope locale(QLatin1String(c.Locale));
    const std::optional<QString> read = TypedNumberText(QString::fromUtf8(c.Typed));
    if (c.Read)
      EXPECT_EQ(read, QString::fromUtf8(c.Read)) << c.Locale << " " << c.Typed;
    else
      EXPECT_EQ(read, std::nullopt) << c.Locale << " " << c.Typed;
  }
}

TEST(TypedNumberTest, TheMessageNamesTheSeparatorsTheLocaleReads)
{
  {
    const TLocaleScope locale(QStringLiteral("en_US"));
    // The text is quoted without its outer blanks. Where the locale's own mark is the point, the
    // message names one mark instead of two.
    EXPECT_EQ(TypedNumberSeparatorMessage(QStringLiteral(" 1,000 "), QStringLiteral("number")),
              QStringLiteral("'1,000' is not a valid number: the decimals follow \".\", and thousands are not separated"));
  }
  // The en_US scope sits in a block of its own, so that it has ended before this one begins.
  const TLocaleScope locale(QStringLiteral("de_DE"));
  EXPECT_EQ(TypedNumberSeparatorMessage(QStringLiteral("1.234,5"), QStringLiteral("BCD value")),
            QStringLiteral("'1.234,5' is not a valid BCD value: the decimals follow \",\" or \".\", and thousands are not "
                           "separated"));
}

} // namespace
