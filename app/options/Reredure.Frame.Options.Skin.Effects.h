#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

// "Effects" under "Skin": the skin's effects and animations. Blend on move changes at
// once; the others on OK.
class TOptionsSkinEffectsFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsSkinEffectsFrame(QWidget* AOwner);

  void LoadOptionsHook() override;
  void StoreOptionsHook() override;

  void CheckBoxBlendOnMoveClick();

  QCheckBox* CheckBoxAllowAeroBlurring;
  QCheckBox* CheckBoxAllowAnimation;
  QCheckBox* CheckBoxAllowGlowing;
  QCheckBox* CheckBoxAllowOuterEffects;
  QCheckBox* CheckBoxBlendOnMove;

private:
  bool FUpdating = false;
};

TOptionsSkinEffectsFrame* OptionsSkinEffectsFrame(QWidget* AOwner);
