/*
 * Keeps the chosen records as a bitmap indexed by bookmark, with a running count beside it, and
 * the chosen columns as a list. Add and Remove test the bit first, so repeating either leaves the
 * count right.
 */
#include "platform/DBGrid.Selection.h"

#include <algorithm>

bool TDBGridSelectedRows::Contains(TBookmark ABookmark) const noexcept
{
  // Bookmark 130 lies in word 2 at bit 2. A negative bookmark is turned down before its
  // meaningless word is used.
  const size_t word = size_t(ABookmark) / 64;
  return ABookmark >= 0 && word < FBits.size() && (FBits[word] >> (ABookmark % 64) & 1) != 0;
}

void TDBGridSelectedRows::Add(TBookmark ABookmark)
{
  if (ABookmark < 0 || Contains(ABookmark))
    return;
  const size_t word = size_t(ABookmark) / 64;
  if (word >= FBits.size())
    FBits.resize(word + 1);
  FBits[word] |= quint64(1) << (ABookmark % 64);
  ++FCount;
}

void TDBGridSelectedRows::Remove(TBookmark ABookmark)
{
  if (!Contains(ABookmark))
    return;
  FBits[size_t(ABookmark) / 64] &= ~(quint64(1) << (ABookmark % 64));
  --FCount;
}

void TDBGridSelectedRows::Clear()
{
  FBits.clear();
  FBits.shrink_to_fit();
  FCount = 0;
}

TDBGridSelectionType TDBGridSelection::SelectionType() const noexcept
{
  // Rows take precedence should both kinds be present.
  if (FRows.Count() > 0)
    return gstRecordBookmarks;
  return FColumns.empty() ? gstNon : gstColumns;
}

void TDBGridSelection::ToggleColumn(int AIndex)
{
  const auto found = std::find(FColumns.begin(), FColumns.end(), AIndex);
  if (found == FColumns.end())
    FColumns.push_back(AIndex);
  else
    FColumns.erase(found);
}

void TDBGridSelection::Clear()
{
  FRows.Clear();
  FColumns.clear();
}
