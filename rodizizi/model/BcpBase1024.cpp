/*
 * Packs 5-byte groups into 10-bit values that index the alphabet, and reverses the shifts to
 * decode. Encode marks a short final group by making it 5 characters long instead of 4, and Decode
 * recovers the byte count from the text length and the trailing padding. Groups are found by
 * position alone, so Decode expects text without line breaks.
 */
#include "rodizizi/model/BcpBase1024.h"

#include "rodizizi/model/BcpBase4096.h"

#include <array>

const QString& TBase1024::DefaultAlphabet()
{
  static const QString alphabet = TBase4096::DefaultAlphabet().left(1024);
  return alphabet;
}

TBase1024::TBase1024(const QString& _Alphabet, QChar _Special, TEncoding* _textEncoding)
  : TBase(1024, _Alphabet.isEmpty() ? DefaultAlphabet() : _Alphabet, _Special, _textEncoding, false)
{
}

QString TBase1024::Encode(const QByteArray& AData) const
{
  const auto* in = reinterpret_cast<const quint8*>(AData.constData());
  const qsizetype n = AData.size();
  QString result(n / 5 * 4 + (n % 5 == 0 ? 0 : 5), Qt::Uninitialized);
  QChar* out = result.data();
  const QChar* alphabet = Alphabet().constData();
  for (qsizetype i = 0; i < n; i += 5)
  {
    const qsizetype count = std::min<qsizetype>(5, n - i);
    std::array<quint32, 5> b{};
    for (qsizetype j = 0; j < count; ++j)
      b[j] = in[i + j];
    // Each value takes its low bits from the earlier byte: bytes 0x01, 0x02 give 0x201, then 0.
    const std::array<quint32, 4> values = {
      b[0] | (b[1] & 3) << 8,
      b[1] >> 2 | (b[2] & 15) << 6,
      b[2] >> 4 | (b[3] & 63) << 4,
      b[3] >> 6 | b[4] << 2,
    };
    // A final group of r bytes writes r characters and 5 - r padding characters.
    const qsizetype written = count == 5 ? 4 : count;
    for (qsizetype j = 0; j < written; ++j)
      *out++ = alphabet[values[j]];
    for (qsizetype j = written; count < 5 && j < 5; ++j)
      *out++ = Special();
  }
  return result;
}

QByteArray TBase1024::Decode(const QString& AData) const
{
  const qsizetype length = AData.size();
  const qsizetype padding = PaddingCount(AData);
  // 6 bytes make 9 characters, 4 of them padding: 9 / 4 * 5 - 4 = 6. Three padding characters
  // alone would give -3, hence the clamp.
  const qsizetype outLength = std::max<qsizetype>(0, length / 4 * 5 - padding);
  QByteArray result(outLength, '\0');
  auto* out = reinterpret_cast<quint8*>(result.data());
  const auto decodeGroup = [&](qsizetype AFrom, qsizetype AOut, qsizetype ABytes) {
    const auto c = ValuesAt<4>(AData, AFrom);
    const std::array<quint32, 5> bytes = {
      c[0], c[0] >> 8 | c[1] << 2, c[1] >> 6 | c[2] << 4, c[2] >> 4 | c[3] << 6, c[3] >> 2,
    };
    PutBytes(out, outLength, AOut, bytes, ABytes);
  };
  qsizetype at = 0;
  qsizetype outAt = 0;
  // Stops one group early, even when that group is full, because the call after the loop sets its
  // byte count from the padding.
  for (; outAt < length / 4 * 5 - 5; at += 4, outAt += 5)
    decodeGroup(at, outAt, 5);
  decodeGroup(at, outAt, padding <= 4 ? 5 - padding : 0);
  return result;
}
