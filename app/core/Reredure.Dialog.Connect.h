#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace Connections {
class TConnectDialog;
}

namespace Connect {

// The login form: asks for the user name and password of a connection whose connect
// prompt is set and makes the connection attempt itself, with a few retries.
class TConnectDialog : public QDialog
{
  Q_OBJECT

public:
  explicit TConnectDialog(QWidget* AParent = nullptr);

  Connections::TConnectDialog* ConnectDialog() const noexcept { return FConnectDialog; }
  // Takes the connect dialog's connection and retry count and fills the edits.
  void SetConnectDialog(Connections::TConnectDialog* AValue);
  // The attempts left.
  int Retries() const noexcept { return FRetries; }

  QLabel* LabelUsername;
  QLineEdit* EditUsername;
  QLabel* LabelPassword;
  QLineEdit* EditPassword;
  QWidget* PanelButtons;
  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;

private:
  void ButtonOKClick();

  Connections::TConnectDialog* FConnectDialog = nullptr;
  int FRetries = 0;
};

} // namespace Connect
