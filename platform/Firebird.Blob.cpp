#include "platform/Firebird.Blob.h"

#include "platform/Firebird.Connection.h"
#include "platform/Firebird.Error.h"
#include "platform/Firebird.Transaction.h"

#include <algorithm>

namespace {

constexpr int SegmentSize = 32768;

// Closes the BLOB on every way out; an error while reading or writing cancels it.
class TBlobHandle
{
public:
  explicit TBlobHandle(TIBCConnection& AConnection) : FApi(AConnection.Api()), FCodec(AConnection.Codec()) {}
  ~TBlobHandle()
  {
    if (FHandle == 0)
      return;
    // A destructor must not throw: the blob is dropped with the failed operation.
    ISC_STATUS_ARRAY status{};
    FApi.isc_cancel_blob(status, &FHandle);
  }
  TBlobHandle(const TBlobHandle&) = delete;
  TBlobHandle& operator=(const TBlobHandle&) = delete;

  isc_blob_handle* operator&() noexcept { return &FHandle; }
  void Close()
  {
    ISC_STATUS_ARRAY status{};
    FApi.isc_close_blob(status, &FHandle);
    CheckFirebirdStatus(FApi, status, &FCodec);
    FHandle = 0;
  }

private:
  const TFirebirdApi& FApi;
  const TFirebirdTextCodec& FCodec;
  isc_blob_handle FHandle = 0;
};

} // namespace

QByteArray ReadFirebirdBlob(TIBCConnection& AConnection, TIBCTransaction& ATransaction, const ISC_QUAD& ABlobId)
{
  const TFirebirdApi& api = AConnection.Api();
  ISC_STATUS_ARRAY status{};
  TBlobHandle blob(AConnection);
  ISC_QUAD id = ABlobId;
  api.isc_open_blob2(status, AConnection.Handle(), ATransaction.Handle(), &blob, &id, 0, nullptr);
  CheckFirebirdStatus(api, status, &AConnection.Codec());

  QByteArray content;
  char segment[SegmentSize];
  for (;;)
  {
    unsigned short length = 0;
    const ISC_STATUS result = api.isc_get_segment(status, &blob, &length, sizeof segment, segment);
    if (result == isc_segstr_eof)
      break;
    if (result != 0 && result != isc_segment)
      CheckFirebirdStatus(api, status, &AConnection.Codec());
    content.append(segment, length);
  }
  blob.Close();
  return content;
}

ISC_QUAD CreateFirebirdBlob(TIBCConnection& AConnection, TIBCTransaction& ATransaction, const QByteArray& ABytes)
{
  const TFirebirdApi& api = AConnection.Api();
  ISC_STATUS_ARRAY status{};
  TBlobHandle blob(AConnection);
  ISC_QUAD id{};
  api.isc_create_blob2(status, AConnection.Handle(), ATransaction.Handle(), &blob, &id, 0, nullptr);
  CheckFirebirdStatus(api, status, &AConnection.Codec());
  for (qsizetype offset = 0; offset < ABytes.size(); offset += SegmentSize)
  {
    const auto length = static_cast<unsigned short>(std::min<qsizetype>(SegmentSize, ABytes.size() - offset));
    api.isc_put_segment(status, &blob, length, ABytes.constData() + offset);
    CheckFirebirdStatus(api, status, &AConnection.Codec());
  }
  blob.Close();
  return id;
}
