#include "platform/HugePages.h"

#include <QString>
#include <gtest/gtest.h>
#include <vector>

// Growing moves the elements from heap blocks into mapped ones, shrinking moves them
// back; each block must be freed the way it was allocated (the sanitizer checks that).
TEST(HugePageAllocator, AVectorKeepsItsElementsAcrossTheSizeThatSwitchesTheBlockKind)
{
  std::vector<QString, THugePageAllocator<QString>> lines;
  const int count = 300000;  // about 7 MB of string handles
  for (int i = 0; i < count; ++i)
    lines.push_back(QString::number(i));
  for (int i = 0; i < count; i += 997)
    ASSERT_EQ(lines[size_t(i)], QString::number(i));
  lines.resize(10);
  lines.shrink_to_fit();
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines.back(), QStringLiteral("9"));
}
