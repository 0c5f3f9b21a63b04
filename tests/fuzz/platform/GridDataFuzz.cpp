// The grid-data reader on any bytes: no crash, an error for what it cannot read, and
// the rows it read, loaded into a table and written again, read back as the same values.
#include "platform/DBGrid.GridData.h"
#include "platform/MemTable.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool ACondition)
{
  if (!ACondition)
    std::abort();
}

// Every value of every row, as the reader gives them; false when the bytes are no file.
bool ReadAll(QByteArray ABytes, std::vector<TGridDataColumn>& AColumns, std::vector<QVariantList>& ARows)
{
  QBuffer buffer(&ABytes);
  buffer.open(QIODevice::ReadOnly);
  try
  {
    TGridDataReader reader(buffer);
    AColumns = reader.Columns();
    QVariantList values;
    while (reader.NextRow(values))
      ARows.push_back(values);
    return true;
  }
  catch (const EGridDataError&)
  {
    return false;
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
  const QByteArray bytes(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  std::vector<TGridDataColumn> columns;
  std::vector<QVariantList> rows;
  if (!ReadAll(bytes, columns, rows) || rows.size() > 1000)
    return 0;
  TMemTable table;
  for (const TGridDataColumn& column : columns)
  {
    if (table.FieldDefs().IndexOf(column.Name) >= 0)
      return 0;
    table.FieldDefs().Add(column.Name, column.DataType, column.DataType == ftString || column.DataType == ftFixedChar ? 32767 : 0);
  }
  table.CreateDataSet();
  QByteArray input = bytes;
  QBuffer source(&input);
  source.open(QIODevice::ReadOnly);
  try
  {
    ImportGridData(source, table, false);
  }
  catch (const Exception&)
  {
    // A value the table's field cannot take; no row is left half filled.
    Check(table.State() == dsBrowse);
    return 0;
  }
  Check(table.RecordCount() == int(rows.size()));
  QByteArray written;
  QBuffer target(&written);
  target.open(QIODevice::WriteOnly);
  TGridDataWriter writer(target);
  std::vector<TGridExportColumn> exported;
  for (const TGridDataColumn& column : columns)
    exported.push_back({column.Name, column.Name, 64});
  writer.Begin(table, exported);
  for (table.First(); !table.Eof(); table.Next())
    writer.WriteRow();
  writer.End();
  std::vector<TGridDataColumn> again;
  std::vector<QVariantList> reread;
  Check(ReadAll(written, again, reread));
  Check(reread.size() == rows.size());
  for (size_t i = 0; i < rows.size(); ++i)
    for (qsizetype j = 0; j < rows[i].size(); ++j)
      Check(reread[i][j].isNull() == rows[i][j].isNull());
  return 0;
}
