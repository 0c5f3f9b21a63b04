/*
 * Simulates clicks and drags on the tabs of page controls and checks page order, the active page
 * and the events raised. Most tests share a window with two controls, set up so that pages may be
 * dragged between them. The helpers turn pages into short caption strings and tab positions into
 * points of the tab bar that receives the mouse events. That bar stays the source's for a whole
 * drag, even when the pointer or the page has gone to another control. The last test compares the
 * layout of pages added before and after showing.
 */
#include "controls/MyControl.PageControl.h"
#include "tests/support/QStringPrint.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The page gets the control as its parent, which also makes it one of the control's pages; no
// further call adds it.
TTabSheet* AddPage(TPageControl& AControl, const QString& ACaption, TTabType AType = ttTab)
{
  auto* page = new TTabSheet(&AControl);
  page->SetCaption(ACaption);
  page->SetTabType(AType);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(new QLabel(QStringLiteral("Page ") + ACaption));
  return page;
}

// Lists the captions in page order, button tabs included, so one string shows both order and
// membership: "alpha beta gamma +".
QString Captions(const TPageControl& AControl)
{
  QStringList captions;
  for (int i = 0; i < AControl.PageCount(); ++i)
    captions.append(AControl.Pages(i)->Caption());
  return captions.join(QLatin1Char(' '));
}

// Gives "none" when the control has no active page, so that state can be compared like a caption.
QString Active(const TPageControl& AControl)
{
  return AControl.ActivePage() ? AControl.ActivePage()->Caption() : QStringLiteral("none");
}

// TabRect is in the control's coordinates, while mouse events go to the tab bar, hence the
// mapping.
QPoint TabCentre(const TPageControl& AControl, const TTabSheet& APage)
{
  return AControl.tabBar()->mapFrom(&AControl, AControl.TabRect(APage).center());
}

// Two page controls side by side, each with pages and a button tab last, as the main
// window and the SQL editor have them.
class PageControlTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    auto* layout = new QHBoxLayout(&FWindow);
    FLeft = new TMyPageControl;
    FRight = new TMyPageControl;
    layout->addWidget(FLeft);
    layout->addWidget(FRight);
    for (const char* caption : {"alpha", "beta", "gamma"})
      AddPage(*FLeft, QLatin1String(caption));
    // The button is added after the pages, so it stands last; the tests rely on that order.
    FLeftButton = AddPage(*FLeft, QStringLiteral("+"), ttButton);
    for (const char* caption : {"one", "two"})
      AddPage(*FRight, QLatin1String(caption));
    AddPage(*FRight, QStringLiteral("+"), ttButton);
    for (TMyPageControl* control : {FLeft, FRight})
    {
      control->SetTabDragDrop(true);
      control->SetRightClickSelect(true);
      // Pages move only between controls with equal tags, so both get the same one.
      control->SetTag(7);
    }
    FWindow.resize(760, 220);
    FWindow.show();
    // Tab positions are only meaningful once the window is laid out and shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&FWindow));
  }

  // Presses on the page's tab, drags to each point (in the source's tab bar) and
  // releases at the last one.
  void Drag(TMyPageControl& ASource, TTabSheet& APage, std::initializer_list<QPoint> APoints,
            Qt::KeyboardModifiers AModifiers = Qt::NoModifier, const char* APicture = nullptr)
  {
    QTabBar* bar = ASource.tabBar();
    const QPoint start = TabCentre(ASource, APage);
    QTest::mousePress(bar, Qt::LeftButton, AModifiers, start);
    // Remembers where the pointer is, so that the release happens at the end of the drag and not
    // at its start.
    QPoint last = start;
    for (const QPoint& point : APoints)
    {
      // Past the drag threshold first, then to the point.
      QTest::mouseMove(bar, last + QPoint(0, QApplication::startDragDistance() + 1));
      QTest::mouseMove(bar, point);
      last = point;
    }
    // The picture has to be taken before the release, while the drag is still going on.
    if (APicture)
      FWindow.grab().save(QDir::temp().filePath(QLatin1String(APicture)));
    QTest::mouseRelease(bar, Qt::LeftButton, AModifiers, last);
  }

  // A point over the page's tab, in the coordinates of the source's tab bar.
  QPoint Over(TMyPageControl& ASource, const TPageControl& ATarget, const TTabSheet& APage)
  {
    // Goes through global coordinates, because the target may be another control than the source.
    // When passed to Drag, the point is computed before the press and so belongs to the tab order
    // of that moment.
    return ASource.tabBar()->mapFromGlobal(ATarget.mapToGlobal(ATarget.TabRect(APage).center()));
  }

  // Owns both controls through its layout; the pointers below only refer to them.
  QWidget FWindow;
  TMyPageControl* FLeft = nullptr;
  TMyPageControl* FRight = nullptr;
  TTabSheet* FLeftButton = nullptr;
};

} // namespace

TEST_F(PageControlTest, ClicksChoosePagesTheControlAllows)
{
  int changes = 0;
  bool allow = true;
  // The handler reads allow at each change, so the test can switch the refusal on and off.
  FLeft->OnChanging = [&](TPageControl&, bool& AAllow) { AAllow = allow; };
  FLeft->OnChange = [&](TPageControl&) { ++changes; };
  EXPECT_EQ(Active(*FLeft), QStringLiteral("alpha"));

  QTest::mouseClick(FLeft->tabBar(), Qt::RightButton, {}, TabCentre(*FLeft, *FLeft->Pages(2)));
  // The right button chooses a page here because SetUp turned on right click selection.
  EXPECT_EQ(Active(*FLeft), QStringLiteral("gamma"));
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(FLeft->Pages(2)->isVisible());
  EXPECT_FALSE(FLeft->Pages(0)->isVisible());

  // A click on the active page changes nothing.
  QTest::mouseClick(FLeft->tabBar(), Qt::RightButton, {}, TabCentre(*FLeft, *FLeft->Pages(2)));
  EXPECT_EQ(changes, 1);

  // A refusal must hold for both buttons and must not raise OnChange.
  allow = false;
  QTest::mouseClick(FLeft->tabBar(), Qt::RightButton, {}, TabCentre(*FLeft, *FLeft->Pages(1)));
  QTest::mouseClick(FLeft->tabBar(), Qt::LeftButton, {}, TabCentre(*FLeft, *FLeft->Pages(1)));
  EXPECT_EQ(Active(*FLeft), QStringLiteral("gamma"));
  EXPECT_EQ(changes, 1);

  allow = true;
  FLeft->SetRightClickSelect(false);
  QTest::mouseClick(FLeft->tabBar(), Qt::RightButton, {}, TabCentre(*FLeft, *FLeft->Pages(1)));
  EXPECT_EQ(Active(*FLeft), QStringLiteral("gamma"));
  QTest::mouseClick(FLeft->tabBar(), Qt::LeftButton, {}, TabCentre(*FLeft, *FLeft->Pages(1)));
  EXPECT_EQ(Active(*FLeft), QStringLiteral("beta"));
  // Two changes in all: the first to gamma and this one to beta.
  EXPECT_EQ(changes, 2);

  // A page set by the program is not the user's change.
  FLeft->SetActivePageIndex(0);
  EXPECT_EQ(Active(*FLeft), QStringLiteral("alpha"));
  EXPECT_EQ(changes, 2);
}

TEST_F(PageControlTest, ButtonTabIsClickedNeverChosen)
{
  int clicks = 0;
  FLeftButton->OnClickBtn = [&](TTabSheet& ASender) {
    EXPECT_EQ(&ASender, FLeftButton);
    ++clicks;
  };
  QTest::mouseClick(FLeft->tabBar(), Qt::LeftButton, {}, TabCentre(*FLeft, *FLeftButton));
  QTest::mouseClick(FLeft->tabBar(), Qt::RightButton, {}, TabCentre(*FLeft, *FLeftButton));
  // Only the left click counts, although right clicks choose pages in this control.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Active(*FLeft), QStringLiteral("alpha"));

  // Closing every page leaves the button tab alone and no page shown.
  delete FLeft->Pages(0);
  EXPECT_EQ(Active(*FLeft), QStringLiteral("beta"));
  // The remaining pages move up after each deletion, so index 0 is beta now and gamma next.
  delete FLeft->Pages(0);
  delete FLeft->Pages(0);
  // The button tab still counts as a page here, but it never becomes the active one.
  EXPECT_EQ(FLeft->PageCount(), 1);
  EXPECT_EQ(Active(*FLeft), QStringLiteral("none"));
  EXPECT_FALSE(FLeftButton->isVisible());
  // A page added then is shown once the program chooses it.
  TTabSheet* added = AddPage(*FLeft, QStringLiteral("delta"));
  // Puts the new page in front of the button tab; this alone does not make it active.
  added->SetPageIndex(0);
  EXPECT_EQ(Active(*FLeft), QStringLiteral("none"));
  FLeft->SetActivePage(added);
  EXPECT_EQ(Active(*FLeft), QStringLiteral("delta"));
  EXPECT_TRUE(added->isVisible());
}

TEST_F(PageControlTest, TabFollowsThePointerWithinTheControl)
{
  // Held by pointer, because its index changes with every move.
  TTabSheet* alpha = FLeft->Pages(0);
  Drag(*FLeft, *alpha, {Over(*FLeft, *FLeft, *FLeft->Pages(2))}, Qt::NoModifier, "reredure-page-control-mid-drag.png");
  // Alpha takes the place of gamma, the tab it was dropped on, and the others close up.
  EXPECT_EQ(Captions(*FLeft), QStringLiteral("beta gamma alpha +"));
  // The dragged sheet can still be asked for after the release, when Dragging is already false.
  EXPECT_EQ(FLeft->ActiveDragTabSheet(), alpha);
  EXPECT_EQ(Active(*FLeft), QStringLiteral("alpha"));
  EXPECT_FALSE(FLeft->Dragging());
  // A cursor set during the drag must be taken back, or it would stay for the whole application.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // Over the button tab, or over no tab, the tab stays where it is.
  Drag(*FLeft, *alpha, {Over(*FLeft, *FLeft, *FLeftButton)});
  // This point is 3 pixels from the control's right edge, beyond the last tab.
  Drag(*FLeft, *alpha, {FLeft->tabBar()->mapFrom(FLeft, QPoint(FLeft->width() - 3, 5))});
  EXPECT_EQ(Captions(*FLeft), QStringLiteral("beta gamma alpha +"));

  // Back to the front, passing over the middle tab.
  Drag(*FLeft, *alpha, {Over(*FLeft, *FLeft, *FLeft->Pages(1)), Over(*FLeft, *FLeft, *FLeft->Pages(0))});
  // Both points were computed with the order "beta gamma alpha +", so the pointer passed gamma and
  // ended on beta.
  EXPECT_EQ(Captions(*FLeft), QStringLiteral("alpha beta gamma +"));
}

TEST_F(PageControlTest, ShiftOptionAndOffSwitchStopTheDrag)
{
  FLeft->SetHoldShiftToDragDrop(true);
  Drag(*FLeft, *FLeft->Pages(0), {Over(*FLeft, *FLeft, *FLeft->Pages(2))});
  // Without Shift the same movement leaves the order alone.
  EXPECT_EQ(Captions(*FLeft), QStringLiteral("alpha beta gamma +"));
  Drag(*FLeft, *FLeft->Pages(0), {Over(*FLeft, *FLeft, *FLeft->Pages(2))}, Qt::ShiftModifier);
  EXPECT_EQ(Captions(*FLeft), QStringLiteral("beta gamma alpha +"));

  FLeft->SetTabDragDrop(false);
  // Shift does not help once dragging is switched off.
  Drag(*FLeft, *FLeft->Pages(2), {Over(*FLeft, *FLeft, *FLeft->Pages(0))}, Qt::ShiftModifier);
  EXPECT_EQ(Captions(*FLeft), QStringLiteral("beta gamma alpha +"));
}

TEST_F(PageControlTest, PageMovesToAnotherControlWithTheSameTag)
{
  TTabSheet* beta = FLeft->Pages(1);
  FLeft->SetActivePage(beta);
  QTabBar* bar = FLeft->tabBar();
  const QPoint start = TabCentre(*FLeft, *beta);
  // The steps of Drag are spelled out here, because the page must be seen to move before the
  // button is released.
  QTest::mousePress(bar, Qt::LeftButton, {}, start);
  QTest::mouseMove(bar, start + QPoint(0, QApplication::startDragDistance() + 1));
  QTest::mouseMove(bar, Over(*FLeft, *FRight, *FRight->Pages(0)));
  // It came from the left, so it goes first; the old control shows the page that stood
  // left of it, and the button tabs stay last.
  EXPECT_EQ(Captions(*FLeft), QStringLiteral("alpha gamma +"));
  EXPECT_EQ(Captions(*FRight), QStringLiteral("beta one two +"));
  EXPECT_EQ(Active(*FLeft), QStringLiteral("alpha"));
  EXPECT_EQ(Active(*FRight), QStringLiteral("beta"));
  EXPECT_TRUE(beta->isVisible());
  // The tab must be visible in its new control, not merely counted there.
  EXPECT_TRUE(FRight->tabBar()->isTabVisible(0));

  // Within the new control it then follows the pointer as the drag goes on.
  QTest::mouseMove(bar, Over(*FLeft, *FRight, *FRight->Pages(2)));
  EXPECT_EQ(Captions(*FRight), QStringLiteral("one two beta +"));
  FWindow.grab().save(QDir::temp().filePath(QStringLiteral("reredure-page-control-between.png")));
  // Index 2 is beta itself by now, so releasing there moves nothing more.
  QTest::mouseRelease(bar, Qt::LeftButton, {}, Over(*FLeft, *FRight, *FRight->Pages(2)));
  EXPECT_EQ(Captions(*FRight), QStringLiteral("one two beta +"));
  EXPECT_FALSE(FLeft->Dragging());

  // Back from the right: it keeps its index, limited to stand before the button tab.
  Drag(*FRight, *beta, {Over(*FRight, *FLeft, *FLeft->Pages(1))});
  EXPECT_EQ(Captions(*FRight), QStringLiteral("one two +"));
  // The pointer stands on gamma, at index 1 of "alpha gamma +", and beta ends in that place.
  EXPECT_EQ(Captions(*FLeft), QStringLiteral("alpha beta gamma +"));
  EXPECT_EQ(Active(*FLeft), QStringLiteral("beta"));
  // Beta was last before the button tab, so the page to its left, two, becomes active.
  EXPECT_EQ(Active(*FRight), QStringLiteral("two"));
}

TEST_F(PageControlTest, RefusedDragsAndDropsOutsideChangeNothing)
{
  // With tags 7 and 8 the controls no longer exchange pages.
  FRight->SetTag(8);
  TTabSheet* alpha = FLeft->Pages(0);
  Drag(*FLeft, *alpha, {Over(*FLeft, *FRight, *FRight->Pages(0))});
  EXPECT_EQ(Captions(*FLeft), QStringLiteral("alpha beta gamma +"));
  EXPECT_EQ(Captions(*FRight), QStringLiteral("one two +"));

  FRight->SetTag(7);
  // The tags match again, but the target does not take part in dragging, which is enough to
  // refuse.
  FRight->SetTabDragDrop(false);
  Drag(*FLeft, *alpha, {Over(*FLeft, *FRight, *FRight->Pages(0))});
  EXPECT_EQ(Captions(*FRight), QStringLiteral("one two +"));

  // Into a page's own area, and out of every window.
  FRight->SetTabDragDrop(true);
  // One drag visits both places: inside a page, where there is no tab, and then outside the
  // window.
  Drag(*FLeft, *alpha, {FLeft->tabBar()->mapFromGlobal(FRight->Pages(0)->mapToGlobal(QPoint(20, 20))),
                        FLeft->tabBar()->mapFromGlobal(FWindow.mapToGlobal(QPoint(-300, -300)))});
  EXPECT_EQ(Captions(*FLeft), QStringLiteral("alpha beta gamma +"));
  EXPECT_EQ(Captions(*FRight), QStringLiteral("one two +"));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PageControlTest, ControlLeftWithItsButtonTabShowsNoPage)
{
  auto* lone = new TMyPageControl;
  FWindow.layout()->addWidget(lone);
  lone->SetTabDragDrop(true);
  lone->SetTag(7);
  TTabSheet* only = AddPage(*lone, QStringLiteral("only"));
  AddPage(*lone, QStringLiteral("+"), ttButton);
  lone->show();
  // Lets the layout place the new control before tab positions are read from it.
  QCoreApplication::processEvents();
  EXPECT_EQ(Active(*lone), QStringLiteral("only"));
  Drag(*lone, *only, {Over(*lone, *FLeft, *FLeft->Pages(0))});
  // The last real page may leave; the button tab stays behind without becoming active.
  EXPECT_EQ(Captions(*lone), QStringLiteral("+"));
  EXPECT_EQ(Active(*lone), QStringLiteral("none"));
  // The control stands to the right of FLeft, so the page keeps its index, 0, and comes first.
  EXPECT_EQ(Captions(*FLeft), QStringLiteral("only alpha beta gamma +"));
  EXPECT_EQ(Active(*FLeft), QStringLiteral("only"));
}

TEST(PageControlLayoutTest, PagesAddedWhileHiddenShowAsThoseAddedOnShow)
{
  // One control takes its pages before it is shown, the other after.
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  // Declared after the window, so both controls are destroyed before it and detach themselves; the
  // window never deletes them.
  TMyPageControl early;
  TMyPageControl late;
  layout->addWidget(&early);
  layout->addWidget(&late);
  const QStringList captions{QStringLiteral("Columns"), QStringLiteral("Constraints"), QStringLiteral("Indices"),
                             QStringLiteral("Triggers"), QStringLiteral("Data"), QStringLiteral("Source")};
  for (const QString& caption : captions)
    AddPage(early, caption);
  window.resize(900, 300);
  window.show();
  // Only after this does the second control get its pages, which is the difference under test.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (const QString& caption : captions)
    AddPage(late, caption);
  // Pending layout requests have to run before the two sides are compared.
  QCoreApplication::processEvents();
  EXPECT_EQ(early.tabBar()->sizeHint(), late.tabBar()->sizeHint());
  EXPECT_EQ(early.tabBar()->geometry(), late.tabBar()->geometry());
  EXPECT_EQ(early.ActivePage()->geometry(), late.ActivePage()->geometry());
  // Equal total sizes could hide shifted tabs, so each tab's rectangle is compared too.
  for (int i = 0; i < captions.size(); ++i)
    EXPECT_EQ(early.tabBar()->tabRect(i), late.tabBar()->tabRect(i)) << captions[i].toStdString();
}
