#pragma once

#include <QString>
#include <memory>
#include <vector>

class QIODevice;
class TDataSet;
class TField;

// The separator and the quote of the CSV writer, for the whole process; the program
// sets them from its options. The separator may be longer than one character; it must
// not be empty and must differ from the quote, which is empty or one character.
struct TCSVExportSettings
{
  QString Separator = QStringLiteral(";");
  QString Quote = QStringLiteral("\"");
};
TCSVExportSettings& CSVExportSettings();

// One column of an export: the field it shows, its title and its width in pixels.
struct TGridExportColumn
{
  QString FieldName;
  QString Title;
  int Width = 64;
};

// Writes rows of a data set to a device in one file format: the columns first, then
// each row as the data set shows it, then the end. Errors of the device raise
// EWriteError.
class TGridExportWriter
{
public:
  explicit TGridExportWriter(QIODevice& ADevice) : FDevice(ADevice) {}
  virtual ~TGridExportWriter() = default;
  TGridExportWriter(const TGridExportWriter&) = delete;
  TGridExportWriter& operator=(const TGridExportWriter&) = delete;

  // Finds the columns' fields in ADataSet, which every row is then read from.
  void Begin(TDataSet& ADataSet, const std::vector<TGridExportColumn>& AColumns);
  // The data set's current record.
  void WriteRow();
  void End();
  // The values of the last rows that the file holds otherwise than they were, because
  // its format cannot hold them; AlteredNote says, with "%1" for their number, what
  // became of them.
  qint64 AlteredValues() const noexcept { return FAlteredValues; }
  virtual QString AlteredNote() const { return QString(); }

protected:
  virtual void WriteBegin() = 0;
  virtual void WriteRecord() = 0;
  virtual void WriteEnd() = 0;
  void Write(const QByteArray& ABytes);
  void Write(const QString& AText) { Write(AText.toUtf8()); }
  // For writers that put their own structure around the bytes; Write is not used then.
  QIODevice& Device() const noexcept { return FDevice; }
  const std::vector<TGridExportColumn>& Columns() const noexcept { return FColumns; }
  const std::vector<const TField*>& Fields() const noexcept { return FFields; }
  qint64 RowCount() const noexcept { return FRowCount; }
  void CountAlteredValue() noexcept { ++FAlteredValues; }

private:
  QIODevice& FDevice;
  QByteArray FBuffer;
  std::vector<TGridExportColumn> FColumns;
  std::vector<const TField*> FFields;
  qint64 FRowCount = 0;
  qint64 FAlteredValues = 0;
};

// The writer of the file type with this extension (".gd", ".txt", ".csv", ".htm",
// ".json", ".rtf", ".xls", ".xlsx"); null for any other. EConvertError when the CSV settings do not
// make a readable file.
std::unique_ptr<TGridExportWriter> CreateGridExportWriter(const QString& AExtension, QIODevice& ADevice);

// The text a cell is written as by the text formats: the field's display text, a double
// with as many digits as it needs to read back; a BLOB of text as its text and any other
// bytes as hexadecimal digits.
QString GridExportCellText(const TField& AField);
