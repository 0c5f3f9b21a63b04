#pragma once

#include "platform/Exception.h"

#include <QByteArray>
#include <QString>

// Raised when bytes are not valid in the encoding they are decoded with.
class EEncodingError : public Exception
{
public:
  using Exception::Exception;
};

// The platform's text encodings: bytes to text and back, each with the byte-order
// mark it writes in front of a file. The instances live as long as the program.
class TEncoding
{
public:
  TEncoding(const TEncoding&) = delete;
  TEncoding& operator=(const TEncoding&) = delete;
  virtual ~TEncoding();

  static const TEncoding* UTF8();              // preamble EF BB BF
  static const TEncoding* Unicode();           // UTF-16 little-endian, FF FE
  static const TEncoding* BigEndianUnicode();  // UTF-16 big-endian, FE FF
  static const TEncoding* ANSI();              // Windows-1252, no preamble

  // The encoding whose byte-order mark starts ABytes, or nullptr; ALength gets its size.
  static const TEncoding* FromPreamble(const QByteArray& ABytes, int& ALength);

  virtual QByteArray Preamble() const = 0;
  virtual QByteArray GetBytes(const QString& AText) const = 0;
  // Raises EEncodingError when the bytes are not valid in this encoding.
  virtual QString GetString(const QByteArray& ABytes) const = 0;

protected:
  TEncoding() = default;
};
