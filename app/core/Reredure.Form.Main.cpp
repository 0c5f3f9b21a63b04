#include "app/core/Reredure.Form.Main.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.Form.Main.TabSheet.h"
#include "app/workspace/Reredure.Workspace.Images.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "common/RoRuvazo.Messages.h"
#include "common/RoRuvazo.Utils.h"
#include "controls/MyControl.PageControl.h"
#include "controls/MyControl.Panel.h"
#include "platform/DataSet.Fields.h"
#include "platform/Action.h"
#include "platform/Exception.h"
#include "platform/Skin.h"
#include "platform/StringList.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Options.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QScopeGuard>
#include <QScreen>
#include <QUuid>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

const QString SectionOptions = QStringLiteral("Options");
const QString SectionOpenConnections = QStringLiteral("OpenConnections");
const QString SectionPosition = QStringLiteral("Position");
const QString SectionSize = QStringLiteral("Size");

bool IsDatabaseFileName(const QString& AFileName)
{
  const QString extension = QLocale().toLower(QFileInfo(AFileName).suffix());
  return extension == QLatin1String("fdb") || extension == QLatin1String("gdb") || extension == QLatin1String("ib");
}

// Four fifths of a screen side, rounded half to even as the placement always was.
int FourFifths(int ASide)
{
  return int(std::nearbyint(0.8 * ASide));
}

int Overlap(const QRect& A, const QRect& B)
{
  const QRect common = A.intersected(B);
  return common.isEmpty() ? 0 : common.width() * common.height();
}

qint64 DistanceSquared(const QRect& ARect, const QPoint& APoint)
{
  const qint64 dx = std::max({qint64(ARect.left()) - APoint.x(), qint64(0), qint64(APoint.x()) - ARect.right()});
  const qint64 dy = std::max({qint64(ARect.top()) - APoint.y(), qint64(0), qint64(APoint.y()) - ARect.bottom()});
  return dx * dx + dy * dy;
}

void ShowException(const Exception& AError)
{
  ShowErrorMessage(AError.Message());
}

} // namespace

std::vector<TMonitorInfo> Monitors()
{
  std::vector<TMonitorInfo> monitors;
  const QScreen* primary = QGuiApplication::primaryScreen();
  for (const QScreen* screen : QGuiApplication::screens())
    // The density the monitor is used at, 120 for a monitor scaled by 125 %.
    monitors.push_back({qRound(screen->logicalDotsPerInch() * screen->devicePixelRatio()), screen == primary, screen->geometry(),
                        screen->availableGeometry()});
  return monitors;
}

QString MonitorLayoutKey(const std::vector<TMonitorInfo>& AMonitors)
{
  QStringList parts;
  for (std::size_t i = 0; i < AMonitors.size(); ++i)
  {
    const TMonitorInfo& m = AMonitors[i];
    parts.append(QStringLiteral("%1=%2DPI(%3,%4,%5,%6,%7)")
                   .arg(i)
                   .arg(m.PixelsPerInch)
                   .arg(m.Primary ? QStringLiteral("True") : QStringLiteral("False"))
                   .arg(m.Bounds.left())
                   .arg(m.Bounds.top())
                   .arg(m.Bounds.width())
                   .arg(m.Bounds.height()));
  }
  return parts.join(QLatin1Char(':'));
}

int MonitorNearestRect(const std::vector<TMonitorInfo>& AMonitors, const QRect& ARect)
{
  int best = -1;
  int bestOverlap = 0;
  qint64 bestDistance = 0;
  for (int i = 0; i < int(AMonitors.size()); ++i)
  {
    const int overlap = Overlap(AMonitors[i].Bounds, ARect);
    const qint64 distance = DistanceSquared(AMonitors[i].Bounds, ARect.center());
    if (best < 0 || overlap > bestOverlap || (overlap == 0 && bestOverlap == 0 && distance < bestDistance))
    {
      best = i;
      bestOverlap = overlap;
      bestDistance = distance;
    }
  }
  return best;
}

TMainForm::TMainForm(QWidget* AParent)
  : QMainWindow(AParent)
{
  CommandLine = QCoreApplication::arguments();
  CreateControls();
  FormCreate();
}

TMainForm::~TMainForm()
{
  FormDestroy();
}

void TMainForm::CreateControls()
{
  setWindowTitle(QLatin1String(ApplicationTitle));
  PanelContent = new TMyPanel(this);
  setCentralWidget(PanelContent);
  auto* layout = new QVBoxLayout(PanelContent);
  layout->setContentsMargins(0, 0, 0, 0);
  PageControl = new TMyPageControl(PanelContent);
  PageControl->SetRightClickSelect(true);
  PageControl->SetTabDragDrop(true);
  layout->addWidget(PageControl);
  PageControl->OnChange = [this](TPageControl&) { PageControlChange(); };
  PageControl->SetImages(&VirtualImageListSmall());

  TabSheetAddConnection = new TTabSheet(PageControl);
  TabSheetAddConnection->SetTabType(ttButton);
  TabSheetAddConnection->SetImageIndex(1);
  TabSheetAddConnection->setToolTip(QStringLiteral("New connection"));
  CreateViewButtons();
  CreateActions();
  TabSheetAddConnection->OnClickBtn = [this](TTabSheet&) { ActionOpenConnection->trigger(); };
}

void TMainForm::FormCreate()
{
  FProgramStarted = false;
  FPaintLock = 0;
  PageControl->SetActivePage(nullptr);
  OptionsContainer()->ReadIniFile();
  FSkinManager = std::make_unique<TSkinManager>();
  ReadSkinSettings(true);
  SetSkinDirectory();
  ApplySkinPatches();
}

void TMainForm::FormDestroy()
{
  FreeOptionsContainer();
  FreeSQLFormatterOptionsContainer();
}

void TMainForm::showEvent(QShowEvent* AEvent)
{
  QMainWindow::showEvent(AEvent);
  FormShow();
}

void TMainForm::FormShow()
{
  if (FProgramStarted)
  {
    UpdateActions();
    return;
  }
  try
  {
    ReadWindowSettings();
    ApplyOptions(false);
    ReopenConnections();
    // A request to end that came while the tabs were reopened is carried out next:
    // nothing more opens, and no login form asks for it.
    if (!FEnded && !FEndPending)
      OpenCommandLineFiles();
    ActivateTab();
    SQLFormatterOptionsContainer()->ReadIniFile();
    UpdateActions();
    UpdateViewButtons();
  }
  catch (const Exception& e)
  {
    ShowException(e);
  }
  FProgramStarted = true;
  QMetaObject::invokeMethod(this, &TMainForm::WMAfterShow, Qt::QueuedConnection);
}

void TMainForm::WMAfterShow()
{
  // What further instances handed over while the window was starting comes first, so
  // that a database file among it counts as an open connection below.
  ProcessHandOver();
  if (OptionsContainer()->CheckForUpdatesAtStartup())
    RunUpdateCheck(false);
  if (!OptionsContainer()->OpenMainFormWhenNoConnections() && PageControl->PageCount() == 1)
    ShowConnectionDialog(QString());
}

void TMainForm::closeEvent(QCloseEvent* AEvent)
{
  // A login form is up over connections being opened: their tabs are not made yet. A
  // request to end is carried out once they are.
  if (FCreatingTabs > 0)
  {
    FEndPending = FEndPending || FEndRequested;
    AEvent->ignore();
    return;
  }
  FClosing = true;
  const auto closed = qScopeGuard([this, AEvent] {
    FClosing = false;
    if (FEndPending && !AEvent->isAccepted())
      QMetaObject::invokeMethod(this, &TMainForm::EndRequested, Qt::QueuedConnection);
  });
  // The close request: the settings are written, also when the close only minimizes.
  try
  {
    WriteWindowSettings();
    WriteSkinSettings();
  }
  catch (const Exception& e)
  {
    ShowException(e);
  }
  FormClose(*AEvent);
}

void TMainForm::FormClose(QCloseEvent& AEvent)
{
  if (OptionsContainer()->CloseMinimizes() && !isMinimized() && !FEndRequested)
  {
    showMinimized();
    AEvent.ignore();
    return;
  }
  // A commit that fails keeps the window open, with the work of every tab.
  for (int i = 0; i < ConnectionTabCount(); ++i)
    if (Main::TsTabSheet* tab = ConnectionTab(i); tab && !tab->EndWorkBeforeClose())
    {
      AEvent.ignore();
      return;
    }
  if (OptionsContainer()->CheckForUpdatesWhenClosing())
    RunUpdateCheck(false);
  // Texts a further start handed over while a question was up are opened first, and
  // the window stays with them: whether it closes then is the user's choice.
  if (!FEndRequested && !FHandOvers.empty())
  {
    AEvent.ignore();
    QMetaObject::invokeMethod(this, &TMainForm::ProcessHandOver, Qt::QueuedConnection);
    return;
  }
  for (int i = 0; i < ConnectionTabCount(); ++i)
    if (Main::TsTabSheet* tab = ConnectionTab(i))
    {
      tab->DatabaseFrameCloseQueries();
      tab->SQLEditorFrameCloseQueries();
      tab->FindFrameCloseQueries();
    }
  AEvent.accept();
}

QString TMainForm::MonitorLayoutKey() const
{
  return ::MonitorLayoutKey(Monitors());
}

void TMainForm::ReadWindowSettings()
{
  TIniFile ini(GetSettingsFileName(sfkIni));
  if (ini.ReadString(QLatin1String(ApplicationTitle), QStringLiteral("Version"), QString()).startsWith(QLatin1String("14.")))
  {
    ini.DeleteKey(SectionOptions, QStringLiteral("ConnectionTabHeight"));
    ini.DeleteKey(SectionOptions, QStringLiteral("FileTabHeight"));
    OptionsContainer()->SetConnectionTabHeight(26);
    OptionsContainer()->SetFileTabHeight(20);
  }

  const QSize screen = QGuiApplication::primaryScreen()->size();
  const int defaultWidth = FourFifths(screen.width());
  const int defaultHeight = FourFifths(screen.height());
  const QString layout = MonitorLayoutKey();
  const QString positionSection = ini.SectionExists(SectionPosition) ? SectionPosition : layout;
  const int top = ini.ReadInteger(positionSection, QStringLiteral("Top"), (screen.height() - defaultHeight) / 2);
  const int left = ini.ReadInteger(positionSection, QStringLiteral("Left"), (screen.width() - defaultWidth) / 2);
  ini.EraseSection(SectionPosition);
  const QString sizeSection = ini.SectionExists(SectionSize) ? SectionSize : layout;
  int height = ini.ReadInteger(sizeSection, QStringLiteral("Height"), defaultHeight);
  int width = ini.ReadInteger(sizeSection, QStringLiteral("Width"), defaultWidth);
  ini.EraseSection(SectionSize);
  // A hand-edited size of nothing would leave a window too small to find.
  if (height <= 0)
    height = defaultHeight;
  if (width <= 0)
    width = defaultWidth;

  setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
  setGeometry(left, top, width, height);
  const int nearest = MonitorNearestRect(Monitors(), frameGeometry());
  if (nearest >= 0)
    FitFormToWorkArea(*this, QGuiApplication::screens().at(nearest));
}

void TMainForm::WriteWindowSettings()
{
  TIniFile ini(GetSettingsFileName(sfkIni));
  ini.WriteString(QLatin1String(ApplicationTitle), QStringLiteral("Version"), GetFileVersion());

  const bool normal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
  const QRect placement = normal || !normalGeometry().isValid() ? geometry() : normalGeometry();
  const QString layout = MonitorLayoutKey();
  ini.WriteInteger(layout, QStringLiteral("Top"), placement.top());
  ini.WriteInteger(layout, QStringLiteral("Left"), placement.left());
  ini.WriteInteger(layout, QStringLiteral("Height"), placement.height());
  ini.WriteInteger(layout, QStringLiteral("Width"), placement.width());

  TStringList openConnections;
  // A close before the tabs of the last session are all back (a request to end during
  // the start) keeps them all, and the active one, for the next start.
  if (OptionsContainer()->ConnectionSaveTabs() && FTabsToReopen)
    openConnections.Assign(*FTabsToReopen);
  else if (OptionsContainer()->ConnectionSaveTabs())
  {
    QStringList guids;
    for (int i = 0; i < ConnectionTabCount(); ++i)
      if (const TConnection* connection = TabConnection(i))
        guids.append(connection->GUID());
    for (const auto& [place, guid] : FLoginsCancelledAtStart)
      guids.insert(std::min(qsizetype(place), guids.size()), guid);
    for (qsizetype i = 0; i < guids.size(); ++i)
      openConnections.Add(QString::number(i) + QLatin1Char('=') + guids.at(i));
  }
  // The same tabs leave the file unchanged; none leave no section.
  if (openConnections.Count() == 0)
    ini.EraseSection(SectionOpenConnections);
  else
    ini.WriteSectionValues(SectionOpenConnections, openConnections);

  if (const TTabSheet* active = GetActiveConnectionTab(); active && !FTabsToReopen)
    if (const TConnection* connection = TabConnection(active->PageIndex()))
      ini.WriteString(SectionOptions, QStringLiteral("ActiveConnection"), connection->GUID());
}

void TMainForm::ReopenConnections()
{
  TStringList lines;
  QString activeConnection;
  {
    TIniFile ini(GetSettingsFileName(sfkIni));
    ini.ReadSectionValues(SectionOpenConnections, lines);
    activeConnection = ini.ReadString(SectionOptions, QStringLiteral("ActiveConnection"), QString());
  }
  FTabsToReopen = &lines;
  const auto reopened = qScopeGuard([this] { FTabsToReopen = nullptr; });
  TConnections connections = ConnectionsOfProfiles(lines);
  if (connections.empty())
    return;
  OpenConnectionTabs(std::move(connections));
  if (ConnectionTabCount() == 0)
    return;
  if (activeConnection.isEmpty())
  {
    PageControl->SetActivePageIndex(0);
    return;
  }
  for (int i = 0; i < ConnectionTabCount(); ++i)
    if (const TConnection* connection = TabConnection(i); connection && connection->GUID() == activeConnection)
    {
      PageControl->SetActivePageIndex(i);
      return;
    }
}

void TMainForm::OpenCommandLineFiles()
{
  QStringList files;
  for (qsizetype i = 1; i < CommandLine.size(); ++i)
    if (IsDatabaseFileName(CommandLine.at(i)))
      files.append(CommandLineFileName(CommandLine.at(i)));
  if (!files.isEmpty())
    OpenDatabaseFiles(files);
}

TMainForm::TConnections TMainForm::ConnectionsOfProfiles(const TStrings& ALines)
{
  TMainDataModule& store = *MainDataModule();
  TConnections connections;
  for (int i = 0; i < ALines.Count() && !FEnded; ++i)
    try
    {
      TStringList line;
      line.Add(ALines.Strings(i));
      for (std::unique_ptr<TConnection>& connection : store.CreateConnections(line))
        connections.push_back(std::move(connection));
    }
    catch (const Exception& e)
    {
      const bool found = store.MemTableConnections.Locate(QStringLiteral("GUID"), ALines.ValueFromIndex(i));
      ShowErrorMessage(found ? CouldNotOpenMessage(store.FConnectionFieldPROFILE->AsString(),
                                                   store.FConnectionFieldUSERNAME->AsString(),
                                                   store.FConnectionFieldDATABASE->AsString(), e)
                             : e.Message());
    }
  return connections;
}

void TMainForm::OpenDatabaseFiles(const QStringList& AFileNames)
{
  try
  {
    TMainDataModule& store = *MainDataModule();
    TStringList guids;
    for (qsizetype i = 0; i < AFileNames.size(); ++i)
    {
      const QString& fileName = AFileNames.at(i);
      if (!IsDatabaseFileName(fileName))
        continue;
      QUuid found;
      QString guid;
      if (store.FindConnection(fileName, found))
        guid = store.FConnectionFieldGUID->AsString();
      else
      {
        guid = store.AddNewConnection(fileName, OptionsContainer()->AddConnectionWhenDroppingDatabaseFile())
                 .toString(QUuid::WithBraces)
                 .toUpper();
        store.ConnectionPost();
        store.WriteConnections();
      }
      guids.Add(QString::number(i) + QLatin1Char('=') + guid);
    }
    if (guids.Count() > 0)
      if (TConnections connections = ConnectionsOfProfiles(guids); !connections.empty())
      {
        OpenConnectionTabs(std::move(connections));
        UpdateTitleBarCaption();
        UpdateViewButtons();
      }
  }
  catch (const Exception& e)
  {
    ShowException(e);
  }
  UpdateActions();
}

void TMainForm::ShowConnectionDialog(const QString& AGUID)
{
  TConnections connections;
  try
  {
    if (OnExecuteConnectionDialog && OnExecuteConnectionDialog(connections, AGUID))
      OpenConnectionTabs(std::move(connections));
  }
  catch (const Exception& e)
  {
    ShowException(e);
  }
  UpdateTitleBarCaption();
  UpdateViewButtons();
  UpdateActions();
}

TConnection* TMainForm::TabConnection(int APageIndex) const
{
  TTabSheet* tab = PageControl->Pages(APageIndex);
  return tab && tab != TabSheetAddConnection && OnGetTabConnection ? OnGetTabConnection(*tab) : nullptr;
}

void TMainForm::OpenConnectionTabs(TConnections AConnections)
{
  if (OnCreateConnectionTabs && !FEnded && !FEndPending)
    OnCreateConnectionTabs(std::move(AConnections));
}

void TMainForm::WMWindowStateNormal()
{
  FHandOvers.push_back({true, QString()});
  ProcessHandOver();
}

void TMainForm::WMCopyData(const QString& AText)
{
  FHandOvers.push_back({false, AText});
  ProcessHandOver();
}

void TMainForm::EndRequested()
{
  // The close asks about open work: the question stays with the user. A close of the
  // user's that the answer keeps from closing is followed by this request.
  if (FClosing)
  {
    FEndPending = FEndPending || !FEndRequested;
    return;
  }
  FEndPending = false;
  FEndRequested = true;
  const bool closed = close();
  FEndRequested = false;
  // A window hidden in the tray ends no event loop by closing.
  if (closed)
  {
    FEnded = true;
    QCoreApplication::quit();
    // During the first show the event loop does not run yet, and quitting closes no
    // box as it does later: a box of the first show is closed here.
    while (!FProgramStarted && QApplication::activeModalWidget())
      if (!QApplication::activeModalWidget()->close())
        break;
  }
  else
    // The user kept the window (a commit failed): what was handed over meanwhile is
    // acted on.
    ProcessHandOver();
}

void TMainForm::ProcessHandOver()
{
  // Opening a database may show a login window, whose event loop can bring the next
  // texts: they wait in the queue, so that all are handled once and in order.
  // Nothing more is opened once a request to end waits to be carried out.
  if (!FProgramStarted || FHandingOver || FCreatingTabs > 0 || FEndPending)
    return;
  FHandingOver = true;
  while (!FHandOvers.empty() && !FEndPending)
  {
    if (QWidget* modal = QApplication::activeModalWidget())
    {
      HandOverAfterModal(*modal);
      break;
    }
    const THandOver next = std::move(FHandOvers.front());
    FHandOvers.pop_front();
    if (next.Restore)
      TrayIconClick();
    else
    {
      FCopyDataFileName = next.Text;
      ProcessCopyData();
    }
  }
  FHandingOver = false;
}

void TMainForm::HandOverAfterModal(QWidget& AModal)
{
  // The window comes to the front at once, with the dialog over it. The texts wait
  // until the dialog is closed: they would open connections and change the connection
  // store under it, where the user may be typing into a profile.
  if (std::erase_if(FHandOvers, [](const THandOver& AHandOver) { return AHandOver.Restore; }) > 0)
  {
    TrayIconClick();
    AModal.raise();
    AModal.activateWindow();
  }
  if (!FHandOvers.empty() && FHandOverModal != &AModal)
    WatchModal(&AModal);
}

void TMainForm::WatchModal(QWidget* AModal)
{
  if (FHandOverModal)
  {
    FHandOverModal->removeEventFilter(this);
    disconnect(FHandOverModal, &QObject::destroyed, this, &TMainForm::ModalClosed);
  }
  FHandOverModal = AModal;
  if (!AModal)
    return;
  AModal->installEventFilter(this);
  connect(AModal, &QObject::destroyed, this, &TMainForm::ModalClosed, Qt::QueuedConnection);
}

void TMainForm::ModalClosed()
{
  WatchModal(nullptr);
  // From the event loop, once the dialog's own loop has ended.
  QMetaObject::invokeMethod(this, &TMainForm::ProcessHandOver, Qt::QueuedConnection);
}

void TMainForm::ProcessCopyData()
{
  if (FCopyDataFileName.isEmpty())
    return;
  if (IsDatabaseFileName(FCopyDataFileName))
    OpenDatabaseFiles({FCopyDataFileName});
  else if (TTabSheet* tab = GetActiveConnectionTab(); tab && OnInsertSQL)
    OnInsertSQL(*tab, FCopyDataFileName);
  BringToFront();
}

void TMainForm::BringToFront()
{
  setWindowState(windowState() & ~Qt::WindowMinimized);
  raise();
  activateWindow();
}
