#pragma once

#include "platform/PublishedProperties.h"

class TCustomRodizizi;

// The editor's published theme objects: the control with "Colors", "Fonts" and
// "FontStyles", the colours (TColor properties with the colour identifiers), the six
// fonts ("Name", "Size", "Style") and the font-style sets ("fsBold" ...). Changed
// repaints the editor in its new colours.
TObjectRef PublishedObject(TCustomRodizizi& AEditor);
