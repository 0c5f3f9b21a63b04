#include "rodizizi/model/Rodizizi.Highlighter.Colors.h"

const TRodiziziHighlighterElement* TRodiziziHighlighterColors::GetElement(const QString& AName) const
{
  const auto found = FElements.find(AName);
  return found == FElements.end() ? nullptr : &found->second;
}
