// A long working day in one run of the program, on the test run's Firebird server: the
// same work done round after round, and after each round a look at what stays behind on
// the server (attachments, transactions, statements) and in the process (objects, file
// handles, temporary files, memory). REREDURE_SOAK_ROUNDS sets the rounds (a few by
// default, so that CI stays quick).
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/core/Reredure.Dialog.Backup.h"
#include "app/core/Reredure.Dialog.Restore.h"
#include "app/workspace/Reredure.Frame.Database.DataPump.h"
#include "app/workspace/Reredure.Frame.Database.Kind.h"
#include "app/workspace/Reredure.Frame.Database.Source.h"
#include "app/workspace/Reredure.Frame.Database.h"
#include "controls/MyControl.DBGrid.h"
#include "platform/Firebird.Statement.h"
#include "platform/Firebird.Transaction.h"
#include "platform/MemTable.h"
#include "tests/app/core/MainActionsFixture.h"
#include "tests/app/core/ModalDialogs.h"
#include "tests/app/core/SQLGeneratorDatabases.h"
#include "controls/MyControl.ComboBox.h"
#include "tests/app/core/ServerTestDatabase.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/Pictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTableView>
#include <QTemporaryFile>
#include <iostream>
#include <optional>

namespace {

int Rounds(int ADefault)
{
  bool ok = false;
  const int rounds = qEnvironmentVariableIntValue("REREDURE_SOAK_ROUNDS", &ok);
  return ok && rounds > 0 ? rounds : ADefault;
}

// What other attachments hold on the database, seen from an attachment of its own; each
// look is a transaction of its own, so that the monitoring tables are read anew.
class TServerWatch
{
public:
  explicit TServerWatch(const TServerTestDatabase& ADatabase)
  {
    FConnection.SetServer(QStringLiteral("localhost"));
    FConnection.SetDatabase(ADatabase.Path());
    FConnection.SetUsername(QStringLiteral("SYSDBA"));
    FConnection.SetPassword(ADatabase.Password());
    FConnection.Connect();
  }
  int Attachments() { return Count(QStringLiteral("mon$attachments")); }
  int Transactions() { return Count(QStringLiteral("mon$transactions")); }
  int Statements() { return Count(QStringLiteral("mon$statements")); }
  // The transactions that can change data: not the connection's read-only one.
  int WritableTransactions() { return Count(QStringLiteral("mon$transactions"), QStringLiteral(" and s.mon$read_only = 0")); }
  QString Summary()
  {
    return QStringLiteral("attachments %1, transactions %2, statements %3").arg(Attachments()).arg(Transactions()).arg(Statements());
  }

private:
  int Count(const QString& ATable, const QString& AAlso = QString())
  {
    TIBCTransaction transaction(&FConnection);
    transaction.StartTransaction();
    TIBCSQL statement(&FConnection);
    statement.SetTransaction(&transaction);
    statement.SetSQL(QStringLiteral("select count(*) from %1 s where %2").arg(ATable, FOthers + AAlso));
    statement.Execute();
    const int count = statement.Fetch() ? statement.Fields(0).AsInteger() : -1;
    transaction.Commit();
    return count;
  }

  TIBCConnection FConnection;
  // The user attachments but this one.
  const QString FOthers = QStringLiteral("s.mon$attachment_id in (select a.mon$attachment_id from mon$attachments a "
                                         "where a.mon$system_flag = 0 and a.mon$attachment_id <> current_connection)");
};

// What the process holds: the file handles of its own work, entries of the temporary
// folder, resident memory and the objects under the top-level widgets.
struct TProcessLook
{
  QStringList HandleTargets = OwnOpenFiles();
  int Handles = int(HandleTargets.size());
  int TempEntries = QDir::temp().entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System).size();
  qint64 ResidentKB = ResidentMemoryKB();
  int Objects = ObjectCount();

  // What each open handle of the program's own work stands for, so that a count that
  // moved says what came or went.
  static QStringList OwnOpenFiles()
  {
    const QDir fds(QStringLiteral("/proc/self/fd"));
    QStringList targets;
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System))
      if (const QString target = QFile::symLinkTarget(fds.filePath(fd)); OwnHandle(target))
        targets << target;
    targets.sort();
    return targets;
  }
  // Sockets (the attachments), pipes and files are the program's to close. Qt and Firebird
  // open and close some of their own when they see fit, which a busy machine moves: the
  // wake-up handle of each of Qt's pooled threads (an anonymous inode), which ends with
  // the thread when it has idled long enough; the engine's lock, trace and sort files in
  // its lock folder, which it keeps until it unloads; and the data the libraries read
  // under /usr (Firebird's messages, Qt's MIME database).
  static bool OwnHandle(const QString& ATarget)
  {
    const QFileInfo target(ATarget);
    if (target.fileName().startsWith(QLatin1String("anon_inode:")) || ATarget.startsWith(QLatin1String("/usr/")))
      return false;
    return !(target.fileName().startsWith(QLatin1String("fb")) &&
             target.absolutePath() == QDir(TFirebirdTestEnvironment::Folder()).absolutePath());
  }
  static qint64 ResidentMemoryKB()
  {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
      return -1;
    return statm.readAll().split(' ').value(1).toLongLong() * 4;
  }
  static int ObjectCount()
  {
    int count = qApp->children().size();
    for (QWidget* widget : QApplication::topLevelWidgets())
      count += 1 + int(widget->findChildren<QObject*>().size());
    return count;
  }
  QString Text() const
  {
    return QStringLiteral("handles %1, temp entries %2, RSS %3 kB, objects %4").arg(Handles).arg(TempEntries).arg(ResidentKB).arg(Objects);
  }
};

class LongSessionTest : public MainActionsTest
{
protected:
  LongSessionTest()
  {
    if (!FServer.Available())
      return;
    auto connection = DatabaseConnection(FServer.Path(), QStringLiteral("localhost"), FServer.Password());
    connection->Connect();
    RunFirebirdTestScript(*connection, GeneratorFixtureScript() + QStringLiteral(
      "\nCREATE TABLE SOAK_ROWS (ID INTEGER NOT NULL PRIMARY KEY, TXT BLOB SUB_TYPE TEXT, BIN BLOB, FIX CHAR(4) CHARACTER SET OCTETS);\n"
      "SET TERM ^;\n"
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 3000) DO BEGIN "
      "INSERT INTO SOAK_ROWS VALUES (:I, 'row ' || :I, x'00FF10', x'01020304'); I = I + 1; END END^\n"
      "SET TERM ;^\nCOMMIT;\n"));
    FGUID = AddTestProfile(Store(), QStringLiteral("soak"), FServer.Path(), QStringLiteral("localhost"), FServer.Password());
    FWatch = std::make_unique<TServerWatch>(FServer);
  }
  ~LongSessionTest() override
  {
    if (FServer.Available())
      CloseAll();
  }

  void CloseAll()
  {
    while (TabCount() > 0)
    {
      Form().UpdateActions();
      Form().ActionCloseConnection->trigger();
      QApplication::processEvents();
    }
  }

  // The first value of the query, read on an attachment of its own: what others see.
  QString Committed(const QString& ASQL)
  {
    auto connection = DatabaseConnection(FServer.Path(), QStringLiteral("localhost"), FServer.Password());
    connection->Connect();
    TIBCSQL statement(connection.get());
    statement.SetSQL(ASQL);
    statement.Execute();
    return statement.Fetch() ? statement.Fields(0).AsString() : QString();
  }

  // A further tab of the profile, the active one.
  Main::TsTabSheet& OpenTab()
  {
    TStringList lines;
    lines.Add(QStringLiteral("0=") + FGUID);
    const int before = TabCount();
    Form().CreateConnectionTabs(Store().CreateConnections(lines));
    Form().UpdateActions();
    EXPECT_EQ(TabCount(), before + 1);
    return *Tab(TabCount() - 1);
  }

  // The program makes it at its start; the documentation asks it for the objects' source.
  TSQLGeneratorDataModule FGenerator;
  TServerTestDatabase FServer;
  QString FGUID;
  std::unique_ptr<TServerWatch> FWatch;
};

// The same look after every round but the first, which makes what lives for the session.
class TSteadyLooks
{
public:
  // Without a watch, only the process is looked at.
  void Look(const QString& AWhat, TServerWatch* AWatch)
  {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const TProcessLook process;
    const QString server = AWatch ? AWatch->Summary() : QString();
    std::cout << AWhat.toStdString() << ": " << server.toStdString() << "; " << process.Text().toStdString() << std::endl;
    if (!FFirst)
    {
      FFirst = process;
      FServer = server;
      return;
    }
    EXPECT_EQ(server, FServer) << AWhat.toStdString();
    EXPECT_EQ(process.Objects, FFirst->Objects) << AWhat.toStdString();
    EXPECT_EQ(process.Handles, FFirst->Handles) << AWhat.toStdString() << "\nfirst: " << FFirst->HandleTargets.join(u' ').toStdString()
                                                << "\nnow:   " << process.HandleTargets.join(u' ').toStdString();
  }

private:
  std::optional<TProcessLook> FFirst;
  QString FServer;
};

// What the program's own work leaves open is counted: an attachment and a file.
TEST_F(LongSessionTest, TheLookCountsTheHandlesOfTheProgramsOwnWork)
{
  SKIP_WITHOUT_SERVER(FServer);
  const TProcessLook before;
  {
    auto connection = DatabaseConnection(FServer.Path(), QStringLiteral("localhost"), FServer.Password());
    connection->Connect();
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    const TProcessLook open;
    EXPECT_EQ(open.Handles, before.Handles + 2) << open.HandleTargets.join(u' ').toStdString();
    connection->Disconnect();
  }
  const TProcessLook closed;
  EXPECT_EQ(closed.Handles, before.Handles) << closed.HandleTargets.join(u' ').toStdString();
}

TEST_F(LongSessionTest, DisconnectAndReconnectLeaveOneAttachmentOrNone)
{
  SKIP_WITHOUT_SERVER(FServer);
  Main::TsTabSheet& tab = OpenTab();
  RunInSQLEditor(tab, QStringLiteral("select * from SOAK_ROWS"));
  TSteadyLooks looks;
  for (int round = 0; round < Rounds(3); ++round)
  {
    Form().UpdateActions();
    Form().ActionDisconnectConnection->trigger();
    EXPECT_EQ(FWatch->Attachments(), 0);
    Form().UpdateActions();
    Form().ActionReconnectConnection->trigger();
    EXPECT_EQ(FWatch->Attachments(), 1);
    RunInSQLEditor(tab, QStringLiteral("select * from SOAK_ROWS"));
    looks.Look(QStringLiteral("reconnect %1").arg(round), FWatch.get());
  }
  CloseAll();
  EXPECT_EQ(FWatch->Attachments(), 0);
}

TEST_F(LongSessionTest, CloseAllOtherConnectionsLeavesTheAttachmentOfTheActiveTab)
{
  SKIP_WITHOUT_SERVER(FServer);
  TSteadyLooks looks;
  for (int round = 0; round < Rounds(3); ++round)
  {
    // The progress window of the last round took the activation away, which F12 needs.
    Form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
    for (int i = 0; i < 3; ++i)
      RunInSQLEditor(OpenTab(), QStringLiteral("select * from SOAK_ROWS"));
    EXPECT_EQ(FWatch->Attachments(), 3);
    Form().UpdateActions();
    Form().ActionCloseAllOtherConnections->trigger();
    EXPECT_EQ(TabCount(), 1);
    EXPECT_EQ(FWatch->Attachments(), 1);
    CloseAll();
    looks.Look(QStringLiteral("close all other %1").arg(round), FWatch.get());
  }
}

TEST_F(LongSessionTest, ObjectTabsOfEveryKindOpenAndCloseRoundAfterRound)
{
  SKIP_WITHOUT_SERVER(FServer);
  TDatabaseFrame& workspace = *OpenTab().DatabaseFrame();
  TMemTable& list = *workspace.MemTable;
  const int pos = list.FieldByName(QStringLiteral("POS")).Index();
  TSteadyLooks looks;
  for (int round = 0; round < Rounds(3); ++round)
  {
    int opened = 0;
    for (int row = 0; row < list.RecordCount(); ++row)
      if (const int kind = list.RecordValue(row, pos).toInt(); kind <= 2 || kind == 5 || kind == 6)
      {
        list.SetRecNo(row + 1);
        workspace.OpenObject();
        ++opened;
        auto* frame = dynamic_cast<TDatabaseKindFrame*>(workspace.PreviousQuickAccessButton()->DatabaseBaseFrame());
        if (TTabSheet* data = frame ? frame->Page(QStringLiteral("Data")) : nullptr)
        {
          frame->PageControl->SetActivePage(data);
          frame->PageControlChange();
        }
        QApplication::processEvents();
      }
    EXPECT_GT(opened, 20);
    workspace.ActionCloseAllExecute();
    QApplication::processEvents();
    EXPECT_EQ(FWatch->WritableTransactions(), 0);
    looks.Look(QStringLiteral("objects %1").arg(round), FWatch.get());
  }
}

TEST_F(LongSessionTest, ClosedEditorTabsLeaveNoTransactionOnTheServer)
{
  SKIP_WITHOUT_SERVER(FServer);
  OptionsContainer()->SetSQLEditorFetchAllEnabled(false);
  Main::TsTabSheet& tab = OpenTab();
  Form().ActionViewSQLEditor->trigger();
  TSQLEditorFrame& editor = *tab.SQLEditorFrame();
  TSteadyLooks looks;
  for (int round = 0; round < Rounds(3); ++round)
  {
    // A large result read in part, a change rolled back and a change committed.
    for (const char* sql : {"select * from SOAK_ROWS", "update SOAK_ROWS set TXT = 'x' where ID = 1",
                            "update SOAK_ROWS set TXT = 'y' where ID = 2"})
    {
      editor.ActionNew->trigger();
      RunInSQLEditor(tab, QLatin1String(sql));
    }
    EXPECT_EQ(FWatch->WritableTransactions(), 3);
    TMessageCapture boxes;
    boxes.Answer(mrYes);
    boxes.Answer(mrNo);
    for (int i = 3; i >= 1; --i)
    {
      editor.PageControl->SetActivePage(editor.EditorTab(i));
      editor.ActionClose->trigger();
      QApplication::processEvents();
    }
    EXPECT_EQ(editor.EditorTabCount(), 1);
    EXPECT_EQ(boxes.Messages().size(), 2u);
    EXPECT_EQ(FWatch->WritableTransactions(), 0);
    looks.Look(QStringLiteral("editor tabs %1").arg(round), FWatch.get());
  }
  EXPECT_EQ(Committed(QStringLiteral("select TXT from SOAK_ROWS where ID = 2")), QStringLiteral("y"));
  EXPECT_EQ(Committed(QStringLiteral("select TXT from SOAK_ROWS where ID = 1")), QStringLiteral("row 1"));
}

TEST_F(LongSessionTest, BlobAndHexEditorsOpenAndCloseRoundAfterRound)
{
  SKIP_WITHOUT_SERVER(FServer);
  Main::TsTabSheet& tab = OpenTab();
  SQLEditor::TsTabSheet& sheet = RunInSQLEditor(tab, QStringLiteral("select * from SOAK_ROWS"));
  QTableView& view = sheet.FResultGrid->View();
  TSteadyLooks looks;
  for (int round = 0; round < Rounds(3); ++round)
  {
    for (const char* field : {"BIN", "FIX"})
    {
      view.setCurrentIndex(view.model()->index(round % 10, sheet.FQuery->FieldByName(QLatin1String(field)).Index()));
      QString title;
      WhenModalShown([&title](QWidget& ADialog) {
        title = ADialog.windowTitle();
        ADialog.close();
      });
      view.setFocus();
      QTest::keyClick(&view, Qt::Key_Return);
      EXPECT_FALSE(title.isEmpty()) << field;
    }
    looks.Look(QStringLiteral("cell editors %1").arg(round), FWatch.get());
  }
}

// A tab opened, every view of it shown and used (the information, the search, the
// documentation, and the source and data pump scripts with their filter dialogs), then
// closed: nothing of it stays on the server or in the window.
TEST_F(LongSessionTest, TabsWithEveryViewOpenAndCloseRoundAfterRound)
{
  SKIP_WITHOUT_SERVER(FServer);
  TSteadyLooks looks;
  for (int round = 0; round < Rounds(3); ++round)
  {
    Main::TsTabSheet& tab = OpenTab();
    for (TAction* view : {Form().ActionViewInfo, Form().ActionViewFind, Form().ActionViewDocument})
      view->trigger();
    for (TScriptFrame* script : std::initializer_list<TScriptFrame*>{tab.SourceFrame(), tab.DataPumpFrame()})
    {
      script->ActionRefreshExecute();
      bool filtered = false;
      WhenModalShown([&filtered](QWidget& ADialog) {
        filtered = true;
        ADialog.close();
      });
      script->ActionFilterExecute();
      EXPECT_TRUE(filtered);
    }
    if (round == 0)
    {
      Form().ActionViewInfo->trigger();
      SavePicture(Form(), QStringLiteral("e2esoak_information_view.png"));
    }
    CloseAll();
    EXPECT_EQ(FWatch->Attachments(), 0);
    looks.Look(QStringLiteral("tab with every view %1").arg(round), FWatch.get());
  }
}

// Embedded: backups and restores of the database of the open tab, which the restore
// disconnects and connects again.
TEST_F(LongSessionTest, BackupAndRestoreRoundAfterRound)
{
  TMainForm& form = FormOnCustomerDatabase(QStringLiteral("day.fdb"));
  const QString backup = FilePath(QStringLiteral("day.fbk"));
  const QString restored = FilePath(QStringLiteral("restored.fdb"));
  TSteadyLooks looks;
  for (int round = 0; round < Rounds(3); ++round)
  {
    QFile::remove(backup);
    QFile::remove(restored);
    TMessageCapture boxes;
    EXPECT_EQ(RunServiceAction<TBackupDialog>(*form.ActionBackupConnection,
                                              [&](TBackupDialog& ADialog) { Type(ADialog.ComboBoxBackup->lineEdit(), backup); }),
              QStringLiteral("Backup completed."));
    EXPECT_EQ(RunServiceAction<TRestoreDialog>(*form.ActionRestoreConnection,
                                               [&](TRestoreDialog& ADialog) {
                                                 Type(ADialog.ComboBoxBackup->lineEdit(), backup);
                                                 Type(ADialog.ComboBoxRestore->lineEdit(), restored);
                                               }),
              QStringLiteral("Restore completed."));
    EXPECT_TRUE(boxes.Messages().empty());
    EXPECT_TRUE(Tab(0)->Connection()->Connected());
    looks.Look(QStringLiteral("backup and restore %1").arg(round), nullptr);
  }
}

} // namespace
