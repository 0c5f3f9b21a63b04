#pragma once

#include "platform/Set.h"

#include <QString>
#include <QtGlobal>

// A keyboard shortcut as menus and settings files keep it: a virtual-key code in the
// low byte plus modifier bits.
using TShortCut = quint16;

constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

// Virtual-key codes of the keys that have a name of their own.
constexpr quint16 vkBack = 0x08;
constexpr quint16 vkTab = 0x09;
constexpr quint16 vkReturn = 0x0D;
constexpr quint16 vkEscape = 0x1B;
constexpr quint16 vkSpace = 0x20;
constexpr quint16 vkPrior = 0x21;
constexpr quint16 vkNext = 0x22;
constexpr quint16 vkEnd = 0x23;
constexpr quint16 vkHome = 0x24;
constexpr quint16 vkLeft = 0x25;
constexpr quint16 vkUp = 0x26;
constexpr quint16 vkRight = 0x27;
constexpr quint16 vkDown = 0x28;
constexpr quint16 vkInsert = 0x2D;
constexpr quint16 vkDelete = 0x2E;
constexpr quint16 vkF1 = 0x70;

TShortCut ShortCut(quint16 AKey, bool AShift, bool ACtrl, bool AAlt);

// "Shift+Ctrl+Alt+" as far as set, then the key's name: a letter or digit, "F1" to
// "F24", "Space", "Enter", "Del", "PgUp" ... An empty text for no shortcut.
QString ShortCutToText(TShortCut AShortCut);
// The reverse; the modifiers may come in any order and in any case. A text that names
// no key ("None" among them) gives no shortcut (0).
TShortCut TextToShortCut(const QString& AText);

// Modifier keys held with a keystroke; as bits Shift = 1, Alt = 2, Ctrl = 4.
enum TShiftStateItem { ssShift, ssAlt, ssCtrl };
using TShiftState = TSet<TShiftStateItem>;

TShortCut ShortCut(quint16 AKey, TShiftState AShift);
// Splits a shortcut into its virtual key and its modifiers.
void ShortCutToKey(TShortCut AShortCut, quint16& AKey, TShiftState& AShift);
