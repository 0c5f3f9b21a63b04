#pragma once

#include "common/Reredure.Types.h"
#include "controls/RoRuvazo.Dialog.Base.h"

#include <QStringList>

class QAction;
class QCheckBox;
class QGroupBox;
class QPushButton;
class TMyComboBox;
class TMyEdit;
namespace Rodizizi {
class TRodizizi;
}
class TSpinEdit;

// The dialog that edits one snippet: its keyword, description, group, how it is run,
// where the caret and the selection go after it is inserted, and its text.
class TSnippetEditDialog : public TBaseDialog
{
public:
  explicit TSnippetEditDialog(QWidget* AOwner);

  // Fills the dialog from the record, with these names offered as groups.
  void Prepare(const TSnippetRecord& ARecord, const QStringList& AGroupNames);
  // Writes what the dialog holds into the record.
  void Store(TSnippetRecord& ARecord) const;

  void ButtonFindClick();
  void ActionSetCursorPositionExecute();
  void ActionSetSelectionExecute();

  TMyEdit* EditKeyword;
  TMyEdit* EditDescription;
  TMyComboBox* ComboBoxGroupName;
  TMyComboBox* ComboBoxExecuteWith;
  TMyComboBox* ComboBoxShortcut;
  QGroupBox* GroupBoxCursorPosition;
  QCheckBox* CheckBoxCursorPositionActive;
  TSpinEdit* SpinEditCursorPositionRow;
  TSpinEdit* SpinEditCursorPositionColumn;
  QGroupBox* GroupBoxSelection;
  QCheckBox* CheckBoxSelectionActive;
  TSpinEdit* SpinEditSelectionFromRow;
  TSpinEdit* SpinEditSelectionFromColumn;
  TSpinEdit* SpinEditSelectionToRow;
  TSpinEdit* SpinEditSelectionToColumn;
  Rodizizi::TRodizizi* Rodizizi;
  QAction* ActionSetCursorPosition;
  QAction* ActionSetSelection;
  QPushButton* ButtonFind;
  QPushButton* ButtonCancel;

  void done(int AResult) override;

protected:
  void FormShow() override;

private:
  void UpdateEnabling();
};

// Runs the dialog on the record: true, and the record filled from the dialog, when it
// closed with OK; false and the record untouched otherwise.
bool EditSnippet(TSnippetRecord& ARecord, const QStringList& AGroupNames);
