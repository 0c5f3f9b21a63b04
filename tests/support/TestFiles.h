#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// The whole content of a file the test reads, failing the test when it cannot be opened.
inline QByteArray ReadTestFile(const QString& AFileName)
{
  QFile file(AFileName);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AFileName.toStdString();
  return file.readAll();
}

// A path on which every write fails with "No space left on device", as on a full disk.
// Root gets a node of its own in a temporary folder, so that a save that replaces the
// file it writes to takes the place of that node and not of the system's /dev/full.
class TFullDevice
{
public:
  TFullDevice()
  {
    if (geteuid() != 0)
      FPath = QStringLiteral("/dev/full");
    else if (FFolder.isValid())
    {
      FPath = FFolder.filePath(QStringLiteral("full"));
      if (::mknod(QFile::encodeName(FPath).constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        FPath = QStringLiteral("/dev/full");
    }
  }
  const QString& Path() const { return FPath; }
  // Whether the path is still the device and was not replaced by a regular file.
  bool IsDevice() const { return QFileInfo(FPath).exists() && !QFileInfo(FPath).isFile(); }

private:
  QTemporaryDir FFolder;
  QString FPath;
};
