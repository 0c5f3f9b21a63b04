/*
 * Checks how the editor turns its settings into a grid: row and column counts, widths, offset and
 * ruler texts, and the mapping between cells and byte positions. The tests call the setters
 * directly and read the computed values back, without sending input events. With 16 bytes a row,
 * columns 2 to 33 hold the hex digits, 34 is the gap and 35 to 50 hold the characters; data rows
 * start at row 2. Settings build on one another within a test, so the order of the setters is part
 * of what is checked. HexEditorError gives the message of a refused setting for comparison.
 */
#include "tests/hexeditor/HexEditorTestUtils.h"

using HexEditorLayout = THexEditorTest;

TEST_F(HexEditorLayout, EmptyDataHasOneRowWithoutCells)
{
  EXPECT_EQ(Editor.DataSize(), 0);
  // Two rows above the data and one for the caret, which rests on the first data cell even when
  // there is no byte. The positions are -1 for the same reason.
  EXPECT_EQ(Editor.RowCount(), 3);
  EXPECT_EQ(Editor.DisplayStart(), -1);
  EXPECT_EQ(Editor.DisplayEnd(), -1);
  EXPECT_EQ(Editor.CurrentValue(), -1);
  EXPECT_EQ(Editor.Filename(), QStringLiteral("Untitled"));
  // 2 columns in front, 32 digits, 1 gap and 16 characters make 51.
  EXPECT_EQ(Editor.ColCount(), 51);
  EXPECT_EQ(Editor.Col(), 2);
  EXPECT_EQ(Editor.Row(), 2);
}

TEST_F(HexEditorLayout, DefaultOffsetsOfAThousandBytes)
{
  Load(Editor, Counting(1000));
  EXPECT_EQ(Editor.RowCount(), 2 + 63);
  // The last row starts at 992, which is 3E0 in hexadecimal, so three digits are enough and
  // shorter offsets are filled up with zeros.
  EXPECT_EQ(Editor.OffsetFormatRecord().MinWidth, 3);
  EXPECT_EQ(Editor.GetOffsetString(0), QStringLiteral("0x000"));
  EXPECT_EQ(Editor.GetOffsetString(16), QStringLiteral("0x010"));
  EXPECT_EQ(Editor.GetOffsetString(992), QStringLiteral("0x3E0"));
  // "0x3E0" has five characters; the gutter has room for one more, at 8 pixels each, plus 21
  // pixels.
  EXPECT_EQ(Editor.ColWidths(0), 6 * 8 + 21);
  EXPECT_EQ(Editor.DisplayStart(), 0);
  // 400 / 16 gives 25 visible rows of 16 bytes, so the last byte shown is 399.
  EXPECT_EQ(Editor.DisplayEnd(), 400 / 16 * 16 - 1);
  Editor.SetHexLowerCase(true);
  EXPECT_EQ(Editor.GetOffsetString(992), QStringLiteral("0x3e0"));
  EXPECT_EQ(Editor.DigitChars(), QStringLiteral("0123456789abcdef"));
  EXPECT_EQ(Editor.RulerText().right(4), QStringLiteral("0e0f"));
}

TEST_F(HexEditorLayout, OffsetFormats)
{
  Load(Editor, Counting(1000));
  // A format reads: unit and %, minimum width and !, radix and :, prefix, |, suffix. The radix is
  // written in hexadecimal, so A is decimal and 10 is base 16. The unit r is a row and c a column;
  // a width of - fits the largest offset. "r%-!A:|" at 992 gives 992 / 16 = 62, and "4%8!10:|h" at
  // 16 gives 16 / 4 = 4, filled up to eight digits. With width 0 the offset 0 has no digits, only
  // its prefix.
  struct TCase
  {
    const char* Format;
    quint32 Position;
    const char* Expected;
  } cases[] = {
    {"r%-!A:|", 0, "00"},        {"r%-!A:|", 16, "01"},         {"r%-!A:|", 992, "62"},
    {"4%8!10:|h", 0, "00000000h"}, {"4%8!10:|h", 16, "00000004h"}, {"0!10:0x|", 0, "0x"},
    {"0!10:0x|", 16, "0x10"},    {"c%!10:|", 16, "8"},          {"%2:<|>", 5, "<101>"},
    {"!8:|", 64, "100"},         {"-!10:|", 992, "3E0"},        {"1%4!A:#|", 7, "#0007"},
  };
  for (const TCase& c : cases)
  {
    Editor.SetOffsetFormat(QString::fromLatin1(c.Format));
    EXPECT_EQ(Editor.GetOffsetString(c.Position), QString::fromLatin1(c.Expected)) << c.Format << " " << c.Position;
  }
}

TEST_F(HexEditorLayout, BadOffsetFormatKeepsTheOldOne)
{
  Load(Editor, Counting(1000));
  Editor.SetOffsetFormat(QStringLiteral("r%-!A:|"));
  // Kept to show that a refused format leaves the column width alone too, not just the text.
  const int gutter = Editor.ColWidths(0);
  struct TCase
  {
    const char* Format;
    const char* Error;
  } cases[] = {
    {"10:", "Missing char in offset format: |"},
    {"!:x|", "Missing char in offset format: number radix"},
    {"10|", "Missing char in offset format: :"},
    {"11:|", "Invalid radix in offset format (11h), allowed: 02h..10h"},
    {"1:|", "Invalid radix in offset format (1h), allowed: 02h..10h"},
    {"3%10:|", "Invalid bytes per unit value 3, allowed: 1,2,4,8"},
  };
  // The format is taken over as a whole or not at all. "11:|" fails because its radix is read as
  // hexadecimal 11, which is 17, above the limit of 16.
  for (const TCase& c : cases)
  {
    EXPECT_EQ(HexEditorError([&] { Editor.SetOffsetFormat(QString::fromLatin1(c.Format)); }),
              QString::fromLatin1(c.Error))
      << c.Format;
    EXPECT_EQ(Editor.OffsetFormat(), QStringLiteral("r%-!A:|"));
    EXPECT_EQ(Editor.GetOffsetString(992), QStringLiteral("62"));
    EXPECT_EQ(Editor.ColWidths(0), gutter);
  }
}

TEST_F(HexEditorLayout, OffsetUnitFollowsTheLayout)
{
  Load(Editor, Counting(1000));
  Editor.SetOffsetFormat(QStringLiteral("r%!A:|"));
  Editor.SetBytesPerRow(8);
  // The unit r is looked up again when the row length changes: 16 / 8 = 2, with the format set
  // before.
  EXPECT_EQ(Editor.GetOffsetString(16), QStringLiteral("2"));
  Editor.SetOffsetFormat(QStringLiteral("!10:|"));
  Editor.SetBytesPerUnit(4);
  EXPECT_EQ(Editor.GetOffsetString(16), QStringLiteral("4"));
  // Without a unit of its own the format uses the ruler's unit if one is set, and the bytes per
  // unit otherwise. 16 / 4 = 4 therefore becomes 16 / 2 = 8.
  Editor.SetRulerBytesPerUnit(2);
  EXPECT_EQ(Editor.GetOffsetString(16), QStringLiteral("8"));
  // With the largest row the unit is 256 bytes, not a byte that wraps to 0.
  Editor.SetOffsetFormat(QStringLiteral("r%!A:|"));
  Editor.SetBytesPerRow(256);
  EXPECT_EQ(Editor.GetOffsetString(512), QStringLiteral("2"));
}

TEST_F(HexEditorLayout, OffsetTextEvent)
{
  Load(Editor, Counting(100));
  QList<bool> maxOffsets;
  Editor.OnGetOffsetText = [&](THexEditorCore* ASender, qint64 ANumber, QString& AText) {
    maxOffsets.append(ASender->IsMaxOffset());
    // Called from inside the handler, GetOffsetString returns the plain formatted text and does
    // not call the handler again. The brackets therefore appear once.
    AText = QStringLiteral("[") + ASender->GetOffsetString(quint32(ANumber)) + QStringLiteral("]");
  };
  Editor.UpdateGetOffsetText();
  // An update asks for one text only, that of the largest offset. The list must not be empty for
  // the last() further down.
  ASSERT_EQ(maxOffsets, QList<bool>{true});
  // The widest offset (0x60) sets the gutter: "[0x60]" and one more character.
  EXPECT_EQ(Editor.ColWidths(0), 7 * 8 + 21);
  EXPECT_EQ(Editor.GetOffsetString(16), QStringLiteral("[0x10]"));
  EXPECT_FALSE(maxOffsets.last());
  Editor.OnGetOffsetText = nullptr;
  Editor.SetOffsetFormat(QString());
  EXPECT_EQ(Editor.GetOffsetString(16), QString());
  // An empty format blanks the offsets of the rows, but this call still gives a number.
  EXPECT_EQ(Editor.GetAnyOffsetString(255), QStringLiteral("FF"));
}

TEST_F(HexEditorLayout, ColumnWidths)
{
  Load(Editor, Counting(32));
  const int w = 8;
  // Two bytes per column: the last digit of every column group is twice as wide.
  EXPECT_EQ(Editor.ColWidths(1), 6);
  EXPECT_EQ(Editor.ColWidths(2), w);
  EXPECT_EQ(Editor.ColWidths(4), w);
  EXPECT_EQ(Editor.ColWidths(5), 2 * w);
  EXPECT_EQ(Editor.ColWidths(Editor.LastHexCol()), 2 * w);
  EXPECT_EQ(Editor.ColWidths(Editor.GapCol()), w);
  EXPECT_EQ(Editor.ColWidths(Editor.FirstCharCol()), w + 1);
  EXPECT_EQ(Editor.ColWidths(Editor.ColCount() - 1), 2 * w + 1);
  Editor.SetBytesPerColumn(1);
  Editor.SetBytesPerBlock(4);
  EXPECT_EQ(Editor.ColWidths(3), 2 * w);
  // Column 9 is the second digit of byte 3, which ends both a column and a block of four: w for
  // the digit and w for each of the two gaps.
  EXPECT_EQ(Editor.ColWidths(9), 3 * w) << "the last digit of a block has another gap";
  EXPECT_EQ(Editor.ColWidths(Editor.FirstCharCol() + 3), 2 * w + 1);
  Editor.SetSeparateBlocksInCharField(false);
  EXPECT_EQ(Editor.ColWidths(Editor.FirstCharCol() + 3), w + 1);
  Editor.SetBytesPerUnit(2);
  // In the character pane a unit is followed by half a character: 8 + 4 + 1 = 13 pixels.
  EXPECT_EQ(Editor.ColWidths(Editor.FirstCharCol() + 1), 3 * w / 2 + 1);
  // The ruler row is always part of the grid. Hidden, it has height 0, so the row numbers do not
  // change when it is shown.
  EXPECT_EQ(Editor.RowHeights(0), 0);
  Editor.SetShowRuler(true);
  EXPECT_EQ(Editor.RowHeights(0), 17);
  EXPECT_EQ(Editor.RowHeights(2), 16);
}

TEST_F(HexEditorLayout, RulerText)
{
  EXPECT_EQ(Editor.RulerText(), QStringLiteral("000102030405060708090A0B0C0D0E0F"));
  Editor.SetRulerBytesPerUnit(2);
  // A unit of two bytes covers four digits, so each number is filled up to four and 16 bytes give
  // 0 to 7.
  EXPECT_EQ(Editor.RulerText(), QStringLiteral("00000001000200030004000500060007"));
  // -1 gives up the ruler's own unit; the ruler then numbers single bytes again, as the bytes per
  // unit are 1 here.
  Editor.SetRulerBytesPerUnit(-1);
  Editor.SetRulerNumberBase(10);
  EXPECT_EQ(Editor.RulerText().right(6), QStringLiteral("131415"));
  // A base out of range raises no error but falls back to 16, even from the 10 set before. A bad
  // unit, by contrast, is refused with a message.
  for (int base : {1, 17, 0})
  {
    Editor.SetRulerNumberBase(base);
    EXPECT_EQ(Editor.RulerNumberBase(), 16);
  }
  EXPECT_EQ(HexEditorError([&] { Editor.SetRulerBytesPerUnit(3); }),
            QStringLiteral("Invalid ruler bytes per unit value 3, allowed: -1,1,2,4,8"));
}

TEST_F(HexEditorLayout, InvalidLayoutValues)
{
  Load(Editor, Counting(16));
  // 256 is the largest row and 1 the smallest, so these values lie just outside the range or below
  // zero.
  for (int bytes : {0, 257, -1})
    EXPECT_EQ(HexEditorError([&] { Editor.SetBytesPerRow(bytes); }), QStringLiteral("Invalid bytes per line argument"));
  EXPECT_EQ(HexEditorError([&] { Editor.SetBytesPerColumn(0); }), QStringLiteral("Invalid bytes per column argument"));
  EXPECT_EQ(HexEditorError([&] { Editor.SetBytesPerUnit(3); }),
            QStringLiteral("Invalid bytes per unit value 3, allowed: 1,2,4,8"));
  EXPECT_EQ(Editor.BytesPerRow(), 16);
  // From here on a character takes two bytes, so odd numbers that are otherwise allowed, such as
  // 15 and 3, are refused.
  Editor.SetUnicodeChars(true);
  EXPECT_EQ(HexEditorError([&] { Editor.SetBytesPerRow(15); }), QStringLiteral("Invalid bytes per line argument"));
  EXPECT_EQ(HexEditorError([&] { Editor.SetBytesPerColumn(3); }), QStringLiteral("Invalid bytes per column argument"));
  EXPECT_EQ(HexEditorError([&] { Editor.SetBytesPerUnit(4); }),
            QStringLiteral("BytesPerUnit must be set to 2 in unicode mode"));
  EXPECT_EQ(HexEditorError([&] { Editor.SetTranslation(tkDos8); }),
            QStringLiteral("Translations cannot be used in unicode mode"));
}

TEST_F(HexEditorLayout, UnicodeMode)
{
  Load(Editor, Counting(7));
  // Set so that the check for tkAsIs below shows that unicode mode resets the translation.
  Editor.SetTranslation(tkDos8);
  EXPECT_EQ(HexEditorError([&] { Editor.SetUnicodeChars(true); }),
            QStringLiteral("Cannot use unicode mode with odd-sized files"));
  Editor.SetBytesPerColumn(1);
  Load(Editor, Counting(16));
  EXPECT_EQ(HexEditorError([&] { Editor.SetUnicodeChars(true); }), QStringLiteral("Invalid bytes per column argument"));
  Editor.SetBytesPerColumn(2);
  Editor.SetUnicodeChars(true);
  EXPECT_EQ(Editor.BytesPerUnit(), 2);
  EXPECT_EQ(Editor.Translation(), tkAsIs);
  // The 32 digits stay, but 16 bytes make only 8 characters: 2 + 32 + 1 + 8 = 43.
  EXPECT_EQ(Editor.ColCount(), 43);
  // A character column stands for two bytes.
  EXPECT_EQ(Editor.GetPositionAtCursor(Editor.FirstCharCol() + 3, 2), 6);
  // Bytes 6 and 7 share the fourth character, so 7 / 2 = 3 leads to the same column. The way back
  // gives the first digit of byte 6, in column 2 + 6 * 2 = 14.
  EXPECT_EQ(Editor.GetCursorAtPos(7, true).X, Editor.FirstCharCol() + 3);
  EXPECT_EQ(Editor.OtherPaneColumn(Editor.FirstCharCol() + 3), 14);
  EXPECT_EQ(Editor.OtherPaneColumn(17), Editor.FirstCharCol() + 3);
  Editor.SetUnicodeChars(false);
  EXPECT_EQ(Editor.BytesPerUnit(), 1);
  EXPECT_EQ(Editor.ColCount(), 51);
}

TEST_F(HexEditorLayout, CellsAndPositions)
{
  Load(Editor, Counting(100));
  struct TCase
  {
    int Col;
    int Row;
    int Position;
    bool InChar;
  } cases[] = {
    {2, 2, 0, false},  {3, 2, 0, false},  {4, 2, 1, false},  {33, 2, 15, false}, {35, 2, 0, true},
    {50, 2, 15, true}, {36, 3, 17, true}, {34, 2, 16, false}, {0, 2, 0, false},
  };
  // Column 36 in row 3 is character 1 of the second data row, byte 16 + 1 = 17. The gap column 34
  // counts as the byte after the row, 16, and column 0 as the first byte of its row.
  for (const TCase& c : cases)
  {
    EXPECT_EQ(Editor.GetPosAtCursor(c.Col, c.Row), c.Position) << c.Col << "," << c.Row;
    // Takes no cell: it tells the pane found by the GetPosAtCursor call just before, so the two
    // checks cannot change places.
    EXPECT_EQ(Editor.PosInCharField(), c.InChar) << c.Col;
  }
  EXPECT_EQ(Editor.GetCursorAtPos(17, false), (TGridCoord{4, 3}));
  EXPECT_EQ(Editor.GetCursorAtPos(17, true), (TGridCoord{36, 3}));
  // A negative position gives the first hex cell, even though the character pane was asked for.
  EXPECT_EQ(Editor.GetCursorAtPos(-5, true), (TGridCoord{2, 2}));
  EXPECT_EQ(Editor.OtherPaneColumn(5), 36);
  // The way there and back loses the digit: column 5, the second digit of byte 1, leads to 36, and
  // 36 leads to the first digit in column 4.
  EXPECT_EQ(Editor.OtherPaneColumn(36), 4);
  EXPECT_TRUE(Editor.GetIsCharFieldCol(35));
  EXPECT_FALSE(Editor.GetIsCharFieldCol(34));
}

TEST_F(HexEditorLayout, FewerBytesPerRowKeepTheCaretOnItsDigit)
{
  Load(Editor, Counting(32));
  CaretTo(20, true);
  Editor.SetBytesPerRow(8);
  // With 8 bytes a row, byte 20 is the fifth of the third data row: row 2 + 20 / 8 = 4, column 2 +
  // 4 * 2 + 1 = 11.
  EXPECT_EQ(Editor.Row(), 4);
  EXPECT_EQ(Editor.Col(), 11);
  EXPECT_EQ(Editor.CaretPosition(), 20);
  // The selection stays too.
  Editor.SelectRange(3, 9);
  Editor.SetBytesPerRow(4);
  EXPECT_EQ(Editor.SelStart(), 3);
  EXPECT_EQ(Editor.SelEnd(), 9);
}

TEST_F(HexEditorLayout, InsertModeAddsTheAppendRow)
{
  Load(Editor, Counting(32));
  EXPECT_EQ(Editor.RowCount(), 4);
  Editor.SetInsertMode(true);
  // The 32 bytes fill their two rows completely, so the position behind the last byte needs a row
  // of its own.
  EXPECT_EQ(Editor.RowCount(), 5);
  CaretTo(32);
  EXPECT_EQ(Editor.CaretPosition(), 32);
  Editor.SetInsertMode(false);
  EXPECT_EQ(Editor.RowCount(), 4);
  EXPECT_EQ(Editor.CaretPosition(), 31) << "the caret leaves the append position";
  Editor.SetReadOnlyView(true);
  Editor.SetInsertMode(true);
  // A read-only view ignores the request without an error.
  EXPECT_FALSE(Editor.InsertMode());
}

TEST_F(HexEditorLayout, AutoBytesPerRowFitsTheWidth)
{
  Load(Editor, Counting(64));
  Editor.SetBytesPerColumn(1);
  int previous = 0;
  for (int width : {10, 200, 400, 800, 1600, 20000})
  {
    Editor.SetClientSize(width, 400);
    Editor.SetAutoBytesPerRow(true);
    const int bytes = Editor.BytesPerRow();
    // The fitting goes in steps of two bytes, even though a column holds only one here.
    EXPECT_EQ(bytes % 2, 0) << width;
    EXPECT_GE(bytes, previous) << width;
    previous = bytes;
  }
  EXPECT_EQ(previous, 256);
  Editor.SetClientSize(10, 400);
  // The smallest result is 2, even when 10 pixels cannot hold that much.
  Editor.FitBytesPerRow();
  EXPECT_EQ(Editor.BytesPerRow(), 2);
  Editor.SetBytesPerRow(16);
  EXPECT_EQ(Editor.BytesPerRow(), 2) << "other assignments are ignored while fitting is on";
}

TEST_F(HexEditorLayout, Translations)
{
  struct TCase
  {
    THexEditorTranslationKind Kind;
    int Byte;
    char16_t Shown;
  } shown[] = {{tkAsIs, 0x41, u'A'}, {tkAsIs, 0x05, u'.'}, {tkAsIs, 0xE9, u'\u00E9'}, {tkDos8, 0xB0, u'\u2591'},
               {tkDos8, 0x82, u'\u00E9'}, {tkASCII, 0xB0, u'.'}, {tkASCII, 0x7A, u'z'}, {tkCustom, 0x61, u'a'}};
  for (const TCase& c : shown)
  {
    Editor.SetTranslation(c.Kind);
    // A byte without a character in the chosen set is shown as a dot: 0x05 as a control character,
    // 0xB0 because ASCII ends at 0x7F. In the DOS set the same 0xB0 is a shaded block.
    EXPECT_EQ(Editor.TranslateToAnsiChar(quint8(c.Byte)), QChar(c.Shown)) << int(c.Kind) << " " << c.Byte;
  }
  struct TTyped
  {
    THexEditorTranslationKind Kind;
    int Char;
    int Byte;
  } typed[] = {{tkAsIs, 0xE9, 0xE9}, {tkDos8, 0xE9, 0x82}, {tkDos8, 0x10, 0}, {tkASCII, 0xE9, 0}, {tkASCII, 0x41, 0x41}};
  for (const TTyped& c : typed)
  {
    Editor.SetTranslation(c.Kind);
    // The way back from a typed character to its byte: 0xE9 becomes 0x82 in the DOS set. The
    // result is 0 where the set has no byte for the character, as for 0xE9 in ASCII.
    EXPECT_EQ(Editor.TranslateFromAnsiChar(quint8(c.Char)), QChar(c.Byte)) << int(c.Kind) << " " << c.Char;
  }
}
