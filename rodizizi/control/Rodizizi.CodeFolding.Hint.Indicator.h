#pragma once

#include "rodizizi/control/Rodizizi.Glyph.h"

#include "platform/Set.h"

#include <memory>

enum TRodiziziCodeFoldingHintIndicatorMarkStyle { imsThreeDots, imsTriangle };
enum TRodiziziCodeFoldingHintIndicatorOption { hioShowBorder, hioShowMark };
using TRodiziziCodeFoldingHintIndicatorOptions = TSet<TRodiziziCodeFoldingHintIndicatorOption>;

// Pixels kept free around the indicator's mark.
struct TRodiziziCodeFoldingHintIndicatorPadding
{
  int Left = 0;
  int Top = 1;
  int Right = 0;
  int Bottom = 1;

  bool operator==(const TRodiziziCodeFoldingHintIndicatorPadding&) const = default;
};

// The small box drawn after a collapsed line; plain values, no notification.
class TRodiziziCodeFoldingHintIndicator
{
public:
  TRodiziziCodeFoldingHintIndicator();

  TRodiziziGlyph* Glyph() const noexcept { return FGlyph.get(); }
  void SetGlyph(const TRodiziziGlyph& AValue) { FGlyph->Assign(AValue); }

  TRodiziziCodeFoldingHintIndicatorMarkStyle MarkStyle = imsThreeDots;
  TRodiziziCodeFoldingHintIndicatorOptions Options{hioShowBorder, hioShowMark};
  TRodiziziCodeFoldingHintIndicatorPadding Padding;
  bool Visible = true;
  // Pixels.
  int Width = 26;

  // Copies all but the options.
  void Assign(const TRodiziziCodeFoldingHintIndicator& ASource);

private:
  std::unique_ptr<TRodiziziGlyph> FGlyph;
};
