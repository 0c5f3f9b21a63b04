#pragma once

#include "rodizizi/model/BcpBase.h"

#include <functional>

// RFC 4648 base64 with padding and without line breaks: 3 bytes become 4 characters of
// 6 bits, most significant first. With Parallel on, the full groups of one call are
// split over the thread pool; the result is the same.
class TBase64 final : public TBase, public IBase64
{
public:
  static const QString& DefaultAlphabet();

  TBase64(const QString& _Alphabet = QString(), QChar _Special = QLatin1Char('='), TEncoding* _textEncoding = nullptr,
          bool _parallel = false);

  QString Encode(const QByteArray& AData) const override;
  QByteArray Decode(const QString& AData) const override;
  bool HaveSpecial() const noexcept override { return true; }
  QString Name() const override { return QStringLiteral("TBase64"); }
  bool Parallel() const noexcept override { return TBase::Parallel(); }
  void SetParallel(bool AValue) override { TBase::SetParallel(AValue); }

private:
  // Runs AWork over the groups [from, to) of AGroups, in slices on the thread pool when
  // Parallel is on; returns when every slice is done.
  void ForEachSlice(qsizetype AGroups, const std::function<void(qsizetype, qsizetype)>& AWork) const;
};
