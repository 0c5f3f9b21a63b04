/*
 * Declares the page with its check boxes as public members; they have no initializers, so none may
 * be read before the constructor has made them.
 */
#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

// "Source": what the source script creates and how its view looks.
class TOptionsSourceFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsSourceFrame(QWidget* AOwner);

  // Has to run after the ticks change, because the enabled state of the dependent boxes is worked
  // out from them.
  void UpdateControlsHook() override;

  QCheckBox* CheckBoxFormatSQL;
  QCheckBox* CheckBoxSaveToFile;
  QCheckBox* CheckBoxShowMinimap;
  QCheckBox* CheckBoxShowNavigationTree;
  QCheckBox* CheckBoxShowObjectFilter;
  QCheckBox* CheckBoxShowSpecialChars;
  QCheckBox* CheckBoxShowVerticalScrollBar;
  QCheckBox* CheckBoxChecks;
  QCheckBox* CheckBoxCollations;
  QCheckBox* CheckBoxDomains;
  QCheckBox* CheckBoxExceptions;
  QCheckBox* CheckBoxForeignKeys;
  QCheckBox* CheckBoxFunctions;
  QCheckBox* CheckBoxFunctionGrants;
  QCheckBox* CheckBoxPackages;
  QCheckBox* CheckBoxProcedures;
  QCheckBox* CheckBoxProcedureGrants;
  QCheckBox* CheckBoxRoles;
  QCheckBox* CheckBoxSequences;
  // Enabled only while CheckBoxSequences is ticked, like CheckBoxSequenceGrants below.
  QCheckBox* CheckBoxSequenceAlterValue;
  QCheckBox* CheckBoxSequenceGrants;
  QCheckBox* CheckBoxTables;
  QCheckBox* CheckBoxTableGrants;
  QCheckBox* CheckBoxTriggers;
  QCheckBox* CheckBoxViews;
  QCheckBox* CheckBoxViewGrants;
};

TOptionsSourceFrame* OptionsSourceFrame(QWidget* AOwner);
