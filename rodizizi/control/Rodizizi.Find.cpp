// TCustomRodizizi: stepping through the search results both ways, with wrapping, beeps
// and the two messages, and turning all results into extra carets.
#include "rodizizi/control/Rodizizi.h"

#include "platform/MessageBeep.h"
#include "rodizizi/control/Rodizizi.Caret.h"
#include "rodizizi/model/Rodizizi.Search.Base.h"

namespace {

bool EndsAtOrBefore(const TRodiziziSearchItem& AItem, const TRodiziziTextPosition& APosition) noexcept
{
  const TRodiziziTextPosition& end = AItem.EndTextPosition;
  return end.Line < APosition.Line || (end.Line == APosition.Line && end.Char <= APosition.Char);
}

}  // namespace

bool TCustomRodizizi::FindFirst()
{
  RefreshSearchResults();
  return GoToSearchResult(0);
}

bool TCustomRodizizi::FindLast()
{
  RefreshSearchResults();
  return GoToSearchResult(int(Search()->Items().size()) - 1);
}

bool TCustomRodizizi::GoToSearchResult(int AIndex)
{
  const QList<TRodiziziSearchItem>& items = Search()->Items();
  if (AIndex < 0 || AIndex >= items.size())
    return false;
  const TRodiziziSearchItem item = items[AIndex];
  GoToLineAndSetPosition(item.BeginTextPosition.Line, item.BeginTextPosition.Char, Search()->ResultPosition());
  SelectSearchResult(item);
  return true;
}

void TCustomRodizizi::SelectSearchResult(const TRodiziziSearchItem& AItem)
{
  SetSelectionBeginPosition(AItem.BeginTextPosition);
  SetSelectionEndPosition(AItem.EndTextPosition);
}

bool TCustomRodizizi::FindNext(bool AHandleNotFound)
{
  RefreshSearchResults();
  TRodiziziSearch& search = *Search();
  const int index = search.GetNextSearchItemIndex(TextPosition());
  search.ItemIndex = index;
  if (index == -1)
    return SearchResultNotFound(AHandleNotFound, true);
  const TRodiziziSearchItem item = search.Items()[index];
  GoToLineAndSetPosition(item.EndTextPosition.Line, item.EndTextPosition.Char, search.ResultPosition());
  SelectSearchResult(item);
  return true;
}

// A result taken from the end of the list while the caret stands before every result
// is a wrap that the list made by itself: it beeps as a failed search would.
bool TCustomRodizizi::FindPrevious(bool AHandleNotFound)
{
  RefreshSearchResults();
  TRodiziziSearch& search = *Search();
  const TRodiziziTextPosition caret = TextPosition();
  const int index = search.GetPreviousSearchItemIndex(caret);
  search.ItemIndex = index;
  if (index == -1)
    return SearchResultNotFound(AHandleNotFound, false);
  const TRodiziziSearchItem item = search.Items()[index];
  if (AHandleNotFound && search.Options().Contains(soBeepIfStringNotFound) && !EndsAtOrBefore(item, caret))
    MessageBeep();
  GoToLineAndSetPosition(item.BeginTextPosition.Line, item.BeginTextPosition.Char, search.ResultPosition());
  SelectSearchResult(item);
  return true;
}

// Forwards the user may be asked to restart from the beginning; backwards only the
// wrap option restarts, from the end.
bool TCustomRodizizi::SearchResultNotFound(bool AHandleNotFound, bool AForward)
{
  const TRodiziziSearch& search = *Search();
  if (!AHandleNotFound || search.SearchText().isEmpty())
    return false;
  const TRodiziziSearchOptions options = search.Options();
  const bool wrap = options.Contains(soWrapAround);
  if (options.Contains(soBeepIfStringNotFound) && (!AForward || !wrap))
    MessageBeep();
  if (search.Items().isEmpty())
  {
    if (options.Contains(soShowSearchStringNotFound))
      ShowSearchStringNotFound();
    return false;
  }
  if (search.Items().size() == 1)
    return true;
  if (AForward && (wrap || (options.Contains(soShowSearchMatchNotFound) && AskSearchWrapAround())))
  {
    MoveCaretToBeginning();
    return FindNext(true);
  }
  if (!AForward && wrap)
  {
    MoveCaretToEnd();
    return FindPrevious(true);
  }
  return false;
}

// The results come in text order, so the carets are appended in order.
void TCustomRodizizi::FindAll()
{
  if (!Caret()->MultiEdit()->Active())
    return;
  RefreshSearchResults();
  for (const TRodiziziSearchItem& item : Search()->Items())
    AddCaret(TextToViewPosition(item.EndTextPosition));
  FPosition.SelectionBegin = SelectionBeginPosition();
  FPosition.SelectionEnd = FPosition.SelectionBegin;
  Invalidate();
  SetFocus();
}

QString TCustomRodizizi::SearchStatus() const
{
  return FSearchEngine ? FSearchEngine->Status() : QString();
}
