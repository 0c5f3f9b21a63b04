/*
 * Writes and reads grid data as lines of UTF-8 text with tabs between their parts: a signature
 * with a version, the number of columns, a line for each column, the rows, and an end line with
 * the row count. TGridDataWriter fills in the steps of the export writer. TGridDataReader reads
 * the head in its constructor, after which NextRow gives one decoded row at a time until the end
 * line. ImportGridData runs that reader and posts each row into a data set. Both directions share
 * the type names, the escapes and the NULL mark, so a change to one side needs the same change to
 * the other.
 */
#include "platform/DBGrid.GridData.h"

#include "platform/DataSet.h"
#include "platform/Firebird.Values.h"

#include <QIODevice>
#include <QStringDecoder>
#include <array>
#include <cmath>
#include <utility>

namespace {

const char Signature[] = "REREDURE GRID DATA";
const char Version[] = "1";
// No text value can be mistaken for this mark, because Escaped doubles backslashes: the text \N is
// written as \\N.
const QString NullText = QStringLiteral("\\N");
// A longer line is no line of a grid-data file that this program wrote for a value it can hold.
constexpr qint64 MaxLineLength = qint64(1) << 31;

// These names are stored in the files, so renaming one makes files that hold the old name
// unreadable.
constexpr std::array<std::pair<TFieldType, const char*>, 18> TypeNames{{
  {ftString, "ftString"}, {ftWideString, "ftWideString"}, {ftFixedChar, "ftFixedChar"}, {ftShortint, "ftShortint"},
  {ftSmallint, "ftSmallint"}, {ftInteger, "ftInteger"}, {ftLargeint, "ftLargeint"}, {ftBoolean, "ftBoolean"},
  {ftFloat, "ftFloat"}, {ftBCD, "ftBCD"}, {ftFMTBcd, "ftFMTBcd"}, {ftDate, "ftDate"}, {ftTime, "ftTime"},
  {ftDateTime, "ftDateTime"}, {ftBlob, "ftBlob"}, {ftMemo, "ftMemo"}, {ftBytes, "ftBytes"}, {ftVarBytes, "ftVarBytes"},
}};

// A type outside the table is written as ftUnknown, which the reader refuses.
QString TypeName(TFieldType AType)
{
  for (const auto& [type, name] : TypeNames)
    if (type == AType)
      return QLatin1String(name);
  return QStringLiteral("ftUnknown");
}

TFieldType TypeOfName(const QString& AName)
{
  for (const auto& [type, name] : TypeNames)
    if (AName == QLatin1String(name))
      return type;
  return ftUnknown;
}

bool IsBytesType(TFieldType AType)
{
  return AType == ftBytes || AType == ftVarBytes || AType == ftBlob;
}

// Tabs and line breaks separate values and rows, so inside a value they must not appear as
// themselves. The backslash is escaped too, which lets Unescape tell a real one from the start of
// an escape.
QString Escaped(const QString& AText)
{
  QString text;
  text.reserve(AText.size());
  for (QChar c : AText)
  {
    switch (c.unicode())
    {
    case '\\': text += QLatin1String("\\\\"); break;
    case '\t': text += QLatin1String("\\t"); break;
    case '\n': text += QLatin1String("\\n"); break;
    case '\r': text += QLatin1String("\\r"); break;
    default: text += c;
    }
  }
  return text;
}

// The text of an escaped value; false when an escape is not one of the four.
bool Unescape(const QString& AText, QString& AResult)
{
  AResult.clear();
  AResult.reserve(AText.size());
  for (qsizetype i = 0; i < AText.size(); ++i)
  {
    if (AText[i] != QLatin1Char('\\'))
    {
      AResult += AText[i];
      continue;
    }
    // Steps to the character after the backslash; a backslash at the very end has none and makes
    // the text invalid.
    if (++i == AText.size())
      return false;
    switch (AText[i].unicode())
    {
    case '\\': AResult += QLatin1Char('\\'); break;
    case 't': AResult += QLatin1Char('\t'); break;
    case 'n': AResult += QLatin1Char('\n'); break;
    case 'r': AResult += QLatin1Char('\r'); break;
    default: return false;
    }
  }
  return true;
}

QString ValueText(const TField& AField)
{
  const QVariant value = AField.Value();
  if (value.isNull())
    return NullText;
  switch (AField.DataType())
  {
  case ftFloat:
    // A single-precision value is narrowed first so that its digits are those of a float: 0.1 held
    // as a float and widened to double would otherwise need 0.10000000149011612.
    return AField.Precision() == SinglePrecision ? ShortestNumberText(float(value.toDouble())) : ShortestNumberText(value.toDouble());
  case ftBytes:
  case ftVarBytes:
  case ftBlob: return QString::fromLatin1(value.toByteArray().toHex());
  default: return Escaped(AField.ValueText(value));
  }
}

} // namespace

// QByteArray::fromHex skips characters that are no hex digits, so the result is turned back and
// compared: "0g12" gives the bytes 00 12, which read "0012", and is refused. An empty text gives
// an empty array, not nullopt.
std::optional<QByteArray> BytesOfHexText(const QString& AText)
{
  const QByteArray hex = AText.toLatin1();
  QByteArray bytes = QByteArray::fromHex(hex);
  if (hex.size() % 2 != 0 || bytes.toHex() != hex.toLower())
    return std::nullopt;
  return bytes;
}

void TGridDataWriter::WriteBegin()
{
  Write(QStringLiteral("%1\t%2\r\nCOLUMNS\t%3\r\n").arg(QLatin1String(Signature), QLatin1String(Version)).arg(Columns().size()));
  // Name and type go in through a single arg call, so a "%2" within a field name is not taken for
  // a place to fill.
  for (size_t i = 0; i < Columns().size(); ++i)
    Write(QStringLiteral("COLUMN\t%1\t%2\r\n").arg(Escaped(Columns()[i].FieldName), TypeName(Fields()[i]->DataType())));
}

void TGridDataWriter::WriteRecord()
{
  QString line = QStringLiteral("ROW");
  for (const TField* field : Fields())
    line += QLatin1Char('\t') + ValueText(*field);
  Write(line + QLatin1String("\r\n"));
}

void TGridDataWriter::WriteEnd()
{
  // The count lets the reader notice a file that lost or gained rows.
  Write(QStringLiteral("END\t%1\r\n").arg(RowCount()));
}

TGridDataReader::TGridDataReader(QIODevice& ADevice) : FDevice(ADevice)
{
  const QStringList signature = ReadLine();
  if (signature.size() != 2 || signature[0] != QLatin1String(Signature))
    Fail(QStringLiteral("This is no grid data file."));
  if (signature[1] != QLatin1String(Version))
    Fail(QStringLiteral("Grid data files of version %1 cannot be read.").arg(signature[1]));
  const QStringList count = ReadLine();
  bool ok = false;
  // ok stays false when the line has the wrong shape, so the one test below covers both a wrong
  // line and a bad number.
  const int columns = count.size() == 2 && count[0] == QLatin1String("COLUMNS") ? count[1].toInt(&ok) : 0;
  if (!ok || columns < 1)
    Fail(QStringLiteral("The number of columns is missing."));
  for (int i = 0; i < columns; ++i)
  {
    const QStringList fields = ReadLine();
    TGridDataColumn column;
    // The size is tested before the parts are used, and Unescape fills column.Name as part of the
    // condition.
    if (fields.size() != 3 || fields[0] != QLatin1String("COLUMN") || !Unescape(fields[1], column.Name) || column.Name.isEmpty())
      Fail(QStringLiteral("Column %1 is not described.").arg(i + 1));
    column.DataType = TypeOfName(fields[2]);
    if (column.DataType == ftUnknown)
      Fail(QStringLiteral("Column %1 has the unknown type \"%2\".").arg(column.Name, fields[2]));
    FColumns.push_back(column);
  }
}

QStringList TGridDataReader::ReadLine()
{
  // Counted before reading, so that Fail names the line being read.
  ++FLine;
  QByteArray line;
  while (true)
  {
    char c = 0;
    if (!FDevice.getChar(&c))
    {
      // The last line may lack its line feed; only an end of file with nothing read is an error.
      if (line.isEmpty())
        Fail(QStringLiteral("The file ends too early."));
      break;
    }
    if (c == '\n')
      break;
    line += c;
    if (line.size() > MaxLineLength)
      Fail(QStringLiteral("The line is too long."));
  }
  // A carriage return within a value is written as an escape, so one at the end belongs to the
  // line break.
  if (line.endsWith('\r'))
    line.chop(1);
  // Bytes of another character set would come in as replacement characters unnoticed.
  QStringDecoder decoder(QStringDecoder::Utf8);
  // The decoding happens on conversion to QString, so hasError can only be asked afterwards.
  const QString text = decoder.decode(line);
  if (decoder.hasError())
    Fail(QStringLiteral("The line is no UTF-8 text."));
  // Even an empty line gives a list with one empty part, which is why NextRow may use fields[0]
  // unchecked.
  return text.split(QLatin1Char('\t'));
}

// Always throws. The callers rely on this and go on as if the tested condition held.
void TGridDataReader::Fail(const QString& AMessage) const
{
  throw EGridDataError(QStringLiteral("Line %1: %2").arg(FLine).arg(AMessage));
}

void TGridDataReader::FailValue(const QString& AText, int AColumn, const char* AKind) const
{
  Fail(QStringLiteral("Row %1, column %2: \"%3\" is no %4.").arg(FRow).arg(FColumns[size_t(AColumn)].Name, AText.left(40), QLatin1String(AKind)));
}

// Gives false at the end line and on later calls, without reading further. AValues is replaced
// only once the row's word and number of values are right.
bool TGridDataReader::NextRow(QVariantList& AValues)
{
  if (FEnded)
    return false;
  const QStringList fields = ReadLine();
  if (fields[0] == QLatin1String("END"))
  {
    bool ok = false;
    const qint64 rows = fields.size() == 2 ? fields[1].toLongLong(&ok) : -1;
    if (!ok || rows != FRow)
      Fail(QStringLiteral("The file ends after row %1, but says it holds %2 rows.").arg(FRow).arg(fields.value(1)));
    FEnded = true;
    return false;
  }
  // Counted before the checks, so that messages name the row at hand; at the end line FRow is the
  // number of rows read.
  ++FRow;
  if (fields[0] != QLatin1String("ROW"))
    Fail(QStringLiteral("Row %1 is expected.").arg(FRow));
  if (fields.size() != qsizetype(FColumns.size()) + 1)
    Fail(QStringLiteral("Row %1 has %2 values for %3 columns.").arg(FRow).arg(fields.size() - 1).arg(FColumns.size()));
  AValues.clear();
  for (int i = 0; i < int(FColumns.size()); ++i)
    AValues.append(Decode(fields[i + 1], i));
  return true;
}

// NULL becomes an invalid QVariant, while an empty part in a text column is an empty string.
// FailValue throws, so a value that cannot be read never gets past its case.
QVariant TGridDataReader::Decode(const QString& AText, int AColumn) const
{
  if (AText == NullText)
    return QVariant();
  const TFieldType type = FColumns[size_t(AColumn)].DataType;
  bool ok = true;
  switch (type)
  {
  case ftShortint:
  case ftSmallint:
  case ftInteger:
  case ftLargeint:
  {
    const qint64 value = AText.toLongLong(&ok);
    if (!ok)
      FailValue(AText, AColumn, "integer");
    return value;
  }
  case ftBCD:
  case ftFMTBcd:
    try
    {
      return QVariant::fromValue(TDecimal::FromString(AText));
    }
    catch (const Exception&)
    {
      // The throw also keeps control from running on into the ftFloat case.
      FailValue(AText, AColumn, "decimal number");
    }
  case ftFloat:
  {
    const double value = AText.toDouble(&ok);
    // NaN and infinity, which the server refuses as text, would be stored as a double.
    if (!ok || !std::isfinite(value))
      FailValue(AText, AColumn, "number");
    return value;
  }
  case ftBoolean:
    // The words are compared exactly: "true" in small letters is refused.
    if (AText != QLatin1String("True") && AText != QLatin1String("False"))
      FailValue(AText, AColumn, "Boolean");
    return AText == QLatin1String("True");
  case ftDate:
  {
    const QDate date = QDate::fromString(AText, Qt::ISODate);
    if (!date.isValid())
      FailValue(AText, AColumn, "date");
    return date;
  }
  case ftTime:
  {
    const std::optional<TFirebirdTime> time = TFirebirdTime::FromString(AText);
    if (!time)
      FailValue(AText, AColumn, "time");
    return QVariant::fromValue(*time);
  }
  case ftDateTime:
  {
    const std::optional<TFirebirdTimeStamp> stamp = TFirebirdTimeStamp::FromString(AText);
    // A stamp that can be read but holds no valid date is refused as well.
    if (!stamp || !stamp->Date.isValid())
      FailValue(AText, AColumn, "time stamp");
    return QVariant::fromValue(*stamp);
  }
  default:
    if (IsBytesType(type))
    {
      const std::optional<QByteArray> bytes = BytesOfHexText(AText);
      if (!bytes)
        FailValue(AText, AColumn, "hexadecimal text");
      return *bytes;
    }
    QString text;
    if (!Unescape(AText, text))
      FailValue(AText, AColumn, "text");
    return text;
  }
}

// With AFromFirst the rows overwrite the records from the first one on, and rows beyond the last
// record are appended; otherwise all are added. After an error only the record being edited is
// cancelled: rows posted before it are not taken back here.
void ImportGridData(QIODevice& ADevice, TDataSet& ADataSet, bool AFromFirst)
{
  const auto cancel = [&] {
    if (ADataSet.State() == dsInsert || ADataSet.State() == dsEdit)
      ADataSet.Cancel();
  };
  // Runs parallel to the reader's columns. A null entry marks a column whose values are read but
  // not stored, which keeps the indexes equal to those of values.
  std::vector<TField*> fields;
  try
  {
    TGridDataReader reader(ADevice);
    for (const TGridDataColumn& column : reader.Columns())
    {
      TField* field = ADataSet.FindField(column.Name);
      if (!field)
        throw EGridDataError(QStringLiteral("The grid has no column %1.").arg(column.Name));
      // A computed column, or one shown beside the table's own, is the server's to fill.
      fields.push_back(field->ReadOnly() ? nullptr : field);
    }
    if (AFromFirst)
    {
      cancel();
      ADataSet.First();
    }
    QVariantList values;
    while (reader.NextRow(values))
    {
      // Without AFromFirst, a record already being inserted when the import starts takes the first
      // row.
      if (ADataSet.State() != dsInsert)
      {
        // With 3 records and 5 rows, the first 3 rows edit records and the last 2 are appended.
        if (AFromFirst && !ADataSet.Eof() && !ADataSet.IsEmpty())
          ADataSet.Edit();
        else
          ADataSet.Append();
      }
      for (size_t i = 0; i < fields.size(); ++i)
      {
        if (!fields[i])
          continue;
        try
        {
          fields[i]->SetValue(values[qsizetype(i)]);
        }
        catch (const Exception& e)
        {
          // The message gains the row and column, which the field's own error need not name.
          throw EGridDataError(QStringLiteral("Row %1, column %2: %3").arg(reader.Row()).arg(fields[i]->FieldName(), e.Message()));
        }
      }
      try
      {
        ADataSet.Post();
      }
      catch (const Exception& e)
      {
        throw EGridDataError(QStringLiteral("Row %1: %2").arg(reader.Row()).arg(e.Message()));
      }
      if (AFromFirst)
        ADataSet.Next();
    }
    // Drops a record still open after the last row, such as an insert begun before the import of a
    // file without rows.
    cancel();
  }
  catch (...)
  {
    cancel();
    throw;
  }
}
