/*
 * Sets up a Firebird table, a query, a data source and a grid for tests that derive from it. Rows
 * go from the committed table through the query and the source to the grid, and the helpers look
 * at them from either end: CountWhere asks the database, ShownIds the query. Grid, source, query
 * and connection have to be released in that order.
 */
#pragma once

#include "controls/MyControl.DBGrid.h"
#include "platform/DataSetModel.h"
#include "platform/DataSource.h"
#include "platform/Firebird.Query.h"
#include "tests/platform/FirebirdTestConnection.h"

#include <QTableView>
#include <gtest/gtest.h>
#include <memory>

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
    // Row 50, for example, is O'Brien 50 with the price 12.5 and the amount 500.
    ExecuteCommitted(*FConnection, QStringLiteral("execute block as declare i integer = 1; begin while (i <= 250) do begin "
                                                  "insert into t values (:i, iif(mod(:i, 50) = 0, 'O''Brien ' || :i, 'row ' || :i), "
                                                  ":i / 4.0, :i * 10); i = i + 1; end end"));
    MakeGrid();
  }
  // A new grid over a new query of the table, opened.
  void MakeGrid()
  {
    // Grid and source let go of the old query before the assignment below destroys it.
    FGrid.reset();
    FSource.reset();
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
    // ACondition becomes part of the statement as it is, so it must be valid SQL.
    return QueryText(*FConnection, QStringLiteral("select count(*) from t where ") + ACondition).toInt();
  }
  // The IDs of the rows the query shows, in order.
  QList<int> ShownIds() const
  {
    QList<int> ids;
    for (int row = 0; row < FQuery->DisplayRowCount(); ++row)
      ids.append(FQuery->RecordValue(row, 0).toInt());
    return ids;
  }
  void FetchAllThroughTheView()
  {
    QAbstractItemModel& model = *FGrid->View().model();
    // Fetches batch by batch, as a view does when scrolled, until the model has no more.
    while (model.canFetchMore(QModelIndex()))
      model.fetchMore(QModelIndex());
  }

  std::unique_ptr<TIBCConnection> FConnection;
  std::unique_ptr<TIBCQuery> FQuery;
  std::unique_ptr<TDataSource> FSource;
  std::unique_ptr<TMyDBGrid> FGrid;
};
