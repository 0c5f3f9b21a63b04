#pragma once

#include "controls/RoRuvazo.Dialog.Base.h"

class QCheckBox;
class QPushButton;

// Asks how an exchange file's profiles are taken over: profiles whose GUID the store
// lacks are added, those it holds are updated, or both. OK waits for a choice.
class TConnectionImportDialog : public TBaseDialog
{
public:
  explicit TConnectionImportDialog(QWidget* AOwner);

  bool GetAddMissing() const;
  bool GetUpdateExisting() const;

  QCheckBox* CheckBoxAddMissing = nullptr;
  QCheckBox* CheckBoxUpdateExisting = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;

protected:
  void FormShow() override;

private:
  void UpdateButtons();
};
