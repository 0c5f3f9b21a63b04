#pragma once

#include "app/workspace/Reredure.Dialog.DataPump.TableFilter.h"
#include "controls/MyControl.DBGrid.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/DataSet.Fields.h"
#include "platform/MemTable.h"

#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

// Flips the check of each named row of a check-list dialog, then searches the grid for
// ASearch, which leaves AShown rows in sight, and presses OK.
inline void FlipSearchAndAccept(TCheckListDialog& ADialog, const QStringList& ANames, const QString& ASearch, int AShown)
{
  TMemTable& table = *ADialog.MemTableDBGrid;
  for (const QString& name : ANames)
  {
    ASSERT_TRUE(table.Locate(QStringLiteral("NAME"), name));
    table.Edit();
    TField& check = table.FieldByName(QStringLiteral("CHECKBOX"));
    check.SetAsBoolean(!check.AsBoolean());
    table.Post();
  }
  ADialog.DBGrid->SearchPanel().SetSearchingText(ASearch);
  ADialog.DBGrid->ApplySearchFilter();
  ASSERT_EQ(table.RecordCount(), AShown);
  QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
}

// The rows a round of the many-tables filter tests flips: those marked clicked in the
// first round, ORDERS alone in the second.
template <typename TRow, size_t N>
QStringList FlippedRows(const TRow (&ARows)[N], bool ASecondRound)
{
  QStringList flipped;
  for (const TRow& row : ARows)
    if (ASecondRound ? QLatin1String(row.Name) == QLatin1String("ORDERS") : row.Clicked)
      flipped << QLatin1String(row.Name);
  return flipped;
}
