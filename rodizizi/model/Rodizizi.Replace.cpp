#include "rodizizi/model/Rodizizi.Replace.h"

void TRodiziziReplace::SetEngine(TRodiziziSearchEngine AValue)
{
  if (FEngine == AValue)
    return;
  FEngine = AValue;
  if (OnChange)
    OnChange(rcEngineUpdate);
}

void TRodiziziReplace::SetOption(TRodiziziReplaceOption AOption, bool AEnabled)
{
  if (static_cast<int>(AOption) > 7)
    return;
  FOptions.Toggle(AOption, AEnabled);
}

void TRodiziziReplace::Assign(const TRodiziziReplace& ASource)
{
  FEngine = ASource.FEngine;
  FOptions = ASource.FOptions;
  FAction = ASource.FAction;
}
