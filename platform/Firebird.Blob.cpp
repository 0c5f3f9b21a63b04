#include "platform/Firebird.Blob.h"

#include "platform/Firebird.Client.h"
#include "platform/Firebird.Connection.h"
#include "platform/Firebird.Error.h"
#include "platform/Firebird.Transaction.h"

#include <algorithm>

namespace {

constexpr unsigned SegmentSize = 32768;
// The most one call reads; the remote protocol carries at most this much per segment.
constexpr qsizetype ReadSize = 65535;

// Closes the BLOB on every way out; an error while reading or writing cancels it.
// Closing and cancelling let the interface go themselves when they succeed.
class TBlobHandle
{
public:
  explicit TBlobHandle(TIBCConnection& AConnection) : FConnection(AConnection), FStatus(AConnection.Client()) {}
  ~TBlobHandle()
  {
    if (!FBlob)
      return;
    // A destructor must not throw: the blob is dropped with the failed operation.
    FBlob->cancel(&FStatus);
    if (FStatus.Failed())
      FBlob->release();
  }
  TBlobHandle(const TBlobHandle&) = delete;
  TBlobHandle& operator=(const TBlobHandle&) = delete;

  TFirebirdStatus& Status() noexcept { return FStatus; }
  void Check() const { FStatus.Check(&FConnection.Codec()); }
  void Set(Firebird::IBlob* ABlob)
  {
    Check();
    FBlob = ABlob;
  }
  Firebird::IBlob* operator->() const noexcept { return FBlob; }
  void Close()
  {
    FBlob->close(&FStatus);
    Check();
    FBlob = nullptr;
  }

private:
  TIBCConnection& FConnection;
  TFirebirdStatus FStatus;
  Firebird::IBlob* FBlob = nullptr;
};

// The BLOB's length in bytes as the engine reports it.
qint64 BlobTotalLength(TBlobHandle& ABlob)
{
  const unsigned char items[] = {isc_info_blob_total_length, isc_info_end};
  char buffer[32] = {};
  ABlob->getInfo(&ABlob.Status(), sizeof items, items, sizeof buffer, reinterpret_cast<unsigned char*>(buffer));
  ABlob.Check();
  if (quint8(buffer[0]) != isc_info_blob_total_length)
    return 0;
  const int length = std::min(int(FirebirdInfoInteger(buffer + 1, 2)), 8);
  return FirebirdInfoInteger(buffer + 3, length);
}

void OpenBlob(TBlobHandle& ABlob, TIBCConnection& AConnection, TIBCTransaction& ATransaction, const ISC_QUAD& ABlobId,
              TBlobBytes ABytes = TBlobBytes::Converted)
{
  ISC_QUAD id = ABlobId;
  // A text read into character set NONE keeps its bytes.
  const unsigned char stored[] = {isc_bpb_version1, isc_bpb_target_interp, 1, 0};
  const bool asStored = ABytes == TBlobBytes::Stored;
  ABlob.Set(AConnection.Handle()->openBlob(&ABlob.Status(), ATransaction.Handle(), &id, asStored ? sizeof stored : 0,
                                           asStored ? stored : nullptr));
}

} // namespace

// The content goes straight into one buffer of the length the engine reports, segment
// by segment (a stream BLOB gives as much as asked). The end is still read from the
// engine itself: should the BLOB hold more after all, the rest is appended.
QByteArray ReadFirebirdBlob(TIBCConnection& AConnection, TIBCTransaction& ATransaction, const ISC_QUAD& ABlobId,
                            qsizetype AMaxSize, TBlobBytes ABytes)
{
  TBlobHandle blob(AConnection);
  OpenBlob(blob, AConnection, ATransaction, ABlobId, ABytes);
  qsizetype expected = qsizetype(BlobTotalLength(blob));
  if (AMaxSize >= 0)
    expected = std::min(expected, AMaxSize);
  QByteArray content(expected, Qt::Uninitialized);
  qsizetype size = 0;
  char rest[ReadSize];
  while (AMaxSize < 0 || size < AMaxSize)
  {
    const bool inside = size < content.size();
    char* target = inside ? content.data() + size : rest;
    const auto wanted = unsigned(inside ? std::min<qsizetype>(ReadSize, content.size() - size) : ReadSize);
    unsigned length = 0;
    const int result = blob->getSegment(&blob.Status(), wanted, target, &length);
    if (result == Firebird::IStatus::RESULT_NO_DATA)
      break;
    if (result != Firebird::IStatus::RESULT_OK && result != Firebird::IStatus::RESULT_SEGMENT)
      blob.Check();
    if (!inside)
      content.append(rest, length);
    size += length;
  }
  blob.Close();
  content.truncate(AMaxSize < 0 ? size : std::min(size, AMaxSize));
  return content;
}

qint64 FirebirdBlobLength(TIBCConnection& AConnection, TIBCTransaction& ATransaction, const ISC_QUAD& ABlobId)
{
  TBlobHandle blob(AConnection);
  OpenBlob(blob, AConnection, ATransaction, ABlobId);
  const qint64 length = BlobTotalLength(blob);
  blob.Close();
  return length;
}

ISC_QUAD CreateFirebirdBlob(TIBCConnection& AConnection, TIBCTransaction& ATransaction, const QByteArray& ABytes)
{
  TBlobHandle blob(AConnection);
  ISC_QUAD id{};
  blob.Set(AConnection.Handle()->createBlob(&blob.Status(), ATransaction.Handle(), &id, 0, nullptr));
  for (qsizetype offset = 0; offset < ABytes.size(); offset += SegmentSize)
  {
    const auto length = unsigned(std::min<qsizetype>(SegmentSize, ABytes.size() - offset));
    blob->putSegment(&blob.Status(), length, ABytes.constData() + offset);
    blob.Check();
  }
  blob.Close();
  return id;
}
