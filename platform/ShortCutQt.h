#pragma once

#include "platform/ShortCut.h"

#include <Qt>

// Between the virtual-key codes that shortcuts and key maps store and the key codes Qt
// reports. Keys of the numeric pad come with Qt::KeypadModifier.
quint16 QtKeyToVirtualKey(int AQtKey, Qt::KeyboardModifiers AModifiers);
// The Qt key of a virtual key, with Qt::KeypadModifier for the numeric pad; Qt::Key_unknown
// as key when Qt has none.
QKeyCombination VirtualKeyToQtKey(quint16 AKey);

TShiftState QtModifiersToShiftState(Qt::KeyboardModifiers AModifiers);
Qt::KeyboardModifiers ShiftStateToQtModifiers(TShiftState AShift);

// A key press as a shortcut value; 0 when the key has no virtual-key code.
TShortCut QtKeyToShortCut(QKeyCombination AKey);
QKeyCombination ShortCutToQtKey(TShortCut AShortCut);
