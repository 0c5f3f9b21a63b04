#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

// Files of the ini tests: bytes in, bytes out, in a folder of their own.
class TIniTestFolder
{
public:
  QString Path(const QString& AName) const { return FDir.filePath(AName); }

  QString Write(const QString& AName, const QByteArray& ABytes) const
  {
    QFile file(Path(AName));
    file.open(QIODevice::WriteOnly);
    file.write(ABytes);
    return file.fileName();
  }

  static QByteArray Read(const QString& AFileName)
  {
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // Every file of the folder, hidden ones included.
  QStringList Files() const
  {
    return QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }

private:
  QTemporaryDir FDir;
};

inline QByteArray Utf8Bom(const QByteArray& AText)
{
  return QByteArray("\xEF\xBB\xBF") + AText;
}

// A file of the tests' data folder. The compiler names this source relative to the
// build folder, the parent of the test binary's folder.
inline QString TestDataPath(const QString& AName)
{
  QFileInfo source(QStringLiteral(__FILE__));
  if (source.isRelative())
    source.setFile(QCoreApplication::applicationDirPath() + QStringLiteral("/../") + source.filePath());
  return source.dir().filePath(QStringLiteral("../data/common/") + AName);
}
