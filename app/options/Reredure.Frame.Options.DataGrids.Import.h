#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

class TMyComboBox;

// "Import" under "Data grids": the file type a grid import proposes.
class TOptionsDataGridsImportFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsDataGridsImportFrame(QWidget* AOwner);

  void InitControlsHook() override;

  TMyComboBox* ComboBoxDefaultFileType;
};

TOptionsDataGridsImportFrame* OptionsDataGridsImportFrame(QWidget* AOwner);
