#include "platform/DataSet.h"

#include "platform/DataSetFilter.h"
#include "platform/DataSource.h"
#include "platform/FileError.h"
#include "platform/Firebird.Values.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QTime>
#include <algorithm>
#include <cstring>

namespace {

enum TStorage { skInt32, skInt64, skDouble, skDate, skTime, skDateTime, skText, skBytes, skBlob };

TStorage StorageOf(TFieldType AType)
{
  switch (AType)
  {
  case ftShortint:
  case ftSmallint:
  case ftInteger:
  case ftBoolean: return skInt32;
  case ftLargeint:
  case ftBCD:
  case ftFMTBcd: return skInt64;
  case ftFloat: return skDouble;
  case ftDate: return skDate;
  case ftTime: return skTime;
  case ftDateTime: return skDateTime;
  case ftBytes:
  case ftVarBytes: return skBytes;
  case ftBlob:
  case ftMemo: return skBlob;
  default: return skText;
  }
}

int FixedSize(TStorage AStorage)
{
  switch (AStorage)
  {
  case skInt32:
  case skDate:
  case skTime: return 4;
  case skInt64:
  case skDouble:
  case skDateTime: return 8;
  default: return -1;
  }
}

// A BLOB is stored as a reference the data set resolves, or as its value.
constexpr char BlobReference = 0;
constexpr char BlobValue = 1;

// A BLOB of the record being edited that has not been read: it is read when its value
// is asked for, and posted as the reference it was.
struct TBlobReference
{
  quint64 Id;
};

template <typename T>
T Read(const char* AData)
{
  T value;
  std::memcpy(&value, AData, sizeof(T));
  return value;
}

template <typename T>
void Append(QByteArray& ABuffer, T AValue)
{
  ABuffer.append(reinterpret_cast<const char*>(&AValue), sizeof(T));
}

quint64 ReadLength(const char*& AData)
{
  quint64 value = 0;
  int shift = 0;
  for (;;)
  {
    const quint8 byte = quint8(*AData++);
    value |= quint64(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0)
      return value;
    shift += 7;
  }
}

int NullBytes(int AFieldCount)
{
  return (AFieldCount + 7) / 8;
}

QString FieldNotFound(const QString& AName)
{
  return QStringLiteral("Field '%1' not found").arg(AName);
}

// Types a persistent field may stand for: texts of any kind, integers up to 32 bits,
// otherwise its own type.
int TypeFamily(TFieldType AType)
{
  switch (AType)
  {
  case ftString:
  case ftWideString:
  case ftFixedChar: return ftString;
  case ftShortint:
  case ftSmallint:
  case ftInteger: return ftInteger;
  default: return AType;
  }
}

QString FieldTypeText(TFieldType AType)
{
  static const char* const names[] = {"Unknown", "String", "WideString", "FixedChar", "Shortint", "Smallint", "Integer",
                                      "LargeInt", "Boolean", "Float", "BCD", "FMTBcd", "Date", "Time", "DateTime",
                                      "Blob", "Memo", "Bytes", "VarBytes"};
  static_assert(std::size(names) == ftVarBytes + 1);
  return QLatin1String(names[AType]);
}

// Date and time formats in the platform's letters ("yyyy-mm-dd hh:nn:ss") as Qt's.
QString QtDateTimeFormat(const QString& AFormat)
{
  QString result;
  bool afterHour = false;
  for (qsizetype i = 0; i < AFormat.size();)
  {
    const QChar c = AFormat[i];
    qsizetype run = 1;
    while (i + run < AFormat.size() && AFormat[i + run].toLower() == c.toLower())
      ++run;
    const QChar lower = c.toLower();
    if (c == QLatin1Char('"') || c == QLatin1Char('\''))
    {
      const qsizetype end = AFormat.indexOf(c, i + 1);
      const QString literal = AFormat.mid(i + 1, end < 0 ? -1 : end - i - 1);
      result += QLatin1Char('\'') + QString(literal).replace(QLatin1String("'"), QLatin1String("''")) + QLatin1Char('\'');
      i = end < 0 ? AFormat.size() : end + 1;
      continue;
    }
    if (lower == QLatin1Char('m'))
      result += QString(run, afterHour ? QLatin1Char('m') : QLatin1Char('M'));
    else if (lower == QLatin1Char('n'))
      result += QString(run, QLatin1Char('m'));
    else if (lower == QLatin1Char('h'))
      result += QString(run, QLatin1Char('H'));
    else if (lower == QLatin1Char('y') || lower == QLatin1Char('d') || lower == QLatin1Char('s') || lower == QLatin1Char('z'))
      result += QString(run, lower);
    else if (c.isLetter())
      result += QLatin1Char('\'') + AFormat.mid(i, run) + QLatin1Char('\'');
    else
      result += AFormat.mid(i, run);
    if (lower == QLatin1Char('h'))
      afterHour = true;
    else if (c.isLetter() && lower != QLatin1Char('m'))
      afterHour = false;
    i += run;
  }
  return result;
}

} // namespace

// --- record store ------------------------------------------------------------------

// Records live back to back in large blocks; a changed record is written anew and its
// old bytes stay unused until the data set closes.
class TRecordStore
{
public:
  TBookmark Add(const QByteArray& ARecord)
  {
    FSlots.push_back({Place(ARecord), quint32(ARecord.size())});
    return TBookmark(FSlots.size() - 1);
  }
  QByteArray Get(TBookmark ABookmark) const
  {
    const TSlot& slot = FSlots.at(size_t(ABookmark));
    return QByteArray::fromRawData(slot.Data, qsizetype(slot.Size));
  }
  const char* Data(TBookmark ABookmark) const { return FSlots[size_t(ABookmark)].Data; }
  void Replace(TBookmark ABookmark, const QByteArray& ARecord)
  {
    FSlots.at(size_t(ABookmark)) = {Place(ARecord), quint32(ARecord.size())};
  }
  qint64 Count() const { return qint64(FSlots.size()); }
  void Clear()
  {
    FSlots.clear();
    FBlocks.clear();
    FUsed = BlockSize;
  }

private:
  static constexpr size_t BlockSize = 256 * 1024;
  struct TSlot
  {
    const char* Data;
    quint32 Size;
  };

  const char* Place(const QByteArray& ARecord)
  {
    const size_t size = size_t(ARecord.size());
    if (size == 0)
      return "";
    char* target;
    if (size > BlockSize / 4)
    {
      FLarge.push_back(std::make_unique<char[]>(size));
      target = FLarge.back().get();
    }
    else
    {
      if (FUsed + size > BlockSize)
      {
        FBlocks.push_back(std::make_unique<char[]>(BlockSize));
        FUsed = 0;
      }
      target = FBlocks.back().get() + FUsed;
      FUsed += size;
    }
    std::memcpy(target, ARecord.constData(), size);
    return target;
  }

  std::vector<TSlot> FSlots;
  std::vector<std::unique_ptr<char[]>> FBlocks;
  std::vector<std::unique_ptr<char[]>> FLarge;
  size_t FUsed = BlockSize;
};

// --- TFieldDefs -----------------------------------------------------------------------

TFieldDef& TFieldDefs::Add(const QString& AName, TFieldType ADataType, int ASize, bool ARequired)
{
  TFieldDef def;
  def.Name = AName;
  def.DataType = ADataType;
  def.Size = ASize;
  def.Required = ARequired;
  FItems.push_back(def);
  return FItems.back();
}

int TFieldDefs::IndexOf(const QString& AName) const
{
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].Name.compare(AName, Qt::CaseInsensitive) == 0)
      return int(i);
  return -1;
}

// --- TRecordWriter ----------------------------------------------------------------------

TRecordWriter::TRecordWriter(const TFieldDefs& ADefs) : FDefs(ADefs)
{
  FBuffer = QByteArray(NullBytes(ADefs.Count()), '\0');
}

void TRecordWriter::NextField(bool ANull)
{
  if (ANull)
    FBuffer[FField / 8] = char(FBuffer[FField / 8] | (1 << (FField % 8)));
  ++FField;
}

void TRecordWriter::AddLength(qsizetype ALength)
{
  quint64 value = quint64(ALength);
  do
  {
    quint8 byte = value & 0x7F;
    value >>= 7;
    if (value)
      byte |= 0x80;
    FBuffer.append(char(byte));
  } while (value);
}

void TRecordWriter::AddNull()
{
  NextField(true);
}

void TRecordWriter::AddInteger(qint64 AValue)
{
  if (StorageOf(FDefs.Items(FField).DataType) == skInt32)
    Append(FBuffer, qint32(AValue));
  else
    Append(FBuffer, qint64(AValue));
  NextField(false);
}

void TRecordWriter::AddFloat(double AValue)
{
  Append(FBuffer, AValue);
  NextField(false);
}

void TRecordWriter::AddDateTime(qint64 AJulianDay, int AMilliseconds)
{
  const TStorage storage = StorageOf(FDefs.Items(FField).DataType);
  if (storage != skTime)
    Append(FBuffer, qint32(AJulianDay));
  if (storage != skDate)
    Append(FBuffer, qint32(AMilliseconds));
  NextField(false);
}

void TRecordWriter::AddText(const QByteArray& AUtf8)
{
  if (StorageOf(FDefs.Items(FField).DataType) == skBlob)
    FBuffer.append(BlobValue);
  AddLength(AUtf8.size());
  FBuffer.append(AUtf8);
  NextField(false);
}

void TRecordWriter::AddBytes(const QByteArray& ABytes)
{
  AddText(ABytes);
}

void TRecordWriter::AddBlobReference(quint64 AId)
{
  FBuffer.append(BlobReference);
  AddLength(sizeof(AId));
  Append(FBuffer, AId);
  NextField(false);
}

void TRecordWriter::AddValue(const QVariant& AValue)
{
  if (AValue.isNull())
    return AddNull();
  if (AValue.metaType() == QMetaType::fromType<TBlobReference>())
    return AddBlobReference(AValue.value<TBlobReference>().Id);
  const TFieldDef& def = FDefs.Items(FField);
  switch (def.DataType)
  {
  case ftBoolean: return AddInteger(AValue.toBool() ? 1 : 0);
  case ftBCD:
  case ftFMTBcd: return AddInteger(AValue.value<TDecimal>().Rescaled(def.Scale).Value);
  case ftFloat: return AddFloat(AValue.toDouble());
  case ftDate: return AddDateTime(AValue.toDate().toJulianDay(), 0);
  case ftTime: return AddDateTime(0, AValue.toTime().msecsSinceStartOfDay());
  case ftDateTime:
  {
    const QDateTime stamp = AValue.toDateTime();
    return AddDateTime(stamp.date().toJulianDay(), stamp.time().msecsSinceStartOfDay());
  }
  case ftBytes:
  case ftVarBytes:
  case ftBlob: return AddBytes(AValue.toByteArray());
  default:
    if (StorageOf(def.DataType) == skInt32 || StorageOf(def.DataType) == skInt64)
      return AddInteger(AValue.toLongLong());
    return AddText(AValue.toString().toUtf8());
  }
}

QByteArray TRecordWriter::Take()
{
  QByteArray result = std::move(FBuffer);
  FBuffer = QByteArray(NullBytes(FDefs.Count()), '\0');
  FField = 0;
  return result;
}

namespace {

QVariant ConvertFieldValue(const TFieldDef& ADef, const QVariant& AValue)
{
  if (AValue.isNull() || (AValue.typeId() == QMetaType::QString && AValue.toString().isEmpty() && !(ADef.DataType == ftBlob || ADef.DataType == ftMemo) &&
                          StorageOf(ADef.DataType) != skText && StorageOf(ADef.DataType) != skBytes))
    return QVariant();
  const auto invalid = [&](const char* AKind) {
    return EDatabaseError(QStringLiteral("'%1' is not a valid %2").arg(AValue.toString(), QLatin1String(AKind)));
  };
  const bool isText = AValue.typeId() == QMetaType::QString;
  const bool isDecimal = AValue.metaType() == QMetaType::fromType<TDecimal>();
  switch (ADef.DataType)
  {
  case ftShortint:
  case ftSmallint:
  case ftInteger:
  case ftLargeint:
  {
    bool ok = false;
    qint64 value = 0;
    if (isDecimal)
    {
      const TDecimal decimal = AValue.value<TDecimal>();
      ok = decimal.Rescaled(0).ToDouble() == decimal.ToDouble();
      value = decimal.Rescaled(0).Value;
    }
    else if (AValue.typeId() == QMetaType::Double)
    {
      const double number = AValue.toDouble();
      ok = number == double(qint64(number));
      value = qint64(number);
    }
    else
      value = (isText ? AValue.toString().trimmed() : AValue.toString()).toLongLong(&ok);
    const qint64 limit = ADef.DataType == ftShortint ? 127 : ADef.DataType == ftSmallint ? 32767 : ADef.DataType == ftInteger ? 2147483647 : -1;
    if (!ok || (limit > 0 && (value > limit || value < -limit - 1)))
      throw invalid("integer value");
    return ADef.DataType == ftLargeint ? QVariant(value) : QVariant(int(value));
  }
  case ftBoolean:
  {
    if (!isText)
      return AValue.toBool();
    const QString text = AValue.toString().trimmed();
    for (const char* yes : {"true", "1", "yes", "t"})
      if (text.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0)
        return true;
    for (const char* no : {"false", "0", "no", "f"})
      if (text.compare(QLatin1String(no), Qt::CaseInsensitive) == 0)
        return false;
    throw invalid("Boolean value");
  }
  case ftFloat:
  {
    bool ok = false;
    const double value = isDecimal ? AValue.value<TDecimal>().ToDouble()
                                   : (isText ? AValue.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok) : AValue.toDouble(&ok));
    if (!ok && !isDecimal)
      throw invalid("floating point value");
    return value;
  }
  case ftBCD:
  case ftFMTBcd:
    try
    {
      const TDecimal value = isDecimal ? AValue.value<TDecimal>()
                                       : TDecimal::FromString(AValue.typeId() == QMetaType::Double ? QString::number(AValue.toDouble(), 'f', ADef.Scale)
                                                                                                   : AValue.toString().trimmed());
      return QVariant::fromValue(value.Rescaled(ADef.Scale));
    }
    catch (const Exception&)
    {
      throw invalid("BCD value");
    }
  case ftDate:
  case ftTime:
  case ftDateTime:
  {
    QDateTime stamp;
    if (AValue.typeId() == QMetaType::QDateTime)
      stamp = AValue.toDateTime();
    else if (AValue.typeId() == QMetaType::QDate)
      stamp = QDateTime(AValue.toDate(), QTime(0, 0), Qt::UTC);
    else if (AValue.typeId() == QMetaType::QTime)
      stamp = QDateTime(QDate(1899, 12, 30), AValue.toTime(), Qt::UTC);
    else
    {
      const QString text = AValue.toString().trimmed();
      for (const char* format : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss"})
        if (!stamp.isValid())
          stamp = QDateTime::fromString(text, QLatin1String(format));
      if (!stamp.isValid())
        for (const char* format : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm"})
          if (QTime time = QTime::fromString(text, QLatin1String(format)); time.isValid() && !stamp.isValid())
            stamp = QDateTime(QDate(1899, 12, 30), time, Qt::UTC);
    }
    if (!stamp.isValid())
      throw invalid(ADef.DataType == ftDate ? "date" : ADef.DataType == ftTime ? "time" : "date and time");
    if (ADef.DataType == ftDate)
      return stamp.date();
    if (ADef.DataType == ftTime)
      return stamp.time();
    return QDateTime(stamp.date(), stamp.time(), Qt::UTC);
  }
  case ftBytes:
  case ftVarBytes:
  case ftBlob:
    return AValue.typeId() == QMetaType::QByteArray ? AValue : QVariant(AValue.toString().toUtf8());
  default:
    return AValue.typeId() == QMetaType::QByteArray ? QVariant(QString::fromUtf8(AValue.toByteArray())) : QVariant(AValue.toString());
  }
}

TFieldDef FieldDefOfType(TFieldType AType)
{
  TFieldDef def;
  def.DataType = AType;
  return def;
}

} // namespace

// --- TField -----------------------------------------------------------------------------

TField::TField(TDataSet& ADataSet, const TFieldDef& ADef, int AIndex) : FDataSet(ADataSet), FDef(ADef), FIndex(AIndex)
{
}

void TField::Bind(const TFieldDef& ADef, int AIndex)
{
  const TFieldType type = FDef.DataType;
  FDef = ADef;
  FDef.DataType = type;
  FIndex = AIndex;
}

void TField::SetVisible(bool AValue)
{
  if (FVisible == AValue)
    return;
  FVisible = AValue;
  FDataSet.FieldVisibilityChanged();
}

bool TField::IsNull() const
{
  return Value().isNull();
}

QVariant TField::Value() const
{
  return FDataSet.CurrentValue(FIndex);
}

void TField::SetValue(const QVariant& AValue)
{
  if (FReadOnly)
    throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(DisplayName()));
  FDataSet.SetCurrentValue(FIndex, Converted(AValue));
  if (OnChange)
    OnChange(*this);
}

QVariant TField::Converted(const QVariant& AValue) const
{
  return ConvertFieldValue(FDef, AValue);
}

QString TField::ValueText(const QVariant& AValue) const
{
  if (AValue.isNull())
    return QString();
  switch (FDef.DataType)
  {
  case ftBoolean: return AValue.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  case ftFloat: return QString::number(AValue.toDouble(), 'g', 15);
  case ftBCD:
  case ftFMTBcd: return AValue.value<TDecimal>().ToString();
  case ftDate: return AValue.toDate().toString(QStringLiteral("yyyy-MM-dd"));
  case ftTime: return AValue.toTime().toString(QStringLiteral("HH:mm:ss"));
  case ftDateTime: return AValue.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  case ftBytes:
  case ftVarBytes:
  case ftBlob: return QString::fromLatin1(AValue.toByteArray());
  default: return AValue.toString();
  }
}

QString TField::AsString() const
{
  return ValueText(Value());
}

QVariant TField::ValueAs(TFieldType AType) const
{
  const QVariant value = Value();
  return value.isNull() ? value : ConvertFieldValue(FieldDefOfType(AType), value);
}

int TField::AsInteger() const
{
  return ValueAs(ftInteger).toInt();
}

qint64 TField::AsLargeInt() const
{
  return ValueAs(ftLargeint).toLongLong();
}

double TField::AsFloat() const
{
  return ValueAs(ftFloat).toDouble();
}

bool TField::AsBoolean() const
{
  return ValueAs(ftBoolean).toBool();
}

QDateTime TField::AsDateTime() const
{
  return ValueAs(ftDateTime).toDateTime();
}

QByteArray TField::AsBytes() const
{
  const QVariant value = Value();
  if (value.typeId() == QMetaType::QByteArray)
    return value.toByteArray();
  return value.isNull() ? QByteArray() : AsString().toUtf8();
}

QString TField::DisplayText() const
{
  const QVariant value = Value();
  QString text;
  if (!FDisplayFormat.isEmpty() && !value.isNull() && (FDef.DataType == ftDate || FDef.DataType == ftTime || FDef.DataType == ftDateTime))
  {
    const QString format = QtDateTimeFormat(FDisplayFormat);
    if (FDef.DataType == ftDate)
      text = value.toDate().toString(format);
    else if (FDef.DataType == ftTime)
      text = value.toTime().toString(format);
    else
      text = value.toDateTime().toString(format);
  }
  else
    text = ValueText(value);
  if (OnGetText)
    OnGetText(const_cast<TField&>(*this), text, true);
  return text;
}

QString TField::Text() const
{
  QString text = AsString();
  if (OnGetText)
    OnGetText(const_cast<TField&>(*this), text, false);
  return text;
}

void TBlobField::LoadFromStream(QIODevice& AStream)
{
  SetAsBytes(AStream.readAll());
}

void TBlobField::SaveToStream(QIODevice& AStream) const
{
  const QByteArray bytes = AsBytes();
  if (AStream.write(bytes) != bytes.size())
    throw EDatabaseError(QStringLiteral("Cannot write the value of field '%1': %2").arg(DisplayName(), AStream.errorString()));
}

void TBlobField::LoadFromFile(const QString& AFileName)
{
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EFOpenError(AFileName, file.errorString());
  LoadFromStream(file);
}

void TBlobField::SaveToFile(const QString& AFileName) const
{
  QFile file(AFileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EFCreateError(AFileName, file.errorString());
  SaveToStream(file);
}

namespace {

// The bytes of a field in memory; what was written goes into the field on close.
class TBlobStream : public QBuffer
{
public:
  TBlobStream(TField& AField, TBlobStreamMode AMode) : FField(AField), FWrites(AMode != bmRead)
  {
    if (AMode != bmWrite)
      setData(AField.AsBytes());
    open(AMode == bmRead ? QIODevice::ReadOnly : QIODevice::ReadWrite);
  }
  ~TBlobStream() override
  {
    // Cannot fail here: the data set was checked to be editing and the field to be
    // writable when the stream was made, and every byte string is a valid BLOB.
    try
    {
      TBlobStream::close();
    }
    catch (...)
    {
    }
  }
  void close() override
  {
    if (isOpen() && FWrites)
    {
      FWrites = false;
      if (FField.DataType() == ftMemo)
        FField.SetAsString(QString::fromUtf8(data()));
      else
        FField.SetAsBytes(data());
    }
    QBuffer::close();
  }

private:
  TField& FField;
  bool FWrites;
};

} // namespace

std::unique_ptr<QIODevice> TDataSet::CreateBlobStream(TField& AField, TBlobStreamMode AMode)
{
  CheckActive();
  if (AMode != bmRead)
  {
    CheckEditing();
    if (AField.ReadOnly())
      throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(AField.DisplayName()));
  }
  return std::make_unique<TBlobStream>(AField, AMode);
}

std::unique_ptr<TField> CreateField(TDataSet& ADataSet, const TFieldDef& ADef, int AIndex)
{
  switch (ADef.DataType)
  {
  case ftString:
  case ftFixedChar: return std::make_unique<TStringField>(ADataSet, ADef, AIndex);
  case ftWideString: return std::make_unique<TWideStringField>(ADataSet, ADef, AIndex);
  case ftShortint: return std::make_unique<TShortintField>(ADataSet, ADef, AIndex);
  case ftSmallint: return std::make_unique<TSmallintField>(ADataSet, ADef, AIndex);
  case ftInteger: return std::make_unique<TIntegerField>(ADataSet, ADef, AIndex);
  case ftLargeint: return std::make_unique<TLargeintField>(ADataSet, ADef, AIndex);
  case ftBoolean: return std::make_unique<TBooleanField>(ADataSet, ADef, AIndex);
  case ftFloat: return std::make_unique<TFloatField>(ADataSet, ADef, AIndex);
  case ftBCD: return std::make_unique<TBCDField>(ADataSet, ADef, AIndex);
  case ftFMTBcd: return std::make_unique<TFMTBCDField>(ADataSet, ADef, AIndex);
  case ftDate: return std::make_unique<TDateField>(ADataSet, ADef, AIndex);
  case ftTime: return std::make_unique<TTimeField>(ADataSet, ADef, AIndex);
  case ftDateTime: return std::make_unique<TDateTimeField>(ADataSet, ADef, AIndex);
  case ftBytes: return std::make_unique<TBytesField>(ADataSet, ADef, AIndex);
  case ftVarBytes: return std::make_unique<TVarBytesField>(ADataSet, ADef, AIndex);
  case ftBlob: return std::make_unique<TBlobField>(ADataSet, ADef, AIndex);
  case ftMemo: return std::make_unique<TMemoField>(ADataSet, ADef, AIndex);
  default: return std::make_unique<TField>(ADataSet, ADef, AIndex);
  }
}

// --- TDataSet ---------------------------------------------------------------------------

TDataSet::TDataSet() : FRecords(std::make_unique<TRecordStore>())
{
}

TDataSet::~TDataSet()
{
  for (TDataSource* source : std::vector<TDataSource*>(FDataSources))
    source->DataSetGone();
}

void TDataSet::CheckActive() const
{
  if (!Active())
    throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::CheckEditing() const
{
  if (FState != dsEdit && FState != dsInsert)
    throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
}

void TDataSet::SetState(TDataSetState AState)
{
  if (FState == AState)
    return;
  FState = AState;
  DataEvent(deUpdateState);
}

void TDataSet::DataEvent(TDataEvent AEvent, TField* AField)
{
  if (AEvent != deUpdateState && AEvent != deUpdateRecord && ControlsDisabled())
  {
    FChangedWhileDisabled = true;
    return;
  }
  for (TDataSource* source : std::vector<TDataSource*>(FDataSources))
    source->DataEvent(AEvent, AField);
}

void TDataSet::AddDataSource(TDataSource* ASource)
{
  FDataSources.push_back(ASource);
}

void TDataSet::RemoveDataSource(TDataSource* ASource)
{
  FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), ASource), FDataSources.end());
}

void TDataSet::FieldVisibilityChanged()
{
  DataEvent(deLayoutChange);
}

void TDataSet::Open()
{
  if (Active())
    return;
  if (BeforeOpen)
    BeforeOpen(*this);
  try
  {
    InternalOpen();
    CreateFields();
    if (!FFilter.trimmed().isEmpty())
      FFilterExpression = std::make_unique<TFilterExpression>(FFilter, [this](const QString& AName) { return FFieldDefs.IndexOf(AName); });
    FBof = FEof = true;
    FPosition = -1;
    FState = dsBrowse;
    if (!FIndexFieldNames.isEmpty() && !FForwardOnly)
      while (InternalFetch(true))
        ;
    else
      InternalFetch(false);
    RebuildView();
    MoveTo(FView.empty() ? -1 : 0, false);
    FBof = true;
    FEof = FView.empty();
    FForwardRecNo = FView.empty() ? 0 : 1;
  }
  catch (...)
  {
    FState = dsInactive;
    DropDefaultFields();
    FView.clear();
    FRecords->Clear();
    InternalClose();
    throw;
  }
  FState = dsInactive;
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
  if (AfterOpen)
    AfterOpen(*this);
}

void TDataSet::Close()
{
  if (!Active())
    return;
  if (BeforeClose)
    BeforeClose(*this);
  FEditValues.clear();
  FModified = false;
  InternalClose();
  FView.clear();
  FRecords->Clear();
  FPosition = -1;
  FBof = FEof = true;
  SetState(dsInactive);
  DropDefaultFields();
  DataEvent(deDataSetChange);
  if (AfterClose)
    AfterClose(*this);
}

void TDataSet::CreateFields()
{
  // Every persistent field needs its column; check them all before changing anything.
  for (const auto& field : FFields)
  {
    const int index = FFieldDefs.IndexOf(field->FieldName());
    if (index < 0)
      throw EDatabaseError(FieldNotFound(field->FieldName()));
    const TFieldType actual = FFieldDefs.Items(index).DataType;
    if (TypeFamily(actual) != TypeFamily(field->DataType()))
      throw EDatabaseError(QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                             .arg(field->FieldName(), FieldTypeText(field->DataType()), FieldTypeText(actual)));
  }
  std::vector<std::unique_ptr<TField>> fields;
  for (int i = 0; i < FFieldDefs.Count(); ++i)
  {
    const TFieldDef& def = FFieldDefs.Items(i);
    const auto persistent = std::find_if(FFields.begin(), FFields.end(), [&](const auto& AField) {
      return AField && AField->FieldName().compare(def.Name, Qt::CaseInsensitive) == 0;
    });
    if (persistent != FFields.end())
    {
      (*persistent)->Bind(def, i);
      fields.push_back(std::move(*persistent));
    }
    else
      fields.push_back(CreateField(*this, def, i));
  }
  FFields = std::move(fields);
}

void TDataSet::DropDefaultFields()
{
  std::erase_if(FFields, [](const auto& AField) { return !AField->Persistent(); });
}

void TDataSet::CheckInactive() const
{
  if (Active())
    throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
}

void TDataSet::InitFieldDefs()
{
  if (!Active())
    InternalInitFieldDefs();
}

TField& TDataSet::CreatePersistentField(const TFieldDef& ADef)
{
  CheckInactive();
  if (ADef.Name.isEmpty())
    throw EDatabaseError(QStringLiteral("Field name missing"));
  if (FindField(ADef.Name))
    throw EDatabaseError(QStringLiteral("Duplicate field name '%1'").arg(ADef.Name));
  FFields.push_back(CreateField(*this, ADef, FieldCount()));
  FFields.back()->FPersistent = true;
  return *FFields.back();
}

void TDataSet::ClearFields()
{
  CheckInactive();
  FFields.clear();
}

TField* TDataSet::FindField(const QString& AName) const
{
  for (const auto& field : FFields)
    if (field->FieldName().compare(AName, Qt::CaseInsensitive) == 0)
      return field.get();
  return nullptr;
}

TField& TDataSet::FieldByName(const QString& AName) const
{
  if (TField* field = FindField(AName))
    return *field;
  throw EDatabaseError(FieldNotFound(AName));
}

bool TDataSet::InternalFetch(bool)
{
  return false;
}

void TDataSet::InternalPost(TBookmark, const QByteArray&, QByteArray&)
{
}

void TDataSet::InternalDelete(TBookmark, const QByteArray&)
{
}

QVariant TDataSet::LoadBlob(int, quint64) const
{
  return QVariant();
}

void TDataSet::AddRecord(const QByteArray& ARecord)
{
  const TBookmark bookmark = FRecords->Add(ARecord);
  if (FState != dsInactive && FIndexFieldNames.isEmpty() && Accepts(bookmark))
    FView.push_back(bookmark);
}

void TDataSet::ClearRecords()
{
  FRecords->Clear();
  FView.clear();
  FPosition = -1;
  FBof = FEof = true;
}

QByteArray TDataSet::RecordBytes(TBookmark ABookmark) const
{
  return FRecords->Get(ABookmark);
}

void TDataSet::ReplaceRecord(TBookmark ABookmark, const QByteArray& ARecord)
{
  FRecords->Replace(ABookmark, ARecord);
}

const char* TDataSet::FieldData(const QByteArray& ARecord, int AFieldIndex) const
{
  const char* data = ARecord.constData();
  if (data[AFieldIndex / 8] & (1 << (AFieldIndex % 8)))
    return nullptr;
  const char* p = data + NullBytes(FFieldDefs.Count());
  for (int i = 0; i < AFieldIndex; ++i)
  {
    if (data[i / 8] & (1 << (i % 8)))
      continue;
    const TStorage storage = StorageOf(FFieldDefs.Items(i).DataType);
    const int fixed = FixedSize(storage);
    if (fixed > 0)
      p += fixed;
    else
    {
      if (storage == skBlob)
        ++p;
      const quint64 length = ReadLength(p);
      p += length;
    }
  }
  return p;
}

qsizetype TDataSet::FieldDataSize(const char* AData, int AFieldIndex) const
{
  const TStorage storage = StorageOf(FFieldDefs.Items(AFieldIndex).DataType);
  if (FixedSize(storage) > 0)
    return FixedSize(storage);
  const char* p = storage == skBlob ? AData + 1 : AData;
  const quint64 length = ReadLength(p);
  return qsizetype(p - AData) + qsizetype(length);
}

bool TDataSet::SameStoredValue(const QByteArray& A, const QByteArray& B, int AFieldIndex) const
{
  if (A.isEmpty() || B.isEmpty())
    return A.isEmpty() == B.isEmpty();
  const char* a = FieldData(A, AFieldIndex);
  const char* b = FieldData(B, AFieldIndex);
  if (!a || !b)
    return !a && !b;
  const qsizetype size = FieldDataSize(a, AFieldIndex);
  return size == FieldDataSize(b, AFieldIndex) && std::memcmp(a, b, size_t(size)) == 0;
}

QVariant TDataSet::StoredEditValue(const QByteArray& ARecord, int AFieldIndex) const
{
  const char* p = FieldData(ARecord, AFieldIndex);
  if (p && StorageOf(FFieldDefs.Items(AFieldIndex).DataType) == skBlob && *p == BlobReference)
  {
    ++p;
    ReadLength(p);
    return QVariant::fromValue(TBlobReference{Read<quint64>(p)});
  }
  return DecodeValue(ARecord, AFieldIndex);
}

QVariant TDataSet::EditValue(int AFieldIndex) const
{
  const QVariant& value = FEditValues.at(size_t(AFieldIndex));
  if (value.metaType() == QMetaType::fromType<TBlobReference>())
    return LoadBlob(AFieldIndex, value.value<TBlobReference>().Id);
  return value;
}

QVariant TDataSet::DecodeValue(const QByteArray& ARecord, int AFieldIndex) const
{
  const char* p = FieldData(ARecord, AFieldIndex);
  if (!p)
    return QVariant();
  const TFieldDef& def = FFieldDefs.Items(AFieldIndex);
  switch (def.DataType)
  {
  case ftShortint:
  case ftSmallint:
  case ftInteger: return Read<qint32>(p);
  case ftBoolean: return Read<qint32>(p) != 0;
  case ftLargeint: return Read<qint64>(p);
  case ftBCD:
  case ftFMTBcd: return QVariant::fromValue(TDecimal{Read<qint64>(p), def.Scale});
  case ftFloat: return Read<double>(p);
  case ftDate: return QDate::fromJulianDay(Read<qint32>(p));
  case ftTime: return QTime::fromMSecsSinceStartOfDay(Read<qint32>(p));
  case ftDateTime: return QDateTime(QDate::fromJulianDay(Read<qint32>(p)), QTime::fromMSecsSinceStartOfDay(Read<qint32>(p + 4)), Qt::UTC);
  default: break;
  }
  const TStorage storage = StorageOf(def.DataType);
  const char kind = storage == skBlob ? *p++ : BlobValue;
  const quint64 length = ReadLength(p);
  if (kind == BlobReference)
    return LoadBlob(AFieldIndex, Read<quint64>(p));
  const QByteArray bytes(p, qsizetype(length));
  if (storage == skText || def.DataType == ftMemo)
    return QString::fromUtf8(bytes);
  return bytes;
}

int TDataSet::RowPosition(int ARow) const
{
  if (ARow < 0 || ARow >= DisplayRowCount())
    return NoRow;
  if (FState == dsInsert)
  {
    const int insertRow = RecNo() - 1;
    if (ARow == insertRow)
      return EditRow;
    return ARow > insertRow ? ARow - 1 : ARow;
  }
  return FState == dsEdit && ARow == FPosition ? EditRow : ARow;
}

int TDataSet::DisplayRowCount() const
{
  return int(FView.size()) + (FState == dsInsert ? 1 : 0);
}

TBookmark TDataSet::RowBookmark(int ARow) const
{
  const int position = RowPosition(ARow);
  if (position == EditRow)
    return FState == dsInsert ? -1 : FView[size_t(FPosition)];
  return position == NoRow ? -1 : FView[size_t(position)];
}

QVariant TDataSet::RecordValue(int ARow, int AFieldIndex) const
{
  const int position = RowPosition(ARow);
  if (position == NoRow || AFieldIndex < 0 || AFieldIndex >= FieldCount())
    return QVariant();
  if (position == EditRow)
    return EditValue(AFieldIndex);
  return DecodeValue(FRecords->Get(FView[size_t(position)]), AFieldIndex);
}

bool TDataSet::RecordIsNull(int ARow, int AFieldIndex) const
{
  const int position = RowPosition(ARow);
  if (position == NoRow || AFieldIndex < 0 || AFieldIndex >= FieldCount())
    return true;
  if (position == EditRow)
    return FEditValues[size_t(AFieldIndex)].isNull();
  const char* data = FRecords->Data(FView[size_t(position)]);
  return (data[AFieldIndex / 8] & (1 << (AFieldIndex % 8))) != 0;
}

QString TDataSet::RecordText(int ARow, int AFieldIndex, bool ADisplay) const
{
  if (RowPosition(ARow) == NoRow || AFieldIndex < 0 || AFieldIndex >= FieldCount())
    return QString();
  const int saved = FReadRow;
  FReadRow = ARow;
  QString text;
  try
  {
    const TField& field = Fields(AFieldIndex);
    text = ADisplay ? field.DisplayText() : field.Text();
  }
  catch (...)
  {
    FReadRow = saved;
    throw;
  }
  FReadRow = saved;
  return text;
}

QVariant TDataSet::CurrentValue(int AFieldIndex) const
{
  if (FReadRow >= 0)
    return RecordValue(FReadRow, AFieldIndex);
  if (FState == dsEdit || FState == dsInsert)
    return EditValue(AFieldIndex);
  if (FPosition < 0 || size_t(FPosition) >= FView.size())
    return QVariant();
  return DecodeValue(FRecords->Get(FView[size_t(FPosition)]), AFieldIndex);
}

void TDataSet::SetCurrentValue(int AFieldIndex, const QVariant& AValue)
{
  CheckEditing();
  FEditValues.at(size_t(AFieldIndex)) = AValue;
  FModified = true;
  DataEvent(deFieldChange, FFields.at(size_t(AFieldIndex)).get());
}

// --- filter and order --------------------------------------------------------------------

bool TDataSet::Accepts(TBookmark ABookmark)
{
  if (!FFiltered || (!FFilterExpression && !OnFilterRecord))
    return true;
  const QByteArray record = FRecords->Get(ABookmark);
  if (FFilterExpression && !FFilterExpression->Evaluate([&](int AField) { return DecodeValue(record, AField); }, FCaseInsensitive))
    return false;
  if (!OnFilterRecord)
    return true;
  // The event reads the fields of the current record: show it this one.
  const std::vector<TBookmark> view = std::move(FView);
  const int position = FPosition;
  const TDataSetState state = FState;
  FView = {ABookmark};
  FPosition = 0;
  FState = dsBrowse;
  bool accept = true;
  try
  {
    OnFilterRecord(*this, accept);
  }
  catch (...)
  {
    FView = view;
    FPosition = position;
    FState = state;
    throw;
  }
  FView = view;
  FPosition = position;
  FState = state;
  return accept;
}

void TDataSet::RebuildView()
{
  FView.clear();
  for (TBookmark bookmark = 0; bookmark < FRecords->Count(); ++bookmark)
    if (FRecords->Get(bookmark).size() > 0 && Accepts(bookmark))
      FView.push_back(bookmark);
  if (FIndexFieldNames.isEmpty())
    return;
  struct TKey
  {
    int Field;
    bool Descending;
  };
  std::vector<TKey> keys;
  for (const QString& part : FIndexFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
  {
    QStringList words = part.simplified().split(QLatin1Char(' '));
    bool descending = false;
    if (words.size() == 2 && (words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0 ||
                              words[1].compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0))
    {
      descending = words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
      words.removeLast();
    }
    const int field = FFieldDefs.IndexOf(words.join(QLatin1Char(' ')));
    if (field < 0)
      throw EDatabaseError(FieldNotFound(words.join(QLatin1Char(' '))));
    keys.push_back({field, descending});
  }
  std::vector<std::pair<TBookmark, QVariantList>> rows;
  rows.reserve(FView.size());
  for (TBookmark bookmark : FView)
  {
    const QByteArray record = FRecords->Get(bookmark);
    QVariantList values;
    for (const TKey& key : keys)
      values.append(DecodeValue(record, key.Field));
    rows.emplace_back(bookmark, std::move(values));
  }
  std::stable_sort(rows.begin(), rows.end(), [&](const auto& A, const auto& B) {
    for (size_t i = 0; i < keys.size(); ++i)
    {
      const int order = CompareFieldValues(A.second[qsizetype(i)], B.second[qsizetype(i)], FCaseInsensitive);
      if (order != 0)
        return keys[i].Descending ? order > 0 : order < 0;
    }
    return false;
  });
  for (size_t i = 0; i < rows.size(); ++i)
    FView[i] = rows[i].first;
}

void TDataSet::Resync()
{
  const TBookmark current = FPosition >= 0 && size_t(FPosition) < FView.size() ? FView[size_t(FPosition)] : -1;
  RebuildView();
  const int position = PositionOf(current);
  MoveTo(position >= 0 ? position : (FView.empty() ? -1 : 0), false);
  FBof = FEof = FView.empty();
  DataEvent(deDataSetChange);
}

void TDataSet::SetFilter(const QString& AValue)
{
  std::unique_ptr<TFilterExpression> expression;
  if (!AValue.trimmed().isEmpty() && Active())
    expression = std::make_unique<TFilterExpression>(AValue, [this](const QString& AName) { return FFieldDefs.IndexOf(AName); });
  FFilter = AValue;
  FFilterExpression = std::move(expression);
  if (Active() && FFiltered)
  {
    CheckBrowseMode();
    Resync();
  }
}

void TDataSet::SetFiltered(bool AValue)
{
  if (FFiltered == AValue)
    return;
  FFiltered = AValue;
  if (Active())
  {
    CheckBrowseMode();
    if (!FFilterExpression && !FFilter.trimmed().isEmpty())
      SetFilter(FFilter);
    Resync();
  }
}

void TDataSet::SetIndexFieldNames(const QString& AValue)
{
  const QString old = FIndexFieldNames;
  FIndexFieldNames = AValue;
  if (!Active())
    return;
  CheckBrowseMode();
  try
  {
    if (!AValue.isEmpty())
      while (InternalFetch(true))
        ;
    Resync();
  }
  catch (...)
  {
    FIndexFieldNames = old;
    throw;
  }
}

void TDataSet::SetCaseInsensitive(bool AValue)
{
  FCaseInsensitive = AValue;
  if (Active())
    Resync();
}

// --- navigation ---------------------------------------------------------------------------

int TDataSet::PositionOf(TBookmark ABookmark) const
{
  if (ABookmark < 0)
    return -1;
  const auto found = std::find(FView.begin(), FView.end(), ABookmark);
  return found == FView.end() ? -1 : int(found - FView.begin());
}

bool TDataSet::FetchUntil(int APosition)
{
  while (size_t(APosition) >= FView.size() && CanFetchMore())
  {
    const size_t before = FView.size();
    if (!InternalFetch(false))
      break;
    if (FView.size() != before)
      DataEvent(deDataSetChange);
  }
  return size_t(APosition) < FView.size();
}

bool TDataSet::FetchMore()
{
  CheckActive();
  const size_t before = FView.size();
  const bool fetched = CanFetchMore() && InternalFetch(false);
  if (FView.size() != before)
    DataEvent(deDataSetChange);
  return fetched;
}

void TDataSet::MoveTo(int APosition, bool AScroll)
{
  if (AScroll && BeforeScroll)
    BeforeScroll(*this);
  FPosition = APosition;
  if (AScroll)
  {
    DataEvent(deDataSetScroll);
    if (AfterScroll)
      AfterScroll(*this);
  }
}

void TDataSet::First()
{
  CheckActive();
  CheckBrowseMode();
  if (FForwardOnly && FForwardRecNo > 1)
    throw EDatabaseError(QStringLiteral("Operation not allowed on a unidirectional dataset"));
  MoveTo(FView.empty() ? -1 : 0);
  FBof = true;
  FEof = FView.empty();
}

void TDataSet::Last()
{
  CheckActive();
  CheckBrowseMode();
  if (FForwardOnly)
    throw EDatabaseError(QStringLiteral("Operation not allowed on a unidirectional dataset"));
  while (CanFetchMore() && InternalFetch(true))
    ;
  MoveTo(int(FView.size()) - 1);
  FEof = true;
  FBof = FView.empty();
}

void TDataSet::Next()
{
  MoveBy(1);
}

void TDataSet::Prior()
{
  MoveBy(-1);
}

int TDataSet::MoveBy(int ADistance)
{
  CheckActive();
  CheckBrowseMode();
  if (ADistance == 0 || FView.empty())
  {
    if (ADistance != 0)
      FBof = FEof = true;
    return 0;
  }
  if (FForwardOnly)
    return MoveForward(ADistance);
  FBof = FEof = false;
  int target = FPosition + ADistance;
  if (ADistance > 0 && !FetchUntil(target))
  {
    target = int(FView.size()) - 1;
    FEof = true;
  }
  if (target < 0)
  {
    target = 0;
    FBof = true;
  }
  const int moved = target - FPosition;
  if (moved != 0)
    MoveTo(target);
  return moved;
}

int TDataSet::MoveForward(int ADistance)
{
  if (ADistance < 0)
    throw EDatabaseError(QStringLiteral("Operation not allowed on a unidirectional dataset"));
  int moved = 0;
  FBof = false;
  while (moved < ADistance)
  {
    if (!CanFetchMore() || !InternalFetch(false))
    {
      FEof = true;
      break;
    }
    ++moved;
    ++FForwardRecNo;
    FEof = false;
  }
  if (moved > 0)
    MoveTo(0);
  return moved;
}

bool TDataSet::IsEmpty() const
{
  return FView.empty() && FState != dsInsert;
}

int TDataSet::RecNo() const
{
  if (FState == dsInsert)
    return std::clamp(FInsertPosition, 0, int(FView.size())) + 1;
  if (FForwardOnly)
    return FForwardRecNo;
  return FPosition < 0 ? 0 : FPosition + 1;
}

void TDataSet::SetRecNo(int AValue)
{
  CheckActive();
  CheckBrowseMode();
  if (AValue < 1 || !FetchUntil(AValue - 1))
    throw EDatabaseError(QStringLiteral("Record %1 not found").arg(AValue));
  FBof = FEof = false;
  MoveTo(AValue - 1);
}

int TDataSet::RecordCount() const
{
  return int(FView.size());
}

TBookmark TDataSet::GetBookmark() const
{
  return FPosition >= 0 && size_t(FPosition) < FView.size() && FState != dsInsert ? FView[size_t(FPosition)] : -1;
}

bool TDataSet::BookmarkValid(TBookmark ABookmark) const
{
  return Active() && PositionOf(ABookmark) >= 0;
}

void TDataSet::GotoBookmark(TBookmark ABookmark)
{
  CheckActive();
  CheckBrowseMode();
  const int position = PositionOf(ABookmark);
  if (position < 0)
    throw EDatabaseError(QStringLiteral("Record not found"));
  FBof = FEof = false;
  MoveTo(position);
}

bool TDataSet::Locate(const QString& AKeyFields, const QVariantList& AKeyValues, TLocateOptions AOptions)
{
  CheckActive();
  CheckBrowseMode();
  std::vector<const TField*> fields;
  for (const QString& name : AKeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    fields.push_back(&FieldByName(name.trimmed()));
  if (fields.empty() || qsizetype(fields.size()) != AKeyValues.size())
    throw EDatabaseError(QStringLiteral("Locate needs one value for each of the fields \"%1\"").arg(AKeyFields));
  const bool caseInsensitive = AOptions.Contains(loCaseInsensitive);
  for (int row = 0; FetchUntil(row); ++row)
  {
    const QByteArray record = FRecords->Get(FView[size_t(row)]);
    bool match = true;
    for (size_t i = 0; i < fields.size() && match; ++i)
    {
      const QVariant value = DecodeValue(record, fields[i]->Index());
      const QVariant wanted = AKeyValues[qsizetype(i)];
      if (value.isNull() || wanted.isNull())
        match = value.isNull() && wanted.isNull();
      else if (AOptions.Contains(loPartialKey) && fields[i]->DataType() != ftBoolean)
        match = fields[i]->ValueText(value).startsWith(wanted.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
      else
        match = CompareFieldValues(value, fields[i]->Converted(wanted), caseInsensitive) == 0;
    }
    if (match)
    {
      FBof = FEof = false;
      MoveTo(row);
      return true;
    }
  }
  return false;
}

void TDataSet::DisableControls()
{
  if (FDisableCount++ == 0)
    FChangedWhileDisabled = false;
}

void TDataSet::EnableControls()
{
  if (FDisableCount == 0)
    return;
  if (--FDisableCount == 0 && FChangedWhileDisabled)
    DataEvent(deDataSetChange);
}

// --- editing ------------------------------------------------------------------------------

void TDataSet::InitEditValues(bool AInsert)
{
  FEditValues.assign(size_t(FieldCount()), QVariant());
  if (!AInsert)
  {
    const QByteArray record = FRecords->Get(FView[size_t(FPosition)]);
    for (int i = 0; i < FieldCount(); ++i)
      FEditValues[size_t(i)] = StoredEditValue(record, i);
  }
  FModified = false;
}

void TDataSet::Edit()
{
  CheckActive();
  if (FState == dsEdit || FState == dsInsert)
    return;
  if (FView.empty())
    return Insert();
  if (!CanModify())
    throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
  if (BeforeEdit)
    BeforeEdit(*this);
  InitEditValues(false);
  FInserting = false;
  SetState(dsEdit);
  DataEvent(deRecordChange);
  if (AfterEdit)
    AfterEdit(*this);
}

void TDataSet::Insert()
{
  CheckActive();
  CheckBrowseMode();
  InsertAt(FPosition < 0 ? 0 : FPosition);
}

void TDataSet::InsertAt(int APosition)
{
  if (!CanModify())
    throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
  if (BeforeInsert)
    BeforeInsert(*this);
  FInsertPosition = APosition;
  InitEditValues(true);
  FInserting = true;
  SetState(dsInsert);
  if (OnNewRecord)
  {
    OnNewRecord(*this);
    FModified = false;
  }
  DataEvent(deDataSetChange);
  if (AfterInsert)
    AfterInsert(*this);
}

void TDataSet::Append()
{
  CheckActive();
  CheckBrowseMode();
  while (CanFetchMore() && InternalFetch(true))
    ;
  InsertAt(int(FView.size()));
}

void TDataSet::UpdateRecord()
{
  CheckEditing();
  DataEvent(deUpdateRecord);
}

void TDataSet::Post()
{
  CheckActive();
  UpdateRecord();
  if (BeforePost)
    BeforePost(*this);
  CheckEditing();
  TRecordWriter writer(FFieldDefs);
  for (const QVariant& value : FEditValues)
    writer.AddValue(value);
  QByteArray record = writer.Take();
  if (FInserting)
  {
    // A refused record leaves an empty slot behind: bookmarks never move.
    const TBookmark bookmark = FRecords->Add(QByteArray());
    InternalPost(bookmark, QByteArray(), record);
    FRecords->Replace(bookmark, record);
    const int position = std::clamp(FInsertPosition, 0, int(FView.size()));
    FView.insert(FView.begin() + position, bookmark);
    FPosition = position;
    if (!FIndexFieldNames.isEmpty() || FFiltered)
    {
      RebuildView();
      FPosition = std::max(PositionOf(bookmark), FView.empty() ? -1 : 0);
    }
  }
  else
  {
    const TBookmark bookmark = FView[size_t(FPosition)];
    InternalPost(bookmark, FRecords->Get(bookmark), record);
    FRecords->Replace(bookmark, record);
  }
  FEditValues.clear();
  FModified = false;
  FInserting = false;
  FBof = FEof = false;
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
  if (AfterPost)
    AfterPost(*this);
}

void TDataSet::Cancel()
{
  if (FState != dsEdit && FState != dsInsert)
    return;
  if (BeforeCancel)
    BeforeCancel(*this);
  FEditValues.clear();
  FModified = false;
  FInserting = false;
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
  if (AfterCancel)
    AfterCancel(*this);
}

void TDataSet::CheckBrowseMode()
{
  CheckActive();
  if (FState == dsEdit || FState == dsInsert)
  {
    UpdateRecord();
    if (FModified)
      Post();
    else
      Cancel();
  }
}

void TDataSet::Delete()
{
  CheckActive();
  if (FState == dsInsert)
    return Cancel();
  if (FView.empty())
    throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
  if (!CanModify())
    throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
  if (FState == dsEdit)
    Cancel();
  if (BeforeDelete)
    BeforeDelete(*this);
  const TBookmark bookmark = FView[size_t(FPosition)];
  InternalDelete(bookmark, FRecords->Get(bookmark));
  FRecords->Replace(bookmark, QByteArray());
  FView.erase(FView.begin() + FPosition);
  if (size_t(FPosition) >= FView.size())
    FPosition = int(FView.size()) - 1;
  FEof = FView.empty();
  FBof = FView.empty();
  DataEvent(deDataSetChange);
  if (AfterDelete)
    AfterDelete(*this);
}

void TDataSet::RestoreRecord(TBookmark ABookmark, const QByteArray& ARecord)
{
  FRecords->Replace(ABookmark, ARecord);
}

void TDataSet::DropRecord(TBookmark ABookmark)
{
  FRecords->Replace(ABookmark, QByteArray());
}
