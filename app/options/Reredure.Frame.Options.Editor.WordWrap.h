#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

class QCheckBox;
class TMyComboBox;

// "Word wrap": wrapping long lines at the page or the right margin.
class TOptionsEditorWordWrapFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsEditorWordWrapFrame(QWidget* AOwner);

  void InitControlsHook() override;

  QCheckBox* CheckBoxActive;
  TMyComboBox* ComboBoxWidth;
};

TOptionsEditorWordWrapFrame* OptionsEditorWordWrapFrame(QWidget* AOwner);
