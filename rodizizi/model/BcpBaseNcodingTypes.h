#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

// The inverse alphabet of a codec: indexed by a code unit, the value of that character
// or -1 for a character outside the alphabet.
using TBaseNcodingIntegerArray = std::vector<qint32>;

// An output buffer of UTF-16 code units whose length is known before it is filled.
using TBaseNcodingCharArray = QString;
