/*
 * Stores and fetches whole integer arrays in a table column through the Firebird client library.
 * The constructor attaches to the test database, opens a transaction and looks up the column's
 * bounds; that descriptor then tells the slice calls which elements to move. The row itself holds
 * only an array's id, so Put sends the elements before it updates the row, and Get reads the id
 * before it fetches the elements. The calls share one status vector and one transaction, which is
 * started anew after a commit so that the next call finds one open.
 */
#pragma once

#include "tests/support/FirebirdTestDatabase.h"

#include <QString>
#include <ibase.h>
#include <optional>
#include <stdexcept>
#include <vector>

// The values of an INTEGER array column, written and read through the client library's
// array calls on an attachment and a transaction of their own: SQL has no literal for
// an array.
class TFirebirdIntegerArray
{
public:
  TFirebirdIntegerArray(const TFirebirdTestDatabase& ADatabase, const QString& ATable, const QString& AColumn)
    : FTable(ATable.toUtf8()), FColumn(AColumn.toUtf8())
  {
    const QByteArray path = ADatabase.Path().toUtf8();
    const QByteArray user = ADatabase.User().toUtf8();
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    dpb.append(char(isc_dpb_user_name));
    // An entry of the parameter block is a tag, a length in a single byte, then the text, so a
    // user name can take at most 255 bytes.
    dpb.append(char(user.size()));
    dpb.append(user);
    isc_attach_database(FStatus, 0, path.constData(), &FDatabase, short(dpb.size()), dpb.constData());
    Check("attach");
    // The bounds are read from the system tables, which needs an open transaction.
    Start();
    isc_array_lookup_bounds(FStatus, &FDatabase, &FTransaction, FTable.constData(), FColumn.constData(), &FDescriptor);
    Check("look up the array's bounds");
  }
  ~TFirebirdIntegerArray()
  {
    // An attachment cannot be detached while a transaction is open on it. Nothing is lost by the
    // rollback, as Put has committed its own work.
    if (FTransaction)
      isc_rollback_transaction(FStatus, &FTransaction);
    isc_detach_database(FStatus, &FDatabase);
  }
  TFirebirdIntegerArray(const TFirebirdIntegerArray&) = delete;
  TFirebirdIntegerArray& operator=(const TFirebirdIntegerArray&) = delete;

  // Writes the values into the rows that ACondition picks, and commits.
  void Put(const QString& ACondition, std::vector<ISC_LONG> AValues)
  {
    // A zero id asks for a new array; the call fills in the id that the UPDATE then stores.
    ISC_QUAD id{};
    // The length counts bytes, not elements: three values give 12.
    ISC_LONG length = ISC_LONG(AValues.size() * sizeof(ISC_LONG));
    isc_array_put_slice(FStatus, &FDatabase, &FTransaction, &id, &FDescriptor, AValues.data(), &length);
    Check("put the slice");
    TParameter parameter(SQL_ARRAY, &id);
    const QByteArray sql = "UPDATE " + FTable + " SET " + FColumn + " = ? WHERE " + ACondition.toUtf8();
    isc_dsql_execute_immediate(FStatus, &FDatabase, &FTransaction, 0, sql.constData(), SQL_DIALECT_V6, &parameter.Area);
    Check("store the array");
    isc_commit_transaction(FStatus, &FTransaction);
    Check("commit");
    Start();
  }

  // The values of the one row that ACondition picks, as committed; none for NULL.
  std::optional<std::vector<ISC_LONG>> Get(const QString& ACondition)
  {
    // A fresh snapshot sees what other attachments committed.
    isc_commit_transaction(FStatus, &FTransaction);
    Check("end the snapshot");
    Start();
    ISC_QUAD id{};
    // The added 1 marks the column as nullable, so that NULL is reported through the indicator, as
    // -1 in column.Null.
    TParameter column(SQL_ARRAY + 1, &id);
    const QByteArray sql = "SELECT " + FColumn + " FROM " + FTable + " WHERE " + ACondition.toUtf8();
    isc_dsql_exec_immed2(FStatus, &FDatabase, &FTransaction, 0, sql.constData(), SQL_DIALECT_V6, nullptr, &column.Area);
    Check("read the array's id");
    if (column.Null < 0)
      return std::nullopt;
    // Both bounds belong to the array: 1 to 4 gives 4 - 1 + 1 = 4 values. Only the first dimension
    // is counted.
    std::vector<ISC_LONG> values(size_t(FDescriptor.array_desc_bounds[0].array_bound_upper -
                                        FDescriptor.array_desc_bounds[0].array_bound_lower + 1));
    ISC_LONG length = ISC_LONG(values.size() * sizeof(ISC_LONG));
    isc_array_get_slice(FStatus, &FDatabase, &FTransaction, &id, &FDescriptor, values.data(), &length);
    Check("get the slice");
    return values;
  }

private:
  // An XSQLDA of one item over the array's id.
  struct TParameter
  {
    TParameter(short AType, ISC_QUAD* AId)
    {
      Area.version = SQLDA_VERSION1;
      Area.sqln = 1;
      Area.sqld = 1;
      XSQLVAR& var = Area.sqlvar[0];
      var.sqltype = AType;
      var.sqllen = sizeof(ISC_QUAD);
      var.sqldata = reinterpret_cast<ISC_SCHAR*>(AId);
      // This points into the object itself, so a copy would still refer to the indicator of the
      // one it was copied from.
      var.sqlind = &Null;
    }
    XSQLDA Area{};
    ISC_SHORT Null = 0;
  };

  void Start()
  {
    isc_start_transaction(FStatus, &FTransaction, 1, &FDatabase, 0, nullptr);
    Check("start a transaction");
  }

  void Check(const char* AWhat)
  {
    // An error begins with 1 and a code other than zero; a vector with only a warning has zero
    // there and passes.
    if (FStatus[0] == 1 && FStatus[1] != 0)
      throw std::runtime_error(std::string(AWhat) + ": " + FirebirdStatusText(FStatus).toStdString());
  }

  QByteArray FTable;
  QByteArray FColumn;
  ISC_STATUS_ARRAY FStatus{};
  isc_db_handle FDatabase = 0;
  isc_tr_handle FTransaction = 0;
  ISC_ARRAY_DESC FDescriptor{};
};
