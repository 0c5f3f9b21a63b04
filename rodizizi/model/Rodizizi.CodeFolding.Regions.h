#pragma once

#include "rodizizi/model/Rodizizi.SkipRegions.h"

#include <QChar>
#include <QtGlobal>
#include <QString>
#include <QStringList>
#include <bitset>
#include <cstddef>
#include <memory>
#include <vector>

// One pair of fold tokens of a language with the rules under which they open and close a
// range. Letters of tokens are stored in upper case: the scanner compares them with the
// upper-cased text.
class TRodiziziCodeFoldingRegionItem
{
public:
  const QString& OpenToken() const noexcept { return FOpenToken; }
  void SetOpenToken(const QString& AValue) { FOpenToken = AValue; }
  int OpenTokenLength() const noexcept { return FOpenTokenLength; }
  void SetOpenTokenLength(int AValue) { FOpenTokenLength = AValue; }
  const QString& CloseToken() const noexcept { return FCloseToken; }
  void SetCloseToken(const QString& AValue) { FCloseToken = AValue; }
  int CloseTokenLength() const noexcept { return FCloseTokenLength; }
  void SetCloseTokenLength(int AValue) { FCloseTokenLength = AValue; }
  bool BeginWithBreakChar() const noexcept { return FBeginWithBreakChar; }
  void SetBeginWithBreakChar(bool AValue) { FBeginWithBreakChar = AValue; }
  bool BreakCharFollows() const noexcept { return FBreakCharFollows; }
  void SetBreakCharFollows(bool AValue) { FBreakCharFollows = AValue; }
  const QString& BreakIfNotFoundBeforeNextRegion() const noexcept { return FBreakIfNotFoundBeforeNextRegion; }
  void SetBreakIfNotFoundBeforeNextRegion(const QString& AValue) { FBreakIfNotFoundBeforeNextRegion = AValue; }
  bool CheckIfThenOneLiner() const noexcept { return FCheckIfThenOneLiner; }
  void SetCheckIfThenOneLiner(bool AValue) { FCheckIfThenOneLiner = AValue; }
  bool CloseTokenBeginningOfLine() const noexcept { return FCloseTokenBeginningOfLine; }
  void SetCloseTokenBeginningOfLine(bool AValue) { FCloseTokenBeginningOfLine = AValue; }
  bool NoDuplicateClose() const noexcept { return FNoDuplicateClose; }
  void SetNoDuplicateClose(bool AValue) { FNoDuplicateClose = AValue; }
  bool NoSubs() const noexcept { return FNoSubs; }
  void SetNoSubs(bool AValue) { FNoSubs = AValue; }
  bool OpenIsClose() const noexcept { return FOpenIsClose; }
  void SetOpenIsClose(bool AValue) { FOpenIsClose = AValue; }
  bool OpenTokenBeginningOfLine() const noexcept { return FOpenTokenBeginningOfLine; }
  void SetOpenTokenBeginningOfLine(bool AValue) { FOpenTokenBeginningOfLine = AValue; }
  bool OpenTokenBreaksLine() const noexcept { return FOpenTokenBreaksLine; }
  void SetOpenTokenBreaksLine(bool AValue) { FOpenTokenBreaksLine = AValue; }
  const QString& OpenTokenCanBeFollowedBy() const noexcept { return FOpenTokenCanBeFollowedBy; }
  void SetOpenTokenCanBeFollowedBy(const QString& AValue) { FOpenTokenCanBeFollowedBy = AValue; }
  const QString& OpenTokenEnd() const noexcept { return FOpenTokenEnd; }
  void SetOpenTokenEnd(const QString& AValue) { FOpenTokenEnd = AValue; }
  bool RemoveRange() const noexcept { return FRemoveRange; }
  void SetRemoveRange(bool AValue) { FRemoveRange = AValue; }
  bool SharedClose() const noexcept { return FSharedClose; }
  void SetSharedClose(bool AValue) { FSharedClose = AValue; }
  bool ShowGuideLine() const noexcept { return FShowGuideLine; }
  void SetShowGuideLine(bool AValue) { FShowGuideLine = AValue; }
  bool TokenEndIsPreviousLine() const noexcept { return FTokenEndIsPreviousLine; }
  void SetTokenEndIsPreviousLine(bool AValue) { FTokenEndIsPreviousLine = AValue; }

  // Strings that, found later on the line of the open token, make the scanner ignore it.
  const QStringList& SkipIfFoundAfterOpenTokenArray() const noexcept { return FSkipIfFoundAfterOpenTokenArray; }
  void SetSkipIfFoundAfterOpenTokenArray(const QStringList& AValue) { FSkipIfFoundAfterOpenTokenArray = AValue; }
  int SkipIfFoundAfterOpenTokenArrayCount() const noexcept { return int(FSkipIfFoundAfterOpenTokenArray.size()); }
  // Resizes the array; new entries are empty.
  void SetSkipIfFoundAfterOpenTokenArrayCount(int AValue);

private:
  QString FOpenToken;
  int FOpenTokenLength = 0;
  QString FCloseToken;
  int FCloseTokenLength = 0;
  bool FBeginWithBreakChar = false;
  bool FBreakCharFollows = true;
  QString FBreakIfNotFoundBeforeNextRegion;
  bool FCheckIfThenOneLiner = false;
  bool FCloseTokenBeginningOfLine = false;
  bool FNoDuplicateClose = false;
  bool FNoSubs = false;
  bool FOpenIsClose = false;
  bool FOpenTokenBeginningOfLine = false;
  bool FOpenTokenBreaksLine = false;
  QString FOpenTokenCanBeFollowedBy;
  QString FOpenTokenEnd;
  bool FRemoveRange = false;
  bool FSharedClose = false;
  bool FShowGuideLine = false;
  bool FTokenEndIsPreviousLine = false;
  QStringList FSkipIfFoundAfterOpenTokenArray;
};

class TRodiziziCodeFoldingRegion;

// The items of a fold region by open token, for regions with many items (a markup text
// adds one per distinct tag). A region's items are only ever added and their tokens
// never change, so the index follows its region by reading the items added since it
// last did: a rescan does not index a million tags again.
class TRodiziziFoldItemIndex
{
public:
  // The key of a token is built from its characters in order, then its length.
  static quint64 HashStep(quint64 AHash, ushort AChar) noexcept { return AHash * 1000003u + AChar; }
  static quint64 Key(quint64 AHash, int ALength) noexcept { return AHash * 31 + quint64(ALength); }

  // The characters that tokens have at one place.
  struct TCharFilter
  {
    std::bitset<256> Low;
    bool Other = false;

    void Add(ushort AChar) noexcept
    {
      if (AChar < 256)
        Low.set(AChar);
      else
        Other = true;
    }
    bool Has(ushort AChar) const noexcept { return AChar < 256 ? Low.test(AChar) : Other; }
  };

  // Each length that an open token has, with the characters those tokens have at their
  // end, second and next to last places: a length needs looking up only where the text
  // has them all. The last two places tell apart tokens that end alike, the second one
  // tokens that begin alike.
  struct TLength
  {
    int Length = 0;
    TCharFilter Last;
    TCharFilter Second;
    TCharFilter BeforeLast;
  };
  // The places of the second and next-to-last characters; a short token uses its own
  // characters again.
  static int SecondPlace(int ALength) noexcept { return ALength > 1 ? 1 : 0; }
  static int BeforeLastPlace(int ALength) noexcept { return ALength > 1 ? ALength - 2 : 0; }

  void CatchUp(const TRodiziziCodeFoldingRegion& ARegion);
  // The first item whose open token has the key, or -1; the others follow through Next
  // in the order they were added.
  int First(quint64 AKey) const noexcept;
  // The same, but AGuess is taken without a look into the table when its key is AKey and
  // no item before it has that key. A scan that meets the tags in the order they were
  // added guesses the item after the last one it found, read one after the other.
  int First(quint64 AKey, int AGuess) const noexcept
  {
    if (AGuess >= 0 && AGuess < FIndexed && FHeads[std::size_t(AGuess)] && FKeys[std::size_t(AGuess)] == AKey)
      return AGuess;
    return First(AKey);
  }
  int Next(int AItem) const noexcept { return FNext[std::size_t(AItem)]; }
  // By length, the shortest first.
  const std::vector<TLength>& Lengths() const noexcept { return FLengths; }

private:
  struct TSlot
  {
    quint64 Key = 0;
    int First = -1;
    int Last = -1;
  };

  static std::size_t Mix(quint64 AKey) noexcept;
  TSlot& Find(quint64 AKey) noexcept;
  void Add(quint64 AKey, int AItem);
  void Grow();

  // Open addressing in one array: a node-based map of a million tag items costs most
  // of a scan in allocations and cache misses.
  std::vector<TSlot> FSlots;
  std::size_t FMask = 0;
  std::size_t FUsed = 0;
  std::vector<int> FNext;
  // By item: the key of its open token, and whether it is the first item with that key.
  std::vector<quint64> FKeys;
  std::vector<bool> FHeads;
  std::vector<TLength> FLengths;
  int FIndexed = 0;
};

// The fold tokens of one language, and the stretches in which they do not count.
class TRodiziziCodeFoldingRegion
{
public:
  TRodiziziCodeFoldingRegion() = default;
  TRodiziziCodeFoldingRegion(const TRodiziziCodeFoldingRegion&) = delete;
  TRodiziziCodeFoldingRegion& operator=(const TRodiziziCodeFoldingRegion&) = delete;

  // Stores both tokens and their lengths.
  TRodiziziCodeFoldingRegionItem* Add(const QString& AOpenToken, const QString& ACloseToken);
  // Both tokens exactly, letter case included.
  bool Contains(const QString& AOpenToken, const QString& ACloseToken) const;
  int Count() const noexcept { return int(FItems.size()); }
  // An index outside the collection raises the list-index error.
  TRodiziziCodeFoldingRegionItem* Items(int AIndex) const;
  // The items by open token, up to date with the items added so far.
  const TRodiziziFoldItemIndex& ItemIndex() const;

  // Where a multi-language text switches into this region and back.
  const QString& OpenToken() const noexcept { return FOpenToken; }
  void SetOpenToken(const QString& AValue) { FOpenToken = AValue; }
  const QString& CloseToken() const noexcept { return FCloseToken; }
  void SetCloseToken(const QString& AValue) { FCloseToken = AValue; }
  // QChar(0) when none.
  QChar EscapeChar() const noexcept { return FEscapeChar; }
  void SetEscapeChar(QChar AValue) { FEscapeChar = AValue; }
  QChar StringEscapeChar() const noexcept { return FStringEscapeChar; }
  void SetStringEscapeChar(QChar AValue) { FStringEscapeChar = AValue; }
  TRodiziziSkipRegions* SkipRegions() const noexcept { return FSkipRegions.get(); }

private:
  std::vector<std::unique_ptr<TRodiziziCodeFoldingRegionItem>> FItems;
  QString FOpenToken;
  QString FCloseToken;
  QChar FEscapeChar;
  QChar FStringEscapeChar;
  std::unique_ptr<TRodiziziSkipRegions> FSkipRegions = std::make_unique<TRodiziziSkipRegions>();
  mutable TRodiziziFoldItemIndex FItemIndex;
};

// The regions of a highlighter definition; index 0 is the main region.
using TRodiziziCodeFoldingRegions = std::vector<std::unique_ptr<TRodiziziCodeFoldingRegion>>;
