/*
 * Runs queries against a Firebird database opened through the embedded engine and compares what
 * the query component shows with what the server holds. The fixture opens a connection, fills one
 * table with seven known rows and hands each test a query bound to that connection. Tests drive
 * the query through open, move, edit, post and close, then read the result back, often through a
 * second attachment that sees just committed data. Rows, connection and query are set up anew for
 * each test, so a test may change or delete rows freely. Expected names, sums and counts follow
 * from the seven rows, so a change to them has to be carried through the tests.
 */
#include "tests/platform/FirebirdTestConnection.h"
#include "tests/support/FirebirdArrays.h"

#include "platform/DataSet.Fields.h"
#include "platform/DataSetModel.h"
#include "platform/DataSource.h"
#include "platform/DateTimeFormat.h"
#include "platform/FileError.h"
#include "platform/Firebird.Error.h"
#include "platform/Firebird.Query.h"

#include <QIODevice>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

// Owns the connection and the query that the tests share. The base class supplies the database
// itself, so its set-up has to run before anything here and its tear-down after everything here.
class FirebirdQueryTest : public TFirebirdDatabaseTest
{
protected:
  void SetUp() override
  {
    TFirebirdDatabaseTest::SetUp();
    FConnection = OpenEmbedded(Database());
    // The columns cover the field types the tests need. The named check constraint gives a post
    // something to fail on by name, and the primary key is what writes of a changed row go by.
    ExecuteCommitted(*FConnection, QStringLiteral("create table t (id integer not null primary key, name varchar(20), "
                                                  "code char(3), amount numeric(9, 2), created timestamp, born date, "
                                                  "flag boolean, data blob sub_type 0, note blob sub_type 1, "
                                                  "constraint t_amount check (amount is null or amount >= 0))"));
    // For i = 3 the row is (3, 'name 3', 'c3', 3.25, '2026-12-03 10:00:03', '2000-01-03', true);
    // odd ids get true, even ones false. The day and second are built as 0%1, so i has to stay a
    // single digit. The two BLOB columns are left out and start as NULL.
    for (int i = 1; i <= 7; ++i)
      ExecuteCommitted(*FConnection, QStringLiteral("insert into t (id, name, code, amount, created, born, flag) values "
                                                    "(%1, 'name %1', 'c%1', %1.25, '2026-12-0%1 10:00:0%1', '2000-01-0%1', %2)")
                                       .arg(i)
                                       .arg(i % 2 ? QStringLiteral("true") : QStringLiteral("false")));
    FQuery = std::make_unique<TIBCQuery>(FConnection.get());
  }
  // Takes things down in the reverse order of SetUp: the query goes while its connection still
  // exists, and the connection goes before the base class cleans up the database.
  void TearDown() override
  {
    FQuery.reset();
    FConnection.reset();
    TFirebirdDatabaseTest::TearDown();
  }

  // What another attachment sees, that is: what was committed.
  QString Committed(const QString& ASQL)
  {
    // A fresh attachment for each call starts after the writes under test, so it can't be misled
    // by the state of the fixture's connection.
    auto other = OpenEmbedded(Database());
    return QueryText(*other, ASQL);
  }

  // Walks the rows from first to last in their present order and with the present filter, so it
  // also serves to check sorting and filtering. It moves the cursor and leaves it at the end; the
  // query needs a NAME column and must be able to go back to its first row.
  QString Names()
  {
    QStringList names;
    for (FQuery->First(); !FQuery->Eof(); FQuery->Next())
      names.append(FQuery->FieldByName(QStringLiteral("NAME")).AsString());
    return names.join(QLatin1Char(','));
  }

  // Declared before the query, so that even without TearDown the query would be destroyed first.
  std::unique_ptr<TIBCConnection> FConnection;
  std::unique_ptr<TIBCQuery> FQuery;
};

} // namespace

TEST_F(FirebirdQueryTest, FieldsDescribeTheColumnsAndHoldTheirValues)
{
  // Besides plain columns it selects an expression and a second column whose quoted name differs
  // from ID just in case. Field names are looked up without regard to case, so the second one is
  // expected as Id_1.
  FQuery->SetSQL(QStringLiteral("select id, name, code, amount, created, born, flag, data, note, id * 2 as twice, id as \"Id\" from t order by id"));
  FQuery->Open();
  const struct
  {
    const char* Name;
    TFieldType Type;
    int Size;
    // The text of the first row. CODE is char(3) but reads "c1" without its padding blank, and the
    // two NULL BLOBs read as empty text.
    const char* Text;
  } cases[] = {
    {"ID", ftInteger, 0, "1"},
    {"NAME", ftWideString, 20, "name 1"},
    {"CODE", ftFixedChar, 3, "c1"},
    {"AMOUNT", ftBCD, 0, "1.25"},
    {"CREATED", ftDateTime, 0, "2026-12-01 10:00:01"},
    {"BORN", ftDate, 0, "2000-01-01"},
    {"FLAG", ftBoolean, 0, "True"},
    {"DATA", ftBlob, 0, ""},
    {"NOTE", ftMemo, 0, ""},
    {"TWICE", ftLargeint, 0, "2"},
    {"Id_1", ftInteger, 0, "1"},
  };
  // Has to stop the test on a mismatch: the loop below indexes the expected cases by field number
  // and would run past the array if there were more fields.
  ASSERT_EQ(FQuery->FieldCount(), int(std::size(cases)));
  for (int i = 0; i < FQuery->FieldCount(); ++i)
  {
    const TField& field = FQuery->Fields(i);
    EXPECT_EQ(field.FieldName(), QLatin1String(cases[i].Name));
    EXPECT_EQ(field.DataType(), cases[i].Type) << cases[i].Name;
    EXPECT_EQ(field.Size(), cases[i].Size) << cases[i].Name;
    EXPECT_EQ(field.AsString(), QLatin1String(cases[i].Text)) << cases[i].Name;
  }
  // Required follows from the column's not null, Origin names the table the column comes from, and
  // Scale is the 2 of numeric(9, 2).
  EXPECT_TRUE(FQuery->FieldByName(QStringLiteral("ID")).Required());
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("NAME")).Origin(), QStringLiteral("T"));
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("AMOUNT")).Scale(), 2);
  EXPECT_DOUBLE_EQ(FQuery->FieldByName(QStringLiteral("AMOUNT")).AsFloat(), 1.25);
  EXPECT_TRUE(FQuery->FieldByName(QStringLiteral("DATA")).IsNull());
  // The field's class matters as well as its data type: an amount is kept by the decimal field
  // class, not by a floating-point one.
  EXPECT_NE(dynamic_cast<TBCDField*>(&FQuery->FieldByName(QStringLiteral("AMOUNT"))), nullptr);
}

TEST_F(FirebirdQueryTest, RowsAreFetchedInBlocksOrAllAtOnce)
{
  FQuery->SetSQL(QStringLiteral("select id, name from t order by id"));
  // Seven rows in blocks of three make blocks of 3, 3 and 1, which gives the three fetches counted
  // at the end.
  FQuery->SetFetchRows(3);
  int fetches = 0;
  FQuery->AfterFetch = [&](TDataSet&) { ++fetches; };
  FQuery->Open();
  EXPECT_EQ(FQuery->RecordCount(), 3);
  EXPECT_TRUE(FQuery->CanFetchMore());
  // From row 1 to row 4, one past the first block, so the move itself has to fetch rows 4 to 6.
  FQuery->MoveBy(3);
  EXPECT_EQ(FQuery->RecNo(), 4);
  EXPECT_EQ(FQuery->RecordCount(), 6);
  // Reads the rest. The last block brings one row where three were asked for, which already tells
  // the end, so no fourth fetch follows.
  FQuery->Last();
  EXPECT_EQ(FQuery->RecordCount(), 7);
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("ID")).AsInteger(), 7);
  EXPECT_TRUE(FQuery->Fetched());
  EXPECT_EQ(fetches, 3);
  FQuery->Close();

  // With everything fetched at once, the block size of 3 set above no longer limits what Open
  // reads.
  FQuery->SetFetchAll(true);
  FQuery->Open();
  EXPECT_EQ(FQuery->RecordCount(), 7);
  EXPECT_FALSE(FQuery->CanFetchMore());
}

// What a statement does while its rows are read (a selectable procedure may write) lies
// between the two hooks: the fetch that only finds the end is one too.
TEST_F(FirebirdQueryTest, FetchHooksSurroundEachBlockReadFromTheServer)
{
  // Six rows fill two blocks of three exactly. The second block therefore doesn't reveal the end,
  // and a third, empty fetch is needed to find it.
  FQuery->SetSQL(QStringLiteral("select id from t where id <= 6 order by id"));
  FQuery->SetFetchRows(3);
  QStringList calls;
  // The record count at the moment of the call shows on which side of the read a hook runs: 0
  // before the first block, 3 after it.
  FQuery->BeforeFetch = [&](TDataSet&) { calls << QStringLiteral("before %1").arg(FQuery->RecordCount()); };
  FQuery->AfterFetch = [&](TDataSet&) { calls << QStringLiteral("after %1").arg(FQuery->RecordCount()); };
  FQuery->Open();
  EXPECT_TRUE(FQuery->FetchMore());
  // Returns false as no row came, yet the server was asked, so both hooks run with the count at 6.
  EXPECT_FALSE(FQuery->FetchMore());
  EXPECT_TRUE(FQuery->Fetched());
  // The end is known by now: no request goes out and neither hook is called, which is why the list
  // below ends with the third pair.
  EXPECT_FALSE(FQuery->FetchMore());
  EXPECT_EQ(calls, QStringList({"before 0", "after 3", "before 3", "after 6", "before 6", "after 6"}));
}

TEST_F(FirebirdQueryTest, ParametersAndMacrosShapeTheStatement)
{
  // Three ampersands, one macro: the one in the string literal and the one in the comment are
  // plain text. The comment ends at the line break, so &order behind it counts.
  FQuery->SetSQL(QStringLiteral("select name from t where id > :low and name <> '&notamacro' -- &comment\n order by &order"));
  ASSERT_EQ(FQuery->Params().Count(), 1);
  ASSERT_EQ(FQuery->Macros().Count(), 1);
  // Names match without regard to case: the text says :low, the lookup says LOW.
  FQuery->ParamByName(QStringLiteral("LOW")).SetAsInteger(4);
  FQuery->MacroByName(QStringLiteral("order")).SetValue(QStringLiteral("id desc"));
  // The macro is replaced in the text while the parameter stays as :low, since its value goes to
  // the server separately.
  EXPECT_EQ(FQuery->FinalSQL(), QStringLiteral("select name from t where id > :low and name <> '&notamacro' -- &comment\n order by id desc"));
  FQuery->Open();
  // Ids above 4 in descending order: 7, 6, 5.
  EXPECT_EQ(Names(), QStringLiteral("name 7,name 6,name 5"));

  // A new text keeps the values of the names it still uses.
  FQuery->SetSQL(QStringLiteral("select name from t where id > :low and id < :high order by &order"));
  // Just the new parameter is set. The result, ids 6 and 5, needs both the 4 for :low and the "id
  // desc" for &order from the earlier text.
  FQuery->ParamByName(QStringLiteral("high")).SetAsInteger(7);
  FQuery->Open();
  EXPECT_EQ(Names(), QStringLiteral("name 6,name 5"));

  // A macro list also works without a query: Scan finds the names in a text, AssignValues fills
  // those that the other list has too and leaves the rest empty.
  TMacros copy;
  copy.Scan(QStringLiteral("select &order, &other"));
  copy.AssignValues(FQuery->Macros());
  EXPECT_EQ(copy.MacroByName(QStringLiteral("ORDER")).Value(), QStringLiteral("id desc"));
  EXPECT_EQ(copy.MacroByName(QStringLiteral("other")).Value(), QString());
  // Asking for a name that isn't in the text is an error and doesn't add a macro.
  EXPECT_THROW(copy.MacroByName(QStringLiteral("none")), EDAError);

  FQuery->Close();
  EXPECT_TRUE(FQuery->Plan().contains(QStringLiteral("PLAN")));
}

// A parameter of the text or of a macro's value that was never given a value stops the
// open with its name; the plan needs none; a value cleared to NULL stays NULL.
TEST_F(FirebirdQueryTest, AParameterWithoutAValueIsNamedAndOpensNothing)
{
  // If :low is NULL the second condition holds for all rows, so a NULL that reached the server
  // shows as seven rows. The macro without a value adds nothing to the text, which stays valid
  // SQL.
  FQuery->SetSQL(QStringLiteral("select name from t where id > :low or cast(:low as integer) is null order by id &more"));
  EXPECT_TRUE(FQuery->Plan().contains(QStringLiteral("PLAN")));
  // The error is caught and kept so that its text can be checked; it names the parameter as the
  // SQL spells it, in lower case.
  const auto unset = Raised<EDAError>([&] { FQuery->Open(); });
  ASSERT_TRUE(unset) << "no error";
  EXPECT_EQ(unset->Message().toStdString(), "No value for parameter 'low'");
  EXPECT_FALSE(FQuery->Active());

  // With :low given, the check gets past it and reaches the parameter that the macro's value
  // brings in.
  FQuery->ParamByName(QStringLiteral("LOW")).SetAsInteger(5);
  FQuery->MacroByName(QStringLiteral("more")).SetValue(QStringLiteral("rows :top"));
  const auto fromMacro = Raised<EDAError>([&] { FQuery->Open(); });
  ASSERT_TRUE(fromMacro) << "no error";
  EXPECT_EQ(fromMacro->Message().toStdString(), "No value for parameter 'top'");

  // Clearing the macro takes :top out of the statement, so it no longer needs a value.
  FQuery->MacroByName(QStringLiteral("more")).Clear();
  // Clearing a parameter gives it the value NULL, which counts as given. That is different from
  // one that was never touched.
  FQuery->ParamByName(QStringLiteral("LOW")).Clear();
  FQuery->Open();
  EXPECT_EQ(FQuery->RecordCount(), 7) << "NULL given on purpose stays NULL";
  // A new text keeps the values given, NULL too, and the lack of one.
  FQuery->SetSQL(QStringLiteral("select name from t where id > :low or cast(:low as integer) is null or id = :id"));
  // Bound tells the two kinds of empty apart: low was cleared to NULL and is bound, id is new in
  // this text and isn't.
  EXPECT_TRUE(FQuery->ParamByName(QStringLiteral("low")).Bound());
  EXPECT_FALSE(FQuery->ParamByName(QStringLiteral("id")).Bound());
  EXPECT_THROW(FQuery->Open(), EDAError);
}

// What the server reads as a string or a comment holds no macro: it runs as written.
TEST_F(FirebirdQueryTest, MacrosAreNotLookedForInQStringsOrComments)
{
  // The first literal runs from q'{ to }' and may hold a single quote; the second, q'<'>', is one
  // quote character. The comment ends at the carriage return, so the scan has to pick up &cond
  // behind it while skipping &no and &notamacro.
  FQuery->SetSQL(QStringLiteral("select q'{it's &notamacro}' || q'<'>' from t where id = 1 --&no\r and &cond"));
  ASSERT_EQ(FQuery->Macros().Count(), 1);
  FQuery->MacroByName(QStringLiteral("cond")).SetValue(QStringLiteral("id = 1"));
  FQuery->Open();
  // The two literals joined: it's &notamacro followed by the lone quote of the second one.
  EXPECT_EQ(FQuery->Fields(0).AsString(), QStringLiteral("it's &notamacro'"));
}

TEST_F(FirebirdQueryTest, UniDirectionalQueriesMoveForwardOnly)
{
  FQuery->SetSQL(QStringLiteral("select id from t order by id"));
  // Set before Open: once the query is open, the mode can't be changed, as the last check here
  // shows.
  FQuery->SetUniDirectional(true);
  FQuery->Open();
  int sum = 0;
  int rows = 0;
  // The loop starts from where Open left the cursor. Names() can't be used here because it begins
  // with First, which such a query refuses.
  for (; !FQuery->Eof(); FQuery->Next())
  {
    sum += FQuery->Fields(0).AsInteger();
    // RecNo goes on counting up from 1 as the rows pass by.
    EXPECT_EQ(FQuery->RecNo(), ++rows);
  }
  // 1 + 2 + ... + 7 = 28, so no row was skipped or read twice.
  EXPECT_EQ(sum, 28);
  // Going back, going to the start and editing are all refused with an error, not silently
  // ignored.
  EXPECT_THROW(FQuery->Prior(), EDatabaseError);
  EXPECT_THROW(FQuery->First(), EDatabaseError);
  EXPECT_THROW(FQuery->Edit(), EDatabaseError);
  EXPECT_THROW(FQuery->SetUniDirectional(false), EDatabaseError);
}

TEST_F(FirebirdQueryTest, RefreshReadsTheRowsAgainAndKeepsThePosition)
{
  FQuery->SetSQL(QStringLiteral("select id, name from t order by id"));
  FQuery->Open();
  FQuery->SetRecNo(3);
  // The row changes on the server after the query has read it, so the new name can appear only if
  // Refresh really reads the rows again.
  ExecuteCommitted(*FConnection, QStringLiteral("update t set name = 'renamed' where id = 3"));
  FQuery->Refresh();
  EXPECT_EQ(FQuery->RecNo(), 3);
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("renamed"));
}

TEST_F(FirebirdQueryTest, PostsWriteThroughTheTablesKeyWithParameters)
{
  // SHIFTED is computed and has no column in the table, so the generated statements have to leave
  // it out for the posts below to succeed.
  FQuery->SetSQL(QStringLiteral("select id, name, amount, flag, id + 100 as shifted from t order by id"));
  FQuery->Open();
  FQuery->Locate(QStringLiteral("ID"), 2);
  FQuery->Edit();
  // Quotes and parameter-like text in values are data, not SQL.
  FQuery->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("O'Brien :id"));
  // The column keeps two decimals, so 12.5 comes back from the server as 12.50.
  FQuery->FieldByName(QStringLiteral("AMOUNT")).SetAsString(QStringLiteral("12.5"));
  FQuery->Post();
  // No transaction was given to the query, and the change is visible to another attachment right
  // after the post, so the post was committed by itself.
  EXPECT_EQ(Committed(QStringLiteral("select name || '|' || amount from t where id = 2")), QStringLiteral("O'Brien :id|12.50"));

  FQuery->Append();
  FQuery->FieldByName(QStringLiteral("ID")).SetAsInteger(50);
  FQuery->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("new"));
  FQuery->Post();
  // The new record joins the seven that were read, without a refresh.
  EXPECT_EQ(FQuery->RecordCount(), 8);
  EXPECT_EQ(Committed(QStringLiteral("select name from t where id = 50")), QStringLiteral("new"));

  FQuery->Locate(QStringLiteral("ID"), 5);
  // A delete goes to the server at once; no post follows it.
  FQuery->Delete();
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from t where id = 5")), QStringLiteral("0"));
  EXPECT_EQ(FQuery->RecordCount(), 7);
}

TEST_F(FirebirdQueryTest, ARejectedPostRaisesTheServerMessageAndKeepsTheEdit)
{
  FQuery->SetSQL(QStringLiteral("select id, name, amount from t order by id"));
  FQuery->Open();
  FQuery->Edit();
  // Breaks the table's check constraint, which asks for an amount of NULL or at least 0. The field
  // itself accepts the value; the server refuses it.
  FQuery->FieldByName(QStringLiteral("AMOUNT")).SetAsString(QStringLiteral("-1"));
  const auto error = Raised<EIBCError>([&] { FQuery->Post(); });
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->Message().contains(QStringLiteral("T_AMOUNT"))) << error->Message().toStdString();
  // The record stays in edit with what the user typed, so it can be corrected and posted again.
  // The text reads -1.00 because the field shows its two decimals.
  EXPECT_EQ(FQuery->State(), dsEdit);
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("AMOUNT")).AsString(), QStringLiteral("-1.00"));
  FQuery->FieldByName(QStringLiteral("AMOUNT")).SetAsString(QStringLiteral("3"));
  FQuery->Post();
  EXPECT_EQ(FQuery->State(), dsBrowse);

  // The same rule for a new record: id 2 exists already, so the server refuses the key and the
  // query stays in insert with its values.
  FQuery->Insert();
  FQuery->FieldByName(QStringLiteral("ID")).SetAsInteger(2);
  FQuery->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("duplicate"));
  const auto duplicate = Raised<EIBCError>([&] { FQuery->Post(); });
  ASSERT_TRUE(duplicate);
  EXPECT_TRUE(duplicate->Message().contains(QStringLiteral("PRIMARY or UNIQUE KEY"))) << duplicate->Message().toStdString();
  EXPECT_EQ(FQuery->State(), dsInsert);
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("duplicate"));
  // Drops the refused record from the rows, which brings the count back to 7.
  FQuery->Cancel();
  EXPECT_EQ(FQuery->RecordCount(), 7);
}

TEST_F(FirebirdQueryTest, CachedUpdatesAreHeldAppliedTogetherOrCancelled)
{
  // The transaction belongs to the test, so applying the changes and committing them are two
  // separate steps that can be checked one by one.
  TIBCTransaction transaction(FConnection.get());
  FQuery->SetTransaction(&transaction);
  FQuery->SetCachedUpdates(true);
  FQuery->SetSQL(QStringLiteral("select id, name from t order by id"));
  FQuery->Open();
  // Three held changes of different kinds: row 1 renamed, row 2 deleted and row 60 added. None of
  // them has gone to the server yet.
  FQuery->Edit();
  FQuery->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("first"));
  FQuery->Post();
  FQuery->Next();
  FQuery->Delete();
  FQuery->Append();
  FQuery->FieldByName(QStringLiteral("ID")).SetAsInteger(60);
  FQuery->Post();
  EXPECT_TRUE(FQuery->UpdatesPending());
  // The status is that of the current record, which is the one just appended.
  EXPECT_EQ(FQuery->UpdateStatus(), usInserted);
  EXPECT_EQ(QueryText(*FConnection, QStringLiteral("select name from t where id = 1")), QStringLiteral("name 1"));

  // Undoes all three at once: the old name is back, the deleted row is back in its place and the
  // added one is gone.
  FQuery->CancelUpdates();
  EXPECT_FALSE(FQuery->UpdatesPending());
  EXPECT_EQ(FQuery->RecordCount(), 7);
  EXPECT_EQ(Names(), QStringLiteral("name 1,name 2,name 3,name 4,name 5,name 6,name 7"));

  // One change the server refuses: none is applied and all stay held.
  FQuery->First();
  FQuery->Edit();
  FQuery->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("first"));
  FQuery->Post();
  FQuery->Append();
  // Id 3 is taken, so this insert fails on the server while the rename held before it is valid by
  // itself.
  FQuery->FieldByName(QStringLiteral("ID")).SetAsInteger(3);
  FQuery->Post();
  EXPECT_THROW(FQuery->ApplyUpdates(), EIBCError);
  EXPECT_TRUE(FQuery->UpdatesPending());
  EXPECT_EQ(QueryText(*FConnection, QStringLiteral("select name from t where id = 1")), QStringLiteral("name 1"));

  // The cursor is still on the added record, so giving it a free key is all that is needed before
  // applying again.
  FQuery->Edit();
  FQuery->FieldByName(QStringLiteral("ID")).SetAsInteger(70);
  FQuery->Post();
  // Sends the held changes within the transaction; CommitUpdates then marks them as no longer
  // pending.
  FQuery->ApplyUpdates();
  FQuery->CommitUpdates();
  EXPECT_FALSE(FQuery->UpdatesPending());
  // CommitUpdates isn't a database commit. Another attachment sees neither change until the
  // transaction itself is committed on the next line.
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from t where id = 70")), QStringLiteral("0"));
  transaction.Commit();
  EXPECT_EQ(Committed(QStringLiteral("select name from t where id = 1")), QStringLiteral("first"));
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from t where id = 70")), QStringLiteral("1"));
}

TEST_F(FirebirdQueryTest, GivenWriteStatementsGetNewAndOldValues)
{
  FQuery->SetSQL(QStringLiteral("select id, name from t order by id"));
  // In a given statement :NAME stands for the new value and :OLD_NAME style names for the value as
  // read. Here the key moves from 1 to 10, so the where clause needs :OLD_ID = 1; with :ID it
  // would look for row 10 and find nothing.
  FQuery->SetSQLUpdate(QStringLiteral("UPDATE t SET id = :ID, name = UPPER(:NAME) WHERE id = :OLD_ID"));
  FQuery->Open();
  FQuery->Edit();
  FQuery->FieldByName(QStringLiteral("ID")).SetAsInteger(10);
  FQuery->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("moved"));
  FQuery->Post();
  // The upper-case name shows that the given statement ran, not a generated one.
  EXPECT_EQ(Committed(QStringLiteral("select name from t where id = 10")), QStringLiteral("MOVED"));
  EXPECT_EQ(Committed(QStringLiteral("select count(*) from t where id = 1")), QStringLiteral("0"));
}

TEST_F(FirebirdQueryTest, LargeBlobsWithNulBytesSurviveARoundTrip)
{
  // 5 * 1024 * 1024 + 3 = 5242883 bytes, far more than the 65535 a single BLOB segment can hold,
  // so the value has to travel in many pieces.
  QByteArray data(5 * 1024 * 1024 + 3, '\0');
  // Sets every seventh byte to a random value and leaves the rest zero, so code that stops at a
  // NUL byte would lose nearly all of it.
  for (qsizetype i = 0; i < data.size(); i += 7)
    data[i] = char(QRandomGenerator::global()->bounded(256));
  const QString note = QStringLiteral("Zeile 1\nÄÖÜ ✓");
  FQuery->SetSQL(QStringLiteral("select id, data, note from t order by id"));
  FQuery->Open();
  FQuery->Edit();
  FQuery->FieldByName(QStringLiteral("DATA")).SetAsBytes(data);
  FQuery->FieldByName(QStringLiteral("NOTE")).SetAsString(note);
  FQuery->Post();
  // Closing and opening again makes the checks below read the value from the server and not from
  // the record kept in memory.
  FQuery->Close();
  FQuery->Open();
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("DATA")).AsBytes(), data);
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("NOTE")).AsString(), note);
  EXPECT_TRUE(FQuery->FieldByName(QStringLiteral("DATA")).IsBlob());

  // Posting a change of another field keeps the BLOB as it is.
  FQuery->Edit();
  FQuery->FieldByName(QStringLiteral("NOTE")).SetAsString(QStringLiteral("other"));
  // Row 0, column 1 is DATA. During the edit of NOTE its full value has to be there, as it was
  // before.
  EXPECT_EQ(FQuery->RecordValue(0, 1).toByteArray(), data);
  FQuery->Post();
  // Length and note are joined into one text, here 5242883other, so one query checks both columns.
  EXPECT_EQ(Committed(QStringLiteral("select octet_length(data) || note from t where id = 1")), QString::number(data.size()) + QStringLiteral("other"));
  FQuery->Close();
  FQuery->Open();
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("DATA")).AsBytes(), data);
}

TEST_F(FirebirdQueryTest, FilterAndSortActOnTheFetchedRows)
{
  FQuery->SetSQL(QStringLiteral("select id, name, flag from t"));
  // Blocks of two make sure that rows are still unread when the sort is set; the count of 7 after
  // it shows that setting the order fetched the rest.
  FQuery->SetFetchRows(2);
  FQuery->Open();
  FQuery->SetIndexFieldNames(QStringLiteral("FLAG DESC;ID DESC"));
  EXPECT_EQ(FQuery->RecordCount(), 7);
  // True sorts above false, so with FLAG descending the odd ids come first, and within each group
  // the ids go down.
  EXPECT_EQ(Names(), QStringLiteral("name 7,name 5,name 3,name 1,name 6,name 4,name 2"));
  // AND binds tighter than OR: id 5 matches the first part, id 1 the second. The order set above
  // stays in force, so 5 comes before 1.
  FQuery->SetFilter(QStringLiteral("ID > 2 AND NAME LIKE '%5' OR ID = 1"));
  FQuery->SetFiltered(true);
  EXPECT_EQ(Names(), QStringLiteral("name 5,name 1"));
  // A filter with an unknown field is refused as it is set, and the filter in force before it goes
  // on working.
  EXPECT_THROW(FQuery->SetFilter(QStringLiteral("NOPE = 1")), EDatabaseError);
  EXPECT_EQ(Names(), QStringLiteral("name 5,name 1"));
}

// Only what the disconnect closed opens again: a query never opened may lack its
// parameters, and one the user closed stays closed. One that fails keeps no other closed.
TEST_F(FirebirdQueryTest, OpenDataSetsOpensTheOthersWhenOneFailsAndNoQueryThatWasNotOpen)
{
  // This table exists to vanish while the connection is down, so that reopening its query is bound
  // to fail.
  ExecuteCommitted(*FConnection, QStringLiteral("create table gone (id integer)"));
  TIBCQuery gone(FConnection.get());
  gone.SetSQL(QStringLiteral("select id from gone"));
  gone.Open();
  FQuery->SetSQL(QStringLiteral("select id from t"));
  FQuery->Open();
  // Never opened, and its parameter has no value: an attempt to open it would raise an error of
  // its own.
  TIBCQuery unbound(FConnection.get());
  unbound.SetSQL(QStringLiteral("select id from t where id = :id"));
  FConnection->Disconnect();
  // Dropped through another attachment while the fixture's connection is closed, so no open query
  // holds the table.
  ExecuteCommitted(*OpenEmbedded(Database()), QStringLiteral("drop table gone"));
  FConnection->Connect();
  // The failure is raised to the caller, but it doesn't keep the other query from being opened, as
  // the checks below show.
  const auto error = Raised<EIBCError>([&] { FConnection->OpenDataSets(); });
  ASSERT_TRUE(error) << "the failure is told";
  EXPECT_TRUE(error->Message().contains(QStringLiteral("GONE"))) << error->Message().toStdString();
  EXPECT_FALSE(gone.Active());
  EXPECT_TRUE(FQuery->Active());
  EXPECT_EQ(FQuery->RecordCount(), 7);
  EXPECT_FALSE(unbound.Active());

  // Now the query is closed by a call to Close and not by a disconnect, so it no longer counts as
  // one to reopen.
  FQuery->Close();
  FConnection->OpenDataSets();
  EXPECT_FALSE(FQuery->Active()) << "closed by the user, not by a disconnect";
}

TEST_F(FirebirdQueryTest, DisconnectClosesTheQueriesAndOpenDataSetsReopensThem)
{
  FQuery->SetSQL(QStringLiteral("select id from t"));
  FQuery->Open();
  // Has no SQL at all; it is there to show that OpenDataSets passes it by.
  TIBCQuery blank(FConnection.get());
  TIBCQuery other(FConnection.get());
  other.SetSQL(QStringLiteral("select name from t"));
  // A query registers with its connection when it is created, open or not: the fixture's one
  // first, then the two made here.
  ASSERT_EQ(FConnection->DataSetCount(), 3);
  EXPECT_EQ(FConnection->DataSets(0), FQuery.get());
  FConnection->Disconnect();
  EXPECT_FALSE(FQuery->Active());
  FConnection->Connect();
  // Opened by hand after the reconnect and moved to its last row. If OpenDataSets opened it again,
  // the position would be lost, so RecNo 7 below shows it was left alone.
  other.Open();
  other.Last();
  FConnection->OpenDataSets();
  EXPECT_TRUE(FQuery->Active());
  EXPECT_EQ(FQuery->RecordCount(), 7);
  EXPECT_FALSE(blank.Active());
  EXPECT_EQ(other.RecNo(), 7);

  TIBCQuery moved(FConnection.get());
  auto second = OpenEmbedded(Database());
  // Changing the connection takes the query off the first connection's list, which drops from 4
  // back to 3, and puts it on the second one's.
  moved.SetConnection(second.get());
  EXPECT_EQ(FConnection->DataSetCount(), 3);
  EXPECT_EQ(second->DataSetCount(), 1);
  // A connection that is destroyed clears the pointer its queries hold to it, so the query is left
  // without a connection and not with a dangling one.
  second.reset();
  EXPECT_EQ(moved.Connection(), nullptr);
}

TEST_F(FirebirdQueryTest, ALockConflictRaisesTheServerMessageAndKeepsTheEdit)
{
  // Another attachment changed the record and has not committed yet.
  auto other = OpenEmbedded(Database());
  TIBCTransaction holder(other.get());
  // The update below stays uncommitted until the rollback, and that keeps row 1 locked for all
  // other transactions.
  holder.StartTransaction();
  TIBCSQL update(other.get());
  update.SetTransaction(&holder);
  update.SetSQL(QStringLiteral("update t set name = 'held' where id = 1"));
  update.Execute();

  TIBCTransaction transaction(FConnection.get());
  // Without this the post would wait for the lock. The holder is released further down in this
  // same thread, so the wait would never end.
  transaction.SetNoWait(true);
  FQuery->SetTransaction(&transaction);
  FQuery->SetSQL(QStringLiteral("select id, name from t order by id"));
  FQuery->Open();
  // Opening the query started the transaction, and its options can't be changed while it is
  // active.
  EXPECT_THROW(transaction.SetNoWait(false), EDAError);
  FQuery->Edit();
  FQuery->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("mine"));
  const auto error = Raised<EIBCError>([&] { FQuery->Post(); });
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->Message().contains(QStringLiteral("update conflicts with concurrent update"))) << error->Message().toStdString();
  EXPECT_EQ(FQuery->State(), dsEdit);
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("mine"));

  // Once the other transaction is gone, the same post goes through.
  holder.Rollback();
  // Nothing is typed again: the edit survived the conflict, so the same values go out a second
  // time.
  FQuery->Post();
  EXPECT_EQ(FQuery->State(), dsBrowse);
  transaction.Commit();
  EXPECT_EQ(Committed(QStringLiteral("select name from t where id = 1")), QStringLiteral("mine"));
}

TEST_F(FirebirdQueryTest, AnInsertedRecordShowsWhatTheServerFilledIn)
{
  // The server can fill in a value in each of its ways here: a column default, an identity and a
  // trigger. A column left unset has to be left out of the insert, because an explicit NULL would
  // keep its default from being used.
  ExecuteCommitted(*FConnection, QStringLiteral("create table s (id integer not null primary key, name varchar(20) default 'unnamed', "
                                                "made date default '2026-12-14', code integer generated by default as identity, "
                                                "note varchar(10), data blob sub_type 0)"));
  ExecuteCommitted(*FConnection, QStringLiteral("create sequence s_seq"));
  // The trigger gives a record without an id the next sequence value plus 100, so the first one
  // gets 1 + 100 = 101. It also turns the note into upper case, which changes a value that the
  // client did send.
  ExecuteCommitted(*FConnection, QStringLiteral("create trigger s_bi for s active before insert as begin "
                                                "if (new.id is null) then new.id = next value for s_seq + 100; "
                                                "new.note = upper(new.note); end"));
  FQuery->SetSQL(QStringLiteral("select id, name, made, code, note, data from s order by id"));
  FQuery->Open();
  // Reads through the grid's model as well, so that what a user sees is checked and not just the
  // field.
  TDataSetModel model(FQuery.get());
  FQuery->Append();
  FQuery->FieldByName(QStringLiteral("NOTE")).SetAsString(QStringLiteral("abc"));
  // The length has to be given, since a text that starts with a NUL byte would otherwise count as
  // empty.
  FQuery->FieldByName(QStringLiteral("DATA")).SetAsBytes(QByteArray("\0\1", 2));
  FQuery->Post();
  QStringList row;
  // Stops before DATA, the sixth column, whose bytes are compared on their own below.
  for (int column = 0; column < 5; ++column)
    row.append(model.data(model.index(0, column)).toString());
  EXPECT_EQ(row.join(QLatin1Char('|')), QStringLiteral("101|unnamed|2026-12-14|1|ABC"));
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("DATA")).AsBytes(), QByteArray("\0\1", 2));
  EXPECT_EQ(Committed(QStringLiteral("select id || name || code || note from s")), QStringLiteral("101unnamed1ABC"));

  // Cached inserts get theirs when they are applied.
  FQuery->Close();
  TIBCTransaction transaction(FConnection.get());
  FQuery->SetTransaction(&transaction);
  FQuery->SetCachedUpdates(true);
  FQuery->Open();
  FQuery->Append();
  FQuery->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("given"));
  FQuery->Post();
  FQuery->Append();
  FQuery->Post();
  // A post into the cache doesn't reach the server, so there is no id yet.
  EXPECT_TRUE(FQuery->FieldByName(QStringLiteral("ID")).IsNull());
  FQuery->ApplyUpdates();
  FQuery->CommitUpdates();
  QStringList rows;
  for (FQuery->First(); !FQuery->Eof(); FQuery->Next())
    rows.append(FQuery->FieldByName(QStringLiteral("ID")).AsString() + QLatin1Char(' ') + FQuery->FieldByName(QStringLiteral("NAME")).AsString() +
                QLatin1Char(' ') + FQuery->FieldByName(QStringLiteral("CODE")).AsString());
  // The held inserts go out in the order they were posted: 'given' gets 102 and the empty one 103.
  // Sequence and identity go on from the first record.
  EXPECT_EQ(rows.join(QLatin1Char(',')), QStringLiteral("101 unnamed 1,102 given 2,103 unnamed 3"));

  // A given insert statement returns what its RETURNING clause names.
  FQuery->SetSQLInsert(QStringLiteral("INSERT INTO s (note) VALUES (:NOTE) RETURNING id, note"));
  FQuery->Append();
  FQuery->FieldByName(QStringLiteral("NOTE")).SetAsString(QStringLiteral("xyz"));
  FQuery->Post();
  FQuery->ApplyUpdates();
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("ID")).AsInteger(), 104);
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("NOTE")).AsString(), QStringLiteral("XYZ"));
  EXPECT_TRUE(FQuery->FieldByName(QStringLiteral("CODE")).IsNull());

  // The record's own values may pick its insert: one without a key leaves the key out.
  FQuery->SetSQLInsertOf([](const TIBCQuery::TFieldValue& AValue) {
    // The function sees the record's values and returns the statement to use. The text set before
    // it is still set but gives way: with that one the second record below would not get its id
    // 500.
    return AValue(QStringLiteral("ID")).isNull() ? QStringLiteral("INSERT INTO s (note) VALUES (:NOTE) RETURNING id")
                                                 : QStringLiteral("INSERT INTO s (id, note) VALUES (:ID, :NOTE) RETURNING id");
  });
  FQuery->Append();
  FQuery->FieldByName(QStringLiteral("NOTE")).SetAsString(QStringLiteral("left"));
  FQuery->Post();
  FQuery->Append();
  FQuery->FieldByName(QStringLiteral("ID")).SetAsInteger(500);
  FQuery->FieldByName(QStringLiteral("NOTE")).SetAsString(QStringLiteral("given"));
  FQuery->Post();
  FQuery->ApplyUpdates();
  // The trigger leaves a given id alone, so 500 comes back, while the record before it took the
  // next number, 105.
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("ID")).AsInteger(), 500);
  FQuery->Prior();
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("ID")).AsInteger(), 105);
}

TEST_F(FirebirdQueryTest, BlobStreamsCarryMegabytesWithNulBytesThroughPostAndApply)
{
  // 3145733 bytes, zero but for every fifth one, for the same reason as in the BLOB test above: a
  // value of many pieces, full of NUL bytes.
  QByteArray data(3 * 1024 * 1024 + 5, '\0');
  for (qsizetype i = 0; i < data.size(); i += 5)
    data[i] = char(QRandomGenerator::global()->bounded(256));
  TIBCTransaction transaction(FConnection.get());
  FQuery->SetTransaction(&transaction);
  FQuery->SetCachedUpdates(true);
  FQuery->SetSQL(QStringLiteral("select id, data, note from t order by id"));
  TDataSource source(FQuery.get());

  // A hex view bound to the field: it loads through a read stream and writes back
  // through a write stream when the data set asks for its data.
  TFieldDataLink link;
  link.SetDataSource(&source);
  link.SetFieldName(QStringLiteral("DATA"));
  QByteArray shown;
  // Without a field, as after a close, the view goes empty; the check after Close below relies on
  // that.
  link.OnDataChange = [&](TFieldDataLink& ALink) {
    shown = ALink.Field() ? ALink.DataSet()->CreateBlobStream(*ALink.Field(), bmRead)->readAll() : QByteArray();
  };
  link.OnUpdateData = [&](TFieldDataLink& ALink) { ALink.DataSet()->CreateBlobStream(*ALink.Field(), bmWrite)->write(shown); };
  FQuery->Open();
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_TRUE(link.Edit());
  // Changes just the view. Modified tells the link that it holds new data, so that Post calls
  // OnUpdateData to fetch it.
  shown = data;
  link.Modified();
  FQuery->Post();
  // The value is in the record right after the post, although the updates are cached and nothing
  // has been written to the server.
  EXPECT_EQ(dynamic_cast<TBlobField&>(FQuery->FieldByName(QStringLiteral("DATA"))).BlobSize(), data.size());
  FQuery->ApplyUpdates();
  FQuery->CommitUpdates();
  transaction.Commit();
  FQuery->Close();
  EXPECT_TRUE(shown.isEmpty());
  FQuery->Open();
  // Opening the query alone brings the value back into the view, through the link's data change
  // and its read stream.
  EXPECT_EQ(shown, data);
  EXPECT_EQ(Committed(QStringLiteral("select octet_length(data) from t where id = 1")), QString::number(data.size()));

  auto& field = dynamic_cast<TBlobField&>(FQuery->FieldByName(QStringLiteral("DATA")));

  // A text BLOB's stream is its text in UTF-8; reading and writing add to what is there.
  auto& note = dynamic_cast<TBlobField&>(FQuery->FieldByName(QStringLiteral("NOTE")));
  FQuery->Edit();
  note.SetAsString(QStringLiteral("Grüße"));
  {
    // Reading moves the stream to its end, so the write that follows adds to the text and doesn't
    // overwrite it. The block ends the stream before the field is read again.
    const auto stream = FQuery->CreateBlobStream(note, bmReadWrite);
    EXPECT_EQ(stream->readAll(), QStringLiteral("Grüße").toUtf8());
    stream->write(" ✓");
  }
  EXPECT_EQ(note.AsString(), QStringLiteral("Grüße ✓"));
  // The size counts UTF-8 bytes, not characters: the text has 7 characters but takes 11 bytes, as
  // ü and ß need two each and ✓ needs three.
  EXPECT_EQ(note.BlobSize(), QStringLiteral("Grüße ✓").toUtf8().size());

  // Files carry the bytes both ways.
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("blob.bin"));
  field.SaveToFile(file);
  // Cleared first, so that the bytes compared below can come only from the file. The edit begun
  // above is still open, which is what allows the field to change.
  field.Clear();
  EXPECT_TRUE(field.IsNull());
  field.LoadFromFile(file);
  EXPECT_EQ(field.AsBytes(), data);
  EXPECT_THROW(field.LoadFromFile(folder.filePath(QStringLiteral("none.bin"))), EFOpenError);
  FQuery->Cancel();
  // After Cancel the record is no longer being edited, so a stream for writing is refused.
  EXPECT_THROW(FQuery->CreateBlobStream(field, bmWrite), EDatabaseError);
}

TEST_F(FirebirdQueryTest, TimeFractionsKeepAllFourDigitsThroughReadDisplayEditAndWrite)
{
  // Firebird keeps time to a ten-thousandth of a second while QTime stops at milliseconds. With
  // the timestamp as key, a lost fourth digit would mean the wrong row or none.
  ExecuteCommitted(*FConnection, QStringLiteral("create table tf (stamp timestamp not null primary key, moment time, name varchar(10))"));
  // Two keys that differ only in the fourth digit of the fraction.
  ExecuteCommitted(*FConnection, QStringLiteral("insert into tf values ('2026-12-14 13:05:09.7891', '13:05:09.7891', 'a')"));
  ExecuteCommitted(*FConnection, QStringLiteral("insert into tf values ('2026-12-14 13:05:09.7890', '08:00:00', 'b')"));
  FQuery->SetSQL(QStringLiteral("select stamp, moment, name from tf order by stamp desc"));
  FQuery->Open();
  TDataSetModel model(FQuery.get());
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("2026-12-14 13:05:09.7891"));
  EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("13:05:09.7891"));
  // The fraction shows all four digits, a trailing zero too, or no fraction at all when it is
  // zero, as in 08:00:00.
  EXPECT_EQ(model.data(model.index(1, 0), Qt::EditRole).toString(), QStringLiteral("2026-12-14 13:05:09.7890"));
  EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("08:00:00"));
  // The QTime value is cut to 789 milliseconds; the fourth digit lives on in the text and in what
  // is written.
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("MOMENT")).AsDateTime().time(), QTime(13, 5, 9, 789));

  // A post of another field finds its row by the whole key and leaves the times as they were.
  FQuery->Edit();
  FQuery->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("changed"));
  FQuery->Post();
  EXPECT_EQ(Committed(QStringLiteral("select name || ' ' || moment from tf where stamp = '2026-12-14 13:05:09.7891'")),
            QStringLiteral("changed 13:05:09.7891"));
  // The neighbour with the same milliseconds has to stay untouched, or the key was matched too
  // loosely.
  EXPECT_EQ(Committed(QStringLiteral("select name from tf where stamp = '2026-12-14 13:05:09.7890'")), QStringLiteral("b"));

  // Text typed into the grid is written with every digit it has.
  ASSERT_TRUE(model.setData(model.index(1, 1), QStringLiteral("23:59:59.9999"), Qt::EditRole));
  // Changes the key itself. The row is found by its old stamp ending in .7890 and gets the new
  // one.
  ASSERT_TRUE(model.setData(model.index(1, 0), QStringLiteral("2026-12-15 00:00:00.0001"), Qt::EditRole));
  EXPECT_EQ(Committed(QStringLiteral("select stamp || ' ' || moment from tf where name = 'b'")),
            QStringLiteral("2026-12-15 00:00:00.0001 23:59:59.9999"));
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("STAMP")).AsString(), QStringLiteral("2026-12-15 00:00:00.0001"));

  // Order and filter see the fourth digit too.
  FQuery->SetIndexFieldNames(QStringLiteral("MOMENT"));
  EXPECT_EQ(Names(), QStringLiteral("changed,b"));
  // One ten-thousandth below the first row's 13:05:09.7891, so both rows pass. With the fourth
  // digit ignored that row would equal the limit and drop out.
  FQuery->SetFilter(QStringLiteral("MOMENT > '13:05:09.7890'"));
  FQuery->SetFiltered(true);
  EXPECT_EQ(Names(), QStringLiteral("changed,b"));
  // Now the limit equals the first row's time exactly, so just 23:59:59.9999 is greater.
  FQuery->SetFilter(QStringLiteral("MOMENT > '13:05:09.7891'"));
  EXPECT_EQ(Names(), QStringLiteral("b"));

  // A statement's value, handed back as a parameter, finds the same row.
  TIBCSQL select(FConnection.get());
  select.SetSQL(QStringLiteral("select stamp, moment from tf where name = 'changed'"));
  select.Execute();
  ASSERT_TRUE(select.Fetch());
  // The value is handed out with all four digits, so setting it as a parameter below matches the
  // stored stamp and time exactly.
  EXPECT_EQ(select.Fields(0).AsVariant().toString(), QStringLiteral("2026-12-14 13:05:09.7891"));
  TIBCSQL count(FConnection.get());
  count.SetSQL(QStringLiteral("select count(*) from tf where stamp = :stamp and moment = :moment"));
  count.ParamByName(QStringLiteral("STAMP")).SetValue(select.Fields(0).AsVariant());
  count.ParamByName(QStringLiteral("MOMENT")).SetValue(select.Fields(1).AsVariant());
  count.Execute();
  ASSERT_TRUE(count.Fetch());
  EXPECT_EQ(count.Fields(0).AsInteger(), 1);
}

TEST_F(FirebirdQueryTest, UnderCharsetNoneEachTextColumnIsReadAndWrittenInItsOwnCharacterSet)
{
  // Four different character sets and a text BLOB in one row, so no single decoding for the whole
  // connection could read it right.
  ExecuteCommitted(*FConnection, QStringLiteral("create table w (id integer not null primary key, name varchar(20) character set win1252, "
                                                "code char(6) character set iso8859_1, word varchar(10) character set utf8, "
                                                "cyr varchar(10) character set win1251, note blob sub_type 1 character set win1252)"));
  ExecuteCommitted(*FConnection, QStringLiteral("insert into w values (1, 'Größe €', 'Maße', 'Grüße ✓', 'Мир', 'Notiz €')"));
  // With character set NONE the server converts nothing and sends the stored bytes, so the client
  // has to decode each column by its own character set.
  auto none = OpenEmbedded(Database(), QStringLiteral("NONE"));
  EXPECT_EQ(QueryText(*none, QStringLiteral("select name from w")), QStringLiteral("Größe €"));
  EXPECT_EQ(QueryText(*none, QStringLiteral("select note from w")), QStringLiteral("Notiz €"));

  TIBCQuery query(none.get());
  query.SetSQL(QStringLiteral("select id, name, code, word, cyr, note from w"));
  query.Open();
  QStringList texts;
  // Starts at 1 to leave out the id.
  for (int i = 1; i < query.FieldCount(); ++i)
    texts.append(query.Fields(i).AsString());
  EXPECT_EQ(texts.join(QLatin1Char('|')), QStringLiteral("Größe €|Maße|Grüße ✓|Мир|Notiz €"));

  query.Edit();
  query.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Maß € ß"));
  query.FieldByName(QStringLiteral("CODE")).SetAsString(QStringLiteral("Öl"));
  query.FieldByName(QStringLiteral("WORD")).SetAsString(QStringLiteral("€uro ✓"));
  query.FieldByName(QStringLiteral("CYR")).SetAsString(QStringLiteral("Дом"));
  query.FieldByName(QStringLiteral("NOTE")).SetAsString(QStringLiteral("Ändern €"));
  query.Post();
  QStringList committed;
  // CODE is char(6) and comes padded from the server when joined into an expression, hence the
  // trim.
  for (const char* column : {"name", "trim(code)", "word", "cyr", "note"})
    committed.append(Committed(QStringLiteral("select %1 from w").arg(QLatin1String(column))));
  EXPECT_EQ(committed.join(QLatin1Char('|')), QStringLiteral("Maß € ß|Öl|€uro ✓|Дом|Ändern €"));

  // A text the column's character set cannot hold is refused, not written changed.
  query.Edit();
  // Cyrillic letters have no place in win1252. The error has to come before anything is written,
  // and the committed name below is still the earlier one.
  query.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Мир"));
  EXPECT_THROW(query.Post(), EDAError);
  query.Cancel();
  EXPECT_EQ(Committed(QStringLiteral("select name from w")), QStringLiteral("Maß € ß"));
}

// Over a UTF8 or NONE connection a column of character set NONE may hold bytes that are
// no UTF-8 (text of another code page); they show as replacement characters, and a post of
// the row, by the table's key or by a statement that sets every column, writes them
// back as they were.
TEST_F(FirebirdQueryTest, BytesOfCharacterSetNoneThatAreNoUTF8SurviveAPostOfTheRow)
{
  ExecuteCommitted(*FConnection, QStringLiteral("create table n (id integer not null primary key, "
                                                "word varchar(10) character set none, other varchar(10) character set utf8, "
                                                "note blob sub_type 1 character set none, code char(4) character set none)"));
  // No UTF-8: each of the three bytes would have to be followed by a continuation byte and none
  // is, so each one shows as a replacement character of its own.
  const QByteArray cyrillic("\xCC\xE8\xF0");
  // Reads a column as the raw bytes on disk: the cast to octets keeps the server from converting
  // them. A missing row gives a marker text, so it can't be taken for an empty value.
  const auto stored = [this](const char* AColumn) {
    auto other = OpenEmbedded(Database());
    TIBCSQL statement(other.get());
    statement.SetSQL(QStringLiteral("select cast(%1 as varchar(10) character set octets) from n").arg(QLatin1String(AColumn)));
    statement.Execute();
    return statement.Fetch() ? statement.Fields(0).AsBytes() : QByteArray("<no row>");
  };
  const auto none = OpenEmbedded(Database(), QStringLiteral("NONE"));
  for (TIBCConnection* connection : {FConnection.get(), none.get()})
  {
    // The empty text leaves the update to the query, which goes by the key. The other one writes
    // all columns, so the unreadable ones are sent back as well, even though they weren't edited.
    for (const QString& update :
         {QString(), QStringLiteral("UPDATE n SET word = :WORD, other = :OTHER, note = :NOTE, code = :CODE WHERE id = :OLD_ID")})
    {
      SCOPED_TRACE(connection->Codec().Charset().toStdString() + " " + update.toStdString());
      // Each of the four passes starts from the same row, since the one before it has changed
      // OTHER.
      ExecuteCommitted(*FConnection, QStringLiteral("delete from n"));
      ExecuteCommitted(*FConnection, QStringLiteral("insert into n values (1, cast(x'CCE8F0' as varchar(10) character set none), 'a', "
                                                    "cast(x'CCE8F0' as varchar(10) character set none), cast(x'CCE8F0' as varchar(10) character set none))"));
      TIBCQuery query(connection);
      query.SetSQL(QStringLiteral("select id, word, other, note, code from n"));
      query.SetSQLUpdate(update);
      query.Open();
      EXPECT_EQ(query.FieldByName(QStringLiteral("WORD")).AsString(), QString(3, QChar(0xFFFD)));
      query.Edit();
      // Just this column is edited; the checks below are about the three that aren't.
      query.FieldByName(QStringLiteral("OTHER")).SetAsString(QStringLiteral("b"));
      query.Post();
      EXPECT_EQ(stored("word"), cyrillic);
      EXPECT_EQ(stored("other"), QByteArray("b"));
      EXPECT_EQ(stored("note"), cyrillic);
      // A char(4) holds the three bytes and one blank, and the blank is still there after the
      // post.
      EXPECT_EQ(stored("code"), cyrillic + ' ');
    }
  }
}

// The exact value of a text of character set NONE is its bytes where they are no UTF-8,
// also in a query that keeps only its current row; other values are as the fields show.
TEST_F(FirebirdQueryTest, TheExactValueOfTextOfCharacterSetNoneThatIsNoUTF8IsItsBytes)
{
  ExecuteCommitted(*FConnection, QStringLiteral("create table n (word varchar(10) character set none, "
                                                "code char(4) character set none, note blob sub_type 1 character set none, "
                                                "other varchar(10) character set utf8, id integer)"));
  ExecuteCommitted(*FConnection, QStringLiteral("insert into n values (cast(x'CCE8F0' as varchar(10) character set none), "
                                                "cast(x'CCE8F0' as char(3) character set none), "
                                                "cast(x'CCE8F0' as varchar(10) character set none), 'Maß', 1)"));
  ExecuteCommitted(*FConnection, QStringLiteral("insert into n values ('plain', 'ab', 'Maß', NULL, 2)"));
  // The forward-only pass checks that the bytes are still at hand when no earlier rows are kept.
  for (const bool forwardOnly : {false, true})
  {
    TIBCQuery query(FConnection.get());
    query.SetUniDirectional(forwardOnly);
    query.SetSQL(QStringLiteral("select word, code, note, other, id from n order by id"));
    query.Open();
    // CHAR values come without the blanks that pad them.
    const QVariantList bytes{QByteArray("\xCC\xE8\xF0"), QByteArray("\xCC\xE8\xF0"), QByteArray("\xCC\xE8\xF0"),
                             QStringLiteral("Maß"), 1};
    // 'Maß' in the NONE columns was stored as valid UTF-8, so it comes as text and not as bytes. A
    // NULL comes as an empty variant.
    const QVariantList text{QStringLiteral("plain"), QStringLiteral("ab"), QStringLiteral("Maß"), QVariant(), 2};
    for (const QVariantList& row : {bytes, text})
    {
      for (int i = 0; i < query.FieldCount(); ++i)
        EXPECT_EQ(query.ExactValue(i), row[i]) << forwardOnly << " " << query.Fields(i).FieldName().toStdString();
      query.Next();
    }
  }
}

TEST_F(FirebirdQueryTest, FloatColumnsShowWithSinglePrecision)
{
  ExecuteCommitted(*FConnection, QStringLiteral("create table f (id integer not null primary key, single float, twice double precision)"));
  const struct
  {
    const char* Values;
    const char* Single;
    const char* Twice;
  } cases[] = {
    {"0.1, 0.1", "0.1", "0.1"},
    {"16777216, 16777217", "16777216", "16777217"},
    {"1.5e-10, 1.5e-10", "1.5e-10", "1.5e-10"},
    {"-3.4e38, 123456.789", "-3.4e+38", "123456.789"},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    ExecuteCommitted(*FConnection, QStringLiteral("insert into f values (%1, %2)").arg(i).arg(QLatin1String(cases[i].Values)));
  FQuery->SetSQL(QStringLiteral("select single, twice from f order by id"));
  FQuery->Open();
  // The ids were the indexes of the cases and the query orders by id, so row and case go in step.
  for (const auto& c : cases)
  {
    EXPECT_EQ(FQuery->Fields(0).DisplayText(), QLatin1String(c.Single)) << c.Values;
    EXPECT_EQ(FQuery->Fields(0).Text(), QLatin1String(c.Single)) << c.Values;
    EXPECT_EQ(FQuery->Fields(1).DisplayText(), QLatin1String(c.Twice)) << c.Values;
    FQuery->Next();
  }
  EXPECT_EQ(QueryText(*FConnection, QStringLiteral("select single from f where id = 0")), QStringLiteral("0.1"));

  // Selects the key this time, because the post below has to find its row by it.
  FQuery->SetSQL(QStringLiteral("select id, single from f order by id"));
  FQuery->Open();
  FQuery->Edit();
  FQuery->FieldByName(QStringLiteral("SINGLE")).SetAsString(QStringLiteral("0.2"));
  FQuery->Post();
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("SINGLE")).DisplayText(), QStringLiteral("0.2"));
  EXPECT_EQ(Committed(QStringLiteral("select single from f where id = 0")), QStringLiteral("0.2"));
}

TEST_F(FirebirdQueryTest, DatesAndTimesShowInTheGridsCustomFormatsOnlyWhenTheyAreOn)
{
  // The literals cover a date, a time with four fraction digits, a timestamp and one at midnight,
  // which the custom format treats differently.
  FQuery->SetSQL(QStringLiteral("select date '2026-12-24', time '07:05:09.1234', timestamp '2026-12-24 17:45:00', "
                                "timestamp '2026-12-31 00:00:00' from rdb$database"));
  FQuery->Open();
  const QStringList iso{QStringLiteral("2026-12-24"), FQuery->Fields(1).DisplayText(), FQuery->Fields(2).DisplayText(),
                        FQuery->Fields(3).DisplayText()};
  EXPECT_EQ(iso[2], QStringLiteral("2026-12-24 17:45:00"));

  const TGridDateTimeSettings saved = GridDateTimeSettings();
  // The settings are shared by the whole process, so they are put back however the test ends;
  // otherwise later tests would see the custom formats.
  const auto restore = qScopeGuard([&saved] { GridDateTimeSettings() = saved; });
  TFormatSettings& settings = GridDateTimeSettings().FormatSettings;
  settings.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
  // The / in the format stands for this separator, and likewise : for the time separator. So
  // dd/mm/yyyy gives 24.12.2026 and hh:nn:ss gives 07-05-09.
  settings.DateSeparator = QLatin1Char('.');
  settings.LongTimeFormat = QStringLiteral("hh:nn:ss.zzz");
  settings.TimeSeparator = QLatin1Char('-');
  // The three z cut the fraction .1234 to .123, and a timestamp at midnight shows its date alone.
  const QStringList custom{QStringLiteral("24.12.2026"), QStringLiteral("07-05-09.123"), QStringLiteral("24.12.2026 17-45-00.000"),
                           QStringLiteral("31.12.2026")};
  GridDateTimeSettings().UseCustomFormats = true;
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(FQuery->Fields(i).DisplayText(), custom[i]) << i;
  EXPECT_EQ(FQuery->Fields(0).AsString(), QStringLiteral("2026-12-24")) << "values keep their own text";
  // Shows which one wins while both are set: yyyy leaves just 2026 in place of the custom date and
  // time.
  FQuery->Fields(2).SetDisplayFormat(QStringLiteral("yyyy"));
  EXPECT_EQ(FQuery->Fields(2).DisplayText(), QStringLiteral("2026")) << "a field's own format goes first";

  GridDateTimeSettings().UseCustomFormats = false;
  // The field's own format has to go too, or the third column would go on showing 2026 and not its
  // usual text.
  FQuery->Fields(2).SetDisplayFormat(QString());
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(FQuery->Fields(i).DisplayText(), iso[i]) << i;
}

TEST_F(FirebirdQueryTest, ArrayColumnsShowAMarkerAndKeepTheirValuesThroughPostsOfTheRow)
{
  ExecuteCommitted(*FConnection, QStringLiteral("create table arr (id integer not null primary key, name varchar(10), "
                                                "ar integer [1:3])"));
  ExecuteCommitted(*FConnection, QStringLiteral("insert into arr (id, name) values (1, 'one')"));
  ExecuteCommitted(*FConnection, QStringLiteral("insert into arr (id, name) values (2, 'two')"));
  TFirebirdIntegerArray array(Database(), QStringLiteral("ARR"), QStringLiteral("AR"));
  // Written before the query opens, so that row 1 has an array and row 2 has none.
  array.Put(QStringLiteral("ID = 1"), {10, 20, 30});

  FQuery->SetSQL(QStringLiteral("select * from arr order by id"));
  FQuery->Open();
  // The reference is kept while the cursor moves: it reads the current row, so the same field
  // gives the marker on row 1 and NULL on row 2.
  const TField& field = FQuery->FieldByName(QStringLiteral("AR"));
  EXPECT_TRUE(field.ReadOnly());
  EXPECT_EQ(field.DisplayText(), QStringLiteral("(Array)"));
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("one"));
  FQuery->Next();
  EXPECT_TRUE(field.IsNull());

  FQuery->First();
  FQuery->Edit();
  // The array can't be edited, and a post of another column must leave it as it is on the server;
  // the 10, 20, 30 read back at the end show that.
  FQuery->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("uno"));
  FQuery->Post();
  FQuery->Append();
  FQuery->FieldByName(QStringLiteral("ID")).SetAsInteger(3);
  FQuery->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("three"));
  FQuery->Post();
  EXPECT_TRUE(FQuery->FieldByName(QStringLiteral("AR")).IsNull());
  EXPECT_EQ(Committed(QStringLiteral("select list(name, ',') from (select name from arr order by id)")),
            QStringLiteral("uno,two,three"));
  EXPECT_EQ(array.Get(QStringLiteral("ID = 1")), (std::vector<ISC_LONG>{10, 20, 30}));
  // The appended row was posted without an array, and the column stays NULL, not an array of
  // zeros.
  EXPECT_EQ(array.Get(QStringLiteral("ID = 3")), std::nullopt);
}
