#include "tests/app/options/OptionsFormFixture.h"
#include "tests/app/options/OptionsPageInput.h"

#include "app/options/Reredure.Frame.Options.Print.h"
#include "controls/MyControl.ComboBox.h"
#include "controls/MyControl.PageControl.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace {

using OptionsWorkspacePages = OptionsPageFixture;

// The formatter option's text as the section "SQLFormatter" holds it.
QString FormatterStored(const char* AKey)
{
  for (const TIniMember& m : TSQLFormatterOptionsContainer::IniMembers())
    if (m.Attribute.Name() == QLatin1String(AKey))
      return m.Get(SQLFormatterOptionsContainer());
  ADD_FAILURE() << "no formatter option " << AKey;
  return QString();
}

} // namespace

TEST_F(OptionsWorkspacePages, EachControlStoresItsOption)
{
  const TPageRow rows[] = {
    {12, "CheckBoxAddCommitAfterSection", Click(), "DataPumpAddCommitAfterSection", "False"},
    {12, "CheckBoxCommitFrequency", Click(), "DataPumpCommitFrequency", "True"},
    {12, "SpinEditCommitFrequency", Type("250"), "DataPumpCommitFrequencyValue", "250"},
    {12, "SpinEditCommitFrequency", Type("x"), "DataPumpCommitFrequencyValue", "500"},
    {12, "CheckBoxDisableChecks", Click(), "DataPumpDisableChecks", "False"},
    {12, "CheckBoxDisableForeignKeys", Click(), "DataPumpDisableForeignKeys", "False"},
    {12, "CheckBoxDisableTriggers", Click(), "DataPumpDisableTriggers", "False"},
    {12, "CheckBoxEmptyTables", Click(), "DataPumpEmptyTables", "False"},
    {12, "CheckBoxFormatSQL", Click(), "DataPumpFormatSQL", "True"},
    {12, "CheckBoxIgnoreBLOBs", Click(), "DataPumpIgnoreBLOBs", "False"},
    {12, "CheckBoxSaveToFile", Click(), "DataPumpSaveToFile", "True"},
    {12, "CheckBoxShowMinimap", Click(), "DataPumpShowMinimap", "False"},
    {12, "CheckBoxShowNavigationTree", Click(), "DataPumpShowNavigationTree", "False"},
    {12, "CheckBoxShowSpecialChars", Click(), "DataPumpShowSpecialChars", "True"},
    {12, "CheckBoxShowTableFilter", Click(), "DataPumpShowTableFilter", "True"},
    {12, "CheckBoxShowVerticalScrollBar", Click(), "DataPumpShowVerticalScrollBar", "True"},
    {12, "CheckBoxUpdateSequences", Click(), "DataPumpUpdateSequences", "False"},
    {13, "CheckBoxAutoCommit", Click(), "DBObjectsAutoCommit", "True"},
    {13, "CheckBoxAutoSelect", Click(), "DBObjectsAutoSelect", "True"},
    {13, "CheckBoxFormatSourceSQL", Click(), "DBObjectsFormatSQL", "True"},
    {13, "CheckBoxShowComment", Click(), "ShowObjectComment", "False"},
    {13, "CheckBoxShowCommentAsHint", Click(), "ShowObjectCommentAsHint", "False"},
    {13, "CheckBoxFetchAll", Click(), "DBObjectsFetchAllEnabled", "False"},
    {13, "CheckBoxShowSystemObjects", Click(), "ShowSystemObjects", "True"},
    {13, "ColorComboBoxTitle", Pick("Red"), "SystemObjectColor", "clRed"},
    {13, "ColorComboBoxObject", Pick("None"), "SystemObjectColorObjects", "clNone"},
    {14, "ComboBoxTableTab", Pick("Grants"), "DefaultTableTab", "Grants"},
    {14, "ComboBoxViewTab", Pick("Grants"), "DefaultViewTab", "Grants"},
    {14, "ComboBoxFunction", Pick("Description"), "DefaultFunctionTab", "Description"},
    {14, "ComboBoxProcedure", Pick("Parameters"), "DefaultProcedureTab", "Parameters"},
    {14, "ComboBoxPackage", Pick("Body"), "DefaultPackageTab", "Body"},
    {14, "ComboBoxTrigger", Pick("Dependencies"), "DefaultTriggerTab", "Dependencies"},
    {14, "ComboBoxSequence", Pick("Source"), "DefaultSequenceTab", "Source"},
    {14, "ComboBoxException", Pick("Properties"), "DefaultExceptionTab", "Properties"},
    {14, "ComboBoxDomain", Pick("Source"), "DefaultDomainTab", "Source"},
    {14, "ComboBoxIndex", Pick("Indices"), "DefaultIndexTab", "Indices"},
    {15, "CheckBoxUseColorTheme", Click(), "DocumentUseColorTheme", "True"},
    {15, "CheckBoxShowTitle", Click(), "DocumentShowTitle", "False"},
    {15, "CheckBoxShowDate", Click(), "DocumentShowDate", "False"},
    {15, "CheckBoxShowFilename", Click(), "DocumentShowFilename", "False"},
    {15, "CheckBoxShowTableOfContents", Click(), "DocumentShowTableOfContents", "False"},
    {15, "CheckBoxShowCollations", Click(), "DocumentShowCollations", "False"},
    {15, "CheckBoxShowConstraints", Click(), "DocumentShowConstraints", "False"},
    {15, "CheckBoxShowDomains", Click(), "DocumentShowDomains", "False"},
    {15, "CheckBoxShowExceptions", Click(), "DocumentShowExceptions", "False"},
    {15, "CheckBoxShowFunctions", Click(), "DocumentShowFunctions", "False"},
    {15, "CheckBoxShowIndices", Click(), "DocumentShowIndices", "False"},
    {15, "CheckBoxShowPackages", Click(), "DocumentShowPackages", "False"},
    {15, "CheckBoxShowProcedures", Click(), "DocumentShowProcedures", "False"},
    {15, "CheckBoxShowRoles", Click(), "DocumentShowRoles", "False"},
    {15, "CheckBoxShowSequences", Click(), "DocumentShowSequences", "False"},
    {15, "CheckBoxShowTables", Click(), "DocumentShowTables", "False"},
    {15, "CheckBoxShowTriggers", Click(), "DocumentShowTriggers", "False"},
    {15, "CheckBoxShowUDFs", Click(), "DocumentShowUDFs", "False"},
    {15, "CheckBoxShowViews", Click(), "DocumentShowViews", "False"},
    {16, "CheckBoxWordWrap", Click(), "PrintWordWrapLine", "True"},
    {16, "CheckBoxColors", Click(), "PrintColors", "False"},
    {16, "CheckBoxLineNumbersVisible", Click(), "PrintShowLineNumbers", "True"},
    {16, "SpinEditMarginLeft", Type("25"), "PrintMarginLeft", "25"},
    {16, "SpinEditMarginTop", Type(""), "PrintMarginTop", "0"},
    {16, "SpinEditMarginRight", Type("9"), "PrintMarginRight", "9"},
    {16, "SpinEditMarginBottom", Type("30"), "PrintMarginBottom", "30"},
    {16, "CheckBoxShowHeaderLine", Click(), "PrintShowHeaderLine", "False"},
    {16, "CheckBoxShowFooterLine", Click(), "PrintShowFooterLine", "False"},
    {16, "CheckBoxShowOnlyPageNumber", Click(), "PrintShowOnlyPageNumber", "True"},
    {16, "CheckBoxUseRomanNumerals", Click(), "PrintUseRomanNumbers", "True"},
    {16, "RadioButtonFilenameFooter", Click(), "PrintFilename", "0"},
    {16, "RadioButtonPageNumberLeft", Click(), "PrintPageNumber", "2"},
    {16, "CheckBoxDateTimeVisible", Click(), "PrintDateTime", "4"},
    {16, "RadioButtonPrintedByHeader", Click(), "PrintPrintedBy", "2"},
    {25, "CheckBoxFormatSQL", Click(), "SourceFormatSQL", "True"},
    {25, "CheckBoxSaveToFile", Click(), "SourceSaveToFile", "True"},
    {25, "CheckBoxShowMinimap", Click(), "SourceShowMinimap", "False"},
    {25, "CheckBoxShowNavigationTree", Click(), "SourceShowNavigationTree", "False"},
    {25, "CheckBoxShowObjectFilter", Click(), "SourceShowObjectFilter", "True"},
    {25, "CheckBoxShowSpecialChars", Click(), "SourceShowSpecialChars", "True"},
    {25, "CheckBoxShowVerticalScrollBar", Click(), "SourceShowVerticalScrollBar", "True"},
    {25, "CheckBoxChecks", Click(), "SourceCreateChecks", "False"},
    {25, "CheckBoxCollations", Click(), "SourceCreateCollations", "False"},
    {25, "CheckBoxDomains", Click(), "SourceCreateDomains", "False"},
    {25, "CheckBoxExceptions", Click(), "SourceCreateExceptions", "False"},
    {25, "CheckBoxForeignKeys", Click(), "SourceCreateForeignKeys", "False"},
    {25, "CheckBoxFunctions", Click(), "SourceCreateFunctions", "False"},
    {25, "CheckBoxFunctionGrants", Click(), "SourceCreateFunctionGrants", "False"},
    {25, "CheckBoxPackages", Click(), "SourceCreatePackages", "False"},
    {25, "CheckBoxProcedures", Click(), "SourceCreateProcedures", "False"},
    {25, "CheckBoxProcedureGrants", Click(), "SourceCreateProcedureGrants", "False"},
    {25, "CheckBoxRoles", Click(), "SourceCreateRoles", "False"},
    {25, "CheckBoxSequences", Click(), "SourceCreateSequences", "False"},
    {25, "CheckBoxSequenceAlterValue", Click(), "SourceCreateSequenceAlterValue", "False"},
    {25, "CheckBoxSequenceGrants", Click(), "SourceCreateSequenceGrants", "False"},
    {25, "CheckBoxTables", Click(), "SourceCreateTables", "False"},
    {25, "CheckBoxTableGrants", Click(), "SourceCreateTableGrants", "False"},
    {25, "CheckBoxTriggers", Click(), "SourceCreateTriggers", "False"},
    {25, "CheckBoxViews", Click(), "SourceCreateViews", "False"},
    {25, "CheckBoxViewGrants", Click(), "SourceCreateViewGrants", "False"},
  };
  ExpectStored(rows);
  // "Rows" takes typing while " All" is off.
  const TPageRow fetchRows[] = {
    {13, "SpinEditFetchRows", Type("1000"), "DBObjectsFetchRowsCount", "1000"},
    {13, "SpinEditFetchRows", Type("abc"), "DBObjectsFetchRowsCount", "500"},
    {13, "SpinEditFetchRows", Type(""), "DBObjectsFetchRowsCount", "500"},
  };
  ExpectStored(fetchRows, QStringLiteral("[Options]\nDBObjectsFetchAllEnabled=False\n"));
}
