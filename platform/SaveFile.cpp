#include "platform/SaveFile.h"

#include "platform/FileError.h"

#include <QFileInfo>
#include <QSaveFile>

bool CommitWhole(QSaveFile& AFile)
{
  return AFile.flush() && AFile.commit();
}

void SaveBytesToFile(const QString& AFileName, const QByteArray& ABytes)
{
  if (const QFileInfo target(AFileName); target.exists() && !target.isFile())
  {
    QFile file(AFileName);
    // Small contents wait in the file's buffer: a full device refuses them only when flushed.
    if (!file.open(QIODevice::WriteOnly) || file.write(ABytes) != ABytes.size() || !file.flush())
      throw EFCreateError(AFileName, file.errorString());
    return;
  }
  QSaveFile file(AFileName);
  file.setDirectWriteFallback(true);
  if (!file.open(QIODevice::WriteOnly) || file.write(ABytes) != ABytes.size() || !CommitWhole(file))
    throw EFCreateError(AFileName, file.errorString());
}
