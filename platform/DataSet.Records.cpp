/*
 * Packs the rows of a data set into compact byte records and reads single fields back out of them.
 * A record is a bitmap of NULL bits followed by the values of the fields that are not NULL, in the
 * order of the field definitions. The writer takes one Add call per field in that order and hands
 * over the finished record with Take; the store copies it behind a length prefix into shared
 * memory blocks and gives out a bookmark, and the reader walks the same layout. Writer and reader
 * both derive that layout from StorageOf, so they must work with the same definitions. The row
 * list maps row positions to bookmarks.
 */
#include "platform/DataSet.Records.h"

#include "platform/Firebird.Values.h"

#include <QDate>
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

enum TStorage { skInt32, skInt64, skDouble, skDate, skTime, skDateTime, skText, skBytes, skBlob };

// Chooses the stored form for both writing and reading, so a type moved to another case changes
// the record layout on both sides at once. Types without a case of their own are stored as text.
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

// Bytes of a form whose size never varies, or -1 when the size has to be read from the data:
// integers end at their last 7-bit byte, the rest carry a length. A time stamp is a 4-byte day and
// a 4-byte time.
int FixedSize(TStorage AStorage)
{
  switch (AStorage)
  {
  case skDate:
  case skTime: return 4;
  case skDouble:
  case skDateTime: return 8;
  default: return -1;
  }
}

bool IsInteger(TStorage AStorage)
{
  return AStorage == skInt32 || AStorage == skInt64;
}

// A BLOB is stored as a reference the data set resolves, or as its value.
constexpr char BlobReference = 0;
constexpr char BlobValue = 1;

template <typename T>
T ReadStored(const char* AData)
{
  // Values lie at arbitrary offsets in a record, so they are copied out instead of being read
  // through a cast pointer, which could be misaligned.
  T value;
  std::memcpy(&value, AData, sizeof(T));
  return value;
}

template <typename T>
void AppendStored(QByteArray& ABuffer, T AValue)
{
  ABuffer.append(reinterpret_cast<const char*>(&AValue), sizeof(T));
}

// Reads what WriteLength wrote and leaves AData on the first byte after it. The lowest 7 bits come
// first: the bytes AC 02 give 44 + (2 << 7) = 300.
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

// Writes AValue 7 bits a byte, the high bit set on all bytes but the last; returns the
// bytes written (at most 10).
size_t WriteLength(char* ATarget, quint64 AValue)
{
  size_t written = 0;
  do
  {
    quint8 byte = AValue & 0x7F;
    AValue >>= 7;
    if (AValue)
      byte |= 0x80;
    ATarget[written++] = char(byte);
  } while (AValue);
  return written;
}

// Integers are stored as their zigzag form (small magnitudes of either sign small) in
// the 7-bits-a-byte form of lengths: a key or an amount takes two or three bytes instead
// of four or eight.
void AppendInteger(QByteArray& ABuffer, qint64 AValue)
{
  // 64 bits at 7 bits a byte need at most 10 bytes.
  char bytes[10];
  // The shift by 63 gives all ones for a negative value and zero otherwise, so 0, -1, 1, -2 become
  // 0, 1, 2, 3.
  const quint64 zigzag = (quint64(AValue) << 1) ^ quint64(AValue >> 63);
  ABuffer.append(bytes, qsizetype(WriteLength(bytes, zigzag)));
}

qint64 ReadInteger(const char*& AData)
{
  const quint64 zigzag = ReadLength(AData);
  // The lowest bit holds the sign: 3 gives 1 ^ -1 = -2, and 2 gives 1 ^ 0 = 1.
  return qint64(zigzag >> 1) ^ -qint64(zigzag & 1);
}

// Where an empty record (a deleted one) points: its length 0, then a byte that reads as
// no field NULL.
constexpr char EmptyRecord[2] = {0, 0};

// One bit per field, rounded up to whole bytes: 8 fields take 1 byte, 9 take 2.
int NullBytes(int AFieldCount)
{
  return (AFieldCount + 7) / 8;
}

} // namespace

// --- TRecordStore ---------------------------------------------------------------------

const char*& TRecordStore::Slot(TBookmark ABookmark) const
{
  // The slot is returned by reference, so Add and Replace can point it at a newly placed record.
  if (ABookmark < 0 || ABookmark >= FCount)
    throw std::out_of_range("record store: no record " + std::to_string(ABookmark));
  return FSlots[size_t(ABookmark) / SlotsPerBlock][size_t(ABookmark) % SlotsPerBlock];
}

TBookmark TRecordStore::Add(const QByteArray& ARecord)
{
  if (size_t(FCount) == FSlots.size() * SlotsPerBlock)
    FSlots.push_back(std::make_unique_for_overwrite<const char*[]>(SlotsPerBlock));
  // The count goes up first because Slot rejects a bookmark that is not below it.
  const TBookmark bookmark = FCount++;
  Slot(bookmark) = Place(ARecord);
  // A kept order does not contain the new record, so it is dropped.
  FOrder.reset();
  return bookmark;
}

QByteArray TRecordStore::Get(TBookmark ABookmark) const
{
  const char* data = Slot(ABookmark);
  const quint64 size = ReadLength(data);
  // The array refers to the store's own memory without copying it. Clear frees or reuses that
  // memory, so the array must not be used after it.
  return QByteArray::fromRawData(data, qsizetype(size));
}

const char* TRecordStore::Data(TBookmark ABookmark) const
{
  const char* data = Slot(ABookmark);
  ReadLength(data);
  return data;
}

void TRecordStore::Replace(TBookmark ABookmark, const QByteArray& ARecord)
{
  // The new bytes go to a new place and the old ones stay where they are until Clear, so arrays
  // that Get returned earlier still show the old record.
  Slot(ABookmark) = Place(ARecord);
  FOrder.reset();
  // The remembered BLOB sizes belong to the values just replaced.
  FBlobSizes.erase(ABookmark);
}

void TRecordStore::Clear()
{
  FCount = 0;
  FLarge.clear();
  FOrder.reset();
  FBlobSizes.clear();
  // The first blocks stay for the records to come: a forward-only data set clears the
  // store before each row it reads.
  if (FSlots.size() > 1)
    FSlots.resize(1);
  if (FBlocks.size() > 1)
    FBlocks.resize(1);
  // Without a block, a full mark makes the next Place allocate one; with the first block kept,
  // filling starts again at its beginning.
  FUsed = FBlocks.empty() ? BlockSize : 0;
}

// Gives the kept order when it was built for the same index and case rule, else null. The caller
// shares the vector, so it survives even when the store drops its own hold.
std::shared_ptr<const std::vector<TBookmark>> TRecordStore::KeptOrder(const QString& AIndex, bool ACaseInsensitive) const
{
  return FOrder && FOrderIndex == AIndex && FOrderCaseInsensitive == ACaseInsensitive ? FOrder : nullptr;
}

void TRecordStore::KeepOrder(const QString& AIndex, bool ACaseInsensitive, std::vector<TBookmark> AOrder)
{
  FOrder = std::make_shared<std::vector<TBookmark>>(std::move(AOrder));
  FOrderIndex = AIndex;
  FOrderCaseInsensitive = ACaseInsensitive;
}

std::optional<std::vector<TBookmark>> TRecordStore::TakeOrder(const QString& AIndex, bool ACaseInsensitive)
{
  if (!KeptOrder(AIndex, ACaseInsensitive))
    return std::nullopt;
  // Moving the pointer out leaves the store without a kept order, as the caller is about to own
  // it.
  const std::shared_ptr<std::vector<TBookmark>> order = std::move(FOrder);
  // Someone who got the vector from KeptOrder may still be reading it, so it is copied then; a
  // sole owner can give its contents away.
  if (order.use_count() > 1)
    return *order;
  return std::move(*order);
}

std::optional<qint64> TRecordStore::BlobSize(TBookmark ABookmark, int AFieldIndex, quint64 AId) const
{
  const auto record = FBlobSizes.find(ABookmark);
  if (record == FBlobSizes.end())
    return std::nullopt;
  // A size counts for the BLOB it was measured on: once the field refers to another Id, the old
  // entry is ignored.
  const auto field = record->second.find(AFieldIndex);
  if (field == record->second.end() || field->second.Id != AId)
    return std::nullopt;
  return field->second.Size;
}

void TRecordStore::KeepBlobSize(TBookmark ABookmark, int AFieldIndex, quint64 AId, qint64 ASize)
{
  FBlobSizes[ABookmark][AFieldIndex] = TBlobSize{AId, ASize};
}

// Copies the record, preceded by its length, into store memory and returns where the length
// starts. Empty records all share EmptyRecord and take no space.
const char* TRecordStore::Place(const QByteArray& ARecord)
{
  const size_t size = size_t(ARecord.size());
  if (size == 0)
    return EmptyRecord;
  char length[10];
  const size_t lengthSize = WriteLength(length, size);
  const size_t stored = lengthSize + size;
  char* target;
  // Records above a quarter of a block get memory of their own. What remains unused at the end of
  // a block when the next one starts is therefore less than a quarter of it.
  if (stored > BlockSize / 4)
  {
    FLarge.push_back(std::make_unique_for_overwrite<char[]>(stored));
    target = FLarge.back().get();
  }
  else
  {
    if (FUsed + stored > BlockSize)
    {
      FBlocks.push_back(std::make_unique_for_overwrite<char[]>(BlockSize));
      FUsed = 0;
    }
    target = FBlocks.back().get() + FUsed;
    FUsed += stored;
  }
  std::memcpy(target, length, lengthSize);
  std::memcpy(target + lengthSize, ARecord.constData(), size);
  return target;
}

// --- TRowList ---------------------------------------------------------------------------

void TRowList::clear()
{
  FListed = false;
  FCount = 0;
  FBookmarks.clear();
}

// Turns the implied list, where row i is bookmark i and just the count is held, into a written
// one. The changing methods call it before the first change that breaks this pattern; from then on
// they work on FBookmarks and leave FCount alone.
void TRowList::List()
{
  if (FListed)
    return;
  FBookmarks.resize(FCount);
  for (size_t i = 0; i < FCount; ++i)
    FBookmarks[i] = TBookmark(i);
  FListed = true;
}

void TRowList::push_back(TBookmark ABookmark)
{
  // After rows 0, 1, 2 the bookmark 3 merely raises the count, while 5 forces the list to be
  // written out.
  if (!FListed && ABookmark == TBookmark(FCount))
  {
    ++FCount;
    return;
  }
  List();
  FBookmarks.push_back(ABookmark);
}

void TRowList::insert(size_t APosition, TBookmark ABookmark)
{
  if (!FListed && APosition == FCount)
    return push_back(ABookmark);
  List();
  FBookmarks.insert(FBookmarks.begin() + qsizetype(APosition), ABookmark);
}

void TRowList::erase(size_t APosition)
{
  // Removing the last row keeps the rest numbered from 0 without gaps, so no list is needed.
  if (!FListed && APosition + 1 == FCount)
  {
    --FCount;
    return;
  }
  List();
  FBookmarks.erase(FBookmarks.begin() + qsizetype(APosition));
}

// Returns -1 for a bookmark that is not in the list. An implied list answers at once; a written
// one is searched from the start.
int TRowList::IndexOf(TBookmark ABookmark) const
{
  if (!FListed)
    return ABookmark >= 0 && ABookmark < TBookmark(FCount) ? int(ABookmark) : -1;
  const auto found = std::find(FBookmarks.begin(), FBookmarks.end(), ABookmark);
  return found == FBookmarks.end() ? -1 : int(found - FBookmarks.begin());
}

// --- TRecordWriter ----------------------------------------------------------------------

TRecordWriter::TRecordWriter(const TFieldDefs& ADefs) : FDefs(ADefs)
{
  FBuffer = QByteArray(NullBytes(ADefs.Count()), '\0');
}

// Closes the current field and moves to the next. Field 10 has bit 2 of byte 1. The Add methods
// look up the definition through FField, so they call this last.
void TRecordWriter::NextField(bool ANull)
{
  if (ANull)
    FBuffer[FField / 8] = char(FBuffer[FField / 8] | (1 << (FField % 8)));
  ++FField;
}

void TRecordWriter::AddLength(qsizetype ALength)
{
  char length[10];
  FBuffer.append(length, qsizetype(WriteLength(length, quint64(ALength))));
}

void TRecordWriter::AddNull()
{
  NextField(true);
}

void TRecordWriter::AddInteger(qint64 AValue)
{
  // A 32-bit field keeps the low 32 bits of the value: 4294967301 is stored as 5.
  AppendInteger(FBuffer, StorageOf(FDefs.Items(FField).DataType) == skInt32 ? qint64(qint32(AValue)) : AValue);
  NextField(false);
}

void TRecordWriter::AddFloat(double AValue)
{
  AppendStored(FBuffer, AValue);
  NextField(false);
}

void TRecordWriter::AddDateTime(qint64 AJulianDay, quint32 ATime)
{
  // A date field stores the day, a time field the time, a time stamp the day and then the time;
  // StoredValue relies on that order.
  const TStorage storage = StorageOf(FDefs.Items(FField).DataType);
  if (storage != skTime)
    AppendStored(FBuffer, qint32(AJulianDay));
  if (storage != skDate)
    AppendStored(FBuffer, ATime);
  NextField(false);
}

void TRecordWriter::AddText(const QByteArray& AUtf8)
{
  // The kind byte stands before the length, where the reader expects it for every BLOB field that
  // is not NULL.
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
  // The Id gets a length of 8 in front, so the reader can step over a reference just as it does
  // over a value.
  AddLength(sizeof(AId));
  AppendStored(FBuffer, AId);
  NextField(false);
}

void TRecordWriter::AddValue(const QVariant& AValue)
{
  if (AValue.isNull())
    return AddNull();
  // Checked before the field type, since a reference would otherwise be converted as if it were
  // the BLOB's content.
  if (AValue.metaType() == QMetaType::fromType<TBlobReference>())
    return AddBlobReference(AValue.value<TBlobReference>().Id);
  const TFieldDef& def = FDefs.Items(FField);
  switch (def.DataType)
  {
  case ftBoolean: return AddInteger(AValue.toBool() ? 1 : 0);
  case ftBCD:
  // The record holds just the integer and the reader adds the scale of the definition, so the
  // value must first be brought to that scale: 12.5 at scale 2 is stored as 1250.
  case ftFMTBcd: return AddInteger(AValue.value<TDecimal>().Rescaled(def.Scale).Value);
  case ftFloat: return AddFloat(AValue.toDouble());
  case ftDate:
  case ftTime:
  case ftDateTime:
  {
    const TFirebirdTimeStamp stamp = TFirebirdTimeStamp::FromVariant(AValue).value_or(TFirebirdTimeStamp());
    return AddDateTime(stamp.Date.toJulianDay(), stamp.Time.Units);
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

// Hands over the record and starts an empty one, so one writer can serve many rows. Every field
// must have been added before: a field left out has no NULL bit and no data, and would be read
// from whatever follows.
QByteArray TRecordWriter::Take()
{
  QByteArray result = std::move(FBuffer);
  FBuffer = QByteArray(NullBytes(FDefs.Count()), '\0');
  FField = 0;
  return result;
}

// --- TRecordReader ----------------------------------------------------------------------

const char* TRecordReader::FieldData(const QByteArray& ARecord, int AFieldIndex) const
{
  const char* data = ARecord.constData();
  if (IsNull(data, AFieldIndex))
    return nullptr;
  // Values have no offset table, so the ones before the field are stepped over one by one; NULL
  // fields occupy no bytes. Reaching a later field costs more.
  const char* p = data + NullBytes(FDefs.Count());
  for (int i = 0; i < AFieldIndex; ++i)
  {
    if (IsNull(data, i))
      continue;
    const TStorage storage = StorageOf(FDefs.Items(i).DataType);
    const int fixed = FixedSize(storage);
    if (fixed > 0)
      p += fixed;
    else if (IsInteger(storage))
      ReadLength(p);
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

// Counts everything the field occupies, including the kind byte and the length: the text "abc"
// takes 4 bytes.
qsizetype TRecordReader::FieldDataSize(const char* AData, int AFieldIndex) const
{
  const TStorage storage = StorageOf(FDefs.Items(AFieldIndex).DataType);
  if (FixedSize(storage) > 0)
    return FixedSize(storage);
  const char* p = AData;
  if (IsInteger(storage))
  {
    ReadLength(p);
    return qsizetype(p - AData);
  }
  if (storage == skBlob)
    ++p;
  const quint64 length = ReadLength(p);
  return qsizetype(p - AData) + qsizetype(length);
}

// Compares the stored bytes without decoding them. Two empty records are equal, and so are two
// NULLs. BLOB references are compared by Id, and a reference never equals a value stored in the
// record, even if the content is the same.
bool TRecordReader::SameValue(const QByteArray& A, const QByteArray& B, int AFieldIndex) const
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

QByteArray TRecordReader::StoredBytes(const QByteArray& ARecord, int AFieldIndex) const
{
  const char* p = FieldData(ARecord, AFieldIndex);
  const TStorage storage = StorageOf(FDefs.Items(AFieldIndex).DataType);
  // The order of the tests matters: p must not be null when the kind byte is read, and reading it
  // also moves p on to the length. NULLs, numbers, dates, times and unresolved references give an
  // empty array.
  if (!p || FixedSize(storage) > 0 || IsInteger(storage) || (storage == skBlob && *p++ != BlobValue))
    return QByteArray();
  const quint64 length = ReadLength(p);
  return QByteArray(p, qsizetype(length));
}

QVariant TRecordReader::StoredValue(const QByteArray& ARecord, int AFieldIndex) const
{
  const char* p = FieldData(ARecord, AFieldIndex);
  if (!p)
    return QVariant();
  const TFieldDef& def = FDefs.Items(AFieldIndex);
  switch (def.DataType)
  {
  case ftShortint:
  case ftSmallint:
  case ftInteger: return qint32(ReadInteger(p));
  case ftBoolean: return ReadInteger(p) != 0;
  case ftLargeint: return ReadInteger(p);
  case ftBCD:
  case ftFMTBcd: return QVariant::fromValue(TDecimal{ReadInteger(p), def.Scale});
  case ftFloat: return ReadStored<double>(p);
  case ftDate: return QDate::fromJulianDay(ReadStored<qint32>(p));
  case ftTime: return QVariant::fromValue(TFirebirdTime{ReadStored<quint32>(p)});
  case ftDateTime: return QVariant::fromValue(TFirebirdTimeStamp{QDate::fromJulianDay(ReadStored<qint32>(p)), {ReadStored<quint32>(p + 4)}});
  default: break;
  }
  const TStorage storage = StorageOf(def.DataType);
  // Fields other than BLOBs have no kind byte and count as values.
  const char kind = storage == skBlob ? *p++ : BlobValue;
  // Read for a reference as well, so that p then stands on the Id.
  const quint64 length = ReadLength(p);
  if (kind == BlobReference)
    return QVariant::fromValue(TBlobReference{ReadStored<quint64>(p)});
  // A copy, so the returned value does not depend on the record's memory.
  const QByteArray bytes(p, qsizetype(length));
  if (storage == skText || def.DataType == ftMemo)
    return QString::fromUtf8(bytes);
  return bytes;
}
