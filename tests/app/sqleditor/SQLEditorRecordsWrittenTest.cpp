// The records a transaction wrote, as the SQL editor reads them after a statement: also
// what the procedures and functions it called wrote, and fresh at every look.
#include "app/sqleditor/Reredure.SQLEditor.RecordsWritten.h"
#include "platform/Firebird.Connection.h"
#include "platform/Firebird.Script.h"
#include "platform/Firebird.Statement.h"
#include "platform/Firebird.Transaction.h"
#include "tests/support/FirebirdTestDatabase.h"

#include <gtest/gtest.h>

namespace {

class SQLEditorRecordsWrittenTest : public TFirebirdDatabaseTest
{
protected:
  void SetUp() override
  {
    TFirebirdDatabaseTest::SetUp();
    FConnection.SetDatabase(Database().Path());
    FConnection.SetUsername(Database().User());
    FConnection.Options().Protocol = TIBCProtocol::Local;
    FConnection.Connect();
    TIBCTransaction transaction(&FConnection);
    TIBCScript script(&FConnection);
    script.SetTransaction(&transaction);
    script.SQL() = QStringLiteral(
      "create table T (I integer);\ncreate sequence S;\ncommit;\ninsert into T values (0);\ncommit;\nset term ^;\n"
      "create procedure WRITES returns (N integer) as begin\n"
      "  insert into T values (1); N = 1; suspend; insert into T values (2); N = 2; suspend; end^\n"
      "create procedure CALLS_WRITES returns (N integer) as begin for select N from WRITES into :N do suspend; end^\n"
      "create procedure READS returns (N integer) as begin for select I from T into :N do suspend; end^\n"
      "create procedure EXECUTED as begin insert into T values (3); end^\n"
      "create procedure UPDATES_NOTHING returns (N integer) as begin update T set I = I where I < 0; N = 0; suspend; end^\n"
      "create function WRITING returns integer as begin insert into T values (4); return 4; end^\n"
      "set term ;^").split(QLatin1Char('\n'));
    script.Execute();
    transaction.Commit();
  }
  void TearDown() override
  {
    FConnection.Disconnect();
    TFirebirdDatabaseTest::TearDown();
  }

  // Runs the statement on the transaction and reads every row it returns.
  void Run(const QString& ASQL)
  {
    TIBCSQL statement(&FConnection);
    statement.SetTransaction(&FTransaction);
    statement.SetAutoCommit(false);
    statement.SetSQL(ASQL);
    statement.Execute();
    while (statement.Fetch())
    {
    }
  }

  TIBCConnection FConnection;
  TIBCTransaction FTransaction{&FConnection};
};

} // namespace

// One transaction runs the statements in turn: each count is read anew, and grows by
// what the statement wrote, wherever it was written.
TEST_F(SQLEditorRecordsWrittenTest, CountsWhatTheStatementAndTheRoutinesItCalledWrote)
{
  FTransaction.StartTransaction();
  ASSERT_EQ(SQLEditor::RecordsWritten(FTransaction), 0);
  const std::pair<const char*, bool> cases[] = {
    {"select N from READS", false},
    {"select next value for S from rdb$database", false},
    {"select gen_id(S, 10) from rdb$database", false},
    {"select N from UPDATES_NOTHING", false},
    {"select N from WRITES", true},
    {"select N from CALLS_WRITES", true},
    {"select WRITING() from rdb$database", true},
    {"execute procedure EXECUTED", true},
    {"select I from T where I = 0 with lock", true},
    {"update T set I = I where I = 0", true},
    {"execute block returns (N integer) as begin insert into T values (5); N = 5; suspend; end", true},
  };
  qint64 before = 0;
  for (const auto& [sql, writes] : cases)
  {
    SCOPED_TRACE(sql);
    Run(QLatin1String(sql));
    const std::optional<qint64> after = SQLEditor::RecordsWritten(FTransaction);
    ASSERT_TRUE(after);
    if (writes)
      EXPECT_GT(*after, before);
    else
      EXPECT_EQ(*after, before);
    before = *after;
  }
  // Undone work stays counted: the count tells that something was written since an
  // earlier look, not what is left of it.
  Run(QStringLiteral("savepoint X"));
  Run(QStringLiteral("select N from WRITES"));
  Run(QStringLiteral("rollback to savepoint X"));
  EXPECT_EQ(SQLEditor::RecordsWritten(FTransaction), before + 2);
  FTransaction.RollbackRetaining();
  EXPECT_EQ(SQLEditor::RecordsWritten(FTransaction), before + 2);
}

TEST_F(SQLEditorRecordsWrittenTest, AnEndedTransactionHasNoCount)
{
  EXPECT_EQ(SQLEditor::RecordsWritten(FTransaction), std::nullopt);
  FTransaction.StartTransaction();
  Run(QStringLiteral("select N from WRITES"));
  FTransaction.Commit();
  EXPECT_EQ(SQLEditor::RecordsWritten(FTransaction), std::nullopt);
}
