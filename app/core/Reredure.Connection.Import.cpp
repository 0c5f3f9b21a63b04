/*
 * Brings connection profiles in from other tools and exchanges them with files of this program's
 * own format. For Interbase Query and DBeaver, a reader turns the tool's list into
 * TImportedConnection entries, and AddImportedConnections then creates a profile from the defaults
 * for each entry and lays the entry's values over it. Reading is finished before the first profile
 * is added, so a list that cannot be read leaves the store as it was. The exchange files take
 * another path: the user picks a file and the main data module writes or reads it directly.
 */
#include "app/core/Reredure.Connection.Import.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.Dialog.Connection.Import.h"
#include "app/core/Reredure.StoredSection.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "common/RoRuvazo.Messages.h"
#include "platform/FileDialogs.h"
#include "platform/FileError.h"
#include "platform/MessageDialog.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// The protocol names by their number in an Interbase Query list.
const char* const InterbaseQueryProtocols[] = {"TCP", "NetBEUI", "SPX", "Local"};

// The value of the entry's key, or ADefault without one.
QString ReadText(const TStoredSection& ASection, const char* AKey, int ARow, const QString& ADefault = QString())
{
  // Keys are built in upper case with the row number behind them: Alias in row 2 is looked up as
  // ALIAS2.
  const QString* value = ASection.Find(QString::fromLatin1(AKey).toUpper() + QString::number(ARow));
  return value ? *value : ADefault;
}

int ReadInt(const TStoredSection& ASection, const char* AKey, int ARow, int ADefault)
{
  const QString* value = ASection.Find(QString::fromLatin1(AKey).toUpper() + QString::number(ARow));
  return value ? IniStrToInt(*value, ADefault) : ADefault;
}

// A DBeaver key as it stands before its value: its name in double quotes, a colon, one
// blank and the value's opening double quote.
QString KeyPattern(const char* AName)
{
  return QLatin1Char('"') + QLatin1String(AName) + QLatin1String("\": \"");
}

// Where the value of the next key of that pattern starts at or after AFrom, within the
// text; -1 without one.
qsizetype FindValue(QStringView AText, const QString& APattern, qsizetype AFrom)
{
  const qsizetype key = AText.indexOf(APattern, AFrom);
  // The result points behind the pattern, at the first character of the value: the pattern for
  // host has 9 characters, so a match at 10 gives 19.
  return key < 0 ? -1 : key + APattern.size();
}

// The text from AStart up to the next double quote, or to the end without one.
QString ValueAt(QStringView AText, qsizetype AStart)
{
  const qsizetype end = AText.indexOf(QLatin1Char('"'), AStart);
  // A length of -1 makes mid take the rest of the text; an empty value has end equal to AStart and
  // gives an empty string.
  return AText.mid(AStart, end < 0 ? -1 : end - AStart).toString();
}

bool IsLocalHost(const QString& AHost)
{
  // An empty host counts as local too. The scan leaves Server unset for a local host, so the
  // profile keeps the server of the connection default.
  const QString host = AHost.trimmed().toLower();
  return host.isEmpty() || host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1");
}

void SetField(TField* AField, const std::optional<QString>& AValue)
{
  // An absent value leaves the field alone, but a value that is present and empty is written and
  // replaces what the default gave.
  if (AValue)
    AField->SetAsString(*AValue);
}

} // namespace

std::vector<TImportedConnection> ReadInterbaseQueryConnections(TIniFile& AIni)
{
  const TStoredSection section(AIni, QStringLiteral("Connections"));
  const QStringList keys = {"ALIAS", "GROUP", "SERVER", "FILENAME", "PROTOCOL", "USERNAME", "ROLE", "CHARSET", "SQLDIALECT", "PARAMETERS"};
  std::vector<TImportedConnection> connections;
  for (const int row : section.Rows(keys))
  {
    TImportedConnection c;
    c.Profile = ReadText(section, "Alias", row, QStringLiteral("Unnamed"));
    c.Group = ReadText(section, "Group", row, QStringLiteral("Ungrouped"));
    // ReadText hands back an empty text for a missing key, so Server and the other texts read this
    // way count as set and overwrite the default's values.
    c.Server = ReadText(section, "Server", row);
    c.Database = ReadText(section, "Filename", row);
    // 0 keeps the default's protocol, and so does a number that names none.
    const int protocol = ReadInt(section, "Protocol", row, 0);
    // The numbers 1 to 3 choose NetBEUI, SPX and Local; 4 or -1 leaves the protocol unset.
    if (protocol > 0 && protocol < int(std::size(InterbaseQueryProtocols)))
      c.Protocol = QLatin1String(InterbaseQueryProtocols[protocol]);
    c.Username = ReadText(section, "Username", row);
    c.Role = ReadText(section, "Role", row);
    c.Charset = ReadText(section, "Charset", row);
    c.SQLDialect = ReadInt(section, "SQLDialect", row, 3);
    c.Params = ReadText(section, "Parameters", row);
    connections.push_back(std::move(c));
  }
  return connections;
}

std::vector<TImportedConnection> ScanDBeaverDataSources(QStringView AText)
{
  const QString nameKey = KeyPattern("name");
  const QString hostKey = KeyPattern("host");
  const QString databaseKey = KeyPattern("database");
  const QString encodingKey = KeyPattern("encoding");
  // Names that stand behind this marker belong to connection types, not to connections, so the
  // scan stops there. Without the marker the whole text is scanned.
  const qsizetype marker = AText.indexOf(QLatin1String("\"connection-types\""));
  const qsizetype end = marker < 0 ? AText.size() : marker;

  std::vector<TImportedConnection> connections;
  qsizetype from = 0;
  for (;;)
  {
    const qsizetype name = FindValue(AText, nameKey, from);
    if (name < 0 || name > end)
      break;
    // The entry's own keys stand before the next "name"; one it lacks keeps the default.
    const qsizetype next = AText.indexOf(nameKey, name);
    // The entry is cut at its end but still begins at the start of the text, so a position found
    // in it is also a position in AText and can be passed to ValueAt.
    const QStringView entry = AText.left(next < 0 ? AText.size() : next);
    TImportedConnection c;
    c.Profile = ValueAt(AText, name);
    // Each search starts at the value found last, so the scan only moves forward.
    qsizetype last = name;
    if (const qsizetype host = FindValue(entry, hostKey, last); host >= 0)
    {
      last = host;
      // The position moves on even for a local host; just the server stays unset.
      if (const QString value = ValueAt(AText, host); !IsLocalHost(value))
        c.Server = value;
    }
    if (const qsizetype database = FindValue(entry, databaseKey, last); database >= 0)
    {
      last = database;
      // JSON writes a backslash as two, so C:\\data\\a.fdb in the text becomes C:\data\a.fdb.
      c.Database = ValueAt(AText, database).replace(QLatin1String("\\\\"), QLatin1String("\\"));
    }
    if (const qsizetype encoding = FindValue(entry, encodingKey, last); encoding >= 0)
    {
      last = encoding;
      c.Charset = ValueAt(AText, encoding);
    }
    connections.push_back(std::move(c));
    // The next round starts at or behind this entry's name value, so each round passes at least
    // one name key and the loop comes to an end.
    from = last;
  }
  return connections;
}

QString LoadDBeaverDataSources(const QString& AFileName)
{
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EFOpenError(AFileName, file.errorString());
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw EFOpenError(AFileName, file.errorString());
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8.decode(bytes);
  // One invalid sequence is enough to discard the UTF-8 result; the ANSI text is made from the
  // original bytes, not from the partly decoded text.
  if (utf8.hasError())
    return TEncoding::ANSI()->GetString(bytes);
  if (text.startsWith(QChar(0xFEFF)))
    text.remove(0, 1);
  return text;
}

void AddImportedConnections(TMainDataModule& AStore, const std::vector<TImportedConnection>& AConnections)
{
  for (const TImportedConnection& c : AConnections)
  {
    // AddNewConnection leaves a new record in insert state, filled from a default and with a GUID
    // of its own. The values must be set after it, or the default would overwrite them. As entries
    // are not matched with existing profiles, importing the same list twice adds its profiles
    // twice.
    AStore.AddNewConnection();
    SetField(AStore.FConnectionFieldPROFILE, c.Profile);
    SetField(AStore.FConnectionFieldGROUP, c.Group);
    SetField(AStore.FConnectionFieldSERVER, c.Server);
    SetField(AStore.FConnectionFieldDATABASE, c.Database);
    SetField(AStore.FConnectionFieldPROTOCOL, c.Protocol);
    SetField(AStore.FConnectionFieldUSERNAME, c.Username);
    SetField(AStore.FConnectionFieldROLE, c.Role);
    SetField(AStore.FConnectionFieldCHARSET, c.Charset);
    SetField(AStore.FConnectionFieldPARAMS, c.Params);
    if (c.SQLDialect)
      AStore.FConnectionFieldSQLDIALECT->SetAsInteger(*c.SQLDialect);
    AStore.ConnectionPost();
  }
}

QString InterbaseQueryFileName()
{
  const QString folder = GetAppDataPath();
  return folder.isEmpty() ? QString()
                          : IncludeTrailingPathDelimiter(folder) + QStringLiteral("MiTeC/Interbase Query/IBConnections.ini");
}

QString DBeaverFileName()
{
  const QString folder = GetAppDataPath();
  return folder.isEmpty() ? QString()
                          : IncludeTrailingPathDelimiter(folder)
                              + QStringLiteral("DBeaverData/workspace6/General/.dbeaver/data-sources.json");
}

namespace {

// The exchange file the user picks to write (ASave) or to read.
TFileDialogAnswer AskExchangeFile(QWidget* AOwner, bool ASave)
{
  TFileDialogRequest request;
  request.Owner = AOwner;
  request.Save = ASave;
  request.Title = ASave ? QStringLiteral("Save as") : QStringLiteral("Open");
  request.FileName = QStringLiteral("Connections");
  request.Filter = QStringLiteral("INI files (*.ini)|*.ini");
  request.DefaultExt = QStringLiteral("ini");
  return ExecuteFileDialog(request);
}

} // namespace

void ExportConnections(QWidget* AOwner)
{
  // The accepted name goes straight to WriteConnections, which takes an empty name to mean the
  // program's own settings file.
  const TFileDialogAnswer answer = AskExchangeFile(AOwner, true);
  if (answer.Accepted)
    MainDataModule()->WriteConnections(answer.FileName);
}

bool ImportReredureConnections(QWidget* AOwner)
{
  const TFileDialogAnswer answer = AskExchangeFile(AOwner, false);
  if (!answer.Accepted)
    return false;
  // The file is chosen first, then how to treat missing and existing profiles; cancelling either
  // dialog leaves the store untouched.
  TConnectionImportDialog dialog(AOwner);
  if (dialog.ShowModal() != mrOk)
    return false;
  MainDataModule()->ReadConnections(answer.FileName, dialog.GetAddMissing(), dialog.GetUpdateExisting());
  return true;
}

namespace {

// Adds the connections that AReadList reads; an error of the reading is shown, and then
// nothing is added.
template <typename TReadList>
bool AddReadConnections(TReadList AReadList)
{
  std::vector<TImportedConnection> connections;
  try
  {
    // Just the reading is inside the try: an error raised while profiles are being added passes on
    // to the caller, and the profiles posted before it stay.
    connections = AReadList();
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
    return false;
  }
  AddImportedConnections(*MainDataModule(), connections);
  return true;
}

} // namespace

bool ImportInterbaseQueryConnections()
{
  const QString fileName = InterbaseQueryFileName();
  if (fileName.isEmpty())
    return false;
  if (!QFileInfo(fileName).isFile())
  {
    ShowErrorMessage(QStringLiteral("Interbase Query (IBQ) connection information not found."));
    return false;
  }
  // The file is opened inside the callback, so an error on opening it is reported in the same way
  // as one on reading it.
  return AddReadConnections([&fileName] {
    TIniFile ini(fileName, TEncoding::ANSI());
    return ReadInterbaseQueryConnections(ini);
  });
}

bool ImportDBeaverConnections()
{
  const QString fileName = DBeaverFileName();
  if (fileName.isEmpty())
    return false;
  // There is no check for the file here: when it is missing, LoadDBeaverDataSources raises
  // EFOpenError. The loaded text lives until the scan returns, and the entries hold copies of
  // their values, not views into it.
  return AddReadConnections([&fileName] { return ScanDBeaverDataSources(LoadDBeaverDataSources(fileName)); });
}
