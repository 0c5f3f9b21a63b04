#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

class QCheckBox;
class TSpinEdit;

// "Columns" under "Data grids": sizing, moving and filtering of the grids' columns and
// the table data's column view.
class TOptionsDataGridsColumnsFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsDataGridsColumnsFrame(QWidget* AOwner);

  void UpdateControlsHook() override;

  QCheckBox* CheckBoxAutoSize;
  QCheckBox* CheckBoxAutoSizeColumnsAfterSort;
  TSpinEdit* SpinEditAutosizeMaxRows;
  QCheckBox* CheckBoxAllowColumnMove;
  QCheckBox* CheckBoxAllowColumnResize;
  QCheckBox* CheckBoxShowFilter;
  QCheckBox* CheckBoxShowColumnPosition;
  QCheckBox* CheckBoxColumnViewVisible;
  TSpinEdit* SpinEditColumnViewWidth;
};

TOptionsDataGridsColumnsFrame* OptionsDataGridsColumnsFrame(QWidget* AOwner);
