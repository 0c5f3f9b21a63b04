#pragma once

#include "platform/Set.h"
#include "rodizizi/model/Rodizizi.Types.h"

#include <functional>

using TRodiziziReplaceOptions = TSet<TRodiziziReplaceOption>;
using TRodiziziReplaceChangeEvent = std::function<void(TRodiziziReplaceChanges AEvent)>;

// The editor's replace options.
class TRodiziziReplace
{
public:
  TRodiziziReplaceTextAction Action() const noexcept { return FAction; }
  void SetAction(TRodiziziReplaceTextAction AValue) noexcept { FAction = AValue; }
  TRodiziziSearchEngine Engine() const noexcept { return FEngine; }
  void SetEngine(TRodiziziSearchEngine AValue);
  TRodiziziReplaceOptions Options() const { return FOptions; }
  void SetOptions(const TRodiziziReplaceOptions& AValue) { FOptions = AValue; }
  // Ordinals above 7 are ignored.
  void SetOption(TRodiziziReplaceOption AOption, bool AEnabled);
  void Assign(const TRodiziziReplace& ASource);

  TRodiziziReplaceChangeEvent OnChange;

private:
  TRodiziziReplaceTextAction FAction = rtaReplace;
  TRodiziziSearchEngine FEngine = seNormal;
  TRodiziziReplaceOptions FOptions{roPrompt};
};
