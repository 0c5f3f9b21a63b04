/*
 * Builds a page of drop-down lists, one for each kind of SQL name, and binds each by list index to
 * its own option of the SQL formatter. The constructor creates the lists empty and
 * InitControlsHook gives them the same four entries. Loading and storing are inherited from
 * TOptionsSQLFormatterPage, which works on the bindings registered here.
 */
#include "app/options/Reredure.Frame.Options.SQL.Capitalization.h"

#include "controls/MyControl.ComboBox.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Options.h"

TOptionsSQLCapitalizationFrame::TOptionsSQLCapitalizationFrame(QWidget* AOwner) : TOptionsSQLFormatterPage(AOwner)
{
  setObjectName(QStringLiteral("OptionsSQLCapitalizationFrame"));
  // Creates a list without entries; the braces are the empty item list.
  const auto list = [this](const char* AName, const char* ALabel) {
    return AddComboBox(*this, AName, QLatin1String(ALabel), {}, false);
  };
  ComboBoxColumns = list("ComboBoxColumns", "Columns");
  ComboBoxDomains = list("ComboBoxDomains", "Domains");
  ComboBoxFunctions = list("ComboBoxFunctions", "Functions");
  ComboBoxKeywords = list("ComboBoxKeywords", "Keywords");
  ComboBoxLabels = list("ComboBoxLabels", "Labels");
  ComboBoxPackages = list("ComboBoxPackages", "Packages");
  ComboBoxParameters = list("ComboBoxParameters", "Parameters");
  ComboBoxProcedures = list("ComboBoxProcedures", "Procedures");
  ComboBoxSystemTables = list("ComboBoxSystemTables", "System tables");
  ComboBoxTables = list("ComboBoxTables", "Tables");
  ComboBoxViews = list("ComboBoxViews", "Views");

  using O = TSQLFormatterOptionsContainer;
  // The rows must go into FFormatterBindings, not FBindings: the inherited load and store hooks
  // pass only these to the formatter's options object.
  TSQLFormatterBindings& b = FFormatterBindings;
  b.ListIndex(ComboBoxColumns, &O::CapitalizationColumns, &O::SetCapitalizationColumns);
  b.ListIndex(ComboBoxDomains, &O::CapitalizationDomains, &O::SetCapitalizationDomains);
  b.ListIndex(ComboBoxFunctions, &O::CapitalizationFunctions, &O::SetCapitalizationFunctions);
  b.ListIndex(ComboBoxKeywords, &O::CapitalizationKeywords, &O::SetCapitalizationKeywords);
  b.ListIndex(ComboBoxLabels, &O::CapitalizationLabels, &O::SetCapitalizationLabels);
  b.ListIndex(ComboBoxPackages, &O::CapitalizationPackages, &O::SetCapitalizationPackages);
  b.ListIndex(ComboBoxParameters, &O::CapitalizationParameters, &O::SetCapitalizationParameters);
  b.ListIndex(ComboBoxProcedures, &O::CapitalizationProcedures, &O::SetCapitalizationProcedures);
  b.ListIndex(ComboBoxSystemTables, &O::CapitalizationSystemTables, &O::SetCapitalizationSystemTables);
  b.ListIndex(ComboBoxTables, &O::CapitalizationTables, &O::SetCapitalizationTables);
  b.ListIndex(ComboBoxViews, &O::CapitalizationViews, &O::SetCapitalizationViews);
}

// A new list has to be added here as well as in the constructor, or it stays empty.
void TOptionsSQLCapitalizationFrame::InitControlsHook()
{
  for (TMyComboBox* box : {ComboBoxColumns, ComboBoxDomains, ComboBoxFunctions, ComboBoxKeywords, ComboBoxLabels,
                           ComboBoxPackages, ComboBoxParameters, ComboBoxProcedures, ComboBoxSystemTables, ComboBoxTables,
                           ComboBoxViews})
  {
    // Clearing first keeps a repeated call from doubling the entries.
    box->clear();
    // The position is the bound value, from 0 for "Upper case" to 3 for "No change", so reordering
    // would change the meaning of stored options.
    box->addItems({QStringLiteral("Upper case"), QStringLiteral("Lower case"), QStringLiteral("Sentence case"),
                   QStringLiteral("No change")});
  }
}

TOptionsSQLCapitalizationFrame* OptionsSQLCapitalizationFrame(QWidget* AOwner)
{
  static QPointer<TOptionsSQLCapitalizationFrame> page;
  return OptionsPage(page, AOwner);
}
