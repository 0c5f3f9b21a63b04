#pragma once

#include "controls/MyControl.Panel.h"
#include "platform/Firebird.Query.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class QComboBox;
class QKeySequence;
class QLabel;
class QPainter;
class QMenu;
class QScrollArea;
class QSplitter;
class QToolButton;
class TAction;
class TConnection;
class TDataSource;
class TIBCSQL;
class TIBCTransaction;
class TMyDBGrid;
class TDBGrid;
class TDBGridColumn;
class TField;
struct TDBGridCellParams;

// What the data page knows of one column of its table or view, from the catalogue.
struct TDataColumn
{
  QString Name;
  int Position = 0;
  // The type as the columns page shows it ("CHAR(16)") and the character set's name.
  QString Type;
  QString Charset;
  bool Computed = false;
  bool PrimaryKey = false;
  bool Blob = false;
  // The identity's sequence (Firebird 3 and later); empty for other columns.
  QString Generator;
  // The default's source without its keyword; HasDefault tells an absent one from NULL.
  QString DefaultValue;
  bool HasDefault = false;

  // Binary CHAR(16), read and written as UUID text.
  bool IsUUID() const { return Type == QLatin1String("CHAR(16)") && Charset == QLatin1String("OCTETS"); }
  bool IsArray() const { return Type.contains(u'['); }
};

// The statements of a data page and how their parameters and extra columns map to the
// data set's fields.
struct TDataStatements
{
  QString Select;
  QString Count;
  // Empty for a read-only relation.
  QString Insert;
  QString Update;
  QString Delete;
  std::map<QString, TIBCQuery::TWriteBackParam> Params;
  // The size column of each BLOB column, by the BLOB's name, and all of them.
  std::map<QString, QString> BlobSizeFields;
  QStringList BlobFields;
  // The hidden field of the record's RDB$DB_KEY that finds the rows of a table without
  // a primary key; empty otherwise.
  QString DBKeyField;
};

// Builds the statements over the columns (in position order). Every identifier goes
// through AQuote; parameters and the added columns get names of their own, so no column
// name has to be usable as one. The insert leaves out the columns named in AServerFilled
// and returns them, for the server to fill in.
TDataStatements BuildDataStatements(const QString& ARelation, const std::vector<TDataColumn>& AColumns, bool AShowBlobSize,
                                    bool AWritable, const std::function<QString(const QString&)>& AQuote,
                                    const std::set<QString>& AServerFilled = {});

// The row count of the relation, its name quoted.
QString DataCountStatement(const QString& AQuotedRelation);

// How one data cell is drawn over the grid's own drawing.
struct TDataCellText
{
  // False: the grid's own drawing stays.
  bool Custom = false;
  bool Dimmed = false;
  QString Text;
};

// The text of a cell: "(null)", the BLOB as text cut to 200 characters, its size, or
// "(blob)"; ABlobText reads the BLOB's text and raises when it cannot.
TDataCellText DataCellText(bool AIsNull, bool AIsBlob, bool AIsSizeColumn, bool AShowBlobsAsText, qint64 ASize,
                           const std::function<QString()>& ABlobText);

// What a data page shows: a table's rows, which the user changes; a system table's,
// which have no side bar and no menu; a view's, with only Export on the side bar.
enum class TDataPageKind
{
  Table,
  SystemTable,
  View
};

// The "Data" page of a table or a view: the rows in blocks on a transaction of the
// page's own, for a table editable in a cache until committed or rolled back, with the
// side bar, the filter box, the record count, the column view and the attached
// sequence. A read-only page (views, system tables) only reads, filters and exports.
class TDataPage : public TMyPanel
{
public:
  // ARelationName is the table's or view's name as stored.
  TDataPage(QWidget* AParent, TConnection* AConnection, const QString& ARelationName, TDataPageKind AKind);
  ~TDataPage() override;

  // Reads the attached sequence and makes the transaction. The statements are built
  // when the rows first open, as the page is first shown: until then the page holds no
  // statement on the relation, which another attachment may alter or drop meanwhile.
  void LoadData();
  void SetOptions();
  // With row changes or an Empty pending asks whether to commit them (Yes commits, No
  // discards); then the transaction goes.
  void CloseQueries();
  // With row changes or an Empty pending asks whether to commit them and does as
  // answered. False when the commit failed: its error is told and the changes stay pending.
  // Given ACancelled, the question offers Cancel too, which keeps the changes and sets it.
  bool AskEndOpenWork(bool* ACancelled = nullptr);

  TConnection* Connection() const noexcept { return FConnection; }
  const QString& RelationName() const noexcept { return FRelationName; }
  TDataPageKind Kind() const noexcept { return FKind; }
  bool IsReadOnly() const noexcept { return FReadOnly; }
  TIBCQuery& QueryData() const noexcept { return *FQueryData; }
  TDataSource* DataSourceData() const noexcept { return FDataSourceData.get(); }
  TIBCTransaction* DataTransaction() const noexcept { return FDataTransaction.get(); }
  const TDataStatements& Statements() const noexcept { return FStatements; }
  const std::vector<TDataColumn>& Columns() const noexcept { return FColumns; }
  qint64 RecordCount() const noexcept { return FRecordCount; }
  bool EmptyDataPending() const noexcept { return FEmptyDataPending; }
  const QString& KeyField() const noexcept { return FKeyField; }
  const QString& KeyGenerator() const noexcept { return FKeyGenerator; }
  void SetAttachedSequence(const QString& AKeyField, const QString& AKeyGenerator);
  // The page's position of each column, while DBObjectsShowDataGridColumnPosition is on.
  const std::map<QString, int>& ColumnPositions() const noexcept { return FColumnPositions; }

  void BuildDataSQL();
  void ReadRecordCount();
  void UpdateRecordCountLabel();
  void CommitData();
  void RollbackData();
  // The next value of the sequence; 0 after showing the error.
  qint64 GetNextSequenceValue(const QString& ASequenceName);
  void EditSelectedCell();
  void CreateColumnView();
  void ToggleColumnView();
  // The column view gets the width of the options when it is first shown.
  void SizeColumnView();
  // Applies the filter box's text as the data set's local filter.
  void ApplyFilterText(const QString& AText);
  // Enables the actions as the data set's state allows.
  void UpdateActions();

  void ActionInsertExecute();
  void ActionDeleteExecute();
  void ActionEmptyExecute();
  void ActionPostExecute();
  void ActionCancelExecute();
  void ActionRefreshExecute();
  void ActionSetToNullExecute();
  void ActionSetToDefaultExecute();
  void ActionFetchAllExecute();
  void ActionCopyExecute();
  void ActionCutExecute();
  void ActionPasteExecute();
  void ActionExportExecute();
  void ActionImportExecute();
  void ActionAttachSequenceExecute();
  void ActionSplitViewShowHideExecute();
  // The caption of "Set to default" for the selected field, as the pop-up menu shows it.
  void PopupMenuDataGridPopup();
  // Pastes tab-separated lines as new rows: one value per visible column, in order.
  void PasteRows(const QString& AText);

  QWidget* SplitView = nullptr;
  TMyDBGrid* DBGridData = nullptr;
  QComboBox* FilterBox = nullptr;
  QLabel* LabelRecordCount = nullptr;
  QSplitter* SplitterColumnView = nullptr;
  TMyPanel* PanelColumnView = nullptr;
  QScrollArea* ScrollBoxColumnView = nullptr;
  QMenu* PopupMenuDataGrid = nullptr;

  TAction* ActionInsert = nullptr;
  TAction* ActionDelete = nullptr;
  TAction* ActionEmpty = nullptr;
  TAction* ActionPost = nullptr;
  TAction* ActionCancel = nullptr;
  TAction* ActionRefresh = nullptr;
  TAction* ActionCommit = nullptr;
  TAction* ActionRollback = nullptr;
  TAction* ActionSplitViewShowHide = nullptr;
  TAction* ActionAttachSequence = nullptr;
  TAction* ActionFetchAll = nullptr;
  TAction* ActionCut = nullptr;
  TAction* ActionCopy = nullptr;
  TAction* ActionPaste = nullptr;
  TAction* ActionExport = nullptr;
  TAction* ActionImport = nullptr;
  TAction* ActionSetToNull = nullptr;
  TAction* ActionSetToDefault = nullptr;
  TAction* ActionColumnView = nullptr;

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  TAction* NewAction(const QString& ACaption, const QString& AHint, QChar ASymbol, const QKeySequence& AShortCut,
                     void (TDataPage::*AHandler)());
  void CreateSideBar(QWidget& AHost);
  void CreatePopupMenu();
  void ReadColumns();
  const TDataColumn* FindColumn(const QString& AName) const;
  TField* SelectedField() const;
  bool HasSelectedRows() const;
  // Persistent fields with the options' formats, the added columns read-only or hidden.
  void CreateDataFields();
  // The options' date and time formats on the date and time fields.
  void ApplyDisplayFormats();
  void QueryDataAfterOpen();
  void QueryDataAfterInsert();
  // Runs AChange on the current row in edit state; a row that was not in edit before
  // leaves it again when the change is refused.
  void ChangeField(const std::function<void()>& AChange);
  // The value of a column's default, as the server would give it, into the field.
  void AssignDefault(TField& AField, const QString& ASource);
  void QueryDataAfterPost();
  // What is typed and not yet in the record (in a cell's editor or an edit of the column
  // view) goes into it, and the record is posted into the cache: it is then a change
  // like the others. Raises when the record refuses it.
  void PostEditInProgress();
  // Reads the rows again and makes the row that was current, found by its key among them,
  // current again: a sort or a new row may have moved it.
  void RefreshKeepingRow();
  // Asks whether to commit the page's pending work.
  int AskCommit(bool ACanCancel) const;
  void DrawColumnCell(const TDBGrid& AGrid, QPainter& APainter, const QRect& ATextRect, int ARow,
                      const TDBGridColumn& AColumn, const TDBGridCellParams& AParams);
  // Runs the user's action; an error reaches the usual error box.
  void Run(const std::function<void()>& AAction);
  void SetSplitViewOpen(bool AOpen);

  TConnection* FConnection;
  QString FRelationName;
  TDataPageKind FKind;
  bool FReadOnly;
  std::unique_ptr<TIBCQuery> FQueryData;
  std::unique_ptr<TIBCQuery> FQueryDataCount;
  std::unique_ptr<TIBCQuery> FQueryColumns;
  std::unique_ptr<TDataSource> FDataSourceData;
  std::unique_ptr<TIBCTransaction> FDataTransaction;
  std::vector<TDataColumn> FColumns;
  TDataStatements FStatements;
  std::map<QString, int> FColumnPositions;
  qint64 FRecordCount = 0;
  // The row being posted is a new one.
  bool FPostingNewRow = false;
  bool FEmptyDataPending = false;
  // A refresh failed and left the rows closed: the page was open, and the next refresh
  // reads them again.
  bool FRefreshFailed = false;
  QString FKeyField;
  QString FKeyGenerator;
  bool FSplitViewOpen = false;
  // The width the column view is still to get; 0 once it got it.
  int FColumnViewWidth = 0;
  // The filter text last applied from the box, while the box's text stays.
  QString FFilterTried;
  std::vector<QToolButton*> FSideButtons;
};
