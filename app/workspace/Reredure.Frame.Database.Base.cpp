/*
 * Builds a database object's page frame: a page control with a read-only source editor and its
 * find bar, to which derived frames can add queries and grids. Construct runs after the
 * constructor and any AddQuery calls; it collects the controls into lists, and SetOptions later
 * styles whatever those lists hold. Data sets open on demand: SetVisible and a page change both
 * lead to OpenTabData, which opens what the active page shows. Refreshing works on queries already
 * open or left over from a failed refresh, and gathers the errors into one exception. Find and
 * copy act on whichever control has the focus.
 */
#include "app/workspace/Reredure.Frame.Database.Base.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/workspace/Reredure.Frame.Database.Queries.h"
#include "app/workspace/Reredure.Frame.Database.h"
#include "app/workspace/Reredure.Workspace.Images.h"
#include "common/Reredure.Options.Container.h"
#include "common/Reredure.Utils.h"
#include "common/RoRuvazo.Messages.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.PageControl.h"
#include "controls/MyControl.Panel.h"
#include "platform/Action.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/DataSet.Fields.h"
#include "platform/DataSource.h"
#include "platform/Encoding.h"
#include "platform/Firebird.Error.h"
#include "platform/Firebird.Query.h"
#include "platform/ImageList.h"
#include "platform/Skin.h"
#include "platform/Trim.h"
#include "rodizizi/control/Rodizizi.DBRodizizi.h"
#include "rodizizi/control/Rodizizi.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const char CharsetMayBeWrong[] = "Charset of the connection may be wrong.";
// The SQL code of the conversion errors a wrong connection character set gives.
constexpr int CharsetErrorCode = -802;

// The text of a failed grid opening: the message, a blank line and, for a conversion
// error, the hint at the character set.
QString GridOpenErrorText(const Exception& AError)
{
  QString text = AError.Message() + QStringLiteral("\r\n\r\n");
  // Either code may carry the number, so both are compared. An error that isn't an EIBCError, or
  // that has other codes, gives just the message and the blank line.
  if (const auto* error = dynamic_cast<const EIBCError*>(&AError);
      error && (error->SQLErrorCode() == CharsetErrorCode || error->ErrorCode() == CharsetErrorCode))
    text += QLatin1String(CharsetMayBeWrong);
  return text;
}

// Without a selection the clipboard keeps its previous content.
void CopySelection(TCustomRodizizi& AEditor)
{
  if (AEditor.SelectionAvailable())
    QApplication::clipboard()->setText(AEditor.SelectedText());
}

} // namespace

// The frame starts without a Qt parent; AOwner is merely remembered, and Construct works out the
// real parent from it. Until then the frame is hidden and its queries have no connection from
// here.
TDatabaseBaseFrame::TDatabaseBaseFrame(QWidget* AOwner, TConnection* AConnection, const QString& AObjectName)
  : QFrame(nullptr)
  , FOwner(AOwner)
  , FConnection(AConnection)
  , FObjectName(AObjectName)
{
  setVisible(false);
  setFrameShape(QFrame::NoFrame);
  resize(662, 496);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  PageControl = new TMyPageControl(this);
  PageControl->setMinimumSize(80, 40);
  PageControl->SetTabDragDrop(false);
  layout->addWidget(PageControl);
  CreateActions();
  CreateSourcePage();
}

TDatabaseBaseFrame::~TDatabaseBaseFrame() = default;

void TDatabaseBaseFrame::CreateActions()
{
  // Creates one action, stores it in the given member and ties it to a handler method. Adding it
  // to the frame makes the shortcut work, and listing it in FActions lets SetActionsEnabled switch
  // it.
  const auto add = [this](TAction*& AAction, const QString& ACaption, const QString& AHint, int AImage,
                          QKeySequence AShortCut, void (TDatabaseBaseFrame::*AHandler)()) {
    AAction = new TAction(this);
    AAction->setText(ACaption);
    AAction->SetHint(AHint);
    // A negative index, as Copy passes, means no icon.
    if (AImage >= 0)
      AAction->setIcon(VirtualImageListSmall().Icon(AImage));
    AAction->setShortcut(AShortCut);
    // Keys reach the frame's actions only while it shows and has the focus inside.
    AAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    AAction->OnExecute = [this, AHandler](TAction&) { (this->*AHandler)(); };
    addAction(AAction);
    FActions.push_back(AAction);
  };
  add(ActionFind, QStringLiteral("Find"), QStringLiteral("Find"), 14, QKeySequence(Qt::CTRL | Qt::Key_F),
      &TDatabaseBaseFrame::ActionFindExecute);
  add(EditCopy, QStringLiteral("&Copy"), QStringLiteral("Copy"), -1, QKeySequence(Qt::CTRL | Qt::Key_C),
      &TDatabaseBaseFrame::EditCopyExecute);
}

void TDatabaseBaseFrame::CreateSourcePage()
{
  TabSheetSource = new TTabSheet(PageControl);
  TabSheetSource->SetCaption(QStringLiteral("Source"));
  auto* sheetLayout = new QVBoxLayout(TabSheetSource);
  sheetLayout->setContentsMargins(0, 0, 0, 0);
  sheetLayout->setSpacing(0);
  PanelSource = new TMyPanel(TabSheetSource);
  sheetLayout->addWidget(PanelSource);
  auto* layout = new QVBoxLayout(PanelSource);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  RodiziziSource = new Rodizizi::TRodizizi(PanelSource);
  RodiziziSource->SetReadOnly(true);
  // With this policy Qt builds the context menu from the widget's own actions, so the order of the
  // addAction calls below is the menu order: Find, separator, Copy.
  RodiziziSource->setContextMenuPolicy(Qt::ActionsContextMenu);
  RodiziziSource->addAction(ActionFind);
  auto* divider = new QAction(RodiziziSource);
  divider->setSeparator(true);
  RodiziziSource->addAction(divider);
  RodiziziSource->addAction(EditCopy);
  layout->addWidget(RodiziziSource, 1);
  CreateFindBar();
}

void TDatabaseBaseFrame::CreateFindBar()
{
  // The bar is created here but enters the layout in Construct, where the options decide its side.
  // The members set below are shortcuts to the bar's own controls and actions.
  PanelSourceSearch = new TSourceSearchBar(*RodiziziSource, sakFindOrFocusEditor, VirtualImageListSmall(), PanelSource);
  EditSourceSearchText = PanelSourceSearch->EditSourceSearchText;
  LabelSourceSearchResult = PanelSourceSearch->LabelSourceSearchResult;
  ActionSearchFindPrevious = PanelSourceSearch->ActionSearchFindPrevious;
  ActionSearchFindNext = PanelSourceSearch->ActionSearchFindNext;
  ActionSearchClose = PanelSourceSearch->ActionSearchClose;
  // Keys reach the bar's actions only while the frame shows and has the focus inside.
  for (TAction* action : PanelSourceSearch->Actions())
  {
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    FActions.push_back(action);
  }
}

// Second stage of construction, to be run once: another run would append the same controls to the
// lists and put a second strip on each sheet. Queries have to be registered through AddQuery
// beforehand, or the loop below gives them no connection.
void TDatabaseBaseFrame::Construct()
{
  QWidget* parentToBe = FOwner;
  // Inside a workspace the frame goes into its PanelFrame; with another owner it goes directly
  // into that owner, and with none it stays parentless.
  if (auto* workspace = dynamic_cast<TDatabaseFrame*>(FOwner))
    parentToBe = workspace->PanelFrame;
  // Has to precede SetOptions, which styles the lists filled here.
  CollectControls(*this);
  // The editor gets the connection's encoding before LoadData runs, so text loaded there meets the
  // right one.
  if (FConnection && FConnection->Encoding())
    RodiziziSource->Lines()->SetEncoding(FConnection->Encoding());
  for (TIBCQuery* query : FQueries)
    query->SetConnection(FConnection);
  SetOptions();
  LoadData();
  if (parentToBe)
    resize(parentToBe->width() - 1, parentToBe->height() - 1);
  setObjectName(QString());
  // Activates the first visible page. OnChange is assigned further down, so this choice doesn't
  // run PageControlChange and opens no data.
  for (int i = 0; i < PageControl->PageCount(); ++i)
    if (PageControl->Pages(i)->TabVisible())
    {
      PageControl->SetActivePage(PageControl->Pages(i));
      break;
    }
  HookGridsAfterSort();
  // The frame stays hidden after being reparented; SetVisible shows it and opens the active page's
  // data.
  setParent(parentToBe);
  setVisible(false);
  InitializeView();
  const TOptionsContainer& options = *OptionsContainer();
  auto* sourceLayout = static_cast<QVBoxLayout*>(PanelSource->layout());
  // The layout already holds the editor at index 0, so inserting at 0 puts the bar above it and
  // inserting at 1 puts it below.
  sourceLayout->insertWidget(options.SearchBarAlign() != 0 ? 0 : 1, PanelSourceSearch);
  PanelSourceSearch->setVisible(options.SearchVisible());
  PageControl->OnChange = [this](TPageControl&) { PageControlChange(); };
  SetTabSkins();
}

// Keeps the address alone, so the query must stay alive as long as this frame may refresh or close
// it. The order of registration is the order of refreshing.
void TDatabaseBaseFrame::AddQuery(TIBCQuery& AQuery)
{
  FQueries.push_back(&AQuery);
}

// Walks the control tree recursively and sorts what it finds into the lists by type, the first
// matching cast winning. It descends into pages, sheets, panels and splitters; controls inside any
// other kind of widget are not found.
void TDatabaseBaseFrame::CollectControls(QWidget& AContainer)
{
  for (QObject* child : AContainer.children())
  {
    auto* control = qobject_cast<QWidget*>(child);
    // Skips non-widget children such as layouts and actions, and widgets that are windows of their
    // own.
    if (!control || control->isWindow())
      continue;
    if (auto* grid = dynamic_cast<TMyDBGrid*>(control))
      FDBGridList.push_back(grid);
    else if (auto* pages = dynamic_cast<TMyPageControl*>(control))
    {
      FPageControlList.push_back(pages);
      for (int i = 0; i < pages->PageCount(); ++i)
        CollectControls(*pages->Pages(i));
    }
    else if (auto* sheet = dynamic_cast<TTabSheet*>(control))
      CollectControls(*sheet);
    else if (auto* panel = dynamic_cast<TMyPanel*>(control))
      CollectControls(*panel);
    else if (auto* editor = dynamic_cast<TCustomRodizizi*>(control))
      FRodiziziList.push_back(editor);
    else if (auto* splitter = qobject_cast<QSplitter*>(control))
    {
      FSplitterList.push_back(splitter);
      CollectControls(*splitter);
    }
  }
  auto* sheet = dynamic_cast<TTabSheet*>(&AContainer);
  if (!sheet)
    return;
  // The 2-pixel strip that marks the active page's top while highlighting is on.
  FTabSheetList.push_back(sheet);
  // Created after the loop above, because a new child would change the children list while it is
  // being walked. It also keeps the strip out of the walk.
  auto* strip = new TMyPanel(sheet);
  strip->setFixedHeight(2);
  SetSkinSection(*strip, QStringLiteral("HLPANEL"));
  // A sheet whose layout is not a box layout gets its strip as a child, but no place in the
  // layout.
  if (auto* layout = qobject_cast<QBoxLayout*>(sheet->layout()))
    layout->insertWidget(0, strip);
  FHighlightPanelList.push_back(strip);
}

// Searches the whole tree at each call, so it also finds grids that CollectControls doesn't reach
// or that were added after it ran.
std::vector<TMyDBGrid*> TDatabaseBaseFrame::Grids() const
{
  // The grid has no meta-object of its own, so a cast through Qt's would take any frame.
  std::vector<TMyDBGrid*> grids;
  for (QWidget* child : findChildren<QWidget*>())
    if (auto* grid = dynamic_cast<TMyDBGrid*>(child))
      grids.push_back(grid);
  return grids;
}

void TDatabaseBaseFrame::HookGridsAfterSort()
{
  for (TMyDBGrid* grid : Grids())
    grid->OnAfterSort = [this](TMyDBGrid& AGrid) { DBGridAfterSort(AGrid); };
}

// Applies the current options to the collected controls. It sets absolute values and adds nothing,
// so it can run again after the options change.
void TDatabaseBaseFrame::SetOptions()
{
  const TOptionsContainer& options = *OptionsContainer();
  const bool highlight = HighlightActiveTab();
  for (TMyPanel* strip : FHighlightPanelList)
    strip->setVisible(highlight);
  for (TMyPageControl* pages : FPageControlList)
    pages->setContentsMargins(QMargins());
  const int titleHeight = TSkinManager::ScaleByDefault(19);
  const int rowHeight = TSkinManager::ScaleByDefault(17);
  for (TMyDBGrid* grid : FDBGridList)
  {
    grid->setContentsMargins(highlight ? QMargins(0, 1, 0, 0) : QMargins(3, 3, 3, 3));
    grid->setFrameShape(highlight ? QFrame::NoFrame : QFrame::Box);
    grid->SetTitleHeight(titleHeight);
    grid->SetRowHeight(rowHeight);
  }
  for (TTabSheet* sheet : FTabSheetList)
    SetSkinSection(*sheet, highlight ? QStringLiteral("PANEL") : QString());
  for (TCustomRodizizi* editor : FRodiziziList)
  {
    ApplyHighlighter(*editor, QStringLiteral("SQL"));
    editor->setContentsMargins(highlight ? QMargins() : QMargins(2, 2, 2, 2));
  }
  for (QSplitter* splitter : FSplitterList)
  {
    splitter->setContentsMargins(highlight ? QMargins() : QMargins(2, 2, 2, 2));
    SetSkinSection(*splitter, QStringLiteral("HLSPLITTER"));
  }
  options.AssignTo(*RodiziziSource);
  // Set after AssignTo, so the source stays read-only whatever the options put into the editor.
  RodiziziSource->SetReadOnly(true);
  setContentsMargins(highlight ? QMargins(0, 2, 0, 0) : QMargins());
  SetSkinSection(*this, highlight ? QStringLiteral("PANEL_LOW") : QString());
  SetTabSkins();
}

void TDatabaseBaseFrame::SetTabSkins()
{
  SetTabSkins(*PageControl);
}

bool TDatabaseBaseFrame::HighlightActiveTab() const
{
  return OptionsContainer()->HighlightActiveTabDBObject();
}

void TDatabaseBaseFrame::SetTabSkins(TPageControl& APageControl)
{
  SetTabSkins(APageControl, OptionsContainer()->HighlightActiveTabDBObject());
}

// Marks each page with a skin name. With three pages and the second one active they get
// HLTAB_NOBORDER, HLTAB, HLTAB_NOBORDER; without highlighting all get an empty name, which clears
// earlier marks.
void TDatabaseBaseFrame::SetTabSkins(TPageControl& APageControl, bool AHighlight)
{
  const bool highlight = AHighlight;
  for (int i = 0; i < APageControl.PageCount(); ++i)
  {
    TTabSheet* page = APageControl.Pages(i);
    QString skin;
    if (highlight)
      skin = page == APageControl.ActivePage() ? QStringLiteral("HLTAB") : QStringLiteral("HLTAB_NOBORDER");
    page->setProperty("TabSkin", skin);
  }
}

void TDatabaseBaseFrame::SetActionsEnabled(bool AEnabled)
{
  for (TAction* action : FActions)
    action->setEnabled(AEnabled);
}

// Differs from Qt's setVisible, which it calls, by also switching the actions and opening the
// active page's data. Callers that use the lower-case one get neither.
void TDatabaseBaseFrame::SetVisible(bool AVisible)
{
  setVisible(AVisible);
  SetActionsEnabled(AVisible);
  if (!AVisible)
    return;
  // Qt reports a widget visible only when its ancestors are shown too, so under a hidden parent no
  // data is opened.
  if (PageControl->isVisible())
    if (TTabSheet* page = PageControl->ActivePage())
      OpenTabData(*page);
  raise();
}

// Opens the data sets behind the page's editors and grids, descending through panels and
// splitters. Where several grids can take the focus, each takes it in turn and the last one keeps
// it.
void TDatabaseBaseFrame::OpenTabData(QWidget& APage)
{
  for (QObject* child : APage.children())
  {
    if (auto* panel = dynamic_cast<TMyPanel*>(child))
      OpenTabData(*panel);
    else if (auto* splitter = qobject_cast<QSplitter*>(child))
      OpenTabData(*splitter);
    else if (auto* editor = dynamic_cast<TCustomDBRodizizi*>(child))
    {
      if (TDataSource* source = editor->DataSource(); source && source->DataSet())
        OpenDataSet(*source->DataSet());
    }
    else if (auto* grid = dynamic_cast<TMyDBGrid*>(child))
    {
      TDataSet* dataSet = grid->DataSet();
      // A grid without data, or whose data failed to open, is neither sized nor focused; the loop
      // goes on with the next control.
      if (!dataSet || !OpenDataSet(*dataSet))
        continue;
      // Sized at the first successful opening only, so widths changed later survive a return to
      // the page.
      if (!grid->AutoSized())
      {
        AutoSizeDBGridColumns(*grid, true);
        grid->SetAutoSized(true);
      }
      // The grid takes the focus through its view; the grid itself has no focus policy.
      if (grid->isVisible() && grid->isEnabled() && grid->View().focusPolicy() != Qt::NoFocus)
        grid->setFocus();
    }
  }
}

// Returns true for a data set that is open already or opens now. A failure is shown to the user
// rather than thrown, so the page's other controls still get their data.
bool TDatabaseBaseFrame::OpenDataSet(TDataSet& ADataSet)
{
  try
  {
    if (!ADataSet.Active())
      ADataSet.Open();
    return true;
  }
  catch (const Exception& e)
  {
    // Leaves the data set inactive, so the next visit to the page tries to open it again.
    ADataSet.Close();
    ShowErrorMessage(GridOpenErrorText(e));
    return false;
  }
}

// Every query gets its turn before the exception is thrown, and by then the grids' layouts have
// been released.
void TDatabaseBaseFrame::RefreshQueries()
{
  QStringList failures;
  RefreshOpenQueries(failures);
  RaiseCollected(failures);
}

void TDatabaseBaseFrame::RefreshOpenQueries(QStringList& AFailures)
{
  const std::vector<TMyDBGrid*> grids = Grids();
  for (TMyDBGrid* grid : grids)
    grid->BeginLayout();
  // Releases the same grids that were locked above, even if something other than Exception escapes
  // from a query.
  const auto endLayout = qScopeGuard([&grids] {
    for (TMyDBGrid* grid : grids)
      grid->EndLayout();
  });
  for (TIBCQuery* query : FQueries)
  {
    // Queries that were never opened stay closed. One that failed in an earlier refresh is tried
    // again although it may now be inactive: if Refresh left it closed, the next run calls Open,
    // and success takes it off the failed set.
    if (!query->Active() && !FRefreshFailed.contains(query))
      continue;
    if (RunCollecting(AFailures, [query] { query->Active() ? query->Refresh() : query->Open(); }))
      FRefreshFailed.erase(query);
    else
      FRefreshFailed.insert(query);
  }
}

// Runs one step and turns an Exception into a collected message and a false result. Equal messages
// are kept once, so ten queries failing on the same lost connection report it a single time.
bool TDatabaseBaseFrame::RunCollecting(QStringList& AFailures, const std::function<void()>& AStep)
{
  try
  {
    AStep();
    return true;
  }
  catch (const Exception& e)
  {
    if (!AFailures.contains(e.Message()))
      AFailures << e.Message();
    return false;
  }
}

void TDatabaseBaseFrame::RaiseCollected(const QStringList& AFailures)
{
  if (!AFailures.isEmpty())
    throw Exception(AFailures.join(QStringLiteral("\n\n")));
}

void TDatabaseBaseFrame::CloseQueries()
{
  // Without this, the next refresh would reopen queries that had failed before they were closed
  // here.
  FRefreshFailed.clear();
  for (TIBCQuery* query : FQueries)
    query->Close();
}

void TDatabaseBaseFrame::SelectDBObject(const QString& AName, int AKind)
{
  auto* workspace = dynamic_cast<TDatabaseFrame*>(FOwner);
  // The owner may be the workspace itself or a widget directly inside it; with neither, the call
  // does nothing.
  if (!workspace && FOwner)
    workspace = dynamic_cast<TDatabaseFrame*>(FOwner->parentWidget());
  if (!workspace)
    return;
  workspace->SelectDBObject(Trim(AName), AKind);
}

// Handler for queries whose SQL has an OBJECT_NAME parameter: it fills in the name before the
// query runs. Other kinds of data set pass through untouched.
void TDatabaseBaseFrame::QueryBeforeOpen(TDataSet& ADataSet)
{
  if (auto* query = dynamic_cast<TIBCQuery*>(&ADataSet))
    query->ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(FObjectName);
}

void TDatabaseBaseFrame::PageControlChange()
{
  SetTabSkins();
  // A hidden frame just updates its tab skins; its data waits for SetVisible.
  if (isVisible())
    if (TTabSheet* page = PageControl->ActivePage())
      OpenTabData(*page);
}

void TDatabaseBaseFrame::DBGridAfterSort(TMyDBGrid& AGrid)
{
  if (OptionsContainer()->DBGridsAutoSizeColumnsAfterSort())
    AutoSizeDBGridColumns(AGrid, true);
  // Sorting moves the records, so the cursor goes back to the top of the new order.
  if (TDataSet* dataSet = AGrid.DataSet(); dataSet && dataSet->Active())
    dataSet->First();
}

void TDatabaseBaseFrame::ApplyHighlighter(TCustomRodizizi& AEditor, const QString& AHighlighterName) const
{
  if (TMainDataModule* module = MainDataModule())
    module->SetEditorHighlighter(&AEditor, AHighlighterName);
}

namespace {

bool IsStoredText(const TField& AField)
{
  return AField.DataType() == ftVarBytes || AField.DataType() == ftBytes || AField.DataType() == ftBlob;
}

} // namespace

// Works on the fields present at the time of the call, so the data set must have its fields by
// then. Fields of other types keep their own text.
void ShowStoredTexts(TDataSet& ADataSet)
{
  for (int i = 0; i < ADataSet.FieldCount(); ++i)
    if (TField& field = ADataSet.Fields(i); IsStoredText(field))
      field.OnGetText = [](TField& ASender, QString& AText, bool) { AText = CatalogueText(ASender); };
}

// Returns null when the data set has no such field, so callers must check before using the result.
TField* TDatabaseBaseFrame::SetFieldSingleLine(TDataSet& ADataSet, const QString& AFieldName) const
{
  TField* field = ADataSet.FindField(AFieldName);
  if (field)
    field->OnGetText = [](TField& ASender, QString& AText, bool ADisplayText) {
      AText = CatalogueText(ASender);
      // Only the displayed text is flattened: "a\nb" shows as "a b", while a request for the real
      // text still gets the line break.
      if (ADisplayText)
        AText.replace(QLatin1Char('\n'), QLatin1Char(' '));
    };
  return field;
}

// Calls are not counted: after two of these, a single EnableRedraw turns painting on again.
void TDatabaseBaseFrame::DisableRedraw()
{
  setUpdatesEnabled(false);
}

void TDatabaseBaseFrame::EnableRedraw()
{
  setUpdatesEnabled(true);
  update();
}

// The find bar.

void TDatabaseBaseFrame::ActionFindExecute()
{
  // FDBGridObjects may be null. A null focus widget is fine too, since isAncestorOf then answers
  // false.
  if (FDBGridObjects && FDBGridObjects->isAncestorOf(QApplication::focusWidget()))
  {
    FDBGridObjects->SearchPanel().SetFocusToEdit();
    return;
  }
  if (RodiziziSource->hasFocus())
    PanelSourceSearch->Show();
}

void TDatabaseBaseFrame::OnSearchOnTypingTimer()
{
  PanelSourceSearch->OnSearchOnTypingTimer();
}

// Copy.

void TDatabaseBaseFrame::EditCopyExecute()
{
  if (EditSourceSearchText->hasFocus())
    EditSourceSearchText->copy();
  else if (RodiziziSource->hasFocus())
    CopySelection(*RodiziziSource);
}

// Climbs from the focused widget towards AContainer, and the nearest editor or grid on the way
// does the copying. The climb is needed because the focus often sits in an inner widget, such as a
// grid's view.
void TDatabaseBaseFrame::CopyFocusedToClipboard(QWidget& AContainer)
{
  if (EditSourceSearchText->hasFocus())
  {
    EditSourceSearchText->copy();
    return;
  }
  QWidget* focused = QApplication::focusWidget();
  if (!focused || !AContainer.isAncestorOf(focused))
    return;
  for (QWidget* widget = focused; widget && widget != &AContainer; widget = widget->parentWidget())
  {
    if (auto* editor = dynamic_cast<TCustomRodizizi*>(widget))
    {
      CopySelection(*editor);
      return;
    }
    if (auto* grid = dynamic_cast<TMyDBGrid*>(widget))
    {
      // An open cell editor comes first, then the grid's search field, and last the grid's rows.
      if (QLineEdit* inplace = grid->InplaceEditor())
        inplace->copy();
      else if (grid->SearchPanel().isAncestorOf(focused))
      {
        if (auto* edit = qobject_cast<QLineEdit*>(focused))
          edit->copy();
      }
      else
      {
        TDataSet* dataSet = grid->DataSet();
        // A read-only grid is copied whole, whatever is selected. In an editable one this happens
        // when the selected rows equal the record count, such as 5 of 5; with 2 of 5 the selection
        // is copied as it is.
        if (grid->ReadOnly() || (dataSet && grid->Selection().Rows().Count() == dataSet->RecordCount()))
          grid->SelectAllRows();
        grid->CopyToClipboard(OptionsContainer()->GetDBGridsClipboardFormats());
      }
      return;
    }
  }
}
