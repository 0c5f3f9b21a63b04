/*
 * Exercises the line store in memory: setting text, single edits, flags and states, tab widths,
 * the longest line, trimming and sorting. A test fills a store, changes it, and then compares its
 * lines, its record flags and the exact sequence of events it fired. TEventLog turns those events
 * into one string, and taking that string empties the log, so a test can check one step at a time.
 * Where the events of the filling do not matter, the log is attached after Fill.
 */
#include "platform/ListErrors.h"
#include "rodizizi/model/Rodizizi.Lines.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <iterator>

namespace {

// Records every event of a store as one readable line.
class TEventLog
{
public:
  // The handlers capture this, so the log must stay at its address while the store fires events.
  // The tests declare it after the store and it is therefore destroyed first, which means the
  // store must fire nothing while it is being destroyed.
  explicit TEventLog(TRodiziziLines& ALines)
  {
    ALines.OnChanging = [this](TStrings*) { Events << QStringLiteral("Changing"); };
    ALines.OnChange = [this](TStrings*) { Events << QStringLiteral("Change"); };
    ALines.OnCleared = [this](TStrings*) { Events << QStringLiteral("Cleared"); };
    ALines.OnBeforeSetText = [this](TStrings*) { Events << QStringLiteral("BeforeSetText"); };
    ALines.OnAfterSetText = [this](TStrings*) { Events << QStringLiteral("AfterSetText"); };
    ALines.OnInserted = Recorder(QStringLiteral("Inserted"));
    ALines.OnDeleted = Recorder(QStringLiteral("Deleted"));
    ALines.OnBeforePutted = Recorder(QStringLiteral("BeforePutted"));
    ALines.OnPutted = Recorder(QStringLiteral("Putted"));
  }

  // Returns what was fired since the last call and starts anew. An empty string means that no
  // event came, which the tests use to prove that a step is silent.
  QString Take()
  {
    const QString result = Events.join(QLatin1Char(' '));
    Events.clear();
    return result;
  }

  QStringList Events;

private:
  // The name is captured by value, because the handler is called long after the argument is gone.
  TStringListChangeEvent Recorder(const QString& AName)
  {
    return [this, AName](TStrings*, int AIndex, int ACount) {
      Events << QStringLiteral("%1(%2,%3)").arg(AName).arg(AIndex).arg(ACount);
    };
  }
};

QStringList LinesOf(const TRodiziziLines& ALines)
{
  QStringList result;
  for (int i = 0; i < ALines.Count(); ++i)
    result << ALines.Get(i);
  return result;
}

// Clear drops the one empty line a new store starts with, so that the first text lands at index 0.
void Fill(TRodiziziLines& ALines, const QStringList& ATexts)
{
  ALines.Clear();
  for (const QString& text : ATexts)
    ALines.Add(text);
}

QStringList Numbers(int ACount)
{
  QStringList result;
  for (int i = 0; i < ACount; ++i)
    result << QString::number(i);
  return result;
}

// Both lists are taken by value and sorted, so order is ignored while a lost or doubled line still
// shows.
void ExpectSameLines(QStringList AResult, QStringList AExpected)
{
  std::sort(AResult.begin(), AResult.end());
  std::sort(AExpected.begin(), AExpected.end());
  EXPECT_EQ(AResult, AExpected);
}

}  // namespace

TEST(RodiziziLines, NewStoreHasOneEmptyLineAndDefaults)
{
  TRodiziziLines lines;
  EXPECT_EQ(lines.Count(), 1);
  EXPECT_EQ(lines.Text(), QString());
  EXPECT_EQ(lines.TabWidth(), 4);
  EXPECT_EQ(lines.LineBreak(), lbCRLF);
  EXPECT_EQ(lines.Encoding(), TEncoding::ANSI());
  EXPECT_FALSE(lines.TrailingLineBreak());
}

TEST(RodiziziLines, SetTextSplitsAtEveryBreakAndKeepsEachLinesBreak)
{
  TRodiziziLines lines;
  TEventLog log(lines);
  // The final break belongs to b and opens no third line, unlike a load from a stream, where a
  // text ending in a break gives an empty last line. The LF stays on record for b, but Text leaves
  // it out until TrailingLineBreak is on.
  lines.SetText(QStringLiteral("a\r\nb\n"));
  EXPECT_EQ(log.Take(), QStringLiteral("BeforeSetText Changing Cleared Change Inserted(0,2) Change AfterSetText"));
  ASSERT_EQ(LinesOf(lines), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
  EXPECT_TRUE(lines.Items()[0].Flags.Contains(sfLineBreakCR));
  EXPECT_TRUE(lines.Items()[0].Flags.Contains(sfLineBreakLF));
  EXPECT_FALSE(lines.Items()[1].Flags.Contains(sfLineBreakCR));
  EXPECT_TRUE(lines.Items()[1].Flags.Contains(sfLineBreakLF));
  EXPECT_EQ(lines.Items()[1].OriginalLineNumber, 1);
  EXPECT_EQ(lines.Text(), QStringLiteral("a\r\nb"));
  lines.SetTrailingLineBreak(true);
  EXPECT_EQ(lines.Text(), QStringLiteral("a\r\nb\n"));

  // U+2028 splits the text but is not kept as a break, so the line is written with the LineBreak
  // of the store, here LF.
  lines.SetText(QStringLiteral("x") + QChar(0x2028) + QStringLiteral("y"));
  lines.SetTrailingLineBreak(false);
  lines.SetLineBreak(lbLF);
  EXPECT_EQ(lines.Text(), QStringLiteral("x\ny"));

  lines.SetText(QString());
  EXPECT_EQ(lines.Count(), 0);
  lines.SetText(QStringLiteral("p\rq\n\r\nr"));
  EXPECT_EQ(LinesOf(lines), QStringList({QStringLiteral("p"), QStringLiteral("q"), QString(), QStringLiteral("r")}));
  EXPECT_EQ(lines.Text(), QStringLiteral("p\rq\n\r\nr"));
}

TEST(RodiziziLines, NulCharactersOfSetTextStayAsTheyAre)
{
  TRodiziziLines lines;
  const QString text = QStringLiteral("a") + QChar(0) + QStringLiteral("b") + QChar(26);
  lines.SetText(text);
  EXPECT_EQ(lines.Text(), text);
}

TEST(RodiziziLines, PutReplacesOrAppendsWithEvents)
{
  TRodiziziLines lines;
  TEventLog log(lines);
  // Index 0 exists, so its text is replaced between the two put events. Index 1 equals the count,
  // so the second Put appends a line and fires Inserted instead of that pair.
  lines.Put(0, QStringLiteral("first"));
  EXPECT_EQ(log.Take(), QStringLiteral("BeforePutted(0,1) Putted(0,1)"));
  EXPECT_EQ(lines.LineState(0), lsModified);
  lines.Put(1, QStringLiteral("second"));
  EXPECT_EQ(log.Take(), QStringLiteral("Inserted(1,1)"));
  EXPECT_EQ(lines.LineState(1), lsModified);
  EXPECT_EQ(LinesOf(lines), QStringList({QStringLiteral("first"), QStringLiteral("second")}));
}

TEST(RodiziziLines, InsertAddDeleteAndTheirEvents)
{
  TRodiziziLines lines;
  Fill(lines, {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
  TEventLog log(lines);
  lines.Insert(1, QStringLiteral("new"));
  EXPECT_EQ(log.Take(), QStringLiteral("Changing Inserted(1,1) Change"));
  EXPECT_EQ(lines.Get(1), QStringLiteral("new"));
  EXPECT_EQ(lines.Add(QStringLiteral("5")), 6);
  EXPECT_EQ(log.Take(), QStringLiteral("Inserted(6,1)"));
  lines.Delete(1);
  EXPECT_EQ(log.Take(), QStringLiteral("Deleted(1,1)"));
  // Six lines are left at this point, so from index 2 there are four to delete. The count of 100
  // is cut down to that, and the event reports the real number.
  lines.DeleteLines(2, 100);
  EXPECT_EQ(log.Take(), QStringLiteral("Deleted(2,4)"));
  EXPECT_EQ(LinesOf(lines), QStringList({QStringLiteral("0"), QStringLiteral("1")}));
  lines.DeleteLines(0, 0);
  EXPECT_EQ(log.Take(), QString());
  lines.Clear();
  EXPECT_EQ(log.Take(), QStringLiteral("Cleared"));
  lines.Clear();
  EXPECT_EQ(log.Take(), QString());
  EXPECT_EQ(lines.Get(0), QString());
}

TEST(RodiziziLines, InsertLinesTextAndPlaceholderLines)
{
  TRodiziziLines lines;
  Fill(lines, {QStringLiteral("a"), QStringLiteral("b")});
  TEventLog log(lines);
  lines.InsertText(1, QStringLiteral("x\r\ny\nz"));
  EXPECT_EQ(log.Take(), QStringLiteral("Inserted(1,3)"));
  EXPECT_EQ(LinesOf(lines), QStringList({QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("y"),
                                         QStringLiteral("z"), QStringLiteral("b")}));
  EXPECT_EQ(lines.LineState(2), lsModified);
  lines.InsertText(0, QString());
  lines.InsertLines(0, 0, false);
  EXPECT_EQ(log.Take(), QString());
  lines.InsertLines(5, 2, false);
  EXPECT_EQ(log.Take(), QStringLiteral("Inserted(5,2)"));
  EXPECT_EQ(lines.LineState(5), lsNone);

  // A placeholder line is inserted without an event, while an ordinary flag fires Inserted. The
  // count goes from seven to nine with the two InsertLine calls; ClearCompareFlags then removes
  // the placeholder, which leaves eight lines, and takes sfModify off the line that had it, again
  // silently.
  lines.InsertLine(1, sfEmptyLine);
  lines.IncludeFlag(2, sfModify);
  EXPECT_EQ(log.Take(), QString());
  lines.InsertLine(0, sfLineStateModified);
  EXPECT_EQ(log.Take(), QStringLiteral("Inserted(0,1)"));
  lines.ClearCompareFlags();
  EXPECT_EQ(log.Take(), QString());
  EXPECT_EQ(lines.Count(), 8);
  for (int i = 0; i < lines.Count(); ++i)
    EXPECT_FALSE(lines.Items()[i].Flags.Contains(sfEmptyLine) || lines.Items()[i].Flags.Contains(sfModify));
}

TEST(RodiziziLines, InsertedLinesKeepOriginalNumbersRising)
{
  TRodiziziLines lines;
  lines.SetText(QStringLiteral("a\nb\nc"));
  lines.Insert(1, QStringLiteral("n"));
  lines.Add(QStringLiteral("end"));
  lines.InsertLines(0, 2, true);
  for (int i = 1; i < lines.Count(); ++i)
    EXPECT_LE(lines.Items()[i - 1].OriginalLineNumber, lines.Items()[i].OriginalLineNumber) << i;
}

TEST(RodiziziLines, LineStatesAndFlags)
{
  TRodiziziLines lines;
  // The line states exclude one another: including the normal state takes the modified one away,
  // so a line does not hold both.
  lines.IncludeFlag(0, sfLineStateModified);
  lines.IncludeFlag(0, sfLineStateNormal);
  EXPECT_EQ(lines.LineState(0), lsNormal);
  lines.SetLineState(0, lsModified);
  EXPECT_EQ(lines.LineState(0), lsModified);
  lines.SetLineState(0, lsNone);
  EXPECT_EQ(lines.LineState(0), lsNone);
  lines.SetLineState(5, lsModified);
  lines.IncludeFlag(5, sfModify);
  lines.IncludeFlag(0, 16);
  EXPECT_EQ(lines.LineState(5), lsNone);
  int marker = 0;
  // The store keeps the bare pointer and hands it back. Here it points to a local variable, so the
  // store must not free it.
  lines.SetRanges(0, &marker);
  EXPECT_EQ(lines.Ranges(0), &marker);
  EXPECT_EQ(lines.Ranges(3), nullptr);
}

TEST(RodiziziLines, ReadsOutsideTheLinesAnswerEmpty)
{
  TRodiziziLines lines;
  EXPECT_EQ(lines.Get(-1), QString());
  EXPECT_EQ(lines.StringLength(7), 0);
  EXPECT_EQ(lines.ExpandedStrings(7), QString());
  EXPECT_EQ(lines.ExpandedStringLengths(-2), 0);
  EXPECT_EQ(lines.LineBreakLength(3), 0);
}

TEST(RodiziziLines, CapacityCannotDropBelowCount)
{
  TRodiziziLines lines;
  Fill(lines, {QStringLiteral("a"), QStringLiteral("b")});
  try
  {
    lines.SetCapacity(1);
    FAIL() << "no error";
  }
  catch (const EListError& E)
  {
    EXPECT_EQ(E.Message(), QStringLiteral("List capacity cannot be smaller than count"));
  }
  lines.SetCapacity(100);
  EXPECT_EQ(lines.Capacity(), 100);
  EXPECT_EQ(lines.Count(), 2);
}

TEST(RodiziziLines, ExpandedLengthsAndTabWidth)
{
  TRodiziziLines lines;
  lines.SetColumns(true);
  Fill(lines, {QStringLiteral("a\tb"), QStringLiteral("plain")});
  // With tab stops every 4 columns, the tab after a fills columns 1 to 3 and b stands in column 4,
  // which gives three spaces and a length of 5.
  EXPECT_EQ(lines.ExpandedStrings(0), QStringLiteral("a   b"));
  EXPECT_TRUE(lines.Items()[0].Flags.Contains(sfHasTabs));
  EXPECT_EQ(lines.ExpandedStringLengths(1), 5);
  EXPECT_TRUE(lines.Items()[1].Flags.Contains(sfHasNoTabs));
  lines.SetTabWidth(4);
  EXPECT_FALSE(lines.Items()[1].Flags.Contains(sfExpandedLengthUnknown));
  lines.SetTabWidth(8);
  EXPECT_TRUE(lines.Items()[1].Flags.Contains(sfExpandedLengthUnknown));
  EXPECT_EQ(lines.Items()[1].ExpandedLength, -1);
  EXPECT_EQ(lines.ExpandedStringLengths(0), 9);
}

TEST(RodiziziLines, LongestLineFollowsEdits)
{
  TRodiziziLines lines;
  EXPECT_EQ(lines.GetLengthOfLongestLine(), 0);
  // The length is asked for after nearly every edit, so that a remembered answer has to survive or
  // be dropped each time. The hard steps are shortening the longest line, where 6 falls back to
  // the 4 of two equal lines, inserting above the longest line, which moves its index, and
  // deleting it.
  Fill(lines, {QStringLiteral("ab"), QStringLiteral("abcd"), QStringLiteral("abcd"), QStringLiteral("a")});
  EXPECT_EQ(lines.GetLengthOfLongestLine(), 4);
  lines.Put(3, QStringLiteral("abcdef"));
  EXPECT_EQ(lines.GetLengthOfLongestLine(), 6);
  lines.Put(0, QStringLiteral("abc"));
  EXPECT_EQ(lines.GetLengthOfLongestLine(), 6);
  lines.Put(3, QStringLiteral("a"));
  EXPECT_EQ(lines.GetLengthOfLongestLine(), 4);
  lines.Insert(0, QStringLiteral("1234567"));
  EXPECT_EQ(lines.GetLengthOfLongestLine(), 7);
  lines.Insert(0, QStringLiteral("x"));
  EXPECT_EQ(lines.GetLengthOfLongestLine(), 7);
  lines.Delete(1);
  EXPECT_EQ(lines.GetLengthOfLongestLine(), 4);
  lines.InsertLines(0, 1, false, nullptr);
  lines.Delete(0);
  EXPECT_EQ(lines.GetLengthOfLongestLine(), 4);
}

TEST(RodiziziLines, TextLengthAndInternationalCharacters)
{
  TRodiziziLines lines;
  lines.SetText(QStringLiteral("ab\r\nc\nd"));
  EXPECT_EQ(lines.GetTextLength(), 7);
  int ch = 0, line = 0;
  EXPECT_FALSE(lines.InternationalCharacterFound(ch, line));
  // The answer skips é, the second character, and names the euro sign. Its place 3 counts from
  // one, while the line number 1 counts from zero.
  lines.Put(1, QStringLiteral("xé") + QChar(0x20AC));
  EXPECT_TRUE(lines.InternationalCharacterFound(ch, line));
  EXPECT_EQ(line, 1);
  EXPECT_EQ(ch, 3);
}

TEST(RodiziziLines, TrimStyles)
{
  TRodiziziLines lines;
  Fill(lines, {QStringLiteral("  a  "), QStringLiteral("  b  "), QStringLiteral("  c  "), QStringLiteral(" d ")});
  TEventLog log(lines);
  lines.Trim(tsBoth, 0, 0);
  lines.Trim(tsLeft, 1, 1);
  lines.Trim(tsRight, 2, 2);
  lines.DoTrimTrailingSpaces(3);
  EXPECT_EQ(LinesOf(lines), QStringList({QStringLiteral("a"), QStringLiteral("b  "), QStringLiteral("  c"),
                                         QStringLiteral(" d")}));
  EXPECT_EQ(log.Take(), QString());
  // A trimmed tab no longer counts in the expanded length.
  lines.Put(0, QStringLiteral("\t\tx"));
  // Two tabs and x measure 2 * 4 + 1 = 9 until the trim leaves x alone. The longest line is then
  // 3, from b with its trailing spaces and c with its leading ones.
  EXPECT_EQ(lines.ExpandedStringLengths(0), 2 * lines.TabWidth() + 1);
  lines.Trim(tsLeft, 0, 0);
  EXPECT_EQ(lines.ExpandedStringLengths(0), 1);
  EXPECT_EQ(lines.GetLengthOfLongestLine(), 3);
}

TEST(RodiziziLines, SortsByOptions)
{
  struct TCase
  {
    TRodiziziSortOptions Options;
    QStringList Expected;
  };
  // Natural order compares 9 and 10 as numbers, so b9 comes before b10. Without it the digits are
  // compared one by one, and b10 comes first because 1 is less than 9.
  const TCase cases[] = {
    {{soNatural, soIgnoreCase}, {QStringLiteral("B1"), QStringLiteral("b9"), QStringLiteral("b10")}},
    {{soNatural, soIgnoreCase, soDesc}, {QStringLiteral("b10"), QStringLiteral("b9"), QStringLiteral("B1")}},
    {{soIgnoreCase}, {QStringLiteral("B1"), QStringLiteral("b10"), QStringLiteral("b9")}},
  };
  for (const TCase& c : cases)
  {
    TRodiziziLines lines;
    Fill(lines, {QStringLiteral("b10"), QStringLiteral("b9"), QStringLiteral("B1")});
    // The flag is put on B1 and must travel with it, to index 0 or, in descending order, to index
    // 2. OriginalLineNumber does the opposite and stays with the place, so the first line still
    // has number 0 after the sort.
    lines.IncludeFlag(2, sfLineStateModified);
    TEventLog log(lines);
    lines.SetSortOptions(c.Options);
    lines.Sort(0, 2);
    EXPECT_EQ(LinesOf(lines), c.Expected);
    EXPECT_EQ(log.Take(), QString());
    const auto compare = lines.SortComparison();
    EXPECT_LT(compare(c.Expected.at(0), c.Expected.at(1)), 0);
    EXPECT_GT(compare(c.Expected.at(2), c.Expected.at(1)), 0);
    EXPECT_EQ(lines.LineState(c.Options.Contains(soDesc) ? 2 : 0), lsModified);
    EXPECT_EQ(lines.Items()[0].OriginalLineNumber, 0);
  }
}

// Sort cuts each line once instead of in every comparison; the order, flags and ranges
// it leaves must be those of CustomSort with CompareStrings, equal lines included.
TEST(RodiziziLines, SortLeavesTheOrderOfCustomSortWithCompareStrings)
{
  QStringList texts = {QStringLiteral("b10"), QStringLiteral("b9"), QStringLiteral("B1"), QString(),
                       QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("010"), QStringLiteral("a 2 b"),
                       QStringLiteral("a 02 b"), QStringLiteral("a2"), QStringLiteral("A2b"), QStringLiteral("abc"),
                       QStringLiteral("ABC"), QStringLiteral("Abc"), QStringLiteral("123abc"), QStringLiteral("123"),
                       QStringLiteral("_x"), QStringLiteral("x_1_2"), QStringLiteral("x_1_10"), QStringLiteral(" "),
                       QStringLiteral("x1y2z3"), QStringLiteral("x1y2z"), QStringLiteral("a99999999999999999999"),
                       QStringLiteral("a100000000000000000000"), QStringLiteral("0"), QStringLiteral("00"),
                       QString::fromUtf8("\u00e41"), QString::fromUtf8("\u00c4b"), QString::fromUtf8("\u00e9"),
                       QStringLiteral("e"), QStringLiteral("E"), QString::fromUtf8("a\u200bb"),
                       QString::fromUtf8("x\u0663\u0661"), QString::fromUtf8("x12"), QString::fromUtf8("\u00bd"),
                       QString::fromUtf8("\u200b"), QString::fromUtf8("a\u200b")};
  // A fixed seed gives the same 300 texts in every run. The arithmetic is unsigned, so its
  // overflow wraps and is well defined.
  quint32 seed = 7;
  for (int i = 0; i < 300; ++i)
  {
    seed = seed * 1103515245u + 12345u;
    const char* const words[] = {"Table", "table", "INDEX", "view", "9a", "", "v1ew", "_"};
    texts << QStringLiteral("%1%2%3").arg(QLatin1String(words[seed % 8])).arg(seed % 13).arg(QLatin1String(words[(seed >> 8) % 8]));
  }
  const TRodiziziSortOptions optionSets[] = {{soNatural, soIgnoreCase}, {soNatural}, {soIgnoreCase}, {},
                                             {soNatural, soIgnoreCase, soDesc}, {soDesc}};
  // The default locale belongs to the whole process, so it is put back at the end for the tests
  // that run later.
  const QLocale saved;
  for (const char* locale : {"C", "en_US", "de_DE", "sv_SE"})
  {
    QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
    for (size_t set = 0; set < std::size(optionSets); ++set)
    {
      SCOPED_TRACE(QStringLiteral("%1, option set %2").arg(QLatin1String(locale)).arg(set).toStdString());
      const TRodiziziSortOptions& options = optionSets[set];
      TRodiziziLines sorted;
      TRodiziziLines expected;
      for (TRodiziziLines* lines : {&sorted, &expected})
      {
        Fill(*lines, texts);
        for (int i = 0; i < lines->Count(); ++i)
        {
          // A number stands in for the pointer and is not dereferenced. It differs for each line,
          // so even lines with equal texts can be told apart and the order of ties is compared
          // too. Adding 1 keeps the first one from being null.
          lines->SetRanges(i, reinterpret_cast<void*>(quintptr(i + 1)));
          if (i % 3 == 0)
            lines->IncludeFlag(i, sfLineStateModified);
        }
        lines->SetSortOptions(options);
      }
      // Two lines at the start and two at the end stay outside the sorted range, so a sort that
      // goes past either bound shows up.
      const int last = sorted.Count() - 3;
      sorted.Sort(2, last);
      expected.CustomSort(2, last, [](TRodiziziLines* ALines, int AIndex1, int AIndex2) {
        return ALines->CompareStrings(ALines->Get(AIndex1), ALines->Get(AIndex2));
      });
      ASSERT_EQ(LinesOf(sorted), LinesOf(expected));
      EXPECT_NE(LinesOf(sorted), texts);
      for (int i = 0; i < sorted.Count(); ++i)
      {
        EXPECT_EQ(sorted.Ranges(i), expected.Ranges(i)) << i;
        EXPECT_EQ(sorted.LineState(i), expected.LineState(i)) << i;
        EXPECT_EQ(sorted.Items()[i].OriginalLineNumber, expected.Items()[i].OriginalLineNumber) << i;
      }
    }
  }
  QLocale::setDefault(saved);
}

// A sorted text keeps the line breaks it had at each place: the lines move, the breaks
// between them stay, so a text with LF breaks does not come out with a CR LF in it.
TEST(RodiziziLines, SortKeepsTheLineBreakOfEachPlace)
{
  struct TCase
  {
    const char* Name;
    TRodiziziSortOptions Options;
    const char* Text;
    int First;
    int Last;
    const char* Expected;
  };
  // In the mixed case the places have the breaks CR, CR LF, LF and none. After sorting, a takes
  // the CR, b the CR LF and c the LF, while d, which had the CR, is now last and has none. In the
  // last case z and w lie outside the range and stay.
  const TCase cases[] = {
    {"LF text", {soIgnoreCase}, "c\nB\na", 0, 2, "a\nB\nc"},
    {"CR LF text", {soDesc}, "a\r\nc\r\nb", 0, 2, "c\r\nb\r\na"},
    {"mixed breaks", {}, "d\rc\r\nb\na", 0, 3, "a\rb\r\nc\nd"},
    {"part of the text", {}, "z\ny\r\nx\nw", 1, 2, "z\nx\r\ny\nw"},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Name);
    // Sort and CustomSort exchange records the same way.
    for (const bool custom : {false, true})
    {
      TRodiziziLines lines;
      // The text is set whole, since lines added one by one would not bring these different breaks
      // with them.
      lines.SetTextStr(QString::fromUtf8(c.Text));
      lines.SetSortOptions(c.Options);
      if (custom)
        lines.CustomSort(c.First, c.Last, [](TRodiziziLines* ALines, int AIndex1, int AIndex2) {
          return ALines->CompareStrings(ALines->Get(AIndex1), ALines->Get(AIndex2));
        });
      else
        lines.Sort(c.First, c.Last);
      EXPECT_EQ(lines.GetTextStr(), QString::fromUtf8(c.Expected)) << custom;
    }
  }
}

TEST(RodiziziLines, RandomSortIsAShuffleOfTheRange)
{
  TRodiziziLines lines;
  const QStringList texts = Numbers(200);
  Fill(lines, texts);
  lines.SetSortOptions({soRandom});
  lines.Sort(10, 189);
  const QStringList result = LinesOf(lines);
  EXPECT_EQ(result.mid(0, 10), texts.mid(0, 10));
  EXPECT_EQ(result.mid(190), texts.mid(190));
  // A shuffle of 180 lines could leave them as they were, but the chance is far too small to
  // matter.
  EXPECT_NE(result, texts);
  ExpectSameLines(result, texts);
}

TEST(RodiziziLines, CustomSortStaysInsideTheRangeWithAnInconsistentComparison)
{
  TRodiziziLines lines;
  const QStringList texts = Numbers(100);
  Fill(lines, texts);
  int calls = 0;
  // The comparison answers by the number of calls, twice -1 and then 1, whatever the lines are. A
  // sort that relies on a consistent answer to stop its scan could then run past the range, so the
  // indexes are checked inside the callback.
  lines.CustomSort(20, 79, [&calls](TRodiziziLines*, int AIndex1, int AIndex2) {
    EXPECT_TRUE(AIndex1 >= 20 && AIndex1 <= 79 && AIndex2 >= 20 && AIndex2 <= 79);
    return ++calls % 3 == 0 ? 1 : -1;
  });
  const QStringList result = LinesOf(lines);
  EXPECT_EQ(result.mid(0, 20), texts.mid(0, 20));
  ExpectSameLines(result, texts);
}

TEST(RodiziziLines, LoadFromStringsTakesTheLinesAndEmptiesTheSource)
{
  TRodiziziLines lines;
  TStringList source(QStringList({QStringLiteral("x"), QStringLiteral("y")}));
  TEventLog log(lines);
  bool streaming = false;
  // This replaces the handler the log has just set, which is why no Inserted appears in the
  // expected events. It notes whether the store was streaming at the moment the lines came in.
  lines.OnInserted = [&](TStrings*, int, int) { streaming = lines.Streaming(); };
  lines.LoadFromStrings(source);
  EXPECT_EQ(log.Take(), QStringLiteral("Changing BeforeSetText Cleared Change AfterSetText Change"));
  EXPECT_TRUE(streaming);
  EXPECT_FALSE(lines.Streaming());
  EXPECT_EQ(source.Count(), 0);
  EXPECT_EQ(LinesOf(lines), QStringList({QStringLiteral("x"), QStringLiteral("y")}));
  EXPECT_EQ(lines.Items()[1].OriginalLineNumber, 1);
}

TEST(RodiziziLines, DestructionFiresNoChange)
{
  int changes = 0;
  {
    TRodiziziLines lines;
    lines.OnChange = [&](TStrings*) { ++changes; };
    // The update is left open on purpose: an ordinary end of an update may fire OnChange, but the
    // destructor must not do so for one still pending. The counter lives outside the block so it
    // can be read afterwards.
    lines.BeginUpdate();
  }
  EXPECT_EQ(changes, 0);
}
