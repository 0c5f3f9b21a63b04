/*
 * Declares the completion proposal page, with a public pointer for each bound control and a hook
 * that fills its lists.
 */
#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

// Only pointers are declared below, so these names need no full definitions here.
class QCheckBox;
class QRadioButton;
class TMyComboBox;
class TSpinEdit;

// "Completion proposal": the pop-up list of the SQL editors, its aliases and items.
class TOptionsEditorCompletionProposalFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsEditorCompletionProposalFrame(QWidget* AOwner);

  // Supplies the texts of the shortcut list and the two case lists; the constructor leaves them
  // empty.
  void InitControlsHook() override;

  QCheckBox* CheckBoxActive;
  TMyComboBox* ComboBoxShortcut;
  QCheckBox* CheckBoxAutoInvoke;
  TSpinEdit* SpinEditDelayInterval;
  TSpinEdit* SpinEditNumberOfRows;
  TMyComboBox* ComboBoxKeywordCase;
  QCheckBox* CheckBoxMatchCase;
  QCheckBox* CheckBoxShowDescription;
  QCheckBox* CheckBoxSortByDescription;
  QCheckBox* CheckBoxAliasEnabled;
  TMyComboBox* ComboBoxAliasCase;
  QCheckBox* CheckBoxShowFieldType;
  // Forms one choice with the button below; both are bound together to a single option.
  QRadioButton* RadioButtonAliasSortByName;
  QRadioButton* RadioButtonAliasSortByPosition;
  QCheckBox* CheckBoxParseFromSQL;
  QCheckBox* CheckBoxSQLKeywords;
  QCheckBox* CheckBoxTableNames;
  QCheckBox* CheckBoxViewNames;
  QCheckBox* CheckBoxColumnNames;
  QCheckBox* CheckBoxFunctionNames;
  QCheckBox* CheckBoxProcedureNames;
  QCheckBox* CheckBoxPackageNames;
};

TOptionsEditorCompletionProposalFrame* OptionsEditorCompletionProposalFrame(QWidget* AOwner);
