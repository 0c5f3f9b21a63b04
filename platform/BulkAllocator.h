#pragma once

#include <cstddef>

// Storage for the growing arrays of structures with millions of parts, such as the child
// lists of a parse tree and its token list. Small arrays come from pools of a few sizes and
// arrays of a huge page or more from huge-page blocks, so that building such a structure
// costs few page faults; the arrays between come from the heap.
void* AllocateBulk(std::size_t ASize);
// Takes the size that the array was allocated with.
void FreeBulk(void* AData, std::size_t ASize) noexcept;

// The pooled storage that AllocateBulk uses, except in sanitizer builds: those take every
// array from the heap, so that the sanitizer sees each one.
void* AllocatePooledBulk(std::size_t ASize);
void FreePooledBulk(void* AData, std::size_t ASize) noexcept;

template <typename T>
class TBulkAllocator
{
public:
  using value_type = T;

  TBulkAllocator() noexcept = default;
  template <typename U>
  TBulkAllocator(const TBulkAllocator<U>&) noexcept
  {
  }

  T* allocate(std::size_t ACount) { return static_cast<T*>(AllocateBulk(ACount * sizeof(T))); }
  void deallocate(T* AData, std::size_t ACount) noexcept { FreeBulk(AData, ACount * sizeof(T)); }

  friend bool operator==(const TBulkAllocator&, const TBulkAllocator&) noexcept { return true; }
};
