/*
 * Writes records as spreadsheets in two formats, a zipped Office Open XML workbook and a single
 * XML document. Both pass each field through CellOf, which settles the kind of cell, and then
 * write that kind in their own markup. WriteBegin has to run first, WriteRecord once per record,
 * and WriteEnd last. For the workbook, WriteBegin stores the small fixed parts and leaves the
 * sheet's zip entry open; rows gather in FSheet, and FlushSheet hands them to the entry in chunks.
 */
#include "platform/DBGrid.Spreadsheet.h"

#include "platform/Convert.h"
#include "platform/DataSet.h"
#include "platform/Firebird.Values.h"
#include "platform/ZipWriter.h"

#include <cmath>

namespace {

// The last row of a sheet of the Office Open XML format.
constexpr qint64 MaxSheetRows = 1048576;
// 65,536 bytes: rows gather up to this size before they go to the zip writer, so memory stays
// bounded without a write for each row.
constexpr qsizetype SheetChunk = 1 << 16;

// ckDate, ckTime and ckDateTime must stay next to each other in this order, because both writers
// work out the cell style from the distance to ckDate.
enum TCellKind { ckEmpty, ckNumber, ckBoolean, ckDate, ckTime, ckDateTime, ckText };

// A value as a spreadsheet cell: its kind and its text (a number's digits, "1" or "0",
// the text itself) or its date and time.
struct TCell
{
  // A cell left as constructed is empty, which is how CellOf returns a null value.
  TCellKind Kind = ckEmpty;
  QString Text;
  // Filled for the three date and time kinds; with ckTime its date part is not used.
  TFirebirdTimeStamp Stamp;
};

// Spreadsheets count days from 30 December 1899, with a 29 February 1900 that never
// was: dates before 1 March 1900 are one less, and dates before 1900 are no dates.
const QDate SpreadsheetFirstDay(1900, 1, 1);
const QDate SpreadsheetLeapFault(1900, 3, 1);
const QDate SpreadsheetDayZero(1899, 12, 30);
constexpr double SpreadsheetTimeUnitsPerDay = 86400.0 * 10000.0;

// A type that has a cell form of its own returns from within the switch. Whatever breaks out of it
// becomes text: floating-point values that are not finite, dates before 1900 and the types not
// listed.
TCell CellOf(const TField& AField)
{
  TCell cell;
  const QVariant value = AField.Value();
  if (value.isNull())
    return cell;
  cell.Kind = ckNumber;
  switch (AField.DataType())
  {
  case ftShortint:
  case ftSmallint:
  case ftInteger:
  case ftLargeint: cell.Text = QString::number(value.toLongLong()); return cell;
  case ftBCD:
  case ftFMTBcd: cell.Text = value.value<TDecimal>().ToString(); return cell;
  case ftFloat:
  {
    const double number = value.toDouble();
    // Not-a-number and the infinities cannot be written in a number cell, so they go on to the
    // text form.
    if (std::isfinite(number))
    {
      // A single precision value is narrowed first: 0.1 stored that way reads 0.10000000149011612
      // as a double, while as a float its shortest text is 0.1.
      cell.Text = AField.Precision() == SinglePrecision ? ShortestNumberText(float(number)) : ShortestNumberText(number);
      return cell;
    }
    break;
  }
  case ftBoolean:
    cell.Kind = ckBoolean;
    cell.Text = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return cell;
  case ftDate:
  case ftTime:
  case ftDateTime:
  {
    cell.Stamp = TFirebirdTimeStamp::FromVariant(value).value_or(TFirebirdTimeStamp());
    cell.Kind = AField.DataType() == ftDate ? ckDate : AField.DataType() == ftTime ? ckTime : ckDateTime;
    // A time has no date to check. A date before 1900 has no day number in a spreadsheet, so it
    // breaks out and its kind is replaced by text below.
    if (cell.Kind == ckTime || cell.Stamp.Date >= SpreadsheetFirstDay)
      return cell;
    break;
  }
  default: break;
  }
  cell.Kind = ckText;
  cell.Text = GridExportCellText(AField);
  return cell;
}

// The date and time as the number of days spreadsheets count.
double SpreadsheetSerial(const TCell& ACell)
{
  double days = 0;
  if (ACell.Kind != ckTime)
  {
    // 1 January 1900 lies 2 days after day zero and becomes 1, 28 February becomes 59, and 1 March
    // stays 61. Number 60 is left for the day that never was.
    days = double(SpreadsheetDayZero.daysTo(ACell.Stamp.Date));
    if (ACell.Stamp.Date < SpreadsheetLeapFault)
      days -= 1;
  }
  // The time is the fraction of a day: 18:00 is 648,000,000 units of a ten-thousandth of a second,
  // which gives 0.75.
  if (ACell.Kind != ckDate)
    days += double(ACell.Stamp.Time.Units) / SpreadsheetTimeUnitsPerDay;
  return days;
}

// Text as XML character data. A CR is a reference, which XML readers keep (they turn a
// written CR into LF); other control characters XML cannot hold are written as
// _xHHHH_, the escape of the Office formats, or left out where AEscapeControls is off,
// which ALeftOut (when given) is then set to tell.
QByteArray XmlText(const QString& AText, bool AEscapeControls, bool* ALeftOut = nullptr)
{
  QString text;
  text.reserve(AText.size());
  for (QChar c : AText)
  {
    switch (c.unicode())
    {
    case '&': text += QLatin1String("&amp;"); break;
    case '<': text += QLatin1String("&lt;"); break;
    case '>': text += QLatin1String("&gt;"); break;
    case '"': text += QLatin1String("&quot;"); break;
    case '\r': text += QLatin1String("&#13;"); break;
    case '\n':
    case '\t': text += c; break;
    default:
      // Characters outside the 16-bit range pass through here as their two surrogate units. With
      // escaping on, a vertical tab (0x0B) becomes _x000B_.
      if (c.unicode() >= 0x20 && c.unicode() != 0xFFFE && c.unicode() != 0xFFFF)
        text += c;
      else if (AEscapeControls)
        text += QLatin1String("_x") + QString::number(c.unicode(), 16).rightJustified(4, QLatin1Char('0')).toUpper() + QLatin1Char('_');
      else if (ALeftOut)
        *ALeftOut = true;
    }
  }
  return text.toUtf8();
}

// "A", "B", ... "Z", "AA", ...
QByteArray ColumnLetters(int AIndex)
{
  QByteArray letters;
  // The letters have no zero digit, hence the minus one in both steps. Index 27 starts with n =
  // 28, which gives B, then n = 1, which gives A: AB.
  for (int n = AIndex + 1; n > 0; n = (n - 1) / 26)
    letters.prepend(char('A' + (n - 1) % 26));
  return letters;
}

// A column's width in characters of the default font, from pixels.
QByteArray SpreadsheetColumnWidth(int APixels)
{
  // Counts 7 pixels to a character and widens narrow columns to 16 pixels: 100 pixels give 14.29,
  // 0 pixels give 2.29.
  return QByteArray::number(std::max(APixels, 16) / 7.0, 'f', 2);
}

// The part names here must match the entry names WriteBegin uses, or a reader does not find the
// type of a part.
const char XlsxContentTypes[] =
  "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
  "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
  "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
  "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
  "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
  "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
  "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
  "</Types>";

// The entry point of the package: it leads a reader to the workbook part.
const char XlsxPackageRelations[] =
  "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
  "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
  "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
  "</Relationships>";

// The r:id of the sheet is resolved through XlsxWorkbookRelations, so rId1 has to mean the
// worksheet there.
const char XlsxWorkbook[] =
  "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
  "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
  "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
  "<sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";

// Targets are relative to the xl folder, where the workbook lies.
const char XlsxWorkbookRelations[] =
  "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
  "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
  "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
  "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
  "</Relationships>";

// Cell styles by index: 0 plain, 1 date, 2 time, 3 date and time, 4 bold titles.
const char XlsxStyles[] =
  "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
  "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
  "<numFmts count=\"3\"><numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd\"/><numFmt numFmtId=\"165\" formatCode=\"hh:mm:ss\"/>"
  "<numFmt numFmtId=\"166\" formatCode=\"yyyy\\-mm\\-dd hh:mm:ss\"/></numFmts>"
  "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font><font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
  "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
  "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
  "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
  "<cellXfs count=\"5\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
  "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
  "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
  "<xf numFmtId=\"166\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
  "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/></cellXfs>"
  "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
  "</styleSheet>";

// Text is stored inside the cell instead of in a shared string table, which would have to be
// collected over the whole export. The preserve attribute keeps blanks at the ends. AStyle is a
// finished attribute with its leading blank, or empty.
void AppendXlsxText(QByteArray& ARow, const QByteArray& AReference, const QString& AText, const char* AStyle)
{
  ARow += "<c r=\"" + AReference + "\" t=\"inlineStr\"" + AStyle + "><is><t xml:space=\"preserve\">";
  ARow += XmlText(AText, true);
  ARow += "</t></is></c>";
}

} // namespace

// --- TXLSXExportWriter ---------------------------------------------------------------------

TXLSXExportWriter::TXLSXExportWriter(QIODevice& ADevice) : TGridExportWriter(ADevice)
{
}

// Defined here because the header only declares TZipWriter, and the unique_ptr needs the complete
// type to delete it.
TXLSXExportWriter::~TXLSXExportWriter() = default;

void TXLSXExportWriter::WriteBegin()
{
  FZip = std::make_unique<TZipWriter>(Device());
  FZip->AddEntry(QStringLiteral("[Content_Types].xml"), QByteArray(XlsxContentTypes));
  FZip->AddEntry(QStringLiteral("_rels/.rels"), QByteArray(XlsxPackageRelations));
  FZip->AddEntry(QStringLiteral("xl/workbook.xml"), QByteArray(XlsxWorkbook));
  FZip->AddEntry(QStringLiteral("xl/_rels/workbook.xml.rels"), QByteArray(XlsxWorkbookRelations));
  FZip->AddEntry(QStringLiteral("xl/styles.xml"), QByteArray(XlsxStyles));
  // Begun last and left open: everything FlushSheet writes from here on belongs to this entry
  // until Finish.
  FZip->BeginEntry(QStringLiteral("xl/worksheets/sheet1.xml"));
  FColumnNames.clear();
  FSheet = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  // The format wants at least one col inside cols, so without columns the element is left out.
  if (!Columns().empty())
  {
    FSheet += "<cols>";
    for (size_t i = 0; i < Columns().size(); ++i)
      FSheet += "<col min=\"" + QByteArray::number(i + 1) + "\" max=\"" + QByteArray::number(i + 1) + "\" width=\"" +
                SpreadsheetColumnWidth(Columns()[i].Width) + "\" customWidth=\"1\"/>";
    FSheet += "</cols>";
  }
  FSheet += "<sheetData><row r=\"1\">";
  for (size_t i = 0; i < Columns().size(); ++i)
  {
    // Worked out once per column, as WriteRecord needs the letters again for each cell.
    FColumnNames.push_back(ColumnLetters(int(i)));
    AppendXlsxText(FSheet, FColumnNames.back() + '1', Columns()[i].Title, " s=\"4\"");
  }
  FSheet += "</row>";
}

void TXLSXExportWriter::WriteRecord()
{
  // Row 1 holds the titles, so with a RowCount of 0 the record goes to row 2. The limit is checked
  // before anything of the row is added to FSheet.
  const qint64 row = RowCount() + 2;
  if (row > MaxSheetRows)
    throw EConvertError(QStringLiteral("A sheet holds at most %1 rows: the titles and %2 rows of data.").arg(MaxSheetRows).arg(MaxSheetRows - 1));
  const QByteArray number = QByteArray::number(row);
  FSheet += "<row r=\"" + number + "\">";
  for (size_t i = 0; i < Fields().size(); ++i)
  {
    const TCell cell = CellOf(*Fields()[i]);
    // Column letters and row number, such as C5. The names were made from Columns(), so there must
    // be one for each field.
    const QByteArray reference = FColumnNames[i] + number;
    switch (cell.Kind)
    {
    // Nothing is written for a null; the cells after it keep their place through their own
    // references.
    case ckEmpty: break;
    case ckNumber: FSheet += "<c r=\"" + reference + "\"><v>" + cell.Text.toLatin1() + "</v></c>"; break;
    case ckBoolean: FSheet += "<c r=\"" + reference + "\" t=\"b\"><v>" + cell.Text.toLatin1() + "</v></c>"; break;
    case ckDate:
    case ckTime:
    case ckDateTime:
      // The styles of XlsxStyles follow the kinds: ckDate gives 1, ckTime 2 and ckDateTime 3.
      FSheet += "<c r=\"" + reference + "\" s=\"" + QByteArray::number(int(cell.Kind - ckDate + 1)) + "\"><v>" +
                ShortestNumberText(SpreadsheetSerial(cell)).toLatin1() + "</v></c>";
      break;
    case ckText: AppendXlsxText(FSheet, reference, cell.Text, ""); break;
    }
  }
  FSheet += "</row>";
  FlushSheet(false);
}

void TXLSXExportWriter::WriteEnd()
{
  FSheet += "</sheetData></worksheet>";
  // The last rows rarely fill a chunk, so they are forced out before Finish closes the package.
  FlushSheet(true);
  FZip->Finish();
  FZip.reset();
}

void TXLSXExportWriter::FlushSheet(bool AForce)
{
  if (!AForce && FSheet.size() < SheetChunk)
    return;
  FZip->Write(FSheet);
  FSheet.clear();
}

// --- TXMLSpreadsheetExportWriter ---------------------------------------------------------------

void TXMLSpreadsheetExportWriter::WriteBegin()
{
  QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<?mso-application progid=\"Excel.Sheet\"?>\r\n"
                    "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
                    "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\r\n"
                    "<Styles><Style ss:ID=\"Default\" ss:Name=\"Normal\"/><Style ss:ID=\"d\"><NumberFormat ss:Format=\"yyyy\\-mm\\-dd\"/></Style>"
                    "<Style ss:ID=\"t\"><NumberFormat ss:Format=\"hh:mm:ss\"/></Style>"
                    "<Style ss:ID=\"dt\"><NumberFormat ss:Format=\"yyyy\\-mm\\-dd hh:mm:ss\"/></Style>"
                    "<Style ss:ID=\"h\"><Font ss:Bold=\"1\"/></Style></Styles>\r\n"
                    "<Worksheet ss:Name=\"Data\">\r\n<Table>\r\n";
  // Widths are in points here, three quarters of a pixel count at 96 pixels an inch: 100 pixels
  // give 75, and 16 pixels or fewer give 12.
  for (const TGridExportColumn& column : Columns())
    head += "<Column ss:Width=\"" + QByteArray::number(std::max(column.Width, 16) * 3 / 4) + "\"/>\r\n";
  head += "<Row>";
  for (const TGridExportColumn& column : Columns())
    head += "<Cell ss:StyleID=\"h\"><Data ss:Type=\"String\">" + XmlText(column.Title, false) + "</Data></Cell>";
  Write(head + "</Row>\r\n");
}

void TXMLSpreadsheetExportWriter::WriteRecord()
{
  // Indexed by the distance from ckDate; the names are those of the styles in WriteBegin.
  static const char* const dateStyles[] = {"d", "t", "dt"};
  QByteArray row = "<Row>";
  bool skipped = false;
  for (size_t i = 0; i < Fields().size(); ++i)
  {
    const TCell cell = CellOf(*Fields()[i]);
    if (cell.Kind == ckEmpty)
    {
      // Empty cells are left out, and the next cell written states its one-based place instead.
      // With fields 1 and 2 null between filled ones, field 3 gets ss:Index 4.
      skipped = true;
      continue;
    }
    row += "<Cell";
    if (skipped)
      row += " ss:Index=\"" + QByteArray::number(i + 1) + "\"";
    skipped = false;
    switch (cell.Kind)
    {
    case ckNumber: row += "><Data ss:Type=\"Number\">" + cell.Text.toLatin1(); break;
    case ckBoolean: row += "><Data ss:Type=\"Boolean\">" + cell.Text.toLatin1(); break;
    case ckDate:
    case ckTime:
    case ckDateTime:
    {
      // A time alone lies on the spreadsheets' day zero of times, 31 December 1899.
      const QDate date = cell.Kind == ckTime ? QDate(1899, 12, 31) : cell.Stamp.Date;
      const quint32 units = cell.Kind == ckDate ? 0 : cell.Stamp.Time.Units;
      // Units are tenths of a millisecond and the last digit is cut off: 123,456 units become
      // 12,345 ms, or 00:00:12.345.
      const QTime time = QTime::fromMSecsSinceStartOfDay(int(units / 10));
      row += QByteArray(" ss:StyleID=\"") + dateStyles[cell.Kind - ckDate] + "\"><Data ss:Type=\"DateTime\">" +
             date.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + 'T' + time.toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
      break;
    }
    default:
    {
      bool leftOut = false;
      row += "><Data ss:Type=\"String\">" + XmlText(cell.Text, false, &leftOut);
      // Counted once per cell, however many characters were left out of it.
      if (leftOut)
        CountAlteredValue();
      break;
    }
    }
    row += "</Data></Cell>";
  }
  Write(row + "</Row>\r\n");
}

QString TXMLSpreadsheetExportWriter::AlteredNote() const
{
  // The %1 stays in the returned text as the place for the count.
  return QStringLiteral("Control characters inside values are left out, as this file type cannot hold them (values changed: %1).");
}

void TXMLSpreadsheetExportWriter::WriteEnd()
{
  Write(QByteArray("</Table>\r\n</Worksheet>\r\n</Workbook>\r\n"));
}
