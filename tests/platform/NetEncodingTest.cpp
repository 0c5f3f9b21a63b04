/*
 * Checks Base64 text in both directions, with and without line breaks.
 */
#include "platform/NetEncoding.h"

#include <gtest/gtest.h>

TEST(NetEncoding, Base64BreaksLinesAfter76Characters)
{
  TNetEncoding* base64 = TNetEncoding::Base64();
  EXPECT_EQ(base64, TNetEncoding::Base64());
  // 57 bytes make 19 groups of four characters, exactly one line, so no break follows; the 58th
  // byte starts a second line of four.
  EXPECT_EQ(base64->EncodeBytesToString(QByteArray(57, 'a')).size(), 76);
  const QString twoLines = base64->EncodeBytesToString(QByteArray(58, 'a'));
  EXPECT_EQ(twoLines.indexOf(QStringLiteral("\r\n")), 76);
  EXPECT_EQ(twoLines.size(), 76 + 2 + 4);
  EXPECT_EQ(base64->DecodeStringToBytes(twoLines), QByteArray(58, 'a'));
  EXPECT_EQ(base64->Encode(QStringLiteral("é")), QStringLiteral("w6k="));
  EXPECT_EQ(base64->Decode(QStringLiteral("w6\n k=")), QStringLiteral("é"));
  EXPECT_EQ(TBase64Encoding(0).EncodeBytesToString(QByteArray(300, 'b')).size(), 400);
}
