/*
 * Moves five effect switches between check boxes and the default TSkinManager, with the animation
 * switch kept in the options container as well. Loading fills the boxes, storing writes them back
 * in one skin update, and a click on the blend box reaches the skin at once. No bindings are used,
 * so a new box has to be added to both hooks by hand.
 */
#include "app/options/Reredure.Frame.Options.Skin.Effects.h"

#include "common/RoRuvazo.Utils.h"
#include "platform/Skin.h"

#include <QCheckBox>

TOptionsSkinEffectsFrame::TOptionsSkinEffectsFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsSkinEffectsFrame"));
  CheckBoxAllowAeroBlurring = AddCheckBox(*this, "CheckBoxAllowAeroBlurring", QStringLiteral(" Allow aero blurring"));
  CheckBoxAllowAnimation = AddCheckBox(*this, "CheckBoxAllowAnimation", QStringLiteral(" Allow animation"));
  CheckBoxAllowGlowing = AddCheckBox(*this, "CheckBoxAllowGlowing", QStringLiteral(" Allow glowing"));
  CheckBoxAllowOuterEffects = AddCheckBox(*this, "CheckBoxAllowOuterEffects", QStringLiteral(" Allow outer effects"));
  CheckBoxBlendOnMove = AddCheckBox(*this, "CheckBoxBlendOnMove", QStringLiteral(" Blend on move"));
  connect(CheckBoxBlendOnMove, &QCheckBox::clicked, this, [this] { CheckBoxBlendOnMoveClick(); });
}

void TOptionsSkinEffectsFrame::LoadOptionsHook()
{
  FUpdating = true;
  // Animation comes from the options container, so it loads without a skin manager too; the other
  // four boxes then keep their state.
  CheckBoxAllowAnimation->setChecked(OptionsContainer()->SkinAllowAnimation());
  if (const TSkinManager* skin = TSkinManager::Default())
  {
    CheckBoxAllowAeroBlurring->setChecked(skin->AllowAeroBluring());
    CheckBoxAllowGlowing->setChecked(skin->AllowGlowing());
    CheckBoxAllowOuterEffects->setChecked(skin->AllowOuterEffects());
    CheckBoxBlendOnMove->setChecked(skin->BlendOnMoving());
  }
  FUpdating = false;
}

void TOptionsSkinEffectsFrame::StoreOptionsHook()
{
  // Stored before the skin is looked up, so the choice survives without a skin manager and
  // EndUpdate below reads the new value.
  OptionsContainer()->SetSkinAllowAnimation(CheckBoxAllowAnimation->isChecked());
  TSkinManager* skin = TSkinManager::Default();
  if (!skin)
    return;
  // Must stay paired with EndUpdate; the early return comes before the pair opens.
  skin->BeginUpdate();
  skin->SetAllowAeroBluring(CheckBoxAllowAeroBlurring->isChecked());
  SetAnimationEffects(*skin, CheckBoxAllowAnimation->isChecked());
  skin->SetAllowGlowing(CheckBoxAllowGlowing->isChecked());
  skin->SetAllowOuterEffects(CheckBoxAllowOuterEffects->isChecked());
  skin->SetBlendOnMoving(CheckBoxBlendOnMove->isChecked());
  skin->EndUpdate(true, OptionsContainer()->SkinAllowAnimation());
}

void TOptionsSkinEffectsFrame::CheckBoxBlendOnMoveClick()
{
  if (FUpdating)
    return;
  if (TSkinManager* skin = TSkinManager::Default())
    skin->SetBlendOnMoving(CheckBoxBlendOnMove->isChecked());
}

TOptionsSkinEffectsFrame* OptionsSkinEffectsFrame(QWidget* AOwner)
{
  static QPointer<TOptionsSkinEffectsFrame> page;
  return OptionsPage(page, AOwner);
}
