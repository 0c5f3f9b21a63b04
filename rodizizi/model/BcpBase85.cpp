/*
 * Converts between 4-byte blocks, read as big-endian 32-bit numbers, and five base-85 digits.
 * Encode writes the optional frame, the full blocks and then a short last block, and trims the
 * buffer to what was used. Decode strips the frame, adds up digits by place value and emits 4
 * bytes per five digits. FPrefixPostfix steers both directions, so it must have the same setting
 * for encoding and decoding, except that empty data is never framed.
 */
#include "rodizizi/model/BcpBase85.h"

#include "platform/Exception.h"
#include "rodizizi/model/BcpUtils.h"

#include <array>

namespace {

constexpr std::array<quint32, 5> PlaceValues = {52200625, 614125, 7225, 85, 1};
const char Prefix[] = "<~";
const char Postfix[] = "~>";

} // namespace

const QString& TBase85::DefaultAlphabet()
{
  static const QString alphabet = AlphabetFromRanges({{u'!', u'u'}});
  return alphabet;
}

TBase85::TBase85(const QString& _Alphabet, QChar _Special, bool _prefixPostfix, TEncoding* _textEncoding)
  : TBase(85, _Alphabet.isEmpty() ? DefaultAlphabet() : _Alphabet, _Special, _textEncoding, false),
    FPrefixPostfix(_prefixPostfix)
{
  // Five digits are needed for 32 bits: 85^5 = 4437053125 is just above 2^32, while four digits
  // fall far short.
  SetBlockBitsCount(32);
  SetBlockCharsCount(5);
}

QString TBase85::Encode(const QByteArray& AData) const
{
  if (AData.isEmpty())
    return QString();
  const auto* in = reinterpret_cast<const quint8*>(AData.constData());
  const qsizetype n = AData.size();
  // An upper bound, as "z" and a short last block take fewer than 5 characters; the truncate at
  // the end drops the excess.
  QString result((n + 3) / 4 * 5 + (FPrefixPostfix ? 4 : 0), Qt::Uninitialized);
  QChar* const begin = result.data();
  QChar* out = begin;
  const QChar* alphabet = Alphabet().constData();
  if (FPrefixPostfix)
  {
    *out++ = QLatin1Char(Prefix[0]);
    *out++ = QLatin1Char(Prefix[1]);
  }
  // Division yields the last digit first, so all five are computed before the leading ACount are
  // written.
  const auto writeDigits = [&](quint32 AValue, int ACount) {
    std::array<QChar, 5> digits;
    for (int j = 4; j >= 0; --j, AValue /= 85)
      digits[j] = alphabet[AValue % 85];
    for (int j = 0; j < ACount; ++j)
      *out++ = digits[j];
  };
  qsizetype i = 0;
  for (; i + 4 <= n; i += 4)
  {
    const quint32 value = quint32(in[i]) << 24 | quint32(in[i + 1]) << 16 | quint32(in[i + 2]) << 8 | in[i + 3];
    if (value == 0)
      *out++ = QLatin1Char('z');
    else
      writeDigits(value, 5);
  }
  if (i < n)
  {
    // A final partial group, zeros included, is written as digits, never as "z".
    quint32 value = 0;
    for (qsizetype j = 0; j < n - i; ++j)
      value |= quint32(in[i + j]) << (24 - 8 * j);
    // One character more than the bytes left: the single byte 0x41 becomes 0x41000000, whose first
    // two digits are 20 and 75.
    writeDigits(value, int(n - i) + 1);
  }
  if (FPrefixPostfix)
  {
    *out++ = QLatin1Char(Postfix[0]);
    *out++ = QLatin1Char(Postfix[1]);
  }
  result.truncate(out - begin);
  return result;
}

QByteArray TBase85::Decode(const QString& AData) const
{
  // Must precede the frame check, because Encode gives an empty text without a frame even when the
  // frame is on.
  if (AData.isEmpty())
    return QByteArray();
  QStringView text(AData);
  if (FPrefixPostfix)
  {
    // The frame must be whole: "<~>" begins with one and ends with the other, but the
    // two overlap.
    if (text.size() < 4 || !text.startsWith(QLatin1String(Prefix), Qt::CaseInsensitive)
        || !text.endsWith(QLatin1String(Postfix), Qt::CaseInsensitive))
      throw Exception(QStringLiteral("ASCII85 encoded data should begin with \"%1\" and end with \"%2\"")
                        .arg(QLatin1String(Prefix), QLatin1String(Postfix)));
    text = text.mid(2, text.size() - 4);
  }
  QByteArray result;
  // Merely a first guess: a "z" yields 4 bytes from one character, and append then grows the
  // array.
  result.reserve(text.size() / 5 * 4 + 4);
  const auto appendBytes = [&](quint32 AValue, int ACount) {
    for (int j = 0; j < ACount; ++j)
      result.append(char(AValue >> (24 - 8 * j)));
  };
  quint32 value = 0;
  int count = 0;
  for (const QChar c : text)
  {
    if (c == QLatin1Char('z'))
    {
      if (count != 0)
        throw Exception(QStringLiteral("The character 'z' is invalid inside an ASCII85 block."));
      appendBytes(0, 4);
      continue;
    }
    value += quint32(CharValue(c)) * PlaceValues[count];
    if (++count == 5)
    {
      appendBytes(value, 4);
      value = 0;
      count = 0;
    }
  }
  // One digit carries less than 8 bits, so it cannot stand for a byte.
  if (count == 1)
    throw Exception(QStringLiteral("The last block of ASCII85 data cannot be a single byte."));
  // The dropped digits made the value too small, so one unit of the last digit present is added.
  // Digits 20 and 75 give 1090071875, whose top byte is 0x40; adding 614125 restores 0x41.
  if (count > 1)
    appendBytes(value + PlaceValues[count - 1], count - 1);
  return result;
}
