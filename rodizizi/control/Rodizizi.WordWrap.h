#pragma once

#include "rodizizi/control/Rodizizi.Glyph.h"

#include <memory>

// Wrap at the window edge or at the right margin's column.
enum TRodiziziWordWrapWidth { wwwPage, wwwRightMargin };

// Word wrap and the glyph that marks wrapped rows.
class TRodiziziWordWrap : public TPersistent
{
public:
  TRodiziziWordWrap();
  ~TRodiziziWordWrap() override;

  bool Active() const noexcept { return FActive; }
  void SetActive(bool AValue);
  TRodiziziGlyph* Indicator() const noexcept { return FIndicator.get(); }
  void SetIndicator(const TRodiziziGlyph& AValue) { FIndicator->Assign(AValue); }
  TRodiziziWordWrapWidth Width() const noexcept { return FWidth; }
  void SetWidth(TRodiziziWordWrapWidth AValue);
  const TNotifyEvent& OnChange() const noexcept { return FOnChange; }
  // Also the indicator's.
  void SetOnChange(const TNotifyEvent& AValue);

  // Draws the indicator's picture, a bent arrow beside text lines, once; the
  // indicator gets a copy with fuchsia as its transparent colour.
  void CreateIndicatorBitmap(TColor AArrowColor, TColor ALineColor);
  // Forgets the picture, so that the next CreateIndicatorBitmap draws it in new colours.
  void FreeIndicatorBitmap() { FIndicatorBitmap = QImage(); }
  void Assign(const TRodiziziWordWrap& ASource);

private:
  void DoChange();

  bool FActive = false;
  std::unique_ptr<TRodiziziGlyph> FIndicator;
  QImage FIndicatorBitmap;
  TNotifyEvent FOnChange;
  TRodiziziWordWrapWidth FWidth = wwwPage;
};
