#pragma once

#include "common/RoRuvazo.Types.h"

class QPushButton;
class QToolButton;
class TMyDBComboBox;
class TMyDBEdit;

// Edits the current connection default in place, through controls bound to it.
class TConnectionDefaultsDialog : public TMyForm
{
public:
  explicit TConnectionDefaultsDialog(QWidget* AOwner);
  ~TConnectionDefaultsDialog() override;

  // Shows the editor modally on the current default, which the caller has put into
  // edit or insert state; OK posts the default, any other close cancels what has not
  // been posted yet. The dialog then frees itself.
  int Execute();

  TMyDBEdit* EditGroup = nullptr;
  TMyDBComboBox* ComboBoxServer = nullptr;
  TMyDBComboBox* ComboBoxProtocol = nullptr;
  TMyDBEdit* EditPort = nullptr;
  TMyDBEdit* EditUsername = nullptr;
  TMyDBEdit* EditPassword = nullptr;
  TMyDBComboBox* ComboBoxClientLibrary = nullptr;
  QToolButton* ButtonClientLibrary = nullptr;
  TMyDBComboBox* ComboBoxCharset = nullptr;
  TMyDBComboBox* ComboBoxSQLDialect = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;

protected:
  void showEvent(QShowEvent* AEvent) override;

private:
  void ComboBoxProtocolChange(int AIndex);
  void ButtonClientLibraryClick();
  void UpdatePortEnabled();
  // Writes what the controls hold into the default, as leaving them would.
  void CommitControls();

  bool FShown = false;
};

// The editor, made on first use; it frees itself once Execute has ended.
TConnectionDefaultsDialog* ConnectionDefaultsDialog();
