#pragma once

#include "rodizizi/control/Rodizizi.Minimap.Indicator.h"
#include "rodizizi/control/Rodizizi.Minimap.Shadow.h"
#include "rodizizi/model/Rodizizi.Types.h"

#include <memory>

enum TRodiziziMinimapAlign { maLeft, maRight };
enum TRodiziziMinimapOption { moShowBookmarks, moShowSearchResults, moShowSelection, moShowSpecialChars };
using TRodiziziMinimapOptions = TSet<TRodiziziMinimapOption>;

// The miniature of the whole text beside the text area.
class TRodiziziMinimap : public TPersistent
{
public:
  TRodiziziMinimap();
  ~TRodiziziMinimap() override;

  TRodiziziMinimapIndicator* Indicator() const noexcept { return FIndicator.get(); }
  TRodiziziMinimapShadow* Shadow() const noexcept { return FShadow.get(); }
  TRodiziziMinimapAlign Align() const noexcept { return FAlign; }
  void SetAlign(TRodiziziMinimapAlign AValue);
  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool AValue);
  // Pixels; a negative width is 0.
  int Width() const noexcept { return FWidth; }
  void SetWidth(int AValue);
  const TNotifyEvent& OnChange() const noexcept { return FOnChange; }
  // Also the indicator's and the shadow's.
  void SetOnChange(const TNotifyEvent& AValue);

  // The width the minimap takes: Width while visible, else 0.
  int GetWidth() const noexcept { return FVisible ? FWidth : 0; }
  void SetOption(TRodiziziMinimapOption AOption, bool AEnabled) { Options.Toggle(AOption, AEnabled); }
  // Copies all but the indicator.
  void Assign(const TRodiziziMinimap& ASource);
  void ChangeScale(int AMultiplier, int ADivider);

  TCursor Cursor = Qt::ArrowCursor;
  TRodiziziMinimapOptions Options;
  // Kept by the editor while it paints and while the user clicks or drags.
  int CharHeight = 0;
  bool Clicked = false;
  bool Dragging = false;
  int TopLine = 1;
  int VisibleLineCount = 0;

private:
  void DoChange();

  TRodiziziMinimapAlign FAlign = maRight;
  std::unique_ptr<TRodiziziMinimapIndicator> FIndicator;
  TNotifyEvent FOnChange;
  std::unique_ptr<TRodiziziMinimapShadow> FShadow;
  bool FVisible = false;
  int FWidth = 140;
};
