#include "platform/DataSet.Records.h"

#include <gtest/gtest.h>
#include <iterator>
#include <stdexcept>

namespace {

// A record of ASize bytes that tells its bookmark and size apart from every other.
QByteArray Record(qint64 ABookmark, qsizetype ASize)
{
  QByteArray record(ASize, '\0');
  for (qsizetype i = 0; i < ASize; ++i)
    record[i] = char((ABookmark * 31 + i) % 251);
  return record;
}

// Sizes around the length's byte boundaries, the block's edge and the large records
// that get a block of their own.
const qsizetype Sizes[] = {0, 1, 33, 127, 128, 16383, 16384, 65535, 65536, 70000, 300000};

TEST(RecordStoreTest, RecordsOfEverySizeReadBackAsTheyWereAddedAndReplaced)
{
  TRecordStore store;
  for (qsizetype i = 0; i < qsizetype(std::size(Sizes)); ++i)
    EXPECT_EQ(store.Add(Record(i, Sizes[i])), i);
  for (TBookmark bookmark = 0; bookmark < store.Count(); ++bookmark)
  {
    const qsizetype size = Sizes[bookmark];
    EXPECT_EQ(store.Get(bookmark), Record(bookmark, size)) << "size " << size;
    EXPECT_EQ(QByteArray(store.Data(bookmark), size), Record(bookmark, size)) << "size " << size;
  }
  // Replaced by a record of the next size: the old bytes are not read again.
  const qint64 count = store.Count();
  for (TBookmark bookmark = 0; bookmark < count; ++bookmark)
    store.Replace(bookmark, Record(bookmark + 100, Sizes[(bookmark + 1) % count]));
  EXPECT_EQ(store.Count(), count);
  for (TBookmark bookmark = 0; bookmark < count; ++bookmark)
    EXPECT_EQ(store.Get(bookmark), Record(bookmark + 100, Sizes[(bookmark + 1) % count]));
}

TEST(RecordStoreTest, ADeletedRecordIsEmptyAndReadsAsNoFieldNull)
{
  TRecordStore store;
  store.Add(QByteArray("\x01" "abc", 4));
  store.Replace(0, QByteArray());
  EXPECT_TRUE(store.Get(0).isEmpty());
  EXPECT_FALSE(TRecordReader::IsNull(store.Data(0), 0));
}

TEST(RecordStoreTest, ManyRecordsKeepTheirBookmarksAcrossBlocksAndAClearStartsAnew)
{
  TRecordStore store;
  constexpr qint64 Count = 100000;
  for (qint64 i = 0; i < Count; ++i)
    ASSERT_EQ(store.Add(Record(i, 20 + i % 50)), i);
  for (qint64 i : {qint64(0), qint64(32767), qint64(32768), qint64(65536), Count - 1})
    EXPECT_EQ(store.Get(i), Record(i, 20 + i % 50)) << i;
  EXPECT_THROW(store.Get(Count), std::out_of_range);
  EXPECT_THROW(store.Get(-1), std::out_of_range);

  store.Clear();
  EXPECT_EQ(store.Count(), 0);
  EXPECT_THROW(store.Get(0), std::out_of_range);
  for (qint64 i = 0; i < 40000; ++i)
    ASSERT_EQ(store.Add(Record(i + 7, 40)), i);
  EXPECT_EQ(store.Get(39999), Record(39999 + 7, 40));
  EXPECT_EQ(store.Get(0), Record(7, 40));
}

TEST(RecordStoreTest, AKeptOrderLastsUntilARecordChanges)
{
  TRecordStore store;
  store.Add(Record(0, 5));
  store.Add(Record(1, 5));
  store.KeepOrder(QStringLiteral("ID"), false, {1, 0});
  ASSERT_NE(store.KeptOrder(QStringLiteral("ID"), false), nullptr);
  EXPECT_EQ(*store.KeptOrder(QStringLiteral("ID"), false), (std::vector<TBookmark>{1, 0}));
  EXPECT_EQ(store.KeptOrder(QStringLiteral("ID"), true), nullptr);
  store.Replace(0, Record(2, 5));
  EXPECT_EQ(store.KeptOrder(QStringLiteral("ID"), false), nullptr);
}

} // namespace
