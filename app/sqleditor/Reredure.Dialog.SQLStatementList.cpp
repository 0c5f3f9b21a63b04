/*
 * Keeps a list of SQL statements in a memory table shown by a grid, and carries it between that
 * table and a file of Base64 lines. Commands, the search panel and drags over the indicator column
 * all work on this one table, whose current record is what gets edited, deleted, moved or sent to
 * the main window. Mouse and key events of the grid reach the dialog through its event filter,
 * which passes drags on and shows the hints. Closing writes the file first and lets the window go
 * only when that succeeded.
 */
#include "app/sqleditor/Reredure.Dialog.SQLStatementList.h"

#include "app/core/Reredure.Form.Main.h"
#include "app/sqleditor/Reredure.Dialog.SQLStatementList.Editor.h"
#include "app/sqleditor/Reredure.SQLEditor.LineFile.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.FormSettings.h"
#include "common/RoRuvazo.Messages.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.SideBar.h"
#include "platform/Action.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/DataSet.Fields.h"
#include "platform/Exception.h"
#include "platform/Forms.h"
#include "platform/Skin.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <QToolTip>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

const QString ListFormName = QStringLiteral("SQLStatementList");
// A hint shows this much of a statement.
constexpr int StatementHintLength = 1024;
TSQLStatementsDialog* FStatementList = nullptr;

// Integer division drops the remainder: 255 becomes 229, 0 stays 0. The result is opaque, since
// the alpha of AColor is not taken over.
QColor TenthTowardBlack(const QColor& AColor)
{
  return QColor(AColor.red() * 9 / 10, AColor.green() * 9 / 10, AColor.blue() * 9 / 10);
}

} // namespace

// A line whose bytes do not decode as UTF-8 is left out, so the result can hold fewer statements
// than the file has lines; the others keep their order.
QStringList ReadSQLStatements(const QByteArray& AData)
{
  QStringList statements;
  QString text;
  ForEachBase64Line(AData, [&](QByteArrayView ABytes) {
    if (DecodeUTF8(ABytes, text))
      statements.append(text);
  });
  return statements;
}

// An empty list still gives the opening mark, so the file is written even when no statement is
// left.
QByteArray WriteSQLStatements(const QStringList& AStatements)
{
  QByteArray file = UTF16FileStart();
  for (const QString& statement : AStatements)
  {
    AppendBase64UTF16(file, statement.toUtf8());
    AppendUTF16LineBreak(file);
  }
  return file;
}

TSQLStatementsDialog::TSQLStatementsDialog(QWidget* AOwner)
  : TBaseDialog(AOwner, QStringLiteral("SQL statement list"), QSize(571, 533))
{
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  ApplyAlphaBlending(*this);

  SplitView = new TMySideBar(this, 40, 120);
  SplitView->setObjectName(QStringLiteral("SplitView"));
  // Wraps a command so that the buttons are enabled anew after it ran. Changes made outside these
  // commands, such as a drop or an append from Open(), have to call UpdateActions() themselves.
  const auto command = [this](const char* ACaption, const char* AHint, char16_t AGlyph, std::function<void()> AExecute) {
    TAction* action = SplitView->AddNewAction(QLatin1String(ACaption), QChar(AGlyph), [this, execute = std::move(AExecute)] {
      execute();
      UpdateActions();
    });
    action->SetHint(QLatin1String(AHint));
    return action;
  };
  ActionInsert = command("Insert", "Insert a new item", 0x271A, [this] { ActionInsertExecute(); });
  ActionEdit = command("Edit", "Edit selected item", 0x270E, [this] { ActionEditExecute(); });
  ActionDelete = command("Delete", "Delete selected items", 0x2716, [this] { ActionDeleteExecute(); });
  SplitView->AddDivider();
  ActionClearAll = command("Clear all", "Clear all", 0x2298, [this] { ActionClearAllExecute(); });
  SplitView->AddDivider();
  ActionMoveUp = command("Move up", "Move selected item up", 0x2191, [this] { MoveCurrent(-1); });
  ActionMoveDown = command("Move down", "Move selected item down", 0x2193, [this] { MoveCurrent(1); });

  MemTable.FieldDefs().Add(QStringLiteral("SQL"), ftMemo);
  MemTable.Open();
  FFieldSQL = &MemTable.FieldByName(QStringLiteral("SQL"));
  // Set only after the actions exist, because UpdateActions() uses them without a null check and
  // this runs whenever the current record changes.
  MemTable.AfterScroll = [this](TDataSet&) { UpdateActions(); };

  DBGrid = new TMyDBGrid(this);
  DBGrid->setObjectName(QStringLiteral("DBGrid"));
  DBGrid->setMinimumSize(100, 100);
  DBGrid->SetDataSource(&DataSource);
  DBGrid->SetReadOnly(true);
  DBGrid->SetOptions(TDBGridOptions{dgTitles, dgIndicator, dgColLines, dgRowLines, dgTabs, dgRowSelect,
                                    dgAlwaysShowSelection, dgMultiSelect});
  DBGrid->SetSearchPanelVisible(true);
  DBGrid->SearchPanel().SetFilterOnTyping(true);
  DBGrid->SetTitleHeight(TSkinManager::ScaleByDefault(19));
  DBGrid->SetRowHeight(TSkinManager::ScaleByDefault(17));
  if (DBGrid->Columns().Count() > 0)
    DBGrid->Columns().Items(0).Title().SetCaption(QStringLiteral("SQL statement"));
  DBGrid->View().horizontalHeader()->setStretchLastSection(true);
  // The chosen rows keep the highlight only while the grid has the focus.
  DBGrid->OnGetCellParams = [this](const TDBGrid&, int, const TDBGridColumn&, TDBGridCellParams& AParams) {
    if (!AParams.Selected || DBGrid->View().hasFocus())
      return;
    const QPalette& palette = DBGrid->View().palette();
    AParams.Background = TenthTowardBlack(palette.color(QPalette::Base));
    AParams.Font = palette.color(QPalette::Text);
  };
  // Not through the window: focus moves also while it is being destroyed.
  QWidget* viewport = DBGrid->View().viewport();
  connect(qApp, &QApplication::focusChanged, viewport, [viewport] { viewport->update(); });
  // Three objects are watched: the view for the Enter keys, its viewport for hints, and the
  // viewport of the vertical header for row drags.
  DBGrid->View().installEventFilter(this);
  DBGrid->View().viewport()->installEventFilter(this);
  // Without tracking, Qt sends mouse moves only while a button is down, and the hints that follow
  // the mouse need moves with none pressed.
  DBGrid->View().viewport()->setMouseTracking(true);
  DBGrid->View().verticalHeader()->viewport()->installEventFilter(this);
  // A child of the viewport, so the row positions the view reports serve as its coordinates
  // unchanged.
  FDropLine = new QFrame(DBGrid->View().viewport());
  FDropLine->setObjectName(QStringLiteral("DropLine"));
  FDropLine->setAutoFillBackground(true);
  FDropLine->setBackgroundRole(QPalette::Highlight);
  FDropLine->hide();
  connect(&DBGrid->View(), &QTableView::doubleClicked, this, [this] { SendStatementToMainWindow(); });

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(SplitView);
  layout->addWidget(DBGrid, 1);

  try
  {
    LoadSQLStatements();
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
  UpdateActions();
}

TSQLStatementsDialog::~TSQLStatementsDialog()
{
  FStatementList = nullptr;
  // done() has written the list already. This window is freed some time after that, and a second
  // write could put its old list over one saved since.
  if (FSaved)
    return;
  // The program ends with the window open: the list goes to its file all the same.
  try
  {
    // The table can still be read, as members are destroyed after this body. Errors are caught
    // here because an exception leaving a destructor ends the program.
    SaveSQLStatements();
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
}

TSQLStatementsDialog* TSQLStatementsDialog::Instance()
{
  return FStatementList;
}

void TSQLStatementsDialog::Open(const QString& ASQL)
{
  if (!FStatementList)
    FStatementList = new TSQLStatementsDialog(ApplicationMainForm());
  TSQLStatementsDialog& dialog = *FStatementList;
  // A new window has loaded its file in the constructor by now, so the statement lands after the
  // loaded ones.
  if (!ASQL.isEmpty())
    dialog.AppendStatement(ASQL);
  dialog.show();
  dialog.raise();
  dialog.activateWindow();
}

void TSQLStatementsDialog::FormShow()
{
  TBaseDialog::FormShow();
  ReadFormSizeAndPosition(*this, ListFormName, true, false);
}

void TSQLStatementsDialog::done(int AResult)
{
  // The close button and Escape both end here.
  try
  {
    SaveSQLStatements();
  }
  catch (const Exception& e)
  {
    // The window stays, with the list it holds.
    ShowErrorMessage(e.Message());
    return;
  }
  FSaved = true;
  // Cleared at once, not when the object is freed, so that an Open() in between builds a new
  // window and does not show the one on its way out.
  FStatementList = nullptr;
  WriteFormSizeAndPosition(*this, ListFormName, true);
  TBaseDialog::done(AResult);
  // Deferred, because the call comes from the dialog's own event handling, which still uses the
  // object after this returns.
  deleteLater();
}

void TSQLStatementsDialog::LoadSQLStatements()
{
  const QString path = GetSettingsFileName(sfkStatements);
  // No file yet means an empty list, not an error.
  if (!QFileInfo::exists(path))
    return;
  const QStringList statements = ReadSQLStatements(ReadLineFile(path));
  // The grid need not follow each record while the table fills.
  TControlsDisabled disabled(MemTable);
  for (const QString& statement : statements)
  {
    MemTable.Append();
    FFieldSQL->SetAsString(statement);
    MemTable.Post();
  }
  MemTable.First();
}

QStringList TSQLStatementsDialog::Statements() const
{
  QStringList statements;
  for (int row = 0; row < MemTable.RecordCount(); ++row)
    statements.append(MemTable.RecordValue(row, FFieldSQL->Index()).toString());
  return statements;
}

void TSQLStatementsDialog::SaveSQLStatements()
{
  // Statements() reads the table as it stands, and the search panel may have narrowed it. The
  // filter is lifted for the write so that hidden statements are not lost from the file.
  TFilterSuspended unfiltered(MemTable);
  WriteLineFile(GetSettingsFileName(sfkStatements), WriteSQLStatements(Statements()), false);
}

// Record numbers count from 1. With 3 statements and the first current, only moving down is
// possible; with a single one, neither direction is. Insert is left alone, as it needs no record.
void TSQLStatementsDialog::UpdateActions()
{
  const int count = MemTable.RecordCount();
  const int current = MemTable.RecNo();
  ActionEdit->setEnabled(count > 0);
  ActionDelete->setEnabled(count > 0);
  ActionClearAll->setEnabled(count > 0);
  ActionMoveUp->setEnabled(count > 1 && current > 1);
  ActionMoveDown->setEnabled(count > 1 && current < count);
}

void TSQLStatementsDialog::AppendStatement(const QString& ASQL)
{
  MemTable.Append();
  FFieldSQL->SetAsString(ASQL);
  MemTable.Post();
  UpdateActions();
}

void TSQLStatementsDialog::ActionInsertExecute()
{
  QString sql;
  if (TSQLStatementsEditorDialog::Open(sql))
    AppendStatement(sql);
}

void TSQLStatementsDialog::ActionEditExecute()
{
  if (MemTable.RecordCount() == 0)
    return;
  // The dialog works on a copy, and the table enters edit mode only after OK, so a cancelled edit
  // leaves no record half changed.
  QString sql = FFieldSQL->AsString();
  if (!TSQLStatementsEditorDialog::Open(sql))
    return;
  MemTable.Edit();
  FFieldSQL->SetAsString(sql);
  MemTable.Post();
}

void TSQLStatementsDialog::ActionDeleteExecute()
{
  // The count is tested first, so an empty list asks no question.
  if (MemTable.RecordCount() > 0 && AskYesOrNo(QStringLiteral("Delete selected SQL statement?")))
    MemTable.Delete();
}

void TSQLStatementsDialog::ActionClearAllExecute()
{
  if (AskYesOrNo(QStringLiteral("Delete ALL SQL statements?")))
    MemTable.EmptyTable();
}

// Moves texts, not records: each place on the way takes its neighbour's text, and the last takes
// the one moved. With A B C D, record 2 and distance 2, place 2 gets C, place 3 gets D and place 4
// gets B, giving A C D B.
void TSQLStatementsDialog::MoveCurrent(int ADistance)
{
  const int from = MemTable.RecNo();
  const int to = from + ADistance;
  // A target outside the list moves nothing at all, rather than going as far as it can.
  if (ADistance == 0 || from < 1 || to < 1 || to > MemTable.RecordCount())
    return;
  const int step = ADistance > 0 ? 1 : -1;
  const QString moving = FFieldSQL->AsString();
  {
    TControlsDisabled disabled(MemTable);
    for (int at = from; at != to; at += step)
    {
      // Reading a neighbour means making it current, so the loop steps there for the text and back
      // to write it.
      MemTable.SetRecNo(at + step);
      const QString next = FFieldSQL->AsString();
      MemTable.SetRecNo(at);
      MemTable.Edit();
      FFieldSQL->SetAsString(next);
      MemTable.Post();
    }
    MemTable.SetRecNo(to);
    MemTable.Edit();
    FFieldSQL->SetAsString(moving);
    MemTable.Post();
  }
  // Repeated now that the controls are enabled again, so that the grid follows to the moved
  // statement.
  MemTable.SetRecNo(to);
}

// AY is held within the visible header: at a height of 170, 200 counts as 169 and -5 as 0. The
// inner max keeps the bounds in order when the height is 0. An empty list gives -1, which callers
// must test for.
int TSQLStatementsDialog::DropRow(int AY) const
{
  const QHeaderView& indicator = *DBGrid->View().verticalHeader();
  const int row = indicator.logicalIndexAt(std::clamp(AY, 0, std::max(0, indicator.viewport()->height() - 1)));
  // Below the last row is the last row.
  return row >= 0 ? row : MemTable.RecordCount() - 1;
}

// A drag goes through three states: no row pressed, a row pressed, and dragging once the mouse has
// gone far enough. True means the event is used up and the header never sees it; false lets the
// header act on it as usual.
bool TSQLStatementsDialog::IndicatorMouseEvent(QMouseEvent& AEvent)
{
  QWidget& indicator = *DBGrid->View().verticalHeader()->viewport();
  const int y = AEvent.position().toPoint().y();
  switch (AEvent.type())
  {
  case QEvent::MouseButtonPress:
    // The press still makes the row current.
    if (AEvent.button() == Qt::LeftButton && AEvent.modifiers() == Qt::NoModifier)
    {
      // Below the last row this is -1, so no drag can begin there.
      FDragRow = DBGrid->View().verticalHeader()->logicalIndexAt(y);
      FDragStartY = y;
    }
    return false;
  case QEvent::MouseMove:
  {
    if (FDragRow < 0 || !AEvent.buttons().testFlag(Qt::LeftButton))
      return false;
    // Small moves are swallowed too, so the header does not start selecting rows. At a drag
    // distance of 10, a press at 50 becomes a drag at 40 or 60; once begun, it goes on even back
    // near the start.
    if (!FDragging && std::abs(y - FDragStartY) < QApplication::startDragDistance())
      return true;
    if (!FDragging)
      indicator.setCursor(Qt::DragMoveCursor);
    FDragging = true;
    QTableView& view = DBGrid->View();
    // Beyond the rows shown the list scrolls a row a move.
    if (y < 0)
      view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (y >= indicator.height())
      view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // Taken after the scrolling, so it is the row now under the mouse.
    const int row = DropRow(y);
    // The line marks the edge of the row the dragged one will be put beyond.
    const int top = row > FDragRow ? view.rowViewportPosition(row) + view.rowHeight(row) : view.rowViewportPosition(row);
    FDropLine->setGeometry(0, top - 1, view.viewport()->width(), 2);
    // Over its own row a drop changes nothing, so no line is shown.
    FDropLine->setVisible(row != FDragRow);
    FDropLine->raise();
    return true;
  }
  case QEvent::MouseButtonRelease:
  {
    if (FDragRow < 0 || AEvent.button() != Qt::LeftButton)
      return false;
    // The state is copied and reset before anything moves, so the drag is over whichever way this
    // case is left.
    const int from = FDragRow;
    const bool dragged = FDragging;
    FDragRow = -1;
    FDragging = false;
    FDropLine->hide();
    indicator.unsetCursor();
    if (!dragged)
      return false;
    const int to = DropRow(y);
    if (to >= 0 && to != from)
    {
      // View rows count from 0 and records from 1. Row 1 dropped on row 4 makes record 2 current
      // and moves it by 3, to record 5, which is row 4.
      MemTable.SetRecNo(from + 1);
      MoveCurrent(to - from);
      UpdateActions();
    }
    return true;
  }
  default:
    return false;
  }
}

void TSQLStatementsDialog::SendStatementToMainWindow()
{
  if (MemTable.RecordCount() == 0)
    return;
  // With a main form of another type, or none, the cast gives null and nothing is sent.
  if (auto* mainForm = qobject_cast<TMainForm*>(ApplicationMainForm()))
    mainForm->WMCopyData(FFieldSQL->AsString());
}

void TSQLStatementsDialog::DBGridDataHintShow(const QPoint& AGlobalPos, int ARow)
{
  // Read by row number, so showing a hint leaves the current record where it is.
  const QString sql = MemTable.RecordText(ARow, FFieldSQL->Index(), false);
  QString text = sql.left(StatementHintLength);
  if (sql.size() > StatementHintLength)
    text += QStringLiteral("...");
  // A hint stays as long as the mouse is on its row, and from now on the next ones
  // show without a pause.
  const QTableView& view = DBGrid->View();
  const QRect row(0, view.rowViewportPosition(ARow), view.viewport()->width(), view.rowHeight(ARow));
  QToolTip::showText(AGlobalPos, text, view.viewport(), row, std::numeric_limits<int>::max());
  FHintPauseOver = true;
  FHintRow = ARow;
}

// Returning true ends the event here: Enter goes no further once the statement is sent, and a
// tooltip request over a row is answered. The hint checks on Leave and MouseMove only look on, and
// those events continue to the base class.
bool TSQLStatementsDialog::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  if (DBGrid && AWatched == &DBGrid->View() && AEvent->type() == QEvent::KeyPress)
  {
    const auto* key = static_cast<QKeyEvent*>(AEvent);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
    {
      SendStatementToMainWindow();
      return true;
    }
  }
  if (DBGrid && AWatched == DBGrid->View().verticalHeader()->viewport() &&
      (AEvent->type() == QEvent::MouseButtonPress || AEvent->type() == QEvent::MouseMove ||
       AEvent->type() == QEvent::MouseButtonRelease))
    return IndicatorMouseEvent(*static_cast<QMouseEvent*>(AEvent));
  // Forgotten on leaving, so that coming back to the same row shows its hint again.
  if (DBGrid && AWatched == DBGrid->View().viewport() && AEvent->type() == QEvent::Leave)
    FHintRow = -1;
  // Works only after a first hint has come through the ToolTip branch below. The remembered row
  // keeps moves within one row from showing the same hint over and over.
  if (DBGrid && AWatched == DBGrid->View().viewport() && AEvent->type() == QEvent::MouseMove && FHintPauseOver)
  {
    const auto* move = static_cast<QMouseEvent*>(AEvent);
    const int row = DBGrid->View().rowAt(move->position().toPoint().y());
    if (move->buttons() == Qt::NoButton && row >= 0 && row != FHintRow)
      DBGridDataHintShow(move->globalPosition().toPoint(), row);
  }
  if (DBGrid && AWatched == DBGrid->View().viewport() && AEvent->type() == QEvent::ToolTip)
  {
    const auto* help = static_cast<QHelpEvent*>(AEvent);
    const QModelIndex index = DBGrid->View().indexAt(help->pos());
    if (index.isValid())
    {
      DBGridDataHintShow(help->globalPos(), index.row());
      return true;
    }
  }
  return TBaseDialog::eventFilter(AWatched, AEvent);
}
