/*
 * Gathers the scroll settings in one object that creates its hint, indicator and shadow with
 * itself and owns them until it is destroyed. Changes to the bars or the options reach the owner
 * through one handler, which the shadow holds as well, so a single assignment covers both.
 */
#pragma once

#include "rodizizi/control/Rodizizi.Glyph.h"
#include "rodizizi/control/Rodizizi.Scroll.Hint.h"
#include "rodizizi/control/Rodizizi.Scroll.Shadow.h"

#include "platform/Set.h"

#include <memory>

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TRodiziziScrollOption
{
  soHalfPage,
  soHintFollows,
  soPastEndOfFileMarker,
  soPastEndOfLine,
  soShowVerticalScrollHint,
  soWheelClickMove
};
using TRodiziziScrollOptions = TSet<TRodiziziScrollOption>;

// The scroll bars, the scroll hint, the wheel-click anchor and the horizontal-scroll shadow.
class TRodiziziScroll : public TPersistent
{
public:
  TRodiziziScroll();
  ~TRodiziziScroll() override;

  TScrollStyle Bars() const noexcept { return FBars; }
  void SetBars(TScrollStyle AValue);
  // Still owned by this object: the caller must not delete it or keep it longer than this object
  // lives.
  TRodiziziScrollHint* Hint() const noexcept { return FHint.get(); }
  void SetHint(const TRodiziziScrollHint& AValue) { FHint->Assign(AValue); }
  // Drawn where a wheel click started scrolling; its changes notify nobody.
  TRodiziziGlyph* Indicator() const noexcept { return FIndicator.get(); }
  void SetIndicator(const TRodiziziGlyph& AValue) { FIndicator->Assign(AValue); }
  TRodiziziScrollOptions Options() const { return FOptions; }
  void SetOptions(const TRodiziziScrollOptions& AValue);
  TRodiziziScrollShadow* Shadow() const noexcept { return FShadow.get(); }
  const TNotifyEvent& OnChange() const noexcept { return FOnChange; }
  // Also the shadow's.
  void SetOnChange(const TNotifyEvent& AValue);

  // Toggles the set in place without running the handler; SetOptions is the way that notifies.
  void SetOption(TRodiziziScrollOption AOption, bool AEnabled) { FOptions.Toggle(AOption, AEnabled); }
  void Assign(const TRodiziziScroll& ASource);

private:
  void DoChange();

  TScrollStyle FBars = ssBoth;
  std::unique_ptr<TRodiziziScrollHint> FHint;
  std::unique_ptr<TRodiziziGlyph> FIndicator;
  TNotifyEvent FOnChange;
  TRodiziziScrollOptions FOptions{soShowVerticalScrollHint, soWheelClickMove};
  std::unique_ptr<TRodiziziScrollShadow> FShadow;
};
