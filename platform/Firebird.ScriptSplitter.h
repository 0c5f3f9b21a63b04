#pragma once

#include <QString>
#include <QStringList>
#include <memory>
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
  // isql's settings of how it shows results (SET LIST, SET ECHO, SET BAIL, ...).
  SetDisplay,
  CreateDatabase,
  Connect,
  Input,
  Show,
  Output,
  // EXIT or QUIT, which end isql.
  End,
};

// One statement of a script, without its terminator. Lines and columns count from 0
// and point at the statement's first character (a comment in front of it included),
// so that the server's "line 1, column 1" is StartLine, StartColumn.
struct TIBCScriptStatement
{
  QString SQL;
  TIBCScriptStatementKind Kind = TIBCScriptStatementKind::SQL;
  // SetTerm: the new terminator; SetAutoDDL: "ON" or "OFF"; SetNames: the character
  // set; SetSQLDialect: the dialect; End: "EXIT" or "QUIT"; otherwise empty.
  QString Argument;
  int StartLine = 0;
  int StartColumn = 0;
};

class TIBCScriptScanner;

// Splits a script into statements at its terminator, ";" until a SET TERM changes it.
// A terminator inside a string, a quoted name or a comment does not end a statement.
// Pieces that hold only blanks and comments are left out; the last statement needs no
// terminator. The script is given as lines, which are read in place, one statement
// after the other: the text is never copied whole.
class TIBCScriptSplitter
{
public:
  // The lines make one text with a line feed after every line but the last (a line may
  // hold line feeds of its own). They must stay as they are while the splitter reads.
  explicit TIBCScriptSplitter(const QStringList& ALines);
  ~TIBCScriptSplitter();
  TIBCScriptSplitter(const TIBCScriptSplitter&) = delete;
  TIBCScriptSplitter& operator=(const TIBCScriptSplitter&) = delete;

  // The next statement; false after the last one.
  bool Next(TIBCScriptStatement& AStatement);

  // Every statement of a text at once.
  static std::vector<TIBCScriptStatement> Split(const QString& AScript);
  // The lines of a text, split at CR LF, LF or CR outside strings, quoted names and
  // Q-strings; no line follows a line break at the end. A line break inside a string is
  // part of its value, and stays in its line as it is.
  static QStringList Lines(const QString& AText);
  // The kind and argument of a statement text, judged by its first words.
  static void Classify(TIBCScriptStatement& AStatement);

private:
  std::unique_ptr<TIBCScriptScanner> FScanner;
};
