#include "rodizizi/model/Rodizizi.Utils.h"

#include <gtest/gtest.h>

TEST(RodiziziUtils, TrimsBlanksButNeverTheStoredNul)
{
  const QString sub(QChar(26));
  struct TCase
  {
    QString Input, Both, Left, Right;
  };
  const TCase cases[] = {
    {QStringLiteral("  x  "), QStringLiteral("x"), QStringLiteral("x  "), QStringLiteral("  x")},
    {QStringLiteral("x "), QStringLiteral("x"), QStringLiteral("x "), QStringLiteral("x")},
    {sub + QStringLiteral(" "), sub, sub + QStringLiteral(" "), sub},
    {QStringLiteral(" ") + sub + QStringLiteral(" "), sub, sub + QStringLiteral(" "), QStringLiteral(" ") + sub},
    {QStringLiteral("\t \r"), QString(), QString(), QString()},
    {QString(), QString(), QString(), QString()},
    {QStringLiteral("ab"), QStringLiteral("ab"), QStringLiteral("ab"), QStringLiteral("ab")},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Input.toStdString());
    EXPECT_EQ(TextTrim(c.Input), c.Both);
    EXPECT_EQ(TextTrimLeft(c.Input), c.Left);
    EXPECT_EQ(TextTrimRight(c.Input), c.Right);
  }
}

TEST(RodiziziUtils, ConvertsTabsToColumnsOrFixedWidths)
{
  bool hasTabs = false;
  EXPECT_EQ(ConvertTabs(QStringLiteral("a\tb"), 4, hasTabs, true), QStringLiteral("a   b"));
  EXPECT_TRUE(hasTabs);
  EXPECT_EQ(ConvertTabs(QStringLiteral("\tb"), 4, hasTabs, true), QStringLiteral("    b"));
  EXPECT_EQ(ConvertTabs(QStringLiteral("abcd\t\tb"), 4, hasTabs, true), QStringLiteral("abcd        b"));
  EXPECT_EQ(ConvertTabs(QStringLiteral("a\tb"), 4, hasTabs, false), QStringLiteral("a    b"));
  EXPECT_EQ(ConvertTabs(QStringLiteral("ab"), 4, hasTabs, true), QStringLiteral("ab"));
  EXPECT_FALSE(hasTabs);
}

TEST(RodiziziUtils, RecognisesUTF8ByItsFirstSequence)
{
  struct TCase
  {
    QByteArray Bytes;
    bool Result;
    bool WithBOM;
  };
  const TCase cases[] = {
    {QByteArray(), false, false},
    {QByteArray("\xEF\xBB\xBF"), true, true},
    {QByteArray("abc"), false, false},
    {QByteArray("a\xC3\xA9" "b"), true, false},
    {QByteArray("a\xE9" "b"), false, false},
    {QByteArray("a\xE0\xA4\xB9"), true, false},
    {QByteArray("\xE0\x80\x80"), false, false},
    {QByteArray("\xED\xA0\x80"), false, false},
    {QByteArray("\xF0\x9F\x98\x80"), true, false},
    {QByteArray("\xF4\x90\x80\x80"), false, false},
    {QByteArray("\xF1\x80\x80\x80"), true, false},
    {QByteArray("\xC3\xA9\xA9"), false, false},
    {QByteArray("\xC0\x80"), false, false},
    {QByteArray("\xE0"), false, false},
    {QByteArray("\xC3\xA9\xFF"), true, false},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Bytes.toHex().toStdString());
    bool withBOM = true;
    EXPECT_EQ(IsUTF8Buffer(c.Bytes, withBOM), c.Result);
    EXPECT_EQ(withBOM, c.WithBOM);
  }
}

TEST(RodiziziUtils, ValidatesWholeUTF8Buffers)
{
  const std::pair<QByteArray, bool> cases[] = {
    {QByteArray(), true},
    {QByteArray("plain ascii text, longer than eight bytes"), true},
    {QByteArray("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"), true},
    {QByteArray("caf\xC3\xA9 then \xE9"), false},
    {QByteArray("\xC3"), false},
    {QByteArray("abcdefgh\xED\xA0\x80"), false},
    {QByteArray("\xF4\x8F\xBF\xBF"), true},
    {QByteArray("\xF5\x80\x80\x80"), false},
  };
  for (const auto& [bytes, valid] : cases)
    EXPECT_EQ(IsValidUTF8(bytes.constData(), bytes.size()), valid) << bytes.toHex().toStdString();
}
