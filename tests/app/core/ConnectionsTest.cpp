/*
 * Checks how a stored profile row becomes a connection: a test posts a row to the store's table,
 * CreateConnection reads the row the table stands on, and the result is compared field by field.
 * The first group of tests never connects and covers the mapping, including spellings and numbers
 * that fall back to another value. The second group opens real embedded databases to check what
 * shows up after connecting: server version, reopened queries, paths in several scripts, and
 * refused parameters. The settings folder, the store and the test database are fixture members, so
 * they are built afresh for each test.
 */
#include "app/core/Reredure.Connections.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.Encoding.h"
#include "platform/Convert.h"
#include "platform/Firebird.Error.h"
#include "platform/Firebird.Query.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/support/FirebirdTestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Profiles in the connection store's table, each made into a connection.
class ConnectionsTest : public ::testing::Test
{
protected:
  // A posted profile with these values over the new-row ones.
  void AddProfile(const std::vector<std::pair<const char*, QVariant>>& AValues)
  {
    // Append starts the new row, the loop overwrites the named fields, and Post ends the edit.
    // Fields a test leaves out keep their new-row values, so a test that depends on a field should
    // set it.
    FStore.MemTableConnections.Append();
    for (const auto& [name, value] : AValues)
      FStore.MemTableConnections.FieldByName(QLatin1String(name)).SetValue(value);
    FStore.MemTableConnections.Post();
  }

  std::unique_ptr<TConnection> Create(const std::vector<std::pair<const char*, QVariant>>& AValues)
  {
    // The table still stands on the row just posted, and that is the row CreateConnection reads.
    // Nothing removes earlier rows, so a test that calls this in a loop adds one profile per pass.
    AddProfile(AValues);
    return CreateConnection(FStore.MemTableConnections);
  }

  // Members are built in order of declaration, so the folder must stay above the store: a data
  // module finds its stored profiles on construction, as the restart test relies on. It is also
  // destroyed after the store.
  TSettingsTestFolder FFolder;
  TMainDataModule FStore;
};

} // namespace

TEST_F(ConnectionsTest, EveryFieldOfTheProfileReachesTheConnection)
{
  // The values are picked to expose mix-ups: the two title flags are opposites, the dialect is 1
  // rather than the fallback 3, and the protocol is not the fallback TCP.
  const auto connection = Create({{"GUID", QStringLiteral("{5B7E0C4A-2D1F-4E8B-9A3C-6F1D2E3B4A5C}")},
                                  {"GROUP", QStringLiteral("Work")},
                                  {"PROFILE", QStringLiteral("Sales")},
                                  {"PROFILESHOWINTITLE", false},
                                  {"SERVER", QStringLiteral("db.example.com")},
                                  {"SERVERSHOWINTITLE", true},
                                  {"DATABASE", QStringLiteral("/data/sales.fdb")},
                                  {"PROTOCOL", QStringLiteral("NetBEUI")},
                                  {"PORT", QStringLiteral("3051")},
                                  {"USERNAME", QStringLiteral("SYSDBA")},
                                  {"PASSWORD", QStringLiteral("masterkey")},
                                  {"CLIENTLIBRARY", QStringLiteral("/opt/fb/libfbclient.so")},
                                  {"ROLE", QStringLiteral("RDB$ADMIN")},
                                  {"CHARSET", QStringLiteral("WIN1252")},
                                  {"SQLDIALECT", 1},
                                  {"TRUSTEDAUTHENTICATION", true},
                                  {"NODBTRIGGERS", true},
                                  {"PARAMS", QStringLiteral("num_buffers=200\r\n\r\nlc_messages=x\nprocess_name=r")},
                                  {"SAVEPASSWORD", true},
                                  {"CONNECTPROMPT", false},
                                  {"COLOR", QStringLiteral("clRed")}});
  const TConnection& c = *connection;
  EXPECT_EQ(c.GUID(), QStringLiteral("{5B7E0C4A-2D1F-4E8B-9A3C-6F1D2E3B4A5C}"));
  EXPECT_EQ(c.Group(), QStringLiteral("Work"));
  EXPECT_EQ(c.Profile(), QStringLiteral("Sales"));
  EXPECT_FALSE(c.ProfileShowInTitle());
  EXPECT_EQ(c.Server(), QStringLiteral("db.example.com"));
  EXPECT_TRUE(c.ServerShowInTitle());
  EXPECT_EQ(c.Database(), QStringLiteral("/data/sales.fdb"));
  EXPECT_EQ(c.Options().Protocol, TIBCProtocol::NetBEUI);
  EXPECT_EQ(c.Port(), QStringLiteral("3051"));
  EXPECT_EQ(c.Username(), QStringLiteral("SYSDBA"));
  EXPECT_EQ(c.Password(), QStringLiteral("masterkey"));
  EXPECT_EQ(c.ClientLibrary(), QStringLiteral("/opt/fb/libfbclient.so"));
  EXPECT_EQ(c.Options().Role, QStringLiteral("RDB$ADMIN"));
  EXPECT_EQ(c.Options().Charset, QStringLiteral("WIN1252"));
  // This compares pointers, so it also requires GetCharsetEncoding to return the same object each
  // time it is asked for a character set.
  EXPECT_EQ(c.Encoding(), GetCharsetEncoding(QStringLiteral("WIN1252")));
  EXPECT_FALSE(c.Options().UseUnicode);
  EXPECT_EQ(c.SQLDialect(), 1);
  EXPECT_TRUE(c.Options().TrustedAuthentication);
  EXPECT_TRUE(c.Options().NoDBTriggers);
  // PARAMS mixes CRLF and LF line ends and holds a blank line. Both endings split the text and the
  // blank line is dropped, which leaves three entries.
  EXPECT_EQ(c.Params(), (QStringList{"num_buffers=200", "lc_messages=x", "process_name=r"}));
  EXPECT_TRUE(c.SavePassword());
  // A password is present and CONNECTPROMPT is false, so no prompt is wanted. The handler checked
  // next is attached all the same.
  EXPECT_FALSE(c.LoginPrompt());
  EXPECT_TRUE(bool(c.OnConnectPrompt)) << "the shared login prompt is attached";
  EXPECT_EQ(c.Color(), clRed);
  EXPECT_EQ(c.Index(), 1);
  EXPECT_FALSE(c.AutoCommit());
  EXPECT_FALSE(c.Connected());
}

TEST_F(ConnectionsTest, DefaultTransactionIsReadOnlyReadCommittedAndOwnedByTheConnection)
{
  const auto connection = Create({{"GUID", QStringLiteral("{1}")}, {"PASSWORD", QStringLiteral("x")}});
  TIBCTransaction* transaction = connection->DefaultTransaction();
  EXPECT_EQ(transaction->DefaultConnection(), connection.get());
  EXPECT_EQ(transaction->IsolationLevel(), TIBCIsolationLevel::ReadOnlyReadCommitted);
  // The second argument chooses the kind: false gives a writable read committed transaction, apart
  // from the read-only default one. The test holds plain pointers and frees neither, as the
  // connection owns them.
  TIBCTransaction* writable = CreateTransaction(*connection, false);
  EXPECT_EQ(writable->DefaultConnection(), connection.get());
  EXPECT_EQ(writable->IsolationLevel(), TIBCIsolationLevel::ReadCommitted);
  EXPECT_NE(writable, transaction);
}

TEST_F(ConnectionsTest, CharacterSetGivesEncodingAndUnicodeMode)
{
  // Names match without regard to case or surrounding blanks, as "utf8" and " none " show. NONE is
  // turned into Unicode mode and talks UTF8, while an unknown name such as XYZ is passed on
  // unchanged, with UTF-8 as the encoding but Unicode mode off.
  const struct
  {
    const char* Charset;
    TEncoding* Encoding;
    bool UseUnicode;
    const char* Talks;
  } cases[] = {
    {"WIN1252", GetCharsetEncoding(QStringLiteral("WIN1252")), false, "WIN1252"},
    {"utf8", TEncoding::UTF8(), true, "UTF8"},
    {"NONE", TEncoding::UTF8(), true, "UTF8"},
    {" none ", TEncoding::UTF8(), true, "UTF8"},
    {"", TEncoding::UTF8(), false, "NONE"},
    {"XYZ", TEncoding::UTF8(), false, "XYZ"},
    {"SJIS_0208", GetCharsetEncoding(QStringLiteral("SJIS_0208")), false, "SJIS_0208"},
    {"EUCJ_0208", GetCharsetEncoding(QStringLiteral("EUCJ_0208")), false, "EUCJ_0208"},
  };
  for (const auto& c : cases)
  {
    const auto connection = Create({{"CHARSET", QString::fromUtf8(c.Charset)}, {"PASSWORD", QStringLiteral("x")}});
    EXPECT_EQ(connection->Encoding(), c.Encoding) << c.Charset;
    EXPECT_EQ(connection->Options().UseUnicode, c.UseUnicode) << c.Charset;
    EXPECT_EQ(connection->ConnectionCharset(), QLatin1String(c.Talks)) << c.Charset;
  }
  // The loop takes its expected encodings from the same lookup, so it would still pass if that
  // lookup returned a wrong one. The fixed code pages rule that out for the two Japanese sets.
  EXPECT_EQ(GetCharsetEncoding(QStringLiteral("SJIS_0208"))->CodePage(), 932);
  EXPECT_EQ(GetCharsetEncoding(QStringLiteral("EUCJ_0208"))->CodePage(), 20932);
}

TEST_F(ConnectionsTest, ProtocolDialectAndPromptFollowTheirFields)
{
  // Dialects 1 to 3 are kept and others, such as 0, 7 and -1, become 3. An unknown protocol such
  // as "pigeon" becomes TCP. The prompt is wanted if the profile asks for it or the password is
  // blank, and " \t" counts as blank.
  const struct
  {
    const char* Protocol;
    int Dialect;
    const char* Password;
    bool ConnectPrompt;
    TIBCProtocol WantProtocol;
    int WantDialect;
    bool WantPrompt;
  } cases[] = {
    {"Local", 3, "x", false, TIBCProtocol::Local, 3, false},
    {"NetBEUI", 1, "x", true, TIBCProtocol::NetBEUI, 1, true},
    {"tcp", 2, "", false, TIBCProtocol::TCP, 2, true},
    {"", 0, " \t", false, TIBCProtocol::TCP, 3, true},
    {"SPX", 7, "x", false, TIBCProtocol::SPX, 3, false},
    {"pigeon", -1, "", true, TIBCProtocol::TCP, 3, true},
  };
  for (const auto& c : cases)
  {
    const auto connection = Create({{"PROTOCOL", QString::fromUtf8(c.Protocol)},
                                    {"SQLDIALECT", c.Dialect},
                                    {"PASSWORD", QString::fromUtf8(c.Password)},
                                    {"CONNECTPROMPT", c.ConnectPrompt}});
    EXPECT_EQ(connection->Options().Protocol, c.WantProtocol) << c.Protocol;
    EXPECT_EQ(connection->SQLDialect(), c.WantDialect) << c.Dialect;
    EXPECT_EQ(connection->LoginPrompt(), c.WantPrompt) << c.Password << " " << c.ConnectPrompt;
  }
}

TEST_F(ConnectionsTest, ColourNamesNumbersAndNone)
{
  // A colour may be a name, a decimal number or a hexadecimal number after "$", so "$00FF8000"
  // gives 0x00FF8000. Blanks around a name are ignored.
  const struct
  {
    const char* Text;
    TColor Color;
  } cases[] = {
    {"clRed", clRed}, {"clSkyBlue", clSkyBlue}, {"255", 255}, {"$00FF8000", 0x00FF8000},
    {"", clNone},     {"clNone", clNone},       {" clBlue ", clBlue},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Create({{"COLOR", QString::fromUtf8(c.Text)}, {"PASSWORD", QStringLiteral("x")}})->Color(), c.Color)
      << c.Text;
  try
  {
    Create({{"COLOR", QStringLiteral("reddish")}});
    // FAIL records the failure and returns from the test without throwing, so the handler below
    // cannot swallow it. The handler is there because the message text is checked, not just the
    // type.
    FAIL() << "a colour that is none was taken";
  }
  catch (const EConvertError& e)
  {
    EXPECT_EQ(e.Message(), QStringLiteral("'reddish' is not a valid colour"));
  }
}

namespace {

// A profile of an embedded database file.
class EmbeddedConnectionsTest : public ConnectionsTest
{
protected:
  // The password is filled in because a blank one would by itself turn the login prompt on, and
  // these tests connect with nobody there to answer.
  std::unique_ptr<TConnection> CreateEmbedded(const QString& APath, const QString& AParams = QString())
  {
    return Create({{"DATABASE", APath},
                   {"PROTOCOL", QStringLiteral("Local")},
                   {"USERNAME", QStringLiteral("SYSDBA")},
                   {"PASSWORD", QStringLiteral("embedded")},
                   {"CHARSET", QStringLiteral("UTF8")},
                   {"PARAMS", AParams}});
  }

  // Built after the inherited folder and store and destroyed before them. Connections are locals
  // of the tests, so they are gone before the database is.
  TFirebirdTestDatabase FDatabase;
};

} // namespace

TEST_F(EmbeddedConnectionsTest, Firebird3DatabaseIsFB3OrGreater)
{
  const auto connection = CreateEmbedded(FDatabase.Path());
  // This has to come before Connect, since afterwards the same call succeeds.
  EXPECT_THROW(connection->IsClientFB3OrGreater(), EDAError) << "asks the server, so needs a connection";
  connection->Connect();
  // 12 is the major version of the on-disk structure that Firebird 3 writes.
  EXPECT_EQ(connection->ODSMajorVersion(), 12);
  EXPECT_TRUE(connection->IsClientFB3OrGreater());
  EXPECT_TRUE(connection->DefaultTransaction()->ReadOnly());
}

TEST_F(EmbeddedConnectionsTest, OpenDataSetsOpensOnlyTheQueriesTheDisconnectClosed)
{
  const auto connection = CreateEmbedded(FDatabase.Path());
  connection->Connect();
  const QString sql = QStringLiteral("select rdb$relation_name from rdb$relations order by 1");
  // Four queries in different states: open at the disconnect, never opened, opened by hand after
  // the reconnect, and holding nothing but white space as SQL.
  TIBCQuery closed(connection.get());
  closed.SetSQL(sql);
  closed.Open();
  TIBCQuery never(connection.get());
  never.SetSQL(sql);
  TIBCQuery open(connection.get());
  open.SetSQL(sql);
  TIBCQuery blank(connection.get());
  blank.SetSQL(QStringLiteral(" \r\n "));
  connection->Disconnect();
  connection->Connect();
  open.Open();
  // Opening puts the query on record 1 and moving by 3 leads to record 4. Had OpenDataSets opened
  // it again, it would be back at the start, so the record number tells the two apart.
  open.MoveBy(3);
  connection->OpenDataSets();
  EXPECT_TRUE(closed.Active());
  EXPECT_FALSE(never.Active()) << "a query that was not open is not opened unasked";
  EXPECT_EQ(open.RecNo(), 4) << "an open query is not opened again";
  EXPECT_FALSE(blank.Active());
}

TEST_F(EmbeddedConnectionsTest, DatabasePathWithNonASCIICharactersOpens)
{
  // The name mixes Western European and Japanese letters, which no single Windows ANSI code page
  // holds together, so a conversion through one on the way to the engine would lose some.
  const QString path = QFileInfo(FDatabase.Path()).dir().filePath(QStringLiteral("Prüfung ñ 日本.fdb"));
  {
    // The inner block destroys the creator before the profile's connection opens the file, which
    // leaves that connection alone on the database when it drops it.
    TIBCConnection creator;
    creator.SetDatabase(path);
    creator.SetUsername(QStringLiteral("SYSDBA"));
    creator.Options().Protocol = TIBCProtocol::Local;
    creator.CreateDatabase();
  }
  const auto connection = CreateEmbedded(path);
  connection->Connect();
  EXPECT_TRUE(connection->Connected());
  EXPECT_TRUE(connection->IsClientFB3OrGreater());
  connection->DropDatabase();
  EXPECT_FALSE(QFileInfo::exists(path));
}

// A profile named in Russian, German and Japanese, of a database in a folder so named,
// is stored in a settings folder so named and comes back from it as it was: the program
// started again finds it and opens its database.
TEST_F(EmbeddedConnectionsTest, AProfileNamedInOtherScriptsSurvivesARestartFromASettingsFolderSoNamed)
{
  const QString folder = QFileInfo(FFolder.IniFile()).dir().filePath(QStringLiteral("Настройки Größe 顧客"));
  ASSERT_TRUE(QDir().mkpath(folder));
  // StartupSettings is shared by the whole process. The store already exists here, yet its later
  // write lands in this folder, as the check for reredure.ini shows.
  StartupSettings().IniPath = folder;
  const QString path = QFileInfo(FDatabase.Path()).dir().filePath(QStringLiteral("Базы данных ü 😀.fdb"));
  // No connection has been opened yet, so the file is copied while at rest.
  ASSERT_TRUE(QFile::copy(FDatabase.Path(), path));
  const QString profile = QStringLiteral("Профиль «Größe» 顧客 😀");
  AddProfile({{"GUID", QStringLiteral("{3D2C1B0A-9F8E-4D7C-8B6A-5F4E3D2C1B0A}")},
              {"PROFILE", profile},
              {"GROUP", QStringLiteral("Группа Ümlaut")},
              {"DATABASE", path},
              {"PROTOCOL", QStringLiteral("Local")},
              {"USERNAME", QStringLiteral("SYSDBA")},
              {"PASSWORD", QStringLiteral("embedded")},
              {"SAVEPASSWORD", true},
              {"CONNECTPROMPT", false},
              {"CHARSET", QStringLiteral("UTF8")}});
  const QString guid = FStore.MemTableConnections.FieldByName(QStringLiteral("GUID")).AsString();
  FStore.WriteConnections();
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/reredure.ini")));
  {
    // A second data module stands in for the restarted program. It must be built after
    // WriteConnections, because it gets its rows from the stored settings and not from FStore.
    TMainDataModule restarted;
    // Locate also moves the table to the found row, which the field checks and CreateConnection
    // then read.
    ASSERT_TRUE(restarted.MemTableConnections.Locate(QStringLiteral("GUID"), guid));
    EXPECT_EQ(restarted.MemTableConnections.FieldByName(QStringLiteral("PROFILE")).AsString(), profile);
    EXPECT_EQ(restarted.MemTableConnections.FieldByName(QStringLiteral("GROUP")).AsString(), QStringLiteral("Группа Ümlaut"));
    EXPECT_EQ(restarted.MemTableConnections.FieldByName(QStringLiteral("DATABASE")).AsString(), path);
    const auto connection = CreateConnection(restarted.MemTableConnections);
    EXPECT_EQ(connection->Profile(), profile);
    connection->Connect();
    EXPECT_TRUE(connection->Connected());
    connection->Disconnect();
  }
  // The copy lies outside the fixture's own file name, so the test removes it, after the
  // disconnect has let go of it.
  QFile::remove(path);
}

TEST_F(EmbeddedConnectionsTest, UnknownParameterLineIsNamedInTheError)
{
  // Creating the connection does not reject the bad line; Connect does. A valid parameter comes
  // first, so the message has to pick out the right one.
  const auto connection = CreateEmbedded(FDatabase.Path(), QStringLiteral("num_buffers=100\r\nfast_mode=on"));
  try
  {
    connection->Connect();
    FAIL() << "connected with an unknown parameter";
  }
  catch (const EDAError& e)
  {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("fast_mode=on"))) << e.Message().toStdString();
  }
  EXPECT_FALSE(connection->Connected());
}
