/*
 * Operates the item list dialog through its actions and checks the items, the current row and
 * which actions are enabled. Most tests share the fixture's dialog, shown without blocking, so the
 * test body can trigger actions and look at the result at once. The last test runs dialogs
 * modally, as a caller would: items are copied in, the user's part is played by a callback, and
 * they are copied back only after OK.
 */
#include "app/core/Reredure.Dialog.ItemList.h"

#include "controls/MyControl.Edit.h"
#include "controls/MyControl.SideBar.h"
#include "controls/RoRuvazo.Dialog.InputQuery.h"
#include "platform/Action.h"
#include "tests/app/core/ModalDialogs.h"
#include "tests/support/QStringPrint.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// SetUp makes a new dialog without a parent for each test, and the unique_ptr owns it.
class DialogItemListTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FDialog = std::make_unique<TItemListDialog>(nullptr);
    FDialog->setWindowTitle(QStringLiteral("Server items"));
  }

  // The items go in before show, because the dialog selects the first row when it is shown.
  void Fill(const QStringList& AItems)
  {
    FDialog->ListBox->addItems(AItems);
    FDialog->show();
  }
  QStringList Items() const
  {
    QStringList items;
    for (int i = 0; i < FDialog->ListBox->count(); ++i)
      items << FDialog->ListBox->item(i)->text();
    return items;
  }
  // "Insert", answered with the text typed into the input query.
  void Insert(const QString& AText)
  {
    // Prepared before the trigger, which blocks until the query has closed. The text is captured
    // by value, so the callback does not depend on the caller's string.
    WhenModalShown([AText](QWidget& AQuery) {
      auto& query = dynamic_cast<TInputQueryDialog&>(AQuery);
      EXPECT_EQ(query.windowTitle(), QStringLiteral("Insert"));
      EXPECT_EQ(query.width(), 300);
      QTest::keyClicks(query.EditValue, AText);
      QTest::mouseClick(query.ButtonOK, Qt::LeftButton);
    });
    FDialog->ActionInsert->trigger();
  }
  // One digit per action in the order Insert, Delete, ClearAll, MoveUp, MoveDown, Sort. "100000"
  // is an empty list, where only Insert is possible; "111010" is a single selected item, with
  // MoveUp and Sort off.
  QString Enabled() const
  {
    QString flags;
    for (const TAction* action : {FDialog->ActionInsert, FDialog->ActionDelete, FDialog->ActionClearAll,
                                  FDialog->ActionMoveUp, FDialog->ActionMoveDown, FDialog->ActionSort})
      flags += action->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return flags;
  }

  std::unique_ptr<TItemListDialog> FDialog;
};

} // namespace

TEST_F(DialogItemListTest, InsertIntoAnEmptyListAddsTheOnlyItem)
{
  Fill({});
  EXPECT_EQ(Enabled(), QStringLiteral("100000"));
  EXPECT_FALSE(FDialog->SideBar->Opened()) << "the bar starts closed";
  EXPECT_EQ(FDialog->SideBar->ToggleButton()->toolTip(), QStringLiteral("Show captions"));
  Insert(QStringLiteral("alpha"));
  EXPECT_EQ(Items(), QStringList({QStringLiteral("alpha")}));
  EXPECT_EQ(FDialog->ListBox->currentRow(), 0);
  EXPECT_EQ(Enabled(), QStringLiteral("111010")) << "one item: no move up, no sort";

  // Cancelling the query inserts nothing.
  WhenModalShown([](QWidget& AQuery) { QTest::keyClick(&AQuery, Qt::Key_Escape); });
  FDialog->ActionInsert->trigger();
  EXPECT_EQ(Items(), QStringList({QStringLiteral("alpha")}));
}

TEST_F(DialogItemListTest, SortOnceIgnoringCaseThenInsertBeforeTheSelection)
{
  Fill({QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("c")});
  EXPECT_EQ(FDialog->ListBox->currentRow(), 0) << "the first item is selected on show";
  EXPECT_EQ(Enabled(), QStringLiteral("111111"));
  FDialog->ActionSort->trigger();
  EXPECT_EQ(Items(), QStringList({QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")}));
  // Sorting can move the current item, so the row is set again; the insert then goes in front of
  // "A".
  FDialog->ListBox->setCurrentRow(0);
  Insert(QStringLiteral("d"));
  EXPECT_EQ(Items(), QStringList({QStringLiteral("d"), QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")}))
    << "the list is not kept sorted";
  // Row -1 means no current item, the case in which an insert has no place to go before and
  // appends.
  FDialog->ListBox->setCurrentRow(-1);
  Insert(QStringLiteral("e"));
  EXPECT_EQ(Items().last(), QStringLiteral("e")) << "without a selection at the end";
  FDialog->SideBar->SetOpened(true);
  // Lets the pending layout and paint events run, so that the picture shows the opened bar.
  QCoreApplication::processEvents();
  FDialog->grab().save(QStringLiteral("/tmp/reredure_item_list.png"));
}

TEST_F(DialogItemListTest, MovesDeleteAndClearAll)
{
  Fill({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
  FDialog->ListBox->setCurrentRow(2);
  // The action may be triggered on the last row, where it changes nothing.
  FDialog->ActionMoveDown->trigger();
  EXPECT_EQ(Items(), QStringList({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}))
    << "the last stays last";
  // From row 2 the first step gives one, three, two and the second three, one, two. The third
  // finds the item at the top already and must leave the list alone.
  FDialog->ActionMoveUp->trigger();
  FDialog->ActionMoveUp->trigger();
  FDialog->ActionMoveUp->trigger();
  EXPECT_EQ(Items(), QStringList({QStringLiteral("three"), QStringLiteral("one"), QStringLiteral("two")}));
  EXPECT_EQ(FDialog->ListBox->currentRow(), 0) << "the moved item stays selected";
  FDialog->ActionMoveDown->trigger();
  EXPECT_EQ(Items(), QStringList({QStringLiteral("one"), QStringLiteral("three"), QStringLiteral("two")}));
  EXPECT_EQ(FDialog->ListBox->currentItem()->text(), QStringLiteral("three"));
  // Deletes "three", since the selection has followed the item through the moves.
  FDialog->ActionDelete->trigger();
  EXPECT_EQ(Items(), QStringList({QStringLiteral("one"), QStringLiteral("two")}));
  FDialog->ActionClearAll->trigger();
  EXPECT_TRUE(Items().isEmpty());
  EXPECT_EQ(Enabled(), QStringLiteral("100000"));

  // The toggle button changes state, tool tip and width together: 120 wide when open, 40 when
  // closed.
  QTest::mouseClick(FDialog->SideBar->ToggleButton(), Qt::LeftButton);
  EXPECT_TRUE(FDialog->SideBar->Opened());
  EXPECT_EQ(FDialog->SideBar->ToggleButton()->toolTip(), QStringLiteral("Hide captions"));
  EXPECT_EQ(FDialog->SideBar->width(), 120);
  QTest::mouseClick(FDialog->SideBar->ToggleButton(), Qt::LeftButton);
  EXPECT_EQ(FDialog->SideBar->width(), 40);
}

TEST_F(DialogItemListTest, OkGivesTheItemsBackAndCancelLeavesTheCallersItems)
{
  QComboBox box;
  box.addItems({QStringLiteral("x"), QStringLiteral("y")});
  // Plays the caller: fills a dialog from the combo box, runs it, and rebuilds the box from the
  // dialog's list. Leaving before box.clear() when the dialog was not accepted is what keeps the
  // caller's items after Cancel or Escape.
  const auto edit = [&box](const std::function<void(TItemListDialog&)>& AUser) {
    TItemListDialog dialog(nullptr);
    for (int i = 0; i < box.count(); ++i)
      dialog.ListBox->addItem(box.itemText(i));
    WhenModalShown([&AUser](QWidget& ADialog) { AUser(dynamic_cast<TItemListDialog&>(ADialog)); });
    if (dialog.ShowModal() != QDialog::Accepted)
      return;
    box.clear();
    for (int i = 0; i < dialog.ListBox->count(); ++i)
      box.addItem(dialog.ListBox->item(i)->text());
  };
  edit([](TItemListDialog& ADialog) {
    ADialog.ActionClearAll->trigger();
    QTest::mouseClick(ADialog.ButtonCancel, Qt::LeftButton);
  });
  EXPECT_EQ(box.count(), 2);
  edit([](TItemListDialog& ADialog) {
    ADialog.ActionDelete->trigger();
    QTest::keyClick(&ADialog, Qt::Key_Escape);
  });
  EXPECT_EQ(box.count(), 2);
  // The first item is selected on show, so Delete takes "x" and OK hands back only "y".
  edit([](TItemListDialog& ADialog) {
    ADialog.ActionDelete->trigger();
    QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
  });
  ASSERT_EQ(box.count(), 1);
  EXPECT_EQ(box.itemText(0), QStringLiteral("y"));
}
