#pragma once

#include "rodizizi/model/Rodizizi.Types.h"

#include <QString>
#include <QStringList>

#include <optional>

class TFirebirdTextCodec;
class TIBCParams;
struct TIBCScriptStatement;

// What the SQL editor reads from a statement text before and after it runs: whether it
// returns rows, its parameters, the place a server message names, and the texts of the
// status bar and the script log. None of it touches a widget or the database.
namespace SQLEditor {

enum TRunKind
{
  rkNothing,           // no word at all
  rkQuery,             // SELECT, WITH
  rkExecuteBlockQuery, // EXECUTE BLOCK with RETURNS before its AS
  rkScript             // anything else
};

enum TPlanKind
{
  pkNoQuery, // no token at all
  pkNothing, // tokens, but no word (comments alone)
  pkPlan,    // SELECT, DELETE, WITH
  pkNoPlan   // any other first word
};

// What Show plan does with the text, decided by its first word as RunKind is.
TPlanKind PlanKind(const QString& AText);

// Decided by the first word only, upper-cased with the default locale, so a text of
// several statements that begins with SELECT is one query.
TRunKind RunKind(const QString& AText);

// The ":name" places of a statement, one per place, in text order: those that the data
// layer binds when it runs the statement (ParseSQLParameters), so that every value asked
// for is bound and every place bound was asked for.
QStringList ScanParameterNames(const QString& ASQL);
// Clears AParams and adds one parameter per place of ScanParameterNames.
void ScanParameters(TIBCParams& AParams, const QString& ASQL);
// The same for a script, whose statements the data layer binds one by one.
void ScanScriptParameters(TIBCParams& AParams, const QString& AScript);

// The elapsed time as the status bar and the log show it: "0.042 s", "2 min 5.004 s".
QString ElapsedTimeText(qint64 AMilliseconds);

// Where the caret goes for a server message: the line (from 0) counted from
// ALineOffset and the column of " line N, column M"; ALineOffset and char 1 when the
// message names no line or a line no text has (below 1, or past the largest line
// number); nothing when the named place cannot be read.
std::optional<TRodiziziTextPosition> StatementErrorPosition(const QString& AMessage, int ALineOffset);
// The character (from 1) of ALine that the server's column AColumn names: the server
// counts the bytes of the statement in the connection's character set, so that in UTF8
// a Cyrillic letter is two columns and an emoji four.
int ServerColumnCharacter(const QString& ALine, int AColumn, const TFirebirdTextCodec& ACodec);

// The position (from 1) of the first bounded occurrence of AWord in AText at or after
// AStart; -1 when there is none. Bounds are the text's ends, character 0, tab, line
// feed, carriage return, blank and ";".
int FindWord(const QString& AWord, const QString& AText, int AStart);

// The log line of a script statement that ran, without prefix: "Table created in
// 0.004 s", "Update executed in 0.001 s - 3 rows affected". AElapsedText is " in "
// and the elapsed time; ARowsAffected is the data layer's count (-1 for none).
QString ScriptLogLine(const QString& ASQL, const QString& AElapsedText, qint64 ARowsAffected);

// The log line of a command that the script carries out itself, or passes over, instead
// of sending it to the server: it changes no rows, so the line tells what it did.
QString ScriptCommandLogLine(const TIBCScriptStatement& AStatement);

// Whether a query locks the rows it reads: the words WITH LOCK outside strings and comments.
bool LocksRows(const QString& ASQL);

// The first word of a script statement when it is COMMIT or ROLLBACK, else empty.
QString TransactionWord(const QString& ASQL);

// The prefix of a log line: "<date> <time>: ", "<date> : ", "<time>: " or nothing.
QString LogLinePrefix(bool ADate, bool ATime);

} // namespace SQLEditor
