#pragma once

// How much an attachment has read, as the server counts it: a test of work that should
// read only part of a large value compares the counts before and after.
#include "platform/Firebird.Connection.h"
#include "platform/Firebird.Query.h"
#include "platform/Firebird.Transaction.h"

#include <QString>

// The first column of the first row of the statement, in a transaction of its own,
// which sees the counts as they stand now.
inline qint64 MonitoredNumber(TIBCConnection& AConnection, const QString& ASQL)
{
  TIBCTransaction transaction(&AConnection);
  TIBCQuery query(&AConnection);
  query.SetTransaction(&transaction);
  query.SetSQL(ASQL);
  query.Open();
  const qint64 number = query.Fields(0).AsLargeInt();
  query.Close();
  transaction.Commit();
  return number;
}

// The pages of the database the connection's attachment has fetched so far.
inline qint64 PageFetches(TIBCConnection& AConnection)
{
  return MonitoredNumber(AConnection, QStringLiteral("SELECT S.MON$PAGE_FETCHES FROM MON$ATTACHMENTS A "
                                                     "JOIN MON$IO_STATS S ON S.MON$STAT_ID = A.MON$STAT_ID "
                                                     "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
}

inline qint64 PageSize(TIBCConnection& AConnection)
{
  return MonitoredNumber(AConnection, QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE"));
}

// The records of the table that the attachment has read: ASColumn is the counter of
// MON$RECORD_STATS, MON$RECORD_SEQ_READS for those read in storage order, passing over
// every row, MON$RECORD_IDX_READS for those found through an index.
inline qint64 RecordReads(TIBCConnection& AConnection, const QString& ATable, const char* AColumn)
{
  return MonitoredNumber(AConnection, QStringLiteral("SELECT COALESCE(SUM(R.%2), 0) FROM MON$ATTACHMENTS A "
                                                     "JOIN MON$TABLE_STATS T ON T.MON$STAT_ID = A.MON$STAT_ID "
                                                     "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = T.MON$RECORD_STAT_ID "
                                                     "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION AND T.MON$TABLE_NAME = '%1'")
                                        .arg(ATable, QLatin1String(AColumn)));
}

inline qint64 SequentialReads(TIBCConnection& AConnection, const QString& ATable)
{
  return RecordReads(AConnection, ATable, "MON$RECORD_SEQ_READS");
}
