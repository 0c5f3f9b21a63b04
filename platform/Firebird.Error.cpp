/*
 * Turns the client library's status vectors into exceptions: a status object is passed to a call,
 * and Check afterwards throws if errors were recorded, with text and both codes taken from the
 * same vector.
 */
#include "platform/Firebird.Error.h"

#include "platform/Firebird.Charsets.h"
#include "platform/Firebird.Client.h"

#include <cstring>

EIBCError::EIBCError(const QString& AMessage, qint64 AErrorCode, int ASQLErrorCode)
  : EDAError(AMessage), FErrorCode(AErrorCode), FSQLErrorCode(ASQLErrorCode)
{
}

QString FirebirdStatusMessage(const TFirebirdApi& AApi, const ISC_STATUS* AStatus, const TFirebirdTextCodec* ACodec)
{
  QStringList lines;
  const ISC_STATUS* cursor = AStatus;
  char buffer[1024];
  // Each call formats one message and moves the cursor past it, until 0 marks the end of the
  // vector.
  while (AApi.fb_interpret(buffer, sizeof buffer, &cursor) > 0)
    lines << (ACodec ? ACodec->Decode(buffer, qsizetype(std::strlen(buffer))) : QString::fromUtf8(buffer));
  return lines.join(QLatin1Char('\n'));
}


TFirebirdStatus::TFirebirdStatus(const TFirebirdClient& AClient)
  : FClient(AClient), FStatus(AClient.Master()->getStatus()), FWrapper(FStatus)
{
}

TFirebirdStatus::~TFirebirdStatus()
{
  // The library allocated this object, so it is released through its own dispose, not delete.
  FStatus->dispose();
}

EIBCError TFirebirdStatus::Error(const TFirebirdTextCodec* ACodec) const
{
  const ISC_STATUS* errors = FWrapper.getErrors();
  return EIBCError(FirebirdStatusMessage(FClient.Api(), errors, ACodec), errors[1], int(FClient.Api().isc_sqlcode(errors)));
}

void TFirebirdStatus::Check(const TFirebirdTextCodec* ACodec) const
{
  if (Failed())
    throw Error(ACodec);
}
