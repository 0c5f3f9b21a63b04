#include "platform/DataSet.Fields.h"

#include "platform/DataSet.h"
#include "platform/DateTimeFormat.h"
#include "platform/FileError.h"
#include "platform/Firebird.DateTimeLiterals.h"
#include "platform/Firebird.Values.h"
#include "platform/SaveFile.h"
#include "platform/TypedNumber.h"

#include <QDate>
#include <QFile>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// An empty text is no value for a field that holds neither text nor bytes.
bool HoldsTextOrBytes(TFieldType AType)
{
  switch (AType)
  {
  case ftUnknown:
  case ftString:
  case ftWideString:
  case ftFixedChar:
  case ftBytes:
  case ftVarBytes:
  case ftBlob:
  case ftMemo: return true;
  default: return false;
  }
}

// A number typed in the user's locale, with a point before its decimals.
QString TypedNumber(const QString& AText, const char* AKind)
{
  if (const std::optional<QString> text = TypedNumberText(AText))
    return *text;
  throw EDatabaseError(TypedNumberSeparatorMessage(AText, QLatin1String(AKind)));
}

// The sign, the significant digits and the power of ten of a number's text, so that
// texts of one value compare equal: "-0.0120", "-1.2e-2" and "-12e-3" all give "-12e-3".
QString SignificantDigits(const QString& ANumber)
{
  QString mantissa = ANumber.section(QLatin1Char('e'), 0, 0, QString::SectionCaseInsensitiveSeps);
  int exponent = ANumber.section(QLatin1Char('e'), 1, 1, QString::SectionCaseInsensitiveSeps).toInt();
  const bool negative = mantissa.startsWith(QLatin1Char('-'));
  if (negative || mantissa.startsWith(QLatin1Char('+')))
    mantissa.remove(0, 1);
  const qsizetype point = mantissa.indexOf(QLatin1Char('.'));
  if (point >= 0)
  {
    exponent -= int(mantissa.size() - point - 1);
    mantissa.remove(point, 1);
  }
  qsizetype first = 0;
  while (first < mantissa.size() && mantissa[first] == QLatin1Char('0'))
    ++first;
  mantissa.remove(0, first);
  while (mantissa.endsWith(QLatin1Char('0')))
  {
    mantissa.chop(1);
    ++exponent;
  }
  if (mantissa.isEmpty())
    return negative ? QStringLiteral("-0") : QStringLiteral("0");
  return (negative ? QStringLiteral("-") : QString()) + mantissa + QLatin1Char('e') + QString::number(exponent);
}

// A typed number that the column would store as another one is refused: it must not be
// stored altered without a word.
void CheckStoredAsTyped(const QVariant& AValue, const QString& ATyped, const QString& AStored, const QString& AKind)
{
  if (SignificantDigits(ATyped) != SignificantDigits(AStored))
    throw EDatabaseError(
      QStringLiteral("'%1' cannot be stored exactly as a %2: it would become %3").arg(AValue.toString().trimmed(), AKind, AStored));
}

QVariant ConvertFieldValue(const TFieldDef& ADef, const QVariant& AValue)
{
  if (AValue.isNull() || (AValue.typeId() == QMetaType::QString && AValue.toString().isEmpty() && !HoldsTextOrBytes(ADef.DataType)))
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
    const QString typed = isText ? TypedNumber(AValue.toString(), "floating point value") : QString();
    const double value = isDecimal ? AValue.value<TDecimal>().ToDouble() : (isText ? typed.toDouble(&ok) : AValue.toDouble(&ok));
    // The server refuses NaN and infinity as text, but would store them as a double.
    if ((!ok && !isDecimal) || (isText && !std::isfinite(value)))
      throw invalid("floating point value");
    // A FLOAT keeps single precision. Its shortest text, as the grid shows and exports it,
    // reads as a double a little apart from it: beyond the largest FLOAT for the largest,
    // which the server refuses. Nearer than half a step past the largest, it is that one.
    const double singleLimit = double(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103);
    const bool single = ADef.Precision == SinglePrecision && std::abs(value) < singleLimit;
    if (isText)
      CheckStoredAsTyped(AValue, typed, single ? ShortestNumberText(float(value)) : ShortestNumberText(value),
                         QLatin1String(ADef.Precision == SinglePrecision ? "FLOAT" : "DOUBLE PRECISION"));
    return single ? double(float(value)) : value;
  }
  case ftBCD:
  case ftFMTBcd:
  {
    const bool isDouble = AValue.typeId() == QMetaType::Double;
    const QString typed = isDecimal || isDouble ? QString() : TypedNumber(AValue.toString(), "BCD value");
    TDecimal stored;
    bool altered = false;
    try
    {
      const TDecimal value = isDecimal ? AValue.value<TDecimal>()
                                       : TDecimal::FromString(isDouble ? QString::number(AValue.toDouble(), 'f', ADef.Scale) : typed);
      stored = value.Rescaled(ADef.Scale);
      altered = !typed.isEmpty() && stored.Rescaled(value.Scale) != value;
    }
    catch (const Exception&)
    {
      throw invalid("BCD value");
    }
    if (altered)
      throw EDatabaseError(QStringLiteral("'%1' cannot be stored exactly: the field keeps %2 decimals, it would become %3")
                             .arg(AValue.toString().trimmed(), QString::number(ADef.Scale), stored.ToString()));
    return QVariant::fromValue(stored);
  }
  case ftDate:
  case ftTime:
  case ftDateTime:
  {
    const std::optional<TFirebirdTimeStamp> stamp = TFirebirdTimeStamp::FromVariant(AValue);
    if (!stamp)
      throw invalid(ADef.DataType == ftDate ? "date" : ADef.DataType == ftTime ? "time" : "date and time");
    if (ADef.DataType == ftDate)
      return stamp->Date;
    if (ADef.DataType == ftTime)
      return QVariant::fromValue(stamp->Time);
    return QVariant::fromValue(*stamp);
  }
  case ftBytes:
  case ftVarBytes:
  {
    if (AValue.typeId() == QMetaType::QByteArray)
      return AValue;
    // The text the field shows: one character per byte, of that byte's code.
    const QString text = AValue.toString();
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; }))
      throw EDatabaseError(QStringLiteral("'%1' is no binary value: each character stands for one byte, up to U+00FF").arg(text));
    return text.toLatin1();
  }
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

TField::TField(TDataSet& ADataSet, const TFieldDef& ADef, int AIndex)
  : FDataSet(ADataSet), FDef(ADef), FIndex(AIndex), FReadOnly(ADef.ReadOnly)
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
  if (AValue.typeId() == QMetaType::QString)
    if (const std::optional<TFirebirdTimeStamp> stamp = TypedDateTime(AValue.toString()))
      return ConvertFieldValue(FDef, QVariant::fromValue(*stamp));
  return ConvertFieldValue(FDef, AValue);
}

// A date or time typed in the standard text, as the field shows it, else as the server
// reads a literal.
std::optional<TFirebirdTimeStamp> TField::TypedDateTime(const QString& AText) const
{
  const TFieldType type = FDef.DataType;
  if (type != ftDate && type != ftTime && type != ftDateTime)
    return std::nullopt;
  if (const std::optional<TFirebirdTimeStamp> standard = TFirebirdTimeStamp::FromVariant(AText))
    return standard;
  if (const auto shown = ShownDateTimeRange(AText))
    return shown->first;
  return ReadFirebirdDateTimeLiteral(AText, type == ftDate ? dtkDate : type == ftTime ? dtkTime : dtkTimeStamp);
}

QString TField::ValueText(const QVariant& AValue) const
{
  if (AValue.isNull())
    return QString();
  switch (FDef.DataType)
  {
  case ftBoolean: return AValue.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  // Every digit the value needs to read back as itself, as isql shows it.
  case ftFloat:
    if (FDef.Precision == SinglePrecision)
      return ShortestNumberText(float(AValue.toDouble()));
    return ShortestNumberText(AValue.toDouble());
  case ftBCD:
  case ftFMTBcd: return AValue.value<TDecimal>().ToString();
  case ftDate: return AValue.toDate().toString(QStringLiteral("yyyy-MM-dd"));
  case ftTime: return AValue.value<TFirebirdTime>().ToString();
  case ftDateTime: return AValue.value<TFirebirdTimeStamp>().ToString();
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
  const bool dateTime = !value.isNull() && (FDef.DataType == ftDate || FDef.DataType == ftTime || FDef.DataType == ftDateTime);
  // The bytes of a binary BLOB, a picture's for one, read as characters of no meaning:
  // its cell says what it holds.
  if (FDef.DataType == ftBlob)
    text = value.isNull() ? QStringLiteral("(blob)") : QStringLiteral("(BLOB)");
  // A display format is read like the options' formats, with their names and separators.
  else if (dateTime && !FDisplayFormat.isEmpty())
    text = FormatDateTime(FDisplayFormat, DateTimeValue(value), GridDateTimeSettings().FormatSettings);
  else if (dateTime && GridDateTimeSettings().UseCustomFormats)
    text = CustomDateTimeText(value);
  else
    text = ValueText(value);
  if (OnGetText)
    OnGetText(const_cast<TField&>(*this), text, true);
  return text;
}

// A date in the short date format, a time in the long time format, a timestamp as both
// (the time left out at midnight), as the options' custom formats give them.
QString TField::CustomDateTimeText(const QVariant& AValue) const
{
  const TFormatSettings& settings = GridDateTimeSettings().FormatSettings;
  switch (FDef.DataType)
  {
  case ftDate: return FormatDateTime(settings.ShortDateFormat, DateTimeValue(AValue), settings);
  case ftTime: return FormatDateTime(settings.LongTimeFormat, DateTimeValue(AValue), settings);
  default: return FormatDateTime(QString(), DateTimeValue(AValue), settings);
  }
}

// A date at midnight, a time on the platform's day zero.
QDateTime TField::DateTimeValue(const QVariant& AValue) const
{
  switch (FDef.DataType)
  {
  case ftDate: return QDateTime(AValue.toDate(), QTime(0, 0));
  case ftTime: return QDateTime(QDate(1899, 12, 30), AValue.toTime());
  default: return AValue.toDateTime();
  }
}

std::optional<std::pair<TFirebirdTimeStamp, TFirebirdTimeStamp>> TField::ShownDateTimeRange(const QString& AText) const
{
  const TFieldType type = FDef.DataType;
  const TGridDateTimeSettings& grid = GridDateTimeSettings();
  if ((type != ftDate && type != ftTime && type != ftDateTime) || (FDisplayFormat.isEmpty() && !grid.UseCustomFormats))
    return std::nullopt;
  QString format = FDisplayFormat;
  if (format.isEmpty() && type != ftDateTime)
    format = type == ftDate ? grid.FormatSettings.ShortDateFormat : grid.FormatSettings.LongTimeFormat;
  const std::optional<TScannedDateTime> shown = ScanDateTime(format, AText, grid.FormatSettings);
  if (!shown || (type == ftTime ? !shown->Time : !shown->Date.isValid()))
    return std::nullopt;
  const QDate date = type == ftTime ? QDate(1899, 12, 30) : shown->Date;
  const TFirebirdTimeStamp first{date, TFirebirdTime::FromQTime(shown->Time.value_or(QTime(0, 0)))};
  if (type == ftDate || shown->SpanMsecs == 0)
    return std::pair(first, first);
  // The last value shown alike lies one unit of 1/10000 second before the next span.
  constexpr qint64 UnitsPerDay = qint64(ISC_TIME_SECONDS_PRECISION) * 86400;
  const qint64 units = qint64(first.Time.Units) + shown->SpanMsecs * (ISC_TIME_SECONDS_PRECISION / 1000) - 1;
  return std::pair(first, TFirebirdTimeStamp{date.addDays(units / UnitsPerDay), TFirebirdTime{quint32(units % UnitsPerDay)}});
}

std::optional<std::pair<double, double>> TField::ShownNumberRange(const QString& AText) const
{
  if (FDef.DataType != ftFloat)
    return std::nullopt;
  bool ok = false;
  const double value = TypedNumberText(AText).value_or(QString()).toDouble(&ok);
  if (!ok || !std::isfinite(value))
    return std::nullopt;
  if (FDef.Precision == SinglePrecision)
  {
    const float single = float(value);
    if (!std::isfinite(single))
      return std::nullopt;
    const double below = std::nextafter(single, -std::numeric_limits<float>::infinity());
    const double above = std::nextafter(single, std::numeric_limits<float>::infinity());
    // Past the largest FLOAT, as far as halfway to the one before it.
    return std::pair(std::isfinite(below) ? (single + below) / 2 : single - (above - single) / 2,
                     std::isfinite(above) ? (single + above) / 2 : single + (single - below) / 2);
  }
  if (value == 0)
    return std::pair(0.0, 0.0);
  // Half a unit of the fifteenth significant digit: the server reads the last of
  // seventeen digits of a literal a step apart now and then, so a DOUBLE PRECISION is
  // found by the fifteen digits that it and the text share.
  const double half = 0.5 * std::pow(10.0, std::floor(std::log10(std::abs(value))) - 14);
  return std::pair(value - half, value + half);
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
  SaveBytesToFile(AFileName, AsBytes());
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

