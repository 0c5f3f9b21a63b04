#pragma once

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QTime>
#include <QVariant>
#include <ibase.h>
#include <optional>

// An exact decimal number as Firebird stores NUMERIC and DECIMAL: an integer and the
// number of digits after the point. 12.30 in NUMERIC(9, 2) is {1230, 2}.
struct TDecimal
{
  qint64 Value = 0;
  int Scale = 0;

  // The exact text with a point and every stored digit ("-0.05", "1230.00").
  QString ToString() const;
  double ToDouble() const;
  // Reads "-12.345", "+7", ".5", "3." exactly; EDAError for anything else or a value
  // that does not fit in 64 bits.
  static TDecimal FromString(const QString& AText);
  // The value at another scale, rounded half away from zero when digits are dropped;
  // EDAError when it does not fit in 64 bits.
  TDecimal Rescaled(int AScale) const;

  friend bool operator==(const TDecimal& A, const TDecimal& B)
  {
    return A.Value == B.Value && A.Scale == B.Scale;
  }
};
Q_DECLARE_METATYPE(TDecimal)

// A time of day as Firebird keeps it, in units of 1/10000 second; QTime holds only
// milliseconds, so a TIME or TIMESTAMP value travels as one of these to keep the fourth
// digit of its fraction.
struct TFirebirdTime
{
  // 1/10000 seconds since midnight.
  quint32 Units = 0;

  static TFirebirdTime FromIsc(ISC_TIME ATime);
  ISC_TIME ToIsc() const { return ISC_TIME(Units); }
  static TFirebirdTime FromQTime(const QTime& ATime);
  // The fourth digit of the fraction is cut off.
  QTime ToQTime() const;
  // "13:05:09", and with a fraction every digit of it: "13:05:09.7891", "13:05:09.5000".
  QString ToString() const;
  // Reads "13:05", "13:05:09" and "13:05:09.7891" (up to four digits after the point).
  static std::optional<TFirebirdTime> FromString(QStringView AText);

  friend bool operator==(const TFirebirdTime& A, const TFirebirdTime& B) = default;
};
Q_DECLARE_METATYPE(TFirebirdTime)

// A TIMESTAMP as Firebird keeps it: a date and a time of 1/10000 second.
struct TFirebirdTimeStamp
{
  QDate Date;
  TFirebirdTime Time;

  static TFirebirdTimeStamp FromIsc(const ISC_TIMESTAMP& AStamp);
  ISC_TIMESTAMP ToIsc() const;
  // In UTC, as FirebirdTimeStampToQDateTime; the fourth digit is cut off.
  QDateTime ToQDateTime() const;
  // "2026-12-14 13:05:09", the time as TFirebirdTime::ToString gives it.
  QString ToString() const;
  // Reads "2026-12-14" and a date with a time as TFirebirdTime::FromString reads it,
  // after a blank or a "T": "2026-12-14 13:05:09.7891".
  static std::optional<TFirebirdTimeStamp> FromString(QStringView AText);
  // A date and time of any of the value kinds: TFirebirdTimeStamp, TFirebirdTime, QDate,
  // QTime, QDateTime (its own date and time, whatever its zone) or a text that FromString
  // reads. A time alone lies on 30 December 1899, the day zero of the program's dates.
  static std::optional<TFirebirdTimeStamp> FromVariant(const QVariant& AValue);

  friend bool operator==(const TFirebirdTimeStamp& A, const TFirebirdTimeStamp& B) = default;
};
Q_DECLARE_METATYPE(TFirebirdTimeStamp)

// The shortest text that reads back as the same number: "0.1" for the FLOAT and for the
// DOUBLE PRECISION nearest to 0.1, as isql shows them.
QString ShortestNumberText(float AValue);
QString ShortestNumberText(double AValue);

// Registers the conversions of TDecimal (to QString and double), TFirebirdTime (to
// QString and QTime) and TFirebirdTimeStamp (to QString, QDateTime, QDate and QTime)
// with QVariant; called by the access layer before it hands out the first value.
void RegisterFirebirdValueTypes();

// Firebird keeps times in units of 1/10000 second; QTime holds milliseconds, so the
// fourth digit of the fraction is cut off when a time becomes a QTime. A TIMESTAMP has
// no time zone: it becomes a QDateTime in UTC that holds the stored date and time as
// they are, so that no local daylight-saving rule can shift it. Going the other way,
// a QDateTime's own date and time are stored, whatever its zone.
QDate FirebirdDateToQDate(ISC_DATE ADate);
ISC_DATE QDateToFirebirdDate(const QDate& ADate);
QTime FirebirdTimeToQTime(ISC_TIME ATime);
ISC_TIME QTimeToFirebirdTime(const QTime& ATime);
QDateTime FirebirdTimeStampToQDateTime(const ISC_TIMESTAMP& AStamp);
ISC_TIMESTAMP QDateTimeToFirebirdTimeStamp(const QDateTime& ADateTime);

// Texts with every stored digit: "2026-12-14", "13:05:09.1234",
// "2026-12-14 13:05:09.1234".
QString FirebirdDateText(ISC_DATE ADate);
QString FirebirdTimeText(ISC_TIME ATime);
QString FirebirdTimeStampText(const ISC_TIMESTAMP& AStamp);
