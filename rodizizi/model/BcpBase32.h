#pragma once

#include "rodizizi/model/BcpBase.h"

// RFC 4648 base32 with padding: 5 bytes become 8 characters of 5 bits, most
// significant first.
class TBase32 final : public TBase, public IBase32
{
public:
  static const QString& DefaultAlphabet();

  TBase32(const QString& _Alphabet = QString(), QChar _Special = QLatin1Char('='), TEncoding* _textEncoding = nullptr);

  QString Encode(const QByteArray& AData) const override;
  QByteArray Decode(const QString& AData) const override;
  bool HaveSpecial() const noexcept override { return true; }
  QString Name() const override { return QStringLiteral("TBase32"); }
};
