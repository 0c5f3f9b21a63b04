/*
 * Tests writing a grid to files and to the clipboard, and loading grid data files back. The
 * fixture puts three awkward rows into Firebird; tests save them through a scripted file dialog
 * and compare the result with golden files, with what other parsers read, or with a second table.
 * Failure tests check the message, the older file and the state of the grid afterwards. The import
 * tests use an in-memory table instead of a database. CSVExportSettings is shared by the whole
 * program, so a test that changes it puts the defaults back before it ends.
 */
#include "tests/controls/GridExportFixture.h"
#include "platform/DBGrid.Export.h"
#include "platform/DBGrid.GridData.h"
#include "platform/DataSource.h"
#include "platform/FileDialogs.h"
#include "platform/Firebird.Query.h"
#include "platform/MemTable.h"
#include "tests/platform/FirebirdTestConnection.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextTable>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// REREDURE_TEST_DATA has to be a string literal, since it is joined to the folder name at compile
// time.
QString GoldenFolder()
{
  return QStringLiteral(REREDURE_TEST_DATA "/gridexport");
}

// A table of every Firebird 3 type: a row of values that need care in every format, a
// row of NULLs beside an empty text, and a row of edge values.
class MyDBGridExportTest : public TGridExportTest
{
protected:
  void SetUp() override
  {
    TGridExportTest::SetUp();
    // The tests below rely on this column order: counted from 0, VC is column 12 and MEMO column
    // 14 of 16. The golden files hold the same order.
    ExecuteCommitted(*FConnection, QStringLiteral(
      "create table t (id integer not null primary key, s smallint, b bigint, n numeric(18, 4), d decimal(9, 2), "
      "f float, dp double precision, dt date, tm time, ts timestamp, bo boolean, c char(5), "
      "vc varchar(60), oct char(4) character set octets, memo blob sub_type text, bin blob sub_type binary)"));
    // B is the largest 64-bit integer and N has 18 digits, more than a double holds exactly, so a
    // writer that goes through double would change them. VC has the quotes, separator and markup
    // that CSV and HTML must escape, and MEMO has a line break inside the value.
    ExecuteCommitted(*FConnection, QStringLiteral(
      "insert into t values (1, -7, 9223372036854775807, 12345678901234.5678, -0.05, 1.5, 0.1, '2024-01-31', "
      "'13:05:09.7891', '2024-01-31 08:05:09.1234', true, 'ab', 'O''Brien; \"quoted\", <b>&</b>', x'00FF10AB', "
      "'line1' || ascii_char(13) || ascii_char(10) || 'Größe ü €', x'000102FF')"));
    // The columns not named stay NULL, so VC is the one empty text among NULLs.
    ExecuteCommitted(*FConnection, QStringLiteral("insert into t (id, vc) values (2, '')"));
    // The lower ends: the smallest 64-bit integer, a date in year 1, midnight and an empty blob.
    // The clef in MEMO lies outside the 16-bit range and takes two UTF-16 units, which the RTF
    // writer has to handle along with the braces and the backslash.
    ExecuteCommitted(*FConnection, QStringLiteral(
      "insert into t values (3, 0, -9223372036854775808, -0.0001, 0, -3.25e10, 1e-300, '0001-01-01', '00:00:00', "
      "'2024-01-31 00:00:00', false, 'Ωμέγ', 'tab' || ascii_char(9) || 'here\\back {brace}', x'00000000', "
      "'{rtf} \\ 𝄞', x'')"));
    // Two rows per fetch for a table of three, so a complete file needs a further fetch.
    ShowTable(2);
  }
};

} // namespace

TEST_F(MyDBGridExportTest, EachWriterWritesTheGoldenFile)
{
  // REREDURE_UPDATE_GOLDEN=1 writes the files anew; read their diff before committing.
  const bool update = qEnvironmentVariableIsSet("REREDURE_UPDATE_GOLDEN");
  // The rich text's cells are as wide as the columns, which the font sizes by default.
  for (const auto& column : FGrid->Columns())
    column->SetWidth(80);
  const struct
  {
    const char* Name;
    // The place of the file type in the dialog's filter list, counted from 1. It selects the
    // writer, so it has to agree with the extension in Name.
    int FilterIndex;
  } cases[] = {{"export.gd", 1}, {"export.txt", 2}, {"export.csv", 3}, {"export.htm", 4}, {"export.json", 5}, {"export.rtf", 6}};
  for (const auto& c : cases)
  {
    const QByteArray written = ReadTestFile(Save(QLatin1String(c.Name), c.FilterIndex));
    const QString golden = GoldenFolder() + QLatin1Char('/') + QLatin1String(c.Name);
    // An update run writes the files and compares nothing, so its success says nothing about the
    // contents.
    if (update)
    {
      QFile file(golden);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(written);
      continue;
    }
    EXPECT_EQ(written, ReadTestFile(golden)) << c.Name;
  }
}

TEST_F(MyDBGridExportTest, StandardParsersReadTheFilesBack)
{
  const QJsonDocument json = QJsonDocument::fromJson(ReadTestFile(Save(QStringLiteral("a.json"), 5)));
  ASSERT_TRUE(json.isArray());
  const QJsonArray rows = json.array();
  ASSERT_EQ(rows.size(), 3);
  const QJsonObject first = rows[0].toObject();
  EXPECT_EQ(first[QStringLiteral("VC")].toString(), QStringLiteral("O'Brien; \"quoted\", <b>&</b>"));
  EXPECT_EQ(first[QStringLiteral("MEMO")].toString(), QStringLiteral("line1\r\nGröße ü €"));
  // Compared exactly: the file must hold enough digits for 0.1 to read back as the same double.
  EXPECT_EQ(first[QStringLiteral("DP")].toDouble(), 0.1);
  EXPECT_EQ(first[QStringLiteral("BO")].toBool(), true);
  // Binary values are written as Base64: the bytes 00 01 02 become AAEC, and the last byte FF
  // becomes /w==.
  EXPECT_EQ(first[QStringLiteral("BIN")].toString(), QStringLiteral("AAEC/w=="));
  EXPECT_TRUE(rows[1].toObject()[QStringLiteral("N")].isNull());
  // toString gives an empty string for a JSON null too, so the isString check below is what tells
  // the empty text from NULL.
  EXPECT_EQ(rows[1].toObject()[QStringLiteral("VC")].toString(), QString());
  EXPECT_TRUE(rows[1].toObject()[QStringLiteral("VC")].isString());

  QTextDocument html;
  html.setHtml(QString::fromUtf8(ReadTestFile(Save(QStringLiteral("a.htm"), 4))));
  QTextTable* table = nullptr;
  // Goes through the blocks until one lies inside a table; the loop ends with table still null if
  // the document has none.
  for (QTextBlock block = html.begin(); block.isValid() && !table; block = block.next())
    table = qobject_cast<QTextTable*>(QTextCursor(block).currentTable());
  ASSERT_TRUE(table);
  // One header row and three data rows, so table row 1 is the record with ID 1.
  EXPECT_EQ(table->rows(), 4);
  EXPECT_EQ(table->columns(), 16);
  EXPECT_EQ(table->cellAt(1, 12).firstCursorPosition().block().text(), QStringLiteral("O'Brien; \"quoted\", <b>&</b>"));

  const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  // The skip leaves the test here; the JSON and HTML checks above have already run.
  if (python.isEmpty())
    GTEST_SKIP() << "no python3 to read the CSV file";
  const QString csv = Save(QStringLiteral("a.csv"), 3);
  QProcess process;
  // newline='' keeps the CR LF inside a quoted value, and utf-8-sig drops the byte order mark.
  // json.dumps escapes everything beyond ASCII, so the output does not depend on the console's
  // encoding.
  process.start(python, {QStringLiteral("-c"),
                         QStringLiteral("import csv,sys,json; f=open(sys.argv[1], newline='', encoding='utf-8-sig'); "
                                        "print(json.dumps(list(csv.reader(f, delimiter=';', quotechar='\"'))))"),
                         csv});
  ASSERT_TRUE(process.waitForFinished(30000));
  const QJsonArray lines = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0].toArray()[12].toString(), QStringLiteral("VC"));
  EXPECT_EQ(lines[1].toArray()[12].toString(), QStringLiteral("O'Brien; \"quoted\", <b>&</b>"));
  EXPECT_EQ(lines[1].toArray()[14].toString(), QStringLiteral("line1\r\nGröße ü €"));
  EXPECT_EQ(lines[3].toArray()[12].toString(), QStringLiteral("tab\there\\back {brace}"));
}

TEST_F(MyDBGridExportTest, AGridDataFileLoadsBackAsEqualRows)
{
  const QString fileName = Save(QStringLiteral("rows.gd"), 1);
  // The same columns as in t, so that each can be compared by name after the load.
  ExecuteCommitted(*FConnection, QStringLiteral("create table u (id integer not null primary key, s smallint, b bigint, "
    "n numeric(18, 4), d decimal(9, 2), f float, dp double precision, dt date, tm time, ts timestamp, bo boolean, "
    "c char(5), vc varchar(60), oct char(4) character set octets, memo blob sub_type text, bin blob sub_type binary)"));
  TIBCQuery target(FConnection.get());
  target.SetSQL(QStringLiteral("select * from u order by id"));
  // The query has to accept new rows for the load, so it is told which table to write to and which
  // field is the key.
  target.SetUpdatingTable(QStringLiteral("U"));
  target.SetKeyFields(QStringLiteral("ID"));
  TDataSource source(&target);
  TMyDBGrid grid;
  grid.SetDataSource(&source);
  target.Open();
  TDialogAnswers answers;
  // What the dialog will answer: accepted or not, the file name and the filter index. Requests
  // records what the grid asked for.
  answers.Next = {true, fileName, 1};
  ASSERT_TRUE(grid.LoadFromFile(false));
  EXPECT_EQ(answers.Requests.at(0).Filter, QStringLiteral("Grid data files (*.gd)|*.gd"));
  // Commits the loaded rows but keeps the transaction going, so the open query can carry on.
  FConnection->DefaultTransaction()->CommitRetaining();
  EXPECT_EQ(QueryText(*FConnection, QStringLiteral("select count(*) from u")), QStringLiteral("3"));
  // IS NOT DISTINCT FROM treats two NULLs as equal. With a plain = row 2 would drop out of the
  // join for its NULL columns, and the count would be 2 instead of 3.
  for (const QString& column : QStringLiteral("s b n d f dp dt tm ts bo c vc oct memo bin").split(QLatin1Char(' ')))
    EXPECT_EQ(QueryText(*FConnection, QStringLiteral("select count(*) from t join u on u.id = t.id and u.%1 is not distinct from t.%1").arg(column)),
              QStringLiteral("3"))
      << column.toStdString();
}

TEST_F(MyDBGridExportTest, FileNamesFiltersAndTheDialogsAnswers)
{
  struct TCase
  {
    const char* Typed;
    int FilterIndex;
    const char* Written;
  };
  // A name without an extension gets that of the chosen type, and DATA.CSV counts as having it
  // despite the capitals. An ending such as .bak is kept as typed, while report.txt saved as type
  // 5 becomes report.txt.json.
  const TCase cases[] = {
    {"data", 3, "data.csv"},
    {"data.csv.bak", 3, "data.csv.bak"},
    {"DATA.CSV", 3, "DATA.CSV"},
    {"report.txt", 5, "report.txt.json"},
    {"Größe €", 4, "Größe €.htm"},
  };
  for (const TCase& c : cases)
  {
    TDialogAnswers answers;
    answers.Next = {true, FFolder.filePath(QString::fromUtf8(c.Typed)), c.FilterIndex};
    QString fileName = QStringLiteral("proposed");
    // fileName goes in as the proposed name and comes back as the path written, with any added
    // extension. The index 2 passed here counts from 0 and reaches the dialog as 3, which counts
    // from 1.
    ASSERT_TRUE(FGrid->SaveAs(fileName, QString(), 2, false));
    EXPECT_EQ(fileName, FFolder.filePath(QString::fromUtf8(c.Written)));
    EXPECT_TRUE(QFile::exists(fileName));
    const TFileDialogRequest& request = answers.Requests.at(0);
    EXPECT_EQ(request.FileName, QStringLiteral("proposed"));
    EXPECT_EQ(request.FilterIndex, 3);
    EXPECT_EQ(request.DefaultExt, QStringLiteral("gd"));
  }

  TDialogAnswers answers;
  // A cancelled dialog makes SaveAs return false without a message, unlike a failed save. With no
  // name and no filter given, the grid proposes Data and its standard filter.
  answers.Next = {false, QString(), 1};
  TMessageCapture messages;
  QString fileName;
  EXPECT_FALSE(FGrid->SaveAs(fileName, QString(), 0, true));
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_EQ(answers.Requests.at(0).FileName, QStringLiteral("Data"));
  EXPECT_EQ(answers.Requests.at(0).Filter,
            QStringLiteral("Grid data files (*.gd)|*.gd|Text files (*.txt)|*.txt|CSV files (*.csv)|*.csv|HTML files (*.htm)|*.htm|"
                           "JSON files (*.json)|*.json|Rich Text files (*.rtf)|*.rtf|Microsoft Excel 97-2003 files (*.xls)|*.xls|"
                           "Microsoft Excel files (*.xlsx)|*.xlsx"));
  // The SQL type needs a table for its statements, so it joins the end of the list, as number 9,
  // once a name is set.
  FGrid->SetTableName(QStringLiteral("T"));
  EXPECT_TRUE(FGrid->StandardFilter().endsWith(QLatin1String("|SQL files (*.sql)|*.sql")));
}

TEST_F(MyDBGridExportTest, AFailedSaveKeepsTheOlderFileAndTheColumns)
{
  const QString target = FFolder.filePath(QStringLiteral("keep.csv"));
  {
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("older");
  }
  // An unchecked column is left out of the file; after the failed save it must still be visible in
  // the grid.
  FGrid->Columns().FindColumn(QStringLiteral("S"))->Title().SetChecked(false);
  // The default quote is the same character, so the save has to be refused.
  CSVExportSettings().Separator = QStringLiteral("\"");
  TDialogAnswers answers;
  answers.Next = {true, target, 3};
  TMessageCapture messages;
  QString fileName;
  EXPECT_FALSE(FGrid->SaveAs(fileName, QString(), 0, true));
  // Restored before the checks, so that the saves below fail for their own reasons.
  CSVExportSettings() = TCSVExportSettings();
  EXPECT_EQ(messages.OnlyText(), QStringLiteral("Unable to save file.\n\nThe CSV separator and the quote are the same character."));
  EXPECT_EQ(ReadTestFile(target), QByteArray("older"));
  EXPECT_TRUE(FGrid->Columns().FindColumn(QStringLiteral("S"))->Visible());

  // The statement fails on the server: the same.
  FQuery->SetSQL(QStringLiteral("select id, 1 / (id - 2) as q from t order by id"));
  // Row 1 gives -1 and row 2 divides by zero. Fetching one row at a time lets Open succeed and
  // leaves the error to the save.
  FQuery->SetFetchRows(1);
  FQuery->Open();
  TMessageCapture failure;
  EXPECT_FALSE(FGrid->SaveAs(fileName, QString(), 0, true));
  EXPECT_TRUE(failure.OnlyText().startsWith(QLatin1String("Unable to save file.\n\n"))) << failure.OnlyText().toStdString();
  EXPECT_EQ(ReadTestFile(target), QByteArray("older"));

  // A type of a caller's filter that the grid has no writer for.
  answers.Next = {true, FFolder.filePath(QStringLiteral("sheet")), 1};
  TMessageCapture foreign;
  EXPECT_FALSE(FGrid->SaveAs(fileName, QStringLiteral("Other files (*.abc)|*.abc"), 0, true));
  EXPECT_EQ(foreign.OnlyText(), QStringLiteral("Unable to save file.\n\nFiles of the type .abc cannot be written."));
  EXPECT_FALSE(QFile::exists(fileName));

  // Unwritable folder.
  answers.Next = {true, FFolder.filePath(QStringLiteral("no/such/folder/x.csv")), 3};
  TMessageCapture unwritable;
  EXPECT_FALSE(FGrid->SaveAs(fileName, QString(), 0, true));
  EXPECT_TRUE(unwritable.OnlyText().startsWith(QLatin1String("Unable to save file.\n\n")));
}

TEST_F(MyDBGridExportTest, ChosenRowsAndCheckedColumnsAreWhatIsWritten)
{
  FGrid->SetIndicatorOptions({gioShowRowIndicatorEh, gioShowRowselCheckboxesEh});
  // Chosen in the order 3, 1 but expected in the file as 1, 3: the rows follow the grid's order,
  // not the order of choosing.
  for (int id : {3, 1})
  {
    FQuery->Locate(QStringLiteral("ID"), id);
    FGrid->SelectCurrentRow();
  }
  for (const auto& column : FGrid->Columns())
    column->Title().SetChecked(column->FieldName() == QLatin1String("ID") || column->FieldName() == QLatin1String("C"));
  TMessageCapture messages;
  const QString fileName = Save(QStringLiteral("chosen.txt"), 2);
  // The text starts with the UTF-8 byte order mark, and the blanks that pad a char(5) value are
  // gone: 'ab' ends right at the line break.
  EXPECT_EQ(ReadTestFile(fileName), QByteArray("\xEF\xBB\xBF" "ID\tC\r\n1\tab\r\n3\t\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\r\n"));
  // ID 1 was located last, and the save must return to it.
  EXPECT_EQ(FQuery->RecNo(), 1);
}

TEST_F(MyDBGridExportTest, WithoutTheBlobOptionBlobColumnsAreLeftOut)
{
  // Drops MEMO and BIN. OCT stays, as it is a CHAR column even though it holds bytes.
  FGrid->SetOptionsEh(FGrid->OptionsEh() - dghExportBlobFields);
  const QByteArray text = ReadTestFile(Save(QStringLiteral("noblob.csv"), 3));
  EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF" "ID;S;B;N;D;F;DP;DT;TM;TS;BO;C;VC;OCT\r\n")) << text.left(80).toStdString();

  // A separator of several characters, and no quote at all.
  CSVExportSettings() = {QStringLiteral("||"), QString()};
  const QByteArray plain = ReadTestFile(Save(QStringLiteral("plain.csv"), 3));
  CSVExportSettings() = TCSVExportSettings();
  // The blob columns are still left out, so row 2 has 14 values and 13 separators of two
  // characters, 26 bars. Without a quote the empty VC looks the same as a NULL.
  EXPECT_TRUE(plain.contains("\r\n2||||||||||||||||||||||||||\r\n")) << plain.toStdString();
}

TEST(MyDBGridImportTest, BadGridDataFilesNameTheirLineAndLeaveNoRowBehind)
{
  TMemTable table;
  table.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
  table.FieldDefs().Add(QStringLiteral("NAME"), ftString, 5);
  table.CreateDataSet();
  table.Append();
  table.Fields(0).SetAsInteger(1);
  table.Post();
  TDataSource source(&table);
  TMyDBGrid grid;
  grid.SetDataSource(&source);
  const QByteArray head = "REREDURE GRID DATA\t1\nCOLUMNS\t2\nCOLUMN\tID\tftInteger\nCOLUMN\tNAME\tftString\n";
  struct TCase
  {
    QByteArray File;
    // Null where only the opening words of the message are checked.
    const char* Message;
    // The one row the table starts with plus the rows read in full before the error. A good row
    // followed by a bad one gives 2: the good row stays and the bad one is not posted.
    int Rows;
  };
  const TCase cases[] = {
    {"", "Line 1: The file ends too early.", 1},
    {"PK\x03\x04garbage", "Line 1: This is no grid data file.", 1},
    {"REREDURE GRID DATA\t9\n", "Line 1: Grid data files of version 9 cannot be read.", 1},
    {head + "ROW\t2\tab\n", "Line 6: The file ends too early.", 2},
    {head + "ROW\t2\tab\nEND\t5\n", "Line 6: The file ends after row 1, but says it holds 5 rows.", 2},
    {head + "ROW\t2\tab\nROW\tx\tcd\nEND\t2\n", "Line 6: Row 2, column ID: \"x\" is no integer.", 2},
    {head + "ROW\t2\tab\nROW\t3\n", "Line 6: Row 2 has 1 values for 2 columns.", 2},
    {head + "ROW\t99999999999\tab\nEND\t1\n", nullptr, 1},
    {"REREDURE GRID DATA\t1\nCOLUMNS\t1\nCOLUMN\tOTHER\tftInteger\nEND\t0\n", "The grid has no column OTHER.", 1},
    {"REREDURE GRID DATA\t1\nCOLUMNS\t1\nCOLUMN\tID\tftWhatever\n", "Line 3: Column ID has the unknown type \"ftWhatever\".", 1},
    {head + "ROW\t\\N\t\\q\nEND\t1\n", "Line 5: Row 1, column NAME: \"\\q\" is no text.", 1},
    // Saved again by an editor in a single-byte character set.
    {head + "ROW\t2\tGr\xFC\xDF" "e\nEND\t1\n", "Line 5: The line is no UTF-8 text.", 1},
  };
  QTemporaryDir folder;
  for (const TCase& c : cases)
  {
    const QString fileName = folder.filePath(QStringLiteral("bad.gd"));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.File);
    file.close();
    TDialogAnswers answers;
    answers.Next = {true, fileName, 1};
    TMessageCapture messages;
    EXPECT_FALSE(grid.LoadFromFile(false)) << c.File.toStdString();
    const QString text = messages.OnlyText();
    EXPECT_TRUE(text.startsWith(QLatin1String("Unable to load file.\n\n"))) << text.toStdString();
    if (c.Message)
    {
      // Skips the 22 characters of the opening words: 20 letters, blanks and full stop, and two
      // line breaks.
      EXPECT_EQ(text.mid(22), QString::fromUtf8(c.Message));
    }
    // An append that fails half way must be cancelled, or the table would stay in insert state.
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(table.RecordCount(), c.Rows) << c.File.toStdString();
    // Removes the rows this case has loaded, so that the next one starts from a single row again.
    while (table.RecordCount() > 1)
    {
      table.Last();
      table.Delete();
    }
  }
  // No answer is set, which acts as a cancelled dialog: the load returns false and adds nothing.
  TDialogAnswers cancelled;
  EXPECT_FALSE(grid.LoadFromFile(false));
  EXPECT_EQ(table.RecordCount(), 1);
}

TEST(MyDBGridImportTest, ClearingLoadsOverTheRowsFromTheFirst)
{
  TMemTable table;
  table.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
  table.CreateDataSet();
  for (int id : {1, 2, 3})
  {
    table.Append();
    table.Fields(0).SetAsInteger(id);
    table.Post();
  }
  TDataSource source(&table);
  TMyDBGrid grid;
  grid.SetDataSource(&source);
  QTemporaryDir folder;
  const QString fileName = folder.filePath(QStringLiteral("two.gd"));
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("REREDURE GRID DATA\t1\nCOLUMNS\t1\nCOLUMN\tID\tftInteger\nROW\t7\nROW\t8\nEND\t2\n");
  file.close();
  TDialogAnswers answers;
  answers.Next = {true, fileName, 1};
  // The load has to start at the first row even though the cursor is on the last.
  table.Last();
  ASSERT_TRUE(grid.LoadFromFile(true));
  QList<int> ids;
  for (table.First(); !table.Eof(); table.Next())
    ids.append(table.Fields(0).AsInteger());
  // Two loaded rows overwrite 1 and 2; row 3 is beyond the file's end and stays.
  EXPECT_EQ(ids, (QList<int>{7, 8, 3}));
  table.Last();
  // Without clearing, the file's rows are added instead, 3 + 2 = 5, and the first row becomes the
  // current one.
  ASSERT_TRUE(grid.LoadFromFile(false));
  EXPECT_EQ(table.RecordCount(), 5);
  EXPECT_EQ(table.RecNo(), 1);
}

TEST_F(MyDBGridExportTest, TheErrorBoxSaysWhyNothingWasSaved)
{
  // A quote of two characters is refused, which brings up the error box.
  CSVExportSettings().Quote = QStringLiteral("''");
  TDialogAnswers answers;
  answers.Next = {true, FFolder.filePath(QStringLiteral("x.csv")), 3};
  QImage picture;
  QTimer timer;
  // SaveAs does not return while the modal box is open, so the timer has to close it from inside.
  // It looks every 50 ms and tries again until the box is visible; without it the test would hang.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box || !box->isVisible())
      return;
    timer.stop();
    picture = box->grab().toImage();
    box->close();
  });
  timer.start(50);
  // The real box, shown and closed by the timer.
  const TMessageDlgHandler previous = SetMessageDlgHandler(nullptr);
  QString fileName;
  EXPECT_FALSE(FGrid->SaveAs(fileName, QString(), 0, true));
  SetMessageDlgHandler(previous);
  CSVExportSettings() = TCSVExportSettings();
  ASSERT_FALSE(picture.isNull());
  const QString path = QDir::temp().filePath(QStringLiteral("reredure-datagrid/save-error.png"));
  // QImage::save does not create folders.
  QDir().mkpath(QFileInfo(path).path());
  EXPECT_TRUE(picture.save(path));
  EXPECT_FALSE(QFile::exists(FFolder.filePath(QStringLiteral("x.csv"))));
}

TEST_F(MyDBGridExportTest, CopiesTheChosenRowsOrTheCurrentOneInTheChosenFormats)
{
  for (const auto& column : FGrid->Columns())
    column->Title().SetChecked(column->FieldName() == QLatin1String("ID") || column->FieldName() == QLatin1String("VC"));
  FGrid->SetUncheckedColumsVisible(false);
  // No row is chosen yet, so the copy takes the current one, ID 3.
  FQuery->Locate(QStringLiteral("ID"), 3);
  FGrid->CopyToClipboard({gcfUnicodeText, gcfCSV});
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(data);
  // The tab inside VC becomes a blank in plain text, where tabs separate the columns; the CSV form
  // keeps it. Neither has the byte order mark that the files start with.
  EXPECT_EQ(data->text(), QStringLiteral("ID\tVC\r\n3\ttab here\\back {brace}\r\n"));
  EXPECT_EQ(data->data(QStringLiteral("text/csv")), QByteArray("ID;VC\r\n3;tab\there\\back {brace}\r\n"));
  EXPECT_FALSE(data->hasFormat(QStringLiteral("text/rtf")));

  FGrid->SetIndicatorOptions({gioShowRowIndicatorEh, gioShowRowselCheckboxesEh});
  for (int id : {1, 2})
  {
    FQuery->Locate(QStringLiteral("ID"), id);
    FGrid->SelectCurrentRow();
  }
  FGrid->CopyToClipboard({gcfRTF, gcfGridData, gcfXML});
  // Asked for again, because the second copy replaces the clipboard's data and the earlier pointer
  // may no longer be valid.
  data = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(data);
  EXPECT_TRUE(data->data(QStringLiteral("text/rtf")).startsWith("{\\rtf1"));
  // Qt's name for a native Windows clipboard format, here the one called XML Spreadsheet.
  const QByteArray sheet = data->data(QStringLiteral("application/x-qt-windows-mime;value=\"XML Spreadsheet\""));
  EXPECT_TRUE(sheet.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << sheet.left(100).toStdString();
  // The header and the two chosen rows.
  EXPECT_EQ(sheet.count("<Row>"), 3);
  QByteArray gridData = data->data(QStringLiteral("application/x-reredure-grid-data"));
  QBuffer buffer(&gridData);
  buffer.open(QIODevice::ReadOnly);
  TGridDataReader reader(buffer);
  QVariantList values;
  QList<int> ids;
  // Reads the copied bytes back with the grid's own reader until it reports no further row; value
  // 0 is the ID column.
  while (reader.NextRow(values))
    ids.append(values[0].toInt());
  EXPECT_EQ(ids, (QList<int>{1, 2}));
  EXPECT_EQ(FQuery->RecNo(), 2);
}
