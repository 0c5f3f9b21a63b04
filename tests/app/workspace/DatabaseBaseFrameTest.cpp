/*
 * Runs a database frame inside a real window against a Firebird test database and checks its tabs,
 * lazy data loading, error messages and find bar. The fixture opens a connection and an active
 * window, builds frames through the static Create of the frame class, and keeps the latest one for
 * deletion. A test then shows the frame, switches pages, triggers actions or sends keys, and reads
 * the widgets back. The database is shared by the whole suite, while the window, connection and
 * options are set up afresh for each test.
 */
#include "app/workspace/Reredure.Frame.Database.Base.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/workspace/Reredure.Frame.Database.h"
#include "app/workspace/Reredure.Frame.Database.Object.h"
#include "common/Reredure.Options.Container.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.PageControl.h"
#include "controls/MyControl.Panel.h"
#include "platform/Action.h"
#include "platform/DataSource.h"
#include "platform/Firebird.Query.h"
#include "rodizizi/control/Rodizizi.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/app/workspace/WorkspaceDatabases.h"
#include "tests/support/MessageCapture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A frame with a hidden first page and a page whose grid shows a query of the test's.
class TGridFrame : public TDatabaseBaseFrame
{
public:
  TTabSheet* TabSheetHidden = nullptr;
  TTabSheet* TabSheetGrid = nullptr;
  TMyDBGrid* Grid = nullptr;
  TIBCQuery Query;
  // Declared after Query because it takes its address: Query is built first and destroyed last.
  TDataSource Source{&Query};
  int Opened = 0;
  // Both flags start at the opposite of the value the test expects, so a hook that is never called
  // fails the test too.
  bool LoadDataHadParent = true;
  bool InitializeViewHadParent = false;

  // Source and Query are members and die before the base class destructor runs, while the grid is
  // a heap widget that outlives them. Detaching it here keeps it from pointing at a destroyed
  // source.
  ~TGridFrame() override { Grid->SetDataSource(nullptr); }

protected:
  // The constructor is protected, so the base class needs friendship for its Create to build this
  // frame.
  friend class TDatabaseBaseFrame;
  TGridFrame(QWidget* AOwner, TConnection* AConnection, const QString& AObjectName, const QString& ASQL)
    : TDatabaseBaseFrame(AOwner, AConnection, AObjectName)
  {
    TabSheetHidden = new TTabSheet(PageControl);
    TabSheetHidden->SetCaption(QStringLiteral("Hidden"));
    TabSheetHidden->SetPageIndex(0);
    TabSheetGrid = new TTabSheet(PageControl);
    TabSheetGrid->SetCaption(QStringLiteral("Grid"));
    TabSheetGrid->SetPageIndex(1);
    auto* layout = new QVBoxLayout(TabSheetGrid);
    Grid = new TMyDBGrid(TabSheetGrid);
    layout->addWidget(Grid);
    Grid->SetDataSource(&Source);
    Query.SetSQL(ASQL);
    Query.AfterOpen = [this](TDataSet&) { ++Opened; };
    AddQuery(Query);
  }
  void LoadData() override
  {
    LoadDataHadParent = parentWidget() != nullptr;
    // Hiding page 0 leaves the grid page as the first visible one, which is the page the frame
    // must start on.
    TabSheetHidden->SetTabVisible(false);
  }
  void InitializeView() override { InitializeViewHadParent = parentWidget() != nullptr; }
};

class DatabaseBaseFrameTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { FixtureDatabase = CreateWorkspaceFixtureDatabase().release(); }
  // The static pointer is already null when the delete runs, so it never refers to a deleted
  // database.
  static void TearDownTestSuite() { delete std::exchange(FixtureDatabase, nullptr); }

  DatabaseBaseFrameTest()
  {
    // The members are built before this body runs, so the settings folder and both data modules
    // exist when the options are read.
    OptionsContainer()->ReadIniFile();
    Connection = OpenGeneratorConnection(*FixtureDatabase);
    Window.resize(900, 600);
    // Make adds each frame to this layout, so the window must have one before the first call.
    new QVBoxLayout(&Window);
    Window.show();
    Window.activateWindow();
    // Qt gives keyboard focus only within the active window, and the find bar tests check focus
    // and send keys.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
  }
  ~DatabaseBaseFrameTest() override
  {
    // Deleted by hand so that the frame goes before the options are freed; left to the window, its
    // parent, it would go only afterwards. A test that made no frame deletes null, which does
    // nothing.
    delete Frame;
    FreeOptionsContainer();
  }

  template <class T, class... TArgs>
  T* Make(const QString& AName, TArgs&&... AArgs)
  {
    T* frame = TDatabaseBaseFrame::Create<T>(&Window, Connection.get(), AName, std::forward<TArgs>(AArgs)...);
    Window.layout()->addWidget(frame);
    // Only the latest frame is remembered, so a test that makes several has to delete the earlier
    // one itself.
    Frame = frame;
    return frame;
  }
  TDatabaseObjectFrame& Customer() { return *Make<TDatabaseObjectFrame>(QStringLiteral("CUSTOMER"), otTable); }

  static TFirebirdTestDatabase* FixtureDatabase;
  TSettingsTestFolder FFolder;
  TMainDataModule FMainDataModule;
  TSQLGeneratorDataModule FGenerator;
  std::unique_ptr<TConnection> Connection;
  QWidget Window;
  TDatabaseBaseFrame* Frame = nullptr;
};

TFirebirdTestDatabase* DatabaseBaseFrameTest::FixtureDatabase = nullptr;

// The page becomes the active one as a click on its tab makes it.
void ShowPage(TDatabaseBaseFrame& AFrame, TTabSheet* APage)
{
  AFrame.PageControl->SetActivePage(APage);
  AFrame.PageControlChange();
}

// The matches the find bar should count: the word regardless of case.
QString Matches(TDatabaseBaseFrame& AFrame, const QString& AWord)
{
  const qsizetype count = AFrame.RodiziziSource->Text().count(AWord, Qt::CaseInsensitive);
  // Zero takes the singular as well: 0 gives "0 match found", 1 gives "1 match found" and 2 gives
  // "2 matches found".
  return (count < 2 ? QStringLiteral("%1 match found") : QStringLiteral("%1 matches found")).arg(count);
}

TEST_F(DatabaseBaseFrameTest, ConstructionLoadsBeforeParentingAndStartsOnTheFirstVisibleTab)
{
  TGridFrame& frame = *Make<TGridFrame>(QStringLiteral("x"), QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS"));
  EXPECT_FALSE(frame.LoadDataHadParent);
  EXPECT_TRUE(frame.InitializeViewHadParent);
  EXPECT_EQ(frame.parentWidget(), &Window);
  EXPECT_EQ(frame.PageControl->ActivePage(), frame.TabSheetGrid);
  EXPECT_FALSE(frame.isVisible()) << "hidden until shown";
  EXPECT_EQ(frame.Opened, 0) << "no data before the page shows";
}

// Opened goes to 1 on the first showing and stays there through a page switch and a hide and show.
// CloseQueries makes the page due again, so the next switch back to it takes the count to 2.
TEST_F(DatabaseBaseFrameTest, APageOpensItsDataOnceAndSizesItsGridsOnce)
{
  TGridFrame& frame = *Make<TGridFrame>(QStringLiteral("x"), QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS"));
  frame.SetVisible(true);
  EXPECT_EQ(frame.Opened, 1);
  EXPECT_TRUE(frame.Grid->AutoSized());
  ShowPage(frame, frame.TabSheetSource);
  ShowPage(frame, frame.TabSheetGrid);
  frame.SetVisible(false);
  frame.SetVisible(true);
  EXPECT_EQ(frame.Opened, 1);
  frame.CloseQueries();
  EXPECT_FALSE(frame.Query.Active());
  ShowPage(frame, frame.TabSheetSource);
  ShowPage(frame, frame.TabSheetGrid);
  EXPECT_EQ(frame.Opened, 2) << "a closed page's data opens again";
  frame.RefreshQueries();
  EXPECT_TRUE(frame.Query.Active());
}

TEST_F(DatabaseBaseFrameTest, AFailingGridQueryShowsItsMessageAndTheCharsetHintForConversionErrors)
{
  // 100000 is above the SMALLINT limit of 32767, so the first statement fails in the conversion
  // and earns the hint. The second fails on an unknown column and must not.
  const struct
  {
    const char* SQL;
    bool Hint;
  } cases[] = {
    {"SELECT CAST(100000 AS SMALLINT) AS X FROM RDB$DATABASE", true},
    {"SELECT NO_SUCH_COLUMN FROM RDB$DATABASE", false},
  };
  for (const auto& c : cases)
  {
    // Frame is null while the next one is being made, so the fixture's destructor cannot delete
    // the old frame twice.
    delete std::exchange(Frame, nullptr);
    TGridFrame& frame = *Make<TGridFrame>(QStringLiteral("x"), QString::fromLatin1(c.SQL));
    // Must exist before the frame is shown, since showing it opens the query and raises the
    // message.
    TMessageCapture boxes;
    frame.SetVisible(true);
    const QString text = boxes.OnlyText();
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n\r\n"))) << c.SQL;
    EXPECT_EQ(text.endsWith(QStringLiteral("\r\n\r\nCharset of the connection may be wrong.")), c.Hint) << text.toStdString();
    EXPECT_FALSE(frame.Query.Active());
  }
}

TEST_F(DatabaseBaseFrameTest, TheFindBarCountsMatches)
{
  TDatabaseObjectFrame& frame = Customer();
  frame.SetVisible(true);
  frame.RodiziziSource->setFocus();
  frame.ActionFind->trigger();
  ASSERT_TRUE(frame.PanelSourceSearch->isVisible());
  const struct
  {
    const char* Text;
    const char* Label;
  } cases[] = {
    {"NO_SUCH_WORD", "0 match found"}, {"PK_CUSTOMER", "1 match found"}, {"UQ_CUSTOMER_NAME", "1 match found"},
    {"CREATE", "1 match found"},       {"VARCHAR", "matches found"},     {"   ", ""},
  };
  for (const auto& c : cases)
  {
    frame.EditSourceSearchText->setText(QString::fromUtf8(c.Text));
    // Calling the timer's handler directly searches at once, without waiting for the typing delay.
    frame.OnSearchOnTypingTimer();
    if (*c.Label == 0)
      EXPECT_TRUE(frame.LabelSourceSearchResult->text().isEmpty()) << "a blank box shows nothing";
    else
      EXPECT_TRUE(frame.LabelSourceSearchResult->text().endsWith(QString::fromUtf8(c.Label))) << c.Text;
  }
  frame.EditSourceSearchText->setText(QStringLiteral("PK_CUSTOMER"));
  frame.OnSearchOnTypingTimer();
  frame.ActionSearchFindNext->trigger();
  EXPECT_EQ(frame.RodiziziSource->SelectedText(), QStringLiteral("PK_CUSTOMER"));
  frame.EditSourceSearchText->setText(QStringLiteral("VARCHAR"));
  frame.OnSearchOnTypingTimer();
  // Makes sure the word occurs at least twice, so the comparison below really covers the plural
  // wording.
  ASSERT_TRUE(Matches(frame, QStringLiteral("VARCHAR")).contains(QStringLiteral("matches")));
  EXPECT_EQ(frame.LabelSourceSearchResult->text(), Matches(frame, QStringLiteral("VARCHAR")));
  QCoreApplication::processEvents();
  frame.grab().save(QStringLiteral("/tmp/workspace_frame_findbar.png"));
  frame.ActionSearchClose->trigger();
  EXPECT_FALSE(frame.PanelSourceSearch->isVisible());
  EXPECT_TRUE(frame.EditSourceSearchText->text().isEmpty());
}

TEST_F(DatabaseBaseFrameTest, WithoutSearchOnTypingOnlyEnterSearches)
{
  OptionsContainer()->SetSearchSearchOnTyping(false);
  TDatabaseObjectFrame& frame = Customer();
  frame.SetVisible(true);
  frame.RodiziziSource->setFocus();
  frame.ActionFind->trigger();
  QTest::keyClicks(frame.EditSourceSearchText, QStringLiteral("VARCHAR"));
  // Waits 100 ms beyond the typing delay, so a search started by the timer would have shown its
  // result by now.
  QTest::qWait(int(OptionsContainer()->SearchSearchOnTypingDelayInterval()) + 100);
  EXPECT_TRUE(frame.LabelSourceSearchResult->text().isEmpty());
  QTest::keyClick(frame.EditSourceSearchText, Qt::Key_Return);
  EXPECT_EQ(frame.LabelSourceSearchResult->text(), Matches(frame, QStringLiteral("VARCHAR")));
  EXPECT_TRUE(frame.RodiziziSource->hasFocus());
}

TEST_F(DatabaseBaseFrameTest, WithSearchOnTypingTheSearchFollowsTheDelayAndEnterDoesNothing)
{
  OptionsContainer()->SetSearchSearchOnTyping(true);
  TDatabaseObjectFrame& frame = Customer();
  frame.SetVisible(true);
  frame.RodiziziSource->setFocus();
  frame.ActionFind->trigger();
  QTest::keyClicks(frame.EditSourceSearchText, QStringLiteral("VARCHAR"));
  // Checked straight after typing, before the delay has run out; the label fills only later, in
  // the wait of up to 3000 ms.
  EXPECT_TRUE(frame.LabelSourceSearchResult->text().isEmpty());
  QTest::keyClick(frame.EditSourceSearchText, Qt::Key_Return);
  EXPECT_TRUE(frame.EditSourceSearchText->hasFocus());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !frame.LabelSourceSearchResult->text().isEmpty(); }, 3000));
  EXPECT_EQ(frame.LabelSourceSearchResult->text(), Matches(frame, QStringLiteral("VARCHAR")));
  QTest::keyClick(frame.EditSourceSearchText, Qt::Key_Escape);
  EXPECT_FALSE(frame.PanelSourceSearch->isVisible());
}

TEST_F(DatabaseBaseFrameTest, AHiddenFrameIgnoresTheFindKeys)
{
  TDatabaseObjectFrame& frame = Customer();
  frame.SetVisible(true);
  frame.RodiziziSource->setFocus();
  QTest::keyClick(frame.RodiziziSource, Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(frame.PanelSourceSearch->isVisible()) << "Ctrl+F opens the bar while the frame shows";
  frame.ActionSearchClose->trigger();
  frame.SetVisible(false);
  // The casts give the list a single element type, which the loop needs to deduce it.
  for (QAction* action : {static_cast<QAction*>(frame.ActionFind), static_cast<QAction*>(frame.ActionSearchFindNext),
                          static_cast<QAction*>(frame.ActionSearchFindPrevious)})
    EXPECT_FALSE(action->isEnabled());
  // The keys go to the window because the frame is hidden; its shortcuts must not react from
  // there.
  QTest::keyClick(&Window, Qt::Key_F, Qt::ControlModifier);
  QTest::keyClick(&Window, Qt::Key_F3);
  EXPECT_FALSE(frame.PanelSourceSearch->isVisible());
}

TEST_F(DatabaseBaseFrameTest, QueriesTakeTheObjectNameAsParameter)
{
  TGridFrame& frame = *Make<TGridFrame>(QStringLiteral("CUSTOMER"),
                                        QStringLiteral("SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :OBJECT_NAME"));
  // Hooked up before the frame is shown, because showing opens the query and :OBJECT_NAME must be
  // filled by then. The system table holds one row per column, so CUSTOMER's seven columns give 7
  // records.
  frame.Query.BeforeOpen = [&frame](TDataSet& ADataSet) { frame.QueryBeforeOpen(ADataSet); };
  frame.SetVisible(true);
  ASSERT_TRUE(frame.Query.Active());
  EXPECT_EQ(frame.Query.RecordCount(), 7);
}

} // namespace
