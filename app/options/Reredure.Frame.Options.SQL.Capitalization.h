#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

// "Capitalization" under "SQL Formatter": the case each kind of name is written in.
class TOptionsSQLCapitalizationFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsSQLCapitalizationFrame(QWidget* AOwner);

  void InitControlsHook() override;
  void LoadOptionsHook() override;
  void StoreOptionsHook() override;

  TMyComboBox* ComboBoxColumns;
  TMyComboBox* ComboBoxDomains;
  TMyComboBox* ComboBoxFunctions;
  TMyComboBox* ComboBoxKeywords;
  TMyComboBox* ComboBoxLabels;
  TMyComboBox* ComboBoxPackages;
  TMyComboBox* ComboBoxParameters;
  TMyComboBox* ComboBoxProcedures;
  TMyComboBox* ComboBoxSystemTables;
  TMyComboBox* ComboBoxTables;
  TMyComboBox* ComboBoxViews;

private:
  TSQLFormatterBindings FFormatterBindings;
};

TOptionsSQLCapitalizationFrame* OptionsSQLCapitalizationFrame(QWidget* AOwner);
