/*
 * Declares the options page for special characters, with its controls as public pointers and a
 * hook that fills the two style lists after construction.
 */
#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

class QCheckBox;
class QRadioButton;
class TMyColorComboBox;
class TMyComboBox;

// "Special chars": how blanks, tabs and line breaks are shown.
class TOptionsEditorSpecialCharsFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsEditorSpecialCharsFrame(QWidget* AOwner);

  void InitControlsHook() override;

  QCheckBox* CheckBoxVisible;
  TMyComboBox* ComboBoxArrowStyle;
  // The three radio buttons form one choice of colour, yet each is bound to a flag of its own.
  QRadioButton* RadioButtonTextColor;
  QRadioButton* RadioButtonMiddleColor;
  QRadioButton* RadioButtonCustomColor;
  TMyColorComboBox* ColorComboBoxColor;
  QCheckBox* CheckBoxLineBreakVisible;
  TMyColorComboBox* ColorComboBoxLineBreakColor;
  TMyComboBox* ComboBoxLineBreakStyle;
  QCheckBox* CheckBoxSelectionVisible;
  TMyColorComboBox* ColorComboBoxSelectionColor;
};

TOptionsEditorSpecialCharsFrame* OptionsEditorSpecialCharsFrame(QWidget* AOwner);
