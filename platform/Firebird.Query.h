#pragma once

#include "platform/DataSet.h"
#include "platform/Firebird.Params.h"
#include "platform/Firebird.Statement.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TIBCConnection;
class TIBCTransaction;
class TRecordWriter;

// One "&name" place holder of a statement text; its value replaces it as text before
// the statement goes to the server.
class TMacro
{
public:
  explicit TMacro(const QString& AName) : FName(AName) {}

  const QString& Name() const noexcept { return FName; }
  const QString& Value() const noexcept { return FValue; }
  void SetValue(const QString& AValue) { FValue = AValue; }
  QString AsString() const { return FValue; }
  void SetAsString(const QString& AValue) { FValue = AValue; }
  // Makes the macro empty.
  void Clear() { FValue.clear(); }

private:
  QString FName;
  QString FValue;
};

class TMacros
{
public:
  int Count() const noexcept { return int(FItems.size()); }
  TMacro& Items(int AIndex) { return *FItems.at(size_t(AIndex)); }
  const TMacro& Items(int AIndex) const { return *FItems.at(size_t(AIndex)); }
  // Names are compared without regard to case; MacroByName raises EDAError for a name
  // that is not in the list.
  TMacro* FindMacro(const QString& AName);
  const TMacro* FindMacro(const QString& AName) const;
  TMacro& MacroByName(const QString& AName);
  TMacro& Add(const QString& AName);
  void Clear() { FItems.clear(); }
  // Makes the list the macros of the text, in the order of their first places; macros
  // of the same name keep their values.
  void Scan(const QString& ASQL);
  // The values of the macros of the same names in ASource.
  void AssignValues(const TMacros& ASource);
  // The text with every "&name" of a macro in the list replaced by its value. Places in
  // quotes and comments are text, not macros.
  QString Expand(const QString& ASQL) const;

private:
  std::vector<std::unique_ptr<TMacro>> FItems;
};

// A SELECT statement as a data set: the rows are fetched in blocks (or all at once)
// as the data set moves, and the records can be edited, inserted and deleted; the
// changes go to the table at Post, or, with cached updates, are held until applied.
class TIBCQuery : public TDataSet
{
public:
  explicit TIBCQuery(TIBCConnection* AConnection = nullptr);
  ~TIBCQuery() override;

  TIBCConnection* Connection() const noexcept { return FStatement.Connection(); }
  void SetConnection(TIBCConnection* AConnection);
  // The transaction of the query; without one the connection's default transaction.
  TIBCTransaction* Transaction() const noexcept { return FStatement.Transaction(); }
  void SetTransaction(TIBCTransaction* ATransaction);
  TIBCTransaction& EffectiveTransaction() const;
  // Changes posted without cached updates are committed at once (retaining), when the
  // connection's AutoCommit is on too.
  bool AutoCommit() const noexcept { return FAutoCommit; }
  void SetAutoCommit(bool AValue) { FAutoCommit = AValue; }

  const QString& SQL() const noexcept { return FSQL; }
  // Closes the query and finds the parameters and macros of the new text; those of the
  // same names keep their values.
  void SetSQL(const QString& ASQL);
  TIBCParams& Params() noexcept { return FParams; }
  TIBCParam& ParamByName(const QString& AName) { return FParams.ParamByName(AName); }
  TMacros& Macros() noexcept { return FMacros; }
  TMacro& MacroByName(const QString& AName) { return FMacros.MacroByName(AName); }
  // The text the server gets: SQL with the macros replaced.
  QString FinalSQL() const { return FMacros.Expand(FSQL); }

  bool FetchAll() const noexcept { return FFetchAll; }
  void SetFetchAll(bool AValue) { FFetchAll = AValue; }
  // The rows of one block when FetchAll is off.
  int FetchRows() const noexcept { return FFetchRows; }
  void SetFetchRows(int AValue) { FFetchRows = AValue < 1 ? 1 : AValue; }
  // Keeps only the current row and moves forward only; set while closed.
  bool UniDirectional() const noexcept { return FForwardOnly; }
  void SetUniDirectional(bool AValue);

  // The statements that write a posted record back. In them, ":NAME" is the record's
  // new value of the field NAME and ":OLD_NAME" the value it was read with. Without
  // them the query builds its own from the updating table and its key fields. An
  // insert returns what the server filled in (defaults, keys set by triggers and
  // identities) into the record: the query's own insert returns every column of the
  // table but BLOBs, a given one the columns of its RETURNING clause, by name.
  const QString& SQLInsert() const noexcept { return FSQLInsert; }
  void SetSQLInsert(const QString& AValue) { FSQLInsert = AValue; }
  // Picks the insert of one record in place of SQLInsert when set: it is given the
  // record's value of a field by the field's name.
  using TFieldValue = std::function<QVariant(const QString& AField)>;
  void SetSQLInsertOf(std::function<QString(const TFieldValue&)> AValue) { FSQLInsertOf = std::move(AValue); }
  const QString& SQLUpdate() const noexcept { return FSQLUpdate; }
  void SetSQLUpdate(const QString& AValue) { FSQLUpdate = AValue; }
  const QString& SQLDelete() const noexcept { return FSQLDelete; }
  void SetSQLDelete(const QString& AValue) { FSQLDelete = AValue; }
  // Parameters of the given statements that stand for a field under a name of their
  // own, so that no field name has to be written as a parameter: the field's new
  // value, or with Old the value it was read with.
  struct TWriteBackParam
  {
    QString Field;
    bool Old = false;
  };
  void SetWriteBackParams(const std::map<QString, TWriteBackParam>& AValue) { FWriteBackParams = AValue; }
  // The table the query's own statements write; empty: the table of the first column
  // that has one.
  const QString& UpdatingTable() const noexcept { return FUpdatingTable; }
  void SetUpdatingTable(const QString& AValue) { FUpdatingTable = AValue; }
  // The fields that identify a record, separated by ";"; empty: the primary key of
  // the updating table.
  const QString& KeyFields() const noexcept { return FKeyFields; }
  void SetKeyFields(const QString& AValue) { FKeyFields = AValue; }

  bool CachedUpdates() const noexcept { return FCachedUpdates; }
  // Set while closed.
  void SetCachedUpdates(bool AValue);
  // Posted or deleted records not yet committed to the cache's end (CommitUpdates).
  bool UpdatesPending() const;
  TUpdateStatus UpdateStatus() const;
  // Writes the held changes to the database in the query's transaction, all or
  // none: when one fails, the ones before it are undone and all stay held.
  void ApplyUpdates();
  // Forgets the held changes after they were applied.
  void CommitUpdates();
  // Drops the held changes and shows the records as they were read.
  void CancelUpdates();

  void Prepare();
  void UnPrepare();
  bool Prepared() const noexcept { return FStatement.Prepared(); }
  // Reads the rows again, staying on the same position where it can.
  void Refresh();
  // The plan of the statement; the detailed plan where the server has one.
  QString Plan();
  QString ExplainedPlan();
  // Rows fetched so far.
  qint64 RowsAffected() { return FStatement.RowsAffected(); }
  // Every row has been read.
  bool Fetched() const noexcept { return !FStatement.Active(); }
  bool CanFetchMore() const override { return Active() && FStatement.Active(); }
  bool CanModify() const override { return TDataSet::CanModify() && !FForwardOnly; }

  // The name in its table of the column behind a field ("DB_KEY" for RDB$DB_KEY); for
  // an expression the name the server gives it.
  QString ColumnName(int AFieldIndex) const { return FColumns.at(size_t(AFieldIndex)).Name; }
  // The field's value in the current record, as edited while it is; for a text of
  // character set NONE whose bytes as read are no text in the connection's character
  // set and that was not edited, those bytes, which its characters would not give back.
  QVariant ExactValue(int AFieldIndex) const;

  // Around each block of rows read from the server, also the empty one that finds the
  // end: what the statement does while fetching happens between them.
  std::function<void(TDataSet&)> BeforeFetch;
  std::function<void(TDataSet&)> AfterFetch;

protected:
  void InternalInitFieldDefs() override;
  void InternalOpen() override;
  void InternalClose() override;
  bool InternalFetch(bool AAll) override;
  void InternalPost(TBookmark ABookmark, const QByteArray& AOld, QByteArray& ANew) override;
  void InternalDelete(TBookmark ABookmark, const QByteArray& AOld) override;
  QVariant LoadBlob(int AFieldIndex, quint64 AId, qsizetype AMaxLength) const override;
  qint64 LoadBlobSize(int AFieldIndex, quint64 AId) const override;

private:
  struct TCachedUpdate
  {
    TUpdateStatus Status = usUnmodified;
    // The record as read; empty for an inserted one.
    QByteArray Original;
    bool Applied = false;
  };
  // One column of the result as the table knows it.
  struct TColumn
  {
    QString Relation;
    QString Name;
    int CharsetId;
    // Its text is read as UTF-8 (connection UTF8, or NONE on both sides), so the bytes as
    // read are held and bytes that are no UTF-8 go back unchanged.
    bool Utf8Text;
  };

  void PrepareStatement();
  void DescribeFields();
  void ReadRow(TRecordWriter& AWriter);
  void CommitWritten();
  void WriteBack(TUpdateStatus AStatus, const QByteArray& AOld, QByteArray& ANew);
  // The record with the values of fields replaced by the statement's output row.
  QByteArray WithReturnedValues(const QByteArray& ARecord, TIBCSQL& AStatement, const std::vector<int>& AFields);
  QString TableName() const;
  QStringList KeyFieldNames();
  // Runs a statement of the write-back; AReturned gets the statement when it returned
  // a row.
  void RunUpdate(const QString& ASQL, const std::vector<std::pair<QString, QVariant>>& AValues, bool AOneRow,
                 const std::function<void(TIBCSQL&)>& AReturned = {});
  QVariant RecordFieldValue(const QByteArray& ARecord, const QString& AName);
  // What a write-back sends for a field of the record: its value, but the bytes of a
  // text as they were read when the text shown for them would not give them back.
  QVariant WriteBackValue(const QByteArray& ARecord, int AFieldIndex) const;
  // ANew keeps the bytes of AOld in the text fields whose shown text is unchanged.
  void KeepReadTexts(const QByteArray& AOld, QByteArray& ANew) const;
  // A binary field's BLOB is read as stored, a text's in the connection's character set.
  QByteArray BlobBytes(int AFieldIndex, quint64 AId, qsizetype AMaxSize = -1) const;
  // The transaction BLOBs are read in, started when it was not.
  TIBCTransaction& BlobTransaction() const;

  mutable TIBCSQL FStatement;
  QString FSQL;
  TIBCParams FParams;
  TMacros FMacros;
  bool FAutoCommit = true;
  bool FFetchAll = false;
  int FFetchRows = 25;
  QString FSQLInsert;
  std::function<QString(const TFieldValue&)> FSQLInsertOf;
  QString FSQLUpdate;
  QString FSQLDelete;
  std::map<QString, TWriteBackParam> FWriteBackParams;
  QString FUpdatingTable;
  QString FKeyFields;
  bool FCachedUpdates = false;
  std::map<TBookmark, TCachedUpdate> FUpdates;
  std::vector<TColumn> FColumns;
  QStringList FPrimaryKey;
  bool FPrimaryKeyRead = false;
};
