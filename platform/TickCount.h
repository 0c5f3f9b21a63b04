#pragma once

#include <QtGlobal>
#include <functional>

// Milliseconds of a steady clock, in 32 bits: the count wraps after about 49.7 days, so
// intervals are taken as the unsigned difference of two counts.
quint32 GetTickCount();

// Tests put a clock of their own in place; an empty source restores the real one.
// Returns the source that was in place before.
using TTickCountSource = std::function<quint32()>;
TTickCountSource SetTickCountSource(TTickCountSource ASource);
