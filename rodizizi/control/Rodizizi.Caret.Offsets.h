/*
 * Keeps a horizontal and a vertical shift for the caret, both zero at first, and reports changes
 * through OnChange.
 */
#pragma once

#include "platform/Persistent.h"

// Pixels added to the caret's position.
class TRodiziziCaretOffsets : public TPersistent
{
public:
  int Left() const noexcept { return FLeft; }
  void SetLeft(int AValue);
  int Top() const noexcept { return FTop; }
  void SetTop(int AValue);
  void Assign(const TRodiziziCaretOffsets& ASource);

  TNotifyEvent OnChange;

private:
  void DoChange();

  int FLeft = 0;
  int FTop = 0;
};
