/*
 * Keeps the connection profiles and connection defaults in two in-memory tables, moves them to and
 * from ini files, and supplies highlighters, themes, identifier quoting and hints to the rest of
 * the program. The field arrays drive both tables: they define the columns, and the columns'
 * display names give the keys under which rows are stored. The constructor defines and opens the
 * tables, loads their rows and then builds the keyword set that quoting uses. New profiles start
 * as an unposted record with basic values, are filled from the options and a default, and wait for
 * the caller to post them. The first module constructed is the one MainDataModule returns, until
 * it is destroyed.
 */
#include "app/core/Reredure.DataModule.Main.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.Dialog.Connection.Default.Selection.h"
#include "app/core/Reredure.StoredSection.h"
#include "common/Reredure.EditorFonts.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.Crypt.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "common/RoRuvazo.Messages.h"
#include "hexeditor/HexEditor.Editor.h"
#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Highlighter.Colors.h"
#include "rodizizi/model/Rodizizi.Highlighter.Import.JSON.h"
#include "rodizizi/model/Rodizizi.Highlighter.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHash>
#include <QHelpEvent>
#include <QScopeGuard>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <array>
#include <limits>

namespace {

// Returns a reference, so the constructor and destructor can set the pointer through the same
// function that reads it.
TMainDataModule*& Instance()
{
  static TMainDataModule* instance = nullptr;
  return instance;
}

struct TStoreField
{
  const char* Name;
  TFieldType DataType;
  int Size = 0;
  // The label also decides the stored key: PROFILE has the label Alias and is kept as ALIAS1,
  // ALIAS2 and so on. Changing a label therefore cuts existing files off from that field.
  const char* DisplayLabel = nullptr;
  // Holds several lines, which the one-line ini value keeps in an encoded form.
  bool Lines = false;
};

// A field added here is stored and read without further code, as long as its type is among those
// that ReadStoredRow and StoredRowLines treat. PARAMS is the one field with several lines.
const TStoreField ConnectionFields[] = {
  {"GUID", ftString, 40},
  {"GROUP", ftString, 50, "Group"},
  {"PROFILE", ftString, 50, "Alias"},
  {"PROFILESHOWINTITLE", ftBoolean},
  {"SERVER", ftString, 255},
  {"SERVERSHOWINTITLE", ftBoolean},
  {"DATABASE", ftWideString, 255},
  {"PROTOCOL", ftString, 20},
  {"PORT", ftString, 10},
  {"USERNAME", ftString, 50},
  {"PASSWORD", ftString, 50},
  {"CLIENTLIBRARY", ftString, 255},
  {"ROLE", ftString, 50},
  {"CHARSET", ftString, 20},
  {"SQLDIALECT", ftSmallint},
  {"TRUSTEDAUTHENTICATION", ftBoolean},
  {"NODBTRIGGERS", ftBoolean},
  {"USEUNICODE", ftBoolean},
  {"PARAMS", ftString, 4096, nullptr, true},
  {"SAVEPASSWORD", ftBoolean},
  {"CONNECTPROMPT", ftBoolean},
  {"CHECKBOX", ftBoolean},
  {"LASTCONNECT", ftDateTime},
  {"COLOR", ftString, 20},
  {"VISIBLE", ftBoolean},
};

// INDEX gives the order in which defaults are listed and tried. Its stored value is the row number
// at the time of writing, not the value in the field.
const TStoreField DefaultsFields[] = {
  {"INDEX", ftInteger},
  {"GROUP", ftString, 50, "Group"},
  {"SERVER", ftString, 255},
  {"PROTOCOL", ftString, 20},
  {"PORT", ftString, 10},
  {"USERNAME", ftString, 50},
  {"PASSWORD", ftString, 50},
  {"CLIENTLIBRARY", ftString, 255},
  {"ROLE", ftString, 50},
  {"CHARSET", ftString, 20},
  {"SQLDIALECT", ftSmallint},
  {"SHOWPASSWORD", ftBoolean},
};

constexpr char SectionConnections[] = "Connections";
constexpr char SectionDefaults[] = "Defaults";
constexpr char KeyCount[] = "Count";

template <std::size_t N>
void DefineTable(TMemTable& ATable, const TStoreField (&AFields)[N])
{
  for (const TStoreField& f : AFields)
  {
    // The definition and the persistent field are made together, in the order of the array. This
    // must happen before the table is created, as the constructor does.
    TFieldDef& def = ATable.FieldDefs().Add(QLatin1String(f.Name), f.DataType, f.Size);
    TField& field = ATable.CreatePersistentField(def);
    if (f.DisplayLabel)
      field.SetDisplayLabel(QLatin1String(f.DisplayLabel));
  }
  ATable.SetCaseInsensitive(true);
}

template <std::size_t N>
bool HoldsLines(const TField& AField, const TStoreField (&AFields)[N])
{
  return std::any_of(std::begin(AFields), std::end(AFields),
                     [&](const TStoreField& f) { return f.Lines && AField.FieldName() == QLatin1String(f.Name); });
}

bool IsField(const TField& AField, const char* AName)
{
  return AField.FieldName() == QLatin1String(AName);
}

// The key of a field in row n: its display name upper-cased, then n.
QString StoredKey(const TField& AField, int ARow)
{
  return AField.DisplayName().toUpper() + QString::number(ARow);
}

// The names, without their numbers, of the keys that a row is stored under.
QStringList StoredNames(const TDataSet& ATable)
{
  // The CHECKBOX mark lasts for the session and is not stored; ReadStoredRow and StoredRowLines
  // skip it as well, and the three have to agree.
  QStringList names;
  for (int i = 0; i < ATable.FieldCount(); ++i)
    if (!IsField(ATable.Fields(i), "CHECKBOX"))
      names.append(ATable.Fields(i).DisplayName().toUpper());
  return names;
}

// Blank: empty after trimming blanks and control characters.
bool IsBlank(const QString& AText)
{
  // An empty text is blank too, since there is no character to fail the test. A no-break space has
  // a code above 32 and counts as content.
  return std::all_of(AText.begin(), AText.end(), [](QChar c) { return c.unicode() <= 32; });
}

QString GUIDText(const QUuid& AGUID)
{
  // Upper case matters: ReadConnections and BookmarksByGUID compare GUIDs as upper-case texts.
  return AGUID.toString(QUuid::WithBraces).toUpper();
}

// A profile is opened, remembered among the open tabs and given its history by its
// GUID: one stored without it gets one of its own.
void GiveGUIDWhenBlank(TField& AGUID)
{
  if (IsBlank(AGUID.AsString()))
    AGUID.SetAsString(GUIDText(QUuid::createUuid()));
}

// A value of several lines goes on its one ini line as the prefix and the Base64 of
// its text; a one-line value stands as it is, unless it starts with the prefix itself.
constexpr QLatin1StringView LinesPrefix("base64:");

QString EncodeLines(const QString& AText)
{
  // Encoding a value that itself starts with the prefix keeps reading unambiguous: DecodeLines
  // would otherwise take a plain text that begins this way for an encoded one.
  if (!IniUnheldCharacter(AText).isEmpty() || AText.startsWith(LinesPrefix))
    return LinesPrefix + EncodeBase64Text(AText);
  return AText;
}

QString DecodeLines(const QString& AText)
{
  return AText.startsWith(LinesPrefix) ? DecodeBase64Text(AText.mid(LinesPrefix.size())) : AText;
}

// A number the field cannot hold reads as 0, as a text that is no number does: a value
// edited by hand or damaged must not keep the rest of the file from being read.
int StoredInteger(const TField& AField, const QString& AText)
{
  const int value = IniStrToInt(AText, 0);
  // For a small integer the limit is 32767, so 32768 reads as 0, while -32768 still fits because
  // the lower bound is -limit - 1. Written this way, the bound does not overflow for int either.
  const int limit = AField.DataType() == ftSmallint ? std::numeric_limits<qint16>::max() : std::numeric_limits<int>::max();
  return value > limit || value < -limit - 1 ? 0 : value;
}

// Assigns the stored values of row n to the fields of the current record; a field
// without a key keeps its value.
template <std::size_t N>
void ReadStoredRow(TDataSet& ATable, const TStoredSection& ASection, int ARow, const TStoreField (&AFields)[N])
{
  for (int i = 0; i < ATable.FieldCount(); ++i)
  {
    TField& field = ATable.Fields(i);
    if (IsField(field, "CHECKBOX"))
      continue;
    // A missing key leaves what the record already holds: the values of the new-record handler in
    // a fresh row, or the existing profile's values when ReadConnections updates one.
    const QString* text = ASection.Find(StoredKey(field, ARow));
    if (!text)
      continue;
    switch (field.DataType())
    {
      case ftString:
      case ftWideString:
        // PASSWORD is the one text stored scrambled; StoredRowLines applies the opposite step when
        // it writes.
        if (IsField(field, "PASSWORD"))
          field.SetAsString(UnscramblePassword(*text));
        else
          field.SetAsString(HoldsLines(field, AFields) ? DecodeLines(*text) : *text);
        break;
      case ftBoolean:
        field.SetAsBoolean(IniStrToBool(*text));
        break;
      case ftDateTime:
        // A text that is no date reads as no date.
        if (const QDateTime value = IniStrToDateTime(*text, QDateTime()); value.isValid())
          field.SetAsDateTime(value);
        else
          field.Clear();
        break;
      // The integer types arrive here, INDEX as ftInteger and SQLDIALECT as ftSmallint. A field of
      // a new type would also be read as a number unless it gets a case of its own.
      default:
        field.SetAsInteger(StoredInteger(field, *text));
        break;
    }
  }
}

// The name=value lines of the current record as row n; ASkipPassword leaves the
// password out. Raises for a value that cannot stand on one line.
template <std::size_t N>
QStringList StoredRowLines(const TDataSet& ATable, int ARow, bool ASkipPassword, const QString& ATitle,
                           const TStoreField (&AFields)[N])
{
  QStringList lines;
  for (int i = 0; i < ATable.FieldCount(); ++i)
  {
    const TField& field = ATable.Fields(i);
    // A skipped password leaves no key at all, not an empty one. On import into an existing
    // profile, the password already there is therefore kept.
    if (IsField(field, "CHECKBOX") || (ASkipPassword && IsField(field, "PASSWORD")))
      continue;
    QString value;
    // Writing the row number instead of the field's value numbers the defaults from 1 without
    // gaps.
    if (IsField(field, "INDEX"))
      value = QString::number(ARow);
    else if (IsField(field, "PASSWORD"))
      value = ScramblePassword(field.AsString());
    else if (field.DataType() == ftBoolean)
      value = IniBoolToStr(field.AsBoolean());
    else if (field.DataType() == ftDateTime)
      value = field.IsNull() ? QString() : IniDateTimeToStr(field.AsDateTime());
    else if (field.DataType() == ftString || field.DataType() == ftWideString)
    {
      value = HoldsLines(field, AFields) ? EncodeLines(field.AsString()) : field.AsString();
      // The check comes after the encoding, so a line break in PARAMS passes while one in SERVER
      // raises. WriteStoredTable catches the exception and shows its message.
      if (const QString unheld = IniUnheldCharacter(value); !unheld.isEmpty())
        throw Exception(QStringLiteral("\"%1\" was not saved: its %2 holds %3.").arg(ATitle, field.DisplayName(), unheld));
    }
    else
      value = QString::number(field.AsInteger());
    lines << StoredKey(field, ARow) + QLatin1Char('=') + value;
  }
  return lines;
}

// Replaces the table's records by the stored rows, sorted once at the end; ACompleteRow
// completes each row before it is posted.
template <std::size_t N, typename TCompleteRow>
void ReadStoredTable(TMemTable& ATable, const char* ASection, const TStoreField (&AFields)[N], TCompleteRow ACompleteRow)
{
  TIniFile ini(GetSettingsFileName(sfkIni));
  const TStoredSection section(ini, QLatin1String(ASection));
  const QString order = ATable.SortOrder();
  ATable.DisableControls();
  // Without a sort order the rows are appended as they are read; with one, each post would have to
  // place its row among the others.
  ATable.SetSortOrder(QString());
  ATable.EmptyTable();
  for (const int row : section.Rows(StoredNames(ATable)))
  {
    ATable.Append();
    ReadStoredRow(ATable, section, row, AFields);
    // This runs while the record is still being inserted, so the callback can set fields, as
    // LoadConnections does with a blank GUID.
    ACompleteRow();
    ATable.Post();
  }
  ATable.SetSortOrder(order);
  ATable.First();
  ATable.EnableControls();
}

// Writes the records that AWanted accepts as rows numbered from 1, "Count" after them;
// also those that a filter of a list, such as its search, hides meanwhile. A row that
// raises is reported, left out and takes no number.
template <std::size_t N, typename TWanted, typename TSkipPassword>
void WriteStoredTable(TMemTable& ATable, TIniFile& AIni, const char* ASection, const TStoreField (&AFields)[N],
                      const char* ATitleField, TWanted AWanted, TSkipPassword ASkipPassword)
{
  TStringList lines;
  ATable.DisableControls();
  // The place is noted before the filter goes off, so that the user's current record can be found
  // again at the end.
  const TBookmark current = ATable.GetBookmark();
  const bool filtered = ATable.Filtered();
  ATable.SetFiltered(false);
  int row = 1;
  for (ATable.First(); !ATable.Eof(); ATable.Next())
  {
    if (!AWanted(ATable))
      continue;
    try
    {
      const QString title = ATable.FieldByName(QLatin1String(ATitleField)).AsString();
      // StoredRowLines builds the whole row before anything is added, so a row that raises leaves
      // no stray lines. The number moves on after that: of three records whose second one raises,
      // the others become rows 1 and 2.
      lines.AddStrings(StoredRowLines(ATable, row, ASkipPassword(ATable), title, AFields));
      ++row;
    }
    catch (const Exception& e)
    {
      ShowErrorMessage(e.Message());
    }
  }
  // The counter already stands at the next free number, so the count is one less; without a
  // written row it is 0.
  lines.Add(QLatin1String(KeyCount) + QLatin1Char('=') + QString::number(row - 1));
  ATable.SetFiltered(filtered);
  AIni.WriteSectionValues(QLatin1String(ASection), lines);
  // The filter is back on by now, so the noted record is checked again before the table moves to
  // it.
  if (current >= 0 && ATable.BookmarkValid(current))
    ATable.GotoBookmark(current);
  ATable.EnableControls();
}

// The file name without folder and extension; folders of either kind of separator.
QString FileNameWithoutExtension(const QString& APath)
{
  // Without a separator both searches give -1 and the name starts at 0. Both C:\data\sales.fdb and
  // /data/sales.fdb give sales, and a.b.fdb gives a.b, since just the last dot counts.
  QString name = APath.mid(std::max(APath.lastIndexOf(QLatin1Char('/')), APath.lastIndexOf(QLatin1Char('\\'))) + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? name : name.left(dot);
}

void SetText(TField* AField, const QString& AOption, const TField* ADefault)
{
  // An option that is given wins over the default. A default is copied even when it is empty,
  // whereas a null ADefault leaves the field as it is.
  if (!IsBlank(AOption))
    AField->SetAsString(AOption);
  else if (ADefault)
    AField->SetAsString(ADefault->AsString());
}

} // namespace

TMainDataModule::TMainDataModule()
{
  MultiStringHolder.LoadFromResources(QStringLiteral(":/sql"));
  MultiStringHolderHighlighter.LoadFromResources(QStringLiteral(":/highlighters"));
  MultiStringHolderHighlighterColorTheme.LoadFromResources(QStringLiteral(":/themes"));
  DefineTable(MemTableConnections, ConnectionFields);
  MemTableConnections.SetSortOrder(QStringLiteral("GROUP;PROFILE"));
  // The handlers must be in place before CreateDataSet: opening the table fills the cached field
  // pointers, and the new-record handlers and the loading below use them.
  MemTableConnections.AfterOpen = [this](TDataSet&) { MemTableConnectionsAfterOpen(); };
  MemTableConnections.OnNewRecord = [this](TDataSet&) { MemTableConnectionsNewRecord(); };
  DefineTable(MemTableDefaults, DefaultsFields);
  MemTableDefaults.SetSortOrder(QStringLiteral("INDEX"));
  MemTableDefaults.AfterOpen = [this](TDataSet&) { MemTableDefaultsAfterOpen(); };
  MemTableDefaults.OnNewRecord = [this](TDataSet&) { MemTableDefaultsNewRecord(); };

  MemTableConnections.CreateDataSet();
  MemTableDefaults.CreateDataSet();
  LoadConnections();
  ReadDefaults();
  // This reads the SQL highlighter from the resources loaded at the top, so it cannot move ahead
  // of them.
  CreateKeywords();
  // A further module made while one is registered works for its owner but does not replace the
  // registered one.
  if (!Instance())
    Instance() = this;
}

TMainDataModule::~TMainDataModule()
{
  // Just the registered module clears the pointer; destroying another one must leave it alone.
  if (Instance() == this)
    Instance() = nullptr;
  MemTableDefaults.Close();
  MemTableConnections.Close();
}

TMainDataModule* MainDataModule()
{
  return Instance();
}

void TMainDataModule::MemTableConnectionsAfterOpen()
{
  // The pointers spare a search by name at each access. They belong to the table and must not be
  // deleted here.
  TMemTable& t = MemTableConnections;
  FConnectionFieldCHARSET = &t.FieldByName(QStringLiteral("CHARSET"));
  FConnectionFieldCHECKBOX = &t.FieldByName(QStringLiteral("CHECKBOX"));
  FConnectionFieldCLIENTLIBRARY = &t.FieldByName(QStringLiteral("CLIENTLIBRARY"));
  FConnectionFieldCOLOR = &t.FieldByName(QStringLiteral("COLOR"));
  FConnectionFieldCONNECTPROMPT = &t.FieldByName(QStringLiteral("CONNECTPROMPT"));
  FConnectionFieldDATABASE = &t.FieldByName(QStringLiteral("DATABASE"));
  FConnectionFieldGROUP = &t.FieldByName(QStringLiteral("GROUP"));
  FConnectionFieldGUID = &t.FieldByName(QStringLiteral("GUID"));
  FConnectionFieldLASTCONNECT = &t.FieldByName(QStringLiteral("LASTCONNECT"));
  FConnectionFieldNODBTRIGGERS = &t.FieldByName(QStringLiteral("NODBTRIGGERS"));
  FConnectionFieldPARAMS = &t.FieldByName(QStringLiteral("PARAMS"));
  FConnectionFieldPASSWORD = &t.FieldByName(QStringLiteral("PASSWORD"));
  FConnectionFieldPORT = &t.FieldByName(QStringLiteral("PORT"));
  FConnectionFieldPROFILE = &t.FieldByName(QStringLiteral("PROFILE"));
  FConnectionFieldPROFILESHOWINTITLE = &t.FieldByName(QStringLiteral("PROFILESHOWINTITLE"));
  FConnectionFieldPROTOCOL = &t.FieldByName(QStringLiteral("PROTOCOL"));
  FConnectionFieldROLE = &t.FieldByName(QStringLiteral("ROLE"));
  FConnectionFieldSAVEPASSWORD = &t.FieldByName(QStringLiteral("SAVEPASSWORD"));
  FConnectionFieldSERVER = &t.FieldByName(QStringLiteral("SERVER"));
  FConnectionFieldSERVERSHOWINTITLE = &t.FieldByName(QStringLiteral("SERVERSHOWINTITLE"));
  FConnectionFieldSQLDIALECT = &t.FieldByName(QStringLiteral("SQLDIALECT"));
  FConnectionFieldTRUSTEDAUTHENTICATION = &t.FieldByName(QStringLiteral("TRUSTEDAUTHENTICATION"));
  FConnectionFieldUSERNAME = &t.FieldByName(QStringLiteral("USERNAME"));
  FConnectionFieldVISIBLE = &t.FieldByName(QStringLiteral("VISIBLE"));
}

void TMainDataModule::MemTableDefaultsAfterOpen()
{
  TMemTable& t = MemTableDefaults;
  FDefaultsFieldCHARSET = &t.FieldByName(QStringLiteral("CHARSET"));
  FDefaultsFieldCLIENTLIBRARY = &t.FieldByName(QStringLiteral("CLIENTLIBRARY"));
  FDefaultsFieldGROUP = &t.FieldByName(QStringLiteral("GROUP"));
  FDefaultsFieldPASSWORD = &t.FieldByName(QStringLiteral("PASSWORD"));
  FDefaultsFieldPORT = &t.FieldByName(QStringLiteral("PORT"));
  FDefaultsFieldPROTOCOL = &t.FieldByName(QStringLiteral("PROTOCOL"));
  FDefaultsFieldROLE = &t.FieldByName(QStringLiteral("ROLE"));
  FDefaultsFieldSERVER = &t.FieldByName(QStringLiteral("SERVER"));
  FDefaultsFieldSQLDIALECT = &t.FieldByName(QStringLiteral("SQLDIALECT"));
  FDefaultsFieldUSERNAME = &t.FieldByName(QStringLiteral("USERNAME"));
}

void TMainDataModule::MemTableConnectionsNewRecord()
{
  // These are the starting values for both inserted and appended records. They also stand in for
  // keys that a stored row lacks, since ReadStoredRow passes over missing ones.
  FConnectionFieldTRUSTEDAUTHENTICATION->SetAsBoolean(false);
  FConnectionFieldNODBTRIGGERS->SetAsBoolean(false);
  FConnectionFieldCONNECTPROMPT->SetAsBoolean(false);
  FConnectionFieldSERVERSHOWINTITLE->SetAsBoolean(false);
  FConnectionFieldCHECKBOX->SetAsBoolean(false);
  // A password reaches the settings file only when the user asks for it.
  FConnectionFieldSAVEPASSWORD->SetAsBoolean(false);
  FConnectionFieldVISIBLE->SetAsBoolean(true);
  FConnectionFieldPROFILESHOWINTITLE->SetAsBoolean(true);
  FConnectionFieldSQLDIALECT->SetAsInteger(3);
}

void TMainDataModule::MemTableDefaultsNewRecord()
{
  // A stored default without a group or dialect key keeps these two values.
  FDefaultsFieldGROUP->SetAsString(QStringLiteral("Ungrouped"));
  FDefaultsFieldSQLDIALECT->SetAsInteger(3);
}

void TMainDataModule::LoadConnections()
{
  // A GUID given here exists in memory alone until WriteConnections stores it.
  ReadStoredTable(MemTableConnections, SectionConnections, ConnectionFields,
                  [this] { GiveGUIDWhenBlank(*FConnectionFieldGUID); });
}

void TMainDataModule::ReadDefaults()
{
  ReadStoredTable(MemTableDefaults, SectionDefaults, DefaultsFields, [] {});
}

void TMainDataModule::WriteConnections(const QString& AFilename)
{
  TIniFile ini(AFilename.isEmpty() ? GetSettingsFileName(sfkIni) : AFilename);
  WriteConnections(ini);
}

void TMainDataModule::WriteConnections(TIniFile& AIni)
{
  // A closed table has no records to offer, so the file's section is left as it stands.
  if (!MemTableConnections.Active())
    return;
  WriteStoredTable(
    MemTableConnections, AIni, SectionConnections, ConnectionFields, "PROFILE",
    [this](TDataSet&) { return FConnectionFieldVISIBLE->AsBoolean(); },
    [this](TDataSet&) { return !FConnectionFieldSAVEPASSWORD->AsBoolean(); });
}

void TMainDataModule::WriteDefaults()
{
  TIniFile ini(GetSettingsFileName(sfkIni));
  // All defaults are written, with their passwords in scrambled form; the title used in error
  // messages is the group.
  WriteStoredTable(
    MemTableDefaults, ini, SectionDefaults, DefaultsFields, "GROUP", [](TDataSet&) { return true; },
    [](TDataSet&) { return false; });
}

void TMainDataModule::ReadConnections(const QString& AFilename, bool AAddMissing, bool AUpdateExisting)
{
  TIniFile ini(AFilename);
  const TStoredSection section(ini, QLatin1String(SectionConnections));
  TMemTable& table = MemTableConnections;
  table.CheckBrowseMode();
  table.DisableControls();
  // A GUID names a profile whether or not a filter of the list shows it: one that a
  // search hid was added once more. Unsorted, a row is posted without laying out the
  // others again, and the order is applied once at the end.
  const bool filtered = table.Filtered();
  const QString order = table.SortOrder();
  // The guard runs on success and on error alike. Cancel comes first, since sorting and filtering
  // should meet no half-read record, and the controls come back last. Entries posted before an
  // error stay in the table.
  const auto restore = qScopeGuard([&table, filtered, order] {
    // An entry that failed half way is not kept half read.
    table.Cancel();
    table.SetSortOrder(order);
    table.SetFiltered(filtered);
    table.First();
    table.EnableControls();
  });
  table.SetFiltered(false);
  table.SetSortOrder(QString());
  // The map is built after the filter is off, so it covers hidden profiles as well.
  QHash<QString, TBookmark> rows = BookmarksByGUID();
  for (const int row : section.Rows(StoredNames(table)))
  {
    // An entry without a GUID matches no profile: it comes as a new one.
    const QString* guid = section.Find(StoredKey(*FConnectionFieldGUID, row));
    const bool given = guid && !IsBlank(*guid);
    // A blank GUID goes to the end of the map and so counts as not found, which makes the entry a
    // missing one.
    if (const auto found = given ? rows.constFind(guid->toUpper()) : rows.cend(); found != rows.cend())
    {
      if (!AUpdateExisting)
        continue;
      table.GotoBookmark(found.value());
      table.Edit();
    }
    else
    {
      if (!AAddMissing)
        continue;
      table.Append();
    }
    // On an update, keys that the file lacks leave the profile's values alone, so an export
    // without passwords does not erase them.
    ReadStoredRow(table, section, row, ConnectionFields);
    GiveGUIDWhenBlank(*FConnectionFieldGUID);
    table.Post();
    // Added rows enter the map too: a GUID that occurs twice in the file meets its first entry as
    // an existing profile, which the second one updates or, without AUpdateExisting, leaves alone.
    rows.insert(FConnectionFieldGUID->AsString().toUpper(), table.GetBookmark());
  }
}

QHash<QString, TBookmark> TMainDataModule::BookmarksByGUID() const
{
  QHash<QString, TBookmark> rows;
  const int guid = FConnectionFieldGUID->Index();
  // Values are read by row number, so the current record does not move. If two rows share a GUID,
  // the later one takes the place in the map.
  for (int row = 0; row < MemTableConnections.RecordCount(); ++row)
    rows.insert(MemTableConnections.RecordValue(row, guid).toString().toUpper(), MemTableConnections.RowBookmark(row));
  return rows;
}

QUuid TMainDataModule::AddNewConnection()
{
  return AddNewConnection(TConnectionOptions::New());
}

QUuid TMainDataModule::AddNewConnection(const QString& AFilename, bool AVisible)
{
  TConnectionOptions options = TConnectionOptions::New();
  options.Database = AFilename;
  options.Visible = AVisible;
  options.TryToConnect = OptionsContainer()->DefaultConnectionTryToConnect();
  // The defaults are either tried by connecting or offered for selection, not both.
  options.UseSelection = !options.TryToConnect;
  return AddNewConnection(options);
}

QUuid TMainDataModule::AddNewConnection(const TConnectionOptions& AConnectionOptions)
{
  const QUuid guid = QUuid::createUuid();
  // The record stays in insert state when this returns. The caller may set more fields and then
  // has to call ConnectionPost, as CheckConnections does.
  MemTableConnections.Insert();
  FConnectionFieldGUID->SetAsString(GUIDText(guid));
  // A database /data/sales.fdb gives the profile name sales; without a database the profile is
  // called Unnamed.
  FConnectionFieldPROFILE->SetAsString(IsBlank(AConnectionOptions.Database)
                                         ? QStringLiteral("Unnamed")
                                         : FileNameWithoutExtension(AConnectionOptions.Database));
  FConnectionFieldCOLOR->SetAsString(QStringLiteral("clNone"));
  FConnectionFieldDATABASE->SetAsString(AConnectionOptions.Database);

  // Without the dialog or a trial connection, the default with the lowest INDEX is the one that
  // fills the profile.
  MemTableDefaults.First();
  // The dialog leaves the defaults on the chosen one, however it was closed.
  if (AConnectionOptions.UseSelection && !MemTableDefaults.IsEmpty())
    ConnectionDefaultSelectionDialog()->ShowModal();
  if (AConnectionOptions.TryToConnect && !MemTableDefaults.IsEmpty())
    TryDefaults(AConnectionOptions);
  else
    FillFromDefault(AConnectionOptions, !MemTableDefaults.IsEmpty());
  return guid;
}

void TMainDataModule::FillFromDefault(const TConnectionOptions& AOptions, bool AHasDefault)
{
  if (AHasDefault)
  {
    // Group, protocol and role are taken from the default without asking the options. Without a
    // default they stay as the new record has them.
    FConnectionFieldGROUP->SetAsString(FDefaultsFieldGROUP->AsString());
    FConnectionFieldPROTOCOL->SetAsString(FDefaultsFieldPROTOCOL->AsString());
    FConnectionFieldROLE->SetAsString(FDefaultsFieldROLE->AsString());
  }
  // Turns a default's field into null when there is no default, which makes SetText leave the
  // target alone instead of reading a table without a record.
  const auto from = [AHasDefault](const TField* AField) { return AHasDefault ? AField : nullptr; };
  SetText(FConnectionFieldUSERNAME, AOptions.Username, from(FDefaultsFieldUSERNAME));
  SetText(FConnectionFieldPASSWORD, AOptions.Password, from(FDefaultsFieldPASSWORD));
  SetText(FConnectionFieldCHARSET, AOptions.Charset, from(FDefaultsFieldCHARSET));
  SetText(FConnectionFieldCLIENTLIBRARY, AOptions.ClientLibrary, from(FDefaultsFieldCLIENTLIBRARY));
  SetText(FConnectionFieldSERVER, AOptions.Server, from(FDefaultsFieldSERVER));
  SetText(FConnectionFieldPORT, AOptions.Port, from(FDefaultsFieldPORT));
  // -1 stands for a dialect that the options do not give. Without a default either, the 3 of the
  // new-record handler remains.
  if (AOptions.SQLDialect != -1)
    FConnectionFieldSQLDIALECT->SetAsInteger(AOptions.SQLDialect);
  else if (AHasDefault)
    FConnectionFieldSQLDIALECT->SetValue(FDefaultsFieldSQLDIALECT->Value());
  FConnectionFieldVISIBLE->SetAsBoolean(AOptions.Visible);
}

void TMainDataModule::TryDefaults(const TConnectionOptions& AOptions)
{
  for (MemTableDefaults.First(); !MemTableDefaults.Eof(); MemTableDefaults.Next())
  {
    // Each round fills the same unposted record again. When no default connects, the record ends
    // up with the values of the last one.
    FillFromDefault(AOptions, true);
    try
    {
      // The trial connection is built from the record under insertion and is destroyed at the end
      // of the round.
      std::unique_ptr<TConnection> connection = CreateConnection(MemTableConnections);
      connection->Connect();
      if (connection->Connected())
      {
        // The login used may differ from the default's, since the user can be prompted; the one
        // that worked is kept.
        FConnectionFieldUSERNAME->SetAsString(connection->Username());
        FConnectionFieldPASSWORD->SetAsString(connection->Password());
        connection->Disconnect();
        return;
      }
    }
    catch (const Exception&)
    {
      // A default that does not connect is passed over without a word: the next
      // one may.
    }
  }
}

void TMainDataModule::CloneConnection()
{
  QVariantList values;
  // The values are collected first, because Insert moves the table to a new record and the fields
  // then no longer show the old one.
  for (int i = 0; i < MemTableConnections.FieldCount(); ++i)
    values << MemTableConnections.Fields(i).Value();
  MemTableConnections.Insert();
  // Every field is copied, GUID included, and the record is left unposted.
  for (int i = 0; i < MemTableConnections.FieldCount(); ++i)
    MemTableConnections.Fields(i).SetValue(values[i]);
}

bool TMainDataModule::DeleteConnection(bool AConfirm)
{
  // With AConfirm the result is false when the user declines, and the record stays.
  if (AConfirm && !AskYesOrNo(QStringLiteral("Delete connection \"%1\"?").arg(FConnectionFieldPROFILE->AsString())))
    return false;
  MemTableConnections.Delete();
  return true;
}

void TMainDataModule::CheckConnections()
{
  MemTableConnections.DisableControls();
  // Read by row: moving to each row to read one field through it costs several times as
  // much, and rarely is a row checked.
  const int checkBox = FConnectionFieldCHECKBOX->Index();
  for (int row = 0; row < MemTableConnections.RecordCount(); ++row)
    if (MemTableConnections.RecordValue(row, checkBox).toBool())
    {
      // Row numbers here start at 0, while SetRecNo counts from 1. The table is sorted by group
      // and profile, so posting a changed CHECKBOX does not move rows under the loop.
      MemTableConnections.SetRecNo(row + 1);
      MemTableConnections.Edit();
      FConnectionFieldCHECKBOX->SetAsBoolean(false);
      MemTableConnections.Post();
    }
  MemTableConnections.First();
  MemTableConnections.EnableControls();
  // The list is not left empty: a store without records gets one new profile, which may ask for
  // the default to use.
  if (MemTableConnections.IsEmpty())
  {
    AddNewConnection();
    ConnectionPost();
  }
}

void TMainDataModule::ConnectionEdit()
{
  MemTableConnections.Edit();
}

void TMainDataModule::ConnectionPost()
{
  // With no edit or insertion under way this does nothing, so callers need not check the state.
  if (MemTableConnections.State() == dsEdit || MemTableConnections.State() == dsInsert)
    MemTableConnections.Post();
}

bool TMainDataModule::FindConnection(const QString& ADatabase, QUuid& AGuid)
{
  // Both the database and the name derived from it have to match, so a profile that was renamed is
  // not found. A hit also makes that profile the current record; without one AGuid is left
  // unchanged.
  if (!MemTableConnections.Locate(QStringLiteral("PROFILE;DATABASE"),
                                  QVariantList{FileNameWithoutExtension(ADatabase), ADatabase}))
    return false;
  AGuid = QUuid::fromString(FConnectionFieldGUID->AsString());
  return true;
}

std::vector<std::unique_ptr<TConnection>> TMainDataModule::CreateConnections(const TStrings& AGUIDList)
{
  std::vector<std::unique_ptr<TConnection>> connections;
  for (int i = 0; i < AGUIDList.Count(); ++i)
  {
    const QString entry = AGUIDList.Strings(i);
    const qsizetype equals = entry.indexOf(QLatin1Char('='));
    // The GUID is what follows the first equals sign. Entries without the sign or with an unknown
    // GUID are passed over, so the result can be shorter than the list, in the same order.
    if (equals >= 0 && MemTableConnections.Locate(QStringLiteral("GUID"), entry.mid(equals + 1)))
      connections.push_back(CreateConnection(MemTableConnections));
  }
  return connections;
}

namespace {

bool IsASCIILetter(char16_t AChar)
{
  return (AChar >= u'A' && AChar <= u'Z') || (AChar >= u'a' && AChar <= u'z');
}

// The values are bits: a lower-case letter carries both, so the kinds of a whole name can be
// joined with or.
enum TIdentifierCharacter : unsigned char { icPlain = 1, icLowerCase = 2 };

// What each ASCII character is to an identifier Firebird takes without quotes.
constexpr std::array<unsigned char, 128> IdentifierCharacters = [] {
  // Entries that are not set below stay 0, which marks a character that needs quotes.
  std::array<unsigned char, 128> table{};
  for (char c = '0'; c <= '9'; ++c)
    table[std::size_t(c)] = icPlain;
  for (char c = 'A'; c <= 'Z'; ++c)
    table[std::size_t(c)] = icPlain;
  for (char c = 'a'; c <= 'z'; ++c)
    table[std::size_t(c)] = icPlain | icLowerCase;
  table['$'] = icPlain;
  table['_'] = icPlain;
  return table;
}();

// What Firebird takes without quotes: an ASCII letter, then ASCII letters, digits, "$"
// and "_". One pass, as generated scripts quote every name they write, also tells
// whether the name has a lower-case letter.
bool IsPlainIdentifier(const QString& AName, bool& AHasLowerCase)
{
  AHasLowerCase = false;
  // A leading digit, dollar sign or underscore is refused here, although the table accepts them
  // further on.
  if (AName.isEmpty() || !IsASCIILetter(AName.front().unicode()))
    return false;
  unsigned char seen = icPlain;
  for (const QChar c : AName)
  {
    const char16_t code = c.unicode();
    // The range is checked before the table is read, since a QChar can hold codes far above 127.
    // Those count as needing quotes.
    const unsigned char kind = code < IdentifierCharacters.size() ? IdentifierCharacters[code] : 0;
    if (!kind)
      return false;
    seen |= kind;
  }
  // For Abc$1 the joined bits are 3, so the name is plain and has lower case. On a false result
  // the flag stays false, whatever letters the name holds.
  AHasLowerCase = seen & icLowerCase;
  return true;
}

QString Quoted(QStringView AName)
{
  // A quote inside the name is written twice, so the length is known beforehand: A"B has 3
  // characters, and 1 more for its quote and 2 for the outer ones make 6. The loop must fill
  // exactly that many, because the string starts uninitialised.
  const qsizetype quotes = AName.count(QLatin1Char('"'));
  QString result(AName.size() + quotes + 2, Qt::Uninitialized);
  QChar* out = result.data();
  *out++ = QLatin1Char('"');
  for (const QChar c : AName)
  {
    *out++ = c;
    if (c == QLatin1Char('"'))
      *out++ = c;
  }
  *out = QLatin1Char('"');
  return result;
}

std::unique_ptr<QIODevice> TextStream(const TMyMultiStringHolder& AHolder, const QString& AName)
{
  auto stream = std::make_unique<QBuffer>();
  // The data has to be set before the buffer is opened, as an open QBuffer refuses it. The buffer
  // keeps the bytes itself, so the stream does not depend on the holder.
  stream->setData(AHolder.GetUtf8ByName(AName));
  stream->open(QIODevice::ReadOnly);
  return stream;
}

class TEditorUpdate
{
public:
  explicit TEditorUpdate(TCustomRodizizi* AEditor) : FEditor(AEditor) { FEditor->BeginUpdate(); }
  // Ending the update in the destructor keeps the pair complete when a theme or highlighter raises
  // while loading. The editor must not be null and has to outlive this object.
  ~TEditorUpdate() { FEditor->EndUpdate(); }
  TEditorUpdate(const TEditorUpdate&) = delete;
  TEditorUpdate& operator=(const TEditorUpdate&) = delete;

private:
  TCustomRodizizi* FEditor;
};

// Shows the application's hints with the options' hide pause; a hint of one NUL
// character is a way of saying "no hint".
class THintFilter : public QObject
{
public:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override
  {
    // The type check comes first, because the cast below holds for widgets alone. Returning false
    // leaves the event to its normal handling.
    if (AEvent->type() != QEvent::ToolTip || !AWatched->isWidgetType())
      return false;
    auto* widget = static_cast<QWidget*>(AWatched);
    const QString hint = widget->toolTip();
    if (hint.isEmpty())
      return false;
    // Returning true consumes the event, so nothing is shown.
    if (hint == QString(QChar(0)))
      return true;
    QToolTip::showText(static_cast<QHelpEvent*>(AEvent)->globalPos(), hint, widget, QRect(),
                       OptionsContainer()->HintHideInterval());
    return true;
  }
};

}  // namespace

QString TMainDataModule::AddDoubleQuatationMarks(const QString& AName, bool AExtraCondition, bool ACheckKeywords,
                                                 int ASQLDialect) const
{
  if (AName.isEmpty())
    return AName;
  bool hasLowerCase = false;
  if (!IsPlainIdentifier(AName, hasLowerCase))
    return Quoted(AName);
  // In dialect 1 double quotes enclose strings, not names, so a plain name without lower case is
  // returned here, before the keywords are looked at.
  if (ASQLDialect == 1 && !hasLowerCase)
    return AName;
  // With ACheckKeywords these two names stay without quotes even if the keyword set lists them.
  if (ACheckKeywords && (AName == QLatin1String("FIRSTNAME") || AName == QLatin1String("LASTNAME")))
    return AName;
  // Firebird folds an unquoted name to upper case, so Customer needs quotes to keep its spelling,
  // while CUSTOMER goes on to the keyword test.
  if (AExtraCondition && hasLowerCase)
    return Quoted(AName);
  if (FKeywordSet.ContainsPlainName(AName))
    return Quoted(AName);
  return AName;
}

QString TMainDataModule::QuotedName(const QString& AName, int ASQLDialect) const
{
  return AddDoubleQuatationMarks(AName, true, true, ASQLDialect);
}

void TMainDataModule::CreateKeywords()
{
  // This highlighter has no editor; it is loaded to hand over the words of the SQL definition and
  // then dropped.
  TRodiziziHighlighter highlighter(nullptr);
  const std::unique_ptr<QIODevice> stream = CreateHighlighterStream(QStringLiteral("SQL"));
  highlighter.LoadFromStream(stream.get(), QStringLiteral("SQL"));
  FKeywords.Clear();
  highlighter.GetKeywords(&FKeywords);
  // Not the locale's upper case: a Turkish one would turn the "i" of the keywords dotted.
  FKeywords.SetText(FKeywords.Text().toUpper());
  FKeywordSet.Assign(FKeywords.ToStringList());
}

void TMainDataModule::SetEditorHighlighter(TCustomRodizizi* AEditor, const QString& AHighlighterName) const
{
  // The theme is applied first, in an update of its own; the highlighter definition follows in a
  // second one.
  SetEditorHighlighterColorTheme(AEditor);
  const TEditorUpdate update(AEditor);
  const std::unique_ptr<QIODevice> stream = CreateHighlighterStream(AHighlighterName);
  AEditor->Highlighter()->LoadFromStream(stream.get(), AHighlighterName);
}

void TMainDataModule::SetEditorHighlighterColorTheme(TCustomRodizizi* AEditor) const
{
  const TEditorUpdate update(AEditor);
  TRodiziziHighlighterColors* colors = AEditor->Highlighter()->Colors();
  const QString theme = OptionsContainer()->DefaultColorTheme();
  // A theme name from the settings file may only pick a file of a themes folder itself.
  const QString fileName = FindThemeFile(theme);
  // A theme file wins over a built-in theme of the same name. If neither exists, the colours the
  // editor has stay in place.
  if (!fileName.isEmpty())
  {
    try
    {
      colors->LoadFromFile(fileName);
    }
    catch (const EJSONImportException& e)
    {
      // The path is put in front of the message, so the user learns which file is at fault.
      throw EJSONImportException(QDir::toNativeSeparators(fileName) + QStringLiteral(": ") + e.Message());
    }
    colors->SetName(theme);
  }
  else if (MultiStringHolderHighlighterColorTheme.GetItemByName(theme))
    colors->LoadFromStream(CreateHighlighterColorStream(theme).get());
  // This comes after the theme, whichever way it was found.
  MapMissingFonts(*AEditor->Fonts());
}

void TMainDataModule::SetHighlighterColors(const TCustomRodizizi* AFromRodizizi, TCustomHexEditor* AToHexEditor)
{
  // A missing hex editor is accepted and ignored; the text editor has to exist.
  if (!AToHexEditor)
    return;
  const TRodiziziColors& from = *AFromRodizizi->Colors();
  // The changes are made on a copy and handed over in one step by SetColors, so colours that are
  // not set below keep the hex editor's own values.
  THexEditorColors to = AToHexEditor->Colors();
  to.SetGrid(from.CodeFoldingFoldingLine());
  to.SetForeground(from.EditorForeground());
  to.SetChangedForeground(from.EditorForeground());
  to.SetActiveFieldBackground(from.EditorBackground());
  to.SetBackground(from.EditorBackground());
  to.SetLeftMarginBackground(from.EditorBackground());
  to.SetActiveRowBackground(from.ActiveLineBackground());
  to.SetLeftMarginActiveBackground(from.ActiveLineBackground());
  // Changed bytes stand out by their background alone, the text editor's mark for modified lines;
  // their text colour is that of unchanged bytes.
  to.SetChangedBackground(from.LeftMarginLineStateModified());
  // Even and odd columns get the same colour, so the columns do not alternate.
  to.SetEvenColumn(from.EditorReservedWordForeground());
  to.SetOddColumn(from.EditorReservedWordForeground());
  to.SetLeftMarginActiveForeground(from.LeftMarginActiveLineNumber());
  to.SetLeftMarginForeground(from.LeftMarginLineNumbers());
  to.SetSelectedBackground(from.SelectionBackground());
  to.SetSelectionBackground(from.SelectionBackground());
  to.SetSelectedForeground(from.SelectionForeground());
  to.SetSelectionForeground(from.SelectionForeground());
  AToHexEditor->SetColors(to);
}

std::unique_ptr<QIODevice> TMainDataModule::CreateHighlighterStream(const QString& AName) const
{
  return TextStream(MultiStringHolderHighlighter, AName);
}

std::unique_ptr<QIODevice> TMainDataModule::CreateHighlighterColorStream(const QString& AName) const
{
  return TextStream(MultiStringHolderHighlighterColorTheme, AName);
}

QStringList TMainDataModule::GetHighlighterColors() const
{
  QStringList names;
  const TMyMultiStringHolderCollection& themes = MultiStringHolderHighlighterColorTheme.MultipleStrings();
  // Just the themes from the program's resources are listed, not those in theme files.
  for (int i = 0; i < themes.Count(); ++i)
    names << themes.Items(i).Name();
  return names;
}

void TMainDataModule::SetOptions()
{
  QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, OptionsContainer()->HintAnimated());
}

void TMainDataModule::SetAlphaHintsShowHint()
{
  // The filter is installed once for the application; further calls just apply the options again.
  // The application object must exist by the first call.
  if (!FHintFilter)
  {
    FHintFilter = std::make_unique<THintFilter>();
    qApp->installEventFilter(FHintFilter.get());
  }
  SetOptions();
}
