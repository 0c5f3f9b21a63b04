#include "platform/Firebird.Literals.h"

#include "platform/DataSet.Fields.h"
#include "platform/Firebird.Values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// The bytes of one x'...' literal.
constexpr qsizetype BytesPiece = 32000;
// The characters of one text literal: at most four bytes a character, so that a piece
// stays one literal in any character set (on a UTF8 connection one holds 16383).
constexpr qsizetype TextPiece = 8000;


// Operands joined by "||". A long chain is grouped in halves within parentheses, so
// that the depth of the expression, which the server walks recursively, stays small.
QString JoinedOperands(const QStringList& AOperands, qsizetype AFrom, qsizetype ACount)
{
  constexpr qsizetype MaxChain = 64;
  if (ACount <= MaxChain)
    return AOperands.mid(AFrom, ACount).join(QLatin1String(" || "));
  const qsizetype half = ACount / 2;
  return u'(' + JoinedOperands(AOperands, AFrom, half) + QLatin1String(") || (") +
         JoinedOperands(AOperands, AFrom + half, ACount - half) + u')';
}

} // namespace

// A text literal. Line breaks, carriage returns and the line separator, which the
// editor takes for a line break, are joined in as characters, so that each statement
// stays on one line and reads back with every character it had; so is the NUL
// character, which the script runners read as the end of the script.
namespace {

constexpr QChar LineSeparator(0x2028);

bool IsJoinedCharacter(QChar AChar)
{
  return AChar == u'\r' || AChar == u'\n' || AChar == u'\0' || AChar == LineSeparator;
}

bool HasJoinedCharacter(const QString& AText)
{
  return AText.contains(u'\r') || AText.contains(u'\n') || AText.contains(QChar(u'\0')) || AText.contains(LineSeparator);
}

// The character as an operand: ASCII_CHAR for the control characters, the bytes of the
// line separator in UTF-8 for it.
QString JoinedCharacter(QChar AChar)
{
  return AChar == LineSeparator ? QStringLiteral("_UTF8 x'E280A8'") : QStringLiteral("ASCII_CHAR(%1)").arg(AChar.unicode());
}

// A text without joined characters between single quotes, its quotes doubled.
void AppendQuotedText(QString& ATarget, const QString& AText)
{
  ATarget += u'\'';
  qsizetype from = 0;
  for (qsizetype quote = AText.indexOf(u'\''); quote >= 0; quote = AText.indexOf(u'\'', from))
  {
    ATarget.append(AText.constData() + from, quote + 1 - from);
    ATarget += u'\'';
    from = quote + 1;
  }
  ATarget.append(AText.constData() + from, AText.size() - from);
  ATarget += u'\'';
}

void AppendTextLiteral(QString& ATarget, const QString& AText)
{
  if (HasJoinedCharacter(AText))
    ATarget += SQLTextLiteral(AText);
  else
    AppendQuotedText(ATarget, AText);
}

} // namespace

QString SQLDelimitedIdentifier(const QString& AName)
{
  return u'"' + QString(AName).replace(u'"', QLatin1String("\"\"")) + u'"';
}

QString SQLTextLiteral(const QString& AText)
{
  if (!HasJoinedCharacter(AText))
  {
    QString text;
    AppendQuotedText(text, AText);
    return text;
  }
  QStringList operands;
  QString segment;
  const auto endSegment = [&operands, &segment] {
    operands << u'\'' + segment + u'\'';
    segment.clear();
  };
  for (qsizetype i = 0; i < AText.size(); ++i)
  {
    const QChar c = AText[i];
    if (c == u'\'')
      segment += QLatin1String("''");
    else if (IsJoinedCharacter(c))
    {
      endSegment();
      operands << JoinedCharacter(c);
      if (c == u'\r' && i + 1 < AText.size() && AText[i + 1] == u'\n')
      {
        operands << QStringLiteral("ASCII_CHAR(10)");
        ++i;
      }
    }
    else
      segment += c;
  }
  endSegment();
  return JoinedOperands(operands, 0, operands.size());
}

// Bytes as x'...' literals. One literal holds 32,767 bytes at most: longer values are
// joined pieces, the first cast to a BLOB so that the joined value can grow past the
// size of a string.
QString SQLBytesLiteral(const QByteArray& ABytes)
{
  if (ABytes.size() <= BytesPiece)
    return QLatin1String("x'") + QString::fromLatin1(ABytes.toHex().toUpper()) + QLatin1Char('\'');
  return SQLBlobLiteral(ABytes);
}

QString SQLBlobLiteral(const QByteArray& ABytes)
{
  QString text = QLatin1String("CAST(x'") + QString::fromLatin1(ABytes.left(BytesPiece).toHex().toUpper()) +
                 QLatin1String("' AS BLOB)");
  for (qsizetype at = BytesPiece; at < ABytes.size(); at += BytesPiece)
    text += QLatin1String(" || x'") + QString::fromLatin1(ABytes.mid(at, BytesPiece).toHex().toUpper()) + QLatin1Char('\'');
  return text;
}

QString SQLMemoLiteral(const QString& AText)
{
  if (AText.size() <= TextPiece)
    return SQLTextLiteral(AText);
  QStringList pieces;
  for (qsizetype at = 0; at < AText.size();)
  {
    qsizetype length = std::min(TextPiece, AText.size() - at);
    // A character of two UTF-16 units stays in one piece.
    if (at + length < AText.size() && AText[at + length - 1].isHighSurrogate())
      --length;
    pieces << QLatin1String("CAST(") + SQLTextLiteral(AText.mid(at, length)) + QLatin1String(" AS BLOB SUB_TYPE TEXT)");
    at += length;
  }
  return JoinedOperands(pieces, 0, pieces.size());
}

namespace {

// The shortest text of a double that reads back exactly, in the form Firebird reads as
// a floating-point number: a long run of digits alone would be an integer beyond 64 bits.
QString DoubleText(double AValue)
{
  const QString text = ShortestNumberText(AValue);
  if (text.size() <= 15 || text.contains(QLatin1Char('.')) || text.contains(QLatin1Char('e')))
    return text;
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, AValue, std::chars_format::scientific);
  return QString::fromLatin1(buffer, result.ptr - buffer);
}

// The number as an integer times a power of two, multiplied out in steps of 2^32 that
// are exact in binary floating point: for the numbers whose decimal text Firebird does
// not read back exactly.
QString PowerOfTwoLiteral(double AValue)
{
  int exponent = 0;
  qint64 mantissa = qint64(std::ldexp(std::frexp(AValue, &exponent), 53));
  exponent -= 53;
  while (mantissa % 2 == 0)
  {
    mantissa /= 2;
    ++exponent;
  }
  QString text = QStringLiteral("CAST(%1 AS DOUBLE PRECISION)").arg(mantissa);
  const QLatin1String operation(exponent < 0 ? " / " : " * ");
  for (int left = std::abs(exponent); left > 0; left -= 32)
    text += operation + QString::number(qint64(1) << std::min(left, 32));
  return text;
}

// The text without the "+" of its exponent, which Firebird does not need: the SQL
// formatter reads "1e+5" as "1e", "+" and "5" and sets them apart, which no longer runs.
QString WithoutExponentPlus(QString AText)
{
  return AText.replace(QLatin1String("e+"), QLatin1String("e"));
}

} // namespace

// A float as a number literal that reads back exactly. Firebird reads a decimal
// literal as a double and refuses one below about 1e-307; it reads the shortest text
// of the largest single-precision numbers as doubles beyond the largest of them.
QString SQLFloatLiteral(double AValue, bool ASingle)
{
  if (!std::isfinite(AValue))
    return QStringLiteral("NULL");
  if (ASingle)
  {
    const QString text = ShortestNumberText(float(AValue));
    return std::abs(text.toDouble()) > double(std::numeric_limits<float>::max()) ? PowerOfTwoLiteral(double(float(AValue)))
                                                                                 : WithoutExponentPlus(text);
  }
  if (AValue != 0 && std::abs(AValue) < 1e-300)
    return PowerOfTwoLiteral(AValue);
  return WithoutExponentPlus(DoubleText(AValue));
}

namespace {

// ACount decimal digits of AValue, zeros in front.
void AppendDigits(QString& ATarget, quint32 AValue, int ACount)
{
  char digits[10];
  for (int i = ACount - 1; i >= 0; --i, AValue /= 10)
    digits[i] = char('0' + AValue % 10);
  ATarget += QLatin1String(digits, ACount);
}

// The date as QDate writes "yyyy-MM-dd", written here digit by digit: through QDate's
// formatter the dates of a data pump cost more than all their other values together.
void AppendDateText(QString& ATarget, const QDate& ADate)
{
  const int year = ADate.year();
  if (!ADate.isValid() || year < 1 || year > 9999)
  {
    ATarget += ADate.toString(QStringLiteral("yyyy-MM-dd"));
    return;
  }
  AppendDigits(ATarget, quint32(year), 4);
  ATarget += u'-';
  AppendDigits(ATarget, quint32(ADate.month()), 2);
  ATarget += u'-';
  AppendDigits(ATarget, quint32(ADate.day()), 2);
}

// The time as TFirebirdTime::ToString writes it.
void AppendTimeText(QString& ATarget, const TFirebirdTime& ATime)
{
  constexpr quint32 UnitsPerDay = 24 * 3600 * quint32(ISC_TIME_SECONDS_PRECISION);
  const quint32 units = ATime.Units % UnitsPerDay;
  const quint32 seconds = units / ISC_TIME_SECONDS_PRECISION;
  AppendDigits(ATarget, seconds / 3600, 2);
  ATarget += u':';
  AppendDigits(ATarget, seconds / 60 % 60, 2);
  ATarget += u':';
  AppendDigits(ATarget, seconds % 60, 2);
  if (units % ISC_TIME_SECONDS_PRECISION != 0)
  {
    ATarget += u'.';
    AppendDigits(ATarget, units % ISC_TIME_SECONDS_PRECISION, 4);
  }
}

void AppendDateTimeLiteral(QString& ATarget, const TField& AField, const QVariant& AValue)
{
  const TFirebirdTimeStamp stamp = TFirebirdTimeStamp::FromVariant(AValue).value_or(TFirebirdTimeStamp());
  ATarget += u'\'';
  if (AField.DataType() == ftDate)
    AppendDateText(ATarget, stamp.Date);
  else if (AField.DataType() == ftTime)
    AppendTimeText(ATarget, stamp.Time);
  else
  {
    AppendDateText(ATarget, stamp.Date);
    if (stamp.Time.Units != 0)
    {
      ATarget += u' ';
      AppendTimeText(ATarget, stamp.Time);
    }
  }
  ATarget += u'\'';
}

} // namespace

// "YYYY-MM-DD", "HH:MM:SS" and both with a blank between, in quotes; a time with a
// fraction of a second keeps its every digit; a time stamp at midnight is its date.
QString SQLDateTimeLiteral(const TField& AField, const QVariant& AValue)
{
  QString text;
  AppendDateTimeLiteral(text, AField, AValue);
  return text;
}

QString SQLFieldLiteral(const TField& AField, bool ABlobs)
{
  QString text;
  AppendSQLFieldLiteral(text, AField, ABlobs);
  return text;
}

void AppendSQLFieldLiteral(QString& ATarget, const TField& AField, bool ABlobs)
{
  AppendSQLFieldLiteral(ATarget, AField, AField.Value(), ABlobs);
}

void AppendSQLFieldLiteral(QString& ATarget, const TField& AField, const QVariant& AValue, bool ABlobs)
{
  if (AValue.isNull())
  {
    ATarget += QLatin1String("NULL");
    return;
  }
  const bool bytes = AValue.typeId() == QMetaType::QByteArray;
  switch (AField.DataType())
  {
  case ftBlob:
  case ftMemo:
    if (!ABlobs)
      ATarget += QLatin1String("NULL");
    // Text goes in as text, which the server turns into the column's character set;
    // bytes, which that would change, go in as they stand.
    else if (AField.DataType() == ftMemo && !bytes)
      ATarget += SQLMemoLiteral(AValue.toString());
    else
      ATarget += SQLBlobLiteral(AValue.toByteArray());
    return;
  case ftBytes:
  case ftVarBytes: ATarget += SQLBytesLiteral(AValue.toByteArray()); return;
  case ftString:
  case ftWideString:
  case ftFixedChar:
  {
    if (bytes)
    {
      ATarget += SQLBytesLiteral(AValue.toByteArray());
      return;
    }
    // A text longer than one literal holds goes in as joined text BLOBs, which the
    // server turns into the column's string.
    const QString text = AValue.toString();
    if (text.size() > TextPiece)
      ATarget += SQLMemoLiteral(text);
    else
      AppendTextLiteral(ATarget, text);
    return;
  }
  case ftFloat: ATarget += SQLFloatLiteral(AValue.toDouble(), AField.Precision() == SinglePrecision); return;
  case ftDate:
  case ftTime:
  case ftDateTime: AppendDateTimeLiteral(ATarget, AField, AValue); return;
  default: break;
  }
  // Integers as QVariant::toString writes them, without a string of their own.
  if (AValue.typeId() == QMetaType::Int || AValue.typeId() == QMetaType::LongLong)
  {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, AValue.toLongLong());
    ATarget += QLatin1String(digits, result.ptr - digits);
    return;
  }
  ATarget += AField.ValueText(AValue);
}
