/*
 * Refuses to open a table without declared fields, and empties an open one, cancelling first and
 * resyncing after the records go.
 */
#include "platform/MemTable.h"

void TMemTable::InternalOpen()
{
  if (FieldDefs().Count() == 0)
    throw EDatabaseError(QStringLiteral("Cannot create a table without fields"));
}

void TMemTable::EmptyTable()
{
  if (!Active())
    return;
  Cancel();
  ClearRecords();
  Resync();
}
