/*
 * Checks that a progress bar counts nested Show and Hide calls and turns its steps into a
 * percentage. TBar records the callbacks as a string, S for show, H for hide and a dot for a step,
 * so the tests can compare their order and number.
 */
#include "controls/MyControl.ProgressBar.h"
#include "tests/support/QStringPrint.h"

#include <gtest/gtest.h>

namespace {

// A bar as the forms hold it: hidden until the work starts.
struct TBar
{
  TBar()
  {
    Bar.setVisible(false);
    Bar.OnShow = [this] { Events += QLatin1Char('S'); };
    Bar.OnHide = [this] { Events += QLatin1Char('H'); };
    Bar.OnStepChange = [this] { Events += QLatin1Char('.'); };
  }

  TMyProgressBar Bar;
  QString Events;
};

} // namespace

TEST(MyProgressBar, ShowAndHideNest)
{
  TBar b;
  b.Bar.Show(0);
  EXPECT_EQ(b.Bar.Count(), 1);
  EXPECT_TRUE(b.Bar.Visible());
  b.Bar.Show(50);
  EXPECT_EQ(b.Bar.Count(), 1) << "a nested Show only counts";
  b.Bar.Hide();
  EXPECT_TRUE(b.Bar.Visible());
  b.Bar.Hide();
  EXPECT_FALSE(b.Bar.Visible());
  EXPECT_EQ(b.Events, QStringLiteral("SH"));

  // A count below 1 is taken as 1, as with 0 above.
  b.Bar.Show(-5);
  EXPECT_EQ(b.Bar.Count(), 1);
  b.Bar.Hide();

  // Showing again starts from nothing.
  b.Bar.Show(4);
  b.Bar.StepIt();
  b.Bar.StepIt();
  b.Bar.Hide();
  b.Bar.Show(10);
  EXPECT_EQ(b.Bar.Position(), 0);
  EXPECT_EQ(b.Bar.Progress(), 0);
  EXPECT_EQ(b.Bar.MaxValue(), 100);
  EXPECT_EQ(b.Events, QStringLiteral("SHSHS..HS"));
}

// The percentage is rounded down from the position before the step: with a count of 3, the third
// step gives 2 * 100 / 3 = 66. It stops at 100 however many steps follow.
TEST(MyProgressBar, StepShowsThePercentageTakenBeforeTheStep)
{
  struct
  {
    // 64 bits wide, as one case exceeds the 32-bit range.
    qint64 Count;
    int Steps;
    int Progress;  // after the last step
  } const cases[] = {
    {1, 1, 0},   {1, 2, 100}, {3, 1, 0},     {3, 2, 33},   {3, 3, 66},  {3, 4, 100},
    {100, 30, 29}, {7, 8, 100}, {7, 20, 100}, {200, 3, 1}, {3000000000LL, 2, 0},
  };
  for (const auto& c : cases)
  {
    TBar b;
    b.Bar.Show(c.Count);
    for (int i = 0; i < c.Steps; ++i)
      b.Bar.StepIt();
    EXPECT_EQ(b.Bar.Progress(), c.Progress) << c.Count << " " << c.Steps;
    EXPECT_EQ(b.Bar.Position(), c.Steps);
    EXPECT_EQ(b.Events.count(QLatin1Char('.')), c.Steps);
  }
}
