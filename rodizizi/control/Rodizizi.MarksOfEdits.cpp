// TCustomRodizizi: the markers of every editor that shows the text follow its edits, and
// undo and redo put back the markers of lines that an edit took out, which the line
// events alone would leave on the line that took their place.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.Marks.h"
#include "rodizizi/model/Rodizizi.Undo.Item.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"

#include <algorithm>
#include <set>

namespace {

// Compares addresses only and never reads AMark, so it can be asked about a marker that may
// already be deleted.
bool Holds(const TRodiziziMarkList& AList, const TRodiziziMark* AMark)
{
  for (int i = 0; i < AList.Count(); ++i)
    if (AList.Items(i) == AMark)
      return true;
  return false;
}

// ChangeData serves as a plain number here and is not followed as a pointer; 0 means that the item
// has no markers noted.
quintptr ItemNumber(const TRodiziziUndoItem& AItem)
{
  return reinterpret_cast<quintptr>(AItem.ChangeData);
}

}  // namespace

std::vector<TCustomRodizizi*> TCustomRodizizi::EditorsSharingLines()
{
  // Climbs to the editor at the head of the chain first, so that the result is the same set
  // whichever editor is asked.
  TCustomRodizizi* owner = this;
  while (owner->FChainedEditor)
    owner = owner->FChainedEditor;
  std::vector<TCustomRodizizi*> editors{owner};
  // The vector grows while it is walked, which takes in editors chained to chained ones; hence the
  // index instead of an iterator.
  for (std::size_t i = 0; i < editors.size(); ++i)
    for (TCustomRodizizi* chained : editors[i]->FChainedBy)
      if (std::find(editors.begin(), editors.end(), chained) == editors.end())
        editors.push_back(chained);
  return editors;
}

std::vector<TRodiziziMarkList*> TCustomRodizizi::SharedMarkLists()
{
  std::vector<TRodiziziMarkList*> lists;
  for (TCustomRodizizi* editor : EditorsSharingLines())
  {
    lists.push_back(editor->FBookmarkList.get());
    lists.push_back(editor->FMarkList.get());
  }
  return lists;
}

void TCustomRodizizi::RememberMarksOfLines(int AFirst, int ALast)
{
  // An edit within one line takes no line out, so there is nothing to note.
  if (ALast <= AFirst)
    return;
  for (TCustomRodizizi* editor : EditorsSharingLines())
    for (const TRodiziziMarkList* list : {editor->FBookmarkList.get(), editor->FMarkList.get()})
      for (int i = 0; i < list->Count(); ++i)
        if (TRodiziziMark* mark = list->Items(i); mark->Line >= AFirst && mark->Line <= ALast)
          editor->FKeptMarkPlaces.Pending.push_back({mark, mark->Line});
}

void TCustomRodizizi::KeepRememberedMarks(TRodiziziUndoList& AList)
{
  // One counter serves all controls, so a number never stands for two items; it is raised before
  // use, which keeps 0 free for none.
  static quintptr lastNumber = 0;
  // A locked list records nothing, so its top item is another edit's.
  TRodiziziUndoItem* item = AList.Locked() ? nullptr : AList.PeekItem();
  for (TCustomRodizizi* editor : EditorsSharingLines())
  {
    // Empties the pending places even when no item can take them, or they would be attached to a
    // later edit.
    auto pending = std::exchange(editor->FKeptMarkPlaces.Pending, {});
    if (pending.empty() || !item)
      continue;
    // An item that already has a number keeps it, and further places are appended under the same
    // key.
    if (!item->ChangeData)
      item->ChangeData = reinterpret_cast<void*>(++lastNumber);
    auto& kept = editor->FKeptMarkPlaces.ByItem[ItemNumber(*item)];
    kept.insert(kept.end(), pending.begin(), pending.end());
    // Looks only at this editor's own undo and redo lists, so the places just stored last only if
    // the item is in one of them.
    editor->ForgetGoneItems();
  }
}

void TCustomRodizizi::ForgetUnkeptMarks()
{
  for (TCustomRodizizi* editor : EditorsSharingLines())
  {
    // Places already filed under an undo item stay in ByItem; only those in transit are dropped.
    editor->FKeptMarkPlaces.Pending.clear();
    editor->FKeptMarkPlaces.ToRestore.clear();
  }
}

void TCustomRodizizi::TakeRememberedMarks(const TRodiziziUndoItem& AItem)
{
  if (!AItem.ChangeData)
    return;
  for (TCustomRodizizi* editor : EditorsSharingLines())
  {
    TRodiziziKeptMarkPlaces& places = editor->FKeptMarkPlaces;
    if (const auto found = places.ByItem.find(ItemNumber(AItem)); found != places.ByItem.end())
    {
      // Appending keeps the order in which the items are taken, on which RestoreRememberedMarks
      // relies when a marker occurs twice.
      places.ToRestore.insert(places.ToRestore.end(), found->second.begin(), found->second.end());
      places.ByItem.erase(found);
    }
  }
}

// A marker noted by several edits of the step goes where it stood before the first of
// them, whose item the walk takes last.
void TCustomRodizizi::RestoreRememberedMarks()
{
  for (TCustomRodizizi* editor : EditorsSharingLines())
  {
    // Takes the places out first, so that each is applied once.
    const auto places = std::exchange(editor->FKeptMarkPlaces.ToRestore, {});
    if (places.empty())
      continue;
    const int lastLine = std::max(FLines->Count() - 1, 0);
    for (const auto& place : places)
      if (Holds(*editor->FBookmarkList, place.Mark) || Holds(*editor->FMarkList, place.Mark))
        place.Mark->Line = std::min(place.Line, lastLine);
    // Setting lines directly can break the line order that the lists are kept in.
    editor->FBookmarkList->SortByLine();
    editor->FMarkList->SortByLine();
    editor->Invalidate();
  }
}

// Has to run after a marker has left its list, as membership decides what is dropped. Otherwise a
// new marker at the same address could pass for the old one and be moved to its place.
void TCustomRodizizi::ForgetRemovedMarks()
{
  const auto removed = [this](const TRodiziziKeptMarkPlaces::TPlace& APlace) {
    return !Holds(*FBookmarkList, APlace.Mark) && !Holds(*FMarkList, APlace.Mark);
  };
  std::erase_if(FKeptMarkPlaces.Pending, removed);
  std::erase_if(FKeptMarkPlaces.ToRestore, removed);
  for (auto& [number, places] : FKeptMarkPlaces.ByItem)
    std::erase_if(places, removed);
  // Entries left without places go too.
  std::erase_if(FKeptMarkPlaces.ByItem, [](const auto& AEntry) { return AEntry.second.empty(); });
}

void TCustomRodizizi::ForgetGoneItems()
{
  // Gathers the numbers of both lists, because an item may be waiting for redo as well as for
  // undo; entries whose item is in neither can no longer be asked for.
  std::set<quintptr> numbers;
  for (const TRodiziziUndoList* list : {FUndoList, FRedoList})
    for (int i = 0; i < list->ItemCount(); ++i)
      numbers.insert(ItemNumber(*list->Items(i)));
  std::erase_if(FKeptMarkPlaces.ByItem, [&numbers](const auto& AEntry) { return !numbers.contains(AEntry.first); });
}
