/*
 * Runs SQL statements through the Firebird client interfaces and converts values between Qt types
 * and the raw messages exchanged with the server. Setting the SQL parses the parameter names.
 * Preparing then takes a statement from the connection's cache or the server and describes its
 * columns and parameters, executing binds the values and opens a cursor or runs the statement, and
 * fetching overwrites one output buffer that the fields read from, so a row's values must be read
 * before the next fetch. A statement is listed with its connection and with the transactions it
 * uses, so that they can tell it when they end.
 */
#include "platform/Firebird.Statement.h"

#include "platform/Firebird.Blob.h"
#include "platform/Firebird.Cancel.h"
#include "platform/Firebird.Client.h"
#include "platform/Firebird.Connection.h"
#include "platform/Firebird.StatementCache.h"
#include "platform/Firebird.Transaction.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>

namespace {

constexpr short InitialColumns = 32;

// Copying the bytes out avoids reading a char buffer through a pointer of another type, which
// alignment and aliasing rules may forbid. T has to be a plain type that can be copied byte by
// byte.
template <typename T>
T ReadValue(const char* AData)
{
  T value;
  std::memcpy(&value, AData, sizeof value);
  return value;
}

// Expects the type code without its low bit, the nullable flag, so callers mask it with ~1 first.
// A type without a case here becomes Unknown, for which AsVariant and AsString throw.
TIBCDataType DataTypeOf(int ASQLType)
{
  switch (ASQLType)
  {
  case SQL_SHORT: return TIBCDataType::SmallInt;
  case SQL_LONG: return TIBCDataType::Integer;
  case SQL_INT64: return TIBCDataType::BigInt;
  case SQL_FLOAT: return TIBCDataType::Float;
  case SQL_DOUBLE:
  case SQL_D_FLOAT: return TIBCDataType::Double;
  case SQL_TYPE_DATE: return TIBCDataType::Date;
  case SQL_TYPE_TIME: return TIBCDataType::Time;
  case SQL_TIMESTAMP: return TIBCDataType::TimeStamp;
  case SQL_BOOLEAN: return TIBCDataType::Boolean;
  case SQL_TEXT: return TIBCDataType::Char;
  case SQL_VARYING: return TIBCDataType::VarChar;
  case SQL_BLOB: return TIBCDataType::Blob;
  case SQL_ARRAY: return TIBCDataType::Array;
  default: return TIBCDataType::Unknown;
  }
}

// The character set of a CHAR, VARCHAR or text BLOB; 0 for other types.
int CharsetOf(const XSQLVAR& AVar)
{
  switch (AVar.sqltype & ~1)
  {
  case SQL_TEXT:
  case SQL_VARYING:
    // The low byte is the character set and the high byte the collation: 0x0104 gives character
    // set 4.
    return AVar.sqlsubtype & 0xFF;
  case SQL_BLOB:
    // A text BLOB carries its character set where other types have their scale.
    return AVar.sqlsubtype == isc_blob_text ? AVar.sqlscale & 0xFF : 0;
  default:
    return 0;
  }
}

constexpr int OctetsCharset = 1;
constexpr short NoneCharset = 0;
// Counted in bytes after encoding, not in characters: 20000 characters of two bytes each make
// 40000 bytes and are refused. Values for BLOB parameters do not pass through this limit.
constexpr qsizetype MaxTextParameter = 32767;

// The text of a value as Firebird reads it when it converts text to a column's type.
QString ParameterText(const QVariant& AValue)
{
  switch (AValue.typeId())
  {
  case QMetaType::QDateTime:
    return AValue.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
  case QMetaType::QTime:
    return AValue.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
  case QMetaType::QDate:
    return AValue.toDate().toString(Qt::ISODate);
  default:
    return AValue.toString();
  }
}

// ULongLong is left out on purpose: its upper half does not fit a signed 64-bit integer, so
// BindParameters checks its range separately.
bool IsIntegerType(int ATypeId)
{
  switch (ATypeId)
  {
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::Long:
  case QMetaType::ULong:
  case QMetaType::Char:
  case QMetaType::SChar:
  case QMetaType::UChar:
    return true;
  default:
    return false;
  }
}

} // namespace

// The items of a message, a statement's columns or its parameters, each described by
// an XSQLVAR as the C API describes it, with the values in one buffer laid out as the
// server's metadata says. The parameters are sent as they are bound (text, a number,
// a date ...), which the server converts to the types it asked for.
class TIBCSQL::TDescriptor
{
public:
  // Without metadata, the message has no items.
  TDescriptor(Firebird::IMessageMetadata* AMetadata, TFirebirdStatus& AStatus, const TFirebirdTextCodec& ACodec)
    : FMetadata(AMetadata)
  {
    if (!FMetadata)
      return;
    const unsigned count = FMetadata->getCount(&AStatus);
    AStatus.Check(&ACodec);
    // Elements of 8 bytes keep the message aligned for its widest values. The extra one rounds the
    // size up and keeps the buffer from being empty: a message of 20 bytes gets 20 / 8 + 1 = 3
    // elements, 24 bytes.
    FBuffer.assign(FMetadata->getMessageLength(&AStatus) / sizeof(qint64) + 1, 0);
    AStatus.Check(&ACodec);
    char* base = reinterpret_cast<char*>(FBuffer.data());
    // The buffer and the items get their final size here. Resizing either later would leave the
    // data pointers set below, or references handed out by Var, pointing at freed memory.
    FVars.resize(count);
    FNames.resize(count);
    for (unsigned i = 0; i < count; ++i)
    {
      XSQLVAR& var = FVars[i];
      const unsigned type = FMetadata->getType(&AStatus, i);
      // The C API keeps nullability in the low bit of the type, so a nullable SQL_LONG, 496, is
      // stored as 497. Code that compares types has to mask that bit.
      var.sqltype = short(type | (FMetadata->isNullable(&AStatus, i) ? 1 : 0));
      var.sqllen = short(FMetadata->getLength(&AStatus, i));
      var.sqlsubtype = short(FMetadata->getSubType(&AStatus, i));
      var.sqlscale = short(FMetadata->getScale(&AStatus, i));
      // Where the C API puts a text's and a BLOB's character set.
      if (type == SQL_TEXT || type == SQL_VARYING)
        var.sqlsubtype = short(FMetadata->getCharSet(&AStatus, i));
      else if (type == SQL_BLOB)
        var.sqlscale = short(FMetadata->getCharSet(&AStatus, i));
      // The value and its null indicator are addressed inside the buffer at the server's own
      // offsets, so a fetch into Buffer() changes what these pointers show without further
      // copying.
      var.sqldata = base + FMetadata->getOffset(&AStatus, i);
      var.sqlind = reinterpret_cast<ISC_SHORT*>(base + FMetadata->getNullOffset(&AStatus, i));
      FNames[i] = {FMetadata->getField(&AStatus, i), FMetadata->getAlias(&AStatus, i), FMetadata->getRelation(&AStatus, i),
                   FMetadata->getOwner(&AStatus, i)};
      AStatus.Check(&ACodec);
    }
  }
  ~TDescriptor()
  {
    if (FBoundMetadata)
      FBoundMetadata->release();
    if (FMetadata)
      FMetadata->release();
  }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;

  int Count() const noexcept { return int(FVars.size()); }
  XSQLVAR& Var(int AIndex) noexcept { return FVars[size_t(AIndex)]; }
  const TIBCSQLField::TNames& Names(int AIndex) const noexcept { return FNames[size_t(AIndex)]; }
  Firebird::IMessageMetadata* Metadata() const noexcept { return FMetadata; }
  void* Buffer() noexcept { return FBuffer.data(); }

  // Keeps a copy of a parameter's bytes, sent as the type given (C API terms: for text
  // the subtype is the character set), until the next binding.
  void Bind(int AIndex, short AType, short AScale, short ASubType, const void* AData, qsizetype ASize, bool ANull)
  {
    // The slots are made at the first binding and then reused, one for each parameter place.
    if (FBound.size() != FVars.size())
      FBound.resize(FVars.size());
    TBound& bound = FBound[size_t(AIndex)];
    bound.Item = {AType, AScale, ASubType, unsigned(ASize)};
    bound.Null = ANull;
    // The bytes are copied, so the caller's value may be a temporary. A null keeps its type and
    // length in Item but has no bytes.
    bound.Bytes = ANull ? QByteArray() : QByteArray(static_cast<const char*>(AData), ASize);
  }

  // The metadata and the message of the bound parameters; none without parameters.
  // The metadata is built again only when the types of the values changed.
  std::pair<Firebird::IMessageMetadata*, void*> Bound(TFirebirdStatus& AStatus, const TFirebirdTextCodec& ACodec)
  {
    // A pair of null pointers stands for a statement without parameters. Otherwise each place must
    // have been bound before this call, as BindParameters does.
    if (FVars.empty())
      return {nullptr, nullptr};
    std::vector<TItem> items;
    items.reserve(FBound.size());
    for (const TBound& bound : FBound)
      items.push_back(bound.Item);
    // The length counts as part of the type: binding "abc" and then "abcd" changes it from 3 to 4
    // and causes a rebuild, while two different 64-bit integers of the same scale reuse the
    // metadata and buffer.
    if (!FBoundMetadata || items != FBoundItems)
      Build(items, AStatus, ACodec);
    char* base = reinterpret_cast<char*>(FBoundBuffer.data());
    for (unsigned i = 0; i < FBound.size(); ++i)
    {
      // The buffer is not cleared between executions. A null leaves the bytes of an earlier value
      // in place, and its indicator of -1 makes the server ignore them.
      const TBound& bound = FBound[i];
      if (!bound.Bytes.isEmpty())
        std::memcpy(base + FBoundMetadata->getOffset(&AStatus, i), bound.Bytes.constData(), size_t(bound.Bytes.size()));
      *reinterpret_cast<ISC_SHORT*>(base + FBoundMetadata->getNullOffset(&AStatus, i)) = bound.Null ? -1 : 0;
    }
    AStatus.Check(&ACodec);
    return {FBoundMetadata, FBoundBuffer.data()};
  }

private:
  // Holds what the layout of the message depends on. Comparing these items member by member tells
  // Bound whether its metadata still fits. For a BLOB, Scale carries the character set, and for
  // text SubType does.
  struct TItem
  {
    short Type;
    short Scale;
    short SubType;
    unsigned Length;
    bool operator==(const TItem&) const = default;
  };
  struct TBound
  {
    TItem Item{};
    bool Null = true;
    QByteArray Bytes;
  };

  void Build(const std::vector<TItem>& AItems, TFirebirdStatus& AStatus, const TFirebirdTextCodec& ACodec)
  {
    // The builder starts from the server's description of the parameters; each item is then
    // overwritten with the type of the value really bound.
    Firebird::IMetadataBuilder* builder = FMetadata->getBuilder(&AStatus);
    AStatus.Check(&ACodec);
    for (unsigned i = 0; i < AItems.size(); ++i)
    {
      const TItem& item = AItems[i];
      const bool text = item.Type == SQL_TEXT || item.Type == SQL_VARYING;
      // The nullable bit is set for each item, so that a null and a value of the same type share
      // one layout.
      builder->setType(&AStatus, i, unsigned(item.Type) | 1);
      builder->setLength(&AStatus, i, item.Length);
      // Undoes the C API arrangement made in the constructor: a text bound with subtype 4 is sent
      // with subtype 0 and character set 4, and a BLOB's character set moves back out of its
      // scale.
      builder->setSubType(&AStatus, i, text ? 0 : item.SubType);
      builder->setScale(&AStatus, i, item.Type == SQL_BLOB || text ? 0 : item.Scale);
      builder->setCharSet(&AStatus, i, unsigned(text ? item.SubType : item.Type == SQL_BLOB ? item.Scale : 0));
    }
    // The builder is released before the status is checked, because the check throws and would
    // otherwise leave the builder unreleased.
    Firebird::IMessageMetadata* metadata = AStatus.Failed() ? nullptr : builder->getMetadata(&AStatus);
    builder->release();
    AStatus.Check(&ACodec);
    // The former metadata is let go once the new one exists. If building fails, the former
    // metadata, items and buffer still belong together.
    if (FBoundMetadata)
      FBoundMetadata->release();
    FBoundMetadata = metadata;
    FBoundItems = AItems;
    FBoundBuffer.assign(FBoundMetadata->getMessageLength(&AStatus) / sizeof(qint64) + 1, 0);
    AStatus.Check(&ACodec);
  }

  // A reference owned by the descriptor and released in its destructor; null when the message has
  // no items.
  Firebird::IMessageMetadata* FMetadata;
  std::vector<qint64> FBuffer;
  std::vector<XSQLVAR> FVars;
  std::vector<TIBCSQLField::TNames> FNames;
  std::vector<TBound> FBound;
  std::vector<TItem> FBoundItems;
  Firebird::IMessageMetadata* FBoundMetadata = nullptr;
  std::vector<qint64> FBoundBuffer;
};

// --- TIBCSQLField ---------------------------------------------------------------

TIBCSQLField::TIBCSQLField(TIBCSQL& AStatement, XSQLVAR& AVar, const TNames& ANames)
  : FStatement(AStatement), FVar(AVar), FDataType(DataTypeOf(AVar.sqltype & ~1))
{
  // Names are decoded with the codec of the connection, whereas column values use the codec of
  // their own character set, from TextCodec.
  const TFirebirdTextCodec& codec = AStatement.RequireConnection().Codec();
  FName = codec.Decode(ANames.Name);
  FAlias = codec.Decode(ANames.Alias);
  FRelation = codec.Decode(ANames.Relation);
  FOwner = codec.Decode(ANames.Owner);
}

// NUMERIC and DECIMAL are stored as scaled integers. The subtype, 1 or 2, is checked beside the
// scale because a NUMERIC(9,0) has scale 0 and would otherwise look like a plain INTEGER.
bool TIBCSQLField::IsExactNumeric() const noexcept
{
  switch (FDataType)
  {
  case TIBCDataType::SmallInt:
  case TIBCDataType::Integer:
  case TIBCDataType::BigInt:
    return FVar.sqlscale != 0 || FVar.sqlsubtype == 1 || FVar.sqlsubtype == 2;
  default:
    return false;
  }
}

// Binary means a text of character set OCTETS or a BLOB that is not of the text subtype. The
// answer decides whether AsVariant gives bytes, whether AsString gives hexadecimal digits and how
// AsBytes asks for a BLOB.
bool TIBCSQLField::IsBinary() const noexcept
{
  switch (FDataType)
  {
  case TIBCDataType::Char:
  case TIBCDataType::VarChar:
    return (FVar.sqlsubtype & 0xFF) == OctetsCharset;
  case TIBCDataType::Blob:
    return FVar.sqlsubtype != isc_blob_text;
  default:
    return false;
  }
}

int TIBCSQLField::CharsetId() const noexcept
{
  return CharsetOf(FVar);
}

const TFirebirdTextCodec& TIBCSQLField::TextCodec() const
{
  return FStatement.RequireConnection().ColumnCodec(CharsetId());
}

// Builds the error without throwing it, so that callers write the throw themselves and the
// compiler sees that their branch ends there.
EDAError TIBCSQLField::ConversionError(const char* ATarget) const
{
  return EDAError(QStringLiteral("The value of the column %1 cannot be read as %2").arg(FAlias, QLatin1String(ATarget)));
}

// Gives the stored integer without applying the scale: 12.34 in a NUMERIC(9,2) column comes back
// as 1234. There is no null check here, so callers test IsNull first.
qint64 TIBCSQLField::ScaledInteger() const
{
  switch (FDataType)
  {
  case TIBCDataType::SmallInt: return ReadValue<ISC_SHORT>(Data());
  case TIBCDataType::Integer: return ReadValue<ISC_LONG>(Data());
  case TIBCDataType::BigInt: return ReadValue<ISC_INT64>(Data());
  default: throw ConversionError("an integer");
  }
}

// A VARCHAR starts with a two-byte length followed by its bytes. A CHAR is returned at its full
// length, padding included, because in a binary column a trailing blank may be data.
QByteArray TIBCSQLField::TextBytes() const
{
  if (FDataType == TIBCDataType::VarChar)
    return QByteArray(Data() + 2, ReadValue<ISC_USHORT>(Data()));
  return QByteArray(Data(), FVar.sqllen);
}

QString TIBCSQLField::Text() const
{
  const TFirebirdTextCodec& codec = TextCodec();
  if (FDataType == TIBCDataType::VarChar)
    return codec.Decode(Data() + 2, ReadValue<ISC_USHORT>(Data()));
  // CHAR is padded with blanks to its length; the padding is not part of the value.
  qsizetype length = FVar.sqllen;
  // "AB" in a five-byte CHAR shrinks from 5 to 2, and a value of blanks alone becomes an empty
  // text. The length counts bytes, so the blanks are cut before decoding.
  while (length > 0 && Data()[length - 1] == ' ')
    --length;
  return codec.Decode(Data(), length);
}

QVariant TIBCSQLField::AsVariant() const
{
  if (IsNull())
    return QVariant();
  switch (FDataType)
  {
  case TIBCDataType::SmallInt:
  case TIBCDataType::Integer:
    // A scaled number becomes a TDecimal, so no digits are lost to floating point. With scale 0
    // the plain integer is enough, even for a NUMERIC.
    if (FVar.sqlscale != 0)
      return QVariant::fromValue(AsDecimal());
    return int(ScaledInteger());
  case TIBCDataType::BigInt:
    if (FVar.sqlscale != 0)
      return QVariant::fromValue(AsDecimal());
    return ScaledInteger();
  case TIBCDataType::Float:
  case TIBCDataType::Double:
    return AsFloat();
  case TIBCDataType::Date: return AsDate();
  // ISC_TIME counts ten-thousandths of a second, which the milliseconds of QTime cannot hold. The
  // variant therefore carries TFirebirdTime, which BindParameters also accepts when the value is
  // sent back.
  case TIBCDataType::Time: return QVariant::fromValue(TFirebirdTime::FromIsc(ReadValue<ISC_TIME>(Data())));
  case TIBCDataType::TimeStamp: return QVariant::fromValue(TFirebirdTimeStamp::FromIsc(ReadValue<ISC_TIMESTAMP>(Data())));
  case TIBCDataType::Boolean: return AsBoolean();
  case TIBCDataType::Char:
  case TIBCDataType::VarChar:
  case TIBCDataType::Blob:
    if (IsBinary())
      return AsBytes();
    return AsString();
  case TIBCDataType::Array:
  case TIBCDataType::Unknown:
    break;
  }
  throw ConversionError("a value (the type is not supported)");
}

// A null gives a null QString, which differs from the empty string of an empty column under
// isNull(). Other getters rely on this method for types they do not handle themselves.
QString TIBCSQLField::AsString() const
{
  if (IsNull())
    return QString();
  switch (FDataType)
  {
  case TIBCDataType::SmallInt:
  case TIBCDataType::Integer:
  case TIBCDataType::BigInt:
    return AsDecimal().ToString();
  // Passed on as a float, because widened to double 0.1 would already be 0.10000000149011612.
  case TIBCDataType::Float: return ShortestNumberText(ReadValue<float>(Data()));
  case TIBCDataType::Double: return ShortestNumberText(ReadValue<double>(Data()));
  case TIBCDataType::Date: return FirebirdDateText(ReadValue<ISC_DATE>(Data()));
  case TIBCDataType::Time: return FirebirdTimeText(ReadValue<ISC_TIME>(Data()));
  case TIBCDataType::TimeStamp: return FirebirdTimeStampText(ReadValue<ISC_TIMESTAMP>(Data()));
  case TIBCDataType::Boolean: return AsBoolean() ? QStringLiteral("true") : QStringLiteral("false");
  case TIBCDataType::Char:
  case TIBCDataType::VarChar:
    // Binary bytes have no text form, so they are written as hexadecimal digits: 0x0A 0xFF gives
    // "0AFF".
    if (IsBinary())
      return QString::fromLatin1(TextBytes().toHex().toUpper());
    return Text();
  case TIBCDataType::Blob:
    if (IsBinary())
      return QString::fromLatin1(AsBytes().toHex().toUpper());
    return TextCodec().Decode(AsBytes());
  case TIBCDataType::Array:
  case TIBCDataType::Unknown:
    break;
  }
  throw ConversionError("text (the type is not supported)");
}

// A null reads as 0, so callers that must tell the two apart need IsNull. Numbers go through
// AsDecimal, which applies the column's scale.
qint64 TIBCSQLField::AsLargeInt() const
{
  if (IsNull())
    return 0;
  switch (FDataType)
  {
  case TIBCDataType::SmallInt:
  case TIBCDataType::Integer:
  case TIBCDataType::BigInt:
    return AsDecimal().Rescaled(0).Value;
  case TIBCDataType::Boolean:
    return AsBoolean() ? 1 : 0;
  default:
    break;
  }
  // The remaining types are parsed from their text: " 42 " gives 42, while "4.5" is refused, since
  // no fraction is accepted here.
  bool ok = false;
  const qint64 value = AsString().trimmed().toLongLong(&ok);
  if (!ok)
    throw ConversionError("an integer");
  return value;
}

int TIBCSQLField::AsInteger() const
{
  const qint64 value = AsLargeInt();
  // Checked before narrowing: 3000000000 throws instead of turning into a negative number.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    throw ConversionError("a 32-bit integer");
  return int(value);
}

double TIBCSQLField::AsFloat() const
{
  if (IsNull())
    return 0;
  switch (FDataType)
  {
  case TIBCDataType::Float: return ReadValue<float>(Data());
  case TIBCDataType::Double: return ReadValue<double>(Data());
  case TIBCDataType::SmallInt:
  case TIBCDataType::Integer:
  case TIBCDataType::BigInt:
    return AsDecimal().ToDouble();
  default:
    break;
  }
  bool ok = false;
  const double value = AsString().trimmed().toDouble(&ok);
  if (!ok)
    throw ConversionError("a number");
  return value;
}

bool TIBCSQLField::AsBoolean() const
{
  if (IsNull())
    return false;
  if (FDataType == TIBCDataType::Boolean)
    return *Data() != 0;
  // Other types count as true when their integer value is not 0. A VARCHAR holding "true"
  // therefore throws, as AsLargeInt cannot parse it.
  return AsLargeInt() != 0;
}

TDecimal TIBCSQLField::AsDecimal() const
{
  if (IsNull())
    return {};
  switch (FDataType)
  {
  case TIBCDataType::SmallInt:
  case TIBCDataType::Integer:
  case TIBCDataType::BigInt:
    // Firebird gives the scale as a negative power of ten and TDecimal as a positive count of
    // decimals: 1234 with sqlscale -2 becomes {1234, 2}, that is 12.34.
    return {ScaledInteger(), -FVar.sqlscale};
  default:
    return TDecimal::FromString(AsString());
  }
}

// A timestamp loses its time of day here. Text is not parsed as a date: a VARCHAR throws even if
// it holds one.
QDate TIBCSQLField::AsDate() const
{
  if (IsNull())
    return {};
  switch (FDataType)
  {
  case TIBCDataType::Date: return FirebirdDateToQDate(ReadValue<ISC_DATE>(Data()));
  case TIBCDataType::TimeStamp: return AsDateTime().date();
  default: throw ConversionError("a date");
  }
}

QTime TIBCSQLField::AsTime() const
{
  if (IsNull())
    return {};
  switch (FDataType)
  {
  case TIBCDataType::Time: return FirebirdTimeToQTime(ReadValue<ISC_TIME>(Data()));
  case TIBCDataType::TimeStamp: return AsDateTime().time();
  default: throw ConversionError("a time");
  }
}

QDateTime TIBCSQLField::AsDateTime() const
{
  if (IsNull())
    return {};
  switch (FDataType)
  {
  case TIBCDataType::TimeStamp: return FirebirdTimeStampToQDateTime(ReadValue<ISC_TIMESTAMP>(Data()));
  // A date alone is taken as midnight in UTC, where no daylight saving change can make midnight a
  // missing hour.
  case TIBCDataType::Date: return QDateTime(AsDate(), QTime(0, 0), Qt::UTC);
  default: throw ConversionError("a date and time");
  }
}

// Unlike AsString, this keeps the padding of a CHAR. Types that are neither text nor BLOB give
// their text form in UTF-8.
QByteArray TIBCSQLField::AsBytes() const
{
  if (IsNull())
    return {};
  switch (FDataType)
  {
  case TIBCDataType::Char:
  case TIBCDataType::VarChar:
    return TextBytes();
  case TIBCDataType::Blob:
    return FStatement.ReadBlob(BlobId(), IsBinary() ? TBlobBytes::Stored : TBlobBytes::Converted);
  default:
    return AsString().toUtf8();
  }
}

// BLOB and array columns both store an ISC_QUAD in the row, and the content stays on the server. A
// null column has no valid id, so IsNull must be tested first, as AsBytes does.
ISC_QUAD TIBCSQLField::BlobId() const
{
  if (FDataType != TIBCDataType::Blob && FDataType != TIBCDataType::Array)
    throw ConversionError("a BLOB");
  return ReadValue<ISC_QUAD>(Data());
}

// --- TIBCSQL --------------------------------------------------------------------

TIBCSQL::TIBCSQL(TIBCConnection* AConnection)
{
  RegisterFirebirdValueTypes();
  SetConnection(AConnection);
}

TIBCSQL::~TIBCSQL()
{
  // Comes first, while the connection is still set, so that the statement can go back to the cache
  // or be freed on the server.
  ReleaseHandle();
  // FTransaction is cleared before the call because Unwatch keeps a transaction that the statement
  // still names.
  if (TIBCTransaction* transaction = std::exchange(FTransaction, nullptr))
    Unwatch(transaction);
  if (FConnection)
    std::erase(FConnection->FStatements, this);
}

void TIBCSQL::SetConnection(TIBCConnection* AConnection)
{
  if (AConnection == FConnection)
    return;
  // The handle belongs to the old attachment, so it has to go before the connection changes. The
  // SQL and the parameter values stay, and the next Prepare uses them on the new connection.
  ReleaseHandle();
  if (FConnection)
    std::erase(FConnection->FStatements, this);
  FConnection = AConnection;
  if (FConnection)
    FConnection->FStatements.push_back(this);
}

void TIBCSQL::SetTransaction(TIBCTransaction* ATransaction)
{
  if (ATransaction == FTransaction)
    return;
  // An open cursor belongs to the transaction it was opened in and is closed before the switch.
  // The prepared handle is kept.
  Close();
  TIBCTransaction* previous = FTransaction;
  FTransaction = ATransaction;
  if (previous)
    Unwatch(previous);
  if (FTransaction)
    Watch(FTransaction);
}

// One transaction can be both the one assigned and the one of the open cursor. It still lists the
// statement once, so that a single erase removes it.
void TIBCSQL::Watch(TIBCTransaction* ATransaction)
{
  if (std::find(ATransaction->FStatements.begin(), ATransaction->FStatements.end(), this) == ATransaction->FStatements.end())
    ATransaction->FStatements.push_back(this);
}

// Callers first clear or replace the member that named the transaction. The entry stays while the
// other role still needs it: closing a cursor must not drop the statement from its assigned
// transaction.
void TIBCSQL::Unwatch(TIBCTransaction* ATransaction)
{
  if (ATransaction != FTransaction && ATransaction != FCursorTransaction)
    std::erase(ATransaction->FStatements, this);
}

void TIBCSQL::SetSQL(const QString& ASQL)
{
  // Comes before any change: if the server reports an error while the old statement is closed or
  // freed, the old SQL and parameters are still in place.
  Unprepare();
  FSQL = ASQL;
  FParsed = ParseSQLParameters(ASQL);
  // The old parameters are set aside so that AssignValues can carry values over to the new text. A
  // name used at several places, as in "A = :X or B = :X", becomes one parameter.
  TIBCParams previous = std::move(FParams);
  FParams = TIBCParams();
  for (const QString& name : FParsed.Names)
    if (!FParams.FindParam(name))
      FParams.Add(name);
  FParams.AssignValues(previous);
}

TIBCConnection& TIBCSQL::RequireConnection() const
{
  if (!FConnection)
    throw EDAError(QStringLiteral("The statement has no connection"));
  return *FConnection;
}

// Without an assigned transaction the connection's default one is used, and that is when a missing
// connection throws.
TIBCTransaction& TIBCSQL::EffectiveTransaction()
{
  return FTransaction ? *FTransaction : *RequireConnection().DefaultTransaction();
}

// The type is known after Prepare and is Unknown before it, which gives false. A procedure that
// returns its values as one row is not counted here; Execute treats it separately.
bool TIBCSQL::ReturnsRows() const noexcept
{
  return FStatementType == TIBCStatementType::Select || FStatementType == TIBCStatementType::SelectForUpdate;
}

// A transaction that a failing statement started holds nothing but that statement's
// work, which the server has undone. Left open, it would take in the work of the
// statements after, whose auto-commit then never comes, as they did not start it.
class TIBCSQL::TRollbackOnFailure
{
public:
  TRollbackOnFailure(TIBCSQL& AStatement, TIBCTransaction& ATransaction, bool AStarted)
    : FStatement(AStatement), FTransaction(ATransaction), FStarted(AStarted), FUncaught(std::uncaught_exceptions())
  {
  }
  TRollbackOnFailure(const TRollbackOnFailure&) = delete;
  TRollbackOnFailure& operator=(const TRollbackOnFailure&) = delete;

  ~TRollbackOnFailure()
  {
    // Comparing with the count taken at construction tells a new exception from one already under
    // way. If the statement runs inside a destructor during unwinding, the count is 1 at both ends
    // when it succeeds, and nothing is rolled back; a failure makes it 2.
    if (FStarted && std::uncaught_exceptions() > FUncaught)
      FStatement.RollbackAfterFailure(FTransaction);
  }

private:
  TIBCSQL& FStatement;
  TIBCTransaction& FTransaction;
  bool FStarted;
  int FUncaught;
};

// Called from a destructor while an exception is passing, where a second exception leaving it
// would end the program.
void TIBCSQL::RollbackAfterFailure(TIBCTransaction& ATransaction) noexcept
{
  // The statement's error is the one to report: a rollback that fails as well (the
  // connection is gone) leaves the transaction to the server, which rolls it back
  // when the attachment ends.
  if (ATransaction.Active() && ATransaction.FDefaultConnection)
    ATransaction.Abandon();
}

void TIBCSQL::Prepare()
{
  if (FPrepared)
    return;
  TIBCConnection& connection = RequireConnection();
  TIBCTransaction& transaction = EffectiveTransaction();
  // The server needs an active transaction to prepare. One started here stays open after success.
  // When Execute is the caller it has already started the transaction, so this is false and the
  // guard in Execute is the one in charge.
  const bool started = !transaction.Active();
  if (started)
    transaction.StartTransaction();
  const TRollbackOnFailure rollback(*this, transaction, started);
  TFirebirdStatus status(connection.Client());
  // Clears what an earlier attempt may have left when it failed after getting its handle. Without
  // this, Describe would append its fields to the old ones.
  ReleaseHandle();
  const QByteArray text = connection.Codec().Encode(FParsed.Text);
  TIBCStatementCache& cache = TIBCStatementCache::Of(connection);
  // The encoded text is the key of the cache. A null result means that nothing can be reused and
  // the server has to prepare the text.
  FHandle = cache.Take(text);
  const bool fresh = !FHandle;
  if (fresh)
  {
    // Length 0: the text is read up to its terminating zero, so it may be of any size.
    // The kind and the descriptions of the columns and parameters come with the answer.
    Firebird::IStatement* statement = connection.Handle()->prepare(&status, transaction.Handle(), 0, text.constData(),
                                                                   unsigned(connection.SQLDialect()),
                                                                   Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    status.Check(&connection.Codec());
    FHandle = statement;
  }
  FStatementType = TIBCStatementType(FHandle->getType(&status));
  status.Check(&connection.Codec());
  // A statement taken from the cache is not offered again, and SELECT FOR UPDATE is not offered at
  // all. FHandle must already be set, because the callback reads the plan through it.
  if (fresh && FStatementType == TIBCStatementType::Select)
    cache.LendIfReusable(text, FHandle, [this]() -> QByteArray {
      try
      {
        return StatementInfo(isc_info_sql_explain_plan);
      }
      catch (const EDAError&)
      {
        // A server that cannot explain the plan: the statement is not kept.
        return {};
      }
    });
  Describe(status);
  // Set last, so that a failure on the way leaves the statement unprepared and the next call
  // starts over.
  FPrepared = true;
}

void TIBCSQL::Describe(TFirebirdStatus& AStatus)
{
  const TFirebirdTextCodec& codec = RequireConnection().Codec();
  Firebird::IMessageMetadata* output = FHandle->getOutputMetadata(&AStatus);
  AStatus.Check(&codec);
  // The descriptor takes over the metadata reference. The fields read their values from its
  // buffer, so it has to live as long as they do.
  FOutput = std::make_unique<TDescriptor>(output, AStatus, codec);
  for (int i = 0; i < FOutput->Count(); ++i)
    FFields.push_back(std::make_unique<TIBCSQLField>(*this, FOutput->Var(i), FOutput->Names(i)));
  // Parameters come only from "?" places: a text without them needs no description.
  Firebird::IMessageMetadata* input = nullptr;
  if (FParsed.Positional || !FParsed.Names.isEmpty())
  {
    input = FHandle->getInputMetadata(&AStatus);
    AStatus.Check(&codec);
  }
  FInput = std::make_unique<TDescriptor>(input, AStatus, codec);
  // BindParameters finds the name of a place by its index, so both counts must agree. Mixing the
  // two styles, as in "A = ? and B = :X", is one way to have two places but a single name.
  if (FInput->Count() != FParsed.Names.size())
    throw EDAError(QStringLiteral("The statement has %1 parameter places but %2 parameter names; use :name for every parameter")
                     .arg(FInput->Count())
                     .arg(FParsed.Names.size()));
}

void TIBCSQL::Unprepare()
{
  Close();
  // The cache is asked first; a statement it accepts stays prepared on the server and must not be
  // freed here.
  if (FHandle && FConnection && FConnection->Connected() && TIBCStatementCache::Of(*FConnection).GiveBack(FHandle, FConnection->Client()))
    FHandle = nullptr;
  // Unlike ReleaseHandle, this reports a failure to free. The handle is then still set, so a later
  // release can try again.
  if (FHandle && FConnection && FConnection->Connected())
  {
    // Freeing lets the interface go when it succeeds.
    TFirebirdStatus status(FConnection->Client());
    FHandle->free(&status);
    status.Check(&FConnection->Codec());
    FHandle = nullptr;
  }
  // Clears the fields and descriptors in each case, and lets the handle go when there is no
  // connection to free it through.
  ReleaseHandle();
}

void TIBCSQL::Execute()
{
  // Ends the cursor of the previous execution first, as the new one uses the same cursor member
  // and output buffer.
  Close();
  TIBCConnection& connection = RequireConnection();
  TIBCTransaction& transaction = EffectiveTransaction();
  // Remembers whether this call opened the transaction. That decides both the rollback after a
  // failure and the automatic commit; a transaction that was already active is left to its owner.
  const bool started = !transaction.Active();
  if (started)
    transaction.StartTransaction();
  const TRollbackOnFailure rollback(*this, transaction, started);
  Prepare();
  if (FStatementType == TIBCStatementType::StartTransaction)
  {
    // SET TRANSACTION starts the transaction itself, with its own options.
    if (!started)
      throw EDAError(QStringLiteral("The transaction is already active"));
    // The transaction opened above served to prepare the statement. It has to end before the
    // server can start the one that SET TRANSACTION describes.
    transaction.Rollback();
  }
  // Needs the final transaction, since BLOB values are created on the server inside it while
  // binding.
  BindParameters(transaction);

  TFirebirdStatus status(connection.Client());
  // A statement without a cursor can still have output columns, as EXECUTE PROCEDURE does. Its
  // single row arrives with the execution itself, straight into the output buffer.
  const bool procedureRow = !ReturnsRows() && FOutput->Count() > 0;
  const auto [inputMetadata, input] = FInput->Bound(status, connection.Codec());
  {
    // The braces limit the running operation to the server call, so it has ended before the status
    // is checked and may throw.
    const TRunningOperation running(connection.Client(), connection.FAttachment);
    if (ReturnsRows())
      FCursor = FHandle->openCursor(&status, transaction.FHandle, inputMetadata, input, FOutput->Metadata(), 0);
    else
    {
      // The server hands back the transaction to go on with: none after COMMIT or ROLLBACK, a new
      // one after SET TRANSACTION. It means something only when the call succeeded, hence the
      // check before Continued.
      Firebird::ITransaction* continued = FHandle->execute(&status, transaction.FHandle, inputMetadata, input,
                                                           procedureRow ? FOutput->Metadata() : nullptr,
                                                           procedureRow ? FOutput->Buffer() : nullptr);
      if (!status.Failed())
        transaction.Continued(continued);
    }
  }
  status.Check(&connection.Codec());
  // COMMIT and ROLLBACK end the transaction.
  if (!transaction.Active())
    return;

  if (ReturnsRows() || procedureRow)
  {
    // The row is already in the buffer, and this flag lets the first Fetch deliver it. No
    // automatic commit follows on this path: the transaction stays open for the cursor and for
    // BLOBs the row refers to.
    FPendingRow = procedureRow;
    FCursorTransaction = &transaction;
    Watch(&transaction);
  }
  else if (started && FAutoCommit && connection.AutoCommit())
    transaction.Commit();
}

bool TIBCSQL::Fetch()
{
  // The row of a procedure is given once. The next call finds no cursor and returns false.
  if (FPendingRow)
  {
    FPendingRow = false;
    return true;
  }
  if (!FCursor)
    return false;
  TIBCConnection& connection = RequireConnection();
  TFirebirdStatus status(connection.Client());
  // The lambda ends the running operation as soon as the fetch returns, before the error handling
  // and Close talk to the server again.
  const int result = [&] {
    const TRunningOperation running(connection.Client(), connection.FAttachment);
    return FCursor->fetchNext(&status, FOutput->Buffer());
  }();
  if (result == Firebird::IStatus::RESULT_OK)
    return true;
  if (status.Failed())
  {
    // A cursor gives nothing after its error but "request synchronization error": it
    // ends here, and the error told is the one of the row.
    const EIBCError error = status.Error(&RequireConnection().Codec());
    try
    {
      Close();
    }
    catch (const Exception&)
    {
    }
    throw error;
  }
  // At the end of the rows the cursor is closed at once, but the statement stays prepared, so it
  // can be executed again and RowsAffected still works.
  Close();
  return false;
}

void TIBCSQL::Close()
{
  std::optional<EIBCError> error;
  // The server is asked to close only while the transaction and the connection are alive.
  // Otherwise the cursor has ended there already, and releasing the local interface is enough.
  if (FCursor && FCursorTransaction && FCursorTransaction->Active() && FConnection && FConnection->Connected())
  {
    // Closing lets the interface go when it succeeds.
    TFirebirdStatus status(FConnection->Client());
    FCursor->close(&status);
    if (status.Failed())
      error = status.Error(&FConnection->Codec());
    else
      FCursor = nullptr;
  }
  // Cleans up before any error is thrown, so even a failed Close leaves no cursor, no pending row
  // and no cursor transaction behind.
  CursorClosed();
  if (error)
    throw *error;
}

// Does the local part of closing and sends no close request, so it also serves when the
// transaction or the connection has ended. Calling it twice does no harm, as each member is
// cleared when handled.
void TIBCSQL::CursorClosed()
{
  if (FCursor)
    std::exchange(FCursor, nullptr)->release();
  FPendingRow = false;
  if (TIBCTransaction* transaction = std::exchange(FCursorTransaction, nullptr))
    Unwatch(transaction);
}

// Searches by alias, ignoring case. If two columns share an alias, the first one is found, and the
// second can be reached only by its position.
TIBCSQLField* TIBCSQL::FindField(const QString& AName)
{
  for (const auto& field : FFields)
    if (field->Alias().compare(AName, Qt::CaseInsensitive) == 0)
      return field.get();
  return nullptr;
}

TIBCSQLField& TIBCSQL::FieldByName(const QString& AName)
{
  if (TIBCSQLField* field = FindField(AName))
    return *field;
  throw EDAError(QStringLiteral("Field '%1' not found").arg(AName));
}

void TIBCSQL::BindParameters(TIBCTransaction& ATransaction)
{
  TIBCConnection& connection = RequireConnection();
  for (int i = 0; i < FInput->Count(); ++i)
  {
    const QString& name = FParsed.Names.at(i);
    const TIBCParam& param = FParams.ParamByName(name);
    // A parameter that never got a value is an error, while one set to null is sent as NULL.
    if (!param.Bound())
      throw EDAError(QStringLiteral("No value for parameter '%1'").arg(name));
    const QVariant value = param.Value();
    const XSQLVAR& described = FInput->Var(i);
    const int target = described.sqltype & ~1;
    const TFirebirdTextCodec& codec = connection.ColumnCodec(CharsetOf(described));
    const auto bindText = [&](const QByteArray& ABytes, short ACharset) {
      if (ABytes.size() > MaxTextParameter)
        throw EDAError(QStringLiteral("The value of parameter %1 is longer than %2 bytes").arg(name).arg(MaxTextParameter));
      FInput->Bind(i, SQL_TEXT, 0, ACharset, ABytes.constData(), ABytes.size(), false);
    };
    // The size comes from the C++ type of the argument, so that type must match AType exactly.
    // This is why the calls below convert to ISC_INT64 or FB_BOOLEAN first.
    const auto bindValue = [&](short AType, short AScale, const auto& AData) {
      FInput->Bind(i, AType, AScale, 0, &AData, sizeof AData, false);
    };

    if (value.isNull())
    {
      // Bind drops these bytes for a null; what counts is that the null is described with the type
      // and length the server asked for.
      const QByteArray empty(std::max<int>(described.sqllen, 1) + 2, '\0');
      FInput->Bind(i, described.sqltype & ~1, described.sqlscale, described.sqlsubtype, empty.constData(),
                   described.sqllen, true);
      continue;
    }
    if (target == SQL_BLOB)
    {
      const QByteArray bytes = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : codec.Encode(ParameterText(value));
      // The content goes to the server first, and the message carries just its id. It is created
      // in the transaction that will execute the statement.
      const ISC_QUAD id = CreateFirebirdBlob(connection, ATransaction, bytes);
      FInput->Bind(i, SQL_BLOB, 0, described.sqlsubtype, &id, sizeof id, false);
      continue;
    }
    if (target == SQL_TEXT || target == SQL_VARYING)
    {
      // Bytes are sent as they are and must already be in the column's character set, while other
      // values are turned into text and encoded for it.
      bindText(value.typeId() == QMetaType::QByteArray ? value.toByteArray() : codec.Encode(ParameterText(value)),
               described.sqlsubtype);
      continue;
    }
    // From here on the target is neither text nor BLOB. Values go out in their own type and the
    // server converts them: the text "42" for an INTEGER column is sent as characters of set NONE.
    const int typeId = value.typeId();
    // A bool is sent as BOOLEAN only where the server asked for one. For other targets, such as a
    // SMALLINT used as a flag, it goes as 1 or 0.
    if (typeId == QMetaType::Bool && target == SQL_BOOLEAN)
      bindValue(SQL_BOOLEAN, 0, FB_BOOLEAN(value.toBool() ? FB_TRUE : FB_FALSE));
    else if (typeId == QMetaType::Bool || IsIntegerType(typeId))
      bindValue(SQL_INT64, 0, ISC_INT64(value.toLongLong()));
    else if (typeId == QMetaType::ULongLong)
    {
      // 9223372036854775807 still passes; one more would turn negative when converted to a signed
      // integer.
      if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
        throw EDAError(QStringLiteral("The value of parameter %1 does not fit in 64 bits").arg(name));
      bindValue(SQL_INT64, 0, ISC_INT64(value.toLongLong()));
    }
    else if (typeId == QMetaType::Double || typeId == QMetaType::Float)
      bindValue(SQL_DOUBLE, 0, value.toDouble());
    else if (typeId == qMetaTypeId<TDecimal>())
    {
      const TDecimal decimal = value.value<TDecimal>();
      // The sign of the scale is turned back for the server: 12.34 has Value 1234 and Scale 2 and
      // is sent as 1234 with scale -2.
      bindValue(SQL_INT64, short(-decimal.Scale), ISC_INT64(decimal.Value));
    }
    else if (typeId == QMetaType::QDate)
      bindValue(SQL_TYPE_DATE, 0, QDateToFirebirdDate(value.toDate()));
    else if (typeId == QMetaType::QTime)
      bindValue(SQL_TYPE_TIME, 0, QTimeToFirebirdTime(value.toTime()));
    else if (typeId == QMetaType::QDateTime)
      bindValue(SQL_TIMESTAMP, 0, QDateTimeToFirebirdTimeStamp(value.toDateTime()));
    else if (typeId == qMetaTypeId<TFirebirdTime>())
      bindValue(SQL_TYPE_TIME, 0, value.value<TFirebirdTime>().ToIsc());
    else if (typeId == qMetaTypeId<TFirebirdTimeStamp>())
      bindValue(SQL_TIMESTAMP, 0, value.value<TFirebirdTimeStamp>().ToIsc());
    else if (typeId == QMetaType::QByteArray)
      bindText(value.toByteArray(), NoneCharset);
    else if (typeId == QMetaType::QString || value.canConvert<QString>())
      bindText(codec.Encode(ParameterText(value)), NoneCharset);
    else
      throw EDAError(QStringLiteral("The value of parameter %1 has a type that cannot be sent to the server").arg(name));
  }
}

QByteArray TIBCSQL::StatementInfo(char AItem)
{
  TIBCConnection& connection = RequireConnection();
  const unsigned char items[] = {static_cast<unsigned char>(AItem), isc_info_end};
  TFirebirdStatus status(connection.Client());
  // The size grows from 1024 to 4096, 16384 and 65536, but no more than 32767 is offered to the
  // server. An answer still truncated at that size starts with another item code and ends as an
  // empty result.
  for (int size = 1024;; size *= 4)
  {
    QByteArray buffer(size, '\0');
    FHandle->getInfo(&status, sizeof items, items, unsigned(std::min(size, 32767)), reinterpret_cast<unsigned char*>(buffer.data()));
    status.Check(&connection.Codec());
    if (buffer[0] == isc_info_truncated && size < 32767)
      continue;
    if (buffer[0] != AItem)
      return {};
    // An answer is one byte for the item, two bytes for the length and then the data, which
    // therefore begins at offset 3.
    const int length = int(FirebirdInfoInteger(buffer.constData() + 1, 2));
    return buffer.mid(3, length);
  }
}

qint64 TIBCSQL::RowsAffected()
{
  if (!FPrepared)
    return 0;
  const QByteArray records = StatementInfo(isc_info_sql_records);
  qint64 count = 0;
  // The answer holds a series of counters, each with an item byte, a two-byte length and the
  // number. A four-byte number moves the position by 3 + 4 = 7. The bound keeps the header of the
  // next counter inside the data.
  for (qsizetype i = 0; i + 3 <= records.size() && records[i] != isc_info_end;)
  {
    const char item = records[i];
    const int length = int(FirebirdInfoInteger(records.constData() + i + 1, 2));
    const qint64 value = FirebirdInfoInteger(records.constData() + i + 3, length);
    // A query counts the rows selected. Other statements add up inserts, updates and deletes, so a
    // MERGE that inserts 2 rows and updates 3 gives 5; the rows they read to find their targets
    // are left out.
    const bool counted = ReturnsRows() ? item == isc_info_req_select_count
                                       : item == isc_info_req_insert_count || item == isc_info_req_update_count ||
                                           item == isc_info_req_delete_count;
    if (counted)
      count += value;
    i += 3 + length;
  }
  return count;
}

QString TIBCSQL::Plan()
{
  // Preparing may start a transaction, which stays open after the plan is returned.
  Prepare();
  return RequireConnection().Codec().Decode(StatementInfo(isc_info_sql_get_plan));
}

QString TIBCSQL::ExplainedPlan()
{
  // A server that cannot explain plans makes this throw, whereas the callback in Prepare turns the
  // same error into an empty plan.
  Prepare();
  return RequireConnection().Codec().Decode(StatementInfo(isc_info_sql_explain_plan));
}

QByteArray TIBCSQL::ReadBlob(const ISC_QUAD& ABlobId, TBlobBytes ABytes)
{
  // The transaction that produced the row comes first, because a BLOB id read under it may not be
  // visible from the one assigned.
  TIBCTransaction& transaction = FCursorTransaction ? *FCursorTransaction : EffectiveTransaction();
  return ReadFirebirdBlob(RequireConnection(), transaction, ABlobId, -1, ABytes);
}

// Drops the prepared state without reporting server errors from closing or freeing, as destructors
// and disconnects need. The SQL text and parameters stay, so the statement can be prepared again.
void TIBCSQL::ReleaseHandle()
{
  if (FHandle && FConnection && FConnection->Connected())
  {
    // A statement the cache lent goes back to it once its cursor is closed; one whose
    // cursor would not close is freed below, and the cursor with it.
    TIBCStatementCache& cache = TIBCStatementCache::Of(*FConnection);
    if (cache.Lent(FHandle))
    {
      bool closed = true;
      try
      {
        Close();
      }
      catch (const EDAError&)
      {
        closed = false;
      }
      if (cache.GiveBack(FHandle, FConnection->Client(), closed))
        FHandle = nullptr;
    }
  }
  // The cursor goes before its statement. This also covers the paths that skipped Close above,
  // such as a lost connection.
  CursorClosed();
  if (FHandle)
  {
    // On the way out (a disconnect, a destructor): a statement the server cannot free
    // now goes with the attachment.
    Firebird::IStatement* statement = std::exchange(FHandle, nullptr);
    bool freed = false;
    if (FConnection && FConnection->Connected())
    {
      TFirebirdStatus status(FConnection->Client());
      statement->free(&status);
      freed = !status.Failed();
    }
    if (!freed)
      statement->release();
  }
  FPrepared = false;
  FStatementType = TIBCStatementType::Unknown;
  // The fields go before the descriptor whose buffer they read.
  FFields.clear();
  FOutput.reset();
  FInput.reset();
}

// The handle is released while the connection is still set. The connection's list is left
// untouched here, and later use of the statement throws until another connection is set.
void TIBCSQL::ConnectionGone()
{
  ReleaseHandle();
  FConnection = nullptr;
}

// The statement stays prepared and keeps its assigned transaction, so it can be executed again
// once a transaction is active.
void TIBCSQL::TransactionEnded()
{
  // The server closed the cursor with the transaction.
  CursorClosed();
}

void TIBCSQL::TransactionGone(TIBCTransaction* ATransaction)
{
  // Cleared first, so that Unwatch, called through CursorClosed, no longer sees the transaction as
  // assigned and removes the entry. Afterwards the statement falls back to the connection's
  // default transaction.
  if (FTransaction == ATransaction)
    FTransaction = nullptr;
  if (FCursorTransaction == ATransaction)
    CursorClosed();
}
