/*
 * Keeps a growable block of bytes on the C heap. Write grows the block through SetSize, which
 * chooses the new capacity, and SetCapacity does the reallocating. Read and Write move the shared
 * position on by what they copied.
 */
#include "platform/MemoryStream.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace
{

constexpr qint64 MemoryStreamGranule = 64 * 1024;
// Spare room is given back when the stream shrinks below half of it and it is above this;
// a stream that grows again soon then reuses memory it has already touched.
constexpr qint64 MemoryStreamSpareLimit = 16 * 1024 * 1024;

qint64 RoundToGranule(qint64 ASize)
{
  // Rounds up: 1 gives 65536, 65536 stays as it is, and 65537 gives 131072.
  return (ASize + MemoryStreamGranule - 1) / MemoryStreamGranule * MemoryStreamGranule;
}

}

TMemoryStream::~TMemoryStream()
{
  std::free(FMemory);
}

void TMemoryStream::SetCapacity(qint64 ACapacity)
{
  if (ACapacity == FCapacity)
    return;
  if (ACapacity == 0)
  {
    std::free(FMemory);
    FMemory = nullptr;
    FCapacity = 0;
    return;
  }
  if (ACapacity < 0 || quint64(ACapacity) > quint64(PTRDIFF_MAX))
    throw std::bad_alloc();
  // A failed realloc leaves the old block valid, so the result waits in a local and FMemory keeps
  // its block.
  void* memory = std::realloc(FMemory, std::size_t(ACapacity));
  if (!memory)
    throw std::bad_alloc();
  FMemory = static_cast<char*>(memory);
  FCapacity = ACapacity;
}

void TMemoryStream::SetSize(qint64 ANewSize)
{
  if (ANewSize < 0)
    throw std::bad_alloc();
  // With a capacity of 100 MiB, shrinking to 60 MiB keeps the block, as 40 MiB spare is less than
  // 60; shrinking to 45 MiB reallocates, as 55 exceeds 45.
  if (ANewSize > FCapacity)
    SetCapacity(RoundToGranule(ANewSize));
  else if (ANewSize == 0)
    SetCapacity(0);
  else if (FCapacity - ANewSize > qMax(MemoryStreamSpareLimit, ANewSize))
    SetCapacity(RoundToGranule(ANewSize));
  // Set only once the capacity is there, so a throw above leaves size and position untouched.
  FSize = ANewSize;
  if (FPosition > FSize)
    FPosition = FSize;
}

qint64 TMemoryStream::Read(void* ABuffer, qint64 ACount) noexcept
{
  // SetPosition accepts a position past the end; the count is then negative and nothing is read.
  const qint64 count = qMin(ACount, FSize - FPosition);
  if (count <= 0)
    return 0;
  std::memcpy(ABuffer, FMemory + FPosition, std::size_t(count));
  FPosition += count;
  return count;
}

void TMemoryStream::Write(const void* ABuffer, qint64 ACount)
{
  if (ACount <= 0)
    return;
  if (FPosition + ACount > FSize)
    SetSize(FPosition + ACount);
  std::memcpy(FMemory + FPosition, ABuffer, std::size_t(ACount));
  FPosition += ACount;
}

void TMemoryStream::Clear() noexcept
{
  std::free(FMemory);
  FMemory = nullptr;
  FSize = FCapacity = FPosition = 0;
}

void TMemoryStream::Swap(TMemoryStream& AOther) noexcept
{
  std::swap(FMemory, AOther.FMemory);
  std::swap(FSize, AOther.FSize);
  std::swap(FCapacity, AOther.FCapacity);
  std::swap(FPosition, AOther.FPosition);
}
