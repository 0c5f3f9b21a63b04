/*
 * Turns what is typed into a filter cell into a piece of SQL condition. FilterRowCondition splits
 * off a leading operator and hands the value to FilterRowComparison, which chooses a literal by
 * the field's type; a text column without an operator gets LIKE instead. Where a shown value
 * stands for several stored ones, the comparison is made with the ends of that range. Values that
 * cannot be read as the column's type either become quoted text or raise EDatabaseError.
 * JoinFilterRowConditions then combines the results of several columns.
 */
#include "platform/DBGrid.FilterRow.h"

#include "platform/DBGrid.Columns.h"
#include "platform/Firebird.DateTimeLiterals.h"
#include "platform/Firebird.Literals.h"
#include "platform/TypedNumber.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// Doubling the quotes keeps the value one literal: O'Neil becomes 'O''Neil'.
QString FilterRowQuotedText(const QString& AText)
{
  return QLatin1Char('\'') + QString(AText).replace(QLatin1String("'"), QLatin1String("''")) + QLatin1Char('\'');
}

bool IsTextType(TFieldType AType)
{
  return AType == ftString || AType == ftWideString || AType == ftFixedChar || AType == ftMemo;
}

bool IsDateTimeType(TFieldType AType)
{
  return AType == ftDate || AType == ftTime || AType == ftDateTime;
}

// Digits, signs and separators only: a number to the user, whatever the locale reads.
bool LooksLikeNumber(const QString& AText)
{
  // The group separator depends on the locale and may be a kind of blank, so it is asked for and
  // not listed with the fixed signs.
  const QString group = QLocale().groupSeparator();
  bool digit = false;
  for (const QChar c : AText)
  {
    digit = digit || c.isDigit();
    if (!c.isDigit() && !QStringLiteral("+-.,").contains(c) && !group.contains(c))
      return false;
  }
  // Signs and separators alone, such as "-", are no number.
  return digit;
}

// A number as the filter and SQL both read it, from what the user typed ("+1,5" gives
// "1.5" where the comma is the decimal separator); empty when the text is no plain
// decimal number.
QString NumberLiteral(const QString& AText)
{
  // Only a point is accepted here, since the pattern is applied to the text TypedNumberText gives
  // back and not to the typed one.
  static const QRegularExpression number(QStringLiteral("^([+-]?)([0-9]+)(?:\\.([0-9]+))?$"));
  const std::optional<QString> typed = TypedNumberText(AText);
  // Only text made like a number raises an error. Other text, such as "abc", goes on as an empty
  // string, fails the pattern and gives an empty result.
  if (!typed && LooksLikeNumber(AText))
    throw EDatabaseError(TypedNumberSeparatorMessage(AText, QStringLiteral("number")));
  const QRegularExpressionMatch match = number.match(typed.value_or(QString()));
  if (!match.hasMatch())
    return QString();
  QString literal = match.captured(1) == QLatin1String("-") ? QStringLiteral("-") : QString();
  literal += match.captured(2);
  if (match.hasCaptured(3))
    literal += QLatin1Char('.') + match.captured(3);
  return literal;
}

// A numeric field whose value is no number falls through to the quoted form. The words TRUE and
// FALSE are matched in any case and returned in capitals without quotes.
QString ValueLiteral(TFieldType AType, const QString& AValue)
{
  if (IsNumericFieldType(AType))
  {
    const QString number = NumberLiteral(AValue);
    if (!number.isEmpty())
      return number;
  }
  if (AType == ftBoolean)
    for (const char* word : {"TRUE", "FALSE"})
      if (AValue.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
        return QLatin1String(word);
  return FilterRowQuotedText(AValue);
}

QString DateTimeLiteral(TFieldType AType, const TFirebirdTimeStamp& AValue)
{
  if (AType == ftDate)
    return FilterRowQuotedText(AValue.Date.toString(QStringLiteral("yyyy-MM-dd")));
  return FilterRowQuotedText(AType == ftTime ? AValue.Time.ToString() : AValue.ToString());
}

// A bound of the values a FLOAT or DOUBLE PRECISION shows alike: sixteen digits lie
// between them and the next ones. The server reads no digit below 1e-307.
QString FloatLiteral(double AValue)
{
  // Zero is handled apart because its logarithm is minus infinity. The digit count puts the last
  // digit no lower than 1e-307: a value near 1e-300 gets -300 + 308 = 8 digits, one near 1 gets
  // the full 16.
  const int magnitude = AValue == 0 ? 0 : int(std::floor(std::log10(std::abs(AValue))));
  return QString::number(AValue, 'g', std::clamp(magnitude + 308, 1, 16));
}

// The comparison with every value from the literal AFirst to ALast, as the column shows
// them alike.
QString RangeComparison(const QString& AName, const QString& AOperator, const QString& AFirst, const QString& ALast)
{
  if (AFirst == ALast)
    return AName + QLatin1Char(' ') + AOperator + QLatin1Char(' ') + AFirst;
  if (AOperator == QLatin1String("="))
    return QStringLiteral("(%1 >= %2 AND %1 <= %3)").arg(AName, AFirst, ALast);
  if (AOperator == QLatin1String("<>") || AOperator == QLatin1String("!="))
    return QStringLiteral("(%1 < %2 OR %1 > %3)").arg(AName, AFirst, ALast);
  // If a shown value covers 10 to 19, "<" and ">=" compare with 10, ">" and "<=" with 19, so the
  // whole range falls on one side.
  const bool fromFirst = AOperator == QLatin1String("<") || AOperator == QLatin1String(">=");
  return AName + QLatin1Char(' ') + AOperator + QLatin1Char(' ') + (fromFirst ? AFirst : ALast);
}

// A date or time the server would not read stays out: compared as text, it would select
// rows by their characters.
void CheckDateTimeLiteral(TFieldType AType, const QString& AValue)
{
  const TFirebirdDateTimeKind kind = AType == ftDate ? dtkDate : AType == ftTime ? dtkTime : dtkTimeStamp;
  if (!ReadFirebirdDateTimeLiteral(AValue, kind))
    throw EDatabaseError(QStringLiteral("'%1' is not a valid %2")
                           .arg(AValue, QLatin1String(kind == dtkDate ? "date" : kind == dtkTime ? "time" : "date and time")));
}

QString FilterRowComparison(const QString& AName, const QString& AOperator, TFieldType AType, const QString& AValue,
                           const TShownDateTimeRange& AShown, const TShownNumberRange& AShownNumber)
{
  if (IsDateTimeType(AType))
  {
    // An empty AShown, or one that finds no range for the text, leads on to the check and the
    // plain literal below.
    if (AShown)
      if (const auto range = AShown(AValue))
        return RangeComparison(AName, AOperator, DateTimeLiteral(AType, range->first), DateTimeLiteral(AType, range->second));
    CheckDateTimeLiteral(AType, AValue);
  }
  if (AType == ftFloat && AShownNumber)
    if (const auto range = AShownNumber(AValue))
      return RangeComparison(AName, AOperator, FloatLiteral(range->first), FloatLiteral(range->second));
  return AName + QLatin1Char(' ') + AOperator + QLatin1Char(' ') + ValueLiteral(AType, AValue);
}

} // namespace

QString FilterRowCondition(const QString& AFieldName, TFieldType AFieldType, const QString& ATyped, const TShownDateTimeRange& AShown,
                           const TShownNumberRange& AShownNumber)
{
  const QString typed = ATyped.trimmed();
  if (typed.isEmpty())
    return QString();
  const QString name = SQLDelimitedIdentifier(AFieldName);
  // The operators of two characters must be tried first; otherwise ">= 5" would be taken as ">"
  // with the value "= 5".
  for (const char* op : {">=", "<=", "<>", "!=", "=", ">", "<"})
    if (typed.startsWith(QLatin1String(op)))
    {
      const QString value = typed.mid(qsizetype(qstrlen(op))).trimmed();
      if (value.isEmpty())
        return QString();
      return FilterRowComparison(name, QLatin1String(op), AFieldType, value, AShown, AShownNumber);
    }
  if (!IsTextType(AFieldType))
    return FilterRowComparison(name, QStringLiteral("="), AFieldType, typed, AShown, AShownNumber);
  // A typed wildcard makes the text a pattern for the whole value, so no further "%" is put around
  // it.
  if (typed.contains(QLatin1Char('*')) || typed.contains(QLatin1Char('%')))
    return name + QLatin1String(" LIKE ") + FilterRowQuotedText(QString(typed).replace(QLatin1Char('*'), QLatin1Char('%')));
  return name + QLatin1String(" LIKE ") + FilterRowQuotedText(QLatin1Char('%') + typed + QLatin1Char('%'));
}

// The parentheses keep an OR within one condition from mixing with the ANDs between them. An empty
// list gives an empty text; in a list of several, each condition must be non-empty, as an empty
// one would become "()".
QString JoinFilterRowConditions(const QStringList& AConditions)
{
  if (AConditions.size() == 1)
    return AConditions.first();
  QStringList parts;
  for (const QString& condition : AConditions)
    parts.append(QLatin1Char('(') + condition + QLatin1Char(')'));
  return parts.join(QLatin1String(" AND "));
}
