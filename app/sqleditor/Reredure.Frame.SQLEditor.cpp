/*
 * Runs the SQL editor's view of a connection: an object list on the left and, on the right, a page
 * control of editor tabs, each with its own transaction, queries and script. The constructor makes
 * the actions and widgets, then fills the object list, the stored layout and the SQL history,
 * which the tabs share. User commands come through actions that look up the active tab when they
 * run and do nothing while the frame is hidden. On closing, CloseQueries saves the history and
 * asks about each tab's open work before tabs are freed; the destructor stores the layout and
 * frees the grids ahead of their tables.
 */
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"
#include "app/workspace/Reredure.Frame.Database.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.StoredText.h"
#include "app/sqleditor/Reredure.Dialog.Replace.h"
#include "app/sqleditor/Reredure.Dialog.SQLStatementList.h"
#include "common/Reredure.Options.Container.h"
#include "common/Reredure.Utils.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "common/RoRuvazo.Messages.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.PageControl.h"
#include "controls/MyControl.Panel.h"
#include "platform/Action.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/DataSet.Fields.h"
#include "platform/Exception.h"
#include "platform/Firebird.Query.h"
#include "platform/Firebird.Script.h"
#include "platform/Skin.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/model/Rodizizi.Utils.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// ReadLayout and WriteLayout share this section and these keys. A changed name makes the value
// stored by the user's last session count as missing.
const QString SectionSQLEditor = QStringLiteral("SQLEditor");
const QString KeyPanelBottomHeight = QStringLiteral("PanelBottomHeight");
const QString KeySQLHistoryHeight = QStringLiteral("SQLHistoryHeight");
const QString KeyDBGridWidth = QStringLiteral("DBGridWidth");
// The history grid's hint shows this much of a statement.
constexpr int HistoryHintLength = 1024;

// The file's text, its encoding detected, in place of the editor's. The window shows the
// tab saying so at once, where the file dialog was: a big file takes a while, the editor
// painting its progress meanwhile.
void LoadEditorFile(SQLEditor::TRodizizi& AEditor, const QString& AFileName)
{
  const std::shared_ptr<IAutoCursor> cursor = SetAutoCursor(Qt::WaitCursor);
  QLabel& status = *AEditor.StatusPanelMessage();
  status.setText(QStringLiteral("Loading file..."));
  // Painted at once rather than by an update() request, which would wait for the event loop while
  // the load keeps this thread busy.
  AEditor.window()->repaint();
  // Clears the message on every way out, also when LoadFromFile throws.
  struct TStatusCleared
  {
    QLabel& Status;
    ~TStatusCleared() { Status.clear(); }
  } cleared{status};
  AEditor.LoadFromFile(AFileName);
  // Reached only after a complete load, so a file that failed to load leaves the editor's file
  // time as it was.
  AEditor.SetFileDateTime(QFileInfo(AFileName).lastModified());
}

// A stored height that is no height counts as none stored.
int StoredHeight(TIniFile& AIni, const QString& AKey)
{
  // A missing key and a negative number both give 0, which SQLHistoryGridHeight and
  // ResultPanelHeight answer with their default share of the panel.
  return std::max(0, AIni.ReadInteger(SectionSQLEditor, AKey, 0));
}

} // namespace

namespace SQLEditor {

TsTabSheet::~TsTabSheet()
{
  // The grid goes with the widgets, after the members: it must not see its data source go.
  if (FResultGrid)
    FResultGrid->SetDataSource(nullptr);
}

} // namespace SQLEditor

TSQLEditorFrame::TSQLEditorFrame(QWidget* AOwner, TConnection* AConnection, TIBCQuery* ADBObjectsQuery)
  : QWidget(AOwner)
  , FConnection(AConnection)
  , FDBObjectsQuery(ADBObjectsQuery)
{
  // The order matters from here to ReadLayout: LoadObjectGrid works on the grid and table that
  // CreateComponents sets up, and ReadLayout needs the grid and the splitter.
  CreateActions();
  CreateFormatActions();
  CreateObjectGridActions();
  CreateComponents();
  CreateFileActions();
  CreateEditActions();
  CreateSearchActions();
  CreatePrintActions();
  CreateEditorMenu();
  HookObjectGrid();
  FNumberOfNewEditor = 0;
  // Kept so that the hint Run starts with is still known after the action's hint changes.
  FOriginalActionRunHint = ActionRun->Hint();
  LoadObjectGrid();
  SetOptions();
  ReadLayout();
  // Open needs the field definitions that CreateComponents added, and the two field pointers can
  // be fetched only from then on. eventFilter uses the SQL one for the hint.
  MemTableSQLHistory.Open();
  FFieldSQLHistoryTIMESTAMP = &MemTableSQLHistory.FieldByName(QStringLiteral("TIMESTAMP"));
  FFieldSQLHistorySQL = &MemTableSQLHistory.FieldByName(QStringLiteral("SQL"));
  LoadSQLHistory();
  // A search rebuilds the rows from the records, which keep the order they were added in.
  // Sorted once the file is read: sorted while it is read, each entry would move the rest.
  MemTableSQLHistory.SetSortOrder(QStringLiteral("TIMESTAMP DESC"));
  // Ticks once a second for as long as the frame lives, as the timer is its child.
  FSearchOnTypingTimer = new QTimer(this);
  FSearchOnTypingTimer->setInterval(1000);
  connect(FSearchOnTypingTimer, &QTimer::timeout, this, [this] { SearchOnTypingTimerTimer(); });
  FSearchOnTypingTimer->start();
}

TSQLEditorFrame::~TSQLEditorFrame()
{
  // Comes first because it reads the width of DBGrid, which is deleted below.
  WriteLayout();
  // The dialog may never have been made, and then there is nothing to take back. Otherwise it has
  // to forget each editor while the tabs still exist.
  if (TReplaceDialog* dialog = TReplaceDialog::Instance())
    for (int i = 0; i < EditorTabCount(); ++i)
      dialog->RemoveEditorFromDictionary(EditorTab(i)->FEditor);
  // The tabs' grids show the frame's tables: they go first, and the grids' focus and
  // hint events on the way find no page control.
  delete std::exchange(PageControl, nullptr);
  delete std::exchange(DBGrid, nullptr);
}

void TSQLEditorFrame::CreateComponents()
{
  auto* layout = new QHBoxLayout(this);
  layout->setSpacing(0);
  Splitter = new QSplitter(Qt::Horizontal, this);
  // Keeps the user from dragging either side down to nothing.
  Splitter->setChildrenCollapsible(false);
  SetSkinSection(*Splitter, QStringLiteral("HLSPLITTERMAIN"));
  layout->addWidget(Splitter);

  // The fields have to be defined before Open, and FieldByName can find them only after it.
  MemTableDBGrid.FieldDefs().Add(QStringLiteral("POS"), ftSmallint);
  MemTableDBGrid.FieldDefs().Add(QStringLiteral("DATA"), ftString, 63);
  MemTableDBGrid.FieldDefs().Add(QStringLiteral("NAME"), ftString, 63);
  MemTableDBGrid.FieldDefs().Add(QStringLiteral("COMMENT"), ftWideString, 512);
  // DATA is also the grid's group field, so after POS the rows of one group stand together,
  // ordered by name.
  MemTableDBGrid.SetSortOrder(QStringLiteral("POS;DATA;NAME"));
  MemTableDBGrid.Open();
  MemTableDBGrid.FieldByName(QStringLiteral("POS")).SetVisible(false);
  DBGrid = new TMyDBGrid(Splitter);
  DBGrid->setObjectName(QStringLiteral("DBGrid"));
  DBGrid->setMinimumSize(150, 100);
  DBGrid->resize(250, DBGrid->height());
  DBGrid->SetDataSource(&DataSourceDBGrid);
  DBGrid->SetReadOnly(true);
  DBGrid->SetOptions(TDBGridOptions{dgTitles, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgRowSelect,
                                    dgAlwaysShowSelection});
  DBGrid->SetGroupFieldName(QStringLiteral("DATA"));
  DBGrid->SetSearchPanelVisible(true);
  DBGrid->SearchPanel().SetFilterOnTyping(true);

  PanelContent = new TMyPanel(Splitter);
  auto* contentLayout = new QVBoxLayout(PanelContent);
  contentLayout->setContentsMargins(0, 0, 0, 0);
  PageControl = new TMyPageControl(PanelContent);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->SetTabDragDrop(true);
  contentLayout->addWidget(PageControl);
  // Added in this order, the object list is at index 0 and the content at index 1. The stretch
  // factor below and the sizes in ReadLayout count on it.
  Splitter->addWidget(DBGrid);
  Splitter->addWidget(PanelContent);
  // Only the content has a stretch, so a wider window gives its new room to the editor and not to
  // the object list.
  Splitter->setStretchFactor(1, 1);
  // Pages the program chooses change the active tab as much as the user's choices.
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int AIndex) { PageControlChange(AIndex); });

  // This page is a button, not an editor, though it has the type of one. EditorTabCount leaves it
  // out of the count and GetActiveEditorTab answers null for it.
  TabSheetAddFile = new SQLEditor::TsTabSheet(PageControl);
  TabSheetAddFile->setObjectName(QStringLiteral("TabSheetAddFile"));
  TabSheetAddFile->SetTabType(ttButton);
  TabSheetAddFile->SetImageIndex(46);
  TabSheetAddFile->SetTabSkin(QStringLiteral("TRANSPARENT"));
  TabSheetAddFile->OnClickBtn = [this](TTabSheet&) { ActionNew->Execute(); };

  MemTableSQLHistory.FieldDefs().Add(QStringLiteral("TIMESTAMP"), ftDateTime);
  MemTableSQLHistory.FieldDefs().Add(QStringLiteral("SQL"), ftMemo);
}

// Makes an action that belongs to the frame. An empty AHint takes the caption, and an empty
// AExecute leaves the action disabled.
TAction* TSQLEditorFrame::AddAction(const QString& ACaption, const QString& AHint, const QKeySequence& AShortCut,
                                    std::function<void()> AExecute)
{
  auto* action = new TAction(this);
  action->setText(ACaption);
  action->SetHint(AHint.isEmpty() ? ACaption : AHint);
  SetActionShortcut(*action, AShortCut);
  // The shortcut works only while the focus is in the frame or one of its children, so other views
  // can use the same keys. Qt needs the addAction below for this, as it ties the action to the
  // frame.
  action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  SetActionExecute(*action, std::move(AExecute));
  addAction(action);
  return action;
}

// Wraps the function so that suspension is tested each time the action runs, not when it is set
// up. An action once disabled for want of a function is not enabled again by setting one here; the
// caller has to do that.
void TSQLEditorFrame::SetActionExecute(TAction& AAction, std::function<void()> AExecute)
{
  if (AExecute)
    AAction.OnExecute = [this, execute = std::move(AExecute)](TAction&) {
      // A suspended list acts on nothing: another view of the connection is shown.
      if (!FActionsSuspended)
        execute();
    };
  else
    AAction.setEnabled(false);
}

void TSQLEditorFrame::CreateActions()
{
  const QKeySequence none;
  ActionRun = AddAction(QStringLiteral("Run"), QString(), QKeySequence(Qt::CTRL | Qt::Key_Return),
                        [this] { ActionRunExecute(); });
  ActionSQLHistory = AddAction(QStringLiteral("SQL History"), QString(), QKeySequence(Qt::CTRL | Qt::Key_H),
                               [this] { ActionSQLHistoryExecute(); });
  ActionCommit = AddAction(QStringLiteral("Commit"), QString(), none, [this] { EndTransaction(true); });
  ActionRollback = AddAction(QStringLiteral("Rollback"), QString(), none, [this] { EndTransaction(false); });
  // A new frame has no tab and so no work to end; SetTransactionActions decides from the first tab
  // on.
  ActionCommit->setEnabled(false);
  ActionRollback->setEnabled(false);
  ActionShowPlan = AddAction(QStringLiteral("Show plan"), QString(), none, [this] { ActionShowPlanExecute(); });
  // The tab is looked up when the command runs, as the actions serve all tabs. Without an active
  // editor tab nothing happens.
  ActionGrid = AddAction(QStringLiteral("Grid"), QStringLiteral("View grid"), none, [this] {
    if (SQLEditor::TsTabSheet* tab = GetActiveEditorTab())
      ShowResultView(*tab, rvGrid);
  });
  ActionText = AddAction(QStringLiteral("Text"), QStringLiteral("View text"), none, [this] { ActionTextExecute(); });
  ActionPlan = AddAction(QStringLiteral("Plan"), QStringLiteral("View plan"), none, [this] {
    if (SQLEditor::TsTabSheet* tab = GetActiveEditorTab())
      ShowResultView(*tab, rvPlan);
  });
  // There is no result to look at yet.
  for (TAction* view : {ActionGrid, ActionText, ActionPlan})
    view->setEnabled(false);
  ActionCloseResult = AddAction(QStringLiteral("Close"), QString(), none, [this] { ActionCloseResultExecute(); });
  ActionExport = AddAction(QStringLiteral("Export"), QString(), none, [this] { ActionExportExecute(); });
  ActionFetchAll = AddAction(QStringLiteral("Fetch all"), QString(), none, [this] { ActionFetchAllExecute(); });
  ActionFetchAll->setCheckable(true);
  // The same option sets the fetch mode of each new tab's query in CreateTabDataAccess, so button
  // and query start out alike.
  ActionFetchAll->setChecked(OptionsContainer()->SQLEditorFetchAllEnabled());
  ActionSplitViewEditorShowHide = AddAction(QStringLiteral("Hide"), QStringLiteral("Show captions"), none,
                                            [this] { ActionSplitViewShowHide(true); });
  ActionSplitViewResultShowHide = AddAction(QStringLiteral("Hide"), QStringLiteral("Show captions"), none,
                                            [this] { ActionSplitViewShowHide(false); });
  ActionNew = AddAction(QStringLiteral("New"), QStringLiteral("Create a new file"), QKeySequence(Qt::CTRL | Qt::Key_N),
                        [this] { CreateEditorTab(QString()); });
  ActionSQLHistoryAddToSQLEditor = AddAction(QStringLiteral("Add to SQL editor"), QString(), none,
                                             [this] { ActionSQLHistoryAddToSQLEditorExecute(false); });
  ActionSQLHistoryAddToClearedSQLEditor = AddAction(QStringLiteral("Add to cleared SQL editor"), QString(), none,
                                                    [this] { ActionSQLHistoryAddToSQLEditorExecute(true); });
  ActionSQLHistoryClearSQLHistory = AddAction(QStringLiteral("Clear SQL history"), QStringLiteral("Clear"), none,
                                              [this] { ActionSQLHistoryClearSQLHistoryExecute(); });
  ActionAddToSQLStatementList = AddAction(QStringLiteral("Add to SQL statement list"), QString(),
                                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L), [this] {
                                            if (SQLEditor::TsTabSheet* tab = GetActiveEditorTab())
                                              TSQLStatementsDialog::Open(tab->FEditor->Text());
                                          });
  ActionSQLStatementList = AddAction(QStringLiteral("SQL statement list"), QString(), none,
                                     [] { TSQLStatementsDialog::Open(QString()); });
  // The menus hold the same action objects as the buttons, so an action's enabled and checked
  // state shows in both.
  PopupMenuSQLEditor = new QMenu(this);
  PopupMenuSQLEditor->addAction(ActionShowPlan);
  PopupMenuSQLEditor->addAction(ActionFetchAll);
  PopupMenuSQLEditor->addSeparator();
  PopupMenuSQLEditor->addAction(ActionAddToSQLStatementList);
  PopupMenuSQLEditor->addAction(ActionSQLStatementList);
  PopupMenuSQLHistory = new QMenu(this);
  PopupMenuSQLHistory->addAction(ActionSQLHistoryAddToSQLEditor);
  PopupMenuSQLHistory->addAction(ActionSQLHistoryAddToClearedSQLEditor);
  PopupMenuSQLHistory->addSeparator();
  PopupMenuSQLHistory->addAction(ActionSQLHistoryClearSQLHistory);
  // The search bar's commands come with the search panel; the bar already searches as
  // the user types.
  ActionSearchFindPrevious = AddAction(QStringLiteral("Find previous"), QString(), QKeySequence(Qt::SHIFT | Qt::Key_F3), {});
  ActionSearchFindNext = AddAction(QStringLiteral("Find next"), QString(), QKeySequence(Qt::Key_F3), {});
  ActionSearchFindAll = AddAction(QStringLiteral("Find all"), QString(), QKeySequence(Qt::ALT | Qt::Key_Return), {});
  ActionSearchMatchCase = AddAction(QStringLiteral("Match case"), QString(), none, {});
  ActionSearchWholeWords = AddAction(QStringLiteral("Whole words"), QString(), none, {});
  ActionSearchInSelection = AddAction(QStringLiteral("In selection"), QString(), none, {});
  ActionSearchClose = AddAction(QStringLiteral("Close"), QString(), none, {});
  for (TAction* toggle : {ActionSearchMatchCase, ActionSearchWholeWords, ActionSearchInSelection})
    toggle->setCheckable(true);

  // A closed button strip and the search bar's narrow buttons show the images alone.
  const std::pair<TAction*, QStyle::StandardPixmap> images[] = {
    {ActionRun, QStyle::SP_MediaPlay},
    {ActionSQLHistory, QStyle::SP_FileDialogDetailedView},
    {ActionCommit, QStyle::SP_DialogApplyButton},
    {ActionRollback, QStyle::SP_DialogCancelButton},
    {ActionGrid, QStyle::SP_FileDialogListView},
    {ActionText, QStyle::SP_FileIcon},
    {ActionPlan, QStyle::SP_FileDialogInfoView},
    {ActionCloseResult, QStyle::SP_DialogCloseButton},
    {ActionExport, QStyle::SP_DialogSaveButton},
    {ActionSplitViewEditorShowHide, QStyle::SP_ArrowRight},
    {ActionSplitViewResultShowHide, QStyle::SP_ArrowRight},
    {ActionSearchFindPrevious, QStyle::SP_ArrowUp},
    {ActionSearchFindNext, QStyle::SP_ArrowDown},
    {ActionSearchClose, QStyle::SP_TitleBarCloseButton}};
  for (const auto& [action, image] : images)
    action->setIcon(style()->standardIcon(image));
}

void TSQLEditorFrame::LoadObjectGrid()
{
  // The connection tab gives its object list the text once its database view knows it.
  if (!FDBObjectsQuery || FDBObjectsQuery->SQL().isEmpty())
    return;
  // The search filters no more: the rows come unfiltered and unsorted, and are sorted
  // once at the end; sorted or filtered while filling, the table would rebuild its view
  // after every row.
  DBGrid->SearchPanel().CancelSearchFilter();
  // Put back after the try block, so that a failed load does not leave the list unsorted for good.
  const QString order = MemTableDBGrid.SortOrder();
  MemTableDBGrid.SetSortOrder(QString());
  try
  {
    // Lives only inside the try block, so it is gone before the sort order is set again, also
    // after an error.
    TControlsDisabled disabled(MemTableDBGrid);
    MemTableDBGrid.EmptyTable();
    TIBCQuery& query = *FDBObjectsQuery;
    // An earlier load that failed on the way skipped the Close at the end, so the query may still
    // be open here.
    query.Close();
    query.ParamByName(QStringLiteral("FILTER")).SetAsInteger(2);
    query.Open();
    for (; !query.Eof(); query.Next())
    {
      MemTableDBGrid.Append();
      // POS and DATA are copied as they come; NAME and COMMENT go through functions that make them
      // fit for display.
      for (const char* name : {"POS", "DATA"})
        MemTableDBGrid.FieldByName(QLatin1String(name)).SetValue(query.FieldByName(QLatin1String(name)).Value());
      MemTableDBGrid.FieldByName(QStringLiteral("NAME")).SetValue(CatalogueText(query.FieldByName(QStringLiteral("NAME"))));
      MemTableDBGrid.FieldByName(QStringLiteral("COMMENT")).SetValue(ListedComment(query.FieldByName(QStringLiteral("COMMENT"))));
      MemTableDBGrid.Post();
    }
    query.Close();
    // The query belongs to the caller, so the parameter is not left set after the load.
    query.ParamByName(QStringLiteral("FILTER")).Clear();
  }
  catch (const Exception& e)
  {
    // The rows read before the error stay in the list.
    ShowErrorMessage(e.Message());
  }
  MemTableDBGrid.SetSortOrder(order);
  MemTableDBGrid.First();
}

void TSQLEditorFrame::ReadLayout()
{
  TIniFile ini(GetSettingsFileName(sfkIni));
  FPanelBottomHeight = StoredHeight(ini, KeyPanelBottomHeight);
  FSQLHistoryHeight = StoredHeight(ini, KeySQLHistoryHeight);
  // Without a stored width the grid keeps the one it was made with.
  const int width = ini.ReadInteger(SectionSQLEditor, KeyDBGridWidth, DBGrid->width());
  const QList<int> sizes = Splitter->sizes();
  // A stored width of 80 becomes 150, the grid's minimum. The second size is the content's present
  // one, or the grid's width when the splitter has no second size yet.
  Splitter->setSizes({std::max(width, DBGrid->minimumWidth()), sizes.value(1, width)});
  // WriteLayout stores the widget's own width, so it is set here as well and not left to the
  // splitter's next layout.
  DBGrid->resize(std::max(width, DBGrid->minimumWidth()), DBGrid->height());
}

void TSQLEditorFrame::WriteLayout()
{
  TIniFile ini(GetSettingsFileName(sfkIni));
  // The two heights are the frame's fields, not read from a panel: each tab has panels of its own,
  // and there may be no tab left by now.
  ini.WriteInteger(SectionSQLEditor, KeyPanelBottomHeight, FPanelBottomHeight);
  ini.WriteInteger(SectionSQLEditor, KeySQLHistoryHeight, FSQLHistoryHeight);
  ini.WriteInteger(SectionSQLEditor, KeyDBGridWidth, DBGrid->width());
}

void TSQLEditorFrame::SetVisible(bool AVisible)
{
  setVisible(AVisible);
  // Has to be set before ActionNew runs below, as a suspended action does nothing and the frame
  // would come up without an editor.
  FActionsSuspended = !AVisible;
  if (!AVisible)
    return;
  // One page means that only the add button is there.
  if (PageControl->PageCount() == 1)
    ActionNew->Execute();
  raise();
  if (SQLEditor::TsTabSheet* tab = GetActiveEditorTab())
  {
    tab->FPanelEditor->hide();
    tab->FPanelEditor->show();
    // A disabled editor cannot take the focus.
    if (tab->FEditor->isEnabled())
      tab->FEditor->setFocus();
  }
}

SQLEditor::TsTabSheet* TSQLEditorFrame::CreateEditorTab(const QString& AFileName)
{
  // Counts opened files too: after Untitled1 and one opened file the next new tab is Untitled3.
  ++FNumberOfNewEditor;
  auto* tab = new SQLEditor::TsTabSheet(PageControl);
  tab->setMinimumSize(TSkinManager::ScaleByDefault(100), TSkinManager::ScaleByDefault(100));
  // The new page was added behind the button, which moves back to the end here. EditorTab and
  // EditorTabCount rely on the button being the last page.
  TabSheetAddFile->SetPageIndex(PageControl->PageCount() - 1);
  const QString name = AFileName.isEmpty() ? QStringLiteral(" Untitled%1.sql").arg(FNumberOfNewEditor)
                                           : QFileInfo(AFileName).fileName();
  tab->setObjectName(name);
  tab->SetCaption(GetFileTabCaption(name, false));
  // The tab's transaction, queries and data source exist before its panels are built.
  CreateTabDataAccess(*tab);

  tab->Panel = new TMyPanel(tab);
  auto* tabLayout = new QVBoxLayout(tab);
  tabLayout->setContentsMargins(0, 0, 0, 0);
  tabLayout->addWidget(tab->Panel);
  CreateEditorPanel(*tab, AFileName);
  CreateResultPanel(*tab);
  ApplyOptionsToEditorTab(*tab);

  // Remembered because AssignTo below applies the options to the editor once more, after the load
  // may have changed the wrapping.
  bool wordWrap = tab->FEditor->WordWrap()->Active();
  if (!AFileName.isEmpty())
    try
    {
      // Shown while it loads, the tab shows the editor's progress.
      PageControl->SetActivePage(tab);
      LoadEditorFile(*tab->FEditor, AFileName);
      wordWrap = tab->FEditor->WordWrap()->Active();
    }
    catch (const Exception& e)
    {
      // The part read is no text to edit: saved, it would cut the file short.
      tab->FEditor->SetText(QString());
      tab->FEditor->SetFullFilename(QString());
      // The tab stays open with an empty editor, and the caller gets it as after a successful
      // load.
      ShowErrorMessage(e.Message());
    }
  OptionsContainer()->AssignTo(*tab->FEditor);
  // A file big enough to load with progress stays unwrapped, as the editor leaves it.
  tab->FEditor->WordWrap()->SetActive(wordWrap);
  if (OptionsContainer()->HighlightActiveTabSQLEditor())
    UpdateTabSkins(tab);
  PageControl->SetActivePage(tab);
  // Called here as well as from PageControlChange: a tab that was shown for loading is already the
  // current page, and Qt signals no change for it.
  SetTransactionActions(tab);
  tab->FEditor->setFocus();
  return tab;
}

// Gives the tab one transaction that its result query, count query and script share. A commit or
// rollback therefore ends all of the tab's work and leaves the other tabs alone.
void TSQLEditorFrame::CreateTabDataAccess(SQLEditor::TsTabSheet& ATab)
{
  const TOptionsContainer& options = *OptionsContainer();
  if (FConnection)
    ATab.FTransaction = CreateTransaction(*FConnection, false);
  ATab.FQuery = std::make_unique<TIBCQuery>(FConnection);
  ATab.FQuery->SetTransaction(ATab.FTransaction);
  // Edits in the result grid wait in the cache until they are applied, which is why UpdatesPending
  // counts as open work in AskEndTabsWork.
  ATab.FQuery->SetCachedUpdates(true);
  ATab.FQuery->SetAutoCommit(false);
  ATab.FQuery->SetFetchAll(options.SQLEditorFetchAllEnabled());
  ATab.FQuery->SetFetchRows(options.SQLEditorFetchRowsCount());
  // The handlers keep a reference to the tab. The tab owns the query that holds them, so they do
  // not outlive it.
  ATab.FQuery->BeforeFetch = [this, &ATab](TDataSet&) { QueryBeforeFetch(ATab); };
  ATab.FQuery->AfterFetch = [this, &ATab](TDataSet&) {
    QueryAfterFetch(ATab);
    if (SQLEditor::TsTabSheet* tab = GetActiveEditorTab(); tab && tab->FQuery->Active())
      tab->FLabelRecordCount->setText(GetRecordCountText(*tab->FQuery, tab->FRecordCount));
  };
  ATab.FQuery->AfterOpen = [this, &ATab](TDataSet&) { QueryAfterOpen(ATab); };
  // A result edit held in the cache is open work: Commit and Rollback follow it.
  ATab.FQuery->AfterPost = [this](TDataSet&) { SetTransactionActions(GetActiveEditorTab()); };
  ATab.FQuery->AfterDelete = ATab.FQuery->AfterPost;
  ATab.FQueryDataCount = std::make_unique<TIBCQuery>(FConnection);
  ATab.FQueryDataCount->SetTransaction(ATab.FTransaction);
  // The count is read once from front to back, so no rows need to be kept for going back.
  ATab.FQueryDataCount->SetUniDirectional(true);
  ATab.FQueryDataCount->SetAutoCommit(false);
  ATab.FDataSource = std::make_unique<TDataSource>(ATab.FQuery.get());
  ATab.FSQLScript = std::make_unique<TIBCScript>(FConnection);
  ATab.FSQLScript->SetTransaction(ATab.FTransaction);
  // With both settings off, neither data changes nor DDL of a script are committed on their own;
  // they wait for the user's Commit.
  ATab.FSQLScript->SetAutoCommit(false);
  ATab.FSQLScript->SetAutoDDL(false);
  ATab.FUpdatesPending = false;
}

SQLEditor::TsTabSheet* TSQLEditorFrame::GetActiveEditorTab() const
{
  // A tab being made or freed is no editor tab yet or any more.
  auto* tab = dynamic_cast<SQLEditor::TsTabSheet*>(PageControl->ActivePage());
  // Null for the add button, for a page of another type and for a tab whose editor does not exist,
  // so callers may use FEditor without a test of their own.
  return tab == TabSheetAddFile || (tab && !tab->FEditor) ? nullptr : tab;
}

int TSQLEditorFrame::EditorTabCount() const
{
  // One less than the pages, for the add button at the end.
  return PageControl->PageCount() - 1;
}

SQLEditor::TsTabSheet* TSQLEditorFrame::EditorTab(int AIndex) const
{
  // The cast needs no check at run time, since the pages before the add button are editor tabs. An
  // index outside them gives null.
  return AIndex >= 0 && AIndex < EditorTabCount() ? static_cast<SQLEditor::TsTabSheet*>(PageControl->Pages(AIndex))
                                                  : nullptr;
}

// With nothing stored the grid gets a quarter of the panel, otherwise the stored height up to half
// of it. In a panel of 400, 0 gives 100, 150 stays 150 and 300 is cut to 200.
int TSQLEditorFrame::SQLHistoryGridHeight(int AStored, int APanelHeight)
{
  const int half = APanelHeight / 2;
  if (AStored <= 0)
    return half / 2;
  return AStored < half ? AStored : half;
}

// As for the history grid, but with a third as the default: in a panel of 600, 0 gives 200, 250
// stays 250 and 450 is cut to 300.
int TSQLEditorFrame::ResultPanelHeight(int AStored, int APanelHeight)
{
  const int half = APanelHeight / 2;
  if (AStored <= 0)
    return APanelHeight / 3;
  return AStored < half ? AStored : half;
}

// Ends the frame's use of the connection in a fixed order: save the history, ask about open work,
// close the queries, then free the tabs if the options say so.
void TSQLEditorFrame::CloseQueries()
{
  // The history table is open from the frame's creation until the first call.
  if (!MemTableSQLHistory.Active())
    return;
  try
  {
    // A history that cannot be saved is reported and does not keep the connection from closing.
    SaveSQLHistory();
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
  // Also marks the call as done, as the test at the top goes by the table being open. The
  // questions below are thus asked once.
  MemTableSQLHistory.Close();
  // The connection closes all the same: a failed commit's work goes with it.
  AskEndTabsWork(false, false);
  // Queries close only after the questions, since closing first would drop the grid edits that are
  // asked about.
  for (int i = EditorTabCount() - 1; i >= 0; --i)
  {
    SQLEditor::TsTabSheet& tab = *EditorTab(i);
    tab.FSQLHistoryGrid->hide();
    tab.FQuery->Close();
    tab.FQueryDataCount->Close();
  }
  // Freeing the tabs comes after the questions about their work.
  if (OptionsContainer()->SQLEditorSaveModifiedFiles())
    CloseAllEditorTabs(false);
  SetTransactionActions(GetActiveEditorTab());
}

// For transactions that ended without the tab's own Commit or Rollback. A tab whose transaction is
// still active keeps its pending mark.
void TSQLEditorFrame::ForgetEndedWork()
{
  for (int i = 0; i < EditorTabCount(); ++i)
    if (!EditorTab(i)->FTransaction->Active())
      EditorTab(i)->FUpdatesPending = false;
  SetTransactionActions(GetActiveEditorTab());
}

bool TSQLEditorFrame::AskEndAllOpenWork()
{
  // False when the user cancelled or when some tab's work could not be ended, so the caller can
  // stop what it was about to do.
  return AskEndTabsWork(false, true);
}

void TSQLEditorFrame::AskEndGridEdits()
{
  // The answer is not needed: edits that could not be applied stay pending and have already been
  // reported.
  AskEndTabsWork(true, false);
}

// Asks tab by tab, from the last to the first, and returns true only if no tab kept its work.
// AGridEditsOnly leaves out tabs without cached edits; ACanCancel lets the user break off the
// whole round.
bool TSQLEditorFrame::AskEndTabsWork(bool AGridEditsOnly, bool ACanCancel)
{
  bool cancelled = false;
  bool ended = true;
  // The try stands inside the loop, so an error in one tab does not end the round for the others.
  for (int i = EditorTabCount() - 1; i >= 0; --i)
    try
    {
      SQLEditor::TsTabSheet& tab = *EditorTab(i);
      if (AGridEditsOnly && !tab.FQuery->UpdatesPending())
        continue;
      // A null pointer tells AskEndOpenWork that cancelling is not on offer; cancelled then stays
      // false and the loop goes through all tabs.
      if (AskEndOpenWork(tab, ACanCancel ? &cancelled : nullptr))
        continue;
      ended = false;
      // The tabs after this one are not asked any more. Those already dealt with stay as they are,
      // since ended work cannot be taken back.
      if (cancelled)
        break;
      // The refused commit's error went into the tab's text view, which the user does
      // not see while another view or tab is on show: the work stays, and why is told.
      if (!isVisible() || GetActiveEditorTab() != &tab)
        ShowErrorMessage(tab.FResultRodizizi->Text());
    }
    catch (const Exception& e)
    {
      // Grid edits that fail to apply stay pending; the other tabs are still asked.
      ShowErrorMessage(e.Message());
      ended = false;
    }
  // Runs after a cancel too, because some tabs may have been committed or rolled back before it.
  SetTransactionActions(GetActiveEditorTab());
  return ended;
}

void TSQLEditorFrame::PageControlChange(int AIndex)
{
  // Qt tells of the new page before the page control has taken it as its active page.
  if (!PageControl)
    return;
  // Taken by index and not through GetActiveEditorTab, which would still answer with the page
  // being left.
  auto* tab = dynamic_cast<SQLEditor::TsTabSheet*>(PageControl->Pages(AIndex));
  UpdateTabSkins(tab);
  SetTransactionActions(tab);
}

void TSQLEditorFrame::DBGridSetFocus()
{
  // Two enabled actions with one shortcut fire neither: while the grid has the focus,
  // Ctrl+Enter belongs to the history, not to Run.
  const QList<QKeySequence> ctrlEnter = ShortcutWithKeypadEnter(QKeySequence(Qt::CTRL | Qt::Key_Return));
  QList<QKeySequence> run = ActionRun->shortcuts();
  // Only the Ctrl+Enter forms go, main key and keypad alike; other shortcuts that Run may have
  // keep working.
  run.removeIf([&ctrlEnter](const QKeySequence& AShortCut) { return ctrlEnter.contains(AShortCut); });
  ActionRun->setShortcuts(run);
  SetActionShortcut(*ActionSQLHistoryAddToSQLEditor, QKeySequence(Qt::Key_Return));
  SetActionShortcut(*ActionSQLHistoryAddToClearedSQLEditor, QKeySequence(Qt::CTRL | Qt::Key_Return));
}

void TSQLEditorFrame::DBGridKillFocus()
{
  // The history gives up its keys before Run gets its own back, so that Ctrl+Enter never belongs
  // to two enabled actions.
  ActionSQLHistoryAddToSQLEditor->setShortcut(QKeySequence());
  ActionSQLHistoryAddToClearedSQLEditor->setShortcut(QKeySequence());
  SetRunShortcuts();
}

void TSQLEditorFrame::DBGridColumnsDataHintShow(const QPoint& AGlobalPos, const QString& AText)
{
  // A statement of 1500 characters shows its first 1024 and "..."; one of exactly 1024 is shown
  // whole, without dots.
  QString text = AText.left(HistoryHintLength);
  if (AText.size() > HistoryHintLength)
    text += QStringLiteral("...");
  QToolTip::showText(AGlobalPos, text, this);
}

bool TSQLEditorFrame::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  // Events still arrive while the destructor frees the tabs, when PageControl is already null.
  // Only the active tab's history grid is looked at.
  const SQLEditor::TsTabSheet* tab = PageControl ? GetActiveEditorTab() : nullptr;
  if (tab && tab->FSQLHistoryGrid && AWatched == &tab->FSQLHistoryGrid->View())
  {
    // The focus events are only noted and go on to the view, which needs them itself.
    if (AEvent->type() == QEvent::FocusIn)
      DBGridSetFocus();
    else if (AEvent->type() == QEvent::FocusOut)
      DBGridKillFocus();
  }
  // Qt sends tooltip events to the viewport, not to the view, so this watches another object than
  // the focus test above.
  if (tab && tab->FSQLHistoryGrid && AWatched == tab->FSQLHistoryGrid->View().viewport() &&
      AEvent->type() == QEvent::ToolTip)
  {
    const auto* help = static_cast<QHelpEvent*>(AEvent);
    const QTableView& view = tab->FSQLHistoryGrid->View();
    // The event's position is relative to the viewport, as indexAt expects. Below the last row the
    // index is invalid and no hint comes up.
    const QModelIndex index = view.indexAt(help->pos());
    // The column is known by its title, so it is found wherever it stands in the grid.
    if (index.isValid() && view.model()->headerData(index.column(), Qt::Horizontal).toString() == QLatin1String("SQL"))
    {
      DBGridColumnsDataHintShow(help->globalPos(),
                                MemTableSQLHistory.RecordText(index.row(), FFieldSQLHistorySQL->Index(), false));
      // Handled here, so the view does not show or hide a tooltip of its own afterwards.
      return true;
    }
  }
  return QWidget::eventFilter(AWatched, AEvent);
}
