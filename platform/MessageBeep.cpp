/*
 * Plays the sound set by SetMessageBeepSound, or the desktop's beep while none is set; a
 * function-local static holds it.
 */
#include "platform/MessageBeep.h"

#include <QApplication>
#include <utility>

namespace {

TMessageBeepSound& Sound()
{
  static TMessageBeepSound sound;
  return sound;
}

}  // namespace

void MessageBeep()
{
  if (Sound())
    Sound()();
  else
    QApplication::beep();
}

TMessageBeepSound SetMessageBeepSound(TMessageBeepSound ASound)
{
  return std::exchange(Sound(), std::move(ASound));
}
