/*
 * Shows the source script's object names as a grouped check list and carries the checks back to
 * the caller's lists. Execute() opens the in-memory table, fills it with a row per name, runs the
 * dialog, reads the checks on OK and closes the table again. Each row keeps the group and the
 * position of its name, because sorting and cutting make the shown text useless as a key. The
 * field pointers are set only while Execute() runs, and the grid and menu handlers depend on that.
 */
#include "app/workspace/Reredure.Dialog.Source.ObjectFilter.h"

#include "app/workspace/Reredure.Workspace.Images.h"
#include "controls/MyControl.DBGrid.h"
#include "platform/Action.h"
#include "platform/DataSet.FieldDefs.h"
#include "platform/DataSet.Fields.h"
#include "platform/ImageList.h"
#include "platform/MemTable.h"
#include "platform/MessageDialog.h"
#include "platform/Skin.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>

namespace {

constexpr int ImageSelectInGroup = 57;
// The widths of the group and name fields: longer names are shown cut.
constexpr int GroupFieldSize = 20;
constexpr int NameFieldSize = 40;

} // namespace

// The position in this array is the group number: FillGrid() uses one index for the name lists,
// the counts and this table. Moving an entry here without moving the matching list would put names
// under a wrong title.
const std::array<TSourceObjectGroup, 10>& SourceObjectGroups()
{
  static const std::array<TSourceObjectGroup, 10> groups{{{"Collations", 34},
                                                          {"Domains", 30},
                                                          {"Roles", 29},
                                                          {"Exceptions", 28},
                                                          {"Sequences", 27},
                                                          {"Tables", 21},
                                                          {"Views", 22},
                                                          {"Functions", 24},
                                                          {"Procedures", 23},
                                                          {"Packages", 25}}};
  return groups;
}

TSourceObjectFilterDialog::TSourceObjectFilterDialog(QWidget* AOwner)
  : TCheckListDialog(AOwner, QStringLiteral("Object filter"), QStringLiteral("SourceObjectFilter"))
{
  // GROUPINDEX and DATAINDEX lead from a row back to its name: 5 and 2 mean the third name of the
  // tables list.
  MemTableDBGrid->FieldDefs().Add(QStringLiteral("GROUPINDEX"), ftSmallint);
  MemTableDBGrid->FieldDefs().Add(QStringLiteral("DATAINDEX"), ftInteger);
  MemTableDBGrid->FieldDefs().Add(QStringLiteral("IMAGEINDEX"), ftSmallint);
  // The longest titles have 10 characters, so they fit uncut. SetGroupChecked() tells groups apart
  // by this text, so titles must stay different within the field's width.
  MemTableDBGrid->FieldDefs().Add(QStringLiteral("GROUP"), ftString, GroupFieldSize);
  MemTableDBGrid->FieldDefs().Add(QStringLiteral("CHECKBOX"), ftBoolean);
  MemTableDBGrid->FieldDefs().Add(QStringLiteral("NAME"), ftString, NameFieldSize);
  // Sorting by number keeps the groups in list order, not in that of their titles, and keeps the
  // rows of a group together, which SetGroupChecked() needs.
  MemTableDBGrid->SetSortOrder(QStringLiteral("GROUPINDEX;NAME"));

  // Both actions differ only in caption and handler; the captions given here last until the menu
  // first opens, when PopupMenuPopup() adds the group title.
  const auto add = [this](const QString& ACaption, void (TSourceObjectFilterDialog::*AHandler)()) {
    auto* action = new TAction(this);
    action->setText(ACaption);
    action->SetImageIndex(ImageSelectInGroup);
    action->setIcon(VirtualImageListSmall().Icon(ImageSelectInGroup));
    action->OnExecute = [this, AHandler](TAction&) { (this->*AHandler)(); };
    return action;
  };
  ActionSelectAllInGroup = add(QStringLiteral("Select all"), &TSourceObjectFilterDialog::ActionSelectAllInGroupExecute);
  ActionUnselectAllInGroup =
    add(QStringLiteral("Unselect all"), &TSourceObjectFilterDialog::ActionUnselectAllInGroupExecute);
  PopupMenu->addSeparator();
  PopupMenu->addAction(ActionSelectAllInGroup);
  PopupMenu->addAction(ActionUnselectAllInGroup);
  connect(PopupMenu, &QMenu::aboutToShow, this, [this] { PopupMenuPopup(); });

  DBGrid->SetGroupFieldName(QStringLiteral("GROUP"));
  // The row passed in stands for its whole group. With 12 names in the tables list the text is
  // "Tables (12)"; the count covers the names handed to Execute(), whether checked or not.
  DBGrid->OnGetGroupRowParams = [this](const TDBGrid&, int ARow, TDBGridGroupRowParams& AParams) {
    // Outside Execute() the field pointers are null, and the group row keeps its default look.
    if (!FFieldGROUP)
      return;
    const int group = MemTableDBGrid->RecordValue(ARow, MemTableDBGrid->FieldByName(QStringLiteral("GROUPINDEX")).Index()).toInt();
    AParams.Image = VirtualImageListSmall().Icon(MemTableDBGrid->RecordValue(ARow, FFieldIMAGEINDEX->Index()).toInt());
    const int count = group >= 0 && group < int(FGroupCounts.size()) ? FGroupCounts[size_t(group)] : 0;
    AParams.Text = MemTableDBGrid->RecordText(ARow, FFieldGROUP->Index(), false) + QStringLiteral(" (%1)").arg(count);
  };
}

void TSourceObjectFilterDialog::FormShow()
{
  TCheckListDialog::FormShow();
  DBGrid->SetGroupRowHeight(TSkinManager::ScaleByDefault(19));
}

// Expects an open table and both field pointers set. An empty list adds no row, so its group does
// not appear, but its count is still set to 0 over that of an earlier run.
void TSourceObjectFilterDialog::FillGrid(const TSourceObjectNameStringLists& AStringList)
{
  TField& groupIndex = MemTableDBGrid->FieldByName(QStringLiteral("GROUPINDEX"));
  TField& dataIndex = MemTableDBGrid->FieldByName(QStringLiteral("DATAINDEX"));
  FillRows([&] {
    for (size_t i = 0; i < AStringList.size(); ++i)
    {
      FGroupCounts[i] = int(AStringList[i].size());
      for (size_t j = 0; j < AStringList[i].size(); ++j)
      {
        MemTableDBGrid->Append();
        groupIndex.SetAsInteger(int(i));
        dataIndex.SetAsInteger(int(j));
        FFieldIMAGEINDEX->SetAsInteger(SourceObjectGroups()[i].ImageIndex);
        FFieldGROUP->SetAsString(QLatin1String(SourceObjectGroups()[i].Title));
        FFieldCHECKBOX->SetAsBoolean(AStringList[i][j].Selected);
        // The list shows names cut to its width; the indices take the choice back.
        FFieldNAME->SetAsString(AStringList[i][j].Name.left(NameFieldSize));
        MemTableDBGrid->Post();
      }
    }
  });
}

// One pass over the rows, each giving its check to the name of its group and index: a
// lookup per name would be quadratic in a large database.
void TSourceObjectFilterDialog::TakeChecks(TSourceObjectNameStringLists& AStringList, bool& AObjectsFiltered)
{
  // Comes before the loop because a name whose row is not met would keep its old choice and be
  // missing from AObjectsFiltered.
  ShowEveryRow();
  const int groupIndex = MemTableDBGrid->FieldByName(QStringLiteral("GROUPINDEX")).Index();
  const int dataIndex = MemTableDBGrid->FieldByName(QStringLiteral("DATAINDEX")).Index();
  AObjectsFiltered = false;
  for (int row = 0; row < MemTableDBGrid->RecordCount(); ++row)
  {
    const int group = MemTableDBGrid->RecordValue(row, groupIndex).toInt();
    const int index = MemTableDBGrid->RecordValue(row, dataIndex).toInt();
    if (group < 0 || group >= int(AStringList.size()) || index < 0 || index >= int(AStringList[size_t(group)].size()))
      continue;
    const bool selected = MemTableDBGrid->RecordValue(row, FFieldCHECKBOX->Index()).toBool();
    AStringList[size_t(group)][size_t(index)].Selected = selected;
    // One unchecked name is enough to turn the flag on, and later checked rows cannot turn it off.
    AObjectsFiltered = AObjectsFiltered || !selected;
  }
}

bool TSourceObjectFilterDialog::Execute(TSourceObjectNameStringLists& AStringList, bool& AObjectsFiltered)
{
  OpenTable();
  // Taken after OpenTable() and before FillGrid(), which writes through both pointers.
  FFieldGROUP = &MemTableDBGrid->FieldByName(QStringLiteral("GROUP"));
  FFieldIMAGEINDEX = &MemTableDBGrid->FieldByName(QStringLiteral("IMAGEINDEX"));
  FillGrid(AStringList);
  const bool accepted = ShowModal() == mrOk;
  // The checks exist only in the table's rows, so they are read before Close(). After Cancel both
  // arguments stay as they were.
  if (accepted)
    TakeChecks(AStringList, AObjectsFiltered);
  MemTableDBGrid->Close();
  FFieldGROUP = nullptr;
  FFieldIMAGEINDEX = nullptr;
  return accepted;
}

void TSourceObjectFilterDialog::PopupMenuPopup()
{
  // The table's state is tested first because FFieldGROUP is null while the table is closed. On a
  // row of the views group the captions become "Select all Views" and "Unselect all Views".
  const QString title = MemTableDBGrid->Active() && !MemTableDBGrid->IsEmpty() ? FFieldGROUP->AsString() : QString();
  ActionSelectAllInGroup->setText(QStringLiteral("Select all ") + title);
  ActionUnselectAllInGroup->setText(QStringLiteral("Unselect all ") + title);
}

void TSourceObjectFilterDialog::SetGroupChecked(bool AValue)
{
  if (!MemTableDBGrid->Active() || MemTableDBGrid->IsEmpty())
    return;
  MemTableDBGrid->DisableControls();
  // The loop moves the current row, so its number is kept and set again afterwards, while the
  // disabled controls spare the grid a redraw for each row.
  const int current = MemTableDBGrid->RecNo();
  const QString title = FFieldGROUP->AsString();
  // Starts at the group's first row and stops at the first other title. Writing CHECKBOX does not
  // move a row, since the sort order uses only GROUPINDEX and NAME.
  if (MemTableDBGrid->Locate(QStringLiteral("GROUP"), title))
    for (; !MemTableDBGrid->Eof() && FFieldGROUP->AsString() == title; MemTableDBGrid->Next())
    {
      MemTableDBGrid->Edit();
      FFieldCHECKBOX->SetAsBoolean(AValue);
      MemTableDBGrid->Post();
    }
  if (current > 0)
    MemTableDBGrid->SetRecNo(current);
  MemTableDBGrid->EnableControls();
}

TSourceObjectFilterDialog* SourceObjectFilterDialog()
{
  // QPointer becomes null when the dialog is deleted, so the next call makes a new one under the
  // window active at that time.
  static QPointer<TSourceObjectFilterDialog> dialog;
  if (!dialog)
    dialog = new TSourceObjectFilterDialog(QApplication::activeWindow());
  return dialog;
}
