#include "rodizizi/model/Rodizizi.Utils.h"

#include "platform/Encoding.h"
#include "rodizizi/model/Rodizizi.Encoding.h"

#include <cstring>

namespace {

bool IsBlank(QChar c) noexcept
{
  return c.unicode() < 33 && c.unicode() != 26;
}

qsizetype FirstNonBlank(const QString& S) noexcept
{
  qsizetype first = 0;
  while (first < S.size() && IsBlank(S.at(first)))
    ++first;
  return first;
}

qsizetype EndWithoutTrailingBlanks(const QString& S, qsizetype AFirst) noexcept
{
  qsizetype end = S.size();
  while (end > AFirst && IsBlank(S.at(end - 1)))
    --end;
  return end;
}

bool IsContinuation(quint8 AByte) noexcept
{
  return AByte >= 0x80 && AByte <= 0xBF;
}

// The run of continuation bytes from APos, counted up to 4 and not past the end.
int ContinuationRun(const QByteArray& ABuffer, qsizetype APos) noexcept
{
  int run = 0;
  while (run < 4 && APos + run < ABuffer.size() && IsContinuation(quint8(ABuffer.at(APos + run))))
    ++run;
  return run;
}

// The first multi-byte sequence led by a byte whose second byte is restricted.
bool RestrictedSequence(const QByteArray& ABuffer, qsizetype APos, quint8 ALow, quint8 AHigh, int AFollowing)
{
  if (APos + 1 >= ABuffer.size())
    return false;
  const quint8 second = quint8(ABuffer.at(APos + 1));
  return second >= ALow && second <= AHigh && ContinuationRun(ABuffer, APos + 2) == AFollowing;
}

}  // namespace

QString TextTrimLeft(const QString& S)
{
  if (S.isEmpty() || !IsBlank(S.front()))
    return S;
  return S.mid(FirstNonBlank(S));
}

QString TextTrimRight(const QString& S)
{
  if (S.isEmpty() || !IsBlank(S.back()))
    return S;
  return S.left(EndWithoutTrailingBlanks(S, 0));
}

QString TextTrim(const QString& S)
{
  if (S.isEmpty() || (S.front().unicode() > 32 && S.back().unicode() > 32))
    return S;
  const qsizetype first = FirstNonBlank(S);
  return S.mid(first, EndWithoutTrailingBlanks(S, first) - first);
}

QString ConvertTabs(const QString& S, int ATabWidth, bool& AHasTabs, bool AColumns)
{
  AHasTabs = S.contains(QLatin1Char('\t'));
  if (!AHasTabs)
    return S;
  QString result;
  result.reserve(S.size() + 16);
  for (QChar c : S)
  {
    if (c != QLatin1Char('\t'))
      result += c;
    else
      result += QString(AColumns ? ATabWidth - result.size() % ATabWidth : ATabWidth, QLatin1Char(' '));
  }
  return result;
}

bool IsUTF8Buffer(const QByteArray& ABuffer, bool& AWithBOM)
{
  AWithBOM = false;
  if (ABuffer.startsWith("\xEF\xBB\xBF"))
  {
    AWithBOM = true;
    return true;
  }
  for (qsizetype i = 0; i < ABuffer.size(); ++i)
  {
    const quint8 b = quint8(ABuffer.at(i));
    if (b <= 0x7F)
      continue;
    if (b <= 0xC1 || b >= 0xF5)
      return false;
    switch (b)
    {
      case 0xE0: return RestrictedSequence(ABuffer, i, 0xA0, 0xBF, 1);
      case 0xED: return RestrictedSequence(ABuffer, i, 0x80, 0x9F, 1);
      case 0xF0: return RestrictedSequence(ABuffer, i, 0x90, 0xBF, 2);
      case 0xF4: return RestrictedSequence(ABuffer, i, 0x80, 0x8F, 2);
      default: break;
    }
    const int expected = b <= 0xDF ? 1 : b <= 0xEF ? 2 : 3;
    return ContinuationRun(ABuffer, i + 1) == expected;
  }
  return false;
}

bool IsValidUTF8(const char* AData, qsizetype ASize) noexcept
{
  const auto* p = reinterpret_cast<const quint8*>(AData);
  qsizetype i = 0;
  while (i < ASize)
  {
    // Plain 7-bit text, the bulk of most files, eight bytes at a time.
    quint64 word;
    if (i + 8 <= ASize && (std::memcpy(&word, p + i, 8), (word & 0x8080808080808080ULL) == 0))
    {
      i += 8;
      continue;
    }
    const quint8 b = p[i];
    if (b < 0x80)
    {
      ++i;
      continue;
    }
    int following = 0;
    quint8 low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF)
      following = 1;
    else if (b >= 0xE0 && b <= 0xEF)
    {
      following = 2;
      if (b == 0xE0)
        low = 0xA0;
      else if (b == 0xED)
        high = 0x9F;
    }
    else if (b >= 0xF0 && b <= 0xF4)
    {
      following = 3;
      if (b == 0xF0)
        low = 0x90;
      else if (b == 0xF4)
        high = 0x8F;
    }
    else
      return false;
    if (i + following >= ASize)
      return false;
    if (p[i + 1] < low || p[i + 1] > high)
      return false;
    for (int k = 2; k <= following; ++k)
      if (!IsContinuation(p[i + k]))
        return false;
    i += following + 1;
  }
  return true;
}

TEncoding* DetectBufferEncoding(const QByteArray& ABuffer)
{
  bool withBOM = false;
  if (IsUTF8Buffer(ABuffer, withBOM))
  {
    const qsizetype skip = withBOM ? 3 : 0;
    if (IsValidUTF8(ABuffer.constData() + skip, ABuffer.size() - skip))
      return withBOM ? TEncoding::UTF8() : UTF8WithoutBOMEncoding();
    return TEncoding::ANSI();
  }
  const TEncoding* encoding = nullptr;
  TEncoding::GetBufferEncoding(ABuffer, encoding, TEncoding::ANSI());
  return const_cast<TEncoding*>(encoding);
}

QChar CaseNone(QChar Ch)
{
  return Ch;
}

QString CaseStringNone(const QString& S)
{
  return S;
}

QChar CaseUpper(QChar Ch)
{
  const char16_t c = Ch.unicode();
  if (c >= u'a' && c <= u'z')
    return QChar(char16_t(c - 32));
  switch (c)
  {
    case 0x00C7: case 0x00E7:
      return QLatin1Char('C');
    case 0x011E: case 0x011F:
      return QLatin1Char('G');
    case 0x0130: case 0x0131:
      return QLatin1Char('I');
    case 0x015E: case 0x015F:
      return QLatin1Char('S');
    default:
      return Ch;
  }
}

// Code unit by code unit, so that the length never changes (ß stays ß).
QString CaseStringUpper(const QString& S)
{
  QString result(S);
  for (QChar& c : result)
    c = c.toUpper();
  return result;
}
