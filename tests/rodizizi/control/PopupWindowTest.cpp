/*
 * Tests that a popup window appears, moves and hides without taking the focus from the editor it
 * was opened for. The fixture shows an active window with a focused line edit; the tests then open
 * a popup over it, let Qt process the pending events and check geometry and focus.
 */
#include "rodizizi/control/Rodizizi.PopupWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window whose line edit stands in for the editor and holds the focus.
class PopupWindowTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    new QVBoxLayout(&FWindow);
    FWindow.layout()->addWidget(FEditor);
    FWindow.setGeometry(50, 50, 300, 200);
    FWindow.show();
    QApplication::setActiveWindow(&FWindow);
    FEditor->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&FWindow));
    ASSERT_EQ(QApplication::focusWidget(), FEditor);
  }

  QWidget FWindow;
  // A child of FWindow, which deletes it. FWindow has to be declared first, as this initializer
  // uses it.
  QLineEdit* FEditor = new QLineEdit(&FWindow);
};

}  // namespace

TEST_F(PopupWindowTest, StartsHiddenAndShowsAtThePointWithoutTakingTheFocus)
{
  TRodiziziPopupWindow popup(FEditor);
  popup.resize(120, 80);
  EXPECT_FALSE(popup.isVisible());
  EXPECT_TRUE(popup.isWindow());

  popup.ShowPopup(QPoint(100, 140));
  QApplication::processEvents();
  EXPECT_TRUE(popup.isVisible());
  EXPECT_EQ(popup.pos(), QPoint(100, 140));
  EXPECT_EQ(QApplication::focusWidget(), FEditor);
  EXPECT_EQ(QApplication::activeWindow(), &FWindow);

  // A click can activate a window and move the focus, so the popup has to withstand one too.
  QTest::mouseClick(&popup, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), FEditor);

  popup.HidePopup();
  QApplication::processEvents();
  EXPECT_FALSE(popup.isVisible());
  EXPECT_EQ(QApplication::focusWidget(), FEditor);
}

TEST_F(PopupWindowTest, ShowingAgainMovesThePopupAndKeepsItsSize)
{
  TRodiziziPopupWindow popup(FEditor);
  popup.resize(120, 80);
  popup.ShowPopup(QPoint(100, 140));
  popup.ShowPopup(QPoint(220, 60));
  QApplication::processEvents();
  EXPECT_EQ(popup.geometry(), QRect(220, 60, 120, 80));
  EXPECT_EQ(QApplication::focusWidget(), FEditor);
}
