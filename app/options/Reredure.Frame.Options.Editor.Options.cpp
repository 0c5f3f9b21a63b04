/*
 * Builds the options page for the SQL editor, covering editing habits, result grid and log
 * display, fetching, history and a second shortcut for run. The constructor creates the controls,
 * connects two check boxes to their handlers, installs an event filter on the shortcut box and
 * binds the controls to TOptionsContainer. InitControlsHook fills the shortcut list, and
 * LoadOptionsHook brings the two dependent number boxes in line with their check boxes after the
 * base class has loaded. From then on, clicks keep those boxes up to date, and the event filter
 * turns Backspace or Delete into a choice of "None".
 */
#include "app/options/Reredure.Frame.Options.Editor.Options.h"

#include "app/options/Reredure.Options.ShortCuts.h"
#include "controls/MyControl.ComboBox.h"
#include "platform/SpinEdit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>


TOptionsEditorOptionsFrame::TOptionsEditorOptionsFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsEditorOptionsFrame"));
  CheckBoxAutoCommit = AddCheckBox(*this, "CheckBoxAutoCommit", QStringLiteral(" Auto commit"));
  CheckBoxAutoIndent = AddCheckBox(*this, "CheckBoxAutoIndent", QStringLiteral(" Auto indent"));
  CheckBoxAutoRollbackOnError = AddCheckBox(*this, "CheckBoxAutoRollbackOnError", QStringLiteral(" Auto rollback on error"));
  CheckBoxAutoSave = AddCheckBox(*this, "CheckBoxAutoSave", QStringLiteral(" Auto save"));
  SpinEditBorderWidth = AddSpinEdit(*this, "SpinEditBorderWidth", QStringLiteral("Border width"), "EditorBorderWidth");
  CheckBoxDragDropEditing = AddCheckBox(*this, "CheckBoxDragDropEditing", QStringLiteral(" Drag drop editing"));
  CheckBoxDropFiles = AddCheckBox(*this, "CheckBoxDropFiles", QStringLiteral(" Drop files"));
  CheckBoxGroupUndo = AddCheckBox(*this, "CheckBoxGroupUndo", QStringLiteral(" Group undo"));
  SpinEditLineSpacing = AddSpinEdit(*this, "SpinEditLineSpacing", QStringLiteral("Line spacing"), "LineSpacing");
  // Only the two controls inside the group are kept in members; the group box itself is not needed
  // after construction.
  QGroupBox* fetch = AddGroupBox(*this, "GroupBoxFetchData", QStringLiteral("Fetch data"));
  CheckBoxFetchAll = AddCheckBox(*fetch, "CheckBoxFetchAll", QStringLiteral(" All"));
  SpinEditFetchRows = AddSpinEdit(*fetch, "SpinEditFetchRows", QStringLiteral("Rows"), "SQLEditorFetchRowsCount");
  CheckBoxFormatSQL =
    AddCheckBox(*this, "CheckBoxFormatSQL", QStringLiteral(" Format SQL when adding SQL from the tree popup"));
  CheckBoxSaveModifiedFiles =
    AddCheckBox(*this, "CheckBoxSaveModifiedFiles", QStringLiteral(" Save modified files when closing the application"));
  CheckBoxShowControlCharacters = AddCheckBox(*this, "CheckBoxShowControlCharacters", QStringLiteral(" Show control characters"));
  CheckBoxShowDataGridColumnFilter =
    AddCheckBox(*this, "CheckBoxShowDataGridColumnFilter", QStringLiteral(" Show column filter on result grid"));
  CheckBoxShowExecutionLogDate = AddCheckBox(*this, "CheckBoxShowExecutionLogDate", QStringLiteral(" Show execution log date"));
  CheckBoxShowExecutionLogTime = AddCheckBox(*this, "CheckBoxShowExecutionLogTime", QStringLiteral(" Show execution log time"));
  CheckBoxShowExecutionTimeInterval =
    AddCheckBox(*this, "CheckBoxShowExecutionTimeInterval", QStringLiteral(" Show execution time interval"));
  CheckBoxShowNonBreakingSpaceAsSpace =
    AddCheckBox(*this, "CheckBoxShowNonBreakingSpaceAsSpace", QStringLiteral(" Show non-breaking space as space"));
  CheckBoxShowNullCharacters = AddCheckBox(*this, "CheckBoxShowNullCharacters", QStringLiteral(" Show null characters"));
  CheckBoxShowObjectTree = AddCheckBox(*this, "CheckBoxShowObjectTree", QStringLiteral(" Show object tree"));
  CheckBoxShowRowSelectCheckboxes =
    AddCheckBox(*this, "CheckBoxShowRowSelectCheckboxes", QStringLiteral(" Show row select checkboxes on result grid"));
  CheckBoxShowZeroWidthSpaceCharacters =
    AddCheckBox(*this, "CheckBoxShowZeroWidthSpaceCharacters", QStringLiteral(" Show zero width space characters"));
  QGroupBox* history = AddGroupBox(*this, "GroupBoxSQLHistory", QStringLiteral("SQL history"));
  CheckBoxSQLHistoryEnabled = AddCheckBox(*history, "CheckBoxSQLHistoryEnabled", QStringLiteral(" Enabled"));
  SpinEditSQLHistoryItemsCount =
    AddSpinEdit(*history, "SpinEditSQLHistoryItemsCount", QStringLiteral("Items count"), "SQLHistoryItemsCount");
  // The list is empty at this point, as the entries come from InitControlsHook.
  ComboBoxShortcut = AddComboBox(*this, "ComboBoxShortcut", QStringLiteral("Secondary shortcut for run"), {}, false);
  // From here on, Qt passes the box's events to this page's eventFilter before the box handles
  // them. The key handling for "None" depends on this line.
  ComboBoxShortcut->installEventFilter(this);
  CheckBoxTrailingLineBreak = AddCheckBox(*this, "CheckBoxTrailingLineBreak", QStringLiteral(" Line break after the last line"));
  CheckBoxTrimTrailingSpaces = AddCheckBox(*this, "CheckBoxTrimTrailingSpaces", QStringLiteral(" Trim trailing spaces"));
  CheckBoxUndoAfterSave = AddCheckBox(*this, "CheckBoxUndoAfterSave", QStringLiteral(" Undo after save"));
  // Both connections use clicked, which setChecked does not emit. A value put into either check
  // box by code therefore leaves its number box untouched, and LoadOptionsHook has to call the
  // handlers itself.
  connect(CheckBoxFetchAll, &QCheckBox::clicked, this, [this] { CheckBoxFetchAllClick(); });
  connect(CheckBoxSQLHistoryEnabled, &QCheckBox::clicked, this, [this] { CheckBoxSQLHistoryEnabledClick(); });

  using O = TOptionsContainer;
  // The bindings need the control members assigned, so they come after all the controls are
  // created. A new option needs a control above and a binding here, or it would appear on the page
  // with nothing behind it.
  FBindings.Check(CheckBoxAutoCommit, &O::AutoCommit, &O::SetAutoCommit);
  FBindings.Check(CheckBoxAutoIndent, &O::AutoIndent, &O::SetAutoIndent);
  FBindings.Check(CheckBoxAutoRollbackOnError, &O::AutoRollbackOnError, &O::SetAutoRollbackOnError);
  FBindings.Check(CheckBoxAutoSave, &O::AutoSave, &O::SetAutoSave);
  FBindings.Spin(SpinEditBorderWidth, &O::EditorBorderWidth, &O::SetEditorBorderWidth, 1);
  FBindings.Check(CheckBoxDragDropEditing, &O::DragDropEditing, &O::SetDragDropEditing);
  FBindings.Check(CheckBoxDropFiles, &O::DropFiles, &O::SetDropFiles);
  FBindings.Check(CheckBoxGroupUndo, &O::GroupUndo, &O::SetGroupUndo);
  FBindings.Spin(SpinEditLineSpacing, &O::LineSpacing, &O::SetLineSpacing, 1);
  FBindings.Check(CheckBoxFetchAll, &O::SQLEditorFetchAllEnabled, &O::SetSQLEditorFetchAllEnabled);
  FBindings.Spin(SpinEditFetchRows, &O::SQLEditorFetchRowsCount, &O::SetSQLEditorFetchRowsCount, 500);
  FBindings.Check(CheckBoxFormatSQL, &O::SQLEditorFormatSQLInSQLInsert, &O::SetSQLEditorFormatSQLInSQLInsert);
  FBindings.Check(CheckBoxSaveModifiedFiles, &O::SQLEditorSaveModifiedFiles, &O::SetSQLEditorSaveModifiedFiles);
  FBindings.Check(CheckBoxShowControlCharacters, &O::SQLEditorShowControlCharacters, &O::SetSQLEditorShowControlCharacters);
  FBindings.Check(CheckBoxShowDataGridColumnFilter, &O::SQLEditorShowDataGridColumnFilter,
                  &O::SetSQLEditorShowDataGridColumnFilter);
  FBindings.Check(CheckBoxShowExecutionLogDate, &O::SQLEditorShowExecutionLogDate, &O::SetSQLEditorShowExecutionLogDate);
  FBindings.Check(CheckBoxShowExecutionLogTime, &O::SQLEditorShowExecutionLogTime, &O::SetSQLEditorShowExecutionLogTime);
  FBindings.Check(CheckBoxShowExecutionTimeInterval, &O::SQLEditorShowExecutionTimeInterval,
                  &O::SetSQLEditorShowExecutionTimeInterval);
  FBindings.Check(CheckBoxShowNonBreakingSpaceAsSpace, &O::SQLEditorShowNonBreakingSpaceAsSpace,
                  &O::SetSQLEditorShowNonBreakingSpaceAsSpace);
  FBindings.Check(CheckBoxShowNullCharacters, &O::SQLEditorShowNullCharacters, &O::SetSQLEditorShowNullCharacters);
  FBindings.Check(CheckBoxShowObjectTree, &O::SQLEditorShowObjectTree, &O::SetSQLEditorShowObjectTree);
  FBindings.Check(CheckBoxShowRowSelectCheckboxes, &O::SQLEditorShowRowSelectCheckboxes,
                  &O::SetSQLEditorShowRowSelectCheckboxes);
  FBindings.Check(CheckBoxShowZeroWidthSpaceCharacters, &O::SQLEditorShowZeroWidthSpaceCharacters,
                  &O::SetSQLEditorShowZeroWidthSpaceCharacters);
  FBindings.Check(CheckBoxSQLHistoryEnabled, &O::SQLHistoryEnabled, &O::SetSQLHistoryEnabled);
  FBindings.Spin(SpinEditSQLHistoryItemsCount, &O::SQLHistoryItemsCount, &O::SetSQLHistoryItemsCount, 16);
  // The shortcut is bound by its text and not by its index, unlike the alignment on the minimap
  // page. The wording of the entries therefore matters more than their order, except for "None",
  // which has to stay first for the key handler.
  FBindings.ListText(ComboBoxShortcut, &O::SecondarySQLRunShortcut, &O::SetSecondarySQLRunShortcut);
  FBindings.Check(CheckBoxTrailingLineBreak, &O::TrailingLineBreak, &O::SetTrailingLineBreak);
  FBindings.Check(CheckBoxTrimTrailingSpaces, &O::TrimTrailingSpaces, &O::SetTrimTrailingSpaces);
  FBindings.Check(CheckBoxUndoAfterSave, &O::UndoAfterSave, &O::SetUndoAfterSave);
}

// Fills the shortcut list with "None" followed by the texts from EditorShortCutTexts.
void TOptionsEditorOptionsFrame::InitControlsHook()
{
  // Clearing first lets the hook run more than once without listing the shortcuts twice.
  ComboBoxShortcut->clear();
  // "None" must stay at index 0, because ComboBoxShortcutKeyUp selects that index to remove the
  // shortcut. With two shortcut texts the list has three entries, and the texts sit at 1 and 2.
  ComboBoxShortcut->addItems(QStringList{QStringLiteral("None")} + EditorShortCutTexts());
}

// Loads through the base class and then calls the two click handlers as plain functions, since
// they depend on nothing but the state of the check boxes.
void TOptionsEditorOptionsFrame::LoadOptionsHook()
{
  // This has to come first: the handlers below read the check boxes, and before the load these may
  // still show an earlier state.
  TMyOptionsBaseFrame::LoadOptionsHook();
  CheckBoxFetchAllClick();
  CheckBoxSQLHistoryEnabledClick();
}

// Fetching all rows makes a row count pointless, so the count can be edited only while "All" is
// unchecked. The number stays in the disabled box and is there again when "All" is cleared.
void TOptionsEditorOptionsFrame::CheckBoxFetchAllClick()
{
  SpinEditFetchRows->setEnabled(!CheckBoxFetchAll->isChecked());
}

// Works the other way round from the fetch handler: here the number box is enabled while the check
// box is checked.
void TOptionsEditorOptionsFrame::CheckBoxSQLHistoryEnabledClick()
{
  SpinEditSQLHistoryItemsCount->setEnabled(CheckBoxSQLHistoryEnabled->isChecked());
}

void TOptionsEditorOptionsFrame::ComboBoxShortcutKeyUp(int AKey)
{
  // Index 0 is the "None" entry. On an empty list Qt leaves the selection at none, so a key
  // released before InitControlsHook has run does no harm.
  if (AKey == Qt::Key_Backspace || AKey == Qt::Key_Delete)
    ComboBoxShortcut->setCurrentIndex(0);
}

// Watches the shortcut box for released keys and hands the key code to ComboBoxShortcutKeyUp. It
// acts on release and not on press, so a key held down doesn't change the selection until it is
// let go.
bool TOptionsEditorOptionsFrame::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  // The type is tested before the cast, because only key events may be read as QKeyEvent. The test
  // on AWatched keeps keys from other watched objects from resetting the shortcut.
  if (AWatched == ComboBoxShortcut && AEvent->type() == QEvent::KeyRelease)
    ComboBoxShortcutKeyUp(static_cast<QKeyEvent*>(AEvent)->key());
  // Every event goes on to the base class, including the keys handled above, so the base class's
  // answer decides whether the box still receives it.
  return TMyOptionsBaseFrame::eventFilter(AWatched, AEvent);
}

TOptionsEditorOptionsFrame* OptionsEditorOptionsFrame(QWidget* AOwner)
{
  // All callers share this one pointer, which Qt sets to null when the page is destroyed.
  static QPointer<TOptionsEditorOptionsFrame> page;
  return OptionsPage(page, AOwner);
}
