#pragma once

#include "platform/ShortCut.h"
#include "rodizizi/model/Rodizizi.Types.h"

#include <QChar>
#include <QObject>

#include <vector>

using TMouseButton = Qt::MouseButton;

// A list of handlers, each a listener object and the function that calls into it; the identity of
// a handler is the pair, so one listener can add and remove each of its methods.
template <typename... TArgs>
class TRodiziziMethodList
{
public:
  using TCode = void (*)(void* AData, TArgs... AArgs);
  struct TMethod
  {
    void* Data = nullptr;
    TCode Code = nullptr;
    bool operator==(const TMethod&) const = default;
  };

  int Count() const noexcept { return static_cast<int>(FData.size()); }
  // 0 is the oldest handler.
  TMethod GetItem(int AIndex) const { return FData.at(static_cast<std::size_t>(AIndex)); }
  // A handler added twice is called twice.
  void Add(const TMethod& AHandler) { FData.push_back(AHandler); }
  // Removes the newest copy; a handler not in the list is ignored.
  void Remove(const TMethod& AHandler)
  {
    for (auto it = FData.rbegin(); it != FData.rend(); ++it)
      if (*it == AHandler)
      {
        FData.erase(std::next(it).base());
        return;
      }
  }

private:
  std::vector<TMethod> FData;
};

template <auto AMethod>
struct TRodiziziMethodOf;

template <typename TObject, typename... TArgs, void (TObject::*AMethod)(TArgs...)>
struct TRodiziziMethodOf<AMethod>
{
  using TClass = TObject;
  using TList = TRodiziziMethodList<TArgs...>;
  static void Call(void* AData, TArgs... AArgs) { (static_cast<TObject*>(AData)->*AMethod)(AArgs...); }
};

// The handler that calls AMethod on AObject: MakeMethod<&TListener::KeyDown>(this).
template <auto AMethod, typename TObject>
auto MakeMethod(TObject* AObject)
{
  using TOf = TRodiziziMethodOf<AMethod>;
  return typename TOf::TList::TMethod{static_cast<typename TOf::TClass*>(AObject), &TOf::Call};
}

using TKeyEventList = TRodiziziMethodList<QObject*, quint16&, TShiftState>;
using TRodiziziKeyPressWEventList = TRodiziziMethodList<QObject*, QChar&>;
using TMouseEventList = TRodiziziMethodList<QObject*, TMouseButton, TShiftState, int, int>;
using TRodiziziMouseCursorEventList = TRodiziziMethodList<QObject*, const TRodiziziTextPosition&, TCursor&>;
using TKeyEvent = TKeyEventList::TMethod;
using TRodiziziKeyPressWEvent = TRodiziziKeyPressWEventList::TMethod;
using TMouseEvent = TMouseEventList::TMethod;
using TRodiziziMouseCursorEvent = TRodiziziMouseCursorEventList::TMethod;

// The chains through which listeners hook the editor's key and mouse input. Each chain calls its
// newest handler first; the key chains stop at a handler that consumed the key (set it to 0).
class TRodiziziKeyboardHandler
{
public:
  TRodiziziKeyboardHandler() = default;
  TRodiziziKeyboardHandler(const TRodiziziKeyboardHandler&) = delete;
  TRodiziziKeyboardHandler& operator=(const TRodiziziKeyboardHandler&) = delete;

  void AddKeyDownHandler(const TKeyEvent& AHandler) { FKeyDownChain.Add(AHandler); }
  void RemoveKeyDownHandler(const TKeyEvent& AHandler) { FKeyDownChain.Remove(AHandler); }
  void AddKeyUpHandler(const TKeyEvent& AHandler) { FKeyUpChain.Add(AHandler); }
  void RemoveKeyUpHandler(const TKeyEvent& AHandler) { FKeyUpChain.Remove(AHandler); }
  void AddKeyPressHandler(const TRodiziziKeyPressWEvent& AHandler) { FKeyPressChain.Add(AHandler); }
  void RemoveKeyPressHandler(const TRodiziziKeyPressWEvent& AHandler) { FKeyPressChain.Remove(AHandler); }
  void AddMouseDownHandler(const TMouseEvent& AHandler) { FMouseDownChain.Add(AHandler); }
  void RemoveMouseDownHandler(const TMouseEvent& AHandler) { FMouseDownChain.Remove(AHandler); }
  void AddMouseUpHandler(const TMouseEvent& AHandler) { FMouseUpChain.Add(AHandler); }
  void RemoveMouseUpHandler(const TMouseEvent& AHandler) { FMouseUpChain.Remove(AHandler); }
  void AddMouseCursorHandler(const TRodiziziMouseCursorEvent& AHandler) { FMouseCursorChain.Add(AHandler); }
  void RemoveMouseCursorHandler(const TRodiziziMouseCursorEvent& AHandler) { FMouseCursorChain.Remove(AHandler); }

  void ExecuteKeyDown(QObject* ASender, quint16& Key, TShiftState Shift);
  void ExecuteKeyUp(QObject* ASender, quint16& Key, TShiftState Shift);
  void ExecuteKeyPress(QObject* ASender, QChar& Key);
  void ExecuteMouseDown(QObject* ASender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ExecuteMouseUp(QObject* ASender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ExecuteMouseCursor(QObject* ASender, const TRodiziziTextPosition& ALineCharPos, TCursor& ACursor);

private:
  bool FInKeyDown = false;
  bool FInKeyPress = false;
  bool FInKeyUp = false;
  bool FInMouseCursor = false;
  bool FInMouseDown = false;
  bool FInMouseUp = false;
  TKeyEventList FKeyDownChain;
  TRodiziziKeyPressWEventList FKeyPressChain;
  TKeyEventList FKeyUpChain;
  TRodiziziMouseCursorEventList FMouseCursorChain;
  TMouseEventList FMouseDownChain;
  TMouseEventList FMouseUpChain;
};
