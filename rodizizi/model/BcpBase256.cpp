/*
 * Maps each byte to one character and back by direct lookup, so text and data have equal length
 * and need neither grouping nor padding.
 */
#include "rodizizi/model/BcpBase256.h"

#include "rodizizi/model/BcpUtils.h"

const QString& TBase256::DefaultAlphabet()
{
  // The ranges hold 1 + 92 + 163 = 256 characters, the count CheckAlphabet demands.
  static const QString alphabet = AlphabetFromRanges({{0x21, 0x21}, {0x23, 0x7E}, {0xA0, 0x142}});
  return alphabet;
}

TBase256::TBase256(const QString& _Alphabet, QChar _Special, TEncoding* _textEncoding)
  : TBase(256, _Alphabet.isEmpty() ? DefaultAlphabet() : _Alphabet, _Special, _textEncoding, false)
{
}

QString TBase256::Encode(const QByteArray& AData) const
{
  QString result(AData.size(), Qt::Uninitialized);
  QChar* out = result.data();
  const QChar* alphabet = Alphabet().constData();
  for (const char byte : AData)
    *out++ = alphabet[quint8(byte)];
  return result;
}

QByteArray TBase256::Decode(const QString& AData) const
{
  QByteArray result(AData.size(), Qt::Uninitialized);
  char* out = result.data();
  // A character outside the alphabet has the value -1, which the cast turns into byte 255.
  for (const QChar c : AData)
    *out++ = char(quint8(CharValue(c)));
  return result;
}
