/*
 * Keeps keywords in a table with linear probing and finds names in it whatever their case. Assign
 * rebuilds the table; ContainsPlainName rejects by length first, then walks from the slot given by
 * the key's top bits to a match or an empty slot. Both must use the same key, shift and step, or
 * stored words would be missed.
 */
#include "app/core/Reredure.KeywordSet.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <limits>

namespace {

// Clearing bit 5 folds the case of ASCII letters and keeps the other characters of a plain
// name apart: digits fold to 0x10-0x19, "$" to 0x04, "_" stays 0x5F.
constexpr char16_t Folded(QChar AChar) noexcept
{
  return AChar.unicode() & 0xFFDF;
}

bool IsPlainWord(const QString& AWord)
{
  return !AWord.isEmpty() && std::all_of(AWord.cbegin(), AWord.cend(), [](QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'$' || c == u'_';
  });
}

// Both texts must have the same length; the lookup compares the sizes first.
bool EqualFolded(QStringView AName, const QString& AUpperCaseWord) noexcept
{
  for (qsizetype i = 0; i < AName.size(); ++i)
    if (Folded(AName[i]) != Folded(AUpperCaseWord[i]))
      return false;
  return true;
}

}  // namespace

quint32 TKeywordSet::Key(QStringView AName) noexcept
{
  // AName must not be empty. The clamps repeat characters of short names: "IF" gives I, F, I, F.
  const qsizetype last = AName.size() - 1;
  const quint32 chars = quint32(Folded(AName[0])) | quint32(Folded(AName[std::min<qsizetype>(1, last)])) << 8 |
                        quint32(Folded(AName[std::max<qsizetype>(0, last - 1)])) << 16 |
                        quint32(Folded(AName[last])) << 24;
  return (chars ^ quint32(AName.size()) * 0x9E3779B1u) * 0x85EBCA6Bu;
}

void TKeywordSet::Clear()
{
  FSlots.clear();
  FShift = 32;
  // A minimum above the maximum rejects every length, so a lookup never touches the empty table or
  // shifts by 32.
  FMinLength = 1;
  FMaxLength = 0;
}

void TKeywordSet::Assign(const QStringList& AUpperCaseWords)
{
  Clear();
  QStringList words;
  std::copy_if(AUpperCaseWords.cbegin(), AUpperCaseWords.cend(), std::back_inserter(words), IsPlainWord);
  words.removeDuplicates();
  if (words.isEmpty())
    return;
  // At most a quarter full, so that most names that are no keyword meet an empty slot.
  const std::size_t size = std::bit_ceil(std::size_t(words.size()) * 4);
  FSlots.resize(size);
  // 100 words ask for 400 slots and get 512: the shift is 23 and the index runs from 0 to 511.
  FShift = 32 - std::countr_zero(size);
  FMinLength = std::numeric_limits<qsizetype>::max();
  for (const QString& word : words)
  {
    const quint32 key = Key(word);
    std::size_t index = key >> FShift;
    while (!FSlots[index].Word.isEmpty())
      index = (index + 1) & (size - 1);
    FSlots[index] = {key, word};
    FMinLength = std::min(FMinLength, word.size());
    FMaxLength = std::max(FMaxLength, word.size());
  }
}

bool TKeywordSet::ContainsPlainName(QStringView AName) const noexcept
{
  if (AName.size() < FMinLength || AName.size() > FMaxLength)
    return false;
  const quint32 key = Key(AName);
  const std::size_t mask = FSlots.size() - 1;
  // The empty slots that Assign leaves end this walk.
  for (std::size_t index = key >> FShift; !FSlots[index].Word.isEmpty(); index = (index + 1) & mask)
  {
    const TSlot& slot = FSlots[index];
    if (slot.Key == key && slot.Word.size() == AName.size() && EqualFolded(AName, slot.Word))
      return true;
  }
  return false;
}
