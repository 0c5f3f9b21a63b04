#pragma once

#include <QMainWindow>
#include <QRect>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class TConnection;
class TMyPageControl;
class TMyPanel;
class TTabSheet;

// The application's title, which also names the settings section of the version.
inline constexpr char ApplicationTitle[] = "Reredure";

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

// The application's main window: one tab per open connection before the "New
// connection" tab, the window placement kept per arrangement of monitors, the
// connections of the last run reopened, and the texts that further instances hand over.
class TMainForm : public QMainWindow
{
  Q_OBJECT

public:
  explicit TMainForm(QWidget* AParent = nullptr);
  ~TMainForm() override;

  TMyPanel* PanelContent = nullptr;
  TMyPageControl* PageControl = nullptr;
  TTabSheet* TabSheetAddConnection = nullptr;

  // The arguments OpenCommandLineFiles looks at: the program's, unless set before the
  // first show.
  QStringList CommandLine;

  // A further instance asks for the window: shown, restored and brought to the front.
  void WMWindowStateNormal();
  // A text handed over by a further instance or the statement list. Before the end of
  // the first show it waits, with everything handed over after it, and all are handled
  // in order right after the first show; texts handed over while others are being
  // handled wait their turn.
  void WMCopyData(const QString& AText);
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

  // The connection tab of the active page; null while only "New connection" is there.
  TTabSheet* GetActiveConnectionTab() const;

  // Links to the connection manager and the connection tabs, which are built apart.
  // Each is called only when set.
  using TConnections = std::vector<std::unique_ptr<TConnection>>;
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

protected:
  void showEvent(QShowEvent* AEvent) override;
  void closeEvent(QCloseEvent* AEvent) override;

private:
  void FormCreate();
  void FormShow();
  void FormClose(QCloseEvent& AEvent);
  void FormDestroy();
  void CreateControls();
  void ProcessHandOver();
  void BringToFront();
  void CreateConnectionTabs(TConnections AConnections);
  TConnection* TabConnection(int APageIndex) const;
  // The page count less "New connection".
  int ConnectionTabCount() const;

  struct THandOver
  {
    bool Restore = false;
    QString Text;
  };

  QString FCopyDataFileName;
  bool FProgramStarted = false;
  bool FHandingOver = false;
  std::deque<THandOver> FHandOvers;
};
