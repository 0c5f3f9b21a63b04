// The workspace's secondary views used as a user does, on a database whose objects
// have names in other scripts and in mixed case.

#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/workspace/Reredure.Frame.Database.Data.h"
#include "app/workspace/Reredure.Frame.Database.Views.h"
#include "app/workspace/Reredure.Frame.Find.h"
#include "common/Reredure.Options.Container.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.PageControl.h"
#include "platform/DBGrid.h"
#include "platform/DataSet.Fields.h"
#include "platform/Firebird.Query.h"
#include "platform/MemTable.h"
#include "rodizizi/control/Rodizizi.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/app/workspace/WorkspaceHost.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/Pictures.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

const char* const NamesScript = R"(
CREATE TABLE "Клиенты" ("Имя" VARCHAR(20), "Straße" INTEGER, ID INTEGER NOT NULL PRIMARY KEY);
CREATE TABLE "mixed Case" (A INTEGER);
CREATE VIEW "Вид клиентов" AS SELECT "Имя", ID FROM "Клиенты";
SET TERM ^;
CREATE PROCEDURE P_GRUSS RETURNS (R VARCHAR(20)) AS BEGIN R = 'Grüße aus Köln'; SUSPEND; END^
SET TERM ;^
COMMIT;
)";

class WorkspaceViewsUseTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    Database = new TFirebirdTestDatabase();
    RunFirebirdTestScript(*OpenGeneratorConnection(*Database), QString::fromUtf8(NamesScript));
  }
  static void TearDownTestSuite() { delete std::exchange(Database, nullptr); }

  WorkspaceViewsUseTest() { OptionsContainer()->ReadIniFile(); }
  ~WorkspaceViewsUseTest() override { FreeOptionsContainer(); }

  static TFirebirdTestDatabase* Database;
  TSettingsTestFolder FFolder;
  TMainDataModule FMainDataModule;
  TSQLGeneratorDataModule FGenerator;
};

TFirebirdTestDatabase* WorkspaceViewsUseTest::Database = nullptr;

QStringList Column(TMemTable& ATable, const QString& AField)
{
  QStringList texts;
  for (int row = 0; row < ATable.RecordCount(); ++row)
    texts << ATable.RecordText(row, ATable.FieldByName(AField).Index(), false);
  return texts;
}

TEST_F(WorkspaceViewsUseTest, TheSearchFindsNamesOfOtherScriptsInAnyCase)
{
  TWorkspaceHost host(*Database);
  auto* find = new TFindFrame(&host.Window, host.Connection.get(), host.Workspace);
  host.Window.layout()->addWidget(find);
  find->SetVisible(true);
  TMessageCapture boxes;
  struct TCase
  {
    QString Text;
    QString Name;
  };
  const TCase cases[] = {
    {QStringLiteral("клиенты"), QStringLiteral("Клиенты")},
    {QStringLiteral("ИМЯ"), QStringLiteral("Клиенты.Имя")},
    {QStringLiteral("STRASSE"), QString()},
    {QStringLiteral("straße"), QStringLiteral("Клиенты.Straße")},
    {QStringLiteral("MIXED"), QStringLiteral("mixed Case")},
    {QStringLiteral("KÖLN"), QStringLiteral("PROCEDURE P_GRUSS ... AS BEGIN R = 'Grüße aus Köln'; SUSPEND; END")},
  };
  for (const TCase& c : cases)
  {
    find->ComboEditFind->setText(c.Text);
    QTest::keyClick(find->ComboEditFind, Qt::Key_Return);
    const QStringList names = Column(*find->MemTable, QStringLiteral("NAME"));
    if (c.Name.isEmpty())
      EXPECT_TRUE(names.isEmpty()) << c.Text.toStdString() << ": " << names.join(u'|').toStdString();
    else
      EXPECT_TRUE(names.contains(c.Name)) << c.Text.toStdString() << ": " << names.join(u'|').toStdString();
  }
  EXPECT_TRUE(boxes.Messages().empty());

  find->ComboEditFind->setText(QStringLiteral("клиент"));
  QTest::keyClick(find->ComboEditFind, Qt::Key_Return);
  SavePicture(host.Window, QStringLiteral("e2egrid_find.png"));
  ASSERT_TRUE(find->MemTable->Locate(QStringLiteral("DATA"), QStringLiteral("Views")));
  QTest::keyClick(&find->DBGrid->View(), Qt::Key_Return);
  ASSERT_NE(host.Workspace->PreviousQuickAccessButton(), nullptr);
  EXPECT_EQ(host.Workspace->PreviousQuickAccessButton()->text(), QStringLiteral("Вид клиентов"));
  find->CloseQueries();
  delete find;
}


// A view whose name and columns are of another script: its pages, its data and a source
// that makes it again.
TEST_F(WorkspaceViewsUseTest, AViewOfOtherScriptsShowsItsPagesAndASourceThatRunsBack)
{
  auto connection = OpenGeneratorConnection(*Database);
  RunFirebirdTestScript(*connection, QStringLiteral("INSERT INTO \"Клиенты\" VALUES ('Ёлка', 1, 1);\nCOMMIT;"));
  QWidget window;
  window.resize(1000, 500);
  auto* layout = new QVBoxLayout(&window);
  window.show();
  TMessageCapture boxes;
  auto* frame = TDatabaseBaseFrame::Create<TDatabaseViewsFrame>(&window, connection.get(), QStringLiteral("Вид клиентов"));
  layout->addWidget(frame);
  frame->SetVisible(true);
  const auto show = [frame](const QString& APage) {
    frame->PageControl->SetActivePage(frame->Page(APage));
    frame->PageControlChange();
    return frame->Grid(APage) ? frame->Grid(APage)->DataSet() : nullptr;
  };
  TDataSet* columns = show(QStringLiteral("Columns"));
  ASSERT_NE(columns, nullptr);
  EXPECT_EQ(columns->RecordCount(), 2);
  EXPECT_EQ(columns->RecordText(0, columns->FieldByName(QStringLiteral("FIELD_NAME")).Index(), false), QStringLiteral("Имя"));
  TDataSet* dependencies = show(QStringLiteral("Dependencies"));
  ASSERT_EQ(dependencies->RecordCount(), 1);
  EXPECT_EQ(dependencies->RecordText(0, dependencies->FieldByName(QStringLiteral("NAME")).Index(), false), QStringLiteral("Клиенты"));
  EXPECT_EQ(dependencies->RecordText(0, dependencies->FieldByName(QStringLiteral("FIELDS")).Index(), false),
            QStringLiteral("ID, Имя"));
  show(QStringLiteral("Data"));
  TIBCQuery& data = frame->DataPage().QueryData();
  ASSERT_TRUE(data.Active());
  EXPECT_EQ(data.FieldByName(QStringLiteral("Имя")).AsString(), QStringLiteral("Ёлка"));
  SavePicture(window, QStringLiteral("e2egrid_view_data.png"));
  show(QStringLiteral("Source"));
  const QString source = frame->RodiziziSource->Text();
  EXPECT_TRUE(source.startsWith(QStringLiteral("-- DROP VIEW \"Вид клиентов\";"))) << source.toStdString();
  SavePicture(window, QStringLiteral("e2egrid_view_source.png"));
  frame->CloseQueries();
  delete frame;
  EXPECT_TRUE(boxes.Messages().empty());

  RunFirebirdTestScript(*connection, QStringLiteral("DROP VIEW \"Вид клиентов\";\nCOMMIT;\n") + source + QStringLiteral("\nCOMMIT;"));
  TIBCQuery again(connection.get());
  again.SetSQL(QStringLiteral("SELECT \"Имя\" FROM \"Вид клиентов\""));
  again.Open();
  EXPECT_EQ(again.Fields(0).AsString(), QStringLiteral("Ёлка"));
}


// The first hit of every group opens its object in the workspace.
TEST_F(WorkspaceViewsUseTest, EveryKindOfHitOpensItsObject)
{
  const std::unique_ptr<TFirebirdTestDatabase> fixture = CreateWorkspaceFixtureDatabase();
  TWorkspaceHost host(*fixture);
  auto* find = new TFindFrame(&host.Window, host.Connection.get(), host.Workspace);
  host.Window.layout()->addWidget(find);
  find->SetVisible(true);
  TMessageCapture boxes;
  QTest::keyClick(find->ComboEditFind, Qt::Key_Return);
  TMemTable& table = *find->MemTable;
  const QStringList groups = Column(table, QStringLiteral("DATA"));
  const QStringList objects = Column(table, QStringLiteral("OBJECTNAME"));
  QStringList tried;
  for (int row = 0; row < table.RecordCount(); ++row)
  {
    if (tried.contains(groups[row]))
      continue;
    tried << groups[row];
    table.SetRecNo(row + 1);
    find->DBGrid->View().setFocus();
    QTest::keyClick(&find->DBGrid->View(), Qt::Key_Return);
    const TQuickAccessButton* opened = host.Workspace->PreviousQuickAccessButton();
    EXPECT_TRUE(opened && opened->text() == objects[row])
      << groups[row].toStdString() << ": " << objects[row].toStdString() << " opened "
      << (opened ? opened->text().toStdString() : std::string("nothing"));
  }
  EXPECT_GE(tried.size(), 15) << tried.join(u'|').toStdString();
  EXPECT_TRUE(boxes.Messages().empty()) << boxes.Messages().front().Text.toStdString();
  find->CloseQueries();
  delete find;
}

} // namespace
