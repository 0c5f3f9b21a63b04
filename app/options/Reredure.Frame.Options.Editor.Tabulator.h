/*
 * Declares the options page for the tab key and indentation, four check boxes and a width field,
 * all created and bound by the constructor.
 */
#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

class QCheckBox;
class TSpinEdit;

// "Tabulator": the tab key and indentation.
class TOptionsEditorTabulatorFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsEditorTabulatorFrame(QWidget* AOwner);

  QCheckBox* CheckBoxColumns;
  QCheckBox* CheckBoxPreviousLineIndent;
  QCheckBox* CheckBoxSelectedBlockIndent;
  QCheckBox* CheckBoxTabsToSpaces;
  TSpinEdit* SpinEditWidth;
};

TOptionsEditorTabulatorFrame* OptionsEditorTabulatorFrame(QWidget* AOwner);
