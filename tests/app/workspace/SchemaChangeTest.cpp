// The structure of a database changed from an editor tab of the same connection while
// the workspace shows its objects: the workspace's refresh follows what was committed.

#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"
#include "app/workspace/Reredure.Frame.Database.Data.h"
#include "app/workspace/Reredure.Frame.Database.Kind.h"
#include "app/workspace/Reredure.Frame.Database.Sequences.h"
#include "app/workspace/Reredure.Frame.Database.Tables.h"
#include "common/Reredure.Options.Container.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.PageControl.h"
#include "platform/Action.h"
#include "platform/DataSet.Fields.h"
#include "platform/Firebird.Query.h"
#include "rodizizi/control/Rodizizi.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/app/workspace/WorkspaceHost.h"
#include "tests/support/MessageCapture.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

const char* const Fixture = R"(
CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), QTY INTEGER);
INSERT INTO T VALUES (1, 'one', 10);
INSERT INTO T VALUES (2, 'two', 20);
CREATE VIEW V AS SELECT ID, NAME FROM T;
CREATE SEQUENCE S;
COMMIT;
GRANT USAGE ON SEQUENCE S TO PUBLIC;
COMMIT;
SET TERM ^;
CREATE PROCEDURE P RETURNS (N INTEGER) AS BEGIN N = 1; SUSPEND; END^
SET TERM ;^
COMMIT;
)";

// A connection tab's two views on one connection: the workspace and the SQL editor.
class SchemaChangeTest : public ::testing::Test
{
protected:
  SchemaChangeTest()
  {
    OptionsContainer()->ReadIniFile();
    RunFirebirdTestScript(*OpenGeneratorConnection(Database), QString::fromUtf8(Fixture));
    auto connection = OpenGeneratorConnection(Database);
    connection->SetDefaultTransaction(CreateTransaction(*connection, true));
    Host = std::make_unique<TWorkspaceHost>(std::move(connection), QStringLiteral("schema"));
    Editor = new TSQLEditorFrame(&Host->Window, Host->Connection.get(), &EditorObjects);
    Host->Window.layout()->addWidget(Editor);
    Editor->SetVisible(true);
    QApplication::processEvents();
  }
  ~SchemaChangeTest() override
  {
    Editor->CloseQueries();
    delete Editor;
    Host.reset();
    FreeOptionsContainer();
  }

  // Runs the text in the editor tab and commits it; the text view's log.
  QString RunAndCommit(const QString& ASQL)
  {
    SQLEditor::TsTabSheet& tab = *Editor->GetActiveEditorTab();
    tab.FEditor->SetText(ASQL);
    Editor->ActionRun->trigger();
    Editor->ActionCommit->trigger();
    return tab.FResultRodizizi->Text();
  }

  template <class T>
  T& Open(const QString& AName, int APos)
  {
    Host->Open(AName, APos);
    auto* frame = dynamic_cast<T*>(Host->Workspace->PreviousQuickAccessButton()->DatabaseBaseFrame());
    EXPECT_NE(frame, nullptr);
    return *frame;
  }

  QVariant Committed(const QString& ASQL)
  {
    const auto connection = OpenGeneratorConnection(Database);
    TIBCQuery query(connection.get());
    query.SetSQL(ASQL);
    query.Open();
    return query.IsEmpty() ? QVariant() : query.Fields(0).Value();
  }

  static QStringList FieldNames(TDataSet& ADataSet)
  {
    QStringList names;
    for (int i = 0; i < ADataSet.FieldCount(); ++i)
      names << ADataSet.Fields(i).FieldName();
    return names;
  }

  TFirebirdTestDatabase Database;
  TSettingsTestFolder Settings;
  TMainDataModule FMainDataModule;
  TSQLGeneratorDataModule FGenerator;
  TIBCQuery EditorObjects;
  std::unique_ptr<TWorkspaceHost> Host;
  TSQLEditorFrame* Editor = nullptr;
};

// "Refresh object" reads the rows as the page's own Refresh does: it asks about the
// row changes not yet committed, and does as answered, instead of dropping them.
TEST_F(SchemaChangeTest, RefreshObjectAsksAboutPendingRowChanges)
{
  OptionsContainer()->SetDefaultTableTab(QStringLiteral("Data"));
  for (const bool commit : {false, true})
  {
    SCOPED_TRACE(commit ? "yes" : "no");
    auto& frame = Open<TDatabaseTablesFrame>(QStringLiteral("T"), 0);
    TIBCQuery& data = frame.QueryData();
    data.First();
    data.Edit();
    data.FieldByName(QStringLiteral("NAME")).SetAsString(commit ? QStringLiteral("kept") : QStringLiteral("dropped"));
    data.Post();
    ASSERT_TRUE(data.UpdatesPending());
    TMessageCapture boxes;
    boxes.Answer(commit ? mrYes : mrNo);
    Host->Workspace->ActionRefreshObject->trigger();
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].Text, QStringLiteral("Commit transaction in \"T\" data?"));
    EXPECT_FALSE(data.UpdatesPending());
    data.First();
    EXPECT_EQ(data.FieldByName(QStringLiteral("NAME")).AsString(), commit ? QStringLiteral("kept") : QStringLiteral("one"));
    EXPECT_EQ(Committed(QStringLiteral("SELECT NAME FROM T WHERE ID = 1")).toString(),
              commit ? QStringLiteral("kept") : QStringLiteral("one"));
  }
}

// Columns dropped and added from the editor tab: the rows shown after "Refresh object"
// have the table's columns as committed, not the ones read before.
TEST_F(SchemaChangeTest, RefreshObjectShowsTheColumnsAsCommitted)
{
  OptionsContainer()->SetDefaultTableTab(QStringLiteral("Data"));
  auto& frame = Open<TDatabaseTablesFrame>(QStringLiteral("T"), 0);
  ASSERT_EQ(FieldNames(frame.QueryData()), QStringList({"ID", "NAME", "QTY"}));
  EXPECT_TRUE(RunAndCommit(QStringLiteral("ALTER TABLE T DROP QTY;\nALTER TABLE T ADD EXTRA VARCHAR(5) DEFAULT 'x';"))
                .contains(QStringLiteral("Commit")));
  TMessageCapture boxes;
  Host->Workspace->ActionRefreshObject->trigger();
  EXPECT_TRUE(boxes.Messages().empty());
  ASSERT_TRUE(frame.QueryData().Active());
  EXPECT_EQ(FieldNames(frame.QueryData()), QStringList({"ID", "NAME", "EXTRA"}));
  EXPECT_EQ(frame.QueryData().RecordCount(), 2);
  EXPECT_EQ(frame.DataPage().LabelRecordCount->text(), QStringLiteral("Record count: 2"));
}

// The Source page on show when the object is refreshed gets the DDL as committed.
TEST_F(SchemaChangeTest, RefreshObjectRebuildsTheSourceOnShow)
{
  OptionsContainer()->SetDefaultTableTab(QStringLiteral("Source"));
  OptionsContainer()->SetDefaultProcedureTab(QStringLiteral("Source"));
  struct TCase
  {
    const char* Name;
    int Pos;
    const char* Before;
    const char* Alter;
    const char* After;
  };
  const TCase cases[] = {
    {"T", 0, "QTY", "ALTER TABLE T ADD EXTRA VARCHAR(5)", "EXTRA"},
    {"P", 2, "N = 1;", "ALTER PROCEDURE P RETURNS (N INTEGER, M INTEGER) AS BEGIN N = 2; SUSPEND; END", "N = 2;"},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Alter);
    Host->Open(QLatin1String(c.Name), c.Pos);
    auto* frame = dynamic_cast<TDatabaseKindFrame*>(Host->Workspace->PreviousQuickAccessButton()->DatabaseBaseFrame());
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->PageControl->ActivePage(), frame->TabSheetSource);
    ASSERT_TRUE(frame->RodiziziSource->Text().contains(QLatin1String(c.Before))) << frame->RodiziziSource->Text().toStdString();
    EXPECT_TRUE(RunAndCommit(QLatin1String(c.Alter)).endsWith(QStringLiteral("Commit")));
    TMessageCapture boxes;
    Host->Workspace->ActionRefreshObject->trigger();
    EXPECT_TRUE(boxes.Messages().empty());
    EXPECT_TRUE(frame->RodiziziSource->Text().contains(QLatin1String(c.After))) << frame->RodiziziSource->Text().toStdString();
  }
}

// "Refresh object" where pages fail to read again: every other page is read again all the
// same, and the failure, the same on each failing page, is told once.
TEST_F(SchemaChangeTest, RefreshObjectReadsEveryPageAndTellsAFailureOnce)
{
  OptionsContainer()->SetDefaultTableTab(QStringLiteral("Columns"));
  auto& frame = Open<TDatabaseTablesFrame>(QStringLiteral("T"), 0);
  for (const char* page : {"Grants", "Data"})
  {
    frame.PageControl->SetActivePage(frame.Page(QLatin1String(page)));
    frame.PageControlChange();
  }
  TDataSet& columns = *frame.Grid(QStringLiteral("Columns"))->DataSet();
  TDataSet& grants = *frame.Grid(QStringLiteral("Grants"))->DataSet();
  ASSERT_TRUE(columns.Active());
  ASSERT_TRUE(grants.Active());
  const int grantsBefore = grants.RecordCount();
  RunAndCommit(QStringLiteral("ALTER TABLE T ADD EXTRA INTEGER;\nGRANT SELECT ON T TO PUBLIC;"));
  const auto columnsBeforeOpen = columns.BeforeOpen;
  const auto grantsBeforeOpen = grants.BeforeOpen;
  for (TDataSet* failing : {&columns, &grants})
    failing->BeforeOpen = [](TDataSet&) { throw EDatabaseError(QStringLiteral("Connection lost to database")); };
  TMessageCapture boxes;
  Host->Workspace->ActionRefreshObject->trigger();
  EXPECT_EQ(boxes.OnlyText(), QStringLiteral("Connection lost to database"));
  EXPECT_EQ(FieldNames(frame.QueryData()), QStringList({"ID", "NAME", "QTY", "EXTRA"}));
  // A failed page shows no rows of before, and reads them when shown again.
  EXPECT_FALSE(grants.Active());
  columns.BeforeOpen = columnsBeforeOpen;
  grants.BeforeOpen = grantsBeforeOpen;
  frame.PageControl->SetActivePage(frame.Page(QStringLiteral("Grants")));
  frame.PageControlChange();
  EXPECT_EQ(boxes.Messages().size(), 1u);
  EXPECT_GT(grants.RecordCount(), grantsBefore);
}

// A page whose refresh failed, the one on show or another, is read again by the next
// "Refresh object" once the cause is gone, without being shown again first.
TEST_F(SchemaChangeTest, ThePageOfAFailedRefreshIsReadByTheNextOne)
{
  OptionsContainer()->SetDefaultTableTab(QStringLiteral("Columns"));
  auto& frame = Open<TDatabaseTablesFrame>(QStringLiteral("T"), 0);
  for (const char* page : {"Grants", "Data"})
  {
    frame.PageControl->SetActivePage(frame.Page(QLatin1String(page)));
    frame.PageControlChange();
  }
  TDataSet& grants = *frame.Grid(QStringLiteral("Grants"))->DataSet();
  TDataSet& data = frame.QueryData();
  ASSERT_TRUE(grants.Active());
  ASSERT_TRUE(data.Active());
  const int grantsBefore = grants.RecordCount();
  RunAndCommit(QStringLiteral("GRANT SELECT ON T TO PUBLIC;\nINSERT INTO T VALUES (3, 'three', 30);"));
  std::map<TDataSet*, std::function<void(TDataSet&)>> beforeOpen;
  for (TDataSet* failing : {&grants, &data})
  {
    beforeOpen[failing] = failing->BeforeOpen;
    failing->BeforeOpen = [](TDataSet&) { throw EDatabaseError(QStringLiteral("Connection lost to database")); };
  }
  TMessageCapture boxes;
  Host->Workspace->ActionRefreshObject->trigger();
  EXPECT_EQ(boxes.OnlyText(), QStringLiteral("Connection lost to database"));
  EXPECT_FALSE(grants.Active());
  EXPECT_FALSE(data.Active());
  for (auto& [failing, handler] : beforeOpen)
    failing->BeforeOpen = handler;
  Host->Workspace->ActionRefreshObject->trigger();
  EXPECT_EQ(boxes.Messages().size(), 1u);
  ASSERT_TRUE(grants.Active());
  EXPECT_GT(grants.RecordCount(), grantsBefore);
  ASSERT_TRUE(data.Active());
  EXPECT_EQ(data.RecordCount(), 3);
  EXPECT_EQ(frame.DataPage().LabelRecordCount->text(), QStringLiteral("Record count: 3"));
}

// The filter of the Data page stays through a refresh that fails: the rows the next one
// reads are filtered as the filter box still says.
TEST_F(SchemaChangeTest, TheDataPagesFilterOutlivesAFailedRefresh)
{
  OptionsContainer()->SetDefaultTableTab(QStringLiteral("Data"));
  auto& frame = Open<TDatabaseTablesFrame>(QStringLiteral("T"), 0);
  TDataSet& data = frame.QueryData();
  frame.DataPage().ApplyFilterText(QStringLiteral("ID > 1"));
  ASSERT_EQ(data.RecordCount(), 1);
  RunAndCommit(QStringLiteral("INSERT INTO T VALUES (3, 'three', 30);"));
  const auto beforeOpen = data.BeforeOpen;
  data.BeforeOpen = [](TDataSet&) { throw EDatabaseError(QStringLiteral("Connection lost to database")); };
  TMessageCapture boxes;
  Host->Workspace->ActionRefreshObject->trigger();
  ASSERT_FALSE(data.Active());
  data.BeforeOpen = beforeOpen;
  Host->Workspace->ActionRefreshObject->trigger();
  ASSERT_TRUE(data.Active());
  EXPECT_TRUE(data.Filtered());
  EXPECT_EQ(data.RecordCount(), 2);
  EXPECT_EQ(frame.DataPage().LabelRecordCount->text(), QStringLiteral("Record count: 2 of 3"));
}

// A table or view that another attachment dropped while its frame showed another page:
// its Data page tells that the server knows no such relation, by its name.
TEST_F(SchemaChangeTest, TheDataPageOfARelationDroppedElsewhereNamesIt)
{
  OptionsContainer()->SetDefaultTableTab(QStringLiteral("Columns"));
  OptionsContainer()->SetDefaultViewTab(QStringLiteral("Columns"));
  Host->Open(QStringLiteral("V"), 1);
  Host->Open(QStringLiteral("T"), 0);
  RunFirebirdTestScript(*OpenGeneratorConnection(Database), QStringLiteral("DROP VIEW V;\nDROP TABLE T;\nCOMMIT;"));
  for (const char* name : {"T", "V"})
  {
    SCOPED_TRACE(name);
    TQuickAccessButton* button = Host->Button(QLatin1String(name));
    Host->Workspace->PanelButtonsClick(*button);
    auto* frame = dynamic_cast<TDatabaseKindFrame*>(button->DatabaseBaseFrame());
    ASSERT_NE(frame, nullptr);
    TMessageCapture boxes;
    frame->PageControl->SetActivePage(frame->Page(QStringLiteral("Data")));
    frame->PageControlChange();
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_TRUE(boxes.Messages()[0].Text.contains(QStringLiteral("Table unknown\n%1\n").arg(QLatin1String(name))))
      << boxes.Messages()[0].Text.toStdString();
  }
}

// An object dropped after the list was read, by another attachment or by the editor tab
// without a refresh, opens no empty frame: the user is told that it is gone, by its
// name, and the list no longer offers it.
TEST_F(SchemaChangeTest, OpeningAnObjectDroppedSinceTheListWasReadTellsItIsGone)
{
  const std::map<QString, std::function<void()>> drops = {
    {QStringLiteral("P"), [this] { RunFirebirdTestScript(*OpenGeneratorConnection(Database), QStringLiteral("DROP PROCEDURE P;\nCOMMIT;")); }},
    {QStringLiteral("S"), [this] { RunAndCommit(QStringLiteral("DROP SEQUENCE S;")); }},
  };
  const std::map<QString, int> kinds = {{QStringLiteral("P"), 2}, {QStringLiteral("S"), 6}};
  for (const auto& [name, drop] : drops)
  {
    SCOPED_TRACE(name.toStdString());
    const int kind = kinds.at(name);
    ASSERT_TRUE(Host->Names(kind).contains(name));
    drop();
    TMessageCapture boxes;
    Host->Workspace->MemTable->SetRecNo(Host->Row(name, kind) + 1);
    Host->Workspace->OpenObject();
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].Text, QStringLiteral("\"%1\" no longer exists: it was dropped after the list of objects was read.").arg(name));
    EXPECT_EQ(Host->Button(name), nullptr);
    EXPECT_FALSE(Host->Names(kind).contains(name));
  }
  // What still exists opens as before.
  TMessageCapture boxes;
  EXPECT_NE(Host->Open(QStringLiteral("T"), 0), nullptr);
  EXPECT_TRUE(boxes.Messages().empty());
}

// Closing the connection while the workspace is on show: the editor tab's DDL, committed
// as answered, fails on the view the workspace still shows. The connection stays, and
// the server's reason is told, not only written into the hidden tab.
TEST_F(SchemaChangeTest, ADDLCommitRefusedAsTheConnectionClosesIsTold)
{
  OptionsContainer()->SetDefaultViewTab(QStringLiteral("Data"));
  Host->Open(QStringLiteral("V"), 1);
  SQLEditor::TsTabSheet& tab = *Editor->GetActiveEditorTab();
  tab.FEditor->SetText(QStringLiteral("DROP VIEW V;"));
  Editor->ActionRun->trigger();
  ASSERT_TRUE(Editor->ActionCommit->isEnabled());
  Editor->SetVisible(false);
  {
    TMessageCapture boxes;
    boxes.Answer(mrYes);
    EXPECT_FALSE(Editor->AskEndAllOpenWork());
    ASSERT_EQ(boxes.Messages().size(), 2u);
    EXPECT_EQ(boxes.Messages()[0].Text, QStringLiteral("Commit transaction in \"Untitled1\"?"));
    EXPECT_EQ(boxes.Messages()[1].DlgType, mtError);
    EXPECT_TRUE(boxes.Messages()[1].Text.contains(QStringLiteral("object VIEW \"V\" is in use")))
      << boxes.Messages()[1].Text.toStdString();
  }
  EXPECT_TRUE(tab.FTransaction->Active()) << "the work stays for another try";
  Host->Workspace->ActionCloseExecute();
  TMessageCapture boxes;
  boxes.Answer(mrYes);
  EXPECT_TRUE(Editor->AskEndAllOpenWork());
  EXPECT_EQ(boxes.Messages().size(), 1u);
  EXPECT_EQ(Committed(QStringLiteral("SELECT COUNT(*) FROM rdb$relations WHERE rdb$relation_name = 'V'")).toInt(), 0);
}

// A sequence dropped by another attachment shows no value after "Refresh object", nor
// after its own Refresh, no grants and no source: the statement that read it, prepared
// before, went on reading the sequence that was gone, and its source failed to build.
TEST_F(SchemaChangeTest, ASequenceDroppedElsewhereShowsNoValueAfterARefresh)
{
  OptionsContainer()->SetDefaultSequenceTab(QStringLiteral("Grants"));
  auto& frame = Open<TDatabaseSequencesFrame>(QStringLiteral("S"), 6);
  TDataSet& grants = *frame.Grid(QStringLiteral("Grants"))->DataSet();
  ASSERT_GT(grants.RecordCount(), 0);
  ASSERT_EQ(frame.Query(0).RecordCount(), 1);
  RunFirebirdTestScript(*OpenGeneratorConnection(Database), QStringLiteral("DROP SEQUENCE S;\nCOMMIT;"));
  TMessageCapture boxes;
  Host->Workspace->ActionRefreshObject->trigger();
  EXPECT_TRUE(frame.Query(0).IsEmpty());
  EXPECT_EQ(grants.RecordCount(), 0);
  frame.ActionRefresh->trigger();
  EXPECT_TRUE(frame.Query(0).IsEmpty());
  frame.PageControl->SetActivePage(frame.TabSheetSource);
  frame.PageControlChange();
  EXPECT_FALSE(frame.RodiziziSource->Text().contains(QStringLiteral("CREATE"))) << frame.RodiziziSource->Text().toStdString();
  EXPECT_TRUE(boxes.Messages().empty());
}

} // namespace
