/*
 * Resets or copies every colour by expanding the RODIZIZI_COLORS table into one assignment per
 * row, so a colour added there is covered here without further edits.
 */
#include "rodizizi/control/Rodizizi.Colors.h"

void TRodiziziColors::SetDefaults()
{
#define RODIZIZI_COLOR_DEFAULT(Name, Default, OnDefault, Notifies) F##Name = TColor(Default);
  RODIZIZI_COLORS(RODIZIZI_COLOR_DEFAULT)
#undef RODIZIZI_COLOR_DEFAULT
}

void TRodiziziColors::Assign(const TRodiziziColors& ASource)
{
#define RODIZIZI_COLOR_COPY(Name, Default, OnDefault, Notifies) F##Name = ASource.F##Name;
  RODIZIZI_COLORS(RODIZIZI_COLOR_COPY)
#undef RODIZIZI_COLOR_COPY
  DoChange();
}

void TRodiziziColors::DoChange()
{
  if (InDesign && OnChange)
    OnChange(this);
}
