/*
 * Starts and ends one transaction of the client library and tells the statements listed in
 * FStatements when it is over. FHandle carries the state: it is set after a successful start and
 * cleared when the transaction ends, and Active reads nothing else. The transaction also keeps
 * itself listed in its connection's FTransactions, moving there when the connection changes.
 */
#include "platform/Firebird.Transaction.h"

#include "platform/Firebird.Connection.h"
#include "platform/Firebird.Error.h"
#include "platform/Firebird.Statement.h"

#include <algorithm>

TIBCTransaction::TIBCTransaction(TIBCConnection* ADefaultConnection, TIBCIsolationLevel AIsolationLevel)
  : FIsolationLevel(AIsolationLevel)
{
  SetDefaultConnection(ADefaultConnection);
}

TIBCTransaction::~TIBCTransaction()
{
  // Abandon comes first, while the connection is still there for the rollback. The list is copied
  // below, so that a statement may leave FStatements during the call.
  Abandon();
  for (TIBCSQL* statement : std::vector<TIBCSQL*>(FStatements))
    statement->TransactionGone(this);
  if (FDefaultConnection)
    std::erase(FDefaultConnection->FTransactions, this);
}

void TIBCTransaction::SetDefaultConnection(TIBCConnection* AConnection)
{
  if (AConnection == FDefaultConnection)
    return;
  if (Active())
    throw EDAError(QStringLiteral("Cannot change the connection of an active transaction"));
  if (FDefaultConnection)
    std::erase(FDefaultConnection->FTransactions, this);
  FDefaultConnection = AConnection;
  if (FDefaultConnection)
    FDefaultConnection->FTransactions.push_back(this);
}

// The level is read when StartTransaction builds the parameters, so a later change would not reach
// the server. Setting the same value again is allowed.
void TIBCTransaction::SetIsolationLevel(TIBCIsolationLevel AValue)
{
  if (Active() && AValue != FIsolationLevel)
    throw EDAError(QStringLiteral("Cannot change the isolation level of an active transaction"));
  FIsolationLevel = AValue;
}

void TIBCTransaction::SetNoWait(bool AValue)
{
  if (Active() && AValue != FNoWait)
    throw EDAError(QStringLiteral("Cannot change the lock resolution of an active transaction"));
  FNoWait = AValue;
}

TIBCConnection& TIBCTransaction::Connection() const
{
  if (!FDefaultConnection)
    throw EDAError(QStringLiteral("The transaction has no connection"));
  return *FDefaultConnection;
}

Firebird::ITransaction* TIBCTransaction::Handle()
{
  if (!Active())
    throw EDAError(QStringLiteral("The transaction is not active"));
  return FHandle;
}

void TIBCTransaction::StartTransaction()
{
  if (Active())
    throw EDAError(QStringLiteral("The transaction is already active"));
  TIBCConnection& connection = Connection();
  if (!connection.Connected())
    connection.Connect();
  // Both isolation levels are read committed and differ in read or write access. With record
  // versions, a reader gets the last committed version of a row that another transaction is
  // changing.
  const unsigned char parameters[] = {
    isc_tpb_version3,
    static_cast<unsigned char>(ReadOnly() ? isc_tpb_read : isc_tpb_write),
    isc_tpb_read_committed,
    isc_tpb_rec_version,
    static_cast<unsigned char>(FNoWait ? isc_tpb_nowait : isc_tpb_wait),
  };
  TFirebirdStatus status(connection.Client());
  Firebird::ITransaction* transaction = connection.Handle()->startTransaction(&status, sizeof parameters, parameters);
  // Raises before FHandle is set, so a failed start leaves the transaction inactive.
  status.Check(&connection.Codec());
  FHandle = transaction;
}

// Commit and rollback let the interface go themselves when they succeed.
void TIBCTransaction::Commit()
{
  TFirebirdStatus status(Connection().Client());
  Handle()->commit(&status);
  // A failed commit raises here with FHandle still set, so the transaction stays active and can
  // still be rolled back.
  status.Check(&Connection().Codec());
  FHandle = nullptr;
  Ended();
}

void TIBCTransaction::Rollback()
{
  TFirebirdStatus status(Connection().Client());
  Handle()->rollback(&status);
  status.Check(&Connection().Codec());
  FHandle = nullptr;
  Ended();
}

void TIBCTransaction::CommitRetaining()
{
  TFirebirdStatus status(Connection().Client());
  Handle()->commitRetaining(&status);
  status.Check(&Connection().Codec());
}

void TIBCTransaction::RollbackRetaining()
{
  TFirebirdStatus status(Connection().Client());
  Handle()->rollbackRetaining(&status);
  status.Check(&Connection().Codec());
}

void TIBCTransaction::Continued(Firebird::ITransaction* ATransaction)
{
  if (ATransaction == FHandle)
    return;
  FHandle = ATransaction;
  if (!FHandle)
    Ended();
}

// An active transaction has a connection, because SetDefaultConnection refuses a change and
// ConnectionGone clears both together; so Connection() does not raise in this noexcept method.
void TIBCTransaction::Abandon() noexcept
{
  if (!FHandle)
    return;
  // What the server cannot roll back now, it rolls back when the attachment goes.
  TFirebirdStatus status(Connection().Client());
  FHandle->rollback(&status);
  if (status.Failed())
    FHandle->release();
  FHandle = nullptr;
  Ended();
}

void TIBCTransaction::Ended()
{
  // Cleared before the statements are told, so that they find the transaction inactive.
  FHandle = nullptr;
  for (TIBCSQL* statement : std::vector<TIBCSQL*>(FStatements))
    statement->TransactionEnded();
}

// Sends no rollback and just releases the interface. With FDefaultConnection null, the destructor
// leaves the connection's list alone.
void TIBCTransaction::ConnectionGone()
{
  if (FHandle)
    FHandle->release();
  FHandle = nullptr;
  FDefaultConnection = nullptr;
}
