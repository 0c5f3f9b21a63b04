#include "platform/SaveFile.h"

#include <QSaveFile>

bool CommitWhole(QSaveFile& AFile)
{
  return AFile.flush() && AFile.commit();
}
