/*
 * Declares the matching pair page, whose public control pointers are filled in by the constructor,
 * and the function that returns the page.
 */
#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

class QCheckBox;
class QRadioButton;

// "Matching pair": completion and display of matching brackets.
class TOptionsEditorMatchingPairFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsEditorMatchingPairFrame(QWidget* AOwner);

  QCheckBox* CheckBoxAutoComplete;
  // This and RadioButtonUnderline are the two sides of a single option.
  QRadioButton* RadioButtonHighlight;
  QRadioButton* RadioButtonUnderline;
  QCheckBox* CheckBoxHighlightActive;
  QCheckBox* CheckBoxHighlightAfterToken;
  QCheckBox* CheckBoxHighlightUnmatched;
};

TOptionsEditorMatchingPairFrame* OptionsEditorMatchingPairFrame(QWidget* AOwner);
