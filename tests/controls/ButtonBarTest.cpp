/*
 * Drives a button bar in a real window and checks its layout, names, action links, drop-down
 * menus, counters and scrolling. The fixture puts a new bar into a shown window for each test; the
 * test fills it from a short pattern, changes the items and reads back the widgets that the bar
 * keeps for them. A press that opens a menu returns only after the menu has closed, so the menu
 * tests arrange the closing beforehand, with a timer that fires while the menu is open.
 */
#include "controls/ButtonBar.Control.h"
#include "platform/Action.h"
#include "platform/ImageList.h"
#include "tests/support/QStringPrint.h"

#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window with a bar at its top, as the print preview has it.
class ButtonBarTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    auto* layout = new QVBoxLayout(&FWindow);
    layout->setContentsMargins(0, 0, 0, 0);
    FBar = new TButtonBar;
    layout->addWidget(FBar);
    // The stretch takes the rest of the height and so holds the bar at the top.
    layout->addStretch();
    FWindow.resize(700, 120);
    FWindow.show();
    // A fatal failure in SetUp keeps the test body from running on a window that never appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&FWindow));
  }

  // Items from a pattern: B a visible button, b a hidden one, D a divider.
  void Build(const char* APattern)
  {
    FBar->Items().BeginUpdate();
    // Items are appended, so a test that builds a second time clears the bar first. On an empty
    // bar the position in the pattern is the item's index, which also goes into the caption: "BDb"
    // gives Item 0, Item 1 and Item 2.
    for (const char* c = APattern; *c; ++c)
    {
      TButtonBarCollectionItem& item = FBar->Items().Add();
      item.SetStyle(*c == 'D' ? stDivider : stButton);
      item.SetVisible(*c != 'b');
      item.SetCaption(QStringLiteral("Item %1").arg(c - APattern));
    }
    FBar->Items().EndUpdate();
  }

  // The dividers' visibility, "1" shown and "0" hidden, in order.
  QString Dividers() const
  {
    QString result;
    // Asks for isHidden and not isVisible, because isVisible would also depend on whether the
    // parents are shown.
    for (int i = 0; i < FBar->Items().Count(); ++i)
      if (FBar->GetItem(i).Style() == stDivider)
        result += FBar->GetItem(i).Button()->isHidden() ? QLatin1Char('0') : QLatin1Char('1');
    return result;
  }

  // Measured in the bar's own font, so that the expected widths hold whatever font the platform
  // supplies.
  int TextWidth(const QString& AText) const { return QFontMetrics(FBar->font()).horizontalAdvance(AText); }

  QWidget FWindow;
  // Belongs to FWindow once it is in the layout.
  TButtonBar* FBar = nullptr;
};

// Closes the menu that opens next, as a click outside it would, with the pointer at
// AGlobalPos.
void CloseMenuWithPointerAt(QMenu& AMenu, const QPoint& AGlobalPos)
{
  // The signal comes before the menu is on the screen, so the closing waits for a zero timer,
  // which runs in the menu's own event loop. The pointer is moved first, because the bar judges by
  // its position at closing time. The connection serves one opening; each further press that opens
  // the menu needs a new call, or nothing would close it.
  QObject::connect(&AMenu, &QMenu::aboutToShow, &AMenu, [&AMenu, AGlobalPos] {
    QTimer::singleShot(0, &AMenu, [&AMenu, AGlobalPos] {
      QCursor::setPos(AGlobalPos);
      AMenu.close();
    });
  }, Qt::SingleShotConnection);
}

} // namespace

TEST_F(ButtonBarTest, DividersShowOnlyBetweenButtons)
{
  // A divider shows only if a visible button stands before it and another after it, and only the
  // first of several dividers in the same gap shows. In "BDbDB" the hidden button does not
  // separate the two dividers, so the result is "10"; in "BbDbB" the hidden buttons are passed
  // over and the divider shows.
  struct
  {
    const char* Pattern;
    const char* Dividers;
  } const cases[] = {
    {"BDDB", "10"}, {"BD", "0"}, {"bDB", "0"}, {"DB", "0"}, {"BDbDB", "10"},
    {"BDBDb", "10"}, {"BDBDB", "11"}, {"BbDbB", "1"}, {"DDD", "000"},
  };
  for (const auto& c : cases)
  {
    FBar->Clear();
    Build(c.Pattern);
    EXPECT_EQ(Dividers(), QLatin1String(c.Dividers)) << c.Pattern;
  }
  // Showing a hidden button brings the divider before it back.
  FBar->Clear();
  Build("BDb");
  EXPECT_EQ(Dividers(), QStringLiteral("0"));
  FBar->GetItem(2).SetVisible(true);
  EXPECT_EQ(Dividers(), QStringLiteral("1"));
}

TEST_F(ButtonBarTest, PlacesButtonsAndDividersOneAfterAnother)
{
  Build("BDbBD");
  const auto left = [&](int AIndex) { return FBar->GetItem(AIndex).Button()->geometry().left(); };
  EXPECT_EQ(left(0), 0);
  EXPECT_EQ(FBar->GetItem(0).Button()->width(), 38);
  EXPECT_EQ(FBar->GetItem(0).Button()->height(), 40);
  // The first button is 38 wide and the divider's margin is 3, so the divider starts at 41.
  EXPECT_EQ(left(1), 38 + 3) << "a divider keeps its margins";
  EXPECT_EQ(FBar->GetItem(1).Button()->width(), 8);
  // The same margin of 3 is kept above and below the divider.
  EXPECT_EQ(FBar->GetItem(1).Button()->height(), 40 - 6);
  EXPECT_EQ(left(3), 38 + 3 + 8 + 3) << "the hidden button takes no room";
  // A shown divider takes 3 + 8 + 3 = 14. The divider at the end has no button after it, so it is
  // hidden and adds nothing: 38 + 14 + 38 = 90.
  EXPECT_EQ(FBar->ButtonPanel()->width(), 38 + 14 + 38);
  EXPECT_TRUE(FBar->GetItem(0).Button()->text().isEmpty()) << "captions are off";
}

TEST_F(ButtonBarTest, CaptionsWidenButtonsAndAreFormatted)
{
  FBar->SetOptions({opShowCaptions, opShowHints});
  Build("BB");
  TButtonBarCollectionItem& wide = FBar->GetItem(0);
  wide.SetCaption(QStringLiteral("Print preview"));
  wide.SetHint(QStringLiteral("Print preview"));
  FBar->GetItem(1).SetCaption(QStringLiteral("Go"));
  FBar->GetItem(1).SetHint(QStringLiteral("Go to the page"));
  EXPECT_EQ(wide.Button()->text(), QStringLiteral("Print preview"));
  // The caption gets 6 pixels on either side.
  EXPECT_EQ(wide.Button()->width(), TextWidth(QStringLiteral("Print preview")) + 2 * 6);
  // The short caption needs less than the least width, so the button stays at 38.
  EXPECT_EQ(FBar->GetItem(1).Button()->width(), 38);
  EXPECT_EQ(FBar->GetItem(1).Button()->geometry().left(), wide.Button()->width());
  // A hint that only repeats the caption is not shown.
  EXPECT_TRUE(wide.Button()->toolTip().isEmpty());
  EXPECT_EQ(FBar->GetItem(1).Button()->toolTip(), QStringLiteral("Go to the page"));

  wide.SetCaption(QStringLiteral("&Open..."));
  EXPECT_EQ(wide.Button()->text(), QStringLiteral("&Open..."));
  // Without opShowHints the tool tips go as well, which the check on the second button relies on.
  FBar->SetOptions({opShowCaptions, opFormatCaptions});
  EXPECT_EQ(FBar->GetItem(0).Button()->text(), QStringLiteral("Open"));
  EXPECT_TRUE(FBar->GetItem(1).Button()->toolTip().isEmpty()) << "hints are off";
  // The ampersand and each run of dots are removed, also in the middle of the caption.
  EXPECT_EQ(FBar->FormatButtonCaption(QStringLiteral("&Save as... now...")), QStringLiteral("Save as now"));

  // Defaults rebuild the buttons.
  FBar->Defaults().SetButtonSize(60);
  // The button size is the least width of a captioned button, so this one grows from 38 to 60.
  EXPECT_EQ(FBar->GetItem(1).Button()->width(), 60);
}

TEST_F(ButtonBarTest, NamesAreUniqueAndFoundIgnoringCase)
{
  Build("BDB");
  TButtonBarCollectionItem& first = FBar->GetItem(0);
  // Blanks around a name are cut off before it is stored.
  first.SetName(QStringLiteral("  Print  "));
  EXPECT_EQ(first.Name(), QStringLiteral("Print"));
  EXPECT_EQ(first.DisplayName(), QStringLiteral("Print"));
  EXPECT_EQ(FBar->GetItem(1).DisplayName(), QStringLiteral("----------"));
  EXPECT_EQ(FBar->GetItem(2).DisplayName(), QStringLiteral("(unnamed)"));
  try
  {
    // Names are compared without regard to case, so "print" collides with "Print".
    FBar->GetItem(2).SetName(QStringLiteral("print"));
    ADD_FAILURE() << "a duplicate name was taken";
  }
  catch (const EButtonBarException& e)
  {
    EXPECT_EQ(e.Message(), QStringLiteral("String list does not allow duplicates"));
  }
  // The refused name leaves the item as it was.
  EXPECT_TRUE(FBar->GetItem(2).Name().isEmpty());
  FBar->GetItem(1).SetName(QStringLiteral("Print"));  // a divider may share it
  // The divider now has the same name, but the search returns the button.
  EXPECT_EQ(&FBar->GetItemByName(QStringLiteral("PRINT")), &first);
  EXPECT_EQ(FBar->GetControlByName(QStringLiteral("print")), first.Button());
  EXPECT_EQ(FBar->FindItemByName(QStringLiteral("Zoom")), nullptr);
  try
  {
    FBar->GetItemByName(QStringLiteral("Zoom"));
    ADD_FAILURE() << "an unknown name was found";
  }
  catch (const EButtonBarException& e)
  {
    EXPECT_EQ(e.Message(), QStringLiteral("No item found with name \"Zoom\""));
  }
  // Clearing a name is no duplicate, although the third item has an empty name too.
  first.SetName(QString());
  EXPECT_TRUE(first.Name().isEmpty());
}

TEST_F(ButtonBarTest, ActionLinks)
{
  TAction action;
  action.setObjectName(QStringLiteral("ActionPrintAction"));
  action.setText(QStringLiteral("&Print..."));
  action.SetHint(QStringLiteral("Print the document"));
  action.SetImageIndex(3);
  int runs = 0;
  action.OnExecute = [&](TAction&) { ++runs; };
  FBar->SetOptions({opShowCaptions, opShowHints, opFormatCaptions});
  Build("B");
  TButtonBarCollectionItem& item = FBar->GetItem(0);
  item.SetAction(&action);
  // The name comes from the action's object name without its leading "Action"; the same word at
  // the end stays.
  EXPECT_EQ(item.Name(), QStringLiteral("PrintAction"));
  // The item keeps the caption as the action has it; only the button's text is formatted.
  EXPECT_EQ(item.Caption(), QStringLiteral("&Print..."));
  EXPECT_EQ(item.Button()->text(), QStringLiteral("Print"));
  EXPECT_EQ(item.Hint(), QStringLiteral("Print the document"));
  EXPECT_EQ(item.ImageIndex(), 3);
  QTest::mouseClick(item.Button(), Qt::LeftButton);
  EXPECT_EQ(runs, 1);

  // Settings still equal to the action's follow it.
  action.setText(QStringLiteral("&Print again..."));
  EXPECT_EQ(item.Button()->text(), QStringLiteral("Print again"));
  // The enabled and visible states are passed on to the button too.
  action.setEnabled(false);
  EXPECT_FALSE(item.Button()->isEnabled());
  action.setEnabled(true);
  action.setVisible(false);
  EXPECT_TRUE(item.Button()->isHidden());
  // Shown again, because the button is clicked once more further down.
  action.setVisible(true);
  // One set on the item's own does not.
  item.SetHint(QStringLiteral("My own hint"));
  action.SetHint(QStringLiteral("Another hint"));
  EXPECT_EQ(item.Hint(), QStringLiteral("My own hint"));

  // An OnClick of the item's own runs instead of the action.
  int clicks = 0;
  item.OnClick = [&](TButtonBarCollectionItem& ASender) {
    EXPECT_EQ(&ASender, &item);
    ++clicks;
  };
  QTest::mouseClick(item.Button(), Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
  // Still 1 from the first click: the action did not run a second time.
  EXPECT_EQ(runs, 1);

  // The name is found without regard to case. Hiding also cuts the link to the action.
  FBar->HideButtons({QStringLiteral("printaction")});
  EXPECT_EQ(item.Action(), nullptr);
  EXPECT_TRUE(item.Button()->isHidden());
}

TEST_F(ButtonBarTest, DropdownButtonOpensItsMenuAndThePressThatClosesItDoesNotReopen)
{
  QMenu menu;
  menu.addAction(QStringLiteral("A4"));
  menu.addAction(QStringLiteral("Letter"));
  int opens = 0;
  QObject::connect(&menu, &QMenu::aboutToShow, [&] { ++opens; });
  int before = 0;
  FBar->OnBeforeMenuDropdown = [&](TButtonBarControl&) { ++before; };
  Build("B");
  TButtonBarCollectionItem& item = FBar->GetItem(0);
  item.SetDropdownMenu(&menu);
  item.Dropdown().SetVisible(true);
  TButtonBarControl* button = item.Button();
  EXPECT_TRUE(button->DropdownButtonVisible());
  EXPECT_EQ(item.DropdownButton(), nullptr) << "without a handler the whole button drops the menu";
  // The arrow drawn inside the button adds 16 to its width of 38.
  EXPECT_EQ(button->width(), 38 + 16);

  // Taken in screen coordinates, as the pointer is placed on the screen and not within the window.
  const QPoint over = button->mapToGlobal(button->rect().center());
  // Leaving the pointer over the button makes the closing look like a press on the button itself,
  // which is why the following press is swallowed.
  CloseMenuWithPointerAt(menu, over);
  QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(before, 1);
  // The press that closed the menu reaches the button afterwards.
  QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
  EXPECT_EQ(opens, 1);
  // The next press opens it again; closed with the pointer elsewhere, the one after
  // opens it too.
  CloseMenuWithPointerAt(menu, over + QPoint(500, 500));
  QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
  EXPECT_EQ(opens, 2);
  CloseMenuWithPointerAt(menu, over + QPoint(500, 500));
  QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
  EXPECT_EQ(opens, 3);
}

TEST_F(ButtonBarTest, SplitButtonRunsItsActionAndOpensTheMenuFromItsArrow)
{
  QMenu menu;
  menu.addAction(QStringLiteral("Portrait"));
  int opens = 0;
  QPoint openedAt;
  // This connection stays for the whole test and closes the menu at each opening. The position is
  // read in the timer, once the menu is on the screen.
  QObject::connect(&menu, &QMenu::aboutToShow, [&] {
    ++opens;
    QTimer::singleShot(0, &menu, [&] {
      openedAt = menu.pos();
      menu.close();
    });
  });
  TAction action;
  int runs = 0;
  action.OnExecute = [&](TAction&) { ++runs; };
  TAction menuOnly;
  FBar->SetOptions({opShowCaptions});
  Build("BB");
  TButtonBarCollectionItem& split = FBar->GetItem(0);
  split.SetAction(&action);
  split.SetCaption(QStringLiteral("Orientation"));
  split.SetDropdownMenu(&menu);
  split.Dropdown().SetVisible(true);
  // Fatal checks, because both pointers are used below.
  ASSERT_NE(split.ButtonPanel(), nullptr);
  ASSERT_NE(split.DropdownButton(), nullptr);
  EXPECT_FALSE(split.Button()->DropdownButtonVisible());
  // The panel holds the main button, which is the text plus 12, and the arrow button of 16.
  EXPECT_EQ(split.ButtonPanel()->width(), TextWidth(QStringLiteral("Orientation")) + 12 + 16);
  EXPECT_EQ(split.DropdownButton()->width(), 16);
  EXPECT_EQ(FBar->GetItem(1).Button()->geometry().left(), split.ButtonPanel()->width());

  QTest::mouseClick(split.Button(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(opens, 0);
  QTest::mousePress(split.DropdownButton(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(opens, 1);
  // The menu opens at the lower left corner of the main button, not under the arrow that was
  // pressed.
  EXPECT_EQ(openedAt, split.Button()->mapToGlobal(QPoint(0, split.Button()->height())));
  EXPECT_EQ(runs, 1);

  // An action without a handler only drops the menu, and stays enabled for it.
  TButtonBarCollectionItem& plain = FBar->GetItem(1);
  plain.SetAction(&menuOnly);
  plain.SetDropdownMenu(&menu);
  plain.Dropdown().SetVisible(true);
  // The action had no handler of its own; linked to an item with a drop-down it has been given
  // one. That handler does not make the item a split button, as the next check shows.
  EXPECT_TRUE(static_cast<bool>(menuOnly.OnExecute));
  EXPECT_EQ(plain.DropdownButton(), nullptr);
  EXPECT_TRUE(plain.Button()->DropdownButtonVisible());

  // Without its drop-down the split button is a single button again.
  split.Dropdown().SetVisible(false);
  EXPECT_EQ(split.ButtonPanel(), nullptr);
  EXPECT_EQ(split.DropdownButton(), nullptr);
  // The button has moved from the split panel back to the bar's.
  EXPECT_EQ(split.Button()->parentWidget(), FBar->ButtonPanel());
}

TEST_F(ButtonBarTest, CountersAskForTheirImage)
{
  Build("B");
  TButtonBarCollectionItem& item = FBar->GetItem(0);
  std::vector<int> seen;
  // The handler picks the image by writing to AImageIndex: 7 for a counter above zero, 6
  // otherwise.
  item.OnCounterChanged = [&](TButtonBarCollectionItem&, int ACounter, int& AImageIndex) {
    seen.push_back(ACounter);
    AImageIndex = ACounter > 0 ? 7 : 6;
  };
  // Showing the counter reports its present value, 0. Setting 3 reports once, and setting 3 again
  // reports nothing, which gives 0 and 3.
  item.Counter().SetVisible(true);
  item.Counter().SetValue(3);
  item.Counter().SetValue(3);
  EXPECT_EQ(seen, (std::vector<int>{0, 3}));
  EXPECT_EQ(item.ImageIndex(), 7);
  EXPECT_EQ(item.Button()->ImageIndex(), 7);
  EXPECT_EQ(item.Button()->Counter().Value(), 3);
  EXPECT_TRUE(item.Button()->Counter().Visible());
}

TEST_F(ButtonBarTest, SizesItselfHidesToNothingAndScrolls)
{
  Build("BDB");
  FBar->SetAlign(alNone);
  FBar->Defaults().SetButtonSize(30);
  FBar->SetAutoSize(true);
  EXPECT_EQ(FBar->height(), 30);
  // Two buttons of 30 and the divider with its margins: 30 + 14 + 30 = 74.
  EXPECT_EQ(FBar->width(), 30 + 14 + 30);

  FBar->hide();
  // A hidden bar that sizes itself gives up its height and takes it back when shown.
  EXPECT_EQ(FBar->height(), 0);
  FBar->show();
  EXPECT_EQ(FBar->height(), 30);

  // Longer than its window: arrows scroll the buttons.
  FBar->SetAutoSize(false);
  FBar->Clear();
  Build("BBBBBBBBBB");
  FBar->setFixedWidth(150);
  // Lets the pending layout work happen, so that the arrows suit the new width.
  QCoreApplication::processEvents();
  EXPECT_FALSE(FBar->ScrollBackButton()->isVisible());
  EXPECT_TRUE(FBar->ScrollForwardButton()->isVisible());
  QTest::mouseClick(FBar->ScrollForwardButton(), Qt::LeftButton);
  EXPECT_GT(FBar->Position(), 0);
  // Scrolling moves the whole panel to the left by the position.
  EXPECT_EQ(FBar->ButtonPanel()->x(), -FBar->Position());
  EXPECT_TRUE(FBar->ScrollBackButton()->isVisible());
  // A position beyond the end is cut back to where the last button meets the right edge of the 150
  // pixels, and there the forward arrow disappears.
  FBar->SetPosition(100000);
  EXPECT_EQ(FBar->Position(), FBar->ButtonPanel()->width() - 150);
  EXPECT_FALSE(FBar->ScrollForwardButton()->isVisible());
}

// Most of this builds a bar to look at, with a split button, a counter and a plain drop-down; only
// the last two lines check anything.
TEST_F(ButtonBarTest, PictureOfABarWithASplitButton)
{
  TCustomImageList images(nullptr, QSize(16, 16));
  for (QColor color : {QColor(0x2F7FD0), QColor(0xD04F2F), QColor(0x3FA03F)})
  {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setBrush(color);
    painter.drawRoundedRect(1, 1, 14, 14, 3, 3);
    images.Add(QIcon(pixmap));
  }
  QMenu menu;
  TAction print;
  print.setText(QStringLiteral("&Print..."));
  // Even an empty handler counts, so the first item becomes a split button, while the last one,
  // which has none, drops its menu from the whole button.
  print.OnExecute = [](TAction&) {};
  FBar->SetImages(&images);
  FBar->SetOptions({opShowCaptions, opShowHints, opFormatCaptions});
  FBar->Defaults().SetButtonSize(60);
  Build("BDBBDB");
  FBar->GetItem(0).SetAction(&print);
  FBar->GetItem(0).SetImageIndex(0);
  FBar->GetItem(0).SetDropdownMenu(&menu);
  FBar->GetItem(0).Dropdown().SetVisible(true);
  FBar->GetItem(2).SetCaption(QStringLiteral("Zoom in"));
  FBar->GetItem(2).SetImageIndex(1);
  FBar->GetItem(3).SetCaption(QStringLiteral("Zoom out"));
  FBar->GetItem(3).SetImageIndex(2);
  FBar->GetItem(3).Counter().SetVisible(true);
  FBar->GetItem(3).Counter().SetValue(12);
  FBar->GetItem(5).SetCaption(QStringLiteral("Close"));
  FBar->GetItem(5).SetDropdownMenu(&menu);
  FBar->GetItem(5).Dropdown().SetVisible(true);
  // Pending layout and paint work is done before the bar is grabbed.
  QCoreApplication::processEvents();
  FBar->grab().save(QDir::temp().filePath(QStringLiteral("reredure-button-bar.png")));
  EXPECT_NE(FBar->GetItem(0).DropdownButton(), nullptr);
  EXPECT_TRUE(FBar->GetItem(5).Button()->DropdownButtonVisible());
}
