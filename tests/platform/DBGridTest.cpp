#include "platform/DBGrid.h"
#include "platform/DBGrid.Header.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/DataSet.h"
#include "platform/DataSource.h"
#include "platform/MemTable.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

class DBGridTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FTable.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    FTable.FieldDefs().Add(QStringLiteral("NAME"), ftString, 20);
    FTable.FieldDefs().Add(QStringLiteral("HIDDEN"), ftString, 5);
    FTable.CreateDataSet();
    for (int i = 1; i <= 8; ++i)
    {
      FTable.Append();
      FTable.Fields(0).SetAsInteger(i);
      FTable.Fields(1).SetAsString(QStringLiteral("Name %1").arg(i));
      FTable.Post();
    }
    FTable.First();
    FSource.SetDataSet(&FTable);
    FGrid = std::make_unique<TDBGrid>();
    FGrid->SetDataSource(&FSource);
    FGrid->resize(500, 300);
    FGrid->show();
  }
  void TearDown() override { FGrid.reset(); }

  QTableView& View() const { return FGrid->View(); }
  QStringList Captions() const
  {
    QStringList captions;
    for (const auto& column : FGrid->Columns())
      captions.append(column->Title().Caption());
    return captions;
  }
  void ClickRowCheckBox(int ARow, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
  {
    QHeaderView& indicator = *View().verticalHeader();
    QTest::mouseClick(indicator.viewport(), Qt::LeftButton, AModifiers,
                      QPoint(indicator.width() - 8, indicator.sectionViewportPosition(ARow) + 5));
  }

  TMemTable FTable;
  TDataSource FSource;
  std::unique_ptr<TDBGrid> FGrid;
};

} // namespace

TEST_F(DBGridTest, ColumnsFollowTheVisibleFieldsAndKeepTheirSettings)
{
  EXPECT_EQ(Captions(), (QStringList{"ID", "NAME", "HIDDEN"}));
  FGrid->Columns().Items(1).Title().SetCaption(QStringLiteral("Name"));
  FGrid->Columns().Items(1).SetWidth(123);
  EXPECT_EQ(View().columnWidth(1), 123);
  View().horizontalHeader()->resizeSection(0, 77);
  EXPECT_EQ(FGrid->Columns().Items(0).Width(), 77);
  // Rows that change leave the columns alone; other fields make new columns.
  FTable.SetIndexFieldNames(QStringLiteral("NAME DESC"));
  EXPECT_EQ(Captions(), (QStringList{"ID", "Name", "HIDDEN"}));
  EXPECT_EQ(FGrid->Columns().Items(1).Title().SortMarker(), smDescending);
  FTable.FieldByName(QStringLiteral("HIDDEN")).SetVisible(false);
  EXPECT_EQ(Captions(), (QStringList{"ID", "NAME"}));
  EXPECT_EQ(FGrid->Columns().Items(1).Title().SortMarker(), smDescending);
  FTable.Close();
  EXPECT_EQ(FGrid->Columns().Count(), 0);
  // Reopened, the data set has fields of its own again.
  FTable.Open();
  EXPECT_EQ(Captions(), (QStringList{"ID", "NAME", "HIDDEN"}));
}

TEST_F(DBGridTest, TheCurrentCellFollowsTheDataSetAndTheOtherWayRound)
{
  FTable.Locate(QStringLiteral("ID"), 6);
  EXPECT_EQ(View().currentIndex().row(), 5);
  View().setCurrentIndex(View().model()->index(2, 1));
  EXPECT_EQ(FTable.RecNo(), 3);
  QTest::keyClick(&View(), Qt::Key_Down);
  EXPECT_EQ(FTable.FieldByName(QStringLiteral("ID")).AsInteger(), 4);
  EXPECT_EQ(FGrid->SelectedIndex(), 1);
  // A walk with the controls disabled moves the cell once, at its end.
  FTable.DisableControls();
  FTable.First();
  FTable.MoveBy(6);
  EXPECT_EQ(View().currentIndex().row(), 3);
  FTable.EnableControls();
  EXPECT_EQ(View().currentIndex().row(), 6);
  // A record being inserted has a row of its own.
  FTable.Insert();
  EXPECT_EQ(View().model()->rowCount(), 9);
  FTable.Cancel();
  EXPECT_EQ(View().model()->rowCount(), 8);
}

// The first Escape leaves the cell being typed in and drops its text; the next gives up
// the record: an inserted row goes away, an edited one gets its old values back.
TEST_F(DBGridTest, EscapeDropsTheTypedTextAndThenTheRecordsChanges)
{
  FGrid->SetSelectedIndex(1);
  View().setFocus();
  FTable.SetRecNo(3);
  FTable.Insert();
  QTest::keyClick(&View(), Qt::Key_X);
  ASSERT_NE(FGrid->InplaceEditor(), nullptr);
  QTest::keyClick(FGrid->InplaceEditor(), Qt::Key_Escape);
  EXPECT_EQ(FGrid->InplaceEditor(), nullptr);
  EXPECT_EQ(FTable.State(), dsInsert);
  EXPECT_TRUE(FTable.FieldByName(QStringLiteral("NAME")).IsNull());
  QTest::keyClick(&View(), Qt::Key_Escape);
  EXPECT_EQ(FTable.State(), dsBrowse);
  EXPECT_EQ(View().model()->rowCount(), 8);
  EXPECT_EQ(FTable.RecNo(), 3);

  FTable.Edit();
  FTable.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("changed"));
  QTest::keyClick(&View(), Qt::Key_Escape);
  EXPECT_EQ(FTable.State(), dsBrowse);
  EXPECT_EQ(FTable.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("Name 3"));
}

TEST_F(DBGridTest, RowsAreChosenByTheirCheckBoxesAndByCtrlClicks)
{
  FGrid->SetIndicatorOptions({gioShowRowIndicatorEh, gioShowRowselCheckboxesEh});
  int changed = 0;
  FGrid->OnSelectionChanged = [&](TDBGrid&) { ++changed; };
  FGrid->OnSelectionAllowed = [](TDBGrid&, TDataSet& ADataSet, bool& AAllowed) { AAllowed = ADataSet.FieldByName(QStringLiteral("ID")).AsInteger() != 3; };
  ClickRowCheckBox(1);
  ClickRowCheckBox(2);
  ClickRowCheckBox(4);
  EXPECT_EQ(FGrid->Selection().Rows().Count(), 2);
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(FTable.RecNo(), 5);
  ClickRowCheckBox(1);
  EXPECT_EQ(FGrid->Selection().Rows().Count(), 1);
  EXPECT_TRUE(FGrid->CurrentRowSelected() == false);

  FGrid->SetOptions(FGrid->Options() + dgMultiSelect);
  const QRect cell = View().visualRect(View().model()->index(6, 1));
  QTest::mouseClick(View().viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
  EXPECT_TRUE(FGrid->CurrentRowSelected());
  EXPECT_EQ(FGrid->Selection().Rows().Count(), 2);
  // Shift chooses the rows between, where the owner allows.
  const QRect first = View().visualRect(View().model()->index(1, 1));
  QTest::mouseClick(View().viewport(), Qt::LeftButton, Qt::ShiftModifier, first.center());
  EXPECT_EQ(FGrid->Selection().Rows().Count(), 5);

  // With clear-selection on, moving to another row drops the chosen rows.
  FGrid->SetOptionsEh(FGrid->OptionsEh() + dghClearSelection);
  QTest::mouseClick(View().viewport(), Qt::LeftButton, Qt::NoModifier, View().visualRect(View().model()->index(0, 1)).center());
  EXPECT_EQ(FGrid->Selection().Rows().Count(), 0);
}

// Typing a word filters once, when typing pauses, to the rows a filter at each letter
// would leave; Enter filters at once and leaves nothing to do after the pause.
TEST_F(DBGridTest, TypingInTheSearchPanelFiltersOnceTypingPauses)
{
  FGrid->SetSearchPanelVisible(true);
  TDBGridSearchPanel& panel = FGrid->SearchPanel();
  int filters = 0;
  panel.OnApplyFilter = [this, &filters, apply = panel.OnApplyFilter] {
    ++filters;
    apply();
  };
  QTest::keyClicks(&panel.Edit(), QStringLiteral("name 1"));
  EXPECT_EQ(filters, 0);
  EXPECT_EQ(FTable.RecordCount(), 8);
  EXPECT_TRUE(QTest::qWaitFor([&filters] { return filters > 0; }));
  QTest::qWait(2 * TDBGridSearchPanel::TypingPause);
  EXPECT_EQ(filters, 1);
  EXPECT_EQ(FTable.RecordCount(), 1);
  EXPECT_EQ(FTable.Fields(0).AsInteger(), 1);

  QTest::keyClick(&panel.Edit(), Qt::Key_Backspace);
  QTest::keyClicks(&panel.Edit(), QStringLiteral("7"));
  QTest::keyClick(&panel.Edit(), Qt::Key_Return);
  EXPECT_EQ(filters, 2);
  EXPECT_EQ(FTable.RecordCount(), 1);
  EXPECT_EQ(FTable.Fields(0).AsInteger(), 7);
  QTest::qWait(2 * TDBGridSearchPanel::TypingPause);
  EXPECT_EQ(filters, 2);
}

TEST_F(DBGridTest, ThePlatformSearchFindsTheTextInAnyColumn)
{
  FGrid->SetSearchPanelVisible(true);
  QTest::keyClicks(&FGrid->SearchPanel().Edit(), QStringLiteral("name 1"));
  EXPECT_TRUE(QTest::qWaitFor([this] { return FTable.RecordCount() == 1; }));
  FGrid->SearchPanel().SetFilterOnTyping(false);
  QTest::keyClick(&FGrid->SearchPanel().Edit(), Qt::Key_Backspace);
  EXPECT_EQ(FTable.RecordCount(), 1);
  QTest::keyClick(&FGrid->SearchPanel().Edit(), Qt::Key_Return);
  EXPECT_EQ(FTable.RecordCount(), 8);
  // Hiding the panel shows every row.
  FGrid->SearchPanel().SetSearchingText(QStringLiteral("8"));
  FGrid->ApplySearchFilter();
  EXPECT_EQ(FTable.RecordCount(), 1);
  FGrid->SetSearchPanelVisible(false);
  EXPECT_EQ(FTable.RecordCount(), 8);
  EXPECT_FALSE(FTable.Filtered());
}

namespace {

// The panel has no meta-object of its own, so findChild would take any widget for it.
TDBGridSearchPanel* FindSearchPanel(const QWidget& AGrid)
{
  for (QWidget* child : AGrid.findChildren<QWidget*>())
    if (auto* panel = dynamic_cast<TDBGridSearchPanel*>(child))
      return panel;
  return nullptr;
}

} // namespace

// The panel is made when first asked for or shown: above the rows, hidden unless shown,
// and a grid shown without one filters nothing.
TEST_F(DBGridTest, TheSearchPanelIsMadeOnFirstUseAboveTheRows)
{
  EXPECT_EQ(FindSearchPanel(*FGrid), nullptr);
  FGrid->ApplySearchFilter();
  EXPECT_FALSE(FTable.Filtered());
  EXPECT_EQ(FindSearchPanel(*FGrid), nullptr);

  TDBGridSearchPanel& panel = FGrid->SearchPanel();
  EXPECT_EQ(FindSearchPanel(*FGrid), &panel);
  EXPECT_FALSE(panel.isVisible());
  FGrid->SetSearchPanelVisible(true);
  QApplication::processEvents();
  EXPECT_TRUE(panel.isVisible());
  EXPECT_LT(panel.geometry().bottom(), View().geometry().top());
  QTest::keyClicks(&panel.Edit(), QStringLiteral("name 2"));
  EXPECT_TRUE(QTest::qWaitFor([this] { return FTable.RecordCount() == 1; }));
  QTest::keyClick(&panel.Edit(), Qt::Key_Escape);
  EXPECT_EQ(FTable.RecordCount(), 8);
  EXPECT_EQ(FGrid->focusWidget(), &View());

  // A grid whose panel is shown before it is asked for gets it at once.
  TDBGrid other;
  other.SetSearchPanelVisible(true);
  other.resize(300, 200);
  other.show();
  QApplication::processEvents();
  ASSERT_NE(FindSearchPanel(other), nullptr);
  EXPECT_TRUE(other.SearchPanel().isVisible());
  EXPECT_LT(other.SearchPanel().geometry().bottom(), other.View().geometry().top());
}

TEST_F(DBGridTest, AGridThatGoesFirstGivesTheRecordFilterBack)
{
  bool ownCalled = false;
  FTable.OnFilterRecord = [&](TDataSet&, bool& AAccept) { ownCalled = true; AAccept = true; };
  FGrid->SearchPanel().SetSearchingText(QStringLiteral("name"));
  FGrid->ApplySearchFilter();
  FGrid.reset();
  ownCalled = false;
  FTable.SetFiltered(false);
  FTable.SetFiltered(true);
  EXPECT_TRUE(ownCalled);
  EXPECT_EQ(FTable.RecordCount(), 8);
}

// The first row of each group has its band above it; an edited value moves the bands of
// its row and of the row after it.
TEST_F(DBGridTest, GroupBandsFollowTheValuesAsTheyAreEdited)
{
  const auto setGroup = [this](int AId, const char* AGroup) {
    ASSERT_TRUE(FTable.Locate(QStringLiteral("ID"), AId));
    FTable.Edit();
    FTable.FieldByName(QStringLiteral("HIDDEN")).SetAsString(QLatin1String(AGroup));
  };
  for (int id = 1; id <= 8; ++id)
  {
    setGroup(id, id <= 3 ? "a" : "b");
    FTable.Post();
  }
  FGrid->SetGroupRowHeight(20);
  FGrid->SetGroupFieldName(QStringLiteral("HIDDEN"));
  const auto starts = [this] {
    QList<int> rows;
    const QHeaderView& indicator = *View().verticalHeader();
    const int plain = indicator.sectionSize(7);
    for (int row = 0; row < View().model()->rowCount(); ++row)
    {
      EXPECT_EQ(indicator.sectionSize(row), FGrid->RowStartsGroup(row) ? plain + 20 : plain) << row;
      if (FGrid->RowStartsGroup(row))
        rows.append(row);
    }
    return rows;
  };
  EXPECT_EQ(starts(), (QList<int>{0, 3}));
  setGroup(2, "c");
  EXPECT_EQ(starts(), (QList<int>{0, 1, 2, 3})) << "the edited row and the one after it";
  FTable.Cancel();
  EXPECT_EQ(starts(), (QList<int>{0, 3}));
  setGroup(3, "b");
  FTable.Post();
  EXPECT_EQ(starts(), (QList<int>{0, 2}));
  FGrid->SetGroupFieldName(QString());
  EXPECT_EQ(starts(), QList<int>{});
}

TEST_F(DBGridTest, GroupBandsKeepTheirPlaceWhenTheHeightsChange)
{
  for (int id = 1; id <= 8; ++id)
  {
    ASSERT_TRUE(FTable.Locate(QStringLiteral("ID"), id));
    FTable.Edit();
    FTable.FieldByName(QStringLiteral("HIDDEN")).SetAsString(id <= 5 ? QStringLiteral("a") : QStringLiteral("b"));
    FTable.Post();
  }
  FGrid->SetGroupFieldName(QStringLiteral("HIDDEN"));
  const auto heights = [this] {
    QList<int> sizes;
    for (int row = 0; row < View().model()->rowCount(); ++row)
      sizes.append(View().verticalHeader()->sectionSize(row));
    return sizes;
  };
  FGrid->SetRowHeight(15);
  FGrid->SetGroupRowHeight(10);
  EXPECT_EQ(heights(), (QList<int>{25, 15, 15, 15, 15, 25, 15, 15}));
  FGrid->SetRowHeight(18);
  EXPECT_EQ(heights(), (QList<int>{28, 18, 18, 18, 18, 28, 18, 18}));
  // The rows a filter leaves have bands of their own, kept through a change of height.
  FTable.SetFilter(QStringLiteral("ID > 4"));
  FTable.SetFiltered(true);
  FGrid->SetGroupRowHeight(4);
  EXPECT_EQ(heights(), (QList<int>{22, 22, 18, 18}));
  FGrid->SetGroupFieldName(QString());
  FGrid->SetRowHeight(16);
  FGrid->SetGroupRowHeight(30);
  EXPECT_EQ(heights(), (QList<int>{16, 16, 16, 16}));
}

// A text of tens of millions of characters, a BLOB's for one, shows its beginning in
// its cell as a short one does.
TEST_F(DBGridTest, AHugeTextShowsItsBeginning)
{
  TMemTable table;
  table.FieldDefs().Add(QStringLiteral("M"), ftMemo);
  table.CreateDataSet();
  const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog. ");
  // The last row, which stays the current one, is drawn apart.
  for (const qsizetype length : {qsizetype(100), qsizetype(1) << 26, qsizetype(1)})
  {
    table.Append();
    table.Fields(0).SetAsString(sentence.repeated(length / sentence.size() + 1).left(length));
    table.Post();
  }
  TDataSource source;
  source.SetDataSet(&table);
  FGrid->SetDataSource(&source);
  FGrid->Columns().Items(0).SetWidth(300);
  QApplication::processEvents();
  const auto cell = [this](int ARow) { return View().viewport()->grab(View().visualRect(View().model()->index(ARow, 0))).toImage(); };
  ASSERT_EQ(table.RecNo(), 3);
  EXPECT_EQ(cell(1), cell(0));
  cell(1).save(QStringLiteral("/tmp/e2ebig_hugecell.png"));
  FGrid->SetDataSource(nullptr);
}

namespace {

// Whether the indicator cell of the row holds pixels of the header's text colour.
bool IndicatorCellHasMark(const QImage& AImage, const QHeaderView& AIndicator, int ARow)
{
  const QColor mark = AIndicator.palette().color(QPalette::ButtonText);
  const QPoint origin = AIndicator.viewport()->mapTo(AIndicator.window(), QPoint(0, AIndicator.sectionViewportPosition(ARow)));
  for (int y = 0; y < AIndicator.sectionSize(ARow); ++y)
    for (int x = 0; x < AIndicator.width(); ++x)
      if (AImage.pixelColor(origin + QPoint(x, y)) == mark)
        return true;
  return false;
}

} // namespace

TEST_F(DBGridTest, TheIndicatorColumnMarksTheCurrentRowAndTakesTheWidthOfWhatItShows)
{
  const QHeaderView& indicator = *View().verticalHeader();
  const struct
  {
    TDBGridIndicatorOptions Options;
    int Width;
  } cases[] = {{{gioShowRowIndicatorEh}, 13}, {{gioShowRowIndicatorEh, gioShowRowselCheckboxesEh}, 30}, {{}, 13}};
  for (const auto& c : cases)
  {
    FGrid->SetIndicatorOptions(c.Options);
    QCoreApplication::processEvents();
    EXPECT_EQ(indicator.width(), c.Width);
    EXPECT_EQ(View().viewport()->x() - View().frameWidth(), c.Width);
  }
  FGrid->SetIndicatorOptions({gioShowRowIndicatorEh});
  FTable.SetRecNo(3);
  QCoreApplication::processEvents();
  const QImage shown = FGrid->grab().toImage();
  EXPECT_TRUE(IndicatorCellHasMark(shown, indicator, 2));
  // The other rows show no marker and no row number.
  EXPECT_FALSE(IndicatorCellHasMark(shown, indicator, 1));
  EXPECT_FALSE(IndicatorCellHasMark(shown, indicator, 5));
}

namespace {

// Drags the mouse along the titles from one point to another, in steps.
void DragTitles(QHeaderView& AHeader, const QPoint& AFrom, const QPoint& ATo)
{
  QTest::mousePress(AHeader.viewport(), Qt::LeftButton, Qt::NoModifier, AFrom);
  QTest::mouseMove(AHeader.viewport(), AFrom + QPoint(QApplication::startDragDistance() + 1, 0));
  QTest::mouseMove(AHeader.viewport(), ATo);
}

} // namespace

TEST_F(DBGridTest, DraggingATitleMovesItsColumnAndDraggingItsEdgeResizesIt)
{
  QHeaderView& header = *View().horizontalHeader();
  const auto dragged = [&] {
    const auto* picture = header.viewport()->findChild<QLabel*>();
    return picture && picture->isVisible() ? picture->pixmap().toImage() : QImage();
  };
  // The title dragged along is a picture of the grid's own title: it shows the caption.
  const QPoint from(header.sectionViewportPosition(0) + 20, 8);
  const QPoint to(header.sectionViewportPosition(1) + header.sectionSize(1) - 5, 8);
  DragTitles(header, from, to);
  const QImage before = dragged();
  QTest::mouseRelease(header.viewport(), Qt::LeftButton, Qt::NoModifier, to);
  EXPECT_FALSE(before.isNull());
  EXPECT_EQ(header.visualIndex(0), 1);
  EXPECT_EQ(header.logicalIndex(0), 1);
  FGrid->Columns().Items(0).Title().SetCaption(QStringLiteral("Numbers of the rows"));
  const QPoint back(header.sectionViewportPosition(0) + 20, 8);
  DragTitles(header, back, QPoint(header.sectionViewportPosition(1) + 5, 8));
  const QImage after = dragged();
  QTest::mouseRelease(header.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(header.sectionViewportPosition(1) + 5, 8));
  EXPECT_EQ(after.size(), before.size());
  EXPECT_NE(after, before);
  EXPECT_EQ(header.visualIndex(0), 0);

  // Dragging the edge of a title widens its column.
  const int width = header.sectionSize(1);
  const QPoint edge(header.sectionViewportPosition(1) + width - 1, 8);
  DragTitles(header, edge, edge + QPoint(30, 0));
  QTest::mouseRelease(header.viewport(), Qt::LeftButton, Qt::NoModifier, edge + QPoint(30, 0));
  EXPECT_EQ(header.sectionSize(1), width + 30);
  EXPECT_EQ(FGrid->Columns().Items(1).Width(), width + 30);
  // None of these drags was a click that chooses a column; a click is.
  EXPECT_EQ(FGrid->Selection().SelectionType(), gstNon);
  QTest::mouseClick(header.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(header.sectionViewportPosition(1) + 20, 8));
  EXPECT_EQ(FGrid->Selection().SelectionType(), gstColumns);
  EXPECT_EQ(FGrid->Selection().Columns(), std::vector<int>{1});
}

TEST_F(DBGridTest, AGridChangedWhileHiddenIsLaidOutWhenShownAgain)
{
  // As on a page of a page control: the grid goes and comes back inside a window that stays.
  QWidget window;
  window.resize(500, 300);
  FGrid->setParent(&window);
  const auto release = qScopeGuard([this] { FGrid->setParent(nullptr); });
  window.show();
  FGrid->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  FGrid->hide();
  FGrid->SetTitleHeight(40);
  for (int i = 9; i <= 60; ++i)
  {
    FTable.Append();
    FTable.Fields(0).SetAsInteger(i);
    FTable.Post();
  }
  FGrid->show();
  QHeaderView& title = *View().horizontalHeader();
  EXPECT_EQ(title.height(), 40);
  EXPECT_EQ(View().viewport()->y(), title.geometry().bottom() + 1);
  EXPECT_GT(View().verticalScrollBar()->maximum(), 0);
}
