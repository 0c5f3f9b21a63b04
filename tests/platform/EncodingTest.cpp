/*
 * Checks the conversion between text and bytes for UTF-8, both byte orders of UTF-16,
 * Windows-1252, ASCII and code pages chosen by number. The standard encodings are shared objects
 * reached by plain pointer and compared by address, while GetEncoding and Clone hand the caller an
 * object to own. Input that does not fit is treated in two ways: the single-byte encodings put "?"
 * in its place, and UTF-8 raises an error unless it was made to replace.
 */
#include "platform/Encoding.h"

#include <gtest/gtest.h>

TEST(Encoding, StandardEncodingsWriteTheirBytesAndPreambles)
{
  // The three characters separate the encodings: the euro sign takes three bytes in UTF-8, two in
  // UTF-16, one in Windows-1252, and is missing from ASCII.
  const QString text = QStringLiteral("A€é");
  EXPECT_EQ(TEncoding::UTF8()->GetBytes(text), QByteArray("A\xE2\x82\xAC\xC3\xA9"));
  // The length is given because the literal contains zero bytes, which would otherwise end it
  // after "A".
  EXPECT_EQ(TEncoding::Unicode()->GetBytes(text), QByteArray("A\0\xAC\x20\xE9\0", 6));
  EXPECT_EQ(TEncoding::BigEndianUnicode()->GetBytes(text), QByteArray("\0A\x20\xAC\0\xE9", 6));
  EXPECT_EQ(TEncoding::ANSI()->GetBytes(text), QByteArray("A\x80\xE9"));
  EXPECT_EQ(TEncoding::ASCII()->GetBytes(text), QByteArray("A??"));
  // ASCII is left out, as it has already lost two of the characters.
  for (TEncoding* encoding : {TEncoding::UTF8(), TEncoding::Unicode(), TEncoding::BigEndianUnicode(), TEncoding::ANSI()})
    EXPECT_EQ(encoding->GetString(encoding->GetBytes(text)), text) << encoding->CodePage();
  EXPECT_EQ(TEncoding::UTF8()->GetPreamble(), QByteArray("\xEF\xBB\xBF"));
  EXPECT_EQ(TEncoding::Unicode()->GetPreamble(), QByteArray("\xFF\xFE"));
  EXPECT_EQ(TEncoding::BigEndianUnicode()->GetPreamble(), QByteArray("\xFE\xFF"));
  EXPECT_TRUE(TEncoding::ANSI()->GetPreamble().isEmpty());
  EXPECT_EQ(TEncoding::Default(), TEncoding::ANSI());
  EXPECT_EQ(TEncoding::ANSI()->CodePage(), 1252);
  EXPECT_TRUE(TEncoding::ANSI()->IsSingleByte());
  EXPECT_FALSE(TEncoding::UTF8()->IsSingleByte());
  // An odd last byte of UTF-16 is half a character.
  EXPECT_EQ(TEncoding::Unicode()->GetString(QByteArray("A\0B", 3)), QStringLiteral("A"));
}

TEST(Encoding, Windows1252MapsEveryByte)
{
  QByteArray all(256, Qt::Uninitialized);
  for (int i = 0; i < 256; ++i)
    all[i] = char(i);
  const QString text = TEncoding::ANSI()->GetString(all);
  EXPECT_EQ(text.at(0x80), QChar(0x20AC));
  EXPECT_EQ(text.at(0x9F), QChar(0x178));
  // Windows-1252 assigns no character to 0x81, so it maps to the control character of the same
  // number. That keeps all 256 bytes distinct and lets the whole table convert back below.
  EXPECT_EQ(text.at(0x81), QChar(0x81));
  EXPECT_EQ(text.at(0xFF), QChar(0xFF));
  EXPECT_EQ(TEncoding::ANSI()->GetBytes(text), all);
  // A character the code page lacks becomes one "?", also outside the plane.
  EXPECT_EQ(TEncoding::ANSI()->GetBytes(QStringLiteral("Ā\U0001F600x")), QByteArray("??x"));
  // Code page 28591 is Latin-1, where byte 0x80 keeps its number instead of becoming the euro
  // sign.
  EXPECT_EQ(TEncoding::GetEncoding(28591)->GetString(QByteArray("\x80")), QString(QChar(0x80)));
  EXPECT_EQ(TEncoding::ASCII()->GetString(QByteArray("a\xE9")), QStringLiteral("a?"));
}

TEST(Encoding, DetectsPreamblesAndClones)
{
  const TEncoding* found = nullptr;
  EXPECT_EQ(TEncoding::GetBufferEncoding(QByteArray("\xEF\xBB\xBFx"), found), 3);
  EXPECT_EQ(found, TEncoding::UTF8());
  // Null asks for detection; a value left from the call before would limit the search to that
  // encoding.
  found = nullptr;
  EXPECT_EQ(TEncoding::GetBufferEncoding(QByteArray("\xFF\xFEx\0", 4), found), 2);
  EXPECT_EQ(found, TEncoding::Unicode());
  found = nullptr;
  EXPECT_EQ(TEncoding::GetBufferEncoding(QByteArray("\xFE\xFF\0x", 4), found), 2);
  EXPECT_EQ(found, TEncoding::BigEndianUnicode());
  found = nullptr;
  EXPECT_EQ(TEncoding::GetBufferEncoding(QByteArray("plain"), found), 0);
  EXPECT_EQ(found, TEncoding::Default());
  found = TEncoding::UTF8();
  // With an encoding already given, only its own preamble counts. FF FE belongs to UTF-16, so the
  // result is 0 and found stays UTF-8.
  EXPECT_EQ(TEncoding::GetBufferEncoding(QByteArray("\xFF\xFEx"), found), 0);
  EXPECT_EQ(found, TEncoding::UTF8());

  const std::unique_ptr<TEncoding> clone = TEncoding::ANSI()->Clone();
  EXPECT_EQ(clone->CodePage(), 1252);
  // The clone has the same code page but its own address, and the check goes by the object.
  EXPECT_FALSE(TEncoding::IsStandardEncoding(clone.get()));
  EXPECT_TRUE(TEncoding::IsStandardEncoding(TEncoding::UTF8()));
  // The bytes pass through text: E2 82 AC is read as the euro sign, which Windows-1252 writes as
  // 80.
  EXPECT_EQ(TEncoding::Convert(*TEncoding::UTF8(), *TEncoding::ANSI(), QByteArray("\xE2\x82\xAC")), QByteArray("\x80"));
  try
  {
    TEncoding::GetEncoding(932);
    FAIL() << "no error";
  }
  catch (const EEncodingError& e)
  {
    EXPECT_EQ(e.Message(), QStringLiteral("Code page 932 is not supported"));
  }
}

TEST(Encoding, Utf8RaisesOnInvalidBytesUnlessMadeToReplaceThem)
{
  // E9 opens a sequence of three bytes and C3 one of two; both inputs end before the sequence is
  // complete.
  EXPECT_THROW(TEncoding::UTF8()->GetString(QByteArray("caf\xE9")), EEncodingError);
  EXPECT_THROW(TEncoding::UTF8()->GetString(QByteArray("\xC3")), EEncodingError);
  EXPECT_EQ(TUTF8Encoding(true).GetString(QByteArray("caf\xE9")), QStringLiteral("caf\uFFFD"));
  // The clone has to keep the choice to replace, or this call would raise.
  EXPECT_EQ(TUTF8Encoding(true).Clone()->GetString(QByteArray("\xC3")), QStringLiteral("\uFFFD"));
  EXPECT_EQ(TEncoding::UTF8()->GetString(QByteArray("\xEF\xBB\xBFx")), QStringLiteral("\uFEFFx"))
    << "a byte-order mark is skipped by the reader of the file, not here";
}

TEST(Encoding, CanEncodeTellsWhetherTheBytesGiveTheTextBack)
{
  // The table below holds plain pointers, so this owner has to live as long as the table.
  const std::unique_ptr<TEncoding> latin1 = TEncoding::GetEncoding(28591);
  // The first case has a real "?" in the text, so finding "?" in the output does not prove a loss.
  const struct
  {
    TEncoding* Encoding;
    QString Text;
    bool Expected;
  } cases[] = {
    {TEncoding::ANSI(), QStringLiteral("plain ? text"), true},
    {TEncoding::ANSI(), QStringLiteral("€Ÿéÿ"), true},
    {TEncoding::ANSI(), QStringLiteral("\u0081"), true},
    {TEncoding::ANSI(), QStringLiteral("Ā"), false},
    {TEncoding::ANSI(), QStringLiteral("a\U0001F600"), false},
    {latin1.get(), QStringLiteral("\u0080é"), true},
    {latin1.get(), QStringLiteral("€"), false},
    {TEncoding::ASCII(), QStringLiteral("abc~"), true},
    {TEncoding::ASCII(), QStringLiteral("é"), false},
    {TEncoding::UTF8(), QStringLiteral("д\U0001F600"), true},
    {TEncoding::Unicode(), QStringLiteral("д"), true},
  };
  for (const auto& c : cases)
  {
    EXPECT_EQ(c.Encoding->CanEncode(c.Text), c.Expected) << c.Encoding->CodePage() << " " << c.Text.toStdString();
    // Ties the answer of CanEncode to a real round trip, so the two cannot drift apart.
    EXPECT_EQ(c.Encoding->GetString(c.Encoding->GetBytes(c.Text)) == c.Text, c.Expected) << c.Encoding->CodePage();
  }
}
