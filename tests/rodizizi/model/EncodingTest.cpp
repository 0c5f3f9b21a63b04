/*
 * Checks the text encodings: number lists in decimal, octal, binary and hex, character rotations,
 * and the Base32 to Base4096 family. Tables of input and expected output drive encoding and
 * decoding separately, because decoding accepts more layouts than encoding produces. Round trips
 * then cover the encodings that must return the sample texts unchanged, and a separate test covers
 * those that keep only byte values. The encodings come from accessor functions that hand out
 * shared instances, so the tests do not delete them.
 */
#include "platform/Convert.h"
#include "rodizizi/model/Rodizizi.Encoding.h"
#include "tests/rodizizi/model/CodecTestSupport.h"

#include <gtest/gtest.h>

namespace {

// One row for either table. Coding is a borrowed pointer. In the decode table Input holds the
// encoded text and Output the plain one.
struct TCase
{
  TNetEncoding* Coding;
  QString Input;
  QString Output;
};

const QString CrLf = QStringLiteral("\r\n");

} // namespace

TEST(RodiziziEncoding, EncodesInTheGivenNotation)
{
  // The é rows show the difference between the hex forms: the plain ones write its UTF-8 bytes C3
  // A9, while the endian ones write whole 16-bit code units, so H is 0048 or 4800. Plain hex also
  // ends with a space, which the other spaced notations do not. In the Base rows, abc is 24 bits:
  // Base32 needs five characters and pads to eight, Base64 fits exactly in four, and Base1024
  // needs three and adds two padding signs.
  const TCase cases[] = {
    {ASCIIDecimalEncoding(), QStringLiteral("Hi"), QStringLiteral("72 105")},
    {BinaryEncoding(), QStringLiteral("AB"), QStringLiteral("01000001 01000010")},
    {BinaryEncoding(), Units({0x100}), QStringLiteral("00000000")},
    {HexEncoding(), QStringLiteral("Hi"), QStringLiteral("48 69 ")},
    {HexEncoding(), QStringLiteral("é"), QStringLiteral("C3 A9 ")},
    {HexBigEndianEncoding(), QStringLiteral("Hi"), QStringLiteral("0048 0069")},
    {HexLittleEndianEncoding(), QStringLiteral("Hi"), QStringLiteral("4800 6900")},
    {HexWithoutSpacesEncoding(), QStringLiteral("Hi"), QStringLiteral("4869")},
    {HexWithoutSpacesEncoding(), QStringLiteral("é"), QStringLiteral("C3A9")},
    {HexBigEndianWithoutSpacesEncoding(), QStringLiteral("Hi"), QStringLiteral("00480069")},
    {HexBigEndianWithoutSpacesEncoding(), Units({0xABCD}), QStringLiteral("ABCD")},
    {HexLittleEndianWithoutSpacesEncoding(), QStringLiteral("Hi"), QStringLiteral("48006900")},
    {OctalEncoding(), QStringLiteral("Hi"), QStringLiteral("110 151")},
    {OctalEncoding(), Units({0}), QStringLiteral("0")},
    {Rotate13Encoding(), QStringLiteral("Hello, World!"), QStringLiteral("Uryyb, Jbeyq!")},
    {Rotate5Encoding(), QStringLiteral("2024 ab"), QStringLiteral("7579 ab")},
    {Rotate18Encoding(), QStringLiteral("abc123"), QStringLiteral("nop678")},
    {Rotate47Encoding(), QStringLiteral("Hello"), QStringLiteral("w6==@")},
    {Rotate47Encoding(), QStringLiteral("~ !é"), QStringLiteral("O Pé")},
    {Base32Encoding(), QStringLiteral("abc"), QStringLiteral("MFRGG===")},
    {Base64NoLineBreaksEncoding(), QStringLiteral("abc"), QStringLiteral("YWJj")},
    {Base85Encoding(), QStringLiteral("abc"), QStringLiteral("@:E^")},
    {Base91Encoding(), QStringLiteral("abc"), QStringLiteral("#G(I")},
    {Base128Encoding(), QStringLiteral("abc"), Units({0x5A, 0xA6, 0x78, 0x5A}) + QStringLiteral("====")},
    {Base256Encoding(), QStringLiteral("abc"), Units({0xA4, 0xA5, 0xA6})},
    {Base1024Encoding(), QStringLiteral("abc"), Units({0x392, 0x159, 0x36}) + QStringLiteral("==")},
    {Base4096Encoding(), QStringLiteral("abc"), Units({0x392, 0xA16})},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(c.Coding->Encode(c.Input), c.Output) << qPrintable(c.Input);
}

// In decimal lists, runs of spaces and line breaks count as one separator. The prefixes $, x and
// 0X mark hex numbers, and a token that is no number gives 0. Values are cut to 16 bits, so -1
// becomes 0xFFFF and 65536 becomes 0. 99999999999 does not fit 32 bits and gives 0 instead of its
// low bits.
TEST(RodiziziEncoding, DecodesAnyLayoutOfTokens)
{
  // Binary ignores white space and drops a last group shorter than eight bits. Spaced hex turns a
  // malformed token into 0, even $41 or -41. Hex without spaces cuts by position, so "48 69"
  // splits into "48", " 6" and a dropped "9". In the four-digit form a single leftover digit is
  // dropped, but two or three still make a character: 0048069 ends in 069, which is 0x69. Octal
  // accepts the digit 9, so 19 is 1 * 8 + 9 = 17.
  const TCase cases[] = {
    {ASCIIDecimalEncoding(), QStringLiteral("72  105") + CrLf + QStringLiteral("33"), QStringLiteral("Hi!")},
    {ASCIIDecimalEncoding(), QStringLiteral(" $48 x69 0X21 -1 abc 65536\n"), Units({'H', 'i', '!', 0xFFFF, 0, 0})},
    {ASCIIDecimalEncoding(), QStringLiteral("2147483648 -2147483647 99999999999"), Units({0, 1, 0})},
    {BinaryEncoding(), QStringLiteral("0100 0001"), QStringLiteral("A")},
    {BinaryEncoding(), QStringLiteral("010000010"), QStringLiteral("A")},
    {BinaryEncoding(), QStringLiteral("0100") + CrLf + QStringLiteral("0010\n01"), QStringLiteral("B")},
    {HexEncoding(), QStringLiteral("C3 A9"), Units({0xC3, 0xA9})},
    {HexEncoding(), QStringLiteral("48 zz 4g $41 -41 69"), Units({'H', 0, 0, 0, 0, 'i'})},
    {HexBigEndianEncoding(), QStringLiteral("0048 0069 1D9F"), Units({'H', 'i', 0x1D9F})},
    {HexLittleEndianEncoding(), QStringLiteral("4800 6900"), QStringLiteral("Hi")},
    {HexWithoutSpacesEncoding(), QStringLiteral("48694"), QStringLiteral("Hi")},
    {HexWithoutSpacesEncoding(), QStringLiteral("48 69"), Units({'H', 0})},
    {HexBigEndianWithoutSpacesEncoding(), QStringLiteral("004800"), Units({'H', 0})},
    {HexBigEndianWithoutSpacesEncoding(), QStringLiteral("00480"), QStringLiteral("H")},
    {HexBigEndianWithoutSpacesEncoding(), QStringLiteral("0048069"), Units({'H', 0x69})},
    {HexLittleEndianWithoutSpacesEncoding(), QStringLiteral("48006900"), QStringLiteral("Hi")},
    {OctalEncoding(), QStringLiteral("110  151") + CrLf, QStringLiteral("Hi")},
    {OctalEncoding(), QStringLiteral("19"), Units({0x11})},
    {OctalEncoding(), QStringLiteral("0 1777777"), Units({0, 0xFFFF})},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(c.Coding->Decode(c.Input), c.Output) << qPrintable(c.Input);
}

// Unlike the decimal decoder, which turns abc into 0, the octal one throws. The test catches the
// exception itself, because EXPECT_THROW would not check the message, which names only the
// offending character and not the whole token.
TEST(RodiziziEncoding, OctalRejectsNonDigits)
{
  try
  {
    OctalEncoding()->Decode(QStringLiteral("110 1a"));
    FAIL() << "no error";
  }
  catch (const EConvertError& e)
  {
    EXPECT_EQ(e.Message(), QStringLiteral("'a' is not a valid integer value"));
  }
}

TEST(RodiziziEncoding, EveryTransformRoundTripsText)
{
  // The emoji takes two UTF-16 code units, which the 16-bit notations must write separately and
  // join again. The 256 bytes of the last text leave one over after groups of three, so Base64 has
  // to pad.
  const QString texts[] = {QString(), QStringLiteral("Hi"), QStringLiteral("Grüße, мир! 世界"),
                           QStringLiteral("line one\r\nline two\ttab"), QStringLiteral("\U0001F600 emoji"),
                           QString(256, QLatin1Char('x'))};
  // Binary and the two UTF-8 hex notations are left out because they do not return all of these
  // texts; the next test covers them.
  TNetEncoding* const exact[] = {
    ASCIIDecimalEncoding(), HexBigEndianEncoding(), HexLittleEndianEncoding(), HexBigEndianWithoutSpacesEncoding(),
    HexLittleEndianWithoutSpacesEncoding(), OctalEncoding(), Rotate5Encoding(), Rotate13Encoding(), Rotate18Encoding(),
    Rotate47Encoding(), Base32Encoding(), Base64NoLineBreaksEncoding(), Base85Encoding(), Base91Encoding(),
    Base128Encoding(), Base256Encoding(), Base1024Encoding(), Base4096Encoding(),
  };
  for (TNetEncoding* coding : exact)
    for (const QString& text : texts)
    {
      EXPECT_EQ(coding->Decode(coding->Encode(text)), text) << qPrintable(coding->Encode(text));
      EXPECT_EQ(coding->Encode(QString()), QString());
    }
  // The byte forms read the bytes as UTF-8 and return the result's UTF-8 bytes.
  EXPECT_EQ(Base64NoLineBreaksEncoding()->Encode(QByteArray("abc")), QByteArray("YWJj"));
  EXPECT_EQ(Base64NoLineBreaksEncoding()->Decode(QByteArray("YWJj")), QByteArray("abc"));
  // Encoding twice with a rotation gives the text back.
  EXPECT_EQ(Rotate47Encoding()->Encode(Rotate47Encoding()->Encode(texts[2])), texts[2]);
}

TEST(RodiziziEncoding, ByteNotationsKeepByteValues)
{
  // Binary keeps only the low byte of a code unit; the UTF-8 hex forms decode one code
  // unit per byte, so only Latin-1 text comes back unchanged.
  const QString latin = QStringLiteral("abc ÿ!");
  // ÿ is 0xFF, the highest code unit that still fits in one byte.
  EXPECT_EQ(BinaryEncoding()->Decode(BinaryEncoding()->Encode(latin)), latin);
  // 0x141 loses its high byte and comes back as 0x41, the letter A.
  EXPECT_EQ(BinaryEncoding()->Decode(BinaryEncoding()->Encode(Units({0x141}))), Units({0x41}));
  EXPECT_EQ(HexEncoding()->Decode(HexEncoding()->Encode(QStringLiteral("Hi"))), QStringLiteral("Hi"));
  EXPECT_EQ(HexWithoutSpacesEncoding()->Decode(HexWithoutSpacesEncoding()->Encode(QStringLiteral("Hi"))),
            QStringLiteral("Hi"));
}

TEST(RodiziziEncoding, Base64HasNoLineBreaksAndPassesCodecErrors)
{
  const QString text(100, QLatin1Char('q'));
  // 100 bytes become 34 groups of four, 136 characters, well past the 76 at which MIME Base64
  // breaks its lines.
  const QString encoded = Base64NoLineBreaksEncoding()->Encode(text);
  EXPECT_FALSE(encoded.contains(QLatin1Char('\n')));
  // Line breaks in the input are skipped when decoding, although encoding does not write them.
  EXPECT_EQ(Base64NoLineBreaksEncoding()->Decode(encoded.left(40) + CrLf + encoded.mid(40)), text);
  try
  {
    // In ASCII85 z stands for four zero bytes and may only appear between groups. Here it follows
    // the first character of one.
    Base85Encoding()->Decode(QStringLiteral("!z"));
    FAIL() << "no error";
  }
  catch (const Exception& e)
  {
    EXPECT_EQ(e.Message(), QStringLiteral("The character 'z' is invalid inside an ASCII85 block."));
  }
}

TEST(RodiziziEncoding, SharedInstancesAndTheBomLessEncoding)
{
  EXPECT_EQ(HexEncoding(), HexEncoding());
  EXPECT_EQ(Base4096Encoding(), Base4096Encoding());
  EXPECT_EQ(UTF8WithoutBOMEncoding(), UTF8WithoutBOMEncoding());
  TEncoding* encoding = UTF8WithoutBOMEncoding();
  EXPECT_TRUE(encoding->GetPreamble().isEmpty());
  EXPECT_EQ(encoding->CodePage(), 65001);
  EXPECT_EQ(encoding->GetBytes(QStringLiteral("é")), QByteArray("\xC3\xA9"));
  // The byte 0xFF cannot occur in UTF-8, so it becomes the replacement character and raises no
  // error.
  EXPECT_EQ(encoding->GetString(QByteArray("a\xFF")), QStringLiteral("a\uFFFD"));
  const std::unique_ptr<TEncoding> copy = encoding->Clone();
  EXPECT_TRUE(copy->GetPreamble().isEmpty());
  // The clone must keep its class, or it could fall back to an encoding that writes a byte order
  // mark.
  EXPECT_NE(dynamic_cast<TUTF8WithoutBOM*>(copy.get()), nullptr);
}

// Digits wrap within 10, letters within 26 and the characters from ! to ~ within 94: 9 moved by 5
// is 14, which wraps to 4. A distance of 18 means 13 for letters and 5 for digits. Characters
// outside the chosen class stay as they are.
TEST(RodiziziEncoding, RotateCharMovesOnlyItsClass)
{
  EXPECT_EQ(RotateChar(QLatin1Char('9'), 5), QLatin1Char('4'));
  EXPECT_EQ(RotateChar(QLatin1Char('a'), 5), QLatin1Char('a'));
  EXPECT_EQ(RotateChar(QLatin1Char('z'), 13), QLatin1Char('m'));
  EXPECT_EQ(RotateChar(QLatin1Char('5'), 13), QLatin1Char('5'));
  EXPECT_EQ(RotateChar(QLatin1Char('Z'), 18), QLatin1Char('M'));
  EXPECT_EQ(RotateChar(QLatin1Char('0'), 18), QLatin1Char('5'));
  EXPECT_EQ(RotateChar(QLatin1Char('!'), 47), QLatin1Char('P'));
  EXPECT_EQ(RotateChar(QLatin1Char(' '), 47), QLatin1Char(' '));
}
