#pragma once

#include "controls/MyControl.DBGrid.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/DataSource.h"
#include "platform/MemTable.h"

#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

// A grid over a memory table of a few kinds of fields, shown offscreen.
class MyDBGridTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FTable.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    FTable.FieldDefs().Add(QStringLiteral("CODE"), ftString, 20);
    FTable.FieldDefs().Add(QStringLiteral("NAME"), ftString, 40);
    FTable.FieldDefs().Add(QStringLiteral("PRICE"), ftFloat);
    FTable.FieldDefs().Add(QStringLiteral("BIG"), ftLargeint);
    FTable.FieldDefs().Add(QStringLiteral("MARK"), ftString, 1);
    FTable.CreateDataSet();
    FSource.SetDataSet(&FTable);
    FGrid = std::make_unique<TMyDBGrid>();
    FGrid->SetDataSource(&FSource);
    FGrid->resize(640, 300);
  }
  void TearDown() override { FGrid.reset(); }

  // Appends a record with the given fields set.
  void Add(const std::vector<std::pair<const char*, QVariant>>& AValues)
  {
    FTable.Append();
    for (const auto& [name, value] : AValues)
      FTable.FieldByName(QLatin1String(name)).SetValue(value);
    FTable.Post();
  }
  // Records 1 to ACount with ID i, CODE "C<i>" and NAME "row <i>".
  void AddRows(int ACount)
  {
    for (int i = 1; i <= ACount; ++i)
      Add({{"ID", i}, {"CODE", QStringLiteral("C%1").arg(i)}, {"NAME", QStringLiteral("row %1").arg(i)}});
    FTable.First();
  }
  // The search panel's text, filtered at once; answers how many rows pass.
  int Search(const QString& AText)
  {
    FGrid->SearchPanel().SetSearchingText(AText);
    FGrid->ApplySearchFilter();
    return FTable.RecordCount();
  }
  // The IDs of the rows the data set shows, in order.
  QList<int> ShownIds() const
  {
    QList<int> ids;
    for (int row = 0; row < FTable.DisplayRowCount(); ++row)
      ids.append(FTable.RecordValue(row, 0).toInt());
    return ids;
  }
  QList<int> SelectedIds() const
  {
    QList<int> ids;
    for (int row = 0; row < FTable.DisplayRowCount(); ++row)
      if (FGrid->Selection().Rows().Contains(FTable.RowBookmark(row)))
        ids.append(FTable.RecordValue(row, 0).toInt());
    return ids;
  }
  int ColumnOf(const char* AFieldName) const { return FGrid->Columns().FindColumn(QLatin1String(AFieldName))->Index(); }
  QTableView& View() const { return FGrid->View(); }

  TMemTable FTable;
  TDataSource FSource;
  std::unique_ptr<TMyDBGrid> FGrid;
};
