/*
 * Drives the grid's title area with simulated mouse and keyboard input and checks the effect on
 * the grid and its data set. Covered are the menu of the indicator title, sorting by title clicks,
 * the title check boxes, columns addressed by field name, the filter row and the constructor's
 * defaults. The fixture swaps in a grid that records save requests instead of carrying them out.
 * Sorting and filtering are checked through the data set's index field names and filter text as
 * well as through the rows shown.
 */
#include "tests/controls/MyDBGridFixture.h"

#include "platform/DBGrid.Header.h"
#include "platform/DataSet.h"
#include "platform/ImageList.h"
#include "platform/Skin.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPixmap>
#include <QTest>

namespace {

// Records what the menu's "Save..." asks of the export.
class TSavingGrid : public TMyDBGrid
{
public:
  // Returning false without calling the base means nothing is written. The flag is formatted as a
  // number, so a call with empty texts, index 0 and true is recorded as "[][] 0 1".
  bool SaveAs(QString& AFileName, const QString& AFilter, int AFilterIndex, bool AShowMessage) override
  {
    Calls.append(QStringLiteral("[%1][%2] %3 %4").arg(AFileName, AFilter).arg(AFilterIndex).arg(AShowMessage));
    return false;
  }
  QStringList Calls;
};

class MyDBGridTitleTest : public MyDBGridTest
{
protected:
  void SetUp() override
  {
    // The base runs first; its grid is then replaced, so the data source, size and rows are set on
    // the new one.
    MyDBGridTest::SetUp();
    FGrid = std::make_unique<TSavingGrid>();
    FGrid->SetDataSource(&FSource);
    FGrid->resize(640, 300);
    AddRows(4);
    FGrid->show();
  }
  // The cast holds because SetUp puts a TSavingGrid into FGrid before any test body runs.
  TSavingGrid& Grid() const { return static_cast<TSavingGrid&>(*FGrid); }

  // Opens the indicator title's menu; null when it stays closed.
  QMenu* OpenTitleMenu()
  {
    // The corner is found by its object name, so renaming that widget makes this return null.
    auto* corner = FGrid->findChild<QWidget*>(QStringLiteral("IndicatorTitle"));
    if (!corner)
      return nullptr;
    QTest::mouseClick(corner, Qt::LeftButton);
    // Gives null as well when the active popup is not a menu.
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }
  // Separators become "-", so one list comparison checks both the entries and their grouping.
  static QStringList Texts(const QMenu& AMenu)
  {
    QStringList texts;
    for (const QAction* action : AMenu.actions())
      texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
  }
  // Matches the start of the text because entries carry their shortcut after a tab, as in "Select
  // all\tCtrl+A". The first match wins.
  static void Trigger(QMenu& AMenu, const QString& AText)
  {
    for (QAction* action : AMenu.actions())
      if (action->text().startsWith(AText))
      {
        // Hidden first, or this menu could still be the active popup when OpenTitleMenu looks for
        // the next one.
        AMenu.hide();
        action->trigger();
        return;
      }
    ADD_FAILURE() << "no menu entry " << AText.toStdString();
  }
  // AX counts from the left edge of the column's section in viewport coordinates, so the click
  // lands in the right column even when the header is scrolled.
  void ClickTitle(const char* AFieldName, Qt::KeyboardModifiers AModifiers = Qt::NoModifier, int AX = 30, int AY = 8)
  {
    QHeaderView& header = *View().horizontalHeader();
    const int x = header.sectionViewportPosition(ColumnOf(AFieldName)) + AX;
    QTest::mouseClick(header.viewport(), Qt::LeftButton, AModifiers, QPoint(x, AY));
  }
};

} // namespace

TEST_F(MyDBGridTitleTest, TheIndicatorTitleMenuIsBuiltAtEachOpening)
{
  // With the options a new grid has, there is nothing to offer and the menu stays closed.
  EXPECT_EQ(OpenTitleMenu(), nullptr);

  TCustomImageList images;
  for (int i = 0; i < 60; ++i)
  {
    QPixmap pixmap(16, 16);
    // The hue runs from 0 to 354, inside the range of 0 to 359 that fromHsv accepts.
    pixmap.fill(QColor::fromHsv(i * 6, 200, 200));
    images.Add(QIcon(pixmap));
  }
  Grid().SetPopupMenuImages(&images);
  Grid().SetIndicatorOptions({gioShowRowIndicatorEh, gioShowRowselCheckboxesEh, gioShowSaveAs});
  int restored = 0;
  Grid().OnRestoreOriginalGridColumnWidths = [&](TMyDBGrid&) { ++restored; };
  QMenu* menu = OpenTitleMenu();
  ASSERT_TRUE(menu);
  // The row check boxes bring the three selecting entries, the assigned handler brings the restore
  // entry and gioShowSaveAs the last one, with a separator between the groups.
  EXPECT_EQ(Texts(*menu), (QStringList{"Select all\tCtrl+A", "Select invert\tShift+Ctrl+A", "Unselect all\tCtrl+D", "-",
                                       "Restore default column widths", "-", "Save..."}));
  EXPECT_FALSE(menu->actions().first()->icon().isNull());
  Trigger(*menu, QStringLiteral("Select all"));
  EXPECT_EQ(SelectedIds(), (QList<int>{1, 2, 3, 4}));

  menu = OpenTitleMenu();
  ASSERT_TRUE(menu);
  // Still five entries and two separators: a second opening must not add to the first.
  EXPECT_EQ(menu->actions().size(), 7);
  Trigger(*menu, QStringLiteral("Unselect all"));
  EXPECT_EQ(SelectedIds(), QList<int>{});
  Trigger(*OpenTitleMenu(), QStringLiteral("Restore default column widths"));
  EXPECT_EQ(restored, 1);
  Trigger(*OpenTitleMenu(), QStringLiteral("Save..."));
  EXPECT_EQ(Grid().Calls, QStringList{"[][] 0 1"});

  // Without row check boxes only the other entries remain; on an empty data set the
  // selecting entries do nothing.
  Grid().SetIndicatorOptions({gioShowRowIndicatorEh, gioShowSaveAs});
  Grid().OnRestoreOriginalGridColumnWidths = nullptr;
  menu = OpenTitleMenu();
  ASSERT_TRUE(menu);
  // With a single group left there must be no stray separator.
  EXPECT_EQ(Texts(*menu), QStringList{"Save..."});
  menu->hide();
  Grid().SetIndicatorOptions({gioShowRowIndicatorEh, gioShowRowselCheckboxesEh});
  FTable.EmptyTable();
  int changed = 0;
  Grid().OnSelectionChanged = [&](TDBGrid&) { ++changed; };
  Trigger(*OpenTitleMenu(), QStringLiteral("Select all"));
  Trigger(*OpenTitleMenu(), QStringLiteral("Select invert"));
  // The entries are still offered on the empty table, but must not report a change.
  EXPECT_EQ(changed, 0);

  // The second flag alone closes the menu, although the options would still fill it.
  Grid().SetIndicatorTitle({true, false});
  EXPECT_EQ(OpenTitleMenu(), nullptr);
}

TEST_F(MyDBGridTitleTest, TitleClicksSortByOneOrSeveralColumns)
{
  QStringList sorts;
  Grid().OnAfterSort = [&](TMyDBGrid&) { sorts.append(FTable.IndexFieldNames()); };
  ClickTitle("NAME");
  ClickTitle("NAME");
  ClickTitle("ID", Qt::ControlModifier);
  ClickTitle("ID", Qt::ControlModifier);
  ClickTitle("ID", Qt::ControlModifier);
  // A plain click sorts by that column and a second one reverses it. With Ctrl, ID joins as a
  // further key, then turns descending, and the third click takes it out again, leaving NAME DESC.
  EXPECT_EQ(sorts, (QStringList{"NAME", "NAME DESC", "NAME DESC;ID", "NAME DESC;ID DESC", "NAME DESC"}));
  EXPECT_EQ(ShownIds(), (QList<int>{4, 3, 2, 1}));
  const TDBGridColumnTitle& title = FGrid->Columns().FindColumn(QStringLiteral("NAME"))->Title();
  EXPECT_EQ(title.SortMarker(), smDescending);
  // Sort positions count from 1.
  EXPECT_EQ(title.SortIndex(), 1);

  // A title that is no button chooses its column instead.
  FGrid->Columns().FindColumn(QStringLiteral("CODE"))->Title().SetTitleButton(false);
  ClickTitle("CODE");
  EXPECT_EQ(FGrid->Selection().SelectionType(), gstColumns);
  EXPECT_EQ(FGrid->Selection().Columns(), std::vector<int>{ColumnOf("CODE")});
  // Still the five sorts from before, so choosing the column did not sort.
  EXPECT_EQ(sorts.size(), 5);
}

TEST_F(MyDBGridTitleTest, TitleCheckBoxesMarkColumnsToLeaveOut)
{
  const QRect box = static_cast<TDBGridTitle*>(View().horizontalHeader())->CheckBoxRect(ColumnOf("CODE"));
  QTest::mouseClick(View().horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
  EXPECT_FALSE(FGrid->Columns().FindColumn(QStringLiteral("CODE"))->Title().Checked());
  EXPECT_TRUE(FGrid->Columns().FindColumn(QStringLiteral("NAME"))->Title().Checked());
  // The click on the box must not count as a click on the title, which would sort.
  EXPECT_EQ(FTable.IndexFieldNames(), QString());
  FGrid->SetUncheckedColumsVisible(false);
  EXPECT_TRUE(View().isColumnHidden(ColumnOf("CODE")));
  EXPECT_FALSE(View().isColumnHidden(ColumnOf("NAME")));
  FGrid->SetUncheckedColumsVisible(true);
  EXPECT_FALSE(View().isColumnHidden(ColumnOf("CODE")));
}

TEST_F(MyDBGridTitleTest, ColumnsAreAddressedByFieldName)
{
  // The lower-case name still finds NAME, so the lookup ignores case.
  FGrid->SetCaptionByFieldName(QStringLiteral("name"), QStringLiteral("Name"));
  FGrid->SetColorByFieldName(QStringLiteral("CODE"), clYellow);
  FGrid->SetFooterValueByFieldName(QStringLiteral("ID"), QStringLiteral("4 rows"));
  FGrid->SetVisibleByFieldName(QStringLiteral("MARK"), false);
  // An unknown field name is passed over without an error.
  FGrid->SetCaptionByFieldName(QStringLiteral("NOSUCH"), QStringLiteral("x"));
  EXPECT_EQ(FGrid->Columns().FindColumn(QStringLiteral("NAME"))->Title().Caption(), QStringLiteral("Name"));
  EXPECT_EQ(FGrid->Columns().FindColumn(QStringLiteral("CODE"))->Title().Caption(), QStringLiteral("CODE"));
  EXPECT_EQ(FGrid->Columns().FindColumn(QStringLiteral("CODE"))->Color(), clYellow);
  EXPECT_EQ(FGrid->Columns().FindColumn(QStringLiteral("ID"))->FooterValue(), QStringLiteral("4 rows"));
  EXPECT_TRUE(View().isColumnHidden(ColumnOf("MARK")));
  // The columns keep their settings while the rows change.
  Search(QStringLiteral("row 2"));
  FTable.SetIndexFieldNames(QStringLiteral("ID DESC"));
  EXPECT_EQ(FGrid->Columns().FindColumn(QStringLiteral("NAME"))->Title().Caption(), QStringLiteral("Name"));
  EXPECT_TRUE(View().isColumnHidden(ColumnOf("MARK")));
  // The marker follows the order set on the data set by the program, without a title click.
  EXPECT_EQ(FGrid->Columns().FindColumn(QStringLiteral("ID"))->Title().SortMarker(), smDescending);
}

TEST_F(MyDBGridTitleTest, TheFilterRowFiltersTheDataSetThroughQuotedConditions)
{
  // Two names that differ in the apostrophe, to show that it is matched and not lost in quoting.
  Add({{"ID", 5}, {"NAME", QStringLiteral("O'Brien")}});
  Add({{"ID", 6}, {"NAME", QStringLiteral("Obrien")}});
  // The owner's filter text is set but not switched on; it must come back in the same state at the
  // end.
  FTable.SetFilter(QStringLiteral("ID > 1"));
  FGrid->SetFilterRowVisible(true);
  auto& header = *static_cast<TDBGridTitle*>(View().horizontalHeader());
  // The filter row adds one row height and 2 pixels: with a title of 19 and rows of 17 that makes
  // 38.
  EXPECT_EQ(header.height(), FGrid->TitleHeight() + FGrid->RowHeight() + 2);
  QTest::mouseClick(header.viewport(), Qt::LeftButton, Qt::NoModifier, header.FilterRect(ColumnOf("NAME")).center() - QPoint(10, 0));
  QLineEdit* editor = header.FilterEditor();
  ASSERT_TRUE(editor);
  QTest::keyClicks(editor, QStringLiteral("O'Brien"));
  QTest::keyClick(editor, Qt::Key_Return);
  // Plain text becomes a search anywhere in the field, with the apostrophe doubled so that it does
  // not end the literal.
  EXPECT_EQ(FTable.Filter(), QStringLiteral("\"NAME\" LIKE '%O''Brien%'"));
  EXPECT_TRUE(FTable.Filtered());
  EXPECT_EQ(ShownIds(), QList<int>{5});
  EXPECT_EQ(FGrid->ColumnFilterText(*FGrid->Columns().FindColumn(QStringLiteral("NAME"))), QStringLiteral("O'Brien"));

  FGrid->SetColumnFilterText(*FGrid->Columns().FindColumn(QStringLiteral("ID")), QStringLiteral("> 5"));
  // An operator typed by the user is kept. ID comes first although NAME was filled in earlier, and
  // each condition gets parentheses once they are joined.
  EXPECT_EQ(FTable.Filter(), QStringLiteral("(\"ID\" > 5) AND (\"NAME\" LIKE '%O''Brien%')"));
  // Row 5 matches the name but is not above 5, and row 6 lacks the apostrophe.
  EXPECT_EQ(ShownIds(), QList<int>{});
  // The search panel works beside it, through the record filter alone.
  FGrid->SetColumnFilterText(*FGrid->Columns().FindColumn(QStringLiteral("ID")), QString());
  Search(QStringLiteral("xyz"));
  EXPECT_EQ(FTable.Filter(), QStringLiteral("\"NAME\" LIKE '%O''Brien%'"));
  EXPECT_EQ(ShownIds(), QList<int>{});
  Search(QString());

  // Escape drops what was typed; an emptied cell gives the data set its own filter back.
  QTest::mouseClick(header.viewport(), Qt::LeftButton, Qt::NoModifier, header.FilterRect(ColumnOf("NAME")).center() - QPoint(10, 0));
  // The editor is fetched again after each click rather than kept from the last use.
  editor = header.FilterEditor();
  ASSERT_TRUE(editor);
  editor->setText(QStringLiteral("zzz"));
  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_EQ(ShownIds(), QList<int>{5});
  // Blanks alone count as an emptied cell.
  FGrid->SetColumnFilterText(*FGrid->Columns().FindColumn(QStringLiteral("NAME")), QStringLiteral("  "));
  EXPECT_EQ(FTable.Filter(), QStringLiteral("ID > 1"));
  EXPECT_FALSE(FTable.Filtered());
  // Row 1 is back too, since the restored "ID > 1" is not switched on.
  EXPECT_EQ(ShownIds(), (QList<int>{1, 2, 3, 4, 5, 6}));

  // An owner that sets a filter of its own takes the filter row's texts away.
  FGrid->SetColumnFilterText(*FGrid->Columns().FindColumn(QStringLiteral("ID")), QStringLiteral("6"));
  EXPECT_EQ(ShownIds(), QList<int>{6});
  FTable.SetFilter(QString());
  FTable.SetFiltered(false);
  EXPECT_EQ(FGrid->ColumnFilterText(*FGrid->Columns().FindColumn(QStringLiteral("ID"))), QString());
  EXPECT_EQ(ShownIds().size(), 6);
}

// The first grid lives in its own block, so it is gone before the skin manager sets another scale.
// The manager is not handed to the second grid, so it has to be set up before that grid is
// constructed.
TEST(MyDBGridDefaultsTest, TheConstructorSetsTheProgramsDefaultsAtTheSkinsScale)
{
  {
    const TMyDBGrid grid;
    EXPECT_EQ(grid.TitleHeight(), 19);
    EXPECT_EQ(grid.RowHeight(), 17);
    EXPECT_TRUE(grid.OptionsEh().Contains(dghAutoSortMarking));
    EXPECT_TRUE(grid.OptionsEh().Contains(dghMultiSortMarking));
    EXPECT_FALSE(grid.OptionsEh().Contains(dghClearSelection));
    EXPECT_FALSE(grid.OptionsEh().Contains(dghColumnMove));
    EXPECT_TRUE(grid.IndicatorTitle().ShowDropDownSign);
    EXPECT_TRUE(grid.IndicatorTitle().TitleButton);
    EXPECT_TRUE(grid.TitleButtons());
    EXPECT_TRUE(grid.TitleCheckBoxes());
    EXPECT_FALSE(grid.AutoSized());
    EXPECT_TRUE(grid.Filtered());
    EXPECT_TRUE(grid.SearchNumbersFromStart());
    EXPECT_FALSE(grid.SearchNumbersAlwaysFromStart());
    EXPECT_FALSE(grid.FilterRowVisible());
    EXPECT_FALSE(grid.SearchPanelVisible());
    EXPECT_FALSE(grid.View().horizontalHeader()->sectionsMovable());
  }
  TSkinManager skin;
  skin.SetScaleMode(smCustomPPI);
  skin.SetPixelsPerInch(144);
  const TMyDBGrid grid;
  // 144 pixels per inch is 1.5 times the usual 96: 19 becomes 28.5 and is rounded to 29, and 17
  // becomes 25.5 and is rounded to 26.
  EXPECT_EQ(grid.TitleHeight(), 29);
  EXPECT_EQ(grid.RowHeight(), 26);
  EXPECT_EQ(grid.View().verticalHeader()->defaultSectionSize(), 26);
}
