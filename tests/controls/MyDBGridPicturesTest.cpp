/*
 * Puts a grid over the Firebird query into its main states one after another and saves a picture
 * of each to a folder below the system's temporary directory. The checks before each picture make
 * sure the state is the intended one, but nobody compares the images themselves. The states build
 * on each other, so each part switches off what the next must not show.
 */
#include "tests/controls/MyDBGridFirebirdFixture.h"

#include "platform/DBGrid.Header.h"
#include "platform/DBGrid.SearchPanel.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTest>

namespace {

// Pictures of the grid's main states over a real query, for a person to look at.
class MyDBGridPicturesTest : public MyDBGridFirebirdTest
{
protected:
  void SetUp() override
  {
    MyDBGridFirebirdTest::SetUp();
    // The rows expected below go up to 250, past the first hundred, so the whole result has to be
    // there before filters and sorting are tried.
    FetchAllThroughTheView();
    FGrid->SetOptions(FGrid->Options() + dgAlwaysShowSelection);
    FGrid->resize(560, 260);
    FGrid->show();
    QDir().mkpath(Folder());
  }
  static QString Folder() { return QDir::temp().filePath(QStringLiteral("reredure-datagrid")); }
  // Writes under a fixed name, so a new run replaces the pictures of the last one.
  void Save(const QImage& AImage, const char* AName)
  {
    const QString path = QDir(Folder()).filePath(QLatin1String(AName));
    EXPECT_FALSE(AImage.isNull());
    EXPECT_TRUE(AImage.save(path)) << path.toStdString();
  }
  int ColumnOf(const char* AFieldName) const { return FGrid->Columns().FindColumn(QLatin1String(AFieldName))->Index(); }
};

} // namespace

TEST_F(MyDBGridPicturesTest, RendersTheFilterRowTheSearchTheCheckBoxesAndTheTitleMenu)
{
  QTableView& view = FGrid->View();
  FGrid->SetFilterRowVisible(true);
  FGrid->SetColumnFilterText(*FGrid->Columns().FindColumn(QStringLiteral("NAME")), QStringLiteral("O'Brien"));
  FGrid->SetColumnFilterText(*FGrid->Columns().FindColumn(QStringLiteral("ID")), QStringLiteral(">= 100"));
  // The cast is unchecked and relies on the grid having put its own title class in as the view's
  // header.
  auto& header = *static_cast<TDBGridTitle*>(view.horizontalHeader());
  // Moves the mouse over the filter cell of PRICE so that the picture is taken with the pointer
  // there.
  QTest::mouseMove(header.viewport(), header.FilterRect(ColumnOf("PRICE")).center());
  // The two filters work together: O'Brien alone would also give row 50, which ">= 100" takes out.
  EXPECT_EQ(ShownIds(), (QList<int>{100, 150, 200, 250}));
  Save(FGrid->grab().toImage(), "filter-row.png");
  FGrid->SetFilterRowVisible(false);

  FGrid->SetOptions(FGrid->Options() + dgRowSelect);
  FGrid->SetSearchPanelVisible(true);
  view.setFocus();
  // The b goes to the view, which opens the search and hands the focus to the box, so the rest is
  // typed there to make "brien 1".
  QTest::keyClicks(&view, QStringLiteral("b"));
  QTest::keyClicks(&FGrid->SearchPanel().Edit(), QStringLiteral("rien 1"));
  // Row 50 passes by its price, 12.5, a number that starts with 1.
  EXPECT_TRUE(QTest::qWaitFor([this] { return ShownIds() == QList<int>{50, 100, 150}; })) << ShownIds().size();
  Save(FGrid->grab().toImage(), "search-panel.png");
  FGrid->SearchPanel().CancelSearchFilter();
  FGrid->SetSearchPanelVisible(false);
  FGrid->SetOptions(FGrid->Options() - dgRowSelect);

  FGrid->SetIndicatorOptions({gioShowRowIndicatorEh, gioShowRowselCheckboxesEh, gioShowSaveAs});
  // Four rows are chosen before the sorting below, and the count after it shows that the selection
  // follows the records and not their positions.
  for (int id : {2, 3, 5, 8})
  {
    FQuery->Locate(QStringLiteral("ID"), id);
    FGrid->SelectCurrentRow();
  }
  FQuery->SetIndexFieldNames(QStringLiteral("PRICE;AMOUNT DESC"));
  // Makes a row current that is not chosen, so the picture shows both kinds.
  FQuery->Locate(QStringLiteral("ID"), 4);
  EXPECT_EQ(FGrid->Selection().Rows().Count(), 4);
  EXPECT_EQ(FGrid->Columns().FindColumn(QStringLiteral("AMOUNT"))->Title().SortMarker(), smDescending);
  FGrid->SetFooterRowCount(1);
  FGrid->SetFooterValueByFieldName(QStringLiteral("NAME"), QStringLiteral("4 rows chosen"));
  Save(FGrid->grab().toImage(), "check-boxes.png");

  QTest::mouseClick(FGrid->findChild<QWidget*>(QStringLiteral("IndicatorTitle")), Qt::LeftButton);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_TRUE(menu);
  // The menu is a window of its own: put it over the grid where it opened.
  const QPoint offset = menu->pos() - FGrid->mapToGlobal(QPoint(0, 0));
  // Large enough for the grid and for a menu that reaches past its right or lower edge. A new
  // QImage has undefined pixels, hence the white fill before painting.
  QImage picture(FGrid->size().expandedTo(QSize(offset.x() + menu->width(), offset.y() + menu->height())), QImage::Format_ARGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.drawPixmap(0, 0, FGrid->grab());
  painter.drawPixmap(offset, menu->grab());
  // Ends the painting before the image is handed on to be saved.
  painter.end();
  menu->hide();
  Save(picture, "title-menu.png");
}
