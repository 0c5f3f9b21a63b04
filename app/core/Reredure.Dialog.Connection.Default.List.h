#pragma once

#include "controls/RoRuvazo.Dialog.Base.h"
#include "platform/DataSet.Types.h"
#include "platform/DataSource.h"

class QGroupBox;
class QPushButton;
class QRadioButton;
class TAction;
class TMyDBGrid;
class TMySideBar;

// The list of connection defaults: the user adds, edits, deletes and orders them, and
// chooses how new profiles pick theirs (the first one, or the user's choice; for
// dropped database files, trying each in order).
class TConnectionDefaultListDialog : public TBaseDialog
{
public:
  explicit TConnectionDefaultListDialog(QWidget* AOwner);
  ~TConnectionDefaultListDialog() override;

  // Stores the choices in the options and the dialog's size and position, then frees
  // the dialog.
  void done(int AResult) override;

  TMySideBar* SideBar = nullptr;
  TAction* ActionInsert = nullptr;
  TAction* ActionEdit = nullptr;
  TAction* ActionDelete = nullptr;
  TAction* ActionClearAll = nullptr;
  TAction* ActionMoveUp = nullptr;
  TAction* ActionMoveDown = nullptr;
  TMyDBGrid* Grid = nullptr;
  QGroupBox* GroupBoxDropDatabaseFiles = nullptr;
  QRadioButton* RadioButtonTryToConnect = nullptr;
  QRadioButton* RadioButtonDropShowSelection = nullptr;
  QGroupBox* GroupBoxNewConnection = nullptr;
  QRadioButton* RadioButtonUseFirst = nullptr;
  QRadioButton* RadioButtonNewShowSelection = nullptr;
  QPushButton* ButtonClose = nullptr;

protected:
  void FormShow() override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void ActionInsertExecute();
  void ActionEditExecute();
  void ActionDeleteExecute();
  void ActionClearAllExecute();
  void ActionMoveUpExecute();
  void ActionMoveDownExecute();
  // Runs the editor on the current default, then fits the columns again.
  void EditCurrentDefault();
  // Gives AMoved the place of ATarget in the list, the rows between moving one place,
  // and numbers every default by its new place.
  void MoveDefault(TBookmark AMoved, TBookmark ATarget);
  // The row beside the current one (-1 before it, 1 after it), or -1 without one.
  TBookmark NeighbourRow(int ADirection);
  // Enables the actions and the radio buttons as the list now stands.
  void UpdateActions();
  // Dragging a row to another place of the grid moves the default there.
  bool GridMouseEvent(QEvent& AEvent);

  TDataSource FDataSource;
  QMetaObject::Connection FGridFocus;
  int FDragRow = -1;
  bool FDragging = false;
};

// The dialog, made on first use; it frees itself once it has closed.
TConnectionDefaultListDialog* ConnectionDefaultListDialog();
