/*
 * Fills a format string from a list of arguments in one pass from left to right. Format parses
 * each specifier with ReadNumber, Convert turns the argument into text by type and precision, and
 * Format then pads that text to the width. Whatever does not fit goes to Invalid, which throws, so
 * no partial result is returned. Arguments left over are ignored.
 */
#include "platform/Format.h"

#include "platform/Convert.h"

namespace {

// Moves APos past the digits it reads; with no digit there it returns 0 and leaves APos alone.
int ReadNumber(const QString& AText, int& APos)
{
  int value = 0;
  while (APos < AText.size() && AText[APos].isDigit())
    value = value * 10 + AText[APos++].digitValue();
  return value;
}

[[noreturn]] void Invalid(const QString& AFormat)
{
  throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(AFormat));
}

// A precision of -1 means that none was given, which differs from 0: for text, 0 gives an empty
// string and -1 the whole text.
QString Convert(const QString& AFormat, QChar AType, int APrecision, const QVariant& AArg)
{
  const QMetaType::Type type = QMetaType::Type(AArg.typeId());
  const bool integral = type == QMetaType::Int || type == QMetaType::UInt || type == QMetaType::LongLong
    || type == QMetaType::ULongLong || type == QMetaType::Long || type == QMetaType::ULong
    || type == QMetaType::Short || type == QMetaType::UShort;
  switch (AType.toLower().unicode())
  {
    case 'd':
    case 'u':
    {
      if (!integral)
        Invalid(AFormat);
      const qint64 value = AArg.toLongLong();
      QString digits = QString::number(value < 0 ? -value : value);
      // The precision counts digits without the sign, so the sign is added last: -7 with precision
      // 3 becomes "-007".
      if (APrecision > digits.size())
        digits = digits.rightJustified(APrecision, QLatin1Char('0'));
      return value < 0 ? QLatin1Char('-') + digits : digits;
    }
    case 'x':
    {
      if (!integral)
        Invalid(AFormat);
      QString digits = QString::number(AArg.toULongLong(), 16).toUpper();
      return APrecision > digits.size() ? digits.rightJustified(APrecision, QLatin1Char('0')) : digits;
    }
    case 's':
      if (type != QMetaType::QString && type != QMetaType::QChar)
        Invalid(AFormat);
      return APrecision >= 0 ? AArg.toString().left(APrecision) : AArg.toString();
    case 'f':
      if (!integral && type != QMetaType::Double && type != QMetaType::Float)
        Invalid(AFormat);
      return QString::number(AArg.toDouble(), 'f', APrecision >= 0 ? APrecision : 2);
    default:
      Invalid(AFormat);
  }
}

} // namespace

QString Format(const QString& AFormat, const QVariantList& AArgs)
{
  QString result;
  int next = 0;
  int p = 0;
  while (p < AFormat.size())
  {
    const QChar c = AFormat[p++];
    if (c != QLatin1Char('%'))
    {
      result += c;
      continue;
    }
    if (p < AFormat.size() && AFormat[p] == QLatin1Char('%'))
    {
      result += QLatin1Char('%');
      ++p;
      continue;
    }
    // Digits here may be an index or a width, and only a colon after them tells. In "%1:5d" the 1
    // is the index; in "%5d" the position goes back to the 5, which is then read as the width.
    int start = p;
    int number = ReadNumber(AFormat, p);
    if (p < AFormat.size() && AFormat[p] == QLatin1Char(':') && p > start)
    {
      // Specifiers without an index go on from here: after "%1:s" a plain "%s" takes argument 2.
      next = number;
      ++p;
    }
    else
      p = start;
    const bool left = p < AFormat.size() && AFormat[p] == QLatin1Char('-');
    if (left)
      ++p;
    const int width = ReadNumber(AFormat, p);
    int precision = -1;
    if (p < AFormat.size() && AFormat[p] == QLatin1Char('.'))
    {
      ++p;
      precision = ReadNumber(AFormat, p);
    }
    if (p >= AFormat.size() || next >= AArgs.size())
      Invalid(AFormat);
    const QString text = Convert(AFormat, AFormat[p++], precision, AArgs.at(next++));
    // The width only pads and never cuts: "%5.3d" with -7 gives " -007", and a longer text stays
    // whole.
    result += left ? text.leftJustified(width) : text.rightJustified(width);
  }
  return result;
}
