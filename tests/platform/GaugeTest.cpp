#include "platform/Gauge.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The percentage as the gauge defines it, computed afresh.
int Percent(qint64 AProgress, qint64 AMin, qint64 AMax)
{
  return AMax > AMin ? int((AProgress - AMin) * 100 / (AMax - AMin)) : 0;
}

// Steps of every size, forwards and back and beyond both limits, over ranges small,
// odd, empty, negative and as wide as an int holds: the percentage after each step is
// the one computed from the progress, the progress stays within the range, and every
// change of the percentage is reported.
TEST(GaugeTest, PercentageFollowsEveryStep)
{
  struct
  {
    int Min;
    int Max;
  } const ranges[] = {{0, 100}, {0, 7}, {0, 1}, {5, 5}, {-300, 450}, {0, 10'000'000}, {-2'000'000'000, 2'000'000'000}};
  std::mt19937 random(7);
  for (const auto& r : ranges)
  {
    TGauge gauge;
    gauge.SetMaxValue(r.Max);
    gauge.SetMinValue(r.Min);
    const qint64 span = qint64(r.Max) - r.Min;
    std::uniform_int_distribution<qint64> step(-span / 3 - 2, span / 3 + 2);
    for (int i = 0; i < 2000; ++i)
    {
      const int add = i % 4 == 0 ? int(step(random)) : (i % 4 == 1 ? 1 : (i % 4 == 2 ? 0 : -1));
      const qint64 expected = std::clamp<qint64>(qint64(gauge.Progress()) + add, r.Min, r.Max);
      const int before = gauge.PercentDone();
      const bool left = gauge.AddProgress(add);
      ASSERT_TRUE(left || gauge.PercentDone() == before) << "a change of the percentage is reported";
      ASSERT_EQ(gauge.Progress(), expected) << r.Min << ".." << r.Max << " step " << i;
      ASSERT_EQ(gauge.PercentDone(), Percent(expected, r.Min, r.Max)) << r.Min << ".." << r.Max << " step " << i;
      ASSERT_EQ(gauge.value(), gauge.PercentDone());
    }
  }

  // One unit at a time over a range of 7: the percentage moves exactly where the
  // computed one does, and a new range is taken at once.
  TGauge gauge;
  gauge.SetMaxValue(7);
  for (int progress = 1; progress <= 9; ++progress)
  {
    gauge.AddProgress(1);
    EXPECT_EQ(gauge.PercentDone(), Percent(std::min(progress, 7), 0, 7)) << progress;
  }
  gauge.SetMaxValue(14);
  EXPECT_EQ(gauge.PercentDone(), 50);
  gauge.AddProgress(7);
  EXPECT_EQ(gauge.PercentDone(), 100);
}

} // namespace
