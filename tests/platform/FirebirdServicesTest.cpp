/*
 * Runs backup, restore, shutdown and version requests through the Firebird service classes, first
 * with the embedded engine and then through a server. A service is given its settings, attached,
 * started, read line by line until Eof and detached, and the results are checked by reading the
 * databases back. One group of tests makes round trips with a small table; another restores cut,
 * damaged or foreign files and compares the outcome with gbak's own report. A restore that breaks
 * off midway raises EIBCRestoreIncomplete and leaves a database in full shutdown, which the tests
 * must then remove themselves.
 */
#include "platform/Firebird.Services.h"

#include "tests/platform/FirebirdTestConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// Replaces the whole parameter list. The password can stay empty because the embedded engine does
// not check it; a service meant for the server needs its own list afterwards.
template <typename TService>
void Credentials(TService& AService)
{
  AService.Params() = QStringList{QStringLiteral("USER_NAME=SYSDBA"), QStringLiteral("PASSWORD=")};
}

class TServicesTest : public TFirebirdDatabaseTest
{
protected:
  // The rows cover a null, a negative amount, letters outside ASCII and a blob. They are read back
  // here, before any service runs, so that later comparisons go through the same TableRows
  // formatting on both sides.
  void SetUp() override
  {
    TFirebirdDatabaseTest::SetUp();
    auto connection = OpenEmbedded(Database());
    ExecuteCommitted(*connection, QStringLiteral("create table t (id integer primary key, name varchar(20), amount numeric(15, 2), note blob sub_type text)"));
    ExecuteCommitted(*connection, QStringLiteral("insert into t values (1, 'first', 12.50, 'a long note')"));
    ExecuteCommitted(*connection, QStringLiteral("insert into t values (2, null, -3.01, null)"));
    ExecuteCommitted(*connection, QStringLiteral("insert into t values (3, 'ÄÖÜ€', 0, 'x')"));
    FOriginalRows = TableRows(*connection, QStringLiteral("t"));
  }

  // AName is appended directly to the prefix, so it brings its own separator: ".fbk" gives
  // "<uuid>.fbk" and "-1.fdb" gives "<uuid>-1.fdb".
  QString FilePath(const QString& AName) const { return QDir(TFirebirdTestEnvironment::Folder()).filePath(FPrefix + AName); }

  // Runs a started service to its end and returns its output lines.
  static QStringList ReadAll(TIBCService& AService)
  {
    // An error raised while reading goes straight to the caller, and the Detach below is then not
    // reached.
    QStringList lines;
    while (!AService.Eof())
      lines << AService.GetNextLine();
    AService.Detach();
    return lines;
  }

  // Returns only when the service has ended, so the file can be used at once. With AVerbose false
  // there are no lines, and reading merely waits for the end.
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

  // Options passed by a caller take the place of the default and are not added to it: {roReplace}
  // goes out without roCreateNewDB.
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

  // Drops the database after reading it, so it works once for each restored file, and the tests
  // need to remove only the backups. The UTF8 character set matches the non-ASCII row to the
  // original.
  QStringList RestoredRows(const QString& APath)
  {
    TIBCConnection connection;
    connection.SetDatabase(APath);
    connection.SetUsername(QStringLiteral("SYSDBA"));
    connection.Options().Charset = QStringLiteral("UTF8");
    connection.Connect();
    const QStringList rows = TableRows(connection, QStringLiteral("t"));
    connection.DropDatabase();
    return rows;
  }

  // GoogleTest builds a new fixture object for each test, so the prefix is fixed within a test and
  // differs between tests that share the folder.
  const QString FPrefix = QUuid::createUuid().toString(QUuid::WithoutBraces);
  QStringList FOriginalRows;
};

TEST_F(TServicesTest, BackupAndRestoreRoundTripKeepsEveryRow)
{
  const QString backupFile = FilePath(QStringLiteral(".fbk"));
  const QStringList backupLines = Backup(backupFile);
  EXPECT_TRUE(QFile::exists(backupFile));
  EXPECT_GT(backupLines.size(), 10);
  // Exactly one line may name the table; a line lost or delivered twice fails here.
  EXPECT_TRUE(backupLines.filter(QStringLiteral("writing data for table T")).size() == 1) << backupLines.join(QLatin1Char('\n')).toStdString();

  const QString restored = FilePath(QStringLiteral("-restored.fdb"));
  const QStringList restoreLines = Restore(backupFile, restored);
  EXPECT_TRUE(restoreLines.filter(QStringLiteral("restoring data for table T")).size() == 1) << restoreLines.join(QLatin1Char('\n')).toStdString();
  // Guards the comparison below, which two empty lists would also pass.
  ASSERT_EQ(3, FOriginalRows.size());
  EXPECT_EQ(FOriginalRows, RestoredRows(restored));
  QFile::remove(backupFile);
}

// With no output to go by, the end of the task itself must end the reading. The restore afterwards
// shows that the backup file was complete by then.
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
  // The comma expression runs the restore first, discards its lines and then hands the path to
  // RestoredRows. Each restore has its own number in the name because its target must not exist
  // yet. Leaving out the data at backup or at restore gives an empty table either way.
  EXPECT_TRUE(RestoredRows((Restore(metadata, FilePath(QStringLiteral("-1.fdb"))), FilePath(QStringLiteral("-1.fdb")))).isEmpty());
  EXPECT_TRUE(RestoredRows((Restore(skipped, FilePath(QStringLiteral("-2.fdb"))), FilePath(QStringLiteral("-2.fdb")))).isEmpty());
  EXPECT_TRUE(RestoredRows((Restore(full, FilePath(QStringLiteral("-3.fdb")), {roMetadataOnly}), FilePath(QStringLiteral("-3.fdb")))).isEmpty());
  // These options change how the database is rebuilt, not what it holds, so all rows must come
  // back.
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
    // The handler sees the error with AFail already true. It leaves the flag alone, and the same
    // error then reaches the caller, which is why both messages are compared.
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
  // The default option only creates new databases, so restoring onto the live test database must
  // be refused, and its rows are read afterwards to show that they were not touched.
  const auto restore = Raised<EIBCError>([&] { Restore(backupFile, Database().Path()); });
  ASSERT_TRUE(restore.has_value());
  EXPECT_TRUE(restore->Message().contains(QLatin1String("already exists"))) << restore->Message().toStdString();
  auto connection = OpenEmbedded(Database());
  EXPECT_EQ(FOriginalRows, TableRows(*connection, QStringLiteral("t")));
  QFile::remove(backupFile);
}

TEST_F(TServicesTest, ReplaceOverwritesAnExistingDatabase)
{
  const QString backupFile = FilePath(QStringLiteral(".fbk"));
  Backup(backupFile);
  const QString target = FilePath(QStringLiteral("-target.fdb"));
  Restore(backupFile, target);
  {
    // Empties the table so that the rows compared at the end can come only from the second
    // restore. The block closes this connection before the file is replaced.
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
  // With no task running, Eof is true, so a reading loop would end at once.
  EXPECT_TRUE(restore.Eof());
  restore.Detach();

  TIBCBackupService backup;
  Credentials(backup);
  backup.SetDatabase(Database().Path());
  // Two backup files are refused as a whole; the first one is not written either.
  backup.BackupFile() << FilePath(QStringLiteral("-a.fbk")) << FilePath(QStringLiteral("-b.fbk"));
  backup.Attach();
  EXPECT_THROW(backup.ServiceStart(), EDAError);
  EXPECT_FALSE(QFile::exists(FilePath(QStringLiteral("-a.fbk"))));

  // This service was never attached, so starting it must fail as well.
  TIBCBackupService unattached;
  unattached.BackupFile() << FilePath(QStringLiteral("-c.fbk"));
  EXPECT_THROW(unattached.ServiceStart(), EDAError);
}

// Leaves a verbose backup after its first line, while more output is to come. Detach must make the
// service inactive and Eof true, so that a reading loop ends.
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

// A database shut down refuses every attachment until it is online again; one that
// somebody is attached to is not shut down, and that attachment goes on working.
TEST_F(TServicesTest, ShutdownTakesADatabaseOfflineOnlyWhenNobodyIsAttached)
{
  TIBCConfigService config;
  Credentials(config);
  config.SetDatabase(Database().Path());
  {
    auto attached = OpenEmbedded(Database());
    config.Attach();
    // With the other attachment open, the shutdown must fail with isc_shutfail rather than cut it
    // off. The service is detached after the failure and attached afresh for the next attempt.
    const auto refused = Raised<EIBCError>([&] { config.ShutdownDatabase(0); });
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->ErrorCode(), isc_shutfail) << refused->Message().toStdString();
    config.Detach();
    EXPECT_EQ(FOriginalRows, TableRows(*attached, QStringLiteral("t")));
  }
  config.Attach();
  config.ShutdownDatabase(0);
  config.Detach();
  const auto offline = Raised<EIBCError>([&] { OpenEmbedded(Database()); });
  ASSERT_TRUE(offline.has_value());
  EXPECT_EQ(offline->ErrorCode(), isc_shutdown) << offline->Message().toStdString();
  // A service attaches to the service manager and not to the database, so it can still get in
  // while the database refuses attachments.
  config.Attach();
  config.BringDatabaseOnline();
  config.Detach();
  auto online = OpenEmbedded(Database());
  EXPECT_EQ(FOriginalRows, TableRows(*online, QStringLiteral("t")));
}

TEST(TServerProperties, ReportsTheEnginesVersion)
{
  TIBCServerProperties properties;
  properties.Params() = QStringList{QStringLiteral("USER_NAME=SYSDBA")};
  EXPECT_EQ(QStringLiteral("service_mgr"), properties.ServiceName());
  properties.Attach();
  // The answer is kept in the object, so VersionInfo can be read after Detach.
  properties.FetchVersionInfo();
  properties.Detach();
  EXPECT_TRUE(properties.VersionInfo().ServerVersion.contains(QLatin1String("Firebird 3.0"))) << properties.VersionInfo().ServerVersion.toStdString();
  EXPECT_FALSE(properties.VersionInfo().ServerImplementation.isEmpty());
}

// Only the name is built here and nothing is attached, so the host need not exist. A port follows
// the host after a slash, and the Local protocol leaves out both, even though they are still set.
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
  // Only the password is needed, since these tests create no database in the server's folder.
  void SetUp() override
  {
    FPassword = qEnvironmentVariable("REREDURE_FB_SERVER_PASSWORD");
    if (FPassword.isEmpty())
      GTEST_SKIP() << "no Firebird server: test.sh starts one and sets REREDURE_FB_SERVER_PASSWORD";
  }

  // Has to come before Attach, which uses the server and the login set here.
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
  // Only one word is compared, since the test needs the reason for the refusal and not its exact
  // wording.
  EXPECT_TRUE(error->Message().contains(QLatin1String("password"))) << error->Message().toStdString();
  EXPECT_FALSE(properties.Active());
}

} // namespace

namespace {

// What a restore handed out: its lines, and how it ended when it did not succeed.
struct TRestoreRun
{
  QStringList Lines;
  // Empty when the restore ran to its end.
  std::optional<EIBCRestoreIncomplete> Incomplete;
};

// Catches only the error of a restore that broke off midway, and keeps the lines read until then.
// Any other error, such as that for a file that is no backup, passes through to the caller, and
// the Detach below is skipped.
TRestoreRun RunRestore(TIBCRestoreService& AService)
{
  TRestoreRun run;
  AService.Attach();
  try
  {
    AService.ServiceStart();
    while (!AService.Eof())
      run.Lines << AService.GetNextLine();
  }
  catch (const EIBCRestoreIncomplete& e)
  {
    run.Incomplete = e;
  }
  AService.Detach();
  return run;
}

// The shutdown mode of a database file (0 online, 2 full shutdown), read through the
// embedded engine, which lets SYSDBA in whatever the mode; the file is dropped after.
int ShutdownModeThenDrop(const QString& APath)
{
  TIBCConnection connection;
  connection.SetDatabase(APath);
  connection.SetUsername(QStringLiteral("SYSDBA"));
  connection.Connect();
  const int mode = QueryText(connection, QStringLiteral("select mon$shutdown_mode from mon$database")).toInt();
  connection.DropDatabase();
  return mode;
}

// A backup of a database with one table of 20,000 rows, and copies of it that are cut
// short or damaged. They lie in a folder the server may read.
class TBrokenBackupTest : public TFirebirdDatabaseTest
{
protected:
  void SetUp() override
  {
    TFirebirdDatabaseTest::SetUp();
    // The folder belongs to this test object and is removed with it, along with the backups
    // inside.
    ASSERT_TRUE(FFolder.isValid());
    // QTemporaryDir gives access to the owner alone. A server running as another user needs the
    // read right and, to enter the folder, the execute right.
    QFile::setPermissions(FFolder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther
                                            | QFile::ReadGroup | QFile::ExeGroup);
    {
      // The block closes the connection before the backup starts.
      auto connection = OpenEmbedded(Database());
      ExecuteCommitted(*connection, QStringLiteral("create table t (id integer primary key, name varchar(60))"));
      // The loop runs inside the engine, so 20,000 rows take one statement instead of 20,000
      // calls.
      ExecuteCommitted(*connection, QStringLiteral("execute block as declare i integer = 0; begin while (i < 20000) do begin "
                                                   "insert into t values (:i, 'name ' || :i); i = i + 1; end end"));
    }
    TIBCBackupService backup;
    Credentials(backup);
    backup.SetDatabase(Database().Path());
    backup.BackupFile() << FolderFile(QStringLiteral("whole.fbk"));
    backup.Attach();
    backup.ServiceStart();
    // The backup is quiet, so this loop only waits until the file is finished.
    while (!backup.Eof())
      backup.GetNextLine();
    backup.Detach();
    QFile whole(FolderFile(QStringLiteral("whole.fbk")));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    FWhole = whole.readAll();
    // Keeps the damage well inside the file: with 100,001 bytes, the farthest stretch that
    // DamagedBackup overwrites ends at 50,000 + 248 + 4096 = 54,344.
    ASSERT_GT(FWhole.size(), 100000);
  }

  QString FolderFile(const QString& AName) const { return QDir(FFolder.path()).filePath(AName); }

  // An existing file of the same name is overwritten. The read right for others lets the server
  // open the copy. A failed write is recorded as a test failure, but the path is still returned.
  QString WriteBackup(const QString& AName, const QByteArray& AContent) const
  {
    const QString path = FolderFile(AName);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(AContent) == AContent.size());
    file.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return path;
  }

  // The size is part of the name, so cuts of different lengths do not overwrite each other.
  QString CutBackup(qsizetype ASize) const { return WriteBackup(QStringLiteral("cut-%1.fbk").arg(ASize), FWhole.left(ASize)); }

  // A copy with the table's rows overwritten near the middle, and gbak's report of restoring
  // it; no copy when gbak is not installed. What gbak makes of the damage depends on where
  // it lands, and that moves with the length of the folder's name in the header: at some
  // offsets it restores everything, steps over the damage or reports two errors. The first
  // offset at which it gives up with one error is taken.
  struct TDamagedBackup
  {
    QString Path;
    QStringList Gbak;
  };

  // Tries the offsets 0, 8, 16 and so on up to 248 and runs gbak on each copy. An empty report is
  // taken to mean that gbak is absent; the empty result then makes the callers skip.
  TDamagedBackup DamagedBackup() const
  {
    for (int shift = 0; shift < 256; shift += 8)
    {
      // Starts from the intact bytes each time, so that damage from earlier offsets does not add
      // up.
      QByteArray damaged = FWhole;
      // Replaces 4096 bytes with as many others, so the file keeps its length. For 200,000 bytes
      // and a shift of 16, bytes 100,016 to 104,111 change.
      damaged.replace(damaged.size() / 2 + shift, 4096, QByteArray(4096, '\xFF'));
      const QString path = WriteBackup(QStringLiteral("damaged.fbk"), damaged);
      const QStringList gbak = GbakRestore(path);
      if (gbak.isEmpty())
        return {};
      if (GivesUpWithOneError(gbak))
        return {path, gbak};
    }
    ADD_FAILURE() << "no damaged copy that gbak gives up on";
    return {};
  }

  // Gives a new name on each call, so a test must keep the result to find its database again.
  static QString LocalTarget() { return QDir(TFirebirdTestEnvironment::Folder()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb")); }

  // Leaves the restore options at the service's defaults and does not attach. For a restore
  // through the server, ThroughServer must follow, since Credentials here sets the empty password.
  static void SetUpRestore(TIBCRestoreService& AService, const QString& ABackup, const QString& ATarget, bool AVerbose = true)
  {
    Credentials(AService);
    AService.BackupFile() << ABackup;
    AService.Database() << ATarget;
    AService.SetVerbose(AVerbose);
  }

  // The report ends in one error and "Exiting before completion", with no damage
  // stepped over before.
  static bool GivesUpWithOneError(const QStringList& AGbak)
  {
    // In a report of 50 lines, index 49 must be the exit message, 48 the error and 47 no error.
    // More than 10 lines means that the restore had really begun, and it keeps these indexes in
    // range.
    const qsizetype n = AGbak.size();
    return n > 10 && AGbak.last().contains(QLatin1String("Exiting before completion due to errors")) && AGbak.at(n - 2).contains(QLatin1String("ERROR:"))
           && !AGbak.at(n - 3).contains(QLatin1String("ERROR:")) && AGbak.filter(QLatin1String("continuing")).isEmpty();
  }

  // gbak's own report of a restore, line by line, with the target's name replaced by
  // "<target>"; the half-restored file it leaves is removed.
  static QStringList GbakRestore(const QString& ABackup)
  {
    const QString gbak = QStandardPaths::findExecutable(QStringLiteral("gbak"));
    if (gbak.isEmpty())
      return {};
    const QString target = LocalTarget();
    QProcess process;
    // Progress and errors share one channel, so the lines keep their order and the error stands
    // just before the exit message.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(gbak, {QStringLiteral("-c"), QStringLiteral("-v"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), ABackup, target});
    // With its input closed, gbak cannot sit waiting for an answer, for instance to a question
    // about the next volume.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(120000));
    QFile::remove(target);
    QStringList lines;
    // The target has a random name in each run, so it is replaced to make two reports comparable.
    for (const QString& line : QString::fromUtf8(process.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      lines << QString(line).replace(target, QStringLiteral("<target>")).trimmed();
    return lines;
  }

  // Treats a service's lines as GbakRestore treats gbak's; the two must stay alike, or equal
  // reports would no longer compare equal.
  static QStringList Normalized(const QStringList& ALines, const QString& ATarget)
  {
    QStringList lines;
    for (const QString& line : ALines)
      if (!line.trimmed().isEmpty())
        lines << QString(line).replace(ATarget, QStringLiteral("<target>")).trimmed();
    return lines;
  }

  QTemporaryDir FFolder;
  // The intact backup, from which the cut and damaged copies are made.
  QByteArray FWhole;
};

TEST_F(TBrokenBackupTest, ACutBackupIsNeverARestore)
{
  struct TCase
  {
    qsizetype Size;
    bool Verbose;
  };
  // The same cut is tried with and without output, because a quiet restore has no lines that could
  // hint at the failure. The cut to 3000 bytes ends the file near its start.
  const TCase cases[] = {{FWhole.size() / 2, true}, {FWhole.size() / 2, false}, {3000, true}};
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "cut to " << c.Size << " bytes, verbose " << c.Verbose);
    const QString target = LocalTarget();
    TIBCRestoreService restore;
    SetUpRestore(restore, CutBackup(c.Size), target, c.Verbose);
    QString reported;
    // Leaves the flag argument alone, so the error is still thrown after the handler has seen it.
    restore.OnError = [&](TIBCService&, const EIBCError& AError, bool&) { reported = AError.Message(); };
    const TRestoreRun run = RunRestore(restore);
    ASSERT_TRUE(run.Incomplete) << run.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run.Incomplete->Message(), reported);
    EXPECT_TRUE(run.Incomplete->Message().contains(QLatin1String("incomplete or damaged"))) << reported.toStdString();
    EXPECT_TRUE(run.Incomplete->Message().contains(target)) << reported.toStdString();
    EXPECT_EQ(run.Incomplete->DatabaseFile(), target);
    // Lines must come exactly when the restore is verbose.
    EXPECT_EQ(run.Lines.isEmpty(), !c.Verbose);
    // This line tells of the step that puts the database online, which a broken restore must not
    // reach.
    EXPECT_FALSE(run.Lines.contains(QStringLiteral("gbak:adjusting the ONLINE and FORCED WRITES flags")));
    ASSERT_TRUE(QFile::exists(target)) << "the half-restored database is left for inspection";
    // The mode 2 keeps a half-restored database from being used as if it were whole. The call also
    // removes the file.
    EXPECT_EQ(ShutdownModeThenDrop(target), 2);
  }
}

TEST_F(TBrokenBackupTest, ADamagedBackupGivesEveryLineThenTheError)
{
  const auto [damaged, gbak] = DamagedBackup();
  if (gbak.isEmpty())
    GTEST_SKIP() << "gbak is not installed";
  ASSERT_GT(gbak.size(), 10);
  // Takes the text after the first "ERROR:" in the last line but one, where GivesUpWithOneError
  // made sure that the error stands.
  const QString gbakError = gbak.at(gbak.size() - 2).section(QLatin1String("ERROR:"), 1);

  const QString target = LocalTarget();
  TIBCRestoreService restore;
  SetUpRestore(restore, damaged, target);
  const TRestoreRun run = RunRestore(restore);
  // The service hands out everything but gbak's last two lines: of 50 lines it gives 48, and the
  // error and the exit message arrive in the exception instead.
  EXPECT_EQ(Normalized(run.Lines, target), gbak.mid(0, gbak.size() - 2));
  ASSERT_TRUE(run.Incomplete);
  EXPECT_TRUE(run.Incomplete->Message().startsWith(gbakError + QStringLiteral("\nExiting before completion due to errors\n"))) << run.Incomplete->Message().toStdString();
  EXPECT_TRUE(run.Incomplete->Message().contains(target));
  EXPECT_NE(run.Incomplete->ErrorCode(), 0);
  EXPECT_EQ(ShutdownModeThenDrop(target), 2);
}

// A file that is no backup at all (a text, an empty file, zeros) is named as such, not
// only with the engine's words; nothing is created.
TEST_F(TBrokenBackupTest, AFileThatIsNoBackupIsNamedAsSuch)
{
  // Why is the explanation expected at the start of the message, and Engine a part of the engine's
  // own words that must still follow. The zeros fail at the version rather than at the first
  // record, so their explanation also allows for a backup of an unreadable version.
  const struct
  {
    const char* Name;
    QByteArray Content;
    const char* Why;
    const char* Engine;
  } cases[] = {
    {"notes.fbk", QByteArrayLiteral("notes of a day's work\n").repeated(200), "is no Firebird backup",
     "expected backup description record"},
    {"empty.fbk", QByteArray(), "is no Firebird backup", "expected backup description record"},
    {"zeros.fbk", QByteArray(8192, '\0'), "is no Firebird backup, or one of a version this server cannot read",
     "Expected backup version"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Name);
    const QString file = WriteBackup(QLatin1String(c.Name), c.Content);
    const QString target = LocalTarget();
    TIBCRestoreService restore;
    SetUpRestore(restore, file, target);
    // RunRestore would swallow an EIBCRestoreIncomplete, so an error arriving here also shows that
    // the file was not reported as a half-finished restore.
    const auto error = Raised<EIBCError>([&] { RunRestore(restore); });
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->Message().startsWith(QStringLiteral("The file \"%1\" %2.\n").arg(file, QLatin1String(c.Why))))
      << error->Message().toStdString() << " (" << error->ErrorCode() << ")";
    EXPECT_TRUE(error->Message().contains(QLatin1String(c.Engine))) << error->Message().toStdString();
    EXPECT_FALSE(QFile::exists(target));
  }
}

// The embedded engine asks for the next volume of a cut backup on the process's own
// standard input; the program's main points that at the null device first. Run from a
// pipe that stays open and silent, the restore must still end.
TEST_F(TBrokenBackupTest, ACutBackupDoesNotWaitForStandardInput)
{
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Inherited shard settings could leave the child without its one test, and an inherited output
  // setting could make it write over this run's report.
  for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_FILTER", "GTEST_OUTPUT"})
    environment.remove(QLatin1String(name));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  // Starts this same test program for a single test. Its input is a pipe from here that is neither
  // written to nor closed.
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TBrokenBackupTest.ACutBackupIsNeverARestore")});
  ASSERT_TRUE(child.waitForStarted());
  // Five minutes, after which the child counts as stuck.
  const bool finished = child.waitForFinished(300000);
  if (!finished)
    child.kill();
  // Waits for a killed child as well, so that its output can be read to the end for the failure
  // message.
  child.waitForFinished();
  const QString output = QString::fromUtf8(child.readAll());
  EXPECT_TRUE(finished) << "the restore waited for standard input\n" << output.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  // The exit code is also 0 when the filter matches no test or the test is skipped, so the summary
  // line must confirm that one passed.
  EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
}

// The same through the server that test.sh starts: the backups lie in a folder it can
// read, the targets in the folder it writes to. No cut backup goes to the server: a
// Firebird 3 server asks for the next volume on its descriptor 1, which its daemon
// closed, so the prompt is written into whatever file the server opened next, often its
// security database, and every later login fails.
class TServerBrokenBackupTest : public TBrokenBackupTest
{
protected:
  // The check comes before the base SetUp, so a skipped test does not spend time on filling and
  // backing up a database.
  void SetUp() override
  {
    FPassword = qEnvironmentVariable("REREDURE_FB_SERVER_PASSWORD");
    FServerFolder = qEnvironmentVariable("REREDURE_FB_SERVER_DIR");
    if (FPassword.isEmpty() || FServerFolder.isEmpty())
      GTEST_SKIP() << "no Firebird server: test.sh starts one and sets REREDURE_FB_SERVER_PASSWORD and REREDURE_FB_SERVER_DIR";
    TBrokenBackupTest::SetUp();
  }

  QString ServerTarget() const { return QDir(FServerFolder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb")); }

  // Replaces the parameters, including the empty password from Credentials, so it has to be called
  // after SetUpRestore and before Attach.
  void ThroughServer(TIBCService& AService) const
  {
    AService.SetServer(QStringLiteral("localhost"));
    AService.Params() = QStringList{QStringLiteral("USER_NAME=SYSDBA"), QStringLiteral("PASSWORD=") + FPassword};
  }

  // Drops a database, bringing a half-restored one online first.
  void DropOnServer(const QString& APath, bool AOffline = true) const
  {
    // Derives from the service class to send a request put together by hand through Start. The
    // service must be attached before Run is called.
    class TOnline : public TIBCService
    {
    public:
      void Run(const QString& ADatabase)
      {
        const QByteArray name = ADatabase.toUtf8();
        QByteArray request;
        request.append(char(isc_action_svc_properties));
        // The name is preceded by its length in two bytes, the low one first: 300 bytes give 0x2C
        // 0x01. The length counts UTF-8 bytes, not characters, and must fit into 16 bits.
        request.append(char(isc_spb_dbname)).append(char(name.size() & 0xFF)).append(char(name.size() >> 8)).append(name);
        request.append(char(isc_spb_prp_online_mode)).append(char(isc_spb_prp_sm_normal));
        Start(request);
        // Reads to the end, so that the database is online before the connection below is tried.
        while (!Eof())
          GetNextLine();
      }
    } online;
    // A database that was restored completely is online already, and its caller passes false.
    if (AOffline)
    {
      ThroughServer(online);
      online.Attach();
      online.Run(APath);
      online.Detach();
    }
    TIBCConnection connection;
    connection.SetServer(QStringLiteral("localhost"));
    connection.SetDatabase(APath);
    connection.SetUsername(QStringLiteral("SYSDBA"));
    connection.SetPassword(FPassword);
    connection.Connect();
    connection.DropDatabase();
  }

  QString FPassword;
  QString FServerFolder;
};

TEST_F(TServerBrokenBackupTest, ADamagedBackupGivesEveryLineThenTheError)
{
  const auto [damaged, gbak] = DamagedBackup();
  if (gbak.isEmpty())
    GTEST_SKIP() << "gbak is not installed";
  const QString target = ServerTarget();
  TIBCRestoreService restore;
  SetUpRestore(restore, damaged, target);
  ThroughServer(restore);
  const TRestoreRun run = RunRestore(restore);
  // The server's lines must match those of the gbak program run on this machine, apart from the
  // target's name and the last two lines, which arrive as the exception.
  EXPECT_EQ(Normalized(run.Lines, target), gbak.mid(0, gbak.size() - 2));
  ASSERT_TRUE(run.Incomplete);
  EXPECT_TRUE(run.Incomplete->Message().contains(QLatin1String("Exiting before completion due to errors"))) << run.Incomplete->Message().toStdString();
  DropOnServer(target);
}

TEST_F(TServerBrokenBackupTest, AWholeBackupRestoresOnline)
{
  const QString target = ServerTarget();
  TIBCRestoreService restore;
  SetUpRestore(restore, WriteBackup(QStringLiteral("copy.fbk"), FWhole), target, false);
  ThroughServer(restore);
  const TRestoreRun run = RunRestore(restore);
  // The message after << is evaluated only if the check fails, which is just when Incomplete holds
  // an error to read.
  EXPECT_FALSE(run.Incomplete) << run.Incomplete->Message().toStdString();
  EXPECT_TRUE(run.Lines.isEmpty());
  // Passing false leaves out the step that brings the database online, so the drop itself shows
  // that the restore left it open to connections.
  DropOnServer(target, false);
}

} // namespace
