#pragma once

#include <QChar>
#include <QString>
#include <memory>
#include <vector>

// How far a skipped stretch of text reaches.
enum TRodiziziSkipRegionItemType
{
  ritUnspecified,
  ritMultiLineString,
  ritSingleLineString,
  ritMultiLineComment,
  ritSingleLineComment
};

// A stretch of text (a string, a comment) in which no fold token counts.
class TRodiziziSkipRegionItem
{
public:
  const QString& OpenToken() const noexcept { return FOpenToken; }
  void SetOpenToken(const QString& AValue) { FOpenToken = AValue; }
  const QString& CloseToken() const noexcept { return FCloseToken; }
  void SetCloseToken(const QString& AValue) { FCloseToken = AValue; }
  TRodiziziSkipRegionItemType RegionType() const noexcept { return FRegionType; }
  void SetRegionType(TRodiziziSkipRegionItemType AValue) { FRegionType = AValue; }
  bool SkipEmptyChars() const noexcept { return FSkipEmptyChars; }
  void SetSkipEmptyChars(bool AValue) { FSkipEmptyChars = AValue; }
  // QChar(0) when not set.
  QChar SkipIfNextCharIsNot() const noexcept { return FSkipIfNextCharIsNot; }
  void SetSkipIfNextCharIsNot(QChar AValue) { FSkipIfNextCharIsNot = AValue; }

private:
  QString FOpenToken;
  QString FCloseToken;
  TRodiziziSkipRegionItemType FRegionType = ritUnspecified;
  bool FSkipEmptyChars = false;
  QChar FSkipIfNextCharIsNot;
};

class TRodiziziSkipRegions
{
public:
  TRodiziziSkipRegions() = default;
  TRodiziziSkipRegions(const TRodiziziSkipRegions&) = delete;
  TRodiziziSkipRegions& operator=(const TRodiziziSkipRegions&) = delete;

  TRodiziziSkipRegionItem* Add(const QString& AOpenToken, const QString& ACloseToken);
  // Both tokens exactly, letter case included.
  bool Contains(const QString& AOpenToken, const QString& ACloseToken) const;
  void Clear() noexcept { FItems.clear(); }
  int Count() const noexcept { return int(FItems.size()); }
  // An index outside the collection raises the list-index error.
  TRodiziziSkipRegionItem* SkipRegionItems(int AIndex) const;

private:
  std::vector<std::unique_ptr<TRodiziziSkipRegionItem>> FItems;
};
