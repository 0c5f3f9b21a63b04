#include "platform/Firebird.Script.h"

#include "platform/Firebird.Connection.h"
#include "platform/Firebird.Error.h"
#include "platform/Firebird.Transaction.h"

TIBCScript::TIBCScript(TIBCConnection* AConnection) : FStatement(AConnection)
{
  SetConnection(AConnection);
}

TIBCScript::~TIBCScript() = default;

void TIBCScript::SetConnection(TIBCConnection* AConnection)
{
  FStatement.SetTransaction(FTransaction);
  FDDLTransaction.reset();
  FConnection = AConnection;
  FStatement.SetConnection(AConnection);
}

void TIBCScript::SetTransaction(TIBCTransaction* ATransaction)
{
  FTransaction = ATransaction;
  FStatement.SetTransaction(ATransaction);
}

int TIBCScript::StartLine() const
{
  return FStatementIndex < 0 ? 0 : FCurrent.StartLine;
}

int TIBCScript::StartColumn() const
{
  return FStatementIndex < 0 ? 0 : FCurrent.StartColumn;
}

qint64 TIBCScript::RowsAffected()
{
  // The commands that the script carries out itself change no rows.
  if (FStatementIndex >= 0 && FCurrent.Kind != TIBCScriptStatementKind::SQL)
    return 0;
  return FStatement.Prepared() ? FStatement.RowsAffected() : -1;
}

TIBCTransaction& TIBCScript::EffectiveTransaction()
{
  return FTransaction ? *FTransaction : *FConnection->DefaultTransaction();
}

void TIBCScript::Execute()
{
  if (!FConnection)
    throw EDAError(QStringLiteral("The script has no connection"));
  FRunAutoDDL = FAutoDDL;
  FStatementIndex = -1;
  FCurrent = TIBCScriptStatement();
  FStatementType = TIBCStatementType::Unknown;
  FStatement.SetSQL(QString());
  TIBCScriptSplitter splitter(FSQL);
  while (splitter.Next(FCurrent))
  {
    ++FStatementIndex;
    if (!RunStatement(FCurrent))
      break;
  }
  FStatement.Close();
  FStatement.SetTransaction(FTransaction);
}

bool TIBCScript::RunStatement(const TIBCScriptStatement& AStatement)
{
  QString sql = AStatement.SQL;
  bool omit = false;
  if (BeforeExecute)
    BeforeExecute(*this, sql, omit);
  if (omit)
    return true;
  try
  {
    Perform(AStatement, sql);
  }
  catch (const EDAError& e)
  {
    return HandleError(e, sql);
  }
  if (AfterExecute)
    AfterExecute(*this, sql);
  return AStatement.Kind != TIBCScriptStatementKind::End;
}

void TIBCScript::Perform(const TIBCScriptStatement& AStatement, const QString& ASQL)
{
  FStatementType = TIBCStatementType::Unknown;
  if (AStatement.Kind != TIBCScriptStatementKind::SQL)
    FStatement.SetSQL(QString());
  switch (AStatement.Kind)
  {
  case TIBCScriptStatementKind::SQL:
    RunSQL(ASQL);
    return;
  case TIBCScriptStatementKind::SetTerm:
    return;
  case TIBCScriptStatementKind::SetAutoDDL:
    FRunAutoDDL = AStatement.Argument == QLatin1String("ON");
    return;
  case TIBCScriptStatementKind::SetNames:
    // isql keeps the character set for the next CONNECT; the open attachment keeps its own.
    return;
  case TIBCScriptStatementKind::SetDisplay:
    // They change what isql prints, not what runs; a failure stops the script anyway.
    return;
  case TIBCScriptStatementKind::SetSQLDialect:
    if (FConnection && AStatement.Argument == QString::number(FConnection->SQLDialect()))
      return;
    throw EDAError(QStringLiteral("SET SQL DIALECT %1 cannot change the dialect of the open connection (dialect %2)")
                     .arg(AStatement.Argument)
                     .arg(FConnection ? FConnection->SQLDialect() : 0));
  case TIBCScriptStatementKind::CreateDatabase:
    throw EDAError(QStringLiteral("CREATE DATABASE cannot run in a script on an open connection; "
                                  "create the database with \"Create new database...\""));
  case TIBCScriptStatementKind::Connect:
    throw EDAError(QStringLiteral("CONNECT cannot run in a script; the script runs on the open connection"));
  case TIBCScriptStatementKind::Input:
    throw EDAError(QStringLiteral("INPUT cannot run in a script; open the file in an editor tab and run it there"));
  case TIBCScriptStatementKind::Show:
    throw EDAError(QStringLiteral("SHOW cannot run in a script; the database workspace shows the database's objects"));
  case TIBCScriptStatementKind::Output:
    throw EDAError(QStringLiteral("OUTPUT cannot run in a script; the script's log is shown below the editor"));
  case TIBCScriptStatementKind::End:
    return;
  }
}

void TIBCScript::RunSQL(const QString& ASQL)
{
  TIBCTransaction& transaction = EffectiveTransaction();
  FStatement.SetTransaction(&transaction);
  FStatement.SetAutoCommit(FAutoCommit);
  FStatement.SetSQL(ASQL);
  FStatement.Params().AssignValues(FParams);
  if (FRunAutoDDL)
  {
    // Prepared where it would run otherwise, so that it sees the script's own work. A
    // transaction started only for that ends again: the statement's run starts it, and
    // so ends it when the statement fails.
    const bool active = transaction.Active();
    FStatement.Prepare();
    if (!active && transaction.Active())
      transaction.Rollback();
    if (FStatement.StatementType() == TIBCStatementType::DDL)
    {
      RunDDL();
      return;
    }
  }
  FStatement.Execute();
  // As in isql, every row is read: a block or a selectable procedure writes as its rows
  // are read.
  while (FStatement.Fetch())
  {
  }
  FStatementType = FStatement.StatementType();
  FStatement.Close();
}

void TIBCScript::RunDDL()
{
  if (!FDDLTransaction)
    FDDLTransaction = std::make_unique<TIBCTransaction>(FConnection);
  TIBCTransaction& transaction = *FDDLTransaction;
  FStatement.SetTransaction(&transaction);
  FStatement.Execute();
  FStatementType = FStatement.StatementType();
  FStatement.Close();
  if (!transaction.Active())
    return;
  try
  {
    transaction.Commit();
  }
  catch (const EDAError&)
  {
    // The server checks some DDL only at the commit (a unique index on duplicates).
    // The commit's error is the one to report.
    try
    {
      transaction.Rollback();
    }
    catch (const EDAError&)
    {
    }
    throw;
  }
}

bool TIBCScript::HandleError(const Exception& AError, const QString& ASQL)
{
  TErrorAction action = eaFail;
  if (OnError)
    OnError(*this, AError, ASQL, action);
  switch (action)
  {
  case eaContinue:
    return true;
  case eaAbort:
    if (EffectiveTransaction().Active())
      EffectiveTransaction().Rollback();
    return false;
  case eaFail:
    break;
  }
  throw;
}
