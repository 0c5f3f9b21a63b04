/*
 * Keeps the scroll settings and passes changes on: SetBars and SetOptions notify when StoreChanged
 * returns true, while Assign copies every setting but the handler and then notifies.
 */
#include "rodizizi/control/Rodizizi.Scroll.h"

TRodiziziScroll::TRodiziziScroll()
  : FHint(std::make_unique<TRodiziziScrollHint>()),
    FIndicator(std::make_unique<TRodiziziGlyph>(QStringLiteral("RODIZIZIMOUSEMOVESCROLL"), clFuchsia)),
    FShadow(std::make_unique<TRodiziziScrollShadow>())
{
}

TRodiziziScroll::~TRodiziziScroll() = default;

void TRodiziziScroll::SetBars(TScrollStyle AValue)
{
  if (StoreChanged(FBars, AValue))
    DoChange();
}

void TRodiziziScroll::SetOptions(const TRodiziziScrollOptions& AValue)
{
  if (StoreChanged(FOptions, AValue))
    DoChange();
}

void TRodiziziScroll::SetOnChange(const TNotifyEvent& AValue)
{
  FOnChange = AValue;
  FShadow->OnChange = AValue;
}

void TRodiziziScroll::Assign(const TRodiziziScroll& ASource)
{
  FBars = ASource.FBars;
  // The parts are copied into the objects already owned, so pointers handed out by Hint, Indicator
  // and Shadow stay valid.
  FHint->Assign(*ASource.FHint);
  FIndicator->Assign(*ASource.FIndicator);
  FShadow->Assign(*ASource.FShadow);
  FOptions = ASource.FOptions;
  DoChange();
}

void TRodiziziScroll::DoChange()
{
  if (FOnChange)
    FOnChange(this);
}
