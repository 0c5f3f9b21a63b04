#pragma once

#include "platform/Exception.h"
#include "platform/Set.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class TDataSet;
class TDataSource;
class TFilterExpression;

// An error of a data set: a missing field, a closed data set, a value that does not
// fit the field.
class EDatabaseError : public Exception
{
public:
  using Exception::Exception;
};

enum TFieldType
{
  ftUnknown, ftString, ftWideString, ftFixedChar, ftShortint, ftSmallint, ftInteger, ftLargeint, ftBoolean,
  ftFloat, ftBCD, ftFMTBcd, ftDate, ftTime, ftDateTime, ftBlob, ftMemo, ftBytes, ftVarBytes
};

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// What a data set tells its data sources.
enum TDataEvent { deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange, deUpdateRecord, deUpdateState };

enum TLocateOption { loCaseInsensitive, loPartialKey };
using TLocateOptions = TSet<TLocateOption>;

enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

// How a BLOB stream opens a field: to read its bytes, to replace them, or to change them.
enum TBlobStreamMode { bmRead, bmWrite, bmReadWrite };

// Identifies a record for as long as the data set stays open, whatever the order and
// filter; -1 identifies none.
using TBookmark = qint64;

// The description of one field: what a query's statement reports, or what the program
// declares for a memory table.
struct TFieldDef
{
  QString Name;
  TFieldType DataType = ftUnknown;
  // Characters of a text, bytes of a binary value.
  int Size = 0;
  // Digits after the decimal point of ftBCD and ftFMTBcd.
  int Scale = 0;
  bool Required = false;
  // The column's table, where a query knows it.
  QString Origin;
};

class TFieldDefs
{
public:
  int Count() const noexcept { return int(FItems.size()); }
  const TFieldDef& Items(int AIndex) const { return FItems.at(size_t(AIndex)); }
  TFieldDef& Add(const QString& AName, TFieldType ADataType, int ASize = 0, bool ARequired = false);
  // Names are compared without regard to case; -1 when there is none.
  int IndexOf(const QString& AName) const;
  void Clear() { FItems.clear(); }

private:
  std::vector<TFieldDef> FItems;
};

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
  // ftTime as QTime, ftDateTime as QDateTime, Booleans as bool, text as QString,
  // binary values as QByteArray; NULL as an invalid QVariant.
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
  QDateTime AsDateTime() const;
  void SetAsDateTime(const QDateTime& AValue) { SetValue(AValue); }
  QByteArray AsBytes() const;
  void SetAsBytes(const QByteArray& AValue) { SetValue(AValue); }

  // The text a grid shows: OnGetText decides when set, else the value's text in the
  // display format.
  QString DisplayText() const;
  // The text an editor starts with.
  QString Text() const;

  std::function<void(TField& ASender, QString& AText, bool ADisplayText)> OnGetText;
  std::function<void(TField& ASender)> OnChange;

  // The field's text of a value of its type.
  QString ValueText(const QVariant& AValue) const;
  // AValue converted to the field's type; EDatabaseError when it cannot be.
  QVariant Converted(const QVariant& AValue) const;

private:
  friend class TDataSet;

  // The value converted to another type; NULL stays NULL.
  QVariant ValueAs(TFieldType AType) const;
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

// The records of an open data set, each one compact byte string; see DataSet.cpp.
class TRecordStore;

// Builds one record from its values in field order, without a QVariant per value;
// data sets that read rows from elsewhere use it to add them.
class TRecordWriter
{
public:
  explicit TRecordWriter(const TFieldDefs& ADefs);
  void AddNull();
  void AddInteger(qint64 AValue);
  void AddFloat(double AValue);
  // ftDate: the Julian day; ftTime: milliseconds since midnight.
  void AddDateTime(qint64 AJulianDay, int AMilliseconds);
  // Text in UTF-8.
  void AddText(const QByteArray& AUtf8);
  void AddBytes(const QByteArray& ABytes);
  // A BLOB that the data set reads only when its value is asked for.
  void AddBlobReference(quint64 AId);
  void AddValue(const QVariant& AValue);
  // The record, and the writer empty for the next one.
  QByteArray Take();

private:
  void NextField(bool ANull);
  void AddLength(qsizetype ALength);

  const TFieldDefs& FDefs;
  int FField = 0;
  QByteArray FBuffer;
};

// A set of records with fields, a current record, states and events.
class TDataSet
{
public:
  TDataSet();
  virtual ~TDataSet();
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  void Open();
  void Close();
  bool Active() const noexcept { return FState != dsInactive; }
  void SetActive(bool AValue) { AValue ? Open() : Close(); }
  TDataSetState State() const noexcept { return FState; }

  TFieldDefs& FieldDefs() noexcept { return FFieldDefs; }
  const TFieldDefs& FieldDefs() const noexcept { return FFieldDefs; }
  // Reads the field definitions from where the data set gets its records (a query
  // prepares its statement) without opening it.
  void InitFieldDefs();
  // A field of the definition's class that stays with the data set while it is closed;
  // at open it binds to the column of its name, and columns without a persistent field
  // get fields of their own. Raises EDatabaseError while the data set is open or when
  // a field of that name exists.
  TField& CreatePersistentField(const TFieldDef& ADef);
  // Deletes every field, persistent ones too; only while the data set is closed.
  void ClearFields();
  int FieldCount() const noexcept { return int(FFields.size()); }
  TField& Fields(int AIndex) const { return *FFields.at(size_t(AIndex)); }
  TField* FindField(const QString& AName) const;
  // EDatabaseError "Field 'NAME' not found" when there is none.
  TField& FieldByName(const QString& AName) const;
  QVariant FieldValues(const QString& AName) const { return FieldByName(AName).Value(); }
  void SetFieldValues(const QString& AName, const QVariant& AValue) { FieldByName(AName).SetValue(AValue); }

  void First();
  void Last();
  void Next();
  void Prior();
  // Moves by ADistance records, as far as there are; returns how far it moved.
  int MoveBy(int ADistance);
  bool Eof() const noexcept { return FEof; }
  bool Bof() const noexcept { return FBof; }
  bool IsEmpty() const;
  // The current record's position from 1; 0 without a current record. A record being
  // inserted has the position at which it shows (and will be posted, unless an order
  // or a filter places it elsewhere).
  int RecNo() const;
  void SetRecNo(int AValue);
  // The records the data set holds (for a query: fetched so far), after the filter; a
  // record being inserted counts once it is posted.
  virtual int RecordCount() const;
  // The rows a grid shows: the records, and the record being inserted in its own row
  // at RecNo.
  int DisplayRowCount() const;

  TBookmark GetBookmark() const;
  void GotoBookmark(TBookmark ABookmark);
  // The record exists and passes the filter.
  bool BookmarkValid(TBookmark ABookmark) const;

  // Finds the first record whose fields (names separated by ";") hold the values and
  // makes it current; false leaves the current record as it was.
  bool Locate(const QString& AKeyFields, const QVariantList& AKeyValues, TLocateOptions AOptions = {});
  bool Locate(const QString& AKeyField, const QVariant& AKeyValue, TLocateOptions AOptions = {})
  {
    return Locate(AKeyField, QVariantList{AKeyValue}, AOptions);
  }

  // While controls are disabled, data sources hear nothing; enabling them again tells
  // them once that the data set changed.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const noexcept { return FDisableCount > 0; }

  bool ReadOnly() const noexcept { return FReadOnly; }
  void SetReadOnly(bool AValue) { FReadOnly = AValue; }
  virtual bool CanModify() const { return !FReadOnly; }
  void Edit();
  void Insert();
  void Append();
  void Post();
  void Cancel();
  void Delete();
  // Posts a record being edited or inserted.
  void CheckBrowseMode();
  // A field of the record being edited or inserted has changed.
  bool Modified() const noexcept { return FModified; }
  // Asks the data links for what their controls hold.
  void UpdateRecord();
  // A device over the bytes of a BLOB (or any) field of the current record. Reading
  // gives the value as it is now; with bmWrite (starting empty) or bmReadWrite the
  // bytes written become the field's value when the device closes or is destroyed.
  // Writing needs the data set in edit or insert state and a field that is not
  // read-only. A text BLOB's bytes are its text in UTF-8.
  std::unique_ptr<QIODevice> CreateBlobStream(TField& AField, TBlobStreamMode AMode);

  // A filter expression over the fields ("VISIBLE = 1", "NAME LIKE 'A%' AND ID > 5")
  // and the filter event; both act while Filtered is on.
  const QString& Filter() const noexcept { return FFilter; }
  void SetFilter(const QString& AValue);
  bool Filtered() const noexcept { return FFiltered; }
  void SetFiltered(bool AValue);
  std::function<void(TDataSet& ADataSet, bool& AAccept)> OnFilterRecord;
  // The order of the records: field names separated by ";", each optionally followed by
  // DESC ("GROUP;LASTCONNECT DESC;PROFILE"); empty keeps the order records came in.
  const QString& IndexFieldNames() const noexcept { return FIndexFieldNames; }
  void SetIndexFieldNames(const QString& AValue);
  // Text comparisons of the sort, the filter and Locate ignore letter case.
  bool CaseInsensitive() const noexcept { return FCaseInsensitive; }
  void SetCaseInsensitive(bool AValue);

  // The value of a field of the record in a row (from 0, as DisplayRowCount counts
  // them), without moving to it; the row of the record being edited or inserted shows
  // its edited values.
  QVariant RecordValue(int ARow, int AFieldIndex) const;
  bool RecordIsNull(int ARow, int AFieldIndex) const;
  // The display text (or with ADisplay off the edit text) of a field of the record at a
  // position from 0, as the field gives it for that record.
  QString RecordText(int ARow, int AFieldIndex, bool ADisplay = true) const;
  // The bookmark of the record in a row; -1 for the row of a record being inserted.
  TBookmark RowBookmark(int ARow) const;
  // Records not read yet can be read (a query that has not fetched all).
  virtual bool CanFetchMore() const { return false; }
  // Reads the next block of records; false when there were none.
  bool FetchMore();

  std::function<void(TDataSet&)> BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeScroll, AfterScroll,
    BeforeInsert, AfterInsert, BeforeEdit, AfterEdit, BeforePost, AfterPost, BeforeCancel, AfterCancel,
    BeforeDelete, AfterDelete, OnNewRecord, AfterRefresh;

  // Called by data sources.
  void AddDataSource(TDataSource* ASource);
  void RemoveDataSource(TDataSource* ASource);
  // Called by fields.
  QVariant CurrentValue(int AFieldIndex) const;
  void SetCurrentValue(int AFieldIndex, const QVariant& AValue);
  void FieldVisibilityChanged();

protected:
  // Fills FieldDefs and adds the first records (AddRecord).
  virtual void InternalOpen() = 0;
  virtual void InternalClose() {}
  // Adds the next block of records (every record left with AAll); false when there
  // were none.
  virtual bool InternalFetch(bool AAll);
  // Reads the field definitions without opening (InitFieldDefs).
  virtual void InternalInitFieldDefs() {}
  // Stores a posted record: AOld is empty for an inserted one. Raises to refuse it.
  // Values the store fills in itself (a server's defaults) may replace those of ANew.
  virtual void InternalPost(TBookmark ABookmark, const QByteArray& AOld, QByteArray& ANew);
  virtual void InternalDelete(TBookmark ABookmark, const QByteArray& AOld);
  // The value of a BLOB stored as a reference.
  virtual QVariant LoadBlob(int AFieldIndex, quint64 AId) const;

  // Adds a record read by InternalOpen or InternalFetch.
  void AddRecord(const QByteArray& ARecord);
  // Discards every record (the data set stays open).
  void ClearRecords();
  // The stored bytes of a record.
  QByteArray RecordBytes(TBookmark ABookmark) const;
  void ReplaceRecord(TBookmark ABookmark, const QByteArray& ARecord);
  // Gives a changed or deleted record its former bytes again; Resync shows it.
  void RestoreRecord(TBookmark ABookmark, const QByteArray& ARecord);
  // Removes a record for good; Resync shows the change.
  void DropRecord(TBookmark ABookmark);
  QVariant DecodeValue(const QByteArray& ARecord, int AFieldIndex) const;
  // Two records hold the same stored value in a field (a BLOB not read is compared by
  // its reference, without reading it).
  bool SameStoredValue(const QByteArray& A, const QByteArray& B, int AFieldIndex) const;
  // Rebuilds the order and filter and tells the data sources.
  void Resync();
  void DataEvent(TDataEvent AEvent, TField* AField = nullptr);
  void CheckActive() const;
  // The data set keeps only the current record (a unidirectional query).
  bool FForwardOnly = false;

private:
  friend class TField;

  void CreateFields();
  void DropDefaultFields();
  // Where a field's value starts in a record; null for NULL.
  const char* FieldData(const QByteArray& ARecord, int AFieldIndex) const;
  qsizetype FieldDataSize(const char* AData, int AFieldIndex) const;
  // The value to edit: a BLOB not read yet stays a reference until it is asked for.
  QVariant StoredEditValue(const QByteArray& ARecord, int AFieldIndex) const;
  QVariant EditValue(int AFieldIndex) const;
  void CheckInactive() const;
  // The position in FView of a row as DisplayRowCount counts them: EditRow for the
  // row that shows the edited values, NoRow for a row that is not there.
  static constexpr int EditRow = -2;
  static constexpr int NoRow = -1;
  int RowPosition(int ARow) const;
  void InsertAt(int APosition);
  void RebuildView();
  bool Accepts(TBookmark ABookmark);
  void MoveTo(int APosition, bool AScroll = true);
  void InitEditValues(bool AInsert);
  void SetState(TDataSetState AState);
  void CheckEditing() const;
  int PositionOf(TBookmark ABookmark) const;
  bool FetchUntil(int APosition);
  int MoveForward(int ADistance);

  TDataSetState FState = dsInactive;
  TFieldDefs FFieldDefs;
  std::vector<std::unique_ptr<TField>> FFields;
  std::unique_ptr<TRecordStore> FRecords;
  // The records in their order after the filter, by bookmark.
  std::vector<TBookmark> FView;
  int FPosition = -1;
  // While RecordText runs: the record the fields read.
  mutable int FReadRow = -1;
  int FForwardRecNo = 0;
  bool FBof = true;
  bool FEof = true;
  std::vector<QVariant> FEditValues;
  bool FModified = false;
  bool FInserting = false;
  int FInsertPosition = -1;
  bool FReadOnly = false;
  int FDisableCount = 0;
  bool FChangedWhileDisabled = false;
  QString FFilter;
  bool FFiltered = false;
  std::unique_ptr<TFilterExpression> FFilterExpression;
  QString FIndexFieldNames;
  bool FCaseInsensitive = false;
  std::vector<TDataSource*> FDataSources;
};
