#include "platform/Firebird.Script.h"

#include "platform/Firebird.Connection.h"
#include "platform/Firebird.Error.h"
#include "platform/Firebird.Transaction.h"

TIBCScript::TIBCScript(TIBCConnection* AConnection) : FStatement(AConnection)
{
  SetConnection(AConnection);
}

void TIBCScript::SetConnection(TIBCConnection* AConnection)
{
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
  return true;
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
  }
}

void TIBCScript::RunSQL(const QString& ASQL)
{
  TIBCTransaction& transaction = EffectiveTransaction();
  FStatement.SetTransaction(&transaction);
  FStatement.SetAutoCommit(FAutoCommit);
  FStatement.SetSQL(ASQL);
  BindParams();
  FStatement.Execute();
  FStatementType = FStatement.StatementType();
  FStatement.Close();
  if (FRunAutoDDL && FStatementType == TIBCStatementType::DDL && transaction.Active())
    transaction.Commit();
}

void TIBCScript::BindParams()
{
  TIBCParams& params = FStatement.Params();
  for (int i = 0; i < params.Count(); ++i)
  {
    const TIBCParam* value = FParams.FindParam(params.Items(i).Name());
    params.Items(i).SetValue(value ? value->Value() : QVariant());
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
