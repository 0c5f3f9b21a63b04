#include "rodizizi/model/Rodizizi.KeyboardHandler.h"

namespace
{

// Keeps a chain from running inside itself; cleared also when a handler raises.
class TReentryGuard
{
public:
  explicit TReentryGuard(bool& AFlag) : FFlag(AFlag) { FFlag = true; }
  ~TReentryGuard() { FFlag = false; }
  TReentryGuard(const TReentryGuard&) = delete;
  TReentryGuard& operator=(const TReentryGuard&) = delete;

private:
  bool& FFlag;
};

// Calls the handlers newest first until AStop says so. The count is read once; a handler that
// removes others while the chain runs makes the walk skip the indexes that are gone.
template <typename TList, typename TStop, typename... TArgs>
void Run(bool& AGuard, const TList& AChain, TStop AStop, TArgs&&... AArgs)
{
  if (AGuard)
    return;
  TReentryGuard guard(AGuard);
  for (int i = AChain.Count() - 1; i >= 0; --i)
  {
    if (i >= AChain.Count())
      continue;
    const auto handler = AChain.GetItem(i);
    handler.Code(handler.Data, AArgs...);
    if (AStop())
      return;
  }
}

constexpr auto Never = [] { return false; };

}

void TRodiziziKeyboardHandler::ExecuteKeyDown(QObject* ASender, quint16& Key, TShiftState Shift)
{
  Run(FInKeyDown, FKeyDownChain, [&] { return Key == 0; }, ASender, Key, Shift);
}

void TRodiziziKeyboardHandler::ExecuteKeyUp(QObject* ASender, quint16& Key, TShiftState Shift)
{
  Run(FInKeyUp, FKeyUpChain, [&] { return Key == 0; }, ASender, Key, Shift);
}

void TRodiziziKeyboardHandler::ExecuteKeyPress(QObject* ASender, QChar& Key)
{
  Run(FInKeyPress, FKeyPressChain, [&] { return Key.isNull(); }, ASender, Key);
}

void TRodiziziKeyboardHandler::ExecuteMouseDown(QObject* ASender, TMouseButton Button, TShiftState Shift, int X, int Y)
{
  Run(FInMouseDown, FMouseDownChain, Never, ASender, Button, Shift, X, Y);
}

void TRodiziziKeyboardHandler::ExecuteMouseUp(QObject* ASender, TMouseButton Button, TShiftState Shift, int X, int Y)
{
  Run(FInMouseUp, FMouseUpChain, Never, ASender, Button, Shift, X, Y);
}

void TRodiziziKeyboardHandler::ExecuteMouseCursor(QObject* ASender, const TRodiziziTextPosition& ALineCharPos,
                                                  TCursor& ACursor)
{
  Run(FInMouseCursor, FMouseCursorChain, Never, ASender, ALineCharPos, ACursor);
}
