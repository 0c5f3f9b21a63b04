#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

class QCheckBox;
class TMyComboBox;
class TSpinEdit;

// "Tabs" under "Connection": the connection tab bar of the main window.
class TOptionsConnectionTabSheetFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsConnectionTabSheetFrame(QWidget* AOwner);

  void InitControlsHook() override;

  QCheckBox* CheckBoxBoldActiveTab;
  QCheckBox* CheckBoxCloseTabByDblClick;
  QCheckBox* CheckBoxCloseTabByMiddleClick;
  QCheckBox* CheckBoxEnlargeActiveTab;
  QCheckBox* CheckBoxMultiline;
  QCheckBox* CheckBoxRightClickSelect;
  QCheckBox* CheckBoxSaveTabs;
  QCheckBox* CheckBoxShowConnectionHint;
  QCheckBox* CheckBoxShowIcon;
  QCheckBox* CheckBoxShowUser;
  TMyComboBox* ComboBoxShowCloseButton;
  TSpinEdit* SpinEditTabHeight;
  TSpinEdit* SpinEditTabMargin;
  TSpinEdit* SpinEditTabSpacing;
  QCheckBox* CheckBoxNewConnectionButtonVisible;
  QCheckBox* CheckBoxNewConnectionButtonShowHint;
  TMyComboBox* ComboBoxNewConnectionButtonImage;
};

TOptionsConnectionTabSheetFrame* OptionsConnectionTabSheetFrame(QWidget* AOwner);

// The captions of the close-button list: "No" and "Yes" as the message boxes' buttons
// read, without their accelerators.
QStringList CloseButtonCaptions();
