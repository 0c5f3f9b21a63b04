/*
 * Keeps the settings of a search and the list of its results, and turns a near search into a
 * regular expression. Most setters store a value and report the kind of change through a callback,
 * which SetOnChange shares with the search map and the selection limits; nothing here searches the
 * text itself. The two index look-ups halve the result list, so its items must stand in text order
 * by both begin and end.
 */
#include "rodizizi/model/Rodizizi.Search.h"

#include <QRegularExpression>
#include <QtMath>

void TRodiziziSearchInSelection::DoChange()
{
  if (OnChange)
    OnChange(scInSelectionActive);
}

void TRodiziziSearchInSelection::SetActive(bool AValue)
{
  if (FActive == AValue)
    return;
  FActive = AValue;
  DoChange();
}

void TRodiziziSearchInSelection::Assign(const TRodiziziSearchInSelection& ASource)
{
  FActive = ASource.FActive;
  SelectionBeginPosition = ASource.SelectionBeginPosition;
  SelectionEndPosition = ASource.SelectionEndPosition;
  DoChange();
}

void TRodiziziSearchMap::DoChange()
{
  if (OnChange)
    OnChange(scSearch);
}

void TRodiziziSearchMap::SetAlign(TRodiziziSearchMapAlign AValue)
{
  if (FAlign == AValue)
    return;
  FAlign = AValue;
  DoChange();
}

void TRodiziziSearchMap::SetOptions(const TRodiziziSearchMapOptions& AValue)
{
  if (FOptions == AValue)
    return;
  FOptions = AValue;
  DoChange();
}

void TRodiziziSearchMap::SetVisible(bool AValue)
{
  if (FVisible == AValue)
    return;
  FVisible = AValue;
  DoChange();
}

void TRodiziziSearchMap::SetWidth(int AValue)
{
  // A negative width becomes 0, and the event goes out even when the width stays the same.
  FWidth = qMax(0, AValue);
  DoChange();
}

void TRodiziziSearchMap::ChangeScale(int AMultiplier, int ADivider)
{
  if (ADivider == 0)
    return;
  // The product is taken as a double, so it keeps its fraction until the rounding: width 5 scaled
  // by 3 over 2 is 7.5 and becomes 8.
  SetWidth(static_cast<int>(qRound(double(FWidth) * AMultiplier / ADivider)));
}

void TRodiziziSearchMap::Assign(const TRodiziziSearchMap& ASource)
{
  FAlign = ASource.FAlign;
  FVisible = ASource.FVisible;
  FOptions = ASource.FOptions;
  FWidth = ASource.FWidth;
  FCursor = ASource.FCursor;
  DoChange();
}

void TRodiziziSearchNearOperator::Assign(const TRodiziziSearchNearOperator& ASource)
{
  Enabled = ASource.Enabled;
  MaxDistance = ASource.MaxDistance;
  MinDistance = ASource.MinDistance;
}

TRodiziziSearch::TRodiziziSearch()
  : FOptions{soBeepIfStringNotFound, soHighlightResults, soSearchOnTyping, soShowSearchMatchNotFound}
{
}

void TRodiziziSearch::DoChange(TRodiziziSearchChanges AEvent)
{
  if (FOnChange)
    FOnChange(AEvent);
}

void TRodiziziSearch::Execute()
{
  DoChange(scSearch);
}

void TRodiziziSearch::SetEnabled(bool AValue)
{
  if (FEnabled == AValue)
    return;
  FEnabled = AValue;
  // Turning the search off sends the same event as turning it on, so a handler has to look at
  // Enabled.
  Execute();
}

void TRodiziziSearch::SetEngine(TRodiziziSearchEngine AValue)
{
  if (FEngine == AValue)
    return;
  FEngine = AValue;
  DoChange(scEngineUpdate);
}

void TRodiziziSearch::SetOnChange(const TRodiziziSearchChangeEvent& AValue)
{
  FOnChange = AValue;
  FMap.OnChange = AValue;
  FInSelection.OnChange = AValue;
}

void TRodiziziSearch::SetSearchText(const QString& AValue)
{
  FSearchText = AValue;
  Execute();
}

void TRodiziziSearch::SetVisible(bool AValue)
{
  if (FVisible == AValue)
    return;
  FVisible = AValue;
  DoChange(scVisible);
}

void TRodiziziSearch::SetOption(TRodiziziSearchOption AOption, bool AEnabled)
{
  if (static_cast<int>(AOption) > 15)
    return;
  // No event goes out: the index look-ups follow a new soWrapAround at once, but the results on
  // hand stay as they are.
  FOptions.Toggle(AOption, AEnabled);
}

void TRodiziziSearch::ClearItems()
{
  FItems.clear();
}

int TRodiziziSearch::GetNextSearchItemIndex(const TRodiziziTextPosition& ATextPosition) const
{
  const int count = static_cast<int>(FItems.size());
  if (count == 0)
    return -1;
  auto beginsAtOrAfter = [&](int AIndex) {
    return CompareTextPositions(FItems[AIndex].BeginTextPosition, ATextPosition) >= 0;
  };
  if (beginsAtOrAfter(0))
    return 0;
  if (!beginsAtOrAfter(count - 1))
    return FOptions.Contains(soWrapAround) ? 0 : -1;
  int low = 1;
  int high = count - 1;
  while (low <= high)
  {
    const int mid = (low + high) / 2;
    if (!beginsAtOrAfter(mid - 1) && beginsAtOrAfter(mid))
      return mid;
    if (beginsAtOrAfter(mid))
      high = mid - 1;
    else
      low = mid + 1;
  }
  return -1;
}

int TRodiziziSearch::GetPreviousSearchItemIndex(const TRodiziziTextPosition& ATextPosition) const
{
  const int count = static_cast<int>(FItems.size());
  if (count == 0)
    return -1;
  // Tested by the end, so a match around the position is passed over, while one that ends right at
  // it counts.
  auto endsAtOrBefore = [&](int AIndex) {
    return CompareTextPositions(FItems[AIndex].EndTextPosition, ATextPosition) <= 0;
  };
  if (!endsAtOrBefore(0))
    return FOptions.Contains(soWrapAround) ? count - 1 : -1;
  if (endsAtOrBefore(count - 1))
    return count - 1;
  int low = 0;
  // The last index is left out because mid + 1 is read, and that result is already known to end
  // too late.
  int high = count - 2;
  while (low <= high)
  {
    const int mid = (low + high) / 2;
    if (endsAtOrBefore(mid) && !endsAtOrBefore(mid + 1))
      return mid;
    if (!endsAtOrBefore(mid))
      high = mid - 1;
    else
      low = mid + 1;
  }
  return -1;
}

void TRodiziziSearch::Assign(const TRodiziziSearch& ASource)
{
  FEnabled = ASource.FEnabled;
  FSearchText = ASource.FSearchText;
  FEngine = ASource.FEngine;
  FOptions = ASource.FOptions;
  // With a handler set, the map and the selection each send their own event here, before the near
  // operator is copied; the closing scRefresh comes when all is in place.
  FMap.Assign(ASource.FMap);
  FInSelection.Assign(ASource.FInSelection);
  FNearOperator.Assign(ASource.FNearOperator);
  DoChange(scRefresh);
}

bool NearOperatorPattern(const QString& ASearchText, const TRodiziziSearchNearOperator& ANearOperator,
                         QString& APattern, bool AEscapeWords)
{
  if (!ANearOperator.Enabled)
    return false;
  const QString upper = ASearchText.toUpper();
  if (!upper.contains(QLatin1String(" NEAR ")) && !upper.contains(QLatin1String(" NEAR:")))
    return false;
  const QStringList parts = ASearchText.split(u' ', Qt::SkipEmptyParts);
  if (parts.size() != 3)
    return false;
  int maxDistance = ANearOperator.MaxDistance;
  const qsizetype colon = parts[1].indexOf(u':');
  if (colon >= 0)
  {
    bool ok = false;
    const int distance = parts[1].mid(colon + 1).toInt(&ok);
    // A number that cannot be read, as in "NEAR:x", leaves the general maximum in force.
    if (ok)
      maxDistance = distance;
  }
  const QString word1 = AEscapeWords ? QRegularExpression::escape(parts[0]) : parts[0];
  const QString word2 = AEscapeWords ? QRegularExpression::escape(parts[2]) : parts[2];
  const QString distances = QStringLiteral("{%1,%2}").arg(ANearOperator.MinDistance).arg(maxDistance);
  // With a minimum of 1, "foo NEAR:5 bar" gives
  // \b(?:foo(?:\W+\w+){1,5}?\W+bar|bar(?:\W+\w+){1,5}?\W+foo)\b, so "foo bar" without a word
  // between does not match. The words are joined with + because arg() would replace a "%1" inside
  // them.
  APattern = QStringLiteral("\\b(?:") + word1 + QStringLiteral("(?:\\W+\\w+)") + distances +
             QStringLiteral("?\\W+") + word2 + u'|' + word2 + QStringLiteral("(?:\\W+\\w+)") +
             distances + QStringLiteral("?\\W+") + word1 + QStringLiteral(")\\b");
  return true;
}
