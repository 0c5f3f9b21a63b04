#include "platform/Firebird.Charsets.h"

#include "platform/Firebird.Error.h"

namespace {

struct TCharsetRow
{
  const char* Name;
  // The character set's number in the database (RDB$CHARACTER_SET_ID).
  int Id;
  int CodePage;
  const char* CodecName;
};

const TCharsetRow CharsetRows[] = {
  {"NONE", 0, 0, nullptr},
  {"ASCII", 2, 20127, "US-ASCII"},
  {"UTF8", 4, 65001, "UTF-8"},
  {"BIG_5", 56, 950, "windows-950"},
  {"CYRL", 50, 1251, "windows-1251"},
  {"DOS437", 10, 437, "IBM437"},
  {"DOS737", 9, 737, "ibm-737"},
  {"DOS775", 15, 775, "ibm-775"},
  {"DOS850", 11, 850, "IBM850"},
  {"DOS852", 45, 852, "IBM852"},
  {"DOS857", 46, 857, "ibm-857"},
  {"DOS858", 16, 858, "ibm-858"},
  {"DOS860", 13, 860, "IBM860"},
  {"DOS861", 47, 861, "IBM861"},
  {"DOS862", 17, 862, "IBM862"},
  {"DOS863", 14, 863, "IBM863"},
  {"DOS864", 18, 864, "IBM864"},
  {"DOS865", 12, 865, "IBM865"},
  {"DOS866", 48, 866, "IBM866"},
  {"DOS869", 49, 869, "ibm-869"},
  {"EUCJ_0208", 6, 20932, "EUC-JP"},
  {"GB18030", 69, 54936, "GB18030"},
  {"GB_2312", 57, 20936, "GB2312"},
  {"ISO8859_1", 21, 28591, "ISO-8859-1"},
  {"ISO8859_2", 22, 28592, "ISO-8859-2"},
  {"ISO8859_3", 23, 28593, "ISO-8859-3"},
  {"ISO8859_4", 34, 28594, "ISO-8859-4"},
  {"ISO8859_5", 35, 28595, "ISO-8859-5"},
  {"ISO8859_6", 36, 28596, "ISO-8859-6"},
  {"ISO8859_7", 37, 28597, "ISO-8859-7"},
  {"ISO8859_8", 38, 28598, "ISO-8859-8"},
  {"ISO8859_9", 39, 28599, "ISO-8859-9"},
  {"ISO8859_13", 40, 28603, "ISO-8859-13"},
  {"KOI8R", 63, 20866, "KOI8-R"},
  {"KOI8U", 64, 21866, "KOI8-U"},
  {"KSC_5601", 44, 949, "windows-949"},
  {"SJIS_0208", 5, 932, "windows-932"},
  {"WIN1250", 51, 1250, "windows-1250"},
  {"WIN1251", 52, 1251, "windows-1251"},
  {"WIN1252", 53, 1252, "windows-1252"},
  {"WIN1253", 54, 1253, "windows-1253"},
  {"WIN1254", 55, 1254, "windows-1254"},
  {"WIN1255", 58, 1255, "windows-1255"},
  {"WIN1256", 59, 1256, "windows-1256"},
  {"WIN1257", 60, 1257, "windows-1257"},
  {"WIN1258", 65, 1258, "windows-1258"},
};

const TCharsetRow* FindCharset(const QString& AName)
{
  const QString name = AName.trimmed();
  for (const TCharsetRow& row : CharsetRows)
    if (name.compare(QLatin1String(row.Name), Qt::CaseInsensitive) == 0)
      return &row;
  return nullptr;
}

} // namespace

QStringList FirebirdCharsetNames()
{
  QStringList names;
  for (const TCharsetRow& row : CharsetRows)
    names << QLatin1String(row.Name);
  return names;
}

QString FirebirdCharsetName(int ACharsetId)
{
  for (const TCharsetRow& row : CharsetRows)
    if (row.Id == ACharsetId)
      return QLatin1String(row.Name);
  return QString();
}

int FirebirdCharsetCodePage(const QString& ACharset)
{
  const TCharsetRow* row = FindCharset(ACharset);
  return row ? row->CodePage : 0;
}

TFirebirdTextCodec::TFirebirdTextCodec(const QString& ACharset)
  : FCharset(ACharset.trimmed().toUpper())
{
  const TCharsetRow* row = FindCharset(FCharset);
  if (!row || !row->CodecName || row->CodePage == 65001)
    return;
  if (row->CodePage == 28591)
  {
    FKind = TKind::Latin1;
    return;
  }
  FKind = TKind::Other;
  FDecoder = QStringDecoder(row->CodecName);
  FEncoder = QStringEncoder(row->CodecName);
  if (!FDecoder.isValid() || !FEncoder.isValid())
    throw EDAError(QStringLiteral("The character set %1 is not available on this system").arg(FCharset));
}

QString TFirebirdTextCodec::Decode(const char* AData, qsizetype ASize) const
{
  switch (FKind)
  {
  case TKind::Utf8:
    return QString::fromUtf8(AData, ASize);
  case TKind::Latin1:
    return QString::fromLatin1(AData, ASize);
  case TKind::Other:
    break;
  }
  FDecoder.resetState();
  return FDecoder(QByteArrayView(AData, ASize));
}

QByteArray TFirebirdTextCodec::Encode(const QString& AText) const
{
  QByteArray bytes;
  switch (FKind)
  {
  case TKind::Utf8:
    return AText.toUtf8();
  case TKind::Latin1:
    for (QChar c : AText)
      if (c.unicode() > 0xFF)
        throw EDAError(QStringLiteral("The text cannot be written in the character set %1").arg(FCharset));
    return AText.toLatin1();
  case TKind::Other:
    FEncoder.resetState();
    bytes = FEncoder(AText);
    // Some converters substitute a character they cannot map instead of failing.
    if (FEncoder.hasError() || Decode(bytes) != AText)
      throw EDAError(QStringLiteral("The text cannot be written in the character set %1").arg(FCharset));
    return bytes;
  }
  return bytes;
}
