/*
 * Runs an SQL statement as an editable data set: the rows of a Firebird cursor become packed
 * records, and posted changes go back as INSERT, UPDATE or DELETE statements. Opening fills in
 * macros and parameter values, executes the statement and describes its columns. FieldDefs and
 * FColumns then run in parallel, one entry per statement column, and the fetching, BLOB and
 * write-back code indexes both by the same number. BLOB cells hold just the server's id, and their
 * content is read on demand. Without cached updates a change is written at once; with them
 * FUpdates remembers it until ApplyUpdates writes it and CommitUpdates forgets it.
 */
#include "platform/Firebird.Query.h"

#include "platform/DataSet.Records.h"
#include "platform/Firebird.Blob.h"
#include "platform/Firebird.Connection.h"
#include "platform/Firebird.Error.h"
#include "platform/Firebird.Literals.h"
#include "platform/Firebird.Transaction.h"

#include <QRegularExpression>

#include <cstring>

namespace {

// What an array cell shows: the data set reads no element of an array.
constexpr char ArrayMarker[] = "(Array)";

// The character set of text that the server hands over as its bytes.
constexpr int NoneCharsetId = 0;

// A digit may come first too, so "&1" is a macro.
bool IsMacroChar(QChar AChar)
{
  return AChar.isLetterOrNumber() || AChar == QLatin1Char('_') || AChar == QLatin1Char('$');
}

// Calls AFound with the place and name of every "&name" outside quotes and comments.
void ForEachMacro(const QString& ASQL, const std::function<void(qsizetype, qsizetype, const QString&)>& AFound)
{
  const qsizetype size = ASQL.size();
  for (qsizetype i = 0; i < size; ++i)
  {
    const QChar c = ASQL[i];
    // SkipSQLLiteral returns its own start when nothing is to be skipped. The loop adds one after
    // each round, hence the "- 1" here and after a macro.
    if (const qsizetype skipped = SkipSQLLiteral(ASQL, i); skipped != i)
      i = skipped - 1;
    else if (c == QLatin1Char('&') && i + 1 < size && IsMacroChar(ASQL[i + 1]))
    {
      qsizetype end = i + 1;
      while (end < size && IsMacroChar(ASQL[end]))
        ++end;
      // The length counts the "&", the name leaves it out: in "FROM &TAB WHERE" the call gets
      // place 5, length 4 and "TAB".
      AFound(i, end - i, ASQL.mid(i + 1, end - i - 1));
      i = end - 1;
    }
  }
}

// A name as a statement of the SQL dialect reads it. Dialect 1 takes a double-quoted name
// for a text, so there a name that can stand bare, upper-case letters, digits, "_" and
// "$" after a letter, does; no other name can be written in that dialect at all.
QString QuotedName(const QString& AName, int ASQLDialect)
{
  static const QRegularExpression bare(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
  if (ASQLDialect == 1 && bare.match(AName).hasMatch())
    return AName;
  // The quotes keep the name letter for letter, so mixed case and blanks survive.
  return SQLDelimitedIdentifier(AName);
}

// Bytes a character of a character set takes at most, by its id.
int BytesPerChar(int ACharsetId)
{
  // DescribeFields divides a column's length in bytes by this to get its length in characters; a
  // character set not listed counts as one byte a character, which leaves the length as it is.
  switch (ACharsetId)
  {
  case 3: return 3;  // UNICODE_FSS
  case 4: return 4;  // UTF8
  case 5:            // SJIS_0208
  case 6:            // EUCJ_0208
  case 44:           // KSC_5601
  case 56:           // BIG_5
  case 57:           // GB_2312
  case 67:           // GBK
  case 68:           // CP943C
  case 69: return 2; // GB18030 (up to 4, counted as the server does)
  default: return 1;
  }
}

// CHAR is padded with blanks to its length; the padding is not part of the value.
QByteArray WithoutPadding(QByteArray ABytes)
{
  // A value of nothing but blanks becomes empty.
  qsizetype length = ABytes.size();
  while (length > 0 && ABytes.at(length - 1) == ' ')
    --length;
  ABytes.truncate(length);
  return ABytes;
}

// The text of the bytes, or the bytes themselves when that text would not give them back
// (bytes that are no UTF-8 in a column of character set NONE over a UTF8 connection).
QVariant TextOrBytes(const TFirebirdTextCodec& ACodec, const QByteArray& ABytes)
{
  const QString text = ACodec.Decode(ABytes);
  try
  {
    // The round trip is the test: only a text that encodes to the very same bytes may stand for
    // them. A character the codec cannot encode raises EDAError, which counts as a mismatch and
    // also ends in the bytes.
    if (ACodec.Encode(text) == ABytes)
      return text;
  }
  catch (const EDAError&)
  {
  }
  return ABytes;
}

} // namespace

// --- TMacros --------------------------------------------------------------------------

TMacro* TMacros::FindMacro(const QString& AName)
{
  for (const auto& macro : FItems)
    if (macro->Name().compare(AName, Qt::CaseInsensitive) == 0)
      return macro.get();
  return nullptr;
}

const TMacro* TMacros::FindMacro(const QString& AName) const
{
  // The other overload changes nothing, so casting the const away here does not alter the list.
  return const_cast<TMacros*>(this)->FindMacro(AName);
}

TMacro& TMacros::MacroByName(const QString& AName)
{
  if (TMacro* macro = FindMacro(AName))
    return *macro;
  throw EDAError(QStringLiteral("Macro '%1' not found").arg(AName));
}

TMacro& TMacros::Add(const QString& AName)
{
  // Each macro has its own allocation, so a reference to one survives further calls of Add, but
  // not the next Scan, which replaces all of them. Duplicates are not checked here; Scan does that
  // before it calls.
  FItems.push_back(std::make_unique<TMacro>(AName));
  return *FItems.back();
}

void TMacros::Scan(const QString& ASQL)
{
  // The former macros live on until the end of the function, so that the new ones can take over
  // their values by name. A text without "&" ends with an empty list, and the former values are
  // gone.
  std::vector<std::unique_ptr<TMacro>> old = std::move(FItems);
  FItems.clear();
  // Every macro starts with "&", which most texts lack.
  if (!ASQL.contains(QLatin1Char('&')))
    return;
  ForEachMacro(ASQL, [&](qsizetype, qsizetype, const QString& AName) {
    // A name used several times, in whatever case, is one macro: "&T" and "&t" share the item
    // named after the first.
    if (FindMacro(AName))
      return;
    TMacro& macro = Add(AName);
    for (const auto& previous : old)
      if (previous->Name().compare(AName, Qt::CaseInsensitive) == 0)
        macro.SetValue(previous->Value());
  });
}

void TMacros::AssignValues(const TMacros& ASource)
{
  // A macro that ASource lacks keeps its value, unlike a parameter in TIBCParams::AssignValues,
  // which loses it.
  for (const auto& macro : FItems)
    if (const TMacro* source = ASource.FindMacro(macro->Name()))
      macro->SetValue(source->Value());
}

QString TMacros::Expand(const QString& ASQL) const
{
  if (FItems.empty())
    return ASQL;
  QString result;
  qsizetype copied = 0;
  // "copied" marks the end of the source text already taken over. A known macro first brings in
  // the text before it, then its value exactly as it stands, without quoting and without looking
  // for macros inside it. An unknown one is passed over, so its "&name" goes out with the next
  // piece of text.
  ForEachMacro(ASQL, [&](qsizetype APos, qsizetype ALength, const QString& AName) {
    if (const TMacro* macro = FindMacro(AName))
    {
      result += QStringView(ASQL).mid(copied, APos - copied);
      result += macro->Value();
      copied = APos + ALength;
    }
  });
  result += QStringView(ASQL).mid(copied);
  return result;
}

// --- TIBCQuery ------------------------------------------------------------------------

TIBCQuery::TIBCQuery(TIBCConnection* AConnection) : FStatement(AConnection)
{
  // SetConnection and the destructor undo this registration.
  if (AConnection)
    AConnection->AttachDataSet(this);
}

TIBCQuery::~TIBCQuery()
{
  // The cursor is closed while the connection is still attached; only then is the query taken off
  // the connection's list.
  FStatement.Close();
  // A connection that went first has already let its statements go.
  if (Connection())
    Connection()->DetachDataSet(this);
}

void TIBCQuery::SetConnection(TIBCConnection* AConnection)
{
  // The open cursor belongs to the old connection, so it is closed before the query moves to the
  // new one.
  Close();
  if (Connection())
    Connection()->DetachDataSet(this);
  FStatement.SetConnection(AConnection);
  if (AConnection)
    AConnection->AttachDataSet(this);
}

void TIBCQuery::SetTransaction(TIBCTransaction* ATransaction)
{
  Close();
  FStatement.SetTransaction(ATransaction);
}

TIBCTransaction& TIBCQuery::EffectiveTransaction() const
{
  // A transaction set on the query wins over the connection's default one. The connection is
  // needed just for that second choice, so its absence is an error only when the query has no
  // transaction of its own.
  if (FStatement.Transaction())
    return *FStatement.Transaction();
  if (!FStatement.Connection())
    throw EDAError(QStringLiteral("The query has no connection"));
  return *FStatement.Connection()->DefaultTransaction();
}

void TIBCQuery::SetSQL(const QString& ASQL)
{
  Close();
  FSQL = ASQL;
  // The list is built anew from the text, one parameter per name without regard to case, and then
  // takes over the values of the former list. A name that is new in this text has no value yet.
  // The names come from the text before its macros are expanded.
  const TIBCParams previous = std::move(FParams);
  FParams = TIBCParams();
  for (const QString& name : ParseSQLParameters(ASQL).Names)
    if (!FParams.FindParam(name))
      FParams.Add(name);
  FParams.AssignValues(previous);
  FMacros.Scan(ASQL);
  // The primary key was looked up for the table of the former text; KeyFieldNames reads it again
  // when it is next needed.
  FPrimaryKeyRead = false;
}

void TIBCQuery::SetUniDirectional(bool AValue)
{
  // The mode decides whether InternalFetch keeps all records or just the last one, so it cannot
  // change while records are held.
  if (Active())
    throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
  FForwardOnly = AValue;
}

void TIBCQuery::SetCachedUpdates(bool AValue)
{
  // Changes already waiting in FUpdates would no longer match the mode if it changed while the
  // data set is open.
  if (Active())
    throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
  FCachedUpdates = AValue;
}

void TIBCQuery::PrepareStatement()
{
  const QString text = FinalSQL();
  // The text is set only when it differs, so that running the same query again reuses the
  // statement. The values follow after it, because AssignValues fills just the parameters the
  // statement already lists; they are copied before each run, as FParams may have changed since
  // the last one.
  if (FStatement.SQL() != text)
    FStatement.SetSQL(text);
  FStatement.Params().AssignValues(FParams);
}

void TIBCQuery::Prepare()
{
  PrepareStatement();
  FStatement.Prepare();
}

void TIBCQuery::UnPrepare()
{
  // The cursor goes before the statement it belongs to.
  Close();
  FStatement.Unprepare();
}

QString TIBCQuery::Plan()
{
  // A plan needs a prepared statement, not an executed one, so asking for it does not run the
  // query.
  if (!FStatement.Prepared())
    Prepare();
  return FStatement.Plan();
}

QString TIBCQuery::ExplainedPlan()
{
  if (!FStatement.Prepared())
    Prepare();
  return FStatement.ExplainedPlan();
}

void TIBCQuery::InternalInitFieldDefs()
{
  // The columns are known once the statement is prepared, so the fields can be described without
  // opening a cursor.
  PrepareStatement();
  FStatement.Prepare();
  DescribeFields();
}

void TIBCQuery::InternalOpen()
{
  PrepareStatement();
  FStatement.Execute();
  // Whether rows come back is tested after the execution, so a statement without rows has already
  // run when this error is raised.
  if (!FStatement.ReturnsRows())
  {
    FStatement.Close();
    throw EDatabaseError(QStringLiteral("The statement returns no rows"));
  }
  FUpdates.clear();
  DescribeFields();
}

void TIBCQuery::DescribeFields()
{
  // Both lists are filled in one pass and must keep the order of the statement's columns: every
  // later access takes the field index as the column index.
  FieldDefs().Clear();
  FColumns.clear();
  const bool unicode = Connection()->Options().UseUnicode || Connection()->ConnectionCharset().compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0;
  for (int i = 0; i < FStatement.FieldCount(); ++i)
  {
    const TIBCSQLField& column = FStatement.Fields(i);
    QString name = column.Alias();
    // Field names must be unique, since values and keys are found by name. Three columns with the
    // alias ID become ID, ID_1 and ID_2.
    for (int n = 1; FieldDefs().IndexOf(name) >= 0; ++n)
      name = column.Alias() + QLatin1Char('_') + QString::number(n);
    TFieldType type = ftString;
    int size = 0;
    int precision = 0;
    switch (column.DataType())
    {
    // An integer type with a scale is a NUMERIC or DECIMAL column, which the server stores as a
    // scaled integer: 12.34 with scale 2 is 1234. It becomes a decimal field, so that the fraction
    // stays exact.
    case TIBCDataType::SmallInt: type = column.Scale() > 0 ? ftBCD : ftSmallint; break;
    case TIBCDataType::Integer: type = column.Scale() > 0 ? ftBCD : ftInteger; break;
    case TIBCDataType::BigInt: type = column.Scale() > 0 ? ftFMTBcd : ftLargeint; break;
    case TIBCDataType::Float:
      type = ftFloat;
      // This value separates single from double precision, which share one field type;
      // AppendSQLFieldLiteral tests for it to choose the shorter text of a single-precision
      // number.
      precision = SinglePrecision;
      break;
    case TIBCDataType::Double: type = ftFloat; break;
    case TIBCDataType::Date: type = ftDate; break;
    case TIBCDataType::Time: type = ftTime; break;
    case TIBCDataType::TimeStamp: type = ftDateTime; break;
    case TIBCDataType::Boolean: type = ftBoolean; break;
    case TIBCDataType::Char:
    case TIBCDataType::VarChar:
    {
      const bool fixed = column.DataType() == TIBCDataType::Char;
      if (column.IsBinary())
      {
        type = fixed ? ftBytes : ftVarBytes;
        size = column.Size();
      }
      else
      {
        type = fixed ? ftFixedChar : (unicode ? ftWideString : ftString);
        // The server gives the length in bytes, and the low byte of a text column's sub-type is
        // its character set: VARCHAR(10) in UTF8 has 40 bytes, and 40 / 4 gives 10 characters.
        size = column.Size() / BytesPerChar(column.SubType() & 0xFF);
      }
      break;
    }
    case TIBCDataType::Blob: type = column.IsBinary() ? ftBlob : ftMemo; break;
    // The size of the marker without its terminating NUL. The type stays ftString, so ReadRow
    // handles arrays in its default branch.
    case TIBCDataType::Array: size = int(sizeof ArrayMarker) - 1; break;
    default: break;
    }
    TFieldDef& def = FieldDefs().Add(name, type, size, !column.Nullable());
    // WriteBack passes over read-only fields, so the marker text never reaches an array column.
    def.ReadOnly = column.DataType() == TIBCDataType::Array;
    def.Scale = column.Scale();
    def.Precision = precision;
    def.Origin = column.Relation();
    const QString& charset = Connection()->ColumnCodec(column.CharsetId()).Charset();
    // Text of these columns can go into the record as the bytes that came, without decoding. NONE
    // is included so that bytes which are no valid UTF-8 are still there when the record is
    // written back.
    const bool utf8 = charset == QLatin1String("UTF8") || charset == QLatin1String("NONE");
    FColumns.push_back({column.Relation(), column.Name(), column.CharsetId(), utf8});
  }
}

void TIBCQuery::ReadRow(TRecordWriter& AWriter)
{
  // The writer appends values in sequence, so each column has to add exactly one, a null included;
  // otherwise all fields after it would shift.
  for (int i = 0; i < FStatement.FieldCount(); ++i)
  {
    const TIBCSQLField& column = FStatement.Fields(i);
    if (column.IsNull())
    {
      AWriter.AddNull();
      continue;
    }
    switch (FieldDefs().Items(i).DataType)
    {
    case ftSmallint:
    case ftInteger:
    case ftLargeint: AWriter.AddInteger(column.AsLargeInt()); break;
    case ftBCD:
    // The record holds the number as an integer in units of the field's scale: 12.5 in a column of
    // scale 2 is stored as 1250.
    case ftFMTBcd: AWriter.AddInteger(column.AsDecimal().Rescaled(column.Scale()).Value); break;
    case ftFloat: AWriter.AddFloat(column.AsFloat()); break;
    case ftBoolean: AWriter.AddInteger(column.AsBoolean() ? 1 : 0); break;
    case ftDate: AWriter.AddDateTime(column.AsDate().toJulianDay(), 0); break;
    case ftTime: AWriter.AddDateTime(0, column.AsVariant().value<TFirebirdTime>().Units); break;
    case ftDateTime:
    {
      const TFirebirdTimeStamp stamp = column.AsVariant().value<TFirebirdTimeStamp>();
      AWriter.AddDateTime(stamp.Date.toJulianDay(), stamp.Time.Units);
      break;
    }
    case ftBytes:
    case ftVarBytes: AWriter.AddBytes(column.AsBytes()); break;
    case ftBlob:
    case ftMemo:
    {
      const ISC_QUAD id = column.BlobId();
      quint64 reference = 0;
      // A BLOB id is eight bytes, and the record keeps them unchanged as one integer. BlobBytes
      // copies them back the same way; the content is not read with the row.
      std::memcpy(&reference, &id, sizeof(reference));
      AWriter.AddBlobReference(reference);
      break;
    }
    default:
      // Arrays show the marker. Text that arrives in UTF-8 or NONE is stored byte for byte, CHAR
      // without its padding; text of other character sets is decoded first and stored as UTF-8.
      if (column.DataType() == TIBCDataType::Array)
        AWriter.AddText(QByteArray(ArrayMarker));
      else if (FColumns[size_t(i)].Utf8Text && column.DataType() == TIBCDataType::VarChar)
        AWriter.AddText(column.AsBytes());
      else if (FColumns[size_t(i)].Utf8Text && column.DataType() == TIBCDataType::Char)
        AWriter.AddText(WithoutPadding(column.AsBytes()));
      else
        AWriter.AddText(column.AsString().toUtf8());
    }
  }
}

bool TIBCQuery::InternalFetch(bool AAll)
{
  if (!FStatement.Active())
    return false;
  if (BeforeFetch)
    BeforeFetch(*this);
  TRecordWriter writer(FieldDefs());
  // A forward-only query holds one record at a time, so a request for all rows has no effect on it
  // and it reads one row per call.
  const bool all = (AAll || FFetchAll) && !FForwardOnly;
  const int block = FForwardOnly ? 1 : FFetchRows;
  int fetched = 0;
  // The count is tested before Fetch: in the other order the cursor would move past a row at the
  // end of each block and that row would be lost.
  while ((all || fetched < block) && FStatement.Fetch())
  {
    ReadRow(writer);
    if (FForwardOnly)
      ClearRecords();
    AddRecord(writer.Take());
    ++fetched;
  }
  if (AfterFetch)
    AfterFetch(*this);
  // A short last block still counts as success; the end shows as a call that brings no row.
  return fetched > 0;
}

void TIBCQuery::InternalClose()
{
  // Changes that were cached but not applied are dropped with the records they belong to.
  FUpdates.clear();
  FStatement.Close();
}

TIBCTransaction& TIBCQuery::BlobTransaction() const
{
  TIBCTransaction& transaction = EffectiveTransaction();
  // The transaction that read the row may have ended since, and a BLOB can be read only inside an
  // active one.
  if (!transaction.Active())
    transaction.StartTransaction();
  return transaction;
}

QByteArray TIBCQuery::BlobBytes(int AFieldIndex, quint64 AId, qsizetype AMaxSize) const
{
  ISC_QUAD id;
  std::memcpy(&id, &AId, sizeof(id));
  // Text BLOBs are asked for in converted form, which the callers decode with the column's codec;
  // binary ones come as stored.
  const bool text = FieldDefs().Items(AFieldIndex).DataType == ftMemo;
  return ReadFirebirdBlob(*Connection(), BlobTransaction(), id, AMaxSize, text ? TBlobBytes::Converted : TBlobBytes::Stored);
}

qint64 TIBCQuery::LoadBlobSize(int AFieldIndex, quint64 AId) const
{
  // A text is measured by what it reads as, which the stored length need not be.
  if (FieldDefs().Items(AFieldIndex).DataType == ftMemo)
    return TDataSet::LoadBlobSize(AFieldIndex, AId);
  ISC_QUAD id;
  std::memcpy(&id, &AId, sizeof(id));
  return FirebirdBlobLength(*Connection(), BlobTransaction(), id);
}

QVariant TIBCQuery::LoadBlob(int AFieldIndex, quint64 AId, qsizetype AMaxLength) const
{
  // The limit counts bytes for a binary BLOB and characters for a text, and a negative one means
  // everything.
  if (FieldDefs().Items(AFieldIndex).DataType != ftMemo)
    return BlobBytes(AFieldIndex, AId, AMaxLength);
  // No character of Firebird's character sets takes more than four bytes: the bytes of
  // the characters asked for hold them all, whole.
  const QByteArray bytes = BlobBytes(AFieldIndex, AId, AMaxLength < 0 ? -1 : AMaxLength * 4);
  const QString text = Connection()->ColumnCodec(FColumns.at(size_t(AFieldIndex)).CharsetId).Decode(bytes);
  // For 100 characters up to 400 bytes were read, which may decode to more than 100, so the
  // surplus is cut off. A character split by the byte limit can only follow the first 100 whole
  // ones.
  return AMaxLength < 0 ? text : text.left(AMaxLength);
}

void TIBCQuery::Refresh()
{
  CheckActive();
  CheckBrowseMode();
  // The position is kept by number, not by key: after reopening on the first record, record 5 is
  // reached with MoveBy(4). If rows before it came or went, another record is current.
  const int recNo = RecNo();
  DisableControls();
  try
  {
    // Closing also empties FUpdates, so cached changes do not survive a refresh.
    Close();
    Open();
    if (recNo > 1 && !UniDirectional())
      MoveBy(recNo - 1);
  }
  catch (...)
  {
    // Without this, a failed reopening would leave the controls disabled.
    EnableControls();
    throw;
  }
  EnableControls();
  if (AfterRefresh)
    AfterRefresh(*this);
}

// --- writing back -------------------------------------------------------------------

bool TIBCQuery::UpdatesPending() const
{
  return !FUpdates.empty();
}

TUpdateStatus TIBCQuery::UpdateStatus() const
{
  // A record without an entry was not changed. An applied one still reports its status until
  // CommitUpdates removes the entry.
  const auto found = FUpdates.find(GetBookmark());
  return found == FUpdates.end() ? usUnmodified : found->second.Status;
}

void TIBCQuery::InternalPost(TBookmark ABookmark, const QByteArray& AOld, QByteArray& ANew)
{
  // An empty AOld means a new record, which has no read texts to keep. This comes before the
  // write, so that texts left alone compare as unchanged there.
  if (!AOld.isEmpty())
    KeepReadTexts(AOld, ANew);
  if (!FCachedUpdates)
  {
    // An error leaves here before the commit. For an insert, ANew may come back with the values
    // the server filled in.
    WriteBack(AOld.isEmpty() ? usInserted : usModified, AOld, ANew);
    return CommitWritten();
  }
  // Only the first change stores the status and the original. Further posts before the changes are
  // applied leave both alone: a new record edited again is still one insert, and a modified one is
  // still found by the key it was read with.
  auto [entry, added] = FUpdates.try_emplace(ABookmark);
  if (added)
  {
    entry->second.Status = AOld.isEmpty() ? usInserted : usModified;
    entry->second.Original = AOld;
  }
  entry->second.Applied = false;
}

void TIBCQuery::InternalDelete(TBookmark ABookmark, const QByteArray& AOld)
{
  if (!FCachedUpdates)
  {
    QByteArray none;
    WriteBack(usDeleted, AOld, none);
    return CommitWritten();
  }
  // A record changed earlier keeps the original from that first change, which holds the key to
  // delete by.
  auto [entry, added] = FUpdates.try_emplace(ABookmark);
  if (added)
    entry->second.Original = AOld;
  else if (entry->second.Status == usInserted && !entry->second.Applied)
  {
    // Never written: nothing to undo in the database.
    FUpdates.erase(entry);
    return;
  }
  entry->second.Status = usDeleted;
  entry->second.Applied = false;
}

void TIBCQuery::CommitWritten()
{
  // Retaining: the query's own cursor reads on in the same transaction.
  if (FAutoCommit && Connection()->AutoCommit())
    EffectiveTransaction().CommitRetaining();
}

void TIBCQuery::ApplyUpdates()
{
  CheckActive();
  CheckBrowseMode();
  TIBCTransaction& transaction = EffectiveTransaction();
  const bool started = !transaction.Active();
  if (started)
    transaction.StartTransaction();
  // The savepoint makes the changes go in all together or not at all, without touching earlier
  // work in a transaction that was already active.
  RunUpdate(QStringLiteral("SAVEPOINT REREDURE_APPLY_UPDATES"), {}, false);
  // What the server filled into inserted records; kept only when all changes went in.
  std::vector<std::pair<TBookmark, QByteArray>> written;
  try
  {
    for (auto& [bookmark, update] : FUpdates)
      if (!update.Applied)
      {
        // A deleted record has no current bytes; the empty array makes its new values null.
        // WriteBack may change this copy, while the data set's record stays as it is for now.
        QByteArray record = update.Status == usDeleted ? QByteArray() : RecordBytes(bookmark);
        WriteBack(update.Status, update.Original, record);
        if (update.Status == usInserted)
          written.emplace_back(bookmark, record);
      }
  }
  catch (...)
  {
    // This undoes the part already written. The entries stay unapplied, so the same changes can be
    // tried again, and the transaction itself ends only if it was started here.
    RunUpdate(QStringLiteral("ROLLBACK TO SAVEPOINT REREDURE_APPLY_UPDATES"), {}, false);
    RunUpdate(QStringLiteral("RELEASE SAVEPOINT REREDURE_APPLY_UPDATES"), {}, false);
    if (started)
      transaction.Rollback();
    throw;
  }
  RunUpdate(QStringLiteral("RELEASE SAVEPOINT REREDURE_APPLY_UPDATES"), {}, false);
  // The entries remain with this flag until CommitUpdates; another ApplyUpdates passes over them.
  for (auto& entry : FUpdates)
    entry.second.Applied = true;
  // A transaction that was active before belongs to the caller, who decides when it is committed.
  if (started && FAutoCommit)
    transaction.Commit();
  for (const auto& [bookmark, record] : written)
    ReplaceRecord(bookmark, record);
  if (!written.empty())
    Resync();
}

void TIBCQuery::CommitUpdates()
{
  // This just forgets the changes; it neither writes to the database nor commits a transaction.
  FUpdates.clear();
}

void TIBCQuery::CancelUpdates()
{
  if (!Active())
    return FUpdates.clear();
  // An edit in progress is given up first. Then inserted records are removed and modified or
  // deleted ones get back the bytes from before their first change.
  Cancel();
  for (const auto& [bookmark, update] : FUpdates)
  {
    if (update.Status == usInserted)
      DropRecord(bookmark);
    else
      RestoreRecord(bookmark, update.Original);
  }
  FUpdates.clear();
  Resync();
}

QString TIBCQuery::TableName() const
{
  // A table named explicitly wins. Otherwise it is the table of the first column that has one;
  // expressions have none and are passed over.
  if (!FUpdatingTable.isEmpty())
    return FUpdatingTable;
  for (const TColumn& column : FColumns)
    if (!column.Relation.isEmpty())
      return column.Relation;
  return QString();
}

QStringList TIBCQuery::KeyFieldNames()
{
  // Key fields set by hand spare the lookup in the system tables: "ID;LANG" gives two names.
  if (!FKeyFields.isEmpty())
    return FKeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  if (!FPrimaryKeyRead)
  {
    FPrimaryKey.clear();
    TIBCSQL query(Connection());
    query.SetTransaction(&EffectiveTransaction());
    // System names may come padded with blanks, hence the TRIM. The order is that of the columns
    // within the key.
    query.SetSQL(QStringLiteral("SELECT TRIM(s.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS c "
                                "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
                                "WHERE c.RDB$RELATION_NAME = :TABLE_NAME AND c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                                "ORDER BY s.RDB$FIELD_POSITION"));
    query.ParamByName(QStringLiteral("TABLE_NAME")).SetValue(TableName());
    query.Execute();
    QStringList columns;
    while (query.Fetch())
      columns.append(query.Fields(0).AsString());
    // The key as fields of the query, found by their columns.
    for (const QString& column : columns)
      for (size_t i = 0; i < FColumns.size(); ++i)
        if (FColumns[i].Relation == TableName() && FColumns[i].Name == column)
        {
          // The field's name is taken, not the column's, as the two differ when the query uses an
          // alias or a repeated name got a number.
          FPrimaryKey.append(FieldDefs().Items(int(i)).Name);
          break;
        }
    // A key counts only when all its columns are among the fields. With a key of A and B and just
    // A selected, the list is emptied, because A alone could match several rows.
    if (FPrimaryKey.size() != columns.size())
      FPrimaryKey.clear();
    // Set last, so that a failed lookup is repeated next time, while the finding that there is no
    // usable key is kept.
    FPrimaryKeyRead = true;
  }
  return FPrimaryKey;
}

QVariant TIBCQuery::RecordFieldValue(const QByteArray& ARecord, const QString& AName)
{
  const int index = FieldDefs().IndexOf(AName);
  if (index < 0)
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(AName));
  // An empty record stands for a side that does not exist, the old one of an insert or the new one
  // of a delete, and all its values are null.
  return ARecord.isEmpty() ? QVariant() : WriteBackValue(ARecord, index);
}

QVariant TIBCQuery::WriteBackValue(const QByteArray& ARecord, int AFieldIndex) const
{
  const TRecordReader reader(FieldDefs());
  const QVariant stored = reader.StoredValue(ARecord, AFieldIndex);
  if (stored.metaType() == QMetaType::fromType<TBlobReference>())
  {
    // The record holds just a reference, so the whole content is read from the server in order to
    // be written as a value.
    const QByteArray bytes = BlobBytes(AFieldIndex, stored.value<TBlobReference>().Id);
    if (FieldDefs().Items(AFieldIndex).DataType != ftMemo)
      return bytes;
    return TextOrBytes(Connection()->ColumnCodec(FColumns.at(size_t(AFieldIndex)).CharsetId), bytes);
  }
  if (stored.typeId() != QMetaType::QString)
    return stored;
  // Texts are held in UTF-8; VARCHAR and CHAR read as UTF-8 hold the bytes as read.
  return TextOrBytes(TFirebirdTextCodec(), reader.StoredBytes(ARecord, AFieldIndex));
}

QVariant TIBCQuery::ExactValue(int AFieldIndex) const
{
  // Any other character set's text reaches the client as characters it knows.
  const TFieldType type = FieldDefs().Items(AFieldIndex).DataType;
  const bool text = type == ftString || type == ftWideString || type == ftFixedChar || type == ftMemo;
  const TBookmark bookmark = GetBookmark();
  // Bytes matter only for text of character set NONE, and a negative bookmark means that there is
  // no record to take them from.
  if (!text || FColumns.at(size_t(AFieldIndex)).CharsetId != NoneCharsetId || bookmark < 0)
    return CurrentValue(AFieldIndex);
  const QByteArray record = RecordBytes(bookmark);
  // A value edited and not posted yet is the text typed; one left as read keeps its bytes,
  // as the post keeps them.
  if (State() == dsEdit)
    if (QVariant edited = CurrentValue(AFieldIndex); edited != DecodeValue(record, AFieldIndex))
      return edited;
  return WriteBackValue(record, AFieldIndex);
}

void TIBCQuery::KeepReadTexts(const QByteArray& AOld, QByteArray& ANew) const
{
  const TRecordReader reader(FieldDefs());
  std::vector<bool> kept(size_t(FieldDefs().Count()), false);
  for (int i = 0; i < FieldDefs().Count(); ++i)
  {
    // A text is kept when both records read as the same text but differ in their bytes. This
    // happens when bytes that are no valid UTF-8 were decoded and encoded again: the user changed
    // nothing, yet the post would overwrite them.
    const QVariant value = reader.StoredValue(ANew, i);
    kept[size_t(i)] = value.typeId() == QMetaType::QString && !reader.SameValue(AOld, ANew, i)
                      && value == reader.StoredValue(AOld, i);
  }
  if (std::find(kept.begin(), kept.end(), true) == kept.end())
    return;
  // A record cannot be patched in place, so it is built anew field by field, with the old bytes
  // for the kept texts.
  TRecordWriter writer(FieldDefs());
  for (int i = 0; i < FieldDefs().Count(); ++i)
  {
    if (kept[size_t(i)])
      writer.AddText(reader.StoredBytes(AOld, i));
    else
      writer.AddValue(reader.StoredValue(ANew, i));
  }
  ANew = writer.Take();
}

void TIBCQuery::RunUpdate(const QString& ASQL, const std::vector<std::pair<QString, QVariant>>& AValues, bool AOneRow,
                          const std::function<void(TIBCSQL&)>& AReturned)
{
  TIBCSQL statement(Connection());
  statement.SetTransaction(&EffectiveTransaction());
  // Committing is left to CommitWritten and ApplyUpdates; a commit here would end the savepoint
  // that ApplyUpdates relies on.
  statement.SetAutoCommit(false);
  statement.SetSQL(ASQL);
  // A value whose name the statement does not use is passed over.
  for (const auto& [name, value] : AValues)
    if (TIBCParam* param = statement.Params().FindParam(name))
      param->SetValue(value);
  statement.Execute();
  // Used where a key should pick exactly one record: zero rows means that it is gone or its key
  // changed, more than one that the key is not unique.
  if (AOneRow && statement.RowsAffected() != 1)
    throw EDatabaseError(QStringLiteral("Update failed: %1 records found instead of 1 (the record was changed or deleted by another user, or its key is not unique)")
                           .arg(statement.RowsAffected()));
  if (AReturned && statement.FieldCount() > 0 && statement.Fetch())
    AReturned(statement);
}

QByteArray TIBCQuery::WithReturnedValues(const QByteArray& ARecord, TIBCSQL& AStatement, const std::vector<int>& AFields)
{
  std::vector<QVariant> values;
  // All values are decoded, the returned ones replaced and the record written again. AFields gives
  // the field index for each returned column, with a negative index for a column that matches no
  // field.
  for (int i = 0; i < FieldDefs().Count(); ++i)
    values.push_back(DecodeValue(ARecord, i));
  for (int column = 0; column < AStatement.FieldCount() && size_t(column) < AFields.size(); ++column)
    if (AFields[size_t(column)] >= 0)
      values[size_t(AFields[size_t(column)])] = AStatement.Fields(column).AsVariant();
  TRecordWriter writer(FieldDefs());
  for (const QVariant& value : values)
    writer.AddValue(value);
  return writer.Take();
}

void TIBCQuery::WriteBack(TUpdateStatus AStatus, const QByteArray& AOld, QByteArray& ANew)
{
  // A statement set for this kind of change takes precedence over a generated one. For inserts, a
  // function that builds the text from the new values comes before the fixed text.
  const QString custom = AStatus != usInserted ? (AStatus == usModified ? FSQLUpdate : FSQLDelete)
                         : FSQLInsertOf ? FSQLInsertOf([&](const QString& AField) { return RecordFieldValue(ANew, AField); })
                                        : FSQLInsert;
  std::vector<std::pair<QString, QVariant>> values;
  if (!custom.isEmpty())
  {
    for (const QString& name : ParseSQLParameters(custom).Names)
    {
      // An explicit mapping decides first. Otherwise OLD_ID means the old value of ID if there is
      // such a field, and any other name means a new value. A delete has no new values, so its key
      // has to be given as :OLD_ID or through the mapping; a plain :ID would be null.
      if (const auto param = FWriteBackParams.find(name); param != FWriteBackParams.end())
      {
        values.emplace_back(name, RecordFieldValue(param->second.Old ? AOld : ANew, param->second.Field));
        continue;
      }
      const bool old = name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive) && FieldDefs().IndexOf(name.mid(4)) >= 0;
      values.emplace_back(name, RecordFieldValue(old ? AOld : ANew, old ? name.mid(4) : name));
    }
    return RunUpdate(custom, values, AStatus != usInserted, [&](TIBCSQL& AStatement) {
      if (AStatus != usInserted)
        return;
      // The columns of a custom RETURNING clause are matched to fields by their names.
      std::vector<int> fields;
      for (int column = 0; column < AStatement.FieldCount(); ++column)
        fields.push_back(FieldDefs().IndexOf(AStatement.Fields(column).Alias()));
      ANew = WithReturnedValues(ANew, AStatement, fields);
    });
  }
  const QString table = TableName();
  const int dialect = Connection() ? Connection()->SQLDialect() : 3;
  const auto quoted = [dialect](const QString& AName) { return QuotedName(AName, dialect); };
  if (table.isEmpty())
    throw EDatabaseError(QStringLiteral("The record cannot be written back: the query has no table to update"));
  QStringList assignments;
  QStringList columns;
  QStringList placeholders;
  QStringList returning;
  std::vector<int> returned;
  bool tableColumns = false;
  for (int i = 0; i < FieldDefs().Count(); ++i)
  {
    // Columns joined in from other tables, and expressions, are not written.
    if (FColumns[size_t(i)].Relation != table)
      continue;
    tableColumns = true;
    if (FieldDefs().Items(i).ReadOnly)
      continue;
    // All writable columns except BLOBs are asked back, also those left out of the insert, because
    // defaults and triggers may set or change them.
    if (AStatus == usInserted && FieldDefs().Items(i).DataType != ftBlob && FieldDefs().Items(i).DataType != ftMemo)
    {
      returning.append(quoted(FColumns[size_t(i)].Name));
      returned.push_back(i);
    }
    // Only changed columns are assigned, so that an update does not overwrite what others changed
    // in the rest of the row.
    if (AStatus == usModified && SameStoredValue(ANew, AOld, i))
      continue;
    const QVariant value = RecordFieldValue(ANew, FieldDefs().Items(i).Name);
    // A column left empty is left out, so that the server fills in its default.
    if (AStatus == usInserted && value.isNull())
      continue;
    // Parameters are named by field index, since a column's name may hold characters that a
    // parameter name cannot: field 2 becomes :NEW_2.
    const QString param = QStringLiteral("NEW_%1").arg(i);
    values.emplace_back(param, value);
    columns.append(quoted(FColumns[size_t(i)].Name));
    placeholders.append(QLatin1Char(':') + param);
    assignments.append(columns.last() + QStringLiteral(" = :") + param);
  }
  if (AStatus == usInserted)
  {
    if (!tableColumns)
      throw EDatabaseError(QStringLiteral("The record cannot be written back: none of its fields is a column of %1").arg(table));
    // With every column left empty there is no column list to write, and the server fills the
    // whole row.
    QString insert = columns.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(table))
                                       : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                           .arg(quoted(table), columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
    if (!returning.isEmpty())
      insert += QStringLiteral(" RETURNING ") + returning.join(QStringLiteral(", "));
    return RunUpdate(insert, values, false, [&](TIBCSQL& AStatement) { ANew = WithReturnedValues(ANew, AStatement, returned); });
  }
  // An edit that changed no column of the table sends no statement and needs no key.
  if (AStatus == usModified && assignments.isEmpty())
    return;
  const QStringList keys = KeyFieldNames();
  if (keys.isEmpty())
    throw EDatabaseError(QStringLiteral("The record cannot be written back: the table %1 has no primary key and the query names no key fields").arg(table));
  QStringList conditions;
  for (const QString& key : keys)
  {
    const int index = FieldDefs().IndexOf(key);
    if (index < 0)
      throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(key));
    const QString param = QStringLiteral("OLD_%1").arg(index);
    // The row is found by the key as it was read, because the edit may have changed the key
    // itself. With ID as field 0 and NAME as field 1, the update of a table T reads: UPDATE "T"
    // SET "NAME" = :NEW_1 WHERE "ID" = :OLD_0.
    values.emplace_back(param, RecordFieldValue(AOld, key));
    conditions.append(quoted(FColumns[size_t(index)].Name) + QStringLiteral(" = :") + param);
  }
  const QString where = conditions.join(QStringLiteral(" AND "));
  if (AStatus == usModified)
    RunUpdate(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(quoted(table), assignments.join(QStringLiteral(", ")), where), values, true);
  else
    RunUpdate(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoted(table), where), values, true);
}
