#include "rodizizi/model/Rodizizi.CodeFolding.Regions.h"

#include "platform/ListErrors.h"

void TRodiziziCodeFoldingRegionItem::SetSkipIfFoundAfterOpenTokenArrayCount(int AValue)
{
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
