/*
 * Converts text to bytes and back through four shared, stateless encoding objects. The three
 * Unicode forms wrap Qt's converters, while Windows-1252 goes through a table of its own. A reader
 * hands the raw bytes to FromPreamble, skips the length it reports and passes the rest to
 * GetString. GetBytes adds no byte-order mark, so a writer puts Preamble in front itself.
 */
#include "platform/TextEncoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const char* const NoMappingMessage = "No mapping for the Unicode character exists in the target multi-byte code page.";

class TQtEncoding final : public TEncoding
{
public:
  TQtEncoding(QStringConverter::Encoding AEncoding, QByteArray APreamble)
    : FEncoding(AEncoding), FPreamble(std::move(APreamble))
  {
  }

  QByteArray Preamble() const override { return FPreamble; }

  QByteArray GetBytes(const QString& AText) const override
  {
    // No flag asks for a byte-order mark, so the result holds the text alone.
    QStringEncoder encoder(FEncoding, QStringConverter::Flag::Stateless);
    return encoder.encode(AText);
  }

  QString GetString(const QByteArray& ABytes) const override
  {
    // ConvertInitialBom keeps a leading mark as a character of the text instead of dropping it.
    // Stateless makes a sequence cut off at the end an error, as no later call could complete it.
    QStringDecoder decoder(FEncoding, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(ABytes);
    // The decoder works only when its result is turned into a QString, so the error can be asked
    // for only after that.
    if (decoder.hasError())
      throw EEncodingError(QLatin1String(NoMappingMessage));
    return text;
  }

private:
  QStringConverter::Encoding FEncoding;
  QByteArray FPreamble;
};

// Windows-1252: Latin-1 except for the printable characters at 0x80..0x9F. The five
// bytes the code page leaves undefined map to the control character of their value.
constexpr char16_t Windows1252High[32] = {
  0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

class TWindows1252Encoding final : public TEncoding
{
public:
  QByteArray Preamble() const override { return QByteArray(); }

  QByteArray GetBytes(const QString& AText) const override
  {
    QByteArray bytes;
    bytes.reserve(AText.size());
    for (QChar c : AText)
      bytes.append(char(ToByte(c.unicode())));
    return bytes;
  }

  QString GetString(const QByteArray& ABytes) const override
  {
    QString text(ABytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (char b : ABytes)
    {
      // A char may be signed, so the byte is made unsigned before it is compared or used as an
      // index: 0x80 takes entry 0, 0x20AC.
      const auto u = quint8(b);
      *out++ = QChar(u >= 0x80 && u < 0xA0 ? Windows1252High[u - 0x80] : char16_t(u));
    }
    return text;
  }

private:
  // Characters outside the code page become "?", as the system's conversion does.
  static quint8 ToByte(char16_t AChar)
  {
    if (AChar < 0x80 || (AChar >= 0xA0 && AChar <= 0xFF))
      return quint8(AChar);
    // The table read backwards: 0x20AC stands at entry 0 and gives 0x80. A character outside the
    // 16-bit range arrives as two surrogates and so becomes two question marks.
    for (int i = 0; i < 32; ++i)
      if (Windows1252High[i] == AChar)
        return quint8(0x80 + i);
    return quint8('?');
  }
};

} // namespace

TEncoding::~TEncoding() = default;

const TEncoding* TEncoding::UTF8()
{
  static const TQtEncoding encoding(QStringConverter::Utf8, QByteArray("\xEF\xBB\xBF", 3));
  return &encoding;
}

const TEncoding* TEncoding::Unicode()
{
  static const TQtEncoding encoding(QStringConverter::Utf16LE, QByteArray("\xFF\xFE", 2));
  return &encoding;
}

const TEncoding* TEncoding::BigEndianUnicode()
{
  static const TQtEncoding encoding(QStringConverter::Utf16BE, QByteArray("\xFE\xFF", 2));
  return &encoding;
}

const TEncoding* TEncoding::ANSI()
{
  static const TWindows1252Encoding encoding;
  return &encoding;
}

const TEncoding* TEncoding::FromPreamble(const QByteArray& ABytes, int& ALength)
{
  // ANSI is left out because its preamble is empty, and every text starts with an empty one.
  for (const TEncoding* encoding : {UTF8(), Unicode(), BigEndianUnicode()})
  {
    const QByteArray preamble = encoding->Preamble();
    if (ABytes.startsWith(preamble))
    {
      ALength = int(preamble.size());
      return encoding;
    }
  }
  // With zero the caller can skip ALength bytes whether a mark was found or not.
  ALength = 0;
  return nullptr;
}
