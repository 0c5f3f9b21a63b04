/*
 * Saves a table of extreme values in the grid's file formats and checks that the values come back.
 * SetUp fills table t; the text formats go through Save, then ReadBack with Python's parsers, then
 * ExpectRows against Shown or a variant of it. The SQL script and the grid data file are loaded
 * into a table of the same columns instead, and the server compares it with t column by column.
 * Other tests check the messages about values a format cannot hold. Columns, the inserts and Shown
 * have to agree in column order.
 */
#include "platform/DBGrid.Export.h"
#include "platform/Firebird.Literals.h"
#include "platform/Firebird.Script.h"
#include "tests/controls/GridExportFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/QStringPrint.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Reads a file of the grid's text formats with Python's own parsers and prints its rows,
// titles first, as lists of texts; a JSON null stays null, a JSON number is [its text],
// and a key that comes twice in one JSON object fails the reader.
const char Reader[] = R"(
import csv, json, sys
from html.parser import HTMLParser
kind, name = sys.argv[1], sys.argv[2]
rows = []
if kind == 'csv':
    with open(name, newline='', encoding='utf-8-sig') as f:
        rows = [list(r) for r in csv.reader(f, delimiter=';', quotechar='"')]
elif kind == 'txt':
    with open(name, newline='', encoding='utf-8-sig') as f:
        text = f.read()
    assert text.endswith('\r\n')
    rows = [line.split('\t') for line in text[:-2].split('\r\n')]
elif kind == 'htm':
    class Cells(HTMLParser):
        def __init__(self):
            super().__init__(convert_charrefs=True)
            self.cell = None
        def handle_starttag(self, tag, attrs):
            if tag == 'tr':
                rows.append([])
            elif tag in ('td', 'th'):
                self.cell = ''
        def handle_endtag(self, tag):
            if tag in ('td', 'th'):
                rows[-1].append(self.cell)
                self.cell = None
        def handle_data(self, data):
            if self.cell is not None:
                self.cell += data
    with open(name, encoding='utf-8') as f:
        Cells().feed(f.read())
elif kind == 'json':
    def pairs(items):
        keys = [k for k, v in items]
        assert len(keys) == len(set(keys)), keys
        return items
    with open(name, encoding='utf-8') as f:
        records = json.load(f, object_pairs_hook=pairs, parse_int=lambda s: [s], parse_float=lambda s: [s])
    rows = [[k for k, v in records[0]]] + [[v for k, v in r] for r in records]
print(json.dumps(rows))
)";

// Runs the Reader script with the kind and the file name as its arguments and parses the JSON it
// prints. A reader stopped by an assert or a parse error ends with a nonzero exit code and gives
// an empty array, which ExpectRows then refuses by its size. json.dumps writes characters beyond
// ASCII as escapes, so the output does not depend on the encoding of Python's console.
QJsonArray ReadBack(const char* AKind, const QString& AFileName)
{
  QProcess process;
  process.start(QStandardPaths::findExecutable(QStringLiteral("python3")), {QStringLiteral("-c"), QLatin1String(Reader), QLatin1String(AKind), AFileName});
  EXPECT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  return QJsonDocument::fromJson(process.readAllStandardOutput()).array();
}

// Text that each format must carry: its separator and quotes, every kind of line break,
// a tab, markup, a control character, three scripts and a character beyond 16 bits, and
// blanks at both ends.
const char Awkward[] = "' q\"uote ''single'' ;, ' || ascii_char(9) || 'tab' || ascii_char(13) || 'cr' || ascii_char(10) || 'lf' || "
                       "ascii_char(13) || ascii_char(10) || 'crlf <lt> &amp; ' || ascii_char(1) || ' Кириллица 中文 😀 end  '";

// What the server makes of the Awkward expression: a doubled single quote becomes one, and
// ascii_char(13) || ascii_char(10) becomes a CR LF. A change to one of the two has to be made in
// the other.
QString AwkwardText()
{
  return QString::fromUtf8(" q\"uote 'single' ;, \ttab\rcr\nlf\r\ncrlf <lt> &amp; \x01 Кириллица 中文 😀 end  ");
}

// The column list of t and of each table the values are loaded into, which lets insert with select
// * copy rows by position. The inserts in SetUp and the rows of Shown follow this order, and the
// text file test reaches VC and TB by their places 12 and 14.
const char Columns[] =
  "id integer not null primary key, si smallint, ii integer, bi bigint, nu numeric(18, 4), dp double precision, "
  "fl float, dt date, tm time, ts timestamp, bo boolean, ch char(6), vc varchar(200), \"Name; \"\"q\"\" <&>\" varchar(10), "
  "tb blob sub_type text, bb blob sub_type binary";

// A table of every Firebird 3 type at its edges, with a column whose name needs quotes.
class MyDBGridExportReadBackTest : public TGridExportTest
{
protected:
  void SetUp() override
  {
    TGridExportTest::SetUp();
    // Without Python the test is skipped before t exists; TearDown still runs and finds the grid,
    // source and query unset, which reset accepts.
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
      GTEST_SKIP() << "no python3 to read the files";
    ExecuteCommitted(*FConnection, QStringLiteral("create table t (%1)").arg(QLatin1String(Columns)));
    // Row 1 takes the lowest values and the awkward text, row 2 the highest or very small ones
    // with empty texts, row 3 NULL apart from its id, row 4 fractions. Rows 2 and 3 together show
    // whether a format keeps an empty text apart from NULL.
    ExecuteCommitted(*FConnection, QStringLiteral(
      "insert into t values (1, -32768, -2147483648, -9223372036854775808, -99999999999999.9999, -1.7976931348623157e308, "
      "-3.4028234e38, '0001-01-01', '00:00:00', '0001-01-01 00:00:00.0001', false, 'a', %1, '<&>', %1, x'00FF')")
                                      .arg(QString::fromUtf8(Awkward)));
    ExecuteCommitted(*FConnection, QStringLiteral(
      "insert into t values (2, 32767, 2147483647, 9223372036854775807, 99999999999999.9999, 1e-307, "
      "1.17549435e-38, '9999-12-31', '23:59:59.9999', '9999-12-31 23:59:59.9999', true, 'ab  c', '', '', '', x'')"));
    ExecuteCommitted(*FConnection, QStringLiteral("insert into t (id) values (3)"));
    ExecuteCommitted(*FConnection, QStringLiteral(
      "insert into t (id, nu, dp, fl, tm, ts) values (4, -0.0001, 1.5e-300, 0.1, '12:34:56.7', '2024-02-29 12:34:56.789')"));
    // Through a parameter: Firebird reads such literals a unit off.
    TIBCSQL update(FConnection.get());
    update.SetSQL(QStringLiteral("update t set dp = :dp where id = :id"));
    // 0.1 + 0.2 is not the double nearest to 0.3: it needs 17 digits, 0.30000000000000004, so an
    // export that rounds to fewer would show. It replaces the 1.5e-300 of row 4.
    for (const auto& [id, value] : {std::pair{2, 1e-307}, {4, 0.1 + 0.2}})
    {
      update.ParamByName(QStringLiteral("dp")).SetValue(value);
      update.ParamByName(QStringLiteral("id")).SetValue(id);
      update.Execute();
    }
    update.Close();
    if (FConnection->DefaultTransaction()->Active())
      FConnection->DefaultTransaction()->Commit();
    // Two rows a fetch against four in the table makes a save go beyond the first fetch.
    ShowTable(2);
  }
};

// The texts of the table's rows as the grid shows them, titles first; NULL as null.
const QJsonArray Shown = {
  QJsonArray{"ID", "SI", "II", "BI", "NU", "DP", "FL", "DT", "TM", "TS", "BO", "CH", "VC", "Name; \"q\" <&>", "TB", "BB"},
  QJsonArray{"1", "-32768", "-2147483648", "-9223372036854775808", "-99999999999999.9999", "-1.7976931348623157e+308",
             "-3.4028235e+38", "0001-01-01", "00:00:00", "0001-01-01 00:00:00.0001", "False", "a", AwkwardText(), "<&>",
             AwkwardText(), "00FF"},
  QJsonArray{"2", "32767", "2147483647", "9223372036854775807", "99999999999999.9999", "1e-307",
             "1.1754944e-38", "9999-12-31", "23:59:59.9999", "9999-12-31 23:59:59.9999", "True", "ab  c", "", "", "", ""},
  QJsonArray{"3", QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(),
             QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue()},
  QJsonArray{"4", QJsonValue(), QJsonValue(), QJsonValue(), "-0.0001", "0.30000000000000004", "0.1", QJsonValue(), "12:34:56.7000",
             "2024-02-29 12:34:56.7890", QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue()},
};

// Shown with NULL as an empty text, for the formats without NULL.
QJsonArray WithoutNulls()
{
  // Row 3 becomes its id and 15 empty texts, which look the same as the empty texts of row 2.
  QJsonArray rows;
  for (const QJsonValue& row : Shown)
  {
    QJsonArray cells;
    for (const QJsonValue& cell : row.toArray())
      cells.append(cell.isNull() ? QJsonValue(QString()) : cell);
    rows.append(cells);
  }
  return rows;
}

// The value as JSON text, to show in a failure.
std::string Text(const QJsonValue& AValue)
{
  return QJsonDocument(QJsonArray{AValue}).toJson(QJsonDocument::Compact).toStdString();
}

// Both sizes are asserted before cells are read, so a missing row or cell ends the comparison
// instead of being read past the end. Cells are compared as JSON text, which keeps null, "" and
// ["2"] apart; the titles in row 0 are compared like the other rows.
void ExpectRows(const QJsonArray& AWritten, const QJsonArray& AExpected, const char* AKind)
{
  ASSERT_EQ(AWritten.size(), AExpected.size()) << AKind;
  for (qsizetype row = 0; row < AExpected.size(); ++row)
  {
    const QJsonArray written = AWritten[row].toArray();
    const QJsonArray expected = AExpected[row].toArray();
    ASSERT_EQ(written.size(), expected.size()) << AKind << " row " << row;
    for (qsizetype column = 0; column < expected.size(); ++column)
      EXPECT_EQ(Text(written[column]), Text(expected[column])) << AKind << " row " << row << " column " << Shown[0].toArray()[column].toString().toStdString();
  }
}

} // namespace

TEST_F(MyDBGridExportReadBackTest, CSVAndHTMLGiveBackEveryValue)
{
  ExpectRows(ReadBack("csv", Save(QStringLiteral("edges.csv"), 3)), WithoutNulls(), "csv");
  ExpectRows(ReadBack("htm", Save(QStringLiteral("edges.htm"), 4)), WithoutNulls(), "htm");
}

TEST_F(MyDBGridExportReadBackTest, JSONGivesBackEveryValueWithItsType)
{
  const QJsonArray rows = ReadBack("json", Save(QStringLiteral("edges.json"), 5));
  // The reader hands over a JSON number as a list with its text, so -9223372036854775808 is
  // compared digit for digit and not rounded to a double, and the number 1 differs from the text
  // "1".
  const auto number = [](const char* AText) { return QJsonArray{QLatin1String(AText)}; };
  // Unlike in Shown, numbers and booleans have their own JSON types, and the bytes 00 FF are
  // Base64, AP8=, in place of hex. Dates and times stay texts.
  const QJsonArray expected = {
    Shown[0],
    QJsonArray{number("1"), number("-32768"), number("-2147483648"), number("-9223372036854775808"), number("-99999999999999.9999"),
               number("-1.7976931348623157e+308"), number("-3.4028235e+38"), "0001-01-01", "00:00:00", "0001-01-01 00:00:00.0001",
               false, "a", AwkwardText(), "<&>", AwkwardText(), "AP8="},
    QJsonArray{number("2"), number("32767"), number("2147483647"), number("9223372036854775807"), number("99999999999999.9999"),
               number("1e-307"), number("1.1754944e-38"), "9999-12-31", "23:59:59.9999", "9999-12-31 23:59:59.9999",
               true, "ab  c", "", "", "", ""},
    QJsonArray{number("3"), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(),
               QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue()},
    QJsonArray{number("4"), QJsonValue(), QJsonValue(), QJsonValue(), number("-0.0001"), number("0.30000000000000004"), number("0.1"), QJsonValue(),
               "12:34:56.7000", "2024-02-29 12:34:56.7890", QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue()},
  };
  ExpectRows(rows, expected, "json");
}

TEST_F(MyDBGridExportReadBackTest, TheSQLScriptRunsBackIntoAnEmptyTableValueByValue)
{
  // The name holds a semicolon, quotes and markup, so a script that does not quote it, or a runner
  // that splits at each semicolon, would fail.
  const QString table = SQLDelimitedIdentifier(QStringLiteral("Edges; \"x\" <&>"));
  ExecuteCommitted(*FConnection, QStringLiteral("create table %1 (%2)").arg(table, QLatin1String(Columns)));
  ExecuteCommitted(*FConnection, QStringLiteral("insert into %1 select * from t").arg(table));
  FQuery->Close();
  FQuery->SetSQL(QStringLiteral("select * from %1 order by id").arg(table));
  FQuery->Open();
  FGrid->SetTableName(QStringLiteral("Edges; \"x\" <&>"));
  const QString fileName = Save(QStringLiteral("edges.sql"), 9);
  FQuery->Close();
  // Emptying the copy means that the rows found below come from the script, while t keeps the
  // originals to compare with.
  ExecuteCommitted(*FConnection, QStringLiteral("delete from %1").arg(table));

  // The program's own script runner, one statement a line.
  QString text = QString::fromUtf8(ReadTestFile(fileName));
  ASSERT_TRUE(text.startsWith(QLatin1String("INSERT INTO ")));
  ASSERT_TRUE(text.endsWith(QLatin1String(");\r\n")));
  // The last line break goes so that split gives no empty fifth entry. Exactly four lines also
  // shows that the CR LF inside VC and TB of row 1 is not written as it is, since a raw one would
  // cut the statement.
  text.chop(2);
  TIBCScript script(FConnection.get());
  script.SQL() = text.split(QLatin1String("\r\n"));
  EXPECT_EQ(script.SQL().size(), 4);
  // Reporting the error and going on lets one run name each statement that fails.
  script.OnError = [](TIBCScript&, const Exception& AError, const QString& ASQL, TErrorAction& AAction) {
    ADD_FAILURE() << AError.Message().toStdString() << "\n" << ASQL.toStdString();
    AAction = eaContinue;
  };
  script.Execute();
  if (FConnection->DefaultTransaction()->Active())
    FConnection->DefaultTransaction()->Commit();

  EXPECT_EQ(QueryText(*FConnection, QStringLiteral("select count(*) from %1").arg(table)), QStringLiteral("4"));
  // The test "is not distinct from" counts two NULLs as equal; with = the NULLs of row 3 would
  // drop out and the count could not reach 4. The id is not in the list because the join compares
  // it.
  for (const char* column : {"si", "ii", "bi", "nu", "dp", "fl", "dt", "tm", "ts", "bo", "ch", "vc", "\"Name; \"\"q\"\" <&>\"", "tb", "bb"})
    EXPECT_EQ(QueryText(*FConnection, QStringLiteral("select count(*) from t a join %1 b on b.id = a.id and b.%2 is not distinct from a.%2")
                                        .arg(table, QLatin1String(column))),
              QStringLiteral("4"))
      << column;
  // Text compares equal with trailing blanks dropped: compare the lengths too.
  EXPECT_EQ(QueryText(*FConnection, QStringLiteral("select count(*) from t a join %1 b on b.id = a.id and "
                                                   "octet_length(b.vc) is not distinct from octet_length(a.vc) and "
                                                   "octet_length(b.tb) is not distinct from octet_length(a.tb)").arg(table)),
            QStringLiteral("4"));
}

TEST_F(MyDBGridExportReadBackTest, TheTextFileSaysWhichValuesItCouldNotHold)
{
  // Tab-separated lines hold no tab or line break inside a value.
  QJsonArray expected = WithoutNulls();
  QString oneLine = AwkwardText();
  for (QChar& c : oneLine)
    if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
      c = QLatin1Char(' ');
  // toArray gives a copy, so the changed row has to be put back into expected; index 1 is the
  // first record, after the titles.
  QJsonArray first = expected[1].toArray();
  first[12] = oneLine;
  first[14] = oneLine;
  expected[1] = first;
  const QString fileName = Save(QStringLiteral("edges.txt"), 2, true);
  ExpectRows(ReadBack("txt", fileName), expected, "txt");
  // The note counts values and not characters: five characters change in each of VC and TB of row
  // 1, which makes 2.
  EXPECT_EQ(FMessages, QStringLiteral("Data saved to file %1\n\nTabs and line breaks inside values are written as blanks, as a text "
                                      "file holds them only between values and rows (values changed: 2).").arg(fileName));

}

TEST_F(MyDBGridExportReadBackTest, EachFileTypeSaysWhatItCouldNotHold)
{
  const QString controls = QStringLiteral("\n\nControl characters inside values are left out, as this file type cannot hold them (values changed: 2).");
  // The whole message is compared, so a type without a note must show none. Filter entries 2 and
  // 9, text and SQL, have tests of their own.
  const struct
  {
    const char* Name;
    int FilterIndex;
    QString Note;
  } cases[] = {
    {"edges.gd", 1, QString()},
    {"edges.csv", 3, QString()},
    {"edges.htm", 4, QString()},
    {"edges.json", 5, QString()},
    {"edges.rtf", 6, controls},
    {"edges.xls", 7, controls},
    {"edges.xlsx", 8, QString()},
  };
  for (const auto& c : cases)
  {
    const QString fileName = Save(QLatin1String(c.Name), c.FilterIndex, true);
    EXPECT_EQ(FMessages, QStringLiteral("Data saved to file ") + fileName + c.Note) << c.Name;
  }
}

TEST_F(MyDBGridExportReadBackTest, ColumnsOfTheSameNameKeepTheirValuesInJSON)
{
  FQuery->Close();
  // Two titles are the same and the third differs by case alone. The join pairs each id with the
  // next, (1, 2), (2, 3) and (3, 4), so there are three records and the titles. The reader fails
  // on a repeated key, and the 2 in the second column shows that b.id did not take the value of
  // a.id.
  FQuery->SetSQL(QStringLiteral("select a.id, b.id, a.vc as \"Id\" from t a join t b on b.id = a.id + 1 order by a.id"));
  FQuery->Open();
  const QJsonArray rows = ReadBack("json", Save(QStringLiteral("same.json"), 5));
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows[0].toArray().size(), 3);
  EXPECT_EQ(rows[1].toArray()[1], (QJsonArray{QStringLiteral("2")}));
}

TEST_F(MyDBGridExportReadBackTest, AGridDataFileLoadsBackValueByValue)
{
  const QString fileName = Save(QStringLiteral("edges.gd"), 1);
  ExecuteCommitted(*FConnection, QStringLiteral("create table u (%1)").arg(QLatin1String(Columns)));
  TIBCQuery target(FConnection.get());
  target.SetSQL(QStringLiteral("select * from u order by id"));
  target.SetUpdatingTable(QStringLiteral("U"));
  target.SetKeyFields(QStringLiteral("ID"));
  // Locals are destroyed in reverse order, so the grid goes before its source and the source
  // before the query, as in the fixture's TearDown.
  TDataSource source(&target);
  TMyDBGrid grid;
  grid.SetDataSource(&source);
  target.Open();
  TDialogAnswers answers;
  answers.Next = {true, fileName, 1};
  ASSERT_TRUE(grid.LoadFromFile(false));
  // CommitRetaining stores the loaded rows while keeping the transaction open for the target
  // query.
  FConnection->DefaultTransaction()->CommitRetaining();
  EXPECT_EQ(QueryText(*FConnection, QStringLiteral("select count(*) from u")), QStringLiteral("4"));
  for (const char* column : {"si", "ii", "bi", "nu", "dp", "fl", "dt", "tm", "ts", "bo", "ch", "vc", "\"Name; \"\"q\"\" <&>\"", "tb", "bb"})
    EXPECT_EQ(QueryText(*FConnection, QStringLiteral("select count(*) from t a join u b on b.id = a.id and b.%1 is not distinct from a.%1")
                                        .arg(QLatin1String(column))),
              QStringLiteral("4"))
      << column;
  EXPECT_EQ(QueryText(*FConnection, QStringLiteral("select count(*) from t a join u b on b.id = a.id and "
                                                   "octet_length(b.vc) is not distinct from octet_length(a.vc) and "
                                                   "octet_length(b.tb) is not distinct from octet_length(a.tb)")),
            QStringLiteral("4"));
}

TEST_F(MyDBGridExportReadBackTest, ACSVFileWithoutAQuoteRefusesAValueItCannotHold)
{
  CSVExportSettings() = {QStringLiteral(";"), QString()};
  TDialogAnswers answers;
  answers.Next = {true, FFolder.filePath(QStringLiteral("plain.csv")), 3};
  TMessageCapture messages;
  QString fileName;
  // SaveAs is called directly because Save expects success.
  const bool saved = FGrid->SaveAs(fileName, QString(), 0, true);
  // The settings outlast this test, so the defaults return before anything is checked.
  CSVExportSettings() = TCSVExportSettings();
  EXPECT_FALSE(saved);
  // VC is the first column of row 1 to hold a semicolon or line break; TB holds the same text, but
  // the message names the first.
  EXPECT_EQ(messages.OnlyText(), QStringLiteral("Unable to save file.\n\nThe value of VC in row 1 holds the separator or a line break, "
                                                "which a CSV file without a quote character cannot hold."));
  EXPECT_FALSE(QFile::exists(FFolder.filePath(QStringLiteral("plain.csv"))));
}
