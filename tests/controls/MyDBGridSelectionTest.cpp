/*
 * Checks how rows are selected in the grid, in what order its events are raised, and what state is
 * left behind. The fixture turns on the row checkboxes and attaches handlers that write to FLog,
 * so a test can compare the whole sequence of events with a list. Tests clear FLog after their
 * preparation, since choosing rows also raises events. The last test is about the colour of the
 * selection under a skin and uses the plain grid fixture.
 */
#include "tests/controls/MyDBGridFixture.h"

#include "platform/Color.h"
#include "platform/DataSet.h"
#include "platform/Skin.h"
#include "tests/support/MessageCapture.h"

#include <QTest>

namespace {

// Adds an event log to the grid fixture. A test may replace one of the handlers, and then FLog
// holds whatever the new handler writes.
class MyDBGridSelectionTest : public MyDBGridTest
{
protected:
  void SetUp() override
  {
    MyDBGridTest::SetUp();
    FGrid->SetIndicatorOptions({gioShowRowIndicatorEh, gioShowRowselCheckboxesEh});
    // The flags are read inside the event because they are set only while it runs. Once the call
    // has returned all three are off again.
    FGrid->OnSelectionChanged = [this](TDBGrid&) { FLog.append(QStringLiteral("changed ") + Flags()); };
    FGrid->OnAfterSelectAll = [this](TMyDBGrid&) { FLog.append(QStringLiteral("after select all")); };
    FGrid->OnAfterSelectInverse = [this](TMyDBGrid&) { FLog.append(QStringLiteral("after select inverse")); };
    FGrid->OnAfterUnselectAll = [this](TMyDBGrid&) { FLog.append(QStringLiteral("after unselect all")); };
  }

  // The read-only flags as the selection event sees them.
  QString Flags() const
  {
    // One place for each flag, with a dash for off: "A--" while all rows are selected, "-I-" for
    // an inversion, "--U" while the selection is cleared.
    QString flags;
    flags += FGrid->SelectedAll() ? QLatin1Char('A') : QLatin1Char('-');
    flags += FGrid->SelectedInverse() ? QLatin1Char('I') : QLatin1Char('-');
    flags += FGrid->UnselectedAll() ? QLatin1Char('U') : QLatin1Char('-');
    return flags;
  }
  // SelectCurrentRow toggles, so an id that is already selected would be deselected. Each id
  // raises one selection event and leaves its row current.
  void SelectRows(std::initializer_list<int> AIds)
  {
    for (int id : AIds)
    {
      ASSERT_TRUE(FTable.Locate(QStringLiteral("ID"), id));
      FGrid->SelectCurrentRow();
    }
  }

  QStringList FLog;
};

} // namespace

TEST_F(MyDBGridSelectionTest, BulkChangesCallTheSelectionEventOnceWithTheirFlag)
{
  AddRows(10);
  // SelectAll clears the selection first, even when nothing is selected, so the events of an
  // unselect come before its own.
  FGrid->SelectAll();
  EXPECT_EQ(SelectedIds(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(FLog, (QStringList{"changed --U", "after unselect all", "changed A--", "after select all"}));
  EXPECT_EQ(Flags(), QStringLiteral("---"));

  FLog.clear();
  FGrid->UnselectAll();
  EXPECT_EQ(SelectedIds(), QList<int>{});
  EXPECT_EQ(FLog, (QStringList{"changed --U", "after unselect all"}));

  FLog.clear();
  SelectRows({2, 5});
  EXPECT_EQ(FLog, (QStringList{"changed ---", "changed ---"}));
  FTable.Locate(QStringLiteral("ID"), 7);
  FLog.clear();
  // The walk over the rows tells the view once, at its end.
  int viewUpdates = 0;
  // The context object of both connections. It is destroyed before viewUpdates, which the lambdas
  // refer to, and takes the connections with it.
  QObject counting;
  QObject::connect(View().model(), &QAbstractItemModel::dataChanged, &counting, [&] { ++viewUpdates; });
  QObject::connect(View().model(), &QAbstractItemModel::modelReset, &counting, [&] { ++viewUpdates; });
  FGrid->SelectInverse();
  EXPECT_EQ(viewUpdates, 1);
  EXPECT_EQ(SelectedIds(), (QList<int>{1, 3, 4, 6, 7, 8, 9, 10}));
  EXPECT_EQ(FLog, (QStringList{"changed -I-", "after select inverse"}));
  // A second inversion gives back rows 2 and 5. The current row is still 7, although both
  // inversions walked through all the rows.
  FGrid->SelectInverse();
  EXPECT_EQ(SelectedIds(), (QList<int>{2, 5}));
  EXPECT_EQ(FTable.FieldByName(QStringLiteral("ID")).AsInteger(), 7);
  EXPECT_FALSE(FTable.ControlsDisabled());
}

TEST_F(MyDBGridSelectionTest, TheOwnerRefusesRowsOneByOne)
{
  AddRows(6);
  QList<int> asked;
  // Allows even ids only and records the order in which the rows are asked about.
  FGrid->OnSelectionAllowed = [&](TDBGrid&, TDataSet& ADataSet, bool& AAllowed) {
    const int id = ADataSet.FieldByName(QStringLiteral("ID")).AsInteger();
    asked.append(id);
    AAllowed = id % 2 == 0;
  };
  FTable.Last();
  FGrid->SelectAll();
  EXPECT_EQ(SelectedIds(), (QList<int>{2, 4, 6}));
  // From the last row to the first, which stays current.
  EXPECT_EQ(asked, (QList<int>{6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(FTable.RecNo(), 1);
  EXPECT_EQ(FLog, (QStringList{"changed --U", "after unselect all", "changed A--", "after select all"}));

  // Toggling the current row asks as well, both ways.
  FTable.Locate(QStringLiteral("ID"), 3);
  // Row 3 is refused and stays unselected. Row 4 is allowed, so the toggle takes it out and leaves
  // 2 and 6.
  FGrid->SelectCurrentRow();
  FTable.Locate(QStringLiteral("ID"), 4);
  FGrid->SelectCurrentRow();
  EXPECT_EQ(SelectedIds(), (QList<int>{2, 6}));

  // Only allowed rows change: 2 and 6 go off and 4 comes on. Without the handler, two inversions
  // over all six rows end at 4 again.
  FGrid->SelectInverse();
  EXPECT_EQ(SelectedIds(), (QList<int>{4}));
  FGrid->OnSelectionAllowed = nullptr;
  FGrid->SelectInverse();
  FGrid->SelectInverse();
  EXPECT_EQ(SelectedIds(), (QList<int>{4}));
}

TEST_F(MyDBGridSelectionTest, RowsChosenByAFieldsTextRaiseNoEvent)
{
  Add({{"ID", 1}, {"MARK", QStringLiteral("1")}});
  Add({{"ID", 2}, {"MARK", QStringLiteral("0")}});
  Add({{"ID", 3}, {"MARK", QStringLiteral("1")}});
  Add({{"ID", 4}});
  // Row 2 doesn't have the mark. It is selected first to show that choosing by text replaces the
  // earlier selection and doesn't add to it.
  FTable.Locate(QStringLiteral("ID"), 2);
  FGrid->SelectCurrentRow();
  FLog.clear();
  int scrolled = 0;
  FTable.AfterScroll = [&](TDataSet&) { ++scrolled; };
  FGrid->SetRowSelCheckBoxesByFieldName(QStringLiteral("MARK"), QStringLiteral("1"));
  EXPECT_EQ(SelectedIds(), (QList<int>{1, 3}));
  EXPECT_EQ(FLog, QStringList{});
  EXPECT_EQ(scrolled, 0);
  EXPECT_EQ(FTable.RecNo(), 2);
  EXPECT_FALSE(FTable.ControlsDisabled());
  // An ordinary move has to count again, which shows that the walk left AfterScroll attached.
  FTable.Next();
  EXPECT_EQ(scrolled, 1);

  // A missing field raises, and everything is as it was before the walk.
  EXPECT_THROW(FGrid->SetRowSelCheckBoxesByFieldName(QStringLiteral("NOSUCH"), QStringLiteral("1")), EDatabaseError);
  EXPECT_FALSE(FTable.ControlsDisabled());
  FTable.Next();
  EXPECT_EQ(scrolled, 2);
  // The event is heard here, so the silence during the walk did not outlast the failed call.
  FGrid->SelectCurrentRow();
  EXPECT_EQ(FLog, QStringList{"changed ---"});
}

TEST_F(MyDBGridSelectionTest, AnEventThatRaisesLeavesTheFlagsResetAndTheEventAttached)
{
  AddRows(3);
  FGrid->OnSelectionChanged = [this](TDBGrid&) {
    FLog.append(Flags());
    // SelectAll raises the event twice, and only the second time is this flag set. The rows are
    // already cleared by then, and "after select all" is never reached.
    if (FGrid->SelectedAll())
      throw EDatabaseError(QStringLiteral("selection refused"));
  };
  EXPECT_THROW(FGrid->SelectAll(), EDatabaseError);
  EXPECT_EQ(Flags(), QStringLiteral("---"));
  EXPECT_EQ(FLog, (QStringList{"--U", "after unselect all", "A--"}));
  FGrid->SelectCurrentRow();
  EXPECT_EQ(FLog.last(), QStringLiteral("---"));

  // Through the keys the error reaches the user as a message.
  TMessageCapture capture;
  FGrid->show();
  QTest::keyClick(&View(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(capture.OnlyText(), QStringLiteral("selection refused"));
  EXPECT_EQ(Flags(), QStringLiteral("---"));
}

TEST_F(MyDBGridSelectionTest, AnEmptyDataSetSelectsNothingAndReopeningForgetsTheRows)
{
  FGrid->SelectAll();
  EXPECT_EQ(FGrid->Selection().Rows().Count(), 0);
  // The events come even though there is no row to select.
  EXPECT_EQ(FLog, (QStringList{"changed --U", "after unselect all", "changed A--", "after select all"}));
  FGrid->SelectInverse();
  EXPECT_EQ(FGrid->Selection().Rows().Count(), 0);

  AddRows(4);
  FGrid->SelectAll();
  EXPECT_EQ(FGrid->Selection().Rows().Count(), 4);
  FLog.clear();
  FTable.Close();
  EXPECT_EQ(FGrid->Selection().Rows().Count(), 0);
  // Closing the table drops the selection and reports it with one event that carries no flag.
  EXPECT_EQ(FLog, QStringList{"changed ---"});
  FTable.Open();
  EXPECT_EQ(SelectedIds(), QList<int>{});
}

// Under an active skin the focused selection takes the skin's highlight, and a grid that
// blends its selection when unfocused keeps that blend.
TEST_F(MyDBGridTest, AnUnfocusedSelectionKeepsItsBlendUnderTheSkin)
{
  TSkinManager skin;
  skin.SetActive(true);
  ASSERT_EQ(TSkinManager::Default(), &skin);
  AddRows(3);
  FGrid->SetOptions(FGrid->Options() + dgRowSelect + dgAlwaysShowSelection);
  QWidget window;
  auto* other = new QLineEdit(&window);
  FGrid->setParent(&window);
  FGrid->move(0, 30);
  window.resize(700, 400);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The connection is kept so that the blend can be ended before the window goes away.
  const QMetaObject::Connection blend = BlendSelectionWhenUnfocused(*FGrid);
  const auto selection = [this] {
    const QRect cell = View().visualRect(View().model()->index(0, ColumnOf("NAME")));
    // The pixel lies near the right edge at half height, where a short text leaves only the
    // background.
    return QColor(View().viewport()->grab().toImage().pixel(cell.right() - 2, cell.center().y()));
  };
  View().setFocus();
  // Lets the focus change take effect before the pixel is read.
  QCoreApplication::processEvents();
  EXPECT_EQ(selection(), ColorToQColor(skin.GetHighLightColor()));
  other->setFocus();
  QCoreApplication::processEvents();
  const QColor highlight = FGrid->palette().color(QPalette::Highlight);
  const QColor base = FGrid->palette().color(QPalette::Base);
  // The blend is the mean of both colours in each channel, rounded down: 0 and 255 give 127.
  EXPECT_EQ(selection(), QColor((highlight.red() + base.red()) / 2, (highlight.green() + base.green()) / 2,
                                (highlight.blue() + base.blue()) / 2));
  QObject::disconnect(blend);
  // The fixture owns the grid. Left as a child, it would be deleted by the window at the end of
  // this function and then a second time by its owner.
  FGrid->setParent(nullptr);
}
