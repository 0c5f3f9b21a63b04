#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

// "Indentation" under "SQL Formatter".
class TOptionsSQLIndentationFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsSQLIndentationFrame(QWidget* AOwner);

  void LoadOptionsHook() override;
  void StoreOptionsHook() override;

  TSpinEdit* SpinEditIndentLength;
  QCheckBox* CheckBoxUseTab;
  QCheckBox* CheckBoxRightPadColumnNames;

private:
  TSQLFormatterBindings FFormatterBindings;
};

TOptionsSQLIndentationFrame* OptionsSQLIndentationFrame(QWidget* AOwner);
