/*
 * Starts the collapsed-line indicator with its glyph hidden, and copies settings into the glyph it
 * already owns, so pointers from Glyph() stay valid.
 */
#include "rodizizi/control/Rodizizi.CodeFolding.Hint.Indicator.h"

TRodiziziCodeFoldingHintIndicator::TRodiziziCodeFoldingHintIndicator() : FGlyph(std::make_unique<TRodiziziGlyph>())
{
  FGlyph->SetVisible(false);
}

void TRodiziziCodeFoldingHintIndicator::Assign(const TRodiziziCodeFoldingHintIndicator& ASource)
{
  Visible = ASource.Visible;
  MarkStyle = ASource.MarkStyle;
  Width = ASource.Width;
  FGlyph->Assign(*ASource.FGlyph);
  Padding = ASource.Padding;
}
