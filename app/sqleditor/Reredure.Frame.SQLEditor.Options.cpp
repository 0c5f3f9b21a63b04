// The options pushed into the SQL editor and its tabs, and the search that runs while
// the user types into a tab's search box.
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "app/workspace/Reredure.Workspace.Images.h"
#include "common/Reredure.Options.Container.h"
#include "common/Reredure.Utils.h"
#include "common/RoRuvazo.Messages.h"
#include "common/RoRuvazo.Utils.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.PageControl.h"
#include "controls/MyControl.Panel.h"
#include "platform/Action.h"
#include "platform/Exception.h"
#include "platform/Firebird.Query.h"
#include "platform/Skin.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Carries the stored options into the editor frame, its page control and its editor tabs, and runs
// the delayed search behind a tab's search box. SetOptions is the full pass: it settles
// FColorIsDark and the frame's own widgets, goes on to each tab through ApplyOptionsToEditorTabs,
// then sets the run shortcuts, loads the object names and skins the tabs. The steps for a tab rest
// on that state, as SetViewButtonSkin reads FColorIsDark. HighlightActiveTabDatabase switches
// frame and tabs between a flat look and a bordered one. Typing restarts one shared timer, whose
// timeout leads to SearchOnTyping for the active tab.
const QString SectionPanel = QStringLiteral("PANEL");

void SetScrollBarSize(QAbstractScrollArea& AView, int ASize)
{
  AView.verticalScrollBar()->setFixedWidth(ASize);
  AView.horizontalScrollBar()->setFixedHeight(ASize);
}

// A widget added to a tool bar shows and hides through the bar's action for it.
void SetToolBarWidgetVisible(QToolBar& ABar, QWidget* AWidget, bool AVisible)
{
  for (QAction* action : ABar.actions())
    if (ABar.widgetForAction(action) == AWidget)
      action->setVisible(AVisible);
}

void SetBorder(QFrame& AFrame, bool ABorder)
{
  AFrame.setFrameShape(ABorder ? QFrame::StyledPanel : QFrame::NoFrame);
}

} // namespace

// Options 0 and 3 share image 46. An unknown value, say 7, gives -1, on which SetOptions leaves
// the button's image as it is.
int TSQLEditorFrame::NewFileButtonImageIndex(int AOption)
{
  switch (AOption)
  {
  case 0:
  case 3: return 46;
  case 1: return 1;
  case 2: return 35;
  default: return -1;
  }
}

void TSQLEditorFrame::SetOptions()
{
  const TOptionsContainer& options = *OptionsContainer();
  const TSkinManager* skin = TSkinManager::Default();
  // Set before ApplyOptionsToEditorTabs runs, because the view buttons of each tab take their dark
  // or light skin from it. Without a skin manager the palette's base color decides.
  FColorIsDark = IsColorDark(skin ? skin->GetActiveEditColor() : QColorToColor(palette().color(QPalette::Base)));

  SetScrollBarSize(DBGrid->View(), options.ScrollBarSize());
  DBGrid->SetGroupRowHeight(TSkinManager::ScaleByDefault(19));
  DBGrid->SetRowHeight(TSkinManager::ScaleByDefault(17));
  DBGrid->setVisible(options.SQLEditorShowObjectTree());

  // The flat look drops the frame's margin from 3 to 0 and the grid's border, and gives the grid 1
  // pixel at the left and top instead.
  const bool flat = options.HighlightActiveTabDatabase();
  const int margin = flat ? 0 : 3;
  layout()->setContentsMargins(margin, margin, margin, margin);
  DBGrid->setContentsMargins(flat ? 1 : 0, flat ? 1 : 0, 0, 0);
  SetBorder(DBGrid->View(), !flat);
  SetSkinSection(*this, flat ? QStringLiteral("PANEL_LOW") : QString());
  PanelContent->layout()->setContentsMargins(0, flat ? 3 : 0, 0, 0);
  PageControl->setDocumentMode(flat);

  // The splitter's handle shows only beside a shown grid.
  Splitter->setHandleWidth(DBGrid->isVisibleTo(this) ? 4 : 0);

  SetPageControlTabLayout(*PageControl, options.FileTabHeight(), options.FileTabMargin(), options.FileTabSpacing(),
                          options.FileBoldActiveTab(), options.FileEnlargeActiveTab(), options.FileMultiLine());
  PageControl->SetRightClickSelect(options.FileRightClickSelect());
  PageControl->SetImages(&VirtualImageListSmall());
  // Starting from the tab bar's own font changes only family and size; its other attributes stay.
  QFont font = PageControl->tabBar()->font();
  if (!options.FileUseSystemFont())
    font.setFamily(options.FileFontName());
  else
    font.setFamily(this->font().family());
  font.setPointSize(options.FileUseSystemFontSize() ? this->font().pointSize() : options.FileFontSize());
  PageControl->tabBar()->setFont(font);

  SetPageControlCloseButtons(*PageControl, options.FileShowCloseButton());
  // Done after SetPageControlCloseButtons, so that the tab for adding a file ends up without a
  // button. Both sides are cleared because the style decides which side a close button takes.
  PageControl->tabBar()->setTabButton(TabSheetAddFile->PageIndex(), QTabBar::RightSide, nullptr);
  PageControl->tabBar()->setTabButton(TabSheetAddFile->PageIndex(), QTabBar::LeftSide, nullptr);
  TabSheetAddFile->SetTabVisible(options.FileShowNewFileButton());
  TabSheetAddFile->setToolTip(options.FileShowNewFileButtonHint() ? QStringLiteral("New editor") : QString());
  if (const int image = NewFileButtonImageIndex(options.FileNewFileButtonImage()); image >= 0)
    TabSheetAddFile->SetImageIndex(image);

  ApplyOptionsToEditorTabs();
  SetRunShortcuts();
  // A failure to load the names is shown and goes no further, so the tab skins below are still
  // brought up to date.
  try
  {
    LoadObjectNames();
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
  UpdateTabSkins(GetActiveEditorTab());
}

// Ctrl+Return is set in any case; the option can add a second shortcut. With F9 as the second one
// the hint ends in " (F9)".
void TSQLEditorFrame::SetRunShortcuts()
{
  QList<QKeySequence> shortcuts = ShortcutWithKeypadEnter(QKeySequence(Qt::CTRL | Qt::Key_Return));
  // Built from the original hint and not from the action's current one, so a repeated call does
  // not add the second shortcut's text twice.
  QString hint = FOriginalActionRunHint;
  const QString secondary = OptionsContainer()->SecondarySQLRunShortcut();
  if (secondary != QLatin1String("None"))
  {
    // The portable form reads the stored text the same way under any interface language.
    const QKeySequence sequence = QKeySequence::fromString(secondary, QKeySequence::PortableText);
    // A text that names no key adds none and leaves the hint alone.
    if (!sequence.isEmpty() && sequence[0].key() != Qt::Key_unknown)
    {
      shortcuts.append(ShortcutWithKeypadEnter(sequence));
      hint += QStringLiteral(" (") + secondary + QLatin1Char(')');
    }
  }
  ActionRun->setShortcuts(shortcuts);
  ActionRun->SetHint(hint);
  ActionRun->setToolTip(hint);
}

void TSQLEditorFrame::ApplyOptionsToEditorTabs()
{
  // The option holds the state. ActionFetchAllExecute flips it and then calls this method, which
  // brings the check mark and the queries of the tabs in line.
  ActionFetchAll->setChecked(OptionsContainer()->SQLEditorFetchAllEnabled());
  for (int i = 0; i < EditorTabCount(); ++i)
  {
    SQLEditor::TsTabSheet& tab = *EditorTab(i);
    ApplyOptionsToEditorTab(tab);
    // Comes after the options are assigned, so that folding ranges and the repaint work with the
    // new settings.
    tab.FEditor->RescanCodeFoldingRanges();
    tab.FEditor->viewport()->update();
  }
}

void TSQLEditorFrame::ApplyOptionsToEditorTab(SQLEditor::TsTabSheet& ATab)
{
  const TOptionsContainer& options = *OptionsContainer();
  ATab.SetImageIndex(options.FileShowImage() ? 46 : -1);
  // A tab is dimmed only if all three hold: the option is on, its editor is read-only and it is
  // not the active page. The result depends on the active page at the time of the call.
  const bool dimmed = options.FileDimReadOnlyWhenNotActive() && ATab.FEditor->ReadOnly() &&
                      PageControl->ActivePage() != &ATab;
  ATab.SetDimmed(dimmed);
  ATab.SetFontColor(dimmed ? palette().color(QPalette::Disabled, QPalette::WindowText) : QColor());
  if (ATab.FPanelSearch)
    PlaceSearchPanel(ATab, options.SearchBarAlign() != 0);

  TMyDBGrid& grid = *ATab.FResultGrid;
  grid.SetTitleHeight(TSkinManager::ScaleByDefault(19));
  grid.SetRowHeight(TSkinManager::ScaleByDefault(17));
  // The option set is read, changed in two places and written back, so the grid's other options
  // keep their state.
  TDBGridOptionsEh gridOptions = grid.OptionsEh();
  gridOptions.Toggle(dghClearSelection, options.DBGridsClearSelection());
  gridOptions.Toggle(dghColumnMove, options.DBObjectsAllowColumnMove());
  grid.SetOptionsEh(gridOptions);
  TDBGridOptions viewOptions = grid.Options();
  viewOptions.Toggle(dgColumnResize, options.DBObjectsAllowColumnResize());
  grid.SetOptions(viewOptions);
  SetScrollBarSize(grid.View(), options.ScrollBarSize());
  const bool checkBoxes = options.SQLEditorShowRowSelectCheckboxes();
  TDBGridIndicatorOptions indicator = grid.IndicatorOptions();
  indicator.Toggle(gioShowRowselCheckboxesEh, checkBoxes);
  grid.SetIndicatorOptions(indicator);
  grid.SetIndicatorTitle(TDBGridIndicatorTitle{checkBoxes, checkBoxes});

  ATab.FSQLHistoryGrid->SetTitleHeight(TSkinManager::ScaleByDefault(19));
  ATab.FSQLHistoryGrid->SetRowHeight(TSkinManager::ScaleByDefault(17));
  SetScrollBarSize(ATab.FSQLHistoryGrid->View(), options.ScrollBarSize());

  // Without the main data module the editor still gets its options, but no highlighter is set for
  // it or for the result views.
  if (const TMainDataModule* dataModule = MainDataModule())
  {
    dataModule->SetEditorHighlighter(ATab.FEditor, QStringLiteral("SQL"));
    options.AssignTo(*ATab.FEditor);
    dataModule->SetEditorHighlighter(ATab.FResultRodizizi, QStringLiteral("Result"));
    dataModule->SetEditorHighlighter(ATab.FResultPlanRodizizi, QStringLiteral("Text"));
  }
  else
    options.AssignTo(*ATab.FEditor);

  ApplyFlatLook(ATab, options.HighlightActiveTabDatabase());
  ApplyFetchOptions(ATab);

  // isVisibleTo asks whether the view would show if its tab did. isVisible would be false for each
  // view of a tab in the background, and its buttons would all look unpressed.
  SetViewButtonSkin(ATab.FSQLHistoryGrid->isVisibleTo(&ATab), ATab.FSpeedButtonSQLHistory);
  SetViewButtonSkin(ATab.FPanelGrid->isVisibleTo(&ATab), ATab.FSpeedButtonViewGrid);
  SetViewButtonSkin(ATab.FResultRodizizi->isVisibleTo(&ATab), ATab.FSpeedButtonViewText);
  SetViewButtonSkin(ATab.FResultPlanRodizizi->isVisibleTo(&ATab), ATab.FSpeedButtonViewPlan);

  grid.SetFilterRowVisible(options.SQLEditorShowDataGridColumnFilter());
  SetToolBarWidgetVisible(*ATab.FSplitViewEditor, ATab.FSpeedButtonSQLHistory, options.SQLHistoryEnabled());
  ATab.FSpeedButtonSQLHistorySplitter->setVisible(options.SQLHistoryEnabled());
}

// The bordered look has margins of 2, single borders and no skin section; the flat one has no
// margins or borders here, uses the PANEL section and shows FPanelHighlight.
void TSQLEditorFrame::ApplyFlatLook(SQLEditor::TsTabSheet& ATab, bool AFlat)
{
  const int margin = AFlat ? 0 : 2;
  ATab.FPanelEditor->layout()->setContentsMargins(0, 0, margin, 0);
  ApplyEditorTopMargin(ATab);
  ATab.FPanelBottom->layout()->setContentsMargins(0, 0, margin, margin);
  for (SQLEditor::TRodizizi* editor : {ATab.FEditor, ATab.FResultRodizizi, ATab.FResultPlanRodizizi})
    editor->SetBorderStyle(AFlat ? bsNone : bsSingle);
  for (TMyDBGrid* grid : {ATab.FResultGrid, ATab.FSQLHistoryGrid})
    SetBorder(grid->View(), !AFlat);
  ATab.FSplitViewResult->setContentsMargins(0, TSkinManager::ScaleByDefault(AFlat ? 1 : 2), 0, 0);
  const QString section = AFlat ? SectionPanel : QString();
  for (QWidget* panel : std::initializer_list<QWidget*>{ATab.FPanelBottom, ATab.FPanelEditor, ATab.FPanelGrid,
                                                        ATab.FPanelSearch, ATab.FSplitViewEditor, ATab.FSplitViewResult})
    SetSkinSection(*panel, section);
  ATab.FPanelHighlight->setVisible(AFlat);
}

// The gap of 2 pixels above the editor is kept only in the bordered look with the history grid
// hidden; in the other cases it is 0.
void TSQLEditorFrame::ApplyEditorTopMargin(SQLEditor::TsTabSheet& ATab)
{
  const bool under = ATab.FSQLHistoryGrid->isVisibleTo(&ATab);
  const int top = under || OptionsContainer()->HighlightActiveTabDatabase() ? 0 : 2;
  ATab.FEditor->parentWidget()->layout()->setContentsMargins(0, top, 0, 0);
}

void TSQLEditorFrame::ApplyFetchOptions(SQLEditor::TsTabSheet& ATab)
{
  // The open result stays open: running the statement again would repeat what it does
  // and drop the result's pending edits. Fetch-all only reads the rest.
  const TOptionsContainer& options = *OptionsContainer();
  TIBCQuery& query = *ATab.FQuery;
  query.SetFetchAll(options.SQLEditorFetchAllEnabled());
  query.SetFetchRows(options.SQLEditorFetchRowsCount());
  if (query.FetchAll())
    query.FetchRemaining();
  // The label refreshed is the active tab's, whichever tab ATab is. With a closed query there is
  // no count to show and the label stays.
  if (SQLEditor::TsTabSheet* active = GetActiveEditorTab(); active && active->FQuery->Active())
    active->FLabelRecordCount->setText(GetRecordCountText(*active->FQuery, active->FRecordCount));
}

// Needs FColorIsDark to be current, which SetOptions sees to before it reaches the tabs.
void TSQLEditorFrame::SetViewButtonSkin(bool AShown, QToolButton* AButton)
{
  const QString selected = FColorIsDark ? QStringLiteral("SELBTN_DARK") : QStringLiteral("SELBTN_LIGHT");
  SetSkinSection(*AButton, AShown ? selected : QStringLiteral("LBTN"));
}

// With the option off the tabs keep the skin they have. A null AActive matches no tab, so each
// gets the skin without a border.
void TSQLEditorFrame::UpdateTabSkins(const SQLEditor::TsTabSheet* AActive)
{
  if (!OptionsContainer()->HighlightActiveTabSQLEditor())
    return;
  for (int i = 0; i < EditorTabCount(); ++i)
  {
    SQLEditor::TsTabSheet* tab = EditorTab(i);
    tab->SetTabSkin(tab == AActive ? QStringLiteral("HLTAB") : QStringLiteral("HLTAB_NOBORDER"));
  }
}

// Each change of the text starts the wait anew, so a run of quick keys ends in one search. With a
// delay of 300 ms and keys at 0, 100 and 200 ms, the search starts at about 500 ms.
void TSQLEditorFrame::EditSearchTextChange()
{
  const TOptionsContainer& options = *OptionsContainer();
  if (!options.SearchSearchOnTyping())
    return;
  FSearchOnTypingTimer->stop();
  // A delay of nothing searches at once.
  FSearchOnTypingTimer->setInterval(int(std::min<quint32>(options.SearchSearchOnTypingDelayInterval(), INT_MAX)));
  FSearchOnTypingTimer->start();
}

void TSQLEditorFrame::SearchOnTypingTimerTimer()
{
  // Stopping first makes each pause in typing lead to one search, even if the timer repeats.
  FSearchOnTypingTimer->stop();
  SearchOnTyping();
}

void TSQLEditorFrame::SearchOnTyping()
{
  SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  if (!tab || !tab->FEditor || !tab->FEditSearchText)
    return;
  const bool empty = tab->FEditSearchText->text().isEmpty();
  // An emptied box goes on even if the editor's search lacks soSearchOnTyping, so that clearing
  // the text still reaches SearchEditorText, with true as its second argument.
  if (!tab->FEditor->Search()->Options().Contains(soSearchOnTyping) && !empty)
    return;
  SearchEditorText(tab->FEditor, empty);
}
