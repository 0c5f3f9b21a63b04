#pragma once

#include "rodizizi/model/BcpBase.h"

// Ascii85: 4 bytes become 5 base-85 digits, most significant first, "z" stands for four
// zero bytes, and with PrefixPostfix on the text is framed by "<~" and "~>".
class TBase85 final : public TBase, public IBase85
{
public:
  static const QString& DefaultAlphabet();

  TBase85(const QString& _Alphabet = QString(), QChar _Special = QChar(0), bool _prefixPostfix = false,
          TEncoding* _textEncoding = nullptr);

  QString Encode(const QByteArray& AData) const override;
  QByteArray Decode(const QString& AData) const override;
  bool HaveSpecial() const noexcept override { return false; }
  QString Name() const override { return QStringLiteral("TBase85"); }
  bool PrefixPostfix() const noexcept override { return FPrefixPostfix; }
  void SetPrefixPostfix(bool AValue) override { FPrefixPostfix = AValue; }

private:
  bool FPrefixPostfix;
};
