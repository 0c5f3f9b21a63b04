/*
 * Finds the line that completes a token pair by depth arithmetic over kept per-line counts,
 * passing whole blocks of 256 lines when their totals show that the search cannot end inside.
 * Counting is lazy: the caller's function fills a line's entry on first need, and a block is
 * joined from its lines when a search first covers it. Edits must arrive as Forget, Insert or
 * Delete, because later searches take kept entries as they are. For picks the counts by token key
 * and drops every set when it is given a different line list.
 */
#include "rodizizi/control/Rodizizi.MatchingPairSummaries.h"

#include <algorithm>
#include <climits>

namespace {

// Real counts are never negative, so -1 in Open is free to mean that the line still has to be
// read.
constexpr TRodiziziPairCounts Uncounted{-1, 0};

}  // namespace

void TRodiziziPairLineCounts::Resize(int ALineCount)
{
  FLines.assign(std::size_t(std::max(ALineCount, 0)), Uncounted);
  FBlocks.clear();
  ForgetBlocksFrom(0);
}

// Blocks hold whole lines only: a last, partial one is never used as a block.
void TRodiziziPairLineCounts::ForgetBlocksFrom(int ALine)
{
  // Rounds up, so 257 lines give two blocks. Every line index thus has a block entry, which Forget
  // relies on when it marks blocks.
  FBlocks.resize((FLines.size() + BlockLines - 1) / BlockLines);
  for (std::size_t i = std::size_t(ALine / BlockLines); i < FBlocks.size(); ++i)
    FBlocks[i].Known = false;
}

void TRodiziziPairLineCounts::Forget(int AIndex, int ACount)
{
  const int first = std::max(AIndex, 0);
  const int last = std::min(AIndex + ACount, int(FLines.size()));
  for (int i = first; i < last; ++i)
  {
    FLines[std::size_t(i)] = Uncounted;
    FBlocks[std::size_t(i / BlockLines)].Known = false;
  }
}

void TRodiziziPairLineCounts::Insert(int AIndex, int ACount)
{
  const int at = std::clamp(AIndex, 0, int(FLines.size()));
  FLines.insert(FLines.begin() + at, std::size_t(std::max(ACount, 0)), Uncounted);
  // Lines after the insertion move across block borders, so the joined counts of all later blocks
  // no longer fit; the line counts themselves move along and stay usable.
  ForgetBlocksFrom(at);
}

void TRodiziziPairLineCounts::Delete(int AIndex, int ACount)
{
  const int first = std::clamp(AIndex, 0, int(FLines.size()));
  const int last = std::clamp(AIndex + ACount, first, int(FLines.size()));
  FLines.erase(FLines.begin() + first, FLines.begin() + last);
  ForgetBlocksFrom(first);
}

const TRodiziziPairCounts& TRodiziziPairLineCounts::Line(int AIndex, const TCount& ACount)
{
  TRodiziziPairCounts& counts = FLines[std::size_t(AIndex)];
  if (counts.Open < 0)
    counts = ACount(AIndex);
  return counts;
}

const TRodiziziPairLineCounts::TBlock& TRodiziziPairLineCounts::Block(int AIndex, const TCount& ACount)
{
  TBlock& block = FBlocks[std::size_t(AIndex)];
  if (block.Known)
    return block;
  // The lines' counts joined in order: a line's closing tokens first take the opening
  // ones left above it.
  const int first = AIndex * BlockLines;
  TRodiziziPairCounts joined;
  for (int i = first; i < first + BlockLines; ++i)
  {
    const TRodiziziPairCounts& line = Line(i, ACount);
    // With 3 open so far and a line of Close 2 and Open 1, two pairs cancel and 2 stay open.
    const int closed = std::min(joined.Open, line.Close);
    joined.Open += line.Open - closed;
    joined.Close += line.Close - closed;
  }
  // Half of INT_MIN is below any real reach, yet leaves room to add a depth to it without
  // overflow.
  int reach = INT_MIN / 2;
  int below = 0;
  for (int i = first + BlockLines - 1; i >= first; --i)
  {
    // The loop above has counted each of these lines, so no -1 marker enters the sums.
    const TRodiziziPairCounts& line = FLines[std::size_t(i)];
    reach = std::max(reach, below + line.Open);
    below += line.Open - line.Close;
  }
  block = {joined, reach, true};
  return block;
}

int TRodiziziPairLineCounts::FindForward(int AFrom, int ALast, int& ADepth, const TCount& ACount)
{
  ALast = std::min(ALast, int(FLines.size()) - 1);
  for (int line = std::max(AFrom, 0); line <= ALast;)
  {
    if (line % BlockLines == 0 && line + BlockLines - 1 <= ALast)
    {
      const TBlock& block = Block(line / BlockLines, ACount);
      // The depth must stay above 0 through the whole block: depth 3 passes a block with Close 2,
      // depth 2 does not and is walked line by line.
      if (ADepth > block.Counts.Close)
      {
        ADepth += block.Counts.Open - block.Counts.Close;
        line += BlockLines;
        continue;
      }
    }
    const TRodiziziPairCounts& counts = Line(line, ACount);
    if (ADepth <= counts.Close)
      return line;
    ADepth += counts.Open - counts.Close;
    ++line;
  }
  return -1;
}

int TRodiziziPairLineCounts::FindBackward(int AFrom, int& ADepth, const TCount& ACount)
{
  for (int line = std::min(AFrom, int(FLines.size()) - 1); line >= 0;)
  {
    if ((line + 1) % BlockLines == 0)
    {
      const TBlock& block = Block(line / BlockLines, ACount);
      // If the last line closes 2 and the one above opens 3, Reach is 1: depth -2 passes the
      // block, depth -1 stops in it.
      if (ADepth + block.Reach < 0)
      {
        ADepth += block.Counts.Open - block.Counts.Close;
        line -= BlockLines;
        continue;
      }
    }
    const TRodiziziPairCounts& counts = Line(line, ACount);
    if (ADepth + counts.Open >= 0)
      return line;
    ADepth += counts.Open - counts.Close;
    --line;
  }
  return -1;
}

TRodiziziPairLineCounts& TRodiziziMatchingPairSummaries::For(const TKey& AKey, const void* ALines, int ALineCount)
{
  if (ALines != FLines)
  {
    FSets.clear();
    FLines = ALines;
  }
  auto found = std::find_if(FSets.begin(), FSets.end(), [&AKey](const TSet& ASet) { return ASet.Key == AKey; });
  if (found == FSets.end())
  {
    if (FSets.size() >= KeptSets)
      FSets.erase(FSets.begin());
    FSets.push_back({AKey, std::make_unique<TRodiziziPairLineCounts>()});
    // push_back may move the elements, so the iterator is taken anew.
    found = FSets.end() - 1;
    found->Counts->Resize(ALineCount);
  }
  // The most recent set goes last, so that the one used longest ago goes first.
  std::rotate(found, found + 1, FSets.end());
  TRodiziziPairLineCounts& counts = *FSets.back().Counts;
  if (counts.LineCount() != ALineCount)
    counts.Resize(ALineCount);
  return counts;
}

void TRodiziziMatchingPairSummaries::Forget(int AIndex, int ACount)
{
  for (TSet& set : FSets)
    set.Counts->Forget(AIndex, ACount);
}

void TRodiziziMatchingPairSummaries::Insert(int AIndex, int ACount)
{
  for (TSet& set : FSets)
    set.Counts->Insert(AIndex, ACount);
}

void TRodiziziMatchingPairSummaries::Delete(int AIndex, int ACount)
{
  for (TSet& set : FSets)
    set.Counts->Delete(AIndex, ACount);
}
