/*
 * A login form that makes the connection attempt itself instead of handing the typed values back.
 * SetConnectDialog must come before the user can press OK, because it supplies the connection to
 * log in to and the number of attempts. The form is accepted only after a successful connect; a
 * failed one keeps it open for another try until the attempts are used up.
 */
#include "app/core/Reredure.Dialog.Connect.h"

#include "app/core/Reredure.Connections.h"
#include "common/RoRuvazo.FormSettings.h"
#include "common/RoRuvazo.Messages.h"
#include "platform/Firebird.Error.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Connect {

TConnectDialog::TConnectDialog(QWidget* AParent) : QDialog(AParent)
{
  setWindowTitle(QStringLiteral("Connect"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(291, 137);

  LabelUsername = new QLabel(QStringLiteral("Username"), this);
  EditUsername = new QLineEdit(this);
  LabelUsername->setBuddy(EditUsername);
  LabelPassword = new QLabel(QStringLiteral("Password"), this);
  EditPassword = new QLineEdit(this);
  EditPassword->setEchoMode(QLineEdit::Password);
  // Every character of the password shows as "*".
  EditPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
  LabelPassword->setBuddy(EditPassword);

  PanelButtons = new QWidget(this);
  ButtonOK = new QPushButton(QStringLiteral("OK"), PanelButtons);
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"), PanelButtons);
  auto* buttons = new QHBoxLayout(PanelButtons);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->addStretch();
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonCancel);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 6, 8, 8);
  layout->setSpacing(2);
  layout->addWidget(LabelUsername);
  layout->addWidget(EditUsername);
  layout->addSpacing(4);
  layout->addWidget(LabelPassword);
  layout->addWidget(EditPassword);
  layout->addStretch();
  layout->addWidget(PanelButtons);

  connect(ButtonOK, &QPushButton::clicked, this, &TConnectDialog::ButtonOKClick);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TConnectDialog::SetConnectDialog(Connections::TConnectDialog* AValue)
{
  // The pointer is kept but not owned, so the object must outlive the form's use of it.
  FConnectDialog = AValue;
  ApplyAlphaBlending(*this);
  FRetries = FConnectDialog->Retries();
  const TIBCConnection* connection = FConnectDialog->Connection();
  EditUsername->setText(connection->Username());
  EditPassword->setText(connection->Password());
  // With a known user name only the password is left to type. In the other cases, also when both
  // are filled, the focus starts at the user name.
  if (!EditUsername->text().isEmpty() && EditPassword->text().isEmpty())
    EditPassword->setFocus();
  else
    EditUsername->setFocus();
}

void TConnectDialog::ButtonOKClick()
{
  TIBCConnection& connection = *FConnectDialog->Connection();
  connection.SetPassword(EditPassword->text());
  connection.SetUsername(EditUsername->text());
  try
  {
    connection.PerformConnect();
  }
  catch (const EDAError& e)
  {
    FConnectDialog->SetLastError(std::current_exception());
    // With a count of 3, the third failure brings it to 0 and closes the form as rejected. A count
    // of 0 still allows one attempt, since the check follows the failure. Exceptions other than
    // EDAError pass through without using up an attempt.
    --FRetries;
    ShowErrorMessage(e.Message());
    if (FRetries <= 0)
      reject();
    return;
  }
  accept();
}

} // namespace Connect
