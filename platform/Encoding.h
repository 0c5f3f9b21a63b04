#pragma once

#include "platform/Exception.h"

#include <QByteArray>
#include <QString>
#include <memory>

// Raised when a text encoding cannot be created or used.
class EEncodingError : public Exception
{
public:
  using Exception::Exception;
};

// A text encoding: turns UTF-16 text into bytes of one code page and back, and knows
// the byte-order mark (preamble) that marks a file written with it. Characters that a
// single-byte code page cannot hold become "?". The shared instances are owned by the class and live until shutdown.
class TEncoding
{
public:
  TEncoding() = default;
  TEncoding(const TEncoding&) = delete;
  TEncoding& operator=(const TEncoding&) = delete;
  virtual ~TEncoding();

  virtual QByteArray GetBytes(const QString& AText) const = 0;
  virtual QString GetString(const QByteArray& ABytes) const = 0;
  virtual QByteArray GetPreamble() const = 0;
  virtual std::unique_ptr<TEncoding> Clone() const = 0;
  virtual int CodePage() const noexcept = 0;
  virtual bool IsSingleByte() const noexcept = 0;
  virtual QString EncodingName() const = 0;
  // Whether the encoding gives every character of the text bytes of its own, so that
  // decoding them gives the text back.
  virtual bool CanEncode(const QString& AText) const;

  static TEncoding* UTF8();
  static TEncoding* Unicode();
  static TEncoding* BigEndianUnicode();
  static TEncoding* ANSI();
  static TEncoding* ASCII();
  static TEncoding* Default();

  // A new encoding of the code page: 65001, 1200, 1201, 1252, 20127 or 28591.
  static std::unique_ptr<TEncoding> GetEncoding(int ACodePage);
  // With AEncoding empty: sets it to the standard encoding whose preamble starts the
  // buffer (UTF-8, UTF-16 LE or BE), else to ADefaultEncoding, and returns the length of
  // that preamble (0 for the default). With AEncoding set: the length of its preamble
  // when the buffer starts with it, else 0.
  static int GetBufferEncoding(const QByteArray& ABuffer, const TEncoding*& AEncoding,
                               const TEncoding* ADefaultEncoding = Default());
  static bool IsStandardEncoding(const TEncoding* AEncoding) noexcept;
  static QByteArray Convert(const TEncoding& ASource, const TEncoding& ADestination, const QByteArray& ABytes);
};

// Bytes that are no valid UTF-8 raise EEncodingError, unless the encoding was made to
// replace them with U+FFFD.
class TUTF8Encoding : public TEncoding
{
public:
  explicit TUTF8Encoding(bool AReplaceInvalid = false) : FReplaceInvalid(AReplaceInvalid) {}

  QByteArray GetBytes(const QString& AText) const override;
  QString GetString(const QByteArray& ABytes) const override;
  QByteArray GetPreamble() const override;
  std::unique_ptr<TEncoding> Clone() const override;
  int CodePage() const noexcept override { return 65001; }
  bool IsSingleByte() const noexcept override { return false; }
  QString EncodingName() const override;

protected:
  bool ReplacesInvalid() const noexcept { return FReplaceInvalid; }

private:
  bool FReplaceInvalid;
};

class TUnicodeEncoding : public TEncoding
{
public:
  QByteArray GetBytes(const QString& AText) const override;
  QString GetString(const QByteArray& ABytes) const override;
  QByteArray GetPreamble() const override;
  std::unique_ptr<TEncoding> Clone() const override;
  int CodePage() const noexcept override { return 1200; }
  bool IsSingleByte() const noexcept override { return false; }
  QString EncodingName() const override;
};

class TBigEndianUnicodeEncoding : public TEncoding
{
public:
  QByteArray GetBytes(const QString& AText) const override;
  QString GetString(const QByteArray& ABytes) const override;
  QByteArray GetPreamble() const override;
  std::unique_ptr<TEncoding> Clone() const override;
  int CodePage() const noexcept override { return 1201; }
  bool IsSingleByte() const noexcept override { return false; }
  QString EncodingName() const override;
};

// A single-byte code page: 1252 (the ANSI code page, Windows Western European),
// 28591 (ISO 8859-1) or 20127 (US-ASCII). It has no preamble.
class TMBCSEncoding : public TEncoding
{
public:
  explicit TMBCSEncoding(int ACodePage);

  QByteArray GetBytes(const QString& AText) const override;
  QString GetString(const QByteArray& ABytes) const override;
  QByteArray GetPreamble() const override;
  std::unique_ptr<TEncoding> Clone() const override;
  int CodePage() const noexcept override { return FCodePage; }
  bool IsSingleByte() const noexcept override { return true; }
  QString EncodingName() const override;
  bool CanEncode(const QString& AText) const override;

private:
  char16_t ToChar(quint8 AByte) const noexcept;
  char ToByte(char16_t AChar) const noexcept;

  int FCodePage;
};
