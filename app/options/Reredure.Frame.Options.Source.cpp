/*
 * Fills an options page with check boxes and ties each to a getter and a setter of
 * TOptionsContainer. The constructor makes the boxes first and the bindings after them, since a
 * binding takes the finished box pointer. UpdateControlsHook enables a dependent box only while
 * the object kind it belongs to is ticked. Loading and storing are not overridden here and stay
 * with the base class. OptionsSourceFrame hands out the page through a static pointer.
 */
#include "app/options/Reredure.Frame.Options.Source.h"

#include <QCheckBox>
#include <QGroupBox>

// A new option needs a box and a binding here. If it depends on another box, it also needs a line
// in UpdateControlsHook, and that other box must be in the click loop below.
TOptionsSourceFrame::TOptionsSourceFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsSourceFrame"));
  CheckBoxFormatSQL = AddCheckBox(*this, "CheckBoxFormatSQL", QStringLiteral(" Format SQL"));
  CheckBoxSaveToFile = AddCheckBox(*this, "CheckBoxSaveToFile", QStringLiteral(" Save to file"));
  CheckBoxShowMinimap = AddCheckBox(*this, "CheckBoxShowMinimap", QStringLiteral(" Show minimap"));
  CheckBoxShowNavigationTree = AddCheckBox(*this, "CheckBoxShowNavigationTree", QStringLiteral(" Show navigation tree"));
  CheckBoxShowObjectFilter = AddCheckBox(*this, "CheckBoxShowObjectFilter", QStringLiteral(" Show object filter"));
  CheckBoxShowSpecialChars = AddCheckBox(*this, "CheckBoxShowSpecialChars", QStringLiteral(" Show special chars"));
  CheckBoxShowVerticalScrollBar =
    AddCheckBox(*this, "CheckBoxShowVerticalScrollBar", QStringLiteral(" Show vertical scroll bar"));
  // Boxes from here on get the group box as parent instead of the page, so that they sit inside
  // it.
  QGroupBox* create = AddGroupBox(*this, "GroupBoxCreate", QStringLiteral("Create"));
  CheckBoxChecks = AddCheckBox(*create, "CheckBoxChecks", QStringLiteral(" Checks"));
  CheckBoxCollations = AddCheckBox(*create, "CheckBoxCollations", QStringLiteral(" Collations"));
  CheckBoxDomains = AddCheckBox(*create, "CheckBoxDomains", QStringLiteral(" Domains"));
  CheckBoxExceptions = AddCheckBox(*create, "CheckBoxExceptions", QStringLiteral(" Exceptions"));
  CheckBoxForeignKeys = AddCheckBox(*create, "CheckBoxForeignKeys", QStringLiteral(" Foreign keys"));
  CheckBoxFunctions = AddCheckBox(*create, "CheckBoxFunctions", QStringLiteral(" Functions"));
  // The six boxes made with AddIndentedCheckBox are the ones that UpdateControlsHook enables and
  // disables.
  CheckBoxFunctionGrants = AddIndentedCheckBox(*create, "CheckBoxFunctionGrants", QStringLiteral(" Grants"));
  CheckBoxPackages = AddCheckBox(*create, "CheckBoxPackages", QStringLiteral(" Packages"));
  CheckBoxProcedures = AddCheckBox(*create, "CheckBoxProcedures", QStringLiteral(" Procedures"));
  CheckBoxProcedureGrants = AddIndentedCheckBox(*create, "CheckBoxProcedureGrants", QStringLiteral(" Grants"));
  CheckBoxRoles = AddCheckBox(*create, "CheckBoxRoles", QStringLiteral(" Roles"));
  CheckBoxSequences = AddCheckBox(*create, "CheckBoxSequences", QStringLiteral(" Sequences"));
  CheckBoxSequenceAlterValue = AddIndentedCheckBox(*create, "CheckBoxSequenceAlterValue", QStringLiteral(" Alter value"));
  CheckBoxSequenceGrants = AddIndentedCheckBox(*create, "CheckBoxSequenceGrants", QStringLiteral(" Grants"));
  CheckBoxTables = AddCheckBox(*create, "CheckBoxTables", QStringLiteral(" Tables"));
  CheckBoxTableGrants = AddIndentedCheckBox(*create, "CheckBoxTableGrants", QStringLiteral(" Grants"));
  CheckBoxTriggers = AddCheckBox(*create, "CheckBoxTriggers", QStringLiteral(" Triggers"));
  CheckBoxViews = AddCheckBox(*create, "CheckBoxViews", QStringLiteral(" Views"));
  CheckBoxViewGrants = AddIndentedCheckBox(*create, "CheckBoxViewGrants", QStringLiteral(" Grants"));
  // A click on one of these five kinds refreshes its dependents at once. QCheckBox::clicked does
  // not come from setChecked, so code that sets the ticks itself must see that UpdateControlsHook
  // runs afterwards.
  for (QCheckBox* kind : {CheckBoxFunctions, CheckBoxProcedures, CheckBoxSequences, CheckBoxTables, CheckBoxViews})
    connect(kind, &QCheckBox::clicked, this, [this] { UpdateControlsHook(); });

  using O = TOptionsContainer;
  // Box, getter and setter must name the same option: a pair taken from a neighbouring line would
  // still compile and tie the box to the wrong option.
  FBindings.Check(CheckBoxFormatSQL, &O::SourceFormatSQL, &O::SetSourceFormatSQL);
  FBindings.Check(CheckBoxSaveToFile, &O::SourceSaveToFile, &O::SetSourceSaveToFile);
  FBindings.Check(CheckBoxShowMinimap, &O::SourceShowMinimap, &O::SetSourceShowMinimap);
  FBindings.Check(CheckBoxShowNavigationTree, &O::SourceShowNavigationTree, &O::SetSourceShowNavigationTree);
  FBindings.Check(CheckBoxShowObjectFilter, &O::SourceShowObjectFilter, &O::SetSourceShowObjectFilter);
  FBindings.Check(CheckBoxShowSpecialChars, &O::SourceShowSpecialChars, &O::SetSourceShowSpecialChars);
  FBindings.Check(CheckBoxShowVerticalScrollBar, &O::SourceShowVerticalScrollBar, &O::SetSourceShowVerticalScrollBar);
  FBindings.Check(CheckBoxChecks, &O::SourceCreateChecks, &O::SetSourceCreateChecks);
  FBindings.Check(CheckBoxCollations, &O::SourceCreateCollations, &O::SetSourceCreateCollations);
  FBindings.Check(CheckBoxDomains, &O::SourceCreateDomains, &O::SetSourceCreateDomains);
  FBindings.Check(CheckBoxExceptions, &O::SourceCreateExceptions, &O::SetSourceCreateExceptions);
  FBindings.Check(CheckBoxForeignKeys, &O::SourceCreateForeignKeys, &O::SetSourceCreateForeignKeys);
  FBindings.Check(CheckBoxFunctions, &O::SourceCreateFunctions, &O::SetSourceCreateFunctions);
  FBindings.Check(CheckBoxFunctionGrants, &O::SourceCreateFunctionGrants, &O::SetSourceCreateFunctionGrants);
  FBindings.Check(CheckBoxPackages, &O::SourceCreatePackages, &O::SetSourceCreatePackages);
  FBindings.Check(CheckBoxProcedures, &O::SourceCreateProcedures, &O::SetSourceCreateProcedures);
  FBindings.Check(CheckBoxProcedureGrants, &O::SourceCreateProcedureGrants, &O::SetSourceCreateProcedureGrants);
  FBindings.Check(CheckBoxRoles, &O::SourceCreateRoles, &O::SetSourceCreateRoles);
  FBindings.Check(CheckBoxSequences, &O::SourceCreateSequences, &O::SetSourceCreateSequences);
  FBindings.Check(CheckBoxSequenceAlterValue, &O::SourceCreateSequenceAlterValue, &O::SetSourceCreateSequenceAlterValue);
  FBindings.Check(CheckBoxSequenceGrants, &O::SourceCreateSequenceGrants, &O::SetSourceCreateSequenceGrants);
  FBindings.Check(CheckBoxTables, &O::SourceCreateTables, &O::SetSourceCreateTables);
  FBindings.Check(CheckBoxTableGrants, &O::SourceCreateTableGrants, &O::SetSourceCreateTableGrants);
  FBindings.Check(CheckBoxTriggers, &O::SourceCreateTriggers, &O::SetSourceCreateTriggers);
  FBindings.Check(CheckBoxViews, &O::SourceCreateViews, &O::SetSourceCreateViews);
  FBindings.Check(CheckBoxViewGrants, &O::SourceCreateViewGrants, &O::SetSourceCreateViewGrants);
}

// Works from the current ticks alone, so it can run again at any time. Only the enabled state
// changes: if Functions is unticked while its Grants is ticked, Grants turns grey but keeps its
// tick, and ticking Functions again brings it back as it was.
void TOptionsSourceFrame::UpdateControlsHook()
{
  TMyOptionsBaseFrame::UpdateControlsHook();
  CheckBoxFunctionGrants->setEnabled(CheckBoxFunctions->isChecked());
  CheckBoxProcedureGrants->setEnabled(CheckBoxProcedures->isChecked());
  // Sequences is the one kind with two dependents, so both lines test the same box.
  CheckBoxSequenceAlterValue->setEnabled(CheckBoxSequences->isChecked());
  CheckBoxSequenceGrants->setEnabled(CheckBoxSequences->isChecked());
  CheckBoxTableGrants->setEnabled(CheckBoxTables->isChecked());
  CheckBoxViewGrants->setEnabled(CheckBoxViews->isChecked());
}

TOptionsSourceFrame* OptionsSourceFrame(QWidget* AOwner)
{
  // QPointer turns null when the page is destroyed, for instance with its owner, so the static is
  // never left pointing at a freed page.
  static QPointer<TOptionsSourceFrame> page;
  return OptionsPage(page, AOwner);
}
