#pragma once

#include "platform/Set.h"
#include "rodizizi/model/Rodizizi.Types.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

using TRodiziziSearchOptions = TSet<TRodiziziSearchOption>;
using TRodiziziSearchMapOptions = TSet<TRodiziziSearchMapOption>;
using TRodiziziSearchChangeEvent = std::function<void(TRodiziziSearchChanges AEvent)>;

// One search result; the end is just after the match's last character, maybe on a later line.
struct TRodiziziSearchItem
{
  TRodiziziTextPosition BeginTextPosition;
  TRodiziziTextPosition EndTextPosition;
};

class TRodiziziSearchInSelection
{
public:
  bool Active() const noexcept { return FActive; }
  void SetActive(bool AValue);
  void Assign(const TRodiziziSearchInSelection& ASource);

  TRodiziziSearchChangeEvent OnChange;
  TRodiziziTextPosition SelectionBeginPosition;
  TRodiziziTextPosition SelectionEndPosition;

private:
  void DoChange();

  bool FActive = false;
};

// The bar beside the text that marks where the results are.
class TRodiziziSearchMap
{
public:
  TRodiziziSearchMapAlign Align() const noexcept { return FAlign; }
  void SetAlign(TRodiziziSearchMapAlign AValue);
  TCursor Cursor() const noexcept { return FCursor; }
  void SetCursor(TCursor AValue) noexcept { FCursor = AValue; }
  TRodiziziSearchMapOptions Options() const { return FOptions; }
  void SetOptions(const TRodiziziSearchMapOptions& AValue);
  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool AValue);
  int Width() const noexcept { return FWidth; }
  void SetWidth(int AValue);
  // The pixels the map takes: its width while visible, else 0.
  int GetWidth() const noexcept { return FVisible ? FWidth : 0; }
  void ChangeScale(int AMultiplier, int ADivider);
  void Assign(const TRodiziziSearchMap& ASource);

  TRodiziziSearchChangeEvent OnChange;

private:
  void DoChange();

  TRodiziziSearchMapAlign FAlign = saRight;
  TCursor FCursor = Qt::ArrowCursor;
  TRodiziziSearchMapOptions FOptions{moShowActiveLine};
  bool FVisible = false;
  int FWidth = 5;
};

class TRodiziziSearchNearOperator
{
public:
  bool Enabled = false;
  int MaxDistance = 3;
  int MinDistance = 1;

  void Assign(const TRodiziziSearchNearOperator& ASource);
};

// The search options of the editor and the list of results that it fills and walks.
class TRodiziziSearch
{
public:
  TRodiziziSearch();
  TRodiziziSearch(const TRodiziziSearch&) = delete;
  TRodiziziSearch& operator=(const TRodiziziSearch&) = delete;

  bool Enabled() const noexcept { return FEnabled; }
  void SetEnabled(bool AValue);
  TRodiziziSearchEngine Engine() const noexcept { return FEngine; }
  void SetEngine(TRodiziziSearchEngine AValue);
  TRodiziziSearchInSelection& InSelection() noexcept { return FInSelection; }
  void SetInSelection(const TRodiziziSearchInSelection& AValue) { FInSelection.Assign(AValue); }
  TRodiziziSearchMap& Map() noexcept { return FMap; }
  void SetMap(const TRodiziziSearchMap& AValue) { FMap.Assign(AValue); }
  TRodiziziSearchNearOperator& NearOperator() noexcept { return FNearOperator; }
  void SetNearOperator(const TRodiziziSearchNearOperator& AValue) { FNearOperator.Assign(AValue); }
  const TRodiziziSearchChangeEvent& OnChange() const noexcept { return FOnChange; }
  // Also handed to the map and the in-selection object.
  void SetOnChange(const TRodiziziSearchChangeEvent& AValue);
  TRodiziziSearchOptions Options() const { return FOptions; }
  void SetOptions(const TRodiziziSearchOptions& AValue) { FOptions = AValue; }
  TRodiziziResultPosition ResultPosition() const noexcept { return FResultPosition; }
  void SetResultPosition(TRodiziziResultPosition AValue) noexcept { FResultPosition = AValue; }
  QString SearchText() const { return FSearchText; }
  // Searches again even when the text is unchanged.
  void SetSearchText(const QString& AValue);
  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool AValue);
  int ItemIndex = 0;
  QList<TRodiziziSearchItem>& Items() noexcept { return FItems; }
  const QList<TRodiziziSearchItem>& Items() const noexcept { return FItems; }

  void Execute();
  // Ordinals above 15 are ignored.
  void SetOption(TRodiziziSearchOption AOption, bool AEnabled);
  void ClearItems();
  // The first result that begins at or after the position, -1 when none (wrapping when asked).
  int GetNextSearchItemIndex(const TRodiziziTextPosition& ATextPosition) const;
  // The last result that ends at or before the position, -1 when none (wrapping when asked).
  int GetPreviousSearchItemIndex(const TRodiziziTextPosition& ATextPosition) const;
  void Assign(const TRodiziziSearch& ASource);

private:
  void DoChange(TRodiziziSearchChanges AEvent);

  bool FEnabled = true;
  TRodiziziSearchEngine FEngine = seNormal;
  TRodiziziSearchInSelection FInSelection;
  QList<TRodiziziSearchItem> FItems;
  TRodiziziSearchMap FMap;
  TRodiziziSearchNearOperator FNearOperator;
  TRodiziziSearchChangeEvent FOnChange;
  TRodiziziSearchOptions FOptions;
  TRodiziziResultPosition FResultPosition = rpMiddle;
  QString FSearchText;
  bool FVisible = false;
};

// The near operator: "word1 NEAR word2" or "word1 NEAR:n word2" becomes a regular expression that
// finds both words, in either order, with between the minimum and maximum number of other words
// between them. Answers false (and leaves APattern alone) when the text is no such search.
// AEscapeWords takes the words literally, for a search that is no regular expression.
bool NearOperatorPattern(const QString& ASearchText, const TRodiziziSearchNearOperator& ANearOperator,
                         QString& APattern, bool AEscapeWords = false);
