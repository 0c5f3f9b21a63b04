#include "app/sqleditor/Reredure.SQLEditor.LineFile.h"

#include "common/RoRuvazo.Crypt.h"
#include "platform/DataSet.h"
#include "platform/Exception.h"
#include "platform/FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QtEndian>

namespace {

constexpr QFileDevice::Permissions OwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions OwnerOnlyFolder = OwnerOnlyFile | QFileDevice::ExeOwner;

bool IsBase64Char(char16_t c) noexcept
{
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'/';
}

// Whole groups of four, "=" only as the last one or two characters of the last group.
bool IsBase64(QStringView ALine) noexcept
{
  const qsizetype length = ALine.size();
  if (length % 4 != 0)
    return false;
  qsizetype padding = 0;
  while (padding < 2 && padding < length && ALine[length - 1 - padding] == u'=')
    ++padding;
  for (qsizetype i = 0; i < length - padding; ++i)
    if (!IsBase64Char(ALine[i].unicode()))
      return false;
  return true;
}

} // namespace

QStringList ReadUTF16Lines(const QByteArray& AData)
{
  QByteArrayView data(AData);
  if (data.startsWith("\xFF\xFE"))
    data = data.sliced(2);
  data.truncate(data.size() & ~qsizetype(1));
  QStringDecoder decoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
  const QString text = decoder.decode(data);
  QStringList lines;
  const QChar* chars = text.constData();
  const qsizetype length = text.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < length; ++i)
  {
    const char16_t c = chars[i].unicode();
    if (c != u'\r' && c != u'\n')
      continue;
    lines.append(text.mid(start, i - start));
    if (c == u'\r' && i + 1 < length && chars[i + 1] == u'\n')
      ++i;
    start = i + 1;
  }
  if (start < length)
    lines.append(text.mid(start));
  return lines;
}

QByteArray WriteUTF16Lines(const QStringList& ALines, bool ATrailingBreak)
{
  // The bytes are written in place: a history of many entries would otherwise be built
  // twice, once as one text and once encoded.
  static constexpr char16_t Bom = 0xFEFF;
  static constexpr char16_t Break[] = {u'\r', u'\n'};
  qsizetype units = 1;
  for (const QString& line : ALines)
    units += line.size() + 2;
  if (!ATrailingBreak && !ALines.isEmpty())
    units -= 2;
  QByteArray bytes(units * 2, Qt::Uninitialized);
  char* out = bytes.data();
  const auto put = [&out](const void* AUnits, qsizetype ACount) {
    qToLittleEndian<char16_t>(AUnits, ACount, out);
    out += ACount * 2;
  };
  put(&Bom, 1);
  for (qsizetype i = 0; i < ALines.size(); ++i)
  {
    if (i > 0)
      put(Break, 2);
    put(ALines.at(i).utf16(), ALines.at(i).size());
  }
  if (ATrailingBreak && !ALines.isEmpty())
    put(Break, 2);
  return bytes;
}

QByteArray ReadLineFile(const QString& APath)
{
  if (QFileInfo(APath).isDir())
    throw EFOpenError(APath, QStringLiteral("It is a folder."));
  QFile file(APath);
  if (!file.open(QIODevice::ReadOnly))
    throw EFOpenError(APath, file.errorString());
  QByteArray data = file.readAll();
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
  if (!file.setPermissions(OwnerOnlyFile) || file.write(AData) != AData.size())
  {
    const QString reason = file.errorString();
    file.cancelWriting();
    throw EWriteError(reason);
  }
  if (!file.commit())
    throw EWriteError(file.errorString());
}

bool DecodeBase64Line(const QString& ALine, QString& AText)
{
  if (!IsBase64(ALine))
    return false;
  try
  {
    AText = DecodeBase64Text(ALine);
    return true;
  }
  catch (const Exception&)
  {
    // Bytes that are no UTF-8: the line is not one of ours.
    return false;
  }
}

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
