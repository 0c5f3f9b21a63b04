#pragma once

#include "app/workspace/Reredure.Dialog.DataPump.TableFilter.h"

#include <QString>

#include <array>
#include <vector>

class QAction;

// One object of the source script's name lists; Selected is the user's choice.
struct TSourceObjectName
{
  QString Name;
  bool Selected = true;
};

// The source script's object names by kind: 0 collations, 1 domains, 2 roles,
// 3 exceptions, 4 sequences, 5 tables, 6 views, 7 functions, 8 procedures, 9 packages.
using TSourceObjectNameStringLists = std::array<std::vector<TSourceObjectName>, 10>;

// The title and image of each list's group, in list order.
struct TSourceObjectGroup
{
  const char* Title;
  int ImageIndex;
};
const std::array<TSourceObjectGroup, 10>& SourceObjectGroups();

// Lets the user choose which objects the source script writes: the names of every
// kind in a group of their own, sorted by name within it.
class TSourceObjectFilterDialog : public TCheckListDialog
{
public:
  explicit TSourceObjectFilterDialog(QWidget* AOwner);

  // True when the user pressed OK; only then do the names' choices and AObjectsFiltered
  // change (to whether some name is left out). Names and order stay.
  bool Execute(TSourceObjectNameStringLists& AStringList, bool& AObjectsFiltered);

  void ActionSelectAllInGroupExecute() { SetGroupChecked(true); }
  void ActionUnselectAllInGroupExecute() { SetGroupChecked(false); }
  // The in-group actions take the current row's group title.
  void PopupMenuPopup();

  TAction* ActionSelectAllInGroup = nullptr;
  TAction* ActionUnselectAllInGroup = nullptr;

protected:
  void FormShow() override;

private:
  void FillGrid(const TSourceObjectNameStringLists& AStringList);
  void TakeChecks(TSourceObjectNameStringLists& AStringList, bool& AObjectsFiltered);
  void SetGroupChecked(bool AValue);

  TField* FFieldGROUP = nullptr;
  TField* FFieldIMAGEINDEX = nullptr;
  std::array<int, 10> FGroupCounts{};
};

// The dialog, made when there is none; it frees itself once it has closed.
TSourceObjectFilterDialog* SourceObjectFilterDialog();
