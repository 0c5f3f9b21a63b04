#pragma once

#include "platform/Exception.h"
#include "platform/Firebird.Params.h"
#include "platform/Firebird.ScriptSplitter.h"
#include "platform/Firebird.Statement.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TIBCConnection;
class TIBCTransaction;

// What a script does after a statement failed: raise the error (eaFail), stop quietly
// after rolling its transaction back (eaAbort), or go on with the next statement
// (eaContinue).
enum TErrorAction { eaAbort, eaFail, eaContinue };

// Runs a script statement by statement on one transaction. SET TERM, SET AUTODDL and
// SET NAMES are carried out as isql does, and isql's settings of how it shows results
// are passed over; SET SQL DIALECT is accepted when it names the connection's dialect;
// CREATE DATABASE and CONNECT are refused, because the script runs on a connection
// that is already open, and INPUT, whose file the editor cannot point into, and SHOW
// and OUTPUT, which only isql can carry out. EXIT and QUIT end the run: the transaction
// is left as it is, as it may hold the work of more than the script.
class TIBCScript
{
public:
  explicit TIBCScript(TIBCConnection* AConnection = nullptr);
  ~TIBCScript();
  TIBCScript(const TIBCScript&) = delete;
  TIBCScript& operator=(const TIBCScript&) = delete;

  TIBCConnection* Connection() const noexcept { return FConnection; }
  void SetConnection(TIBCConnection* AConnection);
  // The transaction the statements run on; the connection's default one when none.
  TIBCTransaction* Transaction() const noexcept { return FTransaction; }
  void SetTransaction(TIBCTransaction* ATransaction);
  // The script's lines; with a line feed after each but the last they make its text. The
  // run reads them in place, statement by statement: handlers must not change them.
  QStringList& SQL() noexcept { return FSQL; }
  // Values for the ":name" parameters of the statements, taken by name. A statement with a
  // name that has no value here fails with an error naming it.
  TIBCParams& Params() noexcept { return FParams; }
  // Commit after each statement that started the transaction itself.
  bool AutoCommit() const noexcept { return FAutoCommit; }
  void SetAutoCommit(bool AValue) { FAutoCommit = AValue; }
  // Run each DDL statement in a transaction of its own, committed at once, as isql does
  // with SET AUTODDL ON: the work of the other statements is not committed with it. A
  // script's SET AUTODDL changes it for the rest of the run only.
  bool AutoDDL() const noexcept { return FAutoDDL; }
  void SetAutoDDL(bool AValue) { FAutoDDL = AValue; }

  // Runs every statement. A failure goes to OnError; without a handler the error is
  // raised (eaFail).
  void Execute();

  // The statement being run or the last one run: its index, start line and column
  // (from 0, within the script's text), its kind and its rows affected (0 for the
  // commands the script carries out itself, -1 when the server gave no count).
  int StatementIndex() const noexcept { return FStatementIndex; }
  int StartLine() const;
  int StartColumn() const;
  TIBCStatementType StatementType() const noexcept { return FStatementType; }
  // The statement as the splitter gave it: its kind, argument and text.
  const TIBCScriptStatement& Statement() const noexcept { return FCurrent; }
  qint64 RowsAffected();

  // Before each statement; setting Omit skips it.
  std::function<void(TIBCScript& ASender, QString& ASQL, bool& AOmit)> BeforeExecute;
  // After each statement that succeeded.
  std::function<void(TIBCScript& ASender, const QString& ASQL)> AfterExecute;
  // When a statement failed; Action starts as eaFail.
  std::function<void(TIBCScript& ASender, const Exception& AError, const QString& ASQL, TErrorAction& AAction)> OnError;

private:
  // False when the run stops.
  bool RunStatement(const TIBCScriptStatement& AStatement);
  void Perform(const TIBCScriptStatement& AStatement, const QString& ASQL);
  void RunSQL(const QString& ASQL);
  void RunDDL();
  bool HandleError(const Exception& AError, const QString& ASQL);
  TIBCTransaction& EffectiveTransaction();

  TIBCConnection* FConnection = nullptr;
  TIBCTransaction* FTransaction = nullptr;
  // Where the DDL statements run under SET AUTODDL ON.
  std::unique_ptr<TIBCTransaction> FDDLTransaction;
  QStringList FSQL;
  TIBCParams FParams;
  bool FAutoCommit = false;
  bool FAutoDDL = false;
  bool FRunAutoDDL = false;

  TIBCSQL FStatement;
  TIBCScriptStatement FCurrent;
  int FStatementIndex = -1;
  TIBCStatementType FStatementType = TIBCStatementType::Unknown;
};
