/*
 * Holds a colour and a visibility of its own for the selection, apart from those in
 * TRodiziziSpecialChars, and tells OnChange when they change.
 */
#pragma once

#include "platform/Color.h"
#include "platform/Persistent.h"

// Special characters inside the selection.
class TRodiziziSpecialCharsSelection : public TPersistent
{
public:
  TColor Color() const noexcept { return FColor; }
  void SetColor(TColor AValue);
  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool AValue);
  void Assign(const TRodiziziSpecialCharsSelection& ASource);

  TNotifyEvent OnChange;

private:
  void DoChange();

  TColor FColor = clBlack;
  bool FVisible = false;
};
