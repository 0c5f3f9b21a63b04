/*
 * Covers the settings and lookups around a search: stepping to the next or previous result, change
 * notifications, copying with Assign, the search map, the rewriting of "near" queries and the
 * replace settings. Results are appended straight to the item list in text order, so the lookups
 * are tested without running an engine. Recorders and counters hooked to the change events show
 * which setters notify and which stay silent.
 */
#include "rodizizi/model/Rodizizi.Replace.h"
#include "rodizizi/model/Rodizizi.Search.h"
#include "rodizizi/model/Rodizizi.Search.RegularExpressions.h"

#include <gtest/gtest.h>

namespace {

// The character comes first and the line second. In these tests characters count from 1 and lines
// from 0.
TRodiziziTextPosition At(int AChar, int ALine)
{
  return {AChar, ALine};
}

// The handler keeps a pointer to this recorder, so the recorder must not be moved or destroyed
// while the handler can still be called.
struct TRecorder
{
  std::vector<TRodiziziSearchChanges> Events;
  TRodiziziSearchChangeEvent Handler() { return [this](TRodiziziSearchChanges AEvent) { Events.push_back(AEvent); }; }
};

} // namespace

TEST(RodiziziSearch, NextIndexFindsTheFirstResultAtOrAfter)
{
  TRodiziziSearch search;
  EXPECT_EQ(search.GetNextSearchItemIndex(At(1, 0)), -1);
  for (const auto& begin : {At(1, 0), At(5, 0), At(3, 2)})
    search.Items().append({begin, At(begin.Char + 1, begin.Line)});
  // Each row holds a position, the index expected without wrapping and the one with it. Position
  // (2,0) lies inside the first result but gives 1, because only the beginnings count. Behind the
  // last beginning, from (4,2) on, the answer is -1, or 0 with wrapping.
  const std::tuple<TRodiziziTextPosition, int, int> cases[] = {
    {At(1, 0), 0, 0}, {At(2, 0), 1, 1}, {At(5, 0), 1, 1}, {At(6, 0), 2, 2},
    {At(1, 1), 2, 2}, {At(3, 2), 2, 2}, {At(4, 2), -1, 0}, {At(1, 3), -1, 0}};
  for (const auto& [position, plain, wrapped] : cases)
  {
    search.SetOption(soWrapAround, false);
    EXPECT_EQ(search.GetNextSearchItemIndex(position), plain) << position.Char << "," << position.Line;
    search.SetOption(soWrapAround, true);
    EXPECT_EQ(search.GetNextSearchItemIndex(position), wrapped) << position.Char << "," << position.Line;
  }
}

TEST(RodiziziSearch, PreviousIndexFindsTheLastResultEndingAtOrBefore)
{
  TRodiziziSearch search;
  EXPECT_EQ(search.GetPreviousSearchItemIndex(At(1, 0)), -1);
  for (const auto& end : {At(4, 0), At(8, 0), At(5, 2)})
    search.Items().append({At(end.Char - 1, end.Line), end});
  // Here the ends count, and an end exactly at the position is accepted: (4,0) gives 0. At (3,0)
  // no result has ended yet, so the answer is -1, or with wrapping the last index, 2.
  const std::tuple<TRodiziziTextPosition, int, int> cases[] = {
    {At(3, 0), -1, 2}, {At(4, 0), 0, 0}, {At(7, 0), 0, 0}, {At(8, 0), 1, 1},
    {At(1, 1), 1, 1}, {At(4, 2), 1, 1}, {At(5, 2), 2, 2}, {At(1, 9), 2, 2}};
  for (const auto& [position, plain, wrapped] : cases)
  {
    search.SetOption(soWrapAround, false);
    EXPECT_EQ(search.GetPreviousSearchItemIndex(position), plain) << position.Char << "," << position.Line;
    search.SetOption(soWrapAround, true);
    EXPECT_EQ(search.GetPreviousSearchItemIndex(position), wrapped) << position.Char << "," << position.Line;
  }
}

TEST(RodiziziSearch, LookupsAgreeWithALinearScanOnLongLists)
{
  TRodiziziSearch search;
  for (int i = 0; i < 37; ++i)
    search.Items().append({At(2 + 3 * (i % 4), i / 4), At(4 + 3 * (i % 4), i / 4)});
  for (int line = 0; line < 11; ++line)
    for (int ch = 1; ch < 16; ++ch)
    {
      int next = -1, previous = -1;
      for (int i = 0; i < search.Items().size(); ++i)
      {
        // next keeps the first item that fits, while previous is overwritten until the last one
        // that fits remains.
        if (next < 0 && CompareTextPositions(search.Items()[i].BeginTextPosition, At(ch, line)) >= 0)
          next = i;
        if (CompareTextPositions(search.Items()[i].EndTextPosition, At(ch, line)) <= 0)
          previous = i;
      }
      // Comparing with -1 at the edges relies on wrapping being off by default.
      EXPECT_EQ(search.GetNextSearchItemIndex(At(ch, line)), next);
      EXPECT_EQ(search.GetPreviousSearchItemIndex(At(ch, line)), previous);
    }
  search.ClearItems();
  EXPECT_TRUE(search.Items().isEmpty());
}

TEST(RodiziziSearch, DefaultsAndNotifications)
{
  TRodiziziSearch search;
  EXPECT_TRUE(search.Enabled());
  EXPECT_EQ(search.Engine(), seNormal);
  EXPECT_EQ(search.ResultPosition(), rpMiddle);
  EXPECT_EQ(search.Options(), (TRodiziziSearchOptions{soBeepIfStringNotFound, soHighlightResults,
                                                      soSearchOnTyping, soShowSearchMatchNotFound}));
  TRecorder recorder;
  search.SetOnChange(recorder.Handler());
  search.SetSearchText(QStringLiteral("x"));
  // Setting the same text again notifies a second time, whereas setting the same engine again does
  // not.
  search.SetSearchText(QStringLiteral("x"));
  search.SetEngine(seWildcard);
  search.SetEngine(seWildcard);
  search.SetVisible(true);
  search.SetEnabled(false);
  search.InSelection().SetActive(true);
  search.Map().SetVisible(true);
  search.SetOptions({});
  search.NearOperator().Enabled = true;
  // Ten calls give seven events: the repeated engine is silent, and the last three calls together
  // account for the single scSearch at the end.
  EXPECT_EQ(recorder.Events, (std::vector<TRodiziziSearchChanges>{scSearch, scSearch, scEngineUpdate, scVisible,
                                                                   scSearch, scInSelectionActive, scSearch}));
}

TEST(RodiziziSearch, MapWidth)
{
  TRodiziziSearchMap map;
  TRecorder recorder;
  map.OnChange = recorder.Handler();
  map.SetWidth(-4);
  // A negative width is stored as 0.
  EXPECT_EQ(map.Width(), 0);
  map.SetWidth(0);
  // Both calls notify, although the second one leaves the width at 0.
  EXPECT_EQ(recorder.Events.size(), 2u);
  map.SetWidth(7);
  // GetWidth gives the space the map takes up, which is 0 while it is hidden; Width gives the
  // stored value in either state.
  EXPECT_EQ(map.GetWidth(), 0);
  map.SetVisible(true);
  EXPECT_EQ(map.GetWidth(), 7);
  map.ChangeScale(3, 2);
  // 7 * 3 / 2 is 10.5 and is rounded up to 11; plain integer division would give 10.
  EXPECT_EQ(map.Width(), 11);
  EXPECT_EQ(map.Options(), TRodiziziSearchMapOptions{moShowActiveLine});
  EXPECT_EQ(map.Align(), saRight);
  EXPECT_EQ(map.Cursor(), Qt::ArrowCursor);
}

TEST(RodiziziSearch, AssignCopiesSettingsButNotPlacement)
{
  TRodiziziSearch source;
  source.SetSearchText(QStringLiteral("abc"));
  source.SetEngine(seRegularExpression);
  source.SetOptions({soCaseSensitive});
  source.SetResultPosition(rpTop);
  source.SetEnabled(false);
  source.Map().SetWidth(9);
  source.InSelection().SelectionEndPosition = At(3, 4);
  source.NearOperator().MaxDistance = 8;

  TRodiziziSearch target;
  TRecorder recorder;
  target.SetOnChange(recorder.Handler());
  target.Assign(source);
  EXPECT_EQ(target.SearchText(), QStringLiteral("abc"));
  EXPECT_EQ(target.Engine(), seRegularExpression);
  EXPECT_EQ(target.Options(), TRodiziziSearchOptions{soCaseSensitive});
  EXPECT_FALSE(target.Enabled());
  // The source has rpTop, but the result position is not copied and the target keeps its default.
  EXPECT_EQ(target.ResultPosition(), rpMiddle);
  EXPECT_EQ(target.Map().Width(), 9);
  EXPECT_EQ(target.InSelection().SelectionEndPosition, At(3, 4));
  EXPECT_EQ(target.NearOperator().MaxDistance, 8);
  // Assign notifies three times in this order, however many settings differ.
  EXPECT_EQ(recorder.Events, (std::vector<TRodiziziSearchChanges>{scSearch, scInSelectionActive, scRefresh}));
}

TEST(RodiziziSearch, NearOperatorRewrite)
{
  TRodiziziSearchNearOperator near;
  QString pattern = QStringLiteral("unchanged");
  // While the operator is disabled the function returns false and must leave the pattern alone, so
  // a caller can go on using the text as typed.
  EXPECT_FALSE(NearOperatorPattern(QStringLiteral("alpha near beta"), near, pattern));
  near.Enabled = true;
  EXPECT_TRUE(NearOperatorPattern(QStringLiteral("alpha near beta"), near, pattern));
  // Without a number the distance is 3. Both orders of the words are written out, since "near" has
  // no direction.
  EXPECT_EQ(pattern, QStringLiteral("\\b(?:alpha(?:\\W+\\w+){1,3}?\\W+beta|beta(?:\\W+\\w+){1,3}?\\W+alpha)\\b"));
  EXPECT_TRUE(NearOperatorPattern(QStringLiteral("alpha  NEAR:5 beta"), near, pattern));
  EXPECT_EQ(pattern, QStringLiteral("\\b(?:alpha(?:\\W+\\w+){1,5}?\\W+beta|beta(?:\\W+\\w+){1,5}?\\W+alpha)\\b"));
  // A distance that is not a number does not refuse the query; it falls back to the default of 3.
  EXPECT_TRUE(NearOperatorPattern(QStringLiteral("alpha NEAR:x beta"), near, pattern));
  EXPECT_TRUE(pattern.contains(QStringLiteral("{1,3}")));
  pattern = QStringLiteral("unchanged");
  // Only one word is accepted on each side, and the operator has to stand apart from them.
  EXPECT_FALSE(NearOperatorPattern(QStringLiteral("alpha NEAR beta gamma"), near, pattern));
  EXPECT_FALSE(NearOperatorPattern(QStringLiteral("alphanear beta"), near, pattern));
  EXPECT_EQ(pattern, QStringLiteral("unchanged"));

  TRodiziziRegexSearch engine;
  NearOperatorPattern(QStringLiteral("alpha near beta"), near, pattern);
  engine.SetPattern(pattern);
  // The range starts at 1, so words directly next to each other do not match, and four words
  // between them are one too many.
  EXPECT_EQ(engine.SearchAll(QStringLiteral("alpha beta")), 0);
  EXPECT_EQ(engine.SearchAll(QStringLiteral("alpha 1 2 3 4 beta")), 0);
  EXPECT_EQ(engine.SearchAll(QStringLiteral("x beta one two alpha")), 1);
  EXPECT_EQ(engine.GetResult(0), 3);
  // "beta one two alpha" is 4 + 1 + 3 + 1 + 3 + 1 + 5 = 18 units long and starts behind "x ".
  EXPECT_EQ(engine.GetLength(0), 18);
}

TEST(RodiziziReplace, OptionsAndEngineChange)
{
  TRodiziziReplace replace;
  EXPECT_EQ(replace.Options(), TRodiziziReplaceOptions{roPrompt});
  EXPECT_EQ(replace.Action(), rtaReplace);
  int changes = 0;
  replace.OnChange = [&](TRodiziziReplaceChanges) { ++changes; };
  replace.SetEngine(seExtended);
  replace.SetEngine(seExtended);
  replace.SetOption(roWholeWordsOnly, true);
  replace.SetOption(roPrompt, false);
  // Only the first SetEngine notifies; repeating the value and changing options do not.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(replace.Options(), TRodiziziReplaceOptions{roWholeWordsOnly});

  TRodiziziReplace target;
  target.OnChange = [&](TRodiziziReplaceChanges) { ++changes; };
  replace.SetAction(rtaDeleteLine);
  target.Assign(replace);
  // The counter is shared by both objects, so an unchanged 1 shows that SetAction and Assign are
  // silent as well.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(target.Engine(), seExtended);
  EXPECT_EQ(target.Action(), rtaDeleteLine);
  EXPECT_EQ(target.Options(), TRodiziziReplaceOptions{roWholeWordsOnly});
}
