#pragma once

#include "platform/Encoding.h"
#include "platform/Firebird.Charsets.h"
#include "platform/Firebird.Connection.h"

#include <QString>

class TStrings;

// The text encoding of one Firebird character set, on the access layer's codec of that
// set. Unlike a single-byte code page of the platform it never writes "?" for a
// character the set cannot hold: GetBytes raises EEncodingError, so that no text is
// changed on its way to a script or the database.
class TCharsetEncoding : public TEncoding
{
public:
  explicit TCharsetEncoding(const QString& ACharset);

  QByteArray GetBytes(const QString& AText) const override;
  QString GetString(const QByteArray& ABytes) const override;
  QByteArray GetPreamble() const override { return QByteArray(); }
  std::unique_ptr<TEncoding> Clone() const override;
  int CodePage() const noexcept override { return FCodePage; }
  bool IsSingleByte() const noexcept override { return FSingleByte; }
  QString EncodingName() const override { return FCodec.Charset(); }

private:
  TFirebirdTextCodec FCodec;
  int FCodePage;
  bool FSingleByte;
};

// The encoding of a character set of the table (names compared without regard to case
// or surrounding blanks, the server's other names of a set taken as that set); null for
// "NONE" and for a name the table does not hold. The
// table owns the encoding; ASCII and UTF8 give the platform's shared encodings.
TEncoding* GetCharsetEncoding(const QString& AName);

// Empties the list and fills it with the 46 character-set names in table order, as one
// update.
void GetCharsetNames(TStrings& AStrings);

// The protocol of a protocol name ("TCP", "NetBEUI", "SPX", "Local"), compared without
// regard to case; TCP for any other text.
TIBCProtocol GetProtocolIndex(const QString& AName);
