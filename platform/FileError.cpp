/*
 * Builds the messages of the file and stream errors, showing a file's path with the platform's own
 * separators, and leaves everything else to the Exception base.
 */
#include "platform/FileError.h"

#include <QDir>

EFOpenError::EFOpenError(const QString& AFileName, const QString& AReason)
  : Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(AFileName), AReason))
{
}

EFCreateError::EFCreateError(const QString& AFileName, const QString& AReason)
  : Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(AFileName), AReason))
{
}

namespace
{

// An empty reason leaves the bare text without a colon; "disk full" gives "Stream write error:
// disk full".
QString StreamErrorText(const char* AText, const QString& AReason)
{
  const QString text = QString::fromLatin1(AText);
  return AReason.isEmpty() ? text : text + QStringLiteral(": ") + AReason;
}

}

EReadError::EReadError(const QString& AReason) : Exception(StreamErrorText("Stream read error", AReason))
{
}

EWriteError::EWriteError(const QString& AReason) : Exception(StreamErrorText("Stream write error", AReason))
{
}
