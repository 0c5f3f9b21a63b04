/*
 * Reads and replaces whole files, and converts between raw bytes and lines of Base64 text held as
 * UTF-16 little endian. Reading goes from ReadLineFile to ForEachBase64Line, whose callback gets
 * bytes that DecodeUTF8 can turn into text. For writing, one buffer is begun with UTF16FileStart,
 * grows through the two Append functions and goes to WriteLineFile. File errors are raised,
 * whereas a line that does not decode is passed over. The guard class at the end is independent of
 * this and only switches a data set's filter.
 */
#include "app/sqleditor/Reredure.SQLEditor.LineFile.h"

#include "platform/DataSet.h"
#include "platform/Exception.h"
#include "platform/FileError.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <array>

namespace {

constexpr QFileDevice::Permissions OwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A folder needs the execute right as well, or its owner could not reach the files in it.
constexpr QFileDevice::Permissions OwnerOnlyFolder = OwnerOnlyFile | QFileDevice::ExeOwner;

constexpr char Base64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of each Base64 digit by its character, -1 for the other characters below 128.
constexpr std::array<qint8, 128> Base64Values = [] {
  std::array<qint8, 128> values{};
  // Zero can't mark a character as foreign, since it is the value of "A".
  values.fill(-1);
  for (int i = 0; i < 64; ++i)
    values[size_t(Base64Digits[i])] = qint8(i);
  return values;
}();

char16_t UnitAt(const uchar* AUnits, qsizetype AIndex) noexcept
{
  return char16_t(AUnits[2 * AIndex] | AUnits[2 * AIndex + 1] << 8);
}

// The bytes of ALength UTF-16 little-endian units decoded into ABytes: whole groups of
// four Base64 digits, "=" only as the last one or two units. False for other units.
bool DecodeBase64Units(const uchar* AUnits, qsizetype ALength, QByteArray& ABytes)
{
  // An empty line passes this test and decodes to no bytes, so it reaches the callback too.
  if (ALength % 4 != 0)
    return false;
  qsizetype padding = 0;
  // A third "=" is left to the loop below, where its value of -1 rejects the line.
  while (padding < 2 && padding < ALength && UnitAt(AUnits, ALength - 1 - padding) == u'=')
    ++padding;
  // Eight units ending in one "=" give 8 / 4 * 3 - 1 = 5 bytes.
  ABytes.resize(ALength / 4 * 3 - padding);
  auto* out = reinterpret_cast<uchar*>(ABytes.data());
  quint32 group = 0;
  for (qsizetype i = 0; i < ALength - padding; ++i)
  {
    const char16_t unit = UnitAt(AUnits, i);
    const int value = unit < 128 ? Base64Values[unit] : -1;
    if (value < 0)
      return false;
    group = group << 6 | quint32(value);
    if (i % 4 == 3)
    {
      *out++ = uchar(group >> 16);
      *out++ = uchar(group >> 8);
      *out++ = uchar(group);
      group = 0;
    }
  }
  // The last group's "=" stand for zero bits, of which no byte is written.
  if (padding > 0)
  {
    // For "TQ==" the digits 19 and 16 make 1232; shifted by 12 that is 0x4D0000, whose top byte is
    // the single byte 0x4D.
    group <<= 6 * padding;
    *out++ = uchar(group >> 16);
    if (padding == 1)
      *out++ = uchar(group >> 8);
  }
  return true;
}

} // namespace

QByteArray ReadLineFile(const QString& APath)
{
  if (QFileInfo(APath).isDir())
    throw EFOpenError(APath, QStringLiteral("It is a folder."));
  QFile file(APath);
  if (!file.open(QIODevice::ReadOnly))
    throw EFOpenError(APath, file.errorString());
  QByteArray data = file.readAll();
  // readAll reports no failure itself, so a read broken off halfway shows only here.
  if (file.error() != QFileDevice::NoError)
    throw EReadError(file.errorString());
  return data;
}

void WriteLineFile(const QString& APath, const QByteArray& AData, bool ACreateFolder)
{
  const QFileInfo info(APath);
  if (ACreateFolder && !info.dir().exists())
  {
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, OwnerOnlyFolder))
      throw EFCreateError(APath, QStringLiteral("Can't create path ") + folder);
  }
  if (info.isDir())
    throw EFCreateError(APath, QStringLiteral("It is a folder."));
  QSaveFile file(APath);
  if (!file.open(QIODevice::WriteOnly))
    throw EFCreateError(APath, file.errorString());
  // The rights are narrowed before the first byte is written, so the content does not lie in a
  // file that others may read.
  if (!file.setPermissions(OwnerOnlyFile) || file.write(AData) != AData.size())
  {
    const QString reason = file.errorString();
    file.cancelWriting();
    throw EWriteError(reason);
  }
  if (!CommitWhole(file))
    throw EWriteError(file.errorString());
}

void ForEachBase64Line(const QByteArray& AData, const std::function<void(QByteArrayView)>& AOnLine)
{
  QByteArrayView data(AData);
  if (data.startsWith("\xFF\xFE"))
    data = data.sliced(2);
  const auto* units = reinterpret_cast<const uchar*>(data.data());
  // The division drops an odd last byte.
  const qsizetype count = data.size() / 2;
  const auto isBreak = [units](qsizetype AIndex) {
    const char16_t unit = UnitAt(units, AIndex);
    return unit == u'\r' || unit == u'\n';
  };
  QByteArray bytes;
  for (qsizetype start = 0; start < count;)
  {
    qsizetype end = start;
    while (end < count && !isBreak(end))
      ++end;
    if (DecodeBase64Units(units + 2 * start, end - start, bytes))
      AOnLine(bytes);
    const bool crLf = end + 1 < count && UnitAt(units, end) == u'\r' && UnitAt(units, end + 1) == u'\n';
    // After the last line without a break, start becomes count + 1, which ends the loop as well.
    start = end + (crLf ? 2 : 1);
  }
}

void AppendBase64UTF16(QByteArray& AFile, QByteArrayView ABytes)
{
  const qsizetype length = ABytes.size();
  const qsizetype at = AFile.size();
  // Each group of up to three bytes takes four digits of two bytes: 5 bytes need (5 + 2) / 3 * 8 =
  // 16. The resize may move the buffer, so ABytes must not point into AFile.
  AFile.resize(at + (length + 2) / 3 * 8);
  char* out = AFile.data() + at;
  const auto put = [&out](char ADigit) {
    out[0] = ADigit;
    out[1] = 0;
    out += 2;
  };
  const auto* in = reinterpret_cast<const uchar*>(ABytes.data());
  qsizetype i = 0;
  for (; i + 3 <= length; i += 3)
  {
    const quint32 group = quint32(in[i]) << 16 | quint32(in[i + 1]) << 8 | in[i + 2];
    put(Base64Digits[group >> 18]);
    put(Base64Digits[(group >> 12) & 63]);
    put(Base64Digits[(group >> 6) & 63]);
    put(Base64Digits[group & 63]);
  }
  if (i < length)
  {
    // One byte left over gives two digits and "==", two give three digits and "=": 4D becomes
    // "TQ==", 4D 61 becomes "TWE=".
    const bool two = i + 1 < length;
    const quint32 group = quint32(in[i]) << 16 | (two ? quint32(in[i + 1]) << 8 : 0);
    put(Base64Digits[group >> 18]);
    put(Base64Digits[(group >> 12) & 63]);
    put(two ? Base64Digits[(group >> 6) & 63] : '=');
    put('=');
  }
}

QByteArray UTF16FileStart()
{
  return QByteArray("\xFF\xFE", 2);
}

void AppendUTF16LineBreak(QByteArray& AFile)
{
  // The length is given because the zero bytes would otherwise end the string early.
  AFile.append("\r\0\n\0", 4);
}

bool DecodeUTF8(QByteArrayView ABytes, QString& AText)
{
  // Stateless makes a sequence cut off at the end an error instead of the start of a next call's
  // input.
  QStringDecoder decoder(QStringConverter::Utf8,
                         QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
  // The assignment runs the conversion, so hasError is asked after it.
  AText = decoder.decode(ABytes);
  return !decoder.hasError();
}

// Remembers the state it found, so a guard nested in another finds the filter off and leaves it
// off when it ends.
TFilterSuspended::TFilterSuspended(TDataSet& ADataSet) : FDataSet(ADataSet), FFiltered(ADataSet.Filtered())
{
  if (FFiltered)
    FDataSet.SetFiltered(false);
}

TFilterSuspended::~TFilterSuspended()
{
  if (FFiltered)
    FDataSet.SetFiltered(true);
}
