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

// The list-index error of the item collections, for an index outside 0..ACount-1.
inline void CheckListIndex(int AIndex, int ACount)
{
  if (AIndex < 0 || AIndex >= ACount)
    throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
}
