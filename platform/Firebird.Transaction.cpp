#include "platform/Firebird.Transaction.h"

#include "platform/Firebird.Connection.h"
#include "platform/Firebird.Error.h"
#include "platform/Firebird.Statement.h"

#include <algorithm>

namespace {

// The transaction existence block that isc_start_multiple takes, one per database.
struct TTransactionBlock
{
  isc_db_handle* Database;
  int ParametersLength;
  const char* Parameters;
};

} // namespace

TIBCTransaction::TIBCTransaction(TIBCConnection* ADefaultConnection, TIBCIsolationLevel AIsolationLevel)
  : FIsolationLevel(AIsolationLevel)
{
  SetDefaultConnection(ADefaultConnection);
}

TIBCTransaction::~TIBCTransaction()
{
  if (Active())
  {
    // A destructor must not throw; the server rolls back what it cannot end here
    // when the attachment goes.
    ISC_STATUS_ARRAY status{};
    Connection().Api().isc_rollback_transaction(status, &FHandle);
    FHandle = 0;
  }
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

isc_tr_handle* TIBCTransaction::Handle()
{
  if (!Active())
    throw EDAError(QStringLiteral("The transaction is not active"));
  return &FHandle;
}

void TIBCTransaction::StartTransaction()
{
  if (Active())
    throw EDAError(QStringLiteral("The transaction is already active"));
  TIBCConnection& connection = Connection();
  if (!connection.Connected())
    connection.Connect();
  const char parameters[] = {
    isc_tpb_version3,
    char(ReadOnly() ? isc_tpb_read : isc_tpb_write),
    isc_tpb_read_committed,
    isc_tpb_rec_version,
    char(FNoWait ? isc_tpb_nowait : isc_tpb_wait),
  };
  TTransactionBlock block{connection.Handle(), int(sizeof parameters), parameters};
  ISC_STATUS_ARRAY status{};
  connection.Api().isc_start_multiple(status, &FHandle, 1, &block);
  CheckFirebirdStatus(connection.Api(), status, &connection.Codec());
}

void TIBCTransaction::Commit()
{
  ISC_STATUS_ARRAY status{};
  Connection().Api().isc_commit_transaction(status, Handle());
  CheckFirebirdStatus(Connection().Api(), status, &Connection().Codec());
  Ended();
}

void TIBCTransaction::Rollback()
{
  ISC_STATUS_ARRAY status{};
  Connection().Api().isc_rollback_transaction(status, Handle());
  CheckFirebirdStatus(Connection().Api(), status, &Connection().Codec());
  Ended();
}

void TIBCTransaction::CommitRetaining()
{
  ISC_STATUS_ARRAY status{};
  Connection().Api().isc_commit_retaining(status, Handle());
  CheckFirebirdStatus(Connection().Api(), status, &Connection().Codec());
}

void TIBCTransaction::RollbackRetaining()
{
  ISC_STATUS_ARRAY status{};
  Connection().Api().isc_rollback_retaining(status, Handle());
  CheckFirebirdStatus(Connection().Api(), status, &Connection().Codec());
}

void TIBCTransaction::Ended()
{
  FHandle = 0;
  for (TIBCSQL* statement : std::vector<TIBCSQL*>(FStatements))
    statement->TransactionEnded();
}

void TIBCTransaction::ConnectionGone()
{
  FHandle = 0;
  FDefaultConnection = nullptr;
}
