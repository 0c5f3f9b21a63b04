/*
 * Checks membership, counting and the set operators on an enum whose last value, 200, lies beyond
 * what one 64-bit word of flags could hold.
 */
#include "platform/Set.h"

#include <gtest/gtest.h>

namespace {
enum TFruit { fApple, fPear, fPlum, fLast = 200 };
}

TEST(Set, IncludesExcludesAndCombines)
{
  TSet<TFruit> s{fApple, fLast};
  EXPECT_TRUE(s.Contains(fApple));
  EXPECT_TRUE(s.Contains(fLast));
  EXPECT_FALSE(s.Contains(fPear));
  EXPECT_EQ(s.Count(), 2u);
  s -= fApple;
  s += fPlum;
  EXPECT_EQ(s, (TSet<TFruit>{fPlum, fLast}));
  EXPECT_EQ((s * TSet<TFruit>{fPlum, fPear}), TSet<TFruit>{fPlum});
  EXPECT_TRUE(TSet<TFruit>{fPlum}.IsSubsetOf(s));
  EXPECT_FALSE(TSet<TFruit>{fPear}.IsSubsetOf(s));
  EXPECT_TRUE((s - s).IsEmpty());
}
