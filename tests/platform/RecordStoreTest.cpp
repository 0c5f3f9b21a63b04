#include "platform/DataSet.Records.h"
#include "platform/Firebird.Values.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <climits>
#include <iterator>
#include <stdexcept>
#include <vector>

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

// Integers of every kind read back at their bounds and beside the fields after them;
// small ones take few bytes.
TEST(RecordWriterTest, IntegersReadBackAtTheirBoundsAndSmallOnesAreShort)
{
  TFieldDefs defs;
  defs.Add(QStringLiteral("I"), ftInteger, 0, false);
  defs.Add(QStringLiteral("L"), ftLargeint, 0, false);
  defs.Add(QStringLiteral("D"), ftFMTBcd, 0, false).Scale = 2;
  defs.Add(QStringLiteral("B"), ftBoolean, 0, false);
  defs.Add(QStringLiteral("S"), ftString, 10, false);
  struct TCase
  {
    qint32 Int;
    qint64 Large;
    qint64 Scaled;
    bool Flag;
  };
  const TCase cases[] = {{0, 0, 0, false},
                         {-1, -1, -1, true},
                         {1, 63, 64, true},
                         {-64, -65, 8191, false},
                         {INT32_MIN, INT64_MIN, INT64_MIN, true},
                         {INT32_MAX, INT64_MAX, INT64_MAX, false}};
  TRecordWriter writer(defs);
  const TRecordReader reader(defs);
  for (const TCase& c : cases)
  {
    writer.AddInteger(c.Int);
    writer.AddInteger(c.Large);
    writer.AddInteger(c.Scaled);
    writer.AddInteger(c.Flag ? 1 : 0);
    writer.AddText(QByteArrayLiteral("after"));
    const QByteArray record = writer.Take();
    EXPECT_EQ(reader.StoredValue(record, 0).toInt(), c.Int) << c.Int;
    EXPECT_EQ(reader.StoredValue(record, 1).toLongLong(), c.Large) << c.Large;
    EXPECT_EQ(reader.StoredValue(record, 2).value<TDecimal>().Value, c.Scaled) << c.Scaled;
    EXPECT_EQ(reader.StoredValue(record, 3).toBool(), c.Flag);
    EXPECT_EQ(reader.StoredValue(record, 4).toString(), QStringLiteral("after"));
    EXPECT_TRUE(reader.SameValue(record, record, 2));
  }
  // The null bits, one byte each for the four small integers, the text's length and
  // its bytes.
  writer.AddInteger(5);
  writer.AddInteger(-7);
  writer.AddInteger(12);
  writer.AddInteger(1);
  writer.AddText(QByteArrayLiteral("after"));
  EXPECT_EQ(writer.Take().size(), 1 + 4 + 1 + 5);
  // Values that differ are told apart by their stored bytes.
  const auto recordWith = [&writer](qint64 ALarge) {
    writer.AddInteger(1);
    writer.AddInteger(ALarge);
    writer.AddInteger(2);
    writer.AddInteger(0);
    writer.AddText(QByteArrayLiteral("x"));
    return writer.Take();
  };
  const QByteArray a = recordWith(300);
  const QByteArray b = recordWith(301);
  EXPECT_TRUE(reader.SameValue(a, b, 0));
  EXPECT_FALSE(reader.SameValue(a, b, 1));
  EXPECT_TRUE(reader.SameValue(a, b, 2));
  EXPECT_TRUE(reader.SameValue(a, b, 4));
}

// The row list against a plain vector of the same bookmarks: the run of rows that are
// only counted, each change that breaks it, and the list written out after it.
TEST(RowListTest, HoldsTheSameRowsAsAVectorThroughEveryChange)
{
  struct TStep
  {
    enum { Push, Insert, Erase, Clear } Kind;
    size_t Position;
    TBookmark Bookmark;
  };
  const std::vector<std::vector<TStep>> cases = {
    // Records in the order they came stay counted; the last one taken away too.
    {{TStep::Push, 0, 0}, {TStep::Push, 0, 1}, {TStep::Insert, 2, 2}, {TStep::Erase, 2, 0}, {TStep::Push, 0, 2}},
    // A record left out (a filter) breaks the run.
    {{TStep::Push, 0, 0}, {TStep::Push, 0, 2}, {TStep::Push, 0, 3}},
    // A row taken from the middle (a deletion) and one inserted before the end.
    {{TStep::Push, 0, 0}, {TStep::Push, 0, 1}, {TStep::Push, 0, 2}, {TStep::Erase, 1, 0}, {TStep::Push, 0, 3}},
    {{TStep::Push, 0, 0}, {TStep::Push, 0, 1}, {TStep::Insert, 0, 2}, {TStep::Push, 0, 3}},
    // An order that starts elsewhere; after Clear the rows are counted again.
    {{TStep::Push, 0, 5}, {TStep::Push, 0, 0}, {TStep::Clear, 0, 0}, {TStep::Push, 0, 0}, {TStep::Push, 0, 1}},
    {{TStep::Push, 0, 0}, {TStep::Erase, 0, 0}, {TStep::Push, 0, 0}, {TStep::Push, 0, 1}},
  };
  for (size_t c = 0; c < cases.size(); ++c)
  {
    TRowList rows;
    std::vector<TBookmark> expected;
    for (const TStep& step : cases[c])
    {
      switch (step.Kind)
      {
      case TStep::Push:
        rows.push_back(step.Bookmark);
        expected.push_back(step.Bookmark);
        break;
      case TStep::Insert:
        rows.insert(step.Position, step.Bookmark);
        expected.insert(expected.begin() + qsizetype(step.Position), step.Bookmark);
        break;
      case TStep::Erase:
        rows.erase(step.Position);
        expected.erase(expected.begin() + qsizetype(step.Position));
        break;
      case TStep::Clear:
        rows.clear();
        expected.clear();
        break;
      }
      ASSERT_EQ(rows.size(), expected.size()) << "case " << c;
      EXPECT_EQ(rows.empty(), expected.empty()) << "case " << c;
      for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(rows[i], expected[i]) << "case " << c << " row " << i;
      for (TBookmark bookmark = -1; bookmark < 8; ++bookmark)
      {
        const auto found = std::find(expected.begin(), expected.end(), bookmark);
        EXPECT_EQ(rows.IndexOf(bookmark), found == expected.end() ? -1 : int(found - expected.begin()))
          << "case " << c << " bookmark " << bookmark;
      }
    }
  }
}

} // namespace
