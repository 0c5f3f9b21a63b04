#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

// Memory for millions of objects of one size that are made one by one and mostly freed
// together, such as the nodes of a parse tree. Slabs are huge-page blocks; a freed object
// is reused by the next allocation. When the last object goes, the pool starts again at
// its first slab, and lets the system take back the memory of the others whenever it needs
// it; until then a new run reuses them without a page fault. Safe to use from several
// threads.
class TFixedSizePool
{
public:
  // The object size is rounded up to the alignment that suits any type.
  explicit TFixedSizePool(std::size_t AObjectSize);
  ~TFixedSizePool();
  TFixedSizePool(const TFixedSizePool&) = delete;
  TFixedSizePool& operator=(const TFixedSizePool&) = delete;

  // Raises std::bad_alloc when there is no memory.
  void* Allocate();
  // Takes only what Allocate gave; the object must be destroyed already.
  void Release(void* AObject) noexcept;

  std::size_t LiveCount() const;
  // The slabs being filled and filled; the ones waiting to be used again do not count.
  std::size_t SlabCount() const;

private:
  struct TFreeObject
  {
    TFreeObject* Next;
  };

  void NextSlab();
  void Restart(char* ASlab) noexcept;
  void ReleaseSlabsButFirst() noexcept;

  const std::size_t FObjectSize;
  mutable std::mutex FLock;
  std::vector<char*> FSlabs;
  // The slabs in use; the ones after them wait to be used again.
  std::size_t FSlabsInUse = 0;
  TFreeObject* FFree = nullptr;
  char* FNext = nullptr;
  char* FEnd = nullptr;
  std::size_t FLiveCount = 0;
};

// The sanitizers keep their own eye on every allocation, leaks included, so their builds
// take pooled memory from the heap.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool PoolsEnabled = false;
#else
inline constexpr bool PoolsEnabled = true;
#endif

// Gives the objects of class T (and of subclasses of the same size) memory from one pool
// of their own.
template <typename T>
class TPoolAllocated
{
public:
  static void* operator new(std::size_t ASize) { return UsePool(ASize) ? Pool().Allocate() : ::operator new(ASize); }
  static void operator delete(void* AObject, std::size_t ASize) noexcept
  {
    if (UsePool(ASize))
      Pool().Release(AObject);
    else
      ::operator delete(AObject);
  }

private:
  static bool UsePool(std::size_t ASize) noexcept { return PoolsEnabled && ASize == sizeof(T); }
  // Never destroyed, so that an object freed during shutdown still finds its pool.
  static TFixedSizePool& Pool()
  {
    static TFixedSizePool* pool = new TFixedSizePool(sizeof(T));
    return *pool;
  }
};
