/*
 * Plays a user at the dialog that creates a database, then checks what it showed, refused, created
 * and stored. A test hands a script to the fixture, which runs it inside the modal dialog; files,
 * settings and messages are mostly checked after the dialog has closed. SetUp makes a temporary
 * folder the latest default directory, so a bare name such as "plain" ends up there as plain.fdb.
 * The options container outlives a test and is put back afterwards, while the ini file, the
 * captured messages and the temporary folder belong to one fixture object. Databases that do get
 * created are opened and dropped again through a connection.
 */
#include "app/core/Reredure.Dialog.Database.Create.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "common/RoRuvazo.Crypt.h"
#include "platform/DataSet.Fields.h"
#include "tests/app/core/ModalDialogs.h"
#include "tests/app/core/ServiceDialogFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

// GoogleTest builds a new fixture object for each test, so settings, messages and folder do not
// carry over from one test to the next. The options container does, which is why its three changed
// values are kept in the private fields and written back.
class DialogDatabaseCreateTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The old values must be read before the setters below overwrite them, or TearDown would write
    // the test's own values back.
    FSavedLatest = OptionsContainer()->ConnectionDefaultLatestDirectory();
    FSavedLatestOn = OptionsContainer()->ConnectionDefaultDirectoryLatest();
    FSavedAlphaBlend = OptionsContainer()->AlphaBlendValue();
    // These two settings together decide where a name without a folder goes: "new" is completed to
    // new.fdb inside FFolder. The validation cases and the created files rely on it.
    OptionsContainer()->SetConnectionDefaultDirectoryLatest(true);
    OptionsContainer()->SetConnectionDefaultLatestDirectory(FFolder.path());
    OptionsContainer()->SetAlphaBlendValue(255);
  }

  void TearDown() override
  {
    OptionsContainer()->SetConnectionDefaultLatestDirectory(FSavedLatest);
    OptionsContainer()->SetConnectionDefaultDirectoryLatest(FSavedLatestOn);
    OptionsContainer()->SetAlphaBlendValue(FSavedAlphaBlend);
  }

  // Shows a new dialog, runs AScript in it, and answers what Execute answered.
  bool Execute(TDatabaseCreateDialog& ADialog, const std::function<void(TDatabaseCreateDialog&)>& AScript)
  {
    // The script has to be in place before Execute, because Execute comes back only when the modal
    // dialog has closed. For the same reason a script must end with a click that closes the
    // dialog.
    TModalScript<TDatabaseCreateDialog> script(AScript);
    const bool result = ADialog.Execute();
    // Without this check a script that never ran would take all its expectations with it, and the
    // test could still pass.
    EXPECT_TRUE(script.Ran());
    return result;
  }

  // Sets just the two boxes that start empty. User name, page size, character set and dialect keep
  // the dialog's defaults, so OK can be pressed straight after.
  static void Fill(TDatabaseCreateDialog& ADialog, const QString& AFileName, const QString& APassword = QStringLiteral("masterkey"))
  {
    Type(ADialog.EditFilename, AFileName);
    Type(ADialog.EditPassword, APassword);
  }

  QString IniValue(const QString& ASection, const QString& AKey)
  {
    TIniFile ini(FSettings.IniFile());
    return ini.ReadString(ASection, AKey, QStringLiteral("<none>"));
  }

  QString Path(const QString& AName) const { return FFolder.filePath(AName); }

  TSettingsTestFolder FSettings;
  TMessageCapture FMessages;
  QTemporaryDir FFolder;

private:
  QString FSavedLatest;
  bool FSavedLatestOn = true;
  int FSavedAlphaBlend = 255;
};

// Runs two dialogs: one with neither settings nor a data module of the test's own, and one after a
// defaults row with a password has been posted.
TEST_F(DialogDatabaseCreateTest, StartsFromItsDefaultsWithoutABuiltInPassword)
{
  TDatabaseCreateDialog dialog;
  EXPECT_FALSE(Execute(dialog, [&](TDatabaseCreateDialog& ADialog) {
    EXPECT_EQ(ADialog.windowTitle(), QStringLiteral("Create database"));
    EXPECT_EQ(ADialog.EditUsername->text(), QStringLiteral("sysdba"));
    EXPECT_TRUE(ADialog.EditPassword->text().isEmpty()) << "nothing stored, no default set: no password";
    EXPECT_EQ(ADialog.EditPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(ADialog.ComboBoxPageSize->currentText(), QStringLiteral("8192"));
    EXPECT_EQ(ADialog.ComboBoxCharset->currentText(), QStringLiteral("UTF8"));
    EXPECT_EQ(ADialog.ComboBoxCharset->count(), 46);
    EXPECT_EQ(ADialog.ComboBoxSQLDialect->currentText(), QStringLiteral("3"));
    EXPECT_TRUE(ADialog.CheckBoxAddConnection->isChecked());
    EXPECT_TRUE(ADialog.CheckBoxOpenConnection->isChecked());
    EXPECT_TRUE(ADialog.EditFilename->text().isEmpty());
    EXPECT_TRUE(ADialog.EditFilename->hasFocus());
    // The box is clicked twice, because the echo mode has to go to Normal and also come back to
    // Password. The picture is taken between the clicks, while the typed text is readable.
    Type(ADialog.EditPassword, QStringLiteral("shown"));
    QTest::mouseClick(ADialog.CheckBoxShowCharacters, Qt::LeftButton);
    EXPECT_EQ(ADialog.EditPassword->echoMode(), QLineEdit::Normal);
    SavePicture(ADialog.grab().toImage(), QStringLiteral("create-dialog.png"));
    QTest::mouseClick(ADialog.CheckBoxShowCharacters, Qt::LeftButton);
    EXPECT_EQ(ADialog.EditPassword->echoMode(), QLineEdit::Password);
    QTest::mouseClick(ADialog.ButtonCancel, Qt::LeftButton);
  }));
  EXPECT_FALSE(QFile::exists(FSettings.IniFile())) << "Cancel writes nothing";

  // The connection defaults may give one.
  TMainDataModule store;
  store.MemTableDefaults.Append();
  store.FDefaultsFieldPASSWORD->SetAsString(QStringLiteral("from-defaults"));
  store.MemTableDefaults.Post();
  // The dialog is not handed the store and finds the defaults by itself. The row must therefore be
  // posted before this point, and the store must live until the dialog is done; being declared
  // first, it is destroyed last.
  TDatabaseCreateDialog second;
  Execute(second, [](TDatabaseCreateDialog& ADialog) {
    EXPECT_EQ(ADialog.EditPassword->text(), QStringLiteral("from-defaults"));
    QTest::mouseClick(ADialog.ButtonCancel, Qt::LeftButton);
  });
}

// The file button opens the file dialog in the folder of the last new database, as
// stored with its trailing delimiter, with the typed name (if any) in the name box.
TEST_F(DialogDatabaseCreateTest, TheFileDialogStartsInTheFolderOfTheLastNewDatabase)
{
  const QString folder = Path(QStringLiteral("picked"));
  ASSERT_TRUE(QDir().mkpath(folder));
  {
    // The inner block ends the writer before a dialog reads the same ini file.
    TIniFile ini(FSettings.IniFile());
    ini.WriteString(QStringLiteral("DatabaseCreate"), QStringLiteral("InitialDir"), folder + QLatin1Char('/'));
  }
  // Both rounds start from the same stored folder, since each dialog is cancelled and a cancelled
  // dialog writes no settings.
  for (const QString& typed : {QString(), QStringLiteral("orders")})
  {
    SCOPED_TRACE(typed.toStdString());
    TDatabaseCreateDialog dialog;
    Execute(dialog, [&](TDatabaseCreateDialog& ADialog) {
      Type(ADialog.EditFilename, typed);
      QString shownFolder;
      QString shownName;
      // Set up before the trigger below, which does not return until the file dialog has closed.
      // The callback copies what it sees into the two locals and rejects, and the comparison is
      // made afterwards.
      WhenModalShown([&](QWidget& AFileDialog) {
        // A cast to a reference throws if some other modal window turns up, where a pointer cast
        // would give null and crash on the next use.
        auto& files = dynamic_cast<QFileDialog&>(AFileDialog);
        shownFolder = files.directory().absolutePath();
        // "fileNameEdit" is the object name of the name box in Qt's own widget file dialog. A
        // native system dialog has no such child, so this works only while Qt draws the dialog.
        shownName = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        files.reject();
      });
      ADialog.ActionSelectFilename->trigger();
      // Both sides go through absolutePath, which drops a trailing slash, so the delimiter stored
      // in the ini file does not disturb the comparison.
      EXPECT_EQ(shownFolder.toStdString(), QDir(folder).absolutePath().toStdString());
      EXPECT_EQ(shownName.toStdString(), typed.toStdString());
      QTest::mouseClick(ADialog.ButtonCancel, Qt::LeftButton);
    });
  }
}

// The old section wins over the current one for what is shown: OLDUSER appears although
// DatabaseCreate holds NEWUSER. It is erased even though the dialog is cancelled, and its values
// are not copied, so NEWUSER is still stored at the end.
TEST_F(DialogDatabaseCreateTest, TheLegacySectionIsReadOnceAndErased)
{
  {
    TIniFile ini(FSettings.IniFile());
    ini.WriteString(QStringLiteral("DatabaseCreateUsername"), QStringLiteral("Username"), QStringLiteral("OLDUSER"));
    // Stored scrambled, as the dialog unscrambles what it reads; the box below has to show the
    // plain text again.
    ini.WriteString(QStringLiteral("DatabaseCreateUsername"), QStringLiteral("Password"), ScramblePassword(QStringLiteral("old-secret")));
    ini.WriteString(QStringLiteral("DatabaseCreateUsername"), QStringLiteral("PageSize"), QStringLiteral("16384"));
    ini.WriteString(QStringLiteral("DatabaseCreate"), QStringLiteral("Username"), QStringLiteral("NEWUSER"));
  }
  TDatabaseCreateDialog dialog;
  Execute(dialog, [](TDatabaseCreateDialog& ADialog) {
    EXPECT_EQ(ADialog.EditUsername->text(), QStringLiteral("OLDUSER"));
    EXPECT_EQ(ADialog.EditPassword->text(), QStringLiteral("old-secret"));
    EXPECT_EQ(ADialog.ComboBoxPageSize->currentText(), QStringLiteral("16384"));
    QTest::mouseClick(ADialog.ButtonCancel, Qt::LeftButton);
  });
  // Opened only after the dialog has closed, so that it sees the file as the dialog left it.
  TIniFile ini(FSettings.IniFile());
  EXPECT_FALSE(ini.SectionExists(QStringLiteral("DatabaseCreateUsername")));
  EXPECT_EQ(ini.ReadString(QStringLiteral("DatabaseCreate"), QStringLiteral("Username"), QString()), QStringLiteral("NEWUSER"));
}

TEST_F(DialogDatabaseCreateTest, ValidationCompletesTheNameAndStopsAtTheFirstFault)
{
  const QString existing = Path(QStringLiteral("existing.fdb"));
  // Opening for writing creates an empty file. The check is for existence alone, so it need not be
  // a database.
  QFile(existing).open(QIODevice::WriteOnly);
  // One row is a full set of inputs with a single fault in it, so the expected message can come
  // from that fault alone.
  struct TCase
  {
    QString FileName;
    QString Charset;
    QString Username;
    QString Password;
    QString PageSize;
    QString Message;
    QString Shown;  // the file name box afterwards
  };
  // The name is completed before the later checks, so even a refused row shows the result. "
  // existing " is trimmed, gets the folder and ".fdb", and only then is found to exist; "new.gdb"
  // gets the folder but keeps its extension; "a/b" with a folder gets just the extension.
  const TCase cases[] = {
    {QStringLiteral("  "), QStringLiteral("UTF8"), QStringLiteral("sysdba"), QStringLiteral("x"), QStringLiteral("8192"),
     QStringLiteral("Enter filename."), QString()},
    // A folder alone names no file: ".fdb" would be a hidden file of no name in it.
    {Path(QStringLiteral("a/")), QStringLiteral("UTF8"), QStringLiteral("sysdba"), QStringLiteral("x"), QStringLiteral("8192"),
     QStringLiteral("Enter filename."), Path(QStringLiteral("a/"))},
    {QStringLiteral(" existing "), QStringLiteral("UTF8"), QStringLiteral("sysdba"), QStringLiteral("x"), QStringLiteral("8192"),
     QStringLiteral("File %1 already exists.").arg(existing), existing},
    {QStringLiteral("new.gdb"), QStringLiteral(" "), QStringLiteral("sysdba"), QStringLiteral("x"), QStringLiteral("8192"),
     QStringLiteral("Enter charset."), Path(QStringLiteral("new.gdb"))},
    {Path(QStringLiteral("a/b")), QStringLiteral("UTF8"), QString(), QStringLiteral("x"), QStringLiteral("8192"),
     QStringLiteral("Enter username."), Path(QStringLiteral("a/b.fdb"))},
    {QStringLiteral("new"), QStringLiteral("UTF8"), QStringLiteral("sysdba"), QString(), QStringLiteral("8192"),
     QStringLiteral("Enter password."), Path(QStringLiteral("new.fdb"))},
    {QStringLiteral("new"), QStringLiteral("UTF8"), QStringLiteral("sysdba"), QStringLiteral("x"), QStringLiteral("  "),
     QStringLiteral("Enter page size."), Path(QStringLiteral("new.fdb"))},
    {QStringLiteral("new"), QStringLiteral("UTF8"), QStringLiteral("sysdba"), QStringLiteral("x"), QStringLiteral("8k"),
     QStringLiteral("Page size \"8k\" is not allowed; use 4096, 8192, 16384 or 32768."), Path(QStringLiteral("new.fdb"))},
    {QStringLiteral("new"), QStringLiteral("UTF8"), QStringLiteral("sysdba"), QStringLiteral("x"), QStringLiteral("1024"),
     QStringLiteral("Page size \"1024\" is not allowed; use 4096, 8192, 16384 or 32768."), Path(QStringLiteral("new.fdb"))},
  };
  // One dialog serves all rows, and a refusal leaves it open. Each round must type all five boxes,
  // because the values of the previous row, including its completed file name, are still there.
  TDatabaseCreateDialog dialog;
  EXPECT_FALSE(Execute(dialog, [&](TDatabaseCreateDialog& ADialog) {
    for (const TCase& c : cases)
    {
      SCOPED_TRACE(c.Message.toStdString());
      Type(ADialog.EditFilename, c.FileName);
      Type(ADialog.ComboBoxCharset->lineEdit(), c.Charset);
      Type(ADialog.EditUsername, c.Username);
      Type(ADialog.EditPassword, c.Password);
      Type(ADialog.ComboBoxPageSize->lineEdit(), c.PageSize);
      ExpectRefused(ADialog, ADialog.ButtonOK, FMessages, c.Message, nullptr);
      EXPECT_EQ(ADialog.EditFilename->text(), c.Shown);
    }
    QTest::mouseClick(ADialog.ButtonCancel, Qt::LeftButton);
  }));
  EXPECT_FALSE(QFile::exists(FSettings.IniFile())) << "no valid OK, no settings";
}

TEST_F(DialogDatabaseCreateTest, CreatesTheDatabaseThatTheProfileThenOpens)
{
  TMainDataModule store;
  TDatabaseCreateDialog dialog;
  // A double quote in the user name and in the file name shows that both survive the quoting on
  // the way to the engine. The file name needs a file system that allows the character, which
  // Windows does not.
  const QString user = QStringLiteral("o\"brien");
  ASSERT_TRUE(Execute(dialog, [&](TDatabaseCreateDialog& ADialog) {
    Fill(ADialog, QStringLiteral("quoted \"name\""));
    Type(ADialog.EditUsername, user);
    // The trailing blank is deliberate: the box, the stored setting and the page size of the
    // database must all come out as 16384.
    Type(ADialog.ComboBoxPageSize->lineEdit(), QStringLiteral("16384 "));
    Type(ADialog.ComboBoxCharset->lineEdit(), QStringLiteral("win1252"));
    Type(ADialog.ComboBoxSQLDialect->lineEdit(), QStringLiteral("1"));
    QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
  }));
  EXPECT_TRUE(FMessages.Messages().empty()) << "opening it says enough";
  const QString file = Path(QStringLiteral("quoted \"name\".fdb"));
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_EQ(dialog.ComboBoxPageSize->currentText(), QStringLiteral("16384"));

  // The dialog is closed but the object still exists, so its boxes can be read for the options.
  // Visible is true here with both check boxes left on; the next test clears both and gets false.
  const TConnectionOptions options = dialog.ConnectionOptions();
  EXPECT_EQ(options.Database, file);
  EXPECT_EQ(options.Username, user);
  EXPECT_EQ(options.Charset, QStringLiteral("WIN1252")) << "the box completes a typed name from its list";
  EXPECT_EQ(options.SQLDialect, 1);
  EXPECT_TRUE(options.Visible);
  store.AddNewConnection(options);
  // The row has to be posted before CreateConnection builds a connection from the table. From here
  // on the database is opened from the profile alone, so a value lost between dialog and profile
  // would show up.
  store.ConnectionPost();
  auto connection = CreateConnection(store.MemTableConnections);
  connection->Connect();
  EXPECT_EQ(connection->DatabaseSQLDialect(), 1);
  TIBCSQL query(connection.get());
  // Asks the database itself rather than the dialog. The character set name is a fixed-length
  // column padded with blanks, hence the trimmed below.
  query.SetSQL(QStringLiteral("select mon$page_size, (select rdb$character_set_name from rdb$database) from mon$database"));
  query.Execute();
  ASSERT_TRUE(query.Fetch());
  EXPECT_EQ(query.Fields(0).AsInteger(), 16384);
  EXPECT_EQ(query.Fields(1).AsString().trimmed(), QStringLiteral("WIN1252"));
  // The cursor is closed before the drop, as the query still belongs to this connection.
  query.Close();
  connection->DropDatabase();

  EXPECT_EQ(IniValue(QStringLiteral("DatabaseCreate"), QStringLiteral("PageSize")), QStringLiteral("16384"));
  // The folder is stored with its trailing slash, the same form the file dialog test above starts
  // from.
  EXPECT_EQ(IniValue(QStringLiteral("DatabaseCreate"), QStringLiteral("InitialDir")), FFolder.path() + QLatin1Char('/'));
  // Two checks are needed: the stored text unscrambles to the password, and the stored text is not
  // the password itself.
  EXPECT_EQ(UnscramblePassword(IniValue(QStringLiteral("DatabaseCreate"), QStringLiteral("Password"))), QStringLiteral("masterkey"));
  EXPECT_NE(IniValue(QStringLiteral("DatabaseCreate"), QStringLiteral("Password")), QStringLiteral("masterkey"));
}

TEST_F(DialogDatabaseCreateTest, WithoutOpeningItSaysSoAndAFailureAnswersFalse)
{
  TDatabaseCreateDialog dialog;
  ASSERT_TRUE(Execute(dialog, [](TDatabaseCreateDialog& ADialog) {
    Fill(ADialog, QStringLiteral("plain"));
    ADialog.CheckBoxOpenConnection->setChecked(false);
    ADialog.CheckBoxAddConnection->setChecked(false);
    QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
  }));
  const QString file = Path(QStringLiteral("plain.fdb"));
  // An assertion that ends the test, because the lines below index the first message.
  ASSERT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_EQ(FMessages.Messages()[0].DlgType, mtInformation);
  EXPECT_EQ(FMessages.Messages()[0].Text, QStringLiteral("Database \"%1\" created.").arg(file));
  EXPECT_FALSE(dialog.ConnectionOptions().Visible);
  {
    auto connection = DatabaseConnection(file);
    connection->Connect();
    EXPECT_EQ(connection->DatabaseSQLDialect(), 3);
    connection->DropDatabase();
  }

  // An unknown character set: the server's message, and nothing to add or open.
  TDatabaseCreateDialog failing;
  EXPECT_FALSE(Execute(failing, [](TDatabaseCreateDialog& ADialog) {
    Fill(ADialog, QStringLiteral("unknown-charset"));
    Type(ADialog.ComboBoxCharset->lineEdit(), QStringLiteral("XYZ"));
    // The dialect does not stop the attempt: "three" falls back to 3, and the error that arrives
    // is about the character set XYZ.
    Type(ADialog.ComboBoxSQLDialect->lineEdit(), QStringLiteral("three"));
    QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
  }));
  EXPECT_EQ(failing.ConnectionOptions().SQLDialect, 3) << "a dialect that is no number is 3";
  // Messages add up over the whole test. The first is the "created" notice of the dialog above, so
  // the failure is at index 1.
  ASSERT_EQ(FMessages.Messages().size(), 2u);
  EXPECT_EQ(FMessages.Messages()[1].DlgType, mtError);
  EXPECT_TRUE(FMessages.Messages()[1].Text.contains(QStringLiteral("XYZ"))) << FMessages.Messages()[1].Text.toStdString();
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("unknown-charset.fdb"))));
}

} // namespace
