#pragma once

#include "rodizizi/model/BcpBase.h"

// basE91: a bit queue emits 13 or 14 bits as two characters; characters outside the
// alphabet are skipped when decoding.
class TBase91 final : public TBase, public IBase91
{
public:
  static const QString& DefaultAlphabet();

  TBase91(const QString& _Alphabet = QString(), QChar _Special = QChar(0), TEncoding* _textEncoding = nullptr);

  QString Encode(const QByteArray& AData) const override;
  QByteArray Decode(const QString& AData) const override;
  bool HaveSpecial() const noexcept override { return false; }
  QString Name() const override { return QStringLiteral("TBase91"); }
};
