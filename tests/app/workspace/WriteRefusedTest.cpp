// Writes the server refuses: a database set read-only, and a user who may only read.
// Every change the user makes is told once, kept for another try or a rollback, and
// nothing is reported as done.
#include "app/blob/Reredure.Form.BLOBEditor.h"
#include "app/blob/Reredure.Form.HexEditor.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/workspace/Reredure.Frame.Database.Data.h"
#include "app/workspace/Reredure.Frame.Database.Sequences.h"
#include "app/workspace/Reredure.Frame.Database.Tables.h"
#include "common/Reredure.Options.Container.h"
#include "controls/MyControl.DBGrid.h"
#include "hexeditor/HexEditor.Editor.DB.h"
#include "platform/Action.h"
#include "platform/DataSet.Fields.h"
#include "platform/Firebird.Error.h"
#include "platform/Firebird.Query.h"
#include "tests/app/core/ModalDialogs.h"
#include "tests/app/core/SQLGeneratorDatabases.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/app/workspace/UserWalk.h"
#include "tests/app/workspace/WorkspaceHost.h"
#include "tests/support/MessageCapture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <ibase.h>

namespace {

const char* const RefusedFixture = R"(
CREATE TABLE DOCS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), BODY BLOB SUB_TYPE 0,
  BIN CHAR(8) CHARACTER SET OCTETS);
INSERT INTO DOCS VALUES (1, 'one', x'414243', x'0102030405060708');
INSERT INTO DOCS VALUES (2, 'two', NULL, NULL);
CREATE TABLE NOTES (ID INTEGER NOT NULL PRIMARY KEY, NOTE VARCHAR(20));
CREATE SEQUENCE S_DOCS;
GRANT SELECT ON DOCS TO READER;
GRANT SELECT ON NOTES TO READER;
COMMIT;
)";

// Sets the database's access mode as gfix -mode does; no other attachment may be open.
void SetDatabaseReadOnly(const TFirebirdTestDatabase& ADatabase, bool AReadOnly)
{
  const QByteArray user = ADatabase.User().toUtf8();
  QByteArray dpb;
  dpb.append(char(isc_dpb_version1));
  dpb.append(char(isc_dpb_user_name)).append(char(user.size())).append(user);
  dpb.append(char(isc_dpb_set_db_readonly)).append(char(1)).append(char(AReadOnly ? 1 : 0));
  const QByteArray path = ADatabase.Path().toUtf8();
  ISC_STATUS_ARRAY status{};
  isc_db_handle handle = 0;
  isc_attach_database(status, 0, path.constData(), &handle, short(dpb.size()), dpb.constData());
  ASSERT_FALSE(FirebirdStatusFailed(status)) << FirebirdStatusText(status).toStdString();
  isc_detach_database(status, &handle);
}

std::unique_ptr<TConnection> ConnectAs(const TFirebirdTestDatabase& ADatabase, const QString& AUser)
{
  auto connection = std::make_unique<TConnection>();
  connection->SetDatabase(ADatabase.Path());
  connection->SetUsername(AUser);
  connection->Options().Protocol = TIBCProtocol::Local;
  connection->Options().Charset = QStringLiteral("UTF8");
  connection->SetEncoding(TEncoding::UTF8());
  connection->Connect();
  return connection;
}

// One way the server refuses writes: the connection to use and the refusal of an update
// of DOCS as the error box shows it.
struct TRefusal
{
  const char* Name;
  std::function<std::unique_ptr<TConnection>()> Connect;
  QString Update;
};

class WriteRefusedTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    ReadOnly = new TFirebirdTestDatabase();
    Rights = new TFirebirdTestDatabase();
    for (TFirebirdTestDatabase* database : {ReadOnly, Rights})
      RunFirebirdTestScript(*OpenGeneratorConnection(*database), QString::fromUtf8(RefusedFixture));
    SetDatabaseReadOnly(*ReadOnly, true);
  }
  static void TearDownTestSuite()
  {
    SetDatabaseReadOnly(*ReadOnly, false);
    delete std::exchange(ReadOnly, nullptr);
    delete std::exchange(Rights, nullptr);
  }

  WriteRefusedTest()
  {
    OptionsContainer()->ReadIniFile();
    OptionsContainer()->SetDefaultTableTab(QStringLiteral("Data"));
  }
  ~WriteRefusedTest() override { FreeOptionsContainer(); }

  static std::vector<TRefusal> Refusals()
  {
    return {{"read-only database", [] { return OpenGeneratorConnection(*ReadOnly); },
             QStringLiteral("attempted update on read-only database")},
            {"user who may only read", [] { return ConnectAs(*Rights, QStringLiteral("READER")); },
             QStringLiteral("no permission for UPDATE access to TABLE DOCS")}};
  }

  // What the database holds, read on a connection of its own.
  static QString Stored(TConnection& AConnection, const QString& ASQL)
  {
    auto other = std::make_unique<TConnection>();
    other->SetDatabase(AConnection.Database());
    other->SetUsername(QStringLiteral("SYSDBA"));
    other->Options().Protocol = TIBCProtocol::Local;
    other->Options().Charset = QStringLiteral("UTF8");
    other->SetEncoding(TEncoding::UTF8());
    other->Connect();
    return WalkValue(*other, ASQL).toString();
  }

  static TFirebirdTestDatabase* ReadOnly;
  static TFirebirdTestDatabase* Rights;
  TSettingsTestFolder Settings;
  TMainDataModule FMainDataModule;
  TSQLGeneratorDataModule FGenerator;
};

TFirebirdTestDatabase* WriteRefusedTest::ReadOnly = nullptr;
TFirebirdTestDatabase* WriteRefusedTest::Rights = nullptr;

TEST_F(WriteRefusedTest, ABlobOrBinaryEditCommittedAtOnceClosesItsDialogAfterOneBoxAndStaysInTheRow)
{
  OptionsContainer()->SetDBObjectsAutoCommit(true);
  for (const TRefusal& refusal : Refusals())
    for (const QString& field : {QStringLiteral("BODY"), QStringLiteral("BIN")})
    {
      SCOPED_TRACE(refusal.Name);
      SCOPED_TRACE(field.toStdString());
      auto connection = refusal.Connect();
      TFrameWindow frames;
      auto& frame = frames.Make<TDatabaseTablesFrame>(*connection, QStringLiteral("DOCS"));
      ShowObjectPage(frame, QStringLiteral("Data"));
      TDataPage& page = frame.DataPage();
      TIBCQuery& data = page.QueryData();
      ASSERT_TRUE(data.Active());
      const QByteArray before = data.FieldByName(field).AsBytes();
      page.DBGridData->SetSelectedIndex(data.FieldByName(field).Index());
      bool stayedOpen = false;
      WhenModalShown([&stayedOpen](QWidget& ADialog) {
        auto* editor = ADialog.findChild<TDBHexEditor*>();
        ASSERT_NE(editor, nullptr);
        editor->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(editor, QStringLiteral("7f"));
        auto* blob = dynamic_cast<TBLOBEditorForm*>(&ADialog);
        auto* hex = dynamic_cast<THexEditorForm*>(&ADialog);
        QTest::mouseClick(blob ? blob->ButtonOK : hex->ButtonOK, Qt::LeftButton);
        // A dialog left open is closed, or the test would wait for it for ever.
        stayedOpen = ADialog.isVisible();
        if (stayedOpen)
          QTest::mouseClick(blob ? blob->ButtonCancel : hex->ButtonCancel, Qt::LeftButton);
      });
      TMessageCapture boxes;
      page.DBGridData->View().setFocus();
      QTest::keyClick(&page.DBGridData->View(), Qt::Key_Return);
      EXPECT_EQ(boxes.OnlyText(), refusal.Update);
      EXPECT_FALSE(stayedOpen);
      EXPECT_TRUE(data.UpdatesPending()) << "the edit is held in the row";
      EXPECT_EQ(data.State(), dsBrowse);
      EXPECT_EQ(data.FieldByName(field).AsBytes().left(1), QByteArray("\x7f"));
      EXPECT_TRUE(page.ActionCommit->isEnabled());
      EXPECT_TRUE(page.ActionRollback->isEnabled());
      EXPECT_EQ(Stored(*connection, QStringLiteral("SELECT COUNT(*) FROM DOCS WHERE ID = 1 AND %1 = x'%2'")
                                      .arg(field, QString::fromLatin1(before.toHex()))),
                QStringLiteral("1"));
      page.ActionRollback->trigger();
      EXPECT_FALSE(data.UpdatesPending());
      EXPECT_EQ(data.FieldByName(field).AsBytes(), before);
    }
}

TEST_F(WriteRefusedTest, ClosingATableWhoseCommitIsRefusedKeepsItOpenWithItsChanges)
{
  struct TClose
  {
    const char* Name;
    std::function<void(TWorkspaceHost&)> Run;
  };
  const std::vector<TClose> closes = {
    {"Close", [](TWorkspaceHost& AHost) {
       AHost.Hover(*AHost.Button(QStringLiteral("DOCS")));
       AHost.Workspace->ActionClose->trigger();
     }},
    {"Close all", [](TWorkspaceHost& AHost) { AHost.Workspace->ActionCloseAll->trigger(); }},
    {"Close all other", [](TWorkspaceHost& AHost) {
       AHost.Hover(*AHost.Button(QStringLiteral("NOTES")));
       AHost.Workspace->ActionCloseAllOther->trigger();
     }},
  };
  for (const TRefusal& refusal : Refusals())
    for (const TClose& close : closes)
    {
      SCOPED_TRACE(refusal.Name);
      SCOPED_TRACE(close.Name);
      TWorkspaceHost host(refusal.Connect(), QStringLiteral("refused"));
      host.Open(QStringLiteral("NOTES"), 0);
      host.Open(QStringLiteral("DOCS"), 0);
      auto* frame = dynamic_cast<TDatabaseTablesFrame*>(host.Button(QStringLiteral("DOCS"))->DatabaseBaseFrame());
      ASSERT_NE(frame, nullptr);
      TIBCQuery& data = frame->DataPage().QueryData();
      data.Edit();
      data.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("changed"));
      frame->DataPage().ActionPost->trigger();
      {
        TMessageCapture boxes;
        boxes.Answer(mrYes);
        close.Run(host);
        EXPECT_EQ(WalkTexts(boxes), QStringList({"Commit transaction in \"DOCS\" data?", refusal.Update}));
      }
      EXPECT_TRUE(host.Captions().contains(QStringLiteral("DOCS")));
      EXPECT_EQ(host.Button(QStringLiteral("DOCS"))->DatabaseBaseFrame(), frame);
      EXPECT_TRUE(data.UpdatesPending());
      EXPECT_EQ(data.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("changed"));
      EXPECT_EQ(Stored(*host.Connection, QStringLiteral("SELECT NAME FROM DOCS WHERE ID = 1")), QStringLiteral("one"));
      {
        // No gives the changes up, and the table closes.
        TMessageCapture boxes;
        boxes.Answer(mrNo);
        close.Run(host);
        EXPECT_EQ(WalkTexts(boxes), QStringList({"Commit transaction in \"DOCS\" data?"}));
      }
      EXPECT_FALSE(host.Captions().contains(QStringLiteral("DOCS")));
    }
}

// With auto commit every posted and deleted row is committed at once: the refusal is
// told once, and the change stays held in the grid for Commit or Rollback.
TEST_F(WriteRefusedTest, ARowPostedOrDeletedAndCommittedAtOnceIsToldOnceAndStaysHeld)
{
  OptionsContainer()->SetDBObjectsAutoCommit(true);
  struct TChange
  {
    const char* Name;
    std::function<void(TDataPage&)> Make;
    QStringList Boxes;
    qint64 Shown;
  };
  for (const TRefusal& refusal : Refusals())
  {
    const std::vector<TChange> changes = {
      {"edit", [](TDataPage& APage) {
         APage.QueryData().Edit();
         APage.QueryData().FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("changed"));
         APage.ActionPost->trigger();
       }, {refusal.Update}, 2},
      {"insert", [](TDataPage& APage) {
         APage.ActionInsert->trigger();
         APage.QueryData().FieldByName(QStringLiteral("ID")).SetAsInteger(3);
         APage.ActionPost->trigger();
       }, {QString(refusal.Update).replace(QStringLiteral("UPDATE"), QStringLiteral("INSERT"))}, 3},
      {"typed into a cell, then down a row", [](TDataPage& APage) {
         QWidget& window = *APage.window();
         window.activateWindow();
         EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
         QTableView& view = APage.DBGridData->View();
         view.setFocus();
         APage.DBGridData->SetSelectedIndex(APage.QueryData().FieldByName(QStringLiteral("NAME")).Index());
         QTest::keyClick(&view, Qt::Key_X);
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         EXPECT_TRUE(QTest::qWaitFor([&APage] { return APage.QueryData().FieldByName(QStringLiteral("NAME")).AsString() == "x"; }));
         QTest::keyClick(&view, Qt::Key_Down);
         QTest::qWait(50);
       }, {refusal.Update}, 2},
      {"delete", [](TDataPage& APage) { APage.ActionDelete->trigger(); },
       {QStringLiteral("Delete selected record?"), QString(refusal.Update).replace(QStringLiteral("UPDATE"), QStringLiteral("DELETE"))}, 1},
    };
    for (const TChange& change : changes)
    {
      SCOPED_TRACE(refusal.Name);
      SCOPED_TRACE(change.Name);
      auto connection = refusal.Connect();
      TFrameWindow frames;
      auto& frame = frames.Make<TDatabaseTablesFrame>(*connection, QStringLiteral("DOCS"));
      ShowObjectPage(frame, QStringLiteral("Data"));
      TDataPage& page = frame.DataPage();
      {
        TMessageCapture boxes;
        boxes.Answer(mrYes);
        change.Make(page);
        EXPECT_EQ(WalkTexts(boxes), change.Boxes);
      }
      EXPECT_TRUE(page.QueryData().UpdatesPending()) << "the change is held";
      EXPECT_EQ(page.QueryData().State(), dsBrowse);
      EXPECT_EQ(page.QueryData().RecordCount(), change.Shown);
      EXPECT_EQ(page.LabelRecordCount->text(), QStringLiteral("Record count: %1").arg(change.Shown));
      EXPECT_TRUE(page.ActionCommit->isEnabled());
      EXPECT_EQ(Stored(*connection, QStringLiteral("SELECT LIST(ID || NAME) FROM DOCS")), QStringLiteral("1one,2two"));
      page.ActionRollback->trigger();
      EXPECT_FALSE(page.QueryData().UpdatesPending());
      EXPECT_EQ(page.QueryData().RecordCount(), 2);
    }
  }
}

TEST_F(WriteRefusedTest, ASequenceValueTheServerRefusesToChangeIsToldAndStays)
{
  auto connection = OpenGeneratorConnection(*ReadOnly);
  TFrameWindow frames;
  auto& frame = frames.Make<TDatabaseSequencesFrame>(*connection, QStringLiteral("S_DOCS"));
  ASSERT_EQ(frame.SequenceValue(), 0);
  WhenModalShown([](QWidget& ADialog) {
    for (QLineEdit* edit : ADialog.findChildren<QLineEdit*>())
      edit->setText(QStringLiteral("41"));
    QTest::keyClick(&ADialog, Qt::Key_Return);
  });
  TMessageCapture boxes;
  frame.ActionChangeSequenceValue->trigger();
  EXPECT_EQ(boxes.OnlyText(), QStringLiteral("Dynamic SQL Error\nattempted update on read-only database"));
  EXPECT_EQ(frame.SequenceValue(), 0);
  EXPECT_EQ(Stored(*connection, QStringLiteral("SELECT GEN_ID(S_DOCS, 0) FROM RDB$DATABASE")), QStringLiteral("0"));
}

// A database trigger refuses the commit itself, after the row's statement went through.
TEST_F(WriteRefusedTest, ARowWhoseCommitTheServerRefusesStaysHeldForAnotherTryOrARollback)
{
  TFirebirdTestDatabase database;
  RunFirebirdTestScript(*OpenGeneratorConnection(database), QString::fromUtf8(RefusedFixture) + QStringLiteral(
    "CREATE EXCEPTION E_REFUSED 'not now';\n"
    "SET TERM ^;\n"
    "CREATE TRIGGER TR_REFUSE ON TRANSACTION COMMIT AS BEGIN\n"
    "  IF (EXISTS (SELECT 1 FROM DOCS WHERE NAME = 'refused')) THEN EXCEPTION E_REFUSED;\n"
    "END^\n"
    "SET TERM ;^\n"
    "COMMIT;\n"));
  auto connection = OpenGeneratorConnection(database);
  TFrameWindow frames;
  auto& frame = frames.Make<TDatabaseTablesFrame>(*connection, QStringLiteral("DOCS"));
  ShowObjectPage(frame, QStringLiteral("Data"));
  TDataPage& page = frame.DataPage();
  TIBCQuery& data = page.QueryData();
  const auto edit = [&page, &data](const QString& AName) {
    data.First();
    data.Edit();
    data.FieldByName(QStringLiteral("NAME")).SetAsString(AName);
    page.ActionPost->trigger();
  };
  edit(QStringLiteral("refused"));
  {
    TMessageCapture boxes;
    page.ActionCommit->trigger();
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_TRUE(boxes.OnlyText().contains(QStringLiteral("not now"))) << boxes.OnlyText().toStdString();
  }
  EXPECT_TRUE(data.UpdatesPending()) << "the change is held";
  EXPECT_TRUE(page.ActionCommit->isEnabled());
  EXPECT_TRUE(page.ActionRollback->isEnabled());
  EXPECT_EQ(Stored(*connection, QStringLiteral("SELECT NAME FROM DOCS WHERE ID = 1")), QStringLiteral("one"));
  // Another try with another value commits.
  edit(QStringLiteral("taken"));
  {
    TMessageCapture boxes;
    page.ActionCommit->trigger();
    EXPECT_TRUE(boxes.Messages().empty());
  }
  EXPECT_FALSE(data.UpdatesPending());
  EXPECT_EQ(Stored(*connection, QStringLiteral("SELECT NAME FROM DOCS WHERE ID = 1")), QStringLiteral("taken"));
  // A rollback after a refusal gives the row back as committed.
  edit(QStringLiteral("refused"));
  {
    TMessageCapture boxes;
    page.ActionCommit->trigger();
    EXPECT_EQ(boxes.Messages().size(), 1u);
  }
  page.ActionRollback->trigger();
  EXPECT_FALSE(data.UpdatesPending());
  EXPECT_EQ(data.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("taken"));
  EXPECT_EQ(Stored(*connection, QStringLiteral("SELECT NAME FROM DOCS WHERE ID = 1")), QStringLiteral("taken"));
}

} // namespace
