#pragma once

#include "common/Reredure.Types.h"
#include "controls/RoRuvazo.Dialog.Base.h"

#include <functional>
#include <vector>

class QMenu;
class QPushButton;
class TAction;
class TDataSource;
class TField;
class TMemTable;
class TMyDBGrid;
class TMyPanel;

// The list of names with one check box each that the script views' filters show: a click
// on a box toggles it, "Select all" and "Unselect all" set every box, and the window's
// size and position are kept in the settings file under the name given.
class TCheckListDialog : public TBaseDialog
{
public:
  ~TCheckListDialog() override;

  TMyDBGrid* DBGrid = nullptr;
  TMemTable* MemTableDBGrid = nullptr;
  TDataSource* DataSource = nullptr;
  TMyPanel* PanelButton = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;
  TAction* ActionSelectAll = nullptr;
  TAction* ActionUnselectAll = nullptr;
  QMenu* PopupMenu = nullptr;

  void ActionSelectAllExecute() { SetAllChecked(true); }
  void ActionUnselectAllExecute() { SetAllChecked(false); }

protected:
  TCheckListDialog(QWidget* AOwner, const QString& ACaption, const QString& ASettingsName);

  void FormShow() override;
  void done(int AResult) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  // Opens the table with the fields its owner declared; only the check boxes and the
  // names show.
  void OpenTable();
  // Adds the rows through AAppendRows with the table's order and filter set aside, then
  // sorts and filters once and makes the first row current: sorted or filtered while
  // filling, the table would lay out all its rows again after each row added.
  void FillRows(const std::function<void()>& AAppendRows);

  void SetAllChecked(bool AValue);
  // Posts a pending edit and sets the search's filter aside, so that a pass over the rows
  // meets every row, a box ticked or cleared before a search hid its row as well.
  void ShowEveryRow();
  // Toggles the box of the row and posts it.
  void ToggleRow(int ARow);

  TField* FFieldCHECKBOX = nullptr;
  TField* FFieldNAME = nullptr;

private:
  void ReadWindowSettings();
  void WriteWindowSettings();

  QString FSettingsName;
  QMetaObject::Connection FGridFocus;
};

// Lets the user choose the tables the data pump copies.
class TDataPumpTableFilterDialog : public TCheckListDialog
{
public:
  explicit TDataPumpTableFilterDialog(QWidget* AOwner);

  // True when the user pressed OK; only then do the entries' checks and AObjectsFiltered
  // change (to whether some table is left out). Names, positions and order stay.
  bool Execute(std::vector<TTableData>& ATableDataList, bool& AObjectsFiltered);

private:
  void FillGrid(const std::vector<TTableData>& ATableDataList);
  void TakeChecks(std::vector<TTableData>& ATableDataList, bool& AObjectsFiltered);
};

// The dialog, made when there is none; it frees itself once it has closed.
TDataPumpTableFilterDialog* DataPumpTableFilterDialog();
