#pragma once

#include "controls/RoRuvazo.Dialog.Base.h"

class QListWidget;
class QPushButton;
class TAction;
class TMySideBar;

// A small editor for a list of strings: the caller puts the items into ListBox, shows
// the dialog and, on OK, takes the items back.
class TItemListDialog : public TBaseDialog
{
public:
  explicit TItemListDialog(QWidget* AOwner);

  QListWidget* ListBox = nullptr;
  TMySideBar* SideBar = nullptr;
  TAction* ActionInsert = nullptr;
  TAction* ActionDelete = nullptr;
  TAction* ActionClearAll = nullptr;
  TAction* ActionMoveUp = nullptr;
  TAction* ActionMoveDown = nullptr;
  TAction* ActionSort = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;

  // Enables the actions as the list now stands.
  void UpdateActions();

protected:
  void FormShow() override;

private:
  void ActionInsertExecute();
  void ActionDeleteExecute();
  void ActionClearAllExecute();
  void ActionMoveUpExecute();
  void ActionMoveDownExecute();
  void ActionSortExecute();
  // Moves the selected item by ADistance places, keeping it within the list and selected.
  void MoveSelected(int ADistance);
};
