/*
 * Asks for the file, user, server and format of a new Firebird database in a modal window and
 * creates it once the user confirms. The controls themselves hold the state: showing the window
 * fills them from the settings file, OK checks and normalises their text and saves it, and only
 * after the window has closed is the database created from that text. The connection options for
 * the new database are read from the same controls, so they are meant to be taken after a
 * successful Execute, when the file name is complete.
 */
#include "app/core/Reredure.Dialog.Database.Create.h"

#include "app/core/Reredure.Dialog.Backup.h"
#include "app/core/Reredure.Encoding.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.Crypt.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "common/RoRuvazo.Messages.h"
#include "common/RoRuvazo.Utils.h"
#include "platform/Firebird.Connection.h"
#include "platform/MessageDialog.h"
#include "platform/StringList.h"
#include "platform/Trim.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char SectionCreate[] = "DatabaseCreate";
// While this section exists it is read in place of SectionCreate, and ReadIniFile erases it
// afterwards. WriteIniFile writes only to SectionCreate.
const char SectionLegacy[] = "DatabaseCreateUsername";
const char SectionCreateSize[] = "DatabaseCreateSize";
const char SectionCreatePosition[] = "DatabaseCreatePosition";

// The page sizes that IsPageSize accepts. The same four values are spelled out in the
// constructor's item list and in the message of ValidateInput, so a change here has to be made in
// all three places.
const char* const PageSizes[] = {"4096", "8192", "16384", "32768"};

// The lists only offer values: any text can be typed, so whoever reads such a box uses
// currentText() and not the index.
QComboBox* NewEditableComboBox(std::initializer_list<const char*> AItems)
{
  auto* box = new QComboBox;
  box->setEditable(true);
  // Pressing Enter in the box must not add the typed text to its list.
  box->setInsertPolicy(QComboBox::NoInsert);
  for (const char* item : AItems)
    box->addItem(QLatin1String(item));
  return box;
}

// A value of the create-database parameters in double quotes, a quote inside doubled.
QString Quoted(const QString& AValue)
{
  // Doubling keeps an inner quote from ending the value early: a"b becomes "a""b". An empty value
  // gives a pair of quotes.
  return QLatin1Char('"') + QString(AValue).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Compares text and not numbers, so "8192" passes while "08192" or "8192 " does not. ValidateInput
// trims the box before it asks.
bool IsPageSize(const QString& AText)
{
  return std::any_of(std::begin(PageSizes), std::end(PageSizes), [&AText](const char* ASize) { return AText == QLatin1String(ASize); });
}

// Where a database named without a folder goes.
QString DefaultDatabaseFolder()
{
  const QString folder = OptionsContainer()->GetConnectionDefaultDirectory();
  // A blank setting, or one that names no existing folder, falls back to the user's home folder.
  return !Trim(folder).isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

} // namespace

TDatabaseCreateDialog::TDatabaseCreateDialog(QWidget* AOwner)
  : TMyForm(AOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                      Qt::WindowCloseButtonHint)
{
  SetFormCaption(*this, QStringLiteral("Create database"));
  resize(424, 403);
  // 255 is fully opaque and needs no call. Lower values are scaled to Qt's range of 0 to 1, for
  // example 128 / 255.0, about 0.5.
  if (const int alpha = OptionsContainer()->AlphaBlendValue(); alpha != 255)
    setWindowOpacity(alpha / 255.0);

  ActionOK = new QAction(QStringLiteral("OK"), this);
  connect(ActionOK, &QAction::triggered, this, [this] { ActionOKExecute(); });
  ActionSelectFilename = NewSelectAction(*this, QStringLiteral("Open dialog to select file path and name"),
                                         [this] { ActionSelectFilenameExecute(); });
  ActionSelectClientLibrary = NewSelectAction(*this, QStringLiteral("Open dialog to select client librarry"),
                                              [this] { ActionSelectClientLibraryExecute(); });

  auto* layout = new QVBoxLayout(this);
  ScrollBox = new QScrollArea;
  // The content takes the width of the window, and scrolling starts only when the window is too
  // small for it.
  ScrollBox->setWidgetResizable(true);
  ScrollBox->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  auto* boxes = new QVBoxLayout(content);
  boxes->setContentsMargins(0, 0, 0, 0);

  EditFilename = new QLineEdit;
  AddLabelledControl(*boxes, QStringLiteral("Filename"), *EditFilename, ActionSelectFilename);
  EditUsername = new QLineEdit;
  AddLabelledControl(*boxes, QStringLiteral("Username"), *EditUsername);
  auto* passwordRow = new QHBoxLayout;
  auto* passwordColumn = new QVBoxLayout;
  EditPassword = new QLineEdit;
  EditPassword->setEchoMode(QLineEdit::Password);
  AddLabelledControl(*passwordColumn, QStringLiteral("Password"), *EditPassword);
  passwordRow->addLayout(passwordColumn, 1);
  CheckBoxShowCharacters = new QCheckBox(QStringLiteral("Show characters"));
  connect(CheckBoxShowCharacters, &QCheckBox::toggled, this, [this] { CheckBoxShowCharactersClick(); });
  passwordRow->addWidget(CheckBoxShowCharacters, 0, Qt::AlignBottom);
  boxes->addLayout(passwordRow);
  ComboBoxPageSize = NewEditableComboBox({"4096", "8192", "16384", "32768"});
  AddLabelledControl(*boxes, QStringLiteral("Page size"), *ComboBoxPageSize);
  ComboBoxCharset = NewEditableComboBox({});
  AddLabelledControl(*boxes, QStringLiteral("Charset"), *ComboBoxCharset);
  ComboBoxSQLDialect = NewEditableComboBox({"1", "3"});
  AddLabelledControl(*boxes, QStringLiteral("SQL dialect"), *ComboBoxSQLDialect);
  auto* serverRow = new QHBoxLayout;
  auto* serverColumn = new QVBoxLayout;
  ComboBoxServer = NewEditableComboBox({});
  AddLabelledControl(*serverColumn, QStringLiteral("Server"), *ComboBoxServer);
  auto* portColumn = new QVBoxLayout;
  EditPort = new QLineEdit;
  // Lets only digits be typed and also accepts an empty port. The validator belongs to the edit
  // and is freed with it.
  EditPort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), EditPort));
  AddLabelledControl(*portColumn, QStringLiteral("Port"), *EditPort);
  serverRow->addLayout(serverColumn, 3);
  serverRow->addLayout(portColumn, 1);
  boxes->addLayout(serverRow);
  ComboBoxClientLibrary = NewEditableComboBox({});
  AddLabelledControl(*boxes, QStringLiteral("Client library"), *ComboBoxClientLibrary, ActionSelectClientLibrary);
  CheckBoxAddConnection = new QCheckBox(QStringLiteral(" Add connection"));
  // A starting state only: ReadIniFile replaces it on show with the stored choice, which is also
  // true when nothing is stored. The same goes for the box below.
  CheckBoxAddConnection->setChecked(true);
  boxes->addWidget(CheckBoxAddConnection);
  CheckBoxOpenConnection = new QCheckBox(QStringLiteral(" Open connection"));
  CheckBoxOpenConnection->setChecked(true);
  boxes->addWidget(CheckBoxOpenConnection);
  boxes->addStretch();
  // The scroll area takes ownership of the content and, through it, of the controls placed in its
  // layouts.
  ScrollBox->setWidget(content);
  layout->addWidget(ScrollBox, 1);
  layout->addLayout(NewOKCancelButtons(*this, *ActionOK, ButtonOK, ButtonCancel));
}

// Returns true only when the user confirmed and the database was created. Creation runs after the
// window has closed, so a failure there shows its message and ends the call instead of returning
// to the input.
bool TDatabaseCreateDialog::Execute()
{
  if (ShowModal() != mrOk || !CreateDatabase())
    return false;
  // The success message appears only when the new database is not going to be opened.
  if (!CheckBoxOpenConnection->isChecked())
    ShowInfoMessageFmt(QStringLiteral("Database \"%s\" created."), {EditFilename->text()});
  return true;
}

// Reads the controls as they stand. After a confirmed Execute the database is the full path that
// ValidateInput put into the edit, the same one CreateDatabase used. The "Add connection" box
// decides only the Visible option.
TConnectionOptions TDatabaseCreateDialog::ConnectionOptions() const
{
  TConnectionOptions options = TConnectionOptions::New();
  options.Charset = ComboBoxCharset->currentText();
  options.ClientLibrary = ComboBoxClientLibrary->currentText();
  options.Database = EditFilename->text();
  options.Password = EditPassword->text();
  options.Port = EditPort->text();
  options.Server = ComboBoxServer->currentText();
  options.SQLDialect = SQLDialect();
  options.Username = EditUsername->text();
  options.Visible = CheckBoxAddConnection->isChecked();
  return options;
}

// Text that is not a whole number, including an empty box, counts as dialect 3. Any number is
// passed on as typed, so "1" gives 1 and "abc" gives 3. CreateDatabase and ConnectionOptions both
// use this, so they agree on the dialect.
int TDatabaseCreateDialog::SQLDialect() const
{
  bool ok = false;
  const int dialect = ComboBoxSQLDialect->currentText().toInt(&ok);
  return ok ? dialect : 3;
}

// The order matters: ReadIniFile puts the stored charset into its box, AddCharsets then fills the
// list around that text, and ResetFilename comes last to leave the focus in the empty file name.
void TDatabaseCreateDialog::showEvent(QShowEvent* AEvent)
{
  TMyForm::showEvent(AEvent);
  ReadIniFile();
  AddCharsets();
  ResetFilename();
}

void TDatabaseCreateDialog::AddCharsets()
{
  TStringList names;
  GetCharsetNames(names);
  // Clearing an editable box also empties its text, and the first item added to an empty box
  // becomes the current one. The text is therefore kept here and put back after the list is
  // filled, even if it is not among the names.
  const QString text = ComboBoxCharset->currentText();
  ComboBoxCharset->clear();
  for (int i = 0; i < names.Count(); ++i)
    ComboBoxCharset->addItem(names.Strings(i));
  ComboBoxCharset->setEditText(text);
}

// A plain Escape takes the same path as the Cancel button. With a modifier held, it goes to the
// base class like other keys.
void TDatabaseCreateDialog::keyPressEvent(QKeyEvent* AEvent)
{
  if (AEvent->key() == Qt::Key_Escape && AEvent->modifiers() == Qt::NoModifier)
    ButtonCancel->click();
  else
    TMyForm::keyPressEvent(AEvent);
}

// Each show starts without a file name, so a name from an earlier use is not offered again. Only
// its folder is remembered, in FInitialDir.
void TDatabaseCreateDialog::ResetFilename()
{
  EditFilename->clear();
  if (EditFilename->isEnabled() && EditFilename->isVisible())
    EditFilename->setFocus();
}

void TDatabaseCreateDialog::ReadIniFile()
{
  TIniFile ini(GetSettingsFileName(sfkIni));
  // The choice of section covers the field values only: size and position have sections of their
  // own.
  const bool legacy = ini.SectionExists(QLatin1String(SectionLegacy));
  const QString section = QLatin1String(legacy ? SectionLegacy : SectionCreate);
  // Tall enough to show every box without scrolling, unless the user made it smaller.
  const QMargins margins = layout()->contentsMargins();
  // Adds up what the layout stacks: content, spacing, button row and margins. With a content of
  // 460, spacing 6, buttons 30 and margins of 9 each, this is 514. It serves only as the default
  // height, never below 403, and a stored height takes precedence.
  const int needed = ScrollBox->widget()->sizeHint().height() + layout()->spacing() + DialogButtonSize.height() +
                     margins.top() + margins.bottom();
  resize(ini.ReadInteger(QLatin1String(SectionCreateSize), QStringLiteral("Width"), 424),
         ini.ReadInteger(QLatin1String(SectionCreateSize), QStringLiteral("Height"), std::max(403, needed)));
  SetFormPosition(*this, ini.ReadInteger(QLatin1String(SectionCreatePosition), QStringLiteral("Left"), 0),
                  ini.ReadInteger(QLatin1String(SectionCreatePosition), QStringLiteral("Top"), 0), false);
  EditUsername->setText(ini.ReadString(section, QStringLiteral("Username"), QStringLiteral("sysdba")));
  // Without a stored password the box offers the connection defaults' one, which is
  // empty unless the user gave one; the program has no password of its own.
  const QString password = ini.ReadString(section, QStringLiteral("Password"), QString());
  // The stored password is scrambled, so it has to pass through UnscramblePassword, the
  // counterpart of ScramblePassword in WriteIniFile. The default is used as it is.
  EditPassword->setText(password.isEmpty() ? ConnectionDefaults().Password : UnscramblePassword(password));
  ComboBoxPageSize->setEditText(ini.ReadString(section, QStringLiteral("PageSize"), QStringLiteral("8192")));
  ComboBoxCharset->setEditText(ini.ReadString(section, QStringLiteral("CharSet"), QStringLiteral("UTF8")));
  ComboBoxSQLDialect->setEditText(ini.ReadString(section, QStringLiteral("SQLDialect"), QStringLiteral("3")));
  ComboBoxClientLibrary->setEditText(ini.ReadString(section, QStringLiteral("ClientLibrary"), QString()));
  ComboBoxServer->setEditText(ini.ReadString(section, QStringLiteral("Server"), QString()));
  EditPort->setText(ini.ReadString(section, QStringLiteral("Port"), QString()));
  FInitialDir = ini.ReadString(section, QStringLiteral("InitialDir"), QString());
  ReadRecentList(ini, QLatin1String(SectionClientLibraryItems), *ComboBoxClientLibrary);
  ReadRecentList(ini, QLatin1String(SectionServerItems), *ComboBoxServer);
  CheckBoxAddConnection->setChecked(ini.ReadBoolean(section, QStringLiteral("AddConnection"), true));
  CheckBoxOpenConnection->setChecked(ini.ReadBoolean(section, QStringLiteral("OpenConnection"), true));
  // Erased only after the last value has been read from it, so that the next read turns to
  // SectionCreate.
  if (legacy)
    ini.EraseSection(QLatin1String(SectionLegacy));
}

// Stores the fields under the keys that ReadIniFile reads, so a key renamed in one must be renamed
// in the other. The file name itself is not stored.
void TDatabaseCreateDialog::WriteIniFile()
{
  TIniFile ini(GetSettingsFileName(sfkIni));
  ini.WriteInteger(QLatin1String(SectionCreatePosition), QStringLiteral("Left"), x());
  ini.WriteInteger(QLatin1String(SectionCreatePosition), QStringLiteral("Top"), y());
  ini.WriteInteger(QLatin1String(SectionCreateSize), QStringLiteral("Width"), width());
  ini.WriteInteger(QLatin1String(SectionCreateSize), QStringLiteral("Height"), height());
  const QString section = QLatin1String(SectionCreate);
  ini.WriteString(section, QStringLiteral("Username"), EditUsername->text());
  ini.WriteString(section, QStringLiteral("Password"), ScramblePassword(EditPassword->text()));
  ini.WriteString(section, QStringLiteral("PageSize"), ComboBoxPageSize->currentText());
  ini.WriteString(section, QStringLiteral("CharSet"), ComboBoxCharset->currentText());
  ini.WriteString(section, QStringLiteral("SQLDialect"), ComboBoxSQLDialect->currentText());
  ini.WriteString(section, QStringLiteral("ClientLibrary"), ComboBoxClientLibrary->currentText());
  ini.WriteString(section, QStringLiteral("Server"), ComboBoxServer->currentText());
  ini.WriteString(section, QStringLiteral("Port"), EditPort->text());
  const QString folder = ExtractFileDir(EditFilename->text());
  // A folder that does not exist on this computer is not stored, and the earlier InitialDir then
  // stays in the file.
  if (!folder.isEmpty() && QFileInfo(folder).isDir())
    ini.WriteString(section, QStringLiteral("InitialDir"), IncludeTrailingPathDelimiter(folder));
  WriteRecentList(ini, QLatin1String(SectionClientLibraryItems), *ComboBoxClientLibrary, true);
  WriteRecentList(ini, QLatin1String(SectionServerItems), *ComboBoxServer, false);
  ini.WriteBoolean(section, QStringLiteral("AddConnection"), CheckBoxAddConnection->isChecked());
  ini.WriteBoolean(section, QStringLiteral("OpenConnection"), CheckBoxOpenConnection->isChecked());
}

// Closes the window with mrOk only when the input passes; otherwise it stays open with the result
// cleared. The settings are written before the database is created, so what was typed is kept even
// when creation fails.
void TDatabaseCreateDialog::ActionOKExecute()
{
  setResult(mrNone);
  if (!ValidateInput())
    return;
  WriteSettingsReported([this] { WriteIniFile(); });
  done(mrOk);
}

// Stops at the first failed check, so the user sees one message at a time. It also rewrites the
// edits: the trimmed and completed texts are what WriteIniFile, CreateDatabase and
// ConnectionOptions read later.
bool TDatabaseCreateDialog::ValidateInput()
{
  ComboBoxClientLibrary->setEditText(Trim(ComboBoxClientLibrary->currentText()));
  EditFilename->setText(Trim(EditFilename->text()));
  ComboBoxPageSize->setEditText(Trim(ComboBoxPageSize->currentText()));
  QString fileName = EditFilename->text();
  // A folder alone names no file: the extension would make a hidden database of no name.
  if (fileName.isEmpty() || fileName.endsWith(QLatin1Char('/')))
    return InputError(*EditFilename, QStringLiteral("Enter filename."));
  // Only a name without an extension gets one: "sales" becomes "sales.fdb", while "sales.gdb"
  // stays. A relative name is then placed in the default folder, so with /data as that folder the
  // result is /data/sales.fdb.
  if (QFileInfo(fileName).suffix().isEmpty())
    fileName += QStringLiteral(".fdb");
  if (QFileInfo(fileName).isRelative())
    fileName = QDir(DefaultDatabaseFolder()).filePath(fileName);
  // The full path goes back into the edit before the remaining checks. If one of them fails, the
  // next OK finds an absolute name with an extension and leaves it unchanged.
  EditFilename->setText(fileName);
  if (QFileInfo::exists(fileName))
  {
    ShowErrorMessageFmt(QStringLiteral("File %s already exists."), {fileName});
    EditFilename->setFocus();
    return false;
  }
  if (Trim(ComboBoxCharset->currentText()).isEmpty())
    return InputError(*ComboBoxCharset, QStringLiteral("Enter charset."));
  if (EditUsername->text().isEmpty())
    return InputError(*EditUsername, QStringLiteral("Enter username."));
  if (EditPassword->text().isEmpty())
    return InputError(*EditPassword, QStringLiteral("Enter password."));
  const QString pageSize = ComboBoxPageSize->currentText();
  if (pageSize.isEmpty())
    return InputError(*ComboBoxPageSize, QStringLiteral("Enter page size."));
  if (!IsPageSize(pageSize))
    return InputError(*ComboBoxPageSize,
                      QStringLiteral("Page size \"%1\" is not allowed; use 4096, 8192, 16384 or 32768.").arg(pageSize));
  return true;
}

// Relies on ValidateInput having run: the page size goes into the parameters unquoted, and the
// file name is taken as complete. The connection is local to the call, so nothing of it outlives
// the creation.
bool TDatabaseCreateDialog::CreateDatabase()
{
  try
  {
    TIBCConnection connection;
    connection.SetServer(ComboBoxServer->currentText());
    connection.SetPort(EditPort->text());
    connection.SetClientLibrary(ComboBoxClientLibrary->currentText());
    connection.SetDatabase(EditFilename->text());
    const QString charset = ComboBoxCharset->currentText();
    connection.Options().Charset = charset;
    // Case does not matter here: "utf8" and "None" turn Unicode on, while "WIN1252" leaves it off.
    connection.Options().UseUnicode = charset.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0 ||
                                      charset.compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0;
    connection.SetSQLDialect(SQLDialect());
    // All three values are filled in by one arg() call, which does not look for place markers in
    // the inserted text, so a password containing "%3" stays as typed. Chained calls would replace
    // it.
    connection.SetParams({QStringLiteral("USER %1 PASSWORD %2 PAGE_SIZE %3")
                            .arg(Quoted(EditUsername->text()), Quoted(EditPassword->text()), ComboBoxPageSize->currentText())});
    connection.CreateDatabase();
    connection.Disconnect();
  }
  catch (const Exception& e)
  {
    // The message of the exception is shown here and the failure becomes a plain false, which
    // Execute passes on.
    ShowErrorMessage(e.Message());
    return false;
  }
  return true;
}

void TDatabaseCreateDialog::CheckBoxShowCharactersClick()
{
  EditPassword->setEchoMode(CheckBoxShowCharacters->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

void TDatabaseCreateDialog::ActionSelectFilenameExecute()
{
  // The search for a starting folder goes from the typed file name and the InitialDir read at show
  // to the default directory of the options, which is used only when the first two yield a blank.
  QString folder = ExistingFolderOf(EditFilename->text(), FInitialDir);
  if (Trim(folder).isEmpty())
    folder = OptionsContainer()->GetConnectionDefaultDirectory();
  SelectFileInto(*EditFilename, this, folder, QLatin1String(DatabaseFileFilter), true);
}

void TDatabaseCreateDialog::ActionSelectClientLibraryExecute()
{
  SelectClientLibrary(*ComboBoxClientLibrary, this);
}
