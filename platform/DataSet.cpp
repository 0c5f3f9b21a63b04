/*
 * Keeps the rows of an open data set in a record store, where a bookmark names each record, and
 * shows them through a view: the list of bookmarks that the order and the filter in force give. A
 * derived kind brings rows in through InternalFetch and AddRecord and writes changes out through
 * InternalPost and InternalDelete. Reads take the values being edited for the row in edit and
 * decode stored bytes for the others. Edit and Insert fill FEditValues, Post packs them into one
 * record, and Cancel drops them. Moves such as First, Next and Locate call CheckBrowseMode first,
 * which ends a pending edit, and the data sources hear of changes through DataEvent.
 */
#include "platform/DataSet.h"

#include "platform/DataSet.BlobStream.h"
#include "platform/DataSet.Records.h"
#include "platform/DataSetFilter.h"
#include "platform/DataSource.h"
#include "platform/Exception.h"
#include "platform/Firebird.Values.h"

#include <QScopeGuard>
#include <exception>
#include <algorithm>

namespace {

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
  // ftLargeint lands here, so a persistent ftInteger field on such a column is a mismatch in
  // CreateFields.
  default: return AType;
  }
}

QString FieldTypeText(TFieldType AType)
{
  // The type is the index, so the names stand in the order of TFieldType: ftBoolean is 8 and gives
  // "Boolean".
  static const char* const names[] = {"Unknown", "String", "WideString", "FixedChar", "Shortint", "Smallint", "Integer",
                                      "LargeInt", "Boolean", "Float", "BCD", "FMTBcd", "Date", "Time", "DateTime",
                                      "Blob", "Memo", "Bytes", "VarBytes"};
  // Ties the number of names to the last type: ftVarBytes is 18, so there are 19. A type added
  // behind it needs this line changed too.
  static_assert(std::size(names) == ftVarBytes + 1);
  return QLatin1String(names[AType]);
}

} // namespace

// --- TDataSet ---------------------------------------------------------------------------

TDataSet::TDataSet() : FRecords(std::make_unique<TRecordStore>())
{
  RegisterFirebirdValueTypes();
}

TDataSet::~TDataSet()
{
  // What its sources' controls do on hearing of it (a grid giving back its filter) must
  // not reach the records of a data set whose own kind has gone already.
  FState = dsInactive;
  // The loop runs over a copy, because a source may take itself off FDataSources while it is being
  // told.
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
  // Setting the same state again sends nothing; Open has to work around this.
  if (FState == AState)
    return;
  FState = AState;
  DataEvent(deUpdateState);
}

void TDataSet::DataEvent(TDataEvent AEvent, TField* AField)
{
  // State changes and the request of UpdateRecord get through even while controls are disabled.
  // Other events are only noted, and EnableControls makes up for them with a single
  // deDataSetChange.
  if (AEvent != deUpdateState && AEvent != deUpdateRecord && ControlsDisabled())
  {
    FChangedWhileDisabled = true;
    return;
  }
  // A copy again: a source that adds or removes sources on the event would otherwise invalidate
  // the iterators of this loop.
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
    // Set directly and not through SetState, so that the fetch and the filter below run in browse
    // state before the sources are told of the opening.
    FState = dsBrowse;
    // An order needs every row first, since the last one fetched may sort to the top. Without an
    // order, or for a forward-only set, one fetch is enough to start.
    if (!FIndexFieldNames.isEmpty() && !FForwardOnly)
      while (InternalFetch(true))
        ;
    else
      InternalFetch(false);
    RebuildView();
    // The false keeps BeforeScroll, AfterScroll and the scroll event quiet: opening is not a move.
    MoveTo(FView.empty() ? -1 : 0, false);
    FBof = true;
    FEof = FView.empty();
    FForwardRecNo = FView.empty() ? 0 : 1;
  }
  catch (...)
  {
    // Undoes the partial opening and passes the error on. The state was set without an event, so
    // it is taken back without one.
    FState = dsInactive;
    DropDefaultFields();
    FView.clear();
    FRecords->Clear();
    InternalClose();
    throw;
  }
  // Back to inactive for a moment, because SetState ignores a state equal to the present one and
  // would send no deUpdateState.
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
  // A pending edit is dropped here, not posted; a caller that wants it kept must post before
  // closing.
  FEditValues.clear();
  FModified = false;
  // A cursor that fails to close (its attachment lost) is gone all the same: the set
  // closes, and the failure is raised afterwards.
  std::exception_ptr failure;
  try
  {
    InternalClose();
  }
  catch (const Exception&)
  {
    failure = std::current_exception();
  }
  FView.clear();
  FViewInOrder = true;
  FRecords->Clear();
  FPosition = -1;
  FBof = FEof = true;
  SetState(dsInactive);
  // The default fields are destroyed here, after the sources heard of the new state and before
  // deDataSetChange. A pointer to such a field must not be used beyond this point.
  DropDefaultFields();
  DataEvent(deDataSetChange);
  if (AfterClose)
    AfterClose(*this);
  if (failure)
    std::rethrow_exception(failure);
}

// Builds the field list anew in column order, so that a field's index is also its column's index
// in FFieldDefs and in a record. With the columns ID, Name and Age and one persistent field NAME,
// the result is a default ID, the persistent NAME bound to column 1, and a default Age.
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
    // A persistent field already moved to the new list leaves a null pointer behind, hence the
    // test of AField.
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
  // Only persistent fields outlive a closing; the next Open makes default ones from the columns it
  // finds.
  std::erase_if(FFields, [](const auto& AField) { return !AField->Persistent(); });
}

void TDataSet::CheckInactive() const
{
  if (Active())
    throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
}

void TDataSet::InitFieldDefs()
{
  // While the set is open, its stored records are decoded by these definitions, so they are left
  // as they are.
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
  // The index is only the place in the list so far; CreateFields binds the field to its real
  // column on opening.
  FFields.push_back(CreateField(*this, ADef, FieldCount()));
  // Without this mark DropDefaultFields would destroy the field on the next closing.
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

// False means that no more rows came. An override has to return it in the end, since Open and
// SetIndexFieldNames call in a loop until it does.
bool TDataSet::InternalFetch(bool)
{
  return false;
}

// Called by Post before the new bytes are stored. An override may change the last argument,
// because Post stores what it holds afterwards. If it raises, the set stays in edit or insert
// state with its values.
void TDataSet::InternalPost(TBookmark, const QByteArray&, QByteArray&)
{
}

// Called by Delete before the record is emptied, so an override that raises leaves the row where
// it was.
void TDataSet::InternalDelete(TBookmark, const QByteArray&)
{
}

QVariant TDataSet::LoadBlob(int, quint64, qsizetype) const
{
  return QVariant();
}

qint64 TDataSet::LoadBlobSize(int AFieldIndex, quint64 AId) const
{
  // The fallback loads the whole BLOB only to count its bytes; an override with a cheaper way to
  // the size saves that.
  return BlobValueSize(AFieldIndex, LoadBlob(AFieldIndex, AId, -1));
}

qint64 TDataSet::BlobValueSize(int AFieldIndex, const QVariant& AValue) const
{
  // The size of a memo is counted in UTF-8 bytes, not in characters: "Grüße" has 5 characters and
  // a size of 7.
  return FFieldDefs.Items(AFieldIndex).DataType == ftMemo ? AValue.toString().toUtf8().size() : AValue.toByteArray().size();
}

void TDataSet::AddRecord(const QByteArray& ARecord)
{
  const TBookmark bookmark = FRecords->Add(ARecord);
  // Before the set is in browse state the record is only stored; Open builds the view from the
  // store later.
  if (FState == dsInactive)
    return;
  // With an order, the row's place is not known until the records are sorted, so the view is only
  // marked as out of date and the row joins it at the next RebuildView.
  if (!FIndexFieldNames.isEmpty())
    FViewInOrder = false;
  else if (Accepts(bookmark))
    FView.push_back(bookmark);
}

void TDataSet::ClearRecords()
{
  FRecords->Clear();
  FView.clear();
  FViewInOrder = true;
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
  // The new values may sort elsewhere or fail the filter. Nothing moves yet: the mark makes
  // PlaceInView build the whole view again instead of inserting into it.
  FViewInOrder = false;
}

bool TDataSet::SameStoredValue(const QByteArray& A, const QByteArray& B, int AFieldIndex) const
{
  return TRecordReader(FFieldDefs).SameValue(A, B, AFieldIndex);
}

QVariant TDataSet::EditValue(int AFieldIndex, qsizetype AMaxLength) const
{
  const QVariant& value = FEditValues.at(size_t(AFieldIndex));
  // The loaded BLOB is returned but not put into FEditValues, so a value that was merely looked at
  // is still posted as its reference.
  if (value.metaType() == QMetaType::fromType<TBlobReference>())
    return LoadBlob(AFieldIndex, value.value<TBlobReference>().Id, AMaxLength);
  return value;
}

QVariant TDataSet::DecodeValue(const QByteArray& ARecord, int AFieldIndex, qsizetype AMaxLength) const
{
  const QVariant value = TRecordReader(FFieldDefs).StoredValue(ARecord, AFieldIndex);
  if (value.metaType() == QMetaType::fromType<TBlobReference>())
    return LoadBlob(AFieldIndex, value.value<TBlobReference>().Id, AMaxLength);
  return value;
}

// Turns a displayed row into a position in the view. During an insert the display has one row more
// than the view: with 3 rows in the view and the new record at RecNo 2, the rows 0, 1, 2 and 3
// give 0, EditRow, 1 and 2. In edit state the current row itself is EditRow.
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
  // A record being inserted has no bookmark until Post adds it to the store, while an edited one
  // keeps its own.
  if (position == EditRow)
    return FState == dsInsert ? -1 : FView[size_t(FPosition)];
  return position == NoRow ? -1 : FView[size_t(position)];
}

QVariant TDataSet::RecordValue(int ARow, int AFieldIndex, qsizetype AMaxLength) const
{
  const int position = RowPosition(ARow);
  if (position == NoRow || AFieldIndex < 0 || AFieldIndex >= FieldCount())
    return QVariant();
  // The row in edit shows its unposted values, whereas the store still holds the old ones.
  if (position == EditRow)
    return EditValue(AFieldIndex, AMaxLength);
  return DecodeValue(FRecords->Get(FView[size_t(position)]), AFieldIndex, AMaxLength);
}

bool TDataSet::RecordIsNull(int ARow, int AFieldIndex) const
{
  const int position = RowPosition(ARow);
  if (position == NoRow || AFieldIndex < 0 || AFieldIndex >= FieldCount())
    return true;
  if (position == EditRow)
    return FEditValues[size_t(AFieldIndex)].isNull();
  // Reads the NULL bit straight from the stored bytes, so that neither a value is decoded nor a
  // BLOB loaded.
  return TRecordReader::IsNull(FRecords->Data(FView[size_t(position)]), AFieldIndex);
}

qint64 TDataSet::RecordBlobSize(int ARow, int AFieldIndex) const
{
  const int position = RowPosition(ARow);
  if (position == NoRow || AFieldIndex < 0 || AFieldIndex >= FieldCount())
    return 0;
  const QVariant value = position == EditRow
                           ? FEditValues[size_t(AFieldIndex)]
                           : TRecordReader(FFieldDefs).StoredValue(FRecords->Get(FView[size_t(position)]), AFieldIndex);
  // A value that is already here is measured directly, and NULL gives 0.
  if (value.metaType() != QMetaType::fromType<TBlobReference>())
    return BlobValueSize(AFieldIndex, value);
  const quint64 id = value.value<TBlobReference>().Id;
  const TBookmark bookmark = RowBookmark(ARow);
  // A new record has no bookmark to keep a size under, so its BLOB is measured at each call.
  if (bookmark < 0)
    return LoadBlobSize(AFieldIndex, id);
  // The reference is part of the lookup: an edited row that refers to another BLOB is not given
  // the size of the stored one.
  if (const std::optional<qint64> kept = FRecords->BlobSize(bookmark, AFieldIndex, id))
    return *kept;
  const qint64 size = LoadBlobSize(AFieldIndex, id);
  FRecords->KeepBlobSize(bookmark, AFieldIndex, id, size);
  return size;
}

QString TDataSet::RecordText(int ARow, int AFieldIndex, bool ADisplay, qsizetype AMaxLength) const
{
  if (RowPosition(ARow) == NoRow || AFieldIndex < 0 || AFieldIndex >= FieldCount())
    return QString();
  // Puts the previous row and length back even when making the text raises, so that a call made
  // inside another one returns the outer call to its own row.
  const auto restore = qScopeGuard([this, row = FReadRow, length = FReadLength] {
    FReadRow = row;
    FReadLength = length;
  });
  // Points CurrentValue at the asked row while the field makes its text; the current position does
  // not move and no event is sent.
  FReadRow = ARow;
  FReadLength = AMaxLength;
  const TField& field = Fields(AFieldIndex);
  return ADisplay ? field.DisplayText() : field.Text();
}

// The row set by RecordText comes first, then the values being edited, then the stored record at
// the current position. With no current row the value is null.
QVariant TDataSet::CurrentValue(int AFieldIndex) const
{
  if (FReadRow >= 0)
    return RecordValue(FReadRow, AFieldIndex, FReadLength);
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
  // CheckBrowseMode goes by this flag: it posts a modified record and cancels an unmodified one.
  FModified = true;
  DataEvent(deFieldChange, FFields.at(size_t(AFieldIndex)).get());
}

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

// --- filter and order --------------------------------------------------------------------

bool TDataSet::Accepts(TBookmark ABookmark)
{
  // Without an expression and without an event there is nothing to judge by, so every record
  // passes. With both, the event is asked only about records the expression accepts.
  if (!FFiltered || (!FFilterExpression && !OnFilterRecord))
    return true;
  const QByteArray record = FRecords->Get(ABookmark);
  if (FFilterExpression && !FFilterExpression->Evaluate([&](int AField) { return DecodeValue(record, AField); }, FCaseInsensitive))
    return false;
  if (!OnFilterRecord)
    return true;
  // The event reads the fields of the current record: show it this one. The view is
  // moved aside and back, never copied, so that filtering stays linear in the records.
  TRowList view = std::move(FView);
  const int position = FPosition;
  const TDataSetState state = FState;
  FView.clear();
  FView.push_back(ABookmark);
  FPosition = 0;
  // In browse state CurrentValue decodes the stored record. During a post the state would still be
  // dsInsert, and the event would read FEditValues instead. The state is set without SetState, so
  // the sources hear nothing.
  FState = dsBrowse;
  bool accept = true;
  try
  {
    OnFilterRecord(*this, accept);
  }
  catch (...)
  {
    // The real view must come back on an error too, or the set would be left with the single
    // record shown to the event.
    FView = std::move(view);
    FPosition = position;
    FState = state;
    throw;
  }
  FView = std::move(view);
  FPosition = position;
  FState = state;
  return accept;
}

std::vector<TDataSet::TSortKey> TDataSet::SortKeys() const
{
  std::vector<TSortKey> keys;
  for (const QString& part : FIndexFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
  {
    // "Name DESC;City" gives Name descending and City ascending. A direction is looked for only as
    // the second of exactly two words, so "Unit Price" stays the name of one field.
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
  return keys;
}

QVariantList TDataSet::SortValues(const QByteArray& ARecord, const std::vector<TSortKey>& AKeys) const
{
  QVariantList values;
  values.reserve(qsizetype(AKeys.size()));
  for (const TSortKey& key : AKeys)
    values.append(DecodeValue(ARecord, key.Field));
  return values;
}

// Later keys count only when the earlier ones are equal. With the first key descending and the
// second ascending, (5, 1) stands before (5, 2), and (7, 9) before both. Equal rows give false
// both ways, which std::stable_sort requires and OrderedPosition uses to recognise a tie.
bool TDataSet::SortsBefore(const QVariantList& A, const QVariantList& B, const std::vector<TSortKey>& AKeys) const
{
  for (size_t i = 0; i < AKeys.size(); ++i)
  {
    const int order = CompareFieldValues(A[qsizetype(i)], B[qsizetype(i)], FCaseInsensitive);
    if (order != 0)
      return AKeys[i].Descending ? order > 0 : order < 0;
  }
  return false;
}

// Every live record is sorted, not only those the filter takes, and the order is kept
// with the records: a new filter (a search typed letter by letter) then picks from it
// instead of sorting again. The sort is stable, so records of equal keys stay in bookmark
// order, as they would among the filtered ones alone. An order naming no field raises
// before the view is touched.
void TDataSet::RebuildView()
{
  // Stays false until the view is complete, so that a filter that raises halfway leaves it marked
  // for building again.
  FViewInOrder = false;
  if (FIndexFieldNames.isEmpty())
  {
    FView.clear();
    // An empty record is a deleted one or the slot of a refused insert; its bookmark stays taken
    // but shows no row.
    for (TBookmark bookmark = 0; bookmark < FRecords->Count(); ++bookmark)
      if (FRecords->Get(bookmark).size() > 0 && Accepts(bookmark))
        FView.push_back(bookmark);
    FViewInOrder = true;
    return;
  }
  std::shared_ptr<const std::vector<TBookmark>> order = FRecords->KeptOrder(FIndexFieldNames, FCaseInsensitive);
  if (!order)
  {
    const std::vector<TSortKey> keys = SortKeys();
    // The key values are decoded once for each record and kept beside its bookmark; decoding
    // inside the comparison would repeat the work many times during the sort.
    std::vector<std::pair<TBookmark, QVariantList>> rows;
    rows.reserve(size_t(FRecords->Count()));
    for (TBookmark bookmark = 0; bookmark < FRecords->Count(); ++bookmark)
    {
      const QByteArray record = FRecords->Get(bookmark);
      if (!record.isEmpty())
        rows.emplace_back(bookmark, SortValues(record, keys));
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const auto& A, const auto& B) { return SortsBefore(A.second, B.second, keys); });
    std::vector<TBookmark> sorted(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
      sorted[i] = rows[i].first;
    FRecords->KeepOrder(FIndexFieldNames, FCaseInsensitive, std::move(sorted));
    order = FRecords->KeptOrder(FIndexFieldNames, FCaseInsensitive);
  }
  // Held here: a filter event that changed a record would drop the order from the store.
  FView.clear();
  for (const TBookmark bookmark : *order)
    if (FRecords->Get(bookmark).size() > 0 && Accepts(bookmark))
      FView.push_back(bookmark);
  FViewInOrder = true;
}

// Among equal keys the record stands by its bookmark, where the stable sort of RebuildView
// puts it; without keys, by its bookmark alone.
template <typename TRows>
size_t TDataSet::OrderedPosition(const TRows& ARows, TBookmark ABookmark, const std::vector<TSortKey>& AKeys) const
{
  // ARows must already be in this order and must not hold the bookmark itself. Without keys the
  // value lists are empty and compare as equal, which leaves the bookmarks to decide.
  const QVariantList values = SortValues(FRecords->Get(ABookmark), AKeys);
  size_t low = 0;
  size_t high = ARows.size();
  // A binary search for the first row that does not stand before the record. With the keys 10, 20,
  // 20, 30 at bookmarks 0, 1, 4, 2 and a new record 3 of key 20, the middle 2 holds bookmark 4, so
  // high becomes 2; the middle 1 holds bookmark 1, so low becomes 2. The record goes to 2, between
  // its equals.
  while (low < high)
  {
    const size_t middle = low + (high - low) / 2;
    const TBookmark other = ARows[middle];
    const QVariantList otherValues = SortValues(FRecords->Get(other), AKeys);
    if (SortsBefore(otherValues, values, AKeys) || (!SortsBefore(values, otherValues, AKeys) && other < ABookmark))
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

// A posted record moves to its place in the kept order instead of the whole store being
// sorted again: adding records one by one would otherwise sort once per record.
void TDataSet::KeepOrderAfterPost(std::optional<std::vector<TBookmark>>& AOrder, TBookmark ABookmark,
                                  const std::vector<TSortKey>& AKeys)
{
  // No order was kept, or the set has none: the next RebuildView sorts when it needs to.
  if (!AOrder)
    return;
  // Runs after the store holds the new bytes, because the place is found from the stored record,
  // and because replacing a record would drop an order kept earlier.
  AOrder->insert(AOrder->begin() + std::ptrdiff_t(OrderedPosition(*AOrder, ABookmark, AKeys)), ABookmark);
  FRecords->KeepOrder(FIndexFieldNames, FCaseInsensitive, std::move(*AOrder));
}

// A record inserted into a sorted or filtered view goes where RebuildView would put it,
// and the filter judges that record alone: adding records one by one would otherwise
// pass over all of them once per record.
void TDataSet::PlaceInView(TBookmark ABookmark, const std::vector<TSortKey>& AKeys)
{
  int position = -1;
  if (!FViewInOrder)
  {
    // Searching for a place makes sense only in a view that is in order, so an outdated one is
    // built whole and the record looked up in it.
    RebuildView();
    position = PositionOf(ABookmark);
  }
  else
  {
    // A filter that raises leaves the record out of a view that is then built again.
    FViewInOrder = false;
    if (Accepts(ABookmark))
    {
      position = int(OrderedPosition(FView, ABookmark, AKeys));
      FView.insert(size_t(position), ABookmark);
    }
    FViewInOrder = true;
  }
  // When the filter refused the record, position is -1 and the first row becomes current; in an
  // empty view the position stays -1.
  FPosition = std::max(position, FView.empty() ? -1 : 0);
}

void TDataSet::Resync()
{
  // The current row is remembered by its bookmark, since positions mean nothing after the rebuild.
  const TBookmark current = FPosition >= 0 && size_t(FPosition) < FView.size() ? FView[size_t(FPosition)] : -1;
  RebuildView();
  const int position = PositionOf(current);
  // A record that has left the view gives way to the first row. No scroll events are sent; the
  // sources get deDataSetChange instead.
  MoveTo(position >= 0 ? position : (FView.empty() ? -1 : 0), false);
  FBof = FEof = FView.empty();
  DataEvent(deDataSetChange);
}

void TDataSet::SetFilter(const QString& AValue)
{
  // The new expression is parsed before anything changes, so one that raises leaves the old filter
  // working. On a closed set only the text is kept, and Open parses it.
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
  if (!Active())
  {
    FIndexFieldNames = AValue;
    return;
  }
  // Ends a pending edit while the old order still applies.
  CheckBrowseMode();
  // The rest is fetched in the old order, where each row joins the view at once: the
  // handlers of the fetch see every row.
  if (!AValue.isEmpty())
    while (InternalFetch(true))
      ;
  FIndexFieldNames = AValue;
  try
  {
    Resync();
  }
  catch (...)
  {
    // An unknown field raises from SortKeys inside Resync; the old order is put back so that later
    // rebuilds do not fail on the same name.
    FIndexFieldNames = old;
    throw;
  }
}

void TDataSet::SetCaseInsensitive(bool AValue)
{
  FCaseInsensitive = AValue;
  // The setting affects both the filter expression and the sort, so the view is built again even
  // without an order.
  if (Active())
    Resync();
}

// --- navigation ---------------------------------------------------------------------------

int TDataSet::PositionOf(TBookmark ABookmark) const
{
  if (ABookmark < 0)
    return -1;
  return FView.IndexOf(ABookmark);
}

// Fetches until the view has a row at this position and tells whether it does. The position must
// not be negative: as size_t it would exceed any size and fetch all the rows.
bool TDataSet::FetchUntil(int APosition)
{
  // A fetch may add nothing to the view when the filter refuses its rows, so the loop goes by the
  // size of the view and not by the number of fetches.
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
  // True even when the filter refused all that came, so that FetchRemaining carries on.
  return fetched;
}

void TDataSet::FetchRemaining()
{
  // The state is tested in each round because a handler of the change event may close the set,
  // after which FetchMore would raise.
  while (Active() && CanFetchMore() && FetchMore())
    ;
}

// The caller answers for a valid position and for FBof and FEof. BeforeScroll runs while the old
// row is still current, so a handler that raises there stops the move.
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
  // A forward-only set cannot go back; First is allowed only while it still stands on its first
  // row.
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
  // The last row is known only once everything has been fetched.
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
  // In an empty view a step in either direction reaches both ends at once.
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
  // Going past the end stops at the last row. From position 3 of 5 rows, a distance of 4 aims at
  // 7, lands on 4, sets FEof and returns 1; a distance of -9 lands on 0, sets FBof and returns -3.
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
  // A step that ends on the same row sends no scroll events; only FBof or FEof tells that the end
  // was hit.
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
    // Each successful fetch counts as one row. The current row of a forward-only set is read at
    // position 0, so its InternalFetch must put the new row there, and FForwardRecNo keeps the
    // record number.
    if (!CanFetchMore() || !InternalFetch(false))
    {
      FEof = true;
      break;
    }
    ++moved;
    ++FForwardRecNo;
    FEof = false;
  }
  // One scroll for the whole distance: the rows passed over cause no events.
  if (moved > 0)
    MoveTo(0);
  return moved;
}

bool TDataSet::IsEmpty() const
{
  return FView.empty() && FState != dsInsert;
}

// Counts from 1, and 0 means no current row. A new record has the number of the place it is
// inserted at, limited to the view in case that has shrunk since.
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
  // Only the view is asked: a stored record that the filter leaves out counts as not valid here.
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
  // Rows are fetched as the search reaches them, so a match near the top spares the rest. Without
  // a match the position stays where it was, though the rows have been fetched.
  for (int row = 0; FetchUntil(row); ++row)
  {
    const QByteArray record = FRecords->Get(FView[size_t(row)]);
    bool match = true;
    for (size_t i = 0; i < fields.size() && match; ++i)
    {
      const QVariant value = DecodeValue(record, fields[i]->Index());
      const QVariant wanted = AKeyValues[qsizetype(i)];
      // NULL matches only NULL. Otherwise loPartialKey asks that the field's text begin with the
      // wanted one, "Mei" finding "Meier", except for booleans, which are compared as whole
      // values.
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
  // Calls nest: only the outermost one clears the note of held-back changes, and only its matching
  // EnableControls sends the event.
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
  // A new record starts with every field NULL; an edited one starts with the stored values of the
  // current row.
  FEditValues.assign(size_t(FieldCount()), QVariant());
  if (!AInsert)
  {
    // A BLOB not read yet stays a reference until its value is asked for.
    const QByteArray record = FRecords->Get(FView[size_t(FPosition)]);
    const TRecordReader reader(FFieldDefs);
    for (int i = 0; i < FieldCount(); ++i)
      FEditValues[size_t(i)] = reader.StoredValue(record, i);
  }
  FModified = false;
}

void TDataSet::Edit()
{
  CheckActive();
  if (FState == dsEdit || FState == dsInsert)
    return;
  // With no row to edit, Edit starts a new record instead.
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
  // FPosition stays on the old row during the insert, so Cancel returns to it without any search.
  FInsertPosition = APosition;
  InitEditValues(true);
  FInserting = true;
  SetState(dsInsert);
  if (OnNewRecord)
  {
    OnNewRecord(*this);
    // Values given by OnNewRecord are defaults, not changes: a new record left untouched after
    // them is cancelled by CheckBrowseMode and not posted.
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
  // Everything is fetched first, so that the new record stands behind the real last row.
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
  // Tested again, because the handlers run by UpdateRecord and BeforePost may have ended the edit
  // themselves.
  CheckEditing();
  TRecordWriter writer(FFieldDefs);
  for (const QVariant& value : FEditValues)
    writer.AddValue(value);
  QByteArray record = writer.Take();
  const bool ordered = !FIndexFieldNames.isEmpty() || FFiltered;
  // Taken out before the store is touched, since adding or replacing a record drops the kept
  // order. If a later step raises, the order is lost and the next RebuildView sorts afresh.
  std::optional<std::vector<TBookmark>> order =
    FIndexFieldNames.isEmpty() ? std::nullopt : FRecords->TakeOrder(FIndexFieldNames, FCaseInsensitive);
  const std::vector<TSortKey> keys = SortKeys();
  if (FInserting)
  {
    // A refused record leaves an empty slot behind: bookmarks never move.
    const TBookmark bookmark = FRecords->Add(QByteArray());
    // The empty old record tells an override that this is an insert.
    InternalPost(bookmark, QByteArray(), record);
    FRecords->Replace(bookmark, record);
    KeepOrderAfterPost(order, bookmark, keys);
    if (ordered)
      PlaceInView(bookmark, keys);
    else
    {
      FPosition = std::clamp(FInsertPosition, 0, int(FView.size()));
      // Without an order the view runs by bookmark, and a new record has the highest one, so only
      // a row added at the end keeps the view in order. Inserted at the top of 0, 1, 2, bookmark 3
      // gives 3, 0, 1, 2, which holds until a rebuild moves it last.
      FViewInOrder = FViewInOrder && size_t(FPosition) == FView.size();
      FView.insert(size_t(FPosition), bookmark);
    }
  }
  else
  {
    const TBookmark bookmark = FView[size_t(FPosition)];
    InternalPost(bookmark, FRecords->Get(bookmark), record);
    FRecords->Replace(bookmark, record);
    // The old entry goes first: OrderedPosition would otherwise search a list in which this
    // record, already holding its new values, stands in the wrong place.
    if (order)
      std::erase(*order, bookmark);
    KeepOrderAfterPost(order, bookmark, keys);
    // The edited record stays where it stood until the view is built again.
    FViewInOrder = FViewInOrder && !ordered;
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
    // Comes before the test of FModified, because what the sources do on this event may still set
    // values.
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
  // A new record is not in the store yet, so deleting it means giving it up.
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
  // The override runs first, so that a refused deletion leaves both the store and the view as they
  // were.
  InternalDelete(bookmark, FRecords->Get(bookmark));
  // The slot is emptied, not removed, which keeps the bookmarks of all other records valid.
  FRecords->Replace(bookmark, QByteArray());
  FView.erase(size_t(FPosition));
  // The following row moves up and becomes current. Only after deleting the last row does the
  // position step back: from 2 to 1 with 3 rows, and from 0 to -1 with a single one.
  if (size_t(FPosition) >= FView.size())
    FPosition = int(FView.size()) - 1;
  FEof = FView.empty();
  FBof = FView.empty();
  DataEvent(deDataSetChange);
  if (AfterDelete)
    AfterDelete(*this);
}

// Puts earlier bytes back under the same bookmark. A row that had left the view returns only when
// the view is built again.
void TDataSet::RestoreRecord(TBookmark ABookmark, const QByteArray& ARecord)
{
  FRecords->Replace(ABookmark, ARecord);
  FViewInOrder = false;
}

void TDataSet::DropRecord(TBookmark ABookmark)
{
  // The empty record marks the slot as deleted; the view still lists the bookmark until it is
  // built again.
  FRecords->Replace(ABookmark, QByteArray());
  FViewInOrder = false;
}
