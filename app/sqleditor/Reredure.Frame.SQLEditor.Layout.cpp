// The views of a new editor tab: the editor's button strip, the editor panel with the
// history grid, the editor, the search bar and the status bar, and the result panel.
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"

#include "app/core/Reredure.Connections.h"
#include "common/Reredure.Options.Container.h"
#include "common/Reredure.Utils.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.Panel.h"
#include "platform/Action.h"
#include "platform/Skin.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The strip buttons take the first section, the search bar's plain buttons the second. The bar's
// three toggles use "ACCESS_BUTTON" instead, named where they are built.
const QString SectionSplitViewButton = QStringLiteral("LBTN");
const QString SectionToolButton = QStringLiteral("TOOLBUTTON");

// The layout installs itself on the widget, which then owns it, so callers keep a reference and
// delete nothing. A widget takes one layout, so this may run once per widget. The margins and
// spacing the style would add are zeroed here; a gap wanted somewhere is set by the caller
// afterwards.
QVBoxLayout* ColumnLayout(QWidget& AWidget)
{
  auto* layout = new QVBoxLayout(&AWidget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

QHBoxLayout* RowLayout(QWidget& AWidget)
{
  auto* layout = new QHBoxLayout(&AWidget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

// The button mirrors the action's text, icon, checked and enabled state and triggers it when
// clicked, so it needs no handler of its own. AWidth is given for the default scale and scaled
// here.
QToolButton* SearchBarButton(QWidget& AParent, QAction* AAction, int AWidth, const QString& ASection)
{
  auto* button = new QToolButton(&AParent);
  button->setDefaultAction(AAction);
  button->setAutoRaise(true);
  // Decided once, from the icon the action has while the button is built. An action given an icon
  // later still shows as text here.
  button->setToolButtonStyle(AAction->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
  button->setFixedWidth(TSkinManager::ScaleByDefault(AWidth));
  SetSkinSection(*button, ASection);
  return button;
}

// A splitter between two views of a tab, one above the other.
QSplitter* TabSplitter(QWidget& AParent, const QString& AName)
{
  auto* splitter = new QSplitter(Qt::Vertical, &AParent);
  splitter->setObjectName(AName);
  // A drag stops at the minimum size of a view instead of folding it away, so the minimum sizes
  // set on the views below are what limits the handle.
  splitter->setChildrenCollapsible(false);
  splitter->setHandleWidth(6);
  SetSkinSection(*splitter, QStringLiteral("HLSPLITTER"));
  return splitter;
}

// Titles and rows of the grids in the views of a tab.
void SetGridHeights(TMyDBGrid& AGrid)
{
  AGrid.SetTitleHeight(TSkinManager::ScaleByDefault(19));
  AGrid.SetRowHeight(TSkinManager::ScaleByDefault(17));
}

} // namespace

// An empty strip, fixed in place and at the compact width. It is a plain child widget rather than
// a docked tool bar, so the caller has to put it into a layout.
QToolBar* TSQLEditorFrame::CreateSplitView(QWidget& AParent)
{
  auto* splitView = new QToolBar(&AParent);
  splitView->setOrientation(Qt::Vertical);
  splitView->setMovable(false);
  splitView->setFloatable(false);
  splitView->setToolButtonStyle(Qt::ToolButtonIconOnly);
  splitView->setFixedWidth(TSkinManager::ScaleByDefault(SplitViewCompactWidth));
  splitView->setContentsMargins(0, TSkinManager::ScaleByDefault(2), 0, 0);
  return splitView;
}

QToolButton* TSQLEditorFrame::CreateSplitViewButton(QToolBar& ASplitView, TAction* AAction, int AHeight)
{
  auto* button = new QToolButton(&ASplitView);
  button->setDefaultAction(AAction);
  // Must follow setDefaultAction, which copies the action's own tool tip to the button and would
  // overwrite the hint.
  button->setToolTip(AAction->Hint());
  button->setAutoRaise(true);
  button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  button->setFixedHeight(TSkinManager::ScaleByDefault(AHeight));
  // The button fills the width of the strip, whatever that is, and keeps its scaled height.
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  SetSkinSection(*button, SectionSplitViewButton);
  ASplitView.addWidget(button);
  return button;
}

void TSQLEditorFrame::CreateSplitViewSeparator(QToolBar& ASplitView)
{
  ASplitView.addSeparator();
}

// Fills the strip from top to bottom and stores it in the tab, but does not place it:
// CreateEditorPanel adds it to the editor row. The buttons kept in the tab are those other code
// has to reach for a single tab; the rest work through their actions alone.
void TSQLEditorFrame::CreateEditorSplitView(SQLEditor::TsTabSheet& ATab, QWidget& AParent)
{
  QToolBar& splitView = *(ATab.FSplitViewEditor = CreateSplitView(AParent));
  splitView.setObjectName(QStringLiteral("SplitViewEditor"));
  CreateSplitViewButton(splitView, ActionRun, 40);
  CreateSplitViewSeparator(splitView);
  ATab.FSpeedButtonSQLHistory = CreateSplitViewButton(splitView, ActionSQLHistory, 40);
  // What is kept is the separator's action, which is how a tool bar lets a separator be shown or
  // hidden. The one after Run is not kept.
  ATab.FSpeedButtonSQLHistorySplitter = splitView.addSeparator();
  CreateSplitViewButton(splitView, ActionCommit, 40);
  CreateSplitViewButton(splitView, ActionRollback, 40);
  // The spacer takes the spare height and so pushes the show/hide button to the bottom of the
  // strip.
  auto* spacer = new QWidget(&splitView);
  spacer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  splitView.addWidget(spacer);
  ATab.FSpeedButtonEditorShowHide = CreateSplitViewButton(splitView, ActionSplitViewEditorShowHide, 24);
}

// Builds the upper part of the tab from the outside in: a thin highlight line, then the result
// splitter, whose first pane holds the button strip beside the editor panel. That panel stacks the
// history splitter over the status bar. It has to run before CreateResultPanel, which adds the
// second pane to the FResultSplitter made here.
void TSQLEditorFrame::CreateEditorPanel(SQLEditor::TsTabSheet& ATab, const QString& AFileName)
{
  const TOptionsContainer& options = *OptionsContainer();
  QVBoxLayout& tabLayout = *ColumnLayout(*ATab.Panel);
  ATab.FPanelHighlight = new TMyPanel(ATab.Panel);
  ATab.FPanelHighlight->setFixedHeight(2);
  SetSkinSection(*ATab.FPanelHighlight, QStringLiteral("HLPANEL"));
  tabLayout.addWidget(ATab.FPanelHighlight);

  ATab.FResultSplitter = TabSplitter(*ATab.Panel, QStringLiteral("ResultSplitter"));
  tabLayout.addWidget(ATab.FResultSplitter, 1);
  // The handler keeps the tab's address, so the tab must stay where it is in memory for as long as
  // the splitter can send signals. The same holds for the other lambdas here that capture the tab.
  connect(ATab.FResultSplitter, &QSplitter::splitterMoved, this, [this, tab = &ATab] { PanelBottomResize(*tab); });

  auto* editorRow = new QWidget(ATab.FResultSplitter);
  QHBoxLayout& rowLayout = *RowLayout(*editorRow);
  CreateEditorSplitView(ATab, *editorRow);
  rowLayout.addWidget(ATab.FSplitViewEditor);
  ATab.FPanelEditor = new TMyPanel(editorRow);
  ATab.FPanelEditor->setObjectName(QStringLiteral("PanelEditor"));
  rowLayout.addWidget(ATab.FPanelEditor, 1);
  ATab.FResultSplitter->addWidget(editorRow);

  QVBoxLayout& editorLayout = *ColumnLayout(*ATab.FPanelEditor);
  ATab.FSQLHistoryGridSplitter = TabSplitter(*ATab.FPanelEditor, QStringLiteral("SQLHistoryGridSplitter"));
  editorLayout.addWidget(ATab.FSQLHistoryGridSplitter, 1);
  // The height is a field of the frame, not of the tab, so the last drag in whichever tab is the
  // one remembered.
  connect(ATab.FSQLHistoryGridSplitter, &QSplitter::splitterMoved, this,
          [this, tab = &ATab] { FSQLHistoryHeight = tab->FSQLHistoryGrid->height(); });
  // The grid goes in first and becomes pane 0, the editor box pane 1. The stretch factor set below
  // counts on that order.
  ATab.FSQLHistoryGrid = CreateHistoryGrid(*ATab.FSQLHistoryGridSplitter);

  auto* editorBox = new QWidget(ATab.FSQLHistoryGridSplitter);
  editorBox->setObjectName(QStringLiteral("EditorBox"));
  QVBoxLayout& boxLayout = *ColumnLayout(*editorBox);
  ATab.FEditor = new SQLEditor::TRodizizi(editorBox);
  ATab.FEditor->setObjectName(QStringLiteral("Editor"));
  ATab.FEditor->setMinimumSize(TSkinManager::ScaleByDefault(100), TSkinManager::ScaleByDefault(100));
  // The connection's encoding is in place before the editor is given its file. An empty name
  // leaves the editor without one.
  SetConnectionEncoding(*ATab.FEditor);
  if (!AFileName.isEmpty())
    ATab.FEditor->SetFullFilename(AFileName);
  ATab.FEditor->Search()->SetVisible(options.SearchVisible());
  boxLayout.addWidget(ATab.FEditor, 1);
  ATab.FSQLHistoryGridSplitter->addWidget(editorBox);
  // Only the editor's pane stretches: when the tab grows, the history grid keeps its height and
  // the editor takes the rest.
  ATab.FSQLHistoryGridSplitter->setStretchFactor(1, 1);
  // Needs FEditor set and its box laid out, as PlaceSearchPanel finds the layout through the
  // editor's parent.
  CreateSearchPanel(ATab, *editorBox);
  ATab.FEditor->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ATab.FEditor, &QWidget::customContextMenuRequested, this,
          [this, editor = ATab.FEditor](const QPoint& APos) { PopupMenuSQLEditor->popup(editor->mapToGlobal(APos)); });
  HookEditorCompletion(ATab);
  HookEditorTab(ATab);
  // Line first, then column: a caret at X 5, Y 12 with three characters selected reads "12: 5
  // [3]", and without a selection "12: 5". The label is looked up at each call and handed to the
  // editor only further down, so nothing in between may move the caret.
  ATab.FEditor->OnCaretChanged = [tab = &ATab](TCustomRodizizi*, int X, int Y, int) {
    QString text = QStringLiteral("%1: %2").arg(Y).arg(X);
    if (const int length = tab->FEditor->SelectionLength(); length > 0)
      text += QStringLiteral(" [%1]").arg(length);
    tab->FEditor->StatusPanelCursor()->setText(text);
  };

  auto* statusBar = new QWidget(ATab.FPanelEditor);
  statusBar->setObjectName(QStringLiteral("StatusBar"));
  statusBar->setFixedHeight(21);
  SetSkinSection(*statusBar, QStringLiteral("TRANSPARENT"));
  QHBoxLayout& statusLayout = *RowLayout(*statusBar);
  statusLayout.setContentsMargins(0, 2, 0, 2);
  statusLayout.setSpacing(8);
  // The caret panel widens for a position far down a long text rather than cut it; a
  // long message is cut at the bar's end rather than widen the editor.
  auto* cursorPanel = new QLabel(statusBar);
  cursorPanel->setMinimumWidth(100);
  cursorPanel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  auto* messagePanel = new QLabel(statusBar);
  messagePanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  statusLayout.addWidget(cursorPanel);
  statusLayout.addWidget(messagePanel, 1);
  // The editor is only told of the two labels; the status bar is their parent and deletes them.
  ATab.FEditor->SetStatusPanelCursor(cursorPanel);
  ATab.FEditor->SetStatusPanelMessage(messagePanel);
  editorLayout.addWidget(statusBar);
}

// Each tab gets its own grid, but they are all fed by the frame's one history source, so they show
// the same entries. The grid starts hidden and joins the splitter at the end.
TMyDBGrid* TSQLEditorFrame::CreateHistoryGrid(QSplitter& AParent)
{
  auto* grid = new TMyDBGrid(&AParent);
  grid->setObjectName(QStringLiteral("SQLHistoryGrid"));
  grid->hide();
  grid->setMinimumSize(TSkinManager::ScaleByDefault(100), TSkinManager::ScaleByDefault(100));
  grid->setContentsMargins(0, 2, 0, 0);
  grid->SetDataSource(&DataSourceSQLHistory);
  grid->SetReadOnly(true);
  grid->SetOptions(TDBGridOptions{dgTitles, dgIndicator, dgColLines, dgRowLines, dgTabs, dgRowSelect,
                                  dgAlwaysShowSelection, dgColumnResize});
  grid->SetOptionsEh(TDBGridOptionsEh{dghAutoSortMarking, dghMultiSortMarking});
  grid->SetSearchPanelVisible(true);
  grid->SetFilterRowVisible(false);
  grid->View().horizontalHeader()->setStretchLastSection(true);
  SetGridHeights(*grid);
  // The frame filters both objects because Qt sends keys to the view but mouse events to its
  // viewport.
  grid->View().installEventFilter(this);
  grid->View().viewport()->installEventFilter(this);
  connect(&grid->View(), &QTableView::doubleClicked, this, [this] { DBGridSQLHistoryDblClick(); });
  grid->View().setContextMenuPolicy(Qt::CustomContextMenu);
  // An item view reports the position in its viewport's coordinates, so it is the viewport that
  // maps it. Mapping by the view would be off by the height of the titles.
  connect(&grid->View(), &QWidget::customContextMenuRequested, this,
          [this, view = &grid->View()](const QPoint& APos) { PopupMenuSQLHistory->popup(view->viewport()->mapToGlobal(APos)); });
  AParent.addWidget(grid);
  return grid;
}

// Builds the tab's own panel, search text and result label, while the buttons stand for actions of
// the frame that the tabs share. A toggle checked in one tab is therefore checked in the others
// too.
void TSQLEditorFrame::CreateSearchPanel(SQLEditor::TsTabSheet& ATab, QWidget& AParent)
{
  auto* panel = new TMyPanel(&AParent);
  panel->setObjectName(QStringLiteral("PanelSearch"));
  panel->setFixedHeight(21);
  ATab.FPanelSearch = panel;
  QHBoxLayout& layout = *RowLayout(*panel);
  layout.setContentsMargins(0, 2, 2, 2);
  ATab.FEditSearchText = new QLineEdit(panel);
  ATab.FEditSearchText->setFixedWidth(TSkinManager::ScaleByDefault(200));
  // Also fires when code sets the text, not just on typing. The handler is given no tab and has to
  // find it by itself.
  connect(ATab.FEditSearchText, &QLineEdit::textChanged, this, [this] { EditSearchTextChange(); });
  layout.addWidget(ATab.FEditSearchText);
  layout.addSpacing(4);
  layout.addWidget(SearchBarButton(*panel, ActionSearchFindPrevious, 21, SectionToolButton));
  layout.addWidget(SearchBarButton(*panel, ActionSearchFindNext, 21, SectionToolButton));
  layout.addWidget(SearchBarButton(*panel, ActionSearchFindAll, 60, SectionToolButton));
  layout.addSpacing(10);
  const TOptionsContainer& options = *OptionsContainer();
  // Two toggles take their state from the options each time a tab is made; the "in selection" one
  // keeps the state it has.
  ActionSearchMatchCase->setChecked(options.SearchCaseSensitive());
  ActionSearchWholeWords->setChecked(options.SearchWholeWordsOnly());
  for (TAction* toggle : {ActionSearchMatchCase, ActionSearchWholeWords, ActionSearchInSelection})
    layout.addWidget(SearchBarButton(*panel, toggle, 80, QStringLiteral("ACCESS_BUTTON")));
  // Pushes the result label and the close button to the right edge.
  layout.addStretch(1);
  ATab.FLabelSearchResult = new QLabel(panel);
  ATab.FLabelSearchResult->setObjectName(QStringLiteral("LabelSearchResult"));
  layout.addWidget(ATab.FLabelSearchResult);
  layout.addSpacing(6);
  layout.addWidget(SearchBarButton(*panel, ActionSearchClose, 20, SectionToolButton));
  panel->setVisible(options.SearchVisible());
  // Until this call the panel is in no layout. An alignment of 0 puts it below the editor, any
  // other value above.
  PlaceSearchPanel(ATab, options.SearchBarAlign() != 0);
}

// May be called again to move the panel: it is taken out of the layout first, which neither hides
// nor deletes it and does nothing the first time. The cast relies on the editor's box having the
// layout ColumnLayout gave it.
void TSQLEditorFrame::PlaceSearchPanel(SQLEditor::TsTabSheet& ATab, bool AAbove)
{
  auto* layout = static_cast<QVBoxLayout*>(ATab.FEditor->parentWidget()->layout());
  layout->removeWidget(ATab.FPanelSearch);
  // Counted after the removal: with the editor alone left the count is 1, so "below" inserts at
  // index 1, behind it.
  layout->insertWidget(AAbove ? 0 : layout->count(), ATab.FPanelSearch);
}

// Without a connection, or with one that names no encoding, the editor keeps its default.
void TSQLEditorFrame::SetConnectionEncoding(SQLEditor::TRodizizi& AEditor) const
{
  if (FConnection && FConnection->Encoding())
    AEditor.Lines()->SetEncoding(FConnection->Encoding());
}

// Hidden from the start, so it takes no room in the layout the caller puts it into until something
// shows it.
SQLEditor::TRodizizi* TSQLEditorFrame::CreateResultView(QWidget& AParent)
{
  auto* view = new SQLEditor::TRodizizi(&AParent);
  SetConnectionEncoding(*view);
  view->hide();
  view->SetReadOnly(true);
  view->setContentsMargins(0, 1, 0, 0);
  return view;
}

// Adds the lower pane to the result splitter, hidden, so the editor has the whole tab until there
// is a result to show. FResultSplitter and FDataSource must exist already.
void TSQLEditorFrame::CreateResultPanel(SQLEditor::TsTabSheet& ATab)
{
  ATab.FPanelBottom = new TMyPanel(ATab.FResultSplitter);
  ATab.FPanelBottom->setObjectName(QStringLiteral("PanelBottom"));
  ATab.FPanelBottom->hide();
  ATab.FPanelBottom->setMinimumSize(TSkinManager::ScaleByDefault(100), TSkinManager::ScaleByDefault(100));
  ATab.FResultSplitter->addWidget(ATab.FPanelBottom);
  // Pane 0 is the editor row: it takes the extra height when the tab grows, and the result panel
  // keeps its own.
  ATab.FResultSplitter->setStretchFactor(0, 1);
  QHBoxLayout& layout = *RowLayout(*ATab.FPanelBottom);
  layout.setContentsMargins(0, 0, 2, 2);

  QToolBar& splitView = *(ATab.FSplitViewResult = CreateSplitView(*ATab.FPanelBottom));
  splitView.setObjectName(QStringLiteral("SplitViewResult"));
  ATab.FSpeedButtonViewGrid = CreateSplitViewButton(splitView, ActionGrid, 40);
  ATab.FSpeedButtonViewText = CreateSplitViewButton(splitView, ActionText, 40);
  ATab.FSpeedButtonViewPlan = CreateSplitViewButton(splitView, ActionPlan, 40);
  CreateSplitViewSeparator(splitView);
  CreateSplitViewButton(splitView, ActionCloseResult, 40);
  auto* spacer = new QWidget(&splitView);
  spacer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  splitView.addWidget(spacer);
  ATab.FSpeedButtonResultShowHide = CreateSplitViewButton(splitView, ActionSplitViewResultShowHide, 24);
  ATab.FSpeedButtonExport = CreateSplitViewButton(splitView, ActionExport, 40);
  layout.addWidget(&splitView);

  // The grid panel, the text and the plan share this column with equal stretch. Hidden ones take
  // no room, so a view shown alone fills it.
  auto* views = new QWidget(ATab.FPanelBottom);
  QVBoxLayout& viewsLayout = *ColumnLayout(*views);
  layout.addWidget(views, 1);
  ATab.FPanelGrid = new TMyPanel(views);
  ATab.FPanelGrid->setObjectName(QStringLiteral("PanelGrid"));
  ATab.FPanelGrid->hide();
  ATab.FPanelGrid->setMinimumSize(TSkinManager::ScaleByDefault(100), TSkinManager::ScaleByDefault(100));
  viewsLayout.addWidget(ATab.FPanelGrid, 1);
  QVBoxLayout& gridLayout = *ColumnLayout(*ATab.FPanelGrid);
  gridLayout.setContentsMargins(0, 1, 0, 0);

  TMyDBGrid& grid = *(ATab.FResultGrid = new TMyDBGrid(ATab.FPanelGrid));
  grid.setObjectName(QStringLiteral("ResultGrid"));
  // Unlike the history grid, this one reads the tab's own source, passed as a bare pointer: the
  // tab keeps ownership, so the source has to outlive the grid's use of it.
  grid.SetDataSource(ATab.FDataSource.get());
  grid.SetReadOnly(true);
  grid.SetOptions(TDBGridOptions{dgTitles, dgIndicator, dgColLines, dgRowLines, dgTabs, dgAlwaysShowSelection,
                                 dgMultiSelect, dgColumnResize});
  grid.SetOptionsEh(TDBGridOptionsEh{dghAutoSortMarking, dghMultiSortMarking});
  grid.SetIndicatorOptions(TDBGridIndicatorOptions{gioShowRowIndicatorEh, gioShowRowselCheckboxesEh});
  grid.SetSearchPanelVisible(true);
  SetGridHeights(grid);
  gridLayout.addWidget(&grid, 1);
  auto* countPanel = new QWidget(ATab.FPanelGrid);
  countPanel->setFixedHeight(25);
  QHBoxLayout& countLayout = *RowLayout(*countPanel);
  countLayout.setContentsMargins(3, 3, 6, 3);
  ATab.FLabelRecordCount = new QLabel(countPanel);
  ATab.FLabelRecordCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  countLayout.addWidget(ATab.FLabelRecordCount, 1);
  gridLayout.addWidget(countPanel);

  ATab.FResultRodizizi = CreateResultView(*views);
  ATab.FResultPlanRodizizi = CreateResultView(*views);
  viewsLayout.addWidget(ATab.FResultRodizizi, 1);
  viewsLayout.addWidget(ATab.FResultPlanRodizizi, 1);
  // Comes last, when the views it is to hook all exist in the tab.
  HookResultPanel(ATab);
}
