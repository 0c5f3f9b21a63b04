/*
 * Checks loading and saving through streams, files and shared byte arrays, and then the search.
 * Temporary files and in-memory buffers play the other side, and the progress callback serves both
 * to observe an operation and to break into it by cancelling or by destroying the file. A load
 * that fails or is cancelled ends with an empty editor without a file and not with the old data,
 * whereas a cancelled save must leave the old file as it was. The search tests cover the range
 * rules, the letter case and the callback that can answer in place of the built-in search.
 */
#include "platform/FileError.h"
#include "tests/hexeditor/HexEditorTestUtils.h"

#include <QTemporaryDir>
#include <sys/fsuid.h>
#include <unistd.h>

namespace
{

// A failure is recorded and the name returned all the same, so the test goes on to its own checks.
QString WriteFile(const QTemporaryDir& AFolder, const QString& AName, const QByteArray& AData)
{
  const QString name = AFolder.filePath(AName);
  QFile file(name);
  if (!file.open(QIODevice::WriteOnly) || file.write(AData) != AData.size())
    ADD_FAILURE() << "cannot write " << name.toStdString();
  return name;
}

// A file that cannot be opened gives a marker text, so that it cannot be taken for an empty one.
QByteArray ReadFile(const QString& AName)
{
  QFile file(AName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// File checks as a user who may not write the file: root may write any file, so for
// root the checks run with another file-system user on this thread.
class TReadOnlyAccess
{
public:
  // setfsuid() changes only the identity used for file access, on this thread alone. geteuid()
  // still returns 0 afterwards, so the destructor takes the same branch and can switch back.
  TReadOnlyAccess()
  {
    if (geteuid() == 0)
      setfsuid(65534);
  }
  ~TReadOnlyAccess()
  {
    if (geteuid() == 0)
      setfsuid(0);
  }
  // A copy's destructor would switch back to root while the first object still counts on the other
  // user.
  TReadOnlyAccess(const TReadOnlyAccess&) = delete;
  TReadOnlyAccess& operator=(const TReadOnlyAccess&) = delete;
};

// Records the sizes of the reads asked of it.
class TReadCountingBuffer : public QBuffer
{
public:
  using QBuffer::QBuffer;
  std::vector<qint64> Reads;

protected:
  // Each entry is the size asked for, not the number of bytes that were delivered.
  qint64 readData(char* AData, qint64 AMaxSize) override
  {
    Reads.push_back(AMaxSize);
    return QBuffer::readData(AData, AMaxSize);
  }
};

}

using HexEditorFiles = THexEditorTest;

TEST_F(HexEditorFiles, LoadsInBlocksAndReportsEachPercentOnce)
{
  QByteArray data = Counting(61440 * 3 + 100);
  TReadCountingBuffer buffer(&data);
  // Without Unbuffered, QIODevice may read ahead in chunks of its own, and the recorded sizes
  // would not be those the editor asks for.
  buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  std::vector<int> percents;
  Editor.OnProgress = [&](THexEditorCore*, THexEditorProgressKind AKind, const QString& AName, quint8 APercent, bool&) {
    EXPECT_EQ(AKind, pkLoad);
    EXPECT_EQ(AName, QStringLiteral("Untitled"));
    percents.push_back(APercent);
  };
  Editor.LoadFromStream(buffer);
  EXPECT_EQ(Editor.AsText(), data);
  // Of 184420 bytes, one block is 33.3 percent, two are 66.6, rounded to 67, and three are 99.9,
  // rounded to 100. The last 100 bytes give 100 again, which is not reported a second time.
  EXPECT_EQ(percents, (std::vector<int>{0, 33, 67, 100}));
  EXPECT_EQ(buffer.Reads, (std::vector<qint64>{61440, 61440, 61440, 100}));
  EXPECT_FALSE(Editor.Modified());
  EXPECT_FALSE(Editor.CanUndo());
  EXPECT_EQ(Editor.Col(), 2);
  EXPECT_EQ(Editor.Row(), 2);

  // Many blocks: every percent at most once, the last one 100.
  data = Counting(61440 * 250);
  QBuffer large(&data);
  large.open(QIODevice::ReadOnly);
  percents.clear();
  Editor.LoadFromStream(large);
  EXPECT_EQ(percents.size(), 101u);
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_EQ(std::adjacent_find(percents.begin(), percents.end()), percents.end());
  EXPECT_EQ(percents.back(), 100);
}

TEST_F(HexEditorFiles, CancelledLoadLeavesAnEmptyBuffer)
{
  Load(Editor, Counting(10));
  // Gives the editor an undo record and a changed state, so that the checks below prove that the
  // load clears them.
  Editor.InsertBuffer("x", 1, 0, QString(), false);
  QByteArray data = Counting(61440 * 4);
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  int reports = 0;
  Editor.OnProgress = [&](THexEditorCore*, THexEditorProgressKind, const QString&, quint8, bool& ACancel) {
    // Cancels at the second report, when part of the data may already have been taken in.
    ACancel = ++reports == 2;
  };
  EXPECT_EQ(HexEditorError([&] { Editor.LoadFromStream(buffer); }), QStringLiteral("Operation cancelled"));
  EXPECT_EQ(Editor.DataSize(), 0);
  EXPECT_FALSE(Editor.Modified());
  EXPECT_FALSE(Editor.CanUndo());
  EXPECT_FALSE(Editor.HasFile());
}

// Bytes handed over are the editor's data without a copy: the first change copies them
// while the giver still holds them, which never sees the edits; undo, save and growth
// work on the taken bytes as on read ones.
TEST_F(HexEditorFiles, LoadFromBytesTakesTheBytesOverUntilTheFirstChange)
{
  Load(Editor, Counting(10));
  Editor.InsertBuffer("x", 1, 0, QString(), false);
  const QByteArray data = Counting(100000);
  Editor.LoadFromBytes(data);
  // Equal pointers prove that no copy was made. constData() is used because data() would detach
  // the shared bytes and change the very thing under test.
  EXPECT_EQ(std::as_const(Editor).DataStorage().Memory(), data.constData());
  EXPECT_EQ(Editor.DataSize(), 100000);
  EXPECT_FALSE(Editor.Modified());
  EXPECT_FALSE(Editor.CanUndo());
  EXPECT_EQ(Editor.Col(), 2);
  EXPECT_EQ(Editor.Row(), 2);

  // The test still holds the same bytes, so the write must first detach the editor's data: the
  // pointer changes and the test's array keeps its old value.
  Editor.OverwriteByte(Editor.GetDataAt(7), 0xEE, 7);
  EXPECT_NE(std::as_const(Editor).DataStorage().Memory(), data.constData());
  EXPECT_EQ(data, Counting(100000));
  EXPECT_EQ(Editor.GetDataAt(7), 0xEE);
  Editor.InsertBuffer("abc", 3, 99999, QString(), false);
  EXPECT_EQ(Editor.DataSize(), 100003);
  // Two undos take back the insert and then the overwrite. The single redo brings back only the
  // overwrite, which is why the saved data has 0xEE at 7 but no abc.
  EXPECT_TRUE(Editor.Undo());
  EXPECT_TRUE(Editor.Undo());
  EXPECT_EQ(Editor.AsText(), data);
  EXPECT_TRUE(Editor.Redo());
  QByteArray saved;
  QBuffer buffer(&saved);
  buffer.open(QIODevice::WriteOnly);
  Editor.SaveToStream(buffer);
  EXPECT_EQ(saved, Counting(7) + '\xEE' + Counting(100000).mid(8));

  // Bytes no one else holds are written in place.
  QByteArray own = Counting(64);
  // Taken before the move, since own no longer refers to these bytes afterwards.
  const char* memory = own.constData();
  Editor.LoadFromBytes(std::move(own));
  Editor.OverwriteByte(Editor.GetDataAt(0), 0x41, 0);
  EXPECT_EQ(std::as_const(Editor).DataStorage().Memory(), memory);
  Editor.LoadFromBytes(QByteArray());
  EXPECT_EQ(Editor.DataSize(), 0);
}

TEST_F(HexEditorFiles, LoadAndSaveFiles)
{
  QTemporaryDir folder;
  const QString name = WriteFile(folder, QStringLiteral("data.bin"), Counting(1000));
  Editor.LoadFromFile(name);
  EXPECT_EQ(Editor.AsText(), Counting(1000));
  EXPECT_EQ(Editor.Filename(), name);
  EXPECT_TRUE(Editor.HasFile());
  EXPECT_FALSE(Editor.ReadOnlyFile());
  Editor.InsertBuffer("abc", 3, 0, QString(), false);
  EXPECT_TRUE(Editor.Modified());
  // With true the editor takes on the name and counts as saved, with the undo records gone; with
  // false it only writes a copy and keeps its own name.
  Editor.SaveToFile(name, true);
  EXPECT_EQ(ReadFile(name), QByteArray("abc") + Counting(1000));
  EXPECT_FALSE(Editor.Modified());
  EXPECT_FALSE(Editor.CanUndo());

  const QString copy = folder.filePath(QStringLiteral("copy.bin"));
  Editor.SaveToFile(copy, false);
  EXPECT_EQ(ReadFile(copy), ReadFile(name));
  EXPECT_EQ(Editor.Filename(), name) << "a copy does not rename the buffer";

  QByteArray range;
  QBuffer rangeBuffer(&range);
  rangeBuffer.open(QIODevice::WriteOnly);
  // The arguments are start and count, and -1 means up to the end. The data is 1003 bytes long, so
  // the second call adds the last three.
  Editor.SaveRangeToStream(rangeBuffer, 1, 4);
  Editor.SaveRangeToStream(rangeBuffer, 1000, -1);
  EXPECT_EQ(range, QByteArray("bc") + Counting(2) + Counting(1000).right(3));
  // Ten bytes from 1000 on reach past the end. A range is refused here and not cut.
  EXPECT_THROW(Editor.SaveRangeToStream(rangeBuffer, 1000, 10), EHexEditor);
}

TEST_F(HexEditorFiles, CancelledSaveKeepsTheOldFile)
{
  QTemporaryDir folder;
  const QString name = WriteFile(folder, QStringLiteral("keep.bin"), QByteArray("old contents"));
  Load(Editor, Counting(61440 * 3));
  Editor.OnProgress = [&](THexEditorCore*, THexEditorProgressKind AKind, const QString& AName, quint8 APercent,
                          bool& ACancel) {
    EXPECT_EQ(AKind, pkSave);
    EXPECT_EQ(AName, name);
    // Past 50 percent some blocks have already been handled, so writing straight into the old file
    // would have destroyed its contents by now.
    ACancel = APercent > 50;
  };
  EXPECT_EQ(HexEditorError([&] { Editor.SaveToFile(name, true); }), QStringLiteral("Operation cancelled"));
  EXPECT_EQ(ReadFile(name), QByteArray("old contents"));
  // The listing would also show a partly written file left beside the old one under another
  // visible name.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.bin")});
}

TEST_F(HexEditorFiles, ReadOnlyFile)
{
  QTemporaryDir folder;
  // A temporary folder is open to its owner only. The other user needs to pass through it, or the
  // load would fail for the folder and not find a read-only file.
  QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                         | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
  const QString name = WriteFile(folder, QStringLiteral("locked.bin"), Counting(16));
  // The file stays readable for everyone and loses its write permission, so loading works and only
  // saving is barred.
  QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  {
    TReadOnlyAccess access;
    Editor.LoadFromFile(name);
  }
  EXPECT_EQ(Editor.AsText(), Counting(16));
  EXPECT_TRUE(Editor.ReadOnlyFile());
  Editor.SetReadOnlyFile(false);
  EXPECT_TRUE(Editor.ReadOnlyFile()) << "it can only be turned on";
  try
  {
    Editor.SaveToFile(name, true);
    ADD_FAILURE() << "saved a read-only file";
  }
  catch (const EFOpenError& e)
  {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot save readonly file %1.").arg(name));
  }
  const QString other = folder.filePath(QStringLiteral("other.bin"));
  // Saving under another name moves the editor to the new file, and the read-only state of the old
  // one does not come along.
  Editor.SaveToFile(other, true);
  EXPECT_EQ(Editor.Filename(), other);
  EXPECT_FALSE(Editor.ReadOnlyFile());
  EXPECT_EQ(ReadFile(other), Counting(16));
}

TEST_F(HexEditorFiles, MissingEmptyAndVanishingFiles)
{
  QTemporaryDir folder;
  const QString missing = folder.filePath(QStringLiteral("none.bin"));
  try
  {
    Editor.LoadFromFile(missing);
    ADD_FAILURE() << "loaded a missing file";
  }
  catch (const EFOpenError& e)
  {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot open %1.\n(No such file or directory.)").arg(missing));
  }
  // An empty name must not throw, unlike the name of a missing file.
  Editor.LoadFromFile(QString());

  int reports = 0;
  Editor.OnProgress = [&](THexEditorCore*, THexEditorProgressKind, const QString&, quint8, bool&) { ++reports; };
  Editor.LoadFromFile(WriteFile(folder, QStringLiteral("empty.bin"), QByteArray()));
  EXPECT_EQ(Editor.DataSize(), 0);
  EXPECT_TRUE(Editor.HasFile());
  // With no bytes there is no percentage to compute, so not even 0 or 100 is reported.
  EXPECT_EQ(reports, 0);

  // The file loses its contents after the first block was read.
  const QString vanishing = WriteFile(folder, QStringLiteral("vanishing.bin"), Counting(61440 * 3));
  Editor.OnProgress = [&](THexEditorCore*, THexEditorProgressKind, const QString&, quint8 APercent, bool&) {
    // The report at 0 comes before any data, so the file is cut only at the next one, after the
    // first of three blocks. The open file then yields nothing more, and the short read must
    // throw.
    if (APercent > 0)
    {
      QFile::resize(vanishing, 0);
      QFile::remove(vanishing);
    }
  };
  EXPECT_THROW(Editor.LoadFromFile(vanishing), EReadError);
  EXPECT_EQ(Editor.DataSize(), 0);
  EXPECT_FALSE(Editor.HasFile());
  EXPECT_FALSE(Editor.Modified());
}

TEST_F(HexEditorFiles, TwoGigabytesAreRefused)
{
  QTemporaryDir folder;
  const QString name = folder.filePath(QStringLiteral("huge.bin"));
  {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Setting the size writes no data, so the file costs little space where sparse files are
    // supported. 1 << 31 is 2147483648, one more than an int can hold, hence the cast before the
    // shift.
    ASSERT_TRUE(file.resize(qint64(1) << 31));
  }
  Load(Editor, Counting(4));
  const QString error = HexEditorError([&] { Editor.LoadFromFile(name); });
  EXPECT_TRUE(error.contains(QStringLiteral("2147483648 bytes"))) << error.toStdString();
  // The four bytes loaded before are gone as well: a refused load empties the editor, while a
  // refused insert keeps the data.
  EXPECT_EQ(Editor.DataSize(), 0);
  EXPECT_FALSE(Editor.HasFile());
}

TEST_F(HexEditorFiles, CreateEmptyFile)
{
  Load(Editor, Counting(4));
  Editor.InsertBuffer("x", 1, 0, QString(), false);
  // Only the name is taken: the data and the undo records are dropped, and the buffer starts as
  // read-only. An empty name falls back to the default one.
  Editor.CreateEmptyFile(QStringLiteral("scratch"));
  EXPECT_EQ(Editor.Filename(), QStringLiteral("scratch"));
  EXPECT_EQ(Editor.DataSize(), 0);
  EXPECT_FALSE(Editor.CanUndo());
  EXPECT_TRUE(Editor.ReadOnlyFile());
  Editor.CreateEmptyFile(QString());
  EXPECT_EQ(Editor.Filename(), QStringLiteral("Untitled"));
}

using HexEditorSearch = THexEditorTest;

TEST_F(HexEditorSearch, FindsTheFirstMatch)
{
  // The two words differ in case and the mixed one comes first, so the position found tells
  // whether case was ignored.
  QByteArray data = Counting(5000);
  data.replace(3000, 6, "NeedLE");
  data.replace(4000, 6, "needle");
  Load(Editor, data);
  const auto find = [&](const char* APattern, int AStart, int AEnd, bool AIgnoreCase) {
    const QString pattern = QString::fromLatin1(APattern);
    return Editor.Find(pattern.constData(), int(pattern.size()), AStart, AEnd, AIgnoreCase);
  };
  EXPECT_EQ(find("needle", 0, 4999, false), 4000);
  EXPECT_EQ(find("needle", 0, 4999, true), 3000);
  EXPECT_EQ(find("NEEDLE", 0, 4999, true), 3000);
  EXPECT_EQ(find("needle", 0, 4004, false), -1) << "the match must end by the last position";
  // The end is the last position that may belong to the match: six bytes from 4000 on end at 4005,
  // so 4004 is one too few.
  EXPECT_EQ(find("needle", 0, 4005, false), 4000);
  // An end far beyond the data is allowed and held to what is there.
  EXPECT_EQ(find("needle", 4001, 100000, false), -1);
  EXPECT_EQ(find("needle", 4995, 4999, false), -1) << "a pattern beyond the data is not searched";
  EXPECT_EQ(find("", 0, 4999, false), -1);
  // No byte can hold this character, so it must not match one that merely equals its low half,
  // 0x3A.
  const QChar wide[] = {QChar(0x263A)};
  EXPECT_EQ(Editor.Find(wide, 1, 0, 4999, false), -1);
  // The pattern crosses the point where the counted bytes wrap from 255 to 0, first at 254. The
  // zero in it must count as a character and not end the pattern.
  const QChar bytes[] = {QChar(0xFE), QChar(0xFF), QChar(0x00)};
  EXPECT_EQ(Editor.Find(bytes, 3, 0, 4999, false), 254);
  // The table for searches that ignore case also folds letters above 127: 0xC9 maps to 0xE9, its
  // lower-case form.
  EXPECT_EQ(Editor.FindTableI()[0xC9], QChar(0xE9));
}

TEST_F(HexEditorSearch, ProgressAndEvent)
{
  QByteArray data(100000, 'a');
  data.replace(90000, 3, "xyz");
  Load(Editor, data);
  std::vector<int> percents;
  Editor.OnProgress = [&](THexEditorCore*, THexEditorProgressKind AKind, const QString&, quint8 APercent, bool&) {
    EXPECT_EQ(AKind, pkFind);
    percents.push_back(APercent);
  };
  const QString pattern = QStringLiteral("xyz");
  EXPECT_EQ(Editor.Find(pattern.constData(), 3, 0, 99999, false), 90000);
  EXPECT_TRUE(percents.empty()) << "progress only when asked for";
  Editor.SetFindProgress(true);
  EXPECT_EQ(Editor.Find(pattern.constData(), 3, 0, 99999, false), 90000);
  // The search stops at 90 percent with at least 400 reports, so a percentage can come several
  // times in a row here, unlike in a load.
  EXPECT_GE(percents.size(), 400u);
  EXPECT_LE(percents.size(), 501u);
  EXPECT_EQ(percents.back(), 90);
  Editor.OnFind = [](THexEditorCore*, const QChar*, int APatLength, int ASearchFrom, int, bool, QChar AWildcard,
                     int& AFoundPos) {
    EXPECT_EQ(AWildcard, QChar(0));
    // The result is made up from the arguments: 7 + 3 = 10. The text itself stands at 90000, so 10
    // proves that the callback's answer was used instead of the built-in search.
    AFoundPos = ASearchFrom + APatLength;
  };
  EXPECT_EQ(Editor.Find(pattern.constData(), 3, 7, 99999, false), 10);
}
