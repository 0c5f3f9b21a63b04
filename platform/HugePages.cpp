#include "platform/HugePages.h"

#include <new>

#ifdef __linux__
#include <sys/mman.h>

#include <cstdint>

void* AllocateHugePageBlock(std::size_t ASize)
{
  // Over-allocates by one huge page and trims both ends to the alignment.
  const std::size_t mapped = ASize + HugePageSize;
  void* region = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (region == MAP_FAILED)
    throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(region);
  const std::uintptr_t aligned = (start + HugePageSize - 1) & ~std::uintptr_t(HugePageSize - 1);
  if (aligned > start)
    munmap(region, aligned - start);
  const std::size_t tail = start + mapped - (aligned + ASize);
  if (tail > 0)
    munmap(reinterpret_cast<void*>(aligned + ASize), tail);
  void* block = reinterpret_cast<void*>(aligned);
  // Only advice: without transparent huge pages the block simply stays in small pages.
  madvise(block, ASize, MADV_HUGEPAGE);
  return block;
}

void FreeHugePageBlock(void* ABlock, std::size_t ASize) noexcept
{
  munmap(ABlock, ASize);
}

void ReleaseHugePageBlockLazily(void* ABlock, std::size_t ASize) noexcept
{
  // Kernels before 4.5 know no lazy release; they free the pages at once.
  if (madvise(ABlock, ASize, MADV_FREE) != 0)
    madvise(ABlock, ASize, MADV_DONTNEED);
}

#else

void* AllocateHugePageBlock(std::size_t ASize)
{
  return ::operator new(ASize, std::align_val_t(HugePageSize));
}

void FreeHugePageBlock(void* ABlock, std::size_t) noexcept
{
  ::operator delete(ABlock, std::align_val_t(HugePageSize));
}

void ReleaseHugePageBlockLazily(void*, std::size_t) noexcept
{
}

#endif
