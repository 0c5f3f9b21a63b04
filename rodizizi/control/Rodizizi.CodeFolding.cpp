/*
 * Holds the folding column's settings and reports changes through OnChange. Setters store the
 * value first and then call DoChange, so a listener reads the new state; SetVisible alone sends
 * fcVisible, the rest fcRefresh. The guide line, hint and text folding parts are created once and
 * live as long as this object.
 */
#include "rodizizi/control/Rodizizi.CodeFolding.h"

#include "platform/Persistent.h"
#include "platform/Scale.h"

TRodiziziCodeFolding::TRodiziziCodeFolding()
  : FGuideLines(std::make_unique<TRodiziziCodeFoldingGuideLines>()),
    FHint(std::make_unique<TRodiziziCodeFoldingHint>()),
    FTextFolding(std::make_unique<TRodiziziTextFolding>())
{
}

TRodiziziCodeFolding::~TRodiziziCodeFolding() = default;

void TRodiziziCodeFolding::SetMarkStyle(TRodiziziCodeFoldingMarkStyle AValue)
{
  if (StoreChanged(FMarkStyle, AValue))
    DoChange();
}

void TRodiziziCodeFolding::SetOptions(const TRodiziziCodeFoldingOptions& AValue)
{
  FOptions = AValue;
  DoChange();
}

void TRodiziziCodeFolding::SetPadding(int AValue)
{
  if (StoreChanged(FPadding, AValue))
    DoChange();
}

void TRodiziziCodeFolding::SetVisible(bool AValue)
{
  if (StoreChanged(FVisible, AValue))
    DoChange(fcVisible);
}

void TRodiziziCodeFolding::SetWidth(int AValue)
{
  if (StoreChanged(FWidth, qMax(AValue, 0)))
    DoChange();
}

void TRodiziziCodeFolding::SetOption(TRodiziziCodeFoldingOption AOption, bool AEnabled)
{
  if (int(AOption) > 15)
    return;
  // Raises no event, unlike SetOptions, so a caller that needs a repaint has to ask for it.
  FOptions.Toggle(AOption, AEnabled);
}

void TRodiziziCodeFolding::Assign(const TRodiziziCodeFolding& ASource)
{
  CollapsedRowCharacterCount = ASource.CollapsedRowCharacterCount;
  DelayInterval = ASource.DelayInterval;
  FGuideLines->Assign(*ASource.FGuideLines);
  FHint->Assign(*ASource.FHint);
  FOptions = ASource.FOptions;
  FPadding = ASource.FPadding;
  FTextFolding->Assign(*ASource.FTextFolding);
  FVisible = ASource.FVisible;
  FWidth = ASource.FWidth;
  // One event after all the copies, so a listener never sees a half-copied state.
  DoChange();
}

void TRodiziziCodeFolding::ChangeScale(int AMultiplier, int ADivider)
{
  // A zero divider leaves every size unscaled and raises no event. Scaling by 144 over 96 turns a
  // width of 14 into 21.
  if (ADivider == 0)
    return;
  FGuideLines->Padding = MulDiv(FGuideLines->Padding, AMultiplier, ADivider);
  FPadding = MulDiv(FPadding, AMultiplier, ADivider);
  FWidth = MulDiv(FWidth, AMultiplier, ADivider);
  FHint->Indicator()->Glyph()->ChangeScale(AMultiplier, ADivider);
  DoChange();
}

void TRodiziziCodeFolding::DoChange(TRodiziziCodeFoldingChanges AEvent)
{
  if (OnChange)
    OnChange(AEvent);
}
