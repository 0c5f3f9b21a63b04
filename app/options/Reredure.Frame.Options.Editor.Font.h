#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

class QCheckBox;
class TMyFontComboBox;
class TSpinEdit;

// "Fonts" under "Theme": the six editor fonts, used for every colour theme when the
// first box is checked.
class TOptionsEditorFontFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsEditorFontFrame(QWidget* AOwner);

  void UpdateControlsHook() override;

  QCheckBox* CheckBoxUseSameSettingsForAllColorThemes;
  TMyFontComboBox* FontComboBoxText;
  TSpinEdit* SpinEditText;
  TMyFontComboBox* FontComboBoxRuler;
  TSpinEdit* SpinEditRuler;
  TMyFontComboBox* FontComboBoxMinimap;
  TSpinEdit* SpinEditMinimap;
  TMyFontComboBox* FontComboBoxLineNumbers;
  TSpinEdit* SpinEditLineNumbers;
  TMyFontComboBox* FontComboBoxCompletionProposal;
  TSpinEdit* SpinEditCompletionProposal;
  TMyFontComboBox* FontComboBoxCodeFoldingHint;
  TSpinEdit* SpinEditCodeFoldingHint;
};

TOptionsEditorFontFrame* OptionsEditorFontFrame(QWidget* AOwner);
