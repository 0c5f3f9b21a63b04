#include "tests/platform/FirebirdTestConnection.h"

#include "common/Reredure.Utils.h"
#include "platform/Firebird.Query.h"

#include <gtest/gtest.h>

namespace {

class ReredureUtilsTest : public TFirebirdDatabaseTest
{
protected:
  void SetUp() override
  {
    TFirebirdDatabaseTest::SetUp();
    FConnection = OpenEmbedded(Database());
    ExecuteCommitted(*FConnection, QStringLiteral("create table t (id integer not null primary key, small smallint, big bigint, "
                                                  "name varchar(20), code char(3), amount numeric(9, 2), ratio double precision, "
                                                  "created timestamp, born date, at_time time, flag boolean, "
                                                  "data blob sub_type 0, note blob sub_type 1, raw char(8) character set octets)"));
    ExecuteCommitted(*FConnection, QStringLiteral("insert into t (id, name, born) values (1, 'Ada', '1815-12-10')"));
  }
  void TearDown() override
  {
    FConnection.reset();
    TFirebirdDatabaseTest::TearDown();
  }

  std::unique_ptr<TIBCConnection> FConnection;
};

} // namespace

TEST_F(ReredureUtilsTest, CreateMissingFieldsLetsAQuerysFieldsBeSetUpBeforeItOpens)
{
  TIBCQuery query(FConnection.get());
  query.SetSQL(QStringLiteral("select id, name, born from t"));
  int opens = 0;
  query.BeforeOpen = [&](TDataSet& ADataSet) {
    ++opens;
    CreateMissingFields(ADataSet);
    ADataSet.FieldByName(QStringLiteral("NAME")).SetDisplayLabel(QStringLiteral("Name"));
    if (TField* born = ADataSet.FindField(QStringLiteral("BORN")))
      born->SetDisplayFormat(QStringLiteral("dd.mm.yyyy"));
  };
  query.Open();
  ASSERT_EQ(query.FieldCount(), 3);
  for (int i = 0; i < query.FieldCount(); ++i)
    EXPECT_TRUE(query.Fields(i).Persistent()) << i;
  EXPECT_EQ(query.FieldByName(QStringLiteral("NAME")).DisplayName(), QStringLiteral("Name"));
  EXPECT_EQ(query.FieldByName(QStringLiteral("BORN")).DisplayText(), QStringLiteral("10.12.1815"));
  EXPECT_THROW(CreateMissingFields(query), EDatabaseError);

  // Each open builds them again from the statement as it is then.
  query.Close();
  EXPECT_EQ(query.FieldCount(), 3);
  query.SetSQL(QStringLiteral("select name from t"));
  query.Open();
  EXPECT_EQ(opens, 2);
  ASSERT_EQ(query.FieldCount(), 1);
  EXPECT_EQ(query.Fields(0).AsString(), QStringLiteral("Ada"));
}

TEST_F(ReredureUtilsTest, GetFieldTypeNameNamesTheFirebirdTypes)
{
  TIBCQuery query(FConnection.get());
  query.SetSQL(QStringLiteral("select * from t"));
  query.Open();
  const char* const expected[] = {"INTEGER", "SMALLINT", "BIGINT",    "VARCHAR(20)", "CHAR(3)",     "DECIMAL",   "DECIMAL",
                                  "TIMESTAMP", "DATE",   "TIME",      "BOOLEAN",     "BLOB BINARY", "BLOB TEXT", ""};
  ASSERT_EQ(query.FieldCount(), int(std::size(expected)));
  for (int i = 0; i < query.FieldCount(); ++i)
    EXPECT_EQ(GetFieldTypeName(query.Fields(i)), QLatin1String(expected[i])) << query.Fields(i).FieldName().toStdString();
}
