#include "platform/Firebird.Services.h"

#include "tests/platform/FirebirdTestConnection.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// Every row of a table as one line of text, in key order.
QStringList Rows(TIBCConnection& AConnection, const QString& ATable)
{
  TIBCSQL statement(&AConnection);
  statement.SetSQL(QStringLiteral("select * from %1 order by 1").arg(ATable));
  statement.Execute();
  QStringList rows;
  while (statement.Fetch())
  {
    QStringList values;
    for (int i = 0; i < statement.FieldCount(); ++i)
      values << (statement.Fields(i).IsNull() ? QStringLiteral("<null>") : statement.Fields(i).AsString());
    rows << values.join(QLatin1Char('|'));
  }
  return rows;
}

template <typename TService>
void Credentials(TService& AService)
{
  AService.Params() = QStringList{QStringLiteral("USER_NAME=SYSDBA"), QStringLiteral("PASSWORD=")};
}

class TServicesTest : public TFirebirdDatabaseTest
{
protected:
  void SetUp() override
  {
    TFirebirdDatabaseTest::SetUp();
    auto connection = OpenEmbedded(Database());
    ExecuteCommitted(*connection, QStringLiteral("create table t (id integer primary key, name varchar(20), amount numeric(15, 2), note blob sub_type text)"));
    ExecuteCommitted(*connection, QStringLiteral("insert into t values (1, 'first', 12.50, 'a long note')"));
    ExecuteCommitted(*connection, QStringLiteral("insert into t values (2, null, -3.01, null)"));
    ExecuteCommitted(*connection, QStringLiteral("insert into t values (3, 'ÄÖÜ€', 0, 'x')"));
    FOriginalRows = Rows(*connection, QStringLiteral("t"));
  }

  QString FilePath(const QString& AName) const { return QDir(TFirebirdTestEnvironment::Folder()).filePath(FPrefix + AName); }

  // Runs a started service to its end and returns its output lines.
  static QStringList ReadAll(TIBCService& AService)
  {
    QStringList lines;
    while (!AService.Eof())
      lines << AService.GetNextLine();
    AService.Detach();
    return lines;
  }

  QStringList Backup(const QString& AFile, TIBCBackupOptions AOptions = {}, bool AVerbose = true)
  {
    TIBCBackupService backup;
    Credentials(backup);
    backup.SetDatabase(Database().Path());
    backup.BackupFile() << AFile;
    backup.SetOptions(AOptions);
    backup.SetVerbose(AVerbose);
    backup.Attach();
    backup.ServiceStart();
    return ReadAll(backup);
  }

  QStringList Restore(const QString& AFile, const QString& ADatabase, TIBCRestoreOptions AOptions = {roCreateNewDB})
  {
    TIBCRestoreService restore;
    Credentials(restore);
    restore.BackupFile() << AFile;
    restore.Database() << ADatabase;
    restore.SetOptions(AOptions);
    restore.SetVerbose(true);
    restore.Attach();
    restore.ServiceStart();
    return ReadAll(restore);
  }

  QStringList RestoredRows(const QString& APath)
  {
    TIBCConnection connection;
    connection.SetDatabase(APath);
    connection.SetUsername(QStringLiteral("SYSDBA"));
    connection.Options().Charset = QStringLiteral("UTF8");
    connection.Connect();
    const QStringList rows = Rows(connection, QStringLiteral("t"));
    ISC_STATUS_ARRAY status{};
    isc_drop_database(status, connection.Handle());
    return rows;
  }

  const QString FPrefix = QUuid::createUuid().toString(QUuid::WithoutBraces);
  QStringList FOriginalRows;
};

TEST_F(TServicesTest, BackupAndRestoreRoundTripKeepsEveryRow)
{
  const QString backupFile = FilePath(QStringLiteral(".fbk"));
  const QStringList backupLines = Backup(backupFile);
  EXPECT_TRUE(QFile::exists(backupFile));
  EXPECT_GT(backupLines.size(), 10);
  EXPECT_TRUE(backupLines.filter(QStringLiteral("writing data for table T")).size() == 1) << backupLines.join(QLatin1Char('\n')).toStdString();

  const QString restored = FilePath(QStringLiteral("-restored.fdb"));
  const QStringList restoreLines = Restore(backupFile, restored);
  EXPECT_TRUE(restoreLines.filter(QStringLiteral("restoring data for table T")).size() == 1) << restoreLines.join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(3, FOriginalRows.size());
  EXPECT_EQ(FOriginalRows, RestoredRows(restored));
  QFile::remove(backupFile);
}

TEST_F(TServicesTest, QuietBackupEndsWhenTheTaskEnds)
{
  const QString backupFile = FilePath(QStringLiteral(".fbk"));
  EXPECT_TRUE(Backup(backupFile, {}, false).isEmpty());
  const QString restored = FilePath(QStringLiteral("-restored.fdb"));
  Restore(backupFile, restored);
  EXPECT_EQ(FOriginalRows, RestoredRows(restored));
  QFile::remove(backupFile);
}

TEST_F(TServicesTest, OptionsReachTheEngine)
{
  const QString full = FilePath(QStringLiteral("-full.fbk"));
  const QString metadata = FilePath(QStringLiteral("-metadata.fbk"));
  const QString skipped = FilePath(QStringLiteral("-skip.fbk"));
  Backup(full);
  Backup(metadata, {boMetadataOnly});
  Backup(skipped, {boSkipData, boIgnoreLimbo, boNoGarbageCollection, boIgnoreChecksums});
  EXPECT_TRUE(RestoredRows((Restore(metadata, FilePath(QStringLiteral("-1.fdb"))), FilePath(QStringLiteral("-1.fdb")))).isEmpty());
  EXPECT_TRUE(RestoredRows((Restore(skipped, FilePath(QStringLiteral("-2.fdb"))), FilePath(QStringLiteral("-2.fdb")))).isEmpty());
  EXPECT_TRUE(RestoredRows((Restore(full, FilePath(QStringLiteral("-3.fdb")), {roMetadataOnly}), FilePath(QStringLiteral("-3.fdb")))).isEmpty());
  EXPECT_EQ(FOriginalRows, RestoredRows((Restore(full, FilePath(QStringLiteral("-4.fdb")), {roDeactivateIndexes, roUseAllSpace, roOneRelationAtATime, roNoShadow}),
                                         FilePath(QStringLiteral("-4.fdb")))));
  for (const QString& file : {full, metadata, skipped})
    QFile::remove(file);
}

TEST_F(TServicesTest, FailuresCarryTheServersMessage)
{
  QString reported;
  const auto backup = Raised<EIBCError>([&] {
    TIBCBackupService service;
    Credentials(service);
    service.OnError = [&](TIBCService&, const EIBCError& AError, bool& AFail) {
      reported = AError.Message();
      EXPECT_TRUE(AFail);
    };
    service.SetDatabase(Database().Path());
    service.BackupFile() << QStringLiteral("/no/such/folder/x.fbk");
    service.Attach();
    service.ServiceStart();
    ReadAll(service);
  });
  ASSERT_TRUE(backup.has_value());
  EXPECT_TRUE(backup->Message().contains(QLatin1String("/no/such/folder/x.fbk"))) << backup->Message().toStdString();
  EXPECT_EQ(backup->Message(), reported);

  const QString backupFile = FilePath(QStringLiteral(".fbk"));
  Backup(backupFile);
  const auto restore = Raised<EIBCError>([&] { Restore(backupFile, Database().Path()); });
  ASSERT_TRUE(restore.has_value());
  EXPECT_TRUE(restore->Message().contains(QLatin1String("already exists"))) << restore->Message().toStdString();
  auto connection = OpenEmbedded(Database());
  EXPECT_EQ(FOriginalRows, Rows(*connection, QStringLiteral("t")));
  QFile::remove(backupFile);
}

TEST_F(TServicesTest, ReplaceOverwritesAnExistingDatabase)
{
  const QString backupFile = FilePath(QStringLiteral(".fbk"));
  Backup(backupFile);
  const QString target = FilePath(QStringLiteral("-target.fdb"));
  Restore(backupFile, target);
  {
    TIBCConnection connection;
    connection.SetDatabase(target);
    connection.SetUsername(QStringLiteral("SYSDBA"));
    connection.Connect();
    ExecuteCommitted(connection, QStringLiteral("delete from t"));
  }
  Restore(backupFile, target, {roReplace});
  EXPECT_EQ(FOriginalRows, RestoredRows(target));
  QFile::remove(backupFile);
}

TEST_F(TServicesTest, UnsupportedSettingsFailBeforeAnythingStarts)
{
  TIBCRestoreService restore;
  Credentials(restore);
  restore.BackupFile() << FilePath(QStringLiteral(".fbk"));
  restore.Database() << FilePath(QStringLiteral("-never.fdb"));
  restore.SetOptions({roValidationCheck});
  restore.Attach();
  EXPECT_THROW(restore.ServiceStart(), EDAError);
  EXPECT_TRUE(restore.Eof());
  restore.Detach();

  TIBCBackupService backup;
  Credentials(backup);
  backup.SetDatabase(Database().Path());
  backup.BackupFile() << FilePath(QStringLiteral("-a.fbk")) << FilePath(QStringLiteral("-b.fbk"));
  backup.Attach();
  EXPECT_THROW(backup.ServiceStart(), EDAError);
  EXPECT_FALSE(QFile::exists(FilePath(QStringLiteral("-a.fbk"))));

  TIBCBackupService unattached;
  unattached.BackupFile() << FilePath(QStringLiteral("-c.fbk"));
  EXPECT_THROW(unattached.ServiceStart(), EDAError);
}

TEST_F(TServicesTest, DetachWhileRunningStopsReading)
{
  TIBCBackupService backup;
  Credentials(backup);
  backup.SetDatabase(Database().Path());
  backup.BackupFile() << FilePath(QStringLiteral(".fbk"));
  backup.SetVerbose(true);
  backup.Attach();
  backup.ServiceStart();
  ASSERT_FALSE(backup.Eof());
  EXPECT_FALSE(backup.GetNextLine().isEmpty());
  backup.Detach();
  EXPECT_FALSE(backup.Active());
  EXPECT_TRUE(backup.Eof());
  QFile::remove(FilePath(QStringLiteral(".fbk")));
}

TEST(TServerProperties, ReportsTheEnginesVersion)
{
  TIBCServerProperties properties;
  properties.Params() = QStringList{QStringLiteral("USER_NAME=SYSDBA")};
  EXPECT_EQ(QStringLiteral("service_mgr"), properties.ServiceName());
  properties.Attach();
  properties.FetchVersionInfo();
  properties.Detach();
  EXPECT_TRUE(properties.VersionInfo().ServerVersion.contains(QLatin1String("Firebird 3.0"))) << properties.VersionInfo().ServerVersion.toStdString();
  EXPECT_FALSE(properties.VersionInfo().ServerImplementation.isEmpty());
}

TEST(TServerProperties, NamesTheServersServiceManager)
{
  TIBCServerProperties properties;
  properties.SetServer(QStringLiteral("db.example.com"));
  EXPECT_EQ(QStringLiteral("db.example.com:service_mgr"), properties.ServiceName());
  properties.SetPort(QStringLiteral("3051"));
  EXPECT_EQ(QStringLiteral("db.example.com/3051:service_mgr"), properties.ServiceName());
  properties.SetProtocol(TIBCProtocol::Local);
  EXPECT_EQ(QStringLiteral("service_mgr"), properties.ServiceName());
}

} // namespace

namespace {

// The server test.sh starts, reached over the network.
class TServerServicesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FPassword = qEnvironmentVariable("REREDURE_FB_SERVER_PASSWORD");
    if (FPassword.isEmpty())
      GTEST_SKIP() << "no Firebird server: test.sh starts one and sets REREDURE_FB_SERVER_PASSWORD";
  }

  void Prepare(TIBCService& AService, const QString& APassword)
  {
    AService.SetServer(QStringLiteral("localhost"));
    AService.Params() = QStringList{QStringLiteral("USER_NAME=SYSDBA"), QStringLiteral("PASSWORD=") + APassword};
  }

  QString FPassword;
};

TEST_F(TServerServicesTest, ReadsTheServersVersion)
{
  TIBCServerProperties properties;
  Prepare(properties, FPassword);
  EXPECT_EQ(QStringLiteral("localhost:service_mgr"), properties.ServiceName());
  properties.Attach();
  properties.FetchVersionInfo();
  properties.Detach();
  EXPECT_TRUE(properties.VersionInfo().ServerVersion.contains(QLatin1String("Firebird 3.0")));
}

TEST_F(TServerServicesTest, AWrongPasswordIsRefused)
{
  TIBCServerProperties properties;
  Prepare(properties, FPassword + QStringLiteral("x"));
  const auto error = Raised<EIBCError>([&] { properties.Attach(); });
  ASSERT_TRUE(error.has_value());
  EXPECT_TRUE(error->Message().contains(QLatin1String("password"))) << error->Message().toStdString();
  EXPECT_FALSE(properties.Active());
}

} // namespace
