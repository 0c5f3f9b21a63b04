/*
 * Converts print settings fields to and from bytes, with the reader and the writer as mirror
 * images. Fields carry no tag or type, so they must be read in exactly the order they were
 * written. Reads end in ReadBytes and writes in WriteBytes, which turn a short transfer into an
 * exception. Neither class opens or closes the stream; both just advance its position.
 */
#include "rodizizi/model/Rodizizi.Print.Stream.h"

#include "platform/Encoding.h"
#include "platform/FileError.h"
#include "platform/Font.h"
#include "rodizizi/control/Rodizizi.PaintHelper.h"

#include <QIODevice>
#include <QtEndian>
#include <cstring>

namespace {

// The font record's character set and pitch: the default ones, which the fonts here
// do not keep.
constexpr quint8 DefaultCharset = 1;
constexpr quint8 DefaultPitch = 0;
// Far beyond any print font, and small enough for pixel arithmetic at any resolution.
constexpr qint32 MaxFontSize = 4096;

// A style's enum value is its bit number, so value 2 is tested with mask 4. Bits that belong to no
// style are ignored.
TFontStyles StyleOfBits(quint8 ABits)
{
  TFontStyles style;
  for (TFontStyle s : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
    if (ABits & (1 << int(s)))
      style.Include(s);
  return style;
}

}  // namespace

qint64 TRodiziziPrintStreamReader::BytesLeft() const
{
  // On a sequential device this counts only the bytes that have arrived so far, so the settings
  // should be wholly available before reading starts.
  return FStream->bytesAvailable();
}

void TRodiziziPrintStreamReader::ReadBytes(char* ABuffer, qint64 ACount, const char* AField)
{
  // The first test fails before anything is consumed; the second catches a device that delivers
  // less than it announced.
  if (ACount > BytesLeft() || FStream->read(ABuffer, ACount) != ACount)
    throw ERodiziziPrintSettingsError(
      QStringLiteral("Print settings: the stream ends inside %1").arg(QLatin1String(AField)));
}

quint8 TRodiziziPrintStreamReader::ReadByte(const char* AField)
{
  char value = 0;
  ReadBytes(&value, 1, AField);
  return quint8(value);
}

bool TRodiziziPrintStreamReader::ReadBoolean(const char* AField)
{
  return ReadByte(AField) != 0;
}

qint32 TRodiziziPrintStreamReader::ReadInteger(const char* AField)
{
  char bytes[4];
  ReadBytes(bytes, 4, AField);
  // Assembled from bytes, so the result does not depend on the host's byte order.
  return qFromLittleEndian<qint32>(bytes);
}

double TRodiziziPrintStreamReader::ReadDouble(const char* AField)
{
  char bytes[8];
  ReadBytes(bytes, 8, AField);
  const quint64 bits = qFromLittleEndian<quint64>(bytes);
  double value;
  // Copies the bit pattern unchanged, so NaN and infinities come through and are left to the
  // caller.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

int TRodiziziPrintStreamReader::ReadCount(const char* AField, int AMinItemSize)
{
  const qint32 count = ReadInteger(AField);
  // The product is 64-bit because a large count would overflow an int. With 8 bytes left, 4 items
  // of 2 bytes pass and 5 are refused. Items may be larger than the minimum, so their own reads
  // can still fail.
  if (count < 0 || qint64(count) * AMinItemSize > BytesLeft())
    throw ERodiziziPrintSettingsError(
      QStringLiteral("Print settings: invalid %1 (%2)").arg(QLatin1String(AField)).arg(count));
  return count;
}

QString TRodiziziPrintStreamReader::ReadString(const char* AField)
{
  const int length = ReadCount(AField, 2);
  QByteArray bytes(qsizetype(length) * 2, Qt::Uninitialized);
  ReadBytes(bytes.data(), bytes.size(), AField);
  QString text(length, Qt::Uninitialized);
  for (int i = 0; i < length; ++i)
    text[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
  return text;
}

// The size is applied after the height, so it decides the font's height.
void TRodiziziPrintStreamReader::ReadFont(TFont& AFont, const char* AField)
{
  // Character set, height and pitch are read only to step over them; leaving one out would shift
  // the fields that follow. The font changes as fields arrive, so an exception midway leaves the
  // earlier ones set.
  ReadByte(AField);
  AFont.SetColor(TColor(ReadInteger(AField)));
  ReadInteger(AField);
  const int nameLength = ReadCount(AField, 1);
  QByteArray name(nameLength, Qt::Uninitialized);
  ReadBytes(name.data(), nameLength, AField);
  AFont.SetName(TEncoding::ANSI()->GetString(name));
  ReadByte(AField);
  const qint32 size = ReadInteger(AField);
  // Checked before the font sees it; negative sizes down to the same limit are accepted.
  if (size < -MaxFontSize || size > MaxFontSize)
    throw ERodiziziPrintSettingsError(
      QStringLiteral("Print settings: invalid %1 size (%2)").arg(QLatin1String(AField)).arg(size));
  AFont.SetSize(size);
  AFont.SetStyle(StyleOfBits(ReadByte(AField)));
}

void TRodiziziPrintStreamWriter::WriteBytes(const char* AData, qint64 ACount)
{
  // A partial write counts as a failure too.
  if (FStream->write(AData, ACount) != ACount)
    throw EWriteError(FStream->errorString());
}

void TRodiziziPrintStreamWriter::WriteByte(quint8 AValue)
{
  const char value = char(AValue);
  WriteBytes(&value, 1);
}

void TRodiziziPrintStreamWriter::WriteInteger(qint32 AValue)
{
  char bytes[4];
  qToLittleEndian(AValue, bytes);
  WriteBytes(bytes, 4);
}

void TRodiziziPrintStreamWriter::WriteDouble(double AValue)
{
  quint64 bits;
  std::memcpy(&bits, &AValue, sizeof bits);
  char bytes[8];
  qToLittleEndian(bits, bytes);
  WriteBytes(bytes, 8);
}

void TRodiziziPrintStreamWriter::WriteString(const QString& AValue)
{
  // Counts UTF-16 code units, not characters: a letter and a surrogate pair give 3, followed by 6
  // bytes.
  WriteInteger(qint32(AValue.size()));
  QByteArray bytes(AValue.size() * 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < AValue.size(); ++i)
    qToLittleEndian(AValue[i].unicode(), bytes.data() + 2 * i);
  WriteBytes(bytes.constData(), bytes.size());
}

// The height is the platform's: negative for a character height in pixels. The name
// goes in the ANSI code page, one byte per character.
void TRodiziziPrintStreamWriter::WriteFont(const TFont& AFont)
{
  // The order must match ReadFont, and a change to the fixed fields must also reach
  // PrintFontRecordMinSize. That is 19 bytes, so an 11-letter ANSI name makes a record of 30.
  WriteByte(DefaultCharset);
  WriteInteger(qint32(AFont.Color()));
  WriteInteger(-AFont.Height());
  const QByteArray name = TEncoding::ANSI()->GetBytes(AFont.Name());
  // The length is that of the encoded bytes, which is what ReadFont takes from the stream.
  WriteInteger(qint32(name.size()));
  WriteBytes(name.constData(), name.size());
  WriteByte(DefaultPitch);
  WriteInteger(AFont.Size());
  // The style set is stored as the stock fonts number their styles.
  WriteByte(quint8(StockFontPattern(AFont.Style())));
}
