/*
 * Lets the user set up a database backup in a modal dialog, runs it through the server's backup
 * service under a progress window, and holds the form, input helpers and service runner that the
 * backup dialog is built from. Settings are read when the dialog is shown. OK validates the input;
 * the boxes are then copied into a job and the dialog is deleted, which writes the settings,
 * before the job runs. The run ends open work and disconnects connections to the same database,
 * attaches the service, reads its output and detaches. An error is carried as an exception
 * pointer, so the window can show its final state first.
 */
#include "app/core/Reredure.Dialog.Backup.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.Encoding.h"
#include "common/Reredure.Options.Container.h"
#include "common/Reredure.Types.h"
#include "common/RoRuvazo.Crypt.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "common/RoRuvazo.Messages.h"
#include "common/RoRuvazo.Utils.h"
#include "controls/MyControl.ComboBox.h"
#include "controls/MyControl.Edit.h"
#include "controls/MyControl.PageControl.h"
#include "controls/RoRuvazo.Dialog.Progress.h"
#include "platform/DataSet.Fields.h"
#include "platform/FileDialogs.h"
#include "platform/Firebird.Connection.h"
#include "platform/MessageDialog.h"
#include "platform/StringList.h"
#include "platform/Trim.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <exception>
#include <iterator>
#include <memory>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const char SectionBackup[] = "Backup";

// The order is fixed: EnablePort compares the combo box index with the number of
// TIBCProtocol::SPX, and ProtocolChanged picks the default port by index 0 or 1.
const char* const ProtocolItems[] = {"TCP", "NetBEUI", "SPX", "Local"};

// Hands out the static pointer by reference, so that the constructor can set it and the destructor
// can clear it. It is null while no backup dialog exists.
TBackupDialog*& BackupInstance()
{
  static TBackupDialog* instance = nullptr;
  return instance;
}

QString FieldText(const TField* AField)
{
  // A field that was not found gives an empty text instead of a null dereference.
  return AField ? AField->AsString() : QString();
}

void EnablePort(const QComboBox& AProtocol, TMyEdit& APort)
{
  // With no protocol chosen the index is -1, which differs from SPX, so the port stays open for
  // input.
  APort.setEnabled(AProtocol.currentIndex() != int(TIBCProtocol::SPX));
}

// Reads the service's output to its end, or until the user cancels; false then.
bool ReadOutput(TIBCService& AService, TProgressDialog& AProgress, bool AShowOutput)
{
  while (!AProgress.Cancelled() && !AService.Eof())
  {
    // The output is read on the thread that also runs the window, so a click on Cancel arrives
    // only here. The flag is tested again right after, to avoid waiting for one more line.
    QCoreApplication::processEvents();
    if (AProgress.Cancelled())
      break;
    // The line is fetched even when it will not be shown, because only reading on brings the
    // service to Eof, which ends the loop.
    const QString line = AService.GetNextLine();
    if (AShowOutput && !Trim(QStringView(line)).isEmpty())
      AProgress.AddMemo(line);
  }
  // Asked afresh rather than derived from how the loop ended: a Cancel that arrived with the last
  // line still counts as a Cancel.
  return !AProgress.Cancelled();
}

// Attaches, lets ATasks start the service's tasks and read their output, then
// detaches; the error that ended the run, if one did. A note on a Cancel that the
// hidden memo could not show is left in ACancelNote, a message that replaces the
// run's own on a Cancel in ACancelMessage.
std::exception_ptr ServiceRun(TIBCService& AService, const std::function<void(const TServiceOutput&)>& ATasks,
                              TProgressDialog& AProgress, bool AShowOutput, QString& ACancelNote,
                              QString& ACancelMessage)
{
  const auto note = [&](const QString& ALine) {
    if (AShowOutput)
      AProgress.AddMemo(ALine);
  };
  // The callbacks fill TServiceOutput by position, so their order must follow its members. They
  // refer to locals and parameters of this call, so ATasks must not keep them after it returns.
  const TServiceOutput output{[&] { return ReadOutput(AService, AProgress, AShowOutput); }, note,
                              [&](const QString& ALine) {
                                note(ALine);
                                if (!AShowOutput)
                                  ACancelNote = ALine;
                              },
                              [&](const QString& AMessage) { ACancelMessage = AMessage; }};
  std::exception_ptr error;
  try
  {
    AService.Attach();
    ATasks(output);
    // After a Cancel the session ends at once, without the rest of the output.
    AService.Detach();
  }
  catch (...)
  {
    // Kept rather than passed on, because the session may still have to be closed and the caller
    // has a progress window to finish. A null pointer at the end means that the run went through.
    error = std::current_exception();
  }
  if (error && AService.Active())
  {
    // The run has failed already; the session only has to go.
    AService.OnError = nullptr;
    try
    {
      // Reached only while the service is still active: when Attach itself failed to open a
      // session, there is nothing to detach.
      AService.Detach();
    }
    catch (const Exception&)
    {
      // The error of the run is the one to report; this one adds nothing to it.
    }
  }
  return error;
}

// Shows the message of an error of a known kind; false for any other, which is not shown.
bool ShowRunError(const std::exception_ptr& AError)
{
  try
  {
    // Rethrowing is the way to get back at the type of a stored exception. Exception is caught
    // before std::exception, so an error that is both is shown through its own Message().
    std::rethrow_exception(AError);
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
  catch (const std::exception& e)
  {
    ShowErrorMessage(QString::fromLocal8Bit(e.what()));
  }
  catch (...)
  {
    // The caller has to pass such an error on, since nobody has seen it yet.
    return false;
  }
  return true;
}

void StartBackup(TIBCBackupService& AService, const QString& ABackupFile)
{
  // Assigns a new list of one name, so no earlier target stays in the service.
  AService.BackupFile() = QStringList{ABackupFile};
  AService.ServiceStart();
}

// The engine deletes the file it backs up into when the backup fails, an earlier backup
// of that name included. A file that exists is therefore replaced only by a new backup
// that was first written whole beside it. The engine itself refuses to back a database
// up into its own file.
void BackupTasks(TIBCBackupService& AService, const QString& ABackupFile, const TServiceOutput& AOutput)
{
  // The direct way is taken when there is no file to protect, and also when the target is the
  // database itself. In that second case the detour below would end in a rename over the database,
  // whereas the direct way lets the engine refuse.
  const QFileInfo existing(ABackupFile);
  if (!existing.isFile() || existing == QFileInfo(AService.Database()))
  {
    StartBackup(AService, ABackupFile);
    AOutput.Read();
    return;
  }
  // For "/bk/a.fbk" this gives a name like "/bk/a.fbk.new-1f3c09ab". Being in the same folder lets
  // the final rename move the file within one file system, and the eight random hex digits keep it
  // apart from the files of other runs.
  const QString fresh = ABackupFile + QStringLiteral(".new-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
  AOutput.Note(QStringLiteral("The backup \"%1\" exists: it is kept until the new backup is whole in \"%2\".").arg(ABackupFile, fresh));
  StartBackup(AService, fresh);
  // After a Cancel the new file may be incomplete, so the rename must not happen. Both names go
  // into the note because both files may now be there.
  if (!AOutput.Read())
  {
    AOutput.CancelNote(QStringLiteral("The backup \"%1\" was kept as it was; the server goes on writing \"%2\".").arg(ABackupFile, fresh));
    return;
  }
  // std::rename is used because on POSIX it replaces an existing target in one step, while
  // QFile::rename refuses when the target exists. If it fails both files remain, and the message
  // names them.
  if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(ABackupFile).constData()) != 0)
    throw EDAError(QStringLiteral("The new backup is whole in \"%1\", but it could not take the place of \"%2\": %3")
                     .arg(fresh, ABackupFile, QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

// --- Shared with the restore and create-database dialogs -------------------------

TServiceLogin ConnectionDefaults()
{
  // Returned as constructed when there is no data module, or when its defaults table is closed or
  // has no record. Callers use the entries as fallbacks and need no test of their own.
  TServiceLogin defaults;
  TMainDataModule* module = MainDataModule();
  if (!module || !module->MemTableDefaults.Active() || module->MemTableDefaults.IsEmpty())
    return defaults;
  defaults.Server = FieldText(module->FDefaultsFieldSERVER);
  defaults.Protocol = FieldText(module->FDefaultsFieldPROTOCOL);
  defaults.Port = FieldText(module->FDefaultsFieldPORT);
  defaults.ClientLibrary = FieldText(module->FDefaultsFieldCLIENTLIBRARY);
  defaults.Username = FieldText(module->FDefaultsFieldUSERNAME);
  defaults.Password = FieldText(module->FDefaultsFieldPASSWORD);
  return defaults;
}

void AddProtocols(QComboBox& AComboBox)
{
  // Clearing the list loses the selection, so the text is remembered and looked up again. A text
  // that is not among the items gives -1, which means nothing is selected.
  const QString text = AComboBox.currentText();
  AComboBox.clear();
  for (const char* name : ProtocolItems)
    AComboBox.addItem(QLatin1String(name));
  AComboBox.setCurrentIndex(AComboBox.findText(text));
}

// Selects a protocol by name without touching the port text, so a port read from the settings
// survives. ProtocolChanged is the counterpart for a choice by the user, and does replace the
// port.
void SetProtocol(QComboBox& AProtocol, TMyEdit& APort, const QString& AName)
{
  AProtocol.setCurrentIndex(-1);
  // Qt::MatchFixedString ignores case, so a stored "tcp" selects "TCP". An unknown name gives -1
  // and leaves the box without a selection.
  AProtocol.setCurrentIndex(AProtocol.findText(AName, Qt::MatchFixedString));
  EnablePort(AProtocol, APort);
}

void ProtocolChanged(QComboBox& AProtocol, TMyEdit& APort)
{
  // TCP sets "3050" and NetBEUI "gds_db"; SPX and Local empty the port. Whatever was typed there
  // before is lost, except when nothing is selected.
  switch (AProtocol.currentIndex())
  {
  case -1:
    break;
  case 0:
    APort.SetText(QStringLiteral("3050"));
    break;
  case 1:
    APort.SetText(QStringLiteral("gds_db"));
    break;
  default:
    APort.SetText(QString());
  }
  EnablePort(AProtocol, APort);
}

QString ExtractFileDir(const QString& AFileName)
{
  // "/data/a.fdb" gives "/data" and "a.fdb" gives an empty text. "/a.fdb" has its slash at 0,
  // where left(0) would wrongly give an empty text, so the root is returned by name.
  const qsizetype slash = AFileName.lastIndexOf(QLatin1Char('/'));
  if (slash < 0)
    return QString();
  return slash == 0 ? QStringLiteral("/") : AFileName.left(slash);
}

bool NamesNoFile(const QString& AText)
{
  // A trailing slash is enough, even if that folder does not exist; without the slash, "/bk"
  // counts as naming no file only if it is a folder on disk.
  const QString name = Trim(AText);
  return name.isEmpty() || name.endsWith(QLatin1Char('/')) || QFileInfo(name).isDir();
}

// The folder part of the file name if it exists on disk, otherwise the fallback, which is returned
// unchecked.
QString ExistingFolderOf(const QString& AFileName, const QString& AFallback)
{
  const QString folder = ExtractFileDir(Trim(AFileName));
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : AFallback;
}

QString BackupStartFolder(const QString& AText)
{
  // The configured directory is used only for a blank text. A bare "a.fbk" has an empty folder
  // part, so it leads to the current directory, as does a folder that does not exist.
  const QString folder = Trim(AText).isEmpty() ? OptionsContainer()->BackupDirectory() : ExtractFileDir(Trim(AText));
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::currentPath();
}

bool SelectFileInto(QLineEdit& AEdit, QWidget* AOwner, const QString& AFolder, const QString& AFilter, bool ASave,
                    const QString& ADefaultExt)
{
  TFileDialogRequest request;
  request.Owner = AOwner;
  request.Save = ASave;
  request.Filter = AFilter;
  request.DefaultExt = ADefaultExt;
  // Only the name is taken from the box; the folder is the caller's choice. With "/old/a.fbk" in
  // the box and AFolder "/new", the dialog is offered "/new/a.fbk".
  const QString name = QFileInfo(Trim(AEdit.text())).fileName();
  // Without a name the folder alone would be taken for a file name: the dialog would
  // open in the folder above it with the folder's name in the name box.
  request.InitialDir = AFolder;
  request.FileName = AFolder.isEmpty() || name.isEmpty() ? name : QDir(AFolder).filePath(name);
  const TFileDialogAnswer answer = ExecuteFileDialog(request);
  // Done for a refused dialog too, so the user is back in the box either way. Only an accepted
  // answer changes its text.
  AEdit.setFocus();
  if (!answer.Accepted)
    return false;
  AEdit.setText(answer.FileName);
  AEdit.selectAll();
  return true;
}

// The combo box must be editable, because QComboBox::lineEdit() returns null for one that is not.
bool SelectFileInto(QComboBox& AComboBox, QWidget* AOwner, const QString& AFolder, const QString& AFilter, bool ASave,
                    const QString& ADefaultExt)
{
  const bool chosen = SelectFileInto(*AComboBox.lineEdit(), AOwner, AFolder, AFilter, ASave, ADefaultExt);
  AComboBox.setFocus();
  return chosen;
}

void SelectClientLibrary(QComboBox& AComboBox, QWidget* AOwner)
{
  SelectFileInto(AComboBox, AOwner, ExistingFolderOf(AComboBox.currentText(), QDir::currentPath()),
                 QLatin1String(ClientLibraryFilter), false);
}

// Works in two passes: the open work of every matching connection is ended before the first one is
// disconnected. If AEndOpenWork refuses for one of them, all stay connected and the service is not
// run. With no match the result is true.
bool DisconnectConnections(const std::vector<TConnection*>& AConnections, const QString& ADatabase,
                           const TEndOpenWork& AEndOpenWork)
{
  std::vector<TConnection*> disconnected;
  // The database is compared as exact text, so only a connection that spells it just as the job
  // does is found.
  std::copy_if(AConnections.begin(), AConnections.end(), std::back_inserter(disconnected),
               [&ADatabase](const TConnection* AConnection) { return AConnection->Database() == ADatabase; });
  for (TConnection* connection : disconnected)
    if (!AEndOpenWork(*connection))
      return false;
  for (TConnection* connection : disconnected)
    connection->Disconnect();
  return true;
}

void SetUpService(TIBCService& AService, const TServiceLogin& ALogin)
{
  // A blank protocol leaves the service's own setting alone instead of looking up an index for an
  // empty name.
  if (!Trim(ALogin.Protocol).isEmpty())
    AService.SetProtocol(GetProtocolIndex(ALogin.Protocol));
  AService.SetVerbose(true);
  AService.SetServer(ALogin.Server);
  AService.SetPort(ALogin.Port);
  AService.SetClientLibrary(ALogin.ClientLibrary);
  // Cleared first so that the list holds just these two entries. "+" binds tighter than "<<", so
  // for a user "ann" the first one appended is "USER_NAME=ann".
  AService.Params().clear();
  AService.Params() << QStringLiteral("USER_NAME=") + ALogin.Username << QStringLiteral("PASSWORD=") + ALogin.Password;
}

// Does not return before the user has closed the progress window. The service, the job and
// everything ATasks refers to must therefore live until then.
void RunService(TIBCService& AService, const std::function<void(const TServiceOutput&)>& ATasks, const TServiceRunTexts& ATexts,
                bool AShowOutput, const std::vector<TConnection*>& AConnections, const QString& ADatabase,
                const TEndOpenWork& AEndOpenWork)
{
  const auto progress = std::make_unique<TProgressDialog>(nullptr, ATexts.Progress, AShowOutput, true);
  progress->show();
  // Work whose commit failed keeps its connection; the service must not run under it.
  const bool disconnected = DisconnectConnections(AConnections, ADatabase, AEndOpenWork);
  // The handler shows a server's error as it happens; it is not shown a second time.
  bool reported = false;
  // The handler refers to a local variable of this function, so it is taken off the service again
  // as soon as the run is over.
  AService.OnError = [&reported](TIBCService&, const EIBCError& AError, bool& AFail) {
    TBackupServiceError::ServiceError(AError, AFail);
    reported = true;
  };
  QString cancelNote;
  // A copy, because the tasks may put their own message in its place during the run.
  QString cancelled = ATexts.Cancelled;
  // Stays null when the connections could not be released, as no exception tells of that. This is
  // why the test below asks for the flag as well.
  const std::exception_ptr error =
    disconnected ? ServiceRun(AService, ATasks, *progress, AShowOutput, cancelNote, cancelled) : nullptr;
  AService.OnError = nullptr;
  // Failure goes before Cancel: a run that was cancelled and also raised an error ends with the
  // failed text. Only a run without an error can show the cancelled or the completed one.
  if (error || !disconnected)
  {
    progress->Stopped();
    progress->SetProgressMessage(ATexts.Failed);
  }
  else
  {
    progress->Maximized();
    progress->SetProgressMessage(progress->Cancelled() ? cancelled : ATexts.Completed);
  }
  if (!progress->Cancelled())
    progress->Completed();
  // An error the handler did not show is shown as the handler's are: before OK, so that
  // the window's failure and its reason come together.
  const bool shown = !error || reported || ShowRunError(error);
  // Blocks until the user closes the window. The final text and any error message have to be on
  // screen before this; the cancel note and an unknown error follow it.
  progress->WaitUntilClosed();
  if (!cancelNote.isEmpty())
    ShowInfoMessage(cancelNote);
  // Only an error of an unknown kind gets here. It goes on to the caller, which may know what to
  // do with it.
  if (!shown)
    std::rethrow_exception(error);
}

// The result is false in every case, so a validation can report and refuse with a single return.
// The focus is set after the message, since the message box takes it while open.
bool InputError(QWidget& AControl, const QString& AMessage)
{
  ShowErrorMessage(AMessage);
  AControl.setFocus();
  return false;
}

// The dialog's destructor writes its settings through this. An exception leaving a destructor
// would end the program, so an Exception is shown here instead.
void WriteSettingsReported(const std::function<void()>& AWrite)
{
  try
  {
    AWrite();
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
}

// Stacks the caption over the control. With an action, the control shares its row with a small
// button that triggers it; with null, the control stands alone.
void AddLabelledControl(QVBoxLayout& ALayout, const QString& ACaption, QWidget& AControl, QAction* AButtonAction)
{
  auto* group = new QVBoxLayout;
  group->setSpacing(1);
  auto* label = new QLabel(ACaption);
  label->setBuddy(&AControl);
  group->addWidget(label);
  if (!AButtonAction)
    group->addWidget(&AControl);
  else
  {
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(&AControl, 1);
    // A tool button would drop the "..." of its action's text.
    auto* button = new QToolButton;
    button->setText(AButtonAction->text());
    button->setToolTip(AButtonAction->toolTip());
    // Keeps the button out of the Tab order and leaves the focus in the box when it is clicked.
    button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button, &QToolButton::clicked, AButtonAction, &QAction::trigger);
    row->addWidget(button);
    group->addLayout(row);
  }
  ALayout.addLayout(group);
}

QCheckBox* AddCheckBox(QVBoxLayout& ALayout, const char* ACaption)
{
  auto* box = new QCheckBox(QLatin1String(ACaption));
  ALayout.addWidget(box);
  return box;
}

TMyComboBox* NewFileComboBox()
{
  auto* box = new TMyComboBox;
  box->SetStripQuotesInPaste(true);
  // Pressing Enter must not add the text to the list. A confirmed run does that, in WriteRunList.
  box->setInsertPolicy(QComboBox::NoInsert);
  return box;
}

QAction* NewSelectAction(QWidget& AOwner, const QString& AHint, const std::function<void()>& AExecute)
{
  auto* action = new QAction(QStringLiteral("..."), &AOwner);
  action->setToolTip(AHint);
  // AOwner is also the context of the connection, so the call ends with the owner. That keeps a
  // dialog pointer captured in AExecute from being used after the dialog is gone.
  QObject::connect(action, &QAction::triggered, &AOwner, [AExecute] { AExecute(); });
  return action;
}

// Both buttons are returned through the reference parameters. The click handlers keep references
// to the dialog and the OK action, so these must live as long as the buttons; here the action is a
// child of the dialog.
QLayout* NewOKCancelButtons(QDialog& ADialog, QAction& AOK, QPushButton*& AButtonOK, QPushButton*& AButtonCancel)
{
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(6);
  buttons->addStretch();
  AButtonOK = new QPushButton(QStringLiteral("OK"));
  AButtonOK->setDefault(true);
  AButtonCancel = new QPushButton(QStringLiteral("Cancel"));
  for (QPushButton* button : {AButtonOK, AButtonCancel})
  {
    button->setFixedSize(DialogButtonSize);
    buttons->addWidget(button);
  }
  QObject::connect(AButtonOK, &QPushButton::clicked, &ADialog, [&AOK] { AOK.trigger(); });
  // Closes without triggering the OK action, so a Cancel needs no valid input.
  QObject::connect(AButtonCancel, &QPushButton::clicked, &ADialog, [&ADialog] { ADialog.done(mrCancel); });
  return buttons;
}

// --- TServiceDialog --------------------------------------------------------------

TServiceDialog::TServiceDialog(QWidget* AOwner, const QString& ACaption, const QSize& AClientSize)
  : TBaseDialog(AOwner, ACaption, AClientSize)
{
  // Made before the button row, which binds its OK button to this action.
  ActionOK = new QAction(QStringLiteral("OK"), this);
  connect(ActionOK, &QAction::triggered, this, [this] { ActionOKExecute(); });
  ActionSelectClientLibrary = NewSelectAction(*this, QStringLiteral("Open dialog to select client librarry"),
                                              [this] { ActionSelectClientLibraryExecute(); });
  auto* layout = new QVBoxLayout(this);
  PageControl = new TMyPageControl;
  layout->addWidget(PageControl, 1);
  TabSheetGeneral = new TTabSheet(PageControl);
  TabSheetGeneral->SetCaption(QStringLiteral("General"));
  // The page layouts stay empty here. The derived constructor puts its own boxes in first and then
  // calls AddServiceControls, which decides their order on the page.
  FGeneralLayout = new QVBoxLayout(TabSheetGeneral);
  TabSheetOptions = new TTabSheet(PageControl);
  TabSheetOptions->SetCaption(QStringLiteral("Options"));
  FOptionsLayout = new QVBoxLayout(TabSheetOptions);
  PageControl->SetActivePage(TabSheetGeneral);
  layout->addLayout(NewOKCancelButtons(*this, *ActionOK, ButtonOK, ButtonCancel));
}

void TServiceDialog::FormShow()
{
  TBaseDialog::FormShow();
  // The buttons were made before the pages' boxes; Tab reaches them last.
  if (QWidget* last = previousInFocusChain(); last != ButtonCancel)
  {
    // The widget before the dialog in the focus ring is the last one reached by Tab. The two calls
    // make the end of the ring last, OK, Cancel; when the dialog is shown again, Cancel is already
    // the last and nothing is changed.
    setTabOrder(last, ButtonOK);
    setTabOrder(ButtonOK, ButtonCancel);
  }
}

// To be called once the derived dialog has added its own boxes: these follow beneath them, and the
// closing stretch pushes everything to the top of the page.
void TServiceDialog::AddServiceControls()
{
  ComboBoxServer = new TMyComboBox;
  ComboBoxServer->setInsertPolicy(QComboBox::NoInsert);
  AddLabelledControl(*FGeneralLayout, QStringLiteral("Server"), *ComboBoxServer);
  auto* protocolRow = new QHBoxLayout;
  auto* protocolColumn = new QVBoxLayout;
  ComboBoxProtocol = new TMyComboBox;
  ComboBoxProtocol->setEditable(false);
  // QComboBox::activated comes only from a choice by the user, not from setCurrentIndex. Reading
  // the settings therefore does not overwrite the stored port with a default one.
  connect(ComboBoxProtocol, &QComboBox::activated, this, [this] { ComboBoxProtocolChange(); });
  AddLabelledControl(*protocolColumn, QStringLiteral("Protocol"), *ComboBoxProtocol);
  auto* portColumn = new QVBoxLayout;
  EditPort = new TMyEdit;
  AddLabelledControl(*portColumn, QStringLiteral("Port"), *EditPort);
  protocolRow->addLayout(protocolColumn, 1);
  protocolRow->addLayout(portColumn, 1);
  FGeneralLayout->addLayout(protocolRow);
  ComboBoxClientLibrary = NewFileComboBox();
  AddLabelledControl(*FGeneralLayout, QStringLiteral("Client library"), *ComboBoxClientLibrary, ActionSelectClientLibrary);
  EditUsername = new TMyEdit;
  AddLabelledControl(*FGeneralLayout, QStringLiteral("Username"), *EditUsername);
  EditPassword = new TMyEdit;
  EditPassword->setEchoMode(QLineEdit::Password);
  AddLabelledControl(*FGeneralLayout, QStringLiteral("Password"), *EditPassword);
  CheckBoxShowOutput = new QCheckBox(QStringLiteral("Show output"));
  CheckBoxShowOutput->setChecked(true);
  FGeneralLayout->addWidget(CheckBoxShowOutput);
  FGeneralLayout->addStretch();
}

// For the prefix "Backup" the sections are "BackupSize" and "BackupPosition"; WriteGeometry must
// use the same names.
void TServiceDialog::ReadGeometry(TIniFile& AIni, const QString& APrefix)
{
  const QString size = APrefix + QStringLiteral("Size");
  const QString position = APrefix + QStringLiteral("Position");
  // A stored size never makes the window smaller than its contents need: a stored width of 300
  // with a hint of 420 gives 420. Without a stored value the original size is used.
  resize(std::max(AIni.ReadInteger(size, QStringLiteral("Width"), OrigWidth()), sizeHint().width()),
         std::max(AIni.ReadInteger(size, QStringLiteral("Height"), OrigHeight()), sizeHint().height()));
  SetFormPosition(*this, AIni.ReadInteger(position, QStringLiteral("Left"), 0),
                  AIni.ReadInteger(position, QStringLiteral("Top"), 0), false);
}

void TServiceDialog::WriteGeometry(TIniFile& AIni, const QString& APrefix)
{
  const QString size = APrefix + QStringLiteral("Size");
  const QString position = APrefix + QStringLiteral("Position");
  AIni.WriteInteger(position, QStringLiteral("Left"), x());
  AIni.WriteInteger(position, QStringLiteral("Top"), y());
  AIni.WriteInteger(size, QStringLiteral("Width"), width());
  AIni.WriteInteger(size, QStringLiteral("Height"), height());
}

void TServiceDialog::ReadServiceSettings(TIniFile& AIni, const QString& ASection)
{
  // Each of these serves only as the fallback for a key that the settings do not have.
  const TServiceLogin defaults = ConnectionDefaults();
  ComboBoxServer->setCurrentText(AIni.ReadString(ASection, QStringLiteral("Server"), defaults.Server));
  EditPort->SetText(AIni.ReadString(ASection, QStringLiteral("Port"), defaults.Port));
  SetProtocol(*ComboBoxProtocol, *EditPort, AIni.ReadString(ASection, QStringLiteral("Protocol"), defaults.Protocol));
  ComboBoxClientLibrary->setCurrentText(AIni.ReadString(ASection, QStringLiteral("ClientLibrary"), defaults.ClientLibrary));
  CheckBoxShowOutput->setChecked(AIni.ReadBoolean(ASection, QStringLiteral("ShowOutput"), true));
  EditUsername->SetText(AIni.ReadString(ASection, QStringLiteral("Username"), defaults.Username));
  EditPassword->SetText(UnscramblePassword(AIni.ReadString(ASection, QStringLiteral("Password"), QString())));
}

void TServiceDialog::WriteServiceSettings(TIniFile& AIni, const QString& ASection)
{
  AIni.WriteString(ASection, QStringLiteral("Server"), ComboBoxServer->currentText());
  AIni.WriteString(ASection, QStringLiteral("Protocol"), ComboBoxProtocol->currentText());
  AIni.WriteString(ASection, QStringLiteral("Port"), EditPort->text());
  AIni.WriteString(ASection, QStringLiteral("ClientLibrary"), ComboBoxClientLibrary->currentText());
  AIni.WriteBoolean(ASection, QStringLiteral("ShowOutput"), CheckBoxShowOutput->isChecked());
  AIni.WriteString(ASection, QStringLiteral("Username"), EditUsername->text());
  // Written only after OK, so a cancelled dialog leaves the stored password as it was, while the
  // entries above are written either way.
  if (result() == mrOk)
    AIni.WriteString(ASection, QStringLiteral("Password"), ScramblePassword(EditPassword->text()));
}

// Reads a list of file names and drops the entries that are only folders or blank, since they
// could not be used for a run.
void TServiceDialog::ReadRunList(TIniFile& AIni, const QString& ASection, QComboBox& AComboBox)
{
  ReadRecentList(AIni, ASection, AComboBox);
  const QString text = AComboBox.currentText();
  // Goes from the end to the start, so that removing a row does not shift those still to be
  // checked. Removing the current row would change the edit text, which is why it is saved before
  // and put back after.
  for (int i = AComboBox.count() - 1; i >= 0; --i)
    if (NamesNoFile(AComboBox.itemText(i)))
      AComboBox.removeItem(i);
  AComboBox.setEditText(text);
}

void TServiceDialog::WriteRunList(TIniFile& AIni, const QString& ASection, QComboBox& AComboBox)
{
  // Only a confirmed text is moved to the top of the list. After a Cancel the list is written
  // without it being moved up.
  if (result() == mrOk)
    MoveComboTextToTop(AComboBox);
  WriteRecentItems(AIni, ASection, AComboBox, false);
}

TServiceLogin TServiceDialog::ServiceLogin() const
{
  // Filled by position: server, protocol, port, client library, username, password. A change to
  // the order in TServiceLogin has to be followed here.
  return {ComboBoxServer->currentText(),        ComboBoxProtocol->currentText(), EditPort->text(),
          ComboBoxClientLibrary->currentText(), EditUsername->text(),        EditPassword->text()};
}

bool TServiceDialog::ValidateLogin()
{
  if (Trim(EditUsername->text()).isEmpty())
    return InputError(*EditUsername, QStringLiteral("Enter username."));
  if (Trim(EditPassword->text()).isEmpty())
    return InputError(*EditPassword, QStringLiteral("Enter password."));
  return true;
}

// Copies everything the run needs out of the dialog, including what ShowAndRun stored in it. The
// connections are copied as pointers, so they must outlive the run.
TServiceJob TServiceDialog::ServiceJob(const QString& ADatabase) const
{
  return {ServiceLogin(), ADatabase, CheckBoxShowOutput->isChecked(), FConnections, FEndOpenWork};
}

// Takes over the dialog and deletes it, after a Cancel too. True means that the user pressed OK,
// not that the run succeeded: errors of a known kind are shown here and still give true.
bool TServiceDialog::ShowAndRun(TServiceDialog* ADialog, const std::vector<TConnection*>& AConnections,
                                const TEndOpenWork& AEndOpenWork)
{
  ADialog->FConnections = AConnections;
  ADialog->FEndOpenWork = AEndOpenWork;
  // Has to precede the showing, because SetProtocol can select only a name that is already in the
  // list.
  AddProtocols(*ADialog->ComboBoxProtocol);
  const bool ok = ADialog->ShowModal() == mrOk;
  // Reads the boxes, so it must come before the delete. It is made after a Cancel as well, but
  // then dropped without being called.
  const std::function<void()> run = ADialog->NewRun();
  // Closing frees the dialog, which writes its settings; the run needs none of it.
  delete ADialog;
  if (!ok)
    return false;
  try
  {
    run();
  }
  catch (...)
  {
    if (!ShowRunError(std::current_exception()))
      throw;
  }
  return true;
}

void TServiceDialog::RunJob(TIBCService& AService, const TServiceJob& AJob, const QString& AName,
                            const std::function<void(const TServiceOutput&)>& ATasks)
{
  SetUpService(AService, AJob.Login);
  // For "Backup" the texts read "Backup in progress..." and "finishes the backup it started": the
  // lower-case form is for the middle of a sentence. The texts are passed by position as progress,
  // completed, cancelled and failed.
  const QString name = AName.toLower();
  RunService(AService, ATasks,
             {AName + QStringLiteral(" in progress..."), AName + QStringLiteral(" completed."),
              AName + QStringLiteral(" cancelled. The server still finishes the %1 it started.").arg(name),
              AName + QStringLiteral(" failed.")},
             AJob.ShowOutput, AJob.Connections, AJob.Database, AJob.EndOpenWork);
}

template <typename TOption>
void TServiceDialog::ReadOptionBoxes(TIniFile& AIni, const QString& ASection, const std::vector<TServiceOptionBox<TOption>>& ABoxes)
{
  for (const TServiceOptionBox<TOption>& box : ABoxes)
    box.CheckBox->setChecked(AIni.ReadBoolean(ASection, QLatin1String(box.Key), box.Default));
}

template <typename TOption>
void TServiceDialog::WriteOptionBoxes(TIniFile& AIni, const QString& ASection, const std::vector<TServiceOptionBox<TOption>>& ABoxes)
{
  for (const TServiceOptionBox<TOption>& box : ABoxes)
    AIni.WriteBoolean(ASection, QLatin1String(box.Key), box.CheckBox->isChecked());
}

template <typename TOption>
TSet<TOption> TServiceDialog::CheckedOptions(const std::vector<TServiceOptionBox<TOption>>& ABoxes)
{
  // Starts empty and takes in the option of each ticked box; an unticked one adds nothing.
  TSet<TOption> options;
  for (const TServiceOptionBox<TOption>& box : ABoxes)
    if (box.CheckBox->isChecked())
      options.Include(box.Option);
  return options;
}

// The option types of the two dialogs.
template void TServiceDialog::ReadOptionBoxes(TIniFile&, const QString&, const std::vector<TServiceOptionBox<TIBCBackupOption>>&);
// The template bodies are in this source file, so other files can link only to the types
// instantiated here. A further option type needs its own three lines.
template void TServiceDialog::WriteOptionBoxes(TIniFile&, const QString&, const std::vector<TServiceOptionBox<TIBCBackupOption>>&);
template TIBCBackupOptions TServiceDialog::CheckedOptions(const std::vector<TServiceOptionBox<TIBCBackupOption>>&);
template void TServiceDialog::ReadOptionBoxes(TIniFile&, const QString&, const std::vector<TServiceOptionBox<TIBCRestoreOption>>&);
template void TServiceDialog::WriteOptionBoxes(TIniFile&, const QString&, const std::vector<TServiceOptionBox<TIBCRestoreOption>>&);
template TIBCRestoreOptions TServiceDialog::CheckedOptions(const std::vector<TServiceOptionBox<TIBCRestoreOption>>&);

void TServiceDialog::ActionOKExecute()
{
  // Clears any earlier result, so that a refused OK cannot be taken for a confirmed one when the
  // settings are written. The dialog stays open until ValidateInput accepts.
  setResult(mrNone);
  if (ValidateInput())
    done(mrOk);
}

void TServiceDialog::ComboBoxProtocolChange()
{
  ProtocolChanged(*ComboBoxProtocol, *EditPort);
}

void TServiceDialog::ActionSelectClientLibraryExecute()
{
  SelectClientLibrary(*ComboBoxClientLibrary, this);
}

// --- TBackupDialog ---------------------------------------------------------------

TBackupDialog::TBackupDialog(QWidget* AOwner) : TServiceDialog(AOwner, QStringLiteral("Backup"), QSize(449, 411))
{
  // Registers the dialog for Instance(), so Open finds a living one instead of making a second.
  BackupInstance() = this;
  ActionSelectDatabase = NewSelectAction(*this, QStringLiteral("Open dialog to select database file"),
                                         [this] { ActionSelectDatabaseExecute(); });
  ActionSelectBackup = NewSelectAction(*this, QStringLiteral("Open dialog to select backup file"),
                                       [this] { ActionSelectBackupExecute(); });
  ComboBoxDatabase = NewFileComboBox();
  AddLabelledControl(GeneralLayout(), QStringLiteral("Database"), *ComboBoxDatabase, ActionSelectDatabase);
  ComboBoxBackup = NewFileComboBox();
  AddLabelledControl(GeneralLayout(), QStringLiteral("Backup"), *ComboBoxBackup, ActionSelectBackup);
  AddServiceControls();

  const auto addOption = [this](const char* ACaption) { return AddCheckBox(OptionsLayout(), ACaption); };
  CheckBoxConvertExtTables = addOption(" Backup external files as tables");
  CheckBoxMetadataOnly = addOption(" Backup metadata only");
  CheckBoxIgnoreChecksums = addOption(" Ignore bad checksums");
  CheckBoxIgnoreLimbo = addOption(" Ignore transactions in limbo");
  CheckBoxNoGarbageCollection = addOption(" Inhibit garbage collection");
  CheckBoxNonTransportable = addOption(" Non-Transportable backup file format");
  CheckBoxOldMetadataDesc = addOption(" Save old style metadata descriptions");
  CheckBoxSkipData = addOption(" Skip data");
  OptionsLayout().addStretch();
}

TBackupDialog::~TBackupDialog()
{
  // Has to happen in this destructor: the boxes it reads are child widgets, which the QWidget
  // destructor deletes later.
  WriteSettingsReported([this] { WriteIniFile(); });
  if (BackupInstance() == this)
    BackupInstance() = nullptr;
}

TBackupDialog* TBackupDialog::Instance()
{
  return BackupInstance();
}

// The one table behind reading, writing and collecting the options, so a new option is added here
// once besides its box. The texts are the keys in the settings file; renaming one loses the stored
// choice.
std::vector<TServiceOptionBox<TIBCBackupOption>> TBackupDialog::OptionBoxes() const
{
  return {
    {CheckBoxConvertExtTables, "ConvertExtTables", false, boConvertExtTables},
    {CheckBoxMetadataOnly, "MetadataOnly", false, boMetadataOnly},
    {CheckBoxIgnoreChecksums, "IgnoreChecksums", false, boIgnoreChecksums},
    {CheckBoxIgnoreLimbo, "IgnoreLimbo", false, boIgnoreLimbo},
    {CheckBoxNoGarbageCollection, "NoGarbageCollection", false, boNoGarbageCollection},
    {CheckBoxNonTransportable, "NonTransportable", false, boNonTransportable},
    {CheckBoxOldMetadataDesc, "OldMetadataDesc", false, boOldMetadataDesc},
    {CheckBoxSkipData, "SkipData", false, boSkipData},
  };
}

bool TBackupDialog::Open(TIBCConnection* AConnection, const std::vector<TConnection*>& AConnections,
                         const TEndOpenWork& AEndOpenWork)
{
  // Usually makes a new dialog, as ShowAndRun deletes the one it is given. AConnection may be
  // null; ReadIniFile then has no database to suggest.
  TBackupDialog* dialog = Instance() ? Instance() : new TBackupDialog(nullptr);
  dialog->FConnection = AConnection;
  return ShowAndRun(dialog, AConnections, AEndOpenWork);
}

std::function<void()> TBackupDialog::NewRun() const
{
  const QString database = ComboBoxDatabase->currentText();
  // The job is captured by value and the dialog not at all, because the function is called after
  // the dialog has been deleted.
  return [job = TBackupJob{ServiceJob(database), ComboBoxBackup->currentText(), CheckedOptions(OptionBoxes())}] { Backup(job); };
}

void TBackupDialog::Backup(const TBackupJob& AJob)
{
  TIBCBackupService service;
  service.SetOptions(AJob.Options);
  // Must be set before the tasks start: BackupTasks compares the target with the service's
  // database.
  service.SetDatabase(AJob.Service.Database);
  // The lambda may refer to the local service because RunJob returns only when the run is over.
  RunJob(service, AJob.Service, QStringLiteral("Backup"),
         [&service, &AJob](const TServiceOutput& AOutput) { BackupTasks(service, AJob.BackupFile, AOutput); });
}

void TBackupDialog::FormShow()
{
  TServiceDialog::FormShow();
  ReadIniFile();
}

void TBackupDialog::ReadIniFile()
{
  TIniFile ini(GetSettingsFileName(sfkIni));
  ReadGeometry(ini, QLatin1String(SectionBackup));
  // The lists are loaded first, so that the texts set further down are the ones that remain in the
  // boxes.
  ReadRecentList(ini, QLatin1String(SectionServerItems), *ComboBoxServer);
  ReadRunList(ini, QLatin1String(SectionDatabaseItems), *ComboBoxDatabase);
  ReadRecentList(ini, QLatin1String(SectionClientLibraryItems), *ComboBoxClientLibrary);

  const QString section = QLatin1String(SectionBackup);
  // The last used directory comes before the configured one. With "/bk" and a connection to
  // "/data/a.fdb" the suggestion is "/bk/a.fbk"; with both directories blank it is "/data/a.fbk",
  // beside the database.
  QString folder = ini.ReadString(section, QStringLiteral("Directory"), OptionsContainer()->BackupDirectory());
  if (!Trim(folder).isEmpty())
    folder = IncludeTrailingPathDelimiter(folder);
  if (FConnection)
  {
    const QString database = FConnection->Database();
    if (Trim(folder).isEmpty())
      folder = IncludeTrailingPathDelimiter(ExtractFileDir(database));
    ComboBoxDatabase->setCurrentText(database);
    ComboBoxBackup->setCurrentText(folder + ChangeFileExt(QFileInfo(database).fileName(), QStringLiteral(".fbk")));
  }
  else
    ComboBoxBackup->setCurrentText(folder);
  // Without a connection the backup box holds just the folder. ValidateInput refuses that until a
  // file name is added.
  ReadServiceSettings(ini, section);
  ReadOptionBoxes(ini, section, OptionBoxes());
}

// Runs from the destructor, so after a Cancel as well. Geometry, directory and options are saved
// in either case; WriteRunList and WriteServiceSettings look at the result themselves.
void TBackupDialog::WriteIniFile()
{
  TIniFile ini(GetSettingsFileName(sfkIni));
  WriteGeometry(ini, QLatin1String(SectionBackup));
  const QString section = QLatin1String(SectionBackup);
  // Only the folder is kept, "/bk" for "/bk/a.fbk"; the file name is derived from the database
  // when the dialog is next opened for a connection.
  ini.WriteString(section, QStringLiteral("Directory"), ExtractFileDir(Trim(ComboBoxBackup->currentText())));
  WriteRecentList(ini, QLatin1String(SectionServerItems), *ComboBoxServer, false);
  WriteRunList(ini, QLatin1String(SectionDatabaseItems), *ComboBoxDatabase);
  WriteRecentList(ini, QLatin1String(SectionClientLibraryItems), *ComboBoxClientLibrary, true);
  WriteOptionBoxes(ini, section, OptionBoxes());
  WriteServiceSettings(ini, section);
}

// Stops at the first entry that fails and puts the focus there, so the user sees one message at a
// time.
bool TBackupDialog::ValidateInput()
{
  const QString database = ComboBoxDatabase->currentText();
  if (Trim(database).isEmpty())
    return InputError(*ComboBoxDatabase, QStringLiteral("Enter database."));
  // The check looks at this machine's file system, so the database must be a file that can be
  // reached from here under that name.
  if (!QFileInfo(database).isFile())
    return InputError(*ComboBoxDatabase, QStringLiteral("File \"%1\" does not exist").arg(database));
  if (NamesNoFile(ComboBoxBackup->currentText()))
    return InputError(*ComboBoxBackup, QStringLiteral("Enter backup."));
  return ValidateLogin();
}

void TBackupDialog::ActionSelectDatabaseExecute()
{
  SelectFileInto(*ComboBoxDatabase, this,
                 ExistingFolderOf(ComboBoxDatabase->currentText(), OptionsContainer()->GetConnectionDefaultDirectory()),
                 QLatin1String(DatabaseFileFilter), false, QStringLiteral("fdb"));
}

void TBackupDialog::ActionSelectBackupExecute()
{
  // Opened as a save dialog, since the backup file need not exist yet.
  SelectFileInto(*ComboBoxBackup, this, BackupStartFolder(ComboBoxBackup->currentText()),
                 QLatin1String(BackupFileFilter), true);
}
