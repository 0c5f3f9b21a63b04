#include "tests/platform/FirebirdTestConnection.h"

#include "platform/DataSetModel.h"
#include "platform/Firebird.Query.h"
#include "platform/MemTable.h"

#include <QHeaderView>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

class DataSetModelTest : public TFirebirdDatabaseTest
{
protected:
  void SetUp() override
  {
    TFirebirdDatabaseTest::SetUp();
    FConnection = OpenEmbedded(Database());
    ExecuteCommitted(*FConnection, QStringLiteral("create table t (id integer not null primary key, name varchar(20), secret varchar(10))"));
    ExecuteCommitted(*FConnection, QStringLiteral("execute block as declare i integer = 1; begin while (i <= 250) do begin "
                                                  "insert into t values (:i, 'row ' || :i, 'x'); i = i + 1; end end"));
    FQuery = std::make_unique<TIBCQuery>(FConnection.get());
    FQuery->SetSQL(QStringLiteral("select id, name, secret from t order by id"));
    FQuery->SetFetchRows(100);
  }
  void TearDown() override
  {
    FQuery.reset();
    FConnection.reset();
    TFirebirdDatabaseTest::TearDown();
  }

  std::unique_ptr<TIBCConnection> FConnection;
  std::unique_ptr<TIBCQuery> FQuery;
};

} // namespace

TEST_F(DataSetModelTest, AViewShowsVisibleFieldsAndFetchesAsItScrolls)
{
  TDataSetModel model(FQuery.get());
  EXPECT_EQ(model.rowCount(), 0);
  FQuery->Open();
  FQuery->FieldByName(QStringLiteral("SECRET")).SetVisible(false);
  FQuery->FieldByName(QStringLiteral("NAME")).SetDisplayLabel(QStringLiteral("Name"));
  EXPECT_EQ(model.columnCount(), 2);
  EXPECT_EQ(model.rowCount(), 100);
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
  EXPECT_EQ(model.data(model.index(41, 1)).toString(), QStringLiteral("row 42"));
  EXPECT_EQ(FQuery->RecNo(), 1);

  QTableView view;
  view.setModel(&model);
  view.resize(400, 300);
  view.show();
  view.scrollToBottom();
  QCoreApplication::processEvents();
  EXPECT_GT(model.rowCount(), 100);
  while (model.canFetchMore(QModelIndex()))
    model.fetchMore(QModelIndex());
  EXPECT_EQ(model.rowCount(), 250);
  EXPECT_EQ(model.data(model.index(249, 0)).toString(), QStringLiteral("250"));
  EXPECT_EQ(model.data(model.index(249, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));

  // A field's get-text event decides what the cell shows for its own record.
  FQuery->FieldByName(QStringLiteral("ID")).OnGetText = [](TField& AField, QString& AText, bool) {
    AText = QStringLiteral("#") + QString::number(AField.AsInteger());
  };
  EXPECT_EQ(model.data(model.index(9, 0)).toString(), QStringLiteral("#10"));

  FQuery->Close();
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.columnCount(), 0);
}

TEST_F(DataSetModelTest, EditingACellPostsOrReportsTheError)
{
  FQuery->Open();
  TDataSetModel model(FQuery.get());
  QStringList errors;
  model.OnError = [&](const QString& AMessage) { errors.append(AMessage); };
  EXPECT_TRUE(model.flags(model.index(4, 1)).testFlag(Qt::ItemIsEditable));
  EXPECT_TRUE(model.setData(model.index(4, 1), QStringLiteral("edited")));
  EXPECT_EQ(model.data(model.index(4, 1)).toString(), QStringLiteral("edited"));
  EXPECT_EQ(QueryText(*FConnection, QStringLiteral("select name from t where id = 5")), QStringLiteral("edited"));

  EXPECT_FALSE(model.setData(model.index(4, 0), QStringLiteral("6")));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(QStringLiteral("PRIMARY or UNIQUE KEY"))) << errors[0].toStdString();
  EXPECT_EQ(FQuery->State(), dsBrowse);
  EXPECT_EQ(model.data(model.index(4, 0)).toString(), QStringLiteral("5"));

  FQuery->FieldByName(QStringLiteral("NAME")).SetReadOnly(true);
  EXPECT_FALSE(model.flags(model.index(4, 1)).testFlag(Qt::ItemIsEditable));
}

TEST(DataSetModelMemTableTest, RowsFollowInsertsDeletesAndOrder)
{
  TMemTable table;
  table.FieldDefs().Add(QStringLiteral("NAME"), ftString, 10);
  table.Open();
  TDataSetModel model(&table);
  for (const char* name : {"b", "c", "a"})
  {
    table.Append();
    table.Fields(0).SetAsString(QLatin1String(name));
    table.Post();
  }
  EXPECT_EQ(model.rowCount(), 3);
  table.SetSortOrder(QStringLiteral("NAME DESC"));
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("c"));
  table.First();
  table.Delete();
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("b"));
}
