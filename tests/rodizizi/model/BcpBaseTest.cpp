/*
 * Checks the binary-to-text codecs and their arithmetic helpers, from construction errors and
 * block geometry through exact encodings and round trips to malformed input. AllCodecs is the
 * shared table: tests loop over it or pick an entry by position, and build a new codec from it
 * each time. Random input comes from generators with fixed seeds, so a failure can be repeated.
 * The reference vectors are read from a data file that has to be present when the test runs.
 */
#include "platform/Encoding.h"
#include "platform/Exception.h"
#include "rodizizi/model/BcpBase1024.h"
#include "rodizizi/model/BcpBase128.h"
#include "rodizizi/model/BcpBase256.h"
#include "rodizizi/model/BcpBase32.h"
#include "rodizizi/model/BcpBase4096.h"
#include "rodizizi/model/BcpBase64.h"
#include "rodizizi/model/BcpBase85.h"
#include "rodizizi/model/BcpBase91.h"
#include "rodizizi/model/BcpUtils.h"
#include "tests/rodizizi/model/CodecTestSupport.h"

#include <QFile>
#include <algorithm>
#include <QTextStream>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

struct TCodecCase
{
  const char* Name;
  // Builds a new codec on each call, so an encoding set in one test does not carry over into
  // another.
  std::function<std::shared_ptr<IBaseNcoding>()> Create;
};

// Every codec as the editor's transforms build it.
const std::vector<TCodecCase>& AllCodecs()
{
  // The order matters: case tables below name a codec by its position, from 0 for TBase32 to 7 for
  // TBase4096, and the geometry table pairs its rows with these entries. Append new codecs at the
  // end, or those rows will silently test a different codec.
  static const std::vector<TCodecCase> codecs = {
    {"TBase32", [] { return std::make_shared<TBase32>(); }},
    {"TBase64", [] { return std::make_shared<TBase64>(); }},
    {"TBase85", [] { return std::make_shared<TBase85>(); }},
    {"TBase91", [] { return std::make_shared<TBase91>(); }},
    {"TBase128", [] { return std::make_shared<TBase128>(); }},
    {"TBase256", [] { return std::make_shared<TBase256>(); }},
    {"TBase1024", [] { return std::make_shared<TBase1024>(); }},
    {"TBase4096", [] { return std::make_shared<TBase4096>(); }},
  };
  return codecs;
}

// The generator is passed by reference, so successive calls continue one sequence. Each byte keeps
// the low eight bits of one draw; adding a draw anywhere changes all the data after it.
QByteArray RandomBytes(std::mt19937& ARandom, int ALength)
{
  QByteArray bytes(ALength, Qt::Uninitialized);
  for (char& byte : bytes)
    byte = char(ARandom());
  return bytes;
}

// Turns an exception into its message, so that one comparison covers both the failure and its
// text. A normal return gives "no error", which then shows up as a mismatch. Exceptions not
// derived from Exception pass through.
template <class TFunction>
QString ErrorOf(TFunction AFunction)
{
  try
  {
    AFunction();
  }
  catch (const Exception& e)
  {
    return e.Message();
  }
  return QStringLiteral("no error");
}

} // namespace

TEST(BcpUtils, ArithmeticAndStringHelpers)
{
  // For positive numbers this is the usual result, such as 24 for 6 and 8. A first argument of 0
  // or -3 comes back unchanged.
  const std::tuple<int, int, int> multiples[] = {{5, 8, 40}, {6, 8, 24}, {7, 8, 56}, {8, 8, 8}, {10, 8, 40}, {12, 8, 24},
                                                 {8, 12, 24}, {0, 8, 0}, {-3, 8, -3}};
  for (const auto& [a, b, expected] : multiples)
    EXPECT_EQ(LeastCommonMultiple(a, b), expected) << a << " " << b;
  // The logarithm is rounded down: 85 and 91 both lie between 64 and 128 and give 6. An argument
  // of 0 gives 0, just as 1 does, so the result cannot tell them apart.
  EXPECT_EQ(IntLog2(85), 6);
  EXPECT_EQ(IntLog2(91), 6);
  EXPECT_EQ(IntLog2(1), 0);
  EXPECT_EQ(IntLog2(0), 0);
  EXPECT_EQ(IntLog2(4096), 12);
  EXPECT_EQ(MaxValue(QStringLiteral("aZ~!")), u'~');
  EXPECT_EQ(ErrorOf([] { MaxValue(QString()); }), QStringLiteral("Maximum value not found"));
  EXPECT_TRUE(CharInString(QLatin1Char('='), QStringLiteral("a=b")));
  // QString keeps a terminating null behind its characters; the search must not take that for a
  // match.
  EXPECT_FALSE(CharInString(QChar(0), TBase64::DefaultAlphabet()));
}

TEST(BcpBase, ConstructionChecksTheAlphabetInOrder)
{
  const QString alphabet = TBase64::DefaultAlphabet();
  EXPECT_EQ(ErrorOf([&] { TBase64(alphabet.left(63)); }), QStringLiteral("Base string should contain 64 chars"));
  // The length is checked before the repetition.
  EXPECT_EQ(ErrorOf([&] { TBase64(alphabet.left(62) + QLatin1Char('A')); }),
            QStringLiteral("Base string should contain 64 chars"));
  // Now there are 64 characters with 'A' among them twice, so the length check passes and the
  // repetition is reported.
  EXPECT_EQ(ErrorOf([&] { TBase64(alphabet.left(63) + QLatin1Char('A')); }),
            QStringLiteral("Base string should contain distinct chars"));
  // A padding character that is also a symbol would make the end of an encoded text ambiguous.
  EXPECT_EQ(ErrorOf([&] { TBase64(alphabet, QLatin1Char('+')); }),
            QStringLiteral("Base string should not contain special char"));
  EXPECT_EQ(ErrorOf([] { TBase32(QStringLiteral("abc")); }), QStringLiteral("Base string should contain 32 chars"));
  EXPECT_EQ(ErrorOf([] { TBase4096(TBase4096::DefaultAlphabet().left(4095) + QLatin1Char('0')); }),
            QStringLiteral("Base string should contain distinct chars"));
  // ErrorOf returns only the message, so the exception class is checked here by catching
  // EArgumentException itself.
  try
  {
    TBase85(QStringLiteral("x"));
    FAIL() << "no error";
  }
  catch (const EArgumentException& e)
  {
    EXPECT_EQ(e.Message(), QStringLiteral("Base string should contain 85 chars"));
  }
  // A caller's own alphabet is used as given.
  QString reversed = alphabet;
  std::reverse(reversed.begin(), reversed.end());
  // Reversing sends index i to the symbol that stood at 63 - i. "abc" splits into 24, 22, 9 and
  // 35, which pick the former symbols 39, 41, 54 and 28: n, p, 2 and c.
  EXPECT_EQ(TBase64(reversed).Encode(QByteArray("abc")), QStringLiteral("np2c"));
}

TEST(BcpBase, DescribesEachCodec)
{
  struct TGeometry
  {
    quint32 Chars;
    int BlockBits;
    int BlockChars;
    double BitsPerChars;
    bool HaveSpecial;
  };
  // Where the alphabet size is a power of two, the block is the least common multiple of 8 and the
  // bits per character: 10 and 8 give 40 bits in 4 characters. The other two pack 32 bits into 5
  // characters (6.4 each) and 13 bits into 2 (6.5 each).
  const TGeometry expected[] = {
    {32, 40, 8, 5, true}, {64, 24, 4, 6, true}, {85, 32, 5, 6.4, false}, {91, 13, 2, 6.5, false},
    {128, 56, 8, 7, true}, {256, 8, 1, 8, false}, {1024, 40, 4, 10, true}, {4096, 24, 2, 12, true},
  };
  // The loop runs to the size of AllCodecs, so a codec added there needs a row in the table above,
  // or the index leaves the array.
  for (std::size_t i = 0; i < AllCodecs().size(); ++i)
  {
    const auto codec = AllCodecs()[i].Create();
    SCOPED_TRACE(AllCodecs()[i].Name);
    EXPECT_EQ(codec->Name(), QLatin1String(AllCodecs()[i].Name));
    EXPECT_EQ(codec->CharsCount(), expected[i].Chars);
    EXPECT_EQ(quint32(codec->Alphabet().size()), expected[i].Chars);
    EXPECT_EQ(codec->BlockBitsCount(), expected[i].BlockBits);
    EXPECT_EQ(codec->BlockCharsCount(), expected[i].BlockChars);
    EXPECT_DOUBLE_EQ(codec->BitsPerChars(), expected[i].BitsPerChars);
    EXPECT_EQ(codec->HaveSpecial(), expected[i].HaveSpecial);
    EXPECT_EQ(codec->Encoding(), TEncoding::UTF8());
    // Alphabet sizes and positions are counted in UTF-16 units, so a symbol made of a surrogate
    // pair would count as two.
    for (const QChar c : codec->Alphabet())
      EXPECT_FALSE(c.isSurrogate());
  }
}

TEST(BcpBase, DefaultAlphabetsHoldTheirCharacters)
{
  // Only the ends and chosen positions of the larger alphabets are compared; their lengths are
  // covered by DescribesEachCodec. Symbols that are hard to tell apart in source text, such as the
  // no-break space 0xA0, are given by code.
  EXPECT_EQ(TBase128::DefaultAlphabet().left(83),
            QStringLiteral("!#$%()*,.0123456789:;-@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^_abcdefghijklmnopqrstuvwxyz{|}~"));
  EXPECT_EQ(TBase128::DefaultAlphabet().back(), QChar(0xCE));
  EXPECT_EQ(TBase256::DefaultAlphabet().left(3), QStringLiteral("!#$"));
  EXPECT_EQ(TBase256::DefaultAlphabet().at(93), QChar(0xA0));
  EXPECT_EQ(TBase256::DefaultAlphabet().back(), QChar(0x142));
  EXPECT_EQ(TBase1024::DefaultAlphabet().back(), QChar(0x554));
  EXPECT_EQ(TBase4096::DefaultAlphabet().left(4), QStringLiteral("0123"));
  EXPECT_EQ(TBase4096::DefaultAlphabet().back(), QChar(0x1D9F));
  EXPECT_EQ(TBase85::DefaultAlphabet().front(), QLatin1Char('!'));
  EXPECT_EQ(TBase85::DefaultAlphabet().back(), QLatin1Char('u'));
  EXPECT_EQ(TBase91::DefaultAlphabet(),
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&()*+,./:;<=>?@[]^_`{|}~\""));
}

TEST(BcpBase, EncodesKnownTexts)
{
  struct TCase
  {
    std::size_t Codec;
    QByteArray Input;
    QString Encoded;
  };
  // Base 85 shortens a full group of four zero bytes to "z", so eight give "zz". Three zero bytes
  // are no full group and are written out as "!!!!", one character more than there are bytes.
  const TCase cases[] = {
    {0, "abc", QStringLiteral("MFRGG===")},
    {0, "abcd", QStringLiteral("MFRGGZA=")},
    {0, "a", QStringLiteral("ME======")},
    {0, "abcde", QStringLiteral("MFRGGZDF")},
    {1, "abc", QStringLiteral("YWJj")},
    {1, "abcd", QStringLiteral("YWJjZA==")},
    {1, "abcde", QStringLiteral("YWJjZGU=")},
    {2, "abc", QStringLiteral("@:E^")},
    {2, "abcd", QStringLiteral("@:E_W")},
    {2, QByteArray(8, '\0'), QStringLiteral("zz")},
    {2, QByteArray(4, '\0') + "ab", QStringLiteral("z@:B")},
    {2, QByteArray(3, '\0'), QStringLiteral("!!!!")},
    {3, "abc", QStringLiteral("#G(I")},
    {3, "abcd", QStringLiteral("#G(IZ")},
    {4, "abc", Units({0x5A, 0xA6, 0x78, 0x5A}) + QStringLiteral("====")},
    {5, "abc", Units({0xA4, 0xA5, 0xA6})},
    {6, "abc", Units({0x392, 0x159, 0x36}) + QStringLiteral("==")},
    {7, "abc", Units({0x392, 0xA16})},
  };
  for (const TCase& c : cases)
  {
    const auto codec = AllCodecs()[c.Codec].Create();
    // Decoding starts from the expected text, not from the encoder's output, so matching mistakes
    // in both directions cannot cancel out.
    EXPECT_EQ(codec->Encode(c.Input), c.Encoded) << AllCodecs()[c.Codec].Name << " " << c.Input.toHex().constData();
    EXPECT_EQ(codec->Decode(c.Encoded), c.Input) << AllCodecs()[c.Codec].Name;
  }
}

TEST(BcpBase, OutputLengthsFollowTheGroups)
{
  const TBase128 base128;
  const TBase1024 base1024;
  const TBase4096 base4096;
  // Here one '=' stands for each byte missing from the last block. Seven bytes fill 8 characters;
  // the eighth needs 2 and lacks six companions, so 8 + 2 + 6 = 16.
  EXPECT_EQ(base128.Encode("abcdefgh").size(), 16);
  EXPECT_TRUE(base128.Encode("abcdefgh").endsWith(QStringLiteral("======")));
  EXPECT_EQ(base1024.Encode("abcde").size(), 4);
  // Five bytes fill 4 characters; the sixth takes one more and four '=', which makes 9. An encoded
  // length is therefore not always a multiple of the block's 4 characters.
  EXPECT_EQ(base1024.Encode("abcdef").size(), 9);
  EXPECT_TRUE(base1024.Encode("abcdef").endsWith(QStringLiteral("====")));
  EXPECT_EQ(base4096.Encode("ab").size(), 3);
  EXPECT_TRUE(base4096.Encode("ab").endsWith(QStringLiteral("=")));
  EXPECT_EQ(base4096.Encode("a").size(), 3);
  EXPECT_TRUE(base4096.Encode("a").endsWith(QStringLiteral("==")));
}

TEST(BcpBase, RoundTripsRandomBytesWithLineBreaksInserted)
{
  // Through Latin-1 every byte is one character, so the string forms carry any bytes.
  const std::unique_ptr<TEncoding> latin1 = TEncoding::GetEncoding(28591);
  std::mt19937 random(7);
  for (const TCodecCase& c : AllCodecs())
  {
    const auto codec = c.Create();
    // The codec gets a plain pointer while latin1 keeps ownership, so latin1 is declared outside
    // the loop and outlives every codec that uses it.
    codec->SetEncoding(latin1.get());
    // The lengths cover empty input and, many times over, every remainder of the fixed blocks, the
    // longest of which is 7 bytes.
    for (int length = 0; length <= 300; ++length)
    {
      const QByteArray bytes = RandomBytes(random, length);
      const QString encoded = codec->Encode(bytes);
      ASSERT_EQ(codec->Decode(encoded), bytes) << c.Name << " length " << length;
      const QString text = QString::fromLatin1(bytes);
      ASSERT_EQ(codec->EncodeString(text), encoded) << c.Name;
      // Line breaks go between characters of the encoded text, from the back, so that
      // none lands inside another.
      std::vector<qsizetype> at;
      // The + 1 allows a break behind the last character and keeps the modulo from being zero when
      // the encoded text is empty.
      for (int i = 0; i < 3; ++i)
        at.push_back(qsizetype(random() % (encoded.size() + 1)));
      std::sort(at.rbegin(), at.rend());
      QString broken = encoded;
      for (const qsizetype position : at)
        broken.insert(position, QStringLiteral("\r\n"));
      ASSERT_EQ(codec->DecodeToString(broken), text) << c.Name << " length " << length;
    }
  }
}

TEST(BcpBase, StringFormsGoThroughTheEncoding)
{
  for (const TCodecCase& c : AllCodecs())
  {
    const auto codec = c.Create();
    EXPECT_EQ(codec->EncodeString(QString()), QString()) << c.Name;
    EXPECT_EQ(codec->DecodeToString(QString()), QString()) << c.Name;
    // The text mixes UTF-8 sequences of one to four bytes; the last character is a surrogate pair
    // in the QString.
    const QString text = QStringLiteral("Grüße, 世界 \U0001F600");
    EXPECT_EQ(codec->DecodeToString(codec->EncodeString(text)), text) << c.Name;
  }
  TBase64 codec;
  // In UTF-8 this letter is the two bytes C3 A9, which fill three characters and leave one '='.
  EXPECT_EQ(codec.EncodeString(QStringLiteral("é")), QStringLiteral("w6k="));
  // No byte-order mark is written, whatever the encoding's preamble.
  codec.SetEncoding(TEncoding::Unicode());
  // The bytes are 41 00 alone. With the mark FF FE in front the text would start with "//".
  EXPECT_EQ(codec.EncodeString(QStringLiteral("A")), QStringLiteral("QQA="));
  EXPECT_EQ(codec.DecodeToString(QStringLiteral("QQA=")), QStringLiteral("A"));
}

TEST(BcpBase, DecodeToStringRemovesOnlyCrLfPairs)
{
  const TBase64 codec;
  // One pair splits a group and one follows it. With both removed, four characters remain and give
  // three bytes.
  EXPECT_EQ(codec.DecodeToString(QStringLiteral("YW\r\nJj\r\n")), QStringLiteral("abc"));
  // A lone LF is a character outside the alphabet and changes the bytes.
  EXPECT_NE(codec.Decode(QStringLiteral("YW\nJj")), QByteArray("abc"));
  // basE91 skips it.
  EXPECT_EQ(TBase91().DecodeToString(QStringLiteral("#G\n(I")), QStringLiteral("abc"));
  EXPECT_EQ(TBase91().DecodeToString(QStringLiteral("#G (I")), QStringLiteral("abc"));
}

TEST(BcpBase, MatchesReferenceVectors)
{
  QFile file(QStringLiteral(REREDURE_TEST_DATA "/codecs/vectors.txt"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << qPrintable(file.fileName());
  const TBase32 base32;
  const TBase64 base64;
  const TBase85 base85;
  const TBase85 framed(QString(), QChar(0), true);
  const TBase91 base91;
  // The map holds pointers to the local codecs above, so they have to outlive it.
  const std::map<QString, const IBaseNcoding*> codecs = {
    {QStringLiteral("Base32"), &base32}, {QStringLiteral("Base64"), &base64}, {QStringLiteral("Ascii85"), &base85},
    {QStringLiteral("Ascii85Framed"), &framed}, {QStringLiteral("Base91"), &base91},
  };
  std::map<QString, int> counts;
  QTextStream lines(&file);
  while (!lines.atEnd())
  {
    // A line holds the codec name, the bytes in hex and the encoded text. The split keeps empty
    // fields, so a vector for empty input still has three.
    const QStringList fields = lines.readLine().split(QLatin1Char('\t'));
    ASSERT_EQ(fields.size(), 3);
    // A name that is not in the map makes at() throw, which fails the test instead of skipping the
    // vector.
    const IBaseNcoding* codec = codecs.at(fields[0]);
    const QByteArray bytes = QByteArray::fromHex(fields[1].toLatin1());
    EXPECT_EQ(codec->Encode(bytes), fields[2]) << qPrintable(fields[0]) << " " << qPrintable(fields[1]);
    EXPECT_EQ(codec->Decode(fields[2]), bytes) << qPrintable(fields[0]) << " " << qPrintable(fields[2]);
    ++counts[fields[0]];
  }
  // Without this check a file that is empty or lacks a codec would pass. Indexing counts by a name
  // never seen gives 0, which fails as intended.
  for (const auto& [name, codec] : codecs)
    EXPECT_GE(counts[name], 8) << qPrintable(name);
}

TEST(BcpBase, DecodersStayInsideMalformedText)
{
  // Text the encoders never write: missing or excess padding, only padding, characters
  // outside the alphabet. The decoders give some bytes (Base85 may raise its errors)
  // and never read or write outside their buffers, which the sanitizers check.
  std::mt19937 random(11);
  // U+0392 is an ordinary symbol in the 1024 and 4096 alphabets, while U+FFFF sits at the top of
  // the 16-bit range and probes lookups by character value.
  const QString pieces[] = {QStringLiteral("="), QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("~"),
                            QStringLiteral("\r\n"), QString(QChar(0xFFFF)), QString(QChar(0x392)), QStringLiteral("\n")};
  for (const TCodecCase& c : AllCodecs())
  {
    const auto codec = c.Create();
    for (int round = 0; round < 2000; ++round)
    {
      QString text;
      const int length = int(random() % 24);
      // About one piece in three comes from the list above; the others are valid symbols, so
      // decoding gets beyond the first character before it meets a bad one.
      for (int i = 0; i < length; ++i)
        text += random() % 3 == 0 ? pieces[random() % std::size(pieces)]
                                  : codec->Alphabet().at(qsizetype(random() % codec->Alphabet().size()));
      try
      {
        const QByteArray bytes = codec->Decode(text);
        // A base-4096 character carries 12 bits, or 1.5 bytes. The factor 2 and the extra 8 leave
        // room for a last block that is filled up.
        EXPECT_LE(bytes.size(), text.size() * 2 + 8) << c.Name;
      }
      catch (const Exception&)
      {
        EXPECT_STREQ(c.Name, "TBase85");
      }
    }
  }
}

TEST(BcpBase, MalformedPaddingGivesBoundedResults)
{
  struct TCase
  {
    std::size_t Codec;
    QString Text;
    // Given with an explicit length where it contains zero bytes, since a plain literal would end
    // at the first of them.
    QByteArray Bytes;
  };
  // In the base-64 rows the size is that of all blocks begun, less one byte per '=': "YWJj===="
  // makes 6 - 4 = 2 bytes, and "====" would make 3 - 4, which becomes empty. Symbols without
  // padding yield a whole block: for base 32, "M" has the value 12, which fills the top five bits
  // of the first byte as 0x60, the backtick, with four zero bytes after it.
  const TCase cases[] = {
    {1, QStringLiteral("YWJjZA"), QByteArray("abc\0\0\0", 6)},
    {1, QStringLiteral("===="), QByteArray()},
    {1, QStringLiteral("YWJj===="), QByteArray("ab")},
    {1, QStringLiteral("Y="), QByteArray("\xFF\xF0", 2)},
    {0, QStringLiteral("M"), QByteArray("`\0\0\0\0", 5)},
    {0, QStringLiteral("========"), QByteArray()},
    {4, QStringLiteral("Z"), QByteArray("`\0\0\0\0\0\0", 7)},
    {6, QStringLiteral("====="), QByteArray()},
    {7, QStringLiteral("="), QByteArray()},
    {7, QStringLiteral("0"), QByteArray()},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(AllCodecs()[c.Codec].Create()->Decode(c.Text), c.Bytes)
      << AllCodecs()[c.Codec].Name << " " << qPrintable(c.Text);
}

TEST(BcpBase64, ParallelModeGivesTheSameText)
{
  std::mt19937 random(3);
  const TBase64 sequential;
  TBase64 parallel(QString(), QLatin1Char('='), nullptr, true);
  EXPECT_TRUE(parallel.Parallel());
  // The lengths leave different remainders for the 3-byte group: 300 leaves none, 4096 leaves one
  // and 100001 leaves two. Padding must therefore appear only at the very end, however the work is
  // divided.
  for (const int length : {0, 1, 2, 3, 4, 5, 299, 300, 4096, 100001})
  {
    const QByteArray bytes = RandomBytes(random, length);
    const QString encoded = sequential.Encode(bytes);
    EXPECT_EQ(parallel.Encode(bytes), encoded) << length;
    EXPECT_EQ(parallel.Decode(encoded), bytes) << length;
  }
  parallel.SetParallel(false);
  EXPECT_FALSE(parallel.Parallel());
}

TEST(BcpBase85, FramesAndErrors)
{
  TBase85 codec;
  EXPECT_FALSE(codec.PrefixPostfix());
  EXPECT_EQ(codec.Decode(QStringLiteral("z@:B")), QByteArray("\0\0\0\0ab", 6));
  // The '!' has already opened a group when 'z' arrives; 'z' is accepted only between groups, as
  // in the decode above.
  EXPECT_EQ(ErrorOf([&] { codec.Decode(QStringLiteral("!z")); }),
            QStringLiteral("The character 'z' is invalid inside an ASCII85 block."));
  // The first five characters form a full group and leave '@' alone. A remainder of n characters
  // gives n - 1 bytes, so a single one gives nothing.
  EXPECT_EQ(ErrorOf([&] { codec.Decode(QStringLiteral("@:E_W@")); }),
            QStringLiteral("The last block of ASCII85 data cannot be a single byte."));
  codec.SetPrefixPostfix(true);
  EXPECT_EQ(codec.Encode("abc"), QStringLiteral("<~@:E^~>"));
  // Empty input is written without a frame, yet decoding accepts both the empty text and the bare
  // frame.
  EXPECT_EQ(codec.Encode(QByteArray()), QString());
  EXPECT_EQ(codec.Decode(QString()), QByteArray());
  EXPECT_EQ(codec.Decode(QStringLiteral("<~@:E^~>")), QByteArray("abc"));
  EXPECT_EQ(codec.Decode(QStringLiteral("<~~>")), QByteArray());
  const QString frameError = QStringLiteral("ASCII85 encoded data should begin with \"<~\" and end with \"~>\"");
  // "<~>" starts and ends correctly only by using its one '~' twice, so the check has to require
  // four characters as well.
  for (const char* text : {"@:E^", "<~@:E^", "@:E^~>", "<~>", "~>"})
    EXPECT_EQ(ErrorOf([&] { codec.Decode(QLatin1String(text)); }), frameError) << text;
}
