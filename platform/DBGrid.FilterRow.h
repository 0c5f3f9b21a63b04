#pragma once

#include "platform/DataSet.Types.h"
#include "platform/Firebird.Values.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

// What a value typed into a column's cell of a grid's filter row stands for, written
// as a condition that the data set's filter reads and that an SQL statement can take as
// its WHERE clause:
//   "abc"     a text column containing abc      "NAME" LIKE '%abc%'
//   "a*c"     a text matching the pattern        "NAME" LIKE 'a%c'
//   "12"      any other column equal to 12       "ID" = 12
//   ">= 5"    a comparison (=, <>, !=, <, <=, >, >=) with the value
// The field name goes in double quotes and a value that is not a number of a numeric
// field in single quotes, each with its quotes doubled, so that no typed text can end
// the literal. An empty text, or an operator without a value, stands for no condition.
// A date or time typed as the column shows it (AShown gives the first and the last value
// shown so) selects the rows shown with it: "= 17.12.2026 13:05" of a column shown to
// the minute gives every time within that minute; other texts are left to the server's
// reading of date literals. A number is read in the user's locale ("1,5" is 1.5 where the
// comma is the decimal separator). Raises EDatabaseError for a value that no reading
// makes a date or time of its column ("31.02.2026"), and for digits with separators the
// locale does not read ("1,000" in en_US): compared as text, they would select rows
// silently wrong.
// A floating point number typed as the column shows it (AShownNumber gives the bounds of
// the values shown so) selects the rows shown with it alike: "= -0.1" of a FLOAT column
// gives the FLOAT nearest -0.1, which lies a little below -0.1.
using TShownDateTimeRange = std::function<std::optional<std::pair<TFirebirdTimeStamp, TFirebirdTimeStamp>>(const QString&)>;
using TShownNumberRange = std::function<std::optional<std::pair<double, double>>(const QString&)>;
QString FilterRowCondition(const QString& AFieldName, TFieldType AFieldType, const QString& ATyped,
                           const TShownDateTimeRange& AShown = {}, const TShownNumberRange& AShownNumber = {});

// The conditions of several columns, all of which must hold.
QString JoinFilterRowConditions(const QStringList& AConditions);
