/*
 * Checks how Firebird's stored values turn into Qt values and text and back: scaled decimals,
 * dates, times, timestamps and character sets. Tables of cases drive the longer tests, and many
 * inputs go both ways, so that what was written must read back equal. Bad decimal text and
 * characters a set can't hold raise EDAError, while unreadable time text and unknown charset names
 * are reported through the return value.
 */
#include "platform/Firebird.Values.h"

#include "platform/Firebird.Charsets.h"
#include "platform/Firebird.Error.h"

#include <gtest/gtest.h>
#include <limits>

TEST(FirebirdValuesTest, DecimalTextIsExactAtEveryScale)
{
  const struct
  {
    // An unscaled integer and its count of decimals: {1230, 2} is 12.30, and the last zero stays
    // because the scale is part of the value.
    TDecimal Value;
    const char* Text;
  } cases[] = {
    {{1230, 2}, "12.30"},
    {{-5, 2}, "-0.05"},
    {{0, 4}, "0.0000"},
    {{std::numeric_limits<qint64>::min(), 18}, "-9.223372036854775808"},
    {{std::numeric_limits<qint64>::max(), 0}, "9223372036854775807"},
    {{7, 18}, "0.000000000000000007"},
  };
  for (const auto& c : cases)
  {
    EXPECT_EQ(c.Value.ToString(), QLatin1String(c.Text));
    // The scale comes back from the digits after the point, so "0.0000" must give {0, 4} and not a
    // bare zero.
    EXPECT_EQ(TDecimal::FromString(QLatin1String(c.Text)), c.Value) << c.Text;
  }
  EXPECT_THROW(TDecimal::FromString(QStringLiteral("1.2.3")), EDAError);
  // One above the largest qint64 must raise, not wrap round to a negative value.
  EXPECT_THROW(TDecimal::FromString(QStringLiteral("9223372036854775808")), EDAError);
  // The smallest qint64 has a magnitude one larger than the largest, so a parser can't read the
  // digits as a positive qint64 and negate them afterwards.
  EXPECT_EQ(TDecimal::FromString(QStringLiteral("-9223372036854775808")).Value, std::numeric_limits<qint64>::min());
  // Dropping a decimal rounds halves away from zero: 1.25 becomes 1.3, and -1.25 becomes -1.3.
  EXPECT_EQ((TDecimal{125, 2}.Rescaled(1)), (TDecimal{13, 1}));
  EXPECT_EQ((TDecimal{-125, 2}.Rescaled(1)), (TDecimal{-13, 1}));
  // Adding a decimal multiplies the integer by ten, which no longer fits here.
  EXPECT_THROW((TDecimal{std::numeric_limits<qint64>::max(), 0}.Rescaled(1)), EDAError);
}

TEST(FirebirdValuesTest, DatesAndTimesKeepFirebirdsDayZeroAndTenThousandthsOfASecond)
{
  EXPECT_EQ(FirebirdDateToQDate(0), QDate(1858, 11, 17));
  EXPECT_EQ(QDateToFirebirdDate(QDate(2026, 12, 14)), ISC_DATE(QDate(1858, 11, 17).daysTo(QDate(2026, 12, 14))));
  // The seconds of 13:05:09 are 47109, so the value is 471091234 ten-thousandths.
  const ISC_TIME time = ((13 * 60 + 5) * 60 + 9) * 10000 + 1234;
  EXPECT_EQ(FirebirdTimeText(time), QStringLiteral("13:05:09.1234"));
  EXPECT_EQ(FirebirdTimeToQTime(time), QTime(13, 5, 9, 123));
  // QTime holds milliseconds only: 123 ms come back as 1230 units, and the last 4 of 1234 are
  // lost.
  EXPECT_EQ(QTimeToFirebirdTime(QTime(13, 5, 9, 123)), time - 4);
  // Year 1 lies before day zero, so the day number is negative on the way through.
  const QDateTime stamp(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
  EXPECT_EQ(FirebirdTimeStampToQDateTime(QDateTimeToFirebirdTimeStamp(stamp)), stamp);
  // A wall-clock time that some zones skip keeps its fields, whatever zone it came in.
  const QDateTime local(QDate(2026, 3, 29), QTime(2, 30), Qt::LocalTime);
  const QDateTime back = FirebirdTimeStampToQDateTime(QDateTimeToFirebirdTimeStamp(local));
  EXPECT_EQ(back.date(), local.date());
  EXPECT_EQ(back.time(), local.time());
  // UTC skips no hours, so 02:30 stays a valid time on the day a local zone may jump over it.
  EXPECT_EQ(back.timeSpec(), Qt::UTC);
}

TEST(FirebirdValuesTest, TimeValuesReadAndWriteEveryDigitOfTheFraction)
{
  const struct
  {
    const char* Text;
    // The timestamp's text after reading, with a fraction padded to four digits or left out when
    // it is zero; nullptr where both parsers must refuse the input.
    const char* Read;
  } cases[] = {
    {"13:05:09.7891", "2026-12-14 13:05:09.7891"},
    {"13:05:09.5", "2026-12-14 13:05:09.5000"},
    {"13:05:09", "2026-12-14 13:05:09"},
    {"13:05", "2026-12-14 13:05:00"},
    {" 00:00:00.0001 ", "2026-12-14 00:00:00.0001"},
    {"13:05:09.78912", nullptr},
    {"13:05:09.", nullptr},
    {"13:05.5", nullptr},
    {"13:05:09.7a", nullptr},
    {"25:00:00", nullptr},
  };
  for (const auto& c : cases)
  {
    const auto time = TFirebirdTime::FromString(QString::fromLatin1(c.Text));
    // The time parser gets the blanks around the text, but here they would fall between the T and
    // the hour, so they are trimmed first.
    const auto stamp = TFirebirdTimeStamp::FromString(QStringLiteral("2026-12-14T") + QLatin1String(c.Text).trimmed());
    // These assertions stop the test before an empty optional is dereferenced below.
    ASSERT_EQ(time.has_value(), c.Read != nullptr) << c.Text;
    ASSERT_EQ(stamp.has_value(), c.Read != nullptr) << c.Text;
    if (c.Read)
    {
      EXPECT_EQ(stamp->ToString(), QLatin1String(c.Read));
      EXPECT_EQ(stamp->Time, *time);
    }
  }
  EXPECT_EQ(TFirebirdTimeStamp::FromString(QStringLiteral("2026-12-14"))->ToString(), QStringLiteral("2026-12-14 00:00:00"));
  EXPECT_FALSE(TFirebirdTimeStamp::FromString(QStringLiteral("14.12.2026")));

  // QVariant can convert a custom type to text, QDateTime or QTime only once its converters are
  // registered, so this comes before the calls below.
  RegisterFirebirdValueTypes();
  const TFirebirdTimeStamp stamp = TFirebirdTimeStamp::FromIsc({QDateToFirebirdDate(QDate(2026, 12, 14)), 471097891});
  const QVariant value = QVariant::fromValue(stamp);
  EXPECT_EQ(value.toString(), QStringLiteral("2026-12-14 13:05:09.7891"));
  // The fourth digit of the fraction is cut, not rounded: .7891 gives 789 ms.
  EXPECT_EQ(value.toDateTime(), QDateTime(QDate(2026, 12, 14), QTime(13, 5, 9, 789), Qt::UTC));
  EXPECT_EQ(QVariant::fromValue(stamp.Time).toTime(), QTime(13, 5, 9, 789));
  EXPECT_EQ(TFirebirdTimeStamp::FromVariant(value), stamp);
  EXPECT_EQ(TFirebirdTimeStamp::FromVariant(QDateTime(QDate(2026, 3, 29), QTime(2, 30), Qt::LocalTime))->ToString(),
            QStringLiteral("2026-03-29 02:30:00"));
  // A time without a date is placed on 1899-12-30, not on Firebird's day zero.
  EXPECT_EQ(TFirebirdTimeStamp::FromVariant(QVariant::fromValue(stamp.Time))->Date, QDate(1899, 12, 30));
  EXPECT_FALSE(TFirebirdTimeStamp::FromVariant(42));
}

TEST(FirebirdCharsetsTest, TableListsTheCharacterSetsWithTheirCodePages)
{
  const QStringList names = FirebirdCharsetNames();
  ASSERT_EQ(names.size(), 46);
  EXPECT_EQ(names.mid(0, 4), (QStringList{"NONE", "ASCII", "UTF8", "BIG_5"}));
  EXPECT_EQ(names.mid(44), (QStringList{"WIN1257", "WIN1258"}));
  EXPECT_EQ(FirebirdCharsetCodePage(QStringLiteral("win1252")), 1252);
  EXPECT_EQ(FirebirdCharsetCodePage(QStringLiteral("SJIS_0208")), 932);
  EXPECT_EQ(FirebirdCharsetCodePage(QStringLiteral("EUCJ_0208")), 20932);
  // Zero stands both for a set without a code page and for an unknown name, so it can't tell the
  // two apart.
  EXPECT_EQ(FirebirdCharsetCodePage(QStringLiteral("NONE")), 0);
  EXPECT_EQ(FirebirdCharsetCodePage(QStringLiteral("KLINGON")), 0);
}

TEST(FirebirdCharsetsTest, EveryCharacterSetHasAWorkingCodec)
{
  for (const QString& name : FirebirdCharsetNames())
  {
    const TFirebirdTextCodec codec(name);
    // Plain ASCII is used because it has to survive in each listed set, multibyte ones included.
    EXPECT_EQ(codec.Decode(codec.Encode(QStringLiteral("Abc 123"))), QStringLiteral("Abc 123")) << name.toStdString();
  }
  const TFirebirdTextCodec win1252(QStringLiteral("WIN1252"));
  EXPECT_EQ(win1252.Encode(QStringLiteral("é€")), QByteArray("\xE9\x80"));
  EXPECT_EQ(win1252.Decode(QByteArray("\xE9\x80")), QStringLiteral("é€"));
  // A character missing from the set raises instead of turning into a substitute such as a
  // question mark.
  EXPECT_THROW(win1252.Encode(QStringLiteral("中")), EDAError);
  EXPECT_THROW(TFirebirdTextCodec(QStringLiteral("ISO8859_1")).Encode(QStringLiteral("€")), EDAError);
  EXPECT_EQ(TFirebirdTextCodec(QStringLiteral("NONE")).Decode(QByteArray("\xC3\xA9")), QStringLiteral("é"));
}

// The server connects in a set under any of its names: the codec follows it.
TEST(FirebirdCharsetsTest, TheServersOtherNamesOfASetGiveItsCodec)
{
  const struct
  {
    // The name as a caller may write it, in any case or with blanks around it; Name is the list's
    // own spelling, which the codec must report.
    const char* Given;
    const char* Name;
    const char16_t* Text;
    QByteArray Bytes;
  } cases[] = {
    {"win_1252", "WIN1252", u"é€", QByteArray("\xE9\x80")},
    {" LATIN1 ", "ISO8859_1", u"é", QByteArray("\xE9")},
    {"ANSI", "ISO8859_1", u"é", QByteArray("\xE9")},
    {"UTF-8", "UTF8", u"é€", QByteArray("\xC3\xA9\xE2\x82\xAC")},
    {"DOS_850", "DOS850", u"é", QByteArray("\x82")},
  };
  for (const auto& c : cases)
  {
    const TFirebirdTextCodec codec(QLatin1String(c.Given));
    EXPECT_EQ(codec.Charset(), QLatin1String(c.Name)) << c.Given;
    EXPECT_EQ(FirebirdCharsetListName(QLatin1String(c.Given)), QLatin1String(c.Name)) << c.Given;
    EXPECT_EQ(codec.Encode(QString::fromUtf16(c.Text)), c.Bytes) << c.Given;
    EXPECT_EQ(codec.Decode(c.Bytes), QString::fromUtf16(c.Text)) << c.Given;
  }
  // Punctuation isn't simply ignored: "UTF-8" and "win_1252" are known names, but this one isn't
  // and yields an empty string.
  EXPECT_EQ(FirebirdCharsetListName(QStringLiteral("WIN-1252")), QString());
  EXPECT_EQ(FirebirdCharsetCodePage(QStringLiteral("LATIN2")), 28592);
}
