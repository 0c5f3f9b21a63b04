#pragma once

#include "rodizizi/model/Rodizizi.Types.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

// The line records of a text with an unused stretch (a gap) kept where the last lines
// went in or out: typing line after line in the middle of a long text moves no record
// but those between the old and the new place of the gap. Indexes skip the gap.
class TRodiziziLineRecords
{
public:
  using TRecord = TRodiziziStringRecord;

  std::size_t size() const noexcept { return FStorage.size() - GapLength(); }
  bool empty() const noexcept { return size() == 0; }
  std::size_t capacity() const noexcept { return FStorage.capacity() - GapLength(); }
  void reserve(std::size_t ACount) { FStorage.reserve(ACount + GapLength()); }

  TRecord& operator[](std::size_t AIndex) noexcept { return FStorage[Slot(AIndex)]; }
  const TRecord& operator[](std::size_t AIndex) const noexcept { return FStorage[Slot(AIndex)]; }
  TRecord& back() noexcept { return (*this)[size() - 1]; }
  const TRecord& back() const noexcept { return (*this)[size() - 1]; }

  void push_back(TRecord&& ARecord)
  {
    if (GapLength() == 0)
    {
      FStorage.push_back(std::move(ARecord));
      FGapBegin = FGapEnd = FStorage.size();
      return;
    }
    MoveGap(size());
    FStorage[FGapBegin++] = std::move(ARecord);
  }

  // ACount copies of ARecord before index AIndex.
  void insert(std::size_t AIndex, std::size_t ACount, const TRecord& ARecord)
  {
    if (GapLength() < ACount)
      Widen(ACount);
    MoveGap(AIndex);
    for (std::size_t i = 0; i < ACount; ++i)
      FStorage[FGapBegin++] = ARecord;
  }

  void erase(std::size_t AIndex, std::size_t ACount)
  {
    MoveGap(AIndex);
    // The records in the gap hold nothing, so that the text of deleted lines is freed.
    for (std::size_t i = 0; i < ACount; ++i)
      FStorage[FGapEnd++] = TRecord();
  }

  void clear() noexcept
  {
    std::vector<TRecord>().swap(FStorage);
    FGapBegin = FGapEnd = 0;
  }

  // The records one after the other, the gap moved behind them; valid until the next change.
  std::span<TRecord> Span()
  {
    MoveGap(size());
    return {FStorage.data(), size()};
  }

  // Keeps ACount records of room, releasing the rest.
  void Shrink(std::size_t ACount)
  {
    const std::span<TRecord> records = Span();
    std::vector<TRecord> storage;
    storage.reserve(ACount);
    std::move(records.begin(), records.end(), std::back_inserter(storage));
    FStorage.swap(storage);
    FGapBegin = FGapEnd = FStorage.size();
  }

private:
  std::size_t GapLength() const noexcept { return FGapEnd - FGapBegin; }
  std::size_t Slot(std::size_t AIndex) const noexcept { return AIndex < FGapBegin ? AIndex : AIndex + GapLength(); }

  void MoveGap(std::size_t AIndex)
  {
    if (AIndex < FGapBegin)
    {
      std::move_backward(FStorage.begin() + std::ptrdiff_t(AIndex), FStorage.begin() + std::ptrdiff_t(FGapBegin),
                         FStorage.begin() + std::ptrdiff_t(FGapEnd));
      FGapEnd -= FGapBegin - AIndex;
      FGapBegin = AIndex;
    }
    else if (AIndex > FGapBegin)
    {
      const std::size_t count = AIndex - FGapBegin;
      std::move(FStorage.begin() + std::ptrdiff_t(FGapEnd), FStorage.begin() + std::ptrdiff_t(FGapEnd + count),
                FStorage.begin() + std::ptrdiff_t(FGapBegin));
      FGapBegin += count;
      FGapEnd += count;
    }
  }

  // A gap in proportion to the text, so that refilling it is paid for by the lines it takes.
  void Widen(std::size_t ACount)
  {
    MoveGap(size());
    const std::size_t gap = std::max(ACount, std::max<std::size_t>(size() / 64, 16));
    FStorage.resize(FGapBegin + gap);
    FGapEnd = FStorage.size();
  }

  std::vector<TRecord> FStorage;
  // [FGapBegin, FGapEnd) of FStorage holds no line.
  std::size_t FGapBegin = 0;
  std::size_t FGapEnd = 0;
};
