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

private:
  // Everything a restore needs, read from the boxes while the dialog still exists.
  struct TRestoreJob
  {
    TServiceLogin Login;
    QString BackupFile;
    QString Database;
    TIBCRestoreOptions Options;
    std::vector<TConnection*> Connections;
    TEndOpenWork EndOpenWork;
  };
  struct TOptionBox
  {
    QCheckBox* CheckBox;
    const char* Key;
    bool Default;
    TIBCRestoreOption Option;
  };

  TRestoreJob Job() const;
  static void Restore(const TRestoreJob& AJob, bool AShowOutput);
  void ReadIniFile();
  void WriteIniFile();
  std::vector<TOptionBox> OptionBoxes() const;

  std::vector<TConnection*> FConnections;
  TEndOpenWork FEndOpenWork;
};
