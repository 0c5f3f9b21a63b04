// The workspace used by a user who does not own the database: the rights granted to
// the user and to the role of the profile decide what opens and what is refused.
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/workspace/Reredure.Frame.Database.Data.h"
#include "app/workspace/Reredure.Frame.Database.Info.h"
#include "app/workspace/Reredure.Frame.Database.Sequences.h"
#include "app/workspace/Reredure.Frame.Database.Tables.h"
#include "app/workspace/Reredure.Frame.Database.Views.h"
#include "common/Reredure.Options.Container.h"
#include "controls/MyControl.PageControl.h"
#include "platform/Action.h"
#include "platform/Exception.h"
#include "platform/Firebird.Query.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/app/workspace/WorkspaceHost.h"
#include "tests/app/workspace/UserWalk.h"
#include "tests/support/MessageCapture.h"

#include <QApplication>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Made by SYSDBA; CLERK may read one table, add rows to another, run one procedure, and
// through the role MANAGER also read and change SECRET.
const char* const RightsFixture = R"(
CREATE TABLE PUBLIC_T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20));
INSERT INTO PUBLIC_T VALUES (1, 'one');
INSERT INTO PUBLIC_T VALUES (2, 'two');
CREATE TABLE INBOX (ID INTEGER NOT NULL PRIMARY KEY, NOTE VARCHAR(20));
CREATE TABLE SECRET (ID INTEGER NOT NULL PRIMARY KEY, PAY NUMERIC(15,2), MEMO BLOB SUB_TYPE TEXT);
INSERT INTO SECRET VALUES (1, 100.5, 'hidden');
COMMIT;
CREATE VIEW V_SECRET AS SELECT ID, PAY FROM SECRET;
CREATE SEQUENCE S_CLERK;
CREATE EXCEPTION E_CLERK 'no';
CREATE DOMAIN D_PAY AS NUMERIC(15,2);
CREATE INDEX IX_SECRET_PAY ON SECRET (PAY);
SET TERM ^;
CREATE PROCEDURE P_ALLOWED RETURNS (X INTEGER) AS BEGIN X = 1; SUSPEND; END^
CREATE PROCEDURE P_DENIED RETURNS (X INTEGER) AS BEGIN SELECT COUNT(*) FROM SECRET INTO :X; SUSPEND; END^
CREATE FUNCTION F_DENIED RETURNS INTEGER AS BEGIN RETURN 1; END^
CREATE TRIGGER TR_SECRET FOR SECRET BEFORE INSERT AS BEGIN END^
SET TERM ;^
CREATE ROLE MANAGER;
GRANT SELECT ON PUBLIC_T TO CLERK;
GRANT INSERT ON INBOX TO CLERK;
GRANT EXECUTE ON PROCEDURE P_ALLOWED TO CLERK;
GRANT SELECT, UPDATE ON SECRET TO MANAGER;
GRANT MANAGER TO CLERK;
COMMIT;
)";

// Opens its own attachment as the given user and hands it to the caller, who must keep it alive
// while frames or queries use it. The role is an attachment option, so it has to be set before
// Connect like the other settings. Left out, the user attaches without a role and has just the
// rights granted directly to that user.
std::unique_ptr<TConnection> OpenAs(const TFirebirdTestDatabase& ADatabase, const QString& AUser, const QString& ARole = {})
{
  auto connection = std::make_unique<TConnection>();
  connection->SetDatabase(ADatabase.Path());
  connection->SetUsername(AUser);
  connection->Options().Protocol = TIBCProtocol::Local;
  connection->Options().Charset = QStringLiteral("UTF8");
  connection->Options().Role = ARole;
  connection->SetEncoding(TEncoding::UTF8());
  connection->Connect();
  return connection;
}

// The database is built once for the suite, while settings, data modules, the CLERK connection and
// the frame window are made anew for each test. Changes a test commits therefore stay for the
// tests after it.
class LimitedRightsTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    // The script runs on a temporary connection that is gone at the end of the next statement, so
    // the tests start with the fixture committed and no attachment of its maker left open.
    Database = new TFirebirdTestDatabase();
    RunFirebirdTestScript(*OpenGeneratorConnection(*Database), QString::fromUtf8(RightsFixture));
  }
  static void TearDownTestSuite() { delete std::exchange(Database, nullptr); }

  LimitedRightsTest()
  {
    // Members are constructed before this body runs, so the settings folder is already in place
    // when the options are read.
    OptionsContainer()->ReadIniFile();
    Clerk = OpenAs(*Database, QStringLiteral("CLERK"));
  }
  ~LimitedRightsTest() override
  {
    // The frames are closed first, while the Clerk connection and the options they work with still
    // exist. The members are destroyed after this body.
    Frames.Close();
    FreeOptionsContainer();
  }

  template <class T>
  T& Make(const QString& AName, TConnection* AConnection = nullptr)
  {
    // Without a connection of its own the frame works on Clerk, which has no role.
    return Frames.Make<T>(AConnection ? *AConnection : *Clerk, AName);
  }

  static TFirebirdTestDatabase* Database;
  TSettingsTestFolder Settings;
  TMainDataModule FMainDataModule;
  TSQLGeneratorDataModule FGenerator;
  std::unique_ptr<TConnection> Clerk;
  TFrameWindow Frames;
};

TFirebirdTestDatabase* LimitedRightsTest::Database = nullptr;

TEST_F(LimitedRightsTest, TheWorkspaceListsEveryObjectAndOpensThoseTheUserMayRead)
{
  // Proves first that the server refuses the plain query. If CLERK could read SECRET, the refusals
  // expected in these tests would say nothing about the workspace.
  EXPECT_THROW(WalkValue(*Clerk, QStringLiteral("SELECT COUNT(*) FROM SECRET")), Exception) << "the grants hold";
  TWorkspaceHost host(OpenAs(*Database, QStringLiteral("CLERK")), QStringLiteral("clerk"));
  // The names come from the catalogue, so SECRET and P_DENIED are listed although CLERK may
  // neither read the one nor run the other.
  EXPECT_EQ(host.Names(0), QStringList({"INBOX", "PUBLIC_T", "SECRET"}));
  EXPECT_EQ(host.Names(1), QStringList({"V_SECRET"}));
  EXPECT_EQ(host.Names(2), QStringList({"P_ALLOWED", "P_DENIED"}));
  WalkPicture(host.Window, QStringLiteral("workspace"));
  // Capturing starts after the host is open, so the count below covers just the two objects opened
  // here. It is still 1 at the end: S_CLERK gave the message and PUBLIC_T added none.
  TMessageCapture boxes;
  host.Open(QStringLiteral("S_CLERK"), 6);
  EXPECT_EQ(boxes.OnlyText(), QStringLiteral("no permission for USAGE access to GENERATOR S_CLERK"));
  EXPECT_EQ(host.Button(QStringLiteral("S_CLERK"))->DatabaseBaseFrame(), nullptr) << "the value cannot be read";
  host.Open(QStringLiteral("PUBLIC_T"), 0);
  EXPECT_NE(host.Button(QStringLiteral("PUBLIC_T"))->DatabaseBaseFrame(), nullptr);
  EXPECT_EQ(boxes.Messages().size(), 1u);
}

TEST_F(LimitedRightsTest, EveryPageOpensOrShowsTheServersRefusalOnce)
{
  struct TCase
  {
    QString Name;
    // A callable rather than a frame, so that each frame is made inside the loop, after message
    // capture has started, and a refusal raised while it is being made is counted too.
    std::function<TDatabaseKindFrame&()> Make;
    QStringList Refusals;
  };
  // Builds the exact text, trailing line breaks included: TABLE and SECRET give "no permission for
  // SELECT access to TABLE SECRET" followed by two CRLF pairs.
  const auto refused = [](const QString& AKind, const QString& AName) {
    return QStringLiteral("no permission for SELECT access to %1 %2\r\n\r\n").arg(AKind, AName);
  };
  // Just the relations CLERK cannot select from expect a refusal: SECRET, INBOX, where INSERT does
  // not include reading, and V_SECRET, which the server also calls a TABLE. The other kinds show
  // catalogue data, which needs no right on the object, so even P_DENIED opens without a message.
  const std::vector<TCase> cases = {
    {QStringLiteral("SECRET"), [this]() -> TDatabaseKindFrame& { return Make<TDatabaseTablesFrame>(QStringLiteral("SECRET")); },
     {refused(QStringLiteral("TABLE"), QStringLiteral("SECRET"))}},
    {QStringLiteral("PUBLIC_T"), [this]() -> TDatabaseKindFrame& { return Make<TDatabaseTablesFrame>(QStringLiteral("PUBLIC_T")); }, {}},
    {QStringLiteral("INBOX"), [this]() -> TDatabaseKindFrame& { return Make<TDatabaseTablesFrame>(QStringLiteral("INBOX")); },
     {refused(QStringLiteral("TABLE"), QStringLiteral("INBOX"))}},
    {QStringLiteral("V_SECRET"), [this]() -> TDatabaseKindFrame& { return Make<TDatabaseViewsFrame>(QStringLiteral("V_SECRET")); },
     {refused(QStringLiteral("TABLE"), QStringLiteral("V_SECRET"))}},
    {QStringLiteral("P_DENIED"), [this]() -> TDatabaseKindFrame& { return Make<TDatabaseProceduresFrame>(QStringLiteral("P_DENIED")); }, {}},
    {QStringLiteral("F_DENIED"), [this]() -> TDatabaseKindFrame& { return Make<TDatabaseFunctionsFrame>(QStringLiteral("F_DENIED")); }, {}},
    {QStringLiteral("E_CLERK"), [this]() -> TDatabaseKindFrame& { return Make<TDatabaseExceptionsFrame>(QStringLiteral("E_CLERK")); }, {}},
    {QStringLiteral("D_PAY"), [this]() -> TDatabaseKindFrame& { return Make<TDatabaseDomainsFrame>(QStringLiteral("D_PAY")); }, {}},
    {QStringLiteral("MANAGER"), [this]() -> TDatabaseKindFrame& { return Make<TDatabaseRolesFrame>(QStringLiteral("MANAGER")); }, {}},
    {QStringLiteral("TR_SECRET"), [this]() -> TDatabaseKindFrame& { return Make<TDatabaseTriggersFrame>(QStringLiteral("TR_SECRET")); }, {}},
    {QStringLiteral("IX_SECRET_PAY"),
     [this]() -> TDatabaseKindFrame& { return Make<TDatabaseIndicesFrame>(QStringLiteral("IX_SECRET_PAY")); }, {}},
  };
  // Each page is shown once, the Data page too.
  OptionsContainer()->SetDefaultTableTab(QStringLiteral("Columns"));
  // Were Data the opening page, making the frame would already read it, and the loop would bring
  // the same refusal a second time.
  OptionsContainer()->SetDefaultViewTab(QStringLiteral("Columns"));
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Name.toStdString());
    TMessageCapture boxes;
    TDatabaseKindFrame& frame = c.Make();
    for (const QString& caption : VisiblePageCaptions(frame))
    {
      ShowObjectPage(frame, caption);
      WalkPicture(Frames.Window, c.Name + u'_' + caption);
    }
    // Compared after the last page, as a whole list: a missing refusal, a repeated one or one from
    // an unexpected page fails alike.
    EXPECT_EQ(WalkTexts(boxes), c.Refusals);
    // All frames share one window, so this one is hidden before the next case takes its pictures.
    frame.setVisible(false);
  }
}

// Posting holds the edit in the data set and committing sends it, so the server's refusal comes at
// the commit. The test follows the held edit through the refusal, the rollback and a refused
// deletion of all rows.
TEST_F(LimitedRightsTest, AChangeTheServerRefusesStaysHeldAndNothingIsSaved)
{
  auto& frame = Make<TDatabaseTablesFrame>(QStringLiteral("PUBLIC_T"));
  ShowObjectPage(frame, QStringLiteral("Data"));
  TDataPage& page = frame.DataPage();
  TIBCQuery& data = page.QueryData();
  data.Edit();
  data.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("changed"));
  page.ActionPost->trigger();
  {
    TMessageCapture boxes;
    page.ActionCommit->trigger();
    EXPECT_EQ(boxes.OnlyText(), QStringLiteral("no permission for UPDATE access to TABLE PUBLIC_T"));
  }
  // After the refusal the edit is still pending and Commit still enabled, so the user can try
  // again or roll back instead of losing what was typed.
  EXPECT_TRUE(data.UpdatesPending());
  EXPECT_TRUE(page.ActionCommit->isEnabled());
  EXPECT_EQ(data.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("changed"));
  WalkPicture(Frames.Window, QStringLiteral("edit_refused"));
  page.ActionRollback->trigger();
  EXPECT_FALSE(data.UpdatesPending());
  EXPECT_EQ(data.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("one"));
  {
    TMessageCapture boxes;
    // The answer is set beforehand because the question is asked while the action is running. Yes
    // lets the deletion go on to the server, whose refusal is the second message.
    boxes.Answer(mrYes);
    page.ActionEmpty->trigger();
    EXPECT_EQ(WalkTexts(boxes), QStringList({"Delete ALL records?", "no permission for DELETE access to TABLE PUBLIC_T"}));
  }
  // A separate connection sees committed data alone, so this shows that neither the edit nor the
  // deletion reached the table.
  EXPECT_EQ(WalkValue(*OpenGeneratorConnection(*Database), QStringLiteral("SELECT LIST(NAME) FROM PUBLIC_T")).toString(),
            QStringLiteral("one,two"));
  page.ActionRollback->trigger();
}

// The same user as in the other tests, attached with MANAGER, reads and changes SECRET without a
// message. The difference lies in the role given at connect time.
TEST_F(LimitedRightsTest, TheRoleOfTheProfileOpensWhatItGrants)
{
  auto manager = OpenAs(*Database, QStringLiteral("CLERK"), QStringLiteral("MANAGER"));
  TMessageCapture boxes;
  auto& frame = Make<TDatabaseTablesFrame>(QStringLiteral("SECRET"), manager.get());
  ShowObjectPage(frame, QStringLiteral("Data"));
  TDataPage& page = frame.DataPage();
  TIBCQuery& data = page.QueryData();
  ASSERT_TRUE(data.Active());
  // The fixture inserts 100.5 into a NUMERIC(15,2) column, so the text is filled up to two
  // decimals.
  EXPECT_EQ(data.FieldByName(QStringLiteral("PAY")).AsString(), QStringLiteral("100.50"));
  data.Edit();
  data.FieldByName(QStringLiteral("PAY")).SetAsString(QStringLiteral("200.25"));
  page.ActionPost->trigger();
  page.ActionCommit->trigger();
  EXPECT_TRUE(boxes.Messages().empty());
  // Read back on another connection to show that the change was committed. SECRET keeps 200.25 for
  // the rest of the suite, so a later test must not count on 100.5.
  EXPECT_EQ(WalkValue(*OpenGeneratorConnection(*Database), QStringLiteral("SELECT PAY FROM SECRET")).toString(),
            QStringLiteral("200.25"));
  auto& info = Make<TDatabaseInfoFrame>(QString(), manager.get());
  TIBCQuery& attachments = info.QueryConnections();
  QStringList users;
  for (int row = 0; row < attachments.RecordCount(); ++row)
    users << attachments.RecordText(row, attachments.FieldByName(QStringLiteral("REMOTE_USER")).Index(), false).trimmed() + u'/' +
               attachments.RecordText(row, attachments.FieldByName(QStringLiteral("REMOTE_ROLE")).Index(), false).trimmed();
  users.sort();
  // The two attachments are the fixture's Clerk, which has no role and reports NONE, and the
  // manager connection of this test. The list is sorted because the order of the attachments is
  // not part of the check.
  EXPECT_EQ(users, QStringList({"CLERK/MANAGER", "CLERK/NONE"})) << "a user sees only the own attachments";
  WalkPicture(Frames.Window, QStringLiteral("info"));
}

} // namespace

