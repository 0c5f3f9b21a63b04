#pragma once

#include "platform/Exception.h"

// Raised when a text cannot be converted to the value asked for.
class EConvertError : public Exception
{
public:
  using Exception::Exception;
};

// An integer literal as the settings files write it: decimal with an optional sign, or
// hexadecimal after "$", "0x" or "0X". Raises EConvertError with
// "'<text>' is not a valid integer value" for anything else.
qint64 StrToInt64(const QString& AText);
int StrToInt(const QString& AText);
bool TryStrToInt64(const QString& AText, qint64& AValue);
bool TryStrToInt(const QString& AText, int& AValue);
int StrToIntDef(const QString& AText, int ADefault);
// "true" or "false" in any letter case, or an integer (non-zero is true); anything
// else gives the default.
bool StrToBoolDef(const QString& AText, bool ADefault);
