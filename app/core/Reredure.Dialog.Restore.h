#pragma once

#include "app/core/Reredure.Dialog.Backup.h"

#include <vector>

// Restores a database from a backup file through the server's service interface, the
// twin of the backup dialog. One instance at most; it frees itself when it closes.
class TRestoreDialog : public TServiceDialog
{
public:
  explicit TRestoreDialog(QWidget* AOwner = nullptr);
  // Writes the settings and forgets the instance.
  ~TRestoreDialog() override;

  // Shows the dialog and, on OK, runs the restore, asking about the open work of the
  // connections it disconnects through AEndOpenWork; an error of the run is reported
  // and does not leave. True when the dialog was closed with OK, whatever the outcome.
  static bool Open(const std::vector<TConnection*>& AConnections, const TEndOpenWork& AEndOpenWork);
  static TRestoreDialog* Instance();

  bool ValidateInput() override;
  void ComboBoxBackupExit();
  void ActionSelectBackupExecute();
  void ActionSelectRestoreExecute();

  TMyComboBox* ComboBoxBackup = nullptr;
  TMyComboBox* ComboBoxRestore = nullptr;
  QCheckBox* CheckBoxOneRelationAtATime = nullptr;
  QCheckBox* CheckBoxCreateNewDB = nullptr;
  QCheckBox* CheckBoxDeactivateIndexes = nullptr;
  QCheckBox* CheckBoxUseAllSpace = nullptr;
  QCheckBox* CheckBoxFixFssData = nullptr;
  QCheckBox* CheckBoxFixFssMetadata = nullptr;
  QCheckBox* CheckBoxNoShadow = nullptr;
  QCheckBox* CheckBoxNoValidityCheck = nullptr;
  QCheckBox* CheckBoxValidationCheck = nullptr;
  QCheckBox* CheckBoxReplace = nullptr;
  QCheckBox* CheckBoxMetadataOnly = nullptr;
  QCheckBox* CheckBoxSkipData = nullptr;
  QAction* ActionSelectBackup = nullptr;
  QAction* ActionSelectRestore = nullptr;

protected:
  void FormShow() override;
  std::function<void()> NewRun() const override;

private:
  // Everything a restore needs, read from the boxes while the dialog still exists; the
  // database restored into is the service job's.
  struct TRestoreJob
  {
    TServiceJob Service;
    QString BackupFile;
    TIBCRestoreOptions Options;
  };

  static void Restore(const TRestoreJob& AJob);
  void ReadIniFile();
  void WriteIniFile();
  std::vector<TServiceOptionBox<TIBCRestoreOption>> OptionBoxes() const;
};
