#include "controls/MyControl.DBGrid.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/DataSetModel.h"
#include "platform/DataSource.h"
#include "platform/Firebird.Query.h"
#include "tests/platform/FirebirdTestConnection.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A grid over a real query of 250 rows, fetched 100 at a time.
class MyDBGridFirebirdTest : public TFirebirdDatabaseTest
{
protected:
  void SetUp() override
  {
    TFirebirdDatabaseTest::SetUp();
    FConnection = OpenEmbedded(Database());
    ExecuteCommitted(*FConnection, QStringLiteral("create table t (id integer not null primary key, name varchar(40), "
                                                  "price double precision, amount numeric(9, 2))"));
    ExecuteCommitted(*FConnection, QStringLiteral("execute block as declare i integer = 1; begin while (i <= 250) do begin "
                                                  "insert into t values (:i, iif(mod(:i, 50) = 0, 'O''Brien ' || :i, 'row ' || :i), "
                                                  ":i / 4.0, :i * 10); i = i + 1; end end"));
    FQuery = std::make_unique<TIBCQuery>(FConnection.get());
    FQuery->SetSQL(QStringLiteral("select id, name, price, amount from t order by id"));
    FQuery->SetFetchRows(100);
    FSource = std::make_unique<TDataSource>(FQuery.get());
    FGrid = std::make_unique<TMyDBGrid>();
    FGrid->SetDataSource(FSource.get());
    FGrid->resize(640, 400);
    FQuery->Open();
  }
  void TearDown() override
  {
    FGrid.reset();
    FSource.reset();
    FQuery.reset();
    FConnection.reset();
    TFirebirdDatabaseTest::TearDown();
  }
  int CountWhere(const QString& ACondition)
  {
    return QueryText(*FConnection, QStringLiteral("select count(*) from t where ") + ACondition).toInt();
  }
  void FetchAllThroughTheView()
  {
    QAbstractItemModel& model = *FGrid->View().model();
    while (model.canFetchMore(QModelIndex()))
      model.fetchMore(QModelIndex());
  }

  std::unique_ptr<TIBCConnection> FConnection;
  std::unique_ptr<TIBCQuery> FQuery;
  std::unique_ptr<TDataSource> FSource;
  std::unique_ptr<TMyDBGrid> FGrid;
};

} // namespace

TEST_F(MyDBGridFirebirdTest, TheSearchFiltersFetchedRowsAndThoseFetchedLater)
{
  // Both words in the names: 21 of the first hundred rows, then 121, 210 to 219 and 221.
  FGrid->SetSearchColumns({QStringLiteral("NAME")});
  FGrid->SearchPanel().SetSearchingText(QStringLiteral("row 21"));
  FGrid->ApplySearchFilter();
  EXPECT_EQ(FQuery->RecordCount(), 1);
  FetchAllThroughTheView();
  EXPECT_EQ(FQuery->RecordCount(), 13);
  EXPECT_EQ(FGrid->View().model()->rowCount(), 13);
  // Numbers from their start: the integer 24 and the price 24.x (of ids 96 to 99), not 124.
  FGrid->SetSearchColumns({QStringLiteral("ID"), QStringLiteral("PRICE")});
  FGrid->SearchPanel().SetSearchingText(QStringLiteral("24"));
  FGrid->ApplySearchFilter();
  QList<int> ids;
  for (int row = 0; row < FQuery->DisplayRowCount(); ++row)
    ids.append(FQuery->RecordValue(row, 0).toInt());
  EXPECT_TRUE(ids.contains(24));
  EXPECT_TRUE(ids.contains(97));
  EXPECT_FALSE(ids.contains(124));
  FGrid->SearchPanel().CancelSearchFilter();
  EXPECT_EQ(FQuery->RecordCount(), 250);
}

TEST_F(MyDBGridFirebirdTest, SelectAllFetchesEveryRow)
{
  FGrid->SetIndicatorOptions({gioShowRowIndicatorEh, gioShowRowselCheckboxesEh});
  FGrid->SelectAll();
  EXPECT_EQ(FGrid->Selection().Rows().Count(), 250);
  EXPECT_EQ(FGrid->View().model()->rowCount(), 250);
  EXPECT_EQ(FQuery->RecNo(), 1);
}

TEST_F(MyDBGridFirebirdTest, TheFilterRowsTextIsAWhereClauseTheServerAgreesWith)
{
  FetchAllThroughTheView();
  const auto column = [&](const char* AName) -> const TDBGridColumn& { return *FGrid->Columns().FindColumn(QLatin1String(AName)); };
  struct TCase
  {
    const char* Field;
    const char* Typed;
    int Rows;
  };
  const TCase cases[] = {
    {"NAME", "O'Brien", 5},
    {"NAME", "= O'Brien 100", 1},
    {"NAME", "x' or '1'='1", 0},
    {"NAME", "row 1*", 109},
    {"ID", ">= 200", 51},
    {"ID", "1 or 1=1", -1},
    {"PRICE", "< 2,5", 9},
    {"AMOUNT", "1230", 1},
  };
  for (const TCase& c : cases)
  {
    FGrid->SetColumnFilterText(column(c.Field), QString::fromUtf8(c.Typed));
    if (c.Rows < 0)
    {
      // Not a number for a number column: a text the server cannot compare.
      EXPECT_THROW(CountWhere(FQuery->Filter()), Exception) << c.Typed;
      EXPECT_EQ(FQuery->RecordCount(), 0);
    }
    else
    {
      EXPECT_EQ(FQuery->RecordCount(), c.Rows) << c.Typed;
      EXPECT_EQ(CountWhere(FQuery->Filter()), c.Rows) << FQuery->Filter().toStdString();
    }
    FGrid->SetColumnFilterText(column(c.Field), QString());
  }
  EXPECT_EQ(FQuery->RecordCount(), 250);
}

TEST_F(MyDBGridFirebirdTest, AFloatCellPostsTheNumberTypedWithAComma)
{
  FGrid->show();
  FQuery->Locate(QStringLiteral("ID"), 7);
  FGrid->SetSelectedIndex(FGrid->Columns().FindColumn(QStringLiteral("PRICE"))->Index());
  QTest::keyClick(&FGrid->View(), Qt::Key_F2);
  QLineEdit* editor = FGrid->InplaceEditor();
  ASSERT_TRUE(editor);
  editor->clear();
  QTest::keyClicks(editor, QStringLiteral("3,,2 5"));
  EXPECT_EQ(editor->text(), QStringLiteral("3,25"));
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !FGrid->EditorMode(); }));
  EXPECT_EQ(QueryText(*FConnection, QStringLiteral("select price from t where id = 7")).toDouble(), 3.25);
}
