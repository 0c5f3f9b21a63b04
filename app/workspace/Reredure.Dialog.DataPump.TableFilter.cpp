/*
 * Shows a modal list of names with check boxes, kept in a memory table, and carries the checks
 * back into the caller's list. The base class builds the table, grid and buttons; the derived
 * class declares the fields, after which OpenTable must run before rows are added through
 * FillRows. Clicks and menu actions change the table alone. Only an accepted dialog copies the
 * checks back, matching rows to entries by a stored index. Each dialog object serves one showing:
 * it restores its window settings when shown, releases itself in done and saves the settings in
 * its destructor.
 */
#include "app/workspace/Reredure.Dialog.DataPump.TableFilter.h"

#include "app/workspace/Reredure.Workspace.Images.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "common/RoRuvazo.Messages.h"
#include "common/RoRuvazo.Utils.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.Panel.h"
#include "platform/Action.h"
#include "platform/DBGrid.Columns.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/DataSet.FieldDefs.h"
#include "platform/DataSet.Fields.h"
#include "platform/DataSource.h"
#include "platform/Exception.h"
#include "platform/ImageList.h"
#include "platform/MemTable.h"
#include "platform/MessageDialog.h"
#include "platform/Skin.h"

#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int ImageSelect = 57;

} // namespace

TCheckListDialog::TCheckListDialog(QWidget* AOwner, const QString& ACaption, const QString& ASettingsName)
  : TBaseDialog(AOwner, ACaption, QSize(367, 463))
  , FSettingsName(ASettingsName)
{
  // Neither the table nor its data source is given the dialog as parent, so the destructor deletes
  // both.
  MemTableDBGrid = new TMemTable;
  DataSource = new TDataSource(MemTableDBGrid);
  const auto add = [this](const QString& ACaption, void (TCheckListDialog::*AHandler)()) {
    auto* action = new TAction(this);
    action->setText(ACaption);
    action->SetImageIndex(ImageSelect);
    action->setIcon(VirtualImageListSmall().Icon(ImageSelect));
    action->OnExecute = [this, AHandler](TAction&) { (this->*AHandler)(); };
    return action;
  };
  ActionSelectAll = add(QStringLiteral("Select all"), &TCheckListDialog::ActionSelectAllExecute);
  ActionUnselectAll = add(QStringLiteral("Unselect all"), &TCheckListDialog::ActionUnselectAllExecute);
  PopupMenu = new QMenu(this);
  PopupMenu->addAction(ActionSelectAll);
  PopupMenu->addAction(ActionUnselectAll);

  DBGrid = new TMyDBGrid(this);
  DBGrid->setMinimumSize(100, 100);
  DBGrid->SetOptions(TDBGridOptions{dgRowSelect, dgAlwaysShowSelection});
  // The grid itself edits nothing; a click on a box reaches the table through eventFilter and
  // ToggleRow.
  DBGrid->SetReadOnly(true);
  DBGrid->SetSearchPanelVisible(true);
  DBGrid->SearchPanel().SetFilterOnTyping(true);
  DBGrid->SetFilterRowVisible(false);
  DBGrid->SetSearchColumns({QStringLiteral("NAME")});
  DBGrid->SetPopupMenu(PopupMenu);
  DBGrid->View().horizontalHeader()->hide();
  DBGrid->View().horizontalHeader()->setStretchLastSection(true);
  DBGrid->SetDataSource(DataSource);
  // Draws the box from the value of the row being painted, not of the current record. The field
  // pointer is null until OpenTable has run, and until then no cell is a check box.
  DBGrid->OnGetCellParams = [this](const TDBGrid&, int ARow, const TDBGridColumn& AColumn, TDBGridCellParams& AParams) {
    if (FFieldCHECKBOX && AColumn.Field() == FFieldCHECKBOX)
    {
      AParams.CheckBox = true;
      AParams.Checked = MemTableDBGrid->RecordValue(ARow, FFieldCHECKBOX->Index()).toBool();
    }
  };
  // The connection is kept so that the destructor can cut it.
  FGridFocus = BlendSelectionWhenUnfocused(*DBGrid);

  PanelButton = new TMyPanel(this);
  PanelButton->setFixedHeight(25);
  ButtonOK = new QPushButton(QStringLiteral("OK"));
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"));
  for (QPushButton* button : {ButtonOK, ButtonCancel})
    button->setFixedWidth(75);
  auto* buttons = NewButtonRow({ButtonOK, ButtonCancel});
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(5);
  PanelButton->setLayout(buttons);
  connect(ButtonOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 6);
  layout->setSpacing(6);
  layout->addWidget(DBGrid, 1);
  auto* buttonMargins = new QVBoxLayout;
  buttonMargins->setContentsMargins(6, 0, 6, 0);
  buttonMargins->addWidget(PanelButton);
  layout->addLayout(buttonMargins);
}

TCheckListDialog::~TCheckListDialog()
{
  // Cut first, so that a change of focus during the teardown below no longer calls into it.
  disconnect(FGridFocus);
  // Saved here, the size and position are kept after Cancel as well as after OK.
  WriteWindowSettings();
  MemTableDBGrid->Close();
  // The grid is a child widget and outlives this destructor's body, so it must let go of the data
  // source before that is deleted.
  DBGrid->SetDataSource(nullptr);
  delete DataSource;
  delete MemTableDBGrid;
}

// Must run after the derived class has declared its fields, CHECKBOX and NAME among them, and
// before anything uses the two field pointers.
void TCheckListDialog::OpenTable()
{
  MemTableDBGrid->Open();
  FFieldCHECKBOX = &MemTableDBGrid->FieldByName(QStringLiteral("CHECKBOX"));
  FFieldNAME = &MemTableDBGrid->FieldByName(QStringLiteral("NAME"));
  // Hides helper columns such as DATAINDEX, whose values stay readable in the table.
  for (int i = 0; i < MemTableDBGrid->FieldCount(); ++i)
    if (TField& field = MemTableDBGrid->Fields(i); &field != FFieldCHECKBOX && &field != FFieldNAME)
      DBGrid->SetVisibleByFieldName(field.FieldName(), false);
}

void TCheckListDialog::FillRows(const std::function<void()>& AAppendRows)
{
  MemTableDBGrid->DisableControls();
  // Order and filter are put back as they were found, so the caller's sort order, set before
  // opening, takes effect once the rows are in.
  const QString order = MemTableDBGrid->SortOrder();
  const bool filtered = MemTableDBGrid->Filtered();
  MemTableDBGrid->SetFiltered(false);
  MemTableDBGrid->SetSortOrder(QString());
  AAppendRows();
  // Sorted before it filters again, the table runs its filter over the rows once.
  MemTableDBGrid->SetSortOrder(order);
  MemTableDBGrid->SetFiltered(filtered);
  MemTableDBGrid->First();
  MemTableDBGrid->EnableControls();
}

void TCheckListDialog::FormShow()
{
  TBaseDialog::FormShow();
  // Taken from the options at showing time rather than in the constructor.
  const int scrollBar = OptionsContainer()->ScrollBarSize();
  DBGrid->View().verticalScrollBar()->setFixedWidth(scrollBar);
  DBGrid->View().horizontalScrollBar()->setFixedHeight(scrollBar);
  DBGrid->SetRowHeight(TSkinManager::ScaleByDefault(17));
  if (TDBGridColumn* column = DBGrid->Columns().FindColumn(QStringLiteral("CHECKBOX")))
    column->SetWidth(TSkinManager::ScaleByDefault(20));
  // Comes last, so that a stored size replaces the one given to the constructor.
  ReadWindowSettings();
}

// Both buttons end here. Since the object is released after one showing, DataPumpTableFilterDialog
// has to test Released before handing it out again.
void TCheckListDialog::done(int AResult)
{
  TBaseDialog::done(AResult);
  // Freed once the caller has read the result.
  Release();
}

// Unlike the other dialogs' settings these are kept whether or not the program keeps
// its settings in the file.
void TCheckListDialog::ReadWindowSettings()
{
  // These stay 0 when the file can't be read, and the window is still positioned below.
  int left = 0;
  int top = 0;
  try
  {
    TIniFile ini(GetSettingsFileName(sfkIni));
    // The name serves as a prefix: "DataPumpTableFilter" gives the sections
    // "DataPumpTableFilterSize" and "DataPumpTableFilterPosition".
    const QString size = FSettingsName + QStringLiteral("Size");
    // The present width and height are the defaults, so a missing entry changes nothing.
    resize(ini.ReadInteger(size, QStringLiteral("Width"), width()), ini.ReadInteger(size, QStringLiteral("Height"), height()));
    const QString position = FSettingsName + QStringLiteral("Position");
    left = ini.ReadInteger(position, QStringLiteral("Left"), 0);
    top = ini.ReadInteger(position, QStringLiteral("Top"), 0);
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
  SetFormPosition(*this, left, top, true);
}

void TCheckListDialog::WriteWindowSettings()
{
  // The destructor calls this, and an exception leaving a destructor would end the program; so the
  // error is shown here instead.
  try
  {
    TIniFile ini(GetSettingsFileName(sfkIni));
    const QString size = FSettingsName + QStringLiteral("Size");
    ini.WriteInteger(size, QStringLiteral("Width"), width());
    ini.WriteInteger(size, QStringLiteral("Height"), height());
    const QString position = FSettingsName + QStringLiteral("Position");
    ini.WriteInteger(position, QStringLiteral("Left"), pos().x());
    ini.WriteInteger(position, QStringLiteral("Top"), pos().y());
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
}

bool TCheckListDialog::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  // A table view gets its mouse events on the viewport, so that is the object to compare, and the
  // position is already in the coordinates indexAt expects.
  if (AWatched == DBGrid->View().viewport() && AEvent->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton)
  {
    const QPoint pos = static_cast<QMouseEvent*>(AEvent)->position().toPoint();
    const QModelIndex index = DBGrid->View().indexAt(pos);
    // A click below the last row gives an invalid index, which must be ruled out before its column
    // is looked up.
    if (index.isValid() && !DBGrid->IsGroupBandAt(pos) && DBGrid->Columns().Items(index.column()).Field() == FFieldCHECKBOX)
      ToggleRow(index.row());
  }
  return TBaseDialog::eventFilter(AWatched, AEvent);
}

void TCheckListDialog::ToggleRow(int ARow)
{
  // Grid rows count from 0 and record numbers from 1, so row 0 is record 1. The record must be
  // current before Edit, as the field reads and writes the current one.
  MemTableDBGrid->SetRecNo(ARow + 1);
  MemTableDBGrid->Edit();
  FFieldCHECKBOX->SetAsBoolean(!FFieldCHECKBOX->AsBoolean());
  MemTableDBGrid->Post();
}

void TCheckListDialog::SetAllChecked(bool AValue)
{
  // Keeps the grid from following the pass through the records.
  MemTableDBGrid->DisableControls();
  const int current = MemTableDBGrid->RecNo();
  for (MemTableDBGrid->First(); !MemTableDBGrid->Eof(); MemTableDBGrid->Next())
  {
    MemTableDBGrid->Edit();
    FFieldCHECKBOX->SetAsBoolean(AValue);
    MemTableDBGrid->Post();
  }
  // Returns to the record that was current; without one there is nothing to go back to.
  if (current > 0)
    MemTableDBGrid->SetRecNo(current);
  MemTableDBGrid->EnableControls();
}

void TCheckListDialog::ShowEveryRow()
{
  MemTableDBGrid->CheckBrowseMode();
  DBGrid->SearchPanel().CancelSearchFilter();
}

TDataPumpTableFilterDialog::TDataPumpTableFilterDialog(QWidget* AOwner)
  : TCheckListDialog(AOwner, QStringLiteral("Table filter"), QStringLiteral("DataPumpTableFilter"))
{
  // Holds the entry's position in the caller's list, which sorting the rows by name does not
  // disturb: entry 1 may stand in row 0 and still carry 1.
  MemTableDBGrid->FieldDefs().Add(QStringLiteral("DATAINDEX"), ftInteger);
  MemTableDBGrid->FieldDefs().Add(QStringLiteral("CHECKBOX"), ftBoolean);
  // The size matches the cut to 40 characters in FillGrid; change both together.
  MemTableDBGrid->FieldDefs().Add(QStringLiteral("NAME"), ftString, 40);
  MemTableDBGrid->SetSortOrder(QStringLiteral("NAME"));
}

// Needs the open table, because it uses the field pointers that OpenTable sets.
void TDataPumpTableFilterDialog::FillGrid(const std::vector<TTableData>& ATableDataList)
{
  TField& dataIndex = MemTableDBGrid->FieldByName(QStringLiteral("DATAINDEX"));
  FillRows([&] {
    for (size_t i = 0; i < ATableDataList.size(); ++i)
    {
      MemTableDBGrid->Append();
      dataIndex.SetAsInteger(int(i));
      FFieldCHECKBOX->SetAsBoolean(ATableDataList[i].Checked);
      // The list shows names cut to its width; the index takes the choice back.
      FFieldNAME->SetAsString(ATableDataList[i].Name.left(40));
      MemTableDBGrid->Post();
    }
  });
}

// One pass over the rows, each giving its check to the entry of its index.
void TDataPumpTableFilterDialog::TakeChecks(std::vector<TTableData>& ATableDataList, bool& AObjectsFiltered)
{
  // Without this, a row hidden by a search would be left out and its entry would keep its old
  // check.
  ShowEveryRow();
  AObjectsFiltered = false;
  const int dataIndex = MemTableDBGrid->FieldByName(QStringLiteral("DATAINDEX")).Index();
  for (int row = 0; row < MemTableDBGrid->RecordCount(); ++row)
  {
    const int index = MemTableDBGrid->RecordValue(row, dataIndex).toInt();
    // Guards the access below; the list must be the one FillGrid was given, in the same order, for
    // the indexes to fit.
    if (index < 0 || size_t(index) >= ATableDataList.size())
      continue;
    TTableData& entry = ATableDataList[size_t(index)];
    entry.Checked = MemTableDBGrid->RecordValue(row, FFieldCHECKBOX->Index()).toBool();
    // Once set it stays set: the checks true, false, true give false, true, true. With no rows it
    // remains false.
    AObjectsFiltered = AObjectsFiltered || !entry.Checked;
  }
}

bool TDataPumpTableFilterDialog::Execute(std::vector<TTableData>& ATableDataList, bool& AObjectsFiltered)
{
  OpenTable();
  FillGrid(ATableDataList);
  const bool accepted = ShowModal() == mrOk;
  // The checks are read from the table's rows, so this has to come before Close.
  if (accepted)
    TakeChecks(ATableDataList, AObjectsFiltered);
  MemTableDBGrid->Close();
  return accepted;
}

TDataPumpTableFilterDialog* DataPumpTableFilterDialog()
{
  static QPointer<TDataPumpTableFilterDialog> dialog;
  // The pointer turns null when the dialog is destroyed, but one that has closed and still awaits
  // its deletion is not null yet; Released tells that case, and a new dialog is made.
  if (!dialog || dialog->Released())
    dialog = new TDataPumpTableFilterDialog(ActiveOwner());
  return dialog;
}
