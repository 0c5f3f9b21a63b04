/*
 * Exercises a pop-up that lists a grid's columns, narrows them as text is typed and puts the
 * picked name into the grid's filter box. Each test calls Open, which builds table, source, grid,
 * filter box and pop-up in that order. Search then types into the pop-up, and Shown and Selected
 * read the outcome back from its list. A closed pop-up is expected to delete itself, so the
 * fixture holds it in a QPointer, and a test that goes on after that builds another on the same
 * grid and box.
 */
#include "app/sqleditor/Reredure.Dialog.Popup.Column.h"
#include "controls/MyControl.ComboBox.h"
#include "controls/MyControl.DBGrid.h"
#include "platform/DataSetFilter.h"
#include "platform/DataSource.h"
#include "platform/Exception.h"
#include "platform/MemTable.h"
#include "tests/support/Pictures.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window with a grid over a table of the given columns and a filter box on the grid.
class PopupColumnDialogTest : public ::testing::Test
{
protected:
  // The names become string fields, and no row is added, since the pop-up needs only the names.
  // Call it once per test: it adds to FTable's fields and gives FWindow a layout, and a widget
  // takes just one. A failed ASSERT in here ends Open, not the test that called it.
  void Open(const QStringList& AColumns)
  {
    for (const QString& column : AColumns)
      FTable.FieldDefs().Add(column, ftString, 20);
    FTable.CreateDataSet();
    FSource.SetDataSet(&FTable);
    FWindow.resize(600, 400);
    auto* layout = new QVBoxLayout(&FWindow);
    FGrid = new TMyDBGrid(&FWindow);
    FGrid->SetDataSource(&FSource);
    layout->addWidget(FGrid);
    FFilter = new TMyComboBox(FGrid);
    FFilter->setEditable(true);
    // The box is a child of the grid and outside the layout, so it is placed by hand; 10, 10
    // counts from the grid's corner.
    FFilter->setGeometry(10, 10, 300, 24);
    FWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&FWindow));
    FPopup = new TPopupColumnDialog(FGrid, FFilter);
    FPopup->Execute();
    // Lets the events queued by opening run, so that a test finds the focus and sizes settled.
    QApplication::processEvents();
  }

  QStringList Shown() const
  {
    QStringList names;
    const QAbstractItemModel& model = *FPopup->VirtualDrawTree->model();
    for (int row = 0; row < model.rowCount(); ++row)
      names.append(model.index(row, 0).data().toString());
    return names;
  }
  // An empty string means no selection. Shown().value(0) gives the same for an empty list, so the
  // two can be compared without a special case.
  QString Selected() const
  {
    const QModelIndexList selected = FPopup->VirtualDrawTree->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QString() : selected.first().data().toString();
  }
  // Typed where the test keyboard has the keys, else entered as text.
  void Search(const QString& AText)
  {
    // Without this the text would be added to the previous search. For an empty AText it is the
    // whole step, as keyClicks() then sends nothing.
    FPopup->ButtonedEdit->clear();
    bool ascii = true;
    for (const QChar c : AText)
      ascii = ascii && c.unicode() < 128;
    // One character from 128 up sends the whole text through insert(): "ä" is 228.
    if (ascii)
      QTest::keyClicks(FPopup->ButtonedEdit, AText);
    else
      FPopup->ButtonedEdit->insert(AText);
  }

  // Members are destroyed in reverse order, so FWindow goes first and takes the grid with it while
  // FSource and FTable still exist. Keep the table and source above the window.
  TMemTable FTable;
  TDataSource FSource;
  QWidget FWindow;
  // Owned by FWindow, as the filter box is by the grid, through Qt's parent and child rule;
  // nothing here deletes them.
  TMyDBGrid* FGrid = nullptr;
  TMyComboBox* FFilter = nullptr;
  // Turns null by itself when the pop-up is deleted, which is how the tests see that it has gone.
  QPointer<TPopupColumnDialog> FPopup;
};

} // namespace

TEST_F(PopupColumnDialogTest, ListsTheColumnsSortedWithoutCaseAndSelectsTheFirst)
{
  Open({QStringLiteral("NAME"), QStringLiteral("ID"), QStringLiteral("city")});
  // By character code "ID" and "NAME" would stand before "city"; this order comes only from
  // ignoring case.
  EXPECT_EQ(Shown(), (QStringList{"city", "ID", "NAME"}));
  EXPECT_EQ(Selected(), QStringLiteral("city"));
  EXPECT_TRUE(FPopup->ButtonedEdit->hasFocus());
  EXPECT_FALSE(FPopup->ActionClear->isVisible());
  EXPECT_LE(FPopup->height(), FWindow.height());
  SavePicture(*FPopup, QStringLiteral("sqleditor-column-picker.png"));
}

TEST_F(PopupColumnDialogTest, TheSearchKeepsNamesThatContainItInAnyCase)
{
  Open({QStringLiteral("NAME"), QStringLiteral("ID"), QStringLiteral("city"), QStringLiteral("paid_on"),
        QStringLiteral("Kid"), QStringLiteral("first name"), QStringLiteral("Ärger")});
  const struct
  {
    const char* Text;
    QStringList Shown;
    // False for blanks too: a single blank finds "first name" and still shows no clear button.
    bool ClearButton;
  } cases[] = {
    {"id", {"ID", "Kid", "paid_on"}, true},
    {"ID", {"ID", "Kid", "paid_on"}, true},
    {" ", {"first name"}, false},
    {"  ", {}, false},
    {"ä", {}, true},  // only a to z change case
    {"Ä", {"Ärger"}, true},
    {"xyz", {}, true},
    {"", {"city", "first name", "ID", "Kid", "NAME", "paid_on", "Ärger"}, false},
  };
  for (const auto& c : cases)
  {
    Search(QString::fromUtf8(c.Text));
    QStringList sortedShown = Shown();
    QStringList expected = c.Shown;
    // Number and presence are compared here, not order; the search for "na" after the loop checks
    // the order of its hits.
    EXPECT_EQ(Shown().size(), expected.size()) << c.Text;
    for (const QString& name : expected)
      EXPECT_TRUE(sortedShown.contains(name)) << c.Text << ": " << name.toStdString();
    EXPECT_EQ(FPopup->ActionClear->isVisible(), c.ClearButton) << c.Text;
    EXPECT_EQ(Selected(), Shown().value(0)) << c.Text;
  }
  Search(QStringLiteral("na"));
  EXPECT_EQ(Shown(), (QStringList{"first name", "NAME"}));
  // Clearing has to bring the list back from the two hits for "na" to all seven columns.
  FPopup->ActionClear->trigger();
  EXPECT_EQ(Shown().size(), 7);
}

TEST_F(PopupColumnDialogTest, PickingAppendsTheNameToTheFilterBox)
{
  Open({QStringLiteral("NAME"), QStringLiteral("ID"), QStringLiteral("city")});
  FFilter->setEditText(QStringLiteral("X = 1 AND "));
  // Leaves "city" and "ID". The first Down hands the focus to the list, and after the second the
  // selection stands on "ID".
  Search(QStringLiteral("i"));
  QTest::keyClick(FPopup->ButtonedEdit, Qt::Key_Down);
  EXPECT_TRUE(FPopup->VirtualDrawTree->hasFocus());
  QTest::keyClick(FPopup->VirtualDrawTree, Qt::Key_Down);
  EXPECT_EQ(Selected(), QStringLiteral("ID"));
  QTest::keyClick(FPopup->VirtualDrawTree, Qt::Key_Return);
  QApplication::processEvents();
  // With no event loop running, processEvents() leaves deferred deletes in the queue, so they are
  // sent by type here; only then can FPopup be null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(FPopup.isNull());
  EXPECT_EQ(FFilter->currentText(), QStringLiteral("X = 1 AND ID"));
  // "X = 1 AND " has 10 characters and "ID" adds 2, so the cursor stands behind the name, ready
  // for the user to type on.
  EXPECT_EQ(FFilter->lineEdit()->cursorPosition(), 12);
  EXPECT_FALSE(FFilter->lineEdit()->hasSelectedText());
}

TEST_F(PopupColumnDialogTest, ANameThatCannotStandBareIsPickedInQuotesAndFilters)
{
  Open({QStringLiteral("first name"), QStringLiteral("Say \"hi\""), QStringLiteral("ID"), QStringLiteral("Null"),
        QStringLiteral("true")});
  const struct
  {
    // Each search matches a single column, so Down and Return pick it without moving the
    // selection.
    const char* Search;
    // A quote inside the name is doubled: Say "hi" is picked as "Say ""hi""", outer quotes
    // included.
    const char* Picked;
    const char* Column;
  } cases[] = {
    {"first", "\"first name\"", "first name"},
    {"say", "\"Say \"\"hi\"\"\"", "Say \"hi\""},
    {"id", "ID", "ID"},
    // Bare, the filter would read these as its own words.
    {"nul", "\"Null\"", "Null"},
    {"tru", "\"true\"", "true"},
  };
  for (const auto& c : cases)
  {
    FFilter->setEditText(QString());
    // Once the pop-up of the previous case has been deleted, a new one is opened the way Open does
    // it.
    if (!FPopup)
    {
      FPopup = new TPopupColumnDialog(FGrid, FFilter);
      FPopup->Execute();
      QApplication::processEvents();
    }
    Search(QLatin1String(c.Search));
    QTest::keyClick(FPopup->ButtonedEdit, Qt::Key_Down);
    QTest::keyClick(FPopup->VirtualDrawTree, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(FFilter->currentText(), QString::fromUtf8(c.Picked)) << c.Search;
    // The filter box reads the pick as that column: only its value is null.
    const int column = FTable.FieldDefs().IndexOf(QString::fromUtf8(c.Column));
    try
    {
      // The first lambda turns a name in the expression into a field index, the second an index
      // into a value. Read as a word of the filter language, Null would not lead to the column's
      // index.
      const TFilterExpression expression(FFilter->currentText() + QStringLiteral(" IS NULL"),
                                         [this](const QString& AName) { return FTable.FieldDefs().IndexOf(AName); });
      EXPECT_TRUE(expression.Evaluate([column](int AIndex) { return AIndex == column ? QVariant() : QVariant(1); }, false))
        << c.Search;
    }
    catch (const Exception& e)
    {
      // Catching the exception fails this case alone, and the remaining ones still run.
      ADD_FAILURE() << c.Search << ": " << e.Message().toStdString();
    }
  }
}

TEST_F(PopupColumnDialogTest, EscapeClosesWithoutAPickAndNothingSelectedPicksNothing)
{
  Open({QStringLiteral("NAME"), QStringLiteral("ID")});
  FFilter->setEditText(QStringLiteral("X"));
  QTest::keyClick(FPopup->ButtonedEdit, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(FPopup.isNull());
  EXPECT_EQ(FFilter->currentText(), QStringLiteral("X"));

  FPopup = new TPopupColumnDialog(FGrid, FFilter);
  FPopup->Execute();
  // Neither column contains "none", so the list is empty: Return has no name to hand over, yet it
  // still closes the pop-up.
  Search(QStringLiteral("none"));
  QTest::keyClick(FPopup->ButtonedEdit, Qt::Key_Down);
  QTest::keyClick(FPopup->VirtualDrawTree, Qt::Key_Return);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(FPopup.isNull());
  EXPECT_EQ(FFilter->currentText(), QStringLiteral("X"));
}

TEST_F(PopupColumnDialogTest, ManyColumnsMakeAPopupAsHighAsItsParentAtMost)
{
  QStringList columns;
  // Padding to three digits gives COLUMN_000 to COLUMN_199, far more rows than a window 400 pixels
  // high can show.
  for (int i = 0; i < 200; ++i)
    columns.append(QStringLiteral("COLUMN_%1").arg(i, 3, 10, QLatin1Char('0')));
  Open(columns);
  EXPECT_EQ(Shown().size(), 200);
  EXPECT_LE(FPopup->height(), FWindow.height());
  // Under the filter box, 3 pixels down; the platform may shift a top-level window by
  // its frame's width.
  const QPoint corner = FFilter->mapToGlobal(QPoint(0, FFilter->height() + 3));
  // Sideways and downward shift are added together, so 4 pixels is the limit for both.
  EXPECT_LE((FPopup->geometry().topLeft() - corner).manhattanLength(), 4);
}

TEST_F(PopupColumnDialogTest, APopupTallerThanTheRoomBelowTheBoxStaysOnTheScreen)
{
  QStringList columns;
  for (int i = 0; i < 200; ++i)
    columns.append(QStringLiteral("COLUMN_%1").arg(i, 3, 10, QLatin1Char('0')));
  Open(columns);
  // This pop-up was sized for the small window, so it makes way for one opened after the window
  // has grown.
  FPopup->close();
  QApplication::processEvents();
  // A window filling the screen, with the filter box well below its top.
  const QRect screen = FWindow.screen()->availableGeometry();
  FWindow.setGeometry(screen);
  // About two thirds of the screen remain below the box, too little for a list as high as the
  // window.
  FFilter->move(10, screen.height() / 3);
  QApplication::processEvents();
  FPopup = new TPopupColumnDialog(FGrid, FFilter);
  FPopup->Execute();
  QApplication::processEvents();

  // Rules out a pop-up that fits on the screen merely by being small.
  EXPECT_GT(FPopup->height(), screen.height() / 2) << "the list uses the room the window gives";
  // The platform may shift a top-level window by its frame's width.
  const QRect reachable = screen.adjusted(-4, -4, 4, 4);
  EXPECT_TRUE(reachable.contains(FPopup->geometry()))
    << "pop-up at " << FPopup->geometry().y() << ", " << FPopup->geometry().height() << " high";
  QTest::keyClick(FPopup->ButtonedEdit, Qt::Key_Down);
  QTest::keyClick(FPopup->VirtualDrawTree, Qt::Key_End);
  QListView& list = *FPopup->VirtualDrawTree;
  // visualRect() counts from the viewport's corner, hence the mapping to global coordinates before
  // the comparison with the screen.
  const QRect last = list.visualRect(list.currentIndex());
  ASSERT_EQ(list.currentIndex().data().toString(), QStringLiteral("COLUMN_199"));
  EXPECT_TRUE(reachable.contains(QRect(list.viewport()->mapToGlobal(last.topLeft()), last.size())))
    << "the last column can be seen";
}
