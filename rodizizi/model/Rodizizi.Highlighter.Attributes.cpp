/*
 * Copies the look of one highlighter element to another field by field, since the class forbids
 * its own copy constructor and assignment operator.
 */
#include "rodizizi/model/Rodizizi.Highlighter.Attributes.h"

TRodiziziHighlighterAttribute::TRodiziziHighlighterAttribute(const QString& AttributeName) : FName(AttributeName)
{
}

void TRodiziziHighlighterAttribute::Assign(const TRodiziziHighlighterAttribute& ASource)
{
  FName = ASource.FName;
  FBackground = ASource.FBackground;
  FForeground = ASource.FForeground;
  FFontStyles = ASource.FFontStyles;
  FParentForeground = ASource.FParentForeground;
  FParentBackground = ASource.FParentBackground;
}
