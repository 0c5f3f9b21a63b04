/*
 * Turns passwords into scrambled Base64 text and back, and converts plain text to and from Base64
 * without line breaks. A password is written in one of two forms, and the prefix of the newer one
 * tells the reader which character encoding and Base64 decoder to use.
 */
#include "common/RoRuvazo.Crypt.h"

#include "platform/NetEncoding.h"
#include "rodizizi/model/BcpBase64.h"
#include "rodizizi/model/Rodizizi.Encoding.h"

#include <algorithm>

namespace {

// The older form is kept while it loses nothing and its Base64 fits one line.
constexpr qsizetype MaxSingleLineBytes = 57;

QByteArray Scramble(QByteArray ABytes)
{
  quint16 key = ScrambleSettings.StartKey;
  for (char& byte : ABytes)
  {
    const quint8 scrambled = quint8(byte) ^ quint8(key >> 8);
    byte = char(scrambled);
    // The key follows from the scrambled byte, which both directions know, so Unscramble repeats
    // the same key sequence. It wraps at 16 bits, and changing this step makes stored passwords
    // unreadable.
    key = quint16((scrambled + key) * ScrambleSettings.MultKey + ScrambleSettings.AddKey);
  }
  return ABytes;
}

QByteArray Unscramble(QByteArray ABytes)
{
  quint16 key = ScrambleSettings.StartKey;
  for (char& byte : ABytes)
  {
    const quint8 scrambled = quint8(byte);
    byte = char(scrambled ^ quint8(key >> 8));
    key = quint16((scrambled + key) * ScrambleSettings.MultKey + ScrambleSettings.AddKey);
  }
  return ABytes;
}

bool FitsOlderForm(const QString& APassword)
{
  // Characters above 0xFF have no Latin-1 byte. At the limit, 57 bytes give 76 Base64 characters;
  // an empty password fits too.
  return APassword.size() <= MaxSingleLineBytes
         && std::all_of(APassword.begin(), APassword.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

} // namespace

QString ScramblePassword(const QString& APassword)
{
  if (FitsOlderForm(APassword))
    return TNetEncoding::Base64()->EncodeBytesToString(Scramble(APassword.toLatin1()));
  return QLatin1String(ScrambledUTF8Prefix) + TBase64().Encode(Scramble(APassword.toUtf8()));
}

QString UnscramblePassword(const QString& AText)
{
  if (AText.startsWith(QLatin1String(ScrambledUTF8Prefix)))
    return QString::fromUtf8(Unscramble(TBase64().Decode(AText.mid(int(qstrlen(ScrambledUTF8Prefix))))));
  return QString::fromLatin1(Unscramble(TNetEncoding::Base64()->DecodeStringToBytes(AText)));
}

QString EncodeBase64Text(const QString& AText)
{
  return Base64NoLineBreaksEncoding()->Encode(AText);
}

QString DecodeBase64Text(const QString& AText)
{
  return Base64NoLineBreaksEncoding()->Decode(AText);
}
