#pragma once

// A table with one entry per line that keeps a gap where lines were last inserted, so
// that typing line breaks in the middle of a long text moves only the entries between
// one insertion and the next, not every entry after it.
#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

template <typename T>
class TRodiziziLineLookup
{
public:
  // Flags are kept one to a byte: a packed bit vector moves bit by bit.
  using TStored = std::conditional_t<std::is_same_v<T, bool>, char, T>;

  std::size_t size() const noexcept { return FData.size() - FGap; }
  bool empty() const noexcept { return size() == 0; }

  void clear()
  {
    FData.clear();
    FGapStart = 0;
    FGap = 0;
  }

  void assign(std::size_t ACount, T AValue)
  {
    FData.assign(ACount, TStored(AValue));
    FGapStart = 0;
    FGap = 0;
  }

  void resize(std::size_t ACount, T AValue)
  {
    MoveGap(size());
    FData.resize(FGapStart);
    FGapStart = 0;
    FGap = 0;
    FData.resize(ACount, TStored(AValue));
  }

  TStored& operator[](std::size_t AIndex) noexcept { return FData[AIndex < FGapStart ? AIndex : AIndex + FGap]; }
  const TStored& operator[](std::size_t AIndex) const noexcept
  {
    return FData[AIndex < FGapStart ? AIndex : AIndex + FGap];
  }

  // ACount entries of AValue before the entry at AIndex.
  void insert(std::size_t AIndex, std::size_t ACount, T AValue)
  {
    if (ACount > FGap)
    {
      // The gap grows by a share of the table, so that a run of insertions reallocates
      // a few times only.
      const std::size_t grow = std::max({ACount - FGap, size() / 8, std::size_t(1024)});
      FData.insert(FData.begin() + std::ptrdiff_t(FGapStart + FGap), grow, TStored());
      FGap += grow;
    }
    MoveGap(AIndex);
    std::fill_n(FData.begin() + std::ptrdiff_t(FGapStart), ACount, TStored(AValue));
    FGapStart += ACount;
    FGap -= ACount;
  }

  // Each entry in line order; the gap holds none.
  template <typename F>
  void ForEach(F AFunction)
  {
    for (std::size_t i = 0; i < FGapStart; ++i)
      AFunction(FData[i]);
    for (std::size_t i = FGapStart + FGap; i < FData.size(); ++i)
      AFunction(FData[i]);
  }

  std::vector<TStored> ToVector() const
  {
    std::vector<TStored> result(FData.begin(), FData.begin() + std::ptrdiff_t(FGapStart));
    result.insert(result.end(), FData.begin() + std::ptrdiff_t(FGapStart + FGap), FData.end());
    return result;
  }

private:
  void MoveGap(std::size_t AIndex)
  {
    const auto at = [this](std::size_t AOffset) { return FData.begin() + std::ptrdiff_t(AOffset); };
    if (AIndex < FGapStart)
      std::move_backward(at(AIndex), at(FGapStart), at(FGapStart + FGap));
    else if (AIndex > FGapStart)
      std::move(at(FGapStart + FGap), at(AIndex + FGap), at(FGapStart));
    FGapStart = AIndex;
  }

  std::vector<TStored> FData;
  std::size_t FGapStart = 0;
  std::size_t FGap = 0;
};
