/*
 * Races eight threads for the first instance of a shared holder, then compares constructions with
 * destructions to show that a single instance survives until the holder goes.
 */
#include "platform/SharedInstance.h"

#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <vector>

namespace {

struct TCounted
{
  TCounted() { ++Created; }
  ~TCounted() { ++Freed; }
  static inline std::atomic<int> Created{0};
  static inline std::atomic<int> Freed{0};
};

} // namespace

TEST(SharedInstance, RacingFirstCallsPublishOneInstance)
{
  {
    TSharedInstance<TCounted> holder;
    std::vector<TCounted*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // i is copied because the loop moves on while the thread runs; each thread writes its own
    // slot, so the vector needs no lock.
    for (std::size_t i = 0; i < seen.size(); ++i)
      threads.emplace_back([&, i] { seen[i] = holder.Get(); });
    for (std::thread& thread : threads)
      thread.join();
    EXPECT_EQ(std::set<TCounted*>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_EQ(holder.Get(), seen[0]);
    // Every losing creator has freed its own instance.
    EXPECT_EQ(TCounted::Created - TCounted::Freed, 1);
  }
  EXPECT_EQ(TCounted::Created.load(), TCounted::Freed.load());
}
