/*
 * Owns the markers of one kind and calls OnChange after items are added or removed. Sorting does
 * not notify, and Add appends without sorting, so the caller has to call SortByLine afterwards to
 * keep line order.
 */
#include "rodizizi/control/Rodizizi.Marks.h"

#include <algorithm>

void TRodiziziMarkList::Add(std::unique_ptr<TRodiziziMark> AMark)
{
  if (!AMark)
    return;
  FItems.push_back(std::move(AMark));
  Changed();
}

TRodiziziMark* TRodiziziMarkList::Find(int AIndex) const
{
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
    if ((*it)->Index == AIndex)
      return it->get();
  return nullptr;
}

std::unique_ptr<TRodiziziMark> TRodiziziMarkList::Extract(TRodiziziMark* AItem)
{
  // Matches by address, so a pointer that is not in the list yields null and no notification.
  auto found = std::find_if(FItems.begin(), FItems.end(), [&](const auto& AMark) { return AMark.get() == AItem; });
  if (found == FItems.end())
    return nullptr;
  std::unique_ptr<TRodiziziMark> mark = std::move(*found);
  FItems.erase(found);
  Changed();
  return mark;
}

void TRodiziziMarkList::Delete(int AIndex)
{
  // AIndex must lie within 0 to Count() - 1; it is not checked here.
  FItems.erase(FItems.begin() + AIndex);
  Changed();
}

void TRodiziziMarkList::Clear()
{
  if (FItems.empty())
    return;
  FItems.clear();
  Changed();
}

void TRodiziziMarkList::ClearLine(int ALine)
{
  if (std::erase_if(FItems, [&](const auto& AMark) { return AMark->Line == ALine; }) > 0)
    Changed();
}

void TRodiziziMarkList::GetMarksForLine(int ALine, TRodiziziMarks& AMarks) const
{
  // The pointers handed out stay owned by the list and end with their marks.
  AMarks.clear();
  for (const auto& mark : FItems)
    if (mark->Line == ALine)
      AMarks.push_back(mark.get());
}

void TRodiziziMarkList::SortByLine()
{
  std::stable_sort(FItems.begin(), FItems.end(), [](const auto& A, const auto& B) { return A->Line < B->Line; });
}

void TRodiziziMarkList::Changed()
{
  if (OnChange)
    OnChange(this);
}
