#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

// "Scroll bars" under "Skin"; the main window applies them after OK.
class TOptionsSkinScrollBarsFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsSkinScrollBarsFrame(QWidget* AOwner);

  void UpdateControlsHook() override;

  QCheckBox* CheckBoxArrowButtonsVisible;
  QCheckBox* CheckBoxArrowButtonsDefaultSize;
  TSpinEdit* SpinEditArrowButtonsSize;
  QCheckBox* CheckBoxScrollBarDefaultSize;
  TSpinEdit* SpinEditScrollBarSize;
};

TOptionsSkinScrollBarsFrame* OptionsSkinScrollBarsFrame(QWidget* AOwner);
