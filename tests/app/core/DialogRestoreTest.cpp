/*
 * Restores a real backup through the restore dialog and checks the resulting database, the
 * progress window and the messages. SetUp backs up the fixture's database; a test then scripts the
 * dialog, opens it, and reads a record of the progress window. Targets that exist beforehand hold
 * the single row 42, whereas a restored one holds FRows, so the rows tell which database is there.
 * Messages and the dialog's remembered settings carry on from one run to the next within a test.
 * Parts that need a server come after a skip check.
 */
#include "app/core/Reredure.Dialog.Restore.h"

#include "controls/MyControl.ComboBox.h"
#include "controls/MyControl.Edit.h"
#include "platform/FileDialogs.h"
#include "tests/app/core/ServerTestDatabase.h"
#include "tests/app/core/ServiceDialogFixture.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

// Adds a fresh backup file to the base fixture. The base SetUp runs before the backup is made, and
// the base TearDown after it is removed, so the backup lives entirely inside the base fixture's
// span.
class DialogRestoreTest : public TServiceDialogTest
{
protected:
  void SetUp() override
  {
    TServiceDialogTest::SetUp();
    BackUpDatabase(FDatabase.Path(), FBackupFile);
  }

  void TearDown() override
  {
    QFile::remove(FBackupFile);
    TServiceDialogTest::TearDown();
  }

  // Runs one dialog and gives back what the progress window showed. The closer and the script must
  // both exist before Open, because the dialog and the progress window come and go inside that
  // call. When the script cancels, no restore is started and callers ignore the record.
  TRunRecord RunRestore(const std::function<void(TRestoreDialog&)>& AScript, const std::vector<TConnection*>& AConnections = {})
  {
    TProgressCloser closer({}, &FMessages);
    TModalScript<TRestoreDialog> script(AScript);
    // Open answers whether a restore was started, not whether it worked: true for a run that
    // failed, false after Cancel.
    FOpened = TRestoreDialog::Open(AConnections, NoOpenWork);
    EXPECT_TRUE(script.Ran());
    EXPECT_EQ(TRestoreDialog::Instance(), nullptr) << "the dialog frees itself";
    return closer.Record;
  }

  void Fill(TRestoreDialog& ADialog, const QString& ABackup, const QString& ATarget, const QString& AServer = QString(),
            const QString& APassword = QStringLiteral("secret"))
  {
    // The backup is typed before the target, since leaving the backup box fills a blank target;
    // typing the target afterwards settles its value. An empty server name means the embedded
    // engine.
    Type(ADialog.ComboBoxBackup->lineEdit(), ABackup);
    Type(ADialog.ComboBoxRestore->lineEdit(), ATarget);
    Type(ADialog.ComboBoxServer->lineEdit(), AServer);
    Type(ADialog.EditUsername, QStringLiteral("SYSDBA"));
    Type(ADialog.EditPassword, APassword);
  }

  // Restores the backup over ATarget, Replace checked, with the server's output shown.
  TRunRecord Replace(const QString& ABackup, const QString& ATarget, const QString& AServer = QString(),
                     const QString& APassword = QStringLiteral("secret"), const std::vector<TConnection*>& AConnections = {})
  {
    return RunRestore(
      [&](TRestoreDialog& ADialog) {
        Fill(ADialog, ABackup, ATarget, AServer, APassword);
        // Both boxes are set outright, because a dialog comes back with its check boxes as the
        // previous run left them.
        ADialog.CheckBoxReplace->setChecked(true);
        // CreatedDatabases counts lines in this output, so tests that use the count need it shown.
        ADialog.CheckBoxShowOutput->setChecked(true);
        QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
      },
      AConnections);
  }

  const QString FBackupFile = FilePath(QStringLiteral(".fbk"));
  bool FOpened = false;
};

// How many databases the engine created in a run, by its own report.
int CreatedDatabases(const TRunRecord& ARun)
{
  // The text is split first so that "^" is tested against each line. A count of 1 means a single
  // restore made the final database; 2 means a second one had to follow.
  return int(ARun.Memo.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^gbak:created database "))).size());
}

// A database with the one row 42 in table t; through the server when one is named.
void CreateTarget(const QString& APath, const QString& AServer = QString(), const QString& APassword = QString())
{
  auto connection = DatabaseConnection(APath, AServer, APassword);
  // Without a server the file is created here. With one, the database is there already and is only
  // connected to, as the tests pass the path of a TServerTestDatabase.
  if (AServer.isEmpty())
    connection->CreateDatabase();
  else
    connection->Connect();
  ExecuteSQL(*connection, QStringLiteral("create table t (id integer primary key)"));
  ExecuteSQL(*connection, QStringLiteral("insert into t values (42)"));
}

TEST_F(DialogRestoreTest, FirstUseChecksOnlyReplaceAndShowOutputAndStartsInTheBackupFolder)
{
  OptionsContainer()->SetBackupDirectory(QStringLiteral("/srv/backups"));
  RunRestore([](TRestoreDialog& ADialog) {
    QStringList checked;
    // Goes through all check boxes of the dialog instead of a fixed list, so a box added later and
    // checked by default would fail the test. The result is sorted to be independent of the order
    // of the widgets.
    for (QCheckBox* box : ADialog.findChildren<QCheckBox*>())
      if (box->isChecked())
        checked << box->text();
    checked.sort();
    EXPECT_EQ(checked, (QStringList{QStringLiteral(" Replace database if one exists"), QStringLiteral("Show output")}));
    // The directory was set without a trailing slash; the boxes add it, so that a file name can be
    // typed right behind it.
    EXPECT_EQ(ADialog.ComboBoxBackup->currentText(), QStringLiteral("/srv/backups/"));
    EXPECT_EQ(ADialog.ComboBoxRestore->currentText(), QStringLiteral("/srv/backups/"));
    EXPECT_TRUE(ADialog.EditPassword->text().isEmpty());
    SavePicture(ADialog.grab().toImage(), QStringLiteral("restore-dialog.png"));
    ADialog.PageControl->SetActivePage(ADialog.TabSheetOptions);
    SavePicture(ADialog.grab().toImage(), QStringLiteral("restore-dialog-options.png"));
    QTest::mouseClick(ADialog.ButtonCancel, Qt::LeftButton);
  });
  EXPECT_FALSE(FOpened);
}

TEST_F(DialogRestoreTest, TheBackupFileProposesTheTarget)
{
  const QString chosen = FilePath(QStringLiteral("-chosen.fbk"));
  // A second real backup under another name, so that the result of choosing it can be told from
  // FBackupFile.
  QFile::copy(FBackupFile, chosen);
  TFileDialogRequest asked;
  // The handler stands in for the file dialog: it notes the request and answers at once with the
  // chosen file. It holds references to locals of this test, so the previous handler must be put
  // back before the test ends.
  const TFileDialogHandler saved = SetFileDialogHandler([&](const TFileDialogRequest& ARequest) {
    asked = ARequest;
    return TFileDialogAnswer{true, chosen, 1};
  });
  RunRestore([&](TRestoreDialog& ADialog) {
    // Leaving the box fills a blank target only.
    Type(ADialog.ComboBoxRestore->lineEdit(), QString());
    Type(ADialog.ComboBoxBackup->lineEdit(), FBackupFile);
    // Moving the focus away is what makes the backup box propose a target; typing alone does not
    // finish the entry.
    ADialog.ComboBoxServer->setFocus();
    EXPECT_EQ(ADialog.ComboBoxRestore->currentText(), ChangeFileExt(FBackupFile, QStringLiteral(".fdb")));
    Type(ADialog.ComboBoxRestore->lineEdit(), QStringLiteral("/kept/target.fdb"));
    Type(ADialog.ComboBoxBackup->lineEdit(), FBackupFile);
    ADialog.ComboBoxServer->setFocus();
    EXPECT_EQ(ADialog.ComboBoxRestore->currentText(), QStringLiteral("/kept/target.fdb"));
    // A name that is no file proposes nothing.
    Type(ADialog.ComboBoxRestore->lineEdit(), QString());
    // This path ends in .fbk but no such file exists, so the target must stay blank instead of
    // becoming "-missing.fdb".
    Type(ADialog.ComboBoxBackup->lineEdit(), FilePath(QStringLiteral("-missing.fbk")));
    ADialog.ComboBoxServer->setFocus();
    EXPECT_TRUE(ADialog.ComboBoxRestore->currentText().isEmpty());
    // A file chosen in the dialog replaces whatever target was there.
    Type(ADialog.ComboBoxRestore->lineEdit(), QStringLiteral("/kept/target.fdb"));
    ADialog.ActionSelectBackup->trigger();
    // The request must be for opening, not saving, and carry the filter for backup files.
    EXPECT_EQ(asked.Filter, QLatin1String(BackupFileFilter));
    EXPECT_FALSE(asked.Save);
    EXPECT_EQ(ADialog.ComboBoxBackup->currentText(), chosen);
    EXPECT_EQ(ADialog.ComboBoxRestore->currentText(), ChangeFileExt(chosen, QStringLiteral(".fdb")));
    QTest::mouseClick(ADialog.ButtonCancel, Qt::LeftButton);
  });
  SetFileDialogHandler(saved);
  QFile::remove(chosen);
}

// Rows are in the order of the checks. A row fills the boxes before its fault correctly and leaves
// those after it empty, so a check made too early would report a different message.
TEST_F(DialogRestoreTest, ValidationStopsAtTheFirstMissingValue)
{
  const QString missing = FilePath(QStringLiteral("-missing.fbk"));
  const QString folder = TFirebirdTestEnvironment::Folder() + QLatin1Char('/');
  struct TCase
  {
    QString Backup;
    QString Target;
    QString Username;
    QString Password;
    QString Message;
    int Focus;  // 0 backup, 1 target, 2 user name, 3 password
  };
  const TCase cases[] = {
    {QStringLiteral(" "), QString(), QString(), QString(), QStringLiteral("Enter backup."), 0},
    {missing, QString(), QString(), QString(), QStringLiteral("File \"%1\" does not exist").arg(missing), 0},
    // A folder is no file: the box the dialog starts with names one.
    {folder, QString(), QString(), QString(), QStringLiteral("File \"%1\" does not exist").arg(folder), 0},
    {FBackupFile, QStringLiteral("  "), QString(), QString(), QStringLiteral("Enter database."), 1},
    // The target box starts with the folder alone, which names no database.
    {FBackupFile, folder, QString(), QString(), QStringLiteral("Enter database."), 1},
    {FBackupFile, TFirebirdTestEnvironment::Folder(), QString(), QString(), QStringLiteral("Enter database."), 1},
    {FBackupFile, QStringLiteral("/x.fdb"), QString(), QString(), QStringLiteral("Enter username."), 2},
    {FBackupFile, QStringLiteral("/x.fdb"), QStringLiteral("SYSDBA"), QString(), QStringLiteral("Enter password."), 3},
  };
  RunRestore([&](TRestoreDialog& ADialog) {
    // The index is TCase::Focus, so this order must match the numbers given there.
    const QWidget* boxes[] = {ADialog.ComboBoxBackup, ADialog.ComboBoxRestore, ADialog.EditUsername, ADialog.EditPassword};
    for (const TCase& c : cases)
    {
      SCOPED_TRACE(c.Message.toStdString());
      // The target last: leaving the backup box fills a blank target.
      Type(ADialog.ComboBoxBackup->lineEdit(), c.Backup);
      Type(ADialog.ComboBoxRestore->lineEdit(), c.Target);
      Type(ADialog.EditUsername, c.Username);
      Type(ADialog.EditPassword, c.Password);
      // A refusal leaves the dialog open with the focus on the box at fault, and the next row is
      // typed into the same dialog.
      ExpectRefused(ADialog, ADialog.ButtonOK, FMessages, c.Message, boxes[c.Focus]);
    }
    QTest::mouseClick(ADialog.ButtonCancel, Qt::LeftButton);
  });
}

// The list of recent targets offers only names a restore was accepted for: not the
// folder the box starts with, which no restore can take, nor a name typed and cancelled.
TEST_F(DialogRestoreTest, OnlyTargetsOfAnAcceptedRestoreAreRemembered)
{
  const QString folder = TFirebirdTestEnvironment::Folder() + QLatin1Char('/');
  const QString earlier = QStringLiteral("/earlier/target.fdb");
  // Puts a bare folder into the stored list, ahead of a proper name, to see that it is filtered
  // out when the list is offered.
  WriteRecentList(QStringLiteral("RestoreItems"), {folder, earlier});
  RunRestore([&](TRestoreDialog& ADialog) {
    EXPECT_EQ(Items(*ADialog.ComboBoxRestore), QStringList{earlier}) << "a folder left in the list is not offered";
    Type(ADialog.ComboBoxBackup->lineEdit(), FBackupFile);
    Type(ADialog.ComboBoxRestore->lineEdit(), folder);
    Type(ADialog.EditUsername, QStringLiteral("SYSDBA"));
    Type(ADialog.EditPassword, QStringLiteral("secret"));
    ExpectRefused(ADialog, ADialog.ButtonOK, FMessages, QStringLiteral("Enter database."), ADialog.ComboBoxRestore);
    QTest::mouseClick(ADialog.ButtonCancel, Qt::LeftButton);
  });
  // The folder written above is gone from the stored list too, and the refused attempt has not
  // brought it back.
  EXPECT_EQ(RecentList(QStringLiteral("RestoreItems")), QStringList{earlier}) << "the refused folder";
  RunRestore([&](TRestoreDialog& ADialog) {
    Type(ADialog.ComboBoxRestore->lineEdit(), QStringLiteral("/typed/never.fdb"));
    QTest::keyClick(&ADialog, Qt::Key_Escape);
  });
  EXPECT_EQ(RecentList(QStringLiteral("RestoreItems")), QStringList{earlier}) << "the name typed and cancelled";

  const QString target = FilePath(QStringLiteral("-accepted.fdb"));
  const TRunRecord restore = Replace(FBackupFile, target);
  EXPECT_EQ(restore.Message, QStringLiteral("Restore completed."));
  // The accepted target goes to the front, before the older entry.
  EXPECT_EQ(RecentList(QStringLiteral("RestoreItems")), (QStringList{target, earlier}));
  // RowsAndDrop both checks the contents and removes the database, so no file is left for later
  // tests.
  EXPECT_EQ(RowsAndDrop(target), FRows);
}

TEST_F(DialogRestoreTest, AnExistingDatabaseIsReplacedOnlyWithReplace)
{
  const QString target = FilePath(QStringLiteral("-target.fdb"));
  {
    auto connection = DatabaseConnection(target);
    connection->SetParams({QStringLiteral("PAGE_SIZE 8192")});
    connection->CreateDatabase();
    ExecuteSQL(*connection, QStringLiteral("create table t (id integer primary key)"));
    ExecuteSQL(*connection, QStringLiteral("insert into t values (42)"));
  }
  const TRunRecord refused = RunRestore([&](TRestoreDialog& ADialog) {
    Fill(ADialog, FBackupFile, target);
    // Replace is checked on first use, so the refusal needs it cleared explicitly.
    ADialog.CheckBoxReplace->setChecked(false);
    QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
  });
  EXPECT_TRUE(FOpened);
  SavePicture(refused.Picture, QStringLiteral("restore-failed.png"));
  EXPECT_EQ(refused.Message, QStringLiteral("Restore failed."));
  EXPECT_EQ(refused.BarValue, refused.BarMinimum) << "the bar of a run that failed is no full one";
  EXPECT_LT(refused.BarMinimum, refused.BarMaximum) << "nor a marquee that still runs";
  EXPECT_EQ(refused.Button, QStringLiteral("OK"));
  // Ends the test on any other count, because the text of the first message is read below.
  ASSERT_EQ(FMessages.Messages().size(), 1u) << "the server's error is shown once";
  // The count was taken before OK was pressed, which shows that the error appears while the
  // progress window is still open.
  EXPECT_EQ(refused.MessagesBeforeOK, 1u) << "while the progress window waits for OK";
  EXPECT_TRUE(FMessages.Messages()[0].Text.contains(target)) << FMessages.Messages()[0].Text.toStdString();
  {
    auto connection = DatabaseConnection(target);
    connection->Connect();
    // The old row is still there, so the refused run did not touch the file.
    EXPECT_EQ(TableRows(*connection, QStringLiteral("t")), QStringList{QStringLiteral("42")}) << "left as it was";
  }

  // With Replace, and the open connection to that very text disconnected first.
  auto open = DatabaseConnection(target);
  open->Connect();
  const TRunRecord replaced = RunRestore(
    [&](TRestoreDialog& ADialog) {
      Fill(ADialog, FBackupFile, target);
      EXPECT_FALSE(ADialog.CheckBoxReplace->isChecked()) << "the check box comes back as it was left";
      ADialog.CheckBoxReplace->setChecked(true);
      QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
    },
    {open.get()});
  EXPECT_EQ(replaced.Message, QStringLiteral("Restore completed."));
  EXPECT_FALSE(open->Connected());
  // Still the one message of the first run: the successful replacement added none.
  EXPECT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_EQ(RowsAndDrop(target), FRows);
}

// A backup that breaks off half way never costs the database it was to replace: the
// run fails, the database keeps its rows and stays online, the backup is untouched, and
// what the attempt left beside the database is named in the message.
TEST_F(DialogRestoreTest, ADamagedBackupLeavesTheDatabaseItWasToReplaceAsItWas)
{
  const QString target = FilePath(QStringLiteral("-kept.fdb"));
  {
    auto connection = DatabaseConnection(target);
    connection->CreateDatabase();
    ExecuteSQL(*connection, QStringLiteral("create table t (id integer primary key)"));
    ExecuteSQL(*connection, QStringLiteral("insert into t values (42)"));
  }
  QFile whole(FBackupFile);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  // Half of the file gives a backup that starts properly and then ends too soon, so the fault
  // shows only while it is being restored.
  const QByteArray damagedBytes = whole.read(whole.size() / 2);
  const QString damaged = FilePath(QStringLiteral("-damaged.fbk"));
  {
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(damagedBytes);
  }
  const TRunRecord restore = RunRestore([&](TRestoreDialog& ADialog) {
    Fill(ADialog, damaged, target);
    // No earlier run in this test has changed the settings, so Replace has its first-use value and
    // the attempt really is one to replace the target.
    EXPECT_TRUE(ADialog.CheckBoxReplace->isChecked());
    QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
  });
  EXPECT_EQ(restore.Message, QStringLiteral("Restore failed."));
  EXPECT_EQ(restore.Button, QStringLiteral("OK"));
  ASSERT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_EQ(restore.MessagesBeforeOK, 1u) << "while the progress window waits for OK";
  EXPECT_EQ(FMessages.Messages()[0].DlgType, mtError);
  EXPECT_TRUE(FMessages.Messages()[0].Text.contains(target)) << FMessages.Messages()[0].Text.toStdString();
  {
    auto connection = DatabaseConnection(target);
    connection->Connect();
    EXPECT_EQ(TableRows(*connection, QStringLiteral("t")), QStringList{QStringLiteral("42")});
    // Shutdown mode 0 is the normal online state, so the failed run has not left the database
    // closed to others.
    EXPECT_EQ(QueryRows(*connection, QStringLiteral("select mon$shutdown_mode from mon$database")), QStringList{QStringLiteral("0")});
    // Dropped before the folder is listed below; otherwise the kept database would be taken for
    // something the attempt left behind.
    connection->DropDatabase();
  }
  QFile file(damaged);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The damaged backup must be byte for byte what was written, as a restore only reads it.
  EXPECT_EQ(file.readAll(), damagedBytes);
  file.remove();
  const QDir folder(TFirebirdTestEnvironment::Folder());
  // Leftovers are allowed but must be named in the message. With none the loop has nothing to
  // check. They are removed here because the folder belongs to the test environment and not to
  // this test.
  for (const QString& left : folder.entryList({FPrefix + QStringLiteral("*")}, QDir::Files))
    if (folder.filePath(left) != FBackupFile)
    {
      EXPECT_TRUE(FMessages.Messages()[0].Text.contains(folder.filePath(left))) << left.toStdString();
      QFile::remove(folder.filePath(left));
    }
}

// "Replace database if one exists" replaces databases only: a file of another kind in
// the target box is kept as it was.
TEST_F(DialogRestoreTest, AFileThatIsNoDatabaseIsNeverReplaced)
{
  const QString target = FilePath(QStringLiteral("-notes.fdb"));
  // 22 bytes repeated 500 times, 11000 bytes in all, so the target is neither empty nor tiny,
  // merely not a database.
  const QByteArray notes = QByteArrayLiteral("notes of a day's work\n").repeated(500);
  {
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(notes);
  }
  const TRunRecord restore = RunRestore([&](TRestoreDialog& ADialog) {
    // Replace is not touched and has its first-use value, checked. The refusal therefore comes
    // from the kind of file, not from a missing permission to replace.
    Fill(ADialog, FBackupFile, target);
    QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
  });
  EXPECT_EQ(restore.Message, QStringLiteral("Restore failed."));
  ASSERT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_EQ(restore.MessagesBeforeOK, 1u) << "while the progress window waits for OK";
  EXPECT_TRUE(FMessages.Messages()[0].Text.contains(target)) << FMessages.Messages()[0].Text.toStdString();
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Compares the whole contents, since an overwritten beginning alone would already destroy the
  // file.
  EXPECT_EQ(file.readAll(), notes);
  file.remove();
}

TEST_F(DialogRestoreTest, CancelStopsReadingAndTellsThatTheServerGoesOn)
{
  const QString target = FilePath(QStringLiteral("-cancelled.fdb"));
  // The callback gets the progress window and clicks its button, which cancels while the restore
  // runs. RunRestore is not used here because its closer is made without such a callback.
  TProgressCloser closer([](TProgressDialog& AProgress) { QTest::mouseClick(AProgress.Button, Qt::LeftButton); });
  TModalScript<TRestoreDialog> script([&](TRestoreDialog& ADialog) {
    Fill(ADialog, FBackupFile, target);
    QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
  });
  TRestoreDialog::Open({}, NoOpenWork);
  // The remaining checks mean nothing if the progress window never appeared.
  ASSERT_TRUE(closer.Record.Seen);
  EXPECT_EQ(closer.Record.Message, QStringLiteral("Restore cancelled. The server still finishes the restore it started."));
  EXPECT_EQ(closer.Record.Button, QStringLiteral("OK"));
  EXPECT_TRUE(FMessages.Messages().empty());

  // What the message says is so: the engine finishes the restore after the detach, and
  // the database then holds every row.
  QElapsedTimer waited;
  waited.start();
  QStringList rows;
  // Tries until the database can be opened and read, for up to 60 seconds. An attempt made too
  // early throws and is repeated after 100 ms; if time runs out, rows stays empty and the
  // comparison below fails.
  while (waited.elapsed() < 60000)
  {
    try
    {
      rows = RowsAndDrop(target);
      break;
    }
    catch (const EIBCError&)
    {
      QTest::qWait(100);
    }
  }
  EXPECT_EQ(rows, FRows);
}

// A database the server holds open cannot be replaced through the embedded engine; the
// message says why rather than only that the file exists.
TEST_F(DialogRestoreTest, ADatabaseAServerHoldsIsNotReplacedEmbedded)
{
  TServerTestDatabase server;
  SKIP_WITHOUT_SERVER(server);
  // The table is made through the server, so the server and not this process opens the file.
  CreateTarget(server.Path(), QStringLiteral("localhost"), server.Password());
  // Kept connected during the restore, so the server goes on holding the file. The restore names
  // no server and runs embedded, where it meets that hold from outside.
  auto attached = DatabaseConnection(server.Path(), QStringLiteral("localhost"), server.Password());
  attached->Connect();
  const TRunRecord restore = Replace(FBackupFile, server.Path());
  EXPECT_EQ(restore.Message, QStringLiteral("Restore failed."));
  const QString told = FMessages.OnlyText();
  EXPECT_TRUE(told.startsWith(QStringLiteral("The database \"%1\" was not replaced: ").arg(server.Path()))) << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("a server or another program"))) << told.toStdString();
  // Reading through the old attachment shows both that the rows are kept and that the attachment
  // still works.
  EXPECT_EQ(TableRows(*attached, QStringLiteral("t")), QStringList{QStringLiteral("42")});
}

// Cancel during a restore over a database, with the output hidden: the database is kept,
// and a message names the copy the server goes on restoring into.
TEST_F(DialogRestoreTest, CancelOverADatabaseNamesTheCopyTheServerGoesOnRestoring)
{
  const QString target = FilePath(QStringLiteral("-kept.fdb"));
  CreateTarget(target);
  TProgressCloser closer;
  // Cancel once the copy is being restored.
  QTimer cancel;
  // An interval of 0 fires on each pass of the event loop, so the click comes soon after the copy
  // appears. The timer must be started before Open, which runs that loop itself.
  cancel.setInterval(0);
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    // The copy is made beside the target as its name plus ".check-" and a suffix. Until such a
    // file exists the restore into it has not begun, and a cancel now would be the other case,
    // where nothing was restored.
    if (QDir(TFirebirdTestEnvironment::Folder()).entryList({QFileInfo(target).fileName() + QStringLiteral(".check-*")}).isEmpty())
      return;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* progress = dynamic_cast<TProgressDialog*>(widget); progress && progress->isVisible())
      {
        QTest::mouseClick(progress->Button, Qt::LeftButton);
        // Stopped after one click, as the same button reads OK once the run is cancelled.
        cancel.stop();
      }
  });
  cancel.start();
  TModalScript<TRestoreDialog> script([&](TRestoreDialog& ADialog) {
    Fill(ADialog, FBackupFile, target);
    ADialog.CheckBoxReplace->setChecked(true);
    ADialog.CheckBoxShowOutput->setChecked(false);
    QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
  });
  TRestoreDialog::Open({}, NoOpenWork);
  EXPECT_EQ(closer.Record.Message, QStringLiteral("Restore cancelled. The server still finishes the restore it started."));
  const QString told = FMessages.OnlyText();
  const QRegularExpressionMatch copy =
    QRegularExpression(QRegularExpression::escape(target) + QStringLiteral("\\.check-[0-9a-f]{8}")).match(told);
  ASSERT_TRUE(copy.hasMatch()) << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("\"%1\" was not replaced").arg(target))) << told.toStdString();
  QElapsedTimer waited;
  waited.start();
  QStringList rows;
  // Also repeats when the copy opens but has no rows yet, and stops after 60 seconds at the
  // latest.
  while (rows.isEmpty() && waited.elapsed() < 60000)
  {
    try
    {
      rows = RowsAndDrop(copy.captured());
    }
    catch (const EIBCError&)
    {
      QTest::qWait(100);
    }
  }
  EXPECT_EQ(rows, FRows);
  // The copy holds the rows of the backup, while the database that was to be replaced still holds
  // its own.
  EXPECT_EQ(RowsAndDrop(target), QStringList{QStringLiteral("42")});
}

TEST_F(DialogRestoreTest, RestoreOptionsReachTheServer)
{
  const QString target = FilePath(QStringLiteral("-metadata.fdb"));
  const TRunRecord restore = RunRestore([&](TRestoreDialog& ADialog) {
    Fill(ADialog, FBackupFile, target);
    ADialog.CheckBoxMetadataOnly->setChecked(true);
    ADialog.CheckBoxCreateNewDB->setChecked(true);
    QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
  });
  EXPECT_EQ(restore.Message, QStringLiteral("Restore completed."));
  // Only the structure was restored, so the table exists and is empty.
  EXPECT_TRUE(RowsAndDrop(target).isEmpty());

  // A check the service manager cannot carry out fails before anything is sent.
  const QString unsupported = FilePath(QStringLiteral("-validated.fdb"));
  const TRunRecord refused = RunRestore([&](TRestoreDialog& ADialog) {
    Fill(ADialog, FBackupFile, unsupported);
    // The option of the run before is still checked when the dialog opens again and must be
    // cleared, or two options would be tested at once.
    ADialog.CheckBoxMetadataOnly->setChecked(false);
    ADialog.CheckBoxValidationCheck->setChecked(true);
    QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
  });
  EXPECT_EQ(refused.Message, QStringLiteral("Restore failed."));
  ASSERT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_EQ(refused.MessagesBeforeOK, 1u) << "while the progress window waits for OK";
  EXPECT_TRUE(FMessages.Messages()[0].Text.contains(QStringLiteral("validation")));
  // No file at all, not even a partial one: the run was refused before the engine was asked for
  // anything.
  EXPECT_FALSE(QFile::exists(unsupported));

  // The indexes come back inactive, the rows all there.
  const QString inactive = FilePath(QStringLiteral("-inactive.fdb"));
  const TRunRecord deactivated = RunRestore([&](TRestoreDialog& ADialog) {
    Fill(ADialog, FBackupFile, inactive);
    ADialog.CheckBoxValidationCheck->setChecked(false);
    ADialog.CheckBoxDeactivateIndexes->setChecked(true);
    QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
  });
  EXPECT_EQ(deactivated.Message, QStringLiteral("Restore completed."));
  {
    auto connection = DatabaseConnection(inactive);
    connection->Connect();
    // The system flag leaves out the engine's own indexes. A single row with 1 remains: the
    // database's one user index, inactive.
    EXPECT_EQ(QueryRows(*connection, QStringLiteral("select rdb$index_inactive from rdb$indices where rdb$system_flag = 0")),
              QStringList{QStringLiteral("1")});
  }
  EXPECT_EQ(RowsAndDrop(inactive), FRows);
}

// The database a backup replaces is replaced by the one restore that checked the backup
// was whole, embedded and through a server that sees the same files; nothing is left
// beside it.
TEST_F(DialogRestoreTest, AnExistingDatabaseIsReplacedByOneRestore)
{
  const QString embedded = FilePath(QStringLiteral("-once.fdb"));
  CreateTarget(embedded);
  // Handed to the dialog so that it can be disconnected. An attachment the dialog does not know of
  // makes the restore fail, as ADatabaseInUseIsNotReplaced shows.
  auto open = DatabaseConnection(embedded);
  open->Connect();
  const TRunRecord restore = Replace(FBackupFile, embedded, QString(), QStringLiteral("secret"), {open.get()});
  EXPECT_EQ(restore.Message, QStringLiteral("Restore completed.")) << restore.Memo.toStdString();
  // One created database means the checked copy itself became the target, without restoring the
  // backup again.
  EXPECT_EQ(CreatedDatabases(restore), 1) << restore.Memo.toStdString();
  EXPECT_TRUE(FMessages.Messages().empty());
  // Target and backup are all that may be left with this prefix, so a forgotten check copy would
  // show. The list is sorted by name, and "-" comes before ".", which puts the target first.
  EXPECT_EQ(QDir(TFirebirdTestEnvironment::Folder()).entryList({FPrefix + QStringLiteral("*")}, QDir::Files),
            (QStringList{QFileInfo(embedded).fileName(), QFileInfo(FBackupFile).fileName()}));
  EXPECT_EQ(RowsAndDrop(embedded), FRows);

  TServerTestDatabase server;
  SKIP_WITHOUT_SERVER(server);
  CreateTarget(server.Path(), QStringLiteral("localhost"), server.Password());
  // The backup is put next to the server's database, because the server process reads it itself
  // and needs a path it can reach.
  const QString backup = ChangeFileExt(server.Path(), QStringLiteral(".fbk"));
  BackUpDatabase(FDatabase.Path(), backup);
  const TRunRecord served = Replace(backup, server.Path(), QStringLiteral("localhost"), server.Password());
  // Removed before the folder is listed below: it shares the base name of the database and would
  // appear in that list.
  QFile::remove(backup);
  EXPECT_EQ(served.Message, QStringLiteral("Restore completed.")) << served.Memo.toStdString();
  EXPECT_EQ(CreatedDatabases(served), 1) << served.Memo.toStdString();
  EXPECT_TRUE(FMessages.Messages().empty());
  EXPECT_EQ(QDir(ExtractFileDir(server.Path())).entryList({QFileInfo(server.Path()).completeBaseName() + QStringLiteral("*")}, QDir::Files),
            QStringList{QFileInfo(server.Path()).fileName()});
  auto connection = DatabaseConnection(server.Path(), QStringLiteral("localhost"), server.Password());
  connection->Connect();
  EXPECT_EQ(TableRows(*connection, QStringLiteral("t")), FRows);
}

// A database named without its folder is replaced by a second restore once the first
// one, into its check copy, was whole.
TEST_F(DialogRestoreTest, ADatabaseNamedWithoutItsFolderIsReplacedByASecondRestore)
{
  const QString target = FilePath(QStringLiteral("-relative.fdb"));
  CreateTarget(target);
  const QString current = QDir::currentPath();
  // The current directory belongs to the whole process, so it is put back right after the run,
  // before an assertion could end the test.
  ASSERT_TRUE(QDir::setCurrent(TFirebirdTestEnvironment::Folder()));
  // Only the file name is given; the embedded engine finds the file through the current directory.
  const TRunRecord restore = Replace(FBackupFile, QFileInfo(target).fileName());
  QDir::setCurrent(current);
  EXPECT_EQ(restore.Message, QStringLiteral("Restore completed.")) << restore.Memo.toStdString();
  // The first restore goes into the check copy and the second over the database itself, so two
  // creations are reported.
  EXPECT_EQ(CreatedDatabases(restore), 2) << restore.Memo.toStdString();
  EXPECT_TRUE(FMessages.Messages().empty());
  EXPECT_EQ(RowsAndDrop(target), FRows);
}

// Somebody still attached to the database, under another name for the same file or
// through the server: it is not replaced, that attachment goes on working, and no copy
// is left beside it.
TEST_F(DialogRestoreTest, ADatabaseInUseIsNotReplaced)
{
  const QString target = FilePath(QStringLiteral("-used.fdb"));
  CreateTarget(target);
  {
    // The extra leading slash names the same file by a different text. This connection is not
    // handed to the dialog either, so nothing disconnects it before the restore.
    auto other = DatabaseConnection(QLatin1Char('/') + target);
    other->Connect();
    const TRunRecord restore = Replace(FBackupFile, target);
    EXPECT_EQ(restore.Message, QStringLiteral("Restore failed."));
    ASSERT_EQ(FMessages.Messages().size(), 1u);
    EXPECT_EQ(restore.MessagesBeforeOK, 1u) << "while the progress window waits for OK";
    EXPECT_TRUE(FMessages.Messages()[0].Text.contains(QStringLiteral("in use"))) << FMessages.Messages()[0].Text.toStdString();
    // Read through the other attachment, which must have survived the attempt.
    EXPECT_EQ(TableRows(*other, QStringLiteral("t")), QStringList{QStringLiteral("42")});
  }
  // Listed after the block has ended and the other connection is gone. Only the target and the
  // backup may remain, so the check copy was removed.
  EXPECT_EQ(QDir(TFirebirdTestEnvironment::Folder()).entryList({FPrefix + QStringLiteral("*")}, QDir::Files),
            (QStringList{QFileInfo(target).fileName(), QFileInfo(FBackupFile).fileName()}));
  EXPECT_EQ(RowsAndDrop(target), QStringList{QStringLiteral("42")});

  TServerTestDatabase server;
  SKIP_WITHOUT_SERVER(server);
  CreateTarget(server.Path(), QStringLiteral("localhost"), server.Password());
  const QString backup = ChangeFileExt(server.Path(), QStringLiteral(".fbk"));
  BackUpDatabase(FDatabase.Path(), backup);
  auto attached = DatabaseConnection(server.Path(), QStringLiteral("localhost"), server.Password());
  attached->Connect();
  const TRunRecord served = Replace(backup, server.Path(), QStringLiteral("localhost"), server.Password());
  // Removed at once so that the folder listing at the end shows the database alone.
  QFile::remove(backup);
  EXPECT_EQ(served.Message, QStringLiteral("Restore failed."));
  ASSERT_EQ(FMessages.Messages().size(), 2u);
  // Two, because the message of the embedded half above is still in the capture; the new one is at
  // index 1.
  EXPECT_EQ(served.MessagesBeforeOK, 2u) << "while the progress window waits for OK";
  EXPECT_TRUE(FMessages.Messages()[1].Text.contains(QStringLiteral("in use"))) << FMessages.Messages()[1].Text.toStdString();
  EXPECT_EQ(TableRows(*attached, QStringLiteral("t")), QStringList{QStringLiteral("42")});
  EXPECT_EQ(QDir(ExtractFileDir(server.Path())).entryList({QFileInfo(server.Path()).completeBaseName() + QStringLiteral("*")}, QDir::Files),
            QStringList{QFileInfo(server.Path()).fileName()});
}

} // namespace

// A Cancel before the engine refused to create the database over the existing one:
// nothing goes on, and the message says so.
TEST_F(DialogRestoreTest, CancelBeforeTheFirstRestoreOverADatabaseSaysNothingWasRestored)
{
  const QString target = FilePath(QStringLiteral("-first.fdb"));
  CreateTarget(target);
  // Clicks as soon as the progress window is there, before any check copy exists. That is the
  // difference from the test that waits for the copy.
  TProgressCloser closer([](TProgressDialog& AProgress) { QTest::mouseClick(AProgress.Button, Qt::LeftButton); });
  TModalScript<TRestoreDialog> script([&](TRestoreDialog& ADialog) {
    Fill(ADialog, FBackupFile, target);
    ADialog.CheckBoxReplace->setChecked(true);
    QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
  });
  TRestoreDialog::Open({}, NoOpenWork);
  ASSERT_TRUE(closer.Record.Seen);
  // The progress text already names the database that was kept, which is why no separate message
  // is expected.
  EXPECT_EQ(closer.Record.Message,
            QStringLiteral("Restore cancelled before anything was restored. The database \"%1\" was not replaced.").arg(target));
  EXPECT_TRUE(FMessages.Messages().empty());
  // Time for a restore the engine would have gone on with.
  QTest::qWait(2000);
  // Looks for names that continue the target's with a dot, which includes a ".check-" copy. One
  // appearing after the wait would mean that a restore had gone on after the cancel.
  EXPECT_TRUE(QDir(TFirebirdTestEnvironment::Folder()).entryList({QFileInfo(target).fileName() + QStringLiteral(".*")}).isEmpty());
  EXPECT_EQ(RowsAndDrop(target), QStringList{QStringLiteral("42")});
}
