/*
 * Drives the backup dialog as a user would, by typing into its boxes and clicking its buttons, and
 * checks what it proposes, refuses, stores, writes and reports. A test hands a script to
 * RunBackup, which opens the dialog, lets the script act on it and returns a record of the
 * progress window; Restore then turns the backup file back into a database whose rows are compared
 * with FRows. Settings pass between dialog runs through one ini file, so a run can see what an
 * earlier one in the same test left there. Message boxes are collected in FMessages, which keeps
 * counting over a whole test. Most tests use the fixture's own database, while the last one goes
 * through a server on localhost and is skipped without it.
 */
#include "app/core/Reredure.Dialog.Backup.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.Dialog.Restore.h"
#include "common/RoRuvazo.Crypt.h"
#include "controls/MyControl.ComboBox.h"
#include "controls/MyControl.Edit.h"
#include "platform/DataSet.Fields.h"
#include "tests/app/core/ServerTestDatabase.h"
#include "tests/app/core/ServiceDialogFixture.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTcpServer>

namespace {

// Adds the dialog runs shared by the tests below: Backup builds on RunBackup and Fill, while
// Restore goes through the other dialog and leaves FOpened alone.
class DialogBackupTest : public TServiceDialogTest
{
protected:
  // Types the four values that validation asks for and leaves server, protocol and port as the
  // dialog opened with them. A test that needs another server types it after this call, as the
  // silent server test does.
  void Fill(TBackupDialog& ADialog, const QString& ADatabase, const QString& ABackup, const QString& APassword = QStringLiteral("secret"))
  {
    Type(ADialog.ComboBoxDatabase->lineEdit(), ADatabase);
    Type(ADialog.ComboBoxBackup->lineEdit(), ABackup);
    Type(ADialog.EditUsername, QStringLiteral("SYSDBA"));
    Type(ADialog.EditPassword, APassword);
  }

  // Opens the backup dialog, runs AScript in it, and records how the run ended.
  TRunRecord RunBackup(const std::function<void(TBackupDialog&)>& AScript, TIBCConnection* AConnection = nullptr,
                       const std::vector<TConnection*>& AConnections = {},
                       std::function<void(TProgressDialog&)> AWhileRunning = {})
  {
    // Both helpers have to stand before Open is called, because Open returns only after the dialog
    // has been closed. The closer takes over AWhileRunning and gets FMessages so that it can
    // record how many messages came before the final OK.
    TProgressCloser closer(std::move(AWhileRunning), &FMessages);
    TModalScript<TBackupDialog> script(AScript);
    // True means the dialog was closed with OK, not that the backup worked: the run into a missing
    // folder also gives true.
    FOpened = TBackupDialog::Open(AConnection, AConnections, NoOpenWork);
    EXPECT_TRUE(script.Ran());
    EXPECT_EQ(TBackupDialog::Instance(), nullptr) << "the dialog frees itself";
    return closer.Record;
  }

  // Backs the test database up into AFile through the dialog, with AOptions checked.
  TRunRecord Backup(const QString& AFile, const std::function<void(TBackupDialog&)>& AOptions = {})
  {
    // Capturing by reference is fine here, since RunBackup has finished with the script by the
    // time it returns.
    return RunBackup([&](TBackupDialog& ADialog) {
      Fill(ADialog, FDatabase.Path(), AFile);
      // The options run after the boxes are filled and before OK is clicked, so they can override
      // anything typed. Calling an empty std::function would throw, hence the test.
      if (AOptions)
        AOptions(ADialog);
      QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
    });
  }

  // Restores AFile through the restore dialog into ATarget.
  TRunRecord Restore(const QString& AFile, const QString& ATarget)
  {
    // No callback and no message list are given, so this closer just sees the progress window
    // through to its end.
    TProgressCloser closer;
    TModalScript<TRestoreDialog> script([&](TRestoreDialog& ADialog) {
      Type(ADialog.ComboBoxBackup->lineEdit(), AFile);
      Type(ADialog.ComboBoxRestore->lineEdit(), ATarget);
      Type(ADialog.EditUsername, QStringLiteral("SYSDBA"));
      Type(ADialog.EditPassword, QStringLiteral("secret"));
      QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
    });
    // Fails the test if the dialog was refused or cancelled. A restore that fails later shows up
    // in the returned record instead, which the caller has to check.
    EXPECT_TRUE(TRestoreDialog::Open({}, NoOpenWork));
    return closer.Record;
  }

  QString IniValue(const QString& ASection, const QString& AKey)
  {
    TIniFile ini(FSettings.IniFile());
    return ini.ReadString(ASection, AKey, QStringLiteral("<none>"));
  }

  // The result of the latest RunBackup, overwritten by the next one, so it has to be checked
  // before another run.
  bool FOpened = false;
};

// Gives an empty array when the file cannot be opened. Two unreadable files would therefore
// compare as equal, so a caller may want to check first that the bytes are not empty.
QByteArray FileBytes(const QString& APath)
{
  QFile file(APath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens and cancels the dialog once per case and compares the proposed texts with the stored
// folder and the connection. The defaults are the same in all cases, so server, protocol, port and
// user name must not change with the connection.
TEST_F(DialogBackupTest, ProposesTheBackupFileAndStartsFromTheConnectionDefaults)
{
  TMainDataModule store;
  // The record is not handed to the dialog, which has to find the defaults by itself. The store is
  // a local of the test and so lives through all the dialog runs below.
  store.MemTableDefaults.Append();
  store.FDefaultsFieldSERVER->SetAsString(QStringLiteral("dbhost"));
  // Stored in lower case on purpose: the box must still select its entry "TCP".
  store.FDefaultsFieldPROTOCOL->SetAsString(QStringLiteral("tcp"));
  store.FDefaultsFieldPORT->SetAsString(QStringLiteral("3051"));
  store.FDefaultsFieldUSERNAME->SetAsString(QStringLiteral("ADMIN"));
  store.FDefaultsFieldPASSWORD->SetAsString(QStringLiteral("defaults-secret"));
  store.MemTableDefaults.Post();

  const QString folder = ExtractFileDir(FDatabase.Path());
  // completeBaseName cuts only the last suffix, so a database "a.b.fdb" would give "a.b" and the
  // proposal "a.b.fbk".
  const QString name = QFileInfo(FDatabase.Path()).completeBaseName();
  const QString backups = FSettings.Path(QStringLiteral("Backups"));
  struct TCase
  {
    QString StoredFolder;
    bool WithConnection;
    QString Expected;
  };
  // With no stored folder the proposal lies beside the database. A stored folder wins over that,
  // and with or without a closing slash it gives the same path with a single slash. Without a
  // connection there is no name to add, so the folder alone is proposed, ending in a slash.
  const TCase cases[] = {
    {QString(), true, folder + QLatin1Char('/') + name + QStringLiteral(".fbk")},
    {backups, true, backups + QLatin1Char('/') + name + QStringLiteral(".fbk")},
    {backups + QLatin1Char('/'), true, backups + QLatin1Char('/') + name + QStringLiteral(".fbk")},
    {backups, false, backups + QLatin1Char('/')},
  };
  auto connection = DatabaseConnection(FDatabase.Path());
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.StoredFolder.toStdString());
    {
      // The block ends the life of this ini object before the dialog opens and reads the same
      // file.
      TIniFile ini(FSettings.IniFile());
      ini.WriteString(QStringLiteral("Backup"), QStringLiteral("Directory"), c.StoredFolder);
    }
    QString backup;
    QString database;
    RunBackup(
      [&](TBackupDialog& ADialog) {
        // The texts are copied out because the dialog no longer exists when RunBackup returns;
        // they are compared after it.
        backup = ADialog.ComboBoxBackup->currentText();
        database = ADialog.ComboBoxDatabase->currentText();
        EXPECT_EQ(ADialog.ComboBoxServer->currentText(), QStringLiteral("dbhost"));
        EXPECT_EQ(ADialog.ComboBoxProtocol->currentText(), QStringLiteral("TCP"));
        EXPECT_EQ(ADialog.EditPort->text(), QStringLiteral("3051"));
        EXPECT_EQ(ADialog.EditUsername->text(), QStringLiteral("ADMIN"));
        // The defaults record does hold a password, "defaults-secret", and it must not turn up
        // here.
        EXPECT_TRUE(ADialog.EditPassword->text().isEmpty()) << "no stored password, none proposed";
        EXPECT_TRUE(ADialog.CheckBoxShowOutput->isChecked());
        // Looks for the check boxes by type, so an option added to that page later is covered too
        // and has to start unchecked.
        for (QCheckBox* box : ADialog.TabSheetOptions->findChildren<QCheckBox*>())
          EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
        SavePicture(ADialog.grab().toImage(), QStringLiteral("backup-dialog.png"));
        QTest::mouseClick(ADialog.ButtonCancel, Qt::LeftButton);
      },
      c.WithConnection ? connection.get() : nullptr);
    EXPECT_FALSE(FOpened);
    EXPECT_EQ(backup, c.Expected);
    EXPECT_EQ(database, c.WithConnection ? FDatabase.Path() : QString());
  }
}

// Starts from a stored protocol that the list does not have, then walks down the list with the
// arrow key and checks what each choice does to the port box.
TEST_F(DialogBackupTest, TheProtocolDecidesThePort)
{
  {
    TIniFile ini(FSettings.IniFile());
    ini.WriteString(QStringLiteral("Backup"), QStringLiteral("Protocol"), QStringLiteral("IPX"));
    ini.WriteString(QStringLiteral("Backup"), QStringLiteral("Port"), QStringLiteral("4000"));
  }
  RunBackup([](TBackupDialog& ADialog) {
    // The unknown protocol does not spoil the rest: the stored port is still shown and can be
    // edited.
    EXPECT_EQ(ADialog.ComboBoxProtocol->currentIndex(), -1) << "a protocol the list lacks selects none";
    EXPECT_EQ(ADialog.EditPort->text(), QStringLiteral("4000"));
    EXPECT_TRUE(ADialog.EditPort->isEnabled());
    const struct
    {
      const char* Protocol;
      const char* Port;
      // SPX and Local both empty the port box, but only SPX disables it. The first step also shows
      // that choosing a protocol replaces the stored port, 4000 becoming 3050.
      bool Enabled;
    } steps[] = {{"TCP", "3050", true}, {"NetBEUI", "gds_db", true}, {"SPX", "", false}, {"Local", "", true}};
    ADialog.ComboBoxProtocol->setFocus();
    for (const auto& step : steps)
    {
      // From index -1 the first Down selects entry 0, so the four steps visit the entries in list
      // order, and the order of the table has to match that of the box.
      QTest::keyClick(ADialog.ComboBoxProtocol, Qt::Key_Down);
      EXPECT_EQ(ADialog.ComboBoxProtocol->currentText(), QLatin1String(step.Protocol));
      EXPECT_EQ(ADialog.EditPort->text(), QLatin1String(step.Port)) << step.Protocol;
      EXPECT_EQ(ADialog.EditPort->isEnabled(), step.Enabled) << step.Protocol;
    }
    QTest::mouseClick(ADialog.ButtonCancel, Qt::LeftButton);
  });
  // Cancel was clicked, and yet the last protocol chosen is stored.
  EXPECT_EQ(IniValue(QStringLiteral("Backup"), QStringLiteral("Protocol")), QStringLiteral("Local"));
}

// Goes through the refusals in one dialog that stays open, since a refused OK must not close it.
TEST_F(DialogBackupTest, ValidationStopsAtTheFirstMissingValue)
{
  const QString missing = FSettings.Path(QStringLiteral("missing.fdb"));
  const QString folder = FSettings.Path(QString());
  struct TCase
  {
    QString Database;
    QString Backup;
    QString Username;
    QString Password;
    QString Message;
    // Index into the array boxes below, naming the box that must get the focus after the refusal.
    int Focus;  // 0 database, 1 backup, 2 user name, 3 password
  };
  // In the database cases the later values are empty as well, yet only the database is complained
  // about, which proves that checking stops at the first fault. Texts made of blanks count as
  // missing.
  const TCase cases[] = {
    {QStringLiteral("  "), QString(), QString(), QString(), QStringLiteral("Enter database."), 0},
    {missing, QString(), QString(), QString(), QStringLiteral("File \"%1\" does not exist").arg(missing), 0},
    // A folder is no file: the box the dialog starts with names one.
    {folder, QString(), QString(), QString(), QStringLiteral("File \"%1\" does not exist").arg(folder), 0},
    {FDatabase.Path(), QStringLiteral(" "), QString(), QString(), QStringLiteral("Enter backup."), 1},
    // Without a connection the backup box starts with the folder alone, which names no file.
    {FDatabase.Path(), folder, QString(), QString(), QStringLiteral("Enter backup."), 1},
    {FDatabase.Path(), folder + QLatin1Char('/'), QString(), QString(), QStringLiteral("Enter backup."), 1},
    {FDatabase.Path(), FilePath(QStringLiteral(".fbk")), QStringLiteral(" "), QString(), QStringLiteral("Enter username."), 2},
    {FDatabase.Path(), FilePath(QStringLiteral(".fbk")), QStringLiteral("SYSDBA"), QStringLiteral("  "), QStringLiteral("Enter password."), 3},
  };
  RunBackup([&](TBackupDialog& ADialog) {
    // The order has to match the numbers in TCase::Focus.
    const QWidget* boxes[] = {ADialog.ComboBoxDatabase, ADialog.ComboBoxBackup, ADialog.EditUsername, ADialog.EditPassword};
    for (const TCase& c : cases)
    {
      SCOPED_TRACE(c.Message.toStdString());
      // All four boxes are typed again for each case, so nothing is left over from the case
      // before.
      Type(ADialog.ComboBoxDatabase->lineEdit(), c.Database);
      Type(ADialog.ComboBoxBackup->lineEdit(), c.Backup);
      Type(ADialog.EditUsername, c.Username);
      Type(ADialog.EditPassword, c.Password);
      ExpectRefused(ADialog, ADialog.ButtonOK, FMessages, c.Message, boxes[c.Focus]);
    }
    QTest::mouseClick(ADialog.ButtonCancel, Qt::LeftButton);
  });
  // No OK was accepted in the whole run; the closing click on Cancel ended it.
  EXPECT_FALSE(FOpened);
}

// Changes boxes, lists and options, leaves with Escape and reads the ini file back. Everything
// changed is stored except the password.
TEST_F(DialogBackupTest, CancelKeepsTheSettingsButNotThePassword)
{
  // Any two files that exist will do as client libraries here, because the list is expected to
  // drop entries whose file is gone.
  const QString library1 = FDatabase.Path();
  const QString library2 = FSettings.IniFile();
  {
    TIniFile ini(FSettings.IniFile());
    for (const auto& [key, value] : {std::pair{"0", "alpha"}, {"1", "srv1"}, {"2", "beta"}})
      ini.WriteString(QStringLiteral("ServerItems"), QLatin1String(key), QLatin1String(value));
    ini.WriteString(QStringLiteral("ClientLibraryItems"), QStringLiteral("0"), library1);
    // This path does not exist, and the expected list at the end lacks it.
    ini.WriteString(QStringLiteral("ClientLibraryItems"), QStringLiteral("1"), QStringLiteral("/gone/libfbclient.so"));
    ini.WriteString(QStringLiteral("ClientLibraryItems"), QStringLiteral("2"), library2);
  }
  RunBackup([&](TBackupDialog& ADialog) {
    EXPECT_EQ(ADialog.ComboBoxServer->count(), 3);
    Type(ADialog.ComboBoxServer->lineEdit(), QStringLiteral("beta"));
    Type(ADialog.ComboBoxClientLibrary->lineEdit(), library2);
    Type(ADialog.EditUsername, QStringLiteral("ADMIN"));
    Type(ADialog.EditPassword, QStringLiteral("typed-secret"));
    ADialog.CheckBoxShowOutput->setChecked(false);
    ADialog.PageControl->SetActivePage(ADialog.TabSheetOptions);
    ADialog.CheckBoxSkipData->click();
    // Escape goes to the dialog itself and has to act like Cancel.
    QTest::keyClick(&ADialog, Qt::Key_Escape);
  });
  EXPECT_FALSE(FOpened);
  // Reads the raw text rather than single keys, so the typed password would be found under
  // whatever section or key it had been written.
  const QString ini = QString::fromUtf8([&] {
    QFile file(FSettings.IniFile());
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  }());
  EXPECT_FALSE(ini.contains(QStringLiteral("typed-secret")));
  // The search above would miss a scrambled password; that the key is absent rules this out too.
  EXPECT_EQ(IniValue(QStringLiteral("Backup"), QStringLiteral("Password")), QStringLiteral("<none>"));
  EXPECT_EQ(IniValue(QStringLiteral("Backup"), QStringLiteral("Username")), QStringLiteral("ADMIN"));
  EXPECT_EQ(IniValue(QStringLiteral("Backup"), QStringLiteral("ShowOutput")), QStringLiteral("False"));
  EXPECT_EQ(IniValue(QStringLiteral("Backup"), QStringLiteral("SkipData")), QStringLiteral("True"));
  // This box was not touched, and its state is written all the same.
  EXPECT_EQ(IniValue(QStringLiteral("Backup"), QStringLiteral("MetadataOnly")), QStringLiteral("False"));
  const QStringList servers{IniValue(QStringLiteral("ServerItems"), QStringLiteral("0")), IniValue(QStringLiteral("ServerItems"), QStringLiteral("1")),
                            IniValue(QStringLiteral("ServerItems"), QStringLiteral("2")), IniValue(QStringLiteral("ServerItems"), QStringLiteral("3"))};
  // The chosen server moves to the front and the others keep their order: alpha, srv1, beta
  // becomes beta, alpha, srv1. The missing key 3 shows that beta was moved and not added a second
  // time.
  EXPECT_EQ(servers, (QStringList{QStringLiteral("beta"), QStringLiteral("alpha"), QStringLiteral("srv1"), QStringLiteral("<none>")}));
  const QStringList libraries{IniValue(QStringLiteral("ClientLibraryItems"), QStringLiteral("0")),
                              IniValue(QStringLiteral("ClientLibraryItems"), QStringLiteral("1")),
                              IniValue(QStringLiteral("ClientLibraryItems"), QStringLiteral("2"))};
  // From library1, the missing path and library2, choosing library2 leaves library2, library1. Key
  // 2 has to be gone, or the old third entry would come back with the next reading.
  EXPECT_EQ(libraries, (QStringList{library2, library1, QStringLiteral("<none>")}));
}

// The list of recent databases offers only names a backup was accepted for, as the
// restore dialog's list of targets does.
TEST_F(DialogBackupTest, OnlyDatabasesOfAnAcceptedBackupAreRemembered)
{
  const QString folder = FSettings.Path(QString());
  // The list is prepared with one entry that is a folder and one that is a database file.
  WriteRecentList(QStringLiteral("DatabaseItems"), {folder, FDatabase.Path()});
  RunBackup([&](TBackupDialog& ADialog) {
    EXPECT_EQ(Items(*ADialog.ComboBoxDatabase), QStringList{FDatabase.Path()}) << "a folder left in the list is not offered";
    Type(ADialog.ComboBoxDatabase->lineEdit(), QStringLiteral("/typed/never.fdb"));
    QTest::mouseClick(ADialog.ButtonCancel, Qt::LeftButton);
  });
  // After Cancel the typed name has not been added, and the folder has been dropped from the
  // stored list as well.
  EXPECT_EQ(RecentList(QStringLiteral("DatabaseItems")), QStringList{FDatabase.Path()});

  TFirebirdTestDatabase other;
  const QString file = FilePath(QStringLiteral("-other.fbk"));
  const TRunRecord backup = RunBackup([&](TBackupDialog& ADialog) {
    Fill(ADialog, other.Path(), file);
    QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
  });
  EXPECT_EQ(backup.Message, QStringLiteral("Backup completed."));
  // The accepted database goes to the front, ahead of the one already there.
  EXPECT_EQ(RecentList(QStringLiteral("DatabaseItems")), (QStringList{other.Path(), FDatabase.Path()}));
  QFile::remove(file);
}

// Backs up with three open connections on the list, checks the progress window while it runs and
// at its end, then restores the proposed file and compares the rows.
TEST_F(DialogBackupTest, BackupAndRestoreRoundTripKeepsEveryRowAndDisconnectsByExactText)
{
  // Declared before the connections, so it is destroyed after them.
  TFirebirdTestDatabase other;
  auto exact = DatabaseConnection(FDatabase.Path());
  // The extra slash in front gives another text for the same file, which tells a comparison of
  // texts from a comparison of files.
  auto sameFileOtherText = DatabaseConnection(QLatin1Char('/') + FDatabase.Path());
  auto otherDatabase = DatabaseConnection(other.Path());
  for (TConnection* connection : {exact.get(), sameFileOtherText.get(), otherDatabase.get()})
    connection->Connect();

  QString proposed;
  // Filled by the callback during the run, while the returned record holds the state at the end.
  TRunRecord running;
  const TRunRecord backup = RunBackup(
    [&](TBackupDialog& ADialog) {
      // Neither database nor backup file is typed: the run uses what the dialog took from the
      // connection, so the database text is exactly that of the first connection.
      proposed = ADialog.ComboBoxBackup->currentText();
      Type(ADialog.EditUsername, QStringLiteral("SYSDBA"));
      Type(ADialog.EditPassword, QStringLiteral("secret"));
      QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
    },
    exact.get(), {exact.get(), sameFileOtherText.get(), otherDatabase.get()},
    [&](TProgressDialog& AProgress) {
      running.Message = AProgress.LabelProgress->text();
      running.Button = AProgress.Button->text();
      SavePicture(AProgress.grab().toImage(), QStringLiteral("backup-running.png"));
    });
  EXPECT_TRUE(FOpened);
  EXPECT_EQ(running.Message, QStringLiteral("Backup in progress..."));
  EXPECT_EQ(running.Button, QStringLiteral("Cancel"));
  ASSERT_TRUE(backup.Seen);
  SavePicture(backup.Picture, QStringLiteral("backup-completed.png"));
  EXPECT_EQ(backup.Message, QStringLiteral("Backup completed."));
  EXPECT_EQ(backup.BarValue, backup.BarMaximum) << "a full bar";
  EXPECT_EQ(backup.Button, QStringLiteral("OK"));
  EXPECT_TRUE(backup.MemoVisible);
  EXPECT_TRUE(backup.Memo.contains(QStringLiteral("gbak:closing file, committing, and finishing"))) << backup.Memo.toStdString();
  // An empty memo would fail here too, as splitting an empty string gives one empty line.
  for (const QString& line : backup.Memo.split(QLatin1Char('\n')))
    EXPECT_FALSE(line.trimmed().isEmpty()) << "blank lines are left out";
  EXPECT_TRUE(FMessages.Messages().empty());

  EXPECT_FALSE(exact->Connected()) << "the connection to that very text is disconnected";
  EXPECT_TRUE(sameFileOtherText->Connected()) << "only the exact text counts";
  EXPECT_TRUE(otherDatabase->Connected());
  sameFileOtherText->Disconnect();

  // Compare the cancelled run above, after which this key does not exist.
  const QString stored = IniValue(QStringLiteral("Backup"), QStringLiteral("Password"));
  EXPECT_NE(stored, QStringLiteral("secret"));
  EXPECT_EQ(UnscramblePassword(stored), QStringLiteral("secret")) << "after OK the password is kept, scrambled";
  // An accepted backup puts its database at the head of the recent list.
  EXPECT_EQ(IniValue(QStringLiteral("DatabaseItems"), QStringLiteral("0")), FDatabase.Path());

  const QString restored = FilePath(QStringLiteral("-restored.fdb"));
  const TRunRecord restore = Restore(proposed, restored);
  SavePicture(restore.Picture, QStringLiteral("restore-completed.png"));
  EXPECT_EQ(restore.Message, QStringLiteral("Restore completed."));
  EXPECT_TRUE(restore.Memo.contains(QStringLiteral("gbak:adjusting the ONLINE and FORCED WRITES flags")));
  EXPECT_EQ(RowsAndDrop(restored), FRows);
  QFile::remove(proposed);
}

// Folders and files named in Russian, German and Japanese, with blanks and an emoji, take
// the backup and the restored database, and the output names them as they are.
TEST_F(DialogBackupTest, BackupAndRestoreIntoFoldersNamedInOtherScripts)
{
  const QString folder = FilePath(QStringLiteral(" Резервные копии"));
  // mkpath creates the outer folder along with the inner one, so both files have a place to go.
  ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Базы данных")));
  // The emoji lies outside the Basic Multilingual Plane: QString holds it as a surrogate pair and
  // UTF-8 needs four bytes, so it also catches conversions that manage the other letters.
  const QString backupFile = folder + QStringLiteral("/копия Größe 顧客 😀.fbk");
  const TRunRecord backup = Backup(backupFile);
  EXPECT_EQ(backup.Message, QStringLiteral("Backup completed.")) << backup.Memo.toStdString();
  EXPECT_TRUE(QFile::exists(backupFile));
  EXPECT_TRUE(FMessages.Messages().empty());
  const QString restored = folder + QStringLiteral("/Базы данных/тест ü.fdb");
  const TRunRecord restore = Restore(backupFile, restored);
  EXPECT_EQ(restore.Message, QStringLiteral("Restore completed.")) << restore.Memo.toStdString();
  EXPECT_TRUE(restore.Memo.contains(QStringLiteral("тест ü.fdb"))) << restore.Memo.toStdString();
  EXPECT_TRUE(FMessages.Messages().empty());
  EXPECT_EQ(RowsAndDrop(restored), FRows);
  QDir(folder).removeRecursively();
}

// Sees the options through their effect: after a restore the table exists and has no rows. It runs
// once for each of the two options and ends with a look at the stored check boxes.
TEST_F(DialogBackupTest, OptionsReachTheServerAndOutputCanBeHidden)
{
  const struct
  {
    const char* Name;
    // Each case sets both boxes, because the dialog opens with them as the previous round left
    // them; without that, the second round would run with both options on.
    std::function<void(TBackupDialog&)> Check;
  } cases[] = {
    {"metadata only",
     [](TBackupDialog& ADialog) {
       ADialog.CheckBoxMetadataOnly->setChecked(true);
       ADialog.CheckBoxSkipData->setChecked(false);
     }},
    {"skip data",
     [](TBackupDialog& ADialog) {
       ADialog.CheckBoxMetadataOnly->setChecked(false);
       ADialog.CheckBoxSkipData->setChecked(true);
     }},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Name);
    const QString file = FilePath(QStringLiteral(".fbk"));
    const TRunRecord backup = Backup(file, [&](TBackupDialog& ADialog) {
      c.Check(ADialog);
      // With the output hidden the memo is not merely invisible, it stays empty.
      ADialog.CheckBoxShowOutput->setChecked(false);
    });
    EXPECT_EQ(backup.Message, QStringLiteral("Backup completed."));
    EXPECT_FALSE(backup.MemoVisible);
    EXPECT_TRUE(backup.Memo.isEmpty());
    const QString restored = FilePath(QStringLiteral("-restored.fdb"));
    EXPECT_EQ(Restore(file, restored).Message, QStringLiteral("Restore completed."));
    EXPECT_TRUE(RowsAndDrop(restored).isEmpty()) << "the table is there, its rows are not";
    // Both rounds use the same file name, so the second one must find it free.
    QFile::remove(file);
  }
  // The check boxes come back as they were left.
  RunBackup([](TBackupDialog& ADialog) {
    // These are the states of the last round, skip data.
    EXPECT_FALSE(ADialog.CheckBoxShowOutput->isChecked());
    EXPECT_TRUE(ADialog.CheckBoxSkipData->isChecked());
    EXPECT_FALSE(ADialog.CheckBoxMetadataOnly->isChecked());
    QTest::mouseClick(ADialog.ButtonCancel, Qt::LeftButton);
  });
}

// Clicks the button of the progress window while the backup runs, then proves by a restore that
// the backup was finished nevertheless.
TEST_F(DialogBackupTest, CancelStopsReadingAndTellsThatTheServerGoesOn)
{
  const QString file = FilePath(QStringLiteral(".fbk"));
  const TRunRecord backup = RunBackup(
    [&](TBackupDialog& ADialog) {
      Fill(ADialog, FDatabase.Path(), file);
      QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
    },
    nullptr, {}, [](TProgressDialog& AProgress) { QTest::mouseClick(AProgress.Button, Qt::LeftButton); });
  ASSERT_TRUE(backup.Seen);
  SavePicture(backup.Picture, QStringLiteral("backup-cancelled.png"));
  EXPECT_EQ(backup.Message, QStringLiteral("Backup cancelled. The server still finishes the backup it started."));
  EXPECT_EQ(backup.Button, QStringLiteral("OK"));
  EXPECT_TRUE(backup.Memo.isEmpty()) << "no line is read after Cancel";
  EXPECT_TRUE(FMessages.Messages().empty());

  // What the message says is so: the engine finishes the backup after the detach.
  const QString restored = FilePath(QStringLiteral("-restored.fdb"));
  // Nothing tells when the engine is done, so the test tries to restore until it works, for up to
  // 60 seconds.
  QElapsedTimer waited;
  waited.start();
  QStringList rows;
  while (waited.elapsed() < 60000)
  {
    // A failed try may have left part of a database under this name, which would be in the way of
    // the next one.
    QFile::remove(restored);
    TIBCRestoreService restore;
    restore.Params() << QStringLiteral("USER_NAME=SYSDBA") << QStringLiteral("PASSWORD=");
    restore.BackupFile() << file;
    restore.Database() << restored;
    try
    {
      restore.Attach();
      restore.ServiceStart();
      // ServiceStart only starts the restore; reading to the end of the output waits for it to
      // finish.
      while (!restore.Eof())
        restore.GetNextLine();
      restore.Detach();
      rows = RowsAndDrop(restored);
      break;
    }
    catch (const EIBCError&)
    {
      // Taken to mean that the backup is not complete yet. If it never becomes so, rows stays
      // empty and the comparison after the loop fails.
      QTest::qWait(100);
    }
  }
  EXPECT_EQ(rows, FRows);
  QFile::remove(file);
}

// Cancel during a backup over an earlier one: the earlier backup is kept, and the user
// learns which file the server goes on writing, also with the output hidden.
TEST_F(DialogBackupTest, CancelOverAnEarlierBackupNamesTheFileTheServerGoesOnWriting)
{
  const QString file = FilePath(QStringLiteral(".fbk"));
  BackUpDatabase(FDatabase.Path(), file);
  // Taken before the first round and compared after both, so the earlier file has to survive two
  // cancelled runs.
  const QByteArray earlier = FileBytes(file);
  for (const bool shown : {true, false})
  {
    SCOPED_TRACE(shown ? "output shown" : "output hidden");
    // Messages pile up over the rounds, so only the difference counts: none with the output shown,
    // one with it hidden.
    const size_t before = FMessages.Messages().size();
    const TRunRecord backup = RunBackup(
      [&](TBackupDialog& ADialog) {
        Fill(ADialog, FDatabase.Path(), file);
        ADialog.CheckBoxShowOutput->setChecked(shown);
        QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
      },
      nullptr, {}, [](TProgressDialog& AProgress) { QTest::mouseClick(AProgress.Button, Qt::LeftButton); });
    EXPECT_EQ(backup.Message, QStringLiteral("Backup cancelled. The server still finishes the backup it started."));
    ASSERT_EQ(FMessages.Messages().size(), before + (shown ? 0 : 1));
    // The same notice arrives by one of two ways: in the memo when it is shown, otherwise in a
    // message box.
    const QString told = shown ? backup.Memo : FMessages.Messages().back().Text;
    // The new backup is written beside the old one, under its name plus ".new-" and eight hex
    // digits, as in "x.fbk.new-0a1b2c3d". The path is escaped so that its dots match only dots.
    const QRegularExpression fresh(QRegularExpression::escape(file) + QStringLiteral("\\.new-[0-9a-f]{8}"));
    const QRegularExpressionMatch match = fresh.match(told);
    ASSERT_TRUE(match.hasMatch()) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("\"%1\" was kept as it was").arg(file))) << told.toStdString();
    EXPECT_EQ(FileBytes(file), earlier);
    // What the message says is so: the server finishes the new backup in that file.
    QElapsedTimer waited;
    waited.start();
    // Ends as soon as the file exists, which can be before it is complete, hence the further half
    // second. If it never appears, removing it fails and so does the test.
    while (!QFileInfo(match.captured()).isFile() && waited.elapsed() < 60000)
      QTest::qWait(50);
    QTest::qWait(500);
    EXPECT_TRUE(QFile::remove(match.captured()));
  }
  QFile::remove(file);
}

// The folder in the path does not exist, so the server cannot create the file. The failure has to
// appear in the progress window and in exactly one message box.
TEST_F(DialogBackupTest, AFailedBackupIsReportedOnceAndNeverAsCompleted)
{
  const QString file = FSettings.Path(QStringLiteral("no-such-folder/x.fbk"));
  const TRunRecord backup = RunBackup([&](TBackupDialog& ADialog) {
    Fill(ADialog, FDatabase.Path(), file);
    QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
  });
  EXPECT_TRUE(FOpened) << "the dialog was closed with OK";
  ASSERT_TRUE(backup.Seen);
  SavePicture(backup.Picture, QStringLiteral("backup-failed.png"));
  EXPECT_EQ(backup.Message, QStringLiteral("Backup failed."));
  EXPECT_EQ(backup.BarValue, backup.BarMinimum) << "the bar of a run that failed is no full one";
  EXPECT_LT(backup.BarMinimum, backup.BarMaximum) << "nor a marquee that still runs";
  EXPECT_EQ(backup.Button, QStringLiteral("OK"));
  // An ASSERT and not an EXPECT, since the lines below use the first message and must not run
  // without one.
  ASSERT_EQ(FMessages.Messages().size(), 1u) << "the server's error is shown once";
  EXPECT_EQ(backup.MessagesBeforeOK, 1u) << "while the progress window waits for OK";
  EXPECT_EQ(FMessages.Messages()[0].DlgType, mtError);
  EXPECT_TRUE(FMessages.Messages()[0].Text.contains(file)) << FMessages.Messages()[0].Text.toStdString();
  EXPECT_FALSE(QFile::exists(file));
}

// Marks the database page that holds AText as a page of another kind, as a damaged disk
// might: reading the table's rows then fails.
void BreakPageHolding(const QString& ADatabase, const QByteArray& AText, int APageSize)
{
  // The ASSERT macros leave the function on failure, which works only in one that returns void.
  // They do not end the calling test.
  QFile file(ADatabase);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  const qsizetype at = file.readAll().indexOf(AText);
  ASSERT_GE(at, 0);
  // The integer division rounds down to the start of the page: with pages of 8192 bytes, text at
  // 20000 gives 2 * 8192 = 16384. The seek is needed in any case, as readAll left the position at
  // the end.
  ASSERT_TRUE(file.seek(at / APageSize * APageSize));
  // A Firebird page starts with its type, so changing this one byte is enough and the text itself
  // stays as it was. ReadWrite does not truncate the file.
  file.write(QByteArray(1, char(7)));
}

// A backup that fails half way keeps the earlier backup of that name, which the engine
// would have deleted with the half-written new one.
TEST_F(DialogBackupTest, AFailedBackupKeepsTheEarlierBackupOfThatName)
{
  // Distinctive text that can be found in the raw database file; its 33 characters fit the
  // varchar(40) column.
  const QByteArray marker = QByteArrayLiteral("rows on a page that breaks 8d1f3c");
  int pageSize = 0;
  {
    // The connection ends with this block, before the file is changed behind the engine's back.
    auto connection = DatabaseConnection(FDatabase.Path());
    connection->Connect();
    ExecuteSQL(*connection, QStringLiteral("create table u (marker varchar(40))"));
    ExecuteSQL(*connection, QStringLiteral("insert into u values ('%1')").arg(QLatin1String(marker)));
    // The page size belongs to the database, so it is asked for and not assumed; a wrong one would
    // make the helper hit the middle of a page.
    pageSize = QueryRows(*connection, QStringLiteral("select mon$page_size from mon$database")).value(0).toInt();
  }
  const QString file = FilePath(QStringLiteral(".fbk"));
  // The good backup has to be made before the page is broken, since afterwards no backup gets
  // through.
  BackUpDatabase(FDatabase.Path(), file);
  const QByteArray earlier = FileBytes(file);
  // Guards the later comparison, which two unreadable files would pass as well.
  ASSERT_FALSE(earlier.isEmpty());
  BreakPageHolding(FDatabase.Path(), marker, pageSize);

  const TRunRecord backup = Backup(file);
  EXPECT_EQ(backup.Message, QStringLiteral("Backup failed."));
  ASSERT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_TRUE(FMessages.Messages()[0].Text.contains(QStringLiteral("wrong type"))) << FMessages.Messages()[0].Text.toStdString();
  EXPECT_EQ(FileBytes(file), earlier);
  // The earlier backup is the one file left with this test's prefix, so the half-written new one
  // has been cleared away.
  EXPECT_EQ(QDir(TFirebirdTestEnvironment::Folder()).entryList({FPrefix + QStringLiteral("*")}, QDir::Files),
            QStringList{QFileInfo(file).fileName()});
  QFile::remove(file);
}

// The database file itself given as the backup file: the engine refuses, and the
// database is kept.
TEST_F(DialogBackupTest, ABackupIntoTheDatabaseFileItselfIsRefused)
{
  const TRunRecord backup = Backup(FDatabase.Path());
  EXPECT_EQ(backup.Message, QStringLiteral("Backup failed."));
  EXPECT_EQ(FMessages.Messages().size(), 1u);
  // Connecting anew and reading the rows shows that the file is still a working database, not just
  // that it exists.
  auto connection = DatabaseConnection(FDatabase.Path());
  connection->Connect();
  EXPECT_EQ(TableRows(*connection, QStringLiteral("t")), FRows);
}

// A server that takes the network connection and never answers fails the backup after
// a while, reported as one that cannot be reached, instead of holding the window for good.
TEST_F(DialogBackupTest, AServerThatNeverAnswersFailsTheBackupInsteadOfHoldingTheWindow)
{
  // The system completes the connection for a listening socket, and nothing here ever reads from
  // it or replies. Port 0 lets the system choose a free one.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
  QElapsedTimer timer;
  timer.start();
  const TRunRecord backup = RunBackup([&](TBackupDialog& ADialog) {
    Fill(ADialog, FDatabase.Path(), FSettings.Path(QStringLiteral("silent.fbk")));
    // Server and port are typed after Fill, which does not set them.
    Type(ADialog.ComboBoxServer->lineEdit(), QStringLiteral("127.0.0.1"));
    Type(ADialog.EditPort, QString::number(silent.serverPort()));
    QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
  });
  // An upper bound with room to spare for the wait; without a time limit in the backup the test
  // would hang here.
  EXPECT_LT(timer.elapsed(), 30000);
  EXPECT_EQ(backup.Message, QStringLiteral("Backup failed."));
  ASSERT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_TRUE(FMessages.Messages()[0].Text.contains(QStringLiteral("connection rejected by remote interface")))
    << FMessages.Messages()[0].Text.toStdString();
}

// Runs one refused login, two backups to the same file and two restores to the same database, all
// through localhost, so both the new and the replacing case are met.
TEST_F(DialogBackupTest, BackupAndRestoreThroughTheServer)
{
  TServerTestDatabase database;
  SKIP_WITHOUT_SERVER(database);
  {
    auto connection = DatabaseConnection(database.Path(), QStringLiteral("localhost"), database.Password());
    connection->Connect();
    ExecuteSQL(*connection, QStringLiteral("create table t (id integer primary key, name varchar(20))"));
    ExecuteSQL(*connection, QStringLiteral("insert into t values (1, 'on the server')"));
    ExecuteSQL(*connection, QStringLiteral("insert into t values (2, 'ÄÖÜ')"));
  }
  // The files go beside the server's own test database, as it is the server that writes them.
  const QString folder = ExtractFileDir(database.Path());
  const QString file = QDir(folder).filePath(FPrefix + QStringLiteral(".fbk"));
  const auto serverScript = [&](const QString& APassword) {
    // The password is captured by value so that the returned script does not depend on the
    // argument it was made from; the rest refers to locals that outlive every run.
    return [&, APassword](TBackupDialog& ADialog) {
      Fill(ADialog, database.Path(), file, APassword);
      Type(ADialog.ComboBoxServer->lineEdit(), QStringLiteral("localhost"));
      QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
    };
  };

  const TRunRecord refused = RunBackup(serverScript(QStringLiteral("wrong-password")));
  EXPECT_EQ(refused.Message, QStringLiteral("Backup failed."));
  ASSERT_EQ(FMessages.Messages().size(), 1u);
  // The error text must not give away the password that was typed.
  EXPECT_FALSE(FMessages.Messages()[0].Text.contains(QStringLiteral("wrong-password")));

  // A new backup file, then the same one replaced.
  for (int round = 0; round < 2; ++round)
  {
    const TRunRecord backup = RunBackup(serverScript(database.Password()));
    EXPECT_EQ(backup.Message, QStringLiteral("Backup completed.")) << round;
    EXPECT_TRUE(backup.Memo.contains(QStringLiteral("gbak:closing file")));
    // Comparing with round == 1 checks both ways: the notice must be missing while the file is new
    // and present once there is an earlier one to keep.
    EXPECT_EQ(backup.Memo.contains(QStringLiteral("it is kept until the new backup is whole")), round == 1);
  }

  // A new database, then the same one replaced.
  const QString restored = QDir(folder).filePath(FPrefix + QStringLiteral("-restored.fdb"));
  for (int round = 0; round < 2; ++round)
  {
    // The Restore helper will not do here, as it types no server and always the same password.
    TProgressCloser closer;
    TModalScript<TRestoreDialog> script([&](TRestoreDialog& ADialog) {
      Type(ADialog.ComboBoxBackup->lineEdit(), file);
      Type(ADialog.ComboBoxRestore->lineEdit(), restored);
      Type(ADialog.ComboBoxServer->lineEdit(), QStringLiteral("localhost"));
      Type(ADialog.EditUsername, QStringLiteral("SYSDBA"));
      Type(ADialog.EditPassword, database.Password());
      QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
    });
    EXPECT_TRUE(TRestoreDialog::Open({}, NoOpenWork));
    EXPECT_EQ(closer.Record.Message, QStringLiteral("Restore completed.")) << round;
    // Replacing an existing database goes by way of another file first, and the output says so in
    // the second round only.
    EXPECT_EQ(closer.Record.Memo.contains(QStringLiteral("first restored into")), round == 1) << closer.Record.Memo.toStdString();
  }
  EXPECT_EQ(FMessages.Messages().size(), 1u) << "only the wrong password's";
  // Just the two results remain, so no intermediate file was left by the replacing rounds. The
  // names come sorted, with '-' before '.'.
  EXPECT_EQ(QDir(folder).entryList({FPrefix + QStringLiteral("*")}, QDir::Files),
            (QStringList{FPrefix + QStringLiteral("-restored.fdb"), FPrefix + QStringLiteral(".fbk")}));
  // The columns of a row are joined by '|'. The umlauts show that text other than ASCII survives
  // the way to the server and back.
  EXPECT_EQ(RowsAndDrop(restored, QStringLiteral("localhost"), database.Password()),
            (QStringList{QStringLiteral("1|on the server"), QStringLiteral("2|ÄÖÜ")}));
  QFile::remove(file);
}

} // namespace
