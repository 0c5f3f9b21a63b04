/*
 * Keeps the state that search engines share; the case flag is stored before CaseSensitiveChanged
 * runs, so an override already reads the new value.
 */
#include "rodizizi/model/Rodizizi.Search.Base.h"

void TRodiziziSearchBase::SetCaseSensitive(bool AValue)
{
  FCaseSensitive = AValue;
  CaseSensitiveChanged();
}

void TRodiziziSearchBase::SetPattern(const QString& AValue)
{
  FPattern = AValue;
}

int TRodiziziSearchBase::GetResult(int AIndex) const
{
  if (AIndex < 0 || AIndex >= FResults.size())
    return 0;
  return FResults[AIndex];
}

int TRodiziziSearchBase::GetResultCount() const
{
  return static_cast<int>(FResults.size());
}

void TRodiziziSearchBase::Clear()
{
  FResults.clear();
}
