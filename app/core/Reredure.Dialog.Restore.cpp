#include "app/core/Reredure.Dialog.Restore.h"

#include "app/core/Reredure.Encoding.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "common/RoRuvazo.Messages.h"
#include "common/RoRuvazo.Utils.h"
#include "controls/MyControl.ComboBox.h"
#include "controls/MyControl.Edit.h"
#include "controls/MyControl.PageControl.h"
#include "platform/Firebird.Connection.h"
#include "platform/MessageDialog.h"
#include "platform/Trim.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QUuid>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>

namespace {

const char SectionRestore[] = "Restore";
const char SectionRestoreItems[] = "RestoreItems";

TRestoreDialog*& RestoreInstance()
{
  static TRestoreDialog* instance = nullptr;
  return instance;
}

QString FolderWithDelimiter(const QString& AFolder)
{
  return Trim(AFolder).isEmpty() ? AFolder : IncludeTrailingPathDelimiter(AFolder);
}

void StartRestore(TIBCRestoreService& AService, const QString& ABackup, const QString& ADatabase, TIBCRestoreOptions AOptions)
{
  AService.SetOptions(AOptions);
  AService.Database() = QStringList{ADatabase};
  AService.BackupFile() = QStringList{ABackup};
  AService.ServiceStart();
}

// A new session for the next task.
void Restart(TIBCService& AService)
{
  AService.Detach();
  AService.Attach();
}

// Runs a task with the service's error handler set aside: its error goes to the
// caller, not to the user.
bool Unreported(TIBCService& AService, const std::function<bool()>& ATask)
{
  const auto onError = std::exchange(AService.OnError, nullptr);
  try
  {
    const bool read = ATask();
    AService.OnError = onError;
    return read;
  }
  catch (...)
  {
    AService.OnError = onError;
    throw;
  }
}

// Opens the database where the service restores, without its triggers.
void ConnectAsService(TIBCConnection& AConnection, const TServiceLogin& ALogin, const QString& ADatabase)
{
  AConnection.SetServer(ALogin.Server);
  AConnection.SetPort(ALogin.Port);
  AConnection.SetClientLibrary(ALogin.ClientLibrary);
  if (!Trim(ALogin.Protocol).isEmpty())
    AConnection.Options().Protocol = GetProtocolIndex(ALogin.Protocol);
  AConnection.Options().NoDBTriggers = true;
  AConnection.SetDatabase(ADatabase);
  AConnection.SetUsername(ALogin.Username);
  AConnection.SetPassword(ALogin.Password);
  AConnection.Connect();
}

void DropDatabase(const TServiceLogin& ALogin, const QString& ADatabase)
{
  TIBCConnection connection;
  ConnectAsService(connection, ALogin, ADatabase);
  connection.DropDatabase();
}

// The engine would overwrite a file of any kind in place of the database it replaces.
void CheckIsDatabase(const TServiceLogin& ALogin, const QString& ADatabase)
{
  TIBCConnection connection;
  try
  {
    ConnectAsService(connection, ALogin, ADatabase);
  }
  catch (const EIBCError& e)
  {
    if (e.ErrorCode() == isc_bad_db_format || e.ErrorCode() == isc_io_error)
      throw EIBCError(QStringLiteral("The file \"%1\" is no database, so it was not replaced.\n%2").arg(ADatabase, e.Message()),
                      e.ErrorCode(), e.SQLErrorCode());
  }
}

// Restores into a database that does not exist yet: whether the output was read to its
// end (not after Cancel); nothing, with nothing done, when the database exists.
std::optional<bool> RestoreIntoNew(TIBCRestoreService& AService, const QString& ABackup, const QString& ADatabase,
                                   TIBCRestoreOptions AOptions, const TServiceOutput& AOutput)
{
  try
  {
    return Unreported(AService, [&] {
      StartRestore(AService, ABackup, ADatabase, AOptions - roReplace + roCreateNewDB);
      return AOutput.Read();
    });
  }
  catch (const EIBCError& e)
  {
    if (e.ErrorCode() != isc_gbak_db_exists)
      throw;
  }
  return std::nullopt;
}

// RestoreIntoNew for a database that may exist. The engine cannot create a file that
// exists, nor find that it is a database, while another engine holds it open.
std::optional<bool> RestoreIntoExisting(TIBCRestoreService& AService, const QString& ABackup, const QString& ADatabase,
                                        TIBCRestoreOptions AOptions, const TServiceOutput& AOutput)
{
  try
  {
    return RestoreIntoNew(AService, ABackup, ADatabase, AOptions, AOutput);
  }
  catch (const EIBCError& e)
  {
    if (e.ErrorCode() != isc_io_error || !QFileInfo::exists(ADatabase))
      throw;
    throw EIBCError(QStringLiteral("The database \"%1\" was not replaced: this engine cannot open it, perhaps because a server "
                                   "or another program uses it.\n%2")
                      .arg(ADatabase, e.Message()),
                    e.ErrorCode(), e.SQLErrorCode());
  }
}

// A database file this program sees as the engine does: its full name, in a folder the
// program may rename files in.
bool SeenHere(const QString& ADatabase)
{
  const QFileInfo file(ADatabase);
  // A rename would replace the link, not the database it leads to.
  return file.isAbsolute() && file.isFile() && !file.isSymLink() && QFileInfo(file.absolutePath()).isWritable();
}

void SetUpConfig(TIBCConfigService& AConfig, const TServiceLogin& ALogin, const QString& ADatabase)
{
  SetUpService(AConfig, ALogin);
  AConfig.SetDatabase(ADatabase);
  AConfig.Attach();
}

// Takes the database offline for everyone; refused while anyone is attached to it, as
// the engine's own replace is.
void ShutDown(const TServiceLogin& ALogin, const QString& ADatabase)
{
  TIBCConfigService config;
  try
  {
    SetUpConfig(config, ALogin, ADatabase);
    config.ShutdownDatabase(0);
  }
  catch (const EIBCError& e)
  {
    const QString reason = e.ErrorCode() == isc_shutfail ? QStringLiteral("it is in use") : QStringLiteral("it could not be taken offline");
    throw EIBCError(QStringLiteral("The database \"%1\" was not replaced: %2.\n%3").arg(ADatabase, reason, e.Message()),
                    e.ErrorCode(), e.SQLErrorCode());
  }
}

// The restored copy takes the place of the database by a rename, which keeps the
// database until it succeeded. The database is taken offline first, so that no work
// done in it meanwhile is lost with it.
void PutInPlace(const TServiceLogin& ALogin, const QString& ACopy, const QString& ADatabase, const TServiceOutput& AOutput)
{
  AOutput.Note(QStringLiteral("The backup is whole: \"%1\" now takes the place of the database \"%2\".").arg(ACopy, ADatabase));
  try
  {
    ShutDown(ALogin, ADatabase);
  }
  catch (const EIBCError&)
  {
    DropDatabase(ALogin, ACopy);
    throw;
  }
  if (std::rename(QFile::encodeName(ACopy).constData(), QFile::encodeName(ADatabase).constData()) == 0)
    return;
  QString failure = QStringLiteral("The database \"%1\" was not replaced: the restored database \"%2\" could not take its place: %3")
                      .arg(ADatabase, ACopy, QString::fromLocal8Bit(std::strerror(errno)));
  try
  {
    TIBCConfigService config;
    SetUpConfig(config, ALogin, ADatabase);
    config.BringDatabaseOnline();
  }
  catch (const EIBCError& e)
  {
    failure += QStringLiteral("\nThe database stays offline: %1").arg(e.Message());
  }
  throw EDAError(failure);
}

// Restores the backup into a check copy beside the database first, and replaces the
// database only when that restore was whole: by the copy itself where this program
// sees the files the engine writes, else by a second restore.
void ReplaceWhenWhole(TIBCRestoreService& AService, const TServiceLogin& ALogin, const QString& ABackup,
                      const QString& ADatabase, TIBCRestoreOptions AOptions, const TServiceOutput& AOutput)
{
  CheckIsDatabase(ALogin, ADatabase);
  const QString check = ADatabase + QStringLiteral(".check-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
  AOutput.Note(QStringLiteral("The database \"%1\" exists: the backup is first restored into \"%2\" to check that it is whole.")
                 .arg(ADatabase, check));
  Restart(AService);
  std::optional<bool> read;
  try
  {
    read = RestoreIntoNew(AService, ABackup, check, AOptions, AOutput);
  }
  catch (const EIBCError& e)
  {
    throw EIBCError(QStringLiteral("The database \"%1\" was not replaced: the backup could not be restored.\n%2").arg(ADatabase, e.Message()),
                    e.ErrorCode(), e.SQLErrorCode());
  }
  if (!read)
    throw EIBCError(QStringLiteral("The database \"%1\" was not replaced: its check copy \"%2\" exists already.").arg(ADatabase, check),
                    isc_gbak_db_exists, 0);
  if (!*read)
  {
    AOutput.CancelNote(QStringLiteral("The database \"%1\" was not replaced; the server goes on restoring into \"%2\".").arg(ADatabase, check));
    return;
  }
  // A server elsewhere may write the copy where this program cannot see it.
  if (SeenHere(ADatabase) && QFileInfo(check).isFile())
  {
    PutInPlace(ALogin, check, ADatabase, AOutput);
    return;
  }
  DropDatabase(ALogin, check);
  AOutput.Note(QStringLiteral("The backup is whole: it now replaces the database \"%1\".").arg(ADatabase));
  Restart(AService);
  StartRestore(AService, ABackup, ADatabase, AOptions);
  AOutput.Read();
}

// The engine drops a database it is to replace before it reads the backup, so that a
// damaged backup would cost it.
void RestoreTasks(TIBCRestoreService& AService, const TServiceLogin& ALogin, const QString& ABackup,
                  const QString& ADatabase, TIBCRestoreOptions AOptions, const TServiceOutput& AOutput)
{
  if (!AOptions.Contains(roReplace))
  {
    StartRestore(AService, ABackup, ADatabase, AOptions);
    AOutput.Read();
  }
  else
  {
    // The engine refuses to create a database that exists: after a Cancel that came
    // before it said so, it restores nothing. Only this program's own engine surely
    // sees the files it sees.
    const bool existed = Trim(ALogin.Server).isEmpty() && SeenHere(ADatabase);
    const std::optional<bool> read = RestoreIntoExisting(AService, ABackup, ADatabase, AOptions, AOutput);
    if (!read)
      ReplaceWhenWhole(AService, ALogin, ABackup, ADatabase, AOptions, AOutput);
    else if (!*read && existed)
      AOutput.CancelMessage(QStringLiteral("Restore cancelled before anything was restored. The database \"%1\" was not replaced.").arg(ADatabase));
  }
}

} // namespace

TRestoreDialog::TRestoreDialog(QWidget* AOwner) : TServiceDialog(AOwner, QStringLiteral("Restore"), QSize(449, 408))
{
  RestoreInstance() = this;
  ActionSelectBackup = NewSelectAction(*this, QStringLiteral("Open dialog to select backup file"),
                                       [this] { ActionSelectBackupExecute(); });
  ActionSelectRestore = NewSelectAction(*this, QStringLiteral("Open dialog to select restore file"),
                                        [this] { ActionSelectRestoreExecute(); });
  ComboBoxBackup = NewFileComboBox();
  AddLabelledControl(GeneralLayout(), QStringLiteral("Backup"), *ComboBoxBackup, ActionSelectBackup);
  connect(ComboBoxBackup->lineEdit(), &QLineEdit::editingFinished, this, [this] { ComboBoxBackupExit(); });
  ComboBoxRestore = NewFileComboBox();
  AddLabelledControl(GeneralLayout(), QStringLiteral("Restore"), *ComboBoxRestore, ActionSelectRestore);
  AddServiceControls();

  const auto addOption = [this](const char* ACaption) { return AddCheckBox(OptionsLayout(), ACaption); };
  CheckBoxOneRelationAtATime = addOption(" Commit after completing a restore of each table");
  CheckBoxCreateNewDB = addOption(" Create a new database");
  CheckBoxDeactivateIndexes = addOption(" Deactivate indexes");
  CheckBoxUseAllSpace = addOption(" Do not reserve 20% of each datapage for future record versions");
  CheckBoxFixFssData = addOption(" Fix malformed UNICODE_FSS data");
  CheckBoxFixFssMetadata = addOption(" Fix malformed UNICODE_FSS metadata");
  CheckBoxNoShadow = addOption(" No shadow files");
  CheckBoxNoValidityCheck = addOption(" No validity check");
  CheckBoxValidationCheck = addOption(" Perform validation check before restoring a database");
  CheckBoxReplace = addOption(" Replace database if one exists");
  CheckBoxReplace->setChecked(true);
  CheckBoxMetadataOnly = addOption(" Restore metadata only");
  CheckBoxSkipData = addOption(" Skip data");
  OptionsLayout().addStretch();
}

TRestoreDialog::~TRestoreDialog()
{
  WriteSettingsReported([this] { WriteIniFile(); });
  if (RestoreInstance() == this)
    RestoreInstance() = nullptr;
}

TRestoreDialog* TRestoreDialog::Instance()
{
  return RestoreInstance();
}

std::vector<TServiceOptionBox<TIBCRestoreOption>> TRestoreDialog::OptionBoxes() const
{
  return {
    {CheckBoxOneRelationAtATime, "OneRelationAtATime", false, roOneRelationAtATime},
    {CheckBoxCreateNewDB, "CreateNewDB", false, roCreateNewDB},
    {CheckBoxDeactivateIndexes, "DeactivateIndexes", false, roDeactivateIndexes},
    {CheckBoxUseAllSpace, "UseAllSpace", false, roUseAllSpace},
    {CheckBoxFixFssData, "FixFssData", false, roFixFssData},
    {CheckBoxFixFssMetadata, "FixFssMetadata", false, roFixFssMetadata},
    {CheckBoxNoShadow, "NoShadow", false, roNoShadow},
    {CheckBoxNoValidityCheck, "NoValidityCheck", false, roNoValidityCheck},
    {CheckBoxValidationCheck, "ValidationCheck", false, roValidationCheck},
    {CheckBoxReplace, "Replace", true, roReplace},
    {CheckBoxMetadataOnly, "MetadataOnly", false, roMetadataOnly},
    {CheckBoxSkipData, "SkipData", false, roSkipData},
  };
}

bool TRestoreDialog::Open(const std::vector<TConnection*>& AConnections, const TEndOpenWork& AEndOpenWork)
{
  return ShowAndRun(Instance() ? Instance() : new TRestoreDialog(nullptr), AConnections, AEndOpenWork);
}

std::function<void()> TRestoreDialog::NewRun() const
{
  const QString database = ComboBoxRestore->currentText();
  return [job = TRestoreJob{ServiceJob(database), ComboBoxBackup->currentText(), CheckedOptions(OptionBoxes())}] { Restore(job); };
}

void TRestoreDialog::Restore(const TRestoreJob& AJob)
{
  TIBCRestoreService service;
  RunJob(service, AJob.Service, QStringLiteral("Restore"), [&service, &AJob](const TServiceOutput& AOutput) {
    RestoreTasks(service, AJob.Service.Login, AJob.BackupFile, AJob.Service.Database, AJob.Options, AOutput);
  });
}

void TRestoreDialog::FormShow()
{
  TServiceDialog::FormShow();
  ReadIniFile();
}

void TRestoreDialog::ReadIniFile()
{
  TIniFile ini(GetSettingsFileName(sfkIni));
  ReadGeometry(ini, QLatin1String(SectionRestore));
  ReadRecentList(ini, QLatin1String(SectionServerItems), *ComboBoxServer);
  ReadRunList(ini, QLatin1String(SectionRestoreItems), *ComboBoxRestore);
  ReadRecentList(ini, QLatin1String(SectionClientLibraryItems), *ComboBoxClientLibrary);
  const QString section = QLatin1String(SectionRestore);
  const QString backupDirectory = OptionsContainer()->BackupDirectory();
  ComboBoxBackup->setCurrentText(FolderWithDelimiter(ini.ReadString(section, QStringLiteral("BackupDirectory"), backupDirectory)));
  ComboBoxRestore->setCurrentText(FolderWithDelimiter(ini.ReadString(section, QStringLiteral("RestoreDirectory"), backupDirectory)));
  ReadServiceSettings(ini, section);
  ReadOptionBoxes(ini, section, OptionBoxes());
}

void TRestoreDialog::WriteIniFile()
{
  TIniFile ini(GetSettingsFileName(sfkIni));
  WriteGeometry(ini, QLatin1String(SectionRestore));
  const QString section = QLatin1String(SectionRestore);
  ini.WriteString(section, QStringLiteral("BackupDirectory"), ExtractFileDir(Trim(ComboBoxBackup->currentText())));
  ini.WriteString(section, QStringLiteral("RestoreDirectory"), ExtractFileDir(Trim(ComboBoxRestore->currentText())));
  WriteOptionBoxes(ini, section, OptionBoxes());
  WriteRecentList(ini, QLatin1String(SectionServerItems), *ComboBoxServer, false);
  WriteRunList(ini, QLatin1String(SectionRestoreItems), *ComboBoxRestore);
  WriteRecentList(ini, QLatin1String(SectionClientLibraryItems), *ComboBoxClientLibrary, true);
  WriteServiceSettings(ini, section);
}

bool TRestoreDialog::ValidateInput()
{
  const QString backup = ComboBoxBackup->currentText();
  if (Trim(backup).isEmpty())
    return InputError(*ComboBoxBackup, QStringLiteral("Enter backup."));
  if (!QFileInfo(backup).isFile())
    return InputError(*ComboBoxBackup, QStringLiteral("File \"%1\" does not exist").arg(backup));
  if (NamesNoFile(ComboBoxRestore->currentText()))
    return InputError(*ComboBoxRestore, QStringLiteral("Enter database."));
  return ValidateLogin();
}

void TRestoreDialog::ComboBoxBackupExit()
{
  const QString backup = ComboBoxBackup->currentText();
  if (Trim(ComboBoxRestore->currentText()).isEmpty() && QFileInfo(backup).isFile())
    ComboBoxRestore->setCurrentText(ChangeFileExt(backup, QStringLiteral(".fdb")));
}

void TRestoreDialog::ActionSelectBackupExecute()
{
  if (SelectFileInto(*ComboBoxBackup, this, BackupStartFolder(ComboBoxBackup->currentText()),
                     QLatin1String(BackupFileFilter), false))
    ComboBoxRestore->setCurrentText(ChangeFileExt(ComboBoxBackup->currentText(), QStringLiteral(".fdb")));
}

void TRestoreDialog::ActionSelectRestoreExecute()
{
  SelectFileInto(*ComboBoxRestore, this,
                 ExistingFolderOf(ComboBoxRestore->currentText(), OptionsContainer()->GetConnectionDefaultDirectory()),
                 QLatin1String(DatabaseFileFilter), true, QStringLiteral("fdb"));
}
