#pragma once

#include "platform/DBGrid.Export.h"

#include <memory>

class TZipWriter;

// An Office Open XML workbook (.xlsx) of one sheet "Data": the titles in row 1, then a
// row per record. Numbers are number cells, dates and times date cells with a number
// format, Booleans Boolean cells, NULL an empty cell, other values text (bytes as
// hexadecimal digits). The package is written as a stream. A sheet holds 1,048,576
// rows: more raise EConvertError.
class TXLSXExportWriter : public TGridExportWriter
{
public:
  explicit TXLSXExportWriter(QIODevice& ADevice);
  ~TXLSXExportWriter() override;

protected:
  void WriteBegin() override;
  void WriteRecord() override;
  void WriteEnd() override;

private:
  void FlushSheet(bool AForce);

  std::unique_ptr<TZipWriter> FZip;
  std::vector<QByteArray> FColumnNames;
  QByteArray FSheet;
};

// The XML spreadsheet of Office 2003 (SpreadsheetML), one worksheet "Data" with the
// cells typed as in TXLSXExportWriter, in UTF-8. Spreadsheet programs open it under
// the .xls name (some after a warning that the content is not the binary format);
// it has no row limit of its own.
class TXMLSpreadsheetExportWriter : public TGridExportWriter
{
public:
  using TGridExportWriter::TGridExportWriter;
  QString AlteredNote() const override;

protected:
  void WriteBegin() override;
  void WriteRecord() override;
  void WriteEnd() override;
};
