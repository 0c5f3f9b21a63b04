/*
 * Checks that a test database can be used through plain client calls, from attaching to detaching,
 * and that each database has a file of its own that goes away with its object. The round trip
 * shares one status vector, which each call overwrites, so a check speaks for the latest call
 * alone.
 */
#include "tests/support/FirebirdTestDatabase.h"

#include <QFileInfo>
#include <ibase.h>

namespace {

class TStatus
{
public:
  // Lets &status be passed straight to client calls, which expect a pointer to the vector's first
  // element.
  ISC_STATUS* operator&() { return FStatus; }
  void Check(const char* AWhat) const
  {
    ASSERT_FALSE(FStatus[0] == 1 && FStatus[1] != 0) << AWhat << ": " << FirebirdStatusText(FStatus).toStdString();
  }

private:
  ISC_STATUS_ARRAY FStatus{};
};

} // namespace

using FirebirdTestDatabaseTest = TFirebirdDatabaseTest;

// Creates a table, inserts a row and reads it back through the client library.
TEST_F(FirebirdTestDatabaseTest, RoundTripThroughTheClientLibrary)
{
  ASSERT_TRUE(QFileInfo::exists(Database().Path()));
  TStatus status;
  isc_db_handle db = 0;
  const QByteArray path = Database().Path().toUtf8();
  // The 6 is the length of the user name that follows it.
  const char dpb[] = {isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A'};
  isc_attach_database(&status, 0, path.constData(), &db, sizeof dpb, dpb);
  status.Check("attach");

  isc_tr_handle tr = 0;
  isc_start_transaction(&status, &tr, 1, &db, 0, nullptr);
  status.Check("start transaction");
  isc_dsql_execute_immediate(&status, &db, &tr, 0, "CREATE TABLE T (ID INTEGER, NAME VARCHAR(20))", 3, nullptr);
  status.Check("create table");
  // The table has to be committed before rows can go into it; retaining keeps the transaction
  // handle usable for the insert.
  isc_commit_retaining(&status, &tr);
  isc_dsql_execute_immediate(&status, &db, &tr, 0, "INSERT INTO T VALUES (7, 'seven')", 3, nullptr);
  status.Check("insert");

  isc_stmt_handle stmt = 0;
  isc_dsql_allocate_statement(&status, &db, &stmt);
  // The structure itself has room for one column, so the space for two is allocated by hand.
  XSQLDA* out = static_cast<XSQLDA*>(calloc(1, XSQLDA_LENGTH(2)));
  out->version = SQLDA_VERSION1;
  out->sqln = 2;
  isc_dsql_prepare(&status, &tr, &stmt, 0, "SELECT ID, NAME FROM T", 3, out);
  status.Check("prepare");
  ASSERT_EQ(out->sqld, 2);

  ISC_LONG id = 0;
  // A VARCHAR arrives as a two-byte length and then its text: 20 characters of up to 4 bytes in
  // UTF8 make 2 + 80 = 82 bytes.
  char name[2 + 20 * 4] = {};
  short nullId = 0, nullName = 0;
  out->sqlvar[0].sqldata = reinterpret_cast<char*>(&id);
  out->sqlvar[0].sqlind = &nullId;
  out->sqlvar[1].sqldata = name;
  out->sqlvar[1].sqlind = &nullName;
  isc_dsql_execute(&status, &tr, &stmt, 3, nullptr);
  status.Check("execute");
  ASSERT_EQ(isc_dsql_fetch(&status, &stmt, 3, out), 0);
  EXPECT_EQ(id, 7);
  const auto length = *reinterpret_cast<short*>(name);
  EXPECT_EQ(QString::fromUtf8(name + 2, length), QStringLiteral("seven"));
  // 100 means no more rows, so the table held just the one.
  EXPECT_EQ(isc_dsql_fetch(&status, &stmt, 3, out), 100);

  isc_dsql_free_statement(&status, &stmt, DSQL_drop);
  free(out);
  isc_commit_transaction(&status, &tr);
  status.Check("commit");
  isc_detach_database(&status, &db);
  status.Check("detach");
}

TEST(FirebirdTestDatabase, EachDatabaseIsItsOwnFileAndIsDroppedAfterwards)
{
  QString first;
  {
    TFirebirdTestDatabase a;
    TFirebirdTestDatabase b;
    first = a.Path();
    EXPECT_NE(a.Path(), b.Path());
    EXPECT_TRUE(QFileInfo::exists(a.Path()));
  }
  EXPECT_FALSE(QFileInfo::exists(first));
}
