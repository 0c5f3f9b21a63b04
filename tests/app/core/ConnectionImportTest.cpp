/*
 * Checks how connection profiles come in from other tools' lists and from an exported ini file,
 * and how the export writes them. The fixture redirects the user data folder to a temporary one
 * and gives the store a single default record, so each test can place a list on disk, run an
 * import and read the store's table back. The two list readers are also tested without the store:
 * they return entries whose unset fields are empty optionals, and the import lays the set ones
 * over the default record. The dialogs of the GUID import are answered by handlers that have to be
 * in place before the import is called, because it waits for them.
 */
#include "app/core/Reredure.Connection.Import.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.Dialog.Connection.Import.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.Crypt.h"
#include "common/RoRuvazo.IniFile.h"
#include "platform/FileDialogs.h"
#include "platform/MessageDialog.h"
#include "tests/app/core/ModalDialogs.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/QStringPrint.h"
#include "tests/support/TestFiles.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <set>

namespace {

// A connection store over its own settings file, one default, and a user data folder
// of its own in which the other tools' lists are put.
class ConnectionImportTest : public ::testing::Test
{
protected:
  // qgetenv gives a null array when the variable is not set. The destructor relies on this to tell
  // "not set" from "set but empty".
  ConnectionImportTest() : FSavedDataHome(qgetenv("XDG_DATA_HOME"))
  {
    qputenv("XDG_DATA_HOME", FDataHome.path().toLocal8Bit());
    // The option belongs to the container shared by the whole process, so the old value is kept
    // and the destructor puts it back.
    FSavedUseFirst = OptionsContainer()->DefaultConnectionUseFirst();
    OptionsContainer()->SetDefaultConnectionUseFirst(true);
    // The default's server and password differ from those in the lists below, so a test can tell a
    // kept default from an imported value: "db.office" can only come from here.
    TMemTable& defaults = FStore.MemTableDefaults;
    defaults.Append();
    defaults.FieldByName(QStringLiteral("GROUP")).SetAsString(QStringLiteral("Office"));
    defaults.FieldByName(QStringLiteral("SERVER")).SetAsString(QStringLiteral("db.office"));
    defaults.FieldByName(QStringLiteral("PROTOCOL")).SetAsString(QStringLiteral("TCP"));
    defaults.FieldByName(QStringLiteral("USERNAME")).SetAsString(QStringLiteral("SYSDBA"));
    defaults.FieldByName(QStringLiteral("PASSWORD")).SetAsString(QStringLiteral("default-secret"));
    defaults.FieldByName(QStringLiteral("CHARSET")).SetAsString(QStringLiteral("WIN1252"));
    defaults.Post();
  }
  ~ConnectionImportTest() override
  {
    OptionsContainer()->SetDefaultConnectionUseFirst(FSavedUseFirst);
    // The round trip test installs a handler that holds references to its own local variables, so
    // it must not stay installed after the test.
    SetFileDialogHandler(nullptr);
    if (FSavedDataHome.isNull())
      qunsetenv("XDG_DATA_HOME");
    else
      qputenv("XDG_DATA_HOME", FSavedDataHome);
  }

  // The ASSERT leaves just this helper, not the calling test. The file is closed when the helper
  // returns, so an import that follows reads the complete content; an existing file of the same
  // name is replaced.
  void WriteFile(const QString& AName, const QByteArray& AContent)
  {
    QDir().mkpath(QFileInfo(AName).path());
    QFile file(AName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AContent);
  }

  // The profiles' values of a field, in the table's order (group, then profile).
  QStringList Column(const char* AField)
  {
    // Walking the table moves its current record to the end, so a test that goes on to use Field
    // has to call Locate again first.
    QStringList values;
    TMemTable& table = FStore.MemTableConnections;
    for (table.First(); !table.Eof(); table.Next())
      values << table.FieldByName(QLatin1String(AField)).AsString();
    return values;
  }
  // Makes the profile the current record, which is the one Field reads.
  bool Locate(const QString& AProfile)
  {
    return FStore.MemTableConnections.Locate(QStringLiteral("PROFILE"), AProfile);
  }
  QString Field(const char* AName) { return FStore.MemTableConnections.FieldByName(QLatin1String(AName)).AsString(); }

  QTemporaryDir FDataHome;
  QByteArray FSavedDataHome;
  // Declared before FStore so that the settings folder is ready when the store is made and still
  // there when the store is destroyed.
  TSettingsTestFolder FFolder;
  TMainDataModule FStore;
  bool FSavedUseFirst = true;
};

// The other tool's ini list, written in Windows-1252 as that tool writes it.
const char InterbaseQueryList[] =
  "[Connections]\r\n"
  "Count=2\r\n"
  "Alias1=Caf\xE9\r\n"
  "Group1=Sales\r\n"
  "Server1=ibserver\r\n"
  "Filename1=C:\\Data\\SALES.GDB\r\n"
  "Protocol1=3\r\n"
  "Username1=ANNA\r\n"
  "Password1=never-taken\r\n"
  "Role1=CLERK\r\n"
  "Charset1=WIN1252\r\n"
  "SQLDialect1=1\r\n"
  "Parameters1=lc_messages=en\r\n"
  "Alias2=Books\r\n"
  "Protocol2=0\r\n"
  "[Other]\r\n"
  "Alias3=not an entry\r\n";

} // namespace

// The first entry fills every key, the second just its alias and protocol. Alias3 stands in
// another section and must not become a third record.
TEST_F(ConnectionImportTest, InterbaseQueryListAddsEachEntryOverTheDefault)
{
  WriteFile(InterbaseQueryFileName(), InterbaseQueryList);
  EXPECT_TRUE(InterbaseQueryFileName().endsWith(QStringLiteral("/MiTeC/Interbase Query/IBConnections.ini")));
  ASSERT_TRUE(ImportInterbaseQueryConnections());

  ASSERT_EQ(FStore.MemTableConnections.RecordCount(), 2);
  ASSERT_TRUE(Locate(QStringLiteral("Caf\u00E9")));
  // Protocol 3 becomes "Local". The list's own password is passed over in favour of the default's,
  // and the byte E9 of the alias has arrived as the letter é.
  const std::pair<const char*, const char*> first[] = {
    {"GROUP", "Sales"},     {"SERVER", "ibserver"},  {"DATABASE", "C:\\Data\\SALES.GDB"}, {"PROTOCOL", "Local"},
    {"USERNAME", "ANNA"},   {"ROLE", "CLERK"},       {"CHARSET", "WIN1252"},              {"SQLDIALECT", "1"},
    {"PARAMS", "lc_messages=en"}, {"PASSWORD", "default-secret"}, {"COLOR", "clNone"},
  };
  for (const auto& [field, value] : first)
    EXPECT_EQ(Field(field), QString::fromUtf8(value)) << field;

  ASSERT_TRUE(Locate(QStringLiteral("Books")));
  // Keys missing from an entry do not fall back to the default: the server is empty although the
  // default has "db.office", the group becomes "Ungrouped" and the dialect 3.
  const std::pair<const char*, const char*> second[] = {
    {"GROUP", "Ungrouped"}, {"SERVER", ""}, {"DATABASE", ""},     {"PROTOCOL", "TCP"},
    {"USERNAME", ""},       {"CHARSET", ""}, {"SQLDIALECT", "3"}, {"PARAMS", ""},
  };
  for (const auto& [field, value] : second)
    EXPECT_EQ(Field(field), QLatin1String(value)) << field << ": protocol 0 keeps the default's, the rest is set";
  // The import must leave no record open for editing.
  EXPECT_EQ(FStore.MemTableConnections.State(), dsBrowse);
}

// Tests the reader alone, without the store. One string is collected for each entry read, so the
// length of the list checks the number of entries as well as their protocols.
TEST_F(ConnectionImportTest, InterbaseQueryProtocolsAndCounts)
{
  // Protocols 9 and -1 leave the field unset, shown here as an empty string. In the first case
  // with the huge count, entries 1 and 3 are read: number 2 has no keys, NoSuchKey5 is no known
  // key and the number in Alias07 has a leading zero. Entry 150000 is still found, as it lies
  // within its count, while Alias9 lies beyond a count of 2. A missing or negative count gives no
  // entries.
  const struct
  {
    const char* Text;
    QStringList Protocols;
  } cases[] = {
    {"[Connections]\nCount=4\nProtocol1=1\nProtocol2=2\nProtocol3=9\nProtocol4=-1\n",
     {"NetBEUI", "SPX", "", ""}},
    // A count far beyond the entries reads the entries that are there, and no more.
    {"[Connections]\nCount=2000000000\nAlias1=a\nGroup3=c\nNoSuchKey5=x\nAlias07=y\n", {"", ""}},
    {"[Connections]\nCount=2000000000\nAlias1=a\nProtocol150000=1\n", {"", "NetBEUI"}},
    {"[Connections]\nCount=2\nAlias9=beyond the count\n", {}},
    {"[Connections]\nAlias1=no count\n", {}},
    {"[Connections]\nCount=-5\nAlias1=x\n", {}},
    {"[Other]\nCount=3\nAlias1=x\n", {}},
  };
  for (const auto& c : cases)
  {
    const QString name = FDataHome.filePath(QStringLiteral("list.ini"));
    WriteFile(name, c.Text);
    // Opened anew in each round, after the file has been rewritten, so that no round sees the keys
    // of the one before.
    TIniFile ini(name, TEncoding::ANSI());
    const std::vector<TImportedConnection> read = ReadInterbaseQueryConnections(ini);
    QStringList protocols;
    for (const TImportedConnection& entry : read)
      protocols << entry.Protocol.value_or(QString());
    EXPECT_EQ(protocols, c.Protocols) << c.Text;
  }
}

// Both lists are missing because the fixture's data folder starts empty. The second capture is
// made for the second import, so its OnlyText sees the DBeaver message without the earlier one.
TEST_F(ConnectionImportTest, MissingListsGiveTheirMessages)
{
  TMessageCapture boxes;
  EXPECT_FALSE(ImportInterbaseQueryConnections());
  EXPECT_EQ(boxes.OnlyText(), QStringLiteral("Interbase Query (IBQ) connection information not found."));
  EXPECT_EQ(boxes.Messages().front().DlgType, mtError);

  TMessageCapture dbeaver;
  EXPECT_FALSE(ImportDBeaverConnections());
  EXPECT_TRUE(dbeaver.OnlyText().startsWith(QStringLiteral("Cannot open file \""))) << dbeaver.OnlyText().toStdString();
  EXPECT_TRUE(FStore.MemTableConnections.IsEmpty());
}

namespace {

// One expected entry. Profile is compared as a value, with "<unset>" standing in for a missing
// name, so an empty Profile means that the name key was found with an empty value.
struct TScanned
{
  QString Profile;
  const char* Server;   // null: not set, the default's stays
  const char* Database; // null: not set
  const char* Charset;  // null: not set
};

// The sizes are compared with ASSERT because the loop uses the index of one list in the other.
// Just the first 200 characters of the text are printed, which keeps the ten megabyte case
// readable when it fails.
void ExpectScan(const QString& AText, const std::vector<TScanned>& AExpected)
{
  const std::vector<TImportedConnection> found = ScanDBeaverDataSources(AText);
  ASSERT_EQ(found.size(), AExpected.size()) << AText.left(200).toStdString();
  // An empty optional is not equal to any string, so a non-null expectation also checks that the
  // field is set. Null demands that it is not set, which an empty string would not satisfy.
  const auto same = [](const std::optional<QString>& AValue, const char* AExpected) {
    return AExpected ? AValue == QString::fromUtf8(AExpected) : !AValue;
  };
  for (std::size_t i = 0; i < found.size(); ++i)
  {
    EXPECT_EQ(found[i].Profile.value_or(QStringLiteral("<unset>")), AExpected[i].Profile) << i;
    EXPECT_TRUE(same(found[i].Server, AExpected[i].Server)) << i << " " << found[i].Server.value_or(QStringLiteral("<unset>")).toStdString();
    EXPECT_TRUE(same(found[i].Database, AExpected[i].Database)) << i << " " << found[i].Database.value_or(QStringLiteral("<unset>")).toStdString();
    EXPECT_TRUE(same(found[i].Charset, AExpected[i].Charset)) << i << " " << found[i].Charset.value_or(QStringLiteral("<unset>")).toStdString();
    // The scan leaves these fields to the default record in every case tested here.
    EXPECT_FALSE(found[i].Group || found[i].Protocol || found[i].Username || found[i].SQLDialect) << i;
  }
}

// A raw string, so the backslashes are exactly those of the file. The entry under
// "connection-types" has a name and a host too, and must not be taken for a connection.
const char DBeaverSources[] = R"({
	"folders": {},
	"connections": {
		"jaybird-1": {
			"provider": "jdbc",
			"name": "Local employees",
			"configuration": {
				"host": "localhost",
				"port": "3050",
				"database": "C:\\Data\\\\Firebird\\EMPLOYEE.FDB",
				"encoding": "UTF8"
			}
		},
		"jaybird-2": {
			"name": "Remote sales",
			"configuration": {
				"host": "db.example.org",
				"database": "/srv/fb/sales.fdb",
				"encoding": "WIN1250"
			}
		},
		"jaybird-3": {
			"name": "Loopback",
			"configuration": {
				"host": " 127.0.0.1 ",
				"database": "a\\\\b"
			}
		}
	},
	"connection-types": {
		"dev": {
			"name": "Development",
			"host": "types.example"
		}
	}
})";

} // namespace

TEST_F(ConnectionImportTest, DBeaverScanTakesNameHostDatabaseAndEncoding)
{
  ExpectScan(QString::fromUtf8(DBeaverSources),
             {{QStringLiteral("Local employees"), nullptr, R"(C:\Data\\Firebird\EMPLOYEE.FDB)", "UTF8"},
              {QStringLiteral("Remote sales"), "db.example.org", "/srv/fb/sales.fdb", "WIN1250"},
              {QStringLiteral("Loopback"), nullptr, R"(a\\b)", nullptr}});
}

// The keys are looked for in the order name, host, database, encoding, each after the last one
// found. With the order name, encoding, database, host, the host is found first and nothing is
// left behind it, so the other two stay unset. A key that is absent does not move the search on:
// entry B has no host but still gets its database. In the case of backslash runs, the nine of the
// database become five, four pairs and a single one, while the five of the name stay.
TEST_F(ConnectionImportTest, DBeaverScanEdgeCases)
{
  const QString tenMegabytes(10 * 1024 * 1024, QLatin1Char('x'));
  const struct
  {
    const char* Title;
    QString Text;
    std::vector<TScanned> Expected;
  } cases[] = {
    {"no stop marker", QStringLiteral(R"({"name": "A", "host": "h1"} {"name": "B", "database": "d"})"),
     {{QStringLiteral("A"), "h1", nullptr, nullptr}, {QStringLiteral("B"), nullptr, "d", nullptr}}},
    {"a name after the marker", QStringLiteral(R"("name": "A" "connection-types" "name": "B")"),
     {{QStringLiteral("A"), nullptr, nullptr, nullptr}}},
    {"a key of the next entry is not taken", QStringLiteral(R"("name": "A", "name": "B", "host": "h", "encoding": "E")"),
     {{QStringLiteral("A"), nullptr, nullptr, nullptr}, {QStringLiteral("B"), "h", nullptr, "E"}}},
    {"keys in another order are looked for after each other",
     QStringLiteral(R"("name": "A", "encoding": "E", "database": "d", "host": "h")"),
     {{QStringLiteral("A"), "h", nullptr, nullptr}}},
    {"a value without a closing quote runs to the end", QStringLiteral(R"("name": "A", "host": "far)"),
     {{QStringLiteral("A"), "far", nullptr, nullptr}}},
    {"a key at the very end", QStringLiteral(R"("name": ")"), {{QString(), nullptr, nullptr, nullptr}}},
    {"a key without its blank", QStringLiteral(R"("name":"A")"), {}},
    {"a key without a closing quote", QStringLiteral(R"("name: "A")"), {}},
    {"runs of backslashes", QStringLiteral(R"("name": "\\\\\", "database": "\\\\\\\\\")"),
     {{QStringLiteral(R"(\\\\\)"), nullptr, R"(\\\\\)", nullptr}}},
    {"other escapes stay", QStringLiteral(R"("name": "tab\tnew\u0041", "database": "x\/y")"),
     {{QStringLiteral(R"(tab\tnew\u0041)"), nullptr, R"(x\/y)", nullptr}}},
    {"the value begins beyond the marker", QStringLiteral(R"("connection-types" "name": "B")"), {}},
    {"ten megabytes without quotes", tenMegabytes, {}},
    {"empty", QString(), {}},
  };
  for (const auto& c : cases)
  {
    // The checks fail inside ExpectScan, so the title is needed to tell which case it was.
    SCOPED_TRACE(c.Title);
    ExpectScan(c.Text, c.Expected);
  }
}

// A second import of the same file adds its three entries again instead of matching them by name.
TEST_F(ConnectionImportTest, DBeaverFileImportsOverTheDefaultAndTwiceGivesNewGuids)
{
  WriteFile(DBeaverFileName(), DBeaverSources);
  EXPECT_TRUE(DBeaverFileName().endsWith(QStringLiteral("/DBeaverData/workspace6/General/.dbeaver/data-sources.json")));
  ASSERT_TRUE(ImportDBeaverConnections());
  ASSERT_TRUE(ImportDBeaverConnections());
  // All six records are in the group "Office", so the order shown is that of the profile names,
  // with the two copies of each side by side.
  EXPECT_EQ(Column("PROFILE"), QStringList({QStringLiteral("Local employees"), QStringLiteral("Local employees"),
                                            QStringLiteral("Loopback"), QStringLiteral("Loopback"),
                                            QStringLiteral("Remote sales"), QStringLiteral("Remote sales")}));
  const QStringList guids = Column("GUID");
  EXPECT_EQ(std::set<QString>(guids.begin(), guids.end()).size(), 6u);
  // The two local entries set no server, so they show the default's; this also holds where the
  // file says "localhost".
  EXPECT_EQ(Column("SERVER"), QStringList({QStringLiteral("db.office"), QStringLiteral("db.office"),
                                           QStringLiteral("db.office"), QStringLiteral("db.office"),
                                           QStringLiteral("db.example.org"), QStringLiteral("db.example.org")}));
  // Positions 2 and 3 are the two copies of "Loopback", the entry that has no encoding.
  EXPECT_EQ(Column("CHARSET").mid(2, 2), QStringList({QStringLiteral("WIN1252"), QStringLiteral("WIN1252")}))
    << "an entry without an encoding keeps the default's";
  EXPECT_EQ(Column("GROUP"), QStringList(6, QStringLiteral("Office")));
  EXPECT_EQ(Column("PORT"), QStringList(6, QString())) << "the port is not taken over";
}

// The first file starts with the UTF-8 byte order mark, which must not appear in the text. The
// second holds the same two letters as the single bytes FC and DF, which are not valid UTF-8, and
// has to give the same text.
TEST_F(ConnectionImportTest, DBeaverFileInUtf8OrWindows1252)
{
  WriteFile(DBeaverFileName(), "\xEF\xBB\xBF{\"name\": \"Gr\xC3\xBC\xC3\x9F\"}");
  EXPECT_EQ(LoadDBeaverDataSources(DBeaverFileName()), QStringLiteral("{\"name\": \"Gr\u00FC\u00DF\"}"));
  WriteFile(DBeaverFileName(), "{\"name\": \"Gr\xFC\xDF\"}");
  EXPECT_EQ(LoadDBeaverDataSources(DBeaverFileName()), QStringLiteral("{\"name\": \"Gr\u00FC\u00DF\"}"));
}

TEST_F(ConnectionImportTest, ImportDialogNeedsAChoice)
{
  TConnectionImportDialog dialog(nullptr);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import connections by GUID"));
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(dialog.CheckBoxAddMissing->text(), QStringLiteral(" Add missing connections"));
  EXPECT_EQ(dialog.CheckBoxUpdateExisting->text(), QStringLiteral(" Update existing connections"));
  EXPECT_FALSE(dialog.GetAddMissing());
  EXPECT_FALSE(dialog.GetUpdateExisting());
  EXPECT_FALSE(dialog.ButtonOK->isEnabled()) << "both boxes unchecked cannot be confirmed";
  dialog.grab().save(QStringLiteral("/tmp/reredure_import_dialog.png"));
  QTest::mouseClick(dialog.CheckBoxUpdateExisting, Qt::LeftButton);
  EXPECT_TRUE(dialog.ButtonOK->isEnabled());
  EXPECT_TRUE(dialog.GetUpdateExisting());
  // Moves the check from one box to the other, which shows that either box alone is enough for OK,
  // before the last click clears both.
  QTest::mouseClick(dialog.CheckBoxAddMissing, Qt::LeftButton);
  QTest::mouseClick(dialog.CheckBoxUpdateExisting, Qt::LeftButton);
  EXPECT_TRUE(dialog.ButtonOK->isEnabled());
  QTest::mouseClick(dialog.CheckBoxAddMissing, Qt::LeftButton);
  EXPECT_FALSE(dialog.ButtonOK->isEnabled());
  dialog.grab().save(QStringLiteral("/tmp/reredure_import_dialog_unchecked.png"));
}

// Exports two profiles, changes the store, then imports the same file with each of the two
// choices. The GUID decides which record an entry belongs to, as the profile's name is changed in
// between.
TEST_F(ConnectionImportTest, ExportAndImportByGuidRoundTrip)
{
  TMemTable& profiles = FStore.MemTableConnections;
  // Gives each profile a password made from its name, so that a search of the exported bytes can
  // tell which one leaked through.
  const auto add = [&](const char* AGuid, const char* AProfile, bool ASavePassword) {
    profiles.Append();
    profiles.FieldByName(QStringLiteral("GUID")).SetAsString(QLatin1String(AGuid));
    profiles.FieldByName(QStringLiteral("GROUP")).SetAsString(QStringLiteral("Exported"));
    profiles.FieldByName(QStringLiteral("PROFILE")).SetAsString(QLatin1String(AProfile));
    profiles.FieldByName(QStringLiteral("PASSWORD")).SetAsString(QStringLiteral("pw-") + QLatin1String(AProfile));
    profiles.FieldByName(QStringLiteral("SAVEPASSWORD")).SetAsBoolean(ASavePassword);
    profiles.Post();
  };
  add("{11111111-1111-4111-8111-111111111111}", "Kept", true);
  add("{22222222-2222-4222-8222-222222222222}", "Secret", false);

  const QString exchange = FDataHome.filePath(QStringLiteral("exchange/Connections.ini"));
  QDir().mkpath(QFileInfo(exchange).path());
  std::vector<TFileDialogRequest> requests;
  // Answers the save and the open dialogs alike with the same path, and records what was asked
  // for, so each call below can check that exactly one dialog was used.
  SetFileDialogHandler([&](const TFileDialogRequest& ARequest) {
    requests.push_back(ARequest);
    return TFileDialogAnswer{true, exchange, 1};
  });
  ExportConnections(nullptr);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].Save);
  EXPECT_EQ(requests[0].Title, QStringLiteral("Save as"));
  EXPECT_EQ(requests[0].FileName, QStringLiteral("Connections"));
  EXPECT_EQ(requests[0].Filter, QStringLiteral("INI files (*.ini)|*.ini"));
  EXPECT_EQ(requests[0].DefaultExt, QStringLiteral("ini"));

  const QByteArray written = ReadTestFile(exchange);
  EXPECT_FALSE(written.contains("pw-Kept")) << "a stored password is scrambled";
  EXPECT_FALSE(written.contains("pw-Secret"));
  {
    TIniFile ini(exchange);
    EXPECT_EQ(UnscramblePassword(ini.ReadString(QStringLiteral("Connections"), QStringLiteral("PASSWORD1"), QString())),
              QStringLiteral("pw-Kept"));
    // The number at the end of the key is the entry's. The second profile does not save its
    // password, so the key itself is missing rather than empty.
    EXPECT_FALSE(ini.ValueExist(QStringLiteral("Connections"), QStringLiteral("PASSWORD2")));
  }

  // Changed here after the export: the import by GUID updates one and adds the other.
  profiles.Locate(QStringLiteral("PROFILE"), QStringLiteral("Kept"));
  // After these steps the store holds a single record, with the second GUID and the name
  // "Renamed".
  profiles.Delete();
  profiles.Locate(QStringLiteral("PROFILE"), QStringLiteral("Secret"));
  profiles.Edit();
  profiles.FieldByName(QStringLiteral("PROFILE")).SetAsString(QStringLiteral("Renamed"));
  profiles.Post();

  // The rounds build on each other. Adding brings "Kept" back and leaves "Renamed" alone; updating
  // then finds the renamed record by its GUID and gives it the exported name "Secret" again.
  const struct
  {
    bool Add;
    bool Update;
    QStringList Profiles;
  } cases[] = {
    {true, false, {QStringLiteral("Kept"), QStringLiteral("Renamed")}},
    {false, true, {QStringLiteral("Kept"), QStringLiteral("Secret")}},
  };
  for (const auto& c : cases)
  {
    requests.clear();
    // Armed before the import, which does not return until the dialog is closed. The cast to a
    // reference throws if some other window is shown.
    WhenModalShown([&c](QWidget& ADialog) {
      auto& dialog = dynamic_cast<TConnectionImportDialog&>(ADialog);
      dialog.CheckBoxAddMissing->setChecked(c.Add);
      dialog.CheckBoxUpdateExisting->setChecked(c.Update);
      QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
    });
    ASSERT_TRUE(ImportReredureConnections(nullptr));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].Save);
    EXPECT_EQ(requests[0].Title, QStringLiteral("Open"));
    EXPECT_EQ(Column("PROFILE"), c.Profiles);
  }
  ASSERT_TRUE(Locate(QStringLiteral("Kept")));
  EXPECT_EQ(Field("GUID"), QStringLiteral("{11111111-1111-4111-8111-111111111111}"));
  // The password written in scrambled form comes back as plain text in the store.
  EXPECT_EQ(Field("PASSWORD"), QStringLiteral("pw-Kept"));

  // Cancelling the choice imports nothing.
  profiles.EmptyTable();
  // The file dialog is still answered by the handler, so the Escape key reaches the choice that
  // follows it.
  WhenModalShown([](QWidget& ADialog) { QTest::keyClick(&ADialog, Qt::Key_Escape); });
  EXPECT_FALSE(ImportReredureConnections(nullptr));
  EXPECT_TRUE(profiles.IsEmpty());
}
