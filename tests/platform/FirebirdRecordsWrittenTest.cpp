// The records an attachment wrote: also what the procedures and functions a statement
// called wrote, fresh at every look, and only this attachment's.
#include "tests/platform/FirebirdTestConnection.h"

#include "platform/Firebird.Error.h"
#include "platform/Firebird.Script.h"

#include <gtest/gtest.h>

namespace {

class FirebirdRecordsWrittenTest : public TFirebirdDatabaseTest
{
protected:
  void SetUp() override
  {
    TFirebirdDatabaseTest::SetUp();
    FConnection = OpenEmbedded(Database());
    FTransaction = std::make_unique<TIBCTransaction>(FConnection.get());
    RunScript(QStringLiteral(
      "create table T (I integer);\ncreate sequence S;\ncommit;\ninsert into T values (0);\ncommit;\nset term ^;\n"
      "create procedure WRITES returns (N integer) as begin\n"
      "  insert into T values (1); N = 1; suspend; insert into T values (2); N = 2; suspend; end^\n"
      "create procedure CALLS_WRITES returns (N integer) as begin for select N from WRITES into :N do suspend; end^\n"
      "create procedure READS returns (N integer) as begin for select I from T into :N do suspend; end^\n"
      "create procedure EXECUTED as begin insert into T values (3); end^\n"
      "create procedure UPDATES_NOTHING returns (N integer) as begin update T set I = I where I < 0; N = 0; suspend; end^\n"
      "create procedure DELETES returns (N integer) as begin delete from T where I = 3; N = row_count; suspend; end^\n"
      "create function WRITING returns integer as begin insert into T values (4); return 4; end^\n"
      "set term ;^"));
  }
  void TearDown() override
  {
    FTransaction.reset();
    FConnection.reset();
    TFirebirdDatabaseTest::TearDown();
  }

  void RunScript(const QString& AScript)
  {
    TIBCTransaction transaction(FConnection.get());
    TIBCScript script(FConnection.get());
    script.SetTransaction(&transaction);
    script.SQL() = AScript.split(QLatin1Char('\n'));
    script.Execute();
    transaction.Commit();
  }

  // Runs the statement on the transaction and reads every row it returns.
  void Run(const QString& ASQL)
  {
    TIBCSQL statement(FConnection.get());
    statement.SetTransaction(FTransaction.get());
    statement.SetAutoCommit(false);
    statement.SetSQL(ASQL);
    statement.Execute();
    while (statement.Fetch())
    {
    }
  }

  std::unique_ptr<TIBCConnection> FConnection;
  std::unique_ptr<TIBCTransaction> FTransaction;
};

} // namespace

// One transaction runs the statements in turn: each count is read anew, and grows by
// the records the statement wrote, wherever they were written.
TEST_F(FirebirdRecordsWrittenTest, CountsWhatTheStatementAndTheRoutinesItCalledWrote)
{
  FTransaction->StartTransaction();
  const std::pair<const char*, int> cases[] = {
    {"select N from READS", 0},
    {"select next value for S from rdb$database", 0},
    {"select gen_id(S, 10) from rdb$database", 0},
    {"select N from UPDATES_NOTHING", 0},
    {"update T set I = I where I < 0", 0},
    // Locking a row writes none: the SQL editor tells such a select by its text.
    {"select I from T where I = 0 with lock", 0},
    {"select N from WRITES", 2},
    {"select N from CALLS_WRITES", 2},
    {"select WRITING() from rdb$database", 1},
    {"execute procedure EXECUTED", 1},
    {"select N from DELETES", 1},
    {"update T set I = I where I = 0", 1},
    {"execute block returns (N integer) as begin insert into T values (5); N = 5; suspend; end", 1},
  };
  for (const auto& [sql, written] : cases)
  {
    SCOPED_TRACE(sql);
    const qint64 before = FConnection->RecordsWritten();
    Run(QLatin1String(sql));
    EXPECT_EQ(FConnection->RecordsWritten() - before, written);
  }
  // Undone work stays counted: the count tells that something was written, not what is
  // left of it.
  const qint64 before = FConnection->RecordsWritten();
  Run(QStringLiteral("savepoint X"));
  Run(QStringLiteral("select N from WRITES"));
  Run(QStringLiteral("rollback to savepoint X"));
  EXPECT_EQ(FConnection->RecordsWritten(), before + 2);
  FTransaction->RollbackRetaining();
  FTransaction->Rollback();
  EXPECT_EQ(FConnection->RecordsWritten(), before + 2);
}

// The count is the attachment's: every transaction of it adds, another attachment's
// writes do not.
TEST_F(FirebirdRecordsWrittenTest, CountsTheWritesOfThisAttachmentOnly)
{
  const qint64 start = FConnection->RecordsWritten();
  auto other = OpenEmbedded(Database());
  ExecuteCommitted(*other, QStringLiteral("insert into T values (7)"));
  EXPECT_EQ(FConnection->RecordsWritten(), start);
  FTransaction->StartTransaction();
  Run(QStringLiteral("insert into T values (8)"));
  FTransaction->Commit();
  ExecuteCommitted(*FConnection, QStringLiteral("delete from T where I in (7, 8)"));
  EXPECT_EQ(FConnection->RecordsWritten(), start + 3);
  EXPECT_EQ(other->RecordsWritten(), 1);
}

// Writes to many tables give the server longer lists than a first answer holds.
TEST_F(FirebirdRecordsWrittenTest, AddsUpTheCountsOfManyTables)
{
  const int tables = 80;
  QStringList script;
  for (int i = 0; i < tables; ++i)
    script << QStringLiteral("create table M%1 (I integer);").arg(i);
  RunScript(script.join(QLatin1Char('\n')));
  const qint64 before = FConnection->RecordsWritten();
  for (const char* statement : {"insert into M%1 values (1);", "update M%1 set I = 2;", "delete from M%1;"})
  {
    QString block = QStringLiteral("execute block as begin\n");
    for (int i = 0; i < tables; ++i)
      block += QString::fromLatin1(statement).arg(i);
    ExecuteCommitted(*FConnection, block + QStringLiteral("\nend"));
  }
  EXPECT_EQ(FConnection->RecordsWritten() - before, 3 * tables);
}

TEST_F(FirebirdRecordsWrittenTest, ADisconnectedConnectionHasNoCount)
{
  FConnection->Disconnect();
  EXPECT_THROW(FConnection->RecordsWritten(), EDAError);
}
