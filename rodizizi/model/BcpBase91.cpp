/*
 * Packs bytes into a bit queue, lowest bits first, and writes 13 or 14 bits as two base-91 digits,
 * the low digit first. Decode rebuilds each pair, repeats the same width test on it and drains
 * whole bytes. The two tests must stay identical, or the bit positions drift apart.
 */
#include "rodizizi/model/BcpBase91.h"

#include "rodizizi/model/BcpUtils.h"

const QString& TBase91::DefaultAlphabet()
{
  // The order sets the digit values, from 0 for 'A' to 90 for 0x22.
  static const QString alphabet = AlphabetFromRanges({
    {u'A', u'Z'}, {u'a', u'z'}, {u'0', u'9'}, {0x21, 0x21}, {0x23, 0x26}, {0x28, 0x2C}, {0x2E, 0x2F},
    {0x3A, 0x40}, {0x5B, 0x5B}, {0x5D, 0x60}, {0x7B, 0x7E}, {0x22, 0x22},
  });
  return alphabet;
}

TBase91::TBase91(const QString& _Alphabet, QChar _Special, TEncoding* _textEncoding)
  : TBase(91, _Alphabet.isEmpty() ? DefaultAlphabet() : _Alphabet, _Special, _textEncoding, false)
{
  SetBlockBitsCount(13);
  SetBlockCharsCount(2);
}

QString TBase91::Encode(const QByteArray& AData) const
{
  // 13 bits give at least two characters; 8n bits give at most 2 * ceil(8n / 13) + 2.
  QString result(AData.size() * 16 / 13 + 4, Qt::Uninitialized);
  QChar* const begin = result.data();
  QChar* out = begin;
  const QChar* alphabet = Alphabet().constData();
  quint32 queue = 0;
  int bits = 0;
  for (const char byte : AData)
  {
    queue |= quint32(quint8(byte)) << bits;
    bits += 8;
    // Waits for 14 bits, so that either width can be taken.
    if (bits > 13)
    {
      quint32 value = queue & 8191;
      // Two digits reach 91 * 91 - 1 = 8280, which is 88 above 8192. A low part up to 88 therefore
      // leaves room for a 14th bit.
      if (value > 88)
      {
        queue >>= 13;
        bits -= 13;
      }
      else
      {
        value = queue & 16383;
        queue >>= 14;
        bits -= 14;
      }
      *out++ = alphabet[value % 91];
      *out++ = alphabet[value / 91];
    }
  }
  if (bits > 0)
  {
    *out++ = alphabet[queue % 91];
    if (bits > 7 || queue > 90)
      *out++ = alphabet[queue / 91];
  }
  result.truncate(out - begin);
  return result;
}

QByteArray TBase91::Decode(const QString& AData) const
{
  QByteArray result;
  result.reserve(AData.size());
  qint32 pending = -1;
  quint32 queue = 0;
  int bits = 0;
  for (const QChar c : AData)
  {
    const qint32 digit = CharValue(c);
    // Skipped before pairing, so a line break between two digits does no harm.
    if (digit < 0)
      continue;
    if (pending < 0)
    {
      pending = digit;
      continue;
    }
    pending += digit * 91;
    queue |= quint32(pending) << bits;
    bits += (pending & 8191) > 88 ? 13 : 14;
    while (bits > 7)
    {
      result.append(char(queue & 0xFF));
      queue >>= 8;
      bits -= 8;
    }
    pending = -1;
  }
  if (pending >= 0)
    result.append(char((queue | quint32(pending) << bits) & 0xFF));
  return result;
}
