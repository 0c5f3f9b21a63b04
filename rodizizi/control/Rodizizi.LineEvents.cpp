// TCustomRodizizi: keeping the bookmarks, marks, fold ranges and row cache in step with
// the line store's insertions, deletions, changes and clearing.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.Marks.h"
#include "rodizizi/control/Rodizizi.MatchingPairSummaries.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"

#include <algorithm>

void TCustomRodizizi::LinesCleared()
{
  FState.SearchResultsStale = true;
  FMinimapHelper.ChangedSincePainted = true;
  FMinimapHelper.BandCurrent = false;
  SetTextPositionAndSelection({1, 0}, {1, 0}, {1, 0});
  ClearCodeFoldings();
  ClearMatchingPair();
  // A load clears the bookmarks itself, and only in a control with a parent window.
  if (!FLines->Streaming())
  {
    FBookmarkList->Clear();
    FMarkList->Clear();
  }
  FUndoList->Clear();
  FRedoList->Clear();
  FLineNumbers.ResetCache = true;
  FState.Modified = false;
}

void TCustomRodizizi::MoveLineMarks(int AFirst, int ALast, int ATo)
{
  for (TRodiziziMarkList* list : SharedMarkLists())
  {
    for (int i = 0; i < list->Count(); ++i)
      if (TRodiziziMark& mark = *list->Items(i); mark.Line >= AFirst && mark.Line <= ALast)
        mark.Line = ATo;
    list->SortByLine();
  }
}

void TCustomRodizizi::LinesDeleted(int AIndex, int ACount)
{
  FState.SearchResultsStale = true;
  FMinimapHelper.ChangedSincePainted = true;
  FMinimapHelper.BandCurrent = false;
  // With no line left the marks go to the first line rather than before it.
  const int lastLine = std::max(FLines->Count() - 1, 0);
  for (TRodiziziMarkList* list : {FBookmarkList.get(), FMarkList.get()})
    for (int i = 0; i < list->Count(); ++i)
    {
      TRodiziziMark& mark = *list->Items(i);
      if (mark.Line >= AIndex && mark.Line <= AIndex + ACount)
        mark.Line = AIndex;
      else if (mark.Line > AIndex + ACount)
        mark.Line -= ACount;
      mark.Line = std::min(mark.Line, lastLine);
    }
  if (FMatchingPair.Summaries)
  {
    FMatchingPair.Summaries->Delete(AIndex, ACount);
    FMatchingPair.Summaries->Forget(AIndex, 1);
  }
  if (CodeFolding()->Visible())
    CodeFoldingLinesDeleted(AIndex + 1, ACount);
  if (OnLinesDeleted)
    OnLinesDeleted(this, AIndex, ACount);
  ShiftLineNumbersCache(-ACount);
  ShiftFoldingLookups(AIndex + 1, -ACount);
  Invalidate();
}

void TCustomRodizizi::LinesInserted(int AIndex, int ACount)
{
  FState.SearchResultsStale = true;
  FMinimapHelper.ChangedSincePainted = true;
  FMinimapHelper.BandCurrent = false;
  // The line after the new ones may start from another highlighter state.
  if (FMatchingPair.Summaries)
  {
    FMatchingPair.Summaries->Insert(AIndex, ACount);
    FMatchingPair.Summaries->Forget(AIndex + ACount, 1);
  }
  if (!FLines->Streaming())
  {
    for (TRodiziziMarkList* list : {FBookmarkList.get(), FMarkList.get()})
      for (int i = 0; i < list->Count(); ++i)
        if (list->Items(i)->Line >= AIndex)
          list->Items(i)->Line += ACount;
    if (CodeFolding()->Visible())
      ShiftCodeFoldingRanges(AIndex + 1, ACount);
    if (FHighlighter->BeforePrepare())
      FHighlighter->SetOption(hoExecuteBeforePrepare, true);
  }
  ShiftLineNumbersCache(ACount);
  if (FLines->Streaming() && (FCodeFoldings.AllRanges->AllCount() == 0 || FLoadFoldScan) && !FState.ReplaceLock)
  {
    // A new text streaming in has no fold yet, or those that the scan beside the load
    // found: its tables are built once, by the rebuild after a load or at the first
    // change of lines, not here as well.
    if (!FLoadFoldScan)
      ClearCodeFoldings();
    FCodeFoldings.Exists = false;
  }
  else if (!FState.UndoRedo)
    ShiftFoldingLookups(AIndex + 1, ACount);
}

void TCustomRodizizi::LinesPutted(int AIndex, int ACount)
{
  FState.SearchResultsStale = true;
  FMinimapHelper.ChangedSincePainted = true;
  FMinimapHelper.BandCurrent = false;
  ForgetMatchingPairCounts(AIndex, ACount);
  if (OnLinesPutted)
    OnLinesPutted(this, AIndex, ACount);
  if (FHighlighter->BeforePrepare())
    FHighlighter->SetOption(hoExecuteBeforePrepare, true);
}
