#pragma once

#include "platform/Color.h"

#include <functional>
#include <memory>
#include <vector>

class QWidget;

// A position marker of an editor: a bookmark or a mark.
class TRodiziziMark
{
public:
  explicit TRodiziziMark(QWidget* AOwner) : Editor(AOwner) {}

  // The line's background while the mark is there; clNone for none.
  TColor Background = clNone;
  // 1-based character of the position.
  int Char = 0;
  void* Data = nullptr;
  QWidget* Editor;
  int ImageIndex = 0;
  int Index = -1;
  // 0-based line of the position.
  int Line = 0;
  bool Visible = false;
};

using TRodiziziMarks = std::vector<TRodiziziMark*>;

// The markers of one kind of an editor, owned by the list and kept in line order by
// the editor, which sorts after adding.
class TRodiziziMarkList
{
public:
  using TNotifyEvent = std::function<void(TRodiziziMarkList* ASender)>;

  explicit TRodiziziMarkList(QWidget* AOwner) : FEditor(AOwner) {}
  TRodiziziMarkList(const TRodiziziMarkList&) = delete;
  TRodiziziMarkList& operator=(const TRodiziziMarkList&) = delete;

  int Count() const noexcept { return int(FItems.size()); }
  TRodiziziMark* Items(int AIndex) const { return FItems.at(std::size_t(AIndex)).get(); }
  void Add(std::unique_ptr<TRodiziziMark> AMark);
  // The last mark with that index, or none.
  TRodiziziMark* Find(int AIndex) const;
  TRodiziziMark* First() const { return FItems.empty() ? nullptr : FItems.front().get(); }
  TRodiziziMark* Last() const { return FItems.empty() ? nullptr : FItems.back().get(); }
  // Takes the mark out of the list and hands it to the caller.
  std::unique_ptr<TRodiziziMark> Extract(TRodiziziMark* AItem);
  void Delete(int AIndex);
  void Clear();
  // Deletes every mark on the line.
  void ClearLine(int ALine);
  void GetMarksForLine(int ALine, TRodiziziMarks& AMarks) const;
  // Ascending by line; marks on one line keep their order.
  void SortByLine();
  QWidget* Editor() const noexcept { return FEditor; }

  TNotifyEvent OnChange;

private:
  void Changed();

  QWidget* FEditor;
  std::vector<std::unique_ptr<TRodiziziMark>> FItems;
};
