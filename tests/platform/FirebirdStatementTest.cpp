/*
 * Runs TIBCSQL against an embedded Firebird database and checks what a caller can rely on. The
 * tests follow a statement from its text and named parameters through prepare and execute to the
 * fetched fields, covering value conversion, column descriptions, plans and row counts. Others
 * look at failure: which error is raised, with what message, and what becomes of the transaction.
 * The recurring rule is that a statement ends a transaction it started itself, by commit or
 * rollback, and leaves one the caller began open. Where it matters that work was really committed,
 * a second attachment does the reading.
 */
#include "tests/platform/FirebirdTestConnection.h"

#include "platform/Firebird.Error.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <functional>
#include <limits>

namespace {

class FirebirdStatementTest : public TFirebirdDatabaseTest
{
protected:
  void SetUp() override
  {
    TFirebirdDatabaseTest::SetUp();
    FConnection = OpenEmbedded(Database());
  }
  void TearDown() override
  {
    FConnection.reset();
    TFirebirdDatabaseTest::TearDown();
  }

  TIBCConnection& Connection() { return *FConnection; }

  // Writes one value through a parameter and reads it back from the column.
  TIBCSQL& RoundTrip(const QString& AType, const QVariant& AValue)
  {
    // The select of the previous call has to go first, since a statement still prepared on V would
    // keep the table in use while it is recreated. This also ends the life of the reference that
    // call returned, so a caller must finish with one result before asking for the next.
    FSelect.reset();
    ExecuteCommitted(Connection(), QStringLiteral("recreate table v (x %1)").arg(AType));
    TIBCSQL insert(FConnection.get());
    insert.SetSQL(QStringLiteral("insert into v (x) values (:x)"));
    insert.ParamByName(QStringLiteral("x")).SetValue(AValue);
    insert.Execute();
    // The select is a member and not a local so that the returned reference, and the row just
    // fetched, stay valid after the return.
    FSelect = std::make_unique<TIBCSQL>(FConnection.get());
    FSelect->SetSQL(QStringLiteral("select x from v"));
    FSelect->Execute();
    EXPECT_TRUE(FSelect->Fetch());
    return *FSelect;
  }

  std::unique_ptr<TIBCConnection> FConnection;
  std::unique_ptr<TIBCSQL> FSelect;
};

} // namespace

TEST_F(FirebirdStatementTest, EveryTypeIsWrittenAndReadExactly)
{
  // The values sit at the edges of their types, and the text shows the conversion rules. A
  // TDecimal is an unscaled number and a scale, so {-9999, 1} reads -999.9. The string -1.5 is
  // filled up to the column's three decimals, and a time stamp shows four, so 999 ms becomes
  // .9990. CHAR loses its padding while VARCHAR keeps its blanks, and octets read as hex digits.
  const struct
  {
    const char* Type;
    QVariant Value;
    const char* Text;
  } cases[] = {
    {"smallint", -32768, "-32768"},
    {"integer", std::numeric_limits<int>::max(), "2147483647"},
    {"bigint", std::numeric_limits<qint64>::min(), "-9223372036854775808"},
    {"numeric(4, 1)", QVariant::fromValue(TDecimal{-9999, 1}), "-999.9"},
    {"numeric(9, 2)", QVariant::fromValue(TDecimal{1230, 2}), "12.30"},
    {"decimal(18, 4)", QVariant::fromValue(TDecimal::FromString(QStringLiteral("922337203685477.5807"))), "922337203685477.5807"},
    {"numeric(18, 18)", QVariant::fromValue(TDecimal{-1, 18}), "-0.000000000000000001"},
    {"numeric(18, 0)", QVariant::fromValue(TDecimal{std::numeric_limits<qint64>::max(), 0}), "9223372036854775807"},
    {"numeric(9, 3)", QStringLiteral("-1.5"), "-1.500"},
    {"float", 0.1, "0.1"},
    {"double precision", 0.1, "0.1"},
    {"double precision", 1e308, "1e+308"},
    {"date", QDate(1, 1, 1), "0001-01-01"},
    {"time", QStringLiteral("23:59:59.9999"), "23:59:59.9999"},
    {"timestamp", QStringLiteral("2026-12-14 13:05:09.1234"), "2026-12-14 13:05:09.1234"},
    {"timestamp", QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)), "9999-12-31 23:59:59.9990"},
    {"boolean", true, "true"},
    {"char(5)", QStringLiteral("ab"), "ab"},
    {"varchar(10)", QStringLiteral("  Ünïcødé "), "  Ünïcødé "},
    {"varchar(4)", QStringLiteral("中文字符"), "中文字符"},
    {"char(4) character set octets", QByteArray("\x00\xFF\x10\x20", 4), "00FF1020"},
    {"blob sub_type text", QStringLiteral("line 1\r\nline 2 €"), "line 1\r\nline 2 €"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Type);
    // Refers to the fixture's own select, which the next pass replaces.
    TIBCSQL& select = RoundTrip(QLatin1String(c.Type), c.Value);
    EXPECT_EQ(select.Fields(0).AsString(), QString::fromUtf8(c.Text));
    EXPECT_FALSE(select.Fields(0).IsNull());
  }
}

TEST_F(FirebirdStatementTest, VariantsCarryTheNaturalTypes)
{
  EXPECT_EQ(RoundTrip(QStringLiteral("integer"), 42).Fields(0).AsVariant(), QVariant(42));
  EXPECT_EQ(RoundTrip(QStringLiteral("bigint"), qint64(1) << 40).Fields(0).AsVariant(), QVariant(qint64(1) << 40));
  // The double 7.5 takes the scale of the column: 750 with two decimals. The variant holds a
  // TDecimal and not a double, so its text keeps the closing zero.
  const QVariant decimal = RoundTrip(QStringLiteral("numeric(15, 2)"), 7.5).Fields(0).AsVariant();
  EXPECT_EQ(decimal.value<TDecimal>(), (TDecimal{750, 2}));
  EXPECT_EQ(decimal.toString(), QStringLiteral("7.50"));
  EXPECT_EQ(RoundTrip(QStringLiteral("date"), QDate(2026, 12, 14)).Fields(0).AsVariant(), QVariant(QDate(2026, 12, 14)));
  EXPECT_EQ(RoundTrip(QStringLiteral("time"), QTime(1, 2, 3, 4)).Fields(0).AsVariant().toTime(), QTime(1, 2, 3, 4));
  // The time part counts ten-thousandths of a second since midnight: 13:05:09 is 47109 seconds,
  // which gives 471090000, and .7891 adds 7891. QDateTime holds only milliseconds, so the
  // conversion below drops the last digit and gives 789.
  const QVariant stamp = RoundTrip(QStringLiteral("timestamp"), QStringLiteral("2026-12-14 13:05:09.7891")).Fields(0).AsVariant();
  EXPECT_EQ(stamp.value<TFirebirdTimeStamp>(), (TFirebirdTimeStamp{QDate(2026, 12, 14), {471097891}}));
  EXPECT_EQ(stamp.toDateTime(), QDateTime(QDate(2026, 12, 14), QTime(13, 5, 9, 789), Qt::UTC));
  EXPECT_EQ(RoundTrip(QStringLiteral("boolean"), false).Fields(0).AsVariant(), QVariant(false));
  EXPECT_EQ(RoundTrip(QStringLiteral("varchar(3)"), QStringLiteral("abc")).Fields(0).AsVariant(), QVariant(QStringLiteral("abc")));
  // The length is passed because the zero byte in the middle would otherwise end the literal after
  // one character.
  EXPECT_EQ(RoundTrip(QStringLiteral("varchar(3) character set octets"), QByteArray("a\0b", 3)).Fields(0).AsVariant(),
            QVariant(QByteArray("a\0b", 3)));
  // AsString gives an empty string for an empty text and for NULL alike; only IsNull, or an
  // invalid variant, tells the two apart.
  TIBCSQL& empty = RoundTrip(QStringLiteral("varchar(3)"), QStringLiteral(""));
  EXPECT_FALSE(empty.Fields(0).IsNull()) << "an empty text is not NULL";
  EXPECT_EQ(empty.Fields(0).AsString(), QString());
  TIBCSQL& nulls = RoundTrip(QStringLiteral("integer"), QVariant());
  EXPECT_TRUE(nulls.Fields(0).IsNull());
  EXPECT_FALSE(nulls.Fields(0).AsVariant().isValid());
  EXPECT_EQ(nulls.Fields(0).AsString(), QString());
}

TEST_F(FirebirdStatementTest, BlobsOfAnySizeKeepEveryByte)
{
  // At 3145745 bytes this is far more than the 64 KB that one blob segment can hold, so writing
  // and reading both take many segments. The odd 17 bytes leave a last piece that isn't a round
  // size.
  QByteArray binary(3 * 1024 * 1024 + 17, '\0');
  for (char& b : binary)
    b = char(QRandomGenerator::global()->bounded(256));
  TIBCSQL& select = RoundTrip(QStringLiteral("blob sub_type binary"), binary);
  EXPECT_TRUE(select.Fields(0).IsBinary());
  EXPECT_EQ(select.Fields(0).AsBytes(), binary);
  EXPECT_EQ(select.Fields(0).AsVariant().toByteArray(), binary);

  // The euro sign takes three bytes in UTF-8, so 200000 of them and the three closing letters make
  // 600003 bytes. The closing word shows that the tail arrives.
  const QString text = QString(200000, QChar(0x20AC)) + QStringLiteral("end");
  EXPECT_EQ(RoundTrip(QStringLiteral("blob sub_type text"), text).Fields(0).AsString(), text);
  EXPECT_TRUE(RoundTrip(QStringLiteral("blob sub_type text"), QString()).Fields(0).AsString().isEmpty());
}

TEST_F(FirebirdStatementTest, FieldsDescribeTheirColumns)
{
  ExecuteCommitted(Connection(), QStringLiteral("create table customer (id integer not null primary key, "
                                                "price numeric(9, 2), name varchar(20), code char(3), note blob sub_type text, "
                                                "bin blob sub_type binary)"));
  // Prepare alone is enough to describe the columns; the statement is not executed here.
  TIBCSQL select(&Connection());
  select.SetSQL(QStringLiteral("select c.id, c.price as cost, c.name, c.code, c.note, c.bin, 1 + 1 from customer c"));
  select.Prepare();
  EXPECT_EQ(select.StatementType(), TIBCStatementType::Select);
  ASSERT_EQ(select.FieldCount(), 7);
  const TIBCSQLField& id = select.Fields(0);
  EXPECT_EQ(id.Name(), QStringLiteral("ID"));
  EXPECT_EQ(id.Relation(), QStringLiteral("CUSTOMER"));
  EXPECT_EQ(id.DataType(), TIBCDataType::Integer);
  EXPECT_FALSE(id.Nullable());
  // The lookup goes by the alias and ignores case, as the server folds unquoted names to upper
  // case. Name still gives the column of the table, here PRICE. Scale is the plain number of
  // decimals, and sub-type 1 marks NUMERIC.
  const TIBCSQLField& cost = select.FieldByName(QStringLiteral("cost"));
  EXPECT_EQ(cost.Name(), QStringLiteral("PRICE"));
  EXPECT_EQ(cost.Alias(), QStringLiteral("COST"));
  EXPECT_EQ(cost.Scale(), 2);
  EXPECT_EQ(cost.SubType(), 1);
  EXPECT_TRUE(cost.IsExactNumeric());
  EXPECT_TRUE(cost.Nullable());
  EXPECT_EQ(select.Fields(2).DataType(), TIBCDataType::VarChar);
  EXPECT_EQ(select.Fields(2).Size(), 80) << "20 UTF8 characters of up to 4 bytes";
  EXPECT_EQ(select.Fields(3).DataType(), TIBCDataType::Char);
  EXPECT_EQ(select.Fields(4).DataType(), TIBCDataType::Blob);
  EXPECT_EQ(select.Fields(4).SubType(), 1);
  EXPECT_FALSE(select.Fields(4).IsBinary());
  EXPECT_TRUE(select.Fields(5).IsBinary());
  // A computed column belongs to no table, and without an alias in the text the server names it
  // after the operation.
  EXPECT_EQ(select.Fields(6).Relation(), QString());
  EXPECT_EQ(select.Fields(6).Alias(), QStringLiteral("ADD"));
  // FindField is for a column that may be absent and answers null; FieldByName raises an error in
  // its place.
  EXPECT_EQ(select.FindField(QStringLiteral("nothing")), nullptr);
  EXPECT_THROW(select.FieldByName(QStringLiteral("nothing")), EDAError);
}

TEST_F(FirebirdStatementTest, StatementTypesRowsAffectedAndPlans)
{
  ExecuteCommitted(Connection(), QStringLiteral("create table t (id integer, v varchar(10))"));
  ExecuteCommitted(Connection(), QStringLiteral("create procedure p (a integer) returns (b integer) as begin b = a * 2; end"));
  // The cases build on each other, so their order matters. The insert adds ids 0, 1 and 2, the
  // update changes the two above 0, and the delete removes 0. The index created next is the one
  // the plan below must name. The last select counts 0 rows because nothing has been fetched from
  // it.
  const struct
  {
    const char* SQL;
    TIBCStatementType Type;
    qint64 Rows;
  } cases[] = {
    {"insert into t select rdb$relation_id, 'x' from rdb$relations where rdb$relation_id < 3", TIBCStatementType::Insert, 3},
    {"update t set v = 'y' where id > 0", TIBCStatementType::Update, 2},
    {"delete from t where id = 0", TIBCStatementType::Delete, 1},
    {"create index t_id on t (id)", TIBCStatementType::DDL, 0},
    {"execute procedure p 5", TIBCStatementType::ExecProcedure, 0},
    {"select * from t for update", TIBCStatementType::SelectForUpdate, 0},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.SQL);
    TIBCSQL statement(&Connection());
    statement.SetSQL(QString::fromUtf8(c.SQL));
    statement.Execute();
    EXPECT_EQ(statement.StatementType(), c.Type);
    EXPECT_EQ(statement.RowsAffected(), c.Rows);
  }
  TIBCSQL select(&Connection());
  select.SetSQL(QStringLiteral("select * from t where id = 1"));
  // Asking for the plan prepares the statement, as nothing was prepared or executed before this
  // line.
  EXPECT_EQ(select.Plan().trimmed(), QStringLiteral("PLAN (T INDEX (T_ID))"));
  EXPECT_TRUE(select.ExplainedPlan().contains(QStringLiteral("Bitmap"))) << select.ExplainedPlan().toStdString();
  select.Execute();
  int rows = 0;
  while (select.Fetch())
    ++rows;
  EXPECT_EQ(rows, 1);
  // For a select the count is that of the rows fetched. Reading past the last row has also closed
  // the cursor, so the statement is no longer active.
  EXPECT_EQ(select.RowsAffected(), 1);
  EXPECT_FALSE(select.Active());
}

TEST_F(FirebirdStatementTest, ProceduresAndExecuteBlocksReturnTheirRows)
{
  ExecuteCommitted(Connection(), QStringLiteral("create procedure p (a integer) returns (b integer) as begin b = a * 2; end"));
  TIBCSQL procedure(&Connection());
  procedure.SetSQL(QStringLiteral("execute procedure p :a"));
  // The output values of an executed procedure are read like a cursor of exactly one row: the
  // first Fetch gives 21 * 2 = 42 and the second reports the end.
  procedure.ParamByName(QStringLiteral("a")).SetAsInteger(21);
  procedure.Execute();
  ASSERT_TRUE(procedure.Fetch());
  EXPECT_EQ(procedure.FieldByName(QStringLiteral("B")).AsInteger(), 42);
  EXPECT_FALSE(procedure.Fetch());

  TIBCSQL block(&Connection());
  // Only the :n in the header is a place to bind. The one in the loop is a variable of the block
  // and must reach the server as written, or the block would not compile.
  block.SetSQL(QStringLiteral("execute block (n integer = :n) returns (i integer) as\n"
                              "begin\n  i = 0;\n  while (i < :n) do\n  begin\n    i = i + 1;\n    suspend;\n  end\nend"));
  block.ParamByName(QStringLiteral("n")).SetAsInteger(3);
  EXPECT_EQ(block.Params().Count(), 1);
  block.Execute();
  EXPECT_TRUE(block.ReturnsRows());
  QStringList values;
  while (block.Fetch())
    values << block.Fields(0).AsString();
  EXPECT_EQ(values, (QStringList{"1", "2", "3"}));
}

TEST_F(FirebirdStatementTest, NamedParametersBindAtEveryPlace)
{
  TIBCSQL select(&Connection());
  // Both spellings of the name share one parameter, so the value 4 is bound at two places and
  // gives 8. The colon inside the string literal and the one inside the comment open no parameter,
  // which is why the count is 1.
  select.SetSQL(QStringLiteral("select cast(:a as integer) + cast(:A as integer) as twice, ':a' as literal from rdb$database /* :b */"));
  ASSERT_EQ(select.Params().Count(), 1);
  select.ParamByName(QStringLiteral("a")).SetAsInteger(4);
  select.Execute();
  ASSERT_TRUE(select.Fetch());
  EXPECT_EQ(select.FieldByName(QStringLiteral("TWICE")).AsInteger(), 8);
  EXPECT_EQ(select.FieldByName(QStringLiteral("LITERAL")).AsString(), QStringLiteral(":a"));

  select.SetSQL(QStringLiteral("select cast(:a as integer) * 3 from rdb$database"));
  EXPECT_EQ(select.ParamByName(QStringLiteral("a")).Value().toInt(), 4) << "a parameter keeps its value";
  // Replaces the list made from the text, so the statement still asks for `a` while the list knows
  // only `other`. The names are matched when the statement runs, and the missing one is reported
  // by name.
  select.Params().Clear();
  select.Params().Add(QStringLiteral("other"));
  const auto error = Raised<EDAError>([&] { select.Execute(); });
  ASSERT_TRUE(error) << "no error";
  EXPECT_EQ(error->Message().toStdString(), "Parameter 'a' not found");
}

// A parameter never given a value is a fault of the caller, not a NULL: the statement
// names it and does not run. A value cleared, or set to a null variant, is NULL.
TEST_F(FirebirdStatementTest, AParameterNeverGivenAValueIsNamedAndNotBound)
{
  ExecuteCommitted(Connection(), QStringLiteral("create table t (a integer, b integer)"));
  TIBCSQL insert(&Connection());
  insert.SetSQL(QStringLiteral("insert into t values (:a, :b)"));
  insert.ParamByName(QStringLiteral("a")).SetAsInteger(1);
  // The error comes before anything is sent as a row: `a` has a value, `b` has none, and the count
  // below stays 0.
  const auto error = Raised<EDAError>([&] { insert.Execute(); });
  ASSERT_TRUE(error) << "no error";
  EXPECT_EQ(error->Message().toStdString(), "No value for parameter 'b'");
  EXPECT_EQ(QueryText(Connection(), QStringLiteral("select count(*) from t")), QStringLiteral("0"));

  // Clear counts as giving a value, so this run stores 1 and NULL. In the next one the null
  // variant does the same for `a` and stores NULL and 2.
  insert.ParamByName(QStringLiteral("b")).Clear();
  insert.Execute();
  insert.ParamByName(QStringLiteral("a")).SetValue(QVariant());
  insert.ParamByName(QStringLiteral("b")).SetAsInteger(2);
  insert.Execute();
  // A new text keeps a value given, and the lack of one.
  insert.SetSQL(QStringLiteral("insert into t values (:b, :c)"));
  EXPECT_TRUE(insert.ParamByName(QStringLiteral("b")).Bound());
  EXPECT_FALSE(insert.ParamByName(QStringLiteral("c")).Bound());
  // `b` carried its value over but `c` is new and has none, so this run is refused and the table
  // keeps just the two rows.
  EXPECT_THROW(insert.Execute(), EDAError);
  EXPECT_EQ(TableRows(Connection(), QStringLiteral("t")), (QStringList{"<null>|2", "1|<null>"}));
}

TEST_F(FirebirdStatementTest, BadInputGivesTheServersMessageAndLosesNothing)
{
  ExecuteCommitted(Connection(), QStringLiteral("create table t (id integer, name varchar(5))"));
  ExecuteCommitted(Connection(), QStringLiteral("insert into t values (1, 'kept')"));
  TIBCSQL statement(&Connection());

  // The second line is written so that the column tells whether places keep their width: a blank,
  // :name in columns 2 to 6, another blank, then fromm in column 8. Were :name shortened to a
  // single question mark, the server would report column 4.
  statement.SetSQL(QStringLiteral("select id from t where id = :identifier and name =\n :name fromm t"));
  const auto error = Raised<EIBCError>([&] { statement.Execute(); });
  ASSERT_TRUE(error) << "no error";
  EXPECT_EQ(error->SQLErrorCode(), -104);
  EXPECT_EQ(error->ErrorCode(), isc_dsql_error);
  EXPECT_EQ(error->Message().toStdString(), "Dynamic SQL Error\nSQL error code = -104\nToken unknown - line 2, column 8\nfromm")
    << "the places of the parameters keep their length";

  statement.SetSQL(QStringLiteral("insert into t values (:id, :name)"));
  // Text is accepted for an integer column and converted by the server, so a bad number shows up
  // as a server error on Execute and not when the value is set.
  statement.ParamByName(QStringLiteral("id")).SetAsString(QStringLiteral("twelve"));
  statement.ParamByName(QStringLiteral("name")).SetAsString(QStringLiteral("ok"));
  const auto error2 = Raised<EIBCError>([&] { statement.Execute(); });
  ASSERT_TRUE(error2) << "no error";
  EXPECT_TRUE(error2->Message().contains(QStringLiteral("conversion error from string \"twelve\""))) << error2->Message().toStdString();

  statement.ParamByName(QStringLiteral("id")).SetAsInteger(2);
  // Eight characters for a column of five: the server refuses the row and doesn't cut the text.
  statement.ParamByName(QStringLiteral("name")).SetAsString(QStringLiteral("too long"));
  const auto error3 = Raised<EIBCError>([&] { statement.Execute(); });
  ASSERT_TRUE(error3) << "no error";
  EXPECT_TRUE(error3->Message().contains(QStringLiteral("string right truncation"))) << error3->Message().toStdString();

  // Only the name is set again; the id 2 given before the failed run is still bound, and the same
  // statement runs without a new text.
  statement.ParamByName(QStringLiteral("name")).SetAsString(QStringLiteral("fine"));
  statement.Execute();
  EXPECT_FALSE(Connection().DefaultTransaction()->Active()) << "the statement committed what it started";
  EXPECT_EQ(QueryText(Connection(), QStringLiteral("select list(name, ',') from (select name from t order by id)")),
            QStringLiteral("kept,fine"));
}

TEST_F(FirebirdStatementTest, PlacesWithoutANameAreRefused)
{
  // A bare question mark is a place for the server but gives no name to bind by, so the two counts
  // differ, 1 against 0, and the statement is refused.
  TIBCSQL statement(&Connection());
  statement.SetSQL(QStringLiteral("select rdb$relation_id from rdb$database where rdb$relation_id = ?"));
  const auto error = Raised<EDAError>([&] { statement.Execute(); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Message().toStdString(), "The statement has 1 parameter places but 0 parameter names; use :name for every parameter");
}

// A DDL error holds more entries than the old API's status vector had room for: the
// position of the mistake comes last.
TEST_F(FirebirdStatementTest, ErrorsKeepEveryMessageAndThePosition)
{
  const QString body = QStringLiteral(" returns (x integer) as\nbegin\n  select y from rdb$database into :x;\n  suspend;\nend");
  const struct
  {
    QString SQL;
    const char* Message;
  } cases[] = {
    {QStringLiteral("create procedure p") + body,
     "unsuccessful metadata update\nCREATE PROCEDURE P failed\nDynamic SQL Error\nSQL error code = -206\nColumn unknown\nY\nAt line 3, column 10"},
    {QStringLiteral("execute block") + body, "Dynamic SQL Error\nSQL error code = -206\nColumn unknown\nY\nAt line 3, column 10"},
  };
  for (const auto& c : cases)
  {
    TIBCSQL statement(&Connection());
    statement.SetSQL(c.SQL);
    const auto error = Raised<EIBCError>([&] { statement.Execute(); });
    ASSERT_TRUE(error) << c.Message;
    EXPECT_EQ(error->Message().toStdString(), c.Message);
    // The code is that of the cause, the unknown column, even where the message opens with the
    // failed metadata update.
    EXPECT_EQ(error->SQLErrorCode(), -206);
  }
}

TEST_F(FirebirdStatementTest, AFailedStatementRollsBackTheTransactionItStarted)
{
  ExecuteCommitted(Connection(), QStringLiteral("create table t (id integer primary key)"));
  ExecuteCommitted(Connection(), QStringLiteral("insert into t values (0)"));
  // A second attachment sees only committed rows, while the first would also see its own
  // uncommitted ones and prove nothing.
  auto reader = OpenEmbedded(Database());
  struct TCase
  {
    const char* Name;
    std::function<void(TIBCSQL&)> Fail;
  };
  // The failures happen at different stages: on prepare, while a parameter is converted, and when
  // the row is stored, where the 0 inserted above is the duplicate. The last case switches
  // auto-commit off and still expects a rollback, because the failed statement was the one that
  // started the transaction.
  const TCase cases[] = {
    {"syntax error on execute", [](TIBCSQL& S) { S.SetSQL(QStringLiteral("insert into t values (1")); S.Execute(); }},
    {"syntax error on prepare", [](TIBCSQL& S) { S.SetSQL(QStringLiteral("insert into t valuez (1)")); S.Prepare(); }},
    {"duplicate key", [](TIBCSQL& S) { S.SetSQL(QStringLiteral("insert into t values (0)")); S.Execute(); }},
    {"bad parameter", [](TIBCSQL& S) {
       S.SetSQL(QStringLiteral("insert into t values (:id)"));
       S.ParamByName(QStringLiteral("id")).SetAsString(QStringLiteral("twelve"));
       S.Execute();
     }},
    {"without auto-commit", [](TIBCSQL& S) {
       S.SetAutoCommit(false);
       S.SetSQL(QStringLiteral("insert into t values (0)"));
       S.Execute();
     }},
  };
  int id = 0;
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Name);
    TIBCSQL failing(&Connection());
    EXPECT_THROW(c.Fail(failing), EIBCError);
    EXPECT_FALSE(Connection().DefaultTransaction()->Active());

    // A second statement on the same default transaction must be able to start afresh and commit
    // while the failed one still exists. The ids run from 1 to 5, one for each case.
    TIBCSQL insert(&Connection());
    insert.SetSQL(QStringLiteral("insert into t values (:id)"));
    insert.ParamByName(QStringLiteral("id")).SetAsInteger(++id);
    insert.Execute();
    EXPECT_FALSE(Connection().DefaultTransaction()->Active());
    EXPECT_EQ(QueryText(*reader, QStringLiteral("select count(*) from t where id = %1").arg(id)), QStringLiteral("1"))
      << "another attachment sees the committed row";
  }

  // Work the caller began stays open after a failing statement, for the caller to end.
  Connection().DefaultTransaction()->StartTransaction();
  TIBCSQL statement(&Connection());
  statement.SetSQL(QStringLiteral("insert into t values (101)"));
  statement.Execute();
  statement.SetSQL(QStringLiteral("insert into t values (0)"));
  // The duplicate undoes only its own work. Row 101 stays in the caller's open transaction and is
  // there once the caller commits.
  EXPECT_THROW(statement.Execute(), EIBCError);
  ASSERT_TRUE(Connection().DefaultTransaction()->Active());
  Connection().DefaultTransaction()->Commit();
  EXPECT_EQ(QueryText(*reader, QStringLiteral("select count(*) from t where id = 101")), QStringLiteral("1"));
}

TEST_F(FirebirdStatementTest, AutoCommitCommitsOnlyWhatTheStatementStarted)
{
  ExecuteCommitted(Connection(), QStringLiteral("create table t (id integer)"));
  auto reader = OpenEmbedded(Database());
  TIBCSQL insert(&Connection());
  insert.SetSQL(QStringLiteral("insert into t values (1)"));
  insert.Execute();
  EXPECT_FALSE(Connection().DefaultTransaction()->Active());

  Connection().DefaultTransaction()->StartTransaction();
  // Running the same prepared statement again adds a row inside the caller's transaction, and the
  // rollback takes it away.
  insert.Execute();
  EXPECT_TRUE(Connection().DefaultTransaction()->Active()) << "work begun by the caller stays open";
  Connection().DefaultTransaction()->Rollback();

  // Without auto-commit the statement still starts a transaction when none is active, but leaves
  // it open for the caller to end. This row is rolled back too, so of three runs the other
  // attachment sees only the first.
  insert.SetAutoCommit(false);
  insert.Execute();
  EXPECT_TRUE(Connection().DefaultTransaction()->Active());
  Connection().DefaultTransaction()->Rollback();
  EXPECT_EQ(QueryText(*reader, QStringLiteral("select count(*) from t")), QStringLiteral("1"));
}

TEST_F(FirebirdStatementTest, CommitClosesOpenCursorsAndRetainingKeepsThem)
{
  ExecuteCommitted(Connection(), QStringLiteral("create table t (id integer)"));
  // Fills the table with enough rows that the cursor is not at its end after the two fetches
  // below, so what closes it is the commit.
  ExecuteCommitted(Connection(), QStringLiteral("insert into t select rdb$relation_id from rdb$relations"));
  TIBCSQL select(&Connection());
  select.SetSQL(QStringLiteral("select id from t"));
  select.Execute();
  ASSERT_TRUE(select.Fetch());
  Connection().DefaultTransaction()->CommitRetaining();
  EXPECT_TRUE(select.Fetch());
  Connection().DefaultTransaction()->Commit();
  EXPECT_FALSE(select.Active());
  // Fetching from a cursor that the commit has closed answers false and raises no error; a loop
  // over the rows simply ends.
  EXPECT_FALSE(select.Fetch());
  select.Execute();
  EXPECT_TRUE(select.Fetch()) << "the prepared statement runs again in a new transaction";
}

TEST_F(TFirebirdDatabaseTest, TextGoesThroughTheConnectionsCharacterSet)
{
  {
    // The block closes this attachment before the one with the other character set is opened. The
    // doubled quotes in the message are SQL's way to write a single apostrophe.
    auto utf8 = OpenEmbedded(Database());
    ExecuteCommitted(*utf8, QStringLiteral("create table t (id integer, s varchar(10), b blob sub_type text)"));
    ExecuteCommitted(*utf8, QStringLiteral("create exception e_failed 'Échec à l''écriture'"));
  }
  auto win1252 = OpenEmbedded(Database(), QStringLiteral("WIN1252"));
  TIBCSQL insert(win1252.get());
  // One parameter is bound at two places of different kinds, a varchar and a text blob, so both
  // ways of writing text are covered.
  insert.SetSQL(QStringLiteral("insert into t values (1, :s, :s)"));
  insert.ParamByName(QStringLiteral("s")).SetAsString(QStringLiteral("é€ü"));
  insert.Execute();
  EXPECT_EQ(QueryText(*win1252, QStringLiteral("select s || b from t")), QStringLiteral("é€üé€ü"));
  // WIN1252 has no such character, so the value is refused with an error and not stored as a
  // substitute.
  insert.ParamByName(QStringLiteral("s")).SetAsString(QStringLiteral("中"));
  EXPECT_THROW(insert.Execute(), EDAError);
  TIBCSQL failing(win1252.get());
  failing.SetSQL(QStringLiteral("execute block as begin exception e_failed; end"));
  // The message of the exception also comes through the character set of the connection, accents
  // included.
  const auto error = Raised<EIBCError>([&] { failing.Execute(); });
  ASSERT_TRUE(error) << "no error";
  EXPECT_TRUE(error->Message().contains(QStringLiteral("Échec à l'écriture"))) << error->Message().toStdString();

  auto utf8 = OpenEmbedded(Database());
  // The length proves that the text was converted and not just copied: the three characters are
  // one byte each in WIN1252, but 2 + 3 + 2 = 7 bytes in UTF-8.
  EXPECT_EQ(QueryText(*utf8, QStringLiteral("select s || '|' || b || '|' || octet_length(s) from t")), QStringLiteral("é€ü|é€ü|7"));
}

TEST_F(FirebirdStatementTest, TransactionStatementsActOnTheStatementsTransaction)
{
  ExecuteCommitted(Connection(), QStringLiteral("create table t (id integer)"));
  TIBCTransaction& transaction = *Connection().DefaultTransaction();
  TIBCSQL statement(&Connection());
  statement.SetAutoCommit(false);
  // Executing this text starts the default transaction of the connection, so running it a second
  // time fails while that one is active.
  statement.SetSQL(QStringLiteral("set transaction read only"));
  statement.Execute();
  EXPECT_TRUE(transaction.Active());
  EXPECT_THROW(statement.Execute(), EDAError) << "the transaction is already active";
  statement.SetSQL(QStringLiteral("insert into t values (1)"));
  EXPECT_THROW(statement.Execute(), EIBCError) << "the transaction is read-only";
  // The failed insert didn't start the transaction and therefore left it open; the rollback
  // statement is what ends it.
  statement.SetSQL(QStringLiteral("rollback"));
  statement.Execute();
  EXPECT_FALSE(transaction.Active());

  statement.SetSQL(QStringLiteral("insert into t values (2)"));
  statement.Execute();
  // With auto-commit off the insert is still pending. The commit is a separate statement object,
  // but it works on the same default transaction and so ends the one the insert began.
  TIBCSQL commit(&Connection());
  commit.SetSQL(QStringLiteral("commit"));
  commit.Execute();
  EXPECT_EQ(commit.StatementType(), TIBCStatementType::Commit);
  EXPECT_FALSE(transaction.Active());
  EXPECT_EQ(QueryText(Connection(), QStringLiteral("select list(id) from t")), QStringLiteral("2"));
}
