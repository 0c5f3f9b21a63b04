#pragma once

#include "platform/ShortCut.h"

#include <QStringList>
#include <array>

// The key combinations the editor pages and the snippet dialog offer, in their order:
// no shortcut, Ctrl+A to Ctrl+Z, Ctrl+Alt+A to Ctrl+Alt+Z, F1 to F12 plain and with
// Ctrl, Shift and Shift+Ctrl, then Ctrl+Enter, Ctrl+Space, Shift+Enter, Alt+BkSp,
// Shift+Alt+BkSp, Del, Ctrl+Del, Shift+Del, Ins, Ctrl+Ins and Shift+Ins.
const std::array<TShortCut, 112>& EditorShortCuts();
// The texts of the list without its first entry: "Ctrl+A" ... "Shift+Ins".
QStringList EditorShortCutTexts();
