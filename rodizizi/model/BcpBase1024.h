#pragma once

#include "rodizizi/model/BcpBase.h"

// 5 bytes become 4 characters of 10 bits, least significant byte first; a final group
// of 1 to 4 bytes takes 5 characters with its padding.
class TBase1024 final : public TBase, public IBase1024
{
public:
  static const QString& DefaultAlphabet();

  TBase1024(const QString& _Alphabet = QString(), QChar _Special = QLatin1Char('='), TEncoding* _textEncoding = nullptr);

  QString Encode(const QByteArray& AData) const override;
  QByteArray Decode(const QString& AData) const override;
  bool HaveSpecial() const noexcept override { return true; }
  QString Name() const override { return QStringLiteral("TBase1024"); }
};
