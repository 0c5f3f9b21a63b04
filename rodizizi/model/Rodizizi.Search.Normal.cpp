#include "rodizizi/model/Rodizizi.Search.Normal.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace
{

// Eight UTF-16 code units compared at once: GCC and Clang lower these vectors to SSE2 on x86-64 and
// to NEON on ARM, and to plain code elsewhere.
using TUnits = char16_t __attribute__((vector_size(16)));
using TLanes = short __attribute__((vector_size(16)));
using TWords = quint64 __attribute__((vector_size(16)));
using TVariantUnits = std::array<TUnits, 3>;
constexpr qsizetype Lanes = 8;

TUnits Load(const char16_t* AText)
{
  TUnits result;
  std::memcpy(&result, AText, sizeof result);
  return result;
}

TVariantUnits Broadcast(const std::array<char16_t, 3>& AVariants)
{
  return {TUnits{} + AVariants[0], TUnits{} + AVariants[1], TUnits{} + AVariants[2]};
}

template <bool ACaseSensitive>
TLanes Equal(TUnits AUnits, const TVariantUnits& AVariants)
{
  if constexpr (ACaseSensitive)
    return AUnits == AVariants[0];
  else
    return (AUnits == AVariants[0]) | (AUnits == AVariants[1]) | (AUnits == AVariants[2]);
}

bool Any(TLanes ALanes)
{
  const TWords words = std::bit_cast<TWords>(ALanes);
  return (words[0] | words[1]) != 0;
}

unsigned LaneBits(TLanes ALanes)
{
  unsigned result = 0;
  for (int lane = 0; lane < Lanes; ++lane)
    result |= unsigned(ALanes[lane] & 1) << lane;
  return result;
}

const char16_t* Units(const QString& AText)
{
  return reinterpret_cast<const char16_t*>(AText.constData());
}

char16_t LowerCase(char16_t AChar)
{
  if (AChar < 0x80)
    return (AChar >= u'A' && AChar <= u'Z') ? char16_t(AChar + 32) : AChar;
  return QChar(AChar).toLower().unicode();
}

// Every code unit that lower-cases to another one, as (lower-case form, code unit), sorted.
const std::vector<std::pair<char16_t, char16_t>>& CasedUnits()
{
  static const std::vector<std::pair<char16_t, char16_t>> units = [] {
    std::vector<std::pair<char16_t, char16_t>> result;
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit)
      if (const char16_t lower = LowerCase(char16_t(unit)); lower != unit)
        result.emplace_back(lower, char16_t(unit));
    std::sort(result.begin(), result.end());
    return result;
  }();
  return units;
}

bool IsDelimiter(QChar AChar)
{
  return AChar.unicode() < 0x21 || AChar.isSpace() ||
         !(AChar.isLetter() || AChar.isDigit() || AChar == u'_');
}

}

// One code unit for one code unit, so that offsets in the lowered form are offsets in the text.
QString RodiziziLowerCase(const QString& AText)
{
  QString result(AText.size(), Qt::Uninitialized);
  std::transform(Units(AText), Units(AText) + AText.size(), reinterpret_cast<char16_t*>(result.data()), LowerCase);
  return result;
}

TRodiziziNormalSearch::TRodiziziNormalSearch(bool AExtended, const QString& ALineBreak)
  : FExtended(AExtended), FLineBreak(ALineBreak)
{
}

QString TRodiziziNormalSearch::WorkingPattern(const QString& ACasedPattern) const
{
  return FCaseSensitive ? ACasedPattern : RodiziziLowerCase(ACasedPattern);
}

void TRodiziziNormalSearch::SetPattern(const QString& AValue)
{
  QString pattern = AValue;
  if (FExtended)
  {
    pattern.replace(QLatin1String("\\n"), FLineBreak);
    pattern.replace(QLatin1String("\\t"), QString(QChar(0x09)));
    // The joined text carries U+0000 wherever the lines hold U+001A, so that is what "\0" finds.
    pattern.replace(QLatin1String("\\0"), QString(QChar(0x00)));
  }
  // Compared with the pattern as given: a pattern differing only in case must still replace it.
  if (pattern != FCasedPattern)
  {
    FCasedPattern = pattern;
    FPattern = WorkingPattern(pattern);
    FFilterInitialized = false;
  }
  FCount = 0;
}

void TRodiziziNormalSearch::CaseSensitiveChanged()
{
  FPattern = WorkingPattern(FCasedPattern);
  FFilterInitialized = false;
}

bool TRodiziziNormalSearch::Finished() const noexcept
{
  return !(FRun < FTextLength && FPatternLength < FTextLength);
}

void TRodiziziNormalSearch::InitFilter()
{
  FPatternLength = FPattern.size();
  const auto variants = [this](char16_t AChar) {
    TCaseVariants result;
    result.fill(AChar);
    if (FCaseSensitive)
      return result;
    const auto& cased = CasedUnits();
    auto unit = std::lower_bound(cased.begin(), cased.end(), std::pair{AChar, char16_t(0)});
    for (std::size_t i = 1; i < result.size() && unit != cased.end() && unit->first == AChar; ++i, ++unit)
      result[i] = unit->second;
    return result;
  };
  if (FPatternLength > 0)
  {
    FFirstVariants = variants(Units(FPattern)[0]);
    FLastVariants = variants(Units(FPattern)[FPatternLength - 1]);
  }
  FFilterInitialized = true;
}

int TRodiziziNormalSearch::FindFirst(const QString& AText)
{
  if (!FFilterInitialized)
    InitFilter();
  if (FPatternLength == 0)
  {
    FStatus = QStringLiteral("Pattern is empty");
    return 0;
  }
  // Shared, not copied: without case the text is compared through its lower-case form on the fly.
  FTextToSearch = AText;
  FTextLength = AText.size();
  FRun = -1;
  return Next();
}

bool TRodiziziNormalSearch::IsWholeWord(TScanText AText, qsizetype AStart, qsizetype AEnd) const
{
  // Lower-casing never turns a delimiter into a word character or back, so the text decides as it is.
  const auto delimiter = [&AText](qsizetype AAt) { return IsDelimiter(QChar(AText.Units[AAt])); };
  return (AStart == 0 || delimiter(AStart - 1)) && (AEnd >= AText.Length || delimiter(AEnd));
}

template <bool ACaseSensitive>
bool TRodiziziNormalSearch::IsMatch(TScanText AText, qsizetype AStart) const
{
  const char16_t* text = AText.Units + AStart;
  const char16_t* pattern = Units(FPattern);
  const bool equal = ACaseSensitive
    ? std::equal(pattern, pattern + FPatternLength, text)
    : std::equal(pattern, pattern + FPatternLength, text, [](char16_t APattern, char16_t AText) {
        return APattern == LowerCase(AText);
      });
  return equal && (!FWholeWordsOnly || IsWholeWord(AText, AStart, AStart + FPatternLength));
}

template <bool ACaseSensitive>
qsizetype TRodiziziNormalSearch::FindFrom(TScanText AText, qsizetype AFrom) const
{
  const char16_t* text = AText.Units;
  const qsizetype textLength = AText.Length;
  const qsizetype lastOffset = FPatternLength - 1;
  const TVariantUnits first = Broadcast(FFirstVariants);
  const TVariantUnits last = Broadcast(FLastVariants);
  qsizetype at = AFrom;
  // Two vectors a step, for the first and the last pattern character; every load ends inside the text.
  for (; at + lastOffset + 2 * Lanes <= textLength; at += 2 * Lanes)
  {
    const TLanes low = Equal<ACaseSensitive>(Load(text + at), first) &
                       Equal<ACaseSensitive>(Load(text + at + lastOffset), last);
    const TLanes high = Equal<ACaseSensitive>(Load(text + at + Lanes), first) &
                        Equal<ACaseSensitive>(Load(text + at + Lanes + lastOffset), last);
    if (!Any(low | high))
      continue;
    for (unsigned candidates = LaneBits(low) | LaneBits(high) << Lanes; candidates != 0; candidates &= candidates - 1)
      if (const qsizetype start = at + std::countr_zero(candidates); IsMatch<ACaseSensitive>(AText, start))
        return start;
  }
  // A short text, a line say, ends in one vector and fewer than eight single steps.
  if (at + lastOffset + Lanes <= textLength)
  {
    const TLanes lanes = Equal<ACaseSensitive>(Load(text + at), first) &
                         Equal<ACaseSensitive>(Load(text + at + lastOffset), last);
    for (unsigned candidates = Any(lanes) ? LaneBits(lanes) : 0; candidates != 0; candidates &= candidates - 1)
      if (const qsizetype start = at + std::countr_zero(candidates); IsMatch<ACaseSensitive>(AText, start))
        return start;
    at += Lanes;
  }
  const auto isVariant = [](char16_t AUnit, const TCaseVariants& AVariants) {
    return AUnit == AVariants[0] || (!ACaseSensitive && (AUnit == AVariants[1] || AUnit == AVariants[2]));
  };
  for (; at + FPatternLength <= textLength; ++at)
    if (isVariant(text[at], FFirstVariants) && isVariant(text[at + lastOffset], FLastVariants)
        && IsMatch<ACaseSensitive>(AText, at))
      return at;
  return -1;
}

TRodiziziNormalSearch::TScanText TRodiziziNormalSearch::JoinedText() const
{
  return {Units(FTextToSearch), FTextLength};
}

int TRodiziziNormalSearch::Next()
{
  // A pattern or case change since FindFirst needs a new FindFirst.
  if (!FFilterInitialized || FPatternLength == 0 || FTextToSearch.isEmpty())
    return 0;
  // Matches do not overlap: the next one starts after the last one's end.
  const qsizetype start = FCaseSensitive ? FindFrom<true>(JoinedText(), FRun + 1) : FindFrom<false>(JoinedText(), FRun + 1);
  if (start < 0)
  {
    FRun = FTextLength;
    return 0;
  }
  FRun = start + FPatternLength - 1;
  ++FCount;
  return static_cast<int>(start + 1);
}

int TRodiziziNormalSearch::GetLength(int) const
{
  return static_cast<int>(FCasedPattern.size());
}

int TRodiziziNormalSearch::SearchAll(const QString& AText)
{
  FStatus.clear();
  Clear();
  for (int offset = FindFirst(AText); offset != 0; offset = Next())
    FResults.append(offset);
  FTextToSearch.clear();
  return static_cast<int>(FResults.size());
}

bool TRodiziziNormalSearch::FindsWithinLines()
{
  if (!FFilterInitialized)
    InitFilter();
  return FPatternLength > 0 && std::none_of(FPattern.cbegin(), FPattern.cend(), [](QChar AChar) {
    const char16_t unit = AChar.unicode();
    return unit == u'\r' || unit == u'\n' || unit == 0x2028 || unit == 0 || unit == 0x1A;
  });
}

qsizetype TRodiziziNormalSearch::FindInLine(QStringView ALine, qsizetype AFrom)
{
  if (!FFilterInitialized)
    InitFilter();
  if (FPatternLength == 0)
    return -1;
  const TScanText line{reinterpret_cast<const char16_t*>(ALine.data()), ALine.size()};
  return FCaseSensitive ? FindFrom<true>(line, AFrom) : FindFrom<false>(line, AFrom);
}
