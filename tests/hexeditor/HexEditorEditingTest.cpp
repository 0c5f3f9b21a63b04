/*
 * Checks what typing, deleting, resizing, nibble shifts, conversions and the clipboard do to the
 * data, the caret, the selection and the undo records. The tests work on the editor core: they
 * load known bytes, place the caret, call one operation and compare the whole data, often with the
 * undo description or the record count. Many operations share the same limits, so the same edge
 * cases come back: input that reaches past the end is cut or refused, and a refused change leaves
 * data and undo as they were. Modes set on the editor outlast a load, so tests that loop over
 * cases put them back.
 */
#include "hexeditor/HexEditor.Editor.UndoStorage.h"
#include "hexeditor/HexEditor.Editor.Utils.h"
#include "tests/hexeditor/HexEditorTestUtils.h"

using HexEditorEditing = THexEditorTest;

namespace
{

// One typing run and its outcome. All cases stay in the first row, so the expected column is 2 + 2
// * byte, plus 1 for the second digit. A record is counted for each typed digit that really
// changes the data.
struct TTypingCase
{
  const char* Name;
  QByteArray Data;
  bool Insert;
  int BytesPerUnit;
  bool SwapNibbles;
  int Position;
  bool SecondDigit;
  QString Keys;
  QByteArray Expected;
  int ExpectedCol;
  int ExpectedRecords;
};

}

TEST_F(HexEditorEditing, TypingHexDigits)
{
  // In insert mode a digit typed at the start of a unit inserts a whole new unit, with that digit
  // first and zeros after it: 7 becomes 70, or 70 00 00 00 for units of four. At the second digit
  // the byte is already there and is only overwritten, so 7b gives 7B with two records. Swapped
  // nibbles make the first digit shown the low one, hence 3F becomes 3A. Typing the digit already
  // there moves the caret but records nothing.
  const TTypingCase cases[] = {
    {"overwrite high nibble", Bytes({0x3F, 0x00}), false, 1, false, 0, false, QStringLiteral("a"), Bytes({0xAF, 0x00}), 3, 1},
    {"overwrite both nibbles", Bytes({0x3F, 0x00}), false, 1, false, 0, false, QStringLiteral("a5"), Bytes({0xA5, 0x00}), 4, 2},
    {"swapped nibbles", Bytes({0x3F, 0x00}), false, 1, true, 0, false, QStringLiteral("a"), Bytes({0x3A, 0x00}), 3, 1},
    {"insert a byte", Bytes({0x11, 0x22}), true, 1, false, 1, false, QStringLiteral("7"), Bytes({0x11, 0x70, 0x22}), 5, 1},
    {"insert then low nibble", Bytes({0x11, 0x22}), true, 1, false, 1, false, QStringLiteral("7b"), Bytes({0x11, 0x7B, 0x22}), 6, 2},
    {"insert a unit of four", Counting(8), true, 4, false, 4, false, QStringLiteral("7"),
     Counting(4) + Bytes({0x70, 0, 0, 0}) + Counting(8).mid(4), 11, 1},
    {"insert inside a unit overwrites", Counting(8), true, 4, false, 4, true, QStringLiteral("c"),
     Counting(4) + Bytes({0x0C}) + Counting(8).mid(5), 12, 1},
    {"append in insert mode", Bytes({1, 2}), true, 1, false, 2, false, QStringLiteral("c"), Bytes({1, 2, 0xC0}), 7, 1},
    {"not a hex digit", Bytes({0x3F}), false, 1, false, 0, false, QStringLiteral("g"), Bytes({0x3F}), 2, 0},
    {"same value", Bytes({0x3F, 0}), false, 1, false, 0, false, QStringLiteral("3"), Bytes({0x3F, 0}), 3, 0},
  };
  for (const TTypingCase& c : cases)
  {
    SCOPED_TRACE(c.Name);
    Load(Editor, c.Data);
    Editor.SetBytesPerUnit(c.BytesPerUnit);
    Editor.SetSwapNibbles(c.SwapNibbles);
    Editor.SetInsertMode(c.Insert);
    CaretTo(c.Position, c.SecondDigit);
    int invalidKeys = 0;
    Editor.OnInvalidKey = [&](THexEditorCore*) { ++invalidKeys; };
    for (QChar key : c.Keys)
      Editor.TypeChar(key);
    EXPECT_EQ(Editor.AsText(), c.Expected);
    EXPECT_EQ(Editor.Col(), c.ExpectedCol);
    EXPECT_EQ(Editor.UndoStorage().Count(), c.ExpectedRecords);
    // Only the case with the letter g holds a key that is no hex digit, and it must be reported
    // exactly once.
    EXPECT_EQ(invalidKeys, c.Keys == QStringLiteral("g") ? 1 : 0);
    Editor.SetInsertMode(false);
    Editor.SetSwapNibbles(false);
    Editor.SetBytesPerUnit(1);
  }
}

// Marks belong to single bytes: typing into byte 0 must leave byte 1 unmarked.
TEST_F(HexEditorEditing, OverwriteMarksTheChangedByte)
{
  Load(Editor, Bytes({0x3F, 0x00}));
  Editor.TypeChar(QLatin1Char('a'));
  EXPECT_TRUE(Editor.ByteChanged(0));
  EXPECT_FALSE(Editor.ByteChanged(1));
  EXPECT_EQ(Editor.UndoDescription(), QStringLiteral("Change byte(s)"));
  EXPECT_TRUE(Editor.Modified());
  Editor.SetInsertMode(true);
  EXPECT_FALSE(Editor.ByteChanged(0)) << "switching insert mode empties the marks";
}

TEST_F(HexEditorEditing, TypingCharacters)
{
  Load(Editor, Bytes({0x42, 0x00, 0x43, 0x00}));
  // The third argument puts the caret in the character pane, where a typed letter is stored as a
  // byte and not read as a hex digit.
  CaretTo(0, false, true);
  Editor.TypeChar(QLatin1Char('z'));
  EXPECT_EQ(Editor.AsText(), Bytes({0x7A, 0x00, 0x43, 0x00}));
  EXPECT_EQ(Editor.CaretPosition(), 1);
  EXPECT_TRUE(Editor.InCharField());
  // An ASCII translation refuses characters above 127: they translate to a masked 0.
  Editor.SetTranslation(tkASCII);
  int invalidKeys = 0;
  Editor.OnInvalidKey = [&](THexEditorCore*) { ++invalidKeys; };
  Editor.TypeChar(QChar(0xE9));
  EXPECT_EQ(invalidKeys, 1);
  EXPECT_EQ(Editor.AsText(), Bytes({0x7A, 0x00, 0x43, 0x00}));
  Editor.SetTranslation(tkDos8);
  // The refused key left the caret at byte 1, so the same character now lands there. The DOS code
  // page holds U+00E9 as 0x82, which is why the stored byte differs from the typed code.
  Editor.TypeChar(QChar(0xE9));
  EXPECT_EQ(Editor.AsText(), Bytes({0x7A, 0x82, 0x43, 0x00}));
  // Control characters are masked and never typed.
  Editor.TypeChar(QChar(13));
  EXPECT_EQ(Editor.AsText(), Bytes({0x7A, 0x82, 0x43, 0x00}));
}

// A character that no byte shows (Cyrillic, the euro sign) would have left its low byte,
// another character altogether; it is refused like a masked one, in either mode.
TEST_F(HexEditorEditing, ACharacterNoByteShowsIsRefused)
{
  // Cutting these to their low byte would store 0x16, 0xAC and 0x41, the last of them a plain A.
  // The table covers both modes and each of the four translations where a character can fail to
  // fit.
  const struct
  {
    THexEditorTranslationKind Translation;
    bool Insert;
    char16_t Char;
  } cases[] = {{tkAsIs, false, u'\u0416'}, {tkAsIs, true, u'\u0416'}, {tkAsIs, false, u'\u20AC'},
               {tkDos8, false, u'\u0416'}, {tkASCII, true, u'\u20AC'}, {tkCustom, false, u'\u0141'}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << int(c.Char) << (c.Insert ? " insert" : " overwrite"));
    Load(Editor, Bytes({0x42, 0x43}));
    Editor.SetTranslation(c.Translation);
    Editor.SetInsertMode(c.Insert);
    CaretTo(0, false, true);
    int invalidKeys = 0;
    Editor.OnInvalidKey = [&](THexEditorCore*) { ++invalidKeys; };
    Editor.TypeChar(QChar(c.Char));
    EXPECT_EQ(invalidKeys, 1);
    EXPECT_EQ(Editor.AsText(), Bytes({0x42, 0x43}));
    EXPECT_EQ(Editor.CaretPosition(), 0);
    EXPECT_FALSE(Editor.CanUndo());
  }
  // Unicode mode holds the character as its code unit.
  Editor.SetTranslation(tkAsIs);
  Editor.SetInsertMode(false);
  // The same character is accepted now, as two bytes with the low one first: U+0416 becomes 16 04.
  Editor.SetUnicodeChars(true);
  CaretTo(0, false, true);
  Editor.TypeChar(QChar(u'\u0416'));
  EXPECT_EQ(Editor.AsText(), Bytes({0x16, 0x04}));
}

TEST_F(HexEditorEditing, TypingUnicodeCharacters)
{
  for (bool bigEndian : {false, true})
  {
    SCOPED_TRACE(bigEndian);
    Load(Editor, Bytes({0x42, 0x00, 0x43, 0x00}));
    Editor.SetUnicodeChars(true);
    Editor.SetUnicodeBigEndian(bigEndian);
    CaretTo(0, false, true);
    Editor.TypeChar(QLatin1Char('A'));
    // The unit 42 00 becomes 41 00, or 00 41 in big-endian order. In the first case byte 1 keeps
    // its value and so gets no mark; in the second both bytes change.
    EXPECT_EQ(Editor.AsText().left(2), bigEndian ? Bytes({0x00, 0x41}) : Bytes({0x41, 0x00}));
    EXPECT_TRUE(Editor.ByteChanged(0));
    EXPECT_EQ(Editor.ByteChanged(1), bigEndian);
    // The caret moves by a whole character, which is two bytes here.
    EXPECT_EQ(Editor.CaretPosition(), 2);
    Editor.SetUnicodeChars(false);
    Editor.SetUnicodeBigEndian(false);
  }
}

TEST_F(HexEditorEditing, ReadOnlyViewRefusesTyping)
{
  Load(Editor, Bytes({0x3F}));
  Editor.SetReadOnlyView(true);
  Editor.TypeChar(QLatin1Char('a'));
  EXPECT_EQ(Editor.AsText(), Bytes({0x3F}));
  EXPECT_FALSE(Editor.CanUndo());
}

TEST_F(HexEditorEditing, BackspaceAndDelete)
{
  Load(Editor, Counting(5));
  Editor.SetBytesPerUnit(2);
  Editor.SetInsertMode(true);
  // Five bytes in units of two end in a unit of one byte. From the append position Backspace
  // removes just that byte, and the next press a full unit, which leaves two bytes.
  CaretTo(5);
  Editor.KeyDown(Qt::Key_Backspace, Qt::NoModifier);
  EXPECT_EQ(Editor.AsText(), Counting(4)) << "only the odd last byte goes";
  Editor.KeyDown(Qt::Key_Backspace, Qt::NoModifier);
  EXPECT_EQ(Editor.AsText(), Counting(2));
  EXPECT_EQ(Editor.CaretPosition(), 2);
  Editor.SetInsertMode(false);

  Load(Editor, Counting(10));
  Editor.SetBytesPerUnit(4);
  CaretTo(9);
  // Ctrl+Delete removes the caret's unit in overwrite mode too. The caret at 9 lies in the unit
  // that starts at 8, so bytes 8 and 9 go.
  Editor.KeyDown(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(Editor.AsText(), Counting(8)) << "the unit at 8 holds only two bytes";
  CaretTo(1);
  Editor.KeyDown(Qt::Key_Delete, Qt::NoModifier);
  EXPECT_EQ(Editor.DataSize(), 8) << "Delete without Ctrl deletes only in insert mode";
  Editor.SetInsertMode(true);
  CaretTo(0);
  Editor.KeyDown(Qt::Key_Backspace, Qt::NoModifier);
  EXPECT_EQ(Editor.DataSize(), 8) << "nothing before the first byte";
}

TEST_F(HexEditorEditing, Resizing)
{
  Load(Editor, Counting(10));
  Editor.SetSetDataSizeFillByte(0xEE);
  // Growing goes through the same path as an append, filled with the set byte, and can therefore
  // be undone under that name.
  Editor.SetDataSize(12);
  EXPECT_EQ(Editor.AsText(), Counting(10) + Bytes({0xEE, 0xEE}));
  EXPECT_EQ(Editor.UndoDescription(), QStringLiteral("Append buffer"));
  CaretTo(11);
  // The caret at 11 would be outside four bytes and is moved to the last one, 3.
  Editor.SetDataSize(4);
  EXPECT_EQ(Editor.AsText(), Counting(4));
  EXPECT_EQ(Editor.CaretPosition(), 3);
  EXPECT_EQ(Editor.UndoDescription(), QStringLiteral("Remove data"));
  Editor.Undo();
  EXPECT_EQ(Editor.DataSize(), 12);

  // Shrinking cuts a selection that reached past the new end and moves a caret that did.
  CaretTo(0);
  Editor.SelectRange(0, 11);
  // The selection 0 to 11 keeps its start and is cut to the new last byte, 1.
  Editor.SetDataSize(2);
  EXPECT_EQ(Editor.SelStart(), 0);
  EXPECT_EQ(Editor.SelEnd(), 1);
  EXPECT_EQ(Editor.SelectionAsText(), Counting(2));
  CaretTo(1);
  Editor.SetDataSize(1);
  EXPECT_EQ(Editor.CaretPosition(), 0);
  Editor.SetDataSize(4);
  // Insert mode allows the caret one past the end, so shrinking from 4 to 3 bytes puts it at 3 and
  // not at 2.
  Editor.SetInsertMode(true);
  CaretTo(4);
  Editor.SetDataSize(3);
  EXPECT_EQ(Editor.CaretPosition(), 3) << "the append position";
  Editor.SetInsertMode(false);

  Load(Editor, Counting(10));
  Editor.SetFixedFileSize(true);
  EXPECT_EQ(HexEditorError([&] { Editor.SetDataSize(12); }), QStringLiteral("Cannot change fixed filesize"));
  EXPECT_EQ(Editor.DataSize(), 10);
  // Emptying the data works in spite of the fixed size, and the flag stays set afterwards.
  Editor.SetDataSize(0);
  EXPECT_EQ(Editor.DataSize(), 0);
  EXPECT_TRUE(Editor.FixedFileSize());
}

TEST_F(HexEditorEditing, FixedSizeRefusesSizeChanges)
{
  Load(Editor, Counting(10));
  Editor.SetFixedFileSize(true);
  const char two[2] = {'a', 'b'};
  const QString refused = QStringLiteral("Cannot update undo storage");
  EXPECT_EQ(HexEditorError([&] { Editor.InsertBuffer(two, 2, 3, QString(), false); }), refused);
  EXPECT_EQ(HexEditorError([&] { Editor.AppendBuffer(two, 2, QString(), false); }), refused);
  // Deleting is refused just like inserting and appending, as is a nibble insert, which would add
  // a byte.
  EXPECT_EQ(HexEditorError([&] { Editor.DeleteSelection(); }), refused);
  EXPECT_EQ(HexEditorError([&] { Editor.InsertNibble(3, true); }), refused);
  EXPECT_EQ(Editor.AsText(), Counting(10));
  EXPECT_FALSE(Editor.CanUndo());
  // A replace keeps the size: a longer buffer is cut, a shorter one narrows the selection.
  Editor.SelectRange(2, 4);
  const char five[5] = {'v', 'w', 'x', 'y', 'z'};
  // The selection 2 to 4 holds three bytes, so only v, w and x are taken from the five.
  Editor.ReplaceSelection(five, 5, QString(), false);
  EXPECT_EQ(Editor.AsText(), Counting(2) + QByteArray("vwx") + Counting(10).mid(5));
  Editor.SelectRange(2, 4);
  // Two bytes for three selected ones: a and b are written and the x from before stays.
  Editor.ReplaceSelection(two, 2, QString(), false);
  EXPECT_EQ(Editor.AsText(), Counting(2) + QByteArray("abx") + Counting(10).mid(5));
  // Only bytes 8 and 9 exist from position 8 on, so two of the five are written, and that count is
  // returned.
  EXPECT_EQ(Editor.Replace(five, 8, 2, 5, QString(), false), 2);
  EXPECT_EQ(Editor.AsText().right(2), QByteArray("vw"));
  // Insert mode cannot be turned on while the size is fixed; the call is ignored without an error.
  Editor.SetInsertMode(true);
  EXPECT_FALSE(Editor.InsertMode());
}

TEST_F(HexEditorEditing, EmptyDataTakesOnlyInsertAndAppend)
{
  const char one = 1;
  EXPECT_EQ(HexEditorError([&] { Editor.Replace(&one, 0, 0, 1, QString(), false); }),
            QStringLiteral("Cannot update undo storage"));
  Editor.SetInsertMode(true);
  // The first digit inserts the byte 40 and leaves the caret on its second digit, so the next one
  // turns it into 42 and adds no byte.
  Editor.TypeChar(QLatin1Char('4'));
  EXPECT_EQ(Editor.AsText(), Bytes({0x40}));
  Editor.TypeChar(QLatin1Char('2'));
  EXPECT_EQ(Editor.AsText(), Bytes({0x42}));
}

TEST_F(HexEditorEditing, Nibbles)
{
  // Read the data as the digits 1 2 3 4. Inserting at byte 1, high, gives 1 2 0 3 4, and a zero
  // fills up the last byte: 12 03 40. Deleting at byte 0, low, gives 1 3 4, filled up to 13 40. An
  // insert therefore adds a whole byte, while a delete keeps the size.
  struct TCase
  {
    bool Insert;
    int Position;
    bool High;
    QByteArray Expected;
  } cases[] = {
    {true, 1, true, Bytes({0x12, 0x03, 0x40})},
    {true, 1, false, Bytes({0x12, 0x30, 0x40})},
    {true, 0, true, Bytes({0x01, 0x23, 0x40})},
    {true, 0, false, Bytes({0x10, 0x23, 0x40})},
    {false, 0, true, Bytes({0x23, 0x40})},
    {false, 0, false, Bytes({0x13, 0x40})},
    {false, 1, true, Bytes({0x12, 0x40})},
    {false, 1, false, Bytes({0x12, 0x30})},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(testing::Message() << (c.Insert ? "insert " : "delete ") << c.Position << (c.High ? " high" : " low"));
    Load(Editor, Bytes({0x12, 0x34}));
    EXPECT_TRUE(c.Insert ? Editor.InsertNibble(c.Position, c.High) : Editor.DeleteNibble(c.Position, c.High));
    EXPECT_EQ(Editor.AsText(), c.Expected);
    EXPECT_EQ(Editor.UndoDescription(), QString::fromLatin1(c.Insert ? "Insert nibble" : "Delete nibble"));
    // Undo must bring back the exact bytes, including the digit pushed out by a delete, and Redo
    // must give the same result as the first run.
    Editor.Undo();
    EXPECT_EQ(Editor.AsText(), Bytes({0x12, 0x34}));
    Editor.Redo();
    EXPECT_EQ(Editor.AsText(), c.Expected);
  }
  // A position equal to the size is refused, as is a negative one. Empty data is the exception for
  // an insert: position 0 is accepted and yields one zero byte.
  Load(Editor, Bytes({0x12}));
  EXPECT_FALSE(Editor.InsertNibble(1, true));
  EXPECT_FALSE(Editor.DeleteNibble(-1, true));
  Load(Editor, QByteArray());
  EXPECT_FALSE(Editor.DeleteNibble(0, true));
  EXPECT_TRUE(Editor.InsertNibble(0, true));
  EXPECT_EQ(Editor.AsText(), Bytes({0x00}));
}

TEST_F(HexEditorEditing, NibbleShiftOverALongRun)
{
  QByteArray data = Counting(1000);
  Load(Editor, data);
  Editor.InsertNibble(3, true);
  QByteArray expected = data.left(3);
  // Builds the result independently of the editor: from byte 3 on, each new byte joins the low
  // digit of the old byte before it and the high digit of the old byte at its place. The new digit
  // at 3 is 0, and byte 1000 holds the last low digit with a zero after it. For 03 04 this starts
  // 00 30.
  for (int i = 3; i <= 1000; ++i)
  {
    const int previous = i > 3 ? quint8(data[i - 1]) & 0x0F : 0;
    const int current = i < 1000 ? quint8(data[i]) >> 4 : 0;
    expected.append(char((previous << 4) | current));
  }
  EXPECT_EQ(Editor.AsText(), expected);
  // Deleting the same digit moves the rest back, but the size stays at 1001, so one zero byte
  // remains at the end.
  Editor.DeleteNibble(3, true);
  EXPECT_EQ(Editor.AsText(), data + Bytes({0x00}));
}

TEST_F(HexEditorEditing, InsertAppendReplaceAndDelete)
{
  Load(Editor, Counting(10));
  // The inserted bytes become the selection, here 3 to 4.
  Editor.InsertBuffer("ab", 2, 3, QString(), false);
  EXPECT_EQ(Editor.AsText(), Counting(3) + QByteArray("ab") + Counting(10).mid(3));
  EXPECT_EQ(Editor.SelStart(), 3);
  EXPECT_EQ(Editor.SelEnd(), 4);
  // With the last argument true the caret goes to the start of the new bytes. The data had 12
  // bytes, so they stand at 12 and 13.
  Editor.AppendBuffer("yz", 2, QString(), true);
  EXPECT_EQ(Editor.AsText().right(3), QByteArray("\x09yz"));
  EXPECT_EQ(Editor.CaretPosition(), 12);
  EXPECT_EQ(Editor.SelStart(), 12);
  EXPECT_EQ(Editor.SelEnd(), 13);
  // Replacing two bytes with one shortens the data, and the selection shrinks to the one new byte.
  Editor.ReplaceSelection("Q", 1, QString(), true);
  EXPECT_EQ(Editor.AsText().right(2), QByteArray("\x09Q"));
  EXPECT_EQ(Editor.SelStart(), 12);
  EXPECT_EQ(Editor.SelEnd(), 12);
  // After the bytes 0 to 2 are deleted the caret stands where they began and nothing is selected.
  Editor.SelectRange(0, 2);
  Editor.DeleteSelection();
  EXPECT_EQ(Editor.AsText(), QByteArray("ab") + Counting(10).mid(3) + QByteArray("Q"));
  EXPECT_EQ(Editor.CaretPosition(), 0);
  EXPECT_FALSE(Editor.HasSelection());
  // The Part's case: 4 bytes at 8 of 10 replace only the 2 that are there.
  Load(Editor, Counting(10));
  EXPECT_EQ(Editor.Replace("wxyz", 8, 4, 4, QString(), false), 2);
  EXPECT_EQ(Editor.AsText(), Counting(8) + QByteArray("wx"));
  // The numbers are position, old count and new count: three bytes from 2 on give way to one, and
  // the result is the number of bytes written.
  EXPECT_EQ(Editor.Replace("k", 2, 3, 1, QString(), false), 1);
  EXPECT_EQ(Editor.AsText(), Counting(2) + QByteArray("k") + Counting(8).mid(5) + QByteArray("wx"));
  EXPECT_EQ(Editor.Replace("mnop", 0, 1, 4, QString(), true), 4);
  EXPECT_EQ(Editor.AsText().left(5), QByteArray("mnop\x01"));
  // Inserting exactly at the end would be an append; one position further throws.
  EXPECT_THROW(Editor.InsertBuffer("a", 1, Editor.DataSize() + 1, QString(), false), EHexEditor);
  EXPECT_THROW(Editor.Replace("a", -1, 1, 1, QString(), false), EHexEditor);
}

TEST_F(HexEditorEditing, BufferInsideTheDataIsCopiedFirst)
{
  Load(Editor, Counting(100));
  // The pointer leads into the editor's own bytes, which the insert moves or reallocates. Without
  // a copy taken first, the source would change while it is read.
  Editor.InsertBuffer(Editor.GetFastPointer(10, 20), 20, 0, QString(), false);
  EXPECT_EQ(Editor.AsText(), Counting(100).mid(10, 20) + Counting(100));
  // Bytes 0 to 3 now hold the old bytes 10 to 13. One byte at 50 is replaced by these four, so the
  // data grows while its own storage is the source.
  Editor.Replace(Editor.GetFastPointer(0, 4), 50, 1, 4, QString(), false);
  EXPECT_EQ(Editor.AsText().mid(50, 4), Counting(100).mid(10, 4));
}

TEST_F(HexEditorEditing, ConvertRange)
{
  // The table is held by reference and outlives the editor, so it is saved here and put back
  // below; later tests would otherwise translate a as A.
  THexEditorTranslationTable& table = CustomTranslationTable();
  const THexEditorTranslationTable saved = table;
  table[0][u'a'] = u'A';
  Load(Editor, QByteArray("abcabc"));
  // The second number is the last position, not a count: 0 to 3 changes the a at 3 as well.
  Editor.ConvertRange(0, 3, tkAsIs, tkCustom);
  EXPECT_EQ(Editor.AsText(), QByteArray("AbcAbc"));
  // The three calls have an end before the start, an end one past the last byte, and the same kind
  // on both sides. None may add a record.
  Editor.ConvertRange(4, 3, tkAsIs, tkCustom);
  Editor.ConvertRange(0, 6, tkAsIs, tkCustom);
  Editor.ConvertRange(0, 3, tkDos8, tkDos8);
  EXPECT_EQ(Editor.UndoStorage().Count(), 1) << "empty, outside or same-kind ranges do nothing";
  Editor.Undo();
  table = saved;
  EXPECT_EQ(Editor.AsText(), QByteArray("abcabc"));
}

TEST_F(HexEditorEditing, TextAndHexViews)
{
  Load(Editor, Bytes({0x12, 0xAB}));
  EXPECT_EQ(Editor.AsHex(), QStringLiteral("12AB"));
  // Swapping reverses the digits of each byte in the text, not the order of the bytes.
  Editor.SetSwapNibbles(true);
  EXPECT_EQ(Editor.AsHex(), QStringLiteral("21BA"));
  Editor.SetSwapNibbles(false);
  EXPECT_EQ(Editor.SelectionAsHex(), QString());
  // Spaces are skipped, and the single digit at the end makes no pair and is dropped.
  Editor.SetAsHex(QStringLiteral("de ad be ef 0"));
  EXPECT_EQ(Editor.AsText(), Bytes({0xDE, 0xAD, 0xBE, 0xEF}));
  Editor.SetAsText(QByteArray("text"));
  EXPECT_EQ(Editor.AsText(), QByteArray("text"));
  // Each call replaces the whole data as one step, so there are two records, not one for each
  // byte.
  EXPECT_EQ(Editor.UndoStorage().Count(), 2);
  Editor.SelectRange(1, 2);
  EXPECT_EQ(Editor.SelectionAsText(), QByteArray("ex"));
  EXPECT_EQ(Editor.SelectionAsHex(), QStringLiteral("6578"));
  // The two selected bytes give way to three, so the data grows by one.
  Editor.SetSelectionAsHex(QStringLiteral("4142 43"));
  EXPECT_EQ(Editor.AsText(), QByteArray("tABCt"));
  // An empty text leaves the data alone and does not delete the selection.
  Editor.SetSelectionAsText(QByteArray());
  EXPECT_EQ(Editor.AsText(), QByteArray("tABCt"));
  // The count goes in as the number wanted and comes back as the number there is: from 3 on only
  // two of the five bytes are left. A start equal to the size throws.
  int count = 10;
  EXPECT_EQ(Editor.BufferFromFile(3, count), QByteArray("Ct"));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(HexEditorError([&] { Editor.BufferFromFile(5, count); }), QStringLiteral("Invalid buffer from file argument"));
}

TEST_F(HexEditorEditing, Clipboard)
{
  Load(Editor, Counting(6));
  // The clipboard holds hex text, not raw bytes: two pairs replace the three selected bytes.
  HexEditorSetClipboardText(QStringLiteral("ca fe"));
  Editor.SelectRange(1, 3);
  Editor.Paste();
  EXPECT_EQ(Editor.AsText(), Bytes({0, 0xCA, 0xFE, 4, 5}));
  // Text that gives no hex bytes must leave the data, selected byte included, untouched.
  HexEditorSetClipboardText(QStringLiteral("no pairs z"));
  Editor.SelectRange(0, 0);
  Editor.Paste();
  EXPECT_EQ(Editor.AsText(), Bytes({0, 0xCA, 0xFE, 4, 5}));
  Editor.SelectRange(1, 2);
  Editor.Copy();
  // Copy writes upper-case pairs without spaces, whatever the form of the text pasted before.
  EXPECT_EQ(HexEditorGetClipboardText(), QStringLiteral("CAFE"));
  Editor.Cut();
  EXPECT_EQ(Editor.AsText(), Bytes({0, 4, 5}));
  // Without a selection Cut deletes the byte at the caret and copies nothing.
  HexEditorSetClipboardText(QStringLiteral("kept"));
  CaretTo(1);
  Editor.Cut();
  EXPECT_EQ(Editor.AsText(), Bytes({0, 5}));
  EXPECT_EQ(HexEditorGetClipboardText(), QStringLiteral("kept"));
}

TEST_F(HexEditorEditing, DataLimitIsRefusedBeforeAnythingChanges)
{
  Load(Editor, Counting(10));
  // The sum is 10 + 2147483642 = 2147483652, above the largest int, so it has to be computed in a
  // wider type. The buffer really holds a single character, so the refusal must also come before
  // any byte is read from it.
  const QString error = HexEditorError([&] { Editor.InsertBuffer("x", 0x7FFFFFFF - 5, 0, QString(), false); });
  EXPECT_TRUE(error.contains(QStringLiteral("2147483652 bytes"))) << error.toStdString();
  EXPECT_EQ(Editor.AsText(), Counting(10));
  EXPECT_FALSE(Editor.CanUndo());
}
