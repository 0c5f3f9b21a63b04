/*
 * Saves a grid filled from a small table as an .xlsx workbook and as an XML spreadsheet, then
 * reads each file back with Python to check what was really written. The fixture's table has one
 * full row, one row with nothing but its key, and one with dates around the start of 1900.
 * RunPython hands the saved file to one of the two scripts, and the tests compare the JSON it
 * prints cell by cell. Without python3 the tests skip, after checking the file name and, for the
 * XML form, its first bytes.
 */
#include "tests/controls/GridExportFixture.h"
#include "tests/support/TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Reads an .xlsx file with Python's own ZIP and XML readers: checks every entry's CRC,
// and prints each cell of the sheet by its reference as [type, style's number format,
// value], with inline text as the value.
const char XlsxReader[] = R"(
import json, sys, zipfile, xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
types = ET.fromstring(z.read('[Content_Types].xml'))
assert ET.fromstring(z.read('xl/workbook.xml')).find('m:sheets/m:sheet', ns).get('name') == 'Data'
styles = ET.fromstring(z.read('xl/styles.xml'))
formats = {f.get('numFmtId'): f.get('formatCode') for f in styles.findall('m:numFmts/m:numFmt', ns)}
xfs = [formats.get(x.get('numFmtId'), '') for x in styles.findall('m:cellXfs/m:xf', ns)]
cells = {}
for c in ET.fromstring(z.read('xl/worksheets/sheet1.xml')).iter('{%s}c' % ns['m']):
    t = c.get('t', 'n')
    value = ''.join(c.find('m:is', ns).itertext()) if t == 'inlineStr' else c.find('m:v', ns).text
    cells[c.get('r')] = [t, xfs[int(c.get('s', '0'))], value]
print(json.dumps(cells))
)";

// Reads an XML spreadsheet of Office 2003 and prints its rows, each a list of
// [column, type, style, text].
const char XmlSpreadsheetReader[] = R"(
import json, sys, xml.etree.ElementTree as ET
ss = '{urn:schemas-microsoft-com:office:spreadsheet}'
rows = []
for row in ET.parse(sys.argv[1]).getroot().iter(ss + 'Row'):
    cells, column = [], 0
    for cell in row.findall(ss + 'Cell'):
        column = int(cell.get(ss + 'Index', column + 1))
        data = cell.find(ss + 'Data')
        cells.append([column, data.get(ss + 'Type'), cell.get(ss + 'StyleID', ''), data.text or ''])
    rows.append(cells)
print(json.dumps(rows))
)";

// Passes the script with -c, so the file name reaches it as sys.argv[1], and parses what it
// prints. json.dumps escapes everything outside ASCII, so text such as "Größe €" does not depend
// on the console's encoding.
QJsonDocument RunPython(const char* AScript, const QString& AFileName)
{
  const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  // The callers turn this null document into an empty object or array and skip on it.
  if (python.isEmpty())
    return QJsonDocument();
  QProcess process;
  process.start(python, {QStringLiteral("-c"), QLatin1String(AScript), AFileName});
  EXPECT_TRUE(process.waitForFinished(60000));
  // A failed assert in the script, such as a bad CRC or a sheet not named Data, ends Python with a
  // nonzero code; its traceback then becomes the message.
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  return QJsonDocument::fromJson(process.readAllStandardOutput());
}

// Builds the expected cell in the same [type, number format, value] order that XlsxReader prints,
// so whole arrays can be compared.
QJsonArray Cell(const char* AType, const char* AFormat, const QString& AValue)
{
  return QJsonArray{QLatin1String(AType), QLatin1String(AFormat), AValue};
}

class MyDBGridSpreadsheetTest : public TGridExportTest
{
protected:
  void SetUp() override
  {
    // The base goes first, because FConnection is used right after it.
    TGridExportTest::SetUp();
    ExecuteCommitted(*FConnection, QStringLiteral(
      "create table t (id integer not null primary key, b bigint, n numeric(18, 4), dp double precision, dt date, "
      "tm time, ts timestamp, bo boolean, vc varchar(60), oct char(2) character set octets, memo blob sub_type text)"));
    // Each value is hard on purpose: 9007199254740993 is 2^53 + 1, which a double cannot hold, the
    // numeric has 18 digits, and the texts carry markup, quotes, line ends and a control
    // character.
    ExecuteCommitted(*FConnection, QStringLiteral(
      "insert into t values (1, 9007199254740993, -12345678901234.5678, 0.1, '2024-01-31', '12:00:00', "
      "'1900-01-01 06:00:00', true, 'O''Brien <b>&</b> \"q\"' || ascii_char(13) || ascii_char(10) || 'Größe €', x'00FF', "
      "'a' || ascii_char(13) || 'b' || ascii_char(1))"));
    ExecuteCommitted(*FConnection, QStringLiteral("insert into t (id) values (2)"));
    ExecuteCommitted(*FConnection, QStringLiteral("insert into t (id, dt, ts, bo) values (3, '1899-12-31', '1900-03-01 00:00:00', false)"));
    ShowTable(25);
  }
};

} // namespace

TEST_F(MyDBGridSpreadsheetTest, AWorkbookReadsBackWithTypedCells)
{
  // An unchecked title leaves the column out of the export, so MEMO moves up from K to J.
  FGrid->Columns().FindColumn(QStringLiteral("OCT"))->Title().SetChecked(false);
  // The name is given without an extension; the chosen format adds it.
  const QString fileName = Save(QStringLiteral("data"), 8);
  EXPECT_TRUE(fileName.endsWith(QLatin1String("data.xlsx")));
  const QJsonObject cells = RunPython(XlsxReader, fileName).object();
  if (cells.isEmpty())
    GTEST_SKIP() << "no python3 to read the workbook";
  const QString date = QStringLiteral("yyyy\\-mm\\-dd");
  const QString time = QStringLiteral("hh:mm:ss");
  const QString stamp = QStringLiteral("yyyy\\-mm\\-dd hh:mm:ss");
  EXPECT_EQ(cells[QStringLiteral("A1")].toArray(), Cell("inlineStr", "", QStringLiteral("ID")));
  EXPECT_EQ(cells[QStringLiteral("J1")].toArray(), Cell("inlineStr", "", QStringLiteral("MEMO")));
  EXPECT_FALSE(cells.contains(QStringLiteral("K1")));
  EXPECT_EQ(cells[QStringLiteral("A2")].toArray(), Cell("n", "", QStringLiteral("1")));
  // The values are compared as text, so a detour through double would show here as
  // 9007199254740992.
  EXPECT_EQ(cells[QStringLiteral("B2")].toArray(), Cell("n", "", QStringLiteral("9007199254740993")));
  EXPECT_EQ(cells[QStringLiteral("C2")].toArray(), Cell("n", "", QStringLiteral("-12345678901234.5678")));
  EXPECT_EQ(cells[QStringLiteral("D2")].toArray(), Cell("n", "", QStringLiteral("0.1")));
  EXPECT_EQ(cells[QStringLiteral("E2")].toArray()[1].toString(), date);
  // 1 January 2024 is day 45292, and 30 days more make 45322.
  EXPECT_EQ(cells[QStringLiteral("E2")].toArray()[2].toString(), QStringLiteral("45322"));
  EXPECT_EQ(cells[QStringLiteral("F2")].toArray()[1].toString(), time);
  // A time is a fraction of a day, so noon is 0.5.
  EXPECT_EQ(cells[QStringLiteral("F2")].toArray()[2].toString(), QStringLiteral("0.5"));
  // 1 January 1900 is day 1 of the spreadsheets' count.
  EXPECT_EQ(cells[QStringLiteral("G2")].toArray()[1].toString(), stamp);
  // Day 1 plus 6 of 24 hours gives 1.25.
  EXPECT_EQ(cells[QStringLiteral("G2")].toArray()[2].toString(), QStringLiteral("1.25"));
  EXPECT_EQ(cells[QStringLiteral("H2")].toArray(), Cell("b", "", QStringLiteral("1")));
  EXPECT_EQ(cells[QStringLiteral("I2")].toArray(), Cell("inlineStr", "", QStringLiteral("O'Brien <b>&</b> \"q\"\r\nGröße €")));
  // An XML reader turns a bare carriage return into a line feed, so getting \r back proves it was
  // written as a character reference. Character 1 is not allowed in XML 1.0 and comes out as the
  // escape _x0001_.
  EXPECT_EQ(cells[QStringLiteral("J2")].toArray(), Cell("inlineStr", "", QStringLiteral("a\rb_x0001_")));
  // NULL is no cell.
  EXPECT_TRUE(cells.contains(QStringLiteral("A3")));
  // Row 1 holds the titles, so sheet row 3 is the record with id 2.
  for (const char* column : {"B", "C", "D", "E", "F", "G", "H", "I", "J"})
    EXPECT_FALSE(cells.contains(QLatin1String(column) + QLatin1Char('3'))) << column;
  // No date before 1900; 1 March 1900 is day 61, after the leap day that never was.
  EXPECT_EQ(cells[QStringLiteral("E4")].toArray(), Cell("inlineStr", "", QStringLiteral("1899-12-31")));
  // January's 31 days, 29 counted for February and one more give 61; the real calendar would give
  // 60.
  EXPECT_EQ(cells[QStringLiteral("G4")].toArray()[2].toString(), QStringLiteral("61"));
  // False is a value and gets a cell, unlike NULL.
  EXPECT_EQ(cells[QStringLiteral("H4")].toArray(), Cell("b", "", QStringLiteral("0")));
  // Being left out of the export must not hide the column in the grid.
  EXPECT_TRUE(FGrid->Columns().FindColumn(QStringLiteral("OCT"))->Visible());
}

TEST_F(MyDBGridSpreadsheetTest, AnXmlSpreadsheetReadsBackWithTypedCells)
{
  const QString fileName = Save(QStringLiteral("data"), 7);
  EXPECT_TRUE(fileName.endsWith(QLatin1String("data.xls")));
  // The declaration has to be the very first bytes, so no byte order mark may precede it.
  EXPECT_TRUE(ReadTestFile(fileName).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<?mso-application progid=\"Excel.Sheet\"?>"));
  const QJsonArray rows = RunPython(XmlSpreadsheetReader, fileName).array();
  if (rows.isEmpty())
    GTEST_SKIP() << "no python3 to read the spreadsheet";
  // One title row and three records; the checks below index into them, hence the assert.
  ASSERT_EQ(rows.size(), 4);
  // OCT stays checked in this test, so MEMO is the eleventh column, at index 10.
  EXPECT_EQ(rows[0].toArray()[10].toArray(), (QJsonArray{11, QStringLiteral("String"), QStringLiteral("h"), QStringLiteral("MEMO")}));
  const QJsonArray first = rows[1].toArray();
  EXPECT_EQ(first[1].toArray(), (QJsonArray{2, QStringLiteral("Number"), QString(), QStringLiteral("9007199254740993")}));
  EXPECT_EQ(first[2].toArray(), (QJsonArray{3, QStringLiteral("Number"), QString(), QStringLiteral("-12345678901234.5678")}));
  EXPECT_EQ(first[4].toArray(), (QJsonArray{5, QStringLiteral("DateTime"), QStringLiteral("d"), QStringLiteral("2024-01-31T00:00:00.000")}));
  // The type always needs a date, so a bare time is written on 31 December 1899.
  EXPECT_EQ(first[5].toArray(), (QJsonArray{6, QStringLiteral("DateTime"), QStringLiteral("t"), QStringLiteral("1899-12-31T12:00:00.000")}));
  EXPECT_EQ(first[6].toArray(), (QJsonArray{7, QStringLiteral("DateTime"), QStringLiteral("dt"), QStringLiteral("1900-01-01T06:00:00.000")}));
  EXPECT_EQ(first[7].toArray(), (QJsonArray{8, QStringLiteral("Boolean"), QString(), QStringLiteral("1")}));
  EXPECT_EQ(first[8].toArray()[3].toString(), QStringLiteral("O'Brien <b>&</b> \"q\"\r\nGröße €"));
  // Octets are exported as hexadecimal digits, not as characters.
  EXPECT_EQ(first[9].toArray()[3].toString(), QStringLiteral("00FF"));
  // Character 1 is dropped here, where the workbook writes an escape.
  EXPECT_EQ(first[10].toArray()[3].toString(), QStringLiteral("a\rb"));
  // NULLs are skipped cells: the next cell names its column.
  EXPECT_EQ(rows[2].toArray().size(), 1);
  const QJsonArray third = rows[3].toArray();
  // Columns 2 to 4 are NULL, so the second cell present is already column 5. A date before 1900 is
  // plain text without the date style.
  EXPECT_EQ(third[1].toArray(), (QJsonArray{5, QStringLiteral("String"), QString(), QStringLiteral("1899-12-31")}));
  EXPECT_EQ(third[2].toArray()[0].toInt(), 7);
  EXPECT_EQ(third[3].toArray(), (QJsonArray{8, QStringLiteral("Boolean"), QString(), QStringLiteral("0")}));
}
