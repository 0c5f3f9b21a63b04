#pragma once

#include "platform/DataSet.FieldDefs.h"
#include "platform/Firebird.Values.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QIODevice;
class TDataSet;

// One column of a data set, reading and writing the current record.
class TField
{
public:
  TField(TDataSet& ADataSet, const TFieldDef& ADef, int AIndex);
  virtual ~TField() = default;
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  TDataSet& DataSet() const noexcept { return FDataSet; }
  const QString& FieldName() const noexcept { return FDef.Name; }
  TFieldType DataType() const noexcept { return FDef.DataType; }
  int Size() const noexcept { return FDef.Size; }
  int Scale() const noexcept { return FDef.Scale; }
  int Precision() const noexcept { return FDef.Precision; }
  bool Required() const noexcept { return FDef.Required; }
  const QString& Origin() const noexcept { return FDef.Origin; }
  // Position among the data set's fields, from 0.
  int Index() const noexcept { return FIndex; }
  // Created by the program before the data set opened (CreatePersistentField): it
  // stays, with its settings and events, while the data set closes and opens again.
  bool Persistent() const noexcept { return FPersistent; }
  // Position among the data set's fields, from 1.
  int FieldNo() const noexcept { return FIndex + 1; }

  const QString& DisplayLabel() const noexcept { return FDisplayLabel; }
  void SetDisplayLabel(const QString& AValue) { FDisplayLabel = AValue; }
  // The display label, or the field name when there is none.
  QString DisplayName() const { return FDisplayLabel.isEmpty() ? FDef.Name : FDisplayLabel; }
  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool AValue);
  bool ReadOnly() const noexcept { return FReadOnly; }
  void SetReadOnly(bool AValue) { FReadOnly = AValue; }
  // Date and time fields: the format of DisplayText in the platform's letters
  // ("yyyy-mm-dd hh:nn:ss"); empty for the standard text.
  const QString& DisplayFormat() const noexcept { return FDisplayFormat; }
  void SetDisplayFormat(const QString& AValue) { FDisplayFormat = AValue; }

  bool IsBlob() const noexcept { return FDef.DataType == ftBlob || FDef.DataType == ftMemo; }
  bool IsNull() const;
  // Integers as int or qint64, ftBCD as TDecimal, floats as double, ftDate as QDate,
  // ftTime as TFirebirdTime, ftDateTime as TFirebirdTimeStamp (both to 1/10000 second;
  // toTime() and toDateTime() give them to the millisecond), Booleans as bool, text as
  // QString, binary values as QByteArray; NULL as an invalid QVariant.
  QVariant Value() const;
  // Converts the value to the field's type; EDatabaseError when it cannot.
  void SetValue(const QVariant& AValue);
  void Clear() { SetValue(QVariant()); }

  QString AsString() const;
  void SetAsString(const QString& AValue) { SetValue(AValue); }
  int AsInteger() const;
  void SetAsInteger(int AValue) { SetValue(AValue); }
  qint64 AsLargeInt() const;
  void SetAsLargeInt(qint64 AValue) { SetValue(AValue); }
  double AsFloat() const;
  void SetAsFloat(double AValue) { SetValue(AValue); }
  bool AsBoolean() const;
  void SetAsBoolean(bool AValue) { SetValue(AValue); }
  // To the millisecond; Value() holds every digit.
  QDateTime AsDateTime() const;
  void SetAsDateTime(const QDateTime& AValue) { SetValue(AValue); }
  QByteArray AsBytes() const;
  void SetAsBytes(const QByteArray& AValue) { SetValue(AValue); }

  // The text a grid shows: OnGetText decides when set, else the value's text in the
  // display format, or a date or time in the grids' custom formats when they are on; for
  // a binary BLOB "(BLOB)", "(blob)" when it is null.
  QString DisplayText() const;
  // The text an editor starts with.
  QString Text() const;
  // The first and the last value that DisplayText shows as AText in the field's display
  // format or the grids' custom formats: a span of a minute for a time stamp shown to
  // the minute. None for a text it does not show that way, for a field shown in its
  // standard text and for a field of another type than date and time.
  std::optional<std::pair<TFirebirdTimeStamp, TFirebirdTimeStamp>> ShownDateTimeRange(const QString& AText) const;
  // The bounds of the floating point values a filter finds as the number AText: for a
  // FLOAT those shown as it, halfway to the values shown otherwise; for a DOUBLE
  // PRECISION those that agree with it in fifteen significant digits. None for a text
  // that is no number and for a field of another type.
  std::optional<std::pair<double, double>> ShownNumberRange(const QString& AText) const;

  std::function<void(TField& ASender, QString& AText, bool ADisplayText)> OnGetText;
  std::function<void(TField& ASender)> OnChange;

  // The field's text of a value of its type.
  QString ValueText(const QVariant& AValue) const;
  // AValue converted to the field's type; EDatabaseError when it cannot be. A date or
  // time is also read from a text as the field shows it and as the server reads it.
  QVariant Converted(const QVariant& AValue) const;

private:
  friend class TDataSet;

  // The value converted to another type; NULL stays NULL.
  QVariant ValueAs(TFieldType AType) const;
  std::optional<TFirebirdTimeStamp> TypedDateTime(const QString& AText) const;
  QString CustomDateTimeText(const QVariant& AValue) const;
  QDateTime DateTimeValue(const QVariant& AValue) const;
  // Takes the column a persistent field stands for at open; the field keeps its type.
  void Bind(const TFieldDef& ADef, int AIndex);

  TDataSet& FDataSet;
  TFieldDef FDef;
  int FIndex;
  bool FPersistent = false;
  QString FDisplayLabel;
  QString FDisplayFormat;
  bool FVisible = true;
  bool FReadOnly = false;
};

// The field classes by type, so that a caller can ask what kind of field it has.
class TStringField : public TField { public: using TField::TField; };
class TWideStringField : public TStringField { public: using TStringField::TStringField; };
class TNumericField : public TField { public: using TField::TField; };
class TIntegerField : public TNumericField { public: using TNumericField::TNumericField; };
class TShortintField : public TIntegerField { public: using TIntegerField::TIntegerField; };
class TSmallintField : public TIntegerField { public: using TIntegerField::TIntegerField; };
class TLargeintField : public TNumericField { public: using TNumericField::TNumericField; };
class TFloatField : public TNumericField { public: using TNumericField::TNumericField; };
class TBCDField : public TNumericField { public: using TNumericField::TNumericField; };
class TFMTBCDField : public TBCDField { public: using TBCDField::TBCDField; };
class TBooleanField : public TField { public: using TField::TField; };
class TDateTimeField : public TField { public: using TField::TField; };
class TDateField : public TDateTimeField { public: using TDateTimeField::TDateTimeField; };
class TTimeField : public TDateTimeField { public: using TDateTimeField::TDateTimeField; };
class TBinaryField : public TField { public: using TField::TField; };
class TBytesField : public TBinaryField { public: using TBinaryField::TBinaryField; };
class TVarBytesField : public TBinaryField { public: using TBinaryField::TBinaryField; };
class TBlobField : public TField
{
public:
  using TField::TField;
  // Bytes of the value; a text BLOB counts its text in UTF-8.
  qint64 BlobSize() const { return AsBytes().size(); }
  // The whole device, from where it stands, becomes the value.
  void LoadFromStream(QIODevice& AStream);
  void SaveToStream(QIODevice& AStream) const;
  // EFOpenError or EFCreateError when the file cannot be read or written.
  void LoadFromFile(const QString& AFileName);
  void SaveToFile(const QString& AFileName) const;
};
class TMemoField : public TBlobField { public: using TBlobField::TBlobField; };

// The field object for a definition, of the class of its type.
std::unique_ptr<TField> CreateField(TDataSet& ADataSet, const TFieldDef& ADef, int AIndex);
