#pragma once

#include "platform/DataSet.h"

// A table held in memory: its fields are declared in FieldDefs before it opens, and
// its records live until it closes or is emptied.
class TMemTable : public TDataSet
{
public:
  TMemTable() = default;

  // Opens the table with the declared fields and no records.
  void CreateDataSet() { Open(); }
  // Deletes every record.
  void EmptyTable();
  // The order of the records, as IndexFieldNames: "GROUP;LASTCONNECT DESC;PROFILE".
  const QString& SortOrder() const noexcept { return IndexFieldNames(); }
  void SetSortOrder(const QString& AValue) { SetIndexFieldNames(AValue); }

protected:
  void InternalOpen() override;
};
