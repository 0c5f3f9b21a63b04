/*
 * Declares the general data grid page, whose check boxes are public members, and the function
 * through which the rest of the program gets it.
 */
#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

class QCheckBox;

// "Data grids": confirmations and the display of BLOBs.
class TOptionsDataGridsFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsDataGridsFrame(QWidget* AOwner);

  QCheckBox* CheckBoxSQLExpressionAutoComplete;
  QCheckBox* CheckBoxAskConfirmationForDelete;
  QCheckBox* CheckBoxAskConfirmationForEmpty;
  QCheckBox* CheckBoxClearSelection;
  QCheckBox* CheckBoxShowBLOBSize;
  QCheckBox* CheckBoxShowBLOBsAsText;
};

TOptionsDataGridsFrame* OptionsDataGridsFrame(QWidget* AOwner);
