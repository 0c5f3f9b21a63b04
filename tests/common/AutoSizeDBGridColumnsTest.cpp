/*
 * Checks how AutoSizeDBGridColumns sets column widths in a grid fed by an in-memory table. SetUp
 * forces the two global autosize options to known values, then links table, source and grid. The
 * tests fill in rows and compare the widths with ones measured in the grid's own font, so the
 * expectations hold whatever font is installed. TearDown puts the options back, since they outlive
 * the fixture.
 */
#include "common/Reredure.Options.Container.h"
#include "common/Reredure.Utils.h"
#include "platform/DBGrid.h"
#include "platform/DataSet.h"
#include "platform/DataSource.h"
#include "platform/MemTable.h"

#include <QFontMetrics>
#include <gtest/gtest.h>
#include <memory>

namespace {

class AutoSizeDBGridColumnsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FSavedAutosize = OptionsContainer()->DBGridsAutosize();
    FSavedMaxRows = OptionsContainer()->DBGridsAutosizeMaxRows();
    OptionsContainer()->SetDBGridsAutosize(true);
    OptionsContainer()->SetDBGridsAutosizeMaxRows(25);
    FTable.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    FTable.FieldDefs().Add(QStringLiteral("NAME"), ftString, 200);
    FTable.FieldDefs().Add(QStringLiteral("NOTE"), ftMemo);
    FTable.CreateDataSet();
    FSource.SetDataSet(&FTable);
    FGrid = std::make_unique<TDBGrid>();
    FGrid->SetDataSource(&FSource);
    // Wide enough that the width limit seen later, in a 400 pixel grid, doesn't cut the long
    // texts.
    FGrid->resize(2000, 300);
  }
  void TearDown() override
  {
    // The grid is attached to FSource, so it goes while source and table still exist.
    FGrid.reset();
    OptionsContainer()->SetDBGridsAutosize(FSavedAutosize);
    OptionsContainer()->SetDBGridsAutosizeMaxRows(FSavedMaxRows);
  }
  void Add(int AId, const QString& AName, const QString& ANote = QString())
  {
    FTable.Append();
    FTable.Fields(0).SetAsInteger(AId);
    FTable.Fields(1).SetAsString(AName);
    if (!ANote.isEmpty())
      FTable.Fields(2).SetAsString(ANote);
    FTable.Post();
  }
  int Width(const QString& AText) const { return QFontMetrics(FGrid->font()).horizontalAdvance(AText); }
  // The room expected beside the text: three times the width of an X.
  int Allowance() const { return 3 * Width(QStringLiteral("X")); }
  int ColumnWidth(int AIndex) const { return FGrid->Columns().Items(AIndex).Width(); }

  TMemTable FTable;
  TDataSource FSource;
  std::unique_ptr<TDBGrid> FGrid;
  bool FSavedAutosize = true;
  int FSavedMaxRows = 25;
};

} // namespace

TEST_F(AutoSizeDBGridColumnsTest, AnEmptyDataSetSizesTheColumnsByTheirTitles)
{
  FGrid->Columns().Items(1).Title().SetCaption(QStringLiteral("A rather long caption"));
  AutoSizeDBGridColumns(*FGrid, false);
  EXPECT_EQ(ColumnWidth(0), Width(QStringLiteral("ID")) + Allowance());
  EXPECT_EQ(ColumnWidth(1), Width(QStringLiteral("A rather long caption")) + Allowance());
  for (const auto& column : FGrid->Columns())
    EXPECT_TRUE(column->Title().TitleButton());
  // The filter row's glyph takes its room.
  FGrid->SetFilterRowVisible(true);
  AutoSizeDBGridColumns(*FGrid, false);
  EXPECT_EQ(ColumnWidth(0), Width(QStringLiteral("ID")) + Allowance() + 16);
}

TEST_F(AutoSizeDBGridColumnsTest, AFullDataSetSizesByTheWidestTextOfTheFirstRows)
{
  // IDs run from 1000 to 40000, and row 30 alone has a very wide name, so the name column tells
  // whether the row limit was kept.
  for (int i = 1; i <= 40; ++i)
    Add(i * 1000, i == 30 ? QString(100, QLatin1Char('W')) : QStringLiteral("  name %1  ").arg(i), QString(60, QLatin1Char('M')));
  // Leaves the cursor on row 7, neither first nor last, so a cursor that isn't put back shows up
  // below. The scroll handler is set only afterwards and doesn't count this move.
  FTable.Locate(QStringLiteral("ID"), 7000);
  int scrolled = 0;
  FTable.AfterScroll = [&](TDataSet&) { ++scrolled; };
  AutoSizeDBGridColumns(*FGrid, false);
  EXPECT_EQ(ColumnWidth(0), Width(QStringLiteral("25000")) + Allowance());
  // Row 30 lies beyond the first 25; the texts are measured without their blanks.
  EXPECT_EQ(ColumnWidth(1), Width(QStringLiteral("name 25")) + Allowance());
  // BLOB texts only when asked for.
  EXPECT_EQ(ColumnWidth(2), Width(QStringLiteral("NOTE")) + Allowance());
  EXPECT_EQ(FTable.FieldByName(QStringLiteral("ID")).AsInteger(), 7000);
  EXPECT_EQ(scrolled, 0);
  EXPECT_FALSE(FTable.ControlsDisabled());

  AutoSizeDBGridColumns(*FGrid, true);
  EXPECT_EQ(ColumnWidth(2), Width(QString(60, QLatin1Char('M'))) + Allowance());

  OptionsContainer()->SetDBGridsAutosizeMaxRows(40);
  FGrid->resize(400, 300);
  AutoSizeDBGridColumns(*FGrid, false);
  // With 40 rows allowed, row 30's 100 letters now count, but the column stops at 200, half of the
  // grid's 400.
  EXPECT_EQ(ColumnWidth(1), 200);

  // Hidden columns keep their width; with the option off only the title buttons change.
  FGrid->Columns().Items(0).SetVisible(false);
  // Cleared so that the last check proves the button is set again, even on a hidden column.
  FGrid->Columns().Items(0).Title().SetTitleButton(false);
  const int hidden = ColumnWidth(0);
  OptionsContainer()->SetDBGridsAutosize(false);
  FGrid->Columns().Items(1).SetWidth(33);
  AutoSizeDBGridColumns(*FGrid, true);
  EXPECT_EQ(ColumnWidth(0), hidden);
  EXPECT_EQ(ColumnWidth(1), 33);
  EXPECT_TRUE(FGrid->Columns().Items(0).Title().TitleButton());
}
