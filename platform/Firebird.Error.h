#pragma once

#include "platform/Exception.h"

#include <ibase.h>

struct TFirebirdApi;
class TFirebirdTextCodec;

// An error of the data-access layer itself: no client library, a connection that is
// not open, an unknown parameter name, a value that cannot be converted.
class EDAError : public Exception
{
public:
  using Exception::Exception;
};

// An error the client library or the server reported. The message is the status
// vector as the client library formats it, one line per message, joined by a line
// feed (for example "Dynamic SQL Error\nSQL error code = -104\nToken unknown - line 1,
// column 8\nFROMM").
class EIBCError : public EDAError
{
public:
  EIBCError(const QString& AMessage, qint64 AErrorCode, int ASQLErrorCode);

  // The GDS code of the first error of the status vector (335544569 for a DSQL error).
  qint64 ErrorCode() const noexcept { return FErrorCode; }
  // The SQL code the client library derives from the status vector (-104, -802 ...).
  int SQLErrorCode() const noexcept { return FSQLErrorCode; }

private:
  qint64 FErrorCode;
  int FSQLErrorCode;
};

// True when the status vector holds an error.
inline bool FirebirdStatusFailed(const ISC_STATUS* AStatus) noexcept
{
  return AStatus[0] == 1 && AStatus[1] != 0;
}

// The client library's text of a status vector. The server writes the texts it adds
// (an exception's message, a value) in the attachment's character set: ACodec decodes
// them; without one they are read as UTF-8.
QString FirebirdStatusMessage(const TFirebirdApi& AApi, const ISC_STATUS* AStatus,
                              const TFirebirdTextCodec* ACodec = nullptr);

// The error a status vector that holds an error stands for.
EIBCError FirebirdStatusError(const TFirebirdApi& AApi, const ISC_STATUS* AStatus, const TFirebirdTextCodec* ACodec = nullptr);

// Raises EIBCError for a status vector that holds an error.
void CheckFirebirdStatus(const TFirebirdApi& AApi, const ISC_STATUS* AStatus, const TFirebirdTextCodec* ACodec = nullptr);
