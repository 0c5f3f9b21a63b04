#pragma once

#include <functional>

// The desktop's default beep (MessageBeep with MB_OK).
void MessageBeep();

// Tests put a sound of their own in place; an empty one restores the desktop's.
// Returns the one that was in place before.
using TMessageBeepSound = std::function<void()>;
TMessageBeepSound SetMessageBeepSound(TMessageBeepSound ASound);
