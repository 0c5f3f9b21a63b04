/*
 * Runs a grid over dates, times and time stamps in an embedded Firebird database and checks how
 * typed text is understood. For the filter row, ExpectFilterRows compares the rows left in the
 * grid with those the server picks by the same condition; for cells, TypeIntoCell sends key
 * strokes and reads the stored value back. The custom display formats are reached through
 * GridDateTimeSettings and outlast a test, so the tests that change them put the old ones back
 * through a scope guard.
 */
#include "controls/MyControl.DBGrid.h"
#include "platform/DataSource.h"
#include "platform/DateTimeFormat.h"
#include "platform/Firebird.Query.h"
#include "tests/platform/FirebirdTestConnection.h"

#include <QLineEdit>
#include <QTableView>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A grid over a table of dates, times and time stamps, one row holding today's date.
class MyDBGridDatesTest : public TFirebirdDatabaseTest
{
protected:
  void SetUp() override
  {
    TFirebirdDatabaseTest::SetUp();
    FConnection = OpenEmbedded(Database());
    ExecuteCommitted(*FConnection, QStringLiteral("create table d (id integer not null primary key, dt date, ts timestamp, tm time)"));
    // Row 2 holds fractions of a second, which a displayed text drops, and row 5 is all NULL, so
    // that no comparison may pick it, not even <>. Row 3 follows the clock: the expected rows
    // count on today lying before 2031-05-12.
    for (const char* row : {"1, '2031-12-17', '2031-12-17 00:00:00', '13:05:09'",
                            "2, '2031-12-05', '2031-12-17 13:05:09.5', '13:05:59.9'",
                            "3, current_date, '2031-12-18 13:05', '00:00'",
                            "4, '2031-05-12', '2031-05-12 08:00', '23:59:30'",
                            "5, null, null, null"})
      ExecuteCommitted(*FConnection, QStringLiteral("insert into d values (%1)").arg(QLatin1String(row)));
    FQuery = std::make_unique<TIBCQuery>(FConnection.get());
    FQuery->SetSQL(QStringLiteral("select id, dt, ts, tm from d order by id"));
    FSource = std::make_unique<TDataSource>(FQuery.get());
    FGrid = std::make_unique<TMyDBGrid>();
    FGrid->SetDataSource(FSource.get());
    FQuery->Open();
  }
  void TearDown() override
  {
    // Users go before what they use: the grid was given the source, the source the query and the
    // query the connection.
    FGrid.reset();
    FSource.reset();
    FQuery.reset();
    FConnection.reset();
    TFirebirdDatabaseTest::TearDown();
  }

  struct TFilterCase
  {
    const char* Field;
    const char* Typed;
    QList<int> Ids;
  };

  // Each text typed into the filter row shows the rows of the case, and the server's
  // WHERE clause of the same filter picks the same rows.
  void ExpectFilterRows(const std::vector<TFilterCase>& ACases)
  {
    for (const TFilterCase& c : ACases)
    {
      const TDBGridColumn& column = *FGrid->Columns().FindColumn(QLatin1String(c.Field));
      FGrid->SetColumnFilterText(column, QString::fromUtf8(c.Typed));
      EXPECT_EQ(ShownIds(), c.Ids) << c.Field << " " << c.Typed << ": " << FQuery->Filter().toStdString();
      EXPECT_EQ(IdsWhere(FQuery->Filter()), c.Ids) << FQuery->Filter().toStdString();
      // Clearing the text gives the next case all rows to start from, also when it filters another
      // column.
      FGrid->SetColumnFilterText(column, QString());
    }
  }

  // Types the text into the cell of row 4 in the column named, as a user does, and gives
  // what the server then holds there.
  QString TypeIntoCell(const char* AField, const QString& AText)
  {
    FQuery->Locate(QStringLiteral("ID"), 4);
    FGrid->SetSelectedIndex(FGrid->Columns().FindColumn(QLatin1String(AField))->Index());
    // F2 opens the editor and Return ends it, possibly after a delay, hence the wait. The texts in
    // angle brackets match no stored value, so a failed comparison names the step that stuck.
    QTest::keyClick(&FGrid->View(), Qt::Key_F2);
    QLineEdit* editor = FGrid->InplaceEditor();
    if (!editor)
      return QStringLiteral("<no editor>");
    editor->clear();
    QTest::keyClicks(editor, AText);
    QTest::keyClick(editor, Qt::Key_Return);
    if (!QTest::qWaitFor([&] { return !FGrid->EditorMode(); }))
      return QStringLiteral("<still editing>");
    // The cast makes the server write the value, as in 2031-12-24 18:30:00.0000, so the grid's
    // display formats have no part in the result.
    return QueryText(*FConnection, QStringLiteral("select cast(%1 as varchar(30)) from d where id = 4").arg(QLatin1String(AField)));
  }

  QList<int> ShownIds() const
  {
    QList<int> ids;
    for (int row = 0; row < FQuery->DisplayRowCount(); ++row)
      ids.append(FQuery->RecordValue(row, 0).toInt());
    return ids;
  }

  QList<int> IdsWhere(const QString& ACondition)
  {
    QList<int> ids;
    for (const QString& id : QueryRows(*FConnection, QStringLiteral("select id from d where %1 order by id").arg(ACondition)))
      ids.append(id.toInt());
    return ids;
  }

  std::unique_ptr<TIBCConnection> FConnection;
  std::unique_ptr<TIBCQuery> FQuery;
  std::unique_ptr<TDataSource> FSource;
  std::unique_ptr<TMyDBGrid> FGrid;
};

} // namespace

TEST_F(MyDBGridDatesTest, DatesTypedInTheFilterRowAreReadAsTheServerReadsThem)
{
  // Points put the day first and slashes the month, so 5.12.2031 and 12/5/2031 are both 5
  // December. A date alone compared with a time stamp means midnight: 17.12.2031 picks row 1 and
  // not row 2 at 13:05:09.5.
  ExpectFilterRows({
    {"DT", "17.12.2031", {1}},
    {"DT", "12/17/2031", {1}},
    {"DT", "17-DEC-2031", {1}},
    {"DT", "Dec 17, 2031", {1}},
    {"DT", "TODAY", {3}},
    {"DT", "<> 17.12.2031", {2, 3, 4}},
    {"DT", "> 5.12.2031", {1}},
    {"DT", "<= 12/5/2031", {2, 3, 4}},
    {"TS", "17.12.2031", {1}},
    {"TS", ">= 17.12.2031 13:05", {2, 3}},
    {"TS", "< 12-MAY-2031 8:01", {4}},
    {"TM", "13.05.09", {1}},
    {"TM", "> 13:05:59", {2, 4}},
  });
}

TEST_F(MyDBGridDatesTest, ADateOrTimeTypedAsTheGridShowsItSelectsTheRowsShownWithIt)
{
  const TGridDateTimeSettings saved = GridDateTimeSettings();
  const auto restore = qScopeGuard([&saved] { GridDateTimeSettings() = saved; });
  GridDateTimeSettings().UseCustomFormats = true;
  TFormatSettings& settings = GridDateTimeSettings().FormatSettings;
  settings.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
  settings.DateSeparator = QLatin1Char('/');
  // With the time shown to the minute, a typed 13:05 stands for the whole minute: = picks row 2 at
  // 13:05:09.5, > starts after that minute and leaves it out, >= takes it in. Day first turns
  // 05/12/2031 into 5 December; 12/17/2031 fits no such date and is read month first instead.
  settings.LongTimeFormat = QStringLiteral("hh:nn");
  settings.TimeSeparator = QLatin1Char(':');
  // Shown: DT 17/12/2031, 05/12/2031, today, 12/05/2031; TS 17/12/2031, 17/12/2031 13:05,
  // 18/12/2031 13:05, 12/05/2031 08:00; TM 13:05, 13:05, 00:00, 23:59.
  ExpectFilterRows({
    {"DT", "05/12/2031", {2}},
    {"DT", "= 12/05/2031", {4}},
    {"DT", "> 05/12/2031", {1}},
    {"DT", "12/17/2031", {1}},
    {"TS", "17/12/2031 13:05", {2}},
    {"TS", "17/12/2031", {1}},
    {"TS", "<> 17/12/2031 13:05", {1, 3, 4}},
    {"TS", "> 17/12/2031 13:05", {3}},
    {"TS", ">= 17/12/2031 13:05", {2, 3}},
    {"TS", "< 17/12/2031 13:05", {1, 4}},
    {"TS", "<= 17/12/2031 13:05", {1, 2, 4}},
    {"TM", "13:05", {1, 2}},
    {"TM", "23:59", {4}},
    {"TM", "> 13:05", {4}},
    {"TM", "<= 00:00", {3}},
  });
  // A twelve-hour clock with month names, and a column's own display format.
  settings.ShortDateFormat = QStringLiteral("d mmm yyyy");
  // English month names are set explicitly so that dec is understood under any system locale.
  settings.ShortMonthNames = TFormatSettings::FromLocale(QLocale(QLocale::English)).ShortMonthNames;
  settings.LongTimeFormat = QStringLiteral("h:nn:ss am/pm");
  // The column's own format goes before LongTimeFormat and shows just the hour, so 1 pm covers
  // 13:05:09 and 13:05:59.9 alike, and 12 am is midnight.
  FQuery->FieldByName(QStringLiteral("TM")).SetDisplayFormat(QStringLiteral("h am/pm"));
  ExpectFilterRows({
    {"DT", "17 dec 2031", {1}},
    {"TS", "17 Dec 2031 1:05:09 pm", {2}},
    {"TS", "12 May 2031 8:00:00 am", {4}},
    {"TM", "1 pm", {1, 2}},
    {"TM", "11 pm", {4}},
    {"TM", "12 am", {3}},
  });
}

TEST_F(MyDBGridDatesTest, ADateOrTimeTypedIntoACellAsUsersWriteThemIsStored)
{
  const TGridDateTimeSettings saved = GridDateTimeSettings();
  const auto restore = qScopeGuard([&saved] { GridDateTimeSettings() = saved; });
  FGrid->show();
  // The cases share row 4 and overwrite each other's values. Each stored text differs from the one
  // before it in its column, so a cell left unchanged would fail.
  const struct
  {
    bool Custom;
    const char* Field;
    const char* Typed;
    const char* Stored;
  } cases[] = {
    {false, "DT", "24.12.2031", "2031-12-24"},
    {false, "DT", "12/25/2031", "2031-12-25"},
    {false, "DT", "1-JAN-2032", "2032-01-01"},
    {false, "DT", "2032-01-02", "2032-01-02"},
    {false, "TS", "24.12.2031 18:30", "2031-12-24 18:30:00.0000"},
    {false, "TM", "7.15", "07:15:00.0000"},
    // As the grid shows them in its custom formats, day first.
    {true, "DT", "05/01/2032", "2032-01-05"},
    {true, "TS", "06/01/2032 09:45", "2032-01-06 09:45:00.0000"},
    {true, "TM", "21:10", "21:10:00.0000"},
  };
  for (const auto& c : cases)
  {
    GridDateTimeSettings().UseCustomFormats = c.Custom;
    TFormatSettings& settings = GridDateTimeSettings().FormatSettings;
    settings.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    settings.DateSeparator = QLatin1Char('/');
    settings.LongTimeFormat = QStringLiteral("hh:nn");
    settings.TimeSeparator = QLatin1Char(':');
    EXPECT_EQ(TypeIntoCell(c.Field, QLatin1String(c.Typed)), QLatin1String(c.Stored)) << c.Field << " " << c.Typed;
  }
}
