/*
 * Runs the grid against a Firebird query whose table holds 250 rows, the first hundred fetched at
 * the start. One group of tests sets search or filter texts and counts the rows left in the query
 * and in the view's model. The other types into cells: it selects a column, opens the editor with
 * F2, enters a text, presses Return, waits for the editor to close and reads the stored value back
 * over the connection. Where a test binds the grid to a query of its own, it points the grid back
 * at the fixture's source before that query is destroyed.
 */
#include "tests/controls/MyDBGridFirebirdFixture.h"

#include "platform/DBGrid.SearchPanel.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/MessageCapture.h"

#include <QLineEdit>
#include <QTest>

// The search is set while only the first hundred rows are there, so the rows fetched afterwards
// have to pass through it as they arrive, without a second call to apply it.
TEST_F(MyDBGridFirebirdTest, TheSearchFiltersFetchedRowsAndThoseFetchedLater)
{
  // Both words in the names: 21 of the first hundred rows, then 121, 210 to 219 and 221.
  FGrid->SetSearchColumns({QStringLiteral("NAME")});
  FGrid->SearchPanel().SetSearchingText(QStringLiteral("row 21"));
  FGrid->ApplySearchFilter();
  // Row 21 alone: applying the search does not fetch the rest of the result to look for more.
  EXPECT_EQ(FQuery->RecordCount(), 1);
  FetchAllThroughTheView();
  EXPECT_EQ(FQuery->RecordCount(), 13);
  // The view's model has to agree with the query: 21, 121, the ten rows 210 to 219 and 221 make
  // 13.
  EXPECT_EQ(FGrid->View().model()->rowCount(), 13);
  // Numbers from their start: the integer 24 and the price 24.x (of ids 96 to 99), not 124.
  FGrid->SetSearchColumns({QStringLiteral("ID"), QStringLiteral("PRICE")});
  FGrid->SearchPanel().SetSearchingText(QStringLiteral("24"));
  FGrid->ApplySearchFilter();
  const QList<int> ids = ShownIds();
  EXPECT_TRUE(ids.contains(24));
  EXPECT_TRUE(ids.contains(97));
  EXPECT_FALSE(ids.contains(124));
  // The whole result was fetched above, so dropping the search must show the full 250 rows and not
  // just the first hundred.
  FGrid->SearchPanel().CancelSearchFilter();
  EXPECT_EQ(FQuery->RecordCount(), 250);
}

// A grid that leaves its query while its search or its filter row filters gives the
// query back with its own filter: another grid on the query shows every row the query's
// own filter lets through, and the grid that comes back shows no search.
TEST_F(MyDBGridFirebirdTest, AGridThatLeavesAFilteredQueryGivesItsRowsBack)
{
  enum TFilterBy { fbSearch, fbFilterRow, fbBoth };
  // The ways to part: the grid gets no source, gets a source on another query, is destroyed, or
  // outlives its query.
  enum TLeave { lvNoSource, lvOtherSource, lvGridGone, lvQueryGone };
  const struct
  {
    TFilterBy By;
    TLeave Leave;
    // The query's own filter from before; empty for none.
    const char* Own;
    // Rows the query must show once the grid has left it; 0 where the query itself is gone and
    // nothing is left to count.
    int Rows;
  } cases[] = {
    {fbSearch, lvNoSource, "", 250},
    {fbSearch, lvOtherSource, "", 250},
    {fbSearch, lvGridGone, "", 250},
    {fbFilterRow, lvNoSource, "", 250},
    {fbFilterRow, lvOtherSource, "", 250},
    {fbFilterRow, lvGridGone, "", 250},
    {fbBoth, lvNoSource, "ID <= 120", 120},
    {fbBoth, lvGridGone, "ID <= 120", 120},
    // The grid stays, with its search emptied.
    {fbSearch, lvQueryGone, "", 0},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "filter " << c.By << ", leave " << c.Leave << ", own " << c.Own);
    // Some cases destroy the grid or the query, so each pass begins with a new pair instead of
    // what the pass before left behind.
    MakeGrid();
    // With just the first hundred rows fetched, the count would be below 250 without any filter,
    // and the ASSERT_LT below would prove nothing.
    FQuery->FetchRemaining();
    FQuery->SetFilter(QLatin1String(c.Own));
    FQuery->SetFiltered(*c.Own != 0);
    TDataSource otherSource(FQuery.get());
    TMyDBGrid other;
    other.SetDataSource(&otherSource);
    // Both conditions test for the opposite case, so that fbBoth runs through the search and the
    // filter row alike.
    if (c.By != fbFilterRow)
    {
      FGrid->SearchPanel().SetSearchingText(QStringLiteral("row 2"));
      FGrid->ApplySearchFilter();
    }
    if (c.By != fbSearch)
      FGrid->SetColumnFilterText(*FGrid->Columns().FindColumn(QStringLiteral("ID")), QStringLiteral(">= 100"));
    // Makes sure the grid does hide rows before it leaves; otherwise the counts after the switch
    // would match even if nothing had been given back. The case without a query expects 0 rows, so
    // it is measured against the full 250.
    ASSERT_LT(FQuery->RecordCount(), c.Rows ? c.Rows : 250);
    TIBCQuery otherQuery(FConnection.get());
    otherQuery.SetSQL(QStringLiteral("select id, name from t where id < 4"));
    otherQuery.Open();
    TDataSource otherQuerySource(&otherQuery);
    switch (c.Leave)
    {
    case lvNoSource: FGrid->SetDataSource(nullptr); break;
    case lvOtherSource: FGrid->SetDataSource(&otherQuerySource); break;
    case lvGridGone: FGrid.reset(); break;
    case lvQueryGone: FQuery.reset(); break;
    }
    if (FQuery)
    {
      EXPECT_EQ(FQuery->RecordCount(), c.Rows);
      EXPECT_EQ(other.View().model()->rowCount(), c.Rows);
      EXPECT_EQ(FQuery->Filter(), QLatin1String(c.Own));
      EXPECT_EQ(FQuery->Filtered(), *c.Own != 0);
      // Filter text and flag are not enough: a handler still attached to the query would go on
      // filtering for the other grid.
      EXPECT_FALSE(FQuery->OnFilterRecord);
    }
    if (FGrid)
    {
      EXPECT_EQ(FGrid->SearchPanel().SearchingText(), QString());
      // The other query selects ids below 4, so 3 rows. With the old search still at work, "row 2"
      // would leave fewer of them.
      EXPECT_EQ(FGrid->View().model()->rowCount(), c.Leave == lvOtherSource ? 3 : 0);
      EXPECT_EQ(otherQuery.RecordCount(), 3);
    }
    if (FGrid && FQuery)
    {
      // Coming back shows the query's own rows and an empty filter text for ID. It also takes the
      // grid off otherQuerySource, which is destroyed at the end of this pass while the grid lives
      // on.
      FGrid->SetDataSource(FSource.get());
      EXPECT_EQ(FGrid->View().model()->rowCount(), c.Rows);
      EXPECT_EQ(FGrid->ColumnFilterText(*FGrid->Columns().FindColumn(QStringLiteral("ID"))), QString());
    }
    other.SetDataSource(nullptr);
  }
}

// Starts with a hundred rows fetched, so selecting them all has to fetch the other 150 first.
// Selection and model must both reach 250.
TEST_F(MyDBGridFirebirdTest, SelectAllFetchesEveryRow)
{
  FGrid->SetIndicatorOptions({gioShowRowIndicatorEh, gioShowRowselCheckboxesEh});
  FGrid->SelectAll();
  EXPECT_EQ(FGrid->Selection().Rows().Count(), 250);
  EXPECT_EQ(FGrid->View().model()->rowCount(), 250);
  // Fetching to the end must not move the current record: the query stays on its first row.
  EXPECT_EQ(FQuery->RecNo(), 1);
}

// Ctrl+End goes to the last row of the result, not to the last row fetched so far;
// Ctrl+Home comes back to the first.
TEST_F(MyDBGridFirebirdTest, CtrlEndGoesToTheLastRowOfTheResult)
{
  FGrid->show();
  FGrid->View().setFocus();
  ASSERT_EQ(FQuery->RecordCount(), 100);
  QTest::keyClick(&FGrid->View(), Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(FQuery->RecordCount(), 250);
  EXPECT_EQ(FQuery->RecNo(), 250);
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("ID")).AsInteger(), 250);
  EXPECT_EQ(FGrid->View().model()->rowCount(), 250);
  // The view counts rows from 0 and RecNo counts from 1, so record 250 is view row 249.
  EXPECT_EQ(FGrid->View().currentIndex().row(), 249);
  QTest::keyClick(&FGrid->View(), Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(FQuery->RecNo(), 1);
  EXPECT_EQ(FGrid->View().currentIndex().row(), 0);
}

// Each filter text is judged twice: by the rows the query shows under it, and by the count the
// same condition gives as a where clause. If the two differ, the grid's reading of a filter has
// moved away from the server's.
TEST_F(MyDBGridFirebirdTest, TheFilterRowsTextIsAWhereClauseTheServerAgreesWith)
{
  // Where the comma is the decimal separator.
  const TLocaleScope locale(QStringLiteral("de_DE"));
  // The server counts over the whole table, so the query needs its 250 rows too before the two
  // counts can be compared.
  FetchAllThroughTheView();
  const auto column = [&](const char* AName) -> const TDBGridColumn& { return *FGrid->Columns().FindColumn(QLatin1String(AName)); };
  struct TCase
  {
    const char* Field;
    const char* Typed;
    // Expected count, or -1 where the server raises an error. For example, "row 1*" fits 1, 10 to
    // 19 and 100 to 199, which is 111 numbers, but rows 100 and 150 are named O'Brien, which
    // leaves 109. ">= 200" gives 200 to 250, so 51. Quotes inside a typed text stay part of the
    // value, hence 5 rows for O'Brien and none for the text with or in it.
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
      // The query shows no row for such a text, while the server raises an error for it.
      EXPECT_EQ(FQuery->RecordCount(), 0);
    }
    else
    {
      EXPECT_EQ(FQuery->RecordCount(), c.Rows) << c.Typed;
      EXPECT_EQ(CountWhere(FQuery->Filter()), c.Rows) << FQuery->Filter().toStdString();
    }
    // Filters of several columns add up, so this one is emptied before the next case, which may be
    // on another column.
    FGrid->SetColumnFilterText(column(c.Field), QString());
  }
  EXPECT_EQ(FQuery->RecordCount(), 250);
}

// A filter value that makes no condition is told, and the rows and the column's filter
// text stay as they were.
TEST_F(MyDBGridFirebirdTest, AFilterNumberWithAGroupSeparatorIsToldAndLeavesTheRowsAsTheyWere)
{
  const TLocaleScope locale(QStringLiteral("en_US"));
  FetchAllThroughTheView();
  const TDBGridColumn& price = *FGrid->Columns().FindColumn(QStringLiteral("PRICE"));
  FGrid->SetColumnFilterText(price, QStringLiteral("< 2.5"));
  ASSERT_EQ(FQuery->RecordCount(), 9);
  // Created after the valid filter, so that it captures what the refused one reports.
  TMessageCapture boxes;
  FGrid->SetColumnFilterText(price, QStringLiteral("< 2,5"));
  EXPECT_EQ(boxes.OnlyText(), QStringLiteral("'2,5' is not a valid number: the decimals follow \".\", and thousands are not separated"));
  EXPECT_EQ(FGrid->ColumnFilterText(price), QStringLiteral("< 2.5"));
  EXPECT_EQ(FQuery->RecordCount(), 9);
  // The other columns still filter.
  FGrid->SetColumnFilterText(*FGrid->Columns().FindColumn(QStringLiteral("ID")), QStringLiteral("< 5"));
  EXPECT_EQ(FQuery->RecordCount(), 4);
  // Still the one message from the refused text: filtering by ID afterwards must not report it
  // again.
  EXPECT_EQ(boxes.Messages().size(), 1U);
}

// Takes a comma number through the whole path: keys, editor text, posted field and the value the
// database holds.
TEST_F(MyDBGridFirebirdTest, AFloatCellPostsTheNumberTypedWithTheLocalesDecimalComma)
{
  const TLocaleScope locale(QStringLiteral("de_DE"));
  FGrid->show();
  FQuery->Locate(QStringLiteral("ID"), 7);
  FGrid->SetSelectedIndex(FGrid->Columns().FindColumn(QStringLiteral("PRICE"))->Index());
  QTest::keyClick(&FGrid->View(), Qt::Key_F2);
  QLineEdit* editor = FGrid->InplaceEditor();
  ASSERT_TRUE(editor);
  editor->clear();
  // The second comma and the blank are dropped as they are typed, so "3,,2 5" becomes "3,25".
  QTest::keyClicks(editor, QStringLiteral("3,,2 5"));
  EXPECT_EQ(editor->text(), QStringLiteral("3,25"));
  QTest::keyClick(editor, Qt::Key_Return);
  // The editor may close only after Return has been handled by the event loop, so the test waits
  // before it looks at the database.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !FGrid->EditorMode(); }));
  EXPECT_EQ(QueryText(*FConnection, QStringLiteral("select price from t where id = 7")).toDouble(), 3.25);
}

// A separator the locale does not read as a decimal mark leaves the value as it was,
// with the error told: "1,000" in en_US is no 1.
TEST_F(MyDBGridFirebirdTest, AFloatCellRefusesASeparatorTheLocaleDoesNotReadAsDecimals)
{
  FGrid->show();
  const struct
  {
    const char* Locale;
    const char* Typed;
    // The number expected in the table, or null where the text is refused and the value from the
    // last accepted case has to stay.
    const char* Stored;
  } cases[] = {
    {"en_US", "2.5", "2.5"},
    {"en_US", "1,000", nullptr},
    {"en_US", "1,5", nullptr},
    {"C", "3,25", nullptr},
    {"de_DE", "7,5", "7.5"},
    {"de_DE", "1.234,5", nullptr},
    {"en_US", "1e3", "1000"},
  };
  // Carries the last accepted value from case to case: 2.5 must survive "1,000", "1,5" and "3,25",
  // then 7.5 must survive "1.234,5". The first case therefore has to be an accepted one.
  QString stored;
  for (const auto& c : cases)
  {
    const TLocaleScope locale(QLatin1String(c.Locale));
    TMessageCapture boxes;
    FQuery->Locate(QStringLiteral("ID"), 7);
    FGrid->SetSelectedIndex(FGrid->Columns().FindColumn(QStringLiteral("PRICE"))->Index());
    QTest::keyClick(&FGrid->View(), Qt::Key_F2);
    QLineEdit* editor = FGrid->InplaceEditor();
    ASSERT_TRUE(editor);
    editor->clear();
    // Puts the text in as one piece, so what is tested is how the finished text is read at Return
    // and not which keys the editor lets through.
    editor->insert(QLatin1String(c.Typed));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !FGrid->EditorMode(); }));
    // A refused text can leave the row in edit state; cancelling keeps it from reaching the next
    // case.
    if (FQuery->Modified())
      FQuery->Cancel();
    if (c.Stored)
      stored = QLatin1String(c.Stored);
    EXPECT_EQ(QueryText(*FConnection, QStringLiteral("select price from t where id = 7")).toDouble(), stored.toDouble())
      << c.Locale << " " << c.Typed;
    // Stops the test on a wrong count, because the check below reads the text of exactly one
    // message.
    ASSERT_EQ(boxes.Messages().size(), c.Stored ? 0U : 1U) << c.Locale << " " << c.Typed;
    if (!c.Stored)
    {
      EXPECT_TRUE(boxes.OnlyText().contains(QLatin1String("thousands are not separated"))) << boxes.OnlyText().toStdString();
    }
  }
}

// The same rule for an exact decimal column. The result is compared as text, so the two decimals
// of the column count as well: "0,7" has to come back as "0.70".
TEST_F(MyDBGridFirebirdTest, ANumericCellPostsTheNumberTypedWithTheLocalesDecimalComma)
{
  FGrid->show();
  const struct
  {
    const char* Locale;
    const char* Typed;
    const char* Stored;
  } cases[] = {
    {"de_DE", "3,25", "3.25"},
    {"de_DE", " -1234.5 ", "-1234.50"},
    {"fr_FR", "0,7", "0.70"},
    {"en_US", "12.75", "12.75"},
    // A comma that groups thousands is no decimal comma: the value stays, with an error.
    {"en_US", "1,5", nullptr},
    {"de_DE", "1.234,5", nullptr},
  };
  // The last accepted value; 12.75 has to outlast the two refused texts at the end.
  QString stored;
  for (const auto& c : cases)
  {
    const TLocaleScope locale(QLatin1String(c.Locale));
    TMessageCapture boxes;
    FQuery->Locate(QStringLiteral("ID"), 7);
    FGrid->SetSelectedIndex(FGrid->Columns().FindColumn(QStringLiteral("AMOUNT"))->Index());
    QTest::keyClick(&FGrid->View(), Qt::Key_F2);
    QLineEdit* editor = FGrid->InplaceEditor();
    ASSERT_TRUE(editor);
    editor->clear();
    QTest::keyClicks(editor, QLatin1String(c.Typed));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !FGrid->EditorMode(); }));
    if (FQuery->Modified())
      FQuery->Cancel();
    if (c.Stored)
      stored = QLatin1String(c.Stored);
    EXPECT_EQ(QueryText(*FConnection, QStringLiteral("select amount from t where id = 7")), stored) << c.Locale << " " << c.Typed;
    EXPECT_EQ(boxes.Messages().size(), c.Stored ? 0U : 1U) << c.Locale << " " << c.Typed;
  }
}

// A number typed with digits its column cannot keep is refused with a message, and the
// stored value stays: rounded, the row would hold another number than the one typed.
TEST_F(MyDBGridFirebirdTest, ANumberTypedWithDigitsItsColumnCannotKeepIsRefused)
{
  const TLocaleScope locale(QStringLiteral("de_DE"));
  ExecuteCommitted(*FConnection, QStringLiteral("create table kept (id integer not null primary key, fl float, "
                                                "dp double precision, n184 numeric(18,4), n42 numeric(4,2))"));
  ExecuteCommitted(*FConnection, QStringLiteral("insert into kept values (1, 1, 1, 1, 1)"));
  TIBCQuery query(FConnection.get());
  query.SetSQL(QStringLiteral("select * from kept"));
  TDataSource source(&query);
  FGrid->SetDataSource(&source);
  query.Open();
  FGrid->show();
  // FLOAT has 24 significant bits: 16777216 is 2^24 and fits, one more does not. DOUBLE PRECISION
  // has 53, so 9007199254740993, which is 2^53 + 1, is refused. 0.1 is accepted although no binary
  // number equals it, since it reads back as typed. NUMERIC goes by its decimals: -0.00010 loses
  // just a zero, 0.00001 would lose its digit. NUMERIC(4,2) is kept as a 16-bit integer of
  // hundredths, so -327.68 is -32768 and just fits.
  const struct
  {
    const char* Field;
    const char* Typed;
    const char* Stored;
  } cases[] = {
    {"FL", "0,1", "0.1"},
    {"FL", "16777216", "16777216"},
    {"FL", "16777217", nullptr},
    {"FL", "0.30000001", nullptr},
    {"FL", "-1,5e-3", "-0.0015"},
    {"DP", "0.30000000000000004", "0.30000000000000004"},
    {"DP", "9007199254740993", nullptr},
    {"DP", "1.00000000000000001", nullptr},
    {"DP", "-0", "-0"},
    {"N184", "99999999999999,9999", "99999999999999.9999"},
    {"N184", "-0.00010", "-0.0001"},
    {"N184", "1,23456", nullptr},
    {"N184", "0.00001", nullptr},
    {"N42", "-327,68", "-327.68"},
    {"N42", "1.005", nullptr},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.Field) + " " + c.Typed);
    const QString field = QLatin1String(c.Field);
    // Every case starts from 1, so a refused number can be told from an accepted one by the 1
    // still stored. Refresh brings the committed value into the open query.
    ExecuteCommitted(*FConnection, QStringLiteral("update kept set %1 = 1").arg(field));
    query.Refresh();
    TMessageCapture boxes;
    FGrid->SetSelectedIndex(FGrid->Columns().FindColumn(field)->Index());
    QTest::keyClick(&FGrid->View(), Qt::Key_F2);
    QLineEdit* editor = FGrid->InplaceEditor();
    ASSERT_TRUE(editor);
    editor->clear();
    editor->insert(QLatin1String(c.Typed));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !FGrid->EditorMode(); }));
    if (query.Modified())
      query.Cancel();
    const QString stored = QueryText(*FConnection, QStringLiteral("select %1 from kept").arg(field));
    if (c.Stored)
    {
      EXPECT_TRUE(boxes.Messages().empty()) << boxes.OnlyText().toStdString();
      // The NUMERIC columns are compared as text, because 99999999999999.9999 has more digits than
      // a double can tell apart. For FL and DP the number counts and not how it is written.
      if (field.startsWith(QLatin1Char('N')))
        EXPECT_EQ(stored, QLatin1String(c.Stored));
      else
        EXPECT_EQ(stored.toDouble(), QByteArray(c.Stored).toDouble());
      continue;
    }
    EXPECT_EQ(stored.toDouble(), 1.0);
    EXPECT_TRUE(boxes.OnlyText().startsWith(QStringLiteral("'%1' cannot be stored exactly").arg(QLatin1String(c.Typed))))
      << boxes.OnlyText().toStdString();
  }
  // query and source are locals and end with this test, while the grid belongs to the fixture, so
  // it has to let go of them first.
  FGrid->SetDataSource(FSource.get());
}

// A CHAR or VARCHAR of character set OCTETS shows each byte as the character of that
// code; what is typed into its cell is those bytes again, so that a byte above 127 stays
// one byte. A character no byte stands for is refused and the value stays.
TEST_F(MyDBGridFirebirdTest, ABinaryCellTakesTheBytesItShows)
{
  ExecuteCommitted(*FConnection, QStringLiteral("create table bin (id integer not null primary key, "
                                                "ov varchar(6) character set octets, oc char(3) character set octets)"));
  TIBCQuery query(FConnection.get());
  query.SetSQL(QStringLiteral("select * from bin"));
  TDataSource source(&query);
  FGrid->SetDataSource(&source);
  FGrid->show();
  // The first literal is the three bytes FF, 00 and 41: the escape ends before the A, and the
  // length is given because a zero byte would otherwise end the string. OC gets two bytes for its
  // three, and a CHAR of OCTETS is filled up with zero bytes, hence E9FF00. The euro sign has a
  // code above 255, so no byte stands for it.
  const struct
  {
    const char* Field;
    QString Typed;
    const char* Stored;
  } cases[] = {
    {"OV", QString::fromLatin1("\xFF\0A", 3), "x'FF0041'"},
    {"OC", QString::fromLatin1("\xE9\xFF"), "x'E9FF00'"},
    {"OV", QStringLiteral("\u20AC"), nullptr},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.Field) + " " + c.Typed.toStdString());
    // Puts the same bytes back before each case; closing and opening the query below makes the
    // grid read them.
    ExecuteCommitted(*FConnection, QStringLiteral("update or insert into bin values (1, x'FF00', x'FF0000')"));
    query.Close();
    query.Open();
    TMessageCapture boxes;
    FGrid->SetSelectedIndex(FGrid->Columns().FindColumn(QLatin1String(c.Field))->Index());
    QTest::keyClick(&FGrid->View(), Qt::Key_F2);
    QLineEdit* editor = FGrid->InplaceEditor();
    ASSERT_TRUE(editor);
    // The zero bytes are characters of the text too: two characters for the VARCHAR, three for the
    // CHAR. The field name is compared as a std::string because == on two char pointers would
    // compare addresses.
    EXPECT_EQ(editor->text(), QString::fromLatin1("\xFF\0\0", c.Field == std::string("OV") ? 2 : 3));
    editor->clear();
    editor->insert(c.Typed);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !FGrid->EditorMode(); }));
    if (query.Modified())
      query.Cancel();
    // The comparison runs on the server, so the bytes are not converted to text on the way. 'kept'
    // means both columns hold their starting bytes, 'typed' that the edited one holds the new
    // bytes, and 'other' catches anything else, such as E9 stored as two bytes of UTF-8.
    const QString stored = QStringLiteral("select iif(ov = x'FF00' and oc = x'FF0000', 'kept', iif(%1 = %2, 'typed', 'other')) from bin")
                             .arg(QLatin1String(c.Field), QLatin1String(c.Stored ? c.Stored : "''"));
    EXPECT_EQ(QueryText(*FConnection, stored), QLatin1String(c.Stored ? "typed" : "kept"));
    EXPECT_EQ(boxes.Messages().size(), c.Stored ? 0U : 1U) << boxes.OnlyText().toStdString();
  }
  FGrid->SetDataSource(FSource.get());
}

// A cell whose text is typed over and brought back to what it was writes nothing: a NULL
// text stays NULL instead of becoming empty, and the row is not written again.
TEST_F(MyDBGridFirebirdTest, ACellTypedBackToItsTextWritesNothing)
{
  // Runs before the trigger exists, so this update is not counted among the writes.
  ExecuteCommitted(*FConnection, QStringLiteral("update t set name = null where id = 1"));
  ExecuteCommitted(*FConnection, QStringLiteral("create table writes (id integer)"));
  // Logs each update of a row, even one that changes no value, which reading the row back could
  // not show.
  ExecuteCommitted(*FConnection, QStringLiteral("create trigger t_written for t after update as begin insert into writes values (old.id); end"));
  FQuery->Close();
  FQuery->Open();
  FGrid->show();
  // A text, a float and a decimal column, since each has its own way from editor text to field
  // value.
  for (const char* field : {"NAME", "PRICE", "AMOUNT"})
  {
    SCOPED_TRACE(field);
    FQuery->Locate(QStringLiteral("ID"), 1);
    FGrid->SetSelectedIndex(FGrid->Columns().FindColumn(QLatin1String(field))->Index());
    QTest::keyClick(&FGrid->View(), Qt::Key_F2);
    QLineEdit* editor = FGrid->InplaceEditor();
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_End);
    // The 9 and the Backspace leave the text as it was, though the editor has been changed in
    // between.
    QTest::keyClicks(editor, QStringLiteral("9"));
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !FGrid->EditorMode(); }));
  }
  // coalesce tells NULL from an empty text, which could look the same when read back as a string.
  EXPECT_EQ(QueryText(*FConnection, QStringLiteral("select coalesce(name, '<null>') from t where id = 1")), QStringLiteral("<null>"));
  EXPECT_EQ(QueryText(*FConnection, QStringLiteral("select count(*) from writes")), QStringLiteral("0"));
}

// Typing stops at the column's length, counted in characters as the server counts them:
// a longer text would only be refused by the server when the row is written.
TEST_F(MyDBGridFirebirdTest, ATextCellTakesNoMoreCharactersThanItsColumnHolds)
{
  ExecuteCommitted(*FConnection, QStringLiteral("create table lim (id integer not null primary key, c10 char(10), "
                                                "v3 varchar(3) character set utf8)"));
  ExecuteCommitted(*FConnection, QStringLiteral("insert into lim values (1, 'abc', 'x')"));
  TIBCQuery query(FConnection.get());
  query.SetSQL(QStringLiteral("select * from lim"));
  TDataSource source(&query);
  FGrid->SetDataSource(&source);
  FGrid->show();
  // C10 gets eleven letters and keeps ten. V3 gets four characters and keeps three, but the emoji
  // takes two UTF-16 units, so the kept text is four units long. A limit counted in QString units
  // would lose the b.
  const struct
  {
    const char* Field;
    QString Typed;
    QString Stored;
  } cases[] = {
    {"C10", QStringLiteral("XYZWVUTSRQP"), QStringLiteral("XYZWVUTSRQ")},
    {"V3", QStringLiteral("a\U0001F600bc"), QStringLiteral("a\U0001F600b")},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Field);
    query.Close();
    query.Open();
    TMessageCapture boxes;
    FGrid->SetSelectedIndex(FGrid->Columns().FindColumn(QLatin1String(c.Field))->Index());
    QTest::keyClick(&FGrid->View(), Qt::Key_F2);
    QLineEdit* editor = FGrid->InplaceEditor();
    ASSERT_TRUE(editor);
    editor->selectAll();
    editor->del();
    // One character at a time, as typed (key clicks know only ASCII letters).
    for (const uint code : c.Typed.toUcs4())
      editor->insert(QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1));
    // Checked before Return, so it is the editor that stops at the length and not a later cut when
    // posting.
    EXPECT_EQ(editor->text(), c.Stored);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !FGrid->EditorMode(); }));
    EXPECT_TRUE(boxes.Messages().empty()) << boxes.OnlyText().toStdString();
    // trim removes the blanks that fill a CHAR(10) up to its length.
    EXPECT_EQ(QueryText(*FConnection, QStringLiteral("select trim(%1) from lim").arg(QLatin1String(c.Field))), c.Stored);
  }
  FGrid->SetDataSource(FSource.get());
}
