#pragma once

#include "rodizizi/model/BcpBase.h"

// 7 bytes become 8 characters of 7 bits, most significant first; a final group of r
// bytes takes r + 1 characters and 7 - r padding characters.
class TBase128 final : public TBase, public IBase128
{
public:
  static const QString& DefaultAlphabet();

  TBase128(const QString& _Alphabet = QString(), QChar _Special = QLatin1Char('='), TEncoding* _textEncoding = nullptr);

  QString Encode(const QByteArray& AData) const override;
  QByteArray Decode(const QString& AData) const override;
  bool HaveSpecial() const noexcept override { return true; }
  QString Name() const override { return QStringLiteral("TBase128"); }
};
