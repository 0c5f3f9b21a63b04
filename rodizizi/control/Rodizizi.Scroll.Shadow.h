#pragma once

#include "rodizizi/control/Rodizizi.Minimap.Shadow.h"

// The shadow at the left edge of the text while it is scrolled horizontally: the
// minimap shadow's twin, shown by default.
class TRodiziziScrollShadow : public TRodiziziMinimapShadow
{
public:
  TRodiziziScrollShadow() : TRodiziziMinimapShadow(true) {}
};
