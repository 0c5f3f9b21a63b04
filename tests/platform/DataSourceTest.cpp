#include "tests/platform/FirebirdTestConnection.h"

#include "platform/DBGrid.h"
#include "platform/DataSet.Fields.h"
#include "platform/DataSource.h"
#include "platform/Firebird.Query.h"
#include "tests/support/QStringPrint.h"

#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Two queries of a real database with different columns, both with a NAME.
class DataSourceTest : public TFirebirdDatabaseTest
{
protected:
  void SetUp() override
  {
    TFirebirdDatabaseTest::SetUp();
    FConnection = OpenEmbedded(Database());
    ExecuteCommitted(*FConnection, QStringLiteral("create table customer (id integer, name varchar(20))"));
    ExecuteCommitted(*FConnection, QStringLiteral("create table item (code varchar(5), name varchar(20), price integer)"));
    ExecuteCommitted(*FConnection, QStringLiteral("insert into customer values (1, 'Ann')"));
    ExecuteCommitted(*FConnection, QStringLiteral("insert into customer values (2, 'Bob')"));
    for (const char* values : {"'A', 'Apple', 3", "'B', 'Bread', 2", "'C', 'Cheese', 9"})
      ExecuteCommitted(*FConnection, QStringLiteral("insert into item values (%1)").arg(QLatin1String(values)));
    for (auto [query, sql] : {std::pair{&FCustomers, "select id, name from customer order by id"},
                              std::pair{&FItems, "select code, name, price from item order by code"}})
    {
      *query = std::make_unique<TIBCQuery>(FConnection.get());
      (*query)->SetSQL(QLatin1String(sql));
      (*query)->Open();
    }
  }
  void TearDown() override
  {
    FCustomers.reset();
    FItems.reset();
    FConnection.reset();
    TFirebirdDatabaseTest::TearDown();
  }

  static QStringList Shown(const TDBGrid& AGrid)
  {
    QStringList shown;
    for (const auto& column : AGrid.Columns())
      shown << column->FieldName();
    const QAbstractItemModel& model = *AGrid.View().model();
    for (int row = 0; row < model.rowCount(); ++row)
      shown << model.data(model.index(row, 1)).toString();
    return shown;
  }

  std::unique_ptr<TIBCConnection> FConnection;
  std::unique_ptr<TIBCQuery> FCustomers;
  std::unique_ptr<TIBCQuery> FItems;
};

} // namespace

// A source moved from one open data set to another: its grid shows the other's columns
// and rows, and a control bound to a field reads the other's field, as after the other
// opened; moved to none, they show nothing.
TEST_F(DataSourceTest, LinkedControlsFollowTheSourceToAnotherOpenDataSet)
{
  TDataSource source(FCustomers.get());
  TDBGrid grid;
  grid.SetDataSource(&source);
  grid.resize(400, 200);
  grid.show();
  TFieldDataLink link;
  link.SetFieldName(QStringLiteral("NAME"));
  link.SetDataSource(&source);
  QStringList read;
  link.OnDataChange = [&read](TFieldDataLink& ALink) { read << (ALink.Field() ? ALink.Field()->AsString() : QStringLiteral("-")); };
  ASSERT_EQ(Shown(grid), (QStringList{"ID", "NAME", "Ann", "Bob"}));
  ASSERT_EQ(link.Field(), &FCustomers->FieldByName(QStringLiteral("NAME")));

  read.clear();
  source.SetDataSet(FItems.get());
  EXPECT_EQ(Shown(grid), (QStringList{"CODE", "NAME", "PRICE", "Apple", "Bread", "Cheese"}));
  EXPECT_EQ(link.Field(), &FItems->FieldByName(QStringLiteral("NAME")));
  EXPECT_EQ(read.value(read.size() - 1), QStringLiteral("Apple"));
  // The first data set can go: nothing holds on to it.
  FCustomers.reset();
  grid.View().viewport()->repaint();
  FItems->Next();
  EXPECT_EQ(link.Field()->AsString(), QStringLiteral("Bread"));

  source.SetDataSet(nullptr);
  EXPECT_EQ(Shown(grid), QStringList());
  EXPECT_EQ(link.Field(), nullptr);
  EXPECT_FALSE(link.Active());
}
