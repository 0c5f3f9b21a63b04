#include "common/Reredure.Utils.h"

#include "platform/DataSet.h"

void CreateMissingFields(TDataSet& ADataSet)
{
  ADataSet.ClearFields();
  ADataSet.InitFieldDefs();
  const TFieldDefs& defs = ADataSet.FieldDefs();
  for (int i = 0; i < defs.Count(); ++i)
    if (defs.Items(i).DataType != ftUnknown && !ADataSet.FindField(defs.Items(i).Name))
      ADataSet.CreatePersistentField(defs.Items(i));
}

QString GetFieldTypeName(const TField& AField)
{
  switch (AField.DataType())
  {
  case ftFixedChar: return QStringLiteral("CHAR(%1)").arg(AField.Size());
  case ftString:
  case ftWideString: return QStringLiteral("VARCHAR(%1)").arg(AField.Size());
  case ftSmallint: return QStringLiteral("SMALLINT");
  case ftInteger: return QStringLiteral("INTEGER");
  case ftBoolean: return QStringLiteral("BOOLEAN");
  case ftFloat:
  case ftBCD:
  case ftFMTBcd: return QStringLiteral("DECIMAL");
  case ftDate: return QStringLiteral("DATE");
  case ftTime: return QStringLiteral("TIME");
  case ftDateTime: return QStringLiteral("TIMESTAMP");
  case ftBlob: return QStringLiteral("BLOB BINARY");
  case ftMemo: return QStringLiteral("BLOB TEXT");
  case ftLargeint: return QStringLiteral("BIGINT");
  default: return QString();
  }
}
