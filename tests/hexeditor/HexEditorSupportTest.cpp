/*
 * Checks the parts of the editor that need no widget: the memory stream, the conversions between
 * bytes, hex text, radix numbers and code pages, the colour set, and the helpers for files and
 * clipboard. Fill writes a known pattern and Contents reads the stream back, so the stream tests
 * can compare byte sequences. Refused input is recognised by the error's text, caught through
 * HexEditorError, or by its type.
 */
#include "hexeditor/HexEditor.Editor.Colors.h"
#include "hexeditor/HexEditor.Editor.MemoryStream.h"
#include "hexeditor/HexEditor.Editor.Utils.h"
#include "tests/hexeditor/HexEditorTestUtils.h"

#include <QTemporaryDir>

namespace
{

// Each byte holds its own index, so after a move its value tells where it came from. The stream is
// returned so that a call can be chained to it.
THexEditorMemoryStream& Fill(THexEditorMemoryStream& AStream, int ACount)
{
  AStream.SetSize(ACount);
  for (int i = 0; i < ACount; ++i)
    AStream.Memory()[i] = char(i);
  return AStream;
}

// The QByteArray is a copy, so it stays as it is when the stream changes later.
QByteArray Contents(const THexEditorMemoryStream& AStream)
{
  return QByteArray(AStream.Memory(), AStream.Size());
}

}

TEST(HexEditorMemoryStream, BoundsCheckAcceptsOnlyRangesInsideTheData)
{
  THexEditorMemoryStream stream;
  Fill(stream, 10);
  // The position just behind the last byte is valid as long as no byte is asked for.
  EXPECT_NO_THROW(stream.GetAddress(10, 0));
  EXPECT_NO_THROW(stream.GetAddress(0, 10));
  // Each pair breaks the rule in its own way: 9 + 2 = 11 runs past the end, 11 starts behind it
  // even with no bytes, and 5 with -1 would pass a check of the sum alone, as 4 is within the
  // data.
  for (auto [index, count] : {std::pair{-1, 1}, {9, 2}, {11, 0}, {0, 11}, {5, -1}})
  {
    const QString error = HexEditorError([&] { stream.GetAddress(index, count); });
    EXPECT_EQ(error, QStringLiteral("Data position/length out of data bounds")) << index << " " << count;
  }
  char buffer[4] = {'x', 'x', 'x', 'x'};
  // Bytes 8 and 9 would still fit, but the range is checked as a whole before anything is copied.
  EXPECT_THROW(stream.WriteBufferAt(buffer, 8, 4), EHexEditor);
  EXPECT_EQ(Contents(stream), Counting(10)) << "a refused write touches nothing";
}

TEST(HexEditorMemoryStream, MoveOverlapsLikeMemmove)
{
  THexEditorMemoryStream stream;
  // The arguments are source, target and count: bytes 10 to 14 land on 2 to 6, and bytes 1 and 7
  // beside them stay.
  Fill(stream, 20).Move(10, 2, 5);
  EXPECT_EQ(Contents(stream).left(9), Bytes({0, 1, 10, 11, 12, 13, 14, 7, 8}));
  Fill(stream, 20).Move(2, 10, 5);
  EXPECT_EQ(Contents(stream).mid(9, 7), Bytes({9, 2, 3, 4, 5, 6, 15}));
}

TEST(HexEditorMemoryStream, HexTextAndTranslation)
{
  THexEditorMemoryStream stream;
  stream.SetSize(3);
  // The length is given because the data contains a zero byte, at which a string copy would stop.
  std::memcpy(stream.Memory(), "\x5F\x00\xA1", 3);
  EXPECT_EQ(stream.GetAsHex(0, 3, false), QStringLiteral("5F00A1"));
  EXPECT_EQ(stream.GetAsHex(0, 1, true), QStringLiteral("F5"));
  EXPECT_EQ(stream.GetAsHex(3, 0, false), QString());
  // Translating there and back must return the same bytes for each kind, including the zero byte
  // and 0xA1 beyond ASCII.
  for (THexEditorTranslationKind kind : {tkAsIs, tkDos8, tkASCII, tkCustom})
  {
    stream.TranslateFromAnsi(kind, 0, 3);
    stream.TranslateToAnsi(kind, 0, 3);
    EXPECT_EQ(Contents(stream), Bytes({0x5F, 0x00, 0xA1})) << int(kind);
  }
  // A custom table maps through row 0 when typed in and row 1 when shown.
  THexEditorTranslationTable& table = CustomTranslationTable();
  // The table is a shared object reached by reference, so a copy is kept and put back before the
  // result is compared.
  const THexEditorTranslationTable saved = table;
  table[0][0x5F] = u'A';
  table[1][0xA1] = u'B';
  // Row 0 turns 0x5F into 0x41 and leaves 0xA1 alone; the way back then turns 0xA1 into 0x42
  // through row 1 and leaves 0x41 alone.
  stream.TranslateFromAnsi(tkCustom, 0, 3);
  stream.TranslateToAnsi(tkCustom, 0, 3);
  table = saved;
  EXPECT_EQ(Contents(stream), Bytes({0x41, 0x00, 0x42}));
}

TEST(HexEditorMemoryStream, RefusesTwoGigabytes)
{
  THexEditorMemoryStream stream;
  // 1 << 31 is 2147483648, one more than an int can hold, so the shift is done in 64 bits. The
  // stream must stay empty after the refusal.
  const QString error = HexEditorError([&] { stream.SetSize(qint64(1) << 31); });
  EXPECT_TRUE(error.contains(QStringLiteral("2147483648 bytes"))) << error.toStdString();
  EXPECT_EQ(stream.Size(), 0);
}

TEST(HexEditorUtils, ConvertHexToBin)
{
  // Characters that are no hex digits are skipped and the digits pair up across them, so "1 2"
  // gives 0x12. A digit left over at the end is dropped: "0a B" yields one byte. Swap exchanges
  // the two digits of a pair.
  struct TCase
  {
    const char* Text;
    bool Swap;
    QByteArray Expected;
  } cases[] = {
    {"0a B", false, Bytes({0x0A})},
    {"0a B", true, Bytes({0xA0})},
    {"abc", false, Bytes({0xAB})},
    {"1 2", false, Bytes({0x12})},
    {"CAfe 00-ff", false, Bytes({0xCA, 0xFE, 0x00, 0xFF})},
    {"xyz", false, QByteArray()},
    {"", false, QByteArray()},
  };
  for (const TCase& c : cases)
  {
    const QString text = QString::fromLatin1(c.Text);
    // Two digits make a byte, so half the length suffices; the extra byte keeps the buffer from
    // being empty for an empty text.
    QByteArray dest(text.size() / 2 + 1, '\xEE');
    int count = -1;
    ConvertHexToBin(text.constData(), int(text.size()), c.Swap, dest.data(), count);
    EXPECT_EQ(dest.left(count), c.Expected) << c.Text;
  }
}

TEST(HexEditorUtils, ConvertBinToHexEndsWithNul)
{
  // Four digits for two bytes, and one more place for the closing NUL.
  QChar dest[5];
  ConvertBinToHex("\x5F\xA0", dest, 2, false);
  EXPECT_EQ(QString(dest, 4), QStringLiteral("5FA0"));
  EXPECT_EQ(dest[4], QChar(0));
  ConvertBinToHex("\x5F", dest, 1, true);
  EXPECT_EQ(QString(dest, 2), QStringLiteral("F5"));
}

// The third argument of IntToRadix is a minimum width: it pads 255 to "00FF" but does not cut 35
// to one digit. RadixToInt takes an empty text as 0; its errors show the character in upper case
// and the radix in hex, so radix 16 reads "10h". A space is an error here, unlike in
// ConvertHexToBin.
TEST(HexEditorUtils, RadixConversions)
{
  EXPECT_EQ(IntToRadix(255, 16, 4), QStringLiteral("00FF"));
  EXPECT_EQ(IntToRadix(0, 2), QStringLiteral("0"));
  EXPECT_EQ(IntToRadix(10, 2), QStringLiteral("1010"));
  EXPECT_EQ(IntToRadix(35, 10, 1), QStringLiteral("35"));
  EXPECT_EQ(RadixToInt(QStringLiteral("ff"), 16), 255);
  EXPECT_EQ(RadixToInt(QStringLiteral("17"), 8), 15);
  EXPECT_EQ(RadixToInt(QString(), 10), 0);
  EXPECT_EQ(HexEditorError([] { RadixToInt(QStringLiteral("19"), 8); }),
            QStringLiteral("Invalid character 9, cannot convert using radix 8h"));
  EXPECT_EQ(HexEditorError([] { RadixToInt(QStringLiteral("1g"), 16); }),
            QStringLiteral("Invalid character G, cannot convert using radix 10h"));
  EXPECT_EQ(HexEditorError([] { RadixToInt(QStringLiteral("1 "), 16); }),
            QStringLiteral("Invalid character  , cannot convert using radix 10h"));
}

TEST(HexEditorUtils, OemCodePage437)
{
  // The control code 0x1B maps to itself and not to the graphic character that code page 437 has
  // in its place.
  struct TCase
  {
    int Byte;
    char16_t Char;
  } cases[] = {{0x41, u'A'}, {0x80, u'\u00C7'}, {0x9B, u'\u00A2'}, {0xB0, u'\u2591'}, {0xE1, u'\u00DF'},
               {0xFE, u'\u25A0'}, {0xFF, u'\u00A0'}, {0x1B, u'\u001B'}};
  for (const TCase& c : cases)
    EXPECT_EQ(OemByteToChar(quint8(c.Byte)), QChar(c.Char)) << c.Byte;
  // Latin-1 characters go back to their code page 437 byte, "?" when it has none.
  EXPECT_EQ(CharToOemByte(0xE9), QChar(0x82));
  EXPECT_EQ(CharToOemByte(0xA0), QChar(0xFF));
  EXPECT_EQ(CharToOemByte(0x41), QChar(0x41));
  EXPECT_EQ(CharToOemByte(0xC0), QChar(u'?'));
}

TEST(HexEditorUtils, SwapWordAndGrey)
{
  quint16 word = 0x1234;
  SwapWord(word);
  EXPECT_EQ(word, 0x3412);
  // Pure red: (255 * 74) shr 8.
  EXPECT_EQ(ColorToGray(clRed), TColor(0x494949));
  // White stays white only if the three weights add up to 256: (255 * 256) shr 8 is 255, while a
  // sum of 255 would give 254.
  EXPECT_EQ(ColorToGray(clWhite), clWhite);
  EXPECT_EQ(ColorToGray(clBlack), clBlack);
}

TEST(HexEditorColors, DefaultsAndAssign)
{
  THexEditorColors colors;
  EXPECT_EQ(colors.ActiveRowBackground(), clBtnFace);
  EXPECT_EQ(colors.ChangedBackground(), TColor(0xA8FFFF));
  EXPECT_EQ(colors.LeftMarginActiveForeground(), clBtnHighlight);
  EXPECT_EQ(colors.NonFocusCursorFrame(), TColor(0xFFFF00));
  THexEditorColors other;
  // Four different colours, so that Assign cannot mix up the similarly named Selection and
  // Selected properties unnoticed.
  other.SetSelectionBackground(clRed);
  other.SetSelectedBackground(clGreen);
  other.SetSelectionForeground(clYellow);
  other.SetSelectedForeground(clNavy);
  colors.Assign(other);
  EXPECT_EQ(colors.SelectionBackground(), clRed);
  EXPECT_EQ(colors.SelectedBackground(), clGreen);
  EXPECT_EQ(colors.SelectionForeground(), clYellow);
  EXPECT_EQ(colors.SelectedForeground(), clNavy);
}

TEST(HexEditorUtils, CanOpenFile)
{
  QTemporaryDir folder;
  const QString name = folder.filePath(QStringLiteral("f.bin"));
  bool readOnly = false;
  // A missing file cannot be opened and is reported as read-only as well.
  EXPECT_FALSE(CanOpenFile(name, readOnly));
  EXPECT_TRUE(readOnly);
  QFile file(name);
  // Opening for writing creates the empty file. The next call must then set readOnly back to
  // false, as it is still true from the first one.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_TRUE(CanOpenFile(name, readOnly));
  EXPECT_FALSE(readOnly);
  EXPECT_FALSE(CanOpenFile(folder.path(), readOnly)) << "a folder is no file";
}

TEST(HexEditorUtils, ClipboardText)
{
  HexEditorSetClipboardText(QStringLiteral("CAFE"));
  EXPECT_EQ(HexEditorGetClipboardText(), QStringLiteral("CAFE"));
  HexEditorSetClipboardText(QString());
  EXPECT_EQ(HexEditorGetClipboardText(), QStringLiteral("CAFE")) << "an empty text leaves the clipboard";
}
