#include "platform/BulkAllocator.h"
#include "platform/HugePages.h"

#include <QString>
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

// Vectors grow through every pooled size, the heap sizes between and into huge-page blocks,
// and keep their elements on the way.
TEST(BulkAllocatorTest, VectorsKeepTheirElementsThroughEveryKindOfStorage)
{
  std::vector<std::vector<int, TBulkAllocator<int>>> vectors(3);
  const int count = int(HugePageSize / sizeof(int)) + 1000;
  for (int i = 0; i < count; ++i)
    for (std::size_t v = 0; v < vectors.size(); ++v)
      vectors[v].push_back(i * int(v + 1));
  for (std::size_t v = 0; v < vectors.size(); ++v)
    for (int i = 0; i < count; i += 997)
      ASSERT_EQ(vectors[v][std::size_t(i)], i * int(v + 1));
  vectors[1].shrink_to_fit();
  vectors[2].resize(5);
  vectors[2].shrink_to_fit();
  EXPECT_EQ(vectors[2].back(), 4 * 3);
}

// Growing moves the elements from heap blocks into mapped ones, shrinking moves them
// back; each block must be freed the way it was allocated.
TEST(BulkAllocatorTest, StringsSurviveTheSizeThatSwitchesTheBlockKind)
{
  std::vector<QString, TBulkAllocator<QString>> lines;
  const int count = 300000; // about 7 MB of string handles
  for (int i = 0; i < count; ++i)
    lines.push_back(QString::number(i));
  for (int i = 0; i < count; i += 997)
    ASSERT_EQ(lines[size_t(i)], QString::number(i));
  lines.resize(10);
  lines.shrink_to_fit();
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines.back(), QStringLiteral("9"));
}

// Every kind of storage behind the allocator, whatever the build: each size keeps its
// bytes while arrays of the same size come and go around it.
TEST(BulkAllocatorTest, PooledStorageOfEverySizeKeepsItsBytes)
{
  const std::size_t sizes[] = {1, 15, 16, 17, 31, 32, 100, 256, 511, 512, 513, 4096, 1 << 20,
                               HugePageSize - 1, HugePageSize, HugePageSize + 1, 5 * HugePageSize};
  std::vector<std::pair<unsigned char*, std::size_t>> arrays;
  for (int round = 0; round < 3; ++round)
    for (const std::size_t size : sizes)
    {
      auto* data = static_cast<unsigned char*>(AllocatePooledBulk(size));
      std::memset(data, int(size % 253), size);
      arrays.emplace_back(data, size);
    }
  for (const auto& [data, size] : arrays)
  {
    ASSERT_EQ(data[0], size % 253) << size;
    ASSERT_EQ(data[size - 1], size % 253) << size;
    FreePooledBulk(data, size);
  }
}

} // namespace
