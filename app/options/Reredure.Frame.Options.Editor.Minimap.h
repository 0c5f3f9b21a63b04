/*
 * Declares the minimap page, with its control pointers and the hook that fills the alignment list,
 * and the function that returns the page.
 */
#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

class QCheckBox;
class TMyComboBox;
class TSpinEdit;

// "Minimap": the minimap beside the text.
class TOptionsEditorMinimapFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsEditorMinimapFrame(QWidget* AOwner);

  void InitControlsHook() override;

  QCheckBox* CheckBoxVisible;
  // Has no entries between construction and InitControlsHook.
  TMyComboBox* ComboBoxAlign;
  TSpinEdit* SpinEditWidth;
  QCheckBox* CheckBoxShowBookmarks;
  QCheckBox* CheckBoxShowBorder;
  QCheckBox* CheckBoxShowSearchResults;
  QCheckBox* CheckBoxShowSelection;
  QCheckBox* CheckBoxShowShadow;
  QCheckBox* CheckBoxBlendingEnabled;
  QCheckBox* CheckBoxBlendingInvert;
};

TOptionsEditorMinimapFrame* OptionsEditorMinimapFrame(QWidget* AOwner);
