#pragma once

#include "platform/Exception.h"
#include "platform/Firebird.Client.h"

#include <ibase.h>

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

// The status of calls through the client library's interfaces. It keeps every entry
// the engine reports, so that a long error keeps its last lines (the position of a
// mistake in a DDL statement comes last).
class TFirebirdStatus
{
public:
  explicit TFirebirdStatus(const TFirebirdClient& AClient);
  ~TFirebirdStatus();
  TFirebirdStatus(const TFirebirdStatus&) = delete;
  TFirebirdStatus& operator=(const TFirebirdStatus&) = delete;

  // What the calls take; each call clears it first.
  Firebird::CheckStatusWrapper* operator&() noexcept { return &FWrapper; }
  bool Failed() const noexcept { return (FWrapper.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
  EIBCError Error(const TFirebirdTextCodec* ACodec = nullptr) const;
  // Raises EIBCError when the last call failed.
  void Check(const TFirebirdTextCodec* ACodec = nullptr) const;

private:
  const TFirebirdClient& FClient;
  Firebird::IStatus* FStatus;
  Firebird::CheckStatusWrapper FWrapper;
};
