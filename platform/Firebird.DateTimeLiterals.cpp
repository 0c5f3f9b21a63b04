#include "platform/Firebird.DateTimeLiterals.h"

#include <array>

namespace {

// The slots of a literal, in the server's order: the three parts of a date in the order
// read, then hour, minute, second and the fraction.
constexpr int Slots = 7;
constexpr int HourSlot = 3;
constexpr int MinuteSlot = 4;
constexpr int SecondSlot = 5;
constexpr int FractionSlot = 6;
constexpr int FractionDigits = 4;
// The count of digits of a slot that holds an English month name.
constexpr int EnglishMonth = -1;
// The server reads no more letters of a word than YESTERDAY has, and one more.
constexpr qsizetype MaxWordLength = 10;

const QDate& DayZero()
{
  static const QDate day(1899, 12, 30);
  return day;
}

bool IsBlank(QChar AChar)
{
  return AChar == QLatin1Char(' ') || AChar == QLatin1Char('\t');
}

bool IsDigit(QChar AChar)
{
  return AChar >= QLatin1Char('0') && AChar <= QLatin1Char('9');
}

bool IsLetter(QChar AChar)
{
  return (AChar >= QLatin1Char('A') && AChar <= QLatin1Char('Z')) || (AChar >= QLatin1Char('a') && AChar <= QLatin1Char('z'));
}

// The month, from 1, whose English name begins with AWord; 0 when none does.
int MonthOf(const QString& AWord)
{
  static const char* const names[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                      "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
  for (int month = 0; month < 12; ++month)
    if (QLatin1String(names[month]).startsWith(AWord))
      return month + 1;
  return 0;
}

// A word that names no month is one of the words for the current day, alone in the
// text. The server passes over the character right after the word unchecked.
std::optional<TFirebirdTimeStamp> DayWord(const QString& AWord, QStringView ARest, TFirebirdDateTimeKind AKind,
                                          const TFirebirdTimeStamp& ANow)
{
  for (qsizetype p = 1; p < ARest.size(); ++p)
    if (!IsBlank(ARest[p]))
      return std::nullopt;
  if (AWord == QLatin1String("NOW"))
  {
    if (AKind == dtkDate)
      return TFirebirdTimeStamp{ANow.Date, {}};
    return AKind == dtkTime ? TFirebirdTimeStamp{DayZero(), ANow.Time} : ANow;
  }
  if (AKind == dtkTime)
    return std::nullopt;
  const std::pair<const char*, int> days[] = {{"TODAY", 0}, {"TOMORROW", 1}, {"YESTERDAY", -1}};
  for (const auto& [word, offset] : days)
    if (AWord == QLatin1String(word))
      return TFirebirdTimeStamp{ANow.Date.addDays(offset), {}};
  return std::nullopt;
}

struct TLiteralParts
{
  std::array<int, Slots> Values{};
  // Digits read per slot: 0 for a slot left empty, EnglishMonth for a month name.
  std::array<int, Slots> Digits{};
  bool DotSeen = false;
};

// The date of the slots: the year first when it has three or four digits, else the day
// first after a point or before a month name, else the month first.
std::optional<QDate> LiteralDate(const TLiteralParts& AParts, const QDate& AToday)
{
  const auto& digits = AParts.Digits;
  int year = 2;
  int month = 0;
  int day = 1;
  if (digits[0] >= 3)
  {
    year = 0;
    month = 1;
    day = 2;
  }
  else if (digits[0] != EnglishMonth && (digits[1] == EnglishMonth || AParts.DotSeen))
  {
    month = 1;
    day = 0;
  }
  if (digits[year] > 4 || digits[month] > 2 || digits[month] == 0 || digits[day] > 2 || digits[day] <= 0)
    return std::nullopt;
  int yearValue = AParts.Values[year];
  if (digits[year] == 0)
    yearValue = AToday.year();
  else if (digits[year] <= 2)
    yearValue += yearValue < (AToday.year() - 1950) % 100 ? 2000 : 1900;
  const QDate date(yearValue, AParts.Values[month], AParts.Values[day]);
  if (yearValue < 1 || !date.isValid())
    return std::nullopt;
  return date;
}

std::optional<TFirebirdTime> LiteralTime(const TLiteralParts& AParts)
{
  const auto& digits = AParts.Digits;
  const auto& values = AParts.Values;
  if (digits[HourSlot] > 2 || digits[MinuteSlot] > 2 || digits[SecondSlot] > 2 || digits[FractionSlot] > FractionDigits)
    return std::nullopt;
  if (values[HourSlot] > 23 || values[MinuteSlot] > 59 || values[SecondSlot] > 59)
    return std::nullopt;
  quint32 fraction = quint32(values[FractionSlot]);
  for (int i = digits[FractionSlot]; i < FractionDigits; ++i)
    fraction *= 10;
  const quint32 seconds = quint32((values[HourSlot] * 60 + values[MinuteSlot]) * 60 + values[SecondSlot]);
  return TFirebirdTime{seconds * ISC_TIME_SECONDS_PRECISION + fraction};
}

} // namespace

std::optional<TFirebirdTimeStamp> ReadFirebirdDateTimeLiteral(QStringView AText, TFirebirdDateTimeKind AKind,
                                                              const TFirebirdTimeStamp& ANow)
{
  TLiteralParts parts;
  bool monthName = false;
  const int first = AKind == dtkTime ? HourSlot : 0;
  const qsizetype end = AText.size();
  qsizetype p = 0;
  int slot = first;
  for (; slot < Slots; ++slot)
  {
    while (p < end && IsBlank(AText[p]))
      ++p;
    if (p == end)
      break;
    if (IsDigit(AText[p]))
    {
      // More than four digits fit no slot; the value is kept from overflowing.
      for (; p < end && IsDigit(AText[p]); ++p)
        if (++parts.Digits[slot] <= 9)
          parts.Values[slot] = parts.Values[slot] * 10 + (AText[p].unicode() - '0');
    }
    else if (IsLetter(AText[p]) && !monthName)
    {
      QString word;
      for (; p < end && word.size() < MaxWordLength && IsLetter(AText[p]); ++p)
        word += AText[p].toUpper();
      if (word.size() < 3)
        return std::nullopt;
      // Month names stand only among the first two parts.
      const int month = slot < 2 ? MonthOf(word) : 0;
      if (month == 0)
        return DayWord(word, AText.mid(p), AKind, ANow);
      parts.Values[slot] = month;
      parts.Digits[slot] = EnglishMonth;
      monthName = true;
    }
    else
      return std::nullopt;
    while (p < end && IsBlank(AText[p]))
      ++p;
    if (p == end)
      break;
    // Without a separator the next part follows after the blanks.
    if (AText[p] == QLatin1Char('.'))
    {
      parts.DotSeen = parts.DotSeen || slot <= 1;
      ++p;
    }
    else if (QStringView(u"/-,:").contains(AText[p]))
      ++p;
  }
  for (; p < end; ++p)
    if (!IsBlank(AText[p]))
      return std::nullopt;
  // A date needs two parts, a time its hour and minute; a DATE has no time.
  if (slot - first < 1 || (AKind == dtkDate && slot > 2))
    return std::nullopt;
  if (slot > 2 && (parts.Digits[HourSlot] <= 0 || parts.Digits[MinuteSlot] <= 0))
    return std::nullopt;
  std::optional<QDate> date = DayZero();
  if (AKind != dtkTime)
    date = LiteralDate(parts, ANow.Date);
  const std::optional<TFirebirdTime> time = LiteralTime(parts);
  if (!date || !time)
    return std::nullopt;
  return TFirebirdTimeStamp{*date, *time};
}

std::optional<TFirebirdTimeStamp> ReadFirebirdDateTimeLiteral(QStringView AText, TFirebirdDateTimeKind AKind)
{
  const QDateTime now = QDateTime::currentDateTime();
  return ReadFirebirdDateTimeLiteral(AText, AKind, TFirebirdTimeStamp{now.date(), TFirebirdTime::FromQTime(now.time())});
}

std::optional<TFirebirdDateTimeKind> FirebirdDateTimeKindOf(const QVariant& AValue)
{
  if (AValue.metaType() == QMetaType::fromType<TFirebirdTimeStamp>() || AValue.typeId() == QMetaType::QDateTime)
    return dtkTimeStamp;
  if (AValue.metaType() == QMetaType::fromType<TFirebirdTime>() || AValue.typeId() == QMetaType::QTime)
    return dtkTime;
  if (AValue.typeId() == QMetaType::QDate)
    return dtkDate;
  return std::nullopt;
}
