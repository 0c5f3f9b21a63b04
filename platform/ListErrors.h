#pragma once

#include "platform/Exception.h"

// Raised by the generic lists for a position outside the list.
class EArgumentOutOfRangeException : public Exception
{
public:
  EArgumentOutOfRangeException() : Exception(QStringLiteral("Argument out of range")) {}
};

// Raised by lists and dictionaries that refuse an operation, such as a duplicate key.
class EListError : public Exception
{
public:
  using Exception::Exception;
};
