#pragma once

#include <QByteArray>
#include <QString>

// A text coding that turns a string into another string and back (Base64, hexadecimal
// notations, rotations ...). Subclasses supply the string forms; the byte forms read
// the bytes as UTF-8, code the text and return the result's UTF-8 bytes, unless a
// subclass codes bytes directly.
class TNetEncoding
{
public:
  TNetEncoding() = default;
  TNetEncoding(const TNetEncoding&) = delete;
  TNetEncoding& operator=(const TNetEncoding&) = delete;
  virtual ~TNetEncoding();

  QString Encode(const QString& AInput) const { return DoEncode(AInput); }
  QString Decode(const QString& AInput) const { return DoDecode(AInput); }
  QByteArray Encode(const QByteArray& AInput) const { return DoEncodeBytes(AInput); }
  QByteArray Decode(const QByteArray& AInput) const { return DoDecodeBytes(AInput); }
  QString EncodeBytesToString(const QByteArray& AInput) const { return DoEncodeBytesToString(AInput); }
  QByteArray DecodeStringToBytes(const QString& AInput) const { return DoDecodeStringToBytes(AInput); }

  // The shared Base64 coding: 76 characters per line, lines ended by CR LF.
  static TNetEncoding* Base64();

protected:
  virtual QString DoEncode(const QString& AInput) const = 0;
  virtual QString DoDecode(const QString& AInput) const = 0;
  virtual QByteArray DoEncodeBytes(const QByteArray& AInput) const;
  virtual QByteArray DoDecodeBytes(const QByteArray& AInput) const;
  virtual QString DoEncodeBytesToString(const QByteArray& AInput) const;
  virtual QByteArray DoDecodeStringToBytes(const QString& AInput) const;
};

// Base64 of RFC 4648 with padding. The encoder ends a line with ALineSeparator after
// every ACharsPerLine characters (never after the last one; 0 means one line). The
// decoder skips every character outside the alphabet, line breaks included.
class TBase64Encoding : public TNetEncoding
{
public:
  explicit TBase64Encoding(int ACharsPerLine = 76, const QString& ALineSeparator = QStringLiteral("\r\n"));

protected:
  QString DoEncode(const QString& AInput) const override;
  QString DoDecode(const QString& AInput) const override;
  QByteArray DoEncodeBytes(const QByteArray& AInput) const override;
  QByteArray DoDecodeBytes(const QByteArray& AInput) const override;
  QString DoEncodeBytesToString(const QByteArray& AInput) const override;
  QByteArray DoDecodeStringToBytes(const QString& AInput) const override;

private:
  int FCharsPerLine;
  QByteArray FLineSeparator;
};
