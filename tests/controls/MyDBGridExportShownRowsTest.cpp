/*
 * Checks that an export holds the rows the grid shows, in its order, even when only part of them
 * has been fetched. SetUp commits a table and opens a grid over it; the tests sort, filter or
 * search, save through the fixture's Save and read the ids back with WrittenIds. Reshow replaces
 * grid, source and query, so that no sort, filter or fetched row carries over to the next save.
 */
#include "platform/DBGrid.SearchPanel.h"
#include "tests/controls/GridExportFixture.h"
#include "tests/support/TestFiles.h"

#include <QRegularExpression>

namespace {

// 250 rows fetched 100 at a time; every 50th name is O'Brien's.
class MyDBGridExportShownRowsTest : public TGridExportTest
{
protected:
  void SetUp() override
  {
    TGridExportTest::SetUp();
    ExecuteCommitted(*FConnection, QStringLiteral("create table t (id integer not null primary key, name varchar(40))"));
    ExecuteCommitted(*FConnection, QStringLiteral("execute block as declare i integer = 1; begin while (i <= 250) do begin "
                                                  "insert into t values (:i, iif(mod(:i, 50) = 0, 'O''Brien ' || :i, 'row ' || :i)); "
                                                  "i = i + 1; end end"));
    ShowTable(100);
    // The SQL file type, filter index 9, is on offer only once the grid has a table name.
    FGrid->SetTableName(QStringLiteral("T"));
  }
  // The ids in the order the file holds them: the first value of each row.
  static QList<int> WrittenIds(const QString& AFileName)
  {
    // The prefixes are those of SQL, JSON and HTML rows. The group is optional, so CSV and text
    // rows match by their leading digits, while a header such as ID;NAME adds no id. Each row has
    // to start a line of its own.
    static const QRegularExpression first(QStringLiteral("^(?:INSERT .* VALUES \\(|\\{\"ID\":|<tr><td align=\"right\">)?(\\d+)"),
                                          QRegularExpression::MultilineOption);
    QList<int> ids;
    for (auto match = first.globalMatch(QString::fromUtf8(ReadTestFile(AFileName))); match.hasNext();)
      ids.append(match.next().captured(1).toInt());
    return ids;
  }
  // A new grid over the table, as a new data view shows it.
  void Reshow()
  {
    // The grid goes before the source it uses, and the source before its query.
    FGrid.reset();
    FSource.reset();
    FQuery.reset();
    ShowTable(100);
    FGrid->SetTableName(QStringLiteral("T"));
  }
};

// Both ends are included, and the sign of AStep picks the comparison: Range(250, 1, -1) counts
// from 250 down to 1. AStep must not be 0.
QList<int> Range(int AFrom, int ATo, int AStep = 1)
{
  QList<int> ids;
  for (int id = AFrom; AStep > 0 ? id <= ATo : id >= ATo; id += AStep)
    ids.append(id);
  return ids;
}

} // namespace

TEST_F(MyDBGridExportShownRowsTest, AFilteredOrSortedGridWritesTheRowsItShowsInItsOrder)
{
  const struct
  {
    const char* Name;
    std::function<void(TIBCQuery&, TMyDBGrid&)> Show;
    QList<int> Ids;
  } cases[] = {
    {"unsorted", [](TIBCQuery&, TMyDBGrid&) {}, Range(1, 250)},
    {"sorted", [](TIBCQuery& AQuery, TMyDBGrid&) { AQuery.SetIndexFieldNames(QStringLiteral("ID DESC")); }, Range(250, 1, -1)},
    {"filtered", [](TIBCQuery& AQuery, TMyDBGrid&) {
       // Keeps 1, 2 and 241 to 250, the latter beyond the first 100 rows fetched.
       AQuery.SetFilter(QStringLiteral("ID > 240 OR ID < 3"));
       AQuery.SetFiltered(true);
     }, Range(1, 2) + Range(241, 250)},
    {"searched", [](TIBCQuery&, TMyDBGrid& AGrid) {
       AGrid.SearchPanel().SetSearchingText(QStringLiteral("Brien"));
       AGrid.ApplySearchFilter();
     }, {50, 100, 150, 200, 250}},
  };
  for (const auto& c : cases)
    for (const auto& [file, filterIndex] : {std::pair{"rows.csv", 3}, {"rows.txt", 2}, {"rows.json", 5}, {"rows.htm", 4}})
    {
      Reshow();
      c.Show(*FQuery, *FGrid);
      EXPECT_EQ(WrittenIds(Save(QLatin1String(file), filterIndex)), c.Ids) << c.Name << " " << file;
    }
}

TEST_F(MyDBGridExportShownRowsTest, TheSQLScriptOfASearchedGridHoldsTheRowsItShows)
{
  FGrid->SearchPanel().SetSearchingText(QStringLiteral("Brien"));
  FGrid->ApplySearchFilter();
  // Moves from id 50 to id 100; the save has to leave the query there.
  FQuery->Next();
  EXPECT_EQ(WrittenIds(Save(QStringLiteral("rows.sql"), 9)), (QList<int>{50, 100, 150, 200, 250}));
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("ID")).AsInteger(), 100);
}

TEST_F(MyDBGridExportShownRowsTest, AHundredThousandRowsAreAllWrittenWhateverTheGridFetched)
{
  // Starts at 251 because SetUp has used the keys 1 to 250.
  ExecuteCommitted(*FConnection, QStringLiteral("execute block as declare i integer = 251; begin while (i <= 100000) do begin "
                                                "insert into t values (:i, 'row ' || :i); i = i + 1; end end"));
  for (const auto& [file, filterIndex] : {std::pair{"many.csv", 3}, {"many.json", 5}, {"many.sql", 9}})
  {
    Reshow();
    const QList<int> ids = WrittenIds(Save(QLatin1String(file), filterIndex));
    EXPECT_EQ(ids.size(), 100000) << file;
    EXPECT_EQ(ids.isEmpty() ? 0 : ids.back(), 100000) << file;
  }
  // Sorted in memory, every row is the grid's own.
  Reshow();
  // Names compare as text, so 'row 99999' comes before 'row 100000' in descending order: 9 is
  // greater than 1 at the first digit.
  FQuery->SetIndexFieldNames(QStringLiteral("NAME DESC"));
  const QList<int> ids = WrittenIds(Save(QStringLiteral("sorted.csv"), 3));
  EXPECT_EQ(ids.size(), 100000);
  EXPECT_EQ(ids.isEmpty() ? 0 : ids.front(), 99999);
}
