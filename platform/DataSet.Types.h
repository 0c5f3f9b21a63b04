#pragma once

#include "platform/Exception.h"
#include "platform/Set.h"

#include <QtGlobal>

// An error of a data set: a missing field, a closed data set, a value that does not
// fit the field.
class EDatabaseError : public Exception
{
public:
  using Exception::Exception;
};

enum TFieldType
{
  ftUnknown, ftString, ftWideString, ftFixedChar, ftShortint, ftSmallint, ftInteger, ftLargeint, ftBoolean,
  ftFloat, ftBCD, ftFMTBcd, ftDate, ftTime, ftDateTime, ftBlob, ftMemo, ftBytes, ftVarBytes
};

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// What a data set tells its data sources.
enum TDataEvent { deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange, deUpdateRecord, deUpdateState };

enum TLocateOption { loCaseInsensitive, loPartialKey };
using TLocateOptions = TSet<TLocateOption>;

enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

// How a BLOB stream opens a field: to read its bytes, to replace them, or to change them.
enum TBlobStreamMode { bmRead, bmWrite, bmReadWrite };

// Identifies a record for as long as the data set stays open, whatever the order and
// filter; -1 identifies none.
using TBookmark = qint64;
