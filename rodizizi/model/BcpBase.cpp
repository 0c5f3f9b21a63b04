/*
 * Validates an alphabet, builds the reverse lookup used for decoding, and wraps a codec's
 * byte-level Encode and Decode in text conversion. Text goes through FEncoding to bytes and on to
 * the virtual Encode; decoding runs the same path backwards. The constructor fills the lookup
 * table that CharValue reads later, so a rejected alphabet throws before the table exists.
 */
#include "rodizizi/model/BcpBase.h"

#include "platform/Encoding.h"
#include "rodizizi/model/BcpUtils.h"

namespace {

void CheckAlphabet(quint32 ACharsCount, const QString& AAlphabet, QChar ASpecial)
{
  if (quint32(AAlphabet.size()) != ACharsCount)
    throw EArgumentException(QStringLiteral("Base string should contain %1 chars").arg(ACharsCount));
  // One pass with a table of the code units seen: the 4096-character alphabet would
  // take millions of pairwise comparisons on every construction.
  std::vector<bool> seen(0x10000, false);
  for (const QChar c : AAlphabet)
  {
    if (seen[c.unicode()])
      throw EArgumentException(QStringLiteral("Base string should contain distinct chars"));
    seen[c.unicode()] = true;
  }
  if (CharInString(ASpecial, AAlphabet))
    throw EArgumentException(QStringLiteral("Base string should not contain special char"));
}

} // namespace

TBase::TBase(quint32 _charsCount, const QString& _alphabet, QChar _special, TEncoding* _encoding, bool _parallel)
  : FCharsCount(_charsCount),
    FAlphabet((CheckAlphabet(_charsCount, _alphabet, _special), _alphabet)),
    FSpecial(_special),
    FEncoding(_encoding ? _encoding : TEncoding::UTF8()),
    FParallel(_parallel)
{
  const int bits = IntLog2(_charsCount);
  if (bits == 0)
    throw Exception(QStringLiteral("Division by zero"));
  // The shortest run that is whole in both bytes and characters: 10 bits per character give a
  // 40-bit block of 4 characters.
  FBlockBitsCount = LeastCommonMultiple(bits, 8);
  FBlockCharsCount = FBlockBitsCount / bits;
  // Sized by the largest code unit in use; the gaps keep -1, the mark for a character outside the
  // alphabet.
  FInvAlphabet.assign(std::size_t(MaxValue(FAlphabet)) + 1, -1);
  for (qsizetype i = 0; i < FAlphabet.size(); ++i)
    FInvAlphabet[FAlphabet.at(i).unicode()] = qint32(i);
}

QString TBase::EncodeString(const QString& AData) const
{
  return Encode(FEncoding->GetBytes(AData));
}

QString TBase::DecodeToString(const QString& AData) const
{
  QString text = AData;
  // Only CR LF pairs are dropped. One left at the end would hide the padding from PaddingCount.
  text.remove(QStringLiteral("\r\n"));
  return FEncoding->GetString(Decode(text));
}

double TBase::BitsPerChars() const noexcept
{
  return double(FBlockBitsCount) / double(FBlockCharsCount);
}

void TBase::SetEncoding(TEncoding* AValue)
{
  FEncoding = AValue ? AValue : TEncoding::UTF8();
}

qsizetype TBase::PaddingCount(const QString& AText) const noexcept
{
  qsizetype count = 0;
  while (count < AText.size() && AText.at(AText.size() - 1 - count) == FSpecial)
    ++count;
  return count;
}
