#pragma once

#include "rodizizi/model/BcpBaseNcodingTypes.h"
#include "rodizizi/model/BcpIBaseInterfaces.h"

#include <algorithm>
#include <array>

// The abstract base-N codec: checks and keeps the alphabet, derives the block geometry
// from its size, and converts between strings and bytes through a text encoding. Each
// concrete codec supplies its bit packing, its default alphabet and whether it pads.
//
// Decoders read a character outside the alphabet as the value -1 (all bits set) and
// keep the low 8 bits of each computed byte. Text that is not in the form the encoder
// writes never makes a decoder read or write outside its buffers: positions past the
// end of the text read as the value 0.
class TBase : public virtual IBase
{
public:
  TBase(quint32 _charsCount, const QString& _alphabet, QChar _special, TEncoding* _encoding, bool _parallel);

  QString EncodeString(const QString& AData) const override;
  QString DecodeToString(const QString& AData) const override;
  double BitsPerChars() const noexcept override;
  quint32 CharsCount() const noexcept override { return FCharsCount; }
  int BlockBitsCount() const noexcept override { return FBlockBitsCount; }
  int BlockCharsCount() const noexcept override { return FBlockCharsCount; }
  const QString& Alphabet() const noexcept override { return FAlphabet; }
  QChar Special() const noexcept override { return FSpecial; }
  TEncoding* Encoding() const noexcept override { return FEncoding; }
  void SetEncoding(TEncoding* AValue) override;
  bool Parallel() const noexcept override { return FParallel; }
  void SetParallel(bool AValue) override { FParallel = AValue; }

protected:
  void SetBlockBitsCount(int AValue) noexcept { FBlockBitsCount = AValue; }
  void SetBlockCharsCount(int AValue) noexcept { FBlockCharsCount = AValue; }

  // The value of a character: its position in the alphabet, or -1.
  qint32 CharValue(QChar AChar) const noexcept
  {
    const char16_t u = AChar.unicode();
    return u < FInvAlphabet.size() ? FInvAlphabet[u] : -1;
  }
  // The value at APosition of AText as 32 bits (-1 is all bits set); 0 past the end.
  quint32 ValueAt(const QString& AText, qsizetype APosition) const noexcept
  {
    return APosition < AText.size() ? quint32(CharValue(AText.at(APosition))) : 0;
  }
  // Groups of AGroupBytes bytes as 8 characters of ABits bits each (AGroupBytes * 8 =
  // ABits * 8), most significant first. A final group of r bytes, filled up with zero
  // bits, writes APartialChars(r) characters and Special for the rest of the group.
  template <class TPartialChars>
  QString EncodeMostSignificantFirst(const QByteArray& AData, int AGroupBytes, int ABits,
                                     TPartialChars APartialChars) const;
  // AN values from AFrom on, as ValueAt reads them.
  template <std::size_t AN>
  std::array<quint32, AN> ValuesAt(const QString& AText, qsizetype AFrom) const noexcept
  {
    std::array<quint32, AN> values;
    for (std::size_t j = 0; j < AN; ++j)
      values[j] = ValueAt(AText, AFrom + qsizetype(j));
    return values;
  }
  // Stores the low bytes of the first ACount values at AAt of AOut, as far as they fit
  // in its ALength bytes.
  template <std::size_t AN>
  static void PutBytes(quint8* AOut, qsizetype ALength, qsizetype AAt, const std::array<quint32, AN>& AValues,
                       qsizetype ACount) noexcept
  {
    for (qsizetype j = 0; j < ACount && j < qsizetype(AN) && AAt + j < ALength; ++j)
      AOut[AAt + j] = quint8(AValues[std::size_t(j)]);
  }
  // The length of the run of Special characters that ends the text.
  qsizetype PaddingCount(const QString& AText) const noexcept;

private:
  quint32 FCharsCount;
  int FBlockBitsCount = 0;
  int FBlockCharsCount = 0;
  QString FAlphabet;
  QChar FSpecial;
  TEncoding* FEncoding;
  TBaseNcodingIntegerArray FInvAlphabet;
  bool FParallel;
};

template <class TPartialChars>
QString TBase::EncodeMostSignificantFirst(const QByteArray& AData, int AGroupBytes, int ABits,
                                          TPartialChars APartialChars) const
{
  const auto* in = reinterpret_cast<const quint8*>(AData.constData());
  const qsizetype n = AData.size();
  QString result((n + AGroupBytes - 1) / AGroupBytes * 8, Qt::Uninitialized);
  QChar* out = result.data();
  const QChar* alphabet = FAlphabet.constData();
  const quint64 mask = (quint64(1) << ABits) - 1;
  for (qsizetype i = 0; i < n; i += AGroupBytes)
  {
    const int count = int(std::min<qsizetype>(AGroupBytes, n - i));
    quint64 group = 0;
    for (int j = 0; j < AGroupBytes; ++j)
      group = group << 8 | (j < count ? in[i + j] : 0);
    const int written = count == AGroupBytes ? 8 : APartialChars(count);
    for (int j = 0; j < 8; ++j)
      *out++ = j < written ? alphabet[(group >> (ABits * (7 - j))) & mask] : FSpecial;
  }
  return result;
}
