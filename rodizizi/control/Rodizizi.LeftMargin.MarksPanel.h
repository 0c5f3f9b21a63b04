#pragma once

#include "platform/Persistent.h"
#include "platform/Set.h"

enum TRodiziziLeftMarginBookmarkPanelOption
{
  bpoToggleBookmarkByClick,
  bpoToggleMarkByClick,
  bpoShowBookmarkColorsPopup
};
using TRodiziziLeftMarginBookmarkPanelOptions = TSet<TRodiziziLeftMarginBookmarkPanelOption>;

// The panel that holds the bookmark and mark columns.
class TRodiziziLeftMarginMarksPanel : public TPersistent
{
public:
  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool AValue);
  // Pixels; a negative width is 0.
  int Width() const noexcept { return FWidth; }
  void SetWidth(int AValue);
  void SetOption(TRodiziziLeftMarginBookmarkPanelOption AOption, bool AEnabled) { Options.Toggle(AOption, AEnabled); }
  // Copies all but the options.
  void Assign(const TRodiziziLeftMarginMarksPanel& ASource);
  void ChangeScale(int AMultiplier, int ADivider);

  TRodiziziLeftMarginBookmarkPanelOptions Options{bpoToggleBookmarkByClick};
  TNotifyEvent OnChange;

private:
  void DoChange();

  bool FVisible = true;
  int FWidth = 20;
};
