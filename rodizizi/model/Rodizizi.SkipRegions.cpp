/*
 * Holds the open and close token pairs of skipped text. The collection owns its items through
 * pointers, so what Add returns stays valid while more are added, until Clear or destruction. Add
 * accepts duplicates; callers can ask Contains first.
 */
#include "rodizizi/model/Rodizizi.SkipRegions.h"

#include "platform/ListErrors.h"

TRodiziziSkipRegionItem* TRodiziziSkipRegions::Add(const QString& AOpenToken, const QString& ACloseToken)
{
  FItems.push_back(std::make_unique<TRodiziziSkipRegionItem>());
  TRodiziziSkipRegionItem* item = FItems.back().get();
  item->SetOpenToken(AOpenToken);
  item->SetCloseToken(ACloseToken);
  return item;
}

bool TRodiziziSkipRegions::Contains(const QString& AOpenToken, const QString& ACloseToken) const
{
  for (const auto& item : FItems)
    if (item->OpenToken() == AOpenToken && item->CloseToken() == ACloseToken)
      return true;
  return false;
}

TRodiziziSkipRegionItem* TRodiziziSkipRegions::SkipRegionItems(int AIndex) const
{
  CheckListIndex(AIndex, Count());
  return FItems[std::size_t(AIndex)].get();
}
