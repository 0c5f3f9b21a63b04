// The SQL editor while another attachment works on the same rows, as in a team.

#include "tests/app/sqleditor/SQLEditorRunFixture.h"
#include "controls/MyControl.PageControl.h"
#include "platform/Action.h"
#include "tests/support/FirebirdTestScripts.h"
#include "tests/support/MessageCapture.h"

using SQLEditor::TsTabSheet;

namespace {

// Runs statements in editor tabs while a second connection to the same database updates, deletes
// or locks rows of the two-row table T, and checks who gets the conflict and what stays pending.
// The constructor builds T and opens that connection. OtherHolds runs one statement there and
// hands back its transaction, still open, for the test to commit. Both sides are driven from one
// thread, so a statement that waited for the other side's lock would wait for a commit that cannot
// come.
class SQLEditorConcurrentTest : public SQLEditorRunTest
{
protected:
  SQLEditorConcurrentTest() { PrepareTable(); }

  // The table T of two rows, and the other attachment to its database.
  void PrepareTable()
  {
    // Firebird lets rows go into a new table only after its DDL is committed, hence the commit
    // between create and insert.
    Prepare(QStringLiteral("create table T (ID integer not null primary key, V integer);\ncommit;\n"
                           "insert into T values (1, 10);\ninsert into T values (2, 20);"));
    // The server test calls PrepareTable a second time, after setting FServer; the assignment then
    // replaces the connection the constructor opened.
    Other = Connect();
  }

  // Pass ANoWait as true when the editor may hold the row: the conflict is then thrown at once
  // instead of waited for. The default suits rows that nobody holds at that moment.
  std::unique_ptr<TIBCTransaction> OtherHolds(const QString& ASQL, bool ANoWait = false)
  {
    return HoldFirebirdTestStatement(*Other, ASQL, ANoWait);
  }

  // The other holds a row that the editor's script updates: the statement fails at once
  // with the conflict, and once the other has ended the editor's work commits.
  void ScriptMeetsARowTheOtherHolds()
  {
    std::unique_ptr<TIBCTransaction> held = OtherHolds(QStringLiteral("update T set V = 12 where ID = 1"));
    // The first update takes the free row 2 and succeeds, the second meets the held row 1. The tab
    // is thus left with one good change and one failed statement.
    Run(QStringLiteral("update T set V = 11 where ID = 2;\nupdate T set V = 13 where ID = 1;"));
    EXPECT_EQ(Status(), QStringLiteral("Error."));
    EXPECT_TRUE(ResultText().contains(QStringLiteral("update conflicts with concurrent update"))) << ResultText().toStdString();
    // Lines count from 0, so 1 is the second statement, the one that failed.
    EXPECT_EQ(Active().FEditor->TextPosition().Line, 1);
    EXPECT_TRUE(Frame().ActionCommit->isEnabled());
    SavePicture(QStringLiteral("e2econc_sql_conflict.png"));
    // The other side commits first, so its 12 is in row 1 before the editor's commit adds only the
    // 11 in row 2.
    held->Commit();
    Frame().ActionCommit->trigger();
    // Ordered by ID this gives 12 from the other side and 11 from the editor; the 13 went with its
    // failed statement.
    EXPECT_EQ(Committed(QStringLiteral("select list(V) from (select V from T order by ID)")), QStringLiteral("12,11"));
  }

  std::unique_ptr<TConnection> Other;
};

TEST_F(SQLEditorConcurrentTest, AnEditorsUncommittedUpdateLocksTheRowUntilCommit)
{
  Run(QStringLiteral("update T set V = 11 where ID = 1"));
  EXPECT_TRUE(Frame().ActionCommit->isEnabled());
  try
  {
    // Reaching the next line means that the update went through, so the failure is recorded there
    // and the expected path is the exception.
    OtherHolds(QStringLiteral("update T set V = 12 where ID = 1"), true);
    ADD_FAILURE() << "the row was not locked";
  }
  catch (const Exception& e)
  {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("update conflicts with concurrent update"))) << e.Message().toStdString();
  }
  // The editor's 11 is not committed yet, so a reader outside its transaction still gets 10.
  EXPECT_EQ(Committed(QStringLiteral("select V from T where ID = 1")), QStringLiteral("10"));
  Frame().ActionCommit->trigger();
  EXPECT_EQ(Committed(QStringLiteral("select V from T where ID = 1")), QStringLiteral("11"));
  // The same statement that was refused above now passes; a lock left behind would throw here and
  // fail the test.
  OtherHolds(QStringLiteral("update T set V = 12 where ID = 1"), true)->Commit();
}

// A query WITH LOCK holds its rows as an update does: Commit and Rollback let them go,
// and closing the tab asks about them; a query without a lock leaves nothing to end.
TEST_F(SQLEditorConcurrentTest, AQueryThatLocksRowsHoldsThemUntilCommitOrRollback)
{
  struct TCase
  {
    const char* Query;
    bool Locks;
  };
  // The second query splits the clause over a line break and a double space and still locks. The
  // fourth has the words only in a literal and a comment, which must not count as a lock.
  for (const auto& [query, locks] : {TCase{"select * from T where ID = 1 for update with lock", true},
                                     TCase{"select * from T where ID = 1\nwith  lock", true},
                                     TCase{"select * from T where ID = 1", false},
                                     TCase{"select 'with lock' from T where ID = 1 -- with lock", false}})
  {
    SCOPED_TRACE(query);
    // Each case gets a tab of its own, so Commit and Rollback start without work from the case
    // before.
    Frame().ActionNew->trigger();
    Run(QString::fromUtf8(query));
    ASSERT_TRUE(Status().startsWith(QStringLiteral("Done in "))) << ResultText().toStdString();
    EXPECT_EQ(Frame().ActionCommit->isEnabled(), locks);
    EXPECT_EQ(Frame().ActionRollback->isEnabled(), locks);
    if (!locks)
      continue;
    EXPECT_THROW(OtherHolds(QStringLiteral("update T set V = 12 where ID = 1"), true), Exception);
    Frame().ActionRollback->trigger();
    EXPECT_FALSE(Frame().ActionCommit->isEnabled());
    // Rollback has released the row, so this passes; committing it at once frees the row again for
    // the query's second run below.
    OtherHolds(QStringLiteral("update T set V = 12 where ID = 1"), true)->Commit();
    Run(QString::fromUtf8(query));
    // The caption is read before the tab closes, as the tab is needed to give it.
    const QString caption = Active().Caption().trimmed();
    TMessageCapture boxes;
    boxes.Answer(mrYes);
    Frame().ActionClose->trigger();
    EXPECT_EQ(boxes.OnlyText(), QStringLiteral("Commit transaction in \"%1\"?").arg(caption));
    // Closing with Yes has ended the tab's transaction, or this update would throw.
    OtherHolds(QStringLiteral("update T set V = 13 where ID = 1"), true)->Commit();
  }
}

TEST_F(SQLEditorConcurrentTest, AGridEditOfARowTheOtherDeletedStaysPendingWithAMessage)
{
  Run(QStringLiteral("select * from T order by ID"));
  TsTabSheet& tab = Active();
  tab.FQuery->Edit();
  tab.FQuery->FieldByName(QStringLiteral("V")).SetAsInteger(15);
  // Post only keeps the edit as a pending update in the query. The row is not locked on the
  // server, so the delete below goes through without waiting.
  tab.FQuery->Post();
  EXPECT_TRUE(Frame().ActionCommit->isEnabled());
  OtherHolds(QStringLiteral("delete from T where ID = 1"))->Commit();
  TMessageCapture boxes;
  Frame().ActionCommit->trigger();
  ASSERT_EQ(boxes.Messages().size(), 1u);
  EXPECT_TRUE(boxes.OnlyText().contains(QStringLiteral("deleted by another user"))) << boxes.OnlyText().toStdString();
  EXPECT_TRUE(tab.FQuery->UpdatesPending());
  EXPECT_TRUE(Frame().ActionRollback->isEnabled());
  SavePicture(QStringLiteral("e2econc_sql_deleted.png"));
  Frame().ActionRollback->trigger();
  EXPECT_FALSE(tab.FQuery->UpdatesPending());
  // The committed delete leaves only the row with ID 2 in the result.
  EXPECT_EQ(tab.FQuery->RecordCount(), 1);
}

TEST_F(SQLEditorConcurrentTest, CommitAndRollbackOfOneTabLeaveTheOthersWork)
{
  Run(QStringLiteral("insert into T values (3, 30)"));
  TsTabSheet& a = Active();
  Frame().ActionNew->trigger();
  Run(QStringLiteral("insert into T values (4, 40)"));
  TsTabSheet& b = Active();
  Frame().ActionRollback->trigger();
  EXPECT_TRUE(a.FUpdatesPending);
  // Commit works on the active tab, so the first one has to be brought to the front again.
  Frame().PageControl->SetActivePage(&a);
  Frame().ActionCommit->trigger();
  // 3 was committed by the first tab, while 4 went with the second tab's rollback.
  EXPECT_EQ(Committed(QStringLiteral("select list(ID) from T")), QStringLiteral("1,2,3"));
  EXPECT_FALSE(b.FUpdatesPending);
}

// A result the user closed holds nothing, nor does the transaction it was only read in:
// another tab drops the table it read.
TEST_F(SQLEditorConcurrentTest, AClosedResultLeavesItsTableToAnotherTabsDDL)
{
  Run(QStringLiteral("select * from T"));
  ASSERT_EQ(Active().FLabelRecordCount->text(), QStringLiteral("Record count: 2"));
  Frame().ActionCloseResult->trigger();
  Frame().ActionNew->trigger();
  Run(QStringLiteral("drop table T;"));
  TMessageCapture boxes;
  // Firebird does the real work of a drop at commit, so a table still in use would show here and
  // not when the statement runs.
  Frame().ActionCommit->trigger();
  EXPECT_TRUE(ResultText().endsWith(QStringLiteral("Commit"))) << ResultText().toStdString();
  EXPECT_FALSE(Frame().ActionCommit->isEnabled());
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'T'")), QStringLiteral("0"));
}

TEST_F(SQLEditorConcurrentTest, AScriptMeetingARowTheOtherHoldsLogsTheConflict)
{
  ScriptMeetsARowTheOtherHolds();
}

TEST_F(SQLEditorConcurrentTest, OnTheServerAScriptMeetingARowTheOtherHoldsLogsTheConflict)
{
  FServer = std::make_unique<TServerTestDatabase>();
  SKIP_WITHOUT_SERVER(*FServer);
  // The table made by the constructor is in the earlier database, so T and the second connection
  // are made again for the server.
  PrepareTable();
  ScriptMeetsARowTheOtherHolds();
}

TEST_F(SQLEditorConcurrentTest, AGridEditOfARowTheOtherHoldsStaysPending)
{
  Run(QStringLiteral("select * from T order by ID"));
  TsTabSheet& tab = Active();
  tab.FQuery->Edit();
  tab.FQuery->FieldByName(QStringLiteral("V")).SetAsInteger(15);
  tab.FQuery->Post();
  std::unique_ptr<TIBCTransaction> held = OtherHolds(QStringLiteral("update T set V = 12 where ID = 1"));
  TMessageCapture boxes;
  Frame().ActionCommit->trigger();
  ASSERT_EQ(boxes.Messages().size(), 1u);
  EXPECT_TRUE(boxes.OnlyText().contains(QStringLiteral("update conflicts with concurrent update"))) << boxes.OnlyText().toStdString();
  EXPECT_TRUE(tab.FQuery->UpdatesPending());
  EXPECT_FALSE(ResultText().contains(QStringLiteral("Commit"))) << ResultText().toStdString();
  // The first row is ID 1, the edited one: it still shows the 15 that the failed commit could not
  // write.
  tab.FQuery->First();
  EXPECT_EQ(tab.FQuery->FieldByName(QStringLiteral("V")).AsInteger(), 15);
  held->Commit();
  // The pending edit is sent once more, now against a free row, and its 15 replaces the other
  // side's 12.
  Frame().ActionCommit->trigger();
  EXPECT_FALSE(tab.FQuery->UpdatesPending());
  EXPECT_EQ(Committed(QStringLiteral("select V from T where ID = 1")), QStringLiteral("15"));
}

// Two editor tabs of one window change one row: the second cannot wait for the first,
// whose commit only this same thread could run.
TEST_F(SQLEditorConcurrentTest, TwoTabsChangingOneRowReportTheConflictInsteadOfWaiting)
{
  Run(QStringLiteral("update T set V = 11 where ID = 1"));
  TsTabSheet& first = Active();
  Frame().ActionNew->trigger();
  TsTabSheet& second = Active();
  Run(QStringLiteral("update T set V = 12 where ID = 1"));
  EXPECT_EQ(Status(), QStringLiteral("Error."));
  EXPECT_TRUE(ResultText().contains(QStringLiteral("update conflicts with concurrent update"))) << ResultText().toStdString();
  Frame().PageControl->SetActivePage(&first);
  Frame().ActionCommit->trigger();
  Frame().PageControl->SetActivePage(&second);
  // The failed update is run again after the first tab's commit, so the final value is 12 over the
  // committed 11.
  Run(QStringLiteral("update T set V = 12 where ID = 1"));
  Frame().ActionCommit->trigger();
  EXPECT_EQ(Committed(QStringLiteral("select V from T where ID = 1")), QStringLiteral("12"));
}

} // namespace
