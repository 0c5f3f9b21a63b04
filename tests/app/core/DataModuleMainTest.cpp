/*
 * Exercises a store of connection profiles and connection defaults: two in-memory tables that a
 * data module fills from a settings file when it is built and writes back on request. Most tests
 * add rows, write them, then either read single keys of the file or build the module anew and
 * compare the tables. Others merge an exchange file into the profiles by GUID, or make new
 * profiles out of options and defaults. Field access works on the table's current row, so a test
 * has to move there, mostly with Locate, before it reads. Each test has a settings folder of its
 * own, while the options container is shared and has to be restored.
 */
#include "app/core/Reredure.DataModule.Main.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.Dialog.Connection.Default.Selection.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.Crypt.h"
#include "common/RoRuvazo.IniFile.h"
#include "platform/Firebird.Error.h"
#include "platform/StringList.h"
#include "tests/app/core/ModalDialogs.h"
#include "tests/app/core/ServerTestDatabase.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/TestFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>
#include <array>
#include <gtest/gtest.h>

namespace {

using TValues = std::vector<std::pair<const char*, QVariant>>;

// The connection store over a settings file in a folder of its own.
class DataModuleMainTest : public ::testing::Test
{
protected:
  // FFolder is declared before FStore, so the folder is ready when the module reads its settings,
  // and it is still there when the module is destroyed.
  DataModuleMainTest() : FStore(std::make_unique<TMainDataModule>()) {}

  // The reference, and any table or field taken through it, is good only until Reload() replaces
  // the module.
  TMainDataModule& Store() { return *FStore; }
  // A new data module, which reads the settings file again.
  void Reload()
  {
    // The old module goes before the new one is made; a plain assignment would build the second
    // while the first still lives, and MainDataModule() stands for one.
    FStore.reset();
    FStore = std::make_unique<TMainDataModule>();
  }

  void AddProfile(const TValues& AValues) { Add(Store().MemTableConnections, AValues); }
  void AddDefault(const TValues& AValues) { Add(Store().MemTableDefaults, AValues); }
  // Posts one complete row. Fields not named in AValues keep the table's new-row values, and the
  // posted row takes its place in the sort order.
  static void Add(TMemTable& ATable, const TValues& AValues)
  {
    ATable.Append();
    for (const auto& [name, value] : AValues)
      ATable.FieldByName(QLatin1String(name)).SetValue(value);
    ATable.Post();
  }

  // The values of a field in every row, in the table's order.
  static QStringList Column(TMemTable& ATable, const char* AField)
  {
    QStringList values;
    // The loop moves the current row, so its place is remembered and restored; tests read fields
    // of the current row after calling this. A negative bookmark means there is no row to go back
    // to. With a filter on, only the rows it lets through are listed.
    const TBookmark current = ATable.GetBookmark();
    for (ATable.First(); !ATable.Eof(); ATable.Next())
      values << ATable.FieldByName(QLatin1String(AField)).AsString();
    if (current >= 0)
      ATable.GotoBookmark(current);
    return values;
  }
  QStringList Profiles() { return Column(Store().MemTableConnections, "PROFILE"); }
  // Gives the field of the current row as text, so booleans compare as "True" and "False".
  QString Current(const char* AField) { return Store().MemTableConnections.FieldByName(QLatin1String(AField)).AsString(); }

  QString Read(const QString& ASection, const QString& AKey, const QString& AFile = QString())
  {
    // Opens the file anew for each read, so the answer is what is on disk now. The fallback text
    // tells a missing key from one with an empty value.
    TIniFile ini(AFile.isEmpty() ? FFolder.IniFile() : AFile);
    return ini.ReadString(ASection, AKey, QStringLiteral("<none>"));
  }
  QStringList Keys(const QString& ASection, const QString& AFile = QString())
  {
    // The keys come in the order of the file, which lets a test check what was written last.
    TIniFile ini(AFile.isEmpty() ? FFolder.IniFile() : AFile);
    TStringList keys;
    ini.ReadSection(ASection, keys);
    return keys.ToStringList();
  }
  // Replaces the whole content and writes the bytes as given, so line ends and a byte order mark
  // reach the reader unchanged.
  void WriteFile(const QString& AName, const QByteArray& AText)
  {
    QFile file(AName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AText);
  }

  TSettingsTestFolder FFolder;
  std::unique_ptr<TMainDataModule> FStore;
};

// Written the way the store writes its own GUIDs: in braces, with upper-case hex digits.
constexpr char SalesGuid[] = "{0B5F6D7E-8A9C-4B1D-9E2F-3A4B5C6D7E8F}";
constexpr char BooksGuid[] = "{11111111-2222-4333-8444-555555555555}";

} // namespace

TEST_F(DataModuleMainTest, TablesHaveTheirFieldsOrderAndNewRowValues)
{
  TMemTable& profiles = Store().MemTableConnections;
  // Fatal, because the checks below use places up to 24, which exist only with 25 fields.
  ASSERT_EQ(profiles.FieldCount(), 25);
  EXPECT_EQ(profiles.Fields(2).FieldName(), QStringLiteral("PROFILE"));
  EXPECT_EQ(profiles.Fields(2).DisplayLabel(), QStringLiteral("Alias"));
  EXPECT_EQ(profiles.Fields(1).DisplayLabel(), QStringLiteral("Group"));
  EXPECT_EQ(profiles.Fields(24).FieldName(), QStringLiteral("VISIBLE"));
  EXPECT_EQ(profiles.FieldByName(QStringLiteral("DATABASE")).DataType(), ftWideString);
  EXPECT_TRUE(profiles.CaseInsensitive());
  EXPECT_EQ(profiles.SortOrder(), QStringLiteral("GROUP;PROFILE"));
  EXPECT_EQ(Store().DataSourceConnections.DataSet(), &profiles);

  // Opens a new row to look at the values it starts with. It is cancelled below, so nothing is
  // added to the table.
  profiles.Insert();
  const struct
  {
    const char* Field;
    const char* Value;
  } expected[] = {
    {"TRUSTEDAUTHENTICATION", "False"}, {"NODBTRIGGERS", "False"}, {"CONNECTPROMPT", "False"},
    {"SERVERSHOWINTITLE", "False"},     {"CHECKBOX", "False"},     {"SAVEPASSWORD", "False"},
    {"VISIBLE", "True"},                {"PROFILESHOWINTITLE", "True"}, {"SQLDIALECT", "3"},
    {"GUID", ""},                       {"PROFILE", ""},           {"COLOR", ""},
  };
  for (const auto& e : expected)
    EXPECT_EQ(Current(e.Field), QLatin1String(e.Value)) << e.Field;
  profiles.Cancel();

  TMemTable& defaults = Store().MemTableDefaults;
  // These twelve fields also fix the number of keys a written default has; the renumbering test
  // counts on it.
  ASSERT_EQ(defaults.FieldCount(), 12);
  EXPECT_EQ(defaults.SortOrder(), QStringLiteral("INDEX"));
  defaults.Insert();
  EXPECT_EQ(Store().FDefaultsFieldGROUP->AsString(), QStringLiteral("Ungrouped"));
  EXPECT_EQ(Store().FDefaultsFieldSQLDIALECT->AsInteger(), 3);
  defaults.Cancel();
}

// The module keeps pointers to the field objects. Closing and opening a table may replace those
// objects, so each pointer is compared by address with a fresh lookup.
TEST_F(DataModuleMainTest, FieldReferencesAreLookedUpAgainAfterEachOpening)
{
  TMemTable& profiles = Store().MemTableConnections;
  profiles.Close();
  profiles.Open();
  EXPECT_EQ(Store().FConnectionFieldCHARSET, &profiles.FieldByName(QStringLiteral("CHARSET")));
  EXPECT_EQ(Store().FConnectionFieldVISIBLE, &profiles.FieldByName(QStringLiteral("VISIBLE")));
  Store().MemTableDefaults.Close();
  Store().MemTableDefaults.Open();
  EXPECT_EQ(Store().FDefaultsFieldUSERNAME, &Store().MemTableDefaults.FieldByName(QStringLiteral("USERNAME")));
  EXPECT_EQ(MainDataModule(), &Store());
}

TEST_F(DataModuleMainTest, HiddenProfilesAreNotWrittenAndRowsAreNumberedWithoutGaps)
{
  const char* names[] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"};
  // Row 1, Beta, is the hidden one, and row 2, Gamma, has another dialect so that its values can
  // be told apart after reading.
  for (int i = 0; i < 5; ++i)
    AddProfile({{"GUID", QStringLiteral("{%1}").arg(i)},
                {"GROUP", QStringLiteral("G")},
                {"PROFILE", QLatin1String(names[i])},
                {"DATABASE", QStringLiteral("/db/%1.fdb").arg(i)},
                {"SQLDIALECT", i == 2 ? 1 : 3},
                {"VISIBLE", i != 1}});
  // Puts the current row in the middle of the table, where writing, which walks over the rows,
  // could lose it.
  Store().MemTableConnections.Locate(QStringLiteral("PROFILE"), QStringLiteral("Delta"));
  Store().WriteConnections();
  EXPECT_EQ(Current("PROFILE"), QStringLiteral("Delta")) << "the current row is kept";
  // Five profiles less the hidden one.
  EXPECT_EQ(Read(QStringLiteral("Connections"), QStringLiteral("Count")), QStringLiteral("4"));
  EXPECT_EQ(Keys(QStringLiteral("Connections")).last(), QStringLiteral("Count"));
  // In sort order Gamma comes fifth. Had Beta left a gap, Gamma would have been written as number
  // 5; without one it is number 4.
  EXPECT_EQ(Read(QStringLiteral("Connections"), QStringLiteral("GUID5")), QStringLiteral("<none>"));
  // The check mark belongs to the list on screen and is not part of a stored profile.
  EXPECT_FALSE(Keys(QStringLiteral("Connections")).contains(QStringLiteral("CHECKBOX1")));

  Reload();
  EXPECT_EQ(Profiles(), (QStringList{"Alpha", "Delta", "Epsilon", "Gamma"}));
  EXPECT_EQ(Current("PROFILE"), QStringLiteral("Alpha")) << "reading ends on the first row";
  // Gamma was added third and written fourth, so finding its own GUID, database and dialect shows
  // that renumbering kept the values of a row together.
  Store().MemTableConnections.Locate(QStringLiteral("PROFILE"), QStringLiteral("Gamma"));
  EXPECT_EQ(Current("GUID"), QStringLiteral("{2}"));
  EXPECT_EQ(Current("DATABASE"), QStringLiteral("/db/2.fdb"));
  EXPECT_EQ(Current("SQLDIALECT"), QStringLiteral("1"));
}

TEST_F(DataModuleMainTest, TwoProfilesAreWrittenAsTheFixtureShowsAndReadBack)
{
  // A time with milliseconds, in UTC; the comparison at the end fails if either is lost on the way
  // through the file.
  const QDateTime lastConnect(QDate(2026, 3, 14), QTime(9, 26, 53, 589), Qt::UTC);
  AddProfile({{"GUID", QLatin1String(SalesGuid)},
              {"GROUP", QStringLiteral("Work")},
              {"PROFILE", QStringLiteral("Sales")},
              {"SERVER", QStringLiteral("db.example.com")},
              {"SERVERSHOWINTITLE", true},
              {"DATABASE", QStringLiteral("/data/Sälës.fdb")},
              {"PROTOCOL", QStringLiteral("TCP")},
              {"PORT", QStringLiteral("3050")},
              {"USERNAME", QStringLiteral("SYSDBA")},
              {"PASSWORD", QStringLiteral("masterkey")},
              {"CHARSET", QStringLiteral("UTF8")},
              {"PARAMS", QStringLiteral("num_buffers=200\r\nlc_messages=x")},
              {"SAVEPASSWORD", true},
              {"CHECKBOX", true},
              {"LASTCONNECT", lastConnect},
              {"COLOR", QStringLiteral("clRed")}});
  // SAVEPASSWORD is not set here, so the password given must not reach the file. Added second,
  // this profile is still written first: the table sorts by group, and "Home" comes before "Work".
  AddProfile({{"GUID", QLatin1String(BooksGuid)},
              {"GROUP", QStringLiteral("Home")},
              {"PROFILE", QStringLiteral("Books")},
              {"DATABASE", QStringLiteral("/home/me/books.fdb")},
              {"PROTOCOL", QStringLiteral("Local")},
              {"USERNAME", QStringLiteral("ME")},
              {"PASSWORD", QStringLiteral("not saved")},
              {"CHARSET", QStringLiteral("WIN1252")},
              {"PARAMS", QStringLiteral("num_buffers=100")},
              {"CONNECTPROMPT", true},
              {"COLOR", QStringLiteral("clNone")}});
  Store().WriteConnections();
  // Compares the files whole, so a change in key order, line ends, letter case or encoding shows
  // up here. Such a change alters the stored format, not just this test.
  EXPECT_EQ(ReadTestFile(FFolder.IniFile()), ReadTestFile(QStringLiteral(REREDURE_TEST_DATA "/app/TwoProfiles.ini")));

  Reload();
  ASSERT_EQ(Profiles(), (QStringList{"Books", "Sales"}));
  EXPECT_EQ(Current("PASSWORD"), QString()) << "no password was saved for Books";
  EXPECT_EQ(Current("CONNECTPROMPT"), QStringLiteral("True"));
  EXPECT_EQ(Current("PARAMS"), QStringLiteral("num_buffers=100"));
  EXPECT_TRUE(Store().FConnectionFieldLASTCONNECT->IsNull());
  // Reading ended on the first row, Books; the checks from here on are for Sales.
  Store().MemTableConnections.Next();
  EXPECT_EQ(Current("PASSWORD"), QStringLiteral("masterkey"));
  EXPECT_EQ(Current("DATABASE"), QStringLiteral("/data/Sälës.fdb"));
  EXPECT_EQ(Current("PARAMS"), QStringLiteral("num_buffers=200\r\nlc_messages=x"));
  EXPECT_EQ(Current("CHECKBOX"), QStringLiteral("False")) << "the check mark is never stored";
  EXPECT_EQ(Store().FConnectionFieldLASTCONNECT->AsDateTime(), lastConnect);
}

TEST_F(DataModuleMainTest, PasswordsRoundTripExactlyOnlyWhenSaved)
{
  // Plain ASCII, an empty text, letters of Latin-1, letters beyond it, and two long ones of 80
  // characters, one of a single letter and one of mixed alphabets.
  const QString passwords[] = {
    QStringLiteral("masterkey"),
    QString(),
    QStringLiteral("pässwörd ÿ"),
    QStringLiteral("Пароль日本€"),
    QString(80, QLatin1Char('k')),
    QString(40, QChar(0x0416)) + QString(40, QLatin1Char('x')),
  };
  int n = 0;
  for (const QString& password : passwords)
  {
    // Each password is stored twice, once to be saved and once not, which makes twelve rows out of
    // six passwords.
    AddProfile({{"GUID", QStringLiteral("{saved%1}").arg(n)},
                {"PROFILE", QStringLiteral("saved%1").arg(n)},
                {"PASSWORD", password},
                {"SAVEPASSWORD", true}});
    AddProfile({{"GUID", QStringLiteral("{kept%1}").arg(n)},
                {"PROFILE", QStringLiteral("kept%1").arg(n)},
                {"PASSWORD", password},
                {"SAVEPASSWORD", false}});
    ++n;
  }
  Store().WriteConnections();
  TIniFile ini(FFolder.IniFile());
  // An ini value ends with its line, so a scrambled form with a line break in it would be cut off
  // on reading. Rows without a saved password give the empty fallback and pass.
  for (int i = 1; i <= 2 * n; ++i)
    EXPECT_FALSE(ini.ReadString(QStringLiteral("Connections"), QStringLiteral("PASSWORD%1").arg(i), QString()).contains(QLatin1Char('\n')));
  Reload();
  n = 0;
  for (const QString& password : passwords)
  {
    ASSERT_TRUE(Store().MemTableConnections.Locate(QStringLiteral("PROFILE"), QStringLiteral("saved%1").arg(n)));
    EXPECT_EQ(Current("PASSWORD"), password) << n;
    ASSERT_TRUE(Store().MemTableConnections.Locate(QStringLiteral("PROFILE"), QStringLiteral("kept%1").arg(n)));
    EXPECT_EQ(Current("PASSWORD"), QString()) << n;
    ++n;
  }
  // The pattern is anchored, so SAVEPASSWORD1 does not match. Six of the twelve rows have the key:
  // a saved empty password is written too, and one not to be saved leaves no key at all.
  EXPECT_EQ(Keys(QStringLiteral("Connections")).filter(QRegularExpression(QStringLiteral("^PASSWORD\\d+$"))).size(), n);
}

TEST_F(DataModuleMainTest, ParamsOfSeveralLinesSurviveTheOneLineValue)
{
  // An ini value has one line, so texts with a line break are stored encoded behind a "base64:"
  // mark. A text that itself begins with the mark is encoded as well, or the reader would take it
  // for an encoded one. Everything else stays readable in the file.
  const struct
  {
    const char* Params;
    const char* Stored;  // null: encoded
  } cases[] = {
    {"num_buffers=100", "num_buffers=100"},
    {"", ""},
    {"num_buffers=100\r\nlc_messages=x", nullptr},
    {"a\nb\rc\r\n", nullptr},
    {"base64:not encoded", nullptr},
    {"  leading and trailing blanks  ", "  leading and trailing blanks  "},
  };
  int n = 0;
  // A braced list is evaluated from left to right, so ++n for the GUID comes before n for the
  // name: the first row is {1} and p1.
  for (const auto& c : cases)
    AddProfile({{"GUID", QStringLiteral("{%1}").arg(++n)}, {"PROFILE", QStringLiteral("p%1").arg(n)},
                {"PARAMS", QString::fromUtf8(c.Params)}});
  Store().WriteConnections();
  // The names p1 to p6 sort in the order they were added, so PARAMS1 belongs to the first case and
  // so on.
  for (int i = 1; i <= n; ++i)
  {
    const QString stored = Read(QStringLiteral("Connections"), QStringLiteral("PARAMS%1").arg(i));
    if (cases[i - 1].Stored)
      EXPECT_EQ(stored, QString::fromUtf8(cases[i - 1].Stored));
    else
      EXPECT_TRUE(stored.startsWith(QStringLiteral("base64:"))) << stored.toStdString();
  }
  Reload();
  n = 0;
  for (const auto& c : cases)
  {
    ASSERT_TRUE(Store().MemTableConnections.Locate(QStringLiteral("GUID"), QStringLiteral("{%1}").arg(++n)));
    EXPECT_EQ(Current("PARAMS"), QString::fromUtf8(c.Params)) << c.Params;
  }
}

TEST_F(DataModuleMainTest, StoredFormsOfOtherCopiesAndHandEditsAreRead)
{
  // Entry 1 has 1 and 0 for booleans and values that are no number and no date. Number 2 is left
  // out, entry 3 has a hexadecimal dialect, and the two counts are far too large and negative.
  WriteFile(FFolder.IniFile(), "[Connections]\r\n"
                               "GUID1={A}\r\nALIAS1=Zero one\r\nSAVEPASSWORD1=1\r\nVISIBLE1=0\r\nSQLDIALECT1=abc\r\n"
                               "LASTCONNECT1=yesterday\r\nPARAMS1=num_buffers=5\r\n"
                               "GUID3={C}\r\nALIAS3=Third\r\nLASTCONNECT3=2025-12-31T23:59:58.000Z\r\nSQLDIALECT3=0x1\r\n"
                               "Count=5000000\r\n"
                               "[Defaults]\r\nCount=-3\r\nINDEX1=1\r\n");
  Reload();
  // The count is an upper limit, not a number of rows to make: of five million only 1 and 3 have
  // keys.
  EXPECT_EQ(Store().MemTableConnections.RecordCount(), 2) << "no row for a number that no key carries";
  // A negative count means no rows, even though INDEX1 is there.
  EXPECT_EQ(Store().MemTableDefaults.RecordCount(), 0);
  ASSERT_TRUE(Store().MemTableConnections.Locate(QStringLiteral("GUID"), QStringLiteral("{A}")));
  EXPECT_EQ(Current("PROFILE"), QStringLiteral("Zero one"));
  EXPECT_EQ(Current("SAVEPASSWORD"), QStringLiteral("True"));
  EXPECT_EQ(Current("VISIBLE"), QStringLiteral("False"));
  // A dialect that is not a number reads as 0.
  EXPECT_EQ(Current("SQLDIALECT"), QStringLiteral("0"));
  EXPECT_EQ(Current("PARAMS"), QStringLiteral("num_buffers=5"));
  EXPECT_TRUE(Store().FConnectionFieldLASTCONNECT->IsNull()) << "an invalid date reads as no date";
  // The table keeps the 0, but a connection made from the row gets dialect 3. The current row must
  // still be {A} here.
  EXPECT_EQ(CreateConnection(Store().MemTableConnections)->SQLDialect(), 3);
  ASSERT_TRUE(Store().MemTableConnections.Locate(QStringLiteral("GUID"), QStringLiteral("{C}")));
  // "0x1" is read as a hexadecimal number.
  EXPECT_EQ(Current("SQLDIALECT"), QStringLiteral("1"));
  // The Z marks the stored time as UTC, and it is read as such.
  EXPECT_EQ(Store().FConnectionFieldLASTCONNECT->AsDateTime(), QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58), Qt::UTC));
}

// A damaged section: a huge count, keys far apart, keys that are no field's, and
// profiles without a GUID. Each profile in it arrives once, with a GUID of its own.
TEST_F(DataModuleMainTest, OnlyTheProfilesInTheSectionAreMadeEachWithAGUIDOfItsOwn)
{
  // Only 1, 2, 3 and 200000 make rows. Entry 4 has only a key of no known field, "05" is not how a
  // number is written, and 300000 lies beyond the count, while 200000 is exactly at it.
  const QByteArray text = "[Connections]\r\n"
                          "GUID1={A}\r\nALIAS1=First\r\n"
                          "ALIAS2=No guid\r\n"
                          "GUID3=\r\nALIAS3=Blank guid\r\n"
                          "NOSUCHFIELD4=x\r\nGUID05={E}\r\n"
                          "SERVER200000=far\r\n"
                          "ALIAS300000=Beyond the count\r\n"
                          "Count=200000\r\n";
  // The same text must give the same rows whether it is imported or read as the settings file. An
  // assertion that fails in here leaves only the lambda.
  const auto expectRead = [this](const char* AHow) {
    SCOPED_TRACE(AHow);
    TMemTable& profiles = Store().MemTableConnections;
    // The far entry has a server but no name, and the empty name sorts first.
    EXPECT_EQ(Profiles(), (QStringList{"", "Blank guid", "First", "No guid"}));
    ASSERT_TRUE(profiles.Locate(QStringLiteral("SERVER"), QStringLiteral("far")));
    EXPECT_EQ(Current("SQLDIALECT"), QStringLiteral("3")) << "the new-row values where the file has no key";
    const QStringList guids = Column(profiles, "GUID");
    // A set drops repeats, so a size of four means that no two rows share a GUID.
    EXPECT_EQ(QSet<QString>(guids.begin(), guids.end()).size(), 4);
    EXPECT_TRUE(guids.contains(QStringLiteral("{A}")));
    // A made GUID must come out unchanged when it is parsed and written again in upper case with
    // braces. A text that is no GUID parses to the null one and would differ.
    for (const QString& guid : guids)
      EXPECT_TRUE(guid == QLatin1String("{A}") || QUuid::fromString(guid).toString(QUuid::WithBraces).toUpper() == guid) << guid.toStdString();
  };

  const QString exchange = FFolder.Path(QStringLiteral("exchange.ini"));
  WriteFile(exchange, text);
  Store().ReadConnections(exchange, true, true);
  expectRead("imported");

  // The defaults follow the same rule: of nine counted numbers, only 1 and 9 have keys.
  WriteFile(FFolder.IniFile(), text + "[Defaults]\r\nINDEX1=1\r\nGROUP1=One\r\nINDEX9=9\r\nGROUP9=Nine\r\nCount=9\r\n");
  Reload();
  expectRead("loaded at start");
  EXPECT_EQ(Column(Store().MemTableDefaults, "GROUP"), (QStringList{"One", "Nine"}));
}

TEST_F(DataModuleMainTest, NumbersBeyondWhatTheFieldHoldsReadAsZeroAndTheRestIsRead)
{
  // The first three lie outside a signed 16-bit number, -32768 to 32767, and the fourth outside 32
  // bits as well. They must read as 0, not wrapped: 70000 cut to 16 bits would give 4464. The last
  // one is valid and shows that reading went on.
  const char* dialects[] = {"70000", "-40000", "32768", "99999999999", "3"};
  QByteArray text = "[Connections]\r\n";
  for (int row = 1; row <= int(std::size(dialects)); ++row)
    text += QStringLiteral("GUID%1={%1}\r\nALIAS%1=Profile %1\r\nSQLDIALECT%1=%2\r\n")
              .arg(row)
              .arg(QLatin1String(dialects[row - 1]))
              .toUtf8();
  // 3000000000 is above 2147483647, the largest signed 32-bit number, so the index of this default
  // cannot be held either; the row must come in all the same.
  text += "Count=5\r\n[Defaults]\r\nINDEX1=3000000000\r\nGROUP1=Far\r\nSQLDIALECT1=65536\r\nCount=1\r\n";
  const auto expectRead = [this](const char* AHow) {
    SCOPED_TRACE(AHow);
    TMemTable& profiles = Store().MemTableConnections;
    // A number that is refused must not leave the table in the middle of an edit.
    EXPECT_EQ(profiles.State(), dsBrowse);
    EXPECT_EQ(Profiles(), (QStringList{"Profile 1", "Profile 2", "Profile 3", "Profile 4", "Profile 5"}));
    EXPECT_EQ(Column(profiles, "SQLDIALECT"), (QStringList{"0", "0", "0", "0", "3"}));
  };

  const QString exchange = FFolder.Path(QStringLiteral("exchange.ini"));
  WriteFile(exchange, text);
  Store().ReadConnections(exchange, true, true);
  expectRead("imported");

  WriteFile(FFolder.IniFile(), text);
  // The module reads the file in its constructor. If that threw, Reload() would leave FStore empty
  // and the checks below would follow a null pointer, so this assertion is fatal.
  ASSERT_NO_THROW(Reload());
  expectRead("loaded at start");
  EXPECT_EQ(Column(Store().MemTableDefaults, "GROUP"), QStringList{"Far"});
  EXPECT_EQ(Column(Store().MemTableDefaults, "SQLDIALECT"), QStringList{"0"});
}

TEST_F(DataModuleMainTest, MissingEmptyAndOddCountsReadAsNoRows)
{
  // Nothing at all, a byte order mark alone, a count that is no number, a negative one, a missing
  // one, and a section of another name. Most have a GUID1, so it is the count or the section that
  // keeps the row out.
  const QByteArray files[] = {
    QByteArray(),
    QByteArray("\xEF\xBB\xBF"),
    QByteArray("[Connections]\r\nCount=abc\r\nGUID1={A}\r\n"),
    QByteArray("[Connections]\r\nCount=-1\r\nGUID1={A}\r\n"),
    QByteArray("[Connections]\r\nGUID1={A}\r\n"),
    QByteArray("[Other]\r\nCount=2\r\nGUID1={A}\r\n"),
  };
  EXPECT_TRUE(Store().MemTableConnections.IsEmpty()) << "no settings file";
  for (const QByteArray& text : files)
  {
    WriteFile(FFolder.IniFile(), text);
    Reload();
    EXPECT_TRUE(Store().MemTableConnections.IsEmpty()) << text.constData();
  }
}

TEST_F(DataModuleMainTest, DefaultsAreRenumberedInListOrderWithTheirPasswordScrambled)
{
  // Added in the opposite order of their numbers. The list sorts by INDEX, so 7 comes before 12
  // and they are written as 1 and 2.
  AddDefault({{"INDEX", 12}, {"GROUP", QStringLiteral("Second")}, {"PASSWORD", QStringLiteral("two")}});
  AddDefault({{"INDEX", 7}, {"GROUP", QStringLiteral("First")}, {"PASSWORD", QStringLiteral("one")}, {"SHOWPASSWORD", true}});
  Store().WriteDefaults();
  EXPECT_EQ(Read(QStringLiteral("Defaults"), QStringLiteral("INDEX1")), QStringLiteral("1"));
  EXPECT_EQ(Read(QStringLiteral("Defaults"), QStringLiteral("GROUP1")), QStringLiteral("First"));
  EXPECT_EQ(Read(QStringLiteral("Defaults"), QStringLiteral("INDEX2")), QStringLiteral("2"));
  // Unlike a profile's, a default's password is written without a flag asking for it: "two" comes
  // back below although its SHOWPASSWORD is off.
  EXPECT_EQ(Read(QStringLiteral("Defaults"), QStringLiteral("PASSWORD1")), ScramblePassword(QStringLiteral("one")));
  EXPECT_EQ(Read(QStringLiteral("Defaults"), QStringLiteral("Count")), QStringLiteral("2"));
  // Two rows of twelve fields, and Count.
  EXPECT_EQ(Keys(QStringLiteral("Defaults")).size(), 25);
  Reload();
  EXPECT_EQ(Column(Store().MemTableDefaults, "GROUP"), (QStringList{"First", "Second"}));
  EXPECT_EQ(Column(Store().MemTableDefaults, "PASSWORD"), (QStringList{"one", "two"}));
  EXPECT_EQ(Column(Store().MemTableDefaults, "SHOWPASSWORD"), (QStringList{"True", "False"}));
}

TEST_F(DataModuleMainTest, RowsThatAFilterOfTheListHidesAreWrittenAllTheSame)
{
  for (const char* name : {"Alpha", "Beta", "Gamma"})
    AddProfile({{"GUID", QStringLiteral("{%1}").arg(QLatin1String(name))}, {"PROFILE", QLatin1String(name)}});
  // This one is left out for its VISIBLE value, which is a property of the profile, not for the
  // filter.
  AddProfile({{"GUID", QStringLiteral("{Hidden}")}, {"PROFILE", QStringLiteral("Hidden")}, {"VISIBLE", false}});
  AddDefault({{"INDEX", 1}, {"GROUP", QStringLiteral("First")}});
  AddDefault({{"INDEX", 2}, {"GROUP", QStringLiteral("Second")}});
  // As a search typed into a list leaves its table.
  const auto showOnly = [](TMemTable& ATable, const char* AField, const char* AValue) {
    // The filter outlives this call, so it must not refer to the lambda's parameters. It copies
    // the two pointers, which lead to string literals and stay valid.
    ATable.OnFilterRecord = [AField, AValue](TDataSet& ADataSet, bool& AAccept) {
      AAccept = ADataSet.FieldByName(QLatin1String(AField)).AsString() == QLatin1String(AValue);
    };
    ATable.SetFiltered(true);
  };
  showOnly(Store().MemTableConnections, "PROFILE", "Beta");
  showOnly(Store().MemTableDefaults, "GROUP", "Second");

  const QString exported = FFolder.Path(QStringLiteral("export.ini"));
  // Given a file name, the profiles go to that file; the defaults go to the settings file.
  Store().WriteConnections(exported);
  Store().WriteDefaults();
  // Of four profiles three are written: the filter showing only Beta does not count, being hidden
  // does.
  EXPECT_EQ(Read(QStringLiteral("Connections"), QStringLiteral("Count"), exported), QStringLiteral("3"));
  for (int row = 1; row <= 3; ++row)
    EXPECT_EQ(Read(QStringLiteral("Connections"), QStringLiteral("ALIAS%1").arg(row), exported),
              QLatin1String(std::array{"Alpha", "Beta", "Gamma"}[row - 1]));
  EXPECT_EQ(Read(QStringLiteral("Defaults"), QStringLiteral("Count")), QStringLiteral("2"));
  EXPECT_EQ(Read(QStringLiteral("Defaults"), QStringLiteral("GROUP1")), QStringLiteral("First"));
  // Writing has to see all rows and then put the filter and the current row back, or the list on
  // screen would change under the user.
  EXPECT_EQ(Profiles(), QStringList{"Beta"}) << "the filter stays";
  EXPECT_EQ(Current("PROFILE"), QStringLiteral("Beta"));
  EXPECT_EQ(Column(Store().MemTableDefaults, "GROUP"), QStringList{"Second"});
}

TEST_F(DataModuleMainTest, RowThatCannotBeWrittenIsReportedAndLeftOut)
{
  // The names sort in the order the rows are added, so the good row comes first, the two refused
  // ones lie in the middle and the last one shows that writing goes on after them.
  AddProfile({{"GUID", QStringLiteral("{1}")}, {"PROFILE", QStringLiteral("A good one")}});
  // Written as it is, this value would end its own line and put a further key, PASSWORD9, into the
  // section.
  AddProfile({{"GUID", QStringLiteral("{2}")}, {"PROFILE", QStringLiteral("Broken")},
              {"DATABASE", QStringLiteral("/data/x.fdb\r\nPASSWORD9=injected")}});
  // Both values hold a NUL, but only SERVER is named in the message: PARAMS can carry one, since
  // it is encoded.
  AddProfile({{"GUID", QStringLiteral("{3}")}, {"PROFILE", QStringLiteral("Cut")},
              {"SERVER", QStringLiteral("host") + QChar(0) + QStringLiteral("tail")},
              {"PARAMS", QStringLiteral("num_buffers=1") + QChar(0)}});
  AddProfile({{"GUID", QStringLiteral("{4}")}, {"PROFILE", QStringLiteral("Last")},
              {"PARAMS", QStringLiteral("a") + QChar(0) + QStringLiteral("b")}});
  // In place before the call, so the messages are collected here.
  TMessageCapture boxes;
  Store().WriteConnections();
  // Fatal, since both messages are read by index below.
  ASSERT_EQ(boxes.Messages().size(), 2u);
  EXPECT_EQ(boxes.Messages()[0].Text, QStringLiteral("\"Broken\" was not saved: its DATABASE holds a line break."));
  EXPECT_EQ(boxes.Messages()[1].Text, QStringLiteral("\"Cut\" was not saved: its SERVER holds a NUL character."));
  // The two rows written are numbered 1 and 2; the refused ones leave no gap.
  EXPECT_EQ(Read(QStringLiteral("Connections"), QStringLiteral("Count")), QStringLiteral("2"));
  EXPECT_EQ(Read(QStringLiteral("Connections"), QStringLiteral("ALIAS2")), QStringLiteral("Last"));
  EXPECT_FALSE(Keys(QStringLiteral("Connections")).contains(QStringLiteral("PASSWORD9")));
  EXPECT_EQ(Store().MemTableConnections.RecordCount(), 4) << "the rows stay in the table";
  Reload();
  ASSERT_TRUE(Store().MemTableConnections.Locate(QStringLiteral("GUID"), QStringLiteral("{4}")));
  EXPECT_EQ(Current("PARAMS"), QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << "PARAMS keeps a NUL encoded";
}

TEST_F(DataModuleMainTest, FilesThatHoldPasswordsAreReadableByTheirOwnerOnly)
{
  const QString exported = FFolder.Path(QStringLiteral("export.ini"));
  // An older export with a section of its own and a count that no longer fits, to see what writing
  // keeps and what it replaces.
  WriteFile(exported, "[Other]\r\nkeep=me\r\n\r\n[Connections]\r\nCount=7\r\n");
  // Opens the file to group and others first, so the check below shows that writing narrows the
  // rights of an existing file and not just those of a new one.
  QFile::setPermissions(exported, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
  AddProfile({{"GUID", QLatin1String(SalesGuid)}, {"PROFILE", QStringLiteral("Sales")},
              {"PASSWORD", QStringLiteral("secret")}, {"SAVEPASSWORD", true}});
  Store().WriteConnections();
  Store().WriteConnections(exported);
  // For a file the current user owns, Qt reports the user's rights beside the owner's, so both
  // pairs of flags are expected.
  const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
  EXPECT_EQ(QFile::permissions(FFolder.IniFile()), ownerOnly);
  EXPECT_EQ(QFile::permissions(exported), ownerOnly) << "also when it replaces an older file";
  // Only the connections section is replaced; other sections of the file survive.
  EXPECT_EQ(Read(QStringLiteral("Other"), QStringLiteral("keep"), exported), QStringLiteral("me"));
  EXPECT_EQ(Read(QStringLiteral("Connections"), QStringLiteral("Count"), exported), QStringLiteral("1"));
  EXPECT_EQ(Read(QStringLiteral("Connections"), QStringLiteral("PASSWORD1"), exported), ScramblePassword(QStringLiteral("secret")));
}

namespace {

// An exchange file with a changed Sales, a new Books, an entry without GUID, Books once
// more and an entry with a blank GUID.
class ImportTest : public DataModuleMainTest
{
protected:
  // Sales is in both the list and the file, and its USERNAME only in the list; Zeta is only in the
  // list. This way an import that touches too much shows as well as one that does too little.
  void SetUp() override
  {
    AddProfile({{"GUID", QLatin1String(SalesGuid)}, {"PROFILE", QStringLiteral("Sales")},
                {"SERVER", QStringLiteral("old")}, {"USERNAME", QStringLiteral("KEEP")}});
    AddProfile({{"GUID", QStringLiteral("{Z}")}, {"PROFILE", QStringLiteral("Zeta")}});
    FFile = FFolder.Path(QStringLiteral("exchange.ini"));
    // All three arguments are put in at once, so a percent sign in the scrambled password could
    // not be taken for a placeholder. The second GUID is used for entries 3 and 4, which makes
    // them the same profile.
    WriteFile(FFile, QStringLiteral("[Connections]\r\n"
                                    "GUID1=%1\r\nALIAS1=Sales renamed\r\nSERVER1=new\r\n"
                                    "ALIAS2=no guid\r\n"
                                    "GUID3=%2\r\nALIAS3=Books\r\nPASSWORD3=%3\r\nSAVEPASSWORD3=True\r\n"
                                    "GUID4=%2\r\nALIAS4=Books again\r\n"
                                    "GUID5=\r\nALIAS5=blank guid\r\n"
                                    "Count=5\r\n")
                       .arg(QLatin1String(SalesGuid), QLatin1String(BooksGuid), ScramblePassword(QStringLiteral("pw")))
                       .toUtf8());
  }

  QString FFile;
};

} // namespace

TEST_F(ImportTest, UpdatesAndAddsByGUIDAsAsked)
{
  // With both flags on, entry 3 adds Books and entry 4, having the same GUID, then updates it to
  // "Books again". With adding alone the first one stays. The expected names are in the table's
  // order, which ignores letter case, so "blank guid" comes before "Books".
  const struct
  {
    bool AddMissing;
    bool UpdateExisting;
    const char* Profiles;
  } cases[] = {
    {false, true, "Sales renamed,Zeta"},
    {true, false, "blank guid,Books,no guid,Sales,Zeta"},
    {true, true, "blank guid,Books again,no guid,Sales renamed,Zeta"},
    {false, false, "Sales,Zeta"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Profiles);
    Store().ReadConnections(FFile, c.AddMissing, c.UpdateExisting);
    EXPECT_EQ(Profiles().join(QLatin1Char(',')), QLatin1String(c.Profiles));
    EXPECT_EQ(Store().MemTableConnections.RecNo(), 1) << "ends on the first row";
    ASSERT_TRUE(Store().MemTableConnections.Locate(QStringLiteral("GUID"), QLatin1String(SalesGuid)));
    EXPECT_EQ(Current("SERVER"), c.UpdateExisting ? QStringLiteral("new") : QStringLiteral("old"));
    // Nothing in the file speaks of a user name, so updating Sales must leave it alone.
    EXPECT_EQ(Current("USERNAME"), QStringLiteral("KEEP")) << "a key the file lacks leaves the field";
    if (c.AddMissing)
    {
      ASSERT_TRUE(Store().MemTableConnections.Locate(QStringLiteral("GUID"), QLatin1String(BooksGuid)));
      // The file holds the scrambled form; the table must hold the plain one.
      EXPECT_EQ(Current("PASSWORD"), QStringLiteral("pw"));
      const QStringList guids = Column(Store().MemTableConnections, "GUID");
      // Sales, Zeta, Books and the two entries without a GUID make five rows; two of them sharing
      // a GUID would make the set smaller.
      EXPECT_EQ(QSet<QString>(guids.begin(), guids.end()).size(), 5) << "a new GUID for each entry without one";
    }
    // Back to the two profiles of the start.
    Store().MemTableConnections.First();
    // Delete() moves on to the following row by itself, so Next() is called only for a row that
    // stays; calling it after both would skip rows.
    while (!Store().MemTableConnections.Eof())
      if (Current("GUID") != QLatin1String(SalesGuid) && Current("GUID") != QLatin1String("{Z}"))
        Store().MemTableConnections.Delete();
      else
        Store().MemTableConnections.Next();
    ASSERT_TRUE(Store().MemTableConnections.Locate(QStringLiteral("GUID"), QLatin1String(SalesGuid)));
    // Only Sales needs its old values back, as no entry of the file has Zeta's GUID.
    Store().MemTableConnections.Edit();
    Store().FConnectionFieldPROFILE->SetAsString(QStringLiteral("Sales"));
    Store().FConnectionFieldSERVER->SetAsString(QStringLiteral("old"));
    Store().MemTableConnections.Post();
  }
  // Importing changes the table alone; saving is a separate call.
  EXPECT_FALSE(QFile::exists(FFolder.IniFile())) << "importing writes no settings file";
}

TEST_F(ImportTest, AnEntryRefusedHalfWayLeavesTheListAsItWas)
{
  TMemTable& profiles = Store().MemTableConnections;
  // Refuses the third entry at the moment it is posted. By then the first has updated Sales and
  // the second has been added.
  profiles.BeforePost = [](TDataSet& ATable) {
    if (ATable.FieldByName(QStringLiteral("PROFILE")).AsString() == QLatin1String("Books"))
      throw EDatabaseError(QStringLiteral("refused"));
  };
  EXPECT_THROW(Store().ReadConnections(FFile, true, true), EDatabaseError);
  // Taken away again so that it cannot interfere with anything done to the table below.
  profiles.BeforePost = nullptr;
  // The half-made row must be cancelled, the controls enabled again and the sort order put back,
  // also when the import ends with an exception.
  EXPECT_EQ(profiles.State(), dsBrowse);
  EXPECT_FALSE(profiles.ControlsDisabled());
  EXPECT_EQ(profiles.SortOrder(), QStringLiteral("GROUP;PROFILE"));
  EXPECT_EQ(Profiles(), (QStringList{"no guid", "Sales renamed", "Zeta"})) << "the entries before the refused one are in";
}

TEST_F(ImportTest, ALongListImportsInAMomentEachProfileOnce)
{
  // Half the entries of the file meet a profile in the list and half are new, so both finding and
  // adding are done in bulk.
  constexpr int Kept = 4000;
  // Pads the row number to twelve digits: row 1 ends in 000000000001. Each row thus has a GUID
  // that can be made again for the file.
  const auto guid = [](int ARow) { return QStringLiteral("{00000000-0000-4000-8000-%1}").arg(ARow, 12, 10, QLatin1Char('0')); };
  TMemTable& profiles = Store().MemTableConnections;
  const QString order = profiles.SortOrder();
  // Sorting is off while the list is filled, so that posting need not keep thousands of rows in
  // order, and the old order is set again afterwards.
  profiles.SetSortOrder(QString());
  for (int row = 1; row <= Kept; ++row)
    AddProfile({{"GUID", guid(row)}, {"GROUP", QStringLiteral("G%1").arg(row % 7)}, {"PROFILE", QStringLiteral("Old %1").arg(row)}});
  profiles.SetSortOrder(order);
  // Every profile of the list once more, renamed, and as many new ones.
  QByteArray text = "[Connections]\r\n";
  // Numbers 1 to 4000 repeat the GUIDs of the list and 4001 to 8000 are new.
  for (int row = 1; row <= 2 * Kept; ++row)
    text += QStringLiteral("GUID%1=%2\r\nALIAS%1=New %1\r\n").arg(row).arg(guid(row)).toUtf8();
  text += "Count=" + QByteArray::number(2 * Kept) + "\r\n";
  WriteFile(FFile, text);

  QElapsedTimer timer;
  timer.start();
  Store().ReadConnections(FFile, true, true);
  // A wide limit, meant for cost that grows with the square: searching the list from its start for
  // each entry could take 8000 times 8000 comparisons.
  EXPECT_LT(timer.elapsed(), 10000);
  // The 8000 of the file and the two profiles from SetUp.
  EXPECT_EQ(profiles.RecordCount(), 2 * Kept + 2);
  const QStringList names = Profiles();
  EXPECT_EQ(names.filter(QStringLiteral("Old ")).size(), 0) << "each kept profile updated";
  EXPECT_EQ(names.filter(QStringLiteral("New ")).size(), 2 * Kept);
}

namespace {

// New profiles from options, over two defaults.
class AddConnectionTest : public DataModuleMainTest
{
protected:
  // The two options are shared by the whole process, so their values are saved before they are
  // changed, and TearDown() restores them even when a test ends with a failed assertion. Trying to
  // connect is off, which keeps these tests from needing a server.
  void SetUp() override
  {
    FSavedTryToConnect = OptionsContainer()->DefaultConnectionTryToConnect();
    FSavedUseFirst = OptionsContainer()->DefaultConnectionUseFirst();
    OptionsContainer()->SetDefaultConnectionTryToConnect(false);
    OptionsContainer()->SetDefaultConnectionUseFirst(true);
    // Added before the default with INDEX 1, so a test that gets "Second" has taken the order of
    // adding for the order of the list.
    AddDefault({{"INDEX", 2}, {"GROUP", QStringLiteral("Second")}, {"SERVER", QStringLiteral("two")}});
    // The dialect is 1 because a new row already starts with 3; otherwise one could not tell
    // whether the default was applied.
    AddDefault({{"INDEX", 1},
                {"GROUP", QStringLiteral("First")},
                {"SERVER", QStringLiteral("srv")},
                {"PROTOCOL", QStringLiteral("TCP")},
                {"PORT", QStringLiteral("3050")},
                {"USERNAME", QStringLiteral("SYSDBA")},
                {"PASSWORD", QStringLiteral("masterkey")},
                {"CLIENTLIBRARY", QStringLiteral("libfbclient.so")},
                {"ROLE", QStringLiteral("R")},
                {"CHARSET", QStringLiteral("WIN1252")},
                {"SQLDIALECT", 1}});
  }
  void TearDown() override
  {
    OptionsContainer()->SetDefaultConnectionTryToConnect(FSavedTryToConnect);
    OptionsContainer()->SetDefaultConnectionUseFirst(FSavedUseFirst);
  }

  bool FSavedTryToConnect = false;
  bool FSavedUseFirst = false;
};

} // namespace

TEST_F(AddConnectionTest, ProfileIsNamedAfterTheFileAndFilledFromTheFirstDefault)
{
  // Not trying to connect, a dropped file's profile lets the user pick its default; the
  // pick is closed by its frame, which leaves the first default chosen.
  bool asked = false;
  // Set up before the call, which does not return while its dialog is open. The cast tells the
  // expected dialog from any other that might show.
  WhenModalShown([&asked](QWidget& ADialog) {
    asked = dynamic_cast<TConnectionDefaultSelectionDialog*>(&ADialog) != nullptr;
    ADialog.close();
  });
  // The second argument ends up in the VISIBLE field, expected as "False" below.
  const QUuid guid = Store().AddNewConnection(QStringLiteral("/srv/data/Sales.FDB"), false);
  EXPECT_EQ(Store().MemTableConnections.State(), dsInsert) << "the caller posts";
  EXPECT_EQ(Current("GUID"), guid.toString(QUuid::WithBraces).toUpper());
  // 32 hex digits, four hyphens and two braces.
  EXPECT_EQ(Current("GUID").size(), 38);
  // The name is that of the file without folder and extension. The password is copied from the
  // default, yet SAVEPASSWORD stays off, so it would not be written to the file.
  const struct
  {
    const char* Field;
    const char* Value;
  } expected[] = {
    {"PROFILE", "Sales"}, {"DATABASE", "/srv/data/Sales.FDB"}, {"COLOR", "clNone"}, {"GROUP", "First"},
    {"SERVER", "srv"},    {"PROTOCOL", "TCP"},                 {"PORT", "3050"},    {"USERNAME", "SYSDBA"},
    {"PASSWORD", "masterkey"}, {"CLIENTLIBRARY", "libfbclient.so"}, {"ROLE", "R"}, {"CHARSET", "WIN1252"},
    {"SQLDIALECT", "1"},  {"VISIBLE", "False"},                {"SAVEPASSWORD", "False"},
  };
  EXPECT_TRUE(asked);
  for (const auto& e : expected)
    EXPECT_EQ(Current(e.Field), QLatin1String(e.Value)) << e.Field;
  // The row is only being inserted until this call; the next AddNewConnection() starts a row of
  // its own.
  Store().ConnectionPost();
  EXPECT_EQ(Store().MemTableConnections.State(), dsBrowse);
  // Without a file there is no name to derive, and the profile is visible.
  EXPECT_NE(Store().AddNewConnection(), guid);
  EXPECT_EQ(Current("PROFILE"), QStringLiteral("Unnamed"));
  EXPECT_EQ(Current("VISIBLE"), QStringLiteral("True"));
  Store().MemTableConnections.Cancel();
}

// Files dropped together each ask for their default, one dialog after the other: the
// dialog the first closed waits to be freed, and neither it nor a dialog it owns shows again.
TEST_F(AddConnectionTest, FilesAddedInOneGoEachAskForTheirDefault)
{
  // Compared, never followed: the first dialog is freed while the second shows.
  std::vector<const QWidget*> asked;
  std::vector<const QWidget*> owners;
  for (const QString& file : {QStringLiteral("/srv/data/Sales.fdb"), QStringLiteral("/srv/data/Books.fdb")})
  {
    // Set anew for every file, as each call of AddNewConnection() shows a dialog of its own.
    WhenModalShown([&](QWidget& ADialog) {
      asked.push_back(&ADialog);
      // The owner is noted while the dialog shows, since the dialog may no longer exist when the
      // checks are made.
      owners.push_back(ADialog.parentWidget());
      ADialog.close();
    });
    Store().AddNewConnection(file, false);
    Store().ConnectionPost();
  }
  // Fatal, because the checks below read the second entry.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_NE(asked[1], asked[0]);
  EXPECT_NE(owners[1], asked[0]) << "owned by a dialog that is freed";
}

TEST_F(AddConnectionTest, OptionsThatAreNotBlankWinOverTheDefault)
{
  // A path with backslashes must be split on every platform, and only the last extension goes:
  // Old.Archive.gdb becomes Old.Archive. The user name consists of blanks, so it counts as not
  // given and the default's SYSDBA is used.
  TConnectionOptions options = TConnectionOptions::New();
  options.Database = QStringLiteral("C:\\Data\\Old.Archive.gdb");
  options.Server = QStringLiteral("mine");
  options.Username = QStringLiteral(" \t");
  options.Password = QStringLiteral("pw");
  options.Charset = QStringLiteral("UTF8");
  options.Port = QStringLiteral("3051");
  // Differs from the default's 1, so the result shows which of the two won.
  options.SQLDialect = 3;
  Store().AddNewConnection(options);
  const struct
  {
    const char* Field;
    const char* Value;
  } expected[] = {
    {"PROFILE", "Old.Archive"}, {"SERVER", "mine"}, {"USERNAME", "SYSDBA"}, {"PASSWORD", "pw"},
    {"CHARSET", "UTF8"},        {"PORT", "3051"},   {"CLIENTLIBRARY", "libfbclient.so"},
    {"GROUP", "First"},         {"ROLE", "R"},      {"SQLDIALECT", "3"},  {"VISIBLE", "True"},
  };
  for (const auto& e : expected)
    EXPECT_EQ(Current(e.Field), QLatin1String(e.Value)) << e.Field;
  Store().MemTableConnections.Cancel();

  // A path of nothing but blanks and line breaks counts as no path.
  options.Database = QStringLiteral(" \r\n");
  Store().AddNewConnection(options);
  EXPECT_EQ(Current("PROFILE"), QStringLiteral("Unnamed"));
  Store().MemTableConnections.Cancel();
}

TEST_F(AddConnectionTest, WithoutDefaultsTheOptionsStillApply)
{
  Store().MemTableDefaults.EmptyTable();
  // With no defaults there is nothing to try, so both settings must end in the same row, made of
  // the options and the new-row values.
  for (const bool tryToConnect : {false, true})
  {
    TConnectionOptions options = TConnectionOptions::New();
    options.Database = QStringLiteral("/x/Sales.fdb");
    options.Username = QStringLiteral("ME");
    options.Visible = false;
    options.TryToConnect = tryToConnect;
    Store().AddNewConnection(options);
    EXPECT_EQ(Current("PROFILE"), QStringLiteral("Sales"));
    EXPECT_EQ(Current("USERNAME"), QStringLiteral("ME"));
    EXPECT_EQ(Current("VISIBLE"), QStringLiteral("False"));
    EXPECT_EQ(Current("SQLDIALECT"), QStringLiteral("3"));
    // Dropped, so that the second round starts with the same table.
    Store().MemTableConnections.Cancel();
  }
}

TEST_F(AddConnectionTest, CloneCopiesEveryField)
{
  AddProfile({{"GUID", QLatin1String(SalesGuid)}, {"PROFILE", QStringLiteral("Sales")}, {"PASSWORD", QStringLiteral("pw")},
              {"CHECKBOX", true}, {"SQLDIALECT", 1}, {"LASTCONNECT", QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC)},
              {"PARAMS", QStringLiteral("a\r\nb")}});
  // The values are kept beforehand, because cloning moves the table to a new row and the old one
  // can no longer be read through its fields.
  QVariantList original;
  for (int i = 0; i < Store().MemTableConnections.FieldCount(); ++i)
    original << Store().MemTableConnections.Fields(i).Value();
  Store().CloneConnection();
  EXPECT_EQ(Store().MemTableConnections.State(), dsInsert);
  // Every field is compared, GUID and check mark included: the clone shares the GUID of its
  // original until the caller gives it another.
  for (int i = 0; i < Store().MemTableConnections.FieldCount(); ++i)
    EXPECT_EQ(Store().MemTableConnections.Fields(i).Value(), original[i]) << Store().MemTableConnections.Fields(i).FieldName().toStdString();
  // Replaces the copied GUID before posting, so the two profiles can be told apart.
  Store().FConnectionFieldGUID->SetAsString(QStringLiteral("{copy}"));
  Store().ConnectionPost();
  EXPECT_EQ(Store().MemTableConnections.RecordCount(), 2);
}

TEST_F(AddConnectionTest, DeleteAsksWithTheProfileName)
{
  AddProfile({{"GUID", QLatin1String(SalesGuid)}, {"PROFILE", QStringLiteral("Sales")}});
  TMessageCapture boxes;
  // The answer is laid down before the call that asks.
  boxes.Answer(mrNo);
  EXPECT_FALSE(Store().DeleteConnection(true));
  EXPECT_EQ(boxes.OnlyText(), QStringLiteral("Delete connection \"Sales\"?"));
  EXPECT_EQ(boxes.Messages().front().DlgType, mtConfirmation);
  EXPECT_EQ(Store().MemTableConnections.RecordCount(), 1);
  boxes.Answer(mrYes);
  EXPECT_TRUE(Store().DeleteConnection(true));
  EXPECT_TRUE(Store().MemTableConnections.IsEmpty());
  AddProfile({{"GUID", QLatin1String(SalesGuid)}, {"PROFILE", QStringLiteral("Sales")}});
  EXPECT_TRUE(Store().DeleteConnection(false));
  // Three calls, two questions: the last one deleted without asking.
  EXPECT_EQ(boxes.Messages().size(), 2u) << "no question without confirmation";
}

TEST_F(AddConnectionTest, CheckConnectionsClearsMarksAndNeverLeavesTheListEmpty)
{
  // Called on an empty list, it adds a profile and posts it, so the list is ready to use
  // afterwards.
  Store().CheckConnections();
  EXPECT_EQ(Profiles(), (QStringList{"Unnamed"}));
  EXPECT_EQ(Store().MemTableConnections.State(), dsBrowse);
  // The group is the one the added profile got from the first default, so all three stand in one
  // group and sort by name: a, b, Unnamed.
  AddProfile({{"GUID", QStringLiteral("{b}")}, {"GROUP", QStringLiteral("First")}, {"PROFILE", QStringLiteral("b")}, {"CHECKBOX", true}});
  AddProfile({{"GUID", QStringLiteral("{a}")}, {"GROUP", QStringLiteral("First")}, {"PROFILE", QStringLiteral("a")}, {"CHECKBOX", true}});
  Store().CheckConnections();
  EXPECT_EQ(Column(Store().MemTableConnections, "CHECKBOX"), (QStringList{"False", "False", "False"}));
  // Clearing the marks walks through the rows and has to end on the first.
  EXPECT_EQ(Store().MemTableConnections.RecNo(), 1);
}

TEST_F(AddConnectionTest, FindConnectionNeedsNameAndDatabase)
{
  // The first profile is named after its database file, as a new profile is. The second has a name
  // of its own, so its path alone must not be enough.
  AddProfile({{"GUID", QLatin1String(SalesGuid)}, {"PROFILE", QStringLiteral("Sales")}, {"DATABASE", QStringLiteral("/data/Sales.fdb")}});
  AddProfile({{"GUID", QLatin1String(BooksGuid)}, {"PROFILE", QStringLiteral("Renamed")}, {"DATABASE", QStringLiteral("/data/Books.fdb")}});
  QUuid guid;
  EXPECT_TRUE(Store().FindConnection(QStringLiteral("/data/Sales.fdb"), guid));
  EXPECT_EQ(guid, QUuid::fromString(QLatin1String(SalesGuid)));
  // Finding a profile also makes it the current row.
  EXPECT_EQ(Current("PROFILE"), QStringLiteral("Sales"));
  EXPECT_FALSE(Store().FindConnection(QStringLiteral("/data/Books.fdb"), guid)) << "named otherwise";
  // The name would fit here, but the path does not: both have to match.
  EXPECT_FALSE(Store().FindConnection(QStringLiteral("/other/Sales.fdb"), guid));
}

TEST_F(AddConnectionTest, CreateConnectionsSkipsUnknownGUIDsAndIgnoresTheCaseOfHexDigits)
{
  AddProfile({{"GUID", QLatin1String(SalesGuid)}, {"PROFILE", QStringLiteral("Sales")}, {"PASSWORD", QStringLiteral("x")}});
  AddProfile({{"GUID", QLatin1String(BooksGuid)}, {"PROFILE", QStringLiteral("Books")}, {"PASSWORD", QStringLiteral("x")}});
  TStringList list;
  // Each entry has the form number=GUID; the profile is looked up by the part after the equals
  // sign.
  list.Add(QStringLiteral("1=%1").arg(QLatin1String(SalesGuid)));
  list.Add(QStringLiteral("2={00000000-0000-0000-0000-000000000000}"));
  list.Add(QStringLiteral("3=%1").arg(QString::fromLatin1(BooksGuid).toLower()));
  const auto connections = Store().CreateConnections(list);
  // The unknown GUID leaves no empty place in the result, so the places of the list and of the
  // result do not correspond: the third entry is the second connection.
  ASSERT_EQ(connections.size(), 2u);
  EXPECT_EQ(connections[0]->Profile(), QStringLiteral("Sales"));
  EXPECT_EQ(connections[0]->GUID(), QLatin1String(SalesGuid));
  EXPECT_EQ(connections[1]->Profile(), QStringLiteral("Books"));

  // Takes out the third entry, Books; of the two left, one is unknown.
  list.Delete(2);
  EXPECT_EQ(Store().CreateConnections(list).size(), 1u);
}

TEST_F(AddConnectionTest, TryToConnectTakesTheFirstDefaultThatConnects)
{
  TServerTestDatabase server;
  // Leaves the test here when no server can be used, as the rest needs a real connection.
  SKIP_WITHOUT_SERVER(server);
  Store().MemTableDefaults.EmptyTable();
  // The first default has a port where no server is expected, the second fits the test server, and
  // the third has a wrong password. The second must be taken: the search passes over one that
  // fails and stops at one that connects.
  AddDefault({{"INDEX", 1}, {"GROUP", QStringLiteral("Unreachable")}, {"SERVER", QStringLiteral("127.0.0.1")},
              {"PORT", QStringLiteral("1")}, {"USERNAME", QStringLiteral("SYSDBA")}, {"PASSWORD", QStringLiteral("x")}});
  AddDefault({{"INDEX", 2}, {"GROUP", QStringLiteral("Server")}, {"SERVER", QStringLiteral("localhost")},
              {"PROTOCOL", QStringLiteral("TCP")}, {"USERNAME", QStringLiteral("sysdba")},
              {"PASSWORD", server.Password()}, {"CHARSET", QStringLiteral("UTF8")}, {"SQLDIALECT", 3}});
  AddDefault({{"INDEX", 3}, {"GROUP", QStringLiteral("Third")}, {"SERVER", QStringLiteral("localhost")},
              {"USERNAME", QStringLiteral("SYSDBA")}, {"PASSWORD", QStringLiteral("wrong")}});
  // SetUp() switched this off; TearDown() puts back the value from before.
  OptionsContainer()->SetDefaultConnectionTryToConnect(true);
  Store().AddNewConnection(server.Path(), true);
  EXPECT_EQ(Current("GROUP"), QStringLiteral("Server"));
  EXPECT_EQ(Current("SERVER"), QStringLiteral("localhost"));
  EXPECT_EQ(Current("CHARSET"), QStringLiteral("UTF8"));
  EXPECT_EQ(Current("USERNAME"), QStringLiteral("sysdba"));
  EXPECT_EQ(Current("PASSWORD"), server.Password());
  Store().MemTableConnections.Cancel();

  // Moves to the second row, the only default that connects, and deletes it, so the first and the
  // third are left and both fail.
  Store().MemTableDefaults.First();
  Store().MemTableDefaults.Next();
  Store().MemTableDefaults.Delete();
  Store().AddNewConnection(server.Path(), true);
  EXPECT_EQ(Current("GROUP"), QStringLiteral("Third")) << "none connects: the last default tried stays";
  // The values of a default that failed are kept, so the user has something to correct instead of
  // an empty row.
  EXPECT_EQ(Current("PASSWORD"), QStringLiteral("wrong"));
  Store().MemTableConnections.Cancel();
}
