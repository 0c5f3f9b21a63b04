#pragma once

#include "platform/Exception.h"

// The platform's errors of opening and creating files: "Cannot open file "<name>". <reason>"
// and "Cannot create file "<name>". <reason>".
class EFOpenError : public Exception
{
public:
  EFOpenError(const QString& AFileName, const QString& AReason);
  // A file-open error whose text the caller has written in full.
  explicit EFOpenError(const QString& AMessage) : Exception(AMessage) {}
};

class EFCreateError : public Exception
{
public:
  EFCreateError(const QString& AFileName, const QString& AReason);
};

// A stream gave fewer bytes than it had announced, or took fewer than it was given:
// "Stream read error" and "Stream write error", followed by the device's reason when
// it has one.
class EReadError : public Exception
{
public:
  explicit EReadError(const QString& AReason = QString());
};

class EWriteError : public Exception
{
public:
  explicit EWriteError(const QString& AReason = QString());
};
