/*
 * Lets the user keep the connection defaults in a modal dialog, working straight on the rows of
 * the main data module's in-memory defaults table. The grid, the side bar commands and the row
 * dragging share that table's current record, and the data source reports its changes to
 * UpdateActions, which enables what the rows now allow. A move rewrites the INDEX field so that it
 * counts from 1 in list order, with the search filter lifted meanwhile so that hidden rows are
 * numbered too. FormShow loads the radio buttons from the options; done stores them back, ends the
 * search and releases the dialog.
 */
#include "app/core/Reredure.Dialog.Connection.Default.List.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.Dialog.Connection.Default.List.Edit.h"
#include "app/core/Reredure.Dialog.Connection.Default.Selection.h"
#include "common/Reredure.Options.Container.h"
#include "common/Reredure.Utils.h"
#include "common/RoRuvazo.FormSettings.h"
#include "common/RoRuvazo.Messages.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.SideBar.h"
#include "platform/Action.h"
#include "platform/MessageDialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// FormShow reads the size and position under this name and done writes them under it.
const QString ListSettingsName = QStringLiteral("ConnectionDefaultList");

// Gives a reference to the one shared table, so a move of its current record is seen by every user
// of the table.
TMemTable& DefaultsTable()
{
  return MainDataModule()->MemTableDefaults;
}

// The field reads and writes the current record, so its value changes as the table moves.
TField& IndexField()
{
  return DefaultsTable().FieldByName(QStringLiteral("INDEX"));
}

// Runs AWork over every default, the grid's search filter lifted meanwhile; the
// current default stays current.
template <typename TWork>
void WithAllDefaults(TWork AWork)
{
  TMemTable& table = DefaultsTable();
  // An edit under way is ended before the filter and the current record change beneath it.
  table.CheckBrowseMode();
  // Lives until the function returns, past the jump back to the old record, so the bound controls
  // do not follow the walk.
  const TControlsDisabled hold(table);
  const TBookmark current = table.GetBookmark();
  const bool filtered = table.Filtered();
  table.SetFiltered(false);
  AWork(table);
  table.SetFiltered(filtered);
  // There may have been no current record, which gives a negative bookmark, or AWork may have
  // removed it; the table then stays where it is.
  if (current >= 0 && table.BookmarkValid(current))
    table.GotoBookmark(current);
}

} // namespace

TConnectionDefaultListDialog::TConnectionDefaultListDialog(QWidget* AOwner)
  : TBaseDialog(AOwner, QStringLiteral("Connection defaults"), QSize(860, 360)), FDataSource(&DefaultsTable())
{
  ApplyAlphaBlending(*this);

  SideBar = new TMySideBar(this, 40, 120);
  // Each command ends by enabling the commands as the list then stands.
  const auto command = [this](const char* ACaption, char16_t AGlyph, void (TConnectionDefaultListDialog::*AExecute)()) {
    // The member pointer is copied into the closure, so the six commands share this one wrapper.
    return SideBar->AddNewAction(QLatin1String(ACaption), QChar(AGlyph), [this, AExecute] {
      (this->*AExecute)();
      UpdateActions();
    });
  };
  ActionInsert = command("Insert", 0x271A, &TConnectionDefaultListDialog::ActionInsertExecute);
  ActionEdit = command("Edit", 0x270E, &TConnectionDefaultListDialog::ActionEditExecute);
  ActionDelete = command("Delete", 0x2716, &TConnectionDefaultListDialog::ActionDeleteExecute);
  SideBar->AddDivider();
  ActionClearAll = command("Clear all", 0x2298, &TConnectionDefaultListDialog::ActionClearAllExecute);
  SideBar->AddDivider();
  ActionMoveUp = command("Move up", 0x2191, &TConnectionDefaultListDialog::ActionMoveUpExecute);
  ActionMoveDown = command("Move down", 0x2193, &TConnectionDefaultListDialog::ActionMoveDownExecute);

  Grid = new TMyDBGrid;
  FGridFocus = SetDefaultsGridLayout(*Grid, FDataSource);
  // A table view gets its mouse events through its viewport, so the filter that sees the row
  // dragging has to sit there.
  Grid->View().viewport()->installEventFilter(this);

  GroupBoxDropDatabaseFiles = new QGroupBox(QStringLiteral(" Drop database files "));
  RadioButtonTryToConnect = new QRadioButton(QStringLiteral(" Try to connect in order"));
  RadioButtonDropShowSelection = new QRadioButton(QStringLiteral(" Show default selection"));
  GroupBoxNewConnection = new QGroupBox(QStringLiteral(" New connection "));
  RadioButtonUseFirst = new QRadioButton(QStringLiteral(" Use first default"));
  RadioButtonNewShowSelection = new QRadioButton(QStringLiteral(" Show default selection"));
  // The layout makes the group box the parent of its two buttons. Radio buttons exclude each other
  // among siblings, so each pair keeps a choice of its own.
  const auto fill = [](QGroupBox* ABox, QRadioButton* AFirst, QRadioButton* ASecond) {
    auto* layout = new QVBoxLayout(ABox);
    layout->addWidget(AFirst);
    layout->addWidget(ASecond);
  };
  fill(GroupBoxDropDatabaseFiles, RadioButtonTryToConnect, RadioButtonDropShowSelection);
  fill(GroupBoxNewConnection, RadioButtonUseFirst, RadioButtonNewShowSelection);
  auto* options = new QVBoxLayout;
  options->addWidget(GroupBoxDropDatabaseFiles);
  options->addWidget(GroupBoxNewConnection);
  options->addStretch();

  ButtonClose = new QPushButton(QStringLiteral("Close"));
  ButtonClose->setDefault(true);

  auto* content = new QHBoxLayout;
  content->addWidget(SideBar);
  content->addWidget(Grid, 1);
  content->addLayout(options);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(content, 1);
  layout->addLayout(NewButtonRow({ButtonClose}));

  connect(ButtonClose, &QPushButton::clicked, this, [this] { done(mrOk); });
  // Going through the action makes a double click do nothing while the list is empty, as
  // UpdateActions has then disabled it.
  connect(&Grid->View(), &QTableView::doubleClicked, this, [this] {
    if (ActionEdit->isEnabled())
      ActionEdit->Execute();
  });
  // Set last, because UpdateActions uses the actions and radio buttons made above.
  FDataSource.OnDataChange = [this](TDataSource&, TField*) { UpdateActions(); };
  FDataSource.OnStateChange = [this](TDataSource&) { UpdateActions(); };
}

// The grid is a child widget and is deleted after this body, so the focus link is broken while the
// grid still exists.
TConnectionDefaultListDialog::~TConnectionDefaultListDialog()
{
  disconnect(FGridFocus);
}

void TConnectionDefaultListDialog::FormShow()
{
  TBaseDialog::FormShow();
  DefaultsTable().First();
  const TOptionsContainer& options = *OptionsContainer();
  // One option drives both buttons of a pair, the second by its negation: a stored false checks
  // the button that shows the selection.
  RadioButtonTryToConnect->setChecked(options.DefaultConnectionTryToConnect());
  RadioButtonDropShowSelection->setChecked(!options.DefaultConnectionTryToConnect());
  RadioButtonUseFirst->setChecked(options.DefaultConnectionUseFirst());
  RadioButtonNewShowSelection->setChecked(!options.DefaultConnectionUseFirst());
  ReadFormSizeAndPosition(*this, ListSettingsName);
  // Comes after the options are loaded, since with fewer than two defaults it puts both choices
  // back to their first button.
  UpdateActions();
}

void TConnectionDefaultListDialog::done(int AResult)
{
  EndDefaultsSearch(*Grid);
  TOptionsContainer& options = *OptionsContainer();
  // The buttons are stored as they stand, so a choice that UpdateActions forced for a short list
  // reaches the options as well.
  options.SetDefaultConnectionTryToConnect(RadioButtonTryToConnect->isChecked());
  options.SetDefaultConnectionUseFirst(RadioButtonUseFirst->isChecked());
  try
  {
    // A failed write is reported and the dialog still closes; the options keep the new choices in
    // memory.
    options.WriteIniFile();
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
  WriteFormSizeAndPosition(*this, ListSettingsName);
  TBaseDialog::done(AResult);
  // Comes last, as it gives the dialog up; ConnectionDefaultListDialog makes a new one from then
  // on.
  Release();
}

void TConnectionDefaultListDialog::ActionInsertExecute()
{
  // The highest number in use, hidden rows included, and not the row count, because deleting
  // leaves gaps: with 1, 2 and 5 the new default gets 6, and in an empty list it gets 1.
  int last = 0;
  WithAllDefaults([&last](TMemTable& ATable) {
    for (ATable.First(); !ATable.Eof(); ATable.Next())
      last = std::max(last, IndexField().AsInteger());
  });
  // A new default comes last, where it stays until the list is written and numbered
  // again, and it is edited there.
  DefaultsTable().Append();
  IndexField().SetAsInteger(last + 1);
  EditCurrentDefault();
}

void TConnectionDefaultListDialog::ActionEditExecute()
{
  // The editor expects the record in edit state, as its bound controls write into it.
  DefaultsTable().Edit();
  EditCurrentDefault();
}

void TConnectionDefaultListDialog::EditCurrentDefault()
{
  // Execute is modal, so the columns are fitted to texts already posted or cancelled. The editor
  // frees itself, so its pointer is not kept.
  ConnectionDefaultsDialog()->Execute();
  AutoSizeDBGridColumns(*Grid, false);
}

void TConnectionDefaultListDialog::ActionDeleteExecute()
{
  // Deleting leaves the other numbers alone: 1, 2, 3 becomes 1, 3 until the defaults are numbered
  // again.
  if (AskYesOrNo(QStringLiteral("Delete selected default?")))
    DefaultsTable().Delete();
}

void TConnectionDefaultListDialog::ActionClearAllExecute()
{
  if (AskYesOrNo(QStringLiteral("Delete ALL defaults?")))
    DefaultsTable().EmptyTable();
}

void TConnectionDefaultListDialog::ActionMoveUpExecute()
{
  // At the top of the list NeighbourRow gives -1, which MoveDefault ignores.
  MoveDefault(DefaultsTable().GetBookmark(), NeighbourRow(-1));
}

void TConnectionDefaultListDialog::ActionMoveDownExecute()
{
  MoveDefault(DefaultsTable().GetBookmark(), NeighbourRow(1));
}

// RecNo counts from 1 and rows from 0: on record 3 of 5, -1 gives row 1 and 1 gives row 3, while
// on record 1, -1 leads to no row. Only rows on show count, so during a search the neighbour may
// lie beyond several hidden defaults, and the move passes them all.
TBookmark TConnectionDefaultListDialog::NeighbourRow(int ADirection)
{
  TMemTable& table = DefaultsTable();
  const int row = table.RecNo() - 1 + ADirection;
  return row >= 0 && row < table.RecordCount() ? table.RowBookmark(row) : -1;
}

void TConnectionDefaultListDialog::MoveDefault(TBookmark AMoved, TBookmark ATarget)
{
  if (AMoved < 0 || ATarget < 0 || AMoved == ATarget)
    return;
  // The whole order is collected as bookmarks first, so the numbering below does not depend on
  // walking a table that is being changed.
  WithAllDefaults([&](TMemTable& ATable) {
    std::vector<TBookmark> order;
    for (ATable.First(); !ATable.Eof(); ATable.Next())
      order.push_back(ATable.GetBookmark());
    const auto from = std::find(order.begin(), order.end(), AMoved);
    const auto to = std::find(order.begin(), order.end(), ATarget);
    if (from == order.end() || to == order.end())
      return;
    // Rotating shifts only the rows between the two places. In A B C D, moving A to C gives B C A
    // D, and moving D to B gives A D B C.
    if (from < to)
      std::rotate(from, from + 1, to + 1);
    else
      std::rotate(to, from, from + 1);
    for (std::size_t i = 0; i < order.size(); ++i)
    {
      // Numbers start at 1, and a row that already has its number is not edited or posted.
      ATable.GotoBookmark(order[i]);
      if (IndexField().AsInteger() != int(i) + 1)
      {
        ATable.Edit();
        IndexField().SetAsInteger(int(i) + 1);
        ATable.Post();
      }
    }
    // A posted change leaves a record where it stood: the order is applied again.
    const QString sortOrder = ATable.SortOrder();
    ATable.SetSortOrder(sortOrder);
  });
  // WithAllDefaults goes back to the record that was current before, which need not be the moved
  // one.
  DefaultsTable().GotoBookmark(AMoved);
}

void TConnectionDefaultListDialog::UpdateActions()
{
  const TMemTable& table = DefaultsTable();
  const bool hasRow = !table.IsEmpty();
  const int count = table.RecordCount();
  const int recNo = table.RecNo();
  ActionEdit->setEnabled(hasRow);
  ActionDelete->setEnabled(hasRow);
  ActionClearAll->setEnabled(hasRow);
  // RecNo counts from 1, so the first record cannot go up nor the last one down; during a search
  // both are meant among the rows on show.
  ActionMoveUp->setEnabled(count > 1 && recNo > 1);
  ActionMoveDown->setEnabled(count > 1 && recNo < count);
  // The search panel hides defaults, but a choice needs more than one in the list.
  if (table.Filtered())
    return;
  const bool choice = count > 1;
  if (!choice)
  {
    // Without a choice to make, each pair falls back to its first button before the second is
    // disabled, so no disabled button stays checked.
    RadioButtonTryToConnect->setChecked(true);
    RadioButtonUseFirst->setChecked(true);
  }
  RadioButtonDropShowSelection->setEnabled(choice);
  RadioButtonNewShowSelection->setEnabled(choice);
}

bool TConnectionDefaultListDialog::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  // A true result keeps the event from the view, so a drag does not change its selection as well.
  if (AWatched == Grid->View().viewport() && GridMouseEvent(*AEvent))
    return true;
  return TBaseDialog::eventFilter(AWatched, AEvent);
}

// FDragRow holds the pressed row, or -1 when no drag can start. FDragging becomes true only once
// the pointer has reached another row, so a click that trembles within its row stays a click.
bool TConnectionDefaultListDialog::GridMouseEvent(QEvent& AEvent)
{
  const QTableView& view = Grid->View();
  switch (AEvent.type())
  {
    case QEvent::MouseButtonPress:
    {
      const auto& mouse = static_cast<QMouseEvent&>(AEvent);
      // The result is -1 for a press below the rows. The event is passed on, so the view still
      // selects the pressed row.
      FDragRow = mouse.button() == Qt::LeftButton ? view.rowAt(int(mouse.position().y())) : -1;
      FDragging = false;
      return false;
    }
    case QEvent::MouseMove:
    {
      const auto& mouse = static_cast<QMouseEvent&>(AEvent);
      if (FDragRow < 0 || !(mouse.buttons() & Qt::LeftButton))
        return false;
      const int row = view.rowAt(int(mouse.position().y()));
      if (!FDragging && row != FDragRow && row >= 0)
      {
        FDragging = true;
        Grid->View().viewport()->setCursor(Qt::DragMoveCursor);
      }
      return FDragging;
    }
    case QEvent::MouseButtonRelease:
    {
      if (!FDragging)
      {
        FDragRow = -1;
        return false;
      }
      const auto& mouse = static_cast<QMouseEvent&>(AEvent);
      const int row = view.rowAt(int(mouse.position().y()));
      const TMemTable& table = DefaultsTable();
      // Letting go below the last row means the last place: with 4 rows the target is row 3. An
      // empty table gives -1, refused below.
      const int target = row >= 0 ? row : table.RecordCount() - 1;
      Grid->View().viewport()->unsetCursor();
      FDragging = false;
      // The drag state is cleared before the move, so whatever the move sets off finds no drag in
      // progress.
      const int dragged = std::exchange(FDragRow, -1);
      // An open edit is left alone, and the pressed row is checked again because the list may have
      // become shorter since.
      if (table.State() == dsBrowse && dragged < table.RecordCount() && target >= 0)
        MoveDefault(table.RowBookmark(dragged), table.RowBookmark(target));
      UpdateActions();
      return true;
    }
    default:
      return false;
  }
}

// The QPointer turns null once the dialog is deleted. Released covers the time between Release and
// that deletion, so a closed dialog is not handed out again.
TConnectionDefaultListDialog* ConnectionDefaultListDialog()
{
  static QPointer<TConnectionDefaultListDialog> dialog;
  if (!dialog || dialog->Released())
    dialog = new TConnectionDefaultListDialog(ActiveOwner());
  return dialog;
}
