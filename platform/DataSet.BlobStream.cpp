#include "platform/DataSet.BlobStream.h"

#include "platform/DataSet.Fields.h"

TBlobStream::TBlobStream(TField& AField, TBlobStreamMode AMode) : FField(AField), FWrites(AMode != bmRead)
{
  if (AMode != bmWrite)
    setData(AField.AsBytes());
  open(AMode == bmRead ? QIODevice::ReadOnly : QIODevice::ReadWrite);
}

TBlobStream::~TBlobStream()
{
  // Cannot fail here: the data set was checked to be editing and the field to be
  // writable when the stream was made, and every byte string is a valid BLOB.
  try
  {
    TBlobStream::close();
  }
  catch (...)
  {
  }
}

void TBlobStream::close()
{
  if (isOpen() && FWrites)
  {
    FWrites = false;
    if (FField.DataType() == ftMemo)
      FField.SetAsString(QString::fromUtf8(data()));
    else
      FField.SetAsBytes(data());
  }
  QBuffer::close();
}
