#pragma once

#include "platform/Persistent.h"
#include "platform/Set.h"
#include "rodizizi/model/Rodizizi.Types.h"

enum TRodiziziRightMarginOption { rmoAutoLinebreak, rmoMouseMove, rmoShowMovingHint };
using TRodiziziRightMarginOptions = TSet<TRodiziziRightMarginOption>;

// The vertical line at a text column.
class TRodiziziRightMargin : public TPersistent
{
public:
  TCursor Cursor = Qt::SplitHCursor;
  TRodiziziRightMarginOptions Options{rmoMouseMove, rmoShowMovingHint};
  // Set by the editor while the mouse is over the line or drags it.
  bool MouseOver = false;
  bool Moving = false;
  TNotifyEvent OnChange;

  int Position() const noexcept { return FPosition; }
  void SetPosition(int AValue);
  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool AValue);
  void SetOption(TRodiziziRightMarginOption AOption, bool AEnabled) { Options.Toggle(AOption, AEnabled); }
  void Assign(const TRodiziziRightMargin& ASource);

private:
  void DoChange();

  int FPosition = 80;
  bool FVisible = true;
};
