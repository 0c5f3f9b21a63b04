#pragma once

#include <cstddef>
#include <new>

// Blocks for large structures built from millions of small objects. On Linux a block is
// aligned to a huge page and advised for transparent huge pages, so that the kernel faults
// it in 2 MiB at a time instead of 4 KiB; elsewhere it is plain aligned memory.
inline constexpr std::size_t HugePageSize = std::size_t(2) * 1024 * 1024;

// ASize must be a multiple of HugePageSize. Raises std::bad_alloc when there is no memory.
void* AllocateHugePageBlock(std::size_t ASize);
// Takes the size that the block was allocated with.
void FreeHugePageBlock(void* ABlock, std::size_t ASize) noexcept;

// For containers such as std::vector that may grow to megabytes and are filled right
// after they grow: a buffer of a huge page or more is a huge-page block, a smaller one
// comes from the ordinary heap.
template <typename T>
class THugePageAllocator
{
public:
  using value_type = T;

  THugePageAllocator() noexcept = default;
  template <typename U>
  THugePageAllocator(const THugePageAllocator<U>&) noexcept {}

  T* allocate(std::size_t ACount)
  {
    const std::size_t size = ACount * sizeof(T);
    if (size < HugePageSize)
      return static_cast<T*>(::operator new(size));
    return static_cast<T*>(AllocateHugePageBlock(WholeHugePages(size)));
  }

  void deallocate(T* ABuffer, std::size_t ACount) noexcept
  {
    const std::size_t size = ACount * sizeof(T);
    if (size < HugePageSize)
      ::operator delete(ABuffer);
    else
      FreeHugePageBlock(ABuffer, WholeHugePages(size));
  }

  template <typename U>
  bool operator==(const THugePageAllocator<U>&) const noexcept { return true; }

private:
  static std::size_t WholeHugePages(std::size_t ASize) noexcept
  {
    return (ASize + HugePageSize - 1) / HugePageSize * HugePageSize;
  }
};
