/*
 * Holds the look of the guide lines as plain public values with defaults, along with a way to
 * switch a single option and to copy the whole set.
 */
#pragma once

#include "platform/Set.h"

enum TRodiziziCodeFoldingGuideLineStyle { lsDash, lsDot, lsSolid };
enum TRodiziziCodeFoldingGuideLineOption
{
  cfgHideAtFirstColumn,
  cfgHideOverText,
  cgfHideInActiveRow,
  cfgHighlightIndentGuides
};
using TRodiziziCodeFoldingGuideLineOptions = TSet<TRodiziziCodeFoldingGuideLineOption>;

// The indentation guide lines; plain values, a caller that changes them repaints.
class TRodiziziCodeFoldingGuideLines
{
public:
  TRodiziziCodeFoldingGuideLineStyle HighlightStyle = lsDash;
  // One option is on from the start; the other three are off until a caller adds them.
  TRodiziziCodeFoldingGuideLineOptions Options{cfgHideOverText};
  // Pixels.
  int Padding = 3;
  TRodiziziCodeFoldingGuideLineStyle Style = lsDash;
  bool Visible = true;

  void SetOption(TRodiziziCodeFoldingGuideLineOption AOption, bool AEnabled) { Options.Toggle(AOption, AEnabled); }
  // Copies field by field, so a new setting has to be added here too.
  void Assign(const TRodiziziCodeFoldingGuideLines& ASource)
  {
    HighlightStyle = ASource.HighlightStyle;
    Options = ASource.Options;
    Padding = ASource.Padding;
    Style = ASource.Style;
    Visible = ASource.Visible;
  }
};
