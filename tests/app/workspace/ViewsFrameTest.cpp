/*
 * Opens view object frames on live Firebird databases and checks their captions, grid rows,
 * generated source and closing behaviour. Two databases are built once and shared by the suite,
 * while tests open connections or a workspace host on them for themselves. A typical test creates
 * a frame with Make, activates a page with Show, then compares what Column reads from that page's
 * grid. Objects that a test's script commits stay in the shared database, so their names must not
 * clash with those of other tests.
 */
#include "app/workspace/Reredure.Frame.Database.Views.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "common/Reredure.Options.Container.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.PageControl.h"
#include "platform/DataSet.Fields.h"
#include "platform/Firebird.Query.h"
#include "platform/Firebird.Transaction.h"
#include "rodizizi/control/Rodizizi.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/app/workspace/WorkspaceDatabases.h"
#include "tests/app/workspace/WorkspaceHost.h"
#include "tests/support/MessageCapture.h"

#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class ViewsFrameTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    // The static pointers take over ownership from the unique_ptr, so the databases outlive each
    // test's fixture object until TearDownTestSuite deletes them.
    FixtureDatabase = CreateWorkspaceFixtureDatabase().release();
    EmployeeDatabase = CreateEmployeeDatabase().release();
  }
  static void TearDownTestSuite()
  {
    // The exchange clears the pointer before the delete, so no dangling address stays behind, and
    // a database that was never created is a harmless delete of null.
    delete std::exchange(FixtureDatabase, nullptr);
    delete std::exchange(EmployeeDatabase, nullptr);
  }

  ViewsFrameTest()
  {
    // The members are constructed before this body runs, so the settings folder object already
    // exists when the options are read.
    OptionsContainer()->ReadIniFile();
    Window.resize(1000, 600);
    new QVBoxLayout(&Window);
    Window.show();
  }
  ~ViewsFrameTest() override
  {
    // Frames go first, while Window and the data modules still exist: members are destroyed only
    // after this body ends. Queries are closed before their frame is deleted, and the options are
    // freed once no frame is left.
    for (TDatabaseViewsFrame* frame : Frames)
    {
      frame->CloseQueries();
      delete frame;
    }
    FreeOptionsContainer();
  }

  // The fixture keeps ownership of the returned frame and frees it at the end of the test, so a
  // caller must not delete it. Several frames may be open at once.
  TDatabaseViewsFrame& Make(TConnection& AConnection, const QString& AName)
  {
    auto* frame = TDatabaseBaseFrame::Create<TDatabaseViewsFrame>(&Window, &AConnection, AName);
    Window.layout()->addWidget(frame);
    frame->SetVisible(true);
    Frames.push_back(frame);
    return *frame;
  }

  // Setting the active page is followed by an explicit call of the change handler, which lets the
  // frame react as it would to a user's tab change.
  static void Show(TDatabaseViewsFrame& AFrame, const QString& ACaption)
  {
    AFrame.PageControl->SetActivePage(AFrame.Page(ACaption));
    AFrame.PageControlChange();
  }

  // Rows are addressed by number from 0 and kept in data set order, so comparing the result with a
  // list checks the sorting as well as the contents. An empty data set gives an empty list.
  static QStringList Column(TDatabaseViewsFrame& AFrame, const QString& APage, const QString& AField)
  {
    QStringList texts;
    TDataSet* dataSet = AFrame.Grid(APage)->DataSet();
    for (int row = 0; row < dataSet->RecordCount(); ++row)
      texts << dataSet->RecordText(row, dataSet->FieldByName(AField).Index(), false);
    return texts;
  }

  static TFirebirdTestDatabase* FixtureDatabase;
  static TFirebirdTestDatabase* EmployeeDatabase;
  // Members are built in this order and destroyed in reverse, so the settings folder is there
  // before the data modules and outlasts them.
  TSettingsTestFolder FFolder;
  TMainDataModule FMainDataModule;
  TSQLGeneratorDataModule FGenerator;
  QWidget Window;
  std::vector<TDatabaseViewsFrame*> Frames;
};

TFirebirdTestDatabase* ViewsFrameTest::FixtureDatabase = nullptr;
TFirebirdTestDatabase* ViewsFrameTest::EmployeeDatabase = nullptr;

TEST_F(ViewsFrameTest, AViewOverTwoTablesListsBothWithTheColumnsItUses)
{
  ASSERT_NE(EmployeeDatabase, nullptr) << "the example employee script is not installed";
  auto connection = OpenGeneratorConnection(*EmployeeDatabase);
  // Capturing starts before the frame is made, so the final check covers message boxes raised
  // while opening as well as on every page shown.
  TMessageCapture boxes;
  TDatabaseViewsFrame& frame = Make(*connection, QStringLiteral("PHONE_LIST"));
  QStringList captions;
  for (int i = 0; i < frame.PageControl->PageCount(); ++i)
    if (frame.PageControl->Pages(i)->TabVisible())
      captions << frame.PageControl->Pages(i)->Caption();
  EXPECT_EQ(captions, QStringList({"Columns", "Triggers", "Data", "Dependencies", "Source", "Grants"}));

  Show(frame, QStringLiteral("Columns"));
  EXPECT_EQ(Column(frame, QStringLiteral("Columns"), QStringLiteral("FIELD_NAME")),
            QStringList({"EMP_NO", "FIRST_NAME", "LAST_NAME", "PHONE_EXT", "LOCATION", "PHONE_NO"}));
  EXPECT_EQ(Column(frame, QStringLiteral("Columns"), QStringLiteral("FIELD_DOMAIN")).first(), QStringLiteral("EMPNO"));

  Show(frame, QStringLiteral("Dependencies"));
  EXPECT_EQ(Column(frame, QStringLiteral("Dependencies"), QStringLiteral("NAME")), QStringList({"DEPARTMENT", "EMPLOYEE"}));
  const QStringList fields = Column(frame, QStringLiteral("Dependencies"), QStringLiteral("FIELDS"));
  // The checks below index both entries, so a wrong count has to stop the test here.
  ASSERT_EQ(fields.size(), 2);
  // Entry 0 belongs to DEPARTMENT and entry 1 to EMPLOYEE, following the name order checked above.
  // Splitting compares whole column names, so a longer name that merely contains DEPT_NO would not
  // match; additional columns are accepted.
  for (const char* used : {"DEPT_NO", "LOCATION", "PHONE_NO"})
    EXPECT_TRUE(fields[0].split(QStringLiteral(", ")).contains(QLatin1String(used))) << fields[0].toStdString();
  for (const char* used : {"DEPT_NO", "EMP_NO", "FIRST_NAME", "LAST_NAME", "PHONE_EXT"})
    EXPECT_TRUE(fields[1].split(QStringLiteral(", ")).contains(QLatin1String(used))) << fields[1].toStdString();

  Show(frame, QStringLiteral("Source"));
  const QString source = frame.RodiziziSource->Text().trimmed();
  EXPECT_TRUE(source.startsWith(QStringLiteral("-- DROP VIEW PHONE_LIST;"))) << source.toStdString();
  EXPECT_TRUE(source.contains(QStringLiteral("CREATE VIEW PHONE_LIST"))) << source.toStdString();
  // The source was trimmed above, so a trailing line break cannot make this last line empty.
  const QString last = source.split(QLatin1Char('\n')).last().trimmed();
  EXPECT_TRUE(last.startsWith(QStringLiteral("GRANT ")) && last.contains(QStringLiteral(" ON PHONE_LIST TO ")))
    << source.toStdString();

  Show(frame, QStringLiteral("Grants"));
  EXPECT_EQ(Column(frame, QStringLiteral("Grants"), QStringLiteral("PRIVILEGE_USER")), QStringList({"PUBLIC", "SYSDBA"}));
  EXPECT_TRUE(boxes.Messages().empty());
}

TEST_F(ViewsFrameTest, TheTriggersOfAViewShowAndGoIntoItsSource)
{
  auto connection = OpenGeneratorConnection(*FixtureDatabase);
  TDatabaseViewsFrame& frame = Make(*connection, QStringLiteral("V_DOCUMENT"));
  Show(frame, QStringLiteral("Triggers"));
  EXPECT_EQ(Column(frame, QStringLiteral("Triggers"), QStringLiteral("TRIGGER_NAME")), QStringList({"V_DOCUMENT_BI"}));
  EXPECT_EQ(Column(frame, QStringLiteral("Triggers"), QStringLiteral("TRIGGER_TYPE")), QStringList({"BEFORE INSERT"}));
  Show(frame, QStringLiteral("Source"));
  const QString source = frame.RodiziziSource->Text();
  EXPECT_TRUE(source.startsWith(QStringLiteral("-- DROP VIEW V_DOCUMENT;"))) << source.toStdString();
  // The trigger has to follow its view in the script, since it cannot be created before the view
  // exists.
  EXPECT_LT(source.indexOf(QStringLiteral("CREATE VIEW V_DOCUMENT")), source.indexOf(QStringLiteral("V_DOCUMENT_BI")));
  EXPECT_TRUE(source.contains(QStringLiteral("'Pages < 10'"))) << "the view's comment";
}

TEST_F(ViewsFrameTest, TheDefaultPageFollowsTheOption)
{
  auto connection = OpenGeneratorConnection(*FixtureDatabase);
  // Each pair holds the option's value and the caption expected to be active. "Constraints" is no
  // page of a view and "data" differs from "Data" in case; both fall back to "Columns", so the
  // match is case-sensitive.
  const std::pair<const char*, const char*> cases[] = {
    {"Data", "Data"}, {"Source", "Source"}, {"Grants", "Grants"}, {"Constraints", "Columns"}, {"data", "Columns"}};
  for (const auto& [option, active] : cases)
  {
    // The option must be set before Make, because the active page is already chosen when Make
    // returns.
    OptionsContainer()->SetDefaultViewTab(QLatin1String(option));
    TDatabaseViewsFrame& frame = Make(*connection, QStringLiteral("V_CUSTOMER"));
    EXPECT_EQ(frame.PageControl->ActivePage()->Caption(), QLatin1String(active)) << option;
    // No Show call precedes this check: a default page must be filled by opening the frame, not
    // only by a later page change.
    if (QLatin1String(active) == QLatin1String("Source"))
    {
      EXPECT_TRUE(frame.RodiziziSource->Text().startsWith(QStringLiteral("-- DROP VIEW V_CUSTOMER;")));
    }
  }
}

TEST_F(ViewsFrameTest, ClosingAsksNothingAndEndsTheDataTransaction)
{
  auto connection = OpenGeneratorConnection(*FixtureDatabase);
  TDatabaseViewsFrame& frame = Make(*connection, QStringLiteral("V_CUSTOMER"));
  TIBCQuery& data = frame.QueryData();
  // The query is read-only although the transaction it runs in is not.
  EXPECT_TRUE(data.ReadOnly());
  ASSERT_NE(frame.DataTransaction(), nullptr);
  EXPECT_FALSE(frame.DataTransaction()->ReadOnly());
  data.SetSQL(QStringLiteral("SELECT ID, NAME FROM V_CUSTOMER"));
  data.Open();
  EXPECT_TRUE(frame.DataTransaction()->Active());
  TMessageCapture boxes;
  // The fixture's destructor calls CloseQueries on this frame again, so the method has to tolerate
  // a second call with the transaction already gone.
  frame.CloseQueries();
  EXPECT_TRUE(boxes.Messages().empty());
  EXPECT_FALSE(data.Active());
  EXPECT_EQ(frame.DataTransaction(), nullptr);
}

TEST_F(ViewsFrameTest, ADoubleClickOnADependencyOpensIt)
{
  TWorkspaceHost host(*FixtureDatabase);
  host.Open(QStringLiteral("V_DOCUMENT"), 1);
  auto* frame = dynamic_cast<TDatabaseViewsFrame*>(host.Workspace->PreviousQuickAccessButton()->DatabaseBaseFrame());
  ASSERT_NE(frame, nullptr);
  Show(*frame, QStringLiteral("Dependencies"));
  ASSERT_EQ(Column(*frame, QStringLiteral("Dependencies"), QStringLiteral("NAME")), QStringList({"DOCUMENT"}));
  QTableView& view = frame->Grid(QStringLiteral("Dependencies"))->View();
  // Row 0 is the single dependency DOCUMENT. visualRect gives viewport coordinates, which is why
  // the clicks go to the viewport and not to the view itself.
  const QRect cell = view.visualRect(view.model()->index(0, 1));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(host.Workspace->PreviousQuickAccessButton()->text(), QStringLiteral("DOCUMENT"));
}

} // namespace

namespace {

TEST_F(ViewsFrameTest, AColumnWhoseNameBeginsWithBlanksShowsItsOwnValues)
{
  auto connection = OpenGeneratorConnection(*FixtureDatabase);
  // Quoted identifiers keep their leading blank, so " Key" and "Key" are two columns, holding 1
  // and 2. A lookup that trimmed names would mix them up and return the wrong value for one of
  // them.
  RunFirebirdTestScript(*connection, QStringLiteral("CREATE TABLE \" Padded\" (\" Key\" INTEGER, \"Key\" INTEGER);\n"
                                                    "CREATE VIEW \" Padded view\" AS SELECT \" Key\", \"Key\" FROM \" Padded\";\n"
                                                    "INSERT INTO \" Padded\" VALUES (1, 2);\nCOMMIT;"));
  TDatabaseViewsFrame& frame = Make(*connection, QStringLiteral(" Padded view"));
  EXPECT_EQ(Column(frame, QStringLiteral("Columns"), QStringLiteral("FIELD_NAME")), QStringList({" Key", "Key"}));
  Show(frame, QStringLiteral("Data"));
  TIBCQuery& data = frame.QueryData();
  ASSERT_TRUE(data.Active());
  EXPECT_EQ(data.FieldByName(QStringLiteral(" Key")).AsInteger(), 1);
  EXPECT_EQ(data.FieldByName(QStringLiteral("Key")).AsInteger(), 2);
}

TEST_F(ViewsFrameTest, AViewColumnIsNotNullWhereTheColumnItReadsIs)
{
  auto connection = OpenGeneratorConnection(*FixtureDatabase);
  // A is NOT NULL by its own declaration and C through its domain, while B allows null. D is the
  // expression A + 1, not a plain column, so it is expected as NULL even though A is not. NN_OVER
  // reads NN_VIEW in the order C, B, A, so the property must be followed through two views down to
  // the table.
  RunFirebirdTestScript(*connection, QStringLiteral("CREATE DOMAIN D_NN_INT AS INTEGER NOT NULL;\n"
                                                    "CREATE TABLE NN_BASE (A INTEGER NOT NULL, B INTEGER, C D_NN_INT);\n"
                                                    "CREATE VIEW NN_VIEW AS SELECT A, B, C, A + 1 AS D FROM NN_BASE;\n"
                                                    "CREATE VIEW NN_OVER AS SELECT C, B, A FROM NN_VIEW;\nCOMMIT;"));
  const std::pair<const char*, QStringList> cases[] = {
    {"NN_VIEW", {"NOT NULL", "NULL", "NOT NULL", "NULL"}},
    {"NN_OVER", {"NOT NULL", "NULL", "NOT NULL"}},
  };
  for (const auto& [view, nullable] : cases)
  {
    TDatabaseViewsFrame& frame = Make(*connection, QLatin1String(view));
    Show(frame, QStringLiteral("Columns"));
    EXPECT_EQ(Column(frame, QStringLiteral("Columns"), QStringLiteral("FIELD_NOT_NULL_CONSTRAINT")), nullable) << view;
  }
}

} // namespace
