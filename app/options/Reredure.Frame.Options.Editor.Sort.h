/*
 * Declares the sort options page, two check boxes whose pointers the constructor sets, and the
 * function that returns the page.
 */
#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

class QCheckBox;

// "Sort": sorting of selected lines.
class TOptionsEditorSortFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsEditorSortFrame(QWidget* AOwner);

  QCheckBox* CheckBoxCaseSensitive;
  QCheckBox* CheckBoxNaturalSortOrder;
};

TOptionsEditorSortFrame* OptionsEditorSortFrame(QWidget* AOwner);
