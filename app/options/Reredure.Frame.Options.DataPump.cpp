/*
 * Builds the data pump page: check boxes for the script's contents and its view, and one number
 * for the commit frequency. The constructor creates all controls before it binds them to
 * TOptionsContainer, since a binding takes the pointer to a finished control. No hook is
 * overridden, so loading and storing rest on the bindings and the base class alone.
 */
#include "app/options/Reredure.Frame.Options.DataPump.h"

#include "platform/SpinEdit.h"

#include <QCheckBox>


TOptionsDataPumpFrame::TOptionsDataPumpFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsDataPumpFrame"));
  CheckBoxAddCommitAfterSection =
    AddCheckBox(*this, "CheckBoxAddCommitAfterSection", QStringLiteral(" Add commit after section"));
  // The tick and the number of rows are two separate options with a binding each. This page does
  // not link them, so clearing the tick leaves the number unchanged.
  CheckBoxCommitFrequency = AddCheckBox(*this, "CheckBoxCommitFrequency", QStringLiteral(" Commit frequency"));
  SpinEditCommitFrequency =
    AddSpinEdit(*this, "SpinEditCommitFrequency", QStringLiteral("Rows"), "DataPumpCommitFrequencyValue");
  // This is what the control holds until an option value is loaded into it.
  SpinEditCommitFrequency->setValue(100);
  CheckBoxDisableChecks = AddCheckBox(*this, "CheckBoxDisableChecks", QStringLiteral(" Disable checks"));
  CheckBoxDisableForeignKeys = AddCheckBox(*this, "CheckBoxDisableForeignKeys", QStringLiteral(" Disable foreign keys"));
  CheckBoxDisableTriggers = AddCheckBox(*this, "CheckBoxDisableTriggers", QStringLiteral(" Disable triggers"));
  CheckBoxEmptyTables = AddCheckBox(*this, "CheckBoxEmptyTables", QStringLiteral(" Empty tables"));
  CheckBoxFormatSQL = AddCheckBox(*this, "CheckBoxFormatSQL", QStringLiteral(" Format SQL"));
  CheckBoxIgnoreBLOBs = AddCheckBox(*this, "CheckBoxIgnoreBLOBs", QStringLiteral(" Ignore BLOBs"));
  CheckBoxSaveToFile = AddCheckBox(*this, "CheckBoxSaveToFile", QStringLiteral(" Save to file"));
  // From here on, boxes that concern the look of the view are mixed with those for the script,
  // because the order follows the captions and not the purpose.
  CheckBoxShowMinimap = AddCheckBox(*this, "CheckBoxShowMinimap", QStringLiteral(" Show minimap"));
  CheckBoxShowNavigationTree = AddCheckBox(*this, "CheckBoxShowNavigationTree", QStringLiteral(" Show navigation tree"));
  CheckBoxShowSpecialChars = AddCheckBox(*this, "CheckBoxShowSpecialChars", QStringLiteral(" Show special chars"));
  CheckBoxShowTableFilter = AddCheckBox(*this, "CheckBoxShowTableFilter", QStringLiteral(" Show table filter"));
  CheckBoxShowVerticalScrollBar =
    AddCheckBox(*this, "CheckBoxShowVerticalScrollBar", QStringLiteral(" Show vertical scroll bar"));
  CheckBoxUpdateSequences = AddCheckBox(*this, "CheckBoxUpdateSequences", QStringLiteral(" Update sequences"));

  using O = TOptionsContainer;
  // The bindings run in the same order as the creation above, which makes a forgotten one easy to
  // spot: a box without a binding would still show on the page, but its tick would be tied to no
  // option.
  FBindings.Check(CheckBoxAddCommitAfterSection, &O::DataPumpAddCommitAfterSection, &O::SetDataPumpAddCommitAfterSection);
  FBindings.Check(CheckBoxCommitFrequency, &O::DataPumpCommitFrequency, &O::SetDataPumpCommitFrequency);
  // Unlike the check boxes, the number is bound with Spin, which takes a further argument after
  // the getter and setter.
  FBindings.Spin(SpinEditCommitFrequency, &O::DataPumpCommitFrequencyValue, &O::SetDataPumpCommitFrequencyValue, 500);
  FBindings.Check(CheckBoxDisableChecks, &O::DataPumpDisableChecks, &O::SetDataPumpDisableChecks);
  FBindings.Check(CheckBoxDisableForeignKeys, &O::DataPumpDisableForeignKeys, &O::SetDataPumpDisableForeignKeys);
  FBindings.Check(CheckBoxDisableTriggers, &O::DataPumpDisableTriggers, &O::SetDataPumpDisableTriggers);
  FBindings.Check(CheckBoxEmptyTables, &O::DataPumpEmptyTables, &O::SetDataPumpEmptyTables);
  FBindings.Check(CheckBoxFormatSQL, &O::DataPumpFormatSQL, &O::SetDataPumpFormatSQL);
  FBindings.Check(CheckBoxIgnoreBLOBs, &O::DataPumpIgnoreBLOBs, &O::SetDataPumpIgnoreBLOBs);
  FBindings.Check(CheckBoxSaveToFile, &O::DataPumpSaveToFile, &O::SetDataPumpSaveToFile);
  FBindings.Check(CheckBoxShowMinimap, &O::DataPumpShowMinimap, &O::SetDataPumpShowMinimap);
  FBindings.Check(CheckBoxShowNavigationTree, &O::DataPumpShowNavigationTree, &O::SetDataPumpShowNavigationTree);
  FBindings.Check(CheckBoxShowSpecialChars, &O::DataPumpShowSpecialChars, &O::SetDataPumpShowSpecialChars);
  FBindings.Check(CheckBoxShowTableFilter, &O::DataPumpShowTableFilter, &O::SetDataPumpShowTableFilter);
  FBindings.Check(CheckBoxShowVerticalScrollBar, &O::DataPumpShowVerticalScrollBar, &O::SetDataPumpShowVerticalScrollBar);
  FBindings.Check(CheckBoxUpdateSequences, &O::DataPumpUpdateSequences, &O::SetDataPumpUpdateSequences);
}

TOptionsDataPumpFrame* OptionsDataPumpFrame(QWidget* AOwner)
{
  // The static pointer outlives the page but does not own it; it becomes null when the widget is
  // deleted.
  static QPointer<TOptionsDataPumpFrame> page;
  return OptionsPage(page, AOwner);
}
