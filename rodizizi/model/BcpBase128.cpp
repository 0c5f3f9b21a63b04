/*
 * Writes 7-byte groups as 8 characters through the base class packer and unpacks them here with
 * matching shifts. Every encoded group is 8 characters long, padding included, so Decode gets the
 * byte count by subtracting the padding from the full capacity.
 */
#include "rodizizi/model/BcpBase128.h"

#include "rodizizi/model/BcpUtils.h"

#include <array>

// The ranges leave out '=', the default Special, which the base constructor would reject inside
// the alphabet.
const QString& TBase128::DefaultAlphabet()
{
  // The hyphen stands after the semicolon, out of code-point order.
  static const QString alphabet = AlphabetFromRanges({
    {0x21, 0x21}, {0x23, 0x25}, {0x28, 0x2A}, {0x2C, 0x2C}, {0x2E, 0x2E}, {0x30, 0x3B}, {0x2D, 0x2D},
    {0x40, 0x5B}, {0x5D, 0x5F}, {0x61, 0x7E}, {0xA1, 0xAC}, {0xAE, 0xCE},
  });
  return alphabet;
}

TBase128::TBase128(const QString& _Alphabet, QChar _Special, TEncoding* _textEncoding)
  : TBase(128, _Alphabet.isEmpty() ? DefaultAlphabet() : _Alphabet, _Special, _textEncoding, false)
{
}

QString TBase128::Encode(const QByteArray& AData) const
{
  // One byte needs 2 characters, since 8 bits do not fit in 7; the 6 spare bits are zero.
  return EncodeMostSignificantFirst(AData, 7, 7, [](int ACount) { return ACount + 1; });
}

QByteArray TBase128::Decode(const QString& AData) const
{
  const qsizetype length = AData.size();
  const qsizetype padding = PaddingCount(AData);
  // One byte becomes 8 characters with 6 padding: 15 / 8 * 7 - 6 = 1.
  const qsizetype outLength = std::max<qsizetype>(0, (length + 7) / 8 * 7 - padding);
  QByteArray result(outLength, '\0');
  auto* out = reinterpret_cast<quint8*>(result.data());
  // Byte j of a group takes the low 7 - j bits of character j and the top j + 1 bits of
  // character j + 1.
  const auto decodeGroup = [&](qsizetype AFrom, qsizetype AOut, qsizetype ABytes) {
    const auto v = ValuesAt<8>(AData, AFrom);
    std::array<quint32, 7> bytes;
    for (std::size_t j = 0; j < bytes.size(); ++j)
      bytes[j] = v[j] << (j + 1) | v[j + 1] >> (6 - j);
    PutBytes(out, outLength, AOut, bytes, ABytes);
  };
  qsizetype at = 0;
  qsizetype outAt = 0;
  for (; outAt < outLength / 7 * 7; at += 8, outAt += 7)
    decodeGroup(at, outAt, 7);
  // Without padding the loop has already written every byte; otherwise the last group holds 1 to 6
  // bytes.
  if (padding >= 1 && padding <= 6)
    decodeGroup(at, outAt, 7 - padding);
  return result;
}
