#include "platform/ShortCutQt.h"

namespace {

struct TQtKey
{
  quint16 VirtualKey;
  int QtKey;
  bool Keypad;
};

// One row per Qt key. A virtual key with several rows turns into the first of them; the
// later rows are the characters a US keyboard gives with Shift on the same key, which
// Qt reports in place of the unshifted one (Shift+1 arrives as "!").
constexpr TQtKey QtKeys[] = {
  {vkBack, Qt::Key_Backspace, false}, {vkTab, Qt::Key_Tab, false}, {vkTab, Qt::Key_Backtab, false},
  {vkReturn, Qt::Key_Return, false}, {vkReturn, Qt::Key_Enter, false}, {0x13, Qt::Key_Pause, false},
  {0x14, Qt::Key_CapsLock, false}, {0x10, Qt::Key_Shift, false}, {0x11, Qt::Key_Control, false},
  {0x12, Qt::Key_Alt, false}, {vkEscape, Qt::Key_Escape, false}, {vkSpace, Qt::Key_Space, false},
  {vkPrior, Qt::Key_PageUp, false}, {vkNext, Qt::Key_PageDown, false}, {vkEnd, Qt::Key_End, false},
  {vkHome, Qt::Key_Home, false}, {vkLeft, Qt::Key_Left, false}, {vkUp, Qt::Key_Up, false},
  {vkRight, Qt::Key_Right, false}, {vkDown, Qt::Key_Down, false}, {0x2C, Qt::Key_Print, false},
  {vkInsert, Qt::Key_Insert, false}, {vkDelete, Qt::Key_Delete, false}, {0x5D, Qt::Key_Menu, false},
  {0x60, Qt::Key_0, true}, {0x61, Qt::Key_1, true}, {0x62, Qt::Key_2, true}, {0x63, Qt::Key_3, true},
  {0x64, Qt::Key_4, true}, {0x65, Qt::Key_5, true}, {0x66, Qt::Key_6, true}, {0x67, Qt::Key_7, true},
  {0x68, Qt::Key_8, true}, {0x69, Qt::Key_9, true}, {0x6A, Qt::Key_Asterisk, true},
  {0x6B, Qt::Key_Plus, true}, {0x6D, Qt::Key_Minus, true}, {0x6E, Qt::Key_Period, true},
  {0x6F, Qt::Key_Slash, true}, {0x90, Qt::Key_NumLock, false},
  {0x91, Qt::Key_ScrollLock, false},
  {0xBA, Qt::Key_Semicolon, false}, {0xBB, Qt::Key_Equal, false}, {0xBC, Qt::Key_Comma, false},
  {0xBD, Qt::Key_Minus, false}, {0xBE, Qt::Key_Period, false}, {0xBF, Qt::Key_Slash, false},
  {0xC0, Qt::Key_QuoteLeft, false}, {0xDB, Qt::Key_BracketLeft, false}, {0xDC, Qt::Key_Backslash, false},
  {0xDD, Qt::Key_BracketRight, false}, {0xDE, Qt::Key_Apostrophe, false},
  {0xBA, Qt::Key_Colon, false}, {0xBB, Qt::Key_Plus, false}, {0xBC, Qt::Key_Less, false},
  {0xBD, Qt::Key_Underscore, false}, {0xBE, Qt::Key_Greater, false}, {0xBF, Qt::Key_Question, false},
  {0xC0, Qt::Key_AsciiTilde, false}, {0xDB, Qt::Key_BraceLeft, false}, {0xDC, Qt::Key_Bar, false},
  {0xDD, Qt::Key_BraceRight, false}, {0xDE, Qt::Key_QuoteDbl, false},
  {'1', Qt::Key_Exclam, false}, {'2', Qt::Key_At, false}, {'3', Qt::Key_NumberSign, false},
  {'4', Qt::Key_Dollar, false}, {'5', Qt::Key_Percent, false}, {'6', Qt::Key_AsciiCircum, false},
  {'7', Qt::Key_Ampersand, false}, {'8', Qt::Key_Asterisk, false}, {'9', Qt::Key_ParenLeft, false},
  {'0', Qt::Key_ParenRight, false},
};

constexpr quint16 FunctionKeyCount = 24;

struct TQtModifier
{
  TShiftStateItem Item;
  Qt::KeyboardModifier Modifier;
};

constexpr TQtModifier QtModifiers[] = {
  {ssShift, Qt::ShiftModifier}, {ssCtrl, Qt::ControlModifier}, {ssAlt, Qt::AltModifier}};

bool IsLetterOrDigit(int AKey)
{
  return (AKey >= 'A' && AKey <= 'Z') || (AKey >= '0' && AKey <= '9');
}

} // namespace

quint16 QtKeyToVirtualKey(int AQtKey, Qt::KeyboardModifiers AModifiers)
{
  const bool keypad = AModifiers.testFlag(Qt::KeypadModifier);
  for (const TQtKey& k : QtKeys)
    if (k.QtKey == AQtKey && k.Keypad == keypad)
      return k.VirtualKey;
  // Keys of the pad that have no pad code of their own (Home, arrows ...) are the plain keys.
  if (keypad)
    return QtKeyToVirtualKey(AQtKey, AModifiers & ~Qt::KeypadModifier);
  if (IsLetterOrDigit(AQtKey))
    return quint16(AQtKey);
  if (AQtKey >= Qt::Key_F1 && AQtKey < Qt::Key_F1 + FunctionKeyCount)
    return quint16(vkF1 + (AQtKey - Qt::Key_F1));
  return 0;
}

QKeyCombination VirtualKeyToQtKey(quint16 AKey)
{
  // Before the table: digits stand there only as the targets of shifted characters.
  if (IsLetterOrDigit(AKey))
    return QKeyCombination(Qt::Key(AKey));
  for (const TQtKey& k : QtKeys)
    if (k.VirtualKey == AKey)
      return QKeyCombination(k.Keypad ? Qt::KeypadModifier : Qt::NoModifier, Qt::Key(k.QtKey));
  if (AKey >= vkF1 && AKey < vkF1 + FunctionKeyCount)
    return QKeyCombination(Qt::Key(Qt::Key_F1 + (AKey - vkF1)));
  return QKeyCombination(Qt::Key_unknown);
}

TShiftState QtModifiersToShiftState(Qt::KeyboardModifiers AModifiers)
{
  TShiftState result;
  for (const TQtModifier& m : QtModifiers)
    result.Toggle(m.Item, AModifiers.testFlag(m.Modifier));
  return result;
}

Qt::KeyboardModifiers ShiftStateToQtModifiers(TShiftState AShift)
{
  Qt::KeyboardModifiers result;
  for (const TQtModifier& m : QtModifiers)
    result.setFlag(m.Modifier, AShift.Contains(m.Item));
  return result;
}

TShortCut QtKeyToShortCut(QKeyCombination AKey)
{
  const quint16 key = QtKeyToVirtualKey(AKey.key(), AKey.keyboardModifiers());
  return key == 0 ? scNone : ShortCut(key, QtModifiersToShiftState(AKey.keyboardModifiers()));
}

QKeyCombination ShortCutToQtKey(TShortCut AShortCut)
{
  quint16 key = 0;
  TShiftState shift;
  ShortCutToKey(AShortCut, key, shift);
  const QKeyCombination qtKey = VirtualKeyToQtKey(key);
  return QKeyCombination(qtKey.keyboardModifiers() | ShiftStateToQtModifiers(shift), qtKey.key());
}
