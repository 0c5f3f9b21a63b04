#pragma once

#include <QChar>

// Folding by indentation for texts without fold regions; plain values.
class TRodiziziTextFolding
{
public:
  bool Active = false;
  bool OutlinedBySpacesAndTabs = true;
  QChar OutlineCharacter = QLatin1Char('.');

  void Assign(const TRodiziziTextFolding& ASource)
  {
    Active = ASource.Active;
    OutlinedBySpacesAndTabs = ASource.OutlinedBySpacesAndTabs;
    OutlineCharacter = ASource.OutlineCharacter;
  }
};
