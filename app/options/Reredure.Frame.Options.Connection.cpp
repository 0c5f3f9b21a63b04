/*
 * Builds the page for connection handling, with a backup folder and a choice of three default
 * folders, and ties it to the options object through FBindings. The radio buttons drive
 * UpdateControlsHook, which enables the custom folder's edit and button for the custom choice.
 * Each folder button opens a folder dialog through PickFolder and writes the result into its edit
 * only. The options object receives that text when the rows are stored, not when the folder is
 * picked.
 */
#include "app/options/Reredure.Frame.Options.Connection.h"

#include "controls/MyControl.Edit.h"
#include "platform/FileDialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QToolButton>

namespace {

// An edit with a folder button at its right, in a row of the parent's column.
TMyEdit* AddFolderEdit(QWidget& AParent, const char* AName, const char* AButtonName, const QString& ALabel,
                       const QString& AHint, QToolButton*& AButton)
{
  // The row widget owns the layout, the edit and the button, so all of them are destroyed along
  // with the parent.
  auto* row = new QWidget(&AParent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  auto* edit = new TMyEdit(row);
  edit->setObjectName(QLatin1String(AName));
  edit->setMinimumWidth(300);
  // The button goes back to the caller through the reference parameter, because the return value
  // is taken by the edit. The constructor needs both: the edit for a binding and the button for
  // its clicked signal.
  AButton = new QToolButton(row);
  AButton->setObjectName(QLatin1String(AButtonName));
  AButton->setText(QStringLiteral("..."));
  AButton->setToolTip(AHint);
  // The stretch factor of 1 gives spare width to the edit, while the button keeps its own size.
  layout->addWidget(edit, 1);
  layout->addWidget(AButton);
  // AddLabeled receives the row and not the edit, so the proxy passes focus given to the row on to
  // the edit.
  row->setFocusProxy(edit);
  AddLabeled(AParent, ALabel, row);
  return edit;
}

// The folder the user picks, starting at AFolder; empty when the dialog was cancelled.
QString PickFolder(QWidget* AOwner, const QString& AFolder)
{
  TFileDialogRequest request;
  request.Owner = AOwner;
  request.Folder = true;
  // FileName carries the starting folder into the dialog, and the field of the same name in the
  // answer carries the chosen one out.
  request.FileName = AFolder;
  const TFileDialogAnswer answer = ExecuteFileDialog(request);
  return answer.Accepted ? answer.FileName : QString();
}

} // namespace

TOptionsConnectionFrame::TOptionsConnectionFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsConnectionFrame"));
  CheckBoxAddConnectionWhenDroppingDatabaseFile = AddCheckBox(*this, "CheckBoxAddConnectionWhenDroppingDatabaseFile",
                                                              QStringLiteral(" Add connection when dropping database file"));
  CheckBoxAskConfirmation =
    AddCheckBox(*this, "CheckBoxAskConfirmation", QStringLiteral(" Ask confirmation for closing connection"));
  EditBackupDirectory = AddFolderEdit(*this, "EditBackupDirectory", "ButtonBackupDirectory", QStringLiteral("Backup directory"),
                                      QStringLiteral("Select backup directory"), ButtonBackupDirectory);
  QGroupBox* group = AddGroupBox(*this, "GroupBoxDefaultDirectory", QStringLiteral(" Default directory "));
  RadioButtonLatestDirectory = AddRadioButton(*group, "RadioButtonLatestDirectory", QStringLiteral(" Latest directory"));
  RadioButtonCustomDirectory = AddRadioButton(*group, "RadioButtonCustomDirectory", QStringLiteral(" Custom directory"));
  EditCustomDirectory = AddFolderEdit(*group, "EditCustomDirectory", "ButtonCustomDirectory", QString(),
                                      QStringLiteral("Select custom directory"), ButtonCustomDirectory);
  // The current working directory stands in for the system's current directory.
  RadioButtonCurrentWindowsDirectory =
    AddRadioButton(*group, "RadioButtonCurrentWindowsDirectory", QStringLiteral(" Current directory"));
  // Gives the group a choice before any options are loaded. The toggled signals are connected
  // afterwards, so this call does not run UpdateControlsHook.
  RadioButtonLatestDirectory->setChecked(true);
  // Moving the choice toggles two buttons, one off and one on, so the hook can run twice for one
  // click. That does no harm, as it only works out the enabled state from the current choice.
  for (QRadioButton* button : {RadioButtonLatestDirectory, RadioButtonCustomDirectory, RadioButtonCurrentWindowsDirectory})
    connect(button, &QRadioButton::toggled, this, [this] { UpdateControlsHook(); });
  connect(ButtonBackupDirectory, &QToolButton::clicked, this, [this] { ActionBackupDirectoryExecute(); });
  connect(ButtonCustomDirectory, &QToolButton::clicked, this, [this] { ActionCustomDirectoryButtonExecute(); });

  using O = TOptionsContainer;
  FBindings.Check(CheckBoxAddConnectionWhenDroppingDatabaseFile, &O::AddConnectionWhenDroppingDatabaseFile,
                  &O::SetAddConnectionWhenDroppingDatabaseFile);
  FBindings.Check(CheckBoxAskConfirmation, &O::AskConfirmationForClosingConnection, &O::SetAskConfirmationForClosingConnection);
  FBindings.Text(EditBackupDirectory, &O::BackupDirectory, &O::SetBackupDirectory);
  // The choice is held as three separate Booleans, not as an index. The rows load in the order
  // current, custom, latest, so when several are true the latest directory is applied last.
  FBindings.Check(RadioButtonCurrentWindowsDirectory, &O::ConnectionDefaultDirectoryCurrentWindows,
                  &O::SetConnectionDefaultDirectoryCurrentWindows);
  FBindings.Check(RadioButtonCustomDirectory, &O::ConnectionDefaultDirectoryCustom, &O::SetConnectionDefaultDirectoryCustom);
  FBindings.Check(RadioButtonLatestDirectory, &O::ConnectionDefaultDirectoryLatest, &O::SetConnectionDefaultDirectoryLatest);
  FBindings.Text(EditCustomDirectory, &O::ConnectionDefaultCustomDirectory, &O::SetConnectionDefaultCustomDirectory);
}

void TOptionsConnectionFrame::LoadOptionsHook()
{
  // The rows have to be loaded first, because the test below reads the buttons' new state. With
  // current and custom both unchecked, the latest directory becomes the choice.
  TMyOptionsBaseFrame::LoadOptionsHook();
  // A settings file with none of the three chosen (or with several) shows one.
  if (!RadioButtonCurrentWindowsDirectory->isChecked() && !RadioButtonCustomDirectory->isChecked())
    RadioButtonLatestDirectory->setChecked(true);
}

void TOptionsConnectionFrame::UpdateControlsHook()
{
  // Only the enabled state changes here. A typed folder stays in the edit while another choice is
  // active and is there again when the user returns to the custom one.
  EditCustomDirectory->setEnabled(RadioButtonCustomDirectory->isChecked());
  ButtonCustomDirectory->setEnabled(EditCustomDirectory->isEnabled());
}

void TOptionsConnectionFrame::ActionBackupDirectoryExecute()
{
  const QString folder = PickFolder(this, EditBackupDirectory->text());
  // A cancelled dialog gives an empty string, and the test keeps it from erasing the folder
  // already entered.
  if (!folder.isEmpty())
    EditBackupDirectory->setText(folder);
}

void TOptionsConnectionFrame::ActionCustomDirectoryButtonExecute()
{
  const QString folder = PickFolder(this, EditCustomDirectory->text());
  // As with the backup folder, cancelling leaves the edit's text alone. The radio choice is not
  // touched either.
  if (!folder.isEmpty())
    EditCustomDirectory->setText(folder);
}

TOptionsConnectionFrame* OptionsConnectionFrame(QWidget* AOwner)
{
  static QPointer<TOptionsConnectionFrame> page;
  return OptionsPage(page, AOwner);
}
