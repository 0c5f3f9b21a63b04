#pragma once

#include "rodizizi/model/BcpBase.h"

// Each byte becomes the alphabet character at its position; no padding.
class TBase256 final : public TBase, public IBase256
{
public:
  static const QString& DefaultAlphabet();

  TBase256(const QString& _Alphabet = QString(), QChar _Special = QChar(0), TEncoding* _textEncoding = nullptr);

  QString Encode(const QByteArray& AData) const override;
  QByteArray Decode(const QString& AData) const override;
  bool HaveSpecial() const noexcept override { return false; }
  QString Name() const override { return QStringLiteral("TBase256"); }
};
