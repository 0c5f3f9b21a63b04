/*
 * Routes each request by its size alone: up to 512 bytes to a pool of fixed blocks, below
 * HugePageSize to the heap, the rest to huge-page blocks. Nothing about the choice is stored with
 * the array, so freeing repeats the same tests and needs the size given at allocation. With
 * PoolsEnabled off, AllocateBulk and FreeBulk use the heap for everything.
 */
#include "platform/BulkAllocator.h"

#include "platform/FixedSizePool.h"
#include "platform/HugePages.h"

#include <algorithm>
#include <array>
#include <bit>
#include <new>

namespace {

constexpr std::size_t SmallestClass = 16;
constexpr std::size_t ClassCount = 6;
constexpr std::size_t LargestPooled = SmallestClass << (ClassCount - 1);

// Rounds up to a power of two and counts from 16: sizes 0 to 16 give 0, 17 gives 1 (16 has 5 bits,
// less 4) and 512 gives 5.
std::size_t ClassIndex(std::size_t ASize)
{
  return std::size_t(std::bit_width(std::max(ASize, SmallestClass) - 1)) - std::bit_width(SmallestClass - 1);
}

// Never destroyed, so that an array freed during shutdown still finds its pool.
TFixedSizePool& ClassPool(std::size_t AIndex)
{
  static const std::array<TFixedSizePool*, ClassCount> pools = [] {
    std::array<TFixedSizePool*, ClassCount> made{};
    for (std::size_t i = 0; i < ClassCount; ++i)
      made[i] = new TFixedSizePool(SmallestClass << i);
    return made;
  }();
  return *pools[AIndex];
}

// Rounds up to whole huge pages, so HugePageSize + 1 bytes take two. Allocating and freeing must
// both pass the rounded size.
std::size_t HugeBlockSize(std::size_t ASize)
{
  return (ASize + HugePageSize - 1) / HugePageSize * HugePageSize;
}

} // namespace

void* AllocateBulk(std::size_t ASize)
{
  return PoolsEnabled ? AllocatePooledBulk(ASize) : ::operator new(ASize);
}

void FreeBulk(void* AData, std::size_t ASize) noexcept
{
  if (PoolsEnabled)
    FreePooledBulk(AData, ASize);
  else
    ::operator delete(AData);
}

void* AllocatePooledBulk(std::size_t ASize)
{
  if (ASize <= LargestPooled)
    return ClassPool(ClassIndex(ASize)).Allocate();
  if (ASize < HugePageSize)
    return ::operator new(ASize);
  return AllocateHugePageBlock(HugeBlockSize(ASize));
}

void FreePooledBulk(void* AData, std::size_t ASize) noexcept
{
  if (ASize <= LargestPooled)
    ClassPool(ClassIndex(ASize)).Release(AData);
  else if (ASize < HugePageSize)
    ::operator delete(AData);
  else
    FreeHugePageBlock(AData, HugeBlockSize(ASize));
}
