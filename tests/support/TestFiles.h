#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>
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

// While it lives, a file this process writes cannot grow beyond the limit: a write past it
// fails with "File too large" instead of raising the signal that would end the process.
class TFileSizeLimit
{
public:
  explicit TFileSizeLimit(qint64 ABytes)
  {
    if (ABytes <= 0)
      return;
    ::getrlimit(RLIMIT_FSIZE, &FPrevious);
    FSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = FPrevious;
    limit.rlim_cur = rlim_t(ABytes);
    FActive = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    EXPECT_TRUE(FActive);
  }
  ~TFileSizeLimit()
  {
    if (!FActive)
      return;
    ::setrlimit(RLIMIT_FSIZE, &FPrevious);
    std::signal(SIGXFSZ, FSignal);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
  rlimit FPrevious{};
  void (*FSignal)(int) = SIG_DFL;
  bool FActive = false;
};
