// The Interbase Query list on any bytes: it ends, and gives no more entries than the
// highest entry number that a key of its section carries, each with a known protocol.
#include "app/core/Reredure.Connection.Import.h"
#include "common/RoRuvazo.IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool ACondition)
{
  if (!ACondition)
    std::abort();
}

// The highest number a key of the list's section ends in, as the ini file reads it.
int HighestKeyNumber(TIniFile& AIni)
{
  int highest = 0;
  AIni.ReadSectionValues(QStringLiteral("Connections"), [&highest](QStringView AName, QStringView) {
    qsizetype start = AName.size();
    while (start > 0 && AName.at(start - 1).isDigit())
      --start;
    bool ok = false;
    const int number = AName.mid(start).toInt(&ok);
    if (ok && start > 0)
      highest = std::max(highest, number);
  });
  return highest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
  const QByteArray data(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  static QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                                ? QStringLiteral("/dev/shm/InterbaseQueryListFuzz-XXXXXX")
                                : QDir::tempPath() + QStringLiteral("/InterbaseQueryListFuzz-XXXXXX"));
  const QString name = folder.filePath(QStringLiteral("IBConnections.ini"));
  {
    QFile file(name);
    file.open(QIODevice::WriteOnly);
    file.write(data);
  }
  TIniFile ini(name, TEncoding::ANSI());
  // Every entry number up to the highest becomes a profile: large ones are left to
  // the unit tests, which check that the count stops there.
  const int highest = HighestKeyNumber(ini);
  if (highest > 100000)
    return 0;
  const std::vector<TImportedConnection> found = ReadInterbaseQueryConnections(ini);
  Check(qint64(found.size()) <= highest);
  for (const TImportedConnection& c : found)
  {
    Check(c.Profile && c.Group && c.SQLDialect);
    Check(!c.Protocol || *c.Protocol == QLatin1String("NetBEUI") || *c.Protocol == QLatin1String("SPX")
          || *c.Protocol == QLatin1String("Local"));
  }
  return 0;
}
