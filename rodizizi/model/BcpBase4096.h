#pragma once

#include "rodizizi/model/BcpBase.h"

// 3 bytes become 2 characters of 12 bits, least significant byte first, over an
// alphabet of letters and digits of many scripts; a final group of 1 or 2 bytes takes
// 3 characters with its padding.
class TBase4096 final : public TBase, public IBase4096
{
public:
  static const QString& DefaultAlphabet();

  TBase4096(const QString& _Alphabet = QString(), QChar _Special = QLatin1Char('='), TEncoding* _textEncoding = nullptr);

  QString Encode(const QByteArray& AData) const override;
  QByteArray Decode(const QString& AData) const override;
  bool HaveSpecial() const noexcept override { return true; }
  QString Name() const override { return QStringLiteral("TBase4096"); }
};
