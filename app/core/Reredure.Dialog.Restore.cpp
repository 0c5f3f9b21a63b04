#include "app/core/Reredure.Dialog.Restore.h"

#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "common/RoRuvazo.Messages.h"
#include "common/RoRuvazo.Utils.h"
#include "controls/MyControl.ComboBox.h"
#include "controls/MyControl.Edit.h"
#include "controls/MyControl.PageControl.h"
#include "platform/MessageDialog.h"
#include "platform/Trim.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QVBoxLayout>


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

std::vector<TRestoreDialog::TOptionBox> TRestoreDialog::OptionBoxes() const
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
  TRestoreDialog* dialog = Instance() ? Instance() : new TRestoreDialog(nullptr);
  dialog->FConnections = AConnections;
  dialog->FEndOpenWork = AEndOpenWork;
  return ShowAndRun(dialog, [dialog]() -> std::function<void()> {
    const bool showOutput = dialog->CheckBoxShowOutput->isChecked();
    return [job = dialog->Job(), showOutput] { Restore(job, showOutput); };
  });
}

TRestoreDialog::TRestoreJob TRestoreDialog::Job() const
{
  TRestoreJob job;
  job.Login = ServiceLogin();
  job.BackupFile = ComboBoxBackup->currentText();
  job.Database = ComboBoxRestore->currentText();
  for (const TOptionBox& box : OptionBoxes())
    if (box.CheckBox->isChecked())
      job.Options.Include(box.Option);
  job.Connections = FConnections;
  job.EndOpenWork = FEndOpenWork;
  return job;
}

void TRestoreDialog::Restore(const TRestoreJob& AJob, bool AShowOutput)
{
  TIBCRestoreService service;
  SetUpService(service, AJob.Login);
  service.SetOptions(AJob.Options);
  service.Database() = QStringList{AJob.Database};
  RunService(
    service,
    [&service, &AJob] {
      service.BackupFile() = QStringList{AJob.BackupFile};
      service.ServiceStart();
    },
    {QStringLiteral("Restore in progress..."), QStringLiteral("Restore completed."),
     QStringLiteral("Restore cancelled. The server still finishes the restore it started."), QStringLiteral("Restore failed.")},
    AShowOutput, AJob.Connections, AJob.Database, AJob.EndOpenWork);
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
  ReadRecentList(ini, QLatin1String(SectionRestoreItems), *ComboBoxRestore);
  ReadRecentList(ini, QLatin1String(SectionClientLibraryItems), *ComboBoxClientLibrary);
  const QString section = QLatin1String(SectionRestore);
  const QString backupDirectory = OptionsContainer()->BackupDirectory();
  ComboBoxBackup->setCurrentText(FolderWithDelimiter(ini.ReadString(section, QStringLiteral("BackupDirectory"), backupDirectory)));
  ComboBoxRestore->setCurrentText(FolderWithDelimiter(ini.ReadString(section, QStringLiteral("RestoreDirectory"), backupDirectory)));
  ReadServiceSettings(ini, section);
  for (const TOptionBox& box : OptionBoxes())
    box.CheckBox->setChecked(ini.ReadBoolean(section, QLatin1String(box.Key), box.Default));
}

void TRestoreDialog::WriteIniFile()
{
  TIniFile ini(GetSettingsFileName(sfkIni));
  WriteGeometry(ini, QLatin1String(SectionRestore));
  const QString section = QLatin1String(SectionRestore);
  ini.WriteString(section, QStringLiteral("BackupDirectory"), ExtractFileDir(Trim(ComboBoxBackup->currentText())));
  ini.WriteString(section, QStringLiteral("RestoreDirectory"), ExtractFileDir(Trim(ComboBoxRestore->currentText())));
  for (const TOptionBox& box : OptionBoxes())
    ini.WriteBoolean(section, QLatin1String(box.Key), box.CheckBox->isChecked());
  WriteRecentList(ini, QLatin1String(SectionServerItems), *ComboBoxServer, false);
  WriteRecentList(ini, QLatin1String(SectionRestoreItems), *ComboBoxRestore, false);
  WriteRecentList(ini, QLatin1String(SectionClientLibraryItems), *ComboBoxClientLibrary, true);
  WriteServiceSettings(ini, section);
}

bool TRestoreDialog::ValidateInput()
{
  const QString backup = ComboBoxBackup->currentText();
  if (Trim(backup).isEmpty())
    return InputError(*ComboBoxBackup, QStringLiteral("Enter backup."));
  if (!QFileInfo::exists(backup))
    return InputError(*ComboBoxBackup, QStringLiteral("File \"%1\" does not exist").arg(backup));
  if (Trim(ComboBoxRestore->currentText()).isEmpty())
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
