/*
 * Checks the stream's position and size, how its capacity follows the size, and the exchange of
 * two streams.
 */
#include "platform/MemoryStream.h"

#include <QByteArray>
#include <gtest/gtest.h>

TEST(MemoryStream, WriteReadAndGrow)
{
  TMemoryStream stream;
  stream.Write("abc", 3);
  EXPECT_EQ(stream.Size(), 3);
  EXPECT_EQ(stream.Position(), 3);
  stream.SetPosition(1);
  char buffer[8] = {};
  EXPECT_EQ(stream.Read(buffer, 8), 2);
  EXPECT_EQ(QByteArray(buffer, 2), QByteArray("bc"));
  EXPECT_EQ(stream.Read(buffer, 8), 0);
  // Writing past the end extends the stream: one byte at position 5 makes the size 6, and the
  // first bytes stay.
  stream.SetPosition(5);
  stream.Write("z", 1);
  EXPECT_EQ(stream.Size(), 6);
  EXPECT_EQ(QByteArray(stream.Memory(), 3), QByteArray("abc"));
}

TEST(MemoryStream, CapacityFollowsTheSizeWithoutDoubling)
{
  TMemoryStream stream;
  const qint64 size = 40 * 1024 * 1024 + 1;
  stream.SetSize(size);
  EXPECT_LT(stream.Capacity() - size, 64 * 1024);
  // Growing by 10 bytes must not double a 40 MB block; the spare room stays under 64 KB.
  stream.SetSize(size + 10);
  EXPECT_LT(stream.Capacity() - size, 64 * 1024 + 10);
  // Shrinking by less than half keeps the room; shrinking far gives the memory back and
  // keeps the bytes that stay.
  stream.Memory()[0] = 'q';
  stream.SetSize(size * 2 / 3);
  EXPECT_GE(stream.Capacity(), size);
  stream.SetSize(10);
  EXPECT_LE(stream.Capacity(), 64 * 1024);
  EXPECT_EQ(stream.Memory()[0], 'q');
  stream.SetSize(0);
  EXPECT_EQ(stream.Capacity(), 0);
}

TEST(MemoryStream, SwapExchangesBlocks)
{
  TMemoryStream a;
  TMemoryStream b;
  a.Write("left", 4);
  b.Write("r", 1);
  a.Swap(b);
  EXPECT_EQ(QByteArray(a.Memory(), a.Size()), QByteArray("r"));
  EXPECT_EQ(QByteArray(b.Memory(), b.Size()), QByteArray("left"));
  // The position travels with the block: 4 is where writing "left" ended.
  EXPECT_EQ(b.Position(), 4);
}
