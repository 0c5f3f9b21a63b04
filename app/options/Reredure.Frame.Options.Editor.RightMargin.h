/*
 * Declares the right margin page and the function that returns it; the constructor assigns all the
 * control pointers.
 */
#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

class QCheckBox;
class TSpinEdit;

// "Right Margin": the right margin line and its moving.
class TOptionsEditorRightMarginFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsEditorRightMarginFrame(QWidget* AOwner);

  QCheckBox* CheckBoxVisible;
  // Shows 80 once the page is constructed, until another value is set.
  TSpinEdit* SpinEditPosition;
  QCheckBox* CheckBoxAutoLineBreak;
  QCheckBox* CheckBoxMouseMove;
  QCheckBox* CheckBoxShowMovingHint;
};

TOptionsEditorRightMarginFrame* OptionsEditorRightMarginFrame(QWidget* AOwner);
