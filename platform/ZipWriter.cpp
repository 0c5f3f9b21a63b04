/*
 * Builds a ZIP archive front to back without seeking, so the device need not allow it. Each entry
 * goes out as a local header, deflated data and a descriptor, and FEntries keeps what the closing
 * directory must repeat. Everything written passes through Put, which keeps FOffset in step with
 * the output. Calls run BeginEntry, Write as often as needed and EndEntry for each entry, then
 * Finish once.
 */
#include "platform/ZipWriter.h"

#include "platform/FileError.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <limits>
#include <zlib.h>

namespace {

constexpr quint32 LocalHeaderSignature = 0x04034b50;
constexpr quint32 DataDescriptorSignature = 0x08074b50;
constexpr quint32 CentralHeaderSignature = 0x02014b50;
constexpr quint32 EndSignature = 0x06054b50;
// Sizes in the data descriptor; the name in UTF-8.
constexpr quint16 ZipFlags = 0x0008 | 0x0800;
constexpr quint16 ZipDeflated = 8;
constexpr quint16 ZipVersion = 20;
constexpr quint64 ZipLimit = std::numeric_limits<quint32>::max();
// The sheet of a spreadsheet is mostly repeated markup: the fastest level packs it
// nearly as well as the default and takes a third of the time.
constexpr int ZipLevel = Z_BEST_SPEED;
constexpr qsizetype ZipOutputChunk = 1 << 16;

// The type of the argument sets the width of the field: quint16(0) adds two bytes, quint32(0)
// four. A constant passed with another type would shift everything behind it.
template <typename T>
void AppendLittleEndian(QByteArray& ABytes, T AValue)
{
  const T value = qToLittleEndian(AValue);
  ABytes.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

// Narrows a 64-bit count to the 32-bit field of the format, raising an error instead of cutting it
// off.
quint32 ZipChecked(quint64 AValue)
{
  if (AValue > ZipLimit)
    throw EWriteError(QStringLiteral("the file would be larger than 4 GB, which a ZIP archive cannot hold"));
  return quint32(AValue);
}

} // namespace

struct TZipWriter::TDeflater
{
  z_stream Stream{};
  TDeflater()
  {
    // Negative window bits ask zlib for bare deflate data, without its own header and checksum,
    // which ZIP does not expect.
    if (deflateInit2(&Stream, ZipLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw EWriteError(QStringLiteral("the compressor could not start"));
  }
  ~TDeflater() { deflateEnd(&Stream); }
};

quint32 Crc32(quint32 ACrc, const char* AData, qsizetype ASize)
{
  while (ASize > 0)
  {
    // zlib takes the length as a 32-bit uInt, so longer data goes in pieces of 1 GiB, each
    // continuing the checksum of the last.
    const uInt piece = uInt(std::min<qsizetype>(ASize, 1 << 30));
    ACrc = quint32(crc32(ACrc, reinterpret_cast<const Bytef*>(AData), piece));
    AData += piece;
    ASize -= piece;
  }
  return ACrc;
}

TZipWriter::TZipWriter(QIODevice& ADevice, const QDateTime& ATime) : FDevice(ADevice)
{
  const QDate date = ATime.date();
  const QTime time = ATime.time();
  // Seven bits for the years since 1980, four for the month, five for the day: 15 March 2024 gives
  // 44 << 9 | 3 << 5 | 15, which is 0x586F. Earlier years count as 1980.
  FDosDate = quint16(((std::max(date.year(), 1980) - 1980) << 9) | (date.month() << 5) | date.day());
  // Five bits are left for the seconds, so they are stored halved: 31 becomes 15 and reads back as
  // 30.
  FDosTime = quint16((time.hour() << 11) | (time.minute() << 5) | (time.second() / 2));
}

TZipWriter::~TZipWriter() = default;

// Offsets count from the first byte this writer put out, not from the position of the device. A
// short write is an error, since the rest of the archive would no longer match its offsets.
void TZipWriter::Put(const QByteArray& ABytes)
{
  if (FDevice.write(ABytes) != ABytes.size())
    throw EWriteError(FDevice.errorString());
  FOffset += quint64(ABytes.size());
}

void TZipWriter::BeginEntry(const QString& AName)
{
  if (FInEntry)
    EndEntry();
  TEntry entry;
  entry.Name = AName.toUtf8();
  entry.Offset = FOffset;
  ZipChecked(FOffset);
  QByteArray header;
  AppendLittleEndian(header, LocalHeaderSignature);
  AppendLittleEndian(header, ZipVersion);
  AppendLittleEndian(header, ZipFlags);
  AppendLittleEndian(header, ZipDeflated);
  AppendLittleEndian(header, FDosTime);
  AppendLittleEndian(header, FDosDate);
  // Checksum, compressed size and size are not known yet; the flags send the reader to the
  // descriptor behind the data.
  AppendLittleEndian(header, quint32(0));
  AppendLittleEndian(header, quint32(0));
  AppendLittleEndian(header, quint32(0));
  AppendLittleEndian(header, quint16(entry.Name.size()));
  AppendLittleEndian(header, quint16(0));
  header += entry.Name;
  Put(header);
  // The entry is listed only once its header is out, so a failed header leaves none behind for the
  // directory.
  FEntries.push_back(entry);
  FDeflater = std::make_unique<TDeflater>();
  FInEntry = true;
}

void TZipWriter::Deflate(const char* AData, qsizetype ASize, bool AFinish)
{
  z_stream& stream = FDeflater->Stream;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AData));
  stream.avail_in = uInt(ASize);
  // A full output buffer may mean that zlib holds more, so the loop goes on until a pass leaves
  // room. If the data ended exactly at the buffer's end, the extra pass yields nothing and returns
  // Z_BUF_ERROR, which is harmless; only Z_STREAM_ERROR counts as a failure.
  do
  {
    FOutput.resize(ZipOutputChunk);
    stream.next_out = reinterpret_cast<Bytef*>(FOutput.data());
    stream.avail_out = uInt(ZipOutputChunk);
    if (deflate(&stream, AFinish ? Z_FINISH : Z_NO_FLUSH) == Z_STREAM_ERROR)
      throw EWriteError(QStringLiteral("the compressor failed"));
    const qsizetype produced = ZipOutputChunk - qsizetype(stream.avail_out);
    if (produced > 0)
    {
      // Put writes the whole array, so it is cut to the bytes produced; the next pass sets it back
      // to full size.
      FOutput.resize(produced);
      Put(FOutput);
      FEntries.back().CompressedSize += quint64(produced);
    }
  } while (stream.avail_out == 0);
}

void TZipWriter::Write(const char* AData, qsizetype ASize)
{
  if (!FInEntry || ASize <= 0)
    return;
  TEntry& entry = FEntries.back();
  entry.Crc = Crc32(entry.Crc, AData, ASize);
  entry.Size += quint64(ASize);
  // zlib counts in 32 bits.
  for (qsizetype done = 0; done < ASize;)
  {
    const qsizetype piece = std::min<qsizetype>(ASize - done, 1 << 30);
    Deflate(AData + done, piece, false);
    done += piece;
  }
}

void TZipWriter::EndEntry()
{
  if (!FInEntry)
    return;
  // Brings out what zlib still holds. This must come before the descriptor, because these bytes
  // count towards CompressedSize.
  Deflate(nullptr, 0, true);
  FDeflater.reset();
  FInEntry = false;
  const TEntry& entry = FEntries.back();
  QByteArray descriptor;
  AppendLittleEndian(descriptor, DataDescriptorSignature);
  AppendLittleEndian(descriptor, entry.Crc);
  AppendLittleEndian(descriptor, ZipChecked(entry.CompressedSize));
  AppendLittleEndian(descriptor, ZipChecked(entry.Size));
  Put(descriptor);
}

void TZipWriter::AddEntry(const QString& AName, const QByteArray& AData)
{
  BeginEntry(AName);
  Write(AData);
  EndEntry();
}

void TZipWriter::Finish()
{
  EndEntry();
  // Taken after EndEntry, whose last data and descriptor still move the offset.
  const quint64 start = FOffset;
  QByteArray directory;
  for (const TEntry& entry : FEntries)
  {
    AppendLittleEndian(directory, CentralHeaderSignature);
    AppendLittleEndian(directory, ZipVersion);
    AppendLittleEndian(directory, ZipVersion);
    AppendLittleEndian(directory, ZipFlags);
    AppendLittleEndian(directory, ZipDeflated);
    AppendLittleEndian(directory, FDosTime);
    AppendLittleEndian(directory, FDosDate);
    AppendLittleEndian(directory, entry.Crc);
    // Plain casts are enough here: EndEntry has checked both sizes and BeginEntry the offset.
    AppendLittleEndian(directory, quint32(entry.CompressedSize));
    AppendLittleEndian(directory, quint32(entry.Size));
    AppendLittleEndian(directory, quint16(entry.Name.size()));
    AppendLittleEndian(directory, quint16(0));
    AppendLittleEndian(directory, quint16(0));
    AppendLittleEndian(directory, quint16(0));
    AppendLittleEndian(directory, quint16(0));
    AppendLittleEndian(directory, quint32(0));
    AppendLittleEndian(directory, quint32(entry.Offset));
    directory += entry.Name;
  }
  // The size covers the entry records alone, so it is taken before the end record joins the same
  // buffer.
  const quint32 size = quint32(directory.size());
  AppendLittleEndian(directory, EndSignature);
  AppendLittleEndian(directory, quint16(0));
  AppendLittleEndian(directory, quint16(0));
  AppendLittleEndian(directory, quint16(FEntries.size()));
  AppendLittleEndian(directory, quint16(FEntries.size()));
  AppendLittleEndian(directory, size);
  AppendLittleEndian(directory, ZipChecked(start));
  AppendLittleEndian(directory, quint16(0));
  Put(directory);
}
