/*
 * Turns bytes into characters of 5 bits and back. Encode leaves the bit work to
 * EncodeMostSignificantFirst and supplies the character count of a short last group. Decode first
 * works out from the padding how many bytes the text holds, then fills the whole groups and
 * finally the short one.
 */
#include "rodizizi/model/BcpBase32.h"

#include <array>

const QString& TBase32::DefaultAlphabet()
{
  static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567");
  return alphabet;
}

TBase32::TBase32(const QString& _Alphabet, QChar _Special, TEncoding* _textEncoding)
  : TBase(32, _Alphabet.isEmpty() ? DefaultAlphabet() : _Alphabet, _Special, _textEncoding, false)
{
}

QString TBase32::Encode(const QByteArray& AData) const
{
  // 1, 2, 3 or 4 bytes fill 2, 4, 5 or 7 characters.
  static constexpr std::array<int, 5> Written = {0, 2, 4, 5, 7};
  return EncodeMostSignificantFirst(AData, 5, 5, [](int ACount) { return Written[ACount]; });
}

QByteArray TBase32::Decode(const QString& AData) const
{
  const qsizetype length = AData.size();
  const qsizetype padding = PaddingCount(AData);
  qsizetype missing = 0;
  // The padding tells how many of the last group's 5 bytes are absent: 6 padding characters leave
  // 2 * 5 = 10 bits, enough for one byte, so 4 are missing.
  switch (padding)
  {
    case 1: missing = 1; break;
    case 3: missing = 2; break;
    case 4: missing = 3; break;
    case 6: missing = 4; break;
    default: break;
  }
  // For 8 characters, 6 of them padding, this gives (8 + 4 - 6 + 7) / 8 * 5 - 4 = 1 byte.
  const qsizetype outLength = std::max<qsizetype>(0, (length + missing - padding + 7) / 8 * 5 - missing);
  QByteArray result(outLength, '\0');
  auto* out = reinterpret_cast<quint8*>(result.data());
  // Bytes of one group of up to 8 characters starting at AFrom, as far as they fit.
  const auto decodeGroup = [&](qsizetype AFrom, qsizetype AOut, qsizetype ABytes) {
    const auto v = ValuesAt<8>(AData, AFrom);
    const std::array<quint32, 5> bytes = {
      v[0] << 3 | v[1] >> 2,
      v[1] << 6 | v[2] << 1 | v[3] >> 4,
      v[3] << 4 | v[4] >> 1,
      v[4] << 7 | v[5] << 2 | v[6] >> 3,
      v[6] << 5 | v[7],
    };
    PutBytes(out, outLength, AOut, bytes, ABytes);
  };
  qsizetype at = 0;
  qsizetype outAt = 0;
  for (; outAt < outLength / 5 * 5; at += 8, outAt += 5)
    decodeGroup(at, outAt, 5);
  if (missing > 0)
    decodeGroup(at, outAt, 5 - missing);
  return result;
}
