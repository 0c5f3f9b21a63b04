/*
 * Checks the SQL history twice over: first the functions that turn entries into file bytes and
 * back, then an editor frame that loads the file when it is made and writes it in CloseQueries.
 * The function tests need no database and compare with bytes spelled out by hand, so that a
 * mistake shared by reader and writer still shows. The frame tests drive a shown window with keys,
 * clicks and actions against an embedded database. Their usual path is Run to add an entry,
 * NewFrame to close the old frame and load a fresh one from the file, then HistorySQL to read the
 * rows. Options, GUID and planted files must be in place before the frame that is to use them is
 * made.
 */
#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/sqleditor/Reredure.Dialog.SQLStatementList.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.History.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"
#include "app/sqleditor/Reredure.SQLEditor.LineFile.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.FileUtils.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.Panel.h"
#include "platform/Action.h"
#include "platform/DBGrid.Columns.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/DataSet.Fields.h"
#include "platform/Encoding.h"
#include "platform/Firebird.Query.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/support/FirebirdTestDatabase.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/Pictures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using SQLEditor::TsTabSheet;

namespace {

// Braces included, as the connection holds it; HistoryFile takes the 36 characters between them
// for the file name.
const QString HistoryGUID = QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
// Fixed here so that expected texts such as "15.12.2026 17:50:03" don't depend on the regional
// settings of the machine.
const QLocale GermanLocale(QLocale::German, QLocale::Germany);

// The ASCII text as UTF-16 little endian, as a hand-made file holds it.
QByteArray HistoryUTF16(const char* AText)
{
  // Right for ASCII alone, where the high byte of each unit is zero. The loop stops at the first
  // NUL, so a test that wants NUL characters in its data has to append them itself.
  QByteArray bytes;
  for (const char* c = AText; *c; ++c)
    bytes.append(*c).append('\0');
  return bytes;
}

// An empty history is written as these two bytes and nothing more, so tests compare with this
// constant to see that a file holds no entries.
const QByteArray HistoryBOM("\xFF\xFE", 2);

// The mask leaves the permission bits and drops the file type, so a result compares directly with
// an octal mode. A path that cannot be examined gives -1, which equals no mode.
int FileMode(const QString& APath)
{
  struct stat info = {};
  return ::stat(QFile::encodeName(APath).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// The marker keeps a file that cannot be opened apart from an empty one, and shows up readably
// when a comparison fails.
QByteArray HistoryBytes(const QString& APath)
{
  QFile file(APath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Makes the parent folders first, so a test can plant a file before any frame has made the History
// folder. The assertion leaves this helper alone: the calling test is marked as failed but runs
// on.
void PutHistoryBytes(const QString& APath, const QByteArray& AData)
{
  QDir().mkpath(QFileInfo(APath).absolutePath());
  QFile file(APath);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(AData);
}

} // namespace

TEST(SQLHistoryFile, LinesOfHandMadeFilesReadAsEntries)
{
  const QDateTime stamp(QDate(2026, 12, 15), QTime(17, 50, 3));
  // A time stamp that is a date alone means the start of that day.
  const QDateTime midnight(QDate(2026, 12, 15), QTime(0, 0));
  struct Case
  {
    const char* Name;
    QByteArray Data;
    // One entry for each line that is to be accepted, in file order. A skipped line leaves no
    // empty place behind, so the sizes differ if a bad line gets through.
    std::vector<TSQLHistoryEntry> Want;
  };
  // An invalid QDateTime is expected where the time stamp is absent or unreadable under the German
  // locale; the SQL is kept all the same. A three-byte mark shifts the pairs by one: its last byte
  // joins the first letter, and each later unit mixes two characters, so no line is left to
  // accept. In the case with NULs, five lines give two entries: the third, whose length needs no
  // padding, and the fifth. Missing padding, a foreign character or a leading NUL each cost a
  // whole line.
  const Case cases[] = {
    {"time stamp and SQL", HistoryBOM + HistoryUTF16("MTUuMTIuMjAyNiAxNzo1MDowMztTRUxFQ1QgMQ=="), {{stamp, QStringLiteral("SELECT 1")}}},
    {"a line of \";\" alone", HistoryBOM + HistoryUTF16("Ow=="), {{QDateTime(), QString()}}},
    {"no \";\": all SQL", HistoryBOM + HistoryUTF16("U0VMRUNUIDI="), {{QDateTime(), QStringLiteral("SELECT 2")}}},
    {"\";\" and a line break in the SQL, a date alone",
     HistoryBOM + HistoryUTF16("MTUuMTIuMjAyNjtzZWxlY3QgYTtiDQpmcm9tIFQ="),
     {{midnight, QStringLiteral("select a;b\r\nfrom T")}}},
    {"another regional setting keeps the SQL", HistoryBOM + HistoryUTF16("MTIvMTUvMjAyNiAxNzo1MDowMztTRUxFQ1QgMw=="),
     {{QDateTime(), QStringLiteral("SELECT 3")}}},
    {"a time stamp that is no date", HistoryBOM + HistoryUTF16("w7w7eA=="), {{QDateTime(), QStringLiteral("x")}}},
    {"newest first, a break after the last accepted",
     HistoryBOM + HistoryUTF16("U0VMRUNUIDI=\r\nOw==\r\n"),
     {{QDateTime(), QStringLiteral("SELECT 2")}, {QDateTime(), QString()}}},
    {"no byte-order mark", HistoryUTF16("U0VMRUNUIDI="), {{QDateTime(), QStringLiteral("SELECT 2")}}},
    {"a UTF-8 byte-order mark puts every character out of step",
     QByteArray("\xEF\xBB\xBF") + HistoryUTF16("U0VMRUNUIDI=\r\nOw=="), {}},
    {"an odd byte at the end is dropped", HistoryBOM + HistoryUTF16("U0VMRUNUIDI=") + QByteArray("\x41", 1),
     {{QDateTime(), QStringLiteral("SELECT 2")}}},
    {"invalid Base64 and NULs are skipped",
     HistoryBOM + HistoryUTF16("U0VM*UNUIDI=\r\nU0VMRUNUIDI\r\nU0VM\r\n") + QByteArray("\0\0", 2) + HistoryUTF16("Ow==\r\nOw==\r\n"),
     {{QDateTime(), QStringLiteral("SEL")}, {QDateTime(), QString()}}},
    {"bytes that are no UTF-8 are skipped", HistoryBOM + HistoryUTF16("//47YmFk\r\nU0VMRUNUIDI="),
     {{QDateTime(), QStringLiteral("SELECT 2")}}},
    {"CR or LF alone end lines too", HistoryBOM + HistoryUTF16("Ow==\rU0VMRUNUIDI=\nOw=="),
     {{QDateTime(), QString()}, {QDateTime(), QStringLiteral("SELECT 2")}, {QDateTime(), QString()}}},
    {"only the byte-order mark", HistoryBOM, {}},
    {"nothing at all", QByteArray(), {}},
  };
  for (const Case& c : cases)
  {
    const std::vector<TSQLHistoryEntry> got = ReadSQLHistory(c.Data, GermanLocale);
    // Stops the test on a wrong size, because the loop below indexes both lists by the size of
    // one.
    ASSERT_EQ(got.size(), c.Want.size()) << c.Name;
    for (size_t i = 0; i < got.size(); ++i)
    {
      EXPECT_EQ(got[i].SQL, c.Want[i].SQL) << c.Name << " " << i;
      EXPECT_EQ(got[i].Timestamp, c.Want[i].Timestamp) << c.Name << " " << i;
    }
  }
}

TEST(SQLHistoryFile, WritesBytesExactlyAsHandMade)
{
  // The first stamp has 250 milliseconds and the last one is at midnight, the two cases where the
  // written text is shorter than the value.
  const std::vector<TSQLHistoryEntry> entries = {
    {QDateTime(QDate(2026, 12, 15), QTime(17, 50, 3, 250)), QStringLiteral("SELECT 1")},
    {QDateTime(), QString()},
    {QDateTime(QDate(2026, 12, 15), QTime(0, 0)), QStringLiteral("select a;b\r\nfrom T")}};
  EXPECT_EQ(WriteSQLHistory(entries, 100, GermanLocale),
            HistoryBOM + HistoryUTF16("MTUuMTIuMjAyNiAxNzo1MDowMztTRUxFQ1QgMQ==\r\nOw==\r\nMTUuMTIuMjAyNjtzZWxlY3QgYTtiDQpmcm9tIFQ="))
    << "milliseconds dropped, midnight as a date, no break after the last line";
  EXPECT_EQ(WriteSQLHistory({}, 100, GermanLocale), HistoryBOM);

  // The texts QLocale writes for its short date and long time (with a four-digit year,
  // without the time zone), and reads back.
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  // An evening and an early morning hour: 17 is ambiguous on a twelve-hour clock without its AM or
  // PM, and 00:05:09 tests the hour zero and the leading zeros.
  const QDateTime evening(QDate(2026, 2, 5), QTime(17, 50, 3));
  const QDateTime morning(QDate(2026, 2, 5), QTime(0, 5, 9));
  for (const QLocale& locale : {QLocale::c(), english, GermanLocale, QLocale(QLocale::Japanese, QLocale::Japan),
                                QLocale(QLocale::French, QLocale::France)})
    for (const QDateTime& stamp : {evening, morning})
    {
      const QString text = SQLHistoryTimestampText(stamp, locale);
      // Builds the expected format independently of the tested function, from the locale's own
      // short date and long time with a space between.
      QString format = locale.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') + locale.timeFormat(QLocale::LongFormat);
      // Two steps, so that both year forms end as "yyyy". Shortening comes first: "dd.MM.yy" is
      // left alone and then widened, while widening an existing "yyyy" directly would give eight
      // letters.
      format.replace(QStringLiteral("yyyy"), QStringLiteral("yy")).replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
      // Takes out the lone "t" of the time zone with the blanks before it, so "HH:mm:ss t" becomes
      // "HH:mm:ss". The word boundaries keep other letters of the format untouched.
      format.remove(QRegularExpression(QStringLiteral("\\s*\\bt\\b")));
      EXPECT_EQ(text, locale.toString(stamp, format)) << locale.name().toStdString();
      // Reading the text back must give the same moment, which proves that neither the century nor
      // the half of the day was lost.
      EXPECT_EQ(locale.toDateTime(text, format), stamp) << text.toStdString();
    }
  // Ten characters reach just to the hour, where 17 shows as 5. The rest of the text is covered by
  // the loop above.
  EXPECT_EQ(SQLHistoryTimestampText(evening, english).left(10), QStringLiteral("2/5/2026 5"));
  EXPECT_EQ(SQLHistoryTimestampText(morning, GermanLocale), QStringLiteral("05.02.2026 00:05:09"));
  EXPECT_EQ(SQLHistoryTimestampText(evening, QLocale::c()), QStringLiteral("5 Feb 2026 17:50:03"));
  EXPECT_EQ(SQLHistoryTimestamp(QStringLiteral("5 FEB 2026 17:50:03"), QLocale::c()), evening) << "month names in any case";
  EXPECT_FALSE(SQLHistoryTimestamp(QStringLiteral("5 Fev 2026 17:50:03"), QLocale::c()).isValid());
}

// Each line is the Base64 of the UTF-8 of "time stamp;SQL", as Qt's own routines give it,
// whatever the length (every padding) and characters; the reader splits the decoded
// bytes at ";" yet takes a line only when all of it is UTF-8.
TEST(SQLHistoryFile, LinesAreTheBase64OfTheUTF8AndOnlyWholeUTF8IsRead)
{
  const QDateTime stamp(QDate(2026, 12, 15), QTime(17, 50, 3));
  // The time stamp and ";" take 20 bytes, so SQL of 0, 1, 2 and 3 bytes makes 20, 21, 22 and 23.
  // Divided by three these leave 2, 0, 1 and 2, which means one, no, two and one "=" at the end.
  // The two lone surrogates have no UTF-8 form, and the 4000 letters show that a long line is not
  // wrapped.
  const QString texts[] = {QString(), QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("abc"),
                           QStringLiteral("\u00FCber \U0001F600"), QString(QChar(0xD800)) + QStringLiteral("x"),
                           QStringLiteral("x") + QChar(0xDC00), QString(4000, QLatin1Char('q'))};
  for (const QString& sql : texts)
  {
    const QByteArray line = (QStringLiteral("15.12.2026 17:50:03;") + sql).toUtf8().toBase64();
    EXPECT_EQ(WriteSQLHistory({{stamp, sql}}, 1, GermanLocale), HistoryBOM + HistoryUTF16(line.constData()))
      << sql.size();
    const std::vector<TSQLHistoryEntry> read = ReadSQLHistory(HistoryBOM + HistoryUTF16(line.constData()), GermanLocale);
    ASSERT_EQ(read.size(), 1u) << sql.size();
    // Compared with the text after its own trip through UTF-8, since a lone surrogate is replaced
    // on encoding and cannot come back. For well-formed text the trip changes nothing.
    EXPECT_EQ(read[0].SQL, QString::fromUtf8(sql.toUtf8()));
    EXPECT_EQ(read[0].Timestamp, stamp);
  }

  struct Case
  {
    const char* Name;
    // The bytes before Base64, unlike the table of the first test, which holds whole files.
    QByteArray Decoded;
    std::vector<TSQLHistoryEntry> Want;
  };
  // In the first case the part after ";" is good by itself, yet the broken character before it
  // rejects the line. The two byte-order mark cases tell a line with such a mark from a broken
  // one: the mark is valid UTF-8, so the line counts, and in the SQL it has to come through as
  // U+FEFF.
  const Case cases[] = {
    {"a cut character before \";\"", QByteArray("\xC3;x"), {}},
    {"a cut character at the end", QByteArray("15.12.2026 17:50:03;x\xC3"), {}},
    {"a byte-order mark stays a character of the time stamp", QByteArray("\xEF\xBB\xBFx;y"), {{QDateTime(), QStringLiteral("y")}}},
    {"a byte-order mark stays a character of the SQL", QByteArray(";\xEF\xBB\xBFy"), {{QDateTime(), QStringLiteral("\uFEFFy")}}},
    {"a two-byte character on either side", QByteArray("\xC3\xBC;\xC3\xBC"), {{QDateTime(), QStringLiteral("\u00FC")}}},
  };
  for (const Case& c : cases)
  {
    const std::vector<TSQLHistoryEntry> got = ReadSQLHistory(HistoryBOM + HistoryUTF16(c.Decoded.toBase64().constData()), GermanLocale);
    ASSERT_EQ(got.size(), c.Want.size()) << c.Name;
    for (size_t i = 0; i < got.size(); ++i)
    {
      EXPECT_EQ(got[i].SQL, c.Want[i].SQL) << c.Name;
      EXPECT_EQ(got[i].Timestamp, c.Want[i].Timestamp) << c.Name;
    }
  }
}

TEST(SQLHistoryFile, TheCountLimitsTheLinesButTheNewestIsAlwaysWritten)
{
  std::vector<TSQLHistoryEntry> entries;
  // Built newest first, the order the writer expects, with the number in the SQL falling from 150
  // to 1.
  for (int i = 150; i > 0; --i)
    entries.push_back({QDateTime(QDate(2026, 1, 1), QTime(0, 0, 1).addSecs(i)), QStringLiteral("SELECT %1").arg(i)});
  // A count above the number of entries writes what there is; zero and negative counts act as one.
  const struct
  {
    int Count;
    size_t Want;
  } cases[] = {{100, 100}, {150, 150}, {1000, 150}, {1, 1}, {0, 1}, {-5, 1}};
  for (const auto& c : cases)
  {
    // Neither call names a locale. Just the SQL is compared here, so the result doesn't hang on
    // how the time stamps are written.
    const std::vector<TSQLHistoryEntry> read = ReadSQLHistory(WriteSQLHistory(entries, c.Count));
    ASSERT_EQ(read.size(), c.Want) << c.Count;
    EXPECT_EQ(read.front().SQL, QStringLiteral("SELECT 150")) << c.Count;
    // The oldest entry that survives: with a count of 100 the entries 150 down to 51 are kept, and
    // 151 - 100 = 51.
    EXPECT_EQ(read.back().SQL, QStringLiteral("SELECT %1").arg(151 - int(c.Want))) << c.Count;
  }
}

TEST(SQLHistoryFile, TimeStampsAndAwkwardSQLRoundTripUnderEachLocale)
{
  // Semicolons, quotes, both kinds of line break, a break at the end and a character outside the
  // 16-bit range. The first ";" of a decoded line ends the time stamp; later ones belong to the
  // SQL, and its line breaks are hidden inside the Base64.
  const QString sql = QStringLiteral("select ';' as \"a;b\"\r\nfrom T -- \u00FCber \U0001F600\n;\r\n");
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates), GermanLocale,
                                QLocale(QLocale::Japanese, QLocale::Japan), QLocale(QLocale::Arabic, QLocale::Egypt)})
  {
    // 999 milliseconds must be cut and not rounded up to the next second. The years 1999 and 2031
    // lie in different centuries, so a two-digit year could not pass unnoticed.
    const std::vector<TSQLHistoryEntry> entries = {
      {QDateTime(QDate(2026, 12, 15), QTime(17, 50, 3, 999)), sql},
      {QDateTime(QDate(1999, 2, 3), QTime(0, 0)), QStringLiteral("x")},
      {QDateTime(QDate(2031, 7, 8), QTime(9, 5, 0)), QString()}};
    const std::vector<TSQLHistoryEntry> read = ReadSQLHistory(WriteSQLHistory(entries, 10, locale), locale);
    ASSERT_EQ(read.size(), 3u) << locale.name().toStdString();
    EXPECT_EQ(read[0].SQL, sql) << locale.name().toStdString();
    EXPECT_EQ(read[0].Timestamp, QDateTime(QDate(2026, 12, 15), QTime(17, 50, 3))) << locale.name().toStdString();
    EXPECT_EQ(read[1].Timestamp, entries[1].Timestamp) << locale.name().toStdString();
    EXPECT_EQ(read[2].Timestamp, entries[2].Timestamp) << locale.name().toStdString();
    EXPECT_EQ(SQLHistoryTimestamp(SQLHistoryTimestampText(entries[2].Timestamp, locale), locale), entries[2].Timestamp);
  }
}

// The GUID becomes part of a path, so its form is checked strictly: braces around hexadecimal
// groups of 8, 4, 4, 4 and 12, in either letter case. One digit too few or too many, a shifted
// dash, or a line break after the closing brace is enough to refuse it.
TEST(SQLHistoryFile, OnlyAGUIDNamesTheFile)
{
  const struct
  {
    const char* Text;
    bool Want;
  } cases[] = {{"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", true},
               {"{6f9619ff-8b86-d011-b42d-00c04fc964ff}", true},
               {"6F9619FF-8B86-D011-B42D-00C04FC964FF", false},
               {"{6F9619FF-8B86-D011-B42D-00C04FC964F}", false},
               {"{6F9619FF-8B86-D011-B42D-00C04FC964FFF}", false},
               {"{6F9619FF8-B86-D011-B42D-00C04FC964FF}", false},
               {"{6F9619FG-8B86-D011-B42D-00C04FC964FF}", false},
               {"{../../../../tmp/evil-0000-0000-000000}", false},
               {"{6F9619FF-8B86-D011-B42D-00C04FC964FF}\n", false},
               {"", false},
               {"{}", false}};
  for (const auto& c : cases)
    EXPECT_EQ(IsSQLHistoryGUID(QString::fromUtf8(c.Text)), c.Want) << c.Text;
  // A digit by Unicode's rules, but not a hexadecimal digit in ASCII, so a general digit test
  // would let it through.
  EXPECT_FALSE(IsSQLHistoryGUID(QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964F\u0661}"))) << "an Arabic digit";
}

namespace {

// A settings folder, the options at their defaults, the data module, an embedded
// database, and frames of a connection with a GUID on a shown host window.
class SQLHistoryTest : public ::testing::Test
{
protected:
  SQLHistoryTest()
  {
    // The members, the settings folder among them, are already built when this body runs. The
    // options are read before the data module and the connection are made.
    OptionsContainer()->ReadIniFile();
    FStore = std::make_unique<TMainDataModule>();
    FConnection = std::make_unique<TConnection>();
    FConnection->SetDatabase(FDatabase.Path());
    FConnection->SetUsername(FDatabase.User());
    FConnection->SetEncoding(TEncoding::UTF8());
    // Set before any frame exists, because the frame's history file is named after it.
    FConnection->SetGUID(HistoryGUID);
    FConnection->SetDefaultTransaction(CreateTransaction(*FConnection, true));
    FConnection->Connect();
    FHost.resize(1000, 700);
    // The layout lets the frame fill the host window, so heights and positions measured in the
    // tests are real ones.
    new QHBoxLayout(&FHost);
    FHost.layout()->setContentsMargins(0, 0, 0, 0);
  }
  ~SQLHistoryTest() override
  {
    // The frame goes first, as it was given the connection and the query by pointer. Left to its
    // parent FHost, it would be destroyed after this body, when the connection is already gone. If
    // no frame was made the pointer is null and nothing happens.
    delete FFrame;
    FConnection.reset();
    FStore.reset();
    FreeOptionsContainer();
  }

  // A new frame in place of the one before, which closes as its tab would.
  TSQLEditorFrame& NewFrame()
  {
    // This writes the history, and it must come before the next frame is constructed, since that
    // one reads the file.
    if (FFrame)
      FFrame->CloseQueries();
    delete FFrame;
    FFrame = new TSQLEditorFrame(&FHost, FConnection.get(), &FObjectsQuery);
    FHost.layout()->addWidget(FFrame);
    // A widget counts as visible just when its parents are shown too, and the focus checks need a
    // visible window as well.
    FHost.show();
    FFrame->SetVisible(true);
    QApplication::processEvents();
    return *FFrame;
  }
  // The first frame is made on first use, so a test can still change options, the GUID or files on
  // disk beforehand.
  TSQLEditorFrame& Frame() { return FFrame ? *FFrame : NewFrame(); }
  TsTabSheet& Active() { return *Frame().GetActiveEditorTab(); }
  // Made from the constant, not from the connection, so it keeps its value in the test that gives
  // the connection other GUIDs.
  QString HistoryFile() const { return FFolder.Path(QStringLiteral("History/") + HistoryGUID.mid(1, 36) + QStringLiteral(".history")); }

  // Replaces the editor's text and presses Ctrl+Enter, as a user would. It doesn't check the
  // outcome, so failing SQL can be run with it too.
  void Run(const QString& ASQL)
  {
    Active().FEditor->SetText(ASQL);
    Active().FEditor->setFocus();
    QTest::keyClick(Active().FEditor, Qt::Key_Return, Qt::ControlModifier);
    QApplication::processEvents();
  }
  // Rows come in the order and number the table shows at the moment: a filter leaves rows out, and
  // a sort moves them.
  std::vector<QString> HistorySQL()
  {
    std::vector<QString> texts;
    TMemTable& table = Frame().MemTableSQLHistory;
    for (int row = 0; row < table.RecordCount(); ++row)
      texts.push_back(table.RecordText(row, table.FieldByName(QStringLiteral("SQL")).Index(), false));
    return texts;
  }
  // A double click comes as a press, a release, then the double click and a release.
  static void DoubleClick(QTableView& AView, const QPoint& APoint, Qt::KeyboardModifiers AModifiers)
  {
    QTest::mouseClick(AView.viewport(), Qt::LeftButton, AModifiers, APoint);
    QTest::mouseDClick(AView.viewport(), Qt::LeftButton, AModifiers, APoint);
    QTest::mouseRelease(AView.viewport(), Qt::LeftButton, AModifiers, APoint);
  }
  // Each tab has its grid, while the table behind it belongs to the frame.
  QTableView& HistoryView() { return Active().FSQLHistoryGrid->View(); }

  // Members are destroyed in reverse order, so the folder and the database declared first outlast
  // the connection, the query and the host window.
  TSettingsTestFolder FFolder;
  TFirebirdTestDatabase FDatabase;
  std::unique_ptr<TMainDataModule> FStore;
  std::unique_ptr<TConnection> FConnection;
  TIBCQuery FObjectsQuery;
  QWidget FHost;
  TSQLEditorFrame* FFrame = nullptr;
};

} // namespace

TEST_F(SQLHistoryTest, SuccessfulRunsAreRecordedTrimmedNewestFirstAndKeptAcrossFrames)
{
  // One second back leaves room for a recorded time that is cut to the whole second.
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  Run(QStringLiteral("  select 1 from rdb$database  \r\n"));
  Run(QStringLiteral("select 1 from rdb$database"));
  // A failure shows the server's message in the result panel and records nothing.
  Run(QStringLiteral("select nothing from nowhere"));
  EXPECT_EQ(Active().FEditor->StatusPanelMessage()->text(), QStringLiteral("Error."));
  Active().FEditor->SetText(QStringLiteral("create table T (ID integer);\n\tselect 2 from rdb$database\t "));
  // Characters count from 1 and lines from 0. The second line is a tab, 26 characters of SQL, a
  // tab and a space, 29 in all, so the end at 30 lies just behind it. The "create table" line
  // stays outside the selection and is not run.
  Active().FEditor->SetTextPositionAndSelection({1, 1}, {1, 1}, {30, 1});
  ASSERT_TRUE(Active().FEditor->SelectionAvailable());
  QTest::keyClick(Active().FEditor, Qt::Key_Return, Qt::ControlModifier);
  QApplication::processEvents();
  const std::vector<QString> want = {QStringLiteral("select 2 from rdb$database"), QStringLiteral("select 1 from rdb$database"),
                                     QStringLiteral("select 1 from rdb$database")};
  EXPECT_EQ(HistorySQL(), want) << "the selection alone, trimmed; the same statement twice gives two";
  Frame().MemTableSQLHistory.First();
  EXPECT_GE(Frame().MemTableSQLHistory.FieldByName(QStringLiteral("TIMESTAMP")).AsDateTime(), before);
  EXPECT_FALSE(QFile::exists(HistoryFile())) << "written when the frame closes";

  // From here on the rows come from the file, so the same list shows that writing and reading keep
  // order and duplicates.
  NewFrame();
  EXPECT_EQ(HistorySQL(), want);
  const QString folder = QFileInfo(HistoryFile()).absolutePath();
  // Access for the owner alone. The folder has the execute bit besides, without which the file in
  // it could not be reached.
  EXPECT_EQ(FileMode(folder), 0700);
  EXPECT_EQ(FileMode(HistoryFile()), 0600);
  const QByteArray data = HistoryBytes(HistoryFile());
  EXPECT_TRUE(data.startsWith(HistoryBOM));
  // CR and LF in UTF-16. The length is given because the literal contains zero bytes and would
  // otherwise end after the first character.
  EXPECT_FALSE(data.endsWith(QByteArray("\r\0\n\0", 4))) << "no break after the last line";
}

TEST_F(SQLHistoryTest, TheFileKeepsItsLimitAndClearLeavesOnlyTheByteOrderMark)
{
  // Three statements follow, so the closing frame has to leave out the oldest, "select 1".
  OptionsContainer()->SetSQLHistoryItemsCount(2);
  Run(QStringLiteral("select 1 from rdb$database"));
  Run(QStringLiteral("select 2 from rdb$database"));
  Run(QStringLiteral("select 3 from rdb$database"));
  NewFrame();
  EXPECT_EQ(HistorySQL(), (std::vector<QString>{QStringLiteral("select 3 from rdb$database"), QStringLiteral("select 2 from rdb$database")}));

  const QByteArray before = HistoryBytes(HistoryFile());
  {
    // One capture for each trigger, so that OnlyText sees a single question. The answer is set
    // beforehand, as the question comes up while the action runs.
    TMessageCapture boxes;
    boxes.Answer(mrNo);
    Frame().ActionSQLHistoryClearSQLHistory->trigger();
    EXPECT_EQ(boxes.OnlyText(), QStringLiteral("Clear SQL history?"));
    EXPECT_EQ(HistorySQL().size(), 2u) << "No keeps the history";
  }
  {
    TMessageCapture boxes;
    boxes.Answer(mrYes);
    Frame().ActionSQLHistoryClearSQLHistory->trigger();
    EXPECT_TRUE(HistorySQL().empty());
  }
  EXPECT_EQ(HistoryBytes(HistoryFile()), before) << "the file waits for the frame to close";
  // With the table emptied, closing replaces the file by one without entries; it does not delete
  // it.
  Frame().CloseQueries();
  EXPECT_EQ(HistoryBytes(HistoryFile()), HistoryBOM);
  Frame().CloseQueries();
  EXPECT_EQ(HistoryBytes(HistoryFile()), HistoryBOM) << "a second close writes nothing";
}

TEST_F(SQLHistoryTest, EntriesFilteredOutOfTheGridAreWrittenAllTheSame)
{
  Run(QStringLiteral("select 1 from rdb$database"));
  Run(QStringLiteral("select 2 from rdb$database"));
  Frame().ActionSQLHistory->trigger();
  // As the grid's search panel filters it.
  TMemTable& table = Frame().MemTableSQLHistory;
  table.OnFilterRecord = [](TDataSet& ADataSet, bool& AAccept) {
    AAccept = ADataSet.FieldByName(QStringLiteral("SQL")).AsString().contains(QLatin1Char('2'));
  };
  table.SetFiltered(true);
  // Makes sure the filter really hides a row. Otherwise the count of two after the new frame would
  // prove nothing.
  ASSERT_EQ(Frame().MemTableSQLHistory.RecordCount(), 1);
  NewFrame();
  EXPECT_EQ(HistorySQL().size(), 2u);
}

// Sorting the grid by a title or searching it changes the order the grid shows, not the
// file's: the limit drops the oldest entries.
TEST_F(SQLHistoryTest, TheNewestEntriesAreWrittenHoweverTheGridWasSortedOrSearched)
{
  OptionsContainer()->SetSQLHistoryItemsCount(2);
  const QString one = QStringLiteral("select 1 from rdb$database");
  const QString two = QStringLiteral("select 2 from rdb$database");
  const QString three = QStringLiteral("select 3 from rdb$database");
  const struct
  {
    const char* Name;
    std::function<void(TsTabSheet&)> Use;
  } cases[] = {
    {"sorted by the SQL title",
     [](TsTabSheet& ATab) {
       QHeaderView& header = *ATab.FSQLHistoryGrid->View().horizontalHeader();
       // Section 1 is the SQL column, next to the time stamps in section 0. Twenty pixels from its
       // left edge the click lands on the title and not on the border used for resizing.
       QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, QPoint(header.sectionViewportPosition(1) + 20, header.height() / 2));
     }},
    {"searched",
     [](TsTabSheet& ATab) {
       ATab.FSQLHistoryGrid->SearchPanel().Edit().setFocus();
       // Matches one statement and hides the newest, so writing the visible rows would lose it.
       QTest::keyClicks(&ATab.FSQLHistoryGrid->SearchPanel().Edit(), QStringLiteral("select 3"));
       ATab.FSQLHistoryGrid->SearchPanel().ApplySearchFilter();
     }},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Name);
    // Clears what the previous case left, which the closing frame would otherwise write and hand
    // on.
    Frame().MemTableSQLHistory.EmptyTable();
    Run(one);
    // Sends the first statement through the file, so the table later mixes a loaded entry with two
    // fresh runs.
    NewFrame();
    Run(three);
    Run(two);
    QTest::keyClick(Active().FEditor, Qt::Key_H, Qt::ControlModifier);
    c.Use(Active());
    QApplication::processEvents();
    const TMemTable& table = Frame().MemTableSQLHistory;
    // Guards against a click or search without effect: either a filter is on or the order is no
    // longer newest first.
    ASSERT_TRUE(table.Filtered() || table.SortOrder() != QLatin1String("TIMESTAMP DESC"));
    NewFrame();
    // Sorted by SQL the rows begin with 1 and 2, and a limit of two applied there would drop 3. By
    // age they are 2, 3, 1, so 1 has to go.
    EXPECT_EQ(HistorySQL(), (std::vector<QString>{two, three}));
  }
}

// The grid shows the newest entry first, also a run's while a search filters the grid
// and after the search is cleared: Enter then takes the last statement.
TEST_F(SQLHistoryTest, TheNewestEntryStaysFirstThroughASearch)
{
  Run(QStringLiteral("select 1 from rdb$database"));
  NewFrame();
  Run(QStringLiteral("select 3 from rdb$database"));
  QTest::keyClick(Active().FEditor, Qt::Key_H, Qt::ControlModifier);
  TDBGridSearchPanel& search = Active().FSQLHistoryGrid->SearchPanel();
  search.Edit().setFocus();
  // Matches all the statements of this test, so the full list can be compared while the filter is
  // on.
  QTest::keyClicks(&search.Edit(), QStringLiteral("select"));
  search.ApplySearchFilter();
  Run(QStringLiteral("select 2 from rdb$database"));
  const std::vector<QString> want = {QStringLiteral("select 2 from rdb$database"), QStringLiteral("select 3 from rdb$database"),
                                     QStringLiteral("select 1 from rdb$database")};
  EXPECT_EQ(HistorySQL(), want) << "searching";
  search.Edit().clear();
  search.ApplySearchFilter();
  EXPECT_EQ(HistorySQL(), want) << "cleared";
  // Enter takes the current row, so the cursor is set to the top first. The editor is emptied
  // below so that its text is the entry and nothing else.
  Frame().MemTableSQLHistory.First();
  HistoryView().setFocus();
  Active().FEditor->SetText(QString());
  QTest::keyClick(&HistoryView(), Qt::Key_Return);
  EXPECT_EQ(Active().FEditor->Text(), want.front());
}

TEST_F(SQLHistoryTest, AGUIDOfAnyOtherFormKeepsTheHistoryInMemory)
{
  // Where "{../evil}" would lead when put under the History folder. The file is valid and holds an
  // entry, so reading it would show as a row and writing would change its bytes.
  PutHistoryBytes(FFolder.Path(QStringLiteral("evil.history")), HistoryBOM + HistoryUTF16("Ow=="));
  for (const char* guid : {"{../evil}", "", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}/..", "{..\\..\\evil}"})
  {
    FConnection->SetGUID(QString::fromUtf8(guid));
    TMessageCapture boxes;
    NewFrame();
    EXPECT_TRUE(HistorySQL().empty()) << guid;
    Run(QStringLiteral("select 1 from rdb$database"));
    EXPECT_EQ(HistorySQL().size(), 1u) << guid;
    Frame().CloseQueries();
    EXPECT_TRUE(boxes.Messages().empty()) << guid;
  }
  EXPECT_EQ(HistoryBytes(FFolder.Path(QStringLiteral("evil.history"))), HistoryBOM + HistoryUTF16("Ow=="));
  EXPECT_FALSE(QFileInfo::exists(FFolder.Path(QStringLiteral("History"))));
  // The complete listing shows that no file turned up under another name either.
  const QStringList files = QDir(FFolder.Path(QString())).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
  EXPECT_EQ(files, QStringList({QStringLiteral("evil.history"), QStringLiteral("reredure.ini")}));
}

TEST_F(SQLHistoryTest, ReadAndWriteErrorsAreShownOnceAndKeepTheEntries)
{
  // A folder where the file belongs: it cannot be read, nor replaced.
  ASSERT_TRUE(QDir().mkpath(HistoryFile()));
  {
    TMessageCapture boxes;
    // The failed read is reported while the frame is being made, and the frame must still work
    // afterwards, as the run below shows.
    NewFrame();
    EXPECT_TRUE(boxes.OnlyText().contains(QStringLiteral("Cannot open file")));
    Run(QStringLiteral("select 1 from rdb$database"));
  }
  {
    TMessageCapture boxes;
    Frame().CloseQueries();
    EXPECT_TRUE(boxes.OnlyText().contains(QStringLiteral(".history"))) << boxes.OnlyText().toStdString();
  }
  ASSERT_TRUE(QDir(HistoryFile()).removeRecursively());

  // A file where the History folder belongs: the folder cannot be made.
  const QString folder = QFileInfo(HistoryFile()).absolutePath();
  ASSERT_TRUE(QDir(folder).removeRecursively());
  PutHistoryBytes(folder, "not a folder");
  {
    TMessageCapture boxes;
    NewFrame();
    Run(QStringLiteral("select 1 from rdb$database"));
    Frame().CloseQueries();
    EXPECT_TRUE(boxes.OnlyText().contains(QStringLiteral("Can't create path"))) << boxes.OnlyText().toStdString();
  }
  EXPECT_EQ(HistoryBytes(folder), QByteArray("not a folder"));

  // A good file stays as it was when the new one cannot be written.
  ASSERT_TRUE(QFile::remove(folder));
  // Planted before the frame is made, so it is loaded and then has to survive the failed write.
  PutHistoryBytes(HistoryFile(), HistoryBOM + HistoryUTF16("U0VMRUNUIDI="));
  NewFrame();
  EXPECT_EQ(HistorySQL(), std::vector<QString>{QStringLiteral("SELECT 2")});
  Run(QStringLiteral("select 1 from rdb$database"));
  // Takes away the right to create files in the folder but leaves the old file itself writable.
  // The expected error therefore also shows that the new history is not written over the old file
  // in place.
  ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  if (QFile(folder + QStringLiteral("/probe")).open(QIODevice::WriteOnly))
  {
    // As root the folder's mode does not stop writing.
    QFile::remove(folder + QStringLiteral("/probe"));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return;
  }
  TMessageCapture boxes;
  Frame().CloseQueries();
  EXPECT_EQ(boxes.Messages().size(), 1u);
  // Restored before the last check, so that the folder can be cleaned up whatever that gives. For
  // the same reason the check above is one that lets the test go on.
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(HistoryBytes(HistoryFile()), HistoryBOM + HistoryUTF16("U0VMRUNUIDI="));
}

TEST_F(SQLHistoryTest, CtrlHShowsTheGridWhoseEntriesGoBackIntoTheEditor)
{
  Run(QStringLiteral("select 1 from rdb$database"));
  Run(QStringLiteral("select 2 from rdb$database"));
  TsTabSheet& tab = Active();
  QTest::keyClick(tab.FEditor, Qt::Key_H, Qt::ControlModifier);
  ASSERT_TRUE(tab.FSQLHistoryGrid->isVisible());
  EXPECT_TRUE(HistoryView().hasFocus());
  // The grid takes a quarter of the panel's height, give or take two pixels for rounding and
  // borders.
  EXPECT_NEAR(tab.FSQLHistoryGrid->height(), tab.FPanelEditor->height() / 4, 2);
  const TDBGridColumn& stamps = tab.FSQLHistoryGrid->Columns().Items(0);
  EXPECT_GT(stamps.Width(), QFontMetrics(tab.FSQLHistoryGrid->font()).horizontalAdvance(stamps.DisplayText(0)))
    << "the time stamps show whole";
  SavePicture(Frame(), QStringLiteral("sqlhistory-grid.png"));

  // Enter takes the current (newest) entry to the caret.
  tab.FEditor->SetText(QStringLiteral("-- "));
  tab.FEditor->SetTextPosition({4, 0});
  HistoryView().setFocus();
  QTest::keyClick(&HistoryView(), Qt::Key_Return);
  EXPECT_EQ(tab.FEditor->Text(), QStringLiteral("-- select 2 from rdb$database"));
  EXPECT_TRUE(tab.FEditor->hasFocus());

  // "Add to SQL editor" acts only from the grid.
  Frame().ActionSQLHistoryAddToSQLEditor->trigger();
  EXPECT_EQ(tab.FEditor->Text(), QStringLiteral("-- select 2 from rdb$database"));
  // The cleared form acts in any case, and one undo gives back the text it replaced.
  Frame().MemTableSQLHistory.Last();
  // The focus is in the editor here, which stops the plain form of the action above but not this
  // one. The cursor was moved to the last row, the oldest entry, to tell the result from the
  // earlier insert.
  Frame().ActionSQLHistoryAddToClearedSQLEditor->trigger();
  EXPECT_EQ(tab.FEditor->Text(), QStringLiteral("select 1 from rdb$database"));
  tab.FEditor->DoUndo();
  EXPECT_EQ(tab.FEditor->Text(), QStringLiteral("-- select 2 from rdb$database"));
  tab.FEditor->DoRedo();
  EXPECT_EQ(tab.FEditor->Text(), QStringLiteral("select 1 from rdb$database"));

  // A double click with Ctrl held clears the editor first, as one undoable step.
  tab.FEditor->SetText(QStringLiteral("keep me"));
  Frame().MemTableSQLHistory.First();
  // The first row, which holds the newest entry. The rectangle is in the viewport's coordinates,
  // which is where the clicks are sent.
  const QRect cell = HistoryView().visualRect(HistoryView().model()->index(0, 0));
  DoubleClick(HistoryView(), cell.center(), Qt::ControlModifier);
  EXPECT_EQ(tab.FEditor->Text(), QStringLiteral("select 2 from rdb$database"));
  tab.FEditor->DoUndo();
  EXPECT_EQ(tab.FEditor->Text(), QStringLiteral("keep me"));
  // Without Ctrl the entry goes to the caret.
  tab.FEditor->SetText(QString());
  DoubleClick(HistoryView(), cell.center(), Qt::NoModifier);
  EXPECT_EQ(tab.FEditor->Text(), QStringLiteral("select 2 from rdb$database"));

  // The same key hides the grid again and gives the focus back to the editor.
  QTest::keyClick(tab.FEditor, Qt::Key_H, Qt::ControlModifier);
  EXPECT_FALSE(tab.FSQLHistoryGrid->isVisible());
  EXPECT_TRUE(tab.FEditor->hasFocus());
}

TEST_F(SQLHistoryTest, TheEditorGivesUpItsTopMarginWhileTheGridIsAboveIt)
{
  TsTabSheet& tab = Active();
  // Pending events are handled first, so the margin is read after the change has reached the
  // layout that holds the editor.
  const auto editorTop = [&] {
    QApplication::processEvents();
    return tab.FEditor->parentWidget()->layout()->contentsMargins().top();
  };
  // Hidden is the editor's top margin while the grid is not shown: 2 in one look and 0 in the
  // other. With the grid shown it is 0 in both.
  const struct
  {
    bool Flat;
    int Hidden;
  } looks[] = {{false, 2}, {true, 0}};
  for (const auto& look : looks)
  {
    OptionsContainer()->SetHighlightActiveTabDatabase(look.Flat);
    // Brings the changed option into the existing frame, so both looks can be tried without making
    // a new one.
    Frame().SetOptions();
    EXPECT_EQ(editorTop(), look.Hidden) << look.Flat;
    Frame().ActionSQLHistory->trigger();
    ASSERT_TRUE(tab.FSQLHistoryGrid->isVisible());
    EXPECT_EQ(editorTop(), 0) << look.Flat;
    EXPECT_EQ(tab.FSQLHistoryGrid->mapTo(tab.FPanelEditor, QPoint(0, 0)).y(), 0);
    EXPECT_EQ(tab.FSQLHistoryGrid->contentsMargins().top(), 2) << "the grid keeps its own top margin";
    if (!look.Flat)
      SavePicture(Frame(), QStringLiteral("sqlhistory-margin.png"));
    Frame().ActionSQLHistory->trigger();
    EXPECT_EQ(editorTop(), look.Hidden) << look.Flat;
  }

  // Separators become "-", so the comparison covers the grouping and order of the entries as well
  // as their texts.
  QStringList entries;
  for (QAction* action : Frame().PopupMenuSQLHistory->actions())
    entries.append(action->isSeparator() ? QStringLiteral("-") : action->text());
  EXPECT_EQ(entries, QStringList({QStringLiteral("Add to SQL editor"), QStringLiteral("Add to cleared SQL editor"),
                                  QStringLiteral("-"), QStringLiteral("Clear SQL history"), QStringLiteral("-"),
                                  QStringLiteral("Cut"), QStringLiteral("Copy"), QStringLiteral("Paste")}));
}

TEST_F(SQLHistoryTest, CtrlShiftLAddsTheEditorsTextToTheStatementList)
{
  Active().FEditor->SetText(QString());
  Active().FEditor->setFocus();
  QTest::keyClick(Active().FEditor, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
  TSQLStatementsDialog* list = TSQLStatementsDialog::Instance();
  // The lines below use the pointer, so the test must end here if the shortcut made no window.
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isVisible());
  EXPECT_TRUE(list->Statements().isEmpty()) << "an empty editor only shows the window";
  Active().FEditor->SetText(QStringLiteral("select 1\nfrom rdb$database"));
  Active().FEditor->setFocus();
  QTest::keyClick(Active().FEditor, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
  // The action brings up the same window and adds nothing: the list still has the one entry from
  // the shortcut, with its line break kept.
  Frame().ActionSQLStatementList->trigger();
  EXPECT_EQ(TSQLStatementsDialog::Instance(), list);
  EXPECT_EQ(list->Statements(), QStringList{QStringLiteral("select 1\nfrom rdb$database")});
  // The fixture doesn't own this window, so the test deletes it. The statements file has to be in
  // the settings folder once it is gone.
  delete list;
  EXPECT_TRUE(QFile::exists(FFolder.Path(QStringLiteral("reredure.statements"))));
}
