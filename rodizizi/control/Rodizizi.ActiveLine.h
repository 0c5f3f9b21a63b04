#pragma once

#include "rodizizi/control/Rodizizi.Glyph.h"

// The highlighted caret line and the glyph that may mark it in the left margin.
class TRodiziziActiveLine : public TPersistent
{
public:
  TRodiziziActiveLine();

  TRodiziziGlyph* Indicator() const noexcept { return FIndicator.get(); }
  void SetIndicator(const TRodiziziGlyph& AValue) { FIndicator->Assign(AValue); }
  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool AValue);
  const TNotifyEvent& OnChange() const noexcept { return FOnChange; }
  // Also the indicator's.
  void SetOnChange(const TNotifyEvent& AValue);

  void Assign(const TRodiziziActiveLine& ASource);

private:
  void DoChange();

  std::unique_ptr<TRodiziziGlyph> FIndicator;
  TNotifyEvent FOnChange;
  bool FVisible = true;
};
