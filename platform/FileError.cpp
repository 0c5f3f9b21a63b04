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
