#pragma once

#include "platform/Persistent.h"

enum TRodiziziLeftMarginLineStateAlign { lsLeft, lsRight };

// The bar that flags modified lines.
class TRodiziziLeftMarginLineState : public TPersistent
{
public:
  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool AValue);
  // Pixels.
  int Width() const noexcept { return FWidth; }
  void SetWidth(int AValue);
  void Assign(const TRodiziziLeftMarginLineState& ASource);
  // The width by the whole part of the factor only.
  void ChangeScale(int AMultiplier, int ADivider);

  TRodiziziLeftMarginLineStateAlign Align = lsLeft;
  bool ShowOnlyModified = true;
  TNotifyEvent OnChange;

private:
  void DoChange();

  bool FVisible = true;
  int FWidth = 2;
};
