/*
 * Copies and edits the snippet list of a completion proposal. Assign works from the top down: the
 * snippets object passes its list on, the list makes a new item for each source item, and each
 * item copies its values into its own position and selection objects. Owners are never copied, so
 * a copy stays attached to where it was.
 */
#include "rodizizi/model/Rodizizi.CompletionProposal.Snippets.h"

#include "platform/ListErrors.h"

void TRodiziziCompletionProposalSnippetItemPosition::Assign(const TRodiziziCompletionProposalSnippetItemPosition& ASource)
{
  FActive = ASource.FActive;
  FColumn = ASource.FColumn;
  FRow = ASource.FRow;
}

void TRodiziziCompletionProposalSnippetItemSelection::Assign(
  const TRodiziziCompletionProposalSnippetItemSelection& ASource)
{
  FActive = ASource.FActive;
  FFromColumn = ASource.FFromColumn;
  FFromRow = ASource.FFromRow;
  FToColumn = ASource.FToColumn;
  FToRow = ASource.FToRow;
}

void TRodiziziCompletionProposalSnippetItem::Assign(const TRodiziziCompletionProposalSnippetItem& ASource)
{
  FDescription = ASource.FDescription;
  FExecuteWith = ASource.FExecuteWith;
  FGroupName = ASource.FGroupName;
  FKeyword = ASource.FKeyword;
  // The values go into the existing object, so the two items share nothing and pointers got from
  // Position stay valid.
  FPosition->Assign(*ASource.FPosition);
  FSelection->Assign(*ASource.FSelection);
  FShortCut = ASource.FShortCut;
  FSnippet = ASource.FSnippet;
}

QString TRodiziziCompletionProposalSnippetItem::DisplayName() const
{
  // The substitute is for display only; Keyword still returns the empty string.
  return FKeyword.isEmpty() ? QStringLiteral("(unnamed)") : FKeyword;
}

void TRodiziziCompletionProposalSnippetItems::Assign(const TRodiziziCompletionProposalSnippetItems& ASource)
{
  // Without this check Clear would destroy the items that are about to be copied.
  if (&ASource == this)
    return;
  Clear();
  for (const auto& item : ASource.FItems)
    Add()->Assign(*item);
}

TRodiziziCompletionProposalSnippetItem* TRodiziziCompletionProposalSnippetItems::Add()
{
  // Each item has its own allocation, so the returned pointer survives when the vector grows.
  FItems.push_back(std::make_unique<TRodiziziCompletionProposalSnippetItem>());
  return FItems.back().get();
}

TRodiziziCompletionProposalSnippetItem* TRodiziziCompletionProposalSnippetItems::Insert(int AIndex)
{
  // One more than Count is allowed, so that with three items index 3 appends.
  CheckListIndex(AIndex, Count() + 1);
  const auto inserted =
    FItems.insert(FItems.begin() + AIndex, std::make_unique<TRodiziziCompletionProposalSnippetItem>());
  return inserted->get();
}

void TRodiziziCompletionProposalSnippetItems::Delete(int AIndex)
{
  CheckListIndex(AIndex, Count());
  // Destroys the item, and the items behind it move down by one index.
  FItems.erase(FItems.begin() + AIndex);
}

void TRodiziziCompletionProposalSnippetItems::Clear()
{
  FItems.clear();
}

TRodiziziCompletionProposalSnippetItem* TRodiziziCompletionProposalSnippetItems::Items(int AIndex) const
{
  CheckListIndex(AIndex, Count());
  return FItems[std::size_t(AIndex)].get();
}

void TRodiziziCompletionProposalSnippetItems::SetItems(int AIndex, const TRodiziziCompletionProposalSnippetItem& AValue)
{
  // Overwrites the existing item rather than replacing it, so pointers to it stay valid.
  Items(AIndex)->Assign(AValue);
}

bool TRodiziziCompletionProposalSnippetItems::DoesKeywordExist(const QString& AKeyword) const
{
  for (const auto& item : FItems)
    if (item->Keyword().compare(AKeyword, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

void TRodiziziCompletionProposalSnippets::Assign(const TRodiziziCompletionProposalSnippets& ASource)
{
  FActive = ASource.FActive;
  FItems->Assign(*ASource.FItems);
}
