/*
 * Maps Firebird character set names and numbers to code pages and converters, and turns text into
 * bytes and back with them. Two constant tables hold the data. FindCharset replaces an alias by
 * its name in the list and then looks up the row; the queries by name and the codec's constructor
 * go through it, while FirebirdCharsetName searches by number. The constructor picks one of three
 * ways of converting, which Decode and Encode then follow.
 */
#include "platform/Firebird.Charsets.h"

#include "platform/Firebird.Error.h"

#include <utility>

namespace {

// One character set of the list.
struct TCharsetRow
{
  const char* Name;
  // The character set's number in the database (RDB$CHARACTER_SET_ID).
  int Id;
  // 0 means no code page, the same answer FirebirdCharsetCodePage gives for an unknown name.
  int CodePage;
  // The name handed to Qt's converters; null for NONE, which has no converter of its own.
  const char* CodecName;
};

// FirebirdCharsetNames returns the names in this order. The numbers are unique, but code pages are
// not (CYRL and WIN1251 both have 1251), so a code page does not identify a row.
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

// The other names the server accepts for a character set of the list, as its system
// table RDB$TYPES holds them: a connection opened with one of them is in that set.
const std::pair<const char*, const char*> CharsetAliases[] = {
  {"USASCII", "ASCII"}, {"ASCII7", "ASCII"}, {"UTF-8", "UTF8"}, {"SJIS", "SJIS_0208"}, {"EUCJ", "EUCJ_0208"},
  {"DOS_437", "DOS437"}, {"DOS_737", "DOS737"}, {"DOS_775", "DOS775"}, {"DOS_850", "DOS850"}, {"DOS_852", "DOS852"},
  {"DOS_857", "DOS857"}, {"DOS_858", "DOS858"}, {"DOS_860", "DOS860"}, {"DOS_861", "DOS861"}, {"DOS_862", "DOS862"},
  {"DOS_863", "DOS863"}, {"DOS_864", "DOS864"}, {"DOS_865", "DOS865"}, {"DOS_866", "DOS866"}, {"DOS_869", "DOS869"},
  {"ISO88591", "ISO8859_1"}, {"LATIN1", "ISO8859_1"}, {"ANSI", "ISO8859_1"},
  {"ISO88592", "ISO8859_2"}, {"LATIN2", "ISO8859_2"}, {"ISO-8859-2", "ISO8859_2"},
  {"ISO88593", "ISO8859_3"}, {"LATIN3", "ISO8859_3"}, {"ISO-8859-3", "ISO8859_3"},
  {"ISO88594", "ISO8859_4"}, {"LATIN4", "ISO8859_4"}, {"ISO-8859-4", "ISO8859_4"},
  {"ISO88595", "ISO8859_5"}, {"ISO-8859-5", "ISO8859_5"}, {"ISO88596", "ISO8859_6"}, {"ISO-8859-6", "ISO8859_6"},
  {"ISO88597", "ISO8859_7"}, {"ISO-8859-7", "ISO8859_7"}, {"ISO88598", "ISO8859_8"}, {"ISO-8859-8", "ISO8859_8"},
  {"ISO88599", "ISO8859_9"}, {"LATIN5", "ISO8859_9"}, {"ISO-8859-9", "ISO8859_9"},
  {"ISO885913", "ISO8859_13"}, {"LATIN7", "ISO8859_13"}, {"ISO-8859-13", "ISO8859_13"},
  {"WIN_1250", "WIN1250"}, {"WIN_1251", "WIN1251"}, {"WIN_1252", "WIN1252"}, {"WIN_1253", "WIN1253"},
  {"WIN_1254", "WIN1254"}, {"WIN_1255", "WIN1255"}, {"WIN_1256", "WIN1256"}, {"WIN_1257", "WIN1257"},
  {"WIN_1258", "WIN1258"}, {"KSC5601", "KSC_5601"}, {"DOS_949", "KSC_5601"}, {"WIN_949", "KSC_5601"},
  {"BIG5", "BIG_5"}, {"DOS_950", "BIG_5"}, {"WIN_950", "BIG_5"}, {"GB2312", "GB_2312"}, {"DOS_936", "GB_2312"},
  {"WIN_936", "GB_2312"},
};

// The result points into the constant table and stays valid for the whole run; it is null when the
// name is in neither table.
const TCharsetRow* FindCharset(const QString& AName)
{
  QString name = AName.trimmed();
  // No name of the list is itself an alias, so going on after a hit changes nothing more: "latin1"
  // becomes ISO8859_1, which no later alias matches.
  for (const auto& [alias, charset] : CharsetAliases)
    if (name.compare(QLatin1String(alias), Qt::CaseInsensitive) == 0)
      name = QLatin1String(charset);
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

QString FirebirdCharsetListName(const QString& ACharset)
{
  const TCharsetRow* row = FindCharset(ACharset);
  return row ? QLatin1String(row->Name) : QString();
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
  if (row)
    FCharset = QLatin1String(row->Name);
  // NONE has no converter and UTF8 needs none, so both keep the default kind Utf8. So does an
  // unknown name, which stays in FCharset trimmed and in upper case.
  if (!row || !row->CodecName || row->CodePage == 65001)
    return;
  // ISO8859_1 maps each byte to the code point of the same number, so Qt's Latin-1 functions are
  // enough. WIN1252 differs from it between 0x80 and 0x9F and must go through a converter.
  if (row->CodePage == 28591)
  {
    FKind = TKind::Latin1;
    return;
  }
  FKind = TKind::Other;
  // Which converters exist depends on how Qt was built, hence the check below: it fails when the
  // codec is made, not at the first text.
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
  // The converter keeps state between calls; without the reset, an incomplete character at the end
  // of one text would spoil the start of the next.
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
    // toLatin1 would replace such a character silently. The letter é (0xE9) passes, the euro sign
    // (0x20AC) raises the error.
    for (QChar c : AText)
      if (c.unicode() > 0xFF)
        throw EDAError(QStringLiteral("The text cannot be written in the character set %1").arg(FCharset));
    return AText.toLatin1();
  case TKind::Other:
    // The check after the conversion decodes the bytes again and demands exactly the text that was
    // given.
    FEncoder.resetState();
    bytes = FEncoder(AText);
    // Some converters substitute a character they cannot map instead of failing.
    if (FEncoder.hasError() || Decode(bytes) != AText)
      throw EDAError(QStringLiteral("The text cannot be written in the character set %1").arg(FCharset));
    return bytes;
  }
  return bytes;
}
