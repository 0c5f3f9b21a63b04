/*
 * Parses integer literals, with TryStrToInt64 doing the work for all the other functions. The int
 * versions add the 32-bit rules, the StrToInt pair turns a failure into EConvertError, and the Def
 * functions turn it into the default. The Try functions leave AValue alone when they fail.
 */
#include "platform/Convert.h"

#include <limits>

bool TryStrToInt64(const QString& AText, qint64& AValue)
{
  const QString text = AText.trimmed();
  bool negative = false;
  int start = 0;
  if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')))
  {
    negative = text.startsWith(QLatin1Char('-'));
    start = 1;
  }
  int base = 10;
  if (text.mid(start, 1) == QLatin1String("$"))
  {
    base = 16;
    start += 1;
  }
  else if (text.mid(start, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0)
  {
    base = 16;
    start += 2;
  }
  const QString digits = text.mid(start);
  // A lone sign or prefix, such as "-" or "$", ends here.
  if (digits.isEmpty())
    return false;
  bool ok = false;
  const quint64 magnitude = digits.toULongLong(&ok, base);
  // The one sign allowed was taken before the prefix, so "+-5" and "$+5" are refused. The plus
  // needs its own test because toULongLong accepts it.
  if (!ok || digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
    return false;
  // Hexadecimal literals are bit patterns: "$FFFFFFFFFFFFFFFF" is -1.
  if (base == 10 && magnitude > quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0))
    return false;
  const qint64 value = qint64(magnitude);
  AValue = negative ? -value : value;
  return true;
}

bool TryStrToInt(const QString& AText, int& AValue)
{
  qint64 value = 0;
  if (!TryStrToInt64(AText, value))
    return false;
  const bool hex = AText.contains(QLatin1Char('$')) || AText.contains(QLatin1String("0x"), Qt::CaseInsensitive);
  // "$FFFFFFFF" arrives as 4294967295 and becomes -1, a 32-bit pattern, while the same number in
  // decimal fails the range test below.
  if (hex && value >= 0 && value <= qint64(std::numeric_limits<quint32>::max()))
    value = qint64(qint32(quint32(value)));
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    return false;
  AValue = int(value);
  return true;
}

qint64 StrToInt64(const QString& AText)
{
  qint64 value = 0;
  if (!TryStrToInt64(AText, value))
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(AText));
  return value;
}

int StrToInt(const QString& AText)
{
  int value = 0;
  if (!TryStrToInt(AText, value))
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(AText));
  return value;
}

int StrToIntDef(const QString& AText, int ADefault)
{
  int value = 0;
  return TryStrToInt(AText, value) ? value : ADefault;
}

bool StrToBoolDef(const QString& AText, bool ADefault)
{
  if (AText.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
    return true;
  if (AText.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
    return false;
  // Numbers are trimmed but the words above are not: " 1" is true, while " true" gives the
  // default.
  qint64 value = 0;
  return TryStrToInt64(AText, value) ? value != 0 : ADefault;
}
