#pragma once

#include "common/RoRuvazo.FileUtils.h"

#include <QTemporaryDir>

// While it lives, the settings files are those of a temporary folder of their own,
// with the base name "reredure".
class TSettingsTestFolder
{
public:
  TSettingsTestFolder() : FSaved(StartupSettings())
  {
    StartupSettings().UseIniFile = true;
    StartupSettings().IniPath = FFolder.path();
    StartupSettings().IniFileName = QStringLiteral("reredure");
  }
  ~TSettingsTestFolder() { StartupSettings() = FSaved; }
  TSettingsTestFolder(const TSettingsTestFolder&) = delete;
  TSettingsTestFolder& operator=(const TSettingsTestFolder&) = delete;

  QString Path(const QString& AName) const { return FFolder.filePath(AName); }
  QString IniFile() const { return Path(QStringLiteral("reredure.ini")); }

private:
  QTemporaryDir FFolder;
  TStartupSettings FSaved;
};
