#pragma once

#include "platform/Firebird.Error.h"
#include "platform/Firebird.Params.h"
#include "platform/Firebird.Values.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <ibase.h>
#include <memory>
#include <vector>

class TIBCConnection;
enum class TBlobBytes;
class TIBCSQL;
class TIBCTransaction;

// The kind of a prepared statement, as the server reports it.
enum class TIBCStatementType
{
  Unknown = 0,
  Select = isc_info_sql_stmt_select,
  Insert = isc_info_sql_stmt_insert,
  Update = isc_info_sql_stmt_update,
  Delete = isc_info_sql_stmt_delete,
  DDL = isc_info_sql_stmt_ddl,
  GetSegment = isc_info_sql_stmt_get_segment,
  PutSegment = isc_info_sql_stmt_put_segment,
  ExecProcedure = isc_info_sql_stmt_exec_procedure,
  StartTransaction = isc_info_sql_stmt_start_trans,
  Commit = isc_info_sql_stmt_commit,
  Rollback = isc_info_sql_stmt_rollback,
  SelectForUpdate = isc_info_sql_stmt_select_for_upd,
  SetGenerator = isc_info_sql_stmt_set_generator,
  Savepoint = isc_info_sql_stmt_savepoint,
};

enum class TIBCDataType { Unknown, SmallInt, Integer, BigInt, Float, Double, Date, Time, TimeStamp, Boolean, Char, VarChar, Blob, Array };

// One column of a statement's result: its description, and the value of the current
// row, converted only when asked for.
class TIBCSQLField
{
public:
  // The names the server gives a column, in the connection's character set.
  struct TNames
  {
    QByteArray Name;
    QByteArray Alias;
    QByteArray Relation;
    QByteArray Owner;
  };

  TIBCSQLField(TIBCSQL& AStatement, XSQLVAR& AVar, const TNames& ANames);

  // The column's name in its table; for an expression the name the server gives it.
  const QString& Name() const noexcept { return FName; }
  // The column's label in the result ("AS" name, else the name).
  const QString& Alias() const noexcept { return FAlias; }
  const QString& Relation() const noexcept { return FRelation; }
  const QString& Owner() const noexcept { return FOwner; }
  TIBCDataType DataType() const noexcept { return FDataType; }
  // The client library's type code (SQL_TEXT, SQL_LONG ...) without the null flag.
  int SQLType() const noexcept { return FVar.sqltype & ~1; }
  // For BLOBs the BLOB sub-type (0 binary, 1 text); for exact numbers 1 NUMERIC and
  // 2 DECIMAL; for CHAR and VARCHAR the character set id.
  int SubType() const noexcept { return FVar.sqlsubtype; }
  // Digits after the decimal point (2 for NUMERIC(9, 2)).
  int Scale() const noexcept { return -FVar.sqlscale; }
  // Bytes of the value (for CHAR and VARCHAR the most bytes the text may take).
  int Size() const noexcept { return FVar.sqllen; }
  bool Nullable() const noexcept { return (FVar.sqltype & 1) != 0; }
  // NUMERIC or DECIMAL.
  bool IsExactNumeric() const noexcept;
  // CHAR or VARCHAR of the character set OCTETS, or a BLOB that is not text.
  bool IsBinary() const noexcept;
  // The number of the character set of a CHAR, VARCHAR or text BLOB; 0 for others.
  int CharsetId() const noexcept;

  bool IsNull() const noexcept { return Nullable() && *FVar.sqlind < 0; }
  // Integers as int or qint64, NUMERIC and DECIMAL with a scale as TDecimal, FLOAT and
  // DOUBLE PRECISION as double, DATE as QDate, TIME and TIMESTAMP as TFirebirdTime and
  // TFirebirdTimeStamp (every digit of the fraction), BOOLEAN as bool, text as QString
  // (CHAR without its trailing blanks), binary values as QByteArray; NULL as an
  // invalid QVariant.
  QVariant AsVariant() const;
  // The exact text of the value; empty for NULL.
  QString AsString() const;
  qint64 AsLargeInt() const;
  int AsInteger() const;
  double AsFloat() const;
  bool AsBoolean() const;
  TDecimal AsDecimal() const;
  QDate AsDate() const;
  // To the millisecond.
  QTime AsTime() const;
  QDateTime AsDateTime() const;
  // The raw bytes of text, binary text and BLOB values (a BLOB is read whole).
  QByteArray AsBytes() const;
  ISC_QUAD BlobId() const;

private:
  const char* Data() const noexcept { return FVar.sqldata; }
  qint64 ScaledInteger() const;
  QByteArray TextBytes() const;
  const TFirebirdTextCodec& TextCodec() const;
  QString Text() const;
  EDAError ConversionError(const char* ATarget) const;

  TIBCSQL& FStatement;
  XSQLVAR& FVar;
  TIBCDataType FDataType = TIBCDataType::Unknown;
  QString FName;
  QString FAlias;
  QString FRelation;
  QString FOwner;
};

// One SQL statement: prepared on the server, executed with its ":name" parameters,
// and, when it returns rows, fetched row by row. It works on its transaction, or on
// its connection's default transaction when it has none, and starts that when it is
// not active.
class TIBCSQL
{
public:
  explicit TIBCSQL(TIBCConnection* AConnection = nullptr);
  ~TIBCSQL();
  TIBCSQL(const TIBCSQL&) = delete;
  TIBCSQL& operator=(const TIBCSQL&) = delete;

  TIBCConnection* Connection() const noexcept { return FConnection; }
  void SetConnection(TIBCConnection* AConnection);
  TIBCTransaction* Transaction() const noexcept { return FTransaction; }
  void SetTransaction(TIBCTransaction* ATransaction);
  // With AutoCommit on (and the connection's on too), a statement that does not return
  // rows commits the transaction when it started it itself.
  bool AutoCommit() const noexcept { return FAutoCommit; }
  void SetAutoCommit(bool AValue) { FAutoCommit = AValue; }

  const QString& SQL() const noexcept { return FSQL; }
  // Unprepares and finds the parameters of the new text; parameters of the same name
  // keep their values.
  void SetSQL(const QString& ASQL);
  TIBCParams& Params() noexcept { return FParams; }
  TIBCParam& ParamByName(const QString& AName) { return FParams.ParamByName(AName); }

  void Prepare();
  void Unprepare();
  bool Prepared() const noexcept { return FPrepared; }
  TIBCStatementType StatementType() const noexcept { return FStatementType; }
  // SELECT and SELECT ... FOR UPDATE, and EXECUTE BLOCK with SUSPEND.
  bool ReturnsRows() const noexcept;

  // Prepares when needed and runs the statement. A statement that returns rows is then
  // open: Fetch moves through its rows. An EXECUTE PROCEDURE's output row is fetched
  // by the first Fetch as well.
  void Execute();
  // Moves to the next row; false after the last, and the cursor is closed.
  bool Fetch();
  void Close();
  // A cursor is open (rows may be fetched).
  bool Active() const noexcept { return FCursor || FPendingRow; }

  int FieldCount() const noexcept { return int(FFields.size()); }
  TIBCSQLField& Fields(int AIndex) { return *FFields.at(size_t(AIndex)); }
  const TIBCSQLField& Fields(int AIndex) const { return *FFields.at(size_t(AIndex)); }
  // By the column's label, compared without regard to case; FieldByName raises
  // EDAError for a label that is not there.
  TIBCSQLField* FindField(const QString& AName);
  TIBCSQLField& FieldByName(const QString& AName);

  // Rows the last execution inserted, updated or deleted; for a row-returning
  // statement, the rows fetched so far.
  qint64 RowsAffected();
  QString Plan();
  // The detailed plan of Firebird 3 and later; empty when the server has none.
  QString ExplainedPlan();

private:
  friend class TIBCConnection;
  friend class TIBCTransaction;
  friend class TIBCSQLField;

  class TDescriptor;

  class TRollbackOnFailure;

  TIBCConnection& RequireConnection() const;
  TIBCTransaction& EffectiveTransaction();
  void RollbackAfterFailure(TIBCTransaction& ATransaction) noexcept;
  void Describe(TFirebirdStatus& AStatus);
  void BindParameters(TIBCTransaction& ATransaction);
  QByteArray StatementInfo(char AItem);
  QByteArray ReadBlob(const ISC_QUAD& ABlobId, TBlobBytes ABytes);
  void CursorClosed();

  // Calls from the connection and the transaction.
  void ReleaseHandle();
  void ConnectionGone();
  void TransactionEnded();
  void TransactionGone(TIBCTransaction* ATransaction);
  void Watch(TIBCTransaction* ATransaction);
  void Unwatch(TIBCTransaction* ATransaction);

  TIBCConnection* FConnection = nullptr;
  TIBCTransaction* FTransaction = nullptr;
  TIBCTransaction* FCursorTransaction = nullptr;
  bool FAutoCommit = true;
  QString FSQL;
  TParsedSQL FParsed;
  TIBCParams FParams;

  Firebird::IStatement* FHandle = nullptr;
  Firebird::IResultSet* FCursor = nullptr;
  bool FPrepared = false;
  bool FPendingRow = false;
  TIBCStatementType FStatementType = TIBCStatementType::Unknown;
  std::unique_ptr<TDescriptor> FOutput;
  std::unique_ptr<TDescriptor> FInput;
  std::vector<std::unique_ptr<TIBCSQLField>> FFields;
};
