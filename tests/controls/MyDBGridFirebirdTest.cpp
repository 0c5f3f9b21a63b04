#include "tests/controls/MyDBGridFirebirdFixture.h"

#include "platform/DBGrid.SearchPanel.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/MessageCapture.h"

#include <QLineEdit>
#include <QTest>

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
  const QList<int> ids = ShownIds();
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
  EXPECT_EQ(FGrid->View().currentIndex().row(), 249);
  QTest::keyClick(&FGrid->View(), Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(FQuery->RecNo(), 1);
  EXPECT_EQ(FGrid->View().currentIndex().row(), 0);
}

TEST_F(MyDBGridFirebirdTest, TheFilterRowsTextIsAWhereClauseTheServerAgreesWith)
{
  // Where the comma is the decimal separator.
  const TLocaleScope locale(QStringLiteral("de_DE"));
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

// A filter value that makes no condition is told, and the rows and the column's filter
// text stay as they were.
TEST_F(MyDBGridFirebirdTest, AFilterNumberWithAGroupSeparatorIsToldAndLeavesTheRowsAsTheyWere)
{
  const TLocaleScope locale(QStringLiteral("en_US"));
  FetchAllThroughTheView();
  const TDBGridColumn& price = *FGrid->Columns().FindColumn(QStringLiteral("PRICE"));
  FGrid->SetColumnFilterText(price, QStringLiteral("< 2.5"));
  ASSERT_EQ(FQuery->RecordCount(), 9);
  TMessageCapture boxes;
  FGrid->SetColumnFilterText(price, QStringLiteral("< 2,5"));
  EXPECT_EQ(boxes.OnlyText(), QStringLiteral("'2,5' is not a valid number: the decimals follow \".\", and thousands are not separated"));
  EXPECT_EQ(FGrid->ColumnFilterText(price), QStringLiteral("< 2.5"));
  EXPECT_EQ(FQuery->RecordCount(), 9);
  // The other columns still filter.
  FGrid->SetColumnFilterText(*FGrid->Columns().FindColumn(QStringLiteral("ID")), QStringLiteral("< 5"));
  EXPECT_EQ(FQuery->RecordCount(), 4);
  EXPECT_EQ(boxes.Messages().size(), 1U);
}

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
  QTest::keyClicks(editor, QStringLiteral("3,,2 5"));
  EXPECT_EQ(editor->text(), QStringLiteral("3,25"));
  QTest::keyClick(editor, Qt::Key_Return);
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
    editor->insert(QLatin1String(c.Typed));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !FGrid->EditorMode(); }));
    if (FQuery->Modified())
      FQuery->Cancel();
    if (c.Stored)
      stored = QLatin1String(c.Stored);
    EXPECT_EQ(QueryText(*FConnection, QStringLiteral("select price from t where id = 7")).toDouble(), stored.toDouble())
      << c.Locale << " " << c.Typed;
    ASSERT_EQ(boxes.Messages().size(), c.Stored ? 0U : 1U) << c.Locale << " " << c.Typed;
    if (!c.Stored)
    {
      EXPECT_TRUE(boxes.OnlyText().contains(QLatin1String("thousands are not separated"))) << boxes.OnlyText().toStdString();
    }
  }
}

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
