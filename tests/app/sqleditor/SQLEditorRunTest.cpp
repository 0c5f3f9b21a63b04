// Run, Commit, Rollback and CloseQueries of the SQL editor driven through the frame's
// widgets, on embedded databases and on the server of the test run.
#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/sqleditor/Reredure.Dialog.Query.Params.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"
#include "tests/app/sqleditor/SQLEditorRunFixture.h"
#include "tests/support/FirebirdArrays.h"
#include "common/Reredure.Options.Container.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.PageControl.h"
#include "controls/MyControl.Panel.h"
#include "platform/Action.h"
#include "platform/DataSet.Fields.h"
#include "platform/Encoding.h"
#include "platform/FileDialogs.h"
#include "platform/Firebird.Query.h"
#include "platform/Firebird.Script.h"
#include "platform/Firebird.Transaction.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/support/FirebirdTestDatabase.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/QStringPrint.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <map>

using SQLEditor::TsTabSheet;

namespace {

// Calls AOnPaint each time the widget is about to paint.
class TPaintProbe : public QObject
{
public:
  TPaintProbe(QWidget& AWidget, std::function<void()> AOnPaint) : FWidget(AWidget), FOnPaint(std::move(AOnPaint))
  {
    AWidget.installEventFilter(this);
  }
  ~TPaintProbe() override { FWidget.removeEventFilter(this); }

protected:
  bool eventFilter(QObject*, QEvent* AEvent) override
  {
    if (AEvent->type() == QEvent::Paint)
      FOnPaint();
    return false;
  }

private:
  QWidget& FWidget;
  std::function<void()> FOnPaint;
};

const QString ThreeRowsScript = QStringLiteral("create table T3 (ID integer, NAME varchar(10));\ncommit;\n"
                                         "insert into T3 values (1, 'one');\n"
                                         "insert into T3 values (2, 'two');\n"
                                         "insert into T3 values (3, 'three');");

} // namespace

TEST_F(SQLEditorRunTest, SelectFillsTheGridWithCountTimePlanAndHistory)
{
  OptionsContainer()->SetSQLEditorFetchAllEnabled(true);
  Prepare(ThreeRowsScript);
  Run(QStringLiteral("  select ID, NAME\nfrom T3 order by ID  \n"));
  TsTabSheet& tab = Active();
  ASSERT_TRUE(tab.FQuery->Active()) << ResultText().toStdString();
  EXPECT_EQ(tab.FQuery->RecordCount(), 3);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^Done in 0\\.\\d{3} s$")).match(Status()).hasMatch()) << Status().toStdString();
  EXPECT_EQ(tab.FLabelRecordCount->text(), QStringLiteral("Record count: 3"));
  EXPECT_EQ(tab.FQueryDataCount->SQL(),
            QStringLiteral("SELECT COUNT(1) AS RECORDCOUNT FROM (select ID, NAME\nfrom T3 order by ID\n)"));
  EXPECT_TRUE(tab.FResultPlanRodizizi->Text().contains(QStringLiteral("T3"))) << tab.FResultPlanRodizizi->Text().toStdString();
  EXPECT_EQ(LastHistory(), QStringLiteral("select ID, NAME\nfrom T3 order by ID"));
  EXPECT_TRUE(tab.FPanelGrid->isVisible());
  EXPECT_TRUE(Frame().ActionPlan->isEnabled());
  EXPECT_FALSE(Frame().ActionCommit->isEnabled()) << "reading is no work to end";
  SavePicture(QStringLiteral("sqlrun-grid.png"));
  Frame().ActionPlan->trigger();
  EXPECT_TRUE(tab.FResultPlanRodizizi->isVisible());
}

TEST_F(SQLEditorRunTest, TotalsComeFromTheCountQueryOrFromTheRowsRead)
{
  PrepareHundredRows();
  Run(QStringLiteral("select I from N"));
  EXPECT_EQ(Active().FLabelRecordCount->text(), QStringLiteral("Fetch count: 25 of 100"));
  // The count query leaves a terminator out.
  Run(QStringLiteral("select I from N where I < 10;"));
  EXPECT_EQ(Active().FLabelRecordCount->text(), QStringLiteral("Record count: 10"));
  // Firebird cannot count an unnamed column: the rows read, never the last total.
  Run(QStringLiteral("select 1 from rdb$database"));
  EXPECT_EQ(Active().FLabelRecordCount->text(), QStringLiteral("Record count: 1"));
  Run(QStringLiteral("execute block returns (X int) as begin X = 1; suspend; X = 2; suspend; end"));
  EXPECT_TRUE(Active().FQueryDataCount->SQL().isEmpty());
  EXPECT_EQ(Active().FQuery->RecordCount(), 2);
  EXPECT_EQ(Active().FLabelRecordCount->text(), QStringLiteral("Record count: 2"));
}

// The first rows are painted before the count query runs; the status and the total
// follow it, and no text of the run before stands while the rows show.
TEST_F(SQLEditorRunTest, TheFirstRowsArePaintedBeforeTheCountAndTheTotalFollows)
{
  PrepareHundredRows();
  Run(QStringLiteral("select I from N where I < 50"));
  ASSERT_EQ(Active().FLabelRecordCount->text(), QStringLiteral("Fetch count: 25 of 50"));

  struct TAtPaint
  {
    bool Painted = false;
    int Rows = 0;
    QString Label;
    QString Status;
    bool CountOpened = false;
  } atPaint;
  TsTabSheet& tab = Active();
  bool running = false;
  TPaintProbe probe(*tab.FResultGrid->View().viewport(), [&] {
    if (running && !atPaint.Painted)
      atPaint = {true, tab.FResultGrid->View().model()->rowCount(), tab.FLabelRecordCount->text(), Status(), false};
  });
  tab.FQuery->BeforeOpen = [&](TDataSet&) { running = true; };
  tab.FQueryDataCount->AfterOpen = [&](TDataSet&) { atPaint.CountOpened = atPaint.Painted; };
  Run(QStringLiteral("select I from N"));
  tab.FQuery->BeforeOpen = nullptr;
  tab.FQueryDataCount->AfterOpen = nullptr;
  ASSERT_TRUE(atPaint.Painted);
  EXPECT_EQ(atPaint.Rows, 25);
  EXPECT_EQ(atPaint.Label, QString()) << "the total of the run before";
  EXPECT_EQ(atPaint.Status, QString()) << "the status of the run before";
  EXPECT_TRUE(atPaint.CountOpened) << "the count ran after the paint";
  EXPECT_EQ(tab.FLabelRecordCount->text(), QStringLiteral("Fetch count: 25 of 100"));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^Done in 0\\.\\d{3} s$")).match(Status()).hasMatch()) << Status().toStdString();
}

TEST_F(SQLEditorRunTest, ParametersAskOnceAndBindEveryPlaceAndTheCount)
{
  OptionsContainer()->SetSQLEditorFetchAllEnabled(true);
  Prepare(ThreeRowsScript);
  AnswerDialog({QStringLiteral("1")});
  Run(QStringLiteral("select ID as \":y\" from T3 where ID = :a or ID = :a + 1 or ':x' = 'z' order by ID"));
  TsTabSheet& tab = Active();
  ASSERT_TRUE(tab.FQuery->Active()) << ResultText().toStdString();
  EXPECT_EQ(tab.FQuery->RecordCount(), 2);
  EXPECT_EQ(tab.FLabelRecordCount->text(), QStringLiteral("Record count: 2"));

  // Cancelled: nothing runs, nothing is said.
  TMessageCapture messages;
  AnswerDialog({QStringLiteral("2")}, false);
  Run(QStringLiteral("select ID from T3 where ID = :b"));
  EXPECT_FALSE(tab.FQuery->Active());
  EXPECT_TRUE(messages.Messages().empty());

  // A value the server cannot convert is its message.
  AnswerDialog({QStringLiteral("abc")});
  Run(QStringLiteral("select ID from T3 where ID = :a"));
  EXPECT_EQ(Status(), QStringLiteral("Error."));
  EXPECT_TRUE(ResultText().contains(QStringLiteral("conversion"), Qt::CaseInsensitive)) << ResultText().toStdString();
  EXPECT_TRUE(tab.FResultRodizizi->isVisible());
}

TEST_F(SQLEditorRunTest, ANameWrittenInTwoCasesIsOneParameterAskedOnce)
{
  OptionsContainer()->SetSQLEditorFetchAllEnabled(true);
  Prepare(ThreeRowsScript);
  AnswerDialog({QStringLiteral("1")});
  Run(QStringLiteral("select ID from T3 where ID = :id or ID = :ID + 1 order by ID"));
  ASSERT_TRUE(Active().FQuery->Active()) << ResultText().toStdString();
  EXPECT_EQ(Active().FQuery->RecordCount(), 2);
}

// A name used at two places is one row of the dialog, as a query and as a script, and
// both places take the value typed there.
TEST_F(SQLEditorRunTest, ANameUsedAtTwoPlacesIsAskedOnceAndBoundAtBoth)
{
  OptionsContainer()->SetSQLEditorFetchAllEnabled(true);
  Prepare(ThreeRowsScript);
  std::vector<int> rows;
  const std::function<void()> countRows = [&rows, &countRows] {
    QTimer::singleShot(0, [&rows, &countRows] {
      const TQueryParamsDialog* dialog = TQueryParamsDialog::Instance();
      if (dialog && dialog->isVisible())
        rows.push_back(dialog->MemTable.rowCount());
      else
        countRows();
    });
  };
  countRows();
  AnswerDialog({QStringLiteral("1")});
  Run(QStringLiteral("select ID from T3 where ID = :X or ID = :X + 1 order by ID"));
  ASSERT_TRUE(Active().FQuery->Active()) << ResultText().toStdString();
  EXPECT_EQ(Active().FQuery->RecordCount(), 2);
  countRows();
  AnswerDialog({QStringLiteral("2")});
  Run(QStringLiteral("update T3 set NAME = 'x' where ID = :X or ID = :X + 1;"));
  EXPECT_EQ(LogLines().value(0), QStringLiteral("Update executed in X s - 2 rows affected")) << ResultText().toStdString();
  EXPECT_EQ(rows, (std::vector<int>{1, 1}));
}

TEST_F(SQLEditorRunTest, AnErrorPutsTheCaretWhereTheServerPoints)
{
  QStringList lines(10, QStringLiteral("-- filler"));
  lines << QStringLiteral("select 1") << QStringLiteral("    from nosuch");
  Run(lines.join(QLatin1Char('\n')), 10);
  EXPECT_EQ(Status(), QStringLiteral("Error."));
  EXPECT_TRUE(ResultText().contains(QStringLiteral("NOSUCH"))) << ResultText().toStdString();
  EXPECT_TRUE(ResultText().contains(QStringLiteral("line 2, column 10"))) << ResultText().toStdString();
  const TRodiziziTextPosition caret = Active().FEditor->TextPosition();
  EXPECT_EQ(caret.Line, 11);
  EXPECT_EQ(caret.Char, 10);
  EXPECT_FALSE(Frame().ActionGrid->isEnabled());
  EXPECT_TRUE(Active().FResultRodizizi->isVisible());
}

// The server counts the first line of a selection from where the selection starts and
// the lines after it from their own start: the caret lands on the named table either way.
TEST_F(SQLEditorRunTest, AnErrorInASelectionStartingMidLinePutsTheCaretOnTheNamedToken)
{
  const struct
  {
    const char* Before;
    const char* Selected;
  } cases[] = {
    {"-- filler\nselect 1 from rdb$database; ", "select 1 from nosuch"},
    {"-- filler\n/* Привет */ ", "select 'Привет' from nosuch"},
    {"-- filler\nselect 0 from rdb$database; ", "select 1\n  from nosuch"},
  };
  for (const auto& c : cases)
  {
    const QStringList before = QString::fromUtf8(c.Before).split(u'\n');
    const QString text = QString::fromUtf8(c.Before) + QString::fromUtf8(c.Selected);
    Run(text, int(before.size()) - 1, int(before.last().size()) + 1);
    EXPECT_EQ(Status(), QStringLiteral("Error.")) << c.Selected;
    const QStringList lines = text.split(u'\n');
    const int line = int(lines.size()) - 1;
    const TRodiziziTextPosition caret = Active().FEditor->TextPosition();
    EXPECT_EQ(caret.Line, line) << c.Selected << "\n" << ResultText().toStdString();
    EXPECT_EQ(caret.Char, lines[line].indexOf(QStringLiteral("nosuch")) + 1) << c.Selected << "\n" << ResultText().toStdString();
  }
}

// Run sends the whole text trimmed, so the server counts from its first non-blank
// character: the caret lands on the named table all the same.
TEST_F(SQLEditorRunTest, AnErrorAfterLeadingBlanksPutsTheCaretOnTheNamedToken)
{
  for (const char* text : {"\n\n\nselect 1 from nosuch", "    select 1 from nosuch", "\n  \n   select 1\n  from nosuch"})
    ExpectCaretOnTheUnknownTable(QString::fromUtf8(text));
}

TEST_F(SQLEditorRunTest, SixteenOctetsShowAsAGuid)
{
  OptionsContainer()->SetSQLEditorFetchAllEnabled(true);
  Prepare(QStringLiteral("create table G (U char(16) character set octets, S char(16));\ncommit;\n"
                         "insert into G values (x'33221100554477668899AABBCCDDEEFF', 'sixteen letters!');"));
  Run(QStringLiteral("select U, S from G"));
  ASSERT_TRUE(Active().FQuery->Active()) << ResultText().toStdString();
  EXPECT_EQ(Active().FQuery->Fields(0).DisplayText(), QStringLiteral("00112233-4455-6677-8899-AABBCCDDEEFF"));
  EXPECT_EQ(Active().FQuery->Fields(1).DisplayText(), QStringLiteral("sixteen letters!"));
}

TEST_F(SQLEditorRunTest, SelectingEveryColumnOfATableWithAnArrayShowsItsRows)
{
  OptionsContainer()->SetSQLEditorFetchAllEnabled(true);
  Prepare(QStringLiteral("create table ARR (ID integer not null primary key, NAME varchar(10), AR integer [1:3]);\ncommit;\n"
                         "insert into ARR (ID, NAME) values (1, 'one');\ninsert into ARR (ID, NAME) values (2, 'two');"));
  TFirebirdIntegerArray(FDatabase, QStringLiteral("ARR"), QStringLiteral("AR")).Put(QStringLiteral("ID = 1"), {1, 2, 3});
  Run(QStringLiteral("select * from ARR order by ID"));
  ASSERT_TRUE(Active().FQuery->Active()) << ResultText().toStdString();
  TIBCQuery& query = *Active().FQuery;
  EXPECT_EQ(query.FieldByName(QStringLiteral("NAME")).DisplayText(), QStringLiteral("one"));
  EXPECT_EQ(query.FieldByName(QStringLiteral("AR")).DisplayText(), QStringLiteral("(Array)"));
  query.Next();
  EXPECT_EQ(query.FieldByName(QStringLiteral("NAME")).DisplayText(), QStringLiteral("two"));
  EXPECT_TRUE(query.FieldByName(QStringLiteral("AR")).IsNull());
}

TEST_F(SQLEditorRunTest, ScriptLogsEveryStatementAndAutoCommitCommitsEach)
{
  OptionsContainer()->SetAutoCommit(true);
  Run(QStringLiteral("create table S (ID integer primary key);\ninsert into S values (1);"));
  EXPECT_EQ(LogLines(), QStringList({"Table created in X s", "", "Commit executed", "", "Insert executed in X s", "",
                                     "Commit executed", ""}));
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from S")), QStringLiteral("1"));
  EXPECT_FALSE(Frame().ActionCommit->isEnabled());
  EXPECT_TRUE(Status().startsWith(QStringLiteral("Done in "))) << Status().toStdString();
  EXPECT_EQ(LastHistory(), QStringLiteral("create table S (ID integer primary key);\ninsert into S values (1);"));
  SavePicture(QStringLiteral("sqlrun-log.png"));
}

TEST_F(SQLEditorRunTest, LogLinesOfAScriptUnderATurkishLocale)
{
  const TLocaleScope turkish(QStringLiteral("tr_TR"));
  OptionsContainer()->SetAutoCommit(true);
  Prepare(ThreeRowsScript + QStringLiteral("\nset term ^;\ncreate procedure P as begin end^\nset term ;^"));
  Run(QStringLiteral("update T3 set NAME = 'x';\n"
                     "update T3 set NAME = 'y' where ID = 1;\n"
                     "-- a note\nalter table T3 add EXTRA integer;\n"
                     "create or alter procedure P2 as begin end;\n"
                     "create unique descending index I3 on T3 (ID);\n"
                     "execute procedure P;\n"
                     "commit;\n"
                     "create trigger TR3 for T3 before insert as begin end;\n"));
  QStringList expected;
  for (const char* line : {"Update executed in X s - 3 rows affected", "Update executed in X s - 1 row affected",
                           "Table altered in X s", "Procedure created in X s", "Index created in X s",
                           "Block executed in X s", "COMMIT", "Trigger created in X s"})
  {
    // The script's COMMIT is logged before it runs, and leaves nothing to auto commit.
    if (QLatin1String(line) == QLatin1String("COMMIT"))
    {
      expected << QStringLiteral("Commit executed") << QString();
      continue;
    }
    expected << QString::fromUtf8(line) << QString();
    expected << QStringLiteral("Commit executed") << QString();
  }
  EXPECT_EQ(LogLines(), expected) << ResultText().toStdString();
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from rdb$triggers where rdb$trigger_name = 'TR3'")),
            QStringLiteral("1"));
}

TEST_F(SQLEditorRunTest, LogLinesCarryTheDateAndTimeAsAsked)
{
  OptionsContainer()->SetSQLEditorShowExecutionLogDate(true);
  Run(QStringLiteral("create table D (I integer);"));
  const QStringList dateOnly = LogLines();
  ASSERT_EQ(dateOnly.size(), 2);
  EXPECT_TRUE(dateOnly[0].endsWith(QStringLiteral(" : Table created in X s"))) << dateOnly[0].toStdString();
  OptionsContainer()->SetSQLEditorShowExecutionLogTime(true);
  Run(QStringLiteral("create table E (I integer);"));
  const QString line = LogLines().value(0);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\S+ \\S+.*\\d: Table created in X s$")).match(line).hasMatch())
    << line.toStdString();
}

// A text without a statement runs nothing: the log and the status of the run before do
// not stand as its own; the rows of a query before stay, as they are no report.
TEST_F(SQLEditorRunTest, ATextWithoutAStatementShowsNoReportOfTheRunBefore)
{
  Prepare(ThreeRowsScript);
  for (const char* text : {"-- only a comment", "/* a comment */", ";", " \n "})
  {
    Run(QStringLiteral("update T3 set NAME = NAME;"));
    ASSERT_EQ(LogLines().value(0), QStringLiteral("Update executed in X s - 3 rows affected")) << ResultText().toStdString();
    Run(QString::fromUtf8(text));
    EXPECT_EQ(ResultText(), QString()) << text;
    EXPECT_EQ(Status(), QString()) << text;
  }
  Run(QStringLiteral("select ID from T3"));
  Run(QStringLiteral("-- only a comment"));
  ASSERT_TRUE(Active().FQuery->Active());
  EXPECT_EQ(Active().FQuery->RecordCount(), 3);
  EXPECT_TRUE(Active().FResultGrid->isVisible());
}

TEST_F(SQLEditorRunTest, ScriptAsksOnlyForParameters)
{
  Prepare(ThreeRowsScript);
  // A macro alone asks nothing and stays as written: the server rejects it.
  TMessageCapture messages;
  Run(QStringLiteral("update T3 set NAME = 'm' where ID = &x;"));
  EXPECT_EQ(TQueryParamsDialog::Instance(), nullptr);
  EXPECT_EQ(Status(), QStringLiteral("Error."));
  AnswerDialog({QStringLiteral("2"), QStringLiteral("ID")});
  Run(QStringLiteral("update T3 set NAME = 'p' where &col = :id;"));
  EXPECT_EQ(LogLines().value(0), QStringLiteral("Update executed in X s - 1 row affected")) << ResultText().toStdString();
  EXPECT_TRUE(messages.Messages().empty());
  Frame().ActionCommit->trigger();
  EXPECT_EQ(Committed(QStringLiteral("select NAME from T3 where ID = 2")), QStringLiteral("p"));
}

// A macro's value may name parameters of its own: those not asked for yet are asked for
// once the macros have their values, and bound in the rows, the total and a script.
TEST_F(SQLEditorRunTest, ParametersInAMacrosValueAreAskedForAndBound)
{
  OptionsContainer()->SetSQLEditorFetchAllEnabled(true);
  Prepare(ThreeRowsScript);
  TMessageCapture messages;
  AnswerDialog({QStringLiteral("3"), QStringLiteral("ID >= :low and ID <> :high")}, true,
               [] { AnswerDialog({QStringLiteral("2")}); });
  Run(QStringLiteral("select ID from T3 where ID <= :high and &cond order by ID"));
  TsTabSheet& tab = Active();
  ASSERT_TRUE(tab.FQuery->Active()) << ResultText().toStdString();
  EXPECT_EQ(tab.FQuery->RecordCount(), 1);
  EXPECT_EQ(tab.FQuery->Fields(0).AsInteger(), 2);
  EXPECT_EQ(tab.FLabelRecordCount->text(), QStringLiteral("Record count: 1"));

  AnswerDialog({QStringLiteral("2"), QStringLiteral("NAME <> :old")}, true, [] { AnswerDialog({QStringLiteral("x")}); });
  Run(QStringLiteral("update T3 set NAME = 'p' where ID = :id and &more;"));
  EXPECT_EQ(LogLines().value(0), QStringLiteral("Update executed in X s - 1 row affected")) << ResultText().toStdString();

  // Cancelled at the second question: nothing runs, nothing is said.
  Frame().ActionRollback->trigger();
  AnswerDialog({QStringLiteral("ID = :v")}, true, [] { AnswerDialog({QStringLiteral("1")}, false); });
  Run(QStringLiteral("select ID from T3 where &cond"));
  EXPECT_FALSE(tab.FQuery->Active());
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(SQLEditorRunTest, AQuotedParameterNameWithAHyphenIsAskedForAndBoundWhole)
{
  Prepare(QStringLiteral("create table H (\"first-name\" varchar(10), ID integer);"));
  // As a script and as a query: each asks for both names and binds what was typed.
  AnswerDialog({QStringLiteral("Ann"), QStringLiteral("1")});
  Run(QStringLiteral("insert into H (\"first-name\", ID) values (:\"first-name\", :ID);"));
  ASSERT_EQ(LogLines().value(0), QStringLiteral("Insert executed in X s")) << ResultText().toStdString();
  Frame().ActionCommit->trigger();
  EXPECT_EQ(Committed(QStringLiteral("select \"first-name\" from H where ID = 1")), QStringLiteral("Ann"));
  AnswerDialog({QStringLiteral("Ann"), QStringLiteral("1")});
  Run(QStringLiteral("select ID from H where \"first-name\" = :\"first-name\" and ID = :ID"));
  ASSERT_TRUE(Active().FQuery->Active()) << ResultText().toStdString();
  EXPECT_EQ(Active().FQuery->RecordCount(), 1);
}

// Names in single quotes, beginning with a digit or holding a doubled double quote, and
// places after a q-string with one apostrophe: what is asked for is bound.
TEST_F(SQLEditorRunTest, EveryParameterAskedForIsBound)
{
  OptionsContainer()->SetSQLEditorFetchAllEnabled(true);
  Prepare(ThreeRowsScript);
  const char* queries[] = {
    "select ID from T3 where ID = :'a'",
    "select ID from T3 where ID = :1",
    "select ID from T3 where ID = :\"A\"\"B\"",
    "select ID from T3 where NAME <> q'{it's}' and ID = :a",
  };
  for (const char* sql : queries)
  {
    AnswerDialog({QStringLiteral("2")});
    Run(QString::fromUtf8(sql));
    ASSERT_TRUE(Active().FQuery->Active()) << sql << "\n" << ResultText().toStdString();
    EXPECT_EQ(Active().FQuery->RecordCount(), 1) << sql;
    EXPECT_EQ(Active().FQuery->Fields(0).AsInteger(), 2) << sql;
  }
  AnswerDialog({QStringLiteral("3"), QStringLiteral("x")});
  Run(QStringLiteral("update T3 set NAME = q'<it's>' where ID = :1;\nupdate T3 set NAME = NAME || :'it''s' where ID = 3;"));
  ASSERT_EQ(LogLines().value(0), QStringLiteral("Update executed in X s - 1 row affected")) << ResultText().toStdString();
  Frame().ActionCommit->trigger();
  EXPECT_EQ(Committed(QStringLiteral("select NAME from T3 where ID = 3")), QStringLiteral("it'sx"));
}

// Dates, times, decimals, a text BLOB, a long text and an empty value (NULL), typed as a
// user types them; a name used by two statements is asked once; a block's own :p stays.
TEST_F(SQLEditorRunTest, ValuesOfEveryKindAreBoundAsTyped)
{
  OptionsContainer()->SetSQLEditorFetchAllEnabled(true);
  Prepare(QStringLiteral("create table V (D date, TS timestamp, N numeric(9, 2), B blob sub_type text, S varchar(3000), "
                         "I integer);"));
  const QString text = QString(2500, QLatin1Char('w'));
  AnswerDialog({QStringLiteral("2026-12-17"), QStringLiteral("2026-12-17 10:20:30.5"), QStringLiteral("1234.56"),
                QStringLiteral("blob text"), text, QString(), QStringLiteral("7")});
  Run(QStringLiteral("insert into V values (:d, :ts, :n, :b, :s, :i);\nupdate V set I = :j where I is null and N = :n;"));
  ASSERT_EQ(LogLines().value(0), QStringLiteral("Insert executed in X s")) << ResultText().toStdString();
  Frame().ActionCommit->trigger();
  EXPECT_EQ(Committed(QStringLiteral("select D || '|' || TS || '|' || N || '|' || B || '|' || I from V")),
            QStringLiteral("2026-12-17|2026-12-17 10:20:30.5000|1234.56|blob text|7"));
  EXPECT_EQ(Committed(QStringLiteral("select S from V")), text);

  AnswerDialog({QStringLiteral("21")});
  Run(QStringLiteral("execute block (p integer = :p) returns (r integer) as begin r = :p * 2; suspend; end"));
  ASSERT_TRUE(Active().FQuery->Active()) << ResultText().toStdString();
  EXPECT_EQ(Active().FQuery->Fields(0).AsInteger(), 42);
}

TEST_F(SQLEditorRunTest, TheFailingStatementStopsTheScriptAndGetsTheCaret)
{
  OptionsContainer()->SetAutoCommit(true);
  Prepare(QStringLiteral("create table F (I integer);"));
  Frame();
  Active().FEditor->SetText(QString());
  const QString script = QStringLiteral("insert into F values (1);\n"
                                        "insert into F values (2);\n"
                                        "insert into F\n  values (NOSUCH);\n"
                                        "insert into F values (5);\n"
                                        "insert into F values (6);");
  // From a selection that starts on the line of index 2.
  Run(QStringLiteral("-- one\n-- two\n") + script, 2);
  EXPECT_EQ(Status(), QStringLiteral("Error."));
  EXPECT_TRUE(ResultText().contains(QStringLiteral("line 2, column 11"))) << ResultText().toStdString();
  EXPECT_FALSE(ResultText().contains(QStringLiteral("Insert executed"))) << "the message replaces the log";
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from F")), QStringLiteral("2"));
  // The statement's start line 2 in the script, its line 2, the selection's line 2.
  const TRodiziziTextPosition caret = Active().FEditor->TextPosition();
  EXPECT_EQ(caret.Line, 5);
  EXPECT_EQ(caret.Char, 11);
  SavePicture(QStringLiteral("sqlrun-failed-script.png"));
  EXPECT_NE(LastHistory(), QStringLiteral("-- one\n-- two\n") + script) << "a failed script is not recorded";
}

// With auto commit, a commit that the database refuses ends the script like a failing
// statement: its message is shown, the statement's work stays open for Rollback.
TEST_F(SQLEditorRunTest, AnAutoCommitThatFailsStopsTheScriptWithItsError)
{
  OptionsContainer()->SetAutoCommit(true);
  Prepare(QStringLiteral("create table F (I integer);\ncreate exception E_NEGATIVE 'no negative numbers';\n"
                         "set term ^;\ncreate trigger T_NEGATIVE on transaction commit as begin\n"
                         "  if (exists(select 1 from F where I < 0)) then exception E_NEGATIVE;\nend^\n"
                         "set term ;^"));
  Run(QStringLiteral("insert into F values (1);\ninsert into F values (-1);\ninsert into F values (2);"));
  EXPECT_EQ(Status(), QStringLiteral("Error."));
  EXPECT_TRUE(ResultText().contains(QStringLiteral("no negative numbers"))) << ResultText().toStdString();
  EXPECT_EQ(Active().FEditor->TextPosition().Line, 1);
  EXPECT_EQ(Committed(QStringLiteral("select list(I) from F")), QStringLiteral("1"));
  ASSERT_TRUE(Frame().ActionRollback->isEnabled());
  Frame().ActionRollback->trigger();
  EXPECT_FALSE(Frame().ActionCommit->isEnabled());
  EXPECT_EQ(Committed(QStringLiteral("select list(I) from F")), QStringLiteral("1"));
}

// The server counts a script statement's first line from where the statement starts:
// after another one on the same line, or after blanks on a later line.
TEST_F(SQLEditorRunTest, AFailingScriptStatementThatStartsMidLineGetsTheCaretOnTheNamedToken)
{
  Prepare(QStringLiteral("create table F (I integer);"));
  for (const char* text : {"insert into F values (1); insert into nosuch values (2);",
                           "insert into F values (1);\n\n    insert into nosuch values (2);"})
    ExpectCaretOnTheUnknownTable(QString::fromUtf8(text));
}

// After an unterminated string the server names a line far past the statement: the
// caret goes to the statement's start, in a script and in a query.
TEST_F(SQLEditorRunTest, AnUnterminatedStringPutsTheCaretAtItsStatement)
{
  Prepare(QStringLiteral("create table F (I integer, S varchar(10));"));
  struct TCase
  {
    const char* Text;
    int Line;
  };
  for (const TCase& c : {TCase{"insert into F values (1, 'a');\n  insert into F values (2, 'b);\ncommit;\n-- end", 1},
                         TCase{"\n\n  select 'b from F\n-- end", 2}})
  {
    for (int run = 0; run < 3; ++run)
    {
      Active().FEditor->SetTextPosition({1, 0});
      Run(QString::fromUtf8(c.Text));
      ASSERT_EQ(Status(), QStringLiteral("Error.")) << c.Text;
      const TRodiziziTextPosition caret = Active().FEditor->TextPosition();
      EXPECT_EQ(caret.Line, c.Line) << c.Text << "\n" << ResultText().toStdString();
      EXPECT_EQ(caret.Char, 3) << c.Text << "\n" << ResultText().toStdString();
    }
  }
}

TEST_F(SQLEditorRunTest, RollbackOnErrorUndoesTheScriptsWork)
{
  OptionsContainer()->SetAutoRollbackOnError(true);
  Prepare(QStringLiteral("create table F (I integer);"));
  Run(QStringLiteral("insert into F values (1);\ninsert into F values ('x');"));
  EXPECT_EQ(Status(), QStringLiteral("Error."));
  Frame().ActionCommit->trigger();
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from F")), QStringLiteral("0"));
  const TRodiziziTextPosition caret = Active().FEditor->TextPosition();
  EXPECT_EQ(caret.Line, 1);
}

// A script that fails leaves the tab's work as Firebird leaves it: what ran before the
// failing statement, in this run or an earlier one, is there to commit; a script that
// failed at once did nothing, and neither Commit nor closing the tab speaks of work.
TEST_F(SQLEditorRunTest, AFailedScriptLeavesOpenWorkOnlyWhenSomethingRan)
{
  Prepare(QStringLiteral("create table F (I integer);"));
  struct TCase
  {
    const char* Earlier;
    const char* Failing;
    const char* Stored;
  };
  for (const TCase& c : {TCase{"", "insert into F (NOPE) values (1);", "0"},
                         TCase{"", "set transaction isolation level snapshot;", "0"},
                         TCase{"", "insert into F values (1);\ninsert into F values ('x');", "1"},
                         TCase{"insert into F values (1);", "insert into F (NOPE) values (2);", "1"}})
  {
    SCOPED_TRACE(c.Failing);
    Frame().ActionNew->trigger();
    if (*c.Earlier)
      Run(QString::fromUtf8(c.Earlier));
    Run(QString::fromUtf8(c.Failing));
    ASSERT_EQ(Status(), QStringLiteral("Error.")) << ResultText().toStdString();
    const bool work = QLatin1String(c.Stored) != QLatin1String("0");
    EXPECT_EQ(Frame().ActionCommit->isEnabled(), work);
    EXPECT_EQ(Frame().ActionRollback->isEnabled(), work);
    TMessageCapture messages;
    messages.Answer(mrYes);
    Frame().ActionClose->trigger();
    EXPECT_EQ(messages.Messages().size(), work ? 1u : 0u);
    EXPECT_EQ(Committed(QStringLiteral("select count(*) from F")), QLatin1String(c.Stored));
    Prepare(QStringLiteral("delete from F;"));
  }
}

// The DDL that SET AUTODDL ON commits is committed alone: the tab's other work, of this
// script and of an earlier run, stays for Commit or Rollback.
TEST_F(SQLEditorRunTest, AutoDDLInAScriptCommitsNoneOfTheTabsOtherWork)
{
  Prepare(QStringLiteral("create table F (I integer);"));
  Run(QStringLiteral("insert into F values (1);"));
  Run(QStringLiteral("insert into F values (2);\nset autoddl on;\ncreate table G (I integer);\ninsert into F values (3);"));
  EXPECT_TRUE(Status().startsWith(QStringLiteral("Done in "))) << ResultText().toStdString();
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'G'")),
            QStringLiteral("1"));
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from F")), QStringLiteral("0"));
  ASSERT_TRUE(Frame().ActionRollback->isEnabled());
  Frame().ActionRollback->trigger();
  Frame().ActionCommit->trigger();
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from F")), QStringLiteral("0"));
}

// A script written for isql runs past the settings of isql's output; its INPUT is
// refused by name, with the caret on it and the statements before it kept.
TEST_F(SQLEditorRunTest, AnIsqlScriptRunsPastItsOutputSettingsAndStopsAtInput)
{
  Prepare(QStringLiteral("create table F (I integer);"));
  Run(QStringLiteral("set bail on;\nset echo on;\nset list on;\ninsert into F values (1);\nset stats off;\n"
                     "  input 'more.sql';\ninsert into F values (2);"));
  EXPECT_EQ(Status(), QStringLiteral("Error."));
  EXPECT_TRUE(ResultText().startsWith(QStringLiteral("INPUT cannot run in a script"))) << ResultText().toStdString();
  EXPECT_EQ(Active().FEditor->TextPosition().Line, 5);
  EXPECT_EQ(Active().FEditor->TextPosition().Char, 3);
  Frame().ActionCommit->trigger();
  EXPECT_EQ(Committed(QStringLiteral("select list(I) from F")), QStringLiteral("1"));
}

// A row-returning block or procedure in a script writes what it writes for every row.
TEST_F(SQLEditorRunTest, AScriptReadsTheRowsThatDoTheWrites)
{
  Prepare(QStringLiteral("create table F (I integer);\ncommit;\nset term ^;\n"
                         "create procedure P returns (N integer) as begin insert into F values (1); suspend;\n"
                         "  insert into F values (2); suspend; end^\nset term ;^"));
  Run(QStringLiteral("insert into F values (0);\nselect * from P;\n"
                     "execute block returns (N integer) as begin insert into F values (3); suspend;\n"
                     "  insert into F values (4); suspend; end;\ncommit;"));
  EXPECT_TRUE(Status().startsWith(QStringLiteral("Done in "))) << ResultText().toStdString();
  EXPECT_EQ(Committed(QStringLiteral("select list(I) from (select I from F order by I)")), QStringLiteral("0,1,2,3,4"));
}

// A script written for isql ends at its EXIT or QUIT, and the log says so; the tab's
// work stays open for Commit or Rollback, whichever of the two ended it in isql.
TEST_F(SQLEditorRunTest, AnIsqlScriptEndsAtExitOrQuitAndLeavesItsWorkOpen)
{
  Prepare(QStringLiteral("create table F (I integer);"));
  for (const char* end : {"EXIT", "quit"})
  {
    SCOPED_TRACE(end);
    Run(QStringLiteral("insert into F values (1);\n%1;\ninsert into F values (2);").arg(QLatin1String(end)));
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Done in"))) << Status().toStdString();
    const QStringList expected{QStringLiteral("Insert executed in X s"), QString(),
                               QStringLiteral("Script ended by %1; the transaction is neither committed nor rolled back")
                                 .arg(QString::fromLatin1(end).toUpper()),
                               QString()};
    EXPECT_EQ(LogLines(), expected) << ResultText().toStdString();
    EXPECT_EQ(Committed(QStringLiteral("select count(*) from F")), QStringLiteral("0"));
    ASSERT_TRUE(Frame().ActionCommit->isEnabled());
    Frame().ActionCommit->trigger();
    EXPECT_EQ(Committed(QStringLiteral("select list(I) from F")), QStringLiteral("1"));
    Prepare(QStringLiteral("delete from F;"));
  }
}

// After the script's COMMIT, a statement under SET AUTODDL ON that fails leaves no
// transaction behind: Commit and Rollback are not offered for nothing.
TEST_F(SQLEditorRunTest, AFailingStatementUnderAutoDDLLeavesNoWorkToEnd)
{
  Prepare(QStringLiteral("create table F (I integer not null);"));
  Run(QStringLiteral("set autoddl on;\ninsert into F values (1);\ncommit;\ninsert into F values (null);"));
  EXPECT_EQ(Status(), QStringLiteral("Error."));
  EXPECT_EQ(Active().FEditor->TextPosition().Line, 3);
  EXPECT_FALSE(Frame().ActionCommit->isEnabled());
  EXPECT_FALSE(Frame().ActionRollback->isEnabled());
  EXPECT_FALSE(Active().FTransaction->Active());
  EXPECT_EQ(Committed(QStringLiteral("select list(I) from F")), QStringLiteral("1"));
}

// The isql commands that the script carries out itself, or passes over, change no rows:
// their log lines say what they did, as isql's own output gives them no count. A COMMIT
// or ROLLBACK is logged once, before it runs, with no count either.
TEST_F(SQLEditorRunTest, TheScriptsOwnCommandsLogWhatTheyDid)
{
  Prepare(QStringLiteral("create table F (I integer);"));
  Run(QStringLiteral("set term ^;\ninsert into F values (1)^\n-- back to the semicolon\nset term ;^\n"
                     "set names UTF8;\nset sql dialect 3;\n/* as isql shows it */ set list on;\nset autoddl off;\n"
                     "commit;\nupdate F set I = 2;\nrollback;"));
  QStringList expected;
  for (const char* line : {"Terminator set to ^", "Insert executed in X s", "Terminator set to ;",
                           "set names UTF8 passed over: the open connection keeps its character set",
                           "SQL dialect 3 kept", "set list on passed over: it only changes what isql shows",
                           "Autoddl set to OFF", "Commit executed", "Update executed in X s - 1 row affected",
                           "Rollback executed"})
    expected << QLatin1String(line) << QString();
  EXPECT_EQ(LogLines(), expected) << ResultText().toStdString();
  EXPECT_EQ(Committed(QStringLiteral("select list(I) from F")), QStringLiteral("1"));
}

// Auto commit commits after each statement that left work in the tab's transaction; a
// command or a COMMIT that leaves none gets no commit line.
TEST_F(SQLEditorRunTest, AutoCommitLogsOnlyTheCommitsItMakes)
{
  OptionsContainer()->SetAutoCommit(true);
  Prepare(QStringLiteral("create table F (I integer);"));
  Run(QStringLiteral("insert into F values (1);\nset term ^;\ncommit^\nset term ;^"));
  QStringList expected;
  for (const char* line : {"Insert executed in X s", "Commit executed", "Terminator set to ^", "Commit executed",
                           "Terminator set to ;"})
    expected << QLatin1String(line) << QString();
  EXPECT_EQ(LogLines(), expected) << ResultText().toStdString();
  EXPECT_EQ(Committed(QStringLiteral("select list(I) from F")), QStringLiteral("1"));
}

TEST_F(SQLEditorRunTest, CommitAndRollbackEndTheTabsWork)
{
  Prepare(QStringLiteral("create table C (I integer);"));
  Run(QStringLiteral("select I from C"));
  EXPECT_FALSE(Frame().ActionCommit->isEnabled());
  EXPECT_FALSE(Frame().ActionRollback->isEnabled());

  Run(QStringLiteral("insert into C values (1);"));
  EXPECT_TRUE(Frame().ActionCommit->isEnabled());
  EXPECT_TRUE(Frame().ActionRollback->isEnabled());
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from C")), QStringLiteral("0"));
  Frame().ActionRollback->trigger();
  EXPECT_TRUE(Active().FTransaction->Active()) << "a rollback retains the transaction";
  EXPECT_FALSE(Frame().ActionCommit->isEnabled());
  EXPECT_TRUE(ResultText().endsWith(QStringLiteral("Rollback"))) << ResultText().toStdString();

  OptionsContainer()->SetSQLEditorShowExecutionLogTime(true);
  Run(QStringLiteral("insert into C values (2);"));
  Frame().ActionCommit->trigger();
  EXPECT_FALSE(Active().FTransaction->Active());
  EXPECT_FALSE(Frame().ActionCommit->isEnabled());
  EXPECT_FALSE(Frame().ActionRollback->isEnabled());
  EXPECT_TRUE(QRegularExpression(QStringLiteral("\\d: Commit$")).match(ResultText()).hasMatch()) << ResultText().toStdString();
  EXPECT_EQ(Committed(QStringLiteral("select list(I) from C")), QStringLiteral("2"));
}

// A commit ends the transaction and with it the cursor of the result on show: the rows
// not read yet are read first, so the grid keeps the whole result.
TEST_F(SQLEditorRunTest, CommitKeepsEveryRowOfAResultReadInBlocks)
{
  PrepareHundredRows();
  Run(QStringLiteral("insert into N values (100);"));
  Run(QStringLiteral("select I from N order by I"));
  TsTabSheet& tab = Active();
  ASSERT_EQ(tab.FLabelRecordCount->text(), QStringLiteral("Fetch count: 25 of 101"));
  QTableView& view = tab.FResultGrid->View();
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.model()->index(3, 0)).center());
  Frame().ActionCommit->trigger();
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from N")), QStringLiteral("101"));
  EXPECT_EQ(tab.FQuery->FieldByName(QStringLiteral("I")).AsInteger(), 3) << "the current row stays";
  EXPECT_EQ(tab.FLabelRecordCount->text(), QStringLiteral("Record count: 101"));
  QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(tab.FQuery->FieldByName(QStringLiteral("I")).AsInteger(), 100);
  EXPECT_EQ(tab.FQuery->RecordCount(), 101);
}

// A row that fails on the server ends the result: its error is shown once, and neither
// scrolling on nor the text view asks the broken cursor again.
TEST_F(SQLEditorRunTest, ARowThatFailsToBeReadEndsTheResultWithItsOwnError)
{
  PrepareHundredRows();
  Run(QStringLiteral("select I, 100 / (I - 50) as Q from N order by I"));
  TsTabSheet& tab = Active();
  QTableView& view = tab.FResultGrid->View();
  TMessageCapture messages;
  for (int i = 0; i < 3; ++i)
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
  Frame().ActionText->trigger();
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_TRUE(messages.Messages()[0].Text.contains(QStringLiteral("Integer divide by zero"))) << messages.Messages()[0].Text.toStdString();
  EXPECT_EQ(tab.FQuery->RecordCount(), 50);
  EXPECT_EQ(ResultText().count(QLatin1Char('\n')), 3 + 50 - 1);
}

// A row that fails while the rest is read belongs to the result, not to the work: its
// error is shown and the work is committed all the same.
TEST_F(SQLEditorRunTest, CommitShowsTheErrorOfARowLeftToReadAndCommits)
{
  PrepareHundredRows();
  Run(QStringLiteral("insert into N values (100);"));
  Run(QStringLiteral("select I, 100 / (I - 50) as Q from N order by I"));
  TMessageCapture messages;
  Frame().ActionCommit->trigger();
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_TRUE(messages.Messages()[0].Text.contains(QStringLiteral("Integer divide by zero"))) << messages.Messages()[0].Text.toStdString();
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from N")), QStringLiteral("101"));
  EXPECT_FALSE(Frame().ActionCommit->isEnabled());
  EXPECT_EQ(Active().FQuery->RecordCount(), 50);
}

TEST_F(SQLEditorRunTest, CommitAppliesPendingResultEditsOrLeavesThemPending)
{
  OptionsContainer()->SetSQLEditorFetchAllEnabled(true);
  Prepare(QStringLiteral("create table K (ID integer not null primary key, V varchar(10));\ncommit;\n"
                         "insert into K values (1, 'a');\ninsert into K values (2, 'b');"));
  Run(QStringLiteral("select ID, V from K order by ID"));
  TIBCQuery& query = *Active().FQuery;
  ASSERT_TRUE(query.Active()) << ResultText().toStdString();
  // Edits reach the result only through the hex editor; the data set takes them alike.
  query.First();
  query.Edit();
  query.FieldByName(QStringLiteral("V")).SetAsString(QStringLiteral("edited"));
  query.Post();
  ASSERT_TRUE(query.UpdatesPending());
  TMessageCapture messages;
  ASSERT_TRUE(Frame().ActionCommit->isEnabled());
  Frame().ActionCommit->trigger();
  EXPECT_FALSE(query.UpdatesPending());
  EXPECT_EQ(Committed(QStringLiteral("select V from K where ID = 1")), QStringLiteral("edited"));
  EXPECT_TRUE(messages.Messages().empty());

  // A key taken twice fails to apply: nothing is committed, the edit stays pending.
  query.First();
  query.Edit();
  query.FieldByName(QStringLiteral("ID")).SetAsInteger(2);
  query.Post();
  ASSERT_TRUE(Frame().ActionCommit->isEnabled());
  Frame().ActionCommit->trigger();
  EXPECT_TRUE(query.UpdatesPending());
  EXPECT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from K where ID = 2")), QStringLiteral("1"));
  ASSERT_TRUE(Frame().ActionRollback->isEnabled());
  Frame().ActionRollback->trigger();
  EXPECT_FALSE(query.UpdatesPending());
  EXPECT_TRUE(ResultText().endsWith(QStringLiteral("Rollback"))) << ResultText().toStdString();
}

// A commit trigger refuses the commit itself, after the edit was written: the edit stays
// pending for another try or a rollback, and the refusal is told once.
TEST_F(SQLEditorRunTest, AResultEditWhoseCommitTheServerRefusesStaysPending)
{
  OptionsContainer()->SetSQLEditorFetchAllEnabled(true);
  Prepare(QStringLiteral("create table K (ID integer not null primary key, V varchar(10));\n"
                         "create exception E_REFUSED 'not now';\ncommit;\n"
                         "insert into K values (1, 'a');\ncommit;\nset term ^;\n"
                         "create trigger TR_REFUSE on transaction commit as begin\n"
                         "  if (exists (select 1 from K where V = 'refused')) then exception E_REFUSED;\nend^\n"
                         "set term ;^"));
  Run(QStringLiteral("select ID, V from K order by ID"));
  TIBCQuery& query = *Active().FQuery;
  ASSERT_TRUE(query.Active()) << ResultText().toStdString();
  query.First();
  query.Edit();
  query.FieldByName(QStringLiteral("V")).SetAsString(QStringLiteral("refused"));
  query.Post();
  TMessageCapture messages;
  Frame().ActionCommit->trigger();
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_EQ(Status(), QStringLiteral("Error."));
  EXPECT_EQ(ResultText().count(QStringLiteral("not now")), 1) << ResultText().toStdString();
  EXPECT_TRUE(query.UpdatesPending()) << "the edit is held";
  EXPECT_EQ(query.FieldByName(QStringLiteral("V")).AsString(), QStringLiteral("refused"));
  EXPECT_TRUE(Frame().ActionCommit->isEnabled());
  EXPECT_EQ(Committed(QStringLiteral("select V from K where ID = 1")), QStringLiteral("a"));
  Frame().ActionRollback->trigger();
  EXPECT_FALSE(query.UpdatesPending());
  EXPECT_EQ(query.FieldByName(QStringLiteral("V")).AsString(), QStringLiteral("a"));
  EXPECT_EQ(Committed(QStringLiteral("select V from K where ID = 1")), QStringLiteral("a"));

  // Rolled back on the error, the edit goes with the work.
  OptionsContainer()->SetAutoRollbackOnError(true);
  query.First();
  query.Edit();
  query.FieldByName(QStringLiteral("V")).SetAsString(QStringLiteral("refused"));
  query.Post();
  Frame().ActionCommit->trigger();
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_FALSE(query.UpdatesPending());
  EXPECT_EQ(query.FieldByName(QStringLiteral("V")).AsString(), QStringLiteral("a"));
  EXPECT_EQ(Committed(QStringLiteral("select V from K where ID = 1")), QStringLiteral("a"));

  // The work of a statement, refused alike, stays open for Rollback.
  OptionsContainer()->SetAutoRollbackOnError(false);
  Run(QStringLiteral("update K set V = 'refused'"));
  ASSERT_TRUE(Frame().ActionCommit->isEnabled());
  Frame().ActionCommit->trigger();
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_EQ(Status(), QStringLiteral("Error."));
  EXPECT_TRUE(ResultText().contains(QStringLiteral("not now"))) << ResultText().toStdString();
  EXPECT_TRUE(Frame().ActionCommit->isEnabled());
  EXPECT_TRUE(Frame().ActionRollback->isEnabled());
  EXPECT_EQ(Committed(QStringLiteral("select V from K where ID = 1")), QStringLiteral("a"));
  Frame().ActionRollback->trigger();
  EXPECT_FALSE(Frame().ActionCommit->isEnabled());
  EXPECT_EQ(Committed(QStringLiteral("select V from K where ID = 1")), QStringLiteral("a"));
}

// The status tells how the last action went: a Commit or Rollback that goes through
// after a refused commit, or after a failing statement, leaves no "Error." standing.
TEST_F(SQLEditorRunTest, ACommitOrRollbackThatGoesThroughEndsTheErrorStatus)
{
  Prepare(QStringLiteral("create table K (ID integer not null primary key);\ncreate table HOLD (X integer);\n"
                         "create exception E_REFUSED 'not now';\ncommit;\nset term ^;\n"
                         "create trigger TR_REFUSE on transaction commit as begin\n"
                         "  if (exists (select 1 from HOLD) and exists (select 1 from K)) then exception E_REFUSED;\nend^\n"
                         "set term ;^"));
  const std::map<QString, TAction*> endings = {{QStringLiteral("Commit"), Frame().ActionCommit},
                                               {QStringLiteral("Rollback"), Frame().ActionRollback}};
  for (const auto& [name, end] : endings)
  {
    SCOPED_TRACE(name.toStdString());
    Prepare(QStringLiteral("insert into HOLD values (1);"));
    Run(QStringLiteral("insert into K values (1);"));
    Frame().ActionCommit->trigger();
    ASSERT_EQ(Status(), QStringLiteral("Error.")) << ResultText().toStdString();
    Prepare(QStringLiteral("delete from HOLD;"));
    end->trigger();
    EXPECT_EQ(Status(), QString()) << ResultText().toStdString();
    EXPECT_FALSE(Frame().ActionCommit->isEnabled());

    Run(QStringLiteral("insert into K values (2);\ninsert into nosuch values (1);"));
    ASSERT_EQ(Status(), QStringLiteral("Error."));
    end->trigger();
    EXPECT_EQ(Status(), QString()) << ResultText().toStdString();
    EXPECT_EQ(Committed(QStringLiteral("select list(ID) from (select ID from K order by ID)")),
              name == QStringLiteral("Commit") ? QStringLiteral("1,2") : QString());
    Prepare(QStringLiteral("delete from K;"));
  }
}

// Another run of the tab (a query, a plan, a script) writes the edits held in the
// result into the tab's transaction first: they are the tab's work, for Commit.
TEST_F(SQLEditorRunTest, AnotherRunOfTheTabWritesTheResultEditsIntoItsWork)
{
  OptionsContainer()->SetSQLEditorFetchAllEnabled(true);
  Prepare(QStringLiteral("create table K (ID integer not null primary key, V varchar(10));\ncommit;\n"
                         "insert into K values (1, 'a');\ninsert into K values (2, 'b');"));
  struct TCase
  {
    const char* Name;
    std::function<void()> RunAgain;
  };
  const std::vector<TCase> cases = {
    {"query", [this] { Run(QStringLiteral("select V from K where ID = 1")); }},
    {"plan",
     [this] {
       Active().FEditor->SetText(QStringLiteral("select V from K"));
       Frame().ActionShowPlan->trigger();
     }},
    {"script", [this] { Run(QStringLiteral("update K set V = V || '!' where ID = 2;")); }},
  };
  TIBCQuery& query = *Active().FQuery;
  TMessageCapture messages;
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Name);
    Run(QStringLiteral("select ID, V from K order by ID"));
    ASSERT_TRUE(query.Active()) << ResultText().toStdString();
    query.First();
    query.Edit();
    query.FieldByName(QStringLiteral("V")).SetAsString(QLatin1String(c.Name));
    query.Post();
    c.RunAgain();
    EXPECT_FALSE(query.UpdatesPending());
    EXPECT_NE(Committed(QStringLiteral("select V from K where ID = 1")), QLatin1String(c.Name));
    ASSERT_TRUE(Frame().ActionCommit->isEnabled());
    Frame().ActionCommit->trigger();
    EXPECT_EQ(Committed(QStringLiteral("select V from K where ID = 1")), QLatin1String(c.Name));
    EXPECT_FALSE(Frame().ActionCommit->isEnabled());
  }
  EXPECT_TRUE(messages.Messages().empty());

  // An edit that cannot be written stops the run: the server's message is shown and the
  // result keeps the edit.
  Run(QStringLiteral("select ID, V from K order by ID"));
  query.First();
  query.Edit();
  query.FieldByName(QStringLiteral("ID")).SetAsInteger(2);
  query.Post();
  Run(QStringLiteral("select V from K where ID = 2"));
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_TRUE(messages.Messages()[0].Text.contains(QStringLiteral("PRIMARY"), Qt::CaseInsensitive))
    << messages.Messages()[0].Text.toStdString();
  EXPECT_TRUE(query.UpdatesPending());
  EXPECT_EQ(query.FieldCount(), 2);
  EXPECT_TRUE(Frame().ActionRollback->isEnabled());
}

// A block that returns rows runs as a query but may write: its work is open, for Commit,
// Rollback and the question on closing, where a select is none.
TEST_F(SQLEditorRunTest, ARowReturningBlockLeavesItsWorkToCommit)
{
  Prepare(QStringLiteral("create table B (I integer);"));
  Run(QStringLiteral("execute block returns (N integer) as begin insert into B values (7); N = 1; suspend; end"));
  ASSERT_EQ(Active().FQuery->RecordCount(), 1) << ResultText().toStdString();
  ASSERT_TRUE(Frame().ActionCommit->isEnabled());
  Frame().ActionCommit->trigger();
  EXPECT_EQ(Committed(QStringLiteral("select list(I) from B")), QStringLiteral("7"));
  EXPECT_FALSE(Frame().ActionCommit->isEnabled());

  Run(QStringLiteral("execute block returns (N integer) as begin insert into B values (8); N = 1; suspend; end"));
  EXPECT_EQ(CloseRollingBack(QStringLiteral("select list(I) from B")), QStringLiteral("7"));
}

// A selectable procedure over the hundred rows that writes at the ninetieth.
const QString LateWritesScript = QStringLiteral(
  "create table R (I integer);\nset term ^;\n"
  "create procedure LATE returns (N integer) as begin\n"
  "  for select I from N order by I into :N do begin if (N = 90) then insert into R values (:N); suspend; end\n"
  "end^\nset term ;^");

// Routines that write, and others that only read or take a sequence's next value.
const QString RoutinesScript = QStringLiteral(
  "create table R (I integer);\ncreate sequence S;\nset term ^;\n"
  "create procedure WRITES returns (N integer) as begin insert into R values (:N); N = 1; suspend; end^\n"
  "create procedure CALLS_WRITES returns (N integer) as begin for select N from WRITES into :N do suspend; end^\n"
  "create function WRITING returns integer as begin insert into R values (2); return 2; end^\n"
  "create procedure EXECUTED as begin insert into R values (3); end^\n"
  "create procedure READS returns (N integer) as begin for select I from R into :N do suspend; end^\n"
  "create procedure UPDATES_NOTHING returns (N integer) as begin update R set I = I where I < 0; N = 0; suspend; end^\n"
  "set term ;^");

// Closing the result panel lets go of a transaction that holds no work: one whose rows
// read later wrote keeps it, for Commit.
TEST_F(SQLEditorRunTest, ClosingTheResultKeepsTheWritesOfRowsReadLater)
{
  PrepareHundredRows();
  Prepare(LateWritesScript);
  Run(QStringLiteral("select N from LATE"));
  TsTabSheet& tab = Active();
  ASSERT_EQ(tab.FLabelRecordCount->text(), QStringLiteral("Fetch count: 25 of 100"));
  QTest::keyClick(&tab.FResultGrid->View(), Qt::Key_End, Qt::ControlModifier);
  Frame().ActionCloseResult->trigger();
  EXPECT_TRUE(tab.FTransaction->Active());
  ASSERT_TRUE(Frame().ActionCommit->isEnabled());
  Frame().ActionCommit->trigger();
  EXPECT_EQ(Committed(QStringLiteral("select list(I) from R")), QStringLiteral("90"));
}

// What the procedures and functions that a statement calls write is the tab's work as
// an insert is: Commit and Rollback light, and closing the tab asks, whose No rolls it
// back and Yes commits it.
TEST_F(SQLEditorRunTest, WritesOfTheRoutinesARunCalledAreAskedAboutOnClosing)
{
  Prepare(RoutinesScript);
  const char* const statements[] = {"select N from WRITES", "select N from CALLS_WRITES",
                                    "select WRITING() from rdb$database", "execute procedure EXECUTED;"};
  for (const char* statement : statements)
    for (const bool commit : {false, true})
    {
      SCOPED_TRACE(std::string(statement) + (commit ? ", yes" : ", no"));
      Frame().ActionNew->trigger();
      Run(QLatin1String(statement));
      EXPECT_EQ(Status().left(7), QStringLiteral("Done in")) << ResultText().toStdString();
      EXPECT_TRUE(Frame().ActionCommit->isEnabled());
      EXPECT_TRUE(Frame().ActionRollback->isEnabled());
      const QString caption = Active().Caption().trimmed();
      TMessageCapture messages;
      messages.Answer(commit ? mrYes : mrNo);
      Frame().ActionClose->trigger();
      EXPECT_EQ(messages.OnlyText(), QStringLiteral("Commit transaction in \"%1\"?").arg(caption));
      EXPECT_EQ(Committed(QStringLiteral("select count(*) from R")), commit ? QStringLiteral("1") : QStringLiteral("0"));
      Prepare(QStringLiteral("delete from R;"));
    }
}

// On the server as embedded: the writes of a function a select called are the tab's
// work, and closing rolls them back only when answered No.
TEST_F(SQLEditorRunTest, OnTheServerWritesOfARoutineAreAskedAboutOnClosing)
{
  FServer = std::make_unique<TServerTestDatabase>();
  SKIP_WITHOUT_SERVER(*FServer);
  Prepare(RoutinesScript);
  Run(QStringLiteral("select I from R"));
  EXPECT_FALSE(Frame().ActionCommit->isEnabled());
  Run(QStringLiteral("select WRITING() from rdb$database"));
  EXPECT_TRUE(Frame().ActionCommit->isEnabled());
  EXPECT_EQ(CloseRollingBack(QStringLiteral("select count(*) from R")), QStringLiteral("0"));
}

// A select that writes nothing leaves no work, also after work of the tab was rolled
// back: closing asks nothing.
TEST_F(SQLEditorRunTest, ARunThatWritesNothingLeavesNoWork)
{
  Prepare(RoutinesScript);
  Run(QStringLiteral("select N from WRITES"));
  Frame().ActionRollback->trigger();
  ASSERT_TRUE(Active().FTransaction->Active());
  const char* const statements[] = {"select N from READS", "select next value for S from rdb$database",
                                    "select N from UPDATES_NOTHING", "select I from R"};
  for (const char* statement : statements)
  {
    SCOPED_TRACE(statement);
    Run(QLatin1String(statement));
    EXPECT_EQ(Status().left(7), QStringLiteral("Done in")) << ResultText().toStdString();
    EXPECT_FALSE(Frame().ActionCommit->isEnabled());
    EXPECT_FALSE(Frame().ActionRollback->isEnabled());
  }
  TMessageCapture messages;
  Frame().ActionClose->trigger();
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_EQ(Frame().EditorTabCount(), 0);
}

// A selectable procedure that writes only past the rows read first: the count's run of
// it is undone and no work of the tab, but the rows read later write, and closing asks.
TEST_F(SQLEditorRunTest, WritesOfRowsReadLaterAreAskedAboutOnClosing)
{
  PrepareHundredRows();
  Prepare(LateWritesScript);
  Run(QStringLiteral("select N from LATE"));
  TsTabSheet& tab = Active();
  ASSERT_EQ(tab.FLabelRecordCount->text(), QStringLiteral("Fetch count: 25 of 100"));
  EXPECT_FALSE(Frame().ActionCommit->isEnabled());
  QTest::keyClick(&tab.FResultGrid->View(), Qt::Key_End, Qt::ControlModifier);
  ASSERT_EQ(tab.FQuery->RecordCount(), 100);
  EXPECT_EQ(CloseRollingBack(QStringLiteral("select count(*) from R")), QStringLiteral("0"));
}

// A selectable procedure that writes after its last row writes in the fetch that finds
// no more rows: as the grid asks for rows block by block, that fetch brings none.
TEST_F(SQLEditorRunTest, WritesOfTheFetchThatFindsTheEndAreTheTabsWork)
{
  PrepareHundredRows();
  Prepare(QStringLiteral("create table R (I integer);\nset term ^;\n"
                         "create procedure AFTER_LAST returns (N integer) as begin\n"
                         "  for select I from N into :N do suspend; insert into R values (100);\nend^\nset term ;^"));
  Run(QStringLiteral("select N from AFTER_LAST"));
  TsTabSheet& tab = Active();
  ASSERT_EQ(tab.FLabelRecordCount->text(), QStringLiteral("Fetch count: 25 of 100"));
  while (tab.FQuery->RecordCount() < 100)
    ASSERT_TRUE(tab.FQuery->FetchMore());
  EXPECT_FALSE(Frame().ActionCommit->isEnabled());
  EXPECT_FALSE(tab.FQuery->FetchMore());
  ASSERT_TRUE(tab.FQuery->Fetched());
  ASSERT_TRUE(Frame().ActionCommit->isEnabled());
  Frame().ActionCommit->trigger();
  EXPECT_EQ(Committed(QStringLiteral("select list(I) from R")), QStringLiteral("100"));
}

// The tabs write on one connection: what another tab wrote before this tab's rows are
// read on is not this tab's work, and closing it asks nothing.
TEST_F(SQLEditorRunTest, WritesOfAnotherTabAreNotTheWorkOfRowsReadLater)
{
  PrepareHundredRows();
  Prepare(LateWritesScript);
  Run(QStringLiteral("select I from N"));
  TsTabSheet& reading = Active();
  ASSERT_EQ(reading.FLabelRecordCount->text(), QStringLiteral("Fetch count: 25 of 100"));
  Frame().ActionNew->trigger();
  TsTabSheet& writing = Active();
  Run(QStringLiteral("insert into R values (1);"));
  ASSERT_TRUE(Frame().ActionCommit->isEnabled());
  Frame().PageControl->SetActivePage(&reading);
  QTest::keyClick(&reading.FResultGrid->View(), Qt::Key_End, Qt::ControlModifier);
  ASSERT_EQ(reading.FQuery->RecordCount(), 100);
  EXPECT_FALSE(Frame().ActionCommit->isEnabled());
  TMessageCapture messages;
  Frame().ActionClose->trigger();
  EXPECT_TRUE(messages.Messages().empty());
  ASSERT_EQ(&Active(), &writing);
  EXPECT_TRUE(Frame().ActionCommit->isEnabled());
}

// The count reads the statement once more: what a selectable procedure writes while it
// counts is undone, so the user's work holds each write once.
TEST_F(SQLEditorRunTest, CountingAResultLeavesNoWorkOfItsOwn)
{
  Prepare(QStringLiteral("create table L (I integer);\nset term ^;\n"
                         "create procedure P returns (N integer) as begin insert into L values (1); N = 1; suspend; end^\n"
                         "set term ;^"));
  Run(QStringLiteral("select N from P"));
  EXPECT_EQ(Active().FLabelRecordCount->text(), QStringLiteral("Record count: 1"));
  Run(QStringLiteral("insert into L values (2);"));
  Frame().ActionCommit->trigger();
  EXPECT_EQ(Committed(QStringLiteral("select list(I) from (select I from L order by I)")), QStringLiteral("1,2"));
}

// A script lets the tab's previous result go with all it held: the object the result
// read can be dropped by the tab, as nothing else uses it.
TEST_F(SQLEditorRunTest, AnObjectTheTabsResultReadCanBeDroppedByTheTab)
{
  Prepare(QStringLiteral("create table D (I integer);\ncommit;\ninsert into D values (1);\ncreate view DV as select I from D;\n"
                         "set term ^;\ncreate procedure DP returns (N integer) as begin N = 1; suspend; end^\nset term ;^"));
  const std::pair<const char*, const char*> cases[] = {
    {"select * from DV", "drop view DV;"}, {"select * from D", "drop table D;"}, {"select N from DP", "drop procedure DP;"}};
  for (const auto& [select, drop] : cases)
  {
    SCOPED_TRACE(drop);
    Run(QLatin1String(select));
    ASSERT_EQ(Active().FQuery->RecordCount(), 1) << ResultText().toStdString();
    Run(QLatin1String(drop));
    TMessageCapture boxes;
    Frame().ActionCommit->trigger();
    EXPECT_TRUE(ResultText().endsWith(QStringLiteral("Commit"))) << ResultText().toStdString();
    EXPECT_FALSE(Frame().ActionCommit->isEnabled());
    EXPECT_TRUE(boxes.Messages().empty());
  }
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name in ('D', 'DV')")),
            QStringLiteral("0"));
}

TEST_F(SQLEditorRunTest, CloseQueriesAsksRightMostFirstAndOnlyOnce)
{
  Prepare(QStringLiteral("create table Q (I integer);"));
  Run(QStringLiteral("insert into Q values (1);"));
  Frame().ActionNew->trigger();
  Run(QStringLiteral("insert into Q values (2);"));
  Frame().ActionNew->trigger();
  Run(QStringLiteral("select I from Q"));
  // The left-most tab is active, which changes nothing.
  Frame().PageControl->SetActivePage(Frame().EditorTab(0));
  TMessageCapture messages;
  messages.Answer(mrNo);
  messages.Answer(mrYes);
  Frame().CloseQueries();
  ASSERT_EQ(messages.Messages().size(), 2u);
  EXPECT_EQ(messages.Messages()[0].Text, QStringLiteral("Commit transaction in \"Untitled2\"?"));
  EXPECT_EQ(messages.Messages()[1].Text, QStringLiteral("Commit transaction in \"Untitled1\"?"));
  EXPECT_EQ(Committed(QStringLiteral("select list(I) from Q")), QStringLiteral("1"));
  EXPECT_FALSE(Frame().EditorTab(2)->FQuery->Active());
  Frame().CloseQueries();
  EXPECT_EQ(messages.Messages().size(), 2u) << "a second call does nothing";
}

TEST_F(SQLEditorRunTest, CloseQueriesWithoutOpenWorkAsksNothing)
{
  Run(QStringLiteral("select 1 from rdb$database"));
  TMessageCapture messages;
  Frame().CloseQueries();
  EXPECT_TRUE(messages.Messages().empty());
}

// Saving the modified editors on closing frees the tabs: their transactions are asked
// about first.
TEST_F(SQLEditorRunTest, CloseQueriesAsksAboutTheWorkBeforeItSavesAndFreesTheTabs)
{
  OptionsContainer()->SetSQLEditorSaveModifiedFiles(true);
  Prepare(QStringLiteral("create table C (I integer);"));
  Frame();
  FConnection->SetProfile(QStringLiteral("Fixture"));
  Run(QStringLiteral("insert into C values (1);"));
  QTest::keyClicks(Active().FEditor, QStringLiteral("-- done"));
  TMessageCapture messages;
  messages.Answer(mrYes);
  messages.Answer(mrNo);
  // A save dialog, were one shown, is cancelled.
  const TFileDialogHandler previous = SetFileDialogHandler([](const TFileDialogRequest&) { return TFileDialogAnswer(); });
  Frame().CloseQueries();
  SetFileDialogHandler(previous);
  ASSERT_EQ(messages.Messages().size(), 2u);
  EXPECT_EQ(messages.Messages()[0].Text, QStringLiteral("Commit transaction in \"Untitled1~\"?"));
  EXPECT_EQ(messages.Messages()[1].Text, QStringLiteral("Save all changes in SQL editors for connection Fixture?"));
  EXPECT_EQ(Frame().EditorTabCount(), 0);
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from C")), QStringLiteral("1"));
}

// The result goes with the connection: closing commits without reading the rows left,
// even when one of them would fail.
TEST_F(SQLEditorRunTest, CloseQueriesCommitsWithoutReadingTheRestOfTheResult)
{
  PrepareHundredRows();
  Run(QStringLiteral("insert into N values (100);"));
  Run(QStringLiteral("select I, 100 / (I - 50) as Q from N order by I"));
  TMessageCapture messages;
  messages.Answer(mrYes);
  Frame().CloseQueries();
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].Text, QStringLiteral("Commit transaction in \"Untitled1\"?"));
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from N")), QStringLiteral("101"));
}

TEST_F(SQLEditorRunTest, OnTheServerQueriesErrorsScriptsAndCommits)
{
  FServer = std::make_unique<TServerTestDatabase>();
  SKIP_WITHOUT_SERVER(*FServer);
  OptionsContainer()->SetSQLEditorFetchAllEnabled(true);
  Prepare(ThreeRowsScript);
  Run(QStringLiteral("select ID from T3"));
  EXPECT_EQ(Active().FLabelRecordCount->text(), QStringLiteral("Record count: 3"));
  Run(QStringLiteral("select ID\nfrom nosuch"));
  EXPECT_EQ(Status(), QStringLiteral("Error."));
  EXPECT_EQ(Active().FEditor->TextPosition().Line, 1);
  Run(QStringLiteral("insert into T3 values (4, 'four');\ninsert into T3 values ('x', 'five');"));
  EXPECT_EQ(Status(), QStringLiteral("Error."));
  EXPECT_EQ(Active().FEditor->TextPosition().Line, 1);
  Frame().ActionCommit->trigger();
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from T3")), QStringLiteral("4"));
}

// Every command that closes a tab on its own asks about the tab's open work as closing
// the connection does, and commits or rolls back as answered before the tab goes.
TEST_F(SQLEditorRunTest, ClosingATabAsksAboutItsOpenWork)
{
  Prepare(QStringLiteral("create table W (I integer);"));
  struct TCase
  {
    const char* Command;
    bool KeepActive;
    std::function<void(TSQLEditorFrame&, SQLEditor::TsTabSheet&)> Close;
  };
  const std::vector<TCase> cases = {
    {"Close", false, [](TSQLEditorFrame& AFrame, SQLEditor::TsTabSheet&) { AFrame.ActionClose->trigger(); }},
    {"close button", true,
     [](TSQLEditorFrame& AFrame, SQLEditor::TsTabSheet& ATab) {
       emit AFrame.PageControl->tabBar()->tabCloseRequested(ATab.PageIndex());
     }},
    {"Close all", false, [](TSQLEditorFrame& AFrame, SQLEditor::TsTabSheet&) { AFrame.ActionCloseAll->trigger(); }},
    {"Close all other", true,
     [](TSQLEditorFrame& AFrame, SQLEditor::TsTabSheet&) { AFrame.ActionCloseAllOther->trigger(); }},
  };
  int value = 0;
  for (const TCase& c : cases)
    for (const bool commit : {true, false})
    {
      SCOPED_TRACE(std::string(c.Command) + (commit ? ", yes" : ", no"));
      Frame().ActionNew->trigger();
      SQLEditor::TsTabSheet& idle = Active();
      Frame().ActionNew->trigger();
      SQLEditor::TsTabSheet& working = Active();
      Run(QStringLiteral("insert into W values (%1);").arg(++value));
      const QString caption = working.Caption().trimmed();
      if (c.KeepActive)
        Frame().PageControl->SetActivePage(&idle);
      Frame().UpdateFileActions();
      TMessageCapture messages;
      messages.Answer(commit ? mrYes : mrNo);
      c.Close(Frame(), working);
      EXPECT_EQ(messages.OnlyText(), QStringLiteral("Commit transaction in \"%1\"?").arg(caption));
      EXPECT_EQ(Committed(QStringLiteral("select count(*) from W where I = %1").arg(value)),
                commit ? QStringLiteral("1") : QStringLiteral("0"));
      for (int i = 0; i < Frame().EditorTabCount(); ++i)
        EXPECT_NE(Frame().EditorTab(i), &working);
    }
}

// Cancel, Escape and the question's close button keep the tab with its work: only No
// rolls it back.
TEST_F(SQLEditorRunTest, CancellingTheCommitQuestionKeepsTheTabAndItsWork)
{
  Prepare(QStringLiteral("create table F (I integer);"));
  Run(QStringLiteral("insert into F values (1);"));
  SQLEditor::TsTabSheet& tab = Active();
  for (TAction* close : {Frame().ActionClose, Frame().ActionCloseAll, Frame().ActionCloseAllOther})
  {
    SCOPED_TRACE(close->text().toStdString());
    Frame().ActionNew->trigger();
    if (close != Frame().ActionCloseAllOther)
      Frame().PageControl->SetActivePage(&tab);
    Frame().UpdateFileActions();
    TMessageCapture messages;
    close->trigger();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].Text, QStringLiteral("Commit transaction in \"%1\"?").arg(tab.Caption().trimmed()));
    EXPECT_TRUE(messages.Messages()[0].Buttons & mbCancel);
    // Close all closes the tab without work and keeps the one asked about.
    int kept = -1;
    for (int i = 0; i < Frame().EditorTabCount(); ++i)
      if (Frame().EditorTab(i) == &tab)
        kept = i;
    ASSERT_GE(kept, 0);
    EXPECT_TRUE(tab.FUpdatesPending);
    if (Frame().EditorTabCount() == 2)
      Frame().CloseEditorTab(1 - kept);
    ASSERT_EQ(Frame().EditorTabCount(), 1);
  }
  Frame().PageControl->SetActivePage(&tab);
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from F")), QStringLiteral("0"));
  Frame().ActionCommit->trigger();
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from F")), QStringLiteral("1"));
}

// A commit that fails keeps the tab: its text view tells why, and its work is still
// there to be mended or rolled back.
TEST_F(SQLEditorRunTest, ClosingATabWhoseCommitFailsKeepsIt)
{
  Prepare(QStringLiteral("create table F (I integer);\ncreate exception E_NEGATIVE 'no negative numbers';\n"
                         "set term ^;\ncreate trigger T_NEGATIVE on transaction commit as begin\n"
                         "  if (exists(select 1 from F where I < 0)) then exception E_NEGATIVE;\nend^\n"
                         "set term ;^"));
  Run(QStringLiteral("insert into F values (-1);"));
  SQLEditor::TsTabSheet& tab = Active();
  Frame().ActionNew->trigger();
  Frame().UpdateFileActions();
  TMessageCapture messages;
  for (TAction* close : {Frame().ActionCloseAll, Frame().ActionClose})
  {
    SCOPED_TRACE(close->text().toStdString());
    messages.Answer(mrYes);
    close->trigger();
    ASSERT_EQ(Frame().EditorTabCount(), 1);
    EXPECT_EQ(&Active(), &tab);
    EXPECT_TRUE(ResultText().contains(QStringLiteral("no negative numbers"))) << ResultText().toStdString();
    EXPECT_TRUE(tab.FTransaction->Active());
  }
  // Answered no, the work is rolled back and the tab goes.
  messages.Answer(mrNo);
  Frame().ActionClose->trigger();
  EXPECT_EQ(messages.Messages().size(), 3u);
  EXPECT_EQ(Frame().EditorTabCount(), 0);
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from F")), QStringLiteral("0"));
}
