#pragma once

#include <firebird/Interface.h>
#include <vector>

class TIBCConnection;
class TIBCSQL;

enum class TIBCIsolationLevel { ReadCommitted, ReadOnlyReadCommitted };

// A transaction on one connection. It starts when asked or when a statement first
// needs it; destroying an active transaction rolls it back.
class TIBCTransaction
{
public:
  explicit TIBCTransaction(TIBCConnection* ADefaultConnection = nullptr,
                           TIBCIsolationLevel AIsolationLevel = TIBCIsolationLevel::ReadCommitted);
  ~TIBCTransaction();
  TIBCTransaction(const TIBCTransaction&) = delete;
  TIBCTransaction& operator=(const TIBCTransaction&) = delete;

  TIBCConnection* DefaultConnection() const noexcept { return FDefaultConnection; }
  // Raises EDAError while the transaction is active.
  void SetDefaultConnection(TIBCConnection* AConnection);
  TIBCIsolationLevel IsolationLevel() const noexcept { return FIsolationLevel; }
  void SetIsolationLevel(TIBCIsolationLevel AValue);
  bool ReadOnly() const noexcept { return FIsolationLevel == TIBCIsolationLevel::ReadOnlyReadCommitted; }
  // A statement that meets a record locked by another transaction fails at once with
  // the server's lock conflict, instead of waiting until that transaction ends. On by
  // default: statements run on the user-interface thread, and a wait for a lock that
  // another transaction of the same program holds would never end. Raises EDAError when
  // changed while the transaction is active.
  bool NoWait() const noexcept { return FNoWait; }
  void SetNoWait(bool AValue);

  bool Active() const noexcept { return FHandle != nullptr; }
  // Connects the connection first when it is not connected.
  void StartTransaction();
  // End the transaction; open cursors of its statements close.
  void Commit();
  void Rollback();
  // Make the work permanent or undo it, and go on in a new transaction context;
  // open cursors stay open.
  void CommitRetaining();
  void RollbackRetaining();

  // The transaction for calls of the client library; raises EDAError when the
  // transaction is not active.
  Firebird::ITransaction* Handle();

private:
  friend class TIBCConnection;
  friend class TIBCSQL;

  TIBCConnection& Connection() const;
  // The transaction a statement's execution left: none after COMMIT or ROLLBACK (the
  // interface went with it), another after SET TRANSACTION.
  void Continued(Firebird::ITransaction* ATransaction);
  // Rolls back on the way out (a disconnect, a destructor), whatever the server says.
  void Abandon() noexcept;
  void Ended();
  void ConnectionGone();

  TIBCConnection* FDefaultConnection = nullptr;
  TIBCIsolationLevel FIsolationLevel;
  bool FNoWait = true;
  Firebird::ITransaction* FHandle = nullptr;
  std::vector<TIBCSQL*> FStatements;
};
