// The ini parser and the line operations on any bytes: no crash, and what is written
// reads back as the same lines.
#include "common/RoRuvazo.IniFile.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool ACondition)
{
  if (!ACondition)
    std::abort();
}

QByteArray Save(const TIniItems& AItems)
{
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  AItems.SaveToStream(buffer, TEncoding::Unicode());
  return bytes;
}

void Load(TIniItems& AItems, QByteArray ABytes, const TEncoding* AEncoding)
{
  QBuffer buffer(&ABytes);
  buffer.open(QIODevice::ReadOnly);
  AItems.LoadFromStream(buffer, AEncoding);
}

// Parsing the written text again gives the same lines (written as UTF-16, which holds
// any text, lone surrogates included).
void RoundTrip(const QByteArray& AData, const TEncoding* AEncoding)
{
  TIniItems items;
  try
  {
    Load(items, AData, AEncoding);
  }
  catch (const EEncodingError&)
  {
    return;
  }
  for (int i = 0; i < items.Count(); i += 2)
    items.Items(i);
  TIniItems again;
  Load(again, Save(items), TEncoding::Unicode());
  Check(again.Count() == items.Count());
  for (int i = 0; i < items.Count(); ++i)
  {
    const QString written = items.Strings(i);
    const TIniItem& item = items.Items(i);
    const bool headerLike = item.FKeyType == ikIdent && item.FIdentStr.startsWith(QLatin1Char('['))
                         && item.FValueStr.endsWith(QLatin1Char(']'));
    Check(again.Strings(i) == written || headerLike);
  }
}

// A key that starts with "[" and whose value ends with "]" is written as a header: the
// format cannot tell them apart, so such files read back differently by nature.
bool HasHeaderLikeKeys(const QByteArray& AData)
{
  TIniItems items;
  Load(items, AData, TEncoding::ANSI());
  for (int i = 0; i < items.Count(); ++i)
  {
    const TIniItem& item = items.Items(i);
    if (item.FKeyType == ikIdent && item.FIdentStr.startsWith(QLatin1Char('['))
        && item.FValueStr.endsWith(QLatin1Char(']')))
      return true;
  }
  return false;
}

// Whether reading stops at a NUL before the end of the text.
bool ReadInPart(const QByteArray& AData)
{
  TIniItems items;
  Load(items, AData, TEncoding::ANSI());
  return items.StoppedAtNul();
}

// Section and key operations keep the hash pointing at the right lines: the file as
// saved and read again answers like the object that wrote it.
void Operations(const QByteArray& AData)
{
  // Such a file is never saved, and a message box says so, which needs a display.
  if (ReadInPart(AData))
    return;
  // In memory where the system offers it: every run saves the file, and a save waits
  // for the disk.
  static QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                                ? QStringLiteral("/dev/shm/IniFileFuzz-XXXXXX")
                                : QDir::tempPath() + QStringLiteral("/IniFileFuzz-XXXXXX"));
  const QString name = folder.filePath(QStringLiteral("fuzz.ini"));
  {
    QFile file(name);
    file.open(QIODevice::WriteOnly);
    file.write(AData);
  }
  TIniFile ini(name, TEncoding::ANSI());
  TStringList sections;
  ini.ReadSections(sections);
  for (int i = 0; i < sections.Count() && i < 64; ++i)
  {
    const QString section = sections.Strings(i);
    switch (i % 5)
    {
      case 0: ini.EraseSection(section); break;
      case 1: ini.ClearSection(section); break;
      case 2: ini.InsertSection(section, section + QStringLiteral("+"), TInsertPosition(i % 5)); break;
      case 3: ini.RenameSection(section, section + QStringLiteral("-")); break;
      default:
      {
        TStringList keys;
        ini.ReadSection(section, keys);
        if (keys.Count() > 0)
          ini.DeleteKey(section, keys.Strings(0));
      }
    }
    ini.WriteString(section, QStringLiteral("fuzz"), QString::number(i));
  }
  ini.WriteString(QStringLiteral("last"), QStringLiteral("key"), QStringLiteral("value"));
  ini.UpdateFile();
  if (HasHeaderLikeKeys(AData))
    return;
  TIniFile back(name, TEncoding::ANSI());
  ini.ReadSections(sections);
  for (int i = 0; i < sections.Count() && i < 64; ++i)
  {
    const QString section = sections.Strings(i);
    Check(back.ReadString(section, QStringLiteral("fuzz"), QStringLiteral("-"))
          == ini.ReadString(section, QStringLiteral("fuzz"), QStringLiteral("-")));
    Check(back.SectionItemCount(section) == ini.SectionItemCount(section));
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
  const QByteArray data(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  RoundTrip(data, TEncoding::UTF8());
  RoundTrip(data, TEncoding::Unicode());
  RoundTrip(data, nullptr);
  Operations(data);
  return 0;
}
