#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

// The Firebird character sets the program offers, in the order its lists show them.
QStringList FirebirdCharsetNames();

// The name of the character set of that number in the database (53 is WIN1252); empty
// for a number not in the list (OCTETS, UNICODE_FSS ...).
QString FirebirdCharsetName(int ACharsetId);

// The name in the list of a character set given by that name or by another the server
// accepts for it ("WIN1252" for "win_1252", "ISO8859_1" for "LATIN1"); empty for a set
// not in the list.
QString FirebirdCharsetListName(const QString& ACharset);

// The Windows code page that a character set's text is written in (1252 for WIN1252,
// 65001 for UTF8, 20127 for ASCII); 0 for NONE and for names not in the list. Names
// are compared without regard to case, and the server's other names of a set count.
int FirebirdCharsetCodePage(const QString& ACharset);

// Turns the bytes of one Firebird character set into text and back. NONE, an empty
// and an unknown name work as UTF-8, as the program's connections do; Charset is the
// set's name in the list whichever of its names was given.
class TFirebirdTextCodec
{
public:
  explicit TFirebirdTextCodec(const QString& ACharset = QStringLiteral("UTF8"));

  const QString& Charset() const noexcept { return FCharset; }
  QString Decode(const char* AData, qsizetype ASize) const;
  QString Decode(const QByteArray& ABytes) const { return Decode(ABytes.constData(), ABytes.size()); }
  // Characters the character set cannot hold raise EDAError: silently changed text
  // would be written to the database.
  QByteArray Encode(const QString& AText) const;

private:
  enum class TKind { Utf8, Latin1, Other };

  QString FCharset;
  TKind FKind = TKind::Utf8;
  mutable QStringDecoder FDecoder;
  mutable QStringEncoder FEncoder;
};
