/*
 * Tests a popup that offers highlighter names in a list with a filter box above it. The popup
 * talks to its user through three callbacks, which the fixture connects to its own fields: Current
 * is what it asks for, Picked and ClosedByEsc are what it reports. Tests set Current before
 * showing the popup, then send keys to the filter box or clicks to the list.
 */
#include "app/blob/Reredure.Dialog.Popup.Highlighter.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

class HighlighterPopupTest : public ::testing::Test
{
protected:
  HighlighterPopupTest()
  {
    FOwner.resize(600, 500);
    FOwner.show();
    FPopup = new TPopupHighlighterDialog(&FOwner);
    // Reads Current at the time of the call, so a test can still change it after construction.
    FPopup->OnGetSelectedHighlighter = [this](QString& AName) { AName = Current; };
    FPopup->OnSelectHighlighter = [this](const QString& AName) { Picked = AName; };
    FPopup->OnPopupClose = [this](bool AEsc) { ClosedByEsc = AEsc; };
  }

  // Skips hidden rows, so a filter that hides items counts the same as one that removes them.
  QStringList Shown() const
  {
    QStringList names;
    for (int i = 0; i < FPopup->VirtualDrawTree->count(); ++i)
      if (!FPopup->VirtualDrawTree->item(i)->isHidden())
        names << FPopup->VirtualDrawTree->item(i)->text();
    return names;
  }
  QString Selected() const
  {
    const QListWidgetItem* item = FPopup->VirtualDrawTree->currentItem();
    // In a QListWidget the current item need not be selected, so both are required; otherwise the
    // result is a null string.
    return item && item->isSelected() ? item->text() : QString();
  }

  QWidget FOwner;
  TPopupHighlighterDialog* FPopup = nullptr;
  QString Current = QStringLiteral("XML");
  QString Picked;
  // Empty until the popup reports closing; then true for Escape and false for any other way.
  std::optional<bool> ClosedByEsc;
};

// XML sorts last, so a popup that merely selected its first row would fail.
TEST_F(HighlighterPopupTest, OpensWithTheCurrentNameSelectedAmongAllFourSorted)
{
  FPopup->show();
  EXPECT_EQ(Shown(), (QStringList{"JSON", "SQL", "Text", "XML"}));
  EXPECT_EQ(Selected(), "XML");
  FPopup->grab().save(QStringLiteral("/tmp/blob_picker.png"));
}

TEST_F(HighlighterPopupTest, TypingNarrowsTheList)
{
  FPopup->show();
  // The text matches anywhere and in either case: "s" finds JSON and SQL.
  const struct
  {
    const char* Typed;
    QStringList Expected;
  } cases[] = {{"s", {"JSON", "SQL"}}, {"xm", {"XML"}}, {"", {"JSON", "SQL", "Text", "XML"}}, {"q", {"SQL"}}};
  for (const auto& c : cases)
  {
    // Typing adds to the text already there. For the empty case, clearing alone must bring back
    // all four names.
    FPopup->ButtonedEdit->clear();
    QTest::keyClicks(FPopup->ButtonedEdit, QLatin1String(c.Typed));
    EXPECT_EQ(Shown(), c.Expected) << c.Typed;
  }
}

TEST_F(HighlighterPopupTest, EscIsReportedAndADoubleClickReportsTheName)
{
  FPopup->show();
  QTest::keyClick(FPopup->ButtonedEdit, Qt::Key_Escape);
  EXPECT_FALSE(FPopup->isVisible());
  ASSERT_TRUE(ClosedByEsc.has_value());
  EXPECT_TRUE(*ClosedByEsc);

  // Forgets the Escape, so the value checked below comes from the second closing.
  ClosedByEsc.reset();
  FPopup->show();
  QListWidgetItem* json = FPopup->VirtualDrawTree->findItems(QStringLiteral("JSON"), Qt::MatchExactly).first();
  // Item rectangles are in viewport coordinates, so the clicks go to the viewport and not to the
  // list.
  const QRect rect = FPopup->VirtualDrawTree->visualItemRect(json);
  QTest::mouseClick(FPopup->VirtualDrawTree->viewport(), Qt::LeftButton, {}, rect.center());
  QTest::mouseDClick(FPopup->VirtualDrawTree->viewport(), Qt::LeftButton, {}, rect.center());
  EXPECT_EQ(Picked, "JSON");
  EXPECT_FALSE(FPopup->isVisible());
  ASSERT_TRUE(ClosedByEsc.has_value());
  EXPECT_FALSE(*ClosedByEsc);
}

TEST_F(HighlighterPopupTest, DownFromJSONSelectsSQL)
{
  Current = QStringLiteral("JSON");
  FPopup->show();
  // The keys go to the filter box, yet the selection moves in the list, from JSON to the next name
  // in order and back.
  QTest::keyClick(FPopup->ButtonedEdit, Qt::Key_Down);
  EXPECT_EQ(Selected(), "SQL");
  QTest::keyClick(FPopup->ButtonedEdit, Qt::Key_Up);
  EXPECT_EQ(Selected(), "JSON");
}

TEST_F(HighlighterPopupTest, ASmallParentLimitsTheHeight)
{
  FOwner.resize(300, 60);
  FPopup->show();
  EXPECT_LT(FPopup->height(), 60);
}

} // namespace
