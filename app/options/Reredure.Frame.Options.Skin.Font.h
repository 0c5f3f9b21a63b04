/*
 * Declares the page that edits the mode and family of the skin's main font.
 */
#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

// "Font" under "Skin": the application's main font, changed at once.
class TOptionsSkinFontFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsSkinFontFrame(QWidget* AOwner);

  void LoadOptionsHook() override;
  void StoreOptionsHook() override;
  void UpdateControlsHook() override;

  QRadioButton* RadioButtonDefault;
  QRadioButton* RadioButtonFromSkin;
  QRadioButton* RadioButtonCustom;
  TMyFontComboBox* FontComboBox;

private:
  void Changed();

  // True while LoadOptionsHook sets the controls; Changed then returns without storing anything.
  bool FInitializing = false;
};

TOptionsSkinFontFrame* OptionsSkinFontFrame(QWidget* AOwner);
