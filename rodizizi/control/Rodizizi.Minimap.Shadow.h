/*
 * Declares the look of a fading shadow, with defaults of black, alpha 96, eight pixels and hidden.
 * Each setter and Assign end in the private DoChange, so one OnChange handler learns of all of
 * them.
 */
#pragma once

#include "platform/Color.h"
#include "platform/Persistent.h"

#include <QtGlobal>

// A shadow that fades out from an edge, Width pixels wide.
class TRodiziziMinimapShadow : public TPersistent
{
public:
  TRodiziziMinimapShadow() = default;

  quint8 AlphaBlending() const noexcept { return FAlphaBlending; }
  void SetAlphaBlending(quint8 AValue);
  TColor Color() const noexcept { return FColor; }
  void SetColor(TColor AValue);
  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool AValue);
  int Width() const noexcept { return FWidth; }
  void SetWidth(int AValue);
  // Copies all but the width.
  void Assign(const TRodiziziMinimapShadow& ASource);

  TNotifyEvent OnChange;

protected:
  // Lets a derived class start out visible, and raises no OnChange while doing so.
  explicit TRodiziziMinimapShadow(bool AVisible) : FVisible(AVisible) {}

private:
  void DoChange();

  quint8 FAlphaBlending = 96;
  TColor FColor = clBlack;
  bool FVisible = false;
  int FWidth = 8;
};
