/*
 * Shows the rows of one table or view in a grid and writes edits back through SQL built from the
 * catalogue's column list. LoadData must run before the rows open, since it makes the transaction
 * that the data and count queries share. Opening the data query builds the statements when there
 * are none, then makes the fields. Edits wait in the query's cache until CommitData sends them or
 * RollbackData drops them, whereas emptying the table runs on the server at once and is remembered
 * in FEmptyDataPending. Actions go through Run, which shows an error and brings the buttons up to
 * date.
 */
#include "app/workspace/Reredure.Frame.Database.Data.h"

#include "app/blob/Reredure.Form.BLOBEditor.h"
#include "app/blob/Reredure.Form.HexEditor.h"
#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.StoredText.h"
#include "app/sqleditor/Reredure.Dialog.Popup.Column.h"
#include "app/workspace/Reredure.Dialog.Sequence.h"
#include "app/workspace/Reredure.Frame.Database.Tables.h"
#include "app/workspace/Reredure.Workspace.Images.h"
#include "common/Reredure.Options.Container.h"
#include "common/Reredure.Utils.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "common/RoRuvazo.Messages.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.Edit.h"
#include "controls/MyControl.Panel.h"
#include "platform/Action.h"
#include "platform/DBGrid.Columns.h"
#include "platform/DBGrid.GridData.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/DataSet.Fields.h"
#include "platform/DataSource.h"
#include "platform/Exception.h"
#include "platform/Firebird.Statement.h"
#include "platform/Firebird.Transaction.h"
#include "platform/ImageList.h"
#include "platform/Skin.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QDateTime>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSplitter>
#include <QSpacerItem>
#include <QTableView>
#include <QToolButton>

#include <set>
#include <utility>

namespace {

// Widths in unscaled pixels; SetSplitViewOpen passes them through ScaleByDefault.
constexpr int SplitViewCompactWidth = 40;
constexpr int SplitViewOpenWidth = 120;
constexpr int SplitViewViewOpenWidth = 104;
constexpr int SideButtonMinimumHeight = 24;
constexpr int MaxIdentifierLength = 31;
constexpr int BlobTextLength = 200;
constexpr int UUIDSize = 16;

// The presence of a row is the whole answer: Eof straight after Open means that no sequence has
// the name. The comparison keeps letter case, because the catalogue stores quoted names as written
// and unquoted ones in upper case.
bool SequenceExists(TConnection* AConnection, const QString& AName)
{
  TIBCQuery query(AConnection);
  query.SetReadOnly(true);
  query.SetSQL(QStringLiteral("SELECT 1 FROM rdb$generators WHERE rdb$generator_name = :NAME"));
  query.ParamByName(QStringLiteral("NAME")).SetAsString(AName);
  query.Open();
  const auto close = qScopeGuard([&query] { query.Close(); });
  return !query.Eof();
}

// The stored name of a sequence named by hand: the name itself when a sequence has it,
// else the one the server reads from it written unquoted, as a name typed in lower case
// often is.
QString StoredSequenceName(TConnection* AConnection, const QString& AName)
{
  // A name that needs quotes cannot have been folded to upper case by the server, so one with a
  // blank or a leading digit is not tried in upper case.
  static const QRegularExpression unquoted(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
  const QString upper = AName.toUpper();
  // The tests run from cheap to costly, and the catalogue is asked last. For gen_id the exact name
  // is looked up first and GEN_ID after it; when neither exists, gen_id comes back unchanged.
  if (upper == AName || !unquoted.match(AName).hasMatch() || SequenceExists(AConnection, AName))
    return AName;
  return SequenceExists(AConnection, upper) ? upper : AName;
}

// A pasted value as its field takes it: binary values are copied as the hex the grid
// shows, and that text is their bytes.
void SetPastedValue(TField& AField, const QString& AText)
{
  const TFieldType type = AField.DataType();
  // Other types convert the text by their own rules. PasteRows clears the field for an empty text,
  // so that case does not come here from it.
  if (type != ftBlob && type != ftBytes && type != ftVarBytes)
    return AField.SetAsString(AText);
  // Text that is not valid hex gives no value. The error then keeps the letters themselves from
  // being stored as if they were the bytes.
  const std::optional<QByteArray> bytes = BytesOfHexText(AText);
  if (!bytes)
    throw Exception(QStringLiteral("'%1' is not a valid hexadecimal value").arg(AText));
  AField.SetValue(*bytes);
}

// Firebird 3 takes 31 bytes of UTF-8 for a name.
QString CutIdentifier(QString AName, int AMaxBytes = MaxIdentifierLength)
{
  // Cutting by characters first is a quick upper bound, as a character takes at least one byte of
  // UTF-8; the loop then drops one at a time until the bytes fit. Twenty letters of two bytes pass
  // the first cut with 40 bytes and end as 15 letters with 30 bytes.
  AName.truncate(AMaxBytes);
  while (AName.toUtf8().size() > AMaxBytes)
    AName.chop(1);
  return AName;
}

// ABase cut to fit, then with a number after it until no name in AUsed has it. The
// base makes room for the number in bytes: letters of several bytes would otherwise
// cut the number off again, and no number would ever give a new name.
QString UniqueName(const QString& ABase, const QString& ASuffix, std::set<QString>& AUsed)
{
  QString name = CutIdentifier(ABase + ASuffix);
  // Names that differ in letter case alone count as the same. With PHOTO_SIZE taken, PHOTO gives
  // PHOTO_SIZE2. A column name of 31 one-byte letters loses the whole suffix in the first try and
  // meets itself in AUsed; the second try keeps 25 letters and adds the 6 bytes of _SIZE2.
  for (int n = 2; AUsed.count(name.toUpper()); ++n)
  {
    const QString tail = ASuffix + QString::number(n);
    name = CutIdentifier(ABase, MaxIdentifierLength - int(tail.toUtf8().size())) + tail;
  }
  // Claimed at once, so that a later call with the same set cannot hand out the name again.
  AUsed.insert(name.toUpper());
  return name;
}

// The default transaction of the connection: the value is taken even when the row is
// cancelled later.
qint64 NextSequenceValue(TConnection* AConnection, const QString& ASequenceName)
{
  TIBCQuery query(AConnection);
  query.SetReadOnly(true);
  // A sequence name is an identifier, which a parameter cannot stand for, so it goes into the text
  // quoted. Quoting makes letter case count, hence the search for the stored spelling first.
  // RDB$DATABASE has one row, so the sequence advances once per call.
  query.SetSQL(QStringLiteral("SELECT NEXT VALUE FOR %1 FROM RDB$DATABASE")
                 .arg(MainDataModule()->QuotedName(StoredSequenceName(AConnection, ASequenceName), AConnection->SQLDialect())));
  query.Open();
  return query.Fields(0).AsLargeInt();
}

// The settings section in which LoadData looks for the relation's attached sequence: ORDERS gives
// ORDERS:SEQUENCE.
QString SectionName(const QString& ARelation)
{
  return ARelation + QStringLiteral(":SEQUENCE");
}

} // namespace

// Takes a name that is already quoted. ReadRecordCount finds the value by the alias RECORDCOUNT,
// so the two must change together.
QString DataCountStatement(const QString& AQuotedRelation)
{
  return QStringLiteral("SELECT COUNT(1) AS RECORDCOUNT FROM %1").arg(AQuotedRelation);
}

// Works from its arguments alone and asks no database. Parameters are numbered by column position,
// so that unusual column names never become parameter names. For a writable table T with the key
// ID and a column N, leaving quotes aside, the update is UPDATE T SET ID = :P1, N = :P2 WHERE ID =
// :OLD_P1; the separate old value lets a row be found even after its key was edited.
TDataStatements BuildDataStatements(const QString& ARelation, const std::vector<TDataColumn>& AColumns, bool AShowBlobSize,
                                    bool AWritable, const std::function<QString(const QString&)>& AQuote,
                                    const std::set<QString>& AServerFilled)
{
  TDataStatements result;
  const QString table = AQuote(ARelation);
  std::set<QString> used;
  // The column names are reserved before any alias is made, so that a size column cannot take the
  // name of a column that comes later in the list.
  for (const TDataColumn& column : AColumns)
    used.insert(column.Name.toUpper());
  const bool hasKey = std::any_of(AColumns.begin(), AColumns.end(), [](const TDataColumn& c) { return c.PrimaryKey; });
  QStringList select, insertColumns, values, assignments, conditions, returning;
  for (size_t i = 0; i < AColumns.size(); ++i)
  {
    const TDataColumn& column = AColumns[i];
    const QString q = AQuote(column.Name);
    // A UUID is read as text under the column's own name, and the value helper below wraps the
    // parameter to turn that text back into bytes. The two conversions must stay a pair.
    select << (column.IsUUID() ? QStringLiteral("UUID_TO_CHAR(%1) AS %1").arg(q) : q);
    const QString param = QStringLiteral("P%1").arg(i + 1);
    const QString oldParam = QStringLiteral("OLD_P%1").arg(i + 1);
    const auto value = [&column](const QString& AParam) {
      return column.IsUUID() ? QStringLiteral("CHAR_TO_UUID(:%1)").arg(AParam) : u':' + AParam;
    };
    // An array takes no value from a parameter: the grid holds only its marker.
    const bool serverFilled = AServerFilled.count(column.Name) > 0;
    // Computed columns are selected but take no value, so they appear in neither the insert nor
    // the update.
    if (AWritable && !column.Computed && !column.IsArray())
    {
      // A column left to the server drops out of the INSERT alone. The UPDATE still sets it, and
      // RETURNING below brings back the value the server gave.
      if (!serverFilled)
      {
        insertColumns << q;
        values << value(param);
      }
      assignments << q + QStringLiteral(" = ") + value(param);
      // The flag is false for parameters that carry new values and true for the OLD_ parameters of
      // the conditions.
      result.Params[param] = {column.Name, false};
    }
    if (AWritable && hasKey && column.PrimaryKey)
    {
      // A key of several columns adds one condition per column, and these are joined with AND
      // below.
      conditions << q + QStringLiteral(" = ") + value(oldParam);
      result.Params[oldParam] = {column.Name, true};
    }
    // At this point the last select item is this column's own expression, UUID conversion
    // included. The size column is added further down, and moving it above this step would return
    // the size instead.
    if (AWritable && (column.PrimaryKey || serverFilled))
      returning << select.last();
    if (AShowBlobSize && column.Blob)
    {
      // OCTET_LENGTH gives the bytes without the BLOB itself being fetched. The alias is recorded
      // twice: by BLOB column, for EditSelectedCell to find the size that belongs to an edited
      // BLOB, and in a list, by which CreateDataFields makes the field read-only and
      // DrawColumnCell knows a size cell.
      const QString size = UniqueName(column.Name, QStringLiteral("_SIZE"), used);
      result.BlobSizeFields[column.Name] = size;
      result.BlobFields << size;
      select << QStringLiteral("OCTET_LENGTH(%1) AS %2").arg(q, AQuote(size));
    }
  }
  if (AWritable && !hasKey)
  {
    // Without a primary key the rows are found by their address, valid for as long as
    // the page's transaction goes on (commits and rollbacks keep it).
    result.DBKeyField = UniqueName(QStringLiteral("DB_KEY"), QString(), used);
    // A table that has a column DB_KEY of its own gets the alias DB_KEY2. The parameter keeps its
    // fixed name OLD_DB_KEY whatever the alias, and Params ties the two together.
    const QString alias = AQuote(result.DBKeyField);
    select << QStringLiteral("RDB$DB_KEY AS %1").arg(alias);
    conditions << QStringLiteral("RDB$DB_KEY = :OLD_DB_KEY");
    result.Params[QStringLiteral("OLD_DB_KEY")] = {result.DBKeyField, true};
    returning << QStringLiteral("RDB$DB_KEY AS %1").arg(alias);
  }
  const QString separator = QStringLiteral(", ");
  // No columns: the relation was dropped since it was listed, and the server's error
  // then names it, where an empty select list would be a syntax error.
  if (select.isEmpty())
    select << QStringLiteral("*");
  // Both texts go into a single arg call, which replaces the markers in one pass, so a column name
  // that itself contains %2 stays as it is.
  result.Select = QStringLiteral("SELECT %1 FROM %2").arg(select.join(separator), table);
  result.Count = DataCountStatement(table);
  // A read-only page needs no more than Select and Count; its writing statements stay empty.
  if (!AWritable)
    return result;
  // DEFAULT VALUES serves when no column is left to name, for example when the one writable column
  // is an identity that the server fills. An empty column list would be a syntax error.
  result.Insert = insertColumns.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                          : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                              .arg(table, insertColumns.join(separator), values.join(separator));
  if (!returning.isEmpty())
    result.Insert += QStringLiteral(" RETURNING ") + returning.join(separator);
  // On a writable page there is at least one condition, either from a key column or from the row
  // address, so neither the update nor the delete can go out with an empty WHERE.
  const QString where = conditions.join(QStringLiteral(" AND "));
  // With nothing but computed or array columns there is nothing to set, and Update stays empty.
  if (!assignments.isEmpty())
    result.Update = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, assignments.join(separator), where);
  result.Delete = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where);
  return result;
}

// Decides whether a cell gets a text in place of the grid's own; the empty result at the end
// leaves the drawing to the grid. The order of the tests matters: a NULL BLOB is an empty cell
// while BLOBs are shown as text, and the dimmed (blob) otherwise. A NULL in a size column skips
// the (null) case and shows as the size passed in, which DrawColumnCell gives as 0.
TDataCellText DataCellText(bool AIsNull, bool AIsBlob, bool AIsSizeColumn, bool AShowBlobsAsText, qint64 ASize,
                           const std::function<QString()>& ABlobText)
{
  if (AIsNull && !AIsBlob && !AIsSizeColumn)
    return {true, true, QStringLiteral("(null)")};
  if (AShowBlobsAsText && AIsBlob)
  {
    try
    {
      QString text = AIsNull ? QString() : ABlobText();
      // DrawColumnCell reads up to 201 characters, one more than is kept, so that a longer text
      // can be noticed: 200 characters stay whole, while 201 become 200 and three dots.
      if (text.size() > BlobTextLength)
        text = text.left(BlobTextLength) + QStringLiteral("...");
      return {true, false, text};
    }
    catch (const Exception&)
    {
      // A BLOB that cannot be read as text gets a placeholder, so that the error does not break
      // out of the painting.
      return {true, false, QStringLiteral("(BLOB)")};
    }
  }
  if (AIsSizeColumn)
    return {true, false, BLOBSizeText(ASize)};
  if (AIsBlob && AIsNull)
    return {true, true, QStringLiteral("(blob)")};
  return {};
}

// Sets up queries, actions and controls without reading any rows. Pages of a kind other than Table
// are read-only. The order inside counts: the actions must exist before the side bar and the menu
// that place them, and the grid before its search panel can take the filter box.
TDataPage::TDataPage(QWidget* AParent, TConnection* AConnection, const QString& ARelationName, TDataPageKind AKind)
  : TMyPanel(AParent)
  , FConnection(AConnection)
  , FRelationName(ARelationName)
  , FKind(AKind)
  , FReadOnly(AKind != TDataPageKind::Table)
  , FQueryData(std::make_unique<TIBCQuery>(AConnection))
  , FQueryDataCount(std::make_unique<TIBCQuery>(AConnection))
  , FQueryColumns(std::make_unique<TIBCQuery>(AConnection))
  , FDataSourceData(std::make_unique<TDataSource>(FQueryData.get()))
{
  // Posted rows stay in the client's cache until CommitData applies them. That is why a page can
  // still ask about its changes when it closes.
  FQueryData->SetCachedUpdates(true);
  // A starting value; SetOptions replaces it with the number from the options.
  FQueryData->SetFetchRows(500);
  FQueryData->SetReadOnly(FReadOnly);
  // The statement is built at the first opening, while ActionRefreshExecute builds it anew before
  // it opens. The fields are made at every opening and rely on FStatements and FColumns, so the
  // statement must come first.
  FQueryData->BeforeOpen = [this](TDataSet&) {
    if (FQueryData->SQL().isEmpty())
      BuildDataSQL();
    CreateDataFields();
  };
  FQueryData->AfterOpen = [this](TDataSet&) { QueryDataAfterOpen(); };
  FQueryData->AfterFetch = [this](TDataSet&) {
    if (FQueryData->Active())
      UpdateRecordCountLabel();
  };
  // The rows read again are counted once they stand as the grid shows them: a fetch
  // inside the reading counts them before a title click's sort has its rows.
  FQueryData->AfterRefresh = [this](TDataSet&) { UpdateRecordCountLabel(); };
  FQueryData->AfterInsert = [this](TDataSet&) { QueryDataAfterInsert(); };
  // Posting ends the insert state, so it has to be noted beforehand. QueryDataAfterPost uses it to
  // tell a new row from a changed one.
  FQueryData->BeforePost = [this](TDataSet&) { FPostingNewRow = FQueryData->State() == dsInsert; };
  FQueryData->AfterPost = [this](TDataSet&) { QueryDataAfterPost(); };
  // With auto-commit on, each deleted row is committed by itself. The total is not touched here,
  // because ActionDeleteExecute corrects it once its loop ends.
  FQueryData->AfterDelete = [this](TDataSet&) {
    if (OptionsContainer()->DBObjectsAutoCommit())
      CommitData();
    UpdateActions();
  };
  FQueryDataCount->SetReadOnly(true);
  FQueryDataCount->SetFetchAll(true);
  FQueryColumns->SetReadOnly(true);
  FQueryColumns->SetFetchAll(true);
  FDataSourceData->OnStateChange = [this](TDataSource&) { UpdateActions(); };

  ActionInsert = NewAction(QStringLiteral("Insert"), QStringLiteral("Insert"), u'+', Qt::Key_Insert, &TDataPage::ActionInsertExecute);
  ActionDelete = NewAction(QStringLiteral("Delete"), QStringLiteral("Delete"), u'−', Qt::CTRL | Qt::Key_Delete,
                           &TDataPage::ActionDeleteExecute);
  ActionEmpty = NewAction(QStringLiteral("Empty"), QStringLiteral("Empty"), u'∅', {}, &TDataPage::ActionEmptyExecute);
  ActionPost = NewAction(QStringLiteral("Post"), QStringLiteral("Post"), u'✓', {}, &TDataPage::ActionPostExecute);
  ActionCancel = NewAction(QStringLiteral("Cancel"), QStringLiteral("Cancel"), u'✗', {}, &TDataPage::ActionCancelExecute);
  ActionRefresh = NewAction(QStringLiteral("Refresh"), QStringLiteral("Refresh"), u'↻', Qt::Key_F5, &TDataPage::ActionRefreshExecute);
  ActionCommit = NewAction(QStringLiteral("Commit"), QStringLiteral("Commit"), u'⇡', {}, &TDataPage::CommitData);
  ActionRollback = NewAction(QStringLiteral("Rollback"), QStringLiteral("Rollback"), u'⇣', {}, &TDataPage::RollbackData);
  ActionSplitViewShowHide = NewAction(QStringLiteral("Hide"), QStringLiteral("Show captions"), u'»', {},
                                      &TDataPage::ActionSplitViewShowHideExecute);
  ActionAttachSequence = NewAction(QStringLiteral("Sequence"), QStringLiteral("Attach sequence"), u'#', {},
                                   &TDataPage::ActionAttachSequenceExecute);
  ActionFetchAll = NewAction(QStringLiteral("Fetch all"), QString(), u'⇊', {}, &TDataPage::ActionFetchAllExecute);
  ActionFetchAll->setCheckable(true);
  ActionCut = NewAction(QStringLiteral("Cut"), QString(), u'✂', QKeySequence::Cut, &TDataPage::ActionCutExecute);
  ActionCopy = NewAction(QStringLiteral("Copy"), QString(), u'⎘', QKeySequence::Copy, &TDataPage::ActionCopyExecute);
  ActionPaste = NewAction(QStringLiteral("Paste"), QString(), u'⎀', QKeySequence::Paste, &TDataPage::ActionPasteExecute);
  ActionExport = NewAction(QStringLiteral("Export"), QStringLiteral("Export"), u'⤓', {}, &TDataPage::ActionExportExecute);
  ActionImport = NewAction(QStringLiteral("Import"), QStringLiteral("Import"), u'⤒', {}, &TDataPage::ActionImportExecute);
  ActionSetToNull = NewAction(QStringLiteral("Set to null"), QString(), u'∅', Qt::CTRL | Qt::Key_Backspace,
                              &TDataPage::ActionSetToNullExecute);
  ActionSetToDefault = NewAction(QStringLiteral("Set to default"), QString(), u'↺', Qt::ALT | Qt::Key_Backspace,
                                 &TDataPage::ActionSetToDefaultExecute);
  ActionColumnView = NewAction(QStringLiteral("Column view"), QStringLiteral("Column view"), u'☰', {},
                               &TDataPage::ToggleColumnView);
  ActionColumnView->setCheckable(true);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CreateSideBar(*this);
  SplitterColumnView = new QSplitter(Qt::Horizontal, this);
  SplitterColumnView->setChildrenCollapsible(false);
  layout->addWidget(SplitterColumnView, 1);

  auto* panelGrid = new TMyPanel(SplitterColumnView);
  panelGrid->setMinimumWidth(100);
  auto* gridLayout = new QVBoxLayout(panelGrid);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  gridLayout->setSpacing(0);
  DBGridData = new TMyDBGrid(panelGrid);
  TDBGridOptions options{dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgAlwaysShowSelection,
                         dgMultiSelect};
  if (!FReadOnly)
    options.Include(dgEditing);
  DBGridData->SetOptions(options);
  DBGridData->SetIndicatorOptions(TDBGridIndicatorOptions{gioShowRowIndicatorEh, gioShowRowselCheckboxesEh});
  DBGridData->SetOptionsEh(TDBGridOptionsEh{dghAutoSortMarking, dghMultiSortMarking});
  DBGridData->SetReadOnly(FReadOnly);
  DBGridData->SetSearchPanelVisible(true);
  DBGridData->SearchPanel().SetFilterOnTyping(true);
  DBGridData->SetDataSource(FDataSourceData.get());
  DBGridData->SetTableName(FRelationName);
  DBGridData->OnDrawColumnCell = [this](const TDBGrid& AGrid, QPainter& APainter, const QRect& ATextRect, const QString&,
                                        int ARow, const TDBGridColumn& AColumn, const TDBGridCellParams& AParams) {
    DrawColumnCell(AGrid, APainter, ATextRect, ARow, AColumn, AParams);
  };
  DBGridData->OnAfterApplyFilter = [this](TDBGrid&) { UpdateRecordCountLabel(); };
  // Lets eventFilter see Enter on a BLOB or binary cell before the grid handles the key.
  DBGridData->View().installEventFilter(this);
  connect(&DBGridData->View(), &QTableView::doubleClicked, this, [this] { EditSelectedCell(); });

  // The filter box sits in the search panel, beside the grid's own search.
  FilterBox = new QComboBox(&DBGridData->SearchPanel());
  FilterBox->setObjectName(QStringLiteral("Control_0"));
  FilterBox->setEditable(true);
  FilterBox->setInsertPolicy(QComboBox::NoInsert);
  FilterBox->setFixedWidth(300);
  FilterBox->lineEdit()->setPlaceholderText(QStringLiteral("Filter by SQL expression..."));
  if (auto* searchLayout = qobject_cast<QBoxLayout*>(DBGridData->SearchPanel().layout()))
    searchLayout->addWidget(FilterBox);
  auto* buttonColumns = new QToolButton(&DBGridData->SearchPanel());
  buttonColumns->setText(QStringLiteral("..."));
  buttonColumns->setToolTip(QStringLiteral("Columns"));
  if (auto* searchLayout = qobject_cast<QBoxLayout*>(DBGridData->SearchPanel().layout()))
    searchLayout->addWidget(buttonColumns);
  connect(buttonColumns, &QToolButton::clicked, this, [this] {
    // The pop-up frees itself when it closes.
    (new TPopupColumnDialog(DBGridData, FilterBox))->Execute();
  });
  // Applied when the expression is complete (Enter or a pick from the list), so that
  // a half-typed expression raises no error at every key.
  // Enter in the box may also pick the same item of the list: one text runs once.
  const auto apply = [this](const QString& AText) {
    if (std::exchange(FFilterTried, AText) != AText)
      Run([this, AText] { ApplyFilterText(AText); });
  };
  connect(FilterBox->lineEdit(), &QLineEdit::returnPressed, this, [this, apply] { apply(FilterBox->currentText()); });
  connect(FilterBox, &QComboBox::activated, this, [this, apply](int AIndex) { apply(FilterBox->itemText(AIndex)); });
  connect(FilterBox, &QComboBox::editTextChanged, this, [this] { FFilterTried.clear(); });
  gridLayout->addWidget(DBGridData, 1);

  auto* panelBottom = new TMyPanel(panelGrid);
  panelBottom->setFixedHeight(25);
  auto* bottomLayout = new QHBoxLayout(panelBottom);
  bottomLayout->setContentsMargins(0, 0, 0, 0);
  LabelRecordCount = new QLabel(panelBottom);
  LabelRecordCount->setAlignment(Qt::AlignCenter);
  bottomLayout->addWidget(LabelRecordCount);
  gridLayout->addWidget(panelBottom);
  SplitterColumnView->addWidget(panelGrid);

  PanelColumnView = new TMyPanel(SplitterColumnView);
  PanelColumnView->setMinimumWidth(100);
  auto* columnLayout = new QVBoxLayout(PanelColumnView);
  columnLayout->setContentsMargins(0, 0, 0, 0);
  ScrollBoxColumnView = new QScrollArea(PanelColumnView);
  ScrollBoxColumnView->setWidgetResizable(true);
  columnLayout->addWidget(ScrollBoxColumnView);
  SplitterColumnView->addWidget(PanelColumnView);
  SplitterColumnView->setStretchFactor(0, 1);
  // The splitter has no real width yet, so its resize events are watched and SizeColumnView
  // divides it as soon as there is enough room.
  SplitterColumnView->installEventFilter(this);
  PanelColumnView->hide();

  // A system table has neither menu nor side bar. Actions with a shortcut, such as F5, still work
  // there, because NewAction adds them to the page itself.
  if (FKind != TDataPageKind::SystemTable)
    CreatePopupMenu();
  else
    SplitView->hide();
  // Switched off here for good: UpdateActions returns before its enabling steps on a read-only
  // page, so nothing there turns them on again.
  if (FReadOnly)
    for (TAction* action : {ActionInsert, ActionDelete, ActionEmpty, ActionPost, ActionCancel, ActionCommit, ActionRollback,
                            ActionAttachSequence, ActionImport, ActionSetToNull, ActionSetToDefault, ActionColumnView})
    {
      action->setVisible(false);
      action->setEnabled(false);
    }
  UpdateActions();
}

TDataPage::~TDataPage()
{
  // The grid and the column view let go of the source before it goes.
  DBGridData->SetDataSource(nullptr);
  // takeWidget passes the panel's ownership to the caller, so it is deleted here, while the data
  // source that its edits are bound to still exists. Left to the parent widget, it would go after
  // the page's own members. Without a column view the pointer is null and nothing happens.
  delete ScrollBoxColumnView->takeWidget();
}

TAction* TDataPage::NewAction(const QString& ACaption, const QString& AHint, QChar ASymbol, const QKeySequence& AShortCut,
                              void (TDataPage::*AHandler)())
{
  auto* action = new TAction(this);
  action->setText(ACaption);
  action->SetHint(AHint);
  action->setIcon(WorkspaceSymbol(QString(ASymbol)));
  action->setShortcut(AShortCut);
  // The shortcut acts while the focus is inside this page, so that several pages in one window do
  // not compete for F5 or the clipboard keys.
  action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // Wrapping the handler in Run means that handlers may simply throw: the message is shown and the
  // buttons are updated in one place.
  action->OnExecute = [this, AHandler](TAction&) { Run([this, AHandler] { (this->*AHandler)(); }); };
  addAction(action);
  return action;
}

void TDataPage::CreateSideBar(QWidget& AHost)
{
  SplitView = new QWidget(&AHost);
  auto* layout = new QVBoxLayout(SplitView);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Buttons give up height down to their icon's before any is cut off, so that a low
  // page still reaches every action.
  const auto button = [this, layout](TAction* AAction, int AHeight) {
    auto* result = new QToolButton(SplitView);
    result->setDefaultAction(AAction);
    result->setAutoRaise(true);
    result->setMinimumHeight(TSkinManager::ScaleByDefault(SideButtonMinimumHeight));
    result->setMaximumHeight(TSkinManager::ScaleByDefault(AHeight));
    result->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    SetSkinSection(*result, QStringLiteral("LBTN"));
    layout->addWidget(result);
    // Kept for SetSplitViewOpen, which restyles all the buttons together.
    FSideButtons.push_back(result);
  };
  const auto separator = [this, layout] {
    auto* line = new QFrame(SplitView);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
  };
  if (!FReadOnly)
  {
    button(ActionInsert, 40);
    button(ActionDelete, 40);
    button(ActionEmpty, 40);
    separator();
    button(ActionPost, 40);
    button(ActionCancel, 40);
    button(ActionRefresh, 40);
    separator();
    button(ActionCommit, 40);
    button(ActionRollback, 40);
  }
  // Without a stretch factor of its own, so that the buttons take their full height
  // first and the gap what remains.
  layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
  if (!FReadOnly)
  {
    button(ActionColumnView, 40);
    separator();
  }
  button(ActionExport, 40);
  if (!FReadOnly)
  {
    button(ActionImport, 40);
    separator();
    button(ActionAttachSequence, 40);
  }
  button(ActionSplitViewShowHide, 24);
  // The host must have its layout before this call. Setting the width comes last, as it goes
  // through the finished list of buttons.
  AHost.layout()->addWidget(SplitView);
  SetSplitViewOpen(false);
}

void TDataPage::CreatePopupMenu()
{
  PopupMenuDataGrid = new QMenu(this);
  // A null entry stands for a separator. The menu uses the same action objects as the side bar, so
  // enabling or hiding an action affects both.
  const std::initializer_list<QAction*> table{
    ActionInsert, ActionDelete, ActionEmpty, nullptr, ActionSetToNull, ActionSetToDefault, nullptr, ActionCut,
    ActionPaste, nullptr, ActionPost, ActionCancel, ActionRefresh, nullptr, ActionCommit, ActionRollback, nullptr,
    ActionAttachSequence, nullptr, ActionFetchAll};
  const std::initializer_list<QAction*> view{ActionRefresh, nullptr, ActionCut, ActionPaste, nullptr, ActionExport, nullptr,
                                             ActionFetchAll};
  for (QAction* action : FKind == TDataPageKind::View ? view : table)
    if (action)
      PopupMenuDataGrid->addAction(action);
    else
      PopupMenuDataGrid->addSeparator();
  connect(PopupMenuDataGrid, &QMenu::aboutToShow, this, [this] { PopupMenuDataGridPopup(); });
  DBGridData->SetPopupMenu(PopupMenuDataGrid);
}

void TDataPage::SetSplitViewOpen(bool AOpen)
{
  FSplitViewOpen = AOpen;
  // Before scaling, an open bar is 104 pixels wide for a view and 120 otherwise; a closed one
  // shows icons alone in 40.
  const int openWidth = FKind == TDataPageKind::View ? SplitViewViewOpenWidth : SplitViewOpenWidth;
  SplitView->setFixedWidth(TSkinManager::ScaleByDefault(AOpen ? openWidth : SplitViewCompactWidth));
  for (QToolButton* button : FSideButtons)
  {
    button->setToolButtonStyle(AOpen ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    button->setToolTip(static_cast<TAction*>(button->defaultAction())->Hint());
  }
  ActionSplitViewShowHide->setIcon(WorkspaceSymbol(AOpen ? QStringLiteral("«") : QStringLiteral("»")));
  ActionSplitViewShowHide->SetHint(AOpen ? QStringLiteral("Hide captions") : QStringLiteral("Show captions"));
}

void TDataPage::ActionSplitViewShowHideExecute()
{
  SetSplitViewOpen(!FSplitViewOpen);
}

// UpdateActions runs after a failure too, so that the buttons match the state in which a
// broken-off action left the query. Errors of types other than Exception are not caught.
void TDataPage::Run(const std::function<void()>& AAction)
{
  try
  {
    AAction();
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
  UpdateActions();
}

// Applies to rows inserted from now on and writes nothing to the settings file.
// QueryDataAfterInsert uses the pair when both texts are filled.
void TDataPage::SetAttachedSequence(const QString& AKeyField, const QString& AKeyGenerator)
{
  FKeyField = AKeyField;
  FKeyGenerator = AKeyGenerator;
}

void TDataPage::LoadData()
{
  TIniFile ini(GetSettingsFileName(sfkIni));
  FKeyField = ini.ReadString(SectionName(FRelationName), QStringLiteral("KEYFIELD"), QString());
  FKeyGenerator = ini.ReadString(SectionName(FRelationName), QStringLiteral("SEQUENCE"), QString());
  // One transaction for both queries lets the count see what the page has changed on the server
  // but not yet committed, such as an emptied table.
  FDataTransaction = std::make_unique<TIBCTransaction>(FConnection, TIBCIsolationLevel::ReadCommitted);
  FQueryData->SetTransaction(FDataTransaction.get());
  FQueryDataCount->SetTransaction(FDataTransaction.get());
  FQueryDataCount->SetSQL(DataCountStatement(MainDataModule()->QuotedName(FRelationName, FConnection->SQLDialect())));
  // The transaction is new, so no earlier DELETE can be waiting in it.
  FEmptyDataPending = false;
  SetOptions();
  // The width must be known before ToggleColumnView runs, because that ends in SizeColumnView,
  // which uses the width once and then sets it to 0.
  FColumnViewWidth = OptionsContainer()->DBGridsColumnViewWidth();
  if (OptionsContainer()->DBGridsColumnViewVisible() && !FReadOnly)
    ToggleColumnView();
}

void TDataPage::SetOptions()
{
  const TOptionsContainer& options = *OptionsContainer();
  // ActionFetchAllExecute closes the query before this method and opens it again afterwards, so
  // that the rows are read under the new fetch settings.
  FQueryData->SetFetchAll(options.DBObjectsFetchAllEnabled());
  FQueryData->SetFetchRows(options.DBObjectsFetchRowsCount());
  ActionFetchAll->setChecked(options.DBObjectsFetchAllEnabled());
  DBGridData->SetFilterRowVisible(options.DBObjectsShowDataGridColumnFilter());
  // Starts from the options the grid has now and changes those that follow the user's settings.
  // What the constructor chose, such as the sort marks, stays.
  TDBGridOptionsEh optionsEh = DBGridData->OptionsEh();
  const auto set = [&optionsEh](TDBGridOptionEh AOption, bool AOn) {
    AOn ? optionsEh.Include(AOption) : optionsEh.Exclude(AOption);
  };
  set(dghClearSelection, options.DBGridsClearSelection());
  set(dghColumnMove, options.DBObjectsAllowColumnMove());
  set(dghExportBlobFields, !options.DBGridsExportIgnoreBLOBs());
  DBGridData->SetOptionsEh(optionsEh);
  TDBGridOptions gridOptions = DBGridData->Options();
  options.DBObjectsAllowColumnResize() ? gridOptions.Include(dgColumnResize) : gridOptions.Exclude(dgColumnResize);
  DBGridData->SetOptions(gridOptions);
  // Rows already shown take the date and time formats chosen now.
  ApplyDisplayFormats();
  DBGridData->View().viewport()->update();
}

void TDataPage::ReadColumns()
{
  // Identity columns came with Firebird 3, so the generator column is asked for from that version
  // on. With an older client the marker is replaced by nothing, and FindField below then gives
  // null instead of raising an error.
  if (FQueryColumns->SQL().isEmpty())
    FQueryColumns->SetSQL(QString(TableColumnsSQL())
                            .replace(QStringLiteral("/*SEQUENCE*/"),
                                     FConnection->IsClientFB3OrGreater() ? QStringLiteral(", r.rdb$generator_name AS field_generator")
                                                                         : QString()));
  FQueryColumns->Close();
  FQueryColumns->ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(FRelationName);
  FQueryColumns->Open();
  // Unprepared, so that the page holds no lock on the table while its rows are not
  // shown: another attachment may alter or drop it meanwhile.
  const auto close = qScopeGuard([this] { FQueryColumns->UnPrepare(); });
  // Cleared after the query has opened, so that a failed read leaves the former list in place.
  // Pointers that FindColumn gave out earlier are invalid from here on.
  FColumns.clear();
  TField* generator = FQueryColumns->FindField(QStringLiteral("FIELD_GENERATOR"));
  for (; !FQueryColumns->Eof(); FQueryColumns->Next())
  {
    TDataColumn column;
    column.Name = CatalogueText(FQueryColumns->FieldByName(QStringLiteral("FIELD_NAME")));
    column.Position = FQueryColumns->FieldByName(QStringLiteral("FIELD_POSITION")).AsInteger();
    column.Type = FQueryColumns->FieldByName(QStringLiteral("FIELD_TYPE")).AsString().trimmed();
    column.Charset = FQueryColumns->FieldByName(QStringLiteral("FIELD_CHARSET")).AsString().trimmed();
    // Computed columns, keys and defaults are told by presence: a value other than NULL means yes,
    // whatever it says.
    column.Computed = !FQueryColumns->FieldByName(QStringLiteral("FIELD_COMPUTED")).IsNull();
    column.PrimaryKey = !FQueryColumns->FieldByName(QStringLiteral("FIELD_PRIMARY_KEY")).IsNull();
    column.Blob = FQueryColumns->FieldByName(QStringLiteral("FIELD_ISBLOB")).AsInteger() == 1;
    // Generator stays empty for a column that is no identity, and later steps test for just that.
    if (generator && !generator->IsNull())
      column.Generator = generator->AsString().trimmed();
    const TField& defaultValue = FQueryColumns->FieldByName(QStringLiteral("FIELD_DEFAULT_VALUE"));
    column.HasDefault = !defaultValue.IsNull();
    column.DefaultValue = CatalogueText(defaultValue).trimmed();
    FColumns.push_back(column);
  }
}

// Compares names with letter case. The result points into FColumns and holds until ReadColumns
// runs again. Fields that exist in the statement alone, the BLOB sizes and the row address, have
// no column here and give null.
const TDataColumn* TDataPage::FindColumn(const QString& AName) const
{
  for (const TDataColumn& column : FColumns)
    if (column.Name == AName)
      return &column;
  return nullptr;
}

void TDataPage::BuildDataSQL()
{
  ReadColumns();
  // Cleared even when the option is off, so that positions from an earlier build do not linger.
  FColumnPositions.clear();
  if (OptionsContainer()->DBObjectsShowDataGridColumnPosition())
    for (const TDataColumn& column : FColumns)
      FColumnPositions[column.Name] = column.Position;
  const TMainDataModule* module = MainDataModule();
  const int dialect = FConnection->SQLDialect();
  const auto quote = [module, dialect](const QString& AName) { return module->QuotedName(AName, dialect); };
  FStatements = BuildDataStatements(FRelationName, FColumns, OptionsContainer()->DBGridsShowBLOBSize(), !FReadOnly, quote);
  FQueryData->Close();
  FQueryData->SetSQL(FStatements.Select);
  FQueryData->SetSQLInsert(FStatements.Insert);
  // Chooses the INSERT for a row by its values. In a table ORDERS with the identity key ID and a
  // column N, a row whose ID is empty gets INSERT INTO ORDERS (N) VALUES (:P2) RETURNING ID,
  // leaving quotes aside. Parameters keep the number of their column position, so N is P2 in both
  // forms and the one map in FStatements.Params fits both.
  FQueryData->SetSQLInsertOf([this, quote](const TIBCQuery::TFieldValue& AValue) {
    // An identity left empty (its sequence may not be readable by the user) is left out,
    // so that the server fills it in.
    std::set<QString> serverFilled;
    for (const TDataColumn& column : FColumns)
      if (!column.Generator.isEmpty() && AValue(column.Name).isNull())
        serverFilled.insert(column.Name);
    if (serverFilled.empty())
      return FStatements.Insert;
    return BuildDataStatements(FRelationName, FColumns, OptionsContainer()->DBGridsShowBLOBSize(), true, quote, serverFilled)
      .Insert;
  });
  FQueryData->SetSQLUpdate(FStatements.Update);
  FQueryData->SetSQLDelete(FStatements.Delete);
  FQueryData->SetWriteBackParams(FStatements.Params);
}

void TDataPage::CreateDataFields()
{
  // Made as the rows open, not when the statement is built, so that the page holds no
  // lock on the table before its rows are shown: another attachment may drop it.
  FQueryData->ClearFields();
  FQueryData->InitFieldDefs();
  QStringList uuids;
  for (int i = 0; i < FQueryData->FieldDefs().Count(); ++i)
  {
    TField& field = FQueryData->CreatePersistentField(FQueryData->FieldDefs().Items(i));
    // The address has to be selected because the update and delete conditions use it, but it tells
    // the user nothing, so it is hidden rather than left out. With a primary key DBKeyField is
    // empty and matches no field.
    if (field.FieldName() == FStatements.DBKeyField)
    {
      field.SetVisible(false);
      field.SetReadOnly(true);
    }
    if (FStatements.BlobFields.contains(field.FieldName()))
      field.SetReadOnly(true);
    const TDataColumn* column = FindColumn(field.FieldName());
    if (column && column->Computed)
      field.SetReadOnly(true);
    if (column && column->IsUUID())
      uuids << field.FieldName();
  }
  // These fields arrive as text, converted in the SELECT, so the grid has to be told which of them
  // are UUIDs.
  DBGridData->SetUUIDFields(uuids);
  ApplyDisplayFormats();
}

// Does nothing while there are no fields, as when LoadData calls SetOptions before the first
// opening. Trimming the joined format removes the blank that remains when either the date or the
// time format is empty.
void TDataPage::ApplyDisplayFormats()
{
  const TOptionsContainer& options = *OptionsContainer();
  const QString date = options.DBGridsDateFormat();
  const QString time = options.DBGridsTimeFormat();
  for (int i = 0; i < FQueryData->FieldCount(); ++i)
  {
    TField& field = FQueryData->Fields(i);
    const TFieldType type = field.DataType();
    if (type == ftDate)
      field.SetDisplayFormat(date);
    else if (type == ftTime)
      field.SetDisplayFormat(time);
    else if (type == ftDateTime)
      field.SetDisplayFormat((date + u' ' + time).trimmed());
  }
}

void TDataPage::QueryDataAfterOpen()
{
  AutoSizeDBGridColumns(*DBGridData, false);
  DBGridData->SetAutoSized(true);
  // ActionRefreshExecute opens the rows with the controls disabled and reads the count itself at
  // the end; returning here saves a second count.
  if (FQueryData->ControlsDisabled())
    return;
  ReadRecordCount();
  UpdateRecordCountLabel();
  UpdateActions();
}

// The server counts the whole relation, whatever block has been fetched or filter is set. Rows
// that are still in the cache are not part of it.
void TDataPage::ReadRecordCount()
{
  FQueryDataCount->Open();
  const auto close = qScopeGuard([this] { FQueryDataCount->Close(); });
  FRecordCount = FQueryDataCount->FieldByName(QStringLiteral("RECORDCOUNT")).AsLargeInt();
}

void TDataPage::UpdateRecordCountLabel()
{
  LabelRecordCount->setText(GetRecordCountText(*FQueryData, FRecordCount));
}

void TDataPage::UpdateActions()
{
  const bool active = FQueryData->Active();
  // With the focus in the search panel, Delete stays enabled even without rows, because
  // ActionDeleteExecute then removes text from the search box. Insert is off there, so that its
  // key adds no row during typing.
  const bool searching = DBGridData->SearchPanel().isAncestorOf(QApplication::focusWidget());
  const bool hasRow = active && !FQueryData->IsEmpty();
  const bool editing = FQueryData->State() == dsEdit || FQueryData->State() == dsInsert;
  // Emptying the table runs outside the query's cache, which therefore reports nothing pending for
  // it; the flag fills that gap and keeps Commit and Rollback available.
  const bool pending = (active && FQueryData->UpdatesPending()) || FEmptyDataPending;
  if (FReadOnly)
    return;
  ActionInsert->setEnabled(active && !searching);
  ActionDelete->setEnabled(searching || hasRow);
  ActionEmpty->setEnabled(!searching && hasRow);
  ActionPost->setEnabled(editing);
  ActionCancel->setEnabled(editing);
  ActionCommit->setEnabled(pending);
  ActionRollback->setEnabled(pending);
}

// Shows the error instead of passing it on, so that the new row is still made, with 0 in its key
// field.
qint64 TDataPage::GetNextSequenceValue(const QString& ASequenceName)
{
  try
  {
    return NextSequenceValue(FConnection, ASequenceName);
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
    return 0;
  }
}

// Fills the new row in three passes, where a later one overwrites an earlier: column defaults, the
// attached sequence, then identity sequences. A field that is both attached and an identity ends
// up with the identity's value.
void TDataPage::QueryDataAfterInsert()
{
  // The insert statement names every column, so the server would fill none of its
  // defaults: the new row starts with them instead.
  for (int i = 0; i < FQueryData->FieldCount(); ++i)
  {
    TField& field = FQueryData->Fields(i);
    if (const TDataColumn* column = FindColumn(field.FieldName()); column && column->HasDefault && !field.ReadOnly())
      AssignDefault(field, column->DefaultValue);
  }
  // The key field's name may come from the settings file and be older than the table's present
  // shape, so a name without a field is passed over.
  if (!FKeyField.isEmpty() && !FKeyGenerator.isEmpty())
    if (TField* field = FQueryData->FindField(FKeyField))
      field->SetAsLargeInt(GetNextSequenceValue(FKeyGenerator));
  for (int i = 0; i < FQueryData->FieldCount(); ++i)
  {
    TField& field = FQueryData->Fields(i);
    if (const TDataColumn* column = FindColumn(field.FieldName()); column && !column->Generator.isEmpty())
    {
      try
      {
        field.SetAsLargeInt(NextSequenceValue(FConnection, column->Generator));
      }
      catch (const Exception&)
      {
        // A user may add rows without the right to use the identity's sequence: the
        // insert then leaves the column out and the server fills it in.
        field.Clear();
      }
    }
  }
}

void TDataPage::QueryDataAfterPost()
{
  // The rows the page holds are a block, or those the filter lets through: the table's
  // total grows by the new row only.
  if (FPostingNewRow)
    ++FRecordCount;
  UpdateRecordCountLabel();
  // CommitData reads the rows again, so the label is set before it from the total that includes
  // the new row.
  if (OptionsContainer()->DBObjectsAutoCommit())
    CommitData();
  UpdateActions();
}

void TDataPage::CommitData()
{
  // The DELETE is already on the server and needs no more than the commit, unlike cached rows,
  // which must be applied first. The flag falls after the commit, so a commit that fails leaves
  // the work marked as pending.
  if (FEmptyDataPending)
  {
    if (FDataTransaction->Active())
      FDataTransaction->CommitRetaining();
    FEmptyDataPending = false;
  }
  if (FQueryData->Active() && FQueryData->UpdatesPending())
  {
    FQueryData->ApplyUpdates();
    // Forgotten only once committed: a commit the server refuses keeps them for another
    // try or a rollback.
    FDataTransaction->CommitRetaining();
    FQueryData->CommitUpdates();
  }
  // Reading again shows what triggers and other attachments have changed, with the cursor put back
  // on its row.
  RefreshKeepingRow();
  UpdateActions();
}

void TDataPage::RollbackData()
{
  DBGridData->BeginLayout();
  const auto end = qScopeGuard([this] { DBGridData->EndLayout(); });
  if (FEmptyDataPending)
  {
    if (FDataTransaction->Active())
      FDataTransaction->RollbackRetaining();
    FEmptyDataPending = false;
  }
  if (FQueryData->Active() && FQueryData->UpdatesPending())
  {
    FQueryData->CancelUpdates();
    // When an earlier commit failed after ApplyUpdates, the rows it sent are still in the
    // transaction. Cancelling the cache alone would not take them back.
    if (FDataTransaction->Active())
      FDataTransaction->RollbackRetaining();
  }
  RefreshKeepingRow();
  UpdateActions();
}

void TDataPage::RefreshKeepingRow()
{
  if (!FQueryData->Active())
    return;
  // Remembers the current row as pairs of field index and value, taken before the refresh replaces
  // the rows. A composite key gives several pairs, and a writable table without a key gives its
  // row address. The search counts rows from 0 while SetRecNo counts from 1, so a match at row 4
  // goes to record 5. With no pairs there is no search.
  std::vector<std::pair<int, QVariant>> key;
  if (!FQueryData->IsEmpty())
    for (const TDataColumn& column : FColumns)
      if (TField* field = FQueryData->FindField(column.Name); field && column.PrimaryKey)
        key.emplace_back(field->Index(), field->Value());
  if (TField* address = FQueryData->FindField(FStatements.DBKeyField); address && !FQueryData->IsEmpty())
    key.emplace_back(address->Index(), address->Value());
  FQueryData->Refresh();
  // Among the rows read again, no more: a row not among them stays where the position
  // falls, as before.
  for (int row = 0; !key.empty() && row < FQueryData->RecordCount(); ++row)
    if (std::all_of(key.begin(), key.end(), [this, row](const auto& AValue) {
          return FQueryData->RecordValue(row, AValue.first) == AValue.second;
        }))
      return FQueryData->SetRecNo(row + 1);
}

void TDataPage::PostEditInProgress()
{
  // The grid's editor and the changed edits of the column view hand over their text first, because
  // CheckBrowseMode posts what has reached the fields. A refused value raises an error, which the
  // caller has to expect.
  DBGridData->HideEditor();
  if (QWidget* columnView = ScrollBoxColumnView->widget())
    for (TMyDBEdit* edit : columnView->findChildren<TMyDBEdit*>())
      if (edit->DataLink().IsModified())
        edit->DataLink().UpdateRecord();
  if (FQueryData->State() == dsEdit || FQueryData->State() == dsInsert)
    FQueryData->CheckBrowseMode();
}

int TDataPage::AskCommit(bool ACanCancel) const
{
  // Escape or the window's close button answers Cancel where there is one: only No
  // discards the changes.
  return MessageDialog(QStringLiteral("Confirmation"), QStringLiteral("Commit transaction in \"%1\" data?").arg(FRelationName),
                       mtConfirmation, mbYes | mbNo | (ACanCancel ? mbCancel : 0u));
}

// True means that the work is settled: no open rows, nothing changed, or the changes committed or
// rolled back. False means an error already shown, or the answer Cancel. The flag is set for
// Cancel and not reset otherwise, so the caller must start it at false. A null pointer leaves
// Cancel out of the question.
bool TDataPage::AskEndOpenWork(bool* ACancelled)
{
  if (!FQueryData->Active())
    return true;
  try
  {
    PostEditInProgress();
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
    return false;
  }
  // An Empty not committed is the user's work as much as the rows changed.
  if (!FQueryData->UpdatesPending() && !FEmptyDataPending)
    return true;
  const int answer = AskCommit(ACancelled != nullptr);
  if (answer == mrCancel && ACancelled)
  {
    *ACancelled = true;
    return false;
  }
  if (answer != mrYes)
  {
    RollbackData();
    return true;
  }
  try
  {
    CommitData();
    return true;
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
    return false;
  }
}

void TDataPage::CloseQueries()
{
  // The page goes all the same: the user learns that the changes were not kept, and the
  // pages closed with it are still asked about theirs.
  AskEndOpenWork();
  FRefreshFailed = false;
  // The queries let go of the transaction before it is destroyed. Retaining commits and rollbacks
  // leave it active, so it is properly ended here, and LoadData can make a new one.
  FQueryData->SetTransaction(nullptr);
  FQueryDataCount->SetTransaction(nullptr);
  // There is no transaction when LoadData has not run or the page was closed before.
  if (FDataTransaction && FDataTransaction->Active())
    FDataTransaction->Rollback();
  FDataTransaction.reset();
}

// Null when there is no current column or the column has no field, so callers must test the
// result.
TField* TDataPage::SelectedField() const
{
  const TDBGridColumn* column = DBGridData->CurrentColumn();
  return column ? column->Field() : nullptr;
}

void TDataPage::ActionInsertExecute()
{
  DBGridData->BeginLayout();
  const auto end = qScopeGuard([this] { DBGridData->EndLayout(); });
  FQueryData->Insert();
}

void TDataPage::ActionPostExecute()
{
  FQueryData->Post();
}

void TDataPage::ActionCancelExecute()
{
  DBGridData->BeginLayout();
  const auto end = qScopeGuard([this] { DBGridData->EndLayout(); });
  FQueryData->Cancel();
}

void TDataPage::ActionDeleteExecute()
{
  // The action's shortcut would take the key from the cell editor. While a cell is edited, the
  // editor is sent a plain Delete press and release, which removes text and no row.
  if (QLineEdit* editor = DBGridData->InplaceEditor())
  {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(editor, &press);
    QApplication::sendEvent(editor, &release);
    return;
  }
  if (DBGridData->SearchPanel().isAncestorOf(QApplication::focusWidget()))
  {
    if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
      edit->del();
    return;
  }
  if (!FQueryData->Active() || FQueryData->IsEmpty())
    return;
  // A new row not posted yet has no place among the rows: deleting it gives it up.
  if (FQueryData->State() == dsInsert)
  {
    if (!OptionsContainer()->DBGridsAskConfirmationForDelete() || AskYesOrNo(QStringLiteral("Delete selected record?")))
      ActionCancelExecute();
    return;
  }
  DBGridData->BeginLayout();
  const auto end = qScopeGuard([this] { DBGridData->EndLayout(); });
  // The chosen rows, else the current one.
  std::vector<TBookmark> rows;
  // Bookmarks are gathered before the first deletion because row numbers shift: with rows 2 and 3
  // chosen, deleting row 2 makes the other one row 2.
  for (int row = 0; row < FQueryData->RecordCount(); ++row)
    if (const TBookmark bookmark = FQueryData->RowBookmark(row); DBGridData->Selection().Rows().Contains(bookmark))
      rows.push_back(bookmark);
  if (rows.empty())
    rows.push_back(FQueryData->GetBookmark());
  if (OptionsContainer()->DBGridsAskConfirmationForDelete() &&
      !AskYesOrNo(rows.size() < 2 ? QStringLiteral("Delete selected record?")
                                  : QStringLiteral("Delete %1 selected record(s)?").arg(rows.size())))
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  qint64 deleted = 0;
  // Runs however the loop ends. If deleting the fourth of five rows raises an error, the total
  // still falls by the three that went.
  const auto count = qScopeGuard([this, &deleted] {
    FRecordCount -= deleted;
    UpdateRecordCountLabel();
  });
  for (const TBookmark bookmark : rows)
  {
    // With auto-commit the rows are read again after each deletion, so a bookmark taken earlier
    // may have lost its row.
    if (!FQueryData->BookmarkValid(bookmark))
      continue;
    FQueryData->GotoBookmark(bookmark);
    FQueryData->Delete();
    ++deleted;
  }
  DBGridData->Selection().Rows().Clear();
}

void TDataPage::ActionEmptyExecute()
{
  if (OptionsContainer()->DBGridsAskConfirmationForEmpty() && !AskYesOrNo(QStringLiteral("Delete ALL records?")))
    return;
  DBGridData->BeginLayout();
  const auto end = qScopeGuard([this] { DBGridData->EndLayout(); });
  // A single statement also reaches rows that were not fetched. It runs in the page's transaction,
  // so that Rollback can bring the rows back until it is committed.
  TIBCSQL statement(FConnection);
  statement.SetTransaction(FDataTransaction.get());
  if (!FDataTransaction->Active())
    FDataTransaction->StartTransaction();
  statement.SetSQL(QStringLiteral("DELETE FROM %1").arg(MainDataModule()->QuotedName(FRelationName, FConnection->SQLDialect())));
  statement.Execute();
  // Must be set before CommitData, which commits the statement on the strength of this flag.
  FEmptyDataPending = true;
  FRecordCount = 0;
  UpdateRecordCountLabel();
  if (OptionsContainer()->DBObjectsAutoCommit())
    CommitData();
  // The cached rows went with the statement; what the cache held is dropped with them.
  FQueryData->CancelUpdates();
  FQueryData->Refresh();
  UpdateRecordCountLabel();
}

void TDataPage::ActionRefreshExecute()
{
  // After a refresh that could not open the rows the query is closed, and the flag still allows
  // another try.
  if (!FQueryData->Active() && !FRefreshFailed)
    return;
  if (!FReadOnly)
    PostEditInProgress();
  // The transaction is rolled back below: an Empty not committed would go with it unsaid.
  if (!FReadOnly && (FQueryData->UpdatesPending() || FEmptyDataPending))
  {
    const int answer = AskCommit(true);
    if (answer == mrCancel)
      return;
    if (answer == mrYes)
      CommitData();
    else
    {
      // No rollback is needed here: the transaction is rolled back below, which undoes an emptied
      // table as well.
      FQueryData->CancelUpdates();
      FEmptyDataPending = false;
    }
  }
  setUpdatesEnabled(false);
  DBGridData->BeginLayout();
  FQueryData->DisableControls();
  // Undoes the three holds in reverse order, whichever way the method is left.
  const auto end = qScopeGuard([this] {
    FQueryData->EnableControls();
    DBGridData->EndLayout();
    setUpdatesEnabled(true);
  });
  if (FDataTransaction->Active())
    FDataTransaction->RollbackRetaining();
  FQueryData->Close();
  // The filter is off while the rows open, because the fields it refers to are made anew; its text
  // and state are kept to be set again afterwards.
  const bool filtered = FQueryData->Filtered();
  const QString filter = FQueryData->Filter();
  FQueryData->SetFiltered(false);
  // Built again even though a statement exists, so that columns added or dropped in the meantime
  // are taken in.
  BuildDataSQL();
  // Raised ahead of Open and lowered after it, so that an error in between leaves it set and the
  // refresh can be repeated.
  FRefreshFailed = true;
  try
  {
    FQueryData->Open();
  }
  catch (const Exception&)
  {
    // The next refresh, which reads the rows again, filters them as before.
    FQueryData->SetFiltered(filtered);
    throw;
  }
  FRefreshFailed = false;
  FQueryData->SetFilter(filter);
  FQueryData->SetFiltered(filtered);
  ReadRecordCount();
  UpdateRecordCountLabel();
}

void TDataPage::ActionSetToNullExecute()
{
  TField* field = SelectedField();
  if (!field || !FQueryData->Active())
    return;
  ChangeField([field] { field->Clear(); });
}

void TDataPage::ActionSetToDefaultExecute()
{
  TField* field = SelectedField();
  if (!field || !FQueryData->Active())
    return;
  const TDataColumn* column = FindColumn(field->FieldName());
  if (!column || !column->HasDefault)
    return;
  ChangeField([this, field, column] { AssignDefault(*field, column->DefaultValue); });
}

void TDataPage::ChangeField(const std::function<void()>& AChange)
{
  // A row that was already being edited may hold other changes of the user, so a refused change
  // cancels the edit only when this method began it. After a success the row stays in edit state,
  // to be posted or cancelled.
  const bool editing = FQueryData->State() != dsBrowse;
  FQueryData->Edit();
  try
  {
    AChange();
  }
  catch (const Exception&)
  {
    // A refused change leaves no edit behind that changed nothing.
    if (!editing)
      FQueryData->Cancel();
    throw;
  }
}

// ASource must be an expression without the word DEFAULT, since it goes into a SELECT as it
// stands: the source 'N' gives SELECT 'N' FROM RDB$DATABASE and the field receives N. NULL and
// 'NOW', in any letter case, are settled without asking the server.
void TDataPage::AssignDefault(TField& AField, const QString& ASource)
{
  if (ASource.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
    AField.Clear();
  else if (ASource.compare(QLatin1String("'NOW'"), Qt::CaseInsensitive) == 0)
    AField.SetAsDateTime(QDateTime::currentDateTime());
  else
  {
    // The server turns the default's source into its value: literals lose their quotes,
    // CURRENT_DATE and its kin give the current values.
    TIBCQuery value(FConnection);
    value.SetTransaction(FDataTransaction.get());
    value.SetReadOnly(true);
    value.SetSQL(QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(ASource));
    value.Open();
    AField.SetValue(value.Fields(0).Value());
  }
}

void TDataPage::PopupMenuDataGridPopup()
{
  // The caption is reset first, because the action still carries the default of the column for
  // which the menu last opened.
  ActionSetToDefault->setText(QStringLiteral("Set to default"));
  if (TField* field = SelectedField())
    if (const TDataColumn* column = FindColumn(field->FieldName()); column && column->HasDefault)
      ActionSetToDefault->setText(QStringLiteral("Set to default (%1)").arg(column->DefaultValue));
}

void TDataPage::ActionFetchAllExecute()
{
  // The rows are read again below, which drops what the cache holds.
  if (FQueryData->Active() && !FReadOnly)
  {
    PostEditInProgress();
    // Unlike a refresh, this does not roll the transaction back, so an uncommitted emptying of the
    // table is not at stake and cached changes alone lead to the question.
    if (FQueryData->UpdatesPending())
    {
      const int answer = AskCommit(true);
      if (answer == mrCancel)
      {
        // The trigger has turned the check mark already.
        ActionFetchAll->setChecked(OptionsContainer()->DBObjectsFetchAllEnabled());
        return;
      }
      if (answer == mrYes)
        CommitData();
      else
        RollbackData();
    }
  }
  TOptionsContainer& options = *OptionsContainer();
  // The user's option itself is flipped, so the choice also holds for pages that read their
  // options later. SetOptions then sets the check mark from it.
  options.SetDBObjectsFetchAllEnabled(!options.DBObjectsFetchAllEnabled());
  setUpdatesEnabled(false);
  const auto redraw = qScopeGuard([this] { setUpdatesEnabled(true); });
  const bool active = FQueryData->Active();
  FQueryData->Close();
  SetOptions();
  if (active)
    FQueryData->Open();
}

void TDataPage::ActionCopyExecute()
{
  // Focus decides what is copied: the open cell editor first, then a box of the search panel, and
  // the grid's cells last.
  if (QLineEdit* editor = DBGridData->InplaceEditor())
    return editor->copy();
  if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()); edit && DBGridData->SearchPanel().isAncestorOf(edit))
    return edit->copy();
  DBGridData->CopyToClipboard(OptionsContainer()->GetDBGridsClipboardFormats());
}

void TDataPage::ActionCutExecute()
{
  if (QLineEdit* editor = DBGridData->InplaceEditor())
    return editor->cut();
  if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()); edit && DBGridData->SearchPanel().isAncestorOf(edit))
    return edit->cut();
  if (FReadOnly || !FQueryData->Active() || FQueryData->IsEmpty())
    return;
  DBGridData->CopyToClipboard(OptionsContainer()->GetDBGridsClipboardFormats());
  TOptionsContainer& options = *OptionsContainer();
  const bool ask = options.DBGridsAskConfirmationForDelete();
  // Cutting has no question of its own, so the one in ActionDeleteExecute is switched off for the
  // call. The guard restores the user's setting even when the deletion raises an error.
  options.SetDBGridsAskConfirmationForDelete(false);
  const auto restore = qScopeGuard([&options, ask] { options.SetDBGridsAskConfirmationForDelete(ask); });
  ActionDeleteExecute();
}

void TDataPage::ActionPasteExecute()
{
  if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()); edit && DBGridData->SearchPanel().isAncestorOf(edit))
    return edit->paste();
  if (QLineEdit* editor = DBGridData->InplaceEditor())
    return editor->paste();
  if (FReadOnly || !FQueryData->Active())
    return;
  // Rows the grid copied come back with their NULLs, line breaks and exact values; their
  // text would add the title line as a row.
  if (DBGridData->PasteGridData())
    return;
  // A title line is recognised by the grid's own clipboard format, or else by its text at the
  // start. In the first case everything up to the first line break goes; without a break indexOf
  // gives -1, so the cut starts at 0 and the text stays whole.
  QString text = QApplication::clipboard()->text();
  // Text that a grid copied starts with its titles, which are no row.
  if (const QMimeData* data = QApplication::clipboard()->mimeData(); data && data->hasFormat(QLatin1String(GridDataMimeType)))
    text = text.mid(text.indexOf(u'\n') + 1);
  else if (const QString titles = DBGridData->CopiedTitleLine(); !titles.isEmpty() && text.startsWith(titles))
    text = text.mid(titles.size());
  // A tab marks values for several columns and leads to new rows. Text without one goes into the
  // current cell, even when it has several lines.
  if (text.contains(u'\t'))
    return PasteRows(text);
  DBGridData->ShowEditor();
  if (QLineEdit* editor = DBGridData->InplaceEditor())
    editor->paste();
}

void TDataPage::PasteRows(const QString& AText)
{
  // Values are matched to the visible columns that have a field, from left to right as the grid
  // shows them, wherever the current cell is.
  std::vector<TField*> fields;
  for (int i = 0; i < DBGridData->Columns().Count(); ++i)
    if (const TDBGridColumn& column = DBGridData->Columns().Items(i); column.Visible() && column.Field())
      fields.push_back(column.Field());
  DBGridData->BeginLayout();
  const auto end = qScopeGuard([this] { DBGridData->EndLayout(); });
  // A copied block usually ends with a line break, which gives an empty last piece after the
  // split. Kept, it would become a row of its own, so it is dropped below.
  QStringList lines = QString(AText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  for (qsizetype row = 0; row < lines.size(); ++row)
  {
    const QStringList values = lines[row].split(u'\t');
    // Each line after the first goes below the one before it.
    if (row > 0)
      FQueryData->Next();
    // Insert puts a row before the current one, so stepping on first keeps the lines in order: A
    // and B pasted at row X give A, B, X. Past the last row there is nothing to insert before, and
    // the line is appended.
    row > 0 && FQueryData->Eof() ? FQueryData->Append() : FQueryData->Insert();
    // A short line leaves the last columns as the insert made them; a long one loses
    // what has no column.
    for (size_t i = 0; i < fields.size() && int(i) < values.size(); ++i)
    {
      // A skipped column still uses up its value, so the values after it stay in their own
      // columns.
      if (fields[i]->ReadOnly())
        continue;
      try
      {
        // An empty piece becomes NULL, not an empty text.
        values[int(i)].isEmpty() ? fields[i]->Clear() : SetPastedValue(*fields[i], values[int(i)]);
      }
      catch (const Exception& e)
      {
        // Half a row would go to the server with the next commit.
        FQueryData->Cancel();
        // Rows are counted from 1 for the user. The lines before the failing one are already
        // posted and stay.
        throw Exception(QStringLiteral("Row %1, column %2: %3").arg(row + 1).arg(fields[i]->FieldName(), e.Message()));
      }
    }
    FQueryData->Post();
  }
}

void TDataPage::ActionExportExecute()
{
  QString fileName = FRelationName;
  DBGridData->SaveAs(fileName, QString(), FReadOnly ? 0 : OptionsContainer()->DBGridsExportDefaultFileType(), true);
}

void TDataPage::ActionImportExecute()
{
  const bool loaded = DBGridData->LoadFromFile(false);
  FRecordCount = FQueryData->RecordCount();
  UpdateRecordCountLabel();
  if (loaded)
    ShowInfoMessage(QStringLiteral("Data loaded to grid"));
}

void TDataPage::ActionAttachSequenceExecute()
{
  TSequenceDialog dialog(this, FConnection, FRelationName);
  if (dialog.exec() == QDialog::Accepted)
    SetAttachedSequence(dialog.KeyField(), dialog.Sequence());
}

void TDataPage::ApplyFilterText(const QString& AText)
{
  {
    // The guard sits in a block of its own, so that the grid has finished its layout before the
    // label is written.
    DBGridData->BeginLayout();
    const auto end = qScopeGuard([this] { DBGridData->EndLayout(); });
    const bool filtered = FQueryData->Filtered();
    const QString previous = FQueryData->Filter();
    try
    {
      FQueryData->SetFiltered(false);
      FQueryData->SetFilter(AText);
      FQueryData->SetFiltered(true);
    }
    catch (const Exception&)
    {
      // The rows stay as they were filtered before.
      FQueryData->SetFilter(previous);
      FQueryData->SetFiltered(filtered);
      throw;
    }
  }
  UpdateRecordCountLabel();
  // Reached once the expression has been accepted, so the list collects none that failed, and a
  // text already in it is not added twice.
  const QString trimmed = AText.trimmed();
  if (!trimmed.isEmpty() && FilterBox->findText(trimmed) < 0)
    FilterBox->addItem(trimmed);
}

void TDataPage::EditSelectedCell()
{
  TField* field = SelectedField();
  if (!field || !FQueryData->Active() || FQueryData->IsEmpty())
    return;
  if (field->DataType() == ftBlob)
  {
    const bool changed = TBLOBEditorForm::ClassShowModal(FConnection, FDataSourceData.get(), FRelationName,
                                                         field->FieldName(), false);
    if (!changed || FReadOnly)
      return;
    const auto size = FStatements.BlobSizeFields.find(field->FieldName());
    // There is no size column while the option for it is off.
    if (size == FStatements.BlobSizeFields.end())
      return;
    TField* sizeField = FQueryData->FindField(size->second);
    const qint64 bytes = field->IsNull() ? 0 : field->AsBytes().size();
    // Replacing ABC with XYZ leaves 3 bytes, and then the size field needs no edit. A NULL BLOB
    // counts as 0 bytes.
    if (sizeField && sizeField->AsLargeInt() != bytes)
    {
      FQueryData->Edit();
      // The size column is no column of the table; it follows the BLOB only on screen.
      sizeField->SetReadOnly(false);
      sizeField->SetAsLargeInt(bytes);
      sizeField->SetReadOnly(true);
    }
    return;
  }
  if (field->DataType() == ftBytes && field->Size() != UUIDSize)
    THexEditorForm::ClassShowModal(FDataSourceData.get(), field->FieldName(), false);
}

bool TDataPage::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  if (AWatched == SplitterColumnView && AEvent->type() == QEvent::Resize)
    SizeColumnView();
  // While a cell editor is open, Enter belongs to it. Otherwise Enter on a BLOB or binary cell
  // opens its editor as a double click does, and returning true keeps the grid from acting on the
  // same key.
  if (AWatched == &DBGridData->View() && AEvent->type() == QEvent::KeyPress && !DBGridData->EditorMode())
  {
    const auto* key = static_cast<QKeyEvent*>(AEvent);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier)
      if (TField* field = SelectedField(); field && (field->DataType() == ftBlob || field->DataType() == ftBytes))
      {
        Run([this] { EditSelectedCell(); });
        return true;
      }
  }
  return TMyPanel::eventFilter(AWatched, AEvent);
}

void TDataPage::DrawColumnCell(const TDBGrid& AGrid, QPainter& APainter, const QRect& ATextRect, int ARow,
                               const TDBGridColumn& AColumn, const TDBGridCellParams& AParams)
{
  TField* field = AColumn.Field();
  if (!field || !FQueryData->Active() || ARow >= FQueryData->DisplayRowCount())
    return;
  const TOptionsContainer& options = *OptionsContainer();
  const bool sizeColumn = options.DBGridsShowBLOBSize() && FStatements.BlobFields.contains(field->FieldName());
  const int index = field->Index();
  // Values are read by row number, so painting does not move the query's current record.
  const bool isNull = FQueryData->RecordIsNull(ARow, index);
  const TDataCellText cell =
    DataCellText(isNull, field->IsBlob(), sizeColumn, options.DBGridsShowBLOBsAsText(),
                 sizeColumn && !isNull ? FQueryData->RecordValue(ARow, index).toLongLong() : 0, [&] {
                   // The cell shows the beginning of a text: only that much is read.
                   return GetBlobRecordText(*FQueryData, ARow, *field, BlobTextLength + 1);
                 });
  if (!cell.Custom)
    return;
  // Two pixels wider on either side than the text area, so that the fill also covers the margins
  // beside the text.
  const QRect cellRect = ATextRect.adjusted(-2, 0, 2, 0);
  APainter.fillRect(cellRect, AParams.Background);
  QColor color = AParams.Font;
  if (cell.Dimmed)
  {
    const bool current = ARow == AGrid.View().currentIndex().row() && AGrid.CurrentColumn() == &AColumn;
    const bool searching = DBGridData->SearchPanel().isAncestorOf(QApplication::focusWidget());
    const QPalette palette = AGrid.palette();
    if (current && !searching)
      color = palette.color(QPalette::HighlightedText);
    else
    {
      const QColor main = palette.color(QPalette::Window);
      const QColor label = palette.color(QPalette::WindowText);
      // The weights add up to 255, so the result stays between 0 and 255: a white window at 255
      // with black text at 0 gives 127, a middle grey.
      const auto mix = [](int AMain, int ALabel) { return (AMain * 127 + ALabel * 128) / 255; };
      color = QColor(mix(main.red(), label.red()), mix(main.green(), label.green()), mix(main.blue(), label.blue()));
    }
    QFont font = APainter.font();
    font.setBold(false);
    font.setItalic(false);
    APainter.setFont(font);
  }
  APainter.setPen(color);
  // A BLOB's text of several lines stays on the row's one line, as the grid shows texts.
  QString line = cell.Text;
  for (QChar& c : line)
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
      c = QLatin1Char(' ');
  const QString shown = APainter.fontMetrics().elidedText(line, Qt::ElideRight, ATextRect.width());
  APainter.drawText(ATextRect.adjusted(0, 2, 0, 0), int(AColumn.Alignment()) | Qt::AlignTop, shown);
}

void TDataPage::CreateColumnView()
{
  // The view is built once and reused whenever it is shown again.
  if (ScrollBoxColumnView->widget())
    return;
  // LoadData may show the view before any rows were opened, and then the column list has not been
  // read yet.
  if (FColumns.empty())
    ReadColumns();
  // All labels take the width of the longest name plus 6 pixels, so that the edits line up.
  const QFontMetrics metrics(ScrollBoxColumnView->font());
  int labelWidth = 0;
  for (const TDataColumn& column : FColumns)
    labelWidth = std::max(labelWidth, metrics.horizontalAdvance(column.Name));
  labelWidth += 6;
  auto* panel = new QWidget;
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  for (const TDataColumn& column : FColumns)
  {
    auto* row = new QWidget(panel);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(column.Name, row);
    label->setFixedWidth(labelWidth);
    rowLayout->addWidget(label);
    auto* edit = new TMyDBEdit(row);
    edit->setObjectName(column.Name);
    // The start of a long value shows (the date of a time stamp), not its end.
    edit->OnLoadData = [](TMyDBEdit& AEdit) { AEdit.setCursorPosition(0); };
    // Bound after OnLoadData is set, so that a value loaded by the binding already passes through
    // the handler.
    edit->SetDataSource(FDataSourceData.get());
    edit->SetDataField(column.Name);
    edit->setReadOnly(column.Computed || column.Blob || column.IsArray());
    label->setBuddy(edit);
    rowLayout->addWidget(edit, 1);
    layout->addWidget(row);
  }
  layout->addStretch(1);
  // The panel was made without a parent; the scroll area takes ownership of it here.
  ScrollBoxColumnView->setWidget(panel);
}

void TDataPage::ToggleColumnView()
{
  // A trigger has already turned the check mark, and LoadData calls this without one, so the mark
  // is set from the panel's own state. isVisibleTo gives that state even while the page itself is
  // hidden, where isVisible would say no.
  ActionColumnView->setChecked(!PanelColumnView->isVisibleTo(this));
  setUpdatesEnabled(false);
  const auto redraw = qScopeGuard([this] { setUpdatesEnabled(true); });
  CreateColumnView();
  PanelColumnView->setVisible(ActionColumnView->isChecked());
  SizeColumnView();
}

void TDataPage::SizeColumnView()
{
  // The splitter shares out sizes in proportion to its width, so the option's width is
  // given once the splitter has its own; later the user's choice stays.
  if (FColumnViewWidth <= 0 || !PanelColumnView->isVisible() || SplitterColumnView->width() <= FColumnViewWidth)
    return;
  // Taking the width leaves 0 behind, which ends the method early from then on. With a splitter of
  // 800, a handle of 5 and a width of 200, the grid gets 595 and the column view 200.
  const int width = std::exchange(FColumnViewWidth, 0);
  SplitterColumnView->setSizes({SplitterColumnView->width() - SplitterColumnView->handleWidth() - width, width});
}
