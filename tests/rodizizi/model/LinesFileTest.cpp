/*
 * Checks that bytes read from a stream become the right lines and that saving those lines gives
 * back the right bytes. Load and Save wrap byte arrays in buffers: a test hands bytes to the
 * store, looks at its lines, encoding, flags or events, may edit it, and compares what a save
 * writes. The store remembers the encoding of a load, so a save after it can leave the encoding
 * out. TSmallStepLines runs the same paths in tiny steps, and several tests hold it against a
 * plain store to show that the cutting leaves no trace.
 */
#include "rodizizi/model/Rodizizi.Encoding.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Utils.h"
#include "tests/support/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

void Load(TRodiziziLines& ALines, const QByteArray& ABytes, TEncoding* AEncoding = nullptr)
{
  // QBuffer needs a byte array it may change and does not own it, so the copy is made here and
  // declared before the buffer to outlive it.
  QByteArray bytes = ABytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  ALines.LoadFromStream(buffer, AEncoding);
}

// ALines is not const because a save changes the store: it keeps the encoding given here for the
// next save, and with trimming on it also shortens the stored lines.
QByteArray Save(TRodiziziLines& ALines, TEncoding* AEncoding = nullptr)
{
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  ALines.SaveToStream(buffer, AEncoding);
  return bytes;
}

// A record carries the break that ends its own line, so Dump shows the break ahead of the text it
// follows in the file. A record with neither flag, such as a last line without a break, gives
// empty brackets.
QString BreakName(const TRodiziziStringRecord& ARecord)
{
  const bool cr = ARecord.Flags.Contains(sfLineBreakCR);
  const bool lf = ARecord.Flags.Contains(sfLineBreakLF);
  return cr && lf ? QStringLiteral("<CRLF>") : cr ? QStringLiteral("<CR>") : lf ? QStringLiteral("<LF>") : QStringLiteral("<>");
}

// One line per record: its break, then its text with the stored NUL shown as \0.
QString Dump(const TRodiziziLines& ALines)
{
  QString result;
  for (int i = 0; i < ALines.Count(); ++i)
  {
    QString text = ALines.Items()[i].TextLine;
    if (ALines.SubstitutesNulls())
      text.replace(QChar(26), QStringLiteral("\\0"));
    result += BreakName(ALines.Items()[i]) + text + QLatin1Char('\n');
  }
  return result;
}

// A store that cuts its work small, so that the chunk and piece rules show on small texts.
class TSmallStepLines : public TRodiziziLines
{
protected:
  qint64 PieceLimit() const override { return 16; }
  qsizetype ChunkSize() const override { return 8; }
};

}  // namespace

// Every sample file is read with the encoding its name gives, into the lines its .lines
// file lists, and written back byte for byte.
TEST(RodiziziLinesFile, GoldenFilesRoundTripByteForByte)
{
  const QDir folder(QStringLiteral(REREDURE_TEST_DATA "/lines"));
  const QStringList files = folder.entryList({QStringLiteral("*.txt")});
  // A missing or empty folder gives an empty list, and the loop would then pass without checking
  // anything. Adding or removing a sample means changing this number.
  ASSERT_EQ(files.size(), 18);
  for (const QString& name : files)
  {
    SCOPED_TRACE(name.toStdString());
    // Names have the form sample.encoding.txt: mixed.utf16le.txt would give mixed and utf16le,
    // with its expected lines in mixed.lines. The encodings of one sample share that list, and a
    // sample name can hold no dot.
    const QString sample = name.section(QLatin1Char('.'), 0, 0);
    const QString encodingName = name.section(QLatin1Char('.'), 1, 1);
    const QByteArray bytes = ReadTestFile(folder.filePath(name));
    for (bool small : {false, true})
    {
      TSmallStepLines smallLines;
      TRodiziziLines normalLines;
      TRodiziziLines& lines = small ? smallLines : normalLines;
      lines.SetTrailingLineBreak(true);
      Load(lines, bytes);
      // Encodings are compared by pointer, so the getters must return the same object at each
      // call. A name that is not in the map makes at() throw, which fails the test instead of
      // comparing with null.
      const std::map<QString, TEncoding*> encodings = {
        {QStringLiteral("utf8bom"), TEncoding::UTF8()}, {QStringLiteral("utf8"), UTF8WithoutBOMEncoding()},
        {QStringLiteral("utf16le"), TEncoding::Unicode()}, {QStringLiteral("utf16be"), TEncoding::BigEndianUnicode()},
        {QStringLiteral("ansi"), TEncoding::ANSI()}};
      EXPECT_EQ(lines.Encoding(), encodings.at(encodingName));
      EXPECT_EQ(Dump(lines), QString::fromUtf8(ReadTestFile(folder.filePath(sample + QStringLiteral(".lines")))));
      lines.SetTrailingLineBreak(false);
      EXPECT_EQ(Save(lines), bytes);
    }
  }
}

// A mark decides first, as long as the bytes after it decode; without one, the question is whether
// the bytes form valid UTF-8. E9 followed by b is no UTF-8 sequence, so that text is ANSI, while
// C3 A9 gives é. Plain ASCII would fit both and counts as ANSI.
TEST(RodiziziLinesFile, DetectsTheEncoding)
{
  struct TCase
  {
    QByteArray Bytes;
    TEncoding* Encoding;
    QString FirstLine;
  };
  // Literals are split after a hex escape where the next letter would be read as another hex
  // digit, as in BF followed by a. Texts with a NUL inside pass their length, because the
  // constructor without one stops at the first NUL. E0 A4 B9 carries the bits 0, 24 and 39 in hex,
  // which join to U+0939.
  const TCase cases[] = {
    {QByteArray("\xEF\xBB\xBF" "a"), TEncoding::UTF8(), QStringLiteral("a")},
    {QByteArray("a\xC3\xA9" "b"), UTF8WithoutBOMEncoding(), QStringLiteral("aéb")},
    {QByteArray("a\xE9" "b"), TEncoding::ANSI(), QStringLiteral("aéb")},
    {QByteArray("a\xE0\xA4\xB9"), UTF8WithoutBOMEncoding(), QStringLiteral("a") + QChar(0x939)},
    {QByteArray("\xFF\xFE" "a\0\n\0", 6), TEncoding::Unicode(), QStringLiteral("a")},
    {QByteArray("\xFE\xFF\0a", 4), TEncoding::BigEndianUnicode(), QStringLiteral("a")},
    {QByteArray("plain"), TEncoding::ANSI(), QStringLiteral("plain")},
    {QByteArray("\x80"), TEncoding::ANSI(), QString(QChar(0x20AC))},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Bytes.toHex().toStdString());
    TRodiziziLines lines;
    Load(lines, c.Bytes);
    EXPECT_EQ(lines.Encoding(), c.Encoding);
    EXPECT_EQ(lines.Get(0), c.FirstLine);
    EXPECT_EQ(Save(lines), c.Bytes);
  }
}

TEST(RodiziziLinesFile, LoadSetsBreaksLineBreakAndEvents)
{
  TRodiziziLines lines;
  QStringList events;
  lines.OnChanging = [&](TStrings*) { events << QStringLiteral("Changing"); };
  lines.OnChange = [&](TStrings*) { events << QStringLiteral("Change"); };
  lines.OnCleared = [&](TStrings*) { events << QStringLiteral("Cleared"); };
  lines.OnInserted = [&](TStrings*, int AIndex, int ACount) {
    events << QStringLiteral("Inserted(%1,%2)").arg(AIndex).arg(ACount);
  };
  // The six bytes are the mark, an a and a line feed in UTF-16. The break opens an empty second
  // line, hence the insertion of two lines. Cleared is fired because a new store already holds one
  // empty line.
  Load(lines, QByteArray("\xFF\xFE" "a\0\n\0", 6));
  EXPECT_EQ(events.join(QLatin1Char(' ')), QStringLiteral("Changing Cleared Change Inserted(0,2) Change"));
  EXPECT_EQ(lines.Count(), 2);
  EXPECT_EQ(lines.LineBreak(), lbLF);

  lines.SetLineBreak(lbCR);
  Load(lines, QByteArray("a\r\nb"));
  EXPECT_EQ(lines.Count(), 2);
  EXPECT_EQ(lines.LineBreak(), lbCR);

  events.clear();
  // An empty stream leaves no line at all, yet the load still reports an insertion of zero lines,
  // so a handler must accept a count of zero.
  Load(lines, QByteArray());
  EXPECT_EQ(lines.Count(), 0);
  EXPECT_EQ(events.join(QLatin1Char(' ')), QStringLiteral("Changing Cleared Change Inserted(0,0) Change"));
  EXPECT_FALSE(lines.Streaming());
}

TEST(RodiziziLinesFile, GivenEncodingIsUsedAndItsMarkSkipped)
{
  TRodiziziLines lines;
  Load(lines, QByteArray("\xEF\xBB\xBF" "x\xC3\xA9"), TEncoding::UTF8());
  EXPECT_EQ(lines.Get(0), QStringLiteral("xé"));
  Load(lines, QByteArray("x\xC3\xA9"), TEncoding::ANSI());
  EXPECT_EQ(lines.Get(0), QStringLiteral("xÃ©"));
}

TEST(RodiziziLinesFile, InvalidBytesInAGivenUTF8EncodingFailTheLoad)
{
  TRodiziziLines lines;
  try
  {
    Load(lines, QByteArray("ok\n\xFF"), TEncoding::UTF8());
    FAIL() << "no error";
  }
  catch (const ERodiziziLinesException&)
  {
  }
  // The load has to undo its streaming state and its update count on the way out of an error too,
  // or the store would stay inside an update that nothing ends.
  EXPECT_FALSE(lines.Streaming());
  EXPECT_EQ(lines.UpdateCount(), 0);
}

TEST(RodiziziLinesFile, NulAndGenuineCode26SurviveARoundTrip)
{
  // The last case has a NUL and a real code 26 side by side in one line, so a mark for the whole
  // text or the whole line could not tell them apart when saving.
  const QByteArray cases[] = {
    QByteArray("a\0b", 3),
    QByteArray("a\x1A" "b"),
    QByteArray("a\0b\n\x1A\n", 6),
    QByteArray("both\0\x1A\n", 7),
  };
  for (const QByteArray& bytes : cases)
  {
    SCOPED_TRACE(bytes.toHex().toStdString());
    TRodiziziLines lines;
    Load(lines, bytes);
    EXPECT_EQ(Save(lines), bytes);
  }
  TRodiziziLines lines;
  Load(lines, QByteArray("a\0b", 3));
  EXPECT_EQ(lines.Get(0), QStringLiteral("a") + QChar(26) + QStringLiteral("b"));
  lines.Put(0, lines.Get(0) + QStringLiteral("!"));
  EXPECT_EQ(Save(lines), QByteArray("a\0b!", 4));
}

// What the editor does to lines when the user splits, joins, copies or moves them: a NUL
// of the file comes back as NUL wherever its text went.
TEST(RodiziziLinesFile, NulsComeBackAfterEditsThatKeepThem)
{
  struct TCase
  {
    const char* Name;
    QByteArray Bytes;
    std::function<void(TRodiziziLines&)> Edit;
    QByteArray Saved;
  };
  const QString sub(QChar(26));
  // What Enter does after the second character of the first line.
  const auto splitAfterTwo = [](TRodiziziLines& L) {
    const QString line = L.Get(0);
    L.Put(0, line.left(2));
    L.Insert(1, line.mid(2));
  };
  // Put keeps the break a line already has. A line without one is written with the default CR LF
  // once another line follows it: in the move case q was last and is now followed by p, so it
  // gains CR LF. In the last case the first line keeps its LF and the inserted b gets CR LF.
  const TCase cases[] = {
    {"split a line", QByteArray("a\0b\0c", 5),
     splitAfterTwo,
     QByteArray("a\0\r\nb\0c", 7)},
    {"join two lines", QByteArray("a\0\nb\0c", 6),
     [](TRodiziziLines& L) {
       L.Put(0, L.Get(0) + L.Get(1));
       L.Delete(1);
     },
     QByteArray("a\0b\0c", 5)},
    {"copy a line elsewhere", QByteArray("x\ny\0", 4), [](TRodiziziLines& L) { L.InsertText(0, L.Get(1)); },
     QByteArray("y\0\r\nx\ny\0", 8)},
    {"move a line to the end", QByteArray("p\0\nq", 4),
     [](TRodiziziLines& L) {
       L.Add(L.Get(0));
       L.Delete(0);
     },
     QByteArray("q\r\np\0", 5)},
    {"new lines of a pasted block", QByteArray("\0", 1),
     [&](TRodiziziLines& L) {
       const QStringList block{QStringLiteral("m") + sub, sub + QStringLiteral("n")};
       L.InsertLines(1, 2, true, &block);
     },
     QByteArray("\0\r\nm\0\r\n\0n", 9)},
    {"a text with code 26 of its own keeps both", QByteArray("a\0b\n\x1A", 5),
     splitAfterTwo,
     QByteArray("a\0\nb\r\n\x1A", 7)},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Name);
    TRodiziziLines lines;
    Load(lines, c.Bytes);
    c.Edit(lines);
    EXPECT_EQ(Save(lines), c.Saved);
  }

  // A text set anew holds what it is given: its code 26 is no NUL.
  TRodiziziLines lines;
  Load(lines, QByteArray("a\0", 2));
  EXPECT_TRUE(lines.SubstitutesNulls());
  lines.SetText(QStringLiteral("b") + sub);
  EXPECT_FALSE(lines.SubstitutesNulls());
  EXPECT_EQ(Save(lines, UTF8WithoutBOMEncoding()), QByteArray("b\x1A"));
}

TEST(RodiziziLinesFile, UTF8ThatTurnsInvalidLaterIsReadAsANSIAndSavedUnchanged)
{
  // The start is valid UTF-8, and the thousand x put the bad bytes well behind it. E9 followed by
  // t is no UTF-8 sequence, so a choice made from the beginning has to be given up for the whole
  // text, the first line included.
  QByteArray bytes = QByteArray("caf\xC3\xA9\n") + QByteArray(1000, 'x') + QByteArray("\n\xE9t\xE9\n");
  for (const QByteArray& b : {bytes, QByteArray("\xEF\xBB\xBF") + bytes})
  {
    TRodiziziLines lines;
    Load(lines, b);
    EXPECT_EQ(lines.Encoding(), TEncoding::ANSI());
    EXPECT_EQ(Save(lines), b);
  }
}

// A stray last byte of UTF-16 is half a code unit: it is read with a zero for the
// missing half, as a whole one, so that an unedited save writes it back, followed by
// that zero, and the text read again is the same.
TEST(RodiziziLinesFile, AStrayLastByteOfUTF16IsKept)
{
  struct TCase
  {
    QByteArray Bytes;
    QString LastLine;
  };
  // In little endian the stray 58 is the low half and gives 0058, the letter X; in big endian it
  // is the high half and gives 5800. A stray 0A in little endian becomes 000A, a line feed, which
  // opens an empty second line.
  const TCase cases[] = {
    {QByteArray("\xFF\xFE" "a\0\n\0b\0X", 9), QStringLiteral("bX")},
    {QByteArray("\xFE\xFF\0a\0\n\0bX", 9), QStringLiteral("b") + QChar(0x5800)},
    // A stray line feed ends the line, a stray NUL is kept as every NUL is.
    {QByteArray("\xFF\xFE" "a\0\n", 5), QString()},
    {QByteArray("\xFF\xFE" "a\0\n\0b\0\0", 9), QStringLiteral("b\x1A")},
  };
  for (const TCase& c : cases)
    for (bool small : {false, true})
    {
      SCOPED_TRACE(c.Bytes.toHex().toStdString());
      TSmallStepLines smallLines;
      TRodiziziLines normalLines;
      TRodiziziLines& lines = small ? smallLines : normalLines;
      // The bytes are read as they are and then with the missing zero added. Both must save as the
      // longer form, so a second round trip changes nothing more.
      for (const QByteArray& bytes : {c.Bytes, c.Bytes + QByteArray(1, '\0')})
      {
        Load(lines, bytes);
        ASSERT_EQ(lines.Count(), 2);
        EXPECT_EQ(lines.Get(1), c.LastLine);
        EXPECT_EQ(Save(lines), c.Bytes + QByteArray(1, '\0'));
      }
    }
}

TEST(RodiziziLinesFile, ChunksKeepCharactersPairsAndLinesWhole)
{
  // In UTF-8 the five é fill bytes 0 to 9 and the second emoji bytes 14 to 17, so a cut at byte 16
  // would fall inside it. In UTF-16 an emoji is a surrogate pair, whose halves must stay together.
  const QString text = QStringLiteral("ééééé") + QString::fromUcs4(U"\U0001F600\U0001F600\U0001F600") +
                       QStringLiteral("\r\nzz\r\n\r\nlast line without a break, longer than a chunk");
  struct TCase
  {
    TEncoding* Encoding;
    QByteArray Bytes;
  };
  const TCase cases[] = {
    {UTF8WithoutBOMEncoding(), text.toUtf8()},
    {TEncoding::Unicode(), TEncoding::Unicode()->GetPreamble() + TEncoding::Unicode()->GetBytes(text)},
    {TEncoding::BigEndianUnicode(), TEncoding::BigEndianUnicode()->GetPreamble() + TEncoding::BigEndianUnicode()->GetBytes(text)},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Bytes.left(4).toHex().toStdString());
    TSmallStepLines lines;
    Load(lines, c.Bytes);
    EXPECT_EQ(lines.Encoding(), c.Encoding);
    ASSERT_EQ(lines.Count(), 4);
    EXPECT_EQ(lines.Get(0), text.section(QStringLiteral("\r\n"), 0, 0));
    EXPECT_EQ(lines.Get(3), QStringLiteral("last line without a break, longer than a chunk"));
    EXPECT_EQ(Save(lines), c.Bytes);
  }
}

TEST(RodiziziLinesFile, ProgressStepsOncePerPercentAtMost)
{
  // The text has 5000 bytes, so one percent is 50 bytes or ten lines. A paint for every line would
  // come to 1000, far over the limit of 101.
  QByteArray bytes;
  for (int i = 0; i < 1000; ++i)
    bytes += "line\n";
  TRodiziziLines lines;
  lines.SetShowProgress(true);
  lines.SetFileSize(bytes.size());
  int paints = 0;
  lines.PaintProgress = [&](QObject* ASender) {
    EXPECT_EQ(ASender, nullptr);
    ++paints;
  };
  Load(lines, bytes);
  EXPECT_EQ(lines.ProgressType(), ptLoading);
  EXPECT_GE(paints, 99);
  EXPECT_LE(paints, 101);
  EXPECT_EQ(lines.ProgressPosition(), paints);
}

TEST(RodiziziLinesFile, SaveUsesEachLinesBreakTrimsAndSkipsPlaceholders)
{
  TRodiziziLines lines;
  lines.Clear();
  lines.Add(QStringLiteral("x"));
  lines.Add(QStringLiteral("y"));
  EXPECT_EQ(Save(lines), QByteArray("x\r\ny"));
  EXPECT_TRUE(lines.WriteBOM());

  Load(lines, QByteArray("a  \rb\t\nc "));
  // The placeholder takes index 1 and counts as a line, which is why c is at index 3 below, but
  // the save writes neither text nor break for it. Trimming shortens the lines in the store
  // itself, not just in the output.
  lines.InsertLine(1, sfEmptyLine);
  lines.SetTrimTrailingSpaces(true);
  EXPECT_EQ(Save(lines), QByteArray("a\rb\nc"));
  EXPECT_EQ(lines.Get(0), QStringLiteral("a"));
  EXPECT_EQ(lines.Get(3), QStringLiteral("c"));

  Load(lines, QByteArray("q"));
  EXPECT_EQ(Save(lines, UTF8WithoutBOMEncoding()), QByteArray("q"));
  EXPECT_FALSE(lines.WriteBOM());
  EXPECT_EQ(Save(lines, TEncoding::UTF8()), QByteArray("\xEF\xBB\xBFq"));
  EXPECT_EQ(lines.Encoding(), TEncoding::UTF8());
  lines.Clear();
  EXPECT_EQ(Save(lines), QByteArray("\xEF\xBB\xBF"));
}

TEST(RodiziziLinesFile, LongTextsAndOneOverlongLineAreSavedInPieces)
{
  TSmallStepLines lines;
  const QString longLine = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz") + QString::fromUcs4(U"\U0001F600") +
                           QStringLiteral("0123456789abcd");
  Load(lines, QByteArray("short\0\n", 7) + longLine.toUtf8() + QByteArray("\0\nab\ncd\nef\ngh\nend", 18));
  ASSERT_TRUE(lines.SubstitutesNulls());
  lines.Put(0, QStringLiteral("s") + QChar(26));
  const QByteArray expected =
    QByteArray("s\0\n", 3) + longLine.toUtf8() + QByteArray("\0\nab\ncd\nef\ngh\nend", 18);
  EXPECT_EQ(Save(lines, UTF8WithoutBOMEncoding()), expected);
  EXPECT_EQ(Save(lines, TEncoding::BigEndianUnicode()),
            TEncoding::BigEndianUnicode()->GetPreamble() + TEncoding::BigEndianUnicode()->GetBytes(QString::fromUtf8(expected)));
}

namespace {

// A stream that can only be read forward, as a pipe or a socket.
class TSequentialBuffer : public QIODevice
{
public:
  explicit TSequentialBuffer(const QByteArray& ABytes) : FBytes(ABytes) {}
  // A sequential device cannot seek and does not know its length in advance, so the store can
  // neither size its work from it nor go back to bytes it has read.
  bool isSequential() const override { return true; }

protected:
  qint64 readData(char* AData, qint64 AMaxSize) override
  {
    const qint64 count = std::min<qint64>(AMaxSize, FBytes.size() - FRead);
    std::memcpy(AData, FBytes.constData() + FRead, size_t(count));
    FRead += count;
    return count;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

private:
  QByteArray FBytes;
  qint64 FRead = 0;
};

}  // namespace

// Tiny chunks put every chunk end at every place of a text: inside a CR LF pair, a
// UTF-8 sequence, a UTF-16 code unit or surrogate pair and a line separator.
TEST(RodiziziLinesFile, TinyChunksReadLikeOneChunk)
{
  // With the leading a characters this makes nine lines: the a line, b, c, an empty one, d€, the
  // one with the NUL, an empty one, g, and an empty one after the last CR. The run CR CR LF is a
  // CR and then a CR LF, hence the empty line after c.
  const QString tail = QStringLiteral("\r\nb\rc\r\r\nd€") + QChar(0x2028) + QStringLiteral("e") + QChar(0) +
                       QStringLiteral("f") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("\n\ng\r");
  TEncoding* const encodings[] = {UTF8WithoutBOMEncoding(), TEncoding::UTF8(), TEncoding::Unicode(),
                                  TEncoding::BigEndianUnicode()};
  for (TEncoding* encoding : encodings)
    for (int shift = 0; shift < 12; ++shift)
    {
      const QByteArray bytes = encoding->GetPreamble() + encoding->GetBytes(QString(shift, QLatin1Char('a')) + tail);
      SCOPED_TRACE(bytes.toHex().toStdString());
      TRodiziziLines whole;
      Load(whole, bytes);
      TSmallStepLines small;
      Load(small, bytes);
      EXPECT_EQ(small.Encoding(), encoding);
      EXPECT_EQ(Dump(small), Dump(whole));
      EXPECT_EQ(whole.Count(), 9);
      // A line separator is read as a break of its own and written as the default one.
      EXPECT_EQ(Save(small), Save(whole));
    }
}

// Thousands of lines in one chunk are decoded in parts at once; the lines, their breaks,
// the stored NULs and the progress come out as from tiny chunks of a line or two.
TEST(RodiziziLinesFile, ManyLinesInOneChunkReadLikeTinyChunks)
{
  const QString breaks[] = {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r"), QString(QChar(0x2028))};
  QString text;
  for (int i = 0; i < 20000; ++i)
  {
    text += QStringLiteral("%1 é€").arg(i) + QString::fromUcs4(U"\U0001F600");
    if (i % 997 == 5)
      text += QChar(0) + QStringLiteral("x");
    text += breaks[i % 4];
  }
  text += QStringLiteral("end\r\n");
  TEncoding* const encodings[] = {UTF8WithoutBOMEncoding(), TEncoding::Unicode(), TEncoding::BigEndianUnicode()};
  for (TEncoding* encoding : encodings)
  {
    SCOPED_TRACE(encoding->EncodingName().toStdString());
    const QByteArray bytes = encoding->GetPreamble() + encoding->GetBytes(text);
    int paints[2] = {0, 0};
    TRodiziziLines whole;
    TSmallStepLines small;
    TRodiziziLines* const stores[] = {&whole, &small};
    for (int i = 0; i < 2; ++i)
    {
      stores[i]->SetShowProgress(true);
      stores[i]->SetFileSize(bytes.size());
      stores[i]->PaintProgress = [&paints, i](QObject*) { ++paints[i]; };
      Load(*stores[i], bytes);
    }
    ASSERT_EQ(whole.Count(), 20002);
    EXPECT_EQ(Dump(whole), Dump(small));
    EXPECT_GT(paints[0], 0);
    EXPECT_EQ(paints[0], paints[1]);
    EXPECT_EQ(Save(whole), Save(small));
  }
}

// A line that fails to decode among thousands ends the load; the lines before it stay.
TEST(RodiziziLinesFile, AFailingLineAmongManyKeepsTheLinesBeforeIt)
{
  QByteArray bytes;
  for (int i = 0; i < 20000; ++i)
    bytes += i == 15000 ? QByteArray("\xFF\n") : QByteArray::number(i) + '\n';
  TRodiziziLines lines;
  EXPECT_THROW(Load(lines, bytes, TEncoding::UTF8()), ERodiziziLinesException);
  ASSERT_EQ(lines.Count(), 15000);
  EXPECT_EQ(lines.Get(14999), QStringLiteral("14999"));
  EXPECT_FALSE(lines.Streaming());
}

TEST(RodiziziLinesFile, ASequentialStreamIsReadWhole)
{
  QByteArray bytes("caf\xC3\xA9\r\nline two\n");
  TSequentialBuffer stream(bytes);
  stream.open(QIODevice::ReadOnly);
  TSmallStepLines lines;
  // Detection has to look at bytes that cannot be read a second time here, so those bytes must
  // also go into the text; otherwise its start would be missing.
  lines.LoadFromStream(stream);
  EXPECT_EQ(lines.Encoding(), UTF8WithoutBOMEncoding());
  ASSERT_EQ(lines.Count(), 3);
  EXPECT_EQ(lines.Get(0), QStringLiteral("café"));
  EXPECT_EQ(lines.Get(1), QStringLiteral("line two"));
  EXPECT_EQ(Save(lines), bytes);
}

TEST(RodiziziLinesFile, LoadingReadsFromTheStreamPosition)
{
  QByteArray bytes("skip\xC3\xA9|a\nb");
  QBuffer stream(&bytes);
  stream.open(QIODevice::ReadOnly);
  // The word, the two bytes of é and the bar make seven bytes, so reading starts at a. The é
  // before that point must not count, or the encoding would come out as UTF-8.
  stream.seek(7);
  TSmallStepLines lines;
  lines.LoadFromStream(stream);
  EXPECT_EQ(lines.Encoding(), TEncoding::ANSI());
  ASSERT_EQ(lines.Count(), 2);
  EXPECT_EQ(lines.Get(0), QStringLiteral("a"));
  EXPECT_TRUE(stream.atEnd());
}

// A load notes each line's width as it reads it: every width and the longest line are
// those that expanding the tabs of the loaded text gives, whatever the encoding, chunking,
// tab width or tab stops, and no line is left for a later pass.
TEST(RodiziziLinesFile, LoadKnowsEveryWidthAndTheLongestLine)
{
  struct TCase
  {
    QString Text;
    int TabWidth;
    bool Columns;
  };
  // With width 8 the tab line takes 8 + 2 = 10 columns against 8 for the letters; with width 2 it
  // takes 4. With tab stops every 4 columns, ab, a tab and c take 5, because the tab fills just
  // the two columns up to the stop. The empty text has no lines and a longest length of 0.
  const TCase cases[] = {
    {QStringLiteral("abcdefgh\n\tab\nxy"), 8, false},           // the tab line is widest, not longest
    {QStringLiteral("abcdefgh\n\tab\nxy"), 2, false},           // now the longest is widest
    {QStringLiteral("ab\tc\r\nabcdef\t\r\n\t\t"), 4, true},     // tab stops
    {QStringLiteral("ab\tc\r\nabcdef\t\r\n\t\t"), 4, false},
    {QStringLiteral("a\tb") + QChar(0) + QStringLiteral("\tc\n€\t") + QString::fromUcs4(U"\U0001F600"), 3, true},
    {QStringLiteral("same\nsame\nsam\tx\n"), 1, false},
    {QStringLiteral("\n\n\n"), 4, false},
    {QStringLiteral("\t"), 0, false},
    {QString(), 4, false},
  };
  TEncoding* const encodings[] = {UTF8WithoutBOMEncoding(), TEncoding::UTF8(), TEncoding::Unicode(),
                                  TEncoding::BigEndianUnicode()};
  for (const TCase& c : cases)
    for (TEncoding* encoding : encodings)
      for (bool small : {false, true})
      {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4 %5").arg(c.Text).arg(c.TabWidth).arg(c.Columns)
                       .arg(encoding->EncodingName()).arg(small).toStdString());
        TSmallStepLines smallLines;
        TRodiziziLines normalLines;
        TRodiziziLines& lines = small ? smallLines : normalLines;
        lines.SetTabWidth(c.TabWidth);
        lines.SetColumns(c.Columns);
        Load(lines, encoding->GetPreamble() + encoding->GetBytes(c.Text));
        int longest = 0;
        for (int i = 0; i < lines.Count(); ++i)
        {
          const TRodiziziStringRecord& record = lines.Items()[i];
          bool hasTabs = false;
          const int expected = int(ConvertTabs(record.TextLine, c.TabWidth, hasTabs, c.Columns).size());
          // An empty last line is left out of the flag checks, but its zero width still takes part
          // in the longest.
          if (i < lines.Count() - 1 || !record.TextLine.isEmpty())
          {
            EXPECT_FALSE(record.Flags.Contains(sfExpandedLengthUnknown)) << i;
            EXPECT_EQ(record.ExpandedLength, expected) << i;
            EXPECT_EQ(record.Flags.Contains(sfHasTabs), hasTabs) << i;
            EXPECT_EQ(record.Flags.Contains(sfHasNoTabs), !hasTabs) << i;
          }
          longest = std::max(longest, expected);
        }
        EXPECT_EQ(lines.GetLengthOfLongestLine(), longest);
        // A new tab width forgets what the load noted.
        lines.SetTabWidth(c.TabWidth + 5);
        int wider = 0;
        for (int i = 0; i < lines.Count(); ++i)
        {
          bool hasTabs = false;
          wider = std::max(wider, int(ConvertTabs(lines.Get(i), c.TabWidth + 5, hasTabs, c.Columns).size()));
        }
        EXPECT_EQ(lines.GetLengthOfLongestLine(), wider);
      }
}
