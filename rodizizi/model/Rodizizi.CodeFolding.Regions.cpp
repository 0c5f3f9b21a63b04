/*
 * Keeps the token pairs of a fold region and a hash index over their open tokens. ItemIndex brings
 * the index up to date on demand: CatchUp reads the items added since the last call, hashes each
 * open token and hands key and item to Add. Items with the same key form a chain through FNext,
 * entered from a slot of the open-addressing table. This relies on items only being appended and
 * on open tokens staying unchanged once indexed.
 */
#include "rodizizi/model/Rodizizi.CodeFolding.Regions.h"

#include "platform/ListErrors.h"

#include <algorithm>
#include <utility>

void TRodiziziCodeFoldingRegionItem::SetSkipIfFoundAfterOpenTokenArrayCount(int AValue)
{
  // A negative count empties the array instead of reaching resize.
  FSkipIfFoundAfterOpenTokenArray.resize(qMax(0, AValue));
}

TRodiziziCodeFoldingRegionItem* TRodiziziCodeFoldingRegion::Add(const QString& AOpenToken, const QString& ACloseToken)
{
  FItems.push_back(std::make_unique<TRodiziziCodeFoldingRegionItem>());
  TRodiziziCodeFoldingRegionItem* item = FItems.back().get();
  item->SetOpenToken(AOpenToken);
  item->SetOpenTokenLength(int(AOpenToken.size()));
  item->SetCloseToken(ACloseToken);
  item->SetCloseTokenLength(int(ACloseToken.size()));
  return item;
}

bool TRodiziziCodeFoldingRegion::Contains(const QString& AOpenToken, const QString& ACloseToken) const
{
  for (const auto& item : FItems)
    if (item->OpenToken() == AOpenToken && item->CloseToken() == ACloseToken)
      return true;
  return false;
}

TRodiziziCodeFoldingRegionItem* TRodiziziCodeFoldingRegion::Items(int AIndex) const
{
  CheckListIndex(AIndex, Count());
  return FItems[std::size_t(AIndex)].get();
}

const TRodiziziFoldItemIndex& TRodiziziCodeFoldingRegion::ItemIndex() const
{
  FItemIndex.CatchUp(*this);
  return FItemIndex;
}

void TRodiziziFoldItemIndex::CatchUp(const TRodiziziCodeFoldingRegion& ARegion)
{
  const int count = ARegion.Count();
  if (FIndexed >= count)
    return;
  // The defaults describe an item that is in no chain; items with an empty token keep them, so a
  // guess in First never accepts one.
  FNext.resize(std::size_t(count), -1);
  FKeys.resize(std::size_t(count), 0);
  FHeads.resize(std::size_t(count), false);
  for (; FIndexed < count; ++FIndexed)
  {
    const QString& token = ARegion.Items(FIndexed)->OpenToken();
    // An empty token has no last character to read below. The item still counts as indexed and is
    // not visited again.
    if (token.isEmpty())
      continue;
    quint64 hash = 0;
    for (QChar c : token)
      hash = HashStep(hash, c.unicode());
    const int length = int(token.size());
    FKeys[std::size_t(FIndexed)] = Key(hash, length);
    Add(Key(hash, length), FIndexed);
    // The binary search finds the place that keeps FLengths sorted and free of duplicate lengths.
    auto entry = std::lower_bound(FLengths.begin(), FLengths.end(), length,
                                  [](const TLength& AEntry, int ALength) { return AEntry.Length < ALength; });
    if (entry == FLengths.end() || entry->Length != length)
      entry = FLengths.insert(entry, TLength{length, {}, {}, {}});
    entry->Last.Add(token.back().unicode());
    entry->Second.Add(token[SecondPlace(length)].unicode());
    entry->BeforeLast.Add(token[BeforeLastPlace(length)].unicode());
  }
}

std::size_t TRodiziziFoldItemIndex::Mix(quint64 AKey) noexcept
{
  // FMask keeps only the low bits, so the high bits of the key are folded into them first.
  AKey ^= AKey >> 31;
  AKey *= 0x7fb5d329728ea185ULL;
  AKey ^= AKey >> 27;
  return std::size_t(AKey);
}

int TRodiziziFoldItemIndex::First(quint64 AKey) const noexcept
{
  if (FSlots.empty())
    return -1;
  // Linear probing ends at the key or at a free slot, whose First is -1. Add keeps at least half
  // of the slots free, so the loop cannot run forever.
  for (std::size_t i = Mix(AKey) & FMask;; i = (i + 1) & FMask)
  {
    const TSlot& slot = FSlots[i];
    if (slot.First < 0 || slot.Key == AKey)
      return slot.First;
  }
}

TRodiziziFoldItemIndex::TSlot& TRodiziziFoldItemIndex::Find(quint64 AKey) noexcept
{
  for (std::size_t i = Mix(AKey) & FMask;; i = (i + 1) & FMask)
    if (FSlots[i].First < 0 || FSlots[i].Key == AKey)
      return FSlots[i];
}

void TRodiziziFoldItemIndex::Add(quint64 AKey, int AItem)
{
  // With 64 slots and 32 in use, 33 * 2 exceeds 64 and the table doubles. An empty table gets its
  // first slots here too.
  if ((FUsed + 1) * 2 > FSlots.size())
    Grow();
  // Taken after Grow, which replaces the array that the reference points into.
  TSlot& slot = Find(AKey);
  if (slot.First < 0)
  {
    slot = {AKey, AItem, AItem};
    FHeads[std::size_t(AItem)] = true;
    ++FUsed;
  }
  else
  {
    // Appending behind the last item keeps the chain in the order of adding without walking it.
    FNext[std::size_t(slot.Last)] = AItem;
    slot.Last = AItem;
  }
}

void TRodiziziFoldItemIndex::Grow()
{
  // The capacity stays a power of two, so that masking with capacity - 1 works as the remainder.
  const std::size_t capacity = FSlots.empty() ? 64 : FSlots.size() * 2;
  std::vector<TSlot> old = std::exchange(FSlots, std::vector<TSlot>(capacity));
  FMask = capacity - 1;
  // Only slots move: the chains refer to items by number and stay valid. FMask must already be the
  // new one, because Find uses it.
  for (const TSlot& slot : old)
    if (slot.First >= 0)
      Find(slot.Key) = slot;
}
