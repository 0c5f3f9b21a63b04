// The workspace's secondary views used as a user does, on a database whose objects
// have names in other scripts and in mixed case.

#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/workspace/Reredure.Frame.Database.Views.h"
#include "app/workspace/Reredure.Frame.Find.h"
#include "common/Reredure.Options.Container.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.PageControl.h"
#include "platform/DBGrid.h"
#include "platform/DataSet.Fields.h"
#include "platform/Firebird.Query.h"
#include "platform/MemTable.h"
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

} // namespace
