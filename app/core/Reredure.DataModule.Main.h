#pragma once

#include "app/core/Reredure.KeywordSet.h"
#include "common/Reredure.Types.h"
#include "controls/MyComponent.MultiStringHolder.h"
#include "platform/DataSource.h"
#include "platform/MemTable.h"
#include "platform/StringList.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <memory>
#include <vector>

class QIODevice;
class QObject;
class TConnection;
class TCustomHexEditor;
class TCustomRodizizi;
class TField;
class TIniFile;

// What the whole application shares at run time: the connection store, its profiles
// and its connection defaults, kept in two memory tables and in the sections
// "Connections" and "Defaults" of the settings file; the built-in object-list SQL,
// highlighter definitions and colour themes; identifier quoting; the dressing of
// editors in a highlighter and the chosen theme; and the hints.
class TMainDataModule
{
public:
  // Loads the built-in texts, opens both tables and reads them from the settings file,
  // and builds the keyword list. The first data module made becomes the one
  // MainDataModule() returns.
  TMainDataModule();
  ~TMainDataModule();
  TMainDataModule(const TMainDataModule&) = delete;
  TMainDataModule& operator=(const TMainDataModule&) = delete;

  // Replaces the profiles by those of the settings file; ends on the first row.
  void LoadConnections();
  // Replaces the defaults by those of the settings file.
  void ReadDefaults();
  // Writes the visible profiles, numbered from 1 in the table's order, to the section
  // "Connections" of the file (the settings file when none is named); other sections
  // of the file stay as they are. A password is written only for a profile that asks
  // to save it. A profile that cannot be written is reported and left out.
  void WriteConnections(const QString& AFilename = QString());
  // The same into an ini file the caller holds, which writes it when freed.
  void WriteConnections(TIniFile& AIni);
  // Writes the defaults in list order, their INDEX renumbered from 1.
  void WriteDefaults();
  // Imports the profiles of an exchange file, matched by GUID (letter case ignored)
  // among all profiles, also those a filter hides: existing ones are updated with
  // AUpdateExisting, missing ones added with the file's GUIDs with AAddMissing. Ends on
  // the first row; writes nothing.
  void ReadConnections(const QString& AFilename, bool AAddMissing, bool AUpdateExisting);

  // Insert a new profile and leave it in insert state for the caller to post; return
  // its GUID. Without arguments: an empty profile from the first default. With a file
  // name: a profile for that database, trying the defaults in turn when the option
  // DefaultConnectionTryToConnect is on. With options: as the options say.
  QUuid AddNewConnection();
  QUuid AddNewConnection(const QString& AFilename, bool AVisible);
  QUuid AddNewConnection(const TConnectionOptions& AConnectionOptions);
  // Inserts a copy of the current profile, every field included, for the caller to
  // give a new GUID and post.
  void CloneConnection();
  // Deletes the current profile, with AConfirm after asking; false when the user
  // declined.
  bool DeleteConnection(bool AConfirm);
  // Clears every check mark and moves to the first profile; adds and posts an empty
  // profile when there is none.
  void CheckConnections();
  void ConnectionEdit();
  // Posts the current profile when it is being edited or inserted.
  void ConnectionPost();
  // Moves to the profile for a database file: named like the file without folder and
  // extension, with that file as its database.
  bool FindConnection(const QString& ADatabase, QUuid& AGuid);
  // One new connection for each name=GUID entry whose profile exists, in list order.
  std::vector<std::unique_ptr<TConnection>> CreateConnections(const TStrings& AGUIDList);

  // The name in double quotes when Firebird needs them: a character other than an ASCII
  // letter, digit, "$" or "_", or a first character that is no ASCII letter (inner
  // double quotes doubled); with AExtraCondition a lower-case letter; with
  // ACheckKeywords a keyword of the SQL definition, but never the exact upper-case
  // FIRSTNAME or LASTNAME. Dialect 1 takes a double-quoted name for a text, so there a
  // name that can stand bare does, keyword or not; one that cannot stays quoted, which
  // that dialect refuses rather than take for another object.
  QString AddDoubleQuatationMarks(const QString& AName, bool AExtraCondition, bool ACheckKeywords,
                                  int ASQLDialect = 3) const;
  // The name as a statement of that SQL dialect reads it, both flags on.
  QString QuotedName(const QString& AName, int ASQLDialect) const;
  // The upper-cased words of the SQL definition's main key lists, in definition order.
  TStringList* Keywords() noexcept { return &FKeywords; }

  // Applies the colour theme, then the named built-in definition.
  void SetEditorHighlighter(TCustomRodizizi* AEditor, const QString& AHighlighterName) const;
  // Applies the theme the option DefaultColorTheme names: a file of that name in the
  // user's themes folder or else beside the program when there is one (the name must
  // be a plain base name), else the built-in theme. Theme fonts this system lacks become its fixed-pitch face. An
  // error of a theme file reaches the caller.
  void SetEditorHighlighterColorTheme(TCustomRodizizi* AEditor) const;
  // The hex editor takes the Rodizizi editor's colours; its cursor frames stay.
  static void SetHighlighterColors(const TCustomRodizizi* AFromRodizizi, TCustomHexEditor* AToHexEditor);
  // A built-in definition or theme by name, letter case ignored, the lines joined with
  // CR LF; empty for an unknown name.
  std::unique_ptr<QIODevice> CreateHighlighterStream(const QString& AName) const;
  std::unique_ptr<QIODevice> CreateHighlighterColorStream(const QString& AName) const;
  // The names of the built-in themes in holder order.
  QStringList GetHighlighterColors() const;

  // Applies the hint pause and animation of the options.
  void SetOptions();
  // Shows hints the options' way from now on; a hint of one NUL character is not shown.
  void SetAlphaHintsShowHint();

  // The object-list SQL texts.
  TMyMultiStringHolder MultiStringHolder;
  // The highlighter definitions "JSON", "Text", "XML", "SQL" and "Result".
  TMyMultiStringHolder MultiStringHolderHighlighter;
  // The built-in colour themes by theme name.
  TMyMultiStringHolder MultiStringHolderHighlighterColorTheme;

  TMemTable MemTableConnections;
  TDataSource DataSourceConnections{&MemTableConnections};
  TMemTable MemTableDefaults;
  TDataSource DataSourceDefaults{&MemTableDefaults};

  // The fields of the profiles (all but USEUNICODE) and of the defaults, looked up
  // again after each opening of their table.
  TField* FConnectionFieldCHARSET = nullptr;
  TField* FConnectionFieldCHECKBOX = nullptr;
  TField* FConnectionFieldCLIENTLIBRARY = nullptr;
  TField* FConnectionFieldCOLOR = nullptr;
  TField* FConnectionFieldCONNECTPROMPT = nullptr;
  TField* FConnectionFieldDATABASE = nullptr;
  TField* FConnectionFieldGROUP = nullptr;
  TField* FConnectionFieldGUID = nullptr;
  TField* FConnectionFieldLASTCONNECT = nullptr;
  TField* FConnectionFieldNODBTRIGGERS = nullptr;
  TField* FConnectionFieldPARAMS = nullptr;
  TField* FConnectionFieldPASSWORD = nullptr;
  TField* FConnectionFieldPORT = nullptr;
  TField* FConnectionFieldPROFILE = nullptr;
  TField* FConnectionFieldPROFILESHOWINTITLE = nullptr;
  TField* FConnectionFieldPROTOCOL = nullptr;
  TField* FConnectionFieldROLE = nullptr;
  TField* FConnectionFieldSAVEPASSWORD = nullptr;
  TField* FConnectionFieldSERVER = nullptr;
  TField* FConnectionFieldSERVERSHOWINTITLE = nullptr;
  TField* FConnectionFieldSQLDIALECT = nullptr;
  TField* FConnectionFieldTRUSTEDAUTHENTICATION = nullptr;
  TField* FConnectionFieldUSERNAME = nullptr;
  TField* FConnectionFieldVISIBLE = nullptr;
  TField* FDefaultsFieldCHARSET = nullptr;
  TField* FDefaultsFieldCLIENTLIBRARY = nullptr;
  TField* FDefaultsFieldGROUP = nullptr;
  TField* FDefaultsFieldPASSWORD = nullptr;
  TField* FDefaultsFieldPORT = nullptr;
  TField* FDefaultsFieldPROTOCOL = nullptr;
  TField* FDefaultsFieldROLE = nullptr;
  TField* FDefaultsFieldSERVER = nullptr;
  TField* FDefaultsFieldSQLDIALECT = nullptr;
  TField* FDefaultsFieldUSERNAME = nullptr;

private:
  // The bookmark of every row by its GUID in upper case, as the table's filter lets it
  // see them.
  QHash<QString, TBookmark> BookmarksByGUID() const;
  void MemTableConnectionsAfterOpen();
  void MemTableDefaultsAfterOpen();
  void MemTableConnectionsNewRecord();
  void MemTableDefaultsNewRecord();
  // Fills the profile being inserted from the options and the current default (none
  // when the defaults table is empty).
  void FillFromDefault(const TConnectionOptions& AOptions, bool AHasDefault);
  // Tries the defaults in turn until a connection made from the row connects.
  void TryDefaults(const TConnectionOptions& AOptions);
  void CreateKeywords();

  TStringList FKeywords;
  TKeywordSet FKeywordSet;
  std::unique_ptr<QObject> FHintFilter;
};

// The application's data module; null before it is made.
TMainDataModule* MainDataModule();
