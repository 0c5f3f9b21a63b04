/*
 * Shows the facts of one database connection above two live pages, one listing the attachments and
 * one the read-write transactions, both read from Firebird's monitoring tables. The constructor
 * sets up the queries, then builds the actions and menus, the facts panel and the pages, in that
 * order, because the pages use the menu and the data sources. LoadData fills the facts, while
 * SetVisible opens or closes both lists. Each opening gets a new read-only transaction, since
 * monitoring data stays the same within one transaction. Closing attachments runs on a separate
 * writing transaction and then opens the list again.
 */
#include "app/workspace/Reredure.Frame.Database.Info.h"

#include "app/blob/Reredure.Form.BLOBEditor.h"
#include "app/core/Reredure.Connections.h"
#include "app/workspace/Reredure.Workspace.Images.h"
#include "common/Reredure.Options.Container.h"
#include "common/Reredure.Utils.h"
#include "common/RoRuvazo.Messages.h"
#include "common/RoRuvazo.StringUtils.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.PageControl.h"
#include "controls/MyControl.Panel.h"
#include "platform/Action.h"
#include "platform/DataSet.Fields.h"
#include "platform/DataSource.h"
#include "platform/Exception.h"
#include "platform/Firebird.Query.h"
#include "platform/Firebird.Services.h"
#include "platform/Firebird.Statement.h"
#include "platform/Firebird.Transaction.h"
#include "platform/ImageList.h"
#include "platform/Skin.h"
#include "rodizizi/control/Rodizizi.DBRodizizi.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QSplitter>
#include <QVBoxLayout>

#include <functional>
#include <utility>
#include <vector>

namespace {

// CANCLOSE is worked out per row: 0 for the attachment that runs this query and for a row without
// a remote process, 1 for the rest. If attachment 12 runs the query, row 12 gives 0, while row 15
// with a process name gives 1. PopupMenuPopup reads it to enable closing.
const char ConnectionsSQL[] =
  "SELECT MON$ATTACHMENT_ID AS ATTACHMENT_ID, IIF(MON$REMOTE_PROCESS IS NULL OR MON$ATTACHMENT_ID = CURRENT_CONNECTION, 0, 1) AS CANCLOSE, "
  "MON$USER AS REMOTE_USER, MON$ROLE AS REMOTE_ROLE, MON$REMOTE_PROTOCOL AS REMOTE_PROTOCOL,\n"
  "  MON$REMOTE_ADDRESS AS REMOTE_ADDRESS, MON$TIMESTAMP AS REMOTE_TIMESTAMP, MON$REMOTE_PROCESS AS REMOTE_PROCESS\n"
  "  FROM mon$attachments\n"
  "ORDER BY MON$ATTACHMENT_ID";

// Bare aliases: a dialect 1 database reads a double-quoted alias as a text.
const char TransactionsSQL[] = "SELECT mst.mon$sql_text AS SQL,\n"
                               "       t.mon$transaction_id AS TRANSACTION_ID,\n"
                               "       t.mon$timestamp AS TRANSACTION_START,\n"
                               "       a.mon$remote_address AS REMOTE_ADDRESS,\n"
                               "       a.mon$remote_process AS REMOTE_PROCESS,\n"
                               "       a.mon$remote_pid AS REMOTE_PID,\n"
                               "       a.mon$server_pid AS SERVER_PID,\n"
                               "       a.mon$timestamp AS PROCESS_START,\n"
                               "       s.mon$page_reads AS PAGE_READS,\n"
                               "       s.mon$page_writes AS PAGE_WRITES,\n"
                               "       s.mon$page_fetches AS PAGE_FETCHES,\n"
                               "       s.mon$page_marks AS PAGE_MARKS\n"
                               "  FROM mon$transactions t\n"
                               "  INNER JOIN mon$attachments a ON t.mon$attachment_id = a.mon$attachment_id\n"
                               "  INNER JOIN mon$io_stats s ON t.mon$stat_id = s.mon$stat_id\n"
                               "  LEFT JOIN mon$statements mst ON t.mon$transaction_id = mst.mon$transaction_id\n"
                               " WHERE t.mon$read_only = 0\n"
                               " ORDER BY t.mon$timestamp";

// In Firebird, deleting a row of MON$ATTACHMENTS ends that attachment. The parameter has the same
// name here and in the statement for all others, because CloseConnections fills either one by that
// name.
const char CloseConnectionSQL[] = "DELETE FROM MON$ATTACHMENTS\n"
                                  "    WHERE MON$ATTACHMENT_ID = :ATTACHMENT_ID";

// The view's own attachment and the server's system attachments stay: deleting them
// would cut the view off or disturb the server's own work.
const char CloseAllOtherConnectionsSQL[] = "DELETE FROM MON$ATTACHMENTS\n"
                                           "    WHERE MON$ATTACHMENT_ID <> :ATTACHMENT_ID\n"
                                           "      AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION\n"
                                           "      AND COALESCE(MON$SYSTEM_FLAG, 0) = 0";

// CloseConnections adds the closing "Continue?" to this text and to the next one, so neither asks
// it itself.
const char CloseConnectionQuestion[] =
  "All current activity in the connection being closed is immediately stopped and all active transactions are rolled back.";
const char CloseAllOtherConnectionsQuestion[] =
  "All current activity on closed connections will be stopped immediately and all active transactions are rolled back.";

using TColumnTitles = std::vector<std::pair<const char*, const char*>>;

// Pairs of field name and title, in no need of the query's order. ATTACHMENT_ID and CANCLOSE are
// left out on purpose of display: they are fetched but hidden, and the closing commands read them
// from the selected row.
const TColumnTitles& ConnectionColumns()
{
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const TColumnTitles columns{{"REMOTE_USER", "User"},         {"REMOTE_ROLE", "Role"},
                                     {"REMOTE_PROTOCOL", "Protocol"}, {"REMOTE_ADDRESS", "Address"},
                                     {"REMOTE_TIMESTAMP", "Timestamp"}, {"REMOTE_PROCESS", "Process"}};
  return columns;
}

// The SQL field is absent here because the editor below the grid shows it for the selected row.
const TColumnTitles& TransactionColumns()
{
  static const TColumnTitles columns{
    {"TRANSACTION_ID", "Transaction ID"}, {"TRANSACTION_START", "Transaction start"}, {"REMOTE_ADDRESS", "Remote address"},
    {"REMOTE_PROCESS", "Remote process"}, {"REMOTE_PID", "Remote PID"},             {"SERVER_PID", "Server PID"},
    {"PROCESS_START", "Process start"},   {"PAGE_READS", "Page reads"},             {"PAGE_WRITES", "Page writes"},
    {"PAGE_FETCHES", "Page fetches"},     {"PAGE_MARKS", "Page marks"}};
  return columns;
}

// Only the named fields show, under their titles.
void ShowColumns(TDataSet& ADataSet, const TColumnTitles& AColumns)
{
  // ShowColumns runs from BeforeOpen, and the two loops below work on field objects, so those have
  // to exist first.
  CreateMissingFields(ADataSet);
  // Everything is hidden before the named fields are shown, so a column added to a query stays out
  // of the grid until it also gets a title.
  for (int i = 0; i < ADataSet.FieldCount(); ++i)
    ADataSet.Fields(i).SetVisible(false);
  // A title whose field the query does not return is passed over without an error.
  for (const auto& [name, title] : AColumns)
    if (TField* field = ADataSet.FindField(QLatin1String(name)))
    {
      field->SetDisplayLabel(QLatin1String(title));
      field->SetVisible(true);
    }
}

// Gives a sheet owned by the page control, with an empty layout free of margins. Callers add their
// one widget through the sheet's layout().
TTabSheet* NewPage(TPageControl& APageControl, const QString& ACaption)
{
  auto* sheet = new TTabSheet(&APageControl);
  sheet->SetCaption(ACaption);
  auto* layout = new QVBoxLayout(sheet);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return sheet;
}

// Gives a read-only grid that selects whole rows. It is not placed in a layout here, so the caller
// does that. The grid is handed the source by address, which is why the frame's destructor
// detaches it.
TMyDBGrid* NewGrid(QWidget& AParent, TDataSource& ASource, QMenu& AMenu)
{
  auto* grid = new TMyDBGrid(&AParent);
  grid->SetOptions(TDBGridOptions{dgTitles, dgColLines, dgRowLines, dgRowSelect, dgAlwaysShowSelection, dgColumnResize});
  grid->SetReadOnly(true);
  grid->SetFilterRowVisible(false);
  grid->SetDataSource(&ASource);
  grid->SetPopupMenu(&AMenu);
  return grid;
}

} // namespace

QString DatabaseSizeText(qint64 ASize)
{
  // Both texts go into one arg call, which fills the two places in a single pass.
  return QStringLiteral("%1 (%2 B)").arg(BLOBSizeText(ASize), InsertGroupSeparators(QString::number(ASize), 3));
}

// The members are initialised in the order the class declares them: transactions, queries,
// sources. Each source is given its query's pointer, so the queries must stay declared before the
// sources. Destruction runs the other way round, so a query goes before the transaction it was
// last given.
TDatabaseInfoFrame::TDatabaseInfoFrame(QWidget* AOwner, TConnection* AConnection, const QString& AObjectName)
  : TDatabaseBaseFrame(AOwner, AConnection, AObjectName)
  , FQueryConnections(std::make_unique<TIBCQuery>(AConnection))
  , FQueryTransactions(std::make_unique<TIBCQuery>(AConnection))
  , FDataSourceConnections(std::make_unique<TDataSource>(FQueryConnections.get()))
  , FDataSourceTransactions(std::make_unique<TDataSource>(FQueryTransactions.get()))
{
  for (TIBCQuery* query : {FQueryConnections.get(), FQueryTransactions.get()})
  {
    query->SetReadOnly(true);
    query->SetFetchAll(true);
  }
  FQueryConnections->SetSQL(QLatin1String(ConnectionsSQL));
  // Runs before each opening, so the titles and hidden columns are set again whenever the list is
  // read anew.
  FQueryConnections->BeforeOpen = [](TDataSet& ADataSet) { ShowColumns(ADataSet, ConnectionColumns()); };
  // DBGridConnections is still null at this point and is read only when the query opens, so the
  // query must not open before CreatePages has run.
  FQueryConnections->AfterOpen = [this](TDataSet&) { AutoSizeDBGridColumns(*DBGridConnections, true); };
  // The left join to the statements keeps a transaction that has none, with a null SQL. A
  // transaction with three statements gives three rows that differ only in their SQL text.
  FQueryTransactions->SetSQL(QLatin1String(TransactionsSQL));
  FQueryTransactions->BeforeOpen = [](TDataSet& ADataSet) { ShowColumns(ADataSet, TransactionColumns()); };
  // The actions come first because CreatePages dereferences PopupMenu, which CreateActions makes.
  CreateActions();
  CreateGeneralPanel();
  CreatePages();
}

// The widgets are children of the frame and are deleted by the QWidget base, after the members of
// this class are gone. Without the detaching they would still point at destroyed sources for that
// time.
TDatabaseInfoFrame::~TDatabaseInfoFrame()
{
  // The grids and the editor let go of the sources before these go.
  DBGridConnections->SetDataSource(nullptr);
  DBGridTriggers->SetDataSource(nullptr);
  DBRodiziziTransaction->SetDataSource(nullptr);
}

void TDatabaseInfoFrame::CreateActions()
{
  const auto add = [this](const QString& ACaption, int AImage, std::function<void()> AHandler) {
    auto* action = new TAction(this);
    action->setText(ACaption);
    action->SetHint(ACaption);
    // A negative index stands for an action without a picture, as the copy command passes.
    if (AImage >= 0)
    {
      action->SetImageIndex(AImage);
      action->setIcon(VirtualImageListSmall().Icon(AImage));
    }
    // The handler is copied into the stored function, since the parameter ends with this call.
    action->OnExecute = [AHandler](TAction&) { AHandler(); };
    return action;
  };
  ActionCloseConnection = add(QStringLiteral("Close selected connection"), 37, [this] { ActionCloseConnectionExecute(); });
  ActionCloseAllOtherConnections =
    add(QStringLiteral("Close all other connections"), 37, [this] { ActionCloseAllOtherConnectionsExecute(); });
  // Refreshing is the same call as opening: it closes the query and reads again on a new
  // transaction.
  ActionRefreshConnections = add(QStringLiteral("Refresh connections"), 39, [this] { OpenConnections(true); });
  ActionRefreshTransactions = add(QStringLiteral("Refresh transactions"), 39, [this] { OpenTransactions(true); });
  ActionCopyDatabaseInfoToClipboard =
    add(QStringLiteral("Copy database info to clipboard"), -1, [this] { ActionCopyDatabaseInfoToClipboardExecute(); });

  PopupMenu = new QMenu(this);
  PopupMenu->addAction(ActionCloseConnection);
  PopupMenu->addAction(ActionCloseAllOtherConnections);
  // Kept in a member so that PopupMenuPopup can hide it together with the two commands above it.
  PopupMenuDivider = PopupMenu->addSeparator();
  PopupMenu->addAction(ActionRefreshConnections);
  PopupMenu->addAction(ActionRefreshTransactions);
  // The signal comes just before the menu shows, so the commands are worked out for each showing
  // and need no update when the selected row changes.
  connect(PopupMenu, &QMenu::aboutToShow, this, [this] { PopupMenuPopup(); });
  PopupMenuDatabaseInfo = new QMenu(this);
  PopupMenuDatabaseInfo->addAction(ActionCopyDatabaseInfoToClipboard);
}

void TDatabaseInfoFrame::CreateGeneralPanel()
{
  PanelGeneral = new TMyPanel(this);
  // Nine rows of 22 and the top margin of 8 take 206 of these 209 units, so another fact needs a
  // greater height here.
  PanelGeneral->setFixedHeight(TSkinManager::ScaleByDefault(209));
  // Replaces a widget's own context menu with the one for copying the facts. The signal's position
  // is relative to the widget, hence the mapping to the screen. The lambda keeps a reference to
  // the widget, which must be one that lives on, not a temporary.
  const auto popup = [this](QWidget& AWidget) {
    AWidget.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&AWidget, &QWidget::customContextMenuRequested, this,
            [this, &AWidget](const QPoint& APos) { PopupMenuDatabaseInfo->popup(AWidget.mapToGlobal(APos)); });
  };
  popup(*PanelGeneral);
  auto* layout = new QGridLayout(PanelGeneral);
  layout->setContentsMargins(TSkinManager::ScaleByDefault(14), TSkinManager::ScaleByDefault(8), 0, 0);
  layout->setHorizontalSpacing(0);
  layout->setVerticalSpacing(0);
  // The left margin has already used 14, so a column of 118 makes the values begin 132 from the
  // panel's edge.
  layout->setColumnMinimumWidth(0, TSkinManager::ScaleByDefault(132 - 14));
  layout->setColumnStretch(1, 1);
  // The pairs hold the addresses of the member pointers, so the loop can create each edit and
  // store it in its member. The order of the entries is the order of the rows.
  const std::pair<QLineEdit**, const char*> rows[] = {
    {&MemoDatabase, "Database"},          {&MemoServer, "Server"},
    {&MemoServerVersion, "Server version"}, {&MemoClientLibrary, "Client library"},
    {&MemoClientVersion, "Client version"}, {&MemoODSVersion, "ODS version"},
    {&MemoDatabaseSQLDialect, "Database SQL dialect"}, {&MemoDefaultCharset, "Default charset"},
    {&MemoSize, "Size"}};
  int row = 0;
  // Each edit starts with its own caption as text, and LoadData leaves that text where it has no
  // value. For a database on a named server the Size row therefore goes on showing "Size".
  for (const auto& [memo, caption] : rows)
  {
    auto* label = new QLabel(QLatin1String(caption), PanelGeneral);
    // A caption wider than its column keeps a gap before its fact.
    label->setContentsMargins(0, 0, TSkinManager::ScaleByDefault(8), 0);
    layout->addWidget(label, row, 0);
    *memo = new QLineEdit(QLatin1String(caption), PanelGeneral);
    (*memo)->setFrame(false);
    (*memo)->setReadOnly(true);
    SetSkinSection(**memo, QStringLiteral("PANEL_LOW"));
    popup(**memo);
    layout->addWidget(*memo, row, 1);
    layout->setRowMinimumHeight(row, TSkinManager::ScaleByDefault(22));
    ++row;
  }
  // After the loop row is 9, an empty row that takes the spare height and keeps the facts together
  // at the top.
  layout->setRowStretch(row, 1);
  // The cast is unchecked, so the layout the base class gives the frame has to be a QVBoxLayout.
  // Position 0 puts the panel above the pages.
  static_cast<QVBoxLayout*>(this->layout())->insertWidget(0, PanelGeneral);
}

void TDatabaseInfoFrame::CreatePages()
{
  // The Source sheet is made by the base class and this view has no text for it, so it is hidden.
  TabSheetSource->SetTabVisible(false);
  PageControl->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(PageControl, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& APos) { PopupMenu->popup(PageControl->mapToGlobal(APos)); });

  TabSheetConnections = NewPage(*PageControl, QStringLiteral("Connections"));
  DBGridConnections = NewGrid(*TabSheetConnections, *FDataSourceConnections, *PopupMenu);
  TabSheetConnections->layout()->addWidget(DBGridConnections);

  TabSheetTransactions = NewPage(*PageControl, QStringLiteral("Transactions"));
  auto* splitter = new QSplitter(Qt::Vertical, TabSheetTransactions);
  splitter->setChildrenCollapsible(false);
  // In spite of its name this grid lists the transactions.
  DBGridTriggers = NewGrid(*splitter, *FDataSourceTransactions, *PopupMenu);
  splitter->addWidget(DBGridTriggers);
  // The editor shares the grid's data source, so it shows the SQL field of the row selected above
  // it.
  DBRodiziziTransaction = new Rodizizi::TDBRodizizi(splitter);
  DBRodiziziTransaction->SetReadOnly(true);
  DBRodiziziTransaction->SetDataSource(FDataSourceTransactions.get());
  DBRodiziziTransaction->SetDataField(QStringLiteral("SQL"));
  splitter->addWidget(DBRodiziziTransaction);
  splitter->setSizes({300, 200});
  TabSheetTransactions->layout()->addWidget(splitter);
  // Moves the two pages to the first places, ahead of the sheet that the base class made.
  TabSheetConnections->SetPageIndex(0);
  TabSheetTransactions->SetPageIndex(1);
}

bool TDatabaseInfoFrame::HighlightActiveTab() const
{
  return OptionsContainer()->HighlightActiveTabDatabaseInfo();
}

void TDatabaseInfoFrame::SetOptions()
{
  // The base goes first, so the heights and the empty margins set below have the last word.
  TDatabaseBaseFrame::SetOptions();
  DBGridConnections->SetTitleHeight(TSkinManager::ScaleByDefault(19));
  DBGridConnections->SetRowHeight(TSkinManager::ScaleByDefault(17));
  setContentsMargins(QMargins());
}

void TDatabaseInfoFrame::SetTabSkins()
{
  // The qualified name is needed: the override without parameters hides the base's overload that
  // takes a page control.
  TDatabaseBaseFrame::SetTabSkins(*PageControl, HighlightActiveTab());
}

// Asks the server's service manager for its version over a connection of its own, with the login
// of the current connection. The attachment's own version text stands in when the services fail or
// answer with an empty version, so an Exception does not reach LoadData.
QString TDatabaseInfoFrame::ServerVersionText() const
{
  TConnection& connection = *Connection();
  try
  {
    TIBCServerProperties properties;
    properties.SetClientLibrary(connection.ClientLibrary());
    properties.SetServer(connection.Server());
    // An empty port becomes 3050, Firebird's standard port.
    properties.SetPort(connection.Port().isEmpty() ? QStringLiteral("3050") : connection.Port());
    properties.SetProtocol(connection.Options().Protocol);
    properties.SetTrustedAuthentication(connection.Options().TrustedAuthentication);
    properties.Params() << QStringLiteral("USER_NAME=") + connection.Username()
                        << QStringLiteral("PASSWORD=") + connection.Password();
    if (!connection.Options().Role.isEmpty())
      properties.Params() << QStringLiteral("SQL_ROLE_NAME=") + connection.Options().Role;
    properties.Attach();
    // Made only after Attach has succeeded, so a failed attachment is not detached. From here on
    // the guard detaches on every way out, an exception included.
    const auto detach = qScopeGuard([&properties] { properties.Detach(); });
    properties.FetchVersionInfo();
    const TIBCServerVersionInfo& info = properties.VersionInfo();
    if (info.ServerVersion.isEmpty())
      return connection.ServerVersionFull();
    // The implementation follows in brackets when the server names one, and a version without it
    // is returned bare.
    return info.ServerImplementation.isEmpty() ? info.ServerVersion
                                               : info.ServerVersion + QStringLiteral(" (") + info.ServerImplementation + u')';
  }
  catch (const Exception&)
  {
    // A service manager that does not answer still leaves the attachment's own text.
    return connection.ServerVersionFull();
  }
}

// Fills the facts panel once the connection can answer. The server version comes first and opens a
// service connection, so this call may wait on the server.
void TDatabaseInfoFrame::LoadData()
{
  TConnection& connection = *Connection();
  MemoServerVersion->setText(ServerVersionText());
  MemoDatabase->setText(connection.Database());
  // An empty server name stands for a local database, the same test that decides below whether the
  // file size can be read.
  MemoServer->setText(connection.Server().isEmpty() ? QStringLiteral("Local") : connection.Server());
  MemoClientLibrary->setText(connection.ClientLibrary());
  try
  {
    QString version = connection.ClientVersion();
    try
    {
      const TIBCClientVersion record = connection.ClientVersionRecord();
      version += QStringLiteral(".%1.%2").arg(record.MinorMinor).arg(record.Build);
    }
    catch (const Exception&)
    {
      // Without the record the plain version text stays.
    }
    MemoClientVersion->setText(version);
  }
  catch (const Exception&)
  {
    // A library without a readable version keeps the label's word.
  }
  MemoODSVersion->setText(QStringLiteral("%1.%2").arg(connection.ODSMajorVersion()).arg(connection.ODSMinorVersion()));
  MemoDatabaseSQLDialect->setText(QString::number(connection.DatabaseSQLDialect()));
  MemoDefaultCharset->setText(connection.Options().Charset);
  // A remote database's path names a file on the server, not here.
  if (connection.Server().isEmpty())
    if (const QFileInfo file(connection.Database()); file.isFile())
      MemoSize->setText(DatabaseSizeText(file.size()));
}

void TDatabaseInfoFrame::SetVisible(bool AVisible)
{
  setVisible(AVisible);
  if (AVisible)
  {
    // Applies pending geometry now, so that sizes are current when opening the connections sizes
    // the grid's columns.
    if (layout())
      layout()->activate();
    raise();
  }
  // Both calls run in either case, because a false argument makes them close their query.
  OpenConnections(AVisible);
  OpenTransactions(AVisible);
}

// Closes the query and, if it is to be active, opens it on a new transaction. A failure is shown
// and not passed on, so callers test Active() to learn how it went.
void TDatabaseInfoFrame::OpenQuery(TIBCQuery& AQuery, std::unique_ptr<TIBCTransaction>& ATransaction, bool AActive)
{
  try
  {
    AQuery.Close();
    if (!AActive)
      return;
    // The query lets go of the old transaction before the assignment below destroys it.
    AQuery.SetTransaction(nullptr);
    ATransaction = std::make_unique<TIBCTransaction>(Connection(), TIBCIsolationLevel::ReadOnlyReadCommitted);
    AQuery.SetTransaction(ATransaction.get());
    AQuery.Open();
  }
  catch (const Exception& e)
  {
    // Brings the query back to the closed state that callers check for, whatever step failed.
    AQuery.Close();
    ShowErrorMessage(e.Message());
  }
}

void TDatabaseInfoFrame::OpenConnections(bool AActive)
{
  // The field belongs to the earlier opening. Clearing it first keeps the menu from reading it
  // when the query is closed or fails to open.
  FFieldCANCLOSE = nullptr;
  OpenQuery(*FQueryConnections, FConnectionsTransaction, AActive);
  if (FQueryConnections->Active())
    FFieldCANCLOSE = FQueryConnections->FindField(QStringLiteral("CANCLOSE"));
}

void TDatabaseInfoFrame::OpenTransactions(bool AActive)
{
  OpenQuery(*FQueryTransactions, FTransactionsTransaction, AActive);
}

void TDatabaseInfoFrame::PopupMenuPopup()
{
  // One menu serves both pages, so the commands of the page that is not active are hidden.
  const bool connections = PageControl->ActivePage() == TabSheetConnections;
  ActionCloseConnection->setVisible(connections);
  ActionCloseAllOtherConnections->setVisible(connections);
  PopupMenuDivider->setVisible(connections);
  ActionRefreshConnections->setVisible(connections);
  ActionRefreshTransactions->setVisible(PageControl->ActivePage() == TabSheetTransactions);
  // The order of the tests matters: the field is read last, when it is known to exist and the list
  // to have a row. It is read from the selected row.
  ActionCloseConnection->setEnabled(FFieldCANCLOSE && FQueryConnections->Active() && !FQueryConnections->IsEmpty() &&
                                    FFieldCANCLOSE->AsInteger() == 1);
  // CANCLOSE plays no part here, because the statement itself spares the view's own attachment.
  ActionCloseAllOtherConnections->setEnabled(FQueryConnections->Active() && !FQueryConnections->IsEmpty());
}

// Shared by both closing commands. The statement must have an ATTACHMENT_ID parameter, which is
// filled from the selected row.
void TDatabaseInfoFrame::CloseConnections(const QString& AQuestion, const QString& ASQL)
{
  if (!FQueryConnections->Active() || FQueryConnections->IsEmpty())
    return;
  // The question comes before the transaction, so none is open while the dialog waits.
  if (!AskYesOrNo(AQuestion + QStringLiteral("\r\n\r\nContinue?")))
    return;
  try
  {
    // The list reads on a read-only transaction; the delete needs one that may write.
    TIBCTransaction transaction(Connection(), TIBCIsolationLevel::ReadCommitted);
    TIBCSQL statement(Connection());
    statement.SetTransaction(&transaction);
    statement.SetSQL(ASQL);
    // For one connection this is the attachment to close. For all others it is one to keep: with
    // 12 selected and 10 running the query, 12 and 10 stay and 15 is deleted.
    statement.ParamByName(QStringLiteral("ATTACHMENT_ID"))
      .SetAsLargeInt(FQueryConnections->FieldByName(QStringLiteral("ATTACHMENT_ID")).AsLargeInt());
    transaction.StartTransaction();
    statement.Execute();
    transaction.Commit();
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
    return;
  }
  // Reads on a new transaction, as the old one would still list the closed attachments.
  OpenConnections(true);
}

void TDatabaseInfoFrame::ActionCloseConnectionExecute()
{
  CloseConnections(QLatin1String(CloseConnectionQuestion), QLatin1String(CloseConnectionSQL));
}

void TDatabaseInfoFrame::ActionCloseAllOtherConnectionsExecute()
{
  CloseConnections(QLatin1String(CloseAllOtherConnectionsQuestion), QLatin1String(CloseAllOtherConnectionsSQL));
}

// Takes the texts as the panel shows them, so a fact that LoadData could not fill gives its
// caption's word. The lines are in the panel's order, with no line break after the last.
QString TDatabaseInfoFrame::DatabaseInfoText() const
{
  const std::pair<const char*, const QLineEdit*> lines[] = {
    {"Database: ", MemoDatabase},           {"Server: ", MemoServer},
    {"Server version: ", MemoServerVersion}, {"Client library: ", MemoClientLibrary},
    {"Client version: ", MemoClientVersion}, {"ODS version: ", MemoODSVersion},
    {"SQL dialect: ", MemoDatabaseSQLDialect}, {"Default charset: ", MemoDefaultCharset},
    {"Size: ", MemoSize}};
  QStringList texts;
  for (const auto& [caption, memo] : lines)
    texts << QLatin1String(caption) + memo->text();
  return texts.join(QStringLiteral("\r\n"));
}

void TDatabaseInfoFrame::ActionCopyDatabaseInfoToClipboardExecute()
{
  QApplication::clipboard()->setText(DatabaseInfoText());
}
