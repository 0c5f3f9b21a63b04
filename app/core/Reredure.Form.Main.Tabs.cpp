// The connection tabs of the main window: opening connections into tabs, the view shown
// in the active tab with its button, the caption, tab skins and actions kept in step,
// and closing tabs.
#include "app/core/Reredure.Form.Main.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.Form.Main.TabSheet.h"
#include "app/sqleditor/Reredure.Dialog.Replace.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"
#include "app/workspace/Reredure.Frame.Database.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.Messages.h"
#include "common/RoRuvazo.Utils.h"
#include "controls/MyControl.PageControl.h"
#include "controls/MyControl.Panel.h"
#include "controls/RoRuvazo.Dialog.Progress.h"
#include "platform/Action.h"
#include "platform/DataSet.Fields.h"
#include "platform/Exception.h"
#include "platform/Firebird.Query.h"
#include "platform/Skin.h"
#include "platform/TabCloseButtons.h"
#include "platform/Trim.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QScopeGuard>
#include <QScreen>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Skin sections of the view buttons: one plain, and two for the selected button, between which
// SelectedButtonSection chooses.
const QString SectionSelectedButtonDark = QStringLiteral("SELBTN_DARK");
const QString SectionSelectedButtonLight = QStringLiteral("SELBTN_LIGHT");
const QString SectionButton = QStringLiteral("LBTN");

// The file name of a database path, whichever separator the path uses.
QString DatabaseFileName(const QString& ADatabase)
{
  // lastIndexOf gives -1 for a separator that is absent, so the larger result is the last
  // separator of either kind. For "C:\data\a.fdb" that is 7 and mid(8) leaves "a.fdb"; with
  // neither separator it is -1 and mid(0) returns the whole text.
  const qsizetype separator = std::max(ADatabase.lastIndexOf(QLatin1Char('/')), ADatabase.lastIndexOf(QLatin1Char('\\')));
  return ADatabase.mid(separator + 1);
}

// Chosen by the skin's edit colour at the time of the call, so buttons must be given their section
// again after the skin changes. Without a skin manager the light section is used.
QString SelectedButtonSection()
{
  const TSkinManager* skin = TSkinManager::Default();
  return skin && IsColorDark(skin->GetActiveEditColor()) ? SectionSelectedButtonDark : SectionSelectedButtonLight;
}

// Counts a bracket of its owner while it lives.
class TCounted
{
public:
  explicit TCounted(int& ACount) : FCount(ACount) { ++FCount; }
  ~TCounted() { --FCount; }
  // A copy would decrement the count a second time for a single increment, so copying is ruled
  // out.
  TCounted(const TCounted&) = delete;
  TCounted& operator=(const TCounted&) = delete;

private:
  int& FCount;
};

// A progress window with a gauge in place of the bar, no output and no button, shown
// centred on the screen without being modal.
TProgressDialog* ShowGaugeProgress(QWidget* AOwner, int AMax, const QString& AMessage)
{
  // The callers hold the window in a QPointer and delete it themselves when their work is done.
  auto* progress = new TProgressDialog(AOwner, 0, AMax, AMessage, false, false);
  progress->ProgressBar->hide();
  progress->Gauge->show();
  // The size has to be settled before the move below, because the centring subtracts the centre of
  // the window's own rectangle. Without a primary screen the window stays where it is put by
  // default.
  progress->adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    progress->move(screen->availableGeometry().center() - progress->rect().center());
  progress->show();
  return progress;
}

} // namespace

// Builds the button strip, the view actions and the connection menu, and rebuilds the content
// layout around them. PageControl, TabSheetAddConnection and PanelContent with its box layout must
// exist before the call.
void TMainForm::CreateViewButtons()
{
  SplitView = new TMyPanel(this);
  SplitView->setObjectName(QStringLiteral("SplitView"));
  SetSkinSection(*SplitView, QStringLiteral("PANEL_LOW"));
  const int width = TSkinManager::ScaleByDefault(120);
  const int height = TSkinManager::ScaleByDefault(40);
  SplitView->setFixedWidth(width);
  // The buttons stand from the top, each its own height, and a window lower than all of
  // them cuts the last off rather than growing.
  int top = 0;

  // Makes one action with its button and stores both in the members passed by reference. The
  // button is not bound to the action by Qt: text and hint are copied here, a click is passed on,
  // and the enabled state is mirrored by the connections below.
  const auto addView = [&](TSelectedTabSheet AView, const char* ACaption, const char* AHint, const QKeySequence& AShortCut,
                                      TAction*& AAction, QToolButton*& AButton) {
    AAction = new TAction(this);
    AAction->setText(QLatin1String(ACaption));
    AAction->SetHint(QLatin1String(AHint));
    AAction->SetGroupIndex(1);
    AAction->setShortcut(AShortCut);
    AAction->setShortcutContext(Qt::WindowShortcut);
    // A shortcut works only for an action that belongs to a widget, and the button does not hold
    // this one, so the form takes it.
    addAction(AAction);
    AButton = new QToolButton(SplitView);
    AButton->setText(AAction->text());
    AButton->setToolTip(AAction->Hint());
    AButton->setCheckable(true);
    AButton->setAutoRaise(true);
    AButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    AButton->setGeometry(0, top, width, height);
    top += height;
    SetSkinSection(*AButton, SectionButton);
    QToolButton* button = AButton;
    TAction* action = AAction;
    AAction->OnExecute = [this, AView, button](TAction&) {
      // A view that cannot be made (its connection lost) is told of, and the tab shows
      // none.
      try
      {
        SelectView(AView);
      }
      catch (const Exception& e)
      {
        ShowErrorMessage(e.Message());
      }
      // Runs after a failed view too: SelectView records the chosen view even when it throws, and
      // the button has to agree with that record.
      SelectViewButton(button);
      // A disconnected tab shows no view: the choice waits for the reconnect, and the user
      // is told so rather than left with an empty page.
      if (const Main::TsTabSheet* tab = ActiveTab(); tab && tab->Connection() && !tab->Connection()->Connected())
        ShowInfoMessage(QStringLiteral("The connection \"%1\" is disconnected: its views show again after \"Reconnect "
                                       "connection\" in the menu of its tab.")
                          .arg(tab->Connection()->Profile()));
    };
    // Qt has already toggled a checkable button when clicked arrives, so the toggle is taken back
    // first. A click on the selected button unchecks it, this checks it again, and
    // SelectViewButton then returns early because nothing changed; without this step the selected
    // button would end up unchecked.
    connect(button, &QToolButton::clicked, action, [action, button] {
      // The button shows the selection, which the action sets.
      button->setChecked(!button->isChecked());
      action->trigger();
    });
    // UpdateActions enables and disables the actions alone; the buttons follow through this
    // signal.
    connect(action, &QAction::changed, button, [action, button] { button->setEnabled(action->isEnabled()); });
  };
  addView(stsDatabase, "DB Objects", "View database objects", QKeySequence(Qt::Key_F11), ActionViewDBObjects, SpeedButtonDatabase);
  addView(stsSQLEditor, "SQL Editor", "View SQL editor", QKeySequence(Qt::Key_F12), ActionViewSQLEditor, SpeedButtonSQLEditor);
  addView(stsFind, "Find", "View find", QKeySequence(Qt::Key_F6), ActionViewFind, SpeedButtonFind);
  addView(stsDocument, "Document", "View document", QKeySequence(), ActionViewDocument, SpeedButtonDocument);
  addView(stsSource, "Source", "View source", QKeySequence(), ActionViewSource, SpeedButtonSource);
  addView(stsDataPump, "Data pump", "View data pump", QKeySequence(), ActionViewDataPump, SpeedButtonDataPump);
  addView(stsInfo, "Info", "View info about database", QKeySequence(Qt::Key_F1), ActionViewInfo, SpeedButtonInfo);

  ActionCloseConnection = new TAction(this);
  ActionCloseConnection->setText(QStringLiteral("Close connection"));
  ActionCloseConnection->SetHint(QStringLiteral("Close active connection"));
  ActionCloseConnection->OnExecute = [this](TAction&) {
    CloseConnectionTab();
    UpdateActions();
  };
  ActionCloseAllOtherConnections = new TAction(this);
  ActionCloseAllOtherConnections->setText(QStringLiteral("Close all other connections"));
  ActionCloseAllOtherConnections->SetHint(QStringLiteral("Close all other connections"));
  ActionCloseAllOtherConnections->OnExecute = [this](TAction&) {
    CloseAllOtherConnections();
    UpdateActions();
  };

  // The connection menu of the tabs; a right click selects the tab first.
  PopupMenuConnection = new QMenu(this);
  PopupMenuConnection->addAction(ActionCloseConnection);
  PopupMenuConnection->addAction(ActionCloseAllOtherConnections);
  PageControl->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(PageControl->tabBar(), &QWidget::customContextMenuRequested, this, [this](const QPoint& APos) {
    // The last page is the one for adding a connection, so an index equal to ConnectionTabCount()
    // gets no menu, nor does a point outside the tabs.
    const int index = TabIndexAt(*PageControl->tabBar(), APos);
    if (index >= 0 && index < ConnectionTabCount())
      PopupMenuConnection->popup(PageControl->tabBar()->mapToGlobal(APos));
  });

  SetTabCloseButtons(*PageControl->tabBar(), true);
  // The page for adding connections cannot be closed. Both sides are emptied, so its close button
  // is gone whichever side held it.
  PageControl->tabBar()->setTabButton(TabSheetAddConnection->PageIndex(), QTabBar::RightSide, nullptr);
  PageControl->tabBar()->setTabButton(TabSheetAddConnection->PageIndex(), QTabBar::LeftSide, nullptr);
  // ConnectionTab gives null for an index that is no connection tab, and such a request is
  // ignored. The null test matters, since CloseConnectionTab takes null to mean the active page.
  connect(PageControl->tabBar(), &QTabBar::tabCloseRequested, this, [this](int AIndex) {
    if (Main::TsTabSheet* tab = ConnectionTab(AIndex))
      CloseConnectionTab(tab);
  });

  // The split view stands left of the tabs.
  auto* content = static_cast<QBoxLayout*>(PanelContent->layout());
  // The page control is taken out of the content layout and put back inside a row, with the strip
  // at its fixed width and the stretch of 1 giving the pages the rest.
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  content->removeWidget(PageControl);
  row->addWidget(SplitView);
  row->addWidget(PageControl, 1);
  content->addLayout(row);
  // Comes last because UpdateActions uses the view and close actions without testing them for
  // null.
  UpdateActions();
}

// Connects the form's general hooks to the tabs of this unit. The connections are moved along,
// since each is owned by a unique_ptr.
void TMainForm::UseConnectionTabs()
{
  OnCreateConnectionTabs = [this](TConnections AConnections) { CreateConnectionTabs(std::move(AConnections)); };
  OnGetTabConnection = &TMainForm::ConnectionOfTab;
  OnInsertSQL = [this](TTabSheet& ATab, const QString& AText) { InsertSQL(ATab, AText); };
}

// Null for a page of another class, such as the one for adding connections, and for a tab that has
// not been given its connection yet.
TConnection* TMainForm::ConnectionOfTab(TTabSheet& ATab)
{
  const auto* tab = qobject_cast<Main::TsTabSheet*>(&ATab);
  return tab ? tab->Connection() : nullptr;
}

// The page for adding connections is counted out. With four pages there are three connection tabs,
// at indexes 0 to 2, and page 3 is the adding page; this holds as long as that page is kept last,
// which CreateConnectionTab sees to.
int TMainForm::ConnectionTabCount() const
{
  return PageControl->PageCount() - 1;
}

// Takes any index: one below zero, or that of the adding page or beyond, gives null.
Main::TsTabSheet* TMainForm::ConnectionTab(int APageIndex) const
{
  return APageIndex >= 0 && APageIndex < ConnectionTabCount() ? qobject_cast<Main::TsTabSheet*>(PageControl->Pages(APageIndex)) : nullptr;
}

// The tab that commands act on. While the adding page is active, or no page is, the first
// connection tab stands in, so null is returned only when there is no connection tab or the page
// itself is null.
TTabSheet* TMainForm::GetActiveConnectionTab() const
{
  if (ConnectionTabCount() == 0)
    return nullptr;
  TTabSheet* active = PageControl->ActivePage();
  return active && active != TabSheetAddConnection ? active : PageControl->Pages(0);
}

Main::TsTabSheet* TMainForm::ActiveTab() const
{
  return qobject_cast<Main::TsTabSheet*>(GetActiveConnectionTab());
}

// Turns the -1 of "no active page" into 0.
int TMainForm::GetActivePageIndex() const
{
  return std::max(PageControl->ActivePageIndex(), 0);
}

void TMainForm::CreateConnectionTabs(TConnections AConnections)
{
  // Texts handed over while a login form was up wait until the tabs are made, and so
  // does a request to end, which comes first.
  const auto handOver = qScopeGuard([this] {
    // A login form runs events, so this method can be entered again while an outer call still
    // waits. The inner call leaves the waiting work to the outermost one.
    if (FCreatingTabs > 0)
      return;
    // Queued, so that ending starts from the event loop after this call has unwound, not in the
    // middle of it.
    if (FEndPending)
      QMetaObject::invokeMethod(this, &TMainForm::EndRequested, Qt::QueuedConnection);
    else
      ProcessHandOver();
  });
  // Declared after handOver and so destroyed before it: for the outermost call the count is back
  // at 0 when handOver tests it. Swapping the two would leave the waiting texts and the request to
  // end unprocessed.
  const TCounted creating(FCreatingTabs);
  QPointer<TProgressDialog> progress;
  if (AConnections.size() >= 2)
    progress = ShowGaugeProgress(this, int(AConnections.size()), QStringLiteral("Creating connections..."));
  // Once the program has started, this keeps ActivateTab from running for each new page; the guard
  // below runs it once for the whole batch.
  BeginTabsUpdate();
  // ActivateTab must follow EndTabsUpdate, because it returns at once while the paint lock is
  // held. As a guard, this also runs when an exception leaves the loop.
  const auto finish = qScopeGuard([this, &progress] {
    delete progress;
    UpdateTabSkins();
    EndTabsUpdate();
    ActivateTab();
  });
  // A connection that fails or is cancelled does not stop the others: CreateConnectionTab reports
  // it and returns false, and the gauge moves on either way.
  for (std::unique_ptr<TConnection>& connection : AConnections)
  {
    CreateConnectionTab(std::move(connection));
    if (progress)
      progress->GaugeAddProgress(1);
  }
}

bool TMainForm::CreateConnectionTab(std::unique_ptr<TConnection> AConnection)
{
  // Stays valid when the unique_ptr is moved into the tab, since the object itself does not move.
  // It is dead once the tab or AConnection has freed it.
  TConnection& connection = *AConnection;
  const bool loginPrompt = connection.LoginPrompt();
  QPointer<Main::TsTabSheet> tab;
  try
  {
    // Once the program is to end, no login is asked for: the tab is only kept for the
    // next start.
    const bool connected = !FEndPending;
    // Only a cancelled login is handled here; other failures go to the outer handler, which
    // reports them. A login cancelled while the last session's tabs reopen is kept with its place
    // in the row: after one opened tab, the first cancelled one gets 1 + 0 = 1 and the next 1 + 1
    // = 2.
    try
    {
      if (connected)
        connection.Connect();
    }
    catch (const ELoginCancelled&)
    {
      // The user's choice, not a failure: no tab and no word. A tab of the last session
      // still reopens at the next start.
      if (FTabsToReopen)
        FLoginsCancelledAtStart.emplace_back(ConnectionTabCount() + int(FLoginsCancelledAtStart.size()), connection.GUID());
      return false;
    }
    const bool highlight = OptionsContainer()->HighlightActiveTabDatabase();
    tab = new Main::TsTabSheet(PageControl);
    tab->SetTabSkin(highlight ? QStringLiteral("HLTAB") : QString());
    // The tab's own empty menu keeps the connection menu from opening over the views.
    tab->setContextMenuPolicy(Qt::PreventContextMenu);
    // Taken before the tab holds the connection, so the search covers the other tabs and not this
    // one.
    const int index = NextConnectionIndex(connection.GUID());
    tab->SetConnection(std::move(AConnection));
    // Has to precede the caption, whose number comes from the index.
    connection.SetIndex(index);

    // The panel is made even when the option is off and is then merely hidden. SetPanelHighlight
    // puts it at the top of the tab's layout, above the views.
    auto* highlightPanel = new TMyPanel(tab);
    highlightPanel->setFixedHeight(TSkinManager::ScaleByDefault(2));
    SetSkinSection(*highlightPanel, QStringLiteral("HLPANEL"));
    highlightPanel->setVisible(highlight);
    tab->SetPanelHighlight(highlightPanel);

    // clNone stands for a profile without a colour; the tab then keeps its usual font colour.
    if (connection.Color() != clNone)
      tab->SetFontColor(ColorToQColor(connection.Color()));
    tab->SetImageIndex(OptionsContainer()->ConnectionShowImage() ? ConnectionTabImage : -1);
    tab->SetCaption(GetConnectionTabCaption(connection));
    // The query is bound to the connection before the first view is made, because that view is
    // built with both.
    tab->DBObjectsQuery()->SetConnection(&connection);

    // Set directly rather than through SelectView and SelectViewButton, which work on the active
    // tab, and this one is not active yet.
    tab->SetSelectedButton(SpeedButtonDatabase);
    SpeedButtonDatabase->setChecked(true);
    tab->SetSelectedTabSheet(stsDatabase);
    // Disabling the tab sets the flag that SelectView tests, so a tab kept without a connection
    // shows no view when it is activated.
    if (connected)
      tab->SetDatabaseFrameVisible(true);
    else
      tab->setEnabled(false);

    // Restores the order that ConnectionTabCount relies on. With three pages, the adding page
    // moves to index 2 and the new tab to index 1, directly before it.
    TabSheetAddConnection->SetPageIndex(PageControl->PageCount() - 1);
    PageControl->SetActivePage(tab);
    tab->SetPageIndex(PageControl->PageCount() - 2);

    // A tab the user opens later for a profile kept that way takes its place.
    if (!FTabsToReopen)
      if (const auto kept = std::find_if(FLoginsCancelledAtStart.begin(), FLoginsCancelledAtStart.end(),
                                         [&connection](const auto& AKept) { return AKept.second == connection.GUID(); });
          kept != FLoginsCancelledAtStart.end())
        FLoginsCancelledAtStart.erase(kept);
    // Stored only after a prompted login has led to an open connection, so a rejected user name or
    // password does not replace the profile's.
    if (loginPrompt && connected)
      StoreLogin(connection);
    return true;
  }
  catch (const Exception& e)
  {
    // The message reads the connection and therefore comes before the deletion below, which may
    // free it.
    ShowErrorMessage(CouldNotOpenMessage(connection.Profile(), connection.Username(), connection.Database(), e));
    // A tab that already holds the connection goes with it; otherwise the connection
    // is freed on its own. Either way it is freed once.
    if (tab)
      delete tab.data();
    return false;
  }
}

QString TMainForm::CouldNotOpenMessage(const QString& AProfile, const QString& AUsername, const QString& ADatabase,
                                      const Exception& AError)
{
  // The four texts are filled in by one call, which replaces all places in a single pass; with
  // chained calls, a "%2" inside a profile name would be taken for a place. Only the file name of
  // the database is shown.
  return QStringLiteral("Couldn't open connection \"%1 - %2@%3\".\r\n\r\n%4")
    .arg(AProfile, AUsername, DatabaseFileName(ADatabase), Trim(AError.Message()));
}

void TMainForm::StoreLogin(const TConnection& AConnection)
{
  TMainDataModule& store = *MainDataModule();
  // Locate makes the profile's record the current one, which the edit below then changes. A
  // connection whose profile is no longer in the table is not stored.
  if (!store.MemTableConnections.Locate(QStringLiteral("GUID"), AConnection.GUID()))
    return;
  store.ConnectionEdit();
  store.FConnectionFieldUSERNAME->SetAsString(AConnection.Username());
  store.FConnectionFieldPASSWORD->SetAsString(AConnection.Password());
  store.ConnectionPost();
}

// Puts the caption together from the parts the profile and the options allow. Profile "Stock",
// user "BOB" and server "srv", all shown, with index 3 give "BOB@Stock (srv) (2)"; the brackets
// around the server are left out when the profile is not shown.
QString TMainForm::GetConnectionTabCaption(const TConnection& AConnection) const
{
  QString caption;
  if (AConnection.ProfileShowInTitle())
  {
    if (OptionsContainer()->ConnectionShowUser())
      caption += AConnection.Username() + QLatin1Char('@');
    caption += AConnection.Profile();
  }
  if (AConnection.ServerShowInTitle())
  {
    if (AConnection.ProfileShowInTitle())
      caption += QStringLiteral(" (");
    caption += AConnection.Server();
    if (AConnection.ProfileShowInTitle())
      caption += QLatin1Char(')');
  }
  // The first tab of a profile carries no number; index 2 shows as "(1)".
  if (AConnection.Index() > 1)
    caption += QStringLiteral(" (%1)").arg(AConnection.Index() - 1);
  return caption;
}

// One more than the highest index in use for the profile, not the first free one. With tabs 1 and
// 3 left after 2 was closed, the next is 4; with none open it is 1.
int TMainForm::NextConnectionIndex(const QString& AGUID) const
{
  int highest = 0;
  for (int i = 0; i < PageControl->PageCount(); ++i)
    if (const TConnection* connection = TabConnection(i); connection && connection->GUID() == AGUID)
      highest = std::max(highest, connection->Index());
  return highest + 1;
}

// The pointers are borrowed from the tabs and die with them. Disconnected connections are in the
// list too.
std::vector<TConnection*> TMainForm::GetOpenConnections() const
{
  std::vector<TConnection*> connections;
  for (int i = 0; i < ConnectionTabCount(); ++i)
    if (TConnection* connection = TabConnection(i))
      connections.push_back(connection);
  return connections;
}

// Shows one view of the active tab and hides its others. An exception from making the view passes
// to the caller.
void TMainForm::SelectView(TSelectedTabSheet AView)
{
  Main::TsTabSheet* tab = ActiveTab();
  if (!tab)
    return;
  // Painting stops while views are hidden and shown, so the steps in between are not seen.
  tab->setUpdatesEnabled(false);
  // The choice is recorded on each way out, also for a disabled tab or after an exception, so that
  // a later ActivateTab shows the view chosen last.
  const auto done = qScopeGuard([tab, AView] {
    tab->SetSelectedTabSheet(AView);
    tab->setUpdatesEnabled(true);
    tab->repaint();
  });
  // A tab whose connection was disconnected is disabled and shows none of its views.
  const bool enabled = !tab->testAttribute(Qt::WA_ForceDisabled);
  // Hiding a view that was not made yet does nothing, so at most the chosen one is created here.
  // The flag tested above is the tab's own; isEnabled() would also be false while a parent of the
  // tab is disabled.
  for (const TSelectedTabSheet view : {stsDatabase, stsSQLEditor, stsFind, stsDocument, stsInfo, stsSource, stsDataPump})
    tab->SetViewVisible(view, enabled && view == AView);
}

QAbstractButton* TMainForm::ViewButton(TSelectedTabSheet AView) const
{
  switch (AView)
  {
  case stsDatabase: return SpeedButtonDatabase;
  case stsDataPump: return SpeedButtonDataPump;
  case stsSQLEditor: return SpeedButtonSQLEditor;
  case stsFind: return SpeedButtonFind;
  case stsDocument: return SpeedButtonDocument;
  case stsInfo: return SpeedButtonInfo;
  case stsSource: return SpeedButtonSource;
  }
  return nullptr;
}

// Moves the selection from the active tab's previous button to this one and repaints their skins.
// The tab remembers its button, while the buttons themselves are shared by all tabs.
void TMainForm::SelectViewButton(QAbstractButton* AButton)
{
  Main::TsTabSheet* tab = ActiveTab();
  if (!tab || tab->SelectedButton() == AButton)
    return;
  QAbstractButton* previous = tab->SelectedButton();
  tab->SetSelectedButton(AButton);
  AButton->setChecked(true);
  SetSkinSection(*AButton, SelectedButtonSection());
  // Null when the tab had no button selected.
  if (previous)
  {
    previous->setChecked(false);
    SetSkinSection(*previous, SectionButton);
    previous->repaint();
  }
}

// Brings the shared buttons in line with the active tab after a change of tab. setChecked does not
// emit clicked, so no view action runs from here; without a tab the buttons keep their look.
void TMainForm::UpdateViewButtons()
{
  Main::TsTabSheet* tab = ActiveTab();
  if (!tab)
    return;
  for (QToolButton* button : SplitView->findChildren<QToolButton*>())
  {
    const bool selected = button == tab->SelectedButton();
    button->setChecked(selected);
    SetSkinSection(*button, selected ? SelectedButtonSection() : SectionButton);
  }
}

// Makes the window match the active tab: its chosen view shown, the views of the other tabs
// hidden, then the title, buttons and skins.
void TMainForm::ActivateTab()
{
  // Calls made inside an update bracket are dropped, not remembered, so whoever opens a bracket
  // has to call this again after closing it.
  if (FPaintLock > 0)
    return;
  BeginTabsUpdate();
  const auto done = qScopeGuard([this] { EndTabsUpdate(); });
  // Until the window is visible no view is made or switched; title, buttons and skins are updated
  // all the same.
  if (isVisible())
  {
    Main::TsTabSheet* active = ActiveTab();
    for (int i = 0; i < ConnectionTabCount(); ++i)
      if (Main::TsTabSheet* tab = ConnectionTab(i))
      {
        if (tab == active)
          SelectView(tab->SelectedTabSheet());
        else
          tab->HideViews();
      }
  }
  UpdateTitleBarCaption();
  UpdateViewButtons();
  UpdateTabSkins();
  // The dialog is bound to the editor of the tab that opened it.
  if (TReplaceDialog* dialog = TReplaceDialog::Instance())
    dialog->close();
}

void TMainForm::PageControlChange()
{
  ActivateTab();
}

void TMainForm::UpdateTabSkins()
{
  const bool highlight = OptionsContainer()->HighlightActiveTabDatabase();
  // The page that is really active, without the fallback of GetActiveConnectionTab: while the
  // adding page is up, no tab gets "HLTAB".
  const TTabSheet* active = PageControl->ActivePage();
  for (int i = 0; i < ConnectionTabCount(); ++i)
    if (Main::TsTabSheet* tab = ConnectionTab(i))
      tab->SetTabSkin(!highlight ? QString() : tab == active ? QStringLiteral("HLTAB") : QStringLiteral("HLTAB_NOBORDER"));
}

void TMainForm::UpdateTitleBarCaption()
{
  const Main::TsTabSheet* tab = ActiveTab();
  // GetCaption is empty until the tab has its database view, so a tab kept without connecting adds
  // nothing to the title.
  setWindowTitle(QLatin1String(ApplicationTitle) + (tab ? tab->GetCaption() : QString()));
}

// Opens a bracket in which the pages are not painted and ActivateTab does nothing. Each call needs
// its EndTabsUpdate, which the callers ensure with a scope guard; before the program has started
// both do nothing.
void TMainForm::BeginTabsUpdate()
{
  if (!FProgramStarted)
    return;
  PageControl->setUpdatesEnabled(false);
  ++FPaintLock;
}

void TMainForm::EndTabsUpdate()
{
  if (!FProgramStarted)
    return;
  PageControl->setUpdatesEnabled(true);
  PageControl->repaint();
  // Released last, so an ActivateTab set off by the repaint is still ignored.
  --FPaintLock;
}

// Counts the visible tabs, since a tab on its way out is hidden before it is deleted. With none,
// the view and close actions are off; one turns them on, and a second also turns on closing the
// others.
void TMainForm::UpdateActions()
{
  int visible = 0;
  for (int i = 0; i < ConnectionTabCount(); ++i)
    if (const TTabSheet* tab = PageControl->Pages(i); tab && tab->TabVisible())
      ++visible;
  ActionViewDBObjects->setEnabled(visible >= 1);
  ActionCloseAllOtherConnections->setEnabled(visible >= 2);
  for (TAction* action : {ActionViewSQLEditor, ActionViewFind, ActionViewDocument, ActionViewSource, ActionViewDataPump, ActionViewInfo,
                          ActionCloseConnection})
    action->setEnabled(ActionViewDBObjects->isEnabled());
  // Tested for null so that this can run before that action exists.
  if (ActionDisconnectConnection)
    UpdateConnectionActions();
}

bool TMainForm::ConfirmCloseConnection(const Main::TsTabSheet& ATab)
{
  // With the question switched off in the options, closing counts as confirmed.
  if (!OptionsContainer()->AskConfirmationForClosingConnection())
    return true;
  const TConnection* connection = ATab.Connection();
  return AskYesOrNo(QStringLiteral("Close connection \"%1 - %2@%3\"?")
                      .arg(ATab.Caption().trimmed(), connection ? QLocale().toUpper(connection->Username()) : QString(),
                           connection ? DatabaseFileName(connection->Database()) : QString()));
}

bool TMainForm::ConfirmCloseAllOtherConnections()
{
  return !OptionsContainer()->AskConfirmationForClosingConnection() || AskYesOrNo(QStringLiteral("Close all other connections?"));
}

void TMainForm::CloseConnectionTab(Main::TsTabSheet* ATab)
{
  // While connections are being opened, a tab may be half made.
  if (FCreatingTabs > 0)
    return;
  const auto done = qScopeGuard([this] { UpdateActions(); });
  Main::TsTabSheet* tab = ATab ? ATab : qobject_cast<Main::TsTabSheet*>(PageControl->ActivePage());
  // The order matters: the user confirms first, because EndWorkBeforeClose already commits or
  // rolls back as answered, or closes a lost connection. A false from it leaves the tab open.
  if (!tab || !ConfirmCloseConnection(*tab) || !tab->EndWorkBeforeClose())
    return;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const auto cursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
  tab->SetTabVisible(false);
  // The tab's destructor closes the queries, then frees the views and after them the connection.
  // The pointer must not be used below.
  delete tab;
  // The page count is already lower by one here. With pages A, B and the adding page, closing B
  // leaves two; if the adding page at index 1 became active, 1 is above 0 and A is selected
  // instead.
  if (PageControl->ActivePageIndex() > PageControl->PageCount() - 2)
    PageControl->SetActivePageIndex(PageControl->PageCount() - 2);
  // Called directly although ActivateTab does the same, because ActivateTab returns early while
  // the paint lock is held.
  UpdateTitleBarCaption();
  UpdateViewButtons();
  UpdateTabSkins();
  ActivateTab();
}

// Works in two passes: the first ends the work of each other tab and hides those that may go, the
// second deletes the hidden ones.
void TMainForm::CloseAllOtherConnections()
{
  if (FCreatingTabs > 0 || !ConfirmCloseAllOtherConnections())
    return;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  QPointer<TProgressDialog> progress;
  const auto done = qScopeGuard([&progress] {
    delete progress;
    QGuiApplication::restoreOverrideCursor();
  });
  const int count = ConnectionTabCount();
  if (count >= 3)
    progress = ShowGaugeProgress(this, count - 1, QStringLiteral("Closing connections..."));
  // Fixed before any tab is hidden, since hiding may change the active page. With the adding page
  // active, the first connection tab is the one kept.
  const TTabSheet* active = GetActiveConnectionTab();
  // A tab whose commit failed stays, with its work.
  for (int i = count - 1; i >= 0; --i)
    if (Main::TsTabSheet* tab = ConnectionTab(i); tab && tab != active && tab->EndWorkBeforeClose())
      tab->SetTabVisible(false);
  {
    // This block closes the bracket before the ActivateTab below, which would otherwise do
    // nothing.
    BeginTabsUpdate();
    const auto bracket = qScopeGuard([this] { EndTabsUpdate(); });
    // Runs from the back, so that a deletion does not shift the indexes still to be visited. A
    // visible tab is either the kept one or one whose work did not end, and stays.
    for (int i = count - 1; i >= 0; --i)
    {
      if (Main::TsTabSheet* tab = ConnectionTab(i); tab && !tab->TabVisible())
        delete tab;
      if (progress)
        progress->GaugeAddProgress(1);
    }
    PageControl->SetActivePageIndex(0);
  }
  ActivateTab();
}

void TMainForm::SelectDBObject(const QString& AObjectName, int AKind)
{
  // Makes the database view when the tab has none yet, but does not bring it to the front. Without
  // a connection tab the call does nothing.
  if (auto* tab = qobject_cast<Main::TsTabSheet*>(GetActiveConnectionTab()))
    tab->DatabaseFrame()->SelectDBObject(AObjectName, AKind);
}

void TMainForm::SelectSQLEditorObject(const QString& AObjectName)
{
  // The editor view is likewise made on demand and not shown by this call.
  if (auto* tab = qobject_cast<Main::TsTabSheet*>(GetActiveConnectionTab()))
    tab->SQLEditorFrame()->SelectSQLEditorObject(AObjectName);
}

void TMainForm::InsertSQL(TTabSheet& ATab, const QString& AText)
{
  auto* tab = qobject_cast<Main::TsTabSheet*>(&ATab);
  // Empty text leaves everything as it is, including the active tab and view.
  if (!tab || AText.isEmpty())
    return;
  // The tab has to be active first, because SelectView and SelectViewButton act on the active tab
  // and take none as an argument.
  PageControl->SetActivePage(tab);
  SelectView(stsSQLEditor);
  SelectViewButton(SpeedButtonSQLEditor);
  // Without an active editor tab the text is dropped, though the SQL editor stays selected.
  if (SQLEditor::TsTabSheet* editorTab = tab->SQLEditorFrame()->GetActiveEditorTab())
    editorTab->FEditor->InsertText(AText);
}
