/*
 * Compares the program's reading of typed dates, times and timestamps with the server's own. Each
 * text goes both ways: ReadFirebirdDateTimeLiteral parses it and ServerText formats the result,
 * while CastByServer lets the server convert and format it. The two strings must match, and a text
 * refused by both counts as a match. A separate unit test passes a fixed current time, so that
 * results depending on the clock can be written down.
 */
#include "platform/Firebird.DateTimeLiterals.h"

#include "platform/Exception.h"
#include "tests/platform/FirebirdTestConnection.h"
#include "tests/support/QStringPrint.h"

#include <gtest/gtest.h>

namespace {

// Serves twice: as the SQL type in the cast and as the label in failure messages.
const char* KindName(TFirebirdDateTimeKind AKind)
{
  return AKind == dtkDate ? "date" : AKind == dtkTime ? "time" : "timestamp";
}

// The value as the server writes it, "<error>" for none.
QString ServerText(const std::optional<TFirebirdTimeStamp>& AStamp, TFirebirdDateTimeKind AKind)
{
  if (!AStamp)
    return QStringLiteral("<error>");
  // Written as the server prints it, with a four-digit year first.
  const QString date = AStamp->Date.toString(QStringLiteral("yyyy-MM-dd"));
  const QString time = FirebirdTimeText(AStamp->Time.ToIsc());
  // Only the part that belongs to the kind is shown, as the server's cast to that type would.
  return AKind == dtkDate ? date : AKind == dtkTime ? time : date + QLatin1Char(' ') + time;
}

class FirebirdDateTimeLiteralsTest : public TFirebirdDatabaseTest
{
protected:
  QString CastByServer(TIBCConnection& AConnection, const QString& AText, TFirebirdDateTimeKind AKind)
  {
    // Apostrophes are doubled, so that the text stays a single SQL string.
    const QString literal = QLatin1Char('\'') + QString(AText).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    try
    {
      // The inner cast makes the server read the text as the kind, the outer one makes it write
      // the value out; 30 characters are enough for a timestamp.
      return QueryText(AConnection, QStringLiteral("select cast(cast(%1 as %2) as varchar(30)) from rdb$database")
                                      .arg(literal, QLatin1String(KindName(AKind))));
    }
    catch (const Exception&)
    {
      // The same mark that ServerText gives for an empty result, so a refusal on both sides
      // compares equal.
      return QStringLiteral("<error>");
    }
  }
};

} // namespace

TEST_F(FirebirdDateTimeLiteralsTest, TextsReadAsTheServerReadsThem)
{
  const auto connection = OpenEmbedded(Database());
  // Plain NOW is not among the texts: two readings of the clock would differ. The unit test below
  // covers it with a fixed time.
  const char* const texts[] = {
    // Day first after a point, month first otherwise, the year first when it is long.
    "17.12.2026", "12/17/2026", "12-17-2026", "17/12/2026", "17-12-2026", "2026-12-17", "2026.12.17", "2026/12/17",
    "1.2.2026", "1-2.2026", "1.2-2026", "2026-1-2", " 1 - 2 - 2026 ", "12,17,2026", "12 17 2026", "17 12 2026", "2026 12 17",
    // English month names, a missing or short year, and what the server refuses.
    "17-DEC-2026", "17-dece-2026", "DEC-17-2026", "Dec 17, 2026", "17 DECEMBER 2026", "2026-DEC-17", "17.DEC.2026",
    "17-Dez-2026", "Decembers", "JUN-1", "ju-1", "17.12.", "17.12", "12/17", "17", "17.", "DEC 2026", "12.2026",
    "17.12.26", "1.1.75", "1.1.76", "1.1.77", "17.12.126", "17.12.0026", "17.12.10000", "0.12.2026", "31.02.2026",
    "29.02.2028", "17.13.2026", "13/17/2026", "17..12.2026", "+17.12.2026", "", "  ", "20261217",
    // Times after the date, with any separator and up to four digits of a fraction.
    "17.12.2026 13:05", "17.12.2026 13.05", "17.12.2026, 13:05", "17.12.2026 -13:05", "17.12.2026 1:5:9",
    "17.12.2026 13:05:09.5", "17.12.2026 13:05:09.1234", "17.12.2026 13:05:09.12345", "17.12.2026 13:05:09 10",
    "17.12.2026 13:05:09.", "17.12.2026 13", "17.12.2026 13:", "17.12.2026 13:05:", "17.12.2026,", "17.12.2026 24:00",
    "17.12.2026 13:60", "17.12.2026 13:05:60", "17.12.2026T13:05", "2026-12-17T13:05", "17.12.2026 13:05:09.1 2",
    "12/17/2026 1:02:03 PM", "2026.12.17.13.05.09.1", "2026-12-17 13:05:09.1234 ",
    // Times alone.
    "13:05", "1:5", "13.05", "13,05", " 13 : 05 ", "13 05 09", "13:05:09:10", "13", "13:", "25:00", "1305",
    // The words of the current day.
    "TODAY", " today ", "Tomorrow", "YESTERDAY", "TODAY!", "TODAY X", "yesterdayy", "NOWX", "TODAY 13:00", "17 TODAY",
    "T", "MA-1", "MAR-1"};
  for (const char* text : texts)
    for (const TFirebirdDateTimeKind kind : {dtkDate, dtkTime, dtkTimeStamp})
    {
      const QString typed = QString::fromLatin1(text);
      EXPECT_EQ(ServerText(ReadFirebirdDateTimeLiteral(typed, kind), kind), CastByServer(*connection, typed, kind))
        << "'" << text << "' as " << KindName(kind);
    }
}

TEST(FirebirdDateTimeLiteralsUnitTest, TheCurrentDayAndYearComeFromNow)
{
  // The time counts ten-thousandths of a second: (46800 + 300) * 10000 + 7 is 13:05:00.0007.
  // January 1 makes YESTERDAY cross into 2030.
  const TFirebirdTimeStamp now{QDate(2031, 1, 1), TFirebirdTime{(13 * 3600 + 5 * 60) * 10000 + 7}};
  const struct
  {
    const char* Text;
    TFirebirdDateTimeKind Kind;
    // Empty means refused, as for TODAY read as a time. NOW as a date loses its time, and as a
    // time it gets the base date 1899-12-30. "3/4" is month first and takes its year from now,
    // giving 2031-03-04.
    std::optional<TFirebirdTimeStamp> Expected;
  } cases[] = {
    {"NOW", dtkTimeStamp, now},
    {"now", dtkDate, TFirebirdTimeStamp{QDate(2031, 1, 1), {}}},
    {"NOW", dtkTime, TFirebirdTimeStamp{QDate(1899, 12, 30), now.Time}},
    {"TODAY", dtkTime, std::nullopt},
    {"YESTERDAY", dtkTimeStamp, TFirebirdTimeStamp{QDate(2030, 12, 31), {}}},
    {"3/4", dtkDate, TFirebirdTimeStamp{QDate(2031, 3, 4), {}}},
    // Within 50 years of 2031: 80 is 2080, 81 is 1981.
    {"1.1.80", dtkDate, TFirebirdTimeStamp{QDate(2080, 1, 1), {}}},
    {"1.1.81", dtkDate, TFirebirdTimeStamp{QDate(1981, 1, 1), {}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadFirebirdDateTimeLiteral(QString::fromLatin1(c.Text), c.Kind, now), c.Expected) << c.Text;
}
