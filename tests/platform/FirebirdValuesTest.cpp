#include "platform/Firebird.Values.h"

#include "platform/Firebird.Charsets.h"
#include "platform/Firebird.Error.h"

#include <gtest/gtest.h>
#include <limits>

TEST(FirebirdValuesTest, DecimalTextIsExactAtEveryScale)
{
  const struct
  {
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
    EXPECT_EQ(TDecimal::FromString(QLatin1String(c.Text)), c.Value) << c.Text;
  }
  EXPECT_THROW(TDecimal::FromString(QStringLiteral("1.2.3")), EDAError);
  EXPECT_THROW(TDecimal::FromString(QStringLiteral("9223372036854775808")), EDAError);
  EXPECT_EQ(TDecimal::FromString(QStringLiteral("-9223372036854775808")).Value, std::numeric_limits<qint64>::min());
  EXPECT_EQ((TDecimal{125, 2}.Rescaled(1)), (TDecimal{13, 1}));
  EXPECT_EQ((TDecimal{-125, 2}.Rescaled(1)), (TDecimal{-13, 1}));
  EXPECT_THROW((TDecimal{std::numeric_limits<qint64>::max(), 0}.Rescaled(1)), EDAError);
}

TEST(FirebirdValuesTest, DatesAndTimesKeepFirebirdsDayZeroAndTenThousandthsOfASecond)
{
  EXPECT_EQ(FirebirdDateToQDate(0), QDate(1858, 11, 17));
  EXPECT_EQ(QDateToFirebirdDate(QDate(2026, 12, 14)), ISC_DATE(QDate(1858, 11, 17).daysTo(QDate(2026, 12, 14))));
  const ISC_TIME time = ((13 * 60 + 5) * 60 + 9) * 10000 + 1234;
  EXPECT_EQ(FirebirdTimeText(time), QStringLiteral("13:05:09.1234"));
  EXPECT_EQ(FirebirdTimeToQTime(time), QTime(13, 5, 9, 123));
  EXPECT_EQ(QTimeToFirebirdTime(QTime(13, 5, 9, 123)), time - 4);
  const QDateTime stamp(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
  EXPECT_EQ(FirebirdTimeStampToQDateTime(QDateTimeToFirebirdTimeStamp(stamp)), stamp);
  // A wall-clock time that some zones skip keeps its fields, whatever zone it came in.
  const QDateTime local(QDate(2026, 3, 29), QTime(2, 30), Qt::LocalTime);
  const QDateTime back = FirebirdTimeStampToQDateTime(QDateTimeToFirebirdTimeStamp(local));
  EXPECT_EQ(back.date(), local.date());
  EXPECT_EQ(back.time(), local.time());
  EXPECT_EQ(back.timeSpec(), Qt::UTC);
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
  EXPECT_EQ(FirebirdCharsetCodePage(QStringLiteral("NONE")), 0);
  EXPECT_EQ(FirebirdCharsetCodePage(QStringLiteral("KLINGON")), 0);
}

TEST(FirebirdCharsetsTest, EveryCharacterSetHasAWorkingCodec)
{
  for (const QString& name : FirebirdCharsetNames())
  {
    const TFirebirdTextCodec codec(name);
    EXPECT_EQ(codec.Decode(codec.Encode(QStringLiteral("Abc 123"))), QStringLiteral("Abc 123")) << name.toStdString();
  }
  const TFirebirdTextCodec win1252(QStringLiteral("WIN1252"));
  EXPECT_EQ(win1252.Encode(QStringLiteral("é€")), QByteArray("\xE9\x80"));
  EXPECT_EQ(win1252.Decode(QByteArray("\xE9\x80")), QStringLiteral("é€"));
  EXPECT_THROW(win1252.Encode(QStringLiteral("中")), EDAError);
  EXPECT_THROW(TFirebirdTextCodec(QStringLiteral("ISO8859_1")).Encode(QStringLiteral("€")), EDAError);
  EXPECT_EQ(TFirebirdTextCodec(QStringLiteral("NONE")).Decode(QByteArray("\xC3\xA9")), QStringLiteral("é"));
}
