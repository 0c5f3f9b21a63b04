#pragma once

#include "common/Reredure.Types.h"

#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QAbstractButton;
class QMenu;
class QSystemTrayIcon;
class QToolButton;
class TAction;
class TSkinManager;
class TConnection;
class Exception;
class TMyPageControl;
class TMyPanel;
class TStrings;
class TTabSheet;

namespace Main {
class TsTabSheet;
}

// The application's title, which also names the settings section of the version.
inline constexpr char ApplicationTitle[] = "Reredure";
// A connection tab's image in the small image list, when the tabs show images.
inline constexpr int ConnectionTabImage = 6;

// One monitor as the window placement sees it.
struct TMonitorInfo
{
  int PixelsPerInch = 96;
  bool Primary = false;
  QRect Bounds;
  QRect WorkArea;
};

// The monitors in the platform's order.
std::vector<TMonitorInfo> Monitors();
// "%d=%dDPI(%s,%d,%d,%d,%d)" per monitor, joined by ":".
QString MonitorLayoutKey(const std::vector<TMonitorInfo>& AMonitors);
// The monitor that shares most of the rectangle, or else lies nearest to it; -1
// without monitors.
int MonitorNearestRect(const std::vector<TMonitorInfo>& AMonitors, const QRect& ARect);

// The skin keys of the section "Options" that the skin manager of this platform has no
// use for are kept as read, so that they go back into the settings file unchanged.
struct TSkinSettings
{
  QString SelectedSkin = QStringLiteral("Fluent Night");
  int HueOffset = 0;
  int Saturation = 10;
  int Brightness = 0;
  bool BlendOnMoving = false;
  bool ExtendedBorders = true;
  bool AllowAeroBluring = true;
  bool AllowGlowing = true;
  bool AllowOuterEffects = true;
  int ArrowStyle = 0;
  int OptimizingPriority = 0;
  int FontMode = 0;
  QString Font;
};

// The width of the title bar's first item, the spacing before the menu button, at the
// pixel density given.
int TitleBarSpacingWidth(const QString& ASkinName, bool AExtendedBorders, int APixelsPerInch);

struct TFormatSettings;
class QLocale;
// The grids' formats from the locale and the options' date and time formats, either of
// which may be empty.
TFormatSettings GridFormatSettings(const QString& ADateFormat, const QString& ATimeFormat, const QLocale& ALocale);

// The application's main window: one tab per open connection before the "New
// connection" tab, the window placement kept per arrangement of monitors, the
// connections of the last run reopened, and the texts that further instances hand over.
class TMainForm : public QMainWindow
{
  Q_OBJECT

public:
  using TConnections = std::vector<std::unique_ptr<TConnection>>;

  explicit TMainForm(QWidget* AParent = nullptr);
  ~TMainForm() override;

  TMyPanel* PanelContent = nullptr;
  TMyPageControl* PageControl = nullptr;
  TTabSheet* TabSheetAddConnection = nullptr;
  // The view buttons of the active connection tab, on the left.
  TMyPanel* SplitView = nullptr;
  QToolButton* SpeedButtonDatabase = nullptr;
  QToolButton* SpeedButtonSQLEditor = nullptr;
  QToolButton* SpeedButtonFind = nullptr;
  QToolButton* SpeedButtonDocument = nullptr;
  QToolButton* SpeedButtonSource = nullptr;
  QToolButton* SpeedButtonDataPump = nullptr;
  QToolButton* SpeedButtonInfo = nullptr;
  TAction* ActionViewDBObjects = nullptr;
  TAction* ActionViewSQLEditor = nullptr;
  TAction* ActionViewFind = nullptr;
  TAction* ActionViewDocument = nullptr;
  TAction* ActionViewSource = nullptr;
  TAction* ActionViewDataPump = nullptr;
  TAction* ActionViewInfo = nullptr;
  TAction* ActionCloseConnection = nullptr;
  TAction* ActionCloseAllOtherConnections = nullptr;
  TAction* ActionClose = nullptr;
  TAction* ActionOpenConnection = nullptr;
  TAction* ActionSplitViewShowHide = nullptr;
  TAction* ActionOptions = nullptr;
  TAction* ActionAbout = nullptr;
  TAction* ActionCheckForUpdates = nullptr;
  TAction* ActionBackupConnection = nullptr;
  TAction* ActionRestoreConnection = nullptr;
  TAction* ActionOpenCommandPrompt = nullptr;
  TAction* ActionOpenFileExplorer = nullptr;
  TAction* ActionCreateNewDatabase = nullptr;
  TAction* ActionDisconnectConnection = nullptr;
  TAction* ActionReconnectConnection = nullptr;
  // The title bar: its spacing item, the button that drops PopupMenu down and the
  // button of the split view.
  QWidget* TitleBar = nullptr;
  QWidget* TitleBarSpacing = nullptr;
  QToolButton* TitleBarMenuButton = nullptr;
  QToolButton* SpeedButtonOpenClose = nullptr;
  QMenu* PopupMenu = nullptr;
  QMenu* PopupMenuConnection = nullptr;
  QMenu* PopupMenuTrayIcon = nullptr;
  QSystemTrayIcon* TrayIcon = nullptr;

  // The arguments OpenCommandLineFiles looks at: the program's, unless set before the
  // first show.
  QStringList CommandLine;

  // A further instance asks for the window: shown, restored and brought to the front.
  void WMWindowStateNormal();
  // A text handed over by a further instance or the statement list. Before the end of
  // the first show it waits, with everything handed over after it, and all are handled
  // in order right after the first show; texts handed over while others are being
  // handled wait their turn. A close that would leave texts waiting is given up for
  // them, unless the program is asked to end.
  void WMCopyData(const QString& AText);
  // The session or a terminal asks the program to end: the window closes as the user
  // would close it, with its questions about open work, also where closing only
  // minimizes; once it has closed, the program ends.
  void EndRequested();
  // An end request has closed the window: the program ends, also where that came while
  // a box of the first show was up, before the event loop runs.
  bool Ended() const noexcept { return FEnded; }
  // Acts on the last text received: a database file opens as a connection, other text
  // goes to the active tab's SQL editor; then the window comes to the front.
  void ProcessCopyData();
  const QString& CopyDataFileName() const noexcept { return FCopyDataFileName; }
  bool ProgramStarted() const noexcept { return FProgramStarted; }

  QString MonitorLayoutKey() const;
  void ReadWindowSettings();
  void WriteWindowSettings();
  void ReopenConnections();
  void OpenCommandLineFiles();
  void OpenDatabaseFiles(const QStringList& AFileNames);
  void ShowConnectionDialog(const QString& AGUID);
  // Runs once, queued after the first show.
  void WMAfterShow();

  // The connection tab of the active page (page 0 while none is active); null while
  // only "New connection" is there.
  TTabSheet* GetActiveConnectionTab() const;
  int GetActivePageIndex() const;

  // The connection tabs. Each connection is opened (the login form asking where the
  // profile wants it) and given a tab before "New connection"; one that fails is
  // reported and freed, and the others open all the same. One whose login the user
  // cancelled is freed without a word; while the tabs of the last session reopen, it is
  // kept in the settings for the next start.
  void CreateConnectionTabs(TConnections AConnections);
  // The profile (with the user when the options say so), the server, and the tab's
  // number among the tabs of its profile.
  QString GetConnectionTabCaption(const TConnection& AConnection) const;
  // One more than the highest number among the open tabs of the profile; 1 for none.
  int NextConnectionIndex(const QString& AGUID) const;
  // The connections of the connection tabs in page order; the tabs keep them.
  std::vector<TConnection*> GetOpenConnections() const;
  // Shows the view of the code in the active tab and hides the others; a tab whose
  // connection was disconnected (the tab disabled) shows none.
  void SelectView(TSelectedTabSheet AView);
  void SelectViewButton(QAbstractButton* AButton);
  void UpdateViewButtons();
  // The active tab shows its view, the others none; the caption, buttons and tab skins
  // follow. Inside a tab-update bracket it does nothing: the bracket's owner calls it.
  void ActivateTab();
  void UpdateTabSkins();
  void UpdateTitleBarCaption();
  // The page control stops redrawing until the matching end, which repaints it once.
  void BeginTabsUpdate();
  void EndTabsUpdate();
  void UpdateActions();
  bool ConfirmCloseConnection(const Main::TsTabSheet& ATab);
  bool ConfirmCloseAllOtherConnections();
  // Closes the tab (null: the active one) after asking; its views and connection go.
  void CloseConnectionTab(Main::TsTabSheet* ATab = nullptr);
  void CloseAllOtherConnections();
  // Texts for the SQL editor of a connection tab.
  void InsertSQL(TTabSheet& ATab, const QString& AText);
  // Selects the object in the workspace, or in the SQL editor's object list, of the active
  // connection tab; nothing without one. With a kind (the object list's POS), the object
  // of that kind goes before another of the same name.
  void SelectDBObject(const QString& AObjectName, int AKind = -1);
  void SelectSQLEditorObject(const QString& AObjectName);
  // Points the links below at the connection tabs above.
  void UseConnectionTabs();
  // The connection of a page that is a connection tab; null otherwise.
  static TConnection* ConnectionOfTab(TTabSheet& ATab);

  // The actions' handlers and the window's events.
  void ActionBackupConnectionExecute();
  void ActionRestoreConnectionExecute();
  void ActionCreateNewDatabaseExecute();
  void ActionDisconnectConnectionExecute();
  void ActionReconnectConnectionExecute();
  void ActionOpenCommandPromptExecute();
  void ActionSplitViewShowHideExecute();
  bool SplitViewOpened() const noexcept { return FSplitViewOpened; }
  void MinimizeToTray();
  void TrayIconClick();
  // Files and folders dropped on the window: a folder gives the files directly inside
  // it. A move becomes no action at all, so that the source never deletes the files.
  void DropFiles(const QStringList& AFileNames, Qt::DropAction& AAction);
  void PageControlDblClick(int AIndex);
  void PageControlMiddleClick(int AIndex);

  // The skin and the options taken into effect.
  TSkinManager& SkinManager() const noexcept { return *FSkinManager; }
  const TSkinSettings& SkinSettings() const noexcept { return FSkinSettings; }
  void ReadSkinSettings(bool AAtCreation);
  void WriteSkinSettings();
  void SetSkinDirectory();
  void ApplySkinPatches();
  void ApplyOptions(bool AReloadObjectLists);
  void ActionOptionsExecute();
  // How many times the extra skin sections changed and the skin was rebuilt.
  int SkinRebuilds() const noexcept { return FSkinRebuilds; }

  // Links to the connection manager and the connection tabs, which are built apart.
  // Each is called only when set.
  // Shows the connection manager with the profile to select; true when the user
  // confirmed, with the connections to open in AConnections.
  std::function<bool(TConnections& AConnections, const QString& AGUID)> OnExecuteConnectionDialog;
  // Opens the connections and makes one tab each before "New connection"; the tabs
  // take the connections over.
  std::function<void(TConnections AConnections)> OnCreateConnectionTabs;
  // The connection of a connection tab; null for a tab without one.
  std::function<TConnection*(TTabSheet& ATab)> OnGetTabConnection;
  // Inserts a text at the caret of the tab's SQL editor, creating that view when
  // needed; the text is never run.
  std::function<void(TTabSheet& ATab, const QString& AText)> OnInsertSQL;
  // The options dialog; true when the user confirmed it.
  std::function<bool()> OnExecuteOptionsDialog;
  // Whether the desktop shows tray icons; without, minimizing stays plain.
  std::function<bool()> OnSystemTrayAvailable;

protected:
  void showEvent(QShowEvent* AEvent) override;
  void closeEvent(QCloseEvent* AEvent) override;
  void changeEvent(QEvent* AEvent) override;
  void dragEnterEvent(QDragEnterEvent* AEvent) override;
  void dropEvent(QDropEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void FormCreate();
  void FormShow();
  void FormClose(QCloseEvent& AEvent);
  void FormDestroy();
  void CreateControls();
  void ProcessHandOver();
  // Texts handed over while a modal window is up wait until it is closed.
  void HandOverAfterModal(QWidget& AModal);
  // Hears when AModal is hidden or gone, and no longer of the one before.
  void WatchModal(QWidget* AModal);
  void ModalClosed();
  void BringToFront();
  void OpenConnectionTabs(TConnections AConnections);
  void CreateViewButtons();
  void CreateActions();
  void CreateTitleBar();
  void CreateTrayIcon();
  void UpdateConnectionActions();
  TAction* NewAction(const char* ACaption, const char* AHint, int AImageIndex, std::function<void()> AExecute);
  void RunUpdateCheck(bool AManual);
  void PageControlChange();
  Main::TsTabSheet* ConnectionTab(int APageIndex) const;
  Main::TsTabSheet* ActiveTab() const;
  // A connection opened into a new tab; false after reporting why it failed, or when
  // the user cancelled its login.
  bool CreateConnectionTab(std::unique_ptr<TConnection> AConnection);
  void StoreLogin(const TConnection& AConnection);
  // The connections of the lines "n=GUID" of stored profiles. A hand-edited profile may
  // make none: it is reported by name, and the others are made all the same.
  TConnections ConnectionsOfProfiles(const TStrings& ALines);
  static QString CouldNotOpenMessage(const QString& AProfile, const QString& AUsername, const QString& ADatabase,
                                     const Exception& AError);
  QAbstractButton* ViewButton(TSelectedTabSheet AView) const;
  TConnection* TabConnection(int APageIndex) const;
  // Asks about the open work of the connection's tab and ends it as answered; false when
  // a commit failed.
  bool AskEndOpenWork(TConnection& AConnection);
  // A backup or restore closes the connections to its database; the active one opens
  // again after it. When it cannot, the reason shows and the tab stays disconnected, as
  // after Disconnect, for Reconnect.
  void ReconnectAfterService(TConnection* AConnection);
  // A request to end closed the window while a service ran, whose progress window kept
  // the program from ending: it ends now. True then.
  bool EndAfterService();
  void ShowTabsAsConnected(const std::vector<TConnection*>& AOpenBefore, const TConnection* AActive);
  // The page count less "New connection".
  int ConnectionTabCount() const;

  struct THandOver
  {
    bool Restore = false;
    QString Text;
  };

  QString FCopyDataFileName;
  bool FProgramStarted = false;
  int FPaintLock = 0;
  // Connections are being opened into tabs: a login form may be up, and nothing may
  // close the window or a tab meanwhile.
  int FCreatingTabs = 0;
  bool FHandingOver = false;
  bool FEndRequested = false;
  // A request to end came while connections were being opened or a close of the user's
  // was asking about open work; it is carried out once they are done, and nothing more
  // handed over is opened meanwhile.
  bool FEndPending = false;
  bool FClosing = false;
  bool FEnded = false;
  // The lines of the tabs of the last session while they are being reopened.
  const TStrings* FTabsToReopen = nullptr;
  // The profiles of the last session's tabs whose login the user cancelled at the start,
  // each with its place among those tabs, until a tab of that profile opens.
  std::vector<std::pair<int, QString>> FLoginsCancelledAtStart;
  std::deque<THandOver> FHandOvers;
  QPointer<QWidget> FHandOverModal;
  std::unique_ptr<TSkinManager> FSkinManager;
  TSkinSettings FSkinSettings;
  bool FSplitViewOpened = true;
  int FSkinRebuilds = 0;
};
