#include "platform/Firebird.Statement.h"

#include "platform/Firebird.Blob.h"
#include "platform/Firebird.Client.h"
#include "platform/Firebird.Connection.h"
#include "platform/Firebird.Transaction.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>
#include <limits>

namespace {

constexpr short InitialColumns = 32;

template <typename T>
T ReadValue(const char* AData)
{
  T value;
  std::memcpy(&value, AData, sizeof value);
  return value;
}

template <typename T>
QString ShortestText(T AValue)
{
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, AValue);
  return QString::fromLatin1(buffer, result.ptr - buffer);
}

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

constexpr int OctetsCharset = 1;
constexpr short NoneCharset = 0;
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

// An XSQLDA with room for its columns and one buffer that holds every column's
// value and null indicator.
class TIBCSQL::TDescriptor
{
public:
  explicit TDescriptor(short AColumns)
    : FMemory(new char[XSQLDA_LENGTH(std::max<short>(AColumns, 1))]())
  {
    Area()->version = SQLDA_VERSION1;
    Area()->sqln = std::max<short>(AColumns, 1);
  }

  XSQLDA* Area() noexcept { return reinterpret_cast<XSQLDA*>(FMemory.get()); }
  short Count() noexcept { return Area()->sqld; }
  bool Complete() noexcept { return Area()->sqld <= Area()->sqln; }
  XSQLVAR& Var(int AIndex) noexcept { return Area()->sqlvar[AIndex]; }

  // Keeps the variables as the server described them, before values are bound.
  void KeepDescription() { FDescribed.assign(Area()->sqlvar, Area()->sqlvar + Count()); }
  const XSQLVAR& Described(int AIndex) const { return FDescribed.at(size_t(AIndex)); }

  // Points a variable at a copy of the bytes, kept until the next binding.
  void Bind(int AIndex, short AType, short AScale, short ASubType, const void* AData, qsizetype ASize, bool ANull)
  {
    if (FValues.size() != size_t(Count()))
    {
      FValues.assign(size_t(Count()), {});
      FIndicators.assign(size_t(Count()), 0);
    }
    std::vector<qint64>& storage = FValues[size_t(AIndex)];
    storage.assign((size_t(ASize) + 2) / sizeof(qint64) + 1, 0);
    if (ASize > 0)
      std::memcpy(storage.data(), AData, size_t(ASize));
    XSQLVAR& var = Var(AIndex);
    var.sqltype = short(AType | 1);
    var.sqlscale = AScale;
    var.sqlsubtype = ASubType;
    var.sqllen = short(ASize);
    var.sqldata = reinterpret_cast<char*>(storage.data());
    FIndicators[size_t(AIndex)] = ANull ? -1 : 0;
    var.sqlind = &FIndicators[size_t(AIndex)];
  }

  // Lays the values out in the buffer as the variables describe them now.
  void Allocate()
  {
    size_t size = 0;
    std::vector<size_t> offsets;
    for (int i = 0; i < Count(); ++i)
    {
      XSQLVAR& var = Var(i);
      size = (size + 7) & ~size_t(7);
      offsets.push_back(size);
      size += size_t(var.sqllen) + ((var.sqltype & ~1) == SQL_VARYING ? 2 : 0);
      size = (size + 1) & ~size_t(1);
      offsets.push_back(size);
      size += sizeof(ISC_SHORT);
    }
    FBuffer.assign(size / sizeof(qint64) + 1, 0);
    char* base = reinterpret_cast<char*>(FBuffer.data());
    for (int i = 0; i < Count(); ++i)
    {
      Var(i).sqldata = base + offsets[size_t(2 * i)];
      Var(i).sqlind = reinterpret_cast<ISC_SHORT*>(base + offsets[size_t(2 * i + 1)]);
    }
  }

private:
  std::unique_ptr<char[]> FMemory;
  std::vector<qint64> FBuffer;
  std::vector<XSQLVAR> FDescribed;
  std::vector<std::vector<qint64>> FValues;
  std::vector<ISC_SHORT> FIndicators;
};

// --- TIBCSQLField ---------------------------------------------------------------

TIBCSQLField::TIBCSQLField(TIBCSQL& AStatement, XSQLVAR& AVar)
  : FStatement(AStatement), FVar(AVar), FDataType(DataTypeOf(AVar.sqltype & ~1))
{
  const TFirebirdTextCodec& codec = AStatement.RequireConnection().Codec();
  FName = codec.Decode(AVar.sqlname, AVar.sqlname_length);
  FAlias = codec.Decode(AVar.aliasname, AVar.aliasname_length);
  FRelation = codec.Decode(AVar.relname, AVar.relname_length);
  FOwner = codec.Decode(AVar.ownname, AVar.ownname_length);
}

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

EDAError TIBCSQLField::ConversionError(const char* ATarget) const
{
  return EDAError(QStringLiteral("The value of the column %1 cannot be read as %2").arg(FAlias, QLatin1String(ATarget)));
}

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

QByteArray TIBCSQLField::TextBytes() const
{
  if (FDataType == TIBCDataType::VarChar)
    return QByteArray(Data() + 2, ReadValue<ISC_USHORT>(Data()));
  return QByteArray(Data(), FVar.sqllen);
}

QString TIBCSQLField::Text() const
{
  const TFirebirdTextCodec& codec = FStatement.RequireConnection().Codec();
  if (FDataType == TIBCDataType::VarChar)
    return codec.Decode(Data() + 2, ReadValue<ISC_USHORT>(Data()));
  // CHAR is padded with blanks to its length; the padding is not part of the value.
  qsizetype length = FVar.sqllen;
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
  case TIBCDataType::Time: return AsTime();
  case TIBCDataType::TimeStamp: return AsDateTime();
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
  case TIBCDataType::Float: return ShortestText(ReadValue<float>(Data()));
  case TIBCDataType::Double: return ShortestText(ReadValue<double>(Data()));
  case TIBCDataType::Date: return FirebirdDateText(ReadValue<ISC_DATE>(Data()));
  case TIBCDataType::Time: return FirebirdTimeText(ReadValue<ISC_TIME>(Data()));
  case TIBCDataType::TimeStamp: return FirebirdTimeStampText(ReadValue<ISC_TIMESTAMP>(Data()));
  case TIBCDataType::Boolean: return AsBoolean() ? QStringLiteral("true") : QStringLiteral("false");
  case TIBCDataType::Char:
  case TIBCDataType::VarChar:
    if (IsBinary())
      return QString::fromLatin1(TextBytes().toHex().toUpper());
    return Text();
  case TIBCDataType::Blob:
    if (IsBinary())
      return QString::fromLatin1(AsBytes().toHex().toUpper());
    return FStatement.RequireConnection().Codec().Decode(AsBytes());
  case TIBCDataType::Array:
  case TIBCDataType::Unknown:
    break;
  }
  throw ConversionError("text (the type is not supported)");
}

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
  bool ok = false;
  const qint64 value = AsString().trimmed().toLongLong(&ok);
  if (!ok)
    throw ConversionError("an integer");
  return value;
}

int TIBCSQLField::AsInteger() const
{
  const qint64 value = AsLargeInt();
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
    return {ScaledInteger(), -FVar.sqlscale};
  default:
    return TDecimal::FromString(AsString());
  }
}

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
  case TIBCDataType::Date: return QDateTime(AsDate(), QTime(0, 0), Qt::UTC);
  default: throw ConversionError("a date and time");
  }
}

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
    return FStatement.ReadBlob(BlobId());
  default:
    return AsString().toUtf8();
  }
}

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
  ReleaseHandle();
  if (TIBCTransaction* transaction = std::exchange(FTransaction, nullptr))
    Unwatch(transaction);
  if (FConnection)
    std::erase(FConnection->FStatements, this);
}

void TIBCSQL::SetConnection(TIBCConnection* AConnection)
{
  if (AConnection == FConnection)
    return;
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
  Close();
  TIBCTransaction* previous = FTransaction;
  FTransaction = ATransaction;
  if (previous)
    Unwatch(previous);
  if (FTransaction)
    Watch(FTransaction);
}

void TIBCSQL::Watch(TIBCTransaction* ATransaction)
{
  if (std::find(ATransaction->FStatements.begin(), ATransaction->FStatements.end(), this) == ATransaction->FStatements.end())
    ATransaction->FStatements.push_back(this);
}

void TIBCSQL::Unwatch(TIBCTransaction* ATransaction)
{
  if (ATransaction != FTransaction && ATransaction != FCursorTransaction)
    std::erase(ATransaction->FStatements, this);
}

void TIBCSQL::SetSQL(const QString& ASQL)
{
  Unprepare();
  FSQL = ASQL;
  FParsed = ParseSQLParameters(ASQL);
  TIBCParams previous = std::move(FParams);
  FParams = TIBCParams();
  for (const QString& name : FParsed.Names)
  {
    if (FParams.FindParam(name))
      continue;
    TIBCParam& param = FParams.Add(name);
    if (const TIBCParam* old = previous.FindParam(name))
      param.SetValue(old->Value());
  }
}

TIBCConnection& TIBCSQL::RequireConnection() const
{
  if (!FConnection)
    throw EDAError(QStringLiteral("The statement has no connection"));
  return *FConnection;
}

TIBCTransaction& TIBCSQL::EffectiveTransaction()
{
  return FTransaction ? *FTransaction : *RequireConnection().DefaultTransaction();
}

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
    if (FStarted && std::uncaught_exceptions() > FUncaught)
      FStatement.RollbackAfterFailure(FTransaction);
  }

private:
  TIBCSQL& FStatement;
  TIBCTransaction& FTransaction;
  bool FStarted;
  int FUncaught;
};

void TIBCSQL::RollbackAfterFailure(TIBCTransaction& ATransaction) noexcept
{
  if (!ATransaction.Active() || !ATransaction.FDefaultConnection)
    return;
  // The statement's error is the one to report: a rollback that fails as well (the
  // connection is gone) leaves the transaction to the server, which rolls it back
  // when the attachment ends.
  ISC_STATUS_ARRAY status{};
  ATransaction.FDefaultConnection->Api().isc_rollback_transaction(status, &ATransaction.FHandle);
  ATransaction.Ended();
}

void TIBCSQL::Prepare()
{
  if (FPrepared)
    return;
  TIBCConnection& connection = RequireConnection();
  TIBCTransaction& transaction = EffectiveTransaction();
  const bool started = !transaction.Active();
  if (started)
    transaction.StartTransaction();
  const TRollbackOnFailure rollback(*this, transaction, started);
  const TFirebirdApi& api = connection.Api();
  ISC_STATUS_ARRAY status{};
  if (FHandle == 0)
  {
    api.isc_dsql_allocate_statement(status, connection.Handle(), &FHandle);
    CheckFirebirdStatus(api, status, &RequireConnection().Codec());
  }
  const QByteArray text = connection.Codec().Encode(FParsed.Text);
  FFields.clear();
  FOutput = std::make_unique<TDescriptor>(InitialColumns);
  // Length 0: the text is read up to its terminating zero, so it may be of any size.
  api.isc_dsql_prepare(status, transaction.Handle(), &FHandle, 0, text.constData(),
                       static_cast<unsigned short>(connection.SQLDialect()), FOutput->Area());
  CheckFirebirdStatus(api, status, &RequireConnection().Codec());
  const QByteArray type = StatementInfo(isc_info_sql_stmt_type);
  FStatementType = TIBCStatementType(FirebirdInfoInteger(type.constData(), int(type.size())));
  Describe();
  FPrepared = true;
}

void TIBCSQL::Describe()
{
  TIBCConnection& connection = RequireConnection();
  const TFirebirdApi& api = connection.Api();
  ISC_STATUS_ARRAY status{};
  if (!FOutput->Complete())
  {
    FOutput = std::make_unique<TDescriptor>(FOutput->Count());
    api.isc_dsql_describe(status, &FHandle, 1, FOutput->Area());
    CheckFirebirdStatus(api, status, &RequireConnection().Codec());
  }
  FOutput->Allocate();
  FFields.clear();
  for (int i = 0; i < FOutput->Count(); ++i)
    FFields.push_back(std::make_unique<TIBCSQLField>(*this, FOutput->Var(i)));

  FInput = std::make_unique<TDescriptor>(InitialColumns);
  api.isc_dsql_describe_bind(status, &FHandle, 1, FInput->Area());
  CheckFirebirdStatus(api, status, &RequireConnection().Codec());
  if (!FInput->Complete())
  {
    FInput = std::make_unique<TDescriptor>(FInput->Count());
    api.isc_dsql_describe_bind(status, &FHandle, 1, FInput->Area());
    CheckFirebirdStatus(api, status, &RequireConnection().Codec());
  }
  FInput->KeepDescription();
  if (FInput->Count() != FParsed.Names.size())
    throw EDAError(QStringLiteral("The statement has %1 parameter places but %2 parameter names; use :name for every parameter")
                     .arg(FInput->Count())
                     .arg(FParsed.Names.size()));
}

void TIBCSQL::Unprepare()
{
  Close();
  if (FHandle != 0 && FConnection && FConnection->Connected())
  {
    ISC_STATUS_ARRAY status{};
    FConnection->Api().isc_dsql_free_statement(status, &FHandle, DSQL_drop);
    CheckFirebirdStatus(FConnection->Api(), status, &FConnection->Codec());
  }
  ReleaseHandle();
}

void TIBCSQL::Execute()
{
  Close();
  TIBCConnection& connection = RequireConnection();
  TIBCTransaction& transaction = EffectiveTransaction();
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
    transaction.Rollback();
  }
  BindParameters(transaction);

  const TFirebirdApi& api = connection.Api();
  ISC_STATUS_ARRAY status{};
  const bool procedureRow = !ReturnsRows() && FOutput->Count() > 0;
  if (procedureRow)
    api.isc_dsql_execute2(status, &transaction.FHandle, &FHandle, 1, FInput->Area(), FOutput->Area());
  else
    api.isc_dsql_execute(status, &transaction.FHandle, &FHandle, 1, FInput->Area());
  CheckFirebirdStatus(api, status, &RequireConnection().Codec());
  // COMMIT and ROLLBACK end the transaction through its handle.
  if (transaction.FHandle == 0)
  {
    transaction.Ended();
    return;
  }

  if (ReturnsRows() || procedureRow)
  {
    FCursorOpen = ReturnsRows();
    FPendingRow = procedureRow;
    FCursorTransaction = &transaction;
    Watch(&transaction);
  }
  else if (started && FAutoCommit && connection.AutoCommit())
    transaction.Commit();
}

bool TIBCSQL::Fetch()
{
  if (FPendingRow)
  {
    FPendingRow = false;
    return true;
  }
  if (!FCursorOpen)
    return false;
  const TFirebirdApi& api = RequireConnection().Api();
  ISC_STATUS_ARRAY status{};
  const ISC_STATUS result = api.isc_dsql_fetch(status, &FHandle, 1, FOutput->Area());
  if (result == 0)
    return true;
  if (result != 100)
    CheckFirebirdStatus(api, status, &RequireConnection().Codec());
  Close();
  return false;
}

void TIBCSQL::Close()
{
  if (FCursorOpen && FCursorTransaction && FCursorTransaction->Active() && FConnection && FConnection->Connected())
  {
    ISC_STATUS_ARRAY status{};
    FConnection->Api().isc_dsql_free_statement(status, &FHandle, DSQL_close);
    CheckFirebirdStatus(FConnection->Api(), status, &FConnection->Codec());
  }
  CursorClosed();
}

void TIBCSQL::CursorClosed()
{
  FCursorOpen = false;
  FPendingRow = false;
  if (TIBCTransaction* transaction = std::exchange(FCursorTransaction, nullptr))
    Unwatch(transaction);
}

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
  const TFirebirdTextCodec& codec = connection.Codec();
  for (int i = 0; i < FInput->Count(); ++i)
  {
    const QString& name = FParsed.Names.at(i);
    const QVariant value = FParams.ParamByName(name).Value();
    const XSQLVAR& described = FInput->Described(i);
    const int target = described.sqltype & ~1;
    const auto bindText = [&](const QByteArray& ABytes, short ACharset) {
      if (ABytes.size() > MaxTextParameter)
        throw EDAError(QStringLiteral("The value of parameter %1 is longer than %2 bytes").arg(name).arg(MaxTextParameter));
      FInput->Bind(i, SQL_TEXT, 0, ACharset, ABytes.constData(), ABytes.size(), false);
    };
    const auto bindValue = [&](short AType, short AScale, const auto& AData) {
      FInput->Bind(i, AType, AScale, 0, &AData, sizeof AData, false);
    };

    if (value.isNull())
    {
      const QByteArray empty(std::max<int>(described.sqllen, 1) + 2, '\0');
      FInput->Bind(i, described.sqltype & ~1, described.sqlscale, described.sqlsubtype, empty.constData(),
                   described.sqllen, true);
      continue;
    }
    if (target == SQL_BLOB)
    {
      const QByteArray bytes = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : codec.Encode(ParameterText(value));
      const ISC_QUAD id = CreateFirebirdBlob(connection, ATransaction, bytes);
      FInput->Bind(i, SQL_BLOB, 0, described.sqlsubtype, &id, sizeof id, false);
      continue;
    }
    if (target == SQL_TEXT || target == SQL_VARYING)
    {
      bindText(value.typeId() == QMetaType::QByteArray ? value.toByteArray() : codec.Encode(ParameterText(value)),
               described.sqlsubtype);
      continue;
    }
    const int typeId = value.typeId();
    if (typeId == QMetaType::Bool && target == SQL_BOOLEAN)
      bindValue(SQL_BOOLEAN, 0, FB_BOOLEAN(value.toBool() ? FB_TRUE : FB_FALSE));
    else if (typeId == QMetaType::Bool || IsIntegerType(typeId))
      bindValue(SQL_INT64, 0, ISC_INT64(value.toLongLong()));
    else if (typeId == QMetaType::ULongLong)
    {
      if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
        throw EDAError(QStringLiteral("The value of parameter %1 does not fit in 64 bits").arg(name));
      bindValue(SQL_INT64, 0, ISC_INT64(value.toLongLong()));
    }
    else if (typeId == QMetaType::Double || typeId == QMetaType::Float)
      bindValue(SQL_DOUBLE, 0, value.toDouble());
    else if (typeId == qMetaTypeId<TDecimal>())
    {
      const TDecimal decimal = value.value<TDecimal>();
      bindValue(SQL_INT64, short(-decimal.Scale), ISC_INT64(decimal.Value));
    }
    else if (typeId == QMetaType::QDate)
      bindValue(SQL_TYPE_DATE, 0, QDateToFirebirdDate(value.toDate()));
    else if (typeId == QMetaType::QTime)
      bindValue(SQL_TYPE_TIME, 0, QTimeToFirebirdTime(value.toTime()));
    else if (typeId == QMetaType::QDateTime)
      bindValue(SQL_TIMESTAMP, 0, QDateTimeToFirebirdTimeStamp(value.toDateTime()));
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
  const TFirebirdApi& api = RequireConnection().Api();
  const char items[] = {AItem, isc_info_end};
  for (int size = 1024;; size *= 4)
  {
    QByteArray buffer(size, '\0');
    ISC_STATUS_ARRAY status{};
    api.isc_dsql_sql_info(status, &FHandle, short(sizeof items), items, short(std::min(size, 32767)), buffer.data());
    CheckFirebirdStatus(api, status, &RequireConnection().Codec());
    if (buffer[0] == isc_info_truncated && size < 32767)
      continue;
    if (buffer[0] != AItem)
      return {};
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
  for (qsizetype i = 0; i + 3 <= records.size() && records[i] != isc_info_end;)
  {
    const char item = records[i];
    const int length = int(FirebirdInfoInteger(records.constData() + i + 1, 2));
    const qint64 value = FirebirdInfoInteger(records.constData() + i + 3, length);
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
  Prepare();
  return RequireConnection().Codec().Decode(StatementInfo(isc_info_sql_get_plan));
}

QString TIBCSQL::ExplainedPlan()
{
  Prepare();
  return RequireConnection().Codec().Decode(StatementInfo(isc_info_sql_explain_plan));
}

QByteArray TIBCSQL::ReadBlob(const ISC_QUAD& ABlobId)
{
  TIBCTransaction& transaction = FCursorTransaction ? *FCursorTransaction : EffectiveTransaction();
  return ReadFirebirdBlob(RequireConnection(), transaction, ABlobId);
}

void TIBCSQL::ReleaseHandle()
{
  if (FHandle != 0 && FConnection && FConnection->Connected())
  {
    // On the way out (a disconnect, a destructor): a handle the server cannot free
    // now goes with the attachment.
    ISC_STATUS_ARRAY status{};
    FConnection->Api().isc_dsql_free_statement(status, &FHandle, DSQL_drop);
  }
  FHandle = 0;
  FPrepared = false;
  FStatementType = TIBCStatementType::Unknown;
  FFields.clear();
  FOutput.reset();
  FInput.reset();
  CursorClosed();
}

void TIBCSQL::ConnectionGone()
{
  ReleaseHandle();
  FConnection = nullptr;
}

void TIBCSQL::TransactionEnded()
{
  // The server closed the cursor with the transaction.
  CursorClosed();
}

void TIBCSQL::TransactionGone(TIBCTransaction* ATransaction)
{
  if (FTransaction == ATransaction)
    FTransaction = nullptr;
  if (FCursorTransaction == ATransaction)
    CursorClosed();
}
