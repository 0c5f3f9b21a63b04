/*
 * Tests the huge page blocks and the fixed-size pool, by filling memory and reading it back and by
 * watching the addresses and counts the pool reports. Objects come from slabs that are added as
 * needed, and a pool whose objects are all released starts over from its first slab. The last test
 * shares one pool between four threads.
 */
#include "platform/FixedSizePool.h"
#include "platform/HugePages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

bool IsAligned(const void* APointer, std::size_t AAlignment)
{
  return reinterpret_cast<std::uintptr_t>(APointer) % AAlignment == 0;
}

TEST(HugePagesTest, BlockIsAlignedAndWritableToItsEnd)
{
  const std::size_t size = 2 * HugePageSize;
  auto* block = static_cast<unsigned char*>(AllocateHugePageBlock(size));
  EXPECT_TRUE(IsAligned(block, HugePageSize));
  std::memset(block, 0xA5, size);
  EXPECT_EQ(block[0], 0xA5);
  EXPECT_EQ(block[size - 1], 0xA5);
  FreeHugePageBlock(block, size);
}

// Objects of 40 bytes fill more than one slab, stay apart and keep what was written.
TEST(FixedSizePoolTest, ObjectsSpanSeveralSlabsWithoutOverlapping)
{
  TFixedSizePool pool(40);
  // An object of 40 bytes takes 48 when rounded up to a multiple of 16, so this is two huge pages'
  // worth of objects and 100 more.
  const std::size_t count = 2 * HugePageSize / 48 + 100;
  std::vector<unsigned char*> objects;
  for (std::size_t i = 0; i < count; ++i)
  {
    auto* object = static_cast<unsigned char*>(pool.Allocate());
    ASSERT_TRUE(IsAligned(object, alignof(std::max_align_t)));
    // Neighbours get different fill bytes, so an object running into the next one shows up when
    // the last byte is read below.
    std::memset(object, int(i % 251), 40);
    objects.push_back(object);
  }
  EXPECT_EQ(pool.LiveCount(), count);
  EXPECT_GE(pool.SlabCount(), 2u);
  // A set drops duplicates, so the sizes agree only if no address was handed out twice.
  EXPECT_EQ(std::set<unsigned char*>(objects.begin(), objects.end()).size(), count);
  for (std::size_t i = 0; i < count; ++i)
    ASSERT_EQ(objects[i][39], i % 251) << i;
  for (unsigned char* object : objects)
    pool.Release(object);
  EXPECT_EQ(pool.LiveCount(), 0u);
  EXPECT_EQ(pool.SlabCount(), 1u);

  // A second run goes through the same slabs in the same order.
  for (std::size_t i = 0; i < count; ++i)
  {
    auto* object = static_cast<unsigned char*>(pool.Allocate());
    ASSERT_EQ(object, objects[i]) << i;
    std::memset(object, 0x5A, 40);
  }
  for (unsigned char* object : objects)
    pool.Release(object);
}

TEST(FixedSizePoolTest, FreedObjectIsReusedAndEmptyPoolRestartsInItsFirstSlab)
{
  TFixedSizePool pool(24);
  void* first = pool.Allocate();
  void* second = pool.Allocate();
  pool.Release(second);
  // The object freed last is handed out first.
  EXPECT_EQ(pool.Allocate(), second);
  pool.Release(second);
  pool.Release(first);
  EXPECT_EQ(pool.Allocate(), first);
  pool.Release(first);
}

TEST(FixedSizePoolTest, ThreadsAllocateAndReleaseConcurrently)
{
  TFixedSizePool pool(sizeof(std::uint64_t) * 4);
  const auto work = [&pool](std::uint64_t AMark) {
    std::vector<std::uint64_t*> objects;
    for (int round = 0; round < 20; ++round)
    {
      for (int i = 0; i < 2000; ++i)
      {
        auto* object = static_cast<std::uint64_t*>(pool.Allocate());
        // The first and last words of the 32-byte object carry the thread's mark; an object given
        // to two threads at once could show the other's mark.
        object[0] = object[3] = AMark;
        objects.push_back(object);
      }
      for (std::uint64_t* object : objects)
      {
        EXPECT_EQ(object[0], AMark);
        EXPECT_EQ(object[3], AMark);
        pool.Release(object);
      }
      // The pointers are released by now, and keeping them would release them again next round.
      objects.clear();
    }
  };
  std::vector<std::thread> threads;
  for (std::uint64_t mark = 1; mark <= 4; ++mark)
    threads.emplace_back(work, mark);
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(pool.LiveCount(), 0u);
}

} // namespace
