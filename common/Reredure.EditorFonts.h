#pragma once

class TRodiziziFonts;

// Windows font names (Consolas, Courier New) of the themes and the settings are rarely
// installed here: each editor font whose family is missing takes an installed
// fixed-pitch one.
void MapMissingFonts(TRodiziziFonts& AFonts);
