/*
 * Supplies blocks aligned to their own size, by trimming an anonymous mapping on Linux and by
 * aligned operator new elsewhere; each branch pairs its own way of freeing.
 */
#include "platform/AlignedBlocks.h"

#include <new>

#ifdef __linux__
#include <sys/mman.h>

#include <cstdint>

void* AllocateAlignedBlock(std::size_t ASize)
{
  // Maps twice the size and gives back what lies before and after the aligned block.
  const std::size_t mapped = 2 * ASize;
  void* region = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (region == MAP_FAILED)
    throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(region);
  // Rounds up to the next multiple of ASize. With start 0x23000 and ASize 0x10000 the block begins
  // at 0x30000; 0xD000 bytes before it and 0x3000 after it are unmapped.
  const std::uintptr_t aligned = (start + ASize - 1) & ~std::uintptr_t(ASize - 1);
  if (aligned > start)
    munmap(region, aligned - start);
  const std::size_t tail = start + mapped - (aligned + ASize);
  if (tail > 0)
    munmap(reinterpret_cast<void*>(aligned + ASize), tail);
  return reinterpret_cast<void*>(aligned);
}

void FreeAlignedBlock(void* ABlock, std::size_t ASize) noexcept
{
  munmap(ABlock, ASize);
}

#else

void* AllocateAlignedBlock(std::size_t ASize)
{
  return ::operator new(ASize, std::align_val_t(ASize));
}

void FreeAlignedBlock(void* ABlock, std::size_t ASize) noexcept
{
  ::operator delete(ABlock, std::align_val_t(ASize));
}

#endif
