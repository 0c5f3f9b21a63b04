// The commands of the main window: its actions with their menus, the title bar and the
// tray icon, the mouse on the tabs, and files dropped on the window.
#include "app/core/Reredure.Form.Main.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.Dialog.About.h"
#include "app/core/Reredure.Dialog.Backup.h"
#include "app/core/Reredure.Dialog.Database.Create.h"
#include "app/core/Reredure.Dialog.DownloadURL.h"
#include "app/core/Reredure.Dialog.Restore.h"
#include "app/core/Reredure.Form.Main.TabSheet.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.Messages.h"
#include "controls/MyControl.PageControl.h"
#include "controls/MyControl.Panel.h"
#include "platform/Action.h"
#include "platform/Exception.h"
#include "platform/Skin.h"
#include "platform/StringList.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QToolButton>
#include <QUuid>

#include <algorithm>
#include <functional>

namespace {

// Builds the window's actions in CreateActions, which then fills the two popup menus and calls
// CreateTitleBar and CreateTrayIcon, so actions and menus exist before the parts that show them.
// After that, control comes in through action handlers, menu signals and Qt events. Backup and
// restore share one path: list the open connections, run the dialog with AskEndOpenWork as its
// callback, quit if the program ended meanwhile, else reconnect and bring the tabs into line. A
// tab's enabled state stands for its connection being open. Minimizing and dropped files are dealt
// with in queued calls, after the event that started them.
constexpr int SplitViewClosedWidth = 40;
constexpr int SplitViewOpenedWidth = 120;

// The local files of a drag, in the order dragged.
QStringList DraggedFiles(const QMimeData& AData)
{
  QStringList files;
  for (const QUrl& url : AData.urls())
    if (url.isLocalFile())
      files.append(url.toLocalFile());
  return files;
}

// A move becomes none, so that the source never deletes the dropped files.
Qt::DropAction KeepingFiles(Qt::DropAction AAction)
{
  return AAction == Qt::MoveAction ? Qt::IgnoreAction : AAction;
}

} // namespace

// The window is the parent and frees the action. Adding it to the window's own actions as well
// lets a shortcut work without any menu being open. The texts are read as Latin-1, so a caption
// can hold no other characters.
TAction* TMainForm::NewAction(const char* ACaption, const char* AHint, int AImageIndex, std::function<void()> AExecute)
{
  auto* action = new TAction(this);
  action->setText(QLatin1String(ACaption));
  action->SetHint(QLatin1String(AHint));
  action->SetImageIndex(AImageIndex);
  action->OnExecute = [AExecute = std::move(AExecute)](TAction&) { AExecute(); };
  addAction(action);
  return action;
}

// Meant to run once, as each call would make new actions and connect the signals again. The close,
// close-others and view actions, PopupMenuConnection, PageControl and PanelContent are used here
// without being made, so they must exist before the call.
void TMainForm::CreateActions()
{
  ActionClose = NewAction("Close", "Close the application", 15, [this] { close(); });
  ActionClose->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
  // The dialog is given the GUID of the active tab's connection, or an empty string when no
  // connection tab is active or the tab has no connection.
  ActionOpenConnection = NewAction("Open connection...", "Open new connection", 1, [this] {
    const TConnection* active = GetActiveConnectionTab() ? TabConnection(GetActiveConnectionTab()->PageIndex()) : nullptr;
    ShowConnectionDialog(active ? active->GUID() : QString());
    UpdateActions();
  });
  ActionCloseConnection->SetImageIndex(2);
  ActionCloseAllOtherConnections->SetImageIndex(2);
  const std::pair<TAction*, int> viewImages[] = {{ActionViewDBObjects, 6}, {ActionViewSQLEditor, 11}, {ActionViewFind, 14},
                                                 {ActionViewDocument, 12}, {ActionViewSource, 72}, {ActionViewInfo, 13},
                                                 {ActionViewDataPump, 76}};
  for (const auto& [action, image] : viewImages)
    action->SetImageIndex(image);
  // The caption, hint and image given here last until CreateTitleBar runs the handler, which sets
  // all three again for the open state.
  ActionSplitViewShowHide = NewAction("Hide", "Show captions", 8, [this] { ActionSplitViewShowHideExecute(); });
  ActionOptions = NewAction("Options...", "", 23, [this] { ActionOptionsExecute(); });
  ActionAbout = NewAction("About Reredure", "", 13, [this] { TAboutDialog::ClassShowModal(this); });
  ActionCheckForUpdates = NewAction("Check for updates", "", 3, [this] { RunUpdateCheck(true); });
  ActionBackupConnection = NewAction("Backup...", "", 70, [this] { ActionBackupConnectionExecute(); });
  ActionRestoreConnection = NewAction("Restore...", "", 71, [this] { ActionRestoreConnectionExecute(); });
  ActionOpenCommandPrompt = NewAction("Open command prompt", "", 74, [this] { ActionOpenCommandPromptExecute(); });
  ActionOpenFileExplorer = NewAction("Open file explorer", "", 75, [this] {
    if (const TConnection* connection = TabConnection(GetActivePageIndex()))
      ShowInExplorer(connection->Database());
  });
  ActionCreateNewDatabase = NewAction("Create new database...", "Create new database", 6, [this] { ActionCreateNewDatabaseExecute(); });
  ActionDisconnectConnection =
    NewAction("Disconnect connection", "Disconnect active connection", 106, [this] { ActionDisconnectConnectionExecute(); });
  ActionReconnectConnection =
    NewAction("Reconnect connection", "Reconnect active connection", 107, [this] { ActionReconnectConnectionExecute(); });

  PopupMenu = new QMenu(this);
  PopupMenu->addActions({ActionOpenConnection, ActionCloseConnection, ActionCloseAllOtherConnections});
  PopupMenu->addSeparator();
  PopupMenu->addAction(ActionCreateNewDatabase);
  PopupMenu->addSeparator();
  PopupMenu->addActions({ActionBackupConnection, ActionRestoreConnection});
  PopupMenu->addSeparator();
  PopupMenu->addAction(ActionOptions);
  PopupMenu->addSeparator();
  PopupMenu->addActions({ActionCheckForUpdates, ActionAbout});
  PopupMenu->addSeparator();
  PopupMenu->addAction(ActionClose);

  // The menu exists before this call, so its earlier entries are removed first. Entries it shares
  // with PopupMenu are the same action objects: disabling one disables it in both menus.
  PopupMenuConnection->clear();
  PopupMenuConnection->addActions({ActionOpenConnection, ActionCloseConnection, ActionCloseAllOtherConnections});
  PopupMenuConnection->addSeparator();
  PopupMenuConnection->addActions({ActionDisconnectConnection, ActionReconnectConnection});
  PopupMenuConnection->addSeparator();
  PopupMenuConnection->addActions({ActionBackupConnection, ActionRestoreConnection});
  PopupMenuConnection->addSeparator();
  PopupMenuConnection->addActions({ActionOpenCommandPrompt, ActionOpenFileExplorer});
  // The states depend on the connection and on the file system, so they are worked out just as the
  // menu opens.
  connect(PopupMenuConnection, &QMenu::aboutToShow, this, [this] { UpdateConnectionActions(); });

  // The tab bar's signals do not tell which mouse button was pressed, so middle clicks are caught
  // in eventFilter, while double clicks have a signal of their own.
  PageControl->tabBar()->installEventFilter(this);
  connect(PageControl->tabBar(), &QTabBar::tabBarDoubleClicked, this, [this](int AIndex) { PageControlDblClick(AIndex); });
  // The title bar takes PopupMenu and ActionSplitViewShowHide, and the tray menu takes
  // ActionClose, so both calls must stay below the lines that make these.
  CreateTitleBar();
  CreateTrayIcon();
}

void TMainForm::CreateTitleBar()
{
  TitleBar = new QWidget(PanelContent);
  TitleBar->setObjectName(QStringLiteral("TitleBar"));
  auto* row = new QHBoxLayout(TitleBar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  TitleBarSpacing = new QWidget(TitleBar);
  // An empty skin name gives the plain width, 6 * 96 / 96 = 6. ReadSkinSettings sets the width
  // again from the skin and the scale in use.
  TitleBarSpacing->setFixedSize(TitleBarSpacingWidth(QString(), true, 96), 1);
  row->addWidget(TitleBarSpacing);
  TitleBarMenuButton = new QToolButton(TitleBar);
  TitleBarMenuButton->setText(QStringLiteral("Menu"));
  TitleBarMenuButton->setToolTip(QStringLiteral("Menu"));
  TitleBarMenuButton->setAutoRaise(true);
  TitleBarMenuButton->setPopupMode(QToolButton::InstantPopup);
  TitleBarMenuButton->setMenu(PopupMenu);
  // The button leaves its hot state when the menu closes.
  connect(PopupMenu, &QMenu::aboutToHide, TitleBarMenuButton, [this] { TitleBarMenuButton->setDown(false); });
  row->addWidget(TitleBarMenuButton);
  SpeedButtonOpenClose = new QToolButton(TitleBar);
  SpeedButtonOpenClose->setAutoRaise(true);
  SpeedButtonOpenClose->setDefaultAction(ActionSplitViewShowHide);
  SpeedButtonOpenClose->setToolTip(ActionSplitViewShowHide->Hint());
  row->addWidget(SpeedButtonOpenClose);
  row->addStretch(1);
  // Index 0 puts the bar ahead of everything else in PanelContent. The cast is unchecked: the
  // layout of that panel must be a QBoxLayout.
  static_cast<QBoxLayout*>(PanelContent->layout())->insertWidget(0, TitleBar);
  // The split view starts open: its captions show.
  FSplitViewOpened = false;
  // The handler flips the flag, so from false it ends at true, with width 120 before scaling, full
  // captions and the action named "Hide". It runs after SpeedButtonOpenClose is made, so that the
  // button gets its hint too.
  ActionSplitViewShowHideExecute();
}

void TMainForm::CreateTrayIcon()
{
  // Kept as a function that can be replaced. MinimizeToTray takes an empty one as "no tray" and
  // leaves the window minimized in the ordinary way.
  OnSystemTrayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
  PopupMenuTrayIcon = new QMenu(this);
  PopupMenuTrayIcon->addAction(ActionClose);
  // A new tray icon is not visible. MinimizeToTray shows it when it hides the window, and
  // TrayIconClick hides it when the window returns.
  TrayIcon = new QSystemTrayIcon(this);
  TrayIcon->setToolTip(QLatin1String(ApplicationTitle));
  TrayIcon->setIcon(ProductIcon());
  TrayIcon->setContextMenu(PopupMenuTrayIcon);
  connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason AReason) {
    if (AReason == QSystemTrayIcon::Trigger || AReason == QSystemTrayIcon::DoubleClick)
      TrayIconClick();
  });
}

// Flips the state first and derives everything else from the new value, so two calls bring back
// the earlier look. The widths 120 and 40 are scaled before use, and the view buttons get the same
// width as the split view that holds them.
void TMainForm::ActionSplitViewShowHideExecute()
{
  FSplitViewOpened = !FSplitViewOpened;
  const int width = TSkinManager::ScaleByDefault(FSplitViewOpened ? SplitViewOpenedWidth : SplitViewClosedWidth);
  SplitView->setFixedWidth(width);
  const std::pair<QToolButton*, TAction*> buttons[] = {
    {SpeedButtonDatabase, ActionViewDBObjects}, {SpeedButtonSQLEditor, ActionViewSQLEditor}, {SpeedButtonFind, ActionViewFind},
    {SpeedButtonDocument, ActionViewDocument},  {SpeedButtonSource, ActionViewSource},       {SpeedButtonDataPump, ActionViewDataPump},
    {SpeedButtonInfo, ActionViewInfo}};
  for (const auto& [button, action] : buttons)
  {
    button->setFixedWidth(width);
    // Closed, a button shows the first letter of its view, and its caption as its hint.
    button->setText(FSplitViewOpened ? action->text() : action->text().left(1));
    button->setToolTip(FSplitViewOpened ? action->Hint() : action->text());
  }
  ActionSplitViewShowHide->SetImageIndex(FSplitViewOpened ? 7 : 8);
  ActionSplitViewShowHide->SetHint(FSplitViewOpened ? QStringLiteral("Hide captions") : QStringLiteral("Show captions"));
  ActionSplitViewShowHide->setText(FSplitViewOpened ? QStringLiteral("Hide") : QStringLiteral("Show"));
  if (SpeedButtonOpenClose)
    SpeedButtonOpenClose->setToolTip(ActionSplitViewShowHide->Hint());
}

void TMainForm::MinimizeToTray()
{
  // Queued behind the minimize: a restore may have come first.
  if (!isMinimized() || !isVisible())
    return;
  // Option and tray are checked at the moment of hiding. Without a tray, a hidden window would
  // leave the user nothing to click to get it back.
  if (!OptionsContainer()->MinimizeToSystemTray() || !OnSystemTrayAvailable || !OnSystemTrayAvailable())
    return;
  hide();
  // The window is hidden before its state is touched, so a state change that follows finds it not
  // visible and changeEvent queues nothing more. The minimized bit stays on until TrayIconClick
  // takes it off.
  setWindowState(windowState() | Qt::WindowMinimized);
  TrayIcon->show();
}

// Reverses MinimizeToTray. Clearing just the minimized bit keeps the other state bits, so a window
// that was maximized before comes back maximized.
void TMainForm::TrayIconClick()
{
  TrayIcon->hide();
  show();
  setWindowState(windowState() & ~Qt::WindowMinimized);
  BringToFront();
}

void TMainForm::changeEvent(QEvent* AEvent)
{
  QMainWindow::changeEvent(AEvent);
  if (AEvent->type() == QEvent::WindowStateChange && isMinimized() && isVisible())
    // Queued: hiding a window from within its own state change confuses some desktops.
    QMetaObject::invokeMethod(this, &TMainForm::MinimizeToTray, Qt::QueuedConnection);
}

// The open connections are listed before the dialog, because the service may close them and
// ShowTabsAsConnected has to know which were open. The order afterwards matters: a program that
// has ended touches no tab, and the tabs are updated last because they read the state the
// reconnect left. A cancelled dialog skips the reconnect, not the tab update.
void TMainForm::ActionBackupConnectionExecute()
{
  TConnection* connection = TabConnection(GetActivePageIndex());
  const std::vector<TConnection*> open = GetOpenConnections();
  const bool ran = TBackupDialog::Open(connection, open, std::bind_front(&TMainForm::AskEndOpenWork, this));
  if (EndAfterService())
    return;
  if (ran)
    ReconnectAfterService(connection);
  ShowTabsAsConnected(open, connection);
}

// Same order as in the backup, but the dialog is not told the active connection; that one is still
// reconnected afterwards. Open gives true for OK even when the restore failed, so the reconnect is
// tried then as well.
void TMainForm::ActionRestoreConnectionExecute()
{
  TConnection* connection = TabConnection(GetActivePageIndex());
  const std::vector<TConnection*> open = GetOpenConnections();
  const bool ran = TRestoreDialog::Open(open, std::bind_front(&TMainForm::AskEndOpenWork, this));
  if (EndAfterService())
    return;
  if (ran)
    ReconnectAfterService(connection);
  ShowTabsAsConnected(open, connection);
}

// True tells the caller to leave at once. The quit is requested here, after the dialog has
// returned, when FEnded was set by then.
bool TMainForm::EndAfterService()
{
  if (!FEnded)
    return false;
  QCoreApplication::quit();
  return true;
}

// A null or already open connection is accepted and left as it is, so the callers need no check.
// Failures are reported and go no further, which lets the caller reach ShowTabsAsConnected.
void TMainForm::ReconnectAfterService(TConnection* AConnection)
{
  if (!AConnection || AConnection->Connected())
    return;
  try
  {
    AConnection->Connect();
    // A login the user cancelled leaves the connection closed.
    if (AConnection->Connected())
      AConnection->OpenDataSets();
  }
  catch (const ELoginCancelled&)
  {
    // The user chose to stay disconnected: nothing to tell.
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
}

void TMainForm::ShowTabsAsConnected(const std::vector<TConnection*>& AOpenBefore, const TConnection* AActive)
{
  // A tab follows its connection after a service: one the service closed and left closed
  // shows no view until Reconnect, as after Disconnect, and one the user had disconnected
  // and the service opened again shows its views.
  for (int i = 0; i < ConnectionTabCount(); ++i)
  {
    Main::TsTabSheet* tab = ConnectionTab(i);
    const TConnection* connection = tab ? tab->Connection() : nullptr;
    // Passed over are tabs already in step and tabs whose connection was neither open before nor
    // the active one. Say A is active but disconnected, B open and C disconnected: if the service
    // closes B and the reconnect opens A, then A is enabled, B is disabled and C is left alone.
    if (!connection || tab->isEnabled() == connection->Connected() ||
        (connection != AActive && std::find(AOpenBefore.begin(), AOpenBefore.end(), connection) == AOpenBefore.end()))
      continue;
    tab->setEnabled(connection->Connected());
    if (tab == ActiveTab())
      SelectView(tab->SelectedTabSheet());
  }
  UpdateActions();
}

// Answers for one connection: true lets the service go on, false holds it back. The first tab
// holding that very object, compared by address, decides; a connection without a tab has nothing
// to ask about and gives true.
bool TMainForm::AskEndOpenWork(TConnection& AConnection)
{
  for (int i = 0; i < ConnectionTabCount(); ++i)
    if (Main::TsTabSheet* tab = ConnectionTab(i); tab && tab->Connection() == &AConnection)
      // The work of an attachment the server ended went with it: a commit could only fail
      // and hold back the service, so the connection is closed without a question.
      return tab->CloseLostConnection() || tab->AskEndOpenWork();
  return true;
}

void TMainForm::ActionCreateNewDatabaseExecute()
{
  TDatabaseCreateDialog dialog(this);
  // Either box is enough to store the connection; with both clear, nothing is left to do after the
  // dialog.
  if (!dialog.Execute() || (!dialog.CheckBoxAddConnection->isChecked() && !dialog.CheckBoxOpenConnection->isChecked()))
    return;
  try
  {
    TMainDataModule& store = *MainDataModule();
    // The new entry is posted and written before any opening, so it is already in the store when
    // CreateConnections is handed this GUID. If one of these steps throws, no tab is opened.
    const QString guid = store.AddNewConnection(dialog.ConnectionOptions()).toString(QUuid::WithBraces).toUpper();
    store.ConnectionPost();
    store.WriteConnections();
    if (dialog.CheckBoxOpenConnection->isChecked())
    {
      TStringList lines;
      // The list is one name=value line, with "0" as the name and the GUID as the value.
      lines.Add(QStringLiteral("0=") + guid);
      if (TConnections connections = store.CreateConnections(lines); !connections.empty())
      {
        OpenConnectionTabs(std::move(connections));
        UpdateTitleBarCaption();
        UpdateViewButtons();
      }
    }
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
  UpdateActions();
}

void TMainForm::ActionDisconnectConnectionExecute()
{
  Main::TsTabSheet* tab = ActiveTab();
  if (!tab || !tab->Connection())
    return;
  // The views stay for a reconnect, but the connection's work goes: it is asked about
  // first. A commit that failed keeps the connection, and the work with it. Of an
  // attachment the server no longer knows no work is left to ask about.
  if (!tab->CloseLostConnection())
  {
    if (!tab->AskEndOpenWork())
      return;
    tab->Connection()->Disconnect();
  }
  // Reached on both ways of closing. The tab is disabled before SelectView, so the view is
  // selected with the closed state already in place. The tab keeps its connection object, which
  // Reconnect needs.
  tab->setEnabled(false);
  SelectView(tab->SelectedTabSheet());
  UpdateActions();
}

void TMainForm::ActionReconnectConnectionExecute()
{
  Main::TsTabSheet* tab = ActiveTab();
  if (!tab || !tab->Connection())
    return;
  // Both handlers return before the tab is enabled, so after a cancelled login or an error it
  // stays as it was.
  try
  {
    tab->Connection()->Connect();
  }
  catch (const ELoginCancelled&)
  {
    return;
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
    return;
  }
  tab->setEnabled(true);
  SelectView(tab->SelectedTabSheet());
  UpdateActions();
}

void TMainForm::ActionOpenCommandPromptExecute()
{
  const TConnection* connection = TabConnection(GetActivePageIndex());
  if (!connection)
    return;
  // For /data/emp.fdb this is /data. UpdateConnectionActions disables the command when the
  // database is no file on this machine.
  const QString folder = QFileInfo(connection->Database()).absolutePath();
  if (!OpenTerminal(folder))
    ShowErrorMessage(QStringLiteral("No terminal could be started in %1. The environment variable TERMINAL names the "
                                    "terminal program to use; without it x-terminal-emulator is started.")
                       .arg(QDir::toNativeSeparators(folder)));
}

// Without a connection on the active page, the four actions keep the states they last had. With
// one, exactly one of Disconnect and Reconnect is enabled.
void TMainForm::UpdateConnectionActions()
{
  const TConnection* connection = TabConnection(GetActivePageIndex());
  if (!connection)
    return;
  ActionDisconnectConnection->setEnabled(connection->Connected());
  ActionReconnectConnection->setEnabled(!connection->Connected());
  // An alias or a path on the server names no file here.
  const bool local = QFileInfo(connection->Database()).isFile();
  ActionOpenCommandPrompt->setEnabled(local);
  ActionOpenFileExplorer->setEnabled(local);
}

// A double click beside the tabs gives -1, and the upper bound leaves out pages past the
// connection tabs. The first press has already made the tab current, so none is selected here.
// Trigger does nothing while the action is disabled.
void TMainForm::PageControlDblClick(int AIndex)
{
  if (OptionsContainer()->ConnectionCloseTabByDblClick() && AIndex >= 0 && AIndex < ConnectionTabCount())
    ActionCloseConnection->trigger();
}

void TMainForm::PageControlMiddleClick(int AIndex)
{
  // The last page is left out, as are clicks that hit no tab: with 4 pages, 0 to 2 pass and 3 does
  // not.
  if (!OptionsContainer()->ConnectionCloseTabByMiddleClick() || AIndex < 0 || AIndex > PageControl->PageCount() - 2)
    return;
  // A middle press does not make a tab current, and the action is given no index, so the clicked
  // tab is made active first.
  PageControl->SetActivePageIndex(AIndex);
  ActionCloseConnection->trigger();
}

// The hiding of the modal window is just observed and passed on. A middle press on the tab bar is
// consumed even when it hits no tab or the option is off; other events take the normal way.
bool TMainForm::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  if (AWatched == FHandOverModal && AEvent->type() == QEvent::Hide)
    ModalClosed();
  if (AWatched == PageControl->tabBar() && AEvent->type() == QEvent::MouseButtonPress)
  {
    const auto* mouse = static_cast<QMouseEvent*>(AEvent);
    if (mouse->button() == Qt::MiddleButton)
    {
      PageControlMiddleClick(TabIndexAt(*PageControl->tabBar(), mouse->position().toPoint()));
      return true;
    }
  }
  return QMainWindow::eventFilter(AWatched, AEvent);
}

// Web links also arrive as URLs, so at least one must name a local file. A drag not accepted here
// leads to no drop. ApplyOptions switches dropping on and off for the whole window.
void TMainForm::dragEnterEvent(QDragEnterEvent* AEvent)
{
  if (AEvent->mimeData()->hasUrls() && !DraggedFiles(*AEvent->mimeData()).isEmpty())
    AEvent->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* AEvent)
{
  // The databases open once the drop is over: a box shown inside it would hold the
  // program the files came from until the box is closed.
  QMetaObject::invokeMethod(
    this,
    [this, files = DraggedFiles(*AEvent->mimeData()), action = AEvent->dropAction()]() mutable { DropFiles(files, action); },
    Qt::QueuedConnection);
  // The source learns its answer from this line, because the queued call changes just its own copy
  // of the action. The file list is copied too, as the event's data does not outlive the event.
  AEvent->setDropAction(KeepingFiles(AEvent->dropAction()));
  AEvent->accept();
}

// A folder stands for the files directly in it, hidden and system ones included, sorted by name;
// its subfolders are not entered. Dropping x.fdb and a folder holding c.fdb and b.fdb gives x.fdb,
// b.fdb, c.fdb. A name that is no folder is passed on without a check that it exists.
void TMainForm::DropFiles(const QStringList& AFileNames, Qt::DropAction& AAction)
{
  QStringList files;
  for (const QString& name : AFileNames)
  {
    const QFileInfo info(name);
    if (!info.isDir())
    {
      files.append(name);
      continue;
    }
    const QDir folder(name);
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
      files.append(entry.filePath());
  }
  OpenDatabaseFiles(files);
  AAction = KeepingFiles(AAction);
}

void TMainForm::RunUpdateCheck(bool AManual)
{
  CheckForNewVersion(QLatin1String(ApplicationTitle), GetFileVersion(), AManual);
}
