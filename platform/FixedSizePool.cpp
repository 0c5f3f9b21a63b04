#include "platform/FixedSizePool.h"

#include "platform/HugePages.h"

#include <algorithm>
#include <cstddef>
#include <new>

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
    if (FEnd - FNext < std::ptrdiff_t(FObjectSize))
      AddSlab();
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
  return FSlabs.size();
}

void TFixedSizePool::AddSlab()
{
  FSlabs.reserve(FSlabs.size() + 1);
  char* slab = static_cast<char*>(AllocateHugePageBlock(HugePageSize));
  FSlabs.push_back(slab);
  Restart(slab);
}

void TFixedSizePool::Restart(char* ASlab) noexcept
{
  FNext = ASlab;
  FEnd = ASlab + HugePageSize;
}

void TFixedSizePool::ReleaseSlabsButFirst() noexcept
{
  for (std::size_t i = 1; i < FSlabs.size(); ++i)
    FreeHugePageBlock(FSlabs[i], HugePageSize);
  FSlabs.resize(1);
  FFree = nullptr;
  Restart(FSlabs.front());
}
