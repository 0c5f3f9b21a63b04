/*
 * Implements the default byte forms of a text coding, and Base64 on top of them. The base class
 * sends bytes through the string hooks DoEncode and DoDecode. TBase64Encoding turns this round:
 * its string forms convert to bytes and end in DoEncodeBytes and DoDecodeBytes, so binary data
 * need not be valid UTF-8.
 */
#include "platform/NetEncoding.h"

#include "platform/SharedInstance.h"

TNetEncoding::~TNetEncoding() = default;

TNetEncoding* TNetEncoding::Base64()
{
  return SharedInstance<TBase64Encoding>();
}

QByteArray TNetEncoding::DoEncodeBytes(const QByteArray& AInput) const
{
  return DoEncode(QString::fromUtf8(AInput)).toUtf8();
}

QByteArray TNetEncoding::DoDecodeBytes(const QByteArray& AInput) const
{
  return DoDecode(QString::fromUtf8(AInput)).toUtf8();
}

QString TNetEncoding::DoEncodeBytesToString(const QByteArray& AInput) const
{
  return QString::fromUtf8(DoEncodeBytes(AInput));
}

QByteArray TNetEncoding::DoDecodeStringToBytes(const QString& AInput) const
{
  return DoDecodeBytes(AInput.toUtf8());
}

TBase64Encoding::TBase64Encoding(int ACharsPerLine, const QString& ALineSeparator)
  : FCharsPerLine(ACharsPerLine), FLineSeparator(ALineSeparator.toUtf8())
{
}

QString TBase64Encoding::DoEncode(const QString& AInput) const
{
  return QString::fromLatin1(DoEncodeBytes(AInput.toUtf8()));
}

QString TBase64Encoding::DoDecode(const QString& AInput) const
{
  // Decoded bytes that are not valid UTF-8 become replacement characters here; DecodeStringToBytes
  // keeps them.
  return QString::fromUtf8(DoDecodeBytes(AInput.toUtf8()));
}

QByteArray TBase64Encoding::DoEncodeBytes(const QByteArray& AInput) const
{
  const QByteArray text = AInput.toBase64();
  // With 76 characters per line, 57 input bytes give exactly 76 characters and no separator; 58
  // bytes give 80, split into 76 and 4.
  if (FCharsPerLine <= 0 || text.size() <= FCharsPerLine)
    return text;
  QByteArray lines;
  lines.reserve(text.size() + text.size() / FCharsPerLine * FLineSeparator.size());
  for (qsizetype at = 0; at < text.size(); at += FCharsPerLine)
  {
    // Placing the separator before each line but the first leaves none after the last.
    if (at > 0)
      lines.append(FLineSeparator);
    lines.append(text.mid(at, FCharsPerLine));
  }
  return lines;
}

QByteArray TBase64Encoding::DoDecodeBytes(const QByteArray& AInput) const
{
  // Qt's lenient mode skips characters outside the alphabet.
  return QByteArray::fromBase64(AInput);
}

QString TBase64Encoding::DoEncodeBytesToString(const QByteArray& AInput) const
{
  return QString::fromLatin1(DoEncodeBytes(AInput));
}

QByteArray TBase64Encoding::DoDecodeStringToBytes(const QString& AInput) const
{
  return DoDecodeBytes(AInput.toUtf8());
}
