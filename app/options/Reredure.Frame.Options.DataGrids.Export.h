#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

class QCheckBox;
class TMyComboBox;

// "Export" under "Data grids": the file type a grid export proposes, and BLOBs.
class TOptionsDataGridsExportFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsDataGridsExportFrame(QWidget* AOwner);

  void InitControlsHook() override;

  TMyComboBox* ComboBoxDefaultFileType;
  QCheckBox* CheckBoxIgnoreBLOBs;
};

TOptionsDataGridsExportFrame* OptionsDataGridsExportFrame(QWidget* AOwner);
