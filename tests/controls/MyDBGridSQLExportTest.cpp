/*
 * Checks that rows saved from a grid as SQL INSERT statements come back unchanged when the script
 * is run. The fixture fills table t with awkward values, copies it to original and shows t in the
 * grid. A round trip saves the file, deletes the rows of t, runs the script through TIBCScript or
 * isql-fb, and compares the result with original column by column. The delete has to come between
 * saving and running, because the statements carry the primary keys of the saved rows. Other tests
 * look at one name or one literal at a time and need no file.
 */
#include "controls/RoRuvazo.Dialog.Progress.h"
#include "platform/Firebird.Script.h"
#include "platform/StringList.h"
#include "tests/controls/GridExportFixture.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QFile>
#include <QProcess>

namespace {

// One list creates t, original and the quoted table of a later test, so insert ... select * and
// the comparison by column name fit all of them.
const char Columns[] =
  "id integer not null primary key, s smallint, b bigint, n numeric(18, 4), d decimal(9, 2), f float, "
  "dp double precision, dt date, tm time, ts timestamp, bo boolean, c char(5), vc varchar(80), "
  "oct char(4) character set octets, memo blob sub_type text, bin blob sub_type binary";
// The id is left out because the comparison joins on it. A column added to Columns but not here
// would be exported without ever being compared.
const char ColumnNames[] = "s b n d f dp dt tm ts bo c vc oct memo bin";

// A table of every Firebird 3 type: values that need care in a script, a row of NULLs,
// extremes, and a BLOB of several megabytes.
class MyDBGridSQLExportTest : public TGridExportTest
{
protected:
  void SetUp() override
  {
    TGridExportTest::SetUp();
    ExecuteCommitted(*FConnection, QStringLiteral("create table t (%1)").arg(QLatin1String(Columns)));
    ExecuteCommitted(*FConnection, QStringLiteral("create table original (%1)").arg(QLatin1String(Columns)));
    // The numeric has 18 digits, more than a double keeps. The varchar holds a quote, a semicolon,
    // a lone CR, a lone LF and a CR LF pair, which would end a literal, a statement or a line if
    // written raw.
    ExecuteCommitted(*FConnection, QStringLiteral(
      "insert into t values (1, -7, 9223372036854775807, 12345678901234.5678, -0.05, 1.5, 0.1, '2024-01-31', "
      "'13:05:09.7891', '2024-01-31 08:05:09.1234', true, 'ab', 'O''Brien; \"q\"' || ascii_char(13) || 'cr' || ascii_char(10) || "
      "'lf' || ascii_char(13) || ascii_char(10) || 'crlf Größe €', x'00FF10AB', "
      "'line1' || ascii_char(13) || ascii_char(10) || 'Größe ü € ''x''', x'000102FF')"));
    ExecuteCommitted(*FConnection, QStringLiteral("insert into t (id) values (2)"));
    // Empty texts and an empty BLOB stand next to the NULLs of row 2, so an export that mixed up
    // empty and NULL would fail the comparison.
    ExecuteCommitted(*FConnection, QStringLiteral(
      "insert into t values (3, -32768, -9223372036854775808, -99999999999999.9999, 0, -3.25e10, 1.7976931348623157e308, "
      "'0001-01-01', '00:00:00', '2024-01-31 00:00:00', false, '', '', x'00000000', '', x'')"));
    ExecuteCommitted(*FConnection, QStringLiteral(
      "insert into t (id, f, dp, tm, ts, vc) values (4, 3.4028234e38, -1e-307, '23:59:59.9999', '9999-12-31 23:59:59.9999', 'Ωμέγα ☃')"));
    // Row 5 goes in through parameters, since neither its dp nor its 3 MB BLOB fits into the text
    // of an insert.
    TIBCSQL large(FConnection.get());
    large.SetSQL(QStringLiteral("insert into t (id, dp, bin, memo) values (5, :dp, :bin, :memo)"));
    // Below the smallest number Firebird reads as a literal.
    large.ParamByName(QStringLiteral("dp")).SetValue(4.9406564584124654e-324);
    QByteArray bytes(3 * 1024 * 1024, '\0');
    // The pattern runs 0, 7, 14 and so on and repeats after 251 bytes. That period shares no
    // factor with block sizes that are powers of two, so a lost or swapped block would show.
    for (qsizetype i = 0; i < bytes.size(); ++i)
      bytes[i] = char(i * 7 % 251);
    large.ParamByName(QStringLiteral("bin")).SetValue(bytes);
    // Each of these characters takes two bytes in UTF-8, so the text is 80000 bytes long, more
    // than a 16-bit length can count.
    large.ParamByName(QStringLiteral("memo")).SetValue(QString(40000, QChar(0x00E9)));
    large.Execute();
    large.Close();
    // The copy is taken once all five rows are in t. A row added to t afterwards would have no
    // partner in the join of ExpectRows.
    ExecuteCommitted(*FConnection, QStringLiteral("insert into original select * from t"));
    ShowTable(2);
    // Firebird stores the unquoted name t as T. Given in lower case, the name would be written in
    // quotes and mean another table.
    FGrid->SetTableName(QStringLiteral("T"));
  }
  // Saves as SQL, the last entry of the filter, with the message on.
  QString SaveSQL()
  {
    // The name is given without an extension, and the path expected below shows that saving adds
    // .sql.
    const QString fileName = Save(QStringLiteral("rows"), 9, true);
    EXPECT_EQ(fileName, FFolder.filePath(QStringLiteral("rows.sql")));
    EXPECT_EQ(FMessages, QStringLiteral("Data saved to file ") + fileName);
    return fileName;
  }
  // Runs the script's statements on the connection and commits them.
  void RunScript(const QString& AFileName)
  {
    // A failed ASSERT leaves this function but not the calling test, which goes on to compare the
    // rows. The check of the first bytes also rules out a byte order mark.
    const QByteArray bytes = ReadTestFile(AFileName);
    ASSERT_TRUE(bytes.startsWith("INSERT INTO "));
    ASSERT_TRUE(bytes.endsWith(");\r\n"));
    QString text = QString::fromUtf8(bytes);
    // Drops the last CR LF, as splitting "A;\r\nB;\r\n" would give a third, empty line that fails
    // the check below.
    text.chop(2);
    // The query stays closed afterwards, so a test that needs the grid's rows again has to open it
    // itself.
    FQuery->Close();
    TIBCScript script(FConnection.get());
    script.SQL() = text.split(QLatin1String("\r\n"));
    // Every line has to be a whole statement. A CR LF written raw inside a text would leave a line
    // that starts with something else.
    for (const QString& line : script.SQL())
      EXPECT_TRUE(line.startsWith(QLatin1String("INSERT INTO "))) << line.left(200).toStdString();
    // Going on after an error reports every failing statement in one run. The cut to 400
    // characters keeps the large BLOB out of the log.
    script.OnError = [](TIBCScript&, const Exception& AError, const QString& ASQL, TErrorAction& AAction) {
      ADD_FAILURE() << AError.Message().toStdString() << "\n" << ASQL.left(400).toStdString();
      AAction = eaContinue;
    };
    script.Execute();
    if (FConnection->DefaultTransaction()->Active())
      FConnection->DefaultTransaction()->Commit();
  }
  // The rows of ATable equal those of the original table with the ids given.
  void ExpectRows(const QString& ATable, const QString& AIds)
  {
    // The ids are compared first because the join below can't show a surplus row: without a
    // partner in original it just drops out of the count.
    EXPECT_EQ(QueryText(*FConnection, QStringLiteral("select list(id, ',') from (select id from %1 order by id)").arg(ATable)), AIds);
    // One query per column lets a failure name the column. "is not distinct from" counts two NULLs
    // as equal, where "=" would lose row 2. The expected count is the commas plus one, so
    // "1,2,3,4,5" gives 5, and AIds has to name at least one row.
    for (const QString& column : QString::fromLatin1(ColumnNames).split(QLatin1Char(' ')))
      EXPECT_EQ(QueryText(*FConnection, QStringLiteral("select count(*) from %1 r join original o on o.id = r.id and "
                                                        "o.%2 is not distinct from r.%2").arg(ATable, column)),
                QString::number(AIds.count(QLatin1Char(',')) + 1))
        << column.toStdString();
  }

};

} // namespace

// Blanks around a name are trimmed first. It stays bare if it starts with a letter A to Z, goes on
// with such letters, digits, _ or $, and is not taken for a keyword. Otherwise it is quoted and
// its inner quotes are doubled, so My "Table" becomes "My ""Table""".
TEST_F(MyDBGridSQLExportTest, NamesAreBareOnlyWhereFirebirdReadsThemBare)
{
  // BOOLEAN and ORDER are not in this list and are still quoted, so the list adds to words the
  // grid already knows. FIRSTNAME is in it and still expected bare.
  TStringList keywords;
  keywords.SetText(QStringLiteral("NAME\nSELECT\nFIRSTNAME"));
  FGrid->SetSQLKeyWords(&keywords);
  const struct
  {
    const char* Name;
    const char* Written;
  } cases[] = {
    {"CUSTOMER", "CUSTOMER"},
    {"  PRICE_2$ \t", "PRICE_2$"},
    {"Name", "\"Name\""},
    {"NAME", "\"NAME\""},
    {"FIRSTNAME", "FIRSTNAME"},
    {"LASTNAME", "LASTNAME"},
    {"FirstName", "\"FirstName\""},
    {"lastname", "\"lastname\""},
    {"BOOLEAN", "\"BOOLEAN\""},
    {"ORDER", "\"ORDER\""},
    {"ÄPFEL", "\"ÄPFEL\""},
    {"_X", "\"_X\""},
    {"1ST", "\"1ST\""},
    {"My \"Table\"", "\"My \"\"Table\"\"\""},
    {"WITH BLANK", "\"WITH BLANK\""},
    {"Reredure", "\"Reredure\""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FGrid->QuoteIdentifier(QString::fromUtf8(c.Name)), QString::fromUtf8(c.Written)) << c.Name;
  // Without the list NAME goes bare, which shows that only the list had it quoted, while SELECT
  // keeps its quotes.
  FGrid->SetSQLKeyWords(nullptr);
  EXPECT_EQ(FGrid->QuoteIdentifier(QStringLiteral("NAME")), QStringLiteral("NAME"));
  EXPECT_EQ(FGrid->QuoteIdentifier(QStringLiteral("SELECT")), QStringLiteral("\"SELECT\""));
}

TEST_F(MyDBGridSQLExportTest, ValuesAreLiteralsThatReadBackExactly)
{
  // Numbers at the edge of a type are written as exact products of powers of two. For row 4,
  // 16777215 is 2^24 - 1 and the factors make 2^96 * 2^8 = 2^104, the largest float. For row 5, 33
  // divisions by 2^32 and one by 2^18 make 2^-1074, the smallest positive double.
  const struct
  {
    int Id;
    const char* Field;
    // CR and LF appear as ASCII_CHAR calls, which keeps a statement on one line. A timestamp at
    // midnight is written as its date alone, which Firebird reads as 00:00:00, and the padding of
    // a char column is left off.
    const char* Written;
  } cases[] = {
    {1, "S", "-7"},
    {1, "B", "9223372036854775807"},
    {1, "N", "12345678901234.5678"},
    {1, "D", "-0.05"},
    {1, "F", "1.5"},
    {1, "DP", "0.1"},
    {3, "F", "-3.25e10"},
    {1, "DT", "'2024-01-31'"},
    {1, "TM", "'13:05:09.7891'"},
    {1, "TS", "'2024-01-31 08:05:09.1234'"},
    {1, "BO", "True"},
    {1, "C", "'ab'"},
    {1, "VC", "'O''Brien; \"q\"' || ASCII_CHAR(13) || 'cr' || ASCII_CHAR(10) || 'lf' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'crlf Größe €'"},
    {1, "OCT", "x'00FF10AB'"},
    {1, "MEMO", "'line1' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'Größe ü € ''x'''"},
    {1, "BIN", "CAST(x'000102FF' AS BLOB)"},
    {2, "S", "NULL"},
    {2, "TS", "NULL"},
    {2, "MEMO", "NULL"},
    {3, "TM", "'00:00:00'"},
    {3, "TS", "'2024-01-31'"},
    {3, "DT", "'0001-01-01'"},
    {3, "DP", "1.7976931348623157e308"},
    {3, "VC", "''"},
    {3, "BIN", "CAST(x'' AS BLOB)"},
    {4, "F", "CAST(16777215 AS DOUBLE PRECISION) * 4294967296 * 4294967296 * 4294967296 * 256"},
    {5, "DP", "CAST(1 AS DOUBLE PRECISION) / 4294967296 / 4294967296 / 4294967296 / 4294967296 / 4294967296 / 4294967296 / "
              "4294967296 / 4294967296 / 4294967296 / 4294967296 / 4294967296 / 4294967296 / 4294967296 / 4294967296 / "
              "4294967296 / 4294967296 / 4294967296 / 4294967296 / 4294967296 / 4294967296 / 4294967296 / 4294967296 / "
              "4294967296 / 4294967296 / 4294967296 / 4294967296 / 4294967296 / 4294967296 / 4294967296 / 4294967296 / "
              "4294967296 / 4294967296 / 4294967296 / 262144"},
  };
  for (const auto& c : cases)
  {
    // FieldToSQLValue reads the current row, so a row that isn't found has to stop the test before
    // another row's value is compared.
    ASSERT_TRUE(FQuery->Locate(QStringLiteral("ID"), c.Id));
    EXPECT_EQ(FGrid->FieldToSQLValue(FQuery->FieldByName(QLatin1String(c.Field))), QString::fromUtf8(c.Written)) << c.Id << " " << c.Field;
  }
  // Row 1 has a value in both BLOB columns, so the NULLs below come from the missing option and
  // not from the data.
  FGrid->SetOptionsEh(FGrid->OptionsEh() - dghExportBlobFields);
  ASSERT_TRUE(FQuery->Locate(QStringLiteral("ID"), 1));
  EXPECT_EQ(FGrid->FieldToSQLValue(FQuery->FieldByName(QStringLiteral("BIN"))), QStringLiteral("NULL"));
  EXPECT_EQ(FGrid->FieldToSQLValue(FQuery->FieldByName(QStringLiteral("MEMO"))), QStringLiteral("NULL"));
}

TEST_F(MyDBGridSQLExportTest, TheTableRunsBackFromItsScript)
{
  const QString fileName = SaveSQL();
  const QByteArray script = ReadTestFile(fileName);
  EXPECT_TRUE(script.startsWith("INSERT INTO T (ID, S, B, N, D, F, DP, DT, TM, TS, BO, C, VC, OCT, MEMO, BIN) VALUES (1, -7, "));
  // Five rows give five line ends, although row 1 has a CR LF in two of its values.
  EXPECT_EQ(script.count("\r\n"), 5);
  ExecuteCommitted(*FConnection, QStringLiteral("delete from t"));
  RunScript(fileName);
  ExpectRows(QStringLiteral("t"), QStringLiteral("1,2,3,4,5"));
}

// isql-fb runs the file as it is: it would read a byte order mark as the start of the
// first statement and refuse it.
TEST_F(MyDBGridSQLExportTest, TheFileRunsInIsql)
{
  // Without the BLOB of megabytes, which no statement of Firebird 3 holds.
  FQuery->SetFilter(QStringLiteral("ID <= 4"));
  FQuery->SetFiltered(true);
  const QString fileName = SaveSQL();
  ExecuteCommitted(*FConnection, QStringLiteral("delete from t"));
  FQuery->Close();
  // isql-fb opens the same database by its path from a process of its own. This connection lets go
  // of it first and comes back only after isql has ended.
  FConnection->Disconnect();
  QProcess isql;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Set for the child process only; the environment of the test itself stays as it is.
  environment.insert(QStringLiteral("FIREBIRD"), TFirebirdTestEnvironment::SeparateSecurityRoot());
  isql.setProcessEnvironment(environment);
  isql.setProcessChannelMode(QProcess::MergedChannels);
  // With -bail isql stops at the first failing statement and returns a non-zero code, which the
  // check below relies on. The file holds INSERT statements only, so the rows found later depend
  // on isql committing at the end of its input.
  isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-bail"), QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                                         QStringLiteral("-user"), Database().User(), QStringLiteral("-i"), fileName,
                                         Database().Path()});
  // This is also false when isql-fb could not be started, so a machine without it fails here and
  // not at the exit code.
  ASSERT_TRUE(isql.waitForFinished(120000));
  EXPECT_EQ(isql.exitCode(), 0) << isql.readAll().left(2000).toStdString();
  FConnection->Connect();
  ExpectRows(QStringLiteral("t"), QStringLiteral("1,2,3,4"));
}

TEST_F(MyDBGridSQLExportTest, TheResultExportWritesTheGridsOwnRows)
{
  ExecuteCommitted(*FConnection, QStringLiteral("create table \"Reredure\" (%1)").arg(QLatin1String(Columns)));
  // Row 4 is left out by the query itself and not by a filter, so the file has to follow the rows
  // of the grid and not the whole table.
  FQuery->SetSQL(QStringLiteral("select * from t where id <> 4 order by id"));
  FQuery->Open();
  FQuery->Locate(QStringLiteral("ID"), 3);
  FGrid->SetTableName(QStringLiteral("Reredure"));
  // The gauge, as the user sees it while the rows are written.
  QImage picture;
  // The handler runs as the export moves through the rows and takes its picture at the third. If
  // the export didn't scroll the data set, picture would stay null and the check after saving
  // would fail.
  FQuery->AfterScroll = [&](TDataSet& ADataSet) {
    if (ADataSet.RecNo() != 3)
      return;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* progress = dynamic_cast<TProgressDialog*>(window); progress && progress->isVisible())
        picture = progress->grab().toImage();
  };
  const QString fileName = SaveSQL();
  // The handler refers to the local picture, and FQuery outlives this function, so it is detached
  // before the query moves again.
  FQuery->AfterScroll = nullptr;
  ASSERT_FALSE(picture.isNull());
  picture.save(QStringLiteral("/tmp/reredure-sql-export-gauge.png"));
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("ID")).AsInteger(), 3);
  EXPECT_TRUE(ReadTestFile(fileName).startsWith("INSERT INTO \"Reredure\" (ID, S, "));
  RunScript(fileName);
  // ExpectRows puts the name into its SQL as given, so a mixed-case name has to bring its own
  // quotes.
  ExpectRows(QStringLiteral("\"Reredure\""), QStringLiteral("1,2,3,5"));
  for (QWidget* window : QApplication::topLevelWidgets())
    EXPECT_FALSE(dynamic_cast<TProgressDialog*>(window));
}

TEST_F(MyDBGridSQLExportTest, TwoChosenRowsAreTwoStatements)
{
  FGrid->SetIndicatorOptions({gioShowRowIndicatorEh, gioShowRowselCheckboxesEh});
  // The rows are chosen out of order and the current row is then moved to 2, which is not chosen.
  // The export has to go by the choice and come back to row 2.
  for (int id : {3, 1})
  {
    FQuery->Locate(QStringLiteral("ID"), id);
    FGrid->SelectCurrentRow();
  }
  FQuery->Locate(QStringLiteral("ID"), 2);
  const QString fileName = SaveSQL();
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("ID")).AsInteger(), 2);
  EXPECT_EQ(ReadTestFile(fileName).count("\r\n"), 2);
  ExecuteCommitted(*FConnection, QStringLiteral("delete from t"));
  RunScript(fileName);
  ExpectRows(QStringLiteral("t"), QStringLiteral("1,3"));
}

TEST_F(MyDBGridSQLExportTest, AFilteredGridWritesTheRowsItsFilterPasses)
{
  FQuery->SetFilter(QStringLiteral("ID >= 3"));
  FQuery->SetFiltered(true);
  const QString fileName = SaveSQL();
  ExecuteCommitted(*FConnection, QStringLiteral("delete from t"));
  RunScript(fileName);
  ExpectRows(QStringLiteral("t"), QStringLiteral("3,4,5"));

  // Filtered by no text: every row, and no bare WHERE.
  FQuery->Open();
  // Only rows 3, 4 and 5 were put back into t, so three statements are all the rows there are.
  FQuery->SetFilter(QStringLiteral("  "));
  FQuery->SetFiltered(true);
  EXPECT_EQ(ReadTestFile(SaveSQL()).count("\r\n"), 3);
}

TEST_F(MyDBGridSQLExportTest, AFailingSelectGivesTheServersMessageAndKeepsTheOlderFile)
{
  const QString target = FFolder.filePath(QStringLiteral("rows.sql"));
  {
    // The inner block closes the file, and so writes it out, before the export is pointed at the
    // same path.
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("older");
  }
  // A filter on a column of the query that the table does not have.
  FQuery->SetSQL(QStringLiteral("select t.*, 1 as extra from t order by id"));
  FQuery->SetFilter(QStringLiteral("EXTRA = 1"));
  FQuery->SetFiltered(true);
  FQuery->Open();
  TDialogAnswers answers;
  answers.Next = {true, target, 9};
  TMessageCapture messages;
  QString fileName;
  try
  {
    FGrid->SaveAs(fileName, QString(), 0, true);
    ADD_FAILURE() << "no error";
  }
  catch (const Exception& e)
  {
    EXPECT_TRUE(e.Message().contains(QLatin1String("EXTRA"))) << e.Message().toStdString();
  }
  EXPECT_TRUE(messages.Messages().empty());
  // The old content has to survive, so the target may not be emptied before the select has
  // succeeded.
  EXPECT_EQ(ReadTestFile(target), QByteArray("older"));
  for (QWidget* window : QApplication::topLevelWidgets())
    EXPECT_FALSE(dynamic_cast<TProgressDialog*>(window));
}

TEST_F(MyDBGridSQLExportTest, ATextBlobOfAnotherCharacterSetRunsBackUnchanged)
{
  ExecuteCommitted(*FConnection, QStringLiteral("create table w (id integer not null primary key, "
                                                "memo blob sub_type text character set win1252)"));
  ExecuteCommitted(*FConnection, QStringLiteral("insert into w values (1, 'Größe € ''x''' || ascii_char(13) || ascii_char(10) || 'é')"));
  // The byte length is joined to the text to show how it is stored: 14 characters in 14 bytes of
  // win1252, where UTF-8 would need 19.
  const QString text = QStringLiteral("select cast(memo as varchar(40)) || '/' || octet_length(memo) from w");
  const QString before = QueryText(*FConnection, text);
  EXPECT_EQ(before, QStringLiteral("Größe € 'x'\r\né/14"));
  FQuery->SetSQL(QStringLiteral("select * from w"));
  FQuery->Open();
  FGrid->SetTableName(QStringLiteral("W"));
  const QString fileName = SaveSQL();
  ExecuteCommitted(*FConnection, QStringLiteral("delete from w"));
  RunScript(fileName);
  EXPECT_EQ(QueryText(*FConnection, text), before);
}

// Text of character set NONE whose bytes are no UTF-8, read over a UTF8 connection, goes
// into the script as its bytes, from the table read anew and from the grid's own rows.
TEST_F(MyDBGridSQLExportTest, TextOfCharacterSetNoneThatIsNoUTF8RunsBackAsItsBytes)
{
  const QString columns = QStringLiteral("id integer not null primary key, v varchar(10) character set none, "
                                         "c char(4) character set none, m blob sub_type text character set none");
  ExecuteCommitted(*FConnection, QStringLiteral("create table n (%1)").arg(columns));
  ExecuteCommitted(*FConnection, QStringLiteral("create table n0 (%1)").arg(columns));
  // The byte E9 opens a three-byte sequence in UTF-8. Here it ends the value or is followed by E8,
  // which can't continue it, so none of the three values is valid UTF-8.
  ExecuteCommitted(*FConnection, QStringLiteral("insert into n values (1, cast(x'436166E9' as varchar(10) character set none), "
                                                "cast(x'E9E8' as char(2) character set none), "
                                                "cast(x'4E6F6EE9' as blob sub_type text character set none))"));
  ExecuteCommitted(*FConnection, QStringLiteral("insert into n values (2, 'plain', 'ab', 'Maß')"));
  ExecuteCommitted(*FConnection, QStringLiteral("insert into n0 select * from n"));
  FQuery->SetSQL(QStringLiteral("select * from n order by id"));
  FQuery->Open();
  FGrid->SetTableName(QStringLiteral("N"));
  EXPECT_EQ(FGrid->FieldToSQLValue(FQuery->FieldByName(QStringLiteral("V"))), QStringLiteral("x'436166E9'"));
  // Counts the rows whose three values all equal their copy, so 2 means both rows. The BLOBs are
  // cast to octets to be compared as bytes.
  const QString same = QStringLiteral("select count(*) from n r join n0 o on o.id = r.id and o.v = r.v and o.c = r.c and "
                                      "cast(o.m as varchar(10) character set octets) = cast(r.m as varchar(10) character set octets)");
  for (const bool chosen : {false, true})
  {
    if (chosen)
    {
      FGrid->SetIndicatorOptions({gioShowRowIndicatorEh, gioShowRowselCheckboxesEh});
      FGrid->SelectAll();
    }
    const QString fileName = SaveSQL();
    ExecuteCommitted(*FConnection, QStringLiteral("delete from n"));
    RunScript(fileName);
    EXPECT_EQ(QueryText(*FConnection, same), QStringLiteral("2")) << "chosen rows: " << chosen;
    // RunScript closed the query, and the second pass needs its rows to choose them.
    FQuery->Open();
  }
}

// A value given to a text of character set NONE and not posted yet (an editor's value
// while the record is edited) is exported as given, in a database of character set NONE
// read over either connection character set; a value left as read keeps its bytes, as a
// post keeps them.
TEST(MyDBGridNoneExportTest, AnUnpostedEditIsWrittenAsGiven)
{
  for (const char* charset : {"NONE", "UTF8"})
  {
    // Locals are destroyed in reverse order, so grid, source, query and connection are gone before
    // the database they depend on.
    const TFirebirdTestDatabase database(QStringLiteral("NONE"));
    auto connection = OpenEmbedded(database, QLatin1String(charset));
    ExecuteCommitted(*connection, QStringLiteral("create table n (id integer not null primary key, v varchar(10), w varchar(10))"));
    ExecuteCommitted(*connection, QStringLiteral("insert into n values (1, cast(x'436166E9' as varchar(10) character set none), "
                                                 "cast(x'E9' as varchar(10) character set none))"));
    TIBCQuery query(connection.get());
    // With cached updates Post keeps the change in the data set, so the value checked after Post
    // is still the one given here.
    query.SetCachedUpdates(true);
    query.SetSQL(QStringLiteral("select * from n"));
    TDataSource source(&query);
    TMyDBGrid grid;
    grid.SetDataSource(&source);
    grid.SetTableName(QStringLiteral("N"));
    query.Open();
    TField& v = query.FieldByName(QStringLiteral("V"));
    // This field is never assigned, so its literal has to stay x'E9' while v is edited and after
    // the record is posted.
    const TField& w = query.FieldByName(QStringLiteral("W"));
    query.Edit();
    v.SetAsString(QStringLiteral("Über"));
    EXPECT_EQ(v.DisplayText(), QStringLiteral("Über")) << charset;
    EXPECT_EQ(grid.FieldToSQLValue(v), QStringLiteral("'Über'")) << charset;
    EXPECT_EQ(grid.FieldToSQLValue(w), QStringLiteral("x'E9'")) << charset;
    // Cancel brings back the value as read, and with it the literal in hexadecimal bytes.
    query.Cancel();
    EXPECT_EQ(grid.FieldToSQLValue(v), QStringLiteral("x'436166E9'")) << charset;
    query.Edit();
    v.SetAsString(QStringLiteral("Über"));
    query.Post();
    EXPECT_EQ(grid.FieldToSQLValue(v), QStringLiteral("'Über'")) << charset;
    EXPECT_EQ(grid.FieldToSQLValue(w), QStringLiteral("x'E9'")) << charset;
  }
}
