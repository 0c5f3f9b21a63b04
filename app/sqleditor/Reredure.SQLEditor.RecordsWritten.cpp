#include "app/sqleditor/Reredure.SQLEditor.RecordsWritten.h"

#include "platform/Exception.h"
#include "platform/Firebird.Statement.h"
#include "platform/Firebird.Transaction.h"

namespace SQLEditor {

std::optional<qint64> RecordsWritten(TIBCTransaction& ATransaction)
{
  // The statement's own record counts leave out what the procedures and functions it
  // calls write; the transaction's statistics hold it all. They are read in a short
  // transaction of their own: the monitoring tables keep the figures of a transaction's
  // first look at them until it ends.
  try
  {
    const qint64 id = ATransaction.Id();
    TIBCTransaction monitor(ATransaction.DefaultConnection(), TIBCIsolationLevel::ReadOnlyReadCommitted);
    TIBCSQL statement(ATransaction.DefaultConnection());
    statement.SetTransaction(&monitor);
    statement.SetSQL(QStringLiteral(
      "SELECT R.MON$RECORD_INSERTS + R.MON$RECORD_UPDATES + R.MON$RECORD_DELETES + R.MON$RECORD_LOCKS\n"
      "FROM MON$TRANSACTIONS T JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = T.MON$STAT_ID\n"
      "WHERE T.MON$TRANSACTION_ID = :ID"));
    statement.ParamByName(QStringLiteral("ID")).SetAsLargeInt(id);
    statement.Execute();
    std::optional<qint64> result;
    if (statement.Fetch())
      result = statement.Fields(0).AsLargeInt();
    statement.Close();
    monitor.Commit();
    return result;
  }
  catch (const Exception&)
  {
    return std::nullopt;
  }
}

} // namespace SQLEditor
