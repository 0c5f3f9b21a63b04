#pragma once

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QTime>
#include <ibase.h>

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

// Registers TDecimal's conversions to QString and double with QVariant; called by the
// access layer before it hands out the first value.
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
