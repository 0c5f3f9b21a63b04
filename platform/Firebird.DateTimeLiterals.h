#pragma once

#include "platform/Firebird.Values.h"

#include <QStringView>
#include <optional>

enum TFirebirdDateTimeKind { dtkDate, dtkTime, dtkTimeStamp };

// A text as the server reads it into a DATE, TIME or TIMESTAMP, as users outside
// ISO countries type dates: "17.12.2026" (a point: day first), "12/17/2026" and
// "12-17-26" (month first), "2026-12-17" (a year of three or four digits first),
// "17-DEC-2026" and "Dec 17, 2026" (English month names of three letters or more), a
// missing year as the current one, two-digit years within 50 years of now; a time of
// hours and minutes, seconds and up to four digits of a fraction after the date; the
// words NOW, TODAY, TOMORROW and YESTERDAY. ANow stands for the current date and time.
// A time alone lies on 30 December 1899, as TFirebirdTimeStamp::FromVariant gives it.
// None for a text the server refuses.
std::optional<TFirebirdTimeStamp> ReadFirebirdDateTimeLiteral(QStringView AText, TFirebirdDateTimeKind AKind,
                                                              const TFirebirdTimeStamp& ANow);
// The same at the machine's current date and time.
std::optional<TFirebirdTimeStamp> ReadFirebirdDateTimeLiteral(QStringView AText, TFirebirdDateTimeKind AKind);

// The kind of a date, time or time stamp value (QDate, QTime, TFirebirdTime, QDateTime,
// TFirebirdTimeStamp); none for any other value.
std::optional<TFirebirdDateTimeKind> FirebirdDateTimeKindOf(const QVariant& AValue);
