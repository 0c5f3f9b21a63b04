#pragma once

#include "common/RoRuvazo.FormSettings.h"
#include "controls/RoRuvazo.Dialog.Base.h"
#include "platform/Firebird.Services.h"

#include <QString>
#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TConnection;
class TIBCConnection;
class TIniFile;
class TMyComboBox;
class TMyEdit;
class TMyPageControl;
class TTabSheet;

// The server values of a backup or restore (and the connection defaults they start
// from), read from the dialog's boxes before the dialog goes.
struct TServiceLogin
{
  QString Server;
  QString Protocol;
  QString Port;
  QString ClientLibrary;
  QString Username;
  QString Password;
};

// What the backup and restore dialogs share: the protocol box with its port rule, the
// recent-value lists, the file boxes and the run of a service.

// The current row of the connection defaults; empty values without one.
TServiceLogin ConnectionDefaults();

// Replaces the protocol box's items by "TCP", "NetBEUI", "SPX" and "Local".
void AddProtocols(QComboBox& AComboBox);
// The stored protocol: the text is cleared and the item of that name (letter case
// ignored) selected; none when no item has that name. The port box is enabled unless
// "SPX" is selected.
void SetProtocol(QComboBox& AProtocol, TMyEdit& APort, const QString& AName);
// The user chose a protocol: "3050" for TCP, "gds_db" for NetBEUI, no port for the
// others; the port box is enabled unless "SPX" is selected.
void ProtocolChanged(QComboBox& AProtocol, TMyEdit& APort);

// The folder of a file name, without a trailing delimiter (but "/" for the root);
// empty for a name without a folder.
QString ExtractFileDir(const QString& AFileName);
// Whether a file box holds no file name: it is blank or names a folder only, as the
// backup and restore boxes do when the dialogs open.
bool NamesNoFile(const QString& AText);
// The folder of the box's file name when that folder exists, else AFallback.
QString ExistingFolderOf(const QString& AFileName, const QString& AFallback);
// Where the backup file dialogs start: the folder of the box's text, or the option
// BackupDirectory while the box is blank; the current folder when that does not exist.
QString BackupStartFolder(const QString& AText);
// Asks for a file, starting in AFolder, and puts the chosen name into the box, focused,
// its text selected. The box of an editable combo box is its edit.
bool SelectFileInto(QLineEdit& AEdit, QWidget* AOwner, const QString& AFolder, const QString& AFilter, bool ASave,
                    const QString& ADefaultExt = QString());
bool SelectFileInto(QComboBox& AComboBox, QWidget* AOwner, const QString& AFolder, const QString& AFilter, bool ASave,
                    const QString& ADefaultExt = QString());
// The client library box's file dialog.
void SelectClientLibrary(QComboBox& AComboBox, QWidget* AOwner);

// The filters of the file dialogs.
inline constexpr char BackupFileFilter[] = "Firebird backup files (*.fbk;*.gbk)|*.fbk;*.gbk";
inline constexpr char DatabaseFileFilter[] =
  "Database Files (*.fdb;*.gdb)|*.fdb;*.gdb|Firebird Database Files (*.fdb)|*.fdb|InterBase Database Files "
  "(*.gdb)|*.gdb|All Files (*.*)|*.*";
inline constexpr char ClientLibraryFilter[] = "Shared libraries (*.so *.so.*)|*.so;*.so.*|All Files (*.*)|*.*";

// Asks about the open work in a connection, as closing its tab does, and ends it as
// answered; false when a commit failed, which leaves the work in place.
using TEndOpenWork = std::function<bool(TConnection& AConnection)>;

// Every connection whose database text equals ADatabase exactly is disconnected, once
// the open work of each has been asked about and ended. A commit that failed leaves
// them all connected, and the answer is false.
bool DisconnectConnections(const std::vector<TConnection*>& AConnections, const QString& ADatabase,
                           const TEndOpenWork& AEndOpenWork);
// Sets the service's protocol (only for a protocol text that is not blank), server,
// port, client library, credentials and verbose output.
void SetUpService(TIBCService& AService, const TServiceLogin& ALogin);

// The texts a service run shows in its progress window.
struct TServiceRunTexts
{
  QString Progress;
  QString Completed;
  QString Cancelled;
  QString Failed;
};

// The output of the tasks a run starts, shown in its progress window.
struct TServiceOutput
{
  // Reads the started task's output line by line, handling the pending messages before
  // each line, and adds the lines that are not blank, as read, to the output memo while
  // it is shown. False when the user's Cancel stopped the reading.
  std::function<bool()> Read;
  // Adds a line of the program's own to the output memo while it is shown.
  std::function<void(const QString&)> Note;
  // After the user's Cancel, says what the server goes on doing: in the output memo
  // while it is shown, else in a message box once the progress window was closed.
  std::function<void(const QString&)> CancelNote;
  // After the user's Cancel, replaces the window's message about it when the server
  // does not go on with what was started.
  std::function<void(const QString&)> CancelMessage;
};

// Runs a backup or restore in a progress window owned by the application: disconnects
// the connections to ADatabase (when their open work could not be ended, nothing runs
// and the run has failed), attaches the service and lets ATasks start its tasks and
// read their output. The user's Cancel stops the reading before the next line and
// detaches at once. At the end the window says how the run ended and waits for OK. An
// error of the run is shown before that OK: by the service's error handler as it
// happens, else when the run ends. Only an error of no known kind is raised.
void RunService(TIBCService& AService, const std::function<void(const TServiceOutput&)>& ATasks, const TServiceRunTexts& ATexts,
                bool AShowOutput, const std::vector<TConnection*>& AConnections, const QString& ADatabase,
                const TEndOpenWork& AEndOpenWork);

// Shows the error box, focuses the control and answers false.
bool InputError(QWidget& AControl, const QString& AMessage);

// Form building shared by the three dialogs: a labelled box with an optional button
// beside it, added to the layout.
void AddLabelledControl(QVBoxLayout& ALayout, const QString& ACaption, QWidget& AControl, QAction* AButtonAction = nullptr);
QCheckBox* AddCheckBox(QVBoxLayout& ALayout, const char* ACaption);
// Runs the writing of a dialog's settings as it goes; a failure is reported, not raised.
void WriteSettingsReported(const std::function<void()>& AWrite);
// A file box that strips quotes from pasted text.
TMyComboBox* NewFileComboBox();
// The "..." button's action of a box, with its hint.
QAction* NewSelectAction(QWidget& AOwner, const QString& AHint, const std::function<void()>& AExecute);
// The OK and Cancel buttons at the bottom of a dialog; OK triggers AOK.
QLayout* NewOKCancelButtons(QDialog& ADialog, QAction& AOK, QPushButton*& AButtonOK, QPushButton*& AButtonCancel);

// What every backup or restore run needs besides its own values, read from the boxes
// while the dialog still exists.
struct TServiceJob
{
  TServiceLogin Login;
  // The database whose connections are disconnected before the run.
  QString Database;
  bool ShowOutput = true;
  std::vector<TConnection*> Connections;
  TEndOpenWork EndOpenWork;
};

// A check box of the page "Options": its key in the dialog's section, its default and
// the service option it stands for.
template <typename TOption>
struct TServiceOptionBox
{
  QCheckBox* CheckBox;
  const char* Key;
  bool Default;
  TOption Option;
};

// What the backup and restore dialogs share: the pages "General" and "Options", the
// boxes of the server values below the dialog's own file boxes, OK and Cancel.
class TServiceDialog : public TBaseDialog
{
public:
  TServiceDialog(QWidget* AOwner, const QString& ACaption, const QSize& AClientSize);

  virtual bool ValidateInput() = 0;
  void FormShow() override;
  void ActionOKExecute();
  void ComboBoxProtocolChange();
  void ActionSelectClientLibraryExecute();

  TMyPageControl* PageControl = nullptr;
  TTabSheet* TabSheetGeneral = nullptr;
  TTabSheet* TabSheetOptions = nullptr;
  TMyComboBox* ComboBoxServer = nullptr;
  TMyComboBox* ComboBoxProtocol = nullptr;
  TMyEdit* EditPort = nullptr;
  TMyComboBox* ComboBoxClientLibrary = nullptr;
  TMyEdit* EditUsername = nullptr;
  TMyEdit* EditPassword = nullptr;
  QCheckBox* CheckBoxShowOutput = nullptr;
  QAction* ActionOK = nullptr;
  QAction* ActionSelectClientLibrary = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;

protected:
  QVBoxLayout& GeneralLayout() const { return *FGeneralLayout; }
  QVBoxLayout& OptionsLayout() const { return *FOptionsLayout; }
  // Adds the server boxes below the boxes the dialog put on the General page.
  void AddServiceControls();
  // Size and position from the sections APrefix + "Size" and APrefix + "Position"; the
  // size is never so small that the pages squeeze or cut their captions.
  void ReadGeometry(TIniFile& AIni, const QString& APrefix);
  void WriteGeometry(TIniFile& AIni, const QString& APrefix);
  // The server boxes from the section, defaulting to the connection defaults; the
  // password unscrambled.
  void ReadServiceSettings(TIniFile& AIni, const QString& ASection);
  // The server boxes into the section; the password, scrambled, only after OK, so that
  // one typed into a dialog that was then cancelled is not kept.
  void WriteServiceSettings(TIniFile& AIni, const QString& ASection);
  // The list of the names of the dialog's runs (databases backed up, targets restored):
  // a name that only a folder is, which no run can take, is not offered, and the box's
  // text joins the list only when OK accepted it.
  void ReadRunList(TIniFile& AIni, const QString& ASection, QComboBox& AComboBox);
  void WriteRunList(TIniFile& AIni, const QString& ASection, QComboBox& AComboBox);
  TServiceLogin ServiceLogin() const;
  // The user name and password are not blank; else the error box, and the box focused.
  bool ValidateLogin();
  // The run that OK starts, made of the dialog's values while the dialog still exists.
  virtual std::function<void()> NewRun() const = 0;
  // The values every run needs, for a run on ADatabase.
  TServiceJob ServiceJob(const QString& ADatabase) const;
  // Shows the dialog modally for the open connections and frees it; on OK, runs what
  // NewRun made of its values while it lived, asking about the open work of the
  // connections it disconnects through AEndOpenWork and reporting any error. True when
  // it was closed with OK.
  static bool ShowAndRun(TServiceDialog* ADialog, const std::vector<TConnection*>& AConnections,
                         const TEndOpenWork& AEndOpenWork);
  // Sets the service up from the job's login and runs ATasks on it in a progress window
  // (RunService), with the texts of a run named AName ("Backup", "Restore").
  static void RunJob(TIBCService& AService, const TServiceJob& AJob, const QString& AName,
                     const std::function<void(const TServiceOutput&)>& ATasks);

  // Each option box from its key in the section, its default when the key is missing.
  template <typename TOption>
  static void ReadOptionBoxes(TIniFile& AIni, const QString& ASection, const std::vector<TServiceOptionBox<TOption>>& ABoxes);
  template <typename TOption>
  static void WriteOptionBoxes(TIniFile& AIni, const QString& ASection, const std::vector<TServiceOptionBox<TOption>>& ABoxes);
  // The service options of the checked boxes.
  template <typename TOption>
  static TSet<TOption> CheckedOptions(const std::vector<TServiceOptionBox<TOption>>& ABoxes);

private:
  QVBoxLayout* FGeneralLayout = nullptr;
  QVBoxLayout* FOptionsLayout = nullptr;
  std::vector<TConnection*> FConnections;
  TEndOpenWork FEndOpenWork;
};

// Backs up a database through the server's service interface, with the server's
// output shown as it comes. One instance at most; it frees itself when it closes.
class TBackupDialog : public TServiceDialog
{
public:
  explicit TBackupDialog(QWidget* AOwner = nullptr);
  // Writes the settings and forgets the instance.
  ~TBackupDialog() override;

  // Shows the dialog for the active connection (may be null) and, on OK, runs the
  // backup, asking about the open work of the connections it disconnects through
  // AEndOpenWork; an error of the run is reported and does not leave. True when the
  // dialog was closed with OK, whatever the backup's outcome.
  static bool Open(TIBCConnection* AConnection, const std::vector<TConnection*>& AConnections,
                   const TEndOpenWork& AEndOpenWork);
  // The dialog while it exists.
  static TBackupDialog* Instance();

  bool ValidateInput() override;
  void ActionSelectDatabaseExecute();
  void ActionSelectBackupExecute();

  TMyComboBox* ComboBoxDatabase = nullptr;
  TMyComboBox* ComboBoxBackup = nullptr;
  QCheckBox* CheckBoxConvertExtTables = nullptr;
  QCheckBox* CheckBoxMetadataOnly = nullptr;
  QCheckBox* CheckBoxIgnoreChecksums = nullptr;
  QCheckBox* CheckBoxIgnoreLimbo = nullptr;
  QCheckBox* CheckBoxNoGarbageCollection = nullptr;
  QCheckBox* CheckBoxNonTransportable = nullptr;
  QCheckBox* CheckBoxOldMetadataDesc = nullptr;
  QCheckBox* CheckBoxSkipData = nullptr;
  QAction* ActionSelectDatabase = nullptr;
  QAction* ActionSelectBackup = nullptr;

protected:
  void FormShow() override;
  std::function<void()> NewRun() const override;

private:
  // Everything a backup needs, read from the boxes while the dialog still exists.
  struct TBackupJob
  {
    TServiceJob Service;
    QString BackupFile;
    TIBCBackupOptions Options;
  };

  static void Backup(const TBackupJob& AJob);
  void ReadIniFile();
  void WriteIniFile();
  std::vector<TServiceOptionBox<TIBCBackupOption>> OptionBoxes() const;

  TIBCConnection* FConnection = nullptr;
};
