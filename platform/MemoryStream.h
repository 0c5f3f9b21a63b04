#pragma once

#include <QtGlobal>

// A block of bytes in memory with a size and a position, as the platform's memory stream
// keeps it. The capacity grows to what is needed, rounded up to 64 KiB, and never by
// doubling, so that a block of hundreds of megabytes is not reserved twice over; the
// allocator remaps such blocks when they grow instead of copying them. Shrinking keeps
// the spare room until it is both above 16 MiB and larger than what stays.
class TMemoryStream
{
public:
  TMemoryStream() = default;
  ~TMemoryStream();
  TMemoryStream(const TMemoryStream&) = delete;
  TMemoryStream& operator=(const TMemoryStream&) = delete;

  char* Memory() noexcept { return FMemory; }
  const char* Memory() const noexcept { return FMemory; }
  qint64 Size() const noexcept { return FSize; }
  // Bytes added by growing are not initialised. Raises std::bad_alloc when the memory
  // cannot be had; the stream then stays as it was.
  void SetSize(qint64 ANewSize);
  qint64 Capacity() const noexcept { return FCapacity; }
  qint64 Position() const noexcept { return FPosition; }
  void SetPosition(qint64 APosition) noexcept { FPosition = qMax<qint64>(0, APosition); }
  // Reads up to ACount bytes from the position and returns how many were read.
  qint64 Read(void* ABuffer, qint64 ACount) noexcept;
  // Writes ACount bytes at the position, growing the stream as needed.
  void Write(const void* ABuffer, qint64 ACount);
  // Frees the memory: size, capacity and position 0.
  void Clear() noexcept;
  void Swap(TMemoryStream& AOther) noexcept;

private:
  void SetCapacity(qint64 ACapacity);

  char* FMemory = nullptr;
  qint64 FSize = 0;
  qint64 FCapacity = 0;
  qint64 FPosition = 0;
};
