/*
 * Edits one record of the connection defaults through controls bound directly to the main data
 * module's table. Execute shows the form, then posts or cancels the edit that is still open and
 * releases the form, so the next call of ConnectionDefaultsDialog makes a new one. The protocol
 * box and the client library button write their fields and post at once, while the other boxes
 * reach the record through their data links. The window's geometry and two of the item lists are
 * read at the first show and written by the destructor.
 */
#include "app/core/Reredure.Dialog.Connection.Default.List.Edit.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.Encoding.h"
#include "common/RoRuvazo.FormSettings.h"
#include "controls/RoRuvazo.Dialog.Base.h"
#include "controls/MyControl.ComboBox.h"
#include "controls/MyControl.Edit.h"
#include "platform/FileDialogs.h"
#include "platform/Firebird.Connection.h"
#include "platform/MessageDialog.h"
#include "platform/StringList.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <type_traits>

namespace {

const QString EditorSettingsName = QStringLiteral("ConnectionDefaults");
const QString ServerItems = QStringLiteral("ServerItems");
const QString ClientLibraryItems = QStringLiteral("ClientLibraryItems");

TDataSource& DefaultsSource()
{
  // The controls keep the address of this source, so the main data module must exist before the
  // dialog is built.
  return MainDataModule()->DataSourceDefaults;
}

// A control bound to the field of the current default; a combo box gets its items
// first, so that it shows the field's value among them.
template <typename TControl>
TControl* Bound(const char* AField, const QStringList& AItems = QStringList(), bool AEditable = true)
{
  auto* control = new TControl;
  if constexpr (std::is_base_of_v<QComboBox, TControl>)
  {
    control->setEditable(AEditable);
    control->addItems(AItems);
  }
  control->SetDataSource(&DefaultsSource());
  control->SetDataField(QLatin1String(AField));
  // Bound while the default is already being edited, the control skips its first load
  // as if the user had typed into it: it loads the field now.
  control->DataLink().Reset();
  return control;
}

bool Editing(const TDataSet& ATable)
{
  // An inserted record counts as being edited too, so the handlers write into it directly and call
  // Edit only when neither state holds.
  return ATable.State() == dsEdit || ATable.State() == dsInsert;
}

} // namespace

TConnectionDefaultsDialog::TConnectionDefaultsDialog(QWidget* AOwner)
  : TMyForm(AOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
  setWindowTitle(QStringLiteral("Connection defaults"));
  resize(420, 330);
  ApplyAlphaBlending(*this);

  // The controls are made without a parent; they become the dialog's children when the grid joins
  // its layout further down.
  EditGroup = Bound<TMyDBEdit>("GROUP");
  ComboBoxServer = Bound<TMyDBComboBox>("SERVER");
  // The order of the items matters: ComboBoxProtocolChange picks the port by position, and
  // UpdatePortEnabled compares the position with TIBCProtocol::SPX. The box is not editable, so
  // only these four can be chosen.
  ComboBoxProtocol = Bound<TMyDBComboBox>(
    "PROTOCOL", {QStringLiteral("TCP"), QStringLiteral("NetBEUI"), QStringLiteral("SPX"), QStringLiteral("Local")}, false);
  EditPort = Bound<TMyDBEdit>("PORT");
  EditUsername = Bound<TMyDBEdit>("USERNAME");
  EditPassword = Bound<TMyDBEdit>("PASSWORD");
  EditPassword->setEchoMode(QLineEdit::Password);
  // Every character of the password shows as "*".
  EditPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
  ComboBoxClientLibrary = Bound<TMyDBComboBox>("CLIENTLIBRARY");
  ButtonClientLibrary = new QToolButton;
  ButtonClientLibrary->setText(QStringLiteral("..."));
  TStringList charsets;
  GetCharsetNames(charsets);
  ComboBoxCharset = Bound<TMyDBComboBox>("CHARSET", charsets.ToStringList());
  ComboBoxSQLDialect = Bound<TMyDBComboBox>("SQLDIALECT", {QStringLiteral("1"), QStringLiteral("3")}, false);

  auto* grid = new QGridLayout;
  grid->setColumnStretch(1, 1);
  const auto addRow = [grid](const char* ACaption, QWidget* AControl, QWidget* AExtra = nullptr) {
    const int row = grid->rowCount();
    auto* label = new QLabel(QLatin1String(ACaption));
    label->setBuddy(AControl);
    grid->addWidget(label, row, 0);
    // Without an extra widget the control spans columns 1 and 2, so its right edge lines up with
    // the button in the client library row.
    grid->addWidget(AControl, row, 1, 1, AExtra ? 1 : 2);
    if (AExtra)
      grid->addWidget(AExtra, row, 2);
  };
  addRow("Group", EditGroup);
  addRow("Server", ComboBoxServer);
  addRow("Protocol", ComboBoxProtocol);
  addRow("Port", EditPort);
  addRow("Username", EditUsername);
  addRow("Password", EditPassword);
  addRow("Client library", ComboBoxClientLibrary, ButtonClientLibrary);
  addRow("Charset", ComboBoxCharset);
  addRow("SQL dialect", ComboBoxSQLDialect);

  ButtonOK = new QPushButton(QStringLiteral("OK"));
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 8);
  layout->addLayout(grid);
  layout->addStretch();
  layout->addLayout(NewButtonRow({ButtonOK, ButtonCancel}));

  // activated comes only from a choice by the user. A signal that also follows changes made by the
  // program would replace a stored port with the standard one whenever a record is loaded.
  connect(ComboBoxProtocol, &QComboBox::activated, this, &TConnectionDefaultsDialog::ComboBoxProtocolChange);
  connect(ButtonClientLibrary, &QToolButton::clicked, this, &TConnectionDefaultsDialog::ButtonClientLibraryClick);
  connect(ButtonOK, &QPushButton::clicked, this, [this] {
    // Enter can press the default button while an edit still has the focus, so the links are told
    // to write their values before the form closes and Execute posts the record.
    CommitControls();
    done(mrOk);
  });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

TConnectionDefaultsDialog::~TConnectionDefaultsDialog()
{
  WriteFormSizeAndPosition(*this, EditorSettingsName);
  WriteComboItems(ServerItems, *ComboBoxServer, false);
  WriteComboItems(ClientLibraryItems, *ComboBoxClientLibrary, true);
}

void TConnectionDefaultsDialog::showEvent(QShowEvent* AEvent)
{
  TMyForm::showEvent(AEvent);
  // Later shows skip the reading, so the place and lists the user has in front of them are not
  // replaced by the stored ones.
  if (FShown)
    return;
  FShown = true;
  ReadFormSizeAndPosition(*this, EditorSettingsName);
  ReadComboItems(ServerItems, *ComboBoxServer);
  ReadComboItems(ClientLibraryItems, *ComboBoxClientLibrary);
  // Loading the protocol from the record does not send activated, so the port box has to be
  // matched to it here.
  UpdatePortEnabled();
}

int TConnectionDefaultsDialog::Execute()
{
  const int result = ShowModal();
  TDataSet& defaults = MainDataModule()->MemTableDefaults;
  // The table may have no open edit here, for instance right after one of the handlers has posted;
  // then there is nothing to end.
  if (Editing(defaults))
  {
    if (result == mrOk)
      defaults.Post();
    else
      defaults.Cancel();
  }
  Release();
  return result;
}

void TConnectionDefaultsDialog::ComboBoxProtocolChange(int AIndex)
{
  TMainDataModule& store = *MainDataModule();
  if (!Editing(store.MemTableDefaults))
    store.MemTableDefaults.Edit();
  // Choosing TCP (0) stores "3050" and NetBEUI (1) stores "gds_db"; SPX (2) and Local (3) clear
  // the port. A port typed earlier is replaced in each case.
  store.FDefaultsFieldPORT->SetAsString(AIndex == 0   ? QStringLiteral("3050")
                                        : AIndex == 1 ? QStringLiteral("gds_db")
                                                      : QString());
  store.FDefaultsFieldPROTOCOL->SetAsString(ComboBoxProtocol->currentText());
  store.MemTableDefaults.Post();
  UpdatePortEnabled();
}

void TConnectionDefaultsDialog::ButtonClientLibraryClick()
{
  const QFileInfo current(ComboBoxClientLibrary->currentText());
  TFileDialogRequest request;
  request.Owner = this;
  request.Filter = QStringLiteral("Shared libraries (*.so *.so.*)|*.so;*.so.*|All Files (*)|*");
  // For an existing file the dialog starts in that file's folder. A blank box, or a name that is
  // no file, starts it in the current folder.
  request.InitialDir = current.isFile() ? current.absolutePath() : QDir::currentPath();
  const TFileDialogAnswer answer = ExecuteFileDialog(request);
  // A name that is not an existing file is dropped like a cancelled dialog, and the record stays
  // untouched.
  if (!answer.Accepted || !QFileInfo(answer.FileName).isFile())
    return;
  TMainDataModule& store = *MainDataModule();
  if (!Editing(store.MemTableDefaults))
    store.MemTableDefaults.Edit();
  store.FDefaultsFieldCLIENTLIBRARY->SetAsString(answer.FileName);
  store.MemTableDefaults.Post();
  ComboBoxClientLibrary->setFocus();
  ComboBoxClientLibrary->SelectAll();
}

void TConnectionDefaultsDialog::UpdatePortEnabled()
{
  // This works on the item's position, so the box's items must stay in the order of the
  // enumeration. With nothing selected the index is -1 and the port box is enabled.
  EditPort->setEnabled(ComboBoxProtocol->currentIndex() != int(TIBCProtocol::SPX));
}

void TConnectionDefaultsDialog::CommitControls()
{
  // The list names the nine controls made by Bound; another bound control has to be added here for
  // OK to commit it as well.
  for (TFieldDataLink* link : {&EditGroup->DataLink(), &ComboBoxServer->DataLink(), &ComboBoxProtocol->DataLink(),
                               &EditPort->DataLink(), &EditUsername->DataLink(), &EditPassword->DataLink(),
                               &ComboBoxClientLibrary->DataLink(), &ComboBoxCharset->DataLink(),
                               &ComboBoxSQLDialect->DataLink()})
    link->UpdateRecord();
}

TConnectionDefaultsDialog* ConnectionDefaultsDialog()
{
  static QPointer<TConnectionDefaultsDialog> dialog;
  // The pointer turns null by itself once the dialog is deleted. A released dialog may still exist
  // for a while, so that is checked separately and a dialog on its way out is not handed out
  // again.
  if (!dialog || dialog->Released())
    dialog = new TConnectionDefaultsDialog(ActiveOwner());
  return dialog;
}
