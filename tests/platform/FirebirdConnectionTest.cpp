/*
 * Exercises the client library loader, the connection and its transactions against embedded
 * databases. The first tests need no database: they check library loading and the strings a
 * connection derives from its settings. The others connect, change data, and then look at the
 * result through QueryText, often from a second connection or after reconnecting, so that only
 * committed work counts. Failures are caught with Raised, which yields the exception or nothing,
 * and the tests then check that the connection, transaction or statement is left in a usable
 * state.
 */
#include "tests/platform/FirebirdTestConnection.h"

#include "platform/Firebird.Error.h"
#include "platform/Firebird.Query.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(FirebirdClientTest, LoadsTheSearchListOrNamesEveryLibraryTried)
{
  EXPECT_EQ(TFirebirdClient::SearchList().first(), QStringLiteral("libfbclient.so.2"));
  const auto client = TFirebirdClient::Load();
  EXPECT_TRUE(client->Version().contains(QStringLiteral("Firebird")));
  // Loading again returns the same client object, not a second copy.
  EXPECT_EQ(TFirebirdClient::Load().get(), client.get());
  // The message lists the path tried, followed by an opening parenthesis for the reason.
  const auto error = Raised<EDAError>([&] { TFirebirdClient::Load(QStringLiteral("/nowhere/libfbclient-missing.so")); });
  ASSERT_TRUE(error) << "no error";
  EXPECT_TRUE(error->Message().startsWith(QStringLiteral("Cannot load the Firebird client library. Tried: /nowhere/libfbclient-missing.so (")))
    << error->Message().toStdString();
}

TEST(FirebirdConnectionTest, ConnectStringFollowsProtocolServerAndPort)
{
  // The connection is never opened: the strings come from the settings alone, which change step by
  // step and keep their earlier values.
  TIBCConnection connection;
  connection.SetDatabase(QStringLiteral("/data/x.fdb"));
  EXPECT_EQ(connection.ConnectString(), QStringLiteral("/data/x.fdb"));
  connection.SetServer(QStringLiteral("localhost"));
  EXPECT_EQ(connection.ConnectString(), QStringLiteral("localhost:/data/x.fdb"));
  connection.SetPort(QStringLiteral("3051"));
  EXPECT_EQ(connection.ConnectString(), QStringLiteral("localhost/3051:/data/x.fdb"));
  // NetBEUI yields the same form as the default protocol.
  connection.Options().Protocol = TIBCProtocol::NetBEUI;
  EXPECT_EQ(connection.ConnectString(), QStringLiteral("localhost/3051:/data/x.fdb"));
  // A local connection leaves out server and port, although both are still set.
  connection.Options().Protocol = TIBCProtocol::Local;
  EXPECT_EQ(connection.ConnectString(), QStringLiteral("/data/x.fdb"));
  // Without a character set the name is NONE, a given one is upper-cased, and UseUnicode wins over
  // it: "win1252" stays set while the result becomes UTF8.
  EXPECT_EQ(connection.ConnectionCharset(), QStringLiteral("NONE"));
  connection.Options().Charset = QStringLiteral("win1252");
  EXPECT_EQ(connection.ConnectionCharset(), QStringLiteral("WIN1252"));
  connection.Options().UseUnicode = true;
  EXPECT_EQ(connection.ConnectionCharset(), QStringLiteral("UTF8"));
}

TEST_F(TFirebirdDatabaseTest, ConnectionReportsDatabaseInformationAndVersions)
{
  auto connection = OpenEmbedded(Database());
  ASSERT_TRUE(connection->Connected());
  // On-disk structure 12.0 is the one Firebird 3.0 creates, which matches the versions expected
  // below.
  EXPECT_EQ(connection->ODSMajorVersion(), 12);
  EXPECT_EQ(connection->ODSMinorVersion(), 0);
  EXPECT_EQ(connection->DatabaseSQLDialect(), 3);
  EXPECT_TRUE(connection->ServerVersionFull().contains(QStringLiteral("Firebird 3.0"))) << connection->ServerVersionFull().toStdString();
  EXPECT_EQ(connection->ClientVersion(), QStringLiteral("3.0"));
  EXPECT_GT(connection->ClientVersionRecord().Build, 0);
  connection->Disconnect();
  EXPECT_FALSE(connection->Connected());
  // Once disconnected, the version is not answered from memory but refused.
  EXPECT_THROW(connection->ODSMajorVersion(), EDAError);
}

TEST_F(TFirebirdDatabaseTest, MissingDatabaseRaisesTheServersMessageAndTheConnectionStaysUsable)
{
  TIBCConnection connection;
  connection.SetUsername(Database().User());
  // No database is created under this name, so the connect has to fail.
  connection.SetDatabase(QDir(TFirebirdTestEnvironment::Folder()).filePath(QStringLiteral("missing.fdb")));
  const auto error = Raised<EIBCError>([&] { connection.Connect(); });
  ASSERT_TRUE(error) << "no error";
  EXPECT_TRUE(error->Message().contains(QStringLiteral("missing.fdb"))) << error->Message().toStdString();
  EXPECT_NE(error->ErrorCode(), 0);
  EXPECT_FALSE(connection.Connected());
  // The same object is used again after the failure; only its path changes.
  connection.SetDatabase(Database().Path());
  connection.Connect();
  EXPECT_TRUE(connection.Connected());
}

TEST_F(TFirebirdDatabaseTest, ConnectPromptMayConnectItselfOrGiveUp)
{
  TIBCConnection connection;
  connection.SetDatabase(Database().Path());
  connection.SetLoginPrompt(true);
  int prompts = 0;
  connection.OnConnectPrompt = [&](TIBCConnection&) {
    // Returning false gives up: Connect then comes back without an error and without a connection.
    ++prompts;
    return false;
  };
  connection.Connect();
  EXPECT_EQ(prompts, 1);
  EXPECT_FALSE(connection.Connected());

  connection.OnConnectPrompt = [&](TIBCConnection& AConnection) {
    ++prompts;
    AConnection.SetUsername(QStringLiteral("SYSDBA"));
    // PerformConnect connects without prompting again: the count ends at 2, one for each Connect.
    // The user name is set only here, so the current_user found below proves that the callback's
    // settings were used.
    AConnection.PerformConnect();
    return true;
  };
  connection.Connect();
  EXPECT_EQ(prompts, 2);
  EXPECT_TRUE(connection.Connected());
  EXPECT_EQ(QueryText(connection, QStringLiteral("select current_user from rdb$database")), QStringLiteral("SYSDBA"));
}

TEST_F(TFirebirdDatabaseTest, ExtraParametersAndNoDatabaseTriggers)
{
  auto setup = OpenEmbedded(Database());
  ExecuteCommitted(*setup, QStringLiteral("create exception e_closed 'The database is closed for maintenance'"));
  // The trigger raises its exception on every connect that runs database triggers. The setup
  // connection is already attached and can still disconnect normally.
  ExecuteCommitted(*setup, QStringLiteral("create trigger t_connect on connect as begin exception e_closed; end"));
  setup->Disconnect();

  TIBCConnection connection;
  connection.SetDatabase(Database().Path());
  connection.SetUsername(Database().User());
  const auto error = Raised<EIBCError>([&] { connection.Connect(); });
  ASSERT_TRUE(error) << "the connect trigger did not fire";
  EXPECT_TRUE(error->Message().contains(QStringLiteral("The database is closed for maintenance"))) << error->Message().toStdString();
  connection.Options().NoDBTriggers = true;
  // The two entries show that a parameter name is accepted with or without its isc_dpb_ prefix.
  // The process name is then read back from the server's monitoring table.
  connection.SetParams({QStringLiteral("isc_dpb_num_buffers=200"), QStringLiteral("process_name=reredure tests")});
  connection.Connect();
  EXPECT_EQ(QueryText(connection, QStringLiteral("select mon$remote_process from mon$attachments where mon$attachment_id = current_connection")),
            QStringLiteral("reredure tests"));
  // Removed so that later connections without NoDBTriggers are not turned away.
  ExecuteCommitted(connection, QStringLiteral("drop trigger t_connect"));
  connection.Disconnect();

  // An unknown name raises an error quoting the whole entry rather than being ignored.
  connection.SetParams({QStringLiteral("no_such_thing=1")});
  const auto error2 = Raised<EDAError>([&] { connection.Connect(); });
  ASSERT_TRUE(error2) << "no error";
  EXPECT_EQ(error2->Message(), QStringLiteral("Unknown connection parameter \"no_such_thing=1\""));
}

TEST_F(TFirebirdDatabaseTest, TransactionsCommitRollBackAndRetain)
{
  auto connection = OpenEmbedded(Database());
  ExecuteCommitted(*connection, QStringLiteral("create table t (id integer)"));
  // Counts from its own connection, so it sees only what the other one has committed.
  auto reader = OpenEmbedded(Database());
  const QString count = QStringLiteral("select count(*) from t");

  TIBCTransaction transaction(connection.get());
  EXPECT_FALSE(transaction.Active());
  TIBCSQL insert(connection.get());
  // With auto-commit off, the insert leaves its transaction open for the test to end.
  insert.SetAutoCommit(false);
  insert.SetTransaction(&transaction);
  insert.SetSQL(QStringLiteral("insert into t values (1)"));
  insert.Execute();
  EXPECT_TRUE(transaction.Active()) << "a statement starts its transaction";
  // Makes the first row visible to others while the transaction stays active for more work.
  transaction.CommitRetaining();
  EXPECT_TRUE(transaction.Active());
  EXPECT_EQ(QueryText(*reader, count), QStringLiteral("1"));
  // Ends the reader's transaction after each count, so that the next count starts a new one and
  // cannot be answered from an older snapshot.
  reader->DefaultTransaction()->Commit();

  insert.Execute();
  // Undoes the second insert but stays active; the third insert is then undone by the full
  // Rollback. The count therefore stays at 1.
  transaction.RollbackRetaining();
  EXPECT_TRUE(transaction.Active());
  insert.Execute();
  transaction.Rollback();
  EXPECT_FALSE(transaction.Active());
  EXPECT_EQ(QueryText(*reader, count), QStringLiteral("1"));
  reader->DefaultTransaction()->Commit();

  insert.Execute();
  // The insert before it started the transaction anew, and its row is the second one to last.
  transaction.Commit();
  EXPECT_EQ(QueryText(*reader, count), QStringLiteral("2"));
  reader->DefaultTransaction()->Commit();

  {
    // Destroyed at the end of the block with an insert still pending. The row must vanish, and the
    // statement must drop its pointer, or it would refer to a dead object.
    TIBCTransaction dropped(connection.get());
    insert.SetTransaction(&dropped);
    insert.Execute();
  }
  EXPECT_EQ(insert.Transaction(), nullptr) << "a destroyed transaction is forgotten";
  EXPECT_EQ(QueryText(*reader, count), QStringLiteral("2")) << "a destroyed transaction rolls back";
}

TEST_F(TFirebirdDatabaseTest, ReadOnlyTransactionRefusesChanges)
{
  auto connection = OpenEmbedded(Database());
  ExecuteCommitted(*connection, QStringLiteral("create table t (id integer)"));
  TIBCTransaction* readOnly =
    connection->AddTransaction(std::make_unique<TIBCTransaction>(connection.get(), TIBCIsolationLevel::ReadOnlyReadCommitted));
  // The insert below names no transaction and so runs in this default one.
  connection->SetDefaultTransaction(readOnly);
  TIBCSQL insert(connection.get());
  insert.SetSQL(QStringLiteral("insert into t values (1)"));
  const auto error = Raised<EIBCError>([&] { insert.Execute(); });
  ASSERT_TRUE(error) << "no error";
  EXPECT_TRUE(error->Message().contains(QStringLiteral("read-only transaction"))) << error->Message().toStdString();
  EXPECT_FALSE(readOnly->Active()) << "the failing statement rolled back the transaction it started";
  EXPECT_EQ(QueryText(*connection, QStringLiteral("select count(*) from t")), QStringLiteral("0"));
}

TEST_F(TFirebirdDatabaseTest, DisconnectRollsBackAndStatementsSurviveTheirConnection)
{
  auto connection = OpenEmbedded(Database());
  ExecuteCommitted(*connection, QStringLiteral("create table t (id integer)"));
  ExecuteCommitted(*connection, QStringLiteral("insert into t values (1)"));
  // From here on changes stay uncommitted: the first row is already safe in the table, the second
  // is not.
  connection->SetAutoCommit(false);
  TIBCSQL statement(connection.get());
  statement.SetSQL(QStringLiteral("insert into t values (2)"));
  statement.Execute();
  TIBCSQL cursor(connection.get());
  cursor.SetSQL(QStringLiteral("select id from t"));
  cursor.Execute();
  // The insert is pending and the cursor open at this point. Both statements must be unprepared or
  // closed by this call, since their handles end with the attachment.
  connection->Disconnect();
  EXPECT_FALSE(statement.Prepared());
  EXPECT_FALSE(cursor.Active());
  connection->Connect();
  // Only the committed row is left, so the pending insert was rolled back.
  EXPECT_EQ(QueryText(*connection, QStringLiteral("select count(*) from t")), QStringLiteral("1"));
  // Destroys the connection while statement and cursor still live. They must forget it, because
  // their own destructors run later, at the end of the test.
  connection.reset();
  EXPECT_EQ(statement.Connection(), nullptr);
  EXPECT_THROW(statement.Execute(), EDAError);
}

// An administrator ended the attachment while a cursor was open on it: Disconnect may
// tell the loss, but the connection is closed all the same and opens again, instead of
// staying half closed with its work.
TEST_F(TFirebirdDatabaseTest, DisconnectClosesAConnectionWhoseAttachmentWasEndedUnderAnOpenCursor)
{
  auto connection = OpenEmbedded(Database());
  ExecuteCommitted(*connection, QStringLiteral("create table t (id integer)"));
  // Fills the table with one row for each entry of a system table. With one row fetched at a time,
  // the query below still has rows waiting and its cursor stays open.
  ExecuteCommitted(*connection, QStringLiteral("insert into t select 1 from rdb$types"));
  connection->SetAutoCommit(false);
  TIBCSQL change(connection.get());
  change.SetSQL(QStringLiteral("insert into t values (2)"));
  change.Execute();
  TIBCQuery query(connection.get());
  query.SetFetchRows(1);
  query.SetSQL(QStringLiteral("select id from t"));
  query.Open();
  ASSERT_TRUE(query.CanFetchMore());
  // Deletes the attachments other than its own, which ends them. This helper connection is a
  // temporary and is gone after the statement.
  ExecuteCommitted(*OpenEmbedded(Database()),
                   QStringLiteral("delete from mon$attachments where mon$attachment_id <> current_connection"));
  ASSERT_FALSE(connection->Alive());

  // Both outcomes are accepted, an error or none; what counts is the state checked afterwards.
  try
  {
    connection->Disconnect();
  }
  catch (const EIBCError&)
  {
  }
  EXPECT_FALSE(connection->Connected());
  EXPECT_FALSE(query.Active());
  EXPECT_FALSE(change.Prepared());
  connection->Connect();
  // The row with id 2 was never committed, so it must be gone although no rollback could reach the
  // server.
  EXPECT_EQ(QueryText(*connection, QStringLiteral("select count(*) from t where id = 2")), QStringLiteral("0"));
}

TEST_F(TFirebirdDatabaseTest, RoleAndDialectReachTheServer)
{
  auto setup = OpenEmbedded(Database());
  ExecuteCommitted(*setup, QStringLiteral("create role auditor"));
  ExecuteCommitted(*setup, QStringLiteral("grant auditor to sysdba"));
  setup->Disconnect();

  TIBCConnection connection;
  connection.SetDatabase(Database().Path());
  connection.SetUsername(Database().User());
  // In capitals, because the role was created unquoted and the server stores such names
  // upper-cased.
  connection.Options().Role = QStringLiteral("AUDITOR");
  connection.SetSQLDialect(1);
  connection.Connect();
  EXPECT_EQ(QueryText(connection, QStringLiteral("select current_role from rdb$database")), QStringLiteral("AUDITOR"));
  // Dialect 1 divides integers into a floating-point number, dialect 3 into an integer.
  EXPECT_EQ(QueryText(connection, QStringLiteral("select 1 / 2 from rdb$database")), QStringLiteral("0.5"));
  // The dialect is changed while disconnected, so the next Connect carries it to the server.
  connection.Disconnect();
  connection.SetSQLDialect(3);
  connection.Connect();
  EXPECT_EQ(QueryText(connection, QStringLiteral("select 1 / 2 from rdb$database")), QStringLiteral("0"));
}
