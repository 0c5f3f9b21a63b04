#pragma once

#include "platform/DataSet.Types.h"

#include <vector>

// Records chosen in a data grid, by their bookmarks: one bit per record the data set
// holds, so that choosing every row of a large result costs no more.
class TDBGridSelectedRows
{
public:
  int Count() const noexcept { return FCount; }
  bool Contains(TBookmark ABookmark) const noexcept;
  void Add(TBookmark ABookmark);
  void Remove(TBookmark ABookmark);
  void Clear();

private:
  std::vector<quint64> FBits;
  int FCount = 0;
};

enum TDBGridSelectionType { gstNon, gstRecordBookmarks, gstColumns };

// What the user has chosen in a grid: rows by their check boxes or whole columns, one
// kind at a time.
class TDBGridSelection
{
public:
  TDBGridSelectionType SelectionType() const noexcept;
  TDBGridSelectedRows& Rows() noexcept { return FRows; }
  const TDBGridSelectedRows& Rows() const noexcept { return FRows; }
  // Indexes of the chosen columns, in the order they were chosen.
  const std::vector<int>& Columns() const noexcept { return FColumns; }
  void ToggleColumn(int AIndex);
  void ClearColumns() { FColumns.clear(); }
  void Clear();

private:
  TDBGridSelectedRows FRows;
  std::vector<int> FColumns;
};
