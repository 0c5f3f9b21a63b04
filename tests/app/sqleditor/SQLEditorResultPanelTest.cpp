// The result panel of the SQL editor: the text table, Show plan, the cell texts and
// editors, and the panel's commands, driven through the frame's widgets on embedded
// databases.
#include "app/blob/Reredure.Form.BLOBEditor.h"
#include "app/blob/Reredure.Form.HexEditor.h"
#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.ResultPanel.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.Statement.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"
#include "tests/app/sqleditor/SQLEditorRunFixture.h"
#include "common/Reredure.Options.Container.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.PageControl.h"
#include "controls/MyControl.Panel.h"
#include "hexeditor/HexEditor.Editor.DB.h"
#include "platform/Action.h"
#include "platform/DBGrid.Columns.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/DataSet.Fields.h"
#include "platform/Encoding.h"
#include "platform/FileDialogs.h"
#include "platform/Firebird.Query.h"
#include "platform/Firebird.Script.h"
#include "platform/Firebird.Statement.h"
#include "platform/Firebird.Transaction.h"
#include "platform/Skin.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/support/FirebirdArrays.h"
#include "tests/support/FirebirdTestDatabase.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/PageFetches.h"
#include "tests/support/QStringPrint.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

using SQLEditor::TsTabSheet;

namespace {

// Adds to the run fixture a query on a connection of its own, for checking the rules on a plain
// dataset, and helpers that click, repaint and edit the grid of the active tab. The helpers look
// up Active() at each call, so they follow a change of tab.
class SQLEditorResultPanelTest : public SQLEditorRunTest
{
protected:
  // A query of its own, open on the test database.
  std::unique_ptr<TIBCQuery> Open(const QString& ASQL)
  {
    // Connects on first use, after Prepare has built the tables. Later queries share the
    // connection, which the fixture owns; the caller owns the query and must let it go before the
    // fixture does.
    if (!FOwnConnection)
      FOwnConnection = Connect();
    auto query = std::make_unique<TIBCQuery>(FOwnConnection.get());
    query->SetSQL(ASQL);
    query->Open();
    return query;
  }

  // Replaces the whole text of the active tab and handles the events that follow, so that
  // visibility and status can be read straight after the call.
  void ShowPlan(const QString& ASQL)
  {
    Active().FEditor->SetText(ASQL);
    Frame().ActionShowPlan->trigger();
    QApplication::processEvents();
  }

  // Tests compare this count before and after an action, since the history may already hold
  // entries.
  int HistoryCount() { return Frame().MemTableSQLHistory.RecordCount(); }

  // Rows of ID, M (a text BLOB) and B (a binary BLOB) into the table, committed.
  void InsertBlobRows(const QString& ATable, const std::vector<std::tuple<int, QString, QByteArray>>& ARows)
  {
    // Uses a connection of its own and commits, so the rows are visible to transactions that the
    // frame starts later.
    const auto connection = Connect();
    TIBCTransaction& transaction = *CreateTransaction(*connection, false);
    TIBCSQL insert(connection.get());
    insert.SetTransaction(&transaction);
    insert.SetAutoCommit(false);
    // One statement serves all rows: only the parameter values change between executions. The
    // table name is put into the text because a table cannot be a parameter.
    insert.SetSQL(QStringLiteral("insert into %1 (ID, M, B) values (:ID, :M, :B)").arg(ATable));
    for (const auto& [id, memo, bytes] : ARows)
    {
      insert.ParamByName(QStringLiteral("ID")).SetValue(id);
      insert.ParamByName(QStringLiteral("M")).SetValue(memo);
      insert.ParamByName(QStringLiteral("B")).SetValue(bytes);
      insert.Execute();
    }
    transaction.Commit();
  }

  // The pages the frame's connection fetches while the result grid repaints five times.
  qint64 PageFetchesOfFiveRepaints()
  {
    // The view paints only visible cells, so a BLOB outside the viewport would cost no reads and
    // the measurement would pass for nothing. The cell of B in the second row is checked, so the
    // table needs at least two rows and a column B.
    QTableView& view = Active().FResultGrid->View();
    EXPECT_TRUE(view.viewport()->rect().contains(view.visualRect(view.model()->index(1, ColumnOf(QStringLiteral("B"))))));
    // The counter belongs to the connection and keeps growing, so the result is a difference.
    // Nothing else may use the frame's connection in between.
    const qint64 before = PageFetches(*FConnection);
    // grab() renders the viewport at once, whereas update() could merge several requests into a
    // single paint.
    for (int i = 0; i < 5; ++i)
      view.viewport()->grab();
    return PageFetches(*FConnection) - before;
  }

  // Finds the grid column by the name of its field, not by its title. Returns -1 when there is
  // none, which gives an invalid model index further on.
  int ColumnOf(const QString& AFieldName)
  {
    const TDBGridColumns& columns = Active().FResultGrid->Columns();
    for (int i = 0; i < columns.Count(); ++i)
      if (columns.Items(i).Field()->FieldName() == AFieldName)
        return i;
    return -1;
  }

  // Moves the grid to the cell of the field in the row, as a click does.
  void GoToCell(int ARow, const QString& AFieldName)
  {
    TMyDBGrid& grid = *Active().FResultGrid;
    const int column = ColumnOf(AFieldName);
    // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
    // view. The cell has to be scrolled into view for the click to land on it.
    const QRect cell = grid.View().visualRect(grid.View().model()->index(ARow, column));
    QTest::mouseClick(grid.View().viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();
  }

  // Double-clicks the cell of the field in the row and types "ff" into the hex editor
  // that opens, which it closes with OK.
  void HexEditCell(int ARow, const QString& AFieldName)
  {
    // Queued before the double click, because the form runs its own event loop and the click
    // returns only after the form has closed.
    OnModal([](QWidget& AModal) {
      auto* form = dynamic_cast<THexEditorForm*>(&AModal);
      ASSERT_NE(form, nullptr);
      EXPECT_FALSE(form->DBHexEditor->ReadOnlyView());
      form->DBHexEditor->setFocus();
      // Two hex digits typed at the start replace the first byte and leave the rest, so
      // x'1112131415161718' becomes x'ff12131415161718'.
      QTest::keyClicks(form->DBHexEditor, QStringLiteral("ff"));
      form->ButtonOK->click();
    });
    // Selects the cell first, so that currentIndex() below names it and the double click hits the
    // same place.
    GoToCell(ARow, AFieldName);
    QTableView& view = Active().FResultGrid->View();
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.currentIndex()).center());
    QApplication::processEvents();
  }

  // Runs AWhile with the next modal window once it shows.
  static void OnModal(std::function<void(QWidget&)> AWhile)
  {
    // Tries once per pass of the event loop and queues itself again until a modal window is up,
    // then runs the action a single time. AWhile is captured by value because the caller has
    // returned by then; locals it refers to must live until the window has shown, so each call
    // needs a window to follow.
    QTimer::singleShot(0, [AWhile] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal)
      {
        OnModal(AWhile);
        return;
      }
      AWhile(*modal);
    });
  }

  // Null until the first Open().
  std::unique_ptr<TConnection> FOwnConnection;
};

// Row 1 has every column filled, row 2 has a line break in NAME and a B8 but otherwise nulls, and
// row 3 has only its ID. Many expected texts and row counts below rest on these three rows, so a
// change here reaches most tests of the fixture.
const QString TypesScript = QStringLiteral(
  "create table TY (ID integer not null primary key, NAME varchar(10), BIG_NUMBER_WITH_A_LONG_NAME bigint, "
  "U char(16) character set octets, D date, T time, TS timestamp, B blob sub_type 0, M blob sub_type 1, "
  "B8 char(8) character set octets, F double precision);\ncommit;\n"
  "insert into TY values (1, 'one', 5, x'000102030405060708090A0B0C0D0E0F', '2026-01-31', '12:30:00', "
  "'2026-01-31 12:30:00', x'0102', 'memo', x'0102030405060708', 1.5);\n"
  "insert into TY (ID, NAME, B8) values (2, 'two' || ascii_char(10) || 'lines', x'1112131415161718');\n"
  "insert into TY (ID, NAME) values (3, null);");

// A character outside the basic plane: two UTF-16 units.
QString Emoji()
{
  // Four bytes in UTF-8, two units in QString and one character, so a test can tell which of them
  // a size or a cut counts: 250 of them are 1000 bytes and 500 units.
  return QString::fromUtf8("\xF0\x9F\x98\x80");
}

} // namespace

// --- Pure rules ---------------------------------------------------------------------------

TEST(ResultPanelRules, BlobSizesAreCutDecimalUnitsInTheLocale)
{
  // Units step by 1000, not 1024, and at most two decimals are kept, cut and not rounded: 1999 is
  // 1.999 KB and shows 1.99, 999999 stays 999.99 KB instead of becoming 1 MB. Trailing zeros go,
  // so 1500 is 1.5 KB. The locale decides the decimal separator.
  struct TCase
  {
    qint64 Size;
    const char* Locale;
    const char* Text;
  };
  const TCase cases[] = {
    {0, "C", "(BLOB)  0 B"},
    {999, "C", "(BLOB)  999 B"},
    {1000, "C", "(BLOB)  1 KB"},
    {1500, "C", "(BLOB)  1.5 KB"},
    {1536, "C", "(BLOB)  1.53 KB"},
    {1999, "C", "(BLOB)  1.99 KB"},
    {999999, "C", "(BLOB)  999.99 KB"},
    {1000000, "C", "(BLOB)  1 MB"},
    {10485760, "C", "(BLOB)  10.48 MB"},
    {2500000000, "C", "(BLOB)  2.5 GB"},
    {1536, "de_DE", "(BLOB)  1,53 KB"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(SQLEditor::BlobSizeText(c.Size, QLocale(QLatin1String(c.Locale))), QString::fromUtf8(c.Text)) << c.Size;
}

// The first word after blanks and comments decides, in any letter case. Select, with and delete
// get a plan; insert, update and execute are refused. An empty text is told apart from one that
// holds only blanks or comments, as the frame answers the first and ignores the second.
TEST(ResultPanelRules, ShowPlanAnswersByTheFirstWord)
{
  struct TCase
  {
    const char* Text;
    SQLEditor::TPlanKind Kind;
  };
  const TCase cases[] = {
    {"", SQLEditor::pkNoQuery},
    // Blanks are tokens: the frame trims the whole text, but not a selection.
    {"   \n ", SQLEditor::pkNothing},
    {"-- only a comment", SQLEditor::pkNothing},
    {"/* only */ /* comments */", SQLEditor::pkNothing},
    {"select 1 from rdb$database", SQLEditor::pkPlan},
    {"  sElEcT 1 from rdb$database", SQLEditor::pkPlan},
    {"-- first\ndelete from T", SQLEditor::pkPlan},
    {"with X as (select 1 A from rdb$database) select A from X", SQLEditor::pkPlan},
    {"insert into T values (1)", SQLEditor::pkNoPlan},
    {"update T set A = 1", SQLEditor::pkNoPlan},
    {"execute block returns (X int) as begin suspend; end", SQLEditor::pkNoPlan},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(SQLEditor::PlanKind(QString::fromUtf8(c.Text)), c.Kind) << c.Text;
}

// The height is multiplied by 96, divided by the screen's resolution and rounded: 301 at 144 is
// 200.67 and gives 201, while 250 at 120 is exactly 200.
TEST(ResultPanelRules, HeightsAreStoredAt96DotsPerInch)
{
  EXPECT_EQ(SQLEditor::HeightAt96Dpi(300, 144), 200);
  EXPECT_EQ(SQLEditor::HeightAt96Dpi(200, 96), 200);
  EXPECT_EQ(SQLEditor::HeightAt96Dpi(301, 144), 201);
  EXPECT_EQ(SQLEditor::HeightAt96Dpi(250, 120), 200);
  EXPECT_EQ(SQLEditor::HeightAt96Dpi(100, 192), 50);
}

// The middle of 0 and 255 is not whole. White window with black text gives 128 and the reverse
// gives 127, so the blend leans to the window colour and the order of the arguments matters.
TEST(ResultPanelRules, NullTextIsWindowAndTextBlended)
{
  EXPECT_EQ(SQLEditor::NullTextColor(Qt::white, Qt::black), QColor(128, 128, 128));
  EXPECT_EQ(SQLEditor::NullTextColor(QColor(0, 0, 0), QColor(255, 255, 255)), QColor(127, 127, 127));
}

// --- The text table -----------------------------------------------------------------------

TEST_F(SQLEditorResultPanelTest, TextTablesOfResults)
{
  // A table is a line of names, a line of types, a line of dashes and then one line per row, with
  // "|" closing each column. Numbers stand at the right, other values at the left.
  Prepare(TypesScript);
  struct TCase
  {
    const char* SQL;
    QStringList Lines;
  };
  // The widest of name, type and usual value sets a column's width: ID takes 11 and NAME takes 11
  // from "VARCHAR(10)", so with two bars the dashes number 24. The 16 octets print as a GUID whose
  // first three groups have their bytes reversed, 00 01 02 03 becoming 03020100. A null BLOB reads
  // "(blob)", a filled one "(BLOB)". The last case shows the width stopping at 255, while a value
  // of 300 characters is still written whole.
  const TCase cases[] = {
    {"select ID, NAME from TY order by ID",
     {QStringLiteral("         ID|NAME       |"), QStringLiteral("    INTEGER|VARCHAR(10)|"),
      QString(24, QLatin1Char('-')), QStringLiteral("          1|one        |"),
      QStringLiteral("          2|two lines  |"), QStringLiteral("          3|(null)     |")}},
    {"select BIG_NUMBER_WITH_A_LONG_NAME, F from TY where ID < 3 order by ID",
     {QStringLiteral("BIG_NUMBER_WITH_A_LONG_NAME|                       F|"),
      QStringLiteral("                     BIGINT|                 DECIMAL|"), QString(53, QLatin1Char('-')),
      QStringLiteral("                          5|                     1.5|"),
      QStringLiteral("                     (null)|                  (null)|")}},
    {"select U, D, B from TY where ID < 3 order by ID",
     {QStringLiteral("U                                   |D                    |B          |"),
      QStringLiteral("                                    |DATE                 |BLOB BINARY|"),
      QString(71, QLatin1Char('-')),
      QStringLiteral("03020100-0504-0706-0809-0A0B0C0D0E0F|2026-01-31           |(BLOB)     |"),
      QStringLiteral("(null)                              |(null)               |(blob)     |")}},
    {"select cast('a' as varchar(3)) as S, cast(rpad('', 300, 'x') as varchar(300)) as L from rdb$database",
     {QStringLiteral("S         |") + QStringLiteral("L") + QString(254, QLatin1Char(' ')) + QLatin1Char('|'),
      QStringLiteral("VARCHAR(3)|VARCHAR(300)") + QString(243, QLatin1Char(' ')) + QLatin1Char('|'),
      QString(267, QLatin1Char('-')), QStringLiteral("a         |") + QString(300, QLatin1Char('x')) + QLatin1Char('|')}},
  };
  for (const TCase& c : cases)
  {
    // Line breaks separate rows in the output, so splitting on them works only because the one
    // inside 'two\nlines' is written as a blank.
    const auto query = Open(QString::fromUtf8(c.SQL));
    EXPECT_EQ(SQLEditor::ResultAsText(*query).split(QLatin1Char('\n')), c.Lines) << c.SQL;
  }
}

// The longest value of each type fits its column: the columns after it stay in place.
TEST_F(SQLEditorResultPanelTest, TheLongestValueOfEachTypeFitsItsColumn)
{
  // Each case is the longest or most extreme text its type is expected to give: lowest values with
  // their sign, small fractions, exponents, and times with four decimals.
  Prepare(TypesScript);
  const char* const cases[] = {
    "cast(-32768 as smallint)",
    "cast(-2147483648 as integer)",
    "cast(-9223372036854775808 as bigint)",
    "cast(-21474836.48 as numeric(9,2))",
    "cast(-922337203685477.5808 as numeric(18,4))",
    "cast(-9.223372036854775808 as decimal(18,18))",
    "cast(-0.000000000000000001 as numeric(18,18))",
    "-1.7976931348623157e308",
    "cast(-0.000123456789012345 as double precision)",
    "cast(-1.13137854e-20 as float)",
    "cast('2026-12-31' as date)",
    "cast('23:59:59.9999' as time)",
    "cast('2026-12-31 23:59:59.9999' as timestamp)",
  };
  for (const char* value : cases)
  {
    // The second column N is there to be pushed aside: a value too wide for V would move it.
    const auto query = Open(QStringLiteral("select %1 as V, 1 as N from rdb$database").arg(QLatin1String(value)));
    const QStringList lines = SQLEditor::ResultAsText(*query).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4) << value;
    // Values are not cut, so one that is wider than its column makes the row's line longer than
    // the line of names. Equal lengths mean that it fitted.
    EXPECT_EQ(lines[3].size(), lines[0].size()) << value << "\n" << lines.join(QLatin1Char('\n')).toStdString();
  }
}

TEST_F(SQLEditorResultPanelTest, TextTableFetchesEveryRowAndKeepsTheCurrentOne)
{
  Prepare(QStringLiteral("create table N (I integer, TM time, S varchar(8000));\ncommit;\n"
                         "insert into N (I) select row_number() over () from rdb$types rows 50;\n"
                         "insert into N (I, TM, S) values (100, '01:02:03', 'a' || ascii_char(0) || 'b' || ascii_char(13) || 'c' || rpad('', 7990, 'y'));"));
  const auto fetching = Open(QStringLiteral("select I, TM, S from N order by I"));
  fetching->Close();
  // Fetches in blocks of ten, so when the table is asked for, most of the rows have not arrived
  // yet. The query is closed first because the setting is meant for the next opening.
  fetching->SetFetchAll(false);
  fetching->SetFetchRows(10);
  fetching->Open();
  // Four on from the first row is record 5. The rendering has to walk to the end and come back,
  // which the two checks on record number and value confirm.
  fetching->MoveBy(4);
  const QStringList lines = SQLEditor::ResultAsText(*fetching).split(QLatin1Char('\n'));
  // Three heading lines and 51 rows.
  EXPECT_EQ(lines.size(), 3 + 51);
  EXPECT_EQ(fetching->RecNo(), 5);
  EXPECT_EQ(fetching->FieldByName(QStringLiteral("I")).AsInteger(), 5);
  EXPECT_EQ(lines[1].left(22), QStringLiteral("    INTEGER|TIME      "));
  EXPECT_EQ(lines.last().left(34), QStringLiteral("        100|01:02:03             |"));
  // The carriage return has become a blank, as it would break the line, while the zero character
  // is passed on as it is.
  EXPECT_TRUE(lines.last().contains(QStringLiteral("a") + QChar(0) + QStringLiteral("b c"))) << lines.last().toStdString();
  EXPECT_EQ(lines.last().size(), 11 + 1 + 21 + 1 + 5 + 7990 + 1) << "long values are not cut";
}

// --- Show plan ----------------------------------------------------------------------------

TEST_F(SQLEditorResultPanelTest, ShowPlanAnswersAndPreparesWithoutRunning)
{
  Prepare(TypesScript);
  TsTabSheet& tab = Active();
  // Taken before any plan and compared at the very end, so that it covers every ShowPlan call of
  // the test, the refused and the failed ones too.
  const int history = HistoryCount();

  ShowPlan(QStringLiteral("insert into TY (ID) values (9)"));
  EXPECT_EQ(tab.FResultRodizizi->Text(), QStringLiteral("Can't show a plan for the query."));
  EXPECT_EQ(Status(), QStringLiteral("Error."));
  EXPECT_TRUE(tab.FResultRodizizi->isVisible());

  ShowPlan(QString());
  EXPECT_EQ(tab.FResultRodizizi->Text(), QStringLiteral("No query."));

  // The marker shows that a text of comments only is ignored altogether, without even a message;
  // any answer would have overwritten it.
  tab.FResultRodizizi->SetText(QStringLiteral("untouched"));
  ShowPlan(QStringLiteral("-- nothing but a comment"));
  EXPECT_EQ(tab.FResultRodizizi->Text(), QStringLiteral("untouched"));

  // A delete can be planned, which makes it the telling case: had it run, the committed count
  // would be 2 or Commit would be enabled by an open change.
  ShowPlan(QStringLiteral("delete from TY where ID = 1"));
  EXPECT_TRUE(tab.FResultPlanRodizizi->isVisible());
  EXPECT_TRUE(tab.FResultPlanRodizizi->Text().contains(QStringLiteral("TY"))) << tab.FResultPlanRodizizi->Text().toStdString();
  EXPECT_FALSE(tab.FQuery->Active());
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from TY")), QStringLiteral("3"));
  EXPECT_FALSE(Frame().ActionCommit->isEnabled()) << "nothing ran";
  EXPECT_TRUE(Status().startsWith(QStringLiteral("Done in "))) << Status().toStdString();

  ShowPlan(QStringLiteral("with X as (select ID from TY) select * from X where ID = 2"));
  // The key of TY has no name in the script, so the engine names its index RDB$PRIMARY1. Finding
  // it in the plan shows that the condition on ID reached the table through the common table
  // expression.
  EXPECT_TRUE(tab.FResultPlanRodizizi->Text().contains(QStringLiteral("RDB$PRIMARY1"))) << tab.FResultPlanRodizizi->Text().toStdString();
  SavePicture(QStringLiteral("results-plan.png"));

  // Passes the check of the first word and fails only when the engine prepares it, so the message
  // with the column's name comes from the engine.
  ShowPlan(QStringLiteral("select * from TY where NOCOLUMN = 1"));
  EXPECT_EQ(Status(), QStringLiteral("Error."));
  EXPECT_TRUE(tab.FResultRodizizi->Text().contains(QStringLiteral("NOCOLUMN"))) << tab.FResultRodizizi->Text().toStdString();
  EXPECT_EQ(HistoryCount(), history) << "a plan is no run";
}

// A plan runs nothing and closes the result before it: Grid would show an empty grid
// and Text the table of an earlier result, so only Plan stays until the next run.
TEST_F(SQLEditorResultPanelTest, AfterAPlanOnlyThePlanViewCanBeShown)
{
  Prepare(TypesScript);
  TsTabSheet& tab = Active();
  Run(QStringLiteral("select ID, NAME from TY order by ID"));
  // Renders the text table first, so that there is an earlier result which Text could wrongly
  // bring back after the plan.
  Frame().ActionText->trigger();
  ASSERT_TRUE(tab.FResultRodizizi->Text().contains(QStringLiteral("NAME"))) << tab.FResultRodizizi->Text().toStdString();

  ShowPlan(QStringLiteral("select ID from TY where ID = 2"));
  EXPECT_TRUE(tab.FResultPlanRodizizi->isVisible());
  EXPECT_FALSE(Frame().ActionGrid->isEnabled());
  EXPECT_FALSE(Frame().ActionText->isEnabled());
  EXPECT_TRUE(Frame().ActionPlan->isEnabled());

  // The next run opens the query again, and that gives both views something to show.
  Run(QStringLiteral("select ID from TY"));
  EXPECT_TRUE(Frame().ActionGrid->isEnabled());
  EXPECT_TRUE(Frame().ActionText->isEnabled());
}

// --- Views and panel commands -------------------------------------------------------------

TEST_F(SQLEditorResultPanelTest, TextViewRendersOncePerResult)
{
  Prepare(TypesScript);
  Run(QStringLiteral("select ID, NAME from TY order by ID"));
  TsTabSheet& tab = Active();
  // Moves to the second row, so that the check on RecNo can see whether rendering, which reads all
  // rows, returned to where it was.
  tab.FQuery->MoveBy(1);
  Frame().ActionText->trigger();
  EXPECT_TRUE(tab.FResultRodizizi->isVisible());
  EXPECT_TRUE(tab.FResultTextAdded);
  // Three heading lines and the three rows of TY.
  EXPECT_EQ(tab.FResultRodizizi->Lines()->Count(), 6);
  EXPECT_TRUE(tab.FResultRodizizi->Text().contains(QStringLiteral("          2|two lines  |")));
  EXPECT_EQ(tab.FQuery->RecNo(), 2);
  SavePicture(QStringLiteral("results-text.png"));

  // Shown again, the rendering stays as it was.
  tab.FResultRodizizi->SetText(QStringLiteral("kept"));
  Frame().ActionGrid->trigger();
  Frame().ActionText->trigger();
  EXPECT_EQ(tab.FResultRodizizi->Text(), QStringLiteral("kept"));
  // A new result renders anew.
  Run(QStringLiteral("select ID from TY where ID = 3"));
  Frame().ActionText->trigger();
  // Three heading lines and the one row with ID 3; six would mean the rendering of the first
  // result was kept.
  EXPECT_EQ(tab.FResultRodizizi->Lines()->Count(), 4);
}

TEST_F(SQLEditorResultPanelTest, CloseClosesTheQueryAndGridShowsThePanelEmpty)
{
  Prepare(TypesScript);
  Run(QStringLiteral("select ID, NAME from TY"));
  TsTabSheet& tab = Active();
  ASSERT_TRUE(tab.FQuery->Active());
  // Closing the panel closes the query as well, so Grid afterwards can show the panel again but
  // has no rows for it.
  Frame().ActionCloseResult->trigger();
  EXPECT_FALSE(tab.FPanelBottom->isVisible());
  EXPECT_FALSE(tab.FQuery->Active());
  Frame().ActionGrid->trigger();
  EXPECT_TRUE(tab.FPanelBottom->isVisible());
  EXPECT_TRUE(tab.FPanelGrid->isVisible());
  EXPECT_EQ(tab.FResultGrid->View().model()->rowCount(), 0);
  // Text on a closed result renders nothing new.
  tab.FResultRodizizi->SetText(QStringLiteral("old"));
  Frame().ActionText->trigger();
  EXPECT_EQ(tab.FResultRodizizi->Text(), QStringLiteral("old"));
}

TEST_F(SQLEditorResultPanelTest, FetchAllFlipsTheOptionForEveryTabWithoutRunningAgain)
{
  // The sequence numbers each row as it is produced, which turns a second run into something
  // visible: its rows would no longer start at 1.
  Prepare(QStringLiteral("create sequence G;"));
  // Starts with ten rows per fetch, so the query holds 10 of its 40 rows when the option is
  // flipped.
  OptionsContainer()->SetSQLEditorFetchAllEnabled(false);
  OptionsContainer()->SetSQLEditorFetchRowsCount(10);
  Frame().ApplyOptionsToEditorTabs();
  EXPECT_FALSE(Frame().ActionFetchAll->isChecked());
  TsTabSheet& first = Active();
  Run(QStringLiteral("select gen_id(G, 1) as N from rdb$types rows 40"));
  ASSERT_EQ(first.FQuery->RecordCount(), 10);
  // A second tab that is not active when the action runs, to see that the option reaches each tab
  // and not only the one in front.
  Frame().CreateEditorTab(QString());
  TsTabSheet& second = Active();
  Frame().PageControl->SetActivePage(&first);
  QApplication::processEvents();

  Frame().ActionFetchAll->trigger();
  EXPECT_TRUE(OptionsContainer()->SQLEditorFetchAllEnabled());
  EXPECT_TRUE(Frame().ActionFetchAll->isChecked());
  EXPECT_TRUE(second.FQuery->FetchAll());
  // The open query fetches its remaining 30 rows in place, without being opened again.
  EXPECT_EQ(first.FQuery->RecordCount(), 40);
  first.FQuery->First();
  // First row 1 and last row 40 together rule out another run: starting anew, the sequence would
  // go on from the numbers already used.
  EXPECT_EQ(first.FQuery->Fields(0).AsInteger(), 1) << "the statement ran once";
  first.FQuery->Last();
  EXPECT_EQ(first.FQuery->Fields(0).AsInteger(), 40);
  EXPECT_EQ(first.FLabelRecordCount->text(), QStringLiteral("Record count: 40"));
  EXPECT_TRUE(first.FPanelGrid->isVisible());

  Frame().ActionFetchAll->trigger();
  EXPECT_FALSE(OptionsContainer()->SQLEditorFetchAllEnabled());
  EXPECT_FALSE(second.FQuery->FetchAll());
}

// A user whose statement fetches a million rows turns fetching all off from the editor's menu.
TEST_F(SQLEditorResultPanelTest, EditorMenuOffersFetchAllAfterShowPlan)
{
  OptionsContainer()->SetSQLEditorFetchAllEnabled(true);
  Frame().ApplyOptionsToEditorTabs();
  const QList<QAction*> actions = Frame().PopupMenuSQLEditor->actions();
  // The position is looked up, so entries may be added before Show plan; only the three that
  // follow it are fixed. indexOf gives -1 for a missing action, hence the asserts before anything
  // is indexed.
  const qsizetype plan = actions.indexOf(Frame().ActionShowPlan);
  ASSERT_GE(plan, 0);
  ASSERT_LT(plan + 3, actions.size());
  EXPECT_TRUE(actions[plan + 1]->isSeparator());
  EXPECT_EQ(actions[plan + 2], Frame().ActionFetchAll);
  EXPECT_EQ(actions[plan + 3], Frame().ActionShowMinimap);
  EXPECT_TRUE(Frame().ActionFetchAll->isChecked());
  // The menu holds the frame's own action object, so triggering that object is the same as
  // choosing the menu entry.
  Frame().ActionFetchAll->trigger();
  EXPECT_FALSE(OptionsContainer()->SQLEditorFetchAllEnabled());
  EXPECT_FALSE(Frame().ActionFetchAll->isChecked());
}

TEST_F(SQLEditorResultPanelTest, FilterBoxFiltersCountsAndRemembersOnce)
{
  Prepare(TypesScript);
  // All rows are fetched, so the filter works on the complete result and its count can be compared
  // with the total.
  OptionsContainer()->SetSQLEditorFetchAllEnabled(true);
  Frame().ApplyOptionsToEditorTabs();
  Run(QStringLiteral("select ID, NAME from TY order by ID"));
  TsTabSheet& tab = Active();
  QComboBox& box = *tab.FResultFilter;
  EXPECT_EQ(box.objectName(), QStringLiteral("Control_0"));
  EXPECT_EQ(box.lineEdit()->placeholderText(), QStringLiteral("Filter by SQL expression..."));
  // Enters the same expression twice: the filter is applied each time, but the list must hold it
  // once.
  for (int i = 0; i < 2; ++i)
  {
    box.lineEdit()->clear();
    QTest::keyClicks(box.lineEdit(), QStringLiteral("ID > 1"));
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    QApplication::processEvents();
  }
  EXPECT_EQ(tab.FQuery->RecordCount(), 2);
  // With a filter on, the label shows both numbers: the rows with ID 2 and 3, out of three.
  EXPECT_EQ(tab.FLabelRecordCount->text(), QStringLiteral("Record count: 2 of 3"));
  EXPECT_EQ(box.count(), 1);
  EXPECT_EQ(box.itemText(0), QStringLiteral("ID > 1"));
  EXPECT_EQ(tab.FQueryDataCount->SQL().isEmpty(), false);
  SavePicture(QStringLiteral("results-filtered.png"));

  // An expression that does not parse says why; the grid stays usable.
  TMessageCapture messages;
  box.lineEdit()->clear();
  // Neither the operator nor the open quote parses. The text must not be added to the list, and
  // the query must stay open and movable.
  QTest::keyClicks(box.lineEdit(), QStringLiteral("ID >> 'x"));
  QTest::keyClick(box.lineEdit(), Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_EQ(messages.Messages().size(), 1u) << messages.OnlyText().toStdString();
  EXPECT_EQ(box.count(), 1);
  EXPECT_TRUE(tab.FQuery->Active());
  tab.FQuery->First();
  tab.FQuery->Next();
  EXPECT_FALSE(tab.FQuery->Eof());

  // Emptied, every row shows again and nothing is remembered.
  box.lineEdit()->clear();
  QTest::keyClick(box.lineEdit(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(tab.FQuery->RecordCount(), 3);
  EXPECT_EQ(tab.FLabelRecordCount->text(), QStringLiteral("Record count: 3"));
  EXPECT_EQ(box.count(), 1);

  // A new run drops the filter: the box shows none that the rows do not follow, and its
  // list keeps the expression for another pick.
  QTest::keyClicks(box.lineEdit(), QStringLiteral("ID > 1"));
  QTest::keyClick(box.lineEdit(), Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_EQ(tab.FQuery->RecordCount(), 2);
  // Runs with the filter still applied, so a filter that survived the new run would show 2 rows
  // instead of 3.
  Run(QStringLiteral("select ID, NAME from TY order by ID"));
  EXPECT_EQ(tab.FQuery->RecordCount(), 3);
  EXPECT_EQ(tab.FLabelRecordCount->text(), QStringLiteral("Record count: 3"));
  EXPECT_EQ(box.currentText(), QString());
  EXPECT_EQ(box.count(), 1);
}

TEST_F(SQLEditorResultPanelTest, ExportWritesInsertsIntoRereduceFromTheGridRows)
{
  Prepare(TypesScript);
  // Takes two of the three rows, so that two INSERT statements in the file mean the grid's rows
  // were exported and not the table's.
  Run(QStringLiteral("select ID, NAME from TY where ID < 3 order by ID"));
  QTemporaryDir folder;
  const QString target = folder.filePath(QStringLiteral("rows.sql"));
  std::vector<TFileDialogRequest> requests;
  // The handler answers in place of the file dialog and keeps each request, so the test can also
  // check the filter offered. It refers to locals, therefore the previous handler is put back
  // before they go.
  const auto previous = SetFileDialogHandler([&](const TFileDialogRequest& ARequest) {
    requests.push_back(ARequest);
    return TFileDialogAnswer{true, target, 9};
  });
  TMessageCapture messages;
  Frame().ActionExport->trigger();
  SetFileDialogHandler(previous);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].Filter.endsWith(QLatin1String("|SQL files (*.sql)|*.sql")));
  // The result of a query has no table name of its own, so the grid supplies this fixed one for
  // the statements.
  EXPECT_EQ(Active().FResultGrid->TableName(), QStringLiteral("Reredure"));
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("INSERT INTO \"Reredure\""))) << text.toStdString();
  EXPECT_EQ(text.count(QStringLiteral("INSERT INTO")), 2) << text.toStdString();
  EXPECT_TRUE(messages.OnlyText().startsWith(QStringLiteral("Data saved to file "))) << messages.OnlyText().toStdString();
}

TEST_F(SQLEditorResultPanelTest, SortMovesToTheFirstRow)
{
  Prepare(TypesScript);
  OptionsContainer()->SetSQLEditorFetchAllEnabled(true);
  Frame().ApplyOptionsToEditorTabs();
  Run(QStringLiteral("select ID, NAME from TY order by ID"));
  TsTabSheet& tab = Active();
  // Goes to the last row first; from row 1 the test could not tell whether sorting moved anything.
  tab.FQuery->Last();
  QHeaderView& header = *tab.FResultGrid->View().horizontalHeader();
  const int section = ColumnOf(QStringLiteral("ID"));
  // Clicks in the middle of the header section, away from its edges, where a press would begin
  // resizing the column.
  QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                    QPoint(header.sectionViewportPosition(section) + header.sectionSize(section) / 2, 5));
  QApplication::processEvents();
  EXPECT_FALSE(tab.FQuery->IndexFieldNames().isEmpty());
  EXPECT_EQ(tab.FQuery->RecNo(), 1);
}

TEST_F(SQLEditorResultPanelTest, PanelHeightIsStoredAt96DotsPerInch)
{
  // The scaling must be in place before the panel is laid out, and the object stays alive for the
  // whole test. At 144 dots per inch everything is one and a half times its size at 96.
  TSkinManager skin;
  skin.SetScaleMode(smCustomPPI);
  skin.SetPixelsPerInch(144);
  Prepare(TypesScript);
  Run(QStringLiteral("select ID from TY"));
  TsTabSheet& tab = Active();
  QSplitter& splitter = *tab.FResultSplitter;
  QSplitterHandle& handle = *splitter.handle(1);
  const int target = 300;
  // The panel lies below the handle, so moving the handle down by the surplus height leaves
  // exactly 300.
  const int moveBy = tab.FPanelBottom->height() - target;
  QTest::mousePress(&handle, Qt::LeftButton, {}, QPoint(handle.width() / 2, 2));
  // A move with the left button held, built by hand: the button that caused the event is none, the
  // buttons held down include the left one. The splitter drags only while it sees the button held.
  QMouseEvent move(QEvent::MouseMove, QPointF(handle.width() / 2, 2 + moveBy), handle.mapToGlobal(QPointF(handle.width() / 2, 2 + moveBy)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&handle, &move);
  QTest::mouseRelease(&handle, Qt::LeftButton, {}, QPoint(handle.width() / 2, 2 + moveBy));
  QApplication::processEvents();
  ASSERT_EQ(tab.FPanelBottom->height(), target);
  // 300 pixels at 144 dots per inch are 300 * 96 / 144 = 200 as stored, so the panel keeps its
  // apparent height on another screen.
  EXPECT_EQ(Frame().PanelBottomHeight(), 200);
  // The editor and the panel keep their least heights, however far the handle goes.
  QTest::mousePress(&handle, Qt::LeftButton, {}, QPoint(handle.width() / 2, 2));
  // 5000 is far beyond the window, so the drag runs into the limits and the panel must stop at its
  // least height instead of vanishing.
  QMouseEvent far(QEvent::MouseMove, QPointF(handle.width() / 2, 5000), handle.mapToGlobal(QPointF(handle.width() / 2, 5000)),
                  Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&handle, &far);
  QTest::mouseRelease(&handle, Qt::LeftButton, {}, QPoint(handle.width() / 2, 5000));
  EXPECT_GE(tab.FPanelBottom->height(), tab.FPanelBottom->minimumHeight());
  EXPECT_GE(tab.FPanelBottom->minimumHeight(), 150);
}

// --- Cells and their editors --------------------------------------------------------------

TEST_F(SQLEditorResultPanelTest, CellTextsOfNullsAndBlobs)
{
  Prepare(QStringLiteral("create table BL (ID integer, B blob sub_type 0, M blob sub_type 1, N integer);\ncommit;\n"
                         "insert into BL values (1, null, null, null);"));
  {
    const auto connection = Connect();
    TIBCTransaction& transaction = *CreateTransaction(*connection, false);
    TIBCSQL insert(connection.get());
    insert.SetTransaction(&transaction);
    insert.SetAutoCommit(false);
    insert.SetSQL(QStringLiteral("insert into BL values (2, :B, :M, 7)"));
    // Executes one statement twice with different parameters. 1536 bytes become 1.53 KB and 10 *
    // 1024 * 1024 bytes become 10.48 MB, both cut and in steps of 1000.
    insert.ParamByName(QStringLiteral("B")).SetValue(QByteArray(1536, 'a'));
    insert.ParamByName(QStringLiteral("M")).SetValue(QStringLiteral("a") + Emoji().repeated(250));
    insert.Execute();
    insert.ParamByName(QStringLiteral("B")).SetValue(QByteArray(10 * 1024 * 1024, '\x01'));
    insert.ParamByName(QStringLiteral("M")).SetValue(QStringLiteral("line\r\nbreak"));
    insert.Execute();
    transaction.Commit();
  }
  const auto query = Open(QStringLiteral("select ID, B, M, N from BL order by ID, N"));
  // ResultCellText is asked by row number and not for the current record; going to the last row
  // brings all three rows in first.
  query->Last();
  const QLocale c(QLocale::C);
  // Folds the answer into one string for the table below. "[plain]" stands for no answer, meaning
  // the cell keeps its ordinary text, and " [null]" is added when the answer is marked as a null.
  const auto text = [&](int ARow, const char* AField, bool AAsText, bool ASize) {
    const std::optional<SQLEditor::TResultCellText> cell =
      SQLEditor::ResultCellText(*query, ARow, query->FieldByName(QLatin1String(AField)), AAsText, ASize, c);
    return cell ? cell->Text + (cell->Null ? QStringLiteral(" [null]") : QString()) : QStringLiteral("[plain]");
  };
  struct TCase
  {
    int Row;
    const char* Field;
    bool AsText;
    bool Size;
    QString Expected;
  };
  // Texts are cut at 200 units without splitting a pair: 'a' and 99 emoji make 199 units, the next
  // emoji would end at 201, so it is left out and "..." follows. Carriage return and line feed
  // each become a blank, hence two in "line  break". As text comes before by size for a text BLOB
  // when both are asked. A null text BLOB shown as text is simply empty.
  const TCase cases[] = {
    {0, "N", false, false, QStringLiteral("(null) [null]")},
    {0, "B", false, false, QStringLiteral("(blob) [null]")},
    {0, "B", false, true, QStringLiteral("(blob) [null]")},
    {0, "M", true, false, QString()},
    {1, "N", false, false, QStringLiteral("[plain]")},
    {1, "B", false, false, QStringLiteral("[plain]")},
    {1, "B", false, true, QStringLiteral("(BLOB)  1.53 KB")},
    {1, "M", true, false, QStringLiteral("a") + Emoji().repeated(99) + QStringLiteral("...")},
    {2, "B", false, true, QStringLiteral("(BLOB)  10.48 MB")},
    {2, "M", true, true, QStringLiteral("line  break")},
    {2, "M", false, true, QStringLiteral("(BLOB)  11 B")},
  };
  for (const TCase& cs : cases)
    EXPECT_EQ(text(cs.Row, cs.Field, cs.AsText, cs.Size), cs.Expected) << cs.Row << cs.Field << cs.AsText << cs.Size;

  OptionsContainer()->SetDBGridsShowBLOBSize(true);
  OptionsContainer()->SetSQLEditorFetchAllEnabled(true);
  Frame().ApplyOptionsToEditorTabs();
  // Runs the same rows through the frame's grid for the picture; the checks on the texts are done
  // by then.
  Run(QStringLiteral("select ID, B, M, N from BL order by ID, N"));
  SavePicture(QStringLiteral("results-grid-nulls-blobs.png"));
}

// Without the options that show BLOBs as text or by size, a binary BLOB's cell says what
// it holds, "(BLOB)", instead of showing its bytes as characters; a text BLOB's cell
// shows its text.
TEST_F(SQLEditorResultPanelTest, ABinaryBlobCellShowsBlobNotItsBytes)
{
  Prepare(QStringLiteral("create table PB (ID integer, B blob sub_type 0, M blob sub_type 1);"));
  // A real PNG gives bytes that are plainly no text. The second row has the opposite case, a
  // binary BLOB whose bytes are readable, so the decision must come from the field's type and not
  // from the content.
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(image.save(&buffer, "PNG"));
  InsertBlobRows(QStringLiteral("PB"), {{1, QStringLiteral("a text note"), png},
                                        {2, QStringLiteral("text"), QByteArray("plain ASCII bytes")}});
  // Both options are set explicitly, because the test is about the cell when neither of them
  // applies.
  OptionsContainer()->SetDBGridsShowBLOBsAsText(false);
  OptionsContainer()->SetDBGridsShowBLOBSize(false);
  Frame().ApplyOptionsToEditorTabs();
  Run(QStringLiteral("select ID, B, M from PB order by ID"));
  TMyDBGrid& grid = *Active().FResultGrid;
  const QAbstractItemModel& model = *grid.View().model();
  // Asks the model for the display role, the text that the view paints.
  const auto shown = [&](int ARow, const char* AField) {
    return model.data(model.index(ARow, ColumnOf(QLatin1String(AField))), Qt::DisplayRole).toString();
  };
  EXPECT_EQ(shown(0, "B"), QStringLiteral("(BLOB)"));
  EXPECT_EQ(shown(1, "B"), QStringLiteral("(BLOB)")) << "bytes that read as text are no text all the same";
  // The column's own text for the row has to agree with the model, as users of the column do not
  // go through the view.
  EXPECT_EQ(grid.Columns().Items(ColumnOf(QStringLiteral("B"))).DisplayText(0, 10), QStringLiteral("(BLOB)"));
  EXPECT_EQ(shown(0, "M"), QStringLiteral("a text note"));
  EXPECT_EQ(shown(1, "M"), QStringLiteral("text"));
  SavePicture(QStringLiteral("results-grid-binary-blob.png"));
}

// Shown as text, the cells of BLOBs of megabytes, text or binary, read the beginnings
// they show, not the whole BLOBs at each repaint. A binary BLOB's beginning is decoded
// in the encoding its bytes show, also where the bytes read end inside a character.
TEST_F(SQLEditorResultPanelTest, RepaintingHugeBlobsShownAsTextReadsTheirBeginnings)
{
  Prepare(QStringLiteral("create table HB (ID integer, M blob sub_type 1, B blob sub_type 0);"));
  // 45 characters repeated 100000 times, 4.5 million in all, of which a cell shows 200.
  const QString text = QStringLiteral("The quick brown fox jumps over the lazy dog. ").repeated(100000);
  const QString accents = QStringLiteral("\u00E9").repeated(2 * 1024 * 1024);
  // Each accented letter takes two bytes, and the leading 'x' shifts them all to odd offsets. A
  // read of an even number of bytes then ends in the middle of a letter, which must not make the
  // whole beginning look like something other than UTF-8.
  const QByteArray utf8 = (QStringLiteral("x") + accents).toUtf8();
  // A run of E9 bytes is not valid UTF-8, so these have to be decoded one byte per character and
  // show the same accented letter.
  const QByteArray ansi(4 * 1024 * 1024, '\xE9');
  InsertBlobRows(QStringLiteral("HB"), {{1, text, utf8}, {2, text.left(300), ansi}});
  const auto query = Open(QStringLiteral("select ID, M, B from HB order by ID"));
  query->Last();
  const auto cellText = [&](int ARow, const char* AField) {
    return SQLEditor::ResultCellText(*query, ARow, query->FieldByName(QLatin1String(AField)), true, false, QLocale::c())->Text;
  };
  const QString more = QStringLiteral("...");
  EXPECT_EQ(cellText(0, "M"), text.left(200) + more);
  // The 200 characters shown are the 'x' and 199 letters, so the cut counts characters and not the
  // bytes read.
  EXPECT_EQ(cellText(0, "B"), QStringLiteral("x") + accents.left(199) + more);
  EXPECT_EQ(cellText(1, "M"), text.left(200) + more);
  EXPECT_EQ(cellText(1, "B"), accents.left(200) + more);

  OptionsContainer()->SetDBGridsShowBLOBsAsText(true);
  OptionsContainer()->SetSQLEditorFetchAllEnabled(true);
  Frame().ApplyOptionsToEditorTabs();
  Run(QStringLiteral("select ID, M, B from HB order by ID"));
  TMyDBGrid& grid = *Active().FResultGrid;
  for (const char* name : {"M", "B"})
    grid.Columns().Items(ColumnOf(QLatin1String(name))).SetWidth(250);
  QApplication::processEvents();
  // The limit is the number of pages one full read of the binary BLOB takes, for example 512 with
  // pages of 8192 bytes. Reading it whole even once during the five repaints would reach it.
  EXPECT_LT(PageFetchesOfFiveRepaints(), utf8.size() / PageSize(*FConnection))
    << "five repaints read less than one BLOB holds once";
  SavePicture(QStringLiteral("results-grid-huge-blobs.png"));
}

// Shown by size, the cells of binary BLOBs of megabytes ask the engine their lengths
// instead of reading them at each repaint; the sizes shown stay those of their bytes.
TEST_F(SQLEditorResultPanelTest, RepaintingHugeBlobsShownBySizeReadsNoneOfThem)
{
  Prepare(QStringLiteral("create table HS (ID integer, B blob sub_type 0, M blob sub_type 1);"));
  const QByteArray huge(4 * 1024 * 1024, '\x01');
  // The sizes are chosen to show what is counted: 250 emoji are 1000 bytes in UTF-8 and give 1 KB,
  // not 250 or 500 B, and the two line break characters count among the 11 bytes of the other
  // text.
  InsertBlobRows(QStringLiteral("HS"),
                 {{1, QStringLiteral("line\r\nbreak"), huge}, {2, Emoji().repeated(250), QByteArray(1536, 'a')}});
  OptionsContainer()->SetDBGridsShowBLOBSize(true);
  OptionsContainer()->SetSQLEditorFetchAllEnabled(true);
  Frame().ApplyOptionsToEditorTabs();
  Run(QStringLiteral("select ID, B, M from HS order by ID"));
  TMyDBGrid& grid = *Active().FResultGrid;
  const auto cellText = [&](int ARow, const char* AField) {
    // Uses the dataset behind the grid, so the sizes checked are the ones the frame's own query
    // yields.
    const TDataSet& dataSet = *grid.DataSet();
    return SQLEditor::ResultCellText(dataSet, ARow, dataSet.FieldByName(QLatin1String(AField)), false, true, QLocale::c())->Text;
  };
  EXPECT_EQ(cellText(0, "B"), QStringLiteral("(BLOB)  4.19 MB"));
  EXPECT_EQ(cellText(1, "B"), QStringLiteral("(BLOB)  1.53 KB"));
  EXPECT_EQ(cellText(0, "M"), QStringLiteral("(BLOB)  11 B"));
  EXPECT_EQ(cellText(1, "M"), QStringLiteral("(BLOB)  1 KB"));
  // Lets pending paints finish, so that the first painting of the result is not counted among the
  // five.
  QApplication::processEvents();
  EXPECT_LT(PageFetchesOfFiveRepaints(), huge.size() / PageSize(*FConnection))
    << "five repaints read less than the BLOB holds once";
  SavePicture(QStringLiteral("results-grid-huge-blob-sizes.png"));
}

// A text BLOB's size is that of the text it reads as, so it is read once while its row
// stands, not at each repaint; an edited one shows the size of its new text.
TEST_F(SQLEditorResultPanelTest, RepaintingHugeMemosShownBySizeReadsThemOnce)
{
  Prepare(QStringLiteral("create table HT (ID integer, M blob sub_type 1, B blob sub_type 0);"));
  const QString huge(4 * 1024 * 1024, QLatin1Char('x'));
  InsertBlobRows(QStringLiteral("HT"), {{1, huge, QByteArray(3, 'b')}, {2, QStringLiteral("short"), QByteArray(5, 'b')}});
  OptionsContainer()->SetDBGridsShowBLOBSize(true);
  Frame().ApplyOptionsToEditorTabs();
  Run(QStringLiteral("select ID, M, B from HT order by ID"));
  TsTabSheet& tab = Active();
  const auto cellText = [&](int ARow) {
    return SQLEditor::ResultCellText(*tab.FQuery, ARow, tab.FQuery->FieldByName(QStringLiteral("M")), false, true, QLocale::c())
      ->Text;
  };
  // This call and the first painting do the one full read that is allowed; the measurement begins
  // after them.
  EXPECT_EQ(cellText(0), QStringLiteral("(BLOB)  4.19 MB"));
  QApplication::processEvents();
  const QTableView& view = tab.FResultGrid->View();
  // The shared helper looks at column B of the second row, so the huge text in the first row needs
  // its own check that it is painted.
  ASSERT_TRUE(view.viewport()->rect().contains(view.visualRect(view.model()->index(0, ColumnOf(QStringLiteral("M"))))));
  EXPECT_LT(PageFetchesOfFiveRepaints(), huge.size() / PageSize(*FConnection))
    << "five repaints read less than the text BLOB holds once";

  tab.FQuery->First();
  tab.FQuery->Edit();
  // Two accented letters of two bytes and a 't' make 5 bytes. A size remembered from the first
  // reading would still say 4.19 MB, so the edit has to discard it, before Post as well as after.
  tab.FQuery->FieldByName(QStringLiteral("M")).SetAsString(QStringLiteral("\u00E9t\u00E9"));
  EXPECT_EQ(cellText(0), QStringLiteral("(BLOB)  5 B")) << "the text being edited";
  tab.FQuery->Post();
  EXPECT_EQ(cellText(0), QStringLiteral("(BLOB)  5 B")) << "the text posted";
  EXPECT_EQ(cellText(1), QStringLiteral("(BLOB)  5 B"));
}

TEST_F(SQLEditorResultPanelTest, EditorsOfCellsByTheirFields)
{
  Prepare(TypesScript);
  const auto query = Open(QStringLiteral("select ID, NAME, U, B, M, B8 from TY"));
  struct TCase
  {
    const char* Field;
    SQLEditor::TResultCellEditor Editor;
  };
  // Type and length decide: a binary BLOB opens the BLOB editor and eight octets the hex editor.
  // Sixteen octets are shown as a GUID and get no editor, and neither do numbers, strings or text
  // BLOBs.
  const TCase cases[] = {{"ID", SQLEditor::rceNone}, {"NAME", SQLEditor::rceNone}, {"U", SQLEditor::rceNone},
                         {"B", SQLEditor::rceBlobEditor}, {"M", SQLEditor::rceNone}, {"B8", SQLEditor::rceHexEditor}};
  for (const TCase& c : cases)
    EXPECT_EQ(SQLEditor::ResultCellEditorOf(query->FieldByName(QLatin1String(c.Field))), c.Editor) << c.Field;
}

TEST_F(SQLEditorResultPanelTest, HexEditsWriteBackOnlyThroughAKey)
{
  // NK has no primary key and two identical rows, so its visible columns cannot tell one row from
  // the other; only RDB$DB_KEY can.
  Prepare(TypesScript + QStringLiteral("\ncreate table NK (A integer, B8 char(8) character set octets);\ncommit;\n"
                                       "insert into NK values (1, x'0000000000000000');\n"
                                       "insert into NK values (1, x'0000000000000000');"));
  struct TCase
  {
    const char* SQL;
    bool Allowed;
    // Most cases ask about B8, so the field is named only where it differs.
    const char* Field = "B8";
  };
  // Write-back needs one table and its complete key in the result. The primary key must appear
  // under its own name, so "ID as K" is refused, while the database key is accepted even as K. An
  // edited column under an alias, a field that is not binary and a join are refused as well.
  const TCase cases[] = {
    {"select ID, B8 from TY", true},
    {"select B8, NAME, ID from TY", true},
    {"select B8 from TY", false},
    {"select ID as K, B8 from TY", false},
    {"select ID, B8 as X from TY", false, "X"},
    {"select ID, B8 from TY", false, "ID"},
    {"select t.ID, t.B8, n.A from TY t join NK n on n.A = t.ID", false},
    {"select B8, rdb$db_key from NK", true},
    {"select rdb$db_key as K, B8 from NK", true},
    {"select B8 from NK", false},
    {"select A, B8 from NK", false},
  };
  for (const TCase& c : cases)
  {
    // Opens a new query for each case, so that nothing prepared by an earlier call can influence
    // the answer.
    const auto query = Open(QString::fromUtf8(c.SQL));
    EXPECT_EQ(SQLEditor::PrepareKeyedWriteBack(*query, query->FieldByName(QLatin1String(c.Field))), c.Allowed) << c.SQL;
  }
  // The database key is itself a binary value of a keyed result, but it identifies the row and so
  // must not be editable.
  const auto keyed = Open(QStringLiteral("select rdb$db_key, B8 from NK"));
  EXPECT_FALSE(SQLEditor::PrepareKeyedWriteBack(*keyed, keyed->FieldByName(QStringLiteral("DB_KEY")))) << "the key itself";
}

// A result of a table without a key is written back through its RDB$DB_KEY: a hex edit
// of a binary value in a table that also has an ARRAY column writes that value and
// leaves the array as it was.
TEST_F(SQLEditorResultPanelTest, AHexEditThroughTheDbKeyKeepsAnArray)
{
  Prepare(QStringLiteral("create table NKA (A integer, B8 char(8) character set octets, AR integer [1:3]);\ncommit;\n"
                         "insert into NKA (A, B8) values (1, x'0000000000000000');"));
  // The array is filled through a helper of its own, separately from the script's insert, and is
  // read back the same way at the end.
  TFirebirdIntegerArray(FDatabase, QStringLiteral("NKA"), QStringLiteral("AR")).Put(QStringLiteral("A = 1"), {1, 2, 3});
  OptionsContainer()->SetSQLEditorFetchAllEnabled(true);
  Frame().ApplyOptionsToEditorTabs();
  // The array column is part of the result on purpose: the update must write only the edited value
  // although the row also carries AR.
  Run(QStringLiteral("select rdb$db_key, A, B8, AR from NKA"));
  TMessageCapture boxes;
  HexEditCell(0, QStringLiteral("B8"));
  Frame().ActionCommit->trigger();
  EXPECT_TRUE(boxes.Messages().empty()) << boxes.Messages().front().Text.toStdString();
  // Only the first byte changed, from 00 to ff. Committed is read after the Commit action, so the
  // value has reached the database and not just the grid.
  EXPECT_EQ(Committed(QStringLiteral("select B8 from NKA")).toLatin1(), QByteArray::fromHex("ff00000000000000"));
  EXPECT_EQ(TFirebirdIntegerArray(FDatabase, QStringLiteral("NKA"), QStringLiteral("AR")).Get(QStringLiteral("A = 1")),
            (std::vector<ISC_LONG>{1, 2, 3}));
}

TEST_F(SQLEditorResultPanelTest, EnterAndDoubleClickOpenTheCellEditors)
{
  Prepare(TypesScript + QStringLiteral("\ncreate table NK (A integer, B8 char(8) character set octets);\ncommit;\n"
                                       "insert into NK values (1, x'0000000000000000');\n"
                                       "insert into NK values (1, x'0000000000000000');"));
  OptionsContainer()->SetSQLEditorFetchAllEnabled(true);
  Frame().ApplyOptionsToEditorTabs();
  Run(QStringLiteral("select ID, U, B, B8 from TY order by ID"));
  TsTabSheet& tab = Active();

  // A BLOB: the BLOB editor, read-only.
  bool blobReadOnly = false;
  int shown = 0;
  // The form is only inspected and closed. If another kind of window came up, the cast would give
  // null, blobReadOnly would stay false and the check below would fail.
  OnModal([&](QWidget& AModal) {
    auto* form = dynamic_cast<TBLOBEditorForm*>(&AModal);
    ++shown;
    blobReadOnly = form && form->IsReadOnly();
    AModal.close();
  });
  GoToCell(0, QStringLiteral("B"));
  // Returns only after the BLOB editor has closed again, so the results can be checked on the next
  // line.
  QTest::keyClick(&tab.FResultGrid->View(), Qt::Key_Return);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(blobReadOnly);

  // A GUID: nothing.
  GoToCell(0, QStringLiteral("U"));
  QTest::keyClick(&tab.FResultGrid->View(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  // Eight bytes of a keyed result: the hex editor edits, Commit writes that row alone.
  HexEditCell(1, QStringLiteral("B8"));
  EXPECT_TRUE(Frame().ActionCommit->isEnabled());
  Frame().ActionCommit->trigger();
  EXPECT_EQ(Committed(QStringLiteral("select B8 from TY where ID = 2")).toLatin1(), QByteArray::fromHex("ff12131415161718"));
  EXPECT_EQ(Committed(QStringLiteral("select B8 from TY where ID = 1")).toLatin1(), QByteArray::fromHex("0102030405060708"));

  // Two rows alike and no key: read-only.
  Run(QStringLiteral("select A, B8 from NK"));
  bool hexReadOnly = false;
  OnModal([&](QWidget& AModal) {
    auto* form = dynamic_cast<THexEditorForm*>(&AModal);
    hexReadOnly = form && form->DBHexEditor->ReadOnlyView();
    AModal.close();
  });
  GoToCell(0, QStringLiteral("B8"));
  // Key_Enter is the key on the number pad, Key_Return used above the main one; both must open the
  // editor.
  QTest::keyClick(&tab.FResultGrid->View(), Qt::Key_Enter);
  EXPECT_TRUE(hexReadOnly);
}
