/*
 * Checks the conversion between QString and bytes through the shared TEncoding objects, and the
 * printf-like Format function with its argument checks. Text that cannot be converted is treated
 * differently by encoding: UTF-8 raises on bad bytes, while ANSI puts a substitute.
 */
#include "platform/Convert.h"
#include "platform/Format.h"
#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

TEST(TextEncoding, RoundTripsAndPreambles)
{
  // The last character lies above U+FFFF, so it takes a surrogate pair in UTF-16 and four bytes in
  // UTF-8.
  const QString text = QStringLiteral("a\u00E9\u20AC\U0001F600");
  for (const TEncoding* e : {TEncoding::UTF8(), TEncoding::Unicode(), TEncoding::BigEndianUnicode()})
  {
    EXPECT_EQ(e->GetString(e->GetBytes(text)), text);
    int length = 0;
    // The result is compared by address, and length tells how many bytes to skip before decoding.
    EXPECT_EQ(TEncoding::FromPreamble(e->Preamble() + e->GetBytes(text), length), e);
    EXPECT_EQ(length, e->Preamble().size());
  }
  int length = 0;
  EXPECT_EQ(TEncoding::FromPreamble(QByteArray("abc"), length), nullptr);
  EXPECT_EQ(TEncoding::ANSI()->GetString(QByteArray("\x80\x81\xE9\x9F")), QStringLiteral("\u20AC\u0081\u00E9\u0178"));
  // A character the code page lacks becomes "?".
  EXPECT_EQ(TEncoding::ANSI()->GetBytes(QStringLiteral("\u20AC\u00E9\u4E00")), QByteArray("\x80\xE9?"));
  EXPECT_EQ(TEncoding::UTF8()->GetString(QByteArray("\xEF\xBB\xBFx")), QStringLiteral("\uFEFFx"))
    << "a byte-order mark is skipped by the reader of the file, not here";
}

TEST(TextEncoding, InvalidUtf8Raises)
{
  // 0xE9 announces a sequence of three bytes and 0xC3 one of two, but the input ends first.
  EXPECT_THROW(TEncoding::UTF8()->GetString(QByteArray("caf\xE9")), EEncodingError);
  EXPECT_THROW(TEncoding::UTF8()->GetString(QByteArray("\xC3")), EEncodingError);
}

TEST(Format, Specifiers)
{
  // "%6:s" picks its argument by an index that counts from 0, here "z".
  EXPECT_EQ(Format(QStringLiteral("%.4d-%.2d|%s|%5s|%-3s|%x|%%|%6:s"), {7, 3, QStringLiteral("a"), QStringLiteral("b"),
                                                                       QStringLiteral("c"), 255, QStringLiteral("z")}),
            QStringLiteral("0007-03|a|    b|c  |FF|%|z"));
  EXPECT_EQ(Format(QStringLiteral("%d%%"), {-5}), QStringLiteral("-5%"));
  // 2.25 is exact in binary, so this is a true tie, and it rounds up rather than to the even 2.2.
  EXPECT_EQ(Format(QStringLiteral("%.1f"), {2.25}), QStringLiteral("2.3"));
  EXPECT_THROW(Format(QStringLiteral("%d"), {QStringLiteral("x")}), EConvertError);
  EXPECT_THROW(Format(QStringLiteral("%s %s"), {QStringLiteral("x")}), EConvertError);
  EXPECT_THROW(Format(QStringLiteral("%q"), {1}), EConvertError);
}
