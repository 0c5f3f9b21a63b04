#pragma once

#include <QString>
#include <vector>

// What a piece of a script is: SQL for the server, or one of the commands that isql
// itself carries out.
enum class TIBCScriptStatementKind
{
  SQL,
  SetTerm,
  SetAutoDDL,
  SetNames,
  SetSQLDialect,
  CreateDatabase,
  Connect,
};

// One statement of a script, without its terminator. Lines and columns count from 0
// and point at the statement's first character (a comment in front of it included),
// so that the server's "line 1, column 1" is StartLine, StartColumn.
struct TIBCScriptStatement
{
  QString SQL;
  TIBCScriptStatementKind Kind = TIBCScriptStatementKind::SQL;
  // SetTerm: the new terminator; SetAutoDDL: "ON" or "OFF"; SetNames: the character
  // set; SetSQLDialect: the dialect; otherwise empty.
  QString Argument;
  int StartLine = 0;
  int StartColumn = 0;
};

// Splits a script into statements at its terminator, ";" until a SET TERM changes it.
// A terminator inside a string, a quoted name or a comment does not end a statement.
// Pieces that hold only blanks and comments are left out; the last statement needs no
// terminator.
class TIBCScriptSplitter
{
public:
  static std::vector<TIBCScriptStatement> Split(const QString& AScript);
  // The kind and argument of a statement text, judged by its first words.
  static void Classify(TIBCScriptStatement& AStatement);
};
