/*
 * Checks the cache that holds prepared statements on system tables for reuse by one connection.
 * Most tests watch it from outside: a TIBCSQL is prepared and let go, and the number of idle
 * statements tells whether it was kept, lent out or freed. The fixture opens one embedded
 * connection and commits a table T. Several tests end by dropping user objects, which shows that
 * the statements still kept don't stand in the way of DDL. The last test needs no database, since
 * it hands a text and a plan straight to the judging function.
 */
#include "tests/platform/FirebirdTestConnection.h"

#include "platform/Firebird.Error.h"
#include "platform/Firebird.StatementCache.h"

#include <gtest/gtest.h>

namespace {

// The catalogue pads its names with blanks, hence the trim. Grouping by name gives no row at all
// for a relation that doesn't exist, where a bare count would give one row with 0.
const QString RelationsOfT = QStringLiteral(
  "select trim(r.rdb$relation_name), count(f.rdb$field_name) from rdb$relations r "
  "left join rdb$relation_fields f on f.rdb$relation_name = r.rdb$relation_name "
  "where r.rdb$relation_name = :name group by r.rdb$relation_name");

class FirebirdStatementCacheTest : public TFirebirdDatabaseTest
{
protected:
  void SetUp() override
  {
    TFirebirdDatabaseTest::SetUp();
    FConnection = OpenEmbedded(Database());
    ExecuteCommitted(*FConnection, QStringLiteral("create table t (id integer)"));
  }
  void TearDown() override
  {
    FConnection.reset();
    TFirebirdDatabaseTest::TearDown();
  }

  // Counts only statements waiting in the cache; one that a TIBCSQL holds at the moment is not
  // among them.
  int Idle() const { return TIBCStatementCache::IdleCount(*FConnection); }

  // The columns of T as the catalogue tells them, through a statement of its own.
  QString ColumnsOfT(TIBCTransaction* ATransaction = nullptr)
  {
    // Being local, the statement goes back to the cache on return, after the text was built. A
    // call that borrows a kept statement therefore leaves Idle() unchanged, and one that has to
    // prepare its own raises it by one while there is room.
    TIBCSQL statement(FConnection.get());
    statement.SetTransaction(ATransaction);
    statement.SetSQL(RelationsOfT);
    statement.ParamByName(QStringLiteral("name")).SetValue(QStringLiteral("T"));
    statement.Execute();
    if (!statement.Fetch())
      return QStringLiteral("<no row>");
    return statement.Fields(0).AsString() + QLatin1Char(' ') + statement.Fields(1).AsString();
  }

  // Whether a statement of the text, prepared and let go, stays in the cache.
  bool Kept(const QString& ASQL)
  {
    // The inner block ends the statement's life before the second count. The answer is true only
    // if the count grew, so it is false as well when the same text was already idle (taken out,
    // then put back) or when the cache is full.
    const int before = Idle();
    {
      TIBCSQL statement(FConnection.get());
      statement.SetSQL(ASQL);
      statement.Prepare();
    }
    return Idle() > before;
  }

  std::unique_ptr<TIBCConnection> FConnection;
};

} // namespace

TEST_F(FirebirdStatementCacheTest, CatalogueStatementIsLentAgainAcrossTransactions)
{
  EXPECT_EQ(ColumnsOfT(), QStringLiteral("T 1"));
  ASSERT_EQ(Idle(), 1);
  FConnection->DefaultTransaction()->Commit();

  // The transaction is declared before the statement that uses it, so the statement is destroyed
  // first.
  TIBCTransaction own(FConnection.get());
  own.StartTransaction();
  TIBCSQL lent(FConnection.get());
  lent.SetTransaction(&own);
  lent.SetSQL(RelationsOfT);
  lent.ParamByName(QStringLiteral("name")).SetValue(QStringLiteral("T"));
  lent.Execute();
  // Taken out while in use: a second statement of the text prepares its own.
  EXPECT_EQ(Idle(), 0);
  EXPECT_EQ(ColumnsOfT(&own), QStringLiteral("T 1"));
  EXPECT_EQ(Idle(), 1);
  ASSERT_TRUE(lent.Fetch());
  EXPECT_EQ(lent.Fields(1).AsString(), QStringLiteral("1"));
  own.Commit();
  // The same text is now idle twice: the copy prepared by the second ColumnsOfT call and the one
  // given back here, after its transaction has ended.
  lent.Unprepare();
  EXPECT_EQ(Idle(), 2);
}

TEST_F(FirebirdStatementCacheTest, KeptStatementsLeaveDDLOnUserTablesFree)
{
  EXPECT_EQ(ColumnsOfT(), QStringLiteral("T 1"));
  ASSERT_EQ(Idle(), 1);
  ExecuteCommitted(*FConnection, QStringLiteral("alter table t add code varchar(10)"));
  // The kept statement sees the new column: it reads the catalogue as it is now.
  EXPECT_EQ(ColumnsOfT(), QStringLiteral("T 2"));
  // A prepared statement on T would hold the table in use and make the drop below fail, so this
  // one must be freed and not kept.
  EXPECT_FALSE(Kept(QStringLiteral("select id from t")));
  ExecuteCommitted(*FConnection, QStringLiteral("drop table t"));
  EXPECT_EQ(ColumnsOfT(), QStringLiteral("<no row>"));
}

TEST_F(FirebirdStatementCacheTest, DisconnectFreesTheCacheAndReconnectStartsAnew)
{
  EXPECT_EQ(ColumnsOfT(), QStringLiteral("T 1"));
  TIBCSQL prepared(FConnection.get());
  prepared.SetSQL(RelationsOfT);
  prepared.Prepare();
  // The statement left by ColumnsOfT is now lent to `prepared`, so Disconnect has to deal with one
  // in use. It ends up unprepared and isn't put into the cache, and Execute prepares the text
  // again after Connect.
  ASSERT_EQ(Idle(), 0);
  FConnection->Disconnect();
  EXPECT_EQ(Idle(), 0);
  EXPECT_FALSE(prepared.Prepared());
  FConnection->Connect();
  prepared.ParamByName(QStringLiteral("name")).SetValue(QStringLiteral("T"));
  prepared.Execute();
  ASSERT_TRUE(prepared.Fetch());
  EXPECT_EQ(prepared.Fields(1).AsString(), QStringLiteral("1"));
  EXPECT_EQ(ColumnsOfT(), QStringLiteral("T 1"));
  EXPECT_EQ(Idle(), 1);
}

TEST_F(FirebirdStatementCacheTest, OnlyStatementsOnSystemTablesAreKept)
{
  ExecuteCommitted(*FConnection, QStringLiteral("create view rv as select rdb$relation_id as id from rdb$database"));
  ExecuteCommitted(*FConnection, QStringLiteral("create procedure p returns (x integer) as begin x = 1; suspend; end"));
  ExecuteCommitted(*FConnection, QStringLiteral("create sequence s"));
  // The view reads only a system table but is refused, being a user object that could be dropped.
  // The update is refused though it touches no row. A sequence is allowed, and the drop at the end
  // shows that keeping its statement doesn't block it. The texts must differ from each other, or
  // Kept would find no growth.
  const struct
  {
    const char* SQL;
    bool Kept;
  } cases[] = {
    {"select rdb$relation_name from rdb$relations", true},
    {"select a.rdb$relation_name from rdb$relations a, \"RDB$RELATION_FIELDS\" b where a.rdb$relation_name = b.rdb$relation_name", true},
    {"select substring(rdb$relation_name from 1 for 3) from rdb$relations", true},
    {"select (select count(*) from rdb$triggers) from rdb$database", true},
    {"select mon$attachment_id from mon$attachments", true},
    {"select id from t", false},
    {"select r.rdb$relation_name from rdb$relations r join t on t.id = r.rdb$relation_id", false},
    {"select r.rdb$relation_name from rdb$relations r, t where t.id = r.rdb$relation_id", false},
    {"select (select count(*) from t) from rdb$database", false},
    {"select id from rv", false},
    {"select x from p", false},
    {"select rdb$relation_id from rdb$database where exists (select 1 from rv)", false},
    {"update rdb$database set rdb$description = null where 1 = 0", false},
    {"select gen_id(s, 0) from rdb$database", true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.SQL);
    EXPECT_EQ(Kept(QString::fromLatin1(c.SQL)), c.Kept);
  }
  // Each judged user object can still be dropped.
  FConnection->DefaultTransaction()->Commit();
  ExecuteCommitted(*FConnection, QStringLiteral("drop view rv"));
  ExecuteCommitted(*FConnection, QStringLiteral("drop procedure p"));
  ExecuteCommitted(*FConnection, QStringLiteral("drop table t"));
  ExecuteCommitted(*FConnection, QStringLiteral("drop sequence s"));
}

TEST_F(FirebirdStatementCacheTest, NoMoreThanItsCapOfStatementsIsKept)
{
  ExecuteCommitted(*FConnection, QStringLiteral("create sequence s"));
  // The changing number makes each text distinct. After the loop numbers 0 to 19 have been pushed
  // out and 20 is the oldest left; ColumnsOfT then pushes out 20, so 21 is the oldest sequence
  // statement still to be found.
  for (size_t i = 0; i < TIBCStatementCache::MaxIdle + 20; ++i)
    Kept(QStringLiteral("select gen_id(s, 0) + %1 from rdb$database").arg(i));
  EXPECT_EQ(size_t(Idle()), TIBCStatementCache::MaxIdle);
  // A full cache makes room by freeing the statement kept longest ago.
  EXPECT_EQ(ColumnsOfT(), QStringLiteral("T 1"));
  EXPECT_EQ(size_t(Idle()), TIBCStatementCache::MaxIdle);
  EXPECT_FALSE(TIBCStatementCache::Of(*FConnection).Take("select gen_id(s, 0) + 20 from rdb$database"));
  Firebird::IStatement* kept = TIBCStatementCache::Of(*FConnection).Take("select gen_id(s, 0) + 21 from rdb$database");
  EXPECT_TRUE(kept);
  EXPECT_TRUE(TIBCStatementCache::Of(*FConnection).GiveBack(kept, FConnection->Client()));
  EXPECT_EQ(ColumnsOfT(), QStringLiteral("T 1"));
  ExecuteCommitted(*FConnection, QStringLiteral("drop sequence s"));
}

TEST(FirebirdStatementCacheText, ATextIsJudgedByItsPlanAndItsNames)
{
  // The cases hold bare pointers into this array, so it must outlive them.
  const QByteArray systemPlan = "Select Expression\n    -> Table \"RDB$RELATIONS\" as \"R\" Full Scan";
  // Text and plan must both pass: a harmless text fails with an empty plan or one that names T or
  // a procedure, and a system plan doesn't save a text that names another table. FROM inside a
  // comment, a string or IS DISTINCT FROM opens no table list, yet a real list before it still
  // counts, as in the last case.
  const struct
  {
    const char* Text;
    const char* Plan;
    bool Reusable;
  } cases[] = {
    {"select 1 from rdb$relations r", systemPlan.constData(), true},
    {"select 1 from rdb$relations r -- from t\n", systemPlan.constData(), true},
    {"select 'from t' from rdb$relations r", systemPlan.constData(), true},
    {"select 1 from rdb$relations r", "", false},
    {"select 1 from rdb$relations r", "Select Expression\n    -> Table \"T\" Full Scan", false},
    {"select 1 from rdb$relations r", "Select Expression\n    -> Procedure \"P\" Scan", false},
    {"select 1 from \"t\"", systemPlan.constData(), false},
    {"select 1 from rdb$relations r left join \"My table\" m on 1 = 1", systemPlan.constData(), false},
    {"select 1 from (select 1 from rdb$relations) x, other", systemPlan.constData(), false},
    {"select 1 from rdb$relations r where r.rdb$flags is not distinct from r.rdb$format", systemPlan.constData(), true},
    {"select 1 from rdb$relations r where (select 1 from rdb$database) is distinct from 1", systemPlan.constData(), true},
    {"select 1 from rdb$relations r, t where 1 is distinct from 2", systemPlan.constData(), false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(TIBCStatementCache::ReadsOnlySystemTables(c.Text, c.Plan), c.Reusable);
  }
}
