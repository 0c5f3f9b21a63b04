/*
 * Checks the byte-size text and the database information view against real Firebird databases. The
 * fixture keeps one window; Make puts a view on it over a connection the test owns, and showing
 * the view loads its connections and transactions pages. Attachments and Select then read and move
 * through those loaded rows, not the server's current state. Tests on the shared fixture database
 * attach without a server, while those that need a remote attachment go through localhost and are
 * skipped when there is none. A message capture has to exist before the action whose boxes it
 * answers is triggered.
 */
#include "app/workspace/Reredure.Frame.Database.Info.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "common/Reredure.Options.Container.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.PageControl.h"
#include "platform/Action.h"
#include "platform/DataSet.Fields.h"
#include "platform/Firebird.Query.h"
#include "platform/Firebird.Statement.h"
#include "platform/Firebird.Transaction.h"
#include "tests/app/core/ServerTestDatabase.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/app/workspace/WorkspaceDatabases.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/Pictures.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QUuid>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Both questions are compared in full, line breaks included, so a change of wording in the view
// has to be repeated here.
const char CloseOneQuestion[] = "All current activity in the connection being closed is immediately stopped and all active "
                                "transactions are rolled back.\r\n\r\nContinue?";
const char CloseOthersQuestion[] = "All current activity on closed connections will be stopped immediately and all active "
                                   "transactions are rolled back.\r\n\r\nContinue?";

// Naming localhost as the server makes this a network attachment, unlike the embedded ones of
// OpenGeneratorConnection. The connection comes back already connected and the caller owns it.
std::unique_ptr<TConnection> OpenServerConnection(const TServerTestDatabase& ADatabase, const QString& AUser = QString(),
                                                  const QString& APassword = QString())
{
  auto connection = std::make_unique<TConnection>();
  connection->SetServer(QStringLiteral("localhost"));
  connection->SetDatabase(ADatabase.Path());
  connection->SetUsername(AUser.isEmpty() ? QStringLiteral("SYSDBA") : AUser);
  // The choice depends on AUser alone: with an empty user, the database's own password is used and
  // APassword is ignored.
  connection->SetPassword(AUser.isEmpty() ? ADatabase.Password() : APassword);
  connection->Options().Charset = QStringLiteral("UTF8");
  connection->Connect();
  return connection;
}

// Runs one statement and commits it at once. Firebird applies user management at commit, so a user
// created here can log in on another connection as soon as this returns.
void ExecuteOn(TConnection& AConnection, const QString& ASQL)
{
  TIBCSQL statement(&AConnection);
  statement.SetSQL(ASQL);
  statement.Execute();
  if (AConnection.DefaultTransaction()->Active())
    AConnection.DefaultTransaction()->Commit();
}

// RDB$DATABASE holds a single row, so the query gives one number: the id under which this
// connection appears in the page's ATTACHMENT_ID column.
qint64 AttachmentId(TConnection& AConnection)
{
  TIBCQuery query(&AConnection);
  query.SetSQL(QStringLiteral("SELECT CURRENT_CONNECTION FROM rdb$database"));
  query.Open();
  return query.Fields(0).AsLargeInt();
}

class DatabaseInfoFrameTest : public ::testing::Test
{
protected:
  // One database serves the whole suite because creating it for each test would be slow; the tests
  // sharing it only read from it. The raw pointer owns it until TearDownTestSuite.
  static void SetUpTestSuite() { FixtureDatabase = CreateWorkspaceFixtureDatabase().release(); }
  static void TearDownTestSuite() { delete std::exchange(FixtureDatabase, nullptr); }

  // The options are read before any view is made, and the window is shown first so that a view
  // added later really becomes visible.
  DatabaseInfoFrameTest()
  {
    OptionsContainer()->ReadIniFile();
    Window.resize(1000, 600);
    new QVBoxLayout(&Window);
    Window.show();
  }
  // The view goes before the options are freed and before its parent Window is destroyed with the
  // members. Frame is null after a skipped test or an early delete, and deleting null does
  // nothing.
  ~DatabaseInfoFrameTest() override
  {
    delete Frame;
    FreeOptionsContainer();
  }

  // The view borrows the connection. It is made visible last, because showing is what makes it
  // read its data. Frame keeps a single pointer, so call this once in a test.
  TDatabaseInfoFrame& Make(TConnection& AConnection)
  {
    Frame = TDatabaseBaseFrame::Create<TDatabaseInfoFrame>(&Window, &AConnection, QString());
    Window.layout()->addWidget(Frame);
    Frame->SetVisible(true);
    return *Frame;
  }

  // The attachment ids of the Connections page, and the row of one of them made current.
  QList<qint64> Attachments() const
  {
    QList<qint64> ids;
    TIBCQuery& query = Frame->QueryConnections();
    for (int row = 0; row < query.RecordCount(); ++row)
      ids << query.RecordValue(row, query.FieldByName(QStringLiteral("ATTACHMENT_ID")).Index()).toLongLong();
    return ids;
  }
  // The assertion leaves only this helper, not the calling test, so a missing id is reported and
  // the test runs on. The popup handler is called after the move because the tests look at the
  // state of the actions for the new row.
  void Select(qint64 AId)
  {
    ASSERT_TRUE(Frame->QueryConnections().Locate(QStringLiteral("ATTACHMENT_ID"), AId)) << AId;
    Frame->PopupMenuPopup();
  }

  static TFirebirdTestDatabase* FixtureDatabase;
  // Members are built in this order and destroyed in reverse, so the settings folder exists before
  // the data module and outlives it.
  TSettingsTestFolder FFolder;
  TMainDataModule FMainDataModule;
  QWidget Window;
  TDatabaseInfoFrame* Frame = nullptr;
};

TFirebirdTestDatabase* DatabaseInfoFrameTest::FixtureDatabase = nullptr;

// Units step by 1000 and the two decimals are cut, not rounded: 1239999 is 1.239999 MB and shows
// 1.23, and 999999999 stays 999.99 MB instead of becoming 1000 MB. Trailing zeros go, so 1000 is
// "1 KB".
TEST(DatabaseInfoSize, TheByteCountTextAndTheGroupedBytes)
{
  const TLocaleScope locale(QStringLiteral("C"));
  const std::pair<qint64, const char*> cases[] = {
    {0, "0 B (0 B)"},
    {999, "999 B (999 B)"},
    {1000, "1 KB (1 000 B)"},
    {1234567, "1.23 MB (1 234 567 B)"},
    {1239999, "1.23 MB (1 239 999 B)"},
    {999999999, "999.99 MB (999 999 999 B)"},
    {5368709120, "5.36 GB (5 368 709 120 B)"},
  };
  for (const auto& [size, text] : cases)
    EXPECT_EQ(DatabaseSizeText(size), QLatin1String(text)) << size;
}

// The decimals were always set off by a point, whatever the user's locale.
TEST(DatabaseInfoSize, TheDecimalSeparatorIsTheLocales)
{
  // Only the decimal separator follows the locale; the bytes are grouped by blanks in each case.
  // 1500 in German gives "1,5 KB" without a trailing zero, and 2000 has no separator at all.
  const struct
  {
    const char* Locale;
    qint64 Size;
    const char* Text;
  } cases[] = {
    {"de_DE", 1234567, "1,23 MB (1 234 567 B)"}, {"de_DE", 1500, "1,5 KB (1 500 B)"}, {"de_DE", 2000, "2 KB (2 000 B)"},
    {"fr_FR", 4560, "4,56 KB (4 560 B)"},        {"en_US", 1999, "1.99 KB (1 999 B)"}, {"de_DE", 999, "999 B (999 B)"},
  };
  for (const auto& c : cases)
  {
    const TLocaleScope locale(QLatin1String(c.Locale));
    EXPECT_EQ(DatabaseSizeText(c.Size), QString::fromUtf8(c.Text)) << c.Locale << " " << c.Size;
  }
}

TEST_F(DatabaseInfoFrameTest, ALocalDatabaseShowsItsFactsAndCopiesThemAsNineLines)
{
  auto connection = OpenGeneratorConnection(*FixtureDatabase);
  TDatabaseInfoFrame& frame = Make(*connection);
  EXPECT_EQ(frame.MemoDatabase->text(), FixtureDatabase->Path());
  EXPECT_EQ(frame.MemoServer->text(), QStringLiteral("Local"));
  EXPECT_TRUE(frame.MemoServerVersion->text().contains(QStringLiteral("3.0"))) << frame.MemoServerVersion->text().toStdString();
  EXPECT_TRUE(frame.MemoClientVersion->text().startsWith(QStringLiteral("3.0.")));
  // Three points mean four numeric parts in the client version.
  EXPECT_EQ(frame.MemoClientVersion->text().count(u'.'), 3) << frame.MemoClientVersion->text().toStdString();
  EXPECT_EQ(frame.MemoODSVersion->text(), QStringLiteral("12.0"));
  EXPECT_EQ(frame.MemoDatabaseSQLDialect->text(), QStringLiteral("3"));
  EXPECT_EQ(frame.MemoDefaultCharset->text(), QStringLiteral("UTF8"));
  // The expected size comes from the file on disk, which works because this database is local to
  // the test.
  EXPECT_EQ(frame.MemoSize->text(), DatabaseSizeText(QFileInfo(FixtureDatabase->Path()).size()));
  EXPECT_FALSE(frame.TabSheetSource->TabVisible());

  frame.ActionCopyDatabaseInfoToClipboard->trigger();
  const QString text = QApplication::clipboard()->text();
  const QStringList lines = text.split(QStringLiteral("\r\n"));
  // Stops the test here on a wrong count, since the fixed indexes below would otherwise run past
  // the list.
  ASSERT_EQ(lines.size(), 9) << text.toStdString();
  EXPECT_EQ(lines.first(), QStringLiteral("Database: ") + FixtureDatabase->Path());
  EXPECT_EQ(lines.at(1), QStringLiteral("Server: Local"));
  EXPECT_EQ(lines.at(5), QStringLiteral("ODS version: 12.0"));
  EXPECT_EQ(lines.at(6), QStringLiteral("SQL dialect: 3"));
  EXPECT_EQ(lines.last(), QStringLiteral("Size: ") + frame.MemoSize->text());
  EXPECT_FALSE(text.endsWith(u'\n'));
}

TEST_F(DatabaseInfoFrameTest, EveryFactStandsApartFromItsCaption)
{
  auto connection = OpenGeneratorConnection(*FixtureDatabase);
  TDatabaseInfoFrame& frame = Make(*connection);
  Window.resize(900, 600);
  Window.show();
  // Lets the layout settle after the resize; the positions below would otherwise be stale.
  QApplication::processEvents();
  for (const QLineEdit* memo : {frame.MemoDatabase, frame.MemoServerVersion, frame.MemoDatabaseSQLDialect, frame.MemoDefaultCharset})
  {
    const auto* layout = static_cast<QGridLayout*>(memo->parentWidget()->layout());
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    layout->getItemPosition(layout->indexOf(memo), &row, &column, &rowSpan, &columnSpan);
    const auto* caption = static_cast<QLabel*>(layout->itemAtPosition(row, 0)->widget());
    // The end of the caption's text is measured, not the label's edge, because a label may be
    // stretched to its column. With a caption at 10 whose text is 80 wide, a memo at 94 with a
    // left margin of 2 starts its text at 96, a gap of 6, which just passes.
    const int captionEnd = caption->x() + caption->fontMetrics().horizontalAdvance(caption->text());
    EXPECT_GE(memo->x() + memo->textMargins().left() - captionEnd, 6) << caption->text().toStdString();
  }
  SavePicture(frame, QStringLiteral("e2ework_database_info.png"));
}

TEST_F(DatabaseInfoFrameTest, EachShowingReadsBothPagesAnewAndHidingClosesThem)
{
  auto connection = OpenGeneratorConnection(*FixtureDatabase);
  TDatabaseInfoFrame& frame = Make(*connection);
  EXPECT_TRUE(frame.QueryConnections().Active());
  EXPECT_TRUE(frame.QueryTransactions().Active());
  EXPECT_TRUE(frame.QueryConnections().Transaction()->ReadOnly());
  // Later the growth by one is checked rather than a fixed number of attachments.
  const qsizetype before = Attachments().size();
  frame.PopupMenuPopup();
  EXPECT_FALSE(frame.ActionCloseConnection->isEnabled()) << "the view's own attachment";
  EXPECT_TRUE(frame.ActionCloseConnection->isVisible());
  EXPECT_FALSE(frame.ActionRefreshTransactions->isVisible());

  frame.SetVisible(false);
  EXPECT_FALSE(frame.QueryConnections().Active());
  EXPECT_FALSE(frame.QueryTransactions().Active());
  // A second attachment with a statement in a read-write transaction.
  auto other = OpenGeneratorConnection(*FixtureDatabase);
  // The open query keeps this transaction active with its statement, so the next showing finds
  // both. It must be set up before the view is shown again.
  TIBCTransaction writing(other.get(), TIBCIsolationLevel::ReadCommitted);
  TIBCQuery busy(other.get());
  busy.SetTransaction(&writing);
  busy.SetSQL(QStringLiteral("SELECT ID FROM LOG_ENTRY"));
  busy.Open();
  frame.SetVisible(true);
  EXPECT_EQ(Attachments().size(), before + 1);
  Select(AttachmentId(*other));
  EXPECT_FALSE(frame.ActionCloseConnection->isEnabled()) << "an embedded attachment has no remote process";

  frame.PageControl->SetActivePage(frame.TabSheetTransactions);
  frame.PopupMenuPopup();
  EXPECT_FALSE(frame.ActionCloseConnection->isVisible());
  EXPECT_TRUE(frame.ActionRefreshTransactions->isVisible());
  TIBCQuery& transactions = frame.QueryTransactions();
  // Looks for the statement's exact text in the rows the page has loaded.
  const auto listed = [&transactions] {
    for (int row = 0; row < transactions.RecordCount(); ++row)
      if (transactions.RecordValue(row, transactions.FieldByName(QStringLiteral("SQL")).Index()).toString() ==
          QLatin1String("SELECT ID FROM LOG_ENTRY"))
        return true;
    return false;
  };
  EXPECT_TRUE(listed());
  busy.Close();
  writing.Rollback();
  EXPECT_TRUE(listed()) << "the page shows its snapshot until it is refreshed";
  frame.ActionRefreshTransactions->trigger();
  EXPECT_FALSE(listed());
}

TEST_F(DatabaseInfoFrameTest, AttachmentsThroughTheServerCloseOneOrAllOthers)
{
  // Declared before the connections, so they are closed before the database goes.
  TServerTestDatabase database;
  SKIP_WITHOUT_SERVER(database);
  auto own = OpenServerConnection(database);
  auto second = OpenServerConnection(database);
  auto third = OpenServerConnection(database);
  TDatabaseInfoFrame& frame = Make(*own);
  EXPECT_EQ(frame.MemoServer->text(), QStringLiteral("localhost"));
  EXPECT_TRUE(frame.MemoServerVersion->text().contains(QStringLiteral(" ("))) << frame.MemoServerVersion->text().toStdString();
  EXPECT_EQ(frame.MemoSize->text(), QStringLiteral("Size")) << "the path names a file on the server";
  const qint64 ownId = AttachmentId(*own), secondId = AttachmentId(*second), thirdId = AttachmentId(*third);

  Select(ownId);
  EXPECT_FALSE(frame.ActionCloseConnection->isEnabled());
  Select(secondId);
  EXPECT_TRUE(frame.ActionCloseConnection->isEnabled());
  {
    TMessageCapture boxes;
    boxes.Answer(mrNo);
    frame.ActionCloseConnection->trigger();
    EXPECT_EQ(boxes.OnlyText(), QLatin1String(CloseOneQuestion));
    EXPECT_TRUE(Attachments().contains(secondId));
  }
  {
    TMessageCapture boxes;
    boxes.Answer(mrYes);
    frame.ActionCloseConnection->trigger();
    EXPECT_EQ(boxes.OnlyText(), QLatin1String(CloseOneQuestion));
  }
  EXPECT_FALSE(Attachments().contains(secondId)) << "the list shows the new state";
  EXPECT_TRUE(Attachments().contains(thirdId));

  // Opened only now, so that closing all others has an attachment to end besides the selected one
  // and the view's own. The refresh brings it into the list first.
  auto fourth = OpenServerConnection(database);
  const qint64 fourthId = AttachmentId(*fourth);
  frame.ActionRefreshConnections->trigger();
  Select(thirdId);
  {
    TMessageCapture boxes;
    boxes.Answer(mrYes);
    frame.ActionCloseAllOtherConnections->trigger();
    EXPECT_EQ(boxes.OnlyText(), QLatin1String(CloseOthersQuestion));
  }
  // Read without a refresh: the action itself has to reload the page.
  const QList<qint64> left = Attachments();
  EXPECT_TRUE(left.contains(thirdId)) << "the selected one stays";
  EXPECT_TRUE(left.contains(ownId)) << "the view's own stays";
  EXPECT_FALSE(left.contains(fourthId));
  EXPECT_TRUE(frame.QueryConnections().Active());

  // An attachment that went before the close: the list is read again.
  Select(thirdId);
  // Disconnecting after the selection leaves the current row naming an attachment that no longer
  // exists.
  third->Disconnect();
  {
    TMessageCapture boxes;
    boxes.Answer(mrYes);
    frame.ActionCloseConnection->trigger();
  }
  EXPECT_FALSE(Attachments().contains(thirdId));
}

TEST_F(DatabaseInfoFrameTest, AServiceManagerThatDoesNotAnswerLeavesTheConnectionsOwnVersion)
{
  TServerTestDatabase database;
  SKIP_WITHOUT_SERVER(database);
  auto own = OpenServerConnection(database);
  // The attachment stands; a service manager at that port does not.
  own->SetPort(QStringLiteral("1"));
  TDatabaseInfoFrame& frame = Make(*own);
  EXPECT_EQ(frame.MemoServerVersion->text(), own->ServerVersionFull());
}

// A user of the server without the monitoring rights of SYSDBA or the database's owner:
// the server shows it its own attachments only, so the pages open without a message; it
// may not delete attachments, so closing one says what the server said and the view
// goes on working.
TEST_F(DatabaseInfoFrameTest, AUserWithoutMonitoringRightsSeesItsOwnAttachmentsAndTheViewWorks)
{
  TServerTestDatabase database;
  SKIP_WITHOUT_SERVER(database);
  auto admin = OpenServerConnection(database);
  // The Id128 form is plain hexadecimal, so neither name nor password needs escaping in the SQL.
  // The name is 7 + 12 = 19 characters, within Firebird's identifier limit, and in upper case as
  // an unquoted name is stored.
  const QString user = QStringLiteral("RR_MON_") + QUuid::createUuid().toString(QUuid::Id128).left(12).toUpper();
  const QString password = QUuid::createUuid().toString(QUuid::Id128).left(16);
  ExecuteOn(*admin, QStringLiteral("CREATE USER %1 PASSWORD '%2'").arg(user, password));
  // Drops the user even when an assertion ends the test early. The guard is declared after admin,
  // which it uses, and before the user's connections, which therefore close first.
  const auto dropUser = qScopeGuard([&] { ExecuteOn(*admin, QStringLiteral("DROP USER %1").arg(user)); });
  auto own = OpenServerConnection(database, user, password);
  auto second = OpenServerConnection(database, user, password);
  const qint64 adminId = AttachmentId(*admin), ownId = AttachmentId(*own), secondId = AttachmentId(*second);
  {
    // Captures from before the view is made, so a message from its first reading would be seen.
    TMessageCapture boxes;
    TDatabaseInfoFrame& frame = Make(*own);
    EXPECT_TRUE(boxes.Messages().empty()) << "reading what the user may see is no error";
    EXPECT_TRUE(frame.QueryConnections().Active());
    EXPECT_TRUE(frame.QueryTransactions().Active());
    // The comparison covers order as well as content: the view's own attachment was opened first
    // and is listed first.
    EXPECT_EQ(Attachments(), (QList<qint64>{ownId, secondId})) << "SYSDBA's attachment is not shown to the user";
    SavePicture(Window, QStringLiteral("info_user_without_rights.png"));

    // Closing needs rights the user lacks: the server's message, the list as it was.
    Select(secondId);
    // The action is enabled by the selected row; the missing right shows only when the server
    // refuses the delete.
    EXPECT_TRUE(frame.ActionCloseConnection->isEnabled());
    Select(ownId);
    boxes.Answer(mrYes);
    frame.ActionCloseAllOtherConnections->trigger();
    // One answered question and one error. The count is asserted because both entries are indexed
    // below.
    ASSERT_EQ(boxes.Messages().size(), 2u);
    EXPECT_EQ(boxes.Messages()[0].Text, QLatin1String(CloseOthersQuestion));
    EXPECT_EQ(boxes.Messages()[1].DlgType, mtError);
    EXPECT_TRUE(boxes.Messages()[1].Text.contains(QStringLiteral("no permission for DELETE access to TABLE MON$ATTACHMENTS")))
      << boxes.Messages()[1].Text.toStdString();
    EXPECT_EQ(Attachments(), (QList<qint64>{ownId, secondId}));
    // The view goes on working.
    frame.ActionRefreshConnections->trigger();
    EXPECT_EQ(Attachments(), (QList<qint64>{ownId, secondId}));
    frame.ActionRefreshTransactions->trigger();
    EXPECT_TRUE(frame.QueryTransactions().Active());
    // Still two, so neither refresh raised a message.
    EXPECT_EQ(boxes.Messages().size(), 2u);
  }
  EXPECT_TRUE(second->Connected());
  EXPECT_EQ(AttachmentId(*admin), adminId) << "what the user cannot see is left alone";
  // The view is deleted while its connection still exists, and the pointer is cleared so that the
  // fixture's destructor does not delete it again.
  delete std::exchange(Frame, nullptr);
  own.reset();
  second.reset();
}

} // namespace
