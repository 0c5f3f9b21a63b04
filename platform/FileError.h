#pragma once

#include "platform/Exception.h"

// The platform's errors of opening and creating files: "Cannot open file "<name>". <reason>"
// and "Cannot create file "<name>". <reason>".
class EFOpenError : public Exception
{
public:
  EFOpenError(const QString& AFileName, const QString& AReason);
};

class EFCreateError : public Exception
{
public:
  EFCreateError(const QString& AFileName, const QString& AReason);
};
