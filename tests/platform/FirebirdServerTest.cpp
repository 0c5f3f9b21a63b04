/*
 * Checks the Firebird client classes against a live server on localhost. For each fixture test, a
 * new database is created through the raw client API, opened through TIBCConnection as often as
 * the test needs, and dropped at the end. The server's password and folder come from the
 * environment, and the fixture skips its tests when either is absent. The last test stands outside
 * the fixture, since it checks what happens when nothing answers.
 */
#include "tests/platform/FirebirdTestConnection.h"

#include "platform/Firebird.Error.h"

#include <QDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <ibase.h>

namespace {

// A database that the Firebird server started by test.sh creates and serves, in the
// folder that server may write to, dropped again afterwards.
class FirebirdServerTest : public ::testing::Test
{
protected:
  // FPath is set only after the skip check. TearDown runs after a skip too and takes an empty
  // FPath to mean that there is nothing to drop.
  void SetUp() override
  {
    FPassword = qEnvironmentVariable("REREDURE_FB_SERVER_PASSWORD");
    const QString folder = qEnvironmentVariable("REREDURE_FB_SERVER_DIR");
    if (FPassword.isEmpty() || folder.isEmpty())
      GTEST_SKIP() << "no Firebird server: test.sh starts one and sets REREDURE_FB_SERVER_PASSWORD and REREDURE_FB_SERVER_DIR";
    // The random name keeps tests apart, even when several processes use the same folder.
    FPath = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb"));
    // Both values go into quoted SQL literals as they are, so neither may contain a single quote.
    // One arg() call fills both places in a single pass, so a "%2" inside the path would stay as
    // it is.
    const QByteArray sql = QStringLiteral("CREATE DATABASE 'localhost:%1' USER 'SYSDBA' PASSWORD '%2' DEFAULT CHARACTER SET UTF8")
                             .arg(FPath, FPassword)
                             .toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // CREATE DATABASE runs with null handles and leaves the attachment to the new database in db.
    // The length 0 says that the text ends at its null byte.
    isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), SQL_DIALECT_V6, nullptr);
    ASSERT_FALSE(FirebirdStatusFailed(status)) << FirebirdStatusText(status).toStdString();
    isc_detach_database(status, &db);
  }

  // The tests hold their connections in local variables, so those are destroyed before this opens
  // the one that drops the database.
  void TearDown() override
  {
    if (FPath.isEmpty())
      return;
    auto connection = Connect();
    connection->DropDatabase();
    EXPECT_FALSE(connection->Connected()) << "the drop ends the attachment";
  }

  // A null APassword stands for the server's real password, so a caller can choose the character
  // set alone. An empty string that is not null is used as given. A refused login leaves as an
  // exception.
  std::unique_ptr<TIBCConnection> Connect(const QString& APassword = QString(), const QString& ACharset = QStringLiteral("UTF8"))
  {
    auto connection = std::make_unique<TIBCConnection>();
    connection->SetServer(QStringLiteral("localhost"));
    connection->SetDatabase(FPath);
    connection->SetUsername(QStringLiteral("SYSDBA"));
    connection->SetPassword(APassword.isNull() ? FPassword : APassword);
    connection->Options().Charset = ACharset;
    connection->Connect();
    return connection;
  }

  QString FPassword;
  QString FPath;
};

} // namespace

TEST_F(FirebirdServerTest, StatementsRunOverTheNetworkProtocol)
{
  auto connection = Connect();
  // The row of this very attachment shows whether the network was used. Only the start is
  // compared, because the server adds the IP version, as in "TCPv4".
  EXPECT_TRUE(QueryText(*connection, QStringLiteral("select mon$remote_protocol from mon$attachments where mon$attachment_id = current_connection"))
                .startsWith(QStringLiteral("TCP")));
  ExecuteCommitted(*connection, QStringLiteral("create table t (id integer, price numeric(18, 4), note blob sub_type text, ts timestamp)"));
  TIBCSQL insert(connection.get());
  insert.SetSQL(QStringLiteral("insert into t values (:id, :price, :note, :ts)"));
  // That is 100,001 characters but 100,002 bytes in UTF-8, more than the 65,535 bytes one blob
  // segment can hold. The last letter would be lost if characters were counted as bytes.
  const QString note = QString(100000, QLatin1Char('x')) + QStringLiteral("ä");
  for (int id = 1; id <= 3; ++id)
  {
    insert.ParamByName(QStringLiteral("id")).SetAsInteger(id);
    // The unscaled number and its scale: -12345678901234 with 4 decimals is -1234567890.1234.
    insert.ParamByName(QStringLiteral("price")).SetValue(QVariant::fromValue(TDecimal{-12345678901234, 4}));
    insert.ParamByName(QStringLiteral("note")).SetAsString(note);
    // Firebird keeps ten-thousandths of a second; a path through milliseconds would lose the final
    // 1.
    insert.ParamByName(QStringLiteral("ts")).SetAsString(QStringLiteral("2026-12-14 17:00:00.0001"));
    insert.Execute();
  }
  TIBCSQL select(connection.get());
  select.SetSQL(QStringLiteral("select id, price, note, ts from t order by id"));
  select.Execute();
  int rows = 0;
  while (select.Fetch())
  {
    ++rows;
    EXPECT_EQ(select.Fields(0).AsInteger(), rows);
    EXPECT_EQ(select.Fields(1).AsString(), QStringLiteral("-1234567890.1234"));
    EXPECT_EQ(select.Fields(2).AsString(), note);
    EXPECT_EQ(select.Fields(3).AsString(), QStringLiteral("2026-12-14 17:00:00.0001"));
  }
  // Without this count an empty result would pass, as the checks in the loop would never run.
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(connection->ODSMajorVersion(), 12);
  EXPECT_TRUE(connection->ServerVersionFull().contains(QStringLiteral("Firebird 3.0")));
}

// Over the network too, a source in letters the connection's character set lacks, cast to
// binary, comes as the bytes the database stores.
TEST_F(FirebirdServerTest, ATextCastToBinaryReadsAsStoredOverANarrowerConnection)
{
  // The long run of x makes the source larger than one blob segment, so it has to be read in
  // several pieces.
  const QString source = QStringLiteral("BEGIN\n  -- 日本語 %1\nEND").arg(QString(100000, u'x'));
  ExecuteCommitted(*Connect(), QStringLiteral("create procedure p as ") + source);
  auto narrow = Connect(QString(), QStringLiteral("WIN1252"));
  TIBCSQL select(narrow.get());
  // Firebird stores unquoted names in upper case, hence 'P' for the procedure created as p.
  select.SetSQL(QStringLiteral("select cast(rdb$procedure_source as blob sub_type binary) from rdb$procedures where rdb$procedure_name = 'P'"));
  select.Execute();
  ASSERT_TRUE(select.Fetch());
  // Comparing inside EXPECT_TRUE keeps a failure from printing both long texts.
  EXPECT_TRUE(select.Fields(0).AsBytes() == source.toUtf8());
}

TEST_F(FirebirdServerTest, WrongPasswordIsRefusedAndCommittedWorkStays)
{
  auto connection = Connect();
  ExecuteCommitted(*connection, QStringLiteral("create table t (id integer)"));
  ExecuteCommitted(*connection, QStringLiteral("insert into t values (7)"));
  const auto error = Raised<EIBCError>([&] { Connect(FPassword + QStringLiteral("x")); });
  ASSERT_TRUE(error) << "a wrong password connected";
  EXPECT_TRUE(error->Message().contains(QStringLiteral("Your user name and password are not defined"))) << error->Message().toStdString();
  // The first attachment must still work after the second login was refused.
  EXPECT_EQ(QueryText(*connection, QStringLiteral("select id from t")), QStringLiteral("7"));
  // A new attachment sees only committed rows, so the count of 1 shows that the insert was
  // committed.
  EXPECT_EQ(QueryText(*Connect(), QStringLiteral("select count(*) from t")), QStringLiteral("1"));
}

TEST_F(FirebirdServerTest, ErrorsKeepEveryMessageAndThePosition)
{
  auto connection = Connect();
  TIBCSQL statement(connection.get());
  statement.SetSQL(QStringLiteral("create procedure p returns (x integer) as\nbegin\n  select y from rdb$database into :x;\n  suspend;\nend"));
  const auto error = Raised<EIBCError>([&] { statement.Execute(); });
  ASSERT_TRUE(error);
  // The whole text is compared, so a message dropped from the chain, or put in another order,
  // fails the test.
  EXPECT_EQ(error->Message().toStdString(),
            "unsuccessful metadata update\nCREATE PROCEDURE P failed\nDynamic SQL Error\nSQL error code = -206\nColumn unknown\nY\nAt line 3, column 10");
}

// Nothing is expected to listen on port 1 of the local machine, so the connection fails before the
// database path or the password matters.
TEST(FirebirdNetworkTest, ServerThatDoesNotAnswerGivesTheClientLibrarysMessage)
{
  TIBCConnection connection;
  connection.SetServer(QStringLiteral("127.0.0.1"));
  connection.SetPort(QStringLiteral("1"));
  connection.SetDatabase(QStringLiteral("/nowhere/x.fdb"));
  connection.SetUsername(QStringLiteral("SYSDBA"));
  connection.SetPassword(QStringLiteral("secret"));
  const auto error = Raised<EIBCError>([&] { connection.Connect(); });
  ASSERT_TRUE(error) << "connected to nothing";
  EXPECT_TRUE(error->Message().contains(QStringLiteral("Unable to complete network request to host \"127.0.0.1\""))) << error->Message().toStdString();
  EXPECT_FALSE(connection.Connected());
}
