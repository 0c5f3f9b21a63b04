#pragma once

#include "common/Reredure.Types.h"
#include "platform/DataSource.h"
#include "platform/MemTable.h"

#include <QString>
#include <QUuid>
#include <memory>
#include <vector>

class TConnection;
class TField;
class TStrings;

// What the whole application shares at run time: the connection store, its profiles
// and its connection defaults, kept in two memory tables and in the sections
// "Connections" and "Defaults" of the settings file.
class TMainDataModule
{
public:
  // Opens both tables and reads them from the settings file. The first data module
  // made becomes the one MainDataModule() returns.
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
  // Writes the defaults in list order, their INDEX renumbered from 1.
  void WriteDefaults();
  // Imports the profiles of an exchange file, matched by GUID: existing ones are
  // updated with AUpdateExisting, missing ones added with the file's GUIDs with
  // AAddMissing. Ends on the first row; writes nothing.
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
  void MemTableConnectionsAfterOpen();
  void MemTableDefaultsAfterOpen();
  void MemTableConnectionsNewRecord();
  void MemTableDefaultsNewRecord();
  // Fills the profile being inserted from the options and the current default (none
  // when the defaults table is empty).
  void FillFromDefault(const TConnectionOptions& AOptions, bool AHasDefault);
  // Tries the defaults in turn until a connection made from the row connects.
  void TryDefaults(const TConnectionOptions& AOptions);
};

// The application's data module; null before it is made.
TMainDataModule* MainDataModule();
