/*
 * Declares the options page for file tabs, with its controls as public pointers and two hooks. One
 * hook fills the lists, the other enables the font controls according to the radio buttons.
 */
#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

class QCheckBox;
class QRadioButton;
class TMyComboBox;
class TMyFontComboBox;
class TSpinEdit;

// "Tabs" under "SQL Editor": the file tabs of the SQL editor.
class TOptionsEditorTabsFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsEditorTabsFrame(QWidget* AOwner);

  void InitControlsHook() override;
  // Depends on nothing but the state of the radio buttons, so it may be called at any time after
  // construction and as often as needed.
  void UpdateControlsHook() override;

  QCheckBox* CheckBoxBoldActiveTab;
  QCheckBox* CheckBoxCloseTabByDblClick;
  QCheckBox* CheckBoxCloseTabByMiddleClick;
  QCheckBox* CheckBoxDimReadOnlyWhenNotActive;
  QCheckBox* CheckBoxEnlargeActiveTab;
  QCheckBox* CheckBoxMultiline;
  QCheckBox* CheckBoxRightClickSelect;
  QCheckBox* CheckBoxSaveTabs;
  QCheckBox* CheckBoxShowFileExtension;
  QCheckBox* CheckBoxShowIcon;
  TMyComboBox* ComboBoxShowCloseButton;
  TSpinEdit* SpinEditTabHeight;
  TSpinEdit* SpinEditTabMargin;
  TSpinEdit* SpinEditTabSpacing;
  // Default and Custom share a single flag, and the font list beside them can be used only with
  // Custom. The pair for the size works likewise.
  QRadioButton* RadioButtonFontDefault;
  QRadioButton* RadioButtonFontCustom;
  TMyFontComboBox* FontComboBoxFont;
  QRadioButton* RadioButtonFontSizeDefault;
  QRadioButton* RadioButtonFontSizeCustom;
  TSpinEdit* SpinEditFontSize;
  QCheckBox* CheckBoxNewFileButtonVisible;
  QCheckBox* CheckBoxNewFileButtonShowHint;
  TMyComboBox* ComboBoxNewFileButtonImage;
};

TOptionsEditorTabsFrame* OptionsEditorTabsFrame(QWidget* AOwner);
