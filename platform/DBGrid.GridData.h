#pragma once

#include "platform/DBGrid.Export.h"
#include "platform/DataSet.Types.h"
#include "platform/Exception.h"

#include <QVariant>
#include <optional>
#include <vector>

// The bytes a binary value's text stands for in the grid's copies and data files: two
// hexadecimal digits each. None when the text is not such hex.
std::optional<QByteArray> BytesOfHexText(const QString& AText);

// A grid-data file that cannot be read; the message names the line, and for a value
// its row and column.
class EGridDataError : public Exception
{
public:
  using Exception::Exception;
};

// Writes the grid's own data file (see TGridDataReader).
class TGridDataWriter : public TGridExportWriter
{
public:
  using TGridExportWriter::TGridExportWriter;

protected:
  void WriteBegin() override;
  void WriteRecord() override;
  void WriteEnd() override;
};

struct TGridDataColumn
{
  QString Name;
  TFieldType DataType = ftUnknown;
};

// Reads a grid-data file, which holds every value exactly. It is UTF-8 text of lines
// ended by LF (a CR before it is dropped), whose fields are separated by tabs:
//   REREDURE GRID DATA<TAB>1
//   COLUMNS<TAB><count>
//   COLUMN<TAB><name><TAB><type>        once per column, <type> a TFieldType name
//   ROW<TAB><value><TAB><value>...       once per row, a value per column
//   END<TAB><number of rows>
// A value is \N for NULL; otherwise its text with \\, \t, \n and \r for a backslash,
// tab, line feed and carriage return, so an empty text stays apart from NULL.
// Integers are decimal, fixed-point numbers carry every stored digit ("12.30"),
// floating-point numbers the shortest text that reads back the same, Booleans True or
// False, dates 2024-01-31, times 13:05:09.7891, time stamps both with a blank between,
// and bytes (binary strings and BLOBs) two lower-case hexadecimal digits each.
// A file without its END line, or with another number of rows, is cut short.
class TGridDataReader
{
public:
  // Reads the columns; EGridDataError when the device holds no grid-data file.
  explicit TGridDataReader(QIODevice& ADevice);

  const std::vector<TGridDataColumn>& Columns() const noexcept { return FColumns; }
  // The next row's values, converted by their columns' types; false after the last
  // row. EGridDataError for a row or an end that is not as above.
  bool NextRow(QVariantList& AValues);
  // The number of the last row read, from 1.
  qint64 Row() const noexcept { return FRow; }

private:
  QStringList ReadLine();
  [[noreturn]] void Fail(const QString& AMessage) const;
  [[noreturn]] void FailValue(const QString& AText, int AColumn, const char* AKind) const;
  QVariant Decode(const QString& AText, int AColumn) const;

  QIODevice& FDevice;
  std::vector<TGridDataColumn> FColumns;
  qint64 FLine = 0;
  qint64 FRow = 0;
  bool FEnded = false;
};

// Puts the rows of a grid-data file into the data set's records, by column name:
// starting at the current record, or with AFromFirst at the first one, each row fills
// the record and posts it and the next record follows, a new one appended past the
// last. A file column without a field of that name is an error before any record is
// touched; one whose field is read-only is passed over. A row that fails names its row and column; the rows before it stay posted
// and the failing one is cancelled.
void ImportGridData(QIODevice& ADevice, TDataSet& ADataSet, bool AFromFirst);
