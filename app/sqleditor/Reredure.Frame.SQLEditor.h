#pragma once

#include "platform/DataSource.h"
#include "platform/MemTable.h"
#include "platform/PageControl.h"
#include "rodizizi/control/Rodizizi.h"

#include <QDateTime>
#include <QKeySequence>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;
class TAction;
class TConnection;
class TRodiziziPrint;
class TField;
class TIBCQuery;
class TIBCScript;
class TIBCTransaction;
class TMyDBGrid;
class TMyPageControl;
class TMyPanel;
class TOptionsContainer;
class TSQLFormatterOptionsContainer;
struct TCompletionProposalParams;

namespace SQLEditor {

// The editor of an editor tab: it writes the caret position and its messages into the
// tab's status bar; the text and plan views have no status bar.
class TRodizizi : public Rodizizi::TRodizizi
{
public:
  using Rodizizi::TRodizizi::TRodizizi;

  QLabel* StatusPanelCursor() const noexcept { return FStatusPanelCursor; }
  void SetStatusPanelCursor(QLabel* AValue) { FStatusPanelCursor = AValue; }
  QLabel* StatusPanelMessage() const noexcept { return FStatusPanelMessage; }
  void SetStatusPanelMessage(QLabel* AValue) { FStatusPanelMessage = AValue; }

private:
  QLabel* FStatusPanelCursor = nullptr;
  QLabel* FStatusPanelMessage = nullptr;
};

// One editor tab: everything one editor needs. The frame builds and fills it; the
// widgets die with the tab, the data access with it too, while the transaction stays
// with the connection. The button tab that makes new tabs is one of these with every
// field empty.
class TsTabSheet : public TTabSheet
{
public:
  using TTabSheet::TTabSheet;
  ~TsTabSheet() override;

  // Drawn dimmed: a read-only editor while the tab is not active.
  bool Dimmed() const noexcept { return FDimmed; }
  void SetDimmed(bool AValue) { FDimmed = AValue; }
  // The skin section of the tab: "HLTAB", "HLTAB_NOBORDER", "TRANSPARENT" or empty.
  const QString& TabSkin() const noexcept { return FTabSkin; }
  void SetTabSkin(const QString& AValue) { FTabSkin = AValue; }

  std::unique_ptr<TDataSource> FDataSource;
  QLineEdit* FEditSearchText = nullptr;
  TRodizizi* FEditor = nullptr;
  QLabel* FLabelRecordCount = nullptr;
  QLabel* FLabelSearchResult = nullptr;
  TMyPanel* FPanelBottom = nullptr;
  TMyPanel* FPanelEditor = nullptr;
  TMyPanel* FPanelGrid = nullptr;
  TMyPanel* FPanelHighlight = nullptr;
  TMyPanel* FPanelSearch = nullptr;
  std::unique_ptr<TIBCQuery> FQuery;
  std::unique_ptr<TIBCQuery> FQueryDataCount;
  int FRecordCount = 0;
  TMyDBGrid* FResultGrid = nullptr;
  TRodizizi* FResultPlanRodizizi = nullptr;
  QSplitter* FResultSplitter = nullptr;
  bool FResultTextAdded = false;
  TRodizizi* FResultRodizizi = nullptr;
  // The SQL-expression filter box in the result grid's search panel.
  QComboBox* FResultFilter = nullptr;
  TMyDBGrid* FSQLHistoryGrid = nullptr;
  QSplitter* FSQLHistoryGridSplitter = nullptr;
  std::unique_ptr<TIBCScript> FSQLScript;
  QToolButton* FSpeedButtonEditorShowHide = nullptr;
  QToolButton* FSpeedButtonExport = nullptr;
  QToolButton* FSpeedButtonResultShowHide = nullptr;
  QToolButton* FSpeedButtonSQLHistory = nullptr;
  QAction* FSpeedButtonSQLHistorySplitter = nullptr;
  QToolButton* FSpeedButtonViewGrid = nullptr;
  QToolButton* FSpeedButtonViewPlan = nullptr;
  QToolButton* FSpeedButtonViewText = nullptr;
  QToolBar* FSplitViewEditor = nullptr;
  QToolBar* FSplitViewResult = nullptr;
  TIBCTransaction* FTransaction = nullptr;
  bool FUpdatesPending = false;
  // The records the connection had written when the current fetch of the result's rows
  // began; none when not known or not needed.
  std::optional<qint64> FRecordsWrittenBeforeFetch;
  // Automatic saving of an untitled tab whose save dialog was cancelled waits until the
  // user saves the tab.
  bool FAutoSaveDeclined = false;

  // The panel that fills the tab and holds the views.
  TMyPanel* Panel = nullptr;

private:
  bool FDimmed = false;
  QString FTabSkin;
};

} // namespace SQLEditor

// The SQL editor view of one connection tab: the object side grid on the left and the
// editor tabs on the right, the last of which is the button tab that makes a new one.
// Every command works on the active editor tab; each tab runs its statements on a
// transaction of its own.
class TSQLEditorFrame : public QWidget
{
public:
  // The frame takes its parent's place at once; no editor tab exists until it is first
  // shown.
  TSQLEditorFrame(QWidget* AOwner, TConnection* AConnection, TIBCQuery* ADBObjectsQuery);
  ~TSQLEditorFrame() override;

  // Showing makes the first editor tab; while hidden no shortcut of the frame acts.
  void SetVisible(bool AVisible);
  // A new editor tab, made active: untitled for an empty name, else the file loaded.
  SQLEditor::TsTabSheet* CreateEditorTab(const QString& AFileName);
  // Null when no editor tab is active.
  SQLEditor::TsTabSheet* GetActiveEditorTab() const;
  // The editor tabs, the button tab left out.
  int EditorTabCount() const;
  SQLEditor::TsTabSheet* EditorTab(int AIndex) const;

  void ReadLayout();
  void WriteLayout();
  // Refills the side grid with the database's user objects from the object-list query.
  void LoadObjectGrid();
  // Pushes the options into the frame and every editor tab.
  void SetOptions();
  void ApplyOptionsToEditorTabs();
  void ApplyOptionsToEditorTab(SQLEditor::TsTabSheet& ATab);
  // The active tab's record-count label from its query and the count query's total.
  void UpdateRecordCountLabel();
  // Before the connection closes: asks, right-most tab first, whether to commit each
  // tab's open work, then closes the results, writes the history to its file (an error
  // shown) and closes its table. Once only.
  void CloseQueries();
  // Asks about every editor tab's open work, the right-most first, and ends it as
  // answered; false when a commit failed and its tab keeps the work or the error, or when
  // the user cancelled, which keeps the work of that tab and of those not asked yet.
  bool AskEndAllOpenWork();
  // Before the connection of a server gone is closed: the edits in the tabs' result grids
  // are the user's own and are still asked about, a failure to keep them told of.
  void AskEndGridEdits();
  // After the connection was closed without asking (its server gone), no tab has work
  // left whose transaction ended with it.
  void ForgetEndedWork();

  // The history of the connection, kept in the file its GUID names; a GUID of any
  // other form keeps it in memory alone.
  void LoadSQLHistory();
  // Raises when the file cannot be written; the old file then stays.
  void SaveSQLHistory();
  // The active tab's selection, or else its text, as the newest entry.
  void AddToSQLHistory();
  // At the caret of the active editor, which takes the focus; the editor's text goes
  // first (undoably) with AClearEditor or while Ctrl is held.
  void InsertSQLIntoRodizizi(const QString& ASQL, bool AClearEditor);

  TConnection* Connection() const noexcept { return FConnection; }
  int NumberOfNewEditor() const noexcept { return FNumberOfNewEditor; }
  int PanelBottomHeight() const noexcept { return FPanelBottomHeight; }
  int SQLHistoryHeight() const noexcept { return FSQLHistoryHeight; }
  QTimer* SearchOnTypingTimer() const noexcept { return FSearchOnTypingTimer; }

  // The heights a history grid and a result panel get in a panel of the given height:
  // the stored one while it is below half the panel, else half; a quarter (history) or
  // a third (result) of the panel when none is stored.
  static int SQLHistoryGridHeight(int AStored, int APanelHeight);
  static int ResultPanelHeight(int AStored, int APanelHeight);
  // The image of the button tab for the option FileNewFileButtonImage; -1 for a value
  // that names none, which leaves the image as it is.
  static int NewFileButtonImageIndex(int AOption);
  // The widths of a closed and an opened button strip, at 96 dots per inch.
  static constexpr int SplitViewCompactWidth = 40;
  static constexpr int SplitViewOpenedWidth = 116;

  // The side grid of the database's objects and its rows.
  TMyDBGrid* DBGrid = nullptr;
  QSplitter* Splitter = nullptr;
  TMyPanel* PanelContent = nullptr;
  TMyPageControl* PageControl = nullptr;
  SQLEditor::TsTabSheet* TabSheetAddFile = nullptr;
  TMemTable MemTableDBGrid;
  TDataSource DataSourceDBGrid{&MemTableDBGrid};
  // The statements that ran, shared by the tabs.
  TMemTable MemTableSQLHistory;
  TDataSource DataSourceSQLHistory{&MemTableSQLHistory};

  TAction* ActionRun = nullptr;
  TAction* ActionSQLHistory = nullptr;
  TAction* ActionCommit = nullptr;
  TAction* ActionRollback = nullptr;
  TAction* ActionShowPlan = nullptr;
  TAction* ActionGrid = nullptr;
  TAction* ActionText = nullptr;
  TAction* ActionPlan = nullptr;
  TAction* ActionCloseResult = nullptr;
  TAction* ActionExport = nullptr;
  TAction* ActionFetchAll = nullptr;
  TAction* ActionSplitViewEditorShowHide = nullptr;
  TAction* ActionSplitViewResultShowHide = nullptr;
  TAction* ActionNew = nullptr;
  TAction* ActionSQLHistoryAddToSQLEditor = nullptr;
  TAction* ActionSQLHistoryAddToClearedSQLEditor = nullptr;
  TAction* ActionSQLHistoryClearSQLHistory = nullptr;
  TAction* ActionAddToSQLStatementList = nullptr;
  TAction* ActionSQLStatementList = nullptr;
  // The editors' and the history grids' menus.
  QMenu* PopupMenuSQLEditor = nullptr;
  QMenu* PopupMenuSQLHistory = nullptr;
  TAction* ActionSearchFindPrevious = nullptr;
  TAction* ActionSearchFindNext = nullptr;
  TAction* ActionSearchFindAll = nullptr;
  TAction* ActionSearchMatchCase = nullptr;
  TAction* ActionSearchWholeWords = nullptr;
  TAction* ActionSearchInSelection = nullptr;
  TAction* ActionSearchClose = nullptr;

  // The database's object names for completion and the formatter; each entry is the
  // name, ";" and a description. Only the lists the options need are filled.
  enum TObjectNameKind { onkColumns, onkDomains, onkFunctions, onkProcedures, onkPackages, onkSystemTables,
                         onkTables, onkViews };
  static bool ObjectNamesNeeded(TObjectNameKind AKind, const TOptionsContainer& AOptions,
                                const TSQLFormatterOptionsContainer& AFormatterOptions, bool AClientFB3);
  void LoadObjectNames();
  // The text formatted with the names of the lists; the formatter's errors pass through.
  QString FormatEditorSQL(const QString& ASQL) const;
  QStringList FColumnNames;
  QStringList FDomainNames;
  QStringList FFunctionNames;
  QStringList FPackageNames;
  QStringList FProcedureNames;
  QStringList FSystemTableNames;
  QStringList FTableNames;
  QStringList FViewNames;
  TAction* ActionFormatSQL = nullptr;

  // The side grid: its menu puts generated SQL into the active editor tab.
  void SelectSQLEditorObject(const QString& AObjectName);
  void InsertGeneratedSQL(const QString& AText, int ACaretOffset);
  // Inserts at the caret, the text going first with AClear, as one undo step: the user
  // took one action.
  static void InsertAsOneStep(SQLEditor::TRodizizi& AEditor, const QString& AText, bool AClear);
  void EnsureEditorTab();
  QMenu* PopupMenuDBGrid = nullptr;
  QMenu* MenuItemAlterColumn = nullptr;
  TAction* ActionShowDBObject = nullptr;
  TAction* ActionInsertObjectName = nullptr;
  TAction* ActionInsertSelectStatement = nullptr;
  TAction* ActionInsertInsertStatement = nullptr;
  TAction* ActionInsertUpdateStatement = nullptr;
  TAction* ActionInsertDeleteStatement = nullptr;
  TAction* ActionCreateObject = nullptr;
  TAction* ActionAlterColumnAdd = nullptr;
  TAction* ActionAlterColumnDrop = nullptr;
  TAction* ActionAlterColumnSetDefault = nullptr;
  TAction* ActionAlterColumnDropDefault = nullptr;
  TAction* ActionAlterColumnPosition = nullptr;
  TAction* ActionAlterObject = nullptr;
  TAction* ActionActivateTrigger = nullptr;
  TAction* ActionInactivateTrigger = nullptr;
  TAction* ActionDropObject = nullptr;
  TAction* ActionSetStatisticsIndex = nullptr;
  TAction* ActionRecalculateStatisticsForAllIndexes = nullptr;
  TAction* ActionInsertComment = nullptr;
  TAction* ActionCreateTable = nullptr;
  TAction* ActionCreateView = nullptr;
  TAction* ActionCreateIndex = nullptr;
  TAction* ActionInsertCreateUser = nullptr;
  TAction* ActionInsertDropUser = nullptr;
  TAction* ActionInsertGrantPrivileges = nullptr;
  TAction* ActionInsertMergeStatement = nullptr;
  TAction* ActionInsertRevokePrivileges = nullptr;
  // Sets the entries' captions and visibility for the current row.
  void PopupMenuDBGridPopup();

  // Files and tabs. SaveEditorTab answers whether the text was written: false when the
  // save dialog was cancelled; AFileName takes the name chosen in the dialog.
  bool SaveEditorTab(QString& AFileName, SQLEditor::TsTabSheet* ATab, bool ASaveAs,
                     const QString& AInitialDir = QString());
  // False when a save dialog was cancelled; the tabs before it are saved.
  bool SaveAllEditorTabs();
  // -1: the active tab. Answers the save question, 0 when none was asked; mrCancel also
  // when the save dialog was cancelled, and the tab then stays.
  int CloseEditorTab(int AIndex);
  void CloseAllEditorTabs(bool ACancel);
  // The editor tabs but AKept, last first, whose open work was asked about and ended.
  std::vector<SQLEditor::TsTabSheet*> TabsEndingOpenWork(const SQLEditor::TsTabSheet* AKept);
  void CloseAllOtherEditorTabs();
  bool AnyEditorModified(bool AIncludeActive) const;
  bool UpdateModifiedEditors();
  bool ModifiedEditors() const noexcept { return FModifiedEditors; }
  void UpdateTabCaption(bool AModified);
  void LockFrameRedraw();
  void UnlockFrameRedraw();
  void EditorChange(SQLEditor::TsTabSheet& ATab);
  // Opens every readable file in a tab of its own; database files are skipped.
  void DropFiles(const QStringList& AFiles);
  // Names the dropped links that are no local files: they are not opened.
  void DropNonLocalURLs(const QList<QUrl>& AURLs);
  // The tab for a file, or a message and null when the file cannot be opened.
  SQLEditor::TsTabSheet* OpenEditorFile(const QString& AFileName);
  TAction* ActionOpen = nullptr;
  TAction* ActionSave = nullptr;
  TAction* ActionSaveAs = nullptr;
  TAction* ActionSaveAll = nullptr;
  TAction* ActionClose = nullptr;
  TAction* ActionCloseAll = nullptr;
  TAction* ActionCloseAllOther = nullptr;
  QMenu* PopupMenuPageControl = nullptr;
  // Sets the file commands' enabled states.
  void UpdateFileActions();

  // Editing commands; the clipboard ones act on the focused control.
  void UpdateEditActions();
  TAction* ActionCut = nullptr;
  TAction* ActionCopy = nullptr;
  TAction* ActionPaste = nullptr;
  TAction* ActionSelectAll = nullptr;
  TAction* ActionClear = nullptr;
  TAction* ActionUndo = nullptr;
  TAction* ActionRedo = nullptr;
  TAction* ActionIncreaseIndent = nullptr;
  TAction* ActionDecreaseIndent = nullptr;
  TAction* ActionDeleteLine = nullptr;
  TAction* ActionDeleteBeginningOfLine = nullptr;
  TAction* ActionDeleteEndOfLine = nullptr;
  TAction* ActionDeleteWord = nullptr;
  TAction* ActionDeleteWordBackward = nullptr;
  TAction* ActionDeleteWordForward = nullptr;
  TAction* ActionUpperCase = nullptr;
  TAction* ActionLowerCase = nullptr;
  TAction* ActionSortAscending = nullptr;
  TAction* ActionSortDescending = nullptr;
  TAction* ActionInsertGUID = nullptr;
  TAction* ActionInsertDateAndTime = nullptr;
  TAction* ActionShowSpecialChars = nullptr;
  TAction* ActionShowMinimap = nullptr;
  // The text "Insert date and time" puts at the caret for a moment.
  static QString DateAndTimeText(const QDateTime& AValue, const QString& ADateFormat, const QString& ATimeFormat);

  // Search panel and replace.
  // Whether the search text changed.
  bool SearchEditorText(SQLEditor::TRodizizi* AEditor, bool AClear);
  void UpdateSearchResultLabel();
  void ShowReplaceDialog();
  TAction* ActionFind = nullptr;
  TAction* ActionSearchReplace = nullptr;
  TAction* ActionReplaceNext = nullptr;
  TAction* ActionReplaceAll = nullptr;

  // Printing the active tab.
  void SetUpEditorPrint(TRodiziziPrint& AEditorPrint);
  TAction* ActionPreview = nullptr;
  TAction* ActionPrint = nullptr;

  // Completion of the editor tabs' editors.
  void EditorCompletionProposalExecute(TCustomRodizizi* ASender, TCompletionProposalParams& AParams);
  void EditorAdditionalKeywords(TCustomRodizizi* ASender, const QString& AHighlighterName, TStrings* AKeywords);
  // The names of tables, views and system tables, as stored.
  QSet<QString> GetRelationNames() const;

private:
  void CreateComponents();
  void CreateActions();
  TAction* AddAction(const QString& ACaption, const QString& AHint, const QKeySequence& AShortCut,
                     std::function<void()> AExecute);
  // The action runs AExecute while the frame's commands are not suspended.
  void SetActionExecute(TAction& AAction, std::function<void()> AExecute);
  void CreateFileActions();
  void CreateEditActions();
  void CreateSearchActions();
  void CreatePrintActions();
  // The editor's menu, in its order, once every command exists.
  void CreateEditorMenu();
  void HookEditorTab(SQLEditor::TsTabSheet& ATab);
  // Tells the replace dialog to forget the tab's editors, ends what is left of the
  // tab's transaction, then frees the tab.
  void FreeEditorTab(SQLEditor::TsTabSheet* ATab);
  // Rolls back what is left of the tab's transaction when the tab goes.
  static void EndTransaction(SQLEditor::TsTabSheet& ATab);
  void PageControlCloseBtnClick(int AIndex);
  void PageControlMouseDown(const QPoint& APos, Qt::MouseButton AButton);
  void RouteClipboardCommand(int ACommand);
  bool ClipboardCommandEnabled(int ACommand) const;
  void RunEditorCommand(int ACommand, QChar AChar);
  SQLEditor::TsTabSheet* GetEditingTab();
  static void EndSyncEdit(SQLEditor::TRodizizi& AEditor);
  void ActionFindExecute();
  void ActionSearchCloseExecute();
  void SearchBoxKeyDown(QKeyEvent& AEvent, bool& AHandled);
  void ReplaceDialogFindNext();
  void ReplaceDialogReplace();
  void ReplaceDialogReplaceAll();
  void ReplaceDialogSearchChanged();
  void EditorReplaceSearchCount(TCustomRodizizi& AEditor, int ACount, int APageIndex);
  void EditorReplaceText(const TRodiziziReplaceTextParams& AParams, TRodiziziReplaceAction& AAction);
  void ActionPreviewExecute();
  void ActionPrintExecute();
  void CreateTabDataAccess(SQLEditor::TsTabSheet& ATab);
  void CreateFormatActions();
  void ActionFormatSQLExecute();
  void CreateObjectGridActions();
  void HookObjectGrid();
  void HookEditorCompletion(SQLEditor::TsTabSheet& ATab);
  void AddColumnCompletionItems(const QString& ARelationName, TCompletionProposalParams& AParams);

  // The layout of a new tab's views.
  void CreateEditorSplitView(SQLEditor::TsTabSheet& ATab, QWidget& AParent);
  void CreateEditorPanel(SQLEditor::TsTabSheet& ATab, const QString& AFileName);
  void CreateSearchPanel(SQLEditor::TsTabSheet& ATab, QWidget& AParent);
  void CreateResultPanel(SQLEditor::TsTabSheet& ATab);
  QToolBar* CreateSplitView(QWidget& AParent);
  QToolButton* CreateSplitViewButton(QToolBar& ASplitView, TAction* AAction, int AHeight);
  void CreateSplitViewSeparator(QToolBar& ASplitView);
  TMyDBGrid* CreateHistoryGrid(QSplitter& AParent);
  SQLEditor::TRodizizi* CreateResultView(QWidget& AParent);
  // The editor keeps and writes its text in the connection's character set.
  void SetConnectionEncoding(SQLEditor::TRodizizi& AEditor) const;
  void PlaceSearchPanel(SQLEditor::TsTabSheet& ATab, bool AAbove);

  // Options.
  void ApplyFlatLook(SQLEditor::TsTabSheet& ATab, bool AFlat);
  // None under a shown history grid, which has its own; else 2 pixels, none in the flat look.
  void ApplyEditorTopMargin(SQLEditor::TsTabSheet& ATab);
  void ApplyFetchOptions(SQLEditor::TsTabSheet& ATab);
  void SetViewButtonSkin(bool AShown, QToolButton* AButton);
  void SetRunShortcuts();
  void EditSearchTextChange();
  void SearchOnTypingTimerTimer();
  void SearchOnTyping();
  // The active tab gets "HLTAB", the others "HLTAB_NOBORDER", while the option asks.
  void UpdateTabSkins(const SQLEditor::TsTabSheet* AActive);

  // History grid.
  void DBGridSetFocus();
  void DBGridKillFocus();
  void DBGridColumnsDataHintShow(const QPoint& AGlobalPos, const QString& AText);
  void ActionSQLHistoryExecute();
  void DBGridSQLHistoryDblClick();
  // Only while the grid has the focus, unless the editor is cleared first.
  void ActionSQLHistoryAddToSQLEditorExecute(bool AClear);
  void ActionSQLHistoryClearSQLHistoryExecute();

  // Running and ending the work of a tab.
  void ActionRunExecute();
  // Writes the edits held in the tab's result into its transaction, as its open work,
  // before the result goes. A failure is shown and keeps them held: false.
  bool PostResultEdits(SQLEditor::TsTabSheet& ATab);
  // A row-returning statement into the grid, counted unless it is an EXECUTE BLOCK;
  // with APlanOnly prepared only, for its plan.
  void ExecuteQuery(bool AExecuteBlock, bool APlanOnly = false);
  // Any other text, statement by statement, with one log line each.
  void ExecuteScript();
  // The fields of the tab's query that opened, and its total from the count query.
  void QueryAfterOpen(SQLEditor::TsTabSheet& ATab);
  // Status "Error.", the message in the text view, the caret where the message points,
  // counted from ALineOffset and the selection's first line; on the statement's first
  // line, from AColumnOffset characters in.
  void ShowStatementError(SQLEditor::TsTabSheet& ATab, const QString& AMessage, int ALineOffset,
                          int AColumnOffset = 0);
  enum TResultView { rvGrid, rvText, rvPlan };
  void ShowResultView(SQLEditor::TsTabSheet& ATab, TResultView AView);
  // Around each fetch of a tab's rows: what the statement wrote meanwhile (a selectable
  // procedure writes as its rows are read) is the tab's work.
  void QueryBeforeFetch(SQLEditor::TsTabSheet& ATab);
  void QueryAfterFetch(SQLEditor::TsTabSheet& ATab);
  // Grid edits not yet applied, or work a run left in the transaction.
  static bool HasOpenWork(const SQLEditor::TsTabSheet& ATab);
  // Asks whether to commit the tab's open work and ends it as answered. False when the
  // commit failed: the tab keeps the work still open, or the error in its text view.
  // Given ACancelled, the question offers Cancel too, which keeps the work and sets it.
  bool AskEndOpenWork(SQLEditor::TsTabSheet& ATab, bool* ACancelled = nullptr);
  bool AskEndTabsWork(bool AGridEditsOnly, bool ACanCancel);
  void CommitTransaction(SQLEditor::TsTabSheet& ATab);
  void RollbackTransaction(SQLEditor::TsTabSheet& ATab);
  // Appends a line, with the log's date and time prefix, to the tab's text view.
  void AddResultTextLine(SQLEditor::TsTabSheet& ATab, const QString& AText);
  void SetTransactionActions(const SQLEditor::TsTabSheet* ATab);
  void EndTransaction(bool ACommit);
  void ActionCloseResultExecute();
  void ActionSplitViewShowHide(bool AEditor);

  // The result panel's views and commands.
  void HookResultPanel(SQLEditor::TsTabSheet& ATab);
  void ActionTextExecute();
  void ActionShowPlanExecute();
  void ActionExportExecute();
  void ActionFetchAllExecute();
  void OpenResultCellEditor();
  void ResultFilterChange(SQLEditor::TsTabSheet& ATab);
  void DBGridAfterSort(TMyDBGrid& AGrid);
  void PanelBottomResize(SQLEditor::TsTabSheet& ATab);
  void PageControlChange(int AIndex);

  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

  bool FActionsSuspended = true;
  // While a script runs its log is the text view's next text: lines added meanwhile
  // would be overwritten, and a commit after every statement would add one each.
  bool FScriptRunning = false;
  bool FColorIsDark = false;
  TConnection* FConnection = nullptr;
  TIBCQuery* FDBObjectsQuery = nullptr;
  TField* FFieldSQLHistoryTIMESTAMP = nullptr;
  TField* FFieldSQLHistorySQL = nullptr;
  int FNumberOfNewEditor = 0;
  bool FModifiedEditors = false;
  QString FOriginalActionRunHint;
  int FPanelBottomHeight = 0;
  int FSQLHistoryHeight = 0;
  // The side grid's row under the mouse (hot-tracked); -1 when none.
  int FObjectGridHotRow = -1;
  QTimer* FSearchOnTypingTimer = nullptr;
  std::unique_ptr<TIBCQuery> FQueryParameters;
  std::unique_ptr<TIBCQuery> FQueryColumns;
};
