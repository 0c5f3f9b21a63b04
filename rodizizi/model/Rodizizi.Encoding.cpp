/*
 * Converts text into a readable notation and back: decimal, binary, octal and hexadecimal numbers,
 * rotated characters and the BaseN family. The number encoders format each code unit or UTF-8
 * byte, and the decoders first normalize line breaks and then read space-separated tokens or
 * groups of fixed width. The BaseN classes share one encode and decode path and differ only in the
 * codec they create on first use. The functions at the end give access to each encoding through
 * SharedInstance.
 */
#include "rodizizi/model/Rodizizi.Encoding.h"

#include "platform/Convert.h"
#include "platform/SharedInstance.h"
#include "rodizizi/model/BcpBase1024.h"
#include "rodizizi/model/BcpBase128.h"
#include "rodizizi/model/BcpBase256.h"
#include "rodizizi/model/BcpBase32.h"
#include "rodizizi/model/BcpBase4096.h"
#include "rodizizi/model/BcpBase64.h"
#include "rodizizi/model/BcpBase85.h"
#include "rodizizi/model/BcpBase91.h"
#include "rodizizi/model/Rodizizi.Utils.h"

#include <functional>
#include <optional>

namespace {

// CR LF pairs and then line feeds become spaces; the text is trimmed after each step.
QString PrepareForDecoding(const QString& AInput)
{
  // Pairs must go first: replacing the line feeds alone would leave their carriage returns in the
  // text.
  QString text = AInput;
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  text = TextTrim(text);
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return TextTrim(text);
}

// Calls AToken for every run of code units between spaces of the prepared text.
void ForEachToken(const QString& AInput, const std::function<void(QStringView)>& AToken)
{
  // The tokens are views into this local text, so a callback must not keep one after it returns.
  const QString text = PrepareForDecoding(AInput);
  qsizetype start = 0;
  // Running one step past the end delivers a last token that has no space behind it.
  for (qsizetype i = 0; i <= text.size(); ++i)
    if (i == text.size() || text.at(i) == QLatin1Char(' '))
    {
      // Neighbouring spaces enclose an empty run, which is skipped: "41  42" gives two tokens.
      if (i > start)
        AToken(QStringView(text).mid(start, i - start));
      start = i + 1;
    }
}

// The value of a hexadecimal digit in either case, or -1. Digits uses it for decimal text as well
// and rejects values that reach the base.
int HexDigit(QChar c) noexcept
{
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9')
    return u - '0';
  if (u >= 'A' && u <= 'F')
    return u - 'A' + 10;
  if (u >= 'a' && u <= 'f')
    return u - 'a' + 10;
  return -1;
}

// Digits of ABase (10 or 16) up to 32 bits; empty when a code unit is no digit or the
// value does not fit.
std::optional<quint32> Digits(QStringView AText, int ABase)
{
  if (AText.isEmpty())
    return std::nullopt;
  // Wider than the result, so that a step beyond 32 bits shows up in the check instead of
  // wrapping.
  quint64 value = 0;
  for (const QChar c : AText)
  {
    const int digit = HexDigit(c);
    if (digit < 0 || digit >= ABase)
      return std::nullopt;
    value = value * quint64(ABase) + quint64(digit);
    // Checked after every digit; the value before a step thus fits 32 bits and the step cannot
    // overflow 64, however long the text is.
    if (value > 0xFFFFFFFFu)
      return std::nullopt;
  }
  return quint32(value);
}

// A 32-bit integer as the tokens write it: an optional sign, then decimal digits or
// hexadecimal digits after "$", "x", "X", "0x" or "0X". Hexadecimal values are bit
// patterns ("$FFFFFFFF" is -1). Anything else gives 0.
qint32 TokenToInt(QStringView AToken)
{
  // The sign comes off before the prefix is looked at, so "-$10" is read as -16.
  const bool negative = AToken.startsWith(QLatin1Char('-'));
  if (negative || AToken.startsWith(QLatin1Char('+')))
    AToken = AToken.mid(1);
  std::optional<quint32> magnitude;
  if (AToken.startsWith(QLatin1Char('$')) || AToken.startsWith(QLatin1Char('x'))
      || AToken.startsWith(QLatin1Char('X')))
    magnitude = Digits(AToken.mid(1), 16);
  else if (AToken.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    magnitude = Digits(AToken.mid(2), 16);
  else
  {
    magnitude = Digits(AToken, 10);
    // Decimal values must fit a signed integer: 2147483647 is the largest, and 2147483648 passes
    // only with a minus sign.
    if (magnitude && *magnitude > 0x7FFFFFFFu + (negative ? 1u : 0u))
      return 0;
  }
  if (!magnitude)
    return 0;
  // Negating as unsigned is defined for every value, including the magnitude 2147483648, which has
  // no positive qint32.
  return negative ? qint32(0u - *magnitude) : qint32(*magnitude);
}

// A token, pair or group read as a hexadecimal number; 0 when it is none.
char16_t HexToUnit(QStringView AText)
{
  // The cast keeps the low 16 bits: "12345" gives 0x2345.
  return char16_t(Digits(AText, 16).value_or(0));
}

// The shift is done in int, and the cast drops what lies above 16 bits: 0x1234 gives 0x123412 and
// then 0x3412.
char16_t SwapBytes(char16_t AValue) noexcept
{
  return char16_t(AValue << 8 | AValue >> 8);
}

// Upper-case digits filled up with zeros on the left: 0xA with width 4 gives "000A". Longer
// numbers are not cut.
QString HexDigits(quint32 AValue, int AWidth)
{
  return QString::number(AValue, 16).toUpper().rightJustified(AWidth, QLatin1Char('0'));
}

// Each code unit through AFormat, each followed by a space, the last space trimmed.
QString JoinUnits(const QString& AInput, const std::function<QString(char16_t)>& AFormat)
{
  QString result;
  // Room for four digits and a space per code unit; longer formats such as the binary one make the
  // string grow.
  result.reserve(AInput.size() * 5);
  for (const QChar c : AInput)
  {
    result += AFormat(c.unicode());
    result += QLatin1Char(' ');
  }
  return TextTrim(result);
}

// One code unit per token, whatever the token's length; ASwap exchanges its bytes after reading,
// for the little-endian form.
QString DecodeHexTokens(const QString& AInput, bool ASwap)
{
  QString result;
  ForEachToken(AInput, [&](QStringView AToken) {
    const char16_t unit = HexToUnit(AToken);
    result += QChar(ASwap ? SwapBytes(unit) : unit);
  });
  return result;
}

// The prepared text from the start in groups of AWidth code units; a last group of at
// least two code units is read as it is, a last single code unit is ignored.
QString DecodeHexGroups(const QString& AInput, int AWidth, bool ASwap)
{
  const QString text = PrepareForDecoding(AInput);
  QString result;
  // With width 2 the text "41424" gives the groups 41 and 42, and the single 4 is left out. A
  // space inside the text takes a place in its group, which then reads as 0.
  for (qsizetype at = 0; at + 1 < text.size(); at += AWidth)
  {
    const char16_t unit = HexToUnit(QStringView(text).mid(at, AWidth));
    result += QChar(ASwap ? SwapBytes(unit) : unit);
  }
  return result;
}

// Works on UTF-8 bytes, so a character beyond ASCII gives several pairs. The separator follows
// every byte, the last one included.
QString HexOfBytes(const QString& AInput, const QString& ASeparator)
{
  QString result;
  for (const char byte : AInput.toUtf8())
  {
    // Without the cast to quint8 a byte from 0x80 up could be sign-extended where char is signed
    // and print as eight digits.
    result += HexDigits(quint8(byte), 2);
    result += ASeparator;
  }
  return result;
}

// Four digits per UTF-16 code unit with nothing between them, the layout that DecodeHexGroups
// reads back with width 4.
QString HexOfUnits(const QString& AInput, bool ASwap)
{
  QString result;
  for (const QChar c : AInput)
    result += HexDigits(ASwap ? SwapBytes(c.unicode()) : c.unicode(), 4);
  return result;
}

} // namespace

QByteArray TUTF8WithoutBOM::GetPreamble() const
{
  // An empty preamble means that no byte order mark is offered to a writer.
  return QByteArray();
}

std::unique_ptr<TEncoding> TUTF8WithoutBOM::Clone() const
{
  // A default-made object will do as a clone, since nothing is carried over from this one.
  return std::make_unique<TUTF8WithoutBOM>();
}

QString TASCIIDecimalEncoding::DoEncode(const QString& AInput) const
{
  // "AB" becomes "65 66".
  return JoinUnits(AInput, [](char16_t AUnit) { return QString::number(AUnit); });
}

QString TASCIIDecimalEncoding::DoDecode(const QString& AInput) const
{
  QString result;
  // TokenToInt also takes signs and hexadecimal prefixes, so "65" and "$41" both give "A". The
  // cast keeps the low 16 bits: 65601 gives 65 as well.
  ForEachToken(AInput, [&](QStringView AToken) { result += QChar(char16_t(TokenToInt(AToken))); });
  return result;
}

QString TBinaryEncoding::DoEncode(const QString& AInput) const
{
  // Only the low eight bits are written, always as eight digits, which is the group size DoDecode
  // counts on.
  return JoinUnits(AInput, [](char16_t AUnit) {
    return QString::number(AUnit & 0xFF, 2).rightJustified(8, QLatin1Char('0'));
  });
}

QString TBinaryEncoding::DoDecode(const QString& AInput) const
{
  QString bits = PrepareForDecoding(AInput);
  // Groups are counted by eight digits and not by spaces, so the bits may be spaced in any way.
  bits.remove(QLatin1Char(' '));
  QString result;
  // An incomplete group at the end is dropped.
  for (qsizetype at = 0; at + 8 <= bits.size(); at += 8)
  {
    char16_t unit = 0;
    // The first digit ends up as the highest bit: "01000001" gives 65. Any character other than
    // "1" counts as a zero bit.
    for (qsizetype i = at; i < at + 8; ++i)
      unit = char16_t(unit << 1 | (bits.at(i) == QLatin1Char('1') ? 1 : 0));
    result += QChar(unit);
  }
  return result;
}

QString THexEncoding::DoEncode(const QString& AInput) const
{
  // Writes bytes, not code units, with a space after each pair.
  return HexOfBytes(AInput, QStringLiteral(" "));
}

QString THexEncoding::DoDecode(const QString& AInput) const
{
  return DecodeHexTokens(AInput, false);
}

QString THexBigEndianEncoding::DoEncode(const QString& AInput) const
{
  // Written with the high byte first: "A" becomes "0041".
  return JoinUnits(AInput, [](char16_t AUnit) { return HexDigits(AUnit, 4); });
}

QString THexBigEndianEncoding::DoDecode(const QString& AInput) const
{
  return DecodeHexTokens(AInput, false);
}

QString THexLittleEndianEncoding::DoEncode(const QString& AInput) const
{
  // The bytes are exchanged before formatting: "A" becomes "4100", and DoDecode exchanges them
  // back.
  return JoinUnits(AInput, [](char16_t AUnit) { return HexDigits(SwapBytes(AUnit), 4); });
}

QString THexLittleEndianEncoding::DoDecode(const QString& AInput) const
{
  return DecodeHexTokens(AInput, true);
}

QString THexWithoutSpacesEncoding::DoEncode(const QString& AInput) const
{
  return HexOfBytes(AInput, QString());
}

QString THexWithoutSpacesEncoding::DoDecode(const QString& AInput) const
{
  // Each pair of digits becomes one code unit.
  return DecodeHexGroups(AInput, 2, false);
}

QString THexBigEndianWithoutSpacesEncoding::DoEncode(const QString& AInput) const
{
  return HexOfUnits(AInput, false);
}

QString THexBigEndianWithoutSpacesEncoding::DoDecode(const QString& AInput) const
{
  // Four digits make one code unit, matching what HexOfUnits writes.
  return DecodeHexGroups(AInput, 4, false);
}

QString THexLittleEndianWithoutSpacesEncoding::DoEncode(const QString& AInput) const
{
  return HexOfUnits(AInput, true);
}

QString THexLittleEndianWithoutSpacesEncoding::DoDecode(const QString& AInput) const
{
  // The swap undoes the one in DoEncode: "4100" gives 0x4100 and then 0x0041.
  return DecodeHexGroups(AInput, 4, true);
}

QString TOctalEncoding::DoEncode(const QString& AInput) const
{
  // Not padded, so the spaces are what separates the numbers: "A" becomes "101".
  return JoinUnits(AInput, [](char16_t AUnit) { return QString::number(AUnit, 8); });
}

QString TOctalEncoding::DoDecode(const QString& AInput) const
{
  QString result;
  ForEachToken(AInput, [&](QStringView AToken) {
    quint32 value = 0;
    // Each code unit is converted on its own, so "8" and "9" count with their decimal
    // values and anything else is a conversion error.
    for (const QChar c : AToken)
      value = value * 8 + quint32(StrToInt(QString(c)));
    // "101" adds up to 64 + 0 + 1 = 65. Larger values keep their low 16 bits.
    result += QChar(char16_t(value));
  });
  return result;
}

// Shifts one character within its own range and returns it unchanged if no range applies. The
// amount selects the ranges: 5 takes digits, 13 letters, 18 both, 47 the characters from "!" to
// "~"; another amount changes nothing.
QChar RotateChar(QChar c, int AAmount) noexcept
{
  // Each shift is half the width of its range, so a second pass restores the character: "7" gives
  // (7 + 5) % 10 = 2, and "2" gives 7 again.
  const auto rotate = [&](char16_t ABase, int AWidth, int AShift) {
    return QChar(char16_t(ABase + (c.unicode() - ABase + AShift) % AWidth));
  };
  const char16_t u = c.unicode();
  const bool digits = AAmount == 5 || AAmount == 18;
  const bool letters = AAmount == 13 || AAmount == 18;
  // The shifts are fixed here rather than taken from AAmount, because 18 stands for 5 on digits
  // and 13 on letters.
  if (digits && u >= '0' && u <= '9')
    return rotate(u'0', 10, 5);
  if (letters && u >= 'A' && u <= 'Z')
    return rotate(u'A', 26, 13);
  if (letters && u >= 'a' && u <= 'z')
    return rotate(u'a', 26, 13);
  if (AAmount == 47 && u >= '!' && u <= '~')
    return rotate(u'!', 94, 47);
  return c;
}

QString TRotateEncoding::DoEncode(const QString& AInput) const
{
  // The loop changes this copy in place; the input stays as it was.
  QString result = AInput;
  for (QChar& c : result)
    c = RotateChar(c, FAmount);
  return result;
}

QString TRotateEncoding::DoDecode(const QString& AInput) const
{
  // Rotating twice by half a range gives the original back, so encoding is its own inverse.
  return DoEncode(AInput);
}

const IBaseNcoding& TBaseNEncoding::Codec() const
{
  // The codec is made at the first use and only once, even when several threads arrive together.
  // If CreateCodec throws, the flag stays unset and the next call tries again.
  std::call_once(FCodecMade, [this] { FCodec = CreateCodec(); });
  return *FCodec;
}

QString TBaseNEncoding::DoEncode(const QString& AInput) const
{
  return Codec().EncodeString(AInput);
}

QString TBaseNEncoding::DoDecode(const QString& AInput) const
{
  return Codec().DecodeToString(AInput);
}

std::shared_ptr<IBaseNcoding> TBase32Encoding::CreateCodec() const
{
  // Passes "=", the usual padding character of Base32.
  return std::make_shared<TBase32>(QString(), QLatin1Char('='));
}

std::shared_ptr<IBaseNcoding> TBase64NoLineBreaksEncoding::CreateCodec() const
{
  return std::make_shared<TBase64>(QString(), QLatin1Char('='), nullptr, false);
}

std::shared_ptr<IBaseNcoding> TBase85Encoding::CreateCodec() const
{
  // Passes QChar(0) in the place where the Base32 and Base64 codecs get "=".
  return std::make_shared<TBase85>(QString(), QChar(0), false);
}

std::shared_ptr<IBaseNcoding> TBase91Encoding::CreateCodec() const
{
  return std::make_shared<TBase91>(QString(), QChar(0));
}

std::shared_ptr<IBaseNcoding> TBase128Encoding::CreateCodec() const
{
  return std::make_shared<TBase128>(QString(), QLatin1Char('='));
}

std::shared_ptr<IBaseNcoding> TBase256Encoding::CreateCodec() const
{
  return std::make_shared<TBase256>(QString(), QChar(0));
}

std::shared_ptr<IBaseNcoding> TBase1024Encoding::CreateCodec() const
{
  return std::make_shared<TBase1024>(QString(), QLatin1Char('='));
}

std::shared_ptr<IBaseNcoding> TBase4096Encoding::CreateCodec() const
{
  return std::make_shared<TBase4096>(QString(), QLatin1Char('='));
}

// These functions differ only in the type handed to SharedInstance. Callers receive a plain
// pointer and take no ownership from it, so a new encoding needs its class and one more function
// of this shape.
TUTF8WithoutBOM* UTF8WithoutBOMEncoding() { return SharedInstance<TUTF8WithoutBOM>(); }
TASCIIDecimalEncoding* ASCIIDecimalEncoding() { return SharedInstance<TASCIIDecimalEncoding>(); }
TBinaryEncoding* BinaryEncoding() { return SharedInstance<TBinaryEncoding>(); }
THexEncoding* HexEncoding() { return SharedInstance<THexEncoding>(); }
THexBigEndianEncoding* HexBigEndianEncoding() { return SharedInstance<THexBigEndianEncoding>(); }
THexLittleEndianEncoding* HexLittleEndianEncoding() { return SharedInstance<THexLittleEndianEncoding>(); }
THexWithoutSpacesEncoding* HexWithoutSpacesEncoding() { return SharedInstance<THexWithoutSpacesEncoding>(); }
THexBigEndianWithoutSpacesEncoding* HexBigEndianWithoutSpacesEncoding()
{
  return SharedInstance<THexBigEndianWithoutSpacesEncoding>();
}
THexLittleEndianWithoutSpacesEncoding* HexLittleEndianWithoutSpacesEncoding()
{
  return SharedInstance<THexLittleEndianWithoutSpacesEncoding>();
}
TOctalEncoding* OctalEncoding() { return SharedInstance<TOctalEncoding>(); }
TRotate5Encoding* Rotate5Encoding() { return SharedInstance<TRotate5Encoding>(); }
TRotate13Encoding* Rotate13Encoding() { return SharedInstance<TRotate13Encoding>(); }
TRotate18Encoding* Rotate18Encoding() { return SharedInstance<TRotate18Encoding>(); }
TRotate47Encoding* Rotate47Encoding() { return SharedInstance<TRotate47Encoding>(); }
// For the BaseN encodings the codec belongs to the encoding object, so calls through the same
// instance reuse it.
TBase32Encoding* Base32Encoding() { return SharedInstance<TBase32Encoding>(); }
TBase64NoLineBreaksEncoding* Base64NoLineBreaksEncoding() { return SharedInstance<TBase64NoLineBreaksEncoding>(); }
TBase85Encoding* Base85Encoding() { return SharedInstance<TBase85Encoding>(); }
TBase91Encoding* Base91Encoding() { return SharedInstance<TBase91Encoding>(); }
TBase128Encoding* Base128Encoding() { return SharedInstance<TBase128Encoding>(); }
TBase256Encoding* Base256Encoding() { return SharedInstance<TBase256Encoding>(); }
TBase1024Encoding* Base1024Encoding() { return SharedInstance<TBase1024Encoding>(); }
TBase4096Encoding* Base4096Encoding() { return SharedInstance<TBase4096Encoding>(); }
