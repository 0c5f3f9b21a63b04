/*
 * Keeps field definitions in the order they are added; a name lookup scans from the front, so the
 * first of duplicates wins.
 */
#include "platform/DataSet.FieldDefs.h"

TFieldDef& TFieldDefs::Add(const QString& AName, TFieldType ADataType, int ASize, bool ARequired)
{
  TFieldDef def;
  def.Name = AName;
  def.DataType = ADataType;
  def.Size = ASize;
  def.Required = ARequired;
  FItems.push_back(def);
  // A later Add may reallocate the vector, so use this reference before adding another.
  return FItems.back();
}

int TFieldDefs::IndexOf(const QString& AName) const
{
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].Name.compare(AName, Qt::CaseInsensitive) == 0)
      return int(i);
  return -1;
}
