/*
 * Checks that a Qt item model over a data set stays in step with it: fetching, editing, rebinding,
 * resets and the row of a record being inserted. The first two tests run on a table of 250 rows in
 * an embedded Firebird database, which the fixture builds anew for each of them; the others fill a
 * TMemTable. A test changes the data set or the model and then reads cell text, row counts or
 * counters connected to the model's signals. The model takes a plain pointer, so the data set is
 * declared before the model and outlives it.
 */
#include "tests/platform/FirebirdTestConnection.h"

#include "platform/DataSetModel.h"
#include "platform/Firebird.Query.h"
#include "platform/MemTable.h"

#include <QCoreApplication>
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
    // Batches of 100 over 250 rows give counts of 100, 200 and 250, so a first count of 100 shows
    // that opening does not read the whole result.
    FQuery->SetFetchRows(100);
  }
  void TearDown() override
  {
    // The query was made from a plain pointer to the connection, so it goes first; the base class
    // follows last, in the reverse order of SetUp.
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
  // The model is bound while the query is still closed, so it starts empty and has to pick up the
  // later Open by itself.
  TDataSetModel model(FQuery.get());
  EXPECT_EQ(model.rowCount(), 0);
  FQuery->Open();
  // Hiding SECRET leaves two of the three fields as columns, and model column 1 is NAME.
  FQuery->FieldByName(QStringLiteral("SECRET")).SetVisible(false);
  FQuery->FieldByName(QStringLiteral("NAME")).SetDisplayLabel(QStringLiteral("Name"));
  EXPECT_EQ(model.columnCount(), 2);
  EXPECT_EQ(model.rowCount(), 100);
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
  EXPECT_EQ(model.data(model.index(41, 1)).toString(), QStringLiteral("row 42"));
  // Model rows count from 0 and RecNo from 1: index 41 showed record 42 above, yet reading it must
  // not move the current record away from 1.
  EXPECT_EQ(FQuery->RecNo(), 1);

  QTableView view;
  view.setModel(&model);
  view.resize(400, 300);
  view.show();
  view.scrollToBottom();
  // The view may ask for more rows only once its events are handled. How many batches it takes is
  // up to the view, so the check after this asks just for more than 100 and the loop fetches the
  // rest.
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
  // Row 9 is not the current record, so AsInteger inside the handler has to read the row being
  // shown: ID 10 gives "#10".
  EXPECT_EQ(model.data(model.index(9, 0)).toString(), QStringLiteral("#10"));

  FQuery->Close();
  // The view is still attached, so closing has to take the rows and columns away from a view in
  // use.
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
  // Row 4 holds id 5. Reading it back with SQL shows that setData posted the value and did not
  // just change the cell.
  EXPECT_EQ(QueryText(*FConnection, QStringLiteral("select name from t where id = 5")), QStringLiteral("edited"));

  // Id 6 already exists, so changing 5 to 6 breaks the primary key. setData turns the error into
  // false and one OnError message, and the edit is undone: the data set is back in browse state
  // and the cell shows 5 again.
  EXPECT_FALSE(model.setData(model.index(4, 0), QStringLiteral("6")));
  // This stops the test when the list is empty, as errors[0] is read next.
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
  // The table is open but empty when the model is bound, so the three rows reach the model through
  // the posts alone.
  TDataSetModel model(&table);
  for (const char* name : {"b", "c", "a"})
  {
    table.Append();
    table.Fields(0).SetAsString(QLatin1String(name));
    table.Post();
  }
  EXPECT_EQ(model.rowCount(), 3);
  // Descending order turns b, c, a into c, b, a; deleting the first record then leaves b on top.
  table.SetSortOrder(QStringLiteral("NAME DESC"));
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("c"));
  table.First();
  table.Delete();
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("b"));
}

// Binding, rebinding and unbinding each tell the views once that everything changed: a
// view lays out every row again on each reset.
TEST(DataSetModelMemTableTest, EachChangeOfDataSetResetsOnce)
{
  TMemTable first;
  TMemTable second;
  TMemTable closed;
  for (TMemTable* table : {&first, &second, &closed})
    table->FieldDefs().Add(QStringLiteral("ID"), ftInteger);
  for (auto [table, rows] : {std::pair{&first, 3}, std::pair{&second, 5}})
  {
    table->Open();
    for (int id = 1; id <= rows; ++id)
    {
      table->Append();
      table->Fields(0).SetAsInteger(id);
      table->Post();
    }
  }
  TDataSetModel model(nullptr);
  int resets = 0;
  QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
  const struct
  {
    TMemTable* Table;
    // The second {&second, 5} binds the data set that is already bound, and {&closed, 0} after
    // nullptr goes from no rows to no rows. Both still count as one reset.
    int Rows;
  } steps[] = {{&first, 3}, {&second, 5}, {&second, 5}, {nullptr, 0}, {&closed, 0}, {&first, 3}, {&closed, 0}};
  for (const auto& step : steps)
  {
    // Starting from 0 at each step keeps a double reset in one step from making up for a missing
    // one in another.
    resets = 0;
    model.SetDataSet(step.Table);
    EXPECT_EQ(resets, 1) << step.Rows;
    EXPECT_EQ(model.rowCount(), step.Rows);
  }
}

// Field changes of a closed data set leave a model that shows nothing alone; opening,
// and closing an open one, reset it.
TEST(DataSetModelMemTableTest, AClosedDataSetResetsTheModelOnlyWhenItShowedRows)
{
  TMemTable table;
  table.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
  TDataSetModel model(&table);
  int resets = 0;
  QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
  // Hides and shows the field again, so nothing differs at the end and only the notice sent around
  // EnableControls can cause a reset.
  const auto changeFieldsWhileDisabled = [&] {
    table.DisableControls();
    // The first call finds no fields in the closed table and makes a persistent one. The second
    // call, after Close, finds that field still there.
    if (table.FieldCount() == 0)
      table.CreatePersistentField(table.FieldDefs().Items(0));
    table.Fields(0).SetVisible(false);
    table.Fields(0).SetVisible(true);
    table.EnableControls();
  };
  changeFieldsWhileDisabled();
  EXPECT_EQ(resets, 0);
  table.Open();
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(model.columnCount(), 1);
  table.Close();
  EXPECT_EQ(resets, 2);
  EXPECT_EQ(model.columnCount(), 0);
  changeFieldsWhileDisabled();
  EXPECT_EQ(resets, 2);
}

TEST(DataSetModelMemTableTest, ARecordBeingInsertedHasItsOwnRowUntilCancelledOrPosted)
{
  TMemTable table;
  table.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
  table.FieldDefs().Add(QStringLiteral("NAME"), ftString, 10);
  table.Open();
  for (int id = 1; id <= 3; ++id)
  {
    table.Append();
    table.Fields(0).SetAsInteger(id);
    table.Post();
  }
  TDataSetModel model(&table);
  QList<int> inserted;
  QList<int> removed;
  int resets = 0;
  QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int AFirst, int) { inserted.append(AFirst); });
  QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex&, int AFirst, int) { removed.append(AFirst); });
  QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
  // Joins one column from top to bottom with commas; an empty cell shows as nothing between two
  // commas, so "1,,2,3" has a blank second row.
  const auto column = [&](int AColumn) {
    QStringList cells;
    for (int row = 0; row < model.rowCount(); ++row)
      cells.append(model.data(model.index(row, AColumn)).toString());
    return cells.join(QLatin1Char(','));
  };

  // Insert goes before the current record; the rows after it move down by one.
  table.SetRecNo(2);
  table.Insert();
  // Record 2 is model row 1, so the new row appears at index 1 and the old record 2 moves to index
  // 2.
  EXPECT_EQ(inserted, QList<int>{1});
  EXPECT_EQ(table.RecNo(), 2);
  EXPECT_EQ(table.RecordCount(), 3);
  // RecordCount leaves out the pending record and DisplayRowCount includes it: 3 against 4. The
  // model's row count follows the second.
  EXPECT_EQ(table.DisplayRowCount(), 4);
  EXPECT_EQ(model.rowCount(), 4);
  EXPECT_EQ(column(0), QStringLiteral("1,,2,3"));
  // A record not yet posted has no bookmark, which is reported as -1.
  EXPECT_EQ(table.RowBookmark(1), -1);
  table.Fields(1).SetAsString(QStringLiteral("typed"));
  EXPECT_EQ(column(1), QStringLiteral(",typed,,"));

  table.Cancel();
  EXPECT_EQ(removed, QList<int>{1});
  EXPECT_EQ(column(0), QStringLiteral("1,2,3"));
  EXPECT_EQ(table.RecNo(), 2);

  // A cell of the row being inserted takes the value without posting it; the row stays
  // where it was shown when it is posted.
  table.Append();
  // Append puts the pending row after the three stored ones, at index 3. The list still holds the
  // 1 from the insert above.
  EXPECT_EQ(inserted, (QList<int>{1, 3}));
  EXPECT_EQ(table.RecNo(), 4);
  EXPECT_TRUE(model.setData(model.index(3, 0), QStringLiteral("9")));
  EXPECT_TRUE(model.setData(model.index(3, 1), QStringLiteral("nine")));
  EXPECT_EQ(table.State(), dsInsert);
  EXPECT_EQ(column(1), QStringLiteral(",,,nine"));
  table.Post();
  EXPECT_EQ(model.rowCount(), 4);
  EXPECT_EQ(table.RecNo(), 4);
  EXPECT_EQ(column(0), QStringLiteral("1,2,3,9"));
  // All changes so far came as single rows added or removed. A reset would make a view drop its
  // selection.
  EXPECT_EQ(resets, 0);

  // Editing a cell of another row posts the record being inserted first.
  table.First();
  table.Insert();
  EXPECT_TRUE(model.setData(model.index(0, 0), QStringLiteral("0")));
  // With the pending row at index 0, row 3 is the record with id 3. Posting keeps the new record
  // at the top, so the index still means the same record afterwards.
  EXPECT_TRUE(model.setData(model.index(3, 1), QStringLiteral("three")));
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_EQ(column(0), QStringLiteral("0,1,2,3,9"));
  EXPECT_EQ(column(1), QStringLiteral(",,,three,nine"));
  EXPECT_EQ(table.RecNo(), 4);

  // A value the field refuses leaves the inserted record as it was.
  table.Insert();
  QStringList errors;
  model.OnError = [&](const QString& AMessage) { errors.append(AMessage); };
  // The insert was made at record 4, so the pending row is index 3. An integer field refuses "x",
  // but unlike the key error on a stored record this leaves the insert open, and the count is five
  // stored rows plus the pending one.
  EXPECT_FALSE(model.setData(model.index(3, 0), QStringLiteral("x")));
  EXPECT_EQ(errors.size(), 1);
  EXPECT_EQ(table.State(), dsInsert);
  EXPECT_EQ(model.rowCount(), 6);
}
