#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

// "Buttons" under "Skin"; the main window applies both after OK.
class TOptionsSkinButtonsFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsSkinButtonsFrame(QWidget* AOwner);

  QCheckBox* CheckBoxShowButtonFocusRect;
  QCheckBox* CheckBoxUseButtonColors;
};

TOptionsSkinButtonsFrame* OptionsSkinButtonsFrame(QWidget* AOwner);
