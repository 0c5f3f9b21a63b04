#pragma once

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// What one line holds of a pair's tokens once the pairs within it cancel out: the
// closing tokens left without an opening one before them, and the opening tokens left
// without a closing one after them.
struct TRodiziziPairCounts
{
  int Open = 0;
  int Close = 0;
};

// The counts of every line for one set of pair tokens, and of blocks of lines, so that
// a search for a partner passes over the lines that cannot hold it without reading them.
// A line's counts are taken when a search first needs them and kept until the line, or
// the highlighter state it starts from, changes.
class TRodiziziPairLineCounts
{
public:
  using TCount = std::function<TRodiziziPairCounts(int ALine)>;

  int LineCount() const noexcept { return int(FLines.size()); }
  void Resize(int ALineCount);
  void Forget(int AIndex, int ACount);
  void Insert(int AIndex, int ACount);
  void Delete(int AIndex, int ACount);
  // From line AFrom on, up to ALast, with ADepth opening tokens to close: the line
  // whose tokens bring the depth to 0, or -1; ADepth then holds the depth before it.
  int FindForward(int AFrom, int ALast, int& ADepth, const TCount& ACount);
  // From line AFrom up to line 0, with the depth that the closing token left (below 0):
  // the first line whose own unclosed opening tokens reach back to the closing one, or
  // -1; ADepth then holds the depth below it.
  int FindBackward(int AFrom, int& ADepth, const TCount& ACount);

private:
  static constexpr int BlockLines = 256;
  struct TBlock
  {
    TRodiziziPairCounts Counts;
    // The most that a line's unclosed opening tokens, with the depth change of the
    // block's lines below it, reach above the depth under the block.
    int Reach = 0;
    bool Known = false;
  };

  const TRodiziziPairCounts& Line(int AIndex, const TCount& ACount);
  const TBlock& Block(int AIndex, const TCount& ACount);
  void ForgetBlocksFrom(int ALine);

  // Open is -1 for a line not counted yet.
  std::vector<TRodiziziPairCounts> FLines;
  std::vector<TBlock> FBlocks;
};

// The line counts of the few token sets that recent searches used.
class TRodiziziMatchingPairSummaries
{
public:
  struct TKey
  {
    QStringList Opening;
    QStringList Closing;
    int Type = 0;
    bool Tag = false;
    // A token of both sets closes first (the forward search) or opens first.
    bool ClosingFirst = false;
    bool operator==(const TKey&) const = default;
  };

  // The counts for the key, made when it is new; the oldest set goes beyond a few.
  TRodiziziPairLineCounts& For(const TKey& AKey, const void* ALines, int ALineCount);
  void Clear() { FSets.clear(); }
  void Forget(int AIndex, int ACount);
  void Insert(int AIndex, int ACount);
  void Delete(int AIndex, int ACount);

private:
  struct TSet
  {
    TKey Key;
    std::unique_ptr<TRodiziziPairLineCounts> Counts;
  };
  static constexpr std::size_t KeptSets = 4;

  std::vector<TSet> FSets;
  const void* FLines = nullptr;
};
