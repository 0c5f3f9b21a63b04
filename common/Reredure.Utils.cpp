#include "common/Reredure.Utils.h"

#include "common/Reredure.Options.Container.h"
#include "platform/DBGrid.h"
#include "platform/DataSet.h"
#include "platform/Skin.h"

#include <QFontMetrics>
#include <algorithm>
#include <vector>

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

void AutoSizeDBGridColumns(TDBGrid& AGrid, bool AMeasureAllFields)
{
  for (const auto& column : AGrid.Columns())
    column->Title().SetTitleButton(true);
  const TOptionsContainer& options = *OptionsContainer();
  if (!options.DBGridsAutosize())
    return;
  AGrid.BeginLayout();
  const QFontMetrics metrics(AGrid.font());
  const int allowance = 3 * metrics.horizontalAdvance(QLatin1Char('X'));
  const TSkinManager* skin = TSkinManager::Default();
  const int glyph = AGrid.FilterRowVisible() ? (skin ? skin->ScaleInt(16) : 16) : 0;
  std::vector<int> widths;
  for (const auto& column : AGrid.Columns())
    widths.push_back(column->Visible() ? metrics.horizontalAdvance(column->Title().Caption()) + allowance + glyph : 0);
  const TDataSet* dataSet = AGrid.DataSet();
  if (dataSet && dataSet->Active())
  {
    const int rows = std::min(options.DBGridsAutosizeMaxRows(), dataSet->DisplayRowCount());
    for (const auto& column : AGrid.Columns())
    {
      if (!column->Visible() || (!AMeasureAllFields && column->Field()->IsBlob()))
        continue;
      int& width = widths[size_t(column->Index())];
      for (int row = 0; row < rows; ++row)
      {
        try
        {
          width = std::max(width, metrics.horizontalAdvance(column->EditText(row).trimmed()) + allowance);
        }
        catch (const Exception&)
        {
          // A value that cannot be read has no width to fit.
          continue;
        }
      }
    }
  }
  const int limit = AGrid.width() / 2;
  for (const auto& column : AGrid.Columns())
    if (column->Visible())
      column->SetWidth(limit > 0 ? std::min(widths[size_t(column->Index())], limit) : widths[size_t(column->Index())]);
  AGrid.EndLayout();
}
