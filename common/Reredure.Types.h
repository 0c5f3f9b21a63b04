#pragma once

#include "platform/ShortCut.h"
#include "rodizizi/model/Rodizizi.Types.h"

#include <QString>
#include <QStringList>

class Exception;

// Records and enumerations the application's parts pass to each other.

enum TSelectedTabSheet { stsDatabase, stsDataPump, stsSQLEditor, stsFind, stsDocument, stsInfo, stsSource };

enum TSQLStatementType { sstSelect, sstInsert, sstUpdate, sstDelete };

// The kind of a database object as the SQL generator and the object lists know it; the
// object lists give system objects their kind plus 20.
enum TDBObjectType : int
{
  otTable = 0,
  otView = 1,
  otProcedure = 2,
  otFunction = 3,
  otPackage = 4,
  otTrigger = 5,
  otSequence = 6,
  otException = 7,
  otRole = 8,
  otDomain = 9,
  otIndex = 10,
  otConstraint = 11,
  otUDF = 12,
  otCollation = 13,
  otGrant = 20,
  otRevoke = 21,
  otObjectTriggers = 22
};

using TArrayOfString = QStringList;

// A code snippet of the SQL editor.
struct TSnippetRecord
{
  QString Description;
  int ExecuteWith = -1;  // 0 runs on Enter, 1 on Space, -1 only offered in the list
  QString GroupName;
  QString Keyword;
  bool PositionActive = false;
  TRodiziziViewPosition Position;  // where the caret goes after insertion
  bool SelectionActive = false;
  TRodiziziViewPosition SelectionFrom;  // the part selected after insertion
  TRodiziziViewPosition SelectionTo;
  TShortCut ShortCut = scNone;
  QStringList Snippet;  // the text, without a line break after its last line
};

// The options for opening or creating a connection.
struct TConnectionOptions
{
  QString Charset;
  QString ClientLibrary;
  QString Database;
  QString Password;
  QString Port;
  QString Server;
  int SQLDialect = -1;
  bool TryToConnect = false;
  QString Username;
  bool UseSelection = false;
  bool Visible = true;

  // Every text empty, no dialect, not connecting; a selection is used unless the
  // option says to take the first connection.
  static TConnectionOptions New();
};

// One table of the data pump's table list.
struct TTableData
{
  bool Checked = false;
  int Position = 0;
  QString Name;
};

// The error handler of the backup and restore services: shows the server's message in
// the error box and leaves Fail as it is, so that the error still ends the run.
class TBackupServiceError
{
public:
  static void ServiceError(const Exception& E, bool& Fail);
};
