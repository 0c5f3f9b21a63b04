#pragma once

#include "platform/Color.h"
#include "platform/Exception.h"

#include <QString>

class QIODevice;
class TFont;

// A print settings stream that cannot be read: it ends inside a field, or a count or
// length is negative or larger than the bytes left. The message names the field.
class ERodiziziPrintSettingsError : public Exception
{
public:
  using Exception::Exception;
};

// Little-endian fields of the print settings stream. Every length and count is checked
// against the bytes the stream has left before anything is allocated for it.
class TRodiziziPrintStreamReader
{
public:
  explicit TRodiziziPrintStreamReader(QIODevice* AStream) : FStream(AStream) {}

  bool ReadBoolean(const char* AField);
  quint8 ReadByte(const char* AField);
  qint32 ReadInteger(const char* AField);
  double ReadDouble(const char* AField);
  // An int32 count of UTF-16 code units, then the code units.
  QString ReadString(const char* AField);
  // A count of items of at least AMinItemSize bytes each.
  int ReadCount(const char* AField, int AMinItemSize);
  void ReadFont(TFont& AFont, const char* AField);

private:
  void ReadBytes(char* ABuffer, qint64 ACount, const char* AField);
  qint64 BytesLeft() const;

  QIODevice* FStream;
};

class TRodiziziPrintStreamWriter
{
public:
  explicit TRodiziziPrintStreamWriter(QIODevice* AStream) : FStream(AStream) {}

  void WriteBoolean(bool AValue) { WriteByte(AValue ? 1 : 0); }
  void WriteByte(quint8 AValue);
  void WriteInteger(qint32 AValue);
  void WriteDouble(double AValue);
  void WriteString(const QString& AValue);
  void WriteFont(const TFont& AFont);

private:
  void WriteBytes(const char* AData, qint64 ACount);

  QIODevice* FStream;
};

// The smallest font record: its fixed fields and an empty name.
constexpr int PrintFontRecordMinSize = 1 + 4 + 4 + 4 + 1 + 4 + 1;
