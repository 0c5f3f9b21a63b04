/*
 * Drives the hex editor through changes and checks its undo history on two levels: the exact bytes
 * of the records in the undo storage, and the state that undo and redo give back. Records lie one
 * after another, oldest first, with their size in both the first and the last four bytes, so the
 * newest one is found from the end of the memory. Layout checks read fields through Int at fixed
 * offsets; behaviour checks take a TEditorState around a change and compare with ExpectSame. The
 * fixture is built anew for each test, so no history passes from one test to another.
 */
#include "hexeditor/HexEditor.Editor.UndoStorage.h"
#include "hexeditor/HexEditor.Editor.Utils.h"
#include "tests/hexeditor/HexEditorTestUtils.h"

#include <QtEndian>
#include <functional>

namespace
{

// Record fields are packed, so offsets such as 25 or 41 are not multiples of four;
// qFromLittleEndian reads from an unaligned address and gives the same value on any host byte
// order.
qint32 Int(const THexEditorUndoStorage& AStorage, qint64 AOffset)
{
  return qFromLittleEndian<qint32>(AStorage.Memory() + AOffset);
}

// What an undo or a redo must give back.
struct TEditorState
{
  QByteArray Data;
  int Col = 0;
  int Row = 0;
  int SelPosition = -1;
  int SelStart = -1;
  int SelEnd = -1;
  bool Insert = false;
  int BytesPerUnit = 1;
  bool Modified = false;
  // Only positions are kept, in the order the editor lists its bookmarks, so a bookmark that fails
  // to move back with the data shows up as a difference.
  std::vector<int> Bookmarks;
  // One entry for each data byte, so its length follows the data size and a comparison also fails
  // when a change mark lands on the wrong byte.
  std::vector<bool> Marks;

  static TEditorState Of(THexEditorCore& AEditor)
  {
    TEditorState state;
    state.Data = AEditor.AsText();
    state.Col = AEditor.Col();
    state.Row = AEditor.Row();
    state.SelPosition = AEditor.SelectionPosition();
    state.SelStart = AEditor.SelStart();
    state.SelEnd = AEditor.SelEnd();
    state.Insert = AEditor.InsertMode();
    state.BytesPerUnit = AEditor.BytesPerUnit();
    state.Modified = AEditor.ModifiedFlag();
    for (const THexEditorBookmark& bookmark : AEditor.Bookmarks())
      state.Bookmarks.push_back(bookmark.Position);
    for (int i = 0; i < AEditor.DataSize(); ++i)
      state.Marks.push_back(AEditor.ByteChanged(i));
    return state;
  }
};

// Uses EXPECT throughout so that one run reports every field that differs, with AWhen added to
// each failure. Data is compared as hex to keep unprintable bytes legible in the message.
void ExpectSame(const TEditorState& AExpected, const TEditorState& AActual, const char* AWhen)
{
  SCOPED_TRACE(AWhen);
  EXPECT_EQ(AActual.Data.toHex(), AExpected.Data.toHex());
  EXPECT_EQ(AActual.Col, AExpected.Col);
  EXPECT_EQ(AActual.Row, AExpected.Row);
  EXPECT_EQ(AActual.SelStart, AExpected.SelStart);
  EXPECT_EQ(AActual.SelEnd, AExpected.SelEnd);
  EXPECT_EQ(AActual.SelPosition, AExpected.SelPosition);
  EXPECT_EQ(AActual.Insert, AExpected.Insert);
  EXPECT_EQ(AActual.BytesPerUnit, AExpected.BytesPerUnit);
  EXPECT_EQ(AActual.Modified, AExpected.Modified);
  EXPECT_EQ(AActual.Bookmarks, AExpected.Bookmarks);
  EXPECT_EQ(AActual.Marks, AExpected.Marks);
}

}

using HexEditorUndo = THexEditorTest;

TEST_F(HexEditorUndo, RecordOfOneChangedByte)
{
  Load(Editor, Bytes({0x3F, 0x10, 0x20}));
  CaretTo(1, true);
  Editor.TypeChar(QLatin1Char('7'));
  const THexEditorUndoStorage& storage = Editor.UndoStorage();
  // The checks below read up to offset 34, so the test must stop here when the record is shorter.
  // The size is 29 bytes of head, one saved byte and four bytes of closing size.
  ASSERT_EQ(storage.Size(), 34);
  EXPECT_EQ(Int(storage, 0), 34);
  // Kinds and flags are bit numbers in one word. Comparing the whole word also proves that no
  // other flag is set, such as the modified one, as the data was unchanged before the typing.
  EXPECT_EQ(quint32(Int(storage, 4)), 1u << ufKindBytesChanged | 1u << ufFlag2ndByteCol);
  EXPECT_EQ(Int(storage, 8), 1) << "the caret's position";
  EXPECT_EQ(Int(storage, 12), 1) << "the position";
  EXPECT_EQ(Int(storage, 16), 1) << "the count";
  EXPECT_EQ(Int(storage, 20), 0);
  EXPECT_EQ(storage.Memory()[24], char(tkAsIs));
  EXPECT_EQ(Int(storage, 25), 1) << "bytes per unit";
  EXPECT_EQ(storage.Memory()[29], char(0x10)) << "the byte before the change";
  EXPECT_EQ(Int(storage, 30), 34);
  // The caret stood on the second digit, so typing 7 replaces only the low half: 0x10 becomes
  // 0x17.
  EXPECT_EQ(Editor.AsText(), Bytes({0x3F, 0x17, 0x20}));
}

TEST_F(HexEditorUndo, RecordWithSelectionAndDescription)
{
  Load(Editor, Counting(8));
  Editor.SelectRange(2, 4);
  Editor.SetModifiedFlag(true);
  Editor.Replace("xy", 1, 2, 2, QStringLiteral("Typed"), true);
  const THexEditorUndoStorage& storage = Editor.UndoStorage();
  // 34 + 1 (two saved bytes) + 2 * 5 + 4 (description) + 12 (selection).
  ASSERT_EQ(storage.Size(), 34 + 1 + 14 + 12);
  const quint32 flags = quint32(Int(storage, 4));
  EXPECT_EQ(flags, 1u << ufKindReplace | 1u << ufFlagModified | 1u << ufFlagHasSelection | 1u << ufFlagHasDescription);
  // Saved bytes start at 29. Two of them push the description to 31, its five UTF-16 characters
  // take 10 bytes up to 41, and the length, the three selection values and the closing size follow
  // at 41, 45, 49, 53 and 57.
  EXPECT_EQ(QByteArray(storage.Memory() + 29, 2), Bytes({1, 2}));
  EXPECT_EQ(QString(reinterpret_cast<const QChar*>(storage.Memory() + 31), 5), QStringLiteral("Typed"));
  EXPECT_EQ(Int(storage, 41), 5);
  EXPECT_EQ(Int(storage, 45), 2);
  EXPECT_EQ(Int(storage, 49), 4);
  EXPECT_EQ(Int(storage, 53), 2);
  EXPECT_EQ(Int(storage, 57), 61);
  EXPECT_EQ(Editor.UndoDescription(), QStringLiteral("Typed"));
}

TEST_F(HexEditorUndo, AddSelectionGrowsTheNewestRecord)
{
  Load(Editor, Counting(20));
  Editor.AddSelectionUndo(10, 0);
  // The selection adds 12 bytes to the smallest record: 34 + 12 = 46. The opening size must grow
  // with it, or walking the records would go astray.
  EXPECT_EQ(Editor.UndoStorage().Size(), 46);
  EXPECT_EQ(Int(Editor.UndoStorage(), 0), 46);
  EXPECT_EQ(Editor.UndoDescription(), QStringLiteral("Cursor movement"));
  CaretTo(3);
  Editor.Undo();
  EXPECT_EQ(Editor.CaretPosition(), 10);
  EXPECT_FALSE(Editor.HasSelection());
  Editor.AddSelectionUndo(10, 5);
  CaretTo(3);
  Editor.Undo();
  EXPECT_EQ(Editor.SelStart(), 10);
  // The end is inclusive: 5 bytes from 10 end at 10 + 5 - 1 = 14. A length of 0, as above, brings
  // back only the caret.
  EXPECT_EQ(Editor.SelEnd(), 14);
}

TEST_F(HexEditorUndo, EveryKindUndoesAndRedoes)
{
  using TStep = std::function<void(THexEditorCore&)>;
  const TStep none = [](THexEditorCore&) {};
  struct TCase
  {
    const char* Name;
    TStep Setup;
    TStep Change;
    // The undo of a replace without caret move selects the replaced range.
    bool SelectsRange = false;
  };
  const TCase cases[] = {
    {"bytes changed", none, [](THexEditorCore& e) { e.TypeChar(QLatin1Char('f')); }},
    {"word changed",
     [](THexEditorCore& e) {
       e.SetUnicodeChars(true);
       e.SetInCharField(true);
     },
     [](THexEditorCore& e) { e.TypeChar(QChar(0x263A)); }},
    {"bytes removed", [](THexEditorCore& e) { e.SelectRange(2, 9); }, [](THexEditorCore& e) { e.DeleteSelection(); }},
    {"buffer inserted", none, [](THexEditorCore& e) { e.InsertBuffer("abc", 3, 5, QString(), true); }},
    {"selection replaced", [](THexEditorCore& e) { e.SelectRange(4, 6); },
     [](THexEditorCore& e) { e.ReplaceSelection("WXYZ", 4, QString(), true); }},
    {"range replaced", none, [](THexEditorCore& e) { e.Replace("q", 3, 5, 1, QString(), false); }, true},
    {"buffer appended", none, [](THexEditorCore& e) { e.AppendBuffer("tail", 4, QString(), true); }},
    {"size grown", none, [](THexEditorCore& e) { e.SetDataSize(40); }},
    {"size shrunk", none, [](THexEditorCore& e) { e.SetDataSize(30); }},
    {"nibble inserted", none, [](THexEditorCore& e) { e.InsertNibble(7, true); }},
    {"nibble deleted", none, [](THexEditorCore& e) { e.DeleteNibble(7, false); }},
    {"range converted", none,
     [](THexEditorCore& e) { e.ConvertRange(2, 12, tkAsIs, tkCustom, QStringLiteral("To custom")); }},
    {"typed in insert mode", [](THexEditorCore& e) { e.SetInsertMode(true); },
     [](THexEditorCore& e) { e.TypeChar(QLatin1Char('9')); }},
    {"deleted in units", [](THexEditorCore& e) { e.SetBytesPerUnit(4); },
     [](THexEditorCore& e) { e.KeyDown(Qt::Key_Delete, Qt::ControlModifier); }},
  };
  THexEditorTranslationTable& table = CustomTranslationTable();
  const THexEditorTranslationTable saved = table;
  // Inverts each byte, so 2 becomes 253. No byte maps to itself, since 255 is odd, and the
  // conversion case is therefore sure to alter the data.
  for (int i = 0; i < 256; ++i)
    table[0][i] = char16_t(255 - i);
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Name);
    Load(Editor, Counting(32));
    CaretTo(6);
    // One bookmark lies behind the caret at 6 and one before it, so a change in between should
    // shift the first and leave the second. The mark on byte 1 checks that undo keeps marks made
    // earlier.
    Editor.SetBookmarkValues(0, 20, false);
    Editor.SetBookmarkValues(1, 1, true);
    Editor.SetByteChanged(1, true);
    c.Setup(Editor);
    const TEditorState before = TEditorState::Of(Editor);
    c.Change(Editor);
    const TEditorState after = TEditorState::Of(Editor);
    // A change that did nothing would let the comparison after undo pass without proving anything.
    ASSERT_NE(after.Data, before.Data);
    ASSERT_TRUE(Editor.CanUndo());
    EXPECT_TRUE(Editor.Undo());
    TEditorState undone = TEditorState::Of(Editor);
    if (c.SelectsRange)
    {
      // Replace took 5 bytes from position 3, so undo selects 3 to 7. Once that is checked, the
      // selection and column are overwritten with the earlier values, leaving ExpectSame to judge
      // the other fields.
      EXPECT_EQ(undone.SelStart, 3);
      EXPECT_EQ(undone.SelEnd, 7);
      undone.SelPosition = before.SelPosition;
      undone.SelStart = before.SelStart;
      undone.SelEnd = before.SelEnd;
      undone.Col = before.Col;
    }
    ExpectSame(before, undone, "after undo");
    EXPECT_TRUE(Editor.CanRedo());
    EXPECT_TRUE(Editor.Redo());
    const TEditorState redone = TEditorState::Of(Editor);
    // The fields are compared one by one because redo is not held to the modified flag, the change
    // marks or the selection position.
    EXPECT_EQ(redone.Data.toHex(), after.Data.toHex());
    EXPECT_EQ(redone.Bookmarks, after.Bookmarks);
    EXPECT_EQ(redone.Insert, after.Insert);
    EXPECT_EQ(redone.BytesPerUnit, after.BytesPerUnit);
    EXPECT_EQ(redone.SelStart, after.SelStart);
    EXPECT_EQ(redone.SelEnd, after.SelEnd);
    EXPECT_EQ(redone.Col, after.Col);
    EXPECT_EQ(redone.Row, after.Row);
    EXPECT_TRUE(Editor.CanUndo()) << "the undone record is back after a redo";
    EXPECT_TRUE(Editor.Undo());
    EXPECT_EQ(Editor.AsText().toHex(), before.Data.toHex()) << "and undoes again";
    // The cases share one editor, so modes set by a Setup must not reach the next case. The pane
    // needs no reset here, as CaretTo picks the digits again.
    Editor.SetUnicodeChars(false);
    Editor.SetInsertMode(false);
    Editor.SetBytesPerUnit(1);
    Editor.ClearBookmarks();
  }
  table = saved;
}

TEST_F(HexEditorUndo, TwoChangesOfOneByte)
{
  Load(Editor, Bytes({0x3F, 0x00}));
  EXPECT_EQ(Editor.UndoDescription(), QStringLiteral("No undo"));
  Editor.TypeChar(QLatin1Char('a'));
  EXPECT_EQ(Editor.UndoDescription(), QStringLiteral("Change byte(s)"));
  Editor.TypeChar(QLatin1Char('1'));
  EXPECT_EQ(Editor.AsText(), Bytes({0xA1, 0x00}));
  Editor.Undo();
  // Each typed digit has its own record: 3F became AF and then A1, so the first undo takes back
  // only the low digit. The byte still differs from the loaded one and stays marked.
  EXPECT_EQ(Editor.AsText(), Bytes({0xAF, 0x00}));
  EXPECT_TRUE(Editor.ByteChanged(0));
  Editor.Undo();
  EXPECT_EQ(Editor.AsText(), Bytes({0x3F, 0x00}));
  EXPECT_FALSE(Editor.ModifiedFlag());
  EXPECT_FALSE(Editor.ByteChanged(0));
  EXPECT_EQ(Editor.UndoDescription(), QStringLiteral("No undo"));
  EXPECT_FALSE(Editor.Undo());
}

TEST_F(HexEditorUndo, DescriptionComesBackWhole)
{
  Load(Editor, Counting(10));
  Editor.InsertBuffer("a", 1, 0, QStringLiteral("First change, described"), false);
  Editor.InsertBuffer("b", 1, 0, QString(), false);
  // An empty description falls back to the name of the record's kind.
  EXPECT_EQ(Editor.UndoDescription(), QStringLiteral("Insert buffer"));
  Editor.Undo();
  EXPECT_EQ(Editor.UndoDescription(), QStringLiteral("First change, described"));
  Editor.Redo();
  EXPECT_EQ(Editor.UndoDescription(), QStringLiteral("Insert buffer"));
}

TEST_F(HexEditorUndo, CombinedRecord)
{
  Load(Editor, Counting(10));
  Editor.InsertBuffer("0", 1, 0, QString(), false);
  Editor.InsertBuffer("a", 1, 0, QString(), false);
  Editor.InsertBuffer("b", 1, 0, QString(), false);
  Editor.InsertBuffer("c", 1, 0, QString(), false);
  const QString longName = QString(300, QChar(0x00E9));
  Editor.CombineUndo(3, longName);
  EXPECT_EQ(Editor.UndoDescription(), longName);
  // The buffer keeps at most 255 bytes of UTF-8, cut where a character begins.
  const THexEditorUndoStorage& storage = Editor.UndoStorage();
  // The last four bytes hold the newest record's size, which leads back to its start. The older
  // record of "0" lies before it, so the start is not 0.
  const qint64 start = storage.Size() - Int(storage, storage.Size() - 4);
  // Each character takes two bytes, so 255 would split the 128th; 127 whole ones fill 254 bytes.
  // The length byte stands where other records keep saved data, while the full name is stored as
  // the description.
  EXPECT_EQ(quint8(storage.Memory()[start + 29]), 254);
  EXPECT_EQ(QString::fromUtf8(storage.Memory() + start + 30, 254), QString(127, QChar(0x00E9)));
  Editor.Undo();
  EXPECT_EQ(Editor.AsText(), QByteArray("0") + Counting(10));
  EXPECT_FALSE(Editor.CanRedo()) << "a combined change cannot be redone";
  EXPECT_EQ(Editor.UndoStorage().Count(), 1);
  // Without its own description the newest combined record names itself by its buffer.
  Editor.InsertBuffer("x", 1, 0, QString(), false);
  Editor.CombineUndo(1, QStringLiteral("Pair"));
  // Adding a record and undoing it makes the combined one the newest again.
  Editor.InsertBuffer("y", 1, 0, QString(), false);
  Editor.Undo();
  EXPECT_EQ(Editor.UndoDescription(), QStringLiteral("Pair"));
}

TEST_F(HexEditorUndo, NewChangeDropsRedo)
{
  Load(Editor, Counting(10));
  Editor.InsertBuffer("a", 1, 0, QString(), false);
  Editor.Undo();
  EXPECT_TRUE(Editor.CanRedo());
  Editor.InsertBuffer("b", 1, 0, QString(), false);
  EXPECT_FALSE(Editor.CanRedo());
  EXPECT_FALSE(Editor.Redo());
}

TEST_F(HexEditorUndo, InsertRedoRestoresBookmarks)
{
  Load(Editor, Counting(10));
  Editor.SetBookmarkValues(3, 8, false);
  Editor.InsertBuffer("abc", 3, 2, QString(), false);
  EXPECT_EQ(Editor.Bookmark(3).Position, 11);
  Editor.Undo();
  EXPECT_EQ(Editor.Bookmark(3).Position, 8);
  Editor.Redo();
  EXPECT_EQ(Editor.Bookmark(3).Position, 11);
  EXPECT_EQ(Editor.AsText(), Counting(2) + QByteArray("abc") + Counting(10).mid(2));
  // A removal before a bookmark moves it down, and its undo moves it back.
  Editor.SelectRange(0, 1);
  Editor.DeleteSelection();
  // Bytes 0 and 1 go, so the bookmark moves from 11 to 9.
  EXPECT_EQ(Editor.Bookmark(3).Position, 9);
  Editor.Undo();
  EXPECT_EQ(Editor.Bookmark(3).Position, 11);
}

TEST_F(HexEditorUndo, TrimmingKeepsTheNewRecordUnderTheLimit)
{
  Load(Editor, Counting(128));
  Editor.SetMaxUndo(100);
  // Overwriting 7 bytes makes a record of 34 + 6 = 40 bytes.
  for (int i = 0; i < 6; ++i)
  {
    Editor.Replace("abcdefg", i, 7, 7, QString(), true);
    // Two records take 80 bytes; a third would make 120, over the limit of 100, so the oldest is
    // dropped and the count stays at 2.
    EXPECT_EQ(Editor.UndoStorage().Count(), qMin(i + 1, 2)) << i;
    EXPECT_LE(Editor.UndoStorage().Size(), 100);
  }
  // A record larger than the limit is kept alone.
  Editor.Replace(Counting(100).constData(), 0, 100, 100, QString(), true);
  EXPECT_EQ(Editor.UndoStorage().Count(), 1);
  EXPECT_GT(Editor.UndoStorage().Size(), 100);
  EXPECT_TRUE(Editor.Undo());
}

TEST_F(HexEditorUndo, UndoInsideAnUpdateEmptiesTheHistory)
{
  Load(Editor, Counting(10));
  Editor.InsertBuffer("a", 1, 0, QString(), false);
  Editor.InsertBuffer("b", 1, 0, QString(), false);
  Editor.Undo();
  EXPECT_EQ(Editor.UndoBeginUpdate(), 1);
  EXPECT_FALSE(Editor.CanUndo());
  Editor.InsertBuffer("c", 1, 0, QString(), false);
  EXPECT_EQ(Editor.UndoStorage().Count(), 1) << "nothing is recorded inside an update";
  // Undo fails here, yet it drops the remaining record and ends the update by itself, without
  // UndoEndUpdate. The data keeps the unrecorded "c".
  EXPECT_FALSE(Editor.Undo());
  EXPECT_EQ(Editor.UndoStorage().Count(), 0);
  EXPECT_EQ(Editor.UndoStorage().UpdateCount(), 0);
  EXPECT_EQ(Editor.UndoStorage().Description(), QString());
  EXPECT_TRUE(Editor.CanRedo()) << "the redo record survives";
  EXPECT_EQ(Editor.AsText(), QByteArray("ca") + Counting(10));
}

TEST_F(HexEditorUndo, ModesComeBack)
{
  Load(Editor, Counting(16));
  Editor.SetInsertMode(true);
  Editor.SetBytesPerUnit(4);
  CaretTo(8);
  Editor.TypeChar(QLatin1Char('5'));
  // Changes modes, caret and pane after the record was made, so the values found after undo can
  // only come from the record.
  Editor.SetInsertMode(false);
  Editor.SetBytesPerUnit(1);
  CaretTo(0, false, true);
  Editor.Undo();
  EXPECT_TRUE(Editor.InsertMode());
  EXPECT_EQ(Editor.BytesPerUnit(), 4);
  EXPECT_FALSE(Editor.InCharField());
  EXPECT_EQ(Editor.CaretPosition(), 8);
  EXPECT_EQ(Editor.AsText(), Counting(16));
}

TEST_F(HexEditorUndo, AllDataRecord)
{
  Load(Editor, Counting(8));
  // The counts are 0, yet all 8 bytes are saved: the first is part of the basic 34, the other 7
  // are added.
  Editor.UndoStorage().CreateUndo(ufKindAllData, 0, 0, 0);
  EXPECT_EQ(Editor.UndoStorage().Size(), 34 + 7);
  EXPECT_EQ(Editor.UndoDescription(), QStringLiteral("All data saved"));
  // Within the update SetAsText makes no record of its own, which leaves the all-data record as
  // the newest for Undo.
  Editor.UndoBeginUpdate();
  Editor.SetAsText(QByteArray("replaced with more"));
  Editor.UndoEndUpdate();
  EXPECT_TRUE(Editor.Undo());
  EXPECT_EQ(Editor.AsText(), Counting(8));
  EXPECT_TRUE(Editor.Redo());
  EXPECT_EQ(Editor.AsText(), QByteArray("replaced with more"));
}

TEST_F(HexEditorUndo, ReadOnlyViewNeitherUndoesNorRedoes)
{
  Load(Editor, Counting(4));
  Editor.InsertBuffer("a", 1, 0, QString(), false);
  Editor.SetReadOnlyView(true);
  EXPECT_FALSE(Editor.CanUndo());
  EXPECT_EQ(Editor.UndoDescription(), QStringLiteral("No undo"));
  EXPECT_FALSE(Editor.Undo());
  EXPECT_EQ(Editor.DataSize(), 5);
  Editor.SetReadOnlyView(false);
  // The read-only view only blocks the history; the record is still there once it is lifted.
  EXPECT_TRUE(Editor.Undo());
}

TEST_F(HexEditorUndo, SavingUnmodifiesAndForgets)
{
  Load(Editor, Counting(4));
  Editor.InsertBuffer("a", 1, 0, QString(), false);
  EXPECT_TRUE(Editor.Modified());
  Editor.SetModified(false);
  EXPECT_FALSE(Editor.Modified());
  EXPECT_FALSE(Editor.CanUndo());
}

TEST_F(HexEditorUndo, LargeUndoneRecordComesBackAfterSmallerOnes)
{
  Load(Editor, Counting(100));
  Editor.TypeChar(QLatin1Char('f'));
  Editor.InsertBuffer("ab", 2, 0, QString(), false);
  const qint64 small = Editor.UndoStorage().Size();
  Editor.SelectRange(10, 59);
  Editor.DeleteSelection();
  // A deep copy, needed because the following undo and redo change the storage's memory.
  const QByteArray history(Editor.UndoStorage().Memory(), Editor.UndoStorage().Size());
  // Positions 10 to 59 are 50 bytes, the first of them within the basic 34, and the selection adds
  // 12.
  EXPECT_EQ(history.size(), small + 34 + 49 + 12);
  Editor.Undo();
  EXPECT_EQ(Editor.UndoStorage().Size(), small);
  EXPECT_EQ(QByteArray(Editor.UndoStorage().Memory(), small), history.left(small));
  Editor.Redo();
  EXPECT_EQ(QByteArray(Editor.UndoStorage().Memory(), Editor.UndoStorage().Size()), history);
  // After a reset that keeps the redo record, the record comes back alone.
  Editor.Undo();
  Editor.UndoBeginUpdate();
  // Inside the update this undo empties the history but keeps the redo record, so Redo has to put
  // it into an empty storage.
  Editor.Undo();
  Editor.Redo();
  EXPECT_EQ(Editor.UndoStorage().Count(), 1);
  EXPECT_EQ(QByteArray(Editor.UndoStorage().Memory(), Editor.UndoStorage().Size()), history.mid(small));
  EXPECT_TRUE(Editor.Undo());
  EXPECT_EQ(Editor.AsText(), QByteArray("ab") + Bytes({0xF0}) + Counting(100).mid(1));
}
