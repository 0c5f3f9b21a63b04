/*
 * Declares a formatter options page that holds one list for each kind of name and inherits loading
 * and storing, adding only its own controls and their entries.
 */
#pragma once

#include "app/options/Reredure.Frame.Options.SQL.Formatter.h"

// "Capitalization" under "SQL Formatter": the case each kind of name is written in.
class TOptionsSQLCapitalizationFrame : public TOptionsSQLFormatterPage
{
public:
  explicit TOptionsSQLCapitalizationFrame(QWidget* AOwner);

  // Gives all the lists the same entries, in the order their bound indexes rely on.
  void InitControlsHook() override;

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
};

TOptionsSQLCapitalizationFrame* OptionsSQLCapitalizationFrame(QWidget* AOwner);
