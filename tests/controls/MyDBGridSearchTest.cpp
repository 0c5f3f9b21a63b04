/*
 * Checks which records stay visible when words are typed into the grid's search. A test adds
 * records to the fixture's FTable, may change a setting of FGrid, and calls Search, whose result
 * is compared with the number of rows left; ShownIds tells which ones they are. The search works
 * through the data set's filter, so its effect lasts until another search replaces it or
 * CancelSearchFilter takes it away. Tests that run many cases on the same table therefore clean up
 * between them.
 */
#include "tests/controls/MyDBGridFixture.h"

#include "platform/DataSet.h"
#include "tests/support/MessageCapture.h"

#include <QElapsedTimer>
#include <functional>

namespace {

// One search against a table that holds a single record. Every word has to be found, but each may
// be in another column: "ab cd" finds Abc in one column and xcd in the next.
struct TSearchCase
{
  // Taken as UTF-8. The two clef-like cases differ only in the second half of a surrogate pair, so
  // a match on the first half alone would be wrong.
  const char* Search;
  // Only the fields a case needs are named, each with its value.
  std::vector<std::pair<const char*, QVariant>> Record;
  // For the word 12, the number 123 is found and 512 is not. The text X12 is found because its
  // letter lifts the rule, and so is -512 in BIG, whose minus sign makes it more than digits
  // alone.
  bool Found;
};

// The default settings: numbers from their start in number columns and in texts of
// digits only, words matched anywhere across the columns, upper-cased by the locale.
const TSearchCase SearchCases[] = {
  {"12", {{"ID", 123}}, true},
  {"12", {{"ID", 512}}, false},
  {"12", {{"NAME", QStringLiteral("X12")}}, true},
  {"12", {{"NAME", QStringLiteral("512")}}, false},
  {"12", {{"PRICE", 12.5}}, true},
  {"12", {{"PRICE", 512.5}}, false},
  // BIGINT is no number kind of the rule: only a text of digits alone starts there.
  {"12", {{"BIG", 512}}, false},
  {"12", {{"BIG", -512}}, true},
  {"ab cd", {{"NAME", QStringLiteral("Abc")}, {"CODE", QStringLiteral("xcd")}}, true},
  {"ab cd", {{"NAME", QStringLiteral("ABCD")}}, true},
  {"ab  cd ", {{"NAME", QStringLiteral("ab")}}, false},
  {"café", {{"NAME", QStringLiteral("LE CAFÉ")}}, true},
  {".*", {{"NAME", QStringLiteral("a.*b")}}, true},
  {".*", {{"NAME", QStringLiteral("ab")}}, false},
  {"[(\\", {{"NAME", QStringLiteral("x[(\\y")}}, true},
  {"\U0001D11E", {{"NAME", QStringLiteral("x\U0001D11Ey")}}, true},
  {"\U0001D11E", {{"NAME", QStringLiteral("x\U0001D120y")}}, false},
  // Digits of other scripts are digits.
  {"\u0661\u0662", {{"NAME", QStringLiteral("\u0661\u0662\u0663")}}, true},
  {"\u0661\u0662", {{"NAME", QStringLiteral("\u0663\u0661\u0662")}}, false},
  {"\u0661\u0662", {{"NAME", QStringLiteral("a\u0661\u0662")}}, true},
  // A word of digits keeps the rule among other words.
  {"x 12", {{"NAME", QStringLiteral("x")}, {"ID", 512}}, false},
  {"x 12", {{"NAME", QStringLiteral("x")}, {"ID", 123}}, true},
  {"x 12", {{"NAME", QStringLiteral("x12")}}, true},
};

} // namespace

TEST_F(MyDBGridTest, SearchMatchesWordsAcrossColumnsAndNumbersFromTheirStart)
{
  for (const TSearchCase& c : SearchCases)
  {
    FTable.EmptyTable();
    Add(c.Record);
    EXPECT_EQ(Search(QString::fromUtf8(c.Search)), c.Found ? 1 : 0) << c.Search;
    // Takes the filter off before the next case. The count of 1 that follows shows that a record
    // that wasn't found was only hidden.
    FGrid->SearchPanel().CancelSearchFilter();
    EXPECT_EQ(FTable.RecordCount(), 1);
  }
}

TEST_F(MyDBGridTest, SearchSettingsDecideTheNumberRuleAndWhetherRowsAreFiltered)
{
  // One setting, one search and one record with a single value. Found tells whether the record
  // stays visible, which is not always a match: with SetFiltered(false) the word zzz hides
  // nothing.
  struct TCase
  {
    std::function<void(TMyDBGrid&)> Setting;
    const char* Search;
    std::pair<const char*, QVariant> Value;
    bool Found;
  };
  // A name in SetSearchColumns that no column has is ignored. Once a column is selected only
  // selected columns are searched, so selecting CODE hides the 7 in ID, and selecting ID finds it.
  const TCase cases[] = {
    {[](TMyDBGrid& g) { g.SetSearchNumbersFromStart(false); }, "12", {"ID", 512}, true},
    {[](TMyDBGrid& g) { g.SetSearchNumbersFromStart(false); }, "12", {"NAME", QStringLiteral("512")}, true},
    {[](TMyDBGrid& g) { g.SetSearchNumbersAlwaysFromStart(true); }, "12", {"NAME", QStringLiteral("X12")}, false},
    {[](TMyDBGrid& g) { g.SetSearchNumbersAlwaysFromStart(true); }, "12", {"NAME", QStringLiteral("12X")}, true},
    {[](TMyDBGrid& g) { g.SetFiltered(false); }, "zzz", {"NAME", QStringLiteral("abc")}, true},
    {[](TMyDBGrid& g) { g.SetSearchColumns({QStringLiteral("NAME")}); }, "7", {"ID", 7}, false},
    {[](TMyDBGrid& g) { g.SetSearchColumns({QStringLiteral("NAME"), QStringLiteral("NOSUCH")}); }, "ab", {"NAME", QStringLiteral("ab")}, true},
    {[](TMyDBGrid& g) { g.Columns().FindColumn(QStringLiteral("NAME"))->SetSearchable(false); }, "ab", {"NAME", QStringLiteral("ab")}, false},
    {[](TMyDBGrid& g) { g.Selection().ToggleColumn(g.Columns().FindColumn(QStringLiteral("CODE"))->Index()); }, "7", {"ID", 7}, false},
    {[](TMyDBGrid& g) { g.Selection().ToggleColumn(g.Columns().FindColumn(QStringLiteral("ID"))->Index()); }, "7", {"ID", 7}, true},
    {[](TMyDBGrid& g) { g.SetVisibleByFieldName(QStringLiteral("ID"), false); }, "7", {"ID", 7}, false},
  };
  for (const TCase& c : cases)
  {
    // A new grid for each case keeps one setting from reaching the next. The table is shared, so
    // it is emptied as well.
    FGrid = std::make_unique<TMyDBGrid>();
    FGrid->SetDataSource(&FSource);
    FTable.EmptyTable();
    Add({c.Value});
    // The setting comes after the data source is attached, because several cases look up a column
    // by name and use the result without a check.
    c.Setting(*FGrid);
    EXPECT_EQ(Search(QString::fromUtf8(c.Search)), c.Found ? 1 : 0) << c.Search << " " << c.Value.first;
  }
}

TEST_F(MyDBGridTest, MarkedRowsAndTheDataSetsOwnFilterComeBeforeTheWords)
{
  Add({{"ID", 1}, {"NAME", QStringLiteral("apple")}, {"MARK", QStringLiteral("1")}});
  Add({{"ID", 2}, {"NAME", QStringLiteral("banana")}, {"MARK", QStringLiteral("0")}});
  Add({{"ID", 3}, {"NAME", QStringLiteral("cherry")}});
  Add({{"ID", 4}, {"NAME", QStringLiteral("bandana")}});
  // A row whose MARK equals this value stays visible whatever is searched. That is why apple, row
  // 1, is still shown for "ban".
  FGrid->SetCheckBoxSelectionField(QStringLiteral("MARK"));
  FGrid->SetCheckBoxSelectionValue(QStringLiteral("1"));
  Search(QStringLiteral("ban"));
  EXPECT_EQ(ShownIds(), (QList<int>{1, 2, 4}));

  // The data set's own record filter rejects first, also a marked row.
  FGrid->SearchPanel().CancelSearchFilter();
  // Accepts even ids only, so the marked row 1 now goes, while rows 2 and 4 are left for the words
  // to decide. Of these only bandana contains "dan".
  FTable.OnFilterRecord = [](TDataSet& ADataSet, bool& AAccept) { AAccept = ADataSet.FieldByName(QStringLiteral("ID")).AsInteger() % 2 == 0; };
  FTable.SetFiltered(true);
  FTable.SetFilter(QStringLiteral("ID > 0"));
  EXPECT_EQ(ShownIds(), (QList<int>{2, 4}));
  Search(QStringLiteral("a"));
  EXPECT_EQ(ShownIds(), (QList<int>{2, 4}));
  Search(QStringLiteral("dan"));
  EXPECT_EQ(ShownIds(), (QList<int>{4}));
  // The search never wrote the data set's filter text, and gives the record filter back.
  EXPECT_EQ(FTable.Filter(), QStringLiteral("ID > 0"));
  // Cancelling has to leave the data set's own filter in force, so the even ids are still the only
  // ones shown.
  FGrid->SearchPanel().CancelSearchFilter();
  EXPECT_EQ(ShownIds(), (QList<int>{2, 4}));
  EXPECT_TRUE(FTable.Filtered());
  FTable.OnFilterRecord = nullptr;
  FTable.SetFiltered(false);
  EXPECT_EQ(ShownIds(), (QList<int>{1, 2, 3, 4}));
}

TEST_F(MyDBGridTest, LookupColumnsAreSearchedByTheirResultAndSkippedWhileClosed)
{
  TMemTable kinds;
  kinds.FieldDefs().Add(QStringLiteral("KEY"), ftInteger);
  kinds.FieldDefs().Add(QStringLiteral("TEXT"), ftString, 20);
  kinds.CreateDataSet();
  for (const auto& [key, text] : {std::pair{1, "Apple"}, std::pair{2, "Banana"}})
  {
    kinds.Append();
    kinds.Fields(0).SetAsInteger(key);
    kinds.Fields(1).SetAsString(QLatin1String(text));
    kinds.Post();
  }
  Add({{"ID", 1}, {"BIG", 2}});
  Add({{"ID", 2}, {"BIG", 1}});
  Add({{"ID", 3}, {"BIG", 7}});
  TDBGridColumn& kind = *FGrid->Columns().FindColumn(QStringLiteral("BIG"));
  // BIG is matched with KEY, and the column shows TEXT instead of the number. Row 1 with BIG 2
  // shows Banana, and row 3 with BIG 7 has no partner and shows nothing.
  kind.SetLookup(std::make_unique<TDBGridLookup>(kinds, QStringLiteral("BIG"), QStringLiteral("KEY"), QStringLiteral("TEXT")));
  EXPECT_EQ(kind.DisplayText(0), QStringLiteral("Banana"));
  EXPECT_EQ(kind.DisplayText(2), QString());
  Search(QStringLiteral("banana"));
  EXPECT_EQ(ShownIds(), (QList<int>{1}));
  // The key is not what the column shows.
  Search(QStringLiteral("7"));
  EXPECT_EQ(ShownIds(), (QList<int>{}));

  // A changed lookup row is read anew.
  kinds.First();
  // The first lookup row has key 1, which record 2 refers to, so the new text has to be found
  // there.
  kinds.Edit();
  kinds.Fields(1).SetAsString(QStringLiteral("Avocado"));
  kinds.Post();
  Search(QStringLiteral("avo"));
  EXPECT_EQ(ShownIds(), (QList<int>{2}));

  // With the lookup table closed the column has no text, so it neither matches nor raises an
  // error.
  kinds.Close();
  Search(QStringLiteral("banana"));
  EXPECT_EQ(ShownIds(), (QList<int>{}));
  EXPECT_EQ(kind.DisplayText(0), QString());
}

TEST_F(MyDBGridTest, AColumnWhoseTextCannotBeReadIsLeftOutOfTheSearch)
{
  AddRows(3);
  // Reading NAME fails for one row only. The search must treat that as no match for this column
  // and go on, not stop with the error.
  FTable.FieldByName(QStringLiteral("NAME")).OnGetText = [](TField& AField, QString& AText, bool) {
    if (AField.AsString() == QLatin1String("row 2"))
      throw EDatabaseError(QStringLiteral("unreadable"));
    AText = AField.AsString();
  };
  Search(QStringLiteral("row"));
  EXPECT_EQ(ShownIds(), (QList<int>{1, 3}));
  // Other columns of that row are still searched.
  Search(QStringLiteral("c2"));
  EXPECT_EQ(ShownIds(), (QList<int>{2}));
}

TEST_F(MyDBGridTest, BlankHugeAndEmptySearchesFilterNothingOrEverything)
{
  AddRows(50);
  const auto ownFilter = FTable.OnFilterRecord;
  EXPECT_EQ(Search(QStringLiteral("   ")), 50);
  // Blanks alone install nothing in the data set.
  EXPECT_FALSE(FTable.Filtered());
  EXPECT_FALSE(bool(FTable.OnFilterRecord));

  QElapsedTimer timer;
  timer.start();
  // Two searches with a word of 10000 characters over 50 rows have to end within five seconds
  // together, which would catch a match whose cost grows steeply with the length of the word.
  EXPECT_EQ(Search(QString(10000, QLatin1Char('r'))), 0);
  EXPECT_EQ(Search(QStringLiteral("row ") + QString(10000, QLatin1Char('1'))), 0);
  EXPECT_LT(timer.elapsed(), 5000);
  EXPECT_EQ(Search(QString()), 50);
  EXPECT_FALSE(FTable.Filtered());

  FTable.EmptyTable();
  EXPECT_EQ(Search(QStringLiteral("row")), 0);
  EXPECT_EQ(Search(QString()), 0);
}

TEST_F(MyDBGridTest, AFilterThatRaisesIsShownAndTheRowsComeBack)
{
  TMessageCapture capture;
  AddRows(5);
  // Filtered is not switched on here, so the handler first runs when the search starts to filter.
  FTable.OnFilterRecord = [](TDataSet&, bool&) { throw EDatabaseError(QStringLiteral("filter broke")); };
  Search(QStringLiteral("row"));
  EXPECT_EQ(capture.OnlyText(), QStringLiteral("filter broke"));
  // After the error no filter is left in force. Otherwise the rows would stay hidden and the
  // handler would raise again.
  EXPECT_EQ(ShownIds(), (QList<int>{1, 2, 3, 4, 5}));
  EXPECT_FALSE(FTable.Filtered());
}

TEST_F(MyDBGridTest, ARecordChangedUnderATypedSearchIsJudgedByItsNewText)
{
  AddRows(3);
  EXPECT_EQ(Search(QStringLiteral("row")), 3);
  // An edited record is judged again by its new text when the same search filters again.
  FTable.First();
  FTable.Edit();
  FTable.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("gone"));
  FTable.Post();
  // The same word is searched again after the edit, so a result remembered from the first search
  // would wrongly give 3.
  EXPECT_EQ(Search(QStringLiteral("row")), 2);
  EXPECT_EQ(ShownIds(), (QList<int>{2, 3}));
  EXPECT_EQ(Search(QStringLiteral("gone")), 1);
  // The search for "gone" left record 1 as the only visible one, so it is the current record and
  // Edit needs no move first.
  FTable.Edit();
  FTable.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("row again"));
  FTable.Post();
  EXPECT_EQ(Search(QStringLiteral("gone")), 0);
  EXPECT_EQ(Search(QStringLiteral("row")), 3);
  // The same records searched in another column give that column's texts.
  FGrid->SetSearchColumns({QStringLiteral("CODE")});
  EXPECT_EQ(Search(QStringLiteral("c2")), 1);
  EXPECT_EQ(ShownIds(), (QList<int>{2}));
  EXPECT_EQ(Search(QStringLiteral("row")), 0);
}
