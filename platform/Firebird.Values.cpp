/*
 * Converts between Firebird's dates, times and scaled integers and Qt's types, text and QVariant.
 * The TFirebird types keep every digit of the fraction, while conversions to QTime and QDateTime
 * stop at the millisecond. Parsing a decimal raises EDAError for bad input; parsing a time or a
 * stamp returns an empty optional instead. RegisterFirebirdValueTypes must have run before a
 * QVariant that holds one of these types can convert itself to text or to a Qt type.
 */
#include "platform/Firebird.Values.h"

#include "platform/Firebird.Error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// Day 0 of Firebird's dates is 17 November 1858, the Julian day 2400001.
constexpr qint64 FirebirdDayZero = 2400001;
// A unit is a ten-thousandth of a second, so 10 make a millisecond and 864,000,000 a day.
constexpr qint64 TimeUnitsPerMillisecond = ISC_TIME_SECONDS_PRECISION / 1000;
constexpr qint64 TimeUnitsPerDay = qint64(ISC_TIME_SECONDS_PRECISION) * 86400;

// Exact for exponents up to 18; the next power no longer fits, so callers check the distance
// first.
qint64 PowerOfTen(int AExponent)
{
  qint64 result = 1;
  for (int i = 0; i < AExponent; ++i)
    result *= 10;
  return result;
}

EDAError DecimalOverflow(const QString& AText)
{
  return EDAError(QStringLiteral("The number %1 does not fit in 64 bits").arg(AText));
}

// Gives the shortest digits that read back as the same T, so the type matters: the float 0.1 gives
// 0.1, but widened to double it would give 0.10000000149011612.
template <typename T>
QString ShortestText(T AValue)
{
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, AValue);
  return QString::fromLatin1(buffer, result.ptr - buffer);
}

} // namespace

QString TDecimal::ToString() const
{
  if (Scale <= 0)
    return QString::number(Value) + QString(-Scale, QLatin1Char('0'));
  const bool negative = Value < 0;
  // The magnitude as unsigned, so that the smallest 64-bit value keeps its digits.
  const quint64 magnitude = negative ? quint64(0) - quint64(Value) : quint64(Value);
  QString digits = QString::number(magnitude);
  // Pads so that a digit stands before the point: Value -5 with Scale 2 goes from 5 to 005, then
  // to 0.05, and ends as -0.05.
  if (digits.size() <= Scale)
    digits = QString(Scale - digits.size() + 1, QLatin1Char('0')) + digits;
  digits.insert(digits.size() - Scale, QLatin1Char('.'));
  return negative ? QLatin1Char('-') + digits : digits;
}

double TDecimal::ToDouble() const
{
  // Parsing the exact text rounds once, where converting the integer and then dividing by a power
  // of ten could round twice.
  return ToString().toDouble();
}

// The scale is the number of digits after the point, trailing zeros included: "1.50" gives 150
// with scale 2, and "-.5" gives -5 with scale 1. Outer blanks and one sign are accepted, exponents
// are not.
TDecimal TDecimal::FromString(const QString& AText)
{
  const QString text = AText.trimmed();
  qsizetype i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
    negative = text[i++] == QLatin1Char('-');
  quint64 magnitude = 0;
  int scale = 0;
  bool digits = false;
  bool point = false;
  for (; i < text.size(); ++i)
  {
    const QChar c = text[i];
    if (c == QLatin1Char('.') && !point)
    {
      point = true;
      continue;
    }
    // isDigit also accepts digits of other scripts, which the second test refuses; a second point
    // ends up here too.
    if (!c.isDigit() || c.unicode() > '9')
      throw EDAError(QStringLiteral("\"%1\" is not a valid number").arg(AText));
    digits = true;
    // Leaves room for any next digit, so the unsigned arithmetic cannot wrap; the signed range is
    // checked after the loop.
    if (magnitude > (std::numeric_limits<quint64>::max() - 9) / 10)
      throw DecimalOverflow(AText);
    magnitude = magnitude * 10 + quint64(c.unicode() - '0');
    if (point)
      ++scale;
  }
  if (!digits)
    throw EDAError(QStringLiteral("\"%1\" is not a valid number").arg(AText));
  // Negative numbers reach one further: -9223372036854775808 is valid, 9223372036854775808 is not.
  const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1 : quint64(std::numeric_limits<qint64>::max());
  if (magnitude > limit)
    throw DecimalOverflow(AText);
  return {negative ? qint64(quint64(0) - magnitude) : qint64(magnitude), scale};
}

TDecimal TDecimal::Rescaled(int AScale) const
{
  if (AScale == Scale)
    return *this;
  if (AScale > Scale)
  {
    qint64 result = 0;
    // More places multiply the value: 15 with scale 1 becomes 1500 with scale 3. The distance is
    // tested first, as PowerOfTen itself would overflow beyond 18.
    if (AScale - Scale > 18 || __builtin_mul_overflow(Value, PowerOfTen(AScale - Scale), &result))
      throw DecimalOverflow(ToString());
    return {result, AScale};
  }
  if (Scale - AScale > 18)
    return {0, AScale};
  const qint64 divisor = PowerOfTen(Scale - AScale);
  qint64 result = Value / divisor;
  const qint64 remainder = Value % divisor;
  // Rounds half away from zero: 125 taken from scale 2 to 1 leaves 12 and a remainder of 5, which
  // gives 13, and -125 gives -13.
  if (std::llabs(remainder) * 2 >= divisor)
    result += Value < 0 ? -1 : 1;
  return {result, AScale};
}

QString ShortestNumberText(float AValue)
{
  return ShortestText(AValue);
}

QString ShortestNumberText(double AValue)
{
  return ShortestText(AValue);
}

TFirebirdTime TFirebirdTime::FromIsc(ISC_TIME ATime)
{
  return {quint32(qint64(ATime) % TimeUnitsPerDay)};
}

TFirebirdTime TFirebirdTime::FromQTime(const QTime& ATime)
{
  return {QTimeToFirebirdTime(ATime)};
}

QTime TFirebirdTime::ToQTime() const
{
  return FirebirdTimeToQTime(ToIsc());
}

QString TFirebirdTime::ToString() const
{
  const QString text = FirebirdTimeText(ToIsc());
  // For a whole second the ".0000" behind the first eight characters is dropped.
  return Units % ISC_TIME_SECONDS_PRECISION == 0 ? text.left(8) : text;
}

std::optional<TFirebirdTime> TFirebirdTime::FromString(QStringView AText)
{
  const QStringView text = AText.trimmed();
  const qsizetype point = text.indexOf(QLatin1Char('.'));
  const QStringView fraction = point < 0 ? QStringView() : text.mid(point + 1);
  // A point needs one to four digits behind it, as many as the units can hold; longer fractions
  // are refused, not rounded.
  if (point >= 0 && (fraction.isEmpty() || fraction.size() > 4 ||
                     !std::all_of(fraction.begin(), fraction.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); })))
    return std::nullopt;
  const QString whole = text.left(point < 0 ? text.size() : point).toString();
  QTime time = QTime::fromString(whole, QStringLiteral("HH:mm:ss"));
  // Hours and minutes alone are accepted when there is no fraction: 10:30 is valid, 10:30.5 is
  // not.
  if (!time.isValid() && point < 0)
    time = QTime::fromString(whole, QStringLiteral("HH:mm"));
  if (!time.isValid())
    return std::nullopt;
  quint32 units = 0;
  // Missing digits count as zeros: .5 becomes 5000 units and .05 becomes 500.
  for (qsizetype i = 0; i < 4; ++i)
    units = units * 10 + (i < fraction.size() ? quint32(fraction[i].unicode() - '0') : 0);
  return TFirebirdTime{quint32(time.msecsSinceStartOfDay() / 1000) * ISC_TIME_SECONDS_PRECISION + units};
}

TFirebirdTimeStamp TFirebirdTimeStamp::FromIsc(const ISC_TIMESTAMP& AStamp)
{
  return {FirebirdDateToQDate(AStamp.timestamp_date), TFirebirdTime::FromIsc(AStamp.timestamp_time)};
}

ISC_TIMESTAMP TFirebirdTimeStamp::ToIsc() const
{
  return {QDateToFirebirdDate(Date), Time.ToIsc()};
}

QDateTime TFirebirdTimeStamp::ToQDateTime() const
{
  // UTC has no clock changes, so each time of day exists and stays as it was stored.
  return QDateTime(Date, Time.ToQTime(), Qt::UTC);
}

QString TFirebirdTimeStamp::ToString() const
{
  return Date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + Time.ToString();
}

std::optional<TFirebirdTimeStamp> TFirebirdTimeStamp::FromString(QStringView AText)
{
  const QStringView text = AText.trimmed();
  qsizetype end = 0;
  // A blank or a T parts date and time; further blanks are trimmed by the parser of the time.
  while (end < text.size() && text[end] != QLatin1Char(' ') && text[end] != QLatin1Char('T'))
    ++end;
  const QDate date = QDate::fromString(text.left(end).toString(), QStringLiteral("yyyy-MM-dd"));
  if (!date.isValid())
    return std::nullopt;
  if (end == text.size())
    return TFirebirdTimeStamp{date, {}};
  const std::optional<TFirebirdTime> time = TFirebirdTime::FromString(text.mid(end + 1));
  if (!time)
    return std::nullopt;
  return TFirebirdTimeStamp{date, *time};
}

std::optional<TFirebirdTimeStamp> TFirebirdTimeStamp::FromVariant(const QVariant& AValue)
{
  const QDate dayZero(1899, 12, 30);
  // Firebird's own types come first, as a way through QTime or QDateTime would lose the digits
  // below the millisecond.
  if (AValue.metaType() == QMetaType::fromType<TFirebirdTimeStamp>())
    return AValue.value<TFirebirdTimeStamp>();
  if (AValue.metaType() == QMetaType::fromType<TFirebirdTime>())
    return TFirebirdTimeStamp{dayZero, AValue.value<TFirebirdTime>()};
  switch (AValue.typeId())
  {
  case QMetaType::QDate: return TFirebirdTimeStamp{AValue.toDate(), {}};
  case QMetaType::QTime: return TFirebirdTimeStamp{dayZero, TFirebirdTime::FromQTime(AValue.toTime())};
  case QMetaType::QDateTime:
  {
    const QDateTime stamp = AValue.toDateTime();
    return TFirebirdTimeStamp{stamp.date(), TFirebirdTime::FromQTime(stamp.time())};
  }
  default: break;
  }
  // Other types go by their text, read as a stamp first: 10:30 fails as a date and is then taken
  // as a time on dayZero.
  const QString text = AValue.toString();
  if (std::optional<TFirebirdTimeStamp> stamp = FromString(text))
    return stamp;
  if (std::optional<TFirebirdTime> time = TFirebirdTime::FromString(text))
    return TFirebirdTimeStamp{dayZero, *time};
  return std::nullopt;
}

void RegisterFirebirdValueTypes()
{
  // The static initializer runs once, even with several threads, so repeated calls do not register
  // a converter twice.
  static const bool registered = [] {
    QMetaType::registerConverter<TDecimal, QString>(&TDecimal::ToString);
    QMetaType::registerConverter<TDecimal, double>(&TDecimal::ToDouble);
    QMetaType::registerConverter<TFirebirdTime, QString>(&TFirebirdTime::ToString);
    QMetaType::registerConverter<TFirebirdTime, QTime>(&TFirebirdTime::ToQTime);
    QMetaType::registerConverter<TFirebirdTimeStamp, QString>(&TFirebirdTimeStamp::ToString);
    QMetaType::registerConverter<TFirebirdTimeStamp, QDateTime>(&TFirebirdTimeStamp::ToQDateTime);
    QMetaType::registerConverter<TFirebirdTimeStamp, QDate>([](const TFirebirdTimeStamp& AStamp) { return AStamp.Date; });
    QMetaType::registerConverter<TFirebirdTimeStamp, QTime>([](const TFirebirdTimeStamp& AStamp) { return AStamp.Time.ToQTime(); });
    return true;
  }();
  Q_UNUSED(registered);
}

QDate FirebirdDateToQDate(ISC_DATE ADate)
{
  return QDate::fromJulianDay(qint64(ADate) + FirebirdDayZero);
}

ISC_DATE QDateToFirebirdDate(const QDate& ADate)
{
  return ISC_DATE(ADate.toJulianDay() - FirebirdDayZero);
}

QTime FirebirdTimeToQTime(ISC_TIME ATime)
{
  // Cuts the digits below the millisecond without rounding: a fraction of .7899 becomes 789 ms.
  return QTime::fromMSecsSinceStartOfDay(int((qint64(ATime) % TimeUnitsPerDay) / TimeUnitsPerMillisecond));
}

ISC_TIME QTimeToFirebirdTime(const QTime& ATime)
{
  return ISC_TIME(qint64(ATime.msecsSinceStartOfDay()) * TimeUnitsPerMillisecond);
}

QDateTime FirebirdTimeStampToQDateTime(const ISC_TIMESTAMP& AStamp)
{
  return QDateTime(FirebirdDateToQDate(AStamp.timestamp_date), FirebirdTimeToQTime(AStamp.timestamp_time), Qt::UTC);
}

ISC_TIMESTAMP QDateTimeToFirebirdTimeStamp(const QDateTime& ADateTime)
{
  // Takes date and time as the value shows them, with no conversion between time zones.
  return {QDateToFirebirdDate(ADateTime.date()), QTimeToFirebirdTime(ADateTime.time())};
}

// Result grids turn every value into text, so these avoid QString::arg.
QString FirebirdDateText(ISC_DATE ADate)
{
  int year = 0;
  int month = 0;
  int day = 0;
  FirebirdDateToQDate(ADate).getDate(&year, &month, &day);
  char text[16];
  const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return QString::fromLatin1(text, length);
}

QString FirebirdTimeText(ISC_TIME ATime)
{
  // For example, 452,965,000 units are 45,296 seconds and 5,000 units, written as 12:34:56.5000.
  const qint64 units = qint64(ATime) % TimeUnitsPerDay;
  const qint64 seconds = units / ISC_TIME_SECONDS_PRECISION;
  char text[24];
  const int length = std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%04lld", seconds / 3600, seconds / 60 % 60,
                                   seconds % 60, units % ISC_TIME_SECONDS_PRECISION);
  return QString::fromLatin1(text, length);
}

QString FirebirdTimeStampText(const ISC_TIMESTAMP& AStamp)
{
  return FirebirdDateText(AStamp.timestamp_date) + QLatin1Char(' ') + FirebirdTimeText(AStamp.timestamp_time);
}
