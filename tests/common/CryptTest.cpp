#include "common/RoRuvazo.Crypt.h"

#include <gtest/gtest.h>

TEST(Crypt, ScramblesIntoOneLineAndBack)
{
  const QString passwords[] = {
    QString(), QStringLiteral("masterkey"), QStringLiteral(" !~ÿé\u00A0 spaces "), QString(57, QLatin1Char('p')),
    QString(58, QLatin1Char('p')), QString(500, QLatin1Char('x')), QStringLiteral("Пароль€"),
    QStringLiteral("\U0001F600 key"), QString(QChar(0)) + QStringLiteral("nul"),
  };
  for (const QString& password : passwords)
  {
    const QString text = ScramblePassword(password);
    EXPECT_FALSE(text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) << qPrintable(password);
    EXPECT_FALSE(text.contains(password) && !password.isEmpty()) << qPrintable(password);
    EXPECT_EQ(UnscramblePassword(text), password) << qPrintable(text);
    EXPECT_EQ(ScramblePassword(password), text);
  }
  EXPECT_EQ(ScramblePassword(QString()), QString());
  EXPECT_EQ(UnscramblePassword(QString()), QString());
}

TEST(Crypt, KeepsTheOlderFormWhileItLosesNothing)
{
  // n characters give n bytes and 4 * ceil(n / 3) Base64 characters, no prefix.
  EXPECT_EQ(ScramblePassword(QStringLiteral("masterkey")).size(), 12);
  EXPECT_EQ(ScramblePassword(QString(57, QLatin1Char('p'))).size(), 76);
  EXPECT_FALSE(ScramblePassword(QStringLiteral("ÿ")).startsWith(QLatin1String(ScrambledUTF8Prefix)));
  EXPECT_TRUE(ScramblePassword(QString(58, QLatin1Char('p'))).startsWith(QLatin1String(ScrambledUTF8Prefix)));
  EXPECT_TRUE(ScramblePassword(QStringLiteral("€")).startsWith(QLatin1String(ScrambledUTF8Prefix)));
  // Both forms scramble the same byte stream: the first 57 bytes of a 58-character ASCII
  // password give the older form of its first 57 characters.
  const QString longer = ScramblePassword(QString(58, QLatin1Char('p')));
  EXPECT_EQ(longer.mid(int(qstrlen(ScrambledUTF8Prefix)), 76), ScramblePassword(QString(57, QLatin1Char('p'))));
}

TEST(Crypt, ReadsOlderTextsWithLineBreaks)
{
  // What the older form wrote for a long password: Base64 with CR LF after 76 characters.
  const QString password(70, QLatin1Char('k'));
  const QString single = ScramblePassword(password).mid(int(qstrlen(ScrambledUTF8Prefix)));
  const QString older = single.left(76) + QStringLiteral("\r\n") + single.mid(76);
  EXPECT_EQ(UnscramblePassword(older), password);
  // The first scrambled byte is the plain byte XOR the start key's high byte.
  const QByteArray bytes = QByteArray::fromBase64(ScramblePassword(QStringLiteral("A")).toLatin1());
  ASSERT_EQ(bytes.size(), 1);
  EXPECT_EQ(quint8(bytes[0]), quint8('A' ^ (ScrambleSettings.StartKey >> 8)));
}

TEST(Crypt, Base64TextLines)
{
  const QString text = QString(100, QLatin1Char('s')) + QStringLiteral(" Grüße 世界");
  const QString line = EncodeBase64Text(text);
  EXPECT_FALSE(line.contains(QLatin1Char('\n')));
  EXPECT_EQ(DecodeBase64Text(line), text);
  EXPECT_EQ(DecodeBase64Text(line.left(10) + QStringLiteral("\r\n") + line.mid(10)), text);
  EXPECT_EQ(EncodeBase64Text(QStringLiteral("abc")), QStringLiteral("YWJj"));
  EXPECT_EQ(EncodeBase64Text(QString()), QString());
  EXPECT_EQ(DecodeBase64Text(QString()), QString());
}
