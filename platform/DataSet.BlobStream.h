#pragma once

#include "platform/DataSet.Types.h"

#include <QBuffer>

class TField;

// The bytes of a field in memory, as TDataSet::CreateBlobStream hands them out; what
// was written goes into the field on close.
class TBlobStream : public QBuffer
{
public:
  TBlobStream(TField& AField, TBlobStreamMode AMode);
  ~TBlobStream() override;
  void close() override;

private:
  TField& FField;
  bool FWrites;
};
