// The line store keeps its records with a gap where the last lines went in or out: seeded
// random insertions, deletions, appends and whole-store passes must leave the same lines,
// in the same order, as a plain list given the same changes.
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Lines.Records.h"

#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

QStringList Texts(const TRodiziziLineRecords& ARecords)
{
  QStringList texts;
  for (std::size_t i = 0; i < ARecords.size(); ++i)
    texts << ARecords[i].TextLine;
  return texts;
}

// Compared in place: a list of every text built at each of thousands of steps made this
// the slowest test of the suite.
::testing::AssertionResult SameTexts(const TRodiziziLineRecords& ARecords, const QStringList& AExpected)
{
  if (ARecords.size() != std::size_t(AExpected.size()))
    return ::testing::AssertionFailure() << ARecords.size() << " records, " << AExpected.size() << " expected";
  for (std::size_t i = 0; i < ARecords.size(); ++i)
    if (ARecords[i].TextLine != AExpected[qsizetype(i)])
      return ::testing::AssertionFailure() << "record " << i << " is \"" << ARecords[i].TextLine.toStdString()
                                           << "\", expected \"" << AExpected[qsizetype(i)].toStdString() << "\"";
  return ::testing::AssertionSuccess();
}

TRodiziziStringRecord Record(const QString& AText)
{
  TRodiziziStringRecord record;
  record.TextLine = AText;
  return record;
}

}  // namespace

TEST(LineRecords, FollowAPlainListThroughRandomChanges)
{
  for (quint32 seed : {1u, 7u, 42u})
  {
    QRandomGenerator random(seed);
    TRodiziziLineRecords records;
    QStringList expected;
    int next = 0;
    for (int step = 0; step < 3000; ++step)
    {
      const int size = int(expected.size());
      switch (random.bounded(6))
      {
        case 0:
        case 1:
        {
          // Mostly near the last change, as typing goes; now and then far from it.
          const int at = int(random.bounded(size + 1));
          const int count = 1 + int(random.bounded(random.bounded(8) == 0 ? 200 : 3));
          const QString text = QString::number(next++);
          records.insert(std::size_t(at), std::size_t(count), Record(text));
          for (int i = 0; i < count; ++i)
            expected.insert(at, text);
          break;
        }
        case 2:
        {
          if (size == 0)
            break;
          const int at = int(random.bounded(size));
          const int count = 1 + int(random.bounded(std::min(size - at, 4)));
          records.erase(std::size_t(at), std::size_t(count));
          expected.remove(at, count);
          break;
        }
        case 3:
        {
          const QString text = QString::number(next++);
          records.push_back(Record(text));
          expected << text;
          break;
        }
        case 4:
          if (size > 0)
          {
            const int at = int(random.bounded(size));
            records[std::size_t(at)].TextLine = QStringLiteral("put");
            expected[at] = QStringLiteral("put");
          }
          break;
        default:
        {
          const std::span<TRodiziziStringRecord> all = records.Span();
          ASSERT_EQ(all.size(), std::size_t(expected.size()));
          for (std::size_t i = 0; i < all.size(); ++i)
            ASSERT_EQ(all[i].TextLine, expected[qsizetype(i)]) << "seed " << seed << " step " << step;
        }
      }
      ASSERT_EQ(records.size(), std::size_t(expected.size())) << "seed " << seed << " step " << step;
      ASSERT_GE(records.capacity(), records.size());
      ASSERT_TRUE(SameTexts(records, expected)) << "seed " << seed << " step " << step;
      if (!expected.isEmpty())
      {
        ASSERT_EQ(records.back().TextLine, expected.last());
      }
    }
    records.Shrink(records.size());
    EXPECT_EQ(Texts(records), expected);
    records.clear();
    EXPECT_TRUE(records.empty());
  }
}

// Typing line after line in the middle of the store: the lines, their original numbers
// and the longest line stay as they would in a store without a gap.
TEST(LineRecords, StoreInsertsAndDeletesInTheMiddle)
{
  TRodiziziLines lines;
  QStringList expected;
  for (int i = 0; i < 1000; ++i)
    expected << QStringLiteral("line %1").arg(i);
  lines.SetTextStr(expected.join(QLatin1Char('\n')));
  QRandomGenerator random(5);
  int at = 500;
  for (int step = 0; step < 2000; ++step)
  {
    if (random.bounded(4) == 0 && lines.Count() > 1)
    {
      at = std::min(at, lines.Count() - 1);
      lines.Delete(at);
      expected.removeAt(at);
      at = std::max(at - 1, 0);
    }
    else
    {
      const QString text = QString(int(random.bounded(50)), QLatin1Char('x'));
      lines.Insert(at, text);
      expected.insert(at, text);
      ++at;
    }
  }
  ASSERT_EQ(lines.Count(), int(expected.size()));
  for (int i = 0; i < lines.Count(); ++i)
    ASSERT_EQ(lines.Get(i), expected[i]) << i;
  for (int i = 1; i < lines.Count(); ++i)
    ASSERT_LE(lines.Items()[std::size_t(i - 1)].OriginalLineNumber, lines.Items()[std::size_t(i)].OriginalLineNumber) << i;
  qsizetype longest = 0;
  for (const QString& text : expected)
    longest = std::max(longest, text.size());
  EXPECT_EQ(lines.GetLengthOfLongestLine(), int(longest));
}
