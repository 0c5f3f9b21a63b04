/*
 * Cuts equal pieces from huge-page slabs under one lock. Allocate reuses the piece released last,
 * or else takes the next one from the current slab, moving to another slab when the rest is too
 * short. When Release brings the live count to zero, the pool rewinds to its first slab.
 */
#include "platform/FixedSizePool.h"

#include "platform/HugePages.h"

#include <algorithm>
#include <cstddef>
#include <new>

// A piece must be able to hold the free-list link. Where the strictest alignment is 16, a size of
// 20 becomes 32.
TFixedSizePool::TFixedSizePool(std::size_t AObjectSize)
  : FObjectSize((std::max(AObjectSize, sizeof(TFreeObject)) + alignof(std::max_align_t) - 1)
                & ~(alignof(std::max_align_t) - 1))
{
  if (FObjectSize > HugePageSize)
    throw std::bad_alloc();
}

TFixedSizePool::~TFixedSizePool()
{
  for (char* slab : FSlabs)
    FreeHugePageBlock(slab, HugePageSize);
}

void* TFixedSizePool::Allocate()
{
  const std::lock_guard lock(FLock);
  void* object = nullptr;
  if (FFree)
  {
    object = FFree;
    FFree = FFree->Next;
  }
  else
  {
    // Both pointers start as null, so the very first call gets its slab here too.
    if (FEnd - FNext < std::ptrdiff_t(FObjectSize))
      NextSlab();
    object = FNext;
    FNext += FObjectSize;
  }
  ++FLiveCount;
  return object;
}

void TFixedSizePool::Release(void* AObject) noexcept
{
  const std::lock_guard lock(FLock);
  FFree = new (AObject) TFreeObject{FFree};
  if (--FLiveCount == 0)
    ReleaseSlabsButFirst();
}

std::size_t TFixedSizePool::LiveCount() const
{
  const std::lock_guard lock(FLock);
  return FLiveCount;
}

std::size_t TFixedSizePool::SlabCount() const
{
  const std::lock_guard lock(FLock);
  return FSlabsInUse;
}

void TFixedSizePool::NextSlab()
{
  if (FSlabsInUse == FSlabs.size())
  {
    // With the room reserved first, push_back cannot throw and lose the new slab.
    FSlabs.reserve(FSlabs.size() + 1);
    FSlabs.push_back(static_cast<char*>(AllocateHugePageBlock(HugePageSize)));
  }
  Restart(FSlabs[FSlabsInUse++]);
}

void TFixedSizePool::Restart(char* ASlab) noexcept
{
  FNext = ASlab;
  FEnd = ASlab + HugePageSize;
}

void TFixedSizePool::ReleaseSlabsButFirst() noexcept
{
  for (std::size_t i = 1; i < FSlabsInUse; ++i)
    ReleaseHugePageBlockLazily(FSlabs[i], HugePageSize);
  FSlabsInUse = 1;
  // The links lie inside the released objects, whose pages the system may now discard, so the list
  // must be dropped.
  FFree = nullptr;
  Restart(FSlabs.front());
}
