#include "platform/Firebird.Blob.h"

#include "platform/Firebird.Connection.h"
#include "platform/Firebird.Error.h"
#include "platform/Firebird.Transaction.h"

#include <algorithm>

namespace {

constexpr unsigned SegmentSize = 32768;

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

} // namespace

QByteArray ReadFirebirdBlob(TIBCConnection& AConnection, TIBCTransaction& ATransaction, const ISC_QUAD& ABlobId)
{
  TBlobHandle blob(AConnection);
  ISC_QUAD id = ABlobId;
  blob.Set(AConnection.Handle()->openBlob(&blob.Status(), ATransaction.Handle(), &id, 0, nullptr));

  QByteArray content;
  char segment[SegmentSize];
  for (;;)
  {
    unsigned length = 0;
    const int result = blob->getSegment(&blob.Status(), SegmentSize, segment, &length);
    if (result == Firebird::IStatus::RESULT_NO_DATA)
      break;
    if (result != Firebird::IStatus::RESULT_OK && result != Firebird::IStatus::RESULT_SEGMENT)
      blob.Check();
    content.append(segment, length);
  }
  blob.Close();
  return content;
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
