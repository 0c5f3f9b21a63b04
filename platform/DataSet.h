#pragma once

#include "platform/DataSet.FieldDefs.h"
#include "platform/DataSet.Fields.h"
#include "platform/DataSet.Records.h"
#include "platform/DataSet.Types.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;
class TDataSource;
class TFilterExpression;
class TRecordStore;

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
  // and the filter event; both act while Filtered is on. A new event judges the records
  // shown from the next time the filter is set or switched on; records added meanwhile
  // it judges at once.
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
  // its edited values. With AMaxLength not negative a BLOB not read yet gives only the
  // beginning of its value: at most that many characters of a text, bytes of a binary.
  QVariant RecordValue(int ARow, int AFieldIndex, qsizetype AMaxLength = -1) const;
  bool RecordIsNull(int ARow, int AFieldIndex) const;
  // The bytes of a BLOB in a row, a text counted in UTF-8; the store measures a BLOB not
  // read yet as it can, the engine's binary BLOBs without reading them, and the size is
  // kept until the record changes.
  qint64 RecordBlobSize(int ARow, int AFieldIndex) const;
  // The display text (or with ADisplay off the edit text) of a field of the record at a
  // position from 0, as the field gives it for that record; AMaxLength as for
  // RecordValue.
  QString RecordText(int ARow, int AFieldIndex, bool ADisplay = true, qsizetype AMaxLength = -1) const;
  // The bookmark of the record in a row; -1 for the row of a record being inserted.
  TBookmark RowBookmark(int ARow) const;
  // Records not read yet can be read (a query that has not fetched all).
  virtual bool CanFetchMore() const { return false; }
  // Reads the next block of records; false when there were none.
  bool FetchMore();
  // Reads every record not read yet; a closed data set has none.
  void FetchRemaining();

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
  // The value of a BLOB stored as a reference; AMaxLength as for RecordValue.
  virtual QVariant LoadBlob(int AFieldIndex, quint64 AId, qsizetype AMaxLength) const;
  // RecordBlobSize of a BLOB stored as a reference; here by reading it whole.
  virtual qint64 LoadBlobSize(int AFieldIndex, quint64 AId) const;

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
  QVariant DecodeValue(const QByteArray& ARecord, int AFieldIndex, qsizetype AMaxLength = -1) const;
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
  QVariant EditValue(int AFieldIndex, qsizetype AMaxLength = -1) const;
  qint64 BlobValueSize(int AFieldIndex, const QVariant& AValue) const;
  void CheckInactive() const;
  // The position in FView of a row as DisplayRowCount counts them: EditRow for the
  // row that shows the edited values, NoRow for a row that is not there.
  static constexpr int EditRow = -2;
  static constexpr int NoRow = -1;
  int RowPosition(int ARow) const;
  void InsertAt(int APosition);
  struct TSortKey
  {
    int Field;
    bool Descending;
  };
  std::vector<TSortKey> SortKeys() const;
  QVariantList SortValues(const QByteArray& ARecord, const std::vector<TSortKey>& AKeys) const;
  bool SortsBefore(const QVariantList& A, const QVariantList& B, const std::vector<TSortKey>& AKeys) const;
  void RebuildView();
  // The position among rows in the order of a built view (the sort keys, then the
  // bookmark) at which the record goes.
  template <typename TRows>
  size_t OrderedPosition(const TRows& ARows, TBookmark ABookmark, const std::vector<TSortKey>& AKeys) const;
  void KeepOrderAfterPost(std::optional<std::vector<TBookmark>>& AOrder, TBookmark ABookmark, const std::vector<TSortKey>& AKeys);
  void PlaceInView(TBookmark ABookmark, const std::vector<TSortKey>& AKeys);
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
  TRowList FView;
  // FView is what RebuildView makes of the records as they are now; false while a
  // posted record stands where it stood, or records changed behind the view.
  bool FViewInOrder = true;
  int FPosition = -1;
  // While RecordText runs: the record the fields read, and how much of a BLOB.
  mutable int FReadRow = -1;
  mutable qsizetype FReadLength = -1;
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
