#include "tests/controls/MyDBGridFixture.h"

#include "platform/DBGrid.Header.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QTest>

namespace {

// Pictures of the grid's main states, for a person to look at.
class MyDBGridPicturesTest : public MyDBGridTest
{
protected:
  void SetUp() override
  {
    MyDBGridTest::SetUp();
    for (int i = 1; i <= 30; ++i)
      Add({{"ID", i}, {"CODE", QStringLiteral("C%1").arg(i * 7)}, {"NAME", i % 10 == 0 ? QStringLiteral("O'Brien %1").arg(i) : QStringLiteral("row %1").arg(i)},
           {"PRICE", i * 1.25}, {"BIG", qint64(i) * 100000}});
    FTable.First();
    FGrid->SetOptions(FGrid->Options() + dgAlwaysShowSelection);
    FGrid->resize(560, 260);
    FGrid->show();
    QDir().mkpath(Folder());
  }
  static QString Folder() { return QDir::temp().filePath(QStringLiteral("reredure-datagrid")); }
  void Save(const QImage& AImage, const char* AName)
  {
    const QString path = QDir(Folder()).filePath(QLatin1String(AName));
    EXPECT_FALSE(AImage.isNull());
    EXPECT_TRUE(AImage.save(path)) << path.toStdString();
  }
};

} // namespace

TEST_F(MyDBGridPicturesTest, RendersTheFilterRowTheSearchTheCheckBoxesAndTheTitleMenu)
{
  FGrid->SetFilterRowVisible(true);
  FGrid->SetColumnFilterText(*FGrid->Columns().FindColumn(QStringLiteral("NAME")), QStringLiteral("O'Brien"));
  FGrid->SetColumnFilterText(*FGrid->Columns().FindColumn(QStringLiteral("ID")), QStringLiteral(">= 10"));
  auto& header = *static_cast<TDBGridTitle*>(View().horizontalHeader());
  QTest::mouseMove(header.viewport(), header.FilterRect(ColumnOf("CODE")).center());
  EXPECT_EQ(ShownIds(), (QList<int>{10, 20, 30}));
  Save(FGrid->grab().toImage(), "filter-row.png");
  FGrid->SetFilterRowVisible(false);

  FGrid->SetOptions(FGrid->Options() + dgRowSelect);
  FGrid->SetSearchPanelVisible(true);
  View().setFocus();
  QTest::keyClicks(&View(), QStringLiteral("b"));
  QTest::keyClicks(&FGrid->SearchPanel().Edit(), QStringLiteral("rien"));
  EXPECT_EQ(ShownIds(), (QList<int>{10, 20, 30}));
  Save(FGrid->grab().toImage(), "search-panel.png");
  FGrid->SearchPanel().CancelSearchFilter();
  FGrid->SetSearchPanelVisible(false);
  FGrid->SetOptions(FGrid->Options() - dgRowSelect);

  FGrid->SetIndicatorOptions({gioShowRowIndicatorEh, gioShowRowselCheckboxesEh, gioShowSaveAs});
  for (int id : {2, 3, 5, 8})
  {
    FTable.Locate(QStringLiteral("ID"), id);
    FGrid->SelectCurrentRow();
  }
  FTable.SetIndexFieldNames(QStringLiteral("CODE;ID DESC"));
  FTable.Locate(QStringLiteral("ID"), 4);
  EXPECT_EQ(FGrid->Selection().Rows().Count(), 4);
  FGrid->SetFooterRowCount(1);
  FGrid->SetFooterValueByFieldName(QStringLiteral("NAME"), QStringLiteral("4 rows chosen"));
  Save(FGrid->grab().toImage(), "check-boxes.png");

  QTest::mouseClick(FGrid->findChild<QWidget*>(QStringLiteral("IndicatorTitle")), Qt::LeftButton);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_TRUE(menu);
  // The menu is a window of its own: put it over the grid where it opened.
  const QPoint offset = menu->pos() - FGrid->mapToGlobal(QPoint(0, 0));
  QImage picture(FGrid->size().expandedTo(QSize(offset.x() + menu->width(), offset.y() + menu->height())), QImage::Format_ARGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.drawPixmap(0, 0, FGrid->grab());
  painter.drawPixmap(offset, menu->grab());
  painter.end();
  menu->hide();
  Save(picture, "title-menu.png");
}
