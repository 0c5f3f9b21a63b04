/*
 * Counts milliseconds from the first reading of the real clock, unless SetTickCountSource has put
 * a source in place, which GetTickCount then asks on each call.
 */
#include "platform/TickCount.h"

#include <QElapsedTimer>

namespace {

TTickCountSource& Source()
{
  static TTickCountSource source;
  return source;
}

} // namespace

quint32 GetTickCount()
{
  if (const TTickCountSource& source = Source())
    return source();
  static const QElapsedTimer clock = [] {
    QElapsedTimer timer;
    timer.start();
    return timer;
  }();
  return quint32(clock.elapsed());
}

TTickCountSource SetTickCountSource(TTickCountSource ASource)
{
  TTickCountSource previous = std::move(Source());
  Source() = std::move(ASource);
  return previous;
}
