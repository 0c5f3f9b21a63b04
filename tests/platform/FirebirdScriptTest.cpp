/*
 * Runs TIBCScript against a real embedded Firebird database and checks what it executes, reports
 * and leaves in the transaction. The fixture ties one script to one connection and one
 * transaction; a test sets options, parameters or event handlers, then runs the text. Results are
 * mostly read through a second connection, which sees committed work only, so a test can tell
 * pending work from saved work. Tests that leave the transaction open on purpose then commit or
 * roll it back themselves, to show what it held.
 */
#include "platform/Firebird.Script.h"

#include "tests/platform/FirebirdTestConnection.h"

#include <gtest/gtest.h>

namespace {

class TScriptTest : public TFirebirdDatabaseTest
{
protected:
  void SetUp() override
  {
    TFirebirdDatabaseTest::SetUp();
    FConnection = OpenEmbedded(Database());
    FTransaction = std::make_unique<TIBCTransaction>(FConnection.get());
    FScript = std::make_unique<TIBCScript>(FConnection.get());
    FScript->SetTransaction(FTransaction.get());
  }
  void TearDown() override
  {
    // Released in the reverse order of SetUp, because the script was given raw pointers to the
    // transaction and the connection, and the transaction one to the connection. All must be gone
    // before the base class tears down its part.
    FScript.reset();
    FTransaction.reset();
    FConnection.reset();
    TFirebirdDatabaseTest::TearDown();
  }

  // Hands over the whole text as a single list entry, line feeds included. Nothing is committed
  // here: what the script did not end itself stays pending in FTransaction.
  void Run(const QString& AText)
  {
    FScript->SQL() = QStringList{AText};
    FScript->Execute();
  }

  // Read on a connection of its own, so that only committed work is seen.
  QString CommittedText(const QString& ASQL)
  {
    auto other = OpenEmbedded(Database());
    return QueryText(*other, ASQL);
  }

  std::unique_ptr<TIBCConnection> FConnection;
  std::unique_ptr<TIBCTransaction> FTransaction;
  std::unique_ptr<TIBCScript> FScript;
};

TEST_F(TScriptTest, RunsStatementsWithEventsTypesAndRows)
{
  QStringList log;
  // Logs only the first word of the statement, which is enough to pair each "before" entry with
  // its "after" entry.
  FScript->BeforeExecute = [&](TIBCScript&, QString& ASQL, bool&) { log << QStringLiteral("before ") + ASQL.section(QLatin1Char(' '), 0, 0); };
  FScript->AfterExecute = [&](TIBCScript& AScript, const QString&) {
    log << QStringLiteral("after %1 type %2 rows %3")
             .arg(AScript.StatementIndex())
             .arg(int(AScript.StatementType()))
             .arg(AScript.RowsAffected());
  };
  Run(QStringLiteral("create table t (a integer);\ncommit;\ninsert into t values (1);\ninsert into t values (2);\n"
                     "update t set a = a + 10;\nSET TERM ^ ;\nexecute block as begin insert into t values (3); end^"));
  // SET TERM is handled by the script, so it has type 0 and no rows, yet it takes index 5 like any
  // other statement. The update reports 2 because both inserted rows match, and the block reports
  // the one row it inserted.
  const QStringList expected{
    QStringLiteral("before create"), QStringLiteral("after 0 type %1 rows 0").arg(isc_info_sql_stmt_ddl),
    QStringLiteral("before commit"), QStringLiteral("after 1 type %1 rows 0").arg(isc_info_sql_stmt_commit),
    QStringLiteral("before insert"), QStringLiteral("after 2 type %1 rows 1").arg(isc_info_sql_stmt_insert),
    QStringLiteral("before insert"), QStringLiteral("after 3 type %1 rows 1").arg(isc_info_sql_stmt_insert),
    QStringLiteral("before update"), QStringLiteral("after 4 type %1 rows 2").arg(isc_info_sql_stmt_update),
    QStringLiteral("before SET"), QStringLiteral("after 5 type 0 rows 0"),
    QStringLiteral("before execute"), QStringLiteral("after 6 type %1 rows 1").arg(isc_info_sql_stmt_exec_procedure),
  };
  EXPECT_EQ(expected, log);
  EXPECT_TRUE(FTransaction->Active());
  // The table is visible because the script committed after creating it, but the three rows are
  // not: they wait in the open transaction until the Commit below.
  EXPECT_EQ(QStringLiteral("<no row>"), CommittedText(QStringLiteral("select a from t")));
  FTransaction->Commit();
  EXPECT_EQ(QStringLiteral("3"), CommittedText(QStringLiteral("select count(*) from t")));
}

TEST_F(TScriptTest, CommitAndRollbackInTheScriptActOnItsTransaction)
{
  // Row 1 is committed and row 2 rolled back by the script. Row 3 is written after that, so it is
  // still pending when the script ends, and the Rollback below removes it; both reads therefore
  // give only "1".
  Run(QStringLiteral("create table t (a integer); commit; insert into t values (1); commit; insert into t values (2); rollback;"
                     "insert into t values (3);"));
  EXPECT_TRUE(FTransaction->Active());
  EXPECT_EQ(QStringLiteral("1"), CommittedText(QStringLiteral("select list(a) from t")));
  FTransaction->Rollback();
  EXPECT_EQ(QStringLiteral("1"), CommittedText(QStringLiteral("select list(a) from t")));
}

TEST_F(TScriptTest, OmittedStatementsAreNotSent)
{
  // The middle statement is not valid SQL, so the run would fail if it reached the server. The
  // statements around it must still run, as the committed table shows.
  FScript->BeforeExecute = [](TIBCScript&, QString& ASQL, bool& AOmit) { AOmit = ASQL.contains(QLatin1String("bad")); };
  Run(QStringLiteral("create table t (a integer); this is bad sql; commit;"));
  EXPECT_EQ(QStringLiteral("0"), CommittedText(QStringLiteral("select count(*) from t")));
}

// The editor puts the caret at the server's line and column, counted from the failing
// statement's start: both must reach the error handler whole.
TEST_F(TScriptTest, AFailingStatementGivesItsStartAndTheServersPosition)
{
  const QStringList lines{
    QStringLiteral("create table t (a integer);"),
    QStringLiteral("commit;"),
    QStringLiteral("set term ^ ;"),
    QString(),
    QStringLiteral("create procedure p returns (x integer) as"),
    QStringLiteral("begin"),
    QStringLiteral("  select y from t into :x;"),
    QStringLiteral("  suspend;"),
    QStringLiteral("end^"),
  };
  int failedIndex = -1, failedLine = -1;
  QString message;
  FScript->OnError = [&](TIBCScript& AScript, const Exception& AError, const QString&, TErrorAction&) {
    failedIndex = AScript.StatementIndex();
    failedLine = AScript.StartLine();
    message = AError.Message();
  };
  // The lines are assigned one by one instead of through Run, which would join them into one
  // entry; this way the start line must be right across list entries.
  FScript->SQL() = lines;
  EXPECT_THROW(FScript->Execute(), EIBCError);
  EXPECT_EQ(3, failedIndex);
  EXPECT_EQ(4, failedLine);
  ASSERT_TRUE(message.endsWith(QLatin1String("\nColumn unknown\nY\nAt line 3, column 10"))) << message.toStdString();
  EXPECT_EQ(QLatin1Char('Y'), lines.at(failedLine + 3 - 1).at(10 - 1).toUpper());
}

TEST_F(TScriptTest, FailingSeventhStatementStopsAndReportsItsLine)
{
  ExecuteCommitted(*FConnection, QStringLiteral("create table t (a integer)"));
  QString script;
  for (int i = 1; i <= 10; ++i)
    script += i == 7 ? QStringLiteral("\ninsert into t\n  valuez (7);") : QStringLiteral("\ninsert into t values (%1);").arg(i);
  // The order of the two actions matters little to the table, since both passes must end with no
  // rows saved: the first through the test's Rollback, the second through the script itself.
  for (TErrorAction action : {eaFail, eaAbort})
  {
    int failedIndex = -1, failedLine = -1;
    QString message;
    FScript->OnError = [&](TIBCScript& AScript, const Exception& AError, const QString&, TErrorAction& AAction) {
      failedIndex = AScript.StatementIndex();
      failedLine = AScript.StartLine();
      message = AError.Message();
      // The handler receives eaFail as the preset action, so a handler that leaves it alone makes
      // Execute throw.
      EXPECT_EQ(eaFail, AAction);
      AAction = action;
    };
    FScript->SQL() = QStringList{script};
    if (action == eaFail)
      EXPECT_THROW(FScript->Execute(), EIBCError);
    else
      EXPECT_NO_THROW(FScript->Execute());
    EXPECT_EQ(6, failedIndex);
    EXPECT_EQ(7, failedLine);
    EXPECT_TRUE(message.contains(QLatin1String("Token unknown - line 2, column 3"))) << message.toStdString();
    if (action == eaFail)
    {
      // Statements 1 to 6 ran on the transaction, which the caller ends.
      TIBCSQL count(FConnection.get());
      count.SetTransaction(FTransaction.get());
      count.SetSQL(QStringLiteral("select count(*) from t"));
      count.Execute();
      ASSERT_TRUE(count.Fetch());
      EXPECT_EQ(6, count.Fields(0).AsInteger());
      // The cursor is closed before the rollback ends the transaction it reads on.
      count.Close();
      FTransaction->Rollback();
    }
    else
      EXPECT_FALSE(FTransaction->Active());
  }
  // Zero also shows that eaAbort rolled back its six good inserts; had it committed them, the
  // count would be 6.
  EXPECT_EQ(QStringLiteral("0"), CommittedText(QStringLiteral("select count(*) from t")));
}

TEST_F(TScriptTest, ContinueRunsTheRemainingStatements)
{
  ExecuteCommitted(*FConnection, QStringLiteral("create table t (a integer)"));
  int errors = 0;
  FScript->OnError = [&](TIBCScript&, const Exception&, const QString&, TErrorAction& AAction) {
    ++errors;
    // Without this the preset eaFail would stop the run at the second statement. Rows 1 and 3 are
    // saved by the script's own commit, which also runs after the error.
    AAction = eaContinue;
  };
  Run(QStringLiteral("insert into t values (1); insert into nowhere values (2); insert into t values (3); commit;"));
  EXPECT_EQ(1, errors);
  EXPECT_EQ(QStringLiteral("2"), CommittedText(QStringLiteral("select count(*) from t")));
}

TEST_F(TScriptTest, IsqlCommandsAreHandledOrRefused)
{
  struct TCase
  {
    const char* Script;
    const char* Error; // empty: runs without error
  };
  // Setting dialect 3 passes because it matches the open connection, while dialect 1 is refused.
  // The display settings are accepted without effect on the select after them. SET PLANONLY is not
  // among the commands the script handles, so it goes to the server, and the expected text is the
  // start of the server's own error.
  const TCase cases[] = {
    {"SET SQL DIALECT 3; SET NAMES WIN1252; select 1 from rdb$database;", ""},
    {"SET SQL DIALECT 1;", "SET SQL DIALECT 1 cannot change the dialect of the open connection (dialect 3)"},
    {"CREATE DATABASE 'other.fdb';", "CREATE DATABASE cannot run in a script on an open connection"},
    {"connect 'other.fdb' user 'SYSDBA';", "CONNECT cannot run in a script"},
    {"set bail on; set echo on; set list on; set stats; set count on; set heading off; set blob all;\n"
     "set width NAME 10; set maxrows 5; set warnings on; set plan on; set time on; select 1 from rdb$database;", ""},
    {"input 'other.sql';", "INPUT cannot run in a script"},
    {"set planonly on;", "Dynamic SQL Error"},
    {"show tables;", "SHOW cannot run in a script"},
    {"output 'out.txt';", "OUTPUT cannot run in a script"},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Script);
    FScript->SQL() = QStringList{QLatin1String(c.Script)};
    const auto error = Raised<EDAError>([&] { FScript->Execute(); });
    // An empty expected text means the run must raise nothing; otherwise only the start of the
    // message is compared, so details after it may differ.
    if (*c.Error == 0)
      EXPECT_FALSE(error.has_value());
    else
    {
      ASSERT_TRUE(error.has_value());
      EXPECT_TRUE(error->Message().startsWith(QLatin1String(c.Error))) << error->Message().toStdString();
    }
  }
}

// isql's EXIT commits and QUIT rolls back, but the transaction may hold work from
// before the script: both end the run and leave the transaction as it is.
TEST_F(TScriptTest, ExitAndQuitEndTheRunAndLeaveTheTransactionAsItIs)
{
  ExecuteCommitted(*FConnection, QStringLiteral("create table t (a integer)"));
  struct TCase
  {
    const char* Rest;
    const char* Argument;
  };
  // The cases differ in letter case, in a blank before the terminator and in having no terminator
  // at all; the argument must come out in capitals each time.
  const TCase cases[] = {
    {"exit;\ninsert into t values (2);", "EXIT"},
    {"QUIT ;\ninsert into t values (2);", "QUIT"},
    {"Quit", "QUIT"},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Rest);
    QStringList after;
    FScript->AfterExecute = [&](TIBCScript& AScript, const QString&) {
      if (AScript.Statement().Kind == TIBCScriptStatementKind::End)
        after << AScript.Statement().Argument;
    };
    Run(QStringLiteral("insert into t values (1);\n") + QLatin1String(c.Rest));
    EXPECT_EQ(after, QStringList{QLatin1String(c.Argument)});
    ASSERT_TRUE(FTransaction->Active());
    // Zero here rules out a commit by EXIT, and the active transaction above rules out a rollback
    // by QUIT. After the test's own Commit the list is "1" and not "1,2", so the insert behind the
    // command did not run.
    EXPECT_EQ(QStringLiteral("0"), CommittedText(QStringLiteral("select count(*) from t")));
    FTransaction->Commit();
    EXPECT_EQ(QStringLiteral("1"), CommittedText(QStringLiteral("select list(a) from t")));
    // Empties the table so that the next case starts from the same state.
    ExecuteCommitted(*FConnection, QStringLiteral("delete from t"));
  }
}

TEST_F(TScriptTest, AutoDDLCommitsEachDDLStatementUntilSwitchedOff)
{
  FScript->SetAutoDDL(true);
  Run(QStringLiteral("create table t1 (a integer); insert into t1 values (1); set autoddl off; create table t2 (a integer);"));
  // Only T1 is found: it was committed on its own, while T2 was created after SET AUTODDL OFF and
  // waits in the transaction.
  EXPECT_EQ(QStringLiteral("1"), CommittedText(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name in ('T1', 'T2')")));
  // The switch inside the script holds for that run only and leaves the property as the caller set
  // it.
  EXPECT_TRUE(FScript->AutoDDL());
  FTransaction->Commit();
  EXPECT_EQ(QStringLiteral("1"), CommittedText(QStringLiteral("select count(*) from t1")));
}

// As in isql, a DDL statement under SET AUTODDL ON is committed on its own: the work
// of the other statements stays in the script's transaction, for Commit or Rollback.
TEST_F(TScriptTest, AutoDDLCommitsTheDDLStatementAlone)
{
  ExecuteCommitted(*FConnection, QStringLiteral("create table t (a integer)"));
  // The insert into t comes before any DDL, so it would be saved along with the first DDL
  // statement if that were committed on the script's transaction. The insert into u lies between
  // two DDL statements to check the same for later work.
  Run(QStringLiteral("insert into t values (1); set autoddl on; create table u (a integer); create index ub on u (a);\n"
                     "insert into u values (2); alter table t add b integer;"));
  EXPECT_EQ(QStringLiteral("0"), CommittedText(QStringLiteral("select count(*) from t")));
  EXPECT_EQ(QStringLiteral("0"), CommittedText(QStringLiteral("select count(*) from u")));
  EXPECT_EQ(QStringLiteral("1"), CommittedText(QStringLiteral("select count(*) from rdb$indices where rdb$index_name = 'UB'")));
  ASSERT_TRUE(FTransaction->Active());
  FTransaction->Rollback();
  EXPECT_EQ(QStringLiteral("0 0"), CommittedText(QStringLiteral("select (select count(*) from t) || ' ' || count(*) from u")));
  // Two columns, A and B, prove that the ALTER TABLE outlived the rollback that removed the rows.
  EXPECT_EQ(QStringLiteral("2"), CommittedText(QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name = 'T'")));
}

// A DDL statement that fails, also at its commit, leaves the script's work as it was.
TEST_F(TScriptTest, AFailingAutoDDLStatementKeepsTheScriptsWork)
{
  ExecuteCommitted(*FConnection, QStringLiteral("create table t (a integer)"));
  ExecuteCommitted(*FConnection, QStringLiteral("insert into t values (5)"));
  // The first statement fails because T already exists. For the second, the committed table holds
  // a single 5, so a unique index would fit, but the script's own pending second 5 is there when
  // the index is made.
  for (const char* ddl : {"create table t (a integer);", "create unique index tu on t (a);"})
  {
    SCOPED_TRACE(ddl);
    FScript->SQL() = QStringList{QStringLiteral("insert into t values (5); set autoddl on; ") + QLatin1String(ddl)};
    EXPECT_THROW(FScript->Execute(), EDAError);
    ASSERT_TRUE(FTransaction->Active());
    // Only the row from before the script is committed; the script's insert is still pending,
    // neither saved nor lost.
    EXPECT_EQ(QStringLiteral("1"), CommittedText(QStringLiteral("select count(*) from t")));
    FTransaction->Rollback();
  }
  EXPECT_EQ(QStringLiteral("0"), CommittedText(QStringLiteral("select count(*) from rdb$indices where rdb$index_name = 'TU'")));
}

// As isql, the script reads every row a statement returns: a block or a selectable
// procedure does its writes only as its rows are read.
// Under SET AUTODDL ON a statement is prepared on the transaction it runs on. When
// that started the transaction, a failing statement leaves none open with no work in it.
TEST_F(TScriptTest, UnderAutoDDLAFailingStatementLeavesNoTransactionItStarted)
{
  ExecuteCommitted(*FConnection, QStringLiteral("create table t (a integer not null)"));
  FScript->SetAutoDDL(true);
  // Nothing has started the transaction before this run, so if one were left active, the script
  // would have opened it. The NULL breaks the NOT NULL rule of the column, which makes the insert
  // fail.
  FScript->SQL() = QStringList{QStringLiteral("insert into t values (null);")};
  const auto error = Raised<EDAError>([&] { FScript->Execute(); });
  ASSERT_TRUE(error.has_value());
  EXPECT_TRUE(error->Message().startsWith(QLatin1String("validation error"))) << error->Message().toStdString();
  EXPECT_FALSE(FTransaction->Active());
}

TEST_F(TScriptTest, RowsOfAStatementAreReadToTheEnd)
{
  // The block adds 1 and 2. Reading all of p adds 10 and 20, and "rows 1" stops the procedure at
  // its first suspend, so it adds only another 10. Reading too few rows of the block or of the
  // first select would lose 2 or 20.
  Run(QStringLiteral("create table t (a integer); commit;\nset term ^;\n"
                     "execute block returns (n integer) as begin insert into t values (1); n = 1; suspend;\n"
                     "  insert into t values (2); suspend; end^\n"
                     "create procedure p returns (n integer) as begin insert into t values (10); suspend;\n"
                     "  insert into t values (20); suspend; end^\nset term ;^\ncommit;\n"
                     "select * from p; select n from p rows 1; commit;"));
  EXPECT_EQ(QStringLiteral("1,2,10,10,20"), CommittedText(QStringLiteral("select list(a) from (select a from t order by a)")));
}

TEST_F(TScriptTest, ParametersAreTakenFromTheScript)
{
  ExecuteCommitted(*FConnection, QStringLiteral("create table t (a integer, b varchar(10))"));
  // The names differ in case from :a and :B in the script on purpose, as matching ignores case.
  // The semicolon in the second value must not end the statement: values are passed as parameters
  // and not pasted into the text.
  FScript->Params().Add(QStringLiteral("A")).SetAsInteger(42);
  FScript->Params().Add(QStringLiteral("b")).SetAsString(QStringLiteral("x;y"));
  Run(QStringLiteral("insert into t values (:a, :B); commit;"));
  EXPECT_EQ(QStringLiteral("42 x;y"), CommittedText(QStringLiteral("select a || ' ' || b from t")));
}

// A :name the script was given no value for stops the run at its statement with the
// name; one given NULL is NULL.
TEST_F(TScriptTest, AParameterWithoutAValueStopsTheScriptWithItsName)
{
  ExecuteCommitted(*FConnection, QStringLiteral("create table t (a integer)"));
  // Three states are set up: a has a value, b is added but never given one, and c is set to NULL
  // by Clear. The script also uses d, which is not in the list at all.
  FScript->Params().Add(QStringLiteral("a")).SetAsInteger(1);
  FScript->Params().Add(QStringLiteral("b"));
  FScript->Params().Add(QStringLiteral("c")).Clear();
  const auto error = Raised<EDAError>([&] {
    Run(QStringLiteral("insert into t values (:a);\ninsert into t values (:c);\n  insert into t values (:b);\n"
                       "insert into t values (:d);"));
  });
  ASSERT_TRUE(error) << "no error";
  EXPECT_EQ(error->Message().toStdString(), "No value for parameter 'b'");
  // The first two inserts ran, so the run stops at index 2. Line and column count from zero, and
  // the two blanks before the third insert put it at column 2.
  EXPECT_EQ(FScript->StatementIndex(), 2);
  EXPECT_EQ(FScript->StartLine(), 2);
  EXPECT_EQ(FScript->StartColumn(), 2);
  FTransaction->Commit();
  // count(*) sees both rows, but count(a) skips the NULL that came from c, hence "2 1".
  EXPECT_EQ(CommittedText(QStringLiteral("select count(*) || ' ' || count(a) from t")), QStringLiteral("2 1"));

  // With b filled in, the run gets as far as d; a name missing from the list gives the same error
  // as one without a value.
  FScript->Params().ParamByName(QStringLiteral("b")).SetAsInteger(2);
  const auto missing = Raised<EDAError>([&] { Run(QStringLiteral("insert into t values (:b);\ninsert into t values (:d);")); });
  ASSERT_TRUE(missing) << "no error";
  EXPECT_EQ(missing->Message().toStdString(), "No value for parameter 'd'");
}

TEST_F(TScriptTest, AutoCommitCommitsEachStatement)
{
  // The script holds no COMMIT, so the saved row and the inactive transaction both come from this
  // setting. The insert also needs the table from the statement before it.
  FScript->SetAutoCommit(true);
  Run(QStringLiteral("create table t (a integer); insert into t values (1);"));
  EXPECT_FALSE(FTransaction->Active());
  EXPECT_EQ(QStringLiteral("1"), CommittedText(QStringLiteral("select count(*) from t")));
}

} // namespace

namespace {

// The script is built without a connection and given a valid statement, so the error can only come
// from having nothing to run it on.
TEST(TScript, WithoutAConnectionNothingRuns)
{
  TIBCScript script;
  script.SQL() << QStringLiteral("select 1 from rdb$database;");
  EXPECT_THROW(script.Execute(), EDAError);
}

} // namespace
