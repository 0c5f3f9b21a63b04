/*
 * Checks the date and time formats with tables of patterns and expected results. The first two
 * tests turn values into text, the third translates Qt patterns, and the last writes a value and
 * scans the text with the same pattern. Each call that formats or scans gets its settings passed
 * in, so the results do not depend on the locale of the machine.
 */
#include "platform/DateTimeFormat.h"

#include <gtest/gtest.h>

namespace {

// The locale supplies the day and month names; patterns and separators are set by hand because
// locale data can differ between Qt versions. The short time has a small am/pm and the long one a
// capital AM/PM, which tells "t" from "tt" in the results.
TFormatSettings English()
{
  TFormatSettings s = TFormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  s.ShortDateFormat = QStringLiteral("m/d/yyyy");
  s.LongDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
  s.ShortTimeFormat = QStringLiteral("h:nn am/pm");
  s.LongTimeFormat = QStringLiteral("h:nn:ss AM/PM");
  s.DateSeparator = QLatin1Char('/');
  s.TimeSeparator = QLatin1Char(':');
  return s;
}

} // namespace

TEST(DateTimeFormat, WritesEachSpecifier)
{
  const QDateTime afternoon(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
  const QDateTime morning(QDate(2024, 12, 25), QTime(0, 5, 0));
  // An am/pm mark makes the hour run to 12, so 14 becomes 2 and 0 becomes 12. In "hh:nn tt" the
  // mark inside the long time does not reach the outer hour, which stays 14. In "h:mm:ss mm" the
  // first mm follows the hour and is the minute 07, the second is the month 03. An empty pattern
  // acts like "c".
  const struct
  {
    const char* Format;
    QDateTime Value;
    const char* Expected;
  } cases[] = {
    {"dd.mm.yyyy hh:nn:ss", afternoon, "05.03.2024 14:07:09"},
    {"d/m/yy", afternoon, "5/3/24"},
    {"ddd dddd", afternoon, "Tue Tuesday"},
    {"mmm mmmm", afternoon, "Mar March"},
    {"ddddd", afternoon, "3/5/2024"},
    {"dddddd", afternoon, "Tuesday, March 5, 2024"},
    {"hh:mm", afternoon, "14:07"},         // m after an hour is the minute
    {"h:mm:ss mm", afternoon, "14:07:09 03"},
    {"h:nn am/pm", afternoon, "2:07 pm"},
    {"hh:nn AM/PM", morning, "12:05 AM"},
    {"h a/p", afternoon, "2 p"},
    {"h A/P", morning, "12 A"},
    {"h ampm", afternoon, "2 PM"},
    {"s.z ss.zzz", afternoon, "9.45 09.045"},
    {"t", afternoon, "2:07 pm"},
    {"tt", afternoon, "2:07:09 PM"},
    {"hh:nn tt", afternoon, "14:07 2:07:09 PM"},
    {"yyyy 'at' \"h\" x", afternoon, "2024 at h x"},
    {"dd-mm", afternoon, "05-03"},
    {"", afternoon, "3/5/2024 2:07:09 PM"},
    {"c", QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "3/5/2024"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatDateTime(QLatin1String(c.Format), c.Value, English()), QLatin1String(c.Expected)) << c.Format;
}

TEST(DateTimeFormat, SeparatorsAndFormatsThatNameThemselves)
{
  TFormatSettings s = English();
  s.DateSeparator = QLatin1Char('.');
  s.TimeSeparator = QLatin1Char('-');
  const QDateTime value(QDate(2024, 3, 5), QTime(14, 7, 9));
  EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), value, s), QStringLiteral("05.03.2024 14-07"));
  // A locale format naming itself stops after a few rounds instead of recursing.
  s.ShortDateFormat = QStringLiteral("ddddd");
  s.LongTimeFormat = QStringLiteral("c");
  // "c" stands for the short date and the long time, and both name themselves here, so only a
  // bound on the length is checked.
  EXPECT_TRUE(FormatDateTime(QString(), value, s).size() < 100);
  // A run of one letter is a single specifier however long it is, so 1000 letters give one year.
  // Below, a quote left open runs to the end of the pattern.
  EXPECT_EQ(FormatDateTime(QString(1000, QLatin1Char('y')), value, s), QStringLiteral("2024"));
  EXPECT_EQ(FormatDateTime(QStringLiteral("'open"), value, s), QStringLiteral("open"));
}

TEST(DateTimeFormat, QtFormatsInThePlatformsLetters)
{
  // Qt tells month from minute by case, so MM becomes mm and mm becomes nn. The zone letter t has
  // no counterpart and goes together with the space before it.
  const struct
  {
    const char* Qt;
    const char* Platform;
  } cases[] = {
    {"dd.MM.yyyy", "dd.mm.yyyy"},
    {"M/d/yy", "m/d/yy"},
    {"HH:mm:ss", "hh:nn:ss"},
    {"h:mm:ss AP", "h:nn:ss AM/PM"},
    {"h:mm ap", "h:nn am/pm"},
    {"HH:mm:ss t", "hh:nn:ss"},
    {"d 'de' MMMM", "d \"de\" mmmm"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QtToPlatformDateTimeFormat(QLatin1String(c.Qt)), QLatin1String(c.Platform)) << c.Qt;
}

TEST(DateTimeFormat, ATextWrittenInAFormatReadsBackToWhatItShows)
{
  const QDateTime value(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
  const struct
  {
    const char* Format;
    std::optional<QTime> Time;
    // The width of the smallest unit shown, in milliseconds: a pattern ending in minutes reads
    // 14:07:09.045 back as 14:07 with a span of 60000. A pattern without a time gives no time and
    // the span of a day.
    qint64 Span;
  } cases[] = {
    {"dd.mm.yyyy hh:nn:ss", QTime(14, 7, 9), 1000},
    {"d/m/yy h:nn am/pm", QTime(14, 7), 60000},
    {"ddd, d mmmm yyyy hh", QTime(14, 0), 3600000},
    {"ddddd tt", QTime(14, 7, 9), 1000},
    {"yyyy-mm-dd hh:mm:ss.zzz", QTime(14, 7, 9, 45), 1},
    {"'on' dd.mm.yyyy 'at' h A/P", QTime(14, 0), 3600000},
    {"", QTime(14, 7, 9), 1000},
    {"dddddd", std::nullopt, 86400000},
  };
  for (const auto& c : cases)
  {
    const QString format = QLatin1String(c.Format);
    const QString text = FormatDateTime(format, value, English());
    const std::optional<TScannedDateTime> scanned = ScanDateTime(format, text, English());
    ASSERT_TRUE(scanned) << c.Format << " " << text.toStdString();
    EXPECT_EQ(scanned->Date, value.date()) << c.Format;
    EXPECT_EQ(scanned->Time, c.Time) << c.Format;
    EXPECT_EQ(scanned->SpanMsecs, c.Span) << c.Format;
  }
  // The date that "c" shows alone is exactly midnight.
  const std::optional<TScannedDateTime> midnight = ScanDateTime(QString(), QStringLiteral("3/5/2024"), English());
  ASSERT_TRUE(midnight);
  // "c" leaves the time out only at midnight, so its absence is exact and the span is 0, unlike
  // "dddddd" above.
  EXPECT_EQ(midnight->SpanMsecs, 0);
  // In order: seconds and mark missing, month 13, hour 13 with a PM mark, text left over, nothing
  // at all, and the wrong separator.
  for (const char* text : {"3/5/2024 2:07", "13/5/2024", "3/5/2024 13:07:09 PM", "3/5/2024 2:07:09 PM x", "", "3-5-2024"})
    EXPECT_FALSE(ScanDateTime(QString(), QLatin1String(text), English())) << text;
}
