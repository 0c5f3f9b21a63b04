// Two attachments at work on one database, as in a team: the workspace's Data page of
// one connection while another attachment changes the same rows and objects.

#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/workspace/Reredure.Frame.Database.Data.h"
#include "app/workspace/Reredure.Frame.Database.Tables.h"
#include "app/workspace/Reredure.Frame.Database.Sequences.h"
#include "rodizizi/control/Rodizizi.h"
#include "common/Reredure.Options.Container.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.PageControl.h"
#include "platform/Action.h"
#include "platform/Exception.h"
#include "platform/DataSet.Fields.h"
#include "platform/Firebird.Query.h"
#include "platform/Firebird.Statement.h"
#include "platform/Firebird.Transaction.h"
#include "tests/app/core/SQLGeneratorDatabases.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/Pictures.h"

#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>


namespace {

// Every ID equals its row's place in the table, and the tests lean on it: they type into record 2
// of the grid and then read the result back WHERE ID = 2.
const char* const Fixture = R"(
CREATE TABLE TEAM (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), QTY INTEGER);
INSERT INTO TEAM VALUES (1, 'one', 10);
INSERT INTO TEAM VALUES (2, 'two', 20);
INSERT INTO TEAM VALUES (3, 'three', 30);
COMMIT;
)";

// Each test builds a database of its own, because the tests commit deletes, inserts and changed
// columns that would otherwise show in the next one.
class ConcurrentWorkTest : public ::testing::Test
{
protected:
  // The script runs on a temporary connection that is gone at the end of its statement, so the two
  // lasting connections find the table already committed.
  ConcurrentWorkTest()
  {
    OptionsContainer()->ReadIniFile();
    OptionsContainer()->SetDBObjectsFetchAllEnabled(true);
    RunFirebirdTestScript(*OpenGeneratorConnection(Database), QString::fromUtf8(Fixture));
    Connection = OpenGeneratorConnection(Database);
    Other = OpenGeneratorConnection(Database);
    Window.resize(900, 400);
    new QVBoxLayout(&Window);
    Window.show();
  }
  // The frames go first, while the connections their queries run on are still alive. Deleting them
  // here also takes them out of Window, so Window does not delete them a second time.
  ~ConcurrentWorkTest() override
  {
    for (TDatabaseBaseFrame* frame : Frames)
    {
      frame->CloseQueries();
      delete frame;
    }
    FreeOptionsContainer();
  }

  // Builds a table frame on the given connection, brings its Data page to the front and calls the
  // page change handler by hand. The frame belongs to Frames and lives until the fixture ends, so
  // the reference returned stays good for the whole test.
  TDatabaseTablesFrame& Open(TConnection& AConnection, const QString& AName)
  {
    auto* frame = TDatabaseBaseFrame::Create<TDatabaseTablesFrame>(&Window, &AConnection, AName);
    Window.layout()->addWidget(frame);
    frame->SetVisible(true);
    Frames.push_back(frame);
    frame->PageControl->SetActivePage(frame->Page(QStringLiteral("Data")));
    frame->PageControlChange();
    return *frame;
  }

  // Runs the statement on the other connection and hands back its transaction still open. The
  // caller chooses between Commit and Rollback, and until then an updated row stays locked.
  std::unique_ptr<TIBCTransaction> OtherHolds(const QString& ASQL, bool ANoWait = false)
  {
    return HoldFirebirdTestStatement(*Other, ASQL, ANoWait);
  }
  void OtherCommits(const QString& ASQL) { OtherHolds(ASQL)->Commit(); }

  // Types the text into the cell of the row and column, as the user does, and leaves
  // the row in edit.
  void TypeInto(TDataPage& APage, int ARecNo, const QString& AField, const QString& AText)
  {
    // The editor is found below through the application's focus widget, and a window that is not
    // active has none. An ASSERT that fails here leaves only this method, and the calling test
    // goes on.
    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    QTableView& view = APage.DBGridData->View();
    view.setFocus();
    APage.QueryData().SetRecNo(ARecNo);
    // The grid column is chosen by the field's index in the query, so this counts on columns
    // standing in field order.
    APage.DBGridData->SetSelectedIndex(APage.QueryData().FieldByName(AField).Index());
    QTest::keyClick(&view, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    // Had F2 opened no editor, the focus would still be on the view and the keys below would go to
    // the grid.
    ASSERT_NE(editor, &view);
    // Selects the old text, so that typing replaces it: 'one' becomes 'mine', not 'onemine'.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, AText);
    QTest::keyClick(editor, Qt::Key_Tab);
    QApplication::processEvents();
  }

  // Reads through a fresh connection, which sees what was committed and neither the page's pending
  // edits nor an older state of its transaction. Gives the first field of the first row, or an
  // invalid QVariant when there is no row.
  QVariant Committed(const QString& ASQL)
  {
    const auto connection = OpenGeneratorConnection(Database);
    TIBCQuery query(connection.get());
    query.SetSQL(ASQL);
    query.Open();
    return query.IsEmpty() ? QVariant() : query.Fields(0).Value();
  }

  // Declared first and so destroyed last, after both connections to it have closed.
  TFirebirdTestDatabase Database;
  TSettingsTestFolder Settings;
  TMainDataModule FMainDataModule;
  TSQLGeneratorDataModule FGenerator;
  std::unique_ptr<TConnection> Connection;
  std::unique_ptr<TConnection> Other;
  QWidget Window;
  std::vector<TDatabaseBaseFrame*> Frames;
};

// The posted edit waits in the page, so the other's delete goes through between post and commit.
// The update meets the missing row only on commit, which must leave the edit pending for the user
// to see.
TEST_F(ConcurrentWorkTest, ARowDeletedByTheOtherBeforeCommitKeepsTheEditAndSaysSo)
{
  TDataPage& page = Open(*Connection, QStringLiteral("TEAM")).DataPage();
  TIBCQuery& data = page.QueryData();
  TypeInto(page, 1, QStringLiteral("NAME"), QStringLiteral("mine"));
  page.ActionPost->trigger();
  OtherCommits(QStringLiteral("DELETE FROM TEAM WHERE ID = 1"));
  TMessageCapture boxes;
  page.ActionCommit->trigger();
  ASSERT_EQ(boxes.Messages().size(), 1u);
  EXPECT_TRUE(boxes.OnlyText().contains(QStringLiteral("deleted by another user"))) << boxes.OnlyText().toStdString();
  EXPECT_TRUE(data.UpdatesPending());
  EXPECT_TRUE(page.ActionCommit->isEnabled());
  data.SetRecNo(1);
  EXPECT_EQ(data.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("mine"));
  SavePicture(Window, QStringLiteral("e2econc_deleted.png"));
  // The rollback drops the pending edit and reads the table again, which now holds two rows.
  page.ActionRollback->trigger();
  EXPECT_FALSE(data.UpdatesPending());
  EXPECT_EQ(data.RecordCount(), 2);
  // The transaction still works.
  TypeInto(page, 1, QStringLiteral("NAME"), QStringLiteral("again"));
  page.ActionPost->trigger();
  page.ActionCommit->trigger();
  // With ID 1 gone, record 1 of the grid is the row with ID 2, so that is where the second edit
  // landed.
  EXPECT_EQ(Committed(QStringLiteral("SELECT NAME FROM TEAM WHERE ID = 2")).toString(), QStringLiteral("again"));
}

// The count is checked twice, in the query and in the label, since the label could keep its old
// text while the rows are new.
TEST_F(ConcurrentWorkTest, RefreshShowsARowTheOtherInsertedAndCountsIt)
{
  TDataPage& page = Open(*Connection, QStringLiteral("TEAM")).DataPage();
  EXPECT_EQ(page.LabelRecordCount->text(), QStringLiteral("Record count: 3"));
  OtherCommits(QStringLiteral("INSERT INTO TEAM VALUES (4, 'four', 40)"));
  page.ActionRefresh->trigger();
  EXPECT_EQ(page.QueryData().RecordCount(), 4);
  EXPECT_EQ(page.LabelRecordCount->text(), QStringLiteral("Record count: 4"));
}

// The other holds the row in an open transaction: the user's commit reports the conflict
// at once and keeps the edit, and a retry after the other's end goes through.
TEST_F(ConcurrentWorkTest, ARowHeldByTheOtherIsReportedAndARetryGoesThrough)
{
  for (const bool otherCommits : {false, true})
  {
    SCOPED_TRACE(otherCommits ? "other commits" : "other rolls back");
    // The second round opens another frame on the same connection, while the first stays open in
    // Frames.
    TDataPage& page = Open(*Connection, QStringLiteral("TEAM")).DataPage();
    TIBCQuery& data = page.QueryData();
    // Another value each time: a value typed as the cell shows it already is no change.
    const int typed = otherCommits ? 23 : 21;
    TypeInto(page, 2, QStringLiteral("QTY"), QString::number(typed));
    page.ActionPost->trigger();
    // Taken after the post, so the lock is met by the page's commit and not by the typing.
    std::unique_ptr<TIBCTransaction> held = OtherHolds(QStringLiteral("UPDATE TEAM SET QTY = 22 WHERE ID = 2"));
    TMessageCapture boxes;
    page.ActionCommit->trigger();
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_TRUE(boxes.OnlyText().contains(QStringLiteral("update conflicts with concurrent update")))
      << boxes.OnlyText().toStdString();
    EXPECT_TRUE(data.UpdatesPending());
    data.SetRecNo(2);
    EXPECT_EQ(data.FieldByName(QStringLiteral("QTY")).AsInteger(), typed);
    // Either end frees the row. After the rollback the retry writes 21 over the old 20; after the
    // commit it writes 23 over the other's 22.
    if (otherCommits)
      held->Commit();
    else
      held->Rollback();
    page.ActionCommit->trigger();
    // Still the one message from the first attempt: the retry added none.
    EXPECT_EQ(boxes.Messages().size(), 1u);
    EXPECT_FALSE(data.UpdatesPending());
    EXPECT_EQ(Committed(QStringLiteral("SELECT QTY FROM TEAM WHERE ID = 2")).toInt(), typed);
  }
}

// Refresh reads the columns again: a column the other added shows, one it dropped goes.
TEST_F(ConcurrentWorkTest, RefreshFollowsColumnsTheOtherAddedAndDropped)
{
  TDataPage& page = Open(*Connection, QStringLiteral("TEAM")).DataPage();
  TIBCQuery& data = page.QueryData();
  OtherCommits(QStringLiteral("ALTER TABLE TEAM ADD EXTRA VARCHAR(5) DEFAULT 'x'"));
  OtherCommits(QStringLiteral("ALTER TABLE TEAM DROP QTY"));
  TMessageCapture boxes;
  page.ActionRefresh->trigger();
  EXPECT_TRUE(boxes.Messages().empty());
  ASSERT_TRUE(data.Active());
  EXPECT_NE(data.FindField(QStringLiteral("EXTRA")), nullptr);
  EXPECT_EQ(data.FindField(QStringLiteral("QTY")), nullptr);
  EXPECT_EQ(page.LabelRecordCount->text(), QStringLiteral("Record count: 3"));
  SavePicture(Window, QStringLiteral("e2econc_columns.png"));
  // An edit in the new column shows that the page also writes with the columns it has just read,
  // not with those it opened with.
  TypeInto(page, 3, QStringLiteral("EXTRA"), QStringLiteral("new"));
  page.ActionPost->trigger();
  page.ActionCommit->trigger();
  EXPECT_TRUE(boxes.Messages().empty());
  EXPECT_EQ(Committed(QStringLiteral("SELECT EXTRA FROM TEAM WHERE ID = 3")).toString(), QStringLiteral("new"));
}

// The page's new row with ID 4 is still pending when the other commits its own ID 4. The commit
// fails on the key but keeps the row, so changing its ID to 5 is enough to commit it.
TEST_F(ConcurrentWorkTest, ARowInsertedWithAKeyTheOtherTookCanBeMendedAndCommitted)
{
  TDataPage& page = Open(*Connection, QStringLiteral("TEAM")).DataPage();
  TIBCQuery& data = page.QueryData();
  page.ActionInsert->trigger();
  data.FieldByName(QStringLiteral("ID")).SetAsInteger(4);
  data.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("mine"));
  page.ActionPost->trigger();
  OtherCommits(QStringLiteral("INSERT INTO TEAM VALUES (4, 'theirs', 40)"));
  {
    TMessageCapture boxes;
    page.ActionCommit->trigger();
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_TRUE(boxes.OnlyText().contains(QStringLiteral("PRIMARY or UNIQUE KEY"))) << boxes.OnlyText().toStdString();
  }
  EXPECT_TRUE(data.UpdatesPending());
  // Looks for the row by its key, as the place of an inserted row in the grid is not taken for
  // granted. The empty body is meant: the loop stops on ID 4 or at the end.
  for (data.First(); !data.Eof() && data.FieldByName(QStringLiteral("ID")).AsInteger() != 4; data.Next())
    ;
  ASSERT_FALSE(data.Eof());
  EXPECT_EQ(data.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("mine"));
  TypeInto(page, data.RecNo(), QStringLiteral("ID"), QStringLiteral("5"));
  page.ActionPost->trigger();
  {
    TMessageCapture boxes;
    page.ActionCommit->trigger();
    for (const auto& m : boxes.Messages())
      ADD_FAILURE() << m.Text.toStdString();
  }
  // The names come in ID order, so 'theirs' holds 4 and 'mine' holds 5.
  EXPECT_EQ(Committed(QStringLiteral("SELECT LIST(NAME, ',') FROM (SELECT NAME FROM TEAM ORDER BY ID)")).toString(),
            QStringLiteral("one,two,three,theirs,mine"));
}

TEST_F(ConcurrentWorkTest, WithAutoCommitAPostOnARowTheOtherDeletedSaysSoAndKeepsTheEdit)
{
  // Set before the page opens. With it a post goes to the database at once, so the error comes
  // from the post and no commit is pressed.
  OptionsContainer()->SetDBObjectsAutoCommit(true);
  TDataPage& page = Open(*Connection, QStringLiteral("TEAM")).DataPage();
  TIBCQuery& data = page.QueryData();
  OtherCommits(QStringLiteral("DELETE FROM TEAM WHERE ID = 2"));
  TMessageCapture boxes;
  TypeInto(page, 2, QStringLiteral("NAME"), QStringLiteral("mine"));
  page.ActionPost->trigger();
  ASSERT_EQ(boxes.Messages().size(), 1u);
  EXPECT_TRUE(boxes.OnlyText().contains(QStringLiteral("deleted by another user"))) << boxes.OnlyText().toStdString();
  // The failed post has left edit mode, yet the change stays pending, so a rollback is still
  // offered.
  EXPECT_EQ(data.State(), dsBrowse);
  EXPECT_TRUE(data.UpdatesPending());
  EXPECT_TRUE(page.ActionRollback->isEnabled());
  EXPECT_EQ(data.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("mine"));
  page.ActionRollback->trigger();
  EXPECT_FALSE(data.UpdatesPending());
  EXPECT_EQ(data.RecordCount(), 2);
  EXPECT_EQ(page.LabelRecordCount->text(), QStringLiteral("Record count: 2"));
}

TEST_F(ConcurrentWorkTest, RefreshShowsASequenceAndAProcedureTheOtherChanged)
{
  OtherCommits(QStringLiteral("CREATE SEQUENCE S_TEAM"));
  OtherCommits(QStringLiteral("CREATE PROCEDURE P_TEAM RETURNS (N INTEGER) AS BEGIN N = 1; SUSPEND; END"));
  auto* sequence = TDatabaseBaseFrame::Create<TDatabaseSequencesFrame>(&Window, Connection.get(), QStringLiteral("S_TEAM"));
  // Open makes table frames only, so this one is added to Frames by hand for the destructor to
  // close.
  Frames.push_back(sequence);
  sequence->SetVisible(true);
  EXPECT_EQ(sequence->SequenceValue(), 0);
  OtherCommits(QStringLiteral("ALTER SEQUENCE S_TEAM RESTART WITH 50"));
  sequence->ActionRefreshExecute();
  EXPECT_EQ(sequence->SequenceValue(), 50);

  auto* procedure = TDatabaseBaseFrame::Create<TDatabaseProceduresFrame>(&Window, Connection.get(), QStringLiteral("P_TEAM"));
  Frames.push_back(procedure);
  procedure->SetVisible(true);
  procedure->PageControl->SetActivePage(procedure->Page(QStringLiteral("Source")));
  procedure->PageControlChange();
  EXPECT_TRUE(procedure->RodiziziSource->Text().contains(QStringLiteral("N = 1;")));
  OtherCommits(QStringLiteral("ALTER PROCEDURE P_TEAM RETURNS (N INTEGER) AS BEGIN N = 2; SUSPEND; END"));
  TMessageCapture boxes;
  procedure->RefreshQueries();
  // Runs the page change handler again after the refresh, as on the first showing, before the
  // source is read.
  procedure->PageControlChange();
  EXPECT_TRUE(boxes.Messages().empty());
  EXPECT_TRUE(procedure->RodiziziSource->Text().contains(QStringLiteral("N = 2;"))) << procedure->RodiziziSource->Text().toStdString();
}

} // namespace
