/*
 * Checks the lookups that turn a character set name into a shared encoding object and a protocol
 * name into an enum value. Most cases are tables walked in a loop, with SCOPED_TRACE or a message
 * naming the failing entry. The encodings are compared by pointer as well as by content, so the
 * tests also hold the lookup to giving one object per set, however its name is spelled.
 */
#include "app/core/Reredure.Encoding.h"

#include "platform/StringList.h"

#include <gtest/gtest.h>

TEST(CharsetEncoding, NamesGiveTheEncodingOfTheirCodePage)
{
  const struct
  {
    const char* Name;
    int CodePage;  // 0: no encoding
    const char16_t* Text;
    // Some literals are split or spell a letter as an escape because a hex escape takes in every
    // hex digit after it: "\xDFe" would be read as one number, so the "e" starts a new literal,
    // and the "d" of Łódź is \x64.
    QByteArray Bytes;
  } cases[] = {
    {"WIN1252", 1252, u"Größe €", QByteArray("Gr\xF6\xDF" "e \x80")},
    {"utf8", 65001, u"Größe", QByteArray("Gr\xC3\xB6\xC3\x9F" "e")},
    {" win1251 ", 1251, u"Дом", QByteArray("\xC4\xEE\xEC")},
    {"CYRL", 1251, u"Дом", QByteArray("\xC4\xEE\xEC")},
    {"SJIS_0208", 932, u"日本", QByteArray("\x93\xFA\x96\x7B")},
    {"EUCJ_0208", 20932, u"日本", QByteArray("\xC6\xFC\xCB\xDC")},
    {"DOS437", 437, u"Ä½", QByteArray("\x8E\xAB")},
    {"ISO8859_2", 28592, u"Łódź", QByteArray("\xA3\xF3\x64\xBC")},
    {"KOI8R", 20866, u"Дом", QByteArray("\xE4\xCF\xCD")},
    {"ASCII", 20127, u"abc", QByteArray("abc")},
    {"NONE", 0, nullptr, {}},
    {"none", 0, nullptr, {}},
    {"", 0, nullptr, {}},
    {"XYZ", 0, nullptr, {}},
    {"UNICODE_FSS", 0, nullptr, {}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Name);
    TEncoding* encoding = GetCharsetEncoding(QString::fromUtf8(c.Name));
    // Names without an encoding end here, since their Text is null and there is nothing to
    // convert.
    if (c.CodePage == 0)
    {
      EXPECT_EQ(encoding, nullptr);
      continue;
    }
    ASSERT_NE(encoding, nullptr);
    EXPECT_EQ(encoding->CodePage(), c.CodePage);
    const QString text = QString::fromUtf16(c.Text);
    EXPECT_EQ(encoding->GetBytes(text), c.Bytes);
    EXPECT_EQ(encoding->GetString(c.Bytes), text);
    // The name was first passed as written, so " win1251 " and "win1251" must lead to the same
    // pointer.
    EXPECT_EQ(GetCharsetEncoding(QString::fromUtf8(c.Name).trimmed().toLower()), encoding) << "one object per name";
  }
}

// A profile may name a set as the server also knows it: its connection is in that set.
TEST(CharsetEncoding, TheServersOtherNamesOfASetGiveItsEncoding)
{
  const struct
  {
    const char* Alias;
    const char* Name;
  } cases[] = {
    {"WIN_1252", "WIN1252"}, {"win_1251", "WIN1251"}, {"LATIN1", "ISO8859_1"}, {"ANSI", "ISO8859_1"},
    {" iso-8859-2 ", "ISO8859_2"}, {"UTF-8", "UTF8"}, {"SJIS", "SJIS_0208"}, {"DOS_437", "DOS437"}, {"BIG5", "BIG_5"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Alias);
    TEncoding* encoding = GetCharsetEncoding(QLatin1String(c.Alias));
    ASSERT_NE(encoding, nullptr);
    EXPECT_EQ(encoding, GetCharsetEncoding(QLatin1String(c.Name)));
  }
  // Hyphens are not simply read as underscores: " iso-8859-2 " is found above, but this spelling
  // is not.
  EXPECT_EQ(GetCharsetEncoding(QStringLiteral("WIN-1252")), nullptr) << "a name the server does not know";
}

TEST(CharsetEncoding, UTF8AndASCIIAreThePlatformsSharedEncodings)
{
  EXPECT_EQ(GetCharsetEncoding(QStringLiteral("UTF8")), TEncoding::UTF8());
  EXPECT_EQ(GetCharsetEncoding(QStringLiteral("ascii")), TEncoding::ASCII());
  EXPECT_TRUE(GetCharsetEncoding(QStringLiteral("WIN1250"))->IsSingleByte());
  EXPECT_FALSE(GetCharsetEncoding(QStringLiteral("BIG_5"))->IsSingleByte());
}

TEST(CharsetEncoding, CharactersTheSetCannotHoldAreRefusedNotReplaced)
{
  TEncoding* encoding = GetCharsetEncoding(QStringLiteral("WIN1252"));
  // Caught by hand rather than with EXPECT_THROW so that the message can be checked for the name
  // of the set.
  try
  {
    encoding->GetBytes(QStringLiteral("Дом"));
    FAIL() << "Cyrillic was written in WIN1252";
  }
  catch (const EEncodingError& e)
  {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("WIN1252"))) << e.Message().toStdString();
  }
  // The clone belongs to the test, unlike the looked-up encoding, and must keep the code page: €
  // is still the single byte 0x80.
  const std::unique_ptr<TEncoding> clone = encoding->Clone();
  EXPECT_EQ(clone->CodePage(), 1252);
  EXPECT_EQ(clone->GetBytes(QStringLiteral("€")), QByteArray("\x80"));
}

TEST(CharsetEncoding, NamesComeInTableOrderAsOneUpdate)
{
  TStringList names;
  // An entry from before, which the count of 46 and the first four names below show to be
  // replaced, not added to.
  names.Add(QStringLiteral("left over"));
  int changes = 0;
  // Set after the Add above, so that only the changes made by GetCharsetNames are counted.
  names.OnChange = [&](TStrings*) { ++changes; };
  GetCharsetNames(names);
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(names.Count(), 46);
  const QStringList all = names.ToStringList();
  EXPECT_EQ(all.mid(0, 4), (QStringList{"NONE", "ASCII", "UTF8", "BIG_5"}));
  EXPECT_EQ(all.mid(20, 3), (QStringList{"EUCJ_0208", "GB18030", "GB_2312"}));
  // Without a length, mid runs to the end: positions 44 and 45 are the last of the 46.
  EXPECT_EQ(all.mid(44), (QStringList{"WIN1257", "WIN1258"}));
  // Each listed name must be one the lookup knows; NONE alone stands for no encoding.
  for (const QString& name : all)
    EXPECT_EQ(GetCharsetEncoding(name) == nullptr, name == QLatin1String("NONE")) << name.toStdString();
}

TEST(CharsetEncoding, ProtocolNamesGiveTheirValueAndAnythingElseTCP)
{
  // Case and outer spaces do not matter, but the whole name must match: "Local3" gives TCP, not
  // Local.
  const struct
  {
    const char* Name;
    TIBCProtocol Protocol;
  } cases[] = {
    {"TCP", TIBCProtocol::TCP},     {"tcp", TIBCProtocol::TCP},       {"NetBEUI", TIBCProtocol::NetBEUI},
    {"NETBEUI", TIBCProtocol::NetBEUI}, {"SPX", TIBCProtocol::SPX},   {"Local", TIBCProtocol::Local},
    {" local ", TIBCProtocol::Local}, {"", TIBCProtocol::TCP},        {"IPX", TIBCProtocol::TCP},
    {"Local3", TIBCProtocol::TCP},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetProtocolIndex(QString::fromUtf8(c.Name)), c.Protocol) << c.Name;
}
