#include "platform/DBGrid.Export.h"

#include "platform/Convert.h"
#include "platform/DBGrid.Columns.h"
#include "platform/DBGrid.GridData.h"
#include "platform/DBGrid.Spreadsheet.h"
#include "platform/DataSet.h"
#include "platform/FileError.h"
#include "platform/Firebird.Values.h"

#include <QIODevice>
#include <cmath>

namespace {

// Written to the device in pieces of about this size.
constexpr qsizetype FlushSize = 1 << 16;

const char Utf8Bom[] = "\xEF\xBB\xBF";

// A text without tabs and line breaks, for one cell of a line of text.
QString OneLine(QString AText)
{
  for (QChar& c : AText)
    if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
      c = QLatin1Char(' ');
  return AText;
}

// Tab-separated lines, titles first, in UTF-8 with a byte-order mark. A tab or line
// break inside a value becomes a blank, so that each row stays one line.
class TTextExportWriter : public TGridExportWriter
{
public:
  using TGridExportWriter::TGridExportWriter;
  QString AlteredNote() const override
  {
    return QStringLiteral("Tabs and line breaks inside values are written as blanks, as a text file holds them only between values and rows (values changed: %1).");
  }

protected:
  void WriteBegin() override
  {
    Write(QByteArray(Utf8Bom));
    QStringList titles;
    for (const TGridExportColumn& column : Columns())
      titles.append(OneLine(column.Title));
    Write(titles.join(QLatin1Char('\t')) + QLatin1String("\r\n"));
  }
  void WriteRecord() override
  {
    QStringList cells;
    for (const TField* field : Fields())
    {
      const QString text = GridExportCellText(*field);
      cells.append(OneLine(text));
      if (cells.back() != text)
        CountAlteredValue();
    }
    Write(cells.join(QLatin1Char('\t')) + QLatin1String("\r\n"));
  }
  void WriteEnd() override {}
};

// Lines of values between separators, titles first, in UTF-8 with a byte-order mark.
// A value that holds the separator, the quote or a line break is quoted with its
// quotes doubled; without a quote such a value is an error. NULL is an empty value.
class TCSVExportWriter : public TGridExportWriter
{
public:
  TCSVExportWriter(QIODevice& ADevice, const TCSVExportSettings& ASettings) : TGridExportWriter(ADevice), FSettings(ASettings)
  {
    if (FSettings.Separator.isEmpty())
      throw EConvertError(QStringLiteral("The CSV separator is empty."));
    if (FSettings.Quote.size() > 1)
      throw EConvertError(QStringLiteral("The CSV quote \"%1\" is longer than one character.").arg(FSettings.Quote));
    if (FSettings.Separator == FSettings.Quote)
      throw EConvertError(QStringLiteral("The CSV separator and the quote are the same character."));
  }

protected:
  void WriteBegin() override
  {
    Write(QByteArray(Utf8Bom));
    QString line;
    for (const TGridExportColumn& column : Columns())
      AppendCell(line, column.Title, &column == &Columns().front());
    Write(line + QLatin1String("\r\n"));
  }
  void WriteRecord() override
  {
    QString line;
    for (size_t i = 0; i < Fields().size(); ++i)
    {
      const QString text = GridExportCellText(*Fields()[i]);
      if (FSettings.Quote.isEmpty() && NeedsQuotes(text))
        throw EConvertError(QStringLiteral("The value of %1 in row %2 holds the separator or a line break, which a CSV file "
                                           "without a quote character cannot hold.")
                              .arg(Columns()[i].Title)
                              .arg(RowCount() + 1));
      AppendCell(line, text, i == 0);
    }
    Write(line + QLatin1String("\r\n"));
  }
  void WriteEnd() override {}

private:
  void AppendCell(QString& ALine, const QString& AValue, bool AFirst) const
  {
    if (!AFirst)
      ALine += FSettings.Separator;
    const QString& quote = FSettings.Quote;
    if (quote.isEmpty() || !NeedsQuotes(AValue))
      ALine += AValue;
    else
      ALine += quote + QString(AValue).replace(quote, quote + quote) + quote;
  }
  bool NeedsQuotes(const QString& AValue) const
  {
    const QChar separator = FSettings.Separator.front();
    const QChar quote = FSettings.Quote.isEmpty() ? QChar() : FSettings.Quote.front();
    for (QChar c : AValue)
      if ((c == quote && !quote.isNull()) || c == QLatin1Char('\r') || c == QLatin1Char('\n') ||
          (c == separator && FSettings.Separator.size() == 1))
        return true;
    return FSettings.Separator.size() > 1 && AValue.contains(FSettings.Separator);
  }

  TCSVExportSettings FSettings;
};

// An HTML document in UTF-8 with one table: the titles as its head, a row per record.
class THTMLExportWriter : public TGridExportWriter
{
public:
  using TGridExportWriter::TGridExportWriter;

protected:
  void WriteBegin() override
  {
    Write(QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>Data</title>\r\n</head>\r\n"
                         "<body>\r\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n<thead>\r\n<tr>"));
    for (const TGridExportColumn& column : Columns())
      Write(QLatin1String("<th>") + Escaped(column.Title) + QLatin1String("</th>"));
    Write(QStringLiteral("</tr>\r\n</thead>\r\n<tbody>\r\n"));
  }
  void WriteRecord() override
  {
    QString line = QStringLiteral("<tr>");
    for (const TField* field : Fields())
    {
      line += IsNumeric(*field) ? QLatin1String("<td align=\"right\">") : QLatin1String("<td>");
      line += Escaped(GridExportCellText(*field)) + QLatin1String("</td>");
    }
    Write(line + QLatin1String("</tr>\r\n"));
  }
  void WriteEnd() override { Write(QStringLiteral("</tbody>\r\n</table>\r\n</body>\r\n</html>\r\n")); }

private:
  static bool IsNumeric(const TField& AField) { return IsNumericFieldType(AField.DataType()); }
  // A line break is a break to the eye and, as character references, the characters
  // it was to a reader of the text: a CR written plainly would be read as LF.
  static QString Escaped(const QString& AText)
  {
    const QString escaped = AText.toHtmlEscaped();
    QString text;
    text.reserve(escaped.size());
    for (qsizetype i = 0; i < escaped.size(); ++i)
    {
      const QChar c = escaped[i];
      if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
        text += c;
      else if (c == QLatin1Char('\r') && i + 1 < escaped.size() && escaped[i + 1] == QLatin1Char('\n'))
        text += QLatin1String("&#13;");
      else
        text += c == QLatin1Char('\r') ? QLatin1String("&#13;<br>") : QLatin1String("&#10;<br>");
    }
    return text;
  }
};

QString JSONString(const QString& AText)
{
  QString text;
  text.reserve(AText.size() + 2);
  text += QLatin1Char('"');
  for (QChar c : AText)
  {
    switch (c.unicode())
    {
    case '"': text += QLatin1String("\\\""); break;
    case '\\': text += QLatin1String("\\\\"); break;
    case '\b': text += QLatin1String("\\b"); break;
    case '\f': text += QLatin1String("\\f"); break;
    case '\n': text += QLatin1String("\\n"); break;
    case '\r': text += QLatin1String("\\r"); break;
    case '\t': text += QLatin1String("\\t"); break;
    default:
      if (c.unicode() < 0x20)
        text += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
      else
        text += c;
    }
  }
  text += QLatin1Char('"');
  return text;
}

// The value as a JSON value: numbers as numbers with every digit they have, texts,
// dates and times as strings, bytes as Base64 strings, NULL as null.
QString JSONValue(const TField& AField)
{
  const QVariant value = AField.Value();
  if (value.isNull())
    return QStringLiteral("null");
  switch (AField.DataType())
  {
  case ftShortint:
  case ftSmallint:
  case ftInteger:
  case ftLargeint: return QString::number(value.toLongLong());
  case ftBCD:
  case ftFMTBcd: return value.value<TDecimal>().ToString();
  case ftFloat:
  {
    const double number = value.toDouble();
    if (!std::isfinite(number))
      return QStringLiteral("null");
    return AField.Precision() == SinglePrecision ? ShortestNumberText(float(number)) : ShortestNumberText(number);
  }
  case ftBoolean: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  case ftBytes:
  case ftVarBytes:
  case ftBlob: return JSONString(QString::fromLatin1(value.toByteArray().toBase64()));
  default: return JSONString(AField.AsString());
  }
}

// A JSON array of objects, one per record, keyed by the columns' titles; UTF-8.
class TJSONExportWriter : public TGridExportWriter
{
public:
  using TGridExportWriter::TGridExportWriter;

protected:
  void WriteBegin() override
  {
    FKeys.clear();
    for (const TGridExportColumn& column : Columns())
      FKeys.append(JSONString(column.Title) + QLatin1Char(':'));
    Write(QByteArray("["));
  }
  void WriteRecord() override
  {
    QString line = QLatin1String(RowCount() == 0 ? "\r\n{" : ",\r\n{");
    for (size_t i = 0; i < Fields().size(); ++i)
    {
      if (i > 0)
        line += QLatin1Char(',');
      line += FKeys[qsizetype(i)] + JSONValue(*Fields()[i]);
    }
    Write(line + QLatin1Char('}'));
  }
  void WriteEnd() override { Write(QByteArray("\r\n]\r\n")); }

private:
  QStringList FKeys;
};

// Rich text with one table: a bold title row, then a row per record. Characters beyond
// ASCII are Unicode escapes, so the file is plain ASCII.
class TRTFExportWriter : public TGridExportWriter
{
public:
  using TGridExportWriter::TGridExportWriter;
  QString AlteredNote() const override
  {
    return QStringLiteral("Control characters inside values are left out, as this file type cannot hold them (values changed: %1).");
  }

protected:
  void WriteBegin() override
  {
    FRowStart = QStringLiteral("\\trowd\\trgaph60");
    int right = 0;
    for (const TGridExportColumn& column : Columns())
    {
      // Pixels at 96 dots per inch in twips.
      right += qMax(column.Width, 16) * 15;
      FRowStart += QStringLiteral("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx%1").arg(right);
    }
    Write(QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs18\r\n"));
    QString row = FRowStart;
    for (const TGridExportColumn& column : Columns())
      row += QLatin1String("\\pard\\intbl{\\b ") + Escaped(column.Title) + QLatin1String("}\\cell");
    Write(row + QLatin1String("\\row\r\n"));
  }
  void WriteRecord() override
  {
    QString row = FRowStart;
    for (const TField* field : Fields())
    {
      bool leftOut = false;
      row += QLatin1String("\\pard\\intbl ") + Escaped(GridExportCellText(*field), &leftOut) + QLatin1String("\\cell");
      if (leftOut)
        CountAlteredValue();
    }
    Write(row + QLatin1String("\\row\r\n"));
  }
  void WriteEnd() override { Write(QByteArray("}\r\n")); }

private:
  // ALeftOut, when given, is set when a control character is left out.
  static QString Escaped(const QString& AText, bool* ALeftOut = nullptr)
  {
    QString text;
    for (qsizetype i = 0; i < AText.size(); ++i)
    {
      const QChar c = AText[i];
      if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
        text += QLatin1Char('\\') + c;
      else if (c == QLatin1Char('\r') && i + 1 < AText.size() && AText[i + 1] == QLatin1Char('\n'))
        continue;
      else if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
        text += QLatin1String("\\line ");
      else if (c == QLatin1Char('\t'))
        text += QLatin1String("\\tab ");
      else if (c.unicode() < 0x20)
      {
        if (ALeftOut)
          *ALeftOut = true;
      }
      else if (c.unicode() < 0x80)
        text += c;
      else
        // RTF reads the number as a signed 16-bit value; "?" stands for readers without Unicode.
        text += QStringLiteral("\\u%1?").arg(qint16(c.unicode()));
    }
    return text;
  }

  QString FRowStart;
};

} // namespace

TCSVExportSettings& CSVExportSettings()
{
  static TCSVExportSettings settings;
  return settings;
}

void TGridExportWriter::Begin(TDataSet& ADataSet, const std::vector<TGridExportColumn>& AColumns)
{
  FColumns = AColumns;
  FFields.clear();
  for (const TGridExportColumn& column : FColumns)
    FFields.push_back(&ADataSet.FieldByName(column.FieldName));
  FRowCount = 0;
  FAlteredValues = 0;
  WriteBegin();
}

void TGridExportWriter::WriteRow()
{
  WriteRecord();
  ++FRowCount;
}

void TGridExportWriter::End()
{
  WriteEnd();
  if (!FBuffer.isEmpty() && FDevice.write(FBuffer) != FBuffer.size())
    throw EWriteError(FDevice.errorString());
  FBuffer.clear();
}

void TGridExportWriter::Write(const QByteArray& ABytes)
{
  FBuffer += ABytes;
  if (FBuffer.size() < FlushSize)
    return;
  if (FDevice.write(FBuffer) != FBuffer.size())
    throw EWriteError(FDevice.errorString());
  FBuffer.clear();
}

std::unique_ptr<TGridExportWriter> CreateGridExportWriter(const QString& AExtension, QIODevice& ADevice)
{
  if (AExtension == QLatin1String(".gd"))
    return std::make_unique<TGridDataWriter>(ADevice);
  if (AExtension == QLatin1String(".txt"))
    return std::make_unique<TTextExportWriter>(ADevice);
  if (AExtension == QLatin1String(".csv"))
    return std::make_unique<TCSVExportWriter>(ADevice, CSVExportSettings());
  if (AExtension == QLatin1String(".htm"))
    return std::make_unique<THTMLExportWriter>(ADevice);
  if (AExtension == QLatin1String(".json"))
    return std::make_unique<TJSONExportWriter>(ADevice);
  if (AExtension == QLatin1String(".rtf"))
    return std::make_unique<TRTFExportWriter>(ADevice);
  if (AExtension == QLatin1String(".xls"))
    return std::make_unique<TXMLSpreadsheetExportWriter>(ADevice);
  if (AExtension == QLatin1String(".xlsx"))
    return std::make_unique<TXLSXExportWriter>(ADevice);
  return nullptr;
}

QString GridExportCellText(const TField& AField)
{
  if (AField.IsNull())
    return QString();
  // A field that says how it reads, names kept as the catalogue's bytes for one, is
  // written as that text, whole.
  if (AField.OnGetText)
    return AField.Text();
  switch (AField.DataType())
  {
  case ftMemo: return AField.AsString();
  case ftBytes:
  case ftVarBytes:
  case ftBlob: return QString::fromLatin1(AField.AsBytes().toHex().toUpper());
  default: return AField.DisplayText();
  }
}
