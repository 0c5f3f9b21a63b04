#pragma once

#include "platform/DataSet.FieldDefs.h"

#include <QByteArray>
#include <QVariant>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// A record is one compact byte string: a bit per field that is set for NULL, then the
// value of every field that is not NULL, in field order. Integers (and decimals, as
// their scaled integers) take 7 bits a byte, by magnitude; floats, dates and times a
// fixed number of bytes; texts and binary values are their length (7 bits a byte) and
// bytes; a BLOB is first marked as its value or as a reference the data set resolves
// when the value is asked for.

// A BLOB of the record being edited that has not been read: it is read when its value
// is asked for, and posted as the reference it was.
struct TBlobReference
{
  quint64 Id;
};

// The records of an open data set. They live back to back in large blocks, each after
// its length (7 bits a byte), so that a record costs its bytes, about one byte more and
// the pointer to it; the pointers too are kept in blocks, which a growing store never
// copies. A changed record is written anew and its old bytes stay unused until the
// data set closes.
class TRecordStore
{
public:
  TBookmark Add(const QByteArray& ARecord);
  QByteArray Get(TBookmark ABookmark) const;
  // The record's bytes, as long as the record is not replaced.
  const char* Data(TBookmark ABookmark) const;
  void Replace(TBookmark ABookmark, const QByteArray& ARecord);
  qint64 Count() const { return FCount; }
  void Clear();

  // An order of the live records that the data set worked out for an index, kept until
  // a record is added, replaced or cleared, or another index is sorted; null for none.
  std::shared_ptr<const std::vector<TBookmark>> KeptOrder(const QString& AIndex, bool ACaseInsensitive) const;
  void KeepOrder(const QString& AIndex, bool ACaseInsensitive, std::vector<TBookmark> AOrder);
  // The kept order of the index, taken out of the store to be changed and kept again
  // without copying it (unless it is being read); none when none is kept.
  std::optional<std::vector<TBookmark>> TakeOrder(const QString& AIndex, bool ACaseInsensitive);

  // The size the data set measured of a record's BLOB not read yet (by its field and
  // reference), kept until the record is replaced or the store cleared: measuring a
  // text BLOB reads it whole.
  std::optional<qint64> BlobSize(TBookmark ABookmark, int AFieldIndex, quint64 AId) const;
  void KeepBlobSize(TBookmark ABookmark, int AFieldIndex, quint64 AId, qint64 ASize);

private:
  static constexpr size_t BlockSize = 256 * 1024;
  static constexpr size_t SlotsPerBlock = 32 * 1024;

  // Where the record is stored: its length, then its bytes.
  const char*& Slot(TBookmark ABookmark) const;
  const char* Place(const QByteArray& ARecord);

  std::vector<std::unique_ptr<const char*[]>> FSlots;
  qint64 FCount = 0;
  std::vector<std::unique_ptr<char[]>> FBlocks;
  std::vector<std::unique_ptr<char[]>> FLarge;
  size_t FUsed = BlockSize;
  std::shared_ptr<std::vector<TBookmark>> FOrder;
  QString FOrderIndex;
  bool FOrderCaseInsensitive = false;
  struct TBlobSize
  {
    quint64 Id;
    qint64 Size;
  };
  std::map<TBookmark, std::map<int, TBlobSize>> FBlobSizes;
};

// The bookmarks of a data set's rows in their order. Rows that are the records in the
// order they came, none left out (no order, no filter, nothing deleted), are only
// counted: a list of a million fetched rows then costs nothing per row. The first row
// that breaks the run writes the bookmarks out.
class TRowList
{
public:
  size_t size() const noexcept { return FListed ? FBookmarks.size() : FCount; }
  bool empty() const noexcept { return size() == 0; }
  TBookmark operator[](size_t APosition) const { return FListed ? FBookmarks[APosition] : TBookmark(APosition); }
  void clear();
  void push_back(TBookmark ABookmark);
  void insert(size_t APosition, TBookmark ABookmark);
  void erase(size_t APosition);
  // The position of the bookmark; -1 when no row holds it.
  int IndexOf(TBookmark ABookmark) const;

private:
  void List();

  bool FListed = false;
  size_t FCount = 0;
  std::vector<TBookmark> FBookmarks;
};

// Builds one record from its values in field order, without a QVariant per value;
// data sets that read rows from elsewhere use it to add them.
class TRecordWriter
{
public:
  explicit TRecordWriter(const TFieldDefs& ADefs);
  void AddNull();
  void AddInteger(qint64 AValue);
  void AddFloat(double AValue);
  // ftDate: the Julian day; ftTime: 1/10000 seconds since midnight.
  void AddDateTime(qint64 AJulianDay, quint32 ATime);
  // Text in UTF-8.
  void AddText(const QByteArray& AUtf8);
  void AddBytes(const QByteArray& ABytes);
  // A BLOB that the data set reads only when its value is asked for.
  void AddBlobReference(quint64 AId);
  // A TBlobReference stays a reference; times of any kind TFirebirdTimeStamp::FromVariant
  // reads keep their every digit.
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

// Reads the values of records that a TRecordWriter of the same fields built.
class TRecordReader
{
public:
  explicit TRecordReader(const TFieldDefs& ADefs) : FDefs(ADefs) {}

  static bool IsNull(const char* ARecord, int AFieldIndex)
  {
    return (ARecord[AFieldIndex / 8] & (1 << (AFieldIndex % 8))) != 0;
  }
  // The value as stored: a BLOB not read yet is a TBlobReference.
  QVariant StoredValue(const QByteArray& ARecord, int AFieldIndex) const;
  // Two records hold the same stored value in a field (a BLOB not read is compared by
  // its reference).
  bool SameValue(const QByteArray& A, const QByteArray& B, int AFieldIndex) const;
  // The bytes of a text or binary value as stored; empty for NULL, for other kinds and
  // for a BLOB not read yet.
  QByteArray StoredBytes(const QByteArray& ARecord, int AFieldIndex) const;

private:
  // Where a field's value starts in a record; null for NULL.
  const char* FieldData(const QByteArray& ARecord, int AFieldIndex) const;
  qsizetype FieldDataSize(const char* AData, int AFieldIndex) const;

  const TFieldDefs& FDefs;
};
