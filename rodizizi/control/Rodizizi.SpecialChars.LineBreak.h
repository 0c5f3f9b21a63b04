/*
 * Holds the colour, style and visibility of the end-of-line mark, with a handler that is told of
 * changes. TRodiziziSpecialChars owns one and gives it the same handler as itself.
 */
#pragma once

#include "platform/Color.h"
#include "platform/Persistent.h"

enum TRodiziziSpecialCharsLineBreakStyle { eolArrow, eolCRLF, eolEnter, eolPilcrow };

// The mark drawn at the end of each line while special characters are shown.
class TRodiziziSpecialCharsLineBreak : public TPersistent
{
public:
  TColor Color() const noexcept { return FColor; }
  void SetColor(TColor AValue);
  TRodiziziSpecialCharsLineBreakStyle Style() const noexcept { return FStyle; }
  void SetStyle(TRodiziziSpecialCharsLineBreakStyle AValue);
  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool AValue);
  void Assign(const TRodiziziSpecialCharsLineBreak& ASource);

  // Receives this object as the sender, not the TRodiziziSpecialChars that owns it.
  TNotifyEvent OnChange;

private:
  void DoChange();

  TColor FColor = clBlack;
  TRodiziziSpecialCharsLineBreakStyle FStyle = eolArrow;
  bool FVisible = false;
};
