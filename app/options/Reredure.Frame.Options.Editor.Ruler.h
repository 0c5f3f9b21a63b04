/*
 * Declares the ruler page with its three controls, and the function that returns the page.
 */
#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

class QCheckBox;
class TSpinEdit;

// "Ruler": the ruler above the text.
class TOptionsEditorRulerFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsEditorRulerFrame(QWidget* AOwner);

  QCheckBox* CheckBoxVisible;
  QCheckBox* CheckBoxShowSelection;
  TSpinEdit* SpinEditHeight;
};

TOptionsEditorRulerFrame* OptionsEditorRulerFrame(QWidget* AOwner);
