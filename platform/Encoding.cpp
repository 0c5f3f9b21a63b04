/*
 * Converts between UTF-16 strings and bytes in UTF-8, UTF-16 of either byte order, and three
 * single-byte code pages. Callers take a shared instance from the static accessors, or one of
 * their own from GetEncoding, and use it through TEncoding. GetBufferEncoding matches the start of
 * a buffer against the preambles and tells how many bytes to skip; GetString does not skip them
 * itself. Both UTF-16 classes rest on one pair of helpers that differ only by a byte-order flag.
 */
#include "platform/Encoding.h"

#include "platform/SharedInstance.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>

namespace {

// Windows-1252 from 0x80 to 0x9F; the five bytes the code page leaves undefined map to
// the C1 control of the same value, as the Windows conversion does.
constexpr std::array<char16_t, 32> Windows1252High = {
  0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Writes two bytes for each UTF-16 unit, so surrogate halves pass through as they are. U+20AC
// becomes AC 20, or 20 AC when big-endian.
QByteArray Utf16Bytes(const QString& AText, bool ABigEndian)
{
  QByteArray bytes(AText.size() * 2, Qt::Uninitialized);
  char* out = bytes.data();
  for (const QChar c : AText)
  {
    const char16_t u = c.unicode();
    const char high = char(u >> 8);
    const char low = char(u & 0xFF);
    *out++ = ABigEndian ? high : low;
    *out++ = ABigEndian ? low : high;
  }
  return bytes;
}

QString Utf16Text(const QByteArray& ABytes, bool ABigEndian)
{
  // An odd last byte is half a character and is dropped.
  QString text(ABytes.size() / 2, Qt::Uninitialized);
  QChar* out = text.data();
  // Unsigned, because a signed byte from 0x80 up would extend its sign and overwrite the other
  // half in the "|".
  const auto* in = reinterpret_cast<const quint8*>(ABytes.constData());
  for (qsizetype i = 0; i < text.size(); ++i, in += 2)
    out[i] = QChar(ABigEndian ? char16_t(in[0] << 8 | in[1]) : char16_t(in[1] << 8 | in[0]));
  return text;
}

} // namespace

TEncoding::~TEncoding() = default;

bool TEncoding::CanEncode(const QString&) const
{
  return true;
}

TEncoding* TEncoding::UTF8()
{
  return SharedInstance<TUTF8Encoding>();
}

TEncoding* TEncoding::Unicode()
{
  return SharedInstance<TUnicodeEncoding>();
}

TEncoding* TEncoding::BigEndianUnicode()
{
  return SharedInstance<TBigEndianUnicodeEncoding>();
}

// The 1252 and 20127 encodings are one class with different code pages, so each accessor has its
// own holder instead of one chosen by type.
TEncoding* TEncoding::ANSI()
{
  static TSharedInstance<TEncoding> holder;
  return holder.Get([] { return GetEncoding(1252); });
}

TEncoding* TEncoding::ASCII()
{
  static TSharedInstance<TEncoding> holder;
  return holder.Get([] { return GetEncoding(20127); });
}

TEncoding* TEncoding::Default()
{
  return ANSI();
}

// Code pages without a case go to the TMBCSEncoding constructor, which throws EEncodingError for
// those it does not know. The UTF-8 encoding made here is the strict one.
std::unique_ptr<TEncoding> TEncoding::GetEncoding(int ACodePage)
{
  switch (ACodePage)
  {
    case 65001: return std::make_unique<TUTF8Encoding>();
    case 1200: return std::make_unique<TUnicodeEncoding>();
    case 1201: return std::make_unique<TBigEndianUnicodeEncoding>();
    default: return std::make_unique<TMBCSEncoding>(ACodePage);
  }
}

int TEncoding::GetBufferEncoding(const QByteArray& ABuffer, const TEncoding*& AEncoding,
                                 const TEncoding* ADefaultEncoding)
{
  if (AEncoding)
  {
    const QByteArray preamble = AEncoding->GetPreamble();
    return !preamble.isEmpty() && ABuffer.startsWith(preamble) ? int(preamble.size()) : 0;
  }
  // No preamble here begins another, so the order of the candidates does not affect the result. EF
  // BB BF 41 selects UTF-8 and returns 3.
  for (const TEncoding* candidate : {UTF8(), Unicode(), BigEndianUnicode()})
  {
    const QByteArray preamble = candidate->GetPreamble();
    if (ABuffer.startsWith(preamble))
    {
      AEncoding = candidate;
      return int(preamble.size());
    }
  }
  AEncoding = ADefaultEncoding;
  return 0;
}

// Compares addresses, not code pages: a clone or a result of GetEncoding is not standard, even for
// 1252. Null gives false.
bool TEncoding::IsStandardEncoding(const TEncoding* AEncoding) noexcept
{
  return AEncoding && (AEncoding == UTF8() || AEncoding == Unicode() || AEncoding == BigEndianUnicode()
                       || AEncoding == ANSI() || AEncoding == ASCII());
}

// Goes through UTF-16 and neither strips nor adds a preamble. A UTF-8 mark at the start stays as
// U+FEFF and turns into "?" in a single-byte destination.
QByteArray TEncoding::Convert(const TEncoding& ASource, const TEncoding& ADestination, const QByteArray& ABytes)
{
  return ADestination.GetBytes(ASource.GetString(ABytes));
}

QByteArray TUTF8Encoding::GetBytes(const QString& AText) const
{
  return AText.toUtf8();
}

QString TUTF8Encoding::GetString(const QByteArray& ABytes) const
{
  // Stateless makes a sequence cut off at the end count as an error instead of waiting for more
  // input. ConvertInitialBom keeps a leading mark as U+FEFF, where Qt would otherwise drop it.
  QStringDecoder decoder(QStringConverter::Utf8,
                         QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
  // Qt decodes only when the result is converted to QString, so this assignment must come before
  // hasError is asked.
  QString text = decoder.decode(ABytes);
  if (decoder.hasError() && !FReplaceInvalid)
    throw EEncodingError(
      QStringLiteral("No mapping for the Unicode character exists in the target multi-byte code page."));
  return text;
}

QByteArray TUTF8Encoding::GetPreamble() const
{
  return QByteArray("\xEF\xBB\xBF", 3);
}

// Passes the flag on, so that the copy treats invalid bytes the same way.
std::unique_ptr<TEncoding> TUTF8Encoding::Clone() const
{
  return std::make_unique<TUTF8Encoding>(FReplaceInvalid);
}

QString TUTF8Encoding::EncodingName() const
{
  return QStringLiteral("Unicode (UTF-8)");
}

QByteArray TUnicodeEncoding::GetBytes(const QString& AText) const
{
  return Utf16Bytes(AText, false);
}

QString TUnicodeEncoding::GetString(const QByteArray& ABytes) const
{
  return Utf16Text(ABytes, false);
}

QByteArray TUnicodeEncoding::GetPreamble() const
{
  return QByteArray("\xFF\xFE", 2);
}

std::unique_ptr<TEncoding> TUnicodeEncoding::Clone() const
{
  return std::make_unique<TUnicodeEncoding>();
}

QString TUnicodeEncoding::EncodingName() const
{
  return QStringLiteral("Unicode");
}

QByteArray TBigEndianUnicodeEncoding::GetBytes(const QString& AText) const
{
  return Utf16Bytes(AText, true);
}

QString TBigEndianUnicodeEncoding::GetString(const QByteArray& ABytes) const
{
  return Utf16Text(ABytes, true);
}

QByteArray TBigEndianUnicodeEncoding::GetPreamble() const
{
  return QByteArray("\xFE\xFF", 2);
}

std::unique_ptr<TEncoding> TBigEndianUnicodeEncoding::Clone() const
{
  return std::make_unique<TBigEndianUnicodeEncoding>();
}

QString TBigEndianUnicodeEncoding::EncodingName() const
{
  return QStringLiteral("Unicode (Big-Endian)");
}

// The other methods rely on this check: EncodingName, for one, calls any page but 1252 and 28591
// US-ASCII.
TMBCSEncoding::TMBCSEncoding(int ACodePage)
  : FCodePage(ACodePage)
{
  if (ACodePage != 1252 && ACodePage != 28591 && ACodePage != 20127)
    throw EEncodingError(QStringLiteral("Code page %1 is not supported").arg(ACodePage));
}

// Byte 0x80 gives U+20AC in 1252, U+0080 in 28591 and "?" in 20127. From 0xA0 up, the first two
// pages match Unicode directly.
char16_t TMBCSEncoding::ToChar(quint8 AByte) const noexcept
{
  if (AByte < 0x80)
    return AByte;
  if (FCodePage == 20127)
    return u'?';
  if (FCodePage == 1252 && AByte < 0xA0)
    return Windows1252High[AByte - 0x80];
  return AByte;
}

char TMBCSEncoding::ToByte(char16_t AChar) const noexcept
{
  if (AChar < 0x80)
    return char(AChar);
  if (FCodePage == 28591 && AChar <= 0xFF)
    return char(AChar);
  if (FCodePage == 1252)
  {
    if (AChar >= 0xA0 && AChar <= 0xFF)
      return char(AChar);
    // The index found is the byte's offset from 0x80: U+0153 stands at 28 and gives 0x9C. U+0080
    // is not in the table and ends as "?".
    for (std::size_t i = 0; i < Windows1252High.size(); ++i)
      if (Windows1252High[i] == AChar)
        return char(0x80 + i);
  }
  return '?';
}

QByteArray TMBCSEncoding::GetBytes(const QString& AText) const
{
  QByteArray bytes;
  bytes.reserve(AText.size());
  for (qsizetype i = 0; i < AText.size(); ++i)
  {
    const QChar c = AText.at(i);
    bytes.append(ToByte(c.unicode()));
    // A character outside the plane is one "?", not one per half.
    if (c.isHighSurrogate() && i + 1 < AText.size() && AText.at(i + 1).isLowSurrogate())
      ++i;
  }
  return bytes;
}

// A real "?" passes the first test, being below 0x80, so a "?" from ToByte can only mean a
// character the page lacks.
bool TMBCSEncoding::CanEncode(const QString& AText) const
{
  return std::all_of(AText.begin(), AText.end(),
                     [this](QChar AChar) { return AChar.unicode() < 0x80 || ToByte(AChar.unicode()) != '?'; });
}

QString TMBCSEncoding::GetString(const QByteArray& ABytes) const
{
  QString text(ABytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char byte : ABytes)
    *out++ = QChar(ToChar(quint8(byte)));
  return text;
}

// Being empty, it can never identify this encoding in a buffer; GetBufferEncoding returns 0 for
// it.
QByteArray TMBCSEncoding::GetPreamble() const
{
  return QByteArray();
}

std::unique_ptr<TEncoding> TMBCSEncoding::Clone() const
{
  return std::make_unique<TMBCSEncoding>(FCodePage);
}

QString TMBCSEncoding::EncodingName() const
{
  switch (FCodePage)
  {
    case 1252: return QStringLiteral("Western European (Windows)");
    case 28591: return QStringLiteral("Western European (ISO)");
    default: return QStringLiteral("US-ASCII");
  }
}
