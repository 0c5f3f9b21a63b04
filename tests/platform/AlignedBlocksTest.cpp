#include "platform/AlignedBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Blocks of several sizes lie on their own alignment, side by side, and keep their bytes
// to their last one while others come and go.
TEST(AlignedBlocksTest, BlocksAreAlignedToTheirSizeAndKeepTheirBytes)
{
  std::vector<std::pair<unsigned char*, std::size_t>> blocks;
  for (int round = 0; round < 3; ++round)
    for (const std::size_t size : {std::size_t(4096), std::size_t(1) << 16, std::size_t(1) << 20})
    {
      auto* block = static_cast<unsigned char*>(AllocateAlignedBlock(size));
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % size, 0u) << size;
      std::memset(block, int(size % 251), size);
      blocks.emplace_back(block, size);
    }
  for (std::size_t i = 0; i < blocks.size(); i += 2)
    FreeAlignedBlock(blocks[i].first, blocks[i].second);
  for (std::size_t i = 1; i < blocks.size(); i += 2)
  {
    const auto [block, size] = blocks[i];
    EXPECT_EQ(block[0], (unsigned char)(size % 251));
    EXPECT_EQ(block[size - 1], (unsigned char)(size % 251));
    FreeAlignedBlock(block, size);
  }
}

} // namespace
