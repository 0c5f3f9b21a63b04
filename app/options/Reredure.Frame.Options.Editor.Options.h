/*
 * Declares the SQL editor page, with its controls, its hooks for filling and loading them, and the
 * handlers that keep dependent controls in step, together with the function that returns the page.
 */
#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

// The header only holds pointers to these classes, so naming them is enough and the control
// headers stay in the source file.
class QCheckBox;
class TMyComboBox;
class TSpinEdit;

// "SQL Editor": general editing, fetching, history and the second run key of the SQL
// editor tabs.
class TOptionsEditorOptionsFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsEditorOptionsFrame(QWidget* AOwner);

  // Can be run again, since it empties the shortcut list before filling it.
  void InitControlsHook() override;
  // Also sets the enabled state of SpinEditFetchRows and SpinEditSQLHistoryItemsCount, which
  // loading alone would not do.
  void LoadOptionsHook() override;

  // Needed after any change of CheckBoxFetchAll made by code, as only the user's clicks trigger it
  // by themselves. The same goes for the history handler below.
  void CheckBoxFetchAllClick();
  void CheckBoxSQLHistoryEnabledClick();
  // Backspace or Delete released in the shortcut box chooses "None".
  void ComboBoxShortcutKeyUp(int AKey);

  QCheckBox* CheckBoxAutoCommit;
  QCheckBox* CheckBoxAutoIndent;
  QCheckBox* CheckBoxAutoRollbackOnError;
  QCheckBox* CheckBoxAutoSave;
  TSpinEdit* SpinEditBorderWidth;
  QCheckBox* CheckBoxDragDropEditing;
  QCheckBox* CheckBoxDropFiles;
  QCheckBox* CheckBoxGroupUndo;
  TSpinEdit* SpinEditLineSpacing;
  QCheckBox* CheckBoxFetchAll;
  // Enabled only while CheckBoxFetchAll is unchecked.
  TSpinEdit* SpinEditFetchRows;
  QCheckBox* CheckBoxFormatSQL;
  QCheckBox* CheckBoxSaveModifiedFiles;
  QCheckBox* CheckBoxShowControlCharacters;
  QCheckBox* CheckBoxShowDataGridColumnFilter;
  QCheckBox* CheckBoxShowExecutionLogDate;
  QCheckBox* CheckBoxShowExecutionLogTime;
  QCheckBox* CheckBoxShowExecutionTimeInterval;
  QCheckBox* CheckBoxShowNonBreakingSpaceAsSpace;
  QCheckBox* CheckBoxShowNullCharacters;
  QCheckBox* CheckBoxShowObjectTree;
  QCheckBox* CheckBoxShowRowSelectCheckboxes;
  QCheckBox* CheckBoxShowZeroWidthSpaceCharacters;
  QCheckBox* CheckBoxSQLHistoryEnabled;
  // Enabled only while CheckBoxSQLHistoryEnabled is checked.
  TSpinEdit* SpinEditSQLHistoryItemsCount;
  TMyComboBox* ComboBoxShortcut;
  QCheckBox* CheckBoxTrailingLineBreak;
  QCheckBox* CheckBoxTrimTrailingSpaces;
  QCheckBox* CheckBoxUndoAfterSave;

protected:
  // Gets the events of ComboBoxShortcut, on which the constructor installs this page as a filter.
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
};

TOptionsEditorOptionsFrame* OptionsEditorOptionsFrame(QWidget* AOwner);
